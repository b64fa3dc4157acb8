// Queries over the epoch tracks, cursor groups, differences of maps and query contexts.
#include "PhaseObsFixture.h"

#include "baseline-engine/phase/ph_query.h"

#include <vector>

namespace phase_query_test {

using namespace phase_obs_fixture;
using Spans = std::vector<std::pair<double, double>>;

class PhaseQueryTest : public PhaseObsTest {};

TEST_F(PhaseQueryTest, CommonSatellitesTakeTheLowestNumberOfTheLargestCount)
{
    // Satellite 5: 100 epochs in file 1, 80 in file 2; satellite 9: 80 in both; 11 only in file 1;
    // 14 in both but not used; 20 in both but below the mask in file 2.
    SvPlan low{every(0, 79, 1), {}};
    Obs below;
    below.elevation = 5;
    for (double s : low.seconds) low.special[s] = below;
    loadFile(1, {{5, {every(0, 99, 1), {}}}, {9, {every(0, 79, 1), {}}}, {11, {every(0, 50, 1), {}}},
                 {14, {every(0, 99, 1), {}}}, {20, {every(0, 79, 1), {}}}});
    loadFile(2, {{5, {every(0, 79, 1), {}}}, {9, {every(0, 79, 1), {}}}, {14, {every(0, 99, 1), {}}}, {20, low}});
    ph_sv_set_used(14, 0);
    const std::int32_t files[] = {1, 2};
    std::int16_t svs[32], length = 0, best = -7;
    GpsTime start = T(0), end = T(200);
    ASSERT_EQ(ph_common_svs(files, 2, &start, &end, svs, &length, &best), 0);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(svs[0], 5);
    EXPECT_EQ(svs[1], 9);
    EXPECT_EQ(best, 5);
    // One file from 40 to 60: four satellites with 21, 21, 11 and 21 epochs; the lowest number wins.
    start = T(40);
    end = T(60);
    ASSERT_EQ(ph_common_svs(files, 1, &start, &end, svs, &length, &best), 0);
    EXPECT_EQ(length, 4);  // 5, 9, 11, 20
    EXPECT_EQ(best, 5);
    // Nothing in the span: an empty list and the best satellite left as it was.
    start = T(500);
    end = T(600);
    best = -7;
    ASSERT_EQ(ph_common_svs(files, 2, &start, &end, svs, &length, &best), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(best, -7);
    const std::int32_t unknown[] = {1, 3};
    EXPECT_EQ(ph_common_svs(unknown, 2, &start, &end, svs, &length, &best), -1);

    // Observed satellites: used or not, below the mask or not; the mask comes back.
    std::uint8_t seen[32];
    start = T(0);
    end = T(200);
    const std::int32_t second[] = {2};
    ASSERT_EQ(ph_observed_svs(second, 1, &start, &end, seen, &length), 0);
    EXPECT_EQ(std::vector<int>(seen, seen + length), (std::vector<int>{5, 9, 14, 20}));
    EXPECT_FLOAT_EQ(ph_elevation_mask(), 10.0f);
    EXPECT_EQ(ph_observed_svs(unknown, 2, &start, &end, seen, &length), -1);
    EXPECT_FLOAT_EQ(ph_elevation_mask(), 10.0f);
}

TEST_F(PhaseQueryTest, ObservableCountsCountPresenceBelowTheMaskToo)
{
    SvPlan p{every(0, 90, 10), {}};  // 10 epochs
    Obs halfL2;
    halfL2.l2Full = false;
    halfL2.c2 = true;
    halfL2.elevation = 3;
    Obs bare;
    bare.l1 = false;
    bare.p1 = true;
    bare.l2 = false;
    bare.p2 = false;
    p.special = {{0, halfL2}, {10, halfL2}, {20, bare}};
    loadFile(3, {{7, p}, {8, {every(0, 40, 10), {}}}});
    GpsTime t = T(10);
    ASSERT_EQ(ph_remove_observable(3, 7, &t, 21), 0);  // removal does not matter for presence
    const std::int32_t files[] = {3};
    std::int32_t totals[8];
    GpsTime start = T(0), end = T(1000);
    ASSERT_EQ(ph_observable_counts(files, 1, &start, &end, totals), 0);
    // L1 full, L1 half, C1, P1, L2 full, L2 half, C2, P2 over 10 + 5 epochs.
    EXPECT_EQ(std::vector<std::int32_t>(totals, totals + 8), (std::vector<std::int32_t>{14, 0, 15, 1, 12, 2, 2, 14}));
    EXPECT_FLOAT_EQ(ph_elevation_mask(), 10.0f);
    // At the mask only the epochs at or above 10 degrees count.
    CursorSet* set = ph_cursor_set_open(3);
    std::int32_t counts[8];
    ASSERT_EQ(ph_cursor_set_observable_counts(set, 7, &start, &end, counts), 0);
    EXPECT_EQ(counts[5], 0);
    EXPECT_EQ(counts[2], 8);
    std::int32_t n = 0;
    ASSERT_EQ(ph_cursor_set_count(set, 7, &start, &end, &n), 0);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(ph_cursor_set_count(set, 9, &start, &end, &n), -1);
    start = T(10, WEEK + 2);
    EXPECT_EQ(ph_cursor_set_count(set, 7, &start, &end, &n), -1);
    ph_cursor_set_close(set);
}

TEST_F(PhaseQueryTest, UsableMasksKeepOnlyWhatBothFilesCanUse)
{
    Obs both;
    both.p1 = true;
    Obs onlyP;
    onlyP.p1 = true;
    onlyP.c1 = false;
    loadFile(4, {{3, {{0}, {{0, both}}}}, {6, {{0}, {{0, onlyP}}}}, {9, {{0}, {}}}});
    loadFile(5, {{3, {{0}, {{0, both}}}}, {6, {{0}, {{0, onlyP}}}}});
    GpsTime t = T(0);
    ASSERT_EQ(ph_remove_observable(5, 3, &t, 13), 0);  // L1 P removed in the second file
    ASSERT_EQ(ph_remove_observable(5, 6, &t, 13), 0);
    CursorSet* a = ph_cursor_set_open(4);
    CursorSet* b = ph_cursor_set_open(5);
    std::uint32_t masks[33];
    ASSERT_EQ(ph_usable_masks(a, nullptr, &t, masks), 0);
    EXPECT_EQ(masks[3], PH_USE_L1_PHASE | PH_USE_L2_PHASE | PH_USE_L1_CODE | PH_USE_L2_CODE | PH_USE_C1 | PH_USE_P1 |
                            PH_USE_P2);
    ASSERT_EQ(ph_usable_masks(a, b, &t, masks), 0);
    EXPECT_EQ(masks[3] & (PH_USE_P1 | PH_USE_L1_CODE), PH_USE_L1_CODE);  // the C code keeps L1 code usable
    EXPECT_EQ(masks[6] & (PH_USE_P1 | PH_USE_L1_CODE), 0u);
    EXPECT_EQ(masks[9], 0u);  // not in the second file
    ASSERT_EQ(ph_usable_masks(nullptr, b, &t, masks), 0);
    EXPECT_EQ(masks[3], 0u);
    EXPECT_EQ(ph_usable_masks(nullptr, nullptr, &t, masks), -1);

    // Removed phase at an epoch of every file and satellite.
    ASSERT_EQ(ph_remove_observable(5, 3, &t, 11), 0);
    EXPECT_EQ(ph_phase_removed_at(&t, nullptr, 4, 5, 3, 6, 0), 1);
    EXPECT_EQ(ph_phase_removed_at(&t, nullptr, 4, 0, 3, 6, 0), 0);  // nothing removed in file 4
    EXPECT_EQ(ph_phase_removed_at(&t, nullptr, 4, 5, 3, 9, 0), 0);  // 9 missing in file 5
    std::int32_t removed = 0;
    EXPECT_EQ(ph_epoch_phase_state(&t, 5, 3, &removed, 2), 1);
    EXPECT_EQ(removed, 1);
    ph_cursor_set_close(a);
    ph_cursor_set_close(b);
}

TEST_F(PhaseQueryTest, GapScanFindsMarksMissingPhaseAndMissingStarts)
{
    SvPlan p{every(0, 100, 10), {}};
    Obs brk;
    brk.l2Break = true;
    p.special = {{50, brk}};
    loadFile(6, {{2, p}});
    CursorSet* set = ph_cursor_set_open(6);
    EpochView end;
    const GpsTime endTime = T(40);
    ASSERT_EQ(ph_cursor_set_seek(set, 2, &endTime, &end), 0);
    const struct {
        double l1Start, l2Start, end;
        int l1Gap, l2Gap;
    } cases[] = {
        {0, 0, 40, 0, 0},
        {0, 30, 80, 0, 1},   // the L2 mark at 50
        {5, 60, 80, 1, 0},   // no record at 5
        {0, 0, 100, 0, 1},
    };
    for (const auto& k : cases) {
        GpsTime a = T(k.l1Start), b = T(k.l2Start), e = T(k.end);
        ASSERT_EQ(ph_cursor_set_seek(set, 2, &e, &end), 0);
        int g1 = -1, g2 = -1;
        ASSERT_EQ(ph_phase_gap_check(set, 2, &a, &b, &end, &g1, &g2), 0);
        EXPECT_EQ(g1, k.l1Gap) << k.l1Start << " " << k.end;
        EXPECT_EQ(g2, k.l2Gap) << k.l2Start << " " << k.end;
    }
    GpsTime zero{}, a = T(0);
    int g1 = -1, g2 = -1;
    ASSERT_EQ(ph_phase_gap_check(set, 2, &zero, &a, &end, &g1, &g2), 0);
    EXPECT_EQ(g1, 1);
    ASSERT_EQ(ph_phase_gap_check(set, 17, &a, &a, &end, &g1, &g2), 0);
    EXPECT_EQ(g1 + g2, 2);
    ph_cursor_set_close(set);
}

TEST_F(PhaseQueryTest, DifferencesNarrowOverlapsToCommonUsableEpochs)
{
    // Satellite 3 in file 7 has L1 removed at 40 to 60; in file 8 it is tracked from 20.
    loadFile(7, {{3, {every(0, 200, 10), {}}}});
    loadFile(8, {{3, {every(20, 200, 10), {}}}});
    GpsTime a = T(0), b = T(200);
    for (double s : {40.0, 50.0, 60.0}) {
        GpsTime t = T(s);
        TrackCursor* c = ph_cursor_open(7, 3);
        ASSERT_EQ(ph_cursor_remove(c, &t, 11), 0);
        ph_cursor_close(c);
    }
    PhaseMap* m1 = undiffMap(7, 3, 0);
    PhaseMap* m2 = undiffMap(8, 3, 0);
    PhaseMap* d = ph_map_new();
    std::int16_t reason = -1;
    ASSERT_EQ(ph_map_difference(m1, m2, d, 0, 7, 8, 3, 0, &reason), 0);
    EXPECT_EQ(reason, 0);
    // The maps were built before the removal: one span [0, 200] against [20, 200]; the group
    // narrows the overlap to usable L1 in both files at both ends only.
    EXPECT_EQ(spans(d), (Spans{{20, 200}}));
    ph_map_free(d);

    // Spans that only touch at one usable epoch give a span of zero length; where the overlap
    // holds no common usable epoch it is dropped, and all dropped is reason 1.
    PhaseMap* x = ph_map_new();
    PhaseMap* y = ph_map_new();
    GpsTime s1 = T(40), e1 = T(60), s2 = T(60), e2 = T(100), s3 = T(150), e3 = T(160);
    ASSERT_EQ(ph_map_append_span(x, 0, &s1, &e1, 3, 0), 0);
    ASSERT_EQ(ph_map_append_span(y, 0, &s2, &e2, 5, 0), 0);
    d = ph_map_new();
    ASSERT_EQ(ph_map_difference(x, y, d, 0, 7, 8, 3, 0, &reason), -1);  // 60 is removed in file 7
    EXPECT_EQ(reason, 1);
    ph_map_free(d);
    ph_map_free(x);
    x = ph_map_new();
    s1 = T(30);
    e1 = T(70);
    ASSERT_EQ(ph_map_append_span(x, 0, &s1, &e1, 5, 0), 0);
    ASSERT_EQ(ph_map_append_span(x, 0, &s3, &e3, 2, 1), 0);
    ASSERT_EQ(ph_map_append_span(y, 0, &s3, &e3, 2, 0), 0);
    d = ph_map_new();
    ASSERT_EQ(ph_map_difference(x, y, d, 0, 7, 8, 3, 0, &reason), 0);
    EXPECT_EQ(spans(d), (Spans{{70, 70}, {150, 160}}));
    EXPECT_EQ(d->tail->flags & 1u, 1u);  // half-cycle when either span has it
    ph_map_free(d);
    // Without files or satellites every overlap is kept as it is.
    d = ph_map_new();
    ASSERT_EQ(ph_map_difference(x, y, d, 0, 0, 0, 0, 0, &reason), 0);
    EXPECT_EQ(spans(d), (Spans{{60, 70}, {150, 160}}));
    ph_map_free(d);
    PhaseMap* empty = ph_map_new();
    d = ph_map_new();
    EXPECT_EQ(ph_map_difference(x, empty, d, 0, 0, 0, 0, 0, &reason), -1);
    EXPECT_EQ(reason, 0);
    ph_map_free(d);
    ph_map_free(empty);
    ph_map_free(x);
    ph_map_free(y);
    (void)a;
    (void)b;
}

TEST_F(PhaseQueryTest, ContextsFindOrDeriveTheirTables)
{
    loadFile(1, {{3, {every(0, 300, 30), {}}}, {5, {every(0, 300, 30), {}}}, {8, {every(0, 90, 30), {}}}});
    loadFile(2, {{3, {every(60, 300, 30), {}}},
                 {5, {every(0, 300, 30), {}}},
                 {8, {every(180, 300, 30), {}}},
                 {10, {every(0, 30, 30), {}}}});
    GpsTime a = T(0), b = T(300);
    EXPECT_EQ(ph_context_create(&a, &b, 1, 4, 1, 0, 0), nullptr);
    EXPECT_EQ(ph_context_create(&a, &b, 1, 0, 9, 0, 0), nullptr);  // no table for file 9
    EXPECT_EQ(ph_context_create(&a, &b, 1, 2, 1, 9, 0), nullptr);

    PhaseContext* rx = ph_context_create(&a, &b, 1, 2, 1, 2, 0);
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->file_orientation, 1);
    EXPECT_EQ(ph_store().pair->count, 1);
    // Satellites 3 and 5 have common phase on every slot, 8 on none; 10 is in one file only.
    EXPECT_EQ(spans(ph_context_map(rx, 3, 0)), (Spans{{60, 300}}));
    EXPECT_EQ(ph_context_map(rx, 8, 0), nullptr);
    EXPECT_EQ(ph_context_map(rx, 10, 0), nullptr);
    PhaseSvTable* table = rx->sv_table;
    PhaseContext* reversed = ph_context_create(&a, &b, 2, 2, 2, 1, 0);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->file_orientation, -1);
    EXPECT_EQ(reversed->sv_table, table);
    ph_context_free(reversed);

