// RINEX 2 observation and navigation files to receiver data files: the GEONET pair against the
// test tool rnx2dat.py (records 19, 17 and 21 and the ephemeris file byte for byte), the
// navigation header's ionosphere set, the station position against GeographicLib's CartConvert,
// epochs against RTKLIB's rnx2rtkp and convbin, the records read back through the engine's
// decoders; stations, antennas, occupations, events and meteorological readings read back through
// the raw data objects; and damaged input, a cancelled run and the message buffer.
#include "components/vexlor/RinexToDat.h"
#include "components/vexlor/Vexlor.h"

#include "baseline-engine/observations/datwriter.h"
#include "baseline-engine/observations/ephio.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/win/Library.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <filesystem>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rinex_to_dat_test {

// Must stay above kGnss, which is built from it when the program starts.
const std::string kObservations = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests";
const std::string kGnss = kObservations + "/data/gnss";

// Runs a command line and returns what it printed. A nonzero exit status is a test failure that
// shows the output, but the text is still returned and the test goes on. In a pipeline, both the
// status and the redirected error output are those of the last command.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << command << "\n" << out;
    }
    return out;
}

// Binary mode keeps each byte as stored, which the byte for byte comparisons need. A file that
// cannot be opened gives an empty string and no failure.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// One record cut out of a file: type is header byte 3, third is header byte 2, and bytes holds the
// whole record with its header, so comparing bytes compares the header too.
struct RecordBytes {
    int type;
    int third;
    std::string bytes;
};

// The record stream as it lies in the file (every header valid, lengths as ephio.h reads them).
std::vector<RecordBytes> Records(const std::string& data)
{
    std::vector<RecordBytes> out;
    std::size_t at = 0;
    while (at + 4 <= data.size()) {
        const auto* h = reinterpret_cast<const std::uint8_t*>(data.data() + at);
        std::int32_t length = 0;
        EXPECT_TRUE(ephio_valid_header(h, &length)) << "at " << at;
        // A length of zero or less would keep the loop in place for ever, and one past the end
        // would cut the record short, so both end the walk with a failure.
        if (length <= 0 || at + static_cast<std::size_t>(length) > data.size()) {
            ADD_FAILURE() << "a record runs past the end at " << at;
            break;
        }
        out.push_back({h[3], h[2], data.substr(at, static_cast<std::size_t>(length))});
        at += static_cast<std::size_t>(length);
    }
    // One to three bytes left over are too few for a header and end the loop quietly; this is
    // where they show up.
    EXPECT_EQ(at, data.size());
    return out;
}

// The context pointer handed to both callbacks: it collects messages, counts progress calls and
// says at which call to cancel. The count starts at 1, so a cancelAt of -1 never matches.
struct Messages {
    std::vector<std::pair<int, std::string>> lines;
    int progressCalls = 0;
    int cancelAt = -1;
};

void OnMessage(std::uint8_t severity, const char* text, void* context)
{
    static_cast<Messages*>(context)->lines.push_back({severity, text});
}

void OnProgress(std::int32_t* cancel, std::uint16_t, std::int32_t, void* context)
{
    auto* m = static_cast<Messages*>(context);
    // The count goes up before the comparison, so cancelAt = 3 cancels in the third call.
    if (++m->progressCalls == m->cancelAt) *cancel = 1;
}

// Hands the library its four paths in fixed order: observations, navigation, meteorology, output.
// An empty navigation or meteorology path becomes a null pointer, meaning no such file. A buffer
// passed in should have room for 256 bytes, the size used here when the caller gives none.
std::int16_t Convert(const std::string& obs, const std::string& nav, const std::string& out, Messages& m,
                     char* buffer = nullptr, const std::string& met = std::string())
{
    const char* files[4] = {obs.c_str(), nav.empty() ? nullptr : nav.c_str(), met.empty() ? nullptr : met.c_str(),
                            out.c_str()};
    char local[256];
    return DoRinexToDAT(files, buffer ? buffer : local, &OnProgress, &OnMessage, &m);
}

// Converts each station with the library and with the Python tool, compares the two results byte
// for byte, then decodes the library's file again. The second half catches a mistake the two
// writers might share, as its expected position comes from a third program.
TEST(RinexToDat, GeonetPairEqualsTheTestToolAndReadsBack)
{
    suite_testing::TempDir dir;
    for (const std::string station : {"0759", "3040"}) {
        SCOPED_TRACE(station);
        const std::string obs = kGnss + "/" + station + "0920.05o", nav = kGnss + "/" + station + "0920.05n";
        const std::string out = dir.path() + "/" + station + ".rnx", ref = dir.path() + "/" + station + "-tool.dat";
        Messages m;
        char buffer[256];
        ASSERT_EQ(Convert(obs, nav, out, m, buffer), 0) << buffer;
        EXPECT_TRUE(m.lines.empty());
        // The tool writes tool.eph anew for each station, so it has to be compared before the loop
        // goes on.
        Shell("/usr/bin/python3 " + kObservations + "/tools/rnx2dat.py " + obs + " --nav " + nav + " --eph " + dir.path() +
            "/tool.eph -o " + ref);
        const std::vector<RecordBytes> ours = Records(ReadFile(out)), tool = Records(ReadFile(ref));
        // Only the measurement epochs (17), ephemerides (21) and type 19 records are compared; the
        // rest is left out of the comparison. The order among the kept records counts as well.
        const auto pick = [](const std::vector<RecordBytes>& records) {
            std::vector<std::string> kept;
            for (const RecordBytes& r : records)
                if (r.type == 19 || r.type == 17 || r.type == 21) kept.push_back(r.bytes);
            return kept;
        };
        const std::vector<std::string> a = pick(ours), b = pick(tool);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "record " << i;
        // The ephemeris file lies beside the output under the same base name: 0759.rnx comes with
        // 0759.eph.
        EXPECT_EQ(ReadFile(dir.path() + "/" + station + ".eph"), ReadFile(dir.path() + "/tool.eph"));

        // Read back through the engine's decoders: the reference position against CartConvert.
        std::istringstream header(ReadFile(obs));
        std::string approx;
        for (std::string l; std::getline(header, l);)
            if (l.find("APPROX POSITION XYZ") != std::string::npos) approx = l.substr(0, 60);
        // With -r CartConvert turns geocentric X Y Z into latitude, longitude and height, in the
        // order read below. The position is the first 60 columns of the header line, without its
        // label.
        std::istringstream geographic(Shell("echo " + approx + " | CartConvert -r -p 12"));
        double lat = 0, lon = 0, h = 0;
        geographic >> lat >> lon >> h;
        EphioTable table;
        const int slot = table.open(out.c_str(), "rb");
        ASSERT_GE(slot, 0);
        std::int16_t type = 0, subtype = 0;
        int epochs = 0, ephemerides = 0;
        // firstHeader and nextHeader answer 0 as long as they found a record and set its type and
        // subtype; readRecord then decodes the record they stand on. The other read-back loops in
        // these tests work the same way.
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0;
             code = table.nextHeader(slot, &type, &subtype)) {
            EphioRecord r;
            ASSERT_EQ(table.readRecord(slot, &r), 0) << type;
            if (type == 5 && subtype == 0) {
                EXPECT_EQ(r.r5Reference.positionFlag, 1);
                EXPECT_NEAR(r.r5Reference.latitude, lat, 1e-9);
                EXPECT_NEAR(r.r5Reference.longitude, lon, 1e-9);
                EXPECT_NEAR(r.r5Reference.height, h, 0.001);
                // The length is given because the code is compared as four characters, whatever
                // follows them in the field.
                EXPECT_EQ(std::string(r.r5Reference.code, 4), station);
            }
            if (type == 17) {
                ++epochs;
                EXPECT_GT(r.r17.count, 3);
            }
            if (type == 21) ++ephemerides;
        }
        table.close(slot);
        EXPECT_EQ(epochs, 120);
        EXPECT_GT(ephemerides, 0);
    }
}

