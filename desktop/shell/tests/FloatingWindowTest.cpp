// The floating window: a second view of the active data view's kind on the same document, placed
// over the active child at first and where it was left afterwards, opened and closed by the main
// frame's command.
#include "ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tFloatingWindow.h"

#include <utility>
#include "desktop/shell/tStatusBar.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinUser.h"

using shell_test::MakeProject;
using shell_test::Shell;

namespace {

// A data view that is a window view, as the plan views are.
class FloatingTestView : public CView, public tDataView {
    DECLARE_DYNCREATE(FloatingTestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(FloatingTestView, CView)

// A project opened in the shell, its one child frame showing a data view beside its first view.
struct OpenedWithDataView {
    CMDIChildWnd* child = nullptr;
    CView* first = nullptr;
    FloatingTestView* source = nullptr;
};

void OpenWithDataView(Shell& shell, const char* name, OpenedWithDataView& opened)
{
    tMainFrame* frame = shell.Frame();
    const std::string project = shell.dir.file(name);
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    ASSERT_EQ(frame->MDIChildren().size(), 1u);
    opened.child = frame->MDIChildren()[0];
    opened.first = opened.child->GetActiveView();
    ASSERT_NE(opened.first, nullptr);
    opened.source = new FloatingTestView;  // a view deletes itself when destroyed
    ASSERT_TRUE(opened.source->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), opened.child,
                                      AFX_IDW_PANE_FIRST + 1));
    opened.first->GetDocument()->AddView(opened.source);
}

} // namespace

TEST(FloatingWindow, OpensOverTheActiveViewAndKeepsItsPlace)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    // The command's state: enabled with a project, checked while the window is open.
    auto state = [frame] {
        CCmdUI ui(tMainFrame::kFloatingWindowCommand);
        ui.DoUpdate(frame, FALSE);
        return std::make_pair(ui.m_bEnabled, ui.m_nCheck);
    };
    EXPECT_EQ(state(), std::make_pair(false, 0)) << "no project";
    // No data view: nothing opens.
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);

    OpenedWithDataView opened;
    ASSERT_NO_FATAL_FAILURE(OpenWithDataView(shell, "Float", opened));
    EXPECT_EQ(state(), std::make_pair(true, 0)) << "a project, no floating window";
    CMDIChildWnd* child = opened.child;
    CView* first = opened.first;
    FloatingTestView& source = *opened.source;
    tDataView::SetActiveView(&source);

    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    tFloatingWindow* window = tFloatingWindow::TheWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(state(), std::make_pair(true, 1)) << "checked while open";
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetMenu(), nullptr);
    EXPECT_EQ(std::string(window->GetWindowTextString()), "Floating View");
    auto* copy = dynamic_cast<FloatingTestView*>(window->GetActiveView());
    ASSERT_NE(copy, nullptr) << "a view of the active view's kind";
    EXPECT_EQ(copy->GetDocument(), first->GetDocument());
    EXPECT_EQ(copy->SourceView(), &source);
    CPoint corner(0, 0);
    child->ClientToScreen(&corner);
    CRect placed;
    window->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(corner.x, corner.y, corner.x + 200, corner.y + 150)) << "over the child, no placement saved";
    // A click in the view does not take the activation; one on the caption does.
    EXPECT_EQ(window->SendMessage(0x0021, 0, MAKELPARAM(1, WM_LBUTTONDOWN)), 3);
    EXPECT_EQ(window->SendMessage(0x0021, 0, MAKELPARAM(2, WM_LBUTTONDOWN)), 1);

    // Moved, then closed by the command: the placement is kept and comes back at the next open.
    window->MoveWindow(120, 90, 260, 180);
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);
    tString saved;
    EXPECT_TRUE(tProjCfg::Get("Floating Window", "Frame", saved));
    EXPECT_FALSE(saved.IsEmpty());
    window = OpenFloatingWindow();
    ASSERT_NE(window, nullptr);
    window->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(120, 90, 380, 270));
    // Command 16 closes it.
    window->SendMessage(WM_COMMAND, 16);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);

    tDataView::SetActiveView(nullptr);
    first->GetDocument()->RemoveView(&source);
    source.DestroyWindow();
}

// The plan of a workspace is a data view shown by its plan window: the floating window is a plan
// window of its own onto the same plan, at the same place and scale whatever its size; closed, it
// hands the activation back to the plan it copied, so that the command opens it again.
TEST(FloatingWindow, APlanWindowsCopyKeepsItsPlaceAndScaleAndClosingGivesThePlanBack)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    const std::string project = shell.dir.file("Plan");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    CMDIChildWnd* child = frame->MDIChildren()[0];
    child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    shell.Pump();
    auto* planWindow = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
    ASSERT_NE(planWindow, nullptr);
    tSurveyPlanView& plan = planWindow->PlanView();
    ASSERT_NE(plan.Model(), nullptr);
    // Something to fit: a line of 2 km, which a new window of its own would show whole.
    tQuastelEntity road;
    road.kind = tQuastelEntity::Line;
    road.coords = {{0, 0}, {2000, 1500}};
    plan.Model()->AddEntity(road);
    plan.SetClientSize(600, 400);
    plan.SetCentre({1250.5, 830.25});
    ASSERT_TRUE(plan.SetScale(780));
    tDataView::SetActiveView(&plan);

    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    tFloatingWindow* window = tFloatingWindow::TheWindow();
    ASSERT_NE(window, nullptr) << "the plan window's plan is the active data view";
    auto* copyWindow = dynamic_cast<tPlanViewWnd*>(window->GetActiveView());
    ASSERT_NE(copyWindow, nullptr) << "a window of the plan window's kind";
    ASSERT_NE(copyWindow, planWindow);
    tSurveyPlanView& copy = copyWindow->PlanView();
    EXPECT_EQ(copy.SourceView(), &plan);
    // Sized to its client before its first update and not fitted again afterwards: the front end
    // telling it its size once more keeps the place.
    copyWindow->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(98, 28));
    copyWindow->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(198, 148));
    EXPECT_DOUBLE_EQ(copy.Scale(), 780);
    EXPECT_DOUBLE_EQ(copy.Centre().x, 1250.5);
    EXPECT_DOUBLE_EQ(copy.Centre().y, 830.25);

    // It took the activation as it opened; closed, the plan it copied has it again.
    tDataView::SetActiveView(&copy);
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);
    EXPECT_EQ(tDataView::ActiveView(), &plan);
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    EXPECT_NE(tFloatingWindow::TheWindow(), nullptr) << "opened again at once";
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);
    shell.app->CloseProject();
}

