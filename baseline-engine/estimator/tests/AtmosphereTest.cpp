// Troposphere, ionosphere and surface meteorology models: against RTKLIB's functions, a numerical
// integral, the U.S. Standard Atmosphere 1976 and hand values; the per-station caches, the
// observed met stores, the atmosphere table and the ionosphere archive.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/caltime.h"
#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/estimator/met.h"
#include "baseline-engine/estimator/msis90.h"
#include "baseline-engine/estimator/tropo.h"
#include "baseline-engine/estimator/tests/RtklibOracle.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace atmosphere_test {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;

// GEONET navigation coefficients (07590920.05n).
const double geonetAlpha[4] = {1.1180e-08, 1.4900e-08, -5.9600e-08, -5.9600e-08};
const double geonetBeta[4] = {8.8060e+04, 1.6380e+04, -1.9660e+05, -1.3110e+05};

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

GpsTime gps(int week, double seconds)
{
    GpsTime t{};
    t.week = static_cast<std::int16_t>(week);
    t.seconds = seconds;
    return t;
}

// Every test starts with empty module state and an engine folder of its own holding copies of the
// build's data files.
class Atmosphere : public ::testing::Test {
protected:
    void SetUp() override
    {
        mcmemory_run_cleanups();
        namespace fs = std::filesystem;
        for (const char* name : {"msis90.dat", "iono.dat"})
            fs::copy_file(fs::path(FERRIX_ENGINE_DATA_DIR) / name, fs::path(dir.path()) / name);
        projinfo_set_engine_dir(dir.path().c_str());
    }
    void TearDown() override
    {
        mcmemory_run_cleanups();
        projinfo_set_engine_dir(FERRIX_ENGINE_DATA_DIR);
    }
    std::string enginePath(const char* name) const { return dir.path() + "/" + name; }

    suite_testing::TempDir dir;
};

// ---------------------------------------------------------------- ionosphere

#ifdef FERRIX_HAVE_RTKLIB
TEST_F(Atmosphere, KlobucharAgreesWithRtklib)
{
    ASSERT_EQ(iono_add_broadcast(1316, 6 * 86400.0, geonetAlpha, geonetBeta), 0);
    double ion[8];
    std::memcpy(ion, geonetAlpha, sizeof geonetAlpha);
    std::memcpy(ion + 4, geonetBeta, sizeof geonetBeta);
    std::mt19937_64 random(119);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double worst = 0.0;
    for (int i = 0; i < 10000; ++i) {
        // Times over the whole week (the cache answers every day with the one set).
        const GpsTime t = gps(1316, u(random) * 604800.0);
        const double pos[3] = {(u(random) * 180.0 - 90.0) * deg, (u(random) * 360.0 - 180.0) * deg, 0.0};
        const double azel[2] = {u(random) * 2.0 * pi, (5.0 + u(random) * 85.0) * deg};
        double ours = 0.0;
        ASSERT_EQ(iono_delay(&t, pos[0], pos[1], azel[0], azel[1], &ours), 0);
        const double theirs = ionmodel(gpst2time(t.week, t.seconds), ion, pos, azel);
        worst = std::max(worst, std::fabs(ours - theirs));
    }
    EXPECT_LT(worst, 1e-6);
}

TEST_F(Atmosphere, NiellAgreesWithRtklib)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double worstDry = 0.0, worstWet = 0.0;
    for (int i = 0; i < 5000; ++i) {
        const GpsTime t = gps(1000 + static_cast<int>(u(random) * 1200), u(random) * 604800.0);
        const gtime_t rt = gpst2time(t.week, t.seconds);
        const double pos[3] = {(u(random) * 180.0 - 90.0) * deg, (u(random) * 360.0 - 180.0) * deg,
                               u(random) * 5000.0 - 200.0};
        const double azel[2] = {0.3, (3.0 + u(random) * 87.0) * deg};
        double wetTheirs = 0.0;
        const double dryTheirs = tropmapf(rt, pos, azel, &wetTheirs);
        double dry = 0.0, wet = 0.0;
        mapping_niell(pos[0], pos[2], azel[1], time2doy(rt), &dry, &wet);
        worstDry = std::max(worstDry, std::fabs(dry - dryTheirs));
        worstWet = std::max(worstWet, std::fabs(wet - wetTheirs));
    }
    EXPECT_LT(worstDry, 1e-6);
    EXPECT_LT(worstWet, 1e-6);
}
#endif

