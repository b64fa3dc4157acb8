// Rotated and small text, the coordinate grid with its labels, and the scale bar.
#include "road/display/tests/DisplayTest.h"

#include <cmath>
#include <cstdio>

namespace {

// Draws text, grids and scale bars on a map surface whose canvas records its calls as strings,
// then compares pixel positions, colours and fonts in those strings. The shared surface shows x
// from 106 to 306 and y from 200 to 400 on 400 by 400 pixels, two pixels a unit, with pixel y
// counted downwards. Tests that need another window make their own surface but draw on the same
// record, whose calls keep the order of drawing, so an index into them names a particular line or
// label.
class GridScaleTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        surface = MakeSurface(400, 400, 106, 200, 306, 400);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
    }
    // The x of every vertical line drawn, in device pixels.
    std::vector<int> VerticalLines() const
    {
        std::vector<int> xs;
        for (const std::string& c : record.Of("Polyline")) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // Four numbers must be read, so a string of another form is skipped. The order of
            // drawing is kept, which lets a test ask for the first and the last line.
            if (std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &x1, &y1, &x2, &y2) == 4 && x1 == x2)
                xs.push_back(x1);
        }
        return xs;
    }
    // Declared before the surface, which holds a pointer to its canvas: members are destroyed in
    // reverse order, so the canvas outlives the surface.
    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
};

TEST_F(GridScaleTest, ScaleBarLengths)
{
    struct Case {
        double width, factor, length;
    };
    // The lengths are 1, 2 or 5 times a power of ten, and none here exceeds an eighth of the
    // width. The factor divides: 1234 / 0.3048 is about 4049, which gives 500.
    const Case cases[] = {{1234, 1, 100}, {160, 1, 20}, {40, 1, 5}, {1000, 1, 100}, {1234, 0.3048, 500},
                          {0.02, 1, 0.002}};
    // The tolerance scales with the length, so 0.002 is checked as strictly as 500.
    for (const Case& c : cases)
        EXPECT_NEAR(ScaleBarLength(c.width, c.factor), c.length, c.length * 1e-12) << c.width << " " << c.factor;
}

TEST_F(GridScaleTest, TheScaleBarSitsInTheLowerRightCorner)
{
    auto s = MakeSurface(400, 200, 0, 0, 1234, 617);
    s->BatchDrawing = true;
    s->DrawCanvas = &record.canvas;
    s->DrawScaleBar();
    // 5 mm at 96 dpi is 19 pixels; 100 m are 32 pixels.
    const auto lines = record.Of("Polyline");
    ASSERT_EQ(lines.size(), 3u);
    // The right end is 399 - 19 = 380 and the height 199 - 19 = 180. The window has 1234 / 400 =
    // 3.085 units a pixel, so 100 m start 32 pixels further left, at 348.
    EXPECT_EQ(lines[0].compare(0, 28, "Polyline (348,180) (380,180)"), 0) << lines[0];
    EXPECT_EQ(lines[1].compare(0, 28, "Polyline (348,171) (348,189)"), 0) << lines[1];
    const auto texts = record.Of("Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"100 m\" font=Arial/11"), std::string::npos) << texts[0];
    EXPECT_TRUE(record.Of("Text").size() == 1) << "no aspect triangle with the square aspect";
}

TEST_F(GridScaleTest, WithoutSquareAspectTheAspectTriangleShowsTheRatio)
{
    auto s = std::make_unique<TMapSurface>(nullptr);
    // Set before the window, so that 400 by 100 units are taken as given: 1 unit a pixel across
    // and 0.5 upwards, a ratio of 2.
    s->SquareAspect = false;
    s->ResizeTo(400, 200);
    s->SetWindow(0, 0, 400, 100, 0);
    ASSERT_DOUBLE_EQ(s->UnitsPerPixelX, 2 * s->UnitsPerPixelY);
    s->BatchDrawing = true;
    s->DrawCanvas = &record.canvas;
    s->DrawScaleBar();
    const auto lines = record.Of("Polyline");
    // Three lines belong to the bar and its end ticks, the next three to the triangle.
    ASSERT_EQ(lines.size(), 6u);
    // The vertical leg is twice the 7 mm side: (19, 180) along to (45, 180), up to (19, 128), down.
    EXPECT_EQ(lines[3].compare(0, 26, "Polyline (19,180) (45,180)"), 0) << lines[3];
    EXPECT_EQ(lines[4].compare(0, 26, "Polyline (45,180) (19,128)"), 0) << lines[4];
    EXPECT_EQ(lines[5].compare(0, 26, "Polyline (19,128) (19,180)"), 0) << lines[5];
    const auto texts = record.Of("Text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[1].find("\"1\""), std::string::npos);
    EXPECT_NE(texts[2].find("\"2.0\""), std::string::npos);
    EXPECT_NE(texts[2].find("angle=900"), std::string::npos) << texts[2];
}

