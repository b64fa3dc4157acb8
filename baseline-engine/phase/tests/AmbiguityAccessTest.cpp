// Ambiguity tables of query contexts: direct reads, combinations of the phase model's two
// observables, reads across gaps of the combination map, detours through an intermediate
// satellite, refills after map changes, and the edge check.
#include "PhaseObsFixture.h"

#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <fstream>
#include <sstream>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace ambiguity_access_test {

using namespace phase_obs_fixture;

// Stores ambiguity estimates for satellite pairs through one context and checks what
// ph_ambiguity_select and ph_ambiguity_query deliver, as a rule through another. A fixture test
// loads tracking first, since estimates are attached to spans, then stores values with set(),
// selects satellites against a reference and reads the table with read(). Contexts made by
// context() are collected and freed in TearDown, before the base fixture goes down. Mode, model
// and edge switch outlive a context, so SetUp sets the first two and TearDown puts the switch back
// to 1.
class AmbiguityAccessTest : public PhaseObsTest {
protected:
    void SetUp() override
    {
        PhaseObsTest::SetUp();
        ph_set_ambiguity_mode(mode(), 3);
    }
    void TearDown() override
    {
        for (PhaseContext* c : contexts) ph_context_free(c);
        contexts.clear();
        ph_ambiguity_edge_switch(1);
        error_reset_state();
        PhaseObsTest::TearDown();
    }
    // Called from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual std::int32_t mode() const { return 1; }

    // Four satellites tracked every 30 s over the hour; satellite 9 loses L2 from 1200 to 1290 s.
    void loadHour()
    {
        // Only l2 is changed, which leaves the L1 phase of satellite 9 running through the outage;
        // the test of the bridged gap depends on that.
        std::map<double, Obs> noL2;
        for (double s : every(1200, 1290, 30)) {
            Obs o;
            o.l2 = false;
            noL2[s] = o;
        }
        loadFile(1, {{3, {every(0, 3600, 30), {}}},
                     {5, {every(0, 3600, 30), {}}},
                     {7, {every(0, 3600, 30), {}}},
                     {9, {every(0, 3600, 30), noL2}}});
    }
    PhaseContext* context(std::int16_t observable, double from = 0, double to = 3600)
    {
        const GpsTime a = T(from), b = T(to);
        PhaseContext* c = ph_context_create(&a, &b, observable, 1, 1, 0, 0);
        // EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_NE(c, nullptr);
        contexts.push_back(c);
        return c;
    }
    // Float and fixed estimates of the first span of the pair that overlaps the window.
    void set(std::int16_t observable, std::int16_t sv1, std::int16_t sv2, double from, double to, double floatValue,
             double fixedValue, double floatQuality = 0.25, double fixedQuality = -3.0)
    {
        PhaseContext* c = context(observable);
        GpsTime ws = T(from), we = T(to);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(ph_context_set_ambiguities(c, &ws, &we, sv1, sv2, fixedValue, fixedQuality, 0, 0, 0), 0);
        // The setters take the window through non-const pointers, so it is written afresh for the
        // second call.
        ws = T(from);
        we = T(to);
        ASSERT_EQ(ph_context_set_float_ambiguity(c, &ws, &we, sv1, sv2, floatValue, floatQuality, 0, 0, 0), 0);
    }
    // Reads the table at one time and checks the reported counts against the flags of the values.
    // A selection must have been made before, because c->count sizes the output. A caller that
    // passes result takes over the check of the return code.
    std::vector<AmbiguityValue> read(PhaseContext* c, double at, std::int16_t* result = nullptr)
    {
        std::vector<AmbiguityValue> v(static_cast<std::size_t>(c->count));
        std::int16_t n = 0, floats = 0, fixes = 0;
        const GpsTime t = T(at);
        const std::int16_t r = ph_ambiguity_query(c, &t, v.data(), &n, &floats, &fixes);
        if (result)
            *result = r;
        else
            EXPECT_EQ(r, 0);
        if (r == 0) {
            EXPECT_EQ(n, c->count);
            int f = 0, x = 0;
            for (const AmbiguityValue& a : v) {
                f += a.float_present;
                x += a.fixed_present;
            }
            EXPECT_EQ(floats, f);
            EXPECT_EQ(fixes, x);
        }
        return v;
    }
    std::vector<PhaseContext*> contexts;
};

