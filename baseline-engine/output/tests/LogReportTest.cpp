// The solution log report of a run on the GEONET pair (the coordinates against GeographicLib's
// CartConvert, the length's deviation against uᵀCu), its lines under GPSHOWVSIDS, and the
// tracking chart as golden text.
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/output/logmngr.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace log_report_test {

using suite_testing::FerrixGeonetPair;

// Closes the log before reading it, so the text is taken while nothing has the file open for
// writing, and reopens it afterwards with 0 instead of LOG_REPLACE, so a test can go on logging.
std::string LogText(const std::string& path)
{
    log_close();
    const std::string text = suite_testing::readFile(path);
    log_open(0);
    return text;
}

// Sets up a run whose solution is filled in by hand instead of estimated: parameters, covariance,
// statistics and, through a seam, ambiguity spans. Each expected line of the report can therefore
// be worked out from these numbers, while stations, times and antennas come from the real pair.
class LogReport : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        log_open(LOG_REPLACE);
        log_set_level(10);
        // The run covers the time the two files share: the later of the starts to the earlier of
        // the ends.
        GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        auto_control_t controls = *current_controls();
        controls.EstimatedZDelayInterval = 1200;
        test_mode_set(1);
        const RunPair pair{1, 2};
        run = estimator_run_create(&controls, start, end, 1, 1, &pair, RUN_MODE_STATIC, 30.0, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error();
        RunBaseline& b = run->baselines[0];
        // Set before the pass setup, which numbers the parameters: coordinates first, zenith
        // delays after them.
        b.baseline_active = 1;
        b.baseline_param_flags = PARAM_COORDINATES | PARAM_ZENITH_DELAYS;
        ASSERT_EQ(run_pass_setup(run, 1, 8, 5, 0, 1), 0);
        // Parameter numbers count from 1 and matrix rows from 0. The rover's coordinates are rows
        // 0 to 2 and its two zenith delays rows 3 and 4, which the values filled in below rely on.
        ASSERT_EQ(run->files[1].position_param, 1);
        ASSERT_EQ(run->files[1].tropo_param, 4);
        ASSERT_EQ(run->files[1].tropo_interval_count, 2);
        // Moves the estimate off the file's own position, so a report of the unestimated
        // coordinates would not match.
        const double shift[3] = {0.1, -0.2, 0.3};
        const double position[3] = {files[1].x, files[1].y, files[1].z};
        for (int k = 0; k < 3; ++k) run->lsq_params->row[k][0] = position[k] + shift[k];
        run->lsq_params->row[3][0] = 0.05;
        run->lsq_params->row[4][0] = 0.06;
        // The diagonal runs from 1e-4 to 5e-4, so X has a deviation of 0.01 m and the first zenith
        // delay, row 3, one of 0.02 m. The other terms are symmetric and not zero, for example
        // 1e-5 between X and Y, so the length's deviation depends on them.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) run->lsq_covariance->row[i][j] = i == j ? 1e-4 * (i + 1) : 2e-5 / (1 + i + j);
        run->solution_type = 8;
        run->fix_ratio = 3.2;
        run->dof = 100;
        run->apost_variance = 1.1;
        // The expected deviations are plain roots of the covariance above, so this factor must not
        // enter the report.
        run->covariance_scale = 2.0;
        run->files[1].epoch_max = 0.007;
        b.observable_count = 2;
        b.observables[0] = RunObservable{};
        b.observables[0].observable[0] = OBSKIND_PHASE;
        b.observables[0].observable[1] = COMB_L1;
        b.observables[0].obs_param_flags = PARAM_COORDINATES | PARAM_AMBIGUITIES;
        b.observables[0].n_obs = 1200;
        b.observables[0].n_edited = 4;
        b.observables[0].obs_rms = 0.0042;
        b.observables[0].cycle_length = 0.19029367279836487;
        b.observables[1] = RunObservable{};
        b.observables[1].observable[0] = OBSKIND_CODE;
        b.observables[1].observable[1] = COMB_L1;
        estimator_seams().amb_spans = [](const EstimatorRun*, const RunBaseline*, std::int16_t,
                                         std::vector<AmbiguitySpanRecord>* out) -> std::int16_t {
            AmbiguitySpanRecord a{};
            a.sv_code = 5;
            a.state = 1;
            // Metres, as 7 cycles of the group's cycle length, about 1.332 m. The variance is in
            // square metres, and its root over the cycle length is 0.03 cycles; the report must
            // print both in cycles.
            a.value = 0.19029367279836487 * 7.0;
            a.variance = 0.19029367279836487 * 0.19029367279836487 * 0.0009;
            out->push_back(a);
            a.sv_code = 9;
            a.state = 0;
            out->push_back(a);
            a.sv_code = 12;
            a.state = 2;
            out->push_back(a);
            return 0;
        };
    }
    void TearDown() override
    {
        estimator_run_free(run);
        estimator_seams_reset();
        MirfexUnloadCatalogue();
        test_mode_set(0);
        // Cleared here and not in the test that sets it, so a failed assertion there cannot leave
        // it set for later tests.
        unsetenv("GPSHOWVSIDS");
        FerrixGeonetPair::TearDown();
    }
    EstimatorRun* run = nullptr;
};

