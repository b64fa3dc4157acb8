// Satellite orbits and clocks from broadcast ephemeris, against the IGS precise orbits of the same
// day, against an oracle of the user algorithm (tests/tools/navorbit.py) and against their own
// derivatives; signal travel, precise mode, health, week folding and the parameter cache.
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/observations/orbit.h"
#include "baseline-engine/observations/orbitpri.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orbit_test {

// Full GPS week number, not reduced modulo 1024; at() uses it unless a test passes another week.
constexpr int kWeek = 1590;
constexpr double kDayStart = 345600.0;  // 1 July 2010 00:00 GPS time

std::string gnssFolder()
{
    // An environment variable that is set but empty counts as unset, and the folder compiled in as
    // SUITE_TEST_DATA is used instead.
    const char* shared = std::getenv("SUITE_SHARED_DATA");
    return std::string(shared && *shared ? std::string(shared) : std::string(SUITE_TEST_DATA)) + "/gnss";
}

// Runs a Python program (the test tools on its path) and answers its standard output.
std::string python(const suite_testing::TempDir& dir, const std::string& program)
{
    // The program goes through a file, so its quotes never meet the shell. The path tests/tools is
    // relative, which means the tests must run from the directory that holds it.
    const std::string script = dir.write("program.py", "import sys\nsys.path.insert(0, 'tests/tools')\n" + program);
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // A script that fails marks the test as failed, but the output read so far is still
        // answered.
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    return out;
}

GpsTime at(double seconds, int week = kWeek)
{
    GpsTime t{static_cast<std::int16_t>(week), {}, seconds};
    // Normalising lets callers pass seconds beyond the week, as the oracle test may with toe +
    // offset.
    gps_time_normalize(&t);
    return t;
}

GpsTime plus(GpsTime t, double seconds)
{
    gps_time_add(&t, seconds);
    return t;
}

// The day's broadcast ephemerides as a receiver data file of type 21 records (rnx2dat.py), made
// once per run.
const std::string& broadcastFile()
{
    // Both statics live until the program ends. The directory is declared first, so it exists
    // before the file is made in it and is destroyed after the path.
    static suite_testing::TempDir dir;
    static const std::string path = [] {
        const std::string out = dir.file("brdc1820.dat");
        python(dir, "from rnx2dat import read_navigation, pack_ephemeris\n"
                    "open('" + out + "', 'wb').write(b''.join(pack_ephemeris(e) for e in read_navigation('" +
                        gnssFolder() + "/brdc1820.10n')))\n");
        return out;
    }();
    return path;
}

// Adds every type 21 record of the file through the record stream; the number added.
int loadBroadcast()
{
    EphioTable table;
    // The ephemeris store must already be open, as the Orbit fixture sees to, because the records
    // read here go straight into it. A file that can't be opened answers -1, which no caller can
    // mistake for a count.
    const int slot = table.open(broadcastFile().c_str(), "r");
    if (slot < 0) return -1;
    int added = 0;
    std::int16_t type = 0, subtype = 0;
    EphioRecord r;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        // Other record types are passed over on their header alone, without reading the body.
        if (type != 21) continue;
        if (table.readRecord(slot, &r) != 0) break;
        // Only records the store accepts are counted, so the 421 the tests expect also shows that
        // none of those was refused.
        if (ephdb_add(&r.r21) == 0) ++added;
    }
    table.close(slot);
    return added;
}

// The SP3 file: positions (km) and clocks (microseconds) by epoch index and satellite.
struct Sp3Value {
    double x, y, z, clock;
};
const std::map<std::pair<int, int>, Sp3Value>& sp3()
{
    static const std::map<std::pair<int, int>, Sp3Value> values = [] {
        std::map<std::pair<int, int>, Sp3Value> v;
        std::ifstream in(gnssFolder() + "/igs15904.sp3");
        std::string line;
        // Starts at -1 so that the first epoch line gives index 0; satellite lines before any
        // epoch line are ignored.
        int epoch = -1;
        while (std::getline(in, line)) {
            if (line.rfind("*", 0) == 0) ++epoch;
            if (line.rfind("PG", 0) == 0 && epoch >= 0) {
                Sp3Value s;
                // In a line starting with PG07, characters 2 and 3 are the satellite number and
                // the numbers begin at character 4.
                std::istringstream(line.substr(4)) >> s.x >> s.y >> s.z >> s.clock;
                v[{epoch, std::stoi(line.substr(2, 2))}] = s;
            }
        }
        return v;
    }();
    return values;
}

