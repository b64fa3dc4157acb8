// Control bars laid out by size, floating in mini frames, their state kept; tool tips; the tab
// window.
#include "MfcTestSupport.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TabWnd.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

enum : UINT { BARS_CMD_A = 33001, BARS_CMD_B, BARS_CMD_C, BARS_PANEL_ID = 33300 };

// A frame that counts the commands its bars send.
class BarsFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override
    {
        if (code == CN_COMMAND && id >= BARS_CMD_A && id <= BARS_CMD_C) {
            commands.push_back(id);
            return TRUE;
        }
        if (code == CN_UPDATE_COMMAND_UI && id >= BARS_CMD_A && id <= BARS_CMD_C) {
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
};

// A bar of a fixed docked size (a panel), as bars that size themselves do.
class BarsPanel : public CControlBar {
public:
    BOOL Create(CWnd* parent) { return CreateBar(parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_SIZE_DYNAMIC, BARS_PANEL_ID); }
    CSize CalcDynamicLayout(int length, DWORD mode) override
    {
        if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return (mode & LM_HORZDOCK) ? CSize(32767, height) : CSize(120, 32767);
        if (length >= 0) height = (mode & LM_LENGTHY) ? length : height;
        return CSize(400, height);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    int height = 74;
};

// A tool bar that answers the tool tip of one command itself.
class BarsTipBar : public CToolBar {
public:
    void OnTip(NMHDR* hdr, LRESULT* result)
    {
        auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(hdr);
        if (hdr->idFrom != BARS_CMD_B) return;
        tip->lpszText = const_cast<char*>("Undo 3 points");
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarsTipBar, CToolBar)
    ON_NOTIFY(TTN_NEEDTEXTA, 0, OnTip)
END_MESSAGE_MAP()

class BarsTest : public mfc_test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        strings_.Set(BARS_CMD_A, "Measure a distance\nMeasure");
        strings_.Set(BARS_CMD_B, "Undo the last change\nUndo");
        strings_.Set(BARS_CMD_C, "No tip here");
        tResourceModules::SetResourceHandle(&strings_);
    }
    void TearDown() override
    {
        tResourceModules::SetResourceHandle(nullptr);
        WindowTest::TearDown();
        win::RegistryStore::erase();
    }

    // A frame with a tool bar of three buttons and a separator, docking on all sides.
    BarsFrame* MakeFrame(BarsTipBar& bar, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS)
    {
        auto* frame = new BarsFrame;
        EXPECT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        EXPECT_TRUE(bar.Create(frame, style, AFX_IDW_TOOLBAR));
        const UINT ids[] = {BARS_CMD_A, ID_SEPARATOR, BARS_CMD_B, BARS_CMD_C};
        bar.SetButtons(ids, 4);
        bar.SetWindowText("Tools");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar);
        return frame;
    }

    tStringTable strings_;
};

TEST_F(BarsTest, ToolBarsSizeThemselvesForEveryLayoutMode)
{
    BarsTipBar bar;
    BarsFrame* frame = MakeFrame(bar);
    // Buttons are 23 x 22 (a 16 x 15 image), separators 8 wide unless set; a 2-pixel border.
    struct Case {
        const char* what;
        int length;
        DWORD mode;
        CSize size;
    };
    const Case cases[] = {
        {"docked at the top", -1, LM_HORZ | LM_HORZDOCK, {3 * 23 + 8 + 4, 26}},
        {"stretched across the top", -1, LM_HORZ | LM_HORZDOCK | LM_STRETCH, {32767, 26}},
        {"docked at a side", -1, LM_VERTDOCK, {27, 3 * 22 + 8 + 4}},
        {"floating, one row", -1, LM_HORZ | LM_MRUWIDTH, {81, 26}},
        {"floating, narrowed: the last button wraps", 60, LM_HORZ, {58, 2 * 22 + 4}},
        {"the width last used", -1, LM_HORZ | LM_MRUWIDTH, {58, 2 * 22 + 4}},
        {"floating, two rows high: the narrowest two rows", 48, LM_HORZ | LM_LENGTHY, {50, 2 * 22 + 4}},
        {"floating, one row high", 30, LM_HORZ | LM_LENGTHY, {81, 26}},
        {"floating, wider than needed", 500, LM_HORZ, {81, 26}},
    };
    for (const Case& c : cases) EXPECT_EQ(bar.CalcDynamicLayout(c.length, c.mode), c.size) << c.what;

    // A separator given a width makes room for a control (as a combo box in a tool bar).
    bar.SetButtonInfo(1, 167, TBBS_SEPARATOR, 200);
    CRect item;
    bar.GetItemRect(1, &item);
    EXPECT_EQ(item, CRect(25, 2, 225, 24));
    bar.GetItemRect(2, &item);
    EXPECT_EQ(item.left, 225);
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetButtonInfo(1, id, style, width);
    EXPECT_EQ(id, 167u);
    EXPECT_EQ(width, 200);
    frame->DestroyWindow();
}

