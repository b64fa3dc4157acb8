#pragma once
// The processing manager (module ferrixmngr): puts the observables of a pass on the baselines,
// numbers the station parameters, creates the pass's least-squares state with its a-priori values
// and weights, keeps per-observable residual statistics, adds and removes parameters for the
// ambiguity manager and, at the end of a pass, scales the covariance, carries the rover's solution
// into its a-priori values and hands the solution to the writers.
//
// Statuses: 0, 12 for an internal failure (traced with the module and line), -1 where stated, or
// a called module's status passed on.
#include <cstdint>

struct EstimatorRun;
struct RunBaseline;
struct RunObservable;

std::int16_t baseline_set_observables(EstimatorRun* run, RunBaseline* baseline, std::uint16_t count,
                                      const std::uint8_t (*observables)[2], const std::uint32_t* paramFlags,
                                      const std::uint8_t* ionoKinds);
std::int16_t run_pass_setup(EstimatorRun* run, std::int16_t lsqMode, std::uint16_t solutionType,
                            std::uint16_t differencing, std::int16_t passOption, std::int16_t editing);
// Observations per epoch for the differencing level and file count.
std::uint16_t run_observations_per_epoch(std::uint16_t differencing, std::uint16_t fileCount);
std::int16_t run_apriori_load(EstimatorRun* run, double* sigma);
std::int16_t run_initialize(EstimatorRun* run, int resetEdits);
std::int16_t run_epoch_statistics(EstimatorRun* run, RunObservable* observable, const std::int32_t* rejected);
// -1 when no parameter has an observation.
std::int16_t run_prune_parameters(EstimatorRun* run);
// k is 1-based; a coordinate triple goes as a whole. -1 for a zenith delay, 12 for 0.
std::int16_t run_remove_parameter(EstimatorRun* run, std::uint16_t k);
std::int16_t run_add_parameters(EstimatorRun* run, std::uint16_t count, const double* values,
                                const double* variances, std::uint16_t* firstIndex);
std::int16_t run_state_update(EstimatorRun* run, std::uint32_t solutionNumber);
std::int16_t rover_apriori_update(EstimatorRun* run);
// The result writers' name: ferrixmngr_vector_covariance.
std::int16_t baseline_relative_covariance(EstimatorRun* run, const RunBaseline* baseline, double out[3][3]);
inline std::int16_t ferrixmngr_vector_covariance(EstimatorRun* run, const RunBaseline* baseline, double out[3][3])
{
    return baseline_relative_covariance(run, baseline, out);
}
// The pseudo-observation that parameter row (0-based) equals value with the variance, applied
// sequentially to the pass's parameters and covariance after adding the increment to the
// parameter's variance. 0.
std::int16_t param_constrain(EstimatorRun* run, std::uint16_t row, double increment, double value, double variance);
// The reference variance test of the solution: with RefVarTest 2 the critical value is the
// chi-square quantile at 1 - (1 - RefVarConfidenceLevel) / 2 for n degrees of freedom over n, the
// factor passes when it does not exceed it, and the second value is the chi-square distribution at
// n x factor; otherwise passed with both values 0. 0.
std::int16_t estimator_variance_test(const EstimatorRun* run, double factor, std::int32_t n, std::int32_t* passed,
                                     double* critical, double* second);
