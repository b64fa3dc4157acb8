// The iterative control's switches and the kinematic degrees of freedom.
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Drives a least-squares pass over the epochs of a span. control_run_pass sets the pass up, has
// control_iterate sweep the epochs, corrects the kinematic degrees of freedom, updates the run
// and, when asked, sweeps once more to write residuals. Within a sweep, control_step_epoch moves
// the observation manager, the station records and the ambiguity sets together, and the rows of
// each baseline and observable are then built and solved. The switches and the open residual file
// are shared by the whole process. In the sweep functions -1 can mean the plain end of the epochs,
// 11 a stop through the progress display and 12 an error.
struct ControlState {
    // Reporting switch of control_iterate; control_write_residuals turns it off for its own sweep
    // and puts it back.
    int progress = 1;
    // When on, control_iterate steps with reference satellite 0; when off, with the reference
    // satellite of the first baseline.
    int swapBase = 1;
    double slipCutoff = 0.053;
    int halfCycle = 0;
    std::FILE* residualFile = nullptr;  // open during a residual sweep only
};

ControlState& state()
{
    // As a function static it is built on first use, so a setter called through the seams during
    // static initialisation finds it ready.
    static ControlState s;
    return s;
}

// The observables database hands its half-cycle setting to this module.
struct Installer {
    Installer()
    {
        ferrix_seams().control_set_half_cycle = [](int on) { control_set_half_cycle(on); };
        ferrix_seams().control_float_search_hook = [](int on) { control_float_search_hook(on); };
    }
} kInstaller;

} // namespace

void control_set_progress(int on) { state().progress = on != 0; }
int control_progress() { return state().progress; }
void control_set_swap_base(int on) { state().swapBase = on != 0; }
int control_swap_base() { return state().swapBase; }
void control_set_slip_cutoff(double metres) { state().slipCutoff = metres; }
double control_slip_cutoff() { return state().slipCutoff; }
void control_set_half_cycle(int on) { state().halfCycle = on != 0; }
int control_half_cycle() { return state().halfCycle; }
void control_float_search_hook(int /*on*/) {}
void control_reset_state() { state() = ControlState{}; }

std::int16_t control_kinematic_dof(EstimatorRun* run)
{
    if (!run || !run_kinematic_family(run->processing_mode) || !(run->param_flags & PARAM_COORDINATES)) return 0;
    const std::int32_t epochs = run->statistics ? run->statistics->quality_epochs : 0;
    // The coordinates of one epoch are already counted in dof; every further epoch takes three
    // more unknowns. With dof 1000 and 101 epochs, 1000 - 300 = 700 remain. The 64-bit arithmetic
    // keeps the product from overflowing.
    const std::int64_t a = static_cast<std::int64_t>(run->dof) - 3 * (static_cast<std::int64_t>(epochs) - 1);
    if (a > 0) {
        // Variance times the old dof is the weighted square sum, which stays the same and is
        // spread over fewer degrees: 1.4 * 1000 / 700 = 2.0. It must be done before dof is
        // replaced, and once per pass, since a second call would subtract the epochs again.
        run->apost_variance = run->apost_variance * static_cast<double>(run->dof) / static_cast<double>(a);
        run->dof = static_cast<std::int32_t>(a);
    } else {
        // No redundancy is left to estimate a variance from, so the neutral factor 1 is used.
        run->apost_variance = 1.0;
        run->dof = 0;
    }
    return 0;
}

