// The field readers: widths, the null real, unit conversions and the markers for infinite values.
// Expected values are computed here from the units' definitions.
#include "engine/base/tCogoError.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tests/DCTestSupport.h"
#include "testing/TestLocales.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dcimport_field_test {

// This value stands for a missing or unusable real. It is finite and compared exactly, so any
// arithmetic on it, such as a unit conversion, would turn it into an ordinary huge number that no
// longer counts as null.
constexpr double kNull = 1e308;
constexpr double kPi = 3.141592653589793;
const double kRadiansPerDegree = kPi / 180.0;
const double kInternationalFoot = 0.3048;              // metres
// About 0.3048006096 m, two parts in a million longer than the international foot. ExpectRelative
// allows one part in 1e9, so a mix-up of the two feet fails the test.
const double kUSSurveyFoot = 1200.0 / 3937.0;          // metres
const double kPascalPerMillibar = 100.0;
// Pressures are expected in millimetres of mercury, reached through pascals. This factor comes to
// 133.333 Pa, so 30 millibars give 30 * 100 / 133.333 = 22.5.
const double kPascalPerMillimetreMercury = 1.0 / 0.0075;
// About 3386.67 Pa, or 25.4 of the millimetres above, so 30 inches give 762.
const double kPascalPerInchMercury = 1.0 / 0.0002952755925;

// A header line with the given format tag and units (angle, distance, pressure, temperature,
// coordinate order, sixth).
std::string HeaderLine(const std::string& tag, const std::string& units)
{
    // The layout is by column: the tag is padded to end at column 20, the next literal is exactly
    // 20 characters long, and the unit digits therefore start at offset 40. Changing the length of
    // either part would shift the digits and give the reader other units.
    std::string line = "00NM" + tag;
    line.resize(20, ' ');
    line += "0001Field readers   " + units;
    return line;
}

// Gives the tests a reader whose field widths and units come from a real header line, which each
// test then feeds with single lines through SetLine.
class FieldReaders : public dcimport_testing::DCReaderTest {
protected:
    // A reader that has read the header line, so that its units and widths apply.
    std::unique_ptr<tSDRFileReaderBase> Reader(const std::string& tag = "SDR20", const std::string& units = "111111")
    {
        // EXPECT is used instead of ASSERT because googletest's fatal assertions need a function
        // returning void. The reader is therefore returned even if opening or reading the header
        // failed.
        auto reader = std::make_unique<tSDRFileReaderBase>();
        const std::string path = Write("header.sdr", HeaderLine(tag, units) + "\r\n");
        EXPECT_TRUE(reader->Open(path));
        EXPECT_TRUE(reader->ReadRecord());
        return reader;
    }
    static void ExpectRelative(double expected, double actual, const std::string& what)
    {
        // The tolerance is relative, with a small absolute part for expected values at or near
        // zero. The complement of 100 gons is such a case: its expected value is π/2 - π/2, where
        // a purely relative tolerance would leave no room for rounding.
        EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-9 + 1e-15) << what;
    }
};

