// Planning of the kinematic vectors: phase kinds, spans, the base, the listing and the run steps.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/kinsolv.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/crstcntl/tests/StaticFixture.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/ferrixseams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kinematic_test {

using static_test::At;

// Times are seconds handed to At. In the cases below kinds 0 and 1 stand for a stationary
// receiver, 2 and 3 for a moving one.
struct PairSpec {
    double start, end;
    std::uint8_t baseKind, roverKind;
};

// Builds the list in the order given, with the segments left at zero. The caller owns the list and
// its pairs and must free both.
LList* Pairs(const std::vector<PairSpec>& specs)
{
    LList* list = llist_new();
    for (const PairSpec& s : specs) {
        auto* p = static_cast<SpanPair*>(std::calloc(1, sizeof(SpanPair)));
        p->start = At(s.start);
        p->end = At(s.end);
        p->firstKind = s.baseKind;
        p->secondKind = s.roverKind;
        llist_insert(list, p, LLIST_AT_TAIL);
    }
    return list;
}

TEST(KinematicPlanning, PhaseKindsUnderTheEnables)
{
    struct Case {
        int raw;
        bool l1, l2Full, l2Half;
        int kind;
    };
    // Raw 1 gives a kind only through L1, and raw 2 is not served by L1. Raw 3 can go either way,
    // and L1 wins when both are enabled: with everything on the result is 1, with only the L2 half
    // switch it is 2, and with nothing on it is 0.
    for (const Case c : {Case{3, true, true, true, 1}, Case{3, false, false, true, 2}, Case{3, false, false, false, 0},
                         Case{3, true, false, false, 1}, Case{1, false, true, true, 0}, Case{1, true, false, false, 1},
                         Case{2, true, false, false, 0}, Case{2, false, true, false, 2}, Case{0, true, true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.raw << c.l1 << c.l2Full << c.l2Half);
        auto_control_t controls{};
        controls.L1Phase.Enable = c.l1;
        controls.L2FullPhase.Enable = c.l2Full;
        controls.L2HalfPhase.Enable = c.l2Half;
        EXPECT_EQ(kinlst_phase_kind(c.raw, &controls), c.kind);
    }
}

TEST(KinematicPlanning, TrimmingKeepsBothReceiversFromMovingTogether)
{
    struct Case {
        const char* what;
        std::vector<PairSpec> pairs;
        int rc;
        double start, end;
        // Pairs still in the list after trimming. This does not follow from the window alone: in
        // the first case the window shrinks to 100 to 200 and two of the three pairs stay.
        int left;
    };
    // Each window starts out as 0 to 300. A stretch with both receivers moving is cut off at an
    // end but fails the call when it lies between stationary stretches or fills everything. The
    // last case shows that the window is also cut to the pairs, from 0 to 300 down to 50 to 250.
    const std::vector<Case> cases = {
        {"moving, stationary, moving: the middle", {{0, 100, 2, 3}, {100, 200, 0, 0}, {200, 300, 3, 2}}, 0, 100, 200, 2},
        {"stationary, both moving, stationary", {{0, 100, 0, 0}, {100, 200, 2, 2}, {200, 300, 0, 0}}, -1, 0, 300, 0},
        {"one moving is fine", {{0, 100, 0, 0}, {100, 200, 0, 2}, {200, 300, 1, 0}}, 0, 0, 300, 3},
        {"all moving", {{0, 100, 2, 2}}, -1, 0, 300, 0},
        {"inside the span", {{50, 100, 0, 0}, {100, 250, 0, 2}}, 0, 50, 250, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LList* pairs = Pairs(c.pairs);
        GpsTime start = At(0), end = At(300);
        EXPECT_EQ(kinlst_trim_window(pairs, &start, &end), c.rc);
        // After a failure neither the window nor the list is compared, so the start, end and left
        // given in the -1 cases are not read.
        if (c.rc == 0) {
            EXPECT_DOUBLE_EQ(start.seconds, c.start);
            EXPECT_DOUBLE_EQ(end.seconds, c.end);
            EXPECT_EQ(pairs->count, c.left);
        }
        // The list stays with the caller whether or not trimming succeeded, so it is freed on both
        // paths.
        mcdbsegp_span_list_free(pairs);
    }
    LList* empty = llist_new();
    GpsTime s = At(0), e = At(1);
    EXPECT_EQ(kinlst_trim_window(empty, &s, &e), -1);
    // No pair was ever inserted, so freeing the bare list is enough.
    llist_free(empty);
}

class KinematicPlan : public static_test::StaticTest {
protected:
    // Several tests change the current controls, which all code here shares, so every test sets
    // them to their defaults first.
    void SetUp() override
    {
        StaticTest::SetUp();
        default_to_current_controls();
    }
    // Some tests put in a stub solver, or none at all, so the solver is installed anew after each
    // test. The list goes before the base fixture takes down its state.
    void TearDown() override
    {
        kinsolv_install();
        kinnet_free_all();
        StaticTest::TearDown();
    }
    // Writes two points that lie the given distance apart along the first axis into fields 11 and
    // 12 of the stored segment. Entries built earlier do not see the change; they have to be built
    // again.
    void Spread(std::uint32_t file, std::int32_t segment, double metres)
    {
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_WRITE);
        ASSERT_NE(set, nullptr);
        McdbNode* node = mcdbseg_find_by_key(set, segment);
        ASSERT_NE(node, nullptr);
        const double a[3] = {0, 0, 0}, b[3] = {metres, 0, 0};
        mcdbseg_set_field(node, 11, a);
        mcdbseg_set_field(node, 12, b);
        mcdbseg_write(set, node);
        mcdbseg_close(set);
    }
    static ObsFileInfo File(std::uint32_t id, double start, double end, float interval)
    {
        ObsFileInfo f{};
        f.id = id;
        f.start = At(start);
        f.end = At(end);
        f.firstInterval = interval;
        return f;
    }
    // An entry over [start, end] of files 1 and 2, its pairs listed from the database.
    KinListEntry Entry(double start, double end)
    {
        KinListEntry e{};
        e.base = 1;
        e.rover = 2;
        e.start = At(start);
        e.end = At(end);
        e.pairs = mcdbsegp_overlaps(1, 2, e.start, e.end);
        return e;
    }
    static void Free(KinListEntry& e)
    {
        if (e.pairs) mcdbsegp_span_list_free(e.pairs);
        // The null pointer makes a second call on the same entry harmless.
        e.pairs = nullptr;
    }
};

TEST_F(KinematicPlan, CommonPhaseIsLookedForOnlyOverMoreThanThreeCommonIntervals)
{
    // Whether the pair's files are examined for common phase: these files have no epochs, so an
    // examination fails its load with a trace, and a pair not examined leaves no trace. 1 s and
    // 5 s files share a 5 s grid, and the three intervals are of that grid.
    const struct {
        // End of the first file. The second always runs from 0 to 100 at 5 s, so this is also the
        // length of the overlap. On the 5 s grid three intervals are 15 s: at 15 the pair is
        // passed over, at 15.5 it is examined.
        double end1;
        float interval1;
        bool examined;
    } cases[] = {
        {5, 1, false},      // two common epochs
        {10, 1, false},     // three (a minute at 30 s)
        {15, 1, false},     // exactly three intervals
        {15.5, 1, true},    // longer
        {100, 0, false},    // a file of one epoch: no interval
    };
    for (const auto& c : cases) {
        OpenLog(10);
        const ObsFileInfo files[2] = {File(1, 0, c.end1, c.interval1), File(2, 0, 100, 5)};
        // The answer is 0 in every case, examined or not, which is why only the log can tell them
        // apart.
        EXPECT_EQ(kinlst_common_phase(files), 0) << c.end1;
        // The log is closed before it is read back, so that the trace of this case is complete.
        log_close();
        EXPECT_EQ(LogText().find("KINLST") != std::string::npos, c.examined) << c.end1;
    }
    // Without an overlap nothing is common.
    const ObsFileInfo apart[2] = {File(1, 200, 300, 1), File(2, 0, 100, 5)};
    EXPECT_EQ(kinlst_common_phase(apart), 0);
}

TEST_F(KinematicPlan, CommonWindowInsideTheControlSpan)
{
    current_controls()->StartTime = At(50);
    current_controls()->StopTime = At(500);
    const ObsFileInfo files[2] = {File(1, 0, 300, 1), File(2, 100, 400, 1)};
    GpsTime s{}, e{};
    // The window runs from the latest start to the earliest end: 50, 0 and 100 give 100, and 500,
    // 300 and 400 give 300, which leaves 200 s.
    EXPECT_DOUBLE_EQ(kinlst_common_window(files, &s, &e), 200);
    EXPECT_DOUBLE_EQ(s.seconds, 100);
    EXPECT_DOUBLE_EQ(e.seconds, 300);
    // Files that meet at one instant have a window of no length, its ends at that instant (the
    // planner solves such a single common epoch from its code); without a window both ends stay
    // at the zero time.
    const ObsFileInfo meeting[2] = {File(1, 0, 300, 1), File(2, 300, 400, 1)};
    // The length 0 is returned both for a single common instant and for no window at all. Only the
    // time tells them apart: week 2000 here, week 0 in the last check.
    EXPECT_DOUBLE_EQ(kinlst_common_window(meeting, &s, &e), 0);
    EXPECT_EQ(s.week, 2000);
    EXPECT_DOUBLE_EQ(s.seconds, 300);
    EXPECT_DOUBLE_EQ(e.seconds, 300);
    // The control span now starts at 350, after the first file has ended at 300. The ends still
    // hold the instant found above, so the call has to reset them itself.
    current_controls()->StartTime = At(350);
    EXPECT_DOUBLE_EQ(kinlst_common_window(files, &s, &e), 0);
    EXPECT_EQ(s.week, 0);
}

TEST_F(KinematicPlan, BaseIsTheFileWithOneStationaryOccupation)
{
    AddFile(1, 1);
    AddFile(2, 1);
    // File 1 holds a long stationary occupation; file 2 a shorter one: the longer is the base.
    AddSegment(1, "ONE", 0, 3000, 0);
    // This occupation lasts 1500 s against the 3000 s of file 1, and both receivers are
    // stationary, so length decides.
    const std::int32_t rover = AddSegment(2, "TWO", 1000, 2500, 0);
    KinListEntry e = Entry(0, 3000);
    ASSERT_EQ(kinlst_choose_base(&e), 0);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.base, 1u);
    Free(e);
    // A spread of 500 m makes file 2's occupation uncounted: file 1 alone has one.
    Spread(2, rover, 500);
    // The entry is built again so that its pairs are listed after the change in the database.
    e = Entry(0, 3000);
    ASSERT_EQ(kinlst_choose_base(&e), 0);
    EXPECT_EQ(e.base, 1u);
    Free(e);
}

