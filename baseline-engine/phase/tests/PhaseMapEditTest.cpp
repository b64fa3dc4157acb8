// Chains, slips, estimates, cuts and deletions of the phase maps: the worked cases, a closed-form
// oracle over random chains, and a seeded sequence of edits checked against the map's invariants
// and round-tripped through the store file.
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/phase/ph_map.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace phase_map_edit_test {

// Keeps every time in week 1, so the tests can compare the seconds member alone.
GpsTime T(double seconds) { return GpsTime{1, {}, seconds}; }

// Takes a snapshot of the span pointers in list order. The map still owns the spans, so take a new
// snapshot after an edit that adds or removes some.
std::vector<MapSpan*> spansOf(PhaseMap* map)
{
    std::vector<MapSpan*> out;
    for (MapSpan* s = map->head; s; s = s->next) out.push_back(s);
    return out;
}

// Spans of 100 s with 50 s gaps: [0, 100], [150, 250], ...
PhaseMap* makeMap(int spans)
{
    // The caller frees the map. Each span gets the count 101, which the cut tests look for again
    // as -101.
    PhaseMap* map = ph_map_new();
    for (int i = 0; i < spans; ++i) {
        GpsTime a = T(150.0 * i), b = T(150.0 * i + 100);
        EXPECT_EQ(ph_map_append_span(map, 0, &a, &b, 101, 0), 0);
    }
    return map;
}

// Names the gap by its exact bounds and gives whole cycles with a zero fraction; the value ends up
// in slot 1 of the gap's record. A result of 0 doesn't mean the slip was kept, as the parity test
// shows.
std::int16_t fixedSlip(PhaseMap* map, MapGap* gap, std::int16_t obs, double whole)
{
    return ph_map_set_fixed_slip(map, obs, &gap->from, &gap->to, 5, 9, whole, 0.0, 0);
}

// The window is the span's own start and end, so an estimate found on another span must have been
// carried there over slips. The closing 3 is the window id that the tests expect on every span
// reached.
std::int16_t setEstimate(PhaseMap* map, MapSpan* span, std::int16_t obs, std::int16_t slot, double value)
{
    GpsTime ws = span->start, we = span->end, ls = GPS_TIME_ZERO, le = GPS_TIME_LATEST;
    return ph_map_set_ambiguity(map, obs, &ls, &le, &ws, &we, 5, 9, value, 0.5, 0, slot, 0, 3);
}

// Every link both ways, gap bounds on their neighbours, one record per observable, lengths.
void checkInvariants(PhaseMap* map, const std::string& where)
{
    // An ASSERT that fails here leaves only this helper, so a caller that loops has to ask
    // HasFatalFailure itself. ASSERT guards the pointers that later lines follow; EXPECT lets the
    // remaining checks run on.
    SCOPED_TRACE(where);
    ASSERT_EQ(map->head == nullptr, map->tail == nullptr);
    if (!map->head) return;
    ASSERT_EQ(map->head->previous, nullptr);
    ASSERT_EQ(map->head->gap_before, nullptr);
    ASSERT_EQ(map->tail->next, nullptr);
    ASSERT_EQ(map->tail->gap_after, nullptr);
    for (MapSpan* s = map->head; s; s = s->next) {
        // The length is stored, not computed on demand, so an edit that moves a bound must also
        // renew it.
        EXPECT_DOUBLE_EQ(s->length, gps_time_diff(&s->end, &s->start));
        EXPECT_LE(gps_time_compare(&s->start, &s->end), 0);
        std::set<int> seen;
        // Trails one record behind the walk, so the first record must have a null previous link
        // and each later one must point back to its predecessor.
        const SpanAmbiguity* back = nullptr;
        for (const SpanAmbiguity* a = s->ambiguities; a; back = a, a = a->next) {
            EXPECT_EQ(a->previous, back);
            EXPECT_TRUE(seen.insert(a->observable).second) << "observable " << a->observable;
        }
        // The last span has no gap after it, so it must be the tail and the gap checks are
        // skipped.
        if (!s->next) {
            ASSERT_EQ(map->tail, s);
            continue;
        }
        MapGap* g = s->gap_after;
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(s->next->previous, s);
        ASSERT_EQ(s->next->gap_before, g);
        ASSERT_EQ(g->before, s);
        ASSERT_EQ(g->after, s->next);
        // A gap repeats the bounds of its two neighbours. An edit that moves a span's end or start
        // must move the gap's bound too, or slips could no longer be addressed by the gap's times.
        EXPECT_EQ(gps_time_compare(&g->from, &s->end), 0);
        EXPECT_EQ(gps_time_compare(&g->to, &s->next->start), 0);
        EXPECT_DOUBLE_EQ(g->length, gps_time_diff(&g->to, &g->from));
        std::set<int> slips;
        const GapSlip* before = nullptr;
        for (const GapSlip* p = g->slips; p; before = p, p = p->next) {
            EXPECT_EQ(p->previous, before);
            EXPECT_TRUE(slips.insert(p->observable).second) << "slip observable " << p->observable;
        }
    }
}

class PhaseMapEditTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Merging and propagation are settings outside the map. The deletion test ends with
        // merging off, so without this reset the result of a later test would depend on the
        // running order.
        ph_map_set_merge(1);
        ph_map_propagation_on();
        if (ph_exists()) ph_destroy();
    }
};

