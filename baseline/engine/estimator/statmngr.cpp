// The station manager's epoch records and their work file.
#include "baseline/engine/estimator/statmngr.h"
#include "baseline/engine/estimator/ferrixutil.h"
#include "baseline/engine/estimator/matrix.h"
#include "baseline/engine/interface/catalog.h"
#include "baseline/engine/mcdb/mcdb.h"
#include "baseline/engine/observations/bfile.h"
#include "baseline/engine/observations/obsmngr.h"
#include "baseline/engine/util/enginelog.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one fixed-size record per epoch in a work file, each with a time header and one block per
// run file, and computes the antenna, quality and precision values that go with them. stat_create
// allocates the store and hangs it on the run; appending, moving and seeking then work through the
// single buffer cur_record. Edits to a block stay in that buffer until stat_write_current saves
// them at record_index. Fields are packed little-endian at fixed offsets, so the put, get and
// direct-offset code must change together.
const char* const kModule = "statmngr";
constexpr int kSeekStepLimit = 1000;

// Copying through bytes lets p have any alignment, and the reversal gives the file the same layout
// on either byte order.
template <typename T> void putLe(std::uint8_t* p, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(p, bytes, sizeof(T));
}
template <typename T> T getLe(const std::uint8_t* p)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void freeGroups(GroupModel* groups, std::uint16_t count)
{
    // Accepts an array whose partials are only partly allocated, because the zero fill in
    // allocGroups leaves the rest null.
    if (!groups) return;
    for (std::uint16_t i = 0; i < count; ++i) std::free(groups[i].antcal_partials);
    std::free(groups);
}

GroupModel* allocGroups(std::uint16_t count, std::uint16_t antcal)
{
    // Asks for at least one element, since calloc of zero bytes may return null and would look
    // like a failure. With antcal 0 the partial pointers stay null, and copyGroups then skips
    // them.
    auto* groups = static_cast<GroupModel*>(std::calloc(count ? count : 1, sizeof(GroupModel)));
    if (!groups || !antcal) return groups;
    for (std::uint16_t i = 0; i < count; ++i) {
        groups[i].antcal_partials = static_cast<double*>(std::calloc(antcal, sizeof(double)));
        if (!groups[i].antcal_partials) {
            freeGroups(groups, count);
            return nullptr;
        }
    }
    return groups;
}

// Copies the models without their partial arrays, then the partial values.
void copyGroups(GroupModel* to, const GroupModel* from, std::uint16_t count, std::uint16_t antcal)
{
    for (std::uint16_t i = 0; i < count; ++i) {
        // The structure assignment would replace the target's array with the source's. Restoring
        // the pointer keeps one owner per array; otherwise stat_store_free would free one twice
        // and lose the other.
        double* keep = to[i].antcal_partials;
        to[i] = from[i];
        to[i].antcal_partials = keep;
        if (keep && from[i].antcal_partials) std::memcpy(keep, from[i].antcal_partials, antcal * sizeof(double));
    }
}

std::int16_t readRecord(StationEpochStore* s, std::int32_t index)
{
    // The index moves only after a successful read, so a failed one leaves the position where it
    // was.
    if (bfile_read(s->record_file, index, s->cur_record) != 0) return -1;
    s->record_index = index;
    return 0;
}

} // namespace

std::int32_t stat_block_size(std::uint16_t processingMode, std::uint16_t svCount)
{
    // The head choice must match stat_block_head, which is later used to find the satellite
    // entries behind it.
    const std::int32_t head = run_static_family(processingMode) ? STAT_STATIC_BLOCK : STAT_KINEMATIC_BLOCK;
    return head + STAT_SAT_ENTRY * std::min<std::int32_t>(svCount, STAT_MAX_SAT_ENTRIES);
}

std::uint32_t stat_record_size(std::uint16_t fileCount, std::int32_t blockSize)
{
    return static_cast<std::uint32_t>(fileCount) * static_cast<std::uint32_t>(blockSize) + STAT_RECORD_HEAD;
}

