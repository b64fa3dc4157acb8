// The 32-bit scroll view: device coordinates clamped to 16 bits and long rectangles cut to a band
// around the window while mouse points map back unclamped, scroll bars from the total and client
// sizes, the thumb dragged near the end of a 0x7FFFFFFE-pixel content, the scroll requests, and
// the wheel by lines, by pages and not at all.
#include "platform/win/ScrollBars.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CScrollView32.h"

#include <gtest/gtest.h>

#include <climits>

namespace scroll_view32_test {

class Content : public CScrollView32 {
public:
    void OnDraw(CDC*) override {}
};

class ScrollView32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScrollView32::ResetWheelQuery();
        win::SetWheelScrollLines(3);
        ASSERT_TRUE(parent.Create(nullptr, "frame", WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        view = new Content;
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 517, 317), &parent, 1));
    }
    void TearDown() override
    {
        view->DestroyWindow();
        parent.DestroyWindow();
        CScrollView32::ResetWheelQuery();
        win::SetWheelScrollLines(3);
    }
    // Total size with a page of the client and a tenth of it a line, as the document sets them.
    void Total(int cx, int cy) { view->SetScrollSizes(MM_TEXT, SIZE{cx, cy}, SIZE{500, 300}, SIZE{50, 30}); }
    POINT Position() const { return view->GetScrollPosition32(); }

    CWnd parent;
    Content* view = nullptr;
};

TEST_F(ScrollView32Test, DevicePointsAreClampedTo16BitsAndMousePointsAreNot)
{
    Total(0x7FFFFFFE, 1000);
    view->ScrollToPosition(POINT{100000, 0});
    ASSERT_EQ(Position().x, 100000);
    struct Case {
        LONG logical, device;
    };
    const Case cases[] = {{100010, 10}, {100000 + 32767, 32767}, {100000 + 40000, 32767}, {100000 - 32768, -32768},
                          {0, -32768}, {2000000000, 32767}};
    for (const Case& c : cases) {
        POINT p{c.logical, 0};
        view->DevicePointsFromLogical(&p, 1);
        EXPECT_EQ(p.x, c.device) << c.logical;
    }
    POINT mouse{10, 5};
    view->LogicalPointsFromDevice(&mouse, 1);
    EXPECT_EQ(mouse.x, 100010);
    EXPECT_EQ(mouse.y, 5);
    POINT far{40000, 0};
    view->LogicalPointsFromDevice(&far, 1);
    EXPECT_EQ(far.x, 140000) << "device to logical does not clamp";

    // A rectangle wider than 32766 pixels is cut to the band from one client width left of the
    // window to two to its right; a narrower one is not.
    RECT wide{50000, 10, 200000, 20};
    view->DeviceRectFromLogical(&wide, TRUE);
    EXPECT_EQ(wide.left, -517);
    EXPECT_EQ(wide.right, 2 * 517);
    RECT kept{50000, 10, 200000, 20};
    view->DeviceRectFromLogical(&kept, FALSE);
    EXPECT_EQ(kept.left, -32768);
    EXPECT_EQ(kept.right, 32767);
    RECT narrow{100100, 0, 100200, 10};
    view->DeviceRectFromLogical(&narrow, TRUE);
    EXPECT_EQ(narrow.left, 100);
    EXPECT_EQ(narrow.right, 200);
}

TEST_F(ScrollView32Test, BarsFollowTheTotalAndTheClient)
{
    const HWND h = view->GetSafeHwnd();
    Total(400, 200);   // smaller than the client: no bars, at the origin
    EXPECT_FALSE(IsScrollBarShown(h, SB_HORZ));
    EXPECT_FALSE(IsScrollBarShown(h, SB_VERT));
    EXPECT_EQ(Position().x, 0);

    Total(5000, 200);   // wider: a horizontal bar whose page is the client width
    EXPECT_TRUE(IsScrollBarShown(h, SB_HORZ));
    EXPECT_FALSE(IsScrollBarShown(h, SB_VERT));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 4999);
    EXPECT_EQ(info.nPage, 517u);
    EXPECT_EQ(view->GetScrollLimit32(SB_HORZ), 5000 - 517);

    // 200 high fits 317 only while no horizontal bar takes 17 of it; 310 needs both.
    Total(5000, 310);
    EXPECT_TRUE(IsScrollBarShown(h, SB_VERT));
    ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &info));
    EXPECT_EQ(info.nPage, 500u);

    // The position stays within a smaller total.
    view->ScrollToPosition(POINT{4000, 0});
    Total(1000, 310);
    EXPECT_EQ(Position().x, 1000 - 500);
}

