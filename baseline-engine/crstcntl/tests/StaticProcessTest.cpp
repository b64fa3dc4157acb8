/*
 * Runs planned baselines through statnet_process and statsv with the estimator replaced by a
 * double, to check numbering, host questions, float prompts, failures and field sessions. PlanPair
 * fills the database and plans one baseline. For a baseline that is solved, write_tracking first
 * creates the result file; process_baseline then records the call in solves, stores a solution and
 * appends a record to that file. Tests steer this through answer, solutionType, trackingFails and
 * hostAnswer. The controls, hooks and solution list are shared by the whole process, so set-up and
 * tear-down have to reset them.
 */
#include "StaticFixture.h"

#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crbatch/sesfield.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/statsv.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"

#include <set>
#include <vector>

namespace static_test {

namespace {

// One call of the estimator double.
struct Solve {
    std::uint32_t number;
    // In the order the estimator got them, the from file first, which is how a swap of the ends is
    // seen.
    std::uint32_t files[2];
    // Seconds of the week only. The week is dropped, as the times here all lie in the default week
    // of At.
    double start, end;
};

}  // namespace

// The hooks and the window handler capture this object, so TearDown must detach them before the
// fixture goes away.
class StaticProcess : public StaticTest {
protected:
    void SetUp() override
    {
        StaticTest::SetUp();
        static_estimator_reset();
        auto* c = current_controls();
        c->StartTime = At(0);
        c->StopTime = At(86400);
        c->MinOccupationTime = 0;
        c->StaticNetwork = 2;
        c->FinalSolnType = 8;
        c->StopOnFloatFinalSolution = 0;
        c->RefCoordSeedingEnable = 0;
        c->Ephemeris = 0;
        engine = win::createWindow(&host, "engine");
        set_engine_window(engine);
        // The result file's opening records stand in for the tracking.
        static_estimator().write_tracking = [this](std::uint32_t number, const std::uint32_t*, const GpsTime*,
                                                   const GpsTime*) {
            // The header has to be written before the solve: the double opens the file with "r+b",
            // which fails when the file does not exist.
            return trackingFails ? -1 : mcdbssf_write_header(nullptr, nullptr, static_cast<std::int32_t>(number), nullptr);
        };
        // The estimator double: stores a solution of the type between the two files (or none)
        // and appends its solution record to the result file.
        static_estimator().process_baseline = [this](std::uint32_t n, GpsTime s, GpsTime e, std::uint32_t a,
                                                     std::uint32_t b, double, std::uint32_t* id, std::int32_t* produced) {
            // Recorded before the early return, so calls that fail or yield nothing are counted in
            // solves too.
            solves.push_back({n, {a, b}, s.seconds, e.seconds});
            *id = 0;
            *produced = 0;
            // A nonzero answer is passed on as the failure code. Type 0 with answer 0 is a
            // successful call that produced nothing.
            if (answer != 0 || solutionType == 0) return answer;
            *id = static_cast<std::uint32_t>(Store(static_cast<std::int32_t>(n), s, e, a, b));
            *produced = *id > 0;
            std::FILE* f = mcdbssf_open(nullptr, static_cast<std::int32_t>(n), nullptr, "r+b");
            if (!f) return std::int16_t{-1};
            // Opening with "r+b" puts the position at the start, so without the seek the record
            // would overwrite the header.
            std::fseek(f, 0, SEEK_END);
            const unsigned char image[72] = {};
            const int rc = ssf_write_record(f, image, SSF_SOLUTION, 72);
            std::fclose(f);
            return static_cast<std::int16_t>(rc == 0 ? 0 : -1);
        };
    }
    void TearDown() override
    {
        static_estimator_reset();
        // The engine forgets the window before it is destroyed, so no query can go to a dead
        // handle.
        set_engine_window(nullptr);
        if (engine) DestroyWindow(engine);
        StaticTest::TearDown();
    }
    // Stores a solution of the current solutionType for the vector and returns its id, or 0 when
    // no record set opens. The double turns that 0 into produced = 0.
    std::int32_t Store(std::int32_t vector, GpsTime s, GpsTime e, std::uint32_t a, std::uint32_t b)
    {
        McdbRecordSet* set = mcdbsol_open(vector, MCDB_WRITE);
        if (!set) set = mcdbsol_open_vector(vector, MCDB_WRITE);
        if (!set) return 0;
        McdbNode* node = mcdbsol_new(set, &s);
        SolutionSummary summary{};
        // The summary is read, changed and written back, so that whatever mcdbsol_new put into its
        // other fields survives.
        mcdbsol_get_field(node, 5, &summary);
        summary.end = e;
        summary.type = solutionType;
        mcdbsol_set_field(node, 5, &summary);
        for (std::uint32_t file : {a, b}) {
            SolutionFileEntry entry{};
            entry.fileId = static_cast<std::int32_t>(file);
            entry.qualityClass = 200;
            mcdbsol_set_field(node, 11, &entry);
        }
        mcdbsol_write(set, node);
        std::int32_t id = 0;
        mcdbsol_get_field(node, 1, &id);
        mcdbsol_close(set);
        return id;
    }
    // Two files, one station each, sharing an hour; planned.
    void PlanPair()
    {
        const double here[3] = {4000000.0, 500000.0, 4900000.0}, there[3] = {4000020.0, 500000.0, 4900000.0};
        AddFile(1, 1);
        AddFile(2, 1);
        AddSegment(1, "A", 0, 3600, 0, false, here);
        // B starts 600 s after A, so the common time is 600 to 3600 s. Several tests rely on these
        // bounds.
        AddSegment(2, "B", 600, 3600, 0, false, there);
        ASSERT_EQ(stocclst_build(), 0);
        ASSERT_EQ(statnet_plan(), 0);
        ASSERT_EQ(stblsol_planned_count(), 1);
        ASSERT_EQ(stblsol_init_list(1, 0), 0);
    }
    std::int32_t Solutions()
    {
        std::int32_t n = 0;
        stblsol_get_list(&n);
        return n;
    }
    // The reply given to the engine's query: 0 declines the baseline, 1 lets it be solved.
    int hostAnswer = 1;
    std::vector<std::pair<int, int>> asked;
    win::FunctionHandler host{[this](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
        if (m == ENGINE_QUERY_MESSAGE) {
            // The message carries a pointer to an array of 32-bit integers. Elements 1 and 2 hold
            // the two point ids, and the reply goes back through element 3, so it must be written
            // before the handler returns.
            auto* record = reinterpret_cast<std::int32_t*>(l);
            asked.emplace_back(record[1], record[2]);
            record[3] = hostAnswer;
        }
        return 0;
    }};
    // Null until SetUp has created the window, so TearDown can tell whether there is one to
    // destroy.
    HWND engine = nullptr;
    std::vector<Solve> solves;
    std::int16_t answer = 0;
    // In these tests 8 is a fixed solution, 5 a float one and 0 none at all.
    std::int16_t solutionType = 8;
    bool trackingFails = false;
};

TEST_F(StaticProcess, TheHostIsAskedAndASolvedPairIsNotSolvedAgain)
{
    PlanPair();
    // The points get ids unlike any file, segment or occupation number here, so the pair seen by
    // the host can only be the point ids.
    mcdbutil_set_segment_point(static_cast<std::uint32_t>(stocclst_segment_id(1)), 501);
    mcdbutil_set_segment_point(static_cast<std::uint32_t>(stocclst_segment_id(2)), 502);
    stblsol_set_number_base(7000);
    hostAnswer = 0;
    // A declined baseline is no error: the run returns 0 with nothing solved or listed.
    ASSERT_EQ(statnet_process(), 0);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{501, 502}}));
    EXPECT_TRUE(solves.empty());
    EXPECT_EQ(Solutions(), 0);

    hostAnswer = 1;
    ASSERT_EQ(statnet_process(), 0);
    ASSERT_EQ(solves.size(), 1u);
    // The declined run used up no number, so the first solve still gets 7000 + 1.
    EXPECT_EQ(solves[0].number, 7001u);
    EXPECT_DOUBLE_EQ(solves[0].start, 600);
    EXPECT_DOUBLE_EQ(solves[0].end, 3600);
    ASSERT_EQ(Solutions(), 1);
    const StaticSolution* table = stblsol_get_list(nullptr);
    EXPECT_EQ(table[0].number, 7001u);
    EXPECT_EQ(table[0].firstInGroup, 1);
    EXPECT_GT(table[0].storedId, 0);
    // The result file carries its index of solution records.
    std::FILE* f = std::fopen(Path("00007001.sst").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    SsfIndex index{};
    ASSERT_EQ(ssfindex_read(f, &index), 0);
    std::fclose(f);
    std::int32_t offset = -1;
    EXPECT_EQ(ssfindex_lookup(&index, SSF_SOLUTION, 1, &offset), 0);
    ssfindex_free(&index);

    // The pair holds a stored solution now: not solved again, and the host is not asked.
    asked.clear();
    ASSERT_EQ(statnet_process(), 0);
    EXPECT_EQ(solves.size(), 1u);
    EXPECT_TRUE(asked.empty());
}

