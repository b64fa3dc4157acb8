// Plan views: the world window, zooming and panning, drawing the model, the mouse tools and the
// view options.
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tests/PlanProject.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

using CoreQuastel::C2DCoord;
using CoreQuastel::CRectExtent;

namespace {

// A 200 by 100 pixel view centred on (1000, 2000) at 1:1000 (96 dpi: about 0.26 m a pixel).
struct ViewFixture {
    tDorxQuastelDrawing model;
    tArtistView view{&model};
    ViewFixture()
    {
        view.SetDeviceSize(200, 100);
        view.SetCentre({1000, 2000});
        view.SetScale(1000);
    }
};

struct Raster {
    std::shared_ptr<Bitmap> bits = std::make_shared<Bitmap>();
    CDC dc;
    Raster(int w, int h)
    {
        bits->width = w;
        bits->height = h;
        bits->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    }
    std::uint32_t at(int x, int y) const { return bits->Pixel(x, y) & 0xFFFFFF; }
    int Count(std::uint32_t colour) const
    {
        int n = 0;
        for (std::uint32_t p : bits->pixels) n += (p & 0xFFFFFF) == colour;
        return n;
    }
};

tQuastelEntity Entity(tQuastelEntity::Kind kind, std::vector<C2DCoord> coords, std::uint32_t colour, int layer = 0)
{
    tQuastelEntity e;
    e.kind = kind;
    e.coords = std::move(coords);
    e.colour = colour;
    e.layer = layer;
    return e;
}

} // namespace

TEST(PlanViewTest, WorldPaperAndPixelsConvertBothWays)
{
    ViewFixture f;
    const double m = f.view.MetresPerPixel();
    EXPECT_NEAR(m, 1000 / (96 * 39.37007874012), 1e-12);
    struct Case {
        C2DCoord world;
        C2DCoord device;
    };
    for (const Case& k : {Case{{1000, 2000}, {100, 50}}, Case{{1000 - 100 * m, 2000 + 50 * m}, {0, 0}},
                          Case{{1000 + 100 * m, 2000 - 50 * m}, {200, 100}}}) {
        const C2DCoord d = f.view.DeviceCoord(k.world);
        EXPECT_NEAR(d.x, k.device.x, 1e-6);
        EXPECT_NEAR(d.y, k.device.y, 1e-6);
        const C2DCoord w = f.view.WorldCoord(POINT{static_cast<LONG>(k.device.x), static_cast<LONG>(k.device.y)});
        EXPECT_NEAR(w.x, k.world.x, 1e-6);
        EXPECT_NEAR(w.y, k.world.y, 1e-6);
        // Paper metres at 1:1000 are a thousandth of the world's, from the bottom-left corner.
        const C2DCoord paper = f.view.PaperCoord(k.world);
        const C2DCoord back = f.view.WorldFromPaper(paper);
        EXPECT_NEAR(back.x, k.world.x, 1e-6);
        EXPECT_NEAR(back.y, k.world.y, 1e-6);
    }
    const C2DCoord corner = f.view.PaperCoord(f.view.WorldCoord(POINT{0, 100}));
    EXPECT_NEAR(corner.x, 0, 1e-12);
    EXPECT_NEAR(corner.y, 0, 1e-12);
    const CRectExtent canvas = f.view.CanvasInWorldCoords();
    EXPECT_NEAR(canvas.x2 - canvas.x1, 200 * m, 1e-9);
    EXPECT_NEAR(canvas.y2 - canvas.y1, 100 * m, 1e-9);
    EXPECT_TRUE(canvas.Contains(1000, 2000));
}

