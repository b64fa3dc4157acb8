#include "engine/settings/tAppConfig.h"
#include "engine/settings/tConfigUtil.h"

#include "platform/gdi/Geometry.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Screen.h"

#include <gtest/gtest.h>

namespace {

struct PlacementSettings {
    PlacementSettings()
    {
        tAppConfig::Initialise();
        SetScreenSize(1024, 768);
    }
    ~PlacementSettings()
    {
        SetScreenSize(1920, 1080);
        tAppConfig::Shutdown();
    }
};

// A window that counts the placements applied to it.
class CountingWnd : public CWnd {
public:
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp) override
    {
        ++applied;
        return CWnd::SetWindowPlacement(wp);
    }
    int applied = 0;
};

}  // namespace

TEST(tConfigUtil, RectangleTexts)
{
    tString text;
    tConfigUtil::Convert(CRect(-5, 10, 800, 600), text);
    EXPECT_STREQ(text, "-5,10,800,600");
    CRect back;
    ASSERT_EQ(tConfigUtil::Convert(text, back), 1);
    EXPECT_EQ(back, CRect(-5, 10, 800, 600));

    // Fewer than four numbers, or a number that does not fit, leaves the rectangle as it was.
    for (const char* bad : {"1,2,3", "", "a,b,c,d", "1,2,3,99999999999", "1;2;3;4"}) {
        CRect keep(1, 1, 2, 2);
        EXPECT_EQ(tConfigUtil::Convert(tString(bad), keep), 0) << bad;
        EXPECT_EQ(keep, CRect(1, 1, 2, 2)) << bad;
    }
}

TEST(tConfigUtil, PlacementTextsAreCheckedAgainstTheScreen)
{
    PlacementSettings settings;
    struct Case { const char* text; int accepted; };
    const Case cases[] = {
        {"0,1;-1,-1;-1,-1;22,29,822,629", 1},
        {"0,1;-1,-1;-1,-1;-10,-10,100,100", 1},
        {"0,1;-1,-1;-1,-1;-11,0,100,100", 0},   // too far left
        {"0,1;-1,-1;-1,-1;0,-11,100,100", 0},   // too far up
        {"0,1;-1,-1;-1,-1;1024,0,1100,100", 0}, // at the right edge
        {"0,1;-1,-1;-1,-1;0,768,100,800", 0},   // at the bottom edge
        {"0,1;-1,-1;-1,-1;0,0,1024,100", 0},    // as wide as the screen
        {"0,1;-1,-1;-1,-1;0,0,1023,767", 1},
        {"0,1;-1,-1;-1,-1;0,0,100,768", 0},     // as high as the screen
        {"0,1;-1,-1;-1,-1;-10,0,2147483647,100", 0}, // a width that would wrap in 32 bits
        {"0,1;-1,-1;-1,-1;22,29,822", 0},       // nine numbers
        {"-1,1;-1,-1;-1,-1;22,29,822,629", 0},  // negative flags
        {"0,1,-1,-1;-1,-1;22,29,822,629", 0},   // wrong separator
    };
    for (const auto& c : cases) {
        CWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPEDWINDOW, CRect(5, 5, 105, 105), nullptr, 0));
        EXPECT_EQ(tConfigUtil::Convert(tString(c.text), &wnd), c.accepted) << c.text;
        CRect r;
        wnd.GetWindowRect(&r);
        if (!c.accepted) {
            EXPECT_EQ(r, CRect(5, 5, 105, 105)) << c.text;
        }
    }
}

