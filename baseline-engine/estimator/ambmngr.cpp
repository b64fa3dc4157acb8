// The ambiguity manager: the ambiguity sets of a run's phase observables.
#include "baseline-engine/estimator/ambmngr.h"

#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/output/logmngr.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_gamct.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* amb_kModule = "ambmngr";
constexpr std::uint16_t amb_kTextTooFewSatellites = 29001;
// Stands for "no estimate" as a standard deviation in cycles. amb_build_set scales it by the cycle
// length and squares it, so with a cycle of 0.2 an unset arc ends with a variance of 4e38.
constexpr double amb_kUnsetDeviation = 1e20;
// Starting room for the group records, not a limit on them: amb_attach_group resizes the array for
// each new record.
constexpr int amb_kGroupRoom = 10;

// Decides two things in the build: the cursor value handed to the phase context, and whether an
// iono residual observable gets an ambiguity set at all.
bool amb_epoch_differenced(std::uint16_t differencing)
{
    return differencing == 4 || differencing == 6 || differencing == 7 || differencing == 8;
}

// The arc lies inside [from, to] in whole seconds.
bool amb_arc_inside(const AmbArc& arc, const GpsTime* from, const GpsTime* to)
{
    return gps_time_diff_int(&arc.start, from) >= 0 && gps_time_diff_int(to, &arc.end) >= 0;
}

// Both ends count as inside, and fractions of a second are kept, unlike amb_arc_inside. An epoch
// shared by two touching arcs therefore lies in both, and the caller's search order decides
// between them.
bool amb_arc_contains(const AmbArc& arc, const GpsTime* t)
{
    return gps_time_diff(&arc.start, t) <= 0.0 && gps_time_diff(&arc.end, t) >= 0.0;
}

// Turns the 0 that gps_time_overlap gives for an overlap into true, so that callers can use the
// result as a plain condition.
bool amb_spans_overlap(const GpsTime* s1, const GpsTime* e1, const GpsTime* s2, const GpsTime* e2)
{
    return gps_time_overlap(s1, e1, s2, e2, nullptr, nullptr) == 0;
}

// Works on a half-built set too: the satellites come from calloc, so an entry not yet filled has a
// null arcs pointer, which free accepts. The group records are released here as well, since they
// hang on an ordinary entry of the array.
void amb_free_satellites(AmbiguitySet* set)
{
    if (!set->satellites) return;
    for (std::uint16_t i = 0; i < set->count; ++i) std::free(set->satellites[i].arcs);
    std::free(set->satellites);
    set->satellites = nullptr;
    set->count = 0;
}

void amb_span_list_free(EngineList* spans) { list_destroy_nested(spans); }

// One failed observable drops the sets of every baseline in the run, so the run is not left with
// some observables built and others not. Code 12 alone is traced; amb_build_set has already logged
// a warning for its -1.
std::int16_t amb_build_abort(EstimatorRun* run, std::int16_t code, int line)
{
    if (code == 12) trace_error(amb_kModule, line);
    amb_free_sets(run);
    return code;
}

// The limits are held by the phase code, not by the run, so each build has to set them before it
// selects and strips spans. The last branch writes zeros for the same reason: without it the
// limits of an earlier pass would stay in force.
void amb_set_tolerances(const EstimatorRun* run)
{
    const std::uint16_t mode = run->processing_mode;
    const std::uint8_t kind = run->pass_kind;
    if (run_static_family(mode) && (kind == 4 || kind == 6)) {
        ph_span_filter_set(0.1, 300.0, 600.0);
        ph_strip_set_limits(0.02, 3600.0);
    } else if (run_kinematic_family(mode) && (kind == 4 || (kind == 6 && run->controls.FinalSolnType == 5))) {
        // The extra 0.001 puts the limit just above one epoch: at an interval of 1 s it is 1.001,
        // so a step of exactly one epoch stays below it whatever the rounding.
        ph_span_filter_set(0.02, run->epoch_interval + 0.001, run->epoch_interval + 0.001);
        ph_strip_set_limits(0.02, 60.0);
    } else {
        ph_span_filter_set(0.0, 0.0, 0.0);
        ph_strip_set_limits(0.0, 0.0);
    }
}

}  // namespace

// The state is created at the first call, so code that runs during static initialization can use
// it as well.
AmbManagerState& amb_state()
{
    static AmbManagerState state;
    return state;
}

void amb_reset_state() { amb_state() = AmbManagerState{}; }

// Observables whose combinations fall in one class share one ambiguity set within a baseline.
// Codes 1 and 9 both give class 1 and share, while 1 and 2 get a set each. Codes not listed, such
// as 3 or 18, fall into class 5.
std::int16_t amb_class(std::uint8_t c)
{
    switch (c) {
    case 1: case 8: case 9: case 10: case 11: return 1;
    case 2: case 12: case 13: case 14: case 15: return 2;
    case 4: case 16: case 17: case 19: return 3;
    case 5: case 20: case 21: case 22: return 4;
    default: return 5;
    }
}

