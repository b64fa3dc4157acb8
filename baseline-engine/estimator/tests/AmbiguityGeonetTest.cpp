// The ambiguity sets of the GEONET pair built from the phase store: arcs of every common
// satellite, one reference arc per span of common tracking, and float values written into the
// store read back by the store's query and by the next build.
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace ambiguity_geonet_test {

using suite_testing::FerrixGeonetPair;

class AmbiguityGeonet : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        amb_reset_state();
    }
    void TearDown() override
    {
        if (run) {
            amb_free_sets(run);
            estimator_run_free(run);
        }
        MirfexUnloadCatalogue();
        ionomngr_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
    void makeRun()
    {
        log_open(0);
        GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        auto_control_t controls = *current_controls();
        controls.EstimatedZDelayInterval = 0;
        const RunPair pair{1, 2};
        run = estimator_run_create(&controls, start, end, 1, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        ASSERT_NE(run, nullptr);
        RunBaseline& b = run->baselines[0];
        b.observable_count = 1;
        b.observables[0] = RunObservable{};
        b.observables[0].observable[0] = OBSKIND_PHASE;
        b.observables[0].observable[1] = COMB_L1;
        b.observables[0].cycle_length = combination_cycle_length(COMB_L1);
        b.observables[0].obs_param_flags = PARAM_AMBIGUITIES;
        run->pass_kind = 2;
    }
    // Every real arc of the set.
    std::vector<AmbArc*> arcs(AmbiguitySet* set)
    {
        std::vector<AmbArc*> out;
        for (std::uint16_t i = 0; i < set->count; ++i)
            if (set->satellites[i].sv != AMB_GROUP_SV)
                for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) out.push_back(&set->satellites[i].arcs[a]);
        return out;
    }
    EstimatorRun* run = nullptr;
};

TEST_F(AmbiguityGeonet, SetsOfThePairHaveOneReferencePerSpanAndStoredFloatsComeBack)
{
    makeRun();
    ASSERT_NE(run, nullptr);
    RunBaseline& b = run->baselines[0];
    RunObservable& l1 = b.observables[0];
    double deviation = -1;
    ASSERT_EQ(amb_build_sets(run, &deviation), 0) << suite_testing::readFile(Path("ferrix.log"));
    AmbiguitySet* set = l1.ambiguities;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, run->sv_count);
    const std::vector<AmbArc*> all = arcs(set);
    ASSERT_GE(all.size(), 4u);
    // Nothing stored yet: every arc unset, times rounded onto the 30 s interval; the build
    // reports the largest deviation, an unset arc's 1e20 cycles.
    EXPECT_NEAR(deviation, 1e20 * l1.cycle_length, 1e11 * l1.cycle_length);
    for (const AmbArc* a : all) {
        EXPECT_EQ(a->state, AMB_UNSET);
        EXPECT_EQ(std::fmod(a->start_rounded.seconds, 30.0), 0.0);
        EXPECT_GE(gps_time_diff(&a->start_rounded, &a->start), 0.0);
    }
    // Each arc lies in one span of common tracking with exactly one reference arc.
    GpsTime t = GPS_TIME_ZERO, from, to;
    int spans = 0;
    while (amb_next_span(set, &t, &from, &to) == 0) {
        ++spans;
        int references = 0;
        for (const AmbArc* a : all)
            if (gps_time_diff(&a->start, &from) >= 0 && gps_time_diff(&to, &a->end) >= 0) {
                references += a->reference;
                ASSERT_NE(a->reference_arc, nullptr);
                EXPECT_EQ(a->reference_arc->reference, 1);
            }
        EXPECT_EQ(references, 1) << "span " << from.seconds << " " << to.seconds;
    }
    EXPECT_GE(spans, 1);

    // Float values written into the store: the store's query gives them back, and the next
    // build takes them as stored floats with their variance (raised to 4 m^2).
    const double l = l1.cycle_length;
    for (std::size_t k = 0; k < all.size(); ++k) {
        all[k]->value = (100.0 + 7.0 * k + 0.25) * l;
        all[k]->variance = 0.01;
        all[k]->state = AMB_DERIVED_FLOAT;
    }
    ASSERT_EQ(amb_store_all(run), 0) << suite_testing::readFile(Path("ferrix.log"));
    EXPECT_EQ(amb_state().store_generation, 1);
    std::vector<AmbiguityValue> values(set->context->count);
    std::int16_t entries = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const AmbArc* a = all[k];
        ASSERT_EQ(ph_ambiguity_query(set->context, &a->start, values.data(), &entries, nullptr, nullptr), 0);
        bool found = false;
        for (std::int16_t e = 0; e < entries; ++e)
            if (values[e].sv == a->id % 33 && values[e].float_present) {
                found = true;
                EXPECT_NEAR(values[e].float_estimate - values[e].fixed_offset, 100.0 + 7.0 * k + 0.25, 1e-9)
                    << "sv " << a->id % 33;
                EXPECT_NEAR(values[e].float_quality, 0.1 / l, 1e-9);
            }
        EXPECT_TRUE(found) << "sv " << a->id % 33;
    }
    amb_free_sets(run);
    ASSERT_EQ(amb_build_sets(run, &deviation), 0);
    set = l1.ambiguities;
    for (AmbArc* a : arcs(set)) {
        EXPECT_EQ(a->state, AMB_STORED_FLOAT) << a->id;
        EXPECT_DOUBLE_EQ(a->variance, 4.0);
    }
    EXPECT_NEAR(deviation, 2.0, 1e-12);
}

TEST_F(AmbiguityGeonet, ThreeSatellitesAreTooFewAndLeaveNoSets)
{
    makeRun();
    ASSERT_NE(run, nullptr);
    // Only three satellites stay in use in the store (the run's list still holds them all).
    const std::int16_t keep[3] = {run->sv_list[0], run->sv_list[1], run->sv_list[2]};
    ph_sv_use_only(keep, 3);
    ASSERT_EQ(ph_rebuild_maps(), 0);
    double deviation = 0;
    EXPECT_EQ(amb_build_sets(run, &deviation), -1);
    EXPECT_EQ(run->baselines[0].observables[0].ambiguities, nullptr);
    const std::string text = res_string(29001);
    log_close();
    EXPECT_FALSE(text.empty());
    // The line names the observable as the engine names it.
    const std::uint8_t* code = run->baselines[0].observables[0].observable;
    ASSERT_EQ(code[0], 4);
    const char* names[] = {nullptr, "L1 phase", "L2 phase", nullptr, "Wide lane phase", "Narrow lane phase",
                           "Iono free phase"};
    ASSERT_TRUE(code[1] >= 1 && code[1] <= 6 && names[code[1]]) << int(code[1]);
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    EXPECT_NE(log.find(text + " " + names[code[1]] + "\n"), std::string::npos) << log;
}

}  // namespace ambiguity_geonet_test