TEST_F(LogReport, StationsVectorsGroupsAndZenithDelays)
{
    ASSERT_EQ(logmngr_report_solution(run), 0);
    const std::string log = LogText(Path("ferrix.log"));

    // The rover's mark: its estimate less the antenna offset at its start.
    double mark[3];
    for (int k = 0; k < 3; ++k) mark[k] = run->lsq_params->row[k][0];
    AntennaBlock antenna{};
    ASSERT_EQ(mcdbcdbp_update_antenna(2, &run->files[1].span_start, mark[0], mark[1], mark[2], &antenna, nullptr, nullptr), 0);
    for (int k = 0; k < 3; ++k) mark[k] -= antenna.offset[k];
    char input[128];
    // Micrometres suffice here: the last printed decimal of the seconds, 1e-6, is about 0.03 mm on
    // the ground.
    std::snprintf(input, sizeof input, "echo %.6f %.6f %.6f | CartConvert -r -p 9", mark[0], mark[1], mark[2]);
    int status = 0;
    std::istringstream oracle(suite_testing::RunCommand(input, &status));
    ASSERT_EQ(status, 0);
    double lat = 0, lon = 0, h = 0;
    oracle >> lat >> lon >> h;
    // Splits degrees as the report does, with the sign on the degrees: 35.5125 gives 35, 30 and
    // 45.000000.
    auto dms = [](double degrees) {
        const double a = std::fabs(degrees);
        const int d = static_cast<int>(a);
        const int m = static_cast<int>((a - d) * 60.0);
        const double s = (a - d - m / 60.0) * 3600.0;
        char text[64];
        std::snprintf(text, sizeof text, "%4d %3d %10.6f", degrees < 0 ? -d : d, m, s);
        return std::string(text);
    };
    EXPECT_NE(log.find(" Latitude:  " + dms(lat)), std::string::npos) << log;
    EXPECT_NE(log.find(" Longitude: " + dms(lon)), std::string::npos);
    char text[128];
    std::snprintf(text, sizeof text, " Height: %14.4f m", h);
    EXPECT_NE(log.find(text), std::string::npos);
    std::snprintf(text, sizeof text, " X: %16.4f m  sd %.4f m", mark[0], std::sqrt(1e-4));
    EXPECT_NE(log.find(text), std::string::npos);
    EXPECT_NE(log.find(" Precision: 0.0070 m"), std::string::npos);

    // The vector: the length's deviation is the root of u'Cu.
    double base[3];
    // The base is held, so its position is the a priori one and it adds nothing to the vector's
    // covariance.
    for (int k = 0; k < 3; ++k) base[k] = run->files[0].apriori_vector->row[k][0];
    AntennaBlock baseAntenna{};
    ASSERT_EQ(mcdbcdbp_update_antenna(1, &run->files[0].span_start, base[0], base[1], base[2], &baseAntenna, nullptr,
                                      nullptr),
              0);
    double d[3], length = 0.0;
    for (int k = 0; k < 3; ++k) {
        d[k] = mark[k] - (base[k] - baseAntenna.offset[k]);
        length += d[k] * d[k];
    }
    length = std::sqrt(length);
    double q = 0.0;
    // With u = d / length, this sums u[i] C[i][j] u[j] over the rover's coordinate block, the
    // cross terms included.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += d[i] * run->lsq_covariance->row[i][j] * d[j] / (length * length);
    std::snprintf(text, sizeof text, " Length: %14.4f m  sd %.4f m", length, std::sqrt(q));
    EXPECT_NE(log.find(text), std::string::npos) << log;
    EXPECT_NE(log.find("Vector 1: "), std::string::npos);

    // Groups with observations, named by kind and combination, and the ambiguity spans with a state.
    EXPECT_NE(log.find("Observable 1: L1 phase\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Observations: 1200"), std::string::npos);
    // The second group was cleared to zero observations, so it gets no heading.
    EXPECT_EQ(log.find("Observable 2:"), std::string::npos);
    EXPECT_NE(log.find(" Ambiguities: satellite   5         7.0000  sd 0.0300 cycles"), std::string::npos);
    // Satellite 9 has state 0 and is left out; 12, with state 2, follows on a line indented under
    // the first.
    EXPECT_EQ(log.find("satellite   9"), std::string::npos);
    EXPECT_NE(log.find("              satellite  12"), std::string::npos);
    EXPECT_NE(log.find(" Ratio: 3.200"), std::string::npos);

    // Two zenith delays at the middles of their intervals.
    const double length2 = run->files[1].tropo_interval_length;
    // With a start s and an interval length L the two delays belong to s + L/2 and s + 3L/2.
    const double t = run->files[1].span_start.seconds + length2 / 2.0;
    std::snprintf(text, sizeof text, "Zenith delay (Fixed) at %.1f s: 0.0500 m  sd %.4f m", t, std::sqrt(4e-4));
    EXPECT_NE(log.find(text), std::string::npos) << log;
    std::snprintf(text, sizeof text, "Zenith delay (Fixed) at %.1f s: 0.0600 m", t + length2);
    EXPECT_NE(log.find(text), std::string::npos);
}

