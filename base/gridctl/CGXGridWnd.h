#pragma once
// The grid window: a CWnd of the platform that carries a grid core. A dialog's template names it as
// a custom control of class "GXWND"; the program attaches the grid object to it by subclassing
// (SubclassDlgItem) and then initialises it. Its message map turns mouse, key and scroll messages
// into the core's operations, so derived grids chain their own handlers to these.
//
// Front ends mirror it through the window's observer: WNDCHANGE_VALUE for values and styles,
// WNDCHANGE_ITEMS for rows, columns, widths, covered cells and the scroll position, WNDCHANGE_PAINT
// for the current cell, its editing and the selection.
#include "base/gridctl/CGXGridCore.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Wnd.h"

class CGXGridWnd : public CWnd, public CGXGridCore {
    DECLARE_DYNAMIC(CGXGridWnd)
public:
    CGXGridWnd();
    ~CGXGridWnd() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Takes over a "GXWND" custom control of a dialog template (or another grid window's place).
    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "grid"; }
    void Initialize() override;
    CRect GetGridRect() const override;

    // Notifications of the cell controls (the drop-down list's CBN_SELCHANGE is code 1); others
    // go to the window's command handling.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The standard handlers of the grid, which derived grids call from theirs.
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnLButtonDblClk(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnRButtonDown(UINT, CPoint) {}
    void OnRButtonUp(UINT, CPoint) {}
    void OnMButtonDown(UINT, CPoint) {}
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT key, UINT repeat, UINT flags);
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    void OnHScroll(UINT code, UINT pos, CWnd* bar);

protected:
    void GridChanged(UINT changes) override;
    CWnd* GridWnd() override { return this; }
    void Beep() override;
    void SetGridFocus() override;

    DECLARE_MESSAGE_MAP()
};

// The grid's data exchange: attaches the grid to the dialog's control on the first exchange; when
// saving, stores the current cell, and a refused cell fails the exchange (the dialog stays open).
void DDX_GridControl(CDataExchange* pDX, int id, CGXGridWnd& grid);

// The grid's standard font becomes the dialog's own font; a font of another character set than
// ANSI is shown in "System" instead. Nothing changes when the dialog has no font.
void GXUseDialogFont(CGXGridCore& grid, CWnd& dialog);