TEST_F(PhaseMapEditTest, EstimateOnTheMiddleSpanIsCarriedBothWays)
{
    PhaseMap* map = makeMap(3);
    std::vector<MapSpan*> s = spansOf(map);
    ASSERT_EQ(fixedSlip(map, s[0]->gap_after, 3, 2.0), 0);
    ASSERT_EQ(fixedSlip(map, s[1]->gap_after, 3, 3.0), 0);
    ASSERT_EQ(setEstimate(map, s[1], 3, 1, 10.0), 0);
    // Going to a later span subtracts the slip between, 10 - 3 = 7; going to an earlier one adds
    // it, 10 + 2 = 12. The offsets count from the first span of the chain, not from the one that
    // was set: 0, -2, -2 - 3 = -5.
    const double estimates[] = {12.0, 10.0, 7.0};
    const double offsets[] = {0.0, -2.0, -5.0};
    for (int i = 0; i < 3; ++i) {
        const SpanAmbiguity* a = ph_span_ambiguity(s[i], 3, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->slot[1].estimate, estimates[i]) << i;
        EXPECT_DOUBLE_EQ(a->slot[1].offset, offsets[i]) << i;
        EXPECT_EQ(a->slot[1].window_id, 3);
        EXPECT_TRUE(a->slot[1].flags & PH_AMB_ESTIMATE);
        // The later spans must share the first span's anchor, which is what marks them as one
        // chain.
        EXPECT_EQ(a->slot[1].anchor, a == ph_span_ambiguity(s[0], 3, 0) ? a->slot[1].anchor : ph_span_ambiguity(s[0], 3, 0)->slot[1].anchor);
    }
    EXPECT_TRUE(ph_span_ambiguity(s[1], 3, 0)->slot[1].flags & PH_AMB_SET_HERE);
    EXPECT_TRUE(ph_span_ambiguity(s[2], 3, 0)->slot[1].flags & PH_AMB_CARRIED);
    EXPECT_GT(map->ambiguity_stamp, 0);
    EXPECT_EQ(ph_chain_longest(s[1], 3, 1, 2), s[1]);  // equal lengths: the start span stays
    ph_map_free(map);
}

