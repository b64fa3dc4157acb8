// The station manager's epoch models: double-difference ranges, partials and tides against an
// independent geometry, a satellite whose troposphere model fails left out of its epoch alone, the
// sweeps over the records, epoch-differenced group values, and the kinematic block of a new epoch.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/estimator/tropo.h"
#include "baseline-engine/mcdb/mcobsepoch.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_gambi.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace station_models_test {

// Drives the station records of a small synthetic run, two stations and four satellites, and
// compares the results with ranges computed here from plain distances. The fixture builds the run
// and its observation manager by hand. A test places the satellites, points the manager at an
// Epoch buffer or an epoch file, creates the station store, and then computes an epoch's models;
// group values and design rows are read from the store's current record, so they follow that step.
// The later tests add the ambiguity terms, the joint stepping of manager and records, and a
// complete code solution with its residual file.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr std::uint32_t kHandles[2] = {101, 102};
// Groups refer to positions in this list, not to satellite numbers: {0, 2} is satellite 3 against
// satellite 12. The run's list, the manager's list and the loaded epochs are filled in the same
// order.
constexpr std::uint8_t kSvs[4] = {3, 7, 12, 20};

using Xyz = std::array<double, 3>;

double dist(const Xyz& a, const Xyz& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// (second - first satellite at the rover) - (the same at the base).
double doubleDifference(const Xyz& base, const Xyz& rover, const Xyz& first, const Xyz& second)
{
    return (dist(second, rover) - dist(first, rover)) - (dist(second, base) - dist(first, base));
}

// One epoch of the manager: records for the groups (reference, satellite as indices of kSvs).
struct Epoch {
    std::vector<std::uint8_t> buffer;
    // The buffer is laid out as the manager's own epochs are: a header, then the records. There is
    // room for four records, so an epoch may be given at most four groups; a fifth would be
    // written past the end.
    Epoch(double seconds, std::initializer_list<std::array<int, 2>> groups)
        : buffer(sizeof(ObsEpochHeader) + 4 * sizeof(ObsRecord), 0)
    {
        ObsEpochHeader* h = obsmngr_header(buffer.data());
        h->time = GpsTime{2100, {}, seconds};
        h->count = static_cast<std::uint16_t>(groups.size());
        int g = 0;
        for (const auto& p : groups) {
            ObsRecord& r = obsmngr_records(buffer.data())[g++];
            r.receiver1 = 0;
            r.receiver2 = 1;
            r.reference = static_cast<std::int8_t>(p[0]);
            r.satellite = static_cast<std::int8_t>(p[1]);
        }
    }
};

// A run of a fixed base and a rover on a freshly opened database. The run, its file list, its
// satellite list and the a-priori matrices are heap memory that TearDown releases; the manager,
// the receivers and the loaded epochs are members of the fixture that the run merely points to.
class EpochModels : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        OpenNew();
        projinfo_set_engine_dir(FERRIX_ENGINE_DATA_DIR);
        const double llh[2][3] = {{35.7 * kDeg, 139.5 * kDeg, 50.0}, {35.7 * kDeg, 139.56 * kDeg, 80.0}};
        for (int k = 0; k < 2; ++k) {
            double xyz[3];
            geodetic_to_cartesian(1, llh[k], nullptr, RUN_ELLIPSOID_A, RUN_ELLIPSOID_B, xyz, nullptr);
            station[k] = {xyz[0], xyz[1], xyz[2]};
        }
        run = estimator_run_alloc(nullptr);
        ASSERT_NE(run, nullptr);
        run->file_count = 2;
        run->files = static_cast<RunFile*>(std::calloc(2, sizeof(RunFile)));
        for (int k = 0; k < 2; ++k) {
            RunFile& f = run->files[k];
            f.file_id = kHandles[k];
            mmalloc(3, 1, 1, &f.apriori_vector);
            mmalloc(3, 3, 2, &f.apriori_covariance);
            for (int c = 0; c < 3; ++c) {
                f.apriori_vector->row[c][0] = station[k][c];
                f.apriori_covariance->row[c][c] = 0.25;
                f.apriori_geodetic[c] = llh[k][c];
            }
        }
        run->sv_count = 5;
        run->sv_list = static_cast<std::uint8_t*>(std::calloc(5, 1));
        std::memcpy(run->sv_list, kSvs, 4);
        // The fifth entry has no loaded position and occurs in no group: the run's satellite list
        // may be longer than the manager's, so an index into one must not be taken as a bound for
        // the other.
        run->sv_list[4] = 33;
        run->processing_mode = RUN_MODE_STATIC;
        // How the groups are differenced, as the tests below bear out: 5 gives double differences
        // between the stations, 3 the difference of two satellites at the rover alone, and 8 the
        // change of the double difference since the previous epoch.
        run->differencing = 5;
        run->reference_file = &run->files[0];
        run->reference_file_id = kHandles[0];

        receivers[0].handle = kHandles[0];
        receivers[1].handle = kHandles[1];
        mgr.receivers = receivers;
        mgr.receiverCount = 2;
        // The cast takes const off a constant array, so nothing may write through this pointer.
        mgr.svs = const_cast<std::uint8_t*>(kSvs);
        mgr.svCount = 4;
        mgr.slots = 4;
        mgr.epochs = loaded;
        mgr.loadedCount = 2;
        run->obs_manager = &mgr;
        setSatellites(0.0);
    }
    void TearDown() override
    {
        // The station store goes first, while the run and its file list are still whole. The
        // manager is then unhooked, because it is a member of the fixture and not heap memory of
        // the run.
        stat_free(run);
        run->obs_manager = nullptr;
        for (int k = 0; k < 2; ++k) {
            mfree(&run->files[k].apriori_vector);
            mfree(&run->files[k].apriori_covariance);
        }
        mfree(&run->lsq_params);
        mfree(&run->lsq_covariance);
        mfree(&run->lsq_design);
        mfree(&run->lsq_residuals);
        mfree(&run->lsq_obs_cofactor);
        std::free(run->files);
        std::free(run->sv_list);
        std::free(run);
        tropo_zenith_cache_free();
        // Puts back the seams that tests replace with their own lambdas; they are process-wide and
        // would otherwise stay in place for later tests.
        estimator_seams_reset();
        McdbTest::TearDown();
    }

    // Satellites 20200 km from the base at fixed azimuths and elevations (degrees), turned by
    // `turn` degrees of azimuth; both receivers' loaded epochs carry them.
    void setSatellites(double turn, double lowElevation = 25.0)
    {
        // Only the third satellite, number 12, takes the adjustable elevation. The offsets are
        // north, east and up from the base: satellite 3 at azimuth 30 and elevation 60 lies about
        // 8747 km north, 5050 km east and 17494 km up.
        const double azel[4][2] = {{30.0, 60.0}, {200.0, 40.0}, {100.0, lowElevation}, {300.0, 50.0}};
        for (int i = 0; i < 4; ++i) {
            const double az = (azel[i][0] + turn) * kDeg, el = azel[i][1] * kDeg;
            const double neu[3] = {std::cos(el) * std::cos(az) * 20200e3, std::cos(el) * std::sin(az) * 20200e3,
                                   std::sin(el) * 20200e3};
            double xyz[3];
            local_to_cartesian_at(run->files[0].apriori_geodetic[0], run->files[0].apriori_geodetic[1],
                                  station[0].data(), 1, neu, nullptr, xyz, nullptr);
            sat[i] = {xyz[0], xyz[1], xyz[2]};
        }
        for (int k = 0; k < 2; ++k) {
            ObsEpoch& e = loaded[k];
            // This clears the receivers' positions, clocks and time tags as well, so a test that
            // needs them must set them after its last call of setSatellites.
            std::memset(static_cast<void*>(&e), 0, sizeof e);
            e.owner = kHandles[k];
            e.count = 4;
            for (int i = 0; i < 4; ++i) {
                e.entries[i].sv = kSvs[i];
                e.entries[i].x = sat[i][0];
                e.entries[i].y = sat[i][1];
                e.entries[i].z = sat[i][2];
                // The table is indexed by satellite number and points into the same epoch's
                // entries; a plain copy of an ObsEpoch would still point into the original.
                e.bySv[kSvs[i]] = &e.entries[i];
            }
        }
    }
    void show(Epoch& now, Epoch* before = nullptr)
    {
        // The manager gets pointers, not copies: the Epoch must outlive its use, and a change made
        // later in its buffer is seen by the run. Without a second argument there is no previous
        // epoch.
        mgr.currentEpoch = now.buffer.data();
        mgr.previousEpoch = before ? before->buffer.data() : nullptr;
    }
    // The rover's coordinates are estimated: parameters 1 to 3.
    void estimateRover()
    {
        mmalloc(3, 1, 1, &run->lsq_params);
        mmalloc(3, 3, 2, &run->lsq_covariance);
        for (int c = 0; c < 3; ++c) {
            run->lsq_params->row[c][0] = station[1][c];
            run->lsq_covariance->row[c][c] = 0.01;
        }
        // Parameter numbers count from 1, so parameter 1 is row 0 of lsq_params. A number of 0
        // means that nothing is estimated, as for the base here.
        run->files[1].position_param = 1;
    }
    Xyz tidedStation(int k)
    {
        // The tide is read from the current station record, so this is meaningful only after an
        // epoch's models have been computed.
        const StatStaticBlock b = stat_get_static_block(stat_block(run->statistics, run->statistics->cur_record, k));
        return {station[k][0] + b.tide[0], station[k][1] + b.tide[1], station[k][2] + b.tide[2]};
    }
    GroupModel values(int g, std::uint32_t flags, std::int16_t* rc)
    {
        // The status goes out through rc rather than being checked here, because some tests expect
        // a group to fail.
        GroupModel out{};
        *rc = stat_group_values(run, flags, g, &out);
        return out;
    }

    EstimatorRun* run = nullptr;
    ObsManager mgr{};
    ObsReceiver receivers[2]{};
    ObsEpoch loaded[2];
    Xyz station[2];
    std::array<Xyz, 4> sat;
};

