// Plan views: the split normal view, the master projection and zoom transforms, the timeline's plan
// view and source views; the mouse panes, the beeping tool, tool cursors and the field-picking tool.
#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "framework/plan/tFFIMouseTool.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

using CoreQuastel::C2DCoord;
using CoreQuastel::CRectExtent;

namespace {

struct SplitRaster {
    std::shared_ptr<Bitmap> bits = std::make_shared<Bitmap>();
    CDC dc;
    SplitRaster(int w, int h)
    {
        bits->width = w;
        bits->height = h;
        bits->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    }
    std::uint32_t at(int x, int y) const { return bits->Pixel(x, y) & 0xFFFFFF; }
};

tQuastelEntity SplitLine(C2DCoord a, C2DCoord b, std::uint32_t colour)
{
    tQuastelEntity e;
    e.kind = tQuastelEntity::Line;
    e.coords = {a, b};
    e.colour = colour;
    return e;
}

// What a command update was told.
class SplitCmdUI : public CCmdUI {
public:
    SplitCmdUI() : CCmdUI(33066) {}
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
    bool enabled = false;
    int checked = -1;
};

TEST(PlanSplitTest, TheNormalViewSplitsIntoTwoPanesWithABarBetween)
{
    tDorxQuastelDrawing model;
    // A red line along the world's x axis; both panes show it across their middle row.
    model.AddEntity(SplitLine({-1e6, 0}, {1e6, 0}, 0x0000FF));
    tNormalView view(&model);
    view.SetCentre({0, 0});
    tDataView::SetActiveView(&view);
    SplitRaster r(200, 105);
    view.Draw(r.dc, CRect(0, 0, 200, 105));

    SplitCmdUI ui;
    tNormalView::OnUpdateSplitNormalView(&ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, 0);
    tNormalView::OnSplitNormalView();
    ASSERT_TRUE(view.IsSplit());
    EXPECT_EQ(view.SplitPosition(), 50);
    EXPECT_EQ(view.DeviceSize(), CSize(200, 50));
    EXPECT_EQ(view.LowerPaneRect(), CRect(0, 55, 200, 105));
    tNormalView* pane = view.SplitPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->SourceView(), &view);
    EXPECT_EQ(pane->Model(), &model);
    EXPECT_DOUBLE_EQ(pane->Scale(), view.Scale());

    SplitRaster split(200, 105);
    view.Draw(split.dc, CRect(0, 0, 200, 105));
    const std::uint32_t face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    for (int y = 50; y < 55; ++y) EXPECT_EQ(split.at(100, y), face) << y;
    EXPECT_EQ(split.at(100, 25), 0xFF0000u); // the upper pane's middle row
    EXPECT_EQ(split.at(100, 80), 0xFF0000u); // the lower pane's

    // The bar dragged down by 30 pixels; a drag past the limit stops 20 pixels above the bottom.
    view.MouseDown(POINT{100, 52}, 0);
    EXPECT_EQ(view.CursorId(), tDorxMouseTool::kCursorSizeNS);
    view.MouseMove(POINT{100, 70}, 0);
    view.MouseUp(POINT{100, 82}, 0);
    EXPECT_EQ(view.SplitPosition(), 80);
    view.MouseDown(POINT{100, 82}, 0);
    view.MouseUp(POINT{100, 200}, 0);
    EXPECT_EQ(view.SplitPosition(), 105 - 20 - 5);
    view.SetSplitPosition(50);

    // A press in the lower pane goes to its tool in its own pixels and makes it the active view.
    tZoomWindowTool zoom;
    view.SetMouseTool(&zoom);
    pane->SetMouseTool(&zoom);
    const double scale = pane->Scale();
    view.MouseDown(POINT{100, 80}, 0);
    view.MouseUp(POINT{100, 80}, 0);
    EXPECT_EQ(tDataView::ActiveView(), pane);
    EXPECT_NEAR(pane->Scale(), scale / 2, 1e-9);
    EXPECT_DOUBLE_EQ(view.Scale(), scale);
    // The command works from the lower pane too; joining hands the activation back.
    tNormalView::OnUpdateSplitNormalView(&ui);
    EXPECT_EQ(ui.checked, 1);
    tNormalView::OnSplitNormalView();
    EXPECT_FALSE(view.IsSplit());
    EXPECT_EQ(tDataView::ActiveView(), &view);
    EXPECT_EQ(view.DeviceSize(), CSize(200, 105));

