// The road definition file against files packed and checked field by field by
// tests/tools/roadfiles.py: a small road written and read back with its strings renumbered, the
// older versions converted, damaged files refused, saves that fail, and the copy of a road.
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/RoadSaveGuard.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RoadDefTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        FreeRoadModelTables();
        RoadFlags() = TRoadFlags{};
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().RoadCondition = [this](int k, long double) { conditions.push_back(k); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(7);
    }
    void TearDown() override
    {
        DiscardRoadDefFile();
        FreeRoadModelTables();
        RoadFlags() = TRoadFlags{};
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        RoadUnitsTest::TearDown();
    }
    std::string Tool(const std::string& args, const std::string& input)
    {
        const std::string in = dir.write("tool-input.json", input);
        std::string out;
        FILE* p = popen(("/usr/bin/python3 tests/tools/roadfiles.py " + args + " < '" + in + "'").c_str(), "r");
        if (!p) return "no tool";
        int c;
        while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
        const int status = pclose(p);
        fs::remove(in);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "tool failed: " + out;
    }
    void Pack(const std::string& file, const std::string& records)
    {
        ASSERT_EQ(Tool("pack RDEF '" + dir.file(file) + "'", records), "");
    }
    std::string Check(const std::string& file, const std::string& records)
    {
        return Tool("check RDEF '" + dir.file(file) + "'", records);
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        return names;
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
    std::vector<int> conditions;
};

template <class T> void Put(std::uint8_t* p, int at, T v) { std::memcpy(p + at, &v, sizeof v); }
template <class T> T At(const std::uint8_t* p, int at)
{
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}
// A check list: the first record's fields, then that many records of any fields.
std::string Records(const std::string& first, int more)
{
    std::string s = "[" + first;
    for (int i = 0; i < more; ++i) s += ", {}";
    return s + "]";
}

