// The span sweep over the maps of a query context.
#include "baseline-engine/phase/ph_tq0.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>
#include <cstring>

namespace {

// Cuts a time window into consecutive steps over which the set of tracked satellites stays the
// same. Opening a sweep gives each satellite with a map its own cursor, positioned on one span.
// Each call of ph_span_sweep_next then ends its step at the nearest span boundary, reports who is
// tracked, and moves the cursors past spans that are over. The caller releases the sweep with
// ph_span_sweep_free.
const char* const PH_TQ0_MODULE = "ph_tq0";

// Observables other than 1 and 2 share slot 2.
std::int16_t tq0Slot(std::int16_t observable) { return observable == 1 ? 0 : observable == 2 ? 1 : 2; }

int tq0Cmp(const GpsTime& a, const GpsTime& b) { return gps_time_compare(&a, &b); }

// Loads the next span into the satellite's entry; false means the cursor had none to give. Move 0
// is used right after opening and move 2 to go on.
bool tq0Note(SpanSweepSv& s, std::int16_t move)
{
    return ph_cursor_next_timed(s.cursor, move, nullptr, &s.start, &s.end, &s.end_before, &s.start_after, nullptr,
                                nullptr, nullptr) == 0;
}

}  // namespace

std::int16_t ph_cursor_next_timed(MapCursor* cursor, std::int16_t firstMove, std::int32_t* id, GpsTime* start,
                                  GpsTime* end, GpsTime* endBefore, GpsTime* startAfter, std::int32_t* epochCount,
                                  std::int16_t* slot, std::int16_t* halfCycle)
{
    GpsTime s{}, e{};
    std::int16_t move = firstMove;
    // Spans of zero length are passed over. The caller's move applies only to the first try; after
    // that move 2 steps onward, as repeating the first move might not advance. Start and end are
    // written only on success, whereas the other outputs go straight to the cursor call.
    for (;;) {
        if (ph_map_cursor_move(cursor, move, id, &s, &e, endBefore, startAfter, epochCount, slot, halfCycle) != 0)
            return -1;
        if (gps_time_diff(&e, &s) != 0.0) break;
        move = 2;
    }
    if (start) *start = s;
    if (end) *end = e;
    return 0;
}

void ph_span_sweep_free(SpanSweep* sweep)
{
    if (!sweep) return;
    for (SpanSweepSv& s : sweep->sv) ph_map_cursor_close(s.cursor);
    std::free(sweep);
}

void ph_span_sweep_skip(SpanSweep* sweep, const GpsTime* time)
{
    if (!sweep || !time) return;
    for (int i = 1; i <= 32; ++i) {
        SpanSweepSv& s = sweep->sv[i];
        if (!s.cursor) continue;
        // Replaces spans that end at or before the time. At time 100 a span 80 to 100 is dropped
        // and 120 to 150 is kept. A satellite becomes inactive when its spans run out or the next
        // one starts after the window; its cursor stays open until the sweep is freed.
        while (s.active && tq0Cmp(s.end, *time) <= 0) {
            if (!tq0Note(s, 2) || tq0Cmp(s.start, sweep->end) > 0) s.active = 0;
        }
    }
}

SpanSweep* ph_span_sweep_open(PhaseContext* base, PhaseContext* pair, std::int16_t reference)
{
    if (!base || !base->sv_table) {
        trace_error(PH_TQ0_MODULE, __LINE__);
        return nullptr;
    }
    // Zeroed memory leaves every cursor null and every satellite inactive, so a half-built sweep
    // can go to ph_span_sweep_free.
    auto* sweep = static_cast<SpanSweep*>(std::calloc(1, sizeof(SpanSweep)));
    if (!sweep) {
        trace_error(PH_TQ0_MODULE, __LINE__);
        return nullptr;
    }
    sweep->start = pair ? pair->start : base->start;
    sweep->end = pair ? pair->end : base->end;
    sweep->current = base->start;
    sweep->pair = pair ? 1 : 0;
    const std::int16_t slot = tq0Slot(base->observable);
    int active = 0;
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        std::int16_t o = 1;
        // The base table decides which satellites take part, even when the maps swept come from
        // the pair context.
        PhaseMap* map = ph_sv_table_map(base->sv_table, base->kind, slot, sv, 0, &o, 0);
        if (!map) continue;
        if (pair && reference) {
            // With a reference, each other satellite is swept through its pair map against it, so
            // the reference gets no cursor of its own.
            if (sv == reference) continue;
            map = ph_context_map(pair, sv, reference);
            if (!map) {
                // A missing pair map merely leaves the satellite out, unless the status severity
                // shows a real failure.
                if (ph_status_severity() != 0) {
                    trace_error(PH_TQ0_MODULE, __LINE__);
                    ph_span_sweep_free(sweep);
                    return nullptr;
                }
                continue;
            }
        }
        SpanSweepSv& s = sweep->sv[sv];
        s.cursor = ph_map_cursor_open(map, base->cursor_mode, base->observable, 0);
        if (!s.cursor) {
            trace_error(PH_TQ0_MODULE, __LINE__);
            ph_span_sweep_free(sweep);
            return nullptr;
        }
        if (tq0Note(s, 0)) {
            s.active = 1;
            ++active;
        } else {
            ph_map_cursor_close(s.cursor);
            s.cursor = nullptr;
        }
    }
    if (active == 0) {
        trace_error(PH_TQ0_MODULE, __LINE__);
        ph_span_sweep_free(sweep);
        return nullptr;
    }
    // Dropping spans that end by the window's start can deactivate satellites, hence the second
    // check for an empty sweep below.
    ph_span_sweep_skip(sweep, &sweep->start);
    bool any = false;
    GpsTime earliest{};
    for (int i = 1; i <= 32; ++i) {
        const SpanSweepSv& s = sweep->sv[i];
        if (!s.active) continue;
        if (!any || tq0Cmp(s.start, earliest) < 0) earliest = s.start;
        any = true;
    }
    if (!any) {
        trace_error(PH_TQ0_MODULE, __LINE__);
        ph_span_sweep_free(sweep);
        return nullptr;
    }
    // The first step begins at the later of the two times. With a window from 100, an earliest
    // span start of 80 gives 100, and one of 130 gives 130.
    sweep->current = tq0Cmp(sweep->start, earliest) > 0 ? sweep->start : earliest;
    return sweep;
}

