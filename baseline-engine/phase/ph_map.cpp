// Construction and lookups of the phase maps.
#include "baseline-engine/phase/ph_map.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_gamct.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/vsstring.h"

#include "baseline-engine/phase/ph_index.h"

#include <cmath>
#include <cstdlib>

namespace {

// Keeps a map as a doubly linked list of spans in time order, with a gap between neighbours that
// carries slips and with ambiguity records hanging from the spans. Appending, deleting and cutting
// rework spans and gaps together, while setting a slip or an ambiguity spreads offsets and
// estimates along the chain of spans whose gaps have usable slips. Process-wide counters and
// switches number spans, stamp changes and control spreading and merging. A cursor walks the map
// by span or by chain and holds plain pointers into it, so spans must not be deleted under an open
// cursor.
const char* const PH_MAP_MODULE = "ph_map";

struct PhMapState {
    std::int32_t span_serial = 0;
    std::int32_t generation = 0;
    // Both counters start at 1 because a new map's stamps are zero, so a first change gives a
    // stamp that differs from that of an untouched map.
    std::int32_t slip_counter = 1;
    std::int32_t ambiguity_counter = 1;
    // While this is off, a slip that is set or removed changes its gap, but offsets and estimates
    // along the chain are not brought up to date.
    bool repropagate = true;
    // While this is on, deleting a span adds the slips on its two sides together; while it is off
    // they are dropped.
    bool merge = true;
};

PhMapState& phMapState()
{
    static PhMapState state;
    return state;
}

// Times within the tolerance count as equal, so edges that differ by rounding still match.
int phTimeCompare(const GpsTime* a, const GpsTime* b)
{
    return gps_time_compare_tol(a, b, gps_time_tolerance);
}

}  // namespace

std::int32_t ph_span_serial() { return phMapState().span_serial; }
// Later spans are numbered from this value plus one. It must not fall below ids in use: chains are
// told apart by the id of their anchor span, and a repeated id could make two chains look like
// one.
void ph_set_span_serial(std::int32_t value) { phMapState().span_serial = value; }
// Moves on when a map is made or freed, even if that call then fails, so a changed value warns
// that a kept map pointer may be dead.
std::int32_t ph_map_generation() { return phMapState().generation; }

PhaseMap* ph_map_new()
{
    ++phMapState().generation;
    auto* map = static_cast<PhaseMap*>(std::calloc(1, sizeof(PhaseMap)));
    if (!map) trace_error(PH_MAP_MODULE, __LINE__);
    return map;
}

std::int16_t ph_map_free(PhaseMap* map)
{
    ++phMapState().generation;
    if (!map) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return -1;
    }
    // A gap is freed with the span before it, so a gap that two spans point to is released once.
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
    // The test follows the increment: the count can reach the wrap value itself and goes to 0 on
    // the next change.
    if (++map->change_count > PH_MAP_CHANGE_WRAP) map->change_count = 0;
}

// Spans have to be given in time order, as the new one goes to the tail without a check. After a
// tail of 0 to 100, a span of 130 to 200 gets a gap from 100 to 130 with length 30.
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
    // The gap is allocated before the map or the serial is touched, so running out of memory
    // leaves both as they were. The first span of a map has no gap.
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

// Both edges belong to the span, so a span of one epoch contains its own time.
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
    // When two spans hold the time, as at a shared edge, the earlier one is returned.
    for (MapSpan* s = map->head; s; s = s->next)
        if (ph_span_contains(s, time)) return s;
    return nullptr;
}

// The time must be the edge of a span. For spans 0 to 100 and 130 to 200, side 1 at 100 and side
// -1 at 130 both give the gap between them, while a time of 50 gives null for either side.
MapGap* ph_map_gap_at(PhaseMap* map, const GpsTime* time, int side)
{
    MapSpan* span = ph_map_find_span(map, time);
    if (!span) return nullptr;
    if (side == -1) return phTimeCompare(&span->start, time) == 0 ? span->gap_before : nullptr;
    if (side == 1) return phTimeCompare(&span->end, time) == 0 ? span->gap_after : nullptr;
    return nullptr;
}

SpanAmbiguity* ph_span_ambiguity(MapSpan* span, std::int16_t observable, int create)
{
    if (!span) return nullptr;
    for (SpanAmbiguity* a = span->ambiguities; a; a = a->next)
        if (a->observable == observable) return a;
    // Without the create flag a null result means that the span has no record yet, not an error;
    // callers use this to test for one.
    if (!create) return nullptr;
    auto* a = static_cast<SpanAmbiguity*>(std::calloc(1, sizeof(SpanAmbiguity)));
    if (!a) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    a->observable = observable;
    // New records go to the front, so the list order says nothing about the observables.
    a->next = span->ambiguities;
    if (a->next) a->next->previous = a;
    span->ambiguities = a;
    return a;
}

GapSlip* ph_gap_slip(MapGap* gap, std::int16_t observable)
{
    // A missing gap reads as having no slip, which lets callers pass the outer edges of a map
    // without a test.
    if (!gap) return nullptr;
    for (GapSlip* s = gap->slips; s; s = s->next)
        if (s->observable == observable) return s;
    return nullptr;
}

std::int32_t ph_map_span_count(const PhaseMap* map)
{
    // A missing map gives -1, an empty one 0.
    if (!map) return -1;
    std::int32_t n = 0;
    for (const MapSpan* s = map->head; s; s = s->next) ++n;
    return n;
}

// ---- chains, slips, estimates and cuts

