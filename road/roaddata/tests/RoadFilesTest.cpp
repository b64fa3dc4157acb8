// The road record files: names and existence tests in a project folder, the road conditions, the
// current road, and the natural cross-section store against files packed and checked field by
// field by tests/tools/roadfiles.py.
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A field of a packed record by value (a reference to it may be misaligned).
template <class T> T V(T v) { return v; }

// Runs the record tool with the text on its standard input; answers its exit code and output.
std::pair<int, std::string> Tool(const std::string& args, const std::string& input, const suite_testing::TempDir& dir)
{
    // The JSON travels through a file on standard input, so its quotes and newlines need no shell
    // escaping. The file stays in the temporary folder, which is why Files() drops its name.
    const std::string in = dir.write("tool-input.json", input);
    // The script path is relative, so the tests must run from the directory that holds
    // tests/tools. Only standard output reaches the caller through the pipe.
    const std::string cmd = "/usr/bin/python3 tests/tools/roadfiles.py " + args + " < '" + in + "'";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, out};
    // An int, not a char: fgetc answers EOF outside the range of byte values, and a char could
    // confuse it with byte 0xFF.
    int c;
    while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
    const int status = pclose(p);
    // A tool ended by a signal has no exit code and is reported as -1, the same answer as a pipe
    // that could not be opened.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Gives each test an empty temporary folder with road 7 as the current road, and collects shown
// errors and reported road conditions in lists instead of putting them on a screen.
class RoadFilesTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        // The seams are emptied before the fixture's own are filled in, so a hook left by another
        // test cannot take part. Tests add the further hooks they need.
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        // The project folder and the data folder below are the same directory, so a file written
        // through dir is found by functions that look in either place.
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().RoadCondition = [this](int k, long double v) { conditions.emplace_back(k, v); };
        SetRoadDataDir(dir.path());
        // Road 7 is why the files in these tests end in 007 or 0007, and why calls without a road
        // number look for those files.
        SetCurrentRoadIndex(7);
    }
    void TearDown() override
    {
        ResetRoadContext();
        // The seams may still hold lambdas that capture this fixture or the locals of the finished
        // test, so they are replaced rather than left for whatever runs next.
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        RoadUnitsTest::TearDown();
    }
    // The file name is taken as given, so a test can also create a lower-case file. A fatal
    // assertion in here ends only this helper; the calling test runs on, with the failure
    // recorded.
    void Pack(const std::string& file, const std::string& records)
    {
        const auto [code, out] = Tool("pack NATXS '" + dir.file(file) + "'", records, dir);
        ASSERT_EQ(code, 0) << out;
    }
    // Empty when the file holds exactly those records with those fields; else the differences.
    std::string Check(const std::string& file, const std::string& records)
    {
        const auto [code, out] = Tool("check NATXS '" + dir.file(file) + "'", records, dir);
        return code == 0 ? std::string() : "exit " + std::to_string(code) + ": " + out;
    }
    // A set makes the comparison independent of the order in which the directory lists its
    // entries.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        names.erase("tool-input.json");
        return names;
    }
    // Builds the expected text with the same language strings as the program, so the tests do not
    // depend on the language. The damaged-file cases use kind 1 for files of the wrong length and
    // kind 3 for records that do not fit.
    static std::string NatXSError(int kind) { return FormatRoadMessage(kind, LoadLangString(NatXSFileText)); }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
    std::vector<std::pair<int, long double>> conditions;
};

// Three sections at 100, 120 and 140, two surfaces in each, points, and two profile points.
const char* const ThreeSections = R"([
 {"kind": 0, "version": 4, "sections": 3, "left": -20.0, "right": 25.0, "lowest": 90.5, "highest": 104.25,
  "field37": 3, "byte39": 1},
 {"kind": 1, "station": 100.0, "sequence": 1, "left": -20.0, "right": 25.0, "north": 5000.0, "east": 2000.0},
 {"kind": 2, "surface": 1, "lowest": 90.5, "highest": 92.0},
 {"kind": 3, "offset": -20.0, "height": 90.5, "id": 0},
 {"kind": 3, "offset": 25.0, "height": 92.0, "id": 0},
 {"kind": 2, "surface": 2, "lowest": 89.0, "highest": 89.5},
 {"kind": 3, "offset": -5.0, "height": 89.0, "id": 0},
 {"kind": 1, "station": 120.0, "sequence": 2},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": 0.0, "height": 100.0, "id": 0},
 {"kind": 2, "surface": 2},
 {"kind": 1, "station": 140.0, "sequence": 3},
 {"kind": 2, "surface": 1},
 {"kind": 4, "station": 100.0, "north": 5000.0, "east": 2000.0, "surface": 1, "height": 91.0, "id": 0},
 {"kind": 4, "station": 140.0, "north": 5040.0, "east": 2000.0, "surface": 2, "height": 88.0, "id": 0}
])";

// The width of the number depends on the kind: RDEF, RVAL, NATXS and DESXS take three digits,
// while MEAS, RRPT and XSPL take four, so road 7 gives RDEF007 but MEAS0007.
TEST_F(RoadFilesTest, NamesOfTheRoadFiles)
{
    const struct {
        int road;
        const char* kind;
        const char* stem;
    } cases[] = {{7, "RDEF", "RDEF007"},   {7, "RVAL", "RVAL007"},   {7, "MEAS", "MEAS0007"}, {7, "RRPT", "RRPT0007"},
                 {7, "XSPL", "XSPL0007"},  {123, "RDEF", "RDEF123"}, {7, "NATXS", "NATXS007"}, {255, "DESXS", "DESXS255"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoadFileStem(c.road, c.kind), c.stem);
        EXPECT_EQ(RoadFileName(c.road, c.kind), dir.path() + "/" + c.stem);
    }
    // Moving only the data folder tells the two name functions apart: RoadFileName goes by the
    // project folder, RoadDataFileName by this one. The folder need not exist, as only a name is
    // built.
    SetRoadDataDir(dir.path() + "/data");
    EXPECT_EQ(RoadDataFileName(7, "RVAL"), dir.path() + "/data/RVAL007");
}

