// Earth orientation, Sun and Moon and the station tide against ERFA (python3-erfa) and an
// independent Python implementation of the IERS Conventions' solid tide; the pole coordinates
// from "pole.dat" and Earth rotation parameter files.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/observations/eop.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/observations/tides.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tides_test {

// Checks the date, Sun, Moon, tide and pole functions against outside numbers. The first three
// tests write a Python program, run it through runPython and read its printed rows back in the
// order the C++ loops ask for them. The pole tide is checked by hand-worked cases. The Pole
// fixture writes small pole files into a temporary folder and asks eop_pole_at for dates in them.
// The pole lookup keeps state for the whole process, so tests that use it call eop_reset_state
// before pointing the engine directory at their own folder.
constexpr double pi = 3.14159265358979323846;

// Returns what the program prints to standard output. A nonzero exit status fails the test but
// still returns the text read so far, and if the pipe can't be opened the result is empty, so
// callers must check that their reads succeed.
std::string runPython(const suite_testing::TempDir& dir, const std::string& program)
{
    const std::string script = dir.write("oracle.py", program);
    std::string out;
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    return out;
}

// Angle in radians between two vectors of any nonzero length, from their normalised dot product.
double angle(const double a[3], const double b[3])
{
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (na * nb);
    // Rounding can lift the cosine of two nearly parallel vectors just above 1, where acos gives
    // NaN and a later "less than" check would fail.
    return std::acos(std::min(1.0, c));
}

TEST(Tides, JulianDatesAndTimeScalesAgainstErfa)
{
    suite_testing::TempDir dir;
    // 1582-10-04 is a date of the Julian calendar: the day before 1582-10-15, which ERFA's
    // (proleptic Gregorian) calendar calls 1582-10-14.
    const std::string out = runPython(dir, "import erfa\n"
                                           "for y,m,d,f in ((1582,10,14,0),(1582,10,15,0),(2000,1,1,0.5),(2024,2,29,0.25)):\n"
                                           "  a,b=erfa.cal2jd(y,m,d); print('%.6f'%(a+b+f))\n"
                                           "for y in range(1980,2026):\n"
                                           "  for m in range(1,13): print('%.3f'%(erfa.dat(y,m,1,0.0)+32.184))\n");
    std::istringstream in(out);
    // The same four dates as in the Python list, in the same order, with the fraction folded into
    // the day: 2000-01-01 plus 0.5 becomes day 1.5. The first two must come out exactly one day
    // apart, although ten calendar dates are skipped between them.
    const double days[4][3] = {{1582, 10, 4}, {1582, 10, 15}, {2000, 1, 1.5}, {2024, 2, 29.25}};
    for (const auto& d : days) {
        double want = 0;
        in >> want;
        EXPECT_DOUBLE_EQ(eop_julian_date(static_cast<int>(d[0]), static_cast<int>(d[1]), d[2]), want) << d[0];
    }
    EXPECT_EQ(eop_julian_date(2000, 1, 1.5), 2451545.0);
    // Reads 46 x 12 = 552 values, year outside and month inside as Python printed them. Each is
    // erfa.dat's TAI-UTC plus the fixed 32.184 s between TAI and TT.
    for (int y = 1980; y <= 2025; ++y)
        for (int m = 1; m <= 12; ++m) {
            double want = 0;
            in >> want;
            ASSERT_NEAR(eop_tt_minus_utc(y, m, 1), want, 1e-9) << y << "-" << m;
        }
    // A date inside a month, worked by hand: 32 s + 32.184 s.
    EXPECT_NEAR(eop_tt_minus_utc(2001, 3, 15), 64.184, 1e-9);
    // Earlier than the compared range; the expected value is the one that holds from January 1980,
    // 19 s + 32.184 s.
    EXPECT_NEAR(eop_tt_minus_utc(1979, 6, 1), 51.184, 1e-9);
}