TEST(PlanViewTest, ZoomPanAndFullExtent)
{
    ViewFixture f;
    // Zooming about a device point keeps the world point under it.
    const POINT mouse{30, 70};
    const C2DCoord before = f.view.WorldCoord(mouse);
    ASSERT_TRUE(f.view.ZoomAt(mouse, 4));
    EXPECT_DOUBLE_EQ(f.view.Scale(), 250);
    const C2DCoord after = f.view.WorldCoord(mouse);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);

    // Factors that are not positive numbers, or would leave the scale range, change nothing.
    for (const double bad : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e-9, 1e9}) {
        EXPECT_FALSE(f.view.Zoom(bad)) << bad;
        EXPECT_FALSE(f.view.ZoomAt(mouse, bad)) << bad;
    }
    EXPECT_DOUBLE_EQ(f.view.Scale(), 250);

    // Panning moves the picture with the mouse: the world moves the other way.
    const C2DCoord centre = f.view.Centre();
    f.view.Pan(10, -4);
    const double m = f.view.MetresPerPixel();
    EXPECT_NEAR(f.view.Centre().x, centre.x - 10 * m, 1e-9);
    EXPECT_NEAR(f.view.Centre().y, centre.y - 4 * m, 1e-9);

    // An empty model has no extent; one point is centred at the present scale; a site is fitted.
    EXPECT_FALSE(f.view.FullExtent());
    f.model.AddEntity(Entity(tQuastelEntity::Point, {{5000, 7000}}, 0));
    ASSERT_TRUE(f.view.FullExtent());
    EXPECT_DOUBLE_EQ(f.view.Scale(), 250);
    EXPECT_NEAR(f.view.Centre().x, 5000, 1e-9);
    f.model.AddEntity(Entity(tQuastelEntity::Line, {{4000, 6900}, {6000, 7100}}, 0));
    const int zooms = f.view.ZoomCount();
    ASSERT_TRUE(f.view.FullExtent());
    EXPECT_GT(f.view.ZoomCount(), zooms);
    const CRectExtent canvas = f.view.CanvasInWorldCoords();
    EXPECT_TRUE(canvas.Contains(4000, 6900));
    EXPECT_TRUE(canvas.Contains(6000, 7100));
    // The wider side fills the view but for the margins.
    EXPECT_NEAR((canvas.x2 - canvas.x1) / 2000, 1.1, 1e-9);
}

// The open project, its coordinate system changed as the coordinate system command changes it.
class ProjectAxes {
public:
    ProjectAxes()
    {
        tProjectionModifier::Reset();
        tDesktop::Client(&project_.Master());
    }
    ~ProjectAxes()
    {
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
    }
    // The project's grid counts its eastings westward and its northings southward as asked.
    bool Turn(bool west, bool south)
    {
        tTolvarGeoParameters p = project_.Master().TheProjection()->GeoParameters();
        tTolvarAziParameters azi = p.AziParameters();
        azi.IncreasesWest(west ? 1 : 0);
        azi.IncreasesSouth(south ? 1 : 0);
        p.AziParameters(azi);
        tTolvarWorldTransformer t;
        if (!t.Create(p)) return false;
        tTolvarWorldTransformer* slot = &t;
        return tProjectionModifier::ConvertDatabase(slot, 0, 0, 0) == 1;
    }

private:
    PlanProject project_;
};