TEST_F(Atmosphere, KlobucharEdgeCases)
{
    const double alpha[4] = {2e-8, 0, 0, 0};
    const double beta[4] = {72000, 0, 0, 0};
    double d = 0.0;
    // At the zenith the obliquity factor is 1 + 16 (0.53 - 0.5)^3; at 50400 s local time x = 0.
    klobuchar_delay(alpha, beta, 50400.0, 0.0, 0.0, 0.0, pi / 2, &d);
    EXPECT_NEAR(d, 1.000432 * (5e-9 + 2e-8) * 299792458.0, 1e-9);
    // From |x| = 1.57 on it is night: 5e-9 s only; just inside still takes the daytime term
    // (the sub-ionospheric longitude is 0 at the zenith of longitude 0).
    const double secondsPerX = 72000.0 / (2 * pi);
    klobuchar_delay(alpha, beta, 50400.0 + 1.5700001 * secondsPerX, 0.0, 0.0, 0.0, pi / 2, &d);
    EXPECT_NEAR(d, 1.000432 * 5e-9 * 299792458.0, 1e-9);
    double inside = 0.0;
    klobuchar_delay(alpha, beta, 50400.0 - 1.5699 * secondsPerX, 0.0, 0.0, 0.0, pi / 2, &inside);
    const double x = 1.5699;
    EXPECT_NEAR(inside, 1.000432 * (5e-9 + 2e-8 * (1 - x * x / 2 + x * x * x * x / 24)) * 299792458.0, 1e-6);
    // West of Greenwich early in the week the local time is negative and wraps to the previous
    // evening: the same as one day later.
    double early = 0.0, later = 0.0;
    klobuchar_delay(alpha, beta, 3600.0, 0.0, -170 * deg, 0.0, pi / 2, &early);
    klobuchar_delay(alpha, beta, 3600.0 + 86400.0, 0.0, -170 * deg, 0.0, pi / 2, &later);
    EXPECT_DOUBLE_EQ(early, later);
    // The sub-ionospheric latitude is held at 0.416 semicircles: any latitude beyond agrees.
    double north1 = 0.0, north2 = 0.0;
    klobuchar_delay(geonetAlpha, geonetBeta, 50400.0, 80 * deg, 0.0, 0.0, pi / 2, &north1);
    klobuchar_delay(geonetAlpha, geonetBeta, 50400.0, 89 * deg, 0.0, 0.0, pi / 2, &north2);
    EXPECT_DOUBLE_EQ(north1, north2);
}

// Writes an archive of the given records.
void writeArchive(const std::string& path, const std::vector<IonoRecord>& records, const std::string& tail = "")
{
    std::string bytes;
    for (IonoRecord r : records) {
        unsigned char image[IONO_RECORD_BYTES];
        iono_record_xlat(image, &r, 1);
        bytes.append(reinterpret_cast<char*>(image), sizeof image);
    }
    std::ofstream(path, std::ios::binary) << bytes + tail;
}

IonoRecord record(int week, int day, double a0)
{
    IonoRecord r{static_cast<std::int16_t>(week), static_cast<std::int16_t>(day), {a0, 0, 0, 0}, {90000, 0, 0, 0}};
    return r;
}

std::vector<IonoRecord> readArchive(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<IonoRecord> out;
    unsigned char image[IONO_RECORD_BYTES];
    while (in.read(reinterpret_cast<char*>(image), sizeof image)) {
        IonoRecord r;
        iono_record_xlat(image, &r, 0);
        out.push_back(r);
    }
    return out;
}

TEST_F(Atmosphere, ArchiveLookup)
{
    // The build's archive: the GEONET set.
    const IonoRecord* r = iono_coefficients(1316, 6);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->week, 1316);
    EXPECT_EQ(r->alpha[1], geonetAlpha[1]);
    EXPECT_EQ(r->beta[3], geonetBeta[3]);
    mcmemory_run_cleanups();

    struct Case {
        int week, day;
        int wantWeek, wantDay;
        const char* why;
    };
    // Records: week 1000 day 0, week 1090 day 0 (630 days later), week 1200 day 3.
    const Case cases[] = {
        {1000, 5, 1000, 0, "5 days away: the nearest"},
        {1089, 0, 1090, 0, "7 days away: the nearest"},
        {1200, 3, 1200, 3, "the same day"},
        {1204, 0, 1200, 3, "25 days away: the nearest"},
        // 400 days after week 1000 day 0 lies 230 days before week 1090 day 0, the nearest; 30
        // days or more away the season decides: 400 mod 364 = 36 beats 230.
        {1057, 1, 1000, 0, "400 days away: the same season"},
    };
    for (const Case& c : cases) {
        writeArchive(enginePath("iono.dat"), {record(1000, 0, 1e-8), record(1090, 0, 2e-8), record(1200, 3, 3e-8)});
        r = iono_coefficients(static_cast<std::int16_t>(c.week), static_cast<std::int16_t>(c.day));
        ASSERT_NE(r, nullptr) << c.why;
        EXPECT_EQ(r->week, c.wantWeek) << c.why;
        EXPECT_EQ(r->day, c.wantDay) << c.why;
        mcmemory_run_cleanups();
    }

    // No archive, or one with a partial record only: the built-in set.
    for (const std::string& content : {std::string(), std::string(40, '\x01')}) {
        std::filesystem::remove(enginePath("iono.dat"));
        if (!content.empty()) std::ofstream(enginePath("iono.dat"), std::ios::binary) << content;
        double delay = 0.0;
        const GpsTime t = gps(1316, 100.0);
        ASSERT_EQ(iono_delay(&t, 0.6, 2.4, 0.0, 0.5, &delay), 0);
        r = iono_cache_find(1316, 0, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->week, 895);
        EXPECT_EQ(r->day, 3);
        EXPECT_EQ(r->beta[2], -196608.0);
        mcmemory_run_cleanups();
    }
}

TEST_F(Atmosphere, BroadcastCacheKeepsFirstSetAndAnswersOtherDays)
{
    const double other[4] = {9e-9, 0, 0, 0};
    ASSERT_EQ(iono_add_broadcast(1500, 86400.0 * 2 + 10.0, geonetAlpha, geonetBeta), 0);
    ASSERT_EQ(iono_add_broadcast(1500, 86400.0 * 2 + 7200.0, other, geonetBeta), 0);
    ASSERT_EQ(iono_add_broadcast(1502, 86400.0 * 5, other, geonetBeta), 0);
    EXPECT_EQ(iono_cache_count(), 2);
    EXPECT_EQ(iono_cache_find(1500, 2, 1)->alpha[0], geonetAlpha[0]);
    EXPECT_EQ(iono_cache_find(1500, 3, 1), nullptr);
    // A missing day takes the smallest absolute offset: 1500/6 is 4 days from 1500/2, 13 from 1502/5.
    EXPECT_EQ(iono_coefficients(1500, 6)->day, 2);
    EXPECT_EQ(iono_coefficients(1502, 0)->day, 5);
}