TEST_F(RoadFilesTest, FilesAreFoundWhateverTheirCase)
{
    dir.write("rdef007", "x");
    // The number in an RDCL name is not padded, and an empty file still counts as existing.
    dir.write("RDCL12", "");
    EXPECT_TRUE(RoadFileExists(7, "RDEF"));
    EXPECT_FALSE(RoadFileExists(8, "RDEF"));
    EXPECT_TRUE(RdclFileExists(12));
    EXPECT_FALSE(RdclFileExists(7));
    // Takes no road number: it asks for the current road, 7 from SetUp.
    EXPECT_FALSE(RValFileExists());
    dir.write("Rval007", "");
    EXPECT_TRUE(RValFileExists());
}

TEST_F(RoadFilesTest, FirstRoadNumberOfTheProjectFolder)
{
    // 0 means that the folder has no road definition.
    EXPECT_EQ(FindFirstRoadNumber(), 0);
    // RDEF followed by something other than a number does not count as a road.
    dir.write("RDEFX", "");
    EXPECT_EQ(FindFirstRoadNumber(), 0);
    fs::remove(dir.file("RDEFX"));
    dir.write("RDEF002", "");
    dir.write("rdef005", "");
    dir.write("RDEF009.BAK", "");  // has an extension: not a road definition
    // Directory order is not defined, so either of the two definitions may come first. The later
    // checks compare with this answer instead of a fixed number.
    const int road = FindFirstRoadNumber();
    EXPECT_TRUE(road == 2 || road == 5) << road;
    // A wanted road is kept when its definition exists, here in a lower-case file. 9 has only the
    // .BAK file, and 0 and 300 have none, so those fall back to the first road found.
    EXPECT_EQ(GetStartRoadNumber(5), 5);
    EXPECT_EQ(GetStartRoadNumber(9), road);
    EXPECT_EQ(GetStartRoadNumber(0), road);
    EXPECT_EQ(GetStartRoadNumber(300), road);
}

TEST_F(RoadFilesTest, DeleteRoadFilesKeepsNatSuWhenAsked)
{
    // One list for all three hooks, so the comparison below checks their order as well as their
    // arguments.
    std::vector<std::string> calls;
    RoadDataSeams().RemoveRoadPlanEntities = [&](int road, bool all) {
        calls.push_back("entities " + std::to_string(road) + (all ? " all" : ""));
    };
    RoadDataSeams().RemoveRoadLabels = [&](int road) { calls.push_back("labels " + std::to_string(road)); };
    RoadDataSeams().SetRoadInfoString = [&](int road, const std::string& name) {
        calls.push_back("name " + std::to_string(road) + " '" + name + "'");
    };
    // The second pass writes all seven files again, so both passes start from the same folder,
    // whatever the first one deleted.
    for (const bool withNatSu : {false, true}) {
        calls.clear();
        // Some files are missing; one is in lower case; road 8's files stay.
        for (const char* name : {"RDEF007", "NATSU007", "natxs007", "DESXS007", "MEAS0007", "LLPL0007", "RDEF008"})
            dir.write(name, "x");
        DeleteRoadFiles(7, withNatSu);
        std::set<std::string> left{"RDEF008"};
        if (!withNatSu) left.insert("NATSU007");
        EXPECT_EQ(Files(), left);
        // The plan entities, the labels and the road name are cleared in this order in both
        // passes; the flag affects the NATSU file alone.
        EXPECT_EQ(calls, (std::vector<std::string>{"entities 7 all", "labels 7", "name 7 ''"}));
    }
}

TEST_F(RoadFilesTest, NatXSAgainstNatSuRestampsAnOlderNatXS)
{
    // The hook captures this by reference, so changing it later changes the reply to the next
    // question.
    bool answer = true;
    std::vector<std::string> asked;
    RoadDataSeams().ConfirmOkCancel = [&](const std::string& text) {
        asked.push_back(text);
        return answer;
    };
    EXPECT_FALSE(CheckNatXSAgainstNatSu(7));  // no files: not asked
    EXPECT_TRUE(asked.empty());
    const std::string su = dir.write("NATSU007", "s"), xs = dir.write("NATXS007", "x");
    const fs::file_time_type t = fs::last_write_time(su);
    // Explicit times two hours apart keep the test independent of the clock resolution of the file
    // system; two files written in a row could carry equal times.
    fs::last_write_time(xs, t - std::chrono::hours(2));
    EXPECT_FALSE(RoadFileIsNotOlder(7, "NATXS", "NATSU"));
    // After a refusal the check fails and the time stamp stays as it was, so the file still counts
    // as older.
    answer = false;
    EXPECT_FALSE(CheckNatXSAgainstNatSu(7));
    EXPECT_FALSE(RoadFileIsNotOlder(7, "NATXS", "NATSU"));
    answer = true;
    EXPECT_TRUE(CheckNatXSAgainstNatSu(7));
    // The new time is that of NATSU itself, not the current time. The next check shows that equal
    // times count as not older.
    EXPECT_EQ(fs::last_write_time(xs), t);
    EXPECT_TRUE(RoadFileIsNotOlder(7, "NATXS", "NATSU"));
    // Two questions for three calls: the first call found no files and did not ask.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], LoadLangString(10040) + "?");
    // Only the time stamp was changed; the contents are as written.
    EXPECT_EQ(suite_testing::readFile(xs), "x");
    EXPECT_FALSE(RoadFileIsNotOlder(7, "NATXS", "RVAL"));  // one file missing
}

