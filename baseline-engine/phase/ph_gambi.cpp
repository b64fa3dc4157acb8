// The status register of the phase store, the ambiguity mode and phase model, and the table of
// estimation windows.
#include "baseline-engine/phase/ph_gambi.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/gpstime.h"

#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Passed to each trace_error call here together with the line number, so a trace entry points to
// the exact check that failed.
const char* const PH_GAMBI_MODULE = "ph_gambi";
// The window table grows by this many entries at a time. With entry 0 reserved, the first block
// holds ids 1 to 49, and asking for id 50 raises the capacity from 50 to 100.
constexpr std::int32_t PH_WINDOW_GROWTH = 50;

// One estimation window. A window's index in the table is its id, which ambiguity slots store as
// window_id, so entries must not be moved or reordered while such ids are in use.
struct PhWindow {
    GpsTime start;
    GpsTime end;
};

// Process-wide state behind the functions here. The member initialisers double as the reset
// values, because ph_gambi_reset_state assigns a fresh object.
struct PhAmbiguityState {
    std::int16_t code = 0;
    std::int16_t severity = 0;
    // 3 means that no mode has been applied yet. ph_set_ambiguity_mode stores only 1 or 2, so its
    // first call after start or reset does the full work whatever mode it is given.
    std::int32_t mode = 3;
    std::int32_t model = 3;
    // Owned here and grown with realloc, so it has to be released with free. Growth may move the
    // block; keep ids, not pointers into it.
    PhWindow* windows = nullptr;
    std::int32_t window_capacity = 0;
    std::int32_t window_count = 0;  // entries in use, entry 0 included once the table exists
    bool trace_set = false;
    GpsTime trace_from{};
    GpsTime trace_to{};
    bool table_error = false;  // a failure inside a table fill, read at its end
    bool edge_switch = true;   // while on, the edge check is skipped
};

// The state is a function-local static, built on first use, so it is ready even for a caller that
// runs during static initialisation.
PhAmbiguityState& phState()
{
    static PhAmbiguityState state;
    return state;
}

}  // namespace

// The pair is a register, not a queue: a new report overwrites the previous code and severity.
void ph_status_set(std::int16_t code, std::int16_t severity)
{
    phState().code = code;
    phState().severity = severity;
}

std::int16_t ph_status_code() { return phState().code; }
std::int32_t ph_status_severity() { return phState().severity; }

// Applies the mode first and the phase model second. The two are independent: a rejected model is
// traced and leaves the old model in place, but a mode change made just before it stands.
void ph_set_ambiguity_mode(std::int32_t mode, std::int32_t phaseModel)
{
    PhAmbiguityState& s = phState();
    // An unchanged mode skips the map rebuild, except while the stored mode is still the initial
    // 3.
    if (mode != s.mode || s.mode == 3) {
        // Any mode other than 2 is taken as 1, for the stored mode and for the marks alike.
        s.mode = mode == 2 ? 2 : 1;
        if (s.mode == 1)
            ph_remove_half_cycle_l2();
        else
            ph_restore_half_cycle_l2();
        // The maps are rebuilt after the half-cycle L2 marks have changed, so that they reflect
        // the new marks. A failed rebuild is traced, and the new mode stays stored.
        if (ph_rebuild_maps() != 0) trace_error(PH_GAMBI_MODULE, __LINE__);
    }
    if (phaseModel >= 3 && phaseModel <= 5)
        s.model = phaseModel;
    else
        trace_error(PH_GAMBI_MODULE, __LINE__);
}

// Either output may be null. Before the first ph_set_ambiguity_mode call both values read 3.
void ph_ambiguity_mode(std::int32_t* mode, std::int32_t* phaseModel)
{
    if (mode) *mode = phState().mode;
    if (phaseModel) *phaseModel = phState().model;
}

// Finds or registers the window from the context's start to the given end. Asking again for the
// same bounds returns the same id, so the table holds no duplicates. 0 means failure, either a
// null argument or no memory.
std::int32_t ph_window_id(const PhaseContext* context, const GpsTime* end)
{
    if (!context || !end) {
        trace_error(PH_GAMBI_MODULE, __LINE__);
        return 0;
    }
    PhAmbiguityState& s = phState();
    // Starts at 1 because entry 0 is a blank placeholder and must not match a window whose times
    // happen to be zero.
    for (std::int32_t i = 1; i < s.window_count; ++i)
        if (gps_time_compare(&s.windows[i].start, &context->start) == 0 && gps_time_compare(&s.windows[i].end, end) == 0)
            return i;
    if (s.window_count >= s.window_capacity) {
        const std::int32_t capacity = s.window_capacity + PH_WINDOW_GROWTH;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // valid; overwriting s.windows with null would lose the table and leave its count pointing
        // at nothing.
        auto* grown = static_cast<PhWindow*>(std::realloc(s.windows, sizeof(PhWindow) * static_cast<std::size_t>(capacity)));
        if (!grown) return 0;
        s.windows = grown;
        // On the first allocation, entry 0 is blanked and counted as used. Real ids therefore
        // begin at 1, and 0 stays free to mean no window.
        if (s.window_capacity == 0) {
            s.windows[0] = PhWindow{};
            s.window_count = 1;
        }
        s.window_capacity = capacity;
    }
    s.windows[s.window_count] = PhWindow{context->start, *end};
    // The post-increment returns the index just written and moves the count past it.
    return s.window_count++;
}

