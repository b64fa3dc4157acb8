// The station manager's epoch records and their work file.
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/estimator/caltime.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/tropo.h"
#include "baseline-engine/mcdb/mcobsepoch.h"
#include "baseline-engine/observations/tides.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "base/taldrun/Taldrun.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Keeps one fixed-size record per epoch, made of a time head and one block per file, and turns
// each epoch into differenced geometry models for the estimator. The store in run->statistics
// holds the current and previous record, the satellite models and the group models. stat_create
// builds it. stat_epoch_begin then appends epochs in the first sweep and reads them back in later
// ones, rebuilding station states, satellite models and group models in that order.
// stat_group_values hands out one group, less the previous epoch's where the differencing asks for
// it. The observation manager must already stand at the epoch being processed.
const char* const kModule = "statmngr";
// Bounds the walk in stat_seek_record. For a time that lies between two records, the walk would
// step back and forth between them without end.
constexpr int kSeekStepLimit = 1000;

// Record fields are stored little-endian whatever the host, so a big-endian machine reverses the
// bytes first. Going through memcpy also lets p have any alignment, which a cast pointer into a
// byte buffer would not.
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

// Accepts a null array and entries without partials. allocGroups relies on this when it gives up
// halfway: the entries it has not reached are still null from calloc.
void freeGroups(GroupModel* groups, std::uint16_t count)
{
    if (!groups) return;
    for (std::uint16_t i = 0; i < count; ++i) std::free(groups[i].antcal_partials);
    std::free(groups);
}

// A count of 0 still allocates one element, so that null can only mean failure. With antcal 0 the
// partial pointers stay null, and code that uses them tests for that. The result is released with
// freeGroups and the same count.
GroupModel* allocGroups(std::uint16_t count, std::uint16_t antcal)
{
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
        // Each model owns its partial array. A plain assignment would make both models point at
        // the source's array, which would then be freed twice while the target's own array was
        // lost.
        double* keep = to[i].antcal_partials;
        to[i] = from[i];
        to[i].antcal_partials = keep;
        if (keep && from[i].antcal_partials) std::memcpy(keep, from[i].antcal_partials, antcal * sizeof(double));
    }
}

// The index moves only after a successful read, so a failed move leaves record_index at the record
// that was current before.
std::int16_t readRecord(StationEpochStore* s, std::int32_t index)
{
    if (bfile_read(s->record_file, index, s->cur_record) != 0) return -1;
    s->record_index = index;
    return 0;
}

} // namespace

// Picks the head by the same test as stat_block_head. The processing mode must therefore stay in
// the same family for the life of a store, or satellite entries would be looked for at the wrong
// offset. Satellites beyond STAT_MAX_SAT_ENTRIES get no room, and stat_sat_entry then answers -1
// for them.
std::int32_t stat_block_size(std::uint16_t processingMode, std::uint16_t svCount)
{
    const std::int32_t head = run_static_family(processingMode) ? STAT_STATIC_BLOCK : STAT_KINEMATIC_BLOCK;
    return head + STAT_SAT_ENTRY * std::min<std::int32_t>(svCount, STAT_MAX_SAT_ENTRIES);
}

std::uint32_t stat_record_size(std::uint16_t fileCount, std::int32_t blockSize)
{
    return static_cast<std::uint32_t>(fileCount) * static_cast<std::uint32_t>(blockSize) + STAT_RECORD_HEAD;
}

