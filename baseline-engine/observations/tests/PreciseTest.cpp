// Precise orbit files: the store, chaining, interpolation against the IGS orbits they were made
// from (tests/tools/sp3toe18.py writes the files from ../shared/data/gnss/igs15904.sp3).
#include "baseline-engine/observations/precise.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace precise_test {

// A non-empty SUITE_SHARED_DATA in the environment wins over the compiled-in SUITE_TEST_DATA; an
// empty value counts as unset, so the path never starts at the root by accident.
std::string sp3Path()
{
    const char* shared = std::getenv("SUITE_SHARED_DATA");
    return std::string(shared && *shared ? std::string(shared) : std::string(SUITE_TEST_DATA)) + "/gnss/igs15904.sp3";
}

constexpr int kWeek = 1590;
// 345600 s is four whole days of 86400 s, so index 0 is the start of the fifth day of the GPS
// week. With 900 s steps the day has the indices 0 to 95.
constexpr double kFirstSeconds = 345600.0;
constexpr double kInterval = 900.0;

// The index may be a fraction: 20.3 gives 345600 + 18270 = 363870 s. The seconds are not folded
// into the next week, which holds as long as the index stays below 288.
GpsTime epochTime(double index) { return GpsTime{kWeek, {}, kFirstSeconds + kInterval * index}; }

// Writes an EF18 file into the folder with sp3toe18.py and the options given.
void makeFile(const std::string& path, const std::string& options)
{
    std::ostringstream command;
    // The script path is relative, so the tests must run from the folder that holds tests/tools.
    // The options are passed on as they stand and may hold several arguments.
    command << "/usr/bin/python3 tests/tools/sp3toe18.py " << sp3Path() << " -o '" << path << "' " << options;
    // ASSERT here leaves this helper and not the calling test, so after a failed conversion the
    // test goes on and fails again when it opens the folder.
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
}

// The SP3 file itself: positions (km) and clocks (microseconds) by epoch index and satellite.
struct Sp3Value {
    // A clock the SP3 file does not give stands there as 999999 and more; the tests compare
    // against 999999.0 to leave such values out.
    double x, y, z, clock;
};
// Parsed at the first call and kept for the whole run, since several tests look values up in it.
// The key is the epoch index, counted from 0, and the satellite number.
const std::map<std::pair<int, int>, Sp3Value>& sp3()
{
    static const std::map<std::pair<int, int>, Sp3Value> values = [] {
        std::map<std::pair<int, int>, Sp3Value> v;
        std::ifstream in(sp3Path());
        std::string line;
        // Starts at -1 so that the first epoch line makes it 0. Position lines before an epoch
        // line would have no index and are passed over.
        int epoch = -1;
        while (std::getline(in, line)) {
            if (line.rfind("*", 0) == 0) ++epoch;
            if (line.rfind("PG", 0) == 0 && epoch >= 0) {
                Sp3Value s;
                // The first four columns are the PG mark and the two-digit satellite number; the
                // four numbers behind them are separated by blanks.
                std::istringstream(line.substr(4)) >> s.x >> s.y >> s.z >> s.clock;
                v[{epoch, std::stoi(line.substr(2, 2))}] = s;
            }
        }
        return v;
    }();
    return values;
}

// The functions under test take no handle, so the open folder and the in-use mark are shared by
// the whole process. Resetting on both sides keeps the tests independent of their order. TearDown
// runs before the member dir is destroyed.
class Precise : public ::testing::Test {
protected:
    void SetUp() override { precise_reset_state(); }
    void TearDown() override { precise_reset_state(); }
    suite_testing::TempDir dir;
};

