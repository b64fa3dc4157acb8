#pragma once
// Records of a solution's result file that come from the observables database (module
// "mcdbssf"). A function given no open file opens the solution's file itself and closes it before
// it returns.
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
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
// The path mcdbssf_open takes for the name, solution id and extension into the buffer; 0, or -1
// (traced) when the data folder cannot be had or the path does not fit.
int mcdbssf_path(const char* name, std::int32_t solutionId, const char* extension, char* buffer, std::size_t size);
// The opening records of a result file at the file's position: an empty position header (state
// -99, week 0), the engine's creator text (type 211, kind 0) and the current processing controls.
// Without an open file the file is created ("w+b", an old one emptied) and closed after. 0 or -1.
int mcdbssf_write_header(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension);
// The opening records, then for each observation file in the order given its tracking over the
// span from the phase store: its file record (230), per satellite a satellite record (231) with
// its spans (232) in tenths of a second after the satellite's earliest start, and its receiver
// (240). Without an open file the file is created and closed after; an open file is written at
// its position for the opening records and at its end for the tracking. 0 or -1; the records
// written before a failure stay.
int mcdbssf_write_tracking(std::FILE* file, const char* name, std::int32_t solutionId, const char* extension,
                           std::int16_t fileCount, const std::uint32_t* fileIds, const GpsTime* start,
                           const GpsTime* end);
// The station texts (type 239) of the occupation that the observation file's segment holds at the
// time, appended at the file's position: when the segment's reserved value is set, the feature
// codes the feature-code library lists for the segment's project occupation, one record each;
// otherwise the segment's point name as one record, nothing when it is empty. No project database: nothing (0).
// 0 or -1 (no segment at the time, a library or write failure).
int mcdbssf_write_feature_codes(std::FILE* file, std::uint32_t fileId, const GpsTime* time);