TEST(Tides, EpochQuantitiesSunAndMoonAgainstErfa)
{
    suite_testing::TempDir dir;
    // Julian dates (UTC taken as UT1) over four decades; TT 69.184 s later.
    std::vector<double> jds;
    // Steps of 401.4617 days, so that the time of day, the season and the Moon's place in its
    // orbit all change from one date to the next.
    for (int k = 0; k < 40; ++k) jds.push_back(2444239.5 + k * 401.37 + k * 0.0917);
    std::ostringstream program;
    // Seventeen significant digits carry a double through text unchanged, so both sides compute
    // for the same instant.
    program.precision(17);
    program << "import erfa, numpy as np\n"
            << "for jd in (";
    for (double jd : jds) program << jd << ",";
    // gmst82 gives radians, turned here into seconds of time with 86400 to the full turn. The Sun
    // is the Earth's heliocentric position with its sign reversed; pnm80 turns both bodies to the
    // true equator and equinox of date, and DAU converts to metres.
    program << "):\n"
            << "  tt=jd+69.184/86400\n"
            << "  g=erfa.gmst82(jd,0.0)*86400/(2*np.pi)\n"
            << "  dp,de=erfa.nut80(tt,0.0)\n"
            << "  pn=erfa.pnm80(tt,0.0)\n"
            << "  pvh,pvb=erfa.epv00(tt,0.0)\n"
            << "  sun=pn@(-np.array(pvh['p']))*erfa.DAU\n"
            << "  moon=pn@np.array(erfa.moon98(tt,0.0)['p'])*erfa.DAU\n"
            << "  print(g,dp,de,*sun,*moon)\n";
    std::istringstream in(runPython(dir, program.str()));
    int rows = 0;
    for (double jd : jds) {
        double g, dp, de, sun[3], moon[3];
        in >> g >> dp >> de >> sun[0] >> sun[1] >> sun[2] >> moon[0] >> moon[1] >> moon[2];
        // Stops at the first row that can't be read; going on would compare against values that
        // never came from Python.
        ASSERT_TRUE(in) << "oracle output";
        const EopEpoch& e = eop_epoch(jd, jd + 69.184 / 86400.0);
        EXPECT_NEAR(e.gmst, g, 1e-4) << jd;
        // The nutation angles are in radians, so this tolerance is one arcsecond.
        EXPECT_NEAR(e.nutationLongitude, dp, 1.0 / 206264.8) << jd;
        EXPECT_NEAR(e.nutationObliquity, de, 1.0 / 206264.8) << jd;
        double s[3], m[3];
        eop_sun(e, s);
        eop_moon(e, m);
        // Direction and distance are checked apart. The Sun must agree to 0.01 degrees and 1 part
        // in 10000, the Moon only to 0.3 degrees and 5 parts in 1000.
        EXPECT_LT(angle(s, sun), 0.01 * pi / 180) << jd;
        EXPECT_NEAR(std::hypot(s[0], s[1], s[2]) / std::hypot(sun[0], sun[1], sun[2]), 1.0, 1e-4) << jd;
        EXPECT_LT(angle(m, moon), 0.3 * pi / 180) << jd;
        EXPECT_NEAR(std::hypot(m[0], m[1], m[2]) / std::hypot(moon[0], moon[1], moon[2]), 1.0, 5e-3) << jd;
        ++rows;
    }
    EXPECT_EQ(rows, 40);
}

