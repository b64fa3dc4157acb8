// Queries of the observation file records.
#include "baseline-engine/mcdb/mcqcdb.h"

#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/util/enginelog.h"

#include <cstring>
#include <new>
#include <vector>

namespace mcqcdb_impl {

const char* const kModule = "mcqcdb";

// Calls visit with each record of the scan until it answers false; the number visited.
template <class Visit>
int scan(Visit visit)
{
    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    int n = 0;
    for (int status = mc_cdbi_first(image); status == 0; status = mc_cdbi_next(image)) {
        McdbObsFile file;
        mcobsfile_from_image(image, &file);
        ++n;
        if (!visit(file)) break;
    }
    return n;
}

void (*&afterCount())()
{
    static void (*hook)() = nullptr;
    return hook;
}

}  // namespace mcqcdb_impl

void mcqcdb_set_after_count(void (*hook)()) { mcqcdb_impl::afterCount() = hook; }

void mcqcdb_to_info(const McdbObsFile* f, ObsFileInfo* info)
{
    std::memset(info->path, 0, sizeof info->path);
    std::memcpy(info->path, f->path, strnlen(f->path, sizeof f->path - 1));
    info->start = GPS_TIME_ZERO;
    info->start.week = f->startWeek;
    info->start.seconds = f->startSeconds;
    info->end = GPS_TIME_ZERO;
    info->end.week = f->endWeek;
    info->end.seconds = f->endSeconds;
    std::int16_t n1 = 0, n2 = 0;
    sv_list_from_mask(f->l1Mask, info->l1Svs, &n1);
    sv_list_from_mask(f->l2Mask, info->l2Svs, &n2);
    info->firstInterval = static_cast<float>(f->interval1 / 10.0);
    info->secondInterval = static_cast<float>(f->interval2 / 10.0);
    info->id = f->id;
    info->epochCount = f->epochs;
    info->l1SvCount = static_cast<std::uint8_t>(n1);
    info->l2SvCount = static_cast<std::uint8_t>(n2);
    info->l1Observables = f->l1Flags;
    info->l2Observables = f->l2Flags;
    std::memcpy(info->segmentCounters, f->counters, sizeof info->segmentCounters);
    info->fileFlags = f->fileFlags;
}

std::int16_t mcqcdb_count()
{
    if (!mcdb_task()) return 0;
    return static_cast<std::int16_t>(mcqcdb_impl::scan([](const McdbObsFile&) { return true; }));
}

std::int16_t mcqcdb_read_all(ObsFileInfo* out, std::int16_t capacity, std::int16_t* n, bool* more)
{
    if (n) *n = 0;
    if (more) *more = false;
    if (!out || !n || capacity <= 0 || !mcdb_task()) {
        trace_error(mcqcdb_impl::kModule, __LINE__);
        return -1;
    }
    std::int16_t converted = 0;
    bool left = false;
    mcqcdb_impl::scan([&](const McdbObsFile& f) {
        if (converted >= capacity) {
            left = true;
            return false;
        }
        mcqcdb_to_info(&f, &out[converted++]);
        return true;
    });
    *n = converted;
    if (more) *more = left;
    return converted > 0 ? 0 : -1;
}

std::int16_t mcqcdb_list(std::uint32_t* ids, std::int16_t* n)
{
    if (n) *n = 0;
    if (!ids || !n) {
        trace_error(mcqcdb_impl::kModule, __LINE__);
        return -1;
    }
    const std::int16_t count = mcqcdb_count();
    if (count <= 0) return -1;
    if (mcqcdb_impl::afterCount()) mcqcdb_impl::afterCount()();
    std::vector<ObsFileInfo> infos;
    try {
        infos.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        mcdb_error_set(MCDB_E_MEMORY, mcqcdb_impl::kModule, __LINE__);
        return -1;
    }
    std::int16_t read = 0;
    bool more = false;
    if (mcqcdb_read_all(infos.data(), count, &read, &more) != 0) return -1;
    for (std::int16_t k = 0; k < read; ++k) ids[k] = infos[static_cast<std::size_t>(k)].id;
    *n = read;
    if (more) {
        mcdb_error_set(MCDB_E_MORE_THAN_COUNTED, mcqcdb_impl::kModule, __LINE__);
        return -1;
    }
    return 0;
}

std::int16_t mcqcdb_read_selected(const std::uint32_t* ids, std::int16_t n, ObsFileInfo* out)
{
    if (n <= 0) {
        mcdb_error_set(MCDB_E_LIST_LENGTH, mcqcdb_impl::kModule, __LINE__);
        return -1;
    }
    if (!ids || !out || !mcdb_task()) {
        trace_error(mcqcdb_impl::kModule, __LINE__);
        return -1;
    }
    std::vector<bool> filled(static_cast<std::size_t>(n), false);
    int count = 0;
    mcqcdb_impl::scan([&](const McdbObsFile& f) {
        // The first unfilled slot that asks for this id: an id listed twice fills one slot.
        for (std::int16_t k = 0; k < n; ++k)
            if (ids[k] == f.id && !filled[static_cast<std::size_t>(k)]) {
                mcqcdb_to_info(&f, &out[k]);
                filled[static_cast<std::size_t>(k)] = true;
                ++count;
                break;
            }
        return true;
    });
    return count == n ? 0 : -1;
}