int keplerian(const OrbitParams& p, const GpsTime& t, double position[3], double velocity[3] = nullptr)
{
    // The weeks of toe and of t are passed separately, so the time from toe can be formed across a
    // week boundary. A null velocity asks for the position alone.
    return orbitpri_keplerian(p.week, p.toe, p.a, p.e, p.n, p.m0, p.i0, p.idot, p.omega, p.omega0, p.omegaDot, p.cuc,
                              p.cus, p.crc, p.crs, p.cic, p.cis, t.week, t.seconds, ORBIT_OMEGA_E, position, velocity);
}

// The relativistic clock term of the parameters at t.
double relativity(const OrbitParams& p, const GpsTime& t)
{
    const GpsTime toe{p.week, {}, static_cast<double>(p.toe)};
    double bigE = 0.0;
    // The mean anomaly at t is m0 plus the mean motion times the seconds from toe; Kepler's
    // equation turns it into the eccentric anomaly that the term needs.
    EXPECT_EQ(orbitpri_kepler(p.n * gps_time_diff(&t, &toe) + p.m0, p.e, &bigE, nullptr), 0);
    return ORBIT_F * p.e * std::sqrt(p.a) * std::sin(bigE);
}

double distance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class Orbit : public ::testing::Test {
protected:
    // The store, the parameter cache, the clean-up list, the precise mode and the log are all
    // process-wide, so they are reset before and after each test. The store and log files lie in
    // the test's own directory.
    void SetUp() override
    {
        resetAll();
        ASSERT_EQ(ephdb_open(dir.file("orbit.r21").c_str()), 0);
        log_set_file_name(dir.file("ferrix.log").c_str());
        // Level 10 lets through the line about a missing precise ephemeris that
        // PreciseModeStartsFromTheBroadcastClock looks for.
        log_set_level(10);
        ASSERT_EQ(log_open(LOG_REPLACE), 0);
    }
    void TearDown() override { resetAll(); }
    static void resetAll()
    {
        ephdb_reset_state();
        orbitpri_reset_state();
        mcmemory_reset_state();
        precise_reset_state();
        log_reset_state();
    }
    std::string logText()
    {
        // The log is closed so that its lines are in the file when it is read, then reopened
        // without LOG_REPLACE so the test can go on logging.
        log_close();
        const std::string text = suite_testing::readFile(dir.file("ferrix.log"));
        log_open(0);
        return text;
    }
    suite_testing::TempDir dir;
};

TEST_F(Orbit, BroadcastAgainstPreciseOrbitsOfTheSameDay)
{
    ASSERT_EQ(loadBroadcast(), 421);
    double sumPosition = 0.0, worstPosition = 0.0, sumClock = 0.0, worstClock = 0.0;
    int positions = 0, clocks = 0, unusable = 0;
    for (const auto& [key, v] : sp3()) {
        // Where the IGS gives no clock it does not vouch for the satellite (satellite 1 all day).
        if (v.clock >= 999999.0) continue;
        // Epochs are 900 s apart, so index 40 is 345600 + 36000 = 381600 s of the week.
        const GpsTime t = at(kDayStart + 900.0 * key.first);
        const int sv = key.second;
        OrbitParams p;
        if (orbitpri_params(sv, &t, &p) != 0) {
            ++unusable;
            continue;
        }
        double x[3];
        ASSERT_EQ(keplerian(p, t, x), 0);
        // SP3 positions are in kilometres, the orbit code works in metres.
        const double precise[3] = {v.x * 1000.0, v.y * 1000.0, v.z * 1000.0};
        const double d = distance(x, precise);
        sumPosition += d * d;
        worstPosition = std::max(worstPosition, d);
        ++positions;
        // The precise clocks leave the relativistic term out.
        double clock = 0.0;
        ASSERT_EQ(orbit_sv_clock(sv, &t, &clock, nullptr), 0);
        // The broadcast clock includes the relativistic term, so it is taken off before the
        // comparison; the SP3 clock is converted from microseconds to seconds.
        const double c = clock - relativity(p, t) - v.clock * 1e-6;
        sumClock += c * c;
        worstClock = std::max(worstClock, std::fabs(c));
        ++clocks;
    }
    const double rmsPosition = std::sqrt(sumPosition / positions), rmsClock = std::sqrt(sumClock / clocks);
    std::printf("broadcast - precise: %d positions, RMS %.2f m, worst %.2f m; %d clocks, RMS %.2f ns, worst %.2f ns; "
                "%d unusable (unhealthy)\n",
                positions, rmsPosition, worstPosition, clocks, rmsClock * 1e9, worstClock * 1e9, unusable);
    // A day has 96 epochs of 900 s, so 2800 positions take more than 29 satellites. The bound
    // keeps the error limits below from passing on a handful of points.
    EXPECT_GT(positions, 2800);
    EXPECT_LT(rmsPosition, 3.0);
    EXPECT_LT(worstPosition, 10.0);
    EXPECT_LT(rmsClock, 6e-9);
    EXPECT_LT(worstClock, 25e-9);
    // Satellite 25 is flagged unhealthy all day.
    EXPECT_GT(unusable, 40);
}