// Fields are ten characters wide under SDR20. Reading a field that holds no number still returns
// true and yields the null real, so callers learn of a missing value from the value and not from
// the result.
TEST_F(FieldReaders, RealsReadTheLongestNumberAtTheStartOrNull)
{
    // A point with neither digit nor sign before it gives null, while "-.5" is read as -0.5. A
    // sign with no number after it gives 0, as for "-" and "+-5". Overflow, as in 1e999, gives
    // null, but underflow, as in 1e-400, gives 0.
    struct Case {
        const char* field;
        double value;
    } cases[] = {
        {"   123.456", 123.456}, {"  .5      ", kNull}, {"          ", kNull}, {"1.5E2     ", 150.0},
        {"12.5abc   ", 12.5},    {"-         ", 0.0},   {"+7        ", 7.0},   {"abc       ", kNull},
        {"-0.25     ", -0.25},   {"", kNull},         {"-inf      ", kNull}, {"+nan      ", kNull},
        {"1e999     ", kNull},
        // As the C library reads them: hexadecimal numbers, a second sign, an exponent without
        // digits, a value below the smallest double, a number after a sign without digits before
        // its point.
        {"0x10      ", 16.0},    {"-0x1p3    ", -8.0},  {"+-5       ", 0.0},   {"1e+       ", 1.0},
        {"1e-400    ", 0.0},     {"-.5       ", -0.5},  {"5.        ", 5.0},   {"0.1       ", 0.1},
    };
    auto reader = Reader();
    for (const Case& c : cases) {
        // SetLine also puts the cursor back at the start, which is why it stands at 10 after each
        // case although one reader serves them all.
        reader->SetLine(c.field);
        double v = 0;
        EXPECT_TRUE(reader->ReadReal(v));
        EXPECT_EQ(v, c.value) << '"' << c.field << '"';
        // The cursor moves by the field's width, not by the characters used or present: the empty
        // line also leaves it at 10.
        EXPECT_EQ(reader->Cursor(), 10);
    }
}

// Plain decimals read as the C library reads them, on both sides of the digit counts that an
// exact integer and power of ten hold (15 digits), in wide fields of 16 bytes.
TEST_F(FieldReaders, PlainDecimalsReadAsTheCLibraryReadsThem)
{
    // The list straddles 15 digits, since integers of that length stay below 2^53 and are exact in
    // a double. The last entry is 2^53 + 1, which has no double of its own and rounds to
    // 9007199254740992. "-0.000" is there for the sign of zero.
    const char* fields[] = {
        "999999999999999", "9999999999999999", "0.1234567890123", "0.12345678901234", "1.23456789012345", "12.3456789012345",
        "-1.0000000000001", "0.00000000000001", "000000000001.25", "123456789.01234", "1234567890.12345",
        "-0.000", "7.", "0.3", "2.675", "9007199254740993",
    };
    // SDR33 makes real fields 16 wide, so the 16-digit entries fill theirs completely, with no
    // blank to end the number.
    auto reader = Reader("SDR33");
    for (const char* field : fields) {
        std::string line = field;
        line.resize(16, ' ');
        reader->SetLine(line);
        double v = 0;
        reader->ReadReal(v);
        const double expected = std::strtod(field, nullptr);
        EXPECT_EQ(v, expected) << field;
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(v), std::signbit(expected)) << field;
    }
}

