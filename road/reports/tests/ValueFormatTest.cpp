// The report value formatter: the format parser and its counters, every letter with its defaults
// and with changed records, the unit conversions and the null value.
#include "road/reports/ValueFormat.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include <cmath>
#include <cstdio>

namespace {

// Records are made on first use from the settings of that moment and then kept. Tests that change
// such a setting therefore call FreeFormatDirectives before they format again.
class ValueFormatTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        FreeFormatDirectives();
    }
    void TearDown() override
    {
        // A count goes on writing into the position object handed to BeginOutputCount, which is a
        // local of the test. Ending it here covers a test that stopped before its own
        // EndOutputCount.
        EndOutputCount();
        FreeFormatDirectives();
        RoadUnitsTest::TearDown();
    }
    static std::string One(const std::string& format, double value) { return FormatValues(format, {ArgRef(value)}); }
    // Reads the record, changes five fields and writes it back, so the other fields, such as the
    // decimal mark and the routine, stay. Justify: 0 left, 1 right, 2 centred. Sign: 0 plus or
    // minus, 1 blank or minus, 2 minus alone, 3 none. Case: 0 upper, 1 lower, 2 capitals, 3
    // unchanged.
    static void Set(char letter, int width, int decimals, int justify, int signMode, int caseMode = 3)
    {
        FormatDirective r;
        ASSERT_TRUE(GetDirective(letter, r));
        r.Width = static_cast<std::uint8_t>(width);
        r.Decimals = static_cast<std::uint8_t>(decimals);
        r.Justify = static_cast<std::uint8_t>(justify);
        r.SignMode = static_cast<std::uint8_t>(signMode);
        r.CaseMode = static_cast<std::uint8_t>(caseMode);
        ASSERT_TRUE(SetDirective(letter, r));
    }
};

