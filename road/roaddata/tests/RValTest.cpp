// The road value file and its station store against RVAL files packed by tests/tools/roadfiles.py.
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the road value reader, writer and station store against files packed into a temporary
// folder for road 2. The fixture resets process-wide state (seams, write faults, road context) and
// routes errors and message lines into vectors the tests can compare. A test packs JSON records
// into RVAL002, then either queries the station store, which loads the file on its first query, or
// opens the file and moves through it record by record. A loaded or failed store outlives a query,
// so a test that replaces the file must release the store or change the road before the new
// content is seen.
class RValTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        // The seam lambdas capture this fixture, so TearDown has to replace them before the object
        // goes away.
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().ShowMessageText = [this](const std::string& t) { lines.push_back(t); };
        SetRoadDataDir(dir.path());
        // Road 2 makes the file name RVAL002, which Pack and the tests spell out; the two must
        // change together.
        SetCurrentRoadIndex(2);
    }
    void TearDown() override
    {
        CloseRValFile();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        RoadUnitsTest::TearDown();
    }
    // Turns a JSON array into a binary RVAL002 through the shell. The script path is relative, so
    // the tests must run from the directory that contains tests/tools. A failed ASSERT here only
    // leaves Pack; the calling test carries on.
    void Pack(const std::string& records)
    {
        const std::string in = dir.write("tool-input.json", records);
        const std::string cmd = "/usr/bin/python3 tests/tools/roadfiles.py pack RVAL '" + dir.file("RVAL002") + "' < '" + in + "'";
        const int status = std::system(cmd.c_str());
        // The input must not stay behind, because the writing test counts the entries in this
        // folder.
        fs::remove(in);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
    std::vector<std::string> lines;
};

// A route with three horizontal elements (from 0, 200 and 400), a kerb string, one equation
// (true 500, equation 1000), superelevation records and stations with their strings.
const char* const Road = R"([
 {"kind": 1, "version": 13, "road": 2, "equations": 1, "strings": 2},
 {"kind": 2, "count1": 1},
 {"kind": 4}, {"kind": 5},
 {"kind": 3, "trueStation": 500.0, "equationStation": 1000.0},
 {"kind": 6, "slot": 0, "name": "Route", "verticalReference": -1},
 {"kind": 7},
 {"kind": 6, "slot": 3, "name": "Kerb left", "type": 1, "horizontalReference": 0, "verticalReference": 0},
 {"kind": 7},
 {"kind": 10, "string": 0, "start": 0.0, "part": 3},
 {"kind": 10, "string": 3, "start": 0.0},
 {"kind": 14, "station": 50.0, "type": 0, "superLeft": -0.02},
 {"kind": 18, "sequence": 1, "station": 100.0},
 {"kind": 19, "string": 3, "offset": 2.0},
 {"kind": 19, "string": 0, "offset": -3.5},
 {"kind": 20, "string": 5, "level": 7.5},
 {"kind": 19, "string": 4, "offset": 1.0},
 {"kind": 10, "string": 0, "start": 200.0, "part": 0},
 {"kind": 14, "station": 190.0, "type": 5},
 {"kind": 18, "sequence": 2, "station": 200.0005},
 {"kind": 10, "string": 0, "start": 400.0, "part": 1},
 {"kind": 14, "station": 390.0, "type": 9},
 {"kind": 18, "sequence": 3, "station": 400.002},
 {"kind": 8, "trueStation": 500.0},
 {"kind": 18, "sequence": 4, "station": 600.0}
])";

