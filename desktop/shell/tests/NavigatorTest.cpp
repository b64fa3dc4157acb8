// The zoom navigator: fitting the plan, the thumbnail file, panning and zooming by mouse.
#include "ShellTestSupport.h"

#include "desktop/shell/tNavigatorWindow.h"
#include "desktop/shell/tListbarTexts.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "framework/app/tDesktop.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "framework/plan/tColourLib.h"

#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "engine/base/tOSDirectory.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/Dib.h"
#include "testing/TempDir.h"

#include "platform/win/WaitCursor.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using suite_testing::TempDir;

std::string navigatorRun(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) out += buffer.data();
    pclose(pipe);
    return out;
}

TEST(NavigatorFitTest, PlansFillTheSquareCentreOnCentre)
{
    struct Case {
        CoreQuastel::CRectExtent plan;
        double side;
        double centreX, centreY;
    };
    const Case cases[] = {
        {CoreQuastel::CRectExtent(0, 0, 0.2, 0.3), 1.0, 0.1, 0.15},            // smaller than 1.0
        {CoreQuastel::CRectExtent(1000, 2000, 1100, 2010), 100, 1050, 2005},  // long and narrow
        {CoreQuastel::CRectExtent(5, 0, 7, 40), 40, 6, 20},                   // tall and narrow
        {CoreQuastel::CRectExtent(3, 3, 3, 3), 1.0, 3, 3},                    // one point
    };
    for (const Case& c : cases) {
        tNavigatorFit fit;
        ASSERT_TRUE(FitNavigatorSquare(c.plan, 128, fit));
        EXPECT_DOUBLE_EQ(fit.side, c.side);
        EXPECT_DOUBLE_EQ(fit.centreX, c.centreX);
        EXPECT_DOUBLE_EQ(fit.centreY, c.centreY);
        // The longer side spans the whole square; the shorter one is centred.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        fit.ToPixel(c.plan.x1, c.plan.y1, x1, y1);
        fit.ToPixel(c.plan.x2, c.plan.y2, x2, y2);
        EXPECT_NEAR((x1 + x2) / 2, 64, 1e-9);
        EXPECT_NEAR((y1 + y2) / 2, 64, 1e-9);
        if (c.side > 1.0) {
            EXPECT_NEAR(std::max(x2 - x1, y1 - y2), 128, 1e-9);
        }
    }
    tNavigatorFit fit;
    EXPECT_FALSE(FitNavigatorSquare(CoreQuastel::CRectExtent(CoreQuastel::CRectExtent::Null), 128, fit));
    EXPECT_FALSE(FitNavigatorSquare(CoreQuastel::CRectExtent(0, 0, 1e308 * 10, 1), 128, fit));
}

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tQuastelEntity road;
        road.kind = tQuastelEntity::Line;
        road.colour = 0x0000FF;
        road.coords = {{0, 0}, {100, 10}};
        model.AddEntity(road);
        view.SetDeviceSize(400, 300);
        view.SetCentre({50, 5});
        view.SetScale(500);
        tOSDirectory::SetCurrentProject(project.path().c_str());
        navigator.SetClientSize(128, 128);
    }
    void TearDown() override
    {
        tDataView::SetActiveView(nullptr);
        tOSDirectory::SetCurrentProject("");
    }
    TempDir project;
    tDorxQuastelDrawing model;
    tSurveyPlanView view{&model};
    tNavigatorWindow navigator;
};

