// The initialisation records of the planned kinematic vectors and the sources they come from.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crkinctl/blobs.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/usrfbl.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kininit_impl {

// Decides how each stationary segment pair of a planned vector can be initialised and stores the
// result as a sorted array on the entry. kinlst_build_inits walks the pairs and tries three
// sources in turn: a known vector, a long enough common occupation, then an observation of the
// same stations outside the entry's span. The first source that succeeds gives the pair its single
// record. The last source reads the index filled by kinnet_build_observed, so that step has to run
// first; without it the source simply finds nothing.
const char* const kModule = "KINLST";
constexpr std::int16_t kControlCode = 240;

bool moving(std::uint8_t kind)
{
    return kind == 2 || kind == 3;
}

// Kind first, then start; a new record goes before records that compare equal.
int compareInits(const void* a, const void* b)
{
    const auto* x = static_cast<const KinInit*>(a);
    const auto* y = static_cast<const KinInit*>(b);
    // Kind decides before time: a kind 1 record starting at 500 s sorts ahead of a kind 2 record
    // starting at 100 s. The result is never 0, and equal records give -1 whichever comes first,
    // so this suits ordered insertion and not a sort that needs a symmetric comparison.
    if (x->kind != y->kind) return x->kind < y->kind ? -1 : 1;
    return gps_time_compare(&x->start, &y->start) > 0 ? 1 : -1;
}

bool stationNames(const SpanPair* pair, char* base, char* rover)
{
    return mcdbutil_segment_station(static_cast<std::uint32_t>(pair->firstSegment), base) &&
           mcdbutil_segment_station(static_cast<std::uint32_t>(pair->secondSegment), rover);
}

// The difference of the two stations' given positions when both are control stations of a code
// of at least 240.
bool controlVector(const char* base, const char* rover, double* vector)
{
    PositionRecord a{}, b{};
    bool givenA = false, givenB = false;
    // A position that cannot be read counts as no control vector, not as an error, so the later
    // sources still get their turn.
    if (mcdbutil_station_position(base, &a, &givenA) != 0 || mcdbutil_station_position(rover, &b, &givenB) != 0)
        return false;
    if (!givenA || !givenB || a.qualityClass < kControlCode || b.qualityClass < kControlCode) return false;
    // Rover minus base: a base at (10, 20, 30) and a rover at (13, 24, 30) give (3, 4, 0). The
    // output is written only once every test has passed.
    vector[0] = b.x - a.x;
    vector[1] = b.y - a.y;
    vector[2] = b.z - a.z;
    return true;
}

// The best fixed solution stored in the project between the stations that this run did not make.
int projectVector(const SpanPair* pair, const char* base, const char* rover, bool* found, double* vector)
{
    const auto& previous = ferrix_seams().pdbsol_previous_solutions;
    // Returning without touching found or vector keeps a control vector that was already stored
    // there.
    if (!projinfo_has_project() || !previous) return 0;
    std::vector<ProjectSolution> list;
    if (previous(base, rover, &list) != 0) return trace_error(kModule, __LINE__), -1;
    const std::uint32_t files[2] = {mcdbutil_segment_file(static_cast<std::uint32_t>(pair->firstSegment)),
                                    mcdbutil_segment_file(static_cast<std::uint32_t>(pair->secondSegment))};
    const auto* c = current_controls();
    const ProjectSolution* best = nullptr;
    for (const ProjectSolution& p : list) {
        if (p.code != 8) continue;
        // The two files may be stored in either order. A solution is passed over only if it joins
        // these same two files and also overlaps the run's time span; one from other files, or
        // from outside the span, stays a candidate.
        const bool sameFiles = (p.owners[0] == files[0] && p.owners[1] == files[1]) ||
                               (p.owners[0] == files[1] && p.owners[1] == files[0]);
        const bool inRun = gps_time_overlap(&p.start, &p.end, &c->StartTime, &c->StopTime, nullptr, nullptr) == 0;
        if (sameFiles && inRun) continue;
        // A higher quality[0] wins and a lower quality[1] breaks ties: (5, 2) beats (4, 1), and
        // (5, 1) beats (5, 2). On a full tie the earlier one in the list stays.
        if (!best || p.quality[0] > best->quality[0] ||
            (p.quality[0] == best->quality[0] && p.quality[1] < best->quality[1]))
            best = &p;
    }
    if (!best) return 0;
    std::memcpy(vector, best->vector, sizeof best->vector);
    *found = true;
    return 0;
}

}  // namespace kininit_impl

int kinlst_known_vector(const SpanPair* pair, int* found, double* vector)
{
    using namespace kininit_impl;
    if (!pair) return trace_error(kModule, __LINE__), -1;
    if (!found) return trace_error(kModule, __LINE__), -1;
    if (!vector) return trace_error(kModule, __LINE__), -1;
    *found = 0;
    char base[21] = {}, rover[21] = {};
    if (!stationNames(pair, base, rover)) return trace_error(kModule, __LINE__), -1;
    // The sources write to the same vector in rising priority, so their order matters. If control
    // and project both have a vector and the user table has none, the project's values remain and
    // found is 1.
    bool any = controlVector(base, rover, vector);
    if (projectVector(pair, base, rover, &any, vector) != 0) return trace_error(kModule, __LINE__), -1;
    const int user = usrfbl_best(static_cast<std::uint32_t>(pair->firstSegment),
                                 static_cast<std::uint32_t>(pair->secondSegment), vector);
    if (user < 0) return trace_error(kModule, __LINE__), -1;
    *found = any || user == 1 ? 1 : 0;
    return 0;
}

