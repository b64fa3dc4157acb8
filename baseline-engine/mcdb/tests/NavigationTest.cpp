// The code navigation on pseudoranges synthesised from broadcast orbits to a known receiver, and
// the packed inversion against Eigen.
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/observations/orbit.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/FerrixGeonetPair.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace navigation_test {

// GEONET 0759, 2005-04-02 00:10:00 GPST.
constexpr double kTruth[3] = {-3976219.0, 3382372.5, 3652512.5};
// The seconds count from the start of the GPS week: 518400 is six days of 86400 s, so the tag lies
// ten minutes into the last day of week 1316.
const GpsTime kTime{1316, {}, 518400 + 600};

// Synthesise fills elevation and range for a satellite number set beforehand; after a false return
// neither may be used.
struct Sat {
    int sv;
    double elevation;  // degrees
    double range;      // synthesised pseudorange
};

// Real broadcast orbits with computed ranges: SetUp loads the ephemerides, works out the exact
// pseudorange of each satellite high enough in the sky, and the tests turn the highest few into an
// epoch whose true position and clock are known.
class Navigation : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        log_set_file_name(Path("ferrix.log").c_str());
        log_set_level(10);
        mcnav_reset_state();
        ASSERT_EQ(ephdb_open(nullptr), 0);
        const std::string root = suite_testing::GeonetRoot();
        ASSERT_EQ(suite_testing::ConvertRinex(root + "/data/gnss/07590920.05o", root + "/data/gnss/07590920.05n", Path("nav.dat")), "");
        const int slot = ephio_open(Path("nav.dat").c_str(), "r");
        ASSERT_GE(slot, 0);
        // Records of type 21 alone go into the ephemeris database, and one that fails to decode is
        // passed over. The loop ends at the first nonzero code, whatever its cause.
        std::int16_t type = 0, subtype = 0;
        EphioRecord r;
        for (int code = ephio_first_header(slot, &type, &subtype); code == 0;
             code = ephio_next_header(slot, &type, &subtype))
            if (type == 21 && ephio_read_record(slot, &r) == 0) ephdb_add(&r.r21);
        ephio_close(slot);
        double geo[3];
        cartesian_to_geodetic(1, kTruth, nullptr, WGS84_A, WGS84_B, geo, nullptr);
        // Numbers for which no orbit can be computed, or whose satellite stands too low, make
        // Synthesise return false and stay out of the list.
        for (int sv = 1; sv <= 32; ++sv) {
            Sat s{sv, 0, 0};
            if (Synthesise(s, geo, 1e-4)) sats.push_back(s);
        }
        // Highest first, because Epoch(n) takes the first n. The tests ask for up to six, which
        // the check after the sort guarantees.
        std::sort(sats.begin(), sats.end(), [](const Sat& a, const Sat& b) { return a.elevation > b.elevation; });
        ASSERT_GE(sats.size(), 6u);
    }
    void TearDown() override
    {
        mcnav_reset_state();
        mcldseg_reset_state();
        ephio_reset_state();
        McdbTest::TearDown();
        // The log is reset after the base class has closed the databases, so anything logged while
        // closing still finds the log set up.
        log_reset_state();
    }
    // The pseudorange the receiver at the truth with that clock offset reads, by the model of the
    // navigation (troposphere term, satellite clock, Earth rotation during travel).
    static bool Synthesise(Sat& s, const double geo[3], double clock)
    {
        // Travel time decides where the satellite was, and the range decides the travel time, so
        // both are iterated from a guess of 2.2e7 m (about 73 ms). A range changes by less than 1
        // km/s, so a guess wrong by 1000 km (3.3 ms) costs under 4 m in the first round, and eight
        // rounds settle it far below a millimetre.
        double p = 2.2e7;
        for (int k = 0; k < 8; ++k) {
            double pos[3], satClock = 0;
            if (sv_position_clock(s.sv, &kTime, p / MCNAV_C, clock, nullptr, &satClock, nullptr, pos, nullptr,
                                  nullptr) != 0)
                return false;
            const double d[3] = {pos[0] - kTruth[0], pos[1] - kTruth[1], pos[2] - kTruth[2]};
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // The line of sight projected on the ellipsoid normal at the receiver; divided by the
            // distance it is the sine of the elevation.
            const double up = std::cos(geo[0]) * std::cos(geo[1]) * d[0] + std::cos(geo[0]) * std::sin(geo[1]) * d[1] +
                              std::sin(geo[0]) * d[2];
            const double e = std::asin(up / r);
            // 0.1 rad is about 5.7 degrees, which is why the tests can expect solved elevations
            // above 5 degrees.
            if (e < 0.1) return false;
            s.elevation = e * 180 / M_PI;
            // In metres: at height 0 the term is 2.4224 / 1.026 = 2.36 at the zenith and about
            // 19.3 at the 0.1 rad limit.
            const double tropo = 2.4224 * std::exp(-0.00013346 * geo[2]) / (std::sin(e) + 0.026);
            // A receiver clock that is ahead lengthens the range and a satellite clock that is
            // ahead shortens it; the default 1e-4 s adds about 30 km.
            p = r + tropo + clock * MCNAV_C - satClock * MCNAV_C;
        }
        s.range = p;
        return true;
    }
    // startClock is just the clock the epoch starts with; the ranges keep the offset they were
    // synthesised with. Both bands carry the same range, and since the weights of the
    // ionosphere-free combination add up to 1, the combined code equals that range too.
    ObsEpoch Epoch(std::size_t n, double startClock = 1e-4) const
    {
        ObsEpoch e{};
        e.time = kTime;
        e.clock = startClock;
        for (std::size_t i = 0; i < n; ++i) {
            SvObs& o = e.entries[i];
            o.sv = static_cast<std::uint8_t>(sats[i].sv);
            o.l1Flags = SVOBS_PHASE | SVOBS_P_CODE;
            o.l2Flags = SVOBS_PHASE | SVOBS_P_CODE;
            o.l1P = o.l2P = sats[i].range;
            e.bySv[o.sv] = &o;
        }
        e.count = static_cast<std::uint8_t>(n);
        return e;
    }
    static double Error(const ObsEpoch& e)
    {
        return std::hypot(e.x - kTruth[0], e.y - kTruth[1], e.z - kTruth[2]);
    }
    std::string Log() const
    {
        // Closed first, so that what was logged so far is in the file before it is read.
        log_close();
        std::ifstream in(Path("ferrix.log"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<Sat> sats;
};

TEST_F(Navigation, NoiseFreeEpochsSolveWithinAMillimetre)
{
    struct Case {
        const char* name;
        std::size_t satellites;
        bool start;
        int result;
        double clockSeconds;
    };
    const Case cases[] = {
        {"six, no start", 6, false, 0, 1e-4},
        {"four, no start", 4, false, 0, 1e-4},
        {"three with a start: height held on its sphere", 3, true, 0, 1e-4},
        {"two with a start: only the clock", 2, true, 0, 1e-4},
        {"three without a start", 3, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the position solved by the case before could serve as the start of the
        // next, and the cases without a start would not test one.
        mcnav_reset_state();
        if (c.start) mcnav_set_last_position(kTruth[0], kTruth[1], kTruth[2]);
        ObsEpoch e = Epoch(c.satellites);
        EXPECT_EQ(mcnav_solve_epoch(&e), c.result);
        if (c.result == 0) {
            // From (1000, 0, 0) the troposphere is last recomputed some hundred metres away (only
            // corrections of 100 m or more recompute it), which leaves centimetres.
            EXPECT_LT(Error(e), c.start ? 0.001 : 0.1);
            // In distance the two tolerances are about 3 mm and 15 cm, in step with the position
            // limits.
            EXPECT_NEAR(e.clock, c.clockSeconds, c.start ? 1e-11 : 5e-10);
            EXPECT_GT(e.pdop, 0.0f);
            for (int i = 0; i < e.count; ++i) EXPECT_GT(e.entries[i].elevation, 5.0f);
        } else {
            EXPECT_EQ(e.x, 0.0);
        }
    }
    EXPECT_NE(Log().find("No initial position & nSVs < 4"), std::string::npos);
}

TEST_F(Navigation, MillisecondJumpsOfSingleSatellitesAreRepairedOrDropped)
{
    for (int jump : {1, 11}) {
        SCOPED_TRACE(jump);
        mcnav_reset_state();
        mcnav_set_last_position(kTruth[0], kTruth[1], kTruth[2]);
        ObsEpoch e = Epoch(6);
        // A millisecond is about 299.8 km of range. Both bands move alike, so the combined code
        // moves by the full jump. One millisecond is taken out of the codes again, while eleven
        // cost the satellite its flags.
        e.entries[2].l1P += jump * 0.001 * MCNAV_C;
        e.entries[2].l2P += jump * 0.001 * MCNAV_C;
        ASSERT_EQ(mcnav_solve_epoch(&e), 0);
        EXPECT_LT(Error(e), 0.001);
        if (jump == 1) {
            EXPECT_NEAR(e.entries[2].l1P, sats[2].range, 1e-6);
            EXPECT_NE(e.entries[2].l1Flags & SVOBS_P_CODE, 0);
        } else {
            EXPECT_EQ(e.entries[2].l1Flags & 0x31, 0);
            EXPECT_EQ(e.entries[2].l2Flags & 0x31, 0);
        }
    }
    const std::string log = Log();
    EXPECT_NE(log.find("MCNAV    : Millisecond jump repaired (ms, s, satellite): 1 "), std::string::npos) << log;
    EXPECT_NE(log.find("MCNAV    : Satellite dropped:"), std::string::npos);
}

TEST_F(Navigation, ALargeRootMeanSquareFailsAndClearsTheEpoch)
{
    ObsEpoch e = Epoch(6);
    // The errors run -4000, 8000, -12000, 16000, -20000, 24000 m. Changing sign and size, they
    // cannot be absorbed by a clock offset or a shift of position, and they stay far below the
    // 299.8 km of a millisecond jump.
    for (int i = 0; i < 6; ++i) {
        e.entries[i].l1P += (i % 2 ? 4000.0 : -4000.0) * (i + 1);
        e.entries[i].l2P = e.entries[i].l1P;
    }
    EXPECT_EQ(mcnav_solve_epoch(&e), -1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e.entries[i].l1Flags & 0x31, 0);
        EXPECT_EQ(e.entries[i].l2Flags & 0x31, 0);
    }
    EXPECT_EQ(e.x, 0.0);
    EXPECT_NE(Log().find("Root mean square of the code residuals above 200 m"), std::string::npos);
}

// One jump shared by every satellite is the receiver's clock: nothing is repaired or dropped.
TEST_F(Navigation, TheSameJumpOnEverySatelliteIsTheClocks)
{
    mcnav_set_last_position(kTruth[0], kTruth[1], kTruth[2]);
    ObsEpoch e = Epoch(6);
    for (int i = 0; i < 6; ++i) {
        e.entries[i].l1P += 0.001 * MCNAV_C;
        e.entries[i].l2P += 0.001 * MCNAV_C;
    }
    ASSERT_EQ(mcnav_solve_epoch(&e), 0);
    // The ranges moved, not the time tag: the satellites are taken a millisecond early, which
    // costs the position some decimetres.
    EXPECT_LT(Error(e), 5.0);
    EXPECT_NEAR(e.clock, 1e-4 + 0.001, 1e-7);
    // The mask leaves out flag bits that the comparison does not concern; an intact satellite
    // still has its phase and P code bits.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.entries[i].l1Flags & 0x31, 0x31 & (SVOBS_PHASE | SVOBS_P_CODE));
    EXPECT_EQ(Log().find(res_string(736)), std::string::npos);
}

// A stored epoch read back with its position: the satellites get their positions, a satellite a
// millisecond long is corrected and logged, and the PDOP comes from the satellites whose phase the
// geometry may use; with none of them the PDOP read from the record stays.
TEST_F(Navigation, TheGeometryOfAStoredEpoch)
{
    mcnav_set_last_position(kTruth[0], kTruth[1], kTruth[2]);
    // The solved epoch is the reference: the geometry computed from the stored position must give
    // the same satellite positions and PDOP.
    ObsEpoch solved = Epoch(6);
    ASSERT_EQ(mcnav_solve_epoch(&solved), 0);

    ObsEpoch e = Epoch(6);
    e.x = kTruth[0];
    e.y = kTruth[1];
    e.z = kTruth[2];
    // A value the geometry would not produce, so the checks can tell a recomputed PDOP from one
    // left as read.
    e.pdop = 7.5f;
    e.entries[3].l1P += 0.001 * MCNAV_C;
    e.entries[3].l2P += 0.001 * MCNAV_C;
    EXPECT_EQ(mcnav_epoch_geometry(&e), 0);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.entries[i].x, solved.entries[i].x, 1.0) << i;
    EXPECT_NEAR(e.entries[3].l1P, sats[3].range, 1e-6);
    EXPECT_NEAR(e.pdop, solved.pdop, 1e-3);
    EXPECT_NE(Log().find(std::string("MCNAV    : ") + res_string(735) + " 1 "), std::string::npos);

    ObsEpoch excluded = Epoch(6);
    excluded.x = kTruth[0];
    excluded.y = kTruth[1];
    excluded.z = kTruth[2];
    excluded.pdop = 7.5f;
    // With this state on all six satellites none may enter the geometry, yet their positions are
    // still computed.
    for (int i = 0; i < 6; ++i) excluded.entries[i].state = 0x11;
    EXPECT_EQ(mcnav_epoch_geometry(&excluded), 0);
    EXPECT_EQ(excluded.pdop, 7.5f) << "no row: the PDOP as read";
    EXPECT_NE(excluded.entries[0].x, 0.0);
}

TEST_F(Navigation, AClockOffsetOfTwentyMillisecondsIsLoggedInMicroseconds)
{
    double geo[3];
    cartesian_to_geodetic(1, kTruth, nullptr, WGS84_A, WGS84_B, geo, nullptr);
    // The ranges are made anew because the offset also shifts the moment at which the satellites
    // are taken. The epoch then starts at clock 0, so the solution has to find the whole 20 ms.
    for (Sat& s : sats) ASSERT_TRUE(Synthesise(s, geo, 0.02));
    mcnav_set_last_position(kTruth[0], kTruth[1], kTruth[2]);
    ObsEpoch e = Epoch(6, 0.0);
    ASSERT_EQ(mcnav_solve_epoch(&e), 0);
    EXPECT_NEAR(e.clock, 0.02, 1e-11);
    EXPECT_LT(Error(e), 0.001);
    EXPECT_NE(Log().find("Receiver clock offset (microseconds): 20000.0"), std::string::npos);
}

TEST_F(Navigation, CodeSelection)
{
    struct Case {
        std::uint8_t l1, l2;
        int kind;
        double expected;
    };
    // Weights of the ionosphere-free combination from the squared L1 and L2 frequencies, about
    // 2.5457 and -1.5457. The first case gives 254.57 - 463.72 = -209.15.
    const double a = 2.4819481764e18 / 9.749464164e17, b = -1.50700176e18 / 9.749464164e17;
    const Case cases[] = {
        {0x30, 0x30, 6, a * 100 + b * 300},  // P codes first
        {0x10, 0x10, 6, a * 50 + b * 200},
        {0x10, 0x00, 1, 50},
        {0x00, 0x20, 2, 300},
        {0x01, 0x01, 0, 0},
    };
    for (const Case& c : cases) {
        SvObs o{};
        o.l1Flags = c.l1;
        o.l2Flags = c.l2;
        // Four different values, so the result shows which codes were picked.
        o.l1Ca = 50;
        o.l1P = 100;
        o.l2C = 200;
        o.l2P = 300;
        double p = -1;
        int kind = -1;
        mcnav_select_code(&o, &p, &kind, 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_NEAR(p, c.expected, 1e-6);
    }
    SvObs o{};
    o.l1Flags = 0x10;
    o.l1Ca = 50;
    double p = 0;
    int kind = 0;
    // The last argument is added to the stored code itself as well as to the result: 50 - 10 = 40
    // in both.
    mcnav_select_code(&o, &p, &kind, -10);
    EXPECT_DOUBLE_EQ(o.l1Ca, 40);
    EXPECT_DOUBLE_EQ(p, 40);
}

TEST_F(Navigation, PackedInversionAgreesWithEigen)
{
    std::mt19937 random(1316);
    std::uniform_real_distribution<double> value(-10, 10);
    for (int k = 0; k < 100; ++k) {
        Eigen::Matrix4d m;
        for (int i = 0; i < 16; ++i) m(i / 4, i % 4) = value(random);
        // A matrix times its transpose plus half the identity is symmetric with eigenvalues of at
        // least 0.5, so no random draw can be singular.
        const Eigen::Matrix4d a = m * m.transpose() + 0.5 * Eigen::Matrix4d::Identity();
        double packed[10];
        // The lower triangle row by row: element (3, 2) is at 3 * 4 / 2 + 2 = 8, the last of the
        // ten at 9.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j <= i; ++j) packed[i * (i + 1) / 2 + j] = a(i, j);
        ASSERT_EQ(mcnav_invert_packed(4, packed), 0);
        const Eigen::Matrix4d inverse = a.inverse();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j <= i; ++j)
                EXPECT_NEAR(packed[i * (i + 1) / 2 + j], inverse(i, j), 1e-9 * (1 + std::fabs(inverse(i, j))));
    }
    // The result names the failing pivot, counted from 1: the second here becomes 1 - 1 * 1 = 0,
    // and the -4 below already fails at the first.
    double singular[3] = {1, 1, 1};  // [[1, 1], [1, 1]]
    EXPECT_EQ(mcnav_invert_packed(2, singular), 2);
    double negative[1] = {-4};
    EXPECT_EQ(mcnav_invert_packed(1, negative), 1);
}

}  // namespace navigation_test
