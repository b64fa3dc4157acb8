#pragma once
// Cell controls: what edits and draws a cell. The grid holds one control object per control id and
// binds it to the current cell (Init); while the user changes the cell the control is active and
// keeps the text being edited and whether it was changed. Storing writes that text into the cell.
//
// The standard controls: CGXStatic (text the user cannot change), CGXEditControl (one-line or,
// with a scroll bar, multi-line edit, an edit control window of the platform), CGXCheckBox ("1" or
// "0") and CGXComboBoxWnd (a drop-down list over the cell's choice list, a combo box window of the
// platform). Controls of the program's own derive from these and are registered under an id
// (CGXGridCore::RegisterControl); they draw through a CDC and take mouse and key calls.
#include "base/gridctl/CGXRange.h"
#include "base/gridctl/CGXStyle.h"
#include "platform/mfc/Controls.h"

class CGXGridCore;

// The kinds of controls, for front ends that show the standard ones with widgets of their own.
enum GXControlKind { gxKindStatic, gxKindEdit, gxKindMultiLineEdit, gxKindCheckBox, gxKindDropDown, gxKindOwn };

class CGXControl {
public:
    explicit CGXControl(CGXGridCore* grid) : m_pGrid(grid) {}
    virtual ~CGXControl();
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;

    CGXGridCore* Grid() const { return m_pGrid; }
    virtual GXControlKind Kind() const { return gxKindOwn; }
    // Whether the user can type into cells of this control.
    virtual bool IsEditable() const { return false; }

    // Binds the control to a cell and loads the cell's value into it (not modified, not active).
    virtual void Init(ROWCOL row, ROWCOL col);
    ROWCOL GetRow() const { return m_nRow; }
    ROWCOL GetCol() const { return m_nCol; }
    // Editing state.
    bool IsActive() const { return m_bActive; }
    virtual void SetActive(bool active);
    virtual bool GetModify() const { return m_bModified; }
    virtual void SetModify(bool modified) { m_bModified = modified; }
    // The text the control holds now.
    virtual void GetCurrentText(CString& text) const { text = m_strText; }
    CString GetCurrentText() const { CString s; GetCurrentText(s); return s; }
    // The program's text: replaces the control's text (marks it changed when markModified).
    virtual void SetCurrentText(const CString& text, bool markModified = false);
    // Selects the whole text (start 0, end -1) or a part of it.
    virtual void SetSel(int, int) {}
    // Loads the cell's value again (what the user typed is lost).
    virtual void Refresh();
    // Writes the text into the cell; false when the grid refuses it (a read-only cell).
    virtual bool Store();
    // Whether the grid may end the editing now; the drop-down list answers no while its list is open.
    virtual bool CanDeactivate() { return true; }
    // Whether a drop-down list of the control is open.
    virtual bool IsDropDownOpen() const { return false; }
    // Controls that are windows make theirs as children of the grid's window.
    virtual void CreateWindowIn(CWnd* gridWnd) { (void)gridWnd; }

    // Drawing: the cell's rectangle in the grid's client area and its composed style. The standard
    // version fills the interior and draws the text and the frame.
    virtual void Draw(CDC* pDC, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standardStyle);
    virtual void DrawBackground(CDC* pDC, const CRect& rect, const CGXStyle& style);
    virtual void DrawFrame(CDC* pDC, const CRect& rect, const CGXStyle& style);

    // Mouse and keys of the cell (rect: the cell's rectangle). True when the control handled them;
    // the grid does its own handling otherwise.
    virtual bool LButtonDown(const CRect& rect, UINT flags, CPoint pt);
    virtual bool LButtonUp(const CRect& rect, UINT flags, CPoint pt);
    virtual bool LButtonDblClk(const CRect& rect, UINT flags, CPoint pt);
    virtual bool MouseMove(const CRect& rect, UINT flags, CPoint pt);
    virtual bool KeyPressed(UINT message, UINT key, UINT repeat = 1, UINT flags = 0);

protected:
    CGXGridCore* m_pGrid;
    ROWCOL m_nRow = GX_INVALID;
    ROWCOL m_nCol = GX_INVALID;
    bool m_bActive = false;
    bool m_bModified = false;
    CString m_strText;
};

// Classes derived from it draw cells of their own (gxKindOwn).
class CGXStatic : public CGXControl {
public:
    explicit CGXStatic(CGXGridCore* grid) : CGXControl(grid) {}
    GXControlKind Kind() const override;
};

class CGXCheckBox : public CGXControl {
public:
    explicit CGXCheckBox(CGXGridCore* grid) : CGXControl(grid) {}
    GXControlKind Kind() const override { return gxKindCheckBox; }
    static bool IsChecked(const CString& value) { return value == "1"; }
};

// An edit control window, a child of the grid window: the user's typing goes through CEdit's user
// calls, so the grid hears EN_CHANGE.
class CGXEditControl : public CEdit, public CGXControl {
public:
    // multiLine: the edit with a scroll bar (several lines).
    CGXEditControl(CGXGridCore* grid, bool multiLine);
    GXControlKind Kind() const override { return m_bMultiLine ? gxKindMultiLineEdit : gxKindEdit; }
    bool IsEditable() const override { return true; }
    void Init(ROWCOL row, ROWCOL col) override;
    bool GetModify() const override { return CEdit::GetModify() != 0; }
    void SetModify(bool modified) override { CEdit::SetModify(modified ? TRUE : FALSE); }
    void GetCurrentText(CString& text) const override { CEdit::GetWindowText(text); }
    void SetCurrentText(const CString& text, bool markModified = false) override;
    void SetSel(int start, int end) override { CEdit::SetSel(start, end); }
    void Refresh() override;
    void CreateWindowIn(CWnd* gridWnd) override;
    void SetWindowId(UINT id) { m_nWindowId = id; }

private:
    bool m_bMultiLine;
    UINT m_nWindowId = 0;
};

// A drop-down list over the cell's choice list, a combo box window that is a child of the grid
// window: a pick sends CBN_SELCHANGE (code 1) to the grid, which hands it to OnCommand.
class CGXComboBoxWnd : public CComboBox, public CGXControl {
public:
    explicit CGXComboBoxWnd(CGXGridCore* grid);
    // Makes the combo box window with the style (CBS_DROPDOWNLIST, CBS_SORT, WS_VSCROLL) and the
    // window id, as a child of the grid window when it exists.
    BOOL Create(DWORD style, UINT id);
    GXControlKind Kind() const override { return gxKindDropDown; }
    bool IsEditable() const override { return true; }
    void Init(ROWCOL row, ROWCOL col) override;
    void GetCurrentText(CString& text) const override { CComboBox::GetWindowText(text); }
    void SetCurrentText(const CString& text, bool markModified = false) override;
    void SetActive(bool active) override;
    void Refresh() override;
    void CreateWindowIn(CWnd* gridWnd) override;
    // Whether the list is dropped down.
    BOOL GetDroppedState() const { return m_bDropped ? TRUE : FALSE; }
    bool IsDropDownOpen() const override { return m_bDropped; }
    // The user opens or closes the list (CBN_DROPDOWN and CBN_CLOSEUP to the grid).
    void UserDropDown(bool open);
    // The user picks a choice: the cell becomes active, then CBN_SELCHANGE reaches the grid.
    void UserPick(int index);

private:
    bool m_bDropped = false;
    DWORD m_dwCreateStyle = CBS_DROPDOWNLIST | WS_VSCROLL;
    UINT m_nWindowId = 0;
};
