// The slip decisions of epoch-differenced residuals and of the slip pass, the gap limit, the
// variance factor test against scipy, the calibration record layout read back by python's struct
// and the numbering of the correction tables.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/ferrixslip.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace slip_report_test {

std::string runPython(const std::string& program)
{
    suite_testing::TempDir dir;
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

TEST(SlipDecision, ByCombinationWithTheHalfCycleRuleAndTheLimits)
{
    const double l1 = combination_cycle_length(1);
    struct Case {
        std::uint8_t combination;
        double residual;  // cycles for 1, 2, 4, 5; metres otherwise
        int modeTwo;
        bool slip;
        double value;
    };
    const Case cases[] = {
        {1, 0.3, 0, false, 0},   {1, 0.6, 0, true, 0.6},   {1, 0.55, 0, false, 0}, {1, 0.55, 1, true, 0.55},
        {1, 1.2, 0, true, 1.2},  {1, -0.6, 0, true, -0.6}, {1, 0.45, 1, false, 0}, {6, 0.2, 0, true, 0.2},
        {6, 0.08, 0, false, 0},  {16, 25.0, 0, true, 25},  {16, 22.0, 0, false, 0}, {10, 24.0, 0, true, 24},
        {3, 99.0, 0, false, 0},  {18, 99.0, 0, false, 0},  {23, 99.0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const bool cyclic = c.combination == 1;
        const double residual = cyclic ? c.residual * l1 : c.residual;
        const SlipDecision d = slip_decision(c.combination, residual, l1, 1.0, 0.053, c.modeTwo);
        EXPECT_EQ(d.slip, c.slip) << int(c.combination) << " " << c.residual << " " << c.modeTwo;
        if (c.slip) EXPECT_NEAR(d.value, c.value, 1e-12) << int(c.combination) << " " << c.residual;
    }
}

TEST(SlipPass, EstimatedSlipsRoundToWholeCyclesAndTheGapLimitFollowsTheLength)
{
    struct Case {
        double s;
        int modeTwo;
        double n;
    };
    for (const Case& c : {Case{0.45, 0, 0}, Case{0.65, 0, 1}, Case{0.55, 1, 1}, Case{0.3, 1, 0}, Case{-1.2, 0, -1},
                          Case{6.98, 0, 7}, Case{-0.7, 0, -1}}) {
        double n = 0, f = 0;
        ferrixslip_cycles(c.s, c.modeTwo, &n, &f);
        EXPECT_EQ(n, c.n) << c.s << " " << c.modeTwo;
        EXPECT_NEAR(f, std::fabs(c.s - std::round(c.s)), 1e-12);
    }
    EXPECT_EQ(ferrixslip_gap_limit(0, 600), 600);
    EXPECT_EQ(ferrixslip_gap_limit(100000, 600), 364);
    // About 3.4 km (the short pair): the limit is 590 s, so a 700 s gap stays and 300 s is repaired.
    EXPECT_EQ(ferrixslip_gap_limit(3361, 600), 590);
}

TEST(SlipPass, AGapWithoutRowsAsksForTheReverseRepair)
{
    ferrixslip_reset_state();
    AmbGap gap{};
    EstimatorRun run{};
    RunBaseline baseline{};
    // The pass's own source without an observation manager: a failing step.
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), 0);
    ferrixslip_state().rows = nullptr;
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), -1);
    ferrixslip_state().rows = [](EstimatorRun*, RunBaseline*, std::int16_t, const AmbGap*, std::vector<SlipRow>*) {
        return std::int16_t{0};
    };
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), -1);
    ferrixslip_state().rows = [](EstimatorRun*, RunBaseline*, std::int16_t, const AmbGap*, std::vector<SlipRow>*) {
        return std::int16_t{12};
    };
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), 0);  // a failing step abandons the gap
    ferrixslip_reset_state();
}