TEST_F(StaticProcess, TheFixedToStationBecomesTheFromEnd)
{
    PlanPair();
    PositionRecord p{};
    p.qualityClass = 200;
    p.x = 4000020.0;
    p.y = 500000.0;
    p.z = 4900000.0;
    // B becomes fixed while A is not. The plan runs from A to B, so the solve must get file 2
    // first and the list must show occupation 2 as the from end.
    ASSERT_EQ(mcdbutil_set_station_position("B", &p, true), 0);
    ASSERT_EQ(statnet_process(), 0);
    ASSERT_EQ(solves.size(), 1u);
    EXPECT_EQ(solves[0].files[0], 2u);
    EXPECT_EQ(solves[0].files[1], 1u);
    EXPECT_EQ(stblsol_get_list(nullptr)[0].from, 2);
}

TEST_F(StaticProcess, ABaselineWithoutSolutionIsDeletedAndProcessingGoesOn)
{
    PlanPair();
    solutionType = 0;
    OpenLog(0);
    // The single-baseline call reports its own code for a missing solution; statnet_process takes
    // that code as a reason to continue and returns 0.
    EXPECT_EQ(statsv_baseline(1, 2, 1, 1, 0), STATSV_NO_SOLUTION);
    EXPECT_EQ(statnet_process(), 0);
    log_close();
    EXPECT_EQ(Solutions(), 0);
    EXPECT_NE(LogText().find("Baseline A - B: no solution."), std::string::npos) << LogText();
    EXPECT_NE(std::string(status_text()).find("A - B"), std::string::npos);
    // A cancel in the estimator ends the run with 1; another failure with -1.
    answer = 1;
    EXPECT_EQ(statnet_process(), 1);
    answer = 7;
    EXPECT_EQ(statnet_process(), -1);
}

