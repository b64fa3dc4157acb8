// The tracking sweep over one or several files: its epochs, the per-file and per-satellite
// statistics, the every-file counts and the next-epoch helpers it steps with.
#include "PhaseObsFixture.h"

#include "baseline-engine/phase/ph_query.h"

#include <cstring>
#include <vector>

namespace tracking_sweep_test {

using namespace phase_obs_fixture;

class TrackingSweepTest : public PhaseObsTest {
protected:
    struct Result {
        std::int16_t status;
        SweepSvCounts counts[33];
        SweepSvStats sv[33];
        SweepFileStats files[2];
        SweepFileStats some, every;
        std::uint32_t masks[4];
    };
    Result run(std::vector<std::int32_t> ids, double from, double to)
    {
        Result r;
        std::memset(&r, 0, sizeof r);
        GpsTime a = T(from), b = T(to);
        EpochSweep* s = ph_sweep_create(ids.data(), static_cast<std::int16_t>(ids.size()), &a, &b);
        EXPECT_NE(s, nullptr);
        r.status = ph_sweep_run(s, r.counts, r.sv, r.files, &r.some, &r.every, r.masks);
        ph_sweep_free(s);
        return r;
    }
};

TEST_F(TrackingSweepTest, OneFileCountsEveryEpochAndARemovedL2StillCounts)
{
    SvPlan p2{every(0, 90, 10), {}};
    Obs brk;
    brk.l1Break = true;
    Obs low;
    low.elevation = 4;
    Obs half;
    half.l2Full = false;
    p2.special = {{50, brk}, {70, half}};
    SvPlan p6{every(0, 50, 10), {}};
    p6.special = {{0, low}};
    loadFile(1, {{2, p2}, {6, p6}});
    GpsTime t = T(20);
    ASSERT_EQ(ph_remove_observable(1, 2, &t, 21), 0);
    const Result r = run({1}, 0, 1000);
    ASSERT_EQ(r.status, 0);
    const SweepFileStats& f = r.files[0];
    EXPECT_EQ(f.epochs, 10);
    EXPECT_EQ(f.sv_epochs, 16);
    EXPECT_EQ(f.unusable_sv_epochs, 1);
    EXPECT_EQ(f.unusable_svs, sv_bit(6));
    EXPECT_EQ(f.usable_svs, sv_bit(2) | sv_bit(6));
    EXPECT_EQ(f.l1_full, 15);
    EXPECT_EQ(f.l2_full, 14);  // the removed L2 at 20 counts
    EXPECT_EQ(f.l2_half, 1);
    EXPECT_EQ(f.c1, 15);
    EXPECT_EQ(f.p2, 15);
    EXPECT_DOUBLE_EQ(f.first_epoch.seconds, 0);
    EXPECT_DOUBLE_EQ(f.last_epoch.seconds, 90);
    // Satellite 2: the mark at 50 is a restart; its counts meet the every-file condition each epoch.
    EXPECT_EQ(r.sv[2].l1_epochs, 10);
    EXPECT_EQ(r.sv[2].l1_restarts, 1);
    EXPECT_EQ(r.sv[2].l1_elevation_sum, 450);
    EXPECT_EQ(r.sv[2].l1_highest, 45);
    EXPECT_EQ(r.sv[6].l1_epochs, 5);  // below the mask at 0
    EXPECT_DOUBLE_EQ(r.sv[6].first_epoch.seconds, 10);
    EXPECT_EQ(r.counts[2].count[0], 10);
    EXPECT_EQ(r.counts[2].count[5], 1);
    EXPECT_EQ(r.counts[2].count[8], 10);  // P2 with C1
    EXPECT_EQ(r.counts[2].count[9], 0);   // no P1
    EXPECT_EQ(r.some.l1_full, 10);
    EXPECT_EQ(r.every.l2_half, 1);
    // Nothing in the span.
    EXPECT_EQ(run({1}, 5000, 6000).status, -1);
    const std::int32_t none[] = {4};
    GpsTime a = T(0), b = T(10);
    EXPECT_EQ(ph_sweep_create(none, 1, &a, &b), nullptr);
}

TEST_F(TrackingSweepTest, TwoFilesSkipEpochsOnlyOneHasAndCountWhatEveryFileHas)
{
    Obs noP2;
    noP2.p2 = false;
    SvPlan a{every(0, 90, 10), {}};
    SvPlan b{every(0, 90, 20), {}};
    b.special = {{40, noP2}};
    loadFile(1, {{3, a}, {9, a}});
    loadFile(2, {{3, b}});
    const Result r = run({1, 2}, 0, 1000);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.files[0].epochs, 5);
    EXPECT_EQ(r.files[0].sv_epochs, 10);
    EXPECT_EQ(r.files[1].epochs, 5);
    EXPECT_EQ(r.counts[3].count[0], 5);
    EXPECT_EQ(r.counts[3].count[7], 4);
    EXPECT_EQ(r.counts[9].count[0], 0);  // found in one file only
    EXPECT_EQ(r.sv[3].l1_epochs, 5);
    EXPECT_EQ(r.sv[9].l1_epochs, 0);
    EXPECT_EQ(r.sv[9].l1_outage, 1);
    EXPECT_EQ(r.some.p2, 5);
    EXPECT_EQ(r.every.p2, 4);
    EXPECT_EQ(r.masks[1], sv_bit(3));
}

TEST_F(TrackingSweepTest, NextTimesAndTheRestartCandidate)
{
    loadFile(1, {{5, {every(0, 90, 30), {}}}}, 1, false);
    TrackCursor* c = ph_cursor_open(1, 5);
    GpsTime n{}, m{};
    GpsTime from{}, latest = GPS_TIME_LATEST, end = T(60);
    // The cursor only moves forward past records below the start: the cases run in time order.
    EXPECT_EQ(ph_track_next_times(c, &from, &end, &n, &m), 2);  // week 0: from the first record
    EXPECT_DOUBLE_EQ(n.seconds, 0);
    from = T(29.99);
    EXPECT_EQ(ph_track_next_times(c, &from, &latest, &n, &m), 2);
    EXPECT_DOUBLE_EQ(n.seconds, 30);
    EXPECT_DOUBLE_EQ(m.seconds, 60);
    from = T(60);
    EXPECT_EQ(ph_track_next_times(c, &from, &end, &n, &m), 1);
    from = T(61);
    EXPECT_EQ(ph_track_next_times(c, &from, &end, &n, &m), 0);
    EXPECT_EQ(ph_track_next_times(c, &from, &latest, &n, &m), 1);
    EXPECT_DOUBLE_EQ(n.seconds, 90);
    ph_cursor_close(c);

    // Folding candidates: an epoch replaced by an earlier one stays the restart candidate.
    GpsTime cur = GPS_TIME_LATEST, restart = GPS_TIME_LATEST;
    const GpsTime n1 = T(10), m1 = T(20), n2 = T(5), m2 = T(15), n3 = T(10.01);
    ph_time_min2(&cur, &restart, &n1, &m1);
    EXPECT_DOUBLE_EQ(cur.seconds, 10);
    EXPECT_DOUBLE_EQ(restart.seconds, 20);
    ph_time_min2(&cur, &restart, &n2, &m2);
    EXPECT_DOUBLE_EQ(cur.seconds, 5);
    EXPECT_DOUBLE_EQ(restart.seconds, 10);
    ph_time_min2(&cur, &restart, &n3, nullptr);  // the same epoch within the tolerance
    EXPECT_DOUBLE_EQ(restart.seconds, 10);
}

}  // namespace tracking_sweep_test