std::int16_t ph_span_sweep_next(SpanSweep* sweep, SweepStep* step)
{
    if (!sweep || !step) {
        trace_error(PH_TQ0_MODULE, __LINE__);
        return -1;
    }
    const GpsTime c = sweep->current;
    const GpsTime E = sweep->end;
    // Starts at the window's end and shrinks to the nearest boundary after c. With c at 100, a
    // window to 300 and spans 90 to 160 and 130 to 200, n becomes 160, then 130. A span's end
    // matters only when its start is not a candidate.
    GpsTime n = E;
    bool found = false;
    for (int i = 1; i <= 32; ++i) {
        const SpanSweepSv& s = sweep->sv[i];
        if (!s.active) continue;
        if (tq0Cmp(s.start, c) > 0 && tq0Cmp(s.start, n) <= 0) {
            n = s.start;
            found = true;
        } else if (tq0Cmp(s.end, c) > 0 && tq0Cmp(s.end, n) <= 0) {
            n = s.end;
            found = true;
        }
    }
    bool tracked[33] = {}, instant[33] = {};
    bool anyTracked = false, anyInstant = false, noted = false;
    GpsTime nextStart{};
    for (int i = 1; i <= 32; ++i) {
        const SpanSweepSv& s = sweep->sv[i];
        if (!s.active) continue;
        if (tq0Cmp(s.start, c) == 0 && tq0Cmp(s.end, c) == 0) {
            instant[i] = anyInstant = true;
            if (tq0Cmp(s.start_after, E) <= 0) {
                nextStart = s.start_after;
                noted = true;
            }
        } else if (tq0Cmp(s.start, c) <= 0 && tq0Cmp(s.end, c) > 0) {
            tracked[i] = anyTracked = true;
        }
    }
    bool instantStep = false;
    if (!anyTracked && anyInstant) {
        // A step of instants ends at the next start noted, and never after the window.
        instantStep = true;
        n = noted ? nextStart : E;
    } else if (!found && !(anyTracked && tq0Cmp(c, n) != 0)) {
        return -1;
    }
    std::memset(step, 0, sizeof *step);
    std::int16_t trackedCount = 0, continuing = 0;
    for (int i = 1; i <= 32; ++i) {
        SpanSweepSv& s = sweep->sv[i];
        if (tracked[i]) {
            ++trackedCount;
            // Continuing satellites are those whose span began before this step, not at its start.
            if (tq0Cmp(s.start, c) < 0) ++continuing;
        }
        step->tracked[i] = (tracked[i] || (instantStep && instant[i])) ? 1 : 0;
        s.tracked_last = tracked[i] ? 1 : 0;
    }
    if (sweep->pair) {
        // A pair sweep counts one satellite more, which has no mark in step->tracked. Three
        // tracked with two continuing become 4 and 3; with none continuing, that count stays 0.
        ++trackedCount;
        if (continuing > 0) ++continuing;
    }
    step->start = c;
    step->end = n;
    step->length = gps_time_diff(&n, &c);
    step->tracked_count = trackedCount;
    step->continuing_count = continuing;
    // The next step starts where this one ends, so steps leave no holes. Finished spans must be
    // skipped now, because the next call looks only at each satellite's current span.
    sweep->current = n;
    ph_span_sweep_skip(sweep, &n);
    return 0;
}
