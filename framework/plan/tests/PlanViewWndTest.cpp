// The window of a plan view as a workspace's view class: made by a frame from its run-time class,
// sized, painted and clicked through window messages, and the desktop's active and master view.
#include "PlanProject.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "framework/plan/tKeptLayerVisibility.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

class PlanViewWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tDesktop::Reset();
        tDataView::SetActiveView(nullptr);
        tQuastelEntity line;
        line.kind = tQuastelEntity::Line;
        line.coords = {{1000, 2000}, {1100, 2050}};
        line.colour = 0x0000C0;  // red, 0x00BBGGRR
        model.AddEntity(line);
        tDorxQuastelDrawing::SetTheModel(&model);
        tWorkspaceDescriptor survey;
        survey.Name = "Survey";
        survey.ViewClass = RUNTIME_CLASS(tPlanViewWnd);
        tDesktop::AddWorkspace(survey);
    }
    void TearDown() override
    {
        tDorxQuastelDrawing::SetTheModel(nullptr);
        tPlanViewWnd::SetGridModel(nullptr);
        tDesktop::Reset();
    }

    // A frame whose view is made from the workspace's view class, as a child frame makes it.
    CFrameWnd* NewFrame()
    {
        CCreateContext context;
        context.m_pNewViewClass = tDesktop::Workspace("Survey")->ViewClass;
        context.m_pCurrentDoc = doc;
        auto* frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Plan", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
        frame->InitialUpdateFrame(doc, TRUE);
        return frame;
    }

    // The colours of the view's picture at its size, by 0x00RRGGBB.
    static std::map<std::uint32_t, int> Inks(tPlanViewWnd& wnd)
    {
        CRect client;
        wnd.GetClientRect(&client);
        auto bits = std::make_shared<Bitmap>();
        bits->width = client.Width();
        bits->height = client.Height();
        bits->pixels.assign(static_cast<size_t>(bits->width) * static_cast<size_t>(bits->height), 0);
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
        wnd.OnDraw(&dc);
        std::map<std::uint32_t, int> inks;
        for (std::uint32_t px : bits->pixels) ++inks[px & 0xFFFFFF];
        return inks;
    }

    tDorxQuastelDrawing model;
    // Deleted by the framework with its last view.
    CDocument* doc = new CDocument;
};

TEST_F(PlanViewWndTest, AFrameMakesThePlanViewOfTheWorkspaceAndItShowsTheWholeModel)
{
    CFrameWnd* frame = NewFrame();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(frame->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetDocument(), doc);
    tSurveyPlanView& view = wnd->PlanView();
    EXPECT_EQ(view.Model(), &model);
    EXPECT_EQ(tDataView::ActiveView(), &view);
    EXPECT_EQ(tDesktop::ActiveView(), &view);
    EXPECT_EQ(tDesktop::GetMasterView(), &view);
    EXPECT_EQ(tPlanViewWnd::WindowOf(&view), wnd);

    // Sized by its window, the view fits the model and draws it.
    wnd->MoveWindow(0, 0, 240, 160);
    EXPECT_EQ(view.ClientSize(), CSize(240, 160));
    const CoreQuastel::CRectExtent shown = view.CanvasInWorldCoords();
    EXPECT_LE(std::min(shown.x1, shown.x2), 1000.0);
    EXPECT_GE(std::max(shown.x1, shown.x2), 1100.0);
    EXPECT_LE(std::min(shown.y1, shown.y2), 2000.0);
    EXPECT_GE(std::max(shown.y1, shown.y2), 2050.0);
    EXPECT_GT(Inks(*wnd)[0xC00000], 50);

    // The left button reaches the tool of the desktop's tool number: a click of the zoom tool
    // zooms in about the point.
    tDesktop::ActiveMouseTool(3);
    const double before = view.Scale();
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    EXPECT_NEAR(view.Scale(), before / 2, before * 1e-9);
    tDesktop::ActiveMouseTool(0);

    // The view's window going takes it out of the desktop.
    frame->DestroyWindow();
    EXPECT_EQ(tDataView::ActiveView(), nullptr);
    EXPECT_EQ(tDesktop::ActiveView(), nullptr);
    EXPECT_EQ(tDesktop::GetMasterView(), nullptr);
}