TEST_F(NavigatorTest, ThumbnailIsWrittenAsA128PixelBmp)
{
    // Without a plan view there is no thumbnail and no file.
    navigator.Refresh();
    EXPECT_FALSE(navigator.HasThumbnail());
    EXPECT_FALSE(std::filesystem::exists(project.file("thmbnail.bmp")));

    tDataView::SetActiveView(&view);
    // The wait cursor shows while the plan is drawn, and goes again.
    std::vector<bool> cursor;
    const win::WaitCursorObserver before = win::setWaitCursorObserver([&cursor](bool shown) { cursor.push_back(shown); });
    navigator.Refresh();
    win::setWaitCursorObserver(before);
    EXPECT_EQ(navigator.Caption(), std::string(ListbarText(50018).GetString())) << "the caption is text 50018";
    EXPECT_FALSE(navigator.Caption().empty());
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(win::waitCursorCount(), 0);
    ASSERT_TRUE(navigator.HasThumbnail());
    const Bitmap& t = *navigator.Thumbnail();
    ASSERT_EQ(t.width, 128);
    ASSERT_EQ(t.height, 128);
    // The road runs along the middle from edge to edge; the top rows are background.
    int drawn = 0;
    for (int x = 0; x < 128; ++x)
        for (int y = 55; y < 75; ++y)
            if (t.Pixel(x, y) != t.Pixel(0, 0)) {
                ++drawn;
                break;
            }
    EXPECT_GT(drawn, 120);
    for (int x = 0; x < 128; ++x) EXPECT_EQ(t.Pixel(x, 5), t.Pixel(0, 0));
    const std::uint32_t bgr = tColourLib::Resolve(tColourLib::SystemColour(1));
    EXPECT_EQ(t.Pixel(0, 0) & 0xFFFFFF, ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF))
        << "the background is the desktop's colour";
    EXPECT_NE(t.Pixel(0, 0) & 0xFFFFFF, 0u) << "a background that looks like a pane never painted";

    const std::string file = project.file("thmbnail.bmp");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(navigatorRun("identify -format '%m %wx%h' '" + file + "' 2>&1"), "BMP3 128x128");  // a BMP with the 40-byte info header
    std::string error;
    EXPECT_TRUE(ReadBmpFile(file, &error)) << error;

    // System events that change the drawing discard the thumbnail; others keep it.
    navigator.OnSystemEvent(13);
    EXPECT_TRUE(navigator.HasThumbnail());
    navigator.OnSystemEvent(17);
    EXPECT_FALSE(navigator.HasThumbnail());
}

// The thumbnail shows what the plan view shows: a layer the view hides (and no other view) is
// hidden in the thumbnail too, and a change of a layer's visibility (system event 16) makes the
// thumbnail again.
TEST_F(NavigatorTest, ALayerHiddenInThePlanViewIsHiddenInTheThumbnail)
{
    tMapLayer layer(&model, 7);
    model.SetLayer(7, &layer);
    tQuastelEntity kerb;
    kerb.kind = tQuastelEntity::Line;
    kerb.colour = 0x00FF00;
    kerb.layer = 7;
    kerb.coords = {{0, 10}, {100, 0}};
    model.AddEntity(kerb);
    tSurveyPlanView other{&model};
    ASSERT_NE(other.PortBit(), view.PortBit());
    tDataView::SetActiveView(&view);
    const auto drawnOfKerb = [&] {
        navigator.Refresh();
        const Bitmap& t = *navigator.Thumbnail();
        int green = 0;
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 128; ++y)
                if ((t.Pixel(x, y) & 0xFFFFFF) == 0x00FF00 || (t.Pixel(x, y) & 0xFFFFFF) == 0x0000FF00) ++green;
        return green;
    };
    const int shown = drawnOfKerb();
    EXPECT_GT(shown, 60);
    layer.SetPortVisibility(false, other.PortBit());
    EXPECT_EQ(drawnOfKerb(), shown) << "hidden in another view only";
    layer.SetPortVisibility(false, view.PortBit());
    EXPECT_EQ(drawnOfKerb(), 0);
    navigator.OnSystemEvent(16);
    EXPECT_FALSE(navigator.HasThumbnail());
    model.SetLayer(7, nullptr);
}

