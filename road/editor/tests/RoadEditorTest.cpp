// The road editor's set-up when a project opens, the reset of the road edit state and the release
// of the tables when the project closes.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/PagedArray.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Adds nothing to the base fixture. It gives these tests their own suite name, while the project
// folder, the error list and the plan and long-section models come from EditorProjectTest.
class RoadEditorInit : public EditorProjectTest {};

TEST_F(RoadEditorInit, MakesTheSixTablesAndTheSevenLayersOfEachModel)
{
    // Set before the editor starts, because the long-section switches checked at the end of this
    // test depend on it.
    PellamState().SkinMode = false;
    ASSERT_TRUE(RDEDInitialise());
    EXPECT_TRUE(RoadEditState().initialised);
    const TRoadModel& m = RoadModel();
    struct Table {
        TPagedArrayHandle handle;
        const char* tag;
        int highest;
    };
    // Tag 3, the annotations table, is left out because only its tag is checked, after the loop.
    // The 100 for the equations is the capacity used when no design setting gives another.
    for (const Table& t : {Table{m.alignmentTable, "RDEDINIT:1", 1000}, Table{m.templateChanges, "RDEDINIT:2", 1000},
                           Table{m.ranges, "RDEDINIT:4", 100}, Table{m.equations, "RDEDINIT:5", 100},
                           Table{m.superelevations, "RDEDINIT:6", 1000}}) {
        // An assertion rather than an expectation, so the test stops before it asks an unused
        // handle for its tag and size.
        ASSERT_TRUE(PagedArrayInUse(t.handle)) << t.tag;
        EXPECT_EQ(PagedArrayTag(t.handle), t.tag);
        EXPECT_EQ(PagedArrayHighestIndex(t.handle), t.highest) << t.tag;
    }
    EXPECT_EQ(PagedArrayTag(m.annotations), "RDEDINIT:3");
    // The default superelevation record is element 1 from the start.
    SuperelevationRecord super;
    PagedArrayGet(m.superelevations, 1, &super);
    EXPECT_EQ(super.kind, 5);
    EXPECT_EQ(super.type, 10);
    // RoadNull is a marker for "no value", so it is compared exactly and not within a tolerance.
    // The widening differs: its default is a real zero.
    EXPECT_EQ(static_cast<double>(super.station), RoadNull);
    EXPECT_EQ(static_cast<double>(super.superLeft), RoadNull);
    EXPECT_EQ(static_cast<double>(super.wideningLeft), 0.0);

    // The road layer is the plan's only listed and visible editor layer and its current layer; in
    // the long section all seven are unlisted and hidden.
    const auto& names = RoadEditState().layerNames;
    EXPECT_EQ(names[0], "Design");
    // Entry 0 is the road layer, so each plan check turns on k being 0, while the long-section
    // checks are the same for all names.
    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        TLayerManager& plan = *Plan().FLayerManager;
        TLayerManager& ls = *LongSection().FLayerManager;
        const int p = plan.IndexOfLayer(names[k]);
        const int l = ls.IndexOfLayer(names[k]);
        // Both indexes must be positive before they are used to ask for layer properties; a
        // missing layer ends the test here.
        ASSERT_GT(p, 0);
        ASSERT_GT(l, 0);
        EXPECT_EQ(plan.IsLayerUnlisted(p), k != 0);
        EXPECT_EQ(plan.IsLayerVisible(p), k == 0);
        // The mask leaves the layer's other flags out of the comparison.
        EXPECT_EQ(plan.LayerFlags(p) & lfUnlisted, k == 0 ? 0 : lfUnlisted);
        EXPECT_TRUE(ls.IsLayerUnlisted(l));
        EXPECT_FALSE(ls.IsLayerVisible(l));
    }
    // Comparing the whole list also proves that no second layer is current.
    EXPECT_EQ(Plan().FLayerManager->CurrentLayers(),
              std::vector<std::int16_t>{static_cast<std::int16_t>(Plan().FLayerManager->IndexOfLayer(names[0]))});
    EXPECT_EQ(Plan().Configuration()->PickFilter, DefaultPickFilter);
    // Without skin mode every long-section switch is on.
    for (bool on : RoadEditState().longSectionSwitches) EXPECT_TRUE(on);
    EXPECT_DOUBLE_EQ(RoadEditState().regionSampleWidth, 50);
    EXPECT_DOUBLE_EQ(RoadEditState().regionStationInterval, 20);
}