// A small observation file: types in another order, LLI flags, a header event, an external
// event, a cycle slip record and a satellite of another system.
const char* const kHeader =
    "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE\n"
    "TEST                                                        MARKER NAME\n"
    "SN4711              GEODETIC RX         1.24                REC # / TYPE / VERS\n"
    "  -3957199.2000  3310205.6000  3737713.9000                  APPROX POSITION XYZ\n"
    "        1.5000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\n"
    "     4    C1    L1    P2    L2                              # / TYPES OF OBSERV\n"
    "                                                            END OF HEADER\n";

// One satellite's observation line in the order C1, L1, P2, L2 of the headers used here. Each
// observable takes 16 columns: 14 for the value, one for the loss-of-lock flag and one for the
// signal strength. Only L1 gets a flag digit; the others stay blank.
std::string Obs(double c1, double l1, int lli1, double p2, double l2)
{
    char line[96];
    std::snprintf(line, sizeof line, "%14.3f  %14.3f%d %14.3f  %14.3f  \n", c1, l1, lli1, p2, l2);
    return line;
}

// Of the five epoch records only the first and the last are measurements. Flag 4 brings one header
// line, flag 5 is an event with no lines and flag 6 carries cycle slips in the form of
// observations, whose values 1 to 4 would stand out if they were taken as an epoch.
TEST(RinexToDat, FlagsTypeOrderAndOtherSystems)
{
    suite_testing::TempDir dir;
    std::string text = kHeader;
    text += " 05  4  2  0  0  0.0000000  0  2G05R07\n" + Obs(20000000.0, 105000000.0, 1, 20000003.0, 82000000.0) +
            Obs(21000000.0, 110000000.0, 0, 21000002.0, 86000000.0);
    text += " 05  4  2  0  0 10.0000000  4  1\nA COMMENT                                                   COMMENT\n";
    text += " 05  4  2  0  0 15.0000000  5  0\n";
    text += " 05  4  2  0  0 20.0000000  6  1G05\n" + Obs(1, 2, 0, 3, 4);
    text += " 05  4  2  0  0 30.0000000  0  1G05\n" + Obs(20000100.0, 105000500.0, 0, 20000103.0, 82000400.0);
    const std::string obs = dir.write("test.05o", text), out = dir.path() + "/test.rnx";
    Messages m;
    ASSERT_EQ(Convert(obs, "", out, m), 0);
    ASSERT_EQ(m.lines.size(), 1u);
    // A message of severity 98 goes with a run that still succeeds; the failing runs further down
    // report 99.
    EXPECT_EQ(m.lines[0].first, 98);
    // Without a navigation file no ephemeris file is written.
    EXPECT_FALSE(Exists(dir.path() + "/test.eph"));

    EphioTable table;
    const int slot = table.open(out.c_str(), "rb");
    std::int16_t type = 0, subtype = 0;
    std::vector<EphRec17> epochs;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        EphioRecord r;
        ASSERT_EQ(table.readRecord(slot, &r), 0);
        if (type == 5 && subtype == 0) EXPECT_DOUBLE_EQ(r.r5Reference.antennaHeight, 1.5);
        if (type == 5 && subtype == 2) {
            // The record's name field holds the serial number (the raw data review shows it as
            // such), the firmware its version; a receiver type no catalogue holds is the generic
            // one of the file's frequencies (C1 L1 P2 L2: dual).
            EXPECT_EQ(std::string(r.r5Receiver.name, 7), std::string("SN4711\0", 7));
            EXPECT_EQ(r.r5Receiver.shorts[0], 124);
            EXPECT_EQ(r.r5Receiver.bytes36[0], 11);
        }
        if (type == 17) epochs.push_back(r.r17);
    }
    table.close(slot);
    // The events, the header lines and the cycle slip record make no epoch.
    ASSERT_EQ(epochs.size(), 2u);
    // 30 seconds lie between the two measurements, so none of the records at 10, 15 and 20 seconds
    // came in between.
    EXPECT_DOUBLE_EQ(epochs[1].timeOfWeekMs - epochs[0].timeOfWeekMs, 30000.0);
    // The first epoch lists G05 and R07; the GLONASS satellite is dropped and the count goes down
    // with it.
    ASSERT_EQ(epochs[0].count, 1);
    const EphSvBlock& b = epochs[0].blocks[0];
    EXPECT_EQ(b.sv, 5);
    // G05 has all four observables and a loss-of-lock flag of 1 on L1, which sets these four bits
    // and no others: 0x33.
    EXPECT_EQ(b.flagsA, 0x01 | 0x10 | 0x02 | 0x20);
    EXPECT_DOUBLE_EQ(b.code, 20000000.0);
    // Phases are stored with their sign turned round from the RINEX file, L1 and L2 alike.
    EXPECT_DOUBLE_EQ(b.l1Phase, -105000000.0);
    EXPECT_DOUBLE_EQ(b.l2Phase, -82000000.0);
    // P2 is kept as its difference from C1: 20000003 - 20000000 = 3.
    EXPECT_DOUBLE_EQ(b.l2CodeDifference, 3.0);
}

