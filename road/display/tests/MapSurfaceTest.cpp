// The map surface's window, transform, view history and printing geometry.
#include "road/display/tests/DisplayTest.h"

#include "road/display/Mapdisp.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Adds nothing to the base fixture: each test makes the surface it needs, because size, window and
// aspect differ between them.
class MapSurfaceTest : public DisplayTest {};

// One request and its result: the control's size and aspect rule, the corners asked for, then the
// edges expected after fitting.
struct WindowCase {
    const char* name;
    int width, height;
    bool square;
    double x1, y1, x2, y2;
    double originX, originY, limitX, limitY;
};

TEST_F(MapSurfaceTest, FittedWindowsAreWidenedAndCentred)
{
    // At 427 by 273 a height of 1000 needs a width of 1000 * 427 / 273 = 1564.10, so 282.05 is
    // added on each side. At 200 by 400 a width of 1000 needs a height of 2000, which about the
    // centre 50 gives -950 to 1050.
    const WindowCase cases[] = {
        // The narrower extent widens to the control's shape about the requested centre.
        {"square request on a wide surface", 427, 273, true, 0, 0, 1000, 1000, -282.0513, 0, 1282.0513, 1000},
        {"corners in any order", 427, 273, true, 1000, 1000, 0, 0, -282.0513, 0, 1282.0513, 1000},
        {"wide request on a tall surface", 200, 400, true, 0, 0, 1000, 100, 0, -950, 1000, 1050},
        // A window below 0.001 grows to 0.001 about its centre, one above 2e7 shrinks to 2e7.
        {"too narrow", 400, 400, false, 5, 5, 5.0002, 6, 4.9996, 5, 5.0006, 6},
        {"too wide", 400, 400, false, -3e7, 0, 5e7, 1, 0, 0, 2e7, 1},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made by hand because the aspect rule has to be in place before the first resize.
        auto s = std::make_unique<TMapSurface>(nullptr);
        s->SquareAspect = c.square;
        s->ResizeTo(c.width, c.height);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        // FitWindow changes its arguments in place; SetWindow then takes the fitted corners with
        // no margin.
        s->FitWindow(x1, y1, x2, y2);
        s->SetWindow(x1, y1, x2, y2, 0);
        EXPECT_NEAR(s->OriginX, c.originX, 1e-4);
        EXPECT_NEAR(s->OriginY, c.originY, 1e-4);
        EXPECT_NEAR(s->LimitX, c.limitX, 1e-4);
        EXPECT_NEAR(s->LimitY, c.limitY, 1e-4);
        // The limits and scales are derived values and must agree with the origin, the width and
        // the control's size after each change.
        EXPECT_DOUBLE_EQ(s->LimitX, s->OriginX + s->WidthX);
        EXPECT_DOUBLE_EQ(s->PixelsPerUnitX, c.width / s->WidthX);
        EXPECT_DOUBLE_EQ(s->UnitsPerPixelY, s->WidthY / c.height);
    }
}

TEST_F(MapSurfaceTest, SetWindowKeepsAWidthAndCallsTheViewChange)
{
    auto s = MakeSurface(400, 200);
    int changes = 0;
    s->OnViewChange = [&](TObject* sender) {
        EXPECT_EQ(sender, s.get());
        ++changes;
    };
    // Both corners equal in x: the width becomes 10, centred on the request; the height follows
    // the square aspect.
    s->SetWindow(5, 0, 5, 100, 0);
    EXPECT_EQ(s->WidthX, 10);
    EXPECT_DOUBLE_EQ(s->OriginX, 0);
    EXPECT_DOUBLE_EQ(s->WidthY, 5);
    EXPECT_DOUBLE_EQ(s->CentreY, 50);
    // A margin widens every side by its share of the size.
    s->SetWindow(0, 0, 100, 50, 0.05);
    EXPECT_DOUBLE_EQ(s->WidthX, 110);
    EXPECT_DOUBLE_EQ(s->OriginX, -5);
    // One call for each SetWindow, counted from when the handler was installed.
    EXPECT_EQ(changes, 2);
}

