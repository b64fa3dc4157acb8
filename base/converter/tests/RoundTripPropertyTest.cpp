// Seeded property tests: for every converter object and style, with digit grouping on and off and
// strict and lenient reading, the text a value is written as reads back as that value within half
// a unit of the last digit shown. The seeds are fixed, so a failure repeats.
#include "base/converter/tests/ConverterTestKit.h"

#include <GeographicLib/DMS.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace converter_round_trip_property_test {

using namespace CORECVTLib;
using namespace cvtkit;

namespace {

// Values per style; a style's settings (grouping, units, reading) share them out so that each test
// stays within a few seconds under the sanitizers.
constexpr int kValuesPerStyle = 20000;

// Digit grouping of a round: none, groups of three with comma and point, groups of three with
// point and decimal comma, groups of two.
struct Grouping {
    const char* name;
    long size;
    const char* groupSep;
    const char* decimalSep;
};
const Grouping kGroupings[] = {
    {"no grouping", 0, ",", "."},
    {"1,234.5", 3, ",", "."},
    {"1.234,5", 3, ".", ","},
    {"12,34,567.8", 2, ",", "."},
};

void ApplyGrouping(INumberFormat* obj, const Grouping& g, bool lenient)
{
    obj->put_GroupingSize(g.size);
    PutText<INumberFormat>(&INumberFormat::put_GroupingSeparator, obj, g.groupSep);
    PutText<INumberFormat>(&INumberFormat::put_DecimalSeparator, obj, g.decimalSep);
    obj->put_LenientParsing(lenient ? 1 : 0);
}

// A value spread over magnitudes from 10^lo to 10^hi, either sign.
double Spread(std::mt19937_64& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> exponent(lo, hi);
    std::bernoulli_distribution negative(0.5);
    const double v = std::pow(10.0, exponent(rng));
    return negative(rng) ? -v : v;
}

// Checks parse(format(x)) for `count` values of `next`; `tolerance` is half a unit of the
// last digit shown for x (in the value's own unit); `distance` measures how far apart two values
// are (plain difference unless given).
template <class Next, class Tolerance>
void RoundTrip(INumberFormat* obj, int count, const std::string& label, Next next, Tolerance tolerance,
               double (*distance)(double, double) = nullptr)
{
    int failures = 0;
    for (int n = 0; n < count && failures < 5; ++n) {
        const double x = next();
        const std::string text = Fmt(obj, x);
        double back = 0;
        if (!Parse(obj, text, back)) {
            ADD_FAILURE() << label << ": '" << text << "' (written for " << x << ") is not read back";
            ++failures;
            continue;
        }
        const double d = distance ? distance(back, x) : std::fabs(back - x);
        if (!(d <= tolerance(x))) {
            ADD_FAILURE() << label << ": '" << text << "' reads as " << back << ", written for " << x;
            ++failures;
        }
    }
}

// Half a unit of the last of `places` decimals, with room for the binary value of the text.
double HalfUnit(int places, double x, double unit = 1.0)
{
    return 0.5 * std::pow(10.0, -places) * unit * (1 + 1e-9) + 4e-16 * std::fabs(x);
}

} // namespace

TEST(RoundTripProperties, RealsInEveryNumberStyle)
{
    std::mt19937_64 rng(20261216);
    IRealConverterPtr real = Make<IRealConverter>("Real");
    for (const Grouping& g : kGroupings)
        for (bool lenient : {false, true})
            for (long style : {0L, 1L, 2L}) {
                ApplyGrouping(real, g, lenient);
                real->put_RealFormat(style);
                const long places = style == 0 ? 4 : 6;
                real->put_DecimalPlaces(places);
                const std::string label = std::string("real style ") + std::to_string(style) + ", " + g.name +
                                          (lenient ? ", lenient" : ", strict");
                RoundTrip(real, kValuesPerStyle / 2, label, [&] { return Spread(rng, -3, 9); }, [&](double x) {
                    if (style == 0)
                        return HalfUnit(places, x);
                    // Scientific shows `places` decimals of the mantissa, general `places` digits.
                    const double shown = style == 1 ? places : places - 1;
                    return 0.5 * std::pow(10.0, -shown) * std::fabs(x) * (1 + 1e-9);
                });
            }
}