// An epoch reduced to what the RTKLIB comparison needs. The time is in seconds of the week, while
// the record holds milliseconds.
struct Epoch {
    double tow = 0;
    std::vector<EphSvBlock> blocks;
};

// Reads the measurement epochs of a data file in file order. The checks are EXPECT and not ASSERT
// because a fatal assertion can only be used in a function that returns void.
std::vector<Epoch> EpochsOf(const std::string& path)
{
    std::vector<Epoch> out;
    EphioTable table;
    const int slot = table.open(path.c_str(), "rb");
    EXPECT_GE(slot, 0);
    std::int16_t type = 0, subtype = 0;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        EphioRecord r;
        EXPECT_EQ(table.readRecord(slot, &r), 0);
        // The skip comes after the read, so records of other types must decode as well.
        if (type != 17) continue;
        Epoch e;
        e.tow = r.r17.timeOfWeekMs / 1000.0;
        // Only the first count entries of the fixed array belong to the epoch.
        e.blocks.assign(r.r17.blocks, r.r17.blocks + r.r17.count);
        out.push_back(e);
    }
    table.close(slot);
    return out;
}

// The GEONET pair read back: epoch times and satellites per epoch against the single point
// solutions of rnx2rtkp, code and phase against convbin's RINEX 3.03 rewrite to its three decimals.
TEST(RinexToDat, GeonetPairAgainstRtklib)
{
    suite_testing::TempDir dir;
    for (const std::string station : {"0759", "3040"}) {
        SCOPED_TRACE(station);
        const std::string obs = kGnss + "/" + station + "0920.05o", nav = kGnss + "/" + station + "0920.05n";
        const std::string out = dir.path() + "/" + station + ".dat";
        Messages m;
        ASSERT_EQ(Convert(obs, nav, out, m), 0);
        const std::vector<Epoch> epochs = EpochsOf(out);

        const std::string pos = dir.path() + "/" + station + ".pos";
        // Mode 0 solves each epoch by itself and an elevation mask of 0 leaves low satellites in,
        // so the number of satellites used can be held against the number in the record.
        Shell("rnx2rtkp -p 0 -m 0 -o " + pos + " " + obs + " " + nav);
        std::istringstream solutions(ReadFile(pos));
        std::size_t k = 0;
        for (std::string line; std::getline(solutions, line);) {
            // Lines starting with a percent sign are the solution file's header.
            if (line.empty() || line[0] == '%') continue;
            std::istringstream fields(line);
            int week = 0, q = 0, ns = 0;
            double tow = 0, lat = 0, lon = 0, h = 0;
            fields >> week >> tow >> lat >> lon >> h >> q >> ns;
            ASSERT_LT(k, epochs.size());
            EXPECT_EQ(week, 1316);
            // The solution's time is the receiver's less its clock offset (a few milliseconds at
            // most here); the epoch times themselves are checked against convbin below.
            EXPECT_NEAR(epochs[k].tow, tow, 0.01) << k;
            EXPECT_EQ(std::round(epochs[k].tow), std::round(tow)) << k;
            EXPECT_EQ(static_cast<int>(epochs[k].blocks.size()), ns) << k;
            ++k;
        }
        // The loop only shows that each solution has an epoch; equal counts show that no epoch is
        // without a solution.
        EXPECT_EQ(k, epochs.size());

        const std::string rewritten = dir.path() + "/" + station + ".obs";
        Shell("convbin -r rinex -v 3.03 -od -os -o " + rewritten + " " + obs);
        std::istringstream rinex3(ReadFile(rewritten));
        std::vector<std::string> types;
        bool body = false;
        // k is used again for the second file. From here on it counts the epochs begun, so the
        // current one is epochs[k - 1].
        k = 0;
        std::size_t compared = 0;
        for (std::string line; std::getline(rinex3, line);) {
            if (!body) {
                if (line.find("SYS / # / OBS TYPES") != std::string::npos && line[0] == 'G') {
                    // Columns 1 to 6 hold the system letter and the number of types; the type
                    // names stand from column 8 to column 60, where the label begins.
                    std::istringstream words(line.substr(7, 53));
                    for (std::string w; words >> w;) types.push_back(w);
                }
                body = line.find("END OF HEADER") != std::string::npos;
                continue;
            }
            if (line[0] == '>') {
                ++k;
                ASSERT_LE(k, epochs.size());
                // Every epoch of these files lies on 2005-04-02, the seventh day of GPS week 1316.
                const double tow = 6 * 86400.0 + std::stoi(line.substr(13, 2)) * 3600.0 +
                                   std::stoi(line.substr(16, 2)) * 60.0 + std::stod(line.substr(19, 10));
                EXPECT_NEAR(epochs[k - 1].tow, tow, 1e-7) << line;
                EXPECT_EQ(static_cast<int>(epochs[k - 1].blocks.size()), std::stoi(line.substr(32, 3))) << line;
                continue;
            }
            // A satellite line ahead of the first epoch line would make k - 1 wrap round.
            ASSERT_GT(k, 0u);
            ASSERT_LE(k, epochs.size());
            const int sv = std::stoi(line.substr(1, 2));
            const EphSvBlock* b = nullptr;
            for (const EphSvBlock& candidate : epochs[k - 1].blocks)
                if (candidate.sv == sv) b = &candidate;
            ASSERT_TRUE(b) << "epoch " << k << " G" << sv;
            std::map<std::string, double> value;
            for (std::size_t t = 0; t < types.size(); ++t) {
                // After the three columns of the satellite's name each observable takes 16
                // columns, the first 14 of them the value, so type 2 starts at index 35. The
                // length check covers lines whose blank fields at the end were cut off, and a
                // blank field gets no entry in the map.
                const std::string field = line.size() > 3 + 16 * t ? line.substr(3 + 16 * t, 14) : std::string();
                if (field.find_first_not_of(' ') != std::string::npos) value[types[t]] = std::stod(field);
            }
            // Printed with three decimals: equal within half their last place.
            const double half = 0.0005 + 1e-9;
            // An observation left blank is a zero, and a P2 without L2 or L2 without P2 leaves
            // the code difference out.
            EXPECT_NEAR(b->code, value["C1C"], half);
            EXPECT_NEAR(-b->l1Phase, value["L1C"], half);
            EXPECT_NEAR(-b->l2Phase, value["L2W"], half);
            if (value.count("C2W") && value.count("L2W")) {
                EXPECT_TRUE(b->flagsA & 0x20);
                // P2 itself is not stored, so it is rebuilt from C1 and the difference. The extra
                // 1e-7 leaves room for the rounding of that sum.
                EXPECT_NEAR(b->code + b->l2CodeDifference, value["C2W"], half + 1e-7);
            } else {
                EXPECT_FALSE(b->flagsA & 0x20);
            }
            ++compared;
        }
        EXPECT_EQ(k, epochs.size());
        // Keeps the test from passing on a file with few or no satellite lines.
        EXPECT_GT(compared, 900u);
    }
}