namespace {

constexpr std::uint16_t PH_TEXT_REANCHOR_DROPPED = 757;
constexpr std::uint16_t PH_TEXT_MERGED_FLOAT = 758;
constexpr std::uint16_t PH_TEXT_MERGED_FIXED = 759;
constexpr std::uint16_t PH_TEXT_DOUBLE_SLIP = 760;
constexpr std::uint16_t PH_TEXT_CUT_SLIPS = 761;
constexpr std::uint16_t PH_TEXT_PARITY = 762;
constexpr std::uint16_t PH_TEXT_PARITY_WIDE = 763;
constexpr std::uint16_t PH_TEXT_COPIED = 776;
constexpr int PH_CUT_SLIP_LIMIT = 100;

std::int16_t phMapFail(int line)
{
    trace_error(PH_MAP_MODULE, line);
    return -1;
}

// The counter is shared by the maps, so a later stamp is larger even when it belongs to another
// map.
void phStampSlips(PhaseMap* map) { map->slip_stamp = phMapState().slip_counter++; }

// The slip a chain of the slot crosses at the record; false when it stops there.
bool phSlipUsed(const GapSlip* record, std::int16_t slot, double* slip)
{
    // A fixed slip (slot 1) serves both the float and the fixed chain. Its whole part alone is
    // carried along the chain; the fraction stays in the record.
    if (record->slot[1].known) {
        *slip = record->slot[1].whole;
        return true;
    }
    // A float slip serves the float chain alone, so a fixed chain ends at a gap that is known just
    // in float.
    if (slot == 0 && record->slot[0].known) {
        *slip = record->slot[0].whole;
        return true;
    }
    return false;
}

void phFreeSlips(MapGap* gap)
{
    for (GapSlip* s = gap->slips; s;) {
        GapSlip* n = s->next;
        std::free(s);
        s = n;
    }
    gap->slips = nullptr;
}

void phFreeGap(MapGap* gap)
{
    if (!gap) return;
    phFreeSlips(gap);
    std::free(gap);
}

void phUnlinkSlip(MapGap* gap, GapSlip* record)
{
    // A record without a predecessor is the head of the list, so the gap's own pointer has to
    // move. The record is freed below; callers that walk on must have read its next pointer first.
    if (record->previous) record->previous->next = record->next;
    else gap->slips = record->next;
    if (record->next) record->next->previous = record->previous;
    std::free(record);
}

// A span whose bounds moved: its length follows them and its count no longer reads as exact.
void phSpanMoved(MapSpan* span)
{
    span->length = gps_time_diff(&span->end, &span->start);
    // A count of 120 becomes -120. One that is negative already is left alone, so a second move
    // does not make it look exact again.
    if (span->epoch_count > 0) span->epoch_count = -span->epoch_count;
}

void phGapMoved(MapGap* gap) { gap->length = gps_time_diff(&gap->to, &gap->from); }

bool phHasEstimate(MapSpan* span, std::int16_t observable, std::int16_t slot)
{
    const SpanAmbiguity* a = ph_span_ambiguity(span, observable, 0);
    return a && (a->slot[slot].flags & PH_AMB_ESTIMATE);
}

}  // namespace

void ph_map_set_merge(int on) { phMapState().merge = on != 0; }
void ph_map_propagation_on() { phMapState().repropagate = true; }

std::int16_t ph_map_propagation_off()
{
    // Switching off twice is an error, so these calls do not nest: one call to switch on ends the
    // pause.
    if (!phMapState().repropagate) return phMapFail(__LINE__);
    phMapState().repropagate = false;
    return 0;
}

MapSpan* ph_map_first_overlap(PhaseMap* map, const GpsTime* windowStart, const GpsTime* windowEnd)
{
    if (!map || !windowStart || !windowEnd) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    for (MapSpan* s = map->head; s; s = s->next)
        if (gps_time_overlap(&s->start, &s->end, windowStart, windowEnd, nullptr, nullptr) == 0) return s;
    return nullptr;
}

// Spreads one slot from the given span: direction 1 goes forward, other values backward. With
// slips 5 and -2 between spans A, B and C, offset 0 at A gives B -5 and C -3. Starting backward at
// C with 0 gives B -2 and A 3; A is then set to 0 and a forward pass restores -5 and -3.
std::int16_t ph_chain_propagate(MapSpan* span, std::int16_t observable, std::int16_t slot, int direction)
{
    if (!span || slot < 0 || slot > 1) return phMapFail(__LINE__);
    SpanAmbiguity* record = ph_span_ambiguity(span, observable, 1);
    if (!record) return phMapFail(__LINE__);
    // Read once at the start, so the spans reached all name the window of the span that the
    // estimate came from.
    const std::int32_t window = record->slot[slot].window_id;
    // A span that is not in a chain yet becomes its own anchor; a linked one keeps the anchor it
    // has and passes that on.
    if (!(record->slot[slot].flags & PH_AMB_LINKED)) {
        record->slot[slot].anchor = span->id;
        record->slot[slot].flags |= PH_AMB_LINKED;
    }
    const bool forward = direction == 1;
    MapSpan* current = span;
    for (;;) {
        AmbiguitySlot& here = record->slot[slot];
        MapSpan* neighbour = forward ? current->next : current->previous;
        const GapSlip* slipRecord = ph_gap_slip(forward ? current->gap_after : current->gap_before, observable);
        double slip = 0.0;
        // A slip in a gap with no span beyond it means that the links are broken.
        if (slipRecord && !neighbour) return phMapFail(__LINE__);
        if (!slipRecord || !phSlipUsed(slipRecord, slot, &slip)) {
            // The pass started below runs forward and so cannot enter this branch again, which
            // limits the recursion to one level.
            if (!forward && std::fabs(here.offset) > 1e-6) {
                // The chain's first span is its zero.
                here.offset = 0.0;
                if (ph_chain_propagate(current, observable, slot, 1) != 0) return phMapFail(__LINE__);
            }
            return 0;
        }
        // Spans on the way that have no record for the observable get one, so that the chain has
        // no holes.
        SpanAmbiguity* next = ph_span_ambiguity(neighbour, observable, 1);
        if (!next) return phMapFail(__LINE__);
        AmbiguitySlot& there = next->slot[slot];
        // The slip is subtracted going forward and added going back, so both directions agree on
        // the offset between two spans.
        const double step = forward ? -slip : slip;
        there.anchor = here.anchor;
        there.offset = here.offset + step;
        there.flags |= PH_AMB_LINKED;
        // Without an estimate here, just the anchor and offset move on and the neighbour keeps its
        // own estimate. With one, the neighbour's is overwritten: 100 here and a slip of 5 ahead
        // give 95 there.
        if (here.flags & PH_AMB_ESTIMATE) {
            there.flags |= PH_AMB_ESTIMATE | PH_AMB_CARRIED;
            there.estimate = here.estimate + step;
            there.window_id = window;
            // A quality of zero or more is not handed on, so the neighbour keeps its own value in
            // that case.
            if (here.quality < 0.0) there.quality = here.quality;
        }
        current = neighbour;
        record = next;
    }
}

// Makes the span the zero of its chain in both slots and rebuilds what follows. Earlier spans are
// not touched, so this suits a span where a chain starts; a span without a record needs no work.
std::int16_t ph_span_propagate(MapSpan* span, std::int16_t observable)
{
    SpanAmbiguity* record = ph_span_ambiguity(span, observable, 0);
    if (!record) return 0;
    record->slot[0].offset = 0.0;
    record->slot[1].offset = 0.0;
    if (ph_chain_propagate(span, observable, 0, 1) != 0 || ph_chain_propagate(span, observable, 1, 1) != 0)
        return phMapFail(__LINE__);
    return 0;
}

