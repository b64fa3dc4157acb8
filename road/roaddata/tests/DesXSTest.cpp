// The design cross-section store of a road against DESXS files packed and checked by
// tests/tools/roadfiles.py: fields at their offsets, the parent order, cursors, saves that fail,
// the line searches of the batter methods and the section display list.
#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DesXSTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(7);
    }
    void TearDown() override
    {
        FreeSectionDisplayList();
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
    void Pack(const std::string& records, const std::string& file = "DESXS007")
    {
        ASSERT_EQ(Tool("pack DESXS '" + dir.file(file) + "'", records), "");
    }
    std::string Check(const std::string& records) { return Tool("check DESXS '" + dir.file("DESXS007") + "'", records); }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        return names;
    }
    static std::string Error(int kind) { return FormatRoadMessage(kind, LoadLangString(DesXSFileText)); }
    // Marks the store changed without changing what it holds.
    static void Touch()
    {
        TDesXSElement h;
        ASSERT_TRUE(GetDesXSElement(0, h));
        ASSERT_TRUE(PutDesXSElement(0, h));
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

// Sections at 100, 120 and 140. The first has two surfaces (left and right), the left one with two
// lines; texts and design points under the first two sections.
const char* const DesThreeSections = R"([
 {"kind": 0, "version": 8},
 {"kind": 1, "station": 100.0}, {"kind": 1, "rec": 1, "sequence": 1},
 {"kind": 2, "offset": 0.0, "level": 50.0, "name": "LEFT", "side": -1},
 {"kind": 3, "name": "Subgrade"},
 {"kind": 4, "offset": 0.0, "level": 50.0, "id": 11},
 {"kind": 4, "offset": -3.5, "level": 49.9, "id": 12},
 {"kind": 3, "name": "TOP"},
 {"kind": 4, "offset": 0.0, "level": 50.2, "id": 13},
 {"kind": 2, "offset": 0.0, "level": 50.0, "name": "RIGHT", "side": 1},
 {"kind": 3, "name": "TOP"},
 {"kind": 4, "offset": 0.0, "level": 50.2, "id": 13},
 {"kind": 4, "offset": 3.5, "level": 50.1, "id": 14},
 {"kind": 6, "a": 1}, {"kind": 6, "rec": 1}, {"kind": 6, "rec": 2, "text": "first"}, {"kind": 6, "rec": 3},
 {"kind": 6, "a": 2}, {"kind": 6, "rec": 1}, {"kind": 6, "rec": 2, "text": "second"}, {"kind": 6, "rec": 3},
 {"kind": 5, "offset": -3.5, "level": 49.9, "id": 12},
 {"kind": 5, "offset": 3.5, "level": 50.1, "id": 0},
 {"kind": 1, "station": 120.0}, {"kind": 1, "rec": 1, "sequence": 2},
 {"kind": 5, "offset": 1.0, "level": 51.0, "id": 99},
 {"kind": 1, "station": 140.0}, {"kind": 1, "rec": 1, "sequence": 3}
])";