TEST_F(RoadFilesTest, RoadConditionMessages)
{
    // Kind 4 expects one blank and then the 10-character field, four blanks and 12.500. Kind 7
    // expects the field alone, nine blanks and the question mark that stands for a null value.
    // Kinds without a message, such as 0 and 90, give an empty text.
    const struct {
        int kind;
        long double value;
        std::string text;
    } cases[] = {
        {2, 0, LoadLangString(8598)},
        {130, 0, LoadLangString(8598)},  // taken modulo 128
        {3, 0, LoadLangString(8775)},
        {16, 0, LoadLangString(8783)},
        {41, 0, LoadLangString(8803)},
        {40, 0, LoadLangString(8798)},
        {79, 0, LoadLangString(23278)},
        {1, 101, RuntimeErrorText(101)},
        {4, 12.5, LoadLangString(8777) + "     12.500"},  // right-aligned in 10 characters
        {6, 12345678.25, LoadLangString(2599) + "12345678.250"},  // wider than 10: never cut
        {7, RoadNull, LoadLangString(2600) + "         ?"},
        {18, 1234.5, LoadLangString(8785) + ": " + LoadLangString(5075) + "=" + FormatStation(3, 1234.5)},
        {60, 0, LoadLangString(8820) + " " + UpperCase(LoadLangString(5701)) + " " + LoadLangString(161)},
        {75, 20, LoadLangString(20451) + " " + LoadLangString(5075) + FormatStation(3, 20)},
        {0, 0, ""},
        {90, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RoadConditionMessage(c.kind, c.value), c.text) << c.kind;
    // Without a condition hook the message goes to ShowError, which the fixture collects in
    // errors.
    RoadDataSeams().RoadCondition = nullptr;  // the error box shows it
    ReportRoadCondition(16, 0);
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(8783)});
}

TEST_F(RoadFilesTest, RecordKeysCompareAndLibraryNumbers)
{
    // The kind sits above the low 24 bits and the number fills them: 6 * 16777216 + 12 =
    // 100663308.
    EXPECT_EQ(MakeRecordKey(6, 12), 6 * 16777216 + 12);
    int kind = 0;
    std::int32_t number = 0;
    SplitRecordKey(MakeRecordKey(6, 12), kind, number);
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(number, 12);
    // The largest kind and number together set all 32 bits. A split that carried the sign along
    // would answer -1 for the kind instead of 255.
    SplitRecordKey(MakeRecordKey(255, 0xFFFFFF), kind, number);
    EXPECT_EQ(kind, 255);
    EXPECT_EQ(number, 0xFFFFFF);
    // Stations 0.0008 apart count as equal, 0.0011 apart do not. The sign is the reverse of
    // strcmp: 1 means that the second station is the larger one.
    EXPECT_EQ(CompareStations(100.0, 100.0008), 0);
    EXPECT_EQ(CompareStations(100.0, 100.0011), 1);
    EXPECT_EQ(CompareStations(100.0, 99.9989), -1);
    // Numbers outside 1 to 10000 read back as 1; the upper limit itself is accepted below.
    for (const int n : {0, 10001, -5}) {
        SetTemplateLibraryIndex(n);
        EXPECT_EQ(GetTemplateLibraryIndex(), 1) << n;
    }
    SetTemplateLibraryIndex(10000);
    EXPECT_EQ(GetTemplateLibraryIndex(), 10000);
}

TEST_F(RoadFilesTest, GradesAsPercentagesAndRatios)
{
    const std::string vertical = LoadLangString(23963);
    // A ratio is the reciprocal of the grade: 0.5 gives 1 / 0.5 = 2, so 1:2.000. The style flag
    // swaps the two sides, and the minus sign stays with the 1. The force flag gives a percentage
    // even where a ratio is asked for. A zero grade shows as 0% in either form, since it has no
    // reciprocal.
    const struct {
        bool ratio, force, style;
        double grade;
        std::string text;
    } cases[] = {
        {false, false, false, 0.025, "2.500%"},   {true, true, false, 0.025, "2.500%"},
        {true, false, false, 0.5, "1:2.000"},     {true, false, false, -0.5, "-1:2.000"},
        {true, false, true, 0.5, "2.000:1"},      {true, false, true, -0.5, "2.000:-1"},
        {true, false, false, 0.0, "0%"},          {true, false, false, RoadNull, "?"},
        {false, false, false, 99999999.999, vertical}, {true, false, false, 99999999.999, "1:0"},
        {true, false, true, 99999999.999, "0:1"},  {true, false, false, -99999999.999, "-1:0"},
        {true, false, true, -99999999.999, "0:-1"}, {true, true, true, -99999999.999, vertical},
    };
    for (const auto& c : cases) {
        // The style flag is bit 16 of the stored setting, so with the style on the value is 1 +
        // 65536 = 65537.
        WriteSysDatInteger(2831, 1 + (c.style ? 1 << 16 : 0));
        // Written settings are loaded before each format call, so that the formatter works with
        // the values of this case.
        LoadUnitSettings();
        EXPECT_EQ(FormatRatio(c.ratio, c.force, c.grade), c.text) << c.grade << " " << c.ratio << c.force << c.style;
    }
    // The settings choose ratio or percent: the side slope format alone for side slopes, never forced.
    WriteSysDatInteger(2831, 1);
    // The two settings are now set apart: percentages for general grades, ratios for side slopes.
    // The same -0.5 therefore comes out in two forms.
    WriteSysDatInteger(7022, 2);
    LoadUnitSettings();
    EXPECT_EQ(FormatSideSlopeGrade(-0.5), "-1:2.000");
    EXPECT_EQ(FormatGrade(false, -0.5), "-50.000%");
    WriteSysDatInteger(2831, 2);
    LoadUnitSettings();
    EXPECT_EQ(FormatGrade(false, -0.5), "-1:2.000");
    // The first argument forces a percentage, although the setting now asks for ratios.
    EXPECT_EQ(FormatGrade(true, -0.5), "-50.000%");
}

TEST_F(RoadFilesTest, TemporaryPointIdsSkipTakenIdsAndWrap)
{
    // With -2 and -3 taken, the second call must pass over both and answer -4.
    RoadDataSeams().SecondModelEntityExists = [](long id) { return id == -2 || id == -3; };
    EXPECT_EQ(NextTemporaryPointId(), -1);
    EXPECT_EQ(NextTemporaryPointId(), -4);
    // These calls run from -5 down to -4 - 499993 = -499997, so the next one gives -499998, the
    // lowest id handed out before the count returns to -1.
    for (int i = 0; i < 499993; ++i) NextTemporaryPointId();
    EXPECT_EQ(NextTemporaryPointId(), -499999 + 1);  // -499998
    EXPECT_EQ(NextTemporaryPointId(), -1);           // starts again
}

