// The main frame: the engine's notifications (nested progress, message pane, indicators), the
// registered-message bus, the child frames' workspaces and the report macros.
#include "ShellTestSupport.h"

#include "framework/app/tCalcPts.h"
#include "framework/app/tDialog.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tPanel.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/CMainCoolBar.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/ShellMessages.h"
#include "framework/plan/tPlanOverlays.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "engine/db/tZorPointRS.h"
#include "engine/records/tRecordHandle.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/WinHitTest.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinUser.h"
#include "platform/mfc/AfxRes.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using shell_test::MakeProject;
using shell_test::Shell;

namespace {

// A subsystem that takes the registered messages it is given and counts what it was offered.
class TakingSubSystem : public tSubSystem {
public:
    TakingSubSystem(UINT takes, long answer) : tSubSystem(nullptr, nullptr), takes_(takes), answer_(answer) {}
    int OnRegisteredMessage(long& result, unsigned message, unsigned long, long) override
    {
        ++offered;
        if (message != takes_)
            return 0;
        result = answer_;
        return 1;
    }
    int offered = 0;

private:
    UINT takes_;
    long answer_;
};

} // namespace

TEST(MainFrame, ProgressNesting)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    // Each step: +1 start, -1 stop; then the depth and whether a bar exists.
    struct Step {
        int call;
        int depth;
        bool bar;
    };
    const Step steps[] = {
        {-1, 0, false},  // a stop with nothing started does nothing
        {+1, 1, true}, {+1, 2, true}, {-1, 1, true}, {-1, 0, false}, {-1, 0, false},
        {+1, 1, true}, {-1, 0, false},
    };
    tProgressBar* first = nullptr;
    int bars = 0;
    for (const Step& s : steps) {
        if (s.call > 0)
            Kodrin::ProgressBarStart("Importing");
        else
            Kodrin::ProgressBarStop();
        EXPECT_EQ(frame->ProgressDepth(), s.depth);
        EXPECT_EQ(frame->ProgressBar() != nullptr, s.bar);
        EXPECT_EQ(tGlobalProgress::GlobalProgress(), frame->ProgressBar());
        if (frame->ProgressBar() && frame->ProgressBar() != first) {
            first = frame->ProgressBar();
            ++bars;
        }
    }
    EXPECT_EQ(bars, 2);  // one bar for each outermost start
    EXPECT_EQ(Kodrin::ProgressBarCancelPressed(), 0);
}

TEST(MainFrame, MessagePaneAndIndicators)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    tStatusBar* bar = frame->StatusBar();
    struct Case {
        UINT id;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Reading points", "Reading points"},
        {0, "", "Ready"},
        {0, nullptr, "Ready"},
        {AFX_IDS_IDLEMESSAGE, "ignored", "Ready"},
    };
    // Whoever paints the bar is told of each new message at once, and of nothing else.
    std::vector<std::string> told;
    bar->messageChanged = [&] { told.push_back(std::string(bar->GetPaneText(0))); };
    for (const Case& c : cases) {
        frame->SetMessageString(c.id, c.text);
        EXPECT_EQ(std::string(bar->GetPaneText(0)), c.shown);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"Reading points", "Ready"}));
    bar->messageChanged = nullptr;
    // While the status bar is suspended the engine's messages are not shown.
    tDesktop::SuspendStatusBar(true);
    Kodrin::StatusBarMessage(tString("hidden"));
    EXPECT_EQ(std::string(bar->GetPaneText(0)), "Ready");
    tDesktop::SuspendStatusBar(false);
    Kodrin::StatusBarMessage(tString("shown"));
    EXPECT_EQ(std::string(bar->GetPaneText(0)), "shown");

    // Indicators keep their place when replaced; removing an absent one changes nothing.
    Kodrin::ShowStatusIndicator(2091, 2091, "hidden layers", 32847);
    Kodrin::ShowStatusIndicator(2093, 2093, "filters", 33270);
    Kodrin::ShowStatusIndicator(2091, 2091, "some layers hidden", 32847);
    Kodrin::ClearStatusIndicator(2092);
    ASSERT_EQ(bar->Indicators().size(), 2u);
    EXPECT_EQ(bar->Indicators()[0].id, 2091);
    EXPECT_EQ(bar->Indicators()[0].tooltip, "some layers hidden");
    EXPECT_EQ(bar->Indicators()[1].command, 33270);
    // Without a plan view the view status removes the layer and filter indicators.
    Kodrin::ViewStatusChanged();
    EXPECT_TRUE(bar->Indicators().empty());
    // Without a project the position pane stays idle.
    tDesktop::StatusPosition(1000.5, 2000.25);
    EXPECT_EQ(std::string(bar->GetPaneText(1)), "");
    EXPECT_EQ(bar->PositionMode(), 0);
}

TEST(MainFrame, APopUpLosesTheBarItemsOfTheProgramsNotAllowed)
{
    struct Case {
        bool timeline;
        bool adjust;
        std::vector<UINT> left;
    };
    const Case cases[] = {
        {true, true, {33238, 33240, 33241, 33237}},
        {false, true, {33238, 33240}},
        {true, false, {33238, 33241, 33237}},
        {false, false, {33238}},
    };
    for (const Case& c : cases) {
        Shell shell;
        if (!c.timeline) tDesktop::NoTimeline();
        if (!c.adjust) tDesktop::NoNetAdjust();
        ASSERT_TRUE(shell.Start());
        CMenu bars;
        bars.CreatePopupMenu();
        for (UINT id : {33238u, 33240u, 33241u, 33237u})
            bars.AppendMenu(MF_STRING, id, "band");
        shell.Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&bars), MAKELPARAM(2, FALSE));
        std::vector<UINT> left;
        for (UINT i = 0; i < bars.GetMenuItemCount(); ++i)
            left.push_back(bars.GetMenuItemID(static_cast<int>(i)));
        EXPECT_EQ(left, c.left) << c.timeline << c.adjust;
    }
}

