// Tracking windows over a context's spans, the related entries, and the changes made through
// contexts: estimates, slips, slip flagging and stripping, with the store file read back.
#include "PhaseObsFixture.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/phase/ph_tq0.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/TempDir.h"

#include <string>
#include <vector>

namespace phase_store_test {
// The store-file test compares these two texts for equality: expectedDump() takes no path and
// renders the store in memory, while decoded() renders the file at the given path.
std::string expectedDump();
std::string decoded(const std::string& path);
}  // namespace phase_store_test

namespace context_edit_test {

using namespace phase_obs_fixture;
using Spans = std::vector<std::pair<double, double>>;

// Base for the tests that touch process-wide settings. It also wraps the window query, so that a
// test can compare plain vectors instead of walking an engine list.
class ContextEditTest : public PhaseObsTest {
protected:
    // Test mode, controls, strip limits and the error state outlive a single test, so they are
    // reset here and not at the end of a test body. A failed ASSERT leaves the body early, but
    // TearDown still runs. The base fixture's own teardown comes last.
    void TearDown() override
    {
        test_mode_set(0);
        blpcntl_reset_state();
        ph_strip_set_limits(0, 0);
        error_reset_state();
        PhaseObsTest::TearDown();
    }
    // Returns the windows by value and the call's return code through result, because a refusal
    // (-1) and an empty list are checked separately.
    std::vector<TrackingWindow> windows(PhaseContext* c, std::int16_t reference, std::int16_t minimum,
                                        std::int16_t* result)
    {
        EngineList* list = list_create();
        *result = ph_tracking_windows(c, reference, minimum, list);
        std::vector<TrackingWindow> out;
        // The walk ends when the list hands back null. Each window is copied into the vector,
        // since the list is destroyed before the vector is returned.
        for (auto* w = static_cast<TrackingWindow*>(list_first(list, sizeof(TrackingWindow))); w;
             w = static_cast<TrackingWindow*>(list_next(list, sizeof(TrackingWindow))))
            out.push_back(*w);
        list_destroy(list);
        return out;
    }
};

TEST_F(ContextEditTest, StepsAndWindowsFollowTheSpansOfEverySatellite)
{
    // Satellite 3 spans 0 to 100, 5 spans 0 to 60 and 8 spans 30 to 100. Tracking therefore
    // changes at 30 and 60, which gives the three steps below.
    loadFile(1, {{3, {every(0, 100, 10), {}}}, {5, {every(0, 60, 10), {}}}, {8, {every(30, 100, 10), {}}}});
    GpsTime a = T(0), b = T(100);
    PhaseContext* c = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    ASSERT_NE(c, nullptr);
    SpanSweep* sweep = ph_span_sweep_open(c, nullptr, 0);
    ASSERT_NE(sweep, nullptr);
    const struct {
        double start, end;
        // The continuing count covers satellites carried over from the step before. The first step
        // has none, at 30 satellites 3 and 5 carry on while 8 joins, and at 60 satellites 3 and 8
        // carry on while 5 drops out.
        std::int16_t tracked, continuing;
    } steps[] = {{0, 30, 2, 0}, {30, 60, 3, 2}, {60, 100, 2, 2}};
    for (const auto& s : steps) {
        SweepStep step;
        ASSERT_EQ(ph_span_sweep_next(sweep, &step), 0);
        EXPECT_DOUBLE_EQ(step.start.seconds, s.start);
        EXPECT_DOUBLE_EQ(step.end.seconds, s.end);
        EXPECT_DOUBLE_EQ(step.length, s.end - s.start);
        EXPECT_EQ(step.tracked_count, s.tracked) << s.start;
        EXPECT_EQ(step.continuing_count, s.continuing) << s.start;
    }
    SweepStep step;
    // After the last step the sweep reports -1, so a loop over it must test the return code and
    // not the step's contents.
    EXPECT_EQ(ph_span_sweep_next(sweep, &step), -1);
    ph_span_sweep_free(sweep);

    // Neighbouring steps that meet the minimum merge into one window. A minimum of 2 joins all
    // three steps into 0 to 100 with counts from 2 to 3, a minimum of 3 leaves only 30 to 60, and
    // a minimum of 4 is met nowhere, which is reported as -1 with an empty list.
    const struct {
        std::int16_t minimum;
        std::int16_t result;
        double start, end;
        std::int16_t least, most;
        std::vector<int> svs;
    } cases[] = {
        {2, 0, 0, 100, 2, 3, {3, 5, 8}},
        {3, 0, 30, 60, 3, 3, {3, 5, 8}},
        {4, -1, 0, 0, 0, 0, {}},
    };
    for (const auto& k : cases) {
        std::int16_t r = 0;
        const std::vector<TrackingWindow> w = windows(c, 0, k.minimum, &r);
        EXPECT_EQ(r, k.result) << k.minimum;
        if (k.result != 0) {
            EXPECT_TRUE(w.empty());
            continue;
        }
        ASSERT_EQ(w.size(), 1u) << k.minimum;
        EXPECT_DOUBLE_EQ(w[0].start.seconds, k.start);
        EXPECT_DOUBLE_EQ(w[0].end.seconds, k.end);
        EXPECT_DOUBLE_EQ(w[0].length, k.end - k.start);
        EXPECT_EQ(w[0].least_tracked, k.least);
        EXPECT_EQ(w[0].most_tracked, k.most);
        EXPECT_EQ(std::vector<int>(w[0].svs, w[0].svs + w[0].sv_count), k.svs);
    }

    // A pair kind counts the reference satellite in every step and lists it in every window.
    PhaseContext* sd = ph_context_create(&a, &b, 1, 1, 1, 0, 0);
    std::int16_t r = 0;
    // Reference 3 leaves only satellite 5 to pair with from 0 to 30, and only 8 from 60 to 100.
    // Those steps still reach the minimum of 2 because the reference is counted too; without it
    // the window would shrink to 30 to 60.
    std::vector<TrackingWindow> w = windows(sd, 3, 2, &r);
    ASSERT_EQ(r, 0);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_DOUBLE_EQ(w[0].start.seconds, 0);
    EXPECT_DOUBLE_EQ(w[0].end.seconds, 100);
    EXPECT_EQ(w[0].least_tracked, 2);
    EXPECT_EQ(w[0].most_tracked, 3);
    EXPECT_EQ(std::vector<int>(w[0].svs, w[0].svs + w[0].sv_count), (std::vector<int>{3, 5, 8}));
    ph_context_free(sd);
    ph_context_free(c);
}

TEST_F(ContextEditTest, AGapInAllTrackingEndsOneWindowAndInstantsEndAtTheWindow)
{
    // Satellite 8, below the mask, keeps the file's epochs at 40 and 50 that 3 and 5 miss.
    SvPlan low{{40, 50}, {}};
    Obs below;
    below.elevation = 5;
    low.special = {{40, below}, {50, below}};
    loadFile(2, {{3, {{0, 10, 20, 30, 60, 70, 80, 90, 100}, {}}},
                 {5, {{0, 10, 20, 30, 60, 70, 80, 90, 100}, {}}},
                 {8, low}});
    GpsTime a = T(0), b = T(100);
    PhaseContext* c = ph_context_create(&a, &b, 1, 0, 2, 0, 0);
    std::int16_t r = 0;
    const std::vector<TrackingWindow> w = windows(c, 0, 2, &r);
    ASSERT_EQ(r, 0);
    // Satellites 3 and 5 both stop at 30 and resume at 60, so no step in between meets the minimum
    // of 2. The windows on either side stay separate although the same satellites form both.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0].end.seconds, 30);
    EXPECT_DOUBLE_EQ(w[1].start.seconds, 60);
    ph_context_free(c);

    // A satellite whose only span is shorter than the tolerance: the step of that instant ends at
    // the window's end, not at the end of time.
    PhaseMap* m = ph_store_map(9, 0, 0, 0, 4, 0);
    // The span is 0.01 s long, so its start and its end fall into one instant of the sweep.
    GpsTime s = T(50), e = T(50.01);
    ASSERT_EQ(ph_map_append_span(m, 0, &s, &e, 2, 0), 0);
    c = ph_context_create(&a, &b, 1, 0, 9, 0, 0);
    ASSERT_NE(c, nullptr);
    SpanSweep* sweep = ph_span_sweep_open(c, nullptr, 0);
    ASSERT_NE(sweep, nullptr);
    SweepStep step;
    ASSERT_EQ(ph_span_sweep_next(sweep, &step), 0);
    EXPECT_DOUBLE_EQ(step.start.seconds, 50);
    // The week is checked as well as the seconds, because the seconds alone would not tell the
    // window's end from a time in another week.
    EXPECT_EQ(step.end.week, WEEK);
    EXPECT_DOUBLE_EQ(step.end.seconds, 100);
    // The instant marks satellite 4 as tracked yet leaves the count at 0, so code that reads a
    // step must not assume that the count equals the number of marks.
    EXPECT_EQ(step.tracked[4], 1);
    EXPECT_EQ(step.tracked_count, 0);
    EXPECT_EQ(ph_span_sweep_next(sweep, &step), -1);
    ph_span_sweep_free(sweep);
    ph_context_free(c);
}

// Two files track satellites 3 and 5 over the same 600 s at 30 s epochs, with one context for each
// kind of difference: rx (kind 2) between the files, sd (kind 1) between satellites of file 1, and
// dd (kind 3) between both.
class ContextPairTest : public ContextEditTest {
protected:
    void SetUp() override
    {
        ContextEditTest::SetUp();
        loadFile(1, {{3, {every(0, 600, 30), {}}}, {5, {every(0, 600, 30), {}}}});
        loadFile(2, {{3, {every(0, 600, 30), {}}}, {5, {every(0, 600, 30), {}}}});
        a = T(0);
        b = T(600);
        rx = ph_context_create(&a, &b, 1, 2, 1, 2, 0);
        sd = ph_context_create(&a, &b, 1, 1, 1, 0, 0);
        dd = ph_context_create(&a, &b, 1, 3, 1, 2, 0);
        ASSERT_NE(rx, nullptr);
        // The pair maps must exist before a test flags a slip, as the tests check that the cut
        // reaches them. They are asked for here as (5, 3) and later as (3, 5); either order leads
        // to a map with the same spans.
        ASSERT_NE(ph_context_map(sd, 5, 3), nullptr);
        ASSERT_NE(ph_context_map(dd, 5, 3), nullptr);
    }
    // Contexts are freed before the base teardown. A test that frees them itself must set the
    // members to null, as the store-file test does, or they would be freed twice.
    void TearDown() override
    {
        for (PhaseContext* c : {rx, sd, dd}) ph_context_free(c);
        ContextEditTest::TearDown();
    }
    // A new list is made for every query because ph_context_related refuses one that already holds
    // an item. The entries are copied out before the list is destroyed.
    std::vector<RelatedEntry> related(PhaseContext* c, std::int16_t type, std::int16_t sv1, std::int16_t sv2,
                                      std::int16_t* result)
    {
        EngineList* list = list_create();
        *result = ph_context_related(c, type, sv1, sv2, list);
        std::vector<RelatedEntry> out;
        for (auto* e = static_cast<RelatedEntry*>(list_first(list, sizeof(RelatedEntry))); e;
             e = static_cast<RelatedEntry*>(list_next(list, sizeof(RelatedEntry))))
            out.push_back(*e);
        list_destroy(list);
        return out;
    }
    // Tells whether the phase of one epoch carries the removed flag, on L2 or on L1. The time must
    // be an epoch of the file, here a multiple of 30 s, or the seek check fails. That check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    bool removedAt(std::int32_t file, std::int16_t sv, double seconds, bool l2)
    {
        TrackCursor* c = ph_cursor_open(file, sv);
        EpochView v;
        const GpsTime t = T(seconds);
        EXPECT_EQ(ph_cursor_seek(c, &t, &v), 0);
        ph_cursor_close(c);
        return ((l2 ? v.l2_phase : v.l1_phase) & PH_PHASE_REMOVED) != 0;
    }
    GpsTime a{}, b{};
    PhaseContext* rx = nullptr;
    PhaseContext* sd = nullptr;
    PhaseContext* dd = nullptr;
};

TEST_F(ContextPairTest, RelatedEntriesByTypeAndKind)
{
    PhaseContext* u = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    std::int16_t r = 0;
    // A query that finds nothing differs from one that is not allowed. Satellite 9 is in neither
    // file, so type 1 succeeds with no entries, whereas type 2 on a kind 1 context, type 3 on a
    // kind 3 context and type 0 all return -1.
    const struct {
        PhaseContext* context;
        std::int16_t type, sv1, sv2, result;
        std::size_t count;
    } cases[] = {
        {u, 1, 5, 0, 0, 1}, {u, 1, 9, 0, 0, 0}, {u, 2, 5, 0, 0, 1}, {u, 3, 3, 0, 0, 1},
        {sd, 3, 3, 5, 0, 1}, {rx, 3, 5, 0, 0, 1}, {sd, 2, 5, 0, -1, 0}, {dd, 3, 5, 3, -1, 0},
        {u, 0, 5, 0, -1, 0},
    };
    for (const auto& k : cases) {
        const std::vector<RelatedEntry> e = related(k.context, k.type, k.sv1, k.sv2, &r);
        EXPECT_EQ(r, k.result) << k.type << " kind " << k.context->kind;
        EXPECT_EQ(e.size(), k.count) << k.type << " kind " << k.context->kind;
    }
    const std::vector<RelatedEntry> e = related(u, 3, 5, 0, &r);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].file1, 1);
    EXPECT_EQ(e[0].file2, 2);
    // A list that already holds an item is refused.
    EngineList* list = list_create();
    ASSERT_EQ(ph_context_related(u, 1, 5, 0, list), 0);
    EXPECT_EQ(ph_context_related(u, 1, 5, 0, list), -1);
    list_destroy(list);
    ph_context_free(u);
}