// Reals of every shape of the plain decimal form and around it (whole and decimal digits of 0 to
// 9 each, a sign, a point or none, each of the bytes that may follow a number), in wide and narrow
// fields, right-aligned or with blanks after them, with digits after them on the line and at the
// very end of the longest line, read as the C library reads them.
TEST_F(FieldReaders, DecimalsOfEveryLengthReadAsTheCLibraryReadsThemWhereverTheyLie)
{
    for (const int width : {16, 10}) {
        auto reader = Reader(width == 16 ? "SDR33" : "SDR20");
        // What follows the digits: nothing, blanks, a further digit or point, an exponent with and
        // without digits, and other bytes. '/' and ':' are the ASCII neighbours of '0' and '9',
        // and the bytes from 0x80 up are negative where char is signed, so a digit test with a
        // wrong bound or type shows up here.
        const std::string stops[] = {"", " ", "   ", "5", ".", "e", "E2", "x", ":", "/", "\xFA", "\xFF", "\x80"};
        // A fixed seed gives the same digits on each run, so a failing field can be reproduced.
        unsigned seed = 7;
        const auto digits = [&seed](int n) {
            std::string d;
            for (int i = 0; i < n; ++i) {
                // The multiplication may overflow, which for unsigned merely wraps. The digit is
                // taken from the upper bits because the low bits of such a generator repeat after
                // short periods.
                seed = seed * 1103515245u + 12345u;
                d += static_cast<char>('0' + (seed >> 16) % 10);
            }
            return d;
        };
        // Counts the fields that were really compared, so that the skip below cannot quietly empty
        // the test.
        int read = 0;
        for (const char* sign : {"", "-", "+"})
            for (int whole = 0; whole <= 9; ++whole)
                for (int decimals = -1; decimals <= 9; ++decimals)
                    for (const std::string& stop : stops)
                        for (const bool atEnd : {false, true}) {
                            // The number is built as sign, whole digits, then a point with its
                            // decimals. A decimals value of -1 means no point and 0 means a point
                            // with nothing after it, as in "7.".
                            std::string field = sign + digits(whole);
                            if (decimals >= 0) field += "." + digits(decimals);
                            const std::size_t size = static_cast<std::size_t>(width);
                            // Leaves out combinations with no number part and those too long for
                            // the field: "-" with 5 whole and 5 decimal digits takes 12
                            // characters, which fits 16 but not 10.
                            if (field.empty() || field.size() + stop.size() > size) continue;
                            // Blanks go in front, so number and stop end exactly at the field's
                            // right edge. A stop made of blanks turns this into a number with
                            // blanks after it.
                            field = std::string(size - field.size() - stop.size(), ' ') + field + stop;
                            // The field with digits after it, or at the end of the longest line.
                            const std::string line = atEnd ? std::string(1023 - size, 'A') + field : field + "77 ";
                            // In the first form "77" follows the field directly, so a reader that
                            // runs past the width picks up two more digits. In the second the
                            // field ends the 1023-byte line, and nothing follows it.
                            reader->SetLine(line);
                            // Skips the filler to bring the cursor to the field, 1007 characters
                            // for the wide one and 1013 for the narrow one. The text itself is
                            // thrown away.
                            if (atEnd) reader->ReadText(*std::make_unique<tString>(), 1023 - width);
                            double v = 0;
                            reader->ReadReal(v);
                            // The copy ends with the field, so strtod cannot see the digits that
                            // follow on the line.
                            const std::string text = field.substr(0, field.find_last_not_of(' ') + 1);
                            const char* begin = text.c_str();
                            while (*begin == ' ') ++begin;
                            char* end = nullptr;
                            double expected = std::strtod(begin, &end);
                            // This is the one place where the reader departs from strtod: a number
                            // starting with its point is null. With a sign before the point,
                            // strtod's answer stands.
                            if (*begin == '.') expected = kNull;
                            EXPECT_EQ(v, expected) << '"' << field << '"' << (atEnd ? " at the line's end" : "");
                            EXPECT_EQ(std::signbit(v), std::signbit(expected)) << '"' << field << '"';
                            ++read;
                        }
        // The loops make 3 * 10 * 11 * 13 * 2 = 8580 combinations for each width, and the narrow
        // field has room for fewer of them.
        EXPECT_GT(read, width == 16 ? 4000 : 1500);
    }
}

TEST_F(FieldReaders, RealsIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nb_NO.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    // Else the build's own (testing/TestLocales.h).
    const bool built = !comma && suite_testing::SetBuiltLocale(LC_NUMERIC, "de_DE.UTF-8");
    // From here on comma tells whether a locale with a decimal comma is in force, whichever way it
    // was found.
    comma = comma || built;
    auto reader = Reader();
    // Under a decimal comma, strtod would stop at the point and return 1234.
    reader->SetLine("  1234.567");
    double v = 0;
    reader->ReadReal(v);
    // The old locale is put back before the first expectation, so a failure here cannot leave
    // later tests under a comma locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (built) unsetenv("LOCPATH");
    EXPECT_EQ(v, 1234.567);
    // The skip comes after the comparison, so the value is checked even where no such locale could
    // be set.
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed; read under C only";
}