TEST_F(DesXSTest, FieldsReadAndWrittenAtTheirOffsets)
{
    const std::string longText(32, 'a');
    const std::string records = R"([
 {"kind": 0, "version": 8, "field3": 3, "ext1": 5.5, "ext2": 13.5, "ext3": 21.5, "ext4": 29.5, "field37": 37.5,
  "byte45": 45, "field46": 46},
 {"kind": 1, "station": 1.5, "v9": 9.5, "v17": 17.5, "v25": 25.5},
 {"kind": 1, "rec": 1, "v33": 33.5, "sequence": 41, "byte43": 43, "f44": 44, "f48": 48, "f52": 52, "f56": 56,
  "f60": 60, "f64": -64},
 {"kind": 2, "offset": -1.25, "level": 9.25, "name": "Caf\u00e9 side", "side": -1},
 {"kind": 3, "name": "Line"},
 {"kind": 4, "offset": 1.125, "level": 9.125, "id": 17},
 {"kind": 6, "a": 1001}, {"kind": 6, "rec": 1, "b": 2002},
 {"kind": 6, "rec": 2, "text": ")" + longText + R"("}, {"kind": 6, "rec": 3, "text2": "tail"},
 {"kind": 5, "offset": 2.5, "level": 10.5, "id": 21}
])";
    Pack(records);
    RoadDataSeams().EntityExists = [](long id) { return id == 17 || id == 21; };
    TDesXSElement e;
    ASSERT_TRUE(ReadDesXSHeader(e)) << ::testing::PrintToString(errors);
    EXPECT_EQ(e.Int16At(1), 8);
    EXPECT_EQ(e.Int16At(3), 3);
    EXPECT_EQ(e.DoubleAt(5), 5.5);
    EXPECT_EQ(e.DoubleAt(13), 13.5);
    EXPECT_EQ(e.DoubleAt(21), 21.5);
    EXPECT_EQ(e.DoubleAt(29), 29.5);
    EXPECT_EQ(e.DoubleAt(37), 37.5);
    EXPECT_EQ(e.content[45], 45);
    EXPECT_EQ(e.Int16At(46), 46);
    // A section's two records make one element: the second record's fields follow the first's.
    ASSERT_TRUE(FirstDesXS(e));
    EXPECT_EQ(e.DoubleAt(1), 1.5);
    EXPECT_EQ(e.DoubleAt(9), 9.5);
    EXPECT_EQ(e.DoubleAt(17), 17.5);
    EXPECT_EQ(e.DoubleAt(25), 25.5);
    EXPECT_EQ(e.DoubleAt(33), 33.5);
    EXPECT_EQ(e.Int16At(41), 41);
    EXPECT_EQ(e.content[43], 43);
    EXPECT_EQ(e.Int32At(44), 44);
    EXPECT_EQ(e.Int32At(52), 52);
    EXPECT_EQ(e.Int32At(64), -64);
    ASSERT_TRUE(FirstDesXSSurface(e));
    EXPECT_EQ(e.DoubleAt(1), -1.25);
    EXPECT_EQ(e.DoubleAt(9), 9.25);
    EXPECT_EQ(e.ShortStringAt(17, 20), "Caf\u00e9 side");
    EXPECT_EQ(e.Int16At(38), -1);
    ASSERT_TRUE(FirstDesXSLine(e));
    EXPECT_EQ(e.ShortStringAt(1, 20), "Line");
    ASSERT_TRUE(FirstDesXSVertex(e));
    EXPECT_EQ(e.DoubleAt(1), 1.125);
    EXPECT_EQ(e.DoubleAt(9), 9.125);
    EXPECT_EQ(e.Int32At(17), 17);
    // A text's four records: 24 bytes, 60 bytes, then its text of up to 64 in two halves.
    ASSERT_TRUE(FirstDesXSText(e));
    EXPECT_EQ(e.Int32At(1), 1001);
    EXPECT_EQ(e.Int32At(25), 2002);
    EXPECT_EQ(e.ShortStringAt(85, 64), longText + "tail");
    ASSERT_TRUE(FirstDesXSPoint(e));
    EXPECT_EQ(e.DoubleAt(1), 2.5);
    EXPECT_EQ(e.DoubleAt(9), 10.5);
    EXPECT_EQ(e.Int32At(17), 21);

    // Saved as read: the tool finds every field again.
    Touch();
    ASSERT_TRUE(SaveDesXS());
    EXPECT_FALSE(DesXSChanged());
    EXPECT_EQ(Check(records), "");
    EXPECT_EQ(Files(), std::set<std::string>{"DESXS007"});
}

