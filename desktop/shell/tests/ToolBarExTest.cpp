// The band tool bars: flat buttons, drop-down buttons (arrow and button part), the custom drawing of
// their arrows, the repaint after a move, and the cool bar around the bands.
#include "ShellTestSupport.h"

#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/CToolBarEx.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Menu.h"

#include <vector>

using shell_test::Shell;

namespace {

// Records the pop-up menus shown: where, and which items carry a mark.
class MenuFrontEnd : public CScriptedFrontEnd {
public:
    // Returns 0, the answer for a menu closed without a choice, so the tests look only at what was
    // shown.
    UINT TrackPopupMenu(CMenu& menu, UINT, int x, int y, CWnd*) override
    {
        // The entry goes in with an empty mark list first, because the loop below fills it through
        // back().
        shown.push_back({x, y, {}});
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(static_cast<int>(i));
            // Separators report id 0 and sub-menus report -1, so neither can be looked up by
            // command.
            if (id != 0 && id != static_cast<UINT>(-1) && (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED))
                shown.back().checked.push_back(id);
        }
        return 0;
    }
    struct Shown {
        int x, y;
        std::vector<UINT> checked;
    };
    std::vector<Shown> shown;
};

// Lets a test decide whether making the bands succeeds, so that Create can be followed down both
// paths.
class BandsCoolBar : public CCoolBar {
public:
    explicit BandsCoolBar(bool succeed) : succeed_(succeed) {}
    BOOL OnCreateBands() override { return succeed_; }

private:
    bool succeed_;
};

} // namespace

TEST(ToolBarEx, DropDownButtonsAndTheirArrows)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    MenuFrontEnd menus;
    // Declared after menus, so the scope ends before the front end it refers to is destroyed.
    CFrontEndScope scope(menus);
    tMainFrame* frame = shell.Frame();
    CToolBarEx bar;
    ASSERT_TRUE(bar.CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 2121));
    ASSERT_TRUE(bar.LoadToolBar(2121));
    EXPECT_TRUE(bar.IsFlat());
    // Button 2 (33434) drops down the file menu with "Open Project" marked; its button part shows
    // the list window.
    bar.SetDropDown(2, 2, brannock::ID_VIEW_LISTWINDOW, 105);
    CRect button;
    bar.GetItemRect(2, &button);
    // A rectangle's right edge lies outside it, hence the -1 to land on the last pixel column.
    // Only x matters here, since OnDropDown takes no y.
    CPoint right(button.right - 1, 0), left(button.left + 1, 0);
    bar.ClientToScreen(&right);
    bar.ClientToScreen(&left);
    struct Press {
        const char* what;
        UINT command;
        int x;
        size_t menus;
        bool listWindow;
    };
    // The rows build on each other and must stay in this order: the arrow adds the one menu, the
    // button part then shows the list window, and the plain button leaves both as they were.
    const Press presses[] = {
        {"arrow", 33434, right.x, 1, false},
        {"button part", 33434, left.x, 1, true},
        {"a plain button", 33433, right.x, 1, true},
    };
    for (const Press& p : presses) {
        EXPECT_EQ(bar.OnDropDown(p.command, p.x), 0) << p.what;
        EXPECT_EQ(menus.shown.size(), p.menus) << p.what;
        EXPECT_EQ(frame->ListWindowVisible(), p.listWindow) << p.what;
    }
    // Stops the test here if no menu was recorded, since the lines below index shown[0].
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0].checked, std::vector<UINT>{105});
    // The menu opens at the button's bottom left corner, although the press was at its right edge.
    CPoint below(button.left, button.bottom);
    bar.ClientToScreen(&below);
    EXPECT_EQ(menus.shown[0].x, below.x);
    EXPECT_EQ(menus.shown[0].y, below.y);

    // Custom drawing: items are asked for; only drop-down buttons after the first get the arrow.
    bar.SetDropDown(0, 2);
    struct Stage {
        DWORD stage;
        int item;
        LRESULT answer;
    };
    // Button 0 was just made a drop-down and still answers 0, as the plain button 3 does. Item 2's
    // post-paint answers 0 here, but 32 below, where it gets a rectangle, a device context and the
    // hot state.
    for (const Stage& s : {Stage{CToolBarEx::kPrePaint, 0, 32}, {CToolBarEx::kItemPrePaint, 2, 16},
                           {CToolBarEx::kItemPrePaint, 0, 0}, {CToolBarEx::kItemPrePaint, 3, 0},
                           {CToolBarEx::kItemPrePaint, 9, 0}, {CToolBarEx::kItemPostPaint, 2, 0}})
        EXPECT_EQ(bar.OnCustomDraw({s.stage, s.item, 0, CRect(), nullptr}), s.answer) << s.stage << " " << s.item;
    // The arrow: a black triangle in the arrow area at the right of the button.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 40, 24));
    CBitmap* old = dc.SelectObject(&bitmap);
    // A white ground makes every drawn pixel stand out.
    dc.FillSolidRect(0, 0, 40, 24, RGB(255, 255, 255));
    EXPECT_EQ(bar.OnCustomDraw({CToolBarEx::kItemPostPaint, 2, CToolBarEx::kHot, CRect(0, 0, 40, 24), &dc}), 32);
    // The arrow area is the last 12 pixels, so x is 28 and the triangle is sampled at (28 + 40) /
    // 2 = 34.
    const int x = 40 - 12;
    EXPECT_EQ(dc.GetPixel((x + 40) / 2, 13), RGB(0, 0, 0)) << "inside the triangle";
    EXPECT_EQ(dc.GetPixel(5, 13), RGB(255, 255, 255)) << "the button part stays";
    EXPECT_NE(dc.GetPixel(x, 2), RGB(255, 255, 255)) << "the hot separator line";
    // The bitmap is destroyed before dc, and GDI does not delete a bitmap that is still selected.
    dc.SelectObject(old);
}

