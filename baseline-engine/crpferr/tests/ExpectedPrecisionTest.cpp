// The expected-precision model: the default coefficients against a Python evaluation, the class
// limits, model lines through the receiver catalogue, and the histogram and extent of a point
// solution written by the record writers.
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crpferr/pfblerr.h"
#include "baseline-engine/crpferr/pfblsum.h"
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/ssfqry.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"
#include "base/mirfex/Mirfex.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace expectedprecision_test {

// Returns what the shell command prints. The exit status is not checked; if nothing was printed,
// std::stod in the caller throws and the test fails.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Latitude and longitude in radians, height in metres. The covariances below are rotated at this
// point, so it must also be the position handed to the model.
const double LLH[3] = {50.5 * M_PI / 180, 10.25 * M_PI / 180, 300.0};

// An earth-centred covariance whose north and east variances at LLH are nn and ee, up 4e-4.
void covarianceFor(double nn, double ee, double out[9])
{
    const double sp = std::sin(LLH[0]), cp = std::cos(LLH[0]), sl = std::sin(LLH[1]), cl = std::cos(LLH[1]);
    const double r[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0.0}, {cp * cl, cp * sl, sp}};
    // The local matrix is diagonal, so no north-east correlation enters the horizontal error. Its
    // square is then simply nn + ee.
    const double d[3] = {nn, ee, 4e-4};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            // R transposed times D times R, the reverse of the rotation from earth-centred to
            // local axes. Hence the row index k of r is the one summed over.
            for (int k = 0; k < 3; ++k) v += r[k][i] * d[k] * r[k][j];
            out[3 * i + j] = v;
        }
}

// The model table and raw mode are module-wide, so they are reset both before and after each test;
// a model line loaded by one test would otherwise change the results of the next.
class ExpectedPrecisionTest : public ::testing::Test {
protected:
    void SetUp() override { pfblerr_reset(); }
    void TearDown() override
    {
        pfblerr_reset();
        position_reset();
    }
};

// Checks the default coefficients in raw mode against an independent evaluation, then the classes
// derived from the same value. With m = 1 every power of m is 1, so c0 = 0.3431 and c1 = 0.8576,
// and E = exp(0.8576 ln 2 + 0.8431), about 4.21 cm.
TEST_F(ExpectedPrecisionTest, OneKilometreWithTwoCentimetresAgainstPython)
{
    // s = 2 cm: north and east variances of 2 cm^2 each.
    double cov[9];
    covarianceFor(2e-4, 2e-4, cov);
    // 600² + 640² + 480² = 1,000,000, so the length is exactly 1000 m.
    const double vector[3] = {600.0, -640.0, 480.0};  // 1 km
    const std::string py = run(
        "/usr/bin/python3 -c \"import math\nm=1.0;s=2.0\nc0=0.1068+0.2363*m**0.5;c1=0.913-0.0554*m**0.5\n"
        "print('%.17g'%(math.exp(c1*math.log(s)+0.5+c0)))\"");
    const double expected = std::stod(py);
    // Checks the script's own output first, so that a slip in the Python text is not taken for an
    // error of the model.
    EXPECT_NEAR(expected, 4.21, 0.005);
    pfblerr_set_raw_mode(1);
    // The model keeps its coefficients as float while Python computes in double, so the two agree
    // only to a tolerance.
    EXPECT_NEAR(pfblerr_expected_rms(LLH, vector, cov, pfblerr_model_entry(0), 5), expected, 1e-5);
    pfblerr_set_raw_mode(0);
    // The same 4.21 cm gives 10 for type 5, whose smallest class is 10 cm, and 1 for type 8, where
    // it lies below the entry's limit f0.
    EXPECT_EQ(pfblerr_expected_rms(LLH, vector, cov, pfblerr_model_entry(0), 5), 10.0);
    EXPECT_EQ(pfblerr_expected_rms(LLH, vector, cov, pfblerr_model_entry(0), 8), 1.0);
    EXPECT_EQ(pfblerr_expected_rms(LLH, vector, cov, pfblerr_model_entry(0), 3), -1.0);
    EXPECT_EQ(pfblerr_expected_rms(nullptr, vector, cov, pfblerr_model_entry(0), 5), -1.0);
}