TEST(FloatingWindow, StaysKnownWhenOpenedAgainWithoutAView)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    OpenedWithDataView opened;
    ASSERT_NO_FATAL_FAILURE(OpenWithDataView(shell, "Float", opened));
    CMDIChildWnd* child = opened.child;
    CView* first = opened.first;
    FloatingTestView& source = *opened.source;
    tDataView::SetActiveView(&source);
    tFloatingWindow* window = OpenFloatingWindow();
    ASSERT_NE(window, nullptr);

    // Without an active view nothing opens, and the open window stays the one the toggle closes.
    tDataView::SetActiveView(nullptr);
    EXPECT_EQ(OpenFloatingWindow(), nullptr);
    EXPECT_EQ(tFloatingWindow::TheWindow(), window);
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);

    first->GetDocument()->RemoveView(&source);
    source.DestroyWindow();
}

// After a command of its system menu the activation goes back to the open semi-modal dialog, else
// to the main frame; its close command closes it and keeps its place. The items the user goes
// over in its menus show their prompts in the main frame's status bar.
TEST(FloatingWindow, SystemCommandsGiveTheActivationBackAndMenuPromptsShowInTheMainFrame)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    OpenedWithDataView opened;
    ASSERT_NO_FATAL_FAILURE(OpenWithDataView(shell, "Float", opened));
    CMDIChildWnd* child = opened.child;
    CView* first = opened.first;
    FloatingTestView& source = *opened.source;
    tDataView::SetActiveView(&source);
    frame->SendMessage(WM_COMMAND, tMainFrame::kFloatingWindowCommand);
    tFloatingWindow* window = tFloatingWindow::TheWindow();
    ASSERT_NE(window, nullptr);

    window->SetFocus();
    window->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(window->IsZoomed());
    EXPECT_EQ(CWnd::GetFocus(), frame) << "no dialog: the main frame";
    ASSERT_TRUE(tSubSystem::RouteCommand(33174, CN_COMMAND, nullptr));
    CWnd* dialog = tSemiModality::TheDialog();
    ASSERT_NE(dialog, nullptr);
    window->SetFocus();
    window->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(window->IsZoomed());
    EXPECT_EQ(CWnd::GetFocus(), dialog);
    tSemiModality::CloseAll();
    shell.Pump();

    // A menu item's prompt, the first line of its string, once the menu waits; the idle text after
    // the menu closed.
    const UINT command = 57644;
    std::string prompt(LoadStr(command));
    prompt = prompt.substr(0, prompt.find('\n'));
    ASSERT_FALSE(prompt.empty());
    tStatusBar* bar = frame->StatusBar();
    window->SendMessage(WM_MENUSELECT, MAKEWPARAM(command, 0), 1);
    window->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
    EXPECT_EQ(std::string(bar->GetPaneText(0)), prompt);
    window->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    window->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
    EXPECT_EQ(std::string(bar->GetPaneText(0)), "Ready");

    window->MoveWindow(40, 30, 220, 160);
    window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(tFloatingWindow::TheWindow(), nullptr);
    window = OpenFloatingWindow();
    ASSERT_NE(window, nullptr);
    CRect placed;
    window->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(40, 30, 260, 190)) << "closed from its system menu, its place was kept";
    window->SendMessage(WM_COMMAND, 16);

    tDataView::SetActiveView(nullptr);
    first->GetDocument()->RemoveView(&source);
    source.DestroyWindow();
}

// The floating window's copy of the frame's data view is no frame of its own: closing the one child
// frame while it is open closes the project, which would otherwise stay open with no frame.
TEST(FloatingWindow, ClosingTheLastFrameWithTheWindowOpenClosesTheProject)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    const std::string project = shell.dir.file("FloatClose");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    ASSERT_EQ(frame->MDIChildren().size(), 1u);
    CMDIChildWnd* child = frame->MDIChildren()[0];
    CView* first = child->GetActiveView();
    ASSERT_NE(first, nullptr);
    auto& source = *new FloatingTestView;  // a view deletes itself when destroyed
    ASSERT_TRUE(source.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child, AFX_IDW_PANE_FIRST + 1));
    // The workspace's data view takes the blank view's place, as a workspace switch does.
    CDocument* doc = first->GetDocument();
    doc->AddView(&source);
    doc->RemoveView(first);
    tDataView::SetActiveView(&source);
    ASSERT_NE(OpenFloatingWindow(), nullptr);

    child->SendMessage(WM_CLOSE);
    shell.Pump();
    EXPECT_EQ(tTolvarDoc::TheDocument(), nullptr);
    EXPECT_TRUE(frame->MDIChildren().empty());
    tDataView::SetActiveView(nullptr);
}