// The antenna and receiver catalogues of these tests: one antenna besides type 0 in the group
// "RINEX", one receiver.
class RawDataObjects : public ::testing::Test {
protected:
    suite_testing::TempDir config;
    // The catalogues are written first, since the load calls read them from the folder. A failed
    // load is fatal: the test body is skipped, while TearDown still runs.
    void SetUp() override
    {
        config.write("antennas.cat", "antenna 0\n name \"None\"\n code NO\n groups Survey\n rinex \"NONE\"\n"
                                     " method 0 \"Antenna reference point\" reference\n default 0\nend\n"
                                     "antenna 7\n name \"Test geodetic antenna\"\n code TG\n groups Survey\n"
                                     " rinex \"TST_GEODETIC    NONE\"\n method 0 \"Antenna reference point\" reference\n"
                                     " default 0\nend\n");
        config.write("receivers.cat", "receiver 40\n name \"GEODETIC RX\"\n maker \"Test\"\nend\n");
        ASSERT_EQ(TaldrunLoadCatalogue(config.path().c_str()), 0);
        ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
    }
    // The load calls return no handle, so what they loaded lives in the two libraries and not in
    // the fixture. Unloading keeps it out of the tests that run next and expect no catalogue.
    void TearDown() override
    {
        TaldrunUnloadCatalogue();
        MirfexUnloadCatalogue();
    }
};

// Builds a header whose marker, antenna and DELTA H lines are left out when their text is empty.
// Each line is filled to 60 columns before its label, for example 3 x 14 + 18 for DELTA H. The
// marker may have at most 60 characters, as the padding is 60 less its length.
std::string Header(const std::string& marker, const std::string& antennaType, const std::string& deltaH)
{
    char ant[96], delta[96];
    std::snprintf(ant, sizeof ant, "%-20s%-20s%-20sANT # / TYPE\n", "", antennaType.c_str(), "");
    std::snprintf(delta, sizeof delta, "%14s%14s%14s%-18sANTENNA: DELTA H/E/N\n", deltaH.c_str(), "0.0000", "0.0000", "");
    return "     2.11           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE\n" +
           (marker.empty() ? std::string() : marker + std::string(60 - marker.size(), ' ') + "MARKER NAME\n") +
           "12345-A             GEODETIC RX         1.0                 REC # / TYPE / VERS\n" +
           (antennaType.empty() ? std::string() : std::string(ant)) +
           "  -3957199.2000  3310205.6000  3737713.9000                  APPROX POSITION XYZ\n" +
           (deltaH.empty() ? std::string() : std::string(delta)) +
           "     4    C1    L1    P2    L2                              # / TYPES OF OBSERV\n"
           "                                                            END OF HEADER\n";
}

// An epoch record at the given minute and second of 2005-04-02, 0 h. With flag 0 or 1 it writes
// G05 and one observation line, so count must stay 1. With a higher flag it writes the epoch line
// alone, and count has to equal the number of header lines the caller adds behind it.
std::string EpochAt(int minute, int second, int flag = 0, int count = 1)
{
    char line[64];
    std::snprintf(line, sizeof line, " 05  4  2  0%3d%11.7f  %d%3d", minute, static_cast<double>(second), flag, count);
    std::string out = line;
    // The code grows by one metre a minute, so epochs of different minutes differ.
    if (flag <= 1) return out + "G05\n" + Obs(20000000.0 + minute, 105000000.0, 0, 20000003.0, 82000000.0);
    return out + "\n";
}