// The store gets just the even epochs, so the odd ones of the SP3 file serve as truth the
// interpolation has not seen. The worst error of each kind is gathered over the loops and judged
// once at the end.
TEST_F(Precise, InterpolatesTheIgsOrbitsBetweenTabulatedEpochs)
{
    // A full day of 96 epochs for 32 satellites, 3072 entries. The at() lookups below throw on a
    // missing entry, so this has to hold first.
    ASSERT_EQ(sp3().size(), 96u * 32u);
    makeFile(dir.file("igs_30min.e18"), "--stride 2");
    ASSERT_EQ(precise_eph_open(dir.path().c_str()), 0);
    // Left-out epochs (odd) whose 17-epoch window lies inside the file, and tabulated ones (even).
    double worstPosition = 0.0, worstClock = 0.0, worstRate = 0.0, worstSample = 0.0;
    int clocksCompared = 0;
    // The range is as wide as the file allows. The window is the base epoch and 8 samples on
    // either side, 16 indices with stride 2: index 17 has base 16 and needs 0 to 32, index 79 has
    // base 78 and needs 62 to 94, the last even epoch.
    for (int index = 17; index <= 79; ++index) {
        for (int sv = 1; sv <= 32; ++sv) {
            SCOPED_TRACE(::testing::Message() << "epoch " << index << " sv " << sv);
            const Sp3Value& truth = sp3().at({index, sv});
            const GpsTime t = epochTime(index);
            double v[4], r[4];
            int clockValid = -1;
            ASSERT_EQ(precise_interpolate(sv, &t, v, r, &clockValid), 0);
            const double dx = (v[0] - truth.x) * 1000.0, dy = (v[1] - truth.y) * 1000.0, dz = (v[2] - truth.z) * 1000.0;
            const double error = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Multiplying km by 20000 gives units of 5 cm. The truth is rounded to whole units as
            // the file stores it, so at a tabulated epoch the difference has to vanish up to
            // floating point noise.
            if (index % 2 == 0) {
                // A tabulated epoch: the sample itself (to the file's 5 cm units).
                worstSample = std::max({worstSample, std::fabs(v[0] * 20000.0 - std::round(truth.x * 20000.0)),
                                        std::fabs(v[1] * 20000.0 - std::round(truth.y * 20000.0)),
                                        std::fabs(v[2] * 20000.0 - std::round(truth.z * 20000.0))});
            } else {
                worstPosition = std::max(worstPosition, error);
            }
            // The relativistic term added back gives the tabulated clock.
            bool clockInWindow = true;
            // Looks at the 17 samples of the interpolation window. For index 17 the base is 17 / 2
            // * 2 = 16, so k runs over the epochs 0 to 32. One missing clock among them excuses an
            // invalid result.
            for (int k = -16; k <= 16; k += 2)
                if (sp3().at({(index / 2 * 2) + k, sv}).clock >= 999999.0) clockInWindow = false;
            if (clockValid == 1 && truth.clock < 999999.0) {
                // The interpolated clock comes without the relativistic term, while the SP3 clock
                // includes it. Position times velocity is in km squared per second here, and the
                // factor equals 2 / c squared with c in km/s, so the sum is in seconds.
                const double corrected = v[3] + (v[0] * r[0] + v[1] * r[1] + v[2] * r[2]) * 2.2253001121e-11;
                worstClock = std::max(worstClock, std::fabs(corrected - truth.clock * 1e-6));
                ++clocksCompared;
            } else if (clockInWindow && index % 2 == 1) {
                ADD_FAILURE() << "clock not valid";
            }
            // Rates against central differences over 2 s.
            const GpsTime before = epochTime(index - 1.0 / kInterval), after = epochTime(index + 1.0 / kInterval);
            double vb[4], va[4];
            ASSERT_EQ(precise_interpolate(sv, &before, vb, nullptr, nullptr), 0);
            ASSERT_EQ(precise_interpolate(sv, &after, va, nullptr, nullptr), 0);
            for (int k = 0; k < 3; ++k) worstRate = std::max(worstRate, std::fabs((va[k] - vb[k]) / 2.0 - r[k]) * 1e6);
        }
    }
    EXPECT_LT(worstPosition, 0.10) << "m";
    EXPECT_LT(worstClock, 3e-9) << "s";
    EXPECT_LT(worstSample, 1e-6) << "units of 5 cm";
    EXPECT_LT(worstRate, 1.0) << "mm/s";
    // At most 63 epochs times 32 satellites, 2016 clocks, can be compared. The lower bound keeps
    // the clock test from passing because nearly all were skipped.
    EXPECT_GT(clocksCompared, 1000);
    std::printf("worst position %.4f m, clock %.3f ns, rate %.5f mm/s over %d clocks\n", worstPosition, worstClock * 1e9,
                worstRate, clocksCompared);
}

