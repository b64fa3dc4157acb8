// The static entries: baseline, segment and absolute position.
#include "baseline-engine/estimator/ferrixstat.h"

#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/crssf.h"

#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Turns a pair of files, or a single file, and a time span into a solution. Each entry builds a
// run, counts the first baseline's satellites by observable, chooses a pass from the counts and
// controls, and maps its result to a status. The passes further down select and register
// observables, then hand over to control_run_pass. The halves meet in the estimator seams, filled
// at program start by the object at the end, and in the run's controls: an entry that changes
// FinalSolnType must do so before its pass, which reads it to choose between code and phase.
constexpr const char* kStatModule = "ferrixstat";

std::int16_t run_pass(const PassSequence& pass, EstimatorRun* run, std::uint32_t solutionNumber,
                      const PassRequest& request)
{
    // An empty seam gives -1, which both mappings turn into status 0, so a pass that is not
    // installed looks like one without a solution.
    return pass ? pass(run, solutionNumber, request) : static_cast<std::int16_t>(-1);
}

// A set-up that returned nothing: -1 with a trace when the database recorded an error, else 0.
std::int16_t setup_failed(const char* module, int line)
{
    if (mcdb_last_error() != 0) {
        trace_error(module, line);
        return -1;
    }
    return 0;
}

// The mapping of a pass result for the baseline entry.
std::int16_t map_baseline(std::int16_t result, std::int32_t* accepted)
{
    switch (result) {
    case -1: return 0;
    // The entry copies the solution id for result 0 alone, so 10 reports acceptance while the id
    // is still 0.
    case 10: *accepted = 1; return 0;
    case 11: return 1;
    case 12: return -1;
    default: return result;
    }
}

// The mapping for the segment, continuous and absolute entries.
std::int16_t map_other(std::int16_t result)
{
    // 10 has no case here and reaches the caller as it is.
    switch (result) {
    case -1: return 0;
    case 11: return 1;
    case 12: return -1;
    default: return result;
    }
}

void no_satellites(const EstimatorRun* run)
{
    log_printf(LOG_WARNING, "%s %d\n", res_string(29074), run->controls.ElevationMask);
}

void no_observables() { log_printf(LOG_WARNING, "%s\n", res_string(29075)); }

}  // namespace

// Reads the first baseline alone and gives zeros when there is none. Slots of a kind are added up,
// so two satellites in one code slot and two in the other make four.
ObservableCounts entry_observable_counts(const EstimatorRun* run)
{
    ObservableCounts c{};
    if (!run->baselines || run->baseline_count == 0) return c;
    const RunBaseline& b = run->baselines[0];
    const TallyEntry* e = b.tally.entry;
    c.l1_phase = e[0].sv_count;
    c.l1_code = e[2].sv_count + e[3].sv_count;
    c.l2_phase = e[4].sv_count + e[5].sv_count;
    c.l2_code = e[6].sv_count + e[7].sv_count;
    c.dual_code = e[8].sv_count + e[9].sv_count + e[10].sv_count + e[11].sv_count;
    c.common = b.baseline_sv_count;
    return c;
}

