// The natural surfaces of a road against NATSU files packed and checked by tests/tools/roadfiles.py.
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Hands back a copy of its argument. EXPECT_EQ takes its operands by const reference, and a
// reference cannot be bound to a misaligned member of a packed record, so the numeric record
// fields go through here first.
template <class T> T F(T v) { return v; }

// Fixture for road 4 in a temporary folder of its own: the road index makes NATSU004 the file
// under test, and messages the code would show land in errors, where a test can compare them
// exactly.
class NatSurfTest : public RoadUnitsTest {
protected:
    // The seams, file faults and road context are global, so they go back to their defaults before
    // this fixture's own folder and error sink are put in. The road index comes last, once the
    // data folder is known.
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(4);
    }
    // The seams hold lambdas that refer to this fixture, and in some tests to locals of the test
    // body. They are replaced here so that none is left pointing at destroyed objects when the
    // next test starts.
    void TearDown() override
    {
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        RoadUnitsTest::TearDown();
    }
    // Runs the Python tool with the given JSON on its standard input and returns an empty string
    // on success, otherwise a text with what the tool printed. The script path is relative, so the
    // tests must run from the folder that holds tests/tools.
    std::string Tool(const std::string& args, const std::string& input)
    {
        const std::string in = dir.write("tool-input.json", input);
        std::string out;
        FILE* p = popen(("/usr/bin/python3 tests/tools/roadfiles.py " + args + " < '" + in + "'").c_str(), "r");
        if (!p) return "no tool";
        // The output is read to its end before pclose, so a tool that prints a lot cannot block on
        // a full pipe while it is being waited for.
        int c;
        while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
        const int status = pclose(p);
        // The input file must not stay behind: FailedSaveKeepsTheOldFile counts the entries of
        // this folder and expects just the surface file.
        fs::remove(in);
        // Only a normal exit with status 0 counts as success; a tool ended by a signal is reported
        // as failed too.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "tool failed: " + out;
    }
    // Writes the records as a binary NATSU file in the test's folder. A failed assertion here
    // leaves only this helper, so the calling test goes on with the failure recorded.
    void Pack(const std::string& file, const std::string& records)
    {
        ASSERT_EQ(Tool("pack NATSU '" + dir.file(file) + "'", records), "");
    }
    std::string Check(const std::string& file, const std::string& records)
    {
        return Tool("check NATSU '" + dir.file(file) + "'", records);
    }
    // The expected message is built from the same language text as the real one, so the
    // comparisons don't depend on the wording.
    static std::string Error(int kind) { return FormatRoadMessage(kind, LoadLangString(NatSurfFileText)); }
    // The number stays 0, which leaves AddNatSurface to choose one; a test that wants to address
    // an existing surface sets the number itself.
    static TNatSurfaceRecord Surface(const std::string& name, int place)
    {
        TNatSurfaceRecord r{};
        SetNatSurfaceRecordName(r, name);
        r.place = static_cast<std::uint8_t>(place);
        return r;
    }
    static TNatSurfaceDefinition Definition(double chainage, int kind)
    {
        TNatSurfaceDefinition d{};
        d.chainage = chainage;
        d.kind = static_cast<std::uint8_t>(kind);
        return d;
    }

    suite_testing::TempDir dir;
    // Messages in the order they were shown. Tests that provoke several clear it between steps, so
    // that each comparison covers one step.
    std::vector<std::string> errors;
};

// Three surfaces: "Top soil" (number 2, place 1, two definitions), "Rock" (5, place 2), "Clay"
// (1, place 3, none).
const char* const ThreeSurfaces = R"([
 {"type": "header", "version": 5, "count": 3},
 {"type": "surface", "name": "Top soil", "number": 2, "place": 1, "material": "Earth", "default": 1, "line0": 1,
  "line1": 1, "lineStyle": 61, "linePattern": 62, "linePatternName": "Dashed", "line80": 80, "line84": 84,
  "line88": 88, "line89": 89, "line93": 93, "line97": 97, "point0": 1, "definitions": 2},
 {"type": "definition", "chainage": 50.0, "kind": 3, "value1": 0.25, "value2": 0.5, "last": 64},
 {"type": "definition", "chainage": 200.0, "kind": 5},
 {"type": "surface", "name": "Rock", "number": 5, "place": 2, "definitions": 1},
 {"type": "definition", "chainage": 0.0, "kind": 3},
 {"type": "surface", "name": "Clay", "number": 1, "place": 3, "definitions": 0}
])";

