// The small languages of the map interface file: the keyword rule, point name fields, number
// lists, table entries, style and tangent definitions.
#include "survey/imports/mapfile/tSDRMapFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace mapformat_test {

using namespace sdrmap;

// Matches compares line and keyword character by character and stops at the end of the shorter, so
// "EN" and "ENDING" both answer to "END". The blanks that pad a keyword count as well: "TEXT CONT"
// leaves the padded "TEXT" at the sixth character, a C against a blank, and this keeps the two
// keywords apart.
TEST(MapFormat, KeywordsMatchUpToTheShorterAndNeverOnAnEmptyLine)
{
    struct Case {
        const char* line;
        const char* keyword;
        bool matches;
    } cases[] = {
        {"END\n", "END", true},
        {"EN", "END", true},          // a last line without its line feed
        {"ENDING\n", "END", true},
        {"end\n", "END", false},      // case counts
        {"\n", "POINTREC", false},    // a blank line is no record
        {"", "END", false},           // an empty line matches nothing
        {"SDRmap INTERFACE FILE VERSION 3.1\n", "SDRmap INTERFACE FILE VERSION", true},
        {"sdrmap INTERFACE FILE VERSION\n", "SDRmap INTERFACE FILE VERSION", false},
        {"TEXT CONT       more\n", "TEXT            ", false},
        {"TEXT            words\n", "TEXT CONT", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(c.line, c.keyword), c.matches) << c.line << " / " << c.keyword;
    // The short form "Clock" is enough for clockwise. An empty direction is not clockwise, so a
    // missing word reads like "Anticlockwise".
    EXPECT_TRUE(IsClockwise("Clock"));
    EXPECT_TRUE(IsClockwise("Clockwise"));
    EXPECT_FALSE(IsClockwise("Anticlockwise"));
    EXPECT_FALSE(IsClockwise(""));
}

TEST(MapFormat, PointNameFieldsDropBlanksControlsAndLeadingZeros)
{
    // Blanks go at both ends of a name but stay inside it, as in "A 1". A name of zeros alone
    // loses every character, so "000" comes back empty.
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    } cases[] = {
        {"0012, 0013\n", "12", "13"},
        {"  A 1  ,B\n", "A 1", "B"},
        {"000,7", "", "7"},
        {"\tP\xc3\xa9,Q", "P\xc3\xa9", "Q"}, // characters from 128 up belong to the name
        {"ONLY\n", "ONLY", ""},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        std::size_t pos = 0;
        EXPECT_EQ(PointNameField(text, pos), c.first) << c.text;
        // The first call leaves pos on the comma, and the second field is read from behind it.
        // Without a comma pos may already be at the end of the text, and the test keeps it from
        // running past.
        if (pos < text.size()) ++pos;
        EXPECT_EQ(PointNameField(text, pos), c.second) << c.text;
    }
}

TEST(MapFormat, NumberListsAcceptBlanksAroundCommasAndNullWhatIsMissing)
{
    double v[3];
    EXPECT_EQ(ScanRealList("100.5,200.25,3", v, 3), 3);
    EXPECT_DOUBLE_EQ(v[1], 200.25);
    // A blank before a comma no longer stops the reading.
    EXPECT_EQ(ScanRealList(" 1.5 , 2.5 ,  -3e1", v, 3), 3);
    EXPECT_DOUBLE_EQ(v[2], -30.0);
    // Reading stops at the empty item, so the count is 1 although a 3 follows. The rest of the
    // array is set to null: v[1] and v[2] still held 2.5 and -30 from the call before.
    EXPECT_EQ(ScanRealList("1,,3", v, 3), 1);
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_TRUE(IsNullDouble(v[1]));
    EXPECT_TRUE(IsNullDouble(v[2]));
    EXPECT_EQ(ScanRealList("x", v, 2), 0);
    EXPECT_TRUE(IsNullDouble(v[0]));

    int number = 0;
    std::string name;
    EXPECT_TRUE(ScanTableEntry("12, Manhole Cover 2\n", number, name));
    EXPECT_EQ(number, 12);
    EXPECT_EQ(name, "Manhole Cover 2");
    // A hyphen ends the name, so "Tree-big" gives "Tree". Unlike the number lists, a table entry
    // allows no blank between its number and the comma.
    EXPECT_TRUE(ScanTableEntry("3,Tree-big", number, name));
    EXPECT_EQ(name, "Tree");
    EXPECT_FALSE(ScanTableEntry("3 , Tree", number, name));
}