// The rounded times are drawn inward to whole multiples of the interval: with 15 s, an arc from
// 100 to 200 gets 105 and 195. An arc with no multiple inside it ends up with its rounded start
// after its rounded end. An interval of zero or less leaves the rounded times equal to the exact
// ones.
void amb_arc_init(AmbArc* arc, std::int32_t id, const GpsTime* start, const GpsTime* end, double interval)
{
    std::memset(arc, 0, sizeof(*arc));
    arc->id = id;
    arc->start = *start;
    arc->end = *end;
    arc->start_rounded = *start;
    arc->end_rounded = *end;
    if (interval > 0.0) {
        arc->start_rounded.seconds = std::ceil(start->seconds / interval) * interval;
        arc->end_rounded.seconds = std::floor(end->seconds / interval) * interval;
        // Rounding up can reach the end of the week: 604795 s at a 15 s interval becomes 604800,
        // which has to be carried into the week number.
        gps_time_normalize(&arc->start_rounded);
        gps_time_normalize(&arc->end_rounded);
    }
    arc->state = AMB_UNSET;
    arc->variance = amb_kUnsetDeviation;  // a deviation until the build scales and squares it
}

// The group records are found through this same lookup, under AMB_GROUP_SV. The pointer leads into
// the set's own array and is valid until the set is freed.
AmbSatellite* amb_find_satellite(const AmbiguitySet* set, std::uint8_t sv)
{
    if (!set) return nullptr;
    for (std::uint16_t i = 0; i < set->count; ++i)
        if (set->satellites[i].sv == sv) return &set->satellites[i];
    return nullptr;
}

// Joins an arc to the record with its group id, or appends a new record. A record's span grows to
// cover its members: one from 100 to 500 joined by an arc from 50 to 400 becomes 50 to 500. The
// caller filters out group id 0, which means no group. On 12 the old array is intact and still
// owned by the entry.
std::int16_t amb_attach_group(AmbSatellite* groupEntry, AmbArc* arc)
{
    for (std::uint16_t i = 0; i < groupEntry->arc_count; ++i) {
        AmbArc& g = groupEntry->arcs[i];
        if (g.group_id != arc->group_id) continue;
        if (gps_time_diff(&arc->start, &g.start) < 0.0) g.start = arc->start;
        if (gps_time_diff(&arc->end, &g.end) > 0.0) g.end = arc->end;
        arc->group = &g;
        return 0;
    }
    // The array may move as it grows; the build points every arc at its record anew at the end.
    auto* grown = static_cast<AmbArc*>(std::realloc(groupEntry->arcs, sizeof(AmbArc) * (groupEntry->arc_count + 1u)));
    if (!grown) return 12;
    groupEntry->arcs = grown;
    AmbArc& g = groupEntry->arcs[groupEntry->arc_count];
    std::memset(&g, 0, sizeof(g));
    // Record ids run 33, 66, 99, while the arcs of a satellite get its number plus multiples of
    // 33.
    g.id = 33 * (groupEntry->arc_count + 1);
    g.group_id = arc->group_id;
    g.start = g.start_rounded = arc->start;
    g.end = g.end_rounded = arc->end;
    g.variance = amb_kUnsetDeviation;
    ++groupEntry->arc_count;
    arc->group = &g;
    return 0;
}

// Releases one set with its context and arcs, but leaves the observables' pointers to it as they
// are. Sets attached to a run may be shared, so they go through amb_free_sets, which clears those
// pointers.
void amb_free_set(AmbiguitySet* set)
{
    if (!set) return;
    if (set->context) ph_context_free(set->context);
    amb_free_satellites(set);
    std::free(set);
}

std::int16_t amb_free_sets(EstimatorRun* run)
{
    if (!run || !run->baselines) return 0;
    // Observables of one class point at the same set, so the addresses already released are
    // remembered to keep a set from being freed twice. They are compared here and not
    // dereferenced.
    std::vector<AmbiguitySet*> freed;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            AmbiguitySet* set = baseline.observables[o].ambiguities;
            if (!set) continue;
            bool seen = false;
            for (AmbiguitySet* f : freed) seen = seen || f == set;
            if (!seen) {
                amb_free_set(set);
                freed.push_back(set);
            }
            baseline.observables[o].ambiguities = nullptr;
        }
    }
    return 0;
}

namespace {

// The tracking table of the class in the log: a row per satellite over its phase spans.
void logTrackingTable(std::int16_t ambClass, EngineList* spans)
{
    std::vector<std::vector<GpsTime>> times;
    std::vector<ChartSatellite> rows;
    for (auto* item = static_cast<SatelliteSpans*>(list_first(spans, sizeof(SatelliteSpans))); item;
         item = static_cast<SatelliteSpans*>(list_next(spans, sizeof(SatelliteSpans)))) {
        std::vector<GpsTime> t;
        for (auto* span = static_cast<SpanItem*>(list_first(item->spans, sizeof(SpanItem))); span;
             span = static_cast<SpanItem*>(list_next(item->spans, sizeof(SpanItem)))) {
            t.push_back(span->start);
            t.push_back(span->end);
        }
        // Each span contributes a start and an end, so the chart is told half the number of times
        // collected.
        rows.push_back(ChartSatellite{item->sv, nullptr, static_cast<int>(t.size() / 2)});
        times.push_back(std::move(t));
    }
    // The rows borrow the time arrays, so they are linked once the collection is complete. The
    // arrays have to outlive the chart call below.
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k].spans = times[k].data();
    logmngr_tracking_chart(ambClass, rows.data(), static_cast<int>(rows.size()));
}

}  // namespace