// Only the record head is cleared: the week goes to byte 0, the seconds to byte 8, and the bytes
// between stay zero. The file blocks behind the head are untouched, so the time can be set on a
// record that is already filled.
void stat_put_time(std::uint8_t* record, const GpsTime& time)
{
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

// Clears and fills the head only; the satellite entries that follow it in the block survive. The
// three tide components lie at bytes 4, 8 and 12. Other functions read and write the count at 0
// and the tides at 4 directly, so these offsets must change together.
void stat_put_static_block(std::uint8_t* block, const StatStaticBlock& v)
{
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

// Field offsets are fixed: clock at 0, position at 8, 16 and 24, the packed covariance from 32 to
// 55, then quality, code precision and position precision at 56, 60 and 64, and the status word at
// 68. stat_sat_entry, stat_rover_quality and stat_position_precision address some of these bytes
// directly. Covariance and precisions are narrowed to float, the position keeps double.
void stat_put_kinematic_block(std::uint8_t* block, const StatKinematicBlock& v)
{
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

// headSize must be the value of stat_block_head for the run, because the entries start directly
// behind the head. The index is not checked here; stat_sat_entry keeps it below the room of the
// block.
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

// A value that is not finite becomes 0, and one out of range is held at the limits of 16 bits. The
// clamp has to come before the cast, since converting an out-of-range double to an integer is
// undefined. For example 0.0005 s gives 500, while 0.05 s would be 50000 and is stored as 32767.
std::int16_t stat_clock_microseconds(double seconds)
{
    if (!std::isfinite(seconds)) return 0;
    const double us = std::round(seconds * 1e6);  // halves away from zero
    return static_cast<std::int16_t>(std::clamp(us, -32768.0, 32767.0));
}

// Bits 0-3 hold the satellite entries, 4-7 the residuals, 8-11 the solution class and 12-14 the
// combination. Fields are masked, not limited. Entries 3, residuals 6, class 8 and combination 4
// give 0x4863.
std::uint32_t stat_pack_status(unsigned entries, unsigned residuals, unsigned solutionClass, unsigned combination)
{
    return (entries & 0xFu) | ((residuals & 0xFu) << 4) | ((solutionClass & 0xFu) << 8) | ((combination & 0x7u) << 12);
}

// k is not checked and must be below store_file_count. The record argument lets the same
// arithmetic serve the current and the previous record.
std::uint8_t* stat_block(StationEpochStore* store, std::uint8_t* record, int k)
{
    return record + STAT_RECORD_HEAD + static_cast<std::size_t>(k) * store->block_size;
}

std::int32_t stat_block_head(const EstimatorRun* run)
{
    return run_static_family(run->processing_mode) ? STAT_STATIC_BLOCK : STAT_KINEMATIC_BLOCK;
}

// Answers the satellite's entry index in block k of the current record, adding an entry when a
// position is given and there is room. With a null position it only looks up. A satellite already
// present keeps its stored position, even if another is passed. A new entry changes cur_record in
// memory only; the caller writes the record.
int stat_sat_entry(EstimatorRun* run, int k, std::uint8_t satellite, const double* position)
{
    StationEpochStore* s = run->statistics;
    if (!s || k < 0 || k >= s->store_file_count) return -1;
    std::uint8_t* block = stat_block(s, s->cur_record, k);
    const std::int32_t head = stat_block_head(run);
    // The room comes from the block size fixed at creation. Limiting the stored count to it keeps
    // the search below inside the block, whatever the record holds.
    const int room = (s->block_size - head) / STAT_SAT_ENTRY;
    // The entry count sits in the u16 at 0 of a static block, in bits 0-3 of a kinematic status.
    const bool kinematic = head == STAT_KINEMATIC_BLOCK;
    int count = kinematic ? static_cast<int>(getLe<std::uint32_t>(block + 68) & 0xFu) : getLe<std::uint16_t>(block);
    count = std::min(count, room);
    for (int i = 0; i < count; ++i)
        if (stat_get_sat_entry(block, head, i).satellite == satellite) return i;
    if (!position || count >= room) return -1;
    // The flag value 1 marks the entry as holding a position; statGroupSatellite refuses entries
    // without that bit.
    stat_put_sat_entry(block, head, count, StatSatEntry{satellite, 1, {position[0], position[1], position[2]}});
    ++count;
    if (kinematic) {
        // Only the low four bits are replaced, because the same word carries the residual count,
        // the solution class and the combination set by stat_rover_quality.
        const std::uint32_t status = getLe<std::uint32_t>(block + 68);
        putLe<std::uint32_t>(block + 68, (status & ~0xFu) | static_cast<std::uint32_t>(count));
    } else {
        putLe<std::uint16_t>(block, static_cast<std::uint16_t>(count));
    }
    return count - 1;
}

// Also serves as the cleanup of a half-built store: everything starts zeroed, so members not yet
// allocated are null and are skipped. The counts in the store must match the arrays. The run's
// pointer is not cleared here; stat_free does that.
void stat_store_free(StationEpochStore* s)
{
    if (!s) return;
    std::free(s->prev_record);
    std::free(s->cur_record);
    freeGroups(s->prev_groups, s->group_count);
    freeGroups(s->cur_groups, s->group_count);
    std::free(s->prev_group_ok);
    std::free(s->cur_group_ok);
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
        // The name was copied beforehand because it belongs to the object deleted here.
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

// Allocates the buffers, opens the work file and only then hangs the store on the run, so a
// failure frees all of it, answers null and leaves run->statistics as it was. The sizes are taken
// from the run and its observation manager at this moment. Files, satellites, coefficient count
// and group slots must therefore be settled before the call.
StationEpochStore* stat_create(EstimatorRun* run, std::int32_t epochCount)
{
    if (!run) return nullptr;
    auto* s = static_cast<StationEpochStore*>(std::calloc(1, sizeof(StationEpochStore)));
    if (!s) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    // The counts are entered before any allocation because stat_store_free uses them to walk the
    // arrays if a later step fails.
    s->store_file_count = run->file_count;
    s->block_size = stat_block_size(run->processing_mode, run->sv_count);
    s->record_size = stat_record_size(s->store_file_count, s->block_size);
    // -1 means that no record is current. stat_epoch_models increments it before writing, so the
    // first epoch becomes record 0, and stat_write_current refuses to write while it is negative.
    s->record_index = -1;
    s->antcal_count = run->antcal_coef_count;
    s->group_count = run->obs_manager ? run->obs_manager->slots : 0;
    s->sat_model_count = run->sv_count;
    // The chain stops at the first failed allocation and leaves the later pointers null. The extra
    // element of the two flag arrays, like the minimum of one elsewhere, avoids a zero-size
    // request, whose null answer would look like a failure.
    bool ok = (s->prev_record = static_cast<std::uint8_t*>(std::calloc(1, s->record_size))) &&
              (s->cur_record = static_cast<std::uint8_t*>(std::calloc(1, s->record_size))) &&
              (s->prev_groups = allocGroups(s->group_count, s->antcal_count)) &&
              (s->cur_groups = allocGroups(s->group_count, s->antcal_count)) &&
              (s->prev_group_ok = static_cast<std::uint8_t*>(std::calloc(s->group_count + 1u, 1))) &&
              (s->cur_group_ok = static_cast<std::uint8_t*>(std::calloc(s->group_count + 1u, 1))) &&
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
    // The work file takes its name from the open database, so without a database name no store can
    // be created.
    if (!mcdb_name()[0] || mcdb_file_name(mcdb_name(), MCDB_FILE_MOD, name, sizeof name) != 0) {
        trace_error(kModule, __LINE__);
        stat_store_free(s);
        return nullptr;
    }
    // Held in 64 bits so that the product with the epoch count below cannot overflow.
    const std::int64_t size = s->record_size;
    // Blocks hold all epochs when these fit, else as many records as the limit allows. If the
    // limit were 30000 bytes and a record 1000, then 20 epochs would give 20 records per block,
    // and 100 epochs, or an unknown count of 0, would give 30.
    int cache = epochCount > 0 && epochCount * size <= BFILE_MAX_BLOCK - 1 ? epochCount
                                                                          : static_cast<int>(BFILE_MAX_BLOCK / size);
    // A record larger than the block limit makes the division 0; one record per block is the least
    // that works.
    cache = std::max(cache, 1);
    s->record_file = bfile_open(name, static_cast<int>(s->record_size), cache, "w+b");
    if (!s->record_file) {
        trace_error(kModule, __LINE__);
        stat_store_free(s);
        return nullptr;
    }
    run->statistics = s;
    return s;
}

// Answers -1 at either end of the records, and the current record and index then stay as they are.
// From the initial index -1, STAT_NEXT counts record 0 as current and reads record 1, so a sweep
// has to start with STAT_FIRST or STAT_LAST. Only the record bytes are loaded; the models must be
// rebuilt from them afterwards, as stat_epoch_begin does.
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

// Writes the current blocks as a new last record under the given time. Only the head is replaced,
// so whatever the blocks hold goes into the file with it.
std::int16_t stat_append_record(EstimatorRun* run, const GpsTime& time)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    stat_put_time(s->cur_record, time);
    if (s->record_count == 0) s->first_epoch = time;
    s->last_epoch = time;
    // The index must point at the new place before the write, because stat_write_current writes at
    // record_index.
    s->record_index = s->record_count;
    ++s->record_count;
    if (stat_write_current(run) != 0) {
        // The record did not reach the file, so the count is taken back and the index set to the
        // record before it, or to -1 when there was none.
        --s->record_count;
        s->record_index = s->record_count - 1;
        return 12;
    }
    return 0;
}

// Loads the record whose time equals the given one, and answers -1 when there is none. It first
// keeps the current record and group models as the previous ones. The group models of the record
// found are not rebuilt here; stat_seek does that.
std::int16_t stat_seek_record(EstimatorRun* run, const GpsTime& time)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || s->record_count <= 0) return -1;
    std::memcpy(s->prev_record, s->cur_record, s->record_size);
    copyGroups(s->prev_groups, s->cur_groups, s->group_count, s->antcal_count);
    std::memcpy(s->prev_group_ok, s->cur_group_ok, s->group_count);
    // A linear first guess over the span; a single record has no span to scale by.
    std::int32_t j = 0;
    const double span = gps_time_diff(&s->last_epoch, &s->first_epoch);
    if (s->record_count > 1 && span > 0.0) {
        // With records evenly spaced the guess hits at once: for 101 records over 3000 s, a time
        // 600 s after the first gives 600 / 3000 * 100 = 20. Gaps or uneven spacing make it miss,
        // and the loop then walks to the record one step at a time.
        const double guess = std::round(gps_time_diff(&time, &s->first_epoch) / span * (s->record_count - 1));
        // The limits lie one step outside the records on purpose: a time well before the first or
        // after the last record gives -1 or record_count, which the loop rejects without reading.
        // The clamp also keeps the conversion to an integer in range.
        j = static_cast<std::int32_t>(std::clamp(guess, -1.0, static_cast<double>(s->record_count)));
    }
    for (int steps = 0;; ++steps) {
        if (j < 0 || j >= s->record_count) return -1;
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
        // The step direction relies on records being stored in ascending time.
        j += c < 0 ? -1 : 1;
    }
    s->record_index = j;
    s->quality_epochs = 0;
    return 0;
}

// Gets buffered records onto the disk by closing the file and opening it again. The current record
// in memory and its index are not affected.
std::int16_t stat_flush(EstimatorRun* run)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !s->record_file) return 12;
    // Name and block length are copied before the close, because the file object must not be used
    // once it has been closed.
    const std::string name = s->record_file->name;
    const int perBlock = s->record_file->recordsPerBlock;
    if (bfile_close(s->record_file, 0) != 0) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    // The mode "r+b" keeps the contents, where the "w+b" of stat_create would empty the file. If
    // opening fails, record_file is left null, which stat_store_free accepts and a further
    // stat_flush answers with 12.
    s->record_file = bfile_open(name.c_str(), static_cast<int>(s->record_size), perBlock, "r+b");
    if (!s->record_file) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    return 0;
}