TEST_F(MapSurfaceTest, ScaleKeepsTheOriginAndTheShape)
{
    auto s = MakeSurface(400, 200, 0, 0, 1000, 500);
    // The scale is the world width shown: 500 units across, and half of that upwards on a control
    // twice as wide as it is high.
    s->SetScale(500);
    EXPECT_DOUBLE_EQ(s->OriginX, 0);
    EXPECT_DOUBLE_EQ(s->OriginY, 0);
    EXPECT_DOUBLE_EQ(s->LimitX, 500);
    EXPECT_DOUBLE_EQ(s->LimitY, 250);
    EXPECT_DOUBLE_EQ(s->Scale(), 500);
}

TEST_F(MapSurfaceTest, AxisDirectionsChooseTheStartingEdges)
{
    struct Case {
        int xDir, yDir;
        int originColumn, originRow; // the device pixel of (OriginX, OriginY)
        int limitColumn, limitRow;   // of (LimitX, LimitY)
    };
    // The origin lands on an edge pixel, but the limit lands one pixel past the opposite edge:
    // column 400 of 0 to 399, or -1 when the axis is mirrored. Rows behave the same way with 199,
    // and y direction 1 puts the origin at the bottom.
    const Case cases[] = {{1, 1, 0, 199, 400, -1}, {-1, 1, 399, 199, -1, -1}, {1, -1, 0, 0, 400, 200},
                          {-1, -1, 399, 0, -1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xDir) + "," + std::to_string(c.yDir));
        auto s = MakeSurface(400, 200, 0, 0, 1000, 500);
        s->SetXAxesDirection(c.xDir);
        s->SetYAxesDirection(c.yDir);
        int x = 0, y = 0;
        s->WorldToPixel(x, y, s->OriginX, s->OriginY);
        EXPECT_EQ(x, c.originColumn);
        EXPECT_EQ(y, c.originRow);
        s->WorldToPixel(x, y, s->LimitX, s->LimitY);
        EXPECT_EQ(x, c.limitColumn);
        EXPECT_EQ(y, c.limitRow);
    }
}

TEST_F(MapSurfaceTest, ResizingKeepsTheOriginAndThePixelSize)
{
    auto s = MakeSurface(400, 200, 100, 50, 1100, 550);
    const double ppuX = s->PixelsPerUnitX, ppuY = s->PixelsPerUnitY, width = s->WidthX, height = s->WidthY;
    // Twice the columns at the same scale show twice the world width. The origin stays put, so the
    // new space appears at the far side.
    s->ResizeTo(800, 200);
    EXPECT_DOUBLE_EQ(s->WidthX, 2 * width);
    EXPECT_DOUBLE_EQ(s->WidthY, height);
    EXPECT_DOUBLE_EQ(s->OriginX, 100);
    EXPECT_DOUBLE_EQ(s->OriginY, 50);
    EXPECT_DOUBLE_EQ(s->PixelsPerUnitX, ppuX);
    EXPECT_DOUBLE_EQ(s->PixelsPerUnitY, ppuY);
    EXPECT_EQ(s->PixelRight, 799);
    EXPECT_EQ(s->OffscreenBitmap.Width(), 800);

    // Without the square aspect the same window is stretched over the new size.
    s->SquareAspect = false;
    s->ResizeTo(400, 400);
    EXPECT_DOUBLE_EQ(s->WidthX, 2 * width);
    EXPECT_DOUBLE_EQ(s->WidthY, height);
    EXPECT_DOUBLE_EQ(s->PixelsPerUnitY, 400 / height);
}

TEST_F(MapSurfaceTest, PixelsComeBackWithinHalfAPixel)
{
    for (int dir : {1, -1}) {
        auto s = MakeSurface(427, 273, 1234.5, -876.25, 1734.5, -376.25);
        s->SetXAxesDirection(dir);
        // The y axis takes the opposite sign, so each pass mirrors exactly one of the two axes.
        s->SetYAxesDirection(-dir);
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                // The odd offsets keep points off the pixel grid, and at i = 20 the point lies
                // slightly outside the window, where the conversion must still be reversible.
                const double x = s->OriginX + s->WidthX * i / 20.0 + 0.37;
                const double y = s->OriginY + s->WidthY * j / 20.0 - 0.61;
                int px = 0, py = 0;
                s->WorldToPixel(px, py, x, y);
                double bx = 0, by = 0;
                s->PixelToWorld(px, py, bx, by);
                // Rounding to the nearest pixel moves a point by at most half a pixel, and the
                // small extra term absorbs floating-point error.
                EXPECT_LE(std::fabs(bx - x), s->UnitsPerPixelX / 2 + 1e-9);
                EXPECT_LE(std::fabs(by - y), s->UnitsPerPixelY / 2 + 1e-9);
            }
    }
}