TEST_F(Precise, ChainsFilesThatContinueOneAnother)
{
    // The positions of a one-file store, to compare the chained stores with.
    makeFile(dir.file("whole.e18"), "");
    ASSERT_EQ(precise_eph_open(dir.path().c_str()), 0);
    std::map<double, std::vector<double>> whole;
    // The indices lie on both sides of the joins of the cases below, at 40 to 43. A step of 0.001
    // is 0.9 s, close enough to a join to show a jump.
    for (double index : {38.0, 39.5, 39.999, 40.0, 40.001, 40.5, 41.0, 41.5, 42.0, 42.5, 43.0}) {
        double v[4];
        const GpsTime t = epochTime(index);
        ASSERT_EQ(precise_interpolate(7, &t, v, nullptr, nullptr), 0);
        whole[index].assign(v, v + 3);
    }
    precise_eph_close();
    std::remove(dir.file("whole.e18").c_str());

    const struct {
        const char* name;
        const char* first;
        const char* second;
        bool chained;
        // Worked on the second case: the files share the epochs 40 to 43, the earlier keeps 40 and
        // 41, so it ends at 41 and the later starts at 42. With one shared epoch the earlier keeps
        // none and ends at 39. Files that are not chained keep their full ranges.
        double firstUsableEnd, secondUsableStart;  // epoch indices
        double spanFrom, spanTo;                  // a span across the join
        int available;
        // With files of 900 s and 1800 s the larger interval is the answer as long as no file is
        // current, so it has to be asked before the first interpolation in the store.
        double commonInterval;                    // before a file is current
    } cases[] = {
        {"the second starts at the first's last epoch", "--last 40", "--first 40", true, 39, 40, 30, 50, 1, 900},
        {"overlap of 4 epochs: the earlier keeps 2", "--last 43", "--first 40", true, 41, 42, 30, 50, 1, 900},
        {"next epoch after the last", "--last 40", "--first 41", true, 40, 41, 30, 50, 1, 900},
        {"different intervals", "--last 40", "--first 40 --stride 2", false, 40, 40, 30, 50, 0, 1800},
        {"a gap of two intervals", "--last 40", "--first 42", false, 40, 42, 30, 50, 0, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite_testing::TempDir folder;
        makeFile(folder.file("a.e18"), c.first);
        makeFile(folder.file("b.e18"), c.second);
        ASSERT_EQ(precise_eph_open(folder.path().c_str()), 0);
        const PreciseFile* a = precise_first_file();
        ASSERT_TRUE(a && a->next);
        const PreciseFile* b = a->next;
        // The list over next holds all files of the folder, chained or not; following and
        // preceding link just those that continue one another, and both directions have to agree.
        EXPECT_EQ(a->following == b, c.chained);
        EXPECT_EQ(b->preceding == a, c.chained);
        GpsTime end = epochTime(c.firstUsableEnd), start = epochTime(c.secondUsableStart);
        EXPECT_EQ(gps_time_diff(&a->usableEnd, &end), 0.0);
        EXPECT_EQ(gps_time_diff(&b->usableStart, &start), 0.0);
        double interval = 0;
        EXPECT_EQ(precise_eph_interval(&interval), 0);
        EXPECT_EQ(interval, c.commonInterval);
        const GpsTime from = epochTime(c.spanFrom), to = epochTime(c.spanTo);
        // The span 30 to 50 has epochs from both files, so it can be served only when they are
        // chained.
        EXPECT_EQ(precise_eph_available(&from, &to), c.available);
        if (c.chained) {
            // Across the join the chain gives what one file gives.
            for (const auto& [index, expected] : whole) {
                double v[4];
                const GpsTime t = epochTime(index);
                ASSERT_EQ(precise_interpolate(7, &t, v, nullptr, nullptr), 0) << index;
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], expected[k], 1e-6) << index;  // 1 mm
            }
        }
        precise_eph_close();
    }
}