TEST(Tides, DisplacementAgainstIndependentIersImplementation)
{
    suite_testing::TempDir dir;
    eop_reset_state();
    projinfo_set_engine_dir(dir.path().c_str());  // no pole data: solid tide only
    struct Station {
        double xyz[3];
    };
    const double c60 = std::cos(60 * pi / 180), s60 = std::sin(60 * pi / 180);
    const double c30 = std::cos(30 * pi / 180), s30 = std::sin(30 * pi / 180);
    // Radius of curvature in the prime vertical at 60 N, about 6394209 m. It puts the third
    // station on the ellipsoid at height zero, 60 N 30 E; z takes the extra factor 1 - 0.00669438.
    const double n = 6378137.0 / std::sqrt(1 - 0.00669438 * s60 * s60);
    const Station stations[] = {
        {{-3976219.5082, 3382372.5671, 3652512.9849}},
        {{-3978242.4348, 3382841.1715, 3649902.7667}},
        {{n * c60 * c30, n * c60 * s30, n * (1 - 0.00669438) * s60}},
    };
    std::ostringstream program;
    program.precision(17);
    // step1 keeps the Love numbers h and l apart where tide_degree23 has them multiplied out:
    // 0.292 x 2.5 - 0.015 x 7.5 = 0.6175, the cubic factor there. step2 sums a longer table than
    // tide_diurnal, in millimetres instead of metres; its largest row has 12.00 against 0.01204.
    program << R"(import erfa, numpy as np, math
# Solid Earth tide of the IERS Conventions (2010), steps 1 (degrees 2 and 3, in phase) and 2
# (diurnal band, in-phase terms of Table 7.3a), with ERFA's Sun, Moon and Earth rotation.
DIU = [(-3,0,2,0,0,-0.01,0),(-3,2,0,0,0,-0.01,0),(-2,0,1,-1,0,-0.02,0),(-2,0,1,0,0,-0.08,-0.01),
 (-2,2,-1,0,0,-0.02,0),(-1,0,0,-1,0,-0.10,0),(-1,0,0,0,0,-0.51,-0.02),(-1,2,0,0,0,0.01,0),
 (0,-2,1,0,0,0.01,0),(0,0,-1,0,0,0.02,0),(0,0,1,0,0,0.06,0),(0,0,1,1,0,0.01,0),(0,2,-1,0,0,0.01,0),
 (1,-3,0,0,1,-0.06,0),(1,-2,0,-1,0,0.01,0),(1,-2,0,0,0,-1.23,0.06),(1,-1,0,0,-1,0.02,0),
 (1,-1,0,0,1,0.04,0),(1,0,0,-1,0,-0.22,0.01),(1,0,0,0,0,12.00,-0.67),(1,0,0,1,0,1.73,-0.10),
 (1,0,0,2,0,-0.04,0),(1,1,0,0,-1,-0.50,0.03),(1,1,0,0,1,0.01,0),(1,2,-2,0,0,-0.01,0),
 (1,2,0,0,0,-0.11,0.01),(2,-2,1,0,0,-0.01,0),(2,0,-1,0,0,-0.02,0)]
def step1(R, S, ratio):
    r=np.linalg.norm(R); s=np.linalg.norm(S); c=R@S/(r*s); P2=1.5*(R[2]/r)**2-0.5
    h2=0.6078-0.0006*P2; l2=0.0847+0.0002*P2; h3=0.292; l3=0.015; a=6378136.55
    f2=ratio*a*(a/s)**3; f3=f2*a/s
    d=f2*(h2*R/r*(1.5*c*c-0.5)+3*l2*c*(S/s-c*R/r))
    d+=f3*(h3*R/r*(2.5*c**3-1.5*c)+l3*(7.5*c*c-1.5)*(S/s-c*R/r))
    return d
def step2(R, T, fhr):
    s=218.31664563+481267.88194*T-0.0014663889*T*T+0.00000185139*T**3
    tau=fhr*15+280.4606184+36000.7700536*T+0.00038793*T*T-0.0000000258*T**3-s
    s+=1.396971278*T+0.000308889*T*T+0.000000021*T**3+0.000000007*T**4
    h=280.46645+36000.7697489*T+0.00030322222*T*T+0.00000002*T**3-0.00000000654*T**4
    p=83.35324312+4069.01363525*T-0.01032172222*T*T-0.0000124991*T**3+0.00000005263*T**4
    z=234.95544499+1934.13626197*T-0.00207561111*T*T-0.00000213944*T**3+0.0000000165*T**4
    ps=282.93734098+1.71945766667*T+0.00045688889*T*T-0.00000001778*T**3-0.00000000334*T**4
    r=np.linalg.norm(R); sp=R[2]/r; cp=math.sqrt(1-sp*sp); rl=math.atan2(R[1],R[0])
    dn=de=dr=0.0
    for (a,b,c,d,e,ar,at) in DIU:
        th=math.radians(tau+a*s+b*h+c*p+d*z+e*ps)+rl
        dr+=ar*1e-3*2*sp*cp*math.sin(th); dn+=at*1e-3*(cp*cp-sp*sp)*math.sin(th); de+=at*1e-3*sp*math.cos(th)
    return np.array([dr*cp*math.cos(rl)-de*math.sin(rl)-dn*sp*math.cos(rl),
                     dr*cp*math.sin(rl)+de*math.cos(rl)-dn*sp*math.sin(rl), dr*sp+dn*cp])
)";
    program << "stations=[";
    for (const Station& st : stations) program << "np.array([" << st.xyz[0] << "," << st.xyz[1] << "," << st.xyz[2] << "]),";
    // Every 3 hours from 2010-07-01 0h to 2010-07-03 0h, 17 epochs for each station. M turns the
    // bodies by the sidereal angle into the Earth-fixed frame with no polar motion, which matches
    // a run without pole data. TT-UTC is 34 s + 32.184 s.
    program << "]\n"
            << "for R in stations:\n"
            << "  for k in range(17):\n"
            << "    utc=erfa.cal2jd(2010,7,1); ut=utc[0]+utc[1]+k*0.125; dt=66.184/86400; tt=ut+dt\n"
            << "    pn=erfa.pnm80(tt,0.0); gst=erfa.gmst82(ut,0.0)+erfa.eqeq94(tt,0.0)\n"
            << "    M=erfa.rz(gst,np.eye(3))@pn\n"
            << "    pvh,pvb=erfa.epv00(tt,0.0); sun=M@(-np.array(pvh['p']))*erfa.DAU\n"
            << "    moon=M@np.array(erfa.moon98(tt,0.0)['p'])*erfa.DAU\n"
            << "    T=(tt-2451545.0)/36525; fhr=((k*3)%24)+66.184/3600\n"
            << "    d=step1(R,sun,332946.0482)+step1(R,moon,0.0123000371)+step2(R,T,fhr)\n"
            << "    print(*d)\n";
    std::istringstream in(runPython(dir, program.str()));
    double worst = 0.0;
    int rows = 0;
    for (const Station& st : stations)
        for (int k = 0; k < 17; ++k) {
            double want[3];
            in >> want[0] >> want[1] >> want[2];
            ASSERT_TRUE(in) << "oracle output";
            double d[3];
            ASSERT_EQ(tide_station_displacement(st.xyz, 2010, 7, 1.0 + k * 0.125, d), 0);
            // Keeps the largest length of the difference vector over all stations and epochs, so
            // one limit covers them all.
            worst = std::max(worst, std::hypot(d[0] - want[0], d[1] - want[1], d[2] - want[2]));
            ++rows;
        }
    EXPECT_EQ(rows, 51);
    // In metres. The two sides differ in their diurnal tables, mass ratios and Sun and Moon
    // positions, so they agree to millimetres and not to rounding.
    EXPECT_LT(worst, 0.003);
    const double centre[3] = {0, 0, 0};
    // Filled with ones so that the test sees the zeros being written. A station at the centre has
    // no direction, and dividing by its radius would give NaN.
    double d[3] = {1, 1, 1};
    EXPECT_EQ(tide_station_displacement(centre, 2010, 7, 1.0, d), 0);
    EXPECT_EQ(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 0.0);
}

