// The converter component through its interfaces, as its callers reach it: created by ProgID,
// texts as BSTR.
#include "base/converter/Converters.h"
#include "base/converter/CoreCvtLib.h"
#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace converter_converter_component_test {

using namespace CORECVTLib;

namespace {

// The initialiser runs before the tests do and is wanted for its side effect. LC_ALL overrides the
// other locale variables, so regional separators read from the environment are the plain ones
// whatever the machine is set to.
const bool kPlainLocale = (setenv("LC_ALL", "C", 1), true);
constexpr double kPi = 3.14159265358979323846;

double Deg(double d) { return d * kPi / 180.0; }

// Registers the classes on each call because a test may run alone or in any order. A failed
// creation is reported with the kind and gives back a null pointer; the test itself is not
// stopped.
template <class I>
_com_ptr_t<I> Make(const char* kind)
{
    CorvaneConverterRegisterClasses();
    _com_ptr_t<I> p;
    EXPECT_EQ(S_OK, p.CreateInstance((std::string(kProgIdPrefix) + kind).c_str())) << kind;
    return p;
}

// Takes over the BSTR and frees it, so the caller must not use it afterwards. A null BSTR gives an
// empty text, and SysFreeString accepts null.
std::string Take(BSTR b)
{
    std::string s = b ? BstrToUtf8(b) : std::string();
    SysFreeString(b);
    return s;
}

// Folds a failed HRESULT into the text "<error>", so a comparison with an expected text fails
// visibly instead of reading an unset BSTR.
template <class I, class V>
std::string Fmt(I* obj, V value)
{
    BSTR b = nullptr;
    HRESULT hr = obj->Format(value, &b);
    if (FAILED(hr))
        return "<error>";
    return Take(b);
}

// True only when the call succeeded and the component also reported the text as readable. V must
// be exactly the type the interface writes through its pointer: LONG for integers and
// enumerations, double for the others.
template <class I, class V>
bool Parse(I* obj, const std::string& text, V& value)
{
    VARIANT_BOOL ok = 0;
    _bstr_t b(text.c_str());
    HRESULT hr = obj->Parse(b.GetBSTR(), &value, &ok);
    return SUCCEEDED(hr) && ok != 0;
}

// Taking the setter as a member pointer lets one helper serve the text properties of
// INumberFormat. The ASSERT ends only this helper when it fails; the calling test goes on.
void PutText(HRESULT (INumberFormat::*put)(BSTR), INumberFormat* obj, const char* text)
{
    _bstr_t b(text);
    ASSERT_EQ(S_OK, (obj->*put)(b.GetBSTR()));
}

} // namespace

TEST(ConverterComponent, EveryKindIsRegisteredByProgId)
{
    CorvaneConverterRegisterClasses();
    for (const char* kind : {"Real", "Length", "Integer", "Angle", "Azimuth", "Latitude", "Longitude", "Area",
                             "DateTime", "Stationing", "Enum"}) {
        CLSID clsid;
        EXPECT_TRUE(ComClassTable::FindProgID(std::string(kProgIdPrefix) + kind, &clsid)) << kind;
    }
    // An object answers its own interface and not another kind's.
    IRealConverterPtr real = Make<IRealConverter>("Real");
    ASSERT_TRUE(real);
    // A raw pointer is enough here, because a refused QueryInterface hands out no reference that
    // would need a Release.
    ILengthConverter* length = nullptr;
    EXPECT_EQ(E_NOINTERFACE, real->QueryInterface(&length));
    // While this object lives, creating the real converter by its ProgID has to fail.
    // CreateInstance is called directly because Make would report that wanted failure as an error.
    ScopedMissingClass missing("Corvane.Core.Converter.Real");
    IRealConverterPtr none;
    EXPECT_TRUE(FAILED(none.CreateInstance("Corvane.Core.Converter.Real")));
}

// Rounding, dropped zeros and grouping on one converter. 999.9996 with 3 places shows the order:
// it rounds to 1000.000 first and is grouped afterwards, which gives "1,000.000".
TEST(ConverterComponent, RealFormatting)
{
    struct Case {
        double value;
        long places, trailing, grouping;
        const char* expected;
    } cases[] = {
        {1234.5678, 3, -1, 0, "1234.568"},
        {1234.5, 3, 0, 0, "1234.5"},
        {2.0, 3, 0, 0, "2"},
        {1234567.891, 2, -1, 3, "1,234,567.89"},
        {-0.0004, 3, -1, 0, "0.000"},   // rounds to zero: no minus sign
        {-12.5, 1, -1, 0, "-12.5"},
        {0.5, 0, -1, 0, "0"},           // half to even at the binary value
        {999.9996, 3, -1, 3, "1,000.000"},
        {2.675, 2, -1, 0, "2.67"},      // the binary value lies below the half
        {0.125, 2, -1, 0, "0.12"},
        {5e-324, 15, -1, 0, "0.000000000000000"},
    };
    IRealConverterPtr real = Make<IRealConverter>("Real");
    for (const Case& c : cases) {
        // Each row sets all three properties, so none depends on what the row before it left in
        // the shared object.
        real->put_DecimalPlaces(c.places);
        real->put_TrailingZeros(c.trailing);
        real->put_GroupingSize(c.grouping);
        EXPECT_EQ(c.expected, Fmt(real.GetInterfacePtr(), c.value)) << c.value;
    }
    // Values too long for a short buffer give every digit the C library writes.
    real->put_DecimalPlaces(15);
    real->put_TrailingZeros(-1);
    real->put_GroupingSize(0);
    for (double v : {1e90, -3.0e200, 1.7976931348623157e308}) {
        // The largest double has 309 whole digits; with the point, 15 decimals and a minus sign
        // that is 326 characters, so 400 leave room for the terminator. The resize then cuts the
        // text to the length snprintf returns.
        std::string expected(400, '\0');
        expected.resize(static_cast<std::size_t>(std::snprintf(expected.data(), expected.size(), "%.15f", v)));
        EXPECT_EQ(expected, Fmt(real.GetInterfacePtr(), v)) << v;
    }
    BSTR b = nullptr;
    // A value that is not finite has no digits to write, so Format has to fail rather than give a
    // text such as "nan".
    EXPECT_TRUE(FAILED(real->Format(std::nan(""), &b)));
}