TEST_F(NatSurfTest, FieldsReadAndWrittenAtTheirOffsets)
{
    Pack("NATSU004", ThreeSurfaces);
    TNatSurfHeader h;
    ASSERT_TRUE(GetNatSurfHeader(h)) << ::testing::PrintToString(errors);
    EXPECT_EQ(h.count, 3);
    // The order lists surface numbers by place, with place 1 at index 0: Top soil (2), Rock (5),
    // Clay (1), then 0 for a place not in use.
    EXPECT_EQ((std::vector<int>{h.order[0], h.order[1], h.order[2], h.order[3]}), (std::vector<int>{2, 5, 1, 0}));
    TNatSurfaceRecord r;
    ASSERT_TRUE(ReadNatSurface(2, r));
    EXPECT_EQ(CurrentNatSurface(), 2);
    EXPECT_EQ(NatSurfaceRecordName(r), "Top soil");
    EXPECT_EQ(NatSurfaceRecordMaterial(r), "Earth");
    EXPECT_EQ(r.place, 1);
    EXPECT_EQ(r.defaultFlag, 1);
    EXPECT_EQ(r.lineBlock[2], 61);
    // The line block begins at byte 59 of the record, so byte 88 is index 29. The packed values
    // equal their own record offsets (style 61 at 61, pattern 62 at 62), so a shifted field shows
    // up as a wrong number.
    EXPECT_EQ(r.lineBlock[88 - 59], 88);
    EXPECT_EQ(F(r.definitionCount), 2);
    const std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(2);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(F(defs[0].chainage), 50.0);
    EXPECT_EQ(defs[0].kind, 3);
    EXPECT_EQ(F(defs[0].value1), 0.25);
    EXPECT_EQ(F(defs[0].value2), 0.5);
    EXPECT_EQ(F(defs[0].last), 64);
    EXPECT_EQ(NatSurfacePlace(5), 2);
    EXPECT_EQ(NatSurfacePlace(1), 3);
    // 255 is the answer for a number without a surface, whether it is merely unused (3) or beyond
    // the highest possible number, 20 (25).
    EXPECT_EQ(NatSurfacePlace(3), 255);
    EXPECT_EQ(NatSurfacePlace(25), 255);
    EXPECT_TRUE(FirstSurfaceDefined());

    // Renamed with a character of the code page and saved: the file holds it in code page 1252,
    // every other field as it was.
    ASSERT_TRUE(RenameNatSurface(5, "Fels über Grund, sehr harter Fels im Süden"));
    // The cut is made after the conversion: the u umlaut is one byte in code page 1252 but two in
    // UTF-8, so cutting the UTF-8 text at 34 bytes would have lost the last blank.
    EXPECT_EQ(NatSurfaceName(5), "Fels über Grund, sehr harter Fels ");  // 34 bytes of 1252
    ASSERT_TRUE(SaveNatSurfaces());
    EXPECT_FALSE(NatSurfacesModified());
    // The file is written by surface number, 1, 2, 5, though it was read as 2, 5, 1. The places
    // are stored in the records, so the display order survives.
    EXPECT_EQ(Check("NATSU004", R"([
 {"type": "header", "version": 5, "count": 3},
 {"type": "surface", "name": "Clay", "number": 1, "place": 3, "definitions": 0},
 {"type": "surface", "name": "Top soil", "number": 2, "place": 1, "material": "Earth", "default": 1, "line0": 1,
  "line1": 1, "lineStyle": 61, "linePattern": 62, "linePatternName": "Dashed", "line80": 80, "line84": 84,
  "line88": 88, "line89": 89, "line93": 93, "line97": 97, "point0": 1, "definitions": 2},
 {"type": "definition", "chainage": 50.0, "kind": 3, "value1": 0.25, "value2": 0.5, "last": 64},
 {"type": "definition", "chainage": 200.0, "kind": 5},
 {"type": "surface", "name": "Fels über Grund, sehr harter Fels ", "number": 5, "place": 2, "definitions": 1},
 {"type": "definition", "chainage": 0.0, "kind": 3}
])"),
              "");
}