TEST(Tides, PoleTideFollowsTheConventions)
{
    // On the equator at longitude 0 only the longitude term is left (east, 0.009 sin(phi) = 0),
    // and the latitude term: 0.009 cos 0 xp towards the south; radial 0.
    const double equator[3] = {6378137.0, 0, 0};
    // tide_pole adds to its output, so the vector must start at zero.
    double d[3] = {0, 0, 0};
    tide_pole(equator, 0.1, 0.3, d);
    EXPECT_NEAR(d[0], 0.0, 1e-12);
    // The local north is +z here, so 0.0009 m towards the south shows as -0.0009 in z.
    EXPECT_NEAR(d[2], -0.009 * 0.1, 1e-12);
    // At 45 N, longitude 90 E: the radial term -0.032 sin 90 (xp cos 90 - yp sin 90) = 0.032 yp.
    const double r = 6371000.0, c = std::cos(pi / 4);
    const double station[3] = {0, r * c, r * c};
    d[0] = d[1] = d[2] = 0;
    tide_pole(station, 0.0, 0.3, d);
    // Projection on the station's radial direction (0, c, c). The south term vanishes because cos
    // 90 = 0, and the east term lies along x, so only the radial part of 0.0096 m is left.
    const double up = (d[1] * c + d[2] * c);
    EXPECT_NEAR(up, 0.032 * 0.3, 1e-12);
}

// ---------------------------------------------------------------- the pole