TEST_F(PhaseMapEditTest, ReanchoringCarriesEachChainFromItsLongestEstimatedSpan)
{
    // Spans of 50, 200 and 50 s joined by fixed wide lane slips of 2 and 3 cycles, with estimates
    // that disagree; the longest span's estimate wins.
    PhaseMap* map = ph_map_new();
    // The middle span is the longest at 200 s, so its estimate must replace those of its 50 s
    // neighbours.
    const double bounds[][2] = {{0, 50}, {100, 300}, {350, 400}};
    for (const auto& b : bounds) {
        GpsTime a = T(b[0]), e = T(b[1]);
        ASSERT_EQ(ph_map_append_span(map, 0, &a, &e, 10, 0), 0);
    }
    std::vector<MapSpan*> s = spansOf(map);
    ASSERT_EQ(fixedSlip(map, s[0]->gap_after, 3, 2.0), 0);
    ASSERT_EQ(fixedSlip(map, s[1]->gap_after, 3, 3.0), 0);
    // Written straight into the slots, since ph_map_set_ambiguity would carry each value along the
    // chain and they could not disagree. The offset of 7 is wrong for every span, so reanchoring
    // has to rewrite it.
    const double given[] = {99.0, 10.0, -99.0};
    for (int i = 0; i < 3; ++i) {
        SpanAmbiguity* a = ph_span_ambiguity(s[i], 3, 1);
        ASSERT_NE(a, nullptr);
        a->slot[1].estimate = given[i];
        a->slot[1].offset = 7.0;
        a->slot[1].flags |= PH_AMB_ESTIMATE;
    }
    ASSERT_EQ(ph_map_reanchor(map, 3, 0), 0);
    const double estimates[] = {12.0, 10.0, 7.0};
    const double offsets[] = {0.0, -2.0, -5.0};
    for (int i = 0; i < 3; ++i) {
        const SpanAmbiguity* a = ph_span_ambiguity(s[i], 3, 0);
        EXPECT_DOUBLE_EQ(a->slot[1].estimate, estimates[i]) << i;
        EXPECT_DOUBLE_EQ(a->slot[1].offset, offsets[i]) << i;
    }

    // With the narrow lane as second observable: the second gap holds a wide lane slip only, which
    // is dropped, so each side is a chain of its own.
    ASSERT_EQ(fixedSlip(map, s[0]->gap_after, 4, 4.0), 0);
    // Taken after the narrow lane slip is set, so a later increase comes from the slip that
    // reanchoring drops. The first gap keeps its pair because 2 and 4 are both even.
    const std::int32_t stamp = map->slip_stamp;
    ASSERT_EQ(ph_map_reanchor(map, 3, 4), 0);
    EXPECT_NE(ph_gap_slip(s[0]->gap_after, 3), nullptr);
    EXPECT_NE(ph_gap_slip(s[0]->gap_after, 4), nullptr);
    EXPECT_EQ(ph_gap_slip(s[1]->gap_after, 3), nullptr);
    EXPECT_GT(map->slip_stamp, stamp);
    EXPECT_DOUBLE_EQ(ph_span_ambiguity(s[0], 3, 0)->slot[1].estimate, 12.0);
    // The last span is now cut off from the middle one but holds 7 from the first reanchoring, and
    // as a chain of its own it keeps that value.
    EXPECT_DOUBLE_EQ(ph_span_ambiguity(s[2], 3, 0)->slot[1].estimate, 7.0);
    checkInvariants(map, "after reanchoring");
    EXPECT_EQ(ph_map_reanchor(nullptr, 3, 0), -1);
    ph_map_free(map);
}

TEST_F(PhaseMapEditTest, FloatChainsCrossFloatSlipsAndFixedChainsStop)
{
    PhaseMap* map = makeMap(2);
    std::vector<MapSpan*> s = spansOf(map);
    MapGap* g = s[0]->gap_after;
    ASSERT_EQ(ph_map_set_float_slip(map, 1, &g->from, &g->to, 5, 9, 4.0, 0.2, 0), 0);
    // The flag is set for slot 0 of observable 1 only. Slot 1, another observable and the slot
    // number 2 all answer 0.
    EXPECT_EQ(ph_gap_slip_flag(g, 1, 0), 1);
    EXPECT_EQ(ph_gap_slip_flag(g, 1, 1), 0);
    EXPECT_EQ(ph_gap_slip_flag(g, 2, 0), 0);
    EXPECT_EQ(ph_gap_slip_flag(g, 1, 2), 0);
    ASSERT_EQ(setEstimate(map, s[0], 1, 0, 20.0), 0);
    ASSERT_EQ(setEstimate(map, s[0], 1, 1, 21.0), 0);
    const SpanAmbiguity* later = ph_span_ambiguity(s[1], 1, 0);
    ASSERT_NE(later, nullptr);
    // Only the whole cycles shift the estimate: 20 - 4 = 16, with the fraction 0.2 left out. The
    // estimate in slot 1 stays on its span because the gap holds no fixed slip.
    EXPECT_DOUBLE_EQ(later->slot[0].estimate, 16.0);
    EXPECT_FALSE(later->slot[1].flags & PH_AMB_ESTIMATE);
    ph_map_free(map);
}

