// The slip decisions of epoch-differenced residuals and of the slip pass, the gap limit, the
// variance factor test against scipy, the calibration record layout read back by python's struct
// and the numbering of the correction tables.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/ferrixslip.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/util/enginelog.h"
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

// Checks slip decisions, the variance factor test and the antenna calibration files against values
// obtained outside the engine. These are hand-worked tables, text rebuilt by small lambdas, and
// the output of Python programs that runPython writes to a temporary script, runs in a child
// process and returns as a string. Calibration records are written first, then read back or turned
// into numbered correction tables that are echoed in the log. The slip, calibration, log and
// project modules keep state for the whole process, so the tests that use it reset it around their
// work.
std::string runPython(const std::string& program)
{
    // The directory has to last until the child has finished, because the script lives in it.
    suite_testing::TempDir dir;
    const std::string script = dir.write("oracle.py", program);
    std::string out;
    // If the pipe cannot be opened the result is an empty string, and the caller's own parsing or
    // comparison then fails.
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // Called only after the output has been read to its end. It waits for the child and gives
        // its exit status, so an error in the Python program fails the test.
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
    // The rows bracket each limit. For combination 1 a residual of 0.55 cycles passes and 0.6
    // slips; with modeTwo set, 0.45 passes and 0.55 slips. Combination 6 changes between 0.08 and
    // 0.2, and 16 between 22 and 25. Combinations 3, 18 and 23 report no slip even at 99.
    const Case cases[] = {
        {1, 0.3, 0, false, 0},   {1, 0.6, 0, true, 0.6},   {1, 0.55, 0, false, 0}, {1, 0.55, 1, true, 0.55},
        {1, 1.2, 0, true, 1.2},  {1, -0.6, 0, true, -0.6}, {1, 0.45, 1, false, 0}, {6, 0.2, 0, true, 0.2},
        {6, 0.08, 0, false, 0},  {16, 25.0, 0, true, 25},  {16, 22.0, 0, false, 0}, {10, 24.0, 0, true, 24},
        {3, 99.0, 0, false, 0},  {18, 99.0, 0, false, 0},  {23, 99.0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const bool cyclic = c.combination == 1;
        // slip_decision takes the residual of combination 1 in metres and answers in cycles. A row
        // of 0.6 goes in as 0.6 times the cycle length, about 0.114 m for L1, and has to come back
        // as 0.6.
        const double residual = cyclic ? c.residual * l1 : c.residual;
        const SlipDecision d = slip_decision(c.combination, residual, l1, 1.0, 0.053, c.modeTwo);
        EXPECT_EQ(d.slip, c.slip) << int(c.combination) << " " << c.residual << " " << c.modeTwo;
        // The value is compared only where a slip is expected; the 0 in the other rows is not
        // checked.
        if (c.slip) EXPECT_NEAR(d.value, c.value, 1e-12) << int(c.combination) << " " << c.residual;
    }
}

TEST(SlipPass, EstimatedSlipsRoundToWholeCyclesAndTheGapLimitFollowsTheLength)
{
    // An estimated slip `s` in cycles, and the whole number `n` it is expected to become.
    struct Case {
        double s;
        int modeTwo;
        double n;
    };
    // Normally 0.45 stays 0 and 0.65 becomes 1; with modeTwo set, 0.55 already becomes 1. The sign
    // is kept, so -0.7 gives -1.
    for (const Case& c : {Case{0.45, 0, 0}, Case{0.65, 0, 1}, Case{0.55, 1, 1}, Case{0.3, 1, 0}, Case{-1.2, 0, -1},
                          Case{6.98, 0, 7}, Case{-0.7, 0, -1}}) {
        double n = 0, f = 0;
        ferrixslip_cycles(c.s, c.modeTwo, &n, &f);
        EXPECT_EQ(n, c.n) << c.s << " " << c.modeTwo;
        // The fraction is the unsigned distance to the nearest whole cycle: 0.2 for -1.2, and 0.02
        // for 6.98.
        EXPECT_NEAR(f, std::fabs(c.s - std::round(c.s)), 1e-12);
    }
    // The first argument is the baseline length in metres and the second the limit in seconds at
    // zero length. The limit shrinks as the baseline grows, down to 364 s at 100 km.
    EXPECT_EQ(ferrixslip_gap_limit(0, 600), 600);
    EXPECT_EQ(ferrixslip_gap_limit(100000, 600), 364);
    // About 3.4 km (the short pair): the limit is 590 s, so a 700 s gap stays and 300 s is repaired.
    EXPECT_EQ(ferrixslip_gap_limit(3361, 600), 590);
}

TEST(SlipPass, AGapWithoutRowsAsksForTheReverseRepair)
{
    // Puts the pass's own row source in place, which the first call below relies on.
    ferrixslip_reset_state();
    AmbGap gap{};
    EstimatorRun run{};
    RunBaseline baseline{};
    // The pass's own source without an observation manager: a failing step.
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), 0);
    ferrixslip_state().rows = nullptr;
    // The return value -1 asks for the reverse repair, and 0 does not. Having no row source at all
    // gives -1.
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), -1);
    // Succeeds but adds no rows, which has to count the same as having no source.
    ferrixslip_state().rows = [](EstimatorRun*, RunBaseline*, std::int16_t, const AmbGap*, std::vector<SlipRow>*) {
        return std::int16_t{0};
    };
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), -1);
    ferrixslip_state().rows = [](EstimatorRun*, RunBaseline*, std::int16_t, const AmbGap*, std::vector<SlipRow>*) {
        return std::int16_t{12};
    };
    EXPECT_EQ(ferrixslip_repair_gap(&run, &baseline, 0, &gap), 0);  // a failing step abandons the gap
    // Takes the scripted row source out again, as it would otherwise stay for later tests.
    ferrixslip_reset_state();
}