void stat_put_time(std::uint8_t* record, const GpsTime& time)
{
    // Clears the gap between the week at 0 and the seconds at 8, so no stale bytes reach the file.
    std::memset(record, 0, STAT_RECORD_HEAD);
    putLe<std::int16_t>(record, time.week);
    putLe<double>(record + 8, time.seconds);
}

GpsTime stat_get_time(const std::uint8_t* record)
{
    GpsTime t{};
    t.week = getLe<std::int16_t>(record);
    t.seconds = getLe<double>(record + 8);
    return t;
}

void stat_put_static_block(std::uint8_t* block, const StatStaticBlock& v)
{
    // Clears the head alone; the satellite entries behind it keep their bytes. Writing 0 entries
    // still empties the list, because stat_sat_entry trusts the count.
    std::memset(block, 0, STAT_STATIC_BLOCK);
    putLe<std::uint16_t>(block, v.entries);
    for (int i = 0; i < 3; ++i) putLe<float>(block + 4 + 4 * i, v.tide[i]);
}

StatStaticBlock stat_get_static_block(const std::uint8_t* block)
{
    StatStaticBlock v{};
    v.entries = getLe<std::uint16_t>(block);
    for (int i = 0; i < 3; ++i) v.tide[i] = getLe<float>(block + 4 + 4 * i);
    return v;
}

void stat_put_kinematic_block(std::uint8_t* block, const StatKinematicBlock& v)
{
    // The clock is at 0, the position at 8 to 31, the covariance at 32 to 55, three floats from 56
    // and the status at 68. stat_sat_entry, stat_rover_quality and stat_position_precision use 56,
    // 64 and 68 directly, so moving a field means changing them too.
    std::memset(block, 0, STAT_KINEMATIC_BLOCK);
    putLe<std::int16_t>(block, v.clock_us);
    for (int i = 0; i < 3; ++i) putLe<double>(block + 8 + 8 * i, v.position[i]);
    for (int i = 0; i < 6; ++i) putLe<float>(block + 32 + 4 * i, v.covariance[i]);
    putLe<float>(block + 56, v.quality);
    putLe<float>(block + 60, v.code_precision);
    putLe<float>(block + 64, v.position_precision);
    putLe<std::uint32_t>(block + 68, v.status);
}

StatKinematicBlock stat_get_kinematic_block(const std::uint8_t* block)
{
    StatKinematicBlock v{};
    v.clock_us = getLe<std::int16_t>(block);
    for (int i = 0; i < 3; ++i) v.position[i] = getLe<double>(block + 8 + 8 * i);
    for (int i = 0; i < 6; ++i) v.covariance[i] = getLe<float>(block + 32 + 4 * i);
    v.quality = getLe<float>(block + 56);
    v.code_precision = getLe<float>(block + 60);
    v.position_precision = getLe<float>(block + 64);
    v.status = getLe<std::uint32_t>(block + 68);
    return v;
}

// Neither checks i against the block nor updates the entry count; stat_sat_entry does both around
// this call.
void stat_put_sat_entry(std::uint8_t* block, std::int32_t headSize, int i, const StatSatEntry& v)
{
    std::uint8_t* p = block + headSize + STAT_SAT_ENTRY * i;
    std::memset(p, 0, STAT_SAT_ENTRY);
    p[0] = v.satellite;
    p[1] = v.flags;
    for (int c = 0; c < 3; ++c) putLe<double>(p + 8 + 8 * c, v.position[c]);
}

StatSatEntry stat_get_sat_entry(const std::uint8_t* block, std::int32_t headSize, int i)
{
    const std::uint8_t* p = block + headSize + STAT_SAT_ENTRY * i;
    StatSatEntry v{};
    v.satellite = p[0];
    v.flags = p[1];
    for (int c = 0; c < 3; ++c) v.position[c] = getLe<double>(p + 8 + 8 * c);
    return v;
}

std::int16_t stat_clock_microseconds(double seconds)
{
    if (!std::isfinite(seconds)) return 0;
    // The value is limited before the cast, because converting an out-of-range double to an
    // integer is undefined. 0.0012345678 s gives 1235, while 0.05 s saturates at 32767.
    const double us = std::round(seconds * 1e6);  // halves away from zero
    return static_cast<std::int16_t>(std::clamp(us, -32768.0, 32767.0));
}

