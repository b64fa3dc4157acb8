// Tracking span lists of a query context and their release.
#include "baseline-engine/phase/ph_tq8.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cstring>

namespace {

// Lists when each satellite entry of a context was tracked, per slot, by clipping the spans of its
// phase maps to the context's window. ph_context_tracking goes through a sorted temporary copy of
// the satellite table, so the table itself keeps its order. Each item it adds carries up to three
// span lists that belong to the result, and ph_tracking_free releases them together with it.
const char* const kTq8Module = "ph_tq8";

int ph_sv_entry_compare(const void* a, const void* b)
{
    const auto* x = static_cast<const PhaseSvEntry*>(a);
    const auto* y = static_cast<const PhaseSvEntry*>(b);
    if (x->sv2 != y->sv2)
        return x->sv2 < y->sv2 ? -1 : 1;
    if (x->sv1 != y->sv1)
        return x->sv1 < y->sv1 ? -1 : 1;
    return 0;
}

// A temporary list of the table's entries sorted by satellite 2, then satellite 1.
EngineList* ph_sv_table_sorted(const PhaseSvTable* table)
{
    EngineList* list = list_create();
    if (!list)
        return nullptr;
    for (std::int16_t i = 0; i < table->count; ++i) {
        if (!list_insert_sorted_copy(list, &table->entries[i], sizeof(PhaseSvEntry), ph_sv_entry_compare)) {
            list_destroy(list);
            return nullptr;
        }
    }
    return list;
}

// The spans of the map clipped to the window; *out stays null when none overlaps.
int ph_map_window_spans(const PhaseMap* map, const GpsTime* start, const GpsTime* end, EngineList** out)
{
    *out = nullptr;
    if (!map)
        return 0;
    // On failure a partly filled list may remain in *out, and the caller has to destroy it.
    for (const MapSpan* s = map->head; s; s = s->next) {
        TrackingSpan t{};
        if (gps_time_overlap(&s->start, &s->end, start, end, &t.start, &t.end) != 0)
            continue;
        // Both tests are strict, so a span that begins or ends exactly on the window's edge does
        // not count as clipped.
        t.clipped_start = gps_time_compare(&s->start, start) < 0 ? 1 : 0;
        t.clipped_end = gps_time_compare(&s->end, end) > 0 ? 1 : 0;
        t.half_cycle = (s->flags & 1u) ? 1 : 0;
        if (!*out && !(*out = list_create()))
            return -1;
        if (!list_append_copy(*out, &t, sizeof t))
            return -1;
    }
    return 0;
}

}  // namespace

std::int16_t ph_context_tracking(PhaseContext* context, EngineList* list)
{
    if (!context || !context->sv_table || !list) {
        trace_error(kTq8Module, __LINE__);
        return -1;
    }
    EngineList* sorted = ph_sv_table_sorted(context->sv_table);
    if (!sorted) {
        trace_error(kTq8Module, __LINE__);
        return -1;
    }
    std::int16_t status = 0;
    for (auto* e = static_cast<PhaseSvEntry*>(list_first(sorted, sizeof(PhaseSvEntry))); e;
         e = static_cast<PhaseSvEntry*>(list_next(sorted, sizeof(PhaseSvEntry)))) {
        TrackingSatellite item{};
        item.sv1 = e->sv1;
        item.sv2 = e->sv2;
        bool any = false, failed = false;
        // All three slots are tried even if one fails; the zeroed item keeps unused pointers null
        // for the cleanup below.
        for (int slot = 0; slot < 3; ++slot) {
            if (ph_map_window_spans(e->maps[slot], &context->start, &context->end, &item.spans[slot]) != 0)
                failed = true;
            any = any || item.spans[slot];
        }
        // A successful insert passes the span lists to the caller's list, and entries without
        // spans in any slot add nothing.
        if (!failed && any && !list_insert_copy_after(list, &item, sizeof item))
            failed = true;
        if (failed) {
            // The item did not reach the list, so its span lists would be lost if not destroyed
            // here. Items added earlier stay and are the caller's to free.
            for (EngineList*& s : item.spans)
                list_destroy(s);
            trace_error(kTq8Module, __LINE__);
            status = -1;
            break;
        }
    }
    list_destroy(sorted);
    return status;
}

void ph_tracking_free(EngineList* list)
{
    if (!list)
        return;
    // The span lists go before the outer list, whose items hold the pointers to them.
    for (auto* t = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); t;
         t = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite))))
        for (EngineList*& s : t->spans) {
            list_destroy(s);
            s = nullptr;
        }
    list_destroy(list);
}
