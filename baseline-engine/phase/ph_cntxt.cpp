// Query contexts over the phase maps, and the differences of two maps.
#include "baseline-engine/phase/ph_cntxt.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>
#include <cstring>

namespace {

// Gives access to phase maps through contexts that tie a time span, an observable, a kind and one
// or two files to a table of maps. ph_context_create finds that table or builds it, and
// ph_context_map then looks a map up and, for satellite pairs, derives a missing one from two
// single-satellite maps. Both derivations end in ph_map_difference, which keeps the spans two maps
// have in common. Derived maps stay in the index tables, so they outlive the context and serve
// later lookups. Apart from this, one process-wide selection holds a list of ids and a time
// window.
const char* const PH_CNTXT_MODULE = "ph_cntxt";

// Callers pass their own __LINE__, so the trace points at the check that failed rather than at
// this helper.
std::int16_t cntxtFail(int line)
{
    trace_error(PH_CNTXT_MODULE, line);
    return -1;
}

// ids is a malloc'd copy owned by the selection. The struct has no destructor, so it must be freed
// before the pointer is overwritten.
struct Selection {
    std::int32_t* ids = nullptr;
    std::int16_t count = 0;
    GpsTime start{};
    GpsTime end{};
};

Selection& selection()
{
    static Selection s;
    return s;
}

}  // namespace

// Walks both maps in step, as in merging two sorted lists, and appends each usable overlap to
// destination. On -1 the reason is 1 when nothing was appended, 2 when a first cursor move or the
// group failed, 3 when an append failed, and 0 when an input was null or a cursor did not open.
// Spans appended before a failure stay in destination, so the caller has to discard it.
std::int16_t ph_map_difference(PhaseMap* a, PhaseMap* b, PhaseMap* destination, std::int16_t slot, std::int32_t file1,
                               std::int32_t file2, std::int16_t sv1, std::int16_t sv2, std::int16_t* reason)
{
    std::int16_t why = 0;
    std::int16_t result = -1;
    MapCursor* ca = a ? ph_map_cursor_open(a, 0, 0, 0) : nullptr;
    MapCursor* cb = b ? ph_map_cursor_open(b, 0, 0, 0) : nullptr;
    CursorGroup* group = nullptr;
    GpsTime sa{}, ea{}, sb{}, eb{};
    std::int16_t ha = 0, hb = 0;
    if (!ca || !cb || !destination) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
    } else if (ph_map_cursor_move(ca, 2, nullptr, &sa, &ea, nullptr, nullptr, nullptr, nullptr, &ha) != 0 ||
               ph_map_cursor_move(cb, 2, nullptr, &sb, &eb, nullptr, nullptr, nullptr, nullptr, &hb) != 0) {
        why = 2;
        trace_error(PH_CNTXT_MODULE, __LINE__);
    } else if (!(group = ph_group_open(slot, file1, file2, sv1, sv2))) {
        why = 2;
        trace_error(PH_CNTXT_MODULE, __LINE__);
    } else {
        int appended = 0;
        bool failed = false;
        for (;;) {
            GpsTime from{}, to{};
            if (gps_time_overlap(&sa, &ea, &sb, &eb, &from, &to) == 0) {
                GpsTime first = from, last = to;
                // The overlap is only a candidate: the group's steps get its bounds by address
                // before they are appended. If either step fails, this overlap is skipped and the
                // walk goes on.
                if (ph_group_step(group, 3, &to, &first) == 0 && ph_group_step(group, 1, &first, &last) == 0) {
                    // The last argument is 1 as soon as one of the two source spans carries its
                    // flag.
                    if (ph_map_append_span(destination, slot, &first, &last, 0, (ha || hb) ? 1 : 0) != 0) {
                        why = 3;
                        failed = true;
                        break;
                    }
                    ++appended;
                }
            }
            // The span that ends first cannot meet anything further in the other map, so only its
            // cursor moves; on equal ends both do. With a at 0-100 and b at 60-200, the overlap is
            // 60-100 and only a advances, since b may still meet a's next span.
            const int c = gps_time_compare(&ea, &eb);
            bool more = true;
            if (c <= 0 && ph_map_cursor_move(ca, 2, nullptr, &sa, &ea, nullptr, nullptr, nullptr, nullptr, &ha) != 0)
                more = false;
            if (c >= 0 && ph_map_cursor_move(cb, 2, nullptr, &sb, &eb, nullptr, nullptr, nullptr, nullptr, &hb) != 0)
                more = false;
            // Once one map is exhausted no further overlap is possible, so this is the normal end
            // and not a failure.
            if (!more) break;
        }
        if (failed)
            trace_error(PH_CNTXT_MODULE, __LINE__);
        else if (appended > 0 && destination->head && destination->tail)
            result = 0;
        else
            why = 1;
    }
    // Every path comes through here, including those where a cursor or the group was never opened,
    // so these handles may be null.
    ph_group_close(group);
    ph_map_cursor_close(ca);
    ph_map_cursor_close(cb);
    if (reason) *reason = result == 0 ? 0 : why;
    return result;
}