TEST_F(DesXSTest, CursorsWalkTheSections)
{
    Pack(DesThreeSections);
    RoadDataSeams().EntityExists = [](long) { return true; };
    TDesXSElement e;
    // The station search within 0.001, both ways; a miss lands on the next section up.
    ASSERT_TRUE(FindDesXS(e, 140.0));
    ASSERT_TRUE(FindDesXS(e, 100.0004));
    EXPECT_EQ(e.DoubleAt(1), 100.0);
    EXPECT_FALSE(FindDesXS(e, 110.0));
    EXPECT_EQ(e.DoubleAt(1), 120.0);
    EXPECT_FALSE(FindDesXS(e, 500.0));
    EXPECT_EQ(e.DoubleAt(1), 140.0);
    EXPECT_FALSE(NextDesXS(e));  // past the last: the cursor is cleared
    EXPECT_FALSE(CurrentDesXS(e));
    ASSERT_TRUE(NextDesXS(e));   // and the next is the first again
    EXPECT_EQ(e.DoubleAt(1), 100.0);

    std::vector<std::string> walk;
    for (bool s = FirstDesXSSurface(e); s; s = NextDesXSSurface(e)) {
        walk.push_back(e.ShortStringAt(17, 20));
        for (bool l = FirstDesXSLine(e); l; l = NextDesXSLine(e)) {
            walk.push_back(e.ShortStringAt(1, 20));
            for (bool v = FirstDesXSVertex(e); v; v = NextDesXSVertex(e)) walk.push_back(std::to_string(e.Int32At(17)));
        }
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"LEFT", "Subgrade", "11", "12", "TOP", "13", "RIGHT", "TOP", "13", "14"}));
    ASSERT_TRUE(CurrentDesXSSurface(e));
    EXPECT_EQ(e.ShortStringAt(17, 20), "RIGHT");  // the end keeps the cursor
    ASSERT_TRUE(PrevDesXSVertex(e));
    EXPECT_EQ(e.Int32At(17), 13);
    EXPECT_FALSE(PrevDesXSVertex(e));

    std::vector<int> texts;
    for (bool t = FirstDesXSText(e); t; t = NextDesXSText(e)) texts.push_back(e.Int32At(1));
    EXPECT_EQ(texts, (std::vector<int>{1, 2}));
    std::vector<double> points;
    for (bool p = FirstDesXSPoint(e); p; p = NextDesXSPoint(e)) points.push_back(e.DoubleAt(1));
    EXPECT_EQ(points, (std::vector<double>{-3.5, 3.5}));

    // A line by name (case ignored) and plan point id, over every surface of the section.
    ASSERT_TRUE(FindDesXS(e, 100.0));
    ASSERT_TRUE(FindDesXSLineByName("top", 14, e));
    EXPECT_EQ(e.DoubleAt(1), 3.5);
    ASSERT_TRUE(CurrentDesXSSurface(e));
    EXPECT_EQ(e.ShortStringAt(17, 20), "RIGHT");
    EXPECT_TRUE(FindDesXSLineByName("nothing", 14, e));  // the vertex under the cursor has the id
    EXPECT_TRUE(FindDesXSLineByName("SUBGRADE", 12, e));
    EXPECT_EQ(e.DoubleAt(1), -3.5);
    EXPECT_FALSE(FindDesXSLineByName("SUBGRADE", 13, e));

    // The middle section has points and no surfaces; the last has nothing under it.
    ASSERT_TRUE(NextDesXS(e));
    EXPECT_FALSE(FirstDesXSSurface(e));
    EXPECT_TRUE(FirstDesXSPoint(e));
    ASSERT_TRUE(NextDesXS(e));
    EXPECT_FALSE(FirstDesXSPoint(e));
    EXPECT_FALSE(FirstDesXSText(e));
    EXPECT_FALSE(DesXSChanged());
}

TEST_F(DesXSTest, MissingPlanPointsGetTemporaryIdsSavedAsZero)
{
    Pack(DesThreeSections);
    RoadDataSeams().EntityExists = [](long id) { return id == 11 || id == 12 || id == 14; };
    TDesXSElement e;
    ASSERT_TRUE(FirstDesXS(e));
    ASSERT_TRUE(FirstDesXSSurface(e));
    ASSERT_TRUE(FirstDesXSLine(e));
    ASSERT_TRUE(NextDesXSLine(e));
    ASSERT_TRUE(FirstDesXSVertex(e));
    EXPECT_LT(e.Int32At(17), 0);  // 13 is gone from the plan
    std::vector<int> ids;
    for (bool p = FirstDesXSPoint(e); p; p = NextDesXSPoint(e)) ids.push_back(e.Int32At(17));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 12);
    EXPECT_LT(ids[1], 0);  // 0: a new temporary id
    EXPECT_FALSE(DesXSChanged());
    EXPECT_TRUE(SaveDesXS());  // unchanged: nothing written
    Touch();
    ASSERT_TRUE(SaveDesXS());
    EXPECT_EQ(Check(R"([{"kind": 0}, {"kind": 1}, {"kind": 1},
 {"kind": 2}, {"kind": 3}, {"kind": 4, "id": 11}, {"kind": 4, "id": 12}, {"kind": 3}, {"kind": 4, "id": 0},
 {"kind": 2}, {"kind": 3}, {"kind": 4, "id": 0}, {"kind": 4, "id": 14},
 {"kind": 6}, {"kind": 6}, {"kind": 6, "text": "first"}, {"kind": 6},
 {"kind": 6}, {"kind": 6}, {"kind": 6, "text": "second"}, {"kind": 6},
 {"kind": 5, "id": 12}, {"kind": 5, "id": 0},
 {"kind": 1}, {"kind": 1}, {"kind": 5, "id": 0}, {"kind": 1}, {"kind": 1}])"),
              "");
}