TEST_F(NatSurfTest, SymbolNumbersFollowTheSymbolTable)
{
    // The stored pattern number of a surface's line display follows its name in the symbol table;
    // a name the table numbers alike is left as it is.
    Pack("NATSU004", ThreeSurfaces);
    std::vector<std::string> asked;
    // Stands in for the symbol table and notes each name it is asked for. The names arrive in
    // capitals, so "Dashed" is looked up as "DASHED".
    RoadDataSeams().FindSymbol = [&asked](const std::string& name) {
        asked.push_back(name);
        return name == "DASHED" ? 17 : 0;
    };
    ASSERT_TRUE(LoadNatSurfaces());
    TNatSurfaceRecord r{};
    ASSERT_TRUE(ReadNatSurface(2, r));
    std::int16_t number = 0;
    // The pattern number is two bytes at offset 3 of the block, an odd offset, so it is copied out
    // instead of read through a pointer.
    std::memcpy(&number, r.lineBlock + 3, 2);
    EXPECT_EQ(number, 17);
    ASSERT_TRUE(ReadNatSurface(5, r));
    std::memcpy(&number, r.lineBlock + 3, 2);
    EXPECT_EQ(number, 0);
    // One lookup for each surface in file order, the two without a pattern name included. The list
    // has no more entries after the two reads, so the lookup belongs to loading and not to reading
    // a record.
    EXPECT_EQ(asked, (std::vector<std::string>{"DASHED", "", ""}));
    // Bringing the pattern number from 62 to 17 doesn't count as an edit, so merely opening a road
    // doesn't leave it with something to save.
    EXPECT_FALSE(NatSurfacesModified());
}

TEST_F(NatSurfTest, MissingFileGetsAHeaderOnly)
{
    TNatSurfHeader h;
    ASSERT_TRUE(GetNatSurfHeader(h));
    EXPECT_EQ(h.count, 0);
    // Asking for the header has already put the file on disk, without a save and without a
    // message.
    EXPECT_EQ(Check("NATSU004", R"([{"type": "header", "version": 5, "count": 0}])"), "");
    EXPECT_FALSE(FirstSurfaceDefined());
    EXPECT_TRUE(errors.empty());
}

TEST_F(NatSurfTest, ARoadsFirstSurfaceIsItsDefault)
{
    // A surface added to a road with none (as the terrain surface of its options is) is the
    // default one; a second is not, nor one added while another keeps the mark.
    TNatSurfaceRecord r;
    ASSERT_TRUE(AddNatSurface(Surface("Ground", 1), {Definition(0, 3)}));
    ASSERT_TRUE(ReadNatSurface(CurrentNatSurface(), r));
    EXPECT_EQ(r.defaultFlag, 1);
    // The number is kept because each add makes the new surface the current one.
    const int first = CurrentNatSurface();
    ASSERT_TRUE(AddNatSurface(Surface("Rock", 2), {Definition(0, 3)}));
    ASSERT_TRUE(ReadNatSurface(CurrentNatSurface(), r));
    EXPECT_EQ(r.defaultFlag, 0);
    // The marked one gone, the next surface added takes the mark.
    ASSERT_TRUE(DeleteNatSurface(first));
    ASSERT_TRUE(AddNatSurface(Surface("Clay", 1), {Definition(0, 3)}));
    ASSERT_TRUE(ReadNatSurface(CurrentNatSurface(), r));
    // Rock is still there and is the older surface, but it does not inherit the mark; the mark
    // goes to the surface being added when no other has it.
    EXPECT_EQ(r.defaultFlag, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NatSurfTest, LookupsByName)
{
    Pack("NATSU004", ThreeSurfaces);
    EXPECT_TRUE(FindNatSurface("top soil"));
    EXPECT_EQ(CurrentNatSurface(), 2);
    EXPECT_TRUE(FindNatSurface("CLAY"));
    EXPECT_EQ(CurrentNatSurface(), 1);
    EXPECT_TRUE(FindNatSurface("TOP_SOIL"));  // the second pass reads "_" as a blank
    EXPECT_EQ(CurrentNatSurface(), 2);
    EXPECT_EQ(NatSurfaceNumber("TOP_SOIL"), 255);  // one pass only
    EXPECT_EQ(NatSurfaceNumber("rock"), 5);
    EXPECT_FALSE(FindNatSurface("Sand"));
    // The failed search leaves the current surface alone, and so did the successful
    // NatSurfaceNumber("rock") before it: that call only answers, while FindNatSurface also
    // selects.
    EXPECT_EQ(CurrentNatSurface(), 2);
    EXPECT_EQ(NatSurfaceName(3), "");
}

TEST_F(NatSurfTest, DefinitionInForceByChainage)
{
    Pack("NATSU004", ThreeSurfaces);
    const struct {
        int surface;
        double chainage;
        double from;
        int kind;
    } cases[] = {{2, 10.0, 0.0, 7},    {2, 50.0, 50.0, 3}, {2, 199.9, 50.0, 3}, {2, 200.0, 200.0, 5},
                 {2, 1e6, 200.0, 5},   {1, 100.0, 0.0, 7}, {3, 100.0, 0.0, 7},  {5, 0.0, 0.0, 3}};
    for (const auto& c : cases) {
        const TNatSurfaceDefinition d = NatSurfaceDefinitionAt(c.surface, c.chainage);
        EXPECT_EQ(F(d.chainage), c.from) << c.surface << " at " << c.chainage;
        EXPECT_EQ(d.kind, c.kind) << c.surface << " at " << c.chainage;
    }
    const std::vector<TNatSurfaceDefinition> none = ReadNatSurfaceDefinitions(1);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].kind, 7);
    EXPECT_EQ(F(none[0].chainage), 0.0);
}

