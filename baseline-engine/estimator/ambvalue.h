#pragma once
// The ambiguity manager's values during a pass (module ambmngr): the double-difference value of
// a satellite pair (settling its arcs as parameters or fixed reference arcs), the initial values
// through double differences and the datum shifts, the epoch update, the copy of each solution
// back into the arcs, the write-back into the phase store and repaired slips.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <vector>

struct AmbArc;
struct EstimatorRun;
struct RunBaseline;
struct RunObservable;
struct AmbArc;
struct AmbiguitySet;

// The state an arc takes from the arc it is derived from: 3 from 5, 2 from 4, else the same.
std::int16_t amb_derived_state(std::int16_t state);
// A settled reference arc's value on the grid of its combination: whole cycles (1, 2, 8, 9, 11,
// 12, 13, 15), even cycles (4, 5, 16, 17, 19), or kept (the others).
double amb_reference_grid(std::uint8_t combination, double value, double cycleLength);

// The double-difference ambiguity (metres) of satellite entries i and j of the observable's set;
// the two current arcs into arcs when given. 0 or 12.
std::int16_t amb_dd_value(EstimatorRun* run, RunObservable* observable, const std::int16_t pair[2], AmbArc* arcs[2],
                          double* value);

// One double difference of entries i and j: the phase and code double differences (metres) and
// the code variance given. 0, -1 (entries outside the set, or the arcs are to be left), 12.
std::int16_t amb_init_dd(EstimatorRun* run, RunObservable* observable, std::int16_t i, std::int16_t j, double phase,
                         double code, double codeVariance);
// Moves every state-1 arc of the set by the shift (variance + 10000) to the state of the
// reference. 0.
std::int16_t amb_shift_datum(EstimatorRun* run, AmbiguitySet* set, double shift, const AmbArc* reference);

// Brings every set to the epoch: offsets from the store, the current arcs, the epoch status and
// the fixed counts. 0 or 12.
std::int16_t amb_epoch_update_at(EstimatorRun* run, const GpsTime* epoch);
// The epoch update of the passes: every set brought to the observation manager's current epoch
// (amb_epoch_update_at); in the first sweep of a pass (not an output sweep) the satellites that
// cannot carry an ambiguity at the epoch (no arc at it; in the optimal pass an arc not fixed
// while more than two stored ambiguities are) taken out of the baseline's double differences,
// the epoch's records first moved to another reference satellite when it is theirs, the station
// records' group models following; then, unless the run differences epochs, the arcs still unset
// given initial values through the baseline's double differences of the epoch
// (amb_init_baseline). output and firstSweep are the sweep's switches. 0 or 12.
std::int16_t amb_epoch_update(EstimatorRun* run, int output, int firstSweep);
// Takes the satellites of the observable's set that cannot carry an ambiguity at the epoch out of
// the baseline's double differences of the manager's current epoch: one without an arc at the
// epoch, or in the optimal pass (pass kind 6) one whose arc is not fixed while more than two
// stored ambiguities are. A double difference against such a reference first moves the epoch's
// records to another reference satellite (once, the manager's choice; none qualifying leaves
// it); every double difference with the satellite then loses the observable, its availability
// cleared, and the epoch is written back. The walk ends at the double difference of the
// satellite itself. *moved is set when the reference changed. 0, or 12 when a record cannot be
// written.
std::int16_t amb_take_out_satellites(EstimatorRun* run, RunBaseline& baseline, RunObservable& observable, bool* moved);
// Initial values of the observable's arcs from the baseline's double differences of the current
// epoch: the phase double difference against the code one chosen by the record's code flags (or
// the modelled range difference without code), through amb_init_dd. The single results are
// ignored. 0, or 12 without an observation manager or station records.
std::int16_t amb_init_baseline(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable);
// Whether both satellites of entries i and j have a current arc covering the epoch of the last
// update (a satellite whose arcs were stripped from the store has none).
bool amb_pair_at_epoch(const RunObservable* observable, const std::int16_t pair[2]);
// After a state update: estimates into the arcs, vanished variances fixed, unused arcs dropped,
// the solution type between float (5) and fixed (8). 0.
std::int16_t amb_update_from_solution(EstimatorRun* run);
// Writes every arc into the phase store. 0 or 12.
std::int16_t amb_store_all(EstimatorRun* run);
// Whether amb_store_all writes the arc of a satellite (not a state-5 arc of a group whose record
// holds 0), and the value it writes (metres; a fixed group record's value added).
bool amb_arc_stored(const AmbArc& arc, double* value);
// The observable's ambiguity table for the result writers: one record per arc of every entry in
// list order, the group entry's (satellite 33, '!') last; an arc of a satellite is marked written
// when amb_store_all writes it, and carries the value it writes. 0, or 12 without a set.
struct AmbiguitySpanRecord;
std::int16_t amb_span_records(const RunObservable& observable, std::vector<AmbiguitySpanRecord>* out);
// A repaired slip of the satellite between from and to (metres; fraction in metres). 0 or 12.
std::int16_t amb_apply_slip(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable, std::uint8_t sv,
                            GpsTime from, GpsTime to, double slip, double fraction, std::int16_t kind, int keep);

void ambvalue_install_seams();