TEST_F(ContextPairTest, AFlaggedSlipCutsEveryRelatedMapAndRemovesThePhaseInside)
{
    PhaseContext* u = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    GpsTime t1 = T(330), t2 = T(270);  // given the wrong way round
    int covered = 0;
    ASSERT_EQ(ph_flag_slip_keep_both(u, &t1, &t2, 5, 0, &covered), 0);
    EXPECT_EQ(covered, 1);
    // With epochs every 30 s only 300 lies strictly between 270 and 330. The two border epochs
    // stay and become the end of one span and the start of the next.
    const Spans cut{{0, 270}, {330, 600}};
    EXPECT_EQ(spans(undiffMap(1, 5, 0)), cut);
    EXPECT_EQ(spans(undiffMap(1, 5, 2)), cut);  // the combination map with the L1/L2 overlap
    EXPECT_EQ(spans(ph_context_map(rx, 5, 0)), cut);
    EXPECT_EQ(spans(ph_context_map(sd, 3, 5)), cut);
    EXPECT_EQ(spans(ph_context_map(dd, 3, 5)), cut);
    // Satellite 3 has no slip, so its own map and its between-file map stay whole. Only maps that
    // involve satellite 5 of file 1 are cut.
    EXPECT_EQ(spans(undiffMap(1, 3, 0)), (Spans{{0, 600}}));
    EXPECT_EQ(spans(ph_context_map(rx, 3, 0)), (Spans{{0, 600}}));
    // The phase goes on L1 and L2 alike, but only for satellite 5 in file 1. File 2 and satellite
    // 3 keep their observations even though pair maps that use them were cut.
    EXPECT_TRUE(removedAt(1, 5, 300, false));
    EXPECT_TRUE(removedAt(1, 5, 300, true));
    EXPECT_FALSE(removedAt(1, 5, 270, false));
    EXPECT_FALSE(removedAt(2, 5, 300, false));
    EXPECT_FALSE(removedAt(1, 3, 300, false));

    // With the L1/L2 phase model the combination map is left alone.
    ph_set_ambiguity_mode(2, 4);
    ASSERT_EQ(ph_refresh_all(), 0);
    PhaseContext* u2 = ph_context_create(&a, &b, 1, 0, 2, 0, 0);
    t1 = T(120);
    t2 = T(180);
    // The count of covered epochs is optional here; null is passed where the test has no use for
    // it.
    ASSERT_EQ(ph_flag_slip_keep_earlier(u2, &t1, &t2, 3, 0, nullptr), 0);
    EXPECT_EQ(spans(undiffMap(2, 3, 0)), (Spans{{0, 120}, {180, 600}}));
    EXPECT_EQ(spans(undiffMap(2, 3, 2)), (Spans{{0, 600}}));
    // Flagging the same window again finds the gap already there.
    ASSERT_EQ(ph_flag_slip_keep_earlier(u2, &t1, &t2, 3, 0, nullptr), 0);
    EXPECT_EQ(spans(undiffMap(2, 3, 0)), (Spans{{0, 120}, {180, 600}}));
    ph_context_free(u2);
    ph_context_free(u);
}