TEST_F(RValTest, StationStoreOfARoad)
{
    Pack(Road);
    TRValRecord r;
    ASSERT_TRUE(FindRValStation(r, 100.0)) << ::testing::PrintToString(errors);
    // The first query triggers the load, which shows one progress line and then blanks it.
    EXPECT_EQ(lines, (std::vector<std::string>{LoadLangString(10022) + "...", ""}));
    // Offsets count bytes from the kind byte at 0, so Int16At(1) is the station's sequence number
    // here, and in a string record its string number.
    EXPECT_EQ(r.Int16At(1), 1);
    // The strings of the station in offset order, whatever the file's order (a level record has
    // offset 0 here).
    std::vector<int> strings;
    for (bool more = FirstRValString(r); more; more = NextRValString(r)) strings.push_back(r.Int16At(1));
    // The offsets are -3.5 for string 0, 0 for the level record of string 5, 1.0 for string 4 and
    // 2.0 for string 3.
    EXPECT_EQ(strings, (std::vector<int>{0, 5, 4, 3}));
    // Route elements: a station 0.0005 after a new element's start still has the previous one,
    // one 0.002 after it the new one.
    const struct {
        double station;
        double elementStart;
        double superStation;
    } stations[] = {{100.0, 0.0, 50.0}, {200.0005, 0.0, 50.0}, {400.002, 400.0, 390.0}, {600.0, 400.0, 390.0}};
    for (const auto& s : stations) {
        SCOPED_TRACE(s.station);
        // Both lookups below overwrite r, so the station is found afresh on each pass.
        ASSERT_TRUE(FindRValStation(r, s.station));
        ASSERT_TRUE(RValStationRouteElement(r));
        EXPECT_EQ(r.DoubleAt(3), s.elementStart);
        ASSERT_TRUE(RValStationSuperRecord(r));
        EXPECT_EQ(r.DoubleAt(1), s.superStation);
    }
    // The station 200.0005 has the type-5 record at 190, which is looked past back to the type-0
    // record at 50.
    EXPECT_FALSE(FindRValStation(r, 300.0));
    EXPECT_EQ(r.Int16At(1), 3);  // the cursor stays on the first station beyond
    // A station matches within a small tolerance: 100.0008 still finds the one at 100.0.
    ASSERT_TRUE(FindRValStation(r, 100.0008));  // before the cursor: from the first station again
    EXPECT_EQ(r.Int16At(1), 1);
    // Past the last station the search fails too, but r holds that last station, sequence 4.
    EXPECT_FALSE(FindRValStation(r, 700.0));
    EXPECT_EQ(r.Int16At(1), 4);

    std::string name;
    ASSERT_TRUE(RValStringName(3, name));
    EXPECT_EQ(name, "Kerb left");
    // Starts at a value the file does not contain, so the -1 below can only come from the call.
    int reference = 99;
    ASSERT_TRUE(RValStringVerticalReference(0, reference));
    EXPECT_EQ(reference, -1);
    EXPECT_FALSE(RValStringName(1, name));
    TRValElement e;
    // Elements are numbered from 1, so 0 is out of range, as is 100 with only 25 records packed.
    EXPECT_TRUE(GetRValElement(1, e));
    EXPECT_EQ(e.record.Kind(), 3);  // only the kinds the readers use are kept: the equation is first
    EXPECT_FALSE(GetRValElement(0, e));
    EXPECT_FALSE(GetRValElement(100, e));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RValTest, DisplayedStationsWithAnEquation)
{
    Pack(Road);
    // From the equation on, the shown station is 1000 + (600 - 500) = 1100. The equation's own
    // station already shows the new value, and earlier ones are unchanged.
    EXPECT_EQ(RValDisplayStation(600.0), 1100.0);
    EXPECT_EQ(RValDisplayStation(500.0), 1000.0);
    EXPECT_EQ(RValDisplayStation(400.0), 400.0);
    EXPECT_EQ(RValDisplayStation(0.0), 0.0);
}

