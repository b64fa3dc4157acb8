// The design configuration file: the tokenizer's identifiers, strings with their escapes,
// integers and characters with their statuses, comments, the keys in file order and the texts
// of the failures.
#include "road/roaddata/DesignConfig.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the token readers and the design configuration's key lookups on small texts written to a
// temporary folder. Reader tests go through Open, which swaps the text behind the one handle h,
// and each read carries on from where the last one stopped. The key test leaves h alone: it writes
// design.cfg into search folder 1, where OpenDesignConfig finds it, and its lookups share one open
// file that must be opened first and is read forward only.
class DesignConfigTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
    }
    void TearDown() override
    {
        // An ASSERT that fails leaves the test body early, so the configuration, which lives
        // outside the fixture, is closed here and not left open for the next test.
        CloseDesignConfig();
        CloseParseFile(h);
        ClearSearchFolders();
        RoadUnitsTest::TearDown();
    }
    void Open(const std::string& text)
    {
        // The first call in a test closes a handle that was never opened, so closing must accept
        // that.
        CloseParseFile(h);
        ASSERT_EQ(OpenParseFile(h, dir.write("t.cfg", text)), ParseOk);
    }
    suite_testing::TempDir dir;
    FParseHandle h;
};

TEST_F(DesignConfigTest, Identifiers)
{
    // Comments (slash, star, slash is a whole one), strings and characters are passed over.
    Open("/*/ maxEQs /* x */ \"MaxParaLines\" 'y' 12abc\r\n_under1 /*\n  long\n*/ Last");
    std::vector<std::string> ids;
    std::string id;
    while (ParseNextIdentifier(h, id) == ParseOk) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"MAXEQS", "ABC", "_UNDER1", "LAST"}));
    EXPECT_EQ(h.status, ParseEndOfFile);
    EXPECT_EQ(ParseNextIdentifier(h, id), ParseEndOfFile);
    // A comment that is not closed runs to the end of the file.
    Open("/* never closed MaxEQs 3");
    EXPECT_EQ(ParseNextIdentifier(h, id), ParseEndOfFile);
    Open("");
    EXPECT_EQ(ParseNextIdentifier(h, id), ParseEndOfFile);
}

TEST_F(DesignConfigTest, Values)
{
    struct Case {
        const char* text;
        char what;  // s string (at most 8), i integer, h int16, c character
        std::uint8_t status;
        // The value read, numbers in decimal; empty when the read fails.
        std::string value;
    };
    // Octal \101 and hex \x41 are both 65, the letter A. \x4G stops at G and gives 4, then G; \777
    // is 511, of which the low byte 255 is kept. Int16 runs from -32767 to 32767, so -32768 is
    // refused. A ninth character is reported as a string not closed.
    const std::vector<Case> cases = {
        {"\"ON\"", 's', ParseOk, "ON"},
        {"  /* c */ \"a\\\"b\\\\c\"", 's', ParseOk, "a\"b\\c"},
        {"\"\\e\\n\\r\\t\\v\\q\"", 's', ParseOk, "\x1b\n\r\t\vq"},
        {"\"\\101\\x41\\x4G\\8\"", 's', ParseOk, "AA\x04G\x08"},
        {"\"\\x\"", 's', ParseOk, std::string(1, '\0')},
        {"\"\\777\"", 's', ParseOk, "\xff"},
        {"\"12345678\"", 's', ParseOk, "12345678"},
        {"\"123456789\"", 's', ParseStringNotClosed, ""},
        {"\"open\nnext\"", 's', ParseStringNotClosed, ""},
        {"ON", 's', ParseNoString, ""},
        {"  ", 's', ParseEndOfFile, ""},
        {"-12", 'i', ParseOk, "-12"},
        {"+7x", 'i', ParseOk, "7"},
        {"2147483647", 'i', ParseOk, "2147483647"},
        {"2147483648", 'i', ParseBadNumber, ""},
        {"-", 'i', ParseBadNumber, ""},
        {"abc", 'i', ParseNoInteger, ""},
        {"", 'i', ParseEndOfFile, ""},
        {"32767", 'h', ParseOk, "32767"},
        {"-32767", 'h', ParseOk, "-32767"},
        {"32768", 'h', ParseBadNumber, ""},
        {"-32768", 'h', ParseBadNumber, ""},
        {"'F'", 'c', ParseOk, "F"},
        {"'\\n'", 'c', ParseOk, "\n"},
        {"'\\x41'", 'c', ParseOk, "A"},
        {"'ab'", 'c', ParseBadChar, ""},
        {"'a", 'c', ParseBadChar, ""},
        {"'", 'c', ParseBadChar, ""},
        {"F", 'c', ParseNoChar, ""},
        {"", 'c', ParseEndOfFile, ""},
    };
    for (const Case& c : cases) {
        Open(c.text);
        std::string got;
        std::uint8_t st;
        if (c.what == 's') {
            st = ParseReadString(h, got, 8);
        } else if (c.what == 'i') {
            std::int32_t v = 0;
            st = ParseReadInteger(h, v);
            if (st == ParseOk) got = std::to_string(v);
        } else if (c.what == 'h') {
            std::int16_t v = 0;
            st = ParseReadInt16(h, v);
            if (st == ParseOk) got = std::to_string(v);
        } else {
            char v = 0;
            st = ParseReadChar(h, v);
            if (st == ParseOk) got = std::string(1, v);
        }
        EXPECT_EQ(st, c.status) << c.text;
        EXPECT_EQ(got, c.value) << c.text;
    }
}