    // A satellite single difference and a double difference, made on demand and kept.
    PhaseContext* sd = ph_context_create(&a, &b, 1, 1, 1, 0, 0);
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(ph_context_map(sd, 3, 3), nullptr);
    PhaseMap* m = ph_context_map(sd, 3, 8);
    EXPECT_EQ(spans(m), (Spans{{0, 90}}));
    EXPECT_EQ(ph_context_map(sd, 8, 3), m);
    EXPECT_EQ(sd->sv_orientation, -1);
    PhaseContext* dd = ph_context_create(&a, &b, 1, 3, 1, 2, 0);
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(spans(ph_context_map(dd, 3, 5)), (Spans{{60, 300}}));
    // Satellite 8's receiver difference is missing: status 1, severity 1.
    EXPECT_EQ(ph_context_map(dd, 8, 3), nullptr);
    EXPECT_EQ(ph_status_code(), 1);
    EXPECT_EQ(ph_status_severity(), 1);
    ph_context_free(dd);

    // Single difference of 8 and 10 in file 2: no common epoch, status 4 with severity 0, no map kept.
    PhaseContext* sd2 = ph_context_create(&a, &b, 1, 1, 2, 0, 0);
    ASSERT_NE(sd2, nullptr);
    EXPECT_EQ(ph_context_map(sd2, 8, 10), nullptr);
    EXPECT_EQ(ph_status_code(), 4);
    EXPECT_EQ(ph_status_severity(), 0);
    std::int16_t o = 1;
    EXPECT_EQ(ph_sv_table_map(sd2->sv_table, 1, 0, 8, 10, &o, 0), nullptr);