TEST_F(NavigatorTest, PanAndZoomByMouse)
{
    tDataView::SetActiveView(&view);
    navigator.Refresh();
    ASSERT_TRUE(navigator.HasThumbnail());
    const double scale = view.Scale();
    // The plan's centre (50, 5) is at navigator pixel (64, 64); the frame surrounds it.
    const CRect frame = navigator.ViewFrame();
    EXPECT_LT(frame.left, 64);
    EXPECT_GT(frame.right, 64);
    EXPECT_TRUE(navigator.IsOnViewCentre(POINT{64, 64}));
    EXPECT_FALSE(navigator.IsOnViewCentre(POINT{80, 64}));
    navigator.MouseMove(POINT{64, 64});
    EXPECT_EQ(navigator.Cursor(), tNavigatorWindow::kCursorCentre);

    struct Step {
        const char* what;
        POINT down, move, up;
        double centreX, centreY;  // the plan view's centre afterwards
        bool sameScale;
    };
    // 100 m over 128 pixels: 0.78125 m a pixel, y upwards about 5.
    const Step steps[] = {
        {"drag from the centre pans on the way and once more at release", {64, 64}, {80, 64}, {96, 64}, 75, 5, true},
        {"a click re-centres", {32, 80}, {32, 80}, {32, 80}, 25, 5 - 16 * 0.78125, true},
        {"a tiny rectangle re-centres", {100, 20}, {102, 22}, {102, 22}, 50 + 38 * 0.78125, 5 + 42 * 0.78125, true},
    };
    for (const Step& s : steps) {
        // The press must start where the plan view's centre is for a pan-drag; elsewhere it zooms.
        if (std::string(s.what).rfind("drag", 0) == 0) {
            view.SetCentre({50, 5});
            ASSERT_TRUE(navigator.IsOnViewCentre(s.down));
        }
        navigator.LButtonDown(s.down);
        navigator.MouseMove(s.move);
        if (std::string(s.what).rfind("drag", 0) == 0) {
            EXPECT_TRUE(navigator.MoveMode());
            EXPECT_NEAR(view.Centre().x, 50 + 16 * 0.78125, 1e-6) << s.what;
        }
        navigator.LButtonUp(s.up);
        EXPECT_FALSE(navigator.Dragging());
        EXPECT_NEAR(view.Centre().x, s.centreX, 1e-6) << s.what;
        EXPECT_NEAR(view.Centre().y, s.centreY, 1e-6) << s.what;
        EXPECT_EQ(view.Scale() == scale, s.sameScale) << s.what;
    }

    // A zoom rectangle dragged outside collapses onto its anchor and comes back with the pointer.
    navigator.LButtonDown(POINT{20, 50});
    EXPECT_FALSE(navigator.MoveMode());
    navigator.MouseMove(POINT{60, 70});
    EXPECT_EQ(navigator.DragRect(), CRect(20, 50, 60, 70));
    navigator.MouseMove(POINT{140, 90}, false);
    EXPECT_EQ(navigator.DragRect(), CRect(20, 50, 20, 50));
    navigator.MouseMove(POINT{60, 78});
    EXPECT_EQ(navigator.DragRect(), CRect(20, 50, 60, 78));
    navigator.LButtonUp(POINT{60, 78});
    // The plan view now shows the rectangle: (20..60, 50..78) pixels = x 15.625..46.875 m.
    const CoreQuastel::CRectExtent shown = view.CanvasInWorldCoords();
    EXPECT_NEAR((shown.x1 + shown.x2) / 2, 31.25, 1e-6);
    EXPECT_NEAR((shown.y1 + shown.y2) / 2, 5 - 0 * 0.78125, 1e-6);
    EXPECT_LT(view.Scale(), scale);
    EXPECT_GE(std::fabs(shown.x2 - shown.x1), 31.25 - 1e-6);

    // A cancelled drag says so in the status bar; a double click sends command 120.
    std::string status;
    navigator.statusText = [&status](const char* text) { status = text; };
    navigator.LButtonDown(POINT{10, 10});
    navigator.CancelAction();
    EXPECT_FALSE(navigator.Dragging());
    EXPECT_FALSE(status.empty());
    int command = 0;
    navigator.planCommand = [&command](int id) { command = id; };
    navigator.LButtonDblClk(POINT{1, 1});
    EXPECT_EQ(command, 120);
    // Like every click, a double click goes to a tool only while a thumbnail is shown.
    navigator.OnSystemEvent(17);
    command = 0;
    navigator.LButtonDblClk(POINT{1, 1});
    EXPECT_EQ(command, 0);
    navigator.Refresh();
    ASSERT_TRUE(navigator.HasThumbnail());

    // A drag is an action of the navigation tool; hovering is not.
    navigator.MouseMove(POINT{10, 10});
    EXPECT_FALSE(navigator.ActiveTool().IsActive());
    navigator.LButtonDown(POINT{10, 10});
    EXPECT_TRUE(navigator.ActiveTool().IsActive());
    navigator.LButtonUp(POINT{10, 10});
    EXPECT_FALSE(navigator.ActiveTool().IsActive());

    // Without a plan view the mouse goes to the fallback tool: a press on a thumbnail still shown
    // beeps and starts nothing.
    tDataView::SetActiveView(nullptr);
    EXPECT_EQ(&navigator.ActiveTool(), &navigator.FallbackTool());
    navigator.LButtonDown(POINT{64, 64});
    EXPECT_FALSE(navigator.Dragging());
    EXPECT_EQ(navigator.FallbackTool().Beeps(), 1);
    EXPECT_EQ(navigator.Cursor(), tDorxMouseTool::kCursorNo);
    command = 0;
    navigator.LButtonDblClk(POINT{1, 1});
    EXPECT_EQ(command, 0);
}