// Returns the wall-clock time in seconds, which the caller keeps and passes to entry_close for the
// elapsed time.
double entry_open()
{
    progress_set_range(0, 100);
    progress_update(0, nullptr);
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void entry_log_single_epoch(const GpsTime& time)
{
    log_printf(10, "%s %d %.3f\n", res_string(29105), static_cast<int>(time.week), time.seconds);
}

void entry_close(double started)
{
    progress_set_range(0, 100);
    progress_update(100, nullptr);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The cast drops the fraction: 2.9 seconds are logged as 2.
    log_printf(10, "%s %ld\n", res_string(29073), static_cast<long>(now - started));
}

// Tries the choices in a fixed order: code when asked for or when there is a single epoch, then
// dual-frequency phase, L1 phase, L2 phase, and code again as the fallback. Status 0 does not
// promise a solution: the caller has to look at solutionId and solutionAccepted, which stay 0 when
// nothing was computed.
std::int16_t ferrixstat_process_baseline(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                         std::uint32_t firstFile, std::uint32_t secondFile, double interval,
                                         std::uint32_t* solutionId, std::int32_t* solutionAccepted)
{
    const double started = entry_open();
    *solutionId = 0;
    *solutionAccepted = 0;
    const auto_control_t* current = current_controls();
    const bool kinematicInit = current->KinematicInitActive != 0;
    // In the fixed mode the optimal selection asks for no coordinates, so either condition keeps
    // the stations where they are in that pass.
    const std::uint16_t mode = kinematicInit || current->HoldStationPositionsFixed ? RUN_MODE_STATIC_FIXED : RUN_MODE_STATIC;
    const RunPair pair{firstFile, secondFile};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, firstFile, 1, &pair, mode, interval, 5);
    if (!run) return setup_failed(kStatModule, __LINE__);

    const ObservableCounts n = entry_observable_counts(run);
    // Too few common satellites are logged and returned as status 0 without a solution, not as a
    // failure.
    if (n.common < 4) {
        no_satellites(run);
        estimator_run_free(run);
        return 0;
    }
    auto_control_t& c = run->controls;
    const double length = run->baselines[0].apriori_length;
    if (c.FinalSolnType == 8) {
        const double cutoff = precise_eph_used() ? c.PreciseFixedBLCutoff : c.BroadcastFixedBLCutoff;
        // The cutoffs are in kilometres, the length in metres. With a cutoff of 15, a baseline of
        // 15000 m keeps type 8 and one of 15001 m gets type 5.
        if (length > cutoff * 1000.0) c.FinalSolnType = 5;
    }
    auto& seams = estimator_seams();
    const PassRequest optimal{0, 100, 1, 1, 0, 0, 0};
    // Stands until a pass runs, and maps to status 0, so the branch without observables needs no
    // status of its own.
    std::int16_t result = -1;
    if (c.FinalSolnType == 2 || (entry_single_epoch(start, end) && n.any_code())) {
        if (c.FinalSolnType != 2 && n.any_phase()) entry_log_single_epoch(start);
        // Must be set before the pass: for type 2 the optimal selection takes code without phase,
        // while another type would let it register phase for a single epoch.
        c.FinalSolnType = 2;
        result = run_pass(seams.optimal_pass, run, solutionNumber, optimal);
    } else if (n.dual_phase()) {
        // AmbIThreshold is in kilometres: a value of 10 sends baselines of 10000 m and more to the
        // ionosphere sequence, provided the correction is switched on.
        const bool iono = c.AmbICorrection && length >= c.AmbIThreshold * 1000.0;
        result = run_pass(iono ? seams.dual_frequency_iono : seams.dual_frequency, run, solutionNumber,
                          PassRequest{0, 100, 0, 0, 0, 0, 0});
    } else if (n.l1_phase >= 4) {
        result = run_pass(seams.single_frequency, run, solutionNumber, PassRequest{0, 100, 0, 0, 0, 1, 0});
    } else if (n.l2_phase >= 4) {
        result = run_pass(seams.single_frequency, run, solutionNumber, PassRequest{0, 100, 0, 0, 0, 2, 0});
    } else if (n.any_code()) {
        c.FinalSolnType = 2;
        result = run_pass(seams.optimal_pass, run, solutionNumber, optimal);
    } else {
        no_observables();
    }
    // Follows a pass that returned 0, and its own result takes that one's place: if the
    // calibration fails, the solution id is withheld as well.
    if (run->antcal_coef_count != 0 && result == 0)
        result = run_pass(seams.antenna_calibration, run, solutionNumber,
                          PassRequest{0, 100, 0, 0, 0, 0, n.dual_phase() ? 1 : 0});
    std::int16_t status = map_baseline(result, solutionAccepted);
    // A pass that found no observables to register returns 0 too, hence the look at the id before
    // the solution counts as accepted.
    if (result == 0) {
        *solutionId = run->solution_id;
        *solutionAccepted = run->solution_id != 0 ? 1 : 0;
        // Kinematic initialisation needs both fixed_l1 and fixed_l2; otherwise the id is still
        // returned, but marked as not accepted.
        if (kinematicInit && (!run->fixed_l1 || !run->fixed_l2)) *solutionAccepted = 0;
    }
    estimator_run_free(run);
    entry_close(started);
    return status;
}

// Uses the optimal pass for phase and code alike. Phase needs more than one epoch; with a single
// epoch, or without phase, FinalSolnType 2 narrows the same pass to code. Unlike the baseline
// entry, it neither tests the number of common satellites nor changes the solution type by length.
std::int16_t ferrixstat_process_segment(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                        std::uint32_t firstFile, std::uint32_t secondFile,
                                        std::uint32_t* solutionId, std::int32_t* solutionAccepted)
{
    const double started = entry_open();
    *solutionId = 0;
    *solutionAccepted = 0;
    const RunPair pair{firstFile, secondFile};
    // The interval of 0 leaves the choice to the set-up, which then takes the recording interval.
    EstimatorRun* run = estimator_run_create(nullptr, start, end, firstFile, 1, &pair, RUN_MODE_SEGMENT, 0.0, 5);
    if (!run) return setup_failed(kStatModule, __LINE__);
    const ObservableCounts n = entry_observable_counts(run);
    const PassRequest request{0, 100, 1, 1, 1, 0, 0};
    std::int16_t result = -1;
    if (n.any_phase() && !entry_single_epoch(start, end)) {
        result = run_pass(estimator_seams().optimal_pass, run, solutionNumber, request);
    } else if (n.any_code()) {
        if (n.any_phase()) entry_log_single_epoch(start);
        run->controls.FinalSolnType = 2;
        result = run_pass(estimator_seams().optimal_pass, run, solutionNumber, request);
    } else {
        no_observables();
    }
    if (result == 0) {
        *solutionId = run->solution_id;
        *solutionAccepted = 1;
    }
    const std::int16_t status = map_other(result);
    estimator_run_free(run);
    entry_close(started);
    return status;
}

