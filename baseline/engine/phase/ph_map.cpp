// Construction and lookups of the phase maps.
#include "baseline/engine/phase/ph_map.h"

#include "baseline/engine/util/enginelog.h"

#include <cstdlib>

namespace {

const char* const PH_MAP_MODULE = "ph_map";

struct PhMapState {
    std::int32_t span_serial = 0;
    // Advanced by each ph_map_new and ph_map_free call, so code that remembers the value can tell
    // that maps may have come or gone since.
    std::int32_t generation = 0;
};

PhMapState& phMapState()
{
    static PhMapState state;
    return state;
}

// Times that differ by no more than the tolerance count as equal, which lets a time match a span's
// bound without being bit-identical.
int phTimeCompare(const GpsTime* a, const GpsTime* b)
{
    return gps_time_compare_tol(a, b, gps_time_tolerance);
}

}  // namespace

std::int32_t ph_span_serial() { return phMapState().span_serial; }
// The next span appended gets value + 1, so the value to set is the highest id already in use.
void ph_set_span_serial(std::int32_t value) { phMapState().span_serial = value; }
std::int32_t ph_map_generation() { return phMapState().generation; }

PhaseMap* ph_map_new()
{
    ++phMapState().generation;
    auto* map = static_cast<PhaseMap*>(std::calloc(1, sizeof(PhaseMap)));
    if (!map) trace_error(PH_MAP_MODULE, __LINE__);
    return map;
}

// Each gap is released through the span before it. Freeing gap_before as well would release the
// same gap twice. Every next pointer is read before its node is freed.
std::int16_t ph_map_free(PhaseMap* map)
{
    ++phMapState().generation;
    if (!map) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return -1;
    }
    MapSpan* span = map->head;
    while (span) {
        MapSpan* next = span->next;
        for (SpanAmbiguity* a = span->ambiguities; a;) {
            SpanAmbiguity* n = a->next;
            std::free(a);
            a = n;
        }
        if (MapGap* gap = span->gap_after) {
            for (GapSlip* s = gap->slips; s;) {
                GapSlip* n = s->next;
                std::free(s);
                s = n;
            }
            std::free(gap);
        }
        std::free(span);
        span = next;
    }
    std::free(map);
    return 0;
}

int ph_map_is_empty(const PhaseMap* map) { return !map || !map->head || !map->tail ? 1 : 0; }

void ph_map_count_change(PhaseMap* map)
{
    if (++map->change_count > PH_MAP_CHANGE_WRAP) map->change_count = 0;
}

// Spans are linked in call order without a check, so callers must append them in ascending time.
// After a span that ends at second 100, one from 130 to 200 gets length 70 and a gap of length 30.
std::int16_t ph_map_append_span(PhaseMap* map, std::int16_t slot, const GpsTime* start, const GpsTime* end,
                                std::int32_t epochCount, int halfCycle)
{
    if (!map || !start || !end) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return -1;
    }
    auto* span = static_cast<MapSpan*>(std::calloc(1, sizeof(MapSpan)));
    if (!span) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return -1;
    }
    // The gap is allocated before anything is linked, numbered or counted, so a failed allocation
    // leaves the map and the serial as they were.
    MapGap* gap = nullptr;
    if (!ph_map_is_empty(map)) {
        gap = static_cast<MapGap*>(std::calloc(1, sizeof(MapGap)));
        if (!gap) {
            std::free(span);
            trace_error(PH_MAP_MODULE, __LINE__);
            return -1;
        }
    }
    span->id = ++phMapState().span_serial;
    span->start = *start;
    span->end = *end;
    span->length = gps_time_diff(end, start);
    span->epoch_count = epochCount;
    span->slot = slot;
    span->flags = halfCycle ? 1u : 0u;
    ph_map_count_change(map);
    if (!gap) {
        map->head = map->tail = span;
        return 0;
    }
    // The old tail supplies the gap's start and both neighbour links, so map->tail moves to the
    // new span last.
    MapSpan* tail = map->tail;
    gap->before = tail;
    gap->after = span;
    gap->from = tail->end;
    gap->to = *start;
    gap->length = gps_time_diff(start, &tail->end);
    tail->gap_after = gap;
    tail->next = span;
    span->previous = tail;
    span->gap_before = gap;
    map->tail = span;
    return 0;
}

int ph_span_contains(const MapSpan* span, const GpsTime* time)
{
    return phTimeCompare(&span->start, time) <= 0 && phTimeCompare(time, &span->end) <= 0 ? 1 : 0;
}

MapSpan* ph_map_find_span(PhaseMap* map, const GpsTime* time)
{
    if (!map || !time) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    for (MapSpan* s = map->head; s; s = s->next)
        if (ph_span_contains(s, time)) return s;
    return nullptr;
}

// At a time shared by two touching spans the lookup yields the earlier one. Side 1 then finds the
// gap between them, while side -1 gives null unless the earlier span also starts at that time.
MapGap* ph_map_gap_at(PhaseMap* map, const GpsTime* time, int side)
{
    MapSpan* span = ph_map_find_span(map, time);
    if (!span) return nullptr;
    if (side == -1) return phTimeCompare(&span->start, time) == 0 ? span->gap_before : nullptr;
    if (side == 1) return phTimeCompare(&span->end, time) == 0 ? span->gap_after : nullptr;
    return nullptr;
}

// A record made here is zeroed apart from its observable and links. No map is at hand, so its
// change count does not move; a caller that needs this counted must call ph_map_count_change.
SpanAmbiguity* ph_span_ambiguity(MapSpan* span, std::int16_t observable, int create)
{
    if (!span) return nullptr;
    for (SpanAmbiguity* a = span->ambiguities; a; a = a->next)
        if (a->observable == observable) return a;
    if (!create) return nullptr;
    auto* a = static_cast<SpanAmbiguity*>(std::calloc(1, sizeof(SpanAmbiguity)));
    if (!a) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    a->observable = observable;
    a->next = span->ambiguities;
    if (a->next) a->next->previous = a;
    span->ambiguities = a;
    return a;
}

// A null gap gives null, so the result of ph_map_gap_at can be passed on directly. Unlike
// ph_span_ambiguity, this does not create a record.
GapSlip* ph_gap_slip(MapGap* gap, std::int16_t observable)
{
    if (!gap) return nullptr;
    for (GapSlip* s = gap->slips; s; s = s->next)
        if (s->observable == observable) return s;
    return nullptr;
}

// A null map gives -1, which keeps it apart from an empty map with 0 spans.
std::int32_t ph_map_span_count(const PhaseMap* map)
{
    if (!map) return -1;
    std::int32_t n = 0;
    for (const MapSpan* s = map->head; s; s = s->next) ++n;
    return n;
}
