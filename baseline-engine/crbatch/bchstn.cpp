// The receiver roles' file names.
#include "baseline-engine/crbatch/bchstn.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"

#include <cstdlib>
#include <cstring>

namespace bchstn_impl {

// Keeps, for each role, the names of its site and meteorological files in one table. The setters
// share set, which makes the role's entry on first use, and the getters share find; the table must
// exist before a name can be set. The names handed out belong to the table and last until they are
// replaced or the table is freed.
constexpr const char* kModule = "BCHSTN";

struct RoleFiles {
    char* site;
    char* met;
};

HTab* roles = nullptr;

void freeEntry(void* data)
{
    auto* files = static_cast<RoleFiles*>(data);
    std::free(files->site);
    std::free(files->met);
}

RoleFiles* find(const char* role)
{
    HTabEntry* e = roles && role ? htab_find(roles, role, nullptr) : nullptr;
    return e ? static_cast<RoleFiles*>(e->data) : nullptr;
}

int set(const char* role, const char* fileName, bool site)
{
    if (!roles || !role || !fileName) return trace_error(kModule, __LINE__), -1;
    // Copied before the old name is freed, so running out of memory keeps the old name, and a name
    // obtained from this table may be passed back in.
    char* copy = strdup(fileName);
    if (!copy) return trace_error(kModule, __LINE__), -1;
    RoleFiles* files = find(role);
    if (!files) {
        const RoleFiles fresh{nullptr, nullptr};
        if (htab_insert(roles, role, &fresh, static_cast<std::int32_t>(sizeof fresh), freeEntry) != 0) {
            std::free(copy);
            return trace_error(kModule, __LINE__), -1;
        }
        // Looked up again because the names must go into the table's own entry, not into the local
        // fresh.
        files = find(role);
    }
    char*& slot = site ? files->site : files->met;
    std::free(slot);
    slot = copy;
    return 0;
}

}  // namespace bchstn_impl

int bchstn_init()
{
    bchstn_free();
    bchstn_impl::roles = htab_create(1, HTAB_TEXT);
    return bchstn_impl::roles ? 0 : (trace_error(bchstn_impl::kModule, __LINE__), -1);
}

void bchstn_free()
{
    htab_destroy(bchstn_impl::roles);
    bchstn_impl::roles = nullptr;
}

int bchstn_set_site_file(const char* role, const char* fileName) { return bchstn_impl::set(role, fileName, true); }
int bchstn_set_met_file(const char* role, const char* fileName) { return bchstn_impl::set(role, fileName, false); }

const char* bchstn_site_file(const char* role)
{
    const bchstn_impl::RoleFiles* files = bchstn_impl::find(role);
    return files ? files->site : nullptr;
}

const char* bchstn_met_file(const char* role)
{
    const bchstn_impl::RoleFiles* files = bchstn_impl::find(role);
    return files ? files->met : nullptr;
}