std::int16_t ph_map_propagate_model(PhaseMap* map, std::int16_t model)
{
    if (!map) return phMapFail(__LINE__);
    // Model 3 works with observables 3 and 4 as a pair, so a gap may link spans in both of them or
    // in neither.
    if (model == 3) {
        for (MapSpan* s = map->head; s; s = s->next) {
            MapGap* gap = s->gap_before;
            if (!gap) continue;
            const bool wide = ph_gap_slip(gap, 3) != nullptr;
            const bool narrow = ph_gap_slip(gap, 4) != nullptr;
            // Passed over when both slips or neither is there. A gap with no slips at all goes on,
            // since the span after it starts a chain and needs its offsets set to zero.
            if (gap->slips && wide == narrow) continue;
            phStampSlips(map);
            if (wide) ph_gap_remove_slip(gap, 3);
            if (narrow) ph_gap_remove_slip(gap, 4);
            if (ph_span_propagate(s, 3) != 0 || ph_span_propagate(s, 4) != 0) return phMapFail(__LINE__);
        }
    }
    // The two observables the model works with are spread again from the head of the map. Models
    // outside 3 to 5 have no pair here and count as success.
    std::int16_t a = 0, b = 0;
    switch (model) {
    case 3: a = 3, b = 4; break;
    case 4: a = 1, b = 2; break;
    case 5: a = 3, b = 1; break;
    default: return 0;
    }
    if (map->head && (ph_span_propagate(map->head, a) != 0 || ph_span_propagate(map->head, b) != 0))
        return phMapFail(__LINE__);
    return 0;
}

// Direction 2 looks forward and other values backward, unlike the 1 and 0 of the propagation. The
// walk ends at a gap without a slip record or at a span without an estimate; the starting span
// itself is not tested for one.
MapSpan* ph_chain_longest(MapSpan* span, std::int16_t observable, std::int16_t slot, int direction)
{
    if (!span || slot < 0 || slot > 1) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    MapSpan* best = span;
    const bool forward = direction == 2;
    for (MapSpan* current = span;;) {
        MapSpan* neighbour = forward ? current->next : current->previous;
        if (!neighbour || !ph_gap_slip(forward ? current->gap_after : current->gap_before, observable) ||
            !phHasEstimate(neighbour, observable, slot))
            return best;
        // The strict comparison keeps the span nearest to the start when lengths are equal.
        if (neighbour->length > best->length) best = neighbour;
        current = neighbour;
    }
}

// Gives the time range of the whole chain around the span, cut to the limits. A chain from 100 to
// 900 with limits 200 and 1000 gives 200 to 900. A slip record is enough to link here, whether or
// not its slots are known.
std::int16_t ph_chain_extent(MapSpan* span, std::int16_t observable, const GpsTime* limitStart,
                             const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd)
{
    if (!span || !limitStart || !limitEnd || !windowStart || !windowEnd) return phMapFail(__LINE__);
    MapSpan* first = span;
    while (first->previous && ph_gap_slip(first->gap_before, observable)) first = first->previous;
    MapSpan* last = span;
    while (last->next && ph_gap_slip(last->gap_after, observable)) last = last->next;
    *windowStart = phTimeCompare(&first->start, limitStart) < 0 ? *limitStart : first->start;
    *windowEnd = phTimeCompare(&last->end, limitEnd) > 0 ? *limitEnd : last->end;
    return 0;
}

std::int16_t ph_gap_remove_slip(MapGap* gap, std::int16_t observable)
{
    if (!gap || !gap->slips) return phMapFail(__LINE__);
    // Without this slip the span after the gap starts a chain, so its offsets become zero and the
    // later spans follow. That pass does not read this gap, so it can run before the record is
    // unlinked, and if it fails the slip is still in place.
    if (!ph_propagation_suspended() && phMapState().repropagate && gap->after) {
        if (SpanAmbiguity* after = ph_span_ambiguity(gap->after, observable, 0)) {
            after->slot[0].offset = 0.0;
            after->slot[1].offset = 0.0;
            if (ph_chain_propagate(gap->after, observable, 0, 1) != 0 ||
                ph_chain_propagate(gap->after, observable, 1, 1) != 0)
                return phMapFail(__LINE__);
        }
    }
    // An observable without a record here is not an error, as long as the gap has some slip.
    if (GapSlip* record = ph_gap_slip(gap, observable)) phUnlinkSlip(gap, record);
    return 0;
}

int ph_slip_parity_equal(double a, double b)
{
    // The small addition keeps a value such as 2.9999999 from being cut down to 2. Signs do not
    // matter: -3 and 5 are both odd and so agree.
    const auto wa = static_cast<long long>(std::fabs(a) + 1e-6);
    const auto wb = static_cast<long long>(std::fabs(b) + 1e-6);
    return (wa % 2) == (wb % 2) ? 1 : 0;
}

void ph_slip_add(const SlipSlot* from, SlipSlot* into)
{
    into->whole += from->whole;
    into->fraction += from->fraction;
    // Whole cycles are moved out of the fraction: 2 with 0.3 added to 3 with 0.4 gives 5 with 0.7,
    // which becomes 6 with -0.3. The known mark is left to the caller.
    const double k = std::round(into->fraction);
    if (k != 0.0) {
        into->whole += k;
        into->fraction -= k;
    }
}

