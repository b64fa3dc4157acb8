/*
 * Declares a nested store, ObservationMap to ObservationFile to ObservationSv to EpochTrack,
 * together with the functions that fill, walk and edit it. Epochs enter through a FileLoader,
 * which works on tracks held by the file entry, and are read back through a TrackCursor or through
 * a CursorSet that groups the cursors of one file. Times cross the interface as GpsTime, while
 * records carry a 32-bit key relative to the reference_week of their track. A cursor's position is
 * state that seeks and moves share, so the order of calls on one cursor matters, and what is
 * opened is released by the matching close or free.
 */
#pragma once
// The observation map: the observation files loaded into the phase store and, per file and
// satellite, the epoch track of packed EpochRecords (blocks of 500 that never move once made).
// Loading goes through a FileLoader; readers and editors walk a track with TrackCursors; the
// undifferenced phase maps of a file are built from its tracks and re-derived around phase edits.
//
// Results are 0 or -1 unless named; failures described as traced are traced under "ph_obsmp".
// Times of records are found within the current epoch time tolerance (gps_time_tolerance) in
// whole milliseconds.
#include "baseline-engine/phase/ph_creat.h"

#include <cstdint>

struct PhaseContext;
struct HorizonCursor;

// Growth by whole blocks leaves existing records in place, so an EpochRecord pointer stays good
// while later epochs are appended. A track of 1,200 records takes three blocks, the last with room
// for 300 more.
inline constexpr std::uint32_t PH_TRACK_BLOCK = 500;
inline constexpr std::uint32_t PH_TRACK_TABLE_GROWTH = 10;
inline constexpr int PH_RECEIVER_LABEL = 40;
inline constexpr int PH_FILE_NAME_ROW = 260;

struct EpochTrack {
    EpochRecord** blocks;
    std::uint32_t block_count;
    std::uint32_t block_capacity;
    std::uint32_t record_capacity;
    // Records 0 to used - 1 are filled, and walks stop here rather than at record_capacity. Keys
    // have to rise with the index, because span walks end at the first key beyond their upper
    // limit.
    std::uint32_t used;
    // Keys count from the start of this week and can mark only the week after it. With 2200 here,
    // an epoch in week 2201 carries PH_KEY_NEXT_WEEK, and one in week 2202 cannot be expressed.
    std::int16_t reference_week;
    // When nonzero, ph_phase_gap_scan takes an epoch that lacks the phase for a gap; at zero it
    // passes over such epochs and looks for break marks instead.
    std::int32_t gap_check;
};

struct ObservationSv {
    std::uint8_t sv;
    EpochTrack* track;
};

struct ObservationFile {
    // Zero cannot serve as the id of a real file, since the group and removal queries take id 0 to
    // mean that no file is given.
    std::int32_t file_id;
    char* name;
    ObservationSv* svs;
    std::int16_t sv_capacity;
    std::int16_t sv_count;
    std::int16_t receiver_type;
    // The extra byte leaves room for the terminating zero after a label of the full 40 characters.
    char receiver_label[PH_RECEIVER_LABEL + 1];
};

struct ObservationMap {
    ObservationFile* entries;
    std::int16_t capacity;
    std::int16_t count;
};

struct FileLoaderSv {
    EpochTrack* track;  // borrowed from the file entry
    GpsTime last_l1;
    GpsTime last_l2;
};

struct FileLoader {
    std::int32_t file_id;
    char* name;
    FileLoaderSv sv[33];
};

// Refers to the track by bare pointer, so the cursor must not be used after its track is freed.
// The position belongs to the cursor, which lets several cursors walk one track independently.
struct TrackCursor {
    EpochTrack* track;
    std::uint32_t position;
};

struct CursorSet {
    // Indexed directly by satellite number, 1 to 32; the queries leave slot 0 alone. An entry is
    // null where the satellite has no cursor, so test it before use.
    TrackCursor* cursors[33];
};

struct PhaseRun {
    GpsTime start;
    GpsTime end;
    std::int32_t epoch_count;
    PhaseMap* map;
    std::int32_t file_id;
    std::int32_t half_cycle;
    std::int16_t slot;
    std::int16_t sv;
};

struct PairCursorFile {
    TrackCursor* cursor;
    std::int32_t back_steps;
    std::int32_t forward_steps;
    std::int32_t usable;
    GpsTime epoch;
};

struct PairCursor {
    GpsTime time;
    PairCursorFile file[2];
    std::int16_t phase_code;  // 11 L1, 21 L2
    std::int16_t file_count;
    std::int16_t state;  // of the last seek: 1 no cursor, 2 nothing found, 3 usable
};

struct ObservationFileRow {
    std::int32_t file_id;
    // The name sits inside the row, so an array of rows needs no separate release of its strings.
    char name[PH_FILE_NAME_ROW];
};