TEST_F(FieldReaders, DistancesByTheHeadersUnit)
{
    // partFigure is the exact double expected for 100 units. For international feet it lies about
    // 3e-11 above 30.48, well inside the relative tolerance, so only the exact comparison notices
    // a change in the conversion's arithmetic.
    struct Case {
        char unit;
        double metresPerUnit;
        double partFigure;
    } cases[] = {{'1', 1.0, 100.0}, {'2', kInternationalFoot, 30.480000000029015}, {'3', kUSSurveyFoot, 30.480060960152887}};
    for (const Case& c : cases) {
        auto reader = Reader("SDR20", std::string("1") + c.unit + "1111");
        reader->SetLine("       100");
        double v = 0;
        reader->ReadDistance(v);
        ExpectRelative(100.0 * c.metresPerUnit, v, std::string("unit ") + c.unit);
        EXPECT_EQ(v, c.partFigure);
        // A blank field must come back as exactly null. Scaled by the foot it would be 3.048e307
        // and pass for a distance.
        reader->SetLine("          ");
        reader->ReadDistance(v);
        EXPECT_EQ(v, kNull);
    }
}

TEST_F(FieldReaders, AnglesByTheHeadersUnit)
{
    // Codes 1 and 7 are both degrees, 2 divides the turn into 400 and 3 into 6400. So 100 in the
    // file means 100, 90 or 5.625 degrees.
    struct Case {
        char unit;
        double degreesPerUnit;
    } cases[] = {{'1', 1.0}, {'2', 360.0 / 400.0}, {'3', 360.0 / 6400.0}, {'7', 1.0}};
    for (const Case& c : cases) {
        auto reader = Reader("SDR20", std::string(1, c.unit) + "11111");
        const double radians = 100.0 * c.degreesPerUnit * kRadiansPerDegree;
        double v = 0;
        // Three fields of ten followed by the two characters "10". The four reads below take them
        // in order, each starting where the previous one stopped.
        reader->SetLine("       100       100       10010");
        reader->ReadConvertedAngle(v);
        ExpectRelative(radians, v, "converted");
        reader->ReadComplementAngle(v);
        ExpectRelative(kPi / 2 - radians, v, "complement");
        // This reader takes degrees whatever the header's angle unit is, so the expected value
        // leaves out degreesPerUnit.
        reader->ReadDegreesAngle(v);
        ExpectRelative(100.0 * kRadiansPerDegree, v, "degrees");
        reader->ReadAngle(v, 2, true, false);
        ExpectRelative(10.0 * c.degreesPerUnit * kRadiansPerDegree, v, "two characters");
    }
    // Angles in gons: 100 converted is π/2, complemented 0.
    auto gons = Reader("SDR20", "211111");
    // The third field is blank: its complement must be null and not π/2 minus the null value.
    gons->SetLine("       100       100          ");
    double v = 1;
    gons->ReadConvertedAngle(v);
    EXPECT_DOUBLE_EQ(v, kPi / 2);
    gons->ReadComplementAngle(v);
    EXPECT_EQ(v, 0.0);
    gons->ReadComplementAngle(v);
    EXPECT_EQ(v, kNull);
}

