// Cuts that keep characters whole, padding and trimming, number pairs and the time stamps.
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SizingPanels.h"

#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// "Straße" with a two-byte ß at bytes 4-5, and a three-byte euro sign.
const std::string Strasse = "Stra\xC3\x9F" "e";
const std::string Euro = "\xE2\x82\xAC";

TEST(StrFuncsTest, CutsNeverSplitACharacter)
{
    const struct {
        std::string text;
        int n;
        std::string cut;
    } cases[] = {
        {Strasse, 5, "Stra"},           // byte 5 continues the ß: the cut falls before it
        {Strasse, 6, Strasse.substr(0, 6)},
        {Strasse, 4, "Stra"},
        {Strasse, -1, Strasse},
        {Strasse, 99, Strasse},
        {Euro + Euro, 4, Euro},
        {Euro + Euro, 2, ""},
        {"", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cut, TruncStr(c.text, c.n)) << c.text << " " << c.n;
    EXPECT_EQ(std::string(255, 'x'), StrToShortStr(std::string(300, 'x'), 400));
    EXPECT_EQ("ab", StrToShortStr("abc", 2));

    EXPECT_EQ("ef", KeepRightmost("abcdef", 2));
    EXPECT_EQ("abc", KeepRightmost("abc", 5));
    // The euro sign goes whole: 3 + 1 bytes do not fit in 3.
    EXPECT_EQ("x", KeepRightmost(Euro + "x", 3));
    EXPECT_EQ(Euro + "x", KeepRightmost(Euro + "x", 4));
    EXPECT_EQ("", KeepRightmost("abc", 0));
}

TEST(StrFuncsTest, ReplacementsTouchOnlySingleBytes)
{
    EXPECT_EQ("a_b_c", ReplaceChar(' ', '_', "a b c"));
    // 0xC3 is the lead byte of ß: never replaced, even when asked for.
    EXPECT_EQ(Strasse, ReplaceChar('\xC3', '?', Strasse));
    EXPECT_EQ("R__D_1", ReplaceCharsInSet({'.', '*', ' '}, '_', "R.*D 1"));
    EXPECT_EQ("Abc", UpFirstChar("abc"));
    EXPECT_EQ("1bc", UpFirstChar("1bc"));
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", UpFirstChar("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ("", UpFirstChar(""));
    // The fonts the plan's texts are made with follow the system's code page.
    const unsigned system = SystemAnsiCodePage();
    const std::pair<unsigned, int> charsets[] = {{932, 128}, {936, 134}, {949, 129}, {950, 136}, {1252, 1}, {0, 1}};
    for (const auto& [page, set] : charsets) {
        SetSystemAnsiCodePage(page);
        EXPECT_EQ(set, DefaultCharsetFromCodePage()) << page;
    }
    SetSystemAnsiCodePage(system);
}

TEST(StrFuncsTest, PaddingAndTrimming)
{
    EXPECT_EQ("abcdefghijklmnop", PadRight("abcdefghijklmnopqrst", 16));
    EXPECT_EQ("  ab", PadLeft("ab", 4));
    EXPECT_EQ("ab  ", PadRight("ab", 4));
    EXPECT_EQ("Stra ", PadRight(Strasse, 5));  // a cut ß leaves a blank, never half of it
    EXPECT_EQ(" ab  ", CentreStr("ab", 5));
    EXPECT_EQ("abc", CentreStr("abcdef", 3));
    EXPECT_EQ("", CentreStr("ab", 0));
    EXPECT_EQ("---", RepeatChar('-', 3));
    EXPECT_EQ("", RepeatChar('-', 0));
    EXPECT_EQ(255u, RepeatChar('-', 1000).size());
    EXPECT_EQ("a b  ", TrimLeadingSpaces("  a b  "));
    EXPECT_EQ("  a b", TrimTrailingSpaces("  a b  "));
    EXPECT_EQ("a b", TrimSpaces("  a b  "));
    EXPECT_EQ("\ta\t", StripSpaces(" \ta\t "));  // only blanks count
    EXPECT_EQ("", TrimSpaces("   "));
    EXPECT_EQ("RDEF\xC3\x9F", UpperStr("rdef\xC3\x9F"));
    EXPECT_EQ("rdef", LowerStr("RDEF"));
    EXPECT_EQ("/data/", AddTrailingBackslash("/data"));
    EXPECT_EQ("/data/", AddTrailingBackslash("/data/"));
    EXPECT_EQ("c:\\lib\\", AddTrailingBackslash("c:\\lib\\"));
    EXPECT_EQ("", AddTrailingBackslash(""));
    EXPECT_EQ("/data/roads/", FolderOfPath("/data/roads/RDEF001.RD"));
    EXPECT_EQ("c:", FolderOfPath("c:RDEF"));
    EXPECT_EQ("", FolderOfPath("RDEF001"));
}

TEST(StrFuncsTest, NumberPairs)
{
    const struct {
        const char* text;
        double a, b;
    } cases[] = {
        {"x=12.5, y=-3", 12.5, -3},
        {"no digits", 0, 0},
        {"", 0, 0},
        {"7", 7, 0},
        {"1 2 3", 1, 2},
        {"--5 4", 0, 4},            // a run that is no number reads 0
        {"1.2.3 9", 0, 9},
        {"123456789012345678901234 5", 12345678901234567890.0, 1234},  // runs stop after 20
    };
    for (const auto& c : cases) {
        const auto [a, b] = ParseNumberPair(c.text);
        EXPECT_DOUBLE_EQ(c.a, a) << c.text;
        EXPECT_DOUBLE_EQ(c.b, b) << c.text;
    }
}

TEST(StrFuncsTest, DateAndTimeStamps)
{
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 7;
    tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    EXPECT_EQ("09:07 AM", TimeText(when));
    const std::string saved = ShortDateFormat;
    ShortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ("2026/03/05", DateText(when));
    ShortDateFormat = saved;
}

}  // namespace