TEST_F(Atmosphere, ArchiveAppendsOnlyNewSets)
{
    const std::string path = enginePath("iono.dat");
    writeArchive(path, {record(1000, 0, 1e-8)});
    const double same[4] = {1e-8, 0, 0, 0};
    const double beta[4] = {90000, 0, 0, 0};
    const double other[4] = {5e-9, 0, 0, 0};
    ASSERT_EQ(iono_cache_add(1001, 6, same, beta), 0);   // 13 days after, equal: not new
    ASSERT_EQ(iono_cache_add(999, 0, same, beta), 0);    // earlier, equal: not new
    ASSERT_EQ(iono_cache_add(1002, 1, same, beta), 0);   // 15 days after, equal: new
    ASSERT_EQ(iono_cache_add(1000, 1, other, beta), 0);  // different values: new
    iono_cache_release();
    const std::vector<IonoRecord> after = readArchive(path);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].week, 1002);
    EXPECT_EQ(after[2].alpha[0], 5e-9);
    EXPECT_EQ(std::filesystem::file_size(path), 3u * IONO_RECORD_BYTES);
}

TEST_F(Atmosphere, FailedArchiveWriteLeavesOldArchiveReadable)
{
    const std::string path = enginePath("iono.dat");
    // An old archive with a trailing partial record (an append cut short): the reader ignores it.
    writeArchive(path, {record(1000, 0, 1e-8)}, std::string(30, '\x7f'));
    EXPECT_EQ(iono_coefficients(1000, 0)->alpha[0], 1e-8);
    const double other[4] = {5e-9, 0, 0, 0};
    const double beta[4] = {90000, 0, 0, 0};
    ASSERT_EQ(iono_cache_add(1200, 1, other, beta), 0);
    // The temporary file cannot be made: the write fails and the archive is as it was.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_EQ(iono_archive_write(), -1);
    EXPECT_EQ(std::filesystem::file_size(path), IONO_RECORD_BYTES + 30u);
    std::filesystem::remove(path + ".tmp");
    // The next write replaces it whole: the old record, then the new one, no partial bytes.
    EXPECT_EQ(iono_archive_write(), 0);
    const std::vector<IonoRecord> after = readArchive(path);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].alpha[0], 1e-8);
    EXPECT_EQ(after[1].week, 1200);
    EXPECT_EQ(std::filesystem::file_size(path), 2u * IONO_RECORD_BYTES);
}

// ---------------------------------------------------------------- troposphere

TEST_F(Atmosphere, GoadGoodmanAgreesWithNumericalIntegral)
{
    // The modified Hopfield profile N(s) = N0 ((h_i - z)/h_i)^4 integrated along the path to the
    // layer top, with the height z = s sin E + s^2 cos^2 E / (2R) of the model's expansion.
    const double r = 6371000.0, t = 290.0, p = 1000.0, e = 12.0;
    std::ostringstream program;
    program.precision(17);
    program << "import math\nfrom scipy.integrate import quad\n"
            << "R,T,P,e=" << r << "," << t << "," << p << "," << e << "\n"
            << "Nd=77.64*P/T; Nw=(371780/T-12.94)*e/T\n"
            << "hd=11385*P/Nd; hw=11385*(1255/T+0.05)*e/Nw\n"
            << "for el in (5,10,20,45,90):\n"
            << "  E=math.radians(el); out=[]\n"
            << "  for N,h in ((Nd,hd),(Nw,hw)):\n"
            << "    top=math.sqrt((R+h)**2-(math.cos(E)*R)**2)-R*math.sin(E)\n"
            << "    f=lambda s: N*(1-(s*math.sin(E)+s*s*math.cos(E)**2/(2*R))/h)**4\n"
            << "    v,_=quad(f,0,top,epsabs=0,epsrel=1e-13,limit=200)\n"
            << "    out.append(1e-6*v/(2e-7*N*h))\n"
            << "  print(el,'%.15g %.15g'%tuple(out))\n";
    std::istringstream lines(runPython(dir, program.str()));
    int el = 0, rows = 0;
    double wantDry = 0.0, wantWet = 0.0;
    while (lines >> el >> wantDry >> wantWet) {
        double dry = 0.0, wet = 0.0;
        mapping_goad_goodman(el * deg, r, t, p, e, &dry, &wet);
        EXPECT_NEAR(dry / wantDry, 1.0, 1e-6) << el;
        EXPECT_NEAR(wet / wantWet, 1.0, 1e-6) << el;
        ++rows;
    }
    EXPECT_EQ(rows, 5);
    // No water vapour: the wet layer has no zenith delay and takes the Hopfield value.
    double dry = 0.0, wet = 0.0, hopDry = 0.0, hopWet = 0.0;
    mapping_goad_goodman(0.3, r, t, p, 0.0, &dry, &wet);
    mapping_hopfield(0.3, &hopDry, &hopWet);
    EXPECT_EQ(wet, hopWet);
}

