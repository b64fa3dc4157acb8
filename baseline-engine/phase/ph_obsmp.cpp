// The observation map: files, epoch tracks, loading, cursors and edits.
#include "baseline-engine/phase/ph_obsmp.h"

#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_edit.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_load.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const PH_OBSMP_MODULE = "ph_obsmp";
// Text ids looked up with res_string. The log_printf calls pass their arguments to match the text
// behind the id, so an id and its arguments have to change together.
constexpr std::uint16_t PH_TEXT_MAP_REPLACED = 750;
constexpr std::uint16_t PH_TEXT_TRIM_FAILED = 751;
constexpr std::uint16_t PH_TEXT_SPAN_NOT_ADDED = 752;
constexpr std::uint16_t PH_TEXT_ENABLED = 754;
constexpr std::uint16_t PH_TEXT_DISABLED = 755;

// Traces the line and gives -1 in one step. Many functions below keep two kinds of failure apart:
// bad arguments or a failed allocation go through here, while something that is merely absent,
// such as a satellite without a track, mostly returns a quiet -1.
std::int16_t obsFail(int line)
{
    trace_error(PH_OBSMP_MODULE, line);
    return -1;
}

// Counterpart of obsFail for functions that return a pointer. T appears in the return type alone,
// so each call has to name it.
template <typename T>
T* obsNull(int line)
{
    trace_error(PH_OBSMP_MODULE, line);
    return nullptr;
}

// The single map that the functions here work on, null until it is created or set. It is returned
// by reference so that create, set and destroy can replace the pointer itself.
ObservationMap*& obsMap()
{
    static ObservationMap* map = nullptr;
    return map;
}

// Satellite numbers run from 1 to 32 and index the loader slots and cursor sets directly, so this
// check has to come before such an access.
bool obsSvOk(std::int16_t sv) { return sv >= 1 && sv <= 32; }

// Copies with malloc because fileRelease and ph_loader_free release names with std::free. Null
// means the allocation failed; s itself must not be null.
char* obsStrdup(const char* s)
{
    const std::size_t n = std::strlen(s);
    auto* c = static_cast<char*>(std::malloc(n + 1));
    if (c) std::memcpy(c, s, n + 1);
    return c;
}

// Frees what the entry owns, its tracks and its name, but not the entry, which lives inside the
// map's array. Pointers and counts are reset, so a second call on the same entry frees nothing
// twice.
void fileRelease(ObservationFile& f)
{
    for (int i = 0; i < f.sv_count; ++i) ph_track_free(f.svs[i].track);
    std::free(f.svs);
    std::free(f.name);
    f.svs = nullptr;
    f.name = nullptr;
    f.sv_count = f.sv_capacity = 0;
}

void mapRelease(ObservationMap* map)
{
    if (!map) return;
    for (int i = 0; i < map->count; ++i) fileRelease(map->entries[i]);
    std::free(map->entries);
    std::free(map);
}

// Seconds of the week as whole milliseconds. The small addend makes up for floating-point error
// just below a whole value and is not a rounding: 1.234 gives 1234 even if the product comes out
// as 1233.9999999, while 1.2347 also gives 1234.
std::uint32_t obsSecondsKey(double seconds) { return static_cast<std::uint32_t>(seconds * 1000.0 + 0.0005); }

// Angles are stored as hundredths of a degree, rounded to nearest with halves away from zero:
// 12.346 becomes 1235 and -0.126 becomes -13.
std::int16_t obsHundredths(double degrees) { return static_cast<std::int16_t>(std::lround(degrees * 100.0)); }

// Week 0 with second 0 serves as "no time"; ph_rederive_at uses this to detect bounds that could
// not be found.
bool obsZeroTime(const GpsTime* t) { return t->week == 0 && t->seconds == 0.0; }

// The phase word of the code (11 L1, 21 L2) in a view.
std::uint32_t obsPhaseWord(const EpochView* v, std::int16_t code) { return code == 21 ? v->l2_phase : v->l1_phase; }

}  // namespace

// ---- the map and its files

ObservationMap* ph_obsmp_get() { return obsMap(); }

// Takes ownership of the map, which must come from malloc or calloc since mapRelease ends in
// std::free. Setting the current map again keeps it, and null just drops the old one. Track, file
// and cursor pointers into the old map are dead afterwards.
void ph_obsmp_set(ObservationMap* map)
{
    if (obsMap() && obsMap() != map) mapRelease(obsMap());
    obsMap() = map;
}

std::int16_t ph_obsmp_create()
{
    // The old map goes before the new one is allocated, so a failed allocation leaves no map at
    // all. The pointer is nulled at once so that the failure path does not leave it pointing at
    // freed memory.
    if (obsMap()) {
        log_text(99, res_string(PH_TEXT_MAP_REPLACED));
        mapRelease(obsMap());
        obsMap() = nullptr;
    }
    auto* map = static_cast<ObservationMap*>(std::calloc(1, sizeof(ObservationMap)));
    auto* entries = map ? static_cast<ObservationFile*>(std::calloc(2, sizeof(ObservationFile))) : nullptr;
    // One test covers both allocations: entries is null when either failed, and std::free accepts
    // the null map of the first case.
    if (!entries) {
        std::free(map);
        return obsFail(__LINE__);
    }
    map->entries = entries;
    map->capacity = 2;
    obsMap() = map;
    return 0;
}

std::int16_t ph_obsmp_destroy()
{
    if (!obsMap()) return obsFail(__LINE__);
    mapRelease(obsMap());
    obsMap() = nullptr;
    return 0;
}

// Without a map the call is traced, while an unknown id is a quiet null. That is why many callers
// test obsMap() first. The result points into the entries array and goes stale when a file is
// added, which may move the array, or deleted, which shifts entries.
ObservationFile* ph_obsmp_find_file(std::int32_t fileId)
{
    ObservationMap* map = obsMap();
    if (!map) return obsNull<ObservationFile>(__LINE__);
    for (int i = 0; i < map->count; ++i)
        if (map->entries[i].file_id == fileId) return &map->entries[i];
    return nullptr;
}

// Appends an entry without looking for an existing one with the same id; ph_obsmp_register_track
// searches first. The pointer returned is valid until the array changes again.
ObservationFile* ph_obsmp_add_file(std::int32_t fileId, const char* name)
{
    ObservationMap* map = obsMap();
    if (!map) return obsNull<ObservationFile>(__LINE__);
    if (map->count >= map->capacity) {
        // The array grows by two entries at a time. The realloc result is stored just after the
        // null check, so the old array survives a failure.
        const int capacity = map->capacity + 2;
        auto* grown = static_cast<ObservationFile*>(std::realloc(map->entries, sizeof(ObservationFile) * capacity));
        if (!grown) return obsNull<ObservationFile>(__LINE__);
        map->entries = grown;
        map->capacity = static_cast<std::int16_t>(capacity);
    }
    // The name is copied before count goes up, so a failed copy leaves no half-filled entry
    // behind.
    char* copy = obsStrdup(name ? name : "<Unknown>");
    if (!copy) return obsNull<ObservationFile>(__LINE__);
    ObservationFile& f = map->entries[map->count++];
    // The slot can hold garbage from realloc or a stale duplicate left by the shift in
    // ph_obsmp_delete_file, so it is cleared before use.
    std::memset(&f, 0, sizeof f);
    f.file_id = fileId;
    f.name = copy;
    // The receiver type reads as -1 until ph_obsmp_set_receiver_type stores one.
    f.receiver_type = -1;
    return &f;
}

// An id that is not in the map still counts as success, so callers can delete without asking
// first. Tracks of the file are freed with it, so cursors and loaders that refer to them must be
// closed beforehand.
std::int16_t ph_obsmp_delete_file(std::int32_t fileId)
{
    ObservationMap* map = obsMap();
    if (!map) return obsFail(__LINE__);
    for (int i = map->count - 1; i >= 0; --i) {
        if (map->entries[i].file_id != fileId) continue;
        fileRelease(map->entries[i]);
        // Entries are moved bitwise, which passes on ownership of their names and tracks. The last
        // slot keeps a duplicate of those pointers, but it lies beyond the reduced count and is
        // not released again.
        for (int k = i; k + 1 < map->count; ++k) map->entries[k] = map->entries[k + 1];
        --map->count;
        break;
    }
    return 0;
}

std::int16_t ph_obsmp_file_count() { return obsMap() ? obsMap()->count : -1; }

// The caller provides room for at least ph_obsmp_file_count() ids; count is purely an output here
// and does not limit the copy.
std::int16_t ph_obsmp_file_ids(std::int32_t* ids, std::int16_t* count)
{
    ObservationMap* map = obsMap();
    if (!map || !ids || !count) return -1;
    for (int i = 0; i < map->count; ++i) ids[i] = map->entries[i].file_id;
    *count = map->count;
    return 0;
}

