// The iterative control's switches and the kinematic degrees of freedom.
#include "baseline/engine/estimator/control.h"
#include "baseline/engine/estimator/ferrixutil.h"
#include "baseline/engine/estimator/statmngr.h"
#include "baseline/engine/observations/obsmngr.h"
#include "baseline/engine/util/ferrixseams.h"

#include <vector>

namespace {

// These initialisers are also the values control_reset_state restores.
struct ControlState {
    int progress = 1;
    int swapBase = 1;
    double slipCutoff = 0.053;
    int halfCycle = 0;
};

// Built on first use, so a setter called during static initialisation already finds a constructed
// state.
ControlState& state()
{
    static ControlState s;
    return s;
}

// The observables database hands its half-cycle setting to this module.
struct Installer {
    // The hook is registered while this object is constructed at static initialisation, so no
    // explicit set-up call is needed.
    Installer() { ferrix_seams().control_set_half_cycle = [](int on) { control_set_half_cycle(on); }; }
} kInstaller;

} // namespace

// Switches are stored as 0 or 1, so passing 5 reads back as 1.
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

// Charges three coordinates for each epoch after the first: dof 1000 with 101 epochs leaves 1000 -
// 300 = 700, and the variance grows by 1000/700. A second call on the same run would subtract them
// again. Other modes, or runs without coordinate parameters, are left unchanged.
std::int16_t control_kinematic_dof(EstimatorRun* run)
{
    if (!run || !run_kinematic_family(run->processing_mode) || !(run->param_flags & PARAM_COORDINATES)) return 0;
    const std::int32_t epochs = run->statistics ? run->statistics->quality_epochs : 0;
    // Worked out in 64 bits so that three times a large epoch count cannot overflow.
    const std::int64_t a = static_cast<std::int64_t>(run->dof) - 3 * (static_cast<std::int64_t>(epochs) - 1);
    if (a > 0) {
        // Needs the old dof, so it must come before the assignment below.
        run->apost_variance = run->apost_variance * static_cast<double>(run->dof) / static_cast<double>(a);
        run->dof = static_cast<std::int32_t>(a);
    } else {
        // No redundancy is left, so the variance falls back to 1 instead of being divided by zero
        // or a negative number.
        run->apost_variance = 1.0;
        run->dof = 0;
    }
    return 0;
}

// Moves the observations to the wanted epoch and then brings the statistics to the same one. Gives
// -1 for bad arguments, a failed move or an epoch outside start to end.
std::int16_t control_step_epoch(EstimatorRun* run, std::uint8_t referenceSv, int step, const GpsTime& start,
                                const GpsTime& end, int output, int firstSweep)
{
    (void)output;
    (void)firstSweep;
    ObsManager* m = run ? run->obs_manager : nullptr;
    if (!m || step < CONTROL_FIRST || step > CONTROL_PREVIOUS) return -1;
    // Flat list with the base of pair i at 2i and its rover at 2i + 1.
    std::vector<std::uint32_t> pairs(2u * run->baseline_count);
    for (std::uint16_t i = 0; i < run->baseline_count && run->pairs; ++i) {
        pairs[2u * i] = run->pairs[i].base;
        pairs[2u * i + 1] = run->pairs[i].rover;
    }
    const std::int16_t kind = static_cast<std::int16_t>(run->differencing);
    const bool ends = step == CONTROL_FIRST || step == CONTROL_LAST;
    const GpsTime& at = step == CONTROL_FIRST ? start : end;
    const GpsTime& spanEnd = step == CONTROL_FIRST ? run->span_start : run->span_end;
    // A seek is needed only when the requested end differs from the run's own; otherwise a plain
    // first or last move gets there.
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
    // The limits are inclusive and tested after the move, so the manager already stands on the
    // outside epoch when -1 is returned.
    if (step == CONTROL_NEXT && gps_time_compare(&now, &end) > 0) return -1;
    if (step == CONTROL_PREVIOUS && gps_time_compare(&now, &start) < 0) return -1;
    StationEpochStore* s = run->statistics;
    // 12 keeps a missing statistics store distinct from running out of epochs.
    if (!s) return 12;
    if (seek) {
        ++s->sweep_count;
        return stat_seek(run, now, 0);
    }
    return stat_epoch_begin(run, step, 0);
}