void PutShort(std::uint8_t* p, const std::string& s)
{
    p[0] = static_cast<std::uint8_t>(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

void PutIP(int index, int kind, int string, int position, int next, int prev, double north, int ref38 = 0,
           int ref58 = 0)
{
    std::uint8_t e[RoadDefIPSize] = {};
    InitAlignmentRecord(kind, e, string);
    Put<std::int16_t>(e, 26, static_cast<std::int16_t>(position));
    Put<std::int16_t>(e, 0, static_cast<std::int16_t>(next));
    Put<std::int16_t>(e, 2, static_cast<std::int16_t>(prev));
    Put<std::int32_t>(e, 4, 1234);  // a plan entity id: written as 0
    if (kind != 2) Put<double>(e, 33, north);  // an offset IP holds its references there
    if (kind == 2) {
        Put<std::int16_t>(e, 38, static_cast<std::int16_t>(ref38));
        Put<std::int16_t>(e, 58, static_cast<std::int16_t>(ref58));
    }
    PagedArrayPut(RoadModel().alignmentTable, index, e);
}

void UseSlot(int slot, const std::string& name, int href, int vref)
{
    InitStringRecord(slot);
    std::uint8_t* s = StringRecord(slot);
    s[StringUsed] = 1;
    PutShort(s + StringName, name);
    PutShort(s + StringText56, "TEXT" + std::to_string(slot));
    SetStringInt16(slot, StringHorizontalRef, static_cast<std::int16_t>(href));
    SetStringInt16(slot, StringVerticalRef, static_cast<std::int16_t>(vref));
    s[StringType] = slot == 0 ? 0 : 1;
    s[StringStyle2 + 2] = 7;
    s[StringStyle4 + 2] = static_cast<std::uint8_t>(20 + slot);
}

// A road of three strings in slots 0, 3 and 9, their records scattered over the tables.
void MakeSmallRoad()
{
    ASSERT_TRUE(CreateRoadModelTables());
    TRoadModel& m = RoadModel();
    m.roadName = "Main St";
    m.startStation = 0;
    m.endStation = 420.5;
    m.currentString = 3;
    m.markedString = 9;
    m.roadValues[3] = 4.25;
    m.settingsA[103] = 1;  // template library 1
    m.settingsC[100] = 9;
    UseSlot(0, "Route", 0, -1);
    UseSlot(3, "Offset", 0, 0);
    UseSlot(9, "Edge", 3, -2);
    // The route: horizontal IPs 5, 2, 7 and vertical IP 3; annotation 10; template changes 4, 6.
    PutIP(5, 0, 0, 0, 2, 0, 100.0);
    PutIP(2, 0, 0, 1, 7, 5, 200.0);
    PutIP(7, 0, 0, 2, 0, 2, 300.0);
    PutIP(3, 1, 0, 0, 0, 0, 0.0);
    m.ipChains[0] = {5, 0, 2, 7, 5, 3};
    m.verticalChains[0] = {3, 0, 0, 3, 3, 1};
    // Slot 3: an offset IP between the route's second and third IPs. Slot 9: one IP.
    PutIP(1, 2, 3, 0, 0, 0, 0.0, 2, 7);
    m.ipChains[3] = {1, 0, 0, 1, 1, 1};
    PutIP(4, 0, 9, 0, 0, 0, 400.0);
    m.ipChains[9] = {4, 0, 0, 4, 4, 1};
    std::uint8_t a[RoadDefAnnotationSize] = {};
    a[0] = 42;
    PagedArrayPut(m.annotations, 10, a);
    m.annotationChains[0] = {10, 0, 0, 10, 10, 1};
    TemplateChangeRecord t{};
    t.station = 0;
    t.next = 6;
    PagedArrayPut(m.templateChanges, 4, &t);
    t.station = 100;
    t.next = 0;
    t.prev = 4;
    PagedArrayPut(m.templateChanges, 6, &t);
    m.templateChains[0] = {4, 0, 6, 6, 4, 2};
    std::uint8_t r[RoadDefRangeSize] = {};
    Put<std::int16_t>(r, 9, 7);
    Put<std::int16_t>(r, 29, 5);
    PagedArrayPut(m.ranges, 1, r);
    m.rangeCount = 1;
    std::uint8_t q[RoadDefEquationSize] = {};
    Put<double>(q, 0, 600.0);
    Put<std::int16_t>(q, 9, 2);
    PagedArrayPut(m.equations, 1, q);
    m.equationCount = 1;
    std::uint8_t s[RoadDefSuperSize] = {};
    s[0] = 5;
    Put<std::int32_t>(s, 52, 0x01020304);
    PagedArrayPut(m.superelevations, 1, s);
    m.superCount = 1;
}

const char* const SmallRoadRecords = R"([
 {"kind": 1, "version": 13, "road": 7, "name": "Main St", "strings": 3, "ranges": 1, "equations": 1, "start": 0.0,
  "end": 420.5, "stale": 0, "current": 1, "marked": 2, "value4": 4.25, "byte81": 1, "supers": 1},
 {"kind": 2, "library": 1}, {"kind": 3, "c100": 9}, {"kind": 4}, {"kind": 5},
 {"kind": 6, "file": 0, "name": "Route", "type": 0, "href": 0, "vref": -1, "byte43": 1, "horizontal": 3,
  "vertical": 1, "annotations": 1, "templates": 2, "b50": 1, "b51": 1, "b52": 1, "b53": 1, "b54": 0, "b55": 1,
  "text56": "TEXT0", "style2b2": 7, "style4b2": 20, "b253": 1},
 {"kind": 6, "file": 1, "name": "Offset", "type": 1, "href": 0, "vref": 0, "horizontal": 1, "vertical": 0,
  "annotations": 0, "templates": 0, "b50": 0, "text56": "TEXT3", "style4b2": 23},
 {"kind": 6, "file": 2, "name": "Edge", "type": 1, "href": 1, "vref": -2, "horizontal": 1, "text56": "TEXT9",
  "style4b2": 29},
 {"kind": 7, "next": 2, "prev": 0, "f4": 0, "string": 0, "ipkind": 0, "north": 100.0},
 {"kind": 7, "next": 3, "prev": 1, "string": 0, "north": 200.0},
 {"kind": 7, "next": 0, "prev": 2, "string": 0, "north": 300.0},
 {"kind": 7, "next": 0, "prev": 0, "string": 0, "ipkind": 1},
 {"kind": 9, "a0": 42},
 {"kind": 10, "station": 0.0, "next": 2, "prev": 0},
 {"kind": 10, "station": 100.0, "next": 0, "prev": 1},
 {"kind": 7, "string": 1, "ipkind": 2, "ref38": 2, "ref58": 3},
 {"kind": 7, "string": 2, "ipkind": 0, "north": 400.0},
 {"kind": 11, "ref9": 3, "ref29": 1},
 {"kind": 12, "q0": 600.0, "ref9": 2},
 {"kind": 13, "s0": 5, "s52": 16909060}
])";