// Builds the arcs of one class from the phase store and hangs the set on the observable, which
// then owns it. Returns 0, -1 when fewer than four satellites have spans, or 12 for other
// failures; after a failure the set is gone. The previous pointer is overwritten without being
// freed, so older sets have to be released beforehand. The run's satellite list must contain
// AMB_GROUP_SV, or the build ends with 12.
std::int16_t amb_build_set(EstimatorRun* run, RunBaseline* baseline, std::int16_t ambClass, RunObservable* observable,
                           int logSwitch, double* deviation, std::int32_t* unfixedCount)
{
    // Cleared before any check, so a caller reads zeros after a failure.
    if (deviation) *deviation = 0.0;
    if (unfixedCount) *unfixedCount = 0;
    if (!run || !baseline || !observable || !run->sv_list || run->sv_count == 0) {
        trace_error(amb_kModule, __LINE__);
        return 12;
    }
    amb_set_tolerances(run);

    auto* set = static_cast<AmbiguitySet*>(std::calloc(1, sizeof(AmbiguitySet)));
    if (!set) {
        trace_error(amb_kModule, __LINE__);
        return 12;
    }
    EngineList* spans = nullptr;
    // Captures by reference, so it releases whatever spans and set hold at the moment of the call.
    // Each failure from here on has to leave through it.
    auto abort = [&](std::int16_t code, int line) {
        if (code == 12) trace_error(amb_kModule, line);
        amb_span_list_free(spans);
        amb_free_set(set);
        observable->ambiguities = nullptr;
        return code;
    };

    const std::int16_t cursor = amb_epoch_differenced(run->differencing) ? 0 : 2;
    const bool withBase = baseline->base_file != nullptr;
    const std::int32_t rover = baseline->rover_file ? static_cast<std::int32_t>(baseline->rover_file->file_id) : 0;
    const std::int32_t base = withBase ? static_cast<std::int32_t>(baseline->base_file->file_id) : 0;
    set->context = ph_context_create(&baseline->span_start, &baseline->span_end, ambClass,
                                     withBase ? std::int16_t{2} : std::int16_t{0}, rover, base, cursor);
    if (!set->context) return abort(12, __LINE__);
    if (ph_ambiguity_select(set->context, run->sv_list, static_cast<std::int16_t>(run->sv_count), 0, PH_FILTER_ESTIMATE) <
        0)
        return abort(12, __LINE__);
    // A static run in pass kind 6 keeps its short spans; the others have them stripped under the
    // limits set by amb_set_tolerances.
    if (!(run_static_family(run->processing_mode) && run->pass_kind == 6))
        if (ph_strip_short_spans(set->context) < 0) return abort(12, __LINE__);

    // Zeroed memory gives each entry no arcs and a current index of 0. The count is set after the
    // allocation succeeds, so the cleanup does not walk a missing array.
    set->satellites = static_cast<AmbSatellite*>(std::calloc(run->sv_count, sizeof(AmbSatellite)));
    if (!set->satellites) return abort(12, __LINE__);
    set->count = run->sv_count;
    for (std::uint16_t i = 0; i < run->sv_count; ++i) set->satellites[i].sv = run->sv_list[i];

    spans = list_create();
    if (!spans) return abort(12, __LINE__);
    // The iono-free class's spans come from the store's ambiguity model (the query takes no second
    // observable). A kinematic run keeps only the spans over which L2 runs as well, so that a slip on
    // either frequency starts a new arc; a baseline without L2 phase has nothing to hold them to and
    // takes its own frequency's spans (an L1 receiver's files would otherwise give no arc at all).
    const bool singleFrequency = baseline->tally.entry[TALLY_L2_FULL_PHASE].obs_count == 0 &&
                                 baseline->tally.entry[TALLY_L2_HALF_PHASE].obs_count == 0;
    const bool kinematic = run_kinematic_family(run->processing_mode);
    const std::int16_t spanKind = set->context->observable == 5 ? 0
                                  : !kinematic                  ? 1
                                  : singleFrequency             ? set->context->observable
                                                                : 2;
    if (ph_satellite_spans(set->context, 0, spans, 4, spanKind) != 0) return abort(12, __LINE__);
    // While the sets hold the arcs, a slip removed in the store does not restart the chain after
    // it; writing the ambiguities back (amb_store_all) ends this.
    ph_propagation_suspend();
    if (logSwitch) logTrackingTable(ambClass, spans);

    // Too few satellites is an outcome of the data, not an internal error, hence -1 and a warning
    // in the log in place of the traced 12.
    if (list_length(spans) < 4) {
        // Named as the engine names observables ("L1 phase"); a variant combination that has
        // no name is given by its two codes.
        char name[128] = {};
        // The observable kind goes into the low byte and the combination into the high one: kind 3
        // with combination 1 gives 3 + 256 = 259.
        const std::uint16_t code = static_cast<std::uint16_t>(observable->observable[0] | observable->observable[1] << 8);
        const char* known = observable->observable[1] <= OBS_IONO_RESIDUAL ? obs_name(code) : nullptr;
        if (known)
            std::snprintf(name, sizeof name, "%s", known);
        else
            std::snprintf(name, sizeof name, "%d/%d", observable->observable[0], observable->observable[1]);
        log_printf(LOG_WARNING, "%s %s\n", res_string(amb_kTextTooFewSatellites), name);
        return abort(-1, __LINE__);
    }

    AmbSatellite* groupEntry = amb_find_satellite(set, AMB_GROUP_SV);
    if (!groupEntry) return abort(12, __LINE__);
    groupEntry->arcs = static_cast<AmbArc*>(std::calloc(amb_kGroupRoom, sizeof(AmbArc)));
    if (!groupEntry->arcs) return abort(12, __LINE__);

    double largest = 0.0;
    std::int32_t unfixed = 0;
    const double cycle = observable->cycle_length;
    for (auto* item = static_cast<SatelliteSpans*>(list_first(spans, sizeof(SatelliteSpans))); item;
         item = static_cast<SatelliteSpans*>(list_next(spans, sizeof(SatelliteSpans)))) {
        AmbSatellite* entry = amb_find_satellite(set, item->sv);
        if (!entry || item->sv == AMB_GROUP_SV) return abort(12, __LINE__);
        const std::int32_t n = list_length(item->spans);
        // The span count is an upper bound, as merged spans take no slot, so this array does not
        // move while it is filled. At least one element is requested because calloc may return
        // null for zero, which would read as out of memory.
        entry->arcs = static_cast<AmbArc*>(std::calloc(n > 0 ? n : 1, sizeof(AmbArc)));
        if (!entry->arcs) return abort(12, __LINE__);
        entry->arc_count = 0;
        std::int32_t k = 0;
        for (auto* span = static_cast<SpanItem*>(list_first(item->spans, sizeof(SpanItem))); span;
             span = static_cast<SpanItem*>(list_next(item->spans, sizeof(SpanItem))), ++k) {
            if (entry->arc_count > 0) {
                AmbArc& previous = entry->arcs[entry->arc_count - 1];
                // A span that overlaps the arc before it adds no arc and no ambiguity query; it
                // can just push the end out. After an arc from 0 to 100, a span from 90 to 155
                // makes it 0 to 155, with a rounded end of 150 at 15 s, and one from 20 to 80
                // changes nothing. The start is left alone, which relies on the spans coming in
                // time order.
                if (amb_spans_overlap(&span->start, &span->end, &previous.start, &previous.end)) {
                    if (gps_time_diff(&span->end, &previous.end) > 0.0) {
                        AmbArc merged;
                        // A scratch arc, used to get the new end rounded by the same rule as the
                        // others.
                        amb_arc_init(&merged, 0, &span->start, &span->end, run->epoch_interval);
                        previous.end = merged.end;
                        previous.end_rounded = merged.end_rounded;
                    }
                    continue;
                }
            }
            AmbArc& arc = entry->arcs[entry->arc_count];
            // The nth arc of satellite 7 gets 7, 40, 73 and so on, which keeps the ids of
            // satellites numbered below 33 apart.
            amb_arc_init(&arc, item->sv + 33 * entry->arc_count, &span->start, &span->end, run->epoch_interval);
            ++entry->arc_count;

            // The values are read at the start of the span and stand for the whole arc. The buffer
            // has at least one element, so its pointer is usable even when the context counts
            // none.
            std::vector<AmbiguityValue> values(set->context->count > 0 ? set->context->count : 1);
            std::int16_t entries = 0;
            if (ph_ambiguity_query(set->context, &span->start, values.data(), &entries, nullptr, nullptr) != 0)
                return abort(12, __LINE__);
            const AmbiguityValue* value = nullptr;
            for (std::int16_t v = 0; v < entries; ++v)
                if (values[v].sv == item->sv) value = &values[v];
            if (!value) return abort(12, __LINE__);
            double sigma = amb_kUnsetDeviation;
            // A fixed value takes precedence when a float one is present too. Its deviation is
            // zero, so the arc enters with variance 0 and does not raise the largest deviation.
            if (value->fixed_present) {
                arc.value = value->fixed_estimate - value->fixed_offset;
                sigma = 0.0;
                // The store's quality has the opposite sign here: a quality of -3.2 becomes a
                // ratio of 3.2.
                arc.ratio = -value->fixed_quality;
                arc.fixed = 1;
                arc.state = AMB_STORED_FIXED;
                arc.group_id = value->fixed_window_id;
                // Keeps the smallest nonzero ratio of the fixed arcs, with 0.0 meaning none seen
                // yet. Ratios of 3.2, 2.5 and 4.0 leave 2.5. The value lives in the run, so it
                // carries on from set to set.
                if (run->processing_mode != 2 && run->pass_kind == 6 && arc.ratio != 0.0 &&
                    (run->fix_ratio == 0.0 || run->fix_ratio > arc.ratio))
                    run->fix_ratio = arc.ratio;
            } else if (value->float_present) {
                arc.value = value->float_estimate - value->fixed_offset;
                sigma = value->float_quality;
                arc.state = AMB_STORED_FLOAT;
                arc.group_id = value->float_window_id;
            }
            // Arcs without any stored value count as unfixed, just like the float ones.
            if (!arc.fixed) ++unfixed;
            if (arc.group_id != 0 && amb_attach_group(groupEntry, &arc) != 0) return abort(12, __LINE__);
            // Up to here value and deviation are in cycles; from here on they are in the unit of
            // the cycle length.
            arc.value *= cycle;
            sigma *= cycle;
            arc.variance = sigma * sigma;
            // A float arc starts with a deviation of at least 2 in that unit. With a cycle of 0.2,
            // a stored deviation of 0.1 gives 0.0004, which is raised to 4.0.
            if (arc.state == AMB_STORED_FLOAT && arc.variance < 4.0) arc.variance = 4.0;
            if (arc.variance > largest) largest = arc.variance;
        }
    }
    // Group records may have moved while the group entry grew: point each arc at its record anew.
    for (std::uint16_t i = 0; i < set->count; ++i) {
        AmbSatellite& s = set->satellites[i];
        if (s.sv == AMB_GROUP_SV) continue;
        for (std::uint16_t a = 0; a < s.arc_count; ++a) {
            AmbArc& arc = s.arcs[a];
            arc.group = nullptr;
            // Relies on the group ids still being distinct per record. amb_reset_groups later
            // overwrites ids of overlapping records, so this matching has to come before the
            // references are assigned. Arcs with group id 0 keep a null group.
            for (std::uint16_t g = 0; arc.group_id != 0 && g < groupEntry->arc_count; ++g)
                if (groupEntry->arcs[g].group_id == arc.group_id) arc.group = &groupEntry->arcs[g];
        }
    }
    if (deviation) *deviation = std::sqrt(largest);
    if (unfixedCount) *unfixedCount = unfixed;
    amb_span_list_free(spans);
    // The set is handed over as the last step, so the observable never points at a partly built
    // one.
    observable->ambiguities = set;
    return 0;
}

