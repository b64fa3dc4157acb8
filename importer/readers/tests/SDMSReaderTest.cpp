// The SDMS reader over small SDMS files the tests write, and its failures: garbage, truncation and
// an output that cannot be written whole.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/SDMSread.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>

namespace {

using namespace tessaly;

// A coordinate record as the reader writes it: north before east.
std::string Coord(const std::string& name, const std::string& type, const std::string& north,
                  const std::string& east, const std::string& elev, const std::string& code)
{
    // The record is 84 columns wide: 08, the two-letter type, the name right-justified in columns
    // 4 to 19, then north, east, elevation and code in 16 columns each from column 20. A value
    // passed as "" becomes 16 blanks, so the columns after it keep their places.
    return "08" + type + PadLeft(name, 16) + PadRight(north, 16) + PadRight(east, 16) + PadRight(elev, 16) +
           PadRight(code, 16);
}

// Lists everything in the folder, so that comparing the result with an exact list of names also
// catches a temporary file left behind. A folder that cannot be opened gives an empty list.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    // readdir promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Every Convert in a test uses the same two file names in one temporary folder, so an output stays
// there until a later conversion replaces it.
class SDMSReader : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the folder and the prompter still exist here.
    void TearDown() override { ResetFiles(); }
    // Converts `content`; the lines of the data collector file ("" lines when none was written).
    std::vector<std::string> Convert(const std::string& content, bool expectWritten = true)
    {
        std::string in = dir.write("field.sdm", content);
        std::string out = dir.file("field.dc");
        // A non-fatal check, as an ASSERT cannot be used in a function that returns a value. The
        // prompter's last text shows why a conversion was refused.
        EXPECT_EQ(ConvertSDMSFile(in, out), expectWritten) << prompter.LastText();
        return reader_test::CrLfLines(suite_testing::readFile(out));
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // Declared after prompter, because it takes a reference to it and must be destroyed first.
    CPrompterScope scope{prompter};
};

TEST_F(SDMSReader, HeaderJobAndInstrumentComeFromTheHeaderTags)
{
    std::vector<std::string> lines = Convert("NM:Bridge survey north bank\r\nDT:12-Mar-24 09:30\r\n"
                                             "UA:M\r\nUT:F\r\nUP:I\r\nAC\r\nPN:1\r\nXC:10\r\n");
    // Four records come before the points: header, job, unit note and instrument. The other tests
    // rely on that count.
    ASSERT_EQ(lines.size(), 5u);
    // Six digits of unit settings start at column 40. The one at column 41 is the distance unit,
    // here 1 for metres, as no UL tag was given.
    EXPECT_EQ(lines[0], "00NMSDR33     V04   000012-Mar-24 09:30 212211");
    // The job name is cut to its 16 columns.
    EXPECT_EQ(lines[1], "10NMBridge survey no122212");
    EXPECT_EQ(lines[2], PadRight("13DU1:Meters:", 64));
    EXPECT_EQ(lines[3], "01NM1" + std::string(16, ' ') + "000000" + std::string(16, ' ') + "000000" + "11" +
                            std::string(32, ' ') + PadRight("0.000", 16));
    // XC is the east value. The missing YC leaves north blank instead of 0.000.
    EXPECT_EQ(lines[4], Coord("1", "KI", "", "10.000", "", ""));
}

TEST_F(SDMSReader, PointsAsTheTagsGroupThem)
{
    // Each case lists just the point records expected. In the first one, without AC lines, PN:B
    // and XC:3 replace A and 1 while YC:2 stays, FE gives the code and PD leaves no trace.
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> points;
    } cases[] = {
        {"no AC lines: one point, later tags win", "PN:A\nXC:1\nYC:2\nPN:B\nXC:3\nFE:TREE\nPD:oak\n",
         {Coord("B", "KI", "2.000", "3.000", "", "TREE")}},
        {"two AC lines in a row write nothing between them",
         "AC\nPN:1\nXC:1\nYC:2\nZC:3\nAC\nAC\nPN:2\nXX:4\nYY:5\n",
         {Coord("1", "KI", "2.000", "1.000", "3.000", ""), Coord("2", "TP", "5.000", "4.000", "", "")}},
        {"XC with YY is a TP point", "AC\nPN:9\nXC:1\nYY:2\n", {Coord("9", "TP", "2.000", "1.000", "", "")}},
        {"-999999 and unreadable values are blank", "AC\nPN:N\nXC:-999999\nYC:abc\nZC: 12.5 \n",
         {Coord("N", "KI", "", "", "12.500", "")}},
        {"long names are cut to 16, other tags ignored",
         "AC\r\nPN:ABCDEFGHIJKLMNOPQRS\r\nQQ:1\r\nX\r\nxc:5\r\nXC:7\r\n",
         {Coord("ABCDEFGHIJKLMNOP", "KI", "", "7.000", "", "")}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = Convert(c.content);
        // Fatal, because begin() + 4 below would pass the end of a shorter list.
        ASSERT_GE(lines.size(), 4u) << c.what;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.points) << c.what;
    }
}