TEST_F(RoadFilesTest, StringSlotsOfTheOpenRoad)
{
    // Tables from earlier work are freed first, so the slots below start out empty.
    FreeRoadModelTables();
    ASSERT_TRUE(CreateRoadModelTables());
    // The search starts at slot 1; slot 0 belongs to the route and is not handed out, which leaves
    // 0 free to mean that no slot was found.
    EXPECT_EQ(AllocateStringSlot(), 1);
    // Setting the vertical kind also marks a slot as used and moves stringCount up, so this loop
    // fills all 75 slots.
    for (int slot = 1; slot <= 75; ++slot) SetStringVerticalKind(slot, 0);
    EXPECT_EQ(RoadModel().stringCount, 75);
    EXPECT_EQ(AllocateStringSlot(), 0);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first, 16);
    // Clearing the used flag is enough to make a slot available again, even in the middle of a
    // full table.
    RoadModel().strings[40][StringUsed] = 0;
    EXPECT_EQ(AllocateStringSlot(), 40);

    // Kinds other than 3 are stored as negative codes in the vertical reference, while kind 3
    // keeps the reference already there.
    const struct {
        int kind;
        int code;
    } kinds[] = {{0, -1}, {1, -2}, {2, -3}, {3, 7}, {4, -50}, {5, -51}};
    for (const auto& k : kinds) {
        // Put back before each case, because the case before may have overwritten it with a code;
        // otherwise the 7 expected for kind 3 would prove nothing.
        SetStringInt16(9, StringVerticalRef, 7);
        SetStringVerticalKind(9, k.kind);
        EXPECT_EQ(StringInt16(9, StringVerticalRef), k.code) << k.kind;
        EXPECT_EQ(RoadModel().lastAddedString, 9);
    }

    // Defaults: the route and another slot; the used flag and the style blocks stay.
    std::memset(RoadModel().strings[0], 0xAB, StringRecordSize);
    // The 0xAB filling shows which bytes InitStringRecord writes: a byte that still holds 0xAB
    // afterwards was left alone.
    std::memset(RoadModel().strings[3], 0xAB, StringRecordSize);
    RoadModel().ipChains[3].first = 5;
    InitStringRecord(0);
    InitStringRecord(3);
    // The route takes its name from the language strings, cut to 16 characters; any other slot
    // starts without a name.
    EXPECT_EQ(StringNameOf(0), LoadLangString(2606).substr(0, 16));
    EXPECT_EQ(StringNameOf(3), "");
    for (const int slot : {0, 3}) {
        const std::uint8_t* r = RoadModel().strings[slot];
        EXPECT_EQ(r[StringUsed], 0xAB);
        EXPECT_EQ(r[StringType], 0);
        EXPECT_EQ(StringInt16(slot, StringHorizontalRef), 0);
        EXPECT_EQ(StringInt16(slot, StringVerticalRef), -1);
        EXPECT_EQ(r[StringActive], 1);
        EXPECT_EQ(r[250], 1);
        EXPECT_EQ(r[253], 1);
        EXPECT_EQ(r[54], 0);
        // Bytes 50 and 55 are where the defaults of the route differ from those of an ordinary
        // string.
        EXPECT_EQ(r[50], slot == 0 ? 1 : 0);
        EXPECT_EQ(r[55], slot == 0 ? 1 : 0);
        EXPECT_EQ(r[StringText77], 0);
        EXPECT_EQ(r[StringStyle1], 0xAB);
    }
    // The chain head lives outside the string record and has to be cleared as well, or the fresh
    // string would keep the old chain.
    EXPECT_EQ(RoadModel().ipChains[3].first, 0);

    // Template changes counted along the list; a list that runs in a circle stops.
    TemplateChangeRecord t{};
    // Builds the list 1 to 2 to 3 by element number; a next of 0 ends it, so 0 cannot be used as a
    // member.
    t.next = 2;
    PagedArrayPut(RoadModel().templateChanges, 1, &t);
    t.next = 3;
    PagedArrayPut(RoadModel().templateChanges, 2, &t);
    t.next = 0;
    PagedArrayPut(RoadModel().templateChanges, 3, &t);
    RoadModel().templateChains[0].first = 1;
    EXPECT_EQ(CountTemplateRecords(0), 3);
    // Now 3 leads back to 1. The count has to end all the same, and a result above the three real
    // records reveals the circle; its exact value is left open.
    t.next = 1;
    PagedArrayPut(RoadModel().templateChanges, 3, &t);
    EXPECT_GT(CountTemplateRecords(0), 3);
    EXPECT_EQ(CountTemplateRecords(5), 0);
    FreeRoadModelTables();
}

// --- the natural cross-section store ---