// The two times must be the edges of one gap, within the tolerance. Slot 0 stores a float slip and
// slot 1 a fixed one; the satellite numbers are used for the log line alone.
std::int16_t ph_map_set_slip(PhaseMap* map, std::int16_t observable, const GpsTime* time1, const GpsTime* time2,
                             std::int16_t sv1, std::int16_t sv2, double whole, double fraction, std::int16_t slot,
                             int relative)
{
    if (!map || !time1 || !time2 || slot < 0 || slot > 1) return phMapFail(__LINE__);
    const int order = phTimeCompare(time1, time2);
    if (order == 0) return phMapFail(__LINE__);
    // Times given in reverse order describe the step the other way round, so the whole slip
    // changes sign.
    if (order > 0) {
        std::swap(time1, time2);
        whole = -whole;
    }
    MapGap* gap = ph_map_gap_at(map, time1, 1);
    if (!gap || phTimeCompare(&gap->from, time1) != 0 || phTimeCompare(&gap->to, time2) != 0)
        return phMapFail(__LINE__);
    GapSlip* record = ph_gap_slip(gap, observable);
    const bool made = record == nullptr;
    // A new record stays out of the gap's list until its values are set, so the early exits below
    // can simply free it.
    if (made) {
        record = static_cast<GapSlip*>(std::calloc(1, sizeof(GapSlip)));
        if (!record) return phMapFail(__LINE__);
        record->observable = observable;
    }
    // A relative slip is a correction on top of what the fixed offsets already hold. With offsets
    // -5 before and -8 after, the gap already accounts for 3, so a value of 1 is stored as 4. The
    // fixed offsets are used for both slots.
    if (relative) {
        if (!gap->before || !gap->after) {
            if (made) std::free(record);
            return phMapFail(__LINE__);
        }
        if (const SpanAmbiguity* b = ph_span_ambiguity(gap->before, observable, 0)) {
            whole += b->slot[1].offset;
            if (const SpanAmbiguity* a = ph_span_ambiguity(gap->after, observable, 0)) whole -= a->slot[1].offset;
        }
    }
    // The wide lane N1 - N2 and the narrow lane N1 + N2 differ by twice N2, so their whole slips
    // are both odd or both even. Wide 3 with narrow 5 can stand; wide 3 with narrow 4 cannot.
    if (slot == 1 && (observable == 3 || observable == 4)) {
        const std::int16_t partner = observable == 3 ? 4 : 3;
        const GapSlip* other = ph_gap_slip(gap, partner);
        if (other && other->slot[1].known && !ph_slip_parity_equal(other->slot[1].whole, whole)) {
            // Wide lane and narrow lane of one gap must agree in parity: neither is kept.
            ph_gap_remove_slip(gap, partner);
            log_printf(98, "%s %s %.3f %.3f %d %d\n", res_string(PH_TEXT_PARITY), partner == 4 ? "REMOVED" : "REJECTED",
                       time1->seconds, time2->seconds, sv2, sv1);
            if (observable == 3) log_printf(10, "%s\n", res_string(PH_TEXT_PARITY_WIDE));
            if (made) std::free(record);
            else ph_gap_remove_slip(gap, observable);
            phStampSlips(map);
            // Dropping the pair counts as success, so a caller that needs to know whether the slip
            // was kept has to look in the gap.
            return 0;
        }
    }
    record->slot[slot].whole = whole;
    record->slot[slot].fraction = fraction;
    record->slot[slot].known = 1;
    if (made) {
        record->next = gap->slips;
        if (record->next) record->next->previous = record;
        gap->slips = record;
    }
    if (phMapState().repropagate) {
        if (!gap->before || !gap->after || !ph_span_ambiguity(gap->before, observable, 1) ||
            !ph_span_ambiguity(gap->after, observable, 1))
            return phMapFail(__LINE__);
        // The new slip joins the chains on both sides, and one estimate has to win in each slot.
        // The longest span with an estimate is sought on either side, and the longer of the two is
        // spread over the joined chain.
        for (std::int16_t k = 0; k < 2; ++k) {
            std::int16_t status;
            if (phHasEstimate(gap->before, observable, k)) {
                MapSpan* x = ph_chain_longest(gap->before, observable, k, 0);
                MapSpan* y = phHasEstimate(gap->after, observable, k) ? ph_chain_longest(gap->after, observable, k, 2)
                                                                      : nullptr;
                // The earlier side wins only when it is strictly longer; equal lengths go to the
                // later span, which spreads backward.
                status = !y || x->length > y->length ? ph_chain_propagate(x, observable, k, 1)
                                                      : ph_chain_propagate(y, observable, k, 0);
            } else if (phHasEstimate(gap->after, observable, k)) {
                status = ph_chain_propagate(ph_chain_longest(gap->after, observable, k, 2), observable, k, 0);
            } else {
                // Neither side has an estimate, so this pass carries just the anchor and offsets
                // across the gap.
                status = ph_chain_propagate(gap->before, observable, k, 1);
            }
            if (status != 0) return phMapFail(__LINE__);
        }
    }
    phStampSlips(map);
    return 0;
}

std::int16_t ph_map_set_float_slip(PhaseMap* map, std::int16_t observable, const GpsTime* time1, const GpsTime* time2,
                                   std::int16_t sv1, std::int16_t sv2, double whole, double fraction, int relative)
{
    return ph_map_set_slip(map, observable, time1, time2, sv1, sv2, whole, fraction, 0, relative);
}

std::int16_t ph_map_set_fixed_slip(PhaseMap* map, std::int16_t observable, const GpsTime* time1, const GpsTime* time2,
                                   std::int16_t sv1, std::int16_t sv2, double whole, double fraction, int relative)
{
    return ph_map_set_slip(map, observable, time1, time2, sv1, sv2, whole, fraction, 1, relative);
}

// The estimate goes to the first span that overlaps the window, even if others overlap it too. The
// window is read for this search first and may then be widened in place, so the caller gets back
// the range that the value covers.
std::int16_t ph_map_set_ambiguity(PhaseMap* map, std::int16_t observable, const GpsTime* limitStart,
                                  const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd, std::int16_t,
                                  std::int16_t, double value, double quality, std::int16_t mode, std::int16_t slot,
                                  int extend, std::int32_t windowId)
{
    if (slot < 0 || slot > 1) {
        error_set_warning(-65535, 0, PH_MAP_MODULE, __LINE__);
        return phMapFail(__LINE__);
    }
    MapSpan* span = ph_map_first_overlap(map, windowStart, windowEnd);
    if (!span) {
        error_set(33, 0, PH_MAP_MODULE, __LINE__);
        return phMapFail(__LINE__);
    }
    // The same value holds along the chain once offsets are applied, so the window can grow to the
    // chain's extent within the limits.
    if (extend && ph_chain_extent(span, observable, limitStart, limitEnd, windowStart, windowEnd) != 0)
        return phMapFail(__LINE__);
    SpanAmbiguity* record = ph_span_ambiguity(span, observable, 1);
    if (!record) {
        error_set_warning(-65533, 0, PH_MAP_MODULE, __LINE__);
        return phMapFail(__LINE__);
    }
    AmbiguitySlot& s = record->slot[slot];
    // Modes 21 and 22 take a value that refers to the zero of the chain and shift it to this span
    // by the float or fixed offset. A value of 100 with offset -5 is stored as 95; in other modes
    // it is stored as given.
    s.estimate = value + (mode == 21 ? record->slot[0].offset : mode == 22 ? record->slot[1].offset : 0.0);
    s.quality = quality;
    s.window_id = windowId;
    s.flags |= PH_AMB_ESTIMATE | PH_AMB_SET_HERE;
    // The same rule as in the propagation: a fixed slip can be crossed in either slot, a float
    // slip in the float slot. Spreading toward a gap that fails this test would stop at once.
    auto knownAt = [&](MapGap* gap) {
        const GapSlip* g = ph_gap_slip(gap, observable);
        return g && (g->slot[1].known || g->slot[slot].known);
    };
    // Backward comes first, since it may shift the offsets so that the chain's first span is zero
    // again.
    if (knownAt(span->gap_before)) {
        ph_chain_propagate(span, observable, 0, 0);
        if (ph_chain_propagate(span, observable, 1, 0) != 0) return phMapFail(__LINE__);
    }
    if (knownAt(span->gap_after)) {
        ph_chain_propagate(span, observable, 0, 1);
        if (ph_chain_propagate(span, observable, 1, 1) != 0) return phMapFail(__LINE__);
    }
    map->ambiguity_stamp = phMapState().ambiguity_counter++;
    return 0;
}