TEST(RoundTripProperties, IntegersWithGroupingAndSigns)
{
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> digits(0, 9);
    IIntegerConverterPtr in = Make<IIntegerConverter>("Integer");
    for (const Grouping& g : kGroupings)
        for (bool lenient : {false, true}) {
            in->put_GroupingSize(g.size);
            _bstr_t sep(g.groupSep);
            in->put_GroupingSeparator(sep.GetBSTR());
            in->put_LenientParsing(lenient ? 1 : 0);
            in->put_LeadingZeros(lenient ? 6 : 1);
            for (int n = 0; n < kValuesPerStyle; ++n) {
                // Small and large numbers alike.
                const std::int32_t x = n % 2 ? any(rng) : any(rng) / static_cast<std::int32_t>(std::pow(10, digits(rng)));
                const std::string text = Fmt(in.GetInterfacePtr(), LONG{x});
                LONG back = 0;
                ASSERT_TRUE(Parse(in.GetInterfacePtr(), text, back)) << g.name << ": '" << text << "'";
                ASSERT_EQ(x, back) << g.name << ": '" << text << "'";
            }
        }
}

TEST(RoundTripProperties, LengthsAndAreasInEveryUnit)
{
    std::mt19937_64 rng(42);
    ILengthConverterPtr length = Make<ILengthConverter>("Length");
    IAreaConverterPtr area = Make<IAreaConverter>("Area");
    for (const Grouping& g : kGroupings)
        for (bool lenient : {false, true}) {
            for (long unit = 0; unit < 13; ++unit) {
                ApplyGrouping(length, g, lenient);
                length->put_Units(unit);
                length->put_ShowUnits(unit % 2);
                length->put_DecimalPlaces(unit % 5 + 1);
                double factor = 0;
                length->Convert(unit, 1.0, 0, &factor);
                const int places = static_cast<int>(unit % 5 + 1);
                RoundTrip(length, kValuesPerStyle / 10, std::string("length unit ") + std::to_string(unit) + ", " + g.name,
                          [&] { return Spread(rng, -2, 7); }, [&](double x) { return HalfUnit(places, x, factor); });
            }
            for (long unit = 0; unit < 6; ++unit) {
                ApplyGrouping(area, g, lenient);
                area->put_Units(unit);
                area->put_ShowUnits(1 - unit % 2);
                area->put_DecimalPlaces(4);
                double factor = 0;
                area->Convert(unit, 1.0, 0, &factor);
                RoundTrip(area, kValuesPerStyle / 10, std::string("area unit ") + std::to_string(unit) + ", " + g.name,
                          [&] { return Spread(rng, -1, 9); }, [&](double x) { return HalfUnit(4, x, factor); });
            }
        }
}