// The sign is reversed, so the result is a correction to be added. With l1 = 0.010 and l2 = 0.004,
// band 4 gives -0.006 and band 5 gives -0.014. Any other band has no antenna term.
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

// Two sources are possible. A file with calibration parameters gets a polynomial in azimuth and
// zenith angle from the estimated coefficients, with the basis values as partials. Any other file
// gets the catalogue's values for both frequencies, combined for the final band, and partials is
// then not written. Angles come in as radians.
std::int16_t stat_antenna_term(EstimatorRun* run, int k, double azimuth, double elevation, double* term,
                               double* partials)
{
    if (!run || !term || k < 0 || k >= run->file_count) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    const RunFile& file = run->files[k];
    if (file.antcal_param && run->lsq_params) {
        constexpr double kPi = 3.14159265358979323846;
        double az = azimuth - run->antenna_orientation[0] * kPi / 180.0;
        // An antenna turned in steps during the session: every orientation[1] seconds it moves on
        // by orientation[2] degrees. With 60 and 10, an epoch 120 s into the span takes off a
        // further 20 degrees. The time comes from the current record, so the record's time must be
        // set before the models are computed, as stat_epoch_models does.
        if (run->antenna_orientation[1] != 0) {
            const GpsTime now = run->statistics ? stat_get_time(run->statistics->cur_record) : run->span_start;
            const std::int64_t seconds = gps_time_diff_int(&now, &run->span_start);
            const std::int64_t turns = seconds / run->antenna_orientation[1] * run->antenna_orientation[2];
            az -= static_cast<double>(turns % 360) * kPi / 180.0;
        }
        while (az < -kPi) az += 2.0 * kPi;
        while (az > kPi) az -= 2.0 * kPi;
        // The azimuth was brought into -pi..pi just before because its powers enter the sum: 350
        // and -10 degrees are the same direction but would give different values. The second
        // variable is the zenith angle, zero overhead.
        const double z = kPi / 2.0 - elevation;
        double sum = 0.0;
        int n = 0;
        double azPower = 1.0;
        for (int i = 0; i <= run->antcal_azimuth_order; ++i, azPower *= az) {
            double zPower = 1.0;
            for (int j = 0; j <= run->antcal_elevation_order; ++j, zPower *= z) {
                // The constant term has no coefficient and does not advance n. With azimuth order
                // 1 and elevation order 2 the coefficients are, in order, z, z^2, az, az*z and
                // az*z^2. This order ties the parameter rows to the partials and must be kept.
                if (i == 0 && j == 0) continue;
                const double basis = azPower * zPower;
                // Parameter numbers start at 1, with 0 meaning none, so the first coefficient of
                // parameter 7 is row 6.
                const int row = file.antcal_param - 1 + n;
                if (row < run->lsq_params->rows) sum += run->lsq_params->row[row][0] * basis;
                // The sum is linear in the coefficients, so each basis value is itself the
                // partial. The bound is the length the partial arrays were allocated with.
                if (partials && n < run->antcal_coef_count) partials[n] = basis;
                ++n;
            }
        }
        *term = sum;
        return 0;
    }
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    // An antenna the catalogue does not hold (a file's "NONE" or an unknown name) has no modelled
    // variation: its term is zero, as the observation manager takes it.
    double l1 = 0.0, l2 = 0.0;
    for (int f = 1; f <= 2; ++f) {
        double& v = f == 1 ? l1 : l2;
        const std::int16_t rc = antcat_phase_variation(&v, elevation * kDegrees, azimuth * kDegrees,
                                                       static_cast<std::int16_t>(file.antenna_type),
                                                       static_cast<std::int16_t>(f));
        if (rc == kTaldrunUnknownAntenna || rc == kTaldrunNotLoaded) {
            v = 0.0;
        } else if (rc != 0) {
            trace_error(kModule, __LINE__);
            return 12;
        }
    }
    *term = stat_antenna_combination(run->controls.FinalSolnBand, l1, l2);
    return 0;
}

// Each coordinate is taken from the current solution when the file has position parameters, else
// from the a-priori vector, else it is 0. Models computed from it therefore follow the solution
// from one iteration to the next. A position_param of 4 means rows 3 to 5.
void stat_station_position(const EstimatorRun* run, const RunFile* file, double xyz[3])
{
    for (int c = 0; c < 3; ++c) {
        xyz[c] = 0.0;
        if (file->position_param && run->lsq_params && file->position_param - 1 + c < run->lsq_params->rows)
            xyz[c] = run->lsq_params->row[file->position_param - 1 + c][0];
        else if (file->apriori_vector && c < file->apriori_vector->rows)
            xyz[c] = file->apriori_vector->row[c][0];
    }
}

// Skipped when neither end is estimated, as the length then cannot change. The run's maximum only
// grows; statStationStates uses it to decide whether tides can be left out.
void stat_baseline_length(EstimatorRun* run, RunBaseline* baseline)
{
    if (!run || !baseline || !baseline->base_file || !baseline->rover_file) return;
    if (!baseline->base_file->position_param && !baseline->rover_file->position_param) return;
    double a[3], b[3];
    stat_station_position(run, baseline->base_file, a);
    stat_station_position(run, baseline->rover_file, b);
    baseline->apriori_length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                         (b[2] - a[2]) * (b[2] - a[2]));
    run->max_baseline_length = std::max(run->max_baseline_length, baseline->apriori_length);
}

// Enters the rover's quality for the epoch from its best observable, the one with the smallest
// mean square residual: its root mean square, residual count, solution class and combination. With
// 6 residuals and a square sum of 0.0006 the mean is 0.0001 and the quality 0.01. Needs the epoch
// sums of the observables to be complete, and kinematic blocks; otherwise it answers 12.
std::int16_t stat_rover_quality(EstimatorRun* run, RunBaseline* baseline)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !baseline || !baseline->rover_file || !run->files || stat_block_head(run) != STAT_KINEMATIC_BLOCK) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    // The block number is the rover's place in the run's file array, so rover_file must point into
    // that array and not at a copy.
    const std::ptrdiff_t k = baseline->rover_file - run->files;
    if (k < 0 || k >= s->store_file_count) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    std::uint8_t* block = stat_block(s, s->cur_record, static_cast<int>(k));
    // Only the residual count is cleared. A count still zero after the loop shows that no
    // observable contributed, and the satellite entry count in the low bits must survive because
    // stat_sat_entry depends on it.
    std::uint32_t status = getLe<std::uint32_t>(block + 68) & ~0xF0u;
    double quality = 1e9;
    // An epoch counts as fixed only where its geometry holds the fixed ambiguities: the PDOP of
    // either station within the style's limit and at least four satellites fixed (three double
    // differences). Past the limit the position rests on too few independent directions for a
    // fixed epoch to be trusted; it is handed over as float.
    const double pdop = std::max(baseline->base_file ? baseline->base_file->epoch_value : 0.0,
                                 baseline->rover_file->epoch_value);
    const bool geometryHolds = !(pdop > run->controls.PDOPCutoff);
    for (std::uint16_t i = 0; i < baseline->observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
        const RunObservable& o = baseline->observables[i];
        if (o.epoch_count == 0) continue;
        const double mean = o.epoch_sum_sq / o.epoch_count;
        // Written as a negation so that a mean that is not a number is skipped too.
        if (!(mean < quality)) continue;
        quality = mean;
        status = (status & ~0xF0u) | ((o.epoch_count & 0xFu) << 4);
        const std::uint8_t kind = o.observable[0];
        if (kind == OBSKIND_PHASE)
            status = (status & ~0xF00u) | ((o.fixed_sv_count >= 3 && geometryHolds ? 8u : 5u) << 8);
        else if (kind == 1 || kind == OBSKIND_CODE)
            status = (status & ~0xF00u) | (2u << 8);
        status = (status & ~0x7000u) | ((o.observable[1] & 0x7u) << 12);
    }
    if (status & 0xF0u) {
        quality = std::sqrt(quality);
        ++s->quality_epochs;
    } else {
        quality = 0.0;
        // Without residuals the class and combination of an earlier pass would be misleading, so
        // bits 8 to 14 are cleared as well.
        status &= ~0x7F00u;
    }
    putLe<std::uint32_t>(block + 68, status);
    putLe<float>(block + 56, static_cast<float>(quality));
    return s->record_index >= 0 ? stat_write_current(run) : 0;
}