TEST_F(DesXSTest, NewStoreAndMissingFile)
{
    // A missing file is created holding a new header only.
    TDesXSElement e;
    ASSERT_TRUE(ReadDesXSHeader(e));
    EXPECT_EQ(e.Int16At(1), 8);
    EXPECT_EQ(e.DoubleAt(5), RoadNull);
    EXPECT_FALSE(FirstDesXS(e));
    EXPECT_EQ(Check(R"([{"kind": 0, "version": 8, "ext1": 1e308, "ext2": 1e308, "ext3": 1e308, "ext4": 1e308,
 "field46": 0}])"),
              "");
    EXPECT_TRUE(errors.empty());

    // A new store takes the natural cross-section header's field at 37; it is changed only when
    // it replaced a store.
    ReleaseDesXS();
    ASSERT_EQ(Tool("pack NATXS '" + dir.file("NATXS007") + "'", R"([{"kind": 0, "version": 4, "field37": 6}])"), "");
    ASSERT_TRUE(InitDesXSStore());
    EXPECT_FALSE(DesXSChanged());
    ASSERT_TRUE(ReadDesXSHeader(e));
    EXPECT_EQ(e.Int16At(46), 6);
    ASSERT_TRUE(InitDesXSStore());
    EXPECT_TRUE(DesXSChanged());

    // Elements come from the free list, in blocks of 100.
    std::int32_t a = 0, n = 0;
    ASSERT_TRUE(AllocDesXSElement(a));
    EXPECT_EQ(a, 1);
    FreeDesXSElement(a);
    for (int i = 0; i < 101; ++i) ASSERT_TRUE(AllocDesXSElement(n));
    EXPECT_EQ(n, 101);
    EXPECT_FALSE(GetDesXSElement(5000, e));
    EXPECT_FALSE(PutDesXSElement(-1, e));
}

