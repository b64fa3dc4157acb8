// The result file output of a static solution on the GEONET pair: the appended records decoded
// by the independent decoder of the result records (crssf/tests/tools/ssfrec.py), read back by
// the engine's solution detail and used tracking readers, the stations' latitude, longitude and
// height against GeographicLib's CartConvert and the summary's critical values against scipy;
// the used spans cut by observation edits as a table; the unknown antenna and the covariance too
// large for a record; a missing result file made with its opening records and tracking; the
// station texts of the installed writer; the end-of-pass update writing through its entry.
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/output/outputseams.h"
#include "baseline-engine/output/ssfout.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "testing/FerrixGeonetPair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace result_file_output_test {

using suite_testing::FerrixGeonetPair;

// One decoded record: its type and its fields as the decoder prints them.
struct Decoded {
    // Values stay text because some are numbers and others hex bytes; the accessors below choose
    // how to read them.
    int type = 0;
    std::map<std::string, std::string> fields;
    // A missing field fails the test and gives 0.0, so the remaining checks still run. A value
    // that is not a number makes std::stod throw, so hex fields are read with text() instead.
    double num(const std::string& name) const
    {
        auto it = fields.find(name);
        EXPECT_NE(it, fields.end()) << "type " << type << " has no field " << name;
        return it == fields.end() ? 0.0 : std::stod(it->second);
    }
    // Unlike num(), this gives an empty string for a missing field without failing the test, so a
    // comparison with the expected text has to catch it.
    std::string text(const std::string& name) const
    {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
};

// Runs the decoder script on the file and parses its output, one record a line: position, type and
// length, then words of the form name=value. Records keep the order they have in the file, which
// the tests of record order depend on.
std::vector<Decoded> Decode(const std::string& path)
{
    int status = 0;
    const std::string out = suite_testing::RunCommand(
        "/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/baseline-engine/crssf/tests/tools/ssfrec.py dump " + path,
        &status);
    // An EXPECT, since googletest's ASSERT macros cannot be used in a function that returns a
    // value. After a failure the output is still parsed, and the caller's checks on the records
    // then fail too.
    EXPECT_EQ(status, 0) << out;
    std::vector<Decoded> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        long position = 0;
        int length = 0;
        Decoded d;
        words >> position >> d.type >> length;
        for (std::string w; words >> w;) {
            // Splits at the first equals sign and skips words without one. Words end at white
            // space, so a value cannot hold a blank; the record texts arrive as hex and meet this.
            const auto eq = w.find('=');
            if (eq != std::string::npos) d.fields[w.substr(0, eq)] = w.substr(eq + 1);
        }
        records.push_back(d);
    }
    return records;
}

// Reduces the records to their types in file order, so that a whole layout can be compared in one
// assertion.
std::vector<int> TypesOf(const std::vector<Decoded>& records)
{
    std::vector<int> types;
    for (const Decoded& d : records) types.push_back(d.type);
    return types;
}

// The rows of the records of one type.
std::vector<const Decoded*> OfType(const std::vector<Decoded>& records, int type)
{
    // The pointers lead into the caller's vector, which must outlive them and must not grow while
    // they are in use.
    std::vector<const Decoded*> out;
    for (const Decoded& d : records)
        if (d.type == type) out.push_back(&d);
    return out;
}

