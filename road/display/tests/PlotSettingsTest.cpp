// The plot settings record from the numbered settings.
#include "DisplayTest.h"
#include "road/display/PlotSettings.h"

namespace {

class PlotSettings : public DisplayTest {};

TEST_F(PlotSettings, FieldsAndPaper)
{
    ASSERT_TRUE(WriteSysDatString(9, "1.5^2 3^4,5^6 7^8 9^10^11^12^13^14^15"));  // 11 fields
    ASSERT_TRUE(WriteSysDatString(8, "x^Yes^2.5^Full grid^No^6^7^LSA   "));
    ASSERT_TRUE(WriteSysDatInteger(331, 12));
    ASSERT_TRUE(WriteSysDatInteger(31, 4));
    TPlotSettings s;
    // The fill value marks slots the read leaves alone; slot 26 still holds -9 in the expected
    // record.
    s.Values.fill(-9);
    ReadPlotSettings(s);
    // Traced from setting 9: "2 3" and "4,5" each give two values, but "8 9" gives only 8, so 10
    // lands in slot 9 and 15 in slot 14. Paper 12 is stored as 1 with a size of 7500 by 5300. With
    // 11 fields, slot 27 ends up as 3.
    const std::array<double, 28> want = {0, 1.5, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15,
                                         7500, 5300, 1, 1, 2.5, 5, 2, 6, 7, 21, 4, -9, 3};
    EXPECT_EQ(want, s.Values);

    ASSERT_TRUE(WriteSysDatString(9, "1^2^3^4^5^6^7^8^9^10^11^12 13^99"));  // 12 fields kept
    // The fifth field "Y" counts as yes and gives 1 in slot 21. The string stops before the eighth
    // field, so slot 24 becomes 0 and loses its earlier 21.
    ASSERT_TRUE(WriteSysDatString(8, "x^N^0^^Y"));
    ASSERT_TRUE(WriteSysDatInteger(331, 3));
    ReadPlotSettings(s);
    EXPECT_EQ(12, s.Values[27]);
    EXPECT_EQ(2, s.Values[18]);
    EXPECT_EQ(1, s.Values[20]);  // an empty grid field
    EXPECT_EQ(1, s.Values[21]);
    EXPECT_EQ(0, s.Values[24]);
    EXPECT_EQ(3600, s.Values[15]);
    EXPECT_EQ(2550, s.Values[16]);
    // Papers 5 and 11 keep their own number and take their size from float settings 22 and 122.
    for (int paper : {5, 11}) {
        ASSERT_TRUE(WriteSysDatInteger(331, paper));
        ASSERT_TRUE(WriteSysDatFloat(22, 4100.5));
        ASSERT_TRUE(WriteSysDatFloat(122, 2900.25));
        ReadPlotSettings(s);
        EXPECT_EQ(paper, s.Values[17]);
        EXPECT_EQ(4100.5, s.Values[15]);
        EXPECT_EQ(2900.25, s.Values[16]);
    }
}

TEST_F(PlotSettings, Choices)
{
    struct {
        int kind;
        const char* text;
        double value;
    } cases[] = {{18, "Yes", 1},        {21, "no", 2},       {20, "None", 1},      {20, "Cross", 2},
                 {20, "Border", 3},     {20, "Both", 4},     {20, "Full grid", 5}, {20, "Lat/Long", 6},
                 {20, "cross", 1},      {24, "LSA", 21},     {24, "PD", 10},       {24, "lsa", 0},
                 {7, "Y", 0},           {20, "0123456789012345Cross", 1}};
    for (const auto& c : cases) {
        double v = -1;
        ChoiceValue(c.kind, c.text, v);
        EXPECT_EQ(c.value, v) << c.kind << " " << c.text;
    }
    int count = 0;
    // Blanks at the end of a field are dropped, a field is cut to 15 characters, and the closing
    // caret still opens an empty third field.
    const auto fields = PlotSettingFields("a  ^01234567890123456789^", count);
    EXPECT_EQ(3, count);
    EXPECT_EQ("a", fields[0]);
    EXPECT_EQ("012345678901234", fields[1]);
    EXPECT_EQ("", fields[2]);
}

}  // namespace
