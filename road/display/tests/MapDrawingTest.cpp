// The map surface's drawing: clipping, marks, arcs, draw modes, the screen refresh of long
// redraws and the plan colours.
#include "road/display/tests/DisplayTest.h"

#include "platform/vcl/Registry.h"
#include "road/shell/units/ColorPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

class MapDrawingTest : public DisplayTest {
protected:
    // 400 by 200 pixels, one world unit a pixel, drawing on the recording canvas alone.
    void SetUp() override
    {
        // The base set-up runs before the surface is made, and each test then gets a fresh surface
        // with an empty recorder.
        DisplayTest::SetUp();
        surface = MakeSurface(400, 200, 0, 0, 400, 200);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
    }
    // Declared before the surface and so destroyed after it: the surface's DrawCanvas points into
    // this object.
    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
};

// End points in device pixels, rows counted downwards, in the order the canvas call received them.
struct Segment {
    int x1, y1, x2, y2;
};

// Reads the line segments back out of the recorder's text. The pen details that follow the two
// points in a record are ignored.
std::vector<Segment> Polylines(const RecordingCanvas& r)
{
    std::vector<Segment> out;
    for (const std::string& c : r.Of("Polyline")) {
        Segment s{};
        // sscanf returns the number of fields it filled, so a record that does not open with two
        // whole points is left out rather than returned half zero.
        if (std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &s.x1, &s.y1, &s.x2, &s.y2) == 4)
            out.push_back(s);
    }
    return out;
}