// Computes one file's position from code, pairing the file with id 0 in place of a base. The
// estimate is reduced by the antenna offset, converted to latitude, longitude and height, and
// given a single sigma. Status 0 with available 0 means that no position came out; position is
// then left as the caller had it.
std::int16_t ferrixstat_absolute_position(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t file, std::int32_t thin, std::int32_t* available,
                                          std::uint32_t* solutionId, PositionRecord* position)
{
    const double started = entry_open();
    *available = 0;
    *solutionId = 0;
    double interval = 0.0;
    double recording = 0.0;
    // Read on demand: the recording interval is needed for thinning, or for precise ephemerides
    // when no interval has been set yet.
    auto recordingInterval = [&]() -> bool {
        ObsFileInfo info{};
        if (mcqcdb_read_selected(&file, 1, &info) != 0) return false;
        recording = info.firstInterval;
        return true;
    };
    if (thin) {
        if (!recordingInterval()) {
            trace_error(kStatModule, __LINE__);
            return -1;
        }
        if (recording > 0.0) {
            const double span = gps_time_diff(&end, &start);
            // Spaces the epochs by 0.02 of the span, about 50 in all, rounded up to a multiple of
            // the recording interval. For 15 s data over 3600 s, 72 / 15 = 4.8 becomes 5, so the
            // interval is 75 s. The test above keeps a recording interval of 0 from becoming the
            // divisor.
            interval = recording * std::ceil(0.02 * span / recording);
        }
    }
    double preciseInterval = 0.0;
    if (precise_eph_used() && precise_eph_interval(&preciseInterval) == 0 && preciseInterval > 0.0) {
        double value = interval;
        // Without thinning the interval is still 0, so the recording interval stands in for it. A
        // failed read is no error here, unlike in the thinning branch, and leaves the value at 0.
        if (value <= 0.0 && (recording > 0.0 || recordingInterval())) value = recording;
        const double both[2] = {round_to_tolerance(preciseInterval, 0.001), round_to_tolerance(value, 0.001)};
        interval = interval_lcm(both, 2, 0.001);
    }
    const RunPair pair{0, file};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, 0, 1, &pair, RUN_MODE_STATIC, interval, 3);
    if (!run) return setup_failed(kStatModule, __LINE__);
    const ObservableCounts n = entry_observable_counts(run);
    if (!n.any_code()) {
        no_observables();
        estimator_run_free(run);
        return 0;
    }
    const std::int16_t result =
        run_pass(estimator_seams().code_pass, run, solutionNumber, PassRequest{0, 100, 0, 1, 0, 0, 0});
    std::int16_t status = map_other(result);
    if (result == 0) {
        const RunFile& f = run->files[0];
        // position_param counts from 1, and 0 means that the file has no position parameters. A
        // value of 1 gives p = 0 and reads rows 0 to 2; the check that follows has to come before
        // those reads.
        const int p = f.position_param - 1;
        if (f.position_param == 0 || p + 3 > run->lsq_params->rows) {
            trace_error(kStatModule, __LINE__);
            status = -1;
        } else {
            double xyz[3];
            double variance = 0.0;
            for (int k = 0; k < 3; ++k) {
                xyz[k] = run->lsq_params->row[p + k][0];
                // Sums the variances of the three axes, so the sigma below is one
                // three-dimensional figure; the covariances between axes do not enter.
                variance += run->lsq_covariance->row[p + k][p + k];
            }
            AntennaBlock antenna{};
            // The lookup gets the estimated position, and the offset comes off afterwards. If it
            // fails, the position is reported without the reduction.
            if (mcdbcdbp_update_antenna(f.file_id, &f.span_start, xyz[0], xyz[1], xyz[2], &antenna, nullptr, nullptr) == 0)
                for (int k = 0; k < 3; ++k) xyz[k] -= antenna.offset[k];
            double llh[3] = {};
            cartesian_to_geodetic(1, xyz, nullptr, RUN_ELLIPSOID_A, 6356752.314245179, llh, nullptr);
            // The run's interval, never 0: the set-up takes the recording interval when none is given.
            const double used = run->epoch_interval;
            // Brings the variance to the size that one epoch a minute would give: at 15 s it grows
            // by 60 / 15 = 4 and the sigma doubles. Spans under 60 s and intervals of 60 s or more
            // are left as they are.
            if (used > 0.0 && used < 60.0 && gps_time_diff_int(&run->span_end, &run->span_start) >= 60)
                variance *= 60.0 / used;
            *position = PositionRecord{};
            position->time = start;
            position->qualityClass = ABSOLUTE_POSITION_TYPE;
            position->latitude = llh[0];
            position->longitude = llh[1];
            position->height = llh[2];
            position->flag = 0;
            position->x = xyz[0];
            position->y = xyz[1];
            position->z = xyz[2];
            // A scale of 0 or below is replaced by 1, which keeps the division and the square root
            // defined.
            const double scale = run->covariance_scale > 0.0 ? run->covariance_scale : 1.0;
            position->sigma = std::sqrt(variance / scale);
            *available = 1;
            *solutionId = run->solution_id;
        }
    }
    estimator_run_free(run);
    entry_close(started);
    return status;
}

// ---- observable selection of the passes