TEST_F(FieldReaders, AzimuthsTurnIntoTheProjectsZoneOrientation)
{
    // Under orientation 1 the result is π/2 minus the direction, under 2 it is 3π/2 minus it, and
    // under 3 the direction itself, each brought into one turn. So 180 degrees under 1 gives -π/2,
    // that is 3π/2. The field 359.999999 is 1.7e-8 radians short of a full turn and is taken as 0;
    // without that, the result would miss π/2 by far more than the 1e-12 allowed.
    struct Case {
        std::int32_t orientation;
        const char* field;
        double expected;
    } cases[] = {
        {1, "        90", 0.0},
        {1, "         0", kPi / 2},
        {1, "       180", 3 * kPi / 2},
        {1, "359.999999", kPi / 2},  // within 1e-7 of a full turn: north
        {2, "         0", 3 * kPi / 2},
        {2, "        45", 5 * kPi / 4},
        {3, "        45", kPi / 4},
        {3, "       300", 300 * kRadiansPerDegree},
        {1, "          ", kNull},
    };
    for (const Case& c : cases) {
        // Stands in for the project's zone orientation and is set before the reader is made.
        tDCImportSeams::Get().projectZoneOrientation = [&c](tZoneOrientation& z) {
            z.SetFirstCode(c.orientation);
            return true;
        };
        auto reader = Reader();
        reader->SetLine(c.field);
        double v = 0;
        reader->ReadAzimuth(v);
        if (c.expected == kNull)
            EXPECT_EQ(v, kNull);
        else
            EXPECT_NEAR(v, c.expected, 1e-12) << c.orientation << " " << c.field;
    }
}

// Every orientation, directions of the first turn, of later turns and negative ones: the reader's
// answer is, to the bit, the engine's own turn of the direction (NormalizeAngle, then the zone's
// ConvertAzimuth).
TEST_F(FieldReaders, AzimuthsOfAnyTurnAreTheEnginesZoneTurnToTheBit)
{
    const char* fields[] = {"         0", "        45", "        90", "  180.0001", "       270", "       300",
                            "359.999999", "       360", "       400", "       725", "       -30", "      -360",
                            "      -725", "   1000000", "  -0.00001"};
    for (const std::int32_t orientation : {1, 2, 3}) {
        tZoneOrientation zone;
        zone.SetFirstCode(orientation);
        tDCImportSeams::Get().projectZoneOrientation = [orientation](tZoneOrientation& z) {
            z.SetFirstCode(orientation);
            return true;
        };
        auto reader = Reader();
        for (const char* field : fields) {
            reader->SetLine(field);
            double v = 0;
            reader->ReadAzimuth(v);
            // The comparison below is to the last bit, so the order of operations counts: degrees
            // to radians first, then NormalizeAngle, then the subtraction from π/2. A rearranged
            // formula may round differently and fail.
            const double direction = std::strtod(field, nullptr) * 0.017453292519943295;
            const double expected = zone.ConvertAzimuth(kPi / 2 - NormalizeAngle(direction));
            // Comparing the bytes also tells -0.0 from 0.0, which EXPECT_EQ does not.
            EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0)
                << orientation << " \"" << field << "\": " << v << " against " << expected;
        }
    }
}

TEST_F(FieldReaders, GradesAndNines)
{
    // The first character is a code and the number follows. Code 0 gives 0 whatever the number is,
    // 1 and 2 give the positive and negative marker for infinity, 3 and 4 give a hundredth of the
    // number (12.5 becomes 0.125), and 5 gives null. With a blank or 9 as code the read fails, yet
    // v holds the plain number.
    struct Case {
        const char* field;
        double value;
        bool ok;
    } grades[] = {
        {"0      12.5", 0.0, true},     {"1      12.5", 9.999999e300, true}, {"2      12.5", -9.999999e300, true},
        {"3      12.5", 0.125, true},   {"4        50", 0.5, true},          {"5      12.5", kNull, true},
        {"3          ", kNull, true},   {"       12.5", 12.5, false},        {"9      12.5", 12.5, false},
    };
    auto reader = Reader();
    for (const auto& c : grades) {
        reader->SetLine(c.field);
        double v = 0;
        EXPECT_EQ(reader->ReadGrade(v), c.ok) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
        // One character of code and ten of number are consumed, also when the read fails.
        EXPECT_EQ(reader->Cursor(), 11);
    }
    // Only a field filled with nines to its full width means infinity. Ten nines do so under
    // SDR20, but under SDR33, where the field has 16 places, they are an ordinary number.
    struct Nines {
        const char* tag;
        const char* field;
        double value;
    } nines[] = {
        {"SDR20", "9999999999", 9.999999e300}, {"SDR20", "999999999 ", 999999999.0}, {"SDR20", "999999999", 999999999.0},
        {"SDR33", "9999999999999999", 9.999999e300}, {"SDR33", "9999999999      ", 9999999999.0},
    };
    for (const auto& c : nines) {
        auto r = Reader(c.tag);
        r->SetLine(c.field);
        double v = 0;
        r->ReadRealOrNines(v);
        EXPECT_EQ(v, c.value) << c.tag << " " << c.field;
        EXPECT_EQ(r->Cursor(), r->RealFieldWidth());
    }
    reader->SetLine("      2500          ");
    double v = 0;
    reader->ReadThousandths(v);
    EXPECT_EQ(v, 2.5);
    reader->ReadThousandths(v);
    EXPECT_EQ(v, kNull);
}

