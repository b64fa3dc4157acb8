#pragma once
// The in-cell drop-down of the record grid: the button drawn at the right edge of a cell in its
// raised and pressed looks, and the short-lived list that offers a field's choices over the cell.
#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"

#include <vector>

namespace hobrin {

class tDropDownButton {
public:
    tDropDownButton();
    virtual ~tDropDownButton() = default;
    tDropDownButton(const tDropDownButton&) = delete;
    tDropDownButton& operator=(const tDropDownButton&) = delete;

    // The sunken and the raised look, drawn at the right edge of the cell.
    virtual void DrawPressed(CDC& target, const CRect& cell);
    virtual void DrawRaised(CDC& target, const CRect& cell);
    // The vertical scroll bar's width and one.
    virtual int ButtonWidth() const;

private:
    void draw(CDC& target, const CRect& cell, bool pressed);

    CBitmap arrow_;
    CSize arrowSize_{7, 4};
};

class tCellComboBox : public CListBox {
public:
    enum : UINT { kControlId = 125, kMoveMessage = 0x601 };

    // grid: the view whose window gets the Tab move message.
    explicit tCellComboBox(CWnd* grid = nullptr) : grid_(grid) {}

    void AddItem(const CString& text) { items_.push_back(text); }
    void RemoveAllItems() { items_.clear(); }
    CString ItemAt(int i) const { return i >= 0 && i < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(i)] : CString(); }
    // Opens the list over the cell in the parent window (x = left + 5, y = top - 4, down to the
    // cell's bottom and the drop height further) with the items, and gives it the focus. Nothing
    // while the list is open. textColour, when given, is the colour the items are written in.
    void Show(CWnd* target, int parameter, const CRect& cell, CWnd* parent, const COLORREF* textColour = nullptr);
    // The colour of the items' text while shown; -1 (as unsigned) when the list's own is used.
    COLORREF TextColour() const { return textColour_; }
    bool IsActive() const { return active_; }
    void ClearSelection();
    void SetDropHeight(int h = 100) { dropHeight_ = h; }
    // The focus back to the grid when the list has it.
    void FocusToGrid();
    CWnd* Target() const { return target_; }
    int Parameter() const { return parameter_; }

protected:
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    // Every key, Tab included, comes to the list while it is open.
    LRESULT OnGetDlgCode(WPARAM, LPARAM);
    // A click into the list while another window has the focus only takes the focus.
    LRESULT OnMouseActivate(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // No choice; the focus goes to the parent, which closes the list.
    void cancel();
    // The list's own keys: the arrows, Home, End and the page keys move the selection.
    void moveSelection(UINT key);

    CWnd* grid_;
    int dropHeight_ = 0;
    bool active_ = false;
    std::vector<CString> items_;
    CWnd* target_ = nullptr;
    int parameter_ = 0;
    COLORREF textColour_ = static_cast<COLORREF>(-1);
};

}  // namespace hobrin