// Differences two files satellite by satellite and slot by slot. Satellites or slots present in
// only one table are passed over silently; other failures stop the loop and leave the maps already
// stored in destination.
std::int16_t ph_sv_table_difference(PhaseSvTable* table1, PhaseSvTable* table2, PhaseSvTable* destination,
                                    std::int32_t file1, std::int32_t file2)
{
    if (!table1 || !table2 || !destination) return cntxtFail(__LINE__);
    for (int i = 0; i < table1->count; ++i) {
        const PhaseSvEntry& e = table1->entries[i];
        for (std::int16_t slot = 0; slot < PH_SLOTS; ++slot) {
            if (!e.maps[slot]) continue;
            std::int16_t orientation = 1;
            PhaseSvEntry* other = ph_sv_table_find(table2, 0, e.sv1, 0, &orientation);
            if (!other || !other->maps[slot]) continue;
            PhaseSvEntry* d = ph_sv_table_entry(destination, destination->kind, e.sv1, 0, &orientation, 1);
            // A filled slot is refused, because storing over it would lose the map it holds.
            if (!d || d->maps[slot]) return cntxtFail(__LINE__);
            PhaseMap* m = ph_map_new();
            if (!m) return cntxtFail(__LINE__);
            std::int16_t reason = 0;
            if (ph_map_difference(e.maps[slot], other->maps[slot], m, slot, file1, file2, e.sv1, 0, &reason) != 0) {
                ph_map_free(m);
                // Reason 1 means the two maps share no usable span. That is an ordinary result, so
                // the slot stays empty and the loop continues.
                if (reason == 1) continue;
                return cntxtFail(__LINE__);
            }
            // The entry pointer may have moved when the table grew; look it up again.
            d = ph_sv_table_entry(destination, destination->kind, e.sv1, 0, &orientation, 0);
            // From here the table holds the map; until now it was local and had to be freed on
            // failure.
            d->maps[slot] = m;
        }
    }
    return 0;
}