std::uint32_t stat_pack_status(unsigned entries, unsigned residuals, unsigned solutionClass, unsigned combination)
{
    // Entries take bits 0 to 3, residuals 4 to 7, the class 8 to 11 and the combination 12 to 14.
    // Values 5, 7, 8 and 1 pack to 0x1875. Larger values lose their high bits rather than spill
    // into the next field.
    return (entries & 0xFu) | ((residuals & 0xFu) << 4) | ((solutionClass & 0xFu) << 8) | ((combination & 0x7u) << 12);
}

std::uint8_t* stat_block(StationEpochStore* store, std::uint8_t* record, int k)
{
    // k is not checked here, so callers compare it with store_file_count first.
    return record + STAT_RECORD_HEAD + static_cast<std::size_t>(k) * store->block_size;
}

std::int32_t stat_block_head(const EstimatorRun* run)
{
    return run_static_family(run->processing_mode) ? STAT_STATIC_BLOCK : STAT_KINEMATIC_BLOCK;
}

// Finds the satellite's entry in file k's block of the current record, or appends one when a
// position is given. A null position makes it a pure lookup. Returns the entry's index, or -1 when
// there is no store, k is out of range, the satellite is absent or the block is full. The change
// is made in memory only.
int stat_sat_entry(EstimatorRun* run, int k, std::uint8_t satellite, const double* position)
{
    StationEpochStore* s = run->statistics;
    if (!s || k < 0 || k >= s->store_file_count) return -1;
    std::uint8_t* block = stat_block(s, s->cur_record, k);
    const std::int32_t head = stat_block_head(run);
    // The room follows from the block size fixed at creation, and the stored count is limited to
    // it so that a bad count cannot lead the search past the block.
    const int room = (s->block_size - head) / STAT_SAT_ENTRY;
    // The entry count sits in the u16 at 0 of a static block, in bits 0-3 of a kinematic status.
    const bool kinematic = head == STAT_KINEMATIC_BLOCK;
    int count = kinematic ? static_cast<int>(getLe<std::uint32_t>(block + 68) & 0xFu) : getLe<std::uint16_t>(block);
    count = std::min(count, room);
    for (int i = 0; i < count; ++i)
        if (stat_get_sat_entry(block, head, i).satellite == satellite) return i;
    if (!position || count >= room) return -1;
    stat_put_sat_entry(block, head, count, StatSatEntry{satellite, 1, {position[0], position[1], position[2]}});
    ++count;
    if (kinematic) {
        const std::uint32_t status = getLe<std::uint32_t>(block + 68);
        // Only the low four bits change, which keeps the residual count, class and combination.
        // Those four bits hold at most 15 entries.
        putLe<std::uint32_t>(block + 68, (status & ~0xFu) | static_cast<std::uint32_t>(count));
    } else {
        putLe<std::uint16_t>(block, static_cast<std::uint16_t>(count));
    }
    return count - 1;
}

// Also serves as the failure exit of stat_create, so it accepts a store in which later allocations
// are still null. The counts in the store must be those used to allocate its arrays.
void stat_store_free(StationEpochStore* s)
{
    if (!s) return;
    std::free(s->prev_record);
    std::free(s->cur_record);
    freeGroups(s->prev_groups, s->group_count);
    freeGroups(s->cur_groups, s->group_count);
    if (s->sat_models) {
        for (std::uint16_t k = 0; k < s->store_file_count; ++k) {
            if (!s->sat_models[k]) continue;
            for (std::uint16_t i = 0; i < s->sat_model_count; ++i) std::free(s->sat_models[k][i].antcal_partials);
            std::free(s->sat_models[k]);
        }
        std::free(s->sat_models);
    }
    if (s->record_file && bfile_close(s->record_file, 1) != 0) {
        // The flush failed and the file was kept open: remove it all the same.
        const std::string name = s->record_file->name;
        // The name was copied first because it belongs to the object deleted here.
        delete s->record_file;
        std::remove(name.c_str());
        trace_error(kModule, __LINE__);
    }
    std::free(s);
}