std::int16_t ph_map_set_float_ambiguity(PhaseMap* map, std::int16_t observable, const GpsTime* limitStart,
                                        const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd,
                                        std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                        std::int16_t mode, int extend, std::int32_t windowId)
{
    return ph_map_set_ambiguity(map, observable, limitStart, limitEnd, windowStart, windowEnd, sv1, sv2, value, quality,
                                mode, 0, extend, windowId);
}

std::int16_t ph_map_set_fixed_ambiguity(PhaseMap* map, std::int16_t observable, const GpsTime* limitStart,
                                        const GpsTime* limitEnd, GpsTime* windowStart, GpsTime* windowEnd,
                                        std::int16_t sv1, std::int16_t sv2, double value, double quality,
                                        std::int16_t mode, int extend, std::int32_t windowId)
{
    return ph_map_set_ambiguity(map, observable, limitStart, limitEnd, windowStart, windowEnd, sv1, sv2, value, quality,
                                mode, 1, extend, windowId);
}

// Adds the slips of two gaps that are about to become one and leaves the sums in the later gap,
// which the deletion keeps. Slips of 2 and 3 give 5. The earlier gap is not changed.
std::int16_t ph_gap_merge_slips(MapGap* before, MapGap* after)
{
    if (!before || !after) return phMapFail(__LINE__);
    for (GapSlip* r = after->slips; r;) {
        GapSlip* next = r->next;
        const GapSlip* p = ph_gap_slip(before, r->observable);
        if (p && ((p->slot[0].known && r->slot[0].known) || (p->slot[1].known && r->slot[1].known))) {
            for (int k = 0; k < 2; ++k) {
                if (p->slot[k].known && r->slot[k].known) {
                    ph_slip_add(&p->slot[k], &r->slot[k]);
                    log_printf(10, "%s %.3f\n", res_string(k == 0 ? PH_TEXT_MERGED_FLOAT : PH_TEXT_MERGED_FIXED),
                               r->slot[k].fraction);
                } else {
                    // Known on one side alone, the slot says nothing about the step across both
                    // gaps, so it is cleared.
                    r->slot[k] = SlipSlot{0.0, 0.0, 0};
                }
            }
        } else {
            // No slot is known on both sides, so the observable cannot link across the joined gap.
            phUnlinkSlip(after, r);
        }
        r = next;
    }
    return 0;
}

// Frees the span, so callers have to take its neighbours from it beforehand. One of the two gaps
// goes with it, and the other is stretched when the span lay between two others.
std::int16_t ph_map_delete_span(PhaseMap* map, MapSpan* span)
{
    if (!map || !span || ph_map_is_empty(map)) return phMapFail(__LINE__);
    MapGap* before = span->gap_before;
    MapGap* after = span->gap_after;
    if (after) {
        for (GapSlip* r = after->slips; r;) {
            GapSlip* next = r->next;
            const bool twice = next && next->observable == r->observable;
            if (twice) log_printf(99, "%s %d\n", res_string(PH_TEXT_DOUBLE_SLIP), r->observable);
            // A slip stays just when it can be merged with one of the same observable in the gap
            // before. The others are removed through the normal path, so that the chain behind the
            // gap starts again at zero. For the first span there is no gap before, so nothing is
            // kept.
            if (!(phMapState().merge && ph_gap_slip(before, r->observable))) ph_gap_remove_slip(after, r->observable);
            if (twice) break;
            r = next;
        }
    }
    ph_map_count_change(map);
    for (SpanAmbiguity* a = span->ambiguities; a;) {
        SpanAmbiguity* n = a->next;
        std::free(a);
        a = n;
    }
    span->ambiguities = nullptr;
    MapSpan* previous = span->previous;
    MapSpan* next = span->next;
    if (!previous && !next) {
        map->head = map->tail = nullptr;
    } else if (!previous) {
        // The next span becomes the head, which has no gap before it, so the gap after the deleted
        // span is freed.
        next->previous = nullptr;
        next->gap_before = nullptr;
        map->head = next;
        phFreeGap(after);
    } else if (!next) {
        previous->next = nullptr;
        previous->gap_after = nullptr;
        map->tail = previous;
        phFreeGap(before);
    } else {
        // The merge has to run while both gaps exist, before the earlier one is freed below.
        if (phMapState().merge) ph_gap_merge_slips(before, after);
        else phFreeSlips(after);
        previous->next = next;
        next->previous = previous;
        previous->gap_after = after;
        after->before = previous;
        // The kept gap now reaches back over the deleted span. With spans 0 to 100, 130 to 200 and
        // 230 to 300, deleting the middle one leaves a gap from 100 to 230.
        after->from = previous->end;
        phGapMoved(after);
        phFreeGap(before);
    }
    std::free(span);
    return 0;
}