// Looks up an id from ph_window_id. Id 0, negative ids and ids not yet handed out give -1 and
// leave the outputs untouched.
std::int16_t ph_window_bounds(std::int32_t id, GpsTime* start, GpsTime* end)
{
    const PhAmbiguityState& s = phState();
    if (id <= 0 || id >= s.window_count) return -1;
    if (start) *start = s.windows[id].start;
    if (end) *end = s.windows[id].end;
    return 0;
}

// Sets the time range in which ambiguity queries are logged. A null bound leaves the earlier range
// as it was.
void ph_ambiguity_trace_window(const GpsTime* from, const GpsTime* to)
{
    if (!from || !to) return;
    phState().trace_set = true;
    phState().trace_from = *from;
    phState().trace_to = *to;
}

// Returns 0 without writing the outputs until a range has been set, and 1 afterwards.
int ph_ambiguity_trace_window_get(GpsTime* from, GpsTime* to)
{
    if (!phState().trace_set) return 0;
    if (from) *from = phState().trace_from;
    if (to) *to = phState().trace_to;
    return 1;
}

// Frees the table before the assignment, which would otherwise drop the only pointer to it. Window
// ids handed out earlier lose their meaning, and the mode returns to 3, so the next mode call
// rebuilds the maps again.
void ph_gambi_reset_state()
{
    std::free(phState().windows);
    phState() = PhAmbiguityState{};

}

// ---- ambiguity tables

