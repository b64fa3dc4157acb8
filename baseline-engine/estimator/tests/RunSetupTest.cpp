// The run set-up on the GEONET pair loaded into an observables database, and the set-up's
// failures.
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <string>
#include <vector>

namespace run_setup_test {

using suite_testing::FerrixGeonetPair;

// Exercises the estimator's run set-up and the processing entries built on it, against two
// observation files whose own descriptions in `files` supply the expected values. Tests on this
// fixture take the common window of the files first, then either create an EstimatorRun directly
// and inspect it, or call an entry whose passes are replaced through estimator_seams(). The
// scripted passes look at the run the entry built and return a chosen code, which the test follows
// to the entry's return value, solution id and accepted flag. Controls, phase settings, seams and
// the log are shared by the process, so whatever a test changes has to be put back before the next
// one.
class RunSetup : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        // The catalogue comes after the base fixture. A fatal failure here keeps the test body
        // from running, while TearDown still runs.
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse, ending with the base fixture. The seams must be reset here
        // because many hold lambdas that capture locals of the finished test by reference.
        MirfexUnloadCatalogue();
        estimator_seams_reset();
        ionomngr_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
    // The common window of the two files.
    void window(GpsTime* start, GpsTime* end)
    {
        // Every test that reads ferrix.log or quotes it in a failure message relies on this open.
        // The window is the later of the two starts and the earlier of the two ends, so both files
        // cover all of it.
        log_open(0);
        *start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        *end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
    }
};

TEST_F(RunSetup, GeonetPairSetsUpFilesBaselineAndAmbiguityMode)
{
    GpsTime start, end;
    window(&start, &end);
    auto_control_t controls = *current_controls();
    // With this interval at zero, the files of the run are expected to carry no tropo intervals,
    // which is checked below.
    controls.EstimatedZDelayInterval = 0;
    const RunPair pair{1, 2};
    // The interval passed is 0.0, so the 30 s expected below comes from the files' own sampling
    // and not from the caller. The pair names the base file first and the rover second.
    EstimatorRun* run = estimator_run_create(&controls, start, end, 1, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
    ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << suite_testing::readFile(Path("ferrix.log"));
    EXPECT_DOUBLE_EQ(run->epoch_interval, 30.0);
    EXPECT_EQ(run->file_count, 2);
    EXPECT_EQ(run->baseline_count, 1);
    EXPECT_EQ(run->reference_file, &run->files[0]);
    // The count is two more than the number of whole intervals: a window of 3600 s gives 120 + 2 =
    // 122. Rounding absorbs small fractions in the time difference.
    EXPECT_EQ(run_epoch_count(run), std::lround(gps_time_diff(&end, &start) / 30.0) + 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].marker);
        const RunFile& file = run->files[i];
        EXPECT_EQ(file.file_id, files[i].id);
        EXPECT_DOUBLE_EQ(file.sampling_interval, 30.0);
        // Every satellite of the file is one its RINEX file observes on L1.
        ASSERT_GT(file.file_sv_count, 4);
        // Satellite numbers start at 1 and bit 0 stands for satellite 1, so satellite 5 is tested
        // with 1 << 4. A number of 0 would make the shift negative.
        for (std::uint16_t k = 0; k < file.file_sv_count; ++k)
            EXPECT_TRUE(files[i].l1Mask & (1u << (file.file_sv_list[k] - 1))) << int(file.file_sv_list[k]);
        EXPECT_EQ(file.tropo_interval_count, 0);
        ASSERT_NE(file.apriori_vector, nullptr);
        EXPECT_EQ(file.apriori_vector->rows, 3);
    }
    // The reference is held, the rover free.
    EXPECT_EQ(run->files[0].apriori_covariance->row[0][0], 1e-20);
    // A variance of 1e-20 against at least 1e10 is what holds one station and frees the other in
    // the adjustment.
    EXPECT_GE(run->files[1].apriori_covariance->row[0][0], 1e10);

    const RunBaseline& b = run->baselines[0];
    EXPECT_EQ(b.base_file, &run->files[0]);
    EXPECT_EQ(b.rover_file, &run->files[1]);
    const double dx = files[1].x - files[0].x, dy = files[1].y - files[0].y, dz = files[1].z - files[0].z;
    // The straight-line distance between the positions of the two files. The one metre tolerance
    // leaves room for the set-up to use slightly different a priori coordinates.
    EXPECT_NEAR(b.apriori_length, std::sqrt(dx * dx + dy * dy + dz * dz), 1.0);
    EXPECT_DOUBLE_EQ(run->max_baseline_length, b.apriori_length);
    ASSERT_GE(b.baseline_sv_count, 4);
    for (std::uint16_t k = 0; k < b.baseline_sv_count; ++k) {
        // A satellite belongs to the baseline only if both files observe it on L1, so both masks
        // are tested, unlike the single mask of the file lists above.
        const std::uint32_t bit = 1u << (b.baseline_sv_list[k] - 1);
        EXPECT_TRUE((files[0].l1Mask & bit) && (files[1].l1Mask & bit)) << int(b.baseline_sv_list[k]);
    }
    EXPECT_NE(b.reference_sv, 0);
    EXPECT_GT(b.tally.entry[0].obs_count, 0u);
    EXPECT_EQ(b.tally.entry[0].sv_count, b.baseline_sv_count);
    // Full-cycle L2 phase: ambiguity mode 1 with kind 3, and the WLNL combinations.
    std::int32_t mode = 0, kind = 0;
    ph_ambiguity_mode(&mode, &kind);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(run->amb_kind, 3);
    EXPECT_EQ(run->amb_combination[0], 4);
    EXPECT_EQ(run->sv_list[run->sv_count - 1], 33);
    EXPECT_NE(run->obs_manager, nullptr);
    // The caller owns the run that a successful create returns and has to free it.
    EXPECT_EQ(estimator_run_free(run), 0);
}

