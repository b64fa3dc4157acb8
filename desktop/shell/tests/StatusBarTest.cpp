// The status bar's panes: indicator layout and double clicks, the extent and grid panes, what is
// painted over the panes, and the tooltips of the panes.
#include "ShellTestSupport.h"
#include "desktop/shell/BrannockIds.h"

#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/shell/tShellSeams.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/units/tDisplaySettings.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win/Messages.h"
#include "platform/mfc/ToolTip.h"

#include <string>
#include <vector>

using shell_test::MakeProject;
using shell_test::Shell;

namespace {

struct StatusBarShell {
    StatusBarShell()
    {
        started = shell.Start();
        if (!started)
            return;
        bar = shell.Frame()->StatusBar();
        bar->MoveWindow(0, 580, 800, 20);
    }
    bool OpenProject()
    {
        const std::string project = shell.dir.file("Status");
        MakeProject(project);
        const bool opened = shell.app->OpenDocumentFile(project.c_str()) != nullptr;
        shell.Pump();
        return opened;
    }
    // The commands posted to the main window since the last call.
    std::vector<WPARAM> PostedCommands()
    {
        std::vector<WPARAM> commands;
        MSG msg;
        while (PeekMessage(&msg, shell.Frame()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(msg.wParam);
        return commands;
    }
    Shell shell;
    bool started = false;
    tStatusBar* bar = nullptr;
};

UINT paneStyle(const tStatusBar& bar, int pane)
{
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(pane, id, style, width);
    return style;
}

MSG mouseMove(HWND window, WPARAM buttons, int x, int y)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = WM_MOUSEMOVE;
    msg.wParam = buttons;
    msg.lParam = MAKELPARAM(x, y);
    return msg;
}

int paneWidth(const tStatusBar& bar, int pane)
{
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(pane, id, style, width);
    return width;
}

} // namespace

TEST(StatusBar, PanesIndicatorsAndDoubleClicks)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    tStatusBar& bar = *s.bar;
    ASSERT_EQ(bar.GetCount(), 6);
    EXPECT_EQ(paneStyle(bar, 0), SBPS_STRETCH);
    EXPECT_EQ(paneWidth(bar, 1), 150);
    EXPECT_EQ(paneStyle(bar, 2), SBPS_DISABLED);
    EXPECT_EQ(paneWidth(bar, 2), 53);
    EXPECT_EQ(bar.GetItemID(4), ID_INDICATOR_CAPS);
    EXPECT_EQ(bar.GetItemID(5), ID_INDICATOR_NUM);
    EXPECT_EQ(paneWidth(bar, 3), 16) << "one icon wide without indicators";

    // The same id twice keeps one indicator with the second icon.
    bar.SetIndicator(2091, 2091, "hidden layers", 32847);
    bar.SetIndicator(2091, 2092, "unselectable layers", 32847);
    ASSERT_EQ(bar.Indicators().size(), 1u);
    EXPECT_EQ(bar.Indicators()[0].icon, 2092);
    bar.SetIndicator(2093, 2093, "filters", 0);
    bar.SetIndicator(2094, 2094, "flagged", 33270);
    EXPECT_EQ(paneWidth(bar, 3), 48);

    const CRect pane = bar.PaneRect(tStatusBar::kIndicatorPane);
    ASSERT_FALSE(pane.IsRectEmpty());
    EXPECT_EQ(bar.PaneRect(tStatusBar::kNumPane).right, 800) << "the message pane takes what the others leave";
    s.PostedCommands();
    struct Click {
        const char* what;
        int x;
        std::vector<WPARAM> posted;
    };
    const Click clicks[] = {
        {"first icon", pane.left + 3, {32847}},
        {"second icon, no command", pane.left + 20, {}},
        {"third icon", pane.left + 47, {33270}},
        {"a few pixels left of the pane", pane.left - 3, {}},
        {"beyond the last icon", pane.left + 60, {}},
    };
    for (const Click& c : clicks) {
        bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(c.x, 5));
        EXPECT_EQ(s.PostedCommands(), c.posted) << c.what;
    }

    // Suspended, indicators change but the pane keeps its layout until the bar updates again.
    tDesktop::SuspendStatusBar(true);
    bar.RemoveIndicator(2093);
    EXPECT_EQ(paneWidth(bar, 3), 48);
    tDesktop::SuspendStatusBar(false);
    bar.LayoutIndicatorPane();
    EXPECT_EQ(paneWidth(bar, 3), 32);
}