TEST_F(PlanViewWndTest, TheWheelZoomsAboutThePointerTheMiddleButtonPansAndEachToolNumberHasItsTool)
{
    CFrameWnd* frame = NewFrame();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(frame->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    wnd->MoveWindow(0, 0, 240, 160);
    tSurveyPlanView& view = wnd->PlanView();
    const auto near = [](CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b, double within) {
        return std::fabs(a.x - b.x) <= within && std::fabs(a.y - b.y) <= within;
    };

    // The wheel's point is on the screen; the ground under it stays under it.
    const POINT at{60, 40};
    POINT screen = at;
    wnd->ClientToScreen(&screen);
    const CoreQuastel::C2DCoord ground = view.WorldCoord(at);
    const double scale = view.Scale();
    wnd->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_NEAR(view.Scale(), scale / tPlanViewWnd::kWheelFactor, scale * 1e-9) << "a notch forward comes closer";
    EXPECT_TRUE(near(view.WorldCoord(at), ground, view.MetresPerPixel()));
    wnd->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    EXPECT_NEAR(view.Scale(), scale * tPlanViewWnd::kWheelFactor, scale * 1e-9) << "two back go further away";
    EXPECT_TRUE(near(view.WorldCoord(at), ground, view.MetresPerPixel()));

    // A drag with the middle button takes the ground with the pointer, whatever the tool.
    tDesktop::ActiveMouseTool(4);
    const CoreQuastel::C2DCoord grabbed = view.WorldCoord(POINT{100, 80});
    wnd->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 80));
    wnd->SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(130, 90));
    wnd->SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(130, 90));
    EXPECT_TRUE(near(view.WorldCoord(POINT{130, 90}), grabbed, 1e-6 * view.MetresPerPixel()));
    const CoreQuastel::C2DCoord centre = view.Centre();
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(near(view.Centre(), centre, 0)) << "the button up, moves no longer pan";

    // Tool 4 zooms out about the click, tool 5 to the rectangle dragged, tool 2 drags the picture.
    const double before = view.Scale();
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    EXPECT_NEAR(view.Scale(), before * 2, before * 1e-9);
    tDesktop::ActiveMouseTool(5);
    const CoreQuastel::C2DCoord corner = view.WorldCoord(POINT{20, 20}), other = view.WorldCoord(POINT{140, 100});
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 100));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(140, 100));
    const CoreQuastel::CRectExtent shown = view.CanvasInWorldCoords();
    EXPECT_NEAR(std::fabs(shown.x2 - shown.x1), std::fabs(other.x - corner.x), 1e-6 * std::fabs(other.x - corner.x))
        << "the rectangle's width fills the view (it is the wider side)";
    tDesktop::ActiveMouseTool(2);
    const CoreQuastel::C2DCoord held = view.WorldCoord(POINT{50, 50});
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 60));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(70, 60));
    EXPECT_TRUE(near(view.WorldCoord(POINT{70, 60}), held, 1e-6 * view.MetresPerPixel()));
    tDesktop::ActiveMouseTool(0);

    // Zoom Extents shows the whole model again.
    wnd->SendMessage(WM_COMMAND, tPlanViewWnd::kZoomExtents, 0);
    const CoreQuastel::CRectExtent all = view.CanvasInWorldCoords();
    EXPECT_LE(std::min(all.x1, all.x2), 1000.0);
    EXPECT_GE(std::max(all.x1, all.x2), 1100.0);
    frame->DestroyWindow();
}

TEST_F(PlanViewWndTest, TwoFramesKeepTheFirstAsMasterAndActivationFollowsThePress)
{
    CFrameWnd* first = NewFrame();
    CFrameWnd* second = NewFrame();
    auto* a = dynamic_cast<tPlanViewWnd*>(first->GetActiveView());
    auto* b = dynamic_cast<tPlanViewWnd*>(second->GetActiveView());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(tDesktop::GetMasterView(), &a->PlanView());
    EXPECT_EQ(tDesktop::ActiveView(), &b->PlanView());  // the frame shown last activated its view
    a->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    a->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(tDesktop::ActiveView(), &a->PlanView());
    EXPECT_EQ(tDataView::ActiveView(), &a->PlanView());

    // Desktop-wide updates reach the windows of the plan views.
    b->ClearNeedsPaint();
    tDesktop::UpdateAllViews();
    EXPECT_TRUE(b->NeedsPaint());

    first->DestroyWindow();
    EXPECT_EQ(tDesktop::GetMasterView(), nullptr);
    EXPECT_EQ(tPlanViewWnd::WindowOf(&b->PlanView()), b);
    second->DestroyWindow();
}