// Tides are switched by max_baseline_length alone; the stations themselves stay where they are.
// The independent ranges are computed from the tide-displaced positions, so a tide applied to only
// one of range and partials would show up.
TEST_F(EpochModels, DoubleDifferencesMatchTheGeometryWithTidesBeyondTheLimit)
{
    estimateRover();
    struct Case {
        std::uint16_t differencing;
        double longest;
        bool tides;
    };
    // The limit is exclusive: 150 km brings tides in, exactly 100 km does not. The last case has
    // them with a length of 0, since its ranges are not differenced between the stations and the
    // tide cannot cancel.
    for (const Case c : {Case{5, 50e3, false}, Case{5, 150e3, true}, Case{5, 100e3, false}, Case{3, 0.0, true}}) {
        SCOPED_TRACE(c.differencing);
        run->differencing = c.differencing;
        run->max_baseline_length = c.longest;
        ASSERT_NE(stat_create(run, 4), nullptr);
        Epoch e(3600.0, {{0, 1}, {0, 2}});
        show(e);
        ASSERT_EQ(stat_epoch_models(run, 1, 0, 0), 0);
        const StatStaticBlock rover = stat_get_static_block(stat_block(run->statistics, run->statistics->cur_record, 1));
        const double tide = std::sqrt(rover.tide[0] * rover.tide[0] + rover.tide[1] * rover.tide[1] +
                                      rover.tide[2] * rover.tide[2]);
        if (c.tides) {
            EXPECT_GT(tide, 0.001);
            EXPECT_LT(tide, 0.6);
        } else {
            EXPECT_EQ(tide, 0.0);
        }
        // Both satellites of each group were entered in both blocks once.
        EXPECT_EQ(rover.entries, 3);
        const Xyz b = tidedStation(0), v = tidedStation(1);
        for (int g = 0; g < 2; ++g) {
            std::int16_t rc;
            const GroupModel m = values(g, PARAM_COORDINATES, &rc);
            ASSERT_EQ(rc, 0);
            const Xyz& s1 = sat[0];
            const Xyz& s2 = sat[g + 1];
            if (c.differencing == 3) {
                EXPECT_NEAR(m.range_diff, dist(s2, v) - dist(s1, v), 1e-6);
            } else if (c.differencing == 5) {
                EXPECT_NEAR(m.range_diff, doubleDifference(b, v, s1, s2), 1e-6);
            }
            // The rover's partials are the difference of the unit vectors from the satellites; the
            // base estimates nothing.
            for (int k = 0; k < 3; ++k) {
                // The derivative of a range by the station's position is (station - satellite) /
                // range; the group's partial is that of the second satellite minus that of the
                // first. It is formed at the displaced position, like the range.
                const double expected = (v[k] - s2[k]) / dist(s2, v) - (v[k] - s1[k]) / dist(s1, v);
                EXPECT_NEAR(m.rover_partials[k], expected, 1e-9);
                EXPECT_EQ(m.base_partials[k], 0.0);
            }
            // Without the coordinate flag the partials stay zero.
            const GroupModel bare = values(g, 0, &rc);
            EXPECT_EQ(bare.range_diff, m.range_diff);
            EXPECT_EQ(bare.rover_partials[0], 0.0);
        }
        // Each case starts with an empty store, so no record made under another differencing or
        // length is reused.
        stat_free(run);
    }
}