// Runs a short program and returns the numbers it prints, read up to the first word that is not a
// number. The program is placed between double quotes on a shell command line, so it must not
// contain double quotes itself. Callers check how many values came back before they index them.
std::vector<double> Python(const std::string& program)
{
    int status = 0;
    const std::string out = suite_testing::RunCommand("/usr/bin/python3 -c \"" + program + "\"", &status);
    EXPECT_EQ(status, 0) << out;
    std::istringstream in(out);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// Carrier wavelengths in metres, the speed of light over 1575.42 MHz and 1227.60 MHz. The
// ambiguity spans are given in metres with these, and the records must hold cycles.
constexpr double kL1Cycle = 0.19029367279836487;
constexpr double kL2Cycle = 0.24421021342456825;

// Builds a static run with a hand-made solution: five parameters, four observable groups and
// ambiguity spans supplied through a seam. An empty result file for solution 7 waits in the test's
// folder, so the writer appends to an existing file unless a test removes it. The tests change one
// aspect of the run, write it and decode what was written.
class ResultFileOutput : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        // The entries as a test fills them, not as the engine's load left them.
        output_seams_reset();
        // Result files go to the project's data folder.
        ProjInfoBlock block{};
        block.projectId = 1;
        // Database and result files share the test's temporary folder, so the path built for
        // solution 7 below is the one the writer uses.
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        const std::string catalogues = std::string(SUITE_SOURCE_DIR) + "/resources/catalogues";
        ASSERT_EQ(MirfexLoadCatalogue(catalogues.c_str()), 0);
        ASSERT_EQ(TaldrunLoadCatalogue(catalogues.c_str()), 0);
        log_open(LOG_REPLACE);
        // The later of the two starts and the earlier of the two ends, so the run covers the time
        // both files observed.
        GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        auto_control_t controls = *current_controls();
        controls.EstimatedZDelayInterval = 1200;
        // These settings decide the critical values of the summary, which the tests compare with a
        // two-sided chi-square limit at 0.95 and an F limit at 0.99.
        controls.RefVarTest = 2;
        controls.RefVarConfidenceLevel = 0.95f;
        controls.RatioTest = 2;
        controls.RatioConfidenceLevel = 0.99f;
        test_mode_set(1);
        const RunPair pair{1, 2};
        run = estimator_run_create(&controls, start, end, 1, 1, &pair, RUN_MODE_STATIC, 30.0, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error();
        // Turned off again once the run exists: in test mode the writer also counts the ionosphere
        // residual among the stage statistics, and the expected record lists have three stages,
        // not four.
        test_mode_set(0);
        RunBaseline& b = run->baselines[0];
        // The activity and parameter flags come before the pass setup, which numbers the
        // parameters. With both kinds requested the rover gets coordinates from 1 and zenith
        // delays from 4.
        b.baseline_active = 1;
        b.baseline_param_flags = PARAM_COORDINATES | PARAM_ZENITH_DELAYS;
        ASSERT_EQ(run_pass_setup(run, 1, 8, 5, 0, 1), 0);
        ASSERT_EQ(run->files[1].position_param, 1);
        ASSERT_EQ(run->files[1].tropo_param, 4);
        ASSERT_EQ(run->files[1].tropo_interval_count, 2);
        // Satellites A, B and C below are the first three of the baseline's list, so fewer would
        // leave them undefined.
        ASSERT_GE(b.baseline_sv_count, 3);
        const double shift[3] = {0.1, -0.2, 0.3};
        const double position[3] = {files[1].x, files[1].y, files[1].z};
        for (int k = 0; k < 3; ++k) run->lsq_params->row[k][0] = position[k] + shift[k];
        run->lsq_params->row[3][0] = 0.05;
        run->lsq_params->row[4][0] = 0.06;
        // Variances rise by 1e-4 along the diagonal, so a record that takes the wrong row shows a
        // wrong value: 1e-4 for X, 3e-4 for Z and 5e-4 for the second zenith delay.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) run->lsq_covariance->row[i][j] = i == j ? 1e-4 * (i + 1) : 2e-5 / (1 + i + j);
        // Type 8 is written as a fixed solution; a later test uses 5 for a float one.
        run->solution_type = 8;
        run->fix_ratio = 3.2;
        run->dof = 100;
        run->apost_variance = 1.1;
        run->files[1].epoch_max = 0.007;

        // Four groups: L1 and L2 phase with ambiguities, L1 code, and the ionosphere residual.
        b.observable_count = 4;
        // Clears the group before filling it, so whatever the pass setup left in it does not reach
        // the records. The lambda refers to the run's baseline and is used only while SetUp runs.
        auto group = [&b](int i, std::uint8_t kind, std::uint8_t comb, std::uint32_t flags, int n, int edited,
                          double rms, double sum, double cycle) {
            RunObservable& o = b.observables[i];
            o = RunObservable{};
            o.observable[0] = kind;
            o.observable[1] = comb;
            o.obs_param_flags = flags;
            o.n_obs = n;
            o.n_edited = edited;
            o.obs_rms = rms;
            o.residual_sum_sq = sum;
            o.cycle_length = cycle;
        };
        // The residual sums fit the RMS values only to their printed digits: the root of 0.0212 /
        // 1200 is 0.004203, not 0.0042. A test can thus tell a figure worked out from the sum from
        // one copied out of the group.
        group(0, OBSKIND_PHASE, COMB_L1, PARAM_COORDINATES | PARAM_AMBIGUITIES, 1200, 4, 0.0042, 0.0212, kL1Cycle);
        group(1, OBSKIND_PHASE, COMB_L2, PARAM_COORDINATES | PARAM_AMBIGUITIES, 1100, 6, 0.0061, 0.0409, kL2Cycle);
        group(2, OBSKIND_CODE, COMB_L1, PARAM_COORDINATES, 1150, 2, 0.91, 952.3, 1.0);
        group(3, OBSKIND_PHASE, COMB_IONO_RESIDUAL, PARAM_IONOSPHERE, 900, 0, 0.02, 0.36, 1.0);

        // Satellite A: two L1 spans (the second not written) and one L2 span; B: one L1 span under
        // an entry marked '!'; C (tracked) has none.
        svA = b.baseline_sv_list[0];
        svB = b.baseline_sv_list[1];
        svC = b.baseline_sv_list[2];
        t0 = b.span_start;
        // Gives a time so many seconds after the baseline's start; t0 itself is not changed,
        // because the sum is made on a copy.
        auto at = [this](double seconds) {
            GpsTime t = t0;
            gps_time_add(&t, seconds);
            return t;
        };
        // The two L1 spans meet at 3600 s. They are separate ambiguities and must stay separate in
        // the tracking, although no time lies between them.
        spanL1 = {at(0.0), at(3600.0)};
        spanL1b = {at(3600.0), at(5400.0)};
        spanL2 = {at(600.0), at(2400.0)};
        // Stands in for the lookup of ambiguity spans and is asked once per group index: 0 is L1
        // phase, 1 is L2 phase, and the other groups get none. It captures the fixture, so
        // TearDown must reset the seam before the fixture goes.
        estimator_seams().amb_spans = [this](const EstimatorRun*, const RunBaseline*, std::int16_t index,
                                             std::vector<AmbiguitySpanRecord>* out) -> std::int16_t {
            // One record is reused for each entry, so a field not set again keeps its last value.
            // The entry marked '!' thus takes its times, value and variance from A's second span,
            // and its written flag has to be turned on again.
            AmbiguitySpanRecord a{};
            a.fixed = 1;
            a.written = 1;
            a.ratio = 6.25;
            if (index == 0) {
                a.satellite = svA;
                // Differs from the satellite number on purpose for this span: the ambiguity record
                // is expected to carry svA, so a writer that took sv_code would be caught.
                a.sv_code = svA + 33;
                a.start = spanL1.start;
                a.end = spanL1.end;
                a.value = kL1Cycle * 12.0;
                a.variance = 0.0001;
                out->push_back(a);
                a.start = spanL1b.start;
                a.end = spanL1b.end;
                // Keeps this span out of the ambiguity records, but the tracking must still show
                // it.
                a.written = 0;
                out->push_back(a);
                // With this mark the entry must add neither an ambiguity record nor a tracking
                // span, although its written flag is on and sv_code names B.
                a.satellite = '!';
                a.sv_code = svB;
                a.written = 1;
                out->push_back(a);
            } else if (index == 1) {
                a.satellite = svA;
                a.sv_code = svA;
                a.start = spanL2.start;
                a.end = spanL2.end;
                // Minus three cycles, about -0.733 m, so that the sign is checked through the
                // conversion as well.
                a.value = kL2Cycle * -3.0;
                a.variance = 0.0004;
                out->push_back(a);
            }
            return 0;
        };
        result = Path("00000007.sst");
        // An empty file is enough for the writer to append to; the tests of a missing file delete
        // it first.
        std::FILE* f = std::fopen(result.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    void TearDown() override
    {
        estimator_run_free(run);
        estimator_seams_reset();
        output_seams_reset();
        // Observation edits are held outside the run, so edits made by one test would cut the
        // spans of the next if they stayed.
        obsedit_free_all();
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
    // The station's mark at the time and its antenna setup, as the writer takes them.
    void Mark(int station, const GpsTime& time, double mark[3], AntennaBlock* setup)
    {
        // Takes the estimate if the station has coordinate parameters, else the a priori position;
        // position_param 0 means held, and 1 stands for row 0. The antenna offset at that position
        // and time is then taken off, which leads from the antenna down to the mark. The setup is
        // handed back for tests that check the offset itself.
        const RunFile& f = run->files[station];
        for (int k = 0; k < 3; ++k)
            mark[k] = f.position_param ? run->lsq_params->row[f.position_param - 1 + k][0] : f.apriori_vector->row[k][0];
        ASSERT_EQ(mcdbcdbp_update_antenna(f.file_id, &time, mark[0], mark[1], mark[2], setup, nullptr, nullptr), 0);
        for (int k = 0; k < 3; ++k) mark[k] -= setup->offset[k];
    }
    std::string LogText()
    {
        // Closed for the read and opened again afterwards, so the test and TearDown go on with an
        // open log.
        log_close();
        const std::string text = suite_testing::readFile(Path("ferrix.log"));
        log_open(0);
        return text;
    }
    struct Span {
        GpsTime start, end;
    };
    EstimatorRun* run = nullptr;
    std::uint8_t svA = 0, svB = 0, svC = 0;
    GpsTime t0{};
    Span spanL1{}, spanL1b{}, spanL2{};
    std::string result;
};

// Writes one solution and checks it in three ways: the complete order of record types, the values
// of the records against the run and outside programs, and what the engine's own readers make of
// the file. The order is asserted first, because the later checks index records by position.
TEST_F(ResultFileOutput, WholeSolutionDecodedAndReadBack)
{
    // An edit inside the first L1 span of A splits it; one equal to A's L2 span drops it.
    const ObsCode l1{OBSKIND_PHASE, COMB_L1}, l2{OBSKIND_PHASE, COMB_L2};
    GpsTime e0 = t0, e1 = t0;
    gps_time_add(&e0, 1200.0);
    gps_time_add(&e1, 1500.0);
    // The pair is given as 1, 2 here and as 2, 1 in the next call; an edit must apply to the
    // baseline in either order.
    ASSERT_EQ(obsedit_apply(1, 2, &l1, svA, &e0, &e1, 0), 0);
    ASSERT_EQ(obsedit_apply(2, 1, &l2, svA, &spanL2.start, &spanL2.end, 0), 0);

    run->event_flag = 1;  // a span that positions its rover's events
    // The number 7 selects the file made in SetUp. The log is printed on failure, since the return
    // value alone does not tell the cause.
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);
    const int nSv = run->baselines[0].baseline_sv_count;
    std::vector<int> expected = {SSF_POSITION_HEADER, SSF_SOLUTION, SSF_SOLUTION_STATS, SSF_PROCESS_TIME,
                                 SSF_SOLUTION_SUMMARY, SSF_STAGE_STATS, SSF_STAGE_STATS, SSF_STAGE_STATS,
                                 SSF_AMBIGUITY, SSF_AMBIGUITY, SSF_STATION_PARAMETER, SSF_STATION_PARAMETER,
                                 SSF_TRACK_HEADER};
    // Each satellite of the baseline has a record, with or without spans. Satellite A is followed
    // by three: 0 to 1200 s, 1500 to 3600 s and 3600 to 5400 s.
    for (int k = 0; k < nSv; ++k) {
        expected.push_back(SSF_TRACK_SV);
        if (run->baselines[0].baseline_sv_list[k] == svA)
            for (int s = 0; s < 3; ++s) expected.push_back(SSF_TRACK_SPAN);
    }
    for (int s = 0; s < 2; ++s)
        for (int t : {SSF_STATION, SSF_STATION_XYZ, SSF_STATION_LLH, SSF_ANTENNA}) expected.push_back(t);
    // The position offset follows the second station's group only, as the first station is what it
    // is measured from.
    expected.insert(expected.end(), {SSF_POSITION_OFFSET, SSF_VECTOR, SSF_VECTOR_COMPONENTS, SSF_RATIO, SSF_COVARIANCE});
    ASSERT_EQ(TypesOf(r), expected);

    // Head: the best code is L1 phase (smallest RMS), a fixed double-difference phase solution.
    const Decoded& head = r[1];
    EXPECT_EQ(head.num("frequency"), solssf_frequency_code(COMB_L1));
    EXPECT_EQ(head.num("solType"), solssf_type_code(OBSKIND_PHASE, 5, 1));
    EXPECT_EQ(head.num("stations"), 2);
    EXPECT_EQ(head.num("inProject"), 0);
    // Text fields are decoded to hex, two digits a byte, so twelve digits cover the six letters
    // and the padding is left unchecked.
    EXPECT_EQ(head.text("creator").substr(0, 12), "464552524958");  // "FERRIX"
    const Decoded& stats = r[2];
    // Used and edited observations of all four groups together, 4362, and the edited ones alone,
    // 12. The ionosphere residual counts here although it gets no stage record.
    EXPECT_EQ(stats.num("countA"), 1204 + 1106 + 1152 + 900);
    EXPECT_EQ(stats.num("countB"), 4 + 6 + 2);
    EXPECT_DOUBLE_EQ(stats.num("rms"), 0.0042);
    EXPECT_EQ(stats.num("interval"), 30.0);
    EXPECT_EQ(r[3].num("value"), 1);

    // Summary: its counts rewritten, the critical values against scipy.
    const std::vector<double> oracle = Python(
        "from scipy import stats; print(stats.chi2.ppf(1 - (1 - 0.95) / 2, 100) / 100); print(stats.f.ppf(0.99, 100, 100))");
    // The limits are about 1.296, the upper 0.975 point of chi-square over its 100 degrees of
    // freedom, and about 1.598 for F with 100 and 100.
    ASSERT_EQ(oracle.size(), 2u);
    const Decoded& s = r[4];
    EXPECT_EQ(s.num("version"), 3);
    EXPECT_EQ(s.num("accepted"), 1);
    EXPECT_EQ(s.num("solType"), 8);
    EXPECT_EQ(s.num("startWeek"), t0.week);
    EXPECT_EQ(s.num("startSec"), std::llround(t0.seconds));
    EXPECT_NEAR(s.num("critical"), oracle[0], 1e-4 * oracle[0]);
    // The F limit is allowed 2 percent, against 0.01 percent for the chi-square limit above.
    EXPECT_NEAR(s.num("ratioThr"), oracle[1], 2e-2 * oracle[1]);
    EXPECT_FLOAT_EQ(s.num("varFactor"), 1.1f);
    // The a posteriori variance of 1.1 lies under the limit of about 1.296, so the test counts as
    // passed.
    EXPECT_EQ(s.num("varPassed"), 1.1 <= oracle[0] ? 1 : 0);
    EXPECT_FLOAT_EQ(s.num("ratio"), 3.2f);
    EXPECT_EQ(s.num("fixed"), 1);
    EXPECT_EQ(s.num("firstStation"), 1);
    EXPECT_EQ(s.num("refSv"), run->baselines[0].reference_sv);
    EXPECT_EQ(s.num("code"), run->reference_position_type);
    EXPECT_EQ(s.num("stages"), 3);
    EXPECT_EQ(s.num("ambiguities"), 2);
    // Counts the station parameter records, here the rover's two zenith delays; coordinates are
    // not among them.
    EXPECT_EQ(s.num("params"), 2);
    // Requires the bits 1 and 4 and leaves the other bits open.
    EXPECT_EQ(static_cast<int>(s.num("flags")) & 5, 5);

    // Stage statistics in order of first appearance, the ionosphere residual left out.
    const auto stages = OfType(r, SSF_STAGE_STATS);
    EXPECT_EQ(stages[0]->num("comb"), COMB_L1);
    EXPECT_EQ(stages[0]->num("kind"), OBSKIND_PHASE);
    EXPECT_EQ(stages[1]->num("comb"), COMB_L2);
    EXPECT_EQ(stages[2]->num("kind"), OBSKIND_CODE);
    // Used observations only, with the two edited ones in count2; the solution statistics above
    // add them together.
    EXPECT_EQ(stages[2]->num("count"), 1150);
    EXPECT_EQ(stages[2]->num("count2"), 2);
    // Must come from the residual sum over the count, about 0.004203, and not from the group's own
    // RMS of 0.0042.
    EXPECT_FLOAT_EQ(stages[0]->num("rms"), static_cast<float>(std::sqrt(0.0212 / 1200)));

    // Ambiguities in cycles: the written L1 span and the L2 span.
    const auto amb = OfType(r, SSF_AMBIGUITY);
    EXPECT_EQ(amb[0]->num("comb"), COMB_L1);
    EXPECT_EQ(amb[0]->num("st1"), 1);
    EXPECT_EQ(amb[0]->num("st2"), 2);
    EXPECT_EQ(amb[0]->num("sv"), svA);
    EXPECT_NEAR(amb[0]->num("value"), 12.0, 1e-12);
    // A variance in square metres is divided by the cycle length squared: 0.0001 / 0.03621 gives
    // about 0.00276 square cycles.
    EXPECT_NEAR(amb[0]->num("variance"), 0.0001 / (kL1Cycle * kL1Cycle), 1e-12);
    EXPECT_EQ(amb[0]->num("startSec"), spanL1.start.seconds);
    EXPECT_EQ(amb[0]->num("endSec"), spanL1.end.seconds);
    EXPECT_EQ(amb[0]->num("ratio"), 6.25);
    EXPECT_EQ(amb[1]->num("comb"), COMB_L2);
    EXPECT_NEAR(amb[1]->num("value"), -3.0, 1e-12);

    // Zenith delays of the rover in consecutive intervals, the reference station named.
    const auto zenith = OfType(r, SSF_STATION_PARAMETER);
    const double length = run->files[1].tropo_interval_length;
    EXPECT_EQ(zenith[0]->num("ref"), 1);
    EXPECT_EQ(zenith[0]->num("station"), 2);
    EXPECT_DOUBLE_EQ(zenith[0]->num("endSec") - zenith[0]->num("startSec"), length);
    // The second interval starts exactly where the first one ends, with no gap and no overlap.
    EXPECT_DOUBLE_EQ(zenith[1]->num("startSec"), zenith[0]->num("endSec"));
    // Second delay from parameter row 4, with its variance from the diagonal of the same row.
    EXPECT_EQ(zenith[1]->num("estimate"), 0.06);
    EXPECT_EQ(zenith[1]->num("variance"), 5e-4);

    // Tracking: A's L1 span split around the edit, its second span kept, its L2 span dropped;
    // satellites without spans from week 30000 to week 0.
    const auto header = OfType(r, SSF_TRACK_HEADER);
    EXPECT_EQ(header[0]->num("file1"), 1);
    EXPECT_EQ(header[0]->num("file2"), 2);
    EXPECT_EQ(header[0]->num("svs"), nSv);
    for (const Decoded* sv : OfType(r, SSF_TRACK_SV)) {
        if (sv->num("sv") == svA) {
            EXPECT_EQ(sv->num("n1"), 3);
            EXPECT_EQ(sv->num("n2"), 0);
            // The record covers the satellite's spans as a whole, from the start of the first to
            // the end of the last, across the edited gap.
            EXPECT_EQ(sv->num("startSec"), spanL1.start.seconds);
            EXPECT_EQ(sv->num("endSec"), spanL1b.end.seconds);
        } else {
            EXPECT_EQ(sv->num("startWeek"), 30000);
            EXPECT_EQ(sv->num("endWeek"), 0);
            EXPECT_EQ(sv->num("n1") + sv->num("n2") + sv->num("n3"), 0);
        }
    }
    const auto spans = OfType(r, SSF_TRACK_SPAN);
    EXPECT_EQ(spans[0]->num("start"), 0);
    // Span times are tenths of a second from the solution's start, so 1200 s is 12000. The edit
    // leaves out 12000 to 15000.
    EXPECT_EQ(spans[0]->num("end"), 12000);
    EXPECT_EQ(spans[1]->num("start"), 15000);
    EXPECT_EQ(spans[1]->num("end"), 36000);
    EXPECT_EQ(spans[2]->num("start"), 36000);
    EXPECT_EQ(spans[2]->num("end"), 54000);

    // Stations: marks at the solution start, geodetic coordinates against CartConvert.
    double marks[2][3];
    for (int i = 0; i < 2; ++i) {
        // Marks are worked out here from the run and the database, apart from the writer, and
        // serve the station, offset and vector checks below.
        AntennaBlock setup{};
        Mark(i, run->span_start, marks[i], &setup);
    }
    const auto stations = OfType(r, SSF_STATION);
    const auto xyz = OfType(r, SSF_STATION_XYZ);
    const auto llh = OfType(r, SSF_STATION_LLH);
    double geodetic[2][3];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stations[i]->num("number"), i + 1);
        EXPECT_EQ(stations[i]->num("index"), i);
        // The reference station keeps the code of its own position; the rover's is derived from
        // that code and the solution type 8.
        EXPECT_EQ(stations[i]->num("obsCode"),
                  i == 0 ? run->reference_position_type
                         : obs_code_for_station(run->reference_position_type, 8));
        // Compared without tolerance, so the decoder's text must carry the full double.
        EXPECT_EQ(xyz[i]->num("x"), marks[i][0]);
        EXPECT_EQ(xyz[i]->num("z"), marks[i][2]);
        char command[160];
        std::snprintf(command, sizeof command, "echo %.6f %.6f %.6f | CartConvert -r -p 9", marks[i][0], marks[i][1],
                      marks[i][2]);
        int status = 0;
        std::istringstream oracle(suite_testing::RunCommand(command, &status));
        ASSERT_EQ(status, 0);
        oracle >> geodetic[i][0] >> geodetic[i][1] >> geodetic[i][2];
        // A billionth of a degree is about 0.1 mm on the ground, which matches the tolerance of
        // the height.
        EXPECT_NEAR(llh[i]->num("lat"), geodetic[i][0], 1e-9);
        EXPECT_NEAR(llh[i]->num("lon"), geodetic[i][1], 1e-9);
        EXPECT_NEAR(llh[i]->num("height"), geodetic[i][2], 1e-4);
    }
    // The position header from the first station, the second as an offset from it.
    const Decoded& position = r[0];
    EXPECT_EQ(position.num("state"), 0);
    // The position header holds radians and the station record degrees; 57.29578 degrees make one
    // radian.
    EXPECT_NEAR(position.num("lat") * 57.295779513082, geodetic[0][0], 1e-9);
    EXPECT_NEAR(position.num("lon") * 57.295779513082, geodetic[0][1], 1e-9);
    EXPECT_EQ(position.num("epochs"), 1);
    EXPECT_EQ(position.num("start"), ssf_integer_seconds(t0.week, t0.seconds));
    const Decoded& offset = *OfType(r, SSF_POSITION_OFFSET)[0];
    EXPECT_NEAR(offset.num("lat"), (geodetic[1][0] - geodetic[0][0]) / 57.295779513082, 1e-7);
    EXPECT_NEAR(offset.num("height"), geodetic[1][2] - geodetic[0][2], 1e-3);

    // The vector between the marks, its deviations, the ratio and the rover's covariance block.
    const Decoded& vector = *OfType(r, SSF_VECTOR)[0];
    EXPECT_EQ(vector.num("first"), 1);
    EXPECT_EQ(vector.num("second"), 2);
    EXPECT_EQ(vector.num("number"), 1);
    EXPECT_EQ(vector.num("fixed"), 1);
    const Decoded& components = *OfType(r, SSF_VECTOR_COMPONENTS)[0];
    // Second mark minus first, so the vector points from the reference station to the rover.
    EXPECT_NEAR(components.num("dx"), marks[1][0] - marks[0][0], 1e-9);
    EXPECT_NEAR(components.num("dy"), marks[1][1] - marks[0][1], 1e-9);
    // Deviations are the roots of the covariance diagonal, 0.01 m for X and about 0.0173 m for Z.
    EXPECT_DOUBLE_EQ(components.num("sx"), std::sqrt(1e-4));
    EXPECT_DOUBLE_EQ(components.num("sz"), std::sqrt(3e-4));
    EXPECT_EQ(components.num("figure"), 0.007);
    const Decoded& ratio = *OfType(r, SSF_RATIO)[0];
    EXPECT_EQ(ratio.num("smallest"), 0.0212);
    // The smallest residual sum times the ratio: 0.0212 x 3.2 = 0.06784.
    EXPECT_DOUBLE_EQ(ratio.num("scaled"), 0.0212 * 3.2);
    // One triangle of the symmetric 3 by 3 block: 3 x 4 / 2 = 6 values.
    EXPECT_EQ(OfType(r, SSF_COVARIANCE)[0]->num("length"), 6);

    // The engine's readers: the solution detail and the used tracking.
    SolutionDetail* d = ssfdtl_read(result.c_str(), 1, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vector_count, 1);
    EXPECT_EQ(d->ambiguity_count, 2);
    EXPECT_EQ(d->stage_count, 3);
    ASSERT_NE(d->vectors, nullptr);
    EXPECT_STREQ(d->vectors[0].from_name, "0759");
    EXPECT_STREQ(d->vectors[0].to_name, "3040");
    EXPECT_NEAR(d->vectors[0].components[2], marks[1][2] - marks[0][2], 1e-9);
    double cov[3][3];
    ASSERT_EQ(ferrixmngr_vector_covariance(run, &run->baselines[0], cov), 0);
    // The file's values must come back bit for bit as the manager gives them for the same
    // baseline, which leaves no room for a scale or a conversion to float on the way.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(d->vectors[0].covariance[3 * i + j], cov[i][j]);
    EXPECT_NEAR(d->ratio, 3.2f, 1e-6);
    ssfdtl_free(d);

    std::FILE* f = std::fopen(result.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    UsedTracking* tracking = procseg_get_used_tracking(f, 1, 1, 0, PROCSEG_KIND_L1);
    // The file can be closed here, as the tracking is used further without it.
    std::fclose(f);
    ASSERT_NE(tracking, nullptr);
    std::int16_t count = 0;
    GpsTime *starts = nullptr, *ends = nullptr;
    std::uint8_t* kinds = nullptr;
    // The arrays handed out are read before the tracking is freed and are not freed by themselves.
    ASSERT_EQ(procseg_find_sv(tracking, svA, &count, &starts, &ends, &kinds), 0);
    ASSERT_EQ(count, 3);
    // Half of the tenth of a second in which span times are stored.
    EXPECT_NEAR(gps_time_diff(&ends[0], &e0), 0.0, 0.05);
    EXPECT_NEAR(gps_time_diff(&starts[1], &e1), 0.0, 0.05);
    EXPECT_EQ(kinds[2], PROCSEG_KIND_L1);
    procseg_free(tracking);
}

// Writes twice to the same file. The second solution must reuse the position header, raise its
// count to 2 and be joined to the first by the link fields of the two heads.
TEST_F(ResultFileOutput, SecondSolutionKeepsTheHeaderAndLinksTheHeads)
{
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    run->fix_ratio = -2.0;  // a negative figure is written as 0
    run->solution_type = 5;
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);
    EXPECT_EQ(OfType(r, SSF_POSITION_HEADER).size(), 1u);
    EXPECT_EQ(r[0].num("epochs"), 2);
    const auto heads = OfType(r, SSF_SOLUTION);
    ASSERT_EQ(heads.size(), 2u);
    // The first head is written before its successor exists, so its forward link has to be filled
    // in by the second write. The next check ties the two ends together by asking for equal
    // values.
    EXPECT_GT(heads[0]->num("forward"), 0);
    EXPECT_EQ(heads[1]->num("backward"), heads[0]->num("forward"));
    const auto summaries = OfType(r, SSF_SOLUTION_SUMMARY);
    EXPECT_EQ(summaries[1]->num("ratio"), 0.0);
    EXPECT_EQ(summaries[1]->num("fixed"), 0);
    // A float solution has no ratio record.
    EXPECT_EQ(OfType(r, SSF_RATIO).size(), 1u);
    // Reading solution 2 shows that the reader gets past the first solution to the float one.
    SolutionDetail* d = ssfdtl_read(result.c_str(), 2, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->solution_type, 5);
    ssfdtl_free(d);
}