namespace {

// Four satellites give three double differences, as many as a position has coordinates.
constexpr int kEnough = 4;

struct BaselineCounts {
    int l1_phase, l2_phase, l1_ca, l1_p, l1_code, l2_c, l2_p, l2_code, dual_code;
};

BaselineCounts baseline_counts(const ObservableTally& t)
{
    const TallyEntry* e = t.entry;
    BaselineCounts c{};
    c.l1_phase = e[0].sv_count;
    c.l1_ca = e[2].sv_count;
    c.l1_p = e[3].sv_count;
    // The sum can reach four while neither code type does so alone; ferrixstat_choose_code tells
    // these cases apart.
    c.l1_code = c.l1_ca + c.l1_p;
    c.l2_phase = e[TALLY_L2_FULL_PHASE].sv_count + e[TALLY_L2_HALF_PHASE].sv_count;
    c.l2_c = e[6].sv_count;
    c.l2_p = e[7].sv_count;
    c.l2_code = c.l2_c + c.l2_p;
    c.dual_code = e[8].sv_count + e[9].sv_count + e[10].sv_count + e[11].sv_count;
    return c;
}

// A missing file sets no limit, while a file that is present has to be below 0.5 for the signal.
// The callers index the signals as 0 for L1 C/A, 1 for L1 P, 2 for l2_c and 3 for l2_p.
bool usable_quality(const RunFile* a, const RunFile* b, int which)
{
    return (!a || a->code_quality[which] < 0.5) && (!b || b->code_quality[which] < 0.5);
}

// The broadcast ionosphere kind of a code or phase entry whose ionosphere flag is clear.
std::uint8_t broadcast_kind(const EstimatorRun* run, const RunBaseline& b)
{
    if (run->controls.AmbICorrection != IONO_KIND_BROADCAST) return IONO_KIND_NONE;
    const double cutoff = run->controls.AmbIThreshold * 1000.0;
    // Kinematic runs count as 32767 m long whatever their a-priori length, so a threshold of 20 km
    // gives them the broadcast kind and one of 40 km does not.
    const double length = run_kinematic_family(run->processing_mode) ? 32767.0 : b.apriori_length;
    return cutoff <= length ? IONO_KIND_BROADCAST : IONO_KIND_NONE;
}

}  // namespace

// Goes from dual-frequency code to L1 and then L2, first among signals that pass on quality, then
// by count alone. In that last round good stays 0, which tells the caller that the code was taken
// without passing the quality test. A null tally or too few satellites leave both outputs 0.
std::int16_t ferrixstat_choose_code(const ObservableTally* tally, const RunFile* first, const RunFile* second,
                                    int preferIonoFree, std::uint8_t* code, int* good)
{
    *code = 0;
    *good = 0;
    if (!tally) return 0;
    const BaselineCounts c = baseline_counts(*tally);
    // Count and quality have to hold for the same signal: two satellites with C/A and two with P
    // make l1_code 4 but leave l1 false.
    const bool l1 = (c.l1_ca >= kEnough && usable_quality(first, second, 0)) ||
                    (c.l1_p >= kEnough && usable_quality(first, second, 1));
    const bool l2 = (c.l2_c >= kEnough && usable_quality(first, second, 2)) ||
                    (c.l2_p >= kEnough && usable_quality(first, second, 3));
    // The preference comes before quality: ionosphere-free code is taken on its count alone, and
    // good then reports whether both frequencies passed.
    if (preferIonoFree && c.dual_code >= kEnough) {
        *code = COMB_IONO_FREE;
        *good = l1 && l2;
    } else if (l1 && l2 && c.dual_code >= kEnough) {
        *code = COMB_IONO_FREE;
        *good = 1;
    } else if (l1 && c.l1_code >= kEnough) {
        *code = COMB_L1;
        *good = 1;
    } else if (l2 && c.l2_code >= kEnough) {
        *code = COMB_L2;
        *good = 1;
    } else if (c.l1_code >= kEnough) {
        *code = COMB_L1;
    } else if (c.l2_code >= kEnough) {
        *code = COMB_L2;
    }
    return 0;
}