TEST(AmbiguityCombination, QualitiesAndIonosphereFreeCoefficients)
{
    struct Case {
        double a, b, expected;
    };
    // Two positive qualities add up (2 and 3 give 5), two negative ones give the one nearer zero
    // (-2 and -3 give -2), and with mixed signs the positive one stands. Zero also prevails over a
    // negative value.
    for (const Case& c : {Case{2, 3, 5}, Case{-2, -3, -2}, Case{-2, 3, 3}, Case{3, -2, 3}, Case{0, -1, 0}})
        EXPECT_DOUBLE_EQ(ph_quality_combine(c.a, c.b), c.expected) << c.a << " " << c.b;

    // Computes the reference values outside the engine. Without Python at this path popen can
    // still succeed, because it starts a shell; the fscanf check then fails.
    std::FILE* p = popen("/usr/bin/python3 -c \"f1=1575.42e6; f2=1227.60e6; "
                         "print('%.15f %.15f' % (f1*f1/(f1*f1-f2*f2), -f1*f2/(f1*f1-f2*f2)))\"",
                         "r");
    ASSERT_NE(p, nullptr);
    double a1 = 0, a2 = 0;
    ASSERT_EQ(std::fscanf(p, "%lf %lf", &a1, &a2), 2);
    pclose(p);
    EXPECT_NEAR(PH_IONO_FREE_A1, a1, 1e-10);
    EXPECT_NEAR(PH_IONO_FREE_A2, a2, 1e-10);
    // The carriers are 154 and 120 times 10.23 MHz, so the coefficients are exactly 5929/2329 and
    // -4620/2329.
    EXPECT_NEAR(PH_IONO_FREE_A1, 2.5457277802, 1e-10);
    EXPECT_NEAR(PH_IONO_FREE_A2, -1.9836839845, 1e-10);
    EXPECT_NEAR(PH_IONO_FREE_A1 * PH_GPS_F1 * PH_GPS_F1 / (PH_GPS_F1 * PH_GPS_F1), a1, 1e-10);
}

