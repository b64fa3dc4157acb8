// The ASCII format definition files: reading both versions and every line end, selecting a tab
// with its sections, saving the user's definitions after the supplied ones, and the files that
// must not be overwritten.
#include "desktop/exchange/tASCIIFormatFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace asciiformatfile_test {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Eight lines of one item, joined with the line end.
std::string Item(const std::string& name, const std::string& record, const std::string& eol = "\r\n",
                 bool footer = true)
{
    std::string out = name + eol + "desc " + name + eol + "Point" + eol + "?" + eol + "txt" + eol + "H" + eol + record + eol;
    if (footer)
        out += "F" + eol;
    return out;
}

std::vector<std::string> Names(const tASCIIFormatList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.emplace_back(list[i].Name.GetString());
    return names;
}

TEST(ASCIIFormatFile, ReadsBothVersionsAndEveryLineEnd)
{
    suite_testing::TempDir dir;
    const std::string c = dir.file("c.dat");
    Put(c, "=Version C\r\n=ASCII Export Formats\r\n" + Item("One", "[Name]", "\r\n", false) +
               Item("Two", "[Name]\t,[Code]", "\n", false));
    tASCIIFormatList list;
    ASSERT_EQ(ReadASCIIFormatFile(c.c_str(), kAsciiExportCategory, list), 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(std::string(list[1].RecordTemplate.GetString()), "[Name],[Code]") << "a TAB disappears";
    EXPECT_TRUE(list[0].FooterTemplate.IsEmpty());
    EXPECT_EQ(std::string(list[0].HeaderTemplate.GetString()), "H");

    // CR LF, LF alone and CR CR LF read alike; a line longer than any buffer stays one field.
    const std::string longRecord(25000, 'x');
    for (const std::string eol : {"\r\n", "\n", "\r\r\n"}) {
        const std::string d = dir.file("d.dat");
        Put(d, "=Version D" + eol + "=ASCII Export Formats" + eol + Item("A", longRecord, eol) + Item("B", "[Name]", eol));
        ASSERT_EQ(ReadASCIIFormatFile(d.c_str(), kAsciiExportCategory, list), 1);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0].RecordTemplate.GetLength(), 25000);
        EXPECT_EQ(std::string(list[1].Name.GetString()), "B");
        EXPECT_EQ(std::string(list[1].FooterTemplate.GetString()), "F");
    }

    // Saving a version C file writes version D with eight lines per item.
    ASSERT_EQ(ReadASCIIFormatFile(c.c_str(), kAsciiExportCategory, list), 1);
    ASSERT_EQ(SaveASCIIFormatFile(c.c_str(), kAsciiExportCategory, list), 1);
    EXPECT_EQ(Slurp(c), std::string("=Version D\r\n=ASCII Export Formats\r\n") +
                            "One\r\ndesc One\r\nPoint\r\n?\r\ntxt\r\nH\r\n[Name]\r\n\r\n"
                            "Two\r\ndesc Two\r\nPoint\r\n?\r\ntxt\r\nH\r\n[Name],[Code]\r\n\r\n");
}

TEST(ASCIIFormatFile, WrongHeadersTruncationAndGarbage)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("f.dat");
    tASCIIFormatList list;
    struct Case {
        std::string bytes;
        int result;
        int count;
    };
    const std::vector<Case> cases = {
        {"", 1, 0},
        {"=Version D\r\n", 1, 0},
        {"=Version E\r\n=ASCII Export Formats\r\n" + Item("A", "x"), 0, 0},
        {"=Version D\r\n=ASCII Report Formats\r\n" + Item("A", "x"), 0, 0},
        {"=Version D\r\n=ascii export formats\r\n" + Item("A", "x"), 0, 0},
        {"=Version D\r\n=ASCII Export Formats\r\n" + Item("A", "x") + "B\r\nonly\r\nthree\r\n", 1, 1},
        {std::string("\x00\xff\x13garbage\x80\r\n\x01", 14), 0, 0},
    };
    for (const Case& c : cases) {
        Put(path, c.bytes);
        EXPECT_EQ(ReadASCIIFormatFile(path.c_str(), kAsciiExportCategory, list), c.result) << c.bytes;
        EXPECT_EQ(list.Count(), c.count) << c.bytes;
    }
    EXPECT_EQ(ReadASCIIFormatFile(dir.file("missing.dat").c_str(), kAsciiExportCategory, list), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ASCIIFormatFile, SelectsTabsWithTheirSections)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("s.dat");
    Put(path, "=Version D\r\n=ASCII Export Formats\r\n" + Item(">orphan", "o") + Item("=Zero", "z") + Item(">z1", "1") +
                  Item(">z2", "2") + Item("+One", "p") + Item("Mine", "m") + Item(">m1", "m1") + Item("*Two", "t") +
                  Item(">lost", "l") + Item("", "empty"));
    tASCIIFormatList read;
    ASSERT_EQ(ReadASCIIFormatFile(path.c_str(), kAsciiExportCategory, read), 1);
    ASSERT_EQ(read.Count(), 10);

    tASCIIFormatList tab[4];
    for (int t = 0; t < 4; ++t)
        SelectASCIIFormats(read, t, tab[t]);
    EXPECT_EQ(Names(tab[0]), std::vector<std::string>({"Zero"}));
    EXPECT_EQ(tab[0][0].SectionCount(), 3) << "two sections chained after the definition";
    EXPECT_EQ(std::string(tab[0][0].Next->Next->RecordTemplate.GetString()), "2");
    EXPECT_EQ(Names(tab[1]), std::vector<std::string>({"One"}));
    EXPECT_EQ(Names(tab[2]), std::vector<std::string>({"Two"}));
    EXPECT_EQ(tab[2][0].SectionCount(), 2);
    EXPECT_EQ(Names(tab[3]), std::vector<std::string>({"Mine", ""})) << "names of tab 3 keep their first character";
    EXPECT_EQ(tab[3][0].SectionCount(), 2);

    // Copies are deep: changing a copy's section leaves the original as it was.
    tASCIIFormatItem copy = tab[0][0];
    copy.Next->RecordTemplate = "changed";
    EXPECT_EQ(std::string(tab[0][0].Next->RecordTemplate.GetString()), "1");
    // Assigned to itself through another name, it keeps its sections.
    const tASCIIFormatItem& same = copy;
    copy = same;
    EXPECT_EQ(copy.SectionCount(), 3);

    // Saving puts the supplied definitions first in tab order, then the given user list; the
    // orphan section is lost.
    tASCIIFormatList user;
    tASCIIFormatItem mine;
    mine.Name = "New";
    mine.RecordTemplate = "[Name]\\n";
    user.Add(mine);
    ASSERT_EQ(SaveASCIIFormatFile(path.c_str(), kAsciiExportCategory, user), 1);
    ASSERT_EQ(ReadASCIIFormatFile(path.c_str(), kAsciiExportCategory, read), 1);
    EXPECT_EQ(Names(read), std::vector<std::string>({"=Zero", ">z1", ">z2", "+One", "*Two", ">lost", "New"}));
    EXPECT_EQ(std::string(read[6].RecordTemplate.GetString()), "[Name]\\n");
    const std::string once = Slurp(path);
    ASSERT_EQ(SaveASCIIFormatFile(path.c_str(), kAsciiExportCategory, user), 1);
    EXPECT_EQ(Slurp(path), once) << "a file in order is rewritten with the same lines";
}