TEST_F(ContextPairTest, ValuesAreStoredInTheMapsOrientation)
{
    PhaseContext* reversed = ph_context_create(&a, &b, 1, 2, 2, 1, 0);
    ASSERT_NE(reversed, nullptr);
    ASSERT_EQ(reversed->file_orientation, -1);
    GpsTime ws = a, we = b;
    // This context runs from file 2 to file 1 while the map runs from 1 to 2, so the value changes
    // sign on the way in: 5.25 is stored as -5.25. Reading it through rx shows the stored value
    // directly.
    ASSERT_EQ(ph_context_set_float_ambiguity(reversed, &ws, &we, 5, 0, 5.25, 0.5, 0, 0, 0), 0);
    PhaseMap* m = ph_context_map(rx, 5, 0);
    SpanAmbiguity* amb = ph_span_ambiguity(m->head, 1, 0);
    ASSERT_NE(amb, nullptr);
    EXPECT_DOUBLE_EQ(amb->slot[0].estimate, -5.25);
    EXPECT_NE(reversed->window_id, 0);
    GpsTime wb{}, wend{};
    ASSERT_EQ(ph_window_bounds(reversed->window_id, &wb, &wend), 0);
    EXPECT_DOUBLE_EQ(wend.seconds, 600);

    // A slip of 3 and 0.2 cycles at a gap made by a flagged slip.
    GpsTime t1 = T(270), t2 = T(330);
    // The flagged slip has to come first: it splits the span and creates the gap that the slip
    // values are attached to.
    ASSERT_EQ(ph_flag_slip_keep_both(rx, &t1, &t2, 5, 0, nullptr), 0);
    ASSERT_EQ(ph_context_set_slip(reversed, &t1, &t2, 5, 0, 3, 0.2, 0, 0), 0);
    m = ph_context_map(rx, 5, 0);
    ASSERT_NE(m->head->gap_after, nullptr);
    GapSlip* slip = ph_gap_slip(m->head->gap_after, 1);
    ASSERT_NE(slip, nullptr);
    // Only the whole part is turned round, from 3 to -3. The 0.2 is stored as it was passed.
    EXPECT_DOUBLE_EQ(slip->slot[0].whole, -3);
    EXPECT_DOUBLE_EQ(slip->slot[0].fraction, 0.2);
    // The fixed slip goes into slot 1, beside the earlier one in slot 0. rx runs in the map's own
    // direction, so 4 stays 4.
    ASSERT_EQ(ph_context_set_fixed_slip(rx, &t1, &t2, 5, 0, 4, 0.0, 0), 0);
    EXPECT_DOUBLE_EQ(ph_gap_slip(m->head->gap_after, 1)->slot[1].whole, 4);

    // Re-anchoring through the context switches repropagation on again and reaches the context's
    // maps: the chain's zero is its one estimated span, the head, where a second re-anchoring
    // leaves it.
    ASSERT_EQ(ph_sslip_propagation_off(), 0);
    ASSERT_EQ(ph_context_reanchor(rx), 0);
    EXPECT_EQ(ph_sslip_propagation_off(), 0) << "on again";
    EXPECT_DOUBLE_EQ(ph_span_ambiguity(m->head, 1, 0)->slot[0].offset, 0.0);
    const double head = ph_span_ambiguity(m->head, 1, 0)->slot[0].estimate;
    ASSERT_EQ(ph_context_reanchor(rx), 0);
    EXPECT_DOUBLE_EQ(ph_span_ambiguity(m->head, 1, 0)->slot[0].estimate, head);
    EXPECT_EQ(ph_context_reanchor(nullptr), -1);

    // Errors: no map (33), bad slots and no context (-65535).
    PhaseContext* u = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    // Each error code is read straight after its own call, since the next failing call would
    // replace it.
    EXPECT_EQ(ph_context_set_ambiguities(u, &ws, &we, 9, 0, 1.0, 0.5, 0, 0, 0), -1);
    EXPECT_EQ(error_last_code(), 33);
    EXPECT_EQ(ph_context_set_ambiguity(u, &ws, &we, 5, 0, 1.0, 0.5, 0, 2, 0, 0), -1);
    EXPECT_EQ(error_last_code(), -65535);
    EXPECT_EQ(ph_context_set_ambiguity(nullptr, &ws, &we, 5, 0, 1.0, 0.5, 0, 0, 0, 0), -1);
    EXPECT_EQ(error_last_code(), -65535);
    ph_context_free(u);
    ph_context_free(reversed);
}