// The open semi-modal dialog, which gets idle time: it asks the application, from inside the idle
// pass, whether a command message handled there would start the idle passes again.
class IdleProbeDialog : public tDialog {
public:
    IdleProbeDialog() : tDialog(0) {}
    int OnIdle(long) override
    {
        MSG msg{};
        msg.message = WM_COMMAND;
        restartsDuringIdle = AfxGetApp()->IsIdleMessage(&msg);
        ++passes;
        return 0;
    }
    BOOL restartsDuringIdle = TRUE;
    int passes = 0;
};

TEST(MainFrame, TimersTheMdiQueryAndWhatIdleWorkHandlesStartNoIdlePasses)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // As the loop asks it, through the platform's application.
    CWinApp* app = shell.app.get();
    const struct {
        UINT message;
        BOOL restarts;
    } cases[] = {{WM_TIMER, FALSE}, {0x0229, FALSE}, {WM_PAINT, FALSE}, {WM_COMMAND, TRUE}, {WM_KEYDOWN, TRUE}};
    for (const auto& c : cases) {
        MSG msg{};
        msg.message = c.message;
        EXPECT_EQ(app->IsIdleMessage(&msg), c.restarts) << c.message;
    }

    IdleProbeDialog probe;
    ASSERT_TRUE(probe.CWnd::Create(nullptr, "probe", WS_CHILD, CRect(0, 0, 10, 10), shell.Frame(), 1));
    tSemiModality::Add(&probe, 0, {});
    app->OnIdle(0);
    EXPECT_EQ(probe.passes, 1);
    EXPECT_FALSE(probe.restartsDuringIdle);
    MSG after{};
    after.message = WM_COMMAND;
    EXPECT_TRUE(app->IsIdleMessage(&after)) << "the pass is over";
    tSemiModality::Remove(&probe);
    probe.DestroyWindow();
}

// One idle pass gives the master client its idle time once, with or without a project: the idle
// event is published once a pass, and the subsystems get theirs after it.
std::vector<int> g_idleEvents;
void RecordIdleEvent(void*, tSystemEvent* event)
{
    if (event->code == 21) g_idleEvents.push_back(event->code);
}

class IdleCountingSubSystem : public tSubSystem {
public:
    IdleCountingSubSystem() : tSubSystem(nullptr, nullptr) {}
    int OnIdle(long) override
    {
        seenEvents.push_back(static_cast<int>(g_idleEvents.size()));
        return 0;
    }
    std::vector<int> seenEvents;
};

TEST(MainFrame, OneIdlePassPublishesTheIdleEventOnce)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    KodrinMasterClient* client = tTolvarApp::Client();
    ASSERT_NE(client, nullptr);
    client->SystemEventPublisher().Subscribe(nullptr, &RecordIdleEvent);
    g_idleEvents.clear();
    shell.app->OnIdle(0);
    EXPECT_EQ(g_idleEvents.size(), 1u) << "no project";
    const std::string folder = shell.dir.file("Idle");
    MakeProject(folder);
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    shell.Pump();
    auto* counting = new IdleCountingSubSystem;
    g_idleEvents.clear();
    shell.app->OnIdle(0);
    EXPECT_EQ(g_idleEvents.size(), 1u) << "a project open";
    EXPECT_EQ(counting->seenEvents, std::vector<int>{1}) << "the subsystems idle after the client";
    client->SystemEventPublisher().Unsubscribe(nullptr, &RecordIdleEvent);
    delete counting;
}

TEST(MainFrame, PositionPane)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Pane");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tStatusBar* bar = shell.Frame()->StatusBar();
    tDesktop::StatusPosition(512345.25, 5412345.5);
    const std::string shown = bar->GetPaneText(1).GetString();
    EXPECT_EQ(bar->PositionMode(), 1);
    EXPECT_NE(shown.find("512345"), std::string::npos) << shown;
    EXPECT_NE(shown.find("5412345"), std::string::npos) << shown;
    // Table: each step's messages, then what pane 1 shows.
    struct Step {
        const char* what;
        int tool;
        int suspend;  // +1 suspend, -1 resume, 0 none
        bool changes;
    };
    const Step steps[] = {
        {"zoom tool", 3, 0, false},
        {"pan tool", 2, 0, true},
        {"suspended", 0, +1, false},
        {"still suspended", 0, +1, false},
        {"one resume of two", 0, -1, false},
        {"resumed", 0, -1, true},
    };
    double x = 100.0;
    for (const Step& s : steps) {
        tDesktop::ActiveMouseTool(s.tool);
        if (s.suspend)
            tDesktop::SuspendStatusBar(s.suspend > 0);
        const CString before = bar->GetPaneText(1);
        x += 1111.0;
        tDesktop::StatusPosition(x, 77.0);
        EXPECT_EQ(bar->GetPaneText(1) != before, s.changes) << s.what;
    }
    // A text for the pane, and no view extent returning it to idle.
    CString text = "Pick the second point";
    tDesktop::StatusText(text);
    EXPECT_EQ(std::string(bar->GetPaneText(1)), "Pick the second point");
    tDesktop::StatusExtent(nullptr);
    EXPECT_EQ(bar->PositionMode(), 0);
    EXPECT_EQ(std::string(bar->GetPaneText(1)), "");
}