// The part of a segment inside the rectangle [0, w] x [0, h], by the segment's parameter range
// that lies within each slab.
std::optional<std::array<double, 4>> ClipBySlabs(double x1, double y1, double x2, double y2, double w, double h)
{
    // The range starts as the whole segment and can only shrink. For (-100,-50) to (500,250) in a
    // 399 by 199 area, x allows 0.167 to 0.832 and y allows 0.167 to 0.83, which leaves (0,0) to
    // (398,199).
    double t0 = 0, t1 = 1;
    const double d[2] = {x2 - x1, y2 - y1}, p[2] = {x1, y1}, hi[2] = {w, h};
    for (int k = 0; k < 2; ++k) {
        // A segment parallel to this slab would divide by zero below. It is either outside for its
        // whole length or not limited by this axis at all.
        if (d[k] == 0) {
            if (p[k] < 0 || p[k] > hi[k])
                return std::nullopt;
            continue;
        }
        double a = (0 - p[k]) / d[k], b = (hi[k] - p[k]) / d[k];
        // A segment that runs towards smaller coordinates meets the far edge first. From y 250 to
        // 210 with a height of 199 the values are 6.25 and 1.275; swapped, they raise t0 to 1.275,
        // past t1 = 1, so nothing is left.
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    // Equal values are kept: the segment then touches the area in a single point.
    if (t0 > t1)
        return std::nullopt;
    return std::array<double, 4>{x1 + t0 * d[0], y1 + t0 * d[1], x1 + t1 * d[0], y1 + t1 * d[1]};
}

TEST_F(MapDrawingTest, LinesAreCutAtTheDrawingArea)
{
    struct Case {
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {-50, 10, -10, 150},   // wholly left: nothing drawn, not counted
        {-100, -50, 500, 250}, // across two corners
        {-100, 100, 200, 150}, // in from the left
        {50, -80, 350, 300},   // through bottom and top
        {100, 50, 300, 150},   // wholly inside
        {390, 10, 600, 190},   // out on the right
        {10, 250, 390, 210},   // wholly above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
        record.Clear();
        // The count is compared with its value before the call because it keeps growing from case
        // to case, while the record is cleared each time.
        const int before = surface->PrimitiveCount;
        surface->DrawLine(clRed, c.x1, c.y1, c.x2, c.y2);
        // The limits are the last column and row, 399 and 199, not the size of 400 by 200. With
        // one world unit a pixel, world and pixel distances are the same here.
        const auto expected = ClipBySlabs(c.x1, c.y1, c.x2, c.y2, surface->PixelRight, surface->PixelBottom);
        const auto drawn = Polylines(record);
        if (!expected) {
            EXPECT_TRUE(drawn.empty());
            EXPECT_EQ(surface->PrimitiveCount, before);
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        const auto& e = *expected;
        // World y grows upwards and device rows grow downwards, so a clipped y of 0 belongs on row
        // 199. The tolerance of one pixel allows for the surface rounding its end points.
        const int bottom = surface->PixelBottom;
        EXPECT_NEAR(drawn[0].x1, e[0], 1);
        EXPECT_NEAR(drawn[0].y1, bottom - e[1], 1);
        EXPECT_NEAR(drawn[0].x2, e[2], 1);
        EXPECT_NEAR(drawn[0].y2, bottom - e[3], 1);
        EXPECT_EQ(surface->PrimitiveCount, before + 1);
        // The platform's line leaves its last pixel: the surface sets it.
        ASSERT_EQ(record.Of("SetPixel").size(), 1u);
        // The recorder writes colours as red, green, blue, the reverse of the byte order inside a
        // TColor.
        EXPECT_NE(record.Of("SetPixel")[0].find("#ff0000"), std::string::npos);
    }
}

TEST_F(MapDrawingTest, DotsOnTheLastColumnDrawAndOnePastDoNot)
{
    // World y 100 falls on row 199 - 100 = 99, and x 399 is the last column, so the mark's centre
    // is (399,99).
    surface->DrawDot(clBlue, surface->PixelRight, 100);
    const auto fills = record.Of("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    // The mark of a 96-dpi screen: 3 pixels, half 1, so the rectangle (x - 1, y - 1) to (x + 1, y + 1).
    EXPECT_NE(fills[0].find("(398,98,400,100) #0000ff"), std::string::npos) << fills[0];
    record.Clear();
    // One column too far, one unit below the area, and a coordinate too large for a pixel number:
    // the last must be dropped quietly, not raise an overflow error.
    surface->DrawDot(clBlue, surface->PixelRight + 1, 100);
    surface->DrawDot(clBlue, 100, -1);
    surface->DrawDot(clBlue, 1e300, 0);
    EXPECT_TRUE(record.Calls().empty());
}

TEST_F(MapDrawingTest, ArcsRunFromStartToEndOrBack)
{
    // Centre (200, 100), radius 50: the box from x 150 to 250 and y 50 to 150 (device rows).
    surface->DrawArc(clGreen, 250, 100, 150, 100, 200, 100, 1);
    // The canvas arc keeps its counter-clockwise sense in both calls. Direction -1 is expressed by
    // exchanging the start and end points, as the two records show.
    surface->DrawArc(clGreen, 250, 100, 150, 100, 200, 100, -1);
    const auto arcs = record.Of("Arc");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NE(arcs[0].find("(150,49,250,149) from (250,99) to (150,99) ccw"), std::string::npos) << arcs[0];
    EXPECT_NE(arcs[1].find("(150,49,250,149) from (150,99) to (250,99) ccw"), std::string::npos) << arcs[1];
    // On a mirrored x axis the box stays ordered; an overflowing arc draws nothing.
    record.Clear();
    // Columns now count from the right: x 250 becomes 399 - 250 = 149 and x 150 becomes 249. The
    // left edge of the box must still be the smaller number, while start and end keep their order.
    surface->SetXAxesDirection(-1);
    surface->DrawArc(clGreen, 250, 100, 150, 100, 200, 100, 1);
    ASSERT_EQ(record.Of("Arc").size(), 1u);
    EXPECT_NE(record.Of("Arc")[0].find("(149,49,249,149) from (149,99) to (249,99)"), std::string::npos);
    record.Clear();
    surface->DrawArc(clGreen, 1e200, 0, -1e200, 0, 0, 0, 1);
    EXPECT_TRUE(record.Calls().empty());
}

TEST_F(MapDrawingTest, ExclusiveOrDrawnTwiceRestoresEveryPixel)
{
    // Real pixels are needed for this comparison, so drawing goes to the bitmap and not to the
    // recorder.
    surface->DrawCanvas = &surface->BitmapCanvas();
    surface->SetColor(clBlack);
    surface->ClearPage();
    // The background has several colours under the figure, so restoring it takes more than
    // painting the page colour back.
    surface->DrawLine(clYellow, 0, 0, 400, 200);
    surface->DrawDot(clRed, 100, 100);
    surface->DrawArc(clBlue, 300, 100, 250, 150, 250, 100, 1);
    // A copy, because the figure changes the bitmap in place.
    const std::vector<std::uint32_t> before = surface->OffscreenBitmap.Pixels();
    // Sets the mode and resets it within each call, so both passes start from the same state. The
    // lines, arc and box cross one another, which tests pixels that are inverted more than once in
    // a pass.
    const auto figure = [&] {
        surface->SetDrawMode(dmXor);
        surface->DrawLine(clRed, 10, 10, 390, 190);
        surface->DrawLine(clGreen, 0, 100, 400, 100);
        surface->DrawArc(clAqua, 260, 100, 200, 160, 200, 100, -1);
        surface->DrawLineUnclipped(clWhite, 50, 20, 50, 180);
        surface->DrawRubberBox(20, 20, 380, 180);
        surface->ResetDrawMode();
    };
    figure();
    // Without this check the test would also pass if exclusive-or drawing did nothing.
    EXPECT_NE(surface->OffscreenBitmap.Pixels(), before);
    figure();
    // The colour of every pixel (the raster keeps an alpha byte of its own).
    const auto& after = surface->OffscreenBitmap.Pixels();
    ASSERT_EQ(after.size(), before.size());
    // The increment sits behind the colour test, so it counts each differing pixel, but details
    // are reported for the first five alone.
    int differing = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if ((after[i] & 0xFFFFFF) != (before[i] & 0xFFFFFF) && differing++ < 5)
            ADD_FAILURE() << "pixel " << i % 400 << "," << i / 400 << ": " << std::hex << after[i] << " was "
                          << before[i];
    EXPECT_EQ(differing, 0);
}

TEST_F(MapDrawingTest, EraseAndExclusiveOrColoursComeFromThePage)
{
    surface->SetColor(static_cast<TColor>(0x00FF00));
    // In erase mode the colour passed to DrawLine gives way to the page colour: red is asked for
    // and the pen is green.
    surface->SetDrawMode(dmErase);
    surface->DrawLine(clRed, 10, 10, 100, 10);
    ASSERT_EQ(Polylines(record).size(), 1u);
    EXPECT_NE(record.Of("Polyline")[0].find("pen=solid/1/#00ff00"), std::string::npos) << record.Of("Polyline")[0];
    record.Clear();
    surface->SetColor(clWhite);
    // The pen colour is the page colour xor the wanted one: FFFFFF xor FF0000 gives 00FFFF, and
    // drawing that over white by xor gives FF0000 again.
    surface->SetDrawMode(dmXor);
    surface->DrawLine(clRed, 10, 10, 100, 10);
    // White xor red: the red pixels come out where the white page is.
    EXPECT_NE(record.Of("Polyline")[0].find("pen=solid/1/#00ffff"), std::string::npos) << record.Of("Polyline")[0];
    EXPECT_NE(record.Of("Polyline")[0].find("rop=7"), std::string::npos);
    // The closing SetPixel of a normal solid line is left out here, since it would store a colour
    // outright instead of combining it with what is there.
    EXPECT_TRUE(record.Of("SetPixel").empty());

    // Clearing the page fills the bitmap with the page colour.
    surface->SetColor(static_cast<TColor>(0x336699));
    surface->ClearPage();
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(0, 0), 0x996633u);
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(399, 199), 0x996633u);
    // Clearing the page also restarts the primitive count, which the two lines above had raised.
    EXPECT_EQ(surface->PrimitiveCount, 0);
}

TEST_F(MapDrawingTest, PenStateIsSetOnlyWhenItChanges)
{
    surface->DrawLine(clRed, 10, 10, 100, 10);
    surface->DrawLine(clRed, 10, 20, 100, 20);
    // Width and style are changed between lines, so the third line must pick up a new pen although
    // its colour is the same as before.
    surface->SetPenWidth(3);
    surface->SetPenStyle(1);
    surface->DrawLine(clRed, 10, 30, 100, 30);
    const auto lines = record.Of("Polyline");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("pen=dash/3/#ff0000"), std::string::npos) << lines[2];
    EXPECT_EQ(record.canvas.Pen.Width, 3);
    // A styled pen draws no end pixel.
    EXPECT_EQ(record.Of("SetPixel").size(), 2u);
}