// ---- the map and its files
std::int16_t ph_obsmp_create();
std::int16_t ph_obsmp_destroy();
ObservationMap* ph_obsmp_get();
void ph_obsmp_set(ObservationMap* map);
ObservationFile* ph_obsmp_find_file(std::int32_t fileId);
ObservationFile* ph_obsmp_add_file(std::int32_t fileId, const char* name);
std::int16_t ph_obsmp_delete_file(std::int32_t fileId);
std::int16_t ph_obsmp_file_count();
std::int16_t ph_obsmp_file_ids(std::int32_t* ids, std::int16_t* count);
std::int16_t ph_obsmp_file_list(ObservationFileRow* rows, std::int16_t* count);
char* ph_obsmp_file_name(std::int32_t fileId, char* buffer, int length);
char* ph_obsmp_file_name_or_null(std::int32_t fileId, char* buffer, int length);
std::int16_t ph_obsmp_set_receiver_type(std::int32_t fileId, std::int16_t type);
std::int16_t ph_obsmp_receiver_type(std::int32_t fileId, std::int16_t* type);
std::int16_t ph_obsmp_set_receiver_label(std::int32_t fileId, const char* text);
std::int16_t ph_obsmp_receiver_label(std::int32_t fileId, char* buffer, int length);

// ---- tracks
EpochTrack* ph_track_create(std::int32_t fileId, const char* fileName, std::int16_t sv);
std::int16_t ph_obsmp_register_track(std::int32_t fileId, const char* fileName, EpochTrack* track, std::int16_t sv);
std::int16_t ph_file_add_track(ObservationFile* file, EpochTrack* track, std::int16_t sv);
// The flags are the ten presence arguments of ph_loader_add_epoch (L2 C or X as one).
struct EpochFlagsIn {
    bool l1_phase, l1_full, l1_break, l1_c, l1_p;
    bool l2_phase, l2_full, l2_break, l2_c, l2_p;
};
std::int16_t ph_track_append(EpochTrack* track, const GpsTime* time, double azimuth, double elevation,
                             const EpochFlagsIn* flags);
std::int16_t ph_track_resize(EpochTrack* track, std::uint32_t records);
std::int16_t ph_track_add_block(EpochTrack* track);
std::int16_t ph_track_trim(EpochTrack* track);
void ph_track_free(EpochTrack* track);
EpochRecord* ph_track_record(const EpochTrack* track, std::uint32_t n);
EpochTrack* ph_obsmp_find_track(std::int32_t fileId, std::int16_t sv);
std::int16_t ph_obsmp_remove_sv(std::int32_t fileId, std::int16_t sv);

// ---- loading
FileLoader* ph_loader_create(std::int32_t fileId, const char* name);
std::int16_t ph_loader_add_epoch(FileLoader* loader, const GpsTime* epoch, const GpsTime* previousEpoch,
                                 std::int16_t sv, double azimuth, double elevation, int l1Phase, int l1Full,
                                 int l1Break, int l1C, int l1P, int l2Phase, int l2Full, int l2Break, int l2C,
                                 int l2P, int l2X, std::int32_t gapCheck);
std::int16_t ph_loader_set_receiver_type(FileLoader* loader, std::int16_t type);
std::int16_t ph_loader_set_receiver_label(FileLoader* loader, const char* text);
std::int16_t ph_loader_sv_count(const FileLoader* loader);
std::int16_t ph_loader_drop_sv(FileLoader* loader, std::int16_t sv);
void ph_loader_free(FileLoader* loader);

// ---- map building
std::int16_t ph_obsmp_build_maps(std::int32_t fileId);
void ph_run_init(PhaseRun* run, std::int32_t fileId, std::int16_t sv, std::int16_t slot);
void ph_run_extend(PhaseRun* run, const GpsTime* time, int halfCycle);
std::int16_t ph_run_flush(PhaseRun* run);
std::int16_t ph_build_step(const EpochRecord* record, std::int16_t referenceWeek, HorizonCursor* horizon,
                           float elevationMask, PhaseRun* l1, PhaseRun* l2, std::int32_t gapCheck);
// Pass the reference week of the track the key came from; the same key under another week gives
// another time.
GpsTime ph_time_from_key(std::int16_t referenceWeek, std::uint32_t key);