TEST_F(LogReport, LinesByNumberWithoutARatio)
{
    setenv("GPSHOWVSIDS", "yes", 1);
    // The string state is reset and the library registered again after the variable is set, so the
    // report's lines come out as numbers in angle brackets.
    res_string_reset_state();
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    // Without a ratio the numbers go from 29017 straight to 29019.
    run->fix_ratio = 0.0;
    ASSERT_EQ(logmngr_report_solution(run), 0);
    std::string log = LogText(Path("ferrix.log"));
    const std::string banner(80, '*');
    std::string expected = "<29010>\n" + banner + "\n<29011>\n<29012>\n<29013>\n<29014>\n<29015>\n<29016>\n<29017>\n";
    // The reference station, then the rover with its precision and two zenith delays.
    expected += "<29019>\n<29021>\n<29022>\n<29023>\n<29024>\n<29025>\n<29026>\n<29027>\n";
    expected += "<29019>\n<29020>\n<29021>\n<29022>\n<29023>\n<29024>\n<29025>\n<29026>\n<29027>\n<29045>\n<29045>\n";
    expected += "<29028>\n<29029>\n<29030>\n<29031>\n<29032>\n<29033>\n<29034>\n<29035>\n<29036>\n<29037>\n<29038>\n";
    expected += banner + "\n\n";
    // Compares from the report's first line to the end of the log, so earlier lines do not matter
    // but a line after the report fails the test.
    const std::size_t at = log.find("<29010>");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.substr(at), expected);
}

TEST(TrackingChart, RowsOfEightyColumns)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("chart.log");
    // Log and string state are shared by the process, so they are reset before and after this
    // test, which has no fixture.
    log_reset_state();
    res_string_reset_state();
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    log_set_file_name(path.c_str());
    log_set_level(10);
    ASSERT_EQ(log_open(LOG_REPLACE), 0);

    const GpsTime s3[2] = {{1320, {}, 0.0}, {1320, {}, 800.0}};
    // Times come in pairs of start and end, and the last member of ChartSatellite counts the
    // pairs. The chart spans 800 s in 80 columns, 10 s a column: 200 to 400 s fills columns 20 to
    // 39, and 600 to 799 s fills 60 to 79, because 799 lies inside the last column.
    const GpsTime s7[4] = {{1320, {}, 200.0}, {1320, {}, 400.0}, {1320, {}, 600.0}, {1320, {}, 799.0}};
    const ChartSatellite chart[2] = {{3, s3, 1}, {7, s7, 2}};
    ASSERT_EQ(logmngr_tracking_chart(4, chart, 2), 0);
    // A span of no length makes the chart's whole range zero; the row is then expected full.
    const GpsTime same[2] = {{1320, {}, 50.0}, {1320, {}, 50.0}};
    const ChartSatellite flat[1] = {{12, same, 1}};
    // Kind 9 gets no title line, while kind 4 above is headed as the narrow lane.
    ASSERT_EQ(logmngr_tracking_chart(9, flat, 1), 0);
    log_close();
    const std::string banner(80, '*');
    const std::string full(80, '-');
    const std::string row7 = std::string(20, ' ') + std::string(20, '-') + std::string(20, ' ') + std::string(20, '-');
    const std::string expected =
        "Tracking of the narrow lane\n"
        "Satellite   3: week 1320 0.0 s to week 1320 800.0 s\n"
        "Satellite   7: week 1320 200.0 s to week 1320 400.0 s\n"
        "Satellite   7: week 1320 600.0 s to week 1320 799.0 s\n"
        "\n\n     |" + banner + "|\n"
        "   3 |" + full + "|\n"
        "   7 |" + row7 + "|\n"
        "     |" + banner + "|\n"
        "Satellite  12: week 1320 50.0 s to week 1320 50.0 s\n"
        "\n\n     |" + banner + "|\n"
        "  12 |" + full + "|\n"
        "     |" + banner + "|\n";
    EXPECT_EQ(suite_testing::readFile(path), expected);
    log_reset_state();
    res_string_reset_state();
}

}  // namespace log_report_test