TEST(ConverterComponent, RealAffixesAndSeparators)
{
    IRealConverterPtr real = Make<IRealConverter>("Real");
    real->put_DecimalPlaces(2);
    // Until the next line has run, both separators may be the comma, which would make a text
    // ambiguous. Nothing is formatted or read before both are set.
    PutText(&INumberFormat::put_DecimalSeparator, real, ",");
    PutText(&INumberFormat::put_GroupingSeparator, real, ".");
    real->put_GroupingSize(3);
    PutText(&INumberFormat::put_NegativePrefix, real, "(");
    PutText(&INumberFormat::put_NegativeSuffix, real, ")");
    PutText(&INumberFormat::put_PositivePrefix, real, "+");
    EXPECT_EQ("(12.345,68)", Fmt(real.GetInterfacePtr(), -12345.678));
    EXPECT_EQ("+0,50", Fmt(real.GetInterfacePtr(), 0.5));
    double v = 0;
    EXPECT_TRUE(Parse(real.GetInterfacePtr(), "(12.345,68)", v));
    // Reading gives the two decimals that were written, -12345.68, and not the -12345.678 that was
    // formatted.
    EXPECT_DOUBLE_EQ(-12345.68, v);
    EXPECT_TRUE(Parse(real.GetInterfacePtr(), "+0,50", v));
    EXPECT_DOUBLE_EQ(0.5, v);
    // Leading zeros: the least count of digits before the separator.
    real->put_LeadingZeros(0);
    EXPECT_EQ("+,50", Fmt(real.GetInterfacePtr(), 0.5));
    // Padding comes before grouping: 12 becomes "0012" and is then split into "0.012", so the
    // added zeros count as digits of a group.
    real->put_LeadingZeros(4);
    EXPECT_EQ("+0.012,00", Fmt(real.GetInterfacePtr(), 12.0));
}

// Runs the same texts through both reading modes. Leniency adds blanks, a plus sign, groups of
// three and exponents, but a leftover character, an empty text or a lone sign is refused either
// way.
TEST(ConverterComponent, RealParsingStrictAndLenient)
{
    struct Case {
        const char* text;
        bool lenient;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", false, true, 12.5},
        {" 12.5 ", false, false, 0},
        {" 12.5 ", true, true, 12.5},
        {"+12.5", false, false, 0},
        {"+12.5", true, true, 12.5},
        {"-0.25", false, true, -0.25},
        {"1,234.5", false, false, 0},     // no grouping in the strict form without a group size
        {"1,234.5", true, true, 1234.5},
        {"1.5e3", false, false, 0},
        {"1.5e3", true, true, 1500},
        {"12.5x", true, false, 0},
        {"", true, false, 0},
        {"-", true, false, 0},
        {"1.2.3", true, false, 0},
    };
    IRealConverterPtr real = Make<IRealConverter>("Real");
    for (const Case& c : cases) {
        real->put_LenientParsing(c.lenient ? 1 : 0);
        // The value -99 appears in no row, so the check below can tell that a refused text left
        // the caller's variable untouched.
        double v = -99;
        EXPECT_EQ(c.ok, Parse(real.GetInterfacePtr(), c.text, v)) << "'" << c.text << "' lenient " << c.lenient;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(c.value, v) << c.text;
        } else {
            EXPECT_EQ(-99, v) << c.text;
        }
    }
}