TEST_F(ContextEditTest, StrippingRemovesIsolatedShortSpansUnlessEditingIsOff)
{
    // One hour: a long span, an isolated 50 s span, an isolated 60 s span, a long span.
    std::vector<double> s = every(0, 1000, 10);
    for (double x : every(1500, 1550, 10)) s.push_back(x);
    for (double x : every(2000, 2060, 10)) s.push_back(x);
    for (double x : every(2500, 3600, 10)) s.push_back(x);
    // Satellite 9, below the mask, is observed at every epoch of the file.
    SvPlan low{every(0, 3600, 10), {}};
    Obs below;
    below.elevation = 5;
    for (double x : low.seconds) low.special[x] = below;
    loadFile(3, {{7, {s, {}}}, {9, low}});
    GpsTime a = T(0), b = T(3600);
    PhaseContext* c = ph_context_create(&a, &b, 1, 0, 3, 0, 0);
    ASSERT_NE(c, nullptr);
    // Negative limits are taken by magnitude, so these calls set a fraction of 0.1 and a maximum
    // length of 60 s.
    ph_strip_set_limits(-0.1, -60);
    EXPECT_DOUBLE_EQ(ph_strip_fraction(), 0.1);
    EXPECT_DOUBLE_EQ(ph_strip_max_length(), 60);
    const Spans before{{0, 1000}, {1500, 1550}, {2000, 2060}, {2500, 3600}};
    ASSERT_EQ(spans(undiffMap(3, 7, 0)), before);

    // Test mode with observation editing off: nothing changes.
    default_to_current_controls();
    // The current controls are filled with defaults before this one field is changed; done the
    // other way round, the defaults would overwrite it.
    current_controls()->ObsEditTest = 0;
    test_mode_set(1);
    ASSERT_EQ(ph_strip_short_spans(c), 0);
    EXPECT_EQ(spans(undiffMap(3, 7, 0)), before);
    test_mode_set(0);

    // Prune removes no observation and frees only maps without spans.
    ASSERT_NE(ph_store_map(3, 0, 0, 0, 12, 0), nullptr);
    ASSERT_EQ(ph_strip_prune(c), 0);
    EXPECT_EQ(undiffMap(3, 12, 0), nullptr);
    EXPECT_EQ(spans(undiffMap(3, 7, 0)), before);

    // ObsEditTest is still 0 here, yet the stripping now takes effect, because that control counts
    // only in test mode.
    ASSERT_EQ(ph_strip_short_spans(c), 0);
    // The length limit is strict: the 50 s span is below 60 and goes, while the span of exactly 60
    // s stays.
    EXPECT_EQ(spans(undiffMap(3, 7, 0)), (Spans{{0, 1000}, {2000, 2060}, {2500, 3600}}));
    TrackCursor* cur = ph_cursor_open(3, 7);
    // The first, a middle and the last epoch of the stripped span are probed, so both ends are
    // shown to be removed, unlike the borders of a flagged slip. The epoch at 2000 opens the span
    // that stays. L2 keeps its phase throughout, whereas flagging a slip removes it on both
    // frequencies.
    for (double x : {1500.0, 1520.0, 1550.0, 2000.0}) {
        EpochView v;
        const GpsTime t = T(x);
        ASSERT_EQ(ph_cursor_seek(cur, &t, &v), 0);
        EXPECT_EQ((v.l1_phase & PH_PHASE_REMOVED) != 0, x < 2000) << x;
        EXPECT_EQ(v.l2_phase & PH_PHASE_REMOVED, 0u) << x;
    }
    ph_cursor_close(cur);
    ph_context_free(c);
}

