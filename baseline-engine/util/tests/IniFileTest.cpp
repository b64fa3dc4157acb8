/*
 * Exercises the reading and writing of INI-style files with profile_get_string, profile_get_int
 * and profile_write_string, and the number check text_is_number. Each file test writes its input
 * into a temporary directory, reads it back through the reader and compares the value. The reader
 * keeps state between calls, so two of the tests settle when that state must give way to a changed
 * file and when a hold lets it stand.
 */
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/userutil.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace inifile_test {

class IniFile : public ::testing::Test {
protected:
    // GoogleTest calls TearDown before the fixture's members are destroyed, so the reader is reset
    // while dir still exists.
    void TearDown() override { profile_reset_state(); }
    suite_testing::TempDir dir;
};

TEST_F(IniFile, StringsLoseTheirQuotesAndIntegersReadSignsAndHexadecimal)
{
    // The lines end in CR LF, so a reader that left the CR on a value would fail the comparisons
    // below.
    const std::string file = dir.write("pelmora.ini",
                                       "[FERRIX]\r\nVGK=\"ferrix01.vgk\"\r\nName='single'\r\nHex=0x1F\r\n"
                                       "Neg=-0x10\r\nTwice=--5\r\nTrail=12abc\r\nZeros=007\r\nPlain=42\r\n"
                                       "Empty=\r\n[Antenna]\r\nDefaultGroup=Survey poles\r\n");
    char value[32];
    // Section and key match whatever their case. A missing key or section gives the default, but a
    // key that is present with nothing after its equals sign gives an empty string, not "dflt".
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } strings[] = {
        {"FERRIX", "VGK", "ferrix01.vgk"},        {"ferrix", "name", "single"},
        {"Antenna", "DefaultGroup", "Survey poles"}, {"FERRIX", "Missing", "dflt"},
        {"Nowhere", "VGK", "dflt"},               {"FERRIX", "Empty", ""},
    };
    for (const auto& c : strings) {
        // The result counts the characters stored without the terminator, so ferrix01.vgk gives
        // 12.
        const int n = profile_get_string(c.section, c.key, "dflt", value, sizeof value, file.c_str());
        EXPECT_STREQ(value, c.expected) << c.key;
        EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size()));
    }
    // Cut to size - 1.
    EXPECT_EQ(profile_get_string("FERRIX", "VGK", "", value, 5, file.c_str()), 4);
    EXPECT_STREQ(value, "ferr");
    // With no buffer, or with a size of 0, the answer is 0 and not the length that would have been
    // needed.
    EXPECT_EQ(profile_get_string("FERRIX", "VGK", "", nullptr, 5, file.c_str()), 0);
    EXPECT_EQ(profile_get_string("FERRIX", "VGK", "", value, 0, file.c_str()), 0);

    // 0x1F is 16 + 15 = 31. The two signs of --5 cancel out, 12abc stops at the first character
    // that is no digit, and a missing key hands back the default -3.
    const struct {
        const char* key;
        long expected;
    } ints[] = {{"Hex", 31}, {"Neg", -16}, {"Twice", 5}, {"Trail", 12}, {"Zeros", 7}, {"Plain", 42}, {"Missing", -3}};
    for (const auto& c : ints) EXPECT_EQ(profile_get_int("FERRIX", c.key, -3, file.c_str()), c.expected) << c.key;
}

TEST_F(IniFile, AFileRewrittenBetweenReadsIsReadAgain)
{
    const std::string file = dir.write("settings.ini", "[S]\nK=AAAA\n");
    char value[16];
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "AAAA");
    // A reader that judged a change by size and a coarse modification time alone would still
    // answer AAAA here.
    dir.write("settings.ini", "[S]\nK=BBBB\n");  // same size, at once
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "BBBB");
    // Another file, and a write through the reader.
    const std::string other = dir.write("other.ini", "[S]\nK=other\n");
    // Section and key are the same as before, so only the path can tell the two files apart.
    profile_get_string("S", "K", "", value, sizeof value, other.c_str());
    EXPECT_STREQ(value, "other");
    EXPECT_NE(profile_write_string("S", "K", "written", file.c_str()), 0);
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "written");
    // A null section is refused with 0, where a write that succeeds gives a nonzero value.
    EXPECT_EQ(profile_write_string(nullptr, "K", "x", file.c_str()), 0);
}

TEST_F(IniFile, AHeldFileIsReadOnceUntilTheEngineWritesOrLetsGo)
{
    const std::string file = dir.write("settings.ini", "[S]\nK=AAAA\n");
    const std::string other = dir.write("other.ini", "[S]\nK=other\n");
    char value[16];
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    dir.write("settings.ini", "[S]\nK=BBBB\n");
    // The hold reads each file afresh once: the change before it counts, later ones do not.
    profile_hold_files(1);
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "BBBB");
    // Both files change during the hold, but only settings.ini has been read in it so far. That is
    // why other.ini shows its new text below and settings.ini does not.
    dir.write("settings.ini", "[S]\nK=CCCC\n");
    dir.write("other.ini", "[S]\nK=later\n");
    profile_get_string("S", "K", "", value, sizeof value, other.c_str());
    EXPECT_STREQ(value, "later");  // first read in the hold
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "BBBB");
    // The engine's own write is read back at once.
    EXPECT_NE(profile_write_string("S", "Other", "x", file.c_str()), 0);
    // The write touched another key, yet K changes from BBBB to CCCC: a write ends what was held
    // for that file, and it keeps the text found on disk instead of putting the held copy back.
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "CCCC");
    dir.write("settings.ini", "[S]\nK=DDDD\n");
    // Ending the hold makes the next read go to the file again, so DDDD appears without any write
    // by the engine.
    profile_hold_files(0);
    profile_get_string("S", "K", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "DDDD");
}

TEST(TextIsNumber, DecimalNumbersWithOneExponent)
{
    // Empty and blank texts count as numbers. One point and one exponent are allowed, and the
    // exponent letter may be e or E but not d.
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"", 1},       {"  12", 1},  {"-1.5", 1}, {"+3e-4", 1}, {"1E5", 1},  {"1.2.3", 0},
                 {"1e2e3", 0}, {"1d5", 0},   {"12a", 0},  {".5", 1},    {"   ", 1}};
    for (const auto& c : cases) EXPECT_EQ(text_is_number(c.text), c.expected) << c.text;
    // Null is not treated like the empty text: it gives 0.
    EXPECT_EQ(text_is_number(nullptr), 0);
}

} // namespace inifile_test
