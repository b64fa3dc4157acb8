// The observation file list of a run.
#include "baseline-engine/interface/cdbinfo.h"

#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdlib>
#include <cstring>

namespace cdbinfo_impl {

constexpr const char* kModule = "CDBINFO";

// Holds the sort key and direction beside the list because compareItems receives nothing but the
// two items.
struct State {
    EngineList* list = nullptr;
    int key = 0;
    int ascending = 1;
};

State& state()
{
    static State s;
    return s;
}

// Numbers are compared rather than subtracted, so large values cannot overflow the result.
// Descending order just flips the sign, and an unknown key leaves all items equal.
int compareItems(const void* a, const void* b)
{
    const State& s = state();
    const BatchObsFile* x = static_cast<const ObsListItem*>(a)->entry;
    const BatchObsFile* y = static_cast<const ObsListItem*>(b)->entry;
    int r = 0;
    switch (s.key) {
    case CDBINFO_KEY_ID: r = x->id < y->id ? -1 : x->id > y->id ? 1 : 0; break;
    case CDBINFO_KEY_NAME: r = std::strcmp(x->baseName, y->baseName); break;
    case CDBINFO_KEY_START: {
        const double d = gps_time_diff(&x->start, &y->start);
        r = d < 0 ? -1 : d > 0 ? 1 : 0;
        break;
    }
    case CDBINFO_KEY_ORDER: {
        const std::int16_t xo = x->flag, yo = y->flag;
        r = xo < yo ? -1 : xo > yo ? 1 : 0;
        break;
    }
    default: r = 0; break;
    }
    return s.ascending ? r : -r;
}

}  // namespace cdbinfo_impl

void cdbinfo_free()
{
    auto& s = cdbinfo_impl::state();
    // Each item holds only a pointer to its entry, so the entries are freed here, before the list
    // that leads to them is destroyed.
    if (s.list)
        for (ListNode* n = s.list->head; n; n = n->next) {
            auto* item = static_cast<ObsListItem*>(n->data);
            std::free(item->entry);
            item->entry = nullptr;
        }
    list_destroy(s.list);
    s.list = nullptr;
    s.key = 0;
}

int cdbinfo_build()
{
    using namespace cdbinfo_impl;
    // Comes first, so a failure further down cannot leave the previous run's list behind.
    cdbinfo_free();
    State& s = state();
    EngineList* batch = bchcdb_list();
    if (!batch) return trace_error(kModule, __LINE__), -1;
    s.list = list_create();
    if (!s.list) return trace_error(kModule, __LINE__), -1;
    for (ListNode* n = batch->head; n; n = n->next) {
        auto* entry = static_cast<BatchObsFile*>(std::malloc(sizeof(BatchObsFile)));
        // The values after the entry set requested to 1 and present to 0.
        const ObsListItem item{entry, 0, 1, 0, 0};
        if (!entry || !list_append_copy(s.list, &item, sizeof item)) {
            // This entry never got into the list, so cdbinfo_free would miss it. The batch list is
            // still whole at this point, because it is cleared only after the loop.
            std::free(entry);
            cdbinfo_free();
            return trace_error(kModule, __LINE__), -1;
        }
        // Filling the entry after the append works because the list's copy of the item holds the
        // same pointer.
        std::memcpy(entry, n->data, sizeof(BatchObsFile));
    }
    // The entries now belong to this list.
    bchcdb_clear();
    return 0;
}

void cdbinfo_sort(int key, int ascending)
{
    auto& s = cdbinfo_impl::state();
    // Key and direction must be set before list_sort, since compareItems reads them during the
    // sort.
    s.key = key;
    s.ascending = ascending != 0;
    if (s.list) list_sort(s.list, cdbinfo_impl::compareItems);
}

ObsListItem* cdbinfo_first()
{
    auto& s = cdbinfo_impl::state();
    return s.list ? static_cast<ObsListItem*>(list_first(s.list, sizeof(ObsListItem))) : nullptr;
}

// The caller passes no position, so nested walks over the list would disturb each other.
ObsListItem* cdbinfo_next()
{
    auto& s = cdbinfo_impl::state();
    return s.list ? static_cast<ObsListItem*>(list_next(s.list, sizeof(ObsListItem))) : nullptr;
}

void cdbinfo_reset_state()
{
    cdbinfo_free();
    // Also restores ascending order, which cdbinfo_free leaves as it was.
    cdbinfo_impl::state() = cdbinfo_impl::State{};
}