TEST_F(Orbit, AgreesWithTheUserAlgorithmOracle)
{
    ASSERT_EQ(loadBroadcast(), 421);
    std::istringstream lines(
        python(dir, "import navorbit\nnavorbit.main(['" + gnssFolder() + "/brdc1820.10n', '-3600', '0', '1800', '5400'])\n"));
    int compared = 0;
    double worstPosition = 0.0, worstClock = 0.0;
    int sv, iodc, toe;
    double offset, x, y, z, clock;
    // Each line of the oracle holds eight numbers, and the loop ends at the first line that
    // doesn't parse in full. The lower bound on compared catches output that breaks off early.
    while (lines >> sv >> iodc >> toe >> offset >> x >> y >> z >> clock) {
        const GpsTime t = at(toe + offset);
        // The oracle evaluates every ephemeris at four offsets from its toe, but the store answers
        // with the one it selects for that time. Comparing the IODC keeps two different
        // ephemerides from being set against each other.
        std::int16_t chosen = -1;
        OrbitParams p;
        // Only where the store chooses this ephemeris and it is healthy.
        if (ephdb_select(sv, &t, &chosen) != 0 || chosen != iodc || orbitpri_params(sv, &t, &p) != 0) continue;
        double position[3], ours = 0.0;
        ASSERT_EQ(keplerian(p, t, position), 0);
        ASSERT_EQ(orbit_sv_clock(sv, &t, &ours, nullptr), 0);
        const double oracle[3] = {x, y, z};
        worstPosition = std::max(worstPosition, distance(position, oracle));
        worstClock = std::max(worstClock, std::fabs(ours - clock));
        ++compared;
    }
    EXPECT_GT(compared, 700);
    // One millimetre and 1e-15 s, about 0.3 micrometres of range, are far below the metre-level
    // broadcast error, so this checks the arithmetic and not the data.
    EXPECT_LT(worstPosition, 1e-3);
    EXPECT_LT(worstClock, 1e-15);
}

TEST_F(Orbit, VelocityAndDriftAreTheDerivatives)
{
    ASSERT_EQ(loadBroadcast(), 421);
    double worstVelocity = 0.0, worstDrift = 0.0;
    int checked = 0;
    for (int sv = 1; sv <= 32; ++sv) {
        for (const EphemerisNode* n = ephdb_first_node(sv); n; n = n->next) {
            for (double from : {0.0, 1800.0}) {
                const GpsTime t = plus(n->reference, from);
                OrbitParams p;
                // Near a neighbouring ephemeris the store may select that one instead; the node is
                // then skipped, as it is when unhealthy.
                if (orbitpri_params(sv, &t, &p) != 0 || p.iodc != n->iodc) continue;
                double x[3], v[3], before[3], after[3];
                ASSERT_EQ(keplerian(p, t, x, v), 0);
                ASSERT_EQ(keplerian(p, plus(t, -0.5), before), 0);
                ASSERT_EQ(keplerian(p, plus(t, 0.5), after), 0);
                // The two positions are one second apart, so their difference is already in metres
                // per second and needs no division. Its own error for such orbits is only some
                // micrometres per second, well inside the 1e-3 limit.
                for (int k = 0; k < 3; ++k) worstVelocity = std::max(worstVelocity, std::fabs(v[k] - (after[k] - before[k])));
                double clock, drift, clockBefore, clockAfter;
                const GpsTime tb = plus(t, -0.5), ta = plus(t, 0.5);
                ASSERT_EQ(orbit_sv_clock(sv, &t, &clock, &drift), 0);
                ASSERT_EQ(orbit_sv_clock(sv, &tb, &clockBefore, nullptr), 0);
                ASSERT_EQ(orbit_sv_clock(sv, &ta, &clockAfter, nullptr), 0);
                worstDrift = std::max(worstDrift, std::fabs(drift - (clockAfter - clockBefore)));
                ++checked;
            }
        }
    }
    std::printf("derivatives: %d evaluations, worst velocity %.2e m/s, worst drift %.2e s/s\n", checked, worstVelocity,
                worstDrift);
    EXPECT_GT(checked, 700);
    EXPECT_LT(worstVelocity, 1e-3);
    EXPECT_LT(worstDrift, 1e-14);
}