TEST_F(MapDrawingTest, LongRedrawsReachTheScreenEvery2000PrimitivesAtMostEvery0_2857Seconds)
{
    RecordingCanvas screen;
    auto s = MakeSurface(400, 200, 0, 0, 400, 200);
    s->Canvas.SetHandle(&screen.dc);
    double now = 100;
    // The surface reads this variable at each call, so the test moves time by hand and needs no
    // waiting.
    s->Clock = [&] { return now; };
    // The clock counts in days, so a second is 1/86400.
    const double second = 1.0 / 86400;
    // The rows cycle through 0 to 199 and the columns stay inside the area, so no line is clipped
    // away and each adds one to the count.
    const auto lines = [&](int n) {
        for (int i = 0; i < n; ++i)
            s->DrawLine(clRed, 0, i % 200, 300, i % 200);
    };
    s->BeginBatchDraw();
    s->ClearPage();
    lines(2000);
    EXPECT_TRUE(screen.Of("Blit").empty()) << "2000 primitives do not pass the flush count";
    // The 2001st primitive passes the limit. The count restarts at zero even though too little
    // time has gone by for a copy.
    lines(1);
    EXPECT_TRUE(screen.Of("Blit").empty()) << "no time has passed";
    EXPECT_EQ(s->PrimitiveCount, 0);
    now += 0.3 * second;
    lines(2001);
    EXPECT_EQ(screen.Of("Blit").size(), 1u);
    now += 0.2 * second;
    lines(2001);
    EXPECT_EQ(screen.Of("Blit").size(), 1u) << "0.2 s since the last copy";
    // Now 0.3 s after the last copy. The interval runs from the last copy, not from the last
    // attempt at 0.2 s.
    now += 0.1 * second;
    lines(2001);
    EXPECT_EQ(screen.Of("Blit").size(), 2u);
    // Too few to cause a copy by themselves, so the third one comes from EndBatchDraw.
    lines(1000);
    s->EndBatchDraw(true);
    EXPECT_EQ(screen.Of("Blit").size(), 3u) << "the end of the pass shows the picture";
    EXPECT_EQ(s->DrawCanvas, &s->Canvas);
    // The batch drew into the bitmap only.
    EXPECT_TRUE(screen.Of("Polyline").empty());
    // World y 0 is drawn on the bottom row, 199, and the lines cover columns 0 to 300.
    EXPECT_EQ(s->OffscreenBitmap.Pixel(150, 199), 0xFF0000u);
    // The canvas lets go of the recorder's device before either object is destroyed.
    s->Canvas.SetHandle(nullptr);
}