TEST(StatusBar, ExtentAndGridPanes)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    tStatusBar& bar = *s.bar;
    ASSERT_TRUE(s.OpenProject());
    tArtistView view;
    view.SetResolution(100);
    view.SetCentre({1000, 2000});
    struct Case {
        int width, height;
        double scale;
        const char* text;
    };
    const Case cases[] = {
        {200, 100, 3937.007874012, "200.000, 100.000"},
        {640, 480, 393.7007874012, "64.000, 48.000"},
        {50, 400, 39370.07874012, "500.000, 4000.000"},
    };
    for (const Case& c : cases) {
        view.SetDeviceSize(c.width, c.height);
        ASSERT_TRUE(view.SetScale(c.scale));
        tDesktop::StatusExtent(&view);
        EXPECT_EQ(bar.PositionMode(), 2);
        const std::string shown = bar.GetPaneText(1).GetString();
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(paneStyle(bar, 1), SBPS_NORMAL);
        EXPECT_EQ(paneWidth(bar, 1), bar.TextWidth(bar.GetPaneText(1)) + 16);
    }
    // What is painted: the extent icon at the left of pane 1, the text right of it.
    std::vector<tStatusBar::PaintItem> items = bar.PaintItems();
    ASSERT_EQ(items.size(), 2u);
    const CRect inner = bar.PaneInnerRect(1);
    EXPECT_EQ(items[0].icon, tStatusBar::kExtentIcon);
    EXPECT_EQ(items[0].rect.left, inner.left);
    EXPECT_EQ(items[1].rect.left, inner.left + 16);
    EXPECT_EQ(items[1].text, bar.GetPaneText(1));

    // The grid pane shows the spacing while grid lines are on.
    TheGridLineModel().SetSpacing(25);
    TheGridLineModel().SetOptions(tGridLineModel::ShowLines);
    tDesktop::StatusGridChanged();
    EXPECT_TRUE(bar.GridPaneShown());
    EXPECT_EQ(std::string(bar.GetPaneText(2)), "25.000");
    EXPECT_EQ(paneStyle(bar, 2), SBPS_NORMAL);
    bar.SetIndicator(2091, 2091, "hidden layers", 32847);
    items = bar.PaintItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].icon, tStatusBar::kGridIcon);
    EXPECT_EQ(items[2].rect.left, bar.PaneInnerRect(2).left - 1);
    EXPECT_EQ(items[4].icon, 2091);
    EXPECT_EQ(items[4].rect.left, bar.PaneInnerRect(3).left);

    TheGridLineModel().SetOptions(0);
    tDesktop::StatusGridChanged();
    EXPECT_FALSE(bar.GridPaneShown());
    EXPECT_EQ(paneStyle(bar, 2), SBPS_DISABLED);
    EXPECT_EQ(paneWidth(bar, 2), 53);

    // No view returns pane 1 to its idle form.
    tDesktop::StatusExtent(nullptr);
    EXPECT_EQ(bar.PositionMode(), 0);
    EXPECT_EQ(paneStyle(bar, 1), SBPS_DISABLED);
    EXPECT_EQ(paneWidth(bar, 1), 150);
}

// A turn of the wheel over the project's plan zooms it, and the status bar then shows the plan's
// new extent.
TEST(StatusBar, AWheelZoomOfThePlanShowsItsNewExtent)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.OpenProject());
    CMDIChildWnd* child = s.shell.Frame()->MDIChildren()[0];
    child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    s.shell.Pump();
    auto* plan = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
    ASSERT_NE(plan, nullptr);
    plan->MoveWindow(0, 0, 240, 160);
    tStatusBar& bar = *s.bar;
    tDesktop::StatusExtent(nullptr);
    ASSERT_EQ(bar.PositionMode(), 0);
    POINT screen{60, 40};
    plan->ClientToScreen(&screen);
    plan->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(bar.PositionMode(), 2);
    // The text is the zoomed plan's extent, as the plan itself gives it now.
    const std::string shown = bar.GetPaneText(1).GetString();
    tDesktop::StatusExtent(static_cast<tArtistView*>(&plan->PlanView()));
    EXPECT_EQ(shown, std::string(bar.GetPaneText(1).GetString()));
    EXPECT_FALSE(shown.empty());
    s.shell.app->CloseProject();
}

