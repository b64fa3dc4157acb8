#pragma once
// The static occupations of a session run (module "STOCCLST"): the stationary segments of the
// observation files, numbered 1..n in file order and, within a file, in segment order; the
// occupation queries (module "STATQRY"); and the station list that gathers each station's
// occupations in the order the planner reaches them (module "STATSTN").
//
// Occupation numbers are valid until the table is rebuilt. Worker thread only.
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct EngineList;

inline constexpr std::int32_t STOCCLST_GROWTH = 64;

struct StaticOccupation {
    std::int32_t segmentId;
    std::uint8_t kind;      // segment kind 0 or 1
    float interval;         // epoch interval of the segment's observation file (s)
    GpsTime start;
    GpsTime stop;
};

struct OccupationInfo {
    std::int16_t number;
    GpsTime start;
    GpsTime stop;
    char station[24];
    std::int32_t fileId;
    std::uint8_t antenna[24];  // segment field 10, unchanged
};

struct OccupationEntry {
    std::int32_t number;
    GpsTime start;
};

struct StationOccupations {
    char name[24];
    EngineList* occupations;  // of OccupationEntry
};

// ---- occupation table
// Numbers the stationary segments (kinds 0 and 1, segments flagged 0x80 left out) of every
// observation file; a failed addition is skipped. 0, or -1 when the files cannot be listed.
int stocclst_build();
// Adds the segment the node holds; 0, or -1 when the table cannot be made or grown.
int stocclst_add(McdbNode* segment, std::uint8_t kind, std::int32_t fileId);
void stocclst_free();
// The table, entry 0 unused, entries 1..count; null before the first build.
StaticOccupation* stocclst_get_list(std::int32_t* count);
// The room of the table (for tests of its growth).
std::int32_t stocclst_capacity();
// 1..n, or -1 when the segment is not in the table.
std::int32_t stocclst_find_segment(std::int32_t segmentId);
// The segment id of an occupation; -1 without a table or for a number outside 1..n.
std::int32_t stocclst_segment_id(std::int32_t occupation);
std::int32_t statqry_segment_of(std::int32_t occupation);
// 0, or -1 without a table, for a number outside 1..n (traced) or a segment that cannot be read.
int statqry_occupation_info(std::int32_t occupation, OccupationInfo* out);
// The occupation list at level 9. 0, or -1 without a table or memory.
int statnet_log_occupations();

// ---- station list
int statstn_create();
// Registers the occupation at its station (by exact name); once only. 0 or -1.
int statstn_add_occupation(std::int32_t occupation);
void statstn_free();
// The list of StationOccupations; null when none was created.
EngineList* statstn_get_list();
