// The GEONET pair loaded end to end: observation file records, counts against the RINEX files,
// each epoch's code position against RTKLIB's single-point solution, segments and stations, and
// the navigation files' broadcast ionosphere coefficients.
#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/nardo/nardo.h"
#include "testing/FerrixGeonetPair.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace geonet_load_test {

using suite_testing::FerrixGeonetPair;
using suite_testing::GeonetFile;

// The stored epochs of a file, by milliseconds of week.
std::map<std::uint32_t, McdbEpoch> StoredEpochs(std::uint32_t id)
{
    // Every failure on the way returns what has been gathered so far, usually an empty map; the
    // caller notices by the number of epochs.
    std::map<std::uint32_t, McdbEpoch> out;
    NardoTask* task = mcdb_task();
    if (!task || mc_cdbi_find(id, nullptr) != 0) return out;
    NardoAddress file = 0;
    if (nardo_current_address(&file, 0, task) != NARDO_OK) return out;
    // The search has made the file's record the current one. Its address becomes the owner of set
    // 20001, whose members are then the epochs of this file only.
    if (nardo_set_owner(20001, file, 0, task) != NARDO_OK) return out;
    for (int status = nardo_first_member(20001, 0, task); status == NARDO_OK;
         status = nardo_next_member(20001, 0, task)) {
        std::uint8_t image[MCDB_EPOCH_IMAGE];
        if (nardo_read(image, 0, task) != NARDO_OK) break;
        McdbEpoch e;
        mcepoch_from_image(image, &e);
        // Two epochs with the same millisecond would share one entry, so a duplicate shows up as a
        // map smaller than the epoch count.
        out[e.milliseconds] = e;
    }
    return out;
}

// RTKLIB's single-point positions of the file (ionosphere-free, Saastamoinen, broadcast orbits,
// mask 0) by second of day.
std::map<long, std::array<double, 3>> RtklibPositions(const suite_testing::TempDir& dir, const GeonetFile& f)
{
    const std::string conf =
        dir.write("spp.conf", "pos1-ionoopt =dual-freq\npos1-tropopt =saas\npos1-elmask =0\npos1-navsys =1\n");
    int status = 0;
    // The solution is read from standard output and messages are dropped. A run that fails yields
    // few or no positions, which the caller's lower limit on their number catches.
    const std::string out = suite_testing::RunCommand("rnx2rtkp -k " + conf + " -p 0 -e -m 0 -sys G " + f.obs + " " +
                                                          f.nav + " 2>/dev/null",
                                                      &status);
    std::map<long, std::array<double, 3>> positions;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%') continue;
        int y, mo, d, h, mi;
        double s, x, yy, z;
        // A line counts only if all nine values are read, six of the time and three coordinates.
        // Rounding gives a whole-second key: 01:30:29.9995 is 5429.9995 s and becomes 5430.
        if (std::sscanf(line.c_str(), "%d/%d/%d %d:%d:%lf %lf %lf %lf", &y, &mo, &d, &h, &mi, &s, &x, &yy, &z) == 9)
            positions[std::lround(h * 3600 + mi * 60 + s)] = {x, yy, z};
    }
    return positions;
}

// Adds nothing to the pair; it gives these tests a suite name of their own, next to the fixtures
// below that change the host or the files.
class GeonetLoad : public FerrixGeonetPair {};