TEST(MainFrame, FirstTakerOfARegisteredMessage)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const UINT fcList = shell_messages::GetFCListPtr();
    const UINT version = shell_messages::GetOVVersion();
    auto* a = new TakingSubSystem(fcList, 7);
    auto* b = new TakingSubSystem(fcList, 9);
    auto* c = new TakingSubSystem(version, 3);
    struct Case {
        UINT message;
        LRESULT answer;
        int offeredA, offeredB, offeredC;
    };
    const Case cases[] = {
        {fcList, 7, 1, 0, 0},   // the first in store order wins
        {version, 3, 2, 1, 1},  // passed along until one takes it
        {RegisterWindowMessage("Nobody Takes This"), 0, 3, 2, 2},
        {WM_USER + 77, 0, 3, 2, 2},  // not a registered message: never offered
    };
    for (const Case& k : cases) {
        EXPECT_EQ(shell.Frame()->SendMessage(k.message, 0, 0), k.answer);
        EXPECT_EQ(a->offered, k.offeredA);
        EXPECT_EQ(b->offered, k.offeredB);
        EXPECT_EQ(c->offered, k.offeredC);
    }
    delete c;
    delete b;
    delete a;
}

TEST(MainFrame, TheProjectServerTellsTheFrameOfANewCoordinateSystem)
{
    HWND frameWindow = nullptr;
    {
        Shell shell;
        ASSERT_TRUE(shell.Start());
        frameWindow = shell.Frame()->GetSafeHwnd();
        ASSERT_EQ(KodrinServer::MainWindow(), frameWindow);
        // The server's message reaches the subsystems through the frame, as a plan's origin follows it.
        auto* taker = new TakingSubSystem(shell_messages::ProjectionOriginUpdater(), 1);
        EXPECT_EQ(SendMessage(KodrinServer::MainWindow(), shell_messages::ProjectionOriginUpdater(), 0, 0), 1);
        EXPECT_EQ(taker->offered, 1);
        delete taker;
    }
    EXPECT_EQ(KodrinServer::MainWindow(), nullptr) << "a destroyed frame is not told";
}

namespace {

// A property sheet that counts the saves asked of it.
class CountingSheet : public tPanelSheet {
public:
    explicit CountingSheet(int& saves) : tPanelSheet(IDD_DESKTOP_CALCPTS), saves_(saves) {}
    int Save(bool) override
    {
        ++saves_;
        return 1;
    }

private:
    int& saves_;
};

} // namespace

TEST(MainFrame, ACommandFirstSavesThePropertyWindowsPendingEdits)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    int saves = 0;
    auto panels = std::make_unique<tPropertyPanelSheet>();
    panels->AddPanel(new CountingSheet(saves));
    tPropertyDialogFrame::SetPanels(std::move(panels));
    tPropertyDialogFrame::Show(true);
    ASSERT_TRUE(tPropertyDialogFrame::IsShown());
    saves = 0;
    // A command no one takes still has the sheet saved first, as a chosen menu entry does.
    shell.Frame()->SendMessage(WM_COMMAND, 1, 0);
    EXPECT_EQ(saves, 1);
    tPropertyDialogFrame::Destroy();
}

TEST(MainFrame, TheCoordinateSystemWizardGetsTheWaitCursorBack)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    int shown = 0;
    win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool on) { shown += on ? 1 : 0; });
    // The wizard names the message in its own spelling; registered names are one in any case.
    const UINT restore = RegisterWindowMessage("VORNARestoreWaitCursor");
    EXPECT_EQ(SendMessage(shell.Frame()->GetSafeHwnd(), restore, 0, 0), 0);
    EXPECT_EQ(shown, 0) << "no operation wants the wait cursor";
    {
        win::WaitCursorScope busy;
        shown = 0;
        EXPECT_EQ(SendMessage(shell.Frame()->GetSafeHwnd(), restore, 0, 0), 0);
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(win::waitCursorCount(), 0);
    win::setWaitCursorObserver(std::move(before));
}

TEST(MainFrame, WhileTheEngineWaitsForTheCoordinateSystemComponentThePointerOverTheFrameShowsTheWaitCursor)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    int shown = 0, hidden = 0;
    win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool on) { ++(on ? shown : hidden); });
    const HWND frame = shell.Frame()->GetSafeHwnd();
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(SendMessage(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame), overClient), TRUE);
    EXPECT_EQ(shown, 0) << "not waiting: the frame's own cursor";

    KodrinClient::SetWaitingForVorna(1);
    EXPECT_EQ(win::waitCursorCount(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(SendMessage(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame), overClient), TRUE);
    EXPECT_EQ(shown, 2) << "shown again while waiting";
    KodrinClient::SetWaitingForVorna(1);
    EXPECT_EQ(win::waitCursorCount(), 1) << "setting the flag twice asks once";
    KodrinClient::SetWaitingForVorna(0);
    EXPECT_EQ(win::waitCursorCount(), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(SendMessage(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame), overClient), TRUE);
    EXPECT_EQ(shown, 2);
    win::setWaitCursorObserver(std::move(before));
}