namespace {

constexpr std::uint16_t PH_TEXT_AMBIGUITY_TRACE = 769;

// Traces the caller's line and yields -1, so a failing check can report and return in one
// statement.
std::int16_t gambiFail(int line)
{
    trace_error(PH_GAMBI_MODULE, line);
    return -1;
}

// Also raises table_error, which ph_ambiguity_select reads after the fill. This carries a failure
// out of nested calls whose own return value only leaves an entry unfilled.
std::int16_t gambiTableFail(int line)
{
    phState().table_error = true;
    return gambiFail(line);
}

// Stands in for a missing first record in ph_ambiguity_combine: its values add nothing and its
// clear flags keep the result from being marked present.
const SpanAmbiguity& gambiZeroRecord()
{
    static const SpanAmbiguity zero{};
    return zero;
}

// Kinds 1 and 3 look up maps by a pair of satellites. For other kinds ph_ambiguity_source_open
// passes 0 as the second satellite.
bool gambiPairKind(std::int16_t kind) { return kind == 1 || kind == 3; }

// Sums the linked and estimated seconds, float and fixed alike, as the weight of one leg when
// detours are compared.
double gambiDurations(const AmbiguitySummary& s)
{
    return s.float_linked_seconds + s.fixed_linked_seconds + s.float_estimate_seconds + s.fixed_estimate_seconds;
}

bool gambiContains(const AmbiguitySummary& s, std::uint8_t sv) { return s.sv1 == sv || s.sv2 == sv; }

// Meaningful only when sv is one of the summary's two satellites; for any other sv it returns sv1.
// Callers test gambiContains first.
std::uint8_t gambiOther(const AmbiguitySummary& s, std::uint8_t sv) { return s.sv1 == sv ? s.sv2 : s.sv1; }

// Copies the records out by value, so the caller can destroy the list and keep using the
// summaries.
std::vector<AmbiguitySummary> gambiSummaries(EngineList* list)
{
    std::vector<AmbiguitySummary> out;
    for (auto* s = static_cast<AmbiguitySummary*>(list_first(list, sizeof(AmbiguitySummary))); s;
         s = static_cast<AmbiguitySummary*>(list_next(list, sizeof(AmbiguitySummary))))
        out.push_back(*s);
    return out;
}

// The detour through an intermediate satellite x: first leg (s, x), second leg (r, x), scored by
// the smaller of the two legs' summed durations; a later route wins a tie. -1 when the context's
// kind has no pairs to go through.
int ph_ambiguity_detour(const PhaseContext* c, const std::vector<AmbiguitySummary>& summaries, std::uint8_t s, std::uint8_t r,
                std::uint8_t* via)
{
    if (c->kind < 1 || c->kind > 3) {
        gambiTableFail(__LINE__);
        return -1;
    }
    std::vector<const AmbiguitySummary*> usable;
    // Keeps summaries that touch either end and pass the context's filter, which spares the nested
    // loop below the rest.
    for (const AmbiguitySummary& m : summaries)
        if ((gambiContains(m, s) || gambiContains(m, r)) && ph_summary_passes(&m, c->filter)) usable.push_back(&m);
    bool found = false;
    double best = 0.0;
    for (const AmbiguitySummary* a : usable) {
        if (!gambiContains(*a, s)) continue;
        const std::uint8_t x = gambiOther(*a, s);
        if (x == r || x == s) continue;
        for (const AmbiguitySummary* b : usable) {
            // The second leg must be a different summary and join exactly r and x, in either
            // order.
            if (b == a || !gambiContains(*b, r) || !gambiContains(*b, x) || gambiOther(*b, r) != x) continue;
            // A route is as good as its weaker leg. Legs of 100 and 900 seconds score 100, so a
            // route with legs of 300 and 400 seconds, scoring 300, beats it.
            const double score = std::min(gambiDurations(*a), gambiDurations(*b));
            // The found test lets a first route with a score of 0 be accepted.
            if (!found || score >= best) {
                found = true;
                best = score;
                *via = x;
            }
        }
    }
    return found ? 1 : 0;
}

// Tells whether some summary that passes the filter joins s and r directly, with the kind deciding
// how ph_sv_pair_match compares the pairs.
bool gambiDirect(const PhaseContext* c, const std::vector<AmbiguitySummary>& summaries, std::uint8_t s, std::uint8_t r,
                 std::int16_t filter)
{
    for (const AmbiguitySummary& m : summaries)
        if (ph_sv_pair_match(c->kind, s, r, m.sv1, m.sv2) && ph_summary_passes(&m, filter)) return true;
    return false;
}

// Opens the first leg (a, b) and, when r is given, the second leg (r, x); the failure of either
// is traced.
int ph_ambiguity_sources_open(PhaseContext* c, AmbiguitySource* first, AmbiguitySource* second,
                              std::int16_t observable, std::uint8_t a, std::uint8_t b, std::uint8_t r, std::uint8_t x,
                              PhaseContext* bridging)
{
    if (ph_ambiguity_source_open(c, first, observable, a, b, bridging) != 0) {
        trace_error(PH_GAMBI_MODULE, __LINE__);
        return -1;
    }
    // Without a second leg r is 0, and so is the observable passed on. ph_ambiguity_source_open
    // then clears the source and reports success, so nothing from an earlier attempt remains in
    // it.
    if (ph_ambiguity_source_open(c, second, r != 0 ? observable : 0, r, x, bridging) != 0) {
        trace_error(PH_GAMBI_MODULE, __LINE__);
        return -1;
    }
    return 0;
}

// Opens the two legs of one half: 0 opened, 1 no route, -1 a source failed to open.
int ph_ambiguity_route(PhaseContext* c, std::uint8_t s, std::uint8_t r, std::int16_t observable,
               const std::vector<AmbiguitySummary>& summaries, PhaseContext* bridging, AmbiguitySource* first,
               AmbiguitySource* second)
{
    std::uint8_t a = s, b = r, x = 0;
    bool twoLegs = false;
    // A direct pair is preferred; the detour is searched only when there is none. With a detour
    // the legs become (s, x) and (r, x).
    if (!gambiDirect(c, summaries, s, r, c->filter)) {
        if (ph_ambiguity_detour(c, summaries, s, r, &x) == 1) {
            b = x;
            twoLegs = true;
        } else if (!gambiDirect(c, summaries, s, r, c->filter)) {  // the fallback filter is the context's
            return 1;
        }
    }
    return ph_ambiguity_sources_open(c, first, second, observable, a, b, twoLegs ? r : 0, x, bridging);
}

// One half of a combination: the observable to read, the factor applied to it, and the summaries
// used to find its route. The summaries are borrowed and must outlive the fill.
struct GambiHalf {
    std::int16_t observable;
    double coefficient;
    const std::vector<AmbiguitySummary>* summaries;
};

// 0 every entry filled, 1 not every one, -1 failure.
std::int16_t ph_ambiguity_fill(PhaseContext* c, const std::uint8_t* svs, std::int16_t bridge, const GambiHalf& h1,
                       const GambiHalf* h2)
{
    PhaseContext* bridging = nullptr;
    // A bridging context is built only when observable 1 or 2 is to be formed from other
    // observables. Its maps let ph_source_seek carry a record across a gap.
    if ((bridge == 1 || bridge == 2) && h1.observable != 1 && h1.observable != 2) {
        bridging = ph_context_create(&c->start, &c->end, bridge, c->kind, c->file1, c->file2, c->cursor_mode);
        if (!bridging) return gambiTableFail(__LINE__);
    }
    bool all = true;
    for (std::int16_t i = 0; i < c->count; ++i) {
        AmbiguityWork& w = c->ambiguities[i];
        // Entries filled by an earlier pass are kept, so a later pass with another combination
        // only completes what is still open.
        if (w.filled) continue;
        w.sv = svs[i];
        w.reference_sv = c->reference_sv;
        // No route and a source that fails to open have the same effect here: the entry stays
        // unfilled and the loop goes on to the next satellite.
        if (ph_ambiguity_route(c, w.sv, w.reference_sv, h1.observable, *h1.summaries, bridging, &w.source1, &w.source2) ==
            0) {
            w.observable1 = h1.observable;
            w.coefficient1 = h1.coefficient;
            if (h2) {
                if (ph_ambiguity_route(c, w.sv, w.reference_sv, h2->observable, *h2->summaries, bridging, &w.source3,
                               &w.source4) == 0) {
                    w.observable2 = h2->observable;
                    w.coefficient2 = h2->coefficient;
                    // Set only once both halves have their sources. An entry with just the first
                    // half stays open and is routed again from the start in a later pass.
                    w.filled = 1;
                }
            } else {
                // A single-observable entry clears the second half, so ph_ambiguity_position and
                // ph_ambiguity_combine see no map and no record there.
                w.source3 = AmbiguitySource{};
                w.source4 = AmbiguitySource{};
                w.observable2 = 0;
                w.coefficient2 = 0.0;
                w.filled = 1;
            }
        }
        if (!w.filled) all = false;
    }
    ph_context_free(bridging);
    return all ? 0 : 1;
}

// Both ends of the range count as inside.
bool gambiTimeIn(const GpsTime* t, const GpsTime* from, const GpsTime* to)
{
    return gps_time_compare(from, t) <= 0 && gps_time_compare(t, to) <= 0;
}

void ph_ambiguity_trace(const GpsTime* t)
{
    const PhAmbiguityState& s = phState();
    // A range whose two week numbers are both 0 switches the trace off, even though it has been
    // set.
    if (!s.trace_set || (s.trace_from.week == 0 && s.trace_to.week == 0)) return;
    if (!gambiTimeIn(t, &s.trace_from, &s.trace_to)) return;
    char text[300];
    // The resource text serves as the format string, so its placeholders must match an int week
    // followed by the seconds, in that order.
    std::snprintf(text, sizeof text, res_string(PH_TEXT_AMBIGUITY_TRACE), static_cast<int>(t->week), t->seconds);
    log_text(9, text);
}

// Walks from the span toward the time: forward past spans that end before it, then back past
// spans that start after it. The span reached, with the spans on either side of the time when
// it lies in a gap or beyond an end.
MapSpan* ph_span_walk_to(MapSpan* span, const GpsTime* t, MapSpan** earlier, MapSpan** later)
{
    while (span->next && gps_time_compare(t, &span->end) > 0) span = span->next;
    while (span->previous && gps_time_compare(t, &span->start) < 0) span = span->previous;
    // In a gap the walk ends on the span before it. With spans 0 to 10 and 20 to 30 and time 15,
    // it goes forward to the second, then back to the first, giving the first as earlier and the
    // second as later. Before the first span earlier is null; after the last one later is null.
    if (gps_time_compare(t, &span->end) > 0) {
        *earlier = span;
        *later = span->next;
    } else if (gps_time_compare(t, &span->start) < 0) {
        *earlier = span->previous;
        *later = span;
    } else {
        *earlier = span;
        *later = span;
    }
    return span;
}

}  // namespace

