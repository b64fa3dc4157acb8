// The display defaults of new road strings and the road drawing layers' names.
#include "road/display/tests/DisplayTest.h"

#include "road/display/StartUp.h"
#include "road/display/StringStyles.h"
#include "road/display/StyleTables.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDrawingLayers.h"
#include "road/shell/units/CurStyles.h"

#include <cstring>

namespace {

// The string styles are built from three pieces of shared state: the current styles, the style
// tables and the defaults kept after their first use. The fixture starts each test with all three
// fresh and clears them again afterwards, along with the seams through which the road data asks
// for these styles.
class StringStylesTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetCurrentStyles();
        ResetStyleTables();
        ASSERT_TRUE(CreateStyleTables());
        // The defaults are built on first use from the current text style, so they must be
        // forgotten here or a test would see those of the test before it.
        ResetStringStyleDefaults();
    }
    void TearDown() override
    {
        // One test installs these hooks. They are cleared so that later tests do not reach styles
        // whose tables have been freed.
        RoadDataSeams().StringLineStyle = nullptr;
        RoadDataSeams().StringPointStyle = nullptr;
        RoadDataSeams().StringTextStyle = nullptr;
        ResetStringStyleDefaults();
        // The tables are freed before the reset, while their records still carry the handles.
        FreeStyleTables();
        ResetStyleTables();
        ResetCurrentStyles();
        DisplayTest::TearDown();
    }
};

TEST_F(StringStylesTest, WithoutATextHeightTheFixedValuesMakeTheStringStyles)
{
    // After the reset the current text style has no height, and that selects the fixed values.
    const TStringStyleDefaults& d = StringStyleDefaults();
    EXPECT_EQ(d.pointSize, 30.0);
    EXPECT_EQ(d.textHeight, 20.0);
    EXPECT_EQ(d.textOffset, 30.0);
    EXPECT_EQ(d.pointAngle, 0.0);
    EXPECT_EQ(d.textAngle, 90.0);
    EXPECT_EQ(d.flags, 1);
    EXPECT_EQ(d.symbol, 1);
    EXPECT_EQ(d.lineType, 1);

    // The styles are found again rather than added twice; the working records are left alone.
    TPointStyleRecord pointBefore;
    // A style is found or added by way of the current records. The copies taken before and after
    // show that the user's current settings survive the making of the string styles.
    GetCurrentPointAttributes(pointBefore);
    TLineStyleRecord lineBefore;
    GetCurrentLineAttributes(lineBefore);
    // The first calls may add a style; the repeated calls must find the same numbers.
    const int point = StringPointStyle(), line = StringLineStyle();
    EXPECT_EQ(StringPointStyle(), point);
    EXPECT_EQ(StringLineStyle(), line);
    TPointStyleRecord pointAfter;
    GetCurrentPointAttributes(pointAfter);
    TLineStyleRecord lineAfter;
    GetCurrentLineAttributes(lineAfter);
    EXPECT_EQ(pointAfter, pointBefore);
    EXPECT_EQ(lineAfter, lineBefore);
    TPointStyleRec p;
    GetPointStyle(point, p);
    const double size = p.SymbolSize.Value, angle = p.SymbolValue;
    EXPECT_EQ(p.Symbol, 1);
    EXPECT_EQ(size, 30.0);
    EXPECT_EQ(angle, 0.0);
    TLineStyleRec l;
    GetLineStyle(line, l);
    const int type = l.LineType;
    EXPECT_EQ(type, 1);
}

TEST_F(StringStylesTest, ACurrentTextStyleGivesItsHeightAndAngleAndTheBlocksOfNewStringsFollow)
{
    TTextStyleRec text{};
    text.Height = {1, 2.5};
    // The angle is a quarter of pi in radians, which the defaults hold as 45 degrees. The height
    // of 2.5 also becomes the point size, in place of the fixed 30.
    text.Angle = 0.7853981633974483;
    text.Colour = 4;
    SetCurrentTextAttributes(StyleBytes(text));
    const TStringStyleDefaults& d = StringStyleDefaults();
    EXPECT_EQ(d.textHeight, 2.5);
    EXPECT_EQ(d.pointSize, 2.5);
    EXPECT_NEAR(d.textAngle, 45.0, 1e-9);
    EXPECT_EQ(d.colour, 4);
    // Built once: a later text style does not change it until it is built again.
    text.Height = {0, 0};
    // The height is now zero, but the defaults keep 2.5 until they are reset; the rebuild then
    // falls back to 20.
    SetCurrentTextAttributes(StyleBytes(text));
    EXPECT_EQ(StringStyleDefaults().textHeight, 2.5);
    ResetStringStyleDefaults();
    EXPECT_EQ(StringStyleDefaults().textHeight, 20.0);

    // The road data's style blocks of a new string come from these styles.
    InstallStringStyleSeams();
    std::uint8_t line[39], point[39], block[43];
    // The line type and the symbol are two-byte numbers at offset 3 of their blocks. That offset
    // is odd, so they are copied out with memcpy rather than read through a pointer.
    CurrentLineStyleBlock(line);
    std::int16_t lineType;
    std::memcpy(&lineType, line + 3, 2);
    EXPECT_EQ(lineType, 1);
    CurrentPointStyleBlock(point);
    std::int16_t symbol;
    std::memcpy(&symbol, point + 3, 2);
    EXPECT_EQ(symbol, 1);
    CurrentTextStyleBlock(block);
    float height, angle;
    std::memcpy(&height, block, 4);
    std::memcpy(&angle, block + 4, 4);
    // The text block holds four-byte floats, height first and angle next, while the defaults are
    // doubles. Both 20 and 90 are exact in a float, so they can be compared for equality. They are
    // the rebuilt defaults, not the 2.5 and 45 from above.
    EXPECT_EQ(height, 20.0f);
    EXPECT_EQ(angle, 90.0f);
    EXPECT_EQ(block[8], 1);
}

TEST_F(StringStylesTest, TheRoadLayerNamesAreCapitalisedFromTheLanguageLibrary)
{
    LoadRoadLayerNames();
    const std::vector<std::string>& names = RoadLayerNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[0], "Template drawing");
    EXPECT_EQ(names[7], "Natural");
    // A name is looked up by the number of its language text, not by its place in the list. A
    // number that belongs to no road layer gives an empty name.
    EXPECT_EQ(RoadLayerName(8421), "Cross-section review");
    EXPECT_EQ(RoadLayerName(8363), "Road editor work");
    EXPECT_TRUE(RoadLayerName(1926).empty());
    // Loading again reads them again, in the language library loaded now.
    FreeLanguageLibrary();
    LoadRoadLayerNames();
    EXPECT_NE(RoadLayerNames()[0], "Template drawing");
    // The library is loaded again because it is shared by the whole process.
    LoadLanguageLibrary("vesqor");
    LoadRoadLayerNames();
    EXPECT_EQ(RoadLayerNames()[0], "Template drawing");
    FreeRoadLayerNames();
}

}  // namespace