    // Reset exchanges the contents; ph_sane_all over combination maps without slips changes nothing.
    ASSERT_EQ(ph_context_reset(sd2, &a, &b, 2, 0, 1, 0, 0), 0);
    EXPECT_EQ(sd2->kind, 0);
    EXPECT_EQ(spans(ph_context_map(sd2, 5, 0)), (Spans{{0, 300}}));
    EXPECT_EQ(ph_context_reset(sd2, &a, &b, 2, 0, 99, 0, 0), -1);
    EXPECT_EQ(sd2->file1, 1);
    EXPECT_EQ(ph_sane_all(), 0);

    // The context's first file and observable choose the phase of a range removal.
    GpsTime from = T(0), to = T(300);
    ASSERT_EQ(ph_context_remove_phase_range(sd2, &from, &to, 5, 1, 1), 0);
    TrackCursor* c = ph_cursor_open(1, 5);
    EpochView v;
    ASSERT_EQ(ph_cursor_seek(c, &from, &v), 0);
    EXPECT_EQ(v.l2_phase & PH_PHASE_REMOVED, PH_PHASE_REMOVED);
    EXPECT_EQ(v.l1_phase & PH_PHASE_REMOVED, 0u);
    ph_cursor_close(c);
    ph_context_free(sd2);
    ph_context_free(sd);
    ph_context_free(rx);
    ph_destroy();
    EXPECT_EQ(ph_context_create(&a, &b, 1, 0, 1, 0, 0), nullptr);
}