TEST_F(RoadDefTest, SmallRoadWrittenAndReadBackRenumbered)
{
    MakeSmallRoad();
    ASSERT_TRUE(WriteRoadDefFile()) << ::testing::PrintToString(conditions);
    EXPECT_EQ(Check("RDEF007", SmallRoadRecords), "");
    EXPECT_EQ(Files(), std::set<std::string>{"RDEF007"});
    const std::string written = suite_testing::readFile(dir.file("RDEF007"));

    // Read back into slots 0, 1, 2 with every list at consecutive indexes.
    FreeRoadModelTables();
    RoadModel().masterStart = 1000;  // left by the road open before
    bool converted = true;
    ASSERT_TRUE(ReadRoadDefFile(converted)) << ::testing::PrintToString(conditions);
    EXPECT_FALSE(converted);
    const TRoadModel& m = RoadModel();
    EXPECT_EQ(m.roadName, "Main St");
    EXPECT_EQ(m.masterStart, m.startStation);
    EXPECT_EQ(m.endStation, 420.5);
    EXPECT_EQ(m.currentString, 1);
    EXPECT_EQ(m.markedString, 2);
    EXPECT_EQ(m.roadValues[3], 4.25);
    EXPECT_EQ(m.settingsC[100], 9);
    EXPECT_EQ(StringNameOf(0), "Route");
    EXPECT_EQ(StringNameOf(1), "Offset");
    EXPECT_EQ(StringNameOf(2), "Edge");
    EXPECT_FALSE(StringRecord(3)[StringUsed]);
    EXPECT_FALSE(StringRecord(9)[StringUsed]);
    EXPECT_EQ(StringInt16(2, StringHorizontalRef), 1);
    EXPECT_EQ(StringInt16(2, StringVerticalRef), -2);
    // The fourth style block: the second with its own byte 2.
    EXPECT_EQ(std::memcmp(StringRecord(2) + StringStyle4, StringRecord(2) + StringStyle2, 2), 0);
    EXPECT_EQ(StringRecord(2)[StringStyle4 + 2], 29);
    const auto heads = [](const TAlignmentEntry& e) {
        return std::vector<int>{e.first, e.last, e.current, e.previous, e.next, e.count};
    };
    EXPECT_EQ(heads(m.ipChains[0]), (std::vector<int>{1, 3, 1, 0, 2, 3}));
    EXPECT_EQ(heads(m.verticalChains[0]), (std::vector<int>{4, 4, 4, 0, 0, 1}));
    EXPECT_EQ(heads(m.ipChains[1]), (std::vector<int>{5, 5, 5, 0, 0, 1}));
    EXPECT_EQ(heads(m.ipChains[2]), (std::vector<int>{6, 6, 6, 0, 0, 1}));
    EXPECT_EQ(heads(m.templateChains[0]), (std::vector<int>{1, 2, 1, 0, 2, 2}));
    EXPECT_EQ(m.ipTotal, 6);
    std::uint8_t e[RoadDefIPSize];
    PagedArrayGet(m.alignmentTable, 3, e);
    EXPECT_EQ(At<double>(e, 33), 300.0);
    EXPECT_EQ(At<std::int16_t>(e, 26), 2);  // its place in its list
    PagedArrayGet(m.alignmentTable, 5, e);  // the offset IP names the route's IPs by their new indexes
    EXPECT_EQ(At<std::int16_t>(e, 38), 2);
    EXPECT_EQ(At<std::int16_t>(e, 58), 3);
    EXPECT_EQ(CountTemplateRecords(0), 2);

    // Written again, the file is the same byte for byte (but for the out-of-date mark, which a
    // road without natural cross-sections gets on reading).
    EXPECT_TRUE(m.naturalSectionsStale);
    RoadModel().naturalSectionsStale = false;
    fs::remove(dir.file("RDEF007"));
    ASSERT_TRUE(WriteRoadDefFile());
    EXPECT_EQ(suite_testing::readFile(dir.file("RDEF007")), written);
    EXPECT_TRUE(conditions.empty());
}

