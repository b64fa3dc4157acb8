/*
 * Draws a cell's drop-down button off screen and copies it over in one step, and runs the list as
 * a child window that lives only while it has the focus. Show creates and fills the window, and
 * OnSetFocus marks it active. Whatever hands the focus to the parent ends in OnKillFocus, which
 * destroys the window. The tCellComboBox object and its items stay, so Show can open it again. A
 * choice made by key is posted to the parent as a command, which reads it from the still open
 * list.
 */
#include "collector-editor/controls/tDropDown.h"

#include "platform/gdi/SysColor.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <algorithm>

namespace hobrin {

namespace dropdown_detail {

constexpr int kWindowFrame = 6;   // COLOR_WINDOWFRAME
constexpr UINT kGetDlgCode = 0x0087;   // WM_GETDLGCODE
constexpr LRESULT kWantTab = 0x0002, kWantAllKeys = 0x0004;
constexpr LRESULT kActivate = 1, kActivateAndEat = 2;   // MA_ACTIVATE, MA_ACTIVATEANDEAT
constexpr int kPageItems = 5;

}  // namespace dropdown_detail

tDropDownButton::tDropDownButton()
{
    // A black arrow pointing down on white, drawn with an AND operation: the white leaves the face.
    const int w = arrowSize_.cx, h = arrowSize_.cy;
    // White has all colour bits set, so ANDing it keeps the face colour, while the zeros written
    // below turn pixels black.
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w * h), 0x00FFFFFF);
    // Each row loses one pixel at both ends: with the 7 by 4 size the rows are 7, 5, 3 and 1
    // pixels wide.
    for (int y = 0; y < h; ++y)
        for (int x = y; x < w - y; ++x)
            bits[static_cast<std::size_t>(y * w + x)] = 0;
    arrow_.CreateBitmap(w, h, 1, 32, bits.data());
}

int tDropDownButton::ButtonWidth() const
{
    // The platform layer answers 0 for a metric it does not keep: a scroll bar is then 16 wide.
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    return (scroll > 0 ? scroll : 16) + 1;
}

void tDropDownButton::DrawPressed(CDC& target, const CRect& cell)
{
    draw(target, cell, true);
}

void tDropDownButton::DrawRaised(CDC& target, const CRect& cell)
{
    draw(target, cell, false);
}

// Both looks are composed in a memory bitmap of button size. Column 0 is kept for the frame line,
// which is why the fills start at x = 1.
void tDropDownButton::draw(CDC& target, const CRect& cell, bool pressed)
{
    const int w = ButtonWidth();
    const int h = cell.Height();
    if (w <= 0 || h <= 0)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&target))
        return;
    CBitmap image;
    image.CreateCompatibleBitmap(&target, w, h);
    CBitmap* oldImage = memory.SelectObject(&image);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    CRect area;
    if (pressed) {
        CRect r(1, 0, w, h);
        memory.FillSolidRect(&r, shadow);
        r = CRect(2, 1, w, h);
        memory.FillSolidRect(&r, face);
        // The arrow is centred in this area, which differs between the looks so that the arrow
        // moves when pressed. With w = 17 and h = 16 it lands at (6, 6) pressed and at (5, 5)
        // raised.
        area = CRect(2, 1, w, h - 1);
    } else {
        CRect r(1, 0, w, h);
        memory.FillSolidRect(&r, shadow);
        // The face stops short of the right and bottom edges, leaving two columns and one row of
        // shadow visible there.
        r = CRect(1, 0, w - 2, h - 1);
        memory.FillSolidRect(&r, face);
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen* old = memory.SelectObject(&light);
        memory.MoveTo(1, h - 2);
        memory.LineTo(1, 0);
        memory.LineTo(w - 2, 0);
        memory.SelectObject(old);
        area = CRect(1, 0, w - 1, h - 1);
    }
    CDC arrowDc;
    if (arrowDc.CreateCompatibleDC(&target)) {
        CBitmap* oldArrow = arrowDc.SelectObject(&arrow_);
        memory.BitBlt((area.left + area.right - arrowSize_.cx) / 2, (area.top + area.bottom - arrowSize_.cy) / 2,
                      arrowSize_.cx, arrowSize_.cy, &arrowDc, 0, 0, SRCAND);
        arrowDc.SelectObject(oldArrow);
    }
    CPen frame(PS_SOLID, 1, GetSysColor(dropdown_detail::kWindowFrame));
    CPen* old = memory.SelectObject(&frame);
    memory.MoveTo(0, h);
    memory.LineTo(0, 0);
    memory.SelectObject(old);
    target.BitBlt(cell.right - w, cell.top, w, h, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the device context, as it is declared later, so it has to be
    // selected out first.
    memory.SelectObject(oldImage);
}