void stat_free(EstimatorRun* run)
{
    if (!run) return;
    stat_store_free(run->statistics);
    run->statistics = nullptr;
}

StationEpochStore* stat_create(EstimatorRun* run, std::int32_t epochCount)
{
    if (!run) return nullptr;
    auto* s = static_cast<StationEpochStore*>(std::calloc(1, sizeof(StationEpochStore)));
    if (!s) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    // The counts are set before the arrays are allocated, because stat_store_free relies on them
    // if a later step fails.
    s->store_file_count = run->file_count;
    s->block_size = stat_block_size(run->processing_mode, run->sv_count);
    s->record_size = stat_record_size(s->store_file_count, s->block_size);
    s->record_index = -1;
    s->antcal_count = run->antcal_coef_count;
    s->group_count = run->obs_manager ? run->obs_manager->slots : 0;
    s->sat_model_count = run->sv_count;
    // The chain stops at the first failed allocation, leaving the later pointers null from the
    // zero fill.
    bool ok = (s->prev_record = static_cast<std::uint8_t*>(std::calloc(1, s->record_size))) &&
              (s->cur_record = static_cast<std::uint8_t*>(std::calloc(1, s->record_size))) &&
              (s->prev_groups = allocGroups(s->group_count, s->antcal_count)) &&
              (s->cur_groups = allocGroups(s->group_count, s->antcal_count)) &&
              (s->sat_models = static_cast<SatModel**>(std::calloc(s->store_file_count ? s->store_file_count : 1,
                                                                   sizeof(SatModel*))));
    for (std::uint16_t k = 0; ok && k < s->store_file_count; ++k) {
        s->sat_models[k] = static_cast<SatModel*>(std::calloc(s->sat_model_count ? s->sat_model_count : 1,
                                                              sizeof(SatModel)));
        ok = s->sat_models[k] != nullptr;
        for (std::uint16_t i = 0; ok && s->antcal_count && i < s->sat_model_count; ++i) {
            s->sat_models[k][i].antcal_partials = static_cast<double*>(std::calloc(s->antcal_count, sizeof(double)));
            ok = s->sat_models[k][i].antcal_partials != nullptr;
        }
    }
    if (!ok) {
        trace_error(kModule, __LINE__);
        stat_store_free(s);
        return nullptr;
    }
    char name[1024];
    if (!mcdb_name()[0] || mcdb_file_name(mcdb_name(), MCDB_FILE_MOD, name, sizeof name) != 0) {
        trace_error(kModule, __LINE__);
        stat_store_free(s);
        return nullptr;
    }
    const std::int64_t size = s->record_size;
    // Caches the whole run in one block if it fits, otherwise as many records as do, and at least
    // one. For example, 200 epochs of 500 bytes need 100000 bytes. The product is taken in 64
    // bits, so a long run cannot overflow it.
    int cache = epochCount > 0 && epochCount * size <= BFILE_MAX_BLOCK - 1 ? epochCount
                                                                          : static_cast<int>(BFILE_MAX_BLOCK / size);
    cache = std::max(cache, 1);
    s->record_file = bfile_open(name, static_cast<int>(s->record_size), cache, "w+b");
    if (!s->record_file) {
        trace_error(kModule, __LINE__);
        stat_store_free(s);
        return nullptr;
    }
    // Set only once everything has succeeded. It overwrites the pointer, so an earlier store has
    // to go through stat_free first.
    run->statistics = s;
    return s;
}

// Moves to another record and loads it into cur_record, overwriting it; unsaved edits need
// stat_write_current first. Stepping past either end returns -1 and leaves both the position and
// the buffer unchanged.
std::int16_t stat_move(EstimatorRun* run, int step)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || s->record_count <= 0) return -1;
    std::int32_t index = s->record_index;
    switch (step) {
    case STAT_FIRST:
        index = 0;
        break;
    case STAT_NEXT:
        if (index < 0) index = 0;
        if (index + 1 >= s->record_count) return -1;
        ++index;
        break;
    case STAT_LAST:
        index = s->record_count - 1;
        break;
    case STAT_PREVIOUS:
        if (index >= s->record_count) index = s->record_count - 1;
        if (index - 1 < 0) return -1;
        --index;
        break;
    default:
        return -1;
    }
    return readRecord(s, index);
}