TEST_F(Atmosphere, SaastamoinenAndNiellHandValues)
{
    // Zenith delays at 1013.25 mb, 288.15 K, 11.691 mb: 2.3072 m dry and 0.1173 m wet.
    double dry = 0.0, wet = 0.0;
    zenith_saastamoinen(288.15, 1013.25, 11.691, &dry, &wet);
    EXPECT_NEAR(dry, 2.307170, 1e-6);
    EXPECT_NEAR(wet, 0.117273, 1e-6);
    // B and dR: at 0 m B = 1.156; at z = 75.5 deg dR0 = (0.031 + 0.039)/2, Hs 4900.
    double b = 0.0, dr = 0.0;
    saastamoinen_corrections(0.0, 14.5 * deg, &b, &dr);
    EXPECT_NEAR(b, 1.156, 1e-12);
    EXPECT_NEAR(dr, 0.035, 1e-12);
    saastamoinen_corrections(1000.0, 14.5 * deg, &b, &dr);
    EXPECT_NEAR(b, 1.156 * std::exp(-0.142653), 1e-12);
    EXPECT_NEAR(dr, 0.035 * std::exp(-1000.0 / 4900.0), 1e-12);
    saastamoinen_corrections(0.0, 45 * deg, &b, &dr);
    EXPECT_EQ(dr, 0.0);
    saastamoinen_corrections(0.0, 5 * deg, &b, &dr);  // beyond the table: its last interval
    EXPECT_NEAR(dr, 0.111 + (0.121 - 0.111) * (85.0 - 79.75) / 0.25, 1e-9);
    // Niell: -45 deg on day 210.625 equals +45 deg on day 28; the wet part has no season.
    double n1 = 0, w1 = 0, n2 = 0, w2 = 0;
    mapping_niell(-45 * deg, 300.0, 0.2, 210.625, &n1, &w1);
    mapping_niell(45 * deg, 300.0, 0.2, 28.0, &n2, &w2);
    EXPECT_DOUBLE_EQ(n1, n2);
    EXPECT_DOUBLE_EQ(w1, w2);
    // At the zenith every continued fraction is 1 and the height term vanishes.
    mapping_niell(30 * deg, 2000.0, pi / 2, 100.0, &n1, &w1);
    EXPECT_NEAR(n1, 1.0, 1e-12);
    EXPECT_NEAR(w1, 1.0, 1e-12);
    EXPECT_NEAR(mapping_cosecant(0.0), 1.0 / std::sin(0.000004848), 1e-3);
    EXPECT_EQ(mapping_cosecant(3.0), 1.0);
}

TEST_F(Atmosphere, SlantDelayByModel)
{
    const double pos[3] = {36.1 * deg, 140.1 * deg, 80.0};
    const double xyz[3] = {-3957000.0, 3310000.0, 3737000.0};
    const double zero[3] = {0, 0, 0};
    const GpsTime t = gps(1316, 6 * 86400.0);
    double delay = -1.0, wetMap = -1.0;
    // All-zero coordinates: nothing, success.
    EXPECT_EQ(tropo_delay(0, TROPO_NIELL, 7, pos, zero, &t, 0.5, &delay, &wetMap), 0);
    EXPECT_EQ(delay, 0.0);
    EXPECT_EQ(wetMap, 0.0);
    // Saastamoinen: 0.174 rad is the lowest elevation.
    EXPECT_EQ(tropo_delay(0, TROPO_SAASTAMOINEN, 7, pos, xyz, &t, 0.174, &delay, &wetMap), 0);
    EXPECT_NEAR(wetMap, 1.0 / std::sin(0.174), 1e-12);
    EXPECT_EQ(tropo_delay(0, TROPO_SAASTAMOINEN, 7, pos, xyz, &t, 0.1739, &delay, &wetMap), -1);
    // A path too low still brings the station's zenith delays up: a first one makes its entry.
    mcmemory_run_cleanups();
    EXPECT_EQ(tropo_delay(0, TROPO_SAASTAMOINEN, 8, pos, xyz, &t, 0.1, &delay, &wetMap), -1);
    ASSERT_NE(tropo_zenith_cache_find(8), nullptr);
    EXPECT_GT(tropo_zenith_cache_find(8)->dryZenith, 2.0);
    // Each model near 2.4 m at the zenith and near 2.4 / sin E at 30 deg; unknown codes are Hopfield.
    for (std::int16_t model : {1, 2, 3, 4, 5, 7, 42}) {
        mcmemory_run_cleanups();
        EXPECT_EQ(tropo_delay(0, model, 7, pos, xyz, &t, pi / 2 - 1e-9, &delay, &wetMap), 0) << model;
        EXPECT_NEAR(delay, 2.4, 0.15) << model;
        EXPECT_EQ(tropo_delay(0, model, 7, pos, xyz, &t, 30 * deg, &delay, &wetMap), 0) << model;
        EXPECT_NEAR(delay, 4.8, 0.3) << model;
        EXPECT_NEAR(wetMap, 2.0, 0.02) << model;
    }
    double hd = 0.0, hw = 0.0;
    mcmemory_run_cleanups();
    ASSERT_EQ(tropo_delay(0, 42, 7, pos, xyz, &t, 30 * deg, &delay, &wetMap), 0);
    const ZenithCacheEntry* entry = tropo_zenith_cache_find(7);
    ASSERT_NE(entry, nullptr);
    mapping_hopfield(30 * deg, &hd, &hw);
    EXPECT_DOUBLE_EQ(delay, hd * entry->dryZenith + hw * entry->wetZenith);
    // Hopfield above 11000 m: no wet part.
    zenith_hopfield(11500.0, 220.0, 200.0, 0.1, &hd, &hw);
    EXPECT_GT(hd, 0.0);
    EXPECT_EQ(hw, 0.0);
}