// Observables are numbered 1 for L1, 2 for L2, 3 for wide lane, 4 for narrow lane and 5 for
// ionosphere-free. Satellite 7 has only the two lanes, so its phases must be computed from them:
// L1 as (10 + 4) / 2 = 7 and L2 as (10 - 4) / 2 = 3.
TEST_F(AmbiguityAccessTest, ObservablesAreReadDirectlyOrAsTheModelsCombination)
{
    loadHour();
    // Pair 5-3: L1 estimates. Pair 7-3: only wide lane and narrow lane. Pair 3-9 stored reversed.
    set(1, 5, 3, 0, 3600, 11.0, 12.0);
    set(3, 7, 3, 0, 3600, 4.0, 5.0, 0.5, -4.0);
    set(4, 7, 3, 0, 3600, 10.0, 11.0, 0.75, -2.0);
    set(1, 3, 9, 0, 3600, 2.0, 3.0);

    struct Case {
        const char* what;
        std::int16_t observable;
        std::uint8_t sv;
        bool filled;
        double floatEstimate, fixedEstimate, floatQuality, fixedQuality;
    };
    // Combined qualities follow ph_quality_combine: float 0.5 + 0.75 = 1.25, fixed -4 and -2 give
    // -2. Reading 3-9 as 9-3 changes the sign of the estimates but not of the qualities. The
    // ionosphere-free value is A1 * L1 + A2 * L2 written in terms of the lanes, about 11.869 for
    // the float estimates.
    const Case cases[] = {
        {"L1 read directly", 1, 5, true, 11.0, 12.0, 0.25, -3.0},
        {"L1 as half narrow lane plus half wide lane", 1, 7, true, 7.0, 8.0, 1.25, -2.0},
        {"L2 as half narrow lane minus half wide lane", 2, 7, true, 3.0, 3.0, 1.25, -2.0},
        {"a pair stored the other way round", 1, 9, true, -2.0, -3.0, 0.25, -3.0},
        {"wide lane read directly", 3, 7, true, 4.0, 5.0, 0.5, -4.0},
        {"ionosphere-free from narrow and wide lane", 5, 7, true,
         (PH_IONO_FREE_A1 + PH_IONO_FREE_A2) / 2 * 10.0 + (PH_IONO_FREE_A1 - PH_IONO_FREE_A2) / 2 * 4.0,
         (PH_IONO_FREE_A1 + PH_IONO_FREE_A2) / 2 * 11.0 + (PH_IONO_FREE_A1 - PH_IONO_FREE_A2) / 2 * 5.0, 1.25, -2.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PhaseContext* c = context(k.observable);
        const std::uint8_t svs[] = {k.sv};
        ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
        // 1805 s lies between the epochs at 1800 and 1830 s, so the value must come from the span
        // that covers it and not from an observation at that time.
        const AmbiguityValue v = read(c, 1805)[0];
        EXPECT_EQ(v.sv, k.sv);
        EXPECT_EQ(v.reference_sv, 3);
        ASSERT_EQ(v.filled, k.filled ? 1 : 0);
        EXPECT_NEAR(v.float_estimate, k.floatEstimate, 1e-12);
        EXPECT_NEAR(v.fixed_estimate, k.fixedEstimate, 1e-12);
        EXPECT_NEAR(v.float_quality, k.floatQuality, 1e-12);
        EXPECT_NEAR(v.fixed_quality, k.fixedQuality, 1e-12);
        EXPECT_EQ(v.float_present, 1);
        EXPECT_EQ(v.fixed_present, 1);
        EXPECT_NE(v.float_window_id, 0);
    }

    // Several satellites in one table; a pair with no map at all reads as zero with its satellites.
    PhaseContext* c = context(1);
    const std::uint8_t svs[] = {5, 7, 9};
    ASSERT_EQ(ph_ambiguity_select(c, svs, 3, 3, PH_FILTER_FIXED), 0);
    std::vector<AmbiguityValue> v = read(c, 95);
    EXPECT_DOUBLE_EQ(v[0].float_estimate, 11.0);
    EXPECT_DOUBLE_EQ(v[1].float_estimate, 7.0);
    EXPECT_DOUBLE_EQ(v[2].float_estimate, -2.0);
    // Satellite 30 is not in the loaded tracking. Selecting it still succeeds, and its row names
    // the pair while the values stay zero.
    const std::uint8_t unknown[] = {5, 30};
    ASSERT_EQ(ph_ambiguity_select(c, unknown, 2, 3, PH_FILTER_ESTIMATE), 0);
    v = read(c, 95);
    EXPECT_EQ(v[0].filled, 1);
    EXPECT_EQ(v[1].filled, 0);
    EXPECT_EQ(v[1].sv, 30);
    EXPECT_EQ(v[1].reference_sv, 3);
    EXPECT_EQ(v[1].float_estimate, 0.0);
    // A time outside every span gives zeroed values, not a failure.
    v = read(c, 7200);
    EXPECT_EQ(v[0].filled, 0);
}

TEST_F(AmbiguityAccessTest, ArgumentsAndModelsThatCannotBeRead)
{
    loadHour();
    set(3, 7, 3, 0, 3600, 4.0, 5.0);
    PhaseContext* c = context(5);
    const std::uint8_t svs[] = {7};
    struct Case {
        const char* what;
        std::int32_t model;
        PhaseContext* context;
        std::int16_t filter;
        std::int16_t expected;
    };
    // Filters 10 to 13 are accepted, so 9 and 14 test both edges. The last two cases expect
    // success although only the wide lane of 7-3 is stored: the missing narrow lane does not make
    // the selection fail.
    for (const Case& k : {Case{"filter below 10", 3, c, 9, -1}, Case{"filter above 13", 3, c, 14, -1},
                          Case{"no context", 3, nullptr, 12, -1}, Case{"model 3 in mode 1", 3, c, 12, 0},
                          Case{"model 4", 4, c, 12, 0}}) {
        SCOPED_TRACE(k.what);
        ph_set_ambiguity_mode(1, k.model);
        EXPECT_EQ(ph_ambiguity_select(k.context, svs, 1, 3, k.filter), k.expected);
    }
    // A query needs a context, a time, the outputs and a table.
    AmbiguityValue value{};
    std::int16_t n = 0;
    const GpsTime t = T(100);
    EXPECT_EQ(ph_ambiguity_query(nullptr, &t, &value, &n, nullptr, nullptr), -1);
    EXPECT_EQ(ph_ambiguity_query(c, nullptr, &value, &n, nullptr, nullptr), -1);
    EXPECT_EQ(ph_ambiguity_query(c, &t, &value, nullptr, nullptr, nullptr), -1);
    PhaseContext* empty = context(1);
    // Nothing was selected on this context, so it has no table to read.
    EXPECT_EQ(ph_ambiguity_query(empty, &t, &value, &n, nullptr, nullptr), -1);
    // An observable outside 1 to 5.
    PhaseContext* bad = context(1);
    // Written into the field directly, after ph_context_create was given a valid observable.
    bad->observable = 6;
    EXPECT_EQ(ph_ambiguity_select(bad, svs, 1, 3, 12), -1);
}

class AmbiguityModeTwoTest : public AmbiguityAccessTest {
protected:
    std::int32_t mode() const override { return 2; }
};

TEST_F(AmbiguityModeTwoTest, IonosphereFreeOfWideAndNarrowLaneNeedsModeOne)
{
    loadHour();
    set(3, 7, 3, 0, 3600, 4.0, 5.0);
    set(4, 7, 3, 0, 3600, 10.0, 11.0);
    set(1, 7, 3, 0, 3600, 2.0, 2.0);
    PhaseContext* c = context(5);
    const std::uint8_t svs[] = {7};
    // Refused although both lanes are stored. The same context is selected again below, so a
    // refusal must not spoil it for later use.
    EXPECT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), -1);
    // Model 5 in mode 2 takes half the wide lane coefficient.
    ph_set_ambiguity_mode(2, 5);
    ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    // L1 is 2 and the wide lane 4, while the stored narrow lane of 10 does not enter: 0.56204 * 2
    // + 0.99184 * 4 gives about 5.0915.
    EXPECT_NEAR(read(c, 605)[0].float_estimate, (PH_IONO_FREE_A1 + PH_IONO_FREE_A2) * 2.0 - PH_IONO_FREE_A2 / 2 * 4.0,
                1e-12);
}