// Rows have the same size rule as in ph_obsmp_file_ids. Names longer than the row's field are cut,
// with the terminator kept.
std::int16_t ph_obsmp_file_list(ObservationFileRow* rows, std::int16_t* count)
{
    ObservationMap* map = obsMap();
    if (!map || !rows || !count) return -1;
    for (int i = 0; i < map->count; ++i) {
        rows[i].file_id = map->entries[i].file_id;
        std::snprintf(rows[i].name, sizeof rows[i].name, "%s", map->entries[i].name);
    }
    *count = map->count;
    return 0;
}

char* ph_obsmp_file_name(std::int32_t fileId, char* buffer, int length)
{
    if (!buffer || !obsMap()) return nullptr;
    const ObservationFile* f = ph_obsmp_find_file(fileId);
    if (!f) return nullptr;
    std::size_t n = std::strlen(f->name);
    // The cut leaves room for the terminator: length 4 turns "ABCDEF" into "ABC". A length of zero
    // or less applies no cut, so the buffer must then hold the whole name plus its terminator.
    if (length > 0 && n > static_cast<std::size_t>(length - 1)) n = static_cast<std::size_t>(length - 1);
    std::memcpy(buffer, f->name, n);
    buffer[n] = '\0';
    return buffer;
}

char* ph_obsmp_file_name_or_null(std::int32_t fileId, char* buffer, int length)
{
    return ph_obsmp_file_name(fileId, buffer, length);
}

std::int16_t ph_obsmp_set_receiver_type(std::int32_t fileId, std::int16_t type)
{
    // Testing the map first keeps a call without a map from being traced by ph_obsmp_find_file; no
    // map and an unknown file both end as -1.
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f) return -1;
    f->receiver_type = type;
    return 0;
}

std::int16_t ph_obsmp_receiver_type(std::int32_t fileId, std::int16_t* type)
{
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f || !type) return -1;
    *type = f->receiver_type;
    return 0;
}

std::int16_t ph_obsmp_set_receiver_label(std::int32_t fileId, const char* text)
{
    if (!text) return obsFail(__LINE__);
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f) return -1;
    // A label longer than the field is cut to fit, so the text read back can be shorter than the
    // text given.
    std::snprintf(f->receiver_label, sizeof f->receiver_label, "%s", text);
    return 0;
}

std::int16_t ph_obsmp_receiver_label(std::int32_t fileId, char* buffer, int length)
{
    if (!buffer || length <= 0) return obsFail(__LINE__);
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f) return -1;
    std::snprintf(buffer, static_cast<std::size_t>(length), "%s", f->receiver_label);
    return 0;
}

// ---- tracks

EpochRecord* ph_track_record(const EpochTrack* track, std::uint32_t n)
{
    // Finds record n, counted from 0, without a range check, so n must be below record_capacity.
    // With 500 records to a block, n = 1234 lies in block 2 at index 234. This works because every
    // block but the last is full size.
    return &track->blocks[n / PH_TRACK_BLOCK][n % PH_TRACK_BLOCK];
}

// Adds one block of zeroed records. Existing blocks stay where they are, except that a trimmed
// last block may move when it is regrown, so record pointers into that block do not survive the
// call.
std::int16_t ph_track_add_block(EpochTrack* track)
{
    if (!track) return obsFail(__LINE__);
    // A trimmed last block is brought back to full size first, so that record n stays in block n / 500.
    if (track->record_capacity % PH_TRACK_BLOCK != 0) {
        // For a track trimmed to 1234 records, kept is 234: block 2 grows back to 500, its 266 new
        // records are zeroed and the capacity becomes 1500 before the next block is added. The
        // fields are updated just after the realloc succeeds, so a failure leaves the track as it
        // was.
        const std::uint32_t last = track->block_count - 1;
        const std::uint32_t kept = track->record_capacity % PH_TRACK_BLOCK;
        auto* full = static_cast<EpochRecord*>(std::realloc(track->blocks[last], sizeof(EpochRecord) * PH_TRACK_BLOCK));
        if (!full) return obsFail(__LINE__);
        std::memset(full + kept, 0, sizeof(EpochRecord) * (PH_TRACK_BLOCK - kept));
        track->blocks[last] = full;
        track->record_capacity += PH_TRACK_BLOCK - kept;
    }
    // Here only the table of block pointers grows. If this or the block allocation below fails, a
    // last block that was regrown above stays so, and its capacity is already counted.
    if (track->block_count >= track->block_capacity) {
        const std::uint32_t capacity = track->block_capacity + PH_TRACK_TABLE_GROWTH;
        auto* grown = static_cast<EpochRecord**>(std::realloc(track->blocks, sizeof(EpochRecord*) * capacity));
        if (!grown) return obsFail(__LINE__);
        track->blocks = grown;
        track->block_capacity = capacity;
    }
    auto* block = static_cast<EpochRecord*>(std::calloc(PH_TRACK_BLOCK, sizeof(EpochRecord)));
    if (!block) return obsFail(__LINE__);
    track->blocks[track->block_count++] = block;
    track->record_capacity += PH_TRACK_BLOCK;
    return 0;
}

// Sets the capacity, not the number of records in use. Growing goes in whole blocks, so the result
// may exceed n, while shrinking is exact and can cut off used records.
std::int16_t ph_track_resize(EpochTrack* track, std::uint32_t n)
{
    if (!track) return obsFail(__LINE__);
    if (n == track->record_capacity) return 0;
    if (n > track->record_capacity) {
        while (track->record_capacity < n)
            if (ph_track_add_block(track) != 0) return -1;
        return 0;
    }
    // All blocks go but the pointer table stays, so ph_track_add_block can start again at block 0.
    // With used back at 0, the next append also picks a new reference week.
    if (n == 0) {
        for (std::uint32_t b = 0; b < track->block_count; ++b) std::free(track->blocks[b]);
        track->block_count = track->record_capacity = track->used = 0;
        return 0;
    }
    // n = 1234 keeps 3 blocks with 234 records in the last; n = 1000 keeps 2 with a full 500.
    // Taking n - 1 in the remainder is what yields 500 and not 0 for exact multiples.
    const std::uint32_t keep = (n + PH_TRACK_BLOCK - 1) / PH_TRACK_BLOCK;
    const std::uint32_t lastSize = (n - 1) % PH_TRACK_BLOCK + 1;
    // The shorter last block is allocated and filled before anything is freed, so running out of
    // memory leaves the track untouched. The loop then starts at keep - 1, which frees the long
    // version of that block along with the blocks behind it.
    auto* exact = static_cast<EpochRecord*>(std::malloc(sizeof(EpochRecord) * lastSize));
    if (!exact) return obsFail(__LINE__);
    std::memcpy(exact, track->blocks[keep - 1], sizeof(EpochRecord) * lastSize);
    for (std::uint32_t b = keep - 1; b < track->block_count; ++b) std::free(track->blocks[b]);
    track->blocks[keep - 1] = exact;
    track->block_count = keep;
    track->record_capacity = n;
    if (track->used > n) track->used = n;
    return 0;
}

// Gives back unused capacity once loading is done. The track can still be appended to later, as
// ph_track_add_block restores the shortened block; an empty track loses all its blocks.
std::int16_t ph_track_trim(EpochTrack* track)
{
    if (!track) return obsFail(__LINE__);
    return ph_track_resize(track, track->used);
}

// Frees the track itself too. A track registered in a file belongs to that file, so it has to be
// taken out of the file's list as well, as ph_obsmp_remove_sv does.
void ph_track_free(EpochTrack* track)
{
    if (!track) return;
    for (std::uint32_t b = 0; b < track->block_count; ++b) std::free(track->blocks[b]);
    std::free(track->blocks);
    std::free(track);
}

// On success the file owns the track and frees it with the file; on failure the caller still owns
// it. A satellite already in the list is not noticed here, since ph_obsmp_register_track checks
// for that.
std::int16_t ph_file_add_track(ObservationFile* file, EpochTrack* track, std::int16_t sv)
{
    if (!file || !track || !obsSvOk(sv)) return obsFail(__LINE__);
    if (file->sv_count >= file->sv_capacity) {
        const int capacity = file->sv_capacity + 2;
        auto* grown = static_cast<ObservationSv*>(std::realloc(file->svs, sizeof(ObservationSv) * capacity));
        if (!grown) return obsFail(__LINE__);
        file->svs = grown;
        file->sv_capacity = static_cast<std::int16_t>(capacity);
    }
    file->svs[file->sv_count].sv = static_cast<std::uint8_t>(sv);
    file->svs[file->sv_count].track = track;
    ++file->sv_count;
    return 0;
}