TEST_F(DesXSTest, DamagedFilesAreRefused)
{
    const std::string header = R"({"kind": 0, "version": 8})";
    const std::string section = R"({"kind": 1}, {"kind": 1, "rec": 1})";
    const struct {
        const char* what;
        std::string records;
        int cut;     // bytes removed from the end
        int error;   // 0: refused without a message
    } cases[] = {
        {"version 7", R"([{"kind": 0, "version": 7}])", 0, 0},
        {"version 9", R"([{"kind": 0, "version": 9}, {"kind": 1}, {"kind": 1, "rec": 1}])", 0, 0},
        {"first record not a header", R"([{"kind": 1, "version": 8}])", 0, 0},
        {"empty file", "[]", 0, 1},
        {"part header", "[" + header + "]", 20, 1},
        {"section without its second record", "[" + header + R"(, {"kind": 1}])", 0, 1},
        {"text cut short", "[" + header + ", " + section + R"(, {"kind": 6}, {"kind": 6, "rec": 1}])", 0, 1},
        {"surface before any section", "[" + header + R"(, {"kind": 2}])", 0, 3},
        {"point before any section", "[" + header + R"(, {"kind": 5}])", 0, 3},
        {"text before any section", "[" + header + R"(, {"kind": 6}, {"kind": 6}, {"kind": 6}, {"kind": 6}])", 0, 3},
        {"line right after a section", "[" + header + ", " + section + R"(, {"kind": 3}])", 0, 3},
        {"vertex right after a surface", "[" + header + ", " + section + R"(, {"kind": 2}, {"kind": 4}])", 0, 3},
        {"vertex of a new section on the old line",
         "[" + header + ", " + section + R"(, {"kind": 2}, {"kind": 3}, {"kind": 4}, )" + section +
             R"(, {"kind": 4}])",
         0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseDesXS();
        errors.clear();
        Pack(c.records);
        if (c.cut > 0) fs::resize_file(dir.file("DESXS007"), fs::file_size(dir.file("DESXS007")) - c.cut);
        const std::string before = suite_testing::readFile(dir.file("DESXS007"));
        TDesXSElement e;
        EXPECT_FALSE(EnsureDesXSLoaded());
        EXPECT_EQ(DesXSState(), -2);
        EXPECT_EQ(errors, c.error ? std::vector<std::string>{Error(c.error)} : std::vector<std::string>{});
        EXPECT_FALSE(FirstDesXS(e));
        EXPECT_FALSE(DesXSLoaded());
        EXPECT_LE(errors.size(), 1u);
        EXPECT_TRUE(SaveDesXS());  // nothing loaded: nothing written
        EXPECT_EQ(suite_testing::readFile(dir.file("DESXS007")), before);
    }
    ReleaseDesXS();
    Pack(DesThreeSections);
    EXPECT_TRUE(EnsureDesXSLoaded());
}

TEST_F(DesXSTest, FailedSaveKeepsTheOldFile)
{
    for (const int err : {ENOSPC, EIO}) {
        for (const long after : {0L, 1L, 2L, 14L}) {
            SCOPED_TRACE(std::to_string(err) + " after " + std::to_string(after));
            ReleaseDesXS();
            errors.clear();
            Pack(DesThreeSections);
            const std::string before = suite_testing::readFile(dir.file("DESXS007"));
            RoadDataSeams().EntityExists = [](long) { return true; };
            ASSERT_TRUE(EnsureDesXSLoaded());
            Touch();
            RecordFileFaults().BeforeWrite = [&](const std::string&, long record) { return record >= after ? err : 0; };
            EXPECT_FALSE(SaveDesXS());
            RecordFileFaults() = TRecordFileFaults{};
            EXPECT_TRUE(DesXSChanged());
            EXPECT_EQ(errors, std::vector<std::string>{Error(1)});
            EXPECT_EQ(suite_testing::readFile(dir.file("DESXS007")), before);
            EXPECT_EQ(Files(), std::set<std::string>{"DESXS007"});
            EXPECT_TRUE(SaveDesXS());
            EXPECT_FALSE(DesXSChanged());
            EXPECT_EQ(suite_testing::readFile(dir.file("DESXS007")), before);
        }
    }
}

TEST_F(DesXSTest, ChangingTheCurrentRoadFreesTheStore)
{
    Pack(DesThreeSections);
    ASSERT_TRUE(EnsureDesXSLoaded());
    SetCurrentRoadIndex(7);
    EXPECT_TRUE(DesXSLoaded());
    SetCurrentRoadIndex(8);
    EXPECT_EQ(DesXSState(), -1);

    // Another road frees all four stores of the road data.
    SetCurrentRoadIndex(7);
    ASSERT_TRUE(EnsureDesXSLoaded());
    ASSERT_TRUE(EnsureNatXSLoaded());
    ASSERT_TRUE(LoadNatSurfaces());
    ASSERT_TRUE(NatSurfacesLoaded());
    SetCurrentRoadIndex(7);
    EXPECT_TRUE(DesXSLoaded());
    EXPECT_GE(NatXSState(), 0);
    EXPECT_TRUE(NatSurfacesLoaded());
    SetCurrentRoadIndex(9);
    EXPECT_FALSE(DesXSLoaded());
    EXPECT_EQ(NatXSState(), -1);
    EXPECT_FALSE(NatSurfacesLoaded());
    EXPECT_EQ(RValStoreState(), 0);
}

// The lines of a right-hand surface with its origin at (0, 10), as the batter methods search them.
const char* const DesBatterLines = R"([
 {"kind": 0, "version": 8},
 {"kind": 1, "station": 0.0}, {"kind": 1, "rec": 1},
 {"kind": 2, "offset": 0.0, "level": 10.0, "name": "R", "side": 1},
 {"kind": 3, "name": "GENTLE"},
 {"kind": 4, "offset": 0.0, "level": 10.0, "id": 1},
 {"kind": 4, "offset": 5.0, "level": 9.9, "id": 2},
 {"kind": 3, "name": "STEEP"},
 {"kind": 4, "offset": 0.0, "level": 10.0, "id": 1},
 {"kind": 4, "offset": 2.0, "level": 9.0, "id": 3},
 {"kind": 3, "name": "ON FROM STEEP"},
 {"kind": 4, "offset": 2.0, "level": 9.0, "id": 3},
 {"kind": 4, "offset": 4.0, "level": 9.0, "id": 4},
 {"kind": 4, "offset": 3.0, "level": 8.0, "id": 5},
 {"kind": 3, "name": "OFF ORIGIN"},
 {"kind": 4, "offset": 1.0, "level": 5.0, "id": 6},
 {"kind": 4, "offset": 1.0, "level": 3.0, "id": 7}
])";

