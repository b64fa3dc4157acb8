// Creating and updating observation file records.
#include "baseline-engine/mcdb/mcqcdb.h"

#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstring>

namespace mc_cdbo_impl {

const char* const kModule = "mc_cdbo";
constexpr int kType = 10000;
constexpr int kFiles = 20000;
constexpr int kEpochs = 20001;

}  // namespace mc_cdbo_impl

std::uint32_t mccdbo_create(std::uint32_t id, const char* path)
{
    using namespace mc_cdbo_impl;
    NardoTask* task = mcdb_task();
    if (!task) {
        mcdb_error_set(MCDB_E_NO_DATABASE, kModule, __LINE__);
        return 0;
    }
    if (!path || std::strlen(path) >= MCDB_OBSFILE_PATH) {
        mcdb_error_set(MCDB_E_FILE, kModule, __LINE__);
        return 0;
    }
    // The id is the file's identity on both sides of the engine: it is given once.
    if (mc_cdbi_find(id, nullptr) == 0) {
        mcdb_error_set(MCDB_E_DUPLICATE, kModule, __LINE__);
        return 0;
    }
    McdbObsFile file{};
    std::strcpy(file.path, path);
    file.id = id;
    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    mcobsfile_to_image(&file, image);
    const int status = nardo_create(kType, image, 0, task);
    if (status != NARDO_OK) {
        mcdb_error_set(status == NARDO_DUPLICATE ? MCDB_E_DUPLICATE : MCDB_E_OPEN_FAILED, kModule, __LINE__);
        return 0;
    }
    if (nardo_connect(kFiles, 0, task) != NARDO_OK) {
        nardo_delete(0, task);
        mcdb_error_set(MCDB_E_CONNECT, kModule, __LINE__);
        return 0;
    }
    if (nardo_current_to_owner(kEpochs, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_OWNER, kModule, __LINE__);
        return 0;
    }
    return id;
}

std::int16_t mccdbo_update(const GpsTime* start, const GpsTime* end, std::uint32_t l1Mask, std::uint32_t l2Mask,
                           std::uint32_t epochs, std::uint8_t l1Flags, std::uint8_t l2Flags, std::int16_t interval1,
                           std::int16_t interval2, const std::int32_t counters[5], bool flag0, bool flag1)
{
    using namespace mc_cdbo_impl;
    NardoTask* task = mcdb_task();
    if (!task || !start || !end || !counters || nardo_owner_to_current(kEpochs, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_EPOCH_OWNER_CURRENT, kModule, __LINE__);
        return -1;
    }
    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    if (nardo_read(image, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_READ, kModule, __LINE__);
        return -1;
    }
    McdbObsFile f;
    mcobsfile_from_image(image, &f);
    f.startSeconds = start->seconds;
    f.startWeek = start->week;
    f.endSeconds = end->seconds;
    f.endWeek = end->week;
    f.l1Mask = l1Mask;
    f.l2Mask = l2Mask;
    f.epochs = epochs;
    f.l1Flags = l1Flags;
    f.l2Flags = l2Flags;
    f.interval1 = interval1;
    f.interval2 = interval2;
    std::memcpy(f.counters, counters, sizeof f.counters);
    f.fileFlags = (f.fileFlags & ~3u) | (flag0 ? 1u : 0u) | (flag1 ? 2u : 0u);
    mcobsfile_to_image(&f, image);
    if (nardo_write(image, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_WRITE, kModule, __LINE__);
        return -1;
    }
    return 0;
}
