// The code choice and the observable selection of the passes: which observables a baseline's
// satellites and the receivers' code quality allow, with their parameter flags, ionosphere kinds
// and the pass kind that follows.
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/phase/ph_gambi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace pass_selection_test {

// Satellites of L1 phase, L1 C/A, L1 P, L2 full phase, L2 C, L2 P and the dual code pairings.
ObservableTally tally(int l1Phase, int l1ca, int l1p, int l2Phase, int l2c, int l2p, int dual)
{
    ObservableTally t{};
    const int values[12] = {l1Phase, 0, l1ca, l1p, l2Phase, 0, l2c, l2p, dual, 0, 0, 0};
    for (int i = 0; i < 12; ++i) t.entry[i].sv_count = static_cast<std::uint8_t>(values[i]);
    return t;
}

TEST(PassSelection, CodeChoiceByCountsAndQuality)
{
    struct Case {
        ObservableTally t;
        double badL1ca, badL1p, badL2;  // quality values of the first file
        int prefer;
        std::uint8_t code;
        int good;
    };
    const Case cases[] = {
        {tally(8, 8, 8, 8, 8, 8, 8), 0, 0, 0, 0, COMB_IONO_FREE, 1},
        {tally(8, 8, 8, 8, 8, 8, 8), 0, 0, 0.6, 1, COMB_IONO_FREE, 0},  // preferred though L2 is poor
        {tally(8, 8, 8, 8, 8, 8, 8), 0, 0, 0.6, 0, COMB_L1, 1},
        {tally(8, 8, 8, 8, 8, 8, 8), 0.6, 0, 0.6, 0, COMB_L1, 1},      // L1 P stands in for C/A
        {tally(8, 8, 8, 8, 8, 8, 8), 0.6, 0.5, 0, 0, COMB_L2, 1},      // 0.5 is already unusable
        {tally(8, 5, 0, 8, 0, 0, 0), 0.7, 0.7, 0.7, 0, COMB_L1, 0},    // by counts alone
        {tally(8, 0, 0, 8, 2, 2, 0), 0, 0, 0, 0, COMB_L2, 0},          // two and two, by counts
        {tally(8, 8, 0, 8, 8, 0, 3), 0, 0, 0, 0, COMB_L1, 1},          // too few dual pairings
        {tally(8, 3, 0, 8, 3, 0, 3), 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " " << c.good);
        RunFile first{}, second{};
        first.code_quality[0] = c.badL1ca;
        first.code_quality[1] = c.badL1p;
        first.code_quality[2] = first.code_quality[3] = c.badL2;
        std::uint8_t code = 99;
        int good = 99;
        ASSERT_EQ(ferrixstat_choose_code(&c.t, &first, &second, c.prefer, &code, &good), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(good, c.good);
    }
}

class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        estimator_seams_reset();
        ionomngr_reset_state();
        ph_set_ambiguity_mode(1, 3);
        run = estimator_run_alloc(nullptr);
        ASSERT_NE(run, nullptr);
        run->file_count = 2;
        run->files = static_cast<RunFile*>(std::calloc(2, sizeof(RunFile)));
        run->baseline_count = 1;
        run->baselines = static_cast<RunBaseline*>(std::calloc(1, sizeof(RunBaseline)));
        RunBaseline& b = run->baselines[0];
        b.base_file = &run->files[0];
        b.rover_file = &run->files[1];
        b.tally = tally(7, 7, 0, 7, 0, 7, 7);
        b.apriori_length = 20000.0;
        run->processing_mode = RUN_MODE_STATIC;
        run->controls.TropoModel = 4;
        run->controls.EstimatedZDelayInterval = 7200;
        run->files[0].tropo_interval_count = run->files[1].tropo_interval_count = 1;
        run->controls.HoldStationPositionsFixed = 0;
        run->controls.AmbICorrection = 0;
    }
    void TearDown() override
    {
        std::free(run->baselines);
        std::free(run->files);
        std::free(run);
        ionomngr_reset_state();
        ph_gambi_reset_state();
    }
    EstimatorRun* run = nullptr;
};