// Judges a summary by its counts of estimated spans, not by durations. A null summary or an
// unknown filter value does not pass.
int ph_summary_passes(const AmbiguitySummary* s, std::int16_t filter)
{
    if (!s) return 0;
    switch (filter) {
    case PH_FILTER_FIXED: return s->fixed_estimate_spans > 0 ? 1 : 0;
    case PH_FILTER_FLOAT: return s->float_estimate_spans > 0 ? 1 : 0;
    case PH_FILTER_ESTIMATE: return s->fixed_estimate_spans > 0 || s->float_estimate_spans > 0 ? 1 : 0;
    case PH_FILTER_ANY: return 1;
    default: return 0;
    }
}

// Negative values are kept out of the sum: 2 and 3 give 5, -1 and 3 give 3, and -1 and -4 give -1,
// the one nearer zero.
double ph_quality_combine(double a, double b)
{
    if (a >= 0.0 && b >= 0.0) return a + b;
    if (a < 0.0 && b < 0.0) return a > b ? a : b;
    return a >= 0.0 ? a : b;
}

// Binds a source to the map for one observable and satellite or pair, and sets its starting span.
// Observable 0 is a valid request for an empty source. A map in which no span carries a record for
// the observable still opens, with span and record left null.
std::int16_t ph_ambiguity_source_open(PhaseContext* c, AmbiguitySource* source, std::int16_t observable,
                                      std::uint8_t sv1, std::uint8_t sv2, PhaseContext* bridging)
{
    if (!c || !source) return gambiFail(__LINE__);
    *source = AmbiguitySource{};
    if (observable == 0) return 0;
    const std::int16_t slot = ph_map_slot_of(observable);
    if (slot < 0) return gambiFail(__LINE__);
    const bool pair = gambiPairKind(c->kind);
    std::int16_t orientation = 1;
    PhaseMap* map = ph_sv_table_map(c->sv_table, c->kind, slot, sv1, pair ? sv2 : 0, &orientation, 0);
    if (!map) return -1;
    if (bridging) {
        PhaseMap* b = ph_context_map(bridging, sv1, pair ? sv2 : 0);
        if (!b || !b->head) return gambiFail(__LINE__);
        source->bridge = b;
        source->bridge_span = b->head;
        // The change counts of the map and the bridge are remembered so that ph_source_seek can
        // tell when its saved span pointers are out of date.
        source->bridge_change_count = b->change_count;
    }
    source->orientation = orientation;
    source->map = map;
    source->change_count = map->change_count;
    source->sv1 = sv1;
    source->sv2 = sv2;
    // Starts at the first span that has a record for this observable; the 0 argument is the same
    // one used for the lookups in ph_source_seek.
    for (MapSpan* s = map->head; s; s = s->next)
        if (SpanAmbiguity* r = ph_span_ambiguity(s, observable, 0)) {
            source->span = s;
            source->record = r;
            break;
        }
    return 0;
}