TEST_F(ResultFileOutput, FixedStationsUnwrittenVectorsAndStationTexts)
{
    // Every station held: no covariance record; a vector without its output flag: no vector group.
    run->files[1].position_param = 0;
    run->files[1].tropo_param = 0;
    run->baselines[0].baseline_active = 0;
    // Each station's texts close its group.
    std::vector<std::uint32_t> asked;
    // Replaces the text writer and notes which files it is asked for, in order. It refers to a
    // local vector, so it must not be called after the test body; the seam is set to another
    // function below and reset in TearDown.
    output_seams().write_feature_texts = [&asked, this](std::FILE* f, std::uint32_t fileId, const GpsTime* time) {
        asked.push_back(fileId);
        EXPECT_EQ(gps_time_diff(time, &run->span_start), 0.0);
        char text[] = "monument";
        // The text has eight bytes, the length given in the record, without the terminating zero.
        SsfStationText record{0, 8, text, 8};
        unsigned char image[SSF_MAX_DATA];
        return pfssf_write(f, image, sizeof image, SSF_STATION_TEXT, &record, sizeof record);
    };
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);
    EXPECT_TRUE(OfType(r, SSF_COVARIANCE).empty());
    EXPECT_TRUE(OfType(r, SSF_VECTOR).empty());
    EXPECT_TRUE(OfType(r, SSF_STATION_PARAMETER).empty());
    EXPECT_EQ(OfType(r, SSF_SOLUTION_SUMMARY)[0]->num("params"), 0);
    std::vector<int> types = TypesOf(r);
    // Only the end of the layout is compared. The second station's text comes after the position
    // offset, so that offset belongs to the station's group and the text still closes it.
    const std::vector<int> tail = {SSF_STATION, SSF_STATION_XYZ, SSF_STATION_LLH, SSF_ANTENNA, SSF_STATION_TEXT,
                                   SSF_STATION, SSF_STATION_XYZ, SSF_STATION_LLH, SSF_ANTENNA, SSF_POSITION_OFFSET,
                                   SSF_STATION_TEXT};
    ASSERT_GE(types.size(), tail.size());
    EXPECT_EQ(std::vector<int>(types.end() - static_cast<long>(tail.size()), types.end()), tail);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(OfType(r, SSF_STATION_TEXT)[0]->text("data"), "6d6f6e756d656e74");

    // A text that cannot be written fails the solution's output.
    output_seams().write_feature_texts = [](std::FILE*, std::uint32_t, const GpsTime*) { return -1; };
    // The failure of one station's text must reach the caller as 12, the same value the other
    // tests expect when the output fails.
    EXPECT_EQ(ssfout_write_solution(run, 7), 12);
}

