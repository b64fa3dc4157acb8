// Spans of continuous common carrier-phase tracking of a file pair, from the phase store.
#include "baseline-engine/crkinctl/kinlst.h"

#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_map.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"

#include <algorithm>

namespace kinphase_impl {

const char* const kKinphaseModule = "KINLST";

// A change of the number of satellites with common phase: +1 where a span starts, -1 one epoch
// after it ends.
struct SpanEdge {
    GpsTime time;
    int change;
};

}  // namespace kinphase_impl

// Sweeps over the satellites' common spans in time order and appends to spans the stretches where
// enough satellites are tracked by both files. Existing entries of spans are kept. The result is 0
// even when nothing was found, and -1 on bad arguments or a failed lookup; kind must be 1 or 2.
int kinlst_common_phase_spans(std::uint32_t file1, std::uint32_t file2, const GpsTime* start, const GpsTime* end,
                              int kind, std::vector<std::pair<GpsTime, GpsTime>>* spans)
{
    using namespace kinphase_impl;
    if (!start || !end || !spans || (kind != 1 && kind != 2) || !ph_exists())
        return trace_error(kKinphaseModule, __LINE__), -1;
    ObsFileInfo files[2] = {};
    const std::uint32_t ids[2] = {file1, file2};
    if (mcqcdb_read_selected(ids, 2, files) != 0) return trace_error(kKinphaseModule, __LINE__), -1;
    const double intervals[2] = {files[0].firstInterval, files[1].firstInterval};
    // The common step of both files, 5 s for intervals of 1 s and 5 s. A step that is not positive
    // is refused, because the closing edges below are placed one step after the last epoch.
    const double step = interval_lcm(intervals, 2, 0.001);
    if (!(step > 0)) return trace_error(kKinphaseModule, __LINE__), -1;

    const std::int32_t pair[2] = {static_cast<std::int32_t>(file1), static_cast<std::int32_t>(file2)};
    std::int16_t svs[32] = {}, count = 0, best = 0;
    if (ph_common_svs(pair, 2, start, end, svs, &count, &best) != 0) return trace_error(kKinphaseModule, __LINE__), -1;
    // Each file's own spans of the satellite, intersected: the two receivers' epochs need not
    // carry the same time to the millisecond.
    PhaseContext* contexts[2] = {};
    for (int f = 0; f < 2; ++f) {
        contexts[f] = ph_context_create(start, end, static_cast<std::int16_t>(kind), 0, pair[f], 0, 0);
        if (!contexts[f]) {
            ph_context_free(contexts[0]);
            return trace_error(kKinphaseModule, __LINE__), -1;
        }
    }
    std::vector<SpanEdge> edges;
    for (std::int16_t i = 0; i < count && i < 32; ++i) {
        PhaseMap* a = ph_context_map(contexts[0], svs[i], 0);
        PhaseMap* b = ph_context_map(contexts[1], svs[i], 0);
        const MapSpan* x = a ? a->head : nullptr;
        const MapSpan* y = b ? b->head : nullptr;
        // Walks two time-ordered lists together, moving on past the span that ends first. With x
        // at 0-100 and y at 40-60 and 80-120, the common parts are 40-60 and 80-100.
        while (x && y) {
            GpsTime from = gps_time_compare(&x->start, &y->start) > 0 ? x->start : y->start;
            GpsTime to = gps_time_compare(&x->end, &y->end) < 0 ? x->end : y->end;
            if (gps_time_compare(&from, start) < 0) from = *start;
            if (gps_time_compare(&to, end) > 0) to = *end;
            // Spans that don't meet give from later than to and leave no edges. Equal times are
            // kept: they are a single common epoch.
            if (gps_time_compare(&from, &to) <= 0) {
                // Closing one step late keeps neighbouring spans joined. With a step of 5, a
                // satellite ending at 100 closes at 105, and another starting at 105 cancels it
                // there, so the count doesn't dip.
                gps_time_add(&to, step);
                edges.push_back({from, +1});
                edges.push_back({to, -1});
            }
            if (gps_time_compare(&x->end, &y->end) < 0)
                x = x->next;
            else
                y = y->next;
        }
    }
    ph_context_free(contexts[0]);
    ph_context_free(contexts[1]);
    std::sort(edges.begin(), edges.end(),
              [](const SpanEdge& a, const SpanEdge& b) { return gps_time_compare(&a.time, &b.time) < 0; });
    int tracked = 0;
    bool open = false;
    GpsTime opened{};
    for (std::size_t i = 0; i < edges.size();) {
        const GpsTime at = edges[i].time;
        // Every change at one time applies before the count is read.
        for (; i < edges.size() && gps_time_compare(&edges[i].time, &at) == 0; ++i) tracked += edges[i].change;
        if (!open && tracked >= KINLST_SPAN_SATELLITES) {
            open = true;
            opened = at;
        } else if (open && tracked < KINLST_SPAN_SATELLITES) {
            open = false;
            GpsTime closed = at;
            // Takes back the step added to the closing edge, so the reported end is the last epoch
            // with enough satellites: an edge at 205 with a step of 5 gives 200.
            gps_time_add(&closed, -step);
            spans->emplace_back(opened, closed);
        }
    }
    return 0;
}

namespace kinphase_impl {

// Constructed at static initialization, this object puts the span search into the seam through
// which kinlst_add_pairs calls it. With the seam empty, planning from common phase fails.
const struct Installer {
    Installer()
    {
        ferrix_seams().ph_common_phase_spans = [](std::uint32_t a, std::uint32_t b, const GpsTime* s, const GpsTime* e,
                                                  int kind, std::vector<std::pair<GpsTime, GpsTime>>* out) {
            return kinlst_common_phase_spans(a, b, s, e, kind, out);
        };
    }
} kInstaller;

}  // namespace kinphase_impl