// Kinds 0 and 1 concern one file, 2 and 3 a pair of files; 1 and 3 are about satellite pairs, 0
// and 2 about single satellites. The caller frees the result with ph_context_free.
PhaseContext* ph_context_create(const GpsTime* start, const GpsTime* end, std::int16_t observable, std::int16_t kind,
                                std::int32_t file1, std::int32_t file2, std::int16_t cursorMode)
{
    if (!ph_exists() || !start || !end || kind < 0 || kind > 3) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
        return nullptr;
    }
    auto* c = static_cast<PhaseContext*>(std::calloc(1, sizeof(PhaseContext)));
    if (!c) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
        return nullptr;
    }
    c->start = *start;
    c->end = *end;
    c->kind = kind;
    c->observable = observable;
    c->file1 = file1;
    c->file2 = file2;
    c->cursor_mode = cursorMode;
    c->single = ph_store().single;
    c->pair = ph_store().pair;
    c->sv_orientation = 1;
    PhaseIndex* index = kind <= 1 ? c->single : c->pair;
    std::int16_t orientation = 1;
    // The final 0 asks for an existing table only; the call further down passes 1 to have it
    // created.
    PhaseSvTable* table = ph_index_sv_table(index, kind, file1, file2, &orientation, 0);
    if (!table) {
        std::int16_t o = 1;
        PhaseSvTable* u1 = kind >= 2 ? ph_index_sv_table(c->single, 0, file1, 0, &o, 0) : nullptr;
        PhaseSvTable* u2 = kind >= 2 ? ph_index_sv_table(c->single, 0, file2, 0, &o, 0) : nullptr;
        // Kind 0 is the base data and cannot be derived from anything here. Kinds 2 and 3 need the
        // kind 0 tables of both files.
        if (kind == 0 || (kind >= 2 && (!u1 || !u2))) {
            trace_error(PH_CNTXT_MODULE, __LINE__);
            std::free(c);
            return nullptr;
        }
        orientation = 1;
        table = ph_index_sv_table(index, kind, file1, file2, &orientation, 1);
        // Only kind 2 is filled at once. The new tables of kinds 1 and 3 start without derived
        // maps, and ph_context_map adds them pair by pair when asked.
        if (!table || (kind == 2 && ph_sv_table_difference(u1, u2, table, file1, file2) != 0)) {
            trace_error(PH_CNTXT_MODULE, __LINE__);
            std::free(c);
            return nullptr;
        }
    }
    c->sv_table = table;
    c->file_orientation = kind <= 1 ? 1 : orientation;
    c->ambiguities = nullptr;
    c->count = 0;
    c->generation = ph_map_generation();
    return c;
}

// Releases the context and its ambiguities array only; the table stays with its index.
std::int16_t ph_context_free(PhaseContext* context)
{
    if (!context) return 0;
    std::free(context->ambiguities);
    std::free(context);
    return 0;
}

std::int16_t ph_context_reset(PhaseContext* context, const GpsTime* start, const GpsTime* end,
                              std::int16_t observable, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                              std::int16_t cursorMode)
{
    if (!context) return cntxtFail(__LINE__);
    // The replacement is built completely first, so a failure leaves the caller's context as it
    // was.
    PhaseContext* fresh = ph_context_create(start, end, observable, kind, file1, file2, cursorMode);
    if (!fresh) return cntxtFail(__LINE__);
    // Swapping contents keeps the caller's pointer valid and hands the old ambiguities array to
    // fresh, which is then freed with it.
    PhaseContext swap = *context;
    *context = *fresh;
    *fresh = swap;
    ph_context_free(fresh);
    return 0;
}