TEST_F(ScrollView32Test, ScrollRequestsAndTheThumbIn32Bits)
{
    const HWND h = view->GetSafeHwnd();
    Total(0x7FFFFFFE, 1000);
    const int limit = view->GetScrollLimit32(SB_HORZ);
    EXPECT_EQ(limit, 0x7FFFFFFE - 500);
    struct Case {
        UINT code;
        int from, to;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 0, 50},          {SB_LINEUP, 100, 50},        {SB_PAGEDOWN, 0, 500},
        {SB_PAGEUP, 100, 0},           {SB_BOTTOM, 0, limit},       {SB_TOP, 12345, 0},
        {SB_LINEDOWN, limit, limit},   {SB_ENDSCROLL, 777, 777},    {SB_PAGEDOWN, limit - 10, limit},
    };
    for (const Case& c : cases) {
        view->ScrollToPosition(POINT{c.from, 0});
        ASSERT_EQ(Position().x, c.from);
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(Position().x, c.to) << c.code << " from " << c.from;
    }
    // The thumb dragged near the end: the bar's 32-bit tracking position, not the message's 16.
    view->ScrollToPosition(POINT{0, 0});
    win::TakeScrolls(h);
    const int target = 0x7FFFFFFE - 600;
    win::SetScrollTrackPos(h, SB_HORZ, target);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, target & 0xFFFF), 0);
    EXPECT_EQ(Position().x, target);
    const win::ScrolledBy scrolled = win::TakeScrolls(h);
    EXPECT_EQ(scrolled.count, 1);
    EXPECT_EQ(scrolled.dx, -target);
    // No move, no scroll.
    EXPECT_FALSE(view->OnScrollBy(SIZE{0, 0}, TRUE));
    EXPECT_EQ(win::TakeScrolls(h).count, 0);
}

TEST_F(ScrollView32Test, TheWheelScrollsLinesPagesOrNothing)
{
    Total(400, 10000);
    struct Case {
        UINT lines;
        short rotation;
        int from, to;
    };
    const Case cases[] = {
        {3, -120, 0, 90},            // three lines of 30 down
        {3, 120, 300, 210},          // and up
        {20, -120, 0, 300},          // at most a page
        {WHEEL_PAGESCROLL, -120, 0, 300},
        {WHEEL_PAGESCROLL, 120, 1000, 700},
        {1, 120, 1000, 700},         // one line up asks for -1: a page
    };
    for (const Case& c : cases) {
        CScrollView32::ResetWheelQuery();
        win::SetWheelScrollLines(c.lines);
        view->ScrollToPosition(POINT{0, c.from});
        EXPECT_TRUE(view->OnMouseWheel(0, c.rotation, CPoint(10, 10))) << c.lines << " " << c.rotation;
        EXPECT_EQ(Position().y, c.to) << c.lines << " " << c.rotation;
    }
    // The setting is asked for once.
    win::SetWheelScrollLines(7);
    view->ScrollToPosition(POINT{0, 0});
    view->OnMouseWheel(0, -120, CPoint(10, 10));
    EXPECT_EQ(Position().y, 30) << "still the one line of the first query";

    // Control or Shift held, or nothing to scroll: not handled.
    EXPECT_FALSE(view->OnMouseWheel(MK_CONTROL, -120, CPoint(10, 10)));
    EXPECT_FALSE(view->OnMouseWheel(MK_SHIFT, -120, CPoint(10, 10)));
    Total(100, 100);
    EXPECT_FALSE(view->OnMouseWheel(0, -120, CPoint(10, 10)));
}

} // namespace scroll_view32_test