// Hangs a track under its file, adding the file on first use; fileName matters in that case alone.
// A satellite that already has a track is refused, so loading it again requires ph_obsmp_remove_sv
// or ph_obsmp_delete_file first.
std::int16_t ph_obsmp_register_track(std::int32_t fileId, const char* fileName, EpochTrack* track, std::int16_t sv)
{
    if (!obsMap()) return obsFail(__LINE__);
    ObservationFile* f = ph_obsmp_find_file(fileId);
    if (!f) f = ph_obsmp_add_file(fileId, fileName);
    if (!f) return obsFail(__LINE__);
    for (int i = 0; i < f->sv_count; ++i)
        if (f->svs[i].sv == sv) return obsFail(__LINE__);
    return ph_file_add_track(f, track, sv);
}

// Builds an empty track with one block ready and registers it, so the result belongs to the map
// and must not be freed by the caller.
EpochTrack* ph_track_create(std::int32_t fileId, const char* fileName, std::int16_t sv)
{
    auto* track = static_cast<EpochTrack*>(std::calloc(1, sizeof(EpochTrack)));
    // Each allocation is tried only if the one before it worked, so a null block stands for any
    // failure and the cleanup can free both others, null or not.
    auto* table = track ? static_cast<EpochRecord**>(std::calloc(PH_TRACK_TABLE_GROWTH, sizeof(EpochRecord*))) : nullptr;
    auto* block = table ? static_cast<EpochRecord*>(std::calloc(PH_TRACK_BLOCK, sizeof(EpochRecord))) : nullptr;
    if (!block) {
        std::free(table);
        std::free(track);
        return obsNull<EpochTrack>(__LINE__);
    }
    table[0] = block;
    track->blocks = table;
    track->block_count = 1;
    track->block_capacity = PH_TRACK_TABLE_GROWTH;
    track->record_capacity = PH_TRACK_BLOCK;
    // A refused registration leaves ownership here, so the track is freed before giving up.
    if (ph_obsmp_register_track(fileId, fileName, track, sv) != 0) {
        ph_track_free(track);
        return obsNull<EpochTrack>(__LINE__);
    }
    return track;
}

// Adds one record at the end. Epochs must come in ascending time, which is not checked here:
// ph_cursor_find walks the records by key and depends on that order.
std::int16_t ph_track_append(EpochTrack* track, const GpsTime* time, double azimuth, double elevation,
                             const EpochFlagsIn* flags)
{
    if (!track || !time || !flags) return obsFail(__LINE__);
    int offset = 0;
    // The first record fixes the reference week. The key has a single bit for the week, so just
    // that week and the following one fit: with reference 2100, an epoch in 2101 is accepted,
    // while 2099 and 2102 are refused.
    if (track->used == 0)
        track->reference_week = time->week;
    else
        offset = time->week - track->reference_week;
    if (offset != 0 && offset != 1) return obsFail(__LINE__);
    // used is raised first so that it can be compared with the capacity, and lowered again if no
    // block can be added; otherwise the track would count a record that has no memory.
    ++track->used;
    if (track->used > track->record_capacity && ph_track_add_block(track) != 0) {
        --track->used;
        return obsFail(__LINE__);
    }
    EpochRecord* r = ph_track_record(track, track->used - 1);
    std::memset(r, 0, sizeof *r);
    // For reference week 2100, an epoch at week 2101, second 0.5 gets key 500 plus the next-week
    // bit. The keys keep rising over the week change as long as that bit lies above the
    // 604,800,000 milliseconds of a week.
    r->key = obsSecondsKey(time->seconds) | (offset == 1 ? PH_KEY_NEXT_WEEK : 0u);
    r->azimuth = obsHundredths(azimuth);
    r->elevation = obsHundredths(elevation);
    // This view only carries flag words into ph_epoch_pack_flags; key and angles are already in
    // the record. An observable that is present starts out enabled, and no removal mark is set at
    // load time.
    EpochView v{};
    if (flags->l1_phase) v.l1_phase |= PH_PHASE_PRESENT | PH_PHASE_ENABLED;
    if (flags->l1_full) v.l1_phase |= PH_PHASE_FULL_CYCLE;
    if (flags->l1_break) v.l1_phase |= PH_PHASE_BREAK;
    if (flags->l1_c) v.l1_code |= PH_CODE_C | PH_CODE_C_ENABLED;
    if (flags->l1_p) v.l1_code |= PH_CODE_P | PH_CODE_P_ENABLED;
    if (flags->l2_phase) v.l2_phase |= PH_PHASE_PRESENT | PH_PHASE_ENABLED;
    if (flags->l2_full) v.l2_phase |= PH_PHASE_FULL_CYCLE;
    if (flags->l2_break) v.l2_phase |= PH_PHASE_BREAK;
    if (flags->l2_c) v.l2_code |= PH_CODE_C | PH_CODE_C_ENABLED;
    if (flags->l2_p) v.l2_code |= PH_CODE_P | PH_CODE_P_ENABLED;
    ph_epoch_pack_flags(r, &v);
    return 0;
}

EpochTrack* ph_obsmp_find_track(std::int32_t fileId, std::int16_t sv)
{
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f) return nullptr;
    for (int i = 0; i < f->sv_count; ++i)
        if (f->svs[i].sv == sv) return f->svs[i].track;
    return nullptr;
}

// Takes one satellite out of a file and frees its track, so cursors on it must be closed first. A
// missing file or satellite is a success, since there is nothing left to remove.
std::int16_t ph_obsmp_remove_sv(std::int32_t fileId, std::int16_t sv)
{
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f) return 0;
    for (int i = 0; i < f->sv_count; ++i) {
        if (f->svs[i].sv != sv) continue;
        ph_track_free(f->svs[i].track);
        for (int k = i; k + 1 < f->sv_count; ++k) f->svs[k] = f->svs[k + 1];
        --f->sv_count;
        break;
    }
    return 0;
}

// ---- loading

FileLoader* ph_loader_create(std::int32_t fileId, const char* name)
{
    if (!obsMap() || !name) return obsNull<FileLoader>(__LINE__);
    auto* loader = static_cast<FileLoader*>(std::calloc(1, sizeof(FileLoader)));
    char* copy = loader ? obsStrdup(name) : nullptr;
    if (!copy) {
        std::free(loader);
        return obsNull<FileLoader>(__LINE__);
    }
    loader->file_id = fileId;
    loader->name = copy;
    return loader;
}

// Stores one satellite's observation at one epoch. previousEpoch is the epoch before this one in
// the file, whether or not the satellite was seen then, and serves to discover gaps in the
// satellite's phase.
std::int16_t ph_loader_add_epoch(FileLoader* loader, const GpsTime* epoch, const GpsTime* previousEpoch,
                                 std::int16_t sv, double azimuth, double elevation, int l1Phase, int l1Full,
                                 int l1Break, int l1C, int l1P, int l2Phase, int l2Full, int l2Break, int l2C,
                                 int l2P, int l2X, std::int32_t gapCheck)
{
    if (!loader || !epoch || !previousEpoch || !obsSvOk(sv)) return obsFail(__LINE__);
    FileLoaderSv& slot = loader->sv[sv];
    // The track is made on the satellite's first epoch, so satellites that never appear cost
    // nothing. If the map already has this satellite for the file, creation fails and so does the
    // call.
    if (!slot.track) {
        slot.track = ph_track_create(loader->file_id, loader->name, sv);
        if (!slot.track) return obsFail(__LINE__);
    }
    // L2 X-code is recorded as L2 C-code, so the two cannot be told apart once stored.
    EpochFlagsIn flags{l1Phase != 0, l1Full != 0, l1Break != 0, l1C != 0, l1P != 0,
                       l2Phase != 0, l2Full != 0, l2Break != 0, (l2C != 0 || l2X != 0), l2P != 0};
    // If the last epoch with L1 phase is not the file's previous epoch, some epochs were missed
    // and a break is marked. Phase at 0 s and 60 s with nothing at 30 s gives last 0 against
    // previous 30, hence a break at 60. Week 0 means there was no earlier phase, so the first one
    // is not marked this way.
    if (flags.l1_phase) {
        if (slot.last_l1.week != 0 && gps_time_compare(&slot.last_l1, previousEpoch) != 0 && gapCheck)
            flags.l1_break = true;
        slot.last_l1 = *epoch;
    }
    // L2 keeps its own last epoch, since one frequency can drop out while the other goes on.
    if (flags.l2_phase) {
        if (slot.last_l2.week != 0 && gps_time_compare(&slot.last_l2, previousEpoch) != 0 && gapCheck)
            flags.l2_break = true;
        slot.last_l2 = *epoch;
    }
    // The value of the latest call stays on the track, where ph_obsmp_build_maps reads it to
    // decide whether a missing phase ends a span.
    slot.track->gap_check = gapCheck;
    return ph_track_append(slot.track, epoch, azimuth, elevation, &flags);
}

std::int16_t ph_loader_set_receiver_type(FileLoader* loader, std::int16_t type)
{
    if (!loader) return obsFail(__LINE__);
    // Returns -1 while the file is not in the map yet, so for a new file this has to follow the
    // first ph_loader_add_epoch that created a track. The same holds for the label.
    return ph_obsmp_set_receiver_type(loader->file_id, type);
}

