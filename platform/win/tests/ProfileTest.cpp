/*
 * Checks how INI files are read and edited through the Win32 profile calls and the win:: helpers
 * beside them. Each test works on files in a temporary folder of its own, so no state passes
 * between tests. The read tests compare the text and the returned count, and two of them share one
 * sample file. The write tests compare the whole file byte for byte, so that a lost comment, a
 * changed line ending or a moved entry shows up as well as a wrong value.
 */
#include "platform/win/Profile.h"

#include "platform/win/WinBase.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using suite_testing::readFile;
using suite_testing::TempDir;

// Each line sets up one parsing rule: an entry ahead of the first section, quotes that match or do
// not, a commented key, a line with no equals sign, a value with a second equals sign, a header
// with inner spaces and text after it, and a section repeated in other letter case. The list
// lengths expected in IntegersAndLists are counted from these lines, so an entry added or renamed
// here changes them.
const char kSample[] =
    "; leading comment\r\n"
    "stray=before any section\r\n"
    "[General]\r\n"
    "Name = \"Quoted Value\"  \r\n"
    "Single='single'\r\n"
    "Mismatched=\"half'\r\n"
    ";Commented=1\r\n"
    "Spaces =   padded  value   \r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Number= -42abc\r\n"
    "Equals=a=b\r\n"
    "\r\n"
    "  [ Second Section ]  trailing\r\n"
    "key=second\r\n"
    "Name=in the second section\r\n"
    "[general]\r\n"
    "Name=a repeated section is not read\r\n";

TEST(ProfileRead, ValuesFollowThePlatformRules)
{
    TempDir dir;
    const std::string file = dir.write("sample.ini", kSample);
    const struct {
        const char* section;
        const char* key;
        const char* dflt;
        DWORD size;
        // Serves both as the expected text and, by its length, as the expected return value.
        std::string expected;
    } cases[] = {
        {"General", "Name", "x", 64, "Quoted Value"},
        {"GENERAL", "name", "x", 64, "Quoted Value"},
        {" General ", " Name ", "x", 64, "Quoted Value"},
        {"General", "Single", "x", 64, "single"},
        {"General", "Mismatched", "x", 64, "\"half'"},
        {"General", "Commented", "dflt", 64, "dflt"},
        {"General", "Spaces", "x", 64, "padded  value"},
        {"General", "Empty", "dflt", 64, ""},
        {"General", "Equals", "x", 64, "a=b"},
        {"General", "Missing", "dflt  ", 64, "dflt"},
        {"General", "Missing", nullptr, 64, ""},
        {"Nope", "Name", "d", 64, "d"},
        {"", "stray", "d", 64, "d"},
        {"second section", "KEY", "x", 64, "second"},
        {"Second Section", "Name", "x", 64, "in the second section"},
        // A value that does not fit is cut, and the count is size - 1.
        {"General", "Name", "x", 6, "Quote"},
        {"General", "Missing", "a long default", 5, "a lo"},
    };
    // An empty value and a missing key differ: "Empty=" gives an empty string although a default
    // was passed, while a missing key gives the default, with trailing spaces cut ("dflt  "
    // becomes "dflt"). A null default acts as an empty one. Mismatched quotes stay part of the
    // value; a matching pair is removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buf[64];
        // With the buffer full of X, the zero that ends the string must have been written by the
        // call.
        std::memset(buf, 'X', sizeof buf);
        const DWORD n = GetPrivateProfileString(c.section, c.key, c.dflt, buf, c.size, file.c_str());
        EXPECT_EQ(std::string(buf), c.expected);
        EXPECT_EQ(n, c.expected.size());
    }
    const std::string missing = dir.file("missing.ini");
    char buf[16];
    // A file that does not exist is treated like a missing key: the default is copied and its
    // length, 4, returned.
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "dflt", buf, sizeof buf, missing.c_str()), 4u);
    EXPECT_STREQ(buf, "dflt");
}

