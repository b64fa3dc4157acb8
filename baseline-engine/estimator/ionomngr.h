#pragma once
// The ionosphere manager (module ionomngr): the ionosphere coefficient of each observable for the
// ambiguity kind of the phase store, the positions of the two phase observables that carry the
// ambiguity combination, the ionospheric pseudo-observation of a satellite pair and the scaling of
// an observable's epoch cofactors.
#include <cstdint>

struct EstimatorRun;
struct RunBaseline;
struct EngineMatrix;
struct ObsRecord;

// With no observable or no output (or before the first call) the coefficient set is computed again
// from the phase store's ambiguity mode and kind. The coefficient of the observable (kind,
// combination) by its frequency: L1, L2, wide lane, narrow lane from the set, -1 for any other;
// the sign reversed for every kind but phase. 0, or 12 (traced) for an ambiguity kind other than
// 3, 4 or 5, or kind 3 outside ambiguity mode 1.
std::int16_t ionomngr_coefficient(const std::uint8_t* observable, double* coefficient);
// The positions in the baseline's observables of the phase (or phase-minus-code) observables whose
// frequency is the first and the second combination code; -1 when absent. 0.
std::int16_t ionomngr_phase_indices(const std::uint8_t* combination, RunBaseline* baseline);
// The ionospheric pseudo-observation of the row's satellite pair for observable index obsIndex.
// 0; -1 when a phase is missing (logged at level 10) or the ionosphere residual cannot be had;
// the ambiguity value's status after a trace.
std::int16_t ionomngr_pseudo_observation(EstimatorRun* run, RunBaseline* baseline, std::int16_t obsIndex,
                                         const ObsRecord* row, const std::int16_t* svPair, double* value,
                                         double* variance, double* firstAmbiguity, double* secondAmbiguity);
// Scales the observable's epoch cofactor matrix (see the module). 0.
std::int16_t ionomngr_scale_cofactor(const RunBaseline* baseline, std::int16_t obsIndex, EngineMatrix* cofactor);

// Forgets the coefficient set (tests).
void ionomngr_reset_state();