std::int16_t ph_loader_set_receiver_label(FileLoader* loader, const char* text)
{
    if (!loader) return obsFail(__LINE__);
    return ph_obsmp_set_receiver_label(loader->file_id, text);
}

std::int16_t ph_loader_sv_count(const FileLoader* loader)
{
    if (!loader) return 0;
    std::int16_t n = 0;
    for (int sv = 1; sv <= 32; ++sv)
        if (loader->sv[sv].track) ++n;
    return n;
}

std::int16_t ph_loader_drop_sv(FileLoader* loader, std::int16_t sv)
{
    if (!loader || !obsSvOk(sv)) return obsFail(__LINE__);
    // The slot is cleared because the next call frees the track; ph_loader_free would otherwise
    // trim freed memory. Clearing also forgets the last phase epochs, so later data for this
    // satellite begins a new track with no gap mark from the old one.
    loader->sv[sv] = FileLoaderSv{};
    return ph_obsmp_remove_sv(loader->file_id, sv);
}

// Ends a load. The tracks belong to the map and live on, cut to their used size. A trim that fails
// is just logged, because the track stays intact with spare capacity. The slots point into the
// map, so this must run before the file is deleted from it.
void ph_loader_free(FileLoader* loader)
{
    if (!loader) return;
    for (int sv = 1; sv <= 32; ++sv)
        if (loader->sv[sv].track && ph_track_trim(loader->sv[sv].track) != 0)
            log_text(99, res_string(PH_TEXT_TRIM_FAILED));
    std::free(loader->name);
    std::free(loader);
}

// ---- map building

GpsTime ph_time_from_key(std::int16_t referenceWeek, std::uint32_t key)
{
    GpsTime t{};
    t.week = static_cast<std::int16_t>(referenceWeek + ((key & PH_KEY_NEXT_WEEK) ? 1 : 0));
    t.seconds = static_cast<double>(key & ~PH_KEY_NEXT_WEEK) / 1000.0;
    return t;
}

// A run gathers consecutive usable epochs of one satellite and one frequency until ph_run_flush
// turns them into a span. Slot 0 is L1 and slot 1 is L2. The cleared map pointer means no phase
// map has been stored yet.
void ph_run_init(PhaseRun* run, std::int32_t fileId, std::int16_t sv, std::int16_t slot)
{
    std::memset(run, 0, sizeof *run);
    run->file_id = fileId;
    run->sv = sv;
    run->slot = slot;
}

// The first epoch sets the start and each call moves the end. half_cycle takes the value of the
// latest epoch, so that one speaks for the whole span.
void ph_run_extend(PhaseRun* run, const GpsTime* time, int halfCycle)
{
    if (run->epoch_count == 0) run->start = *time;
    run->end = *time;
    ++run->epoch_count;
    run->half_cycle = halfCycle;
}

// Writes the gathered run as one span and empties it. An empty run is a success, so callers may
// flush at any point without checking.
std::int16_t ph_run_flush(PhaseRun* run)
{
    if (run->epoch_count == 0) return 0;
    // The map is stored with the first span, so a satellite without usable phase on this frequency
    // gets none. Later spans reuse it, which is why only the times and counts are reset below and
    // not the map pointer.
    if (!run->map) {
        run->map = ph_store_map(run->file_id, 0, 0, run->slot, run->sv, 0);
        if (!run->map) return obsFail(__LINE__);
    }
    if (ph_map_append_span(run->map, run->slot, &run->start, &run->end, run->epoch_count, run->half_cycle) != 0) {
        log_printf(99, res_string(PH_TEXT_SPAN_NOT_ADDED), PH_OBSMP_MODULE, static_cast<int>(run->sv));
        return -1;
    }
    run->start = run->end = GpsTime{};
    run->epoch_count = 0;
    run->half_cycle = 0;
    return 0;
}

// Feeds one record into the L1 and L2 runs. Spans end at breaks, at masked epochs and, depending
// on gapCheck, at epochs without usable phase.
std::int16_t ph_build_step(const EpochRecord* record, std::int16_t referenceWeek, HorizonCursor* horizon,
                           float elevationMask, PhaseRun* l1, PhaseRun* l2, std::int32_t gapCheck)
{
    EpochView v;
    ph_epoch_unpack(record, referenceWeek, &v);
    const bool visible = v.elevation >= elevationMask &&
                         ph_above_horizon(horizon, static_cast<std::int16_t>(v.azimuth),
                                          static_cast<std::int16_t>(v.elevation));
    // Below the mask or the horizon both runs end whatever gapCheck says, so no span reaches
    // across a time when the satellite was hidden.
    if (!visible) return ph_run_flush(l1) == 0 && ph_run_flush(l2) == 0 ? 0 : -1;
    PhaseRun* runs[2] = {l1, l2};
    const std::uint32_t words[2] = {v.l1_phase, v.l2_phase};
    for (int k = 0; k < 2; ++k) {
        const std::uint32_t w = words[k];
        if (ph_phase_usable(w)) {
            // The flush comes before the extension, so the epoch with the break becomes the first
            // of the new span and not the last of the old one.
            if ((w & (PH_PHASE_BREAK | PH_PHASE_BREAK2)) && ph_run_flush(runs[k]) != 0) return -1;
            ph_run_extend(runs[k], &v.time, (w & PH_PHASE_FULL_CYCLE) ? 0 : 1);
        } else if ((gapCheck || (w & PH_PHASE_BREAK)) && ph_run_flush(runs[k]) != 0) {
            return -1;
        }
    }
    return 0;
}

// Runs the stored records of a file through ph_build_step, satellite by satellite, and then
// derives the combined maps from the result. Spans already stored are not taken back when a later
// step fails.
std::int16_t ph_obsmp_build_maps(std::int32_t fileId)
{
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f) return obsFail(__LINE__);
    HorizonCursor* horizon = ph_horizon_cursor_create(fileId);
    if (!horizon) return obsFail(__LINE__);
    const float mask = ph_elevation_mask();
    std::int16_t result = 0;
    for (int i = 0; i < f->sv_count && result == 0; ++i) {
        const std::int16_t sv = f->svs[i].sv;
        if (!ph_sv_used(sv)) continue;
        const EpochTrack* t = f->svs[i].track;
        PhaseRun l1, l2;
        ph_run_init(&l1, fileId, sv, 0);
        ph_run_init(&l2, fileId, sv, 1);
        for (std::uint32_t n = 0; n < t->used && result == 0; ++n)
            if (ph_build_step(ph_track_record(t, n), t->reference_week, horizon, mask, &l1, &l2, t->gap_check) != 0)
                result = obsFail(__LINE__);
        // The last run of each frequency is still open when the records end, since flushes
        // otherwise happen at a break, gap or mask; without this step the final span would be
        // lost.
        if (result == 0 && (ph_run_flush(&l1) != 0 || ph_run_flush(&l2) != 0)) result = obsFail(__LINE__);
    }
    // Freed before the result is examined, so that success and failure share the one call.
    ph_horizon_cursor_free(horizon);
    if (result != 0) return result;
    // The combined maps come last because the single-frequency spans of all satellites have to be
    // stored by then.
    PhaseLoadState* state = ph_load_state_create(fileId);
    if (!state) return obsFail(__LINE__);
    result = ph_load_derive_combined(state);
    ph_load_state_free(state);
    return result == 0 ? 0 : obsFail(__LINE__);
}

// ---- cursors

TrackCursor* ph_cursor_open_track(EpochTrack* track)
{
    if (!track) return nullptr;
    auto* c = static_cast<TrackCursor*>(std::calloc(1, sizeof(TrackCursor)));
    if (!c) return obsNull<TrackCursor>(__LINE__);
    c->track = track;
    return c;
}

TrackCursor* ph_cursor_open(std::int32_t fileId, std::int16_t sv)
{
    return ph_cursor_open_track(ph_obsmp_find_track(fileId, sv));
}

void ph_cursor_close(TrackCursor* cursor) { std::free(cursor); }

// Moves are 0 first, 1 back, 2 stay, 3 forward and 4 last. Stepping beyond either end returns null
// and leaves the position alone, so a loop can stop there and the cursor still stands on a valid
// record.
EpochRecord* ph_cursor_move_record(TrackCursor* c, std::int16_t move)
{
    if (!c || !c->track || c->track->used == 0) return obsNull<EpochRecord>(__LINE__);
    const std::uint32_t used = c->track->used;
    // The track may have become shorter since the last call, so a position beyond the end is
    // pulled back to the last record.
    if (c->position >= used) c->position = used - 1;
    switch (move) {
    case 0: c->position = 0; break;
    case 1:
        if (c->position == 0) return nullptr;
        --c->position;
        break;
    case 2: break;
    case 3:
        if (c->position + 1 >= used) return nullptr;
        ++c->position;
        break;
    case 4: c->position = used - 1; break;
    default: return obsNull<EpochRecord>(__LINE__);
    }
    return ph_track_record(c->track, c->position);
}