// The extent's width and height are lengths of the project's distance type: with the project's
// Show Units on each carries its unit, with it off neither does, in a pane as wide as the text.
TEST(StatusBar, TheExtentCarriesUnitsAsTheProjectShowsThem)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.OpenProject());
    tDisplaySettings* display = tDisplaySettings::Global();
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    ASSERT_NE(display, nullptr);
    ASSERT_NE(library, nullptr);
    const int shown = display->ShowUnits();
    tArtistView view;
    view.SetResolution(100);
    view.SetCentre({1000, 2000});
    view.SetDeviceSize(200, 100);
    ASSERT_TRUE(view.SetScale(3937.007874012));
    for (const auto& [units, text] : {std::pair<int, const char*>{1, "200.000 m, 100.000 m"}, {0, "200.000, 100.000"}}) {
        display->ShowUnits(units);
        library->ApplyDisplaySettings();
        tDesktop::StatusExtent(&view);
        EXPECT_EQ(std::string(s.bar->GetPaneText(1).GetString()), text);
        EXPECT_EQ(paneWidth(*s.bar, 1), s.bar->TextWidth(s.bar->GetPaneText(1)) + 16);
    }
    display->ShowUnits(shown);
    library->ApplyDisplaySettings();
    tDesktop::StatusExtent(nullptr);
}

// Grid values of a default plane without an origin place nothing: the position pane says so.
TEST(StatusBar, APlaneWithoutAnOriginIsToldWithThePosition)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.OpenProject());
    KodrinClient* client = tDesktop::Client();
    ASSERT_NE(client, nullptr);
    const std::string note = "(plane has no origin)";
    tDesktop::StatusPosition(1000.0, 2000.0);
    const std::string placed = s.bar->GetPaneText(tStatusBar::kPositionPane).GetString();
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.find(note), std::string::npos);
    tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    tTolvarWorldTransformer plane;
    ASSERT_TRUE(plane.Create(p));
    client->SetProjection(&plane, -1, false);
    tDesktop::StatusPosition(1000.0, 2000.0);
    const std::string unplaced = s.bar->GetPaneText(tStatusBar::kPositionPane).GetString();
    EXPECT_NE(unplaced.find(note), std::string::npos) << unplaced;
}

// The position under the pointer: both coordinates, each with its unit, in either order of the
// display settings, in a pane wide enough for the whole text.
TEST(StatusBar, EveryCoordinateOfThePositionCarriesItsUnit)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.OpenProject());
    tDisplaySettings* display = tDisplaySettings::Global();
    ASSERT_NE(display, nullptr);
    const int eastFirst = display->PutEastBeforeNorth();
    for (const int east : {1, 0}) {
        display->PutEastBeforeNorth(east);
        tDesktop::StatusPosition(1000.125, 2000.25);
        const std::string text = s.bar->GetPaneText(tStatusBar::kPositionPane).GetString();
        const std::string first = east ? "1000.125 m" : "2000.250 m", second = east ? "2000.250 m" : "1000.125 m";
        const size_t at = text.find(first);
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find(second, at == std::string::npos ? 0 : at + first.size()), std::string::npos) << text;
        // The whole text fits inside the pane's border, the last unit too.
        EXPECT_GE(s.bar->PaneInnerRect(tStatusBar::kPositionPane).Width(), s.bar->TextWidth(text.c_str()) + 4) << text;
    }
    display->PutEastBeforeNorth(eastFirst);
}

TEST(StatusBar, SceneResizeKeepsTheBarInPlace)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    s.shell.Frame()->MoveWindow(100, 50, 800, 600);
    s.bar->MoveWindow(0, 580, 800, 20);
    s.bar->DescribeScene(640, 22);
    CRect placed;
    s.bar->GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 580);
    EXPECT_EQ(placed.Width(), 640);
    EXPECT_EQ(placed.Height(), 22);
    s.bar->DescribeScene(700, 20);
    s.bar->GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 580);
    EXPECT_EQ(placed.Width(), 700);
}