TEST_F(StaticProcess, ABaselineWithoutCommonTimeFailsWithItsReasonAndTheOthersGoOn)
{
    const double here[3] = {4000000.0, 500000.0, 4900000.0}, there[3] = {4000020.0, 500000.0, 4900000.0},
                 far[3] = {4000040.0, 500000.0, 4900000.0};
    AddFile(1, 1);
    AddFile(2, 1);
    AddFile(3, 1);
    AddSegment(1, "A", 0, 3600, 0, false, here);
    AddSegment(2, "B", 600, 3600, 0, false, there);
    AddSegment(3, "C", 5000, 8000, 0, false, far);
    ASSERT_EQ(stocclst_build(), 0);
    ASSERT_EQ(statnet_plan(), 0);
    ASSERT_EQ(stblsol_planned_count(), 1);
    ASSERT_EQ(stblsol_init_list(1, 0), 0);
    // A baseline between files of no common time ahead of the planned one.
    DArray* network = stblsol_get_network();
    // An assertion and not an expectation, as the next line reads entries[0].
    ASSERT_TRUE(network && network->count > 0);
    auto* group = static_cast<StaticGroup*>(network->entries[0]->data);
    StaticBaseline apart{};
    apart.from = 1;
    apart.to = 3;
    // Put at index 0 so that the failing pair is met first. A run that stopped there would never
    // reach the planned baseline, and solves would stay empty.
    ASSERT_NE(darray_insert_before(group->baselines, 0, &apart, sizeof apart, 1), nullptr);
    OpenLog(0);
    EXPECT_EQ(statnet_process(), 0);
    log_close();
    ASSERT_EQ(solves.size(), 1u) << "the planned baseline is solved";
    // The file ids add up to 3 for files 1 and 2 in either order; the pair without common time
    // would give 4.
    EXPECT_EQ(solves[0].files[1] + solves[0].files[0], 3u);
    EXPECT_EQ(Solutions(), 1);
    EXPECT_NE(LogText().find("Baseline A - C: the observation files have no common time"), std::string::npos)
        << LogText();
    // The same for a window of the controls that misses the common time of the files.
    solves.clear();
    // The common time of A and B ends at 3600 s, so a window opening at 4000 s leaves nothing, and
    // the estimator is not called.
    current_controls()->StartTime = At(4000);
    EXPECT_EQ(statsv_baseline(1, 2, 1, 1, 0), STATSV_NO_SOLUTION);
    EXPECT_TRUE(solves.empty());
}