// The returned map belongs to the table and must not be freed by the caller. sv_orientation is set
// whenever a map is returned, so read it after this call and before the next one.
PhaseMap* ph_context_map(PhaseContext* c, std::int16_t sv1, std::int16_t sv2)
{
    if (!c) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
        return nullptr;
    }
    const std::int16_t slot = ph_map_slot_of(c->observable);
    if (slot < 0) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
        return nullptr;
    }
    const bool pairKind = c->kind == 1 || c->kind == 3;
    if (pairKind && sv1 == sv2) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
        return nullptr;
    }
    std::int16_t orientation = 1;
    // For single-satellite kinds sv2 is ignored and replaced by 0 in the lookup.
    if (PhaseMap* m = ph_sv_table_map(c->sv_table, c->kind, slot, sv1, pairKind ? sv2 : 0, &orientation, 0)) {
        c->sv_orientation = orientation;
        return m;
    }
    // Nothing is derived for single-satellite kinds here, so a missing map gives null without a
    // trace or a status.
    if (!pairKind) return nullptr;
    // A temporary context one level down supplies the single-satellite maps: kind 1 uses kind 0,
    // kind 3 uses kind 2. For kind 3 this may first build the whole between-files table, after
    // which the maps of sv1 and sv2 are differenced.
    PhaseContext* base = ph_context_create(&c->start, &c->end, c->observable, c->kind == 1 ? 0 : 2, c->file1,
                                           c->file2, 0);
    if (!base) {
        trace_error(PH_CNTXT_MODULE, __LINE__);
        return nullptr;
    }
    PhaseMap* result = nullptr;
    std::int16_t o = 1;
    PhaseMap* m1 = ph_sv_table_map(base->sv_table, base->kind, slot, sv1, 0, &o, 0);
    PhaseMap* m2 = m1 ? ph_sv_table_map(base->sv_table, base->kind, slot, sv2, 0, &o, 0) : nullptr;
    if (!m1) {
        ph_status_set(1, 1);
    } else if (!m2) {
        ph_status_set(1, 1);
        trace_error(PH_CNTXT_MODULE, __LINE__);
    } else {
        // The final 1 creates the map inside the table, so it is already registered before it has
        // been filled.
        PhaseMap* d = ph_sv_table_map(c->sv_table, c->kind, slot, sv1, sv2, &o, 1);
        if (!d) {
            ph_status_set(2, 1);
            trace_error(PH_CNTXT_MODULE, __LINE__);
        } else {
            std::int16_t reason = 0;
            const std::int32_t f2 = c->kind == 3 ? c->file2 : 0;
            if (ph_map_difference(m1, m2, d, slot, c->file1, f2, sv1, sv2, &reason) == 0) {
                result = d;
                // The map was just built in the requested order, sv1 then sv2.
                c->sv_orientation = 1;
            } else {
                // No common span sets status 4 without a trace; any other reason is traced with
                // status 3.
                if (reason == 1) {
                    ph_status_set(4, 0);
                } else {
                    ph_status_set(3, 1);
                    trace_error(PH_CNTXT_MODULE, __LINE__);
                }
                // Without this the next lookup would find the empty or half-filled map and return
                // it as a valid result.
                ph_sv_table_discard_map(c->sv_table, c->kind, slot, sv1, sv2);
            }
        }
    }
    // Frees only the temporary context; m1 and m2 remain in their table.
    ph_context_free(base);
    return result;
}

// The previous selection is dropped before the arguments are looked at, so a null list or a count
// of 0 or less clears it and returns -1. The ids are copied, and the caller keeps its own array.
std::int16_t ph_selection_set(const std::int32_t* ids, std::int16_t count, const GpsTime* start, const GpsTime* end)
{
    Selection& s = selection();
    std::free(s.ids);
    s.ids = nullptr;
    s.count = 0;
    s.start = GPS_TIME_ZERO;
    s.end = GPS_TIME_LATEST;
    if (count <= 0 || !ids) return -1;
    s.ids = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * static_cast<std::size_t>(count)));
    if (!s.ids) return cntxtFail(__LINE__);
    std::memcpy(s.ids, ids, sizeof(std::int32_t) * static_cast<std::size_t>(count));
    s.count = count;
    // A null bound leaves that side at the widest value set above.
    if (start) s.start = *start;
    if (end) s.end = *end;
    return 0;
}

// A linear scan; with no selection the count is 0 and no id matches.
int ph_selection_contains(std::int32_t id)
{
    const Selection& s = selection();
    for (int i = 0; i < s.count; ++i)
        if (s.ids[i] == id) return 1;
    return 0;
}

std::int16_t ph_selection_window(GpsTime* start, GpsTime* end)
{
    const Selection& s = selection();
    // Week 0 in either bound counts as having no window, and then neither output is written.
    if (s.start.week == 0 || s.end.week == 0) return -1;
    if (start) *start = s.start;
    if (end) *end = s.end;
    return 0;
}

void ph_selection_reset()
{
    // Freed first, because the assignment only overwrites the pointer. It also leaves ids null, so
    // a repeated reset does nothing harmful.
    std::free(selection().ids);
    selection() = Selection{};
}