TEST_F(PhaseMapEditTest, WideAndNarrowLaneSlipsMustAgreeInParity)
{
    const struct {
        std::int16_t first, second;
        double firstWhole, secondWhole;
        bool kept;
    } cases[] = {
        {3, 4, 3.0, 4.0, false},  // narrow lane against an odd wide lane: rejected
        {3, 4, 6.0, 4.0, true},
        {3, 4, 5.0, 4.0, false},
        {4, 3, 4.0, 3.0, false},  // the wide lane against an even narrow lane: both removed
        {4, 3, -2.0, 4.0, true},
    };
    for (const auto& c : cases) {
        PhaseMap* map = makeMap(2);
        MapGap* g = map->head->gap_after;
        ASSERT_EQ(fixedSlip(map, g, c.first, c.firstWhole), 0);
        const std::int32_t stamp = map->slip_stamp;
        // The call answers 0 and moves the slip stamp whether the pair is kept or dropped, so only
        // a lookup tells which happened. Signs don't matter: -2 and 4 are both even and stay.
        EXPECT_EQ(fixedSlip(map, g, c.second, c.secondWhole), 0);
        EXPECT_GT(map->slip_stamp, stamp);
        EXPECT_EQ(ph_gap_slip(g, c.first) != nullptr, c.kept) << c.firstWhole << "/" << c.secondWhole;
        EXPECT_EQ(ph_gap_slip(g, c.second) != nullptr, c.kept) << c.firstWhole << "/" << c.secondWhole;
        if (c.kept) EXPECT_EQ(ph_gap_slip(g, c.second)->slot[1].whole, c.secondWhole);
        ph_map_free(map);
    }
}

TEST_F(PhaseMapEditTest, SlipArithmeticAndReversedTimes)
{
    // The sum's fraction is brought back to within half a cycle by moving one cycle into the whole
    // part: 1.4 + 1.3 = 2.7 becomes 3 and -0.3. Exactly one half goes up, so 0.25 + 0.25 gives 1
    // and -0.5.
    const struct {
        SlipSlot from, into;
        double whole, fraction;
    } adds[] = {
        {{1, 0.4, 1}, {1, 0.3, 1}, 3, -0.3},
        {{1, -0.4, 1}, {0, -0.2, 1}, 0, 0.4},
        {{2, 0.2, 1}, {1, 0.2, 1}, 3, 0.4},
        {{0, 0.25, 1}, {0, 0.25, 1}, 1, -0.5},
    };
    // Copied on purpose: the sum is written into the second slot, and the table is const.
    for (auto c : adds) {
        ph_slip_add(&c.from, &c.into);
        EXPECT_DOUBLE_EQ(c.into.whole, c.whole);
        EXPECT_NEAR(c.into.fraction, c.fraction, 1e-12);
    }
    EXPECT_EQ(ph_slip_parity_equal(3.0, -5.0), 1);
    EXPECT_EQ(ph_slip_parity_equal(2.9999999, 4.0), 0);  // 3 after the 1e-6 nudge

    PhaseMap* map = makeMap(2);
    MapGap* g = map->head->gap_after;
    // Giving the gap's bounds in reverse order turns the 7 whole cycles into -7, while the
    // fraction is stored as given.
    ASSERT_EQ(ph_map_set_float_slip(map, 2, &g->to, &g->from, 5, 9, 7.0, 0.25, 0), 0);
    EXPECT_EQ(ph_gap_slip(g, 2)->slot[0].whole, -7.0);
    EXPECT_EQ(ph_gap_slip(g, 2)->slot[0].fraction, 0.25);
    // The times must be the two bounds of one gap. A time inside a span and two equal times are
    // both refused with -1.
    GpsTime inside = T(50), equal = g->from;
    EXPECT_EQ(ph_map_set_float_slip(map, 2, &inside, &g->to, 5, 9, 1, 0, 0), -1);
    EXPECT_EQ(ph_map_set_float_slip(map, 2, &equal, &equal, 5, 9, 1, 0, 0), -1);
    ph_map_free(map);
}