// Compares three accounts of the same data: the totals gathered by the load, the counts taken from
// the RINEX files, and the information read back from the database.
TEST_F(GeonetLoad, BothFilesLoadWithTheirSpansMasksFlagsAndCounts)
{
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        EXPECT_EQ(f.loadResult, 0) << f.loadError;
        EXPECT_EQ(f.ephemerisResult, 0);
        EXPECT_EQ(f.segmentsWritten, 1);
        // The order must be that of f.counts, since the two arrays are compared index by index:
        // four L1 values, then the same four for L2.
        const long ours[8] = {f.totals[SEGC_L1], f.totals[SEGC_L1_SQUARED], f.totals[SEGC_C1], f.totals[SEGC_P1],
                              f.totals[SEGC_L2], f.totals[SEGC_L2_SQUARED], f.totals[SEGC_C2], f.totals[SEGC_P2]};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ours[i], f.counts[i]) << "count " << i;
        EXPECT_EQ(f.totals[SEGC_EPOCHS], 120);
    }
    // The ids stand in the order of files, so that info[i] can be compared with files[i].
    const std::uint32_t ids[2] = {1, 2};
    ObsFileInfo info[2] = {};
    ASSERT_EQ(mcqcdb_read_selected(ids, 2, info), 0);
    for (int i = 0; i < 2; ++i) {
        const GeonetFile& f = files[i];
        SCOPED_TRACE(f.marker);
        EXPECT_EQ(info[i].epochCount, 120u);
        EXPECT_EQ(f.epochs, 120);
        EXPECT_EQ(info[i].start.week, f.start.week);
        EXPECT_DOUBLE_EQ(info[i].start.seconds, f.start.seconds);
        EXPECT_DOUBLE_EQ(info[i].end.seconds, f.end.seconds);
        std::uint32_t l1 = 0, l2 = 0;
        // The database lists satellite numbers while the RINEX side has a bit mask. Satellite n
        // sets bit n - 1, so satellite 5 gives 0x10 and satellite 32 the top bit.
        for (int k = 0; k < info[i].l1SvCount; ++k) l1 |= 1u << (info[i].l1Svs[k] - 1);
        for (int k = 0; k < info[i].l2SvCount; ++k) l2 |= 1u << (info[i].l2Svs[k] - 1);
        EXPECT_EQ(l1, f.l1Mask);
        EXPECT_EQ(l2, f.l2Mask);
        EXPECT_EQ(info[i].l1Observables, 0x06);
        EXPECT_EQ(info[i].l2Observables, 0x0A);
        EXPECT_FLOAT_EQ(info[i].firstInterval, 30.0f);
        EXPECT_FLOAT_EQ(info[i].secondInterval, 30.0f);
        // One static segment: the counter of Static and FastStatic segments.
        EXPECT_EQ(info[i].segmentCounters[3], 1);
        EXPECT_EQ(info[i].fileFlags & 3u, 0u);
    }
}

// Pairs the stored epochs with RTKLIB's by second of day and limits both the single difference and
// the median, so that a few poor epochs pass but a general shift does not.
TEST_F(GeonetLoad, EveryEpochsCodePositionAgreesWithRtklibsSinglePointSolution)
{
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        const auto stored = StoredEpochs(f.id);
        const auto reference = RtklibPositions(dir, f);
        ASSERT_EQ(stored.size(), 120u);
        // RTKLIB may leave out up to ten of the 120 epochs; those have no partner and are passed
        // over in the loop.
        ASSERT_GE(reference.size(), 110u);
        std::vector<double> differences;
        for (const auto& [ms, e] : stored) {
            // Stored times count milliseconds of the week, RTKLIB's keys seconds of the day:
            // 518430000 ms is 518430 s, which leaves 30 after the whole days of 86400 s.
            const long second = std::lround(std::fmod(ms / 1000.0, 86400.0));
            const auto it = reference.find(second);
            if (it == reference.end()) continue;
            const double d = std::hypot(e.x - it->second[0], e.y - it->second[1], e.z - it->second[2]);
            // The navigation's troposphere term and its unweighted solution part from RTKLIB's
            // Saastamoinen model and elevation weights at satellites a few degrees high.
            EXPECT_LT(d, 12.0) << "at " << second;
            differences.push_back(d);
            EXPECT_GT(e.pdopTenths, 0);
            EXPECT_NE(e.svMask, 0u);
        }
        // The median and the largest value below index into the list, so an empty one has to stop
        // the test here.
        ASSERT_FALSE(differences.empty());
        std::sort(differences.begin(), differences.end());
        // After sorting, the middle element is the median; with all 120 epochs compared that is
        // index 60. Its limit is much tighter than the 12 m allowed for one epoch.
        EXPECT_LT(differences[differences.size() / 2], 3.5);
        std::printf("%s: %zu epochs compared, median %.2f m, largest %.2f m\n", f.marker.c_str(), differences.size(),
                    differences[differences.size() / 2], differences.back());
    }
}

