#pragma once
// The estimator's entries (modules ferrixstat and ferrixkin): one static baseline, one segment of
// kinematic control, one receiver's code position, a kinematic on-the-fly initialisation or a
// continuous kinematic span. Each builds a run, runs the pass sequence its observables allow, maps
// the result for the caller and frees the run.
//
// Results: 0 done (the outputs tell whether a solution resulted), 1 cancelled, -1 failure, or a
// pass result the mapping passes on (10 for the segment, kinematic and absolute entries).
#include "baseline-engine/mcdb/mcdbtypes.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

std::int16_t ferrixstat_process_baseline(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                         std::uint32_t firstFile, std::uint32_t secondFile, double interval,
                                         std::uint32_t* solutionId, std::int32_t* solutionAccepted);
std::int16_t ferrixstat_process_segment(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                        std::uint32_t firstFile, std::uint32_t secondFile,
                                        std::uint32_t* solutionId, std::int32_t* solutionAccepted);
std::int16_t ferrixstat_absolute_position(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t file, std::int32_t thin, std::int32_t* available,
                                          std::uint32_t* solutionId, PositionRecord* position);
std::int16_t ferrixkin_process_otf(std::uint32_t solutionNumber, GpsTime start, GpsTime end, std::uint32_t firstFile,
                                   std::uint32_t secondFile, std::uint32_t* solutionId,
                                   std::int32_t* solutionAccepted);
std::int16_t ferrixkin_process_continuous(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile,
                                          std::uint32_t* solutionId, std::int32_t* solutionAccepted);
// Whether the continuous spans solved from now on position their rover's events (the event flag
// of their solutions).
void ferrixkin_set_span_events(bool events);

// The names processing control and the engine shell use for them.
inline std::int16_t ferrixstat_solve_init(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile, double interval,
                                          std::int32_t /*unused*/, std::uint32_t* solutionId,
                                          std::int32_t* produced)
{
    return ferrixstat_process_baseline(solutionNumber, start, end, firstFile, secondFile, interval, solutionId,
                                       produced);
}
inline std::int16_t ferrixstat_solve_stop(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile,
                                          std::uint32_t* solutionId, std::int32_t* success)
{
    return ferrixstat_process_segment(solutionNumber, start, end, firstFile, secondFile, solutionId, success);
}
inline std::int16_t ferrixkin_otf_init(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                       std::uint32_t firstFile, std::uint32_t secondFile, std::uint32_t* solutionId,
                                       std::int32_t* initialised)
{
    return ferrixkin_process_otf(solutionNumber, start, end, firstFile, secondFile, solutionId, initialised);
}
inline std::int16_t ferrixkin_solve_span(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                         std::uint32_t firstFile, std::uint32_t secondFile, std::uint32_t* solutionId,
                                         std::int32_t* success)
{
    return ferrixkin_process_continuous(solutionNumber, start, end, firstFile, secondFile, solutionId, success);
}

// The position type code of an absolute position.
inline constexpr std::int16_t ABSOLUTE_POSITION_TYPE = 90;

struct EstimatorRun;
struct PassRequest;

// Whether an entry's span is a single epoch. Such a span holds no carrier phase to solve (the
// phase store keeps spans of tracking that have a length, and one epoch's ambiguities are not
// parted from its position by phase alone): the entries solve its epoch from code.
inline bool entry_single_epoch(const GpsTime& start, const GpsTime& end)
{
    return gps_time_compare(&start, &end) == 0;
}
// Says in the log (level 10, text 29105) that the epoch at the time is solved from its code.
void entry_log_single_epoch(const GpsTime& time);