TEST_F(PlanViewWndTest, ViewsMadeAfterTheApplicationHandsItsGridShowItAndOfferItsOptionsPage)
{
    const auto pagesOfActiveView = [] {
        tViewOptionsDlg dlg;
        dlg.AddPages();
        return dlg.GetPageCount();
    };
    CFrameWnd* before = NewFrame();
    auto* a = dynamic_cast<tPlanViewWnd*>(before->GetActiveView());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->PlanView().GridModel(), nullptr);
    EXPECT_EQ(pagesOfActiveView(), 1);

    tGridLineModel grid;
    tPlanViewWnd::SetGridModel(&grid);
    CFrameWnd* after = NewFrame();
    auto* b = dynamic_cast<tPlanViewWnd*>(after->GetActiveView());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->PlanView().GridModel(), &grid);
    EXPECT_EQ(tDataView::ActiveView(), &b->PlanView());
    EXPECT_EQ(pagesOfActiveView(), 2);
    // A split pane shows the same grid.
    ASSERT_TRUE(b->PlanView().Split(true));
    EXPECT_EQ(b->PlanView().SplitPane()->GridModel(), &grid);
    after->DestroyWindow();
    before->DestroyWindow();
}

TEST_F(PlanViewWndTest, AWindowOutlivingTheProjectKeepsNoneOfItsPlanObjectsAndTakesThoseOfTheNext)
{
    // The desktop makes the model itself when the project has none.
    tDorxQuastelDrawing::SetTheModel(nullptr);
    PlanProject project;
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    CFrameWnd* frame = NewFrame();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(frame->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    tSurveyPlanView& view = wnd->PlanView();
    ASSERT_NE(tDesktop::TheLayerNames(), nullptr);
    EXPECT_EQ(view.Model(), tDorxQuastelDrawing::TheModel());
    EXPECT_EQ(view.Layers(), tDesktop::TheLayerNames());
    ASSERT_TRUE(view.Split(true));
    EXPECT_EQ(view.SplitPane()->Model(), tDorxQuastelDrawing::TheModel());

    // The shell closes the desktop before the document's frames go.
    tDesktop::Close();
    EXPECT_EQ(view.Model(), nullptr);
    EXPECT_EQ(view.SplitPane()->Model(), nullptr);
    EXPECT_EQ(view.Layers(), nullptr);
    view.AllLayersVisible(false);

    // Opened again, an update hands the window the new objects.
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    wnd->OnUpdate(nullptr, 0, nullptr);
    EXPECT_NE(view.Model(), nullptr);
    EXPECT_EQ(view.Model(), tDorxQuastelDrawing::TheModel());
    EXPECT_EQ(view.SplitPane()->Model(), tDorxQuastelDrawing::TheModel());
    EXPECT_EQ(view.Layers(), tDesktop::TheLayerNames());
    tDesktop::Close();
    frame->DestroyWindow();
}

} // namespace