BEGIN_MESSAGE_MAP(tCellComboBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_MESSAGE(dropdown_detail::kGetDlgCode, OnGetDlgCode)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
END_MESSAGE_MAP()

void tCellComboBox::Show(CWnd* target, int parameter, const CRect& cell, CWnd* parent, const COLORREF* textColour)
{
    // These two are updated even when the list is already open; the place, the colour and the
    // items are not.
    target_ = target;
    parameter_ = parameter;
    if (active_ || GetSafeHwnd())
        return;
    textColour_ = textColour ? *textColour : static_cast<COLORREF>(-1);
    const int x = cell.left + 5;
    const int y = cell.top - 4;
    // The last two values are right and bottom, not a size: a cell from 40 to 56 with a drop
    // height of 100 gives a list from 36 to 156.
    const CRect place(x, y, cell.right, cell.bottom + dropHeight_);
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, place, parent, kControlId))
        return;
    for (const CString& text : items_)
        AddString(text);
    SetFocus();
}

void tCellComboBox::ClearSelection()
{
    SetCurSel(-1);
}

void tCellComboBox::FocusToGrid()
{
    if (active_)
        if (CWnd* parent = GetParent())
            parent->SetFocus();
}

void tCellComboBox::cancel()
{
    ClearSelection();
    if (CWnd* parent = GetParent())
        parent->SetFocus();
}

void tCellComboBox::OnSetFocus(CWnd*)
{
    active_ = true;
    ClearSelection();
    ReleaseCapture();
}

void tCellComboBox::OnKillFocus(CWnd*)
{
    // Cleared before the window goes, so a FocusToGrid call during the destruction does nothing.
    active_ = false;
    DestroyWindow();
}

void tCellComboBox::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    // Moving the focus destroys the list window through OnKillFocus, so nothing that needs the
    // window may follow.
    FocusToGrid();
}

LRESULT tCellComboBox::OnGetDlgCode(WPARAM wParam, LPARAM lParam)
{
    // The flags are added to the list's own answer; with them a dialog's keyboard handling leaves
    // Tab, Enter and Escape to OnKeyDown.
    return CListBox::DefWindowProc(dropdown_detail::kGetDlgCode, wParam, lParam) | dropdown_detail::kWantAllKeys | dropdown_detail::kWantTab;
}

LRESULT tCellComboBox::OnMouseActivate(WPARAM, LPARAM)
{
    if (CWnd::GetFocus() == this)
        return dropdown_detail::kActivate;
    // The click is not passed on: the list takes the focus as though pressed, nothing is chosen.
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SetFocus();
    return dropdown_detail::kActivateAndEat;
}

void tCellComboBox::moveSelection(UINT key)
{
    const int count = GetCount();
    // With no items the upper bound of the clamp would be -1, below its lower bound, which
    // std::clamp does not allow.
    if (count == 0)
        return;
    const int at = GetCurSel();
    int to = at;
    switch (key) {
    case VK_DOWN: to = at < 0 ? 0 : at + 1; break;
    case VK_UP: to = at < 0 ? 0 : at - 1; break;
    case VK_NEXT: to = at < 0 ? 0 : at + dropdown_detail::kPageItems; break;
    case VK_PRIOR: to = at < 0 ? 0 : at - dropdown_detail::kPageItems; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    // With 12 items and item 9 selected, page down gives 14, which is held at 11. With nothing
    // selected, the arrow and page keys all start at item 0.
    SetCurSel(std::clamp(to, 0, count - 1));
}

void tCellComboBox::OnKeyDown(UINT key, UINT, UINT)
{
    switch (key) {
    case VK_TAB: {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        // Read before cancel, which closes the list. The move is posted, so the grid handles it
        // after this handler has returned.
        HWND grid = grid_ ? grid_->GetSafeHwnd() : nullptr;
        cancel();
        if (grid)
            ::PostMessage(grid, kMoveMessage, shift ? 1 : 0, kControlId);
        break;
    }
    case VK_RETURN:
    case VK_SPACE:
        // Posted too, and the list stays open here: moveSelection ignores both keys, so the
        // selection is intact when the parent handles the command. It is sent even with nothing
        // selected.
        if (CWnd* parent = GetParent())
            ::PostMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kControlId, CBN_SELENDOK),
                          reinterpret_cast<LPARAM>(GetSafeHwnd()));
        break;
    case VK_ESCAPE: cancel(); break;
    default: break;
    }
    // Then the list's own handling of the key, while the list is still open.
    if (GetSafeHwnd())
        moveSelection(key);
}

}  // namespace hobrin