TEST(VarianceFactorTest, TwoSidedLimitMatchesScipy)
{
    const std::string out = runPython("from scipy.stats import chi2\nprint(chi2.ppf(0.975, 10) / 10, chi2.cdf(10 * 1.3, 10))\n");
    std::istringstream in(out);
    double limit = 0, probability = 0;
    ASSERT_TRUE(in >> limit >> probability);
    EstimatorRun run{};
    run.controls.RefVarTest = 2;
    run.controls.RefVarConfidenceLevel = 0.95f;
    std::int32_t accepted = -1;
    double l = 0, p = 0;
    ASSERT_EQ(variance_factor_test(&run, 1.3, 10, &accepted, &l, &p), 0);
    EXPECT_NEAR(l, limit, 1e-4 * limit);
    EXPECT_NEAR(p, probability, 1e-4);
    EXPECT_EQ(accepted, 1);
    ASSERT_EQ(variance_factor_test(&run, limit * 1.01, 10, &accepted, nullptr, nullptr), 0);
    EXPECT_EQ(accepted, 0);
    run.controls.RefVarTest = 0;
    ASSERT_EQ(variance_factor_test(&run, 50.0, 10, &accepted, &l, &p), 0);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(p, 0.0);
}

TEST(AntennaCalibration, RecordsReadBackByPythonStructAndAFailedWriteKeepsTheOldFile)
{
    suite_testing::TempDir dir;
    AntCalRecord r[2]{};
    std::snprintf(r[0].reference_antenna, sizeof r[0].reference_antenna, "REF ANTENNA");
    std::snprintf(r[0].calibrated_antenna, sizeof r[0].calibrated_antenna, "ROVER ANTENNA");
    r[0].azimuth_order = 1;
    r[0].elevation_order = 1;
    r[0].frequency = 2;
    r[0].mean_offset[0] = 0.0012;
    r[0].mean_offset[1] = -0.0005;
    r[0].mean_offset[2] = 0.0634;
    r[0].coefficient_count = 3;
    r[0].coefficients[0] = 1.5e-3;
    r[0].coefficients[1] = -2.25e-4;
    r[0].coefficients[2] = 7.0;
    r[1] = r[0];
    r[1].coefficients[2] = -7.0;
    const std::string path = dir.file("l2.cal");
    ASSERT_EQ(antcal_write_record_file(path, r, 2), 0);
    const std::string out = runPython("import struct\nb=open('" + path + R"(','rb').read()
print(len(b))
for k in range(2):
    x=b[3640*k:3640*(k+1)]
    print(x[0:41].split(b'\0')[0].decode(), '|', x[41:82].split(b'\0')[0].decode())
    print(x[82], x[83], x[84], *struct.unpack('<3d', x[88:112]), *struct.unpack('<3d', x[112:136]), sum(x[136:]) + sum(x[85:88]))
)");
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "7280");
    std::getline(in, line);
    EXPECT_EQ(line, "REF ANTENNA | ROVER ANTENNA");
    std::getline(in, line);
    EXPECT_EQ(line, "1 1 2 0.0012 -0.0005 0.0634 0.0015 -0.000225 7.0 0");
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_EQ(line, "1 1 2 0.0012 -0.0005 0.0634 0.0015 -0.000225 -7.0 0");

    // Decoding gives the record back.
    std::vector<std::uint8_t> bytes(ANTCAL_RECORD_SIZE);
    antcal_record_encode(r[0], bytes.data());
    AntCalRecord back{};
    antcal_record_decode(bytes.data(), 3, &back);
    EXPECT_STREQ(back.calibrated_antenna, "ROVER ANTENNA");
    EXPECT_EQ(back.coefficients[1], -2.25e-4);

    // The temporary file cannot be made: the earlier records stay whole.
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);
    EXPECT_EQ(antcal_write_record_file(path, r, 1), 12);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 7280);
}

TEST(AntennaCalibration, TablesAreNumberedPastEveryExistingFile)
{
    suite_testing::TempDir dir;
    antcal_reset_state();
    std::string path;
    auto touch = [](const std::string& p) {
        FILE* f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    };
    EXPECT_EQ(antcal_next_table(dir.path(), &path), 1);
    EXPECT_EQ(path, dir.file("ferrix01.pct"));
    touch(path);
    EXPECT_EQ(antcal_next_table(dir.path(), &path), 2);
    touch(path);
    touch(dir.file("ferrix03.pct"));
    EXPECT_EQ(antcal_next_table(dir.path(), &path), 4);  // an existing 03 is skipped
    touch(path);
    // The engine loaded again: the counter starts over but no earlier table is overwritten.
    antcal_reset_state();
    EXPECT_EQ(antcal_next_table(dir.path(), &path), 5);
    EXPECT_EQ(path, dir.file("ferrix05.pct"));
    antcal_reset_state();
}

}  // namespace slip_report_test