// The model holds the grid's own coordinates, east and north, whatever the project's grid counts
// westward or southward (the record sets turn what the database keeps): a view draws them east
// right and north up, and the drawing, the pixel conversions, zoom and pan agree on it.
TEST(PlanViewTest, TheAxesRunEastAndNorthWhateverTheProjectsGridConventions)
{
    struct Case {
        bool west, south;
    };
    ProjectAxes project;
    for (const Case& k : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(k.west) + " " + std::to_string(k.south));
        ASSERT_TRUE(project.Turn(k.west, k.south));
        ViewFixture f;
        tViewOptions options;
        options.pointSize = 1;
        f.view.SetOptions(options);
        const double m = f.view.MetresPerPixel();
        // A point 20 pixels' worth of grid east and 10 of grid north of the centre.
        const C2DCoord world{1000 + 20 * m + m / 2, 2000 + 10 * m - m / 2};
        f.model.AddEntity(Entity(tQuastelEntity::Point, {world}, 0xFF0000));
        const C2DCoord d = f.view.DeviceCoord(world);
        EXPECT_NEAR(d.x, 100 + 20 + 0.5, 1e-6);
        EXPECT_NEAR(d.y, 50 - (10 - 0.5), 1e-6);
        Raster r(200, 100);
        f.view.Draw(r.dc, CRect(0, 0, 200, 100));
        EXPECT_EQ(r.Count(0x0000FF), 1);
        EXPECT_EQ(r.at(static_cast<int>(d.x), static_cast<int>(d.y)), 0x0000FFu) << "drawn where the pixels say";
        const C2DCoord back = f.view.WorldCoord(POINT{static_cast<LONG>(d.x), static_cast<LONG>(d.y)});
        EXPECT_NEAR(back.x, world.x, m);
        EXPECT_NEAR(back.y, world.y, m);
        const C2DCoord fromPaper = f.view.WorldFromPaper(f.view.PaperCoord(world));
        EXPECT_NEAR(fromPaper.x, world.x, 1e-6);
        EXPECT_NEAR(fromPaper.y, world.y, 1e-6);

        // The point under the mouse stays under it; a drag takes the picture with the mouse.
        const POINT mouse{30, 70};
        const C2DCoord under = f.view.WorldCoord(mouse);
        ASSERT_TRUE(f.view.ZoomAt(mouse, 4));
        EXPECT_NEAR(f.view.WorldCoord(mouse).x, under.x, 1e-9);
        EXPECT_NEAR(f.view.WorldCoord(mouse).y, under.y, 1e-9);
        const C2DCoord grabbed = f.view.DeviceCoord(world);
        f.view.Pan(10, -4);
        EXPECT_NEAR(f.view.DeviceCoord(world).x, grabbed.x + 10, 1e-6);
        EXPECT_NEAR(f.view.DeviceCoord(world).y, grabbed.y - 4, 1e-6);
        // A fitted extent lands in the middle of the device rectangle asked for.
        ASSERT_TRUE(f.view.SetZoomTransform(CRectExtent(900, 1900, 1100, 2100), CRectExtent(0, 0, 60, 100), 1));
        const C2DCoord middle = f.view.DeviceCoord({1000, 2000});
        EXPECT_NEAR(middle.x, 30, 1e-6);
        EXPECT_NEAR(middle.y, 50, 1e-6);
    }
}

TEST(PlanViewTest, DrawsTheModelThroughThePortWhereTheViewSaysAndHidesLayers)
{
    ViewFixture f;
    tMapLayer hidden(&f.model, 7);
    f.model.SetLayer(7, &hidden);
    tViewOptions options;
    options.background = 0xFFFFFF;
    options.pointSize = 1;
    f.view.SetOptions(options);
    const double m = f.view.MetresPerPixel();
    // A red line across the middle row, running far beyond the view on both sides.
    f.model.AddEntity(Entity(tQuastelEntity::Line, {{1000 - 1e6, 2000}, {1000 + 1e6, 2000}}, 0x0000FF));
    // A blue point 20 pixels right of and 10 up from the centre; a green one on the hidden layer.
    f.model.AddEntity(Entity(tQuastelEntity::Point, {{1000 + 20 * m + m / 2, 2000 + 10 * m - m / 2}}, 0xFF0000));
    const std::int32_t onHidden = f.model.AddEntity(Entity(tQuastelEntity::Point, {{1000, 2000 + 20 * m}}, 0x00FF00, 7));
    hidden.SetPortVisibility(false, 0xFFFF);

    Raster r(200, 100);
    f.view.Draw(r.dc, CRect(0, 0, 200, 100));
    EXPECT_EQ(f.view.ArtistPort(), nullptr);
    EXPECT_EQ(f.model.DrawingDepth(), 0);
    const C2DCoord point = f.view.DeviceCoord(f.model.FindEntity(2)->coords[0]);
    EXPECT_EQ(r.at(static_cast<int>(point.x), static_cast<int>(point.y)), 0x0000FFu);
    EXPECT_EQ(r.at(0, 50), 0xFF0000u);
    EXPECT_EQ(r.at(199, 50), 0xFF0000u);
    EXPECT_EQ(r.Count(0x00FF00), 0);
    EXPECT_EQ(r.Count(0xFF0000), 200);

    // Shown again, the layer's point is drawn; a dead entity is not.
    hidden.SetPortVisibility(true, 0xFFFF);
    f.model.FindEntity(2)->flags = 0;
    Raster again(200, 100);
    f.view.Draw(again.dc, CRect(0, 0, 200, 100));
    EXPECT_EQ(again.Count(0x00FF00), 1);
    EXPECT_EQ(again.Count(0x0000FF), 0);
    EXPECT_TRUE(f.model.RemoveEntity(onHidden));
    EXPECT_EQ(f.model.FindEntity(onHidden), nullptr);
    EXPECT_FALSE(f.model.RemoveEntity(onHidden));
}