TEST_F(ResultFileOutput, MarksLieBelowTheMeasuredAntenna)
{
    // The rover on a generic geodetic antenna measured slant, 1.5 m to the bottom of its notch.
    const std::uint32_t segment = mcdbutil_segment_at_time(2, run->span_start);
    ASSERT_NE(segment, 0u);
    AntennaBlock measured{};
    measured.type = 1;
    measured.heightKind = ANTENNA_MEASURED;
    measured.method = 1;
    measured.measuredHeight = 1.5f;
    ASSERT_EQ(mcdbutil_set_segment_antenna(segment, &measured), 0);
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);

    double marks[2][3];
    AntennaBlock setups[2]{};
    for (int i = 0; i < 2; ++i) Mark(i, run->span_start, marks[i], &setups[i]);
    double vertical = 0.0;
    // Turns the slant height of 1.5 m into the vertical one for this antenna and method.
    ASSERT_EQ(TaldrunVerticalHeight(1.5, &vertical, 1, 1), 0);
    // The offset is given along the earth-centred axes, so its length, and not a single component,
    // equals the vertical height.
    const double offset = std::sqrt(setups[1].offset[0] * setups[1].offset[0] + setups[1].offset[1] * setups[1].offset[1] +
                                    setups[1].offset[2] * setups[1].offset[2]);
    EXPECT_NEAR(offset, vertical, 1e-6);
    const Decoded& xyz = *OfType(r, SSF_STATION_XYZ)[1];
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(xyz.num(std::string(1, static_cast<char>('x' + k))),
                    run->lsq_params->row[k][0] - setups[1].offset[k], 1e-9);
    // The station record keeps the height as it was measured, 1.5 m slant, while the mark is
    // reduced by the vertical height.
    EXPECT_NEAR(OfType(r, SSF_STATION)[1]->num("height"), 1.5, 1e-7);
    const Decoded& antenna = *OfType(r, SSF_ANTENNA)[1];
    double method[3] = {};
    ASSERT_EQ(TaldrunMethodOffsets("Generic geodetic antenna", 1, method), 0);
    EXPECT_EQ(antenna.num("antType"), 1);
    EXPECT_EQ(antenna.num("method"), ANTENNA_MEASURED);
    EXPECT_EQ(antenna.num("point"), 1);
    EXPECT_FLOAT_EQ(antenna.num("oz"), setups[1].offset[2]);
    EXPECT_FLOAT_EQ(antenna.num("px"), static_cast<float>(method[0]));
    EXPECT_FLOAT_EQ(antenna.num("py"), static_cast<float>(method[1]));
    // The vector joins the marks.
    const Decoded& components = *OfType(r, SSF_VECTOR_COMPONENTS)[0];
    EXPECT_NEAR(components.num("dz"), marks[1][2] - marks[0][2], 1e-9);
}

