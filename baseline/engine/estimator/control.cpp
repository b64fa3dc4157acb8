// The iterative control's switches and the kinematic degrees of freedom.
#include "baseline/engine/estimator/control.h"
#include "baseline/engine/estimator/ferrixutil.h"
#include "baseline/engine/estimator/statmngr.h"
#include "baseline/engine/util/ferrixseams.h"

namespace {

struct ControlState {
    int progress = 1;
    int swapBase = 1;
    double slipCutoff = 0.053;
    int halfCycle = 0;
};

ControlState& state()
{
    static ControlState s;
    return s;
}

// The observables database hands its half-cycle setting to this module.
struct Installer {
    Installer() { ferrix_seams().control_set_half_cycle = [](int on) { control_set_half_cycle(on); }; }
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
    const std::int64_t a = static_cast<std::int64_t>(run->dof) - 3 * (static_cast<std::int64_t>(epochs) - 1);
    if (a > 0) {
        run->apost_variance = run->apost_variance * static_cast<double>(run->dof) / static_cast<double>(a);
        run->dof = static_cast<std::int32_t>(a);
    } else {
        run->apost_variance = 1.0;
        run->dof = 0;
    }
    return 0;
}
