#pragma once
// The road folder status file "ROADSTAT": records of 257 bytes, record 0 the type 3 and the
// folder's 256-byte road index, the later records the status records of the folder's roads. The
// routines work on a slot of the road status cache; open files are known by a handle above 0.
#include <array>
#include <string>

#include "road/display/RoadStatus.h"

using TStatusRecord = std::array<std::uint8_t, RoadStatusItemSize>;

bool RoadStatExists(const std::string& folder);
// Makes the folder's file with record 0 only (type 3, an empty index).
bool CreateRoadStat(const std::string& folder);
// 0 opened (the index read into the slot, the folder's files indexed); 1 the file cannot be
// opened; 2 record 0 is missing or not of type 3 (text 2789 shown, the file closed).
int OpenRoadStat(road_info_rec& slot);
// Writes record 0 anew and closes the file: 0 done, 1 the record could not be written, 3 the close
// failed.
int CloseRoadStat(road_info_rec& slot);
bool DeleteRoadStat(road_info_rec& slot);
// Number 0 gives the default record; else record number with its bytes 180 to 186 cleared.
bool ReadStatusRecord(int file, int number, TStatusRecord& record);
// Number 0 appends the record and answers its number; bytes 0 and 2 are written as 0.
bool WriteStatusRecord(int file, int& number, TStatusRecord record);
// The seven file kind sets of the slot from the file names of its folder.
void IndexRoadFiles(road_info_rec& slot);
void ResetDefaultStatusRecord();
TStatusRecord& DefaultStatusRecord();
// Fills the road status cache's seams with these routines.
void InstallRoadStatFileSeams();