// Antennas through the group "RINEX" (known with and without radome, unknown, none) and DELTA H
// into the set-up; REC # / TYPE through the receiver catalogue.
TEST_F(RawDataObjects, StationAntennaAndReceiverOfTheHeader)
{
    struct Case {
        const char* what;
        std::string marker, antenna, deltaH;
        const char* station;
        int antennaType;
        double height;
    };
    // An antenna is found with or without the radome part of its name, an unknown one falls back
    // to type 0 but keeps its height, and a file without a marker gets the station name NONE.
    const Case cases[] = {
        {"known antenna, DELTA H 1.5", "PT01", "TST_GEODETIC    NONE", "1.5000", "PT01", 7, 1.5},
        {"known antenna without its radome", "PT01", "TST_GEODETIC", "0.0000", "PT01", 7, 0.0},
        {"unknown antenna", "PT01 LONG NAME", "XYZ_UNKNOWN     NONE", "2.0350", "PT01 LONG NAME", 0, 2.035},
        {"no antenna, no DELTA H, no marker", "", "", "", "NONE", 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        suite_testing::TempDir dir;
        const std::string obs = dir.write("h.05o", Header(c.marker, c.antenna, c.deltaH) + EpochAt(0, 0) + EpochAt(0, 30));
        const std::string out = dir.path() + "/h.dat";
        Messages m;
        ASSERT_EQ(Convert(obs, "", out, m), 0);
        Cdgroupobj group(out.c_str());
        // The size checks are fatal because the lines after them index the lists.
        ASSERT_EQ(group.surveys.size(), 1u);
        Cdsurvobj& s = *group.surveys[0];
        ASSERT_EQ(s.occupations.size(), 1u);
        Cdoccobj& o = *s.occupations[0];
        ASSERT_TRUE(o.GetStatInfo());
        EXPECT_STREQ(o.GetStatInfo()->GetPointData()->name, c.station);
        EXPECT_EQ(o.GetAntInfo()->GetSetupData()->antennaType, c.antennaType);
        EXPECT_DOUBLE_EQ(o.GetAntInfo()->GetSetupData()->antennaHeight, c.height);
        ASSERT_TRUE(s.GetRXCData());
        // The catalogue of the fixture knows GEODETIC RX as type 40. The test without a catalogue
        // gets the generic type 11 for the same name.
        EXPECT_EQ(s.GetRXCData()->type, 40);
        EXPECT_STREQ(s.GetRXCData()->text2, "12345-A");
        EXPECT_EQ(s.GetSerialNo(0), "12345-A");
    }
}

// Epoch flags 2, 3 and 5 and a meteorological file: occupations named by the MARKER NAME of the
// flag 3 records, moving work between them, an event at its time, the readings at theirs.
TEST_F(RawDataObjects, OccupationsEventsAndReadings)
{
    suite_testing::TempDir dir;
    std::string text = Header("PT01", "TST_GEODETIC    NONE", "1.5000");
    text += EpochAt(0, 0) + EpochAt(0, 30) + EpochAt(0, 45, 5, 0) + EpochAt(1, 0);
    // Flag 2 starts the moving work at 1:00, a time that is also the last epoch of the first
    // occupation.
    text += EpochAt(1, 0, 2, 0) + EpochAt(1, 30) + EpochAt(2, 0);
    // The count of 3 covers the three header lines that follow: marker, antenna and DELTA H. All
    // three hold from the next epoch on.
    text += EpochAt(2, 0, 3, 3) + "PT02                                                        MARKER NAME\n" +
            "                    XYZ_UNKNOWN     NONE                    ANT # / TYPE\n" +
            "        2.0000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\n";
    text += EpochAt(2, 30) + EpochAt(3, 0);
    // A new site without moving first: only its name changes.
    text += EpochAt(3, 0, 3, 1) + "PT03                                                        MARKER NAME\n";
    text += EpochAt(3, 30) + EpochAt(4, 0);
    const std::string obs = dir.write("occ.05o", text);
    const std::string met = dir.write("occ.05m",
                                      "     2.10           METEOROLOGICAL DATA                     RINEX VERSION / TYPE\n"
                                      "PT01                                                        MARKER NAME\n"
                                      "     3    PR    TD    HR                                    # / TYPES OF OBSERV\n"
                                      "                                                            END OF HEADER\n"
                                      " 05  4  2  0  0  0 1013.2   15.3   55.0\n"
                                      " 05  4  2  0  1  0 1013.0   15.6       \n");
    const std::string out = dir.path() + "/occ.dat";
    Messages m;
    char buffer[256];
    ASSERT_EQ(Convert(obs, "", out, m, buffer, met), 0) << buffer;
    Cdgroupobj group(out.c_str());
    Cdsurvobj& s = *group.surveys[0];

    // start and stop are seconds after 518400, the beginning of 2005-04-02 in week 1316. They are
    // the first and last epoch of an occupation and not the times of the flag records: PT02 is
    // announced at 120 and starts at 150. PT03 brings only a name, so it keeps the antenna and the
    // height 2.0 of PT02.
    struct Expected {
        const char* name;
        int antennaType;
        double height;
        double start, stop;
    };
    const Expected occupations[] = {
        {"PT01", 7, 1.5, 0, 60},
        {"", 7, 1.5, 90, 120},
        {"PT02", 0, 2.0, 150, 180},
        {"PT03", 0, 2.0, 210, 240},
    };
    // Fatal, since the loop indexes both lists by the same number.
    ASSERT_EQ(s.occupations.size(), std::size(occupations));
    for (std::size_t k = 0; k < std::size(occupations); ++k) {
        SCOPED_TRACE(k);
        const Expected& e = occupations[k];
        Cdoccobj& o = *s.occupations[k];
        // The moving occupation may have no station at all; a null pointer then counts as the
        // empty name in the table.
        Cdstatobj* st = o.GetStatInfo();
        EXPECT_EQ(st ? std::string(st->GetPointData()->name) : std::string(), e.name);
        EXPECT_DOUBLE_EQ(o.GetSegData()->start, UlvantaTime(1316, 518400.0 + e.start));
        EXPECT_DOUBLE_EQ(o.GetSegData()->stop, UlvantaTime(1316, 518400.0 + e.stop));
        EXPECT_EQ(o.GetAntInfo()->GetSetupData()->antennaType, e.antennaType);
        EXPECT_DOUBLE_EQ(o.GetAntInfo()->GetSetupData()->antennaHeight, e.height);
    }
    // The moving work lies between two static occupations.
    EXPECT_EQ(s.occupations[1]->GetSegData()->segmentType, 4);
    EXPECT_EQ(s.kind, 2);

    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0]->GetData()->kind, 0);
    // The event's own time, 45 seconds in, which lies between two epochs.
    EXPECT_DOUBLE_EQ(s.events[0]->GetData()->time, UlvantaTime(1316, 518445.0));

    ASSERT_EQ(s.met.size(), 2u);
    EXPECT_DOUBLE_EQ(s.met[0].time, UlvantaTime(1316, 518400.0));
    // The readings are stored as temperature, pressure and humidity, while the file has them in
    // the order PR, TD, HR.
    EXPECT_DOUBLE_EQ(s.met[0].values[0], 15.3);
    EXPECT_DOUBLE_EQ(s.met[0].values[1], 1013.2);
    EXPECT_DOUBLE_EQ(s.met[0].values[2], 55.0);
    EXPECT_DOUBLE_EQ(s.met[1].time, UlvantaTime(1316, 518460.0));
    // The humidity left blank in the second line reads as zero.
    EXPECT_DOUBLE_EQ(s.met[1].values[2], 0.0);
}

