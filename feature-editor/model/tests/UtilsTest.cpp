// The editor's name rules, colour table and text functions.
#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/source/tests/LintroveTest.h"

namespace utils_test {

class Utils : public LintroveTest {};

// Each row runs one text through three validators, so a row shows where the rules part: "Kerb/2"
// passes as a feature code alone, while "ST$1" passes as a feature code and a control code but not
// as a style name.
TEST_F(Utils, NameRules)
{
    struct Case {
        const char* text;
        bool feature, style, control;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", true, true, true},        // 20 characters
        {"ABCDEFGHIJKLMNOPQRSTU", false, true, true},      // 21
        {" BCDEFGHIJKLMNOPQRST", true, true, true},        // leading spaces count
        {" BCDEFGHIJKLMNOPQRSTU", false, true, true},
        {"TR.1", false, false, false},
        {"TR:1", false, false, false},
        {"TR,1", false, false, false},
        {"TR\"1", false, false, false},
        {"TR\\1", false, false, false},
        {"   ", false, false, false},
        {"Kerb-2_b", true, true, true},
        {"Kerb/2", true, false, false},
        {"Kerb\t2", true, false, false},
        {"Gully 90\xC2\xB0", true, false, false},           // a degree sign
        {"Caf\xC3\xA9", true, true, true},                 // an accented letter
        {"ST$1", true, false, true},
        {"ST !2 %3 +", true, false, true},
        {"ST$1/", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidFeatureCode(c.text), c.feature) << c.text;
        EXPECT_EQ(IsValidStyleName(c.text), c.style) << c.text;
        EXPECT_EQ(IsValidControlCode(c.text), c.control) << c.text;
    }
    // An attribute name may be empty, unlike the blank texts in the table above, and its limit is
    // twenty characters as for feature codes.
    EXPECT_TRUE(IsValidAttributeName(""));
    EXPECT_FALSE(IsValidAttributeName(std::string(21, 'a')));
    // The limit counts characters as the library file stores them, one byte each: twenty accented
    // letters (forty bytes in memory) still fit.
    std::string umlauts;
    for (int i = 0; i < 20; ++i)
        umlauts += "\xC3\x84";
    EXPECT_TRUE(IsValidFeatureCode(umlauts));
    EXPECT_TRUE(IsValidAttributeName(umlauts));
    EXPECT_FALSE(IsValidFeatureCode(umlauts + "\xC3\x84"));
    EXPECT_FALSE(IsValidAttributeName(umlauts + "A"));
}

TEST_F(Utils, ColoursByNameAndPrefix)
{
    ASSERT_EQ(ColourNames().size(), 18u);
    // An entry is the display name, a bar and the value in hexadecimal. The list follows the
    // message numbers: index 12 is 22061 + 12 = 22073, index 4 is 22065.
    EXPECT_EQ(ColourNames()[12], LoadLangString(22073) + "|$00000077");
    EXPECT_EQ(ColourDisplayName(ColourNames()[4]), LoadLangString(22065));
    EXPECT_EQ(ColourDisplayName("no bar"), "");
    EXPECT_EQ(ColourFromName(LoadLangString(22065)), clRed);
    EXPECT_EQ(ColourFromName(LoadLangString(22073)), 0x000077);
    EXPECT_EQ(ColourFromName(LoadLangString(22076)), 0x777700);
    EXPECT_EQ(ColourFromName(LoadLangString(22062)), clWindowText);
    // The first entry whose name begins with the letters, in any case.
    const std::string first = LoadLangString(22061);
    EXPECT_EQ(ColourFromName(first.substr(0, 1)), ColourFromName(first));
    EXPECT_EQ(ColourFromName("zz unknown"), clBlack);
    // An empty name is not taken as a prefix of the first entry; it ends at clBlack like an
    // unknown one.
    EXPECT_EQ(ColourFromName(""), clBlack);
}

TEST_F(Utils, TextFunctions)
{
    // A marker goes together with its digits, then the outer blanks go. Markers inside a word
    // close up, so "A!1B!2C" becomes "ABC".
    EXPECT_EQ(StripParameterMarkers("PT $1 !23 %4"), "PT");
    EXPECT_EQ(StripParameterMarkers(" ST$ "), "ST");
    EXPECT_EQ(StripParameterMarkers("A!1B!2C"), "ABC");

    // The starting text shows whether a call wrote to the stem. Digits with nothing before them
    // count as no number, so "12345" gives -1.
    std::string stem = "unchanged";
    EXPECT_EQ(SplitTrailingNumber("12345", stem), -1);
    EXPECT_EQ(SplitTrailingNumber("Kerb", stem), -1);
    EXPECT_EQ(stem, "unchanged") << "no number: the stem is left alone";
    EXPECT_EQ(SplitTrailingNumber("Kerb10", stem), 10);
    EXPECT_EQ(stem, "Kerb");
    // At most nine digits are taken from the end, which keeps the result within an int: of the
    // twelve digits here the first three stay with the stem.
    EXPECT_EQ(SplitTrailingNumber("Kerb123456789012", stem), 456789012);
    EXPECT_EQ(stem, "Kerb123");

    const std::pair<const char*, bool> booleans[] = {{"  Yes ", true}, {"No", false}, {"True", true}, {"False", false}};
    for (const auto& [text, value] : booleans)
        EXPECT_EQ(TextToBoolean(text), value) << text;
    // The words are case-sensitive: "true" and "yes" are refused with one message, a blank text
    // with another.
    for (const auto& [text, message] : {std::pair<const char*, unsigned>{"true", 22060}, {"yes", 22060}, {"  ", 22059}}) {
        try {
            TextToBoolean(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), LoadLangString(message)) << text;
        }
    }