std::int16_t ph_cursor_move(TrackCursor* c, std::int16_t move, EpochView* view)
{
    if (!view) return obsFail(__LINE__);
    EpochRecord* r = ph_cursor_move_record(c, move);
    if (!r) return -1;
    ph_epoch_unpack(r, c->track->reference_week, view);
    return 0;
}

// The time tolerance in the milliseconds used by the keys: 0.05 s gives 50. The sign of the
// setting does not matter.
std::uint32_t ph_key_tolerance()
{
    return static_cast<std::uint32_t>(std::lround(std::fabs(gps_time_tolerance) * 1000.0));
}

// A missing argument gives 0, which is also the key of second 0 in the reference week, so the
// return value alone does not reveal an error.
std::uint32_t ph_time_to_key(const TrackCursor* c, const GpsTime* time)
{
    if (!c || !c->track || !time) {
        trace_error(PH_OBSMP_MODULE, __LINE__);
        return 0;
    }
    const int offset = time->week - c->track->reference_week;
    std::uint32_t key = obsSecondsKey(time->seconds);
    if (offset == 1)
        key |= PH_KEY_NEXT_WEEK;
    else if (offset != 0)
        trace_error(PH_OBSMP_MODULE, __LINE__);
    return key;
}

// Finds the record within the tolerance of a time by walking from the current position, so lookups
// in time order take few steps. On a miss the cursor stays near the time, which
// ph_cursor_seek_near relies on.
EpochRecord* ph_cursor_find(TrackCursor* c, const GpsTime* time)
{
    if (!c || !c->track || !time) return obsNull<EpochRecord>(__LINE__);
    const EpochTrack* t = c->track;
    const int offset = time->week - t->reference_week;
    // A time outside the two weeks a track can hold is a miss that leaves the position as it was.
    if (offset < 0 || offset > 1) return nullptr;
    const std::uint32_t d = ph_key_tolerance();
    const std::uint32_t k = obsSecondsKey(time->seconds) | (offset == 1 ? PH_KEY_NEXT_WEEK : 0u);
    // With tolerance 50 and time 30.02 s the window is 29970 to 30070, so a record with key 30000
    // matches. Close to second 0 the lower end stays at k, since subtracting would wrap the
    // unsigned value around.
    const std::uint32_t lower = k < d ? k : k - d;
    const std::uint32_t upper = k + d;
    const std::int64_t used = t->used;
    // The index is signed and wider than the position because the backward walk can end at -1.
    std::int64_t i = c->position;
    while (i < used && ph_track_record(t, static_cast<std::uint32_t>(i))->key < lower) ++i;
    // After going forward to the first key not below the window, this goes back past keys above
    // it. For 45 s among keys 0, 30000 and 60000 it goes up to 60000 and back to 30000: a miss,
    // with the cursor on the record before the time. When the first walk ran off the end there is
    // no record to look at, hence the guard.
    if (i < used)
        while (i >= 0 && ph_track_record(t, static_cast<std::uint32_t>(i))->key > upper) --i;
    // The time lies before the first record: the cursor waits at record 0. In the case below it
    // lies after the last record, and the cursor waits there.
    if (i < 0) {
        c->position = 0;
        return nullptr;
    }
    if (i >= used) {
        c->position = used > 0 ? static_cast<std::uint32_t>(used - 1) : 0;
        return nullptr;
    }
    c->position = static_cast<std::uint32_t>(i);
    EpochRecord* r = ph_track_record(t, c->position);
    return r->key >= lower && r->key <= upper ? r : nullptr;
}

std::int16_t ph_cursor_seek(TrackCursor* c, const GpsTime* time, EpochView* view)
{
    if (!view || !time) return obsFail(__LINE__);
    // Set before the search so that the view carries the requested time even when no record is
    // found.
    view->time = *time;
    EpochRecord* r = ph_cursor_find(c, time);
    if (!r) return -1;
    ph_epoch_unpack(r, c->track->reference_week, view);
    return 0;
}

// Falls back on the record where ph_cursor_find left the cursor: the one before the time, or the
// first if the time precedes the track. It can therefore lie on either side, and callers compare
// view->time themselves. A week outside the track's range leaves the cursor's current record as
// the answer.
std::int16_t ph_cursor_seek_near(TrackCursor* c, const GpsTime* time, EpochView* view)
{
    if (!view || !time || !c || !c->track) return obsFail(__LINE__);
    if (c->track->used == 0) return -1;
    view->time = *time;
    EpochRecord* r = ph_cursor_find(c, time);
    if (!r) {
        if (c->position >= c->track->used) c->position = c->track->used - 1;
        r = ph_track_record(c->track, c->position);
    }
    ph_epoch_unpack(r, c->track->reference_week, view);
    return 0;
}

// Writes a view's flags back to the record it was read from. Matching within the tolerance is
// enough for reading, but here the milliseconds must be equal, or the flags could land on a
// neighbouring epoch. The view's time must thus be left as it was unpacked.
std::int16_t ph_cursor_write_flags(TrackCursor* c, const EpochView* view)
{
    if (!view) return obsFail(__LINE__);
    EpochRecord* r = ph_cursor_find(c, &view->time);
    if (!r || (r->key & ~PH_KEY_NEXT_WEEK) != obsSecondsKey(view->time.seconds)) return obsFail(__LINE__);
    ph_epoch_pack_flags(r, view);
    return 0;
}

// Opens a cursor for each satellite of the file, placed under its satellite number; the other
// places stay null. A file without satellites gives null. Deleting the file or one of its
// satellites makes the set's cursors stale.
CursorSet* ph_cursor_set_open(std::int32_t fileId)
{
    ObservationFile* f = obsMap() ? ph_obsmp_find_file(fileId) : nullptr;
    if (!f || f->sv_count == 0) return nullptr;
    auto* set = static_cast<CursorSet*>(std::calloc(1, sizeof(CursorSet)));
    if (!set) return obsNull<CursorSet>(__LINE__);
    for (int i = 0; i < f->sv_count; ++i) {
        TrackCursor* c = ph_cursor_open_track(f->svs[i].track);
        if (!c) {
            ph_cursor_set_close(set);
            return obsNull<CursorSet>(__LINE__);
        }
        set->cursors[f->svs[i].sv] = c;
    }
    return set;
}

void ph_cursor_set_close(CursorSet* set)
{
    if (!set) return;
    // Places without a cursor are null, which ph_cursor_close passes harmlessly to std::free; this
    // also covers a set that was only partly opened.
    for (TrackCursor* c : set->cursors) ph_cursor_close(c);
    std::free(set);
}

std::int16_t ph_cursor_set_seek(CursorSet* set, std::int16_t sv, const GpsTime* time, EpochView* view)
{
    if (!set || !obsSvOk(sv) || !time || !view) return obsFail(__LINE__);
    if (!set->cursors[sv]) return -1;
    return ph_cursor_seek(set->cursors[sv], time, view);
}

// Fails with a quiet -1 when the satellite has no track in the file, which lets callers loop over
// 1 to 32 without asking which exist.
std::int16_t ph_cursor_set_seek_near(CursorSet* set, std::int16_t sv, const GpsTime* time, EpochView* view)
{
    if (!set || !obsSvOk(sv) || !time || !view) return obsFail(__LINE__);
    if (!set->cursors[sv]) return -1;
    return ph_cursor_seek_near(set->cursors[sv], time, view);
}

// Returns -1 at the last record with the cursor still on it, so repeated calls make a simple loop.
std::int16_t ph_cursor_set_next(CursorSet* set, std::int16_t sv, EpochView* view)
{
    if (!set || !obsSvOk(sv) || !view) return obsFail(__LINE__);
    if (!set->cursors[sv]) return -1;
    return ph_cursor_move(set->cursors[sv], 3, view);
}

// ---- edits

const char* ph_observable_text(std::int16_t code)
{
    switch (code) {
    case 11: return "L1 Phase";
    case 12: return "L1 C-Code";
    case 13: return "L1 P-Code";
    case 21: return "L2 Phase";
    case 22: return "L2 C-Code";
    case 23: return "L2 P-Code";
    case 24: return "L2 X-Code";
    default: {
        static char other[24];
        std::snprintf(other, sizeof other, "??%d??", static_cast<int>(code));
        return other;
    }
    }
}