TEST(tAppConfig, WindowPlacementRoundTrip)
{
    PlacementSettings settings;
    CountingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(22, 29, 822, 629), nullptr, 0));
    wnd.ShowWindow(SW_SHOWNORMAL);
    ASSERT_EQ(tAppConfig::LoadWindowPlacement("Main", &wnd, 0), 1);
    tString stored;
    ASSERT_EQ(tAppConfig::Get("Window Placement", "Main", stored), 1);
    EXPECT_STREQ(stored, "0,1;-1,-1;-1,-1;22,29,822,629");

    // The same placement again changes nothing but still succeeds.
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("Main", &wnd, 1), 1);
    EXPECT_EQ(wnd.applied, 0);

    // Minimised when saved: restored shown normally, at the stored rectangle.
    ASSERT_EQ(tAppConfig::Put("Window Placement", "Main", tString("0,2;3,4;-1,-1;40,50,440,350")), 1);
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("Main", &wnd, 1), 1);
    EXPECT_EQ(wnd.applied, 1);
    EXPECT_EQ(wnd.GetShowState(), SW_SHOWNORMAL);
    CRect r;
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(40, 50, 440, 350));
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(wnd.GetWindowPlacement(&wp));
    EXPECT_EQ(wp.ptMinPosition.x, -1);

    // A window without a sizing border keeps its size and only moves.
    CWnd fixed;
    ASSERT_TRUE(fixed.Create(nullptr, "Fixed", WS_CAPTION, CRect(0, 0, 200, 100), nullptr, 0));
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("Main", &fixed, 1), 1);
    fixed.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(40, 50, 240, 150));

    // Missing values and empty names.
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("Never", &wnd, 1), 0);
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("", &wnd, 0), 0);
    EXPECT_EQ(tAppConfig::Get("Window Placement", "", stored), 0);
}

TEST(tAppConfig, PlacementOfAWindowBeingCreated)
{
    PlacementSettings settings;
    ASSERT_EQ(tAppConfig::Put("Window Placement", "Child", tString("0,1;-1,-1;-1,-1;100,120,400,320")), 1);
    tagCREATESTRUCTA cs{};
    cs.x = cs.y = cs.cx = cs.cy = 7;
    ASSERT_EQ(tAppConfig::LoadWindowPlacement("Child", cs), 1);
    EXPECT_EQ(cs.x, 100);
    EXPECT_EQ(cs.y, 120);
    EXPECT_EQ(cs.cx, 300);
    EXPECT_EQ(cs.cy, 200);

    // A child's corner is taken into its parent's client area.
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "P", WS_OVERLAPPEDWINDOW, CRect(30, 40, 800, 600), nullptr, 0));
    cs.style = static_cast<LONG>(WS_CHILD);
    cs.hwndParent = parent.m_hWnd;
    ASSERT_EQ(tAppConfig::LoadWindowPlacement("Child", cs), 1);
    EXPECT_EQ(cs.x, 70);
    EXPECT_EQ(cs.y, 80);

    // Off the screen: the parameters stay as they were.
    ASSERT_EQ(tAppConfig::Put("Window Placement", "Off", tString("0,1;-1,-1;-1,-1;-50,0,100,100")), 1);
    tagCREATESTRUCTA keep{};
    keep.x = 7;
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("Off", keep), 0);
    EXPECT_EQ(keep.x, 7);
    EXPECT_EQ(tAppConfig::LoadWindowPlacement("", keep), 0);
}

TEST(tAppConfig, ToolBarPlacements)
{
    PlacementSettings settings;
    CWinApp app("Placement Test");
    app.SetRegistryKey("Placement Maker");
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "Frame"));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    frame.EnableDocking(CBRS_ALIGN_ANY);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);

    // Never saved under this name: nothing is loaded.
    EXPECT_EQ(tAppConfig::LoadToolBarPlacements("Bars", &frame, 1), 0);
    EXPECT_EQ(tAppConfig::LoadToolBarPlacements("", &frame, 0), 0);
    EXPECT_EQ(tAppConfig::LoadToolBarPlacements(tString('n', 251), &frame, 1), 0);

    ASSERT_EQ(tAppConfig::LoadToolBarPlacements("Bars", &frame, 0), 1);
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(bar.GetDockSide(), CBRS_ALIGN_LEFT);
    EXPECT_EQ(tAppConfig::LoadToolBarPlacements("Bars", &frame, 1), 1);
    EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_TOP);
}