TEST_F(Selection, EntriesTakeTheirFlagsAndThePassKindFollows)
{
    const std::uint32_t pos = PARAM_COORDINATES, amb = PARAM_AMBIGUITIES, iono = PARAM_IONOSPHERE,
                        zen = PARAM_ZENITH_DELAYS;
    struct Case {
        const char* what;
        std::vector<ObservableSpec> list;
        int wants[4];
        std::uint16_t differencing;
        int hold, tropoModel;
        std::vector<std::uint32_t> flags;  // of the registered entries, in order
        std::int16_t passKind;
        std::uint8_t runPassKind;
    };
    const Case cases[] = {
        {"code and phase", {{2, 1}, {4, 1}}, {1, 1, 0, 1}, 5, 0, 4, {pos, pos | amb | zen}, 4, 4},
        {"no troposphere model", {{2, 1}, {4, 1}}, {1, 1, 0, 1}, 5, 0, 0, {pos, pos | amb}, 4, 4},
        {"stations held", {{2, 1}, {4, 1}}, {1, 1, 0, 1}, 5, 1, 4, {0, amb | zen}, 4, 4},
        {"iono residual", {{4, 7}}, {1, 1, 1, 1}, 5, 0, 4, {amb}, 5, 4},
        {"iono estimated", {{4, 1}}, {1, 0, 1, 0}, 5, 0, 4, {pos | iono}, 5, 4},
        {"phase minus code", {{5, 8}}, {1, 1, 1, 1}, 8, 0, 4, {amb}, 3, 2},
        {"doppler", {{6, 1}, {6, 2}}, {1, 1, 1, 1}, 5, 0, 4, {PARAM_DOPPLER}, 5, 4},
        {"code only", {{2, 6}}, {1, 0, 0, 0}, 5, 0, 4, {pos}, 2, 1},
        {"triple difference", {{4, 6}}, {1, 0, 0, 0}, 8, 0, 4, {pos}, 3, 2},
        {"too few satellites", {{2, 2}, {4, 5}}, {1, 1, 0, 0}, 5, 0, 4, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunBaseline& b = run->baselines[0];
        if (std::string(c.what) == "too few satellites") b.tally = tally(7, 7, 0, 3, 1, 1, 7);
        run->controls.HoldStationPositionsFixed = static_cast<std::uint8_t>(c.hold);
        run->controls.TropoModel = static_cast<std::uint8_t>(c.tropoModel);
        run->pass_kind = 0;
        std::int16_t passKind = -7;
        ASSERT_EQ(ferrixstat_select_observables(run, c.differencing, static_cast<std::uint16_t>(c.list.size()),
                                                c.list.data(), c.wants[0], c.wants[1], c.wants[2], c.wants[3],
                                                &passKind),
                  0);
        EXPECT_EQ(passKind, c.passKind);
        EXPECT_EQ(run->pass_kind, c.runPassKind);
        EXPECT_EQ(b.baseline_active, c.flags.empty() ? 0 : 1);
        if (c.flags.empty()) continue;
        ASSERT_EQ(b.observable_count, c.flags.size());
        for (std::size_t i = 0; i < c.flags.size(); ++i) EXPECT_EQ(b.observables[i].obs_param_flags, c.flags[i]) << i;
    }
}

TEST_F(Selection, BroadcastIonosphereByTheCutoffOrTheKinematicLimit)
{
    struct Case {
        std::uint16_t mode;
        double length;
        std::uint16_t cutoffKm;
        std::uint8_t frequency;
        std::uint8_t kind;
    };
    for (const Case c : {Case{RUN_MODE_STATIC, 20000.0, 10, 1, 2}, Case{RUN_MODE_STATIC, 5000.0, 10, 1, 0},
                         Case{RUN_MODE_STATIC, 20000.0, 10, COMB_IONO_FREE, 0},
                         Case{RUN_MODE_KINEMATIC, 100.0, 32, 1, 2}, Case{RUN_MODE_KINEMATIC, 1e6, 33, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.length << " " << c.cutoffKm);
        run->processing_mode = c.mode;
        run->baselines[0].apriori_length = c.length;
        run->controls.AmbICorrection = IONO_KIND_BROADCAST;
        run->controls.AmbIThreshold = c.cutoffKm;
        const ObservableSpec list[2] = {{2, c.frequency}, {4, c.frequency}};
        std::int16_t passKind = 0;
        ASSERT_EQ(ferrixstat_select_observables(run, 5, 2, list, 1, 1, 0, 0, &passKind), 0);
        ASSERT_EQ(run->baselines[0].observable_count, 2);
        EXPECT_EQ(run->baselines[0].observables[0].iono_kind, c.kind);
        EXPECT_EQ(run->baselines[0].observables[1].iono_kind, c.kind);
    }
    // An entry that estimates the ionosphere takes no model.
    const ObservableSpec code[1] = {{2, 1}};
    std::int16_t passKind = 0;
    run->processing_mode = RUN_MODE_STATIC;
    run->baselines[0].apriori_length = 20000.0;
    run->controls.AmbIThreshold = 10;
    ASSERT_EQ(ferrixstat_select_observables(run, 5, 1, code, 1, 0, 1, 0, &passKind), 0);
    EXPECT_EQ(run->baselines[0].observables[0].iono_kind, 0);
}

TEST_F(Selection, OptimalPassEntriesByFinalSolutionSpanAndIonosphere)
{
    struct Case {
        const char* what;
        std::uint16_t mode;
        std::uint8_t solution, correction;
        double span;
        std::vector<std::array<std::uint8_t, 3>> entries;  // kind, frequency, ionosphere kind
        int partial;
    };
    const Case cases[] = {
        {"float of 599 s", RUN_MODE_STATIC, 5, 0, 599.0, {{2, 1, 0}, {4, 1, 0}}, 1},
        {"float of 600 s", RUN_MODE_STATIC, 5, 0, 600.0, {{4, 1, 0}}, 1},
        {"code", RUN_MODE_STATIC, 2, 0, 3600.0, {{2, 1, 0}}, 1},
        {"fixed, iono free", RUN_MODE_STATIC, 8, 1, 3600.0, {{4, 6, 0}}, 0},
        {"fixed, broadcast", RUN_MODE_STATIC, 8, 2, 3600.0, {{4, 1, 2}}, 0},
        {"kinematic iono free", RUN_MODE_KINEMATIC, 8, 1, 3600.0, {{2, 6, 0}, {2, 1, 0}, {4, 6, 0}, {4, 1, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->processing_mode = c.mode;
        run->controls.FinalSolnType = c.solution;
        run->controls.FinalSolnBand = 1;
        run->controls.FinalICorrection = c.correction;
        run->controls.FinalIThreshold = 5;  // km, below the 20 km baseline
        RunBaseline& b = run->baselines[0];
        b.span_start = GpsTime{2100, {}, 1000.0};
        b.span_end = GpsTime{2100, {}, 1000.0 + c.span};
        int active = 0;
        ASSERT_EQ(ferrixstat_select_optimal_observables(run, 0, &active), 0);
        EXPECT_EQ(active, 1);
        EXPECT_EQ(run->pass_kind, 6);
        EXPECT_EQ(run->partial_observables, c.partial);
        ASSERT_EQ(b.observable_count, c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            const RunObservable& o = b.observables[i];
            EXPECT_EQ(o.observable[0], c.entries[i][0]) << i;
            EXPECT_EQ(o.observable[1], c.entries[i][1]) << i;
            EXPECT_EQ(o.iono_kind, c.entries[i][2]) << i;
            const std::uint32_t flags = o.observable[0] == 4 ? PARAM_COORDINATES | PARAM_AMBIGUITIES : PARAM_COORDINATES;
            EXPECT_EQ(o.obs_param_flags, flags) << i;
        }
    }
}

TEST_F(Selection, CodePassRequestsPositionsEvenWithTheStationsHeld)
{
    struct Case {
        std::uint16_t mode;
        int hold;
        std::uint32_t reference;
        std::uint32_t flags;
        PassParameters pass;
    };
    run->controls.Iterations = 10;
    for (const Case c : {Case{RUN_MODE_STATIC, 1, 7, PARAM_COORDINATES, {3, 1, 2, 5, 2}},
                         Case{RUN_MODE_STATIC_FIXED, 0, 7, 0, {3, 1, 2, 5, 2}},
                         Case{RUN_MODE_STATIC, 0, 0, PARAM_COORDINATES, {1, 10, 1, 3, 1}}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.hold << " " << c.reference);
        run->processing_mode = c.mode;
        run->controls.HoldStationPositionsFixed = static_cast<std::uint8_t>(c.hold);
        run->reference_file_id = c.reference;
        PassParameters p{};
        int active = 0;
        ASSERT_EQ(ferrixstat_select_code_observables(run, &p, &active), 0);
        EXPECT_EQ(active, 1);
        EXPECT_EQ(p.lsq_mode, c.pass.lsq_mode);
        EXPECT_EQ(p.iterations, c.pass.iterations);
        EXPECT_EQ(p.pass_kind, c.pass.pass_kind);
        EXPECT_EQ(p.differencing, c.pass.differencing);
        EXPECT_EQ(p.pass_option, c.pass.pass_option);
        const RunObservable& o = run->baselines[0].observables[0];
        EXPECT_EQ(o.observable[1], COMB_IONO_FREE);
        EXPECT_EQ(o.obs_param_flags, c.flags);
    }
    // Too few code satellites: the baseline is skipped.
    run->baselines[0].tally = tally(7, 2, 0, 7, 1, 1, 3);
    PassParameters p{};
    int active = 1;
    ASSERT_EQ(ferrixstat_select_code_observables(run, &p, &active), 0);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(run->baselines[0].baseline_active, 0);
}

TEST_F(Selection, RatioThresholdsAndTheJointOne)
{
    struct Case {
        std::uint8_t test;
        float cutoff;
        int initialisation;
        double ratio, joint;
    };
    run->controls.FixedBLRejectionRatio = 2.5f;
    run->dof = 20;
    for (const Case c : {Case{0, 15.0f, 0, 1.0, 10.0}, Case{1, 3.0f, 0, 3.0, 10.0}, Case{1, 15.0f, 0, 15.0, 15.0},
                         Case{1, 15.0f, 1, 2.5, 10.0}, Case{2, 15.0f, 0, 2.124, 10.0}}) {
        SCOPED_TRACE(testing::Message() << int(c.test) << " " << c.cutoff);
        run->controls.RatioTest = c.test;
        run->controls.RatioCutoff = c.cutoff;
        run->controls.RatioConfidenceLevel = 0.95f;
        run->controls.KinematicInitActive = static_cast<std::uint8_t>(c.initialisation);
        double r = 0.0, t = 0.0;
        ferrixstat_ratio_thresholds(run, &r, &t);
        EXPECT_NEAR(r, c.ratio, 0.002);  // F(0.95; 20, 20) = 2.1242
        EXPECT_NEAR(t, c.joint, 0.002);
    }
}

} // namespace pass_selection_test

namespace pass_selection_test {

// Ambiguity fixing without fixing windows (no unfixed ambiguity parameter) leaves both
// frequencies fixed, in static and kinematic runs alike.
TEST(PassSelection, FixingWithoutWindowsCountsBothFrequenciesFixed)
{
    EstimatorRun run{};
    run.processing_mode = RUN_MODE_STATIC;
    run.amb_combination[0] = COMB_WIDE_LANE;
    run.amb_combination[1] = COMB_NARROW_LANE;
    EXPECT_EQ(ferrixstat_fix_ambiguities(&run, 65, 25), 0);
    EXPECT_EQ(run.pass_kind, 5);
    EXPECT_EQ(run.fixed_l1, 1);
    EXPECT_EQ(run.fixed_l2, 1);

    EstimatorRun kinematic{};
    kinematic.processing_mode = RUN_MODE_KINEMATIC;
    EXPECT_EQ(ferrixstat_fix_ambiguities(&kinematic, 50, 50), 0);
    EXPECT_EQ(kinematic.fixed_l1, 1);
    EXPECT_EQ(kinematic.fixed_l2, 1);
}

}  // namespace pass_selection_test