// A file of one string with one horizontal IP and one superelevation record.
std::string OneStringRoad(int version, const std::string& ip = R"({"kind": 7, "north": 1.0})",
                          const std::string& after = "")
{
    return R"([{"kind": 1, "version": )" + std::to_string(version) +
           R"(, "road": 7, "name": "Old", "strings": 1, "supers": 1, "end": 100.0},
 {"kind": 2, "flag99": 5, "flag100": 1}, {"kind": 3}, {"kind": 4, "flag105": 1, "flag127": 2}, {"kind": 5},
 {"kind": 6, "file": 0, "name": "R", "horizontal": 1}, )" +
           ip + after + R"(, {"kind": 13, "s0": 5, "d2": 1.5, "s51": 7, "s52": 16909060, "s56": 9}])";
}

TEST_F(RoadDefTest, OlderVersionsAreConverted)
{
    for (const int version : {11, 12, 13}) {
        SCOPED_TRACE(version);
        Pack("RDEF007", OneStringRoad(version));
        RoadFlags() = TRoadFlags{};
        ASSERT_TRUE(OpenRoadDefinition()) << ::testing::PrintToString(conditions);
        std::uint8_t s[RoadDefSuperSize];
        PagedArrayGet(RoadModel().superelevations, 1, s);
        EXPECT_EQ(At<double>(s, 2), 1.5);
        EXPECT_EQ(s[51], 7);
        EXPECT_EQ(s[56], 9);
        // Version 11: bytes 52 to 55 cleared, and the road to be saved.
        EXPECT_EQ(At<std::int32_t>(s, 52), version == 11 ? 0 : 0x01020304);
        EXPECT_EQ(RoadFlags().toBeSaved, version == 11);
        EXPECT_EQ(RoadModified(), true);  // no natural cross-sections newer than the surfaces
        // Flag bytes other than 0 and 1 are read as 0.
        EXPECT_EQ(RoadModel().settingsA[99], 0);
        EXPECT_EQ(RoadModel().settingsA[100], 1);
        EXPECT_EQ(RoadModel().settingsD[105], 1);
        EXPECT_EQ(RoadModel().settingsD[127], 0);
    }

    // Version 10: the old superelevation records after a route IP become superelevation records;
    // the header's count does not count. A right-hand IP takes the doubles in order and exchanges
    // the pivot codes 1 and 2; a left-hand one exchanges the doubles in pairs and keeps the code.
    const std::string old = R"(, {"kind": 0, "oldCount": 1},
 {"kind": 0, "old43": 3, "old44": 44.0, "old52": 52.0, "old60": 60.0, "old68": 68.0, "old76": 76.0, "oldPivot": 1,
  "old94": 2.5})";
    for (const double deflection : {0.5, -0.5}) {
        SCOPED_TRACE(deflection);
        Pack("RDEF007", OneStringRoad(10, R"({"kind": 7, "oldSuper": 1, "deflection": )" + std::to_string(deflection) + "}", old));
        RoadFlags() = TRoadFlags{};
        bool converted = false;
        ASSERT_TRUE(ReadRoadDefFile(converted)) << ::testing::PrintToString(conditions);
        EXPECT_TRUE(converted);
        const TRoadModel& m = RoadModel();
        ASSERT_EQ(m.superCount, 1);
        std::uint8_t s[RoadDefSuperSize];
        PagedArrayGet(m.superelevations, 1, s);
        EXPECT_EQ(s[0], 5);
        EXPECT_EQ(s[1], 3);
        EXPECT_EQ(At<double>(s, 34), 76.0);
        const bool right = deflection > 0;
        EXPECT_EQ(At<double>(s, 2), right ? 44.0 : 52.0);
        EXPECT_EQ(At<double>(s, 10), right ? 52.0 : 44.0);
        EXPECT_EQ(At<double>(s, 18), right ? 60.0 : 68.0);
        EXPECT_EQ(At<double>(s, 26), right ? 68.0 : 60.0);
        EXPECT_EQ(s[42], right ? 2 : 1);
        EXPECT_EQ(At<double>(s, 43), -2.5);
        EXPECT_TRUE(m.naturalSectionsStale);
    }

    // Version 14 is refused with condition 2.
    Pack("RDEF007", OneStringRoad(14));
    conditions.clear();
    EXPECT_FALSE(OpenRoadDefinition());
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionWrongVersion});
    EXPECT_EQ(RoadModel().ipChains[0].first, 0);
}