TEST_F(MapDrawingTest, ScreenDrawingAlsoGoesToTheBitmap)
{
    RecordingCanvas screen;
    auto s = MakeSurface(400, 200, 0, 0, 400, 200);
    s->Canvas.SetHandle(&screen.dc);
    // Unlike the fixture's surface, this one is not set to batch drawing, so one call has to reach
    // both the screen and the bitmap.
    s->DrawCanvas = &s->Canvas;
    s->SetColor(clWhite);
    s->ClearPage();
    s->DrawLine(clBlue, 0, 100, 399, 100);
    EXPECT_EQ(screen.Of("Polyline").size(), 1u);
    // World y 100 is row 199 - 100 = 99.
    EXPECT_EQ(s->OffscreenBitmap.Pixel(200, 99), 0x0000FFu);
    s->Canvas.SetHandle(nullptr);
}

TEST_F(MapDrawingTest, ABitmapPartlyOutsideTheAreaIsCutWithItsSource)
{
    // Red on the left and blue on the right, so the colour of a pixel on the surface tells which
    // part of the source it came from.
    TBitmap picture;
    picture.SetSize(10, 10);
    picture.Canvas().Handle()->FillSolidRect(0, 0, 5, 10, RGB(255, 0, 0));
    picture.Canvas().Handle()->FillSolidRect(5, 0, 5, 10, RGB(0, 0, 255));
    surface->DrawCanvas = &surface->BitmapCanvas();
    surface->SetColor(clWhite);
    surface->ClearPage();
    // The left half of the picture lies left of the drawing area: only its blue half shows.
    surface->DrawBitmap(picture, -50, 0, 50, 100);
    // Column 2 lies 52 units into a picture 100 wide, so it shows source column 5, which is blue.
    // Squeezing the whole picture into the visible part would put red here.
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(2, 150), 0x0000FFu);
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(48, 110), 0x0000FFu);
    // To the right of the picture, and next above it: world y 0 to 100 fills the lower rows, so
    // row 50 keeps the page colour.
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(60, 150), 0xFFFFFFu);
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(25, 50), 0xFFFFFFu);
}