// Writes the statistics of the same run with test mode off and on. The count handed back goes from
// 3 to 4, the ionosphere residual being the fourth; TearDown turns the mode off again.
TEST_F(ResultFileOutput, IonoResidualStatisticsOnlyInTestMode)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        test_mode_set(mode);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::int16_t count = 0;
        ASSERT_EQ(ssfout_write_residual_stats(run, f, &count), 0);
        EXPECT_EQ(count, mode ? 4 : 3);
        std::fclose(f);
    }
}

TEST_F(ResultFileOutput, AntennaRecords)
{
    // A known antenna measured by method 1 ("Bottom of notch"): its offsets and the model's text.
    AntennaBlock setup{};
    setup.type = 1;
    setup.heightKind = 1;
    setup.method = 1;
    setup.measuredHeight = 1.5f;
    char model[21] = {};
    // The model name is state of the antenna library, not of the run, so it is saved here and put
    // back once both records are written.
    TaldrunAntennaModel(model);
    ASSERT_EQ(TaldrunSetAntennaModel("NGS-TEST"), 0);
    // The unknown antenna keeps the solution: zero offsets, no text, a warning.
    AntennaBlock unknown = setup;
    // A copy of the known setup with just the type changed, so differences between the two records
    // come from the catalogue lookup.
    unknown.type = 777;
    std::FILE* f = std::fopen(result.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Both calls must return 0: an antenna missing from the catalogue is reported in the log and
    // does not stop the output.
    ASSERT_EQ(ssfout_write_antenna(&setup, f), 0);
    ASSERT_EQ(ssfout_write_antenna(&unknown, f), 0);
    std::fclose(f);
    TaldrunSetAntennaModel(model);
    const std::vector<Decoded> r = Decode(result);
    ASSERT_EQ(TypesOf(r), (std::vector<int>{SSF_ANTENNA, SSF_ANTENNA}));
    double offsets[3] = {};
    ASSERT_EQ(TaldrunMethodOffsets("Generic geodetic antenna", 1, offsets), 0);
    EXPECT_EQ(r[0].num("version"), 4);
    EXPECT_EQ(r[0].num("antType"), 1);
    EXPECT_FLOAT_EQ(r[0].num("px"), static_cast<float>(offsets[0]));
    EXPECT_FLOAT_EQ(r[0].num("py"), static_cast<float>(offsets[1]));
    EXPECT_EQ(r[0].text("name").substr(0, 16), "4e47532d54455354");  // "NGS-TEST"
    EXPECT_EQ(r[1].num("antType"), 777);
    EXPECT_EQ(r[1].num("px") + r[1].num("py") + r[1].num("pz"), 0.0);
    // Forty hex digits are twenty zero bytes, the length of the model's name without its
    // terminator.
    EXPECT_EQ(r[1].text("name"), std::string(40, '0'));
    EXPECT_NE(LogText().find("Antenna type not in the antenna catalogue, written without phase-centre offsets: 777"),
              std::string::npos);
}

TEST_F(ResultFileOutput, CovarianceOfSixStationsIsRefusedBeforeAnythingIsWritten)
{
    // Six stations with estimated coordinates: 18 rows, 171 values, more than a record holds.
    RunFile* more = static_cast<RunFile*>(std::realloc(run->files, 6 * sizeof(RunFile)));
    ASSERT_NE(more, nullptr);
    // The array may have moved, so the old pointers into it are dead. The baseline's base and
    // rover and the run's reference file are set again below, before the writer runs.
    run->files = more;
    // The entries gained by the enlargement hold undefined bytes until they are cleared here.
    for (int i = 2; i < 6; ++i) run->files[i] = RunFile{};
    // Three parameters a station, numbered 1, 4, 7, 10, 13 and 16; here the first station is
    // estimated too.
    for (int i = 0; i < 6; ++i) run->files[i].position_param = static_cast<std::uint16_t>(1 + 3 * i);
    run->file_count = 6;
    run->baselines[0].base_file = &run->files[0];
    run->baselines[0].rover_file = &run->files[1];
    run->reference_file = &run->files[0];
    // Equal sizes before and after show that the refusal comes ahead of the first record, so the
    // file holds no part of a solution.
    const auto before = std::filesystem::file_size(result);
    EXPECT_EQ(ssfout_write_solution(run, 7), 12);
    EXPECT_EQ(std::filesystem::file_size(result), before);
    const std::string log = LogText();
    EXPECT_NE(log.find("does not fit the result file; the solution is kept in the database only. Stations: 6"),
              std::string::npos)
        << log;
    // Five fit one record: 15 rows, 120 values.
    run->file_count = 5;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EngineMatrix* big = nullptr;
    // The run's own covariance has five rows, too few for five stations, so a matrix of 15 by 15
    // takes its place for this call. The original is put back before the larger one is freed, as
    // the run still uses it.
    ASSERT_EQ(mmalloc(15, 15, 2, &big), 0);
    EngineMatrix* kept = run->lsq_covariance;
    run->lsq_covariance = big;
    EXPECT_EQ(ssfout_write_covariance(run, f), 0);
    run->lsq_covariance = kept;
    mfree(&big);
    // 120 doubles take 960 bytes; with the ten bytes around them the record is 970 bytes long.
    EXPECT_EQ(std::ftell(f), 4 + 4 + 8 * 120 + 2);
    std::fclose(f);
    // Brings the file count and the parameter numbers back to those of the pass setup before
    // TearDown frees the run.
    run->file_count = 2;
    for (int i = 0; i < 2; ++i) run->files[i].position_param = i == 1 ? 1 : 0;
}

TEST_F(ResultFileOutput, MissingResultFileIsMadeWithItsOpeningRecordsAndTracking)
{
    // Removes the empty file from SetUp, so the writer has to make the file itself.
    std::filesystem::remove(result);
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);
    // The opening records and each file's tracking, then the solution.
    std::vector<int> types = TypesOf(r);
    // Guards the iterator range that follows, which would run past the end of a shorter list.
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(std::vector<int>(types.begin(), types.begin() + 3),
              (std::vector<int>{SSF_POSITION_HEADER, SSF_TEXT, SSF_CONTROLS}));
    const auto obsFiles = OfType(r, SSF_OBS_FILE);
    ASSERT_EQ(obsFiles.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(obsFiles[i]->num("id"), run->files[i].file_id);
        EXPECT_EQ(obsFiles[i]->num("startWeek"), run->span_start.week);
        EXPECT_EQ(obsFiles[i]->num("startSec"), run->span_start.seconds);
        EXPECT_EQ(obsFiles[i]->num("endSec"), run->span_end.seconds);
    }
    EXPECT_EQ(OfType(r, SSF_RECEIVER).size(), 2u);
    const auto head = std::find(types.begin(), types.end(), SSF_SOLUTION);
    ASSERT_NE(head, types.end());
    // The last record before the solution's head is a receiver, so the tracking of both files is
    // complete before the solution starts.
    EXPECT_EQ(*(head - 1), SSF_RECEIVER);
    // The header took the first station as its reference.
    EXPECT_EQ(r[0].num("state"), 0);
    EXPECT_EQ(r[0].num("epochs"), 1);
    SolutionDetail* d = ssfdtl_read(result.c_str(), 1, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->solution_type, 8);
    ssfdtl_free(d);
    char name1[20] = {}, name2[20] = {};
    EngineList* both = list_create();
    ASSERT_EQ(ph_tracking_read(result.c_str(), 0, name1, name2, both), 0);
    // A lower bound: the tracking must hold at least one entry for each satellite of the baseline.
    EXPECT_GE(list_length(both), run->baselines[0].baseline_sv_count);
    ph_tracking_free(both);

    // A file whose tracking cannot be written fails the output and leaves no file behind.
    std::filesystem::remove(result);
    // No file with this number is in the database, so its tracking cannot be written. The number
    // is put back right after the call, because the run is still in use.
    run->files[1].file_id = 9;
    EXPECT_EQ(ssfout_write_solution(run, 7), 12);
    run->files[1].file_id = 2;
    EXPECT_FALSE(std::filesystem::exists(result));
    // The same name with .new added must be gone as well, not just the result file.
    EXPECT_FALSE(std::filesystem::exists(result + ".new"));
}