TEST(MainFrame, WorkspacesFramesAndTitles)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    ASSERT_EQ(shell.Frame()->MDIChildren().size(), 1u);
    auto* first = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIChildren()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Workspace(), "Survey");
    CString title;
    first->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Survey");
    // The main frame names the active child's document, and only while a child is active.
    shell.Frame()->OnUpdateFrameTitle(TRUE);
    shell.Frame()->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Site - " + std::string(brannock::kProductName));
    shell.Frame()->OnUpdateFrameTitle(FALSE);
    shell.Frame()->GetWindowText(title);
    EXPECT_EQ(std::string(title), brannock::kProductName);
    shell.Frame()->OnUpdateFrameTitle(TRUE);
    // The master view is the frame's view; "Lumaric GetMasterView" answers it.
    EXPECT_EQ(first->SendMessage(shell_messages::GetMasterView(), 0, 0), reinterpret_cast<LRESULT>(first->GetActiveView()));

    first->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    EXPECT_EQ(first->Workspace(), "CAD");
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "CAD");
    tString saved;
    EXPECT_TRUE(tProjCfg::Get("Workspace", "Current Workspace", saved));
    EXPECT_EQ(saved, "CAD");
    EXPECT_TRUE(tTolvarDoc::TheDocument() != nullptr);  // the view was replaced, the project stayed

    // New windows up to five; numbered titles while several exist.
    for (int i = 0; i < 6; ++i)
        first->SendMessage(WM_COMMAND, brannock::ID_NEW_WINDOW, 0);
    EXPECT_EQ(tTolvarMDIChildWnd::FrameCount(), 5);  // disabled at five
    shell.Frame()->UpdateCommandUI();
    // Closing one of several leaves the project open.
    shell.Frame()->MDIChildren()[0]->SendMessage(WM_CLOSE);
    EXPECT_NE(tTolvarDoc::TheDocument(), nullptr);
    first->GetWindowText(title);
    EXPECT_EQ(std::string(title).rfind("CAD:", 0), 0u);
}

// Two frames on the project, one in each workspace: activating a frame makes its workspace the
// desktop's current one, and the frame left keeps its own.
TEST(MainFrame, ActivatingAFrameBringsItsWorkspace)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    ASSERT_EQ(shell.Frame()->MDIChildren().size(), 1u);
    auto* survey = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIChildren()[0]);
    ASSERT_NE(survey, nullptr);
    survey->SendMessage(WM_COMMAND, brannock::ID_NEW_WINDOW, 0);
    ASSERT_EQ(shell.Frame()->MDIChildren().size(), 2u);
    auto* cad = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIGetActive());
    ASSERT_NE(cad, nullptr);
    ASSERT_NE(cad, survey);
    cad->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "CAD");
    shell.Frame()->MDIActivate(survey);
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "Survey");
    EXPECT_EQ(survey->Workspace(), "Survey");
    EXPECT_EQ(cad->Workspace(), "CAD");
    shell.Frame()->MDIActivate(cad);
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "CAD");
    EXPECT_EQ(survey->Workspace(), "Survey");
    shell.app->CloseProject();
}

// A project's first frame opens maximized, a new project's and one opened again after closing
// alike; a new window follows the active one: maximized beside a maximized one, normal beside one
// the user restored.
TEST(MainFrame, TheFirstFrameOfAProjectOpensMaximized)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    const auto only = [&]() -> CMDIChildWnd* {
        shell.Pump();
        return shell.Frame()->MDIChildren().size() == 1 ? shell.Frame()->MDIChildren()[0] : nullptr;
    };
    for (const char* what : {"opened", "opened again after closing"}) {
        ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr) << what;
        CMDIChildWnd* first = only();
        ASSERT_NE(first, nullptr) << what;
        EXPECT_TRUE(first->IsZoomed()) << what;
        EXPECT_TRUE(first->IsWindowVisible()) << what;
        shell.app->CloseProject();
        EXPECT_EQ(only(), nullptr) << what;
    }

    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    CMDIChildWnd* first = only();
    ASSERT_NE(first, nullptr);
    first->SendMessage(WM_COMMAND, brannock::ID_NEW_WINDOW, 0);
    ASSERT_EQ(shell.Frame()->MDIChildren().size(), 2u);
    EXPECT_TRUE(shell.Frame()->MDIGetActive()->IsZoomed()) << "beside a maximized frame";
    shell.Frame()->MDIGetActive()->MDIRestore();
    shell.Frame()->MDIGetActive()->SendMessage(WM_COMMAND, brannock::ID_NEW_WINDOW, 0);
    ASSERT_EQ(shell.Frame()->MDIChildren().size(), 3u);
    EXPECT_FALSE(shell.Frame()->MDIGetActive()->IsZoomed()) << "beside a restored frame";
    shell.app->CloseProject();
}

// Two frames on an opened project, the second active.
struct TwoFrames {
    explicit TwoFrames(Shell& shell)
    {
        const std::string project = shell.dir.file("Site");
        MakeProject(project);
        opened = shell.app->OpenDocumentFile(project.c_str()) != nullptr;
        shell.Pump();
        if (shell.Frame()->MDIChildren().size() != 1)
            return;
        first = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIChildren()[0]);
        if (first)
            first->SendMessage(WM_COMMAND, brannock::ID_NEW_WINDOW, 0);
        second = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIGetActive());
    }
    bool opened = false;
    tTolvarMDIChildWnd* first = nullptr;
    tTolvarMDIChildWnd* second = nullptr;
};

