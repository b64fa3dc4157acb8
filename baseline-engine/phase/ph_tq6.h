#pragma once
// Satellite spans: for every satellite of a query context, the stretches over which its phase runs
// without a break inside the tracking windows that hold enough satellites, joined by the
// context's cursor mode, intersected with a second observable and filtered by length. Failures
// are traced under "ph_tq6" and return -1.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct EngineList;
struct MapCursor;
struct PhaseContext;

struct SpanItem {
    GpsTime start;
    GpsTime end;
    std::int16_t reserved;  // always 0
};

struct SatelliteSpans {
    EngineList* spans;  // SpanItems in start order, owned by the item
    double total;       // seconds
    std::int16_t count;
    std::uint8_t sv;
};

// The fraction is taken only strictly between 0 and 1, each length only when 0 or more.
void ph_span_filter_set(double fraction, double shortLength, double longLength);
void ph_span_filter_get(double* fraction, double* shortLength, double* longLength);
// 0.1, 300 s and 600 s, as at load (tests).
void ph_span_filter_reset();

// One SatelliteSpans per satellite with spans, appended to the result list. A context without a
// tracking window of enough satellites is logged and succeeds with nothing appended.
std::int16_t ph_satellite_spans(PhaseContext* context, std::int16_t reference, EngineList* result,
                                std::int16_t minimum, std::int16_t second);
// The common spans of one window per satellite into lists[1..32] (made on first use), in start
// order.
std::int16_t ph_window_spans(PhaseContext* working, std::int16_t reference, EngineList* lists[33],
                             const GpsTime* windowStart, const GpsTime* windowEnd, const std::uint8_t* svs,
                             std::int16_t svCount, std::int16_t second);
// The overlaps of the spans of a and b (or a's spans alone) clipped to t1..t2, longest first.
std::int16_t ph_cursor_common_spans(EngineList* list, MapCursor* a, MapCursor* b, const GpsTime* t1,
                                    const GpsTime* t2);
// Appends the spans that the length filter keeps for a window of the given length, in order.
std::int16_t ph_spans_filter(EngineList* spans, EngineList* output, double windowLength);
std::int16_t ph_satellite_spans_copy(EngineList* destination, EngineList* source);
// Frees every SatelliteSpans item's span list, then the list; null is accepted.
void list_destroy_nested(EngineList* list);

inline constexpr std::uint16_t PH_TEXT_NO_SECOND_MAP = 764;
inline constexpr std::uint16_t PH_TEXT_NO_TRACKING_WINDOW = 774;