// Takes the time between time 1 and time 2 out of the map, so that one gap runs exactly between
// them. Both times have to lie in spans, with time 1 first. Mode matters when one span holds both,
// and covered reports that case.
std::int16_t ph_map_cut(PhaseMap* map, const GpsTime* time1, const GpsTime* time2, std::int16_t mode, int* covered)
{
    if (covered) *covered = 0;
    ph_status_set(0, 0);
    if (!map || !time1 || !time2) return phMapFail(__LINE__);
    MapSpan* s = ph_map_find_span(map, time1);
    if (!s) {
        ph_status_set(1, 0);
        return phMapFail(__LINE__);
    }
    // Both times lie in one span, so it is split and needs a new span and gap. These and the
    // copied records are allocated before the map is changed, so a failure leaves it as it was.
    if (ph_span_contains(s, time2)) {
        if (covered) *covered = 1;
        auto* n = static_cast<MapSpan*>(std::calloc(1, sizeof(MapSpan)));
        auto* gap = static_cast<MapGap*>(std::calloc(1, sizeof(MapGap)));
        SpanAmbiguity* copies = nullptr;
        bool ok = n && gap;
        if (ok && mode == 2) {
            for (const SpanAmbiguity* a = s->ambiguities; a && ok; a = a->next) {
                auto* c = static_cast<SpanAmbiguity*>(std::malloc(sizeof(SpanAmbiguity)));
                if (!c) {
                    ok = false;
                    break;
                }
                *c = *a;
                // The links copied with the record belong to the old list and have to be replaced.
                c->previous = nullptr;
                c->next = copies;
                if (copies) copies->previous = c;
                copies = c;
            }
        }
        if (!ok) {
            for (SpanAmbiguity* c = copies; c;) {
                SpanAmbiguity* x = c->next;
                std::free(c);
                c = x;
            }
            std::free(n);
            std::free(gap);
            ph_status_set(5, 1);
            return phMapFail(__LINE__);
        }
        n->id = ++phMapState().span_serial;
        n->slot = s->slot;
        // How the epochs divide between the pieces is not known, so both start with the full count
        // and it is made negative below: 120 becomes -120 in each.
        n->epoch_count = s->epoch_count;
        n->flags = s->flags;
        gap->from = *time1;
        gap->to = *time2;
        // In mode 1 the old span, with its id and ambiguities, stays the earlier piece and the new
        // span starts without records. In other modes the old span becomes the later piece, and
        // mode 2 gives the new earlier piece copies of its ambiguities.
        if (mode == 1) {
            // The new span takes its end and its later gap from the old one, so these lines have
            // to run before the old end and links are overwritten.
            n->start = *time2;
            n->end = s->end;
            s->end = *time1;
            n->next = s->next;
            if (n->next) n->next->previous = n;
            n->gap_after = s->gap_after;
            if (n->gap_after) n->gap_after->before = n;
            s->next = n;
            n->previous = s;
            gap->before = s;
            gap->after = n;
            s->gap_after = gap;
            n->gap_before = gap;
            if (map->tail == s) map->tail = n;
        } else {
            // The new span takes the old start and the earlier gap before the old span is moved to
            // begin at time 2.
            n->start = s->start;
            n->end = *time1;
            s->start = *time2;
            n->previous = s->previous;
            if (n->previous) n->previous->next = n;
            n->gap_before = s->gap_before;
            if (n->gap_before) n->gap_before->after = n;
            n->next = s;
            s->previous = n;
            gap->before = n;
            gap->after = s;
            n->gap_after = gap;
            s->gap_before = gap;
            if (map->head == s) map->head = n;
            n->ambiguities = copies;
            for (const SpanAmbiguity* c = copies; c; c = c->next)
                log_printf(10, "%s %d\n", res_string(PH_TEXT_COPIED), c->observable);
        }
        phSpanMoved(s);
        phSpanMoved(n);
        phGapMoved(gap);
        ph_map_count_change(map);
        return 0;
    }
    if (!s->next) {
        ph_status_set(6, 0);
        return phMapFail(__LINE__);
    }
    // The gap already has these edges, so its slips stay valid and the change count does not move.
    if (phTimeCompare(&s->end, time1) == 0 && phTimeCompare(&s->next->start, time2) == 0) return 0;
    if (!ph_span_contains(s->next, time2)) {
        // Checked before spans are deleted, so a time 2 that lies in no span fails with the map
        // unchanged.
        if (!ph_map_find_span(map, time2)) {
            ph_status_set(4, 0);
            return phMapFail(__LINE__);
        }
        while (!ph_span_contains(s->next, time2)) {
            if (ph_map_delete_span(map, s->next) != 0) {
                ph_status_set(30000, 0);
                return phMapFail(__LINE__);
            }
            // The deletion changed what follows the span, so both the span and its next link are
            // checked afresh.
            s = ph_map_find_span(map, time1);
            if (!s || !s->next) {
                // Time 2 lay before time 1: nothing after the span holds it.
                ph_status_set(6, 0);
                return phMapFail(__LINE__);
            }
        }
    }
    // Read after the loop, because a deletion frees the gap that followed the span and puts the
    // later one in its place. Cutting 50 to 250 from spans 0 to 100, 130 to 200 and 230 to 300
    // deletes the middle one and leaves 0 to 50 and 250 to 300.
    MapGap* gap = s->gap_after;
    if (gap->slips) {
        log_printf(98, "%s %d %.3f %d %.3f\n", res_string(PH_TEXT_CUT_SLIPS), time1->week, time1->seconds, time2->week,
                   time2->seconds);
        // The edges of the gap move, so slips measured across the old edges no longer hold. The
        // fixed limit ends the loop even if a removal keeps failing and leaves its record in the
        // list.
        for (int i = 0; i < PH_CUT_SLIP_LIMIT && gap->slips; ++i) ph_gap_remove_slip(gap, gap->slips->observable);
    }
    if (phTimeCompare(&s->end, time1) != 0) {
        s->end = *time1;
        phSpanMoved(s);
    }
    MapSpan* later = s->next;
    // Only an edge that really moves changes the span, so an untouched one keeps its exact epoch
    // count.
    if (phTimeCompare(&later->start, time2) != 0) {
        later->start = *time2;
        phSpanMoved(later);
    }
    gap->from = *time1;
    gap->to = *time2;
    phGapMoved(gap);
    ph_map_count_change(map);
    return 0;
}

// Trims or deletes the spans that reach into the window. A missing map has nothing to cut and
// counts as success. Unlike the cut above, the slips in a gap whose edge moves are kept.
std::int16_t ph_map_cut_window(PhaseMap* map, const GpsTime* windowStart, const GpsTime* windowEnd)
{
    if (!map) return 0;
    if (!windowStart || !windowEnd) return phMapFail(__LINE__);
    for (MapSpan* s = map->head; s;) {
        // Taken first, since the span may be freed below.
        MapSpan* next = s->next;
        if (gps_time_overlap(&s->start, &s->end, windowStart, windowEnd, nullptr, nullptr) == 0) {
            // With a span of 100 to 200, a window of 50 to 250 deletes it, 50 to 150 leaves 150 to
            // 200, and 150 to 250 leaves 100 to 150. A window that reaches past neither edge
            // changes nothing.
            const bool before = phTimeCompare(windowStart, &s->start) < 0;
            const bool after = phTimeCompare(windowEnd, &s->end) > 0;
            if (before && after) {
                if (ph_map_delete_span(map, s) != 0) return phMapFail(__LINE__);
            } else if (before) {
                s->start = *windowEnd;
                phSpanMoved(s);
                if (s->gap_before) {
                    s->gap_before->to = *windowEnd;
                    phGapMoved(s->gap_before);
                }
            } else if (after) {
                s->end = *windowStart;
                phSpanMoved(s);
                if (s->gap_after) {
                    s->gap_after->from = *windowStart;
                    phGapMoved(s->gap_after);
                }
            }
        }
        s = next;
    }
    return 0;
}