TEST_F(Atmosphere, ZenithCacheSourcesAndThresholds)
{
    const double pos[3] = {36.1 * deg, 140.1 * deg, 80.0};
    const double r = 6371000.0;
    const GpsTime t0 = gps(1316, 6 * 86400.0);
    ASSERT_EQ(met_add_record(5, &t0, 290.0, 1000.0, 10.0), 0);
    const GpsTime later = gps(1316, 6 * 86400.0 + 600.0);
    ASSERT_EQ(met_add_record(5, &later, 300.0, 1010.0, 20.0), 0);
    double t = 0, p = 0, e = 0, dz = 0, wz = 0;

    // Observed-met switch off: the table, though the key has records.
    ASSERT_EQ(tropo_zenith_delays(0, TROPO_NIELL, 5, pos, r, &t0, &t, &p, &e, &dz, &wz), 0);
    EXPECT_EQ(tropo_zenith_cache_find(5)->source, MET_UPPER_ATMOSPHERE);
    tropo_zenith_cache_free();

    // Switch on: the records; 60 s later the cached values, 61 s later the records again.
    ASSERT_EQ(tropo_zenith_delays(1, TROPO_NIELL, 5, pos, r, &t0, &t, &p, &e, &dz, &wz), 0);
    EXPECT_EQ(tropo_zenith_cache_find(5)->source, MET_OBSERVED);
    EXPECT_EQ(t, 290.0);
    const GpsTime t60 = gps(1316, 6 * 86400.0 + 60.0), t61 = gps(1316, 6 * 86400.0 + 61.0);
    ASSERT_EQ(tropo_zenith_delays(1, TROPO_NIELL, 5, pos, r, &t60, &t, &p, &e, &dz, &wz), 0);
    EXPECT_EQ(t, 290.0);
    ASSERT_EQ(tropo_zenith_delays(1, TROPO_NIELL, 5, pos, r, &t61, &t, &p, &e, &dz, &wz), 0);
    EXPECT_NEAR(t, 290.0 + 10.0 * 61.0 / 600.0, 1e-12);

    // A station at 0.0 m is evaluated at its first use; no table: the standard atmosphere.
    std::filesystem::remove(enginePath("msis90.dat"));
    mcmemory_run_cleanups();
    const double sea[3] = {10 * deg, 20 * deg, 0.0};
    ASSERT_EQ(tropo_zenith_delays(1, TROPO_NIELL, 8, sea, r, &t0, &t, &p, &e, &dz, &wz), 0);
    EXPECT_EQ(tropo_zenith_cache_find(8)->source, MET_STANDARD_ATMOSPHERE);
    EXPECT_NEAR(t, 288.15, 1e-9);
    EXPECT_NEAR(p, 1013.25, 1e-9);
    EXPECT_GT(dz, 2.0);
    // Standard atmosphere: re-evaluated only when the height moves more than 0.1 m.
    const double up[3] = {10 * deg, 20 * deg, 0.1};
    const double upMore[3] = {10 * deg, 20 * deg, 100.0};
    ASSERT_EQ(tropo_zenith_delays(1, TROPO_NIELL, 8, up, r, &t61, &t, &p, &e, &dz, &wz), 0);
    EXPECT_EQ(p, 1013.25);
    ASSERT_EQ(tropo_zenith_delays(1, TROPO_NIELL, 8, upMore, r, &t61, &t, &p, &e, &dz, &wz), 0);
    EXPECT_LT(p, 1002.0);
}

// ---------------------------------------------------------------- surface meteorology

TEST_F(Atmosphere, StandardAtmosphereAgreesWithUssa1976)
{
    struct Level {
        double geopotential, t, p;
    };
    // U.S. Standard Atmosphere 1976, Table I (geopotential heights), pressures in mb.
    const Level levels[] = {{0, 288.15, 1013.25}, {11000, 216.65, 226.32}, {20000, 216.65, 54.748},
                            {32000, 228.65, 8.6802}};
    for (const Level& l : levels) {
        const double h = l.geopotential * 6356766.0 / (6356766.0 - l.geopotential);
        double t = 0, p = 0, e = 0;
        EXPECT_EQ(std_atmosphere(h, &t, &p, &e), 0);
        EXPECT_NEAR(t, l.t, 1e-6) << l.geopotential;
        EXPECT_NEAR(p / l.p, 1.0, 2e-4) << l.geopotential;
    }
    double t = 0, p = 0, e = 0;
    std_atmosphere(0.0, &t, &p, &e);
    EXPECT_NEAR(e, 0.5 * met_saturation_pressure(288.15), 1e-12);
    std_atmosphere(16100.0, &t, &p, &e);
    EXPECT_EQ(e, 0.0);
    // Transfer from sea level up through three layers and back agrees with the layer model (to
    // the rounding of the tabulated base pressures) and lowers the humidity with height.
    double t2 = 0, p2 = 0, e2 = 0, tw = 0, pw = 0, ew = 0;
    std_atmosphere(0.0, &t, &p, &e);
    std_atmosphere_transfer(0.0, t, p, e, 25000.0, &t2, &p2, &e2);
    std_atmosphere(25000.0, &tw, &pw, &ew);
    EXPECT_NEAR(t2, tw, 1e-9);
    EXPECT_NEAR(p2 / pw, 1.0, 1e-4);
    EXPECT_EQ(e2, 0.0);
    double t3 = 0, p3 = 0, e3 = 0;
    std_atmosphere_transfer(25000.0, t2, p2, 0.0, 0.0, &t3, &p3, &e3);
    EXPECT_NEAR(t3, 288.15, 1e-9);
    EXPECT_NEAR(p3, 1013.25, 1e-9);
    std_atmosphere_transfer(0.0, t, p, e, 1000.0, &t3, &p3, &e3);
    const double hg = 1000.0 * 6356766.0 / (1000.0 + 6356766.0);
    EXPECT_NEAR(e3, met_saturation_pressure(t3) * (0.5 - 0.00003125 * hg), 1e-12);
}