TEST(VarianceFactorTest, TwoSidedLimitMatchesScipy)
{
    // A variance factor is a chi-square value divided by its degrees of freedom, so both figures
    // are scaled by 10. For 10 degrees of freedom the limit is 20.48 / 10 = 2.048, and the
    // probability of 1.3 is the distribution at 13, about 0.776.
    const std::string out = runPython("from scipy.stats import chi2\nprint(chi2.ppf(0.975, 10) / 10, chi2.cdf(10 * 1.3, 10))\n");
    std::istringstream in(out);
    double limit = 0, probability = 0;
    // Also stops the test when Python gave no output, before the comparisons use zeros.
    ASSERT_TRUE(in >> limit >> probability);
    EstimatorRun run{};
    // Selects the two-sided test. The 5 percent left by a level of 0.95 is split over both tails,
    // which is why scipy is asked for 0.975.
    run.controls.RefVarTest = 2;
    run.controls.RefVarConfidenceLevel = 0.95f;
    std::int32_t accepted = -1;
    double l = 0, p = 0;
    ASSERT_EQ(variance_factor_test(&run, 1.3, 10, &accepted, &l, &p), 0);
    EXPECT_NEAR(l, limit, 1e-4 * limit);
    EXPECT_NEAR(p, probability, 1e-4);
    EXPECT_EQ(accepted, 1);
    // One percent over the limit, about 2.069, must be rejected. The outputs for limit and
    // probability are optional and may be null.
    ASSERT_EQ(variance_factor_test(&run, limit * 1.01, 10, &accepted, nullptr, nullptr), 0);
    EXPECT_EQ(accepted, 0);
    // With the test turned off even a factor of 50 is accepted, and the limit and probability left
    // from the first call are overwritten with 0.
    run.controls.RefVarTest = 0;
    ASSERT_EQ(variance_factor_test(&run, 50.0, 10, &accepted, &l, &p), 0);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(p, 0.0);
}