// Gives each phase observable of the run its set and picks the references. Returns 0, or 10 when
// pass kind 2 or 4 in mode 2 or 5 finds no unfixed arc; the sets stay in place with either. Any
// other status means that all sets of the run have been freed.
std::int16_t amb_build_sets(EstimatorRun* run, double* deviation)
{
    if (deviation) *deviation = 0.0;
    if (!run) return 12;
    double largest = 0.0;
    std::int32_t total = 0;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            const std::uint8_t kind = observable.observable[0];
            const std::uint8_t combination = observable.observable[1];
            if (kind == 1 || kind == 2 || kind == 6) continue;
            if (combination == COMB_IONO_RESIDUAL && !amb_epoch_differenced(run->differencing)) continue;
            const std::int16_t cls = amb_class(combination);
            bool shared = false;
            // Looks back for an observable of the same class in this baseline. A shared set skips
            // the steps below, so its unfixed arcs are counted once and its references are
            // assigned once.
            for (std::uint16_t e = 0; e < o && !shared; ++e) {
                RunObservable& earlier = baseline.observables[e];
                if (earlier.ambiguities && amb_class(earlier.observable[1]) == cls) {
                    observable.ambiguities = earlier.ambiguities;
                    shared = true;
                }
            }
            if (shared) continue;
            double d = 0.0;
            std::int32_t unfixed = 0;
            if (std::int16_t status = amb_build_set(run, &baseline, cls, &observable, 1, &d, &unfixed); status != 0)
                return amb_build_abort(run, status, __LINE__);
            total += unfixed;
            if (d > largest) largest = d;
            if (std::int16_t status = amb_assign_reference(observable.ambiguities, &baseline); status != 0)
                return amb_build_abort(run, status, __LINE__);
        }
    }
    if (deviation) *deviation = largest;
    if (total == 0 && (run->pass_kind == 2 || run->pass_kind == 4) &&
        (run->processing_mode == 2 || run->processing_mode == 5))
        return 10;
    return 0;
}

