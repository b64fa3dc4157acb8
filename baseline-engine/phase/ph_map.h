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
#include "baseline-engine/util/gpstime.h"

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

// ---- chains, slips, estimates and cuts
//
// A chain of one observable and slot joins spans across gaps that hold a slip of the observable:
// slot 1 (fixed) of the gap's record when known, for a slot 0 chain else its slot 0 (float).
// Going forward an offset or estimate loses the slip, going backward it gains it.

// The first span whose bounds overlap the window (touching counts).
MapSpan* ph_map_first_overlap(PhaseMap* map, const GpsTime* windowStart, const GpsTime* windowEnd);

// Direction 1 forward, 0 backward.
std::int16_t ph_chain_propagate(MapSpan* span, std::int16_t observable, std::int16_t slot, int direction);
std::int16_t ph_span_propagate(MapSpan* span, std::int16_t observable);
// Phase model 3 (wide lane, narrow lane), 4 (L1, L2) or 5 (wide lane, L1).
std::int16_t ph_map_propagate_model(PhaseMap* map, std::int16_t model);
// Direction 2 forward, otherwise backward.
MapSpan* ph_chain_longest(MapSpan* span, std::int16_t observable, std::int16_t slot, int direction);
std::int16_t ph_chain_extent(MapSpan* span, std::int16_t observable, const GpsTime* limitStart,
                             const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd);

std::int16_t ph_gap_remove_slip(MapGap* gap, std::int16_t observable);
std::int16_t ph_map_set_slip(PhaseMap* map, std::int16_t observable, const GpsTime* time1, const GpsTime* time2,
                             std::int16_t sv1, std::int16_t sv2, double whole, double fraction, std::int16_t slot,
                             int relative);
std::int16_t ph_map_set_float_slip(PhaseMap* map, std::int16_t observable, const GpsTime* time1, const GpsTime* time2,
                                   std::int16_t sv1, std::int16_t sv2, double whole, double fraction, int relative);
std::int16_t ph_map_set_fixed_slip(PhaseMap* map, std::int16_t observable, const GpsTime* time1, const GpsTime* time2,
                                   std::int16_t sv1, std::int16_t sv2, double whole, double fraction, int relative);
int ph_slip_parity_equal(double a, double b);
void ph_slip_add(const SlipSlot* from, SlipSlot* into);
std::int16_t ph_gap_merge_slips(MapGap* before, MapGap* after);

// Modes 21 and 22 add the record's slot 0, respectively slot 1, offset to the value.
std::int16_t ph_map_set_ambiguity(PhaseMap* map, std::int16_t observable, const GpsTime* limitStart,
                                  const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd, std::int16_t sv1,
                                  std::int16_t sv2, double value, double quality, std::int16_t mode, std::int16_t slot,
                                  int extend, std::int32_t windowId);
std::int16_t ph_map_set_float_ambiguity(PhaseMap* map, std::int16_t observable, const GpsTime* limitStart,
                                        const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd,
                                        std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                        std::int16_t mode, int extend, std::int32_t windowId);
std::int16_t ph_map_set_fixed_ambiguity(PhaseMap* map, std::int16_t observable, const GpsTime* limitStart,
                                        const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd,
                                        std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                        std::int16_t mode, int extend, std::int32_t windowId);

// Opens a gap from time 1 to time 2 (modes 0 to 2); the reason of a failure is in the status
// register: 1 no span at time 1, 4 none at time 2, 5 no memory, 6 past the last span, 30000 the
// spans between could not be removed.
std::int16_t ph_map_cut(PhaseMap* map, const GpsTime* time1, const GpsTime* time2, std::int16_t mode, int* covered);
std::int16_t ph_map_delete_span(PhaseMap* map, MapSpan* span);
// Removes the window's phase; spans and gaps whose bounds move get their lengths recomputed and
// their epoch counts made negative.
std::int16_t ph_map_cut_window(PhaseMap* map, const GpsTime* windowStart, const GpsTime* windowEnd);
// Moves the zero of every chain of the observable to its longest estimated span (slot 1 when the
// chain's first span has a fixed estimate, else slot 0) and carries both slots from there. With a
// second observable the second's longest fixed span is the reference where it differs, and a gap
// holding a slip of the first observable only loses it.
std::int16_t ph_map_reanchor(PhaseMap* map, std::int16_t observable, std::int16_t second);

void ph_map_set_merge(int on);
std::int16_t ph_map_propagation_off();
void ph_map_propagation_on();

// ---- walking a map

struct EngineList;

// Cursor modes: 0 single spans, 1 groups joined by the float ambiguity (slot 0 anchors), 2 by
// the fixed one (slot 1), 3 by either. States: 0 before the first, 1 at the first, 2 inside, 3 at
// the last, 4 after the last. Moves: 0 first, 1 previous, 2 next, 3 last.
struct MapCursor {
    PhaseMap* map;
    MapSpan* span;   // span mode
    MapSpan* first;  // group modes
    MapSpan* last;
    std::int16_t mode;
    std::int16_t observable;
    std::int16_t second;
    std::int16_t state;
};

MapCursor* ph_map_cursor_open(PhaseMap* map, std::int16_t mode, std::int16_t observable, std::int16_t second);
void ph_map_cursor_close(MapCursor* cursor);
// Each output may be null. The end of the span before is the zero time when there is none, the
// start of the span after the far-future time. A group's epoch count is the sum of its spans'
// magnitudes, negative when any is negative.
std::int16_t ph_map_cursor_move_from(MapCursor* cursor, std::int16_t move, const GpsTime* from, std::int32_t* id,
                                     GpsTime* start, GpsTime* end, GpsTime* endBefore, GpsTime* startAfter,
                                     std::int32_t* epochCount, std::int16_t* slot, std::int16_t* halfCycle);
std::int16_t ph_map_cursor_move(MapCursor* cursor, std::int16_t move, std::int32_t* id, GpsTime* start, GpsTime* end,
                                GpsTime* endBefore, GpsTime* startAfter, std::int32_t* epochCount, std::int16_t* slot,
                                std::int16_t* halfCycle);
// Appends (32-byte entries: start and end) every span in the window shorter than the limit
// (seconds) with no slip of the observable (or the second) in the gaps on either side.
std::int16_t ph_map_short_spans(PhaseMap* map, std::int16_t observable, std::int16_t second, EngineList* list,
                                double limit, const GpsTime* windowStart, const GpsTime* windowEnd);

// The known flag of slot 0 or 1 of the gap's record of the observable; 0 without a record.
int ph_gap_slip_flag(MapGap* gap, std::int16_t observable, std::int16_t slot);