TEST_F(StaticProcess, AFloatSolutionAsksWhetherToStop)
{
    PlanPair();
    current_controls()->StopOnFloatFinalSolution = 1;
    solutionType = 5;
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    // The first button stops: the solution goes and the run ends with 1.
    front.Add([](CWnd& w) { w.SendMessage(WM_COMMAND, MAKEWPARAM(BB_FIRST_BUTTON, BN_CLICKED), 0); });
    EXPECT_EQ(statnet_process(), 1);
    EXPECT_EQ(Solutions(), 0);
    ASSERT_EQ(solves.size(), 1u);
    // Stopping must remove the solution from the database as well as from the list. Either a
    // missing record set or an empty one passes.
    McdbRecordSet* set = mcdbsol_open(static_cast<std::int32_t>(solves[0].number), MCDB_READ);
    EXPECT_EQ(set ? mcdbsol_move(set, MCDB_FIRST) : nullptr, nullptr);
    if (set) mcdbsol_close(set);
    // The second keeps the float solution.
    front.Add([](CWnd& w) { w.SendMessage(WM_COMMAND, MAKEWPARAM(BB_FIRST_BUTTON + 1, BN_CLICKED), 0); });
    // The pair is solved again because the stopped run left no stored solution behind.
    EXPECT_EQ(statnet_process(), 0);
    EXPECT_EQ(Solutions(), 1);
    EXPECT_EQ(front.Remaining(), 0);
    // A fixed solution asks nothing.
    solutionType = 8;
    // The list and the database are both emptied; otherwise the float solution just kept would
    // make the run skip the pair. No reply is scripted any more, as a fixed solution must not ask.
    stblsol_init_list(0, 0);
    mcdbsol_delete(-1);
    EXPECT_EQ(statnet_process(), 0);
    EXPECT_EQ(Solutions(), 1);
}