// The navigation header's broadcast ionosphere set goes into one type 0 record under the week and
// day of the first epoch (2005-04-02, a Saturday: day 6 of week 1316), read back through the
// engine's decoders; a header without both lines, or with a set of zeros, gives no record.
TEST(RinexToDat, TheNavigationHeadersIonosphereSetIsCarried)
{
    suite_testing::TempDir dir;
    const std::string epoch = " 05  4  2  0  0  0.0000000  0  1G05\n" + Obs(20000000.0, 105000000.0, 0, 20000003.0, 82000000.0);
    const std::string geonet = ReadFile(kGnss + "/07590920.05n");
    // The navigation file with each header line of a label replaced by the text (none: left out).
    const auto edited = [&geonet](const std::vector<std::pair<std::string, std::string>>& changes) {
        std::istringstream in(geonet);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            bool changed = false;
            for (const auto& [label, text] : changes)
                if (line.size() > 60 && line.compare(60, label.size(), label) == 0) {
                    if (!text.empty()) out += text + "\n";
                    changed = true;
                }
            if (!changed) out += line + "\n";
        }
        return out;
    };
    // Four coefficients of 12 columns with 2 blanks before and 10 behind, 60 columns in all, so
    // that the label added to it lands in its place.
    const std::string zeros = "    0.0000D+00  0.0000D+00  0.0000D+00  0.0000D+00          ";
    struct Case {
        const char* name;
        std::string nav;
        bool carried;
        double alpha[4];
        double beta[4];
    };
    const Case cases[] = {
        {"GEONET", geonet, true, {1.1180e-08, 1.4900e-08, -5.9600e-08, -5.9600e-08},
         {8.8060e+04, 1.6380e+04, -1.9660e+05, -1.3110e+05}},
        {"IGS merged file", ReadFile(kGnss + "/brdc1820.10n"), true, {0.4657e-08, 0.1490e-07, -0.5960e-07, -0.1192e-06},
         {0.8192e+05, 0.8192e+05, -0.6554e+05, -0.5243e+06}},
        {"no ION BETA", edited({{"ION BETA", ""}}), false, {}, {}},
        {"neither line", edited({{"ION ALPHA", ""}, {"ION BETA", ""}}), false, {}, {}},
        {"a set of zeros", edited({{"ION ALPHA", zeros + "ION ALPHA"}, {"ION BETA", zeros + "ION BETA"}}), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.path() + "/d.rnx";
        Messages m;
        char buffer[256];
        // Each case writes over the files of the one before, and the output is replaced too.
        ASSERT_EQ(Convert(dir.write("d.05o", kHeader + epoch), dir.write("d.05n", c.nav), out, m, buffer), 0) << buffer;
        EphioTable table;
        const int slot = table.open(out.c_str(), "rb");
        ASSERT_GE(slot, 0);
        std::int16_t type = 0, subtype = 0;
        int sets = 0;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0;
             code = table.nextHeader(slot, &type, &subtype)) {
            if (type != 0) continue;
            ++sets;
            EphioRecord r;
            ASSERT_EQ(table.readRecord(slot, &r), 0);
            // Week and day come from the epoch in the observation file, so they are the same for
            // the 2010 navigation file as for the 2005 one.
            EXPECT_EQ(r.r0.shorts[0], 1316);
            EXPECT_EQ(r.r0.shorts[1], 6);
            for (int k = 0; k < 4; ++k) {
                EXPECT_DOUBLE_EQ(r.r0.values[k], c.alpha[k]) << k;
                EXPECT_DOUBLE_EQ(r.r0.values[4 + k], c.beta[k]) << k;
            }
        }
        table.close(slot);
        // Counting the records also rules out a set that is written twice.
        EXPECT_EQ(sets, c.carried ? 1 : 0);
    }
}