// Reads the segments by file id and the stations by marker name, and checks that both lead back to
// the ids and coordinates of the pair.
TEST_F(GeonetLoad, EachFileHasOneStaticSegmentOnItsStation)
{
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(f.id), MCDB_READ);
        ASSERT_NE(set, nullptr);
        int count = 0;
        // The walk goes over all segments of the file instead of stopping at the first, so that
        // the count afterwards reveals a surplus one.
        for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
            ++count;
            std::uint8_t kind = 9;
            // Zeroed and one byte longer than 20 characters, so a name of up to that length is
            // terminated for the string comparison.
            char name[21] = {};
            std::int32_t occupation = 0, epochs = 0, flags = 0;
            GpsTime start{}, end{};
            mcdbseg_get_field(node, 1, &kind);
            mcdbseg_get_field(node, 6, name);
            mcdbseg_get_field(node, 3, &occupation);
            mcdbseg_get_field(node, 13, &epochs);
            mcdbseg_get_field(node, 4, &flags);
            mcdbseg_get_field(node, 7, &start);
            mcdbseg_get_field(node, 8, &end);
            EXPECT_EQ(kind, SEGMENT_STATIC);
            EXPECT_STREQ(name, f.marker.c_str());
            // Occupations are numbered 100 + file id, so file 1 belongs to 101; the host's answer
            // in GeonetKinStatic undoes the same sum.
            EXPECT_EQ(occupation, static_cast<std::int32_t>(100 + f.id));
            EXPECT_EQ(epochs, 120);
            EXPECT_EQ(flags & SEGMENT_NO_PAIRING, 0);
            EXPECT_NEAR(start.seconds, f.start.seconds, 1e-6);
            EXPECT_NEAR(end.seconds, f.end.seconds, 1e-6);
            PositionRecord p{};
            ASSERT_EQ(mcdbseg_get_field(node, 22, &p), 0);  // the first position
            // The segment's position is held to the pair's coordinates within 30 m only, whereas
            // the station's record below must repeat the same coordinates to a centimetre.
            EXPECT_LT(std::hypot(p.x - f.x, p.y - f.y, p.z - f.z), 30.0);
        }
        EXPECT_EQ(count, 1);
        mcdbseg_close(set);
    }
    // Opened with -1 instead of a file id, as the stations of both files are looked up by name in
    // this one set.
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_READ);
    ASSERT_NE(stations, nullptr);
    for (const GeonetFile& f : files) {
        McdbNode* node = mcdbstn_find_by_name(stations, f.marker.c_str());
        ASSERT_NE(node, nullptr) << f.marker;
        PositionRecord given{};
        std::int32_t pointId = 0;
        mcdbstn_get_field(node, 5, &given);
        mcdbstn_get_field(node, 2, &pointId);
        // Point ids follow a scheme like the occupations', 500 + file id, so the two kinds of id
        // cannot be confused in a check.
        EXPECT_EQ(pointId, static_cast<std::int32_t>(500 + f.id));
        EXPECT_NEAR(given.x, f.x, 0.01);
        EXPECT_NEAR(given.y, f.y, 0.01);
        EXPECT_NEAR(given.z, f.z, 0.01);
    }
    mcdbstn_close(stations);
}

// The host's occupation of 0759 is a stop of kinematic work (host bit 11, the entry's 0x2000) and
// selects ten minutes less at each end than the file holds.
class GeonetKinStatic : public FerrixGeonetPair {
protected:
    // Replaces the host's answer about occupations. Elements 0 and 1 of times keep the file's full
    // span, elements 2 and 3 carry the selected one, and only file 1 gets a narrower selection.
    void adjustHost() override
    {
        host.answer(DBQ_OCCUPATION, [this](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryOccupation*>(r);
            const GeonetFile* f = fileOf(q->id - 100);
            // An occupation that belongs to neither file is answered with 0, and the query's
            // record is left untouched.
            if (!f) return LRESULT{0};
            q->times[0] = q->times[2] = f->start;
            q->times[1] = q->times[3] = f->end;
            q->flags = 0x04;
            if (f->id == 1) {
                // 0x0804 is the 0x04 that both files get plus bit 11 (0x0800), the mark of the
                // kinematic stop.
                q->flags = 0x0804;
                // The start moves forward and the end back by 600 s, so the selected span is 1200
                // s shorter than the file's.
                gps_time_add(&q->times[2], 600);
                gps_time_add(&q->times[3], -600);
            }
            return LRESULT{1};
        });
    }
};