TEST_F(StaticProcess, TheFromStationKeepsItsFixedFlagWhenTheTrackingCannotBeWritten)
{
    PlanPair();
    PositionRecord p{};
    p.qualityClass = 200;
    p.x = 4000000.0;
    ASSERT_EQ(mcdbutil_set_station_position("A", &p, true), 0);
    trackingFails = true;
    bool cleared = false;
    EXPECT_EQ(statsv_baseline(1, 2, 0, 1, 0), -1);
    // Starts as false, so the expected true has to come from the database.
    bool fixed = false;
    ASSERT_EQ(mcdbutil_station_position("A", &p, &fixed), 0);
    EXPECT_TRUE(fixed);
    // During the solve the flag is cleared, and it is back after.
    trackingFails = false;
    // The standard double is copied first, so the wrapper can look at the station and then hand
    // the call on. The wrapper holds references to locals and is valid only within this test.
    auto solve = static_estimator().process_baseline;
    static_estimator().process_baseline = [&](std::uint32_t n, GpsTime s, GpsTime e, std::uint32_t a, std::uint32_t b,
                                              double i, std::uint32_t* id, std::int32_t* produced) {
        PositionRecord q{};
        // Starts as true, so cleared turns true only if the query really reports the flag as off
        // during the solve.
        bool f = true;
        mcdbutil_station_position("A", &q, &f);
        cleared = !f;
        return solve(n, s, e, a, b, i, id, produced);
    };
    EXPECT_EQ(statsv_baseline(1, 2, 0, 1, 0), 0);
    EXPECT_TRUE(cleared);
    ASSERT_EQ(mcdbutil_station_position("A", &p, &fixed), 0);
    EXPECT_TRUE(fixed);
}

TEST_F(StaticProcess, TestWindowSlicesTakeTheRunsNumbersOverEverySpan)
{
    AddFile(1, 1);
    AddFile(2, 1);
    AddSegment(1, "A", 0, 1000);
    AddSegment(2, "B", 0, 1000);
    AddSegment(1, "A", 2000, 3000);
    AddSegment(2, "B", 2000, 3000);
    ASSERT_EQ(stocclst_build(), 0);
    // With 300 s slices each span of 1000 s holds three whole ones, and the last 100 s are left
    // out. The two spans give six.
    current_controls()->MinOccupationTime = 300;
    current_controls()->StaticNetwork = 0;
    stblsol_set_number_base(9000);
    solutionType = 0;  // the double stores nothing; the ids below stand for stored solutions
    static_estimator().process_baseline = [this](std::uint32_t n, GpsTime s, GpsTime e, std::uint32_t a,
                                                 std::uint32_t b, double, std::uint32_t* id, std::int32_t* produced) {
        solves.push_back({n, {a, b}, s.seconds, e.seconds});
        *id = 100 + n;
        *produced = 1;
        return std::int16_t{0};
    };
    // No statnet_plan comes first: the slices are cut straight from the occupations that
    // stocclst_build made.
    ASSERT_EQ(statsv_process_slices(), 0);
    ASSERT_EQ(solves.size(), 6u);
    const double starts[] = {0, 300, 600, 2000, 2300, 2600};
    std::set<std::uint32_t> numbers;
    for (std::size_t k = 0; k < solves.size(); ++k) {
        EXPECT_DOUBLE_EQ(solves[k].start, starts[k]);
        EXPECT_DOUBLE_EQ(solves[k].end, starts[k] + 300);
        numbers.insert(solves[k].number);
    }
    // Six distinct numbers from 9001 up show that the second span continues the count. Starting
    // over would reuse numbers, and with them result file names.
    EXPECT_EQ(numbers.size(), 6u);
    EXPECT_EQ(*numbers.begin(), 9001u);
    ASSERT_EQ(Solutions(), 6);
    const StaticSolution* table = stblsol_get_list(nullptr);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(table[k].number, solves[static_cast<std::size_t>(k)].number);

    // A third file: the test window refuses.
    AddFile(3, 1);
    CScriptedPrompter prompter{IDOK};
    CPrompterScope prompterScope(prompter);
    solves.clear();
    // The refusal shows a message and still returns 0, so the return value alone does not tell
    // that nothing was processed.
    EXPECT_EQ(statsv_process_slices(), 0);
    EXPECT_TRUE(solves.empty());
    EXPECT_EQ(prompter.LastText(), "Test window processing needs exactly two observation files.");
}

}  // namespace static_test