TEST_F(RoadDefTest, DamagedFilesAreRefused)
{
    MakeSmallRoad();
    ASSERT_TRUE(WriteRoadDefFile());
    const std::string good = suite_testing::readFile(dir.file("RDEF007"));
    // A record of the good file with one field changed.
    auto patched = [&](int record, int offset, std::vector<std::uint8_t> bytes) {
        std::string f = good;
        for (size_t i = 0; i < bytes.size(); ++i) f[static_cast<size_t>(record * 351 + offset) + i] = static_cast<char>(bytes[i]);
        return f;
    };
    const struct {
        const char* what;
        std::string file;
        int condition;
    } cases[] = {
        {"version 9", patched(0, 1, {9, 0}), RoadConditionWrongVersion},
        {"version 14", patched(0, 1, {14, 0}), RoadConditionWrongVersion},
        {"no strings", patched(0, 22, {0, 0}), RoadConditionNoRoadDefinition},
        {"77 strings", patched(0, 22, {77, 0}), RoadConditionTooManyStrings},
        {"first record not a header", patched(0, 0, {6}), RoadConditionTooManyStrings},
        {"string file number 80", patched(6, 1, {80, 0}), RoadConditionTooManyStrings},
        {"two strings of one number", patched(7, 1, {0, 0}), RoadConditionTooManyStrings},
        {"horizontal reference beyond the strings", patched(7, 21, {5, 0}), RoadConditionTooManyStrings},
        {"1001 IPs", patched(5, 38, {0xE9, 0x03}), RoadConditionTooManyStrings},
        {"negative count", patched(5, 40, {0xFF, 0xFF}), RoadConditionTooManyStrings},
        {"next link into nowhere", patched(9, 1, {0x40, 0}), RoadConditionTooManyStrings},
        {"previous link outside the list", patched(11, 3, {2, 0}), RoadConditionTooManyStrings},
        {"offset IP naming no IP", patched(15, 39, {50, 0}), RoadConditionTooManyStrings},
        {"range naming no IP", patched(17, 10, {7, 0}), RoadConditionTooManyStrings},
        {"annotation where an IP belongs", patched(9, 0, {9}), RoadConditionTooManyStrings},
        {"101 ranges", patched(0, 24, {101, 0}), RoadConditionTooManyStrings},
        {"cut short", good.substr(0, good.size() - 100), RoadConditionIoError},
        {"header only", good.substr(0, 351), RoadConditionIoError},
        {"empty", std::string(), RoadConditionIoError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("RDEF007", c.file);
        conditions.clear();
        EXPECT_FALSE(OpenRoadDefinition());
        EXPECT_EQ(conditions, std::vector<int>{c.condition});
        // The road model is left empty.
        EXPECT_EQ(RoadModel().ipChains[0].first, 0);
        EXPECT_FALSE(StringRecord(0)[StringUsed]);
        EXPECT_EQ(RoadModel().stringCount, 0);
    }
    // The string saved as current is made the editor's current one, only when the road opened.
    std::vector<int> made;
    RoadDataSeams().MakeStringCurrent = [&](int string) { made.push_back(string); };
    dir.write("RDEF007", good.substr(0, good.size() / 2));
    EXPECT_FALSE(OpenRoadDefinition());
    EXPECT_TRUE(made.empty());
    dir.write("RDEF007", good);
    EXPECT_TRUE(OpenRoadDefinition());
    EXPECT_EQ(made, std::vector<int>{RoadModel().currentString});
    RoadDataSeams().MakeStringCurrent = nullptr;
}

TEST_F(RoadDefTest, FailedSaveKeepsTheOldFile)
{
    MakeSmallRoad();
    ASSERT_TRUE(WriteRoadDefFile());
    const std::string before = suite_testing::readFile(dir.file("RDEF007"));
    RoadModel().roadName = "Renamed";
    for (const int err : {ENOSPC, EIO}) {
        for (const long after : {0L, 1L, 9L, 18L}) {
            SCOPED_TRACE(std::to_string(err) + " after " + std::to_string(after));
            conditions.clear();
            RoadFlags().toBeSaved = true;
            RecordFileFaults().BeforeWrite = [&](const std::string&, long record) { return record >= after ? err : 0; };
            EXPECT_FALSE(SaveRoadDefinition());
            RecordFileFaults() = TRecordFileFaults{};
            EXPECT_EQ(conditions, std::vector<int>{RoadConditionIoError});
            EXPECT_TRUE(RoadFlags().toBeSaved);
            EXPECT_EQ(suite_testing::readFile(dir.file("RDEF007")), before);
            EXPECT_EQ(Files(), std::set<std::string>{"RDEF007"});
        }
    }
    ASSERT_TRUE(SaveRoadDefinition());
    EXPECT_FALSE(RoadFlags().toBeSaved);
    EXPECT_EQ(Check("RDEF007", Records(R"({"kind": 1, "name": "Renamed"})", 19)), "");
}

TEST_F(RoadDefTest, CopyRoadFiles)
{
    MakeSmallRoad();
    SetCurrentRoadIndex(3);
    ASSERT_TRUE(WriteRoadDefFile());
    dir.write("NATSU003", std::string(185 * 2, 'S'));
    // Road 8's old files.
    dir.write("RDEF008", std::string(351, 'x'));
    dir.write("NATXS008", std::string(84, 'x'));
    dir.write("RVAL008", std::string(149, 'x'));
    std::vector<std::pair<int, std::string>> info;
    RoadDataSeams().SetRoadInfoString = [&](int road, const std::string& name) { info.emplace_back(road, name); };

    // A write that fails, and a damaged source: road 8 keeps its files.
    const auto before = Files();
    RecordFileFaults().BeforeWrite = [](const std::string&, long record) { return record >= 3 ? ENOSPC : 0; };
    EXPECT_FALSE(CopyRoadFiles(3, 8, "Copy"));
    RecordFileFaults() = TRecordFileFaults{};
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(suite_testing::readFile(dir.file("RDEF008")), std::string(351, 'x'));
    const std::string source = suite_testing::readFile(dir.file("RDEF003"));
    for (const auto& damaged : {std::string(), source.substr(0, 500), std::string(351, '\x01')}) {
        dir.write("RDEF003", damaged);
        conditions.clear();
        EXPECT_FALSE(CopyRoadFiles(3, 8, "Copy"));
        EXPECT_EQ(conditions.size(), 1u);
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(suite_testing::readFile(dir.file("NATXS008")), std::string(84, 'x'));
    }
    fs::remove(dir.file("RDEF003"));
    conditions.clear();
    EXPECT_FALSE(CopyRoadFiles(3, 8, "Copy"));
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionNoRoadDefinition});
    EXPECT_TRUE(info.empty());

    // Road 3 has no NATXS: road 8 ends without one, its header renumbered, renamed and stale.
    dir.write("RDEF003", source);
    ASSERT_TRUE(CopyRoadFiles(3, 8, "Copy"));
    EXPECT_EQ(Check("RDEF008", Records(R"({"kind": 1, "road": 8, "name": "Copy", "stale": 1, "strings": 3})", 19)), "");
    EXPECT_EQ(suite_testing::readFile(dir.file("RDEF008")).substr(351), source.substr(351));
    EXPECT_EQ(suite_testing::readFile(dir.file("NATSU008")), std::string(185 * 2, 'S'));
    EXPECT_FALSE(fs::exists(dir.file("NATXS008")));
    EXPECT_FALSE(fs::exists(dir.file("RVAL008")));
    EXPECT_EQ(info.back(), (std::pair<int, std::string>{8, "Copy"}));
}