// A hand-edited file may chain any number of sections to one definition: they are selected,
// copied and saved one by one, without recursion (a chain of this length overflowed the stack)
// and without walking the chain again for each section.
TEST(ASCIIFormatFile, ALongChainOfSectionsIsSelectedCopiedAndSaved)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("long.dat");
    constexpr int kSections = 25000;
    std::string text = "=Version D\r\n=ASCII Import Formats\r\n" + Item("=Head", "h");
    for (int i = 0; i < kSections; ++i)
        text += ">\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    Put(path, text);
    tASCIIFormatList read, selected;
    ASSERT_EQ(ReadASCIIFormatFile(path.c_str(), kAsciiImportCategory, read), 1);
    ASSERT_EQ(read.Count(), kSections + 1);
    SelectASCIIFormats(read, 0, selected);
    ASSERT_EQ(selected.Count(), 1);
    EXPECT_EQ(selected[0].SectionCount(), kSections + 1);
    tASCIIFormatList copies = selected;
    EXPECT_EQ(copies[0].SectionCount(), kSections + 1);
    // An item takes a copy of its own section's chain.
    copies[0] = *copies[0].Next;
    EXPECT_EQ(copies[0].SectionCount(), kSections);
    EXPECT_EQ(std::string(copies[0].Name.GetString()), ">");
    ASSERT_EQ(SaveASCIIFormatFile(path.c_str(), kAsciiImportCategory, tASCIIFormatList()), 1);
    ASSERT_EQ(ReadASCIIFormatFile(path.c_str(), kAsciiImportCategory, read), 1);
    EXPECT_EQ(read.Count(), kSections + 1) << "the supplied definition keeps its sections";
}

TEST(ASCIIFormatFile, NeverOverwritesAFileItCannotRead)
{
    suite_testing::TempDir dir;
    tASCIIFormatList user;
    tASCIIFormatItem mine;
    mine.Name = "Mine";
    user.Add(mine);
    const std::string other = dir.file("other.dat");
    const std::string report = "=Version D\r\n=ASCII Report Formats\r\n" + Item("=Report", "r");
    Put(other, report);
    EXPECT_EQ(SaveASCIIFormatFile(other.c_str(), kAsciiExportCategory, user), 0);
    EXPECT_EQ(Slurp(other), report);
    const std::string newer = dir.file("newer.dat");
    Put(newer, "=Version F\r\n=ASCII Export Formats\r\n");
    EXPECT_EQ(SaveASCIIFormatFile(newer.c_str(), kAsciiExportCategory, user), 0);
    EXPECT_EQ(Slurp(newer), "=Version F\r\n=ASCII Export Formats\r\n");

    // A folder that cannot be written reports the failure and leaves no partial file behind.
    const std::string missing = dir.file("no/such/folder/asciiexp.dat");
    EXPECT_EQ(SaveASCIIFormatFile(missing.c_str(), kAsciiExportCategory, user), 0);

    // A missing file is made, in the ANSI code page.
    const std::string made = dir.file("made.dat");
    user[0].Description = "M\xC3\xBCller";
    ASSERT_EQ(SaveASCIIFormatFile(made.c_str(), kAsciiExportCategory, user), 1);
    EXPECT_NE(Slurp(made).find("M\xFCller\r\n"), std::string::npos);
    tASCIIFormatList read;
    ASSERT_EQ(ReadASCIIFormatFile(made.c_str(), kAsciiExportCategory, read), 1);
    EXPECT_EQ(std::string(read[0].Description.GetString()), "M\xC3\xBCller");
    EXPECT_FALSE(std::filesystem::exists(made + ".part"));
}

} // namespace asciiformatfile_test
