#pragma once
// The iterative control's engine-wide switches (module control): progress reporting, the
// swap-base switch, the slip cut-off and the half-cycle ambiguity switch, and the degrees of
// freedom of a kinematic solution.
//
// Start values: progress on, swap base on, slip cut-off 0.053 m, half cycle off. The observables
// database hands the half-cycle setting on at every open through its seams (filled when the
// engine is loaded).
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

struct EstimatorRun;

void control_set_progress(int on);
int control_progress();
void control_set_swap_base(int on);
int control_swap_base();
void control_set_slip_cutoff(double metres);
double control_slip_cutoff();
void control_set_half_cycle(int on);
int control_half_cycle();
// The float search setting of the observables database; nothing depends on it.
void control_float_search_hook(int on);

// Kinematic runs that estimate positions: the degrees of freedom lose three per epoch with a
// rover quality beyond the first, and the variance factor is scaled to the remaining ones
// (1 with none left). Other runs are left as they are. 0.
std::int16_t control_kinematic_dof(EstimatorRun* run);

// The start values again (tests).
void control_reset_state();

// Steps of control_step_epoch.
inline constexpr int CONTROL_FIRST = 0;
inline constexpr int CONTROL_NEXT = 1;
inline constexpr int CONTROL_LAST = 2;
inline constexpr int CONTROL_PREVIOUS = 3;

// Moves the observation manager and the station records of the run together: step 0 the first
// epoch at or after start, 1 the next, 2 the last at or before end, 3 the previous, at the run's
// differencing level over its pairs with the reference satellite (0: the manager chooses). A
// first or last step at a time other than the span's own end seeks the manager and the records to
// it (a sweep begun); otherwise the station manager prepares the epoch of the step. -1 when there
// is no such epoch (past start or end, or the manager cannot move), else the station manager's
// status.
std::int16_t control_step_epoch(EstimatorRun* run, std::uint8_t referenceSv, int step, const GpsTime& start,
                                const GpsTime& end, int output, int firstSweep);

// Sweeps of control_iterate.
inline constexpr int CONTROL_SWEEP_ALL = 6;

// One pass: the parameters set up, the epochs swept and solved until convergence or the allowed
// iterations, the kinematic degrees of freedom, the state update, and on request (solution number
// not 0) a residual sweep. 0, 11 cancelled, 12, or a callee's status.
std::int16_t control_run_pass(EstimatorRun* run, std::int16_t lsqMode, std::int16_t iterations,
                              std::uint16_t passKind, std::uint16_t differencing, std::int16_t passOption,
                              std::int16_t editing, int residualOutput, std::uint32_t solutionNumber);
// The sweeps of a pass between start and end: forward on even, backward on odd iterations (the
// first sweep backward for the sequential phase pass with search method 3); per epoch and active
// baseline every registered observable's differenced rows, model rows and least-squares update;
// after each sweep a batch solve, stopping on convergence (batch mode, the largest correction
// below the tolerance, past the phase pass's second solution) or after `iterations` + 1 solutions.
// Only sweep mode 6 solves; an output sweep builds the rows (and their residual records) only.
// 0; -1 when poor geometry leaves an initialisation without phase rows (text 29008) or the solve
// fails; 11 cancelled; 12 or a callee's status.
std::int16_t control_iterate(EstimatorRun* run, const GpsTime& start, const GpsTime& end, std::int16_t iterations,
                             int sweepMode, int output);

// The result file a residual sweep writes its residual records to; null outside that sweep.
std::FILE* control_residual_file();
// A residual sweep of the run's span (no iterations, progress reporting suspended) appended to
// the solution's result file ("%08ld.sst", opened "r+b"). 0, 12 (traced) when the file cannot be
// opened, or the sweep's status.
std::int16_t control_write_residuals(EstimatorRun* run, std::uint32_t solutionNumber);
