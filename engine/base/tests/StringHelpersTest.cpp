#include "engine/base/StringHelpers.h"
#include "platform/mfc/WinApp.h"

#include "base/converter/CoreCvtLib.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(StringHelpers, BoundedCopyFillsAndTerminates)
{
    const struct {
        const char* source;
        int n;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 1, ""}, {"ab", 6, "ab"}, {"abc", 4, "abc"},
        {"a\xC3\xA9", 3, "a"},          // the two bytes of é do not fit in 2: not cut in two
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
        {"\xE2\x82\xAC" "x", 3, ""},    // nor the three of €
    };
    for (const auto& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(_tlstrcpyn(buffer, c.source, c.n), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.source << " n=" << c.n;
        // Every byte of the n after the text is NUL; nothing beyond n is touched.
        for (int i = static_cast<int>(std::strlen(c.expected)); i < c.n; ++i) EXPECT_EQ(buffer[i], '\0') << i;
        EXPECT_EQ(buffer[c.n], 'x');
    }
}

TEST(StringHelpers, NumbersAsTheRunTimeReadsThem)
{
    const struct {
        const char* text;
        std::int32_t value;
    } longs[] = {{" 42x", 42}, {"x", 0}, {"", 0}, {"-17", -17}, {"+8", 8}, {"\t 12 34", 12},
                 {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"0x1A", 0}};
    for (const auto& c : longs) EXPECT_EQ(StringToLong(c.text), c.value) << c.text;

    const struct {
        const char* text;
        double value;
    } reals[] = {{"1.5e3", 1500}, {"abc", 0}, {" -2.5x", -2.5}, {".25", 0.25}};
    for (const auto& c : reals) EXPECT_EQ(StringToDouble(c.text), c.value) << c.text;
}

TEST(StringHelpers, TruncateString)
{
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {{"survey", 6, "survey"}, {"survey", 10, "survey"}, {"survey", 0, ""}, {"survey", 3, "sur"},
                 {"survey", -2, ""}, {"a\xC3\xA9", 2, "a"}};
    for (const auto& c : cases) {
        tString s(c.text);
        TruncateString(s, c.n);
        EXPECT_EQ(s, c.expected) << c.text << " " << c.n;
    }
}

TEST(StringHelpers, WideConversions)
{
    char16_t room[6];
    ToWideChar(room, "abcd", 6);
    EXPECT_EQ(std::u16string(room), u"abcd");

    // A source that does not fit leaves no text; the terminator is always stored.
    std::fill(std::begin(room), std::end(room), u'?');
    ToWideChar(room, "abcde", 6);
    EXPECT_EQ(room[0], 0);
    EXPECT_EQ(room[5], 0);
    ToWideChar(room, "abc", 1);
    EXPECT_EQ(room[0], 0);

    // Characters beyond the basic plane need two wide characters each.
    const tString text("a\xC3\xA9\xF0\x9D\x84\x9E");  // a, é, musical G clef
    std::unique_ptr<char16_t[]> wide(AllocWideString(text));
    EXPECT_EQ(std::u16string(wide.get()), u"a\u00E9\U0001D11E");
    EXPECT_EQ(WideCharToString(wide.get()), text);
    EXPECT_EQ(WideCharToString(u"x\xD800y"), "x\xEF\xBF\xBDy");  // lone surrogate
    EXPECT_EQ(WideCharToString(nullptr), "");
    std::unique_ptr<char16_t[]> empty(AllocWideString(""));
    EXPECT_EQ(empty[0], 0);
}