TEST_F(MapSurfaceTest, HalvesRoundToEven)
{
    // 1e15 + 0.5 is held exactly by a double, so it is a true half and goes to the even
    // 1000000000000000.
    const std::pair<double, std::int64_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                                      {-2.5, -2}, {3.4999, 3}, {1e15 + 0.5, 1000000000000000}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundToInt64(value), expected) << value;
    // One world unit a pixel: a point half way between two columns takes the even one.
    auto s = MakeSurface(400, 400, 0, 0, 400, 400);
    // The halves below are halves of a pixel only at this scale, so the test stops if it differs.
    ASSERT_DOUBLE_EQ(s->PixelsPerUnitX, 1);
    int x = 0, y = 0;
    s->WorldToPixel(x, y, 2.5, 0);
    EXPECT_EQ(x, 2);
    s->WorldToPixel(x, y, 3.5, 0);
    EXPECT_EQ(x, 4);
}

TEST_F(MapSurfaceTest, OverflowingCoordinatesGiveMinusOne)
{
    auto s = MakeSurface(400, 400);
    // The pixel variables are plain ints, so 1e12 is already too large although RoundToInt64
    // accepts 1e15. NaN has no integer value at all.
    for (double far : {1e300, 1e12, -1e12, std::nan("")}) {
        int x = 0, y = 0;
        // Both results become -1, even though y = 10 could have been converted. WorldToDevice
        // reports the same input by throwing.
        s->WorldToPixel(x, y, far, 10);
        EXPECT_EQ(x, -1) << far;
        EXPECT_EQ(y, -1) << far;
        EXPECT_THROW(s->WorldToDevice(far, 10, x, y), EIntOverflow) << far;
    }
    // The 64-bit limit is about 9.22e18.
    EXPECT_THROW(RoundToInt64(1e19), EIntOverflow);
}

TEST_F(MapSurfaceTest, RotationMatchesTheRotationMatrix)
{
    // The expected values come from numpy, so the surface's rotation is checked against a separate
    // calculation and not against itself.
    auto s = MakeSurface(400, 300, 100, 200, 500, 500);
    s->SetRotation(30);
    ASSERT_TRUE(s->IsRotated);
    std::ostringstream args;
    // 17 significant digits carry a double through text unchanged; fewer could move a point across
    // a rounding boundary.
    args.precision(17);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            points.emplace_back(s->OriginX + s->WidthX * i / 6.0 + 0.3, s->OriginY + s->WidthY * j / 6.0 + 0.7);
            args << " " << points.back().first << " " << points.back().second;
        }
    // Turns each point counter-clockwise by 30 degrees about the window's centre, then scales it
    // to pixels. Points are rows, hence the transposed matrix, and rint rounds halves to even as
    // RoundToInt64 does.
    std::ostringstream script;
    script.precision(17);
    script << "import sys, numpy as np\n"
           << "a = np.radians(30.0)\n"
           << "m = np.array([[np.cos(a), -np.sin(a)], [np.sin(a), np.cos(a)]])\n"
           << "c = np.array([" << s->CentreX << ", " << s->CentreY << "])\n"
           << "p = np.array([float(v) for v in sys.argv[1:]]).reshape(-1, 2)\n"
           << "r = (p - c) @ m.T + c\n"
           << "dx = np.rint((r[:, 0] - " << s->OriginX << ") * " << s->PixelsPerUnitX << ")\n"
           << "dy = " << s->PixelBottom << " - np.rint((r[:, 1] - " << s->OriginY << ") * " << s->PixelsPerUnitY
           << ")\n"
           << "for i in range(len(p)): print('%.12f %.12f %d %d' % (r[i, 0], r[i, 1], dx[i], dy[i]))\n";
    suite_testing::TempDir dir;
    const std::string path = dir.write("rotate.py", script.str());
    std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 " + path + args.str()));
    for (const auto& [x, y] : points) {
        double rx = 0, ry = 0;
        int dx = 0, dy = 0;
        // Results are read in the order the points were passed. Missing output, for instance when
        // the script fails, ends the test here.
        ASSERT_TRUE(out >> rx >> ry >> dx >> dy) << "numpy gave no answer";
        double ox = 0, oy = 0;
        s->RotatePoint(ox, oy, x, y);
        EXPECT_NEAR(ox, rx, 1e-8);
        EXPECT_NEAR(oy, ry, 1e-8);
        int px = 0, py = 0;
        // Takes the unrotated point: WorldToDevice applies the rotation itself.
        s->WorldToDevice(x, y, px, py);
        EXPECT_EQ(px, dx) << x << "," << y;
        EXPECT_EQ(py, dy) << x << "," << y;
    }
}