// Scales each station's position variances into one precision figure. The factor is the inverse of
// the smallest mean cofactor among the observables; in static work it is also scaled from the
// epoch interval to one minute, so 15 s epochs multiply it by 4. With factor 0.25 and variances
// summing to 0.0012 the precision is sqrt(0.0003), about 0.017.
std::int16_t stat_position_precision(EstimatorRun* run)
{
    if (!run || !run->files) return 0;
    const bool kinematic = run_kinematic_family(run->processing_mode);
    double smallest = 9999.0;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b)
        for (std::uint16_t i = 0; i < run->baselines[b].observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
            const RunObservable& o = run->baselines[b].observables[i];
            if (o.n_obs <= 0 || (kinematic && o.epoch_count == 0)) continue;
            smallest = std::min(smallest, o.cofactor_sum / o.n_obs);
        }
    // A mean cofactor of zero or less gives factor 0, and so precision 0, instead of a division by
    // zero. If no observable qualified, the starting value 9999 remains and the factor is very
    // small.
    double f = smallest > 0.0 ? 1.0 / smallest : 0.0;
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
        const double precision = std::sqrt(std::max(f * sum, 0.0));
        if (kinematic) {
            if (s && k < s->store_file_count) putLe<float>(stat_block(s, s->cur_record, k) + 64, static_cast<float>(precision));
            // Kinematic work keeps the worst epoch of the pass here, while static work has one
            // position and simply stores its value.
            file.epoch_max = std::max(file.epoch_max, precision);
        } else {
            file.epoch_max = precision;
        }
    }
    if (kinematic && s && s->record_index >= 0) return stat_write_current(run);
    return 0;
}

// ---- the epoch models