TEST_F(KinematicPlan, EqualOccupationsGiveTheFirstFileAndAControlStationWins)
{
    AddFile(1, 1);
    AddFile(2, 1);
    AddSegment(1, "ONE", 0, 1000, 0);
    const std::int32_t second = AddSegment(2, "TWO", 0, 1000, 0);
    KinListEntry e = Entry(0, 1000);
    ASSERT_EQ(kinlst_choose_base(&e), 0);
    EXPECT_EQ(e.base, 1u);
    Free(e);
    // Quality class 120 marks the station of file 2 as a control station. Both occupations last
    // 1000 s, so nothing but the position can turn the choice from file 1 to file 2.
    PositionRecord p{};
    p.qualityClass = 120;
    ASSERT_EQ(mcdbutil_set_station_position("TWO", &p, true), 0);
    e = Entry(0, 1000);
    ASSERT_EQ(kinlst_choose_base(&e), 0);
    EXPECT_EQ(e.base, 2u);
    EXPECT_EQ(e.rover, 1u);
    // The pairs are turned so that the base comes first.
    const auto* pair = static_cast<const SpanPair*>(e.pairs->head->element);
    // The entry was built with file 1 first. Base and rover swap files, and every pair has to swap
    // its two sides with them, or its segments would belong to the wrong file.
    EXPECT_EQ(pair->firstSegment, second);
    EXPECT_EQ(e.baseSegment, static_cast<std::uint32_t>(second));
    Free(e);
}