TEST_F(GridScaleTest, GridStartsAtTheFirstMultipleInTheWindow)
{
    TGridParams grid;
    grid.XSpacing = grid.YSpacing = 10;
    grid.XMajorSpacing = grid.YMajorSpacing = 50;
    surface->DrawGrid(clRed, clGray, grid);
    const auto xs = VerticalLines();
    // x from 110 to 300 (the window runs from 106 to 306), two pixels a unit.
    ASSERT_EQ(xs.size(), 20u);
    // The first multiple of 10 past 106 is 110, at (110 - 106) * 2 = 8 pixels; 300 lies at 388.
    EXPECT_EQ(xs.front(), 8);
    EXPECT_EQ(xs.back(), 388);
    const auto lines = record.Of("Polyline");
    // Lines on multiples of 50 are major: 150 is the fifth vertical line.
    EXPECT_NE(lines[4].find("#ff0000"), std::string::npos) << lines[4];
    EXPECT_NE(lines[3].find("#808080"), std::string::npos) << lines[3];
    // The horizontal lines start on the origin itself (200) and end below the limit.
    int horizontal = 0;
    // Horizontal lines begin at pixel 0, while the leftmost vertical one stands at 8, so this
    // prefix tells them apart.
    for (const std::string& c : lines)
        if (c.find("Polyline (0,") == 0)
            ++horizontal;
    EXPECT_EQ(horizontal, 20);
    // Labels follow the lines: the first x label is 110, 13 pixels before its line.
    const auto texts = record.Of("Text");
    ASSERT_EQ(texts.size(), 40u);
    // The line is at pixel 8, so its label is at 8 - 13 = -5, partly outside the surface and still
    // drawn. The 20 x labels come first, which makes index 20 the first y label.
    EXPECT_EQ(texts[0].compare(0, 17, "Text (-5,399) \"11"), 0) << texts[0];
    EXPECT_NE(texts[0].find("angle=900"), std::string::npos);
    EXPECT_NE(texts[20].find("\"200\""), std::string::npos) << texts[20];
}

TEST_F(GridScaleTest, NoGridFinerThanTenPixels)
{
    TGridParams grid;
    // 4.9 units are 9.8 pixels. The y spacing of 100 would be wide enough, but one axis that is
    // too fine suppresses the whole grid.
    grid.XSpacing = 4.9;
    grid.YSpacing = 100;
    surface->DrawGrid(clRed, clGray, grid);
    EXPECT_TRUE(record.Calls().empty());
    grid.XSpacing = 5; // ten pixels exactly still draws
    surface->DrawGrid(clRed, clGray, grid);
    EXPECT_FALSE(record.Calls().empty());
}

TEST_F(GridScaleTest, ARotatedGridHasNoLabels)
{
    surface->SetRotation(30);
    TGridParams grid;
    grid.XSpacing = grid.YSpacing = 20;
    grid.RotationDegrees = 30;
    surface->DrawGrid(clRed, clGray, grid);
    EXPECT_TRUE(record.Of("Text").empty());
    EXPECT_GT(record.Of("Polyline").size(), 10u);
    EXPECT_TRUE(surface->IsRotated) << "the rotation comes back after each line";
}

TEST_F(GridScaleTest, LabelDecimals)
{
    struct Case {
        bool exact;
        double spacing, factor;
        int decimals;
    };
    // With the flag set, the decimals are those the spacing needs: 0.125 gets 3 and 2 gets none.
    // Without it they follow its size: 0.1 gets 2 and 1.5 gets 1. The last case divides by the
    // factor first, so it counts as a spacing of 1.
    const Case cases[] = {{false, 0.5, 1, 1},  {true, 0.25, 1, 2},    {false, 0.01, 1, 3}, {false, 0.1, 1, 2},
                          {false, 5, 1, 0},    {true, 0.5, 1, 1},     {true, 2, 1, 0},     {true, 0.125, 1, 3},
                          {false, 1.5, 1, 1},  {false, 0.3048, 0.3048, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GridLabelDecimals(c.exact, 0, c.spacing, c.factor), c.decimals) << c.spacing << " " << c.exact;
}

TEST_F(GridScaleTest, RotatedTextTurnsWithItsDirection)
{
    TFont font;
    font.SetName("Times");
    struct Case {
        double angle;
        int escapement;
    };
    // The angle runs clockwise from north in radians, the escapement anticlockwise from east in
    // tenths of a degree: 900 less ten times the degrees, plus 3600 if that is not above zero. So
    // pi gives 900 - 1800 + 3600 = 2700, and east gives 3600, not 0.
    const Case cases[] = {{0, 900}, {M_PI / 2, 3600}, {M_PI, 2700}, {3 * M_PI / 2, 1800}, {M_PI / 4, 450}};
    for (const Case& c : cases) {
        record.Clear();
        surface->DrawRotatedText("Kerb", font, 206, 300, 10, c.angle, clBlack);
        EXPECT_EQ(surface->TextEscapement, c.escapement) << c.angle;
        const auto texts = record.Of("Text");
        ASSERT_EQ(texts.size(), 1u);
        // Ten units high at half a unit a pixel: 32 pixels; the point (206, 300) is pixel (200, 199).
        EXPECT_EQ(texts[0].compare(0, 31, "Text (200,199) \"Kerb\" font=Time"), 0) << texts[0];
        EXPECT_NE(texts[0].find("/32/400 angle=" + std::to_string(c.escapement)), std::string::npos) << texts[0];
    }
    record.Clear();
    const int before = surface->PrimitiveCount;
    surface->DrawSmallText("P1", clBlue, 106, 200);
    ASSERT_EQ(record.Of("Text").size(), 1u);
    // No font is passed, yet the text is in Times, the font of the rotated text before it. The
    // point is the window's lower left corner, hence pixel (0, 399).
    EXPECT_NE(record.Of("Text")[0].find("(0,399) \"P1\" font=Times/11/400 colour=#0000ff"), std::string::npos)
        << record.Of("Text")[0];
    EXPECT_EQ(surface->PrimitiveCount, before + 1);
    TFont wide;
    wide.SetName("Arial");
    wide.SetHeight(-20);
    EXPECT_EQ(surface->TextWidthInFont("abcd", wide), 40) << "the recording model: half the height a character";
}

} // namespace