// Moves the run to the first, last, next or previous epoch within start to end. The manager goes
// first, the station records follow its new time, and the ambiguity sets come last because they
// need both. Answers -1 when no epoch is left in that direction, when the manager cannot move, or
// for a bad step; other codes are errors.
std::int16_t control_step_epoch(EstimatorRun* run, std::uint8_t referenceSv, int step, const GpsTime& start,
                                const GpsTime& end, int output, int firstSweep)
{
    ObsManager* m = run ? run->obs_manager : nullptr;
    if (!m || step < CONTROL_FIRST || step > CONTROL_PREVIOUS) return -1;
    std::vector<std::uint32_t> pairs(2u * run->baseline_count);
    for (std::uint16_t i = 0; i < run->baseline_count && run->pairs; ++i) {
        pairs[2u * i] = run->pairs[i].base;
        pairs[2u * i + 1] = run->pairs[i].rover;
    }
    const std::int16_t kind = static_cast<std::int16_t>(run->differencing);
    const bool ends = step == CONTROL_FIRST || step == CONTROL_LAST;
    const GpsTime& at = step == CONTROL_FIRST ? start : end;
    const GpsTime& spanEnd = step == CONTROL_FIRST ? run->span_start : run->span_end;
    // The manager's own first and last steps lead to the ends of the run's span, so a seek is
    // needed only when the wanted limit differs from that end.
    const bool seek = ends && gps_time_compare(&at, &spanEnd) != 0;
    std::uint16_t count = 0;
    if (seek) {
        if (obsmngr_seek(m, &at, kind) != 0) return -1;
    } else {
        if (obsmngr_move(m, static_cast<std::int16_t>(step), kind, run->baseline_count, pairs.data(), referenceSv,
                         &count) != 0)
            return -1;
    }
    const GpsTime now = obsmngr_header(m->currentEpoch)->time;
    // The manager has already moved when the limit is checked. An epoch exactly at the limit still
    // belongs to the sweep.
    if (step == CONTROL_NEXT && gps_time_compare(&now, &end) > 0) return -1;
    if (step == CONTROL_PREVIOUS && gps_time_compare(&now, &start) < 0) return -1;
    StationEpochStore* s = run->statistics;
    if (!s) return 12;
    std::int16_t rc;
    if (seek) {
        // A seek does not go through stat_epoch_begin, so the sweep is counted here.
        ++s->sweep_count;
        rc = stat_seek(run, now, 0);
    } else {
        rc = stat_epoch_begin(run, step, 0);
    }
    if (rc != 0) return rc;
    // The ambiguity sets follow the epoch once its station records are there: an arc without a
    // code double difference starts from the modelled range difference of the epoch.
    return amb_epoch_update(run, output, firstSweep);
}

namespace {

const char* const kControlModule = "control";
// The parameter flags that ask for unknowns of the state.
constexpr std::uint32_t kEstimatedParameters =
    PARAM_COORDINATES | PARAM_AMBIGUITIES | PARAM_IONOSPHERE | PARAM_ZENITH_DELAYS | PARAM_ANTENNA_CALIBRATION;

// Decides which rows count as phase for the geometry check after a sweep, and which rows an
// ambiguity search validates.
bool controlPhaseKind(std::uint8_t kind) { return kind == 3 || kind == OBSKIND_PHASE || kind == OBSKIND_PHASE_MINUS_CODE; }

} // namespace

