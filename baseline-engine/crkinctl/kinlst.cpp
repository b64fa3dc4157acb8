// The kinematic list and the queries on it.
#include "baseline-engine/crkinctl/kinlst.h"

#include "baseline-engine/crkinctl/blobs.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/crkinctl/usrfbl.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>

namespace kinlst_impl {

// Holds the planned kinematic vectors in one process-wide array that kinlst_append creates on
// first use and kinlst_free releases. Entries are stored as shallow copies, so the list takes over
// their pair lists and initialisation records and frees them itself. The access functions return
// pointers to the stored entries, through which callers can change them in place; these pointers
// end with kinlst_free.
const char* const kModule = "KINLST";
const char* const kQueryModule = "KINQRY";

struct State {
    DArray* list = nullptr;
};

State& state()
{
    static State s;
    return s;
}

KinListEntry* entryOf(void* block)
{
    return static_cast<KinListEntry*>(block);
}

void freeInits(DArray* inits)
{
    if (!inits) return;
    // The array does not know about the vectors its records point to, so they go first.
    for (std::int32_t i = 0; i < inits->count; ++i) {
        auto* init = static_cast<KinInit*>(inits->entries[i]->data);
        if (init) std::free(init->vector);
    }
    darray_free(inits);
}

// Frees what the entry owns, not the entry's own block, which belongs to the array.
void freeEntry(KinListEntry* entry)
{
    if (!entry) return;
    freeInits(entry->inits);
    entry->inits = nullptr;
    if (entry->pairs) mcdbsegp_span_list_free(entry->pairs);
    entry->pairs = nullptr;
}

}  // namespace kinlst_impl

KinListEntry* kinlst_first()
{
    DArray* list = kinlst_impl::state().list;
    if (!list || list->count == 0) return nullptr;
    return kinlst_impl::entryOf(darray_seek(list, DA_FIRST));
}

KinListEntry* kinlst_next()
{
    // Continues from a position kept with the array, so walks over the list share it and should
    // not be nested.
    DArray* list = kinlst_impl::state().list;
    if (!list || list->count == 0) return nullptr;
    return kinlst_impl::entryOf(darray_seek(list, DA_NEXT));
}

KinListEntry* kinlst_at(std::int32_t index)
{
    DArray* list = kinlst_impl::state().list;
    if (!list || index < 0 || index >= list->count) return nullptr;
    return kinlst_impl::entryOf(darray_seek(list, index));
}

std::int32_t kinlst_count()
{
    DArray* list = kinlst_impl::state().list;
    return list ? list->count : 0;
}

int kinlst_append(const KinListEntry* entry)
{
    using namespace kinlst_impl;
    if (!entry) return trace_error(kModule, __LINE__), -1;
    State& s = state();
    if (!s.list && !(s.list = darray_new(0))) return trace_error(kModule, __LINE__), -1;
    // Only the pointers to pairs and inits are copied. After success the caller must not free
    // them; after -1 they are still the caller's.
    KinListEntry copy = *entry;
    if (!darray_append(s.list, &copy, sizeof copy, 1)) return trace_error(kModule, __LINE__), -1;
    return 0;
}

int kinlst_free()
{
    using namespace kinlst_impl;
    State& s = state();
    if (!s.list) return 0;
    // The contents must go while the entries can still be read, before the array is freed.
    for (std::int32_t i = 0; i < s.list->count; ++i) freeEntry(entryOf(s.list->entries[i]->data));
    darray_free(s.list);
    s.list = nullptr;
    return 0;
}

KinListEntry* kinqry_entry(std::int32_t index)
{
    // Only -1 means next; other negative indexes reach kinlst_at and give null.
    return index == -1 ? kinlst_next() : kinlst_at(index);
}

std::int32_t kinqry_pair_count(const KinListEntry* entry)
{
    // -1 marks a null entry, so callers can tell it from an entry that has no pairs.
    if (!entry) return trace_error(kinlst_impl::kQueryModule, __LINE__), -1;
    return entry->pairs ? entry->pairs->count : 0;
}

std::int32_t kinqry_init_count(const KinListEntry* entry)
{
    if (!entry) return trace_error(kinlst_impl::kQueryModule, __LINE__), -1;
    return entry->inits ? entry->inits->count : 0;
}

int kinnet_free_all()
{
    kinvect_free_all();
    kinlst_free();
    blobs_free();
    usrfbl_free();
    return 0;
}