TEST_F(Orbit, KeplersEquation)
{
    // The eccentricities of navigation satellites' orbits (below 0.03) converge within ten
    // fixed-point corrections.
    for (double e : {0.0, 0.01, 0.025}) {
        for (int k = -40; k <= 40; ++k) {
            // At k = -40 this is about -6.27318, which folds to 0.0100; at k = 40 it is about
            // 6.29318, which folds to nearly the same angle from above.
            const double m = k * 0.1570796 + 0.01;  // -2 pi to 2 pi and a little
            double bigE = 0.0, v = 0.0;
            ASSERT_EQ(orbitpri_kepler(m, e, &bigE, &v), 0) << e << " " << m;
            // fmod keeps the sign of its argument, so a turn is added and the result folded again
            // to reach 0 up to 2 pi.
            const double folded = std::fmod(std::fmod(m, ORBIT_TWO_PI) + ORBIT_TWO_PI, ORBIT_TWO_PI);
            EXPECT_NEAR(bigE - e * std::sin(bigE), folded, 1e-11) << e << " " << m;
            // The true anomaly belongs to the same point of the ellipse.
            EXPECT_NEAR(std::cos(v), (std::cos(bigE) - e) / (1.0 - e * std::cos(bigE)), 1e-12);
            // The cosine alone leaves the sign of v open. Equal signs of the two sines put both
            // anomalies in the same half of the orbit, with a little room for rounding near 0 and
            // pi.
            EXPECT_GE(std::sin(v) * std::sin(bigE), -1e-15);
            if (e == 0.0) {
                // On a circular orbit there is nothing to correct, so the folded mean anomaly must
                // come back bit for bit.
                EXPECT_EQ(bigE, folded);
            }
        }
    }
    // No convergence within ten corrections: traced, -1 (an eccentricity of 0.9 is no such orbit).
    double bigE = 0.0;
    // Each correction shrinks the error by a factor of at most about e. Ten of them bring 0.025
    // down to about 1e-16, while 0.9 to the tenth is still 0.35.
    EXPECT_EQ(orbitpri_kepler(2.0, 0.9, &bigE, nullptr), -1);
    // A NaN never compares as converged, so only the limit on corrections ends this call.
    EXPECT_EQ(orbitpri_kepler(1.0, std::nan(""), &bigE, nullptr), -1);
    EXPECT_NE(logText().find("(orbitpri)"), std::string::npos);
}