// No L1 estimate of 9-3 is stored, so each L1 value must come from the lanes: (10 + 4) / 2 = 7 for
// the earlier windows and (20 + 6) / 2 = 13 for the later ones.
TEST_F(AmbiguityAccessTest, AGapOfTheCombinationMapIsBridgedByTheContinuousL1Span)
{
    loadHour();
    // The combination map of 9-3 has a gap where satellite 9 lost L2; its L1 phase runs on.
    set(3, 9, 3, 0, 1100, 4.0, 4.0);
    set(4, 9, 3, 0, 1100, 10.0, 10.0);
    set(3, 9, 3, 1400, 3600, 6.0, 6.0);
    set(4, 9, 3, 1400, 3600, 20.0, 20.0);
    PhaseContext* l1 = context(1);
    ASSERT_NE(ph_context_map(l1, 9, 3), nullptr);
    PhaseContext* wl = context(3);
    PhaseMap* combination = ph_context_map(wl, 9, 3);
    ASSERT_NE(combination, nullptr);
    // Guards the premise: the lane map is split in two while the L1 map has a single span. Without
    // that the reads below would not test a bridge.
    ASSERT_EQ(ph_map_span_count(combination), 2);
    ASSERT_EQ(ph_map_span_count(ph_context_map(l1, 9, 3)), 1);
    const double gapStart = combination->head->end.seconds;
    const double gapEnd = combination->head->next->start.seconds;
    ASSERT_LT(gapStart, 1200);
    ASSERT_GT(gapEnd, 1290);

    PhaseContext* c = context(1);
    const std::uint8_t svs[] = {9};
    ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    // The order of the cases matters: after 2405 s the times go back, and a source kept from the
    // later span would give 13 where 7 is expected.
    struct Case {
        double at, expected;
    };
    // Before, inside and after the gap, then back into it from the later span.
    for (const Case& k : {Case{605, 7.0}, Case{1245, 7.0}, Case{2405, 13.0}, Case{1215, 7.0}, Case{1185, 7.0}}) {
        const AmbiguityValue v = read(c, k.at)[0];
        EXPECT_EQ(v.filled, 1) << k.at;
        EXPECT_DOUBLE_EQ(v.float_estimate, k.expected) << k.at;
    }
    // The wide lane context reads no bridge: inside the gap there is nothing.
    PhaseContext* w = context(3);
    ASSERT_EQ(ph_ambiguity_select(w, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    EXPECT_EQ(read(w, 1245)[0].filled, 0);
    EXPECT_DOUBLE_EQ(read(w, 2405)[0].float_estimate, 6.0);
}

// ph_ambiguity_select is called once only, before the maps change, so the query itself has to
// notice the change and refill the table.
TEST_F(AmbiguityAccessTest, AQueryAfterAMapWasFreedOrMadeFillsTheTableAgain)
{
    loadHour();
    set(1, 5, 3, 0, 3600, 11.0, 12.0);
    PhaseContext* c = context(1);
    const std::uint8_t svs[] = {5, 7};
    ASSERT_EQ(ph_ambiguity_select(c, svs, 2, 3, PH_FILTER_ESTIMATE), 0);
    std::vector<AmbiguityValue> v = read(c, 905);
    EXPECT_EQ(v[0].filled, 1);
    EXPECT_EQ(v[1].filled, 0);
    // A new map with an estimate for 7-3, then 5-3's map freed: the sources must not be read.
    set(1, 7, 3, 0, 3600, 8.0, 8.0);
    ASSERT_EQ(ph_sv_table_discard_map(c->sv_table, 1, 0, 5, 3), 0);
    v = read(c, 905);
    EXPECT_EQ(v[0].filled, 0);
    EXPECT_EQ(v[0].sv, 5);
    ASSERT_EQ(v[1].filled, 1);
    EXPECT_DOUBLE_EQ(v[1].float_estimate, 8.0);
    // Equal generations show that the refill took in both changes, the new map of 7-3 and the
    // freed one of 5-3.
    EXPECT_EQ(c->generation, ph_map_generation());
}

// 5-3 is formed as 5-7 minus 3-7, which gives 9 - 4 = 5 float and 10 - 3 = 7 fixed. The detour
// through 9 would give 100 + 50 = 150, so a wrong choice shows at once.
TEST_F(AmbiguityAccessTest, APairWithoutSpansIsReadThroughTheSatelliteOfLongerCommonCoverage)
{
    // Satellite 9 is tracked for the first quarter hour only.
    loadFile(1, {{3, {every(0, 3600, 30), {}}},
                 {5, {every(0, 3600, 30), {}}},
                 {7, {every(0, 3600, 30), {}}},
                 {9, {every(0, 900, 30), {}}}});
    // 5-3 has no map. Through 7 the legs cover the hour; through 9 only a quarter of it.
    set(1, 5, 7, 0, 3600, 9.0, 10.0, 0.5, -2.0);
    set(1, 3, 7, 0, 3600, 4.0, 3.0, 0.25, -5.0);
    set(1, 5, 9, 0, 900, 100.0, 100.0);
    set(1, 9, 3, 0, 900, 50.0, 50.0);

    PhaseContext* c = context(1);
    const std::uint8_t svs[] = {5};
    ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    // The second leg is 3-7 and not 7-3: both legs refer to satellite 7, which is why they are
    // subtracted.
    const AmbiguityWork& w = c->ambiguities[0];
    EXPECT_EQ(w.source1.sv2, 7);
    EXPECT_EQ(w.source2.sv1, 3);
    EXPECT_EQ(w.source2.sv2, 7);
    const AmbiguityValue v = read(c, 1805)[0];
    ASSERT_EQ(v.filled, 1);
    EXPECT_DOUBLE_EQ(v.float_estimate, 9.0 - 4.0);
    EXPECT_DOUBLE_EQ(v.fixed_estimate, 10.0 - 3.0);
    // The estimates are subtracted but their positive qualities still add up, 0.5 + 0.25.
    EXPECT_DOUBLE_EQ(v.float_quality, 0.75);
    EXPECT_DOUBLE_EQ(v.fixed_quality, -2.0);

    // The summaries behind the choice.
    EngineList* list = list_create();
    ASSERT_EQ(ph_ambiguity_summary(c, 1, list), 0);
    // Counts the summaries found, because the checks inside the loop do not run for a missing one.
    int seen = 0;
    for (auto* s = static_cast<AmbiguitySummary*>(list_first(list, sizeof(AmbiguitySummary))); s;
         s = static_cast<AmbiguitySummary*>(list_next(list, sizeof(AmbiguitySummary)))) {
        if (s->sv1 == 5 && s->sv2 == 9) {
            ++seen;
            EXPECT_EQ(s->overlapping_spans, 1);
            EXPECT_EQ(s->float_estimate_spans, 1);
            EXPECT_DOUBLE_EQ(s->float_estimate_seconds, 900.0);
        }
        if (s->sv1 == 5 && s->sv2 == 7) {
            ++seen;
            EXPECT_DOUBLE_EQ(s->fixed_estimate_seconds, 3600.0);
            EXPECT_EQ(s->fixed_estimate_spans, 1);
        }
    }
    list_destroy(list);
    EXPECT_EQ(seen, 2);
}

// Mind the sense of the switch: 1 leaves the maps alone, while 0 makes ph_ambiguity_select cut
// them where a source comes from outside the reading window.
TEST_F(AmbiguityAccessTest, TheEdgeCheckFlagsSlipsWhereEstimatesOfEarlierWindowsEnd)
{
    loadHour();
    // An estimate of the window 0 to 900 s on the span that runs through the hour.
    PhaseContext* early = context(1, 0, 900);
    GpsTime ws = T(0), we = T(900);
    ASSERT_EQ(ph_context_set_float_ambiguity(early, &ws, &we, 5, 3, 3.0, 0.5, 0, 0, 0), 0);
    PhaseMap* m = ph_context_map(early, 5, 3);
    ASSERT_EQ(ph_map_span_count(m), 1);

    PhaseContext* c = context(1, 1800, 3600);
    const std::uint8_t svs[] = {5};
    // Switch on (as at load): nothing happens.
    ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    EXPECT_EQ(ph_map_span_count(m), 1);
    EXPECT_EQ(ph_source_window_class(c, &c->ambiguities[0].source1, 1, 1), 1);
    EXPECT_EQ(ph_source_window_class(c, &c->ambiguities[0].source1, 1, 0), 0);
    // Switched off: one source before the window cuts its pair at the window's start.
    ph_ambiguity_edge_switch(0);
    ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    // m was fetched through the early context, yet it shows the cut made by selecting on c:
    // contexts share the maps, so a selection can change what others read.
    ASSERT_GE(ph_map_span_count(m), 2);
    // The epoch at 1800 s falls to the part inside the reading window, and the estimate stays with
    // the part before it.
    EXPECT_LT(m->head->end.seconds, 1800.0);
    EXPECT_GE(m->head->next->start.seconds, 1800.0);
    EXPECT_NE(ph_span_ambiguity(m->head, 1, 0), nullptr);

    // A window estimated inside the context is left alone.
    PhaseContext* inner = context(1, 1800, 3600);
    ws = T(1800);
    we = T(3600);
    ASSERT_EQ(ph_context_set_float_ambiguity(inner, &ws, &we, 7, 3, 1.0, 0.5, 0, 0, 0), 0);
    PhaseMap* m7 = ph_context_map(inner, 7, 3);
    const std::uint8_t seven[] = {7};
    ASSERT_EQ(ph_ambiguity_select(inner, seven, 1, 3, PH_FILTER_ESTIMATE), 0);
    // The switch is still 0 here, so the single span is due to the estimate's window and not to
    // the switch.
    EXPECT_EQ(ph_map_span_count(m7), 1);

    // An estimate of a later window (2400 to 3600 s) read in 0 to 1800 s: cut at the window's end,
    // the record staying with the later span.
    PhaseContext* late = context(1, 2400, 3600);
    ws = T(2400);
    we = T(3600);
    ASSERT_EQ(ph_context_set_float_ambiguity(late, &ws, &we, 9, 3, 2.0, 0.5, 0, 0, 0), 0);
    PhaseMap* m9 = ph_context_map(late, 9, 3);
    ASSERT_EQ(ph_map_span_count(m9), 1);
    PhaseContext* first = context(1, 0, 1800);
    const std::uint8_t nine[] = {9};
    ASSERT_EQ(ph_ambiguity_select(first, nine, 1, 3, PH_FILTER_ESTIMATE), 0);
    ASSERT_GE(ph_map_span_count(m9), 2);
    // The mirror image of the first cut: 1800 s may now belong to the first span, again the side
    // inside the reading window.
    EXPECT_LE(m9->head->end.seconds, 1800.0);
    EXPECT_GT(m9->tail->start.seconds, 1800.0);
    EXPECT_NE(ph_span_ambiguity(m9->tail, 1, 0), nullptr);
}

// Two of the four reads fall into the trace window of 600 to 700 s; the one at exactly 700 s shows
// that the end belongs to it.
TEST_F(AmbiguityAccessTest, QueriesInsideTheTraceWindowAreLogged)
{
    EngineLogFile logFile;
    log_set_level(9);
    loadHour();
    set(1, 5, 3, 0, 3600, 11.0, 12.0);
    const GpsTime from = T(600), to = T(700);
    ph_ambiguity_trace_window(&from, &to);
    PhaseContext* c = context(1);
    const std::uint8_t svs[] = {5};
    ASSERT_EQ(ph_ambiguity_select(c, svs, 1, 3, PH_FILTER_ESTIMATE), 0);
    for (double t : {305.0, 605.0, 700.0, 1805.0}) read(c, t);
    const std::string log = logFile.text();
    EXPECT_NE(log.find("Ambiguities read at week 1800, 605.000 s"), std::string::npos) << log;
    EXPECT_NE(log.find("Ambiguities read at week 1800, 700.000 s"), std::string::npos) << log;
    // The whole log is searched, so no other message may print these times either.
    EXPECT_EQ(log.find("305.000"), std::string::npos) << log;
    EXPECT_EQ(log.find("1805.000"), std::string::npos) << log;
}

}  // namespace ambiguity_access_test
