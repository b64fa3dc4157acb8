#pragma once
// Run planning queries of the observables database (module "mcdbutil"): the span of all
// observation files, whether two of them overlap, observation files by name and their names, and
// stored solutions by id.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// Earliest start and latest end of all files (week 0 for both without a database or files).
int mcdbutil_database_span(GpsTime* start, GpsTime* end);
// 1 when two observation files overlap in time (touching ends count), else 0.
int mcdbutil_files_overlap();
// The first file (set order) whose path ends with the name, letters without case; the name is
// matched at a folder separator or as the whole path, so "x.dat" is not found in "/job/ax.dat".
// 0 when none.
std::uint32_t mcdbutil_file_id_by_name(const char* name);
// Flag 2: the whole path; flag 1: the file name; 0: the file name without its extension. '/' and
// '\' end a folder. Null (traced) for a null text; empty for an id that cannot be read.
char* mcdbutil_file_name(std::uint32_t fileId, char* text, int flags);
// The largest number of epochs of a planned baseline or kinematic item: its span over the common
// interval of its two files' intervals (the larger interval when they have none), rounded up.
std::int32_t mcdbutil_max_epochs();
// The bytes processing needs (stations, baselines and epochs of the plan) into *bytes; 0 when
// the data folder's disk has room, else -1.
int mcdbutil_check_disk_for_processing(std::int32_t* bytes);
// The stored solution the run reported for the vector of the solution; 0 when none.
std::uint32_t mcdbutil_reported_solution(std::uint32_t solutionId);
// The vector owning the stored solution; 0 when it cannot be found.
std::uint32_t mcdbutil_solution_vector(std::uint32_t solutionId);
// 1 when the stored solution's type is 8 (fixed).
int mcdbutil_solution_is_type8(std::uint32_t solutionId);
inline int mcdbsol_is_fixed(std::uint32_t solutionId) { return mcdbutil_solution_is_type8(solutionId); }

// A filter table's row: a kind and a value.
struct RepresentativeRow {
    std::uint8_t kind;
    std::uint32_t value;
};
// The row to report: of the rows of kind 4 the one with the largest value above 0, else of the
// others; the first on ties; -1 when none.
std::int32_t mcdbutil_representative_row(const RepresentativeRow* rows, std::int32_t count);