TEST_F(BarsTest, TheFrameGivesTheDockedBarsTheirSidesAndTheViewTheRest)
{
    BarsTipBar bar;
    BarsFrame* frame = MakeFrame(bar);
    BarsPanel panel;
    ASSERT_TRUE(panel.Create(frame));
    panel.EnableDocking(CBRS_ALIGN_BOTTOM);
    frame->DockControlBar(&panel);
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));

    frame->RecalcLayout();
    CRect r;
    bar.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 81, 26));
    status.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 580, 800, 600));
    panel.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 506, 800, 580));
    EXPECT_EQ(frame->GetClientArea(), CRect(0, 26, 800, 506));

    // Docked at the left the tool bar stands on end; hidden bars take no room.
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->ShowControlBar(&panel, FALSE, FALSE);
    EXPECT_EQ(frame->GetClientArea(), CRect(27, 0, 800, 580));
    frame->DestroyWindow();
}

TEST_F(BarsTest, AFloatingBarLivesInAMiniFrameAndComesBackWhenDocked)
{
    suite_testing::TempDir dir;
    CWinApp app("Bars Test");
    app.SetRegistryKey("Survey Maker");
    BarsTipBar bar;
    BarsFrame* frame = MakeFrame(bar);

    frame->FloatControlBar(&bar, CPoint(300, 200));
    CMiniDockFrameWnd* mini = bar.GetMiniFrame();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(bar.GetParent(), mini);
    EXPECT_EQ(mini->GetBar(), &bar);
    EXPECT_EQ(mini->GetOwner(), frame);
    EXPECT_NE(mini->GetStyle() & WS_POPUP, 0u);
    EXPECT_NE(mini->GetExStyle() & WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(mini->GetWindowTextString(), "Tools");
    EXPECT_TRUE(mini->IsWindowVisible());
    CRect r;
    mini->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(300, 200, 300 + 81 + 6, 200 + 26 + 16 + 6));
    // The floating bar's buttons still command the frame; it takes no room in the frame.
    bar.Press(0);
    EXPECT_EQ(frame->commands, std::vector<UINT>{BARS_CMD_A});
    EXPECT_EQ(frame->GetClientArea(), CRect(0, 0, 800, 600));

    // The user narrows the mini frame: the buttons wrap and the frame takes the bar's size.
    mini->UserResize(60 + 6, FALSE);
    mini->GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(58 + 6, 2 * 22 + 4 + 16 + 6));
    bar.GetItemRect(3, &r);
    EXPECT_EQ(r, CRect(2, 24, 25, 46));

    // Closing the mini frame hides the bar; showing the bar shows it again.
    mini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    EXPECT_EQ(bar.GetMiniFrame(), mini);
    frame->ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(mini->IsWindowVisible());

    // The state is kept: a new frame with the same bar floats it again at the same place.
    frame->SaveBarState("Mainframe");
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(bar.GetMiniFrame(), nullptr);
    EXPECT_EQ(bar.GetParent(), frame);
    EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_BOTTOM);
    frame->DestroyWindow();

    BarsTipBar again;
    BarsFrame* second = MakeFrame(again);
    second->LoadBarState("Mainframe");
    ASSERT_NE(again.GetMiniFrame(), nullptr);
    again.GetMiniFrame()->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(300, 200));
    // ... with its buttons wrapped at the width the user left.
    EXPECT_EQ(r.Size(), CSize(58 + 6, 2 * 22 + 4 + 16 + 6));
    again.GetItemRect(3, &r);
    EXPECT_EQ(r, CRect(2, 24, 25, 46));
    EXPECT_TRUE(again.IsVisible());
    // A frame going takes its floating bars and their mini frames with it.
    second->DestroyWindow();
    EXPECT_EQ(again.m_hWnd, nullptr);
}

TEST_F(BarsTest, ToolBarTipsComeFromTheBarOrTheStringAfterItsLineBreak)
{
    BarsTipBar bar;
    BarsFrame* frame = MakeFrame(bar);
    EXPECT_EQ(bar.GetToolTipText(BARS_CMD_A), "Measure");
    EXPECT_EQ(bar.GetToolTipText(BARS_CMD_B), "Undo 3 points"); // the bar's own handler
    EXPECT_EQ(bar.GetToolTipText(BARS_CMD_C), "");              // no line break: no tip
    EXPECT_EQ(bar.GetToolTipText(40000), "");                   // no string
    frame->DestroyWindow();

    BarsTipBar plain;
    frame = MakeFrame(plain, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP);
    EXPECT_EQ(plain.GetToolTipText(BARS_CMD_A), ""); // without CBRS_TOOLTIPS
    frame->DestroyWindow();
}