TEST_F(NatSurfTest, AddReplaceDeleteAndTheDisplayOrder)
{
    Pack("NATSU004", ThreeSurfaces);
    // Deleting the surface at place 2 moves the third to place 2 with its number.
    ASSERT_TRUE(DeleteNatSurface(5));
    EXPECT_EQ(NatSurfacePlace(1), 2);
    EXPECT_EQ(NatSurfaceName(5), "");
    TNatSurfaceRecord r;
    ASSERT_TRUE(ReadNatSurface(1, r));
    EXPECT_EQ(r.place, 2);
    // Added at place 1: the first unused number (3), the others one place later.
    ASSERT_TRUE(AddNatSurface(Surface("Sand", 1), {Definition(0, 0)}));
    // Numbers 1 and 2 are taken and 5 was freed by the deletion, so 3 is the lowest one free.
    EXPECT_EQ(CurrentNatSurface(), 3);
    EXPECT_EQ(NatSurfacePlace(3), 1);
    EXPECT_EQ(NatSurfacePlace(2), 2);
    EXPECT_EQ(NatSurfacePlace(1), 3);
    ASSERT_TRUE(ReadNatSurface(2, r));
    EXPECT_EQ(r.place, 2);
    // At place 1 the first definition must be of a kind a first surface can have.
    EXPECT_FALSE(AddNatSurface(Surface("Gravel", 1), {Definition(0, 4)}));
    // Kinds 0 and 3 are accepted at place 1 in these tests, kind 4 is refused with message 104 and
    // nothing is added.
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(104, "")});
    errors.clear();
    // The same name: another number is refused, the same number and place replace it.
    TNatSurfaceRecord same = Surface("SAND", 2);
    // The number now matches the stored Sand; what still differs is the place, 2 against 1, and
    // that is enough for the refusal.
    same.number = 3;
    EXPECT_FALSE(AddNatSurface(same, {}));
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(16, "SAND")});
    same.place = 1;
    ASSERT_TRUE(AddNatSurface(same, {Definition(5, 3), Definition(9, 3)}));
    EXPECT_EQ(ReadNatSurfaceDefinitions(3).size(), 2u);
    // Names are matched without regard to case, and the replacement brings its own spelling. The
    // count below stays 3, so no second surface was made.
    EXPECT_EQ(NatSurfaceName(3), "SAND");
    TNatSurfHeader h;
    ASSERT_TRUE(GetNatSurfHeader(h));
    EXPECT_EQ(h.count, 3);
    // Up to 20 surfaces; the 21st gives road error 4.
    errors.clear();
    // Three surfaces exist, so the 17 added here, each at the next free place and without
    // definitions, fill the road to 20.
    for (int i = 4; i <= 20; ++i) ASSERT_TRUE(AddNatSurface(Surface("S" + std::to_string(i), i), {})) << i;
    EXPECT_FALSE(AddNatSurface(Surface("S21", 21), {}));
    EXPECT_EQ(errors, std::vector<std::string>{Error(4)});
    ASSERT_TRUE(SaveNatSurfaces());
    // Read back: the same order.
    FreeNatSurfaces();
    TNatSurfHeader back;
    ASSERT_TRUE(GetNatSurfHeader(back));
    EXPECT_EQ(back.count, 20);
    // h was read while there were three surfaces, so its entries from index 3 on are 0 and are
    // compared with themselves. The first three are the ones checked against the earlier order.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(back.order[i], h.order[i] == 0 && i >= 3 ? back.order[i] : h.order[i]);
    EXPECT_EQ(NatSurfaceName(back.order[19]), "S20");
}