// Every station style cuts the plain style's digits into station and offset: the same rounding
// (the exact value, half to even) and the same number of decimals, up to the component's most.
TEST(RoundTripProperties, StationingStylesAgreeWithThePlainStyle)
{
    IStationingConverterPtr st = Make<IStationingConverter>("Stationing");
    struct Case {
        double value;
        long places;
        long style;
        const char* text;
    } cases[] = {
        {3301.1225, 3, 4, "3+301.122"},
        {3301.1225, 3, 1, "3301.122"},
        {0.125, 2, 4, "0+000.12"},
        {0.125, 2, 1, "0.12"},
        {235944.5, 0, 4, "235+944"},
        {235944.5, 0, 1, "235944"},
        {1234.5678, 12, 4, "1+234.567800000000"},
        {1234.5678, 12, 1, "1234.567800000000"},
        {-0.0004, 3, 3, "0+00.000"},
        {-12.5, 3, 5, "-0+0012.500"},
        {99999.9996, 3, 3, "1000+00.000"},
    };
    for (const Case& c : cases) {
        st->put_StationingType(c.style);
        st->put_DecimalPlaces(c.places);
        EXPECT_EQ(c.text, Fmt(st.GetInterfacePtr(), c.value)) << c.value << " style " << c.style;
    }

    // Station texts without '+' and leading zeros are the plain texts, digit for digit.
    auto digits = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '+'), s.end());
        const bool negative = !s.empty() && s[0] == '-';
        if (negative)
            s.erase(0, 1);
        s.erase(0, std::min(s.find_first_not_of('0'), s.size()));
        return (negative ? "-" : "") + s;
    };
    IStationingConverterPtr plain = Make<IStationingConverter>("Stationing");
    std::mt19937_64 rng(3301);
    std::uniform_int_distribution<long> placesOf(0, 15);
    for (long style : {3L, 4L, 5L})
        for (int n = 0; n < kValuesPerStyle; ++n) {
            const long places = placesOf(rng);
            // Ties at the last decimal are common among values with few binary digits.
            double x = Spread(rng, -3, 7);
            if (n % 4 == 0)
                x = std::round(x * std::pow(10.0, places + 1)) / std::pow(10.0, places + 1) + 0.0;
            st->put_StationingType(style);
            st->put_DecimalPlaces(places);
            st->put_TrailingZeros(n % 3 ? -1 : 0);
            plain->put_DecimalPlaces(places);
            plain->put_TrailingZeros(n % 3 ? -1 : 0);
            const std::string station = Fmt(st.GetInterfacePtr(), x), flat = Fmt(plain.GetInterfacePtr(), x);
            ASSERT_EQ(digits(flat), digits(station)) << x << " at " << places << " style " << style;
        }

    // And every style reads back what it writes, in every unit.
    for (long style : {1L, 3L, 4L, 5L})
        for (bool lenient : {false, true})
            for (long unit : {0L, 1L, 7L, 10L}) {
                st->put_StationingType(style);
                st->put_LenientParsing(lenient ? 1 : 0);
                st->put_Units(unit);
                st->put_ShowUnits(unit % 2 ? 1 : 0);
                st->put_TrailingZeros(-1);
                st->put_DecimalPlaces(3);
                double factor = 0;
                st->Convert(unit, 1.0, 0, &factor);
                RoundTrip(st, kValuesPerStyle / 8, "station style " + std::to_string(style) + " unit " + std::to_string(unit),
                          [&] { return Spread(rng, -2, 6); }, [&](double x) { return HalfUnit(3, x, factor); });
            }
}

TEST(RoundTripProperties, AnglesInEveryFormatAndUnit)
{
    std::mt19937_64 rng(1234);
    std::uniform_int_distribution<long> placesOf(4, 9);
    IAngleConverterPtr an = Make<IAngleConverter>("Angle");
    for (const Grouping& g : kGroupings)
        for (bool lenient : {false, true})
            for (long units = 1; units <= 3; ++units)
                for (long format = 0; format <= 2; ++format) {
                    if (units != 1 && format != 0)
                        continue;   // the formats apply to degrees only
                    ApplyGrouping(an, g, lenient);
                    an->put_AngleUnits(units);
                    an->put_AngleFormat(format);
                    an->put_ShowUnits(units == 1 ? format == 2 : lenient);
                    long places = 6;
                    const std::string label = "angle units " + std::to_string(units) + " format " +
                                              std::to_string(format) + ", " + g.name + (lenient ? ", lenient" : ", strict");
                    double perRadian = 0;
                    an->Convert(0, 1.0, units, &perRadian);
                    RoundTrip(
                        an, kValuesPerStyle / 5, label,
                        [&] {
                            places = placesOf(rng);
                            an->put_DecimalPlaces(places);
                            // Up to several turns, so that whole degrees reach the thousands.
                            return Spread(rng, -6, 1.9);
                        },
                        [&](double x) {
                            double unit = std::pow(10.0, -places);
                            if (units == 1 && format == 0)
                                unit = std::pow(10.0, -(places - 4)) / 3600.0;
                            else if (units == 1 && format == 1)
                                unit = std::pow(10.0, -(places - 2)) / 60.0;
                            return 0.5 * unit / perRadian * (1 + 1e-9) + 1e-15 * std::fabs(x);
                        });
                }
}