TEST_F(RoadDefTest, CloseRoadDecisions)
{
    int hooks = 0;
    RoadChangedHandler = [] {};
    std::vector<std::string> asked;
    int answer = 0;
    RoadDataSeams().AskYesNoCancel = [&](const std::string& text) {
        asked.push_back(text);
        return answer;
    };
    RoadDataSeams().RemoveStationLabels = [&] { ++hooks; };
    auto fresh = [&](bool toBeSaved, bool modified) {
        FreeRoadModelTables();
        MakeSmallRoad();
        RoadFlags().toBeSaved = toBeSaved;
        RoadFlags().modified = modified;
        RoadFileMarks() = TRoadFileMarks{};
        for (const auto& f : Files()) fs::remove(dir.file(f));
        conditions.clear();
        errors.clear();
    };

    // Cancel: nothing is written, the road stays open and marked.
    fresh(true, false);
    answer = 0;
    EXPECT_FALSE(CloseRoad(true, false));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(RoadFlags().toBeSaved);

    // No: the temporary files and a NATSU without its RDEF go, the marks are cleared.
    fresh(true, true);
    answer = 2;
    dir.write("NATXS007", std::string(84, 'n'));
    dir.write("NATSU007", std::string(185, 's'));
    dir.write("RVAL007", std::string(149, 'r'));
    RoadFileMarks() = {true, true};
    EXPECT_TRUE(CloseRoad(true, false));
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(RoadModified());

    // Yes, or no question: the definition is saved; a problem mark is reported once.
    fresh(true, false);
    RoadModel().problemMark = true;
    EXPECT_TRUE(CloseRoad(false, false));
    EXPECT_EQ(Files(), std::set<std::string>{"RDEF007"});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(RoadModel().problemMark);
    EXPECT_FALSE(RoadFlags().toBeSaved);

    // Forced with stale natural cross-sections: the road values are erased, not written.
    fresh(false, true);
    RoadModel().naturalSectionsStale = true;
    dir.write("RVAL007", std::string(149, 'r'));
    EXPECT_TRUE(CloseRoad(false, true));
    EXPECT_EQ(Files(), std::set<std::string>{"RDEF007"});

    // Forced on a road without natural cross-sections: there are no road values to write, so the
    // saved road is no longer modified (closing it asks nothing) and an old RVAL goes; the commands
    // that need the values still refuse.
    // The save is told as one with its road values (the road heads the recent roads).
    fresh(true, true);
    ReleaseNatXS();
    dir.write("RVAL007", std::string(149, 'r'));
    // While the files are written the road save guard is held (the project cannot close); after
    // the save it is free again.
    // The hourglass is up meanwhile, and down again after.
    int saved = 0, busy = 0, busyWhileSaving = 0;
    bool guarded = false;
    RoadDataSeams().SetBusyCursor = [&](bool on) { busy += on ? 1 : -1; };
    RoadDataSeams().RValWritten = [&] {
        ++saved;
        guarded = OleCriticalSection().InUse();
        busyWhileSaving = busy;
    };
    EXPECT_TRUE(CloseRoad(false, true));
    RoadDataSeams().RValWritten = nullptr;
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(guarded);
    EXPECT_EQ(busyWhileSaving, 1);
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(OleCriticalSection().InUse());
    EXPECT_FALSE(RoadModified());
    EXPECT_TRUE(fs::exists(dir.file("RDEF007")));
    EXPECT_FALSE(fs::exists(dir.file("RVAL007")));
    const std::size_t questions = asked.size();
    EXPECT_TRUE(CloseRoad(true, false));
    EXPECT_EQ(asked.size(), questions);
    EXPECT_FALSE(SaveRoadIfModified());

    // Forced, but the natural cross-sections cannot be read: the road values cannot be written, a
    // failure, and the road stays modified.
    fresh(false, true);
    ReleaseNatXS();
    dir.write("NATXS007", std::string(50, 'n'));
    EXPECT_FALSE(CloseRoad(false, true));
    EXPECT_TRUE(RoadFlags().modified);
    ReleaseNatXS();

    // A save that fails answers false and keeps the mark.
    fresh(true, false);
    RecordFileFaults().BeforeWrite = [](const std::string&, long) { return EIO; };
    EXPECT_FALSE(CloseRoad(false, false));
    RecordFileFaults() = TRecordFileFaults{};
    EXPECT_EQ(busy, 0) << "a failed save puts the cursor back too";
    EXPECT_TRUE(RoadFlags().toBeSaved);
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionIoError});

    // Without a current road nothing happens.
    fresh(true, true);
    SetCurrentRoadIndex(0);
    EXPECT_TRUE(CloseRoad(false, true));
    EXPECT_TRUE(Files().empty());
    RoadChangedHandler = nullptr;
}