TEST(ProfileRead, IntegersAndLists)
{
    TempDir dir;
    const std::string file = dir.write("sample.ini", kSample);
    const struct {
        const char* key;
        int dflt;
        UINT expected;
    } ints[] = {
        {"Number", 7, static_cast<UINT>(-42)}, {"Name", 7, 0}, {"Empty", 7, 7}, {"Missing", -1, static_cast<UINT>(-1)},
    };
    // "-42abc" is read up to the first letter, and -42 comes back as the unsigned 4294967254. Text
    // with no leading number gives 0, but an empty value gives the default, 7, just as a missing
    // key does.
    for (const auto& c : ints)
        EXPECT_EQ(GetPrivateProfileInt("General", c.key, c.dflt, file.c_str()), c.expected) << c.key;

    // Lists hold zero-terminated names with one more zero at the end, and the count leaves out
    // that last zero. The section names take 8 + 15 + 8 = 31 bytes, so 32 are written and 31
    // returned. With size 10 the key list keeps 8 bytes, "Name", a zero and "Sin", followed by two
    // zeros.
    const struct {
        const char* section; // null: the section names
        // True asks for the section's whole key=value lines, false for names only.
        bool sectionEntries;
        DWORD size;
        std::string expected; // with its zeros
        DWORD count;
    } lists[] = {
        {nullptr, false, 256, std::string("General\0Second Section\0general\0\0", 32), 31},
        {"general", false, 256, std::string("Name\0Single\0Mismatched\0Spaces\0Empty\0NoEquals\0Number\0Equals\0\0", 60),
         59},
        {"Second Section", true, 256, std::string("key=second\0Name=in the second section\0\0", 39), 38},
        {"Nope", false, 256, std::string("\0\0", 2), 0},
        // Cut lists end in two zeros and count size - 2.
        {"general", false, 10, std::string("Name\0Sin\0\0", 10), 8},
        {"Second Section", true, 8, std::string("key=se\0\0", 8), 6},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.section ? c.section : "(sections)");
        // Longer than the largest size passed, 256, so the comparison below stays inside the
        // string.
        std::string buf(300, 'X');
        // A null key asks for the key names of a section, and a null section for the section
        // names. The default plays no part in lists: the absent section "Nope" gives an empty
        // list, not "ignored".
        const DWORD n = c.sectionEntries
                            ? GetPrivateProfileSection(c.section, buf.data(), c.size, file.c_str())
                            : GetPrivateProfileString(c.section, nullptr, "ignored", buf.data(), c.size, file.c_str());
        EXPECT_EQ(n, c.count);
        // Compared by length, since the zeros between the names would end a C string comparison
        // after the first one.
        EXPECT_EQ(buf.substr(0, c.expected.size()), c.expected);
    }
    // The repeated section is listed as an entry of its own, in file order, although a lookup by
    // name reads only the first one.
    EXPECT_EQ(win::profileSectionNames(file), (std::vector<std::string>{"General", "Second Section", "general"}));
}

// An edit touches only the lines it has to. A replaced entry keeps the key's spelling from the
// file but loses its spacing: " k = old " set through "K" becomes "k=new". New lines take the
// file's own line ending, and a new file gets CRLF. An added entry goes after the section's last
// one, ahead of the blank line that follows.
TEST(ProfileWrite, EditsKeepTheRestOfTheFile)
{
    struct Case {
        const char* what;
        std::string before; // "" with exists false: no file
        bool exists;
        const char* section;
        const char* key;
        // Null deletes the key, or the whole section with its comments when the key is null too.
        // Line breaks inside a value are dropped, so that text such as "[Evil]" stays within the
        // value and cannot become a section header.
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"replace in place", "[A]\r\n; note\r\n k = old \r\nz=1\r\n", true, "a", "K", "new",
         "[A]\r\n; note\r\nk=new\r\nz=1\r\n"},
        {"append after the last entry", "[A]\nx=1\n\n[B]\ny=2\n", true, "A", "n", "v", "[A]\nx=1\nn=v\n\n[B]\ny=2\n"},
        {"new section at the end", "[A]\nx=1", true, "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        {"new file", "", false, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"delete a key", "[A]\r\nk=1\r\nm=3\r\n[B]\r\nk=2\r\n", true, "A", "K", nullptr, "[A]\r\nm=3\r\n[B]\r\nk=2\r\n"},
        {"delete a section", "[A]\nx=1\n[B]\n; c\ny=2\n[C]\n", true, "b", nullptr, nullptr, "[A]\nx=1\n[C]\n"},
        {"delete what is not there", "[A]\nx=1\n", true, "Z", "x", nullptr, "[A]\nx=1\n"},
        {"line breaks removed", "[A]\r\n", true, "A", "k", "one\r\n[Evil]\ntwo", "[A]\r\nk=one[Evil]two\r\n"},
        {"a key in an empty section", "[A]\r\n[B]\r\n", true, "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = c.exists ? dir.write("edit.ini", c.before) : dir.file("edit.ini");
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
        EXPECT_EQ(readFile(file), c.after);
        EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "edit.ini"); // no temp left
    }
    // With section, key and value all null there is nothing to edit, and the call still reports
    // success.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "unused.ini"));
}