int kinlst_static_init_ok(const SpanPair* pair, int* found)
{
    using namespace kininit_impl;
    if (!pair) return trace_error(kModule, __LINE__), -1;
    if (!found) return trace_error(kModule, __LINE__), -1;
    *found = gps_time_diff_int(&pair->end, &pair->start) >= current_controls()->MinStaticInitTime ? 1 : 0;
    return 0;
}

int kinlst_observed_elsewhere(const SpanPair* pair, const GpsTime* start, const GpsTime* end, int* found)
{
    using namespace kininit_impl;
    if (!pair) return trace_error(kModule, __LINE__), -1;
    if (!start) return trace_error(kModule, __LINE__), -1;
    if (!end) return trace_error(kModule, __LINE__), -1;
    if (!found) return trace_error(kModule, __LINE__), -1;
    *found = 0;
    char base[21] = {}, rover[21] = {};
    if (!stationNames(pair, base, rover)) return trace_error(kModule, __LINE__), -1;
    EngineList* list = blobs_find(base, rover);
    if (!list) return 0;
    for (auto* r = static_cast<ObservedBaseline*>(list_first(list, sizeof(ObservedBaseline))); r;
         r = static_cast<ObservedBaseline*>(list_next(list, sizeof(ObservedBaseline))))
        if (gps_time_overlap(&r->start, &r->end, start, end, nullptr, nullptr) != 0) {
            *found = 1;
            break;
        }
    return 0;
}

int kinlst_build_inits(KinListEntry* entry)
{
    using namespace kininit_impl;
    if (!entry) return trace_error(kModule, __LINE__), -1;
    if (!entry->pairs) return trace_error(kModule, __LINE__), -1;
    entry->stationaryPairs = 0;
    entry->movingPairs = 0;
    // The vectors are separate allocations and are released before the array that points to them.
    // Clearing inits at once means a later failure leaves the entry without records instead of
    // with a freed array.
    if (entry->inits) {
        for (std::int32_t i = 0; i < entry->inits->count; ++i)
            std::free(static_cast<KinInit*>(entry->inits->entries[i]->data)->vector);
        darray_free(entry->inits);
        entry->inits = nullptr;
    }
    DArray* inits = darray_new(0);
    if (!inits) return trace_error(kModule, __LINE__), -1;
    // Releases the half-built array and its vectors, so no error exit leaves records behind; the
    // line passed in is the one traced.
    auto fail = [&](int line) {
        for (std::int32_t i = 0; i < inits->count; ++i) std::free(static_cast<KinInit*>(inits->entries[i]->data)->vector);
        darray_free(inits);
        return trace_error(kModule, line), -1;
    };
    for (const LListNode* n = entry->pairs->head; n; n = n->next) {
        const auto* p = static_cast<const SpanPair*>(n->element);
        // One moving receiver is enough to make the pair moving; it is counted but gets no record.
        if (moving(p->firstKind) || moving(p->secondKind)) {
            ++entry->movingPairs;
            continue;
        }
        ++entry->stationaryPairs;
        KinInit init{};
        double vector[3] = {};
        int found = 0;
        if (kinlst_known_vector(p, &found, vector) != 0) return fail(__LINE__);
        if (found) {
            init.kind = KININIT_KNOWN_VECTOR;
        } else {
            if (kinlst_static_init_ok(p, &found) != 0) return fail(__LINE__);
            if (found) {
                init.kind = KININIT_STATIC;
            } else {
                // The entry's whole span is passed, not the pair's, so an observation elsewhere
                // within the same planned vector is not accepted.
                if (kinlst_observed_elsewhere(p, &entry->start, &entry->end, &found) != 0) return fail(__LINE__);
                if (found) init.kind = KININIT_OBSERVED;
            }
        }
        // found holds the answer of the last source tried, so 0 here means that all three failed.
        if (!found) continue;
        init.baseSegment = static_cast<std::uint32_t>(p->firstSegment);
        init.roverSegment = static_cast<std::uint32_t>(p->secondSegment);
        init.start = p->start;
        init.end = p->end;
        init.active = 1;
        if (init.kind == KININIT_KNOWN_VECTOR) {
            // Allocated with malloc because the records' vectors are released with std::free.
            init.vector = static_cast<double*>(std::malloc(sizeof vector));
            if (!init.vector) return fail(__LINE__);
            std::memcpy(init.vector, vector, sizeof vector);
        }
        if (!darray_insert_sorted(inits, &init, sizeof init, compareInits, 1)) {
            // The record is not in the array yet, so fail would not reach its vector.
            std::free(init.vector);
            return fail(__LINE__);
        }
    }
    // An entry without records carries null, not an empty array.
    if (inits->count == 0) {
        darray_free(inits);
        inits = nullptr;
    }
    entry->inits = inits;
    return 0;
}

int kinnet_build_observed()
{
    if (blobs_build() != 0) return trace_error("KINNET", __LINE__), -1;
    return 0;
}