TEST(RinexToDat, DamagedInputNamesItsLineAndLeavesNoFile)
{
    suite_testing::TempDir dir;
    const std::string epoch = " 05  4  2  0  0  0.0000000  0  1G05\n" + Obs(20000000.0, 105000000.0, 0, 20000003.0, 82000000.0);
    const std::string nav = ReadFile(kGnss + "/07590920.05n");
    const std::string metHeader = "     2.10           METEOROLOGICAL DATA                     RINEX VERSION / TYPE\n"
                                  "     2    PR    TD                                          # / TYPES OF OBSERV\n"
                                  "                                                            END OF HEADER\n";
    // The first record's GPS week (line 18, columns 42-60) too large for any week number.
    std::string hugeWeek = nav;
    {
        std::size_t line = 0;
        for (int n = 1; n < 18; ++n) line = hugeWeek.find('\n', line) + 1;
        ASSERT_EQ(hugeWeek.substr(line + 41, 19), " 1.316000000000D+03");
        // The replacement has the same 19 characters, so the columns behind it do not move. The
        // number can still be read, which means that its range is tested and not its form.
        hugeWeek.replace(line + 41, 19, " 1.316000000000D+30");
    }
    std::string badAlpha = nav;
    {
        // Here a letter O takes the place of a zero, and further down a letter l that of a one:
        // both keep the width of the field and are easily missed by eye.
        const std::size_t at = badAlpha.find("1.4900D-08");
        ASSERT_NE(at, std::string::npos);
        badAlpha.replace(at, 10, "1.49O0D-08");
    }
    std::string badUtc = nav;
    {
        const std::size_t at = badUtc.find("    61440 ");
        ASSERT_NE(at, std::string::npos);
        badUtc.replace(at, 10, "    6l440 ");
    }
    // met comes last and has a default, so cases without a meteorological file can leave it out.
    struct Case {
        const char* name;
        std::string obs;
        std::string nav;
        std::string where;
        std::string met = std::string();
    };
    const Case cases[] = {
        {"cut inside an epoch", kHeader + epoch + " 05  4  2  0  0 30.0000000  0  2G05G07\n" + Obs(1, 2, 0, 3, 4), "",
         "line 11"},
        {"letters in an observation", kHeader + epoch.substr(0, epoch.size() - 20) + "abc\n", "", "line 9"},
        {"no end of header", std::string(kHeader).substr(0, std::string(kHeader).find(std::string(60, ' ') + "END OF")), "",
         "line 6"},
        {"bad epoch time", kHeader + std::string(" 05 13  2  0  0  0.0000000  0  1G05\n") + Obs(1, 2, 0, 3, 4), "",
         "line 8"},
        {"navigation record cut", kHeader + epoch, nav.substr(0, nav.size() - 100), ".05n, line"},
        {"navigation week out of range", kHeader + epoch, hugeWeek, ".05n, line 18: bad GPS week"},
        {"letters in an ionosphere coefficient", kHeader + epoch, badAlpha, ".05n, line 8: bad ionosphere coefficient"},
        {"letters in the UTC reference time", kHeader + epoch, badUtc, ".05n, line 10: bad UTC reference time"},
        {"letters in a meteorological reading", kHeader + epoch, "", ".05m, line 5",
         metHeader + " 05  4  2  0  0  0 1013.2   15.3\n 05  4  2  0  0 30 1013.2   1x.3\n"},
        {"an observation file as meteorological file", kHeader + epoch, "", ".05m, line 1", kHeader + epoch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder serves all the cases, so a file left by an earlier one would also be noticed
        // in the check below.
        const std::string obs = dir.write("d.05o", c.obs), out = dir.path() + "/d.rnx";
        const std::string navPath = c.nav.empty() ? "" : dir.write("d.05n", c.nav);
        const std::string metPath = c.met.empty() ? "" : dir.write("d.05m", c.met);
        Messages m;
        char buffer[256];
        EXPECT_EQ(Convert(obs, navPath, out, m, buffer, metPath), VEXLOR_DAMAGED);
        EXPECT_FALSE(Exists(out));
        // The first damage ends the run: one message of severity 99 and no second one.
        ASSERT_EQ(m.lines.size(), 1u);
        EXPECT_EQ(m.lines[0].first, 99);
        EXPECT_NE(m.lines[0].second.find(c.where), std::string::npos) << m.lines[0].second;
        // The buffer gets the same text as the callback, cut to 255 characters and a closing zero.
        EXPECT_EQ(std::string(buffer), m.lines[0].second.substr(0, 255));
    }
}

TEST(RinexToDat, CancelLeavesNoFileAndTheMessageBufferIsNeverOverrun)
{
    suite_testing::TempDir dir;
    const std::string out = dir.path() + "/c.rnx";
    Messages m;
    // Stops the run at the third progress call, while there is still work to do.
    m.cancelAt = 3;
    EXPECT_EQ(Convert(kGnss + "/07590920.05o", kGnss + "/07590920.05n", out, m), VEXLOR_CANCELLED);
    EXPECT_FALSE(Exists(out));
    EXPECT_FALSE(Exists(dir.path() + "/c.eph"));

    // A missing file with a long name: the message is cut to the buffer.
    const std::string missing = dir.path() + "/" + std::string(400, 'x') + ".05o";
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    Messages n;
    EXPECT_EQ(Convert(missing, "", out, n, buffer), VEXLOR_NO_INPUT);
    EXPECT_EQ(std::strlen(buffer), 255u);
    // The text fills 0 to 254 and its closing zero is at 255. From 256 on the filler must be
    // untouched, although the real array goes on to 299.
    for (std::size_t i = 256; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#');
    const char* none[4] = {nullptr, nullptr, nullptr, nullptr};
    // With no paths at all the call answers with a code, and the missing buffer and callbacks do
    // no harm on this way out.
    EXPECT_EQ(DoRinexToDAT(none, nullptr, nullptr, nullptr, nullptr), VEXLOR_NO_INPUT);
}

// The files are written under names of their own and renamed into place: a file of the folder
// with a name a writer might take for its own is left as it is, and nothing else stays behind.
TEST(RinexToDat, WritingTouchesNoOtherFileOfTheFolder)
{
    suite_testing::TempDir dir;
    const std::string out = dir.path() + "/w.rnx";
    // Names made of the output's own name and a plausible ending, for the data file here and the
    // ephemeris file below. Both must keep their contents.
    const std::string mine = dir.write("w.rnx.part", "the surveyor's own notes\n");
    const std::string ephMine = dir.write("w.eph.part", "more notes\n");
    Messages m;
    ASSERT_EQ(Convert(kGnss + "/07590920.05o", kGnss + "/07590920.05n", out, m), 0);
    EXPECT_EQ(ReadFile(mine), "the surveyor's own notes\n");
    EXPECT_EQ(ReadFile(ephMine), "more notes\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"w.eph", "w.eph.part", "w.rnx", "w.rnx.part"};
    EXPECT_EQ(names, expected);
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // The mask removes the file type bits from the mode, leaving the permissions: the owner may
    // write and everyone may read.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// In the decorated name the 20 is the size of the arguments in bytes: five of four bytes each on
// 32-bit Windows. Looking it up must lead to the very function this test is linked with.
TEST(RinexToDat, FoundByItsWindowsLibraryAndEntryNames)
{
    HMODULE library = LoadLibrary("Vexlor32.dll");
    ASSERT_NE(library, nullptr) << win::lastLoaderError();
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "_DoRinexToDAT@20")),
              reinterpret_cast<void*>(&DoRinexToDAT));
    EXPECT_TRUE(FreeLibrary(library));
}

} // namespace rinex_to_dat_test

