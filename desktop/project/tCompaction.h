#pragma once
// Compaction and repair of a project database, and the compaction offered every so many openings.
// Compaction writes a compacted copy into "TempData.mdb" of the project folder and renames it over
// "qvx_v160.MDB" in one step; the database must not be open in this process.
#include "engine/base/tString.h"

#include <functional>

// Offers compaction when the project has been opened "Compaction Frequency" (application settings,
// "General") times since the last one, counting in the project's "General"/"Compaction Count". A
// template project is never offered it and its own count is set to 0. 0 only when the user asked
// for a compaction and it failed; 1 otherwise.
int CheckCompaction(const tString& folder, int isTemplate);

// 1 when the folder's database has been compacted and replaced ("Compaction Count" is then 0);
// 0 otherwise, with the reason shown. On every failure the original database stays in place.
int CompactProject(const tString& folder);

// The data engine's repair of the folder's project.
int RepairProject(const tString& folder);

// How the compacted copy takes the database's place (std::rename unless a test replaces it):
// zero on success.
std::function<int(const char* from, const char* to)>& CompactionRename();

// Gives the target file the last-write time of the source file; errors leave the times alone.
void CopyFileWriteTime(const tString& target, const tString& source);
