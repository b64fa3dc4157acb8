// The layout pieces of the report writers: the column tab, the curve kind names, group headings
// over column spans and the volume report's heading block from the default column style.
#include "road/reports/ReportGen.h"
#include "road/reports/ReportText.h"

#include "road/shell/PellamState.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

namespace {

class ReportTextTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        FreeFormatDirectives();
    }
    void TearDown() override
    {
        EndOutputCount();
        FreeFormatDirectives();
        RoadUnitsTest::TearDown();
    }
};

TEST_F(ReportTextTest, TabToColumnPadsFromTheOutputColumn)
{
    FormatDirective f;
    GetDirective('f', f);
    f.Formatter = TabToColumn;
    SetDirective('f', f);
    OutputPosition p;
    BeginOutputCount(p);
    const std::int16_t ten = 10, three = 3;
    EXPECT_EQ(FormatValues("abc%f|", {ArgRef(ten)}), "abc       |");
    EXPECT_EQ(FormatValues("\\nabcdef%f|", {ArgRef(three)}), "\r\nabcdef|");  // already past it
    EndOutputCount();
    EXPECT_EQ(FormatValues("abc%f|", {ArgRef(ten)}), "abc|");  // nothing counts the columns
    EXPECT_EQ(DirectiveText('h') + LineEndText(), "%h\\n");
}

TEST_F(ReportTextTest, CurveKindNames)
{
    struct Case {
        int kind;
        const char* text;
    } cases[] = {{0, "Circular arc"}, {1, "Spiral-arc-spiral"}, {2, "Spirals only"}, {3, "None"}, {4, "None"}};
    for (const Case& c : cases) {
        const std::string t = CurveKindText(c.kind);
        EXPECT_EQ(t.size(), 23u);
        EXPECT_EQ(TrimSpaces(t), c.text) << c.kind;
    }
}

TEST_F(ReportTextTest, GroupHeadingsOverTheirSpans)
{
    struct Case {
        int start, end;
        const char* title;
        const char* line;
        const char* expected;
    } cases[] = {
        {4, 30, "Volumes", "", "     -------- Volumes --------"},
        {2, 9, "Cumulative", "ab", "abCumulative"},       // wider than its span: no dashes
        {0, 10, "Net", "", " -- Net --"},
        {3, 10, "Areas", "xxxxxx", "xxxxxx  Areas "},  // past the start; too narrow for dashes
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        PlaceGroupHeading(c.start, c.end, c.title, line);
        EXPECT_EQ(line, c.expected) << c.title;
    }
    std::string longLine;
    PlaceGroupHeading(120, 200, "Cumulative volumes", longLine);
    EXPECT_EQ(longLine.size(), 128u);
}

TEST_F(ReportTextTest, HeadingBlockOfTheDefaultColumnStyle)
{
    PellamState().SkinMode = false;
    ReportGenInit();
    SetReportType(1);
    ASSERT_TRUE(LoadReportStyle(0, false));
    TStyleRecord columns{};
    PagedArrayGet(ReportGenState()->Records[0], 2, columns.data());
    const TVolumeHeading h = BuildVolumeHeading(columns, true);
    FreeReportStyleArrays();
    ReportGenDone();
    PellamState().SkinMode = true;

    // Station, cut and fill volumes, net volume and cumulative net volume, with a gap of two.
    EXPECT_EQ(h.nameLine, " Station       Cut      Fill       Net         Net  ");
    EXPECT_EQ(h.unitsText, "  metres      cu m      cu m      cu m        cu m  ");
    EXPECT_EQ(h.groupLine, "           --------- Volumes ---------  Cumulative");
    EXPECT_EQ(SurfaceLineFormat(h), "%h  %@%@%@%@%v  %v  \\n");
    EXPECT_EQ(StationLineFormat(h), "%h  %@%@%@%@%v  %v  %@%v  %@%@%@%x  \\n");
    EXPECT_EQ(h.spanStart[0], -1);
    EXPECT_EQ(h.spanStart[1], 10);
    EXPECT_EQ(h.spanEnd[1], 38);

    char buffer[512] = {};
    std::FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    WriteVolumePageHeader(f, h);
    std::fclose(f);
    EXPECT_EQ(std::string(buffer), h.groupLine + "\r\n" + h.nameLine + "\r\n" + h.unitsText + "\r\n\r\n");
}

TEST_F(ReportTextTest, MoneyTotalsUnderTheCumulativeColumns)
{
    WriteSysDatString(420, "$");
    WriteSysDatInteger(130, 1);
    TRateCell cells[5];
    cells[0] = {2.0, false, true};    // cut
    cells[1] = {1.5, true, true};     // fill, at the defaults file's rate
    cells[2] = {9.0, false, false};   // third: rate hidden
    cells[3] = {4.0, false, true};    // positive net
    cells[4] = {3.0, false, true};    // negative net
    const double defaults[4] = {0.5, 7, 8, 9};
    const bool columns[4] = {true, true, true, true};
    TVolumeTotals t;
    t.cut = 100;
    t.fill = 40;
    t.third = 10;
    t.net = -60;
    t.spanStart = 4;
    t.gap = 2;
    char buffer[256] = {};
    std::FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    WriteVolumeTotals(f, t, cells, defaults, columns, 9, 2);
    std::fclose(f);
    // Cut 100 x 2; fill 40 x 0.5; third hidden: blanks; a negative net by its magnitude x 3.
    EXPECT_EQ(std::string(buffer), "\r\n      $200.00     $20.00               $180.00  \r\n");

    // Metres become cubic yards in the price, and a missing rate prints the money null text.
    WriteSysDatInteger(3106, 3);
    LoadUnitSettings();
    EXPECT_NEAR(PricedVolume(100, 2), 2 * 130.795, 0.001);
    EXPECT_EQ(PricedVolume(100, 1e308), 1e308);
    // Without the cumulative group no line is written.
    t.spanStart = -1;
    std::memset(buffer, 0, sizeof buffer);
    f = fmemopen(buffer, sizeof buffer, "w");
    WriteVolumeTotals(f, t, cells, defaults, columns, 9, 2);
    std::fclose(f);
    EXPECT_STREQ(buffer, "");
}

} // namespace
