// RINEX 2 observation and navigation files to receiver data files: the GEONET pair against the
// test tool rnx2dat.py (records 19, 17 and 21 and the ephemeris file byte for byte), the station
// position against GeographicLib's CartConvert, the records read back through the engine's
// decoders; and damaged input, a cancelled run and the message buffer.
#include "components/vexlor/RinexToDat.h"
#include "components/vexlor/Vexlor.h"

#include "baseline/engine/observations/ephio.h"
#include "platform/win/Library.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace rinex_to_dat_test {

const std::string kObservations = std::string(SUITE_SOURCE_DIR) + "/baseline/engine/observations/tests";
const std::string kGnss = kObservations + "/data/gnss";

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

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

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
        if (length <= 0 || at + static_cast<std::size_t>(length) > data.size()) {
            ADD_FAILURE() << "a record runs past the end at " << at;
            break;
        }
        out.push_back({h[3], h[2], data.substr(at, static_cast<std::size_t>(length))});
        at += static_cast<std::size_t>(length);
    }
    EXPECT_EQ(at, data.size());
    return out;
}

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
    if (++m->progressCalls == m->cancelAt) *cancel = 1;
}

std::int16_t Convert(const std::string& obs, const std::string& nav, const std::string& out, Messages& m,
                     char* buffer = nullptr)
{
    const char* files[4] = {obs.c_str(), nav.empty() ? nullptr : nav.c_str(), nullptr, out.c_str()};
    char local[256];
    return DoRinexToDAT(files, buffer ? buffer : local, &OnProgress, &OnMessage, &m);
}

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
        Shell("/usr/bin/python3 " + kObservations + "/tools/rnx2dat.py " + obs + " --nav " + nav + " --eph " + dir.path() +
            "/tool.eph -o " + ref);
        const std::vector<RecordBytes> ours = Records(ReadFile(out)), tool = Records(ReadFile(ref));
        const auto pick = [](const std::vector<RecordBytes>& records) {
            std::vector<std::string> kept;
            for (const RecordBytes& r : records)
                if (r.type == 19 || r.type == 17 || r.type == 21) kept.push_back(r.bytes);
            return kept;
        };
        const std::vector<std::string> a = pick(ours), b = pick(tool);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "record " << i;
        EXPECT_EQ(ReadFile(dir.path() + "/" + station + ".eph"), ReadFile(dir.path() + "/tool.eph"));

        // Read back through the engine's decoders: the reference position against CartConvert.
        std::istringstream header(ReadFile(obs));
        std::string approx;
        for (std::string l; std::getline(header, l);)
            if (l.find("APPROX POSITION XYZ") != std::string::npos) approx = l.substr(0, 60);
        std::istringstream geographic(Shell("echo " + approx + " | CartConvert -r -p 12"));
        double lat = 0, lon = 0, h = 0;
        geographic >> lat >> lon >> h;
        EphioTable table;
        const int slot = table.open(out.c_str(), "rb");
        ASSERT_GE(slot, 0);
        std::int16_t type = 0, subtype = 0;
        int epochs = 0, ephemerides = 0;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0;
             code = table.nextHeader(slot, &type, &subtype)) {
            EphioRecord r;
            ASSERT_EQ(table.readRecord(slot, &r), 0) << type;
            if (type == 5 && subtype == 0) {
                EXPECT_EQ(r.r5Reference.positionFlag, 1);
                EXPECT_NEAR(r.r5Reference.latitude, lat, 1e-9);
                EXPECT_NEAR(r.r5Reference.longitude, lon, 1e-9);
                EXPECT_NEAR(r.r5Reference.height, h, 0.001);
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
    "                    GEODETIC RX         1.0                 REC # / TYPE / VERS\n"
    "  -3957199.2000  3310205.6000  3737713.9000                  APPROX POSITION XYZ\n"
    "        1.5000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\n"
    "     4    C1    L1    P2    L2                              # / TYPES OF OBSERV\n"
    "                                                            END OF HEADER\n";

std::string Obs(double c1, double l1, int lli1, double p2, double l2)
{
    char line[96];
    std::snprintf(line, sizeof line, "%14.3f  %14.3f%d %14.3f  %14.3f  \n", c1, l1, lli1, p2, l2);
    return line;
}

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
    EXPECT_EQ(m.lines[0].first, 98);
    EXPECT_FALSE(Exists(dir.path() + "/test.eph"));

    EphioTable table;
    const int slot = table.open(out.c_str(), "rb");
    std::int16_t type = 0, subtype = 0;
    std::vector<EphRec17> epochs;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
        EphioRecord r;
        ASSERT_EQ(table.readRecord(slot, &r), 0);
        if (type == 5 && subtype == 0) EXPECT_DOUBLE_EQ(r.r5Reference.antennaHeight, 1.5);
        if (type == 5 && subtype == 2) EXPECT_EQ(std::string(r.r5Receiver.name, 11), "GEODETIC RX");
        if (type == 17) epochs.push_back(r.r17);
    }
    table.close(slot);
    // The events, the header lines and the cycle slip record make no epoch.
    ASSERT_EQ(epochs.size(), 2u);
    EXPECT_DOUBLE_EQ(epochs[1].timeOfWeekMs - epochs[0].timeOfWeekMs, 30000.0);
    ASSERT_EQ(epochs[0].count, 1);
    const EphSvBlock& b = epochs[0].blocks[0];
    EXPECT_EQ(b.sv, 5);
    EXPECT_EQ(b.flagsA, 0x01 | 0x10 | 0x02 | 0x20);
    EXPECT_DOUBLE_EQ(b.code, 20000000.0);
    EXPECT_DOUBLE_EQ(b.l1Phase, -105000000.0);
    EXPECT_DOUBLE_EQ(b.l2Phase, -82000000.0);
    EXPECT_DOUBLE_EQ(b.l2CodeDifference, 3.0);
}