// Type 5 takes the first class of 10 cm or more that holds E, and -1 beyond 100 cm. Type 8 knows
// only the class of 1 cm, given when E is below f0.
TEST_F(ExpectedPrecisionTest, ClassLimitsOfBothSolutionTypes)
{
    // With c1 = 1 and everything else 0 but the scale, E = scale * s; s = 1 cm.
    double cov[9];
    covarianceFor(0.5e-4, 0.5e-4, cov);
    const double vector[3] = {100.0, 0.0, 0.0};
    struct Case {
        // Values on both sides of the limits: 12.3 goes up to 20 and 99 to 100, while 150 has no
        // class. For type 8 with f0 = 7, 6.9 passes and 7.0 itself does not, so the limit is
        // exclusive.
        int type;
        float e;
        double value;
    } cases[] = {{5, 12.3f, 20.0}, {5, 150.0f, -1.0}, {5, 0.5f, 10.0}, {5, 99.0f, 100.0},
                 {8, 6.9f, 1.0},   {8, 7.0f, -1.0},   {3, 1.0f, -1.0}};
    for (const Case& c : cases) {
        // Value-initialised, so every coefficient not set below is 0. Then c0 is 0, c1 is f8 = 1,
        // and the offset f2 adds nothing.
        PfblerrModelEntry m{};
        m.f[0] = 7.0f;
        m.f[1] = c.e;
        m.f[8] = 1.0f;
        EXPECT_DOUBLE_EQ(pfblerr_expected_rms(LLH, vector, cov, &m, c.type), c.value) << c.type << " " << c.e;
    }
}

// The cases run in order on one table and build on each other. The reset leaves four entries, a
// known class replaces its entry, a new one makes five, and every rejected line must leave the
// count at five.
TEST_F(ExpectedPrecisionTest, ModelLinesThroughTheReceiverCatalogue)
{
    suite_testing::TempDir config;
    config.write("receivers.cat", "receiver 10\n    name \"Rover one\"\n    maker \"Generic\"\n    class 97\nend\n"
                                  "receiver 11\n    name \"Rover two\"\n    maker \"Generic\"\n    class 55\nend\n");
    ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
    struct Case {
        const char* line;
        int result;
        int count;
    } cases[] = {
        {"Rover one;6;1;0.4;0.1;0.2;0.5;0;0;0.9;-0.05;0.5;0;0", 0, 4},  // class 97 replaced
        {"Rover two;6;1;0.4;0.1;0.2;0.5;0;0;0.9;-0.05;0.5;0;0\n", 0, 5},  // class 55 appended
        {"Rover two;6;1;0.4;0.1;0.2;0.5;0;0;0.9;-0.05;0.5;0", -1, 5},   // 13 fields
        {"Rover two;6;1;0.4;0.1;0.2;0.5;0;0;0.9;x;0.5;0;0", -1, 5},     // not a number
        {"Rover two;6;1;0.4;0.1;0.2;0.5;;0;0.9;1;0.5;0;0", -1, 5},      // empty field
        {"Unknown receiver;6;1;0.4;0.1;0.2;0.5;0;0;0.9;-0.05;0.5;0;0", -1, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pfblerr_set_model_from_text(c.line), c.result) << c.line;
        EXPECT_EQ(pfblerr_model_count(), c.count) << c.line;
    }
    // Reading back f0 and f9 proves the order of the fields: the name is followed by f0 = 6, and
    // -0.05 is the tenth number of the line.
    EXPECT_FLOAT_EQ(pfblerr_model_of_class(97)->f[0], 6.0f);
    EXPECT_FLOAT_EQ(pfblerr_model_of_class(55)->f[9], -0.05f);
    EXPECT_EQ(pfblerr_model_of_class(12)->receiver_class, -1);  // the default
    MirfexUnloadCatalogue();
}