// "?" after the end of the text matches nothing and the pattern goes on, as the worked examples
// show (ab matches ab??, the empty text matches ?, a does not match a?b).
TEST(StringHelpers, WildcardMatch)
{
    const struct {
        const char* text;
        const char* pattern;
        int match;
    } cases[] = {
        {"ab", "AB", 1},   {"ab", "a*", 1},    {"ab", "*b", 1},     {"ab", "a?", 1},    {"ab", "ab?", 1},
        {"ab", "a#", 0},   {"a7", "a#", 1},    {"", "*", 1},        {"", "?", 1},       {"", "a", 0},
        {"AB12", "ab##", 1}, {"AB12", "ab#", 0}, {"ab", "ab??", 1}, {"a", "a?b", 0},    {"anything", "", 1},
        {"a#", "a#", 1},   {"abc", "a*c", 1},  {"abc", "a*d", 0},   {"abcbc", "*bc", 1}, {"ab", "abc", 0},
        {"abc", "ab", 0},  {"abc", "*", 1},    {"ab", "a*?", 1},    {"a", "a*b", 0},    {"xay", "*a*", 1},
        {"P100", "p#*", 1}, {"Px", "p#*", 0},  {"", "", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << "'" << c.text << "' with '" << c.pattern << "'";

    // Many stars on a long text that does not match answer at once.
    const std::string text(400, 'a');
    EXPECT_EQ(WildcardMatch(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
    EXPECT_EQ(WildcardMatch(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a"), 1);
    // A long pattern of stars and "?" on a long text that ends otherwise: the time grows with the
    // product of the lengths, not with the square of the text for each star.
    std::string stars;
    for (int i = 0; i < 40; ++i) stars += "*a?";
    const std::string longText(4000, 'a');
    EXPECT_EQ(WildcardMatch(longText.c_str(), (stars + "b").c_str()), 0);
    EXPECT_EQ(WildcardMatch((longText + "b").c_str(), (stars + "b").c_str()), 1);
    EXPECT_EQ(WildcardMatch(longText.c_str(), (stars + "??").c_str()), 1);
}

TEST(StringHelpers, HelpMessageBoxGoesToThePrompterWithItsTopic)
{
    CScriptedPrompter script{IDNO};
    CPrompterScope scope(script);
    EXPECT_EQ(HlpMessageBox("Overwrite the file?", MB_YESNO | MB_ICONQUESTION, 0x1234), IDNO);
    ASSERT_EQ(script.Prompts().size(), 1u);
    const CPrompt& p = script.Prompts()[0];
    EXPECT_EQ(p.text, "Overwrite the file?");
    EXPECT_EQ(p.type, MB_YESNO | MB_ICONQUESTION | MB_HELP);
    EXPECT_EQ(p.helpId, 0x11234u);
}

// Help opens the box's topic and leaves the question open until another button ends it.
TEST(StringHelpers, HelpInAMessageBoxOpensItsTopicAndAsksAgain)
{
    struct HelpApp : CWinApp {
        HelpApp() : CWinApp("Help Box") {}
        void WinHelp(DWORD_PTR data, UINT command) override { asked.emplace_back(static_cast<unsigned>(data), command); }
        std::vector<std::pair<unsigned, UINT>> asked;
    } app;
    CScriptedPrompter script{IDHELP, IDHELP, IDYES};
    CPrompterScope scope(script);
    EXPECT_EQ(HlpMessageBox("Go on?", MB_YESNO, 0x1234), IDYES);
    EXPECT_EQ(script.Prompts().size(), 3u);
    EXPECT_EQ(app.asked, (std::vector<std::pair<unsigned, UINT>>{{0x11234u, HELP_CONTEXT}, {0x11234u, HELP_CONTEXT}}));
}

TEST(StringHelpers, CaseInsensitiveCompare)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"Apple", "apple", 0}, {"a", "B", -1}, {"b", "A", 1}, {"abc", "AB", 1}, {"", "", 0}, {"", "a", -1},
                   {"Ä", "ä", 0}, {"BÄUME", "bäume", 0}, {"Ñandú", "ÑANDÚ", 0}};
    for (const auto& c : cases) {
        const int r = CaseInsensitiveCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

} // namespace

namespace {

TEST(StringHelpers, MakePlainTextEscapesForHtml)
{
    const tString degree = tDisplaySettings::DegreeSymbol();
    ASSERT_FALSE(degree.IsEmpty());
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"a<b & c", "a&lt;b &amp; c"},
        {"x &lt; y", "x &amp;lt; y"},           // an entity of the input is escaped itself
        {"say \"hi\" > 2", "say &quot;hi&quot; &gt; 2"},
        {"&&", "&amp;&amp;"},
        {"&&&", "&amp;&amp;&amp;"},
        {"45" + std::string(degree.GetString()) + "30'", "45&deg;30'"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MakePlainText(c.text.c_str()), c.expected) << c.text;
}

TEST(StringHelpers, MakePlainTextWithoutDegreeSymbol)
{
    // Without the converter component the display settings have no degree symbol: that step does
    // nothing.
    ScopedMissingClass missing(std::string(CORECVTLib::kProgIdPrefix) + "Longitude");
    ASSERT_TRUE(tDisplaySettings::DegreeSymbol().IsEmpty());
    EXPECT_EQ(MakePlainText("10\xC2\xB0 <x>"), "10\xC2\xB0 &lt;x&gt;");
}

} // namespace
