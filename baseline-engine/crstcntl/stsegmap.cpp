// The segment map of stations.
#include "baseline-engine/crstcntl/stsegmap.h"

#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"

#include <cstring>

namespace stsegmap_impl {

const char* const kModule = "stsegmap";
constexpr std::uint32_t kIdSize = sizeof(std::uint32_t);

// The list of the name; null when the name is absent.
EngineList* listOf(SegmentMap* map, const char* name)
{
    // The table's data is the list pointer itself, so the find fills list with it; the map still
    // owns the list, and callers must not destroy it.
    EngineList* list = nullptr;
    if (!htab_find(map, name, &list)) return nullptr;
    return list;
}

// A null element, as the list gives past either end, reads as 0; an id of 0 is refused on adding,
// so 0 can stand for no id.
std::uint32_t idAt(const void* data) { return data ? *static_cast<const std::uint32_t*>(data) : 0; }

}  // namespace stsegmap_impl

// data points at the stored list pointer, not at the list, hence the extra dereference.
void stsegmap_free_entry(void* data)
{
    if (data) list_destroy(*static_cast<EngineList**>(data));
}

SegmentMap* stsegmap_create()
{
    SegmentMap* map = htab_create(STSEGMAP_BUCKETS, HTAB_TEXT_NOCASE);
    if (!map) trace_error(stsegmap_impl::kModule, __LINE__);
    return map;
}

void stsegmap_clear(SegmentMap* map)
{
    if (!map) {
        trace_error(stsegmap_impl::kModule, __LINE__);
        return;
    }
    htab_clear(map);
}

void stsegmap_destroy(SegmentMap* map)
{
    if (!map) {
        trace_error(stsegmap_impl::kModule, __LINE__);
        return;
    }
    htab_destroy(map);
}

int stsegmap_add_key(SegmentMap* map, const char* name)
{
    using namespace stsegmap_impl;
    if (!map || !name) return trace_error(kModule, __LINE__), -1;
    // The early return keeps the ids already gathered: adding a present name must not replace its
    // list by an empty one.
    if (htab_find(map, name, nullptr)) return 0;
    EngineList* list = list_create();
    if (!list) return trace_error(kModule, __LINE__), -1;
    // sizeof list is the size of the pointer, not of the list. Once the entry is in,
    // stsegmap_free_entry is what destroys the list.
    if (htab_insert(map, name, &list, sizeof list, stsegmap_free_entry) != 0) {
        list_destroy(list);
        return trace_error(kModule, __LINE__), -1;
    }
    return 0;
}

int stsegmap_remove_key(SegmentMap* map, const char* name)
{
    using namespace stsegmap_impl;
    if (!map || !name) return trace_error(kModule, __LINE__), -1;
    if (!htab_find(map, name, nullptr)) return -1;
    return htab_remove(map, name) == 0 ? 0 : -1;
}

int stsegmap_has_key(SegmentMap* map, const char* name)
{
    using namespace stsegmap_impl;
    if (!map || !name) return trace_error(kModule, __LINE__), 0;
    return htab_find(map, name, nullptr) ? 1 : 0;
}

// Keeps the list ascending and free of duplicates by stopping at the first id not below the new
// one. With 3, 7 in the list, 5 passes 3 and goes in before 7; 7 changes nothing and gives 0; 9
// runs off the end and is appended.
int stsegmap_add_id(SegmentMap* map, const char* name, std::uint32_t id)
{
    using namespace stsegmap_impl;
    if (!map || !name || id == 0) return trace_error(kModule, __LINE__), -1;
    EngineList* list = listOf(map, name);
    if (!list) return -1;
    for (void* d = list_first(list, kIdSize); d; d = list_next(list, kIdSize)) {
        const std::uint32_t at = idAt(d);
        if (at < id) continue;
        if (at == id) return 0;
        // The insertion goes before the list's current element, which the walk has left on the
        // first larger id.
        if (!list_insert_copy_before(list, &id, kIdSize)) return trace_error(kModule, __LINE__), -1;
        return 0;
    }
    if (!list_append_copy(list, &id, kIdSize)) return trace_error(kModule, __LINE__), -1;
    return 0;
}

int stsegmap_remove_id(SegmentMap* map, const char* name, std::uint32_t id)
{
    using namespace stsegmap_impl;
    if (!map || !name || id == 0) return trace_error(kModule, __LINE__), -1;
    EngineList* list = listOf(map, name);
    if (!list) return -1;
    for (void* d = list_first(list, kIdSize); d; d = list_next(list, kIdSize)) {
        const std::uint32_t at = idAt(d);
        if (at < id) continue;
        // The order lets the search end early: with 3, 7 in the list, looking for 5 stops at 7.
        if (at != id) return -1;
        return list_remove_current(list) == 1 ? 0 : -1;
    }
    return -1;
}

// Moves the position kept inside the list, so start with FIRST or LAST. Adding or removing an id
// and logging move the same position; a walk interrupted by them does not go on where it stood.
std::uint32_t stsegmap_walk(SegmentMap* map, const char* name, int motion)
{
    using namespace stsegmap_impl;
    if (!map || !name) return trace_error(kModule, __LINE__), 0;
    EngineList* list = listOf(map, name);
    if (!list) return 0;
    switch (motion) {
    case STSEGMAP_FIRST: return idAt(list_first(list, kIdSize));
    case STSEGMAP_NEXT: return idAt(list_next(list, kIdSize));
    case STSEGMAP_PREVIOUS: return idAt(list_prev(list, kIdSize));
    case STSEGMAP_LAST: return idAt(list_last(list, kIdSize));
    default: return 0;
    }
}

std::int32_t stsegmap_id_count(SegmentMap* map, const char* name)
{
    using namespace stsegmap_impl;
    if (!map || !name) return trace_error(kModule, __LINE__), -1;
    EngineList* list = listOf(map, name);
    // A present name without ids gives 0 where an absent one gives -1.
    return list ? list_length(list) : -1;
}

int stsegmap_log(SegmentMap* map)
{
    using namespace stsegmap_impl;
    if (!map) return trace_error(kModule, __LINE__), -1;
    for (std::int32_t b = 0; b < map->buckets; ++b)
        for (HTabEntry* e = map->chains[b]; e; e = e->next) {
            log_printf(10, "%s:  ", static_cast<const char*>(e->key));
            EngineList* list = e->data ? *static_cast<EngineList**>(e->data) : nullptr;
            for (void* d = list_first(list, kIdSize); d; d = list_next(list, kIdSize))
                log_printf(10, "%lu  ", static_cast<unsigned long>(idAt(d)));
            log_printf(10, "\n");
        }
    return 0;
}