TEST(RinexToDat, DamagedInputNamesItsLineAndLeavesNoFile)
{
    suite_testing::TempDir dir;
    const std::string epoch = " 05  4  2  0  0  0.0000000  0  1G05\n" + Obs(20000000.0, 105000000.0, 0, 20000003.0, 82000000.0);
    const std::string nav = ReadFile(kGnss + "/07590920.05n");
    struct Case {
        const char* name;
        std::string obs;
        std::string nav;
        std::string where;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string obs = dir.write("d.05o", c.obs), out = dir.path() + "/d.rnx";
        const std::string navPath = c.nav.empty() ? "" : dir.write("d.05n", c.nav);
        Messages m;
        char buffer[256];
        EXPECT_EQ(Convert(obs, navPath, out, m, buffer), VEXLOR_DAMAGED);
        EXPECT_FALSE(Exists(out));
        ASSERT_EQ(m.lines.size(), 1u);
        EXPECT_EQ(m.lines[0].first, 99);
        EXPECT_NE(m.lines[0].second.find(c.where), std::string::npos) << m.lines[0].second;
        EXPECT_EQ(std::string(buffer), m.lines[0].second.substr(0, 255));
    }
}

TEST(RinexToDat, CancelLeavesNoFileAndTheMessageBufferIsNeverOverrun)
{
    suite_testing::TempDir dir;
    const std::string out = dir.path() + "/c.rnx";
    Messages m;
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
    for (std::size_t i = 256; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#');
    const char* none[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(DoRinexToDAT(none, nullptr, nullptr, nullptr, nullptr), VEXLOR_NO_INPUT);
}

TEST(RinexToDat, FoundByItsWindowsLibraryAndEntryNames)
{
    HMODULE library = LoadLibrary("Vexlor32.dll");
    ASSERT_NE(library, nullptr) << win::lastLoaderError();
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "_DoRinexToDAT@20")),
              reinterpret_cast<void*>(&DoRinexToDAT));
    EXPECT_TRUE(FreeLibrary(library));
}

} // namespace rinex_to_dat_test