TEST_F(RunSetup, OneFileRunTakesTheFilesTrackingAndNoAmbiguityDecision)
{
    GpsTime start, end;
    window(&start, &end);
    // Values the pair set-up would not leave behind: it ends in mode 1. Finding mode 2 after the
    // set-up shows that a run of one file did not touch the mode.
    ph_set_ambiguity_mode(2, 5);
    // A base of 0 means no base file. File 2 is then the only file of the run and sits at index 0,
    // although it is the rover.
    const RunPair pair{0, 2};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, 0, 1, &pair, RUN_MODE_STATIC, 30.0, 3);
    ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << suite_testing::readFile(Path("ferrix.log"));
    EXPECT_EQ(run->file_count, 1);
    const RunBaseline& b = run->baselines[0];
    EXPECT_EQ(b.base_file, nullptr);
    EXPECT_EQ(b.rover_file, &run->files[0]);
    EXPECT_EQ(b.apriori_length, 0.0);
    // With no second file to intersect with, the baseline's satellites and its observation tally
    // are expected to equal those of the file itself.
    EXPECT_EQ(b.baseline_sv_count, run->files[0].file_sv_count);
    EXPECT_EQ(b.tally.entry[0].obs_count, run->files[0].tally.entry[0].obs_count);
    EXPECT_GT(b.tally.entry[0].obs_count, 0u);
    std::int32_t mode = 0, kind = 0;
    ph_ambiguity_mode(&mode, &kind);
    EXPECT_EQ(mode, 2);
    estimator_run_free(run);
}