TEST_F(ContextPairTest, TheStoreFileKeepsFlaggedSlipsEstimatesAndStrippedMaps)
{
    PhaseContext* u = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    GpsTime t1 = T(270), t2 = T(330);
    ASSERT_EQ(ph_flag_slip_keep_both(u, &t1, &t2, 5, 0, nullptr), 0);
    // The slip is set on the between-file map at the gap that flagging through u has just cut into
    // it, so these two calls cannot change places.
    ASSERT_EQ(ph_context_set_slip(rx, &t1, &t2, 5, 0, 2, 0.1, 0, 0), 0);
    GpsTime ws = a, we = b;
    ASSERT_EQ(ph_context_set_ambiguities(dd, &ws, &we, 5, 3, 7.0, 0.9, 0, 0, 0), 0);
    ph_strip_set_limits(1.0, 100);
    ASSERT_EQ(ph_strip_short_spans(u), 0);
    ph_context_free(u);

    suite_testing::TempDir dir;
    const std::string path = dir.path() + "/edited.atd";
    // The header takes the running span serial before the dump is made and the file is written, so
    // both start from the same header.
    ph_store().header->span_serial = static_cast<std::uint32_t>(ph_span_serial());
    const std::string dump = phase_store_test::expectedDump();
    // Guards the comparisons below: two equal texts would prove little if the slip were absent
    // from both.
    EXPECT_NE(dump.find("slip 1"), std::string::npos);
    ASSERT_EQ(ph_store_write(path.c_str()), 0);
    EXPECT_EQ(phase_store_test::decoded(path), dump);
    // The contexts go before the store they refer to, and are set to null so that TearDown does
    // not free them again.
    for (PhaseContext** c : {&rx, &sd, &dd}) {
        ph_context_free(*c);
        *c = nullptr;
    }
    // The store is emptied before the read, so the second dump can only match if the file itself
    // carried the slips, estimates and spans.
    ASSERT_EQ(ph_destroy(), 0);
    ASSERT_EQ(ph_store_read(path.c_str()), 0);
    EXPECT_EQ(phase_store_test::expectedDump(), dump);
}

}  // namespace context_edit_test

