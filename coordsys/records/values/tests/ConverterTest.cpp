// Format symbols, format errors and the real, long, length and angle converters.
#include "coordsys/records/values/tAngleConverter.h"
#include "coordsys/records/values/tLengthConverter.h"

#include "geodesy/engine/geo_value_strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace vorna;

constexpr double kDeg = 0.017453292519943295;

std::string narrow(const tWideString& w) { return ToNarrow(w); }

// Symbols with d, m and s as the marks, so that texts read plainly.
tFormatSymbols dmsSymbols()
{
    tFormatSymbols s;
    s.DegreeMark(u"d");
    s.MinuteMark(u"m");
    s.SecondMark(u"s");
    return s;
}

TEST(FormatSymbolsAndErrors, MessagesKindsAndSymbolOwnership)
{
    EXPECT_EQ(tFormatError(0).Message(), "");
    EXPECT_EQ(tFormatError(1).Message(), "Osgret: Residual rubbish found");
    EXPECT_EQ(tFormatError(27).Message(), "Osgret: Invalid Grade");
    EXPECT_EQ(tFormatError(99).Message(), "Osgret: Unknown error code");
    EXPECT_EQ(tFormatError(-1).Message(), "Osgret: Unknown error code");

    tAngleConverter angle(0);
    tLengthConverter length(0);
    tLongConverter count(0);
    EXPECT_EQ(angle.IsKindOf(0), &angle);
    EXPECT_EQ(angle.IsKindOf(kRealConverterType), &angle);
    EXPECT_EQ(angle.IsKindOf(kLengthConverterType), nullptr);
    EXPECT_EQ(length.IsKindOf(kNumberConverterType), &length);
    EXPECT_EQ(count.IsKindOf(kRealConverterType), nullptr);
    EXPECT_EQ(count.IsKindOf(kLongConverterType), &count);

    ASSERT_EQ(DefaultSymbols(), nullptr);
    tRealConverter early(1);
    tFormatSymbols& own = early.Symbols();  // made now and kept
    tFormatSymbols installed;
    installed.DecimalPoint(u",");
    installed.ThousandsSeparator(u".");
    EXPECT_EQ(SetDefaultSymbols(&installed), nullptr);
    EXPECT_EQ(&early.Symbols(), &own);
    tRealConverter later(1.5);
    EXPECT_EQ(&later.Symbols(), &installed);
    EXPECT_EQ(narrow(later.AsWideText()), "1,5");
    later.SetSymbols(installed);  // the installed default is not copied
    EXPECT_EQ(&later.Symbols(), &installed);
    std::unique_ptr<tConverter> clone(later.Clone());
    EXPECT_EQ(&clone->Symbols(), &installed);
    EXPECT_EQ(SetDefaultSymbols(nullptr), &installed);

    tFormatSymbols copy(installed);
    EXPECT_EQ(copy.UnitText(tSymbolUnit::cm), u"cm");
    EXPECT_EQ(copy.DecimalPoint(), u",");
}