// Shared by the entries: the satellites of the observable classes of the run's first baseline.
struct ObservableCounts {
    int l1_phase, l1_code, l2_phase, l2_code, dual_code, common;
    bool dual_phase() const { return l1_phase >= 4 && l2_phase >= 4; }
    bool any_phase() const { return l1_phase >= 4 || l2_phase >= 4; }
    bool any_code() const { return l1_code >= 4 || l2_code >= 4; }
};
ObservableCounts entry_observable_counts(const EstimatorRun* run);
// The opening of an entry: progress 0 % and the start time; the closing: 100 % and the elapsed
// time at level 10 (text 29073).
double entry_open();
void entry_close(double started);

// ---- observable selection of the passes
struct ObservableTally;
struct RunFile;

// One requested observable: kind (2 code, 4 phase, 5 phase minus code, 6 Doppler) and frequency
// (1 L1, 2 L2, 4 wide lane, 5 narrow lane, 6 iono free, 7 iono residual; for kind 5 the pairing
// 8 + 4 x phase index + code index).
struct ObservableSpec {
    std::uint8_t kind;
    std::uint8_t frequency;
};
static_assert(sizeof(ObservableSpec) == 2);

// The ionosphere kinds of a registered observable: none, or the broadcast model.
inline constexpr std::uint8_t IONO_KIND_NONE = 0;
inline constexpr std::uint8_t IONO_KIND_BROADCAST = 2;

// The code observable a baseline's tally and the two files' code quality values allow: iono free
// (6), L1 (1), L2 (2) or none (0) into *code, and whether both frequencies' (or the chosen
// frequency's) codes are of usable quality into *good. A code whose quality value is 0.5 or more
// is unusable; four satellites suffice. 0.
std::int16_t ferrixstat_choose_code(const ObservableTally* tally, const RunFile* first, const RunFile* second,
                                    int preferIonoFree, std::uint8_t* code, int* good);

// The observable selection of a generic pass: the wants the run allows (zenith delays only with a
// troposphere model and a zenith interval, no positions with the stations held), then per
// baseline the list entries its satellites suffice for, with their parameter flags and
// ionosphere kinds, registered on the baseline (which becomes active). The run's pass_kind and
// the least-squares pass kind (4 code and phase, 2 code, 5 phase, 3 at differencing 8) go to
// *passKind, 0 when no baseline became active. 0, or the registration's status.
std::int16_t ferrixstat_select_observables(EstimatorRun* run, std::uint16_t differencing, std::uint16_t count,
                                           const ObservableSpec* list, int wantPositions, int wantAmbiguities,
                                           int wantIono, int wantTropo, std::int16_t* passKind);

// The observables of the code pass, one per baseline (iono free, else L1, else L2 code; a
// baseline with a reference file and none of them is logged (text 29098) and skipped). With a
// reference file: sequential (3), one iteration, pass kind 2, double differences (5), full
// whitening (2); without one: batch (1), the run's iterations, pass kind 1, satellite single
// differences (3), diagonal whitening (1). *active: whether a baseline became active. 0, or the
// registration's status.
struct PassParameters {
    std::int16_t lsq_mode;
    std::int16_t iterations;
    std::int16_t pass_kind;
    std::uint16_t differencing;
    std::int16_t pass_option;
};
std::int16_t ferrixstat_select_code_observables(EstimatorRun* run, PassParameters* pass, int* active);
// The observables of the optimal pass for the final solution type, frequency and ionosphere
// treatment (up to four per baseline), with their flags. *active as above. 0, or the
// registration's status.
std::int16_t ferrixstat_select_optimal_observables(EstimatorRun* run, int wantTropo, int* active);
// The ratio threshold r of ambiguity fixing (1 without the ratio test, the F quantile at the
// confidence level with dof and dof degrees of freedom for test 2, else the ratio cut-off; the
// rejection ratio for a kinematic initialisation) and the joint threshold max(r, 10).
void ferrixstat_ratio_thresholds(const EstimatorRun* run, double* ratio, double* joint);