TEST(AntennaCalibration, RecordsReadBackByPythonStructAndAFailedWriteKeepsTheOldFile)
{
    suite_testing::TempDir dir;
    // Starting from zeros matters, because the Python check sums the bytes between and after the
    // fields and expects 0.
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
    // Only the sign of the last coefficient differs, enough to show that the second record was
    // written from its own data.
    r[1].coefficients[2] = -7.0;
    const std::string path = dir.file("l2.cal");
    ASSERT_EQ(antcal_write_record_file(path, r, 2), 0);
    // Reads records of 3640 bytes: two names of 41 bytes each, three single bytes from 82, then
    // little-endian doubles, with the mean offset at 88 and the coefficients from 112. The sum
    // covers the gap at 85 to 87 and everything after the third coefficient.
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
    // Python prints the shortest text that gives the same double, so this compares the values
    // exactly. The 0 at the end is the byte sum.
    EXPECT_EQ(line, "1 1 2 0.0012 -0.0005 0.0634 0.0015 -0.000225 7.0 0");
    // Passes over the names line of the second record, which repeats the first.
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_EQ(line, "1 1 2 0.0012 -0.0005 0.0634 0.0015 -0.000225 -7.0 0");

    // Decoding gives the record back.
    std::vector<std::uint8_t> bytes(ANTCAL_RECORD_SIZE);
    antcal_record_encode(r[0], bytes.data());
    AntCalRecord back{};
    // The coefficient count is given by the caller: the bytes beside the orders and frequency were
    // found to be zero, so it is not stored there.
    antcal_record_decode(bytes.data(), 3, &back);
    EXPECT_STREQ(back.calibrated_antenna, "ROVER ANTENNA");
    EXPECT_EQ(back.coefficients[1], -2.25e-4);

    // The temporary file cannot be made: the earlier records stay whole.
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);
    // A directory already holds the name of the temporary file, so opening it for writing fails
    // whatever the user's rights. Only one record is passed, so had the old file been replaced its
    // size would be 3640 and not 7280.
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
    // The assertion returns from the lambda only, which is possible because it returns nothing.
    auto touch = [](const std::string& p) {
        FILE* f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    };
    // Returns the number and sets the path but does not make the file, which is why the test
    // creates it each time.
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
    // The reset counter has to step over 01 to 04, all of which exist by now.
    EXPECT_EQ(antcal_next_table(dir.path(), &path), 5);
    EXPECT_EQ(path, dir.file("ferrix05.pct"));
    antcal_reset_state();
}