// Builds a set into a copy of the observable and throws it away, so the observable's own set and
// its references are untouched. The tracking chart is switched off. A build that fails also yields
// 0, so 0 does not prove that the arcs are all fixed.
std::int32_t amb_count_open(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable)
{
    RunObservable copy = *observable;
    copy.ambiguities = nullptr;
    std::int32_t count = 0;
    if (amb_build_set(run, baseline, amb_class(observable->observable[1]), &copy, 0, nullptr, &count) != 0) return 0;
    amb_free_set(copy.ambiguities);
    return count;
}

// Finds the next stretch in which arcs follow one another without a hole, starting strictly after
// t, and moves t to its end. With arcs 10-100, 80-200 and 250-300, successive calls give 10-200,
// then 250-300, then -1. On -1 start and end are zero and t is unchanged.
std::int16_t amb_next_span(const AmbiguitySet* set, GpsTime* t, GpsTime* start, GpsTime* end)
{
    *start = GPS_TIME_ZERO;
    *end = GPS_TIME_ZERO;
    const AmbArc* first = nullptr;
    double best = 0.0;
    for (std::uint16_t i = 0; i < set->count; ++i) {
        const AmbSatellite& s = set->satellites[i];
        if (s.sv == AMB_GROUP_SV) continue;
        for (std::uint16_t a = 0; a < s.arc_count; ++a) {
            const double after = gps_time_diff(&s.arcs[a].start, t);
            if (after > 0.0 && (!first || after < best)) {
                first = &s.arcs[a];
                best = after;
            }
        }
    }
    if (!first) return -1;
    *start = first->start;
    *end = first->end;
    *t = first->end;
    // Extends the stretch by the arc that covers t and reaches farthest beyond it. An arc that
    // starts exactly at t still joins. Each turn moves t strictly forward to the end of some arc,
    // so the loop ends.
    for (;;) {
        const AmbArc* longest = nullptr;
        double reach = 0.0;
        for (std::uint16_t i = 0; i < set->count; ++i) {
            const AmbSatellite& s = set->satellites[i];
            if (s.sv == AMB_GROUP_SV) continue;
            for (std::uint16_t a = 0; a < s.arc_count; ++a) {
                const AmbArc& arc = s.arcs[a];
                const double beyond = gps_time_diff(&arc.end, t);
                if (gps_time_diff(&arc.start, t) <= 0.0 && beyond > 0.0 && (!longest || beyond > reach)) {
                    longest = &arc;
                    reach = beyond;
                }
            }
        }
        if (!longest) break;
        *end = longest->end;
        *t = longest->end;
    }
    return 0;
}

