// The positions stored with the epochs of a segment.
#include "baseline-engine/mcdb/mcdbseg.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/nardo/nardo.h"

#include <cstring>

namespace mcposit_impl {

const char* const kModule = "mcposit";
constexpr int kFileSegments = 20012;
constexpr int kEpochs = 20001;
constexpr int kKeyEpoch = 1008;
constexpr int kEpochImage = 34;
constexpr std::int16_t kEpochClass = 85;

struct Walk {
    std::uint32_t segment = 0;
    std::uint32_t file = 0;
    std::uint32_t epoch = 0;
};

Walk& walk()
{
    static Walk w;
    return w;
}

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

// The epoch of the walk's file at that time: the key holds the epochs of every file, so equal
// times of other files are stepped over.
bool findEpoch(const GpsTime& t, NardoTask* task)
{
    std::uint8_t key[6];
    mcdb_put16(key, static_cast<std::uint16_t>(t.week));
    mcdb_put32(key + 2, static_cast<std::uint32_t>(t.seconds * 1000.0));
    if (nardo_key_find(kKeyEpoch, key, 0, task) != NARDO_OK) return false;
    for (;;) {
        NardoAddress epoch = 0, owner = 0;
        if (nardo_current_address(&epoch, 0, task) != NARDO_OK) return false;
        if (nardo_set_member(kEpochs, epoch, 0, task) == NARDO_OK &&
            nardo_get_owner(kEpochs, &owner, 0, task) == NARDO_OK && owner == walk().file)
            return true;
        std::uint8_t value[6];
        if (nardo_key_next(kKeyEpoch, 0, task) != NARDO_OK || nardo_key_read(value, task) != NARDO_OK ||
            std::memcmp(value, key, 6) != 0)
            return false;
    }
}

}  // namespace mcposit_impl

int mcposit_epoch_position(const McdbSegment* segment, int field, PositionRecord* out)
{
    using namespace mcposit_impl;
    NardoTask* task = mcdb_task();
    if (!task || !segment || !out) return fail(MCDB_E_NO_DATABASE, __LINE__);
    Walk& w = walk();
    if (segment->address != w.segment) {
        NardoAddress file = 0;
        if (nardo_make_current(segment->address, 0, task) != NARDO_OK ||
            nardo_owner_of_current(kFileSegments, 0, task) != NARDO_OK)
            return fail(MCDB_E_CURRENCY, __LINE__);
        if (nardo_current_address(&file, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);
        w = Walk{segment->address, file, 0};
    }
    if (nardo_set_owner(kEpochs, w.file, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
    if (w.epoch && nardo_set_member(kEpochs, w.epoch, 0, task) != NARDO_OK) return fail(MCDB_E_CURRENCY, __LINE__);
    bool found = false;
    switch (field) {
    case 37:
        w.epoch = 0;
        found = findEpoch(segment->start, task);
        break;
    case 38: found = nardo_next_member(kEpochs, 0, task) == NARDO_OK; break;
    case 39:
        w.epoch = 0;
        found = findEpoch(segment->end, task);
        break;
    case 40: found = nardo_prev_member(kEpochs, 0, task) == NARDO_OK; break;
    default: break;
    }
    if (!found) return -1;
    std::uint8_t image[kEpochImage];
    if (nardo_read(image, 0, task) != NARDO_OK) return fail(MCDB_E_READ, __LINE__);
    GpsTime time = GPS_TIME_ZERO;
    time.week = static_cast<std::int16_t>(mcdb_get16(image));
    time.seconds = mcdb_get32(image + 2) / 1000.0;
    if (gps_time_compare(&time, &segment->end) > 0) return -1;
    NardoAddress epoch = 0;
    if (nardo_current_address(&epoch, 0, task) != NARDO_OK) return fail(MCDB_E_ADDRESS, __LINE__);
    w.epoch = epoch;
    std::memset(out, 0, sizeof *out);
    out->time = time;
    out->x = mcdb_get_float(image + 6);
    out->y = mcdb_get_float(image + 10);
    out->z = mcdb_get_float(image + 14);
    out->sigma = 2.0 * mcdb_get16(image + 22);
    out->qualityClass = kEpochClass;
    return 0;
}

void mcposit_reset() { mcposit_impl::walk() = mcposit_impl::Walk{}; }