TEST_F(RoadDefTest, RoadValuesWrittenWhenModifiedAndNewRoads)
{
    MakeSmallRoad();
    // Not modified and the values exist: nothing to do.
    dir.write("RVAL007", std::string(149, 'r'));
    EXPECT_TRUE(SaveRoadIfModified());
    EXPECT_EQ(suite_testing::readFile(dir.file("RVAL007")), std::string(149, 'r'));
    // Modified, and the values cannot be written: message, false, still modified.
    RoadFlags().modified = true;
    EXPECT_FALSE(SaveRoadIfModified());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(RoadFlags().modified);
    EXPECT_EQ(suite_testing::readFile(dir.file("RVAL007")), std::string(149, 'r'));

    // A temporary RVAL and NATXS and an orphan NATSU are erased when the changes are discarded.
    dir.write("NATXS007", std::string(84, 'n'));
    dir.write("NATSU007", std::string(185, 's'));
    RoadFileMarks() = {true, true};
    int changed = 0;
    static int* counter = nullptr;
    counter = &changed;
    RoadChangedHandler = [] { ++*counter; };
    DiscardRoadChanges();
    RoadChangedHandler = nullptr;
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(Files().empty());

    // A new road: without the editor nothing is erased; with it every file but NATSU goes.
    for (const char* f : {"RDEF007", "NATSU007", "DESXS007"}) dir.write(f, "x");
    EXPECT_FALSE(NewRoadAndClearFiles());
    EXPECT_EQ(Files().size(), 3u);
    RoadDataSeams().CreateNewRoad = [] { return true; };
    EXPECT_TRUE(NewRoadAndClearFiles());
    EXPECT_EQ(Files(), std::set<std::string>{"NATSU007"});
}