// While a semi-modal dialog is open a frame hands the activation back to it after a press on its
// caption, a minimise, maximise or restore and its menu loop, but not after a press on its menu
// or system menu; it does not close from its system menu until the dialog has gone.
TEST(MainFrame, ASemiModalDialogKeepsTheActivationFromTheFrames)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    TwoFrames frames(shell);
    ASSERT_TRUE(frames.opened);
    ASSERT_NE(frames.second, nullptr);
    ASSERT_NE(frames.first, frames.second);
    ASSERT_TRUE(tSubSystem::RouteCommand(33174, CN_COMMAND, nullptr));
    CWnd* dialog = tSemiModality::TheDialog();
    ASSERT_NE(dialog, nullptr);
    tTolvarMDIChildWnd* frame = frames.second;
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);

    frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_EQ(shell.Frame()->MDIChildren().size(), 2u) << "no closing while the dialog is open";

    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool dialogActive;
    } cases[] = {
        {"a press on the caption", WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), true},
        {"a press on the menu bar", WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU), false},
        {"a press on the system menu", WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTSYSMENU), false},
        {"the menu loop left", WM_EXITMENULOOP, TRUE, true},
        {"restored", WM_SYSCOMMAND, SC_RESTORE, true},
        {"maximised", WM_SYSCOMMAND, SC_MAXIMIZE, true},
        {"minimised", WM_SYSCOMMAND, SC_MINIMIZE, true},
    };
    for (const auto& c : cases) {
        view->SetFocus();
        frame->SendMessage(c.message, c.wParam, 0);
        EXPECT_EQ(CWnd::GetFocus() == dialog, c.dialogActive) << c.what;
    }
    EXPECT_TRUE(frame->IsIconic()) << "the commands themselves were carried out";

    tSemiModality::CloseAll();
    shell.Pump();
    view->SetFocus();
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(CWnd::GetFocus(), view) << "without a dialog the focus stays";
    frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(shell.Frame()->MDIChildren().size(), 1u);
    EXPECT_NE(tTolvarDoc::TheDocument(), nullptr) << "the other frame keeps the project open";
    shell.app->CloseProject();
}

// The main frame too hands the activation back to an open semi-modal dialog: a press on its caption,
// leaving its menu, its system commands except minimising, the application activated again; not a
// press on the menu bar or the system menu. The status bar's tips follow the application's
// activation.
TEST(MainFrame, TheMainFrameHandsTheActivationBackToASemiModalDialog)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    TwoFrames frames(shell);
    ASSERT_TRUE(frames.opened);
    ASSERT_TRUE(tSubSystem::RouteCommand(33174, CN_COMMAND, nullptr));
    CWnd* dialog = tSemiModality::TheDialog();
    ASSERT_NE(dialog, nullptr);
    CView* view = frames.second->GetActiveView();
    ASSERT_NE(view, nullptr);
    CWnd* main = shell.Frame();
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool dialogActive;
    } cases[] = {
        {"a press on the caption", WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), true},
        {"a press on the menu bar", WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU), false},
        {"a press on the system menu", WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTSYSMENU), false},
        {"the menu loop left", WM_EXITMENULOOP, TRUE, true},
        {"minimised", WM_SYSCOMMAND, SC_MINIMIZE, false},
        {"restored", WM_SYSCOMMAND, SC_RESTORE, true},
        {"maximised", WM_SYSCOMMAND, SC_MAXIMIZE, true},
        {"the application activated again", WM_ACTIVATEAPP, TRUE, true},
        {"another application activated", WM_ACTIVATEAPP, FALSE, false},
    };
    for (const auto& c : cases) {
        view->SetFocus();
        main->SendMessage(c.message, c.wParam, 0);
        EXPECT_EQ(CWnd::GetFocus() == dialog, c.dialogActive) << c.what;
    }
    EXPECT_EQ(main->SendMessage(WM_EXITMENULOOP, TRUE, 0), 1);
    // The status bar's tips, turned off by a modal dialog, follow the application's activation.
    tStatusBar* bar = shell.Frame()->StatusBar();
    ASSERT_NE(bar, nullptr);
    bar->RebuildToolTips();
    ASSERT_NE(bar->ToolTips(), nullptr);
    ASSERT_TRUE(bar->ToolTips()->IsActive());
    bar->SendMessage(WM_DISABLEMODAL, 0, 0);
    EXPECT_FALSE(bar->ToolTips()->IsActive());
    main->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(bar->ToolTips()->IsActive());
    main->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(bar->ToolTips()->IsActive());
    main->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    tSemiModality::CloseAll();
    shell.Pump();
    view->SetFocus();
    main->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), 0);
    EXPECT_EQ(CWnd::GetFocus(), view) << "without a dialog the focus stays";
    shell.app->CloseProject();
}

// Activating a frame gives the focus into it, unless it was in a window outside the child frames
// (a dialog), which keeps it.
TEST(MainFrame, ActivatingAFrameLeavesTheFocusWithADialog)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    TwoFrames frames(shell);
    ASSERT_TRUE(frames.opened);
    ASSERT_NE(frames.second, nullptr);
    ASSERT_TRUE(tSubSystem::RouteCommand(33174, CN_COMMAND, nullptr));
    CWnd* dialog = tSemiModality::TheDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetFocus();
    shell.Frame()->MDIActivate(frames.first);
    EXPECT_EQ(CWnd::GetFocus(), dialog);
    // From one frame's view to the other frame: the focus goes with the activation.
    frames.first->GetActiveView()->SetFocus();
    shell.Frame()->MDIActivate(frames.second);
    EXPECT_EQ(CWnd::GetFocus(), frames.second->GetActiveView());
    tSemiModality::CloseAll();
    shell.Pump();
    shell.app->CloseProject();
}