TEST_F(EpochModels, SatelliteBelowTheTroposphereModelsLimitIsLeftOutAndTheRestModelled)
{
    run->controls.TropoModel = TROPO_SAASTAMOINEN;
    setSatellites(0.0, 5.0);  // satellite 12 at 5 degrees, below 0.174 rad
    ASSERT_NE(stat_create(run, 4), nullptr);
    // The failing satellite's group comes first; the group after it is still modelled.
    Epoch e(3600.0, {{0, 2}, {0, 1}});
    show(e);
    // The call reports success although one satellite cannot be modelled. The failure shows only
    // in the status of the groups that use it: 5 degrees are 0.087 rad, below the limit, so group
    // 0 gives -1 while group 1 is complete.
    ASSERT_EQ(stat_epoch_models(run, 1, 0, 0), 0);
    std::int16_t rc;
    values(0, 0, &rc);
    EXPECT_EQ(rc, -1);
    const GroupModel m = values(1, 0, &rc);
    ASSERT_EQ(rc, 0);
    // The range difference is kept apart from the troposphere: it equals the bare geometry even
    // with a model switched on.
    EXPECT_NEAR(m.range_diff, doubleDifference(station[0], station[1], sat[0], sat[1]), 1e-6);
    // 6.5 km apart and 30 m in height: a few millimetres to centimetres of troposphere.
    EXPECT_NE(m.tropo_diff, 0.0);
    EXPECT_LT(std::fabs(m.tropo_diff), 0.05);
    // The same satellite at 25 degrees is modelled.
    setSatellites(0.0, 25.0);
    // A new store is made so that nothing recorded for the satellite at 5 degrees can serve for 25
    // degrees.
    stat_free(run);
    ASSERT_NE(stat_create(run, 4), nullptr);
    ASSERT_EQ(stat_epoch_models(run, 1, 0, 0), 0);
    values(0, 0, &rc);
    EXPECT_EQ(rc, 0);
}

TEST_F(EpochModels, SweepsAppendThenReadTheRecordsAndCheckTheirTimes)
{
    ASSERT_NE(stat_create(run, 4), nullptr);
    StationEpochStore* s = run->statistics;
    Epoch e0(3600.0, {{0, 1}, {0, 2}}), e1(3630.0, {{0, 1}, {0, 2}}), e2(3660.0, {{0, 1}, {0, 2}});
    Epoch* epochs[3] = {&e0, &e1, &e2};
    std::vector<double> first;
    for (int i = 0; i < 3; ++i) {
        // Turning the satellites by 2 degrees per epoch gives the three records different ranges,
        // so reading the wrong record later cannot pass unnoticed.
        setSatellites(2.0 * i);
        show(*epochs[i]);
        // On the first sweep a step past the last record appends one. STAT_FIRST begins a sweep
        // and counts it; STAT_NEXT carries it on.
        ASSERT_EQ(stat_epoch_begin(run, i == 0 ? STAT_FIRST : STAT_NEXT, 0), 0);
        std::int16_t rc;
        first.push_back(values(1, 0, &rc).range_diff);
        EXPECT_NEAR(first.back(), doubleDifference(station[0], station[1], sat[0], sat[2]), 1e-6);
    }
    EXPECT_EQ(s->record_count, 3);
    EXPECT_EQ(s->sweep_count, 1);

    // The second sweep, backward, reads the records; the satellite positions come from them
    // even when the manager has no receiver epochs loaded.
    mgr.loadedCount = 0;
    for (int i = 2; i >= 0; --i) {
        show(*epochs[i]);
        // STAT_LAST begins the second sweep from the far end. The record count stays at 3 while
        // the sweep count rises to 2, which shows that the records are read and not appended
        // again. The satellites still stand where the last epoch left them, so the earlier ranges
        // can only come from the records.
        ASSERT_EQ(stat_epoch_begin(run, i == 2 ? STAT_LAST : STAT_PREVIOUS, 0), 0);
        EXPECT_EQ(s->record_index, i);
        std::int16_t rc;
        EXPECT_NEAR(values(1, 0, &rc).range_diff, first[i], 1e-9);
    }
    EXPECT_EQ(s->record_count, 3);
    EXPECT_EQ(s->sweep_count, 2);
    // Before the first record there is none.
    EXPECT_EQ(stat_epoch_begin(run, STAT_PREVIOUS, 0), -1);

    // The record of a time, recomputed; a time between records has none.
    EXPECT_EQ(stat_seek(run, GpsTime{2100, {}, 3630.0}, 0), 0);
    // 3630 s is the second of the three records, hence index 1. The match is by time and not by
    // nearest record: 3645 s, halfway to the next one, gives -1.
    EXPECT_EQ(s->record_index, 1);
    std::int16_t rc;
    EXPECT_NEAR(values(1, 0, &rc).range_diff, first[1], 1e-9);
    EXPECT_EQ(stat_seek(run, GpsTime{2100, {}, 3645.0}, 0), -1);

    // A sweep whose manager stands at another epoch than the record.
    show(e1);
    // STAT_FIRST goes to the record of 3600 s while the manager shows 3630 s. The mismatch is
    // reported as 12, distinct from the -1 for a record that does not exist; otherwise
    // observations of one epoch would be combined with the geometry of another.
    EXPECT_EQ(stat_epoch_begin(run, STAT_FIRST, 0), 12);
}

TEST_F(EpochModels, EpochDifferencedGroupsSubtractThePreviousEpochOrItsReferenceCombination)
{
    run->differencing = 8;
    run->files[1].position_param = 1;
    ASSERT_NE(stat_create(run, 4), nullptr);
    // Epoch 0 against satellite 3; epoch 1 keeps the pairing 3-7 and adds 7-12, which is
    // (3-12) - (3-7) of the epoch before, and 7-3, for which the epoch before has no group.
    Epoch e0(3600.0, {{0, 1}, {0, 2}});
    setSatellites(0.0);
    // A copy is needed, because the next setSatellites overwrites sat and the expected values use
    // both epochs.
    const std::array<Xyz, 4> before = sat;
    show(e0);
    ASSERT_EQ(stat_epoch_begin(run, STAT_FIRST, 0), 0);

    Epoch e1(3630.0, {{0, 1}, {1, 2}, {1, 0}});
    setSatellites(3.0);
    // The earlier epoch is handed over as well: its groups tell which pairings existed, and with
    // them how the previous double difference is to be formed.
    show(e1, &e0);
    ASSERT_EQ(stat_epoch_begin(run, STAT_NEXT, 0), 0);
    const Xyz& b = station[0];
    const Xyz& v = station[1];
    std::int16_t rc;
    const GroupModel same = values(0, PARAM_COORDINATES, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_NEAR(same.range_diff,
                doubleDifference(b, v, sat[0], sat[1]) - doubleDifference(b, v, before[0], before[1]), 1e-6);
    // The partials of a triple difference are the change of the double difference's partials.
    auto partial = [&](const std::array<Xyz, 4>& at, int first, int second, int k) {
        return (v[k] - at[second][k]) / dist(at[second], v) - (v[k] - at[first][k]) / dist(at[first], v);
    };
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(same.rover_partials[k], partial(sat, 0, 1, k) - partial(before, 0, 1, k), 1e-12);
        EXPECT_NE(same.rover_partials[k], 0.0);
    }
    const GroupModel changed = values(1, 0, &rc);
    ASSERT_EQ(rc, 0);
    // The pair 7-12 is rebuilt from two pairs that share satellite 3. If 3-12 were 8 m and 3-7
    // were 5 m, 7-12 would be 8 - 5 = 3 m.
    const double previous = doubleDifference(b, v, before[0], before[2]) - doubleDifference(b, v, before[0], before[1]);
    EXPECT_NEAR(changed.range_diff, doubleDifference(b, v, sat[1], sat[2]) - previous, 1e-6);
    // The old reference as the new satellite: the reversed pair of the epoch before.
    const GroupModel reversed = values(2, PARAM_COORDINATES, &rc);
    ASSERT_EQ(rc, 0);
    // The earlier epoch has 3-7 but not 7-3, which is its negative. Subtracting the negative makes
    // the sum here, for the range and for the partials below alike.
    EXPECT_NEAR(reversed.range_diff, doubleDifference(b, v, sat[1], sat[0]) + doubleDifference(b, v, before[0], before[1]),
                1e-6);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(reversed.rover_partials[k], partial(sat, 1, 0, k) + partial(before, 0, 1, k), 1e-12);
}