TEST_F(NatSurfTest, DamagedFilesAreRefusedWithoutEndingTheProgram)
{
    const std::string surface = R"({"type": "surface", "name": "A", "number": 1, "place": 1, "definitions": 0})";
    // Each case is packed, shortened by cut bytes at its end if that is not 0, and loaded. Error 3
    // stands for contents that are refused, error 1 for a file that ends too early.
    const struct {
        const char* what;
        std::string records;
        int cut;
        int error;
    } cases[] = {
        {"version 4", R"([{"type": "header", "version": 4, "count": 0}])", 0, 3},
        {"version 6", R"([{"type": "header", "version": 6, "count": 0}])", 0, 3},
        {"count 21", R"([{"type": "header", "version": 5, "count": 21}])", 0, 3},
        {"place 0", R"([{"type": "header", "version": 5, "count": 1},
            {"type": "surface", "name": "A", "number": 1, "place": 0}])", 0, 3},
        {"place 25", R"([{"type": "header", "version": 5, "count": 1},
            {"type": "surface", "name": "A", "number": 1, "place": 25}])", 0, 3},
        {"number 0", R"([{"type": "header", "version": 5, "count": 1},
            {"type": "surface", "name": "A", "number": 0, "place": 1}])", 0, 3},
        {"number 21", R"([{"type": "header", "version": 5, "count": 1},
            {"type": "surface", "name": "A", "number": 21, "place": 1}])", 0, 3},
        {"21 definitions", R"([{"type": "header", "version": 5, "count": 2},
            {"type": "surface", "name": "A", "number": 1, "place": 1, "definitions": 21}])", 0, 3},
        {"two surfaces of one number", R"([{"type": "header", "version": 5, "count": 2},)" + surface +
                                           R"(, {"type": "surface", "name": "B", "number": 1, "place": 2}])",
         0, 3},
        {"two surfaces at one place", R"([{"type": "header", "version": 5, "count": 2},)" + surface +
                                          R"(, {"type": "surface", "name": "B", "number": 2, "place": 1}])",
         0, 3},
        {"fewer surfaces than counted", R"([{"type": "header", "version": 5, "count": 2},)" + surface + "]", 0, 1},
        {"part definition", R"([{"type": "header", "version": 5, "count": 1},
            {"type": "surface", "name": "A", "number": 1, "place": 1, "definitions": 1},
            {"type": "definition", "chainage": 1.0}])", 100, 1},
        {"empty file", "[]", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The failed state outlives a change of road, so without this reset the second case would
        // be refused because of the first.
        ResetNatSurfaces();
        errors.clear();
        Pack("NATSU004", c.records);
        if (c.cut > 0) fs::resize_file(dir.file("NATSU004"), fs::file_size(dir.file("NATSU004")) - c.cut);
        EXPECT_FALSE(LoadNatSurfaces());
        EXPECT_TRUE(NatSurfacesFailed());
        EXPECT_EQ(errors, std::vector<std::string>{Error(c.error)});
        // Not retried: the failed state stays, also across a change of road.
        EXPECT_EQ(NatSurfacePlace(1), 255);
        EXPECT_FALSE(AddNatSurface(Surface("B", 1), {}));
        SetCurrentRoadIndex(5);
        SetCurrentRoadIndex(4);
        EXPECT_FALSE(LoadNatSurfaces());
        // The lookup, the refused add, the road changes and the second load have added no message
        // to the first one, so the user is told once.
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(NatSurfTest, FailedSaveKeepsTheOldFile)
{
    for (const int err : {ENOSPC, EIO}) {
        // The fault strikes from record number after on: with 0 nothing is written, with 2 the
        // first two records go through before the error, so a partly written file is covered too.
        for (const long after : {0L, 2L}) {
            SCOPED_TRACE(std::to_string(err) + " after " + std::to_string(after));
            ResetNatSurfaces();
            errors.clear();
            Pack("NATSU004", ThreeSurfaces);
            ASSERT_TRUE(RenameNatSurface(1, "Loam"));
            // Read after the rename, so it also holds that a rename by itself changes only the
            // surfaces in memory.
            const std::string before = suite_testing::readFile(dir.file("NATSU004"));
            RecordFileFaults().BeforeWrite = [&](const std::string&, long record) { return record >= after ? err : 0; };
            EXPECT_FALSE(SaveNatSurfaces());
            RecordFileFaults() = TRecordFileFaults{};
            // The edit stays marked as unsaved, which is what lets the second save below write it
            // once the fault is gone.
            EXPECT_TRUE(NatSurfacesModified());
            EXPECT_EQ(errors, std::vector<std::string>{Error(1)});
            EXPECT_EQ(suite_testing::readFile(dir.file("NATSU004")), before);
            // One entry in the folder means that the failed save left no partial file beside the
            // old one.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
            ASSERT_TRUE(SaveNatSurfaces());
            // Dropping the surfaces from memory makes the next lookup read the file, so the name
            // comes from what was saved.
            FreeNatSurfaces();
            EXPECT_EQ(NatSurfaceName(1), "Loam");
        }
    }
}

TEST_F(NatSurfTest, DefaultSurfaceCopiedFromTheNearestRoad)
{
    // Roads 2 and 6 have surfaces: road 4 takes road 2's, with the first definition's chainage.
    Pack("NATSU002", R"([{"type": "header", "version": 5, "count": 1},
 {"type": "surface", "name": "From two", "number": 1, "place": 1, "definitions": 1},
 {"type": "definition", "chainage": 0.0, "kind": 3}])");
    // Roads 2 and 6 are both two away from road 4, so this is a tie, and the lower road number
    // wins it.
    Pack("NATSU006", R"([{"type": "header", "version": 5, "count": 1},
 {"type": "surface", "name": "From six", "number": 1, "place": 1}])");
    CreateDefaultNatSurface(350.0);
    EXPECT_EQ(NatSurfaceName(1), "From two");
    EXPECT_EQ(F(NatSurfaceDefinitionAt(1, 400).chainage), 350.0);
    EXPECT_EQ(Check("NATSU004", R"([{"type": "header", "count": 1}, {"type": "surface", "name": "From two"},
 {"type": "definition", "chainage": 350.0, "kind": 3}])"),
              "");
    // A surface that is there already is kept.
    CreateDefaultNatSurface(0.0);
    // The second call passed 0.0; the definition still starts at 350, so an existing surface is
    // not touched.
    EXPECT_EQ(F(NatSurfaceDefinitionAt(1, 400).chainage), 350.0);
}

