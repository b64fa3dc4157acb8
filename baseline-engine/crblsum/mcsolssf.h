#pragma once
// Result file names (module "MCSOLSSF"): which file holds a solution, which solution head of its
// file belongs to a stored solution, the run's solution number base, and the map of result files
// to the names under which the run handed them to the host (module "MAPSSF").
#include <cstddef>
#include <cstdint>
#include <string>

// "%.8lu.sst" of the number (eight digits at least).
void mcsolssf_result_name(std::uint32_t number, char* buffer, std::size_t size);
// The data folder and the result file name of a solution of the static table, the kinematic
// vector table or the point table. 0, or -1 (traced) for an unknown number or a path that does
// not fit.
int mcsolssf_file_name(std::uint32_t number, char* path, int size);
// The solution number whose result file holds the stored solution: the number of its entry in
// the static solution table, else the stored id itself.
std::uint32_t mcsolssf_number_of_stored(std::int32_t storedId);
// The ordinal (from 1) of the solution among its vector's solutions (parts of the kind for a
// vector of the kinematic table); 0 when it cannot be found.
std::int32_t mcsolssf_solution_index(std::int32_t vectorId, std::int32_t solutionId, int partKind);

// The base of the run's solution numbers: (process id mod 1000) x 1000 at each run start.
void stblsol_set_number_base(std::int32_t base);
std::int32_t stblsol_number_base();
std::int32_t stblsol_base_for_process(long pid);

// ---- result file name map: file name part -> the path of the host's copy (first value kept)
int ssfname_map_add(const char* key, const char* value);
// The value into the buffer of size bytes; null when absent, for a missing key or buffer (traced)
// or a value that does not fit (traced).
char* ssfname_map_find(const char* key, char* buffer, std::size_t size);
void ssfname_map_clear();
// The path a plot reads a result file from: the map's value for the file name part of the path,
// or the path itself when the name is not mapped.
std::string ssfname_result_path(const char* path);