TEST_F(ResultFileOutput, StationTextsOfTheInstalledWriterAreTheSegmentsPointNames)
{
    // SetUp reset the output seams, so the engine's own text writer has to be installed before it
    // can be tested.
    ssfout_install_seams();
    // The rover's occupation is named, the base's is not (the converted files name both by their
    // station notes: the base's name is taken away).
    for (int i = 0; i < 2; ++i) {
        // The record set is opened for writing by file number, and the segment is the one in force
        // at the run's start. The changed field reaches the database only with the write that
        // follows, and the set is closed before the solution is written.
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(run->files[i].file_id), MCDB_WRITE);
        ASSERT_NE(set, nullptr);
        McdbNode* node = mcdbseg_find_at_time(set, &run->span_start);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(mcdbseg_set_field(node, 42, i == 1 ? "3040 pillar" : ""), 0);
        ASSERT_EQ(mcdbseg_write(set, node), 0);
        mcdbseg_close(set);
    }
    ASSERT_EQ(ssfout_write_solution(run, 7), 0) << LogText();
    const std::vector<Decoded> r = Decode(result);
    const auto texts = OfType(r, SSF_STATION_TEXT);
    // An empty name gives no text record at all, so one record remains for two stations.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text("data"), "333034302070696c6c6172");  // "3040 pillar"
    // It closes the second station's group.
    const std::vector<int> types = TypesOf(r);
    const auto at = std::find(types.begin(), types.end(), SSF_STATION_TEXT);
    EXPECT_EQ(*(at - 1), SSF_POSITION_OFFSET);
}

