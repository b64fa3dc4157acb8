// The point, line and text style tables: find-or-add by content, limits, reads and writes with
// the cache and the applied style, and the records' byte layouts.
#include "road/display/tests/DisplayTest.h"

#include "road/display/StyleTables.h"

#include <cstdio>

namespace {

// The tables are created by hand with room for 1000, 1000 and 2000 entries, so that one test can
// push past the first size. Tests put a record into the current attributes, ask for its style and
// read the number from the current style. Numbers start at 1.
class StyleTablesTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetStyleTables();
        ResetCurrentStyles();
        ASSERT_TRUE(PagedArrayCreate(PointStyleTable().Handle, 1000, PointStyleRecordSize, "DQMINIT:1"));
        ASSERT_TRUE(PagedArrayCreate(LineStyleTable().Handle, 1000, LineStyleRecordSize, "DQMINIT:2"));
        ASSERT_TRUE(PagedArrayCreate(TextStyleTable().Handle, 2000, TextStyleRecordSize, "DQMINIT:3"));
    }
    void TearDown() override
    {
        // NoTablesNoStyles arrives here with its point table freed already, so PagedArrayFree has
        // to accept a second call.
        PagedArrayFree(PointStyleTable().Handle);
        PagedArrayFree(LineStyleTable().Handle);
        PagedArrayFree(TextStyleTable().Handle);
        ResetStyleTables();
        ResetCurrentStyles();
        DisplayTest::TearDown();
    }
    static TPointStyleRec Point(std::uint8_t symbol, std::uint8_t colour)
    {
        // Clearing the record matters because styles are matched by content: a stray value in an
        // unset field would make two equal points look different.
        TPointStyleRec r{};
        r.Symbol = symbol;
        r.SymbolSize = {2, 6.0};
        r.Colour = colour;
        return r;
    }
    // On success the current point style is the number of the record found or added. False means
    // that the table is full or does not exist, and the current number stays as it was.
    static bool AddPoint(const TPointStyleRec& r)
    {
        SetCurrentPointAttributes(StyleBytes(r));
        return FindOrAddPointStyle();
    }
};

// The bytes are written in memory order, so numbers appear with their lowest byte first.
std::string Hex(const std::uint8_t* bytes, size_t n)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        s += b;
    }
    return s;
}
template <class A>
std::string Hex(const A& a)
{
    return Hex(a.data(), a.size());
}

TEST_F(StyleTablesTest, TheSameRecordIsOneStyle)
{
    ASSERT_TRUE(AddPoint(Point(1, 2)));
    EXPECT_EQ(GetCurrentPointStyle(), 1);
    ASSERT_TRUE(AddPoint(Point(3, 2)));
    EXPECT_EQ(GetCurrentPointStyle(), 2);
    // Adding the first record again leads back to number 1, and the count stays at 2.
    ASSERT_TRUE(AddPoint(Point(1, 2)));
    EXPECT_EQ(GetCurrentPointStyle(), 1);
    EXPECT_EQ(PointStyleTable().Count, 2);
    // A size that differs in its last bit makes a new style.
    TPointStyleRec close = Point(1, 2);
    // The nearest double above 6.0 is enough for a new style: the comparison is exact, without a
    // tolerance.
    close.SymbolSize.Value = std::nextafter(6.0, 7.0);
    ASSERT_TRUE(AddPoint(close));
    EXPECT_EQ(GetCurrentPointStyle(), 3);

    TLineStyleRec line{};
    line.LineType = 1;
    line.Colour = 5;
    SetCurrentLineAttributes(StyleBytes(line));
    ASSERT_TRUE(FindOrAddLineStyle());
    // The second call finds the record that the first one added, so the table still holds one line
    // style.
    ASSERT_TRUE(FindOrAddLineStyle());
    EXPECT_EQ(GetCurrentLineStyle(), 1);
    EXPECT_EQ(LineStyleTable().Count, 1);
}

TEST_F(StyleTablesTest, TextStylesNamingOtherFontsDiffer)
{
    TTextStyleRec text{};
    text.Colour = 1;
    text.Height = {1, 2.5};
    text.Font = 3;
    SetCurrentTextAttributes(StyleBytes(text));
    ASSERT_TRUE(FindOrAddTextStyle());
    text.Font = 4; // a font that may look just the same
    SetCurrentTextAttributes(StyleBytes(text));
    ASSERT_TRUE(FindOrAddTextStyle());
    EXPECT_EQ(GetCurrentTextStyle(), 2);
    // Going back to font 3 finds the first style again, so the font number takes part in the
    // comparison.
    text.Font = 3;
    SetCurrentTextAttributes(StyleBytes(text));
    ASSERT_TRUE(FindOrAddTextStyle());
    EXPECT_EQ(GetCurrentTextStyle(), 1);
}