// The fit puts the plan's outermost points on the thumbnail's edges: each shows there, its mark
// cut by the edge, with its name inside the thumbnail on the mark's inner side. (In the first plan
// the fit's rounding puts the westmost point a hair past the edge.)
// The plan's window draws the plan again while the navigator's frame is dragged, at the release
// and after a zoom rectangle: the plan follows the frame without a click of its own.
TEST_F(NavigatorTest, TheFramesDragRedrawsThePlansWindowOnTheWay)
{
    auto* window = new tPlanViewWnd;  // a view deletes itself when its window goes
    ASSERT_TRUE(window->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    tSurveyPlanView& plan = window->PlanView();
    plan.SetModel(&model);
    plan.SetDeviceSize(400, 300);
    plan.SetCentre({50, 5});
    plan.SetScale(500);
    tDataView::SetActiveView(&plan);
    navigator.Refresh();
    ASSERT_TRUE(navigator.HasThumbnail());
    ASSERT_TRUE(navigator.IsOnViewCentre(POINT{64, 64}));
    window->ClearNeedsPaint();
    navigator.LButtonDown(POINT{64, 64});
    navigator.MouseMove(POINT{80, 64});
    EXPECT_NEAR(plan.Centre().x, 50 + 16 * 0.78125, 1e-6);
    EXPECT_TRUE(window->NeedsPaint()) << "the plan's window was not asked to draw while the frame moved";
    window->ClearNeedsPaint();
    navigator.LButtonUp(POINT{96, 64});
    EXPECT_TRUE(window->NeedsPaint()) << "the release";
    window->ClearNeedsPaint();
    navigator.LButtonDown(POINT{20, 50});
    navigator.MouseMove(POINT{60, 90});
    navigator.LButtonUp(POINT{60, 90});
    EXPECT_TRUE(window->NeedsPaint()) << "the zoom rectangle";
    tDataView::SetActiveView(nullptr);
    plan.SetModel(nullptr);
    window->DestroyWindow();
}

TEST_F(NavigatorTest, TheOutermostPointsShowOnTheEdgesWithTheirNamesInside)
{
    struct Named {
        double x, y;
        const char* name;
    };
    struct Case {
        const char* what;
        double west, south, width;  // the east point stands a fifth of the width higher
    };
    const Case cases[] = {
        {"west point past the edge", 10960, 6915.333333333333, 7091.6153846153848},
        {"a plan 550 m across", 1089, 8325, 552.69230769230774},
        {"whole metres", 0, 0, 100},
    };
    const TempDir state;
    setenv("CORVANE_VIEW_STATE", state.path().c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Named> named = {{c.west, c.south, "W"}, {c.west + c.width, c.south + c.width / 5, "E"}};
        tDorxQuastelDrawing points;
        for (const Named& n : named) {
            tQuastelEntity point;
            point.kind = tQuastelEntity::Point;
            point.coords = {{n.x, n.y}};
            point.text = n.name;
            points.AddEntity(point);
        }
        view.SetModel(&points);
        tDataView::SetActiveView(&view);
        std::filesystem::remove(state.file("navigator.txt"));
        navigator.Refresh();
        ASSERT_TRUE(navigator.HasThumbnail());
        tNavigatorFit fit;
        ASSERT_TRUE(FitNavigatorSquare(points.BoundingBox(), 128, fit));
        // The labels the thumbnail wrote, by name.
        std::map<std::string, CRect> labels;
        std::ifstream in(state.file("navigator.txt"));
        for (std::string word; in >> word;)
            if (word == "label") {
                CRect box;
                std::string name;
                in >> box.left >> box.top >> box.right >> box.bottom >> name;
                labels[name] = box;
            }
        const Bitmap& t = *navigator.Thumbnail();
        const std::uint32_t background = t.Pixel(64, 1);
        for (size_t i = 0; i < 2; ++i) {
            const Named& n = named[i];
            SCOPED_TRACE(n.name);
            double px = 0, py = 0;
            fit.ToPixel(n.x, n.y, px, py);
            const int edge = i == 0 ? 0 : 127, row = static_cast<int>(py);
            EXPECT_NEAR(px, i == 0 ? 0 : 128, 1e-6);
            EXPECT_TRUE(t.Pixel(edge, row) != background || t.Pixel(edge, row - 1) != background)
                << "no mark on the edge";
            ASSERT_TRUE(labels.count(n.name)) << "the name is left out";
            const CRect& box = labels[n.name];
            EXPECT_TRUE(box.left >= 0 && box.right <= 128 && box.top >= 0 && box.bottom <= 128);
            // Beside the mark, on its inner side.
            if (i == 0)
                EXPECT_GT(box.left, px);
            else
                EXPECT_LT(box.right, px);
            EXPECT_LT(box.top, py);
            EXPECT_GT(box.bottom, py);
        }
    }
    unsetenv("CORVANE_VIEW_STATE");
    view.SetModel(&model);
}

// The shell started with a new project open, and its list bar's navigator (null when either fails).
tNavigatorWindow* OpenProjectsNavigator(shell_test::Shell& shell)
{
    if (!shell.Start()) return nullptr;
    const std::string project = shell.dir.file("Navigator");
    shell_test::MakeProject(project);
    if (!shell.app->OpenDocumentFile(project.c_str())) return nullptr;
    shell.Pump();
    if (!shell.Frame()->ListbarView()) return nullptr;
    return dynamic_cast<tNavigatorWindow*>(&shell.Frame()->ListbarView()->NavigatorPane());
}

} // namespace

