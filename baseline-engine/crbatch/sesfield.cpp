// Field sessions of the current session for the static planner and processing.
#include "baseline-engine/crbatch/sesfield.h"

#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace sesfield_impl {

// Answers queries about the field sessions of the current session and plans their baselines
// between observation segments. Walking starts with session_first_field and goes on with
// session_next_field, which share one process-wide cursor; lookup by name leaves that cursor
// alone. Both ways end in session_field_info, which fills a caller-owned record that
// session_free_field_info must empty again. Reference stations are written into the session's own
// field sessions, so a later query sees them.
const char* const kModule = "session";

// Index of the field session handed out last. It starts at -1, so session_next_field without a
// first call begins at index 0. It is not tied to a session: after a change of session, start
// again with session_first_field.
std::int32_t& cursor()
{
    static std::int32_t c = -1;
    return c;
}

// A null text counts as blank, as does one of spaces and tabs alone.
bool blank(const char* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

// The current session when it has data files and field sessions.
FerrixSession* usable()
{
    FerrixSession* s = session_current();
    // An empty list counts the same as a missing one.
    if (!s || !s->files || darray_count(s->files) == 0 || !s->fieldSessions || darray_count(s->fieldSessions) == 0)
        return nullptr;
    return s;
}

// Clears the record before the index check, so a caller that gets -1 holds no stale baselines
// pointer.
int fieldAt(std::int32_t index, FieldSessionInfo* out)
{
    FerrixSession* s = usable();
    if (!out) return trace_error(kModule, __LINE__), -1;
    *out = FieldSessionInfo{};
    if (!s || index < 0 || index >= s->fieldSessions->count) return -1;
    // Moves for a valid index alone. With two field sessions the walk sets 0, then 1; the next
    // call asks for 2, fails and leaves the cursor at 1, so further calls keep failing.
    cursor() = index;
    return session_field_info(static_cast<const FerrixFieldSession*>(session_entry(s->fieldSessions, index)), out);
}

}  // namespace sesfield_impl

int session_first_field(FieldSessionInfo* out) { return sesfield_impl::fieldAt(0, out); }

int session_next_field(FieldSessionInfo* out) { return sesfield_impl::fieldAt(sesfield_impl::cursor() + 1, out); }

// Needs no data files, unlike the first/next walk. With duplicate names the earliest entry wins.
FerrixFieldSession* session_find_field(const char* name)
{
    FerrixSession* s = session_current();
    if (!name || !s || !s->fieldSessions) return nullptr;
    for (std::int32_t i = 0; i < s->fieldSessions->count; ++i) {
        auto* f = static_cast<FerrixFieldSession*>(session_entry(s->fieldSessions, i));
        if (f && strcasecmp(f->name, name) == 0) return f;
    }
    return nullptr;
}

// An unknown name gives -1 without a trace entry, while a null record is traced.
int session_field_by_name(const char* name, FieldSessionInfo* out)
{
    using namespace sesfield_impl;
    if (!out) return trace_error(kModule, __LINE__), -1;
    *out = FieldSessionInfo{};
    const FerrixFieldSession* f = session_find_field(name);
    if (!f) return -1;
    return session_field_info(f, out);
}

// Releases the list but not the record. Nulling the pointer lets a second call pass without
// effect.
void session_free_field_info(FieldSessionInfo* info)
{
    if (info && info->baselines) darray_free(info->baselines);
    if (info) info->baselines = nullptr;
}