TEST(MapFormat, StyleDefinitionsFollowTheirFormats)
{
    tLineDefinition line;
    ScanLineDefinition("  4, 2.5, Paper, 0.35, Paper, 7\n", line);
    EXPECT_EQ(line.linetype, 4);
    EXPECT_DOUBLE_EQ(line.length, 2.5);
    EXPECT_EQ(line.unit, "Paper");
    EXPECT_DOUBLE_EQ(line.width, 0.35);
    EXPECT_EQ(line.colour, 7);

    tPointDefinition point;
    ScanPointDefinition("2, 1.5, Ground, 3, 0.5\n", point);
    EXPECT_EQ(point.symbol, 2);
    EXPECT_EQ(point.unit, "Ground");
    EXPECT_EQ(point.colour, 3);
    EXPECT_DOUBLE_EQ(point.rotation, 0.5);
    // A fresh object, so that nothing read into point can pass for a value of the definition that
    // stops after its second field.
    tPointDefinition cut;
    ScanPointDefinition("2, 1.5\n", cut);
    EXPECT_EQ(cut.symbol, 2);
    EXPECT_TRUE(IsNullDouble(cut.rotation));
    EXPECT_TRUE(cut.unit.empty());

    tTextDefinition text;
    ScanTextDefinition("2.0, Scrn, 1, 5, 3\n", text);
    EXPECT_DOUBLE_EQ(text.height, 2.0);
    EXPECT_EQ(text.unit, "Scrn");
    EXPECT_EQ(text.anchor, 3);

    EXPECT_TRUE(IsBlankDefinition("   \n"));
    EXPECT_TRUE(IsBlankDefinition(""));
    EXPECT_FALSE(IsBlankDefinition(" 1\n"));
}

TEST(MapFormat, TangentDefinitions)
{
    struct Case {
        const char* value;
        int kind;
        const char* name;
        double east, north;
    } cases[] = {
        {"Normal Tan", tkNormal, "", kNullDouble, kNullDouble},
        {"Reflected Tan", tkReflected, "", kNullDouble, kNullDouble},
        {"Straight Tan, Tan pt = 0042", tkStraight, "42", kNullDouble, kNullDouble},
        {"Straight Tan , Tan pt coords (X,Y) = 10.5, 20.25", tkStraight, "", 10.5, 20.25},
        {"Straight Tan, nothing", tkStraight, "", kNullDouble, kNullDouble},
        {"Radial Tan, Cent pt coords (X,Y) = 1, 2", tkRadial, "", 1.0, 2.0},
        {"Radial Tan", tkRadial, "", kNullDouble, kNullDouble},
        {"Odd Tan", tkReflected, "", kNullDouble, kNullDouble}, // unknown: the kind stays
    };
    for (const Case& c : cases) {
        // The kind and name are filled beforehand to show what ScanTangent overwrites. An old name
        // is cleared in every case, even for the unknown "Odd Tan", which leaves the kind alone.
        tTangentDefinition def;
        def.kind = tkReflected;
        def.pointName = "old";
        ScanTangent(c.value, def);
        EXPECT_EQ(def.kind, c.kind) << c.value;
        EXPECT_EQ(def.pointName, c.name) << c.value;
        // Exact comparison also covers the missing coordinates: kNullDouble equals itself, so it
        // is an ordinary number and no NaN.
        EXPECT_EQ(def.east, c.east) << c.value;
        EXPECT_EQ(def.north, c.north) << c.value;
    }
}

} // namespace mapformat_test