// An expected value is the quotient of two factors: a mile in feet is 1609.344 / 0.3048 = 5280.
// Both kinds of foot are covered, since mixing them up shows only in the sixth significant digit
// or later.
TEST(ConverterComponent, LengthUnitsAndConversions)
{
    ILengthConverterPtr length = Make<ILengthConverter>("Length");
    struct Case {
        long from;
        double value;
        long to;
        double expected;
    } cases[] = {
        {1, 1.0, 0, 0.3048},                       // international foot
        {7, 1.0, 0, 1200.0 / 3937.0},              // US survey foot
        {7, 3937.0, 0, 1200.0},
        {0, 1.0, 7, 3937.0 / 1200.0},
        {10, 1.0, 1, 66.0},                        // Gunter's chain
        {11, 100.0, 10, 1.0},                      // a hundred links make a chain
        {11, 1.0, 1, 0.66},
        {5, 1.0, 1, 5280.0},
        {6, 1.0, 0, 1852.0},
        {9, 1.0, 0, 1.0000135965},
        {2, 12.0, 1, 1.0},
        {12, 250.0, 8, 2500.0},
    };
    for (const Case& c : cases) {
        double r = 0;
        ASSERT_EQ(S_OK, length->Convert(c.from, c.value, c.to, &r));
        // The tolerance is absolute up to 1 and relative above it: for 5280 it is 5.28e-9, while
        // results below 1 are still held to 1e-12.
        EXPECT_NEAR(c.expected, r, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.from << "->" << c.to;
    }
    // The two feet differ by two parts per million: 1000 ft are 2 mm apart.
    double intl = 0, us = 0;
    length->Convert(1, 1000.0, 0, &intl);
    length->Convert(7, 1000.0, 0, &us);
    // 1200/3937 exceeds 0.3048 by about 6.1e-7, so a thousand feet differ by 0.00061 m.
    EXPECT_NEAR(0.00061, us - intl, 0.000001);
    double r = 0;
    // The unit numbers end at 12, so 13 is the first one past the range; -1 below tests the other
    // side.
    EXPECT_EQ(E_INVALIDARG, length->Convert(13, 1.0, 0, &r));
    EXPECT_EQ(E_INVALIDARG, length->put_Units(-1));
}

// Lengths are held in metres and shown in the chosen unit. One metre is 3937/1200 = 3.2808 survey
// feet, written as "3.281" with three places.
TEST(ConverterComponent, LengthTextsWithUnits)
{
    ILengthConverterPtr length = Make<ILengthConverter>("Length");
    length->put_DecimalPlaces(3);
    length->put_Units(7);
    EXPECT_EQ("3.281", Fmt(length.GetInterfacePtr(), 1.0));
    length->put_ShowUnits(1);
    // The texts stand in unit number order. The second line feed at the end adds an empty
    // fourteenth text, which must not match as a unit.
    _bstr_t list("metre\nfoot\ninch\nyard\nkm\nmile\nnm\nsurvey foot\nmm\nnam\nchain\nlink\ncm\n\n");
    length->put_UnitTexts(list.GetBSTR());
    EXPECT_EQ("3.281 survey foot", Fmt(length.GetInterfacePtr(), 1.0));
    double v = 0;
    length->put_LenientParsing(1);
    // A unit text at the end names the unit the number is in; the longest text wins.
    EXPECT_TRUE(Parse(length.GetInterfacePtr(), "10 foot", v));
    EXPECT_NEAR(3.048, v, 1e-12);
    EXPECT_TRUE(Parse(length.GetInterfacePtr(), "10 survey foot", v));
    EXPECT_NEAR(12000.0 / 3937.0, v, 1e-12);
    // "ch" is missing from the list set above, so this shows that the default texts stay valid
    // next to the caller's: 2 x 66 x 0.3048 = 40.2336.
    EXPECT_TRUE(Parse(length.GetInterfacePtr(), "2 ch", v));
    EXPECT_NEAR(40.2336, v, 1e-12);
    // Without a unit text the number counts in the display unit, so 3937 survey feet give 1200 m.
    EXPECT_TRUE(Parse(length.GetInterfacePtr(), "3937", v));
    EXPECT_NEAR(1200.0, v, 1e-9);
    // No known unit text ends "furlongs", so the word stays with the number and the reading fails.
    EXPECT_FALSE(Parse(length.GetInterfacePtr(), "10 furlongs", v));
}

// Rounding must happen on the smallest field shown, before the angle is split, or 60 could appear
// as seconds. A plain angle is not wrapped: 359.99999 with one decimal of a second becomes 360°,
// and not 0°.
TEST(ConverterComponent, DegreesMinutesSecondsRoundingCarries)
{
    IAngleConverterPtr angle = Make<IAngleConverter>("Angle");
    // Decimal places of the sexagesimal forms count the minute and second digits.
    struct Case {
        double degrees;
        // Format 0 writes degrees, minutes and seconds, 1 degrees and minutes, 2 decimal degrees.
        // With 6 places, format 0 spends four digits on minutes and seconds and leaves two
        // decimals; format 1 with 4 places leaves two decimals of a minute.
        long format, places;
        const char* expected;
    } cases[] = {
        {45.0, 0, 4, "45°00'00\""},
        {12.582222222, 0, 4, "12°34'56\""},
        {12.5822222222, 0, 6, "12°34'56.00\""},
        {29.99999999, 0, 4, "30°00'00\""},          // 59.99996" carries into minutes and degrees
        {359.99999, 0, 5, "360°00'00.0\""},
        {10.999999, 1, 4, "11°00.00'"},
        {10.5, 1, 3, "10°30.0'"},
        {-0.0000001, 0, 4, "0°00'00\""},
        {-12.5, 0, 4, "-12°30'00\""},
        {45.123456789, 2, 5, "45.12346"},
        {0.5, 0, 2, "0°30'00\""},
    };
    for (const Case& c : cases) {
        angle->put_AngleFormat(c.format);
        angle->put_DecimalPlaces(c.places);
        EXPECT_EQ(c.expected, Fmt(angle.GetInterfacePtr(), Deg(c.degrees))) << c.degrees;
    }
}

// The same text can mean different angles. "12.5" is 12°50' under formats 0 and 1, because the 5
// fills the tens place of the minutes, but twelve and a half degrees under format 2 or with a
// degree sign.
TEST(ConverterComponent, AngleParsing)
{
    IAngleConverterPtr angle = Make<IAngleConverter>("Angle");
    angle->put_LenientParsing(1);
    struct Case {
        const char* text;
        // The format steers the reading of packed numbers, so it is set again for each row.
        // Minutes of 60 are refused in marked and packed texts alike.
        long format;
        bool ok;
        double degrees;
    } cases[] = {
        {"12°34'56\"", 0, true, 12 + 34 / 60.0 + 56 / 3600.0},
        {"12 34 56.5", 0, true, 12 + 34 / 60.0 + 56.5 / 3600.0},
        {"12-34-56", 0, true, 12 + 34 / 60.0 + 56 / 3600.0},
        {"12.3456", 0, true, 12 + 34 / 60.0 + 56 / 3600.0},    // packed DDD.MMSS
        {"12.5", 0, true, 12 + 50 / 60.0},
        {"12.5", 1, true, 12 + 50 / 60.0},                       // packed DDD.MM
        {"12.5", 2, true, 12.5},
        {"12.5°", 0, true, 12.5},                                // a marked decimal degree
        {"-12 30", 0, true, -12.5},
        {"12°60'00\"", 0, false, 0},
        {"12.6000", 0, false, 0},
        {"12°34'56\"x", 0, false, 0},
        {"1 2 3 4", 0, false, 0},
    };
    for (const Case& c : cases) {
        angle->put_AngleFormat(c.format);
        double v = -1;
        EXPECT_EQ(c.ok, Parse(angle.GetInterfacePtr(), c.text, v)) << c.text;
        if (c.ok) {
            // The minus sign applies to the whole angle: "-12 30" is -(12 + 30/60) = -12.5
            // degrees, not -11.5.
            EXPECT_NEAR(Deg(c.degrees), v, 1e-12) << c.text;
        }
    }
    // The strict form wants the symbols.
    angle->put_LenientParsing(0);
    angle->put_AngleFormat(0);
    double v = 0;
    EXPECT_TRUE(Parse(angle.GetInterfacePtr(), "12°34'56\"", v));
    EXPECT_FALSE(Parse(angle.GetInterfacePtr(), "12 34 56", v));
}

// Values go in and come out in radians. The unit numbers are 0 radians, 1 degrees, 2 grads with
// 400 to the circle, and 3 mils with 6400 to the circle.
TEST(ConverterComponent, GradsAndMils)
{
    IAngleConverterPtr angle = Make<IAngleConverter>("Angle");
    angle->put_DecimalPlaces(4);
    angle->put_AngleUnits(2);
    EXPECT_EQ("100.0000", Fmt(angle.GetInterfacePtr(), kPi / 2));
    angle->put_ShowUnits(1);
    EXPECT_EQ("50.0000g", Fmt(angle.GetInterfacePtr(), kPi / 4));
    angle->put_AngleUnits(3);
    angle->put_DecimalPlaces(1);
    EXPECT_EQ("1600.0mil", Fmt(angle.GetInterfacePtr(), kPi / 2));
    angle->put_LenientParsing(1);
    double v = 0;
    // The plural is read although Format writes "mil". Half of 6400 mils is half a circle, hence
    // pi.
    EXPECT_TRUE(Parse(angle.GetInterfacePtr(), "3200 mils", v));
    EXPECT_NEAR(kPi, v, 1e-12);
    double r = 0;
    angle->Convert(1, 90.0, 2, &r);
    EXPECT_DOUBLE_EQ(100.0, r);
    angle->Convert(2, 400.0, 3, &r);
    EXPECT_DOUBLE_EQ(6400.0, r);
    angle->Convert(1, 180.0, 0, &r);
    EXPECT_DOUBLE_EQ(kPi, r);
    EXPECT_EQ(E_INVALIDARG, angle->Convert(4, 1.0, 0, &r));
}

// An azimuth runs clockwise from north; a bearing counts from north or south towards east or west.
// 210.5 lies past south, so it becomes 210.5 - 180 = 30.5 in the quadrant S..W, while 300 becomes
// 360 - 300 = 60 in N..W.
TEST(ConverterComponent, AzimuthsAndQuadrantBearings)
{
    IAzimuthConverterPtr az = Make<IAzimuthConverter>("Azimuth");
    az->put_DecimalPlaces(4);
    az->put_AngleFormat(0);
    struct Case {
        double degrees;
        const char* azimuth;
        const char* bearing;
    } cases[] = {
        {45, "45°00'00\"", "N 45°00'00\" E"},
        {135, "135°00'00\"", "S 45°00'00\" E"},
        {210.5, "210°30'00\"", "S 30°30'00\" W"},
        {300, "300°00'00\"", "N 60°00'00\" W"},
        {-90, "270°00'00\"", "N 90°00'00\" W"},
        {359.99999999, "0°00'00\"", "N 0°00'00\" W"},
    };
    for (const Case& c : cases) {
        // Both forms are checked on one object. For 359.99999999 the azimuth rounds up to a full
        // circle and is written as 0°, while the bearing keeps its western quadrant with an angle
        // of 0.
        az->put_AzimuthFormat(0);
        EXPECT_EQ(c.azimuth, Fmt(az.GetInterfacePtr(), Deg(c.degrees))) << c.degrees;
        az->put_AzimuthFormat(1);
        const std::string text = Fmt(az.GetInterfacePtr(), Deg(c.degrees));
        EXPECT_EQ(c.bearing, text) << c.degrees;
        double back = -1;
        ASSERT_TRUE(Parse(az.GetInterfacePtr(), text, back)) << text;
        // The remainder drops whole circles, since -90 degrees is read back as 270. The rows lie
        // on whole seconds or next to them, so rounding costs far less than the tolerance.
        EXPECT_NEAR(0.0, std::remainder(back - Deg(c.degrees), 2 * kPi), 1e-6) << text;
    }
    az->put_LenientParsing(1);
    double v = 0;
    // The loop left the bearing format on, which this text needs. Small letters and blanks in
    // place of the symbols are read because leniency is on.
    EXPECT_TRUE(Parse(az.GetInterfacePtr(), "s 30 30 w", v));
    EXPECT_NEAR(Deg(210.5), v, 1e-12);
    // A quadrant spans 90 degrees, so 95 cannot be a bearing.
    EXPECT_FALSE(Parse(az.GetInterfacePtr(), "N 95 00 00 E", v));
    // South azimuths count from south.
    az->put_AzimuthFormat(0);
    // Counting from south shifts the written value by half a circle, 45 + 180 = 225, and reading
    // takes the shift off again.
    az->put_SouthAzimuth(1);
    EXPECT_EQ("225°00'00\"", Fmt(az.GetInterfacePtr(), Deg(45)));
    EXPECT_TRUE(Parse(az.GetInterfacePtr(), "225 00 00", v));
    EXPECT_NEAR(Deg(45), v, 1e-12);
}

// The sign becomes a hemisphere letter and the digits stay positive. Nine places are four for
// minutes and seconds plus five decimals of a second.
TEST(ConverterComponent, LatitudesAndLongitudesWithHemispheres)
{
    ILatitudeConverterPtr lat = Make<ILatitudeConverter>("Latitude");
    ILongitudeConverterPtr lon = Make<ILongitudeConverter>("Longitude");
    lat->put_DecimalPlaces(9);
    lon->put_DecimalPlaces(9);
    const double la = -(33 + 51 / 60.0 + 24.12345 / 3600.0);
    EXPECT_EQ("33°51'24.12345\"S", Fmt(lat.GetInterfacePtr(), Deg(la)));
    EXPECT_EQ("151°12'36.00000\"E", Fmt(lon.GetInterfacePtr(), Deg(151.21)));
    // Moves the symbol in front of the digits. With "+" and "-" as symbols the hemisphere then
    // looks like an ordinary sign, and it has to be read back as one.
    lat->put_UsePrefix(1);
    _bstr_t plus("+"), minus("-");
    lat->put_NorthSymbol(plus.GetBSTR());
    lat->put_SouthSymbol(minus.GetBSTR());
    EXPECT_EQ("-33°51'24.12345\"", Fmt(lat.GetInterfacePtr(), Deg(la)));
    double v = 0;
    EXPECT_TRUE(Parse(lat.GetInterfacePtr(), "-33°51'24.12345\"", v));
    EXPECT_NEAR(Deg(la), v, 1e-14);
    lon->put_LenientParsing(1);
    // The letter is accepted in front although this object was never told to use prefixes, and in
    // lower case.
    EXPECT_TRUE(Parse(lon.GetInterfacePtr(), "w 0 30 00", v));
    EXPECT_NEAR(Deg(-0.5), v, 1e-14);
    EXPECT_TRUE(Parse(lon.GetInterfacePtr(), "151 12 36 E", v));
    EXPECT_NEAR(Deg(151.21), v, 1e-12);
    lat->put_LenientParsing(1);
    // A latitude ends at 90 degrees, so 91 is refused; the next text puts a letter and a minus
    // sign before one number.
    EXPECT_FALSE(Parse(lat.GetInterfacePtr(), "91 00 00", v));
    EXPECT_FALSE(Parse(lat.GetInterfacePtr(), "N -10", v));
}

// A station is the count of full station lengths, a plus sign and the rest, padded to the width of
// the length. The length is 100 for style 3, 1000 for style 4 and 10000 for style 5; style 1
// writes a plain number.
TEST(ConverterComponent, StationingStyles)
{
    IStationingConverterPtr st = Make<IStationingConverter>("Stationing");
    st->put_DecimalPlaces(3);
    struct Case {
        long style;
        double value;
        const char* expected;
    } cases[] = {
        {1, 1234.567, "1234.567"},
        {4, 1234.567, "1+234.567"},
        {3, 1234.567, "12+34.567"},
        {5, 1234.567, "0+1234.567"},
        {4, 999.9996, "1+000.000"},
        {4, -12.5, "-0+012.500"},
        {4, 0.0, "0+000.000"},
    };
    for (const Case& c : cases) {
        // The value is rounded before it is split, so 999.9996 carries into "1+000.000". The sign
        // stands before the whole text, because in "-0+012.500" the station count of 0 could not
        // carry it.
        st->put_StationingType(c.style);
        const std::string text = Fmt(st.GetInterfacePtr(), c.value);
        EXPECT_EQ(c.expected, text) << c.style << " " << c.value;
        double back = 0;
        ASSERT_TRUE(Parse(st.GetInterfacePtr(), text, back)) << text;
        // Three places lose up to 0.0005, which the tolerance has to exceed.
        EXPECT_NEAR(c.value, back, 0.0006) << text;
    }
    EXPECT_EQ(E_INVALIDARG, st->put_StationingType(2));
    // Stations in feet: the station length counts in the display unit.
    st->put_StationingType(3);
    st->put_Units(1);
    st->put_DecimalPlaces(2);
    // 304.8 m are 1000 ft, so stations of 100 display units give ten full stations and no rest.
    EXPECT_EQ("10+00.00", Fmt(st.GetInterfacePtr(), 304.8));
}

// Areas go in as square metres. An acre is 4046.8564224 m² and a square foot 0.09290304 m², which
// makes 43560 square feet to the acre.
TEST(ConverterComponent, AreaUnits)
{
    IAreaConverterPtr area = Make<IAreaConverter>("Area");
    area->put_DecimalPlaces(4);
    area->put_Units(1);
    EXPECT_EQ("1.0000", Fmt(area.GetInterfacePtr(), 10000.0));
    area->put_Units(3);
    area->put_ShowUnits(1);
    EXPECT_EQ("1.0000 ac", Fmt(area.GetInterfacePtr(), 4046.8564224));
    double r = 0;
    area->Convert(3, 1.0, 2, &r);
    EXPECT_NEAR(43560.0, r, 1e-9);
    EXPECT_EQ(E_INVALIDARG, area->put_Units(6));
}

// Day 0 is 30 December 1899 and the whole part counts days from there. Below zero the fraction
// still adds time: -1.25 is day -1 plus a quarter, 06:00 on the 29th, where plain arithmetic would
// give 18:00.
TEST(ConverterComponent, OleDatesAtTheRangeEnds)
{
    IDateTimeConverterPtr dt = Make<IDateTimeConverter>("DateTime");
    struct Case {
        long y, mo, d, h, mi, s, ms;
        double value;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1899, 12, 29, 6, 0, 0, 0, -1.25},     // the fraction counts forward from the day's start
        {1900, 1, 1, 12, 0, 0, 0, 2.5},
        {2001, 3, 3, 23, 59, 59, 999, 36953.0 + 86399.999 / 86400.0},
        {100, 1, 1, 0, 0, 0, 0, -657434.0},
        {9999, 12, 31, 23, 59, 59, 0, 2958465.0 + 86399.0 / 86400.0},
    };
    for (const Case& c : cases) {
        double v = 0;
        ASSERT_EQ(S_OK, dt->Encode(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, &v)) << c.y;
        // 1e-9 of a day is about 0.09 ms, tight enough to catch an error of a single millisecond.
        EXPECT_NEAR(c.value, v, 1e-9) << c.y;
        LONG dow, y, mo, d, h, mi, s, ms;
        // Decodes the value just encoded and not the table's, so 999 ms must survive the trip
        // through a double.
        ASSERT_EQ(S_OK, dt->Decode(v, &dow, &y, &mo, &d, &h, &mi, &s, &ms));
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.mo, mo);
        EXPECT_EQ(c.d, d);
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.mi, mi);
        EXPECT_EQ(c.s, s);
        EXPECT_EQ(c.ms, ms);
    }
    double v = 0;
    // Year 99 lies just before the first year allowed. The next two calls fail on a day and an
    // hour: 2001 has no 29 February, and hours end at 23.
    EXPECT_EQ(E_INVALIDARG, dt->Encode(99, 12, 31, 0, 0, 0, 0, &v));
    EXPECT_EQ(E_INVALIDARG, dt->Encode(2001, 2, 29, 0, 0, 0, 0, &v));
    EXPECT_EQ(E_INVALIDARG, dt->Encode(2001, 1, 1, 24, 0, 0, 0, &v));
    LONG a[8];
    // One day past 31 December 9999; the Format call below tries a value before 1 January of year
    // 100.
    EXPECT_EQ(E_INVALIDARG, dt->Decode(2958466.0, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]));
    BSTR b = nullptr;
    EXPECT_EQ(E_INVALIDARG, dt->Format(-657435.5, &b));
}