namespace {

constexpr double kStatTideLimit = 100000.0;  // m: double differences shorter than this skip tides

// Answers null both without a manager and when the wanted epoch is not loaded, so callers need a
// single test.
ObsEpochHeader* statManagerEpoch(const EstimatorRun* run, bool previous)
{
    const ObsManager* m = run->obs_manager;
    if (!m) return nullptr;
    std::uint8_t* epoch = previous ? m->previousEpoch : m->currentEpoch;
    return epoch ? obsmngr_header(epoch) : nullptr;
}

std::uint32_t statReceiverHandle(const EstimatorRun* run, int k)
{
    const ObsManager* m = run->obs_manager;
    if (m && m->receivers && k >= 0 && k < m->receiverCount) return m->receivers[k].handle;
    return 0;
}

// The satellite number of a group's satellite index (the manager's list, else the run's).
std::uint8_t statSatelliteNumber(const EstimatorRun* run, int index)
{
    if (index < 0) return 0;
    const ObsManager* m = run->obs_manager;
    if (m && m->svs && index < m->svCount) return m->svs[index];
    if (run->sv_list && index < run->sv_count) return run->sv_list[index];
    return 0;
}

// The satellite's place in the run's satellite list, which the satellite models follow.
int statModelIndex(const EstimatorRun* run, std::uint8_t sv)
{
    for (std::uint16_t i = 0; run->sv_list && i < run->sv_count; ++i)
        if (run->sv_list[i] == sv) return i;
    return -1;
}

// The receiver epoch the manager loaded for file k (its code solution), or null.
const ObsEpoch* statCodeSolution(const EstimatorRun* run, int k)
{
    const ObsManager* m = run->obs_manager;
    const std::uint32_t handle = statReceiverHandle(run, k);
    if (!m || !m->epochs || !handle) return nullptr;
    for (std::uint16_t i = 0; i < m->loadedCount; ++i)
        if (m->epochs[i].owner == handle) return &m->epochs[i];
    return nullptr;
}

// The parameter number starts at 1, so a position at 4 occupies rows 3 to 5 and needs at least 6
// rows: 4 + 2 <= 6.
bool statHasCoordinates(const EstimatorRun* run, const RunFile& f)
{
    return f.position_param && run->lsq_params && run->lsq_covariance && f.position_param + 2 <= run->lsq_params->rows;
}

// Must follow every change of the a-priori vector. The azimuth, elevation, ionosphere and
// troposphere computations take latitude and longitude from apriori_geodetic, and would otherwise
// use the old place.
void statGeodetic(RunFile& f)
{
    if (!f.apriori_vector || f.apriori_vector->rows < 3) return;
    const double xyz[3] = {f.apriori_vector->row[0][0], f.apriori_vector->row[1][0], f.apriori_vector->row[2][0]};
    cartesian_to_geodetic(1, xyz, nullptr, RUN_ELLIPSOID_A, RUN_ELLIPSOID_B, f.apriori_geodetic, nullptr);
}

bool statApriori(const RunFile& f)
{
    return f.apriori_vector && f.apriori_vector->rows >= 3 && f.apriori_covariance &&
           f.apriori_covariance->rows >= 3 && f.apriori_covariance->columns >= 3;
}

// Lower triangle by rows of the leading 3 x 3 block.
void statPackCovariance(const EngineMatrix* c, float out[6])
{
    const int rc[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
    for (int i = 0; i < 6; ++i) out[i] = static_cast<float>(c->row[rc[i][0]][rc[i][1]]);
}

// The same packing order as statPackCovariance, for a position whose first zero-based row in the
// full matrix is p.
void statPackCovarianceAt(const EngineMatrix* c, int p, float out[6])
{
    const int rc[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
    for (int i = 0; i < 6; ++i) out[i] = static_cast<float>(c->row[p + rc[i][0]][p + rc[i][1]]);
}

// Places of the three variances in the packed lower triangle: (0,0) is element 0, (1,1) element 2
// and (2,2) element 5.
constexpr int kStatDiagonal[3] = {0, 2, 5};

// Step 1 of the station states: the kinematic block of file k.
void statKinematicState(EstimatorRun* run, int k, std::uint8_t* block, const GpsTime& time, int newEpoch, int update,
                        int writeBack)
{
    RunFile& f = run->files[k];
    const bool forced = run->controls.ForceKinematicProcessing == 99;
    const bool reference = run->reference_file ? &f == run->reference_file
                                               : (run->reference_file_id && f.file_id == run->reference_file_id);
    StatKinematicBlock b = stat_get_kinematic_block(block);
    // A new epoch starts from an empty block, except for the satellite entry count: the entries
    // lie behind the head and would be lost from view if it became 0.
    if (newEpoch) {
        const std::uint32_t entries = b.status & 0xFu;
        b = StatKinematicBlock{};
        b.status = entries;
        const ObsEpoch* code = statCodeSolution(run, k);
        // The clock term is referred to the epoch's time (the first receiver's time tag): the
        // receiver's own tag lies up to the synchronisation tolerance off it, so the epoch's time
        // minus the term is the time of this receiver's observation.
        if (code)
            b.clock_us = stat_clock_microseconds(code->time.week ? code->clock - gps_time_diff(&code->time, &time)
                                                                 : code->clock);
        if (statApriori(f)) {
            // The reference station keeps its a-priori position and gets no covariance in the
            // block, unless kinematic processing is forced. Every other station, and a forced
            // reference, may start each epoch from its code solution.
            if (!reference || forced) {
                if (code && code->x != 0.0 && code->y != 0.0 && code->z != 0.0 &&
                    run->processing_mode != RUN_MODE_STATIC_FIXED && !run->controls.HoldStationPositionsFixed) {
                    const double xyz[3] = {code->x, code->y, code->z};
                    // The code position replaces the a-priori one with a loose variance of 1000
                    // for a moving station, but with 1e-20 for the reference, which holds it
                    // practically fixed.
                    const double variance = reference ? 1e-20 : 1000.0;
                    for (int c = 0; c < 3; ++c) {
                        f.apriori_vector->row[c][0] = xyz[c];
                        for (int d = 0; d < 3; ++d) f.apriori_covariance->row[c][d] = c == d ? variance : 0.0;
                    }
                    if (reference) run->reference_position_type = 80;
                    statGeodetic(f);
                }
                for (int c = 0; c < 3; ++c) b.position[c] = f.apriori_vector->row[c][0];
                statPackCovariance(f.apriori_covariance, b.covariance);
                if (statHasCoordinates(run, f))
                    for (int c = 0; c < 3; ++c)
                        param_constrain(run, static_cast<std::uint16_t>(f.position_param - 1 + c), 1e9,
                                        f.apriori_vector->row[c][0], f.apriori_covariance->row[c][c]);
                if (code) b.code_precision = code->pdop;
            } else {
                for (int c = 0; c < 3; ++c) b.position[c] = f.apriori_vector->row[c][0];
            }
        }
    } else if (statHasCoordinates(run, f) && statApriori(f)) {
        const int p = f.position_param - 1;
        EngineMatrix* x = run->lsq_params;
        EngineMatrix* cov = run->lsq_covariance;
        if (update) {
            // The block takes the solution.
        } else if (writeBack) {
            for (int c = 0; c < 3; ++c) {
                x->row[p + c][0] = b.position[c];
                cov->row[p + c][p + c] = b.covariance[kStatDiagonal[c]];
            }
        } else {
            // The stored variance is widened by 4 in each coordinate, so that a new pass can move
            // the position away from the previous result; pass kind 5 keeps the variance as
            // stored.
            const double extra = run->pass_kind == 5 ? 0.0 : 4.0;
            for (int c = 0; c < 3; ++c)
                param_constrain(run, static_cast<std::uint16_t>(p + c), 1e9, b.position[c],
                                b.covariance[kStatDiagonal[c]] + extra);
        }
        if (update || !writeBack) {
            for (int c = 0; c < 3; ++c) {
                b.position[c] = x->row[p + c][0];
                f.apriori_vector->row[c][0] = x->row[p + c][0];
                f.apriori_covariance->row[c][c] = cov->row[p + c][p + c];
            }
            statPackCovarianceAt(cov, p, b.covariance);
        }
        statGeodetic(f);
    } else if (forced && !update && statApriori(f)) {
        for (int c = 0; c < 3; ++c) f.apriori_vector->row[c][0] = b.position[c];
        statGeodetic(f);
    }
    stat_put_kinematic_block(block, b);
    // Set on each call, also when the record was read back in a later sweep, because
    // stat_rover_quality takes the epoch's PDOP from here.
    f.epoch_value = b.code_precision;
}

// The station states of every file (steps 1 to 4).
void statStationStates(EstimatorRun* run, const GpsTime& time, int newEpoch, int update, int writeBack)
{
    StationEpochStore* s = run->statistics;
    const bool kinematic = run_kinematic_family(run->processing_mode);
    std::int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
    gps_time_to_calendar(&time, &year, &month, &day, &hour, &minute, &seconds);
    // The tide computation wants the day with its fraction, so noon on the 10th is 10.5.
    const double dayOfMonth = day + (hour * 3600.0 + minute * 60.0 + seconds) / 86400.0;
    const std::uint16_t level = run->differencing;
    const bool shortDoubleDifference = (level == 2 || level == 5 || level == 6 || level == 8) &&
                                       run->max_baseline_length <= kStatTideLimit;
    for (int k = 0; k < s->store_file_count && k < run->file_count; ++k) {
        RunFile& f = run->files[k];
        std::uint8_t* block = stat_block(s, s->cur_record, k);
        if (kinematic) statKinematicState(run, k, block, time, newEpoch, update, writeBack);
        // A station may have moved since the last call, so all its satellite models are marked to
        // be computed again. Without this, statGroupSatellite would return models of an earlier
        // epoch or position.
        for (std::uint16_t i = 0; i < s->sat_model_count; ++i) s->sat_models[k][i].computed = SAT_MODEL_PENDING;
        if (!update && f.tropo_param && f.tropo_interval_length > 0.0) {
            const double elapsed = gps_time_diff(&time, &f.span_start);
            // Chooses the zenith delay interval the epoch falls in. With intervals of 7200 s, 9000
            // s after the start gives 1. An epoch exactly at the end of the last interval, 14400 s
            // with two of them, would give 2 and is put into interval 1. Times before the start
            // use interval 0.
            std::int64_t index = elapsed > 0.0 ? static_cast<std::int64_t>(elapsed / f.tropo_interval_length) : 0;
            if (index == f.tropo_interval_count && index > 0) --index;
            f.tropo_interval_index = static_cast<std::uint16_t>(std::clamp<std::int64_t>(index, 0, 65535));
        }
        // Tides are computed once, when the epoch is new, and kept in the static block; later
        // sweeps read them from the record. Where they are skipped the block keeps its zeros, so
        // statSatModel can add them in any case.
        if (!kinematic && newEpoch && !shortDoubleDifference) {
            double xyz[3], tide[3] = {0.0, 0.0, 0.0};
            stat_station_position(run, &f, xyz);
            tide_station_displacement(xyz, year, month, dayOfMonth, tide);
            for (int c = 0; c < 3; ++c) putLe<float>(block + 4 + 4 * c, static_cast<float>(tide[c]));
        }
    }
}

// The model of file k's view of the satellite at the epoch. 0, or -1 when a
// model fails.
int statSatModel(EstimatorRun* run, int k, const double* satellite, const GpsTime& time, SatModel& model)
{
    StationEpochStore* s = run->statistics;
    RunFile& f = run->files[k];
    double station[3];
    stat_station_position(run, &f, station);
    if (run_static_family(run->processing_mode)) {
        // In static work the station's tidal displacement is added to its position before the
        // range is formed, so range, partials and troposphere all refer to the displaced point.
        const std::uint8_t* block = stat_block(s, s->cur_record, k);
        for (int c = 0; c < 3; ++c) station[c] += getLe<float>(block + 4 + 4 * c);
    }
    double range = 0.0, azimuth = 0.0, elevation = 0.0;
    cartesian_to_polar(f.apriori_geodetic[0], f.apriori_geodetic[1], station, 1, satellite, nullptr, &range, &azimuth,
                       &elevation, nullptr);
    // Also rejects a range that is not a number, and protects the division for the partials.
    if (!(range > 0.0)) return -1;
    double* keep = model.antcal_partials;
    // Resetting the model also clears its computed mark, so the caller sets the mark after this
    // function. The partial array is carried across the reset.
    model = SatModel{};
    model.antcal_partials = keep;
    model.range = range;
    model.azimuth = azimuth;
    model.elevation = elevation;
    // The derivative of the range by the station's coordinates is the unit vector from satellite
    // to station. A difference of (3, 0, 4) has range 5 and gives 0.6, 0 and 0.8.
    for (int c = 0; c < 3; ++c) model.range_partials[c] = (station[c] - satellite[c]) / range;
    if ((run->param_flags & PARAM_IONOSPHERE) || run->iono_estimated) {
        if (iono_delay(&time, f.apriori_geodetic[0], f.apriori_geodetic[1], azimuth, elevation, &model.iono_delay) != 0)
            return -1;
    }
    if (run->controls.TropoModel) {
        double delay = 0.0, wet = 0.0;
        if (tropo_delay(run->controls.UseObservedMets, run->controls.TropoModel, f.file_id, f.apriori_geodetic,
                        station, &time, elevation, &delay, &wet) != 0)
            return -1;
        // Each interval has its own zenith parameter, following the first one. The estimated
        // correction is mapped to the line of sight by the wet mapping value and added to the
        // modelled delay. The interval index must have been set by statStationStates before.
        const int zenith = f.tropo_param - 1 + f.tropo_interval_index;
        if (f.tropo_param && run->lsq_params && zenith < run->lsq_params->rows)
            delay += run->lsq_params->row[zenith][0] * wet;
        model.tropo_delay = delay;
        model.wet_mapping = wet;
    }
    if (run->param_flags & PARAM_ANTENNA_CALIBRATION) {
        if (stat_antenna_term(run, k, azimuth, elevation, &model.antenna_term, model.antcal_partials) != 0) return -1;
    }
    return 0;
}

// The satellite model of receiver k and group satellite index, computed once per epoch; null
// when the satellite has no position, no room in the block or no model.
const SatModel* statGroupSatellite(EstimatorRun* run, int k, int satIndex, const GpsTime& time)
{
    StationEpochStore* s = run->statistics;
    if (k < 0 || k >= s->store_file_count || k >= run->file_count) return nullptr;
    const std::uint8_t sv = statSatelliteNumber(run, satIndex);
    const int i = statModelIndex(run, sv);
    if (!sv || i < 0 || i >= s->sat_model_count) return nullptr;
    // Groups share satellites, above all the reference, so each receiver and satellite pair is
    // modelled once and the mark decides on later requests. The pointer returned leads into the
    // store and is good until the station states are next renewed.
    SatModel& model = s->sat_models[k][i];
    if (model.computed == SAT_MODEL_COMPUTED) return &model;
    if (model.computed == SAT_MODEL_FAILED) return nullptr;
    // The block's entry keeps the position of a record already written; a new one records the
    // manager's position.
    int entry = stat_sat_entry(run, k, sv, nullptr);
    // The lookup without a position comes first so that later sweeps use the satellite position
    // stored in the first one. Only a missing entry asks the observation manager.
    if (entry < 0) {
        double position[3];
        if (obsmngr_sat_position(run->obs_manager, statReceiverHandle(run, k), sv, position, nullptr) != 0) return nullptr;
        entry = stat_sat_entry(run, k, sv, position);
        if (entry < 0) return nullptr;
    }
    const StatSatEntry e = stat_get_sat_entry(stat_block(s, s->cur_record, k), stat_block_head(run), entry);
    if (!(e.flags & 1)) return nullptr;
    if (statSatModel(run, k, e.position, time, model) != 0) {
        // Remembering the failure keeps further groups with this satellite from repeating the
        // computation and the warning.
        model.computed = SAT_MODEL_FAILED;
        log_printf(LOG_WARNING, "%s %u %u %.1f\n", res_string(STAT_TEXT_MODEL_FAILED), run->files[k].file_id,
                   static_cast<unsigned>(sv), time.seconds);
        return nullptr;
    }
    model.computed = SAT_MODEL_COMPUTED;
    return &model;
}

// D(r): the second satellite's model minus the first's (an absent satellite counts as zero).
struct StatDiff {
    double range = 0.0, partials[3] = {0.0, 0.0, 0.0}, tropo = 0.0, wet = 0.0, iono = 0.0, antenna = 0.0;
};

// With antcal null the coefficient differences are left out; otherwise the array is overwritten,
// not added to. A missing satellite counts as zero, which leaves the other one undifferenced.
StatDiff statDiff(const SatModel* first, const SatModel* second, double* antcal, std::uint16_t antcalCount)
{
    StatDiff d;
    const SatModel zero{};
    const SatModel& a = first ? *first : zero;
    const SatModel& b = second ? *second : zero;
    d.range = b.range - a.range;
    for (int c = 0; c < 3; ++c) d.partials[c] = b.range_partials[c] - a.range_partials[c];
    d.tropo = b.tropo_delay - a.tropo_delay;
    d.wet = b.wet_mapping - a.wet_mapping;
    d.iono = b.iono_delay - a.iono_delay;
    d.antenna = b.antenna_term - a.antenna_term;
    for (std::uint16_t j = 0; antcal && j < antcalCount; ++j)
        antcal[j] = (b.antcal_partials ? b.antcal_partials[j] : 0.0) - (a.antcal_partials ? a.antcal_partials[j] : 0.0);
    return d;
}

void statClearGroup(GroupModel& g, std::uint16_t antcalCount)
{
    double* keep = g.antcal_partials;
    g = GroupModel{};
    g.antcal_partials = keep;
    if (keep) std::memset(keep, 0, antcalCount * sizeof(double));
}

// The group models of the epoch.
void statGroupModels(EstimatorRun* run, const GpsTime& time)
{
    StationEpochStore* s = run->statistics;
    std::uint8_t* epoch = run->obs_manager ? run->obs_manager->currentEpoch : nullptr;
    const int count = epoch ? std::min<int>(obsmngr_header(epoch)->count, s->group_count) : 0;
    std::memset(s->cur_group_ok, 0, s->group_count);
    const std::uint16_t level = run->differencing;
    const bool single = level == 3 || level == 7;
    const bool doubled = level == 5 || level == 8;
    // Other levels have no group form here: all groups stay marked unusable and the error is
    // traced.
    if (count > 0 && !single && !doubled) {
        trace_error(kModule, __LINE__);
        return;
    }
    const ObsRecord* records = obsmngr_records(epoch);
    for (int g = 0; g < count; ++g) {
        const ObsRecord& r = records[g];
        GroupModel& out = s->cur_groups[g];
        statClearGroup(out, s->antcal_count);
        const int b = r.receiver1, v = r.receiver2;
        if (v < 0 || (doubled && b < 0)) continue;
        const SatModel* model[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
        bool ok = true;
        for (int side = 0; side < 2 && ok; ++side) {
            const int k = side == 0 ? b : v;
            // A single-receiver level uses only the second receiver; the first side keeps its null
            // models.
            if (k < 0 || (single && side == 0)) continue;
            const int sats[2] = {r.reference, r.satellite};
            for (int j = 0; j < 2 && ok; ++j) {
                if (sats[j] < 0) continue;
                model[side][j] = statGroupSatellite(run, k, sats[j], time);
                ok = model[side][j] != nullptr;
            }
        }
        if (!ok) continue;
        const RunFile& fv = run->files[v];
        const StatDiff dv = statDiff(model[1][0], model[1][1], nullptr, 0);
        if (single) {
            out.range_diff = dv.range;
            out.tropo_diff = dv.tropo;
            out.iono_diff = dv.iono;
            if (fv.position_param)
                for (int c = 0; c < 3; ++c) out.rover_partials[c] = dv.partials[c];
            if (fv.tropo_param) out.rover_tropo_partial = dv.wet;
        } else {
            const RunFile& fb = run->files[b];
            const StatDiff db = statDiff(model[0][0], model[0][1], nullptr, 0);
            // Rover minus base. If the two satellites' ranges differ by 1000 at the rover and by
            // 995 at the base, the double difference is 5. The base enters with a minus, which is
            // why its partials below are negated.
            out.range_diff = dv.range - db.range;
            out.tropo_diff = dv.tropo - db.tropo;
            out.iono_diff = dv.iono - db.iono;
            out.antenna_diff = dv.antenna - db.antenna;
            // Partials are filled only for stations that have the parameter, so a fixed station
            // contributes zeros to the design rows.
            if (fb.position_param)
                for (int c = 0; c < 3; ++c) out.base_partials[c] = -db.partials[c];
            if (fv.position_param)
                for (int c = 0; c < 3; ++c) out.rover_partials[c] = dv.partials[c];
            if (fb.tropo_param) out.base_tropo_partial = -db.wet;
            if (fv.tropo_param) out.rover_tropo_partial = dv.wet;
            if (out.antcal_partials) {
                if (fb.antcal_param) statDiff(model[0][0], model[0][1], out.antcal_partials, s->antcal_count);
                if (fv.antcal_param) statDiff(model[1][0], model[1][1], out.antcal_partials, s->antcal_count);
            }
        }
        s->cur_group_ok[g] = 1;
    }
}

// A sign of 1 takes the group off and -1 adds it back, which lets stat_group_values combine
// several previous groups.
void statSubtract(GroupModel& out, const GroupModel& g, double sign)
{
    out.range_diff -= sign * g.range_diff;
    out.tropo_diff -= sign * g.tropo_diff;
    out.iono_diff -= sign * g.iono_diff;
    out.antenna_diff -= sign * g.antenna_diff;
}

// The partials of an epoch difference: those of the previous groups taken off like the values.
void statSubtractPartials(GroupModel& out, const GroupModel& g, double sign, std::uint32_t flags)
{
    if (flags & PARAM_COORDINATES)
        for (int c = 0; c < 3; ++c) {
            out.base_partials[c] -= sign * g.base_partials[c];
            out.rover_partials[c] -= sign * g.rover_partials[c];
        }
    if (flags & PARAM_ZENITH_DELAYS) {
        out.base_tropo_partial -= sign * g.base_tropo_partial;
        out.rover_tropo_partial -= sign * g.rover_tropo_partial;
    }
}

} // namespace

// Together with the tests in statGroupModels, level 7 is the time difference of the
// single-receiver groups and level 8 that of the double differences.
bool stat_epoch_differenced(std::uint16_t differencing)
{
    return differencing == 4 || differencing == 6 || differencing == 7 || differencing == 8;
}

// Brings all models of the epoch up to date and writes the record. newEpoch appends the manager's
// epoch as a record; without it the current record is used. update takes the solution into the
// record, writeBack the record into the solution.
std::int16_t stat_epoch_models(EstimatorRun* run, int newEpoch, int update, int writeBack)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !run->files) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    GpsTime time = stat_get_time(s->cur_record);
    if (newEpoch) {
        const ObsEpochHeader* h = statManagerEpoch(run, false);
        if (!h) {
            trace_error(kModule, __LINE__);
            return 12;
        }
        time = h->time;
        // The time goes into the record before any model is computed, because the antenna term
        // reads it from there.
        stat_put_time(s->cur_record, time);
        if (s->record_count == 0) s->first_epoch = time;
        s->last_epoch = time;
        // Index and count advance together, which appends correctly only while the last record is
        // the current one, as in a forward first sweep.
        ++s->record_index;
        ++s->record_count;
    }
    // The order matters: the states set the tides, the zenith interval and the pending marks that
    // the group models depend on. The write comes last because building the groups may still add
    // satellite entries to the record.
    statStationStates(run, time, newEpoch, update, writeBack);
    statGroupModels(run, time);
    return stat_write_current(run);
}

// For an epoch whose groups have changed while its stations have not: station states and satellite
// models already computed are reused, and only the differences are formed anew. The record is
// written because a satellite new to the groups may have gained an entry.
std::int16_t stat_epoch_regroup(EstimatorRun* run)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !run->files) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    statGroupModels(run, stat_get_time(s->cur_record));
    return stat_write_current(run);
}

