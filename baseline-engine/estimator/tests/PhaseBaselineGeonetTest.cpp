// Phase baselines of the GEONET pair run end to end through the pass sequence of a dual-frequency
// static baseline (code, triple differences, cycle slips, float double differences, fixing,
// optimal pass), compared with rnx2rtkp's fixed static solution of the same RINEX files.
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixslip.h"
#include "baseline-engine/estimator/tropo.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcobsepoch.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/output/ssfout.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "platform/win/Messages.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "testing/FerrixGeonetPair.h"
#include "baseline-engine/estimator/tests/GeonetOracle.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace phase_baseline_geonet_test {

using geonet_oracle::Local;
using geonet_oracle::Rtklib;
using suite_testing::FerrixGeonetPair;

// The start of the scripts that change a rover's RINEX 2 observation file: rewrite(src, dst, epoch)
// copies the header and the event records as they are and hands each epoch's line, its time in
// seconds of the day and its satellites' rows (one line each) to epoch, whose lines it writes.
const std::string kRinexRewrite = R"(import sys
def rewrite(src, dst, epoch):
    lines = open(src).read().split('\n')
    out, i, body = [], 0, False
    while i < len(lines):
        line = lines[i]
        i += 1
        if not body:
            out.append(line)
            body = 'END OF HEADER' in line
            continue
        if len(line) < 32:
            out.append(line)
            continue
        flag, count = int(line[26:29]), int(line[29:32])
        if flag > 1:
            out.append(line)
            out.extend(lines[i:i + count])
            i += count
            continue
        t = int(line[9:12]) * 3600 + int(line[12:15]) * 60 + float(line[15:26])
        out.extend(epoch(line, t, lines[i:i + count]))
        i += count
    open(dst, 'w').write('\n'.join(out))
)";

class PhaseBaselineGeonet : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        // Other tests of the program empty the estimator's entries: the engine's are filled again.
        estimator_install_observation_seams();
        ferrixstat_install_pass_seams();
        ambmngr_install_seams();
        ambvalue_install_seams();
        amb_reset_state();
        log_open(0);
        start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        controls = *current_controls();
        controls.EstimatedZDelayInterval = 0;
        controls.ElevationMask = 15;
    }
    void TearDown() override
    {
        if (run) estimator_run_free(run);
        MirfexUnloadCatalogue();
        ionomngr_reset_state();
        search_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
    // The solved baseline (rover minus the run's base position) minus the oracle's (its rover
    // minus the base's header position it was given), north, east and up. The run's base is the
    // station's position in the database, a metre from the header: positions are not comparable.
    void BaselineOffset(const double oracle[3], double neu[3])
    {
        const RunFile& rover = run->files[1];
        const EngineMatrix* base = run->files[0].apriori_vector;
        ASSERT_GT(rover.position_param, 0);
        ASSERT_LE(rover.position_param + 2, run->lsq_params->rows);
        ASSERT_NE(base, nullptr);
        const double header[3] = {files[0].x, files[0].y, files[0].z};
        double d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = (run->lsq_params->row[rover.position_param - 1 + k][0] - base->row[k][0]) - (oracle[k] - header[k]);
        Local(oracle, d, neu);
    }
    // The rnx2rtkp fixed static rover position; false (skip) without the program.
    bool Oracle(double fixed[3])
    {
        double mean[3];
        return Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed);
    }
    // A sequence (0 dual frequency, 1 dual frequency with the ionosphere, 2 single frequency L1)
    // asked for the solution type (5 float, 8 fixed), which it gives unless that is 0,
    // over the whole span or its first minutes, against rnx2rtkp.
    void Solve(std::uint16_t solution, double limit, double minutes = 0.0, int sequence = 0, std::uint16_t given = 0xFFFF)
    {
        double fixed[3];
        if (!Oracle(fixed)) GTEST_SKIP() << "rnx2rtkp is not installed";
        controls.FinalSolnType = static_cast<std::uint8_t>(solution);
        if (minutes > 0.0) {
            end = start;
            gps_time_add(&end, minutes * 60.0);
        }
        if (const double off = LoadedTimeError(); off > 0.0005)
            GTEST_SKIP() << "the receiver data loader keeps an epoch " << off * 1000.0
                         << " ms from its RINEX time tag (whole milliseconds truncated): the satellite positions "
                            "of such epochs are a millisecond off";
        const RunPair pair{files[0].id, files[1].id};
        run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << Log();
        const std::int16_t rc = sequence == 0   ? ferrixstat_dual_frequency(run, 0)
                                : sequence == 1 ? ferrixstat_dual_frequency_iono(run, 0)
                                                : ferrixstat_single_frequency(run, 0, COMB_L1);
        ASSERT_EQ(rc, 0) << Log();
        double neu[3];
        BaselineOffset(fixed, neu);
        std::printf("%s baseline - rnx2rtkp fixed static baseline: N %.4f E %.4f U %.4f m (type %u, dof %ld, "
                    "variance factor %.3f, ratio %.2f)\n",
                    run->solution_type == 8 ? "fixed" : "float", neu[0], neu[1], neu[2], unsigned(run->solution_type),
                    long(run->dof), run->apost_variance, run->fix_ratio);
        for (double v : neu) EXPECT_LT(std::fabs(v), limit);
        if (given == 0xFFFF) given = solution;
        if (given != 0) EXPECT_EQ(run->solution_type, given);
        if (given == 8) {
            EXPECT_EQ(run->fixed_l1, 1);
            EXPECT_EQ(run->fixed_l2, 1);
        }
    }
    // The largest difference between the times of the epochs the epoch reader gives and the
    // nearest RINEX time tags of the files, in seconds of the day (the receivers' time tags carry
    // whole milliseconds of clock offset).
    double LoadedTimeError() const
    {
        std::vector<double> tags[2];
        for (int i = 0; i < 2; ++i) {
            std::istringstream in(suite_testing::readFile(files[i].obs));
            std::string line;
            bool body = false;
            while (std::getline(in, line)) {
                if (!body) {
                    body = line.find("END OF HEADER") != std::string::npos;
                    continue;
                }
                int y, mo, d, h, mi, flag, n;
                double sec;
                if (line.size() > 32 && line[32] == 'G' &&
                    std::sscanf(line.c_str(), "%d %d %d %d %d %lf %d %d", &y, &mo, &d, &h, &mi, &sec, &flag, &n) == 8)
                    tags[i].push_back(h * 3600.0 + mi * 60.0 + sec);
            }
        }
        const std::uint32_t ids[2] = {files[0].id, files[1].id};
        double largest = 0.0;
        ObsEpoch* epochs = nullptr;
        std::int16_t count = 0;
        if (mcepocio_load_epochs(ids, 2, &start, &end, 30.0, 0, false) == 0)
            for (int rc = mcepocio_first(nullptr, &epochs, &count); rc == 0;
                 epochs = nullptr, rc = mcepocio_next(nullptr, &epochs, &count))
                for (std::int16_t q = 0; q < count; ++q)
                    for (int i = 0; i < 2; ++i) {
                        if (static_cast<std::uint32_t>(epochs[q].owner) != ids[i]) continue;
                        const double day = std::fmod(epochs[q].time.seconds, 86400.0);
                        double nearest = 1e9;
                        for (double t : tags[i]) nearest = std::min(nearest, std::fabs(t - day));
                        largest = std::max(largest, nearest);
                    }
        mcepocio_release_epochs();
        mcepocio_close_files();
        return largest;
    }
    // The engine log so far (closed to flush it; the next line opens it again).
    std::string Log()
    {
        log_close();
        return suite_testing::readFile(Path("ferrix.log"));
    }

    GpsTime start{}, end{};
    auto_control_t controls{};
    EstimatorRun* run = nullptr;
};

