// The observation file walk, the owner of an epoch, the tagged blocks and the record's codec.
#include "baseline-engine/mcdb/mc_cdbi.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstdlib>
#include <cstring>

namespace mc_cdbi_impl {

const char* const kModule = "mc_cdbi";
const char* const kEpochModule = "mc_cdbid";
constexpr int kFileType = 10000;
constexpr int kFiles = 20000;
constexpr int kEpochs = 20001;
constexpr int kTagHeader = 8;

int walk(bool first, std::uint8_t* image)
{
    NardoTask* task = mcdb_task();
    const int status = first ? nardo_first_member(kFiles, 0, task) : nardo_next_member(kFiles, 0, task);
    if (status == NARDO_END_OF_SET) {
        mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
        return -1;
    }
    if (status != NARDO_OK) {
        mcdb_error_set(MCDB_E_FIND, kModule, __LINE__);
        return -1;
    }
    if (nardo_read(image, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_READ, kModule, __LINE__);
        return -1;
    }
    return 0;
}

}  // namespace mc_cdbi_impl

void mcobsfile_to_image(const McdbObsFile* f, std::uint8_t image[MCDB_OBSFILE_IMAGE])
{
    std::memset(image, 0, MCDB_OBSFILE_IMAGE);
    mcdb_copy_text(reinterpret_cast<char*>(image), f->path, MCDB_OBSFILE_PATH - 1);
    mcdb_put_double(image + 256, f->startSeconds);
    mcdb_put_double(image + 264, f->endSeconds);
    mcdb_put32(image + 272, f->id);
    mcdb_put32(image + 276, f->epochs);
    mcdb_put16(image + 280, static_cast<std::uint16_t>(f->startWeek));
    mcdb_put16(image + 282, static_cast<std::uint16_t>(f->endWeek));
    mcdb_put32(image + 284, f->l1Mask);
    mcdb_put32(image + 288, f->l2Mask);
    image[292] = f->l1Flags;
    image[293] = f->l2Flags;
    mcdb_put16(image + 294, static_cast<std::uint16_t>(f->interval1));
    mcdb_put16(image + 296, static_cast<std::uint16_t>(f->interval2));
    for (int k = 0; k < 5; ++k) mcdb_put32(image + 298 + 4 * k, static_cast<std::uint32_t>(f->counters[k]));
    mcdb_put32(image + 318, f->fileFlags);
}

void mcobsfile_from_image(const std::uint8_t image[MCDB_OBSFILE_IMAGE], McdbObsFile* f)
{
    std::memset(f, 0, sizeof *f);
    mcdb_copy_text(f->path, reinterpret_cast<const char*>(image), MCDB_OBSFILE_PATH - 1);
    f->startSeconds = mcdb_get_double(image + 256);
    f->endSeconds = mcdb_get_double(image + 264);
    f->id = mcdb_get32(image + 272);
    f->epochs = mcdb_get32(image + 276);
    f->startWeek = static_cast<std::int16_t>(mcdb_get16(image + 280));
    f->endWeek = static_cast<std::int16_t>(mcdb_get16(image + 282));
    f->l1Mask = mcdb_get32(image + 284);
    f->l2Mask = mcdb_get32(image + 288);
    f->l1Flags = image[292];
    f->l2Flags = image[293];
    f->interval1 = static_cast<std::int16_t>(mcdb_get16(image + 294));
    f->interval2 = static_cast<std::int16_t>(mcdb_get16(image + 296));
    for (int k = 0; k < 5; ++k) f->counters[k] = static_cast<std::int32_t>(mcdb_get32(image + 298 + 4 * k));
    f->fileFlags = mcdb_get32(image + 318);
}

int mc_cdbi_first(std::uint8_t* image) { return mc_cdbi_impl::walk(true, image); }

int mc_cdbi_next(std::uint8_t* image) { return mc_cdbi_impl::walk(false, image); }

int mc_cdbi_find(std::uint32_t id, McdbObsFile* file)
{
    using namespace mc_cdbi_impl;
    NardoTask* task = mcdb_task();
    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    for (int status = nardo_first_record(kFileType, 0, task); status == NARDO_OK;
         status = nardo_next_record(0, task)) {
        if (nardo_read(image, 0, task) != NARDO_OK) {
            mcdb_error_set(MCDB_E_READ, kModule, __LINE__);
            return -1;
        }
        if (mcdb_get32(image + 272) != id) continue;
        if (file) mcobsfile_from_image(image, file);
        return 0;
    }
    // Callers trace a missing file where it is a failure.
    mcdb_error_note(MCDB_E_FIND, kModule, __LINE__);
    return -1;
}

std::uint32_t mc_cdbid_file_of_epoch()
{
    using namespace mc_cdbi_impl;
    NardoTask* task = mcdb_task();
    NardoAddress epoch = 0;
    if (nardo_current_address(&epoch, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_EPOCH_OWNER, kEpochModule, __LINE__);
        return 0;
    }
    if (nardo_set_member(kEpochs, epoch, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_EPOCH_OWNER, kEpochModule, __LINE__);
        return 0;
    }
    if (nardo_owner_to_current(kEpochs, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_EPOCH_OWNER_CURRENT, kEpochModule, __LINE__);
        return 0;
    }
    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    if (nardo_read(image, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_READ, kEpochModule, __LINE__);
        return 0;
    }
    if (nardo_make_current(epoch, 0, task) != NARDO_OK) {
        mcdb_error_set(MCDB_E_EPOCH_CURRENT, kEpochModule, __LINE__);
        return 0;
    }
    return mcdb_get32(image + 272);
}

void* mc_cdbid_alloc(std::int16_t tag, std::int32_t size)
{
    using namespace mc_cdbi_impl;
    if (size < 0) size = 0;
    auto* block = static_cast<std::uint8_t*>(std::calloc(1, kTagHeader + static_cast<std::size_t>(size)));
    if (!block) {
        mcdb_error_set(MCDB_E_MEMORY, kEpochModule, __LINE__);
        return nullptr;
    }
    std::memcpy(block, &size, 4);
    std::memcpy(block + 4, &tag, 2);
    return block + kTagHeader;
}

std::int16_t mc_cdbid_tag(const void* data)
{
    if (!data) return 0;
    std::int16_t tag;
    std::memcpy(&tag, static_cast<const std::uint8_t*>(data) - mc_cdbi_impl::kTagHeader + 4, 2);
    return tag;
}

std::int32_t mc_cdbid_size(const void* data)
{
    if (!data) return 0;
    std::int32_t size;
    std::memcpy(&size, static_cast<const std::uint8_t*>(data) - mc_cdbi_impl::kTagHeader, 4);
    return size;
}

void mc_cdbid_free(void* data)
{
    if (data) std::free(static_cast<std::uint8_t*>(data) - mc_cdbi_impl::kTagHeader);
}