namespace static_test {

class StaticFieldSessions : public StaticProcess {
protected:
    void TearDown() override
    {
        session_free_all();
        StaticProcess::TearDown();
    }
    // The current session with the field sessions: "Morning" plans A-B at 1000 s (and a baseline
    // at a time without common occupation) and seeds A into "Evening", which plans nothing.
    FerrixSession* MakeSession()
    {
        // The checks are expectations because ASSERT macros return without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_EQ(session_init(), 0);
        EXPECT_EQ(session_new_single("/data/File1.DAT", "day"), 0);
        FerrixSession* s = session_first();
        FerrixFieldSession morning{}, evening{};
        std::snprintf(morning.name, sizeof morning.name, "Morning");
        std::snprintf(evening.name, sizeof evening.name, "Evening");
        morning.baselines = darray_new(0);
        // 1000 s lies within both occupations, A from 0 and B from 600 to 3600 s. 50000 s lies in
        // neither, so that statement can plan nothing.
        for (double t : {1000.0, 50000.0}) {
            FieldSessionBaseline b{};
            std::snprintf(b.from, sizeof b.from, "A");
            std::snprintf(b.to, sizeof b.to, "B");
            b.time = At(t);
            darray_append(morning.baselines, &b, sizeof b, 1);
        }
        morning.seeds = darray_new(0);
        FieldSessionSeed seed{};
        std::snprintf(seed.station, sizeof seed.station, "A");
        // Written in lower case on purpose: the seed must still reach the session named "Evening".
        std::snprintf(seed.fieldSession, sizeof seed.fieldSession, "evening");
        darray_append(morning.seeds, &seed, sizeof seed, 1);
        s->fieldSessions = darray_new(0);
        darray_append(s->fieldSessions, &morning, sizeof morning, 1);
        darray_append(s->fieldSessions, &evening, sizeof evening, 1);
        return s;
    }
};

TEST_F(StaticFieldSessions, StatementBaselinesPlanTheOccupationPairHoldingTheirTime)
{
    PlanPair();
    MakeSession();
    FieldSessionInfo info{};
    ASSERT_EQ(session_first_field(&info), 0);
    EXPECT_STREQ(info.name, "Morning");
    ASSERT_NE(info.baselines, nullptr);
    // Two statements give one planned baseline, since the one at 50000 s is dropped without
    // failing the call.
    ASSERT_EQ(darray_count(info.baselines), 1);
    const auto* b = static_cast<const PlannedFieldBaseline*>(info.baselines->entries[0]->data);
    EXPECT_EQ(b->segmentA, stocclst_segment_id(1));
    EXPECT_EQ(b->segmentB, stocclst_segment_id(2));
    // The stated time only selects the pair. The baseline starts at the common start, 600 s, and
    // not at 1000 s.
    EXPECT_DOUBLE_EQ(b->start.seconds, 600);
    // The info holds a list of its own that is released before the next call fills the struct
    // again. Evening has a null list, so nothing is released for it.
    session_free_field_info(&info);
    ASSERT_EQ(session_next_field(&info), 0);
    EXPECT_STREQ(info.name, "Evening");
    EXPECT_EQ(info.baselines, nullptr);
    EXPECT_EQ(session_next_field(&info), -1);
    EXPECT_EQ(session_field_by_name("MORNING", &info), 0);
    session_free_field_info(&info);
    EXPECT_EQ(session_field_by_name("Noon", &info), -1);
}

TEST_F(StaticFieldSessions, ProcessingSeedsTheNextFieldSessionsReference)
{
    PlanPair();
    MakeSession();
    // Planning is repeated because PlanPair ran before the session existed. With field sessions
    // present the plan switches StaticNetwork from 2 to 4.
    ASSERT_EQ(statnet_plan(), 0);
    EXPECT_EQ(current_controls()->StaticNetwork, 4);
    // A group is made for each field session, even for Evening with no baselines, so the groups
    // keep step with the sessions.
    ASSERT_EQ(stblsol_group_count(), 2);
    ASSERT_EQ(stblsol_init_list(1, 0), 0);
    ASSERT_EQ(statnet_process(), 0);
    ASSERT_EQ(solves.size(), 1u);
    const FerrixFieldSession* evening = session_find_field("Evening");
    ASSERT_NE(evening, nullptr);
    EXPECT_STREQ(evening->referenceStation, "A");
    // The x value is the one stored with A's segment, carried over once Morning has been
    // processed.
    EXPECT_NEAR(evening->referencePosition.x, 4000000.0, 1e-6);
    EXPECT_EQ(session_seed_references("Noon"), -1);
}

TEST_F(StaticFieldSessions, TheResultListTakesEachStoredSolution)
{
    PlanPair();
    stblsol_set_number_base(3000);
    // Processed before MakeSession, so the plan is still the plain network one and the result list
    // is built afterwards from the solutions.
    ASSERT_EQ(statnet_process(), 0);
    FerrixSession* s = MakeSession();
    ASSERT_EQ(session_build_results(s), 0);
    ASSERT_EQ(session_result_count(s), 1);
    SessionResult r{};
    ASSERT_NE(session_first_result(s, &r), nullptr);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.partKind, 1);
    EXPECT_EQ(r.solutionIndex, 1u);
    EXPECT_EQ(std::string(r.resultFile), Path("00003001.sst"));
    EXPECT_EQ(r.accepted, 1);
    EXPECT_EQ(session_next_result(s, &r), nullptr);
    EXPECT_EQ(session_set_result_accepted(s, 0, 0), 0);
    // Fetched again because r is a copy and would still show the old flag.
    ASSERT_NE(session_first_result(s, &r), nullptr);
    EXPECT_EQ(r.accepted, 0);
    // Results are addressed from 0, so with one result index 1 is already out of range.
    EXPECT_EQ(session_set_result_accepted(s, 1, 0), -1);
    // A solution the observables database does not hold makes the list fail.
    ASSERT_EQ(stblsol_add(1, 2, 999999, 3001, 0), 0);
    // The entry added with stored id 999999 has no solution behind it, and the whole build fails
    // instead of leaving that entry out.
    EXPECT_EQ(session_build_results(s), -1);
}

}  // namespace static_test