// Quadrant bearings, azimuths from north and from south, latitudes and longitudes with their
// symbols before and after the angle.
TEST(RoundTripProperties, DirectionsAndHemispheres)
{
    std::mt19937_64 rng(4321);
    const auto circular = [](double a, double b) { return std::fabs(std::remainder(a - b, 2 * kPi)); };
    IAzimuthConverterPtr az = Make<IAzimuthConverter>("Azimuth");
    ILatitudeConverterPtr lat = Make<ILatitudeConverter>("Latitude");
    ILongitudeConverterPtr lon = Make<ILongitudeConverter>("Longitude");
    std::uniform_real_distribution<double> turn(-2 * kPi, 2 * kPi), half(-kPi / 2, kPi / 2), whole(-kPi, kPi);
    for (const Grouping& g : kGroupings)
        for (bool lenient : {false, true})
            for (long format = 0; format <= 2; ++format)
                for (int variant = 0; variant < 2; ++variant) {
                    const long places = format == 2 ? 8 : 6;
                    const double unit = format == 0 ? 1e-2 / 3600.0 : format == 1 ? 1e-4 / 60.0 : 1e-8;
                    const double tolerance = 0.5 * unit * kPi / 180.0 * (1 + 1e-9) + 1e-15;
                    const std::string label = std::string(g.name) + (lenient ? ", lenient" : ", strict") + ", format " +
                                              std::to_string(format) + ", variant " + std::to_string(variant);
                    ApplyGrouping(az, g, lenient);
                    az->put_AngleFormat(format);
                    az->put_DecimalPlaces(places);
                    az->put_AzimuthFormat(variant);
                    az->put_SouthAzimuth(1 - variant);
                    RoundTrip(az, kValuesPerStyle / 10, "azimuth " + label, [&] { return turn(rng); }, [&](double) { return tolerance; },
                              +circular);
                    {
                        ILatitudeConverter* o = lat.GetInterfacePtr();
                        ApplyGrouping(o, g, lenient);
                        o->put_AngleFormat(format);
                        o->put_DecimalPlaces(places);
                        o->put_UsePrefix(variant);
                        RoundTrip(o, kValuesPerStyle / 10, "latitude " + label, [&] { return half(rng); }, [&](double) { return tolerance; });
                    }
                    ApplyGrouping(lon, g, lenient);
                    lon->put_AngleFormat(format);
                    lon->put_DecimalPlaces(places);
                    lon->put_UsePrefix(variant);
                    RoundTrip(lon, kValuesPerStyle / 10, "longitude " + label, [&] { return whole(rng); }, [&](double) { return tolerance; });
                }
}

// GeographicLib's reader takes the sexagesimal texts the angle object writes for the same values.
TEST(RoundTripProperties, SexagesimalTextsAgreeWithGeographicLib)
{
    std::mt19937_64 rng(60);
    std::uniform_real_distribution<double> degrees(-720.0, 720.0);
    IAngleConverterPtr an = Make<IAngleConverter>("Angle");
    for (long format : {0L, 1L})
        for (long places : {4L, 6L, 9L}) {
            an->put_AngleFormat(format);
            an->put_DecimalPlaces(places);
            const double unit = format == 0 ? std::pow(10.0, -(places - 4)) / 3600.0 : std::pow(10.0, -(places - 2)) / 60.0;
            for (int n = 0; n < kValuesPerStyle / 4; ++n) {
                const double x = degrees(rng);
                const std::string text = Fmt(an.GetInterfacePtr(), Deg(x));
                GeographicLib::DMS::flag ind;
                double oracle = 0;
                try {
                    oracle = GeographicLib::DMS::Decode(text, ind);
                } catch (const std::exception& e) {
                    FAIL() << "GeographicLib refuses '" << text << "': " << e.what();
                }
                ASSERT_LE(std::fabs(oracle - x), 0.5 * unit * (1 + 1e-9) + 1e-12) << text;
                double back = 0;
                ASSERT_TRUE(Parse(an.GetInterfacePtr(), text, back)) << text;
                ASSERT_NEAR(Deg(oracle), back, 1e-14 * std::max(1.0, std::fabs(back))) << text;
            }
        }
}

namespace {

// OLE date values count the time of day forward from the start of the day also before 1899-12-30;
// this gives them as plain days on one line.
double LinearDays(double v)
{
    const double day = std::trunc(v);
    return day + std::fabs(v - day);
}

double LinearDistance(double a, double b) { return std::fabs(LinearDays(a) - LinearDays(b)); }

} // namespace