// ---- the passes
// A generic pass: the epochs' window reset, the observables selected (ferrixstat_select_
// observables), progress over start..end (11 on a cancel), the convergence tolerance 0.00001 and
// the iterative least squares. Residuals only in test mode with the residual output switch. 0
// when no baseline has observables for it, else the pass's status.
std::int16_t ferrixstat_run_pass(EstimatorRun* run, std::uint32_t solutionNumber, int progressStart, int progressEnd,
                                 std::int16_t lsqMode, std::int16_t passOption, std::int16_t editing,
                                 std::int16_t iterations, std::uint16_t differencing, std::uint16_t count,
                                 const ObservableSpec* list, int wantPositions, int wantAmbiguities, int wantIono,
                                 int wantTropo);
// The code pass (ferrixstat_select_code_observables) and the optimal pass
// (ferrixstat_select_optimal_observables: the final solution type as pass kind, double
// differences, full whitening, the run's iterations) with their progress and tolerance.
std::int16_t ferrixstat_code_pass(EstimatorRun* run, std::uint32_t solutionNumber, int progressStart, int progressEnd,
                                  std::int16_t editing);
std::int16_t ferrixstat_optimal_pass(EstimatorRun* run, std::uint32_t solutionNumber, int progressStart,
                                     int progressEnd, std::int16_t lsqMode, std::int16_t editing, int wantTropo);

// Ambiguity fixing after a float pass: the fixing windows (the kinematic ones in processing modes
// 4 to 6, else the static ones; none: both frequencies count as fixed), each searched jointly on
// the run's two combinations against max(r, 10), else on the first and then the second alone
// against the ratio threshold r, in up to two rounds; fixed_l1 and fixed_l2 tell whether every
// window fixed, and the arcs go to the phase store. 0 or a search's status (the time limit ends
// the fixing with 0).
std::int16_t ferrixstat_fix_ambiguities(EstimatorRun* run, int progressStart, int progressSpan);

// The pass sequences of a static baseline on the run's first baseline: code, triple difference,
// cycle slips, for a fixed solution the float pass and the fixing, and the optimal pass; each
// stops at the first pass that does not return 0. The ionosphere sequence prefers the iono-free
// code, takes the iono-free phase for the triple differences and estimates the ionosphere in the
// float pass; the single-frequency one works on one frequency (1 L1, 2 L2) throughout.
std::int16_t ferrixstat_dual_frequency_iono(EstimatorRun* run, std::uint32_t solutionNumber);
std::int16_t ferrixstat_dual_frequency(EstimatorRun* run, std::uint32_t solutionNumber);
std::int16_t ferrixstat_single_frequency(EstimatorRun* run, std::uint32_t solutionNumber, std::uint8_t frequency);
// The on-the-fly initialisation sequences of a kinematic run: a phase-minus-code pre-pass at triple
// differences (per phase frequency of the combinations, paired with the chosen code), the
// sequential float pass over code, the phases and (dual) the ionosphere residual, and for a fixed
// solution the fixing over the kinematic windows with the float pass's variance factor and
// degrees of freedom kept. The passes store no solution (number 0).
std::int16_t ferrixstat_kinematic_dual(EstimatorRun* run, std::uint32_t solutionNumber, int wantIono);
std::int16_t ferrixstat_kinematic_single(EstimatorRun* run, std::uint32_t solutionNumber, std::uint8_t frequency);
// The antenna calibration after a baseline's sequence: an optimal pass with the stations held
// (processing mode 2) estimating the calibration, its records written; with dual, the same on L2
// after an optimal pass that frees the positions; then the correction tables. 0 or the first
// failing step's status.
std::int16_t ferrixstat_antenna_calibration(EstimatorRun* run, std::uint32_t solutionNumber, int dual);

// Fills the estimator entries for the code pass and the optimal pass with the passes above, and
// the static pass sequences; done when the engine is loaded, again by tests after
// estimator_seams_reset.
void ferrixstat_install_pass_seams();
void ferrixstat_install_sequence_seams();
