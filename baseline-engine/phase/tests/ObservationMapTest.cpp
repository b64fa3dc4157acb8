// The observation map: files, epoch tracks and their loading, lookups by time, edits, and the
// undifferenced maps built from the tracks.
#include "PhaseObsFixture.h"

#include <cstring>
#include <string>

namespace observation_map_test {

using namespace phase_obs_fixture;

class ObservationMapTest : public PhaseObsTest {};

TEST_F(ObservationMapTest, FilesKeepTheirOrderNamesLabelsAndDeleteMovesLaterOnesUp)
{
    ASSERT_NE(ph_obsmp_add_file(11, "first.dat"), nullptr);
    ASSERT_NE(ph_obsmp_add_file(12, nullptr), nullptr);
    ASSERT_NE(ph_obsmp_add_file(13, "third.dat"), nullptr);
    EXPECT_EQ(ph_obsmp_get()->capacity, 4);  // 2, grown by 2
    char buffer[64];
    EXPECT_STREQ(ph_obsmp_file_name(12, buffer, sizeof buffer), "<Unknown>");
    EXPECT_STREQ(ph_obsmp_file_name(11, buffer, 5), "firs");
    EXPECT_STREQ(ph_obsmp_file_name(11, buffer, 0), "first.dat");
    EXPECT_EQ(ph_obsmp_file_name(99, buffer, 5), nullptr);

    std::int16_t type = 0;
    ASSERT_EQ(ph_obsmp_receiver_type(13, &type), 0);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(ph_obsmp_set_receiver_type(99, 5), -1);
    const std::string longLabel(50, 'R');
    ASSERT_EQ(ph_obsmp_set_receiver_label(13, longLabel.c_str()), 0);
    ASSERT_EQ(ph_obsmp_receiver_label(13, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 40u);

    // Tracks of the middle file: deleting it frees them and moves the third file up.
    ASSERT_NE(ph_track_create(12, "x", 4), nullptr);
    ASSERT_NE(ph_track_create(12, "x", 7), nullptr);
    EXPECT_EQ(ph_track_create(12, "x", 7), nullptr);  // a satellite is listed once
    ASSERT_EQ(ph_obsmp_delete_file(12), 0);
    ASSERT_EQ(ph_obsmp_delete_file(77), 0);
    std::int32_t ids[4];
    std::int16_t count = 0;
    ASSERT_EQ(ph_obsmp_file_ids(ids, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[1], 13);
    EXPECT_EQ(ph_obsmp_find_track(12, 4), nullptr);
    ObservationFileRow rows[4];
    ASSERT_EQ(ph_obsmp_file_list(rows, &count), 0);
    EXPECT_STREQ(rows[1].name, "third.dat");

    // A second create replaces the map.
    ASSERT_EQ(ph_obsmp_create(), 0);
    EXPECT_EQ(ph_obsmp_file_count(), 0);
    ASSERT_EQ(ph_obsmp_destroy(), 0);
    EXPECT_EQ(ph_obsmp_file_count(), -1);
    EXPECT_EQ(ph_obsmp_destroy(), -1);
}

TEST_F(ObservationMapTest, AppendsStayWithinTheReferenceWeekAndTheNext)
{
    EpochTrack* track = ph_track_create(1, "a", 3);
    ASSERT_NE(track, nullptr);
    const EpochFlagsIn flags{true, true, false, true, false, false, false, false, false, false};
    const struct {
        GpsTime time;
        std::int16_t result;
    } cases[] = {
        {T(604790.0), 0},
        {T(10.0, WEEK + 1), 0},
        {T(20.0, WEEK + 2), -1},  // two weeks on
        {T(30.0, WEEK - 1), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ph_track_append(track, &c.time, 10.0, 20.0, &flags), c.result);
    ASSERT_EQ(track->used, 2u);
    EXPECT_EQ(track->reference_week, WEEK);
    EXPECT_LT(ph_track_record(track, 0)->key, ph_track_record(track, 1)->key);
    EXPECT_EQ(ph_track_record(track, 1)->key, PH_KEY_NEXT_WEEK | 10000u);
    const GpsTime back = ph_time_from_key(WEEK, ph_track_record(track, 1)->key);
    EXPECT_EQ(back.week, WEEK + 1);
    EXPECT_DOUBLE_EQ(back.seconds, 10.0);
}

TEST_F(ObservationMapTest, MissedEpochsRaiseTheDiscontinuityOnlyWithTheGapCheck)
{
    for (int gapCheck : {1, 0}) {
        const std::int32_t file = 20 + gapCheck;
        FileLoader* loader = ph_loader_create(file, "g");
        ASSERT_NE(loader, nullptr);
        // File epochs 1 to 4; satellite 6 misses epoch 3; satellite 8 reports a loss of lock on L2 at 2.
        GpsTime previous{};
        for (int e = 1; e <= 4; ++e) {
            const GpsTime t = T(30.0 * e);
            if (e != 3) ASSERT_EQ(addEpoch(loader, t, previous, 6, Obs{}, gapCheck), 0);
            Obs o;
            o.l2Break = e == 2;
            ASSERT_EQ(addEpoch(loader, t, previous, 8, o, gapCheck), 0);
            previous = t;
        }
        EXPECT_EQ(ph_loader_sv_count(loader), 2);
        ph_loader_free(loader);
        TrackCursor* c = ph_cursor_open(file, 6);
        ASSERT_NE(c, nullptr);
        EpochView v;
        std::vector<std::pair<bool, bool>> breaks;
        for (std::int16_t move = 0; ph_cursor_move(c, move, &v) == 0; move = 3)
            breaks.emplace_back(v.l1_phase & PH_PHASE_BREAK, v.l2_phase & PH_PHASE_BREAK);
        ph_cursor_close(c);
        ASSERT_EQ(breaks.size(), 3u);
        EXPECT_FALSE(breaks[0].first || breaks[1].first);
        EXPECT_EQ(breaks[2], std::make_pair(gapCheck == 1, gapCheck == 1)) << gapCheck;
        c = ph_cursor_open(file, 8);
        const GpsTime at2 = T(60.0);
        ASSERT_EQ(ph_cursor_seek(c, &at2, &v), 0);
        EXPECT_TRUE(v.l2_phase & PH_PHASE_BREAK);
        EXPECT_FALSE(v.l1_phase & PH_PHASE_BREAK);
        ph_cursor_close(c);
    }
}

TEST_F(ObservationMapTest, TrimmingKeepsEveryRecordInExactBlocks)
{
    const EpochFlagsIn flags{true, true, false, true, false, false, false, false, false, false};
    for (std::uint32_t n : {1u, 499u, 500u, 501u, 1000u, 1001u}) {
        EpochTrack* track = ph_track_create(static_cast<std::int32_t>(100 + n), "t", 1);
        ASSERT_NE(track, nullptr);
        for (std::uint32_t i = 0; i < n; ++i) {
            const GpsTime t = T(i);
            ASSERT_EQ(ph_track_append(track, &t, 0, static_cast<double>(i % 90), &flags), 0);
        }
        ASSERT_EQ(ph_track_trim(track), 0);
        EXPECT_EQ(track->block_count, (n + 499) / 500) << n;
        EXPECT_EQ(track->record_capacity, n) << n;
        for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(ph_track_record(track, i)->key, i * 1000u) << n;
        // An append after trimming brings the cut last block back to full size first.
        const GpsTime later = T(n + 5.0);
        ASSERT_EQ(ph_track_append(track, &later, 0, 0, &flags), 0);
        EXPECT_EQ(ph_track_record(track, n)->key, (n + 5) * 1000u);
        EXPECT_EQ(ph_track_record(track, n - 1)->key, (n - 1) * 1000u);
    }
}

TEST_F(ObservationMapTest, FindsWithinTheCurrentToleranceInWholeMilliseconds)
{
    loadFile(1, {{5, {every(0, 300, 30), {}}}}, 1, false);
    TrackCursor* c = ph_cursor_open(1, 5);
    ASSERT_NE(c, nullptr);
    // A lookup made while the tolerance is still the load-time 2 ms must not freeze it.
    gps_time_tolerance = 0.002;
    GpsTime t = T(60.010);
    EXPECT_EQ(ph_cursor_find(c, &t), nullptr);
    gps_time_tolerance = 0.02;
    const struct {
        double seconds;
        bool found;
        std::uint32_t position;
    } cases[] = {
        {60.010, true, 2},  {90.020, true, 3}, {119.980, true, 4}, {150.021, false, 5}, {179.979, false, 5},
        {300.0, true, 10},  {400.0, false, 10}, {-1.0, false, 0},
    };
    for (const auto& k : cases) {
        t = T(k.seconds);
        if (k.seconds < 0) t = T(10.0, WEEK - 1);
        EpochRecord* r = ph_cursor_find(c, &t);
        EXPECT_EQ(r != nullptr, k.found) << k.seconds;
        if (k.seconds >= 0) EXPECT_EQ(c->position, k.position) << k.seconds;
    }
    // Weeks outside the track leave the cursor where it was.
    c->position = 4;
    t = T(10.0, WEEK + 2);
    EXPECT_EQ(ph_cursor_find(c, &t), nullptr);
    EXPECT_EQ(c->position, 4u);

    // Seek-near unpacks the record where the search stopped; seek only a record at the time.
    EpochView v;
    t = T(100.0);
    EXPECT_EQ(ph_cursor_seek(c, &t, &v), -1);
    ASSERT_EQ(ph_cursor_seek_near(c, &t, &v), 0);
    EXPECT_DOUBLE_EQ(v.time.seconds, 90.0);
    t = T(1000.0);
    ASSERT_EQ(ph_cursor_seek_near(c, &t, &v), 0);
    EXPECT_DOUBLE_EQ(v.time.seconds, 300.0);
    // Moves.
    EXPECT_EQ(ph_cursor_move(c, 3, &v), -1);
    ASSERT_EQ(ph_cursor_move(c, 0, &v), 0);
    EXPECT_EQ(ph_cursor_move(c, 1, &v), -1);
    ASSERT_EQ(ph_cursor_move(c, 4, &v), 0);
    EXPECT_DOUBLE_EQ(v.time.seconds, 300.0);
    EXPECT_EQ(ph_cursor_move(c, 9, &v), -1);
    ph_cursor_close(c);
    EXPECT_EQ(ph_cursor_open(1, 6), nullptr);
}

TEST_F(ObservationMapTest, RemovalAndEnableChooseTheCodeThatIsPresent)
{
    const std::uint32_t C = PH_CODE_C, P = PH_CODE_P;
    const struct {
        std::uint32_t l1Code, l2Code;
        std::int16_t code;
        std::int16_t result;
        std::uint32_t l1Removed, l2Removed;  // removed bits expected afterwards
    } cases[] = {
        {P, 0, 12, 0, PH_CODE_P_REMOVED, 0},      // only a P code: 12 falls back to it
        {C | P, 0, 12, 0, PH_CODE_C_REMOVED, 0},
        {C, 0, 13, 0, PH_CODE_C_REMOVED, 0},      // 13 falls back to the C code
        {0, 0, 12, -1, 0, 0},                      // neither: fails
        {0, P, 24, 0, 0, PH_CODE_P_REMOVED},      // X like C
        {0, C | P, 23, 0, 0, PH_CODE_P_REMOVED},
        {0, C, 22, 0, 0, PH_CODE_C_REMOVED},
        {C, C, 31, 0, 0, 0},                       // other codes change nothing
    };
    for (const auto& k : cases) {
        EpochView v{};
        v.l1_code = k.l1Code;
        v.l2_code = k.l2Code;
        EXPECT_EQ(ph_epoch_remove_observable(&v, k.code), k.result) << k.code;
        EXPECT_EQ(v.l1_code & (PH_CODE_C_REMOVED | PH_CODE_P_REMOVED), k.l1Removed) << k.code;
        EXPECT_EQ(v.l2_code & (PH_CODE_C_REMOVED | PH_CODE_P_REMOVED), k.l2Removed) << k.code;
    }

    // Through a track: a failed removal writes nothing.
    SvPlan plan{every(0, 90, 30), {}};
    Obs onlyP;
    onlyP.c1 = false;
    onlyP.p1 = true;
    Obs noCode;
    noCode.c1 = false;
    plan.special[30] = onlyP;
    plan.special[60] = noCode;
    loadFile(2, {{9, plan}}, 1, false);
    TrackCursor* c = ph_cursor_open(2, 9);
    GpsTime t = T(30);
    ASSERT_EQ(ph_cursor_remove(c, &t, 12), 0);
    t = T(60);
    const EpochRecord before = *ph_cursor_find(c, &t);
    EXPECT_EQ(ph_cursor_remove(c, &t, 12), -1);
    EXPECT_EQ(std::memcmp(&before, ph_cursor_find(c, &t), sizeof before), 0);
    EpochView v;
    t = T(30);
    ASSERT_EQ(ph_cursor_seek(c, &t, &v), 0);
    EXPECT_EQ(v.l1_code & PH_CODE_P_REMOVED, PH_CODE_P_REMOVED);
    // Disabling 13 where only a C code exists clears the C code's enabled bit.
    t = T(0);
    ASSERT_EQ(ph_epoch_set_enabled(c, &t, 13, 0), 0);
    ASSERT_EQ(ph_cursor_seek(c, &t, &v), 0);
    EXPECT_EQ(v.l1_code & PH_CODE_C_ENABLED, 0u);
    EXPECT_EQ(ph_c_code_usable(v.l1_code), 0);
    t = T(60);
    EXPECT_EQ(ph_epoch_set_enabled(c, &t, 12, 1), -1);
    ph_cursor_close(c);
}

TEST_F(ObservationMapTest, MapsFollowVisibilityBreaksAndUsableFlags)
{
    HorizonPoint horizon[] = {{0, 0}, {100, 0}, {100, 40}, {200, 40}, {200, 0}, {360, 0}};
    ASSERT_EQ(ph_horizon_mask_set(3, horizon, 6), 0);
    // Satellite 4: below the mask at 90, half-cycle L1 at 150, a break on L1 at 210.
    SvPlan p4{every(0, 300, 30), {}};
    Obs low;
    low.elevation = 9.99;
    Obs half;
    half.l1Full = false;
    Obs brk;
    brk.l1Break = true;
    p4.special = {{90, low}, {150, half}, {210, brk}};
    // Satellite 7: behind the horizon (azimuth 150, elevation 39.99 truncates to 39) at 120;
    // L2 missing at 60 (the gap check splits L2 only).
    SvPlan p7{every(0, 300, 30), {}};
    Obs hidden;
    hidden.azimuth = 150;
    hidden.elevation = 39.99;
    Obs noL2;
    noL2.l2 = false;
    p7.special = {{60, noL2}, {120, hidden}};
    // Satellite 12 is not used.
    ph_sv_set_used(12, 0);
    loadFile(3, {{4, p4}, {7, p7}, {12, SvPlan{every(0, 300, 30), {}}}});

    using Spans = std::vector<std::pair<double, double>>;
    EXPECT_EQ(spans(undiffMap(3, 4, 0)), (Spans{{0, 60}, {120, 180}, {210, 300}}));
    EXPECT_EQ(spans(undiffMap(3, 4, 1)), (Spans{{0, 60}, {120, 300}}));
    EXPECT_EQ(spans(undiffMap(3, 4, 2)), (Spans{{0, 60}, {120, 180}, {210, 300}}));
    EXPECT_EQ(spans(undiffMap(3, 7, 0)), (Spans{{0, 90}, {150, 300}}));
    EXPECT_EQ(spans(undiffMap(3, 7, 1)), (Spans{{0, 30}, {90, 90}, {150, 300}}));
    EXPECT_EQ(spans(undiffMap(3, 7, 2)), (Spans{{0, 30}, {90, 90}, {150, 300}}));
    EXPECT_EQ(undiffMap(3, 12, 0), nullptr);
    EXPECT_EQ(undiffMap(3, 4, 0)->head->epoch_count, 3);

    // Above the mask every epoch drops; back at 10 degrees the rebuild gives the same spans.
    ph_set_elevation_mask(50.0f);
    ASSERT_EQ(ph_rebuild_maps(), 0);
    EXPECT_EQ(undiffMap(3, 4, 0), nullptr);
    ph_set_elevation_mask(10.0f);
    ASSERT_EQ(ph_rebuild_maps(), 0);
    EXPECT_EQ(spans(undiffMap(3, 7, 0)), (Spans{{0, 90}, {150, 300}}));
}

TEST_F(ObservationMapTest, DisablingPhaseReDerivesTheMapsEnablingDoesNot)
{
    loadFile(4, {{5, SvPlan{every(0, 300, 30), {}}}});
    using Spans = std::vector<std::pair<double, double>>;
    // Disable the last two epochs of L1: the L1 and combined maps end at 240.
    GpsTime t = T(270), end = T(300);
    ASSERT_EQ(ph_set_enabled_range(4, 5, 0, &t, &end, 0), 0);
    EXPECT_EQ(spans(undiffMap(4, 5, 0)), (Spans{{0, 240}}));
    EXPECT_EQ(spans(undiffMap(4, 5, 1)), (Spans{{0, 300}}));
    EXPECT_EQ(spans(undiffMap(4, 5, 2)), (Spans{{0, 240}}));
    // The L1 code was disabled too, the L2 observables were left alone.
    TrackCursor* c = ph_cursor_open(4, 5);
    EpochView v;
    ASSERT_EQ(ph_cursor_seek(c, &end, &v), 0);
    EXPECT_EQ(ph_phase_usable(v.l1_phase), 0);
    EXPECT_EQ(ph_c_code_usable(v.l1_code), 0);
    EXPECT_EQ(ph_phase_usable(v.l2_phase), 1);
    // Enabling again leaves the maps until the next rebuild.
    ASSERT_EQ(ph_set_enabled_range(4, 5, 2, &t, &end, 1), 0);
    EXPECT_EQ(spans(undiffMap(4, 5, 0)), (Spans{{0, 240}}));
    ASSERT_EQ(ph_rebuild_maps(), 0);
    EXPECT_EQ(spans(undiffMap(4, 5, 0)), (Spans{{0, 300}}));

    // Removing the first epochs of L2 through a range, start excluded, end included.
    t = T(0);
    end = T(60);
    ASSERT_EQ(ph_remove_phase_range(4, 1, 5, &t, &end, 0, 1), 0);
    // The window from 0 to 90 lies inside the span, which keeps its bounds until the next rebuild.
    EXPECT_EQ(spans(undiffMap(4, 5, 1)), (Spans{{0, 300}}));
    ASSERT_EQ(ph_cursor_seek(c, &t, &v), 0);
    EXPECT_EQ(v.l2_phase & PH_PHASE_REMOVED, 0u);
    for (double s : {30.0, 60.0}) {
        t = T(s);
        ASSERT_EQ(ph_cursor_seek(c, &t, &v), 0);
        EXPECT_EQ(v.l2_phase & PH_PHASE_REMOVED, PH_PHASE_REMOVED) << s;
    }
    EXPECT_EQ(ph_remove_phase_range(4, 3, 5, &t, &end, 1, 1), -1);
    ASSERT_EQ(ph_rebuild_maps(), 0);
    EXPECT_EQ(spans(undiffMap(4, 5, 1)), (Spans{{0, 0}, {90, 300}}));
    // Clearing every removal and rebuilding gives the whole span back.
    ASSERT_EQ(ph_refresh_all(), 0);
    EXPECT_EQ(spans(undiffMap(4, 5, 1)), (Spans{{0, 300}}));
    ph_cursor_close(c);

    // Removing L1 phase at the first epoch moves the map's start to the next usable epoch.
    t = T(0);
    ASSERT_EQ(ph_remove_observable(4, 5, &t, 11), 0);
    EXPECT_EQ(spans(undiffMap(4, 5, 0)), (Spans{{30, 300}}));
    EXPECT_EQ(spans(undiffMap(4, 5, 2)), (Spans{{30, 300}}));
}

TEST_F(ObservationMapTest, PhaseBoundsAcrossOneAndTwoFiles)
{
    SvPlan a{every(0, 300, 30), {}};
    Obs noL1;
    noL1.l1 = false;
    a.special = {{120, noL1}, {150, noL1}};
    SvPlan b{every(0, 300, 30), {}};
    b.special = {{90, noL1}};
    loadFile(5, {{3, a}});
    loadFile(6, {{3, b}});
    GpsTime prev, next, earliest, latest;
    GpsTime t = T(135);
    ASSERT_EQ(ph_phase_bounds(5, 0, 3, &t, 11, &prev, &next, &earliest, &latest), 0);
    EXPECT_DOUBLE_EQ(prev.seconds, 90);
    EXPECT_DOUBLE_EQ(next.seconds, 180);
    EXPECT_DOUBLE_EQ(earliest.seconds, 90);  // L2 is usable at 120
    EXPECT_DOUBLE_EQ(latest.seconds, 180);
    // Both files: the common usable epochs around 135 are 60 and 180.
    ASSERT_EQ(ph_phase_bounds(5, 6, 3, &t, 11, &prev, &next, &earliest, &latest), 0);
    EXPECT_DOUBLE_EQ(prev.seconds, 60);
    EXPECT_DOUBLE_EQ(next.seconds, 180);
    // Nothing before the first epoch; a satellite without a track gives zero times.
    t = T(0);
    ASSERT_EQ(ph_phase_bounds(5, 0, 3, &t, 11, &prev, &next, &earliest, &latest), 0);
    EXPECT_EQ(prev.week, 0);
    EXPECT_DOUBLE_EQ(next.seconds, 30);
    EXPECT_EQ(ph_rederive_at(5, 9, &t, 11), -1);
}

TEST_F(ObservationMapTest, BulkEditsAndTheAmbiguityModeRemarkHalfCycleL2)
{
    SvPlan p{every(0, 120, 30), {}};
    Obs half;
    half.l2Full = false;
    p.special = {{60, half}};
    loadFile(7, {{2, p}});
    using Spans = std::vector<std::pair<double, double>>;
    auto l2Removed = [] {
        TrackCursor* c = ph_cursor_open(7, 2);
        EpochView v;
        const GpsTime t = T(60);
        EXPECT_EQ(ph_cursor_seek(c, &t, &v), 0);
        ph_cursor_close(c);
        return (v.l2_phase & PH_PHASE_REMOVED) != 0;
    };
    // A mode other than 1 or 2 counts as mode 1: the marks are set and the mode stored as 1.
    ph_set_ambiguity_mode(0, 3);
    std::int32_t mode = 0, model = 0;
    ph_ambiguity_mode(&mode, &model);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(l2Removed());
    EXPECT_EQ(spans(undiffMap(7, 2, 1)), (Spans{{0, 30}, {90, 120}}));
    ph_set_ambiguity_mode(2, 6);  // model 6 refused
    ph_ambiguity_mode(&mode, &model);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(model, 3);
    EXPECT_FALSE(l2Removed());
    EXPECT_EQ(spans(undiffMap(7, 2, 1)), (Spans{{0, 120}}));
    ph_set_ambiguity_mode(1, 4);
    EXPECT_TRUE(l2Removed());
    ph_ambiguity_mode(&mode, &model);
    EXPECT_EQ(model, 4);

    // Disable everything at one epoch; enable_all brings every present observable back.
    GpsTime t = T(30);
    ASSERT_EQ(ph_set_enabled_range(7, 2, 2, &t, &t, 0), 0);
    ASSERT_EQ(ph_enable_all(), 0);
    ASSERT_EQ(ph_clear_removals(), 0);
    TrackCursor* c = ph_cursor_open(7, 2);
    for (std::int16_t move = 0;; move = 3) {
        EpochView v;
        if (ph_cursor_move(c, move, &v) != 0) break;
        EXPECT_TRUE(ph_phase_usable(v.l1_phase) && ph_phase_usable(v.l2_phase) && ph_c_code_usable(v.l1_code) &&
                    ph_p_code_usable(v.l2_code))
            << v.time.seconds;
        EXPECT_EQ(v.l1_code & PH_CODE_P_ENABLED, 0u);  // absent observables stay off
    }
    ph_cursor_close(c);
}

}  // namespace observation_map_test