    // A view too low for two panes does not split; without a normal view the command is off.
    view.SetClientSize(200, 40);
    EXPECT_FALSE(view.Split(true));
    tDataView::SetActiveView(nullptr);
    tNormalView::OnUpdateSplitNormalView(&ui);
    EXPECT_FALSE(ui.enabled);
}

TEST(PlanSplitTest, PaperCoordinatesFollowTheMasterProjection)
{
    tDorxQuastelDrawing model;
    tArtistView view(&model);
    view.SetDeviceSize(200, 100);
    view.SetCentre({1000, 2000});
    // The identity: paper is world.
    const CRectExtent canvas = view.CanvasInWorldCoords();
    const CRectExtent paper = view.CanvasInPaperCoords();
    EXPECT_NEAR(paper.x1, canvas.x1, 1e-9);
    EXPECT_NEAR(paper.y2, canvas.y2, 1e-9);

    // A plan turned a quarter turn: world east is paper north.
    CoreQuastel::tTransform turn;
    turn.Rotate(std::numbers::pi / 2);
    ASSERT_TRUE(view.SetMasterProjection(turn));
    const C2DCoord p = view.WorldToPaper({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    const C2DCoord back = view.PaperToWorld(p);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // A zoom to a paper extent shows the world extent it covers.
    ASSERT_TRUE(view.ZoomToPaper(CRectExtent(-2100, 900, -1900, 1100)));
    EXPECT_NEAR(view.Centre().x, 1000, 1e-6);
    EXPECT_NEAR(view.Centre().y, 2000, 1e-6);
    // A transform that collapses the plan is refused and changes nothing.
    CoreQuastel::tTransform flat;
    flat.Scale(1, 0, 1);
    EXPECT_FALSE(view.SetMasterProjection(flat));
    EXPECT_NEAR(view.WorldToPaper({10, 0}).y, 10, 1e-9);
    ASSERT_TRUE(view.SetMasterProjection(CoreQuastel::tTransform()));

    // SetZoomTransform: the paper extent fills the device rectangle, times the factor.
    ASSERT_TRUE(view.SetZoomTransform(CRectExtent(0, 0, 100, 50), CRectExtent(0, 0, 200, 100), 1.0));
    EXPECT_NEAR(view.MetresPerPixel(), 0.5, 1e-12);
    EXPECT_NEAR(view.Centre().x, 50, 1e-9);
    EXPECT_NEAR(view.Centre().y, 25, 1e-9);
    // Into the left half of the view at twice the closeness: the extent's centre sits at (50, 50).
    ASSERT_TRUE(view.SetZoomTransform(CRectExtent(0, 0, 100, 50), CRectExtent(0, 0, 100, 100), 2.0));
    EXPECT_NEAR(view.MetresPerPixel(), 0.5, 1e-12);
    const C2DCoord middle = view.DeviceCoord({50, 25});
    EXPECT_NEAR(middle.x, 50, 1e-9);
    EXPECT_NEAR(middle.y, 50, 1e-9);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Refused {
        const char* what;
        CRectExtent paper, device;
        double factor;
    };
    const Refused refused[] = {
        {"empty paper", CRectExtent(), CRectExtent(0, 0, 10, 10), 1},
        {"empty device", CRectExtent(0, 0, 10, 10), CRectExtent(), 1},
        {"device of no size", CRectExtent(0, 0, 10, 10), CRectExtent(5, 5, 5, 5), 1},
        {"factor 0", CRectExtent(0, 0, 10, 10), CRectExtent(0, 0, 10, 10), 0},
        {"factor not a number", CRectExtent(0, 0, 10, 10), CRectExtent(0, 0, 10, 10), nan},
        {"scale beyond 1:100,000,000", CRectExtent(0, 0, 1e9, 1e9), CRectExtent(0, 0, 10, 10), 1},
    };
    const double before = view.Scale();
    for (const Refused& c : refused) EXPECT_FALSE(view.SetZoomTransform(c.paper, c.device, c.factor)) << c.what;
    EXPECT_DOUBLE_EQ(view.Scale(), before);
}

TEST(PlanSplitTest, TheTimelinesPlanViewAndSourceViewsForgetViewsThatGo)
{
    tDorxQuastelDrawing model;
    auto plan = std::make_unique<tSurveyPlanView>(&model);
    tNormalView normal(&model);
    plan->SetCentre({5, 6});
    plan->SetScale(2500);

    // Only a survey plan view is recorded; flag 1 forgets it.
    tDataView::SetActiveView(&normal);
    tDataView::SetTimelinesSurveyPlanView(0);
    EXPECT_EQ(tDataView::GetTimelinesSurveyPlanView(), nullptr);
    tDataView::SetActiveView(plan.get());
    tDataView::SetTimelinesSurveyPlanView(0);
    EXPECT_EQ(tDataView::GetTimelinesSurveyPlanView(), plan.get());
    tDataView::SetTimelinesSurveyPlanView(1);
    EXPECT_EQ(tDataView::GetTimelinesSurveyPlanView(), nullptr);
    tDataView::SetTimelinesSurveyPlanView(0);

    // A second window onto the plan shows the same place at the same scale.
    normal.SetSourceView(plan.get());
    EXPECT_EQ(normal.SourceView(), plan.get());
    EXPECT_DOUBLE_EQ(normal.Scale(), 2500);
    EXPECT_DOUBLE_EQ(normal.Centre().x, 5);
    plan.reset();
    EXPECT_EQ(normal.SourceView(), nullptr);
    EXPECT_EQ(tDataView::GetTimelinesSurveyPlanView(), nullptr);
    EXPECT_EQ(tDataView::ActiveView(), nullptr);
}

TEST(PlanMouseTest, PanesBeepsAndCursors)
{
    // The base pane answers nothing; a plan view's pane maps its pixels and takes its zooms.
    tMousePane nothing;
    C2DCoord world{};
    EXPECT_FALSE(nothing.WorldCoord(POINT{1, 1}, world));
    EXPECT_FALSE(nothing.ZoomTo(CRectExtent(0, 0, 1, 1)));
    EXPECT_EQ(nothing.Port(), nullptr);

    tDorxQuastelDrawing model;
    tArtistView view(&model);
    view.SetDeviceSize(200, 100);
    tArtistMousePane pane(view);
    ASSERT_TRUE(pane.WorldCoord(POINT{100, 50}, world));
    EXPECT_NEAR(world.x, view.Centre().x, 1e-9);
    const int zooms = view.ZoomCount();
    EXPECT_TRUE(pane.ZoomTo(CRectExtent(10, 10, 30, 20)));
    EXPECT_NEAR(view.Centre().x, 20, 1e-9);
    pane.Refresh();
    EXPECT_EQ(view.ZoomCount(), zooms + 2);

    // The fallback tool beeps at a press and moves nothing.
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    tDorxBeepMouseTool beep(&nothing);
    view.SetMouseTool(&beep);
    const C2DCoord centre = view.Centre();
    view.MouseDown(POINT{10, 10}, 0);
    view.MouseMove(POINT{50, 50}, 0);
    view.MouseUp(POINT{50, 50}, 0);
    EXPECT_EQ(frontEnd.Beeps(), 1);
    EXPECT_EQ(beep.Beeps(), 1);
    EXPECT_DOUBLE_EQ(view.Centre().x, centre.x);

    // Each tool shows its cursor; the pan tool grabs while it drags; no tool: the arrow.
    tZoomWindowTool zoomIn;
    tZoomOutTool zoomOut;
    tPanTool pan;
    const struct {
        tDorxMouseTool* tool;
        int cursor;
    } cursors[] = {{&beep, tDorxMouseTool::kCursorNo},
                   {&zoomIn, tDorxMouseTool::kCursorZoomIn},
                   {&zoomOut, tDorxMouseTool::kCursorZoomOut},
                   {&pan, tDorxMouseTool::kCursorHand},
                   {nullptr, tDorxMouseTool::kCursorArrow}};
    for (const auto& c : cursors) {
        view.SetMouseTool(c.tool);
        EXPECT_EQ(view.CursorId(), c.cursor);
    }
    view.SetMouseTool(&pan);
    view.MouseDown(POINT{10, 10}, 0);
    EXPECT_EQ(view.CursorId(), tDorxMouseTool::kCursorSizeAll);
    view.MouseUp(POINT{10, 10}, 0);
}

// A semi-modal dialog whose north and east fields take picked positions.
constexpr UINT kPickDialog = 700, kPickNorth = 7001, kPickEast = 7002;
constexpr unsigned kPickCursor = 131;

class FFIPickDialog : public tDialog {
public:
    FFIPickDialog() : tDialog(kPickDialog) {}
    int DoFFI(tFFI* ffi) override
    {
        ++requests;
        kind = ffi->EventKind();
        FFI_Cursor(ffi, kPickNorth, kPickCursor);
        double value = 0;
        if (FFI_Northing(ffi, kPickNorth, value)) north = value;
        if (FFI_Easting(ffi, kPickNorth, value)) east = value;
        return ffi->IsMyFieldEvent(kPickNorth) ? 1 : 0;
    }
    int requests = 0;
    int kind = 0;
    double north = 0, east = 0;
};

TEST(PlanMouseTest, TheFieldPickingToolSendsPositionsToTheSemiModalDialog)
{
    CUiResources::Reset();
    std::string error;
    ASSERT_NE(CUiResources::AddText("dialog 700 0 0 120 60 \"Pick\" popup caption\n"
                                    "  edit 7001 10 10 60 12 \"\" tabstop\n"
                                    "  edit 7002 10 30 60 12 \"\" tabstop\n"
                                    "end\n",
                                    "Pick.ui", &error),
              nullptr)
        << error;
    tDesktop::Reset();
    tDorxQuastelDrawing model;
    tArtistView view(&model);
    view.SetDeviceSize(200, 100);
    view.SetCentre({1000, 2000});
    tArtistMousePane pane(view);
    tDorxFFIMouseTool tool(&pane);
    tMousePane timeline; // a window without a plan
    tDorxFFIMouseTool timelineTool(&timeline);

    // No semi-modal dialog: the tool takes nothing.
    EXPECT_FALSE(tool.CanDoFFI());
    EXPECT_EQ(tool.OnLButtonDown(nullptr, 0, 100, 50), 0);

    auto* dialog = new FFIPickDialog;
    ASSERT_TRUE(dialog->DoSemiModal());
    EXPECT_TRUE(tool.CanDoFFI());
    dialog->GetDlgItem(kPickNorth)->SetFocus();
    // A move asks the field's cursor; a press hands the field the position under the mouse.
    EXPECT_EQ(tool.OnMouseMove(nullptr, 0, 100, 50), 1);
    EXPECT_EQ(dialog->kind, tFFI::kCursor);
    EXPECT_EQ(tool.Cursor(), static_cast<int>(kPickCursor));
    const C2DCoord at = view.WorldCoord(POINT{150, 20});
    EXPECT_EQ(tool.OnLButtonDown(nullptr, 0, 150, 20), 1);
    EXPECT_EQ(dialog->kind, tFFI::kClick);
    EXPECT_DOUBLE_EQ(dialog->north, at.y);
    EXPECT_DOUBLE_EQ(dialog->east, at.x);
    // Another field has the focus: the dialog gets the request but the north field takes nothing.
    dialog->GetDlgItem(kPickEast)->SetFocus();
    EXPECT_EQ(tool.OnLButtonDown(nullptr, 0, 10, 10), 0);
    EXPECT_DOUBLE_EQ(dialog->north, at.y);
    // The timeline's pane has no plan: nothing is sent.
    const int requests = dialog->requests;
    EXPECT_EQ(timelineTool.OnLButtonDown(nullptr, 0, 10, 10), 0);
    EXPECT_EQ(dialog->requests, requests);

    tSemiModality::CloseAll();
    AfxPumpPending();
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_FALSE(tool.CanDoFFI());
    tDesktop::Reset();
    CUiResources::Reset();
}

} // namespace