TEST_F(Precise, ChainEndsAndSpanMargins)
{
    makeFile(dir.file("a.e18"), "--last 40");
    makeFile(dir.file("b.e18"), "--first 40 --last 80");
    ASSERT_EQ(precise_eph_open(dir.path().c_str()), 0);
    // The chain covers the epochs 0 to 80, and a span needs 8 epochs before its start and 8 behind
    // its end. So 8 to 72 is the widest span, and 0.001 of an epoch, 0.9 s, beyond either end is
    // refused.
    const struct {
        double from, to;
        int available;
    } spans[] = {{8, 72, 1}, {7.999, 72, 0}, {8, 72.001, 0}, {20, 60, 1}, {0, 10, 0}, {75, 79, 0}};
    for (const auto& s : spans) {
        const GpsTime from = epochTime(s.from), to = epochTime(s.to);
        EXPECT_EQ(precise_eph_available(&from, &to), s.available) << s.from << " to " << s.to;
    }
    const GpsTime middle = epochTime(30);
    ASSERT_EQ(precise_eph_available(&middle, &middle), 1);
    double v[4];
    // Interpolation goes by the base epoch, so 72.5 still works with the window 64 to 80, although
    // a span ending there is refused above. At 73 the window would need epoch 81: status 8. Near
    // the start it is 1, and 90 lies beyond the data: 2. The last entry shows that a failure does
    // not spoil later calls.
    const struct {
        double index;
        int status;
    } times[] = {{3, 1}, {7.9, 1}, {8, 0}, {72, 0}, {72.5, 0}, {73, 8}, {80, 8}, {90, 2}, {30, 0}};
    for (const auto& t : times) {
        const GpsTime at = epochTime(t.index);
        EXPECT_EQ(precise_interpolate(7, &at, v, nullptr, nullptr), t.status) << t.index;
    }
    double interval = -1;
    EXPECT_EQ(precise_eph_interval(&interval), 0);
    EXPECT_EQ(interval, 900.0);
}

TEST_F(Precise, ClocksSatellitesAndSlots)
{
    suite_testing::TempDir noClock, missing, crowded, flagged;
    makeFile(noClock.file("n.e18"), "--last 30 --no-clock");
    makeFile(missing.file("m.e18"), "--last 30 --exclude 5");
    makeFile(crowded.file("c.e18"), "--last 30 --fill 90");
    makeFile(flagged.file("f.e18"), "--last 30 --bad-position 9");
    // Base epoch 15 needs the epochs 7 to 23, well inside the files of 31 epochs, so the statuses
    // below come from the satellites and not from the time.
    const GpsTime t = epochTime(15.5);
    double v[4];
    int clockValid = -1;

    ASSERT_EQ(precise_eph_open(noClock.path().c_str()), 0);
    EXPECT_EQ(precise_interpolate(3, &t, v, nullptr, &clockValid), 0);
    EXPECT_EQ(clockValid, 0);

    ASSERT_EQ(precise_eph_open(missing.path().c_str()), 0);
    EXPECT_EQ(precise_interpolate(5, &t, v, nullptr, nullptr), 5);
    EXPECT_EQ(precise_interpolate(6, &t, v, nullptr, nullptr), 0);

    ASSERT_EQ(precise_eph_open(flagged.path().c_str()), 0);
    EXPECT_EQ(precise_interpolate(9, &t, v, nullptr, nullptr), 4);

    ASSERT_EQ(precise_eph_open(crowded.path().c_str()), 0);
    // Each satellite interpolated takes a slot and keeps it, so this loop uses them all up. The
    // next new satellite gets status 6 instead of pushing out another.
    for (int sv = 1; sv <= PRECISE_SLOTS; ++sv) ASSERT_EQ(precise_interpolate(sv, &t, v, nullptr, nullptr), 0) << sv;
    EXPECT_EQ(precise_interpolate(87, &t, v, nullptr, nullptr), 6);
    EXPECT_EQ(precise_interpolate(1, &t, v, nullptr, nullptr), 0);  // a satellite with a slot still works

    // A file shorter than its header says: the window's records cannot be read.
    suite_testing::TempDir cut;
    makeFile(cut.file("cut.e18"), "--last 30");
    // Leaves 792 bytes and 18 epochs of 32 satellites at 20 bytes, 12312 in all. The epochs 0 to
    // 17 remain, but the window runs up to 23. Opening still succeeds; the loss shows as status 10
    // at the read.
    std::filesystem::resize_file(cut.file("cut.e18"), 792 + 18 * 32 * 20);
    ASSERT_EQ(precise_eph_open(cut.path().c_str()), 0);
    EXPECT_EQ(precise_interpolate(3, &t, v, nullptr, nullptr), 10);

    precise_eph_close();
    EXPECT_EQ(precise_interpolate(1, &t, v, nullptr, nullptr), 7);
    double interval = -1;
    EXPECT_EQ(precise_eph_interval(&interval), -1);
    // The failing call overwrites the output with zero, so the -1 put in before must be gone.
    EXPECT_EQ(interval, 0.0);
}