// Each solution type on a store of its own: the ambiguities a pass writes into the phase store
// are what the next run starts from.
TEST_F(PhaseBaselineGeonet, FloatBaselineIsWithinCentimetresOfTheFixedStaticSolution)
{
    Solve(5, 0.03);
    // And near rnx2rtkp's float static solution (ambiguity resolution off): 2.1 cm (3-D), nearly
    // all of it east.
    double mean[3], floating[3];
    if (!Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, floating,
                "pos2-armode=off\n"))
        GTEST_SKIP() << "rnx2rtkp gave no float solution";
    double neu[3];
    BaselineOffset(floating, neu);
    const double norm = std::sqrt(neu[0] * neu[0] + neu[1] * neu[1] + neu[2] * neu[2]);
    std::printf("float baseline - rnx2rtkp float static baseline: N %.4f E %.4f U %.4f m (3-D %.4f m)\n", neu[0],
                neu[1], neu[2], norm);
    EXPECT_LT(norm, 0.025);
}

TEST_F(PhaseBaselineGeonet, FixedBaselineAgreesWithTheFixedStaticSolution)
{
    Solve(8, 0.005);
}

// The first five and a half minutes, before the receivers' time tags take a millisecond of clock
// offset: the dual-frequency sequence (wide and narrow lane) and the L1 sequence fix them too.
// The sequence that estimates the ionosphere (meant for long baselines) over the hour of the short
// pair: with an ionosphere parameter at every epoch the narrow lane's best candidate passes the
// ratio test by less than without them (2.5 against 30), and it is the right one: the baseline
// fixes within millimetres of rnx2rtkp's fixed solution. (With the carrier phases' sigmas five
// times too small it stayed float.)
TEST_F(PhaseBaselineGeonet, TheIonosphereSequenceFixesThePair)
{
    Solve(8, 0.005, 0.0, 1);
}

// The same sequence over the first minute alone (three epochs; the phase store's mask is the
// horizon, so a satellite setting at 10 degrees is in): the narrow lane fixes right, within a
// centimetre of rnx2rtkp's solution, with a variance factor near 1. With the carrier phases'
// sigmas five times too small it fixed wrong integers, 7 cm up, with a variance factor of 2,300.
TEST_F(PhaseBaselineGeonet, TheIonosphereSequenceFixesTheFirstMinute)
{
    Solve(8, 0.01, 1.0, 1);
    EXPECT_LT(run->apost_variance, 2.0);
}

TEST_F(PhaseBaselineGeonet, FixedBaselineOfTheFirstMinutes)
{
    Solve(8, 0.02, 5.5, 0);
}

TEST_F(PhaseBaselineGeonet, FixedL1BaselineOfTheFirstMinutes)
{
    Solve(8, 0.02, 5.5, 2);
}