std::int16_t stat_write_current(EstimatorRun* run)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || s->record_index < 0 || bfile_write(s->record_file, s->record_index, s->cur_record) != 0) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    return 0;
}

std::int16_t stat_append_record(EstimatorRun* run, const GpsTime& time)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    // Only the time header is renewed; the file blocks are written as they stand in cur_record.
    // Records have to be appended in time order, because stat_seek_record steps by comparing
    // times.
    stat_put_time(s->cur_record, time);
    if (s->record_count == 0) s->first_epoch = time;
    s->last_epoch = time;
    // The index is set before the write because stat_write_current saves at record_index. If the
    // write fails, the count is taken back and the index returns to the last stored record.
    s->record_index = s->record_count;
    ++s->record_count;
    if (stat_write_current(run) != 0) {
        --s->record_count;
        s->record_index = s->record_count - 1;
        return 12;
    }
    return 0;
}

std::int16_t stat_seek_record(EstimatorRun* run, const GpsTime& time)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || s->record_count <= 0) return -1;
    // Keeps the present epoch as the previous one before the search overwrites cur_record. This
    // happens even when the search then fails.
    std::memcpy(s->prev_record, s->cur_record, s->record_size);
    copyGroups(s->prev_groups, s->cur_groups, s->group_count, s->antcal_count);
    // A linear first guess over the span; a single record has no span to scale by.
    std::int32_t j = 0;
    const double span = gps_time_diff(&s->last_epoch, &s->first_epoch);
    if (s->record_count > 1 && span > 0.0) {
        // With 101 records over 3000 s, a time 1500 s after the first gives 0.5 * 100 = 50. The
        // limits -1 and record_count are both invalid indexes, so a time far outside the span ends
        // the loop at once.
        const double guess = std::round(gps_time_diff(&time, &s->first_epoch) / span * (s->record_count - 1));
        j = static_cast<std::int32_t>(std::clamp(guess, -1.0, static_cast<double>(s->record_count)));
    }
    for (int steps = 0;; ++steps) {
        if (j < 0 || j >= s->record_count) return -1;
        // A time that falls between two records makes the walk alternate between them; this limit
        // ends it.
        if (steps > kSeekStepLimit) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        if (bfile_read(s->record_file, j, s->cur_record) != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        const GpsTime at = stat_get_time(s->cur_record);
        const int c = gps_time_compare(&time, &at);
        if (c == 0) break;
        j += c < 0 ? -1 : 1;
    }
    s->record_index = j;
    s->quality_epochs = 0;
    return 0;
}

std::int16_t stat_flush(EstimatorRun* run)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !s->record_file) return 12;
    // Name and block size are copied before the close, as the file object is not to be used after
    // it. Reopening with "r+b" keeps the contents, where the "w+b" of stat_create would empty
    // them.
    const std::string name = s->record_file->name;
    const int perBlock = s->record_file->recordsPerBlock;
    if (bfile_close(s->record_file, 0) != 0) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    s->record_file = bfile_open(name.c_str(), static_cast<int>(s->record_size), perBlock, "r+b");
    if (!s->record_file) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    return 0;
}

// Gives the correction with its sign reversed: 0.03 and 0.01 yield -0.03 for band 1, -0.02 for the
// difference and -0.04 for the sum. Other bands get 0.
double stat_antenna_combination(int finalFrequency, double l1, double l2)
{
    switch (finalFrequency) {
    case 1:
        return -l1;
    case 2:
        return -l2;
    case 4:
        return -(l1 - l2);
    case 5:
        return -(l1 + l2);
    default:
        return 0.0;
    }
}