TEST_F(RoadDefTest, DuplicateTemplateChangesAreRemoved)
{
    ASSERT_TRUE(CreateRoadModelTables());
    TRoadModel& m = RoadModel();
    const double stations[] = {0.0, 50.0, 50.0005, 80.0};
    for (int i = 0; i < 4; ++i) {
        TemplateChangeRecord t{};
        t.station = stations[i];
        t.next = static_cast<std::int16_t>(i < 3 ? i + 2 : 0);
        t.prev = static_cast<std::int16_t>(i);
        PagedArrayPut(m.templateChanges, i + 1, &t);
    }
    m.templateChains[0] = {1, 0, 2, 4, 1, 4};
    RemoveDuplicateTemplateChanges();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(CountTemplateRecords(0), 3);
    std::vector<double> left;
    TemplateChangeRecord t;
    for (int n = m.templateChains[0].first; n > 0; n = t.next) {
        PagedArrayGet(m.templateChanges, n, &t);
        const double station = t.station;
        left.push_back(station);
    }
    EXPECT_EQ(left, (std::vector<double>{0.0, 50.0005, 80.0}));
    PagedArrayGet(m.templateChanges, 3, &t);
    EXPECT_EQ(t.prev, 1);
}

TEST_F(RoadDefTest, TemplateChangesKeepTheirIPAndTheLibraryIsReloaded)
{
    MakeSmallRoad();
    TRoadModel& m = RoadModel();
    // The second template change of the route refers to the route's third IP (record 7).
    TemplateChangeRecord t;
    PagedArrayGet(m.templateChanges, 6, &t);
    t.ip = 7;
    PagedArrayPut(m.templateChanges, 6, &t);
    std::vector<std::tuple<int, int, int>> flags;
    int reloads = 0;
    RoadDataSeams().TemplateLibraryName = [](int number) { return number == 1 ? std::string() : "LIB"; };
    RoadDataSeams().ReloadTemplateLibrary = [&] { ++reloads; };
    RoadDataSeams().SetRoadInfoFlag = [&](int road, int group, int bit) { flags.emplace_back(road, group, bit); };
    int current = 0;
    RoadDataSeams().SetProjectCurrentRoad = [&](int road) { current = road; };
    ASSERT_TRUE(SaveRoadDefinition());
    EXPECT_EQ(flags, (std::vector<std::tuple<int, int, int>>{{7, 5, 2}}));
    // The saved road is the project's current one.
    EXPECT_EQ(current, 7);

    FreeRoadModelTables();
    errors.clear();
    bool converted;
    ASSERT_TRUE(ReadRoadDefFile(converted)) << ::testing::PrintToString(conditions);
    // Read back at consecutive indexes: the route's IPs are 1, 2, 3, its changes 1 and 2.
    PagedArrayGet(RoadModel().templateChanges, 2, &t);
    const int ip = t.ip;
    EXPECT_EQ(ip, 3);
    // Library 1 has no name in this project: told, made current and reloaded all the same.
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(23285)});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(GetTemplateLibraryIndex(), 1);

    // A template change that refers to an IP beyond the road's is a damaged file.
    PagedArrayGet(RoadModel().templateChanges, 2, &t);
    t.ip = 3;
    ASSERT_TRUE(WriteRoadDefFile());
    std::string bytes = suite_testing::readFile(dir.file("RDEF007"));
    // The template change records are kind 10; the second one's IP reference at file offset 10.
    std::size_t at = 0;
    int seen = 0;
    for (std::size_t r = 0; r + 351 <= bytes.size(); r += 351)
        if (bytes[r] == 10 && ++seen == 2) at = r + 10;
    ASSERT_NE(at, 0u);
    bytes[at] = 99;
    bytes[at + 1] = 0;
    dir.write("RDEF007", bytes);
    conditions.clear();
    EXPECT_FALSE(ReadRoadDefFile(converted));
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionTooManyStrings});
}

} // namespace