TEST(ProfileWrite, AValueWrittenAgainAsItStandsLeavesTheFileAlone)
{
    TempDir dir;
    const std::string file = dir.write("same.ini", "[A]\nk=1\nm= 2\n");
    struct stat before{};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileString("a", "K", "1", file.c_str()));
    struct stat after{};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A save puts a new file in place of the old one, so an unchanged inode number shows that none
    // took place. The section and key are passed in other letter case to show that this alone does
    // not count as a change.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(readFile(file), "[A]\nk=1\nm= 2\n");

    // The same value in another spelling of the line, or another value, is written.
    EXPECT_TRUE(WritePrivateProfileString("A", "m", "2", file.c_str()));
    // "m= 2" already reads as "2", but the line differs from the "m=2" that a write produces, so
    // the file is saved.
    EXPECT_EQ(readFile(file), "[A]\nk=1\nm=2\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "3", file.c_str()));
    EXPECT_EQ(readFile(file), "[A]\nk=3\nm=2\n");
}

TEST(ProfileWrite, WholeSections)
{
    TempDir dir;
    const std::string file = dir.write("p.ini", "[Headers]\r\na=1\r\n; kept\r\nb=2\r\n[Other]\r\nc=3\r\n");
    // An empty list removes the entries a and b but keeps the header and the comment line. The
    // null passed for "Other" further down removes the section, header included.
    EXPECT_TRUE(WritePrivateProfileSection("headers", "", file.c_str()));
    EXPECT_EQ(readFile(file), "[Headers]\r\n; kept\r\n[Other]\r\nc=3\r\n");
    // The list ends at an empty string: the literal's own closing zero follows the written one and
    // supplies it. Lines go in as given, so "y = 8" keeps its spaces, unlike an entry written by
    // key.
    EXPECT_TRUE(WritePrivateProfileSection("Headers", "x=9\0y = 8\0", file.c_str()));
    EXPECT_EQ(readFile(file), "[Headers]\r\n; kept\r\nx=9\r\ny = 8\r\n[Other]\r\nc=3\r\n");
    EXPECT_TRUE(WritePrivateProfileSection("New", "k=v\0", file.c_str()));
    EXPECT_EQ(readFile(file), "[Headers]\r\n; kept\r\nx=9\r\ny = 8\r\n[Other]\r\nc=3\r\n[New]\r\nk=v\r\n");
    EXPECT_TRUE(WritePrivateProfileSection("Other", nullptr, file.c_str()));
    EXPECT_EQ(readFile(file), "[Headers]\r\n; kept\r\nx=9\r\ny = 8\r\n[New]\r\nk=v\r\n");
}

