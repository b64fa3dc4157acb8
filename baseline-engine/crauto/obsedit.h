#pragma once
// Observation edits: spans of one satellite's observations left out of processing, for one
// observation file with any partner or for one pair of files, and for chosen observables.
//
// Seven edit tables, one per observable selection (OBSEDIT_TABLE_ below), each a two-level
// pointer-keyed HTab (11 buckets) from the ordered pair of file ids to an array of 32 EditSlot,
// slot s for satellite s + 1. A slot's spans are kept in ascending order of start, and no two
// spans touch or overlap (times compare within gps_time_tolerance). The ids of a pair may come in
// either order: every operation orders them, smaller first as unsigned numbers, so an id of 0
// ("any partner") always comes first.
//
// The tables have no lock: they are filled and read on the processing thread. Every failure is
// traced (module "obsedit") and answers -1 (null for obsedit_spans).
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/htab.h"

#include <cstddef>
#include <cstdint>

// The observation edit record the host appends to its session block (little-endian, 64 bytes).
struct ObsEdit {
    std::int32_t firstFile;   // observables database id; 0: the second file with any partner
    std::int32_t secondFile;
    std::uint8_t sv;          // 1 to 32
    std::uint8_t reserved1[7];
    GpsTime start;
    GpsTime end;
    std::int32_t l1;          // non-zero: edit L1 code and phase
    std::int32_t l2;          // non-zero: edit L2 code and phase
    std::uint8_t reserved2[8];
};
using FerrixObsEdit = ObsEdit;
static_assert(sizeof(ObsEdit) == 64);
static_assert(offsetof(ObsEdit, secondFile) == 4);
static_assert(offsetof(ObsEdit, sv) == 8);
static_assert(offsetof(ObsEdit, start) == 16);
static_assert(offsetof(ObsEdit, start) + offsetof(GpsTime, seconds) == 24);
static_assert(offsetof(ObsEdit, end) == 32);
static_assert(offsetof(ObsEdit, end) + offsetof(GpsTime, seconds) == 40);
static_assert(offsetof(ObsEdit, l1) == 48);
static_assert(offsetof(ObsEdit, l2) == 52);

// An observable: kind 1 or 2 code, 4 phase; combination 1 L1, 2 L2, else a combination (wide
// lane, iono free ...). The codes of a detail stage row.
struct ObsCode {
    std::uint8_t kind;
    std::uint8_t combination;
};

inline constexpr int OBSEDIT_TABLE_L1_CODE = 0;
inline constexpr int OBSEDIT_TABLE_L1_PHASE = 1;
inline constexpr int OBSEDIT_TABLE_L2_CODE = 2;
inline constexpr int OBSEDIT_TABLE_L2_PHASE = 3;
inline constexpr int OBSEDIT_TABLE_CODE = 4;
inline constexpr int OBSEDIT_TABLE_PHASE = 5;
inline constexpr int OBSEDIT_TABLE_ALL = 6;
inline constexpr int OBSEDIT_TABLES = 7;

// The mode of obsedit_apply that restores a span; any other mode edits it.
inline constexpr int OBSEDIT_RESTORE = 1;

struct EditSpan {
    GpsTime start;
    GpsTime end;
};

struct EditSlot {
    GpsTime firstStart;  // the earliest start of the spans
    GpsTime lastEnd;     // the latest end
    EngineList* spans;   // of EditSpan; null until the first edit
};

// The table index of an observable code (null: all observables); -1 for another kind.
int obsedit_table_index(const ObsCode* code);

// Edits (any mode but 1) or restores (mode 1) the span on every table the code covers: table 6,
// then 4, 5, 0, 1, 2, 3 as far as the code reaches them, stopping at the first failure (the
// tables already changed stay changed). 0, or -1 for a satellite outside 1 to 32, a null time, an
// invalid code or a failed table step.
int obsedit_apply(std::int32_t first, std::int32_t second, const ObsCode* code, std::int16_t sv, const GpsTime* start,
                  const GpsTime* end, int mode);
// Adds an edited span to one table, merging it with the spans it touches or overlaps; 0 or -1.
int obsedit_add_span(int table, std::int32_t first, std::int32_t second, std::int16_t sv, const GpsTime* start,
                     const GpsTime* end);
// Cuts [start, end] out of one table's spans; the pieces left end one epoch interval (the smaller
// of the two files' intervals in the observables database) before start and begin one after end.
// 0 (also when there is nothing to cut), or -1 when the files' records cannot be read.
int obsedit_cut_span(int table, std::int32_t first, std::int32_t second, std::int16_t sv, const GpsTime* start,
                     const GpsTime* end);
// The satellites edited at the time for the pair (both ids non-zero: the pairs (0, a), (0, b) and
// (a, b); one: (0, it)): bit sv - 1 of masks[0] L1 code, [1] L1 phase, [2] L2 code, [3] L2 phase.
// 0 (empty masks when there is no edit at all), or -1 for two ids of 0 or a null output.
int obsedit_edited_svs(std::int32_t first, std::int32_t second, const GpsTime* time, std::uint32_t masks[4]);
// The span list of the satellite for the ordered pair in the code's table, and the pair's slot
// array when slots is given; null when there is none.
EngineList* obsedit_spans(std::int32_t first, std::int32_t second, const ObsCode* code, std::int16_t sv,
                          EditSlot** slots = nullptr);
// Removes every pair that names the file, and the inner tables left empty.
void obsedit_remove_file(std::int32_t file);
// Frees all seven tables (at the start of a run).
void obsedit_reset();
void obsedit_free_all();
// Empties every table without freeing it.
void obsedit_clear();
// Frees the 32 span lists of a slot array and the array (malloc'ed).
void obsedit_free_slots(EditSlot* slots);

// The table itself (tests and the kinematic output); null until first used.
HTab* obsedit_table(int index);
