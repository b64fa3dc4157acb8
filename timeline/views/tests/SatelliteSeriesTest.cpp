// The satellite series: G11 and G24 of the GEONET station 0759 against a computation from the
// RINEX file, epochs of a 5 Hz file apart by their fraction of a second, a week rollover, a jump of
// the code minus carrier, series 10 at its own times, and a file that does not open. Their text
// export: G11 against the RINEX file, a day at 1 Hz, series 10 at its own times, a file that
// cannot be written.
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "components/ulvanta/project/CTimePlus.h"
#include "timeline/views/CSatelliteSeries.h"
#include "timeline/views/SeriesExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace satellite_series_test {

const std::string kTools = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/tools";
const std::string kGnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss";

std::string Python(suite_testing::TempDir& dir, const std::string& program)
{
    const std::string script = dir.write("program.py", "import sys\nsys.path[:0] = ['" + kTools + "']\n" + program);
    return suite_testing::CommandOutput("/usr/bin/python3 " + script + " 2>&1");
}

// From the RINEX observations alone: per satellite the elapsed times of its L1 and L2 samples
// from the file's first epoch, and the code minus carrier on both frequencies restarted at every
// jump of more than 50 m. The data file holds the phases negated and P2 - C1.
const char* const kOracle = R"(
import math, rnx2dat
header, epochs = rnx2dat.read_observations(OBS)
(w0, t0) = epochs[0][0]
# Seconds from the first epoch's whole second, weeks and seconds of week apart (their sum since
# 1980 would keep only some 1e-7 s of a fraction).
first = math.floor(t0)
for sv in SVS:
    j1 = j2 = 0.0
    for (week, tow), clock, obs in epochs:
        for sat, v in obs:
            if sat.strip() not in ('G%d' % sv, 'G%2d' % sv):
                continue
            s = (week - w0) * 604800 + (tow - first)
            L1 = -v['L1'][0] if 'L1' in v else 0.0
            L2 = -v['L2'][0] if 'L2' in v else 0.0
            P1 = v['C1'][0] if 'C1' in v else 0.0
            D = v['P2'][0] - P1 if 'P2' in v else 0.0
            dual = 'L2' in v or 'P2' in v
            if 'L2' in v and 'P2' in v:
                K1, K2, K3, F = 1227600000.0, 0.2442102134, 0.3928149772305617, -0.6469444444444445
            else:
                K1, K2, K3, F = 2455200000.0, 0.122105106, -1.4287400910777532, 0.5882638888888889
            I1 = (L1 - (1575420000.0 / K1) * L2) / F if dual else 0.0
            c = math.fmod((L1 - 2 * I1) * 0.1902936728 + P1, 299792458.0)
            if abs(c - j1) > 50:
                j1, c1 = c, 0.0
            else:
                c1 = c - j1
            print(sv, 1, repr(s), repr(c1), repr(L1 * 1e-6))
            if dual:
                I2 = (L2 - K1 * (1 / 1575420000.0) * L1) / K3
                c = math.fmod((L2 - 2 * I2) * K2 + D + P1, 299792458.0)
                if abs(c - j2) > 50:
                    j2, c2 = c, 0.0
                else:
                    c2 = c - j2
                print(sv, 2, repr(s), repr(c2), repr(L2 * 1e-6))
)";

TEST(SatelliteSeries, TwoSatellitesOfTheGeonetStationAgainstTheRinexFile)
{
    suite_testing::TempDir dir;
    const std::string obs = kGnss + "/07590920.05o", dat = dir.file("0759.dat");
    Python(dir, "import rnx2dat\nrnx2dat.main(['" + obs + "', '-o', '" + dat + "'])\n");
    std::istringstream lines(Python(dir, "OBS = '" + obs + "'\nSVS = [11, 24]\n" + kOracle));
    struct Sample {
        double s, cmc, phase;
    };
    std::vector<Sample> expected[2][2];
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int sv = 0, band = 0;
        Sample x{};
        ASSERT_TRUE(fields >> sv >> band >> x.s >> x.cmc >> x.phase) << line;
        expected[sv == 24][band - 1].push_back(x);
    }
    for (int k = 0; k < 2; ++k) {
        const int sv = k ? 24 : 11;
        CSatelliteSeries series(sv, dat, 1);
        ASSERT_EQ(series.Result(), 0);
        EXPECT_EQ(series.GetSVNumber(), sv);
        ASSERT_GT(expected[k][0].size(), 100u) << sv;
        for (int band = 0; band < 2; ++band) {
            const std::vector<double>& times = series.m_Series[1 + band];
            const std::vector<double>& cmc = series.m_Series[3 + band];
            const std::vector<double>& phase = series.m_Series[band ? 9 : 6];
            const std::vector<Sample>& want = expected[k][band];
            ASSERT_EQ(times.size(), want.size()) << sv << " L" << band + 1;
            ASSERT_EQ(cmc.size(), want.size());
            ASSERT_EQ(phase.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                ASSERT_NEAR(times[i], want[i].s, 1e-9) << sv << " L" << band + 1 << " " << i;
                ASSERT_NEAR(cmc[i], want[i].cmc, 1e-6) << sv << " L" << band + 1 << " " << i;
                ASSERT_NEAR(phase[i], want[i].phase, 1e-12) << sv << " L" << band + 1 << " " << i;
            }
        }
        // One entry per epoch that observes the satellite, all of them L1 samples here.
        EXPECT_EQ(series.m_Series[0], series.m_Series[1]);
        EXPECT_EQ(series.m_Series[11].size(), series.m_Series[0].size());
        EXPECT_TRUE(series.m_Series[10].empty());
    }
    CSatelliteSeries absent(31, dat, 1);
    EXPECT_EQ(absent.Result(), 0);
    for (const auto& s : absent.m_Series) EXPECT_TRUE(s.empty());
}