// The rover's file with a travelling ionosphere of its own: each satellite's path delay grows
// from nothing at the first epoch by its own rate (-0.3 to 0.3 mm/s on L1 by satellite, 10 cm
// after the first five and a half minutes), the phases advanced and the codes delayed, L2 by the
// square of the frequencies' ratio more: a differential ionosphere that a short baseline never
// sees, as over a long one. The sequence that estimates the ionosphere takes it from the two
// phases' difference at every row and fixes the pair where the clean files' rnx2rtkp solution
// lies (the final pass on the iono-free phases); the plain dual-frequency sequence, which
// estimates none, stays float and decimetres off. (While the ionosphere term of a row could never
// be formed, the ionosphere sequence stayed float too, 7.6 cm off; with the term formed but
// without its entries at the ambiguities it was formed with, it fixed wrong integers 17 cm off.)
class TravellingIonosphereGeonet : public PhaseBaselineGeonet {
protected:
    void adjustFile(suite_testing::GeonetFile& f) override
    {
        if (f.marker != "3040") return;
        clean = f.obs;
        const std::string script = dir.write("iono.py", kRinexRewrite + R"(
src, dst = sys.argv[1], sys.argv[2]
l1, l2 = 299792458.0 / 1575.42e6, 299792458.0 / 1227.60e6
gamma = (1575.42 / 1227.60) ** 2
t0 = None
def field(obs, k, delta):
    text = obs.ljust(64)[16 * k:16 * k + 14]
    if not text.strip():
        return obs.ljust(64)[16 * k:16 * k + 16]
    return '%14.3f' % (float(text) + delta) + obs.ljust(64)[16 * k + 14:16 * k + 16]
def epoch(line, t, rows):
    global t0
    if t0 is None:
        t0 = t
    out = [line]
    for k, obs in enumerate(rows):
        sv = int(line[33 + 3 * k:35 + 3 * k])
        rate = 0.0003 * ((sv * 7) % 5 - 2) / 2.0
        d = rate * (t - t0)
        row = field(obs, 0, -d / l1) + field(obs, 1, d) + field(obs, 2, -gamma * d / l2) + field(obs, 3, gamma * d)
        out.append(row.rstrip())
    return out
rewrite(src, dst, epoch)
)");
        f.obs = Path("30400920.05o");
        int status = 0;
        suite_testing::RunCommand("/usr/bin/python3 " + script + " " + clean + " " + f.obs, &status);
        ASSERT_EQ(status, 0);
    }
    // The fixed baseline of a sequence over the first minutes, north, east and up from the clean
    // files' rnx2rtkp solution.
    void SolveAgainstTheCleanFiles(int sequence, double neu[3])
    {
        double mean[3], fixed[3];
        if (!Rtklib(3, clean + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
            GTEST_SKIP() << "rnx2rtkp is not installed";
        controls.FinalSolnType = 8;
        // The final pass on the iono-free phases at any length: with the integers right, it
        // takes the ionosphere out of the position too.
        controls.FinalIThreshold = 0;
        end = start;
        gps_time_add(&end, 330.0);
        const RunPair pair{files[0].id, files[1].id};
        run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << Log();
        ASSERT_EQ(sequence == 1 ? ferrixstat_dual_frequency_iono(run, 0) : ferrixstat_dual_frequency(run, 0), 0) << Log();
        BaselineOffset(fixed, neu);
        std::printf("%s sequence - clean rnx2rtkp: N %.4f E %.4f U %.4f m (type %u, variance factor %.3f, ratio %.2f)\n",
                    sequence == 1 ? "ionosphere" : "dual-frequency", neu[0], neu[1], neu[2],
                    unsigned(run->solution_type), run->apost_variance, run->fix_ratio);
    }
    std::string clean;
};

TEST_F(TravellingIonosphereGeonet, TheIonosphereSequenceTakesItOut)
{
    double neu[3];
    SolveAgainstTheCleanFiles(1, neu);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(run->solution_type, 8);
    for (double v : neu) EXPECT_LT(std::fabs(v), 0.02);
}

TEST_F(TravellingIonosphereGeonet, ThePlainSequenceIsBiasedByIt)
{
    double neu[3];
    SolveAgainstTheCleanFiles(0, neu);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_GT(std::sqrt(neu[0] * neu[0] + neu[1] * neu[1] + neu[2] * neu[2]), 0.05);
}

// The on-the-fly initialisation of a kinematic run over the hour at 30 s (the rover stood still),
// each on a store of its own (a second run finds the arcs fixed and has nothing to resolve): the
// phase-minus-code screening at triple differences asks for no unknowns and passes, the
// sequential float pass and the fixing over the kinematic windows fix both frequencies (dual) or
// L1, above the rejection ratio.
class OnTheFlyGeonet : public PhaseBaselineGeonet {
protected:
    void Initialise(bool dual)
    {
        controls.FinalSolnType = 8;
        const RunPair pair{files[0].id, files[1].id};
        run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_OTF, 30.0, 5);
        ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << Log();
        const std::int16_t rc = dual ? ferrixstat_kinematic_dual(run, 0, 1) : ferrixstat_kinematic_single(run, 0, COMB_L1);
        const std::string log = Log();
        ASSERT_EQ(rc, 0) << log;
        EXPECT_EQ(log.find("No parameter has an observation"), std::string::npos);
        EXPECT_EQ(run->fixed_l1, 1);
        EXPECT_EQ(run->fixed_l2, 1);
        EXPECT_GT(run->fix_ratio, controls.FixedBLRejectionRatio);
        std::printf("on-the-fly %s: fixed with ratio %.2f\n", dual ? "dual" : "L1", run->fix_ratio);
    }
};

TEST_F(OnTheFlyGeonet, DualFrequencyInitialisationFixesThePair)
{
    Initialise(true);
}

TEST_F(OnTheFlyGeonet, L1InitialisationFixesThePair)
{
    Initialise(false);
}

// With the sequential search the float pass tries the epoch-wise fixing at every epoch of its
// sweeps (it acts where arcs start or end, ten minutes or more from either end of the hour); the
// run still fixes the pair above the rejection ratio.
TEST_F(OnTheFlyGeonet, TheSequentialSearchFixesThePairWhileItSweeps)
{
    controls.OTFSearchMethod = 2;
    controls.MinSeqSrchInitTime = 600;
    Initialise(true);
}

// The joint fix of the hour (a ratio below 10) validates its candidates over the window before it
// decides: the sweep adds the window's phase rows to every candidate, the covariance comes back as
// it was, the candidates come back sorted with their statistics over the validation's
// observations, and the validated ratio replaces a smaller one.
TEST_F(PhaseBaselineGeonet, JointFixValidatesTheCandidatesOverTheWindow)
{
    struct Seen {
        double before, after;
        std::int32_t observations;
        bool restored, sorted;
        std::int16_t status;
    };
    std::vector<Seen> seen;
    search_state().validate_window = [&](EstimatorRun* r, const GpsTime* from, const GpsTime* to, std::int16_t a,
                                         std::int16_t b, double* ratio) {
        const EngineMatrix* P = r->lsq_covariance;
        std::vector<double> cov;
        for (std::uint16_t i = 0; i < P->rows; ++i)
            for (std::uint16_t j = 0; j < P->columns; ++j) cov.push_back(P->row[i][j]);
        Seen s{*ratio, 0.0, 0, true, true, 0};
        s.status = search_validate_window(r, from, to, a, b, ratio);
        s.after = *ratio;
        const auto* search = static_cast<const CandidateSearch*>(r->amb_search);
        s.observations = search ? search->validation_observations : 0;
        std::size_t k = 0;
        for (std::uint16_t i = 0; i < P->rows; ++i)
            for (std::uint16_t j = 0; j < P->columns; ++j) s.restored = s.restored && P->row[i][j] == cov[k++];
        for (std::uint16_t c = 1; search && c < search->count; ++c)
            s.sorted = s.sorted && search->candidates[c - 1].variance <= search->candidates[c].variance;
        seen.push_back(s);
        return s.status;
    };
    Solve(8, 0.005);
    ASSERT_FALSE(seen.empty()) << "the joint fix did not validate";
    for (const Seen& s : seen) {
        EXPECT_EQ(s.status, 0);
        EXPECT_GT(s.observations, 0);
        EXPECT_TRUE(s.restored);
        EXPECT_TRUE(s.sorted);
        EXPECT_GE(s.after, s.before);
        std::printf("validation: ratio %.2f -> %.2f over %d observations\n", s.before, s.after, int(s.observations));
    }
}

// Suspect residuals of an epoch after the state update: a code residual is rejected from the
// epoch's record when editing is on (and kept when it is off); a triple-difference phase residual
// of seven whole cycles is a slip, flagged and not rejected.
TEST_F(PhaseBaselineGeonet, SuspectResidualsAreRejectedOrFlaggedAsSlips)
{
    end = start;
    gps_time_add(&end, 300.0);
    log_set_level(10);
    const RunPair pair{files[0].id, files[1].id};
    run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
    ASSERT_NE(run, nullptr) << Log();
    RunBaseline& b = run->baselines[0];
    std::vector<ObsVectorEntry> rows(run->obs_manager->slots);
    // The epoch's rows of the baseline's first observable and the suspect flags with one set.
    auto epoch = [&](std::uint16_t* count) {
        const RunObservable& o = b.observables[0];
        const auto type = static_cast<std::uint16_t>(o.observable[0] | (o.observable[1] << 8));
        ASSERT_EQ(obsmngr_obs_vector(run->obs_manager, files[0].id, files[1].id, type, false, false, count, rows.data(),
                                     nullptr),
                  0);
    };
    auto screen = [&](std::uint16_t count, double residual) {
        std::vector<std::int32_t> suspect(count, 0);
        suspect[1] = 1;
        mfill(run->lsq_residuals, count, 1, 1, 0.0);
        run->lsq_residuals->row[1][0] = residual;
        return epoch_residual_screen(run, &b, 0, count, rows.data(), suspect.data());
    };
    const ObservableSpec code[] = {{OBSKIND_CODE, COMB_L1}};
    ASSERT_EQ(ferrixstat_run_pass(run, 0, 0, 20, 1, 2, 1, 1, 5, 1, code, 1, 0, 0, 0), 0) << Log();
    for (int editing : {0, 1}) {
        SCOPED_TRACE(editing);
        run->controls.ObsEditTest = static_cast<std::uint8_t>(editing);
        b.observables[0].n_edited = 0;
        ASSERT_EQ(control_step_epoch(run, 0, CONTROL_FIRST, run->span_start, run->span_end, 0, 0), 0);
        std::uint16_t before = 0, after = 0;
        epoch(&before);
        ASSERT_GE(before, 3);
        ASSERT_EQ(screen(before, 25.0), 0);
        epoch(&after);
        EXPECT_EQ(b.observables[0].n_edited, editing);
        EXPECT_EQ(after, before - editing);
    }
    EXPECT_NE(Log().find("Observation rejected (time, satellite, residual m, observable): 518400.0"), std::string::npos);

    const ObservableSpec phase[] = {{OBSKIND_PHASE, COMB_L1}};
    ASSERT_EQ(ferrixstat_run_pass(run, 0, 20, 30, 1, 2, 1, 1, 8, 1, phase, 1, 0, 0, 0), 0) << Log();
    ASSERT_EQ(run->differencing, 8);
    ASSERT_EQ(control_step_epoch(run, 0, CONTROL_FIRST, run->span_start, run->span_end, 0, 0), 0);
    ASSERT_EQ(control_step_epoch(run, 0, CONTROL_NEXT, run->span_start, run->span_end, 0, 0), 0);
    std::uint16_t count = 0;
    epoch(&count);
    ASSERT_GE(count, 3);
    b.observables[0].n_edited = 0;
    ASSERT_EQ(screen(count, 7.0 * b.observables[0].cycle_length), 0);
    EXPECT_EQ(b.observables[0].n_edited, 0);
    const std::string log = Log();
    EXPECT_NE(log.find("FLAG SLIP : 518400.0 518430.0"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("           7.000 4/1"), std::string::npos);
}

// The models of every epoch with the base at its header position and the rover at rnx2rtkp's
// fixed static position (the code solution's a-priori replaced): the azimuths and elevations of
// both stations against rnx2rtkp's solution status ($SAT lines of -y 2, printed to 0.1 degree, so
// compared within half that step and 0.01 degree), the double-difference code misclosures of L1
// and L2, the epoch-to-epoch changes of the L1 phase double differences (the triple-difference
// rows), and the double-difference troposphere of every model. Near the end of the hour the
// Saastamoinen model refuses satellites below 10 degrees at the base: their groups are left out of
// those epochs, and so are the triple differences that would reach back to them.
TEST_F(PhaseBaselineGeonet, EpochModelsAgreeWithRtklibAtTheFixedPosition)
{
    double fixed[3];
    if (!Oracle(fixed)) GTEST_SKIP() << "rnx2rtkp is not installed";
    // rnx2rtkp's az/el by station, epoch (whole seconds of week) and satellite, in degrees.
    std::map<std::tuple<int, long, int>, std::pair<double, double>> oracle;
    const std::string conf = dir.path() + "/rtk.conf";
    const std::string runs[2] = {"-p 0 " + files[0].obs + " " + files[0].nav,
                                 "-p 3 " + files[1].obs + " " + files[0].obs + " " + files[0].nav};
    for (int k = 0; k < 2; ++k) {
        const std::string out = dir.path() + "/status" + std::to_string(k) + ".pos";
        suite_testing::RunCommand("rnx2rtkp -k " + conf + " -y 2 -e -o " + out + " " + runs[k] + " 2>/dev/null");
        std::istringstream in(suite_testing::readFile(out + ".stat"));
        std::string line;
        while (std::getline(in, line)) {
            int week = 0, sv = 0, frequency = 0;
            double tow = 0, az = 0, el = 0;
            if (std::sscanf(line.c_str(), "$SAT,%d,%lf,G%d,%d,%lf,%lf", &week, &tow, &sv, &frequency, &az, &el) == 6 &&
                frequency == 1)
                oracle[{k, std::lround(tow), sv}] = {az, el};
        }
    }
    ASSERT_FALSE(oracle.empty());

    controls.TropoModel = TROPO_SAASTAMOINEN;
    const RunPair pair{files[0].id, files[1].id};
    run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
    ASSERT_NE(run, nullptr) << Log();
    RunBaseline& b = run->baselines[0];
    ObsManager* m = run->obs_manager;
    std::vector<ObsVectorEntry> rows(m->slots);
    const double header[3] = {files[0].x, files[0].y, files[0].z};
    constexpr double kDeg = 180.0 / M_PI;

    // One sweep over the span with the observables given at the differencing level; per epoch
    // the rows' misclosures by observable and the computed satellite models.
    struct Sweep {
        std::vector<std::vector<double>> misclosures;
        int compared = 0;
        double worstAngle = 0.0, worstTropo = 0.0;
    };
    auto sweep = [&](std::uint16_t differencing, std::vector<ObservableSpec> list, std::uint8_t tropo) {
        Sweep out;
        run->controls.TropoModel = tropo;
        std::int16_t passKind = 0;
        EXPECT_EQ(ferrixstat_select_observables(run, differencing, static_cast<std::uint16_t>(list.size()),
                                                list.data(), 1, 0, 0, 0, &passKind),
                  0);
        EXPECT_NE(passKind, 0);
        EXPECT_EQ(run_pass_setup(run, 1, static_cast<std::uint16_t>(passKind), differencing, 2, 1), 0);
        const double* positions[2] = {header, fixed};
        for (int k = 0; k < 2; ++k) {
            RunFile& f = run->files[k];
            for (int c = 0; c < 3; ++c) {
                f.apriori_vector->row[c][0] = positions[k][c];
                if (f.position_param) run->lsq_params->row[f.position_param - 1 + c][0] = positions[k][c];
            }
        }
        out.misclosures.resize(b.observable_count);
        int rc = control_step_epoch(run, 0, CONTROL_FIRST, run->span_start, run->span_end, 0, 1);
        EXPECT_EQ(rc, 0);
        for (; rc == 0; rc = control_step_epoch(run, 0, CONTROL_NEXT, run->span_start, run->span_end, 0, 1)) {
            for (std::uint16_t oi = 0; oi < b.observable_count; ++oi) {
                const RunObservable& o = b.observables[oi];
                const auto type = static_cast<std::uint16_t>(o.observable[0] | (o.observable[1] << 8));
                std::uint16_t count = 0;
                EXPECT_EQ(obsmngr_obs_vector(m, files[0].id, files[1].id, type, false, false, &count, rows.data(),
                                             run->lsq_obs_cofactor),
                          0);
                if (count == 0) continue;
                EXPECT_EQ(model_build_rows(run, &b, static_cast<std::int16_t>(oi), rows.data(), count, 0), 0)
                    << obsmngr_header(m->currentEpoch)->time.seconds;
                for (std::uint16_t r = 0; r < count; ++r) out.misclosures[oi].push_back(run->lsq_residuals->row[r][0]);
            }
            const long tow = std::lround(obsmngr_header(m->currentEpoch)->time.seconds);
            const StationEpochStore* store = run->statistics;
            // Satellites modelled at both stations; the double differences against the highest.
            std::vector<int> both;
            for (std::uint16_t i = 0; i < store->sat_model_count; ++i)
                if (store->sat_models[0][i].computed == SAT_MODEL_COMPUTED &&
                    store->sat_models[1][i].computed == SAT_MODEL_COMPUTED)
                    both.push_back(i);
            for (int k = 0; k < 2; ++k)
                for (int i : both) {
                    const auto it = oracle.find({k, tow, run->sv_list[i]});
                    if (it == oracle.end()) continue;
                    const SatModel& sm = store->sat_models[k][i];
                    double az = sm.azimuth * kDeg;
                    if (az < 0.0) az += 360.0;
                    double daz = std::fabs(az - it->second.first);
                    if (daz > 180.0) daz = 360.0 - daz;
                    out.worstAngle = std::max({out.worstAngle, daz, std::fabs(sm.elevation * kDeg - it->second.second)});
                    ++out.compared;
                }
            if (both.size() >= 2) {
                int top = both[0];
                for (int i : both)
                    if (store->sat_models[1][i].elevation > store->sat_models[1][top].elevation) top = i;
                auto single = [&](int i) { return store->sat_models[1][i].tropo_delay - store->sat_models[0][i].tropo_delay; };
                for (int i : both) out.worstTropo = std::max(out.worstTropo, std::fabs(single(i) - single(top)));
            }
        }
        EXPECT_EQ(rc, -1);
        return out;
    };
    auto meanRms = [](const std::vector<double>& v, double* mean, double* rms) {
        double s = 0, q = 0;
        for (double x : v) s += x, q += x * x;
        *mean = v.empty() ? 0 : s / v.size();
        *rms = v.empty() ? 0 : std::sqrt(q / v.size());
    };

    const Sweep code = sweep(5, {{OBSKIND_CODE, COMB_L1}, {OBSKIND_CODE, COMB_L2}}, TROPO_SAASTAMOINEN);
    EXPECT_GT(code.compared, 1000);
    EXPECT_LT(code.worstAngle, 0.06);
    ASSERT_EQ(code.misclosures.size(), 2u);
    for (int oi = 0; oi < 2; ++oi) {
        double mean = 0, rms = 0;
        meanRms(code.misclosures[oi], &mean, &rms);
        std::printf("double-difference code misclosures L%d: %zu rows, mean %.3f m, rms %.3f m\n", oi + 1,
                    code.misclosures[oi].size(), mean, rms);
        EXPECT_GT(code.misclosures[oi].size(), 500u);
        EXPECT_LT(std::fabs(mean), 0.2);
        EXPECT_LT(rms, 1.0);
    }
    std::printf("azimuth and elevation: %d compared, largest difference %.3f degrees\n", code.compared,
                code.worstAngle);

    const Sweep phase = sweep(8, {{OBSKIND_PHASE, COMB_L1}}, TROPO_SAASTAMOINEN);
    double mean = 0, rms = 0;
    meanRms(phase.misclosures[0], &mean, &rms);
    std::printf("epoch changes of the L1 phase double differences: %zu rows, mean %.4f m, rms %.4f m\n",
                phase.misclosures[0].size(), mean, rms);
    EXPECT_GT(phase.misclosures[0].size(), 500u);
    EXPECT_LT(rms, 0.02);
    EXPECT_NE(Log().find("Satellite model failed"), std::string::npos);

    for (std::uint8_t model : {TROPO_HOPFIELD, TROPO_GOAD_GOODMAN, TROPO_BLACK, TROPO_SAASTAMOINEN, TROPO_NIELL}) {
        SCOPED_TRACE(int(model));
        const Sweep t = sweep(5, {{OBSKIND_CODE, COMB_L1}}, model);
        std::printf("troposphere model %d: largest double difference %.4f m\n", int(model), t.worstTropo);
        EXPECT_GT(t.worstTropo, 0.0);
        EXPECT_LT(t.worstTropo, 0.02);
    }
}

// Fixing windows of 20, 10 and 5 minutes through both programs (rnx2rtkp run per window by
// tests/data/rtk_windows.py), each window a baseline of its own from the phase maps of the files
// alone: no window the engine fixes lies more than 2 cm from rnx2rtkp's one-hour fixed solution,
// and of the 20- and 10-minute windows the engine fixes every one that rnx2rtkp fixes within 1 cm
// of it. The table is printed.
TEST_F(PhaseBaselineGeonet, FixingWindowsAgainstRnx2rtkp)
{
    double hour[3];
    if (!Oracle(hour)) GTEST_SKIP() << "rnx2rtkp is not installed";
    controls.FinalSolnType = 8;
    const GpsTime first = start, last = end;
    for (int minutes : {20, 10, 5}) {
        SCOPED_TRACE(minutes);
        const std::string table = suite_testing::RunCommand(
            "/usr/bin/python3 tests/data/rtk_windows.py " + dir.path() + "/rtk.conf " + files[1].obs + " " +
            files[0].obs + " " + files[0].nav + " '2005/04/02 00:00:00' 60 " + std::to_string(minutes));
        std::istringstream in(table);
        std::string line;
        int windows = 0, engineFixed = 0, rtklibFixed = 0;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            double from = 0, to = 0;
            std::string quality;
            double xyz[3] = {};
            if (!(l >> from >> to >> quality)) continue;
            const bool rtklibHas = quality != "none" && static_cast<bool>(l >> xyz[0] >> xyz[1] >> xyz[2]);
            double rtk[3] = {}, rtkNorm = 1e9;
            if (rtklibHas) {
                const double d[3] = {xyz[0] - hour[0], xyz[1] - hour[1], xyz[2] - hour[2]};
                Local(hour, d, rtk);
                rtkNorm = std::sqrt(rtk[0] * rtk[0] + rtk[1] * rtk[1] + rtk[2] * rtk[2]);
            }
            const bool rtklibFix = rtklibHas && quality == "1" && rtkNorm < 0.01;
            start = first;
            gps_time_add(&start, from);
            end = first;
            gps_time_add(&end, to);
            if (gps_time_diff(&end, &last) > 0.0) end = last;
            ASSERT_EQ(ph_refresh_all(), 0);
            const RunPair pair{files[0].id, files[1].id};
            run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
            ASSERT_NE(run, nullptr) << Log();
            const std::int16_t rc = ferrixstat_dual_frequency(run, 0);
            const bool fixedHere = rc == 0 && run->solution_type == 8 && run->fixed_l1 && run->fixed_l2;
            double neu[3] = {};
            if (rc == 0) BaselineOffset(hour, neu);
            const double norm = std::sqrt(neu[0] * neu[0] + neu[1] * neu[1] + neu[2] * neu[2]);
            std::printf("%2d min %5.0f-%5.0f s: engine %s (rc %d, ratio %6.2f) N %7.4f E %7.4f U %7.4f | rnx2rtkp Q %s "
                        "N %7.4f E %7.4f U %7.4f\n",
                        minutes, from, to, fixedHere ? "fixed" : "float", int(rc), run->fix_ratio, neu[0], neu[1], neu[2],
                        quality.c_str(), rtk[0], rtk[1], rtk[2]);
            if (fixedHere) EXPECT_LT(norm, 0.02) << from;
            if (minutes >= 10 && rtklibFix) EXPECT_TRUE(fixedHere) << from;
            estimator_run_free(run);
            run = nullptr;
            ++windows;
            engineFixed += fixedHere;
            rtklibFixed += rtklibFix;
        }
        std::printf("%d-minute windows: %d, fixed by the engine %d, by rnx2rtkp (within 1 cm) %d\n", minutes, windows,
                    engineFixed, rtklibFixed);
        EXPECT_EQ(windows, 60 / minutes);
    }
}

// Copies of the rover's RINEX file with G19 changed from the middle of the hour on: +7 L1 and +5
// L2 cycles with no loss-of-lock flag, or the satellite left out for a while (700 s, longer than
// the 590 s the slip pass repairs on this 3.4 km pair; 300 s coming back 7 and 5 cycles off).
struct RoverChange {
    const char* name;
    double l1, l2;  // cycles added from the middle of the hour on
    double gap;     // seconds without the satellite from the middle of the hour on
};

class SlippedRoverGeonet : public PhaseBaselineGeonet, public testing::WithParamInterface<RoverChange> {
protected:
    void adjustFile(suite_testing::GeonetFile& f) override
    {
        if (f.marker != "3040") return;
        clean = f.obs;
        const std::string script = dir.write("slip.py", kRinexRewrite + R"(
src, dst, sv = sys.argv[1], sys.argv[2], 'G%2d' % int(sys.argv[3])
dl1, dl2, gap = float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
same = lambda a, b: a.replace(' ', '0') == b.replace(' ', '0')
def epoch(line, t, rows):
    after = t >= 1800 - 0.5
    dropped = after and t < 1800 + gap - 0.5
    sats = [line[32 + 3 * k:35 + 3 * k] for k in range(len(rows))]
    kept, out = [], []
    for name, obs in zip(sats, rows):
        if same(name, sv) and dropped:
            continue
        if same(name, sv) and after and len(obs) >= 46:
            obs = '%14.3f' % (float(obs[0:14]) + dl1) + obs[14:32] + '%14.3f' % (float(obs[32:46]) + dl2) + obs[46:]
        kept.append(name)
        out.append(obs)
    return [line[:29] + '%3d' % len(kept) + ''.join(kept)] + out
rewrite(src, dst, epoch)
)");
        f.obs = Path("30400920.05o");
        const RoverChange& c = GetParam();
        char args[96];
        std::snprintf(args, sizeof args, " 19 %g %g %g", c.l1, c.l2, c.gap);
        suite_testing::RunCommand("/usr/bin/python3 " + script + " " + clean + " " + f.obs + args);
    }
    std::string clean;
};

// The lines of the log holding every one of the words.
std::vector<std::string> LogLines(const std::string& log, std::initializer_list<const char*> words)
{
    std::vector<std::string> found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        bool all = true;
        for (const char* w : words) all = all && line.find(w) != std::string::npos;
        if (all) found.push_back(line);
    }
    return found;
}