TEST(RealConverter, Formatting)
{
    struct Case {
        double value;
        int decimals, rounding, width, sign, grouping, notation, fill, leading;
        const char* text;
    } cases[] = {
        {1.5, 3, 1, 0, 1, 0, 0, 0, 0, "1.5"},
        {2, 3, 1, 0, 1, 0, 0, 0, 0, "2"},
        {0.0004, 3, 1, 0, 1, 0, 0, 0, 0, "0"},
        {-0.0004, 3, 1, 0, 1, 0, 0, 0, 0, "0"},
        {-0.0005, 3, 1, 0, 1, 0, 0, 0, 0, "-0.001"},
        {1234567.891, 2, 1, 0, 1, 1, 0, 0, 0, "1,234,567.89"},
        {-123456, 0, 1, 0, 1, 1, 0, 0, 0, "-123,456"},
        {1.2374, 3, 2, 0, 1, 0, 0, 0, 0, "1.235"},
        {1.2374, 3, 3, 0, 1, 0, 0, 0, 0, "1.225"},
        {1.2399, 3, 0, 0, 1, 0, 0, 0, 0, "1.239"},
        {12.5, 3, 1, 8, 0, 0, 0, 0, 0, "+00012.5"},
        {-12.5, 3, 1, 8, 2, 0, 0, 0, 0, "000012.5"},
        {1234.5678, 3, 1, 0, 1, 0, 1, 0, 0, "1.235E+003"},
        {1.5, 3, 1, 0, 1, 0, 0, 3, 0, "1.500"},
        {0.1, 10000, 1, 0, 1, 0, 0, 0, 0, "0.1"},
        {3.25, 3, 1, 0, 1, 0, 0, 0, 3, "003.25"},
        {kGeoNull, 3, 1, 0, 1, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        tRealConverter r(c.value);
        r.DecimalPlaces(c.decimals);
        r.Rounding(c.rounding);
        r.Width(c.width);
        r.SignDisplay(c.sign);
        r.Grouping(c.grouping);
        r.Notation(c.notation);
        r.DecimalFillSize(c.fill);
        r.LeadingZeros(c.leading);
        EXPECT_EQ(r.AsText(), c.text) << c.value;
    }
    tRealConverter fill(1);
    fill.DecimalFill(1);
    fill.DecimalPlaces(4);
    EXPECT_EQ(fill.DecimalFillSize(), 4);
    EXPECT_EQ(fill.AsText(), "1.0000");
    fill.DecimalPlaces(10000);
    EXPECT_EQ(fill.DecimalFillSize(), 0);
}

TEST(RealConverter, ParsingAndLimits)
{
    struct Case {
        const char* text;
        int code;
        double value;
    } cases[] = {
        {"1,234.5", 0, 1234.5}, {" -2.5e3 ", 0, -2500}, {".5", 0, 0.5}, {"12abc", 1, 7},
        {"abc", 18, 7},         {"1e200", 19, 7},       {"", 0, kGeoNull}, {"inf", 18, 7},
        {"1.2.3", 1, 7},
    };
    for (const Case& c : cases) {
        tRealConverter r(7);
        EXPECT_EQ(r.AsString(c.text).Code(), c.code) << c.text;
        EXPECT_EQ(r.Value(), c.value) << c.text;
    }
    tRealConverter r(1);
    EXPECT_EQ(r.SetValue(2e101), 1);
    EXPECT_EQ(r.Value(), 1);
    EXPECT_EQ(r.SetValue(kGeoNull), 0);
    EXPECT_TRUE(r.IsNull());
}

TEST(LongConverter, FormattingAndParsing)
{
    tLongConverter n(-1234567);
    n.Grouping(1);
    EXPECT_EQ(n.AsText(), "-1,234,567");
    tLongConverter w(42);
    w.Width(5);
    w.SignDisplay(0);
    EXPECT_EQ(w.AsText(), "+0042");

    struct Case {
        const char* text;
        int code;
        std::int32_t value;
    } cases[] = {
        {"  42  ", 0, 42}, {"4 2", 1, 7}, {"x", 20, 7}, {"", 22, 7}, {"   ", 22, 7},
        {"-2147483648", 0, INT32_MIN}, {"2147483648", 19, 7}, {"1,000", 1, 7},
    };
    for (const Case& c : cases) {
        tLongConverter l(7);
        EXPECT_EQ(l.AsString(c.text).Code(), c.code) << c.text;
        EXPECT_EQ(l.Value(), c.value) << c.text;
        EXPECT_FALSE(l.IsNull());
    }
}

TEST(LengthConverter, UnitsFormatAndParse)
{
    tLengthConverter f(0.3048);
    f.Unit(kInternationalFoot);
    EXPECT_EQ(f.AsText(), "1");
    f.ShowUnits(1, 1);
    EXPECT_EQ(f.AsText(), "1 ft");
    f.ShowUnits(1, 0);
    EXPECT_EQ(f.AsText(), "1ft");
    EXPECT_EQ(f.Value(), 0.3048);

    tLengthConverter us(1);
    us.Unit(kUSSurveyFoot);
    EXPECT_EQ(us.AsText(), "3.281");
    us.SetValue(0.3048006096015289);
    EXPECT_EQ(us.AsText(), "1");
    tLengthConverter odd(5);
    odd.Unit(13);
    EXPECT_EQ(odd.AsText(), "0");

    // Every unit's parse factor is the reciprocal of its display factor.
    const double parse[13] = {1, 0.30480000000029017, 0.02540000000002418, 0.9144000000008705, 1000,
                              1609.3440000015323, 1852, 0.3048006096015289, 0.001, 1.0000135964998622,
                              20.11680000001915, 0.20116800000019147, 0.01};
    for (int u = 0; u < 13; ++u)
        EXPECT_DOUBLE_EQ(tLengthConverter::ParseFactor(u), parse[u]) << u;

    struct Case {
        const char* text;
        int code;
        double metres;
    } cases[] = {
        {"10 ft", 0, 3.0480000000029017},
        {"10 FT", 0, 3.0480000000029017},
        {"10ft", 0, 3.0480000000029017},
        {"-1,000.5 m", 0, -1000.5},
        {"2 USft", 0, 0.6096012192030578},
        {"3 l", 0, 0.6035040000005744},
        {"1.5", 0, 1.5},
        {"5 ft 6 in", 1, 7},
        {"1e3", 1, 7},
        {"12 parsecs", 1, 7},
        {"ft", 0, kGeoNull},
        {"", 0, kGeoNull},
    };
    for (const Case& c : cases) {
        tLengthConverter l(7);
        EXPECT_EQ(l.AsString(c.text).Code(), c.code) << c.text;
        EXPECT_DOUBLE_EQ(l.Value(), c.metres) << c.text;
        EXPECT_EQ(l.Unit(), 0);
    }
}

TEST(AngleConverter, DegreesMinutesSeconds)
{
    struct Case {
        double degrees;
        int format, decimals, style, twoDigit, width;
        const char* text;
    } cases[] = {
        {0.5, 0, 0, 0, 1, 0, "0d30m00s"},
        {0.5, 0, 0, 0, 0, 0, "0d30m0s"},
        {10 + 29.99999 / 3600, 0, 0, 0, 1, 0, "10d00m30s"},
        {10 + 59.0 / 60 + 59.9996 / 3600, 0, 3, 0, 1, 0, "11d00m00s"},
        {-12.5, 0, 0, 0, 1, 0, "-12d30m00s"},
        {-12.5, 1, 0, 0, 1, 0, "12d30m00sS"},
        {12.5, 1, 0, 0, 1, 0, "12d30m00sN"},
        {-0.25, 2, 0, 0, 1, 0, "0d15m00sW"},
        {12.5, 0, 4, 2, 1, 0, "12.5d"},
        {12.525, 0, 2, 1, 1, 0, "12d31.5m"},
        {5, 0, 0, 0, 1, 10, "005d00m00s"},
        {-5, 0, 0, 0, 1, 11, "-005d00m00s"},
        {-0.00001, 0, 0, 0, 1, 0, "0d00m00s"},
    };
    for (const Case& c : cases) {
        tAngleConverter a(c.degrees * kDeg);
        a.SetSymbols(dmsSymbols());
        a.AngleFormat(c.format);
        a.DecimalPlaces(c.decimals);
        a.DegreeStyle(c.style);
        a.TwoDigitMinutes(c.twoDigit);
        a.Width(c.width);
        EXPECT_EQ(a.AsText(), c.text) << c.degrees << " format " << c.format;
    }
    tAngleConverter null;
    null.AngleFormat(kAngleSignedDms);
    EXPECT_EQ(null.AsText(), "");
}

TEST(AngleConverter, BearingsAzimuthsAndOtherUnits)
{
    struct Case {
        double degrees;
        const char* text;
    } bearings[] = {
        {225, "S45d00m00sW"},     {90, "N90d00m00sE"},        {359.9999, "N0d00m00sW"},
        {359.9999999, "N0d00m00sE"}, {135, "S45d00m00sE"},     {-45, "N45d00m00sW"},
    };
    for (const Case& c : bearings) {
        tAngleConverter a(c.degrees * kDeg);
        a.SetSymbols(dmsSymbols());
        a.DecimalPlaces(0);
        a.QuadrantBearings(1);
        EXPECT_EQ(a.AsText(), c.text) << c.degrees;
    }
    tAngleConverter az(-10 * kDeg);
    az.SetSymbols(dmsSymbols());
    az.DecimalPlaces(0);
    EXPECT_EQ(az.AsText(), "350d00m00s");  // format 5 without quadrants shows the azimuth
    tZoneOrientation south;
    south.AzimuthReference(2);
    az.SetOrientation(south);
    EXPECT_EQ(az.AsText(), "170d00m00s");

    const double quarter = 1.5707963267948966;
    struct Unit {
        int format;
        double radians;
        const char* text;
    } units[] = {{3, quarter, "100"}, {7, quarter, "1600"}, {6, kDeg, "3600"}, {8, 0.25, "0.25"}, {9, 1, ""}};
    for (const Unit& u : units) {
        tAngleConverter a(u.radians);
        a.AngleFormat(u.format);
        EXPECT_EQ(a.AsText(), u.text) << u.format;
    }
}

TEST(AngleConverter, PlainParsing)
{
    struct Case {
        const char* text;
        int style;
        int code;
        double degrees;  // 999 when the value must stay as it was
    } cases[] = {
        {"12 30 15", 0, 0, 12.504166666666666},
        {"12\xc2\xb0\x33\x30'15\"", 0, 0, 12.504166666666666},
        {"12d30m15s", 0, 0, 12.504166666666666},
        {"12.3015", 0, 0, 12.504166666666666},
        {"12.30", 0, 0, 12.5},
        {"12.3", 0, 4, 999},
        {"12.301", 0, 4, 999},
        {"12.0", 0, 0, 12},
        {"12.30151", 0, 0, 12 + 30.0 / 60 + 15.1 / 3600},
        {"12.3", 1, 3, 999},
        {"12.305", 1, 0, 12 + 30.5 / 60},
        {"12.5", 2, 0, 12.5},
        {"12.5 30", 0, 6, 999},
        {"12.30.15", 0, 5, 999},
        {"12\xc2\xb0  30", 0, 5, 999},
        {"-0 30", 0, 0, -0.5},
        {"12 75", 0, 0, 13.25},
        {"12 30 15 9", 0, 5, 999},
        {"abc", 0, 5, 999},
        {"", 0, 0, kGeoNull},
    };
    for (const Case& c : cases) {
        tAngleConverter a(1.0);
        a.AngleFormat(kAngleSignedDms);
        a.PlainParse(1);
        a.DegreeStyle(c.style);
        EXPECT_EQ(a.AsString(c.text).Code(), c.code) << c.text;
        if (c.degrees == 999)
            EXPECT_EQ(a.Value(), 1.0) << c.text;
        else if (c.degrees == kGeoNull)
            EXPECT_TRUE(a.IsNull()) << c.text;
        else
            EXPECT_NEAR(a.Value() / kDeg, c.degrees, 1e-12) << c.text;
    }
    tAngleConverter n(1.0);
    n.AngleFormat(kAngleSignedDms);
    n.PlainParse(1);
    EXPECT_EQ(n.AsString(" ").Code(), 0);
    EXPECT_TRUE(n.IsNull());
}

TEST(AngleConverter, HemispheresAndBearingsParse)
{
    struct Case {
        int format;
        int plain;
        const char* text;
        int code;
        double degrees;  // 999: unchanged
    } cases[] = {
        {1, 0, "12 30 S", 0, -12.5},
        {1, 0, "S12 30", 0, -12.5},
        {1, 0, "12 30 N", 0, 12.5},
        {1, 0, "-12 30 S", 0, 12.5},
        {1, 0, "N", 0, 999},
        {2, 0, "1 30 w", 0, -1.5},
        {2, 0, "1.30E", 0, 1.5},
        {0, 0, "-10", 0, 350},
        {0, 0, "N45E", 0, 45},
        {0, 0, "S45W", 0, 225},
        {0, 0, "N45W", 0, 315},
        {0, 0, "S10E", 0, 170},
        {0, 0, "s10 30e", 0, 169.5},
        {0, 0, "NE", 5, 999},
        {0, 0, "E45", 5, 999},
        {0, 0, "N45X", 5, 999},
        {7, 0, "1600", 0, 90},
        {3, 0, "100", 0, 90},
        {3, 1, "50", 0, 45},
        {6, 0, "3600", 0, 1},
        {8, 0, "0.5", 0, 0.5 / kDeg},
        {9, 0, "12", 0, 999},
    };
    for (const Case& c : cases) {
        tAngleConverter a(1.0);
        a.AngleFormat(c.format);
        a.PlainParse(c.plain);
        EXPECT_EQ(a.AsString(c.text).Code(), c.code) << c.text;
        if (c.degrees == 999)
            EXPECT_EQ(a.Value(), 1.0) << c.text;
        else
            EXPECT_NEAR(a.Value() / kDeg, c.degrees, 1e-9) << c.text;
    }
    // A format's own text reads back to the value it shows (with real marks: a second mark "s"
    // would read as a south letter).
    tFormatSymbols marks;
    marks.DegreeMark(u"\u00b0");
    for (int format : {0, 1, 2, 4, 5}) {
        tAngleConverter a(-33.75 * kDeg);
        a.SetSymbols(marks);
        a.AngleFormat(format);
        a.QuadrantBearings(1);
        tAngleConverter b(0);
        b.SetSymbols(marks);
        b.AngleFormat(format);
        EXPECT_EQ(b.AsString(a.AsString()).Code(), 0) << format;
        EXPECT_NEAR(std::remainder(b.Value() - a.Value(), 2 * M_PI), 0, 1e-12) << format << " " << a.AsString();
    }
}

}  // namespace