// Follows the path from a solution to its class: the vector's rover file number leads to a
// receiver type, the catalogue gives its class, and the class selects the model entry. The guards
// are then tested one at a time.
TEST_F(ExpectedPrecisionTest, StoredSolutionByItsRoversReceiverClass)
{
    suite_testing::TempDir config;
    config.write("receivers.cat", "receiver 11\n    name \"Dual\"\n    maker \"Generic\"\n    class 97\n    old 2 4 5\nend\n");
    ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
    log_set_file_name(config.file("ferrix.log").c_str());
    ASSERT_EQ(log_open(LOG_REPLACE | LOG_COMMIT), 0);
    log_set_level(10);
    ASSERT_EQ(ph_obsmp_create(), 0);
    // The number 7 ties this observation file to v.to_number below. The file table must exist
    // before a file can be added to it.
    ASSERT_NE(ph_obsmp_add_file(7, "ROVR0010.dat"), nullptr);
    // Class 97 gets a model whose E is 12.3 s; the default's gives about 4.2 cm for s = 2 cm.
    ASSERT_EQ(pfblerr_set_model_from_text("Dual;7;12.3;0;0;0;0;0;0;1;0;0;0;0"), 0);
    DetailVector v{};
    v.to_number = 7;
    std::strcpy(v.to_name, "ROVER");
    std::memcpy(v.from_llh, LLH, sizeof LLH);
    v.components[0] = 1000.0;
    // Variances of 0.5 cm² each give s = 1 cm, so the E of the entry for class 97 is its scale,
    // 12.3 cm.
    covarianceFor(0.5e-4, 0.5e-4, v.covariance);
    SolutionDetail d{};
    d.accepted = 1;
    d.start = GpsTime{2100, {}, 0.0};
    // Exactly 120 s, the shortest span that is still accepted.
    d.end = GpsTime{2100, {}, 120.0};
    d.solution_type = 5;
    d.variance_factor = 1.5f;
    d.vector_count = 1;
    d.vectors = &v;
    struct Case {
        std::int16_t receiver;
        // A value of 20 shows that the entry loaded above was used, and 10 that another one was.
        // Type 2 reaches class 97 through the catalogue's "old" line.
        double value;
    } cases[] = {{2, 20.0}, {11, 10.0}, {97, 20.0}};
    for (const Case& c : cases) {
        ASSERT_EQ(ph_obsmp_set_receiver_type(7, c.receiver), 0);
        EXPECT_EQ(pfblerr_solution_expected_rms(&d), c.value) << c.receiver;
    }
    // Each rejection breaks one condition and restores it before the next, so that no -1 can come
    // from an earlier change.
    d.end.seconds = 100.0;  // shorter than 120 s
    EXPECT_EQ(pfblerr_solution_expected_rms(&d), -1.0);
    d.end.seconds = 120.0;
    d.variance_factor = 200.5f;
    EXPECT_EQ(pfblerr_solution_expected_rms(&d), -1.0);
    d.variance_factor = 1.5f;
    d.accepted = 0;
    EXPECT_EQ(pfblerr_solution_expected_rms(&d), -1.0);
    d.accepted = 1;
    d.solution_type = 3;
    EXPECT_EQ(pfblerr_solution_expected_rms(&d), -1.0);
    // The log is closed before it is read back, so the file is complete when searched.
    log_close();
    const std::string log = suite_testing::readFile(config.file("ferrix.log"));
    // The columns have fixed widths without separators, so the name runs into the start week and
    // the start seconds into the end week. The spacing is part of what is checked.
    EXPECT_NE(log.find("ExpRMS1:               ROVER2100      0.002100    120.00"), std::string::npos) << log;
    EXPECT_NE(log.find("ExpRMS2:  20   12.3000"), std::string::npos) << log;
    EXPECT_NE(log.find("ExpRMS3:    "), std::string::npos) << log;
    ph_obsmp_destroy();
    log_reset_state();
    MirfexUnloadCatalogue();
}

// Work buffer for the record writer, shared by all calls of writeSolution.
unsigned char image[SSF_MAX_DATA];

// One point solution whose epochs' expected precisions (default model, zero vectors) are the
// given values in cm; a negative value gives an epoch of kind 3, which has none.
std::string writeSolution(const suite_testing::TempDir& dir, const std::vector<double>& precisions)
{
    const std::string path = dir.file("point.ssk");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    SsfPointSolution head{};
    head.startWeek = 2100;
    // 19.96 s before the end of the week. With epochs 10 s apart the third one already falls into
    // the next week.
    head.startSeconds = 604780.04;
    std::strcpy(head.name, "ROVER");
    double xyz[3];
    geodetic_to_cartesian(1, LLH, nullptr, 6378137.0, 6356752.314245179, xyz, nullptr);
    std::memcpy(head.mark, xyz, sizeof xyz);
    // Counts every epoch record that follows, including those of kind 3 that have no precision.
    head.epochCount = static_cast<std::uint32_t>(precisions.size());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    double seconds = 604780.04;
    for (double e : precisions) {
        SsfKinematicEpoch r{};
        r.version = ssftrans_current_version(SSF_KINEMATIC_EPOCH);
        r.seconds = seconds;
        // Seconds of the week wrap at 604800 as the records store no week here: 604790.04 is
        // followed by 0.04.
        seconds = std::fmod(seconds + 10.0, 604800.0);
        r.rms = 0.01;
        r.kind = e < 0 ? 3 : 5;
        // m = 0: E = exp(0.6068) s^0.913
        const double s = std::pow(std::fabs(e) / std::exp(0.6068), 1.0 / 0.913) / 100.0;
        double cov[9];
        // Half of s² goes to north and half to east, so that their sum gives s again.
        covarianceFor(s * s / 2, s * s / 2, cov);
        // The record holds the lower triangle row by row as floats: 00, 10, 11, 20, 21, 22.
        const float lower[6] = {static_cast<float>(cov[0]), static_cast<float>(cov[3]), static_cast<float>(cov[4]),
                                static_cast<float>(cov[6]), static_cast<float>(cov[7]), static_cast<float>(cov[8])};
        std::memcpy(r.covariance, lower, sizeof lower);
        EXPECT_EQ(ckssf_write(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &r, sizeof r), 0);
    }
    std::fclose(f);
    return path;
}