// A file of packed records: a receiver time record of week 1316 at 518400 s, then the epochs.
std::string Fixture(suite_testing::TempDir& dir, const std::string& epochs)
{
    const std::string dat = dir.file("fixture.dat");
    const std::string out = Python(dir, "import rnx2dat as r\nrecords = [r.pack_time_record(1316, 518400.0)]\n" + epochs +
                                            "open('" + dat + "', 'wb').write(b''.join(records))\n");
    EXPECT_EQ(out, "");
    return dat;
}

TEST(SatelliteSeries, EpochsKeepTheirFractionAndContinueIntoTheNextWeek)
{
    suite_testing::TempDir dir;
    // 5 Hz for a second, then across the end of the week.
    const std::string dat = Fixture(dir, R"(
for k in range(6):
    records.append(r.pack_epoch(518400000.0 + 200.0 * k, 0.0, [r.pack_sv_block(5, 0x10, 2.0e7 + k, 1.0e8)]))
records.append(r.pack_epoch(604799000.0, 0.0, [r.pack_sv_block(5, 0x10, 2.0e7, 1.0e8)]))
records.append(r.pack_epoch(500.0, 0.0, [r.pack_sv_block(5, 0x10, 2.0e7, 1.0e8)]))
)");
    CSatelliteSeries series(5, dat, 1);
    ASSERT_EQ(series.Result(), 0);
    const double expected[] = {0, 0.2, 0.4, 0.6, 0.8, 1.0, 86399, 86400.5};
    ASSERT_EQ(series.m_Series[0].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(series.m_Series[0][i], expected[i], 1e-9) << i;
    // 2005-04-02 00:00:00 GPS time, whole calendar seconds.
    EXPECT_EQ(series.m_nReferenceTime, 315964800 + 1316 * 604800 + 518400);
}

TEST(SatelliteSeries, AJumpStartsANewLevelAndSeries10StandsAtItsOwnTimes)
{
    suite_testing::TempDir dir;
    // Codes of 20000000, +1, +2, then a jump of 60 m, then +1; epochs 2 and 4 carry the value at
    // byte 72 without an L1 sample (flags C bit 0, flags B bit 5).
    const std::string dat = Fixture(dir, R"(
import struct
codes = [2.0e7, 2.0e7 + 1, 2.0e7 + 2, 2.0e7 + 62, 2.0e7 + 63]
for k, code in enumerate(codes):
    blocks = [r.pack_sv_block(7, 0x10, code, 0.0)]
    if k in (2, 4):
        blocks.append(r.pack_sv_block(9, 0x10, 0.0, 0.0))
    records.append(r.pack_epoch(518400000.0 + 1000.0 * k, 0.0, blocks))
    if k in (1, 3):
        ext = struct.pack('<d', 100.0 + k)
        records.append(r.pack_epoch(518400000.0 + 1000.0 * k + 500.0, 0.0,
                                    [r.pack_sv_block(7, 0x10, code, 0.0, flags_b=0x20, flags_c=1, extension=ext)]))
)");
    CSatelliteSeries series(7, dat, 1);
    ASSERT_EQ(series.Result(), 0);
    const std::vector<double> cmc = series.m_Series[3];
    ASSERT_EQ(cmc.size(), 5u);
    // The first value starts the level (|v - 0| > 50), the jump starts another.
    const double expected[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(cmc[i], expected[i], 1e-6) << i;
    EXPECT_EQ(series.m_Series[1], (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(series.m_Series[0].size(), 7u);
    ASSERT_EQ(series.m_Series[10], (std::vector<double>{101, 103}));
    EXPECT_EQ(series.m_Series10Times, (std::vector<double>{1.5, 3.5}));
    // Without L2 values nothing goes to the L2 series.
    for (int k : {2, 4, 8, 9}) EXPECT_TRUE(series.m_Series[k].empty()) << k;
}

TEST(SatelliteSeries, AFileThatDoesNotOpenGives22AndTheMessage)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    CScriptedPrompter prompter{IDOK};
    CPrompterScope scope(prompter);
    suite_testing::TempDir dir;
    CSatelliteSeries series(5, dir.file("missing.dat"), 0);
    EXPECT_EQ(series.Result(), 22);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), std::string(LoadStr(CSatelliteSeries::kReadFailedText)));
    EXPECT_FALSE(prompter.LastText().empty());
    for (const auto& s : series.m_Series) EXPECT_TRUE(s.empty());
}

} // namespace satellite_series_test