// Sweeps the span up to iterations + 1 times, turning round after each sweep and solving epoch by
// epoch. After each sweep the parameters are pruned and the largest correction is compared with
// the tolerance; if another sweep is due, the run is initialised again. Output sweeps,
// single-epoch sweeps and ambiguity searches end after one sweep without the final results step.
std::int16_t control_iterate(EstimatorRun* run, const GpsTime& start, const GpsTime& end, std::int16_t iterations,
                             int sweepMode, int output)
{
    if (!run || !run->obs_manager || !run->lsq) {
        trace_error(kControlModule, __LINE__);
        return 12;
    }
    const auto_control_t& k = run->controls;
    const bool kinematic = run_kinematic_family(run->processing_mode);
    const bool initialisation = k.KinematicInitActive != 0;
    double step = 0.0, progressTotal = 0.0;
    if (sweepMode == CONTROL_SWEEP_ALL && control_progress()) {
        double n = run->epoch_interval > 0.0 ? std::fabs(gps_time_diff(&end, &start) / run->epoch_interval) : 0.0;
        // Equal limits or a missing interval would give zero epochs and a division by zero below.
        if (n == 0.0) n = 1.0;
        // Each epoch's share of 100 percent over all planned sweeps: one hour at 10 s is 360
        // epochs, so with iterations 1 each adds 100 / 720, about 0.14.
        step = 100.0 / ((iterations + 1) * n);
    }
    const std::uint8_t reference =
        control_swap_base() || !run->baselines || !run->baseline_count ? 0 : run->baselines[0].reference_sv;
    const bool sequentialPhase = run->lsq_mode == 3 && run->pass_kind == 4 && !run->amb_search && k.OTFSearchMethod != 1;
    // Raises the earliest sweep at which convergence may end the loop, from the second to the
    // third, for pass kind 4.
    const int phaseExtra = run->pass_kind == 4 ? 1 : 0;
    const bool tripleDifference = run->pass_kind == 2 && run->lsq_mode == 1;
    char text[24] = "0";
    if (test_mode_enabled())
        profile_get_string(FERRIX_SETTINGS_SECTION, "AlwaysUseCode", "0", text, 21, FERRIX_SETTINGS_FILE);
    // In test mode the setting keeps code rows in every sweep, whatever the rule for useCode says.
    const bool codeHeld = test_mode_enabled() && std::atoi(text) == 1;
    ObsManager* m = run->obs_manager;
    std::vector<ObsVectorEntry> rows(std::max<int>(m->slots, 1));
    LsqState* lsq = run->lsq;
    // The option is overwritten for single solves below, so the state's own value is kept here to
    // be put back.
    const std::int16_t stateEditing = lsq->edit_option;
    std::int16_t rc = 0;
    for (int it = 0;; ++it) {
        // With solution_type 1 the first sweep solves without editing; from the second sweep on,
        // and for other types, editing applies.
        const bool editing = !(run->solution_type == 1 && it == 0);
        if (it > 0) log_printf(5, "%s %d\n", res_string(29005), it);
        // Sweeps alternate: 0 runs forward, 1 backward, 2 forward. Search method 3 turns this
        // round for sequential phase processing, so that sweep 0 starts at the end of the span.
        bool backward = it % 2 == 1;
        if (sequentialPhase && k.OTFSearchMethod == 3) backward = !backward;
        rc = control_step_epoch(run, reference, backward ? CONTROL_LAST : CONTROL_FIRST, start, end, output, it == 0);
        // Here -1 is a failure too, as a sweep needs at least one epoch; only the step at the foot
        // of the epoch loop treats it as a normal end.
        if (rc != 0) {
            trace_error(kControlModule, __LINE__);
            return rc;
        }
        // Unless FinalSolnType is 2, code rows are left out in kinematic sweeps after the first,
        // during an ambiguity search, and in the output sweep of pass kind 6 outside test mode. A
        // kinematic run thus starts with code in sweep 0 and goes on without it from sweep 1.
        bool useCode = codeHeld || !(k.FinalSolnType != 2 && ((kinematic && it > 0) || run->amb_search ||
                                                              (output && run->pass_kind == 6 && !test_mode_enabled())));
        long phaseRows = 0;
        for (;;) {
            const GpsTime now = obsmngr_header(m->currentEpoch)->time;
            for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
                RunBaseline& b = run->baselines[bi];
                if (!b.baseline_active) continue;
                double pdop = 0.0;
                const bool pdopChecked = kinematic || initialisation;
                if (pdopChecked) {
                    // The worse of the two stations counts, and a station without a file counts as
                    // 0.
                    pdop = std::max(b.base_file ? b.base_file->epoch_value : 0.0, b.rover_file ? b.rover_file->epoch_value : 0.0);
                    if (pdop > k.PDOPCutoff)
                        log_printf(LOG_WARNING, "%s %.1f %.1f %u\n", res_string(29006), now.seconds, pdop,
                                   static_cast<unsigned>(k.PDOPCutoff));
                }
                if (kinematic) {
                    stat_baseline_length(run, &b);
                    if (run->pass_kind == 4 && k.AmbICorrection) {
                        // The threshold is scaled by 1000 to compare with the length: 5 switches
                        // the ionosphere on for a length of 7000, and also for exactly 5000. The
                        // flags of the baseline and of the run are switched together, as both are
                        // read later.
                        if (k.AmbIThreshold * 1000.0 <= b.apriori_length) {
                            run->iono_estimated = b.baseline_iono = k.AmbICorrection;
                            b.baseline_param_flags |= PARAM_IONOSPHERE;
                            run->param_flags |= PARAM_IONOSPHERE;
                        } else {
                            run->iono_estimated = b.baseline_iono = 0;
                            b.baseline_param_flags &= ~PARAM_IONOSPHERE;
                            run->param_flags &= ~PARAM_IONOSPHERE;
                        }
                    }
                }
                // Leaving out the code of a baseline with a single observable could leave it with
                // no rows at all.
                if (b.observable_count == 1) useCode = true;
                for (std::uint16_t oi = 0; oi < b.observable_count; ++oi) {
                    RunObservable& o = b.observables[oi];
                    // Cleared before any of the skips below, so a skipped observable does not keep
                    // the sums of an earlier epoch.
                    o.epoch_sum_sq = 0.0;
                    o.epoch_count = 0;
                    const std::uint8_t kind = o.observable[0], comb = o.observable[1];
                    if ((kind == 1 || kind == OBSKIND_CODE) && !useCode) continue;
                    // Epochs above the cutoff give no phase rows here; if that holds for the whole
                    // sweep, the check on phaseRows ends the pass.
                    if (kind == OBSKIND_PHASE && (run->processing_mode == RUN_MODE_OTF || initialisation) &&
                        pdop > k.PDOPCutoff)
                        continue;
                    if (comb == COMB_IONO_RESIDUAL && run->amb_search) continue;
                    if (kinematic && run->pass_kind == 6 && b.tally.entry[0].sv_count >= 4 &&
                        b.tally.entry[TALLY_L2_FULL_PHASE].sv_count + b.tally.entry[TALLY_L2_HALF_PHASE].sv_count >= 4) {
                        // With enough satellites on both counts only one kind of combination is
                        // used. For FinalIThreshold 10 and FinalICorrection 1, a length of 12000
                        // takes the ionosphere-free one alone, while 8000 takes the others and
                        // leaves it out. With fewer than four satellites no choice is made.
                        const bool ionoFreeOnly = k.FinalICorrection == 1 && k.FinalIThreshold * 1000.0 <= b.apriori_length;
                        if (ionoFreeOnly != (comb == COMB_IONO_FREE)) continue;
                    }
                    // The matrix is shared by all observables, so elements of the previous one
                    // must not remain.
                    if (run->lsq_obs_cofactor) mfill(run->lsq_obs_cofactor, 0, 0, 1, 0.0);
                    // Both phases are asked for while an ambiguity search table is active, and for an
                    // observable whose ionosphere the baseline estimates.
                    const bool ionoRows = dd_table_rows() != nullptr || ((b.baseline_param_flags & PARAM_IONOSPHERE) &&
                                                                         (o.obs_param_flags & PARAM_IONOSPHERE));
                    std::uint16_t count = 0;
                    // Kind in the low byte, combination in the high byte: kind 1 with combination
                    // 2 gives 513.
                    const std::uint16_t type = static_cast<std::uint16_t>(kind | (comb << 8));
                    if (obsmngr_obs_vector(m, b.base_file ? b.base_file->file_id : 0u,
                                           b.rover_file ? b.rover_file->file_id : 0u, type, ionoRows, false, &count,
                                           rows.data(), run->lsq_obs_cofactor) != 0) {
                        trace_error(kControlModule, __LINE__);
                        return 12;
                    }
                    if (count == 0) continue;
                    // Three coordinates of a kinematic epoch need at least three double
                    // differences; with fewer, the observable is skipped for this epoch only.
                    if (kinematic && (b.baseline_param_flags & PARAM_COORDINATES) && count < 3) {
                        log_printf(LOG_WARNING, "%s %.1f\n", res_string(29007), now.seconds);
                        continue;
                    }
                    if ((rc = model_build_rows(run, &b, static_cast<std::int16_t>(oi), rows.data(), count, output)) != 0) {
                        trace_error(kControlModule, __LINE__);
                        return rc;
                    }
                    // Counted before the output skip, so that an output sweep also passes the
                    // check for missing phase.
                    if (controlPhaseKind(kind)) phaseRows += count;
                    // In an output sweep building the rows is all that is wanted; the state must
                    // stay as the pass left it.
                    if (output) continue;
                    // The epoch's design spans every parameter; its rows are the epoch's rows.
                    run->lsq_design->rows = count;
                    run->lsq_design->columns = run->lsq_params->rows;
                    if (run->lsq_obs_cofactor) run->lsq_obs_cofactor->rows = run->lsq_obs_cofactor->columns = count;
                    // While a search validates its candidates the phase rows go to them, not to the state.
                    if (run->amb_search) {
                        if (controlPhaseKind(kind) && (rc = search_validate_epoch(run)) != 0) return rc;
                        continue;
                    }
                    // The ionosphere residual combination is not edited while both phases are
                    // asked for.
                    const bool edit = editing && !(ionoRows && comb == COMB_IONO_RESIDUAL);
                    lsq->edit_option = edit ? stateEditing : 0;
                    std::int32_t* flags = nullptr;
                    std::int32_t rejected = 0;
                    const std::int16_t solved = lsq_solve(lsq, oi, edit ? 1 : 0, &flags, &rejected);
                    // Put back before the result is tested, so an error return also leaves the
                    // state with its own option.
                    lsq->edit_option = stateEditing;
                    if (solved != 0) {
                        trace_error(kControlModule, __LINE__);
                        return 12;
                    }
                    if (run->lsq_mode == 3 && (rc = stat_epoch_models(run, 0, 1, 0)) != 0) return rc;
                    // Only an epoch with rejected rows needs the screen, which gets the flags of
                    // the solve to tell which rows they are.
                    if (rejected > 0 &&
                        (rc = epoch_residual_screen(run, &b, static_cast<std::int16_t>(oi), count, rows.data(), flags)) != 0)
                        return rc;
                    if (sweepMode == CONTROL_SWEEP_ALL && (rc = run_epoch_statistics(run, &o, flags)) != 0) return rc;
                }
                if (kinematic && (rc = stat_rover_quality(run, &b)) != 0) return rc;
            }
            if (kinematic && !run->amb_search && (rc = stat_position_precision(run)) != 0) return rc;
            if (sweepMode == CONTROL_SWEEP_ALL && step > 0.0) {
                // The epoch count is an estimate, and both limits may hold an epoch, so the sum is
                // capped at 100.
                progressTotal = std::min(100.0, progressTotal + step);
                if (progress_update(static_cast<std::uint16_t>(std::lround(progressTotal)), nullptr) == 1) return 11;
            }
            // Sequential phase processing fixes ambiguities epoch by epoch: where arcs end on a
            // forward sweep, where they start on a backward one.
            if (sequentialPhase && (rc = amb_fix_on_the_fly(run, backward ? 0 : 1)) != 0) return rc;
            pump_messages();
            rc = control_step_epoch(run, reference, backward ? CONTROL_PREVIOUS : CONTROL_NEXT, start, end, output,
                                    it == 0);
            // Running past the limit is the normal end of a sweep.
            if (rc == -1) break;
            if (rc != 0) {
                trace_error(kControlModule, __LINE__);
                return rc;
            }
            // Other sweep modes handle a single epoch; the step to the next one has already been
            // taken by then.
            if (sweepMode != CONTROL_SWEEP_ALL) break;
        }
        // Without one phase row in the whole sweep there is nothing to initialise ambiguities
        // from.
        if ((run->processing_mode == RUN_MODE_OTF || initialisation) && phaseRows == 0) {
            log_printf(LOG_WARNING, "%s %s", res_string(29008), "Ambiguity initialization failed due to poor geometry\n");
            return -1;
        }
        // These sweeps did not feed the state, or covered one epoch only, so there are no results
        // to take and no second sweep.
        if (output || sweepMode != CONTROL_SWEEP_ALL || run->amb_search) break;
        // A pass that asks for no unknowns (the phase-minus-code screening before an on-the-fly
        // initialisation) has edited its observations in the sweep: there is nothing to solve.
        if (!(run->param_flags & kEstimatedParameters)) break;
        if (run_prune_parameters(run) == -1) return -1;
        std::int32_t dof = 0;
        double variance = 1.0, largest = 0.0;
        std::int16_t largestState = -1;
        if (lsq_results(lsq, nullptr, nullptr, nullptr, nullptr, &dof, &variance, &largest, &largestState) != 0) return -1;
        run->dof = dof;
        run->apost_variance = variance;
        largest = std::fabs(largest);
        log_printf(11, "State vector from iteration %3d\n", it);
        const EngineMatrix* x = run->lsq_params;
        const EngineMatrix* p = run->lsq_covariance;
        // A variance slightly below zero from rounding is raised to 0 before the root is taken.
        for (std::uint16_t i = 0; x && i < x->rows; ++i)
            log_printf(11, "%3d %24.8lf %24.8lf\n", i + 1, x->row[i][0], std::sqrt(std::max(p->row[i][i], 0.0)));
        // Without parameters there is no correction to judge; setting it to the tolerance keeps
        // the strict comparison below from taking the sweep as converged.
        if (it == 0 && (!x || x->rows == 0)) largest = run->convergence_tolerance;
        log_printf(11,
                   "Iteration %3d:  Max.dX: %10.5lf at state: %3d (tol=%10.5lf)   ApostVar: %10.3lf   dof: %6ld  \n", it,
                   largest, largestState + 1, run->convergence_tolerance, run->apost_variance, static_cast<long>(run->dof));
        // Only mode 1 may stop early. A small correction in sweep 0 is not enough: it takes sweep
        // 1, or sweep 2 for pass kind 4.
        if (run->lsq_mode == 1 && largest < run->convergence_tolerance && it > phaseExtra) break;
        // The run is initialised only when another sweep follows, so the results of the last sweep
        // stay in place for the caller.
        if (it < iterations) {
            if ((rc = run_initialize(run, tripleDifference ? 1 : 0)) != 0) return rc;
            continue;
        }
        // Missing the tolerance is only logged; the pass goes on with the last results and still
        // answers 0.
        if (run->lsq_mode == 1 && largest >= run->convergence_tolerance)
            log_printf(LOG_WARNING, "%s %.5f %.5f\n", res_string(29009), largest, run->convergence_tolerance);
        break;
    }
    if (sweepMode == CONTROL_SWEEP_ALL && control_progress() && progress_update(100, nullptr) == 1) return 11;
    return 0;
}

