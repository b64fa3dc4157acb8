#pragma once
// The ambiguity manager (module ambmngr): for every phase observable of every baseline of a run,
// one carrier-phase ambiguity per arc of continuous tracking of each satellite, with its state,
// value and variance in metres, its place in the state vector and the reference arc of the span
// of common tracking it lies in. The sets are built from the phase store when a pass is set up,
// and freed when the next pass sets up its observables or the run is freed.
//
// Statuses: 0, 12 for an internal failure (traced "ambmngr" with the line), -1 where stated.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct EstimatorRun;
struct RunBaseline;
struct RunObservable;
struct PhaseContext;
struct LList;

// Arc states.
inline constexpr std::int16_t AMB_UNSET = 0;
inline constexpr std::int16_t AMB_DATUM = 1;
inline constexpr std::int16_t AMB_DERIVED_FLOAT = 2;
inline constexpr std::int16_t AMB_DERIVED_FIXED = 3;
inline constexpr std::int16_t AMB_STORED_FLOAT = 4;
inline constexpr std::int16_t AMB_STORED_FIXED = 5;

// The pseudo-satellite that closes the run's satellite list and holds the group records.
inline constexpr std::uint8_t AMB_GROUP_SV = 33;

struct AmbArc {
    std::int32_t id;               // satellite + 33 x index; 33 x (index + 1) for a group record
    std::int32_t reference;        // 1 for the reference arc of its span
    AmbArc* reference_arc;         // the span's reference (a group record: its chain head)
    std::int32_t group_id;         // the store's window id, 0 none
    AmbArc* group;                 // the group record in the entry of satellite 33, or null
    GpsTime start;
    GpsTime start_rounded;
    GpsTime end;
    GpsTime end_rounded;
    std::int16_t state;
    std::int32_t fixed;
    double ratio;
    std::uint16_t param_index;     // 1-based, 0 when not a parameter
    double value;                  // metres
    double variance;               // square metres
    std::int32_t use_count;
};

struct AmbSatellite {
    std::uint8_t sv;
    std::uint16_t arc_count;
    std::uint16_t current;
    AmbArc* arcs;                  // owned
    double previous_offset;        // metres
    double current_offset;
    std::int16_t at_epoch;         // 1 when the current arc covers the epoch of the last update
};

struct AmbiguitySet {
    PhaseContext* context;         // owned
    std::uint16_t count;
    AmbSatellite* satellites;      // one per entry of the run's sv_list, 33 last
};

struct AmbGap {
    GpsTime from;
    GpsTime to;
    double length;                 // seconds
    std::uint32_t sv_mask;
    std::int16_t sv_count;
};

// The manager's process-wide state: the epoch status (4 after each epoch update, then 0 where a
// current arc starts at the epoch or 2 where one ends) and the store generation.
struct AmbManagerState {
    std::uint8_t epoch_status = 0;
    std::int32_t store_generation = 0;
};
AmbManagerState& amb_state();
void amb_reset_state();

// The ambiguity class of a frequency combination: 1 L1, 2 L2, 3 wide lane, 4 narrow lane, 5 the
// rest (ionosphere-free and others).
std::int16_t amb_class(std::uint8_t combination);

// Builds the sets of every baseline; the largest arc standard deviation (metres) into deviation.
// 0; 10 when nothing is left to resolve in a fixed or optimal pass of modes 2 and 5; 12 or -1
// (fewer than four satellites), with every set of the run freed.
std::int16_t amb_build_sets(EstimatorRun* run, double* deviation);
std::int16_t amb_build_set(EstimatorRun* run, RunBaseline* baseline, std::int16_t ambClass, RunObservable* observable,
                           int logSwitch, double* deviation, std::int32_t* unfixedCount);
// Frees every set of the run (a shared one once) and clears the fields. 0.
std::int16_t amb_free_sets(EstimatorRun* run);
// Frees one set that no observable points to.
void amb_free_set(AmbiguitySet* set);
// Builds a temporary set for the observable and answers the count of arcs not fixed in the store.
std::int32_t amb_count_open(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable);

// Finds the group record of the arc's group id in the group entry, widening it, or appends one.
std::int16_t amb_attach_group(AmbSatellite* groupEntry, AmbArc* arc);
// The next span of common tracking after t: 0 with start and end (t moved to the end), -1 none.
std::int16_t amb_next_span(const AmbiguitySet* set, GpsTime* t, GpsTime* start, GpsTime* end);
// Chooses the reference arc of every span of common tracking. 0 or 12.
std::int16_t amb_assign_reference(AmbiguitySet* set, const RunBaseline* baseline);
void amb_reset_groups(AmbiguitySet* set, const GpsTime* from, const GpsTime* to);
// Makes the arc containing the epoch (or overlapping epoch..spanEnd) current. 0 or -1.
std::int16_t amb_select_arc(AmbSatellite* satellite, const GpsTime* epoch, const GpsTime* spanEnd);
// The tracking gaps of the set, shortest first; null on failure.
LList* amb_gap_list(const AmbiguitySet* set);
void amb_gap_list_free(LList* gaps);
// Bridges a new gap of one satellite over the tracking of the others.
void amb_bridge_gap(const AmbiguitySet* set, std::uint8_t sv, GpsTime* from, GpsTime* to);
// 1 when the satellite's arc containing the span's start ends before the span's end.
std::int16_t amb_arc_breaks(const AmbiguitySet* set, std::uint8_t sv, const GpsTime* from, const GpsTime* to);
// Arcs with parameter index k get 0; larger indices are lowered by count. 0.
std::int16_t amb_renumber_parameters(EstimatorRun* run, std::uint16_t k, std::uint16_t count);

// The satellite entry of a set, or null.
AmbSatellite* amb_find_satellite(const AmbiguitySet* set, std::uint8_t sv);
// An arc with its times, the rounded times on the interval, unset, no parameter, deviation 1e20.
void amb_arc_init(AmbArc* arc, std::int32_t id, const GpsTime* start, const GpsTime* end, double interval);

// Fills the estimator's entries that this module owns.
void ambmngr_install_seams();