// Moves the source to the span for time t and loads its record. The span is kept between calls, so
// queries in time order walk only a short way. If the map has no usable span at t, the bridge may
// justify borrowing the record of a neighbouring span.
std::int16_t ph_source_seek(AmbiguitySource* source, std::int16_t observable, const GpsTime* t)
{
    if (!source || !source->map || !t) return -1;
    PhaseMap* map = source->map;
    // After a map change the saved span may no longer belong to the list, so the walk restarts
    // from the head instead of following the old pointer.
    if (!source->span || map->change_count != source->change_count) {
        source->change_count = map->change_count;
        source->span = map->head;
        if (!source->span) return -1;
    }
    if (ph_span_contains(source->span, t)) {
        source->record = ph_span_ambiguity(source->span, observable, 0);
        return 0;
    }
    MapSpan* earlier = nullptr;
    MapSpan* later = nullptr;
    source->span = ph_span_walk_to(source->span, t, &earlier, &later);
    source->record = ph_span_ambiguity(source->span, observable, 0);
    if (ph_span_contains(source->span, t) && source->record) return 0;
    if (!source->bridge) return -1;
    PhaseMap* bridge = source->bridge;
    if (!source->bridge_span || bridge->change_count != source->bridge_change_count) {
        source->bridge_change_count = bridge->change_count;
        source->bridge_span = bridge->head;
        if (!source->bridge_span) return -1;
    }
    MapSpan* be = nullptr;
    MapSpan* bl = nullptr;
    source->bridge_span = ph_span_walk_to(source->bridge_span, t, &be, &bl);
    if (!ph_span_contains(source->bridge_span, t)) return -1;
    MapSpan* chosen = nullptr;
    // The bridge span covering t must also reach the end of the earlier span or the start of the
    // later one; that contact links the neighbour's record to t. With spans 0 to 10 and 20 to 30
    // and a bridge span 8 to 17, time 15 takes the first. The earlier span wins when both qualify.
    if (earlier && ph_span_contains(source->bridge_span, &earlier->end))
        chosen = earlier;
    else if (later && ph_span_contains(source->bridge_span, &later->start))
        chosen = later;
    if (!chosen) return -1;
    source->span = chosen;
    source->record = ph_span_ambiguity(chosen, observable, 0);
    return source->record ? 0 : -1;
}

// Seeks all bound sources to t, the first half with observable1 and the second with observable2.
// Sources without a map are skipped, except the first, which is required. One failed seek makes
// the entry unusable at t.
int ph_ambiguity_position(AmbiguityWork* w, const GpsTime* t)
{
    if (!w || !w->source1.map) {
        trace_error(PH_GAMBI_MODULE, __LINE__);
        return 0;
    }
    if (ph_source_seek(&w->source1, w->observable1, t) != 0) return 0;
    if (w->source2.map && ph_source_seek(&w->source2, w->observable1, t) != 0) return 0;
    if (w->source3.map && ph_source_seek(&w->source3, w->observable2, t) != 0) return 0;
    if (w->source4.map && ph_source_seek(&w->source4, w->observable2, t) != 0) return 0;
    return 1;
}

void ph_ambiguity_combine(const PhaseContext* c, const AmbiguityWork* w, AmbiguityValue* v)
{
    const double f = c->file_orientation;
    const double e1 = f * w->coefficient1;
    const double e2 = f * w->coefficient2;
    const SpanAmbiguity* r1 = w->source1.record ? w->source1.record : &gambiZeroRecord();
    const SpanAmbiguity* r2 = w->source2.record;
    const SpanAmbiguity* r3 = w->source3.record;
    // The fourth record is the second leg of the second half, so it counts only when the third is
    // there.
    const SpanAmbiguity* r4 = r3 ? w->source4.record : nullptr;
    const double o1 = w->source1.orientation, o2 = w->source2.orientation;
    const double o3 = w->source3.orientation, o4 = w->source4.orientation;
    *v = AmbiguityValue{};
    v->filled = 1;
    v->sv = w->sv;
    v->reference_sv = w->reference_sv;
    // Pass 0 handles the float slot and pass 1 the fixed slot, with the same arithmetic for offset
    // and estimate.
    for (int k = 0; k < 2; ++k) {
        auto term = [&](double AmbiguitySlot::*field) {
            // Subtracting the legs cancels the intermediate satellite: (s - x) - (r - x) = s - r.
            // With 7 for the first leg and 4 for the second, the half is 3. The orientation
            // factors are applied first, because a map may hold its pair in the opposite order.
            double half1 = o1 * (r1->slot[k].*field) - (r2 ? o2 * (r2->slot[k].*field) : 0.0);
            double half2 = r3 ? o3 * (r3->slot[k].*field) - (r4 ? o4 * (r4->slot[k].*field) : 0.0) : 0.0;
            return e1 * half1 + e2 * half2;
        };
        const double offset = term(&AmbiguitySlot::offset);
        const double estimate = term(&AmbiguitySlot::estimate);
        double reserved = r1->slot[k].reserved;
        double quality = r2 ? ph_quality_combine(r1->slot[k].quality, r2->slot[k].quality) : r1->slot[k].quality;
        bool present = (r1->slot[k].flags & PH_AMB_ESTIMATE) != 0;
        for (const SpanAmbiguity* r : {r2, r3, r4}) {
            if (!r) continue;
            reserved += r->slot[k].reserved;
            // The result counts as present only if all contributing records carry an estimate; one
            // leg without it clears the mark.
            present = present && (r->slot[k].flags & PH_AMB_ESTIMATE) != 0;
        }
        for (const SpanAmbiguity* r : {r3, r4}) {
            if (!r) continue;
            quality = k == 0 ? quality + r->slot[0].quality : ph_quality_combine(quality, r->slot[1].quality);
        }
        if (k == 0) {
            v->float_offset = offset;
            v->float_reserved = reserved;
            v->float_estimate = estimate;
            v->float_quality = quality;
            // The window id comes from the first record alone, even when other records contribute
            // to the value.
            v->float_window_id = r1->slot[0].window_id;
            v->float_present = present ? 1 : 0;
        } else {
            v->fixed_offset = offset;
            v->fixed_reserved = reserved;
            v->fixed_estimate = estimate;
            v->fixed_quality = quality;
            v->fixed_window_id = r1->slot[1].window_id;
            v->fixed_present = present ? 1 : 0;
        }
    }
}