// Runs one kinematic epoch twice, first with free stations and then with held ones. The two rounds
// use the same receiver data apart from the time tags, so a changed position or covariance comes
// from the hold switch.
TEST_F(EpochModels, KinematicNewEpochTakesTheCodeSolutionUnlessStationsAreHeld)
{
    run->processing_mode = RUN_MODE_KINEMATIC;
    const Xyz code = {station[1][0] + 3.0, station[1][1] - 4.0, station[1][2] + 12.0};
    for (const int hold : {0, 1}) {
        SCOPED_TRACE(hold);
        run->controls.HoldStationPositionsFixed = static_cast<std::uint8_t>(hold);
        for (int c = 0; c < 3; ++c) {
            // The a-priori position and variance are set anew in each round, so the second does
            // not depend on what the first left there.
            run->files[1].apriori_vector->row[c][0] = station[1][c];
            run->files[1].apriori_covariance->row[c][c] = 0.25;
        }
        for (int k = 0; k < 2; ++k) {
            // The base's own code solution is put 50 m off. It must not be taken up: the reference
            // station keeps its a-priori position in both rounds.
            loaded[k].x = k ? code[0] : station[0][0] + 50.0;
            loaded[k].y = k ? code[1] : station[0][1];
            loaded[k].z = k ? code[2] : station[0][2];
            loaded[k].clock = k ? -2.5e-6 : 1e-6;
            loaded[k].pdop = k ? 2.5f : 1.5f;
        }
        // The second time round the receivers' epochs carry time tags: the base's is the epoch's,
        // the rover's lies 1.2004 ms before it, which its clock term takes up.
        loaded[0].time = hold ? GpsTime{2100, {}, 3600.0} : GpsTime{};
        loaded[1].time = hold ? GpsTime{2100, {}, 3600.0 - 0.0012004} : GpsTime{};
        ASSERT_NE(stat_create(run, 4), nullptr);
        Epoch e(3600.0, {{0, 1}});
        show(e);
        ASSERT_EQ(stat_epoch_models(run, 1, 0, 0), 0);
        const StatKinematicBlock base = stat_get_kinematic_block(stat_block(run->statistics, run->statistics->cur_record, 0));
        const StatKinematicBlock rover =
            stat_get_kinematic_block(stat_block(run->statistics, run->statistics->cur_record, 1));
        // The reference keeps its position; the rover takes the code solution with 1000 m2.
        EXPECT_EQ(base.position[0], station[0][0]);
        EXPECT_EQ(base.clock_us, 1);
        // The block holds whole microseconds. Without time tags the rover's clock of -2.5 us is
        // rounded away from zero to -3. With them the rover's tag lies 1200.4 us early, and 1200.4
        // - 2.5 = 1197.9 rounds to 1198.
        EXPECT_EQ(rover.clock_us, hold ? 1198 : -3);
        const Xyz want = hold ? station[1] : code;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rover.position[c], want[c]);
        // Entries 0 and 5 are the first and last diagonal terms of the packed 3 x 3 covariance. A
        // held rover keeps its a-priori 0.25 m2; a free one gets 1000 m2, about 32 m of standard
        // deviation, so the code solution serves as a start value and hardly constrains the epoch.
        EXPECT_FLOAT_EQ(rover.covariance[0], hold ? 0.25f : 1000.0f);
        EXPECT_FLOAT_EQ(rover.covariance[5], hold ? 0.25f : 1000.0f);
        EXPECT_FLOAT_EQ(rover.code_precision, 2.5f);
        EXPECT_DOUBLE_EQ(run->files[1].epoch_value, 2.5);
        EXPECT_EQ(rover.status & 0xFu, 2u);  // both satellites entered
        // The group is modelled from the rover's new position.
        std::int16_t rc;
        EXPECT_NEAR(values(0, 0, &rc).range_diff, doubleDifference(station[0], want, sat[0], sat[1]), 1e-6);
        stat_free(run);
    }
}