TEST_F(RoadEditorInit, SkinModeAndFootUnits)
{
    PellamState().SkinMode = true;
    // The unit must be chosen before the editor starts, since the defaults are worked out then.
    // The foot defaults are round numbers of feet, not the metric ones converted: 150 x 0.3048 =
    // 45.72 where the metric width is 50, and 50 x 0.3048 = 15.24 where the interval is 20.
    UseDistanceUnits(2);
    ASSERT_TRUE(RDEDInitialise());
    const bool* s = RoadEditState().longSectionSwitches;
    EXPECT_TRUE(s[0]);   // 8242
    EXPECT_FALSE(s[1]);  // 8310
    EXPECT_TRUE(s[2]);   // 2739
    EXPECT_FALSE(s[3]);  // 8979
    EXPECT_FALSE(s[4]);  // 3120
    EXPECT_NEAR(RoadEditState().regionSampleWidth, 45.72, 1e-12);
    EXPECT_NEAR(RoadEditState().regionStationInterval, 15.24, 1e-12);
    const TRoadDesignParameters& d = RoadEditState().design;
    EXPECT_NEAR(d.lengthStep, 20 * 0.3048, 1e-12);
    EXPECT_NEAR(d.eyeHeight, 3.5 * 0.3048, 1e-12);
    EXPECT_NEAR(d.objectHeight, 0.6 * 0.3048, 1e-12);
    EXPECT_NEAR(d.headlightHeight, 2 * 0.3048, 1e-12);
    // Unlike the lengths around it, this tolerance carries no foot factor.
    EXPECT_DOUBLE_EQ(d.chainTol, 0.000999);
    EXPECT_NEAR(RoadEditState().labels[0].spacing, 30 * 0.3048, 1e-12);
    EXPECT_NEAR(RoadModel().samplingInterval, 20 * 0.3048, 1e-12);
}

// The station equation table takes the capacity of "DESIGN.CFG"; a value out of the integer range
// keeps the default, and a capacity below one record fails the editor with the tables message.
TEST_F(RoadEditorInit, StationEquationCapacityFromTheDesignSettings)
{
    // The file is read afresh at each start. 40000 is above 32767, the top of a signed 16-bit
    // integer, so it is ignored and 100 stays; -5 and 0 are in range, so they are taken and then
    // fail as capacities.
    struct Case {
        const char* file;  // nullptr: no file
        int capacity;      // 0: the editor fails
    } cases[] = {{nullptr, 100},
                 {"MaxEQs 250\n", 250},
                 {"MaxParaLines 7\nMaxEQs 250\n", 250},
                 {"MaxEQs 40000\n", 100},
                 {"MaxEQs -5\n", 0},
                 {"MaxEQs 0\n", 0}};
    for (const Case& c : cases) {
        // The null file name needs its own text, as a null pointer cannot be printed as a string.
        SCOPED_TRACE(c.file ? c.file : "no file");
        if (c.file)
            dir.write("DESIGN.CFG", c.file);
        else
            std::remove(dir.file("DESIGN.CFG").c_str());
        // Messages of an earlier case would otherwise be counted against this one.
        errors.clear();
        if (c.capacity == 0) {
            EXPECT_FALSE(RDEDInitialise());
            EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TextRoadTablesNotCreated)});
            EXPECT_FALSE(RoadEditState().initialised);
            // Closing after a failed start brings the editor back to a closed state for the next
            // case; the result is not checked here, unlike after a successful start.
            RDEDFinalise();
            continue;
        }
        ASSERT_TRUE(RDEDInitialise());
        EXPECT_EQ(PagedArrayHighestIndex(RoadModel().equations), c.capacity);
        EXPECT_TRUE(errors.empty());
        ASSERT_TRUE(RDEDFinalise());
    }
}

TEST_F(RoadEditorInit, TablesThatCannotBeMadeFailTheEditor)
{
    // Every paged array slot taken: the tables cannot be made (text 8980) and nothing is left.
    std::vector<TPagedArrayHandle> taken;
    // The creation is the loop's condition: each success leaves a handle in h, which the body
    // keeps, and the first refusal ends the loop with no slot left.
    for (TPagedArrayHandle h = 0; PagedArrayCreate(h, 1, 8, "TEST");) taken.push_back(h);
    EXPECT_FALSE(RDEDInitialise());
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TextRoadTablesNotCreated)});
    EXPECT_FALSE(RoadEditState().initialised);
    // Handle 0 stands for no table.
    EXPECT_EQ(RoadModel().alignmentTable, 0);
    // These slots belong to the test and not to the road model, so closing the editor would not
    // give them back.
    for (TPagedArrayHandle& h : taken) PagedArrayFree(h);
}