TEST_F(SDMSReader, FeetInEitherLetterCase)
{
    for (const char* tag : {"UL:F", "ul:f", "Ul:f"}) {
        std::vector<std::string> lines = Convert(std::string(tag) + "\nAC\nPN:1\nXC:1\n");
        ASSERT_GE(lines.size(), 3u) << tag;
        EXPECT_EQ(lines[0].substr(41, 1), "2") << tag;
        EXPECT_EQ(lines[2], PadRight("13DU2:Feet:", 64)) << tag;
    }
    // UL:X comes after UL:F, so a reader that fell back to metres on an unknown letter would fail
    // here.
    std::vector<std::string> lines = Convert("UL:F\nUL:X\nAC\nPN:1\nXC:1\n");
    EXPECT_EQ(lines[0].substr(41, 1), "2") << "another letter leaves the unit";
}

TEST_F(SDMSReader, GarbageTruncatedAndMissingInputWriteNothing)
{
    // The output exists beforehand with known content, so a failed conversion that empties,
    // replaces or deletes it shows up.
    std::string out = dir.write("field.dc", "kept");
    // The binary content is built with its length, 18 bytes, because it holds NUL characters that
    // would otherwise end the string at once. The NM and DT case shows that header tags alone do
    // not count as points.
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {{"empty", ""},
                 {"binary", std::string("\0\x01\xFF\xFE\x80garbage\0\0\r\r\n\x1A", 18)},
                 {"header only, cut short", "NM:Job\r\nDT:1"},
                 {"text of another format", "CO,Nikon RAW DATA\nST,1,,2,,1.5,0.0000,0.0000\n"}};
    for (const Case& c : cases) {
        std::string in = dir.write("field.sdm", c.content);
        EXPECT_FALSE(ConvertSDMSFile(in, out)) << c.what;
        EXPECT_EQ(prompter.LastText(), "The file holds no SDMS points") << c.what;
        EXPECT_EQ(suite_testing::readFile(out), "kept") << c.what;
    }
    EXPECT_FALSE(ConvertSDMSFile(dir.file("none.sdm"), out));
    EXPECT_EQ(prompter.LastText(), "Error opening input file");
    // The loop reuses field.sdm, and the missing none.sdm must not have been created, so two names
    // are all that may remain.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"field.dc", "field.sdm"})) << "no temporary left";
}

TEST_F(SDMSReader, AWriteFailurePartWayLeavesTheOldFileAndNoTemporary)
{
    // 4000 points of 84 columns and a line end make about 344,000 bytes of output, far beyond the
    // limit of 32,768 set below. The input is itself larger than that limit, so it is written
    // before the limit applies.
    std::string content;
    for (int i = 0; i < 4000; ++i)
        content += "AC\nPN:" + std::to_string(i) + "\nXC:1000.125\nYC:2000.5\nZC:12.75\nFE:CODE\n";
    std::string in = dir.write("big.sdm", content);
    std::string out = dir.write("big.dc", "previous job");
    suite_testing::ChildResult r = suite_testing::RunChild(
        [&](int fd) {
            // By default SIGXFSZ ends the process when a file grows past the limit. Ignored, it
            // lets the write fail with an error that the reader has to handle.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{32768, 32768};
            // The limit holds for the whole process and its hard value cannot be raised again
            // without privilege, so it is set in the child. Status 3 means the limit could not be
            // set, 1 that the conversion claimed success, and 0 the expected failure.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
            CScriptedPrompter childPrompter;
            CPrompterScope childScope(childPrompter);
            bool written = ConvertSDMSFile(in, out);
            suite_testing::Say(fd, childPrompter.LastText());
            return written ? 1 : 0;
        },
        60);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("I/O error"), std::string::npos) << r.text;
    EXPECT_EQ(suite_testing::readFile(out), "previous job");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"big.dc", "big.sdm"}));
}

} // namespace
