#pragma once
// The walk over the observation file records (set 20000), the file that owns the current epoch,
// and the tagged memory blocks of the epoch reader (modules "mc_cdbi" and "mc_cdbid"); the
// removal of an observation file with everything under it (module "mcremove").
#include "baseline-engine/mcdb/mcobsrec.h"

#include <cstdint>

// The first, next member of set 20000 read into the image (322 bytes): 0, or -1 with error 6 at
// the end (or a failed find) and 7 for a failed read.
int mc_cdbi_first(std::uint8_t* image);
int mc_cdbi_next(std::uint8_t* image);
// Makes the record of the observation file with that id current (walking every record of the
// type) and reads it into file when one is given; 0, or -1 (error 6, not traced) when there is
// none.
int mc_cdbi_find(std::uint32_t id, McdbObsFile* file);

// With an epoch as the current record: the id of its observation file, the epoch current again;
// 0 on any failure (errors 31, 29, 7, 30).
std::uint32_t mc_cdbid_file_of_epoch();

// A zero-filled block of size bytes with a hidden header of its size and tag; null when memory
// runs out (error 47).
void* mc_cdbid_alloc(std::int16_t tag, std::int32_t size);
std::int16_t mc_cdbid_tag(const void* data);
std::int32_t mc_cdbid_size(const void* data);
void mc_cdbid_free(void* data);

// Removes the observation file with its segments, their sub-records and occupations, and its
// epochs; with report set, progress (epochs left x 100 / total) every tenth epoch and 0 at the
// end. 0 or -1.
int mcremove_obs_file(std::uint32_t id, std::int32_t total, bool report);