TEST_F(RoadEditorInit, APlanWithoutRoomForTheLayersFailsTheEditor)
{
    TLayerManager& plan = *Plan().FLayerManager;
    // AddLayer answers 0 on success, so the loop adds L0, L1 and so on until the plan refuses one.
    // The editor then finds no room for its own layers.
    for (int k = 0; plan.AddLayer("L" + std::to_string(k)) == 0; ++k) {}
    EXPECT_FALSE(RDEDInitialise());
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TextRoadLayerNotAdded)});
}

TEST_F(RoadEditorInit, BrowseHandlersAreInstalledWhenTheirOwnersGaveThem)
{
    // The cross-section browser and the plan's and long section's are the editor's own from
    // start-up; an owner that gives others has its own installed.
    ASSERT_TRUE(RDEDInitialise());
    EXPECT_TRUE(Plan().FOnBrowse);
    EXPECT_TRUE(LongSection().FOnBrowse);
    EXPECT_TRUE(ProgramModels().CrossSection->FOnBrowse);
    std::vector<std::string> calls;
    EditorLSBrowser = [&](TDQM&, int, int, std::int32_t, double, double) { calls.push_back("LS"); return true; };
    EditorXSBrowser = [&](TDQM&, int, int, std::int32_t, double, double) { calls.push_back("XS"); return true; };
    // The owners' handlers are picked up when the editor starts, so it has to be closed and
    // started again after they are set.
    ASSERT_TRUE(RDEDFinalise());
    ASSERT_TRUE(RDEDInitialise());
    Plan().FOnBrowse(Plan(), 2, 1, 7, 0, 0);
    LongSection().FOnBrowse(LongSection(), 2, 1, 7, 0, 0);
    ProgramModels().CrossSection->FOnBrowse(*ProgramModels().CrossSection, 2, 1, 7, 0, 0);
    // The plan shares the long section's browser, hence "LS" twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"LS", "LS", "XS"}));
}