TEST_F(MapSurfaceTest, RotatedWindowIsTheBoxOfItsCorners)
{
    auto s = MakeSurface(400, 200, 0, 0, 1000, 500);
    s->SetRotation(90);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A quarter turn about (500,250) exchanges the half sizes 500 and 250, so x runs from 250 to
    // 750 and y from -250 to 750.
    s->GetWindow(x1, y1, x2, y2);
    EXPECT_NEAR(x1, 250, 1e-6);
    EXPECT_NEAR(x2, 750, 1e-6);
    EXPECT_NEAR(y1, -250, 1e-6);
    EXPECT_NEAR(y2, 750, 1e-6);
}

TEST_F(MapSurfaceTest, WindowTests)
{
    auto s = MakeSurface(400, 400, 0, 0, 100, 100);
    struct Case {
        double x1, y1, x2, y2;
        bool intersects;
    };
    // The first two rectangles share just an edge with the window, and that does not count as
    // intersecting. A point on the edge, tested below, does count as inside.
    const Case rects[] = {{100, 0, 200, 100, false}, {-50, 100, 50, 150, false}, {99, 99, 200, 200, true},
                          {-10, -10, 110, 110, true}, {200, 200, 300, 300, false}};
    for (const Case& c : rects)
        EXPECT_EQ(s->RectIntersectsWindow(c.x1, c.y1, c.x2, c.y2), c.intersects) << c.x1 << "," << c.y1;
    EXPECT_TRUE(s->PointInWindow(100, 0));
    EXPECT_FALSE(s->PointInWindow(100.01, 0));
    // The point is half a unit outside on both axes, within the margin of 1.
    EXPECT_TRUE(s->PointNearWindow(100.5, -0.5, 1));
    double x1 = -50, y1 = 50, x2 = 150, y2 = 50;
    // The end points are cut in place, in world units.
    ASSERT_TRUE(s->ClipLineToWindow(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 100);
    // This line lies wholly above the window, so the call reports that nothing is left.
    x1 = -50, y1 = 150, x2 = 50, y2 = 250;
    EXPECT_FALSE(s->ClipLineToWindow(x1, y1, x2, y2));
}

TEST_F(MapSurfaceTest, ViewHistoryKeepsAHundredDistinctViews)
{
    auto s = MakeSurface(400, 400, 0, 0, 100, 100);
    s->PopView(); // empty: nothing
    EXPECT_DOUBLE_EQ(s->OriginX, 0);
    s->PushView();
    // The same view pushed again adds no entry.
    s->PushView();
    EXPECT_EQ(s->ViewHistory.size(), 1u);
    // With the view at origin 0 this makes 101 distinct views, one more than the history holds, so
    // the oldest drops out and the view at origin 1 becomes the front.
    for (int i = 1; i <= 100; ++i) {
        s->SetWindow(i, 0, i + 100, 100, 0);
        s->PushView();
    }
    ASSERT_EQ(s->ViewHistory.size(), 100u);
    EXPECT_DOUBLE_EQ(s->ViewHistory.front()->OriginX, 1);
    // This view is never pushed. PopView goes back to the last stored one, at origin 100, and
    // takes it off the list.
    s->SetWindow(-500, -500, 500, 500, 0);
    s->PopView();
    EXPECT_DOUBLE_EQ(s->OriginX, 100);
    EXPECT_DOUBLE_EQ(s->WidthX, 100);
    EXPECT_EQ(s->ViewHistory.size(), 99u);
    EXPECT_TRUE(s->HasViewHistory());
    s->ClearViewHistory();
    EXPECT_FALSE(s->HasViewHistory());
}

TEST_F(MapSurfaceTest, PrintingScalesTheDrawingAreaToThePage)
{
    auto s = MakeSurface(400, 200, 0, 0, 1000, 500);
    // A refused start must leave the surface in its screen state.
    EXPECT_FALSE(s->BeginPrint()) << "no printer";
    EXPECT_TRUE(s->IsScreenSurface());

    suite_testing::TempDir dir;
    win::PrinterInfo printer;
    printer.name = "Plans";
    printer.port = dir.file("view.pdf");
    printer.paper = "A4,landscape";
    printer.resolution = 150;
    ASSERT_TRUE(win::AddPrinter(printer));
    const double ppuX = s->PixelsPerUnitX;
    ASSERT_TRUE(s->BeginPrint());
    EXPECT_TRUE(s->Printing);
    EXPECT_FALSE(s->IsScreenSurface());
    // A4 across at 150 dpi is 1754 pixels: the page limits by its width (1754 / 400).
    const double factor = std::min(1754.0 / 400, 1240.0 / 200);
    EXPECT_NEAR(s->PrintFactor, factor, 0.01);
    EXPECT_NEAR(s->PixelsPerUnitX, ppuX * s->PrintFactor, 1e-9);
    // While printing, this is the full scaled width, about 1754; on the screen it is the width
    // less one, 399.
    EXPECT_EQ(s->PixelRight, static_cast<int>(std::nearbyint(400 * s->PrintFactor)));
    EXPECT_EQ(s->MinPenWidth, 1);
    EXPECT_EQ(s->MarkSize, 3);
    s->DrawLine(clRed, 0, 0, 1000, 500);
    s->EndPrint();
    EXPECT_FALSE(s->Printing);
    // EndPrint has to put back the screen's extent, scale and canvas, or later drawing would use
    // the page's.
    EXPECT_EQ(s->PixelRight, 399);
    EXPECT_DOUBLE_EQ(s->PixelsPerUnitX, ppuX);
    EXPECT_EQ(s->DrawCanvas, &s->Canvas);
    EXPECT_EQ(suite_testing::readFile(printer.port).compare(0, 5, "%PDF-"), 0);
}

} // namespace