TEST(ProfileFile, CodePageAndNameCaseOfTheFileAreKept)
{
    TempDir dir;
    // A file in code page 1252 reads as UTF-8 and is written back in 1252.
    const std::string ansi = dir.write("Project.INI", "[A]\r\nn=caf\xe9\r\n");
    // Differs from the existing name only in letter case, and must lead to the same file for
    // reading and for writing.
    const std::string other = dir.file("project.ini");
    char buf[32];
    // The value takes 4 bytes in the file but 5 in UTF-8, where the accented letter needs two. The
    // count is that of the converted text.
    EXPECT_EQ(GetPrivateProfileString("A", "n", "", buf, sizeof buf, other.c_str()), 5u);
    EXPECT_STREQ(buf, "caf\xc3\xa9");
    EXPECT_TRUE(WritePrivateProfileString("A", "m", "\xe2\x82\xac 5\xc2\xb0", other.c_str()));
    EXPECT_FALSE(std::filesystem::exists(other)); // the existing file was written, no second one made
    // The euro sign, three bytes in the argument, is stored as the single byte 0x80, and the
    // degree sign as 0xb0.
    EXPECT_EQ(readFile(ansi), "[A]\r\nn=caf\xe9\r\nm=\x80 5\xb0\r\n");
    // A text 1252 cannot hold turns the file into UTF-8 rather than losing it.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", "\xce\xa9", ansi.c_str()));
    // The whole file changes encoding, not just the new line: the values already stored in 1252
    // are converted too, so that the file never mixes the two.
    EXPECT_EQ(readFile(ansi), "[A]\r\nn=caf\xc3\xa9\r\nm=\xe2\x82\xac 5\xc2\xb0\r\nk=\xce\xa9\r\n");
    std::string value;
    EXPECT_TRUE(win::profileValue(ansi, "a", "M", value));
    EXPECT_EQ(value, "\xe2\x82\xac 5\xc2\xb0");
}

// Every call answers from the file as it is now: a file rewritten by another program between two
// calls, at once and to the same size, or removed, is read anew; the values of an unchanged file
// come back the same however many calls ask.
TEST(ProfileRead, EachCallSeesTheFileAsItIsNow)
{
    TempDir dir;
    const std::string file = dir.write("changing.ini", "[S]\r\nk=one\r\n");
    std::string value;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(win::profileValue(file, "S", "k", value));
        EXPECT_EQ(value, "one");
    }
    // "two" is as long as "one", so the size of the file cannot reveal the rewrite.
    dir.write("changing.ini", "[S]\r\nk=two\r\n");
    ASSERT_TRUE(win::profileValue(file, "S", "k", value));
    EXPECT_EQ(value, "two");
    char buf[16];
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, sizeof buf, file.c_str()), 3u);
    EXPECT_STREQ(buf, "two");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "six", file.c_str()));
    // "six" holds no number, so the result is 0; the default 7 is for a key that is missing or
    // empty.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, file.c_str()), 0u);
    // A key without a number after it does not belong to a numbered list.
    EXPECT_EQ(win::profileNumbered(file, "S", "k"), std::vector<std::string>{});
    ASSERT_TRUE(win::profileValue(file, "S", "k", value));
    EXPECT_EQ(value, "six");
    // Files read one after another keep their own values.
    const std::string other = dir.write("other.ini", "[S]\r\nk=else\r\nk 1=a\r\nK 2=b\r\nk 03=c\r\nk 4=d\r\nk 2=again\r\n");
    ASSERT_TRUE(win::profileValue(other, "S", "k", value));
    EXPECT_EQ(value, "else");
    // Numbers are looked up from 1 until one is missing. "k 03" does not count as 3, so the list
    // stops after "b" and "k 4" is not reached. Of the two entries numbered 2, the first one
    // counts.
    EXPECT_EQ(win::profileNumbered(other, "s", "k"), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(win::profileValue(file, "S", "k", value));
    EXPECT_EQ(value, "six");
    std::filesystem::remove(file);
    // A removed file must give a failure, not the value that was read from it before.
    EXPECT_FALSE(win::profileValue(file, "S", "k", value));
}

TEST(ProfileWrite, MissingFilesAndFailedSaves)
{
    TempDir dir;
    const std::string absent = dir.file("absent.ini");
    // Deleting from a file that is not there succeeds and makes no file.
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, absent.c_str()));
    EXPECT_TRUE(WritePrivateProfileSection("S", nullptr, absent.c_str()));
    EXPECT_FALSE(std::filesystem::exists(absent));

    const std::string lost = dir.file("no/such/folder.ini");
    // Cleared first, so that the code checked below must come from the failed write.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", lost.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    // A save keeps the permissions of the file it replaces.
    const std::string kept = dir.write("kept.ini", "[S]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", kept.c_str()));
    struct stat st{};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission bits to compare with 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(kept), "[S]\r\nk=2\r\n");
}

} // namespace