// Enters the next epoch of a sweep. The observation manager has to be moved to the same epoch
// first. STAT_FIRST and STAT_LAST start a new sweep. Answers -1 when a later sweep runs out of
// records, and 12 on a failure or when manager and record disagree on the time.
std::int16_t stat_epoch_begin(EstimatorRun* run, int step, int writeBack)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || step < STAT_FIRST || step > STAT_PREVIOUS) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    const bool begins = step == STAT_FIRST || step == STAT_LAST;
    if (begins) {
        ++s->sweep_count;
        s->quality_epochs = 0;
    }
    const bool differenced = stat_epoch_differenced(run->differencing);
    if (differenced) {
        // At the start of a sweep there is no previous epoch, so nothing may be left over from the
        // end of the last sweep. Within a sweep the current state must be saved here, before it is
        // overwritten below.
        if (begins) {
            std::memset(s->prev_record, 0, s->record_size);
            for (std::uint16_t g = 0; g < s->group_count; ++g) statClearGroup(s->prev_groups[g], s->antcal_count);
            std::memset(s->prev_group_ok, 0, s->group_count);
        } else {
            std::memcpy(s->prev_record, s->cur_record, s->record_size);
            copyGroups(s->prev_groups, s->cur_groups, s->group_count, s->antcal_count);
            std::memcpy(s->prev_group_ok, s->cur_group_ok, s->group_count);
        }
    }
    std::int16_t rc;
    // During the first sweep records are created, whatever the step. From the second on they
    // already exist and are read, so positions and tides stored earlier are reused.
    if (s->sweep_count < 2) {
        // Cleared so that the new epoch starts with no satellite entries; the entry count survives
        // the block reset and would otherwise bring in the last epoch's satellites.
        std::memset(s->cur_record, 0, s->record_size);
        rc = stat_epoch_models(run, 1, 0, writeBack);
    } else {
        rc = stat_move(run, step);
        if (rc != 0) return rc;
        rc = stat_epoch_models(run, 0, 0, writeBack);
    }
    if (rc != 0) return rc;
    const ObsEpochHeader* now = statManagerEpoch(run, false);
    const GpsTime at = stat_get_time(s->cur_record);
    // Groups come from the manager and stations from the record. If their times differed, the
    // models would silently mix two epochs.
    if (!now || gps_time_compare(&at, &now->time) != 0) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    if (differenced && !begins) {
        const ObsEpochHeader* before = statManagerEpoch(run, true);
        const GpsTime was = stat_get_time(s->prev_record);
        // The same check for the previous epoch, whose groups stat_group_values pairs with the
        // saved group models by index.
        if (!before || gps_time_compare(&was, &before->time) != 0) {
            trace_error(kModule, __LINE__);
            return 12;
        }
    }
    return 0;
}