TEST_F(KinematicPlan, BaseOccupationOfTheMinimumReferenceTimeIsKept)
{
    AddFile(1, 1);
    AddFile(2, 1);
    AddSegment(1, "ONE", 0, 599, 0);
    AddSegment(1, "ONE", 1000, 1600, 0);
    // The rover moves all the time (kind 2), which leaves file 1 as the only possible base.
    AddSegment(2, "TWO", 0, 1600, 2);
    // The two occupations of the base last 599 s and 600 s, and only the second is kept, so 600 s
    // itself is enough. Both windows are just 500 s long: the whole occupation is measured, not
    // the part inside the window.
    for (const auto& [start, kept] : {std::pair{0.0, 0}, std::pair{1000.0, 1}}) {
        KinListEntry e = Entry(start, start + 500);
        ASSERT_EQ(kinlst_choose_base(&e), 0);
        EXPECT_EQ(kinlst_keep_entry(&e), kept) << start;
        Free(e);
    }
    KinListEntry none{};
    none.kind = 2;
    EXPECT_EQ(kinlst_keep_entry(&none), 0);
}

namespace {
// Shared between the stub solver and the tests. SolveVector only adds to the count, so a test must
// set it to zero before each run.
int solved = 0;
std::uint8_t modelSeen = 0;
int solveResult = 0;
int SolveVector(KinListEntry*)
{
    ++solved;
    // The model is noted during the solving, because by the time the run returns it has been put
    // back.
    modelSeen = current_controls()->PhaseModel;
    return solveResult;
}
// Stands in for solving window by window. The cast drops the remainder, so only whole windows
// count, and the result is added to the counter, which the caller must start. Window must not be
// 0, as it is the divisor.
int SolveWindows(KinListEntry* e, std::uint32_t window, std::int32_t* counter)
{
    *counter += static_cast<std::int32_t>(gps_time_diff(&e->end, &e->start) / window);
    return 0;
}
}  // namespace