// The frame answers "Lumaric GetViewOptions" with its view options: those of the workspace shown,
// as the project keeps them, with the workspace's flag set.
TEST(MainFrame, ViewOptionsOfTheWorkspaceShown)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    const std::string config = tProjCfg::FilePath(nullptr).GetString();
    ASSERT_FALSE(config.empty());
    WritePrivateProfileString("Survey Plan View", "Background", "255", config.c_str());
    WritePrivateProfileString("Survey Plan View", "Point Size", "7", config.c_str());
    auto* frame = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_SURVEY, 0);
    auto* options = reinterpret_cast<tViewOptions*>(frame->SendMessage(shell_messages::GetViewOptions(), 0, 0));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->background, 255u);
    EXPECT_EQ(options->pointSize, 7);
    EXPECT_EQ(options->surveyWorkspace, 1);
    EXPECT_EQ(options->cadWorkspace, 0);
    frame->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    EXPECT_EQ(reinterpret_cast<tViewOptions*>(frame->SendMessage(shell_messages::GetViewOptions(), 0, 0)), options);
    EXPECT_EQ(options->surveyWorkspace, 0);
    EXPECT_EQ(options->cadWorkspace, 1);
    shell.app->CloseProject();
}

// A project's window takes control bars at its bottom edge only: a bar that may dock anywhere
// docks there, one that may dock only at the top stays where it was.
TEST(MainFrame, AProjectWindowDocksBarsAtItsBottomEdge)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    auto* frame = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    CToolBar anywhere, topOnly;
    ASSERT_TRUE(anywhere.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE901));
    ASSERT_TRUE(topOnly.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE902));
    anywhere.EnableDocking(CBRS_ALIGN_ANY);
    topOnly.EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(&anywhere);
    frame->DockControlBar(&topOnly, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(anywhere.GetDockSide(), static_cast<DWORD>(CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(topOnly.GetDockSide(), static_cast<DWORD>(CBRS_ALIGN_TOP)) << "the bar kept its own side";
    anywhere.DestroyWindow();
    topOnly.DestroyWindow();
    shell.app->CloseProject();
}

// The redo button's tool tip on the cool bar says what would be redone while a frame is active;
// a long step name is cut to the tip's 79 characters.
TEST(MainFrame, TheRedoToolTipIsTheDocumentsRedoText)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    const auto redoTip = [&]() -> std::string {
        for (const coolbar::Band& band : shell.Frame()->CoolBar()->DescribeBands())
            for (const coolbar::Button& button : band.buttons)
                if (button.command == 57644)
                    return button.text;
        return "(no redo button)";
    };
    const std::string plain = redoTip();
    EXPECT_EQ(plain, project_commands::RedoMenuText().GetString());
    const std::string name(120, 'x');
    {
        tSelectionSet set;
        tUndoAction action(*tTolvarApp::Client()->TheUndoManager(), name.c_str());
        set.SaveToDatabase(tSelectionSet::ID("Tip"), 1);
        action.EndAction();
    }
    tTolvarApp::Client()->TheUndoManager()->Undo();
    const std::string redo = project_commands::RedoMenuText().GetString();
    ASSERT_NE(redo.find("xxx"), std::string::npos);
    EXPECT_EQ(redoTip(), redo.substr(0, 79));
    shell.app->CloseProject();
}

// The standard toolbar's undo button says what would be undone while a project is open; without
// one it shows the command's short name.
TEST(MainFrame, TheStandardToolbarsUndoTipIsTheDocumentsUndoText)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const auto undoTip = [&]() -> std::string {
        for (const coolbar::Band& band : shell.Frame()->CoolBar()->DescribeBands())
            if (band.id == CMainCoolBar::kStandard)
                for (const coolbar::Button& button : band.buttons)
                    if (button.command == 57643)
                        return button.text;
        return "(no undo button)";
    };
    EXPECT_EQ(undoTip(), "Undo");
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    const std::string name(120, 'u');
    {
        tSelectionSet set;
        tUndoAction action(*tTolvarApp::Client()->TheUndoManager(), name.c_str());
        set.SaveToDatabase(tSelectionSet::ID("Tip"), 1);
        action.EndAction();
    }
    const std::string undo = project_commands::UndoMenuText().GetString();
    ASSERT_NE(undo.find("uuu"), std::string::npos);
    EXPECT_EQ(undoTip(), undo.substr(0, 79));
    shell.app->CloseProject();
}

TEST(MainFrame, TheSplitCommandSplitsAndJoinsTheActivePlan)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    // The CAD workspace shows the plan.
    CMDIChildWnd* child = shell.Frame()->MDIChildren()[0];
    child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    shell.Pump();
    auto* plan = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
    ASSERT_NE(plan, nullptr);
    // The user brings the plan to the front.
    child->SetActiveView(nullptr, FALSE);
    child->SetActiveView(plan);
    auto* view = dynamic_cast<tNormalView*>(tDataView::ActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->IsSplit());
    shell.Frame()->SendMessage(WM_COMMAND, tMainFrame::kSplitNormalViewCommand, 0);
    EXPECT_TRUE(view->IsSplit());
    shell.Frame()->SendMessage(WM_COMMAND, tMainFrame::kSplitNormalViewCommand, 0);
    EXPECT_FALSE(view->IsSplit());
    shell.app->CloseProject();
}

TEST(MainFrame, MasterViewWithoutAnActiveViewIsNone)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tTolvarMDIChildWnd frame;
    EXPECT_EQ(frame.MasterView(), nullptr);
}