TEST_F(RunSetup, FailuresReturnNullWithAnErrorCode)
{
    GpsTime start, end;
    window(&start, &end);
    // The epochs of a file the database does not hold cannot be loaded: the loader's code stays.
    const RunPair missing{1, 77};
    // A failed create hands back null, so there is no run to free in any of these cases.
    EXPECT_EQ(estimator_run_create(nullptr, start, end, 1, 1, &missing, RUN_MODE_STATIC, 30.0, 5), nullptr);
    EXPECT_NE(mcdb_last_error(), 0);
    // A span that ends before it starts.
    const RunPair pair{1, 2};
    EXPECT_EQ(estimator_run_create(nullptr, end, start, 1, 1, &pair, RUN_MODE_STATIC, 30.0, 5), nullptr);
    EXPECT_NE(mcdb_last_error(), 0);
    // An unknown phase model.
    auto_control_t controls = *current_controls();
    // Only a local copy is altered. The shared controls keep their phase model, so the following
    // case cannot fail for this reason.
    controls.PhaseModel = 9;
    EXPECT_EQ(estimator_run_create(&controls, start, end, 1, 1, &pair, RUN_MODE_STATIC, 30.0, 5), nullptr);
    EXPECT_EQ(mcdb_last_error(), 38);
    // No observation manager.
    estimator_seams().obsmngr_create = [](EstimatorRun*, std::int32_t) -> ObsManager* { return nullptr; };
    // The error code tells the cases apart: 47 belongs to the manager that could not be made, 38
    // to the phase model.
    EXPECT_EQ(estimator_run_create(nullptr, start, end, 1, 1, &pair, RUN_MODE_STATIC, 30.0, 5), nullptr);
    EXPECT_EQ(mcdb_last_error(), 47);
}

// Needs neither files nor a database, as only the collection of ids is tested, hence no fixture.
TEST(RunFileIds, EveryPairMayBringTwoFilesOfItsOwn)
{
    EstimatorRun* run = estimator_run_alloc(nullptr);
    // Four pairs name eight ids, of which 0 is no file and the second 3 is a repeat, leaving 1 to
    // 6. The first three pairs each add two new ids, so the id list needs room for two per pair.
    const RunPair pairs[4] = {{1, 2}, {3, 4}, {5, 6}, {0, 3}};
    ASSERT_EQ(run_collect_file_ids(run, 4, pairs), 0);
    ASSERT_EQ(run->file_count, 6);
    for (std::uint32_t k = 0; k < 6; ++k) EXPECT_EQ(run->file_ids[k], k + 1);
    // The pair itself is kept as given, with its 0 base, even though no file is collected for it.
    EXPECT_EQ(run->pairs[3].base, 0u);
    EXPECT_EQ(run->pairs[3].rover, 3u);
    estimator_run_free(run);
}

// ---- the entries with scripted passes