TEST_F(Precise, SatellitePositionForTheSignalTravel)
{
    makeFile(dir.file("p.e18"), "--last 40");
    ASSERT_EQ(precise_eph_open(dir.path().c_str()), 0);
    const GpsTime t = epochTime(20.3);
    const double c0 = 1.2e-4, tau = 0.075;
    double position[3], velocity[3], clock = 0, rate = 0;
    int clockValid = -1;
    // An open store is not enough: positions are given only after precise_eph_set_used, which is a
    // separate step.
    EXPECT_EQ(precise_sv_position(2, &t, c0, tau, position, velocity, &clockValid, &clock, &rate), -1);  // not in use
    precise_eph_set_used();
    ASSERT_EQ(precise_eph_used(), 1);
    ASSERT_EQ(precise_sv_position(2, &t, c0, tau, position, velocity, &clockValid, &clock, &rate), 0);
    ASSERT_EQ(clockValid, 1);

    // The same by hand: the clock at t - c0, the orbit at t - clock, rotated by (tau - c0 + clock) omega.
    double v[4], r[4];
    GpsTime t1 = t;
    gps_time_add(&t1, -c0);
    ASSERT_EQ(precise_interpolate(2, &t1, v, r, nullptr), 0);
    const double satelliteClock = v[3];
    // Starts again from t, because gps_time_add changes its argument; otherwise c0 would be
    // subtracted as well as the satellite clock.
    t1 = t;
    gps_time_add(&t1, -satelliteClock);
    ASSERT_EQ(precise_interpolate(2, &t1, v, r, nullptr), 0);
    // The Earth's rotation rate in rad/s times the travel time. Without the satellite clock this
    // is 0.07488 s * 7.2921e-5, about 5.46e-6 rad, which moves a satellite by up to some 145 m.
    const double theta = (tau - c0 + satelliteClock) * 7.2921151467e-5;
    const double x = v[0] * 1000.0, y = v[1] * 1000.0;
    EXPECT_NEAR(position[0], x * std::cos(theta) + y * std::sin(theta), 1e-6);
    EXPECT_NEAR(position[1], -x * std::sin(theta) + y * std::cos(theta), 1e-6);
    EXPECT_NEAR(position[2], v[2] * 1000.0, 1e-6);
    // A test of the size of the shift that does not depend on the rotation formula: for so small
    // an angle chord and arc are equal far below the tolerance.
    EXPECT_NEAR(std::hypot(position[0] - x, position[1] - y), std::fabs(theta) * std::hypot(x, y), 1e-3);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(velocity[k], r[k] * 1000.0);  // not rotated
    EXPECT_DOUBLE_EQ(clock, v[3]);
    EXPECT_DOUBLE_EQ(rate, r[3]);

    precise_eph_clear_used();
    EXPECT_EQ(precise_sv_position(2, &t, c0, tau, position, velocity, &clockValid, &clock, &rate), -1);
    // The refused call also clears the flag, which still held 1 from the successful call.
    EXPECT_EQ(clockValid, 0);
}

// ---- headers and names