TEST_F(DesignConfigTest, KeysAreReadInFileOrder)
{
    EXPECT_FALSE(OpenDesignConfig());
    // Texts are compared by their first 20 characters, all that the last error is expected to
    // hold.
    EXPECT_EQ(DesignConfigLastError(), LoadLangString(4548).substr(0, 20));
    std::int16_t value = 99;
    EXPECT_FALSE(DesignConfigInt16("MaxEQs", value));
    EXPECT_EQ(value, 99);
    dir.write("design.cfg",
              "/* limits */\r\nMAXEQS 250\r\nmaxparalines 12\r\nOldDesignLineType 'I'\r\n"
              "MaxMeasuresFactor 70000\r\nallow_topmost \"ON\"\r\n");
    ASSERT_TRUE(OpenDesignConfig());
    EXPECT_EQ(DesignConfigLastError(), LoadLangString(7159).substr(0, 20));
    ASSERT_TRUE(DesignConfigInt16("MaxEqs", value));
    EXPECT_EQ(value, 250);
    ASSERT_TRUE(DesignConfigInt16("MAXPARALINES", value));
    EXPECT_EQ(value, 12);
    char c = 'D';
    ASSERT_TRUE(DesignConfigChar("OldDesignLineType", c));
    EXPECT_EQ(c, 'I');
    value = 5;
    // The key is found and only its value fails, so the reading place has moved on and
    // allow_topmost can still be read; the text 7167 differs from 7165, given for a key not found.
    EXPECT_FALSE(DesignConfigInt16("MaxMeasuresFactor", value));  // beyond 32767
    EXPECT_EQ(value, 5);
    EXPECT_EQ(DesignConfigLastError(), LoadLangString(7167).substr(0, 20));
    std::string s;
    ASSERT_TRUE(DesignConfigString("allow_topmost", s));
    EXPECT_EQ(s, "ON");
    // A key before the place reached is not found any more.
    EXPECT_FALSE(DesignConfigInt16("MaxEQs", value));
    EXPECT_EQ(DesignConfigLastError(), LoadLangString(7165).substr(0, 20));
    CloseDesignConfig();
    // Opening again starts from the top of the file, so the first key is found once more.
    ASSERT_TRUE(OpenDesignConfig());
    EXPECT_TRUE(DesignConfigInt16("MaxEQs", value));
    CloseDesignConfig();
    EXPECT_FALSE(DesignConfigInt16("MaxEQs", value));
    EXPECT_EQ(ParseErrorText(7), LoadLangString(4370));
    EXPECT_EQ(ParseErrorText(200), LoadLangString(4370));
}

}  // namespace