// ---- cursors (moves: 0 first, 1 previous, 2 current, 3 next, 4 last)
TrackCursor* ph_cursor_open(std::int32_t fileId, std::int16_t sv);
TrackCursor* ph_cursor_open_track(EpochTrack* track);
void ph_cursor_close(TrackCursor* cursor);
// Move 2 rereads the current epoch without stepping, which is how ph_cursor_step_to_usable can
// accept the epoch a seek has just landed on. A nonzero result ends the walk there.
std::int16_t ph_cursor_move(TrackCursor* cursor, std::int16_t move, EpochView* view);
// Gives the packed record itself instead of an unpacked view. ph_phase_gap_scan takes null to mean
// that the track ran out before its end epoch.
EpochRecord* ph_cursor_move_record(TrackCursor* cursor, std::int16_t move);
// The tolerance of lookups: gps_time_tolerance in whole milliseconds, rounded.
std::uint32_t ph_key_tolerance();
// A successful find also has to leave the cursor on the record it returns, because
// ph_phase_gap_scan continues from there with move 3.
EpochRecord* ph_cursor_find(TrackCursor* cursor, const GpsTime* time);
std::int16_t ph_cursor_seek(TrackCursor* cursor, const GpsTime* time, EpochView* view);
// ph_group_step starts from this form, since the time it is given need not be an epoch of every
// track in the group.
std::int16_t ph_cursor_seek_near(TrackCursor* cursor, const GpsTime* time, EpochView* view);
std::int16_t ph_cursor_write_flags(TrackCursor* cursor, const EpochView* view);
// The key is relative to the track of this cursor, so compare it only with keys of the same track.
std::uint32_t ph_time_to_key(const TrackCursor* cursor, const GpsTime* time);
// Null means failure, and the queries then give up as a whole. A satellite without data shows up
// as a null entry in the set instead.
CursorSet* ph_cursor_set_open(std::int32_t fileId);
void ph_cursor_set_close(CursorSet* set);
std::int16_t ph_cursor_set_seek(CursorSet* set, std::int16_t sv, const GpsTime* time, EpochView* view);
std::int16_t ph_cursor_set_seek_near(CursorSet* set, std::int16_t sv, const GpsTime* time, EpochView* view);
std::int16_t ph_cursor_set_next(CursorSet* set, std::int16_t sv, EpochView* view);

// ---- edits (observable codes 11, 12, 13, 21, 22, 23, 24)
const char* ph_observable_text(std::int16_t code);
std::int16_t ph_epoch_remove_observable(EpochView* view, std::int16_t code);
std::int16_t ph_cursor_remove(TrackCursor* cursor, const GpsTime* time, std::int16_t code);
std::int16_t ph_cursor_set_remove(CursorSet* set, std::int16_t sv, const GpsTime* time, std::int16_t code);
std::int16_t ph_remove_observable(std::int32_t fileId, std::int16_t sv, const GpsTime* time, std::int16_t code);
std::int16_t ph_epoch_set_enabled(TrackCursor* cursor, const GpsTime* time, std::int16_t code, int on);
std::int16_t ph_set_observable_enabled(std::int32_t fileId, std::int16_t sv, const GpsTime* time, std::int16_t code,
                                       int on);
std::int16_t ph_cursor_remove_range(TrackCursor* cursor, std::int16_t code, const GpsTime* start, const GpsTime* end,
                                    int includeStart, int includeEnd, GpsTime* first, GpsTime* last);
std::int16_t ph_cursor_set_remove_range(CursorSet* set, std::int16_t sv, std::int16_t code, const GpsTime* start,
                                        const GpsTime* end, int includeStart, int includeEnd, GpsTime* first,
                                        GpsTime* last);
std::int16_t ph_remove_phase_range(std::int32_t fileId, std::int16_t frequency, std::int16_t sv, const GpsTime* start,
                                   const GpsTime* end, int includeStart, int includeEnd);
std::int16_t ph_context_remove_phase_range(const PhaseContext* context, const GpsTime* start, const GpsTime* end,
                                           std::int16_t sv, int includeStart, int includeEnd);
std::int16_t ph_set_enabled_range(std::int32_t fileId, std::int16_t sv, std::int16_t group, const GpsTime* start,
                                  const GpsTime* end, int on);
// An epoch function answers 1 when it changed the view (then written back), 0 when not, -1 on failure.
using PhEpochFn = int (*)(EpochView* view);
std::int16_t ph_for_each_epoch(PhEpochFn fn);
std::int16_t ph_remove_half_cycle_l2();
std::int16_t ph_restore_half_cycle_l2();
std::int16_t ph_clear_removals();
std::int16_t ph_enable_all();

// ---- re-derivation after phase edits
std::int16_t ph_rederive_at(std::int32_t fileId, std::int16_t sv, const GpsTime* time, std::int16_t phaseCode);
int ph_phase_bounds(std::int32_t fileId, std::int32_t secondFileId, std::int16_t sv, const GpsTime* time,
                    std::int16_t phaseCode, GpsTime* previous, GpsTime* next, GpsTime* earliestPrevious,
                    GpsTime* latestNext);
PairCursor* ph_pair_cursor_open(std::int32_t fileId, std::int32_t secondFileId, std::int16_t sv,
                                std::int16_t phaseCode);
void ph_pair_cursor_close(PairCursor* pair);
std::int16_t ph_pair_cursor_seek(PairCursor* pair, const GpsTime* time);
GpsTime ph_pair_prev_usable(PairCursor* pair);
GpsTime ph_pair_next_usable(PairCursor* pair);
// Moves (1 previous, 3 next) until the phase of the code is usable; -1 when the track runs out.
std::int16_t ph_cursor_step_usable(TrackCursor* cursor, std::int16_t move, std::int16_t phaseCode, GpsTime* time);
int ph_epoch_phase_usable(const EpochView* view, std::int16_t phaseCode);