TEST(ConverterComponent, DatePicturesFormatAndParse)
{
    IDateTimeConverterPtr dt = Make<IDateTimeConverter>("DateTime");
    dt->put_LenientParsing(1);
    double when = 0;
    // The 600 ms are there to show rounding: pictures that stop at seconds write 14:05:10, while
    // the one with .fff writes 09.600.
    dt->Encode(2001, 3, 3, 14, 5, 9, 600, &when);
    struct Case {
        const char* picture;
        // A standard format of 0, 1 or 2 selects a fixed date, date and time, or time layout; -1
        // uses the picture.
        long standard;
        const char* text;
    } cases[] = {
        {"", 0, "2001-03-03"},
        {"", 1, "2001-03-03 14:05:10"},
        {"", 2, "14:05:10"},
        {"HH:mm:ss d MMM yyyy", -1, "14:05:10 3 Mar 2001"},
        {"hh:mm:ss", -1, "14:05:10"},          // without an AM/PM field hours count to 24
        {"hh:mm:sstt", -1, "02:05:10PM"},
        {"d MMM yyyy", -1, "3 Mar 2001"},
        {"dd-MM-yyyy", -1, "03-03-2001"},
        {"MM/dd/yyyy", -1, "03-03-2001"},       // '/' is the date separator
        {"yyyyMMdd", -1, "20010303"},
        {"dddd d MMMM yy HH:mm:ss.fff", -1, "Saturday 3 March 01 14:05:09.600"},
    };
    for (const Case& c : cases) {
        _bstr_t pic(c.picture);
        dt->put_Format(pic.GetBSTR());
        dt->put_StandardFormat(c.standard);
        EXPECT_EQ(c.text, Fmt(dt.GetInterfacePtr(), when)) << c.picture;
    }
    // Reading back: fields in the picture's order; missing fields from the default value.
    struct ParseCase {
        const char* picture;
        const char* text;
        int y, mo, d, h, mi, s;
    } parses[] = {
        {"dd-MM-yyyy", "03-04-2001", 2001, 4, 3, 0, 0, 0},
        {"MM-dd-yyyy", "03-04-2001", 2001, 3, 4, 0, 0, 0},
        {"yyyyMMdd", "20010403", 2001, 4, 3, 0, 0, 0},
        {"d MMM yyyy", "3 apr 2001", 2001, 4, 3, 0, 0, 0},
        {"HH:mm:ss d MMM yyyy", "14:05:10 3 Mar 2001", 2001, 3, 3, 14, 5, 10},
        {"hh:mm:sstt", "02:05:10 PM", 1899, 12, 30, 14, 5, 10},
        {"dd-MM-yy", "03-04-29", 2029, 4, 3, 0, 0, 0},
        {"dd-MM-yy", "03-04-30", 1930, 4, 3, 0, 0, 0},
    };
    // The loop above may end on another standard format if rows are added, and these texts are
    // read by their pictures, so -1 is set here explicitly.
    dt->put_StandardFormat(-1);
    for (const ParseCase& c : parses) {
        _bstr_t pic(c.picture);
        dt->put_Format(pic.GetBSTR());
        double v = 0, expected = 0;
        ASSERT_TRUE(Parse(dt.GetInterfacePtr(), c.text, v)) << c.text;
        // Two-digit years turn over between 29 and 30: 29 reads as 2029 and 30 as 1930. A time
        // without a date falls on 30 December 1899, the day of the default value 0.
        dt->Encode(c.y, c.mo, c.d, c.h, c.mi, c.s, 0, &expected);
        EXPECT_NEAR(expected, v, 1e-9) << c.text;
    }
    double v = 0;
    _bstr_t pic("dd-MM-yyyy");
    dt->put_Format(pic.GetBSTR());
    // A day that does not exist is refused and not rolled over into March; text left after the
    // last field is refused too.
    EXPECT_FALSE(Parse(dt.GetInterfacePtr(), "31-02-2001", v));
    EXPECT_FALSE(Parse(dt.GetInterfacePtr(), "03-04-2001 extra", v));
    EXPECT_FALSE(Parse(dt.GetInterfacePtr(), "", v));
    // A time of day alone takes the date of the default value; date-only keeps its time of day.
    double def = 0;
    dt->Encode(2010, 6, 7, 23, 59, 59, 999, &def);
    dt->put_DefaultValue(def);
    // From here the standard layout applies, although a picture is still set.
    dt->put_StandardFormat(1);
    ASSERT_TRUE(Parse(dt.GetInterfacePtr(), "08:30:00", v));
    double expected = 0;
    // Only the date comes from the default value. Its 999 ms must not leak into a time that was
    // read, so the expected milliseconds are 0.
    dt->Encode(2010, 6, 7, 8, 30, 0, 0, &expected);
    EXPECT_NEAR(expected, v, 1e-9);
    // Now the roles are reversed: the date comes from the text and 23:59:59.999 from the default
    // value.
    dt->put_DateOnly(1);
    ASSERT_TRUE(Parse(dt.GetInterfacePtr(), "2011-01-02", v));
    dt->Encode(2011, 1, 2, 23, 59, 59, 999, &expected);
    EXPECT_NEAR(expected, v, 1e-9);
}

