#pragma once
// Questions across the epoch tracks of one or several observation files: satellites observed and
// observed in common, epoch counts per observable, usable observables at an epoch, phase gaps,
// and the cursor groups that step a query context through common epochs of usable phase. They
// read the tracks only; failures are traced under "ph_obsmp".
#include "baseline-engine/phase/ph_obsmp.h"

#include <cstdint>

// Kind selectors of groups and steps: 0 L1 phase, 1 L2 phase, 2 both.
struct CursorGroup {
    std::int16_t kind;
    TrackCursor* cursors[4];
    std::int16_t count;
    std::int16_t active;
};

// ---- counts and satellites
std::int16_t ph_track_count(TrackCursor* cursor, const GpsTime* start, const GpsTime* end, std::int32_t* count);
std::int16_t ph_cursor_set_count(CursorSet* set, std::int16_t sv, const GpsTime* start, const GpsTime* end,
                                 std::int32_t* count);
std::int16_t ph_common_svs(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                           const GpsTime* end, std::int16_t* svs, std::int16_t* length, std::int16_t* best);
std::int16_t ph_observed_svs(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                             const GpsTime* end, std::uint8_t* svs, std::int16_t* length);
// Counts: L1 phase, L1 C, L1 P, L2 phase, L2 C, L2 P (presence only); the eight of
// ph_observable_counts: L1 full, L1 half, C1, P1, L2 full, L2 half, C2, P2.
std::int16_t ph_track_observable_counts(TrackCursor* cursor, const GpsTime* start, const GpsTime* end,
                                        std::int32_t counts[8]);
std::int16_t ph_cursor_set_observable_counts(CursorSet* set, std::int16_t sv, const GpsTime* start,
                                             const GpsTime* end, std::int32_t counts[8]);
std::int16_t ph_observable_counts(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                                  const GpsTime* end, std::int32_t totals[8]);

// ---- epoch checks
inline constexpr std::uint32_t PH_USE_L1_PHASE = 0x0001;
inline constexpr std::uint32_t PH_USE_L2_PHASE = 0x0002;
inline constexpr std::uint32_t PH_USE_L1_CODE = 0x0004;
inline constexpr std::uint32_t PH_USE_L2_CODE = 0x0008;
inline constexpr std::uint32_t PH_USE_C1 = 0x1000;
inline constexpr std::uint32_t PH_USE_P1 = 0x2000;
inline constexpr std::uint32_t PH_USE_C2 = 0x4000;
inline constexpr std::uint32_t PH_USE_P2 = 0x8000;
std::int16_t ph_usable_masks(CursorSet* first, CursorSet* second, const GpsTime* time, std::uint32_t masks[33]);
int ph_phase_removed_at(const GpsTime* time1, const GpsTime* time2, std::int32_t fileId, std::int32_t secondFileId,
                        std::int16_t sv, std::int16_t secondSv, std::int16_t kind);
int ph_epoch_phase_state(const GpsTime* time, std::int32_t fileId, std::int16_t sv, std::int32_t* removed,
                         std::int16_t kind);
std::int16_t ph_phase_gap_check(CursorSet* set, std::int16_t sv, const GpsTime* l1Start, const GpsTime* l2Start,
                                const EpochView* end, int* l1Gap, int* l2Gap);
std::int16_t ph_phase_gap_scan(TrackCursor* cursor, const GpsTime* l1Start, const GpsTime* l2Start,
                               const EpochView* end, int* l1Gap, int* l2Gap);

// ---- cursor groups
CursorGroup* ph_group_open(std::int16_t kind, std::int32_t fileId, std::int32_t secondFileId, std::int16_t sv,
                           std::int16_t secondSv);
void ph_group_close(CursorGroup* group);
// Direction 1 back, 3 forward; the time is where the search starts and, on success, the common epoch.
std::int16_t ph_group_step(CursorGroup* group, std::int16_t direction, const GpsTime* limit, GpsTime* time);
std::int16_t ph_cursor_step_to_usable(TrackCursor* cursor, std::int16_t firstMove, std::int16_t furtherMove,
                                      std::int16_t kind, EpochView* view);

// ---- tracking statistics of a session, epoch by epoch

struct EpochSweepFile {
    CursorSet* set;
    std::int32_t file_id;
    GpsTime next;
    GpsTime after;
    std::int32_t taking_part;
};

struct EpochSweep {
    GpsTime start;
    GpsTime end;
    GpsTime current;
    GpsTime restart;
    EpochSweepFile* files;
    std::int16_t file_count;
    std::int32_t epochs;
    std::int32_t started;
};

struct SweepFileStats {
    GpsTime first_epoch;
    GpsTime last_epoch;
    std::int32_t epochs;
    std::int32_t seen_this_epoch;
    std::int32_t sv_epochs;
    std::int32_t unusable_sv_epochs;
    std::uint32_t unusable_svs;
    std::uint32_t usable_svs;
    std::uint32_t l1_svs;
    std::uint32_t l2_svs;
    std::int32_t l1_full, l1_half, c1, p1, l2_full, l2_half, c2, p2;
    std::uint8_t caller_area[264];
};
static_assert(sizeof(SweepFileStats) == 360);

struct SweepSvStats {
    std::uint32_t seen;
    GpsTime first_epoch;
    GpsTime last_epoch;
    std::int32_t l1_elevation_sum;
    std::int32_t l2_elevation_sum;
    std::uint32_t words[2];
    std::int16_t l1_highest, l2_highest;
    std::int16_t l1_epochs, l2_epochs;
    std::int16_t l1_restarts, l2_restarts;
    std::int16_t l1_files, l2_files;
    std::int16_t lowest_elevation;
    std::int16_t l1_marks, l2_marks;
    std::uint8_t l1_outage, l2_outage;
};

struct SweepSvCounts {
    std::int32_t count[12];
};

// The four satellite masks of a step: L1 some file, L1 every file, L2 some file, L2 every file.
EpochSweep* ph_sweep_create(const std::int32_t* fileIds, std::int16_t fileCount, const GpsTime* start,
                            const GpsTime* end);
void ph_sweep_free(EpochSweep* sweep);
std::int16_t ph_sweep_run(EpochSweep* sweep, SweepSvCounts counts[33], SweepSvStats svStats[33],
                          SweepFileStats* fileStats, SweepFileStats* someTotals, SweepFileStats* everyTotals,
                          std::uint32_t masks[4]);
std::int16_t ph_sweep_step(EpochSweep* sweep, SweepSvCounts counts[33], SweepSvStats svStats[33],
                           SweepFileStats* fileStats, SweepFileStats* someTotals, SweepFileStats* everyTotals,
                           std::uint32_t masks[4], GpsTime* epoch);
std::int16_t ph_sweep_advance(EpochSweep* sweep);
// The one or two next epochs of the track from the time up to the end (0, 1 or 2), -1 for an
// empty track.
std::int16_t ph_track_next_times(TrackCursor* cursor, const GpsTime* from, const GpsTime* end, GpsTime* next,
                                 GpsTime* after);
void ph_cursor_set_next_times(CursorSet* set, const GpsTime* from, const GpsTime* end, GpsTime* next,
                              GpsTime* restart);
// Folds a candidate pair into the current epoch and the restart candidate.
void ph_time_min2(GpsTime* current, GpsTime* restart, const GpsTime* next, const GpsTime* after);