TEST_F(PhaseMapEditTest, CutInsideOneSpanByMode)
{
    // One piece goes on as the old span with its id, the earlier one in mode 1 and the later one
    // otherwise. The other piece is new with a higher id, and only mode 2 gives it the ambiguity
    // records as well.
    for (std::int16_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PhaseMap* map = makeMap(1);
        MapSpan* s = map->head;
        const std::int32_t id = s->id;
        // A last argument of 1 creates the record if the span has none; the lookups below pass 0
        // and so only report what is there.
        ASSERT_NE(ph_span_ambiguity(s, 1, 1), nullptr);
        GpsTime t1 = T(40), t2 = T(60);
        // Starts at the opposite of the expected answer, as does the test across spans, so an
        // output left unwritten fails.
        int covered = 0;
        ASSERT_EQ(ph_map_cut(map, &t1, &t2, mode, &covered), 0);
        EXPECT_EQ(covered, 1);
        checkInvariants(map, "cut");
        std::vector<MapSpan*> spans = spansOf(map);
        ASSERT_EQ(spans.size(), 2u);
        MapSpan* kept = mode == 1 ? spans[0] : spans[1];
        MapSpan* made = mode == 1 ? spans[1] : spans[0];
        EXPECT_EQ(kept->id, id);
        EXPECT_GT(made->id, id);
        EXPECT_NE(ph_span_ambiguity(kept, 1, 0), nullptr);
        EXPECT_EQ(ph_span_ambiguity(made, 1, 0) != nullptr, mode == 2);
        // The count isn't shared out between the pieces: both keep the full 101, and the minus
        // sign marks them as cut.
        EXPECT_EQ(spans[0]->epoch_count, -101);
        EXPECT_EQ(spans[1]->epoch_count, -101);
        EXPECT_DOUBLE_EQ(spans[0]->length, 40.0);
        EXPECT_DOUBLE_EQ(spans[1]->length, 40.0);
        ph_map_free(map);
    }
}

TEST_F(PhaseMapEditTest, CutAcrossSpansDeletesBetweenAndWidensTheGap)
{
    PhaseMap* map = makeMap(3);
    std::vector<MapSpan*> s = spansOf(map);
    ASSERT_EQ(ph_map_set_float_slip(map, 1, &s[1]->gap_after->from, &s[1]->gap_after->to, 5, 9, 2, 0, 0), 0);
    // The cut runs from inside the first span to inside the third, so the middle span goes and one
    // gap from 80 to 320, 240 s long, remains. The slip that stood before the third span must not
    // survive in it.
    GpsTime t1 = T(80), t2 = T(320);
    int covered = 1;
    ASSERT_EQ(ph_map_cut(map, &t1, &t2, 0, &covered), 0);
    EXPECT_EQ(covered, 0);
    checkInvariants(map, "across");
    ASSERT_EQ(ph_map_span_count(map), 2);
    EXPECT_EQ(map->head->gap_after->slips, nullptr);
    EXPECT_DOUBLE_EQ(map->head->gap_after->length, 240.0);
    EXPECT_EQ(map->tail->epoch_count, -101);
    EXPECT_DOUBLE_EQ(map->tail->length, 80.0);

    // These run on the map left by the cut, [0, 80] and [320, 400]. The first pair lies wholly in
    // the gap, the second ends after the last span, and the third starts in a span but ends in the
    // gap; each has its own status code.
    const struct {
        double t1, t2;
        std::int16_t status;
    } failures[] = {{120, 130, 1}, {350, 500, 6}, {50, 280, 4}};
    for (const auto& f : failures) {
        GpsTime a = T(f.t1), b = T(f.t2);
        EXPECT_EQ(ph_map_cut(map, &a, &b, 0, nullptr), -1) << f.t1;
        EXPECT_EQ(ph_status_code(), f.status) << f.t1;
    }
    ph_map_free(map);
}