// Values are unique here but texts need not be: 2 and 7 share "Grads", so formatting is clear in
// both cases while reading has to choose one.
TEST(ConverterComponent, EnumerationsByItemText)
{
    IEnumConverterPtr en = Make<IEnumConverter>("Enum");
    LONG status = -1;
    for (auto [value, text] : {std::pair{1, "Degrees"}, {2, "Grads"}, {3, "Mils"}, {7, "Grads"}}) {
        _bstr_t b(text);
        en->Add(value, b.GetBSTR(), &status);
        EXPECT_EQ(0, status);
    }
    EXPECT_EQ("Grads", Fmt(en.GetInterfacePtr(), LONG{2}));
    EXPECT_EQ("Grads", Fmt(en.GetInterfacePtr(), LONG{7}));
    EXPECT_EQ("42", Fmt(en.GetInterfacePtr(), LONG{42}));   // no item: the number
    LONG v = 0;
    EXPECT_TRUE(Parse(en.GetInterfacePtr(), "Grads", v));
    EXPECT_EQ(2, v);   // a shared text reads as the first item
    // The strict form compares letter case. Leniency, switched on next, ignores case and
    // surrounding blanks.
    EXPECT_FALSE(Parse(en.GetInterfacePtr(), "grads", v));
    en->put_LenientParsing(1);
    EXPECT_TRUE(Parse(en.GetInterfacePtr(), " mils ", v));
    EXPECT_EQ(3, v);
    EXPECT_FALSE(Parse(en.GetInterfacePtr(), "Radians", v));
    en->Remove(2, &status);
    EXPECT_EQ(0, status);
    // The second removal finds no item and says so with status 1; the call itself is not what
    // reports it.
    en->Remove(2, &status);
    EXPECT_EQ(1, status);
    // With its item gone, value 2 falls back to its number, even though value 7 still carries the
    // same text.
    EXPECT_EQ("2", Fmt(en.GetInterfacePtr(), LONG{2}));
}