TEST_F(RoadFilesTest, NatXSFieldsReadAndWrittenAtTheirOffsets)
{
    // Every field of every kind with a value of its own.
    Pack("NATXS007", R"([
 {"kind": 0, "version": 4, "sections": 1, "left": -1.5, "right": 2.5, "lowest": 3.5, "highest": 4.5,
  "field37": 37, "byte39": 39},
 {"kind": 1, "station": 10.5, "value9": 9.5, "north": 17.5, "east": 25.5, "direction": 33.5, "left": 41.5,
  "right": 49.5, "sequence": 57, "flags": 59, "field60": 60, "field64": 64, "field68": 68, "field72": 72,
  "field76": 76, "field80": -80},
 {"kind": 2, "surface": 20, "lowest": 2.25, "highest": 10.25},
 {"kind": 3, "offset": 1.125, "height": 9.125, "id": 17},
 {"kind": 4, "station": 1.75, "north": 17.75, "east": 25.75, "surface": 33, "height": 34.75, "id": 42}
])");
    // Both plan points must be reported as existing, or loading would replace the ids 17 and 42
    // with temporary negative ones.
    RoadDataSeams().EntityExists = [](long id) { return id == 17 || id == 42; };
    TNatXSHeader h;
    ASSERT_TRUE(ReadNatXSHeader(h)) << ::testing::PrintToString(errors);
    EXPECT_EQ(V(h.version), 4);
    EXPECT_EQ(V(h.sectionCount), 1);
    EXPECT_EQ(V(h.leftLimit), -1.5);
    EXPECT_EQ(V(h.rightLimit), 2.5);
    EXPECT_EQ(V(h.lowest), 3.5);
    EXPECT_EQ(V(h.highest), 4.5);
    EXPECT_EQ(V(h.field37), 37);
    EXPECT_EQ(V(h.byte39), 39);
    TNatXSSection s;
    // The cursors build on each other: the section must be current before its surface lines can be
    // read, and a line before its points. The calls below therefore keep this order.
    ASSERT_TRUE(FirstNatXS(s));
    EXPECT_EQ(V(s.station), 10.5);
    EXPECT_EQ(V(s.value9), 9.5);
    EXPECT_EQ(V(s.north), 17.5);
    EXPECT_EQ(V(s.east), 25.5);
    EXPECT_EQ(V(s.direction), 33.5);
    EXPECT_EQ(V(s.leftLimit), 41.5);
    EXPECT_EQ(V(s.rightLimit), 49.5);
    EXPECT_EQ(V(s.sequence), 57);
    EXPECT_EQ(V(s.flags), 59);
    // The six values from field60 to field80 lie four bytes apart and are read as one array, so
    // index 5 is field80. Its negative value checks that the sign survives.
    EXPECT_EQ(V(s.fields60[0]), 60);
    EXPECT_EQ(V(s.fields60[5]), -80);
    TNatXSSurfaceLine l;
    ASSERT_TRUE(FirstNatXSSurface(l));
    EXPECT_EQ(V(l.surface), 20);
    EXPECT_EQ(V(l.lowest), 2.25);
    EXPECT_EQ(V(l.highest), 10.25);
    TNatXSPoint p;
    ASSERT_TRUE(FirstNatXSPoint(p));
    EXPECT_EQ(V(p.offset), 1.125);
    EXPECT_EQ(V(p.height), 9.125);
    EXPECT_EQ(V(p.pointId), 17);
    TNatXSProfilePoint pp;
    ASSERT_TRUE(FirstNatXSProfilePoint(pp));
    EXPECT_EQ(V(pp.station), 1.75);
    EXPECT_EQ(V(pp.north), 17.75);
    EXPECT_EQ(V(pp.east), 25.75);
    EXPECT_EQ(V(pp.surface), 33);
    EXPECT_EQ(V(pp.height), 34.75);
    EXPECT_EQ(V(pp.pointId), 42);

    // The reverse: change the section and save; the tool reads every field back.
    TNatXSElement e;
    const std::int32_t n = NatXSSectionCursor();
    // The whole element is read first, so that copying the section over its record part leaves the
    // rest of the element as the store had it.
    ASSERT_TRUE(GetNatXSElement(n, e));
    s.station = 11.5;
    std::memcpy(e.record, &s, sizeof s);
    ASSERT_TRUE(PutNatXSElement(n, e));
    // Putting an element marks the store as changed, and without that mark SaveNatXS writes
    // nothing. A successful save clears it.
    EXPECT_TRUE(NatXSChanged());
    ASSERT_TRUE(SaveNatXS());
    EXPECT_FALSE(NatXSChanged());
    EXPECT_EQ(Check("NATXS007", R"([
 {"kind": 0, "version": 4, "sections": 1, "left": -1.5, "right": 2.5, "lowest": 3.5, "highest": 4.5,
  "field37": 37, "byte39": 39},
 {"kind": 1, "station": 11.5, "value9": 9.5, "north": 17.5, "east": 25.5, "direction": 33.5, "left": 41.5,
  "right": 49.5, "sequence": 57, "flags": 59, "field60": 60, "field64": 64, "field68": 68, "field72": 72,
  "field76": 76, "field80": -80},
 {"kind": 2, "surface": 20, "lowest": 2.25, "highest": 10.25},
 {"kind": 3, "offset": 1.125, "height": 9.125, "id": 17},
 {"kind": 4, "station": 1.75, "north": 17.75, "east": 25.75, "surface": 33, "height": 34.75, "id": 42}
])"),
              "");
    EXPECT_EQ(Files(), std::set<std::string>{"NATXS007"});  // no temporary file left
}

TEST_F(RoadFilesTest, NatXSSectionCursor)
{
    Pack("NATXS007", ThreeSections);
    TNatXSSection s;
    // A miss still moves the cursor: 110 lands on the next section, 120, while 150, past the end,
    // stays on the last one, 140. A difference below 0.001, such as 120.0005, counts as a hit.
    const struct {
        double station;
        bool found;
        double on;
    } finds[] = {{110.0, false, 120.0}, {120.0005, true, 120.0}, {150.0, false, 140.0}, {100.0008, true, 100.0},
                 {90.0, false, 100.0},  {139.9995, true, 140.0}, {130.0, false, 140.0}};
    for (const auto& f : finds) {
        EXPECT_EQ(FindNatXS(s, f.station), f.found) << f.station;
        EXPECT_EQ(V(s.station), f.on) << f.station;
    }
    int number = 0;
    // Section numbers count from 1 in station order, so 120 is number 2, and 4 is past the end of
    // this file.
    EXPECT_TRUE(NatXSNumberAtStation(120.0, number));
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(NatXSNumberAtStation(125.0, number));
    EXPECT_TRUE(FindNatXSByNumber(1, s));
    EXPECT_EQ(V(s.station), 100.0);
    EXPECT_TRUE(FindNatXSByNumber(3, s));
    EXPECT_EQ(V(s.station), 140.0);
    EXPECT_FALSE(FindNatXSByNumber(4, s));

    // The walk: after the last section the cursor is cleared, and the next call starts again.
    std::vector<double> walked;
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) walked.push_back(V(s.station));
    EXPECT_EQ(walked, (std::vector<double>{100.0, 120.0, 140.0}));
    // -1 is the cleared cursor, so a caller that needs the last section after a full walk must ask
    // for it again.
    EXPECT_EQ(NatXSSectionCursor(), -1);
    ASSERT_TRUE(NextNatXS(s));
    EXPECT_EQ(V(s.station), 100.0);
    ASSERT_TRUE(LastNatXS(s));
    EXPECT_EQ(V(s.station), 140.0);
}