TEST_F(RunSetup, BaselineAndSegmentEntriesMapThePassResult)
{
    GpsTime start, end;
    window(&start, &end);
    // One scripted pass code with what the entries make of it: the return value and accepted flag
    // of the baseline entry, then the return value of the segment entry.
    struct Case {
        std::int16_t pass;
        std::int16_t baseline;
        std::int32_t accepted;
        std::int16_t segment;
    };
    // The baseline entry turns -1 into success without acceptance and 10 into accepted success,
    // while the segment entry returns 10 unchanged. Both map 11 to 1, map 12 to -1 and pass 13
    // through.
    const Case cases[] = {{0, 0, 1, 0}, {-1, 0, 0, 0}, {10, 0, 1, 10}, {11, 1, 0, 1}, {12, -1, 0, -1}, {13, 13, 0, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        int calls = 0;
        // Captures `calls` and `c` by reference, so it is valid only within this turn of the loop;
        // the next turn installs a new one before calling any entry. It sets a solution id for
        // every code, to show that the entry decides whether the id is handed over.
        auto pass = [&](EstimatorRun* run, std::uint32_t number, const PassRequest&) -> std::int16_t {
            ++calls;
            EXPECT_EQ(number, 7u);
            run->solution_id = 4242;
            return c.pass;
        };
        estimator_seams().dual_frequency = pass;
        estimator_seams().optimal_pass = pass;
        // Both outputs start at 1 so that a value of 0 afterwards proves the entry wrote it.
        std::uint32_t id = 1;
        std::int32_t accepted = 1;
        EXPECT_EQ(ferrixstat_process_baseline(7, start, end, 1, 2, 30.0, &id, &accepted), c.baseline);
        EXPECT_EQ(accepted, c.accepted);
        // Code 10 counts as accepted for a baseline and yet gives no id: only a pass result of 0
        // hands one over.
        EXPECT_EQ(id, c.pass == 0 ? 4242u : 0u);
        EXPECT_EQ(ferrixstat_process_segment(7, start, end, 1, 2, &id, &accepted), c.segment);
        EXPECT_EQ(accepted, c.pass == 0 ? 1 : 0);
        // One pass for each entry, so no code leads to a second attempt.
        EXPECT_EQ(calls, 2);
        // The on-the-fly entry maps as the static baseline entry: an initialisation with nothing
        // left to resolve is a success, accepted, and the kinematic run goes on. A solved pass
        // writes the kinematic records and stores the solution, whose id it hands over.
        estimator_seams().kinematic_dual = [&](EstimatorRun* run, std::uint32_t number, const PassRequest&) {
            ++calls;
            EXPECT_EQ(number, 0u);  // the passes of the initialisation write no result file
            EXPECT_EQ(run->processing_mode, RUN_MODE_OTF);
            return c.pass;
        };
        estimator_seams().write_kinematic_result = [](EstimatorRun*, std::uint32_t number) -> std::int16_t {
            EXPECT_EQ(number, 7u);
            return 0;
        };
        estimator_seams().log_solution_summary = [](EstimatorRun*) -> std::int16_t { return 0; };
        // Gives 4343 where the static passes gave 4242, so the id checked below can only have come
        // from the store step.
        estimator_seams().store_solution = [](EstimatorRun*, std::uint32_t, std::uint32_t* stored) -> std::int16_t {
            *stored = 4343;
            return 0;
        };
        id = 1;
        accepted = 1;
        EXPECT_EQ(ferrixkin_process_otf(7, start, end, 1, 2, &id, &accepted), c.baseline);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(id, c.pass == 0 ? 4343u : 0u);
        EXPECT_EQ(calls, 3);
        // These three are taken out so that the next case starts its static and segment calls
        // without them.
        estimator_seams().write_kinematic_result = nullptr;
        estimator_seams().log_solution_summary = nullptr;
        estimator_seams().store_solution = nullptr;
    }
}

// A span of a single epoch holds no phase span: the static, segment and continuous entries run
// the optimal pass as a code solution, and the log says why; over a span of epochs the phase
// passes run as before.
TEST_F(RunSetup, EveryEntrySolvesASpanOfASingleEpochFromCode)
{
    GpsTime start, end;
    window(&start, &end);
    // A phase solution type, so that a switch to the code solution, type 2, is visible in the
    // recorded passes.
    current_controls()->FinalSolnType = 8;
    // The level is raised so that the explanation looked for below reaches the log, and the old
    // level is put back at the end.
    const int level = log_level();
    log_set_level(10);
    std::vector<std::string> passes;
    estimator_seams().dual_frequency = [&](EstimatorRun* run, std::uint32_t, const PassRequest&) -> std::int16_t {
        passes.push_back("dual " + std::to_string(run->controls.FinalSolnType));
        return 0;
    };
    estimator_seams().optimal_pass = [&](EstimatorRun* run, std::uint32_t, const PassRequest&) -> std::int16_t {
        passes.push_back("optimal " + std::to_string(run->controls.FinalSolnType));
        run->solution_id = 5;
        return 0;
    };
    // The expected passes stand in call order: baseline, segment, continuous. A single epoch
    // changes the baseline entry from the dual-frequency pass to the optimal one, and the type
    // from 8 to 2 for all three.
    const struct {
        bool single;
        std::vector<std::string> expected;
    } cases[] = {
        {true, {"optimal 2", "optimal 2", "optimal 2"}},
        {false, {"dual 8", "optimal 8", "optimal 8"}},
    };
    // Where the previous case's log text ended. The log grows over both cases, and a search from
    // the beginning would find the first case's sentence again in the second.
    std::size_t logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.single);
        passes.clear();
        // The end equals the start, so the span holds exactly one epoch.
        const GpsTime last = c.single ? start : end;
        std::uint32_t id = 0;
        std::int32_t accepted = 0;
        EXPECT_EQ(ferrixstat_process_baseline(1, start, last, 1, 2, 0.0, &id, &accepted), 0);
        EXPECT_EQ(ferrixstat_process_segment(1, start, last, 1, 2, &id, &accepted), 0);
        EXPECT_EQ(ferrixkin_process_continuous(1, start, last, 1, 2, &id, &accepted), 0);
        EXPECT_EQ(passes, c.expected);
        // The log is closed before it is read, so that buffered text is in the file, and then
        // opened again without replacing it, which keeps the offset in `logged` valid.
        log_close();
        const std::string log = suite_testing::readFile(Path("ferrix.log"));
        log_open(0);
        // What this case wrote.
        const std::size_t said = log.find("it is solved from its code", logged);
        EXPECT_EQ(said != std::string::npos, c.single) << log.substr(logged);
        logged = log.size();
    }
    // The switch to code acts on the controls of the run; the shared ones still hold 8.
    EXPECT_EQ(current_controls()->FinalSolnType, 8);
    log_set_level(level);
    blpcntl_reset_state();
}