TEST_F(Orbit, SignalTravelRotatesIntoTheReceptionFrame)
{
    ASSERT_EQ(loadBroadcast(), 421);
    const GpsTime t = at(400000.3);
    const double a = 0.075, b = 1e-4;
    int checked = 0;
    for (int sv = 2; sv <= 32; ++sv) {
        // The third vector starts non-zero, so the zeros expected below must have been written by
        // the call.
        GpsTime tt{};
        double clock = 0, drift = 0, position[3], velocity[3], third[3] = {1, 2, 3};
        if (orbit_sv_position(sv, &t, a, b, &tt, &clock, &drift, position, velocity, third) != 0) continue;
        ++checked;
        const GpsTime t1 = plus(t, -a);
        double clock1 = 0, drift1 = 0;
        ASSERT_EQ(orbit_sv_clock(sv, &t1, &clock1, &drift1), 0);
        EXPECT_EQ(clock, clock1);
        EXPECT_EQ(drift, drift1);
        // The clock is taken at t - a, and its offset is then subtracted as well to give the time
        // at which the orbit is evaluated.
        EXPECT_NEAR(gps_time_diff(&tt, &t), -a - clock, 1e-9);
        EXPECT_EQ(third[0], 0.0);
        EXPECT_EQ(third[1], 0.0);
        EXPECT_EQ(third[2], 0.0);

        OrbitParams p;
        ASSERT_EQ(orbitpri_params(sv, &t1, &p), 0);
        double x[3], v[3];
        ASSERT_EQ(keplerian(p, tt, x, v), 0);
        // The turn covers a - b + clock seconds of Earth rotation: 0.0749 s at 7.292e-5 rad/s is
        // about 5.46e-6 rad, which moves a point 2e7 m from the axis by about 109 m.
        const double theta = -(a - b + clock) * 7.2921151467e-5;
        EXPECT_NEAR(position[0], std::cos(theta) * x[0] - std::sin(theta) * x[1], 1e-6);
        EXPECT_NEAR(position[1], std::sin(theta) * x[0] + std::cos(theta) * x[1], 1e-6);
        // The turn is about the z axis, so z must come through unchanged and is compared exactly.
        EXPECT_EQ(position[2], x[2]);
        EXPECT_NEAR(velocity[0], std::cos(theta) * v[0] - std::sin(theta) * v[1], 1e-9);
        EXPECT_NEAR(velocity[1], std::sin(theta) * v[0] + std::cos(theta) * v[1], 1e-9);
        // The turn moves the satellite by tens of metres.
        EXPECT_GT(distance(position, x), 20.0);
        // Broadcast mode goes through the same path when precise orbits are not in use.
        GpsTime tt2{};
        double clock2 = 0, position2[3];
        ASSERT_EQ(sv_position_clock(sv, &t, a, b, &tt2, &clock2, nullptr, position2, nullptr, nullptr), 0);
        EXPECT_EQ(gps_time_diff(&tt2, &tt), 0.0);
        EXPECT_EQ(distance(position2, position), 0.0);
    }
    EXPECT_GE(checked, 28);
}

