#pragma once
// The base of the timeline's tables: a report list whose rows carry a warning bit, with a focused
// column moved by Tab and the arrow keys, and single cells edited in place by an edit box, a time
// box or a combo box chosen per column. Each step of an edit goes to the derived class as a
// message the view sends to itself: LV3M_FILLCOMBO fills a new combo box, LV3M_BEGINEDIT loads a
// new edit or time box, LV3M_CELLCHANGED takes the new text (already in the cell); -1 refuses
// or rejects, and a rejected text is put back with a beep.
//
// Focused column: -1 the whole row, -2 nothing. Shift+Tab from -2 goes to the last column of the
// last row.
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

#include <memory>
#include <vector>

inline constexpr UINT LV3M_FILLCOMBO = WM_USER + 53;
inline constexpr UINT LV3M_CELLCHANGED = WM_USER + 60;
inline constexpr UINT LV3M_BEGINEDIT = WM_USER + 61;
// The state bit of a warning row.
inline constexpr UINT kListWarningState = 0x10;

class CDC;
class CCmdUI;

class CListView3 : public CListCtrl {
    DECLARE_DYNAMIC(CListView3)
public:
    enum : short { CellEditNone = 0, CellEditText = 1, CellEditTime = 2, CellEditDropList = -1, CellEditDropDown = -2 };
    enum : UINT { kEditorId = 666 };
    // What the clipboard refused.
    enum : UINT { kNoClipboard = 61261, kCannotEmpty = 61262, kNotAccepted = 61263, kNoText = 61264 };

    CListView3() = default;
    ~CListView3() override;

    // Made as a report list whose rows it draws itself (the full-row flag set).
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // Owner drawing of the rows on or off; true when the style changed.
    bool EnableFullRowSelect(bool on);
    bool IsFullRowSelect() const { return m_bFullRow != 0; }

    short GetColumnEditKind(int column) const;
    short SetColumnEditKind(int column, short kind);
    // Widens a column (never narrows it) so that a text as wide as the sample is drawn whole in
    // the list's font, not shortened with an ellipsis.
    void FitColumnToText(int column, const char* sample);
    int GetFocusColumn() const { return m_nFocusCol; }
    void SetFocusColumn(int column) { m_nFocusCol = column; }
    CWnd* GetCellEditor() const { return m_bEditing ? m_pEditor.get() : nullptr; }
    int GetEditRow() const { return m_nEditRow; }
    int GetLastColumn() const { return m_nLastColumn; }
    int FindSelectedRow(bool first) const;
    // The row alone selected and focused; a column other than -2 becomes the focused one.
    bool SelectRow(int row, int column);
    // A cell's rectangle in client pixels: empty for row -1, the row's bounds for column -1.
    void GetCellRect(int row, int column, RECT& rect) const;
    // The column under the point: -2 no row there, -1 left of the row's label.
    int HitTestColumn(int x, int y) const;
    // Scrolls sideways until the focused cell of the first selected row shows.
    void ScrollToFocusCell(bool force);
    void RepaintFocus();
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(bool commit);
    void RefreshCellEditor();
    // Tab (with Shift backwards), Enter, Escape, Left, Right, Up and Down as the list takes them;
    // true when the key was the view's.
    virtual bool OnListKey(UINT key, bool shift);

    // One row of the list, highlighted as a whole, or in its focused cell only while a column is
    // focused; a warning row in dark red.
    virtual void DrawListRow(const DRAWITEMSTRUCT* item);
    void DrawItem(LPDRAWITEMSTRUCT item) override { DrawListRow(item); }
    // The text as it fits into the width less the margin: cut from the end and ended by "...".
    // The answer lives until the next call.
    static const char* ShortenText(CDC* dc, const char* text, int width, int margin);

    void OnEditCopy();
    void OnEditPaste();
    void OnEditCut() {}
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateEditCut(CCmdUI* ui);

    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);

    // The colour of a warning row's text.
    static constexpr COLORREF kWarningColour = 0x0000C0;

protected:
    bool OnReflectedNotify(UINT code, NMLISTVIEW& nm) override;
    // Moves the open editor onto its cell.
    void PlaceEditor();

    int m_bFullRow = 0;
    int m_bEditing = 0;
    int m_bClientWidth = 1;
    int m_nClientWidth = 0;
    int m_nFocusCol = -2;
    int m_nEditRow = -1;
    int m_nLastColumn = 0;
    std::vector<short> m_editKinds;
    std::unique_ptr<CWnd> m_pEditor;
    // An editor whose edit ended while one of its own messages was being handled: kept until the
    // next edit or the view's end.
    std::unique_ptr<CWnd> m_pRetired;
    int m_nStateImageWidth = 0;
    // The rows' small images (not owned; null: none). With images, column 0 begins with a 16-pixel
    // icon area and its label and editor follow it.
    CImageList* m_pSmallImages = nullptr;
    enum : int { kSmallIconSize = 16 };
    int IconWidth() const { return m_pSmallImages ? kSmallIconSize : 0; }

private:
    int LastColumn() const { return GetColumnCount() - 1; }
    static LPARAM Cell(int row, int column) { return MAKELPARAM(static_cast<WORD>(row), static_cast<WORD>(column)); }
    void ClipboardFailure(UINT text);
    DECLARE_MESSAGE_MAP()
};