namespace {

// The bit of the code word that the code selects: C first for 12/22/24, P first for 13/23; 0 when
// neither code is present. byC tells the C choice (0x01 present) from the P one (0x02).
std::uint32_t codeChoice(std::uint32_t word, bool cFirst, bool* isC)
{
    const bool c = word & PH_CODE_C, p = word & PH_CODE_P;
    // The other code stands in when the preferred one is absent: code 12 on an epoch that has just
    // P-code selects P. Edits by code 12 or 13 can thus act on the same observable.
    if (cFirst ? c : !p && c) {
        *isC = true;
        return PH_CODE_C;
    }
    if (p) {
        *isC = false;
        return PH_CODE_P;
    }
    return 0;
}

// Which word of the view and which choice an observable code selects; false for other codes.
bool codeWord(EpochView* v, std::int16_t code, std::uint32_t** word, bool* phase, bool* cFirst)
{
    switch (code) {
    case 11: *word = &v->l1_phase; *phase = true; return true;
    case 21: *word = &v->l2_phase; *phase = true; return true;
    case 12: *word = &v->l1_code; *phase = false; *cFirst = true; return true;
    case 13: *word = &v->l1_code; *phase = false; *cFirst = false; return true;
    // X-code shares the word and the C preference of 22, matching the loader, which stores X as C.
    case 22:
    case 24: *word = &v->l2_code; *phase = false; *cFirst = true; return true;
    case 23: *word = &v->l2_code; *phase = false; *cFirst = false; return true;
    default: return false;
    }
}

}  // namespace

// Marks an observable as removed in the view alone; ph_cursor_write_flags has to follow to store
// it. The present bit stays, so ph_clear_removals can undo the mark. An absent observable gives
// -1, while an unknown code changes nothing and gives 0.
std::int16_t ph_epoch_remove_observable(EpochView* view, std::int16_t code)
{
    if (!view) return obsFail(__LINE__);
    std::uint32_t* word = nullptr;
    bool phase = false, cFirst = false;
    if (!codeWord(view, code, &word, &phase, &cFirst)) return 0;
    if (phase) {
        if (!(*word & PH_PHASE_PRESENT)) return -1;
        *word |= PH_PHASE_REMOVED;
        return 0;
    }
    bool isC = false;
    if (!codeChoice(*word, cFirst, &isC)) return -1;
    *word |= isC ? PH_CODE_C_REMOVED : PH_CODE_P_REMOVED;
    return 0;
}

// Reads, marks and writes back one epoch. The time may be off by up to the tolerance, since the
// write uses the time unpacked from the record and not the caller's.
std::int16_t ph_cursor_remove(TrackCursor* cursor, const GpsTime* time, std::int16_t code)
{
    EpochView v;
    if (ph_cursor_seek(cursor, time, &v) != 0) return -1;
    if (ph_epoch_remove_observable(&v, code) != 0) return -1;
    return ph_cursor_write_flags(cursor, &v);
}

std::int16_t ph_cursor_set_remove(CursorSet* set, std::int16_t sv, const GpsTime* time, std::int16_t code)
{
    if (!set || !obsSvOk(sv)) return obsFail(__LINE__);
    if (!set->cursors[sv]) return -1;
    return ph_cursor_remove(set->cursors[sv], time, code);
}

std::int16_t ph_remove_observable(std::int32_t fileId, std::int16_t sv, const GpsTime* time, std::int16_t code)
{
    TrackCursor* c = ph_cursor_open(fileId, sv);
    if (!c) return -1;
    const std::int16_t r = ph_cursor_remove(c, time, code);
    // The cursor is finished with before the maps are re-derived, as ph_rederive_at opens cursors
    // of its own. Only phase codes lead there; removing a code observation leaves the phase maps
    // alone.
    ph_cursor_close(c);
    if (r != 0) return -1;
    if (code == 11 || code == 21) return ph_rederive_at(fileId, sv, time, code);
    return 0;
}

// Switches the enabled bit and leaves the present and removed bits as they are, so enabling does
// not bring back a removed observable. An unknown code writes the flags back unchanged.
std::int16_t ph_epoch_set_enabled(TrackCursor* cursor, const GpsTime* time, std::int16_t code, int on)
{
    EpochView v;
    if (ph_cursor_seek(cursor, time, &v) != 0) return -1;
    std::uint32_t* word = nullptr;
    bool phase = false, cFirst = false;
    if (codeWord(&v, code, &word, &phase, &cFirst)) {
        std::uint32_t bit = 0;
        if (phase) {
            if (!(*word & PH_PHASE_PRESENT)) return -1;
            bit = PH_PHASE_ENABLED;
        } else {
            bool isC = false;
            if (!codeChoice(*word, cFirst, &isC)) return -1;
            bit = isC ? PH_CODE_C_ENABLED : PH_CODE_P_ENABLED;
        }
        if (on)
            *word |= bit;
        else
            *word &= ~bit;
    }
    return ph_cursor_write_flags(cursor, &v);
}

std::int16_t ph_set_observable_enabled(std::int32_t fileId, std::int16_t sv, const GpsTime* time, std::int16_t code,
                                       int on)
{
    if (!time) return obsFail(__LINE__);
    // Logged before the edit is tried, so a line in the log does not prove that the epoch was
    // found or changed.
    log_printf(10, res_string(on ? PH_TEXT_ENABLED : PH_TEXT_DISABLED), " ", time->seconds, " ", " ", " ",
               static_cast<int>(sv), ph_observable_text(code));
    TrackCursor* c = ph_cursor_open(fileId, sv);
    if (!c) return -1;
    const std::int16_t r = ph_epoch_set_enabled(c, time, code, on);
    ph_cursor_close(c);
    if (r != 0) return -1;
    // Re-derivation follows here only when a phase is switched off.
    if (!on && (code == 11 || code == 21)) return ph_rederive_at(fileId, sv, time, code);
    return 0;
}

namespace {

bool observablePresent(const EpochView& v, std::int16_t code)
{
    switch (code) {
    case 11: return v.l1_phase & PH_PHASE_PRESENT;
    case 21: return v.l2_phase & PH_PHASE_PRESENT;
    case 12:
    // Either code is enough because codeChoice falls back from one to the other; this test must
    // agree with that choice, or ranges would skip epochs that a single edit accepts.
    case 13: return v.l1_code & (PH_CODE_C | PH_CODE_P);
    case 22:
    case 23:
    case 24: return v.l2_code & (PH_CODE_C | PH_CODE_P);
    default: return false;
    }
}

}  // namespace

// Marks one observable as removed over a time range and reports the first and last epoch marked.
// An observable removed earlier still counts as present, so it is marked again and can be the one
// reported.
std::int16_t ph_cursor_remove_range(TrackCursor* cursor, std::int16_t code, const GpsTime* start, const GpsTime* end,
                                    int includeStart, int includeEnd, GpsTime* first, GpsTime* last)
{
    if (!cursor || !start || !end) return obsFail(__LINE__);
    // Zero times mean that nothing was marked; ph_remove_phase_range tests the week for this.
    if (first) *first = GpsTime{};
    if (last) *last = GpsTime{};
    EpochView v;
    if (ph_cursor_seek_near(cursor, start, &v) != 0) return 0;
    bool any = false;
    for (;;) {
        if (gps_time_compare(&v.time, end) > 0) break;
        const int cs = gps_time_compare(&v.time, start);
        const int ce = gps_time_compare(&v.time, end);
        // The search may start on the record before start, so earlier epochs are passed over. With
        // epochs at 0, 30, 60 and 90 s, start 30 excluded and end 90 included, 60 and 90 are
        // marked, giving first 60 and last 90.
        const bool skip = (cs < 0) || (cs == 0 && !includeStart) || (ce == 0 && !includeEnd) ||
                          !observablePresent(v, code);
        if (!skip && ph_epoch_remove_observable(&v, code) == 0) {
            if (ph_cursor_write_flags(cursor, &v) != 0) return obsFail(__LINE__);
            if (!any && first) *first = v.time;
            if (last) *last = v.time;
            any = true;
        }
        if (ph_cursor_move(cursor, 3, &v) != 0) break;
    }
    return 0;
}

std::int16_t ph_cursor_set_remove_range(CursorSet* set, std::int16_t sv, std::int16_t code, const GpsTime* start,
                                        const GpsTime* end, int includeStart, int includeEnd, GpsTime* first,
                                        GpsTime* last)
{
    if (!set || !obsSvOk(sv)) return obsFail(__LINE__);
    // A satellite without a track counts as a range with nothing in it, so it is a success and
    // both times are zeroed as in the normal case.
    if (!set->cursors[sv]) {
        if (first) *first = GpsTime{};
        if (last) *last = GpsTime{};
        return 0;
    }
    return ph_cursor_remove_range(set->cursors[sv], code, start, end, includeStart, includeEnd, first, last);
}