// Gives the group records in the segment their references. Of records 0-100, 90-200 and 300-400,
// the first becomes a reference with value 0, the second takes over its reference and group id,
// and the third starts afresh. Each record is compared with the last one handled, so the order in
// the array matters.
void amb_reset_groups(AmbiguitySet* set, const GpsTime* from, const GpsTime* to)
{
    AmbSatellite* groups = amb_find_satellite(set, AMB_GROUP_SV);
    if (!groups) return;
    AmbArc* previous = nullptr;
    for (std::uint16_t g = 0; g < groups->arc_count; ++g) {
        AmbArc& record = groups->arcs[g];
        if (!amb_spans_overlap(&record.start, &record.end, from, to)) continue;
        if (!previous || !amb_spans_overlap(&record.start, &record.end, &previous->start, &previous->end)) {
            record.reference = 1;
            record.value = 0.0;
            record.variance = 0.0;
            record.state = AMB_STORED_FIXED;
            // Points into the group array itself, so no record may be appended after this: a
            // resize could move the array.
            record.reference_arc = &record;
        } else {
            record.reference_arc = previous->reference_arc;
            record.group_id = previous->group_id;
            record.state = previous->state;
        }
        previous = &record;
    }
}

// Walks the connected segments of the set and picks one reference arc in each, to which the
// segment's other arcs then point. A fixed arc is preferred to an open one, and a longer arc to a
// shorter.
std::int16_t amb_assign_reference(AmbiguitySet* set, const RunBaseline* baseline)
{
    if (!set) return 12;
    // 21600 s is six hours; up to that length the baseline's own reference satellite may be
    // chosen.
    const bool isShort = gps_time_diff_int(&baseline->span_end, &baseline->span_start) <= 21600;
    GpsTime t = GPS_TIME_ZERO;
    GpsTime from;
    GpsTime to;
    auto length = [](const AmbArc* a) { return gps_time_diff_int(&a->end, &a->start); };
    while (amb_next_span(set, &t, &from, &to) == 0) {
        AmbArc* longestFixed = nullptr;
        AmbArc* longestOpen = nullptr;
        AmbArc* preferred = nullptr;
        for (std::uint16_t i = 0; i < set->count; ++i) {
            AmbSatellite& s = set->satellites[i];
            if (s.sv == AMB_GROUP_SV) continue;
            AmbArc* svFixed = nullptr;
            AmbArc* svOpen = nullptr;
            for (std::uint16_t a = 0; a < s.arc_count; ++a) {
                AmbArc* arc = &s.arcs[a];
                if (!amb_arc_inside(*arc, &from, &to)) continue;
                // Binds to the fixed or the open candidate, so one comparison serves both. On
                // equal lengths the arc found first stays.
                AmbArc*& slot = arc->fixed ? svFixed : svOpen;
                if (!slot || length(arc) > length(slot)) slot = arc;
            }
            if (svFixed && (!longestFixed || length(svFixed) > length(longestFixed))) longestFixed = svFixed;
            if (svOpen && (!longestOpen || length(svOpen) > length(longestOpen))) longestOpen = svOpen;
            // The baseline's reference satellite qualifies just when it has a single arc in the
            // whole set, that is, no break anywhere.
            if (s.sv == baseline->reference_sv && s.arc_count == 1 && (svFixed || svOpen))
                preferred = svFixed ? svFixed : svOpen;
        }
        AmbArc* chosen = nullptr;
        // In a short baseline the preferred satellite wins even over longer arcs, unless it is
        // still open while another satellite has a fixed arc. Then the longest fixed arc is taken.
        if (isShort && preferred)
            chosen = (!preferred->fixed && longestFixed) ? longestFixed : preferred;
        else
            chosen = longestFixed ? longestFixed : longestOpen;
        if (!chosen) {
            log_printf(LOG_ERROR, "No reference SV assigned for segment %8.1lf %8.1lf\n", from.seconds, to.seconds);
            return 12;
        }
        chosen->reference = 1;
        for (std::uint16_t i = 0; i < set->count; ++i) {
            AmbSatellite& s = set->satellites[i];
            if (s.sv == AMB_GROUP_SV) continue;
            for (std::uint16_t a = 0; a < s.arc_count; ++a)
                if (amb_arc_inside(s.arcs[a], &from, &to)) s.arcs[a].reference_arc = chosen;
        }
        amb_reset_groups(set, &from, &to);
        t = to;
    }
    return 0;
}