TEST_F(PhaseMapEditTest, DeletingTheMiddleSpanMergesOrDropsSlips)
{
    for (int merge : {1, 0}) {
        SCOPED_TRACE(merge);
        // With merging on, deleting a span adds the slips on its two sides; with it off, the
        // joined gap starts without any.
        ph_map_set_merge(merge);
        PhaseMap* map = makeMap(3);
        std::vector<MapSpan*> s = spansOf(map);
        MapGap* g0 = s[0]->gap_after;
        MapGap* g1 = s[1]->gap_after;
        ASSERT_EQ(ph_map_set_float_slip(map, 1, &g0->from, &g0->to, 5, 9, 1, 0.4, 0), 0);
        ASSERT_EQ(ph_map_set_float_slip(map, 1, &g1->from, &g1->to, 5, 9, 1, 0.3, 0), 0);
        ASSERT_EQ(ph_map_delete_span(map, s[1]), 0);
        checkInvariants(map, "delete");
        MapGap* g = map->head->gap_after;
        // The later gap object survives and is stretched back to the end of the first span, 100 to
        // 300. The pointer g0 must not be used after the deletion.
        ASSERT_EQ(g, g1);
        EXPECT_DOUBLE_EQ(g->length, 200.0);
        const GapSlip* slip = ph_gap_slip(g, 1);
        if (merge) {
            ASSERT_NE(slip, nullptr);
            // The slips 1.4 and 1.3 add up to 2.7, stored as 3 whole cycles and a fraction of
            // -0.3.
            EXPECT_DOUBLE_EQ(slip->slot[0].whole, 3.0);
            EXPECT_NEAR(slip->slot[0].fraction, -0.3, 1e-12);
        } else {
            EXPECT_EQ(slip, nullptr);
        }
        // Deleting the head twice takes the map down to no spans at all, where head and tail have
        // no neighbour left to relink.
        ASSERT_EQ(ph_map_delete_span(map, map->head), 0);
        ASSERT_EQ(ph_map_delete_span(map, map->head), 0);
        EXPECT_EQ(ph_map_is_empty(map), 1);
        EXPECT_EQ(ph_map_delete_span(map, nullptr), -1);
        ph_map_free(map);
    }
}

TEST_F(PhaseMapEditTest, CuttingAWindowOutMovesBoundsAndRecomputesLengths)
{
    PhaseMap* map = makeMap(3);
    GpsTime ws = T(140), we = T(260);  // over the middle span
    ASSERT_EQ(ph_map_cut_window(map, &ws, &we), 0);
    ASSERT_EQ(ph_map_span_count(map), 2);
    checkInvariants(map, "whole span");
    // The windows act on the same map in turn. After the first, [0, 100] and [300, 400] are left;
    // this one shortens the first span to [0, 60], and the count turns negative as it does for a
    // cut.
    GpsTime ws2 = T(60), we2 = T(120);  // from inside the first span to after it
    ASSERT_EQ(ph_map_cut_window(map, &ws2, &we2), 0);
    checkInvariants(map, "tail of a span");
    EXPECT_EQ(map->head->end.seconds, 60.0);
    EXPECT_EQ(map->head->epoch_count, -101);
    EXPECT_EQ(map->head->gap_after->from.seconds, 60.0);
    GpsTime ws3 = T(290), we3 = T(320);  // into the start of the last span
    ASSERT_EQ(ph_map_cut_window(map, &ws3, &we3), 0);
    checkInvariants(map, "head of a span");
    EXPECT_EQ(map->tail->start.seconds, 320.0);
    // A missing map counts as nothing to cut and answers 0, whereas a missing window bound is an
    // error.
    EXPECT_EQ(ph_map_cut_window(nullptr, &ws, &we), 0);
    EXPECT_EQ(ph_map_cut_window(map, nullptr, &we), -1);
    ph_map_free(map);
}