TEST_F(NatSurfTest, DefaultSurfaceWhenNoOtherRoadHasOne)
{
    for (const bool skin : {false, true}) {
        SCOPED_TRACE(skin);
        ResetNatSurfaces();
        fs::remove(dir.file("NATSU004"));
        // In skin mode road 2 does have a surface to copy, yet the result must be the same
        // built-in default as without any other road.
        if (skin) Pack("NATSU002", R"([{"type": "header", "version": 5, "count": 1},
 {"type": "surface", "name": "From two", "number": 1, "place": 1}])");
        RoadDataSeams().SkinMode = [skin] { return skin; };
        CreateDefaultNatSurface(12.0);
        std::string name = LoadLangString(2738);
        // The expected name is the language text with its first letter raised. The cast is needed
        // because toupper is undefined for negative char values.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        EXPECT_EQ(NatSurfaceName(1), name);
        EXPECT_EQ(NatSurfaceDefinitionAt(1, 20).kind, 7);
        EXPECT_EQ(F(NatSurfaceDefinitionAt(1, 20).chainage), 12.0);
        EXPECT_FALSE(NatSurfacesModified());  // saved
        EXPECT_EQ(Check("NATSU004", R"([{"type": "header", "count": 1},
 {"type": "surface", "number": 1, "place": 1, "default": 1, "definitions": 1},
 {"type": "definition", "chainage": 12.0, "kind": 7}])"),
                  "");
    }
}