// Tries the direct observable first, then forms the remaining entries from observable1 and
// observable2. A direct value of 0 skips the first step. The result is that of ph_ambiguity_fill:
// 0 complete, 1 partly filled, -1 failed.
std::int16_t ph_ambiguity_select_pairs(PhaseContext* c, const std::uint8_t* svs, std::int16_t direct,
                                       std::int16_t observable1, double coefficient1, std::int16_t observable2,
                                       double coefficient2)
{
    if (!c || !svs) return gambiTableFail(__LINE__);
    EngineList* lists[3] = {list_create(), list_create(), list_create()};
    const std::int16_t observables[3] = {direct, observable1, observable2};
    std::vector<AmbiguitySummary> summaries[3];
    bool ok = lists[0] && lists[1] && lists[2];
    for (int k = 0; k < 3 && ok; ++k) {
        if (observables[k] == 0) continue;
        ok = ph_ambiguity_summary(c, observables[k], lists[k]) == 0;
        if (ok) summaries[k] = gambiSummaries(lists[k]);
    }
    // The lists can go before the fill starts because the summaries were copied into the vectors;
    // this also covers the path where a summary failed.
    for (EngineList* l : lists)
        if (l) list_destroy(l);
    if (!ok) return gambiTableFail(__LINE__);
    if (direct != 0) {
        const std::int16_t r = ph_ambiguity_fill(c, svs, 0, GambiHalf{direct, 1.0, &summaries[0]}, nullptr);
        // Stops when everything is filled or on failure. Only a result of 1 goes on to the
        // combination.
        if (r <= 0) return r;
    }
    const GambiHalf h2{observable2, coefficient2, &summaries[2]};
    return ph_ambiguity_fill(c, svs, direct, GambiHalf{observable1, coefficient1, &summaries[1]}, &h2);
}

std::int16_t ph_ambiguity_select_model(PhaseContext* c, const std::uint8_t* svs)
{
    if (!c) return gambiFail(__LINE__);
    const std::int32_t mode = phState().mode;
    const std::int32_t model = phState().model;
    constexpr double a1 = PH_IONO_FREE_A1;
    constexpr double a2 = PH_IONO_FREE_A2;
    switch (c->observable) {
    // Observable 3 is 1 minus 2 and observable 4 is 1 plus 2, as the cases below show, so half
    // their sum gives 1 back. With values 5 and 3, observable 4 is 8 and observable 3 is 2: 0.5 *
    // 8 + 0.5 * 2 = 5.
    case 1: return ph_ambiguity_select_pairs(c, svs, 1, 4, 0.5, 3, 0.5);
    // Half the difference gives observable 2: with the same numbers, 0.5 * 8 - 0.5 * 2 = 3.
    case 2: return ph_ambiguity_select_pairs(c, svs, 2, 4, 0.5, 3, -0.5);
    case 3: return ph_ambiguity_select_pairs(c, svs, 3, 1, 1.0, 2, -1.0);
    case 4: return ph_ambiguity_select_pairs(c, svs, 4, 1, 1.0, 2, 1.0);
    case 5:
        if (model == 4) return ph_ambiguity_select_pairs(c, svs, 0, 1, a1, 2, a2);
        if (model == 3) {
            // The same combination as model 4, a1 * N1 + a2 * N2, written in the sum and the
            // difference. Multiplied out, N1 gets (a1 + a2 + a1 - a2) / 2 = a1, and N2 gets a2.
            if (mode == 1) return ph_ambiguity_select_pairs(c, svs, 0, 4, (a1 + a2) / 2.0, 3, (a1 - a2) / 2.0);
            return gambiFail(__LINE__);
        }
        if (model == 5) {
            // Again a1 * N1 + a2 * N2: (a1 + a2) * N1 - a2 * (N1 - N2) leaves exactly that.
            if (mode == 1) return ph_ambiguity_select_pairs(c, svs, 0, 1, a1 + a2, 3, -a2);
            if (mode == 2) return ph_ambiguity_select_pairs(c, svs, 0, 1, a1 + a2, 3, -a2 / 2.0);
            return -1;
        }
        return gambiFail(__LINE__);
    default: return gambiFail(__LINE__);
    }
}