TEST_F(PlanViewWndTest, TheFirstDrawingOfAProjectWhosePointsCameLaterShowsThemAll)
{
    // A new project: nothing to show as the window opens and is sized.
    model.Clear();
    CFrameWnd* frame = NewFrame();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(frame->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    wnd->MoveWindow(0, 0, 240, 160);
    tSurveyPlanView& view = wnd->PlanView();
    Inks(*wnd);
    // The import's points, far from where the empty view looked.
    const auto inside = [&view](double e, double n) {
        const CoreQuastel::CRectExtent shown = view.CanvasInWorldCoords();
        return e >= std::min(shown.x1, shown.x2) && e <= std::max(shown.x1, shown.x2) && n >= std::min(shown.y1, shown.y2) &&
               n <= std::max(shown.y1, shown.y2);
    };
    for (const CoreQuastel::C2DCoord at : {CoreQuastel::C2DCoord{512000, 6120000}, CoreQuastel::C2DCoord{512400, 6120300}}) {
        tQuastelEntity point;
        point.kind = tQuastelEntity::Point;
        point.coords = {at};
        model.AddEntity(point);
    }
    EXPECT_FALSE(inside(512000, 6120000));
    Inks(*wnd);
    EXPECT_TRUE(inside(512000, 6120000));
    EXPECT_TRUE(inside(512400, 6120300));
    // Points placed later (the recompute) while the user has not moved the view: still all shown.
    tQuastelEntity placed;
    placed.kind = tQuastelEntity::Point;
    placed.coords = {{514000, 6118000}};
    model.AddEntity(placed);
    Inks(*wnd);
    EXPECT_TRUE(inside(514000, 6118000));
    EXPECT_TRUE(inside(512400, 6120300));

    // Once the user zoomed, the zoom stays as more comes.
    tDesktop::ActiveMouseTool(3);
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    tDesktop::ActiveMouseTool(0);
    const double zoomed = view.Scale();
    tQuastelEntity more;
    more.kind = tQuastelEntity::Point;
    more.coords = {{515000, 6121000}};  // outside what was shown
    model.AddEntity(more);
    Inks(*wnd);
    EXPECT_EQ(view.Scale(), zoomed);

    // The model filled again (another project): fitted again at its first drawing.
    model.Clear();
    tQuastelEntity other;
    other.kind = tQuastelEntity::Line;
    other.coords = {{10, 10}, {20, 30}};
    model.AddEntity(other);
    Inks(*wnd);
    EXPECT_TRUE(inside(10, 10));
    EXPECT_TRUE(inside(20, 30));
    frame->DestroyWindow();
}

namespace {

// A semi-modal dialog with an edit and a list whose two rows take a picked position's easting and
// northing (the list defines them when asked), and a double-click handler.
constexpr UINT kPicksDialog = 701, kPicksEdit = 7011, kPicksList = 7012;

class PicksDialog : public tDialog {
public:
    PicksDialog() : tDialog(kPicksDialog) {}
    int DoFFI(tFFI* ffi) override
    {
        kinds.push_back(ffi->EventKind());
        fields.push_back(ffi->Field());
        FFI_DoubleClick(ffi, this, [](CWnd* dialog) { ++static_cast<PicksDialog*>(dialog)->doubleClicks; });
        if (!ffi->IsMyFieldEvent(kPicksList)) return 0;
        for (int row = 0; row < 2; ++row) {
            if (ffi->EventKind() == tFFI::kDefine)
                ffi->DefineField(row == 0 ? 69 : 70, row, tString());
            else
                ffi->DefaultAction(kPicksList, kPicksList, row == 0 ? east : north);
            ffi->Increment(kPicksList);
        }
        return 1;
    }
    std::vector<int> kinds, fields;
    double east = kNullDouble, north = kNullDouble;
    int doubleClicks = 0;
};

} // namespace

// While a semi-modal dialog is open the plan's mouse picks for it: a move is a cursor request, a
// press a click after the dialog defined its list's rows (each row takes its part of the position),
// with the focus given back to the dialog's field the click took it from; a double click runs the
// dialog's handler, the pointer leaving sends a clear request. A press the dialog does not take
// goes to the plan's tool, as every press does once the dialog is closed.
TEST_F(PlanViewWndTest, WhileASemiModalDialogIsOpenThePlanPicksForIt)
{
    CUiResources::Reset();
    std::string error;
    ASSERT_NE(CUiResources::AddText("dialog 701 0 0 120 80 \"Picks\" popup caption\n"
                                    "  edit 7011 10 10 60 12 \"\" tabstop\n"
                                    "  list 7012 10 30 60 40 \"\" tabstop\n"
                                    "end\n",
                                    "Picks.ui", &error),
              nullptr)
        << error;
    CFrameWnd* frame = NewFrame();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(frame->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    wnd->MoveWindow(0, 0, 240, 160);
    tSurveyPlanView& view = wnd->PlanView();
    auto* dialog = new PicksDialog;
    ASSERT_TRUE(dialog->DoSemiModal());
    CWnd* list = dialog->GetDlgItem(kPicksList);
    ASSERT_NE(list, nullptr);
    list->SetFocus();

    // A move: a cursor request for the list; its rows take nothing from the cursor passing.
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 40));
    ASSERT_EQ(dialog->kinds, std::vector<int>{tFFI::kCursor});
    EXPECT_EQ(dialog->fields.back(), static_cast<int>(kPicksList));
    EXPECT_TRUE(IsNullDouble(dialog->east));
    // The press took the focus (as the front end's click does); the list gets it back and its
    // rows the position clicked.
    wnd->SetFocus();
    tDesktop::ActiveMouseTool(3);
    const double scale = view.Scale();
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    const std::vector<int> clicked{tFFI::kCursor, tFFI::kDefine, tFFI::kClick};
    EXPECT_EQ(dialog->kinds, clicked);
    EXPECT_EQ(CWnd::GetFocus(), list);
    const CoreQuastel::C2DCoord at = view.WorldCoord(POINT{120, 80});
    EXPECT_DOUBLE_EQ(dialog->east, at.x);
    EXPECT_DOUBLE_EQ(dialog->north, at.y);
    EXPECT_EQ(view.Scale(), scale) << "the dialog took the press: the zoom tool did not";
    // The double click runs the dialog's handler; the pointer leaving withdraws the position.
    wnd->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(120, 80));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    EXPECT_EQ(dialog->doubleClicks, 1);
    wnd->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(dialog->kinds.back(), static_cast<int>(tFFI::kClear));
    EXPECT_DOUBLE_EQ(dialog->east, at.x) << "the clear request leaves the rows the click filled";

    // The edit has the focus: the dialog does not take the press, the zoom tool does.
    dialog->GetDlgItem(kPicksEdit)->SetFocus();
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    EXPECT_NEAR(view.Scale(), scale / 2, scale * 1e-9);

    // Closed (and gone), the dialog takes nothing more: every press is the tool's.
    tSemiModality::CloseAll();
    AfxPumpPending();
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 40));
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 80));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    EXPECT_NEAR(view.Scale(), scale / 4, scale * 1e-9);
    tDesktop::ActiveMouseTool(0);
    frame->DestroyWindow();
    CUiResources::Reset();
}

