// Satellite spans inside the tracking windows of a query context.
#include "baseline-engine/phase/ph_tq6.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_gamct.h"
#include "baseline-engine/phase/ph_tq0.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <vector>

namespace {

// Turns a query context into one list of unbroken spans per satellite. ph_satellite_spans picks
// the observables, asks for the tracking windows and runs ph_window_spans on them; that opens one
// or two cursors per satellite and has ph_cursor_common_spans clip and intersect their spans. The
// results gather in an array indexed by satellite number and then pass ph_spans_filter. What
// survives goes into the caller's list, which from then on owns the nested span lists. The filter
// limits are shared by the whole process and stay as set until changed or reset.
const char* const kTq6Module = "ph_tq6";

struct Tq6Filter {
    double fraction = 0.1;
    double shortLength = 300.0;
    double longLength = 600.0;
};

Tq6Filter& tq6_filter()
{
    static Tq6Filter filter;
    return filter;
}

std::int16_t tq6_fail(int line)
{
    trace_error(kTq6Module, line);
    return -1;
}

// Observables 1 and 2 have a map slot each and all others share slot 2, so 3 and 4 read the same
// maps.
int tq6_slot(std::int16_t observable)
{
    return observable == 1 ? 0 : observable == 2 ? 1 : 2;
}

double tq6_length(const SpanItem* s)
{
    return gps_time_diff(&s->end, &s->start);
}

// Clips the span to t1..t2 and inserts it before the first shorter item; nothing outside.
int ph_spans_add_by_length(EngineList* list, const GpsTime* start, const GpsTime* end, const GpsTime* t1,
                           const GpsTime* t2)
{
    SpanItem item{};
    if (gps_time_overlap(start, end, t1, t2, &item.start, &item.end) != 0)
        return 0;
    const double d = tq6_length(&item);
    // The walk stops at the first strictly shorter item, so equal lengths keep their order of
    // arrival: 600 s added to 900, 600 and 300 lands just before the 300.
    for (auto* s = static_cast<SpanItem*>(list_first(list, sizeof(SpanItem))); s;
         s = static_cast<SpanItem*>(list_next(list, sizeof(SpanItem))))
        if (tq6_length(s) < d)
            return list_insert_copy_before(list, &item, sizeof item) ? 0 : -1;
    return list_append_copy(list, &item, sizeof item) ? 0 : -1;
}

// Inserts before the first item that starts at or after the new one.
int ph_spans_insert(EngineList* list, const SpanItem* item)
{
    // An item with an equal start goes in front of the one already there. Spans are not joined, so
    // pieces from two tracking windows stay separate entries.
    for (auto* s = static_cast<SpanItem*>(list_first(list, sizeof(SpanItem))); s;
         s = static_cast<SpanItem*>(list_next(list, sizeof(SpanItem))))
        if (gps_time_compare(&s->start, &item->start) >= 0)
            return list_insert_copy_before(list, item, sizeof *item) ? 0 : -1;
    return list_append_copy(list, item, sizeof *item) ? 0 : -1;
}

// The cursor's first span (or group) that ends at or after t; -1 for none.
int tq6_first_from(MapCursor* c, const GpsTime* t, GpsTime* start, GpsTime* end)
{
    if (ph_map_cursor_move_from(c, 0, t, nullptr, start, end, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return -1;
    // The move may land on a span that is over before t, so the cursor steps on until an end
    // reaches t.
    while (gps_time_compare(end, t) < 0)
        if (ph_map_cursor_move(c, 2, nullptr, start, end, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
            return -1;
    return 0;
}

int tq6_next(MapCursor* c, GpsTime* start, GpsTime* end)
{
    return ph_map_cursor_move(c, 2, nullptr, start, end, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int tq6_add_overlap(EngineList* list, const GpsTime* as, const GpsTime* ae, const GpsTime* bs, const GpsTime* be,
                    const GpsTime* t1, const GpsTime* t2)
{
    GpsTime s{}, e{};
    if (gps_time_overlap(as, ae, bs, be, &s, &e) != 0)
        return 0;
    return ph_spans_add_by_length(list, &s, &e, t1, t2);
}

}  // namespace

void ph_span_filter_set(double fraction, double shortLength, double longLength)
{
    Tq6Filter& f = tq6_filter();
    // The three values are judged separately, and one out of range leaves its setting as it was. A
    // NaN is ignored too, because these comparisons are false for it.
    if (fraction > 0.0 && fraction < 1.0)
        f.fraction = fraction;
    if (shortLength >= 0.0)
        f.shortLength = shortLength;
    if (longLength >= 0.0)
        f.longLength = longLength;
}

void ph_span_filter_get(double* fraction, double* shortLength, double* longLength)
{
    const Tq6Filter& f = tq6_filter();
    if (fraction)
        *fraction = f.fraction;
    if (shortLength)
        *shortLength = f.shortLength;
    if (longLength)
        *longLength = f.longLength;
}

void ph_span_filter_reset()
{
    tq6_filter() = Tq6Filter{};
}

std::int16_t ph_cursor_common_spans(EngineList* list, MapCursor* a, MapCursor* b, const GpsTime* t1,
                                    const GpsTime* t2)
{
    if (!list || !a || !t1 || !t2)
        return tq6_fail(__LINE__);
    GpsTime as{}, ae{}, bs{}, be{};
    if (b && tq6_first_from(b, t1, &bs, &be) != 0)
        return 0;  // b has nothing from t1 on: nothing in common
    if (tq6_first_from(a, t1, &as, &ae) != 0)
        return 0;
    // Spans of a that start after t2 cannot contribute, so the walk ends there; clipping in the
    // add step drops whatever of b lies outside t1 to t2.
    while (gps_time_compare(&as, t2) <= 0) {
        if (b) {
            if (tq6_add_overlap(list, &as, &ae, &bs, &be, t1, t2) != 0)
                return tq6_fail(__LINE__);
            // b moves on only while its span ends no later than a's; a longer one is kept for a's
            // next span. With a at 0 to 100 and 200 to 300 and b at 50 to 250, the first round
            // adds 50 to 100 and keeps b, and the second adds 200 to 250.
            while (gps_time_compare(&be, &ae) <= 0) {
                // Once b has run out, no later span of a can overlap anything, so this is a normal
                // end and not a failure.
                if (tq6_next(b, &bs, &be) != 0)
                    return 0;
                if (tq6_add_overlap(list, &as, &ae, &bs, &be, t1, t2) != 0)
                    return tq6_fail(__LINE__);
            }
        } else if (ph_spans_add_by_length(list, &as, &ae, t1, t2) != 0) {
            return tq6_fail(__LINE__);
        }
        if (tq6_next(a, &as, &ae) != 0)
            break;
    }
    return 0;
}

std::int16_t ph_window_spans(PhaseContext* w, std::int16_t reference, EngineList* lists[33],
                             const GpsTime* windowStart, const GpsTime* windowEnd, const std::uint8_t* svs,
                             std::int16_t svCount, std::int16_t second)
{
    if (!w || !lists || !windowStart || !windowEnd || (svCount > 0 && !svs))
        return tq6_fail(__LINE__);
    PhaseContext* s = nullptr;
    // A second observable in another slot has its own maps and needs a context of its own. One in
    // the same slot is handed to the cursor of the first map instead, and 0 means there is none.
    if (second != 0 && tq6_slot(second) != tq6_slot(w->observable)) {
        s = ph_context_create(&w->start, &w->end, second, w->kind, w->file1, w->file2, w->cursor_mode);
        if (!s)
            return tq6_fail(__LINE__);
    }
    std::int16_t status = 0;
    for (std::int16_t i = 0; i < svCount && status == 0; ++i) {
        const std::int16_t sv = svs[i];
        if (sv < 1 || sv > 32) {
            status = tq6_fail(__LINE__);
            break;
        }
        // The window's satellites include the reference itself, but maps are looked up against it,
        // so it is passed over.
        if (sv == reference)
            continue;
        PhaseMap* map = ph_context_map(w, sv, reference);
        if (!map) {
            status = tq6_fail(__LINE__);
            break;
        }
        MapCursor* a = nullptr;
        MapCursor* b = nullptr;
        if (s) {
            PhaseMap* map2 = ph_context_map(s, sv, reference);
            if (!map2) {
                // A missing second map costs only this satellite, whereas a missing first map
                // fails the call. No cursor has been opened yet, so there is nothing to release
                // before going on.
                log_printf(LOG_WARNING, res_string(PH_TEXT_NO_SECOND_MAP), static_cast<int>(reference),
                           static_cast<int>(sv));
                continue;
            }
            a = ph_map_cursor_open(map, w->cursor_mode, w->observable, 0);
            b = ph_map_cursor_open(map2, s->cursor_mode, s->observable, 0);
            if (!a || !b)
                status = tq6_fail(__LINE__);
        } else {
            a = ph_map_cursor_open(map, w->cursor_mode, w->observable, second);
            if (!a)
                status = tq6_fail(__LINE__);
        }
        EngineList* common = status == 0 ? list_create() : nullptr;
        if (status == 0 && !common)
            status = tq6_fail(__LINE__);
        if (status == 0 && ph_cursor_common_spans(common, a, b, windowStart, windowEnd) != 0)
            status = tq6_fail(__LINE__);
        // The common spans come longest first; inserting them one at a time puts them in start
        // order among those of earlier windows.
        for (auto* it = status == 0 ? static_cast<SpanItem*>(list_first(common, sizeof(SpanItem))) : nullptr;
             it && status == 0; it = static_cast<SpanItem*>(list_next(common, sizeof(SpanItem)))) {
            const SpanItem copy = *it;
            // The list is made at the first span, so a null entry means that the satellite has
            // none so far. The lists belong to the caller, even after a failure.
            if (!lists[sv] && !(lists[sv] = list_create()))
                status = tq6_fail(__LINE__);
            else if (ph_spans_insert(lists[sv], &copy) != 0)
                status = tq6_fail(__LINE__);
        }
        list_destroy(common);
        ph_map_cursor_close(a);
        ph_map_cursor_close(b);
    }
    if (s)
        ph_context_free(s);
    return status;
}

std::int16_t ph_spans_filter(EngineList* spans, EngineList* output, double windowLength)
{
    if (!spans || !output)
        return tq6_fail(__LINE__);
    const Tq6Filter& f = tq6_filter();
    double longest = 0.0;
    for (auto* s = static_cast<SpanItem*>(list_first(spans, sizeof(SpanItem))); s;
         s = static_cast<SpanItem*>(list_next(spans, sizeof(SpanItem))))
        longest = std::max(longest, tq6_length(s));
    // One span of longLength or more raises the bar for the others. With the defaults and a 7200 s
    // window the fraction asks for more than 720 s: spans of 700 and 400 s leave only the 700,
    // since the bar is 600, while 500 and 400 s are both kept, since it is 300.
    const double least = longest >= f.longLength ? f.longLength : f.shortLength;
    for (auto* s = static_cast<SpanItem*>(list_first(spans, sizeof(SpanItem))); s;
         s = static_cast<SpanItem*>(list_next(spans, sizeof(SpanItem)))) {
        const double d = tq6_length(s);
        if ((d > f.fraction * windowLength || d >= least) && !list_append_copy(output, s, sizeof *s))
            return tq6_fail(__LINE__);
    }
    return 0;
}

std::int16_t ph_satellite_spans(PhaseContext* c, std::int16_t reference, EngineList* result, std::int16_t minimum,
                                std::int16_t second)
{
    if (!c || !result)
        return tq6_fail(__LINE__);
    std::int16_t k = second;
    std::int16_t observable = c->observable;
    // Observable 5 is replaced by a pair chosen from the ambiguity mode, so the caller must leave
    // second at 0; a mode other than 3, 4 or 5 fails.
    if (c->observable == 5) {
        if (k != 0)
            return tq6_fail(__LINE__);
        std::int32_t model = 0;
        ph_ambiguity_mode(nullptr, &model);
        if (model == 3) {
            observable = 3;
            k = 4;
        } else if (model == 5) {
            observable = 3;
            k = 1;
        } else if (model == 4) {
            observable = 1;
            k = 2;
        } else {
            return tq6_fail(__LINE__);
        }
    } else if (c->observable == 1) {
        const std::int32_t wide = ph_sv_count_with_spans(c, 3);
        const std::int32_t narrow = ph_sv_count_with_spans(c, 4);
        const std::int32_t l1 = ph_sv_count_with_spans(c, 1);
        // Observable 1 gives way to the pair 3 and 4 only if each of them has spans for more
        // satellites. Against 6 satellites, counts of 8 and 7 switch but 8 and 6 do not. The
        // switch overrides the caller's second.
        if (wide > 0 && narrow > 0 && wide > l1 && narrow > l1) {
            observable = 3;
            k = 4;
        }
    }
    // w is either the caller's context or one made here; the tests of w against c keep the
    // caller's from being freed.
    PhaseContext* w = c;
    if (observable != c->observable) {
        w = ph_context_create(&c->start, &c->end, observable, c->kind, c->file1, c->file2, c->cursor_mode);
        if (!w)
            return tq6_fail(__LINE__);
    }
    EngineList* windows = list_create();
    if (!windows) {
        if (w != c)
            ph_context_free(w);
        return tq6_fail(__LINE__);
    }
    // The status is not looked at, because it is -1 also when no window reaches the minimum; the
    // empty list decides instead.
    ph_tracking_windows(w, reference, minimum, windows);
    if (list_is_empty(windows)) {
        log_printf(LOG_WARNING, res_string(PH_TEXT_NO_TRACKING_WINDOW), static_cast<int>(c->start.week),
                   c->start.seconds, static_cast<int>(c->end.week), c->end.seconds);
        list_destroy(windows);
        if (w != c)
            ph_context_free(w);
        return 0;
    }
    EngineList* lists[33] = {};
    std::int16_t status = 0;
    for (auto* t = static_cast<TrackingWindow*>(list_first(windows, sizeof(TrackingWindow))); t && status == 0;
         t = static_cast<TrackingWindow*>(list_next(windows, sizeof(TrackingWindow)))) {
        const TrackingWindow window = *t;
        if (ph_window_spans(w, reference, lists, &window.start, &window.end, window.svs, window.sv_count, k) != 0)
            status = tq6_fail(__LINE__);
    }
    list_destroy(windows);
    if (w != c)
        ph_context_free(w);
    // The filter's fraction is taken of the whole context window, not of a single tracking window.
    const double length = gps_time_diff(&c->end, &c->start);
    // The loop runs to the end even after a failure, because the lists made above still have to be
    // destroyed.
    for (int sv = 1; sv <= 32; ++sv) {
        if (!lists[sv])
            continue;
        if (status == 0) {
            EngineList* kept = list_create();
            if (!kept || ph_spans_filter(lists[sv], kept, length) != 0) {
                list_destroy(kept);
                status = tq6_fail(__LINE__);
            } else if (list_is_empty(kept)) {
                // A satellite whose spans were all filtered out gets no item in the result.
                list_destroy(kept);
            } else {
                SatelliteSpans item{kept, 0.0, 0, static_cast<std::uint8_t>(sv)};
                for (auto* s = static_cast<SpanItem*>(list_first(kept, sizeof(SpanItem))); s;
                     s = static_cast<SpanItem*>(list_next(kept, sizeof(SpanItem)))) {
                    item.total += tq6_length(s);
                    ++item.count;
                }
                // The item is copied with its pointer, so success hands kept over to result, and
                // only a failed append frees it here. Satellites appended before a failure stay in
                // result for the caller to release.
                if (!list_append_copy(result, &item, sizeof item)) {
                    list_destroy(kept);
                    status = tq6_fail(__LINE__);
                }
            }
        }
        list_destroy(lists[sv]);
    }
    return status;
}

std::int16_t ph_satellite_spans_copy(EngineList* destination, EngineList* source)
{
    if (!destination || !source)
        return tq6_fail(__LINE__);
    // Taking the items out first ends the walk before anything is appended, so the loop below does
    // not depend on the source list, even if both lists are the same.
    std::vector<SatelliteSpans> items;
    for (auto* it = static_cast<SatelliteSpans*>(list_first(source, sizeof(SatelliteSpans))); it;
         it = static_cast<SatelliteSpans*>(list_next(source, sizeof(SatelliteSpans))))
        items.push_back(*it);
    for (SatelliteSpans item : items) {
        // Each copy gets its own span list; sharing one would free it twice when both lists go
        // through list_destroy_nested.
        EngineList* copy = item.spans ? list_duplicate(item.spans) : nullptr;
        if (item.spans && !copy)
            return tq6_fail(__LINE__);
        item.spans = copy;
        if (!list_append_copy(destination, &item, sizeof item)) {
            list_destroy(copy);
            return tq6_fail(__LINE__);
        }
    }
    return 0;
}

void list_destroy_nested(EngineList* list)
{
    if (!list)
        return;
    // The items hold the pointers to the span lists, so these go first. The item type is not
    // checked: the list must hold SatelliteSpans and nothing else.
    for (auto* it = static_cast<SatelliteSpans*>(list_first(list, sizeof(SatelliteSpans))); it;
         it = static_cast<SatelliteSpans*>(list_next(list, sizeof(SatelliteSpans))))
        list_destroy(it->spans);
    list_destroy(list);
}
