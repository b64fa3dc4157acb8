#pragma once
// Stored baselines of the project database (modules "PDBSOL", "PDBLOCKS", "PDBQDB"): the
// 112-byte baseline record, the index of stored baselines by occupation pair, the retirement of
// superseded solutions in their result files, the lock bracket and two conversions of a record.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct ProjectSolution;

inline constexpr int PDB_BASELINE_BYTES = 112;

// The fields of a baseline record the engine uses.
struct PdbBaseline {
    std::uint32_t key;
    std::uint32_t fromPoint;
    std::uint32_t toPoint;
    std::uint32_t fromOccupation;
    std::uint32_t toOccupation;
    double latitude;          // degrees
    double longitude;
    double height;            // metres
    double latitudeDelta;     // to the to point
    double longitudeDelta;
    double heightDelta;
    std::uint32_t startUnix;  // seconds since 1970
    std::uint32_t endUnix;
    float quality1;
    float quality2;
    std::uint32_t flags;      // bits 8-11 file kind (3 kinematic), 12-14 class
    std::uint16_t entryFlags; // bit 4: a kinematic point solution
    std::uint16_t number;     // the solution within its result file, from 0
    std::uint32_t solutionId;
};

inline constexpr std::uint16_t PDB_ENTRY_POINT_SOLUTION = 0x10;

// Little-endian codec of the record; the bytes it does not use read as and are written as 0.
void pdbsol_decode_baseline(const unsigned char* image, PdbBaseline* record);
void pdbsol_encode_baseline(const PdbBaseline* record, unsigned char* image);
// The record's span.
void pdbsol_baseline_span(const PdbBaseline* record, GpsTime* start, GpsTime* end);

// ---- the project database's baselines
// The project database calls on its baselines, its occupations' owners and its lock holders. Each
// answers 0 or a non-zero status. The project database interface has no baseline store behind it
// (its calls answer "not available"); the host's side fills these entries, and tests script them.
// An empty entry answers that status (5) through the interface.
struct PdbProjectStore {
    // Every baseline of the project, in the database's order.
    std::function<std::int32_t(std::vector<PdbBaseline>* out)> list_baselines;
    // The record of the key; with next, the record of the first key after it.
    std::function<std::int32_t(std::uint32_t key, bool next, PdbBaseline* out)> read_baseline;
    std::function<std::int32_t(std::uint32_t key)> delete_baseline;
    // The observation file that holds the occupation.
    std::function<std::int32_t(std::int32_t occupation, std::uint32_t* fileId)> occupation_owner;
    // The holders (names, at most 20 characters) of the record lock kind; the list opens with 0.
    std::function<std::int32_t(std::int32_t lockKind, std::vector<std::string>* holders)> lock_holders;
};
PdbProjectStore& pdb_project_store();
// Empties every entry (tests).
void pdb_project_store_reset();

// The text of the error box that names a lock's holder.
inline constexpr std::uint16_t PDB_TEXT_LOCK_HOLDER = 25000;

// ---- index by occupation pair
// Builds the index anew from the project's baseline list (a list that cannot be had leaves it
// empty). 0, -1 without a project.
int pdbsol_index_build();
int pdbsol_index_add_baseline(std::uint32_t occupation1, std::uint32_t occupation2, const PdbBaseline* record);
// 1 when a stored baseline of the pair overlaps the span, else 0 (also without an index).
int pdbsol_index_overlaps(std::uint32_t occupation1, std::uint32_t occupation2, const GpsTime* start,
                          const GpsTime* end);
// The record keys stored for the pair, in the order added, into keys (room for capacity); the count.
int pdbsol_index_keys(std::uint32_t occupation1, std::uint32_t occupation2, std::uint32_t* keys, int capacity);
int pdbsol_index_free();
// Removes every stored solution between the two occupations whose span overlaps the span: its
// result file entry retired (a kinematic file deleted once none of its solutions lives, a static
// file deleted) and its baseline records deleted; the pair's index entry goes once it is empty.
// 0, or -1 without a project or when a removal fails (the scan stops there).
int pdbsol_delete_superseded(std::uint32_t occupation1, std::uint32_t occupation2, const GpsTime* start,
                             const GpsTime* end);
// One entry per stored baseline between any occupation of point 1 and any of point 2 (the
// observables database's station names), appended to *out: a baseline stored the other way has
// its owners swapped and its vector negated; a flagged point solution (baseline flag bit 31 with
// entry bit 4) is left out. 0 (also when either point is unknown), -1 without a project or when a
// record cannot be read.
int pdbsol_previous_solutions(const char* point1, const char* point2, std::vector<ProjectSolution>* out);

// ---- superseded solutions in their result files
// Retires the kinematic solution number (from 0) of an open ".ssk" file: a point solution gets bit
// 0 of its flag word set in place, a solution head its flag cleared. 0 or -1.
int pdbsol_retire_kinematic(std::FILE* file, std::uint16_t number, bool pointSolution);
// 1 when some solution of the file still lives (a read failure counts as one), 0 when none does.
int pdbsol_file_has_live_solution(std::FILE* file);
// Deletes the static result file of the solution id, else the same name ending in 'x'. 0 or -1.
int pdbsol_remove_static_file(std::uint32_t solutionId);

// ---- lock bracket: every request is granted, no slot is held
std::int32_t pdblocks_lock(std::int32_t mode, std::int32_t mask);
std::int32_t pdblocks_unlock(std::int32_t mask);
std::int32_t pdblocks_held_mask(std::int32_t* mask);
// Names the first holder of the first lock kind of the mask whose holder list opens, in the
// engine's error box. 0, -1 without a project.
std::int32_t pdblocks_report_holders(std::int32_t mask);

// ---- conversions
std::int16_t pdbqdb_solution_code(const PdbBaseline* record);
// The earth-centred vector from the from point to the to point on WGS-84. 0 or -1.
int pdbqdb_vector_xyz(const PdbBaseline* record, double* vector);
void pdbqdb_set_report_flag(std::int32_t value);
std::int32_t pdbqdb_report_flag();