// The list bar's navigator hears the project's system events: an import or a recompute discards
// the thumbnail and asks for a paint, which draws it anew.
TEST(NavigatorInTheListBar, HearsTheProjectsSystemEvents)
{
    shell_test::Shell shell;
    tNavigatorWindow* navigator = OpenProjectsNavigator(shell);
    ASSERT_NE(navigator, nullptr);
    int asked = 0;
    navigator->changed = [&asked] { ++asked; };
    KodrinClient* client = tDesktop::Client();
    ASSERT_NE(client, nullptr);
    for (const int code : {4, 17, 13}) {
        const int before = asked;
        tSystemEvent event;
        event.code = code;
        client->SystemEventPublisher().Publish(&event);
        EXPECT_GT(asked, before) << "event " << code;
    }
    navigator->changed = nullptr;
}

// Records added, changed or deleted change what the plan draws: the navigator's thumbnail goes
// and it asks for a paint, which draws it anew without the deleted point.
TEST(NavigatorInTheListBar, ARecordDeletedDiscardsTheThumbnail)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Navigator");
    shell_test::MakeProject(project);
    ASSERT_EQ(std::system(("sqlite3 '" + project + "/qvx_v160.MDB' \"INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) "
                           "VALUES ('P1', 10, 20, 0)\"").c_str()), 0);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    ASSERT_NE(shell.Frame()->ListbarView(), nullptr);
    auto* navigator = dynamic_cast<tNavigatorWindow*>(&shell.Frame()->ListbarView()->NavigatorPane());
    ASSERT_NE(navigator, nullptr);
    tDorxQuastelDrawing model;
    tQuastelEntity road;
    road.kind = tQuastelEntity::Line;
    road.coords = {{0, 0}, {100, 10}};
    model.AddEntity(road);
    tSurveyPlanView view(&model);
    view.SetDeviceSize(400, 300);
    view.SetCentre({50, 5});
    view.SetScale(500);
    tDataView::SetActiveView(&view);
    navigator->Refresh();
    ASSERT_TRUE(navigator->HasThumbnail());
    int asked = 0;
    navigator->changed = [&asked] { ++asked; };
    tSelectionSet set;
    set.Append(ttPoint, 1);
    set.DeleteEntities(1, nullptr);
    EXPECT_FALSE(navigator->HasThumbnail());
    EXPECT_GT(asked, 0);
    navigator->changed = nullptr;
    tDataView::SetActiveView(nullptr);
}