// Builds the context's table, one entry per satellite against the reference.
// ph_ambiguity_select_model picks the combination, ph_ambiguity_select_pairs the summaries, and
// ph_ambiguity_fill the routes and sources that ph_ambiguity_query later reads. Entries can remain
// unfilled on success. The old table is freed first, so svs must not point into it.
std::int16_t ph_ambiguity_select(PhaseContext* c, const std::uint8_t* svs, std::int16_t count,
                                 std::uint8_t referenceSv, std::int16_t filter)
{
    PhAmbiguityState& s = phState();
    if (!c || filter < PH_FILTER_FIXED || filter > PH_FILTER_ANY || count < 0 || (count > 0 && !svs))
        return gambiTableFail(__LINE__);
    s.table_error = false;
    std::free(c->ambiguities);
    c->ambiguities = nullptr;
    c->count = 0;
    if (count > 0) {
        // Zeroed memory matters: the fill relies on filled being 0 in a new entry.
        c->ambiguities = static_cast<AmbiguityWork*>(std::calloc(static_cast<std::size_t>(count), sizeof(AmbiguityWork)));
        if (!c->ambiguities) return gambiTableFail(__LINE__);
    }
    c->reference_sv = referenceSv;
    c->count = count;
    c->filter = filter;
    std::int16_t r = ph_ambiguity_select_model(c, svs);
    // A second pass with the widest filter completes entries the requested filter left open,
    // without touching those already filled. The caller's filter is then restored, so a later
    // rebuild starts strictly again.
    if (r == 1) {
        c->filter = PH_FILTER_ANY;
        r = ph_ambiguity_select_model(c, svs);
        c->filter = filter;
    }
    if (r < 0) s.table_error = true;
    if (s.table_error) return gambiFail(__LINE__);
    // Stored only on success. ph_ambiguity_query compares it with the current map generation to
    // decide whether the sources still hold.
    c->generation = ph_map_generation();
    if (!s.edge_switch) ph_ambiguity_edge_check(c);
    return 0;
}

// Evaluates the selected table at time t. The values array needs room for one entry per selected
// satellite, in selection order. A satellite that cannot be evaluated still gets its entry, with
// only its satellite numbers set, and is counted in entries.
std::int16_t ph_ambiguity_query(PhaseContext* c, const GpsTime* t, AmbiguityValue* values, std::int16_t* entries,
                                std::int16_t* floatCount, std::int16_t* fixedCount)
{
    if (!c || !t || !values || !entries) return gambiTableFail(__LINE__);
    ph_ambiguity_trace(t);
    phState().table_error = false;
    if (c->count <= 0 || !c->ambiguities) return gambiFail(__LINE__);
    // The sources hold pointers into the maps, so a new map generation requires a fresh selection
    // before they are read.
    if (c->generation != ph_map_generation()) {
        // The satellite numbers are copied out because ph_ambiguity_select frees the array they
        // are stored in.
        std::vector<std::uint8_t> svs(static_cast<std::size_t>(c->count));
        for (std::int16_t i = 0; i < c->count; ++i) svs[static_cast<std::size_t>(i)] = c->ambiguities[i].sv;
        if (ph_ambiguity_select(c, svs.data(), c->count, c->reference_sv, c->filter) != 0) return gambiFail(__LINE__);
    }
    std::int16_t n = 0, floats = 0, fixes = 0;
    for (std::int16_t i = 0; i < c->count; ++i) {
        AmbiguityWork& w = c->ambiguities[i];
        AmbiguityValue& v = values[i];
        ++n;
        if (w.filled && ph_ambiguity_position(&w, t)) {
            ph_ambiguity_combine(c, &w, &v);
            floats = static_cast<std::int16_t>(floats + v.float_present);
            fixes = static_cast<std::int16_t>(fixes + v.fixed_present);
        } else {
            v = AmbiguityValue{};
            v.sv = w.sv;
            v.reference_sv = w.reference_sv;
        }
    }
    *entries = n;
    if (floatCount) *floatCount = floats;
    if (fixedCount) *fixedCount = fixes;
    return 0;
}

// ---- edge check

void ph_ambiguity_edge_switch(int on) { phState().edge_switch = on != 0; }

// Places the window in which the span's ambiguity was estimated relative to the context: 1 before
// it, 2 overlapping it, 3 after it, 0 undecided. With first set, the earliest overlapping span is
// examined and only 1 or 2 can result; otherwise the last one, with 2 or 3.
std::int16_t ph_source_window_class(const PhaseContext* c, const AmbiguitySource* source, std::int16_t observable,
                                    int first)
{
    if (!c || !source || !source->map) return 0;
    MapSpan* span = nullptr;
    if (first) {
        span = ph_map_first_overlap(source->map, &c->start, &c->end);
    } else {
        // Runs from the tail backwards, so the first hit is the last span overlapping the context.
        for (MapSpan* s = source->map->tail; s && !span; s = s->previous)
            if (gps_time_overlap(&s->start, &s->end, &c->start, &c->end, nullptr, nullptr) == 0) span = s;
    }
    const SpanAmbiguity* r = span ? ph_span_ambiguity(span, observable, 0) : nullptr;
    if (!r) return 0;
    // The fixed estimate is preferred, and the float one is used only when no fixed one is
    // flagged.
    const int slot = (r->slot[1].flags & PH_AMB_ESTIMATE) ? 1 : (r->slot[0].flags & PH_AMB_ESTIMATE) ? 0 : -1;
    if (slot < 0) return 0;
    GpsTime ws{}, we{};
    if (ph_window_bounds(r->slot[slot].window_id, &ws, &we) != 0) return 0;
    if (gps_time_overlap(&ws, &we, &c->start, &c->end, nullptr, nullptr) == 0) return 2;
    if (first && gps_time_compare(&we, &c->start) < 0) return 1;
    if (!first && gps_time_compare(&ws, &c->end) > 0) return 3;
    return 0;
}