TEST(StatusBar, ToolTipsOfThePanes)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    tStatusBar& bar = *s.bar;
    ASSERT_TRUE(s.OpenProject());
    bar.SetIndicator(2091, 2091, "hidden layers", 32847);
    bar.SetIndicator(2093, 2093, "filters", 33270);
    EXPECT_TRUE(bar.ToolTipsStale());

    // A mouse move with a button held relays nothing; without one the tools are made.
    MSG held = mouseMove(bar.m_hWnd, MK_LBUTTON, 5, 5);
    bar.PreTranslateMessage(&held);
    EXPECT_EQ(bar.ToolTips(), nullptr);
    const CRect indicators = bar.PaneRect(tStatusBar::kIndicatorPane);
    MSG move = mouseMove(bar.m_hWnd, 0, indicators.left + 20, 5);
    bar.PreTranslateMessage(&move);
    ASSERT_NE(bar.ToolTips(), nullptr);
    EXPECT_FALSE(bar.ToolTipsStale());
    std::vector<std::string> texts;
    for (const CToolTipCtrl::Tool& t : bar.ToolTips()->Tools())
        texts.push_back(t.text.GetString());
    const std::vector<std::string> expected = {"Messages", "Cursor position", "Grid spacing", "hidden layers", "filters",
                                               "Caps Lock", "Num Lock"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(std::string(bar.ToolTips()->GetShownText()), "filters");
    EXPECT_EQ(std::string(bar.ShownToolTip().GetString()), "filters");

    // While a tip shows, a change leaves the tools as they are until a later relay.
    tArtistView view;
    view.SetDeviceSize(200, 100);
    tDesktop::StatusExtent(&view);
    EXPECT_TRUE(bar.ToolTipsStale());
    bar.RebuildToolTips();
    EXPECT_TRUE(bar.ToolTipsStale());
    EXPECT_EQ(bar.ToolTips()->GetToolCount(), 7);
    // Away from the tools the tip goes; the extent pane then has two tools.
    bar.ToolTips()->Pop();
    EXPECT_TRUE(bar.ShownToolTip().IsEmpty());
    const CRect position = bar.PaneRect(tStatusBar::kPositionPane);
    MSG onIcon = mouseMove(bar.m_hWnd, 0, position.left + 4, 5);
    bar.PreTranslateMessage(&onIcon);
    EXPECT_EQ(bar.ToolTips()->GetToolCount(), 8);
    EXPECT_EQ(std::string(bar.ToolTips()->GetShownText()), "Visible extent of the view");

    // A modal dialog of the frame begins: the tips go quiet, and the message answers 0.
    ASSERT_TRUE(bar.ToolTips()->IsActive());
    EXPECT_EQ(bar.SendMessage(WM_DISABLEMODAL, 0, 0), 0);
    EXPECT_FALSE(bar.ToolTips()->IsActive());
}

