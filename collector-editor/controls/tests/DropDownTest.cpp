// The in-cell drop-down: the button's two looks, and the list's keys, focus and messages.
#include "collector-editor/controls/tDropDown.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <vector>

namespace dropdown_test {

TEST(DropDownButton, RaisedAndPressedLooks)
{
    hobrin::tDropDownButton button;
    const int w = button.ButtonWidth();
    EXPECT_EQ(w, (GetSystemMetrics(SM_CXVSCROLL) > 0 ? GetSystemMetrics(SM_CXVSCROLL) : 16) + 1);
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 100, 20));
    screen.SelectObject(&canvas);
    screen.FillSolidRect(0, 0, 100, 20, RGB(10, 200, 10));
    const CRect cell(20, 2, 80, 18);
    const int left = cell.right - w, h = cell.Height();
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), frame = GetSysColor(6);
    button.DrawRaised(screen, cell);
    EXPECT_EQ(screen.GetPixel(left, cell.top + 3), frame);                 // the left edge line
    EXPECT_EQ(screen.GetPixel(left + 1, cell.top + 3), light);             // raised: light left
    EXPECT_EQ(screen.GetPixel(left + w - 1, cell.top + 3), shadow);        // and dark right
    EXPECT_EQ(screen.GetPixel(left + 3, cell.top + h - 1), shadow);
    EXPECT_EQ(screen.GetPixel(left + 3, cell.top + 3), face);
    // The arrow's middle is black, centred in the arrow area.
    const int ax = (1 + w - 1 - 7) / 2, ay = (0 + h - 1 - 4) / 2;
    EXPECT_EQ(screen.GetPixel(left + ax + 3, cell.top + ay + 3), RGB(0, 0, 0));
    EXPECT_EQ(screen.GetPixel(left - 1, cell.top + 3), RGB(10, 200, 10));  // nothing left of the button
    button.DrawPressed(screen, cell);
    EXPECT_EQ(screen.GetPixel(left + 1, cell.top + 3), shadow);            // sunken: dark left and top
    EXPECT_EQ(screen.GetPixel(left + 3, cell.top), shadow);
    EXPECT_EQ(screen.GetPixel(left + w - 1, cell.top + 3), face);
}

// A grid window that collects what the list posts.
class Grid : public CWnd {
public:
    std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == hobrin::tCellComboBox::kMoveMessage || message == WM_COMMAND)
            got.push_back({message, {wParam, lParam}});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

TEST(CellComboBox, KeysFocusAndMessages)
{
    Grid grid;
    ASSERT_TRUE(grid.Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 1));
    hobrin::tCellComboBox list(&grid);
    list.SetDropHeight();
    for (const char* t : {"1 Static", "2 Kinematic", "3 Stop and go"})
        list.AddItem(t);
    const CRect cell(50, 40, 170, 60);
    list.Show(&grid, 7, cell, &grid);
    ASSERT_TRUE(list.GetSafeHwnd());
    EXPECT_TRUE(list.IsActive());
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Parameter(), 7);
    CRect placed;
    list.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 55);
    EXPECT_EQ(placed.top, 36);
    EXPECT_EQ(placed.Height(), 60 - 36 + 100);
    // A second Show while open does nothing.
    list.Show(&grid, 8, CRect(0, 0, 10, 10), &grid);
    EXPECT_EQ(list.GetCount(), 3);

    // Enter accepts: a command with id 125 and CBN_SELENDOK to the parent; the list stays.
    list.SetCurSel(1);
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    ASSERT_EQ(grid.got.size(), 1u);
    EXPECT_EQ(grid.got[0].first, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(grid.got[0].second.first, MAKEWPARAM(125, CBN_SELENDOK));
    EXPECT_TRUE(list.IsActive());

    // Shift+Tab closes it without a choice and moves the grid's cell back.
    AfxSetKeyDown(VK_SHIFT, true);
    list.SendMessage(WM_KEYDOWN, VK_TAB, 0);
    AfxSetKeyDown(VK_SHIFT, false);
    Pump();
    EXPECT_FALSE(list.IsActive());
    EXPECT_FALSE(list.GetSafeHwnd());
    ASSERT_EQ(grid.got.size(), 2u);
    EXPECT_EQ(grid.got[1].first, hobrin::tCellComboBox::kMoveMessage);
    EXPECT_EQ(grid.got[1].second.first, 1u);
    EXPECT_EQ(grid.got[1].second.second, 125);

    // Escape closes it too, with nothing posted; it can be shown again.
    list.Show(&grid, 9, cell, &grid);
    ASSERT_TRUE(list.IsActive());
    EXPECT_EQ(list.GetCurSel(), -1);
    list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(list.GetSafeHwnd());
    EXPECT_EQ(grid.got.size(), 2u);

    // A click released in the open list hands the focus back to the grid, which closes the list.
    list.Show(&grid, 10, cell, &grid);
    ASSERT_TRUE(list.IsActive());
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(CWnd::GetFocus(), &grid);
    EXPECT_FALSE(list.IsActive());
    EXPECT_FALSE(list.GetSafeHwnd());
    grid.DestroyWindow();
}

// The list's own keys, its dialog code, its text colour and a click into the focused list.
TEST(CellComboBox, ArrowKeysDialogCodeAndFocusClick)
{
    Grid grid;
    ASSERT_TRUE(grid.Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 1));
    hobrin::tCellComboBox list(&grid);
    list.SetDropHeight();
    for (const char* t : {"a", "b", "c", "d", "e", "f", "g"})
        list.AddItem(t);
    const COLORREF blue = RGB(0, 0, 200);
    list.Show(&grid, 0, CRect(10, 10, 100, 30), &grid, &blue);
    ASSERT_TRUE(list.IsActive());
    EXPECT_EQ(list.TextColour(), blue);
    // It wants every key and the Tab key, so a dialog passes them on.
    EXPECT_EQ(list.SendMessage(0x0087, 0, 0) & 0x0006, 0x0006);
    // From no selection Down picks the first item; the keys then walk the list and stop at its ends.
    struct Step { UINT key; int sel; };
    for (const Step s : {Step{VK_DOWN, 0}, Step{VK_DOWN, 1}, Step{VK_UP, 0}, Step{VK_UP, 0}, Step{VK_NEXT, 5},
                         Step{VK_NEXT, 6}, Step{VK_HOME, 0}, Step{VK_END, 6}, Step{VK_PRIOR, 1}}) {
        list.SendMessage(WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(list.GetCurSel(), s.sel) << "key " << s.key;
    }
    // Enter then accepts the item the keys chose.
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    ASSERT_EQ(grid.got.size(), 1u);
    EXPECT_EQ(list.GetCurSel(), 1);
    // Focused: a click activates normally and reaches the list.
    EXPECT_EQ(list.SendMessage(WM_MOUSEACTIVATE, 0, 0), 1);
    // Shown again without a colour, the list's own is used.
    grid.SetFocus();
    Pump();
    ASSERT_FALSE(list.GetSafeHwnd());
    list.Show(&grid, 0, CRect(10, 10, 100, 30), &grid);
    ASSERT_TRUE(list.IsActive());
    EXPECT_EQ(list.TextColour(), static_cast<COLORREF>(-1));
    grid.DestroyWindow();
}

}  // namespace dropdown_test