// Stores the legend settings for LoadPlanColours to read. An empty argument leaves its value
// unwritten.
void WriteLegend(const std::string& page, const std::string& text)
{
    TRegistry reg;
    // A failed assertion here leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Corvane\\Corvane Fenwold\\1.6\\Legend", true));
    if (!page.empty())
        reg.WriteString("Plan Page", page);
    if (!text.empty())
        reg.WriteString("Plan Text", text);
    reg.CloseKey();
}

TEST_F(MapDrawingTest, PlanColoursFollowTheLegendSettings)
{
    // Expected values are TColors, blue in the high byte: the page <10,20,30> is 0x1E140A. That
    // page is dark but not black, and its colour 0 is still black.
    struct Case {
        const char* page;
        TColor page15, colour0;
        const char* colour1Name;
    };
    const Case cases[] = {
        {"<255,255,255>", 0xFFFFFF, 0x000000, "Black"},
        {"<0,0,0>", 0x000000, 0xFFFFFF, "White"},
        {"<10,20,30>", 0x1E140A, 0x000000, "Black"},
        {"<255,255,255", 0x000000, 0xFFFFFF, "White"}, // no ">": the default black page
        {"<1,x,3>", 0x000000, 0xFFFFFF, "White"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The store and the colour table outlive a case, so both are reset; otherwise a rejected
        // setting could show the previous case's colours instead of the defaults.
        win::RegistryStore::erase();
        ResetDrawingColors();
        WriteLegend(c.page, "<0,0,255>");
        LoadPlanColours();
        EXPECT_EQ(PlanColours[15], c.page15);
        EXPECT_EQ(PlanColours[0], c.colour0);
        // The text colour <0,0,255> is blue, 0xFF0000 as a TColor, and it fills both entries 17
        // and 18.
        EXPECT_EQ(PlanColours[17], 0xFF0000);
        EXPECT_EQ(PlanColours[18], 0xFF0000);
        EXPECT_EQ(PlanColours[16], 0x0000FF) << "highlight default";
        EXPECT_EQ(ColourName(1), c.colour1Name);
        // A black page swaps black and white in the colour picker.
        EXPECT_EQ(ColorOfIndex(1), c.colour0 == 0 ? 0x000000 : 0xFFFFFF);
    }
    EXPECT_EQ(ColourName(2), "Green");
    EXPECT_EQ(ColourName(15), "Grey");
    EXPECT_EQ(ColourName(16), "");
    // The table is shared by the whole program, so later tests must not inherit the last case's
    // black page.
    ResetDrawingColors();
}

} // namespace