TEST_F(RValTest, DamagedOrMissingFilesFailTheStore)
{
    // The array is left open on purpose; each case appends its record and the closing bracket.
    const std::string start = R"([{"kind": 1, "version": 13}, {"kind": 2})";
    const struct {
        const char* what;
        std::string records;
        // Bytes taken off the end after packing. Records are 149 bytes, so cutting 20 leaves 129
        // bytes of the last one.
        int cut;
        std::string error;  // empty: fails silently
    } cases[] = {
        {"missing file", "", 0, ""},
        {"byte 3 of the header set", R"([{"kind": 1, "version": 13, "byte3": 1}])", 0, FormatRoadMessage(105, "")},
        {"string before any station", start + R"(, {"kind": 19, "string": 0, "offset": 1.0}])", 0,
         FormatRoadMessage(3, LoadLangString(RValReadText))},
        {"level before any station", start + R"(, {"kind": 20, "string": 0}])", 0,
         FormatRoadMessage(3, LoadLangString(RValReadText))},
        {"part record", start + R"(, {"kind": 18, "station": 5.0}])", 20, FormatRoadMessage(1, LoadLangString(RValReadText))},
        {"empty file", "[]", 0, FormatRoadMessage(1, LoadLangString(RValReadText))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed load sticks, so without this release the next case would only see the previous
        // failure.
        ReleaseRValStore();
        errors.clear();
        fs::remove(dir.file("RVAL002"));
        // Empty text means no file at all, whereas "[]" packs a file without records; only the
        // latter reports an error.
        if (!c.records.empty()) Pack(c.records);
        if (c.cut > 0) fs::resize_file(dir.file("RVAL002"), fs::file_size(dir.file("RVAL002")) - c.cut);
        TRValRecord r;
        EXPECT_FALSE(FirstRValStation(r));
        EXPECT_EQ(RValStoreState(), 255);
        EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_FALSE(FindRValStation(r, 0));  // no retry
        EXPECT_EQ(errors.size(), c.error.empty() ? 0u : 1u);
    }
    // A change of road releases the failed store.
    Pack(Road);
    // Packing a good file does not clear the failed state by itself; going to road 3 and back
    // does, and ends on the road whose file was packed.
    SetCurrentRoadIndex(3);
    SetCurrentRoadIndex(2);
    EXPECT_TRUE(EnsureRValStoreLoaded());
}

TEST_F(RValTest, FileOfAnotherVersionIsRefused)
{
    // These lie just outside the accepted versions 12 and 13.
    for (const int version : {11, 14}) {
        errors.clear();
        Pack(R"([{"kind": 1, "version": )" + std::to_string(version) + "}]");
        EXPECT_FALSE(OpenRValFile(2, true));
        EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(8598)});
    }
    errors.clear();
    Pack(R"([{"kind": 1, "version": 12}, {"kind": 18}])");
    ASSERT_TRUE(OpenRValFile(2, true));
    TRValRecord r;
    ASSERT_TRUE(ReadRValRecord(r));
    EXPECT_EQ(r.Kind(), 1);  // read from the start
    ASSERT_TRUE(ReadRValRecord(r));
    EXPECT_EQ(r.Kind(), 18);
    EXPECT_FALSE(ReadRValRecord(r));  // the end
    EXPECT_TRUE(CloseRValFile());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RValTest, WritingReplacesTheFileOnlyWhenComplete)
{
    Pack(Road);
    const std::string before = suite_testing::readFile(dir.file("RVAL002"));
    // Loads the store first, so the test can tell a failed write, which keeps it, from a completed
    // one, which releases it.
    ASSERT_TRUE(EnsureRValStoreLoaded());
    TRValRecord header;
    header.bytes[0] = 1;
    header.SetInt16At(1, 13);
    TRValRecord counts;
    counts.bytes[0] = 2;
    for (const int err : {ENOSPC, EIO}) {
        errors.clear();
        // Record numbers start at 0 and a return of 0 means no fault, so the header goes through
        // and the second record fails.
        RecordFileFaults().BeforeWrite = [err](const std::string&, long record) { return record >= 1 ? err : 0; };
        ASSERT_TRUE(OpenRValFile(2, false));
        EXPECT_TRUE(WriteRValRecord(header));
        EXPECT_FALSE(WriteRValRecord(counts));
        // Both error codes lead to the same message, built on run-time error 101.
        EXPECT_EQ(errors, std::vector<std::string>{FormatLangMessage(LoadLangString(20576), {RuntimeErrorText(101)}, false)});
        EXPECT_TRUE(CloseRValFile());  // already closed by the error
        EXPECT_EQ(suite_testing::readFile(dir.file("RVAL002")), before);
        // A partial output file left behind would be a third entry.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);  // RVAL, NATXS
        EXPECT_NE(RValStoreState(), 0);  // the old file's store stays
    }
    RecordFileFaults() = TRecordFileFaults{};
    // Written whole, with the counts written again over record 1 at the end.
    ASSERT_TRUE(OpenRValFile(2, false));
    EXPECT_TRUE(WriteRValRecord(header));
    EXPECT_TRUE(WriteRValRecord(counts));
    counts.SetInt16At(3, 1);
    // Moves back to the second record, so the next write replaces it and the size stays at two
    // records.
    EXPECT_TRUE(SeekRValRecord(1));
    EXPECT_TRUE(WriteRValRecord(counts));
    EXPECT_TRUE(CloseRValFile());
    EXPECT_EQ(RValStoreState(), 0);  // released: the next reader loads the new file
    const std::string after = suite_testing::readFile(dir.file("RVAL002"));
    ASSERT_EQ(after.size(), 2u * 149u);
    EXPECT_EQ(after[149], 2);
    // Byte 3 of the second record, 149 + 3 = 152, is the low byte of the count set before the
    // rewrite.
    EXPECT_EQ(after[152], 1);
}

} // namespace