std::int16_t stat_antenna_term(EstimatorRun* run, int k, double azimuth, double elevation, double* term,
                               double* partials)
{
    if (!run || !term || k < 0 || k >= run->file_count) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    const RunFile& file = run->files[k];
    // A file with calibration parameters uses the polynomial being estimated, and any other file
    // the antenna catalogue. partials is filled on the polynomial path only and needs room for
    // antcal_coef_count values.
    if (file.antcal_param && run->lsq_params) {
        constexpr double kPi = 3.14159265358979323846;
        double az = azimuth - run->antenna_orientation[0] * kPi / 180.0;
        if (run->antenna_orientation[1] != 0) {
            const GpsTime now = run->statistics ? stat_get_time(run->statistics->cur_record) : run->span_start;
            const std::int64_t seconds = gps_time_diff_int(&now, &run->span_start);
            // The integer division turns the antenna in whole steps: with a step of 30 s and 15
            // degrees, 95 s gives 3 * 15 = 45 degrees. Taking the remainder by 360 before the
            // conversion keeps the wrapping loops below short.
            const std::int64_t turns = seconds / run->antenna_orientation[1] * run->antenna_orientation[2];
            az -= static_cast<double>(turns % 360) * kPi / 180.0;
        }
        while (az < -kPi) az += 2.0 * kPi;
        while (az > kPi) az -= 2.0 * kPi;
        const double z = kPi / 2.0 - elevation;
        double sum = 0.0;
        int n = 0;
        double azPower = 1.0;
        for (int i = 0; i <= run->antcal_azimuth_order; ++i, azPower *= az) {
            double zPower = 1.0;
            for (int j = 0; j <= run->antcal_elevation_order; ++j, zPower *= z) {
                // The constant is not estimated, which is why antcal_coef_count is one less than
                // the full product. n counts the terms actually used, and its order fixes the
                // parameter rows: azimuth order 1 with elevation order 2 gives z, z^2, az, az*z,
                // az*z^2, five terms.
                if (i == 0 && j == 0) continue;
                const double basis = azPower * zPower;
                const int row = file.antcal_param - 1 + n;
                if (row < run->lsq_params->rows) sum += run->lsq_params->row[row][0] * basis;
                if (partials && n < run->antcal_coef_count) partials[n] = basis;
                ++n;
            }
        }
        *term = sum;
        return 0;
    }
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    double l1 = 0.0, l2 = 0.0;
    // The catalogue is asked in degrees, and both bands must be found even if the final band uses
    // just one.
    if (antcat_phase_variation(&l1, elevation * kDegrees, azimuth * kDegrees,
                               static_cast<std::int16_t>(file.antenna_type), 1) != 0 ||
        antcat_phase_variation(&l2, elevation * kDegrees, azimuth * kDegrees,
                               static_cast<std::int16_t>(file.antenna_type), 2) != 0) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    *term = stat_antenna_combination(run->controls.FinalSolnBand, l1, l2);
    return 0;
}

void stat_station_position(const EstimatorRun* run, const RunFile* file, double xyz[3])
{
    for (int c = 0; c < 3; ++c) {
        xyz[c] = 0.0;
        // Parameter numbers count from 1, and 0 means the station is not estimated. Each
        // coordinate falls back on its own to the a priori value and then to 0.
        if (file->position_param && run->lsq_params && file->position_param - 1 + c < run->lsq_params->rows)
            xyz[c] = run->lsq_params->row[file->position_param - 1 + c][0];
        else if (file->apriori_vector && c < file->apriori_vector->rows)
            xyz[c] = file->apriori_vector->row[c][0];
    }
}

void stat_baseline_length(EstimatorRun* run, RunBaseline* baseline)
{
    if (!run || !baseline || !baseline->base_file || !baseline->rover_file) return;
    // With neither end estimated, the present length stays.
    if (!baseline->base_file->position_param && !baseline->rover_file->position_param) return;
    double a[3], b[3];
    stat_station_position(run, baseline->base_file, a);
    stat_station_position(run, baseline->rover_file, b);
    baseline->apriori_length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                         (b[2] - a[2]) * (b[2] - a[2]));
    run->max_baseline_length = std::max(run->max_baseline_length, baseline->apriori_length);
}