namespace static_test {

TEST_F(StaticProcess, ASolutionsIndexIsItsOrdinalAmongItsVectorsSolutions)
{
    PlanPair();
    const std::int32_t first = Store(40, At(0), At(100), 1, 2);
    const std::int32_t second = Store(40, At(200), At(300), 1, 2);
    const std::int32_t other = Store(41, At(0), At(100), 1, 2);
    EXPECT_EQ(mcsolssf_solution_index(40, first, 1), 1);
    EXPECT_EQ(mcsolssf_solution_index(40, second, 1), 2);
    // The solution exists but belongs to vector 41, so asking for it under 40 gives 0, the same as
    // for an unknown vector.
    EXPECT_EQ(mcsolssf_solution_index(40, other, 1), 0);
    EXPECT_EQ(mcsolssf_solution_index(99, first, 1), 0);
    // A vector of the kinematic table counts its parts of the kind.
    ferrix_seams().kinvect_part_index = [](std::int32_t vector, std::int32_t, int kind, std::int32_t* ordinal) {
        // Returning 0 says that the vector is not kinematic, and the count falls back to the
        // stored solutions. Returning 1 makes the ordinal written here the answer.
        if (vector != 40) return 0;
        *ordinal = kind == 1 ? 3 : 0;
        return 1;
    };
    // The same solution had index 1 before; the kinematic answer of 3 now takes precedence. Vector
    // 41 is turned down by the hook and keeps its ordinary 1.
    EXPECT_EQ(mcsolssf_solution_index(40, first, 1), 3);
    EXPECT_EQ(mcsolssf_solution_index(41, other, 1), 1);
}

}  // namespace static_test