// The list bar's navigator follows the project's plan view: a zoom, a pan or a new window size
// of the view asks for a paint, and the frame it then draws is the view's new extent.
TEST(NavigatorInTheListBar, TheFrameFollowsThePlanViewsZoomPanAndSize)
{
    shell_test::Shell shell;
    tNavigatorWindow* navigator = OpenProjectsNavigator(shell);
    ASSERT_NE(navigator, nullptr);
    // A plan view of a small drawing, the active view as the Survey window's is.
    tDorxQuastelDrawing model;
    tQuastelEntity road;
    road.kind = tQuastelEntity::Line;
    road.coords = {{0, 0}, {100, 10}};
    model.AddEntity(road);
    auto plan = std::make_unique<tSurveyPlanView>(&model);
    tSurveyPlanView* view = plan.get();
    view->SetDeviceSize(400, 300);
    view->SetCentre({50, 5});
    view->SetScale(500);
    tDataView::SetActiveView(view);
    ASSERT_EQ(tNavigatorWindow::ActivePlanView(), view);
    navigator->Refresh();
    int asked = 0;
    navigator->changed = [&asked] { ++asked; };
    const CSize size = view->DeviceSize();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"zoom in", [view] { ASSERT_TRUE(view->Zoom(2.0)); }},
        {"pan", [view] { view->Pan(10, -5); }},
        {"wider window", [view, size] { view->SetDeviceSize(size.cx + 50, size.cy); }},
    };
    for (const auto& c : changes) {
        const int before = asked;
        const CoreQuastel::CRectExtent shown = view->CanvasInWorldCoords();
        c.change();
        const CoreQuastel::CRectExtent now = view->CanvasInWorldCoords();
        EXPECT_GT(asked, before) << c.what << ": the navigator was not asked to paint";
        EXPECT_TRUE(now.x1 != shown.x1 || now.x2 != shown.x2 || now.y1 != shown.y1 || now.y2 != shown.y2) << c.what;
    }
    // The same size again shows nothing new and asks for nothing.
    const int before = asked;
    view->SetDeviceSize(view->DeviceSize().cx, view->DeviceSize().cy);
    EXPECT_EQ(asked, before);
    navigator->changed = nullptr;
    tDataView::SetActiveView(nullptr);
}