TEST_F(FieldReaders, TemperaturesAndPressuresThroughTheEnginesConverters)
{
    struct Case {
        const char* units;
        // The fourth unit digit selects the temperature and the third the pressure. 20 becomes
        // 293.15 K from Celsius, about 266.48 K from Fahrenheit, and stays 20 when the file is in
        // kelvin.
        double kelvin;            // of 20 in the file
        double millimetresMercury;  // of 30 in the file
    } cases[] = {
        {"111111", 20.0 + 273.15, 30.0},
        {"112211", (20.0 - 32.0) * 5.0 / 9.0 + 273.15, 30.0 * kPascalPerInchMercury / kPascalPerMillimetreMercury},
        {"113311", 20.0, 30.0 * kPascalPerMillibar / kPascalPerMillimetreMercury},
    };
    for (const Case& c : cases) {
        auto reader = Reader("SDR20", c.units);
        reader->SetLine("        20        30                    ");
        double t = 0, p = 0;
        reader->ReadTemperature(t);
        reader->ReadPressure(p);
        ExpectRelative(c.kelvin, t, std::string("temperature ") + c.units);
        ExpectRelative(c.millimetresMercury, p, std::string("pressure ") + c.units);
        // The second pair of fields is blank, and null must pass the converters untouched, without
        // the 273.15 offset or a factor.
        reader->ReadTemperature(t);
        reader->ReadPressure(p);
        EXPECT_EQ(t, kNull);
        EXPECT_EQ(p, kNull);
    }
}

TEST_F(FieldReaders, CoordinatesInTheHeadersOrder)
{
    for (const char* units : {"111111", "111121", "111131"}) {
        auto reader = Reader("SDR20", units);
        reader->SetLine("       100       200         5");
        double n = 0, e = 0, z = 0;
        reader->ReadCoordinates(n, e, z);
        // The fifth unit digit gives the order: 1 has north first, 2 and 3 have east first. The
        // arguments keep their meaning in either case, and the height comes third in all three.
        const bool eastFirst = units[4] != '1';
        EXPECT_EQ(n, eastFirst ? 200.0 : 100.0) << units;
        EXPECT_EQ(e, eastFirst ? 100.0 : 200.0) << units;
        EXPECT_EQ(z, 5.0);
    }
}

TEST_F(FieldReaders, PointIdsNarrowAndWide)
{
    // Four-character ids that are numeric get a number and a name without padding, so "0012"
    // becomes 12 and "12". Otherwise the number is -1, though leading zeros still go: "007A"
    // becomes "7A". Wide ids have no number and keep their zeros. Bytes above ASCII are converted
    // from Latin-1 to UTF-8.
    struct Case {
        const char* tag;
        const char* field;
        std::int32_t number;
        const char* name;
    } cases[] = {
        {"SDR20", " 7  ", 7, "7"},      {"SDR20", "0012", 12, "12"},      {"SDR20", "0000", 0, "0"},
        {"SDR20", "AB12", -1, "AB12"},  {"SDR20", "007A", -1, "7A"},      {"SDR20", "    ", -1, ""},
        {"SDR20", "-12 ", -12, "-12"},  {"SDR33", "0012            ", -1, "0012"},
        {"OV V10-70", "  Stn 1         ", -1, "Stn 1"},
        {"SDR33", "M\xE5l\xF8y           ", -1, "M\xC3\xA5l\xC3\xB8y"},
    };
    for (const Case& c : cases) {
        auto reader = Reader(c.tag);
        reader->SetLine(c.field);
        tSDRPointId id;
        reader->ReadPointId(id);
        EXPECT_EQ(id.number, c.number) << c.tag << " '" << c.field << "'";
        EXPECT_EQ(id.name.str(), c.name) << c.tag << " '" << c.field << "'";
        EXPECT_EQ(reader->Cursor(), reader->PointIdWidth());
    }
}