TEST_F(KinematicPlan, ShortVectorsAreReportedAndTheModelRestoredOnEveryExit)
{
    OpenLog(10);
    // The first vector spans 199 s and is not to be processed, the second spans 600 s and is.
    // Every run below must therefore call the solver exactly once.
    for (const auto& [start, end, process] : {std::tuple{0.0, 199.0, 0u}, std::tuple{300.0, 900.0, 1u}}) {
        KinListEntry e{};
        e.number = kinlst_count() + 1;
        e.start = At(start);
        e.end = At(end);
        e.process = process;
        ASSERT_EQ(kinlst_append(&e), 0);
    }
    current_controls()->PhaseModel = 1;
    kinnet_set_solver(nullptr, nullptr);
    EXPECT_EQ(kinnet_process(), -1);  // no solver
    EXPECT_EQ(current_controls()->PhaseModel, 1);
    kinnet_set_solver(SolveVector, SolveWindows);
    // The result of the solver is passed on unchanged, whether 0, 1 or 5, and the phase model must
    // be back at 1 each time.
    for (int result : {0, 1, 5}) {
        solved = 0;
        solveResult = result;
        EXPECT_EQ(kinnet_process(), result);
        EXPECT_EQ(solved, 1);
        EXPECT_EQ(modelSeen, 2);  // WLNL solved as WLL1
        EXPECT_EQ(current_controls()->PhaseModel, 1);
    }
    // The table has room for both vectors, the one that is only listed included.
    EXPECT_EQ(kinvect_table()->capacity, 2);
    log_close();
    EXPECT_NE(LogText().find("Kinematic vector 1 at week 2000, 0.000 s spans only 199 s: it is listed, not solved"),
              std::string::npos);
}

