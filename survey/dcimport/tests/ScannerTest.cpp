// The two scanners (attribute records, raw data files named by code 72 records) and the
// cancelled observation lines.
#include "survey/dcimport/tCancelledLineSet.h"
#include "survey/dcimport/tDCFileScanners.h"
#include "survey/dcimport/tests/DCTestSupport.h"

#include <string>
#include <vector>

namespace dcimport_scanner_test {

// Every job file written for the scanner tests starts with this record; the test's own lines are
// appended to it.
const char* const kHeader = "00NMSDR33 V04-04.00 0001Scanner header  111111\r\n";

std::string Attribute(const char* name) { return std::string("87NM") + name + "\r\n"; }

class Scanners : public dcimport_testing::DCReaderTest {};

TEST_F(Scanners, AttributeScannerStopsAtTheFirstAttributeRecord)
{
    struct Counting : tDCFileAttributeScanner {
        // Counts the 13 records delivered, which shows how far the scanner read before it stopped.
        int notes = 0;
        void OnRecord13(tSDRRecordCode13&) override { ++notes; }
    };
    struct Case {
        const char* what;
        std::string body;
        // The value expected in attributeFound: 1 once an 87 record was met, otherwise 0.
        std::int32_t found;
        int notesRead;
    } cases[] = {
        {"none", "13NTa\r\n13NTb\r\n", 0, 2},
        {"last line", "13NTa\r\n13NTb\r\n" + Attribute("Fence"), 1, 2},
        // Its name field whole without the line end, and cut inside it.
        {"last line without its line end", "13NTa\r\n87NMFence               ", 1, 1},
        {"last line cut in its name", "13NTa\r\n87NMFen", 0, 1},
        {"first of many", "13NTa\r\n" + Attribute("Fence") + "13NTb\r\n" + Attribute("Gate") + "13NTc\r\n", 1, 1},
    };
    for (const Case& c : cases) {
        Counting scanner;
        ASSERT_TRUE(scanner.Open(Write("attr.sdr", kHeader + c.body)));
        // Stopping early at an attribute still counts as success, so true is expected in every
        // case.
        EXPECT_TRUE(scanner.ReadAll()) << c.what;
        EXPECT_EQ(scanner.attributeFound, c.found) << c.what;
        // In the case "first of many" the body has three notes but only the one before the first
        // attribute may be counted; a scanner that read on would give 3.
        EXPECT_EQ(scanner.notes, c.notesRead) << c.what;
    }
}

TEST_F(Scanners, PostProcessScannerListsRawDataFilesBesideTheJob)
{
    // On disk in other letter cases than the records give them.
    Write("BASE1.dat", "raw");
    Write("rover2.DAT", "raw");
    // The first four names are plain and get listed: the extension is replaced, and a match on
    // disk supplies the spelling, so base1.t01 becomes BASE1.dat. The last five hold a path
    // separator, a drive colon or the parent directory and are refused.
    const std::string body = std::string("72NMbase1.t01\r\n") + "72NMRover2\r\n" + "72NMmissing.t02\r\n" + "72NMbase1\r\n" +
                             "72NM../outside\r\n" + "72NM/etc/passwd\r\n" + "72NMsub\\file\r\n" + "72NMC:file\r\n" + "72NM..\r\n";
    tArrayOfStrings files;
    // An entry present beforehand shows that the scanner appends to the caller's list and doesn't
    // clear it.
    files.Add("kept");
    tDCFilePostProcessScanner scanner(&files);
    const std::string job = Write("Job.sdr", kHeader + body);
    ASSERT_TRUE(scanner.Open(job));
    EXPECT_EQ(scanner.fileName.str(), job);
    EXPECT_TRUE(scanner.ReadAll());
    std::vector<std::string> listed;
    for (int i = 0; i < files.GetSize(); ++i) listed.push_back(files[i].str());
    // missing.t02 has no file on disk and is still listed, as missing.DAT. BASE1.dat appears twice
    // because two records name it.
    EXPECT_EQ(listed, (std::vector<std::string>{"kept", dir_.file("BASE1.dat"), dir_.file("rover2.DAT"),
                                                dir_.file("missing.DAT"), dir_.file("BASE1.dat")}));
    std::vector<std::string> refused;
    for (int i = 0; i < scanner.refusedNames.GetSize(); ++i) refused.push_back(scanner.refusedNames[i].str());
    // Refused names are kept as the records wrote them, in file order.
    EXPECT_EQ(refused, (std::vector<std::string>{"../outside", "/etc/passwd", "sub\\file", "C:file", ".."}));

    tArrayOfStrings none;
    tDCFilePostProcessScanner without(&none);
    ASSERT_TRUE(without.Open(Write("NoRaw.sdr", std::string(kHeader) + "13NTa\r\n")));
    EXPECT_TRUE(without.ReadAll());
    EXPECT_EQ(none.GetSize(), 0);
}

tObservationStruct Observation(std::int32_t number, const char* name, std::int32_t line)
{
    tObservationStruct o;
    o.pointId.number = number;
    o.pointId.name = name;
    o.lineNumber = line;
    return o;
}

TEST(CancelledLines, ObservationsOfAPointMoveIntoTheSet)
{
    tObservationList2 list;
    list.AddTail(Observation(-1, "P1", 10));
    list.AddTail(Observation(-1, "P2", 11));
    list.AddTail(Observation(-1, "P1", 12));
    list.AddTail(Observation(-1, "p1", 13));
    list.AddTail(Observation(7, "P1", 14));
    tCancelledLineSet set;
    tSDRPointId none;
    none.name = "P9";
    // A point that matches nothing must leave both the list and the set as they were.
    CancelObservationsOfPoint(list, none, set);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(set.Count(), 0);

    tSDRPointId p1;
    p1.name = "P1";
    CancelObservationsOfPoint(list, p1, set);
    EXPECT_TRUE(set.Contains(10));
    EXPECT_TRUE(set.Contains(12));
    for (int line : {11, 13, 14, 0, 9, 15}) EXPECT_FALSE(set.Contains(line)) << line;
    std::vector<int> left;
    for (POSITION pos = list.GetHeadPosition(); pos;) left.push_back(list.GetNext(pos).lineNumber);
    EXPECT_EQ(left, (std::vector<int>{11, 13, 14}));

    // Lines may be inserted again; the set stays ordered and answers for each.
    for (int line : {500, -3, 12, 40000, 7}) set.Insert(line);
    EXPECT_EQ(set.Count(), 7);
    for (int line : {500, -3, 12, 40000, 7, 10}) EXPECT_TRUE(set.Contains(line)) << line;
    // 8 lies between the stored 7 and 10, so a search that settled for a neighbour would fail
    // here.
    EXPECT_FALSE(set.Contains(8));
}

}  // namespace dcimport_scanner_test