TEST(PlanViewTest, MouseToolsZoomAndPan)
{
    ViewFixture f;
    tZoomWindowTool zoom;
    f.view.SetMouseTool(&zoom);
    // A dragged rectangle comes to fill the view (its wider side).
    const CRectExtent wanted = f.view.TransformRect(CRect(20, 10, 120, 60));
    f.view.MouseDown(POINT{20, 10}, 0);
    f.view.MouseMove(POINT{120, 60}, 0);
    EXPECT_EQ(zoom.MouseRectangle(), CRect(20, 10, 120, 60));
    f.view.MouseUp(POINT{120, 60}, 0);
    EXPECT_FALSE(zoom.Dragging());
    EXPECT_NEAR(f.view.Scale(), 500, 1e-6);
    EXPECT_NEAR(f.view.Centre().x, (wanted.x1 + wanted.x2) / 2, 1e-9);
    // A click zooms in twice about the point.
    f.view.MouseDown(POINT{50, 50}, 0);
    f.view.MouseUp(POINT{51, 50}, 0);
    EXPECT_NEAR(f.view.Scale(), 250, 1e-6);

    tPanTool pan;
    f.view.SetMouseTool(&pan);
    const C2DCoord grabbed = f.view.WorldCoord(POINT{40, 40});
    f.view.MouseDown(POINT{40, 40}, 0);
    f.view.MouseMove(POINT{45, 38}, 0);
    f.view.MouseMove(POINT{60, 30}, 0);
    f.view.MouseUp(POINT{60, 30}, 0);
    const C2DCoord under = f.view.WorldCoord(POINT{60, 30});
    EXPECT_NEAR(under.x, grabbed.x, 1e-9);
    EXPECT_NEAR(under.y, grabbed.y, 1e-9);
    // Moves without a press do nothing.
    f.view.MouseMove(POINT{0, 0}, 0);
    EXPECT_NEAR(f.view.WorldCoord(POINT{60, 30}).x, grabbed.x, 1e-9);

    struct Ratio {
        CRect in;
        double ratio;
        CRect out;
    };
    for (const Ratio& k : {Ratio{CRect(0, 0, 10, 10), 2.0, CRect(-5, 0, 15, 10)},
                           Ratio{CRect(10, 10, 0, 0), 0.5, CRect(0, -5, 10, 15)},
                           Ratio{CRect(0, 0, 20, 10), 2.0, CRect(0, 0, 20, 10)},
                           Ratio{CRect(0, 0, 20, 10), 0.0, CRect(0, 0, 20, 10)}}) {
        CRect r = k.in;
        tDorxMouseTool::FixRectRatio(r, k.ratio);
        EXPECT_EQ(r, k.out);
    }
    EXPECT_TRUE(tDorxMouseTool::RectTooSmall(CRect(0, 0, 3, 50)));
    EXPECT_TRUE(tDorxMouseTool::RectTooSmall(CRect(0, 50, 50, 47)));
    EXPECT_FALSE(tDorxMouseTool::RectTooSmall(CRect(0, 0, 4, 4)));
}

TEST(PlanViewTest, OptionsAreSavedAndLoadedAndTheActiveViewIsForgotten)
{
    suite_testing::TempDir dir;
    const std::string file = dir.file("view.ini");
    tSurveyPlanView view;
    tViewOptions o;
    o.background = 0x102030;
    o.pointSize = 5;
    o.showText = false;
    view.SetOptions(o);
    ASSERT_TRUE(view.SaveViewOptions(file, "Plan View"));
    tSurveyPlanView other;
    EXPECT_TRUE(other.LoadViewOptions(file, "Plan View"));
    EXPECT_EQ(other.Options(), o);
    // Missing and unreadable values keep what the view has.
    {
        std::ofstream bad(dir.file("bad.ini"));
        bad << "[Plan View]\nBackground=red\nPoint Size=9999\nShow Text=1\n";
    }
    tSurveyPlanView third;
    third.SetOptions(o);
    third.LoadViewOptions(dir.file("bad.ini"), "Plan View");
    EXPECT_EQ(third.Options().background, 0x102030u);
    EXPECT_EQ(third.Options().pointSize, 5);
    EXPECT_TRUE(third.Options().showText);
    EXPECT_FALSE(third.LoadViewOptions(dir.file("none.ini"), "Plan View"));

    {
        tSurveyPlanView active;
        tDataView::SetActiveView(&active);
        EXPECT_EQ(tDataView::ActiveView(), &active);
    }
    EXPECT_EQ(tDataView::ActiveView(), nullptr);
}