void patch(const std::string& path, std::size_t offset, const void* bytes, std::size_t size)
{
    // Opening with in and out together keeps the file's content; out alone would cut it to nothing
    // before the patch.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

TEST_F(Precise, HeaderChecksSkipFiles)
{
    // The bytes are copied as they lie in memory, so the type of each value must have the width of
    // its header field.
    const std::int16_t year1979 = 1979, week10000 = 10000;
    const std::int8_t month13 = 13, hour25 = 25, none = 0, ninetyOne = 91;
    const double seconds = 1210000.0;
    const struct {
        const char* name;
        std::size_t offset;
        const void* value;
        std::size_t size;
    } cases[] = {
        {"year 1979", 0, &year1979, 2},  {"month 13", 2, &month13, 1},       {"hour 25", 4, &hour25, 1},
        {"week 10000", 36, &week10000, 2}, {"seconds 1210000", 38, &seconds, 8}, {"satellites 0", 66, &none, 1},
        {"satellites 91", 66, &ninetyOne, 1},
    };
    makeFile(dir.file("good.e18"), "--last 20");
    // Opens a sound store first, so the cases also show that a failed open leaves no earlier store
    // behind.
    ASSERT_EQ(precise_eph_open(dir.path().c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite_testing::TempDir folder;
        makeFile(folder.file("bad.e18"), "--last 20");
        patch(folder.file("bad.e18"), c.offset, c.value, c.size);
        EXPECT_EQ(precise_eph_open(folder.path().c_str()), -1);
        EXPECT_EQ(precise_eph_is_open(), 0);
    }
    suite_testing::TempDir shortFile;
    std::ofstream(shortFile.file("short.e18")) << "too short";
    EXPECT_EQ(precise_eph_open(shortFile.path().c_str()), -1);
}

TEST_F(Precise, NamesAndFolder)
{
    // Either the name begins with EF18 or it ends in .e18 or .b18, whatever the case of the
    // letters. The mark counts only at its place: aef18.dat, x.e18.bak and E18 without a dot are
    // refused.
    const struct {
        const char* name;
        bool taken;
    } names[] = {{"EF18abc", true}, {"ef18", true}, {"x.E18", true}, {"y.b18", true}, {"x.sp3", false},
                 {"aef18.dat", false}, {"x.e18.bak", false}, {"E18", false}};
    for (const auto& n : names) EXPECT_EQ(precise_file_name(n.name), n.taken) << n.name;

    makeFile(dir.file("EF18abc"), "--last 30");
    makeFile(dir.file("x.E18"), "--first 31 --last 60");
    makeFile(dir.file("x.sp3"), "--first 61");
    const std::string longName = std::string(56, 'n') + ".b18";  // 60 characters
    makeFile(dir.file(longName), "--first 61");
    // Trailing separators and blanks are no part of the folder.
    ASSERT_EQ(precise_eph_open((dir.path() + "/ \t\\").c_str()), 0);
    EXPECT_EQ(std::string(precise_eph_dir()), dir.path());
    std::vector<std::string> listed;
    for (const PreciseFile* f = precise_first_file(); f; f = f->next) listed.push_back(f->name);
    // The order is that of the times: by name the long one, beginning with n, would stand before
    // x.E18. The file x.sp3 has usable content but is left out for its name.
    EXPECT_EQ(listed, (std::vector<std::string>{"EF18abc", "x.E18", longName}));
    double interval = 0;
    EXPECT_EQ(precise_eph_interval(&interval), 0);
    EXPECT_EQ(interval, 900.0);
    // The long name opens its own file: times only it holds interpolate.
    const GpsTime from = epochTime(75), to = epochTime(80);
    // With the margin of 8 epochs the span 75 to 80 needs 67 to 88, which lies wholly in the third
    // file with its epochs 61 to 95.
    EXPECT_EQ(precise_eph_available(&from, &to), 1);
    double v[4];
    EXPECT_EQ(precise_interpolate(4, &from, v, nullptr, nullptr), 0);
    EXPECT_NEAR(v[0], sp3().at({75, 4}).x, 1e-4);

    suite_testing::TempDir empty;
    EXPECT_EQ(precise_eph_open(empty.path().c_str()), -1);
    // The failed open also forgets the folder of the store that was open before.
    EXPECT_EQ(precise_eph_dir(), nullptr);
    EXPECT_EQ(precise_eph_open((empty.path() + "/missing").c_str()), -1);
}

}  // namespace precise_test
