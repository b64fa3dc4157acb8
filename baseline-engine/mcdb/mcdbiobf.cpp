#include "baseline-engine/mcdb/mcdbiobf.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/util/enginelog.h"

#include <cstdlib>

namespace mcdbiobf_impl {

const char* const kModule = "mcdbiobf";

McdbSetNode*& head()
{
    static McdbSetNode* h = nullptr;
    return h;
}

}  // namespace mcdbiobf_impl

McdbSetNode* mcdbiobf_new_set()
{
    auto* set = static_cast<McdbSetNode*>(std::calloc(1, sizeof(McdbSetNode)));
    if (!set) {
        mcdb_error_set(MCDB_E_MEMORY, mcdbiobf_impl::kModule, __LINE__);
        return nullptr;
    }
    set->next = mcdbiobf_impl::head();
    mcdbiobf_impl::head() = set;
    return set;
}

McdbBuffer* mcdbiobf_new_buffer(McdbSetNode* set)
{
    if (mcdbiobf_is_set(set) != 0) {
        trace_error(mcdbiobf_impl::kModule, __LINE__);
        return nullptr;
    }
    auto* buffer = static_cast<McdbBuffer*>(std::calloc(1, sizeof(McdbBuffer)));
    if (!buffer) {
        mcdb_error_set(MCDB_E_MEMORY, mcdbiobf_impl::kModule, __LINE__);
        return nullptr;
    }
    buffer->next = set->buffers;
    set->buffers = buffer;
    return buffer;
}

int mcdbiobf_free_set(McdbSetNode* set)
{
    McdbSetNode** link = &mcdbiobf_impl::head();
    while (*link && *link != set) link = &(*link)->next;
    if (!set || !*link) {
        trace_error(mcdbiobf_impl::kModule, __LINE__);
        return -1;
    }
    *link = set->next;
    for (McdbBuffer* b = set->buffers; b;) {
        McdbBuffer* next = b->next;
        std::free(b);
        b = next;
    }
    std::free(set);
    return 0;
}

int mcdbiobf_is_set(const McdbSetNode* set)
{
    if (!set) return -1;
    for (const McdbSetNode* s = mcdbiobf_impl::head(); s; s = s->next)
        if (s == set) return 0;
    return -1;
}

McdbSetNode* mcdbiobf_first_set() { return mcdbiobf_impl::head(); }