TEST(ReportMacros, ProjectTitleAndPath)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMacros* macros = tTolvarApp::Client()->Macro();
    // Without a project neither macro has a value: the text stays as written.
    EXPECT_EQ(macros->Substitute("[ProjectTitle]-[project.ProjectPath]"), tString("[ProjectTitle]-[project.ProjectPath]"));
    const std::string project = shell.dir.file("North Field");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    EXPECT_EQ(macros->Substitute("[ProjectTitle]-[Project.ProjectPath]-[other.ProjectTitle]"),
              tString(("North Field-" + project + "-[other.ProjectTitle]").c_str()));
}

TEST(MainFrame, RemoteSelection)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    const UINT start = shell_messages::StartRemoteSelect(), one = shell_messages::RemoteSelect(),
               many = shell_messages::RemoteSelectMultiple(), end = shell_messages::EndRemoteSelect();
    // Without a project every message does nothing.
    frame->SendMessage(start, 0, 0);
    EXPECT_FALSE(frame->RemoteSelectionOpen());

    const std::string project = shell.dir.file("Remote");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    // Records that exist: the selection keeps only those.
    long view = 0;
    std::vector<long> ids;
    {
        tZorPointRS points;
        points.OpenTable(3);
        for (int i = 0; i < 8; ++i) {
            points.AddNew(1);
            std::snprintf(points.RowData().Name, sizeof points.RowData().Name, "P%d", i);
            points.RowData().Northing = 1000.0 + i;
            points.RowData().Easting = 2000.0;
            points.RowData().HorizontalQuality = 2;
            ids.push_back(points.UpdateAndMoveLast());
        }
        view = tRecordHandle(ttPoint, ids[0]).viewID;
    }
    auto current = [&] {
        std::vector<long> out;
        tSelectionSet* set = tTolvarApp::Client()->TheSelectionSet();
        for (int i = 0; set && i < set->GetSize(); ++i)
            out.push_back(set->GetAt(i).recordID);
        return out;
    };
    struct Step {
        UINT message;
        long record;
        std::vector<long> selection;
    };
    const std::vector<Step> steps = {
        {one, 11, {11}},
        {one, 12, {12}},  // outside a remote selection each single select replaces
        {start, 0, {12}},
        {one, 21, {12}},
        {one, 22, {12}},
        {one, 23, {12}},  // collected, not yet current
        {end, 0, {21, 22, 23}},
        {many, 31, {31}},
        {many, 32, {31, 32}},  // appended and current each time
        {end, 0, {31, 32}},
        {end, 0, {31, 32}},  // no set: nothing changes
    };
    for (const Step& s : steps) {
        frame->SendMessage(s.message, static_cast<WPARAM>(view), s.record ? ids[static_cast<size_t>(s.record % 10)] : 0);
        std::vector<long> expected;
        for (long r : s.selection)
            expected.push_back(ids[static_cast<size_t>(r % 10)]);
        EXPECT_EQ(current(), expected) << s.record;
    }
    EXPECT_FALSE(frame->RemoteSelectionOpen());

    // A single select brings the minimised main window back and to the front.
    frame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(frame->IsIconic());
    const size_t broughtBefore = shell.frontEnd.BroughtToForeground().size();
    frame->SendMessage(one, static_cast<WPARAM>(view), ids[1]);
    EXPECT_FALSE(frame->IsIconic());
    ASSERT_EQ(shell.frontEnd.BroughtToForeground().size(), broughtBefore + 1);
    EXPECT_EQ(shell.frontEnd.BroughtToForeground().back(), frame);
}

TEST(MainFrame, MouseToolCommands)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Tools");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    tMainFrame* frame = shell.Frame();
    struct Case {
        int from;
        UINT command;
        bool shift;
        int to;
    };
    const Case cases[] = {
        {0, 117, false, 3}, {0, 117, true, 5}, {5, 117, true, 0}, {5, 117, false, 3}, {3, 117, false, 0},
        {0, 118, false, 4}, {4, 118, true, 0},  // no Shift form of 118
        {0, 119, false, 2}, {2, 172, false, 6}, {6, 174, false, 8}, {8, 164, false, 0}, {0, 164, false, 0},
    };
    for (const Case& c : cases) {
        tDesktop::ActiveMouseTool(c.from);
        AfxSetKeyDown(VK_SHIFT, c.shift);
        frame->SendMessage(WM_COMMAND, c.command, 0);
        AfxSetKeyDown(VK_SHIFT, false);
        EXPECT_EQ(tDesktop::ActiveMouseTool(), c.to) << c.from << " " << c.command << (c.shift ? " shift" : "");
    }
    // The check mark of 117 shows tool 3 only.
    for (int tool : {3, 5}) {
        tDesktop::ActiveMouseTool(tool);
        CCmdUI ui(117);
        ui.DoUpdate(frame, FALSE);
        EXPECT_EQ(ui.m_nCheck, tool == 3 ? 1 : 0) << tool;
    }
    // Grid lines switch the grid display flag.
    const std::uint32_t before = TheGridLineModel().GetOptions() & 1;
    frame->SendMessage(WM_COMMAND, brannock::ID_GRID_LINES, 0);
    EXPECT_NE(TheGridLineModel().GetOptions() & 1, before);
    frame->SendMessage(WM_COMMAND, brannock::ID_GRID_LINES, 0);
    EXPECT_EQ(TheGridLineModel().GetOptions() & 1, before);
}