// Goes through the map chain by chain and spreads each from its longest span with an estimate, the
// fixed slot being preferred. A second observable of 0 means that there is none.
std::int16_t ph_map_reanchor(PhaseMap* map, std::int16_t observable, std::int16_t second)
{
    if (!map) return phMapFail(__LINE__);
    for (MapSpan* s = map->head; s;) {
        const std::int16_t slot = phHasEstimate(s, observable, 1) ? 1 : 0;
        MapSpan* reference = phHasEstimate(s, observable, slot) ? ph_chain_longest(s, observable, slot, 2) : s;
        if (!reference) return phMapFail(__LINE__);
        if (second != 0) {
            // The second observable is judged by its fixed slot, and its choice wins when the two
            // differ, so that both are spread from the same span.
            MapSpan* other = ph_chain_longest(s, second, 1, 2);
            if (other && phTimeCompare(&other->start, &reference->start) != 0) reference = other;
        }
        if (reference->next) {
            const std::int16_t observables[2] = {observable, second};
            for (std::int16_t obs : observables) {
                if (obs == 0) continue;
                SpanAmbiguity* record = ph_span_ambiguity(reference, obs, 1);
                if (!record) return phMapFail(__LINE__);
                // The reference is set to zero for the passes. The backward pass then moves the
                // zero to the first span of the chain, so the final offsets do not depend on which
                // span was the reference.
                record->slot[0].offset = 0.0;
                record->slot[1].offset = 0.0;
                for (int direction : {1, 0})
                    for (std::int16_t k = 0; k < 2; ++k)
                        if (ph_chain_propagate(reference, obs, k, direction) != 0) return phMapFail(__LINE__);
            }
        }
        // On to the span after the end of this chain.
        MapSpan* last = s;
        // With a second observable the chain must be linked in both. At a gap where the second has
        // no slip, the first one's slip is dropped and the chain ends there; the outer loop goes
        // on with the span behind it.
        while (last->next && ph_gap_slip(last->gap_after, observable)) {
            MapGap* gap = last->gap_after;
            if (second != 0 && !ph_gap_slip(gap, second)) {
                log_printf(98, "%s %.3f %.3f\n", res_string(PH_TEXT_REANCHOR_DROPPED), gap->from.seconds,
                           gap->to.seconds);
                phUnlinkSlip(gap, ph_gap_slip(gap, observable));
                phStampSlips(map);
                break;
            }
            last = last->next;
        }
        s = last->next;
    }
    return 0;
}

// ---- walking a map

namespace {

// Whether span s joins the group whose reference record is ref across gap g.
bool phJoins(const MapCursor* c, const SpanAmbiguity* ref, MapSpan* s, MapGap* g)
{
    const SpanAmbiguity* r = ph_span_ambiguity(s, c->observable, 0);
    // Anchors alone are not enough: the gap itself must still have a slip for the observable.
    if (!r || !ph_gap_slip(g, c->observable)) return false;
    const bool a0 = r->slot[0].anchor == ref->slot[0].anchor;
    const bool a1 = r->slot[1].anchor == ref->slot[1].anchor;
    // Mode 1 follows the float chain and mode 2 the fixed one; mode 3 accepts either.
    if (!(c->mode == 1 ? a0 : c->mode == 2 ? a1 : (a0 || a1))) return false;
    // A second observable limits the group only when it has the same map slot as the first; then
    // the gap needs a slip in both.
    if (c->second != 0 && ph_map_slot_of(c->second) == ph_map_slot_of(c->observable) && !ph_gap_slip(g, c->second))
        return false;
    return true;
}

void phExtendForward(MapCursor* c)
{
    c->last = c->first;
    const SpanAmbiguity* ref = ph_span_ambiguity(c->first, c->observable, 0);
    // Without a record on the first span there is no anchor to compare, and the group is that
    // single span.
    if (!ref) return;
    while (c->last->next && phJoins(c, ref, c->last->next, c->last->gap_after)) c->last = c->last->next;
}

void phExtendBackward(MapCursor* c)
{
    // Here the last span is the reference, so a group found from its end is compared with that
    // span's anchors and not with those of its first.
    c->first = c->last;
    const SpanAmbiguity* ref = ph_span_ambiguity(c->last, c->observable, 0);
    if (!ref) return;
    while (c->first->previous && phJoins(c, ref, c->first->previous, c->first->gap_before))
        c->first = c->first->previous;
}

// State 0 is before the first span, 1 at the first, 2 reached by a step, 3 at the last and 4 past
// the last. The result is -1 so that a move can return it directly.
std::int16_t phCursorEnd(MapCursor* c, std::int16_t state)
{
    c->span = c->first = c->last = nullptr;
    c->state = state;
    return -1;
}

// Moves 0 and 3 jump to the head and the tail, 1 steps back and 2 steps on. Over spans A, B and C
// a new cursor gives them by move 2 with states 1, 2 and 2; the next step fails with state 4, and
// move 1 then returns C with state 3.
std::int16_t phMoveSpan(MapCursor* c, std::int16_t move)
{
    switch (move) {
    case 0:
        c->span = c->map->head;
        c->state = 1;
        break;
    case 3:
        c->span = c->map->tail;
        c->state = 3;
        break;
    case 1:
        if (c->state == 1) return phCursorEnd(c, 0);
        if (c->span) {
            c->span = c->span->previous;
            if (!c->span) return phCursorEnd(c, 0);
            c->state = 2;
        } else if (c->state == 4) {
            c->span = c->map->tail;
            c->state = 3;
        } else {
            // Stepping further out past an end is the normal way for a loop to stop and is not
            // traced; a cursor without a span in another state is.
            if (c->state != 0) trace_error(PH_MAP_MODULE, __LINE__);
            return -1;
        }
        break;
    case 2:
        if (c->state == 3) return phCursorEnd(c, 4);
        if (c->span) {
            c->span = c->span->next;
            if (!c->span) return phCursorEnd(c, 4);
            c->state = 2;
        } else if (c->state == 0) {
            c->span = c->map->head;
            c->state = 1;
        } else {
            if (c->state != 4) trace_error(PH_MAP_MODULE, __LINE__);
            return -1;
        }
        break;
    default: return phMapFail(__LINE__);
    }
    if (!c->span) return phMapFail(__LINE__);
    return 0;
}

std::int16_t phGroupFirst(MapCursor* c, const GpsTime* from)
{
    c->first = c->map->head;
    // Spans that end before the given time are passed over, so the group may start in the middle
    // of a chain.
    if (from)
        while (c->first && phTimeCompare(&c->first->end, from) < 0) c->first = c->first->next;
    if (!c->first) return phMapFail(__LINE__);
    phExtendForward(c);
    // Marked as the first even when earlier spans were passed over, so a step back from here ends
    // the walk.
    c->state = 1;
    return 0;
}

std::int16_t phGroupLast(MapCursor* c)
{
    c->last = c->map->tail;
    if (!c->last) return phMapFail(__LINE__);
    phExtendBackward(c);
    c->state = 3;
    return 0;
}

// The same states and moves as for single spans, with the group's first and last span in place of
// the one span. The time counts just when the walk starts at the first group, by move 0 or by move
// 2 on a new cursor.
std::int16_t phMoveGroup(MapCursor* c, std::int16_t move, const GpsTime* from)
{
    switch (move) {
    case 0: return phGroupFirst(c, from);
    case 3: return phGroupLast(c);
    case 1:
        if (c->state == 1) return phCursorEnd(c, 0);
        if (c->first) {
            MapSpan* before = c->first->previous;
            if (!before) {
                phCursorEnd(c, 0);
                return phMapFail(__LINE__);
            }
            c->last = before;
            phExtendBackward(c);
            c->state = 2;
            return 0;
        }
        if (c->state == 4) return phGroupLast(c);
        if (c->state != 0) trace_error(PH_MAP_MODULE, __LINE__);
        return -1;
    case 2:
        if (c->state == 3) return phCursorEnd(c, 4);
        if (c->last) {
            MapSpan* after = c->last->next;
            if (!after) return phCursorEnd(c, 4);
            c->first = after;
            phExtendForward(c);
            c->state = 2;
            return 0;
        }
        if (c->state == 0) return phGroupFirst(c, from);
        if (c->state != 4) trace_error(PH_MAP_MODULE, __LINE__);
        return -1;
    default: return phMapFail(__LINE__);
    }
}

}  // namespace