// Goes through the caller's list for each baseline, drops the entries whose satellite test fails
// and trims the parameter bits to what the kind can carry. passKind stays 0 when no baseline took
// an entry, which ferrixstat_run_pass reads as nothing to do.
std::int16_t ferrixstat_select_observables(EstimatorRun* run, std::uint16_t differencing, std::uint16_t count,
                                           const ObservableSpec* list, int wantPositions, int wantAmbiguities,
                                           int wantIono, int wantTropo, std::int16_t* passKind)
{
    *passKind = 0;
    // Zenith delays need both a model and an estimation interval; if either is missing, the
    // caller's wish is dropped, as the next test does for positions when the stations are held.
    if (!run->controls.TropoModel || !run->controls.EstimatedZDelayInterval) wantTropo = 0;
    if (run->processing_mode == RUN_MODE_STATIC_FIXED || run->controls.HoldStationPositionsFixed) wantPositions = 0;
    char text[160];
    std::snprintf(text, sizeof text, "Selecting observables for %s processing", obs_diff_name(differencing));
    log_banner(5, text);
    run->param_flags = 0;
    run->iono_estimated = 0;
    run->partial_observables = 0;
    bool anyCode = false, anyPhase = false, active = false;
    for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
        RunBaseline& b = run->baselines[bi];
        // Off until registration succeeds, so a baseline that was active in an earlier pass but
        // has no observables in this one takes no part.
        b.baseline_active = 0;
        b.baseline_param_flags = 0;
        b.baseline_iono = 0;
        const BaselineCounts c = baseline_counts(b.tally);
        std::uint8_t obs[RUN_MAX_OBSERVABLES][2];
        std::uint32_t flags[RUN_MAX_OBSERVABLES];
        std::uint8_t iono[RUN_MAX_OBSERVABLES];
        std::uint16_t n = 0;
        for (std::uint16_t i = 0; i < count && n < RUN_MAX_OBSERVABLES; ++i) {
            const ObservableSpec& s = list[i];
            std::uint32_t f = (wantPositions ? PARAM_COORDINATES : 0u) | (wantIono ? PARAM_IONOSPHERE : 0u);
            std::uint8_t kind = IONO_KIND_NONE;
            bool registered = false;
            switch (s.kind) {
            case 1:
            case OBSKIND_CODE:
                // The broadcast correction is considered where the ionosphere is neither removed
                // by the combination nor estimated as a parameter.
                if (s.frequency != COMB_IONO_FREE && !(f & PARAM_IONOSPHERE)) kind = broadcast_kind(run, b);
                registered = s.frequency == COMB_L1 ? c.l1_code >= kEnough
                             : s.frequency == COMB_L2 ? c.l2_code >= kEnough
                                                      : c.dual_code >= kEnough;
                if (registered) anyCode = true;
                break;
            case OBSKIND_PHASE:
                if (wantAmbiguities) f |= PARAM_AMBIGUITIES;
                if (wantTropo) f |= PARAM_ZENITH_DELAYS;
                if (s.frequency != COMB_IONO_FREE && s.frequency != COMB_IONO_RESIDUAL && !(f & PARAM_IONOSPHERE))
                    kind = broadcast_kind(run, b);
                registered = s.frequency == COMB_L1 ? c.l1_phase >= kEnough
                             : s.frequency == COMB_L2 ? c.l2_phase >= kEnough
                                                      : c.l1_phase >= kEnough && c.l2_phase >= kEnough;
                // Position, ionosphere and zenith-delay bits come off whatever the caller wanted,
                // leaving the ambiguity bit at most.
                if (s.frequency == COMB_IONO_RESIDUAL)
                    f &= ~(PARAM_COORDINATES | PARAM_IONOSPHERE | PARAM_ZENITH_DELAYS);
                if (registered) anyPhase = true;
                break;
            case OBSKIND_PHASE_MINUS_CODE:
                f &= ~(PARAM_COORDINATES | PARAM_DOPPLER | PARAM_RESERVED | PARAM_IONOSPHERE | PARAM_ZENITH_DELAYS);
                f = wantAmbiguities ? (f | PARAM_AMBIGUITIES) : (f & ~PARAM_AMBIGUITIES);
                // Registered without a look at the tally, and counted as both code and phase for
                // the pass kind below.
                registered = true;
                anyCode = anyPhase = true;
                break;
            case 6:
                // Accepted for L1 alone, and the mask below leaves the Doppler bit as the single
                // parameter.
                registered = s.frequency == COMB_L1 && c.l1_phase >= kEnough;
                f = (f | PARAM_DOPPLER) & ~(PARAM_COORDINATES | PARAM_RESERVED | PARAM_AMBIGUITIES | PARAM_IONOSPHERE |
                                            PARAM_ZENITH_DELAYS);
                if (registered) anyPhase = true;
                break;
            default:
                break;
            }
            if (!registered) continue;
            obs[n][0] = s.kind;
            obs[n][1] = s.frequency;
            flags[n] = f;
            iono[n] = kind;
            ++n;
        }
        if (n == 0) continue;
        // A failure returns at once, with passKind still 0 and earlier baselines already
        // registered.
        if (const std::int16_t rc = baseline_set_observables(run, &b, n, obs, flags, iono); rc != 0) return rc;
        b.baseline_active = 1;
        active = true;
    }
    if (!active) return 0;
    const char* what = "phase";
    // Two numberings run side by side: passKind goes to control_run_pass, while run->pass_kind
    // stays on the run. Code alone is 2 in the first and 1 in the second, phase alone is 5 and 4,
    // and both together are 4 in each.
    if (anyCode && anyPhase) {
        *passKind = 4;
        run->pass_kind = 4;
        what = "code and phase";
    } else if (anyCode) {
        *passKind = 2;
        run->pass_kind = 1;
        what = "code";
    } else {
        *passKind = 5;
        run->pass_kind = 4;
    }
    // Differencing 8 replaces whatever kinds were found above; the log text keeps its code or
    // phase wording.
    if (differencing == 8) {
        *passKind = 3;
        run->pass_kind = 2;
    }
    std::snprintf(text, sizeof text, "Processing %s %s", obs_diff_name(differencing), what);
    log_banner(5, text);
    return 0;
}

// ---- the code and optimal passes' observables, and the fixing thresholds