// File 2 serves as the control: it goes through the same load with an unchanged occupation and
// must keep its static kind and its full start time.
TEST_F(GeonetKinStatic, TheOccupationDecidesTheKindAndNarrowsTheSpan)
{
    ASSERT_EQ(files[0].loadResult, 0);
    ASSERT_EQ(files[1].loadResult, 0);
    for (const GeonetFile& f : files) {
        SCOPED_TRACE(f.marker);
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(f.id), MCDB_READ);
        ASSERT_NE(set, nullptr);
        McdbNode* node = mcdbseg_move(set, MCDB_FIRST);
        ASSERT_NE(node, nullptr);
        std::uint8_t kind = 9;
        GpsTime start{}, end{};
        std::int32_t epochs = 0;
        mcdbseg_get_field(node, 1, &kind);
        mcdbseg_get_field(node, 7, &start);
        mcdbseg_get_field(node, 8, &end);
        mcdbseg_get_field(node, 13, &epochs);
        // No second node means that narrowing the span did not split the file into several
        // segments.
        EXPECT_EQ(mcdbseg_move(set, MCDB_NEXT), nullptr);
        mcdbseg_close(set);
        EXPECT_EQ(epochs, 120);  // the data's epochs, whatever the span
        if (f.id == 1) {
            EXPECT_EQ(kind, SEGMENT_KINEMATIC_STATIC);
            EXPECT_NEAR(start.seconds, f.start.seconds + 600, 1e-3);
            EXPECT_NEAR(end.seconds, f.end.seconds - 600, 1e-3);
        } else {
            EXPECT_EQ(kind, SEGMENT_STATIC);
            EXPECT_NEAR(start.seconds, f.start.seconds, 1e-3);
        }
    }
    const std::uint32_t ids[2] = {1, 2};
    ObsFileInfo info[2] = {};
    ASSERT_EQ(mcqcdb_read_selected(ids, 2, info), 0);
    // The file information has to agree with the segments: the KinStatic stop is counted at index
    // 1, the plain static one at index 3.
    EXPECT_EQ(info[0].segmentCounters[1], 1);  // a KinStatic segment
    EXPECT_EQ(info[1].segmentCounters[3], 1);  // a Static one
}