namespace rinex_to_dat_test {

// RINEX to a receiver data file and back: the header fields and navigation values the data
// file's records hold come out as they went in: the receiver's type in its column, the broadcast
// ionosphere model in the navigation header.
TEST(RinexToDat, ARoundTripKeepsWhatTheRecordsHold)
{
    // Shared by all the runs of this test; the folders for catalogue and output are new in each
    // run.
    suite_testing::TempDir dir;
    const std::string epoch = " 05  4  2  0  0  0.0000000  0  1G05\n" + Obs(20000000.0, 105000000.0, 0, 20000003.0, 82000000.0) +
                              " 05  4  2  0  0 30.1234567  0  1G05\n" + Obs(20000100.0, 105000500.0, 0, 20000103.0, 82000400.0);
    const std::string geonet = ReadFile(kGnss + "/07590920.05n");
    ASSERT_GT(geonet.size(), 1000u);
    const auto without = [](const std::string& text, const std::string& label) {
        std::istringstream in(text);
        std::string out;
        for (std::string l; std::getline(in, l);)
            if (!(l.size() > 60 && l.compare(60, label.size(), label) == 0)) out += l + "\n";
        return out;
    };
    // RINEX to a receiver data file (with extra records appended, when given) and back.
    int run = 0;
    // Returns nothing so that ASSERT can be used inside. A fatal failure leaves only this lambda,
    // and the test goes on behind the call.
    const auto roundTrip = [&](const std::string& navText, std::string& obs, std::string& nav, const std::string& extra) {
        suite_testing::TempDir config, out;
        // The number keeps the input and data files of the runs apart in the shared folder.
        const std::string tag = std::to_string(++run);
        const std::string obsIn = dir.write("d" + tag + ".05o", kHeader + epoch), navIn = dir.write("d" + tag + ".05n", navText);
        const std::string dat = dir.path() + "/d" + tag + ".dat";
        Messages m;
        char buffer[256];
        ASSERT_EQ(Convert(obsIn, navIn, dat, m, buffer), 0) << buffer;
        // The temporary stream is closed at the end of this statement, so the added record is in
        // the file before the scan opens it.
        if (!extra.empty()) std::ofstream(dat, std::ios::binary | std::ios::app) << extra;
        datrnx_ClearStaticVariables();
        datrnx_SetAntandRcvPath(config.path().c_str(), config.path().c_str());
        // The scan runs between setting the catalogue folder and the conversion, and is released
        // again after it. The folder is empty, so no receiver type is known by name.
        ASSERT_EQ(datrnx_PreScanDatFile(dat.c_str(), nullptr, nullptr, 0, 2.11), 0);
        VexlorParms p{};
        SetParmsToDefaultValues(&p);
        p.inputPath = dat.c_str();
        p.outputFolder = out.path().c_str();
        ASSERT_EQ(DoDATToRinex(&p, buffer, nullptr, nullptr, 0), 0) << buffer;
        datrnx_PreScanUninit();
        // RINEX 2 names end in o for observations and n for navigation. As the folder is new,
        // whatever lies in it comes from this run.
        for (const auto& e : std::filesystem::directory_iterator(out.path())) {
            const std::string name = e.path().string();
            if (name.back() == 'o') obs = ReadFile(name);
            if (name.back() == 'n') nav = ReadFile(name);
        }
    };
    // Gives the 60 columns before a label, or a text no header line can equal when the label is
    // absent.
    const auto line = [](const std::string& text, const std::string& label) {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.size() > 60 && l.compare(60, label.size(), label) == 0) return l.substr(0, 60);
        return std::string("(none)");
    };
    std::string obs, nav;
    roundTrip(geonet, obs, nav, "");
    // The receiver record holds the serial (its name field), the catalogue's type and the
    // firmware: a type the catalogue does not hold comes back as the generic receiver it stands for.
    EXPECT_EQ(line(obs, "REC # / TYPE / VERS").substr(0, 20), "SN4711              ") << "the serial in its column";
    // The type's column is 20 wide, so the generic name is cut after "frequen" and the version
    // follows without a gap.
    EXPECT_EQ(line(obs, "REC # / TYPE / VERS").substr(20, 24), "Generic dual-frequen1.24");
    // The broadcast ionosphere model (type 0), the UTC parameters and the leap seconds (type 1).
    for (const char* label : {"ION ALPHA", "ION BETA", "DELTA-UTC: A0,A1,T,W", "LEAP SECONDS"}) {
        // Makes sure the source has the line; otherwise two missing lines would count as equal.
        EXPECT_NE(line(geonet, label), "(none)") << label;
        EXPECT_EQ(line(nav, label), line(geonet, label)) << label;
    }
    EXPECT_NE(obs.find(" 05  4  2  0  0 30.1234567  0  1G05"), std::string::npos) << "the epoch's fraction of a second";

    // Each of the two lines alone comes back alone.
    for (const std::string label : {"DELTA-UTC: A0,A1,T,W", "LEAP SECONDS"}) {
        SCOPED_TRACE(label);
        const std::string other = label == "LEAP SECONDS" ? "DELTA-UTC: A0,A1,T,W" : "LEAP SECONDS";
        roundTrip(without(geonet, label), obs, nav, "");
        EXPECT_EQ(line(nav, label), "(none)");
        EXPECT_EQ(line(nav, other), line(geonet, other));
    }
    // A type 1 record of another shape than the conversion's (a receiver's own) gives neither line;
    // one of its shape does.
    const std::string neither = without(without(geonet, "DELTA-UTC: A0,A1,T,W"), "LEAP SECONDS");
    // A type 1 body of 78 bytes that holds 16 leap seconds, with the flags in byte 77. The last
    // assignment sets one more byte to spoil the shape; position 0 with value 0 changes nothing
    // and gives the proper record.
    const auto body = [](unsigned char flags, std::size_t at, unsigned char byte) {
        std::string b(78, '\0');
        b[77] = static_cast<char>(flags);
        b[30] = 0x30;  // 16 leap seconds (the double at 24: 0x4030000000000000)
        b[31] = 0x40;
        b[at] = static_cast<char>(byte);
        return b;
    };
    // Flags 7 has a bit besides the two in use. Flags 2 stands for leap seconds alone, so the
    // cases with it differ in one byte only: 47 is the top byte of the double at 40, which has to
    // be zero, and 76 has to be zero too.
    struct Extra {
        const char* name;
        std::string record;
        std::string leap;
    } extras[] = {{"flags of no meaning", datwriter::Record(1, body(7, 0, 0)), "(none)"},
                  {"a value where the record holds none", datwriter::Record(1, body(2, 47, 0x3f)), "(none)"},
                  {"byte 76 set", datwriter::Record(1, body(2, 76, 1)), "(none)"},
                  {"the conversion's shape", datwriter::Record(1, body(2, 0, 0)), std::string(4, ' ') + "16" + std::string(54, ' ')}};
    for (const Extra& e : extras) {
        SCOPED_TRACE(e.name);
        roundTrip(neither, obs, nav, e.record);
        // None of the records sets bit 0 in a valid shape, so the UTC line stays away even where
        // the leap seconds are accepted.
        EXPECT_EQ(line(nav, "DELTA-UTC: A0,A1,T,W"), "(none)");
        EXPECT_EQ(line(nav, "LEAP SECONDS"), e.leap);
    }
}

}  // namespace rinex_to_dat_test