std::int16_t ph_remove_phase_range(std::int32_t fileId, std::int16_t frequency, std::int16_t sv, const GpsTime* start,
                                   const GpsTime* end, int includeStart, int includeEnd)
{
    // Frequency 0 is L1, and both 1 and 2 mean L2; ph_context_remove_phase_range passes 2.
    std::int16_t code = 0;
    if (frequency == 0)
        code = 11;
    else if (frequency == 1 || frequency == 2)
        code = 21;
    else
        return -1;
    CursorSet* set = ph_cursor_set_open(fileId);
    if (!set) return -1;
    GpsTime first{}, last{};
    const std::int16_t r = ph_cursor_set_remove_range(set, sv, code, start, end, includeStart, includeEnd, &first, &last);
    ph_cursor_set_close(set);
    if (r != 0) return -1;
    // The maps are re-derived once, from the first epoch marked, and not at all when the range
    // held no phase.
    if (first.week != 0) return ph_rederive_at(fileId, sv, &first, code);
    return 0;
}

std::int16_t ph_context_remove_phase_range(const PhaseContext* context, const GpsTime* start, const GpsTime* end,
                                           std::int16_t sv, int includeStart, int includeEnd)
{
    if (!context) return obsFail(__LINE__);
    // Observable 1 of the context selects L1 and other values select L2. The edit touches the
    // context's first file.
    const std::int16_t frequency = context->observable == 1 ? 0 : 2;
    return ph_remove_phase_range(context->file1, frequency, sv, start, end, includeStart, includeEnd);
}

// Switches observables on or off between two times, both ends included. Group 0 is L1, 1 is L2 and
// 2 is both.
std::int16_t ph_set_enabled_range(std::int32_t fileId, std::int16_t sv, std::int16_t group, const GpsTime* start,
                                  const GpsTime* end, int on)
{
    if (!start || !end || group < 0 || group > 2) return obsFail(__LINE__);
    TrackCursor* c = ph_cursor_open(fileId, sv);
    if (!c) return -1;
    // The epochs are gathered first: the edits below open cursors and re-derive maps of their own.
    struct Item {
        GpsTime time;
        std::int16_t code;
    };
    Item* items = nullptr;
    std::size_t count = 0, capacity = 0;
    std::int16_t result = 0;
    EpochView v;
    if (ph_cursor_seek_near(c, start, &v) == 0) {
        do {
            if (gps_time_compare(&v.time, end) > 0) break;
            // In a do-while loop, continue goes on to the condition, so the cursor still moves
            // forward and the loop does not hang on an early epoch.
            if (gps_time_compare(&v.time, start) < 0) continue;
            const std::uint32_t want = on ? 1u : 0u;
            struct Cand {
                std::int16_t code;
                bool present;
                bool enabled;
            };
            const Cand cands[6] = {
                {11, (v.l1_phase & PH_PHASE_PRESENT) != 0, (v.l1_phase & PH_PHASE_ENABLED) != 0},
                {12, (v.l1_code & PH_CODE_C) != 0, (v.l1_code & PH_CODE_C_ENABLED) != 0},
                {13, (v.l1_code & PH_CODE_P) != 0, (v.l1_code & PH_CODE_P_ENABLED) != 0},
                {21, (v.l2_phase & PH_PHASE_PRESENT) != 0, (v.l2_phase & PH_PHASE_ENABLED) != 0},
                {22, (v.l2_code & PH_CODE_C) != 0, (v.l2_code & PH_CODE_C_ENABLED) != 0},
                {23, (v.l2_code & PH_CODE_P) != 0, (v.l2_code & PH_CODE_P_ENABLED) != 0},
            };
            for (int k = 0; k < 6; ++k) {
                const bool l1 = k < 3;
                if ((group == 0 && !l1) || (group == 1 && l1)) continue;
                // Observables already in the wanted state are left out, which avoids needless log
                // lines and re-derivations. As C and P are gathered only where present, codeChoice
                // later resolves 12, 13, 22 and 23 to exactly the code meant.
                if (!cands[k].present || (cands[k].enabled ? 1u : 0u) == want) continue;
                if (count == capacity) {
                    // Room grows 64, 128, 256 and so on. On failure the old array is still held by
                    // items and is freed at the end; the nonzero result stops both the gathering
                    // and the edits.
                    capacity = capacity ? capacity * 2 : 64;
                    auto* grown = static_cast<Item*>(std::realloc(items, sizeof(Item) * capacity));
                    if (!grown) {
                        result = obsFail(__LINE__);
                        break;
                    }
                    items = grown;
                }
                items[count++] = Item{v.time, cands[k].code};
            }
        } while (result == 0 && ph_cursor_move(c, 3, &v) == 0);
    }
    ph_cursor_close(c);
    // Edits run in time order and stop at the first failure; those already made are kept.
    for (std::size_t i = 0; i < count && result == 0; ++i)
        if (ph_set_observable_enabled(fileId, sv, &items[i].time, items[i].code, on) != 0) result = -1;
    std::free(items);
    return result;
}

// Calls fn for each record, file by file in map order and by rising satellite number. fn returns a
// positive value if it changed the view's flags, 0 if not and a negative value to stop. Changes
// made before a stop remain.
std::int16_t ph_for_each_epoch(PhEpochFn fn)
{
    ObservationMap* map = obsMap();
    if (!map || !fn) return obsFail(__LINE__);
    for (int i = 0; i < map->count; ++i) {
        const ObservationFile& f = map->entries[i];
        // The satellites are stored in the order they were added, so looking each number up in
        // turn is what gives the rising order.
        for (int sv = 1; sv <= 32; ++sv) {
            for (int k = 0; k < f.sv_count; ++k) {
                if (f.svs[k].sv != sv) continue;
                const EpochTrack* t = f.svs[k].track;
                for (std::uint32_t n = 0; n < t->used; ++n) {
                    EpochRecord* r = ph_track_record(t, n);
                    EpochView v;
                    ph_epoch_unpack(r, t->reference_week, &v);
                    const int changed = fn(&v);
                    if (changed < 0) return obsFail(__LINE__);
                    if (changed) ph_epoch_pack_flags(r, &v);
                }
            }
        }
    }
    return 0;
}

namespace {

// Marks L2 phase that is present without the full-cycle flag. The tests for other cases return 0,
// which saves packing the record again.
int epochRemoveHalfL2(EpochView* v)
{
    const std::uint32_t w = v->l2_phase;
    if (!(w & PH_PHASE_PRESENT) || (w & PH_PHASE_FULL_CYCLE) || (w & PH_PHASE_REMOVED)) return 0;
    v->l2_phase |= PH_PHASE_REMOVED;
    return 1;
}

// The removal mark does not tell who set it, so half-cycle L2 phase removed by a single or range
// edit is restored as well.
int epochRestoreHalfL2(EpochView* v)
{
    const std::uint32_t w = v->l2_phase;
    if (!(w & PH_PHASE_PRESENT) || (w & PH_PHASE_FULL_CYCLE) || !(w & PH_PHASE_REMOVED)) return 0;
    v->l2_phase &= ~PH_PHASE_REMOVED;
    return 1;
}

int epochClearRemovals(EpochView* v)
{
    const std::uint32_t codeMarks = PH_CODE_C_REMOVED | PH_CODE_P_REMOVED;
    if (!((v->l1_phase | v->l2_phase) & PH_PHASE_REMOVED) && !((v->l1_code | v->l2_code) & codeMarks)) return 0;
    v->l1_phase &= ~PH_PHASE_REMOVED;
    v->l2_phase &= ~PH_PHASE_REMOVED;
    v->l1_code &= ~codeMarks;
    v->l2_code &= ~codeMarks;
    return 1;
}

// Enables what is present and leaves removal marks alone. The words are compared with their old
// values so that records with nothing to switch are not rewritten.
int epochEnableAll(EpochView* v)
{
    const std::uint32_t before[4] = {v->l1_phase, v->l1_code, v->l2_phase, v->l2_code};
    for (std::uint32_t* w : {&v->l1_phase, &v->l2_phase})
        if (*w & PH_PHASE_PRESENT) *w |= PH_PHASE_ENABLED;
    for (std::uint32_t* w : {&v->l1_code, &v->l2_code}) {
        if (*w & PH_CODE_C) *w |= PH_CODE_C_ENABLED;
        if (*w & PH_CODE_P) *w |= PH_CODE_P_ENABLED;
    }
    return before[0] != v->l1_phase || before[1] != v->l1_code || before[2] != v->l2_phase || before[3] != v->l2_code;
}

}  // namespace

// Changes flags in all files of the map. Phase maps are not re-derived here, and the result is 0
// even when there is no map to walk. The three functions below work alike.
std::int16_t ph_remove_half_cycle_l2()
{
    ph_for_each_epoch(epochRemoveHalfL2);
    return 0;
}

std::int16_t ph_restore_half_cycle_l2()
{
    ph_for_each_epoch(epochRestoreHalfL2);
    return 0;
}

std::int16_t ph_clear_removals()
{
    ph_for_each_epoch(epochClearRemovals);
    return 0;
}

std::int16_t ph_enable_all()
{
    ph_for_each_epoch(epochEnableAll);
    return 0;
}

// ---- re-derivation after phase edits

int ph_epoch_phase_usable(const EpochView* view, std::int16_t phaseCode)
{
    return view && ph_phase_usable(obsPhaseWord(view, phaseCode));
}