// A road's first surface is drawn as strings are by default, and takes the settings' default
// material (else the library's first) with that material's display.
TEST_F(NatSurfTest, DefaultSurfaceTakesTheStringStylesAndTheDefaultMaterial)
{
    RoadDataSeams().StringPointStyle = [](std::uint8_t style[20], int& symbol, std::string& name) {
        style[10] = 4;
        symbol = 12;
        name = "CROSS";
        return true;
    };
    // The seam below captures this by reference, so each case changes the default material by
    // assigning here without installing the seam again.
    std::string wanted = "Clay";
    RoadDataSeams().ReadDefaultNames = [&wanted](std::string& b, int, std::string& o, int, std::string& m, int) {
        b = o = "";
        m = wanted;
    };
    // The library has its own folder, so the material file is found through the search folder and
    // not among the road's files.
    suite_testing::TempDir library;
    ASSERT_EQ(Tool("pack MATLIB '" + library.file("matlib01.dat") + "'", R"([{"type":"header","version":3},
 {"type":"item","name":"Loam","symbol":7,"symbolName":"DOTS"},
 {"type":"item","name":"Clay","symbol":9,"symbolName":"HATCH"}])"),
              "");
    ClearSearchFolders();
    SetSearchFolder(1, library.path() + "/");
    struct Case {
        const char* wanted;
        const char* material;
        int symbol;
        const char* symbolName;
    } cases[] = {{"Clay", "Clay", 9, "HATCH"}, {"Peat", "Loam", 7, "DOTS"}};
    // Clay is in the library and is taken as asked. Peat is not, so the first item, Loam, is used
    // with its own symbol 7 and "DOTS".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        ResetNatSurfaces();
        ResetDesignLibraries();
        fs::remove(dir.file("NATSU004"));
        wanted = c.wanted;
        CreateDefaultNatSurface(0.0);
        TNatSurfaceRecord r{};
        ASSERT_TRUE(ReadNatSurface(1, r));
        EXPECT_EQ(NatSurfaceRecordMaterial(r), c.material);
        // The surface's material record from the library.
        TMaterialRecord got{};
        ASSERT_TRUE(NatSurfaceMaterial(1, got));
        // The name is stored as a length byte followed by its characters, without a terminating
        // zero, so the string is built from both.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data() + 1), got[0]), c.material);
        EXPECT_FALSE(NatSurfaceMaterial(2, got));  // no such surface
        // The material's display block: its symbol number at 58 and name at 60 of the material.
        std::int16_t symbol = 0;
        std::memcpy(&symbol, r.lineBlock + 3, 2);
        EXPECT_EQ(symbol, c.symbol);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.lineBlock + 6), r.lineBlock[5]), c.symbolName);
        // The point display: the string point style's colour, symbol number and symbol name.
        std::memcpy(&symbol, r.pointBlock + 3, 2);
        // Byte 10 of the string point style ends up as byte 2 of the point block. The rest is laid
        // out like the line block: number at 3, name length at 5, text from 6.
        EXPECT_EQ(int{r.pointBlock[2]}, 4);
        EXPECT_EQ(symbol, 12);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.pointBlock + 6), r.pointBlock[5]), "CROSS");
    }
    // The project's current terrain surface names the surface: the material of that name, and a
    // definition by that surface.
    RoadDataSeams().CurrentTerrainSurfaceName = [] { return std::string("Clay"); };
    // With Peat as the default the material would come out as Loam, so the Clay found below can
    // only come from the terrain surface's name.
    wanted = "Peat";
    ResetNatSurfaces();
    ResetDesignLibraries();
    fs::remove(dir.file("NATSU004"));
    CreateDefaultNatSurface(25.0);
    TNatSurfaceRecord named{};
    ASSERT_TRUE(ReadNatSurface(1, named));
    EXPECT_EQ(NatSurfaceRecordName(named), "Clay");
    EXPECT_EQ(NatSurfaceRecordMaterial(named), "Clay");
    const TNatSurfaceDefinition byTerrain = NatSurfaceDefinitionAt(1, 30);
    EXPECT_EQ(byTerrain.kind, 3);
    EXPECT_EQ(F(byTerrain.value1), 0.001);
    EXPECT_EQ(F(byTerrain.value2), 0.001);
    EXPECT_EQ(F(byTerrain.chainage), 25.0);
    // A terrain surface without a material of its name keeps the default material.
    RoadDataSeams().CurrentTerrainSurfaceName = [] { return std::string("Survey 2024"); };
    ResetNatSurfaces();
    ResetDesignLibraries();
    fs::remove(dir.file("NATSU004"));
    CreateDefaultNatSurface(0.0);
    ASSERT_TRUE(ReadNatSurface(1, named));
    EXPECT_EQ(NatSurfaceRecordName(named), "Survey 2024");
    EXPECT_EQ(NatSurfaceRecordMaterial(named), "Loam");
    // The missing material affects only the material; the surface is still defined by the terrain
    // surface, not by the kind 7 default.
    EXPECT_EQ(NatSurfaceDefinitionAt(1, 0).kind, 3);
    RoadDataSeams().CurrentTerrainSurfaceName = nullptr;

    // Without a library the surface has no material, and nothing is asked.
    ClearSearchFolders();
    ResetNatSurfaces();
    ResetDesignLibraries();
    fs::remove(dir.file("NATSU004"));
    int asked = 0;
    // Counts the questions and answers 0 to each. The count must stay 0, since a missing library
    // is not something to ask the user about here.
    RoadDataSeams().AskYesNoCancel = [&asked](const std::string&) { return ++asked, 0; };
    CreateDefaultNatSurface(0.0);
    TNatSurfaceRecord bare{};
    ASSERT_TRUE(ReadNatSurface(1, bare));
    EXPECT_EQ(NatSurfaceRecordMaterial(bare), "");
    TMaterialRecord none{};
    EXPECT_FALSE(NatSurfaceMaterial(1, none));
    EXPECT_EQ(asked, 0);
    // This fixture's SetUp and TearDown don't reset the design libraries, so the test clears what
    // it loaded before its library folder goes away.
    ResetDesignLibraries();
}