// Positions on the record of the given time and rebuilds its models. The groups are taken from the
// manager's current epoch, and unlike stat_epoch_begin nothing here compares the times, so the
// caller must have moved the manager there. Answers -1 when no record has that time.
std::int16_t stat_seek(EstimatorRun* run, const GpsTime& time, int writeBack)
{
    const std::int16_t rc = stat_seek_record(run, time);
    if (rc != 0) return rc;
    if (stat_epoch_models(run, 0, 0, writeBack) != 0) return 12;
    run->statistics->quality_epochs = 0;
    return 0;
}

// Gives the values of group g, with only the partials named in flags and the rest zero. For epoch
// differences the same combination at the previous epoch is taken off. Answers -1 for a group
// without a model at either epoch, which the caller can leave out, and 12 for an inconsistency.
std::int16_t stat_group_values(EstimatorRun* run, std::uint32_t flags, int g, GroupModel* out)
{
    StationEpochStore* s = run ? run->statistics : nullptr;
    if (!s || !out || g < 0 || g >= s->group_count) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    if (!s->cur_group_ok[g]) return -1;
    const GroupModel& m = s->cur_groups[g];
    // The partial array belongs to the caller and may be null; if present it needs room for
    // antcal_count values.
    double* antcal = out->antcal_partials;
    *out = GroupModel{};
    out->antcal_partials = antcal;
    out->range_diff = m.range_diff;
    out->tropo_diff = m.tropo_diff;
    out->iono_diff = m.iono_diff;
    out->antenna_diff = m.antenna_diff;
    if (flags & PARAM_COORDINATES)
        for (int c = 0; c < 3; ++c) {
            out->base_partials[c] = m.base_partials[c];
            out->rover_partials[c] = m.rover_partials[c];
        }
    if (flags & PARAM_ZENITH_DELAYS) {
        out->base_tropo_partial = m.base_tropo_partial;
        out->rover_tropo_partial = m.rover_tropo_partial;
    }
    for (std::uint16_t j = 0; antcal && j < s->antcal_count; ++j)
        antcal[j] = (flags & PARAM_ANTENNA_CALIBRATION) && m.antcal_partials ? m.antcal_partials[j] : 0.0;
    if (!stat_epoch_differenced(run->differencing)) return 0;

    // The previous epoch's group of the same receivers and satellites, or after a change of
    // reference the previous groups (old reference, satellite) and (old reference, new reference).
    const ObsManager* mgr = run->obs_manager;
    if (!mgr || !mgr->currentEpoch || !mgr->previousEpoch) {
        trace_error(kModule, __LINE__);
        return 12;
    }
    const ObsRecord& r = obsmngr_records(mgr->currentEpoch)[g];
    const ObsRecord* prev = obsmngr_records(mgr->previousEpoch);
    const int prevCount = std::min<int>(obsmngr_header(mgr->previousEpoch)->count, s->group_count);
    const std::uint8_t ref = statSatelliteNumber(run, r.reference), sat = statSatelliteNumber(run, r.satellite);
    // Looks for a usable previous group of the same receivers with reference a and satellite b,
    // where 0 accepts any reference. Satellites are compared by number. A group without a
    // reference has number 0 and so is matched by its satellite alone.
    auto find = [&](std::uint8_t a, std::uint8_t b, std::uint8_t oldRef) {
        for (int j = 0; j < prevCount; ++j) {
            const ObsRecord& p = prev[j];
            if (p.receiver1 != r.receiver1 || p.receiver2 != r.receiver2 || !s->prev_group_ok[j]) continue;
            const std::uint8_t pr = statSatelliteNumber(run, p.reference), ps = statSatelliteNumber(run, p.satellite);
            if ((a == 0 || pr == a) && ps == b && (oldRef == 0 || pr == oldRef)) return j;
        }
        return -1;
    };
    const int same = find(ref, sat, 0);
    if (same >= 0) {
        statSubtract(*out, s->prev_groups[same], 1.0);
        statSubtractPartials(*out, s->prev_groups[same], 1.0, flags);
    } else {
        // (ref, sat) now = (old, sat) - (old, ref) before.
        int formed = -1, removed = -1;
        for (int j = 0; j < prevCount && formed < 0; ++j) {
            const ObsRecord& p = prev[j];
            if (p.receiver1 != r.receiver1 || p.receiver2 != r.receiver2 || !s->prev_group_ok[j]) continue;
            if (statSatelliteNumber(run, p.satellite) != sat) continue;
            const std::uint8_t old = statSatelliteNumber(run, p.reference);
            const int other = find(old, ref, old);
            if (other >= 0) {
                formed = j;
                removed = other;
            }
        }
        // With new reference 12, old reference 5 and satellite 20, the earlier (12, 20) equals (5,
        // 20) minus (5, 12), since satellite 5 cancels. The first is taken off and the second
        // added back, which is what the opposite signs do.
        if (formed >= 0) {
            statSubtract(*out, s->prev_groups[formed], 1.0);
            statSubtract(*out, s->prev_groups[removed], -1.0);
            statSubtractPartials(*out, s->prev_groups[formed], 1.0, flags);
            statSubtractPartials(*out, s->prev_groups[removed], -1.0, flags);
        } else {
            // The satellite was the old reference: (ref, old) now = -(old, ref) before.
            int reversed = -1;
            for (int j = 0; j < prevCount && reversed < 0; ++j) {
                const ObsRecord& p = prev[j];
                if (p.receiver1 != r.receiver1 || p.receiver2 != r.receiver2 || !s->prev_group_ok[j]) continue;
                if (statSatelliteNumber(run, p.reference) == sat && statSatelliteNumber(run, p.satellite) == ref)
                    reversed = j;
            }
            if (reversed < 0) {
                // A previous group of the satellite or the reference that was left out (its
                // model failed there): no difference can be formed, the group is left out too.
                for (int j = 0; j < prevCount; ++j) {
                    const ObsRecord& p = prev[j];
                    if (s->prev_group_ok[j] || p.receiver1 != r.receiver1 || p.receiver2 != r.receiver2) continue;
                    const std::uint8_t pr = statSatelliteNumber(run, p.reference);
                    const std::uint8_t ps = statSatelliteNumber(run, p.satellite);
                    // Finding such a group explains the gap, and the caller gets a quiet -1. If no
                    // group of the pair mentions either satellite, the epochs do not fit together
                    // and the traced failure below follows.
                    if (pr == sat || ps == sat || pr == ref || ps == ref) return -1;
                }
                trace_error(kModule, __LINE__);
                return 12;
            }
            // The earlier group has the satellites in the opposite order and so the opposite sign;
            // taking off its negative means adding it.
            statSubtract(*out, s->prev_groups[reversed], -1.0);
            statSubtractPartials(*out, s->prev_groups[reversed], -1.0, flags);
        }
    }
    // A triple difference's partials are the change of the double differences' partials (zero
    // partials would leave the positions of a triple-difference pass without observations).
    for (std::uint16_t j = 0; antcal && j < s->antcal_count; ++j) antcal[j] = 0.0;
    return 0;
}