// The pair loaded with an engine folder of its own and no coefficient archive in it, so that the
// ionosphere model has only what the loads hand it; with `withoutIonosphere` the navigation files
// lose their ION ALPHA and ION BETA lines first.
class GeonetIonosphere : public FerrixGeonetPair {
protected:
    // The engine folder's path is saved before the base fixture runs, because adjustHost then
    // points the engine to another folder.
    void SetUp() override
    {
        mcmemory_run_cleanups();  // no coefficients cached by an earlier test
        char saved[512] = "";
        projinfo_engine_dir(saved, sizeof saved);
        savedEngineDir = saved;
        FerrixGeonetPair::SetUp();
    }
    // The cache is emptied once more after the base fixture has finished, so that the coefficients
    // of this pair do not reach a later test, and only then does the engine get its former folder
    // back.
    void TearDown() override
    {
        FerrixGeonetPair::TearDown();
        mcmemory_run_cleanups();
        projinfo_set_engine_dir(savedEngineDir.c_str());
    }
    // Writes a copy without the two header lines and points f.nav to it; the GEONET file itself is
    // not changed. All other lines, orbits included, are kept, so the load differs in the
    // coefficients alone.
    void adjustFile(GeonetFile& f) override
    {
        if (!withoutIonosphere) return;
        std::ifstream in(f.nav);
        std::string kept;
        for (std::string line; std::getline(in, line);)
            if (line.find("ION ALPHA") == std::string::npos && line.find("ION BETA") == std::string::npos)
                kept += line + "\n";
        f.nav = dir.write(f.marker + "-no-ionosphere.05n", kept);
    }
    // The new folder lies in the test's own directory and is left empty, so a search for an
    // archive there finds nothing.
    void adjustHost() override
    {
        const std::string engine = Path("engine");
        std::filesystem::create_directories(engine);
        projinfo_set_engine_dir((engine + "/").c_str());
    }
    // The log is closed before it is read, so a test that expects further messages after this call
    // has to open it again.
    std::string logText() const
    {
        log_close();
        std::ifstream in(Path("ferrix.log"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Read by adjustFile, so it must be set before SetUp of this class runs; a change in the test
    // body comes too late.
    bool withoutIonosphere = false;
    std::string savedEngineDir;
};

// An independent oracle: the header's coefficients read from the navigation file, a satellite's
// azimuth and elevation at 0759 half an hour into the session from its broadcast orbit, and the
// broadcast model straight from the GPS interface document with the file's coefficients and with
// the built-in set of week 895.
const char* const kKlobucharScript = R"(import math, sys
sys.path.insert(0, sys.argv[1])
import navorbit
nav = sys.argv[2]
x, y, z, tow = (float(v) for v in sys.argv[3:7])
coefficients = {}
for line in open(nav):
    label = line[60:].strip()
    if label in ('ION ALPHA', 'ION BETA'):
        coefficients[label] = [navorbit.value(line[2 + 12 * k:14 + 12 * k]) for k in range(4)]
    if label == 'END OF HEADER':
        break
a, f = 6378137.0, 1 / 298.257223563
e2 = f * (2 - f)
lon = math.atan2(y, x)
p = math.hypot(x, y)
lat = math.atan2(z, p * (1 - e2))
for _ in range(10):
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    h = p / math.cos(lat) - n
    lat = math.atan2(z, p * (1 - e2 * n / (n + h)))
best = None
for r in navorbit.records(nav):
    if abs(r['toe'] - tow) > 7200:
        continue
    sx, sy, sz, _ = navorbit.evaluate(r, tow)
    dx, dy, dz = sx - x, sy - y, sz - z
    east = -math.sin(lon) * dx + math.cos(lon) * dy
    north = -math.sin(lat) * math.cos(lon) * dx - math.sin(lat) * math.sin(lon) * dy + math.cos(lat) * dz
    up = math.cos(lat) * math.cos(lon) * dx + math.cos(lat) * math.sin(lon) * dy + math.sin(lat) * dz
    el = math.atan2(up, math.hypot(east, north))
    az = math.atan2(east, north) % (2 * math.pi)
    if el > math.radians(20) and (best is None or r['sv'] < best[0]):
        best = (r['sv'], az, el)
def klobuchar(alpha, beta, az, el):
    e = el / math.pi
    psi = 0.0137 / (e + 0.11) - 0.022
    phi = min(0.416, max(-0.416, lat / math.pi + psi * math.cos(az)))
    lam = lon / math.pi + psi * math.sin(az) / math.cos(phi * math.pi)
    phm = phi + 0.064 * math.cos((lam - 1.617) * math.pi)
    t = (43200 * lam + tow) % 86400
    amp = max(0.0, sum(alpha[k] * phm ** k for k in range(4)))
    per = max(72000.0, sum(beta[k] * phm ** k for k in range(4)))
    xx = 2 * math.pi * (t - 50400) / per
    vertical = 5e-9 + (amp * (1 - xx * xx / 2 + xx ** 4 / 24) if abs(xx) < 1.57 else 0.0)
    return (1 + 16 * (0.53 - e) ** 3) * vertical * 299792458.0
sv, az, el = best
print(sv, repr(lat), repr(lon), repr(az), repr(el), *(repr(v) for v in coefficients['ION ALPHA'] + coefficients['ION BETA']),
      repr(klobuchar(coefficients['ION ALPHA'], coefficients['ION BETA'], az, el)),
      repr(klobuchar([1.0244548321e-8, 0, -5.9604644775e-8, -5.9604644775e-8], [90112, 0, -196608, 0], az, el)))
)";

// The script works out the coefficients and one satellite's delay independently of the engine. The
// cached record is then compared with the former and iono_delay with the latter, for the same
// place, time and direction.
TEST_F(GeonetIonosphere, TheNavigationFilesCoefficientsReachTheModel)
{
    ASSERT_EQ(files[0].loadResult, 0);
    ASSERT_EQ(files[1].loadResult, 0);
    const GeonetFile& f = files[0];
    // The same moment goes to the script and to iono_delay; a difference would shift both the
    // satellite's direction and the model's local time.
    const double tow = f.start.seconds + 1800.0;
    int status = 0;
    const std::string script = dir.write("klobuchar.py", kKlobucharScript);
    char arguments[256];
    // Position and time must follow the tools folder and the navigation file in this order, since
    // the script takes its arguments by place. Four decimals keep the position to a tenth of a
    // millimetre.
    std::snprintf(arguments, sizeof arguments, " %.4f %.4f %.4f %.1f", f.x, f.y, f.z, tow);
    const std::string out = suite_testing::RunCommand(
        "/usr/bin/python3 " + script + " " + suite_testing::GeonetRoot() + "/tools " + f.nav + arguments, &status);
    // The script also fails if no satellite stands above 20 degrees, as it then has nothing to
    // unpack; the output is shown as the reason.
    ASSERT_EQ(status, 0) << out;
    std::istringstream in(out);
    int sv = 0;
    // The reads follow the order of the script's print statement: satellite, latitude, longitude,
    // azimuth, elevation, four alphas, four betas, two delays. The script prints with repr, which
    // keeps every digit of a double, so the coefficients can be compared as doubles.
    double lat = 0, lon = 0, az = 0, el = 0, alpha[4], beta[4], expected = 0, builtIn = 0;
    in >> sv >> lat >> lon >> az >> el;
    for (double& v : alpha) in >> v;
    for (double& v : beta) in >> v;
    in >> expected >> builtIn;
    // A stream that fails once stays failed, so this single check covers all the reads above.
    ASSERT_TRUE(in) << out;

    // One set, cached under the day of the observations (2005-04-02, a Saturday), with the
    // file's values; no archive lookup was made, so no fallback warning.
    EXPECT_EQ(iono_cache_count(), 1);
    // Days count from Sunday as 0, which makes the Saturday of the observations day 6.
    const IonoRecord* r = iono_cache_find(f.start.week, 6, 1);
    ASSERT_NE(r, nullptr);
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(r->alpha[k], alpha[k]) << k;
        EXPECT_DOUBLE_EQ(r->beta[k], beta[k]) << k;
    }
    GpsTime t{};
    t.week = f.start.week;
    t.seconds = tow;
    double delay = 0;
    // The angles are passed on in radians as the script printed them.
    ASSERT_EQ(iono_delay(&t, lat, lon, az, el, &delay), 0);
    // Both delays are in metres, as the script multiplies its seconds by the speed of light; they
    // may differ by a tenth of a millimetre.
    EXPECT_NEAR(delay, expected, 1e-4) << "satellite " << sv;
    // Guards the check above: were the built-in set to give nearly the same delay, agreement would
    // not show which coefficients the model had used.
    EXPECT_GT(std::fabs(expected - builtIn), 0.1) << "the two sets should give different delays";
    EXPECT_EQ(logText().find(res_string(28500)), std::string::npos);
}

class GeonetWithoutIonosphere : public GeonetIonosphere {
protected:
    // The flag has to be set first, since the base SetUp brings the files in and adjustFile
    // consults it on the way.
    void SetUp() override
    {
        withoutIonosphere = true;
        GeonetIonosphere::SetUp();
    }
};

// The files load without the coefficients as well; the fallback shows only when the model is asked
// for a set.
TEST_F(GeonetWithoutIonosphere, TheModelFallsBackToTheBuiltInSetAndSaysSo)
{
    ASSERT_EQ(files[0].loadResult, 0);
    ASSERT_EQ(files[1].loadResult, 0);
    // Nothing was broadcast and the engine folder has no archive: the built-in set serves, with
    // the warning naming its week.
    ASSERT_EQ(log_open(0), 0);
    // The request names the observations' own week and day, but the record that comes back carries
    // the week and day of the built-in set, which is how the fallback is recognised.
    const IonoRecord* r = iono_coefficients(files[0].start.week, 6);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->week, 895);
    EXPECT_EQ(r->day, 3);
    // The same first beta as in the built-in set that the script above uses for its second delay.
    EXPECT_DOUBLE_EQ(r->beta[0], 90112.0);
    const std::string log = logText();
    const std::size_t at = log.find(res_string(28500));
    ASSERT_NE(at, std::string::npos) << log;
    // The search begins at the warning, so an 895 that happens to stand earlier in the log does
    // not count.
    EXPECT_NE(log.find("895", at), std::string::npos);
}

}  // namespace geonet_load_test