// Steps past unusable epochs to the next usable one, leaving the current record out. move has to
// be 1 or 3: the other moves can return the same record again and again, so the loop would not
// end. On failure time is left unset.
std::int16_t ph_cursor_step_usable(TrackCursor* cursor, std::int16_t move, std::int16_t phaseCode, GpsTime* time)
{
    EpochView v;
    while (ph_cursor_move(cursor, move, &v) == 0)
        if (ph_epoch_phase_usable(&v, phaseCode)) {
            if (time) *time = v.time;
            return 0;
        }
    return -1;
}

// Prepares a search for epochs at which one file, or both files of a pair, have usable phase. File
// id 0 means no file, and a single file may be given in either place.
PairCursor* ph_pair_cursor_open(std::int32_t fileId, std::int32_t secondFileId, std::int16_t sv, std::int16_t phaseCode)
{
    if (fileId == 0 && secondFileId == 0) return obsNull<PairCursor>(__LINE__);
    auto* p = static_cast<PairCursor*>(std::calloc(1, sizeof(PairCursor)));
    if (!p) return obsNull<PairCursor>(__LINE__);
    p->phase_code = phaseCode;
    p->file_count = (fileId != 0 && secondFileId != 0) ? 2 : 1;
    if (p->file_count == 2) {
        p->file[0].cursor = ph_cursor_open(fileId, sv);
        p->file[1].cursor = ph_cursor_open(secondFileId, sv);
        // One missing track does not prevent opening, but ph_pair_cursor_seek then returns -1 and
        // the searches find nothing.
        if (!p->file[0].cursor && !p->file[1].cursor) {
            std::free(p);
            return nullptr;
        }
    } else {
        p->file[0].cursor = ph_cursor_open(fileId != 0 ? fileId : secondFileId, sv);
        if (!p->file[0].cursor) {
            std::free(p);
            return nullptr;
        }
    }
    return p;
}

void ph_pair_cursor_close(PairCursor* pair)
{
    if (!pair) return;
    for (PairCursorFile& f : pair->file) ph_cursor_close(f.cursor);
    std::free(pair);
}

// Places the cursors near a time and must come before a search. Resetting the step counts makes
// the noted epoch eligible again. state is 1 without a track, 2 for an empty track, 0 for an
// unusable epoch and 3 for a usable one; with two files it tells about the last.
std::int16_t ph_pair_cursor_seek(PairCursor* p, const GpsTime* time)
{
    if (!p || !time) return obsFail(__LINE__);
    p->time = *time;
    std::int16_t result = 0;
    for (int i = 0; i < p->file_count; ++i) {
        PairCursorFile& f = p->file[i];
        f.back_steps = f.forward_steps = 0;
        f.usable = 0;
        f.epoch = GpsTime{};
        EpochView v;
        if (!f.cursor) {
            p->state = 1;
            result = -1;
        } else if (ph_cursor_seek_near(f.cursor, time, &v) != 0) {
            p->state = 2;
            result = -1;
        } else {
            p->state = 0;
            if (ph_epoch_phase_usable(&v, p->phase_code)) {
                p->state = 3;
                f.usable = 1;
                f.epoch = v.time;
            }
        }
    }
    return result;
}

namespace {

// One file's candidate of the search in the direction (1 back, 3 forward): the noted epoch when no
// step was taken and it lies on the asked side, else the next usable epoch in the direction.
bool pairCandidate(PairCursor* p, PairCursorFile& f, std::int16_t move, GpsTime* out)
{
    int& steps = move == 1 ? f.back_steps : f.forward_steps;
    // With epochs 30, 60 and 90 and time 75, the seek lands on 60. Going back, 60 itself is the
    // answer, and stepping at once would wrongly give 30. Going forward, 60 is on the wrong side,
    // so the step leads to 90.
    if (steps == 0 && f.usable) {
        const int c = gps_time_compare(&f.epoch, &p->time);
        if ((move == 1 && c < 0) || (move == 3 && c > 0)) {
            ++steps;
            *out = f.epoch;
            return true;
        }
    }
    ++steps;
    return ph_cursor_step_usable(f.cursor, move, p->phase_code, out) == 0;
}

// Finds the nearest epoch in one direction that is usable in all files of the pair. The fallback
// is the extreme time on that side, so callers can compare it like an ordinary bound.
GpsTime pairSearch(PairCursor* p, std::int16_t move)
{
    const GpsTime none = move == 1 ? GPS_TIME_ZERO : GPS_TIME_LATEST;
    if (!p) return none;
    GpsTime cand[2];
    for (int i = 0; i < p->file_count; ++i)
        if (!p->file[i].cursor || !pairCandidate(p, p->file[i], move, &cand[i])) return none;
    if (p->file_count == 2) {
        while (gps_time_compare(&cand[0], &cand[1]) != 0) {
            // The file that lags behind in the search direction is moved. Going back with
            // candidates 90 and 60, the one at 90 steps back; going forward, the one at 60 steps
            // on. This repeats until both agree or a file runs out.
            const int later = gps_time_compare(&cand[0], &cand[1]) > 0 ? 0 : 1;
            const int which = move == 1 ? later : 1 - later;
            if (!pairCandidate(p, p->file[which], move, &cand[which])) return none;
        }
    }
    return cand[0];
}

}  // namespace

GpsTime ph_pair_prev_usable(PairCursor* pair) { return pairSearch(pair, 1); }

GpsTime ph_pair_next_usable(PairCursor* pair) { return pairSearch(pair, 3); }

// Finds the usable epochs around a time for the asked phase, plus the outer limits over both
// phases. If L1 has 60 and 120 and L2 has 30 and 90, asking for L1 gives previous 60, next 120,
// earliest 30 and latest 120.
int ph_phase_bounds(std::int32_t fileId, std::int32_t secondFileId, std::int16_t sv, const GpsTime* time,
                    std::int16_t phaseCode, GpsTime* previous, GpsTime* next, GpsTime* earliestPrevious,
                    GpsTime* latestNext)
{
    if (!time || !previous || !next || !earliestPrevious || !latestNext) return obsFail(__LINE__);
    GpsTime prev[2], nxt[2];
    const std::int16_t codes[2] = {phaseCode, static_cast<std::int16_t>(phaseCode == 11 ? 21 : 11)};
    for (int k = 0; k < 2; ++k) {
        PairCursor* p = ph_pair_cursor_open(fileId, secondFileId, sv, codes[k]);
        if (!p) {
            trace_error(PH_OBSMP_MODULE, __LINE__);
            // A zero next bound marks a failed lookup, which ph_rederive_at checks; a lookup that
            // worked but found no later epoch gives GPS_TIME_LATEST instead.
            prev[k] = GPS_TIME_ZERO;
            nxt[k] = GPS_TIME_ZERO;
            continue;
        }
        prev[k] = ph_pair_cursor_seek(p, time) == 0 ? ph_pair_prev_usable(p) : GPS_TIME_ZERO;
        // Both searches move the same cursors, so the pair is placed anew before looking forward;
        // otherwise the search would begin where the backward one ended.
        if (ph_pair_cursor_seek(p, time) == 0)
            nxt[k] = ph_pair_next_usable(p);
        else
            nxt[k] = p->state == 2 ? GPS_TIME_LATEST : GPS_TIME_ZERO;
        ph_pair_cursor_close(p);
    }
    *previous = prev[0];
    *next = nxt[0];
    *earliestPrevious = prev[1];
    if (gps_time_compare(&prev[0], &prev[1]) < 0) *earliestPrevious = prev[0];
    *latestNext = nxt[1];
    if (gps_time_compare(&nxt[0], &nxt[1]) > 0) *latestNext = nxt[0];
    return 0;
}

// Brings the phase maps in line after a phase edit at the given time. The flags must already be
// written, because the bounds are read from the records.
std::int16_t ph_rederive_at(std::int32_t fileId, std::int16_t sv, const GpsTime* time, std::int16_t phaseCode)
{
    if (!time) return obsFail(__LINE__);
    GpsTime prev{}, next{}, earliest{}, latest{};
    if (ph_phase_bounds(fileId, 0, sv, time, phaseCode, &prev, &next, &earliest, &latest) != 0) return obsFail(__LINE__);
    if (phaseCode != 11 && phaseCode != 21) return 0;
    // Zero here means that no cursor could be opened for the satellite, so there are no bounds to
    // work with. Having no later usable epoch is not an error and passes.
    if (obsZeroTime(&next)) return obsFail(__LINE__);
    // The slots match those that ph_obsmp_build_maps assigns: 0 for L1 and 1 for L2.
    const std::int16_t slot = phaseCode == 11 ? 0 : 1;
    if (ph_edit_apply(fileId, sv, time, slot, 2, &prev, &next, &earliest, &latest, ph_phase_bounds, phaseCode) != 0)
        return obsFail(__LINE__);
    return 0;
}