TEST_F(NatSurfTest, SurfaceOrderOfTheCrossSections)
{
    // The cross-section lines follow the display order: the search for surface 1 ("Clay", place
    // 3) passes the lines of surfaces 2 and 5.
    Pack("NATSU004", ThreeSurfaces);
    ASSERT_TRUE(LoadNatSurfaces());
    ASSERT_EQ(Tool("pack NATXS '" + dir.file("NATXS004") + "'", R"([{"kind": 0, "version": 4}, {"kind": 1},
 {"kind": 2, "surface": 2}, {"kind": 2, "surface": 5}, {"kind": 2, "surface": 1}])"),
              "");
    TNatXSSection s;
    TNatXSSurfaceLine l;
    ASSERT_TRUE(FirstNatXS(s));
    EXPECT_TRUE(FindNatXSSurface(1, l));
    // Surface 5 lies before the line just found for surface 1, so a search is not limited to the
    // lines after the last hit.
    EXPECT_TRUE(FindNatXSSurface(5, l));
    EXPECT_FALSE(FindNatXSSurface(3, l));
}

TEST_F(NatSurfTest, StringsTakeTheirThirdStyleFromTheFirstSurface)
{
    ASSERT_TRUE(CreateRoadModelTables());
    // Without a natural surface file a new string's style is left alone and no file is made.
    InitStringRecord(2);
    EXPECT_EQ(StringRecord(2)[StringStyle3 + 2], 0);
    // Unlike a request for the header, setting up a string must not create the surface file.
    EXPECT_FALSE(fs::exists(dir.file("NATSU004")));
    Pack("NATSU004", ThreeSurfaces);
    ResetNatSurfaces();
    InitStringRecord(2);
    EXPECT_EQ(StringRecord(2)[StringStyle3 + 2], 61);  // "Top soil", first in the order
    // The string's third style has the layout of a surface's line block, so the same shift by 59
    // finds byte 88 in it.
    EXPECT_EQ(StringRecord(2)[StringStyle3 + 88 - 59], 88);
    InitStringRecord(0);
    EXPECT_EQ(StringRecord(0)[StringStyle3 + 2], 0);  // the route's is set when the road is reloaded
    ReloadRoadContext();
    EXPECT_EQ(StringRecord(0)[StringStyle3 + 2], 61);
    EXPECT_EQ(GetCurrentRoadIndex(), 4);
    FreeRoadModelTables();

    // The text style block from the string style defaults.
    std::uint8_t block[43];
    // Filled with a value other than 0, so that a byte the call leaves unwritten cannot pass for a
    // cleared one.
    std::memset(block, 0xEE, sizeof block);
    CurrentTextStyleBlock(block);
    EXPECT_EQ(std::vector<std::uint8_t>(block, block + 43), std::vector<std::uint8_t>(43, 0));
    RoadDataSeams().StringTextStyle = [](std::uint8_t style[10], std::string& font) {
        for (int i = 0; i < 10; ++i) style[i] = static_cast<std::uint8_t>(i + 1);
        font = "Arial Narrow \xc3\xa9";  // e acute: one byte in code page 1252
        return true;
    };
    CurrentTextStyleBlock(block);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[9], 10);
    // "Arial Narrow " is 13 bytes and the accented letter one more in code page 1252, so the
    // length is 14, where the UTF-8 text has 15. The text starts at 11, which puts the letter at
    // 11 + 13 = 24.
    EXPECT_EQ(block[10], 14);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 11), 13), "Arial Narrow ");
    EXPECT_EQ(block[24], 0xE9);
    // The 10 style bytes, the length byte and 32 bytes for the font name make up the 43; the
    // unused end of the name is cleared.
    EXPECT_EQ(block[42], 0);
}

} // namespace