// The same eight epochs are read twice: the histogram works on raw values, the extent on class
// values. The solution crosses the end of the week, which the extent has to carry into the last
// epoch's week.
TEST_F(ExpectedPrecisionTest, HistogramAndExtentOfAPointSolution)
{
    suite_testing::TempDir dir;
    log_set_file_name(dir.file("ferrix.log").c_str());
    const std::string path = writeSolution(dir, {5, 5, 5, 20, 20, 60, -1, 5});
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const double thresholds[] = {10.0, 50.0};
    // Starting values of -1 show that the function clears the array itself instead of adding to
    // what it finds.
    int counts[3] = {-1, -1, -1};
    ASSERT_EQ(pfblerr_quality_histogram_of_file(f, 1, 3, thresholds, counts), 0);
    // Four epochs of 5 cm lie below 10, two of 20 below 50. The last class holds the one of 60 and
    // the epoch of kind 3.
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 2);
    // The setter answers the previous mode, so a 0 here proves that the histogram switched raw
    // mode off again.
    EXPECT_EQ(pfblerr_set_raw_mode(0), 0);  // restored

    GpsTime first{}, last{};
    double low = 0, high = 0;
    int count = 0;
    ASSERT_EQ(pfblerr_extent(f, 1, &first, &last, &low, &high, &count), 0);
    // Seven of the eight epochs, as the one of kind 3 has no precision.
    EXPECT_EQ(count, 7);
    // In metres and by class: 5 cm falls into the class of 10 cm and 60 cm into that of 100 cm.
    EXPECT_DOUBLE_EQ(low, 0.10);  // class 10 cm
    EXPECT_DOUBLE_EQ(high, 1.00);  // class 100 cm
    EXPECT_EQ(first.week, 2100);
    EXPECT_DOUBLE_EQ(first.seconds, 604780.0);
    // The eighth epoch is 70 s after the first, at 50.04 s of the next week, rounded to 50.0.
    EXPECT_EQ(last.week, 2101);
    EXPECT_DOUBLE_EQ(last.seconds, 50.0);
    // The file holds a single point solution, so the second cannot be read. The counts are cleared
    // even then.
    EXPECT_EQ(pfblerr_quality_histogram_of_file(f, 2, 3, thresholds, counts), -1);
    EXPECT_EQ(counts[0], 0);
    std::fclose(f);
    log_reset_state();
}