TEST_F(FieldReaders, EveryNarrowNumberedIdReadsItsNumberAndNameIntoTheSameId)
{
    // Blank- and zero-padded, one after the other into one id (as the reader's kept records read
    // them), so that a longer name read before a shorter one is seen if any of it is left.
    auto reader = Reader("SDR20");
    tSDRPointId id;
    char field[16];
    for (int n = 0; n <= 9999; ++n)
        for (const char* shape : {"%4d", "%04d"}) {
            // 7919 has no common factor with 10000, so the products run through each value from 0
            // to 9999 once, in mixed order: 0, 7919, 5838, 3757 and so on. The largest product is
            // about 79 million and fits an int.
            std::snprintf(field, sizeof field, shape, (n * 7919) % 10000);
            const int value = (n * 7919) % 10000;
            // The digits "12.5" follow the id directly, so reading more than four characters would
            // change the number.
            reader->SetLine(std::string(field) + "12.5");
            reader->ReadPointId(id);
            // ASSERT stops at the first bad id; the loop makes 20000 of them.
            ASSERT_EQ(id.number, value) << '"' << field << '"';
            ASSERT_EQ(id.name.str(), std::to_string(value)) << '"' << field << '"';
            ASSERT_EQ(reader->Cursor(), 4);
        }
}

TEST_F(FieldReaders, TextsNamesAndSmallNumbers)
{
    auto reader = Reader();
    // Fields of 16, 5, 1, 1, 1, 1, 20 and 20 characters without separators. The reads below must
    // keep this order and these widths, since each one starts where the last ended.
    reader->SetLine(std::string("Caf\xE9 au lait    ") + "  -12" + "7" + "3" + " " + "x" + " Attr.name [1]      " +
                    "  Spaced value      ");
    tString text;
    reader->ReadText(text);
    EXPECT_EQ(text.str(), "Caf\xC3\xA9 au lait");
    std::int32_t number = 0;
    reader->ReadInteger(number, 5);
    EXPECT_EQ(number, -12);
    std::int8_t digit = 0;
    reader->ReadDigit(digit);
    EXPECT_EQ(digit, 7);
    std::int32_t choice = 0;
    reader->ReadChoice(choice);
    // The choice comes back counted from zero: '3' in the file gives 2.
    EXPECT_EQ(choice, 2);
    std::int32_t blank = 0;
    reader->ReadDigitOrBlank(blank);
    // A blank gives -1, whereas the 'x' read next gives 0, so a missing digit stays distinct from
    // an unreadable one.
    EXPECT_EQ(blank, -1);
    reader->ReadDigitOrBlank(blank);
    EXPECT_EQ(blank, 0);
    reader->ReadName(text, true);
    // With true, the point and the brackets become underscores while the inner blank stays. With
    // false, the name is only trimmed.
    EXPECT_EQ(text.str(), "Attr_name _1_");
    reader->ReadName(text, false);
    EXPECT_EQ(text.str(), "Spaced value");
}