TEST_F(PhaseMapEditTest, RandomChainsHoldTheEstimateShiftedByTheSlipsBetween)
{
    // The fixed seed makes a failing round repeatable. Chains have 2 to 12 spans and slips of -10
    // to 10 cycles.
    std::mt19937 random(115);
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + static_cast<int>(random() % 11);
        PhaseMap* map = makeMap(n);
        std::vector<MapSpan*> s = spansOf(map);
        std::vector<double> slips(n - 1);
        for (int i = 0; i + 1 < n; ++i) {
            slips[i] = static_cast<double>(static_cast<int>(random() % 21) - 10);
            ASSERT_EQ(fixedSlip(map, s[i]->gap_after, 1, slips[i]), 0);
        }
        const int k = static_cast<int>(random() % n);
        // Quarter cycles are exact in binary, so the sums carry no rounding error that could hide
        // or fake a wrong shift.
        const double estimate = static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 4.0;
        ASSERT_EQ(setEstimate(map, s[k], 1, 1, estimate), 0);
        for (int j = 0; j < n; ++j) {
            double expected = estimate;
            // At most one of the two loops runs: spans after k lose the slips between, spans
            // before k gain them. With slips 2 and 3 and an estimate of 10 on span 1, the values
            // are 12, 10 and 7.
            for (int i = k; i < j; ++i) expected -= slips[i];
            for (int i = j; i < k; ++i) expected += slips[i];
            // The offset depends on the slips since span 0 and not on k, the span that received
            // the estimate.
            double offset = 0.0;
            for (int i = 0; i < j; ++i) offset -= slips[i];
            const SpanAmbiguity* a = ph_span_ambiguity(s[j], 1, 0);
            ASSERT_NE(a, nullptr);
            EXPECT_DOUBLE_EQ(a->slot[1].estimate, expected) << "round " << round << " span " << j << " of " << n;
            EXPECT_DOUBLE_EQ(a->slot[1].offset, offset) << "round " << round << " span " << j;
        }
        ph_map_free(map);
    }
}

