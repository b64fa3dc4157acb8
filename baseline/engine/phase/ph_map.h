#pragma once
// Phase maps: for one file or file pair, one satellite or satellite pair and one frequency slot,
// the spans of continuous usable carrier phase, the gaps between them, and per map observable the
// ambiguity records of the spans and the slip records of the gaps.
//
// Map observables: 1 L1, 2 L2, 3 wide lane, 4 narrow lane (5, the ionosphere-free combination,
// exists only in query contexts). Records made here go to the head of their list; records read
// from the store file keep the file's order. Times compare with gps_time_compare_tol at
// gps_time_tolerance.
//
// Failures are traced under "ph_map": a status result is -1, a finding result is null.
#include "baseline/engine/util/gpstime.h"

#include <cstdint>

// Flags of an ambiguity slot.
inline constexpr std::uint8_t PH_AMB_LINKED = 0x01;
inline constexpr std::uint8_t PH_AMB_ESTIMATE = 0x10;
inline constexpr std::uint8_t PH_AMB_SET_HERE = 0x20;
inline constexpr std::uint8_t PH_AMB_CARRIED = 0x40;

// The change count restarts at 0 when it passes this value.
inline constexpr std::uint32_t PH_MAP_CHANGE_WRAP = 0x40000000u;

// Slot 0 float, slot 1 fixed.
struct AmbiguitySlot {
    std::int32_t anchor;  // id of the span where the slot's chain starts
    double offset;        // cycles relative to the chain
    double reserved;
    double estimate;      // cycles
    double quality;
    std::uint8_t flags;
    std::int32_t window_id;
};

struct SpanAmbiguity {
    SpanAmbiguity* previous;
    SpanAmbiguity* next;
    std::int16_t observable;
    AmbiguitySlot slot[2];
};

struct SlipSlot {
    double whole;
    double fraction;
    std::uint8_t known;
};

struct GapSlip {
    GapSlip* previous;
    GapSlip* next;
    std::int16_t observable;
    SlipSlot slot[2];
};

struct MapGap;

struct MapSpan {
    MapSpan* previous;
    MapSpan* next;
    MapGap* gap_before;
    MapGap* gap_after;
    std::int32_t id;
    GpsTime start;
    GpsTime end;
    double length;             // seconds, end minus start
    std::int32_t epoch_count;  // negative once a cut moved the bounds
    std::int16_t slot;         // frequency slot 0, 1 or 2
    std::uint32_t flags;       // bit 0: half-cycle phase
    SpanAmbiguity* ambiguities;
};

struct MapGap {
    MapSpan* before;
    MapSpan* after;
    GpsTime from;
    GpsTime to;
    double length;  // seconds, to minus from
    GapSlip* slips;
};

struct PhaseMap {
    MapSpan* head;
    MapSpan* tail;
    std::uint32_t change_count;
    std::int32_t slip_stamp;
    std::int32_t ambiguity_stamp;
};

// ---- construction (every map, span, gap and record is malloc'ed and released with free)
PhaseMap* ph_map_new();
std::int16_t ph_map_free(PhaseMap* map);
int ph_map_is_empty(const PhaseMap* map);
std::int16_t ph_map_append_span(PhaseMap* map, std::int16_t slot, const GpsTime* start, const GpsTime* end,
                                std::int32_t epochCount, int halfCycle);
// Increments the change count, restarting at 0 past PH_MAP_CHANGE_WRAP.
void ph_map_count_change(PhaseMap* map);

// ---- lookups
int ph_span_contains(const MapSpan* span, const GpsTime* time);
// The first span that contains the time: of touching spans the earlier.
MapSpan* ph_map_find_span(PhaseMap* map, const GpsTime* time);
// Side -1: the gap before the span that starts at the time; +1: the gap after the span that ends
// at it; null otherwise.
MapGap* ph_map_gap_at(PhaseMap* map, const GpsTime* time, int side);
SpanAmbiguity* ph_span_ambiguity(MapSpan* span, std::int16_t observable, int create);
GapSlip* ph_gap_slip(MapGap* gap, std::int16_t observable);
std::int32_t ph_map_span_count(const PhaseMap* map);

// ---- process-wide counters
std::int32_t ph_span_serial();
void ph_set_span_serial(std::int32_t value);
std::int32_t ph_map_generation();