// Draws into a recording driver and judges the plot by the calls it receives, not by pixels.
TEST_F(ExpectedPrecisionTest, PlotMarksEveryEpochWithAPrecisionAcrossTheWeekEnd)
{
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    suite_testing::TempDir dir;
    log_set_file_name(dir.file("ferrix.log").c_str());
    const std::string path = writeSolution(dir, {5, 5, 5, 20, 20, 60, -1, 5});
    auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASPRINTER, 5000, 6000, 600, 600, 32});
    // The driver moves into the device context below; this pointer stays usable for reading the
    // calls while printer exists.
    gdi::RecordingDriver* rec = driver.get();
    CDC printer;
    ASSERT_TRUE(printer.CreateFromDriver(std::move(driver)));
    // Allocated with new because pfblerr_free deletes it.
    auto* req = new ExpectedPrecisionPlotRequest{};
    std::snprintf(req->path, sizeof req->path, "%s", path.c_str());
    req->solution_number = 1;
    ASSERT_EQ(pfblerr_draw(&printer, 0, 0, 4000, req), 1);
    // Seven "+" (the epoch of kind 3 has none) at ascending x although the week ends among them.
    std::vector<int> xs;
    std::size_t strokes = 0;
    for (const std::string& c : rec->Calls()) {
        // Only the marks use this pen, and each "+" is two strokes, so seven epochs make 14.
        if (c.find("pen=solid/3/#000000") == std::string::npos) continue;
        ++strokes;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Equal x at both ends singles out the upright stroke, whose x is the epoch's place on the
        // time axis.
        if (std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &x0, &y0, &x1, &y1) == 4 && x0 == x1) xs.push_back(x0);
    }
    EXPECT_EQ(strokes, 14u);
    ASSERT_EQ(xs.size(), 7u);
    // Placed by seconds of the week alone, the epochs after the week's end would land left of the
    // first ones. Equal positions would also count as sorted, hence the extra check of first
    // against last.
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_LT(xs.front(), xs.back());
    bool titled = false;
    for (const std::string& c : rec->Calls()) titled |= c.find("\"Expected horizontal precision of the epochs\"") != std::string::npos;
    EXPECT_TRUE(titled);
    pfblerr_free(req);
    // No second point solution in the file: nothing drawn.
    auto* missing = new ExpectedPrecisionPlotRequest{};
    std::snprintf(missing->path, sizeof missing->path, "%s", path.c_str());
    missing->solution_number = 2;
    // Cleared so that the empty call list below speaks for the two failing draws alone.
    rec->Clear();
    EXPECT_EQ(pfblerr_draw(&printer, 0, 0, 4000, missing), 0);
    EXPECT_EQ(pfblerr_draw(&printer, 0, 0, 4000, nullptr), 0);
    EXPECT_TRUE(rec->Calls().empty());
    pfblerr_free(missing);
    log_reset_state();
}

}  // namespace expectedprecision_test

namespace expectedprecision_test {

// The rows of the expected-precision layout: the class cell for each solution class, the shares of
// the epochs from the solution's result file, the cells around them, the heading and the bounds.
class ExpectedPrecisionRowTest : public ExpectedPrecisionTest {
protected:
    // The base set-up runs first to restore the model table. The temporary folder then serves as
    // catalogue folder and as the project's data folder, where the histogram looks for result
    // files.
    void SetUp() override
    {
        ExpectedPrecisionTest::SetUp();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        config.write("receivers.cat",
                     "receiver 11\n    name \"Dual\"\n    maker \"Generic\"\n    class 97\n    old 2 4 5\nend\n");
        ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
        log_set_file_name(config.file("ferrix.log").c_str());
        ASSERT_EQ(ph_obsmp_create(), 0);
        ASSERT_NE(ph_obsmp_add_file(7, "ROVR0010.dat"), nullptr);
        ASSERT_EQ(ph_obsmp_set_receiver_type(7, 2), 0);  // class 97
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", config.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", config.path().c_str());
        projinfo_set(&block);
        v = DetailVector{};
        v.to_number = 7;
        std::strcpy(v.from_name, "BASE");
        std::strcpy(v.to_name, "ROVER");
        std::memcpy(v.from_llh, LLH, sizeof LLH);
        // Offsets the rover from the reference, so a row that printed the reference position would
        // differ: 300 + 2.5 gives the height 302.500.
        v.llh_difference[0] = 1e-5;
        v.llh_difference[2] = 2.5;
        v.to_antenna.height = 1.8f;
        v.from_antenna.height = 1.5f;
        v.components[0] = 1000.0;
        v.length = 1000.0;
        covarianceFor(0.5e-4, 0.5e-4, v.covariance);  // s = 1 cm
        d = SolutionDetail{};
        d.accepted = 1;
        d.start = GpsTime{2100, {}, 0.0};
        d.end = GpsTime{2100, {}, 600.0};
        d.solution_type = 5;
        d.variance_factor = 1.5f;
        d.vector_count = 1;
        // d points into the fixture's own v, so tests may change either one before building a row.
        d.vectors = &v;
    }
    // The base tear-down comes last, mirroring the order of SetUp.
    void TearDown() override
    {
        ph_obsmp_destroy();
        projinfo_free_all();
        MirfexUnloadCatalogue();
        log_reset_state();
        ExpectedPrecisionTest::TearDown();
    }
    // Builds a row from the current d and v. The id matters only for the histogram, which uses it
    // to find the result file.
    std::string row(int precisionFlag, std::int32_t id = 9)
    {
        char text[512];
        std::int32_t inProject = -1;
        EXPECT_EQ(blsum_pf_solution_row(id, &d, text, sizeof text, &inProject, precisionFlag), 0);
        EXPECT_EQ(inProject, 1);
        return text;
    }
    suite_testing::TempDir config;
    DetailVector v{};
    SolutionDetail d{};
};