class Pole : public ::testing::Test {
protected:
    void SetUp() override
    {
        eop_reset_state();
        projinfo_set_engine_dir(dir.path().c_str());
        std::filesystem::create_directory(dir.path() + "/precise");
    }
    // Runs before the dir member is destroyed, so the store is closed while its folder still
    // exists.
    void TearDown() override
    {
        precise_eph_close();
        eop_reset_state();
    }
    // Writes pole.dat in little-endian order: the first and last MJD as 32-bit integers, then for
    // each day x and y as 16-bit integers in units of 0.0001". Day d starts at byte 8 + 4 (d -
    // first). The values count from the file's own first day, and y leaves the 16-bit range after
    // 1538 days.
    void writePoleFile(int first, int last)
    {
        std::string bytes;
        auto put32 = [&](std::int32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto put16 = [&](std::int16_t v) {
            bytes.push_back(static_cast<char>(v & 0xff));
            bytes.push_back(static_cast<char>((v >> 8) & 0xff));
        };
        put32(first);
        put32(last);
        for (int d = first; d <= last; ++d) {
            put16(static_cast<std::int16_t>(1000 + 10 * (d - first)));   // x: 0.1" + 0.001"/day
            put16(static_cast<std::int16_t>(-2000 - 20 * (d - first)));  // y
        }
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before any read that follows. An existing file is replaced.
        std::ofstream(dir.path() + "/pole.dat", std::ios::binary) << bytes;
    }
    void openPrecise()
    {
        // The precise ephemeris store gives the folder: one orbit file made from the IGS orbits.
        const char* shared = std::getenv("SUITE_SHARED_DATA");
        // An unset or empty SUITE_SHARED_DATA falls back to the compiled-in SUITE_TEST_DATA.
        const std::string sp3 =
            std::string(shared && *shared ? std::string(shared) : std::string(SUITE_TEST_DATA)) + "/gnss/igs15904.sp3";
        // The script path is relative, so the tests must run from the directory that holds
        // "tests/tools".
        const std::string command =
            "/usr/bin/python3 tests/tools/sp3toe18.py " + sp3 + " -o '" + dir.path() + "/precise/EF18a' --last 10";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_EQ(precise_eph_open((dir.path() + "/precise").c_str()), 0) << "precise store";
    }
    suite_testing::TempDir dir;
};

TEST_F(Pole, BinaryPoleFileIsInterpolatedLinearly)
{
    writePoleFile(55000, 55059);
    double x = 0, y = 0;
    // Whole days and fractions between them: 55010.5 lies between 0.110" and 0.111" and must give
    // 0.1105".
    const double cases[] = {55010.0, 55010.5, 55011.25, 55030.75, 55058.9};
    for (double mjd : cases) {
        ASSERT_EQ(eop_pole_at(mjd + 2400000.5, &x, &y), 0) << mjd;
        // The tolerance is one unit of the file, 0.0001".
        EXPECT_NEAR(x, 0.1 + 0.001 * (mjd - 55000), 1e-4) << mjd;
        EXPECT_NEAR(y, -0.2 - 0.002 * (mjd - 55000), 1e-4) << mjd;
    }
    // The window is [55044, 55071] now. A request on its last day refills it: the values of a
    // file written since are read.
    writePoleFile(55060, 55090);
    ASSERT_EQ(eop_pole_at(55071.0 + 2400000.5, &x, &y), 0);
    // Day 55071 is 11 days into the new file, hence 0.111". Counted from the first file's start it
    // would be 0.171", so the two can't be confused.
    EXPECT_NEAR(x, 0.1 + 0.001 * 11, 1e-4);
    // Nothing around the date: no pole, and no pole for the rest of the process.
    EXPECT_EQ(eop_pole_at(60000.0 + 2400000.5, &x, &y), -1);
    EXPECT_EQ(eop_pole_at(55010.0 + 2400000.5, &x, &y), -1);
}

TEST_F(Pole, EarthRotationParameterFiles)
{
    const std::string folder = dir.path() + "/precise/";
    // Version 1 (0.00001") without rates, version 2 (0.000001") with rates; the version 2 file
    // is read later and overwrites the days it gives.
    std::ofstream(folder + "abc15907.erp") << "VERSION 1\n"
                                           << "  MJD  X  Y  UT1  LOD  SX  SY  SUT SLOD NR NF NT\n"
                                           << "55000.50  10000  -20000  1 2 3 4\n"
                                           << "55001.50  10100  -20200\n"
                                           << "55002.50  10200  -20400 1 2 3 4 5 6 7 8 9\n";
    std::ofstream(folder + "abd15917.ERP") << "version 2\n"
                                           << "55005.50 110000 -230000 0 0 0 0 0 0 6 0 0 1000 -2000 0 0\n";
    // The eighth character 9: not a rotation parameter file.
    std::ofstream(folder + "abc15909.erp") << "version 2\n55001.50 999999 999999\n";
    // Each name changes one thing: the eighth character, the length before the dot, or the
    // extension, whose letter case doesn't matter.
    EXPECT_TRUE(eop_erp_file_name("abc15907.erp"));
    EXPECT_TRUE(eop_erp_file_name("igsabcd0.Erp"));  // letters read as the number 0
    EXPECT_FALSE(eop_erp_file_name("abc15909.erp"));
    EXPECT_FALSE(eop_erp_file_name("abc1590.erp"));
    EXPECT_FALSE(eop_erp_file_name("abc15907.sp3"));
    openPrecise();
    double x = 0, y = 0;
    // Day 55000 and 55001 from the version 1 file (a line stores its truncated day).
    ASSERT_EQ(eop_pole_at(55000.0 + 2400000.5, &x, &y), 0);
    // 10000 units of 0.00001" make 0.1"; the same number in a version 2 file would mean 0.01".
    EXPECT_NEAR(x, 0.1, 1e-4);
    EXPECT_NEAR(y, -0.2, 1e-4);
    ASSERT_EQ(eop_pole_at(55001.0 + 2400000.5, &x, &y), 0);
    EXPECT_NEAR(x, 0.101, 1e-4);
    // With rates a line gives days 55005 and 55006 extrapolated: 0.11" -0.5 d x 0.001"/d.
    ASSERT_EQ(eop_pole_at(55005.0 + 2400000.5, &x, &y), 0);
    // The line is for 55005.5, half a day later, so x is 0.1095" and y is -0.229". The shift of
    // 0.0005" is five times the tolerance, so leaving out the rates would fail.
    EXPECT_NEAR(x, 0.11 - 0.0005, 1e-4);
    EXPECT_NEAR(y, -0.23 + 0.001, 1e-4);
    ASSERT_EQ(eop_pole_at(55005.5 + 2400000.5, &x, &y), 0);
    // Halfway between the two extrapolated days, 0.1095" and 0.1105", interpolation gives back the
    // value on the line.
    EXPECT_NEAR(x, 0.11, 1e-4);
    EXPECT_NEAR(y, -0.23, 1e-4);
}

// A pole file cut short within the window gives no day, not the days before the cut.
TEST_F(Pole, APoleFileCutShortGivesNoDay)
{
    writePoleFile(55000, 55059);
    const std::string path = dir.path() + "/pole.dat";
    std::string bytes = suite_testing::readFile(path);
    // The header still promises days up to 55059; only the length shows the cut. The window below
    // needs bytes up to 8 + 4 x 38 = 160, and 88 are left.
    bytes.resize(8 + 4 * 20);  // days 55000 to 55019
    // The reader is called directly with a window of its own, so the result doesn't depend on what
    // eop_pole_at has kept.
    EopPoleWindow window;
    window.first = 55010;
    window.last = 55037;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    eop_read_pole_file(path.c_str(), &window);
    // Days 55010 to 55019 are in the file and must stay unfilled too.
    for (bool filled : window.filled) EXPECT_FALSE(filled);
    // Whole over the window, it gives every day of it.
    writePoleFile(55000, 55059);
    eop_read_pole_file(path.c_str(), &window);
    EXPECT_TRUE(window.filled[0]);
    EXPECT_TRUE(window.filled[EOP_WINDOW_DAYS - 1]);
    // The window holds the file's integers unconverted: day 55010 is 10 days in, so 1100, which is
    // 0.11".
    EXPECT_EQ(window.x[0], 1000 + 10 * 10);
}

TEST_F(Pole, NoDataSetsTheUnavailableFlag)
{
    openPrecise();
    double x = 5, y = 5;
    EXPECT_EQ(eop_pole_at(2455000.5, &x, &y), -1);
    writePoleFile(54990, 55020);  // too late: the flag holds for the process
    EXPECT_EQ(eop_pole_at(2455000.5, &x, &y), -1);
    double xp = 1, yp = 1;
    // tide_station_displacement passes this pole to eop_rotation even when the lookup fails, so it
    // must be zero then and not a leftover value.
    eop_last_pole(&xp, &yp);
    EXPECT_EQ(xp, 0.0);
    EXPECT_EQ(yp, 0.0);
}

} // namespace tides_test