TEST_F(Atmosphere, SurfaceValuesBySource)
{
    const double pos0[3] = {0.6, 2.4, 0.0};
    const GpsTime t0 = gps(1400, 1000.0);
    double t = -1, p = -1, e = -1;
    // Source 3 at 0 m.
    ASSERT_EQ(met_surface_values(MET_SIMPLE_ATMOSPHERE, 1, &t0, pos0, 6371000.0, &t, &p, &e), 0);
    EXPECT_EQ(t, 288.15);
    EXPECT_EQ(p, 980.0);
    EXPECT_NEAR(e, 0.75 * met_saturation_pressure(288.15), 1e-12);
    // Unknown codes: the layered standard atmosphere.
    ASSERT_EQ(met_surface_values(9, 1, &t0, pos0, 6371000.0, &t, &p, &e), 0);
    EXPECT_EQ(p, 1013.25);

    // Source 2: the mean halfway between records 600 s apart; the ends outside; no records leave
    // the outputs alone.
    const GpsTime t1 = gps(1400, 1600.0), half = gps(1400, 1300.0), after = gps(1400, 5000.0);
    ASSERT_EQ(met_add_record(3, &t1, 300.0, 1010.0, 20.0), 0);
    ASSERT_EQ(met_add_record(3, &t0, 290.0, 1000.0, 10.0), 0);
    EXPECT_EQ(met_has_data(3), 1);
    EXPECT_EQ(met_has_data(4), 0);
    ASSERT_EQ(met_surface_values(MET_OBSERVED, 3, &half, pos0, 0.0, &t, &p, &e), 0);
    EXPECT_DOUBLE_EQ(t, 295.0);
    EXPECT_DOUBLE_EQ(p, 1005.0);
    EXPECT_DOUBLE_EQ(e, 15.0);
    ASSERT_EQ(met_surface_values(MET_OBSERVED, 3, &after, pos0, 0.0, &t, &p, &e), 0);
    EXPECT_EQ(t, 300.0);
    t = p = e = -7;
    ASSERT_EQ(met_surface_values(MET_OBSERVED, 4, &half, pos0, 0.0, &t, &p, &e), 0);
    EXPECT_EQ(t, -7);
    // A second record of a time already stored is not added: the first stays.
    ASSERT_EQ(met_add_record(3, &t0, 250.0, 900.0, 1.0), 0);
    EXPECT_EQ(met_store_find(3)->count, 2);
    ASSERT_EQ(met_surface_values(MET_OBSERVED, 3, &t0, pos0, 0.0, &t, &p, &e), 0);
    EXPECT_EQ(t, 290.0);

    // Humidity conversions: relative humidity, and the psychrometer (Goff-Gratch: 23.37 mb at 20 C).
    EXPECT_NEAR(met_goff_gratch(293.16), 23.37, 0.01);
    ASSERT_EQ(met_store_relative_humidity(6, &t0, 20.0, 0.5, 1000.0), 0);
    ASSERT_EQ(met_store_wet_bulb(6, &t1, 20.0, 20.0, 1000.0), 0);
    ASSERT_EQ(met_store_wet_bulb(6, &after, 25.0, 18.0, 1000.0), 0);
    const MetStore* s = met_store_find(6);
    ASSERT_EQ(s->count, 3);
    EXPECT_NEAR(s->records[0].e, 0.5 * met_saturation_pressure(293.16), 1e-12);
    EXPECT_NEAR(s->records[1].e, met_goff_gratch(293.16), 1e-12);
    EXPECT_NEAR(s->records[2].e, met_goff_gratch(291.16) - 0.00045 * (1 + 0.001168 * 291.16) * 7.0 * 1000.0, 1e-12);
    EXPECT_NEAR(s->records[2].t, 298.16, 1e-12);
}