// The layers a view hides are kept with the project: a plan window opened later on the project,
// or on the project opened again, hides them from the start; a layer the settings name that the
// project no longer has is passed over.
TEST_F(PlanViewWndTest, TheLayersAViewHidesAreHiddenInTheViewsOpenedLater)
{
    PlanProject project;
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    tLayerNameLib& layers = *tDesktop::TheLayerNames();
    const std::int32_t kerbs = layers.Add("Kerbs"), fences = layers.Add("Fences");
    ASSERT_GT(kerbs, 0);
    tQuastelEntity kerb;
    kerb.kind = tQuastelEntity::Line;
    kerb.layer = kerbs;
    kerb.coords = {{1000, 2050}, {1100, 2000}};
    kerb.colour = 0x00A000;
    model.AddEntity(kerb);

    CFrameWnd* first = NewFrame();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(first->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    wnd->MoveWindow(0, 0, 240, 160);
    EXPECT_GT(Inks(*wnd)[0x00A000], 50);
    // The user hides the kerbs in this view (the layer visibility dialog keeps them).
    layers.QuastelLayer(kerbs)->SetPortVisibility(false, wnd->PlanView().PortBit());
    ASSERT_TRUE(kept_layer_visibility::Keep(layers, wnd->PlanView().PortBit()));
    EXPECT_EQ(kept_layer_visibility::Hidden(layers, wnd->PlanView().PortBit()), std::vector<std::int32_t>{kerbs});
    // Back to shown in every port, as a project opened again has its layers.
    layers.QuastelLayer(kerbs)->SetPortVisibility(true, 0xFFFF);

    CFrameWnd* later = NewFrame();
    auto* again = dynamic_cast<tPlanViewWnd*>(later->GetActiveView());
    ASSERT_NE(again, nullptr);
    again->MoveWindow(0, 0, 240, 160);
    EXPECT_EQ(Inks(*again)[0x00A000], 0) << "the kept hidden layer";
    EXPECT_TRUE(layers.QuastelLayer(fences)->PortVisibility() & again->PlanView().PortBit());
    EXPECT_NE(again->PlanView().PortBit(), wnd->PlanView().PortBit());
    later->DestroyWindow();
    first->DestroyWindow();

    EXPECT_EQ(kept_layer_visibility::Parse("3, 7,x,-2,,12,5z"), (std::vector<std::int32_t>{3, 7, 12}));
    EXPECT_EQ(kept_layer_visibility::Text({4, 9}), "4,9");
    tDesktop::Close();
}
