#pragma once
// Observation file records: their creation and the rewrite of their summary at the end of a load
// (module "mc_cdbo"), and the queries that count, list and read them in their query form
// (module "mcqcdb"). Every query scans the set of all observation files from first to last; a
// complete scan leaves error 6 in the record.
#include "baseline-engine/mcdb/mcobsrec.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// A new record with the id and the path, linked into set 20000 and made the owner of the epochs
// stored next (set 20001). The id, or 0 on failure; a path that does not fit the record (256
// characters or more) is refused.
std::uint32_t mccdbo_create(std::uint32_t id, const char* path);
// Rewrites the summary of the record created last (the current owner of set 20001); path, id and
// the file flags other than bits 0 and 1 stay.
std::int16_t mccdbo_update(const GpsTime* start, const GpsTime* end, std::uint32_t l1Mask, std::uint32_t l2Mask,
                           std::uint32_t epochs, std::uint8_t l1Flags, std::uint8_t l2Flags, std::int16_t interval1,
                           std::int16_t interval2, const std::int32_t counters[5], bool flag0, bool flag1);

void mcqcdb_to_info(const McdbObsFile* file, ObsFileInfo* info);
// The number of records (of those read before a failing step).
std::int16_t mcqcdb_count();
// Up to capacity records in set order; n converted, more when records were left. -1 when none.
std::int16_t mcqcdb_read_all(ObsFileInfo* out, std::int16_t capacity, std::int16_t* n, bool* more);
// The ids of all files in set order (room for mcqcdb_count()); -1 for none, and with error 24
// when more records were found than were counted (n is then the count).
std::int16_t mcqcdb_list(std::uint32_t* ids, std::int16_t* n);
// Slot i for the record of ids[i]; 0 only when every slot was filled. n of 0 or less: error 22.
std::int16_t mcqcdb_read_selected(const std::uint32_t* ids, std::int16_t n, ObsFileInfo* out);

// Fills the observables database's entries of the engine's seams.
void mcdb_install_seams();

// ---- for tests
// Called by mcqcdb_list between its count and its scan (null: nothing).
void mcqcdb_set_after_count(void (*hook)());