TEST(ConverterComponent, IntegerTexts)
{
    IIntegerConverterPtr in = Make<IIntegerConverter>("Integer");
    in->put_GroupingSize(3);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit a 32-bit
    // int. Its magnitude does not fit either, which makes it the edge case for taking the sign
    // off.
    EXPECT_EQ("-2,147,483,648", Fmt(in.GetInterfacePtr(), LONG{-2147483647 - 1}));
    in->put_LeadingZeros(5);
    in->put_GroupingSize(0);
    EXPECT_EQ("00042", Fmt(in.GetInterfacePtr(), LONG{42}));
    _bstr_t plus("+");
    // Only the sign is set, yet the output gains a plus: the positive prefix still equals the old
    // sign, so it follows the new one.
    in->put_PositiveSign(plus.GetBSTR());
    EXPECT_EQ("+00042", Fmt(in.GetInterfacePtr(), LONG{42}));
    LONG v = 0;
    in->put_LenientParsing(1);
    // The group size is 0 at this point, and leniency then reads groups of three.
    EXPECT_TRUE(Parse(in.GetInterfacePtr(), " +1,234 ", v));
    EXPECT_EQ(1234, v);
    // One more than the largest 32-bit value must be refused and not wrap to a negative number.
    EXPECT_FALSE(Parse(in.GetInterfacePtr(), "2147483648", v));
    EXPECT_FALSE(Parse(in.GetInterfacePtr(), "1.5", v));
}