TEST_F(Atmosphere, GrowingStoreNeverHandsOutStaleBracket)
{
    // Records added out of order with lookups between the adds: each add may move the records
    // (the store grows by 10) and the next lookup sorts them; the bracket must follow.
    std::mt19937 random(35);
    std::vector<int> minutes(35);
    for (int i = 0; i < 35; ++i) minutes[i] = i;
    std::shuffle(minutes.begin(), minutes.end(), random);
    const double pos[3] = {0, 0, 0};
    for (int k = 0; k < 35; ++k) {
        const GpsTime tk = gps(1400, 60.0 * minutes[k]);
        ASSERT_EQ(met_add_record(9, &tk, 280.0 + minutes[k], 1000.0, 10.0), 0);
        double t = 0, p = 0, e = 0;
        for (int j = 0; j <= k; ++j) {
            const GpsTime q = gps(1400, 60.0 * minutes[j] + 1.0);
            ASSERT_EQ(met_surface_values(MET_OBSERVED, 9, &q, pos, 0.0, &t, &p, &e), 0);
            const MetRecord *a = nullptr, *b = nullptr;
            met_bracket(9, &q, &a, &b);
            ASSERT_NE(a, nullptr);
            EXPECT_LE(a->time.seconds, q.seconds);
            EXPECT_TRUE(b->time.seconds >= q.seconds || b == a);
        }
    }
    const MetStore* s = met_store_find(9);
    EXPECT_EQ(s->count, 35);
    EXPECT_EQ(s->capacity, 40);
    for (int i = 1; i < 35; ++i) EXPECT_LT(s->records[i - 1].time.seconds, s->records[i].time.seconds);
}

// Readings in order, the same day read again (whole, in part, shifted by less than a second),
// single repeats and readings out of order: a reading is stored exactly when no record of its time
// (the same whole second apart) is held, the first record of a time keeps its values, and a
// left-out reading's values are never made.
TEST_F(Atmosphere, RepeatedTimesAreLeftOutAsByALookOverEveryRecord)
{
    std::mt19937 random(121);
    std::vector<GpsTime> times;
    for (int k = 0; k < 600; ++k) times.push_back(gps(1400, 30.0 * k));
    for (int k = 0; k < 600; ++k) times.push_back(gps(1400, 30.0 * k + (k % 3 == 0 ? 0.4 : 0.0)));
    for (int k = 200; k < 400; k += 2) times.push_back(gps(1400, 30.0 * k));
    for (int k = 0; k < 300; ++k) times.push_back(gps(1400, 30.0 * (random() % 700) + 0.5 * (random() % 3)));
    for (int k = 700; k < 900; ++k) times.push_back(gps(1400, 30.0 * k));
    for (int k = 0; k < 100; ++k) times.push_back(gps(1399 + static_cast<int>(random() % 3), 30.0 * (random() % 900)));

    struct Made {
        int calls = 0;
        double value = 0;
    } made;
    std::vector<MetRecord> expected;
    for (std::size_t i = 0; i < times.size(); ++i) {
        bool held = false;
        for (const MetRecord& r : expected) held = held || gps_time_diff_int(&times[i], &r.time) == 0;
        if (!held) expected.push_back(MetRecord{times[i], static_cast<double>(i), 1000.0, 10.0});
        made.value = static_cast<double>(i);
        const int callsBefore = made.calls;
        ASSERT_EQ(met_add_made_record(5, &times[i], [](const void* context, double* t, double* p, double* e) {
            auto* m = static_cast<Made*>(const_cast<void*>(context));
            ++m->calls;
            *t = m->value;
            *p = 1000.0;
            *e = 10.0;
        }, &made), 0) << i;
        EXPECT_EQ(made.calls - callsBefore, held ? 0 : 1) << i;
        const MetStore* s = met_store_find(5);
        ASSERT_EQ(s->count, expected.size()) << i;
    }
    const MetStore* s = met_store_find(5);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(s->records[k].time.week, expected[k].time.week) << k;
        EXPECT_EQ(s->records[k].time.seconds, expected[k].time.seconds) << k;
        EXPECT_EQ(s->records[k].t, expected[k].t) << k;
    }
    // The humidity makers leave a held time's record as it was.
    ASSERT_EQ(met_store_relative_humidity(5, &times[0], 40.0, 0.9, 900.0), 0);
    ASSERT_EQ(met_store_wet_bulb(5, &times[1], 40.0, 30.0, 900.0), 0);
    EXPECT_EQ(s->records[0].t, 0.0);
    EXPECT_EQ(s->records[1].t, 1.0);
    EXPECT_EQ(s->count, expected.size());
}

// The room doubles as a store fills and stops at 65530 records, as many as it ever held: the next
// reading is refused and the records stay.
TEST_F(Atmosphere, StoreGrowsToItsMostRecordsAndRefusesMore)
{
    int k = 0;
    for (; k < 65530; ++k) {
        const GpsTime t = gps(1400 + k / 10000, 30.0 * (k % 10000));
        ASSERT_EQ(met_add_record(7, &t, 280.0 + k % 7, 1000.0, 10.0), 0) << k;
        const MetStore* s = met_store_find(7);
        ASSERT_GE(s->capacity, s->count);
        if (k == 9) EXPECT_EQ(s->capacity, 10);
        if (k == 10) EXPECT_EQ(s->capacity, 20);
    }
    const MetStore* s = met_store_find(7);
    EXPECT_EQ(s->count, 65530);
    EXPECT_EQ(s->capacity, 65530);
    const GpsTime later = gps(1500, 0.0);
    EXPECT_EQ(met_add_record(7, &later, 290.0, 1000.0, 10.0), -1);
    const GpsTime held = gps(1400, 30.0);
    EXPECT_EQ(met_add_record(7, &held, 290.0, 1000.0, 10.0), 0);   // a held time is no new record
    EXPECT_EQ(s->count, 65530);
    EXPECT_EQ(s->records[65529].t, 280.0 + 65529 % 7);
    EXPECT_EQ(s->records[1].t, 281.0);
}

