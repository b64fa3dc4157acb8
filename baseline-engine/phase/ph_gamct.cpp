// The chain suspension switch.
#include "baseline-engine/phase/ph_gamct.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/util/enginelog.h"

namespace {

// One flag for the whole process, kept in a function-local static and handed out by reference so
// the three functions below share it. It is a flag and not a counter: two suspends are undone by a
// single resume.
bool& phSuspended()
{
    static bool suspended = false;
    return suspended;
}

}  // namespace

void ph_propagation_suspend() { phSuspended() = true; }
void ph_propagation_resume() { phSuspended() = false; }
bool ph_propagation_suspended() { return phSuspended(); }

std::int16_t ph_span_counts(PhaseContext* context, std::int16_t observable, std::int32_t counts[33])
{
    if (!context || !counts) {
        trace_error("ph_gamct", __LINE__);
        return -1;
    }
    for (int i = 0; i < 33; ++i)
        counts[i] = 0;
    const PhaseSvTable* table = context->sv_table;
    // A context without a satellite table is not an error: the counts stay zero and the call
    // succeeds.
    if (!table)
        return 0;
    // Observables 3 to 5 share slot 2, so a span found there may hold no record of the one asked
    // for; the ph_span_ambiguity test below sorts that out.
    const int slot = observable == 1 ? 0 : observable == 2 ? 1 : 2;
    for (std::int16_t i = 0; i < table->count; ++i) {
        const PhaseSvEntry& e = table->entries[i];
        // Keeps the index into counts within 1 to 32; a bad entry is traced and skipped, and the
        // rest still count.
        if (e.sv1 < 1 || e.sv1 > 32) {
            trace_error("ph_gamct", __LINE__);
            continue;
        }
        if (!e.maps[slot])
            continue;
        for (MapSpan* s = e.maps[slot]->head; s; s = s->next)
            if (gps_time_overlap(&s->start, &s->end, &context->start, &context->end, nullptr, nullptr) == 0 &&
                ph_span_ambiguity(s, observable, 0))
                ++counts[e.sv1];
    }
    return 0;
}

std::int32_t ph_sv_count_with_spans(PhaseContext* context, std::int16_t observable)
{
    std::int32_t counts[33];
    // A failure is passed on as -1, so callers can tell it from a real count of 0.
    if (ph_span_counts(context, observable, counts) != 0)
        return -1;
    std::int32_t n = 0;
    for (int sv = 1; sv <= 32; ++sv)
        n += counts[sv] > 0 ? 1 : 0;
    return n;
}
