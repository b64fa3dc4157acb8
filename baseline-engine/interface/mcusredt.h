#pragma once
// The station segment table of the run (module "mcusredt"): for each station name the ids of the
// segments that carry it, filled as observation files are loaded, emptied as they are removed,
// and kept up to date when a station is renamed or a segment moved. Every operation fails (-1,
// traced) while there is no table or for a null argument.
#include <cstdint>

struct HTab;

// Frees an existing table and makes an empty one.
int mcusredt_create();
// Empties the table, making it when there is none.
int mcusredt_reset();
void mcusredt_free();
int mcusredt_add_station(const char* name);
int mcusredt_remove_station(const char* name);
int mcusredt_add_segment(const char* name, std::uint32_t segmentId);
int mcusredt_remove_segment(const char* name, std::uint32_t segmentId);
// Adds every id of the source to the target, in the source's order.
int mcusredt_copy_segments(const char* target, const char* source);
std::int32_t mcusredt_segment_count(const char* name);
// The active segments of kind 0 or 1 of the file under their station names.
int mcusredt_load_file(std::uint32_t fileId);
// Removes the file's segments of kind 0 or 1, and stations left without segments.
int mcusredt_unload_file(std::uint32_t fileId);
// Records a rename already made in the database: segment 0, a whole station renamed from the old
// to the new name; else that segment moved from the old station to the new one.
int mcusredt_rename(std::uint32_t segmentId, const char* newName, const char* oldName);
// Text 20246 and the table to the log at level 10.
int mcusredt_dump();
// The table (null when there is none).
HTab* mcusredt_table();
