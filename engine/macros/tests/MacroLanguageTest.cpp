// The template language: the scan, macro decomposition, counters, compiled templates and the
// values that need no record.
#include "engine/base/FieldCodeKeywords.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroEngine.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the expansion of bracketed templates by comparing what tMacros::Substitute returns with
// literal text, and the splitting of one macro's text through tMacroEngine::Decompose.
// PointDefinition and Point build a small five-field record that the record tests hand to
// Substitute; the other tests expand without one. Every test creates its own tMacros, so counters
// do not leak between tests, but calls within a test share that object and their order can matter.
// Built-in keywords are mostly fetched by number with GetFieldCodeText, so those templates do not
// depend on the spelling of the keyword.
tSurveyPacketDefn PointDefinition()
{
    tPacketTypeInfo info(ttNone, "Points", spcDerivedView, 0, 0);
    tSurveyPacketDefn d(info, 1);
    // The order of these calls fixes the field indexes: Name is 0 and Description is 4. The
    // constructor of Point stores by those indexes, so a field inserted here must be matched
    // there.
    d.AddField("Name", sftName, 32);
    d.AddField("Northing", sftNorthing, 0);
    d.AddField("Easting", sftEasting, 0);
    d.AddField("Elevation", sftElevation, 0);
    d.AddField("Description", sftDescription, 64);
    return d;
}

struct Point {
    // Must stay declared before packet, because members are initialised in declaration order and
    // packet's initialiser calls Generate on this definition. Destruction runs the other way, so
    // the packet goes first.
    tSurveyPacketDefn definition = PointDefinition();
    std::unique_ptr<tSurveyPacket> packet{definition.Generate()};
    Point(const char* name, double n, double e, double h, const char* description)
    {
        packet->SetField(0, name);
        packet->SetField(1, n);
        packet->SetField(2, e);
        packet->SetField(3, h);
        packet->SetField(4, description);
    }
};

}  // namespace

