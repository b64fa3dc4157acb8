// Satellite health, ephemeris coverage with its look-ahead into the receiver data file, and the
// ephemeris file beside a receiver data file.
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/datwriter.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace health_coverage_test {

GpsTime T(double seconds, std::int16_t week = 1316) { return GpsTime{week, {}, seconds}; }

// A time that lives long enough to be passed by address.
const GpsTime* At(double seconds)
{
    static GpsTime ring[16];
    static int next = 0;
    GpsTime& t = ring[next++ % 16];
    t = T(seconds);
    return &t;
}

BroadcastEphemeris Eph(int sv, int toe, int health = 0, int iodc = 10)
{
    BroadcastEphemeris e{};
    e.sv = static_cast<std::uint8_t>(sv);
    e.week = 1316;
    e.iodc = static_cast<std::int16_t>(iodc);
    e.tot = toe - 7200;
    e.toc = toe;
    e.toe = toe;
    e.sqrtA = 5153.7;
    e.e = 0.01;
    e.status = static_cast<std::uint32_t>(health) << 4;
    return e;
}

class HealthCoverage : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        ASSERT_EQ(ephdb_open(nullptr), 0);
        ASSERT_EQ(mchealth_open(), 0);
        ASSERT_EQ(mcephchk_open(), 0);
    }
    void TearDown() override
    {
        mchealth_close();
        mcephchk_close();
        ephio_reset_state();
        McdbTest::TearDown();
    }
};

TEST_F(HealthCoverage, TheEphemerisFileLoadsItsFirst32RecordsAsSatellites1To32)
{
    // 40 records: record n is satellite n. Record 2 has week 0, record 4 a value 1025 at offset
    // 24, record 5 a value -1 at offset 64; record 3 has 1024.9 at offset 24. Records 33 to 40
    // would be refused by the store (no such satellite): the load must stop before them.
    std::string file{char(116), 0, 0, 3};
    for (int n = 1; n <= 40; ++n) {
        double v[40] = {};
        v[0] = n == 2 ? 0 : 1316;
        v[1] = 511200;
        v[3] = n == 3 ? 1024.9 : n == 4 ? 1025 : 10;
        v[4] = 518400;
        v[8] = n == 5 ? -1 : 10;
        v[15] = 5153.7;
        v[16] = 518400;
        file.append(reinterpret_cast<const char*>(v), 320);
        file.append(16, '\0');
    }
    std::ofstream(Path("site.eph"), std::ios::binary) << file;
    EXPECT_EQ(mcldeph_load(Path("site.eph").c_str()), 0);
    for (int sv = 1; sv <= 32; ++sv) {
        const bool expected = sv != 2 && sv != 4 && sv != 5;
        EXPECT_EQ(ephdb_first_node(sv) != nullptr, expected) << sv;
    }
    EXPECT_EQ(mcldeph_load(Path("missing.eph").c_str()), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FILE);
    // A short file is read as far as it goes.
    std::ofstream(Path("short.eph"), std::ios::binary) << file.substr(0, 4 + 336 + 100);
    EXPECT_EQ(mcldeph_load(Path("short.eph").c_str()), 0);
}