TEST_F(RoadFilesTest, NatXSSurfaceAndPointCursors)
{
    Pack("NATXS007", ThreeSections);
    TNatXSSection s;
    TNatXSSurfaceLine l;
    TNatXSPoint p;
    EXPECT_FALSE(FirstNatXSSurface(l));  // no section cursor yet
    ASSERT_TRUE(FindNatXS(s, 100.0));
    ASSERT_TRUE(FindNatXSSurface(2, l));
    EXPECT_EQ(V(l.lowest), 89.0);
    ASSERT_TRUE(FirstNatXSPoint(p));
    EXPECT_EQ(V(p.offset), -5.0);
    // Surface 2 at station 100 has a single point, so the walk ends at once.
    EXPECT_FALSE(NextNatXSPoint(p));
    EXPECT_FALSE(FindNatXSSurface(3, l));  // stays on the last line
    EXPECT_EQ(V(l.surface), 2);
    ASSERT_TRUE(PrevNatXSSurface(l));
    EXPECT_EQ(V(l.surface), 1);
    // A failed step back leaves the cursor on the first line: the walk below still reads the two
    // points of surface 1.
    EXPECT_FALSE(PrevNatXSSurface(l));
    std::vector<double> offsets;
    for (bool more = FirstNatXSPoint(p); more; more = NextNatXSPoint(p)) offsets.push_back(V(p.offset));
    EXPECT_EQ(offsets, (std::vector<double>{-20.0, 25.0}));
    ASSERT_TRUE(LastNatXSSurface(l));
    EXPECT_EQ(V(l.surface), 2);
    EXPECT_FALSE(NextNatXSSurface(l));
    // A line without points, and a section with one line.
    ASSERT_TRUE(FindNatXS(s, 120.0));
    ASSERT_TRUE(FindNatXSSurface(2, l));
    EXPECT_FALSE(FirstNatXSPoint(p));
    ASSERT_TRUE(FindNatXS(s, 140.0));
    EXPECT_FALSE(FindNatXSSurface(2, l));
    EXPECT_EQ(V(l.surface), 1);
    // The surface order comes from the natural surface table: with 2 ranked before 1 the search
    // for 2 stops at the first line.
    RoadDataSeams().NatSurfaceRank = [](int surface) { return surface == 2 ? 0 : surface; };
    // Surface 1 has rank 1 and surface 2 rank 0, so the first line already lies past the place
    // where 2 would be, and the search ends there.
    ASSERT_TRUE(FindNatXS(s, 100.0));
    EXPECT_FALSE(FindNatXSSurface(2, l));
    EXPECT_EQ(V(l.surface), 1);
    TNatXSProfilePoint pp;
    std::vector<double> profile;
    // Profile points belong to the whole store, not to a section: both are walked although the
    // section cursor stands at 100.
    for (bool more = FirstNatXSProfilePoint(pp); more; more = NextNatXSProfilePoint(pp)) profile.push_back(V(pp.station));
    EXPECT_EQ(profile, (std::vector<double>{100.0, 140.0}));
    // The false answers above are ordinary results, not faults, and show no message.
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadFilesTest, NatXSMissingPlanPointsGetTemporaryIdsSavedAsZero)
{
    Pack("NATXS007", R"([
 {"kind": 0, "version": 4},
 {"kind": 1, "station": 0.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": 1.0, "id": 0},
 {"kind": 3, "offset": 2.0, "id": 55},
 {"kind": 3, "offset": 3.0, "id": 77},
 {"kind": 4, "station": 0.0, "id": 56}
])");
    // Only plan point 55 exists, so both id 0 and the unknown ids 77 and 56 need temporary ones.
    RoadDataSeams().EntityExists = [](long id) { return id == 55; };
    TNatXSSection s;
    TNatXSSurfaceLine l;
    TNatXSPoint p;
    ASSERT_TRUE(FirstNatXS(s));
    ASSERT_TRUE(FirstNatXSSurface(l));
    std::vector<std::int32_t> ids;
    for (bool more = FirstNatXSPoint(p); more; more = NextNatXSPoint(p)) ids.push_back(V(p.pointId));
    // Temporary ids are given out in file order across points and profile points: -1, then -2, and
    // -3 for the profile point below.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{-1, 55, -2}));
    TNatXSProfilePoint pp;
    ASSERT_TRUE(FirstNatXSProfilePoint(pp));
    EXPECT_EQ(V(pp.pointId), -3);
    // Replacing ids in memory does not count as a change, so merely reading a file never causes it
    // to be written.
    EXPECT_FALSE(NatXSChanged());
    EXPECT_TRUE(SaveNatXS());  // not changed: nothing written
    TNatXSElement e;
    // Putting the header back unaltered is a way to mark the store as changed and force a real
    // save.
    ASSERT_TRUE(GetNatXSElement(0, e));
    ASSERT_TRUE(PutNatXSElement(0, e));
    ASSERT_TRUE(SaveNatXS());
    // Temporary ids mean something only in this session, so they go to the file as 0, while the
    // existing id 55 is kept.
    EXPECT_EQ(Check("NATXS007", R"([{"kind": 0}, {"kind": 1}, {"kind": 2}, {"kind": 3, "offset": 1.0, "id": 0},
 {"kind": 3, "id": 55}, {"kind": 3, "id": 0}, {"kind": 4, "id": 0}])"),
              "");
}