namespace context_edit_test {

// In pairs stored as files (2, 1) and satellites (3, 5), the slipped file 1 and satellite 5 both
// stand in second place. Taking the first member of a pair as the slipped one would remove phase
// from file 2 or satellite 3.
TEST_F(ContextEditTest, RelatedCutsRemoveThePhaseOfTheSlippedSatelliteInItsOwnFile)
{
    loadFile(1, {{3, {every(0, 600, 30), {}}}, {5, {every(0, 600, 30), {}}}});
    loadFile(2, {{3, {every(0, 600, 30), {}}}, {5, {every(0, 600, 30), {}}}});
    GpsTime a = T(0), b = T(600);
    // The pairs are stored the other way round: files (2, 1), satellites (3, 5).
    PhaseContext* rx = ph_context_create(&a, &b, 1, 2, 2, 1, 0);
    PhaseContext* sd = ph_context_create(&a, &b, 1, 1, 1, 0, 0);
    PhaseContext* dd = ph_context_create(&a, &b, 1, 3, 2, 1, 0);
    ASSERT_NE(ph_context_map(sd, 3, 5), nullptr);
    ASSERT_NE(ph_context_map(dd, 3, 5), nullptr);
    PhaseContext* u = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    GpsTime t1 = T(270), t2 = T(330);
    ASSERT_EQ(ph_flag_slip_keep_both(u, &t1, &t2, 5, 0, nullptr), 0);
    const Spans cut{{0, 270}, {330, 600}};
    EXPECT_EQ(spans(ph_context_map(rx, 5, 0)), cut);
    EXPECT_EQ(spans(ph_context_map(sd, 3, 5)), cut);
    EXPECT_EQ(spans(ph_context_map(dd, 3, 5)), cut);
    const GpsTime inside = T(300);
    // All four combinations of file and satellite are checked at the one epoch inside the gap, and
    // exactly one of them, file 1 with satellite 5, may have lost its phase.
    for (std::int32_t file : {1, 2})
        for (std::int16_t sv : {3, 5}) {
            TrackCursor* c = ph_cursor_open(file, sv);
            EpochView v;
            ASSERT_EQ(ph_cursor_seek(c, &inside, &v), 0);
            EXPECT_EQ((v.l1_phase & PH_PHASE_REMOVED) != 0, file == 1 && sv == 5) << file << " " << sv;
            ph_cursor_close(c);
        }
    for (PhaseContext* c : {rx, sd, dd, u}) ph_context_free(c);
}

}  // namespace context_edit_test
