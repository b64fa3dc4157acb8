// The ionosphere manager: coefficients, combination positions, the pseudo-observation and the
// cofactor scaling.
#include "baseline-engine/estimator/ionomngr.h"

#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/enginelog.h"

namespace {

constexpr const char* kIonoModule = "ionomngr";

constexpr double kF1Squared = 2.4819481764e18;
constexpr double kF2Squared = 1.50700176e18;
constexpr double kLambda1 = 0.19029367279836487;
constexpr double kLambda2 = 0.24421021342456825;
constexpr double kWideLaneConstant = -1.798462209019393e-10;
constexpr double kFrequencyDifference = 3.4782e8;

struct IonoCoefficients {
    double l1 = 0.0;
    double l2 = 0.0;
    double wideLane = 0.0;
    double narrowLane = 0.0;
};

// One set serves the whole process. An l1 of exactly 0 marks it as not yet computed, which works
// because each successful branch of recompute gives l1 a nonzero value.
IonoCoefficients& coefficients()
{
    static IonoCoefficients set;
    return set;
}

// Fills the shared set from the phase store's present mode and kind. An unsupported kind returns
// 12 before anything is assigned, so coefficients from an earlier success stay in place.
std::int16_t recompute()
{
    std::int32_t mode = 0;
    std::int32_t kind = 0;
    ph_ambiguity_mode(&mode, &kind);
    IonoCoefficients& c = coefficients();
    // With these wavelengths l1 is about -0.390 and l2 about -0.642; their ratio is the squared
    // wavelength ratio, as the ionospheric effect grows with the square of the wavelength.
    if (kind == 3 && mode == 1) {
        c.l1 = -0.5 * kLambda1 / kLambda2;
        c.l2 = -0.5 * kLambda2 / kLambda1;
        c.wideLane = 0.5;
        c.narrowLane = -0.5;
    } else if (kind == 4) {
        // d is negative because L1 has the higher frequency. This gives l1 of about -1.546, l2 of
        // about -2.546 and a wide lane coefficient of about 1.98.
        const double d = 1.0 / kF1Squared - 1.0 / kF2Squared;
        c.l1 = 1.0 / (kF1Squared * d);
        c.l2 = 1.0 / (kF2Squared * d);
        c.wideLane = kWideLaneConstant / (kFrequencyDifference * d);
        c.narrowLane = -c.wideLane;
    } else if (kind == 5) {
        // Here l1 is about -0.438, l2 about -0.721 and the wide lane about 0.562.
        c.l1 = -kLambda1 / (kLambda1 + kLambda2);
        c.l2 = -kLambda2 * kLambda2 / (kLambda1 * (kLambda1 + kLambda2));
        c.wideLane = kLambda2 / (kLambda1 + kLambda2);
        c.narrowLane = -c.wideLane;
    } else {
        trace_error(kIonoModule, __LINE__);
        return 12;
    }
    return 0;
}

bool usable_l1(std::uint32_t flags) { return (flags & OBSREC_L1_PHASE) && !(flags & OBSREC_L1_PHASE_REJECTED); }
bool usable_l2(std::uint32_t flags) { return (flags & OBSREC_L2_PHASE) && !(flags & OBSREC_L2_PHASE_REJECTED); }

}  // namespace

std::int16_t ionomngr_coefficient(const std::uint8_t* observable, double* coefficient)
{
    // The set is cached, so a change of ambiguity mode or kind takes effect only after a call with
    // a null argument, which forces the computation. An ordinary call computes only while l1 is
    // still 0.
    if (!observable || !coefficient || coefficients().l1 == 0.0) {
        if (std::int16_t status = recompute(); status != 0) return status;
    }
    if (!observable || !coefficient) return 0;
    const IonoCoefficients& c = coefficients();
    double value = -1.0;
    switch (combination_frequency(observable[1])) {
    case COMB_L1: value = c.l1; break;
    case COMB_L2: value = c.l2; break;
    case COMB_WIDE_LANE: value = c.wideLane; break;
    case COMB_NARROW_LANE: value = c.narrowLane; break;
    default: break;
    }
    // The ionosphere advances a carrier phase but delays a code, hence the opposite sign. For kind
    // 3 an L1 phase gets about -0.39 and an L1 code about +0.39; the default -1 turns into +1 in
    // the same way.
    if (observable[0] != OBSKIND_PHASE) value = -value;
    *coefficient = value;
    return 0;
}

std::int16_t ionomngr_phase_indices(const std::uint8_t* combination, RunBaseline* baseline)
{
    // Both positions are cleared first so that an earlier combination leaves nothing behind. When
    // several observables share a frequency, the last one wins, since the loop does not stop at a
    // match.
    baseline->combination_obs_index[0] = -1;
    baseline->combination_obs_index[1] = -1;
    for (std::uint16_t i = 0; i < baseline->observable_count; ++i) {
        const std::uint8_t* o = baseline->observables[i].observable;
        if (o[0] != OBSKIND_PHASE && o[0] != OBSKIND_PHASE_MINUS_CODE) continue;
        const std::uint8_t frequency = combination_frequency(o[1]);
        if (frequency == combination[0]) baseline->combination_obs_index[0] = static_cast<std::int16_t>(i);
        if (frequency == combination[1]) baseline->combination_obs_index[1] = static_cast<std::int16_t>(i);
    }
    return 0;
}

