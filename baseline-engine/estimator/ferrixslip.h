#pragma once
// The cycle-slip pass (module ferrixslip): after the triple-difference pass, every tracking gap of
// every registered phase observable is repaired where it can be: the slip of each satellite of
// the gap is estimated from the triple-difference misclosures across it, rounded to whole cycles
// and applied to the ambiguity values, so the satellite keeps one ambiguity across the gap.
#include <cstdint>
#include <functional>
#include <vector>

struct EstimatorRun;
struct RunBaseline;
struct AmbGap;

// One triple-difference row at the far end of a gap: its reference and other satellite and its
// misclosure (metres).
struct SlipRow {
    std::uint8_t reference_sv;
    std::uint8_t sv;
    double misclosure;
};

// The rows of the observable across the gap: 0 with the rows, non-zero when a step fails.
using SlipRowSource = std::function<std::int16_t(EstimatorRun* run, RunBaseline* baseline, std::int16_t observableIndex,
                                                 const AmbGap* gap, std::vector<SlipRow>* rows)>;

// The pass's own source: the observation manager moved for the run's differencing to the epoch
// before the gap and then to the one after it, the ambiguity sets and the station records
// brought to each, and the observable's rows at the far end formed with their misclosures
// (model_build_rows). Rows whose satellite's model was left out are not taken. 0 with the rows
// (none when the far end has no rows of the observable), or the failing step's non-zero status.
std::int16_t ferrixslip_gap_rows(EstimatorRun* run, RunBaseline* baseline, std::int16_t observableIndex,
                                 const AmbGap* gap, std::vector<SlipRow>* rows);

struct SlipPassState {
    SlipRowSource rows = ferrixslip_gap_rows;  // tests put a scripted source here
    double maximum_fixable_slip = 600.0;  // MaximumFixableCycleSlip, seconds
};
SlipPassState& ferrixslip_state();
void ferrixslip_reset_state();

// The longest gap (seconds) repaired on a baseline of the a-priori length (metres).
double ferrixslip_gap_limit(double aprioriLength, double maximumFixable);
// The whole cycles applied for an estimated slip s (cycles): n = round(s), 0 when |n| < 1, and
// 0 for -1 < s < 1 with |s - n| > 0.4 unless the store is in ambiguity mode 2; f = |s - n|.
void ferrixslip_cycles(double s, int storeModeTwo, double* n, double* f);

std::int16_t ferrixslip_pass(EstimatorRun* run, std::uint16_t count, const std::uint8_t (*observables)[2],
                             int ionosphere);
// 0 done or nothing to do, -1 no rows at the gap's far end.
std::int16_t ferrixslip_repair_gap(EstimatorRun* run, RunBaseline* baseline, std::int16_t observableIndex,
                                   const AmbGap* gap);
// Logs the estimated slip and applies its whole cycles to the ambiguity values; a slip of no
// whole cycle is logged only. 0, or the ambiguity values' status.
std::int16_t ferrixslip_apply(EstimatorRun* run, RunBaseline* baseline, std::int16_t observableIndex, const AmbGap* gap,
                              std::uint8_t sv, double slip);