// Each case loads its scale into the entry for class 97, so E equals the given number of
// centimetres. A null cell stands for a solution without a class, which shows resource text 428.
TEST_F(ExpectedPrecisionRowTest, ClassCellOfTheSolution)
{
    // The rover's class 97 with E = f1 s for s = 1 cm.
    struct Case {
        std::int16_t type;
        double e;
        const char* cell;
    } cases[] = {{5, 12.3, "< 0.20"}, {5, 150.0, nullptr}, {8, 6.9, "~ 0.01"}, {8, 7.0, nullptr}, {3, 1.0, nullptr}};
    for (const Case& c : cases) {
        char model[80];
        std::snprintf(model, sizeof model, "Dual;7;%.1f;0;0;0;0;0;0;1;0;0;0;0", c.e);
        ASSERT_EQ(pfblerr_set_model_from_text(model), 0);
        d.solution_type = c.type;
        const std::string cell = c.cell ? c.cell : res_string(428);
        // The cell is searched together with the codes before it and the length after it, so extra
        // text around the precision would fail the test.
        EXPECT_NE(row(1).find("\t\033^\033I+\033\\B+\033\\C0000FF" + cell + "\033>\033I-\033\\B-\033\\C0000001000.000"),
                  std::string::npos)
            << c.type << " " << c.e;
    }
}

// Compares the whole row for a solution with a result file, then the fallback without one, the
// fixed parts of the heading, and the behaviour at a buffer that is too small.
TEST_F(ExpectedPrecisionRowTest, SharesOfTheEpochsCellsAndHeading)
{
    // The stored solution 9's result file in the data folder holds the point solution.
    const std::string path = writeSolution(config, {5, 5, 5, 20, 20, 60, -1, 5});
    // The histogram finds the file by the solution's number in eight digits, so the written file
    // has to be renamed for id 9.
    std::filesystem::rename(path, config.file("00000009.sst"));
    char lat[64], lon[64];
    angle_text(LLH[0] + 1e-5, lat, 1, ANGLE_LATITUDE, 4, 1);
    angle_text(LLH[1], lon, 1, ANGLE_LONGITUDE, 4, 1);
    // No observables database: the rover's point is the solution's name, its file name empty.
    EXPECT_EQ(row(0), std::string("ROVER\t\t") + lat + "\t" + lon + "\t\033^302.500\t\033^1.800\t\033^50% / 25% / 25%" +
                          "\033>\033I-\033\\B-\033\\C0000001000.000");
    EXPECT_NE(row(0, 10).find("\t\033^0% / 0% / 0%\033>"), std::string::npos);  // no result file

    char text[512];
    int lines = 0;
    ASSERT_EQ(blsum_pf_heading(&d, text, sizeof text, &lines), 0);
    EXPECT_EQ(lines, 5);
    angle_text(LLH[0], lat, 1, ANGLE_LATITUDE, 4, 1);
    const std::string heading = text;
    // rfind from position 0 tests for a prefix. The times between this part and the end of the
    // heading are not compared.
    EXPECT_EQ(heading.rfind(std::string("\033C-BASE\t\t") + lat + "\t" + lon + "\t\033^300.000\t\033^1.500\033>" +
                                res_string(23182), 0),
              0u)
        << heading;
    EXPECT_NE(heading.find(" " + std::string(res_string(404)) + "\n\n" + res_string(23183) + "\033C+"),
              std::string::npos);

    // A row or heading that does not fit: -1, whole pieces only, nothing past the capacity.
    const std::string whole = row(0);
    // The filler marks bytes that were never written. With a capacity of 20, the byte at index 20
    // must still be '#', and the text must be a beginning of the full row.
    std::vector<char> out(whole.size() + 16, '#');
    EXPECT_EQ(blsum_pf_solution_row(9, &d, out.data(), 20, nullptr, 0), -1);
    EXPECT_EQ(whole.compare(0, std::strlen(out.data()), out.data()), 0);
    EXPECT_EQ(out[20], '#');
    EXPECT_EQ(blsum_pf_heading(&d, text, 10, nullptr), -1);
    EXPECT_EQ(blsum_pf_solution_row(9, nullptr, text, sizeof text, nullptr, 0), -1);
}

}  // namespace expectedprecision_test