// The text of the correction tables and their echo in the log, from the records of l1.cal and
// l2.cal: a correction is the run's antenna term with the record's coefficients, here 2 mm (L1)
// and 4 mm (L2) per radian of zenith angle.
TEST(AntennaCalibration, CorrectionTablesAndTheirLogEcho)
{
    suite_testing::TempDir dir;
    ProjInfoBlock block{};
    block.projectId = 1;
    // The calibration records are read from this directory and the tables are written to it.
    std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
    ASSERT_EQ(projinfo_set(&block), 0);
    const std::string logPath = dir.file("ferrix.log");
    log_reset_state();
    // The name has to be set before the log is opened. Opening with LOG_REPLACE starts an empty
    // file, so the searches at the end see this test's text alone.
    log_set_file_name(logPath.c_str());
    log_set_level(10);
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    antcal_reset_state();

    std::vector<double> storage(6, 0.0);
    std::vector<double*> rows;
    // Each row points at one element of `storage`, which makes a matrix of six rows and one
    // column. Neither vector may grow afterwards, or the pointers would dangle.
    for (double& v : storage) rows.push_back(&v);
    EngineMatrix params{rows.data(), 6, 6, 1, 1, 1};
    std::vector<RunFile> files(2);
    // Parameter indices start at 1 and each station has three coefficients, so the stations take 1
    // to 3 and 4 to 6. An index of 0 marks a station that is not calibrated.
    files[0].antcal_param = 1;
    files[1].antcal_param = 4;
    EstimatorRun run{};
    // The run only borrows the files and the matrix; they are locals that must outlive its use.
    run.files = files.data();
    run.file_count = 2;
    run.lsq_params = &params;
    run.antcal_coef_count = 3;
    run.antcal_azimuth_order = 1;
    run.antcal_elevation_order = 1;
    run.controls.ElevationMask = 10;
    run.controls.ElFitOrder = 1;
    run.controls.AzFitOrder = 1;

    // Writes `count` identical records. Only the first coefficient is set, so a correction is the
    // slope times the zenith angle and the same at every azimuth. The up offset is ten times the
    // slope: 0.002 gives 0.02 m, printed as 20.0 mm.
    auto records = [&](const char* name, double slope, int elevationOrder, int azimuthOrder, std::size_t count) {
        std::vector<AntCalRecord> r(count);
        for (AntCalRecord& x : r) {
            std::snprintf(x.reference_antenna, sizeof x.reference_antenna, "REF ANTENNA");
            std::snprintf(x.calibrated_antenna, sizeof x.calibrated_antenna, "ROVER ANTENNA");
            x.elevation_order = static_cast<std::uint8_t>(elevationOrder);
            x.azimuth_order = static_cast<std::uint8_t>(azimuthOrder);
            x.mean_offset[0] = 0.0012;
            x.mean_offset[1] = -0.0005;
            x.mean_offset[2] = slope * 10.0;
            x.coefficient_count = 3;
            x.coefficients[0] = slope;
        }
        ASSERT_EQ(antcal_write_record_file(dir.file(name), r.data(), r.size()), 0);
    };
    // The slope in millimetres per radian times the zenith angle in radians. At elevation 10 a
    // slope of 0.002 gives 2 * 80 * 0.01745 = 2.79, printed as 2.8.
    auto value = [](double slope, int elevation) {
        char text[16];
        std::snprintf(text, sizeof text, " %5.1lf", slope * 1000.0 * (90 - elevation) * 0.017453292519943);
        return std::string(text);
    };
    // One frequency's block of an azimuth: the line breaks before elevation 55.
    auto column = [&](double slope, int start, int stop, int step) {
        std::string text;
        // A step of 0 means a single elevation; counting by 1 instead lets the loop end.
        for (int el = start; el <= stop; el += step ? step : 1) text += (el == 55 ? "\n" : "") + value(slope, el);
        return text;
    };

    // Two calibrated stations, both frequencies, an elevation and an azimuth model, mask 10.
    records("l1.cal", 0.002, 1, 1, 2);
    records("l2.cal", 0.004, 1, 1, 2);
    // Writes one table for each calibrated station, numbered 01 and 02. Their records are the
    // same, so the texts are expected to match.
    ASSERT_EQ(antcal_write_tables(&run, 1), 0);
    const std::string first = suite_testing::readFile(dir.file("ferrix01.pct"));
    EXPECT_EQ(first, suite_testing::readFile(dir.file("ferrix02.pct")));
    const std::string head = ";Processor name     : Ferrix ";
    EXPECT_EQ(first.compare(0, head.size(), head), 0) << first.substr(0, 80);
    const std::size_t time = first.find("\n;Calibration time   : ");
    ASSERT_NE(time, std::string::npos);
    const std::size_t names = first.find("\n;Reference antenna  : REF ANTENNA\n", time);
    ASSERT_NE(names, std::string::npos);
    // The exact comparison starts at the antenna names, because the calibration time above them
    // changes from run to run.
    const std::string body = first.substr(names + 1);
    const std::string expectedHead = ";Reference antenna  : REF ANTENNA\n"
                                     ";Calibrated antenna : ROVER ANTENNA\n"
                                     ";Model              : Order=1 Degree=1 Polynomial\n"
                                     "\n;Mean phase center (mm) North  East    Up\n"
                                     "L1NominalOffset =         1.2  -0.5  20.0\n"
                                     "L2NominalOffset =         1.2  -0.5  40.0\n"
                                     "\n;Elevation range (deg)   Start  Stop  Step\n"
                                     "ElevationRange =            10    90     5\n"
                                     "\n;Azimuth step size (deg)\n"
                                     "AzimuthStep =  5\n"
                                     "\n;Azimuth/elevation corrections (mm)\n";
    ASSERT_EQ(body.compare(0, expectedHead.size(), expectedHead), 0) << body.substr(0, expectedHead.size());
    std::string corrections;
    // There are 72 azimuths, each with 17 elevations per frequency from 10 to 90.
    for (int az = 0; az <= 355; az += 5)
        corrections += "\nAZ=" + std::to_string(az) + "\n\n;L1\n" + column(0.002, 10, 90, 5) + "\n;L2\n" +
                       column(0.004, 10, 90, 5);
    EXPECT_EQ(body.substr(expectedHead.size()), corrections);

    // A second call while the engine stays loaded: one station, L1 only, no elevation or azimuth
    // model, so elevation 0 and azimuth 0 alone; the numbering goes on.
    files[1].antcal_param = 0;
    // With both orders at 0 the elevation mask of 10 no longer sets the start. The one value left
    // is at elevation 0: 2 * 90 * 0.01745 = 3.14, printed as 3.1.
    records("l1.cal", 0.002, 0, 0, 1);
    ASSERT_EQ(antcal_write_tables(&run, 0), 0);
    const std::string third = suite_testing::readFile(dir.file("ferrix03.pct"));
    EXPECT_NE(third.find("\nElevationRange =             0     0     0\n"), std::string::npos) << third;
    EXPECT_NE(third.find("\nAzimuthStep =  0\n"), std::string::npos);
    EXPECT_EQ(third.find("L2NominalOffset"), std::string::npos);
    const std::string tail = "\n;Azimuth/elevation corrections (mm)\n\nAZ=0\n\n;L1\n" + column(0.002, 0, 0, 0);
    // Keeps the unsigned subtraction below from wrapping when the table is too short.
    ASSERT_GE(third.size(), tail.size());
    EXPECT_EQ(third.substr(third.size() - tail.size()), tail);

    // A missing l2.cal with both frequencies asked for fails before any table is made.
    std::remove(dir.file("l2.cal").c_str());
    EXPECT_EQ(antcal_write_tables(&run, 1), 12);
    struct stat none;
    // A stat that fails shows that no fourth table was begun.
    EXPECT_NE(::stat(dir.file("ferrix04.pct").c_str(), &none), 0);

    // The log: every azimuth and elevation with both values, then one line per azimuth and
    // frequency from the top elevation down.
    log_close();
    const std::string log = suite_testing::readFile(logPath);
    // The lines per azimuth carry two decimals in a field of seven, unlike the one decimal of the
    // tables.
    auto fixed = [](double slope, int elevation) {
        char text[16];
        std::snprintf(text, sizeof text, "%7.2lf", slope * 1000.0 * (90 - elevation) * 0.017453292519943);
        return std::string(text);
    };
    auto line = [&](const char* frequency, int az, double slope, int start, int stop) {
        char text[16];
        std::snprintf(text, sizeof text, "%s %3d", frequency, az);
        std::string out = text;
        // Starts at `stop` and counts down, the opposite direction to the tables.
        for (int el = stop; el >= start; el -= 5) out += fixed(slope, el);
        return out + "\n";
    };
    // Azimuth, elevation, then the L1 and L2 values: 2 and 4 mm per radian at a zenith angle of 80
    // degrees. At elevation 90 both are zero.
    EXPECT_NE(log.find("   0 10   2.8   5.6\n"), std::string::npos) << log.substr(0, 400);
    EXPECT_NE(log.find(" 355 90   0.0   0.0\n"), std::string::npos);
    EXPECT_NE(log.find(line("L1", 0, 0.002, 10, 90) + line("L2", 0, 0.004, 10, 90)), std::string::npos);
    EXPECT_NE(log.find(line("L1", 355, 0.002, 10, 90) + line("L2", 355, 0.004, 10, 90)), std::string::npos);
    // Comes from the second call, with one frequency and one direction, so a single value is
    // followed directly by its L1 line.
    EXPECT_NE(log.find("   0  0   3.1\nL1   0   3.14\n"), std::string::npos);
    // The log name and the project's data directory point into the temporary directory, so neither
    // may stay set for later tests.
    log_reset_state();
    projinfo_free_all();
    antcal_reset_state();
}

}  // namespace slip_report_test