// Forms the residual, takes the ambiguity terms out and scales the result by the observable's
// ionosphere coefficient. It reads combination_obs_index, so ionomngr_phase_indices must have run
// for this baseline before.
std::int16_t ionomngr_pseudo_observation(EstimatorRun* run, RunBaseline* baseline, std::int16_t obsIndex,
                                         const ObsRecord* row, const std::int16_t* svPair, double* value,
                                         double* variance, double* firstAmbiguity, double* secondAmbiguity)
{
    *value = 0.0;
    *variance = 0.0;
    *firstAmbiguity = 0.0;
    *secondAmbiguity = 0.0;
    auto& seams = estimator_seams();
    // Both phases must be present and not rejected, since the residual is formed from L1 and L2
    // together.
    const bool l1 = usable_l1(row->flags);
    const bool l2 = usable_l2(row->flags);
    if (!l1 || !l2) {
        const double epoch = seams.obsmngr_epoch_seconds ? seams.obsmngr_epoch_seconds(run) : 0.0;
        // svPair holds positions in sv_list; without a list the positions themselves are logged.
        const int sv1 = run->sv_list ? run->sv_list[svPair[0]] : svPair[0];
        const int sv2 = run->sv_list ? run->sv_list[svPair[1]] : svPair[1];
        log_printf(10, "IONO : %8.1lf %3d %3d ", epoch, sv1, sv2);
        log_printf(10, "%s", !l1 && !l2 ? "No L1/L2 phase\n" : (!l1 ? "No L1 phase\n" : "No L2 phase\n"));
        return -1;
    }
    const RunObservable& observable = baseline->observables[obsIndex];
    // An observable that is itself the phase residual skips the request. Value and variance then
    // stay 0, and only the ambiguity terms enter the result.
    if (!(observable.observable[0] == OBSKIND_PHASE && observable.observable[1] == COMB_IONO_RESIDUAL)) {
        if (!seams.obsmngr_observation ||
            seams.obsmngr_observation(run, row, OBSKIND_PHASE, COMB_IONO_RESIDUAL, value, variance) != 0)
            return -1;
    }
    // Slot 0 is subtracted and slot 1 added below. When no ambiguity function is installed, both
    // terms stay 0.
    for (int k = 0; k < 2; ++k) {
        double* out = k == 0 ? firstAmbiguity : secondAmbiguity;
        if (seams.amb_dd_value) {
            if (std::int16_t status = seams.amb_dd_value(run, baseline, baseline->combination_obs_index[k], svPair, out);
                status != 0) {
                trace_error(kIonoModule, __LINE__);
                return status;
            }
        }
    }
    *value = (*value - *firstAmbiguity + *secondAmbiguity) * observable.iono_coefficient;
    *variance = *variance * observable.iono_coefficient_sq;
    return 0;
}

std::int16_t ionomngr_scale_cofactor(const RunBaseline* baseline, std::int16_t obsIndex, EngineMatrix* cofactor)
{
    const RunObservable& observable = baseline->observables[obsIndex];
    const std::uint8_t frequency = combination_frequency(observable.observable[1]);
    const bool ionoParameters =
        (baseline->baseline_param_flags & PARAM_IONOSPHERE) && (observable.obs_param_flags & PARAM_IONOSPHERE);
    // This case returns early, so a matrix is either multiplied by a factor or given new
    // off-diagonals, never both.
    if (ionoParameters || (baseline->baseline_iono && observable.iono_kind == 1)) {
        double factor = 1.0;
        switch (frequency) {
        case COMB_L1: factor = 11.0; break;
        case COMB_L2: factor = 7.0; break;
        case COMB_WIDE_LANE: factor = 0.3; break;
        case COMB_NARROW_LANE: factor = 18.0; break;
        default: break;
        }
        // One factor for all elements raises or lowers the variances but keeps the correlations:
        // for L1, a variance of 2 with a covariance of 1 becomes 22 and 11.
        for (std::uint16_t i = 0; i < cofactor->rows; ++i)
            for (std::uint16_t j = 0; j < cofactor->columns; ++j) cofactor->row[i][j] *= factor;
        return 0;
    }
    // The diagonal is kept and each covariance becomes half the smallest variance. Variances 4, 6
    // and 8 give 2 everywhere off the diagonal, so with positive variances no correlation exceeds
    // 0.5.
    if (frequency == COMB_IONO_RESIDUAL) {
        double smallest = 99999.0;
        for (std::uint16_t i = 0; i < cofactor->rows; ++i)
            if (cofactor->row[i][i] < smallest) smallest = cofactor->row[i][i];
        for (std::uint16_t i = 0; i < cofactor->rows; ++i)
            for (std::uint16_t j = 0; j < cofactor->columns; ++j)
                if (i != j) cofactor->row[i][j] = smallest / 2.0;
    }
    return 0;
}

// Setting l1 back to 0 makes the next ionomngr_coefficient call compute the set again.
void ionomngr_reset_state() { coefficients() = IonoCoefficients{}; }