TEST_F(RoadEditorInit, ResetLeavesNoRoadWhateverWasOpen)
{
    ASSERT_TRUE(RDEDInitialise());
    // A road open with strings, IPs, equations and a caption.
    std::vector<std::string> captions;
    EditorSetRoadCaption = [&](const std::string& c) { captions.push_back(c); };
    int changed = 0;
    // The handler has no captures, so it reaches the local counter through a static pointer, which
    // is set anew on each run.
    static int* changedCount = nullptr;
    changedCount = &changed;
    RoadChangedHandler = [] { ++*changedCount; };
    SetCurrentRoadIndex(7);
    // A reference, so the checks after the reset look at the same model that was filled here.
    TRoadModel& m = RoadModel();
    m.roadName = "Bypass";
    m.startStation = 120;
    m.ipTotal = 12;
    m.equationCount = 3;
    m.rangeCount = 2;
    m.superCount = 4;
    m.currentString = 5;
    for (int k : {0, 5, 75}) StringEntry(k).used = 1;
    RoadEditState().currentEntry = 5;
    RoadEditState().verticalMode = true;
    RoadEditState().stations = {1, 2, 3};
    RoadEditState().labels[1].on = true;
    SetRoadDataDir("/elsewhere/");

    ResetRoadEditState();
    // Removed at once, since the handler writes to a counter that ends with this test.
    RoadChangedHandler = nullptr;
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    EXPECT_EQ(m.roadName, "");
    EXPECT_EQ(m.startStation, 0);
    // The five counts were 12, 3, 2, 4 and 5, a sum of 26 before the reset.
    EXPECT_EQ(m.ipTotal + m.equationCount + m.rangeCount + m.superCount + m.currentString, 0);
    for (int k = 0; k < AlignmentCount; ++k) EXPECT_EQ(StringEntry(k).used, 0) << k;
    EXPECT_EQ(RoadEditState().currentEntry, 0);
    EXPECT_FALSE(RoadEditState().verticalMode);
    // The list goes from three values to ten zeros: its length is restored as well as its
    // contents.
    EXPECT_EQ(RoadEditState().stations, std::vector<double>(10, 0.0));
    EXPECT_EQ(RoadEditState().statusFlags, (std::array<std::uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(GetRoadDataDir(), folder);
    EXPECT_EQ(captions, std::vector<std::string>{""});
    // The count runs from the moment the handler was set, so choosing road 7 and the reset
    // together give a single notification.
    EXPECT_EQ(changed, 1);
    // The header blocks of a new road.
    const TRoadEditState& st = RoadEditState();
    EXPECT_TRUE(st.labels[0].on);
    EXPECT_FALSE(st.labels[1].on);
    EXPECT_EQ(st.labels[0].symbol, 3);
    EXPECT_DOUBLE_EQ(st.labels[0].spacing, 10);
    EXPECT_DOUBLE_EQ(st.annotation[0].spacing, 10);
    EXPECT_EQ(st.annotation[1].spacing, RoadNull);
    EXPECT_TRUE(st.annotation[1].on1 && st.annotation[1].on2);
    EXPECT_EQ(st.annotation[0].textSizeCode, 10);
    EXPECT_EQ(st.annotation[0].sizeCode, 15);
    // The default is a quarter turn rounded to nine decimals, so the literal is compared and not
    // pi/2 itself.
    EXPECT_DOUBLE_EQ(st.annotation[0].angle, 1.570796327);
    EXPECT_EQ(st.design.labelJustification, 3);
    for (double e : st.longSectionExtents) EXPECT_EQ(e, RoadNull);
}

// Counts the occupied slots over the whole range. Handles run from 1 to PagedArraySlots inclusive,
// and each slot in use adds one.
int PagedArraysInUse()
{
    int n = 0;
    for (TPagedArrayHandle h = 1; h <= PagedArraySlots; ++h) n += PagedArrayInUse(h);
    return n;
}

TEST_F(RoadEditorInit, CloseLeavesNoPagedTable)
{
    // Taken before the start, so arrays already in use do not disturb the count; the editor must
    // add exactly six.
    const int before = PagedArraysInUse();
    ASSERT_TRUE(RDEDInitialise());
    EXPECT_EQ(PagedArraysInUse(), before + 6);
    const TRoadModel& m = RoadModel();
    // Copied before the close, because m refers to the live model and its handles may change when
    // the tables are freed.
    const std::vector<TPagedArrayHandle> handles = {m.alignmentTable, m.templateChanges, m.annotations,
                                                    m.ranges,         m.equations,       m.superelevations};
    std::vector<std::string> freed;
    VesqorSeams().FreeFormatDirectives = [&] { freed.push_back("directives"); };
    ASSERT_TRUE(RDEDFinalise());
    for (TPagedArrayHandle h : handles) EXPECT_FALSE(PagedArrayInUse(h)) << h;
    EXPECT_EQ(PagedArraysInUse(), before);
    EXPECT_EQ(freed, std::vector<std::string>{"directives"});
    // The callback refers to the local list, so it is removed before that list goes out of scope.
    VesqorSeams().FreeFormatDirectives = nullptr;
    EXPECT_FALSE(RoadEditState().initialised);
}

// While the program traces, the road editor's trace file is opened when a project opens (beside
// a file of its name on the search folders) and ends with the session's end when it closes;
// without tracing there is none.
TEST_F(RoadEditorInit, TheEditorsTraceRunsFromProjectOpenToItsClose)
{
    // Opens the file anew on each call and gives an empty list when it does not exist.
    const auto lines = [](const std::string& path) {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    // This empty file settles the folder the trace goes to. It is there for the untraced run too,
    // so the missing trace depends on the trace mode alone.
    std::ofstream(folder + "RDED").close();
    ASSERT_TRUE(RDEDInitialise());
    ASSERT_TRUE(RDEDFinalise());
    EXPECT_FALSE(std::filesystem::exists(folder + "RDED.TRA")) << "not tracing";

    PellamState().TraceMode = true;
    ASSERT_TRUE(RDEDInitialise());
    std::vector<std::string> open = lines(folder + "RDED.TRA");
    // The editor is still open here, so both lines must already have reached the disk.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0], "RDED trace file");
    // A search from the end limited to position 0 succeeds only when the line starts with this
    // text; what follows it is not compared.
    EXPECT_EQ(open[1].rfind("====================== session starts: ", 0), 0u) << open[1];
    ASSERT_TRUE(RDEDFinalise());
    const std::vector<std::string> closed = lines(folder + "RDED.TRA");
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed[2].rfind("====================== session ends  : ", 0), 0u) << closed[2];
    EXPECT_EQ(closed[3], "(Normal termination)");
    // Closed once: the fixture's own close adds nothing.
    RDEDFinalise();
    EXPECT_EQ(lines(folder + "RDED.TRA").size(), 4u);
    // The trace mode is program-wide state, so it is switched off for the tests that follow.
    PellamState().TraceMode = false;
}

}  // namespace