TEST_F(ValueFormatTest, FormatParsingCopiesEscapesAndSkips)
{
    // Named variables, because the arguments refer to them and must find them alive when the loop
    // formats.
    const double x = 1.5, y = 2.25;
    // An unknown escape loses its backslash, but one at the very end is kept, as is a final "%". A
    // directive without an argument left prints its letter. "%@" prints nothing yet uses up an
    // argument, so the "%r" after it shows the second value, 2.250.
    struct Case {
        const char* format;
        FormatArgs args;
        const char* expected;
    } cases[] = {
        {"%%", {}, "%"},
        {"a\\%b", {}, "a%b"},
        {"it\\`s", {}, "it's"},
        {"x\\ny", {}, "x\r\ny"},
        {"p\\fq", {}, "p\fq"},
        {"\\q\\", {}, "q\\"},
        {"50%", {}, "50%"},
        {"%d", {}, "d"},
        {"%Z%1", {}, "Z1"},
        {"%@%r", {ArgRef(x), ArgRef(y)}, " 2.250"},
        {"%r|%r|%r", {ArgRef(x), ArgRef(y)}, " 1.500| 2.250|r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValues(c.format, c.args), c.expected) << c.format;
}

TEST_F(ValueFormatTest, CountersFollowTextLinesAndPages)
{
    OutputPosition p;
    BeginOutputCount(p);
    const double x = 1;
    // The text before the line end has 2 + 6 characters and "cd" adds 2, making 10. The line end
    // counts as two bytes but no characters, hence 12 bytes.
    FormatValues("ab%r\\ncd", {ArgRef(x)});
    EXPECT_EQ(p.Line, 2);
    // PageLine counts the lines finished on the page and starts at 0, while Line starts at 1.
    // Column and ColumnNo differ in the same way: 2 characters written, the next goes to column 3.
    EXPECT_EQ(p.PageLine, 1);
    EXPECT_EQ(p.Column, 2);
    EXPECT_EQ(p.ColumnNo, 3);
    EXPECT_EQ(p.CharCount, 10);  // "ab", " 1.000", "cd"
    EXPECT_EQ(p.ByteCount, 12);
    // A form feed moves to the next page and starts its lines and columns afresh, while the byte
    // count runs on from 12 to 13.
    FormatValues("\\f", {});
    EXPECT_EQ(p.Page, 2);
    EXPECT_EQ(p.Line, 1);
    EXPECT_EQ(p.PageLine, 0);
    EXPECT_EQ(p.Column, 0);
    EXPECT_EQ(p.ByteCount, 13);

    // A split text is indented by the column its directive began at.
    BeginOutputCount(p);
    ASSERT_TRUE(SetDirectiveUnits('s', true));
    const std::string two = "first|second";
    // The ten digits bring the column to 10, so the second part starts under the first after ten
    // blanks.
    EXPECT_EQ(FormatValues("0123456789%s", {ArgRef(two)}), "0123456789first\r\n          second");
    EndOutputCount();
    // Without a registered record there is no indent; "||" ends a part after a literal bar.
    const std::string bars = "a||b";
    EXPECT_EQ(FormatValues("0123%s", {ArgRef(two)}), "0123first\r\nsecond");
    EXPECT_EQ(FormatValues("%s", {ArgRef(bars)}), "a|\r\nb");
}

// Rounding carries into the whole part, so 1.9996 gives 2.000, and a half goes up, so 2.5 gives 3.
// The sign is taken before rounding: -0.0004 keeps its minus as -0.000. A zero in sign mode 0 gets
// a blank, not a plus. Whole parts beyond 2147483647 stop at that number.
TEST_F(ValueFormatTest, RealsRoundCarryAndSign)
{
    struct Case {
        int decimals, signMode;
        double value;
        const char* expected;
    } cases[] = {
        {3, 1, 1.9996, " 2.000"},  {3, 1, -0.25, "-0.250"},   {3, 1, 0.0004, " 0.000"},
        {3, 1, -0.0004, "-0.000"}, {3, 1, -1.9996, "-2.000"}, {0, 1, 2.5, " 3"},
        {2, 0, 1.5, "+1.50"},      {2, 0, 0, " 0.00"},        {2, 0, -1.5, "-1.50"},
        {2, 2, 1.5, "1.50"},       {2, 3, -1.5, "1.50"},      {2, 3, -0.25, "0.25"},
        {1, 2, 5e12, "2147483647.0"}, {1, 2, -5e12, "-2147483647.0"}, {9, 2, 0.123456789, "0.123456789"},
    };
    for (const Case& c : cases) {
        Set('r', 0, c.decimals, 1, c.signMode);
        EXPECT_EQ(One("%r", c.value), c.expected) << c.value << " decimals " << c.decimals << " sign " << c.signMode;
    }
    EXPECT_EQ(One("%r", RoadNull), "*");
}

TEST_F(ValueFormatTest, WidthsJustifyNumbersAndTexts)
{
    // A number with decimals is always right-justified and never cut.
    Set('r', 8, 2, 0, 2);
    EXPECT_EQ(One("[%r]", 1.5), "[    1.50]");
    // The width of 3 is less than the seven characters of 1234.50, and the number is printed
    // whole: a cut would change its value.
    Set('r', 3, 2, 0, 2);
    EXPECT_EQ(One("[%r]", 1234.5), "[1234.50]");
    // Whole numbers follow the justification; centring cuts to the width.
    struct Case {
        int justify;
        const char* expected;
    } whole[] = {{0, "[12    ]"}, {1, "[    12]"}, {2, "[  12  ]"}};
    for (const Case& c : whole) {
        // No decimals, which is what makes the justification count for a number.
        Set('r', 6, 0, c.justify, 2);
        EXPECT_EQ(One("[%r]", 12), c.expected) << c.justify;
    }
    // Texts are cut or padded to exactly the width, case by the case mode.
    const std::string name = "road One";
    struct Text {
        // Width 0 leaves a text as long as it is. A cut keeps the beginning even when the text is
        // right-justified, so width 4 gives "road".
        int width, justify, caseMode;
        const char* expected;
    } texts[] = {
        {0, 0, 3, "[road One]"}, {10, 0, 0, "[ROAD ONE  ]"}, {10, 1, 1, "[  road one]"},
        {10, 2, 2, "[ Road One ]"}, {4, 1, 3, "[road]"},
    };
    for (const Text& t : texts) {
        Set('s', t.width, 0, t.justify, 1, t.caseMode);
        EXPECT_EQ(FormatValues("[%s]", {ArgRef(name)}), t.expected) << t.width << "/" << t.justify;
    }
    // A cut never splits a character.
    const std::string accented = "ab\xC3\xA9";
    // Width counts bytes: the accented letter takes two, so a width of 3 would end in its middle.
    // It is dropped whole and a blank fills the place.
    Set('s', 3, 0, 0, 1);
    EXPECT_EQ(FormatValues("[%s]", {ArgRef(accented)}), "[ab ]");
}

TEST_F(ValueFormatTest, DistancesCoordinatesAndStationsInEachUnit)
{
    // North, east and elevation in metres. 30.48 m is exactly 100 feet; the larger 1000 m tells
    // the two feet apart: 3280.840 against 3280.833.
    const double c[3] = {1000, 2000, 30.48};
    const double nulls[3] = {RoadNull, RoadNull, RoadNull};
    struct Case {
        int unit;
        const char* distance;
        const char* coordinate;
        const char* station;
    } cases[] = {
        {1, " 30.480 Metres", "      1000.000       2000.000         30.480", " 10+30.48"},
        {0, " 100.000 Feet", "      3280.840       6561.680        100.000", " 33+80.84"},
        {7, " 100.000 US survey feet", "      3280.833       6561.667        100.000", " 33+80.83"},
    };
    WriteSysDatInteger(2930, 0);  // north first
    for (const Case& k : cases) {
        // Units and station style are set before the records are freed, so the records made next
        // take them up.
        UseDistanceUnits(k.unit);
        UseStationStyle(2);
        FreeFormatDirectives();
        SetDirectiveWidth('z', 14, 3);
        EXPECT_EQ(One("%d", 30.48), k.distance) << k.unit;
        // The elevation of "z" takes the record's width too.
        EXPECT_EQ(FormatValues("%z", {ArgRef(c)}), k.coordinate) << k.unit;
        // A null coordinate keeps its column: a star at the right of each 14-wide field, with one
        // blank between the fields.
        EXPECT_EQ(FormatValues("%c", {ArgRef(nulls)}), "             *              *") << k.unit;
        // A station is split at each hundred of the unit: 1030.48 m is 10+30.48, but 3380.84 feet
        // is 33+80.84.
        EXPECT_EQ(One("%h", 1030.48), k.station) << k.unit;
    }
    // East before north swaps the pair.
    UseDistanceUnits(1);
    WriteSysDatInteger(2930, 1);
    LoadUnitSettings();
    FreeFormatDirectives();
    // Width 0 removes the padding, and one blank still parts the two values.
    SetDirectiveWidth('c', 0, 1);
    EXPECT_EQ(FormatValues("%c", {ArgRef(c)}), "2000.0 1000.0");
}

TEST_F(ValueFormatTest, StationsSignsStylesAndDecimalMark)
{
    UseStationStyle(2);
    FreeFormatDirectives();
    // The sign belongs to the whole station and stands before the hundreds; the part after the
    // plus is never negative.
    EXPECT_EQ(One("%h", -1234.5), "-12+34.50");
    // Justify 0 asks for left, yet the station is set to the right within 12, as numbers with
    // decimals are.
    Set('h', 12, 1, 0, 0);
    EXPECT_EQ(One("[%h]", 1234.5), "[    +12+34.5]");
    EXPECT_EQ(One("[%h]", 0), "[      0+00.0]");
    FormatDirective r;
    GetDirective('h', r);
    // A decimal mark of 1 gives a comma. It belongs to the record, so it is gone once the records
    // are freed, as the plain station with a point below shows.
    r.DecimalMark = 1;
    r.Width = 0;
    SetDirective('h', r);
    EXPECT_EQ(One("%h", 1234.5), "+12+34,5");
    // The station style is read when the record is made: values above 4 give plain stations.
    UseStationStyle(7);
    EXPECT_EQ(One("%h", 1234.5), "+12+34,5");
    FreeFormatDirectives();
    EXPECT_EQ(One("%h", 1234.5), " 1234.50");
    EXPECT_EQ(One("%h", RoadNull), "*");
}

TEST_F(ValueFormatTest, AreasAndVolumesInEachUnit)
{
    struct Case {
        int area;
        const char* expected;
    } areas[] = {{0, " 107639.10 Sq ft"}, {1, " 2.47 Acres"}, {2, " 10000.00 Sq m"}, {3, " 1.00 Hectares"},
                 {4, " 2.54 Land units"}};
    for (const Case& a : areas) {
        // The setting holds the unit's number plus one. LoadUnitSettings is enough for the next
        // value to come out in the new unit; the records need not be freed here.
        WriteSysDatInteger(2731, a.area + 1);
        LoadUnitSettings();
        EXPECT_EQ(One("%q", 10000), a.expected) << a.area;
    }
    struct Volume {
        int unit;
        const char* expected;
    } volumes[] = {{0, " 100.000 Cu m"}, {1, " 3531.467 Cu ft"}, {2, " 130.795 Cu yd"}};
    for (const Volume& v : volumes) {
        WriteSysDatInteger(3106, v.unit + 1);
        LoadUnitSettings();
        EXPECT_EQ(One("%v", 100), v.expected) << v.unit;
    }
    // Switching the units off leaves a null as a bare star. The area record still has its units
    // on, so its star is followed by the unit name of the last case.
    SetDirectiveUnits('v', false);
    EXPECT_EQ(One("%v", RoadNull), "*");
    EXPECT_EQ(One("%q", RoadNull), "* Land units");
}

TEST_F(ValueFormatTest, GradesAsPercentAndRatio)
{
    EXPECT_EQ(One("%p", 0.025), " 2.50%");
    // A ratio is one over the grade: 1 / 0.02 = 50. A zero grade has no such ratio and prints as
    // 0.00. The minus goes with the 1, in either order of the ratio.
    EXPECT_EQ(One("%t", 0.02), "1:50.00");
    EXPECT_EQ(One("%t", -0.02), "-1:50.00");
    EXPECT_EQ(One("%t", 0), "0.00");
    // This value, with either sign, marks a vertical grade and is answered with a word instead of
    // a number.
    EXPECT_EQ(One("%p", 99999999.999), "+ vertical");
    EXPECT_EQ(One("%t", -99999999.999), "-vertical");
    // "g" follows the grade format setting; the ratio style reverses the ratio.
    EXPECT_EQ(One("%g", 0.025), " 2.50%");
    WriteSysDatInteger(2831, (1 << 16) | 2);
    LoadUnitSettings();
    EXPECT_EQ(One("%g", -0.02), "50.00:-1");
    // The reversed style also holds for "t" now: 1 / 0.04 = 25 comes first. Four blanks fill the
    // width of 10.
    Set('t', 10, 1, 1, 2);
    EXPECT_EQ(One("[%t]", 0.04), "[    25.0:1]");
}

TEST_F(ValueFormatTest, IntegersBytesAndCounts)
{
    struct Case {
        int signMode;
        // The type of the variable matters, since an argument refers to it: 16 bits here, 32 for
        // the longer values and 8 for the bytes.
        std::int16_t value;
        const char* expected;
    } cases[] = {{0, 5, "+5"}, {0, 0, " 0"}, {0, -5, "-5"}, {1, 5, " 5"}, {2, 5, "5"}, {3, -5, "5"}};
    for (const Case& c : cases) {
        Set('i', 0, 0, 0, c.signMode);
        EXPECT_EQ(FormatValues("%i", {ArgRef(c.value)}), c.expected) << c.signMode << " " << c.value;
    }
    const std::int32_t big = -123456, count = 42;
    Set('l', 9, 0, 1, 2);
    EXPECT_EQ(FormatValues("[%l]", {ArgRef(big)}), "[  -123456]");
    // "j" prints a count, and the negative value gives the word "none".
    EXPECT_EQ(FormatValues("%j|%j", {ArgRef(count), ArgRef(big)}), "42|none");
    const std::uint8_t zero = 0, seven = 7;
    // Bytes come without a sign blank by default, so two of them join to "07". Sign mode 0 then
    // gives zero its blank and seven its plus.
    EXPECT_EQ(FormatValues("%y%y", {ArgRef(zero), ArgRef(seven)}), "07");
    Set('y', 0, 0, 0, 0);
    EXPECT_EQ(FormatValues("%y%y", {ArgRef(zero), ArgRef(seven)}), " 0+7");
    // A real given to an integer letter is truncated and clamped.
    const double huge = 1e12;
    EXPECT_EQ(FormatValues("%l", {ArgRef(huge)}), "2147483647");
}

TEST_F(ValueFormatTest, BooleanWordsAndCase)
{
    const std::uint8_t yes = 1, no = 0;
    struct Case {
        // The blank after "True" and "on" is part of the word and not padding from the width of 5,
        // which would have widened "on" and "yes" further.
        int variant, caseMode;
        const char* expected;
    } cases[] = {{0, 2, "True |False"}, {0, 0, "TRUE |FALSE"}, {1, 1, "on |off"}, {2, 3, "yes|no"}};
    for (const Case& c : cases) {
        Set('b', 5, 0, 1, 1, c.caseMode);  // no width is applied
        ASSERT_TRUE(SetBooleanWords(c.variant));
        EXPECT_EQ(FormatValues("%b|%b", {ArgRef(yes), ArgRef(no)}), c.expected) << c.variant;
    }
}

TEST_F(ValueFormatTest, MoneyWithTheMoneySettings)
{
    WriteSysDatString(420, "EURO$");
    WriteSysDatInteger(130, 1);
    // Stored as a character, and it becomes the decimal mark of the amount.
    WriteSysDatInteger(5914, ',');
    FreeFormatDirectives();
    // A negative amount stands in brackets instead of taking a minus, and the currency name goes
    // before the bracket.
    EXPECT_EQ(One("%k", -12.5), "EURO(12,50)");
    EXPECT_EQ(One("%k", 1234.567), "EURO1234,57");
    WriteSysDatInteger(130, 0);
    WriteSysDatInteger(30, 0);
    // The settings are read when the record is made.
    EXPECT_EQ(One("%k", 3), "EURO3,00");
    FreeFormatDirectives();
    // With no decimals 3.4 becomes 3, and the currency name, now behind the amount, counts towards
    // the width of 10.
    SetDirectiveWidth('k', 10, 0);
    EXPECT_EQ(One("[%k]", 3.4), "[     3EURO]");
    EXPECT_EQ(One("[%k]", RoadNull), "[       n/a]");
    SetDirectiveUnits('k', false);
    EXPECT_EQ(One("[%k]", -3), "[       (3)]");
}

TEST_F(ValueFormatTest, AnglesDirectionsFillAndUnknownLetters)
{
    const std::string a = One("%a", 3 * M_PI / 2);  // 270 degrees normalise to -90
    // Compares the degrees alone, since what follows them depends on the angle format.
    EXPECT_EQ(a.substr(0, 3), "-90") << a;
    const std::string e = One("%e", -M_PI / 2);  // a direction is brought into [0, 360)
    EXPECT_EQ(e.substr(0, 3), "270") << e;
    EXPECT_EQ(One("%e", RoadNull), "*");

    // Without a width, "f" fills as many places as its text has characters, four here; the text
    // itself is not shown.
    const std::string text = "abcd";
    EXPECT_EQ(FormatValues("[%f]", {ArgRef(text)}), "[    ]");
    FormatDirective f;
    GetDirective('f', f);
    EXPECT_EQ(f.Decimals, ' ');  // the space is stored
    // For "f" the decimals field holds the fill character, so the last argument is a character and
    // not a number of places.
    SetDirectiveWidth('f', 6, '-');
    EXPECT_EQ(FormatValues("[%f]", {ArgRef(text)}), "[------]");
    // The letter has no routine bound to it, which is answered by a text instead of an error.
    EXPECT_EQ(One("%m", 1), "Unknown format");
}

TEST_F(ValueFormatTest, RecordsChangeCopyAndReset)
{
    // Records are kept for the small letters. A capital, or "{", the character right after "z", is
    // refused, and the width asked for such a sign is 0.
    EXPECT_FALSE(SetDirectiveWidth('A', 5, 1));
    EXPECT_FALSE(SetDirectiveJustify('{', 1));
    FormatDirective r;
    EXPECT_FALSE(GetDirective('@', r));
    EXPECT_EQ(GetDirectiveWidth('#'), 0);
    EXPECT_EQ(GetDirectiveWidth('c'), 14);

    // The copy brings the routine along with the layout, so "m" now writes distances as "d" does.
    ASSERT_TRUE(CopyDirective('d', 'm'));
    EXPECT_EQ(One("%m", 2), " 2.000 Metres");
    ASSERT_TRUE(SetDirectiveWidth('r', 9, 1));
    EXPECT_EQ(GetDirectiveWidth('r'), 9);
    // A report binds its own routine.
    GetDirective('x', r);
    // A routine gets the record, the value and the text built so far. It must append to that text,
    // or what stands before the directive would be lost.
    r.Formatter = [](FormatDirective&, const FormatArg& v, std::string& out) { out += "<" + std::to_string(ArgInteger(v)) + ">"; };
    SetDirective('x', r);
    const std::int32_t n = 7;
    EXPECT_EQ(FormatValues("%x", {ArgRef(n)}), "<7>");
    // Undoes the changed width, the bound routine and the copy at once, so a report must set them
    // again afterwards.
    FreeFormatDirectives();
    EXPECT_EQ(GetDirectiveWidth('r'), 0);
    EXPECT_EQ(FormatValues("%x", {ArgRef(n)}), "Unknown format");
    EXPECT_EQ(One("%m", 2), "Unknown format");

    // Gives the directive followed by that many blanks; 0 adds none.
    EXPECT_EQ(DirectiveField('r', 6), "%r      ");
    EXPECT_EQ(DirectiveField('r', 0), "%r");

    // The decimal mark follows the system's decimal separator when a record is made.
    DecimalSeparator = ',';
    FreeFormatDirectives();
    EXPECT_EQ(One("%r", 1.25), " 1,250");
}

TEST_F(ValueFormatTest, WriteFormattedRaisesOnAFailedWrite)
{
    // Writing to this device fails for want of space, but a buffered stream notices only when it
    // is flushed. The exception must come from the call itself and not wait for fclose.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const double x = 1;
    EXPECT_THROW(WriteFormatted(full, "%r\\n", {ArgRef(x)}), EInOutError);
    std::fclose(full);
    char buffer[64] = {};
    std::FILE* memory = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(memory, nullptr);
    WriteFormatted(memory, "v=%r\\n", {ArgRef(x)});
    // The stream is closed before the buffer is read, as the text may still be held in the stream
    // until then.
    std::fclose(memory);
    EXPECT_STREQ(buffer, "v= 1.000\r\n");
}

} // namespace