TEST(ConverterComponent, CloneCarriesEverySettingAndIsIndependent)
{
    IAzimuthConverterPtr az = Make<IAzimuthConverter>("Azimuth");
    az->put_DecimalPlaces(6);
    az->put_AzimuthFormat(1);
    IAzimuthConverterPtr copy;
    ASSERT_EQ(S_OK, az->Clone(&copy));
    // Equal texts show that both the six places and the bearing format were copied.
    EXPECT_EQ(Fmt(az.GetInterfacePtr(), 1.0), Fmt(copy.GetInterfacePtr(), 1.0));
    copy->put_DecimalPlaces(4);
    LONG places = 0;
    az->get_DecimalPlaces(&places);
    // Changing the copy must not reach back into the original, so it still reports 6.
    EXPECT_EQ(6, places);
}

// parse(format(x)) gives x back within the decimals shown, for every kind and several settings.
TEST(ConverterComponent, FormatThenParseRoundTrips)
{
    // The fixed seed repeats the same values on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> big(-1e6, 1e6), angle(-2 * kPi, 2 * kPi);
    IRealConverterPtr real = Make<IRealConverter>("Real");
    ILengthConverterPtr length = Make<ILengthConverter>("Length");
    IAreaConverterPtr area = Make<IAreaConverter>("Area");
    IStationingConverterPtr st = Make<IStationingConverter>("Stationing");
    IAngleConverterPtr an = Make<IAngleConverter>("Angle");
    IAzimuthConverterPtr az = Make<IAzimuthConverter>("Azimuth");
    ILatitudeConverterPtr lat = Make<ILatitudeConverter>("Latitude");
    ILongitudeConverterPtr lon = Make<ILongitudeConverter>("Longitude");
    real->put_GroupingSize(3);
    length->put_ShowUnits(1);
    st->put_StationingType(4);
    for (int round = 0; round < 200; ++round) {
        // The settings cycle with different periods, 7 for places, 13 for length units and 6 for
        // area units, so the rounds mix many combinations.
        const long places = round % 7;
        for (INumberFormat* obj : {static_cast<INumberFormat*>(real), static_cast<INumberFormat*>(length),
                                   static_cast<INumberFormat*>(area), static_cast<INumberFormat*>(st)}) {
            obj->put_DecimalPlaces(places);
            length->put_Units(round % 13);
            area->put_Units(round % 6);
            st->put_Units(round % 13);
            const double x = big(rng);
            const std::string text = Fmt(obj, x);
            double back = 0;
            ASSERT_TRUE(Parse(obj, text, back)) << text;
            double unit = 1;
            // Finds what one display unit is worth in metres or square metres, since the rounding
            // error arises in that unit. The plain real keeps the factor 1.
            if (obj == static_cast<INumberFormat*>(length) || obj == static_cast<INumberFormat*>(st))
                length->Convert(round % 13, 1.0, 0, &unit);
            if (obj == static_cast<INumberFormat*>(area))
                area->Convert(round % 6, 1.0, 0, &unit);
            // The error may reach half of the last place shown. With 2 places in feet that is 0.5
            // x 0.01 x 0.3048 = 0.0015 m; the tiny extras allow for floating-point error.
            EXPECT_LE(std::fabs(back - x), 0.5000001 * std::pow(10.0, -places) * unit + 1e-9 * std::fabs(x)) << text;
        }
        const long angleFormat = round % 3;
        // The unit changes every three rounds while the format changes every round, so the nine
        // pairs of format and unit all occur. Radians are left out.
        const long angleUnits = 1 + (round / 3) % 3;
        // Starts at 4 because degrees, minutes and seconds use four places before the first
        // decimal of a second.
        const long anglePlaces = 4 + round % 6;
        for (IAngleFormat* obj : {static_cast<IAngleFormat*>(an), static_cast<IAngleFormat*>(az),
                                  static_cast<IAngleFormat*>(lat), static_cast<IAngleFormat*>(lon)}) {
            obj->put_AngleFormat(angleFormat);
            obj->put_AngleUnits(angleUnits);
            obj->put_DecimalPlaces(anglePlaces);
            double x = angle(rng);
            // Keeps the random angle within a quarter circle of the equator, as latitudes beyond
            // that are refused on reading.
            if (obj == static_cast<IAngleFormat*>(lat))
                x = std::fmod(x, kPi / 2);
            const std::string text = Fmt(obj, x);
            double back = 0;
            ASSERT_TRUE(Parse(obj, text, back)) << text;
            // The size of the last digit in the angle's own unit. With 6 places in degrees,
            // minutes and seconds it is a hundredth of a second, 0.01 / 3600 degrees; grads and
            // mils count plain decimals whatever the format.
            double step = angleUnits != 1 || angleFormat == 2 ? std::pow(10.0, -anglePlaces)
                        : angleFormat == 1 ? std::pow(10.0, -(anglePlaces - 2)) / 60.0
                                           : std::pow(10.0, -(anglePlaces - 4)) / 3600.0;
            double circle = 0;
            // One unit in radians, which turns the step into the unit of the values compared.
            obj->Convert(angleUnits, 1.0, 0, &circle);
            double diff = std::fabs(back - x);
            // Azimuths are written within one circle, so -90 degrees returns as 270 and whole
            // turns must be ignored. The other kinds have to return the angle itself.
            if (obj == static_cast<IAngleFormat*>(az))
                diff = std::fabs(std::remainder(back - x, 2 * kPi));
            EXPECT_LE(diff, 0.5000001 * step * circle + 1e-12) << text;
        }
    }
    IDateTimeConverterPtr dt = Make<IDateTimeConverter>("DateTime");
    std::uniform_real_distribution<double> dates(-657434.0, 2958465.0);
    for (int round = 0; round < 200; ++round) {
        const double x = dates(rng);
        const std::string text = Fmt(dt.GetInterfacePtr(), x);
        double back = 0;
        ASSERT_TRUE(Parse(dt.GetInterfacePtr(), text, back)) << text;
        // The default layout shows whole seconds, so the loss is at most half a second, expressed
        // here in days.
        EXPECT_NEAR(x, back, 0.5 / 86400 + 1e-9) << text;
    }
}

}  // namespace converter_converter_component_test
