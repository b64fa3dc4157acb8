// The run record's set-up steps, the processing manager and the ionosphere manager: settings,
// numbering, a-priori values, parameter changes, the end-of-pass update and the ionosphere terms,
// with numpy as the oracle of the matrix results.
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/crssf.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/obstrk.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace run_manager_test {

using suite_testing::readFile;

// Runs the Python program (numpy imported as np) and answers the numbers it prints.
std::vector<double> python(const std::string& program)
{
    // Declared first, dir outlives the child process that reads the script from it.
    suite_testing::TempDir dir;
    const std::string script = dir.write("oracle.py", "import numpy as np\n" + program);
    std::string out;
    // If the shell cannot be started, out stays empty and the caller gets an empty vector. The
    // callers assert the number of values before indexing, so a failed oracle stops the test
    // there.
    if (FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose waits for Python and gives its exit status, which is non-zero after an exception,
        // for instance when numpy cannot be imported. EXPECT is used because an ASSERT needs a
        // function returning void.
        EXPECT_EQ(pclose(p), 0) << "python failed";
    }
    std::istringstream in(out);
    std::vector<double> values;
    // Reading stops at the first token that is not a number, so stray output shortens the vector
    // and trips the caller's size check.
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// Seventeen significant digits carry a double to decimal and back unchanged, so Python computes
// from exactly the values the engine holds.
std::string text(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Writes the matrix as a literal of nested lists; Python accepts the trailing commas. A column
// vector of 2 rows becomes np.array([[a,],[b,],]), still two-dimensional, which is why the caller
// that wants a plain vector appends [:,0].
std::string pyMatrix(const EngineMatrix* m)
{
    std::string s = "np.array([";
    for (std::uint16_t i = 0; i < m->rows; ++i) {
        s += "[";
        for (std::uint16_t j = 0; j < m->columns; ++j) s += text(m->row[i][j]) + ",";
        s += "],";
    }
    return s + "])";
}

// Fixture of the tests below. The modules under test keep process-wide state, so it is reset
// before and after each test; makeRun builds a run by hand where the satellite and phase data of a
// real one are not needed.
class RunManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        log_set_file_name(logPath.c_str());
        log_set_level(10);
        ASSERT_EQ(log_open(LOG_REPLACE), 0);
        init_default_controls(&controls);
    }
    void TearDown() override
    {
        // A test that frees its run itself has to set run back to null, or it would be freed a
        // second time here.
        estimator_run_free(run);
        reset();
        // The settings file lies under CORVANE_HOME, outside the fixture's temporary directory, so
        // it is removed by name. An empty path means that the test wrote no settings.
        if (!settingsPath.empty()) std::remove(settingsPath.c_str());
    }
    // Puts the modules' global state back. This matters most for the seams: the tests install
    // lambdas that capture their local variables by reference, and these must not be called once
    // the test has returned.
    void reset()
    {
        log_reset_state();
        res_string_reset_state();
        matrix_reset_state();
        estimator_seams_reset();
        ionomngr_reset_state();
        ph_gambi_reset_state();
        profile_reset_state();
        test_mode_set(0);
    }
    // The log is closed for the read and opened again without LOG_REPLACE, so a test can call this
    // several times and go on logging in between.
    std::string logged()
    {
        log_close();
        const std::string t = readFile(logPath);
        log_open(0);
        return t;
    }
    void writeSettings(const std::string& body)
    {
        // CORVANE_HOME must be set in the environment, since a std::string cannot be built from a
        // null pointer. Each call overwrites the file of the one before, so settings do not add up
        // over the cases of a table.
        settingsPath = std::string(std::getenv("CORVANE_HOME")) + "/pelmora.ini";
        FILE* f = std::fopen(settingsPath.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(("[FERRIX]\n" + body).c_str(), f);
        std::fclose(f);
        // This comes after the write, so that the next lookup starts from the new file and not
        // from what the profile module held before.
        profile_reset_state();
    }

    // A run of the files (ids 1..n, zenith intervals each) and the pairs; every baseline active
    // with the flags.
    void makeRun(const std::vector<std::uint16_t>& zenith, const std::vector<RunPair>& pairs, std::uint32_t flags)
    {
        run = estimator_run_alloc(&controls);
        ASSERT_NE(run, nullptr);
        run->file_count = static_cast<std::uint16_t>(zenith.size());
        // Zeroed memory matters here: parameter numbers, flags and pointers that are not filled in
        // below start at 0, and a parameter number of 0 means that the file has no such parameter.
        // The run takes the array along to estimator_run_free.
        run->files = static_cast<RunFile*>(std::calloc(zenith.size(), sizeof(RunFile)));
        for (std::size_t f = 0; f < zenith.size(); ++f) {
            RunFile& file = run->files[f];
            // File ids and ordinals count from 1, as the RunPair entries do, which leaves 0 free
            // for "no file".
            file.file_id = static_cast<std::uint32_t>(f + 1);
            file.file_ordinal = static_cast<std::uint16_t>(f + 1);
            file.tropo_interval_count = zenith[f];
            file.tropo_interval_length = 3600.0;
            // A file's a-priori state is X, Y, Z followed by its zenith delays, so a file with 2
            // intervals gets a vector of 5 and a 5 by 5 covariance.
            const std::uint16_t n = static_cast<std::uint16_t>(3 + zenith[f]);
            ASSERT_EQ(mmalloc(n, 1, 1, &file.apriori_vector), 0);
            ASSERT_EQ(mmalloc(n, n, 2, &file.apriori_covariance), 0);
            // A variance of 1e20 leaves each value practically free, as its weight is 1e-20, while
            // the matrix can still be inverted. A zero on the diagonal would make it singular.
            for (std::uint16_t i = 0; i < n; ++i) file.apriori_covariance->row[i][i] = 1e20;
        }
        run->baseline_count = static_cast<std::uint16_t>(pairs.size());
        run->baselines = static_cast<RunBaseline*>(std::calloc(pairs.size(), sizeof(RunBaseline)));
        for (std::size_t b = 0; b < pairs.size(); ++b) {
            RunBaseline& baseline = run->baselines[b];
            baseline.baseline_active = 1;
            // The baselines point into run->files, so that array has to exist first and must not
            // move afterwards. File 0 gives a null pointer: the pair {0, 1} is a single station
            // without a base.
            baseline.base_file = pairs[b].base ? &run->files[pairs[b].base - 1] : nullptr;
            baseline.rover_file = pairs[b].rover ? &run->files[pairs[b].rover - 1] : nullptr;
            baseline.baseline_param_flags = flags;
            // One ionosphere-free phase observable is enough for most set-up steps; tests that
            // need another change it after this call.
            baseline.observable_count = 1;
            baseline.observables[0].observable[0] = OBSKIND_PHASE;
            baseline.observables[0].observable[1] = COMB_IONO_FREE;
        }
        run->epoch_interval = 30.0;
        run->processing_mode = RUN_MODE_STATIC;
    }

    auto_control_t controls{};
    EstimatorRun* run = nullptr;
    suite_testing::TempDir dir;
    // The initializer uses dir, so dir has to stay declared above it: members are initialized in
    // the order of their declaration.
    std::string logPath = dir.file("ferrix.log");
    std::string settingsPath;
};

// ---- settings of the run

TEST_F(RunManager, SettingsOfPelmoraSteerTheRunsCopyOfTheControls)
{
    // The start values of -1 are none that the settings below produce, so a seam that was not
    // called shows up in the comparison.
    int swapBase = -1;
    double slipCutoff = -1.0;
    estimator_seams().control_set_swap_base = [&](int on) { swapBase = on; };
    estimator_seams().control_set_slip_cutoff = [&](double c) { slipCutoff = c; };
    // The first columns are what goes in: the settings, the two fit orders, StaticNetwork, the
    // test mode and the zenith interval. The rest is what the run's copy must hold afterwards,
    // with 0 coefficients standing for no antenna calibration.
    struct Case {
        const char* ini;
        std::uint16_t elevation, azimuth;
        std::uint8_t staticNetwork;
        int testMode;
        std::uint32_t zenith;
        std::uint32_t zenithAfter;
        int swap;
        std::uint16_t coefficients, elevationAfter, azimuthAfter;
        std::int32_t orientation[3];
    };
    // Orders of 25 and 30 come out as 20 and 20, and azimuth 5 over elevation 3 as 3. The
    // coefficient counts then follow n(n+2): 20 gives 440, 3 gives 15 and 2 gives 8. Orders of 0
    // leave the calibration off even with AntCalibrate=1, while StaticNetwork 5 turns it on with
    // AntCalibrate=0. An interval of 1800 s is raised to 3600, kept in test mode, and dropped to 0
    // under calibration.
    const Case cases[] = {
        {"SwapBase=0\nAntCalibrate=1\nAntennaOrientation=5\n", 25, 30, 0, 0, 1800, 0, 0, 440, 20, 20, {5, 0, 0}},
        {"AntCalibrate=1\n", 3, 5, 0, 0, 0, 0, 1, 15, 3, 3, {0, 0, 0}},
        {"AntCalibrate=1\n", 0, 0, 0, 0, 1800, 3600, 1, 0, 0, 0, {0, 0, 0}},
        {"AntCalibrate=0\n", 2, 2, 5, 0, 0, 0, 1, 8, 2, 2, {0, 0, 0}},
        {"AntennaOrientation=1 -2 3\n", 2, 2, 0, 1, 1800, 1800, 1, 0, 2, 2, {1, -2, 3}},
        {"SlipCutoff=0.1\n", 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeSettings(c.ini);
        test_mode_set(c.testMode);
        auto_control_t block = controls;
        block.ElFitOrder = c.elevation;
        block.AzFitOrder = c.azimuth;
        block.StaticNetwork = c.staticNetwork;
        block.EstimatedZDelayInterval = c.zenith;
        EstimatorRun* r = estimator_run_alloc(&block);
        block.ElFitOrder = 99;  // the run keeps its own copy
        ASSERT_EQ(run_controls_setup(r), 0);
        EXPECT_EQ(swapBase, c.swap);
        EXPECT_EQ(r->antcal_coef_count, c.coefficients);
        // Estimating the antenna pattern excludes applying a known one, so the calibration cases
        // expect the phase correction and both antenna switches off; the other cases keep their
        // orders and have the switches on.
        if (c.coefficients) {
            EXPECT_EQ(r->controls.ElFitOrder, c.elevationAfter);
            EXPECT_EQ(r->controls.AzFitOrder, c.azimuthAfter);
            EXPECT_EQ(r->controls.AntPhaseCorrEnable, 0);
            EXPECT_EQ(r->controls.FinalSolnType, 8);
            EXPECT_EQ(r->apply_antenna_model, 0);
            EXPECT_EQ(r->second_antenna_switch, 0);
        } else {
            EXPECT_EQ(r->controls.ElFitOrder, c.elevation);
            EXPECT_EQ(r->apply_antenna_model, 1);
            EXPECT_EQ(r->second_antenna_switch, 1);
        }
        EXPECT_EQ(r->controls.EstimatedZDelayInterval, c.zenithAfter);
        // Values missing from the setting stay 0: "5" gives 5, 0, 0, and negative angles such as
        // -2 are kept.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(r->antenna_orientation[k], c.orientation[k]);
        estimator_run_free(r);
    }
    // The seam holds the value of its last call. The case with SlipCutoff stands last in the
    // table, and this check relies on that.
    EXPECT_DOUBLE_EQ(slipCutoff, 0.1);
    // One line for the one interval raised outside test mode.
    const std::string log = logged();
    // Equal positions from both ends rule out a second line, but they also match when the line is
    // absent, as both are then npos. The next check therefore asks for the number itself.
    EXPECT_EQ(log.find("Zenith delay interval raised to (s): 3600"), log.rfind("Zenith delay interval raised to (s): 3600"));
    EXPECT_NE(log.find("3600"), std::string::npos);

    // Held stations under forced kinematic processing.
    auto_control_t held = controls;
    held.HoldStationPositionsFixed = 1;
    held.ForceKinematicProcessing = 1;
    EstimatorRun* r = estimator_run_alloc(&held);
    run_controls_setup(r);
    // The two settings contradict each other and the kinematic one wins: the hold is cleared, and
    // the forced setting changes from 1 to 99 in the run's copy.
    EXPECT_EQ(r->controls.HoldStationPositionsFixed, 0);
    EXPECT_EQ(r->controls.ForceKinematicProcessing, 99);
    estimator_run_free(r);
}

TEST_F(RunManager, NullControlsCopyTheCurrentBlock)
{
    // The block is changed again after the allocation, so 13 in the run proves a copy; a kept
    // pointer would show 14.
    current_controls()->ElevationMask = 13;
    EstimatorRun* r = estimator_run_alloc(nullptr);
    current_controls()->ElevationMask = 14;
    EXPECT_EQ(r->controls.ElevationMask, 13);
    estimator_run_free(r);
    // The current block is global and not covered by the fixture's reset, so the test puts it back
    // itself.
    blpcntl_reset_state();
}

TEST_F(RunManager, AmbiguityModeAndCombinations)
{
    struct Mode {
        std::uint32_t full, half;
        int halfCycleSwitch;
        std::int32_t mode, kind;
    };
    // With 1000 full-cycle observations, 100 half-cycle ones leave mode 1 and 201 give mode 2. The
    // half-cycle switch gives mode 2 without any such observation, and an empty tally stays at
    // mode 1, so the share must not be formed by dividing by zero.
    for (const Mode& m : {Mode{0, 500, 0, 2, 5}, Mode{1000, 100, 0, 1, 3}, Mode{1000, 201, 0, 2, 5},
                          Mode{1000, 0, 1, 2, 5}, Mode{0, 0, 0, 1, 3}}) {
        estimator_seams().control_half_cycle = [&] { return m.halfCycleSwitch; };
        ObservableTally tally{};
        tally.entry[TALLY_L2_FULL_PHASE].obs_count = m.full;
        tally.entry[TALLY_L2_HALF_PHASE].obs_count = m.half;
        EXPECT_EQ(run_decide_ambiguity_mode(&tally), m.mode);
        std::int32_t mode = 0, kind = 0;
        // The decision is also read back from the phase module, since the later steps take the
        // mode from there and not from the return value. Kind 5 goes with mode 2 and kind 3 with
        // mode 1.
        ph_ambiguity_mode(&mode, &kind);
        EXPECT_EQ(mode, m.mode);
        EXPECT_EQ(kind, m.kind);
    }

    struct Combination {
        std::uint8_t phaseModel;
        std::int32_t modeTwo;
        double length;
        std::int16_t status, kind;
        std::uint8_t first, second;
    };
    makeRun({0, 0}, {{1, 2}}, 0);
    // The cutoff is in kilometres and the baseline lengths are in metres. With 10, phase model 1
    // gives kind 3 at 9000 m and kind 5 at 12000 m, and mode two of the store gives kind 5 on the
    // short baseline as well.
    run->controls.WLNLCutoff = 10;
    for (const Combination& c : {Combination{1, 0, 9000.0, 0, 3, 4, 5}, Combination{1, 0, 12000.0, 0, 5, 4, 1},
                                 Combination{1, 1, 9000.0, 0, 5, 4, 1}, Combination{2, 0, 9000.0, 0, 5, 4, 1},
                                 Combination{3, 0, 9000.0, 0, 4, 1, 2}, Combination{4, 0, 9000.0, 38, 0, 0, 0}}) {
        run->controls.PhaseModel = c.phaseModel;
        run->store_mode_two = c.modeTwo;
        run->baselines[0].apriori_length = c.length;
        // Cleared before each call, so that the refused phase model 4 (status 38) can be seen to
        // leave the kind and both combinations untouched.
        run->amb_kind = 0;
        run->amb_combination[0] = run->amb_combination[1] = 0;
        EXPECT_EQ(run_ambiguity_combinations(run), c.status);
        EXPECT_EQ(run->amb_kind, c.kind);
        EXPECT_EQ(run->amb_combination[0], c.first);
        EXPECT_EQ(run->amb_combination[1], c.second);
    }
}

TEST_F(RunManager, EpochCountAndZenithDelayConstraintsAgainstNumpy)
{
    makeRun({4}, {{0, 1}}, 0);
    // One hour at 15 s is 240 intervals. Counting both ends makes 241 epochs, and the function
    // answers one more than that, 242.
    run->span_start = GpsTime{1800, {}, 3600.0};
    run->span_end = GpsTime{1800, {}, 7200.0};
    run->epoch_interval = 15.0;
    EXPECT_EQ(run_epoch_count(run), 242);

    writeSettings("Za=0.3\nZr=0.02\n");
    RunFile& file = run->files[0];
    file.tropo_interval_length = 1800.0;
    // A value left over from earlier processing; the constraint step has to set the index back to
    // 0.
    file.tropo_interval_index = 3;
    ASSERT_EQ(tropo_zenith_constraints(run, &file, 3), 0);
    EXPECT_EQ(file.tropo_interval_index, 0);
    // The weight between neighbours is 1/(0.02² · 0.5) = 5000, with 0.5 the interval in hours, and
    // it falls with the square of the distance: 1250 two intervals apart, about 556 three apart.
    // Without the absolute term 1/0.3² on the diagonal the rows would sum to zero and the matrix
    // could not be inverted.
    const std::vector<double> expected = python(
        "n=4; w=1/(0.02**2*1800/3600.0)\n"
        "W=np.zeros((n,n))\n"
        "for i in range(n):\n"
        "  for j in range(n):\n"
        "    if i!=j: W[i,j]=-w/(i-j)**2\n"
        "  W[i,i]=1/0.3**2+sum(w/(i-j)**2 for j in range(n) if j!=i)\n"
        "for v in np.linalg.inv(W).flatten(): print(repr(v))\n");
    ASSERT_EQ(expected.size(), 16u);
    // The zenith block starts at row and column 3, behind the coordinates. The elements linking it
    // to the coordinates stay zero, which the check after the loop samples.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(file.apriori_covariance->row[3 + i][3 + j], expected[i * 4 + j], 1e-12 * std::fabs(expected[i * 4 + j]) + 1e-15);
    EXPECT_EQ(file.apriori_covariance->row[0][3], 0.0);
}

// ---- numbering

TEST_F(RunManager, ParametersAreNumberedBaseBeforeRoverEachFileOnce)
{
    // The expected position and tropo numbers are listed by file, count from 1 and name the first
    // parameter of each group; 0 means that the file has none.
    struct Case {
        const char* what;
        std::vector<std::uint16_t> zenith;
        std::vector<RunPair> pairs;
        std::uint32_t flags;
        std::uint32_t reference;
        double length;
        std::vector<std::uint16_t> position, tropo;
        std::uint16_t n;
    };
    const std::uint32_t xyz = PARAM_COORDINATES;
    const std::uint32_t xyzZ = PARAM_COORDINATES | PARAM_ZENITH_DELAYS;
    // In the second case file 1 takes 1 to 3 for its coordinates and 4 to 5 for its zenith delays,
    // so file 2 starts at 6 and 9 and the total is 10. A reference file gives up its coordinates;
    // at 299 km it has no zenith delays either, at 301 km it keeps them. With nothing requested
    // the matrices still have one row, not zero.
    const Case cases[] = {
        {"shared base", {0, 0, 0}, {{1, 2}, {1, 3}}, xyz, 0, 1000.0, {1, 4, 7}, {0, 0, 0}, 9},
        {"zenith delays follow coordinates", {2, 2}, {{1, 2}}, xyzZ, 0, 1000.0, {1, 6}, {4, 9}, 10},
        {"short reference: nothing", {2, 2}, {{1, 2}}, xyzZ, 1, 299000.0, {0, 1}, {0, 4}, 5},
        {"long reference: zenith only", {2, 2}, {{1, 2}}, xyzZ, 1, 301000.0, {0, 3}, {1, 6}, 7},
        {"nothing requested", {0, 0}, {{1, 2}}, 0, 0, 1000.0, {0, 0}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeRun(c.zenith, c.pairs, c.flags);
        run->reference_file_id = c.reference;
        for (std::uint16_t b = 0; b < run->baseline_count; ++b) run->baselines[b].apriori_length = c.length;
        ASSERT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
        for (std::size_t f = 0; f < c.position.size(); ++f) {
            EXPECT_EQ(run->files[f].position_param, c.position[f]) << "file " << f + 1;
            EXPECT_EQ(run->files[f].tropo_param, c.tropo[f]) << "file " << f + 1;
        }
        EXPECT_EQ(run->lsq_params->rows, c.n);
        EXPECT_EQ(run->lsq_covariance->rows, c.n);
        EXPECT_EQ(run->apriori_weights->rows, c.n);
        // The next case builds a new run into the same member, so the old one is freed first and
        // the pointer cleared for TearDown.
        estimator_run_free(run);
        run = nullptr;
    }

    struct PerEpoch {
        std::uint16_t differencing, files, m;
    };
    // The counts are multiples of 12 and 11: 24 = 2 · 12, 12 = 1 · 12, 22 = 2 · 11 and 11 = 1 ·
    // 11. Differencing 5 needs two files and gives 0 for one; 9 gives 0 as well.
    for (const PerEpoch& p : {PerEpoch{5, 2, 11}, PerEpoch{8, 3, 22}, PerEpoch{1, 2, 24}, PerEpoch{2, 2, 12},
                              PerEpoch{3, 2, 22}, PerEpoch{9, 2, 0}, PerEpoch{5, 1, 0}})
        EXPECT_EQ(run_observations_per_epoch(p.differencing, p.files), p.m) << p.differencing << " " << p.files;
}

TEST_F(RunManager, EditingOfTheTripleDifferencePassIsAlwaysOn)
{
    makeRun({0, 0}, {{1, 2}}, PARAM_COORDINATES);
    // With the edit test switched off the triple-difference pass still edits, and with its own
    // multiplier of 3.5 instead of the 5.0 of the controls.
    run->controls.ObsEditTest = 0;
    run->controls.ObsEditMultiplier = 5.0f;
    ASSERT_EQ(run_pass_setup(run, 1, 3, 8, 0, 1), 0);
    EXPECT_EQ(run->lsq->edit_option, 1);
    EXPECT_EQ(run->lsq->confidence_test, 0);
    EXPECT_FLOAT_EQ(run->lsq->edit_multiplier, 3.5f);
    ASSERT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
    // The same run is set up again for another pass: the forced editing must not stick, and from
    // here on the controls decide.
    EXPECT_EQ(run->lsq->edit_option, 0);
    run->controls.ObsEditTest = 2;
    ASSERT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
    EXPECT_EQ(run->lsq->edit_option, 1);
    EXPECT_EQ(run->lsq->confidence_test, 1);
    EXPECT_FLOAT_EQ(run->lsq->edit_multiplier, 5.0f);
}

TEST_F(RunManager, RemovalTakesATripleAsAWholeAndRefusesZenithDelays)
{
    // Three rovers on base 1: file 3 is numbered before file 2, so the later index belongs to the
    // earlier file in the table.
    makeRun({0, 0, 0, 2}, {{1, 3}, {1, 2}, {1, 4}}, PARAM_COORDINATES | PARAM_ZENITH_DELAYS);
    ASSERT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
    // The order is base 1 (1 to 3), file 3 (4 to 6), file 2 (7 to 9) and file 4 (10 to 12, zenith
    // delays 13 and 14). The assertions fix this layout because all numbers further down rest on
    // it.
    ASSERT_EQ(run->files[2].position_param, 4);
    ASSERT_EQ(run->files[1].position_param, 7);
    ASSERT_EQ(run->files[3].position_param, 10);
    ASSERT_EQ(run->files[3].tropo_param, 13);
    ASSERT_EQ(run->lsq_params->rows, 14);
    // Each row gets a value of its own, so that a row that moves to the wrong place or stays
    // behind can be told from its neighbours.
    for (std::uint16_t i = 0; i < 14; ++i) {
        run->lsq_params->row[i][0] = 100.0 + i;
        run->apriori_values->row[i][0] = 200.0 + i;
        run->param_obs_counts[i] = i;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> renumbered;
    estimator_seams().amb_renumber_parameters = [&](EstimatorRun*, std::uint16_t k, std::uint16_t s) {
        renumbered.emplace_back(k, s);
    };

    // Parameter 13 is a zenith delay: the call answers -1 and leaves sizes and numbers as they
    // were. 0 is no parameter number, as these count from 1, and gives 12.
    EXPECT_EQ(run_remove_parameter(run, 13), -1);
    EXPECT_EQ(run->lsq_params->rows, 14);
    EXPECT_EQ(run->files[1].position_param, 7);
    EXPECT_EQ(run_remove_parameter(run, 0), 12);

    // Parameter 5 is the Y of file 3, yet 4 to 6 go together. What came after moves down by three:
    // 7 to 4, 10 to 7 and 13 to 10. File 1, which came before, keeps its number.
    ASSERT_EQ(run_remove_parameter(run, 5), 0);
    EXPECT_EQ(run->files[2].position_param, 0);
    EXPECT_EQ(run->files[1].position_param, 4);
    EXPECT_EQ(run->files[3].position_param, 7);
    EXPECT_EQ(run->files[3].tropo_param, 10);
    EXPECT_EQ(run->files[0].position_param, 1);
    EXPECT_EQ(run->lsq_params->rows, 11);
    EXPECT_EQ(run->apriori_values->rows, 11);
    EXPECT_EQ(run->apriori_weights->rows, 11);
    EXPECT_EQ(run->apriori_weights->columns, 11);
    // Row 3 now holds what was row 6. Parameters, a-priori values and observation counts have to
    // move in step, or a value would be paired with another parameter's count.
    EXPECT_EQ(run->lsq_params->row[3][0], 106.0);
    EXPECT_EQ(run->apriori_values->row[3][0], 206.0);
    EXPECT_EQ(run->param_obs_counts[3], 6);
    // The ambiguities hear of the removal once, with the first number removed and how many went;
    // the two refused calls must not reach them.
    ASSERT_EQ(renumbered.size(), 1u);
    EXPECT_EQ(renumbered[0], std::make_pair(std::uint16_t(4), std::uint16_t(3)));
    EXPECT_NE(logged().find("Coordinates removed (no observations), file and parameters: 3 4 6"), std::string::npos);
}

TEST_F(RunManager, PruningRemovesUntouchedParametersAndAddingAppends)
{
    makeRun({0, 0, 0}, {{1, 2}, {1, 3}}, PARAM_COORDINATES);
    ASSERT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
    // File 2's X is seen, its Y and Z are not (the triple goes as a whole); file 3 is seen nowhere.
    for (int i : {0, 1, 2, 3}) run->param_obs_counts[i] = 1;
    // Counts exist for rows 0 to 3: all of file 1 and the X of file 2. Only file 1's three
    // parameters are left, as one seen coordinate does not save a triple.
    ASSERT_EQ(run_prune_parameters(run), 0);
    EXPECT_EQ(run->files[0].position_param, 1);
    EXPECT_EQ(run->files[1].position_param, 0);
    EXPECT_EQ(run->files[2].position_param, 0);
    EXPECT_EQ(run->lsq_params->rows, 3);

    const double values[2] = {1.5, -2.5};
    const double variances[2] = {4.0, 0.25};
    std::uint16_t first = 0;
    ASSERT_EQ(run_add_parameters(run, 2, values, variances, &first), 0);
    // The answer is the number of the first new parameter, counted from 1: three were left, so it
    // is 4, found in row 3.
    EXPECT_EQ(first, 4);
    EXPECT_EQ(run->lsq_params->rows, 5);
    EXPECT_EQ(run->lsq_params->row[4][0], -2.5);
    EXPECT_EQ(run->apriori_values->row[3][0], 1.5);
    // The covariance takes the variance as given and the weights its inverse: variance 4 becomes
    // weight 0.25 in row 3, variance 0.25 becomes weight 4 in row 4.
    EXPECT_EQ(run->lsq_covariance->row[4][4], 0.25);
    EXPECT_EQ(run->apriori_weights->row[3][3], 0.25);
    EXPECT_EQ(run->apriori_weights->row[4][4], 4.0);
    // The places the removed parameters left behind start at zero.
    EXPECT_EQ(run->apriori_weights->row[3][4], 0.0);
    EXPECT_EQ(run->apriori_weights->row[0][3], 0.0);
    // The least-squares object holds the a-priori weights too, so an added parameter has to reach
    // this matrix as well as the run's own.
    EXPECT_EQ(lsq_matrix(run->lsq, 9)->row[4][4], 4.0);
    EXPECT_EQ(run->param_obs_counts[4], 0);

    // Growth beyond the first capacity.
    const double more[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double moreVariances[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The set-up was made for 9 parameters; 5 + 8 = 13 exceed that, so the storage has to grow
    // with the old values kept and the new off-diagonal places at zero.
    ASSERT_EQ(run_add_parameters(run, 8, more, moreVariances, &first), 0);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(run->lsq_params->rows, 13);
    EXPECT_EQ(run->apriori_values->row[12][0], 8.0);
    EXPECT_EQ(run->apriori_weights->row[12][12], 1.0);
    EXPECT_EQ(run->apriori_weights->row[12][4], 0.0);

    // With every count at zero nothing would be left to solve for, so pruning answers -1 and logs
    // it instead of leaving an empty system.
    for (std::uint16_t i = 0; i < 13; ++i) run->param_obs_counts[i] = 0;
    EXPECT_EQ(run_prune_parameters(run), -1);
    EXPECT_NE(logged().find("No parameter has an observation"), std::string::npos);
}

// ---- a-priori values, constraints and covariances against numpy

TEST_F(RunManager, AprioriConstraintAndRelativeCovarianceAgainstNumpy)
{
    makeRun({0, 2}, {{1, 2}}, PARAM_COORDINATES | PARAM_ZENITH_DELAYS);
    run->controls.EstimatedZDelayInterval = 3600;
    // A correlated a-priori covariance for each file.
    const double base[3] = {-3957000.25, 3310000.5, 3737000.75};
    // The diagonal (2 and more) outweighs the off-diagonal elements (at most 0.15), so both
    // matrices can be inverted while still being correlated. The rover lies 100 m from the base on
    // each axis.
    for (std::uint16_t f = 0; f < 2; ++f) {
        RunFile& file = run->files[f];
        const std::uint16_t n = file.apriori_vector->rows;
        for (std::uint16_t i = 0; i < n; ++i) {
            file.apriori_vector->row[i][0] = i < 3 ? base[i] + 100.0 * f : 0.01 * i;
            for (std::uint16_t j = 0; j < n; ++j)
                file.apriori_covariance->row[i][j] = (i == j ? 2.0 + i + f : 0.3 / (1.0 + i + j));
        }
    }
    ASSERT_EQ(run_pass_setup(run, 1, 5, 5, 0, 1), 0);
    ASSERT_EQ(run->lsq_params->rows, 8);
    std::string program = "A=" + pyMatrix(run->files[0].apriori_covariance) + "\nB=" +
                          pyMatrix(run->files[1].apriori_covariance) + "\n";
    // The expected weights are the inverses of the two covariances placed on the diagonal, with
    // zeros between the files: each file is inverted alone. File 1 fills rows 0 to 2 and file 2
    // rows 3 to 7.
    program += "W=np.zeros((8,8)); W[0:3,0:3]=np.linalg.inv(A); W[3:8,3:8]=np.linalg.inv(B)\n"
               "for v in W.flatten(): print(repr(v))\n"
               "print(repr(np.sqrt(max(np.trace(A),np.trace(B)))))\n";
    const std::vector<double> weights = python(program);
    // 64 weights and the sigma. The traces are 2+3+4 = 9 and 3+4+5+6+7 = 25, so the sigma is 5,
    // and the floor of 10 is what the comparison below comes down to.
    ASSERT_EQ(weights.size(), 65u);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_NEAR(run->apriori_weights->row[i][j], weights[i * 8 + j], 1e-12) << i << "," << j;
    EXPECT_EQ(run->lsq_params->row[3][0], base[0] + 100.0);
    // Row 4, column 6 of the run is row 1, column 3 of file 2, whose parameters start at row 3.
    EXPECT_EQ(run->lsq_covariance->row[4][6], run->files[1].apriori_covariance->row[1][3]);
    // The initial sigma: the largest trace, above the floor of 10.
    EXPECT_DOUBLE_EQ(run->baselines[0].observables[0].obs_rms, std::max(10.0, weights[64]));
    EXPECT_DOUBLE_EQ(lsq_matrix(run->lsq, 9)->row[2][1], run->apriori_weights->row[2][1]);

    // The constraint that parameter 5 equals 7.5 with variance 0.04, after a 0.5 increment.
    std::string before = "x=" + pyMatrix(run->lsq_params) + "[:,0]\nP=" + pyMatrix(run->lsq_covariance) + "\n";
    // The index counts from 0 here, unlike the parameter numbers. The call changes state and
    // covariance in place, which is why their starting values were put into the Python text before
    // it.
    ASSERT_EQ(param_constrain(run, 4, 0.5, 7.5, 0.04), 0);
    // The constraint is a measurement of one parameter. P[4,4] is 4.0 and becomes 4.5 with the
    // increment, so the gain on the parameter itself is 4.5/4.54, about 0.991, and the remaining
    // variance is about 0.0396. The other parameters move through their correlation with it. D is
    // the covariance of rover minus base, which needs the cross blocks as well as the two diagonal
    // ones.
    const std::vector<double> constrained = python(
        before + "P[4,4]+=0.5\n"
                 "h=np.zeros(8); h[4]=1\n"
                 "g=P@h/(h@P@h+0.04)\n"
                 "x=x+g*(7.5-x[4]); P=P-np.outer(g,h@P)\n"
                 "for v in x: print(repr(v))\n"
                 "for v in P.flatten(): print(repr(v))\n"
                 "D=P[3:6,3:6]-P[3:6,0:3]-P[0:3,3:6]+P[0:3,0:3]\n"
                 "for v in D.flatten(): print(repr(v))\n");
    ASSERT_EQ(constrained.size(), 8u + 64u + 9u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(run->lsq_params->row[i][0], constrained[i], 1e-12 * std::max(1.0, std::fabs(constrained[i])));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_NEAR(run->lsq_covariance->row[i][j], constrained[8 + i * 8 + j], 1e-12);

    double out[3][3] = {};
    // The call works on the covariance that the constraint has just changed, so the expected
    // values come from the same Python run, behind the 8 parameters and 64 covariance elements.
    ASSERT_EQ(baseline_relative_covariance(run, &run->baselines[0], out), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(out[i][j], constrained[72 + i * 3 + j], 1e-12);

    // Without coordinates on either end: 1e-20 on the diagonal.
    run->files[0].position_param = 0;
    run->files[1].position_param = 0;
    ASSERT_EQ(baseline_relative_covariance(run, &run->baselines[0], out), 0);
    EXPECT_EQ(out[0][0], 1e-20);
    EXPECT_EQ(out[0][1], 0.0);
}

// ---- the end of a pass

TEST_F(RunManager, StaticStateUpdateHandsTheWritersTheScaledCovariance)
{
    makeRun({0, 0}, {{1, 2}}, PARAM_COORDINATES);
    // As the reference file gives up its coordinates, the rover's three are the whole state.
    run->reference_file_id = 1;
    run->span_start = GpsTime{1900, {}, 0.0};
    run->span_end = GpsTime{1900, {}, 7200.0};
    run->baselines[0].span_start = run->span_start;
    run->baselines[0].span_end = run->span_end;
    ASSERT_EQ(run_pass_setup(run, 1, 8, 5, 0, 1), 0);
    ASSERT_EQ(run->lsq_params->rows, 3);
    const double state[3][3] = {{4e-6, 1e-6, 0.5e-6}, {1e-6, 9e-6, 2e-6}, {0.5e-6, 2e-6, 16e-6}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) run->lsq_covariance->row[i][j] = state[i][j];
    run->apost_variance = 1.7;
    run->solution_type = 8;

    // The covariance is copied inside the seam because the run scales it again after the writers
    // have had it; after the call the matrix holds other values.
    std::vector<double> handed;
    int stored = 0, written = 0;
    estimator_seams().store_solution = [&](EstimatorRun* r, std::uint32_t, std::uint32_t* id) -> std::int16_t {
        ++stored;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) handed.push_back(r->lsq_covariance->row[i][j]);
        *id = 4711;
        return 0;
    };
    // The result file is the solution number's; the stored record's number is the run's.
    estimator_seams().write_static_result = [&](EstimatorRun*, std::uint32_t number) -> std::int16_t {
        EXPECT_EQ(number, 1u);
        ++written;
        return 0;
    };
    // 0.999 is the probability and 3 the degrees of freedom, one for each coordinate. This oracle
    // needs scipy besides numpy.
    const std::vector<double> chi2 = python("from scipy import stats\nprint(repr(stats.chi2.ppf(0.999, 3)))\n");
    ASSERT_EQ(chi2.size(), 1u);

    ASSERT_EQ(run_state_update(run, 1), 0);
    double quantile = 0.0;
    ASSERT_EQ(stat_chi2_inverse(0.999, 3, 0.0, &quantile), 0);
    // The engine's quantile is held to scipy's within 1e-4 of its value. The scale is then
    // compared with the engine's own quantile, so that this tolerance does not blur the exact
    // check.
    EXPECT_NEAR(quantile, chi2[0], 1e-4 * chi2[0]);
    EXPECT_DOUBLE_EQ(run->covariance_scale, quantile * 2.0);
    ASSERT_EQ(handed.size(), 9u);
    // The writers get the covariance times 2.0 and the a-posteriori variance 1.7; the quantile,
    // about 16.27, comes in afterwards. The first element of 4e-6 is handed over as 1.36e-5 and
    // stays in the run as about 2.2e-4.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(handed[i * 3 + j], state[i][j] * 2.0 * 1.7, 1e-18);
            EXPECT_NEAR(run->lsq_covariance->row[i][j], state[i][j] * 1.7 * run->covariance_scale, 1e-15);
        }
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(run->solution_id, 4711u);
    EXPECT_EQ(run->best_solution_type, 8);
    // The rover's solution becomes its a-priori.
    EXPECT_NEAR(run->files[1].apriori_covariance->row[1][2], run->lsq_covariance->row[1][2], 1e-18);

    // Solution number 0 stores and writes nothing.
    ASSERT_EQ(run_state_update(run, 0), 0);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(written, 1);

    // A writer that fails fails the update.
    estimator_seams().write_static_result = [](EstimatorRun*, std::uint32_t) -> std::int16_t { return -1; };
    // The update answers with its own status of 12 and not with the writer's -1.
    EXPECT_EQ(run_state_update(run, 2), 12);
}

TEST_F(RunManager, RoverAprioriWithoutCovarianceTakesTheLevelOfTheSolution)
{
    makeRun({0, 0}, {{1, 2}}, PARAM_COORDINATES);
    run->reference_file_id = 1;
    run->baselines[0].span_start = GpsTime{1900, {}, 0.0};
    run->baselines[0].span_end = GpsTime{1900, {}, 2970.0};  // 99 epochs of 30 s
    run->baselines[0].apriori_length = 10000.0;
    run->baselines[0].observables[0].observable[1] = COMB_L1;  // no ionosphere handling
    ASSERT_EQ(run_pass_setup(run, 1, 4, 5, 0, 1), 0);
    // An all-zero covariance is the case under test: there is nothing to hand on to the rover, so
    // a sigma has to be made from the span, the solution type and the length.
    mfill(run->lsq_covariance, 3, 3, 1, 0.0);
    run->lsq_params->row[0][0] = 11.0;
    run->solution_type = 4;
    ASSERT_EQ(rover_apriori_update(run), 0);
    // 2970 s at 30 s are 99 intervals, which the formula takes as 100 epochs: 3/100^0.25 = 0.949,
    // plus 0.01 and 0.05 for the 10 km, gives a sigma of about 1.009 and a variance of about
    // 1.017. The position itself is taken over unchanged.
    const double t = 3.0 / std::pow(100.0, 0.25) + 1e-6 * 10000.0 + 5e-6 * 10000.0;
    EXPECT_NEAR(run->files[1].apriori_covariance->row[0][0], t * t, 1e-12);
    EXPECT_EQ(run->files[1].apriori_covariance->row[0][1], 0.0);
    EXPECT_EQ(run->files[1].apriori_vector->row[0][0], 11.0);
}

// ---- ionosphere manager

TEST_F(RunManager, IonosphereCoefficientsAgainstTheFrequencies)
{
    // Kind 4 works with the frequencies and kind 5 with the wavelengths. The six numbers are
    // printed in the order k4, then k5, which is how the table below indexes them.
    const std::vector<double> expected = python(
        "c=299792458.0; f1=1575.42e6; f2=1227.60e6; l1=c/f1; l2=c/f2\n"
        "d=1/f1**2-1/f2**2\n"
        "k4=[1/(f1**2*d), 1/(f2**2*d), -1.798462209019393e-10/(3.4782e8*d)]\n"
        "k5=[-l1/(l1+l2), -l2**2/(l1*(l1+l2)), l2/(l1+l2)]\n"
        "for v in k4+k5: print(repr(v))\n");
    ASSERT_EQ(expected.size(), 6u);
    struct Case {
        std::int32_t kind;
        std::uint8_t observable[2];
        double value;
    };
    // Code and phase have opposite signs, because the ionosphere delays the code and advances the
    // phase by the same amount. Combination 9 takes the L2 coefficient.
    const Case cases[] = {
        {4, {OBSKIND_PHASE, COMB_L1}, expected[0]},
        {4, {OBSKIND_CODE, COMB_L1}, -expected[0]},
        {4, {OBSKIND_PHASE, COMB_L2}, expected[1]},
        {4, {OBSKIND_PHASE, COMB_WIDE_LANE}, expected[2]},
        {4, {OBSKIND_PHASE, COMB_NARROW_LANE}, -expected[2]},
        {4, {OBSKIND_PHASE, 9}, expected[1]},
        {5, {OBSKIND_PHASE, COMB_L1}, expected[3]},
        {5, {OBSKIND_PHASE, COMB_L2}, expected[4]},
        {5, {OBSKIND_PHASE, COMB_WIDE_LANE}, expected[5]},
        {5, {OBSKIND_PHASE, COMB_IONO_FREE}, -1.0},
        {5, {OBSKIND_CODE, COMB_IONO_FREE}, 1.0},
        {3, {OBSKIND_PHASE, COMB_WIDE_LANE}, 0.5},
    };
    for (const Case& c : cases) {
        // Kind 5 belongs to mode 2 and the other kinds here to mode 1. With null pointers the call
        // names no observable and answers whether mode and kind fit: 0 for these pairs, 12 for the
        // mismatch at the end.
        ph_set_ambiguity_mode(c.kind == 5 ? 2 : 1, c.kind);
        ASSERT_EQ(ionomngr_coefficient(nullptr, nullptr), 0);
        double value = 0.0;
        ASSERT_EQ(ionomngr_coefficient(c.observable, &value), 0);
        // The bytes are cast to int because a stream would print them as characters.
        EXPECT_NEAR(value, c.value, 1e-9) << c.kind << " " << int(c.observable[0]) << " " << int(c.observable[1]);
    }
    // Two figures check the oracle itself. With f1/f2 = 77/60 the first is 1/(1 - 1.6469) =
    // -1.5457 and the second -1.6469/2.2833 = -0.7213.
    EXPECT_NEAR(expected[0], -1.5457, 1e-4);
    EXPECT_NEAR(expected[4], -0.7213, 1e-4);

    ph_set_ambiguity_mode(2, 3);
    EXPECT_EQ(ionomngr_coefficient(nullptr, nullptr), 12);
}

TEST_F(RunManager, IonosphereTermsOfABaseline)
{
    ph_set_ambiguity_mode(2, 5);
    makeRun({0, 0}, {{1, 2}}, PARAM_COORDINATES | PARAM_AMBIGUITIES);
    run->amb_combination[0] = COMB_WIDE_LANE;
    run->amb_combination[1] = COMB_L1;
    static std::uint8_t svs[] = {5, 12, 33};
    // The list is allocated on the heap because the run takes it over and outlives this function's
    // locals until TearDown.
    run->sv_list = static_cast<std::uint8_t*>(std::malloc(3));
    std::memcpy(run->sv_list, svs, 3);
    run->sv_count = 3;
    RunBaseline& baseline = run->baselines[0];
    const std::uint8_t observables[3][2] = {{OBSKIND_PHASE, COMB_WIDE_LANE}, {OBSKIND_PHASE_MINUS_CODE, 8}, {4, 7}};
    const std::uint32_t flags[3] = {PARAM_COORDINATES | PARAM_AMBIGUITIES, PARAM_AMBIGUITIES, PARAM_IONOSPHERE};
    const std::uint8_t ionoKinds[3] = {0, 0, 1};
    ASSERT_EQ(baseline_set_observables(run, &baseline, 3, observables, flags, ionoKinds), 0);
    // The selection names each observable by its kind and combination.
    const std::string selection = logged();
    for (const char* line : {"Observable 1 Wide lane phase\n", "Observable 2 L1 phase - L1 code\n",
                             "Observable 3 Iono residual phase\n"})
        EXPECT_NE(selection.find(line), std::string::npos) << line << selection;
    EXPECT_EQ(baseline.observable_count, 3);
    // The indexes tell which observable carries each of the two ambiguity combinations: the wide
    // lane is in observable 0 and L1 in observable 1.
    EXPECT_EQ(baseline.combination_obs_index[0], 0);
    EXPECT_EQ(baseline.combination_obs_index[1], 1);
    // One observable with an ionosphere kind is enough to mark the baseline, the run and the
    // baseline's parameter flags.
    EXPECT_EQ(baseline.baseline_iono, 1);
    EXPECT_EQ(run->iono_estimated, 1);
    EXPECT_EQ(baseline.baseline_param_flags & PARAM_IONOSPHERE, PARAM_IONOSPHERE);
    EXPECT_DOUBLE_EQ(baseline.observables[2].iono_coefficient, -1.0);

    // The pseudo-observation from the residual and the two ambiguities.
    ObsRecord row{};
    row.flags = OBSREC_L1_PHASE | OBSREC_L2_PHASE;
    // These are places in the satellite list and not satellite numbers: 0 and 1 stand for
    // satellites 5 and 12, as the log lines below show.
    const std::int16_t pair[2] = {0, 1};
    estimator_seams().obsmngr_observation = [](EstimatorRun*, const ObsRecord*, std::uint8_t kind, std::uint8_t frequency,
                                               double* v, double* var) -> std::int16_t {
        EXPECT_EQ(kind, OBSKIND_PHASE);
        EXPECT_EQ(frequency, COMB_IONO_RESIDUAL);
        *v = 0.75;
        *var = 0.01;
        return 0;
    };
    // The two ambiguities get different values, so that a swap of the pair or of their signs
    // changes the result.
    estimator_seams().amb_dd_value = [](EstimatorRun*, RunBaseline*, std::int16_t index, const std::int16_t*,
                                        double* v) -> std::int16_t {
        *v = index == 0 ? 0.25 : 0.125;
        return 0;
    };
    double value, variance, a1, a2;
    ASSERT_EQ(ionomngr_pseudo_observation(run, &baseline, 0, &row, pair, &value, &variance, &a1, &a2), 0);
    // The residual minus the first ambiguity plus the second is 0.75 - 0.25 + 0.125 = 0.625, and
    // the coefficient turns it into the observable's ionosphere term. A constant factor enters the
    // variance squared.
    const double c = baseline.observables[0].iono_coefficient;
    EXPECT_DOUBLE_EQ(value, (0.75 - 0.25 + 0.125) * c);
    EXPECT_DOUBLE_EQ(variance, 0.01 * c * c);

    // Missing phases log which one and give -1.
    struct Missing {
        std::uint32_t flags;
        const char* line;
    };
    // A phase that is present but flagged as rejected counts as missing, just as one that was not
    // recorded.
    for (const Missing& m : {Missing{OBSREC_L1_PHASE | OBSREC_L1_PHASE_REJECTED | OBSREC_L2_PHASE, "No L1 phase\n"},
                             Missing{OBSREC_L1_PHASE, "No L2 phase\n"}, Missing{0, "No L1/L2 phase\n"}}) {
        row.flags = m.flags;
        EXPECT_EQ(ionomngr_pseudo_observation(run, &baseline, 0, &row, pair, &value, &variance, &a1, &a2), -1);
        EXPECT_NE(logged().find(std::string("IONO :      0.0   5  12 ") + m.line), std::string::npos) << m.line;
    }

    // Cofactor scaling: ionosphere parameters scale by the frequency's factor; the residual
    // observable's off-diagonal elements become half the smallest variance.
    EngineMatrix* q = nullptr;
    ASSERT_EQ(mmalloc(3, 3, 2, &q), 0);
    // The diagonal is 4, 9, 16 and everything else 1. The scaling works in place, so the matrix is
    // filled afresh before each call.
    auto fill = [q] {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) q->row[i][j] = i == j ? (i + 2.0) * (i + 2.0) : 1.0;
    };
    fill();
    // Without its ionosphere parameter and kind, observable 2 is handled as the plain residual.
    // The smallest variance is 4, so the off-diagonal elements become 2 and the diagonal stays.
    baseline.observables[2].obs_param_flags = 0;
    baseline.observables[2].iono_kind = 0;
    ASSERT_EQ(ionomngr_scale_cofactor(&baseline, 2, q), 0);
    EXPECT_EQ(q->row[0][1], 2.0);
    EXPECT_EQ(q->row[2][0], 2.0);
    EXPECT_EQ(q->row[2][2], 16.0);
    fill();
    // With the ionosphere parameter set, the whole matrix is scaled by 0.3, diagonal included: 9
    // becomes 2.7 and 1 becomes 0.3.
    baseline.observables[0].obs_param_flags |= PARAM_IONOSPHERE;
    ASSERT_EQ(ionomngr_scale_cofactor(&baseline, 0, q), 0);
    EXPECT_DOUBLE_EQ(q->row[1][1], 9.0 * 0.3);
    EXPECT_DOUBLE_EQ(q->row[0][1], 0.3);
    mfree(&q);
}

// ---- observation tracking

TEST_F(RunManager, TallyKeepsOneL1CodeAndDropsSparseClassesWithTheirPairings)
{
    // One class of the tally: its index, the satellites seen and the observations. Going by the
    // cases, 0 is L1 phase, 2 and 3 are the C/A and P codes on L1, 4 is L2 phase, and 8 to 11 are
    // pairings that fall with one of their codes.
    struct Entry {
        int cls;
        std::uint8_t svs;
        std::uint32_t obs;
    };
    struct Case {
        const char* what;
        std::vector<Entry> in;
        std::vector<int> cleared;
        std::vector<int> kept;
    };
    // One L1 code has to go when the two cannot sit on separate satellites: 6 + 7 = 13 exceeds the
    // 10 with phase, while 5 + 5 fits. More satellites decide first, then more observations, and a
    // tie goes to P. In the first case C/A loses with 900 to 950 and takes pairings 8 and 10
    // along. A class is sparse below a tenth of the largest phase: 90 of 1000 goes, 100 stays.
    const Case cases[] = {
        {"C/A and P on 8 each, C/A fewer observations",
         {{0, 10, 1000}, {2, 8, 900}, {3, 8, 950}, {6, 8, 950}, {7, 8, 950}, {8, 8, 900}, {9, 8, 950}, {10, 8, 900}, {11, 8, 950}},
         {2, 8, 10},
         {3, 9, 11, 0}},
        {"a tie of observations drops C/A", {{0, 10, 1000}, {2, 8, 950}, {3, 8, 950}}, {2}, {3}},
        {"P on more satellites keeps P", {{0, 10, 1000}, {2, 6, 990}, {3, 7, 950}}, {2}, {3}},
        {"C/A on more satellites keeps C/A", {{0, 10, 1000}, {2, 7, 950}, {3, 6, 990}, {9, 6, 990}}, {3, 9}, {2}},
        {"codes within the phase satellites keep both", {{0, 10, 1000}, {2, 5, 950}, {3, 5, 990}}, {}, {2, 3}},
        {"9 % of the largest phase goes with its pairings",
         {{0, 5, 500}, {4, 5, 1000}, {7, 5, 90}, {2, 5, 900}, {8, 5, 90}, {9, 5, 90}},
         {7, 8, 9},
         {2, 4}},
        {"10 % stays", {{4, 5, 1000}, {7, 5, 100}}, {}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObservableTally tally{};
        for (const Entry& e : c.in) tally.entry[e.cls] = {e.svs, e.obs};
        obstrk_thin(&tally);
        for (int cls : c.cleared) EXPECT_EQ(tally.entry[cls].obs_count, 0u) << cls;
        for (int cls : c.kept) EXPECT_NE(tally.entry[cls].obs_count, 0u) << cls;
    }

    // Combining: with two files a satellite counts only in what the reference also has.
    std::vector<SweepSvCounts> counts(33);
    // With 33 entries satellites 1 to 32 index the table directly; the ones not filled in below
    // count nothing.
    std::memset(counts.data(), 0, sizeof(SweepSvCounts) * 33);
    counts[5].count[0] = 100;  // the reference: L1 phase and C/A only
    counts[5].count[2] = 100;
    counts[7].count[0] = 80;
    counts[7].count[3] = 80;   // P where the reference has C/A: an L1 code all the same
    counts[7].count[4] = 80;   // L2 phase the reference lacks
    ObservableTally pair{};
    obstrk_combine(counts.data(), 2, 5, &pair);
    // Both satellites have L1 phase, so 100 + 80 add up over two of them. The P code of satellite
    // 7 counts although the reference has C/A, and the L2 phase, which the reference lacks, is
    // left out and logged.
    EXPECT_EQ(pair.entry[0].obs_count, 180u);
    EXPECT_EQ(pair.entry[0].sv_count, 2);
    EXPECT_EQ(pair.entry[3].obs_count, 80u);
    EXPECT_EQ(pair.entry[4].obs_count, 0u);
    EXPECT_NE(logged().find("L2 phase of the satellite missing at the reference satellite (reference, satellite): 5 7"),
              std::string::npos);
    ObservableTally single{};
    // With a single file there is no difference to the reference satellite, so the same L2 phase
    // counts.
    obstrk_combine(counts.data(), 1, 5, &single);
    EXPECT_EQ(single.entry[4].obs_count, 80u);

    // The enable switches of the controls.
    makeRun({0}, {{0, 1}}, 0);
    // Clears all enable switches in one go; this relies on their lying in the 18 bytes from
    // L1Phase on, so a change to that part of the controls has to be followed here.
    std::memset(&run->controls.L1Phase, 0, 18);
    run->controls.L1Phase.Enable = 1;
    run->controls.L2PCode.Enable = 1;
    run->controls.L1PCode.Enable = 1;
    ObservableTally all{};
    for (auto& e : all.entry) e = {4, 100};
    obstrk_apply_enables(run, &all);
    // L1 phase keeps classes 0 and 1, and the two P codes keep 3 and 7. Pairing 9 stays because
    // both of its codes are on, while 8 falls with the C/A code.
    for (int cls = 0; cls < 12; ++cls)
        EXPECT_EQ(all.entry[cls].obs_count != 0, cls == 0 || cls == 1 || cls == 3 || cls == 7 || cls == 9) << cls;
}

}  // namespace run_manager_test