TEST(RoundTripProperties, DatesToTheEndsOfTheRange)
{
    IDateTimeConverterPtr dt = Make<IDateTimeConverter>("DateTime");
    // The last day of the range decodes and formats to its end.
    struct Top {
        double value;
        const char* picture;
        const char* text;
    } tops[] = {
        {2958465.999999996, "yyyy-MM-dd HH:mm:ss.fff", "9999-12-31 23:59:59.999"},
        {2958465.0 + 86399.5 / 86400, "yyyy-MM-dd HH:mm:ss", "9999-12-31 23:59:59"},
        {2958465.0 + 86399.96 / 86400, "yyyy-MM-dd HH:mm:ss.f", "9999-12-31 23:59:59.9"},
        {2958465.0 + 86399.4 / 86400, "yyyy-MM-dd HH:mm:ss", "9999-12-31 23:59:59"},
        {2958464.0 + 86399.7 / 86400, "yyyy-MM-dd HH:mm:ss", "9999-12-31 00:00:00"},   // an ordinary carry
        {-657434.0, "yyyy-MM-dd HH:mm:ss", "0100-01-01 00:00:00"},
    };
    dt->put_StandardFormat(-1);
    for (const Top& t : tops) {
        _bstr_t pic(t.picture);
        dt->put_Format(pic.GetBSTR());
        EXPECT_EQ(t.text, Fmt(dt.GetInterfacePtr(), t.value)) << t.value;
    }
    LONG a[8];
    ASSERT_EQ(S_OK, dt->Decode(2958465.999999996, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]));
    EXPECT_EQ(9999, a[1]);
    EXPECT_EQ(31, a[3]);
    EXPECT_EQ(999, a[7]);

    // Random values over the whole range, in pictures with and without fractions of seconds.
    std::mt19937_64 rng(1899);
    std::uniform_real_distribution<double> any(-657434.999999, 2958465.999999);
    struct Picture {
        const char* picture;
        double second;   // smallest unit shown, in seconds
    } pictures[] = {
        {"yyyy-MM-dd HH:mm:ss", 1.0},
        {"dd/MM/yyyy HH:mm:ss.fff", 0.001},
        {"d MMM yyyy hh:mm:ss.ff tt", 0.01},
        {"dddd d MMMM yyyy HH:mm:ss.f", 0.1},
    };
    for (const Picture& p : pictures)
        for (bool lenient : {false, true}) {
            _bstr_t pic(p.picture);
            dt->put_Format(pic.GetBSTR());
            dt->put_LenientParsing(lenient ? 1 : 0);
            int failures = 0;
            for (int n = 0; n < kValuesPerStyle / 4 && failures < 5; ++n) {
                const double x = n == 0 ? 2958465.9999999 : any(rng);
                const std::string text = Fmt(dt.GetInterfacePtr(), x);
                double back = 0;
                if (!Parse(dt.GetInterfacePtr(), text, back)) {
                    ADD_FAILURE() << p.picture << ": '" << text << "' is not read back";
                    ++failures;
                    continue;
                }
                // Half the unit shown, or on the last day a whole one where rounding stays in range.
                const double limit = (x >= 2958465.0 ? 1.0 : 0.5) * p.second / 86400.0 + 1e-9;
                if (!(LinearDistance(back, x) <= limit)) {
                    ADD_FAILURE() << p.picture << ": '" << text << "' reads as " << back << ", written for " << x;
                    ++failures;
                }
            }
        }
}

TEST(RoundTripProperties, EnumerationsByEveryItem)
{
    IEnumConverterPtr en = Make<IEnumConverter>("Enum");
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<LONG> values(-1000000, 1000000);
    std::vector<LONG> added;
    for (int n = 0; n < 200; ++n) {
        const LONG v = values(rng);
        _bstr_t text(("Item " + std::to_string(v)).c_str());
        LONG status = -1;
        en->Add(v, text.GetBSTR(), &status);
        added.push_back(v);
    }
    for (bool lenient : {false, true}) {
        en->put_LenientParsing(lenient ? 1 : 0);
        for (int n = 0; n < kValuesPerStyle; ++n) {
            const LONG v = n % 2 ? added[static_cast<std::size_t>(n / 2) % added.size()] : values(rng);
            const std::string text = Fmt(en.GetInterfacePtr(), v);
            LONG back = 0;
            const bool known = std::find(added.begin(), added.end(), v) != added.end();
            // A value without an item is written as its number, which a lenient reading takes back.
            ASSERT_EQ(known || lenient, Parse(en.GetInterfacePtr(), text, back)) << text;
            if (known || lenient) {
                ASSERT_EQ(v, back) << text;
            }
        }
    }
}

}  // namespace converter_round_trip_property_test