TEST_F(RoadFilesTest, NatXSMissingFileGivesAnEmptyStore)
{
    // The trailing slash checks that joining folder and file name still reaches the same file.
    SetRoadDataDir(dir.path() + "/");
    TNatXSHeader h;
    ASSERT_TRUE(ReadNatXSHeader(h));
    EXPECT_EQ(V(h.version), 4);
    EXPECT_EQ(V(h.leftLimit), RoadNull);
    TNatXSSection s;
    EXPECT_FALSE(FirstNatXS(s));
    EXPECT_FALSE(FindNatXS(s, 0));
    // Reading alone has created the file, holding just a header. Its unset limits are stored as
    // the null value, 1e308.
    EXPECT_EQ(Check("NATXS007", R"([{"kind": 0, "version": 4, "sections": 0, "left": 1e308, "right": 1e308,
 "lowest": 1e308, "highest": 1e308, "field37": 0, "byte39": 0}])"),
              "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadFilesTest, NatXSFileInLowerCaseOpens)
{
    Pack("natxs007", ThreeSections);
    TNatXSSection s;
    ASSERT_TRUE(FindNatXS(s, 140.0));
    // The existing file is used under its own name; no second file in upper case appears beside
    // it.
    EXPECT_EQ(Files(), std::set<std::string>{"natxs007"});
}

TEST_F(RoadFilesTest, NatXSDamagedFilesAreRefused)
{
    // A valid header for the cases whose fault lies further on. Version 4 is the one accepted: the
    // cases refuse both 3 and 5.
    const std::string header = R"({"kind": 0, "version": 4})";
    const struct {
        const char* what;
        std::string records;  // packed; "cut" removes bytes from the end afterwards
        int cut;
        int error;
    } cases[] = {
        {"version 3", R"([{"kind": 0, "version": 3}, {"kind": 1}])", 0, 3},
        {"version 5", R"([{"kind": 0, "version": 5}])", 0, 3},
        {"first record not a header", R"([{"kind": 1, "version": 4}])", 0, 3},
        {"empty file", "[]", 0, 1},
        {"part header", "[" + header + "]", 40, 1},
        {"part record", "[" + header + R"(, {"kind": 1}, {"kind": 2, "surface": 1}])", 30, 1},
        {"surface line before any section", "[" + header + R"(, {"kind": 2, "surface": 1}])", 0, 3},
        {"point before any section", "[" + header + R"(, {"kind": 3}])", 0, 3},
        {"point right after a section", "[" + header + R"(, {"kind": 1}, {"kind": 3}])", 0, 3},
        {"point of a new section on the old line",
         "[" + header + R"(, {"kind": 1}, {"kind": 2}, {"kind": 3}, {"kind": 1}, {"kind": 3}])", 0, 3},
        // A header with garbage in its fields, a record of an unknown kind and a part record.
        {"garbage", R"([{"raw": "000400)" + std::string(162, 'f') + R"("}, {"raw": ")" + std::string(168, 'e') +
                        R"("}, {"raw": "0102030405"}])",
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed load is remembered, so without this release the next case would fail without
        // looking at its file.
        ReleaseNatXS();
        errors.clear();
        Pack("NATXS007", c.records);
        // Cutting fewer bytes than a record holds leaves the last one incomplete. A raw record
        // above has 168 hex digits, so a record is 84 bytes long, and 30 or 40 bytes are less than
        // one.
        if (c.cut > 0) fs::resize_file(dir.file("NATXS007"), fs::file_size(dir.file("NATXS007")) - c.cut);
        const std::string before = suite_testing::readFile(dir.file("NATXS007"));
        TNatXSSection s;
        EXPECT_FALSE(EnsureNatXSLoaded());
        // The state is -2 after a failed load, -1 when nothing is loaded, and 0 or more for a
        // loaded store.
        EXPECT_EQ(NatXSState(), -2);
        EXPECT_EQ(errors, std::vector<std::string>{NatXSError(c.error)});
        // Failed stays failed, without a second message, and the file is left alone.
        EXPECT_FALSE(FirstNatXS(s));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(suite_testing::readFile(dir.file("NATXS007")), before);
    }
    // Releasing the store lets the next reader try again.
    ReleaseNatXS();
    Pack("NATXS007", ThreeSections);
    EXPECT_TRUE(EnsureNatXSLoaded());
}

TEST_F(RoadFilesTest, NatXSFailedSaveKeepsTheOldFile)
{
    for (const int err : {ENOSPC, EIO}) {
        // The point of failure moves from the first record to one after the header and then to the
        // middle of the 15 records, so both an empty and a partly written temporary file are
        // covered.
        for (const long after : {0L, 1L, 5L}) {
            SCOPED_TRACE(std::to_string(err) + " after " + std::to_string(after));
            ReleaseNatXS();
            errors.clear();
            Pack("NATXS007", ThreeSections);
            const std::string before = suite_testing::readFile(dir.file("NATXS007"));
            ASSERT_TRUE(EnsureNatXSLoaded());
            TNatXSElement e;
            ASSERT_TRUE(GetNatXSElement(0, e));
            // The element goes back unaltered: the store counts as changed, yet a good save must
            // give exactly the old bytes, which the last check of the loop relies on.
            ASSERT_TRUE(PutNatXSElement(0, e));
            RecordFileFaults().BeforeWrite = [&](const std::string&, long record) { return record >= after ? err : 0; };
            EXPECT_FALSE(SaveNatXS());
            // The fault is taken away at once, so that the retry below can write.
            RecordFileFaults() = TRecordFileFaults{};
            // The store stays marked as changed, otherwise the retry would find nothing to save
            // and still report success.
            EXPECT_TRUE(NatXSChanged());
            EXPECT_EQ(errors, std::vector<std::string>{NatXSError(1)});
            EXPECT_EQ(suite_testing::readFile(dir.file("NATXS007")), before);
            // The partly written temporary file is removed after a failure too.
            EXPECT_EQ(Files(), std::set<std::string>{"NATXS007"});
            // The next save goes through.
            EXPECT_TRUE(SaveNatXS());
            EXPECT_FALSE(NatXSChanged());
            EXPECT_EQ(suite_testing::readFile(dir.file("NATXS007")), before);
        }
    }
}