// The ambiguities of the first search table (the float pass's wide and narrow lanes).
int SearchedAmbiguities(const std::string& log)
{
    std::istringstream in(log);
    int n = 0;
    bool on = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("Search initialization") != std::string::npos) {
            if (on) break;
            on = true;
        } else if (on && line.find("Ambiguity SV") != std::string::npos) {
            ++n;
        } else if (on && line.find("Total possible") != std::string::npos) {
            break;
        }
    }
    return n;
}

// The slip the pass repaired on G19 in the class (4/4 wide lane, 4/5 narrow lane), or NaN.
double RepairedSlip(const std::string& log, const char* observable)
{
    for (const std::string& line : LogLines(log, {"Cycle slip repaired", observable})) {
        std::istringstream in(line.substr(line.find(':') + 1));
        double from = 0, to = 0, s = 0;
        int sv = 0;
        if (in >> from >> to >> sv >> s && sv == 19) return s;
    }
    return std::nan("");
}

TEST_P(SlippedRoverGeonet, SlipsAreRepairedInWholeCyclesAndTheBaselineStillFixes)
{
    const RoverChange& c = GetParam();
    double mean[3], fixed[3];
    if (!Rtklib(3, clean + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_NE(suite_testing::readFile(files[1].obs), suite_testing::readFile(clean));
    log_set_level(10);
    controls.FinalSolnType = 8;
    const RunPair pair{files[0].id, files[1].id};
    run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
    ASSERT_NE(run, nullptr) << Log();
    ASSERT_EQ(ferrixstat_dual_frequency(run, 0), 0) << Log();
    double neu[3];
    BaselineOffset(fixed, neu);
    const std::string log = Log();
    const double wide = RepairedSlip(log, " 4/4"), narrow = RepairedSlip(log, " 4/5");
    std::printf("%s: fixed baseline - rnx2rtkp fixed static baseline (clean files): N %.4f E %.4f U %.4f m "
                "(type %u, ratio %.2f); G19 repaired by %.3f wide-lane and %.3f narrow-lane cycles\n",
                c.name, neu[0], neu[1], neu[2], unsigned(run->solution_type), run->fix_ratio, wide, narrow);
    if (c.gap == 0.0) {
        // No gap in the file: the triple differences' slip check flags the jump and cuts the arc there.
        const std::vector<std::string> flagged = LogLines(log, {"FLAG SLIP", "  19 "});
        ASSERT_FALSE(flagged.empty());
        std::printf("%s\n", flagged[0].c_str());
    }
    const std::vector<std::string> tooLong = LogLines(log, {"Tracking gap too long"});
    if (c.gap > 590.0) {
        ASSERT_EQ(tooLong.size(), 2u) << Log();  // once in each class
        for (const std::string& line : tooLong) EXPECT_NE(line.find(" 590"), std::string::npos) << line;
        EXPECT_TRUE(std::isnan(wide) && std::isnan(narrow));
    } else {
        EXPECT_TRUE(tooLong.empty()) << tooLong[0];
        // The injected cycles in the combinations of the run: 7 - 5 wide lane, 7 + 5 narrow lane.
        EXPECT_NEAR(wide, c.l1 - c.l2, 0.1);
        EXPECT_NEAR(narrow, c.l1 + c.l2, 0.1);
    }
    // G19 keeps one arc in each lane across a repaired gap, as in the clean files' run (nine
    // double differences in each lane); across the 700 s gap it has two.
    EXPECT_EQ(SearchedAmbiguities(log), c.gap > 590.0 ? 20 : 18);
    EXPECT_EQ(run->solution_type, 8);
    EXPECT_EQ(run->fixed_l1, 1);
    EXPECT_EQ(run->fixed_l2, 1);
    // As close to rnx2rtkp's as the clean files' baseline (N -1.7, E +0.8, U -2.7 mm).
    for (double v : neu) EXPECT_LT(std::fabs(v), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Rover, SlippedRoverGeonet,
                         testing::Values(RoverChange{"slip", 7, 5, 0}, RoverChange{"700 s gap", 0, 0, 700},
                                         RoverChange{"300 s gap and slip", 7, 5, 300}),
                         [](const testing::TestParamInfo<RoverChange>& i) {
                             return std::string(i.index == 0 ? "Slip" : i.index == 1 ? "LongGap" : "ShortGapAndSlip");
                         });

// The calibration of the rover's antenna against the base's over the first minutes (orders 1 and
// 1: three coefficients, zenith angle, azimuth and their product), L1 alone and then L1 and L2.
// Both antennas are of one type, so every coefficient lies within three standard deviations of
// zero (the deviations of the run's covariance after the frequency's calibration pass, less the
// 99.9 % scale of the state update), and a correction table is written for each run.
TEST_F(PhaseBaselineGeonet, AntennaCalibrationOfTheFirstMinutesFindsNoDifferenceOnEitherFrequency)
{
    double oracle[3];
    if (!Oracle(oracle)) GTEST_SKIP() << "rnx2rtkp is not installed";
    end = start;
    gps_time_add(&end, 330.0);
    controls.StaticNetwork = 5;
    controls.ElFitOrder = 1;
    controls.AzFitOrder = 1;
    const RunPair pair{files[0].id, files[1].id};
    run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
    ASSERT_NE(run, nullptr) << mcdb_last_error() << "\n" << Log();
    ASSERT_EQ(run->antcal_coef_count, 3);
    // The calibrated antenna's pattern is solved relative to the reference's model: both take the
    // catalogue's generic choke ring, whose model has offsets and no phase-centre variation, so
    // the coefficients estimate the difference of the two antennas' patterns. (With the generic
    // geodetic antenna the coefficients recover its modelled variation instead: 8 mm and 5 mm per
    // radian of zenith angle on L1 and L2 over the hour.)
    ASSERT_EQ(TaldrunLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
    for (int k = 0; k < 2; ++k) run->files[k].antenna_type = 2;
    // The records and tables go to the run's data folder: the test's.
    ProjInfoBlock block{};
    block.projectId = 1;
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
    std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
    ASSERT_EQ(projinfo_set(&block), 0);
    char folder[512] = {};
    ASSERT_EQ(projinfo_data_dir(folder, sizeof folder), 0);
    antcal_reset_state();
    const RunFile& rover = run->files[1];
    // The standard deviations of the calibration coefficients in the run's covariance.
    auto deviations = [&](double sigma[3]) {
        ASSERT_GT(rover.antcal_param, 0);
        ASSERT_NE(run->lsq_covariance, nullptr);
        ASSERT_GT(run->covariance_scale, 0.0);
        for (int k = 0; k < 3; ++k) {
            const unsigned p = rover.antcal_param - 1u + k;
            ASSERT_LT(p, run->lsq_covariance->rows);
            sigma[k] = std::sqrt(run->lsq_covariance->row[p][p] / run->covariance_scale);
        }
    };
    auto check = [&](const char* name, int frequency, const double sigma[3]) {
        SCOPED_TRACE(name);
        const std::string bytes = suite_testing::readFile(std::string(folder) + "/" + name);
        ASSERT_EQ(bytes.size(), ANTCAL_RECORD_SIZE);
        AntCalRecord r{};
        antcal_record_decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), 3, &r);
        EXPECT_EQ(r.frequency, frequency);
        EXPECT_EQ(r.azimuth_order, 1);
        EXPECT_EQ(r.elevation_order, 1);
        std::printf("%s: coefficients %.4f %.4f %.4f m (deviations %.4f %.4f %.4f m), mean offset N %.4f E %.4f U "
                    "%.4f m\n",
                    name, r.coefficients[0], r.coefficients[1], r.coefficients[2], sigma[0], sigma[1], sigma[2],
                    r.mean_offset[0], r.mean_offset[1], r.mean_offset[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(sigma[k], 0.0);
            EXPECT_LT(std::fabs(r.coefficients[k]), 3.0 * sigma[k]) << "coefficient " << k;
        }
    };
    ASSERT_EQ(ferrixstat_dual_frequency(run, 0), 0) << Log();
    ASSERT_EQ(ferrixstat_antenna_calibration(run, 0, 0), 0) << Log();
    double l1Sigma[3];
    deviations(l1Sigma);
    check("l1.cal", 1, l1Sigma);
    EXPECT_TRUE(suite_testing::readFile(std::string(folder) + "/l2.cal").empty());
    EXPECT_TRUE(std::filesystem::exists(std::string(folder) + "/ferrix01.pct"));

    ASSERT_EQ(ferrixstat_antenna_calibration(run, 0, 1), 0) << Log();
    double l2Sigma[3];
    deviations(l2Sigma);
    check("l1.cal", 1, l1Sigma);
    check("l2.cal", 2, l2Sigma);
    EXPECT_TRUE(std::filesystem::exists(std::string(folder) + "/ferrix02.pct"));
    TaldrunUnloadCatalogue();
}

// ---- the baseline entry, as processing control calls it

// The entry stores the solution under its vector and writes the solution's result file; the
// stored vector is compared with rnx2rtkp's (its rover minus the base's header position).
class ProcessBaselineGeonet : public PhaseBaselineGeonet {
protected:
    static constexpr std::uint32_t kVector = 5;
    void SetUp() override
    {
        PhaseBaselineGeonet::SetUp();
        ProjInfoBlock folders{};
        folders.projectId = 1;
        std::snprintf(folders.dbfDir, sizeof folders.dbfDir, "%s", dir.path().c_str());
        std::snprintf(folders.dataDir, sizeof folders.dataDir, "%s", dir.path().c_str());
        projinfo_set(&folders);
        ssfout_install_seams();
        saved = *current_controls();
        *current_controls() = controls;
    }
    void TearDown() override
    {
        *current_controls() = saved;
        set_relay_window(nullptr);
        PhaseBaselineGeonet::TearDown();
    }
    // The solutions stored under the vector.
    int StoredSolutions()
    {
        McdbRecordSet* set = mcdbsol_open(kVector, MCDB_READ);
        if (!set) return 0;
        int n = 0;
        for (McdbNode* node = mcdbsol_move(set, MCDB_FIRST); node; node = mcdbsol_move(set, MCDB_NEXT)) ++n;
        mcdbsol_close(set);
        return n;
    }
    auto_control_t saved{};
};

TEST_F(ProcessBaselineGeonet, FixedBaselineIsStoredWithItsResultFile)
{
    double fixed[3];
    if (!Oracle(fixed)) GTEST_SKIP() << "rnx2rtkp is not installed";
    current_controls()->FinalSolnType = 8;
    std::uint32_t id = 0;
    std::int32_t accepted = 0;
    ASSERT_EQ(ferrixstat_process_baseline(kVector, start, end, files[0].id, files[1].id, 0.0, &id, &accepted), 0)
        << Log();
    EXPECT_EQ(accepted, 1);
    ASSERT_NE(id, 0u);

    McdbRecordSet* set = mcdbsol_open(kVector, MCDB_READ);
    ASSERT_NE(set, nullptr);
    McdbNode* node = mcdbsol_find_by_key(set, static_cast<std::int32_t>(id));
    ASSERT_NE(node, nullptr);
    SolutionSummary s{};
    ASSERT_EQ(mcdbsol_get_field(node, 5, &s), 0);
    SolutionVectorEntry v{};
    ASSERT_EQ(mcdbsol_get_field(node, 12, &v), 0);
    mcdbsol_close(set);
    EXPECT_EQ(s.type, 8);
    EXPECT_EQ(s.fixed, 1);
    EXPECT_GT(s.ratio, 3.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(v.firstFileId), files[0].id);
    EXPECT_EQ(static_cast<std::uint32_t>(v.secondFileId), files[1].id);
    const double header[3] = {files[0].x, files[0].y, files[0].z};
    const double stored[3] = {v.dx, v.dy, v.dz};
    double d[3], neu[3];
    for (int k = 0; k < 3; ++k) d[k] = stored[k] - (fixed[k] - header[k]);
    Local(fixed, d, neu);
    std::printf("stored fixed baseline - rnx2rtkp fixed static baseline: N %.4f E %.4f U %.4f m (ratio %.2f, "
                "variance factor %.3f)\n",
                neu[0], neu[1], neu[2], s.ratio, s.varianceFactor);
    for (double e : neu) EXPECT_LT(std::fabs(e), 0.005);

    // The result file of the solution number holds the solution blocks and the residuals.
    char path[1024];
    ASSERT_EQ(mcdbssf_path(nullptr, static_cast<std::int32_t>(kVector), nullptr, path, sizeof path), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string dump = suite_testing::RunCommand(
        "/usr/bin/python3 ../crssf/tests/tools/ssfrec.py dump '" + std::string(path) + "'");
    EXPECT_NE(dump.find(" 112 "), std::string::npos) << dump.substr(0, 2000);
    EXPECT_NE(dump.find(" 213 13 "), std::string::npos);
    // The ambiguity records: the float estimates (cycles) of the arcs the store took, each with
    // its variance; the reference satellite's arcs are held on whole cycles.
    std::istringstream lines(dump);
    std::string line;
    int ambiguities = 0;
    auto field = [&line](const char* name) {
        const std::size_t at = line.find(std::string(" ") + name + "=");
        return at == std::string::npos ? std::nan("") : std::atof(line.c_str() + at + std::strlen(name) + 2);
    };
    while (std::getline(lines, line)) {
        if (line.find(" 236 53 ") == std::string::npos) continue;
        ++ambiguities;
        const double variance = field("variance"), cycles = field("value");
        if (field("sv") == field("refSv")) {
            EXPECT_EQ(variance, 0.0) << line;
            EXPECT_NEAR(cycles, std::round(cycles), 1e-6) << line;
        } else {
            EXPECT_GT(variance, 0.0) << line;
            EXPECT_LT(variance, 0.25) << line;
        }
    }
    std::printf("%d ambiguity records in the result file\n", ambiguities);
    EXPECT_GT(ambiguities, 0);
}

// A host that cancels once the second pass (the triple differences, from 20 %) starts: the entry
// answers 1 and stores nothing.
TEST_F(ProcessBaselineGeonet, CancelAtTheSecondPassStoresNoSolution)
{
    current_controls()->FinalSolnType = 8;
    end = start;
    gps_time_add(&end, 330.0);
    int passes = 0;
    std::uint16_t lastStart = 0xffff;
    win::FunctionHandler relay([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message != PROGRESS_RELAY_MESSAGE) return 0;
        if (progress_range_start() != lastStart) {
            lastStart = progress_range_start();
            ++passes;
        }
        if (lastStart == 20) progress_cancel();
        return 0;
    });
    HWND window = win::createWindow(&relay, "cancelling host");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(progress_open("baseline", "processing", 1, 1), 1);
    set_relay_window(window);
    std::uint32_t id = 7;
    std::int32_t accepted = 7;
    EXPECT_EQ(ferrixstat_process_baseline(kVector, start, end, files[0].id, files[1].id, 0.0, &id, &accepted), 1)
        << Log();
    set_relay_window(nullptr);
    DestroyWindow(window);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(accepted, 0);
    EXPECT_GE(passes, 2);
    EXPECT_EQ(StoredSolutions(), 0);
    // Without the cancel the same entry stores its solution.
    progress_open("baseline", "processing", 1, 1);
    ASSERT_EQ(ferrixstat_process_baseline(kVector, start, end, files[0].id, files[1].id, 0.0, &id, &accepted), 0)
        << Log();
    EXPECT_NE(id, 0u);
    EXPECT_GE(StoredSolutions(), 1);
}

}  // namespace phase_baseline_geonet_test