// The ambiguity terms of phase rows from the observable's own set: -1 at the first satellite's
// arc, +1 at the second's and at its group record, each used arc counted; a fixed arc without a
// parameter adds its value only; without resolution the value moves into the observation; a pair
// whose satellite has no arc at the epoch is left out.
TEST_F(EpochModels, AmbiguityRowsTakeTheArcColumnsAndCountTheirUse)
{
    // This sets the rover's position parameter and fills three-row matrices. The parameter vector
    // is then replaced by one of eight rows, since the ambiguity parameters need more; the old one
    // is freed first.
    estimateRover();
    mmalloc(2, 8, 1, &run->lsq_design);
    mmalloc(2, 1, 1, &run->lsq_residuals);
    // The rover's coordinates, then three ambiguity parameters.
    mfree(&run->lsq_params);
    mmalloc(8, 1, 1, &run->lsq_params);
    // Rows 0 to 2 are the rover's coordinates and row 3 stays unused. Rows 4, 5 and 6 hold
    // ambiguity parameters 5, 6 and 7.
    for (int i = 0; i < 8; ++i) run->lsq_params->row[i][0] = i < 3 ? station[1][i] : 0.0;
    run->lsq_params->row[4][0] = 1.0;   // first satellite's arc
    run->lsq_params->row[5][0] = 2.0;   // second satellite's arc
    run->lsq_params->row[6][0] = 0.25;  // its group record
    ASSERT_NE(stat_create(run, 4), nullptr);
    Epoch e(3600.0, {{0, 1}, {0, 2}});
    show(e);
    ASSERT_EQ(stat_epoch_models(run, 1, 0, 0), 0);

    std::vector<AmbArc> arcs(4);
    for (AmbArc& a : arcs) a = AmbArc{};
    arcs[0].state = arcs[1].state = arcs[2].state = AMB_DATUM;
    // The stored values are the state's, so that moving a term into the observation changes
    // nothing of the misclosure.
    arcs[0].value = 1.0;
    arcs[1].value = 2.0;
    arcs[3].value = 0.25;
    arcs[0].param_index = 5;
    arcs[1].param_index = 6;
    // The fourth arc belongs to no satellite. It is reached only through the second arc, as its
    // group record, and adds its own term and its own design column.
    arcs[1].group = &arcs[3];
    arcs[3].param_index = 7;
    // A fixed arc without a parameter number: it has no column in the design, and its value of 3.0
    // is taken off the observation in either mode.
    arcs[2].fixed = 1;
    arcs[2].value = 3.0;
    std::vector<AmbSatellite> satellites(run->sv_count);
    // The set has an entry for each of the run's five satellites, in the order of sv_list. The
    // last two keep an arc count of 0 and a null arc pointer.
    for (std::uint16_t i = 0; i < run->sv_count; ++i) satellites[i] = AmbSatellite{run->sv_list[i], 0, 0, nullptr, 0.0, 0.0, 0};
    for (int i = 0; i < 3; ++i) {
        satellites[i].arc_count = 1;
        satellites[i].arcs = &arcs[i];
        satellites[i].at_epoch = 1;
    }
    // The set, the satellites and the arcs point at one another without copying, so these locals
    // must stay alive and unmoved until the last call that builds rows.
    AmbiguitySet set{nullptr, run->sv_count, satellites.data()};
    RunBaseline baseline{};
    baseline.observable_count = 1;
    baseline.combination_obs_index[0] = baseline.combination_obs_index[1] = -1;
    RunObservable& o = baseline.observables[0];
    o.observable[0] = OBSKIND_PHASE;
    o.observable[1] = COMB_L1;
    o.cycle_length = combination_cycle_length(COMB_L1);
    o.ambiguities = &set;
    const ObsVectorEntry rows[2] = {{-1, 0, {}, 10.0, 0.01}, {-1, 1, {}, 20.0, 0.01}};
    std::int16_t rc;
    const GroupModel m[2] = {values(0, PARAM_COORDINATES, &rc), values(1, PARAM_COORDINATES, &rc)};
    // Second satellite's arc plus its group record, minus the first satellite's arc: 2.0 - 1.0 +
    // 0.25 = 1.25 for the first row. The second uses the fixed arc, 3.0 - 1.0 = 2.0.
    const double ambiguity[2] = {2.0 - 1.0 + 0.25, 3.0 - 1.0};

    struct Case {
        std::uint32_t flags;
        bool atEpoch;
    };
    for (const Case c : {Case{PARAM_COORDINATES | PARAM_AMBIGUITIES, true}, Case{PARAM_COORDINATES, true},
                         Case{PARAM_COORDINATES | PARAM_AMBIGUITIES, false}}) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.atEpoch);
        // Building rows adds to the counts, so they are cleared before each case.
        for (AmbArc& a : arcs) a.use_count = 0;
        satellites[2].at_epoch = c.atEpoch ? 1 : 0;
        o.obs_param_flags = c.flags;
        ASSERT_EQ(model_build_rows(run, &baseline, 0, rows, 2, 0), 0);
        const bool resolve = c.flags & PARAM_AMBIGUITIES;
        for (int r = 0; r < 2; ++r) {
            SCOPED_TRACE(r);
            if (r == 1 && !c.atEpoch) {
                // The row of the missing satellite keeps its place and is all zero; the other row
                // is not shifted up.
                EXPECT_EQ(run->lsq_residuals->row[r][0], 0.0);
                for (int k = 0; k < 8; ++k) EXPECT_EQ(run->lsq_design->row[r][k], 0.0);
                continue;
            }
            // The misclosure is the same whether the ambiguity is estimated or moved.
            EXPECT_NEAR(run->lsq_residuals->row[r][0],
                        rows[r].value - m[r].range_diff - m[r].tropo_diff - m[r].antenna_diff - ambiguity[r], 1e-9);
            EXPECT_EQ(run->lsq_design->row[r][4], resolve ? -1.0 : 0.0);
            // The second arc and its group record appear in the first row only. The second row
            // uses the fixed arc, which has no column.
            EXPECT_EQ(run->lsq_design->row[r][5], resolve && r == 0 ? 1.0 : 0.0);
            EXPECT_EQ(run->lsq_design->row[r][6], resolve && r == 0 ? 1.0 : 0.0);
        }
        // The first arc is the reference of both rows and counts twice, or once when the second
        // row is left out. Arcs are counted as used even where their term is moved into the
        // observation.
        EXPECT_EQ(arcs[0].use_count, c.atEpoch ? 2 : 1);
        EXPECT_EQ(arcs[1].use_count, 1);
        EXPECT_EQ(arcs[3].use_count, 1);
        EXPECT_EQ(arcs[2].use_count, c.atEpoch ? 1 : 0);
    }
}