TEST_F(FieldReaders, FieldsBeyondTheEndOfTheLineReadEmpty)
{
    auto reader = Reader();
    reader->SetLine("      12.5  ");
    double a = 0, b = 0;
    // The variables start with values other than the expected ones, so a reader that leaves its
    // argument alone past the end of the line is caught.
    tString text("x");
    std::int32_t number = 5;
    tSDRPointId id;
    reader->ReadReal(a);
    reader->ReadReal(b);
    reader->ReadText(text, 16);
    reader->ReadInteger(number);
    reader->ReadPointId(id);
    EXPECT_EQ(a, 12.5);
    EXPECT_EQ(b, kNull);  // "  " then the end of the line
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(number, 0);
    EXPECT_EQ(id.number, -1);
    // The line has 12 characters, yet the cursor ends at 44: it advances by full widths past the
    // end too, without a failure.
    EXPECT_EQ(reader->Cursor(), 10 + 10 + 16 + 4 + 4);
}

TEST_F(FieldReaders, DatesTimesAndGPSTimes)
{
    auto reader = Reader();
    // Fields of 10, 8, 10, 8, 4 and 10 characters. 13:45:30 is 49530 s, about 0.5733 of a day.
    reader->SetLine("2024-03-1513:45:30garbage!!!not time2200  345600.5");
    double date = 0, time = 0;
    EXPECT_TRUE(reader->ReadDate(date));
    EXPECT_DOUBLE_EQ(date, 45366.0);  // days since 30 December 1899
    EXPECT_TRUE(reader->ReadTime(time));
    EXPECT_NEAR(time, (13 * 3600 + 45 * 60 + 30) / 86400.0, 1e-9);
    double bad = 0;
    // Dates and times report bad text by returning false, unlike ReadReal, but they still set null
    // and consume the field. The GPS time after them is read correctly only because of that.
    EXPECT_FALSE(reader->ReadDate(bad));
    EXPECT_EQ(bad, kNull);
    EXPECT_FALSE(reader->ReadTime(bad));
    EXPECT_EQ(bad, kNull);
    tGPSTime gps;
    reader->ReadGPSTime(gps);
    EXPECT_EQ(gps.Week(), 2200);
    EXPECT_DOUBLE_EQ(gps.SecondsOfWeek(), 345600.5);
    // A week without seconds makes the whole time null. The variable still holds the time read
    // before, so the reader has to clear it.
    reader->SetLine("2200          ");
    reader->ReadGPSTime(gps);
    EXPECT_TRUE(gps.IsNull());
}

TEST(ContinuedTexts, DashesJoinTexts)
{
    // The dash and any blanks after it are dropped and one blank separates the parts. No blank is
    // added when the second text ends in one: "Fence-" and "post " give "Fencepost ". A second
    // text that itself starts with a dash is not joined, and the first then stays as it was.
    struct Case {
        const char* first;
        const char* second;
        bool joined;
        const char* result;
    } cases[] = {
        {"Fence -", "post", true, "Fence post"},
        {"Fence-", "post", true, "Fence post"},
        {"Fence-  ", "post", true, "Fence post"},
        {"Fence-", "post ", true, "Fencepost "},
        {"Fence -", "-post", false, "Fence -"},
        {"Fence", "post", false, "Fence"},
        {"", "post", false, ""},
        {"-", "post", true, " post"},
    };
    for (const Case& c : cases) {
        tString first(c.first);
        EXPECT_EQ(JoinContinued(first, c.second), c.joined) << c.first << "|" << c.second;
        EXPECT_EQ(first.str(), c.result) << c.first << "|" << c.second;
    }
    // Trailing blanks are passed over when looking for the closing dash, but a leading blank does
    // hide an opening one.
    EXPECT_TRUE(EndsWithDash("a -  "));
    EXPECT_FALSE(EndsWithDash("   "));
    EXPECT_TRUE(StartsWithDash("-a"));
    EXPECT_FALSE(StartsWithDash(" -a"));
}

}  // namespace dcimport_field_test