// Moves the satellite's current index to an arc that fits the epoch and returns 0, or returns -1
// and leaves the index alone. The current arc is tried first, so the choice does not flip at a
// shared epoch: with arcs 0-100 and 100-200, epoch 100 stays in the first and 101 moves to the
// second.
std::int16_t amb_select_arc(AmbSatellite* satellite, const GpsTime* epoch, const GpsTime* spanEnd)
{
    if (!satellite || satellite->arc_count == 0) return -1;
    if (satellite->current < satellite->arc_count && amb_arc_contains(satellite->arcs[satellite->current], epoch))
        return 0;
    for (std::uint16_t a = 0; a < satellite->arc_count; ++a)
        if (a != satellite->current && amb_arc_contains(satellite->arcs[a], epoch)) {
            satellite->current = a;
            return 0;
        }
    // With a span end given, an arc that merely overlaps the span from epoch to spanEnd is
    // accepted too, again the current one first.
    if (!spanEnd) return -1;
    auto overlaps = [&](std::uint16_t a) {
        return amb_spans_overlap(&satellite->arcs[a].start, &satellite->arcs[a].end, epoch, spanEnd);
    };
    if (satellite->current < satellite->arc_count && overlaps(satellite->current)) return 0;
    for (std::uint16_t a = 0; a < satellite->arc_count; ++a)
        if (a != satellite->current && overlaps(a)) {
            satellite->current = a;
            return 0;
        }
    return -1;
}

// Widens a gap of one satellite to the narrowest break that another satellite shows around it. For
// a gap of 100-110, a satellite with arcs 0-95 and 130-200 offers 95-130, and one with 0-105 and
// 120-200 offers 100-120, which wins with 20 s against 35 s. With no candidate the gap is
// unchanged.
void amb_bridge_gap(const AmbiguitySet* set, std::uint8_t sv, GpsTime* from, GpsTime* to)
{
    const AmbArc* bestFrom = nullptr;
    GpsTime candidateFrom{};
    GpsTime candidateTo{};
    std::int32_t bestDistance = 0;
    for (std::uint16_t i = 0; i < set->count; ++i) {
        const AmbSatellite& s = set->satellites[i];
        if (s.sv == AMB_GROUP_SV || s.sv == sv) continue;
        GpsTime before = GPS_TIME_ZERO;
        GpsTime after = GPS_TIME_LATEST;
        bool atStart = false;
        bool atEnd = false;
        for (std::uint16_t a = 0; a < s.arc_count; ++a) {
            const AmbArc& arc = s.arcs[a];
            if (amb_arc_contains(arc, from)) atStart = true;
            if (amb_arc_contains(arc, to)) atEnd = true;
            if (gps_time_diff(&arc.end, from) <= 0.0 && gps_time_diff(&arc.end, &before) > 0.0) before = arc.end;
            if (gps_time_diff(&arc.start, to) >= 0.0 && gps_time_diff(&arc.start, &after) < 0.0) after = arc.start;
        }
        if (atStart) before = *from;
        if (atEnd) after = *to;
        if (atStart && atEnd) return;  // another satellite tracked across: the gap stays
        // One of the starting values is still in place: this satellite has no arc on one side of
        // the gap and cannot offer a break.
        if (before.week <= 0 || after.week >= GPS_TIME_LATEST.week) continue;
        const std::int32_t distance = gps_time_diff_int(&after, &before);
        if (!bestFrom || distance < bestDistance) {
            // Serves as a mark that a candidate exists; the arc itself is not read afterwards.
            bestFrom = s.arcs;
            bestDistance = distance;
            candidateFrom = before;
            candidateTo = after;
        }
    }
    if (bestFrom) {
        *from = candidateFrom;
        *to = candidateTo;
    }
}

