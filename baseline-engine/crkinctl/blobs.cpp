// The index of observed baselines.
#include "baseline-engine/crkinctl/blobs.h"

#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace blobs_impl {

// Keeps one process-wide map from an ordered pair of station names to a list of common observation
// periods. blobs_build empties it, then adds the overlaps of adjacent static occupations and the
// static initialisations and segment pairs of the kinematic list. Both sources go through
// addBothWays into blobs_add, so a period can be found from either station. The kinematic list
// must be filled before the build for its pairs to count.
const char* const kModule = "BLOBS";

struct ListDeleter {
    void operator()(EngineList* list) const { list_destroy(list); }
};

// exists tells a created but empty index from none at all, which the map's size could not show.
// The keys are std::string copies, so callers may pass names from local buffers.
struct State {
    bool exists = false;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<EngineList, ListDeleter>> index;
};

State& state()
{
    static State s;
    return s;
}

// The record under both orders of the names, the segments in the same order as the names.
int addBothWays(const char* a, const char* b, std::uint32_t segA, std::uint32_t segB, const GpsTime& start,
                const GpsTime& end)
{
    // With a = "P1", b = "P2", segA 7 and segB 9, {7, 9} goes under (P1, P2) and {9, 7} under (P2,
    // P1).
    const ObservedBaseline forward{segA, segB, start, end}, backward{segB, segA, start, end};
    if (blobs_add(a, b, &forward) != 0 || blobs_add(b, a, &backward) != 0) return -1;
    return 0;
}

int addStatic()
{
    std::int32_t n = 0, m = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    AdjacencyNode** heads = statadj_get(&m);
    // A missing occupation table or adjacency adds nothing and is not a failure.
    if (!table || !heads) return 0;
    // Both tables count from 1. With n = 5 and m = 4 the loop covers 1 to 4, while a neighbour 5
    // is still accepted because it indexes the occupation table.
    for (std::int32_t i = 1; i <= n && i <= m; ++i)
        for (const AdjacencyNode* c = statadj_list(i); c; c = c->next) {
            const std::int32_t j = c->neighbour;
            if (j < 1 || j > n) continue;
            char nameI[21] = {}, nameJ[21] = {};
            if (!mcdbutil_segment_station(static_cast<std::uint32_t>(table[i].segmentId), nameI) ||
                !mcdbutil_segment_station(static_cast<std::uint32_t>(table[j].segmentId), nameJ))
                return trace_error(kModule, __LINE__), -1;
            GpsTime s{}, e{};
            // Non-zero means the two occupations share no period, so the neighbour is skipped.
            if (gps_time_overlap(&table[i].start, &table[i].stop, &table[j].start, &table[j].stop, &s, &e) != 0) continue;
            if (addBothWays(nameI, nameJ, static_cast<std::uint32_t>(table[i].segmentId),
                            static_cast<std::uint32_t>(table[j].segmentId), s, e) != 0)
                return trace_error(kModule, __LINE__), -1;
        }
    return 0;
}

int addStations(std::uint32_t segA, std::uint32_t segB, const GpsTime& start, const GpsTime& end)
{
    char a[21] = {}, b[21] = {};
    if (!mcdbutil_segment_station(segA, a) || !mcdbutil_segment_station(segB, b)) return -1;
    return addBothWays(a, b, segA, segB, start, end);
}

int addKinematic()
{
    for (std::int32_t k = 0; k < kinlst_count(); ++k) {
        const KinListEntry* e = kinlst_at(k);
        if (!e) continue;
        for (std::int32_t i = 0; e->inits && i < e->inits->count; ++i) {
            const auto* init = static_cast<const KinInit*>(e->inits->entries[i]->data);
            if (init->kind != KININIT_STATIC) continue;
            if (addStations(init->baseSegment, init->roverSegment, init->start, init->end) != 0)
                return trace_error(kModule, __LINE__), -1;
        }
        // Pairs are added whatever their kinds, so a period already added as a static
        // initialisation can be listed again.
        for (const LListNode* n = e->pairs ? e->pairs->head : nullptr; n; n = n->next) {
            const auto* p = static_cast<const SpanPair*>(n->element);
            if (addStations(static_cast<std::uint32_t>(p->firstSegment), static_cast<std::uint32_t>(p->secondSegment),
                            p->start, p->end) != 0)
                return trace_error(kModule, __LINE__), -1;
        }
    }
    return 0;
}

}  // namespace blobs_impl

int blobs_create()
{
    blobs_free();
    blobs_impl::state().exists = true;
    return 0;
}

int blobs_build()
{
    using namespace blobs_impl;
    blobs_create();
    if (addStatic() != 0 || addKinematic() != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}

int blobs_add(const char* a, const char* b, const ObservedBaseline* record)
{
    using namespace blobs_impl;
    State& s = state();
    if (!s.exists) return trace_error(kModule, __LINE__), -1;
    if (!a) return trace_error(kModule, __LINE__), -1;
    if (!b) return trace_error(kModule, __LINE__), -1;
    if (!record) return trace_error(kModule, __LINE__), -1;
    // operator[] leaves a null list under a new key, so the list is made on first use. Records are
    // appended without a check for duplicates.
    auto& list = s.index[{a, b}];
    if (!list) list.reset(list_create());
    if (!list || !list_append_copy(list.get(), record, sizeof *record)) return trace_error(kModule, __LINE__), -1;
    return 0;
}

EngineList* blobs_find(const char* a, const char* b)
{
    if (!a || !b) return nullptr;
    auto& index = blobs_impl::state().index;
    // find, unlike operator[], does not insert an entry for a pair that was never observed.
    const auto it = index.find({a, b});
    return it == index.end() ? nullptr : it->second.get();
}

int blobs_free()
{
    blobs_impl::State& s = blobs_impl::state();
    // Destroys the lists with their keys, so pointers obtained from blobs_find must not be used
    // after this or after a rebuild.
    s.index.clear();
    s.exists = false;
    return 0;
}