std::int16_t control_run_pass(EstimatorRun* run, std::int16_t lsqMode, std::int16_t iterations,
                              std::uint16_t passKind, std::uint16_t differencing, std::int16_t passOption,
                              std::int16_t editing, int residualOutput, std::uint32_t solutionNumber)
{
    std::int16_t rc = run_pass_setup(run, lsqMode, passKind, differencing, passOption, editing);
    if (rc != 0) return rc;
    if ((rc = control_iterate(run, run->span_start, run->span_end, iterations, CONTROL_SWEEP_ALL, 0)) != 0) return rc;
    // Needs the dof and variance that control_iterate has just stored, and must come before the
    // run's state is updated from them.
    control_kinematic_dof(run);
    if ((rc = run_state_update(run, solutionNumber)) != 0) {
        trace_error(kControlModule, __LINE__);
        return rc;
    }
    // Solution number 0 has no residual file, so nothing is written for it even when output is
    // asked for.
    if (residualOutput && solutionNumber != 0 && (rc = control_write_residuals(run, solutionNumber)) != 0) {
        trace_error(kControlModule, __LINE__);
        return rc;
    }
    return 0;
}

std::FILE* control_residual_file() { return state().residualFile; }

std::int16_t control_write_residuals(EstimatorRun* run, std::uint32_t solutionNumber)
{
    std::FILE* file = mcdbssf_open(nullptr, static_cast<std::int32_t>(solutionNumber), nullptr, "r+b");
    if (!file) {
        trace_error(kControlModule, __LINE__);
        return 12;
    }
    // The solution file already exists and is opened for update; the residuals go after its
    // present content.
    std::fseek(file, 0, SEEK_END);
    // Makes the file available through control_residual_file for the length of the sweep.
    state().residualFile = file;
    const int progress = control_progress();
    control_set_progress(0);
    // With 0 iterations and output set, the epochs are swept once and no solve changes the state.
    const std::int16_t rc = control_iterate(run, run->span_start, run->span_end, 0, CONTROL_SWEEP_ALL, 1);
    control_set_progress(progress);
    // Cleared before the close, so that control_residual_file cannot hand out a closed file.
    state().residualFile = nullptr;
    // Buffered data may fail to reach the disk only at the close, so its result matters; an error
    // of the sweep itself takes precedence.
    if (std::fclose(file) != 0 && rc == 0) {
        trace_error(kControlModule, __LINE__);
        return 12;
    }
    return rc;
}