    DecimalSeparator = '.';
    // At least one decimal is written and further trailing zeros are dropped, up to four places.
    EXPECT_EQ(FormatFixed4(1), "1.0");
    EXPECT_EQ(FormatFixed4(0.125L), "0.125");
    EXPECT_EQ(FormatFixed4(2.5L), "2.5");
    EXPECT_EQ(FormatFixed4(12.3456L), "12.3456");
    DecimalSeparator = ',';
    EXPECT_EQ(FormatFixed4(2.5L), "2,5");
    // The separator is a global, so it is put back for whatever runs next.
    DecimalSeparator = '.';

    EXPECT_EQ(MakeIdentifier("Fence.Old 2\xC3\xA9"), "Fence_Old_2\xC3\xA9");
    EXPECT_EQ(RemoveSpaces(" a b  c "), "abc");
    EXPECT_EQ(ReplaceAllChars('a', 'o', "banana"), "bonono");
    EXPECT_TRUE(IsPlainNumber("12.5"));
    EXPECT_FALSE(IsPlainNumber("-1"));
    EXPECT_FALSE(IsPlainNumber(""));
    EXPECT_TRUE(IsSingleDigit("7"));
    EXPECT_FALSE(IsSingleDigit("77"));
    // Positions count from 1: the "$" is the fourth character. 0 means that none was found.
    EXPECT_EQ(FirstPosOfAny("!$%", "AB $1"), 4);
    EXPECT_EQ(FirstPosOfAny("!$%", "AB"), 0);
}

TEST_F(Utils, PickByIndexAndScrollIntoView)
{
    int a = 1, b = 2;
    int* const items[] = {&a, &b};
    EXPECT_EQ(PickByIndex(0, items), &a);
    EXPECT_EQ(PickByIndex(1, items), &b);
    // Index 2 is one past the end and -1 lies before the start; both give null.
    EXPECT_EQ(PickByIndex(2, items), nullptr);
    EXPECT_EQ(PickByIndex(-1, items), nullptr);

    TListView list(nullptr);
    TListItem* first = list.Add();
    ScrollIntoView(first);
    EXPECT_EQ(list.VisibleItem(), nullptr) << "an item without a neighbour is left alone";
    ScrollIntoView(nullptr);
    EXPECT_EQ(list.VisibleItem(), nullptr);
    TListItem* second = list.Add();
    ScrollIntoView(second);
    EXPECT_EQ(list.VisibleItem(), second);
    EXPECT_TRUE(list.VisibleAtTop());
    // A plain MakeVisible clears the flag, so the top position seen above came from
    // ScrollIntoView.
    list.MakeVisible(first);
    EXPECT_FALSE(list.VisibleAtTop());
}

TEST_F(Utils, ExpressionNamesAndDisplayTexts)
{
    TStringList lines;
    // The name is the quoted text of the first CODE~ comparison. POINT~ is passed over, case and
    // blanks around the tilde do not matter, and " KB " is trimmed.
    lines.SetText("IF POINT~\"X\"\n  OR code ~  \" KB \"\n  OR CODE~\"KERB\"");
    EXPECT_EQ(ExpressionName(lines), "KB");
    // A comparison without the tilde gives no name, nor does an empty quoted text; both fall back
    // to message 22058.
    lines.SetText("IF POINT~\"X\"\nAND CODE = 3");
    EXPECT_EQ(ExpressionName(lines), LoadLangString(22058));
    lines.SetText("IF CODE~\"\"");
    EXPECT_EQ(ExpressionName(lines), LoadLangString(22058));

    TFeatureCodeLibrary lib;
    TFeatureCode fc(&lib);
    // The fields are filled in rising order of precedence: name, description, match text. Changing
    // Kind to mkExpression then makes the expression's name win over the match text that is still
    // set.
    fc.Name = "Tree";
    EXPECT_EQ(fc.GetDisplayText(), "Tree");
    fc.Description = "A tree";
    EXPECT_EQ(fc.GetDisplayText(), "A tree");
    fc.MatchText = "TR";
    EXPECT_EQ(fc.GetDisplayText(), "TR");
    fc.Kind = mkExpression;
    fc.Expression.SetText("IF CODE~\"TX\"");
    EXPECT_EQ(fc.GetDisplayText(), "TX");
}

} // namespace utils_test