// Overwrites the record without freeing what it held, so a reused one must go through
// session_free_field_info first. On a failure while planning, the partial list is freed here.
int session_field_info(const FerrixFieldSession* field, FieldSessionInfo* out)
{
    using namespace sesfield_impl;
    if (!field || !out) return trace_error(kModule, __LINE__), -1;
    *out = FieldSessionInfo{};
    std::snprintf(out->name, sizeof out->name, "%s", field->name);
    if (!blank(field->referenceStation)) {
        std::snprintf(out->reference, sizeof out->reference, "%s", field->referenceStation);
        out->referencePosition = field->referencePosition;
    }
    // Creates the list on the first baseline, so a field session that yields none leaves the
    // pointer null.
    auto add = [&](const PlannedFieldBaseline& b) {
        if (!out->baselines && !(out->baselines = darray_new(0))) return false;
        return darray_append(out->baselines, const_cast<PlannedFieldBaseline*>(&b), sizeof b, 1) != nullptr;
    };
    if (field->baselines) {
        for (std::int32_t i = 0; i < field->baselines->count; ++i) {
            const auto* b = static_cast<const FieldSessionBaseline*>(session_entry(field->baselines, i));
            EngineList* pairs = list_create();
            // Collects the time spans shared by the two stations; the pair list belongs to this
            // loop pass and is destroyed on each way out.
            if (!pairs || mcdbutil_station_overlaps(b->from, b->to, pairs) != 0) {
                list_destroy(pairs);
                session_free_field_info(out);
                return trace_error(kModule, __LINE__), -1;
            }
            for (auto* p = static_cast<SpanPair*>(list_first(pairs, sizeof(SpanPair))); p;
                 p = static_cast<SpanPair*>(list_next(pairs, sizeof(SpanPair)))) {
                // Both ends of the span count as inside. The first pair holding the planned time
                // is taken; when no pair holds it, the baseline is left out and the call still
                // succeeds.
                if (gps_time_compare(&b->time, &p->start) < 0 || gps_time_compare(&b->time, &p->end) > 0) continue;
                if (!add(PlannedFieldBaseline{p->firstSegment, p->secondSegment, p->start, p->end, 0})) {
                    list_destroy(pairs);
                    session_free_field_info(out);
                    return trace_error(kModule, __LINE__), -1;
                }
                break;
            }
            list_destroy(pairs);
        }
        // A baseline list that exists, even an empty one, rules out the host baselines below.
        return 0;
    }
    if (field->hostBaselines) {
        for (std::int32_t i = 0; i < field->hostBaselines->count; ++i) {
            const auto* h = static_cast<const FerrixSessionBaseline*>(session_entry(field->hostBaselines, i));
            char base[256], rover[256];
            std::snprintf(base, sizeof base, "%s", h->baseFile);
            std::snprintf(rover, sizeof rover, "%s", h->roverFile);
            const std::uint32_t baseFile = mcdbutil_file_id_by_name(base), roverFile = mcdbutil_file_id_by_name(rover);
            const std::uint32_t a = baseFile ? mcdbutil_segment_at_time(baseFile, h->start) : 0;
            const std::uint32_t b = roverFile ? mcdbutil_segment_at_time(roverFile, h->end) : 0;
            // Here an unresolved file or segment (id 0) fails the whole query, unlike the station
            // branch above.
            if (!a || !b || !add(PlannedFieldBaseline{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), h->start,
                                                      h->end, h->flag})) {
                session_free_field_info(out);
                return trace_error(kModule, __LINE__), -1;
            }
        }
    }
    return 0;
}

int session_set_field_reference(const char* fieldSession, const char* station, const StationPosition* position)
{
    using namespace sesfield_impl;
    FerrixFieldSession* f = session_find_field(fieldSession);
    if (!f || !station || !position) return -1;
    std::snprintf(f->referenceStation, sizeof f->referenceStation, "%s", station);
    f->referencePosition = *position;
    return 0;
}

// Works through the seeds in order and stops at the first failure; references set by earlier seeds
// stay.
int session_seed_references(const char* fieldSession)
{
    using namespace sesfield_impl;
    const FerrixFieldSession* f = session_find_field(fieldSession);
    if (!f) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t i = 0; f->seeds && i < f->seeds->count; ++i) {
        const auto* seed = static_cast<const FieldSessionSeed*>(session_entry(f->seeds, i));
        StationPosition best{};
        if (mcdbutil_station_mark_position(seed->station, &best) != 0) return trace_error(kModule, __LINE__), -1;
        if (session_set_field_reference(seed->fieldSession, seed->station, &best) != 0)
            return trace_error(kModule, __LINE__), -1;
    }
    return 0;
}
