#pragma once
// Applying a session block to the run (module "session") and the batch observation file list
// (module "BCHCDB"): station names and positions, the occupations' stations, host occupation ids
// and antenna set-ups go into the observables database, initialisation vectors to the user
// vector table and observation edits to the edit tables; the block's data files become the batch
// observation file list. Also the kinematic bases of the current session as arrays of file ids,
// the data collector names of a data file and the block's result list.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct DArray;
struct EngineList;
struct FerrixSession;
struct SessionResult;

struct BatchObsFile {
    std::int32_t id;
    char baseName[256];
    char fullName[256];
    GpsTime start;
    GpsTime end;
    std::int16_t flag;
};

// ---- the batch observation file list
// Appends the file (id 0: the next running number, never reset); -1 for a null name or one of
// more than 255 characters (nothing added).
int bchcdb_add(const char* fileName, std::int32_t id);
EngineList* bchcdb_list();
std::int32_t bchcdb_count();
void bchcdb_clear();
void bchcdb_set_ignore_errors(int value);
int bchcdb_ignore_errors();

// ---- applying a block
int session_load_batch_files(const FerrixSession* block);
int session_apply(const FerrixSession* block);
int session_apply_stations(const FerrixSession* block);
int session_apply_segments(const FerrixSession* block);
int session_apply_init_vectors(const FerrixSession* block);
// The block's edit list (of ObsEdit); 0 or -1 at the first failure.
int session_apply_obs_edits(DArray* edits);
// The first epoch of the file's grid after the time (an instant within 0.001 s of an epoch counts
// as on it).
GpsTime session_next_epoch(GpsTime time, float interval);

// ---- queries of the current session
// An allocated array of file ids (the base, then its rovers) into *ids and its length; 0 when
// there is no further base or it has no rovers; -1 on failure.
std::int32_t session_first_kinematic_ids(std::uint32_t** ids);
std::int32_t session_next_kinematic_ids(std::uint32_t** ids);
// The data collector and extra names (empty for none) of the block's first data file whose name
// is the given one, or ends with it (or it with the name) at a folder separator; letters without
// case. Either output may be null (each takes 256 bytes). 0, or -1 when none matches.
int session_file_dc_names(const FerrixSession* block, const char* fileName, char* dcName, char* extraName);

// ---- the result list
int session_build_results(FerrixSession* block);
std::int32_t session_result_count(const FerrixSession* block);
SessionResult* session_first_result(FerrixSession* block, SessionResult* out);
SessionResult* session_next_result(FerrixSession* block, SessionResult* out);
int session_set_result_accepted(FerrixSession* block, std::int32_t n, std::int32_t value);

// The list, the running number and the flag as at load (tests).
void bchcdb_reset_state();