namespace {

constexpr std::uint16_t kTextNoCode = 29098;

bool positions_wanted(const EstimatorRun* run)
{
    return run->processing_mode != RUN_MODE_STATIC_FIXED && !run->controls.HoldStationPositionsFixed;
}

// Has to come before registration: register_entries switches on the baselines that get observables
// and leaves the others as they are, so old flags would survive.
void clear_selection(EstimatorRun* run)
{
    run->param_flags = 0;
    run->iono_estimated = 0;
    run->partial_observables = 0;
    for (std::uint16_t i = 0; i < run->baseline_count; ++i) {
        RunBaseline& b = run->baselines[i];
        b.baseline_active = 0;
        b.baseline_param_flags = 0;
        b.baseline_iono = 0;
    }
}

// Collects one baseline's observables in the parallel arrays that baseline_set_observables takes.
// Elements from n on are uninitialised, so n must go along with the arrays.
struct Entries {
    std::uint8_t obs[RUN_MAX_OBSERVABLES][2];
    std::uint32_t flags[RUN_MAX_OBSERVABLES];
    std::uint8_t iono[RUN_MAX_OBSERVABLES];
    std::uint16_t n = 0;
    void add(std::uint8_t kind, std::uint8_t frequency, std::uint32_t f, std::uint8_t ionoKind)
    {
        // When the arrays are full, further entries are dropped without a message, so the order of
        // the calls decides which ones stay.
        if (n >= RUN_MAX_OBSERVABLES) return;
        obs[n][0] = kind;
        obs[n][1] = frequency;
        flags[n] = f;
        iono[n] = ionoKind;
        ++n;
    }
};

// Sets active but does not clear it, so one baseline with entries is enough for the pass to run.
// An empty set is no error and leaves its baseline off.
std::int16_t register_entries(EstimatorRun* run, RunBaseline& b, Entries& e, int* active)
{
    if (e.n == 0) return 0;
    if (const std::int16_t rc = baseline_set_observables(run, &b, e.n, e.obs, e.flags, e.iono); rc != 0) return rc;
    b.baseline_active = 1;
    *active = 1;
    return 0;
}

}  // namespace

// A reference file selects between two parameter sets; without one, the iteration count comes from
// the controls. Coordinates are left out in one case, RUN_MODE_STATIC_FIXED without
// HoldStationPositionsFixed, which the baseline entry produces for kinematic initialisation.
std::int16_t ferrixstat_select_code_observables(EstimatorRun* run, PassParameters* pass, int* active)
{
    *active = 0;
    const bool reference = run->reference_file_id != 0;
    *pass = reference ? PassParameters{3, 1, 2, 5, 2}
                      : PassParameters{1, static_cast<std::int16_t>(run->controls.Iterations), 1, 3, 1};
    log_banner(5, "Selecting observables for code processing");
    clear_selection(run);
    // Positions are estimated in the code pass even with the stations held.
    const std::uint32_t flags =
        (run->processing_mode != RUN_MODE_STATIC_FIXED || run->controls.HoldStationPositionsFixed) ? PARAM_COORDINATES
                                                                                                   : 0u;
    for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
        RunBaseline& b = run->baselines[bi];
        const BaselineCounts c = baseline_counts(b.tally);
        Entries e;
        // The first match wins. Ionosphere-free code needs no correction, while single-frequency
        // code gets the broadcast kind without a look at the controls or the baseline length.
        if (c.dual_code >= kEnough)
            e.add(OBSKIND_CODE, COMB_IONO_FREE, flags, IONO_KIND_NONE);
        else if (c.l1_code >= kEnough)
            e.add(OBSKIND_CODE, COMB_L1, flags, IONO_KIND_BROADCAST);
        else if (c.l2_code >= kEnough)
            e.add(OBSKIND_CODE, COMB_L2, flags, IONO_KIND_BROADCAST);
        else if (reference)
            log_printf(LOG_WARNING, "%s %u %u\n", res_string(kTextNoCode), b.base_file ? b.base_file->file_id : 0u,
                       b.rover_file ? b.rover_file->file_id : 0u);
        if (const std::int16_t rc = register_entries(run, b, e, active); rc != 0) return rc;
    }
    if (*active) {
        log_banner(5, pass->differencing == 3 ? "Processing SV single difference code" : "Processing double difference code");
        run->pass_kind = 1;
    }
    return 0;
}