TEST_F(EpochModels, RowsTakeTheFlaggedGroupsAndMoveTheOthersIntoTheObservation)
{
    estimateRover();
    run->files[1].tropo_param = 4;
    run->controls.TropoModel = TROPO_SAASTAMOINEN;
    mmalloc(2, 6, 1, &run->lsq_design);
    mmalloc(2, 1, 1, &run->lsq_residuals);
    mmalloc(2, 2, 2, &run->lsq_obs_cofactor);
    ASSERT_NE(stat_create(run, 4), nullptr);
    Epoch e(3600.0, {{0, 1}, {0, 2}});
    show(e);
    ASSERT_EQ(stat_epoch_models(run, 1, 0, 0), 0);
    // The ionosphere differences are written straight into the current groups, 0.2 and 0.4, so the
    // expected values do not depend on an ionosphere model.
    for (int g = 0; g < 2; ++g) run->statistics->cur_groups[g].iono_diff = 0.2 * (g + 1);
    // Stands in for the ambiguity lookup. The pair holds positions in the satellite list, so
    // groups {0, 1} and {0, 2} give 0.5 and 1.0; TearDown removes the function again.
    estimator_seams().amb_dd_value = [](EstimatorRun*, RunBaseline*, std::int16_t, const std::int16_t* pair,
                                        double* value) -> std::int16_t {
        *value = 0.5 * pair[1];
        return 0;
    };
    RunBaseline baseline{};
    baseline.observable_count = 1;
    baseline.baseline_iono = 1;
    baseline.combination_obs_index[0] = baseline.combination_obs_index[1] = -1;
    RunObservable& o = baseline.observables[0];
    o.iono_kind = 2;
    o.iono_coefficient = 1.5;
    const ObsVectorEntry rows[2] = {{-1, 0, {}, 10.0, 0.01}, {-1, 1, {}, 20.0, 0.01}};
    std::int16_t rc;
    GroupModel m[2] = {values(0, PARAM_COORDINATES | PARAM_ZENITH_DELAYS, &rc),
                       values(1, PARAM_COORDINATES | PARAM_ZENITH_DELAYS, &rc)};
    // With a difference of zero, a troposphere term left out of the rows would go unseen.
    ASSERT_NE(m[1].tropo_diff, 0.0);

    struct Case {
        std::uint8_t kind;
        std::uint32_t flags;
        bool geometry, ambiguity, iono;
        int columns;
    };
    // The kind of observable decides which terms come off. Phase loses geometry, ambiguity and
    // ionosphere; code has no ambiguity; phase minus code has no geometry and therefore no
    // coordinate columns even when the flag asks for them; kind 6 keeps its value untouched. For
    // the first phase row, 10 loses the range and the troposphere, then 0.5, then 0.2 * 1.5 = 0.3.
    for (const Case c : {Case{OBSKIND_PHASE, PARAM_COORDINATES | PARAM_ZENITH_DELAYS, true, true, true, 4},
                         Case{OBSKIND_PHASE, 0, true, true, true, 0}, Case{OBSKIND_CODE, PARAM_COORDINATES, true, false, true, 3},
                         Case{OBSKIND_PHASE_MINUS_CODE, PARAM_COORDINATES, false, true, true, 0},
                         Case{6, 0, false, false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.flags);
        o.observable[0] = c.kind;
        o.observable[1] = COMB_L1;
        o.obs_param_flags = c.flags;
        ASSERT_EQ(model_build_rows(run, &baseline, 0, rows, 2, 0), 0);
        // The matrix was allocated with six columns, but the call sets its column count to what
        // the rows need: 3 for coordinates, 4 with the zenith delay, and 0 when nothing is
        // estimated.
        EXPECT_EQ(run->lsq_design->columns, c.columns);
        EXPECT_EQ(run->lsq_residuals->rows, 2);
        for (int r = 0; r < 2; ++r) {
            double expected = rows[r].value;
            if (c.geometry) expected -= m[r].range_diff + m[r].tropo_diff;
            if (c.ambiguity) expected -= 0.5 * (r + 1);
            if (c.iono) expected -= 0.2 * (r + 1) * 1.5;
            EXPECT_NEAR(run->lsq_residuals->row[r][0], expected, 1e-9);
            if (c.flags & PARAM_COORDINATES && c.geometry)
                for (int k = 0; k < 3; ++k) EXPECT_EQ(run->lsq_design->row[r][k], m[r].rover_partials[k]);
            if (c.columns == 4) EXPECT_EQ(run->lsq_design->row[r][3], m[r].rover_tropo_partial);
        }
    }

    // A row without a second receiver takes the first receiver's partials only.
    run->files[0].position_param = 4;
    // Distinct values, 1 to 3 for the base and 4 to 6 for the rover, show whose partials end up in
    // the row. The base's coordinates are now parameters 4 to 6, so its partials belong in columns
    // 3 to 5.
    GroupModel& g0 = run->statistics->cur_groups[0];
    for (int k = 0; k < 3; ++k) {
        g0.base_partials[k] = k + 1.0;
        g0.rover_partials[k] = k + 4.0;
    }
    // Changing the record in the epoch's buffer is enough, because the manager points at that
    // buffer.
    obsmngr_records(e.buffer.data())[0].receiver2 = -1;
    o.observable[0] = OBSKIND_CODE;
    o.obs_param_flags = PARAM_COORDINATES;
    ASSERT_EQ(model_build_rows(run, &baseline, 0, rows, 1, 0), 0);
    // The count reaches up to the highest parameter in use. Columns 0 to 2, the rover's, are still
    // there and must have been cleared.
    EXPECT_EQ(run->lsq_design->columns, 6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(run->lsq_design->row[0][k], 0.0);
        EXPECT_EQ(run->lsq_design->row[0][3 + k], k + 1.0);
    }
    // A group left out of the epoch gives a zero row.
    run->statistics->cur_group_ok[0] = 0;
    // No row uses a parameter any more, so the design shrinks to no columns; the six of the call
    // before must not remain.
    ASSERT_EQ(model_build_rows(run, &baseline, 0, rows, 1, 0), 0);
    EXPECT_EQ(run->lsq_residuals->row[0][0], 0.0);
    EXPECT_EQ(run->lsq_design->columns, 0);
}

// Steps through a manager that reads its epochs from a file, while the station records grow on the
// first sweep and are reused on later ones. It checks where both stand after a successful step and
// after one that runs out of epochs.
TEST_F(EpochModels, StepsMoveTheManagerAndTheRecordsTogether)
{
    // The manager's epoch file of a later pass: three epochs 30 s apart.
    Epoch e0(3600.0, {{0, 1}, {0, 2}}), e1(3630.0, {{0, 1}, {0, 2}}), e2(3660.0, {{0, 1}, {0, 2}});
    mgr.recordSize = static_cast<std::uint32_t>(e0.buffer.size());
    const std::string path = dir.path() + "/epochs.obs";
    mgr.file = bfile_open(path.c_str(), static_cast<int>(mgr.recordSize), 4, "w+b");
    ASSERT_NE(mgr.file, nullptr);
    Epoch* epochs[3] = {&e0, &e1, &e2};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(bfile_write(mgr.file, i, epochs[i]->buffer.data()), 0);
    mgr.epochCount = 3;
    // No epoch is loaded yet; the first step has to bring one in.
    mgr.current = -1;
    mgr.first = GpsTime{2100, {}, 3600.0};
    mgr.last = GpsTime{2100, {}, 3660.0};
    // The manager reads from the file into these two buffers, so they must be at least recordSize
    // long and live as long as the stepping goes on.
    std::vector<std::uint8_t> current(mgr.recordSize), previous(mgr.recordSize);
    mgr.currentEpoch = current.data();
    mgr.previousEpoch = previous.data();
    RunPair pair{kHandles[0], kHandles[1]};
    run->pairs = &pair;
    run->baseline_count = 1;
    run->span_start = mgr.first;
    run->span_end = mgr.last;
    ASSERT_NE(stat_create(run, 4), nullptr);
    StationEpochStore* s = run->statistics;
    const GpsTime start = run->span_start, end = run->span_end;
    auto seconds = [&] { return obsmngr_header(mgr.currentEpoch)->time.seconds; };

    struct Step {
        int step;
        double from, to;
        std::int16_t rc;
        double at;        // the manager's epoch afterwards
        int recordIndex;  // the station record's
        int records, sweeps;
    };
    // The steps form one sequence, and each row depends on the state left by the one before; they
    // cannot be reordered or run singly. FIRST and LAST raise the sweep count, also when they
    // begin at the edge of a narrower window.
    const Step steps[] = {
        {CONTROL_FIRST, 3600, 3660, 0, 3600, 0, 1, 1},     {CONTROL_NEXT, 3600, 3660, 0, 3630, 1, 2, 1},
        {CONTROL_NEXT, 3600, 3660, 0, 3660, 2, 3, 1},      {CONTROL_NEXT, 3600, 3660, -1, 3660, 2, 3, 1},
        {CONTROL_LAST, 3600, 3660, 0, 3660, 2, 3, 2},      {CONTROL_PREVIOUS, 3600, 3660, 0, 3630, 1, 3, 2},
        {CONTROL_PREVIOUS, 3630, 3660, -1, 3600, 1, 3, 2},  // before the start
        {CONTROL_FIRST, 3630, 3660, 0, 3630, 1, 3, 3},     // a window's start: seek, a sweep begun
        {CONTROL_NEXT, 3630, 3630, -1, 3660, 1, 3, 3},     // past the window's end
        {CONTROL_LAST, 3600, 3630, 0, 3630, 1, 3, 4},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << st.step << " " << st.from << ".." << st.to);
        const GpsTime from{2100, {}, st.from}, to{2100, {}, st.to};
        // Where a row covers the full span, the run's own start and end are passed on; otherwise a
        // window is built from the row's seconds.
        EXPECT_EQ(control_step_epoch(run, 0, st.step, st.from == 3600 ? start : from, st.to == 3660 ? end : to, 0,
                                     0),
                  st.rc);
        EXPECT_EQ(seconds(), st.at);
        // After a failed step the two may stand apart. Stepping back from 3630 with a start of
        // 3630, the manager has already moved to 3600 when the limit is found, while the station
        // record stays at index 1. A new FIRST or LAST brings them together again.
        EXPECT_EQ(s->record_index, st.recordIndex);
        EXPECT_EQ(s->record_count, st.records);
        EXPECT_EQ(s->sweep_count, st.sweeps);
        if (st.rc == 0) {
            EXPECT_EQ(stat_get_time(s->cur_record).seconds, st.at);
            std::int16_t rc;
            values(0, 0, &rc);
            EXPECT_EQ(rc, 0);
        }
    }
    // The pair is a local of this test, so the run must not keep its address.
    run->pairs = nullptr;
    bfile_close(mgr.file, 1);
    mgr.file = nullptr;
}