TEST_F(DesXSTest, LineSearchesFromTheSurfaceOrigin)
{
    Pack(DesBatterLines);
    RoadDataSeams().EntityExists = [](long) { return true; };
    TDesXSElement e;
    ASSERT_TRUE(FirstDesXS(e));
    ASSERT_TRUE(FirstDesXSSurface(e));

    // Grades of -0.02 and -0.5 from equal start levels: low takes the steep line, high the gentle.
    ASSERT_TRUE(FirstHighLineVertex(e));
    ASSERT_TRUE(NextHighLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 2);
    EXPECT_FALSE(NextHighLineVertex(e));  // the end of the gentle line, no line goes on from it

    ASSERT_TRUE(FirstLowLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 1);
    ASSERT_TRUE(NextLowLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 3);
    // At the end of the steep line the search goes on along the line that leaves its last vertex.
    ASSERT_TRUE(NextLowLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 4);
    EXPECT_FALSE(NextLowLineVertex(e));  // back towards the origin

    // The grade of a segment; a vertical step down and up.
    std::int32_t v = -1;
    // The vertex element numbers follow the file order from 1 (header 0, section 1, surface 2).
    const struct {
        TSectionPoint a;
        std::int32_t vertex;
        bool found;
        double grade;
    } cases[] = {
        {{0.0, 10.0}, 4, true, -0.02},            // the first vertex is A: skipped
        {{0.0, 10.0}, 5, true, -0.02},
        {{-2.0, 10.0}, 8, true, -0.25},           // the other side: the distance counts
        {{1.0, 5.0}, 14, true, -99999999.999},    // vertical, down
        {{1.0, 2.0}, 15, true, 99999999.999},     // vertical, up
        {{1.0, 5.0005}, 14, true, -99999999.999}, // A within 0.001 of the first vertex
        {{1.0, 3.0}, 15, false, 0},               // only vertices equal to A
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertex);
        v = c.vertex;
        double grade = 0;
        EXPECT_EQ(SegmentGradeFrom(c.a, v, grade), c.found);
        if (c.found) EXPECT_NEAR(grade, c.grade, 1e-9);
    }

    // A surface whose lines do not leave its origin: nothing qualifies.
    ReleaseDesXS();
    Pack(R"([{"kind": 0, "version": 8}, {"kind": 1}, {"kind": 1, "rec": 1},
 {"kind": 2, "offset": 0.0, "level": 10.0, "side": -1}, {"kind": 3}, {"kind": 4, "offset": -1.0, "level": 10.0}])");
    ASSERT_TRUE(FirstDesXS(e));
    ASSERT_TRUE(FirstDesXSSurface(e));
    EXPECT_FALSE(FirstLowLineVertex(e));
    EXPECT_FALSE(FirstHighLineVertex(e));
    EXPECT_FALSE(NextLowLineVertex(e));
}

TEST_F(DesXSTest, LowerStartWinsWhateverItsGrade)
{
    // Two lines at the origin's offset: the lower start wins the low search whatever the grades,
    // and the higher start the high search.
    Pack(R"([{"kind": 0, "version": 8}, {"kind": 1}, {"kind": 1, "rec": 1},
 {"kind": 2, "offset": 0.0, "level": 10.0, "side": -1},
 {"kind": 3, "name": "UPPER"}, {"kind": 4, "offset": 0.0, "level": 10.0, "id": 1}, {"kind": 4, "offset": -1.0, "level": 8.0, "id": 2},
 {"kind": 3, "name": "LOWER"}, {"kind": 4, "offset": 0.0, "level": 9.0, "id": 3}, {"kind": 4, "offset": -1.0, "level": 9.5, "id": 4}])");
    RoadDataSeams().EntityExists = [](long) { return true; };
    TDesXSElement e;
    ASSERT_TRUE(FirstDesXS(e));
    ASSERT_TRUE(FirstDesXSSurface(e));
    ASSERT_TRUE(FirstLowLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 3);
    ASSERT_TRUE(NextLowLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 4);  // left side: going out is going down in offset
    ASSERT_TRUE(FirstHighLineVertex(e));
    EXPECT_EQ(e.Int32At(17), 1);
}