TEST(MacroLanguage, CharacterRulesOfTheScan)
{
    tMacros macros;
    struct Case {
        const char* text;
        const char* expected;
    };
    // A bar or an escaped n or f becomes a newline, and a backslash keeps the next bar, bracket or
    // backslash literal. A doubled opening bracket yields one bracket, and a stray closing bracket
    // is dropped. In "[a[b]c]" the macro ends at the first closing bracket; "[a[b]" is unknown and
    // stays, c is copied, and the last bracket vanishes, giving "[a[b]c".
    const Case cases[] = {
        {"a|b", "a\nb"},
        {"a\\|b", "a|b"},
        {"\\t\\n\\f\\\\\\[\\]x", "\t\n\n\\[]x"},
        {"[[x]]", "[x"},
        {"[NoSuchField]", "[NoSuchField]"},
        {"[ NoSuchField : 5 ]", "[ NoSuchField : 5 ]"},
        {"50% [done", "50% [done"},
        {"x]y|", "xy\n"},
        {"ab\\", "ab"},
        {"ab[", "ab"},
        {"[a[b]c]", "[a[b]c"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(macros.Substitute(c.text), tString(c.expected)) << c.text;
}

TEST(MacroLanguage, DecompositionOfMacroTexts)
{
    struct Case {
        const char* macro;
        const char* qualifier;
        const char* key;
        const char* nameText;
        int width;
        int decimals;
        char pad;
        const char* format;
    };
    // Width 0 and decimals -1 stand for parts that were not given. In "Height:010.2:xyz" the
    // leading zero becomes the pad, 10 the width and 2 the decimals, while "H:0" is a plain zero
    // width with a blank pad. Text that is not a number, such as dms, goes to the format, which is
    // closed with a colon. Only the first dot separates a qualifier, so " a . b.c " gives "a" and
    // " b.c", the blank after the dot being kept.
    const Case cases[] = {
        {"Name", "", "name", "Name", 0, -1, ' ', ""},
        {" Point.Height :10.3", "point", "height", "Point.Height", 10, 3, ' ', ""},
        {"Height:010.2:xyz", "", "height", "Height", 10, 2, '0', "xyz:"},
        {"Angle:dms", "", "angle", "Angle", 0, -1, ' ', "dms:"},
        {"Height:-8", "", "height", "Height", -8, -1, ' ', ""},
        {"H:0", "", "h", "H", 0, -1, ' ', ""},
        {"H:05", "", "h", "H", 5, -1, '0', ""},
        {"H:8.0", "", "h", "H", 8, 0, ' ', ""},
        {" a . b.c :3", "a", " b.c", "a . b.c", 3, -1, ' ', ""},
        {"H::upper", "", "h", "H", 0, -1, ' ', ":upper:"},
    };
    for (const Case& c : cases) {
        tMacroText m;
        tMacroEngine::Decompose(c.macro, m);
        EXPECT_EQ(m.qualifier, tString(c.qualifier)) << c.macro;
        // The key is in lower case for matching, while nameText keeps the case as written and
        // loses only its outer blanks.
        EXPECT_EQ(m.nameKey, tString(c.key)) << c.macro;
        EXPECT_EQ(m.nameText, tString(c.nameText)) << c.macro;
        EXPECT_EQ(m.width, c.width) << c.macro;
        EXPECT_EQ(m.decimals, c.decimals) << c.macro;
        EXPECT_EQ(m.pad, c.pad) << c.macro;
        EXPECT_EQ(m.formatText, tString(c.format)) << c.macro;
    }
}

TEST(MacroLanguage, FieldsNamesAndFormatParts)
{
    tMacros macros;
    Point p("PT1", 5000.0, 2000.0, 100.0, "corner");
    EXPECT_EQ(macros.Substitute("[Name]/[name]/[POINTS.name]", p.packet.get()), tString("PT1/PT1/PT1"));
    EXPECT_EQ(macros.Substitute("[other.name]", p.packet.get()), tString("[other.name]"));
    // A positive width pads on the left, a negative one on the right, and a leading zero pads with
    // zeros even for text.
    EXPECT_EQ(macros.Substitute("<[Name:6]>", p.packet.get()), tString("<   PT1>"));
    EXPECT_EQ(macros.Substitute("<[Name:-6]>", p.packet.get()), tString("<PT1   >"));
    EXPECT_EQ(macros.Substitute("<[Name:06]>", p.packet.get()), tString("<000PT1>"));
    // With the Width format the number cuts instead of padding: 2 keeps the first two characters
    // of "corner", and -3 keeps the last three.
    EXPECT_EQ(macros.Substitute("<[Description:2:Width]>", p.packet.get()), tString("<co>"));
    EXPECT_EQ(macros.Substitute("<[Description:-3:Width]>", p.packet.get()), tString("<ner>"));
    // Three blanks are left over in a width of 6; centring puts one before the text and the odd
    // one after it.
    EXPECT_EQ(macros.Substitute("<[Name:6:Centre:Lower]>", p.packet.get()), tString("< pt1  >"));
    EXPECT_EQ(macros.Substitute("[Elevation:8.2]", p.packet.get()), tString("  100.00"));
    EXPECT_EQ(macros.Substitute("<[Name:6:Right]>,<[Name:6:Left]>", p.packet.get()), tString("<   PT1>,<PT1   >"));
    EXPECT_EQ(macros.Substitute("[Name:Lower][Description:Upper]", p.packet.get()), tString("pt1CORNER"));
    // In a nonzero mode a recognised macro writes its own name.
    tMacroCustomization custom;
    custom.Value("Point Name", sftName, tString("x"));
    // The width applies to the written name as well: "Point Name" has 10 characters, so a width of
    // 12 adds two blanks.
    EXPECT_EQ(macros.Substitute("[ Point Name :12]", p.packet.get(), 1, nullptr, &custom), tString("  Point Name"));
    EXPECT_EQ(macros.Substitute("[ Point Name :12]", p.packet.get(), 0, nullptr, &custom), tString("           x"));
}

TEST(MacroLanguage, WidthsCountCharactersNotBytes)
{
    tMacros macros;
    // As UTF-8 this name is 3 characters but 5 bytes, so padding by bytes would add nothing at
    // width 5. Likewise, cutting the description by bytes could split a letter.
    Point p("Ærø", 0, 0, 0, "Øst für Süd");
    EXPECT_EQ(macros.Substitute("<[Name:5]>", p.packet.get()), tString("<  Ærø>"));
    EXPECT_EQ(macros.Substitute("<[Description:5:Width]>", p.packet.get()), tString("<Øst f>"));
    EXPECT_EQ(macros.Substitute("<[Description:-3:Width]>", p.packet.get()), tString("<Süd>"));
}

TEST(MacroLanguage, CountersMoveOnlyForExpandedTemplates)
{
    tMacros macros;
    macros.InitialiseLineCount(1);
    macros.InitialiseSubstitutionCount(1);
    EXPECT_EQ(macros.Substitute("plain"), tString("plain"));
    EXPECT_EQ(macros.Engine()->LineCounter(), 1);
    EXPECT_EQ(macros.Engine()->SubstitutionCounter(), 1);
    // The bar and the escaped n each add a line, taking the line counter from 1 to 3, while the
    // whole template counts as one substitution.
    macros.Substitute("a|b\\nc");
    EXPECT_EQ(macros.Engine()->LineCounter(), 3);
    EXPECT_EQ(macros.Engine()->SubstitutionCounter(), 2);
    // An escaped bar adds no line, yet the text still counts as an expanded template, which brings
    // the substitution counter to 3.
    macros.Substitute("a\\|b");
    EXPECT_EQ(macros.Engine()->LineCounter(), 3);
    const tString counter = tMacros::GetFieldCodeText(16);
    const tString lines = tMacros::GetFieldCodeText(17);
    // Both macros show the values from before this expansion is counted, and the closing bar comes
    // after they are written, hence 3/3.
    EXPECT_EQ(macros.Substitute("[" + counter + "]/[" + lines + "]|"), tString("3/3\n"));
    // A substitution counter started at 0 is shown as a question mark.
    macros.InitialiseSubstitutionCount(0);
    EXPECT_EQ(macros.Substitute("[" + counter + "]"), tString("?"));
}

TEST(MacroLanguage, RunValues)
{
    tMacros macros;
    const tString repeat = tMacros::GetFieldCodeText(20);
    const tString tab = tMacros::GetFieldCodeText(21);
    const tString replace = tMacros::GetFieldCodeText(22);
    const tString character = tMacros::GetFieldCodeText(35);
    EXPECT_EQ(macros.Substitute("[" + repeat + "<->:10]"), tString("----------"));
    EXPECT_EQ(macros.Substitute("[" + repeat + "<->]"), tString("-"));
    // The tab fills up to the column before the one named: 5 letters and 14 blanks make 19, so x
    // lands in column 20. When the text is already past that column, as with 25 letters, nothing
    // is inserted.
    EXPECT_EQ(macros.Substitute("abcde[" + tab + ":20]x"), tString("abcde" + tString(' ', 14) + "x"));
    EXPECT_EQ(macros.Substitute(tString('a', 25) + "[" + tab + ":20]x"), tString(tString('a', 25) + "x"));
    // The replacement works on the output written so far, so the commas before it go and the one
    // in "d,e" stays. Without a second bracketed text the match is deleted.
    EXPECT_EQ(macros.Substitute("a,b,c[" + replace + "<,>]d,e"), tString("abcd,e"));
    EXPECT_EQ(macros.Substitute("[" + replace + "<b><x>]"), tString(""));
    EXPECT_EQ(macros.Substitute("ab[" + replace + "<b><xy>]"), tString("axy"));
    // The sign of the code is ignored, so -65 also gives A, and 256 writes nothing.
    EXPECT_EQ(macros.Substitute("[" + character + ":65][" + character + ":-65][" + character + ":256]"), tString("AA"));
    // Code 233 of the Windows code page, written as UTF-8.
    EXPECT_EQ(macros.Substitute("[" + character + ":233]"), tString("é"));
    EXPECT_EQ(macros.Substitute("[" + tMacros::GetFieldCodeText(25) + "]"), tString("Corvane Fenwold, Version 1.6"));
    // Another qualifier than the system keyword is declined.
    EXPECT_EQ(macros.Substitute("[x." + character + ":65]"), tString("[x." + character + ":65]"));
}

// The record's own field by name comes before any field code; a qualifier must name the record's
// table or its caption; the coordinates in display order follow the display settings.
TEST(MacroLanguage, RecordFieldsQualifiersAndCoordinatesInDisplayOrder)
{
    tMacros macros;
    Point p("PT1", 5000.0, 2000.0, 12.5, "corner");
    const tString coord1 = tMacros::GetFieldCodeText(48), caption1 = tMacros::GetFieldCodeText(49);
    const tString coord2 = tMacros::GetFieldCodeText(50), caption2 = tMacros::GetFieldCodeText(51);
    tDisplaySettings eastFirst;
    eastFirst.PutEastBeforeNorth(1);
    struct Case {
        const char* what;
        tDisplaySettings* settings;
        tString text, expected;
    } cases[] = {
        {"a field by its name", nullptr, "[Northing:.1] [description]", "5000.0 corner"},
        {"qualified by the table", nullptr, "[Points.Name]", "PT1"},
        {"north first", nullptr, "[" + coord1 + ":.1] [" + caption1 + "] [" + coord2 + ":.1] [" + caption2 + "]",
         "5000.0 Northing 2000.0 Easting"},
        {"east first", &eastFirst, "[" + coord1 + ":.1] [" + caption1 + "] [" + coord2 + ":.1] [" + caption2 + "]",
         "2000.0 Easting 5000.0 Northing"},
    };
    for (const Case& c : cases) {
        // A case without settings reinstalls the current ones. The previous pointer must be put
        // back before the test ends, because eastFirst is a local and the global would otherwise
        // point to a destroyed object.
        tDisplaySettings* before = tDisplaySettings::Global(c.settings ? c.settings : tDisplaySettings::Global());
        EXPECT_EQ(macros.Substitute(c.text, p.packet.get()), c.expected) << c.what;
        tDisplaySettings::Global(before);
    }
    // A qualifier naming another table leaves the record's field alone.
    EXPECT_NE(macros.Substitute("[Lines.Name]", p.packet.get()), tString("PT1"));
}

TEST(MacroLanguage, FieldCodesOfThePointRecord)
{
    tMacros macros;
    Point p("PT1", 5000.0, 2000.0, 12.5, "corner");
    const tString height = tMacros::GetFieldCodeText(61);
    const tString coord1 = tMacros::GetFieldCodeText(48);
    const tString caption1 = tMacros::GetFieldCodeText(49);
    const tString wgsLatitude = tMacros::GetFieldCodeText(55);
    EXPECT_EQ(macros.Substitute("[" + height + ":.1]", p.packet.get()), tString("12.5"));
    EXPECT_EQ(macros.Substitute("[" + coord1 + ":.1]/[" + caption1 + "]", p.packet.get()), tString("5000.0/Northing"));
    // A value the record cannot give.
    EXPECT_EQ(macros.Substitute("[" + wgsLatitude + "]", p.packet.get()), tString("?"));
    // Replayed for another record, the field code follows that record.
    tMacroParseInformation info;
    macros.Substitute("[" + height + ":.1] [" + coord1 + ":.1]", p.packet.get(), 0, &info);
    Point q("PT2", 10.0, 20.0, 7.0, "");
    // The template is passed empty because info carries the parsed macros from the call before,
    // including their one-decimal formats. The values come from q: elevation 7.0 and northing
    // 10.0.
    EXPECT_EQ(macros.Substitute("", q.packet.get(), 0, &info), tString("7.0 10.0"));
}