TEST_F(EpochModels, CodePassSolvesTheRoverFromDoubleDifferences)
{
    // The ionosphere state and the ambiguity mode are process-wide: they are set to known values
    // here and reset at the end of the test.
    ionomngr_reset_state();
    ph_set_ambiguity_mode(1, 3);
    // Three epochs of L1 code double differences against satellite 3 that fit the true rover.
    std::vector<Epoch> epochs;
    for (int i = 0; i < 3; ++i) {
        epochs.emplace_back(3600.0 + 30.0 * i, std::initializer_list<std::array<int, 2>>{{0, 1}, {0, 2}, {0, 3}});
        for (int g = 0; g < 3; ++g) {
            ObsRecord& r = obsmngr_records(epochs.back().buffer.data())[g];
            // The observations are exact double differences of the true geometry, without noise.
            // The right solution therefore leaves residuals near zero, and a misplaced rover
            // cannot be blamed on the data.
            r.l1Code = doubleDifference(station[0], station[1], sat[0], sat[g + 1]);
            r.l1CodeVariance = 0.25f;
            r.flags = OBSREC_L1_CODE;
        }
    }
    mgr.cycles.lane[0].length = mgr.cycles.lane[0].square = 1.0;
    mgr.recordSize = static_cast<std::uint32_t>(epochs[0].buffer.size());
    const std::string path = dir.path() + "/epochs.obs";
    mgr.file = bfile_open(path.c_str(), static_cast<int>(mgr.recordSize), 4, "w+b");
    ASSERT_NE(mgr.file, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(bfile_write(mgr.file, i, epochs[i].buffer.data()), 0);
    mgr.epochCount = 3;
    mgr.current = -1;
    mgr.first = GpsTime{2100, {}, 3600.0};
    mgr.last = GpsTime{2100, {}, 3660.0};
    std::vector<std::uint8_t> current(mgr.recordSize), previous(mgr.recordSize);
    mgr.currentEpoch = current.data();
    mgr.previousEpoch = previous.data();

    RunPair pair{kHandles[0], kHandles[1]};
    run->pairs = &pair;
    run->baseline_count = 1;
    run->baselines = static_cast<RunBaseline*>(std::calloc(1, sizeof(RunBaseline)));
    RunBaseline& b = run->baselines[0];
    b.base_file = &run->files[0];
    b.rover_file = &run->files[1];
    b.baseline_active = 1;
    b.combination_obs_index[0] = b.combination_obs_index[1] = -1;
    run->span_start = mgr.first;
    run->span_end = mgr.last;
    run->epoch_interval = 30.0;
    run->convergence_tolerance = 0.00001;
    run->controls.ObsEditTest = 0;
    // The observations hold no troposphere; modelling one would move the solution away from the
    // true rover.
    run->controls.TropoModel = 0;
    // The rover starts 10 m away with a loose a-priori.
    const Xyz offset = {6.0, -4.0, 7.0};
    // The start is off by sqrt(36 + 16 + 49), about 10.05 m. A variance of 1e6 m2 against 0.25 m2
    // for a code difference leaves the a-priori almost no pull, so the result can meet a tolerance
    // of 1 mm.
    for (int c = 0; c < 3; ++c) {
        run->files[1].apriori_vector->row[c][0] = station[1][c] + offset[c];
        run->files[1].apriori_covariance->row[c][c] = 1e6;
    }
    const std::uint8_t code[1][2] = {{OBSKIND_CODE, COMB_L1}};
    const std::uint32_t flags[1] = {PARAM_COORDINATES};
    const std::uint8_t iono[1] = {0};
    ASSERT_EQ(baseline_set_observables(run, &b, 1, code, flags, iono), 0);
    // Replaces the solution summary with a function that does nothing and reports success, so that
    // the passes can run without writing it.
    estimator_seams().log_solution_summary = [](EstimatorRun*) -> std::int16_t { return 0; };
    ASSERT_NE(stat_create(run, 4), nullptr);
    run->pass_kind = 1;

    // Sweeps (one solution each) by iterations and pass kind, and where the last sweep ended.
    struct Sweeps {
        std::uint8_t passKind;
        std::int16_t iterations;
        int solutions;
        double endsAt;
    };
    // Successive sweeps run in opposite directions: an odd number ends at the last epoch, an even
    // number at the first. The iteration count is a limit on the repeats after the first solution.
    // With 1 there are two solutions, and with 10 there are still two, because the second already
    // meets the tolerance. Pass kind 4 makes one more sweep and so ends at 3660 again.
    for (const Sweeps c : {Sweeps{1, 0, 1, 3660.0}, Sweeps{1, 1, 2, 3600.0}, Sweeps{1, 10, 2, 3600.0},
                           Sweeps{4, 10, 3, 3660.0}}) {
        SCOPED_TRACE(testing::Message() << int(c.passKind) << " " << c.iterations);
        ASSERT_EQ(run_pass_setup(run, 1, 2, 5, 1, 0), 0);
        run->pass_kind = c.passKind;
        // The store is shared by the cases and its sweep count keeps rising, so the difference is
        // compared.
        const int before = run->statistics->sweep_count;
        ASSERT_EQ(control_iterate(run, run->span_start, run->span_end, c.iterations, CONTROL_SWEEP_ALL, 0), 0);
        EXPECT_EQ(run->statistics->sweep_count - before, c.solutions);
        EXPECT_EQ(obsmngr_header(mgr.currentEpoch)->time.seconds, c.endsAt);
    }
    run->pass_kind = 1;
    ASSERT_EQ(control_run_pass(run, 1, 10, 2, 5, 1, 0, 0, 0), 0);
    ASSERT_EQ(run->files[1].position_param, 1);
    ASSERT_NE(run->lsq_params, nullptr);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(run->lsq_params->row[c][0], station[1][c], 1e-3) << c;
    // Three epochs with three code differences give 9 observations for 3 coordinates. The a-priori
    // values do not count as observations.
    EXPECT_EQ(run->dof, 9 - 3);
    EXPECT_EQ(run->statistics->record_count, 3);
    EXPECT_GE(run->statistics->sweep_count, 2);  // a converged batch pass solves at least twice

    // A residual sweep appends one record per row to the solution's result file, read back by the
    // framing's independent reader: epochs 0 to 2, receivers 0 and 1, satellite 3 against 7, 12
    // and 20, observable 0, residuals near zero.
    ProjInfoBlock folders{};
    std::snprintf(folders.dbfDir, sizeof folders.dbfDir, "%s", dir.path().c_str());
    std::snprintf(folders.dataDir, sizeof folders.dataDir, "%s", dir.path().c_str());
    projinfo_set(&folders);
    const std::string sst = dir.path() + "/00000007.sst";
    // The result file has to exist beforehand, since the sweep appends to it and does not create
    // it; the check after its removal expects the failure.
    std::fclose(std::fopen(sst.c_str(), "wb"));
    EXPECT_EQ(control_write_residuals(run, 7), 0);
    EXPECT_EQ(control_residual_file(), nullptr);
    EXPECT_EQ(control_progress(), 1);
    std::string dump;
    if (FILE* p = popen(("/usr/bin/python3 ../crssf/tests/tools/ssfrec.py dump '" + sst + "'").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) dump += buf;
        pclose(p);
    }
    std::istringstream lines(dump);
    std::string line;
    int records = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        int pos = 0, type = 0, length = 0, version = -1, epoch = -1, sv = 0, stage = -1;
        double residual = 1e9;
        char codes[7] = {};
        // The reader's line must give exactly these nine fields, so a change in its print format
        // fails here and not in the comparisons below.
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d version=%d epoch=%d residual=%lf codes=%6s sv=%d stage=%d", &pos,
                              &type, &length, &version, &epoch, &residual, codes, &sv, &stage),
                  9);
        EXPECT_EQ(type, 213);
        EXPECT_EQ(length, 13);
        EXPECT_EQ(version, 0);
        // Records are ordered by epoch and, within an epoch, by group. Record 4 is epoch 4 / 3 = 1
        // and group 4 % 3 = 1, whose satellite is kSvs[2], number 12.
        EXPECT_EQ(epoch, records / 3);
        EXPECT_LT(std::fabs(residual), 1e-3);
        EXPECT_STREQ(codes, "000103");
        EXPECT_EQ(sv, kSvs[records % 3 + 1]);
        EXPECT_EQ(stage, 0);
        ++records;
    }
    // The loop checks nothing when the dump is empty, as it is if the reader cannot be run; this
    // count is what fails then.
    EXPECT_EQ(records, 9);
    // Without the result file the sweep fails and says so.
    std::remove(sst.c_str());
    EXPECT_EQ(control_write_residuals(run, 7), 12);

    // The code pass of a baseline with a reference file: its L1 code (the broadcast ionosphere
    // taken off), one sequential double-difference sweep each way; the ionosphere of 6 km moves
    // the rover by millimetres.
    b.tally.entry[2].sv_count = 4;
    run->reference_file_id = kHandles[0];
    for (int c = 0; c < 3; ++c) {
        // The rover is moved off again and its covariance made loose and diagonal, so that the
        // next pass has to find the position anew and cannot lean on the solution before it.
        run->files[1].apriori_vector->row[c][0] = station[1][c] + offset[c];
        run->files[1].apriori_covariance->row[c][c] = 1e6;
        for (int d = 0; d < 3; ++d)
            if (d != c) run->files[1].apriori_covariance->row[c][d] = 0.0;
    }
    ASSERT_EQ(ferrixstat_code_pass(run, 0, 0, 20, 0), 0);
    EXPECT_EQ(run->baselines[0].observables[0].observable[1], COMB_L1);
    EXPECT_EQ(run->baselines[0].observables[0].iono_kind, 2);
    EXPECT_EQ(run->lsq_mode, 3);
    // The tolerance is wider than the 1 mm above, because an ionosphere correction is now applied
    // to observations that contain none.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(run->lsq_params->row[c][0], station[1][c], 0.05) << c;

    // An initialisation in which no phase observable produced a row ends with -1.
    run->controls.KinematicInitActive = 1;
    ASSERT_EQ(run_pass_setup(run, 1, 2, 5, 1, 0), 0);
    // The run has only a code observable, so the sweeps produce no phase row, and with the
    // initialisation switch on that counts as a failure.
    EXPECT_EQ(control_iterate(run, run->span_start, run->span_end, 1, CONTROL_SWEEP_ALL, 0), -1);
    run->controls.KinematicInitActive = 0;

    // The solver is freed before anything else here, and the run's matrix pointers are cleared
    // right after it, because TearDown passes several of them to mfree and would otherwise release
    // them a second time.
    lsq_free(run->lsq);
    run->lsq = nullptr;
    run->lsq_params = run->lsq_covariance = run->lsq_design = run->lsq_design_alt = nullptr;
    run->lsq_residuals = run->lsq_obs_cofactor = nullptr;
    // These arrays and the baselines are not released by TearDown; a test that runs a pass has to
    // free them itself, before the fixture frees the run.
    mfree(&run->apriori_values);
    mfree(&run->apriori_weights);
    mfree(&run->work_matrix);
    std::free(run->param_obs_counts);
    run->param_obs_counts = nullptr;
    std::free(run->baselines);
    run->baselines = nullptr;
    run->baseline_count = 0;
    run->pairs = nullptr;
    bfile_close(mgr.file, 1);
    mgr.file = nullptr;
    ionomngr_reset_state();
    ph_gambi_reset_state();
}

} // namespace station_models_test