TEST_F(PhaseQueryTest, SelectionAndEstimationWindows)
{
    GpsTime a = T(0), b = T(60);
    const std::int32_t ids[] = {4, 9};
    EXPECT_EQ(ph_selection_set(ids, 0, &a, &b), -1);
    EXPECT_EQ(ph_selection_contains(4), 0);
    EXPECT_EQ(ph_selection_window(&a, &b), -1);
    ASSERT_EQ(ph_selection_set(ids, 2, &a, &b), 0);
    EXPECT_EQ(ph_selection_contains(9), 1);
    GpsTime s{}, e{};
    ASSERT_EQ(ph_selection_window(&s, &e), 0);
    EXPECT_DOUBLE_EQ(e.seconds, 60);

    loadFile(1, {{3, {every(0, 60, 30), {}}}});
    PhaseContext* c = ph_context_create(&a, &b, 1, 0, 1, 0, 0);
    ASSERT_NE(c, nullptr);
    GpsTime end1 = T(60), end2 = T(120), near = T(60.01);
    const std::int32_t first = ph_window_id(c, &end1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(ph_window_id(c, &near), 1);
    EXPECT_EQ(ph_window_id(c, &end2), 2);
    for (int i = 0; i < 120; ++i) {
        GpsTime e3 = T(200 + i);
        EXPECT_EQ(ph_window_id(c, &e3), 3 + i);
    }
    ASSERT_EQ(ph_window_bounds(2, &s, &e), 0);
    EXPECT_DOUBLE_EQ(e.seconds, 120);
    EXPECT_EQ(ph_window_bounds(0, &s, &e), -1);
    EXPECT_EQ(ph_window_bounds(123, &s, &e), -1);
    ph_context_free(c);
}

}  // namespace phase_query_test