namespace {

TEST_F(MapSurfaceTest, FormsStoreTheSurfacesWindow)
{
    // The form text names its classes, so they must be registered before it is read.
    RegisterVclControls();
    RegisterMapControls();
    TForm form(nullptr);
    // The text gives no OriginX, which therefore stays 0, and the other values agree with each
    // other: 550.787 + 2730 = 3280.787, and 4270 units over 427 pixels make 0.1 pixels a unit.
    ReadFormText(form, "object Plan: TForm\n"
                       "  Width = 600\n"
                       "  Height = 400\n"
                       "  object Surface: TMapSurface\n"
                       "    Left = 0\n"
                       "    Top = 0\n"
                       "    Width = 427\n"
                       "    Height = 273\n"
                       "    Caption = 'Surface'\n"
                       "    OriginY = 550.786904761904\n"
                       "    WidthX = 4270\n"
                       "    WidthY = 2730\n"
                       "    LimitY = 3280.7869047619\n"
                       "    Scale = 4270\n"
                       "    YAxesDirection = -1\n"
                       "  end\n"
                       "  object Display: TMapDisplay\n"
                       "    DrawScale = True\n"
                       "  end\n"
                       "end\n");
    auto* surface = form.Find<TMapSurface>("Surface");
    auto* display = form.Find<TMapDisplay>("Display");
    EXPECT_TRUE(display->DrawScale);
    // The text holds a caption for the surface, but it is not taken over.
    EXPECT_EQ(surface->Caption(), "");
    EXPECT_DOUBLE_EQ(surface->OriginX, 0);
    EXPECT_NEAR(surface->OriginY, 550.786904761904, 1e-9);
    EXPECT_DOUBLE_EQ(surface->WidthX, 4270);
    EXPECT_NEAR(surface->LimitY, 3280.7869047619, 1e-9);
    EXPECT_DOUBLE_EQ(surface->PixelsPerUnitX, 0.1);
    EXPECT_EQ(surface->YAxesDirection(), -1);
    int x = 0, y = 0;
    surface->WorldToPixel(x, y, surface->OriginX, surface->OriginY);
    EXPECT_EQ(y, 0) << "origin on the top row";
    // The link works both ways: giving the display its surface also sets the surface's pointer
    // back to the display.
    display->SetMapView(surface);
    EXPECT_EQ(surface->MapDisplay, display);
}

} // namespace