// A view of the timeline library's kind, as its exported class record names it.
class StatusTimelineView : public CView {
    DECLARE_DYNCREATE(StatusTimelineView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(StatusTimelineView, CView)
CRuntimeClass* StatusTimelineViewClass() { return RUNTIME_CLASS(StatusTimelineView); }

TEST(StatusBar, ExtentTimerFollowsTheWindowUnderTheCursor)
{
    StatusBarShell s;
    ASSERT_TRUE(s.started);
    tStatusBar& bar = *s.bar;
    ASSERT_TRUE(s.OpenProject());
    CFrameWnd* frame = s.shell.Frame();
    // A window of some other kind and a plan view window side by side over the frame's client.
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), frame, 0x7F01));
    auto* planWnd = new tPlanViewWnd;  // a view deletes itself when its window goes
    tPlanViewWnd& plan = *planWnd;
    ASSERT_TRUE(plan.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(300, 0, 600, 300), frame, 0x7F02));
    tSurveyPlanView& view = plan.PlanView();
    view.SetResolution(100);
    view.SetDeviceSize(200, 100);
    ASSERT_TRUE(view.SetScale(3937.007874012));
    tDesktop::SetActiveView(&view);
    POINT overOther{10, 10}, overPlan{10, 10};
    other.ClientToScreen(&overOther);
    plan.ClientToScreen(&overPlan);
    ASSERT_EQ(tStatusBar::WindowAtPoint(overOther), &other);
    ASSERT_EQ(tStatusBar::WindowAtPoint(overPlan), &plan);

    bool known = true;
    POINT cursor{};
    bar.cursorPosition = [&](POINT& p) {
        p = cursor;
        return known;
    };
    struct Step {
        const char* what;
        bool known;
        POINT at;
        int tool;
        bool activeView;
        int mode;  // pane 1 afterwards: 0 idle, 2 the extent
    };
    const Step steps[] = {
        {"pointer not known", false, overOther, 0, true, 0},
        {"outside the application", true, POINT{-40, -40}, 0, true, 0},
        {"over another window", true, overOther, 0, true, 2},
        {"over the plan view", true, overPlan, 0, true, 0},
        {"over the plan view while zooming", true, overPlan, 4, true, 2},
        {"over another window, no active view", true, overOther, 0, false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        tDesktop::StatusExtent(nullptr);
        ASSERT_EQ(bar.PositionMode(), 0);
        known = step.known;
        cursor = step.at;
        tDesktop::ActiveMouseTool(step.tool);
        tDesktop::SetActiveView(step.activeView ? &view : nullptr);
        bar.SendMessage(WM_TIMER, tStatusBar::kExtentTimer);
        EXPECT_EQ(bar.PositionMode(), step.mode);
        if (step.mode == 2) {
            EXPECT_EQ(std::string(bar.GetPaneText(1)), "200.000, 100.000");
        }
    }
    // A timeline view counts as a view once the timeline library exports its class records.
    auto* timeline = new StatusTimelineView;
    ASSERT_TRUE(timeline->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 300, 300, 500), frame, 0x7F03));
    POINT overTimeline{10, 10};
    timeline->ClientToScreen(&overTimeline);
    for (bool exported : {false, true}) {
        SCOPED_TRACE(exported ? "over a timeline view" : "over a view of a library that is not loaded");
        tOptionalSubSystems::SetSymbolResolver([exported](const tOptionalLibrary& library, const char* name) -> void* {
            return exported && std::string(library.file) == "libombrel.so" && std::string(name) == "OmbrelMainViewClass"
                       ? reinterpret_cast<void*>(&StatusTimelineViewClass)
                       : nullptr;
        });
        tDesktop::StatusExtent(nullptr);
        known = true;
        cursor = overTimeline;
        tDesktop::ActiveMouseTool(0);
        tDesktop::SetActiveView(&view);
        bar.SendMessage(WM_TIMER, tStatusBar::kExtentTimer);
        EXPECT_EQ(bar.PositionMode(), exported ? 0 : 2);
    }
    tOptionalSubSystems::SetSymbolResolver(nullptr);
    timeline->DestroyWindow();

    // While suspended the timer changes nothing.
    tDesktop::ActiveMouseTool(0);
    tDesktop::SetActiveView(&view);
    tDesktop::StatusExtent(nullptr);
    cursor = overOther;
    bar.SendMessage(0x0400 + 1255, 1);  // suspend
    bar.SendMessage(WM_TIMER, tStatusBar::kExtentTimer);
    bar.SendMessage(0x0400 + 1255, 0);
    EXPECT_EQ(bar.PositionMode(), 0);
    bar.cursorPosition = nullptr;
    tDesktop::SetActiveView(nullptr);
    plan.DestroyWindow();
    other.DestroyWindow();
}

TEST(StatusBar, ExtentTimerLivesWithTheBar)
{
    CFrameWnd* frame = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    const int before = win::nextTimerDelay();
    ASSERT_EQ(before, -1) << "the bare frame sets no timer";
    {
        tStatusBar bar;
        ASSERT_TRUE(bar.CreateBar(frame, AFX_IDW_STATUS_BAR));
        const int delay = win::nextTimerDelay();
        EXPECT_GE(delay, 0);
        EXPECT_LE(delay, static_cast<int>(tStatusBar::kExtentPeriod));
        bar.DestroyWindow();
        EXPECT_EQ(win::nextTimerDelay(), -1);
    }
    frame->DestroyWindow();
}