TEST_F(DesXSTest, SectionDisplayList)
{
    TSectionDisplayEntry e;
    EXPECT_FALSE(AddSectionDisplayEntry({0, 0}, false, 0));  // no list yet
    ASSERT_TRUE(CreateSectionDisplayList());
    EXPECT_FALSE(StartSectionDisplayWalk());
    EXPECT_EQ(SectionDisplayLevelAt(0), RoadNull);
    EXPECT_EQ(SectionDisplayStation(), RoadNull);

    // Where the walk starts.
    const struct {
        std::vector<double> offsets;
        int start;
    } starts[] = {
        {{-5, 3}, 0},
        {{-5, -3, 2}, 3},
        {{0, -1, -4, 0, 2, 6}, 4},
        {{1, 2, 3}, 0},
    };
    for (const auto& c : starts) {
        ClearSectionDisplayList();
        for (double o : c.offsets) ASSERT_TRUE(AddSectionDisplayEntry({o, 0}, false, 0));
        ASSERT_TRUE(StartSectionDisplayWalk());
        EXPECT_EQ(SectionDisplayCursor(), c.start) << ::testing::PrintToString(c.offsets);
    }

    // A section listed from the centre out to the left, then from the centre out to the right.
    ClearSectionDisplayList();
    SetSectionDisplayStation(120);
    for (const auto& p : std::vector<TSectionPoint>{{0, 10}, {-2, 9}, {-6, 7}, {0, 10}, {4, 12}, {8, 11}})
        ASSERT_TRUE(AddSectionDisplayEntry(p, false, 0.5));
    ASSERT_TRUE(SetLastSectionDisplayName("A name longer than twenty"));
    ASSERT_TRUE(GetSectionDisplayEntry(6, e));
    EXPECT_EQ(e.name, "A name longer than t");
    EXPECT_EQ(e.grade, 0.5);
    EXPECT_FALSE(GetSectionDisplayEntry(7, e));
    EXPECT_FALSE(GetSectionDisplayEntry(0, e));
    const struct {
        double x;
        double level;
    } levels[] = {
        {-6, 7}, {-4, 8}, {-1, 9.5}, {0, 10}, {2, 11}, {4, 12}, {6, 11.5}, {8, 11}, {-6.5, RoadNull}, {8.5, RoadNull},
    };
    for (const auto& c : levels) EXPECT_DOUBLE_EQ(SectionDisplayLevelAt(c.x), c.level) << c.x;

    // Entries added by a design line run: their own offsets keep their levels, between them none.
    TSectionDisplayEntry run;
    ASSERT_TRUE(GetSectionDisplayEntry(5, run));
    run.lineRun = true;
    ASSERT_TRUE(PutSectionDisplayEntry(5, run));
    ASSERT_TRUE(GetSectionDisplayEntry(6, run));
    run.lineRun = true;
    ASSERT_TRUE(PutSectionDisplayEntry(6, run));
    EXPECT_EQ(SectionDisplayLevelAt(4), 12);
    EXPECT_EQ(SectionDisplayLevelAt(8), 11);
    EXPECT_EQ(SectionDisplayLevelAt(6), RoadNull);
    EXPECT_EQ(SectionDisplayLevelAt(2), RoadNull);  // the entry on the right is a run's
    EXPECT_EQ(SectionDisplayLevelAt(-4), 8);

    // The cursor moves also when the move fails.
    ASSERT_TRUE(StartSectionDisplayWalk());
    ASSERT_TRUE(PrevSectionDisplayEntry(e));
    EXPECT_EQ(e.point.offset, -6);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(PrevSectionDisplayEntry(e));
    EXPECT_FALSE(PrevSectionDisplayEntry(e));
    EXPECT_EQ(SectionDisplayCursor(), 0);
    ASSERT_TRUE(NextSectionDisplayEntry(e));
    EXPECT_EQ(e.point.offset, 0);

    ClearSectionDisplayList();
    EXPECT_EQ(SectionDisplayCount(), 0);
    EXPECT_EQ(SectionDisplayStation(), RoadNull);
    FreeSectionDisplayList();
    EXPECT_FALSE(AddSectionDisplayEntry({0, 0}, false, 0));
}

} // namespace