TEST(MainFrame, BarsAndListbarMessages)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    // The list bar is shown after creation; 33094 toggles it, 33206 only hides it.
    EXPECT_TRUE(frame->ListbarVisible());
    struct Step {
        UINT command;
        bool listbar, utility, listWindow;
    };
    const Step steps[] = {
        {brannock::ID_HIDE_LISTBAR, false, false, false}, {brannock::ID_HIDE_LISTBAR, false, false, false},
        {brannock::ID_VIEW_LISTBAR, true, false, false},  {brannock::ID_VIEW_UTILITY, true, true, false},
        {brannock::ID_VIEW_LISTWINDOW, true, true, true}, {brannock::ID_VIEW_UTILITY, true, false, true},
    };
    for (const Step& s : steps) {
        frame->SendMessage(WM_COMMAND, s.command, 0);
        EXPECT_EQ(frame->ListbarVisible(), s.listbar) << s.command;
        EXPECT_EQ(frame->UtilityPanelVisible(), s.utility) << s.command;
        EXPECT_EQ(frame->ListWindowVisible(), s.listWindow) << s.command;
    }
    // A band command is refused without a project and toggles its band with one.
    const bool standard = frame->CoolBar()->BandVisible(CMainCoolBar::kStandard);
    frame->SendMessage(WM_COMMAND, CMainCoolBar::kStandard, 0);
    EXPECT_EQ(frame->CoolBar()->BandVisible(CMainCoolBar::kStandard), standard);
    const std::string project = shell.dir.file("Bands");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    EXPECT_TRUE(frame->ListbarView()->ProjectOpen());
    frame->SendMessage(WM_COMMAND, CMainCoolBar::kStandard, 0);
    EXPECT_NE(frame->CoolBar()->BandVisible(CMainCoolBar::kStandard), standard);
    // The timeline's commands show and hide its two bands.
    const struct {
        int command, band;
        bool shown;
    } timeline[] = {{CMainCoolBar::kCmdShowD, CMainCoolBar::kToolbarD, true},
                    {CMainCoolBar::kCmdHideD, CMainCoolBar::kToolbarD, false},
                    {CMainCoolBar::kCmdShowE, CMainCoolBar::kToolbarE, true},
                    {CMainCoolBar::kCmdHideE, CMainCoolBar::kToolbarE, false}};
    for (const auto& t : timeline) {
        frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(t.command), 0);
        EXPECT_EQ(frame->CoolBar()->BandVisible(t.band), t.shown) << t.command;
    }

    // Custom actions: the verb before the first bar, any letter case; the posted text is taken.
    std::vector<std::string> ran;
    tDocumentActions::Current().run = [&](const char* verb, const CString& argument) {
        ran.push_back(std::string(verb) + ":" + argument.GetString());
    };
    for (const char* text : {"import|Field Book", "Export|CSV|with bar", "no bar at all", "Print|x", "Import Other|*.job"})
        frame->SendMessage(shell_messages::ListbarCustomAction(), 0, tListbarPostedText::Post(text));
    EXPECT_EQ(ran, (std::vector<std::string>{"Import:Field Book", "Export:CSV|with bar", "Import other:*.job"}));
    EXPECT_EQ(tListbarPostedText::Pending(), 0);
    tDocumentActions::Current().run = nullptr;
}

// The road link's and the terrain model link's commands show enabled only while the program the
// registry names as their class's local server is on disk.
TEST(MainFrame, TheLinkProgramsCommandsFollowTheirInstalledPrograms)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    const std::string program = shell.dir.file("linkprogram");
    std::ofstream(program) << "#!/bin/sh\n";
    // Registers the ProgID (when the process has no class of that name) and names the program as
    // its class's local server; a null program removes the server key.
    auto serve = [](const char* progId, const char* clsidText, const char* server) {
        CLSID clsid{};
        if (FAILED(CLSIDFromProgID(progId, &clsid))) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, (std::string(progId) + "\\CLSID").c_str(), 0, nullptr, 0,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(clsidText),
                          static_cast<DWORD>(std::strlen(clsidText) + 1));
            RegCloseKey(key);
            ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(progId, &clsid)));
        }
        OLECHAR* text = nullptr;
        ASSERT_TRUE(SUCCEEDED(StringFromCLSID(clsid, &text)));
        const std::string serverKey = "CLSID\\" + std::string(_bstr_t(text)) + "\\LocalServer32";
        CoTaskMemFree(text);
        RegDeleteTree(HKEY_CLASSES_ROOT, serverKey.c_str());
        if (!server)
            return;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, serverKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(server), static_cast<DWORD>(std::strlen(server) + 1));
        RegCloseKey(key);
    };
    auto enabled = [frame](UINT command) {
        CCmdUI ui(command);
        ui.DoUpdate(frame, FALSE);
        return ui.m_bEnabled != FALSE;
    };
    const std::string missing = shell.dir.file("gone");
    const struct {
        const char* road;
        const char* terrain;
        bool roadShown, terrainShown;
    } cases[] = {
        {program.c_str(), nullptr, true, false},
        {missing.c_str(), program.c_str(), false, true},
        {nullptr, missing.c_str(), false, false},
    };
    for (const auto& c : cases) {
        serve("Corvane.Pellam", "{5D0C7E21-0000-4000-8000-0000000000A1}", c.road);
        serve("Corvane.Contour", "{5D0C7E21-0000-4000-8000-0000000000A2}", c.terrain);
        for (UINT command : {brannock::ID_ROAD_LINK, brannock::ID_ROAD_POINTS_EXPORT})
            EXPECT_EQ(enabled(command), c.roadShown) << command;
        for (UINT command : {brannock::ID_TERRAIN_MODEL_LINK, brannock::ID_TERRAIN_MODEL_LIST, brannock::ID_RUN_TERRAIN_MODEL_LINK})
            EXPECT_EQ(enabled(command), c.terrainShown) << command;
    }
}
