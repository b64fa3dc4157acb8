/*
 * Keeps the clean-up functions in a table that the first registration allocates and that a run or
 * a reset removes. A missing table counts as an empty one, so running or counting before any
 * registration is harmless. The functions are called from a local copy of the pointer, and the
 * table is freed when the run returns.
 */
#include "baseline-engine/mcdb/mcmemory.h"

#include "baseline-engine/util/enginelog.h"

#include <memory>
#include <new>

namespace mcmemory_impl {

const char* const kModule = "mcmemory";

struct Table {
    McCleanup functions[MCMEMORY_MAX_CLEANUPS] = {};
    int count = 0;
};

std::unique_ptr<Table>& table()
{
    static std::unique_ptr<Table> t;
    return t;
}

}  // namespace mcmemory_impl

void mcmemory_register_cleanup(McCleanup cleanup)
{
    using namespace mcmemory_impl;
    if (!cleanup) {
        trace_error(kModule, __LINE__);
        return;
    }
    auto& t = table();
    if (!t) {
        t.reset(new (std::nothrow) Table);
        if (!t) {
            trace_error(kModule, __LINE__);
            return;
        }
    }
    // Checked before the capacity, so registering a known function again is silent even when the
    // table is full.
    for (int k = 0; k < t->count; ++k)
        if (t->functions[k] == cleanup) return;
    if (t->count >= MCMEMORY_MAX_CLEANUPS) {
        trace_error(kModule, __LINE__);
        return;
    }
    t->functions[t->count++] = cleanup;
}

void mcmemory_run_cleanups()
{
    // The table is taken first: a function that registers again starts the next table.
    std::unique_ptr<mcmemory_impl::Table> t = std::move(mcmemory_impl::table());
    if (!t) return;
    for (int k = 0; k < t->count; ++k) t->functions[k]();
}

int mcmemory_cleanup_count()
{
    const auto& t = mcmemory_impl::table();
    return t ? t->count : 0;
}

void mcmemory_reset_state() { mcmemory_impl::table().reset(); }
