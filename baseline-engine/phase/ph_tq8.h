#pragma once
// Tracking span lists: which satellites were tracked when, per frequency slot, from the phase maps
// of a query context (ph_context_tracking) or from the tracking records of a result file
// (ph_tracking_read, one station or both stations combined into the spans both tracked). The lists
// are EngineLists of copied TrackingSatellite items whose span lists hold TrackingSpan items; the
// host walks them with the exported list functions. Failures are traced under "ph_tq8" and
// "ph_tq9" and return -1.
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

struct EngineList;
struct PhaseContext;

struct TrackingSpan {
    GpsTime start;
    GpsTime end;
    std::uint8_t clipped_start;  // tracking began before the window
    std::uint8_t clipped_end;    // tracking went on after the window
    std::uint8_t half_cycle;     // built from half-cycle phase
    std::uint8_t padding[5];
};
static_assert(sizeof(TrackingSpan) == 40);
static_assert(offsetof(TrackingSpan, clipped_start) == 32);

struct TrackingSatellite {
    std::uint8_t sv1;
    std::uint8_t sv2;  // 0 for single satellites
    std::uint8_t padding[2];
    EngineList* spans[3];  // L1, L2, the combination slot; null for none
};

// One TrackingSatellite per entry of the context's satellite table with spans in its window, in
// order of satellite 2 and then satellite 1.
std::int16_t ph_context_tracking(PhaseContext* context, EngineList* list);
// Selection 0 both stations combined, 1 the first station, 2 the second. The names (20 bytes each,
// optional) receive the stations' file names without directory.
std::int16_t ph_tracking_read(const char* path, std::int16_t selection, char* name1, char* name2, EngineList* list);
// Frees every item's span lists, then the list; null is accepted.
void ph_tracking_free(EngineList* list);
// The spans over which both stations tracked, satellite by satellite (satellites of one station
// only are dropped).
std::int16_t ph_tracking_combine(EngineList* a, EngineList* b, EngineList* result);
std::int16_t ph_span_lists_combine(EngineList* p, EngineList* q, EngineList* result);

// Texts of the tracking reader.
inline constexpr std::uint16_t PH_TEXT_TRACKING_OPEN = 765;
inline constexpr std::uint16_t PH_TEXT_TRACKING_MEMORY = 766;
inline constexpr std::uint16_t PH_TEXT_TRACKING_HEADER = 767;
