// What a surveyor types, read by each converter object: the value it reads as, or a refusal. A mark
// decides what its number is, hemisphere letters never pass for unit marks, group separators
// stand only between full groups, and dates refuse garbage and trailing junk.
#include "base/converter/tests/ConverterTestKit.h"

#include <GeographicLib/DMS.hpp>

#include <cmath>
#include <exception>

namespace converter_typed_text_test {

using namespace CORECVTLib;
using namespace cvtkit;

namespace {

// KindName uses the enumerator's number as an index into its name table, so a kind added or moved
// here needs the same change there. A new kind also needs its own case in Read, which otherwise
// falls through to a plain refusal.
enum class Kind { Real, Integer, Length, Stationing, Angle, Latitude, Longitude, DateTime };

// One row of the table, filled by position, so the fields must keep this order. Read passes group
// to every kind but DateTime, and format to stationing and the three angle kinds alone. A refused
// row carries 0 as its value, which is never compared.
struct Typed {
    Kind kind;
    bool lenient;
    int group;       // digits per group written and read; 0 none
    int format;      // angle format or stationing style; -1 the object's default
    const char* text;
    bool ok;
    double value;    // degrees for angles, metres, OLE date days, the integer
    // Set only on angle and latitude rows that are expected to be read, because the library's
    // answer is held against value.
    bool oracle;     // GeographicLib's DMS reader reads the text alike
};

// About 12.582222 degrees. The packed text "12.3456" expects this value too, so a converter that
// took it for plain decimal degrees would be off by about 0.24 and fail its row.
constexpr double kDms = 12 + 34 / 60.0 + 56 / 3600.0;
// OLE dates count days from 1899-12-30, with the time of day as a fraction. 2001-01-01 is day
// 36892 and 2001-03-03 comes 61 days later. A time of 12:30 adds 12.5 / 24, about 0.5208.
constexpr double kMarch3 = 36953.0;   // 2001-03-03

// Makes a new converter for each row, so no setting carries over from one row to the next, then
// sets its options before parsing. The result tells whether the text was accepted. The out value
// is in the unit of Typed::value and has a meaning only when the result is true.
bool Read(const Typed& c, double& out)
{
    switch (c.kind) {
    case Kind::Real: {
        IRealConverterPtr o = Make<IRealConverter>("Real");
        o->put_LenientParsing(c.lenient);
        o->put_GroupingSize(c.group);
        return Parse(o.GetInterfacePtr(), c.text, out);
    }
    case Kind::Integer: {
        IIntegerConverterPtr o = Make<IIntegerConverter>("Integer");
        o->put_LenientParsing(c.lenient);
        o->put_GroupingSize(c.group);
        // Parse fills a LONG here, so the number goes through a local of that type. A double holds
        // each 32-bit integer exactly, so -2,147,483,648, the lowest LONG, comes through the
        // widening unchanged.
        LONG v = 0;
        if (!Parse(o.GetInterfacePtr(), c.text, v))
            return false;
        out = v;
        return true;
    }
    // The expected values are metres whatever unit the text names, so "1,234 m" has to come back
    // as 1234.
    case Kind::Length: {
        ILengthConverterPtr o = Make<ILengthConverter>("Length");
        o->put_LenientParsing(c.lenient);
        o->put_GroupingSize(c.group);
        return Parse(o.GetInterfacePtr(), c.text, out);
    }
    // The style sets how many digits follow the plus sign, and so what the number before it is
    // worth. The rows show 1234.5 from "12+34.5" in style 3 (12 * 100 + 34.5) and from "1+234.5"
    // in style 4 (1 * 1000 + 234.5), and 12345.6 from "1+2345.6" in style 5 (1 * 10000 + 2345.6).
    case Kind::Stationing: {
        IStationingConverterPtr o = Make<IStationingConverter>("Stationing");
        o->put_LenientParsing(c.lenient);
        o->put_GroupingSize(c.group);
        // Style 0 and up is passed on; -1 leaves the style the new object starts with.
        if (c.format >= 0)
            o->put_StationingType(c.format);
        return Parse(o.GetInterfacePtr(), c.text, out);
    }
    // The three angle kinds differ only in the object made. Options, parsing and the change to
    // degrees are shared through their common base interface, IAngleFormat.
    case Kind::Angle:
    case Kind::Latitude:
    case Kind::Longitude: {
        // These smart pointers own the object and are declared outside the if chain so that it
        // lives until the case returns. Declared inside a branch, they would release it there and
        // leave o dangling.
        IAngleConverterPtr angle;
        ILatitudeConverterPtr lat;
        ILongitudeConverterPtr lon;
        IAngleFormat* o = nullptr;
        // The assignment stores the owning pointer first, and GetInterfacePtr then lends a raw one
        // without adding a reference, so o must not be released.
        if (c.kind == Kind::Angle)
            o = (angle = Make<IAngleConverter>("Angle")).GetInterfacePtr();
        else if (c.kind == Kind::Latitude)
            o = (lat = Make<ILatitudeConverter>("Latitude")).GetInterfacePtr();
        else
            o = (lon = Make<ILongitudeConverter>("Longitude")).GetInterfacePtr();
        o->put_LenientParsing(c.lenient);
        o->put_GroupingSize(c.group);
        if (c.format >= 0)
            o->put_AngleFormat(c.format);
        // The angle is parsed into a local, so a refused text leaves out as the caller set it.
        double r = 0;
        if (!Parse(o, c.text, r))
            return false;
        // Angle converters answer in radians while the table is in degrees: "30'" arrives as about
        // 0.0087266 and becomes 0.5.
        out = r * 180.0 / kPi;
        return true;
    }
    case Kind::DateTime: {
        IDateTimeConverterPtr o = Make<IDateTimeConverter>("DateTime");
        // Lenient parsing is the only option dates take here; the group and format columns of
        // their rows are not used.
        o->put_LenientParsing(c.lenient);
        return Parse(o.GetInterfacePtr(), c.text, out);
    }
    }
    // Reached only by a Kind value without a case above, since each case returns.
    return false;
}

const char* KindName(Kind k)
{
    // Must list the names in the order of Kind: the index is the enumerator's number, and nothing
    // checks it against the array's length.
    static const char* const names[] = {"Real", "Integer", "Length", "Stationing", "Angle", "Latitude", "Longitude",
                                        "DateTime"};
    return names[static_cast<int>(k)];
}

} // namespace

// Runs the table in one pass. Each row is checked for acceptance, then for its value, and the
// oracle rows also check the table itself against GeographicLib.
TEST(TypedTexts, ReadAsMeantOrRefused)
{
    const bool L = true, S = false;   // lenient, strict
    // Many rows come in near pairs that pin down a rule from both sides, so change them together.
    // For latitudes, "12 34 56 S" is south because three numbers stand before a separate letter,
    // while "12 34 56S" and "12 30 S" are refused because S could mean seconds. As a longitude,
    // "12 30 s" is read, as 12 + 30 / 3600. With separators, "1,234.3000" in format 0 is packed
    // 1234°30'00", thus 1234.5, while "1,234.5" in format 2 is already decimal degrees.
    const Typed cases[] = {
        // Angles: a mark decides what its number is; numbers without marks go by position.
        {Kind::Angle, L, 0, 0, "30'", true, 0.5, true},
        {Kind::Angle, L, 0, 0, "45\"", true, 45 / 3600.0, true},
        {Kind::Angle, L, 0, 0, "12'30\"", true, 12.5 / 60.0, true},
        {Kind::Angle, L, 0, 0, "12°56\"", true, 12 + 56 / 3600.0, true},
        {Kind::Angle, L, 0, 0, "12°34'56\"", true, kDms, true},
        {Kind::Angle, L, 0, 0, "12d34'56\"", true, kDms, true},
        {Kind::Angle, L, 0, 0, "12d34m56s", true, kDms, false},
        {Kind::Angle, L, 0, 0, "12 34 56", true, kDms, false},
        {Kind::Angle, L, 0, 0, "12°34 56", true, kDms, false},
        {Kind::Angle, L, 0, 0, "12 34'", true, 12 + 34 / 60.0, false},
        {Kind::Angle, L, 0, 0, "12 56\"", true, 12 + 56 / 3600.0, false},
        {Kind::Angle, L, 0, 0, "12°30.5'", true, 12 + 30.5 / 60.0, true},
        {Kind::Angle, L, 0, 0, "90'", true, 1.5, false},      // GeographicLib refuses minutes over 59
        {Kind::Angle, L, 0, 0, "12.5°", true, 12.5, true},
        {Kind::Angle, L, 0, 0, "12.3456", true, kDms, false},             // packed DDD.MMSS
        {Kind::Angle, L, 0, 0, "1°2°3°", false, 0, false},                // repeated mark
        {Kind::Angle, L, 0, 0, "12°°34'", false, 0, false},
        {Kind::Angle, L, 0, 0, "56\"34'12°", false, 0, false},            // out of order
        {Kind::Angle, L, 0, 0, "34'12°", false, 0, false},
        {Kind::Angle, L, 0, 0, "12°34'56\"7", false, 0, false},           // nothing after seconds
        {Kind::Angle, L, 0, 0, "12\" 30", false, 0, false},
        {Kind::Angle, L, 0, 0, "12.5°30'", false, 0, false},              // fraction only at the end
        {Kind::Angle, L, 0, 0, "12°60'", false, 0, false},
        {Kind::Angle, L, 0, 0, "12°34'56\"x", false, 0, false},
        {Kind::Angle, S, 0, 0, "12°34'56\"", true, kDms, true},
        {Kind::Angle, S, 0, 0, "12°34", true, 12 + 34 / 60.0, false},
        {Kind::Angle, S, 0, 0, "12°°34'", false, 0, false},
        {Kind::Angle, S, 0, 0, "12°34''56\"", false, 0, false},
        {Kind::Angle, S, 0, 0, "30'", false, 0, false},                   // the written form starts with degrees
        {Kind::Angle, S, 0, 0, "12 34 56", false, 0, false},
        // Angles with group separators: only before full groups of the whole degrees.
        {Kind::Angle, S, 3, 2, "1,234.500", true, 1234.5, false},
        {Kind::Angle, L, 3, 2, "1,234.5", true, 1234.5, false},
        {Kind::Angle, S, 3, 0, "1,234°30'00\"", true, 1234.5, false},
        {Kind::Angle, L, 3, 0, "1,234 30 00", true, 1234.5, false},
        {Kind::Angle, L, 3, 0, "1,234.3000", true, 1234.5, false},        // packed
        {Kind::Angle, L, 3, 2, "1,23.5", false, 0, false},
        {Kind::Angle, L, 3, 0, "12,34°", false, 0, false},
        {Kind::Angle, L, 3, 0, "12°3,456'", false, 0, false},
        {Kind::Angle, S, 0, 2, "1,234.5", false, 0, false},               // no groups set: none read
        // Hemisphere letters only where they cannot be a unit mark.
        {Kind::Latitude, L, 0, 0, "12d34m56s", true, kDms, false},
        {Kind::Latitude, L, 0, 0, "12°34'56s", true, kDms, false},
        {Kind::Latitude, L, 0, 0, "12°34'56\"S", true, -kDms, true},
        {Kind::Latitude, L, 0, 0, "12°34'56\"s", true, -kDms, true},
        {Kind::Latitude, L, 0, 0, "12d34m56sS", true, -kDms, false},
        {Kind::Latitude, L, 0, 0, "S 12 34 56", true, -kDms, false},
        {Kind::Latitude, L, 0, 0, "s12d34m56s", true, -kDms, false},
        {Kind::Latitude, L, 0, 0, "12 34 56 N", true, kDms, false},
        {Kind::Latitude, L, 0, 0, "12.3456S", true, -kDms, false},        // as the format writes it
        {Kind::Latitude, L, 0, 0, "12 34 56 S", true, -kDms, false},      // three numbers, then the letter
        {Kind::Latitude, L, 0, 0, "12 34 56 s", true, -kDms, false},
        {Kind::Latitude, L, 0, 0, "12 34 56.5 S", true, -(kDms + 0.5 / 3600), false},
        {Kind::Latitude, L, 0, 0, "12-34-56 S", true, -kDms, false},
        {Kind::Latitude, L, 0, 0, "12 34 56S", false, 0, false},          // S: seconds or south?
        {Kind::Latitude, S, 0, 0, "12 34 56 S", false, 0, false},
        {Kind::Latitude, L, 0, 0, "12 34 56s", false, 0, false},
        {Kind::Latitude, L, 0, 0, "12 30 S", false, 0, false},
        {Kind::Latitude, L, 0, 0, "12.5 s", false, 0, false},
        {Kind::Latitude, L, 0, 0, "S 12 34 56 N", false, 0, false},
        {Kind::Latitude, L, 0, 0, "N 91", false, 0, false},
        {Kind::Latitude, S, 0, 0, "12°34'56\"S", true, -kDms, true},
        {Kind::Latitude, S, 0, 0, "12°34'56\"s", false, 0, false},
        {Kind::Longitude, L, 0, 0, "151 12 36 E", true, 151.21, false},
        {Kind::Longitude, L, 0, 0, "W 0 30 00", true, -0.5, false},
        {Kind::Longitude, L, 0, 0, "0d30m00sW", true, -0.5, false},
        {Kind::Longitude, L, 0, 0, "12 30 s", true, 12 + 30 / 3600.0, false},   // no hemisphere has S here
        // Group separators: only between groups of the set size (three when reading leniently
        // without one); a comma where a decimal point was meant is refused.
        {Kind::Real, L, 0, -1, "1,5", false, 0, false},
        {Kind::Real, L, 0, -1, "12,34", false, 0, false},
        {Kind::Real, L, 0, -1, "1,234.5", true, 1234.5, false},
        {Kind::Real, L, 0, -1, "1,234,567", true, 1234567, false},
        {Kind::Real, L, 0, -1, "12,345,67", false, 0, false},
        {Kind::Real, L, 0, -1, "1234,567", false, 0, false},
        {Kind::Real, L, 0, -1, ",123", false, 0, false},
        {Kind::Real, L, 0, -1, "1,234,", false, 0, false},
        {Kind::Real, L, 0, -1, "1,,234", false, 0, false},
        {Kind::Real, L, 0, -1, "1.234,5", false, 0, false},
        {Kind::Real, S, 3, -1, "1,5", false, 0, false},
        {Kind::Real, S, 3, -1, "1,234.5", true, 1234.5, false},
        {Kind::Real, S, 3, -1, "1234.5", true, 1234.5, false},
        {Kind::Real, S, 3, -1, "0,012.25", true, 12.25, false},
        {Kind::Real, S, 0, -1, "1,234.5", false, 0, false},
        {Kind::Real, L, 2, -1, "1,23,45", true, 12345, false},
        {Kind::Real, L, 2, -1, "1,234", false, 0, false},
        {Kind::Length, L, 0, -1, "12,34 m", false, 0, false},
        {Kind::Length, L, 0, -1, "1,234 m", true, 1234, false},
        {Kind::Length, L, 0, -1, "12,5 ft", false, 0, false},
        {Kind::Integer, L, 0, -1, "1,5", false, 0, false},
        {Kind::Integer, L, 0, -1, " +1,234 ", true, 1234, false},
        {Kind::Integer, S, 3, -1, "-2,147,483,648", true, -2147483648.0, false},
        {Kind::Integer, S, 3, -1, "21,47,483,648", false, 0, false},
        {Kind::Stationing, L, 0, 4, "1+234.567", true, 1234.567, false},
        {Kind::Stationing, L, 0, 4, "1,2+234.567", false, 0, false},
        // Strict stationing: the offset after "+" has the digits of the style's station.
        {Kind::Stationing, S, 0, 4, "1+234.5", true, 1234.5, false},
        {Kind::Stationing, S, 0, 4, "-1+234", true, -1234, false},
        {Kind::Stationing, S, 0, 4, "1+2345.6", false, 0, false},
        {Kind::Stationing, S, 0, 4, "1+34.5", false, 0, false},
        {Kind::Stationing, S, 0, 4, "1+.5", false, 0, false},
        {Kind::Stationing, S, 0, 3, "12+34.5", true, 1234.5, false},
        {Kind::Stationing, S, 0, 3, "12+345.6", false, 0, false},
        {Kind::Stationing, S, 0, 5, "1+2345.6", true, 12345.6, false},
        {Kind::Stationing, S, 0, 5, "1+234.5", false, 0, false},
        // Dates: text that is not a date, or a date followed by anything but blanks, is refused.
        {Kind::DateTime, L, 0, -1, "2001-03-03", true, kMarch3, false},
        {Kind::DateTime, L, 0, -1, " 2001-03-03 ", true, kMarch3, false},
        {Kind::DateTime, L, 0, -1, "2001-03-03 12:30:00", true, kMarch3 + 12.5 / 24, false},
        {Kind::DateTime, L, 0, -1, "Sat 2001-03-03", true, kMarch3, false},
        {Kind::DateTime, L, 0, -1, "2001/03/03", true, kMarch3, false},
        {Kind::DateTime, L, 0, -1, "-", false, 0, false},
        {Kind::DateTime, L, 0, -1, "#", false, 0, false},
        {Kind::DateTime, L, 0, -1, "::", false, 0, false},
        {Kind::DateTime, L, 0, -1, "Monday", false, 0, false},
        {Kind::DateTime, L, 0, -1, "2001-03-03 ###", false, 0, false},
        {Kind::DateTime, L, 0, -1, "12:30:00 @@", false, 0, false},
        {Kind::DateTime, L, 0, -1, "2001-03-03-", false, 0, false},
        {Kind::DateTime, L, 0, -1, "2001--03-03", false, 0, false},
        {Kind::DateTime, L, 0, -1, "#2001-03-03", false, 0, false},
        {Kind::DateTime, L, 0, -1, "2001-03-03 12:30:00 x", false, 0, false},
    };
    // The checks are EXPECT ones, so a failing row is reported with its text and the rows after it
    // still run.
    for (const Typed& c : cases) {
        // No row expects -999, so this number in a failure message means that nothing was stored
        // for the text.
        double v = -999;
        const bool ok = Read(c, v);
        // Printing v helps most when a text that should be refused was read: it shows what the
        // converter made of it.
        EXPECT_EQ(c.ok, ok) << KindName(c.kind) << (c.lenient ? " lenient" : " strict") << " '" << c.text << "' read as " << v;
        // Values are compared only when the text was read and was meant to be. A row expected to
        // be refused holds only a filler 0, and a wrong refusal has already been reported above.
        if (ok && c.ok) {
            // The tolerance is 1e-9 up to a magnitude of 1 and grows with the value beyond that:
            // 1234.5 allows about 1.2e-6, and the date 36953 about 3.7e-5 days, some three
            // seconds.
            EXPECT_NEAR(c.value, v, 1e-9 * std::max(1.0, std::fabs(c.value))) << KindName(c.kind) << " '" << c.text << "'";
        }
        // This compares the library with the expected value, not with what the converter read, so
        // a failure here points at the table row rather than at the converter.
        if (c.oracle) {
            // Decode requires this argument to report which hemisphere letter it met. It is not
            // looked at, because the returned angle already carries the sign: south is negative,
            // as in the table.
            GeographicLib::DMS::flag ind;
            double oracle = 0;
            // Decode throws on text it refuses. Caught here, that fails only this row instead of
            // ending the whole test.
            try {
                oracle = GeographicLib::DMS::Decode(c.text, ind);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "GeographicLib refuses '" << c.text << "': " << e.what();
                // Without this, the oracle value, still 0, would be compared as well and add a
                // second, misleading failure.
                continue;
            }
            // An absolute tolerance will do, as the oracle rows stay below 13 degrees. It can be
            // tighter than the one above because no radians are involved.
            EXPECT_NEAR(oracle, c.value, 1e-12) << "GeographicLib reads '" << c.text << "' otherwise";
        }
    }
}

}  // namespace converter_typed_text_test