TEST_F(RunSetup, FixedSolutionsAreLoweredBeyondTheCutoffAndMaskedBaselinesSkipped)
{
    GpsTime start, end;
    window(&start, &end);
    std::uint8_t finalSolution = 0;
    double length = 0.0;
    estimator_seams().dual_frequency = [&](EstimatorRun* run, std::uint32_t, const PassRequest&) -> std::int16_t {
        finalSolution = run->controls.FinalSolnType;
        length = run->baselines[0].apriori_length;
        return 0;
    };
    std::uint32_t id = 0;
    std::int32_t accepted = 0;
    current_controls()->FinalSolnType = 8;
    // The cutoff is in kilometres, and 60000 is longer than any baseline on Earth, so type 8 has
    // to arrive unchanged.
    current_controls()->BroadcastFixedBLCutoff = 60000;
    ASSERT_EQ(ferrixstat_process_baseline(0, start, end, 1, 2, 30.0, &id, &accepted), 0);
    EXPECT_EQ(finalSolution, 8);
    ASSERT_GT(length, 1000.0);
    // Puts the cutoff just below the baseline: a length of 3400 m gives 2.9, cut to 2 km, and 3.4
    // km lies beyond it. The check for more than 1000 m keeps the value positive before the
    // unsigned cast.
    current_controls()->BroadcastFixedBLCutoff = static_cast<std::uint16_t>(length / 1000.0 - 0.5);
    ASSERT_EQ(ferrixstat_process_baseline(0, start, end, 1, 2, 30.0, &id, &accepted), 0);
    EXPECT_EQ(finalSolution, 5);

    // A mask of 80 degrees leaves too few satellites for a solution.
    finalSolution = 0;
    current_controls()->ElevationMask = 80;
    ph_set_elevation_mask(80.0f);
    // A baseline with too few satellites is skipped and not failed: the entry returns 0, but with
    // solution id 0.
    EXPECT_EQ(ferrixstat_process_baseline(0, start, end, 1, 2, 30.0, &id, &accepted), 0);
    ph_set_elevation_mask(0.0f);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(finalSolution, 0);
    log_close();
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    log_open(0);
    EXPECT_NE(log.find("Fewer than 4 common satellites above the elevation mask (degrees): 80"), std::string::npos) << log;
    blpcntl_reset_state();
}

TEST_F(RunSetup, ContinuousEntryRestoresTheControlsOnEveryExit)
{
    GpsTime start, end;
    window(&start, &end);
    // Starting values that differ from those the continuous entry sets for its pass (10 against 1,
    // and 1 against 0), so a missing restore cannot go unnoticed.
    current_controls()->Iterations = 10;
    current_controls()->ObsEditTest = 1;
    const auto_control_t before = *current_controls();
    estimator_seams().optimal_pass = [](EstimatorRun* run, std::uint32_t, const PassRequest& r) -> std::int16_t {
        EXPECT_EQ(run->controls.Iterations, 1);
        EXPECT_EQ(run->controls.ObsEditTest, 0);
        EXPECT_EQ(run->controls.MaxFixableCycleSlip, 0);
        EXPECT_EQ(run->processing_mode, RUN_MODE_CONTINUOUS);
        EXPECT_EQ(r.method, 3);
        run->solution_id = 9;
        return 0;
    };
    std::uint32_t id = 0;
    std::int32_t accepted = 0;
    EXPECT_EQ(ferrixkin_process_continuous(3, start, end, 1, 2, &id, &accepted), 0);
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(accepted, 1);
    // Compares the whole structure, which also catches a control that the scripted pass does not
    // look at.
    EXPECT_EQ(std::memcmp(current_controls(), &before, sizeof before), 0);
    // A set-up that fails.
    EXPECT_EQ(ferrixkin_process_continuous(3, start, end, 1, 77, &id, &accepted), -1);
    // File 77 is not in the database, so the entry leaves before any pass, and the controls have
    // to come back on that path as well.
    EXPECT_EQ(std::memcmp(current_controls(), &before, sizeof before), 0);
    blpcntl_reset_state();
}