TEST_F(Orbit, PreciseModeStartsFromTheBroadcastClock)
{
    ASSERT_EQ(loadBroadcast(), 421);
    const std::string folder = dir.file("precise");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(std::system(("/usr/bin/python3 tests/tools/sp3toe18.py " + gnssFolder() + "/igs15904.sp3 -o '" + folder +
                           "/igs15904.e18'")
                              .c_str()),
              0);
    ASSERT_EQ(precise_eph_open(folder.c_str()), 0);
    precise_eph_set_used();

    // 40.3 epochs into the day lies between two SP3 epochs, so the precise position has to be
    // interpolated.
    const GpsTime t = at(kDayStart + 900.0 * 40.3);
    const double a = 0.072, b = -2e-4;
    const GpsTime t1 = plus(t, -a);
    int checked = 0, validClocks = 0;
    for (int sv = 2; sv <= 32; ++sv) {
        double broadcastPosition[3], broadcastClock = 0;
        // The same call is made first without and then with precise orbits, so the two modes can
        // be compared for one satellite and time.
        precise_eph_clear_used();
        if (sv_position_clock(sv, &t, a, b, nullptr, &broadcastClock, nullptr, broadcastPosition, nullptr, nullptr) != 0)
            continue;
        precise_eph_set_used();
        GpsTime tt{};
        double clock = 0, drift = 0, position[3], velocity[3], third[3] = {1, 1, 1};
        ASSERT_EQ(sv_position_clock(sv, &t, a, b, &tt, &clock, &drift, position, velocity, third), 0);
        ++checked;
        EXPECT_EQ(tt.week, t1.week);
        // In precise mode the answered time is t - a alone; the broadcast path also subtracts the
        // clock.
        EXPECT_EQ(tt.seconds, t1.seconds);
        EXPECT_LT(distance(position, broadcastPosition), 10.0) << sv;
        EXPECT_EQ(third[0] + third[1] + third[2], 0.0);

        // The lookup starts from the broadcast clock; the precise clock replaces the offset only.
        double c0 = 0, d0 = 0;
        ASSERT_EQ(orbit_sv_clock(sv, &t1, &c0, &d0), 0);
        double x[3], v[3], preciseClock = 0;
        int clockValid = 0;
        ASSERT_EQ(precise_sv_position(sv, &t1, c0, a - b + c0, x, v, &clockValid, &preciseClock, nullptr), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(position[k], x[k]);
            EXPECT_EQ(velocity[k], v[k]);
        }
        // Where the precise file has no valid clock the broadcast value stays. The drift is the
        // broadcast one in either case.
        EXPECT_EQ(clock, clockValid ? preciseClock : c0);
        validClocks += clockValid;
        EXPECT_EQ(drift, d0);
        EXPECT_LT(std::fabs(clock - broadcastClock), 5e-8);
    }
    EXPECT_GE(checked, 28);
    EXPECT_GE(validClocks, 20);

    // No broadcast ephemeris for the satellite: the lookup starts with clock 0.
    ephdb_reset_state();
    // Both the store and the converted parameters are cleared, so no broadcast clock is left to
    // start from.
    orbitpri_reset_state();
    // Clock and drift start at 1 to show that the call itself sets the drift to 0.
    double position[3], clock = 1, drift = 1;
    ASSERT_EQ(sv_position_clock(2, &t, a, b, nullptr, &clock, &drift, position, nullptr, nullptr), 0);
    double x[3], preciseClock = 0;
    int clockValid = 0;
    ASSERT_EQ(precise_sv_position(2, &t1, 0.0, a - b, x, nullptr, &clockValid, &preciseClock, nullptr), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(position[k], x[k]);
    EXPECT_EQ(clock, clockValid ? preciseClock : 0.0);
    EXPECT_EQ(drift, 0.0);

    // No precise ephemeris at the time: the level-10 line and -1.
    const GpsTime late = at(kDayStart + 2 * 86400.0);
    EXPECT_EQ(sv_position_clock(5, &late, a, b, nullptr, &clock, nullptr, position, nullptr, nullptr), -1);
    // 345600 + 172800 is 518400.0. The line shows the time passed in; after subtracting a it would
    // read 518399.9.
    EXPECT_NE(logText().find("No precise ephemeris for SV  5 @ 518400.0\n"), std::string::npos);
}

TEST_F(Orbit, UnhealthyEphemerisAndTheWeekAfter)
{
    // Three ephemerides two hours apart, the middle one flagged unhealthy.
    const int T = 360000;
    // Builds an ephemeris for satellite 7 whose health field sits above the low four bits of
    // status: 63 becomes 0x3F0. Fields not set here stay zero.
    auto make = [](int iodc, int toe, unsigned health) {
        BroadcastEphemeris r;
        std::memset(&r, 0, sizeof r);
        r.sv = 7;
        r.week = kWeek;
        r.iodc = static_cast<std::int16_t>(iodc);
        r.tot = toe - 3600;
        r.toc = r.toe = toe;
        r.af0 = 1e-5;
        r.m0 = 0.2;
        r.e = 0.01;
        r.sqrtA = 5153.6;
        r.i0 = 0.3;
        r.omega0 = -0.4;
        r.omega = 0.9;
        r.omegaDot = -2.6e-9;
        r.status = health << 4;
        return r;
    };
    for (const BroadcastEphemeris& r : {make(10, T, 0), make(11, T + 7200, 63), make(12, T + 14400, 0)})
        ASSERT_EQ(ephdb_add(&r), 0);
    // Steps of 300 s run from three hours before the first toe to four hours after the last, T +
    // 28800.
    for (double s = T - 10800; s <= T + 14400 + 14401; s += 300) {
        const GpsTime t = at(s);
        OrbitParams p;
        const int result = orbitpri_params(7, &t, &p);
        // The nearest toe wins and a tie goes to the earlier one, so T + 3600 still belongs to
        // IODC 10.
        if (s <= T + 3600) {
            ASSERT_EQ(result, 0) << s;
            EXPECT_EQ(p.iodc, 10);
        } else if (s <= T + 10800) {
            // The unhealthy ephemeris is still the one selected in its span. The call refuses and
            // doesn't fall back to a healthy neighbour.
            EXPECT_EQ(result, -1) << s;
            double clock, position[3];
            EXPECT_EQ(sv_position_clock(7, &t, 0.07, 0.0, nullptr, &clock, nullptr, position, nullptr, nullptr), -1);
        } else {
            ASSERT_EQ(result, 0) << s;
            EXPECT_EQ(p.iodc, 12);
        }
    }
    // A satellite without a usable ephemeris is missing data, not an error: no trace.
    EXPECT_EQ(logText().find("TRACE"), std::string::npos);

    // An ephemeris near the end of its week evaluated in the next week.
    BroadcastEphemeris e = make(20, 603000, 0);
    e.sv = 8;
    e.tot = 600000;
    ASSERT_EQ(ephdb_add(&e), 0);
    // 1000 s into the next week is 604800 + 1000 - 603000 = 2800 s after toe.
    const GpsTime next = at(1000.0, kWeek + 1);
    OrbitParams p;
    ASSERT_EQ(orbitpri_params(8, &next, &p), 0);
    EXPECT_EQ(p.week, kWeek);
    double inNextWeek[3], sameWeek[3], fromNextWeek[3];
    ASSERT_EQ(keplerian(p, next, inNextWeek), 0);
    // Built directly and not through at(), which would carry the 605800 s over into the next week.
    const GpsTime unfolded{kWeek, {}, 605800.0};
    ASSERT_EQ(keplerian(p, unfolded, sameWeek), 0);
    // An ephemeris week one too high: the time from toe is folded back into the half week.
    OrbitParams misfiled = p;
    // With the week one too high the plain difference is 1000 - 603000 = -602000 s; adding a week
    // gives the same 2800 s.
    misfiled.week = kWeek + 1;
    ASSERT_EQ(keplerian(misfiled, next, fromNextWeek), 0);
    EXPECT_LT(distance(inNextWeek, sameWeek), 1e-6);
    EXPECT_LT(distance(inNextWeek, fromNextWeek), 1e-6);
    double clock;
    GpsTime tt{};
    ASSERT_EQ(orbit_sv_position(8, &next, 0.07, 0.0, &tt, &clock, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(tt.week, kWeek + 1);
}

TEST_F(Orbit, ParametersRebuiltOnlyWhenTheIodcChanges)
{
    ASSERT_EQ(loadBroadcast(), 421);
    const long readsBefore = ephdb_file_reads();
    int changes = 0;
    // No IODC is -1, so the first selection counts as a change, matching the first conversion.
    std::int16_t last = -1;
    for (double s = kDayStart; s < kDayStart + 86400.0; s += 30.0) {
        const GpsTime t = at(s);
        std::int16_t iodc = -1;
        ASSERT_EQ(ephdb_select(2, &t, &iodc), 0);
        if (iodc != last) ++changes;
        last = iodc;
        double clock, position[3];
        ASSERT_EQ(sv_position_clock(2, &t, 0.07, 0.0, nullptr, &clock, nullptr, position, nullptr, nullptr), 0);
    }
    EXPECT_GT(changes, 10);
    // The day takes 2880 evaluations, yet there is one conversion and one file read for each
    // change of IODC.
    EXPECT_EQ(orbitpri_conversions(), changes);
    EXPECT_EQ(ephdb_file_reads() - readsBefore, changes);

    // The cache is freed by the session's clean-up and built again on the next call.
    EXPECT_EQ(mcmemory_cleanup_count(), 1);
    mcmemory_run_cleanups();
    // Running the clean-ups also empties their list, so the rebuilt cache has to register again,
    // as the last check confirms.
    EXPECT_EQ(mcmemory_cleanup_count(), 0);
    const GpsTime t = at(kDayStart + 86000.0);
    double clock, position[3];
    ASSERT_EQ(sv_position_clock(2, &t, 0.07, 0.0, nullptr, &clock, nullptr, position, nullptr, nullptr), 0);
    EXPECT_EQ(orbitpri_conversions(), changes + 1);
    EXPECT_EQ(ephdb_file_reads() - readsBefore, changes);  // the store's own cache still holds the record
    EXPECT_EQ(mcmemory_cleanup_count(), 1);
}

}  // namespace orbit_test
