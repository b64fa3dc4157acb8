// The grade and radix converters: tables of texts both ways.
#include "collector-editor/values/tGradeConverters.h"

#include <gtest/gtest.h>

namespace gradeconverter_test {

using hobrin::tRatio;

TEST(GradeConverters, Percentages)
{
    hobrin::tGradePercentConverter c;
    c.DecimalPlaces(0);
    c.SetValue(tRatio(1, 50));
    EXPECT_EQ(c.AsText(), "2%");
    c.DecimalPlaces(2);
    c.DecimalFill(1);
    EXPECT_EQ(c.AsText(), "2.00%");
    c.SetValue(tRatio());
    EXPECT_EQ(c.AsText(), "");
    const struct {
        const char* text;
        int error;
        tRatio value;
    } reads[] = {
        {"2%", 0, {2, 100}}, {"2.5 %", 0, {2.5, 100}}, {" -3 ", 0, {-3, 100}}, {"", 0, {}}, {"x%", 18, {}}, {"2 x", 1, {}},
    };
    for (const auto& r : reads) {
        c.SetValue(tRatio(7, 7));
        EXPECT_EQ(c.FromText(r.text).Code(), r.error) << r.text;
        EXPECT_EQ(c.Value(), r.error ? tRatio(7, 7) : r.value) << r.text;
    }
}

TEST(GradeConverters, Ratios)
{
    hobrin::tGradeRatioConverter c;
    c.DecimalPlaces(3);
    c.DecimalFill(1);
    const struct {
        int type;
        tRatio value;
        const char* text;
    } writes[] = {
        {0, {2, 9}, "1:4.500"}, {1, {9, 2}, "4.500:1"}, {3, {9, 2}, "4.500:1.000"}, {3, {2, 9}, "1.000:4.500"},
        {2, {2, 9}, "2.000:9.000"}, {0, {0, 5}, "0:5.000"},
    };
    for (const auto& w : writes) {
        c.RatioType(w.type);
        c.SetValue(w.value);
        EXPECT_EQ(c.AsText(), w.text) << w.type;
    }
    const struct {
        const char* text;
        int error;
        tRatio value;
    } reads[] = {
        {"1:0", 0, {1, 0}}, {"0:0", 2, {}}, {":4", 0, {1, 4}}, {"5", 0, {1, 5}}, {" 2 : 9 ", 0, {2, 9}},
        {"abc:4", 18, {}}, {"1:x", 18, {}}, {"", 0, {}},
    };
    for (const auto& r : reads) {
        c.SetValue(tRatio(7, 7));
        EXPECT_EQ(c.FromText(r.text).Code(), r.error) << r.text;
        EXPECT_EQ(c.Value(), r.error ? tRatio(7, 7) : r.value) << r.text;
    }
}

TEST(RadixConverter, WritingAndReading)
{
    hobrin::tRadixConverter c(255);
    EXPECT_EQ(c.AsText(), "255");
    c.Radix(2);
    EXPECT_EQ(c.AsText(), "ff");
    c.Width(4);
    EXPECT_EQ(c.AsText(), "00ff");
    c.Width(1);
    c.Radix(0);
    EXPECT_EQ(c.AsText(), "377");
    c.Radix(1);
    c.SetValue(1234567);
    c.Grouping(1);
    EXPECT_EQ(c.AsText(), "1,234,567");
    c.Grouping(0);
    c.SetValue(-1);
    EXPECT_EQ(c.AsText(), "4294967295");
    c.SignDisplay(0);
    c.SetValue(7);
    EXPECT_EQ(c.AsText(), "+7");
    c.Width(3);
    EXPECT_EQ(c.AsText(), "+07");
    EXPECT_NE(c.IsKindOf(3), nullptr);
    EXPECT_NE(c.IsKindOf(25), nullptr);
    EXPECT_EQ(c.IsKindOf(4), nullptr);

    const struct {
        int radix;
        const char* text;
        int error;
        std::int32_t value;
    } reads[] = {
        {2, "ff", 0, 255},         {2, "1ffffffff", 20, 0}, {2, "ff zz", 1, 0}, {0, "-1", 20, 0}, {1, "-1", 20, 0},
        {2, "-1", 20, 0},          {1, "", 20, 0},          {1, "x", 20, 0},    {0, " 17 ", 0, 15}, {2, "FFFFFFFF", 0, -1},
    };
    for (const auto& r : reads) {
        hobrin::tRadixConverter d(42);
        d.Radix(r.radix);
        EXPECT_EQ(d.FromText(r.text).Code(), r.error) << r.text;
        EXPECT_EQ(d.Value(), r.error ? 42 : r.value) << r.text;
    }
}

}  // namespace gradeconverter_test