TEST_F(RoadFilesTest, NatXSElementsComeFromTheFreeList)
{
    ASSERT_TRUE(InitNatXSStore());
    std::int32_t a = 0, b = 0;
    ASSERT_TRUE(AllocNatXSElement(a));
    ASSERT_TRUE(AllocNatXSElement(b));
    // Numbering starts at 1 because element 0 is the header.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // A freed element goes to the front of the free list, so the next request gets 1 again rather
    // than 3.
    FreeNatXSElement(a);
    std::int32_t c = 0;
    ASSERT_TRUE(AllocNatXSElement(c));
    EXPECT_EQ(c, 1);
    // The first block of 100 used up: the next block is linked in.
    std::int32_t n = 0;
    // With 1 and 2 in use, 98 more requests hand out 3 to 100.
    for (int i = 0; i < 98; ++i) ASSERT_TRUE(AllocNatXSElement(n));
    EXPECT_EQ(n, 100);
    // The state of a loaded store is the head of its free list, so 0 means that no element is
    // free, not that loading failed.
    EXPECT_EQ(NatXSState(), 0);  // free-list head 0: still loaded
    ASSERT_TRUE(AllocNatXSElement(n));
    EXPECT_EQ(n, 101);
    TNatXSElement e;
    // Numbers outside the store are refused with false and may be passed in without a check
    // beforehand.
    EXPECT_FALSE(GetNatXSElement(-1, e));
    EXPECT_FALSE(GetNatXSElement(5000, e));
    EXPECT_FALSE(PutNatXSElement(5000, e));
}

TEST_F(RoadFilesTest, ChangingTheCurrentRoadFreesTheStores)
{
    Pack("NATXS007", ThreeSections);
    ASSERT_TRUE(EnsureNatXSLoaded());
    int inUse = 0;
    // Counts the paged arrays in use over all slots, so that a store left allocated would show up
    // after the change of road.
    for (int h = 1; h <= PagedArraySlots; ++h) inUse += PagedArrayInUse(static_cast<TPagedArrayHandle>(h));
    // Selecting the road that is already current keeps its store loaded.
    SetCurrentRoadIndex(7);
    EXPECT_GE(NatXSState(), 0);
    TNatXSSection s;
    EXPECT_TRUE(FindNatXS(s, 120.0));
    SetCurrentRoadIndex(8);
    EXPECT_EQ(GetCurrentRoadIndex(), 8);
    EXPECT_EQ(NatXSState(), -1);
    int after = 0;
    for (int h = 1; h <= PagedArraySlots; ++h) after += PagedArrayInUse(static_cast<TPagedArrayHandle>(h));
    // Exactly one array has gone, the one of the cross-section store; other arrays in use are not
    // touched.
    EXPECT_EQ(after, inUse - 1);
    // Road 8 has no file: it gets an empty one.
    EXPECT_FALSE(FirstNatXS(s));
    EXPECT_TRUE(fs::exists(dir.file("NATXS008")));
}

TEST_F(RoadFilesTest, StringStyleBlocksFromThePlanStyles)
{
    RoadDataSeams().StringLineStyle = [](std::uint8_t style[40], std::string& name) {
        // Each source byte is 100 plus its index, so a value in the block names its origin: 119 at
        // byte 21 is source byte 19.
        for (int i = 0; i < 40; ++i) style[i] = static_cast<std::uint8_t>(100 + i);
        name = "DASHED_LONGER_THAN_15";
        return true;
    };
    std::uint8_t block[39];
    // The result is also the last byte of the block, 136, taken from source byte 36.
    EXPECT_EQ(CurrentLineStyleBlock(block), 136);
    const std::vector<std::pair<int, int>> bytes = {{0, 1}, {1, 1}, {2, 102}, {3, 100}, {4, 101}, {5, 15},
                                                    {21, 119}, {24, 122}, {25, 123}, {29, 127}, {30, 128},
                                                    {34, 132}, {37, 135}, {38, 136}};
    for (const auto& [at, value] : bytes) EXPECT_EQ(block[at], value) << at;
    // The name is stored as a length at byte 5 and up to 15 characters from byte 6, so the 21
    // characters given here are cut.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 6), 15), "DASHED_LONGER_T");

    RoadDataSeams().StringPointStyle = [](std::uint8_t style[20], int& symbol, std::string& name) {
        for (int i = 0; i < 20; ++i) style[i] = static_cast<std::uint8_t>(50 + i);
        // The symbol takes two bytes, low byte first: 258 = 1 * 256 + 2 gives 2 at byte 3 and 1 at
        // byte 4.
        symbol = 258;
        name = "CROSS";
        return true;
    };
    CurrentPointStyleBlock(block);
    // Source bytes are 50 plus their index here, so 60 at byte 2 is source byte 10. The 5 at byte
    // 5 is the length of CROSS.
    const std::vector<std::pair<int, int>> points = {{2, 60}, {3, 2}, {4, 1}, {5, 5}, {21, 51}, {25, 55},
                                                     {29, 59}, {30, 61}, {31, 62}, {35, 66}, {38, 69}};
    for (const auto& [at, value] : points) EXPECT_EQ(block[at], value) << at;

    // The style kind byte by string kind and slot, and the copies into the second and fourth blocks.
    ASSERT_TRUE(CreateRoadModelTables());
    // Slot 0 takes style kind 3, and other slots take 5 or 4 for string kinds 0 and 1. Kind 2
    // keeps the byte of the line style itself, 102 from the hook above.
    const struct {
        int slot, kind, styleKind;
    } cases[] = {{0, 0, 3}, {4, 0, 5}, {4, 1, 4}, {4, 2, 102}};
    for (const auto& c : cases) {
        EXPECT_EQ(InitStringStyles(c.slot, c.kind), 136);
        const std::uint8_t* r = StringRecord(c.slot);
        EXPECT_EQ(r[StringStyle1 + 2], c.styleKind) << c.slot << " " << c.kind;
        EXPECT_EQ(std::memcmp(r + StringStyle1, r + StringStyle2, 39), 0);
        EXPECT_EQ(std::memcmp(r + StringStyle1, r + StringStyle4, 39), 0);
    }
    FreeRoadModelTables();

    std::vector<bool> cleared;
    RoadDataSeams().ClearDesignPlan = [&](bool linked) { cleared.push_back(linked); };
    EXPECT_FALSE(ClearDesignPlan());
    EXPECT_FALSE(ClearDesignPlanOfLinkedModel());
    // Both functions share one hook and differ only in the flag they pass, which is true for the
    // linked model.
    EXPECT_EQ(cleared, (std::vector<bool>{false, true}));
}

} // namespace
