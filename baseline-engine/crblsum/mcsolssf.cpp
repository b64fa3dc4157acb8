// Result file names, the solution number base and the result file name map.
#include "baseline-engine/crblsum/mcsolssf.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"

#include <cstdio>
#include <cstring>

namespace mcsolssf_impl {

const char* const kModule = "MCSOLSSF";
const char* const kMapModule = "MAPSSF";

// Function-local storage behind state() keeps one copy for the whole process; names stays null
// until the first ssfname_map_add and again after ssfname_map_clear, so readers must test it.
struct State {
    std::int32_t base = 0;
    HTab* names = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// Tries the static table first, then the optional kinematic hook, then the point table, and stops
// at the first match. Zero is excluded in the point loop only, so the two earlier sources may
// still accept it.
bool knownNumber(std::uint32_t number)
{
    std::int32_t count = 0;
    if (const StaticSolution* table = stblsol_get_list(&count))
        for (std::int32_t i = 0; i < count; ++i)
            if (table[i].number == number) return true;
    if (const auto& knows = ferrix_seams().kinvect_knows_number; knows && knows(number)) return true;
    PointPosition* points = nullptr;
    const std::int32_t n = stblsol_point_list(&points);
    // A point entry of number 0 has no result file (a position estimated on loading).
    for (std::int32_t i = 0; points && i < n && number != 0; ++i)
        if (points[i].number == number) return true;
    return false;
}

}  // namespace mcsolssf_impl

void mcsolssf_result_name(std::uint32_t number, char* buffer, std::size_t size)
{
    // The precision pads with zeros but never cuts digits: 42 gives "00000042.sst", while a
    // ten-digit number keeps all ten. A buffer that is too small receives a truncated name.
    std::snprintf(buffer, size, "%.8lu.sst", static_cast<unsigned long>(number));
}

// The folder is written straight into path and the name is joined to it without adding a
// separator. When the last length check fails, path already holds the folder, so callers must go
// by the result and not by the text.
int mcsolssf_file_name(std::uint32_t number, char* path, int size)
{
    using namespace mcsolssf_impl;
    if (!path || size <= 0) return trace_error(kModule, __LINE__), -1;
    if (!knownNumber(number)) return trace_error(kModule, __LINE__), -1;
    if (projinfo_data_dir(path, size) != 0) return trace_error(kModule, __LINE__), -1;
    char name[32];
    mcsolssf_result_name(number, name, sizeof name);
    const std::size_t used = std::strlen(path);
    // The extra 1 is the terminator: a folder of 20 characters and a name of 12 need a size of at
    // least 33.
    if (used + std::strlen(name) + 1 > static_cast<std::size_t>(size)) return trace_error(kModule, __LINE__), -1;
    std::memcpy(path + used, name, std::strlen(name) + 1);
    return 0;
}

std::uint32_t mcsolssf_number_of_stored(std::int32_t storedId)
{
    std::int32_t count = 0;
    if (const StaticSolution* table = stblsol_get_list(&count))
        for (std::int32_t i = 0; i < count; ++i)
            if (table[i].storedId == storedId) return table[i].number;
    return static_cast<std::uint32_t>(storedId);
}

std::int32_t mcsolssf_solution_index(std::int32_t vectorId, std::int32_t solutionId, int partKind)
{
    using namespace mcsolssf_impl;
    // An installed hook answers first; when it declines the vector, the database scan below
    // decides, and there partKind plays no part.
    if (const auto& parts = ferrix_seams().kinvect_part_index; parts) {
        std::int32_t ordinal = 0;
        if (parts(vectorId, solutionId, partKind, &ordinal)) return ordinal;
    }
    McdbRecordSet* set = mcdbsol_open(vectorId, MCDB_READ);
    if (!set) return 0;
    std::int32_t ordinal = 0, found = 0;
    for (McdbNode* node = mcdbsol_move(set, MCDB_FIRST); node; node = mcdbsol_move(set, MCDB_NEXT)) {
        // Counting comes before the field is read, so a match on the third record returns 3. A
        // read error ends the scan with found still 0, and both ways out pass through the close
        // below.
        ++ordinal;
        std::int32_t id = 0;
        if (mcdbsol_get_field(node, 1, &id) != 0) {
            trace_error(kModule, __LINE__);
            break;
        }
        if (id == solutionId) {
            found = ordinal;
            break;
        }
    }
    mcdbsol_close(set);
    return found;
}

void stblsol_set_number_base(std::int32_t base) { mcsolssf_impl::state().base = base; }

std::int32_t stblsol_number_base() { return mcsolssf_impl::state().base; }

// Process 12345 gives 345000; processes whose ids differ by a multiple of 1000 share a base.
std::int32_t stblsol_base_for_process(long pid) { return static_cast<std::int32_t>(pid % 1000) * 1000; }

int ssfname_map_add(const char* key, const char* value)
{
    using namespace mcsolssf_impl;
    if (!key || !value) return trace_error(kMapModule, __LINE__), -1;
    State& s = mcsolssf_impl::state();
    if (!s.names && !(s.names = htab_create(101, HTAB_TEXT))) return trace_error(kMapModule, __LINE__), -1;
    // A key already present counts as success and its old value stays, even if the new one
    // differs.
    if (htab_find(s.names, key, nullptr)) return 0;
    // The stored size includes the terminator, which lets ssfname_map_find copy the entry as a
    // complete string and compare its size directly with the buffer's.
    if (htab_insert(s.names, key, value, static_cast<std::int32_t>(std::strlen(value) + 1), nullptr) != 0)
        return trace_error(kMapModule, __LINE__), -1;
    return 0;
}

char* ssfname_map_find(const char* key, char* buffer, std::size_t size)
{
    using namespace mcsolssf_impl;
    if (!key || !buffer || size == 0) return trace_error(kMapModule, __LINE__), nullptr;
    State& s = mcsolssf_impl::state();
    if (!s.names) return nullptr;
    HTabEntry* entry = htab_find(s.names, key, nullptr);
    if (!entry || !entry->data) return nullptr;
    if (static_cast<std::size_t>(entry->size) > size) return trace_error(kMapModule, __LINE__), nullptr;
    std::memcpy(buffer, entry->data, static_cast<std::size_t>(entry->size));
    return buffer;
}

void ssfname_map_clear()
{
    using namespace mcsolssf_impl;
    if (mcsolssf_impl::state().names) htab_destroy(mcsolssf_impl::state().names);
    // Without this reset the next add or find would use the destroyed table; with it, the next add
    // creates a new one.
    mcsolssf_impl::state().names = nullptr;
}