// Works out the phase parameter bits once from mode and controls, then decides for each baseline
// which code and phase entries it gets. Code entries carry the coordinate bit at most;
// ambiguities, zenith delays and antenna calibration go with phase.
std::int16_t ferrixstat_select_optimal_observables(EstimatorRun* run, int wantTropo, int* active)
{
    *active = 0;
    const auto_control_t& k = run->controls;
    if (!k.TropoModel || !k.EstimatedZDelayInterval) wantTropo = 0;
    log_banner(5, "Selecting observables for optimal processing");
    clear_selection(run);
    const std::uint16_t mode = run->processing_mode;
    const bool kinematic = run_kinematic_family(mode);
    const std::uint8_t solution = k.FinalSolnType, frequency = k.FinalSolnBand;
    std::uint32_t common = positions_wanted(run) ? PARAM_COORDINATES : 0u;
    std::uint32_t phaseFlags = common | PARAM_AMBIGUITIES;
    // Segment and continuous runs start without ambiguities. The two tests that follow can put the
    // bit back, so they have to stay after this line.
    if (mode == RUN_MODE_SEGMENT || mode == RUN_MODE_CONTINUOUS) phaseFlags &= ~PARAM_AMBIGUITIES;
    if (mode == RUN_MODE_CONTINUOUS && k.StaticNetwork == 0 && solution == 5 && test_mode_enabled() &&
        profile_get_int(FERRIX_SETTINGS_SECTION, "BypassOTF", 0, FERRIX_SETTINGS_FILE) == 1)
        phaseFlags |= PARAM_AMBIGUITIES;
    if (k.EngineByte56) phaseFlags |= PARAM_AMBIGUITIES;
    if (wantTropo) phaseFlags |= PARAM_ZENITH_DELAYS;
    // This condition is the exact opposite of positions_wanted, so antenna calibration and
    // coordinates are not requested together.
    if (run->antcal_coef_count != 0 && (mode == RUN_MODE_STATIC_FIXED || k.HoldStationPositionsFixed)) {
        phaseFlags |= PARAM_ANTENNA_CALIBRATION;
    }
    for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
        RunBaseline& b = run->baselines[bi];
        const BaselineCounts c = baseline_counts(b.tally);
        // q holds the ionosphere choice for this baseline. Kinematic runs take it from the
        // controls at any length, modes 1 to 3 from FinalIThreshold kilometres upwards; in other
        // cases it stays 0.
        std::uint8_t q = 0;
        if (kinematic || ((mode >= 1 && mode <= 3) && k.FinalIThreshold * 1000.0 <= b.apriori_length))
            q = k.FinalICorrection;
        Entries e;
        const double span = gps_time_diff(&b.span_end, &b.span_start);
        // One entry (or two) of a kind by the frequencies its satellites allow.
        auto choose = [&](std::uint8_t kind, bool dual, bool l1, bool l2, std::uint32_t f) {
            if (dual) {
                // With both frequencies, 1 takes the ionosphere-free combination, joined in
                // kinematic runs by the chosen band, and 2 takes the band with the broadcast
                // correction. Otherwise the band goes in uncorrected and partial_observables marks
                // the run.
                if (q == 1) {
                    e.add(kind, COMB_IONO_FREE, f, IONO_KIND_NONE);
                    if (kinematic) e.add(kind, frequency, f, IONO_KIND_NONE);
                } else if (q == 2) {
                    e.add(kind, frequency, f, IONO_KIND_BROADCAST);
                } else {
                    e.add(kind, frequency, f, IONO_KIND_NONE);
                    run->partial_observables = 1;
                }
            } else if (l1) {
                // One frequency cannot form the ionosphere-free combination, so a q of 1 has no
                // effect here and the entry goes in uncorrected.
                e.add(kind, COMB_L1, f, q == 2 ? IONO_KIND_BROADCAST : IONO_KIND_NONE);
            } else if (l2) {
                e.add(kind, COMB_L2, f, q == 2 ? IONO_KIND_BROADCAST : IONO_KIND_NONE);
            }
        };
        // Type 5 takes code beside phase for spans under 600 s; from 600 s on, a run that is not
        // kinematic uses phase alone for this type.
        if (solution == 2 || kinematic || (solution == 5 && span < 600.0))
            choose(OBSKIND_CODE, c.dual_code >= kEnough, c.l1_code >= kEnough, c.l2_code >= kEnough, common);
        if (solution != 2)
            choose(OBSKIND_PHASE, c.l1_phase >= kEnough && c.l2_phase >= kEnough, c.l1_phase >= kEnough,
                   c.l2_phase >= kEnough, phaseFlags);
        if (const std::int16_t rc = register_entries(run, b, e, active); rc != 0) return rc;
    }
    if (*active) {
        log_banner(5, "Processing optimal double difference phase/code");
        run->pass_kind = 6;
    }
    return 0;
}

// RatioTest 0 gives a threshold of 1.0, 2 the F quantile at the set confidence level, and other
// values the fixed RatioCutoff. Kinematic initialisation then replaces the result with its own
// ratio. joint does not drop below 10: a ratio of 3 gives 10, one of 12 gives 12.
void ferrixstat_ratio_thresholds(const EstimatorRun* run, double* ratio, double* joint)
{
    const auto_control_t& k = run->controls;
    double r = k.RatioCutoff;
    if (k.RatioTest == 0) {
        r = 1.0;
    } else if (k.RatioTest == 2) {
        double quantile = 1.0;
        // The run's degrees of freedom serve on both sides of the F distribution. Without any, or
        // when the quantile cannot be computed, the threshold falls back to 1.0.
        if (run->dof > 0 && stat_f_inverse(k.RatioConfidenceLevel, run->dof, 0.0, run->dof, &quantile) == 0) r = quantile;
        else r = 1.0;
    }
    if (k.KinematicInitActive) r = k.FixedBLRejectionRatio;
    *ratio = r;
    *joint = std::max(r, 10.0);
}

// ---- the passes