std::int16_t stat_rover_quality(EstimatorRun* run, RunBaseline* baseline)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !baseline || !baseline->rover_file || !run->files || stat_block_head(run) != STAT_KINEMATIC_BLOCK) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    // The file index comes from pointer distance, so rover_file must point into run->files.
    const std::ptrdiff_t k = baseline->rover_file - run->files;
    if (k < 0 || k >= s->store_file_count) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    std::uint8_t* block = stat_block(s, s->cur_record, static_cast<int>(k));
    std::uint32_t status = getLe<std::uint32_t>(block + 68) & ~0xF0u;
    double quality = 1e9;
    for (std::uint16_t i = 0; i < baseline->observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
        const RunObservable& o = baseline->observables[i];
        if (o.epoch_count == 0) continue;
        const double mean = o.epoch_sum_sq / o.epoch_count;
        // Keeps the observable with the smallest mean square for this epoch. The negated
        // comparison also rejects a NaN mean, which a plain >= test would let through.
        if (!(mean < quality)) continue;
        quality = mean;
        // Count, class and combination are replaced together so that they describe the same
        // observable as the quality. A phase solution is class 8 with at least three fixed
        // satellites and 5 otherwise; code is class 2.
        status = (status & ~0xF0u) | ((o.epoch_count & 0xFu) << 4);
        const std::uint8_t kind = o.observable[0];
        if (kind == OBSKIND_PHASE)
            status = (status & ~0xF00u) | ((o.fixed_sv_count >= 3 ? 8u : 5u) << 8);
        else if (kind == 1 || kind == OBSKIND_CODE)
            status = (status & ~0xF00u) | (2u << 8);
        status = (status & ~0x7000u) | ((o.observable[1] & 0x7u) << 12);
    }
    // A sum of squares of 0.0004 over 4 residuals has mean 0.0001 and is stored as 0.01. Without
    // residuals, the quality, class and combination are cleared so that no values from an earlier
    // pass remain.
    if (status & 0xF0u) {
        quality = std::sqrt(quality);
        ++s->quality_epochs;
    } else {
        quality = 0.0;
        status &= ~0x7F00u;
    }
    putLe<std::uint32_t>(block + 68, status);
    putLe<float>(block + 56, static_cast<float>(quality));
    return s->record_index >= 0 ? stat_write_current(run) : 0;
}

std::int16_t stat_position_precision(EstimatorRun* run)
{
    if (!run || !run->files) return 0;
    const bool kinematic = run_kinematic_family(run->processing_mode);
    double smallest = 9999.0;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b)
        for (std::uint16_t i = 0; i < run->baselines[b].observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
            const RunObservable& o = run->baselines[b].observables[i];
            // Skips observables without observations, which would divide by zero, and in kinematic
            // runs also those not seen in this epoch.
            if (o.n_obs <= 0 || (kinematic && o.epoch_count == 0)) continue;
            smallest = std::min(smallest, o.cofactor_sum / o.n_obs);
        }
    double f = smallest > 0.0 ? 1.0 / smallest : 0.0;
    // Rescales a static run to one-minute data: at a 15 s interval the factor grows by 4. With a
    // smallest mean cofactor of 0.5 and three variances of 1e-6, f is 8 and the precision is the
    // root of 2.4e-5, about 0.0049.
    if (!kinematic && run->epoch_interval > 0.0) f *= 60.0 / run->epoch_interval;
    StationEpochStore* s = run->statistics;
    for (std::uint16_t k = 0; k < run->file_count; ++k) {
        RunFile& file = run->files[k];
        if (!file.position_param || !run->lsq_covariance) continue;
        double sum = 0.0;
        for (int c = 0; c < 3; ++c) {
            const int p = file.position_param - 1 + c;
            if (p < run->lsq_covariance->rows && p < run->lsq_covariance->columns) sum += run->lsq_covariance->row[p][p];
        }
        // The lower limit of 0 keeps a slightly negative variance sum from turning into NaN.
        const double precision = std::sqrt(std::max(f * sum, 0.0));
        if (kinematic) {
            if (s && k < s->store_file_count) putLe<float>(stat_block(s, s->cur_record, k) + 64, static_cast<float>(precision));
            // Kinematic runs keep the worst precision over the epochs here, while static runs
            // overwrite the value at each call.
            file.epoch_max = std::max(file.epoch_max, precision);
        } else {
            file.epoch_max = precision;
        }
    }
    if (kinematic && s && s->record_index >= 0) return stat_write_current(run);
    return 0;
}