TEST(PlanViewTest, GridBehindAndTopMostItemsOver)
{
    // 1:1000 at 96 dpi with the centre on a grid crossing; 10 m grid lines.
    ViewFixture f;
    f.view.SetCentre({1000, 2000});
    tViewOptions options;
    options.background = 0xFFFFFF;
    f.view.SetOptions(options);
    tGridLineModel grid;
    ASSERT_TRUE(grid.SetSpacing(10));
    grid.SetColour(RGB(0, 255, 0));
    f.view.SetGridModel(&grid);
    tTopMostModel overlay;
    f.view.SetTopMostModel(&overlay);

    // Grid lines off: nothing but the background.
    Raster off(200, 100);
    f.view.Draw(off.dc, CRect(0, 0, 200, 100));
    EXPECT_EQ(off.Count(0xFFFFFF), 200 * 100);

    grid.SetOptions(tGridLineModel::ShowLines);
    // A model line along the grid line through the centre, and a top-most line over it.
    f.model.AddEntity(Entity(tQuastelEntity::Line, {{1000, 1900}, {1000, 2100}}, RGB(255, 0, 0)));
    auto line = std::make_unique<tTMLine>();
    line->SetColour(RGB(0, 0, 255));
    line->SetFrom(CoreQuastel::C3DCoord{900, 2000, 0});
    tTMLine* preview = static_cast<tTMLine*>(overlay.Append(std::move(line)));
    Raster r(200, 100);
    f.view.Draw(r.dc, CRect(0, 0, 200, 100));
    const C2DCoord centre = f.view.DeviceCoord({1000, 2000});
    // The port truncates device coordinates, so a line on a whole pixel may land one pixel left of
    // it; the column is found from the model line itself.
    int cx = static_cast<int>(centre.x);
    if (r.at(cx, 5) != 0xFF0000u) --cx;
    const int cy = static_cast<int>(centre.y);
    const C2DCoord next = f.view.DeviceCoord({1020, 2000});
    EXPECT_TRUE(r.at(static_cast<int>(next.x), 5) == 0x00FF00u || r.at(static_cast<int>(next.x) - 1, 5) == 0x00FF00u);
    EXPECT_EQ(r.at(cx, 5), 0xFF0000u);                        // the model over the grid
    EXPECT_EQ(r.at(10, cy), 0x00FF00u);                       // the preview has no end yet
    preview->SetTo(CoreQuastel::C3DCoord{1100, 2000, 0});
    Raster over(200, 100);
    f.view.Draw(over.dc, CRect(0, 0, 200, 100));
    EXPECT_EQ(over.at(10, cy), 0x0000FFu);
    EXPECT_EQ(over.at(cx, cy), 0x0000FFu);                    // over the model too

    EXPECT_TRUE(overlay.Delete(preview));
    EXPECT_FALSE(overlay.Delete(preview));
    EXPECT_EQ(overlay.Count(), 0u);

    // Spacings that would fill the view are not drawn; bad spacings are refused.
    ASSERT_TRUE(grid.SetSpacing(0.001));
    Raster dense(200, 100);
    f.view.Draw(dense.dc, CRect(0, 0, 200, 100));
    EXPECT_EQ(dense.Count(0x00FF00), 0);
    for (const double bad : {0.0, -5.0, std::nan("")}) EXPECT_FALSE(grid.SetSpacing(bad));

    // The shared top-most model lives until it is deleted.
    tTopMostModel& shared = tTopMostModel::TheModel();
    EXPECT_EQ(&tTopMostModel::TheModel(), &shared);
    shared.Append(std::make_unique<tTMLine>());
    tTopMostModel::DeleteModel();
    EXPECT_EQ(tTopMostModel::TheModel().Count(), 0u);
    tTopMostModel::DeleteModel();
}