TEST_F(KinematicPlan, WindowsOfZeroSecondsAreRefusedAndCountsPass16Bits)
{
    kinnet_set_solver(SolveVector, SolveWindows);
    KinListEntry e{};
    e.start = At(0);
    // This is 4800119 s, or 40000 windows of 120 s with 119 s left over that make no further
    // window. The count lies above 32767, the largest signed 16-bit value.
    e.end = At(120.0 * 40000 + 119);
    ASSERT_EQ(kinlst_append(&e), 0);
    current_controls()->MinOccupationTime = 120;
    EXPECT_EQ(kinnet_window_count(120), 40000);
    EXPECT_EQ(kinnet_process_windows(), 0);
    EXPECT_EQ(kinvect_table()->capacity, 40000);
    OpenLog(10);
    // Without a length the span cannot be divided into windows, so the count and the run both
    // return -1. The run must restore the phase model on this path too.
    current_controls()->MinOccupationTime = 0;
    current_controls()->PhaseModel = 1;
    EXPECT_EQ(kinnet_window_count(0), -1);
    EXPECT_EQ(kinnet_process_windows(), -1);
    EXPECT_EQ(current_controls()->PhaseModel, 1);
    log_close();
    EXPECT_NE(LogText().find("the minimum occupation time is 0 s"), std::string::npos);
}

TEST_F(KinematicPlan, ListingOfTheVectorsToSolve)
{
    KinListEntry e{};
    e.number = 1;
    e.kind = 1;
    e.base = 3;
    e.rover = 4;
    e.start = At(100);
    e.end = At(700.5);
    e.process = 1;
    e.inits = darray_new(0);
    // The vector is allocated because it goes to the list with the entry, as in the other tests.
    // The last value says whether the initialisation is used: 1 here, 0 for the third one, which
    // must not appear in the listing.
    KinInit known{KININIT_KNOWN_VECTOR, 11, 12, At(100), At(200), static_cast<double*>(std::malloc(3 * sizeof(double))), 1};
    known.vector[0] = 1.5;
    known.vector[1] = -2.25;
    known.vector[2] = 1000;
    KinInit stat{KININIT_STATIC, 13, 14, At(300), At(400), nullptr, 1};
    KinInit off{KININIT_OBSERVED, 15, 16, At(500), At(600), nullptr, 0};
    darray_append(e.inits, &known, sizeof known, 1);
    darray_append(e.inits, &stat, sizeof stat, 1);
    darray_append(e.inits, &off, sizeof off, 1);
    ASSERT_EQ(kinlst_append(&e), 0);
    // This entry has no array of initialisations, which the listing must take as none and say so.
    KinListEntry listed{};
    listed.number = 2;
    listed.kind = 1;
    listed.base = 3;
    listed.rover = 5;
    listed.start = At(800);
    listed.end = At(900);
    listed.process = 1;
    ASSERT_EQ(kinlst_append(&listed), 0);
    // A plain copy is fine only because listed has neither pairs nor initialisations; otherwise
    // two entries of the list would own the same memory.
    KinListEntry skipped = listed;
    skipped.number = 3;
    skipped.process = 0;
    ASSERT_EQ(kinlst_append(&skipped), 0);
    OpenLog(10);
    ASSERT_EQ(kinlst_log(), 0);
    log_close();
    const std::string text = LogText();
    // Times are given as week and seconds with three decimals. The components are right-aligned in
    // ten places with a space between, so -2.25 is printed as -2.250 under its column.
    const std::string expected =
        "Kinematic vector 1 (stop-and-go) base 3 rover 4 from 2000 100.000 to 2000 700.500\n"
        "\tknown vector 11 12\n"
        "\t\t     1.500     -2.250   1000.000\n"
        "\tstatic initialisation 13 14\n"
        "Kinematic vector 2 (stop-and-go) base 3 rover 5 from 2000 800.000 to 2000 900.000\n"
        "\tno initialisation\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // The third entry is in the list but has process 0, so it must leave no line. The text "known
    // vector 11" does not match this search.
    EXPECT_EQ(text.find("vector 3"), std::string::npos);
}

}  // namespace kinematic_test
