#pragma once
// Records of a solution's result file that come from the observables database (module
// "mcdbssf"). A function given no open file opens the solution's file itself and closes it before
// it returns.
#include <cstdint>
#include <cstdio>

// The file by name, or else the solution's file "%08ld.<extension>" (".sst" without one) in the
// project's data folder, opened in the mode; null (traced) when the folder cannot be had or the
// open fails.
std::FILE* mcdbssf_open(const char* name, std::int32_t solutionId, const char* extension, const char* mode);
// Sets the flag word of the n-th solution record (type 112; n = -1 the last) to the flag value,
// sign-extended, in place; the file position is kept. -1 when there is no such record, or when
// that record's data is not 72 bytes long (a foreign or damaged file: nothing is written).
int mcdbssf_set_solution_flag(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension,
                              int n, std::int8_t flag);
