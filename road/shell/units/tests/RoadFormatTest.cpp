#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include <cmath>
#include <random>

namespace {

const std::string Deg = "\u00B0";

using FormatTest = RoadUnitsTest;

TEST_F(FormatTest, NumbersWithTheNullRealAndBothSeparators)
{
    EXPECT_TRUE(IsRoadNull(StrToFloatNoThousands("?")));
    EXPECT_TRUE(IsRoadNull(StrToFloatNoThousands("  ")));
    EXPECT_DOUBLE_EQ(1234567.5, StrToFloatNoThousands("1,234,567.5"));
    EXPECT_THROW(StrToFloatNoThousands("12.5.3"), EConvertError);
    EXPECT_THROW(StrToFloatNoThousands("abc"), EConvertError);
    EXPECT_EQ(-42, StrToIntNoThousands("-4,2"));
    EXPECT_THROW(StrToIntNoThousands("4.2"), EConvertError);
    EXPECT_EQ("?", FloatToStrFixed(3, RoadNull));
    EXPECT_EQ("2.500", FloatToStrFixed(3, 2.5));
    EXPECT_EQ("?", FloatToStrDot(RoadNull));
    EXPECT_EQ("0.1", FloatToStrDot(0.1));
    EXPECT_EQ("  2.50", FloatToStrPadded(6, 2, 2.5));
    EXPECT_EQ("1,234,567.50", FloatToStrF(1234567.5, ffNumber, 18, 2));
    EXPECT_EQ("abab", DeleteAll("xy", "xyabxyabxy"));

    // A comma as the platform's separator: the dot forms keep ".", and the platform's
    // separator is back after a failing dot conversion.
    DecimalSeparator = ',';
    ThousandSeparator = '.';
    EXPECT_EQ("2,500", FloatToStrFixed(3, 2.5));
    EXPECT_EQ("2.500", FloatToStrFixedDot(3, 2.5));
    EXPECT_DOUBLE_EQ(1234.5, StrToFloatNoThousands("1.234,5"));
    EXPECT_DOUBLE_EQ(2.25, static_cast<double>(StrToFloatDot("2.25")));
    EXPECT_THROW(StrToFloatDot("2,25"), EConvertError);
    EXPECT_EQ(',', DecimalSeparator);
    EXPECT_TRUE(IsRoadNull(StrToFloatDot("?")));
    EXPECT_EQ("1.5", FloatToStrDot(1.5));
}

TEST_F(FormatTest, DistanceUnitFactorsAndFootFactor)
{
    struct Case {
        int code;
        long double survey;  // factor with the distance units in US survey feet
        long double other;   // with any other units
    } cases[] = {
        {0, 0.3048L, 0.3048L},
        {1, 1, 1},
        {2, 66 * 0.304800609601L, 66 * 0.3048L},
        {3, 0.66L * 0.304800609601L, 0.66L * 0.3048L},
        {4, 3 * 0.304800609601L, 3 * 0.3048L},
        {5, 0.001L, 0.001L},
        {6, 0.304800609601L / 12, 0.3048L / 12},
        {7, 0.304800609601L, 0.304800609601L},
        {8, 1000, 1000},
        {9, 5280 * 0.304800609601L, 5280 * 0.3048L},
        {10, 0.01L, 0.01L},
        {11, 1, 1},
        {0x80 | 8, 1000, 1000},  // only the low 7 bits count
    };
    for (int units : {7, 1}) {
        UseDistanceUnits(units);
        EXPECT_DOUBLE_EQ(units == 7 ? 0.304800609601 : 0.3048, static_cast<double>(GetFootFactor()));
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(static_cast<double>(units == 7 ? c.survey : c.other),
                             static_cast<double>(DistanceUnitFactor(c.code)))
                << "code " << c.code << " units " << units;
    }
    EXPECT_DOUBLE_EQ(0.0001, static_cast<double>(AreaUnitFactor(3)));
    EXPECT_DOUBLE_EQ(1 / (0.3048 * 0.3048 * 43560), static_cast<double>(AreaUnitFactor(1)));
    EXPECT_DOUBLE_EQ(1 / (27 * 0.3048 * 0.3048 * 0.3048), static_cast<double>(VolumeUnitFactor(2)));
    EXPECT_EQ(2147483647, ClampToInt(1e20L));
    EXPECT_EQ(-2147483647, ClampToInt(-1e20L));
    EXPECT_EQ(-3, ClampToInt(-3.9L));
}

TEST_F(FormatTest, DistancesInEveryUnit)
{
    for (int code = 0; code <= 10; ++code) {
        UseDistanceUnits(code);
        const long double f = DistanceUnitFactor(code);
        EXPECT_TRUE(IsRoadNull(ParseDistance(""))) << code;
        EXPECT_TRUE(IsRoadNull(ParseDistance("?"))) << code;
        EXPECT_EQ("?", FormatDistance(ffFixed, 18, 3, RoadNull));
        EXPECT_NEAR(static_cast<double>(12.5 * f), static_cast<double>(ParseDistance("12.5")), 1e-12) << code;
        EXPECT_EQ("12.500", FormatDistance(ffFixed, 18, 3, 12.5 * f)) << code;
        EXPECT_THROW(ParseDistance("12m"), EConvertError) << code;
    }
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    UseDistanceUnits(1);
    EXPECT_EQ("2.000" + LoadLangString(20535), FormatDistanceWithUnit(2));
    UseDistanceUnits(0);
    EXPECT_EQ(LoadLangString(20536), DistanceUnitSuffix());
    UseDistanceUnits(7);
    EXPECT_EQ(LoadLangString(20537), DistanceUnitSuffix());
}

TEST_F(FormatTest, StationsInEveryStyleWithTheCarry)
{
    struct Case {
        int style;
        long double metres;
        int decimals;
        const char* text;
    } cases[] = {
        {3, 1234.5, 3, " 1+234.500"},
        {2, 1234.5, 3, " 12+34.500"},
        {4, 1234.5, 3, " 1/234.500"},
        {0, 1234.5, 3, " 1234.500"},
        {1, 1234.5, 1, " 1234.5"},
        {7, 1234.5, 1, " 1234.5"},  // styles above 4 count as 1
        {3, 1999.9996, 3, " 2+000.000"},
        {2, 199.9996, 3, " 2+00.000"},
        {4, 999.96, 1, " 1/000.0"},
        {3, 999.5, 0, " 1+000"},
        {3, -15, 3, "-0+015.000"},
        {2, -1234.5, 2, "-12+34.50"},
        {3, 0, 3, " 0+000.000"},
        {3, -1e-21, 3, " 0+000.000"},
        {3, 25000, 2, " 25+000.00"},
        {3, RoadNull, 3, "?"},
    };
    for (const Case& c : cases) {
        UseStationStyle(c.style);
        EXPECT_EQ(c.text, FormatStation(c.decimals, c.metres)) << "style " << c.style << " value " << (double)c.metres;
    }
    // In feet the station counts feet; the platform's separator replaces the first ".".
    UseDistanceUnits(0);
    UseStationStyle(2);
    EXPECT_EQ(" 10+00.00", FormatStation(2, 1000 * 0.3048L));
    DecimalSeparator = ',';
    EXPECT_EQ(" 10+00,00", FormatStation(2, 1000 * 0.3048L));
    EXPECT_EQ(" 10+00.00", FormatStationDot(2, 1000 * 0.3048L));
    EXPECT_EQ(" 10+00,000", FormatStationDefault(1000 * 0.3048L));
}

TEST_F(FormatTest, StationsRead)
{
    struct Case {
        const char* text;
        long double metres;  // RoadNull when refused
    } cases[] = {
        {"1+234.5", 1234.5},  {"12+34.5", 1234.5}, {"1/234.500", 1234.5}, {" 1234.5 ", 1234.5},
        {"-0+015.000", -15},  {"+5", 5},           {"12abc", 12},         {"abc", RoadNull},
        {"", RoadNull},       {"?", RoadNull},     {"-", RoadNull},       {".", RoadNull},
        {"1.2.3", RoadNull},  {"12.5+3", 12.5},    {"2+000.000", 2000},
    };
    for (const Case& c : cases) {
        const long double v = ParseStation(c.text);
        if (IsRoadNull(c.metres))
            EXPECT_TRUE(IsRoadNull(v)) << c.text;
        else
            EXPECT_NEAR(static_cast<double>(c.metres), static_cast<double>(v), 1e-12) << c.text;
    }
    UseDistanceUnits(0);
    EXPECT_NEAR(1234.5 * 0.3048, static_cast<double>(ParseStation("12+34.5")), 1e-12);
}

TEST_F(FormatTest, DegreesMinutesSecondsInEveryStyle)
{
    struct Case {
        int decimals, style;
        long double degrees;
        std::string text;
    } cases[] = {
        {0, 0, 12.5, "12" + Deg + "30'00\""},
        {0, 0, 359.99999, "0" + Deg + "00'00\""},
        {0, 0, 10.9999999, "11" + Deg + "00'00\""},
        {0, 0, -12.5, "-12" + Deg + "30'00\""},
        {2, 0, 12.5125, "12" + Deg + "30'45.00\""},
        {1, 0, 0.0001, "0" + Deg + "00'00.4\""},
        {0, 1, 12.5, "12" + Deg + "30'"},
        {2, 1, 12.5, "12" + Deg + "30'"},
        {0, 1, 12.5125, "12" + Deg + "30'45\""},
        {0, 2, 12.5125, "12" + Deg + "30'"},
        {0, 0, 400.5, "40" + Deg + "30'00\""},
        {0, 0, 40000, "?"},
        {0, 0, RoadNull, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatDMS(c.decimals, c.style, c.degrees)) << (double)c.degrees;
    DecimalSeparator = ',';
    EXPECT_EQ("12" + Deg + "30'45,50\"", FormatDMS(2, 0, 12.5 + 45.5 / 3600));
    EXPECT_EQ("12" + Deg + "30'", FormatDMS(2, 1, 12.5));
}

TEST_F(FormatTest, DegreesMinutesSecondsRead)
{
    struct Case {
        std::string text;
        int units;
        bool ok;
        long double degrees;
    } cases[] = {
        {"12.3", 0, false, 0},
        {"12.30", 0, true, 12.5},
        {"12.3045", 0, true, 12.5125},
        {"12.30455", 0, true, 12 + 30 / 60.0L + 45.5L / 3600},
        {"-12.30", 0, true, -12.5},
        {"12", 0, true, 12},
        {".30", 0, true, 0.5},
        {"12.60", 0, false, 0},
        {"12.3060", 0, false, 0},
        {"12345678901", 0, false, 0},
        {"12" + Deg + "30'45\"", 0, true, 12.5125},
        {"12" + Deg + "30'45.5\"", 0, true, 12 + 30 / 60.0L + 45.5L / 3600},
        {"12" + Deg + "3045", 0, true, 12.5125},
        {"12" + Deg, 0, true, 12},
        {"12" + Deg + "5", 0, false, 0},
        {"12" + Deg + "30'4", 0, false, 0},
        {"12\xB0" "30'", 0, true, 12.5},
        {"12 30 45", 0, true, 12.5125},
        {"12 30", 0, true, 12.5},
        {"x" + Deg + "30'", 0, false, 0},
        {"12" + Deg + "xx'", 0, false, 0},
        {"111.1111", 1, true, 111.1111L * 0.9L},
        {"1,000", 1, true, 900},
        {"abc", 1, false, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const long double v = ParseDMS(c.text, c.units, ok);
        EXPECT_EQ(c.ok, ok) << c.text;
        if (c.ok && ok)
            EXPECT_NEAR(static_cast<double>(c.degrees), static_cast<double>(v), 1e-12) << c.text;
    }
}

TEST_F(FormatTest, AnglesAsAzimuthsBearingsAndGons)
{
    struct Case {
        int format, units;
        bool reverse;
        int decimals;
        long double degrees;
        std::string text;
    } cases[] = {
        {0, 0, false, 0, 45.5, "45" + Deg + "30'00\""},
        {0, 0, true, 0, 45.5, "225" + Deg + "30'00\""},
        {0, 0, true, 0, 270, "90" + Deg + "00'00\""},
        {0, 0, false, 0, -90, "270" + Deg + "00'00\""},
        {1, 0, false, 0, 45.5, "N45" + Deg + "30'00\"E"},
        {1, 0, true, 0, 45.5, "N45" + Deg + "30'00\"E"},  // reverse is not applied to bearings
        {1, 0, false, 0, 135, "S45" + Deg + "00'00\"E"},
        {1, 0, false, 0, 225, "S45" + Deg + "00'00\"W"},
        {1, 0, false, 0, 315, "N45" + Deg + "00'00\"W"},
        {1, 0, false, 0, 90, "N90" + Deg + "00'00\"E"},
        {2, 0, false, 0, 200, "160" + Deg + "00'00\"S"},
        {2, 0, false, 0, 20, "20" + Deg + "00'00\"N"},
        {3, 0, false, 0, 200, "160" + Deg + "00'00\"W"},
        {3, 0, false, 0, 20, "20" + Deg + "00'00\"E"},
        {0, 1, false, 0, 100, "111.1111"},
        {0, 1, false, 2, 90, "100.000000"},
        {1, 1, false, 0, 135, "S50.0000E"},
        {0, 1, false, 0, RoadNull, "?"},
        {0, 0, false, 0, RoadNull, "?"},
        {0, 5, false, 0, 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatAngle(c.format, c.units, c.reverse, c.decimals, c.degrees))
            << c.format << " " << (double)c.degrees;
    EXPECT_EQ("350" + Deg + "00'00\"", FormatAngleValue(0, 0, false, 0, 0, 0, 350));
    EXPECT_EQ("-10" + Deg + "00'00\"", FormatAngleValue(0, 0, false, 2, 0, 0, 350));
    // Azimuths in the current settings: from south they show reversed.
    WriteSysDatInteger(7031, 1);
    LoadUnitSettings();
    EXPECT_EQ("190" + Deg + "00'00\"", FormatAzimuth(10));
    EXPECT_EQ("57" + Deg + "17'45\"", FormatRadians(1));
}

TEST_F(FormatTest, AnglesAndBearingsRead)
{
    struct Case {
        std::string text;
        int format;
        bool reverse;
        long double degrees;  // RoadNull when refused
    } cases[] = {
        {"N45E", 0, false, 45},        {"S45E", 0, false, 135},   {"S45W", 0, false, 225},
        {"N45W", 0, false, 315},       {"W", 0, false, 270},      {"N", 0, false, 0},
        {"NE", 1, false, 45},          {"E", 1, false, 90},       {"SE", 1, false, 135},
        {"S", 1, false, 180},          {"SW", 1, false, 225},     {"NW", 1, false, 315},
        {"E95", 0, false, RoadNull},   {"NS10", 0, false, RoadNull}, {"W10N", 0, false, RoadNull},
        {"E10S", 0, false, RoadNull},  {"n45.30e", 0, false, 45.5}, {"N 45.30 E", 0, false, 45.5},
        {"N45 30E", 0, false, RoadNull}, {"45.30", 0, false, 45.5}, {"45.30", 0, true, 225.5},
        {"N45E", 1, true, 225},        {"", 0, false, RoadNull},  {"xyz", 0, false, RoadNull},
        {"160S", 2, false, 200},       {"20N", 2, false, 20},     {"20E", 2, false, RoadNull},
        {"160W", 3, false, 200},       {"20E", 3, false, 20},     {"20N", 3, false, RoadNull},
        {"400", 0, false, 40},         {"-10", 0, false, 350},    {"10", 7, false, RoadNull},
    };
    for (const Case& c : cases) {
        int error = -1;
        const long double v = ParseAngleText(c.text, c.format, 0, c.reverse, 0, 360, error);
        if (IsRoadNull(c.degrees)) {
            EXPECT_EQ(6, error) << c.text;
        } else {
            EXPECT_EQ(0, error) << c.text;
            EXPECT_NEAR(static_cast<double>(c.degrees), static_cast<double>(v), 1e-12) << c.text;
        }
    }
    int error = -1;
    EXPECT_NEAR(-10, static_cast<double>(ParseAngleText("350", 0, 0, false, -180, 180, error)), 1e-12);
    EXPECT_NEAR(90, static_cast<double>(ParseAngleText("100", 0, 1, false, 0, 360, error)), 1e-12);
}

TEST_F(FormatTest, GradientsInPercentAndBothRatioStyles)
{
    struct Case {
        int ratioStyle;
        TGradientFormat format;
        long double value;
        const char* text;
    } cases[] = {
        {0, gfPercent, 0.02, "2.000%"},
        {0, gfPercent, -0.025, "-2.500%"},
        {0, gfPercent, 1e-7, "0%"},
        {0, gfRatio, 1e-7, "0"},
        {0, gfRatio, 0.02, "1:50.000"},
        {1, gfRatio, 0.02, "50.000:1"},
        {0, gfRatio, -0.5, "-1:2.000"},
        {1, gfRatio, -0.5, "2.000:-1"},
        {1, gfRatio, 99999999.999, "0:1"},
        {0, gfRatio, 99999999.999, "1:0"},
        {1, gfRatio, -99999999.999, "0:-1"},
        {0, gfRatio, -99999999.999, "-1:0"},
        {0, gfPercent, RoadNull, "?"},
        {0, gfDefault, 0.02, "2.000%"},
    };
    for (const Case& c : cases) {
        WriteSysDatInteger(2831, (c.ratioStyle << 16) | 1);
        LoadUnitSettings();
        EXPECT_EQ(c.text, FormatGradient(3, c.format, c.value)) << c.text;
    }
    WriteSysDatInteger(2831, (1 << 16) | 2);  // ratio, style 1
    LoadUnitSettings();
    EXPECT_EQ("50.0:1", FormatGradient(1, gfDefault, 0.02));
}

// Text -> value -> text agrees within half the last shown decimal, for many values.
TEST_F(FormatTest, RoundTripsOverRandomValues)
{
    std::mt19937_64 random(20240519);
    std::uniform_real_distribution<double> stations(-99999, 99999), angles(0, 360);
    for (int units : {0, 1, 2, 7, 8, 9}) {
        UseDistanceUnits(units);
        const long double f = DistanceUnitFactor(units);
        for (int style = 0; style <= 4; ++style) {
            UseStationStyle(style);
            for (int decimals : {0, 2, 3}) {
                for (int i = 0; i < 60; ++i) {
                    const long double x = stations(random) * f;
                    const std::string t = FormatStation(decimals, x);
                    const long double back = ParseStation(t);
                    ASSERT_FALSE(IsRoadNull(back)) << t;
                    EXPECT_LE(std::fabs(static_cast<double>((back - x) / f)), 0.5 * std::pow(10.0, -decimals) + 1e-9)
                        << t << " units " << units << " style " << style;
                }
            }
        }
    }
    for (int decimals : {0, 1, 3}) {
        const double half = 0.5 * std::pow(10.0, -decimals) / 3600 + 1e-9;
        for (int i = 0; i < 300; ++i) {
            const long double a = angles(random);
            bool ok = false;
            const std::string t = FormatDMS(decimals, 0, a);
            const long double back = ParseDMS(t, 0, ok);
            ASSERT_TRUE(ok) << t;
            EXPECT_LE(std::fabs(std::remainder(static_cast<double>(back - a), 360.0)), half) << t;
            for (int format = 0; format <= 3; ++format) {
                for (bool reverse : {false, true}) {
                    const std::string s = FormatAngle(format, 0, reverse, decimals, a);
                    int error = -1;
                    const long double b = ParseAngleText(s, format, 0, format == 0 && reverse, 0, 360, error);
                    ASSERT_EQ(0, error) << s;
                    EXPECT_LE(std::fabs(std::remainder(static_cast<double>(b - a), 360.0)), half) << s;
                }
            }
            const std::string g = FormatAngle(0, 1, false, decimals, a);
            int error = -1;
            const long double b = ParseAngleText(g, 0, 1, false, 0, 360, error);
            ASSERT_EQ(0, error) << g;
            EXPECT_LE(std::fabs(std::remainder(static_cast<double>(b - a), 360.0)),
                      0.5 * std::pow(10.0, -(decimals + 4)) * 0.9 + 1e-9)
                << g;
        }
    }
}

TEST_F(FormatTest, AngleConversionsKeepTheNullReal)
{
    EXPECT_TRUE(IsRoadNull(RadiansAsDegrees(1, RoadNull)));
    EXPECT_TRUE(IsRoadNull(DegreesAsRadians(1, RoadNull)));
    EXPECT_TRUE(IsRoadNull(RadiansAsDegrees(3, 1)));
    EXPECT_NEAR(270, static_cast<double>(RadiansAsDegrees(1, -M_PI / 2)), 1e-12);
    EXPECT_NEAR(-90, static_cast<double>(RadiansAsDegrees(2, 3 * M_PI / 2)), 1e-12);
    EXPECT_NEAR(-M_PI / 2, static_cast<double>(DegreesAsRadians(2, 270)), 1e-15);
    long double a = 725;
    NormaliseDegrees360(a);
    EXPECT_NEAR(5, static_cast<double>(a), 1e-12);
    a = 180;
    NormaliseDegrees180(a);
    EXPECT_NEAR(-180, static_cast<double>(a), 1e-12);
    // A huge angle is brought into range at once instead of one turn at a time.
    EXPECT_GE(Normalised360(1e300L), 0);
    EXPECT_LT(Normalised360(1e300L), 360);
    EXPECT_EQ("\u00B0", DegreeSymbol());
}

}  // namespace
