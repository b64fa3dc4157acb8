// Span summaries of a query context: per map of the satellite table, how much of the window its
// spans cover and how much of that holds linked or estimated ambiguities of an observable.
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

// Sums up, for each entry of the satellite table with a map in the observable's slot, how the
// map's spans meet the context's window. Spans are clipped first, so one running from 900 to 1500
// s in a window of 0 to 1000 s adds 100 s.
std::int16_t ph_ambiguity_summary(PhaseContext* context, std::int16_t observable, EngineList* list)
{
    if (!context || !list) {
        trace_error("ph_tq7", __LINE__);
        return -1;
    }
    const PhaseSvTable* table = context->sv_table;
    if (!table) return 0;
    const int slot = observable == 1 ? 0 : observable == 2 ? 1 : 2;
    for (std::int16_t i = 0; i < table->count; ++i) {
        const PhaseSvEntry& e = table->entries[i];
        if (!e.maps[slot]) continue;
        AmbiguitySummary sum{};
        sum.sv1 = e.sv1;
        sum.sv2 = e.sv2;
        for (MapSpan* s = e.maps[slot]->head; s; s = s->next) {
            GpsTime from{}, to{};
            if (gps_time_overlap(&s->start, &s->end, &context->start, &context->end, &from, &to) != 0) continue;
            // Counted before the ambiguity lookup, so a map without any ambiguity record is still
            // reported, with its seconds at zero.
            ++sum.overlapping_spans;
            const double length = gps_time_diff(&to, &from);
            const SpanAmbiguity* r = ph_span_ambiguity(s, observable, 0);
            if (!r) continue;
            // Linked and estimate are separate flags, and the float and fixed slots are tested
            // independently, so one span can add its length to all four sums.
            if (r->slot[0].flags & PH_AMB_LINKED) sum.float_linked_seconds += length;
            if (r->slot[1].flags & PH_AMB_LINKED) sum.fixed_linked_seconds += length;
            if (r->slot[0].flags & PH_AMB_ESTIMATE) {
                sum.float_estimate_seconds += length;
                ++sum.float_estimate_spans;
            }
            if (r->slot[1].flags & PH_AMB_ESTIMATE) {
                sum.fixed_estimate_seconds += length;
                ++sum.fixed_estimate_spans;
            }
        }
        // Maps without a span in the window are left out. Summaries appended before a failure stay
        // in the list.
        if (sum.overlapping_spans > 0 && !list_append_copy(list, &sum, sizeof sum)) {
            trace_error("ph_tq7", __LINE__);
            return -1;
        }
    }
    return 0;
}