TEST_F(ResultFileOutput, EndOfPassUpdateWritesTheResultFile)
{
    ssfout_install_seams();
    // Replaces the database store and hands out 41, a number unlike 7, so the name of the file
    // that appears shows which of the two was used.
    estimator_seams().store_solution = [](EstimatorRun*, std::uint32_t, std::uint32_t* id) -> std::int16_t {
        *id = 41;
        return 0;
    };
    // The result file of the solution number (7), not of the stored record's number, which does
    // not exist yet: the update makes it.
    std::filesystem::remove(result);
    // Calls the update instead of the writer, so this also shows that the installed entry is
    // reached from the end of a pass.
    ASSERT_EQ(run_state_update(run, 7), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("00000041.sst")));
    const std::vector<Decoded> r = Decode(result);
    // The file did not exist, so it must hold the tracking of both files as well as one complete
    // solution.
    EXPECT_EQ(OfType(r, SSF_OBS_FILE).size(), 2u);
    EXPECT_EQ(OfType(r, SSF_SOLUTION).size(), 1u);
    EXPECT_EQ(OfType(r, SSF_COVARIANCE).size(), 1u);
}

// The used spans of one satellite's ambiguity spans under the observation edits of a pair.
TEST(UsedSpans, EditsCutTheSpans)
{
    obsedit_free_all();
    const GpsTime base{1330, {}, 1000.0};
    auto at = [&base](double s) {
        GpsTime t = base;
        gps_time_add(&t, s);
        return t;
    };
    // Edits and expected spans are seconds from the base time. The case with two edits is worked
    // as follows: 100 to 150 leaves 0 to 100 and 150 to 600, then 400 to 450 cuts the second piece
    // into 150 to 400 and 450 to 600.
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> edits;
        std::vector<std::pair<double, double>> used;  // of the span 0 .. 600
    };
    const Case cases[] = {
        {"no edit", {}, {{0, 600}}},
        {"equal", {{0, 600}}, {}},
        {"covering", {{-30, 630}}, {}},
        {"inside", {{200, 300}}, {{0, 200}, {300, 600}}},
        {"two inside", {{100, 150}, {400, 450}}, {{0, 100}, {150, 400}, {450, 600}}},
        {"over the end", {{500, 700}}, {{0, 500}}},
        {"over the start", {{-100, 120}}, {{120, 600}}},
        {"apart", {{700, 800}}, {{0, 600}}},
    };
    const ObsCode l1{OBSKIND_PHASE, COMB_L1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Edits add up in shared state, so each case starts from an empty list.
        obsedit_free_all();
        for (const auto& e : c.edits) {
            const GpsTime s = at(e.first), t = at(e.second);
            // The edit is stored for the pair 4, 9 and the spans are asked for with 9, 4, so the
            // order of the two files must not matter.
            ASSERT_EQ(obsedit_apply(4, 9, &l1, 14, &s, &t, 0), 0);
        }
        std::vector<UsedSpan> spans = {{at(0), at(600)}};
        const std::vector<UsedSpan> used = ssfout_used_spans(9, 4, 14, 1, spans);
        // The number of spans is asserted before the loop, which indexes the expected list by the
        // same counter. For an edit that covers the whole span both lists are empty.
        ASSERT_EQ(used.size(), c.used.size());
        for (std::size_t k = 0; k < used.size(); ++k) {
            EXPECT_NEAR(gps_time_diff(&used[k].start, &base), c.used[k].first, 1e-9);
            EXPECT_NEAR(gps_time_diff(&used[k].end, &base), c.used[k].second, 1e-9);
        }
        // Another band and another satellite are not edited.
        std::vector<UsedSpan> other = {{at(0), at(600)}};
        // Here the same edits are in force but concern L1 and satellite 14, so band 2 and
        // satellite 15 must keep their one span, even where the edit covers all of it.
        EXPECT_EQ(ssfout_used_spans(9, 4, 14, 2, other).size(), 1u);
        EXPECT_EQ(ssfout_used_spans(9, 4, 15, 1, other).size(), 1u);
    }
    // Leaves no edits behind for tests that run later in the same process.
    obsedit_free_all();
}

}  // namespace result_file_output_test