// Collects the breaks between successive arcs of each satellite, shortest first. A satellite with
// fewer than two arcs adds none, and a null set gives an empty list. The caller releases the
// result with amb_gap_list_free; null means that memory ran out.
LList* amb_gap_list(const AmbiguitySet* set)
{
    LList* gaps = llist_new();
    if (!gaps) {
        trace_error(amb_kModule, __LINE__);
        return nullptr;
    }
    for (std::uint16_t i = 0; set && i < set->count; ++i) {
        const AmbSatellite& s = set->satellites[i];
        if (s.sv == AMB_GROUP_SV) continue;
        for (std::uint16_t a = 1; a < s.arc_count; ++a) {
            GpsTime from = s.arcs[a - 1].end;
            GpsTime to = s.arcs[a].start;
            AmbGap* same = nullptr;
            for (LListNode* n = gaps->head; n && !same; n = n->next) {
                auto* g = static_cast<AmbGap*>(n->element);
                if (gps_time_compare(&g->from, &from) == 0 && gps_time_compare(&g->to, &to) == 0) same = g;
            }
            if (same) {
                same->sv_mask |= sv_bit(s.sv);
                ++same->sv_count;
                continue;
            }
            amb_bridge_gap(set, s.sv, &from, &to);
            auto* gap = static_cast<AmbGap*>(std::calloc(1, sizeof(AmbGap)));
            if (!gap || llist_insert(gaps, gap, LLIST_AT_TAIL) != 0) {
                // The list has not taken the element, so it is freed apart from the list. If the
                // allocation itself failed, this frees null, which does nothing.
                std::free(gap);
                amb_gap_list_free(gaps);
                trace_error(amb_kModule, __LINE__);
                return nullptr;
            }
            gap->from = from;
            gap->to = to;
            gap->length = gps_time_diff(&to, &from);
            gap->sv_mask = sv_bit(s.sv);
            gap->sv_count = 1;
        }
    }
    // An exchange sort that swaps the elements and leaves the nodes linked as they are: lengths
    // 30, 10, 20 become 10, 30, 20 and then 10, 20, 30.
    for (LListNode* p = gaps->head; p; p = p->next)
        for (LListNode* q = p->next; q; q = q->next)
            if (static_cast<AmbGap*>(q->element)->length < static_cast<AmbGap*>(p->element)->length)
                std::swap(p->element, q->element);
    return gaps;
}

// The gaps were allocated one by one in amb_gap_list, so each is freed before the nodes that lead
// to it go.
void amb_gap_list_free(LList* gaps)
{
    if (!gaps) return;
    for (LListNode* n = gaps->head; n; n = n->next) std::free(n->element);
    llist_free(gaps);
}

// Returns 1 when the arc that holds from does not reach to. With arcs 0-100 and 120-200, the
// interval 50-130 gives 1 and 50-90 gives 0. An unknown satellite, or one with no arc at from,
// gives 0 as well.
std::int16_t amb_arc_breaks(const AmbiguitySet* set, std::uint8_t sv, const GpsTime* from, const GpsTime* to)
{
    const AmbSatellite* s = amb_find_satellite(set, sv);
    if (!s) return 0;
    for (std::uint16_t a = 0; a < s->arc_count; ++a)
        if (amb_arc_contains(s->arcs[a], from)) return amb_arc_contains(s->arcs[a], to) ? 0 : 1;
    return 0;
}

// Keeps the arcs' parameter indices in step when parameters leave the estimate. With k = 5 and
// count = 1, index 5 becomes 0, 6 becomes 5 and 3 stays. Group records are renumbered along with
// the satellites' arcs.
std::int16_t amb_renumber_parameters(EstimatorRun* run, std::uint16_t k, std::uint16_t count)
{
    if (!run || !run->baselines) return 0;
    std::vector<AmbiguitySet*> done;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b)
        for (std::uint16_t o = 0; o < run->baselines[b].observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            AmbiguitySet* set = run->baselines[b].observables[o].ambiguities;
            // A missing set is treated as already done. Shared sets must be visited once, or their
            // indices would be lowered twice.
            bool seen = !set;
            for (AmbiguitySet* d : done) seen = seen || d == set;
            if (seen) continue;
            done.push_back(set);
            for (std::uint16_t i = 0; i < set->count; ++i)
                for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) {
                    std::uint16_t& index = set->satellites[i].arcs[a].param_index;
                    if (index == k)
                        index = 0;
                    else if (index > k)
                        index = static_cast<std::uint16_t>(index - count);
                }
        }
    return 0;
}

// Fills the estimator's hooks with this manager's functions, so the estimator can reach them
// without calling them by name. Calling it again stores the same functions.
void ambmngr_install_seams()
{
    EstimatorSeams& seams = estimator_seams();
    seams.amb_free_sets = [](EstimatorRun* run) { amb_free_sets(run); };
    seams.amb_build_sets = [](EstimatorRun* run, double* deviation) { return amb_build_sets(run, deviation); };
    seams.amb_renumber_parameters = [](EstimatorRun* run, std::uint16_t k, std::uint16_t shift) {
        amb_renumber_parameters(run, k, shift);
    };
}

namespace ambmngr_impl {

// Its constructor runs during static initialization, so linking this object into the program is
// enough to install the hooks.
const struct Installer {
    Installer() { ambmngr_install_seams(); }
} kInstaller;

}  // namespace ambmngr_impl