std::string bytesOf(const std::string& path)
{
    // Binary mode keeps the bytes free of newline translation. A file that can't be opened reads
    // as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PhaseMapEditTest, SeededEditsKeepTheInvariantsAndRoundTrip)
{
    suite_testing::TempDir dir;
    ASSERT_EQ(ph_create(1), 0);
    // Looks the map up afresh on each call, because the store is destroyed and read back every 100
    // steps and a kept pointer would then dangle.
    auto storeMap = [] { return ph_store().single->entries[0].sv_table->entries[0].maps[0]; };
    ASSERT_NE(ph_store_map(1, 0, 0, 0, 5, 0), nullptr);
    std::mt19937 random(20261219);
    // Gives 0 to n - 1. The argument must be at least 1, since a modulo by zero is undefined.
    auto uniform = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    double next = 0.0;
    const std::string path = dir.path() + "/seq.atd";
    const std::string again = dir.path() + "/seq2.atd";
    int cuts = 0, slips = 0, estimates = 0, deletes = 0, carried = 0;
    for (int step = 0; step < 10000; ++step) {
        PhaseMap* map = storeMap();
        std::vector<MapSpan*> spans = spansOf(map);
        // Below 3 spans the step must append, so the other edits have something to work on.
        // Operation 7 is a second append, drawn only up to 40 spans; above that, appends fall from
        // 2 in 8 to 1 in 7 and the map stops growing freely.
        const int op = spans.size() < 3 ? 0 : uniform(spans.size() > 40 ? 7 : 8);
        const std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
        MapSpan* s = spans.empty() ? nullptr : spans[static_cast<std::size_t>(uniform(static_cast<int>(spans.size())))];
        const std::int16_t obs = static_cast<std::int16_t>(1 + uniform(4));
        switch (op) {
        case 0:
        case 7: {
            // New spans go at the end, at least 10 s behind the tail: with a tail ending at 300,
            // the next start is 310 or later.
            if (map->tail && map->tail->end.seconds + 10 > next) next = map->tail->end.seconds + 10;
            GpsTime a = T(next), b = T(next + 20 + uniform(200));
            next = b.seconds + 10 + uniform(60);
            ASSERT_EQ(ph_map_append_span(map, 0, &a, &b, 10 + uniform(100), 0), 0) << what;
            break;
        }
        case 1: {
            // The first time falls in the chosen span, but the second may land in a gap or past
            // the end. Such cuts fail legitimately, so only successes are counted and nothing is
            // asserted; the map must hold its invariants either way.
            GpsTime a = T(s->start.seconds + uniform(static_cast<int>(s->length) + 1));
            GpsTime b = T(a.seconds + 1 + uniform(300));
            cuts += ph_map_cut(map, &a, &b, static_cast<std::int16_t>(uniform(3)), nullptr) == 0;
            break;
        }
        case 2:
            if (s->gap_after)
                slips += ph_map_set_slip(map, obs, &s->gap_after->from, &s->gap_after->to, 5, 9, uniform(11) - 5,
                                (uniform(100) - 50) / 100.0, static_cast<std::int16_t>(uniform(2)), 0) == 0;
            break;
        case 3:
            estimates += setEstimate(map, s, obs, static_cast<std::int16_t>(uniform(2)), uniform(400) / 8.0) == 0;
            // Counts every carried record present after the step, so one record may be counted
            // again at later steps.
            for (MapSpan* x = map->head; x; x = x->next)
                for (const SpanAmbiguity* a = x->ambiguities; a; a = a->next)
                    carried += (a->slot[0].flags | a->slot[1].flags) & PH_AMB_CARRIED ? 1 : 0;
            break;
        case 4:
            ph_map_set_merge(uniform(2));
            ASSERT_EQ(ph_map_delete_span(map, s), 0) << what;
            ++deletes;
            break;
        case 5: {
            // The window starts between 30 s before the span and just under 30 s after it, so it
            // may trim a span, swallow several or lie in a gap. Each case must succeed.
            GpsTime a = T(s->start.seconds - 30 + uniform(static_cast<int>(s->length) + 60));
            GpsTime b = T(a.seconds + 1 + uniform(250));
            ASSERT_EQ(ph_map_cut_window(map, &a, &b), 0) << what;
            break;
        }
        case 6:
            if (s->gap_after && s->gap_after->slips) ph_gap_remove_slip(s->gap_after, s->gap_after->slips->observable);
            break;
        }
        checkInvariants(map, what);
        // Leaves the test once the helper has met a fatal failure, as further edits would follow
        // broken links.
        if (HasFatalFailure()) return;
        // Destroying the store before reading makes the second file depend on the first alone.
        // Anything lost or changed in reading that the writer records then shows as a byte
        // difference.
        if (step % 100 == 99) {
            ASSERT_EQ(ph_store_write(path.c_str()), 0);
            ASSERT_EQ(ph_destroy(), 0);
            ASSERT_EQ(ph_store_read(path.c_str()), 0) << what;
            ASSERT_EQ(ph_store_write(again.c_str()), 0);
            ASSERT_EQ(bytesOf(again), bytesOf(path)) << what;
            ASSERT_NE(storeMap(), nullptr);
            checkInvariants(storeMap(), what + " read back");
        }
    }
    ph_map_set_merge(1);
    // The sequence exercised every kind of edit, and chains carried estimates.
    EXPECT_GT(cuts, 300);
    // Many edits may fail without failing the test, so these minimum counts make sure that enough
    // of them really took effect.
    EXPECT_GT(slips, 300);
    EXPECT_GT(estimates, 300);
    EXPECT_GT(deletes, 300);
    EXPECT_GT(carried, 100);
}

}  // namespace phase_map_edit_test