// A window that names its tool tips by id.
class BarsTipOwner : public CWnd {
public:
    void OnTip(NMHDR* hdr, LRESULT*)
    {
        auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(hdr);
        std::snprintf(tip->szText, sizeof tip->szText, "tool %u", static_cast<unsigned>(hdr->idFrom));
        ++asked;
    }
    int asked = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarsTipOwner, CWnd)
    ON_NOTIFY(TTN_NEEDTEXTA, 0, OnTip)
END_MESSAGE_MAP()

TEST_F(BarsTest, TheToolTipControlShowsTheTipOfTheToolUnderTheMouse)
{
    BarsTipOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&owner, TTS_ALWAYSTIP));
    const CRect left(0, 0, 100, 100);
    ASSERT_TRUE(tips.AddTool(&owner, "The whole window"));
    ASSERT_TRUE(tips.AddTool(&owner, LPSTR_TEXTCALLBACK, &left, 7));
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(tips.GetToolCount(), 2);

    struct Case {
        CWnd* wnd;
        CPoint at;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {&owner, {10, 10}, true, "tool 7"},            // the rectangle's tool comes first
        {&owner, {150, 10}, true, "The whole window"}, // outside it: the window's tool
        {&other, {1, 1}, false, ""},                   // no tool there: the tip goes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tips.Hover(c.wnd, c.at) != FALSE, c.shown) << c.text;
        EXPECT_EQ(tips.IsTipShown() != FALSE, c.shown);
        EXPECT_EQ(tips.IsWindowVisible() != FALSE, c.shown);
        EXPECT_EQ(tips.GetShownText(), c.text);
    }
    EXPECT_EQ(owner.asked, 1);

    // A tip on show takes a new text at once; removing its tool hides it.
    tips.Hover(&owner, CPoint(150, 10));
    tips.UpdateTipText("Renamed", &owner);
    EXPECT_EQ(tips.GetShownText(), "Renamed");
    tips.DelTool(&owner);
    EXPECT_FALSE(tips.IsTipShown());
    // An empty text or an inactive control shows nothing.
    tips.AddTool(&owner, "");
    EXPECT_FALSE(tips.Hover(&owner, CPoint(150, 10)));
    tips.Hover(&owner, CPoint(10, 10));
    tips.Activate(FALSE);
    EXPECT_FALSE(tips.IsTipShown());
    EXPECT_FALSE(tips.Hover(&owner, CPoint(10, 10)));
    owner.DestroyWindow();
    other.DestroyWindow();
}

// A parent that counts the tab changes it hears of.
class BarsTabParent : public CWnd {
public:
    void OnTab(NMHDR*, LRESULT*) { ++changes; }
    int changes = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarsTabParent, CWnd)
    ON_NOTIFY(TWN_TABACTIVATED, AFX_IDW_PANE_FIRST, OnTab)
END_MESSAGE_MAP()

TEST_F(BarsTest, TheTabWindowShowsOneTabAtATime)
{
    BarsTabParent parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 74), nullptr, 0));
    SECTabWnd tabs;
    ASSERT_TRUE(tabs.Create(&parent, WS_CHILD | WS_VISIBLE | WS_HSCROLL | 0x11, AFX_IDW_PANE_FIRST));
    tabs.MoveWindow(3, 8, 394, 63);
    auto* log = new CWnd;
    auto* find = new CWnd;
    ASSERT_TRUE(log->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), &parent, 1));
    ASSERT_TRUE(find->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), &parent, 2));

    EXPECT_EQ(tabs.AddTab(log, "Log"), 0);
    EXPECT_EQ(tabs.AddTab(find, "Find"), 1);
    EXPECT_EQ(tabs.AddTab(find, "Again"), -1); // already a tab
    EXPECT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(log->GetParent(), &tabs);
    EXPECT_EQ(tabs.GetActiveWnd(), log); // the first tab is the active one
    EXPECT_TRUE(log->IsWindowVisible());
    EXPECT_FALSE(find->IsWindowVisible());
    CRect r;
    find->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 394, 63 - SECTabWnd::kTabStripHeight));

    tabs.UserSelect(1);
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_TRUE(find->IsWindowVisible());
    EXPECT_FALSE(log->IsWindowVisible());
    EXPECT_EQ(parent.changes, 1);
    tabs.UserSelect(1); // no change, no notice
    EXPECT_EQ(parent.changes, 1);
    EXPECT_EQ(tabs.GetTabLabel(1), "Find");

    // A tab's window destroyed elsewhere leaves the list; the other tab becomes active.
    find->DestroyWindow();
    delete find;
    EXPECT_EQ(tabs.GetTabCount(), 1);
    EXPECT_EQ(tabs.GetActiveWnd(), log);
    EXPECT_TRUE(tabs.RemoveTab(0));
    EXPECT_EQ(tabs.GetActiveWnd(), nullptr);
    EXPECT_EQ(log->GetParent(), nullptr);
    log->DestroyWindow();
    delete log;
    parent.DestroyWindow();
}

} // namespace