TEST_F(HealthCoverage, HealthIsRecordedOncePerSatelliteAndObservationsBeforeEphemerisCount)
{
    mchealth_record(5, 5);
    mchealth_record(5, 3);
    mchealth_record(6, 2);
    mchealth_record(7, 0);
    EXPECT_EQ(mchealth_unhealthy_count(), 2);
    EXPECT_EQ(mchealth_table()[5].maxHealth, 5);
    EXPECT_EQ(mchealth_any_unhealthy(), 1);
    EXPECT_EQ(mchealth_unhealthy_observed(), 0);  // not observed yet
    mchealth_count_observation(5, At(1000));
    EXPECT_EQ(mchealth_unhealthy_observed(), 1);

    // Observed without ephemeris: more than 60 s between the first and last such epoch.
    struct Case {
        double span;
        int expected;
    } cases[] = {{61, 1}, {60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        ASSERT_EQ(mchealth_open(), 0);
        mchealth_count_observation(9, At(1000));
        mchealth_count_observation(9, At(1000 + c.span));
        EXPECT_EQ(mchealth_observed_without_ephemeris(), c.expected);
        // An ephemeris arriving afterwards leaves the span as it was.
        mchealth_record(9, 0);
        mchealth_count_observation(9, At(2000));
        EXPECT_DOUBLE_EQ(mchealth_table()[9].lastObserved.seconds, 1000 + c.span);
        EXPECT_EQ(mchealth_table()[9].observationCount, 3);
        EXPECT_EQ(mchealth_observed_without_ephemeris(), 0);
    }
    mchealth_close();
    mchealth_record(3, 1);  // no table: nothing
    EXPECT_EQ(mchealth_any_unhealthy(), 0);
}

TEST_F(HealthCoverage, OnlyHealthyEphemeridesCoverAndTheWindowOnlyWidens)
{
    const BroadcastEphemeris sick = Eph(12, 518400, 5);
    ASSERT_EQ(mcephchk_add_integer(&sick), 0);
    EXPECT_NE(ephdb_first_node(12), nullptr);  // stored
    EXPECT_EQ(mcephchk_has_ephemeris(-1, 12, At(518400)), 0);

    const BroadcastEphemeris a = Eph(13, 518400);
    const BroadcastEphemeris b = Eph(13, 511200, 0, 11);
    ASSERT_EQ(mcephchk_add_integer(&a), 0);
    ASSERT_EQ(mcephchk_add_integer(&b), 0);
    const SvEphCoverage& c = mcephchk_table()[13];
    EXPECT_EQ(c.valid, 1);
    EXPECT_DOUBLE_EQ(c.coveredFrom.seconds, 511200 - 10801);
    EXPECT_DOUBLE_EQ(c.coveredTo.seconds, 518400 + 14401);
    EXPECT_EQ(mcephchk_has_ephemeris(-1, 13, At(518400)), 1);

    // A time of ephemeris 400000 s after the reference time belongs to the week before.
    BroadcastEphemeris late = Eph(14, 450000);
    late.tot = 50000;
    ASSERT_EQ(mcephchk_add_integer(&late), 0);
    EXPECT_EQ(mcephchk_table()[14].coveredFrom.week, 1315);
    BroadcastEphemeris early = Eph(15, 1000);
    early.tot = 600000;
    ASSERT_EQ(mcephchk_add_integer(&early), 0);
    EXPECT_EQ(mcephchk_table()[15].coveredTo.week, 1317);
    EXPECT_DOUBLE_EQ(mcephchk_table()[15].coveredTo.seconds, 1000 + 14401);
}

// A receiver data file: a time record, three epochs of satellite 5, then its ephemeris, then two
// more epochs. The first epoch's last 4 bytes may form a valid record header.
std::string LookaheadFile(bool plantHeader)
{
    using namespace datwriter;
    std::string out = TimeRecord(1316, 518400);
    std::vector<std::size_t> ends;
    for (int k = 0; k < 3; ++k) {
        SvBlock b;
        b.sv = 5;
        b.flagsA = 0x31;
        b.code = 2.2e7;
        std::string epoch = Epoch((518400 + 30.0 * k) * 1000, 0, {b});
        if (plantHeader && k == 0) {
            const char header[4] = {char(116), char(20), 0, char(13)};
            std::memcpy(&epoch[epoch.size() - 4], header, 4);
        }
        out += epoch;
    }
    out += Ephemeris(Eph(5, 518400));
    for (int k = 3; k < 5; ++k) {
        SvBlock b;
        b.sv = 5;
        b.flagsA = 0x31;
        b.code = 2.2e7;
        out += Epoch((518400 + 30.0 * k) * 1000, 0, {b});
    }
    return out;
}

TEST_F(HealthCoverage, TheLookAheadFindsLaterEphemeridesAndTheLoaderGoesOnBehindItsRecord)
{
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "with a header in the record's last bytes" : "plain");
        ASSERT_EQ(mcephchk_open(), 0);
        std::ofstream(Path("look.dat"), std::ios::binary) << LookaheadFile(plant);
        const int slot = ephio_open(Path("look.dat").c_str(), "r");
        ASSERT_GE(slot, 0);
        std::int16_t type = 0, subtype = 0;
        ASSERT_EQ(ephio_first_header(slot, &type, &subtype), 0);
        ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);
        ASSERT_EQ(type, 17);
        EphioRecord record;
        ASSERT_EQ(ephio_read_record(slot, &record), 0);
        const std::int32_t behind = ephio_position(slot);

        EXPECT_EQ(mcephchk_has_ephemeris(slot, 5, At(518400)), 1);
        EXPECT_EQ(mcephchk_table()[5].valid, 1);
        EXPECT_EQ(ephio_position(slot), behind);
        // The next record is the second epoch, not the planted header.
        ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);
        EXPECT_EQ(type, 17);
        ASSERT_EQ(ephio_read_record(slot, &record), 0);
        EXPECT_DOUBLE_EQ(record.r17.timeOfWeekMs, 518430000.0);
        // No ephemeris of satellite 6 anywhere: the walk reaches the end once, then never again.
        EXPECT_EQ(mcephchk_has_ephemeris(slot, 6, At(518430)), 0);
        EXPECT_EQ(mcephchk_lookahead_finished(), 1);
        ASSERT_EQ(ephio_next_header(slot, &type, &subtype), 0);
        EXPECT_EQ(type, 17);
        ephio_close(slot);
    }
}

}  // namespace health_coverage_test
