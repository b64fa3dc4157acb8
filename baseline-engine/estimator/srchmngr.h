#pragma once
// The search tables (module srchmngr): the float ambiguities of a pass turned into an integer
// search and back (table, decorrelation by integer Gauss transformations, candidate search,
// back-transformation, the best candidate applied), the fixing decision after a float solution,
// and the fixing windows of static processing.
//
// Statuses: 0, 12 internal failure (traced "srchmngr"), 11 cancelled, 13 time limit reached.
#include "baseline-engine/phase/fsearch.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <functional>
#include <vector>

struct EstimatorRun;
struct EngineMatrix;
struct AmbiguitySet;
struct RunObservable;

struct FixWindow {
    GpsTime start;
    GpsTime end;
    GpsTime reference;  // week 0: none
};
inline constexpr int FIX_WINDOW_CAPACITY = 40;

// The search's half-width for a span of m whole minutes and a combination: the computed width
// (c / cycle length + 0.5, truncated) and the width used (at least 8, 4 for the wide lane).
std::int16_t amb_search_width(int minutes, std::uint8_t combination, std::uint16_t* computed, std::uint16_t* used);

std::int16_t search_table_build(EstimatorRun* run, const FixWindow* window, const std::uint8_t combinations[2],
                                std::int16_t* count, SearchEntry** table);
void search_table_link(EstimatorRun* run, std::int16_t baselineIndex, SearchEntry* table, std::int16_t index);
// Scales the ambiguities to cycles, orders the entries by variance and decorrelates by integer
// Gauss transformations; Z (n x n) receives the transformation.
std::int16_t search_transform(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, SearchEntry* table,
                              std::int16_t count);
// Reduces the pair of parameters c, d; answers the transformations applied and sets *exchanged
// when the final c is the second parameter.
std::int32_t search_reduce_pair(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, std::int16_t c, std::int16_t d,
                                int* exchanged);
// Inverts Z in place and maps the candidates' corrections, x and P back with the inverse
// (x = Z^-1 x, P = Z^-1 P Z^-T through work, n x n).
std::int16_t search_untransform(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, EngineMatrix* work,
                                CandidateSearch* search);
// The search over the table with the run's state; applies the best candidate. 0, 11, 12, 13.
std::int16_t search_initial(EstimatorRun* run, const FixWindow* window, std::int16_t count, SearchEntry* table,
                            double* ratio);
// Traces -1 and 12 with the line, frees the table and the run's search. Answers the status.
std::int16_t search_finish(int line, std::int16_t status, EstimatorRun* run, SearchEntry* table);
void search_table_print(const EstimatorRun* run, const char* title);

// The validation of the candidates over further epochs: every candidate's differences from the
// best widen the window (from the arcs they differ in, clipped to start..end and rounded onto the
// run's interval), the ambiguities are held at their values, and one sweep of the iterative
// control over the window adds each epoch's phase rows to every candidate (search_validate_epoch);
// the covariance is then restored, the candidates sorted and their statistics recomputed over the
// observations the validation added. When the second candidate's statistic exceeds *ratio it
// becomes *ratio and, in static modes, the best candidate's correction is applied. 0, 11
// (cancelled), 12, or the sweep's status.
std::int16_t search_validate_window(EstimatorRun* run, const GpsTime* start, const GpsTime* end,
                                    std::int16_t progressFrom, std::int16_t progressTo, double* ratio);
// One epoch of the validation: the whitening factor of the epoch's rows into lsq_obs_cofactor,
// the epoch added to every candidate (the covariance updated); in kinematic modes the best
// candidate's correction applied and the station record written. 0 or 12.
std::int16_t search_validate_epoch(EstimatorRun* run);

// The validation the fixing calls (search_validate_window unless a test replaces it); empty: the
// fixing with validation answers -1.
using SearchValidation = std::function<std::int16_t(EstimatorRun* run, const GpsTime* start, const GpsTime* end,
                                                    std::int16_t progressFrom, std::int16_t progressTo, double* ratio)>;