namespace {

constexpr double kPassTolerance = 0.00001;

// Progress over the pass's range; 11 when the user cancels.
std::int16_t pass_progress(int from, int to)
{
    // With progress reporting off, the range is not touched and no cancel is seen here. The 11 for
    // a cancel becomes status 1 in the entries.
    if (!control_progress()) return 0;
    progress_set_range(static_cast<std::uint16_t>(from), to);
    return progress_update(0, nullptr) == 1 ? 11 : 0;
}

}  // namespace

// Selects first and sets the progress range afterwards, so a pass with nothing to do returns 0
// without moving the display. Residual output needs test mode here, whereas the code and optimal
// passes follow ResidualOutput directly.
std::int16_t ferrixstat_run_pass(EstimatorRun* run, std::uint32_t solutionNumber, int progressStart, int progressEnd,
                                 std::int16_t lsqMode, std::int16_t passOption, std::int16_t editing,
                                 std::int16_t iterations, std::uint16_t differencing, std::uint16_t count,
                                 const ObservableSpec* list, int wantPositions, int wantAmbiguities, int wantIono,
                                 int wantTropo)
{
    mcepocio_reset_window();
    const int residuals = test_mode_enabled() && run->controls.ResidualOutput;
    std::int16_t passKind = 0;
    std::int16_t rc = ferrixstat_select_observables(run, differencing, count, list, wantPositions, wantAmbiguities,
                                                    wantIono, wantTropo, &passKind);
    if (rc != 0 || passKind == 0) return rc;
    if ((rc = pass_progress(progressStart, progressEnd)) != 0) return rc;
    run->convergence_tolerance = kPassTolerance;
    rc = control_run_pass(run, lsqMode, iterations, static_cast<std::uint16_t>(passKind), differencing, passOption,
                          editing, residuals, solutionNumber);
    // A code-and-phase pass leaves its float ambiguities in the phase store for the next build.
    if (rc == 0 && passKind == 4) rc = amb_store_all(run);
    return rc;
}

std::int16_t ferrixstat_code_pass(EstimatorRun* run, std::uint32_t solutionNumber, int progressStart, int progressEnd,
                                  std::int16_t editing)
{
    mcepocio_reset_window();
    PassParameters p{};
    int active = 0;
    std::int16_t rc = ferrixstat_select_code_observables(run, &p, &active);
    // No baseline with enough code also ends in 0, without a pass having run.
    if (rc != 0 || !active) return rc;
    if ((rc = pass_progress(progressStart, progressEnd)) != 0) return rc;
    run->convergence_tolerance = kPassTolerance;
    return control_run_pass(run, p.lsq_mode, p.iterations, static_cast<std::uint16_t>(p.pass_kind), p.differencing,
                            p.pass_option, editing, run->controls.ResidualOutput, solutionNumber);
}

std::int16_t ferrixstat_optimal_pass(EstimatorRun* run, std::uint32_t solutionNumber, int progressStart,
                                     int progressEnd, std::int16_t lsqMode, std::int16_t editing, int wantTropo)
{
    mcepocio_reset_window();
    // Goes to control_run_pass as the pass kind, so the value an entry wrote, such as 2 for code,
    // steers both the selection and the pass itself.
    const std::uint16_t solution = run->controls.FinalSolnType;
    int active = 0;
    std::int16_t rc = ferrixstat_select_optimal_observables(run, wantTropo, &active);
    if (rc != 0 || !active) return rc;
    if ((rc = pass_progress(progressStart, progressEnd)) != 0) return rc;
    run->convergence_tolerance = kPassTolerance;
    rc = control_run_pass(run, lsqMode, static_cast<std::int16_t>(run->controls.Iterations), solution, 5, 2, editing,
                          run->controls.ResidualOutput, solutionNumber);
    // Runs after each successful pass, for code solutions too, while ferrixstat_run_pass stores
    // for its code-and-phase kind alone.
    if (rc == 0) rc = amb_store_all(run);
    return rc;
}

void ferrixstat_install_pass_seams()
{
    // Comes first, so that the two assignments below stand whatever the sequence installer has
    // set.
    ferrixstat_install_sequence_seams();
    auto& seams = estimator_seams();
    // Takes the progress range and the editing value from the request; its method and troposphere
    // fields have no effect on a code pass.
    seams.code_pass = [](EstimatorRun* run, std::uint32_t solutionNumber, const PassRequest& r) -> std::int16_t {
        return ferrixstat_code_pass(run, solutionNumber, r.progress_from, r.progress_to,
                                    static_cast<std::int16_t>(r.editing));
    };
    seams.optimal_pass = [](EstimatorRun* run, std::uint32_t solutionNumber, const PassRequest& r) -> std::int16_t {
        return ferrixstat_optimal_pass(run, solutionNumber, r.progress_from, r.progress_to,
                                       static_cast<std::int16_t>(r.method), static_cast<std::int16_t>(r.editing),
                                       r.troposphere);
    };
}

namespace {
// The constructor fills the seams during static initialisation, so the entries need no explicit
// set-up call. With the seams left empty, run_pass would answer -1 and the entries would report no
// solution.
const struct PassSeamsInstaller {
    PassSeamsInstaller() { ferrixstat_install_pass_seams(); }
} kPassSeamsInstaller;
}  // namespace