TEST(ToolBarEx, MovedBarsRepaintAndCoolBarsKeepTheirWindow)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    CCoolToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 2121));
    bar.MoveWindow(0, 0, 200, 30);
    shell.Pump();
    // Counted after the first move is pumped through, so later checks measure differences only.
    const int before = bar.NonClientRepaints();
    bar.MoveWindow(0, 0, 260, 30);  // resized in place
    shell.Pump();
    EXPECT_EQ(bar.NonClientRepaints(), before);
    bar.MoveWindow(10, 40, 260, 30);  // moved
    shell.Pump();
    EXPECT_EQ(bar.NonClientRepaints(), before + 1);
    EXPECT_EQ(bar.SendMessage(CToolBarEx::RepaintMessage()), 1);
    // Windows gives the same number for the same text, so this pins the message's name.
    EXPECT_EQ(CToolBarEx::RepaintMessage(), RegisterWindowMessage("CToolBarEx Repaint"));

    struct Case {
        UINT id;
        bool bands;
        bool hideInPlace;
    };
    for (const Case& c : {Case{AFX_IDW_TOOLBAR, true, true}, {AFX_IDW_TOOLBAR + 1, false, false}}) {
        BandsCoolBar cool(c.bands);
        ASSERT_TRUE(cool.Create(frame, WS_CHILD | WS_VISIBLE, CBRS_ALIGN_TOP, c.id));
        EXPECT_TRUE(cool.m_hWnd != nullptr) << "the window stays when the bands fail";
        EXPECT_EQ(cool.BandsMade(), c.bands);
        EXPECT_EQ((cool.GetBarStyle() & CBRS_HIDE_INPLACE) != 0, c.hideInPlace);
        cool.MoveWindow(0, 0, 300, 48);
        // The stretched direction reports 32767 and the other keeps the window's own size, 48 high
        // or 300 wide. The fixed layout, asked without stretching, returns 300 by 48.
        EXPECT_EQ(cool.CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ), CSize(32767, 48));
        EXPECT_EQ(cool.CalcDynamicLayout(-1, LM_STRETCH), CSize(300, 32767));
        EXPECT_EQ(cool.CalcFixedLayout(FALSE, TRUE), CSize(300, 48));
        cool.DestroyWindow();
    }
}