// Mode 0 walks single spans and needs no observable; modes 1 to 3 walk groups and need one from 1
// to 5. The zeroed cursor stands before the first span, so move 2 is the natural first call.
MapCursor* ph_map_cursor_open(PhaseMap* map, std::int16_t mode, std::int16_t observable, std::int16_t second)
{
    const bool observableOk = (observable >= 1 && observable <= 5) || (observable == 0 && mode == 0);
    if (ph_map_is_empty(map) || mode < 0 || mode > 3 || !observableOk || second < 0 || second > 5) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    auto* c = static_cast<MapCursor*>(std::calloc(1, sizeof(MapCursor)));
    if (!c) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return nullptr;
    }
    c->map = map;
    c->mode = mode;
    c->observable = observable;
    c->second = second;
    return c;
}

// The map is borrowed and stays with its owner.
void ph_map_cursor_close(MapCursor* cursor) { std::free(cursor); }

// Outputs may be null, and a failed move writes none of them. For a group the id, start and slot
// come from its first span and the end from its last.
std::int16_t ph_map_cursor_move_from(MapCursor* cursor, std::int16_t move, const GpsTime* from, std::int32_t* id,
                                     GpsTime* start, GpsTime* end, GpsTime* endBefore, GpsTime* startAfter,
                                     std::int32_t* epochCount, std::int16_t* slot, std::int16_t* halfCycle)
{
    if (!cursor || !cursor->map) return phMapFail(__LINE__);
    if (ph_map_is_empty(cursor->map)) {
        // The map was emptied after the cursor was opened, so its span pointers are dropped while
        // the state stays.
        phCursorEnd(cursor, cursor->state);
        return phMapFail(__LINE__);
    }
    const bool spans = cursor->mode == 0;
    if ((spans ? phMoveSpan(cursor, move) : phMoveGroup(cursor, move, from)) != 0) return -1;
    MapSpan* first = spans ? cursor->span : cursor->first;
    MapSpan* last = spans ? cursor->span : cursor->last;
    if (id) *id = first->id;
    if (start) *start = first->start;
    if (end) *end = last->end;
    // At the outer edges the neighbours' times become zero and the latest time, so the caller can
    // compare times without a special case.
    if (endBefore) *endBefore = first->previous ? first->previous->end : GPS_TIME_ZERO;
    if (startAfter) *startAfter = last->next ? last->next->start : GPS_TIME_LATEST;
    if (epochCount) {
        // One inexact count makes the sum inexact, which the sign shows: counts of 100 and -50
        // give -150.
        std::int32_t sum = 0;
        bool negative = false;
        for (MapSpan* s = first;; s = s->next) {
            sum += s->epoch_count < 0 ? -s->epoch_count : s->epoch_count;
            negative = negative || s->epoch_count < 0;
            if (s == last) break;
        }
        *epochCount = negative ? -sum : sum;
    }
    if (slot) *slot = first->slot;
    // The mark belongs to single spans, so for a group the caller's value is left as it was.
    if (halfCycle && spans) *halfCycle = (first->flags & 1u) ? 1 : 0;
    return 0;
}

std::int16_t ph_map_cursor_move(MapCursor* cursor, std::int16_t move, std::int32_t* id, GpsTime* start, GpsTime* end,
                                GpsTime* endBefore, GpsTime* startAfter, std::int32_t* epochCount, std::int16_t* slot,
                                std::int16_t* halfCycle)
{
    return ph_map_cursor_move_from(cursor, move, nullptr, id, start, end, endBefore, startAfter, epochCount, slot,
                                   halfCycle);
}

// Lists the start and end of spans shorter than the limit that touch the window. The whole span is
// listed, even where it reaches outside the window.
std::int16_t ph_map_short_spans(PhaseMap* map, std::int16_t observable, std::int16_t second, EngineList* list,
                                double limit, const GpsTime* windowStart, const GpsTime* windowEnd)
{
    if (!map || !list || !windowStart || !windowEnd) return phMapFail(__LINE__);
    for (MapSpan* s = map->head; s; s = s->next) {
        if (phTimeCompare(&s->end, windowStart) < 0 || phTimeCompare(&s->start, windowEnd) > 0) continue;
        // A limit of zero or less selects nothing, and a span exactly as long as the limit is not
        // short.
        if (limit <= 0.0 || limit <= s->length) continue;
        auto slipped = [&](MapGap* g) {
            return ph_gap_slip(g, observable) || (second != 0 && ph_gap_slip(g, second));
        };
        // A slip on either side ties the span to a neighbour, so it is not judged by its own
        // length.
        if (slipped(s->gap_before) || slipped(s->gap_after)) continue;
        GpsTime entry[2] = {s->start, s->end};
        if (!list_append_copy(list, entry, sizeof entry)) return phMapFail(__LINE__);
    }
    return 0;
}

int ph_gap_slip_flag(MapGap* gap, std::int16_t observable, std::int16_t slot)
{
    if (slot < 0 || slot > 1) {
        trace_error(PH_MAP_MODULE, __LINE__);
        return 0;
    }
    const GapSlip* record = ph_gap_slip(gap, observable);
    // A missing gap or record reads as not known, the same as a slot that was not set.
    return record ? record->slot[slot].known : 0;
}
