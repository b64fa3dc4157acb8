// The user vector table.
#include "baseline-engine/crkinctl/usrfbl.h"

#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"

#include <map>
#include <utility>
#include <vector>

namespace usrfbl_impl {

// Keeps vectors between pairs of occupations in one process-wide map and returns them turned to
// the direction asked for. A pair has a single key with the lower segment id first, so storing and
// reading both negate the vector when the ids come the other way round. The station and file forms
// turn names into segment ids and store through usrfbl_add, while usrfbl_best chooses among the
// copies usrfbl_get makes. Entries stay until usrfbl_free, and a static object installs the
// session's entries at start-up.
const char* const kModule = "usrfbl";

// Vectors by (lower segment id, higher segment id), each pair's in the order they were stored.
struct State {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<UserVector>> table;
};

State& state()
{
    // Created on first use, so it is ready whatever order static objects are initialised in.
    static State s;
    return s;
}

// The stored entry turned to run from x to y.
UserVector oriented(const UserVector& v, std::uint32_t x)
{
    // Any x other than the first segment is taken to be the second, which holds because the caller
    // looked the entry up by this very pair.
    if (v.firstSegment == x) return v;
    UserVector o = v;
    o.firstSegment = v.secondSegment;
    o.secondSegment = v.firstSegment;
    for (double& c : o.vector) c = -c;
    return o;
}

}  // namespace usrfbl_impl

int usrfbl_add(std::uint32_t x, std::uint32_t y, const GpsTime* start, const GpsTime* end, const double* vector)
{
    using namespace usrfbl_impl;
    if (!start) return trace_error(kModule, __LINE__), -1;
    if (!end) return trace_error(kModule, __LINE__), -1;
    if (!vector) return trace_error(kModule, __LINE__), -1;
    UserVector v{x, y, *start, *end, {vector[0], vector[1], vector[2]}};
    // For example x = 7, y = 3 with {1, 2, 3} is stored as 3 to 7 with {-1, -2, -3}. Without the
    // negation a later read would return the wrong direction.
    if (y < x) {
        std::swap(v.firstSegment, v.secondSegment);
        for (double& c : v.vector) c = -c;
    }
    state().table[{v.firstSegment, v.secondSegment}].push_back(v);
    return 0;
}

int usrfbl_add_stations(const char* a, const char* b, const double* vector)
{
    using namespace usrfbl_impl;
    if (!a) return trace_error(kModule, __LINE__), -1;
    if (!b) return trace_error(kModule, __LINE__), -1;
    if (!vector) return trace_error(kModule, __LINE__), -1;
    EngineList* pairs = list_create();
    if (!pairs) return trace_error(kModule, __LINE__), -1;
    // A failure skips the loop through its rc test but still reaches list_destroy. Vectors stored
    // before a later pair fails stay in the table.
    int rc = mcdbutil_station_overlaps(a, b, pairs) == 0 ? 0 : -1;
    if (rc != 0) trace_error(kModule, __LINE__);
    for (auto* p = static_cast<SpanPair*>(list_first(pairs, sizeof(SpanPair))); rc == 0 && p;
         p = static_cast<SpanPair*>(list_next(pairs, sizeof(SpanPair))))
        rc = usrfbl_add(static_cast<std::uint32_t>(p->firstSegment), static_cast<std::uint32_t>(p->secondSegment),
                        &p->start, &p->end, vector);
    list_destroy(pairs);
    return rc;
}

int usrfbl_add_files(const char* a, const char* b, const GpsTime* time, const double* vector)
{
    using namespace usrfbl_impl;
    if (!a) return trace_error(kModule, __LINE__), -1;
    if (!b) return trace_error(kModule, __LINE__), -1;
    if (!time) return trace_error(kModule, __LINE__), -1;
    if (!vector) return trace_error(kModule, __LINE__), -1;
    const std::uint32_t fileA = mcdbutil_file_id_by_name(a), fileB = mcdbutil_file_id_by_name(b);
    // Both lookups answer 0 for something not found, so 0 is never stored as a segment id from
    // here.
    if (fileA == 0 || fileB == 0) return trace_error(kModule, __LINE__), -1;
    const std::uint32_t x = mcdbutil_segment_at_time(fileA, *time), y = mcdbutil_segment_at_time(fileB, *time);
    if (x == 0 || y == 0) return trace_error(kModule, __LINE__), -1;
    return usrfbl_add(x, y, time, time, vector);
}

int usrfbl_get(std::uint32_t x, std::uint32_t y, DArray* out)
{
    using namespace usrfbl_impl;
    if (!out) return trace_error(kModule, __LINE__), -1;
    // Same lower-first order as usrfbl_add uses for its key; a pair without vectors is no error.
    const auto it = state().table.find({std::min(x, y), std::max(x, y)});
    if (it == state().table.end()) return 0;
    for (const UserVector& v : it->second) {
        UserVector o = oriented(v, x);
        // If an append fails, the copies already made remain in out.
        if (!darray_append(out, &o, sizeof o, 1)) return trace_error(kModule, __LINE__), -1;
    }
    return 0;
}

int usrfbl_best(std::uint32_t x, std::uint32_t y, double* vector)
{
    using namespace usrfbl_impl;
    if (!vector) return trace_error(kModule, __LINE__), -1;
    // The pair's vectors as usrfbl_get gives them, oriented from x to y; the longest span wins.
    DArray* entries = darray_new(0);
    if (!entries) return trace_error(kModule, __LINE__), -1;
    if (usrfbl_get(x, y, entries) != 0) {
        darray_free(entries);
        return -1;
    }
    // The first vector counts whatever its span: one given at an epoch has none.
    const UserVector* best = nullptr;
    double longest = 0;
    for (std::int32_t i = 0; i < darray_count(entries); ++i) {
        // Points into the array, which is not changed during the loop; the winning vector is
        // copied out before the array is freed.
        const auto* v = static_cast<const UserVector*>(darray_seek(entries, i));
        if (!v) continue;
        const double span = gps_time_diff(&v->end, &v->start);
        // With spans of 0, 60 and 60 s the first is taken at once, the second replaces it, and the
        // third does not because it is not strictly longer.
        if (!best || span > longest) {
            best = v;
            longest = span;
        }
    }
    // When the pair has no vector, the caller's array is left untouched and 0 is returned.
    if (best)
        for (int i = 0; i < 3; ++i) vector[i] = best->vector[i];
    darray_free(entries);
    return best ? 1 : 0;
}

int usrfbl_free()
{
    usrfbl_impl::state().table.clear();
    return 0;
}

void usrfbl_install_seams()
{
    FerrixSeams& s = ferrix_seams();
    s.usrfbl_add_files = [](const char* a, const char* b, const GpsTime* time, const double* vector) {
        return usrfbl_add_files(a, b, time, vector);
    };
    s.usrfbl_add_stations = [](const char* a, const char* b, const double* vector) {
        return usrfbl_add_stations(a, b, vector);
    };
}

namespace {
// Its constructor runs during static initialisation, so no caller has to fill the entries.
struct UsrfblInstaller {
    UsrfblInstaller() { usrfbl_install_seams(); }
} usrfblInstaller;
}  // namespace