struct SearchManagerState {
    SearchValidation validate_window = search_validate_window;
    std::int32_t time_limit = 7200;  // IntegerSearchTimeLimit, seconds
    int fraction_check = 0;          // the kinematic control's switch around one estimator call
};
SearchManagerState& search_state();
void search_reset_state();

// Fixing after a float solution over the window for the combination pair. 0 or a search status.
std::int16_t amb_fix_pass(EstimatorRun* run, std::uint32_t solutionNumber, const FixWindow* window,
                          std::int16_t progressFrom, std::int16_t progressTo, const std::uint8_t combinations[2],
                          int validate, double threshold, std::int32_t* fixed);
// The fixing decision: a unique candidate fixes; else the ratio must exceed the threshold, or
// with validation the larger of the threshold and 10.
bool amb_fix_accept(std::uint16_t candidates, double ratio, double threshold, int validate);

// The sets searched for windows: of the first baseline, those of the run's two combinations.
void fix_window_sets(const EstimatorRun* run, AmbiguitySet* sets[2]);
// Clips the window to the run's span and rounds it onto the run's interval.
void fix_window_close(const EstimatorRun* run, FixWindow* window);
std::int16_t fix_windows_static(EstimatorRun* run, std::int16_t* count, FixWindow* windows);
// The windows of kinematic work: the runs of epochs with at least five satellites
// (fix_windows_epochs), narrowed by the unfixed arcs that overlap them (900 s rules), then one
// window per further unfixed arc that contains no window's reference time, longest first, each
// narrowed by its chain of overlapping arcs and given the epoch of the best epoch value as its
// reference. At most 40. 0, or a positioning failure.
std::int16_t fix_windows_kinematic(EstimatorRun* run, std::int16_t* count, FixWindow* windows);
// Appends the runs of the statistics records' epochs at which at least `least` satellites
// (1..32) of the two sets have an arc (in processing mode 5 the reference is the epoch of the
// first file's smallest epoch value), then sorts the list longest first. 0.
std::int16_t fix_windows_epochs(EstimatorRun* run, AmbiguitySet* const sets[2], int least, std::int16_t* count,
                                FixWindow* windows);
// Narrows the span by the unfixed arcs of the sets, not yet in the chain, of the longest overlap
// with it (the window's reference time the midpoint of each longer overlap found), one arc per
// depth up to the chain's capacity. 0.
std::int16_t fix_window_chain(AmbiguitySet* const sets[2], GpsTime* start, GpsTime* end, FixWindow* window, int depth,
                              const AmbArc** chain, int capacity);

// Constrains every ambiguity parameter of the resolved observables to its current value
// (variance 1e-12), group records included. 0.
std::int16_t search_hold_ambiguities(EstimatorRun* run);
// The double-difference correction table of the candidates: one row per candidate of rowLength
// observation rows. 0 or 12; present only while a validation runs.
std::int16_t dd_table_create(std::uint16_t candidates, std::uint16_t rowLength);
void dd_table_free();
// The rows of the table (null when there is none).
double* const* dd_table_rows();
// Enters each candidate's correction of observation row r: the candidate's parameter correction
// over the double difference's arcs (+a1 - a2 - b1 + b2, and the same for their group records)
// times the observable's ionosphere coefficient. 0 (nothing without a table).
std::int16_t dd_table_fill(EstimatorRun* run, const RunObservable* observable, std::uint16_t row,
                           const AmbArc* const firstPair[2], const AmbArc* const secondPair[2]);

// Fixing epoch by epoch in kinematic work at the epoch (the observation manager's current epoch
// when null): where an arc starts (end switch off) or ends (on), far enough from both ends of the
// span. 0 or a search status.
std::int16_t amb_fix_on_the_fly(EstimatorRun* run, int endSwitch, const GpsTime* epoch = nullptr);