// Writes a table whose record k holds T = 200 + k + 0.1 j (column j) and P = 100 i (row i).
void writeTable(const std::string& path)
{
    std::string bytes;
    for (int k = 0; k < MSIS_DAY_RECORDS; ++k)
        for (int i = 0; i < MSIS_HEIGHTS; ++i)
            for (int j = 0; j < MSIS_LATITUDES; ++j) {
                const std::int16_t t = static_cast<std::int16_t>(2000 + 10 * k + j);
                const std::int16_t p = static_cast<std::int16_t>(100 * i);
                unsigned char cell[4] = {static_cast<unsigned char>(t & 0xff), static_cast<unsigned char>(t >> 8),
                                         static_cast<unsigned char>(p & 0xff), static_cast<unsigned char>(p >> 8)};
                bytes.append(reinterpret_cast<char*>(cell), 4);
            }
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(Atmosphere, UpperAtmosphereTable)
{
    writeTable(enginePath("msis90.dat"));
    const double r = 6371000.0;
    struct Case {
        int year, month, day;
        double latDeg, height;
        double wantT, wantP;
        const char* why;
    };
    const Case cases[] = {
        // 2005-12-27 is day 361: record 36 alone; T = 200 + 36 + 0.1 j.
        {2005, 12, 27, 0.0, 0.0, 236.9, 100.0, "day 361"},
        {2005, 12, 29, 0.0, 0.0, 236.9 + (200.9 - 236.9) * 2.0 / 5.0, 100.0, "day 363 between 361 and 1"},
        {2004, 12, 31, 0.0, 0.0, 200.9, 100.0, "day 366 gives day 1"},
        {2005, 1, 6, 0.0, 0.0, 200.9 + 0.5, 100.0, "day 6 halfway to 11"},
        {2005, 1, 1, 90.0, 0.0, 201.8, 100.0, "latitude +90: column 18"},
        {2005, 1, 1, -90.0, 0.0, 200.0, 100.0, "latitude -90: column 0"},
        {2005, 1, 1, 5.0, 200000.0, 200.95, 860.0, "above 85 km: the top row, latitude interpolated"},
        {2005, 1, 1, 90.0, 200000.0, 201.8, 860.0, "top row and column 18: the cell itself"},
        {2005, 1, 1, 0.0, -5000.0, 200.9, 0.0, "below -1 km: the bottom row"},
    };
    for (const Case& c : cases) {
        GpsTime t{};
        calendar_to_gps_time(c.year, c.month, c.day, 12, 0, 0.0, &t);
        const double pos[3] = {c.latDeg * deg, 0.3, c.height};
        double tt = 0, pp = 0, ee = 0;
        ASSERT_EQ(msis_met(&t, pos, r, &tt, &pp, &ee), 0) << c.why;
        EXPECT_NEAR(tt, c.wantT, 1e-9) << c.why;
        if (c.height != 0.0) EXPECT_NEAR(pp, c.wantP, 1e-9) << c.why;
    }
    // The loaded pair for day 366 is 361 and 1.
    int first = 0, second = 0;
    msis_loaded_days(&first, &second);
    EXPECT_EQ(first, 1);
    // A short table: warning, -1, nothing counts as loaded.
    mcmemory_run_cleanups();
    std::filesystem::resize_file(enginePath("msis90.dat"), 36 * MSIS_RECORD_BYTES + 100);
    GpsTime late{};
    calendar_to_gps_time(2005, 12, 28, 0, 0, 0.0, &late);
    const double pos[3] = {0, 0, 0};
    double tt = 0, pp = 0, ee = 0;
    EXPECT_EQ(msis_met(&late, pos, r, &tt, &pp, &ee), -1);
    msis_loaded_days(&first, &second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
}

TEST_F(Atmosphere, BuiltTableReadsBackAsTheStandardAtmosphere)
{
    // The build's table, read with Python's struct: 37 records of 87 x 19 cells; the 0 km row
    // holds 288.15 K and 1013.25 mb (x 10, rounded) at every latitude and day.
    const std::string out = runPython(dir, "import struct\n"
                                           "b=open('" + enginePath("msis90.dat") + "','rb').read()\n"
                                           "print(len(b))\n"
                                           "c=[struct.unpack_from('<hh',b,k*6612+(1*19+j)*4) for k in range(37) for j in range(19)]\n"
                                           "print(len(set(c)), c[0][0], c[0][1])\n"
                                           "print(struct.unpack_from('<hh',b,(12*19+4)*4))\n");
    EXPECT_EQ(out, "244644\n1 2882 10132\n(2166, 2263)\n");
    // Values read through the model at 11 km of geopotential height agree with it.
    GpsTime t{};
    calendar_to_gps_time(2010, 7, 1, 0, 0, 0.0, &t);
    const double r = 6371000.0;
    const double c2 = std::cos(2 * 0.5);
    const double gravity = (1.0 - 0.0026373 * c2 + 0.0000059 * c2 * c2) * 0.99995;
    const double hk = 11.0;
    const double h = hk * 1000.0 * r / (gravity * r - hk * 1000.0);
    const double pos[3] = {0.5, 1.0, h};
    double tt = 0, pp = 0, ee = 0;
    ASSERT_EQ(msis_met(&t, pos, r, &tt, &pp, &ee), 0);
    EXPECT_NEAR(tt, 216.6, 0.06);
    EXPECT_NEAR(pp, 226.3, 0.06);
    EXPECT_NEAR(ee, met_saturation_pressure(tt) * (0.5 - 0.03125 * 11.0), 1e-6);
}

} // namespace atmosphere_test