TEST_F(StyleTablesTest, TablesGrowPastTheirFirstSizeUpToTheirLimits)
{
    // 1200 records exceed the first size of 1000. The remainder and the quotient by 200 give a
    // different pair for each i, with symbols 0 to 199 and colours 0 to 5, all of which fit in a
    // byte.
    for (int i = 0; i < 1200; ++i)
        ASSERT_TRUE(AddPoint(Point(static_cast<std::uint8_t>(i % 200), static_cast<std::uint8_t>(i / 200))));
    EXPECT_EQ(PointStyleTable().Count, 1200);
    TPointStyleRec back{};
    GetPointStyle(1151, back); // the 1151st added: i = 1150
    // For i = 1150 the symbol is 150 and the colour is 5. The entry lies beyond the first 1000, so
    // it also shows that the enlarged part can be read back.
    EXPECT_EQ(back.Symbol, 1150 % 200);
    EXPECT_EQ(back.Colour, 1150 / 200);

    // A full table refuses a new style and keeps the count and the current number.
    PointStyleTable().Count = 10000;
    // Raising the count alone makes the table look full without thousands of further additions.
    // The number 7 is a marker that the refused call must leave alone.
    SetCurrentPointStyle(7);
    EXPECT_FALSE(AddPoint(Point(250, 250)));
    EXPECT_EQ(PointStyleTable().Count, 10000);
    EXPECT_EQ(GetCurrentPointStyle(), 7);
    // A style it holds is still found.
    EXPECT_TRUE(AddPoint(Point(5, 0)));
    // This record was added with i = 5, and since numbers start at 1 it is style 6.
    EXPECT_EQ(GetCurrentPointStyle(), 6);
    EXPECT_EQ(LineStyleTable().Limit, 10000);
    EXPECT_EQ(TextStyleTable().Limit, 20000);
}

TEST_F(StyleTablesTest, ReadsOutsideTheTableGiveTheFirstEntry)
{
    AddPoint(Point(9, 1));
    AddPoint(Point(8, 2));
    // With two entries the valid numbers are 1 and 2. The values tried are zero, a negative
    // number, the first one past the end and one far beyond it.
    for (int number : {0, -4, 3, 1000}) {
        TPointStyleRec r{};
        GetPointStyle(number, r);
        EXPECT_EQ(r.Symbol, 9) << number;
    }
}

TEST_F(StyleTablesTest, PuttingTheAppliedStyleMakesTheNextDrawReloadIt)
{
    AddPoint(Point(9, 1));
    AddPoint(Point(8, 2));
    // Applied holds the number of the style last handed to the drawing. Writing another entry
    // leaves it alone; writing that same entry sets it to 0, so the next draw cannot go on with
    // old settings.
    PointStyleTable().Applied = 2;
    PutPointStyle(1, Point(7, 7));
    EXPECT_EQ(PointStyleTable().Applied, 2) << "another entry";
    PutPointStyle(2, Point(6, 6));
    EXPECT_EQ(PointStyleTable().Applied, 0);
    TPointStyleRec r{};
    GetPointStyle(2, r);
    EXPECT_EQ(r.Symbol, 6);
    GetPointStyle(1, r);
    EXPECT_EQ(r.Symbol, 7) << "written through to the paged array";
}

TEST_F(StyleTablesTest, GoldenBytes)
{
    TPointStyleRec point{};
    point.Symbol = 3;
    point.SymbolSize = {1, 2.5};
    point.Colour = 4;
    point.SymbolValue = -2;
    point.PointIds[0] = 7;
    point.PointIds[5] = -1;
    point.Further43 = 0x55;
    // The image has no padding: symbol, size kind, size, colour, angle value, six four-byte ids
    // and one last byte make 1 + 1 + 8 + 1 + 8 + 24 + 1 = 44 bytes. The size 2.5 appears as
    // 0000000000000440, and the 16 zero bytes are the four ids left unset.
    EXPECT_EQ(Hex(StyleBytes(point)), "030100000000000004400400000000000000c007000000" + std::string(32, '0') + "ffffffff55");

    TLineStyleRec line{};
    line.LineType = -1;
    line.Colour = 2;
    line.Further[15] = 0x99;
    line.PatternLength = {0, 10.0};
    line.PatternSize = {2, 1e308};
    // The line image is 37 bytes: a two-byte line type, the colour, 16 further bytes, then a kind
    // byte and a double for the pattern length and again for the pattern size.
    EXPECT_EQ(Hex(StyleBytes(line)),
              "ffff02" + std::string(30, '0') + "99" + "00" + "0000000000002440" + "02" + "a0c8eb85f3cce17f");

    TTextStyleRec text{};
    text.Items[0] = 0x08;
    text.Items[4] = 0x02;
    text.Layout = 0x0102;
    text.Decimals = 3;
    text.AutoOffset = 1;
    text.OffsetEast = {1, 0.5};
    text.OffsetNorth = {1, -0.5};
    text.AbsoluteAngle = 1;
    text.Angle = 1.0;
    text.Font = 7;
    text.Colour = 12;
    text.Height = {1, 2.0};
    text.Further51[0] = 0x11;
    text.Further51[1] = 0x22;
    // The layout value 0x0102 appears as 0201, low byte first. The lone 00 after the automatic
    // offset is a byte this test does not set. The two last bytes stand at offset 51, which makes
    // 53 in all.
    const std::string golden = "0800000002" "0201" "03" "01" "00" "01000000000000e03f" "01000000000000e0bf"
                               "01" "000000000000f03f" "07000000" "0c" "010000000000000040" "1122";
    EXPECT_EQ(Hex(StyleBytes(text)), golden);
    // The table stores the image as it is.
    PutTextStyle(1, text);
    // The entry is read straight from the paged array, so the style cache cannot hide a record
    // that was never written through.
    std::uint8_t stored[TextStyleRecordSize];
    PagedArrayGet(TextStyleTable().Handle, 1, stored);
    EXPECT_EQ(Hex(stored, sizeof stored), golden);
}

TEST_F(StyleTablesTest, NoTablesNoStyles)
{
    PagedArrayFree(PointStyleTable().Handle);
    EXPECT_FALSE(AddPoint(Point(1, 1)));
    // The record is filled with fives beforehand, so the zero below shows that a read without a
    // table clears the caller's record instead of leaving it as it was.
    TPointStyleRec r = Point(5, 5);
    GetPointStyle(1, r);
    EXPECT_EQ(r.Symbol, 0);
}

} // namespace