// Flags a slip near one edge of the context so that the ambiguity no longer runs across it.
// Observable 1 takes the nearer bounds, previous and next; others take the wider pair, earliest
// and latest.
std::int16_t ph_ambiguity_edge_cut(PhaseContext* c, std::int16_t observable, std::uint8_t sv, std::uint8_t reference,
                                   const GpsTime* time, int keepEarlier)
{
    GpsTime previous{}, next{}, earliest{}, latest{};
    if (ph_phase_bounds(c->file1, 0, sv, time, 11, &previous, &next, &earliest, &latest) != 0)
        return gambiFail(__LINE__);
    GpsTime* from = observable == 1 ? &previous : &earliest;
    GpsTime* to = observable == 1 ? &next : &latest;
    const std::int16_t r = keepEarlier ? ph_flag_slip_keep_earlier(c, from, to, sv, reference, nullptr)
                                       : ph_flag_slip_keep_later(c, from, to, sv, reference, nullptr);
    if (r != 0) trace_error(PH_GAMBI_MODULE, __LINE__);
    return r;
}

// Looks for ambiguities that come from windows outside the context and would be mixed with others,
// and cuts them at the edge. The first pass handles the first legs of both halves, the second pass
// the detour legs. A failed cut is traced and does not stop the rest.
std::int16_t ph_ambiguity_edge_check(PhaseContext* c)
{
    if (!c || !c->ambiguities) return gambiFail(__LINE__);
    struct Classes {
        std::int16_t first = 0;  // 1 before, 2 inside
        std::int16_t last = 0;   // 2 inside, 3 after
    };
    for (int leg = 0; leg < 2; ++leg) {
        // Two places per entry, one for each half. Skipped halves keep class 0, which no cut below
        // reacts to.
        std::vector<Classes> classes(static_cast<std::size_t>(c->count) * 2);
        int before[2] = {0, 0}, inside[2] = {0, 0}, after[2] = {0, 0};
        for (std::int16_t i = 0; i < c->count; ++i) {
            const AmbiguityWork& w = c->ambiguities[i];
            if (!w.filled) continue;
            const AmbiguitySource* sources[2] = {leg == 0 ? &w.source1 : &w.source2,
                                                 leg == 0 ? &w.source3 : &w.source4};
            const double coefficients[2] = {w.coefficient1, w.coefficient2};
            const std::int16_t observables[2] = {w.observable1, w.observable2};
            for (int h = 0; h < 2; ++h) {
                if (!sources[h]->map || coefficients[h] == 0.0) continue;
                Classes& k = classes[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>(h)];
                k.first = ph_source_window_class(c, sources[h], observables[h], 1);
                k.last = ph_source_window_class(c, sources[h], observables[h], 0);
                before[h] += k.first == 1 ? 1 : 0;
                after[h] += k.last == 3 ? 1 : 0;
                inside[h] += k.first == 2 || k.last == 2 ? 1 : 0;
            }
        }
        // Cuts at the start when one source alone comes from before, when such sources meet others
        // estimated inside, or when they are fewer than those from after.
        auto cutsStart = [&](int h) {
            return before[h] == 1 || (inside[h] > 0 && before[h] > 0) || (0 < before[h] && before[h] < after[h]);
        };
        // The mirror rule for the end, where a tie counts. With 2 before, 2 after and none inside,
        // only the end is cut; with 3 before and none after or inside, neither edge is, since all
        // agree.
        auto cutsEnd = [&](int h) {
            return after[h] == 1 || (inside[h] > 0 && after[h] > 0) || (0 < after[h] && after[h] <= before[h]);
        };
        // Either half can call for the cut, and it then applies to the matching sources of both
        // halves.
        const bool atStart = cutsStart(0) || cutsStart(1);
        const bool atEnd = cutsEnd(0) || cutsEnd(1);
        for (std::int16_t i = 0; i < c->count && (atStart || atEnd); ++i) {
            const AmbiguityWork& w = c->ambiguities[i];
            if (!w.filled) continue;
            const AmbiguitySource* sources[2] = {leg == 0 ? &w.source1 : &w.source2,
                                                 leg == 0 ? &w.source3 : &w.source4};
            const std::int16_t observables[2] = {w.observable1, w.observable2};
            for (int h = 0; h < 2; ++h) {
                const Classes& k = classes[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>(h)];
                if (atStart && k.first == 1)
                    ph_ambiguity_edge_cut(c, observables[h], sources[h]->sv1, sources[h]->sv2, &c->start, 1);
                if (atEnd && k.last == 3)
                    ph_ambiguity_edge_cut(c, observables[h], sources[h]->sv1, sources[h]->sv2, &c->end, 0);
            }
        }
    }
    return 0;
}