TEST_F(RunSetup, AbsolutePositionThinsTheIntervalAndScalesTheVarianceByTheRunsInterval)
{
    GpsTime start, end;
    window(&start, &end);
    double seenInterval = -1.0;
    const double xyz[3] = {files[1].x, files[1].y, files[1].z};
    // Does the part of a real code pass that the entry reads afterwards: it leaves coordinates,
    // covariance, scale and solution id in the run.
    estimator_seams().code_pass = [&](EstimatorRun* run, std::uint32_t, const PassRequest& r) -> std::int16_t {
        EXPECT_EQ(r.editing, 1);
        EXPECT_EQ(run->differencing, 3);
        seenInterval = run->epoch_interval;
        // The baseline has to be active and flagged for coordinates before run_pass_setup, since
        // the rows for the three coordinates are filled in straight after it.
        run->baselines[0].baseline_active = 1;
        run->baselines[0].baseline_param_flags = PARAM_COORDINATES;
        if (run_pass_setup(run, 1, 2, 3, 0, 1) != 0) return 12;
        for (int k = 0; k < 3; ++k) {
            run->lsq_params->row[k][0] = xyz[k];
            run->lsq_covariance->row[k][k] = 0.25;
        }
        // The variance is divided by this scale, so the expected value below has a 2 in the
        // denominator.
        run->covariance_scale = 2.0;
        run->solution_id = 31;
        return 0;
    };
    const double span = gps_time_diff(&end, &start);
    struct Case {
        std::int32_t thin;
        double interval;
    };
    // Thinning takes 2 percent of the span, rounded up to a multiple of 30 s. A span of 3600 s
    // gives 72 s, or 2.4 intervals, and so 90 s.
    for (const Case& c : {Case{1, 30.0 * std::ceil(0.02 * span / 30.0)}, Case{0, 30.0}}) {
        SCOPED_TRACE(c.thin);
        std::int32_t available = 0;
        std::uint32_t id = 0;
        PositionRecord position{};
        ASSERT_EQ(ferrixstat_absolute_position(0, start, end, 2, c.thin, &available, &id, &position), 0);
        EXPECT_DOUBLE_EQ(seenInterval, c.interval);
        EXPECT_EQ(available, 1);
        EXPECT_EQ(id, 31u);
        EXPECT_EQ(position.qualityClass, 90);
        // Intervals under 60 s enlarge the variance by 60 over the interval. At 30 s the factor is
        // 2 and sigma is sqrt(0.75 * 2 / 2) = 0.866; from 60 s on it is sqrt(0.75 / 2) = 0.612.
        // The 0.75 is the sum of three variances of 0.25.
        const double factor = c.interval < 60.0 ? 60.0 / c.interval : 1.0;
        EXPECT_DOUBLE_EQ(position.sigma, std::sqrt(0.75 * factor / 2.0));
        double llh[3];
        const double mark[3] = {position.x, position.y, position.z};
        // Converts the returned position with the WGS84 semi-axes. The record's latitude is in
        // radians, while the file's latitude is in degrees.
        cartesian_to_geodetic(1, mark, nullptr, 6378137.0, 6356752.314245179, llh, nullptr);
        EXPECT_DOUBLE_EQ(position.latitude, llh[0]);
        EXPECT_NEAR(position.latitude * 180.0 / M_PI, files[1].latitude, 1e-3);
    }
}

}  // namespace run_setup_test