namespace satellite_series_test {

// The lines of a text, without their CR LF; false when a line ends otherwise.
bool CrLfLines(const std::string& text, std::vector<std::string>& lines)
{
    lines.clear();
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t lf = text.find('\n', from);
        if (lf == std::string::npos || lf == 0 || text[lf - 1] != '\r') return false;
        lines.push_back(text.substr(from, lf - 1 - from));
        from = lf + 1;
    }
    return true;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SeriesExportTest : public ::testing::Test {
protected:
    void SetUp() override { tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes")); }
    suite_testing::TempDir dir;
};

// The lines of G11's L1 code minus carrier, azimuth and value at byte 8 (sets 1, 3 and 5) from
// the RINEX file: GPS time to the tenth, then the columns in their formats.
const char* const kExportOracle = R"(
import datetime
lines = []
j1 = 0.0
for (week, tow), clock, obs in epochs:
    for sat, v in obs:
        if sat.strip() not in ('G11', 'G%2d' % 11):
            continue
        L1 = -v['L1'][0] if 'L1' in v else 0.0
        L2 = -v['L2'][0] if 'L2' in v else 0.0
        P1 = v['C1'][0] if 'C1' in v else 0.0
        dual = 'L2' in v or 'P2' in v
        if 'L2' in v and 'P2' in v:
            K1, F = 1227600000.0, -0.6469444444444445
        else:
            K1, F = 2455200000.0, 0.5882638888888889
        I1 = (L1 - (1575420000.0 / K1) * L2) / F if dual else 0.0
        c = math.fmod((L1 - 2 * I1) * 0.1902936728 + P1, 299792458.0)
        if abs(c - j1) > 50:
            j1, c1 = c, 0.0
        else:
            c1 = c - j1
        t = datetime.datetime(1980, 1, 6) + datetime.timedelta(seconds=week * 604800 + tow)
        print(t.strftime('%H:%M:%S') + '.%d' % (t.microsecond // 100000) + t.strftime('  %Y/%m/%d') + '  ' +
              '%12.6f  ' % c1 + '%8.1f' % 0 + '%10.2f  ' % 0)
)";

TEST_F(SeriesExportTest, G11WithSetsOneThreeAndFiveAgainstTheRinexFile)
{
    const std::string obs = kGnss + "/07590920.05o", dat = dir.file("0759.dat");
    Python(dir, "import rnx2dat\nrnx2dat.main(['" + obs + "', '-o', '" + dat + "'])\n");
    std::istringstream oracle(Python(dir, "import math, rnx2dat\nheader, epochs = rnx2dat.read_observations('" + obs +
                                              "')\n" + kExportOracle));
    std::vector<std::string> expected;
    for (std::string line; std::getline(oracle, line);) expected.push_back(line);
    ASSERT_GT(expected.size(), 100u) << (expected.empty() ? "" : expected[0]);

    CSatelliteSeries series(11, dat, 1);
    ASSERT_EQ(series.Result(), 0);
    const int shown[series_export::kSetCount] = {1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    const std::string target = dir.file("G11.txt");
    ASSERT_TRUE(series_export::Write(series_export::Text(series, shown, "G11", "0759.dat", 0), target));
    std::vector<std::string> lines;
    ASSERT_TRUE(CrLfLines(ReadAll(target), lines)) << "every line ends in CR LF";
    ASSERT_EQ(lines.size(), expected.size() + 3);
    EXPECT_EQ(lines[0], std::string("Satellite G11 of 0759.dat"));
    EXPECT_EQ(lines[1], "");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& got = lines[i + 3];
        const std::string& want = expected[i];
        ASSERT_EQ(got.size(), want.size()) << got << "\n" << want;
        // The time exactly, the code minus carrier to the micrometre.
        ASSERT_EQ(got.substr(0, 23), want.substr(0, 23)) << i;
        ASSERT_NEAR(std::stod(got.substr(23, 14)), std::stod(want.substr(23, 14)), 1.5e-6) << got << "\n" << want;
        ASSERT_EQ(got.substr(37), want.substr(37)) << i;
    }
    // No temporary file is left beside the target.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u);   // the program, the data file and the export
}

TEST_F(SeriesExportTest, ADayAt1HzEndsAtItsLastEpochAndSeries10StandsAtItsOwnTimes)
{
    constexpr int kEpochs = 86400;
    CSatelliteSeries series(5, "", 1);
    series.m_nReferenceTime = static_cast<std::int32_t>(CTimePlus(1316, 518400.0).GetGPSTime());
    auto& s = series.m_Series;
    for (int k = 0; k < kEpochs; ++k) {
        s[0].push_back(k);
        s[1].push_back(k);
        s[3].push_back(k * 0.001);
        for (int z : {11, 12, 13}) s[z].push_back(0);
        for (int z : {5, 6, 7}) s[z].push_back(0);
    }
    const int shown[series_export::kSetCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::istringstream in(series_export::Text(series, shown, "G05", "day.dat", 0));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kEpochs) + 3);
    EXPECT_EQ(lines.back().substr(0, 23), "23:59:59.0  2005/04/02 ");
    EXPECT_NE(lines.back().find("   86.399000"), std::string::npos) << lines.back();
    // Past 65536 epochs each line still carries its own value.
    EXPECT_NE(lines[3 + 70000].find("   70.000000"), std::string::npos) << lines[3 + 70000];

    // Series 10 at its own times, between the L1 samples.
    CSatelliteSeries mixed(7, "", 1);
    auto& m = mixed.m_Series;
    m[0] = {0, 1, 1.5, 2, 3, 3.5, 4};
    m[1] = {0, 1, 2, 3, 4};
    m[10] = {101, 103};
    mixed.m_Series10Times = {1.5, 3.5};
    m[11] = m[12] = m[13] = std::vector<double>(7, 0.0);
    const int only11[series_export::kSetCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::istringstream mixedText(series_export::Text(mixed, only11, "G07", "mixed.dat", 0));
    std::vector<std::string> rows;
    for (std::string line; std::getline(mixedText, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 10u);
    for (int j = 0; j < 7; ++j) {
        const std::string tail = rows[3 + j].substr(24);
        EXPECT_EQ(tail, j == 2 ? "    101.00" : j == 5 ? "    103.00" : "") << j;
    }
}

// Epochs where one frequency has no sample: its columns are blank in their fixed widths, and its
// cursor waits for the epoch that has the sample.
TEST_F(SeriesExportTest, AnEpochWithoutASampleLeavesItsColumnsBlankAndItsCursorWaiting)
{
    CSatelliteSeries series(9, "", 1);
    auto& s = series.m_Series;
    s[0] = {0, 1, 2};
    s[1] = {0, 2};   // L1 at the first and the last epoch
    s[2] = {1};      // L2 at the middle one only
    s[3] = {1.5, 2.5};
    s[5] = {5, 7};
    s[6] = {1e-6, 2e-6};
    s[7] = {0.001, 0.002};
    s[4] = {4.25};
    s[8] = {8};
    s[9] = {3e-6};
    // The L1 and the L2 sets: 1, 2, 5, 6, 7, 8 and 9.
    const int shown[series_export::kSetCount] = {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0};
    std::istringstream in(series_export::Text(series, shown, "G09", "gaps.dat", 0));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u);
    const auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
    const std::string expected[3] = {
        "    1.500000  " + blanks(21) + "      5.00  " + "1.00000         " + "      1.0000  " + blanks(12) + blanks(21),
        blanks(21) + "    4.250000  " + blanks(10) + blanks(21) + blanks(18) + "    8.00  " + "3.00000         ",
        "    2.500000  " + blanks(21) + "      7.00  " + "2.00000         " + "      2.0000  " + blanks(12) + blanks(21),
    };
    for (int j = 0; j < 3; ++j) EXPECT_EQ(lines[3 + j].substr(24), expected[j]) << j;
}

TEST_F(SeriesExportTest, AFileThatCannotBeWrittenShowsTheMessage)
{
    // A folder that does not exist, and a target that is a folder (which even root cannot
    // replace by a file).
    const std::string folder = dir.file("taken.txt");
    std::filesystem::create_directory(folder);
    dir.write("taken.txt/inside", "kept");
    for (const std::string& target : {dir.file("missing/folder/new.txt"), folder}) {
        CScriptedPrompter prompter{IDOK};
        CPrompterScope scope(prompter);
        EXPECT_FALSE(series_export::Write("new\n", target)) << target;
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.LastText(), std::string(LoadStr(series_export::kCannotWriteText)));
        EXPECT_FALSE(prompter.LastText().empty());
    }
    EXPECT_EQ(ReadAll(folder + "/inside"), "kept");
}

} // namespace satellite_series_test
