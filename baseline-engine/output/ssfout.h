#pragma once
// The result file output of static solutions (module ssfout): after a solution of the static
// family the whole solution is appended to its result file "%08ld.sst" in the data folder: the
// solution head with its statistics and processing time, the summary group (summary, residual
// statistics by observable, ambiguities, zenith delays, the used tracking of every vector), one
// group of records per station, one per written vector and the covariance of every estimated
// station's coordinates. The file's position header is found (or made from the first station) and
// rewritten in place with the stations' positions.
//
// Every step answers 0 or 12 (the failing step traced under "ssfout" with its line; the write of
// a track satellite gives -1); records written before a failure stay in the file. Two cases do
// not fail: an antenna the catalogue does not know is written with zero offsets and an empty name
// (a warning in the log), and a solution whose covariance cannot go into one record (more than
// five stations with estimated coordinates) is refused before anything is appended (an error
// line in the log, 12): the solution then lives in the database only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct EstimatorRun;
struct RunBaseline;
struct AntennaBlock;
struct SsfPositionHeader;
struct SsfSolutionSummary;

// The largest number of stations with estimated coordinates whose covariance fits one record.
inline constexpr int SSFOUT_MAX_COVARIANCE_STATIONS = 5;

// Appends the static solution to the result file of the solution number; a missing file is made
// first with its opening records and the tracking of the run's observation files over the run's
// span. 0, 12 or the failing step's code.
std::int16_t ssfout_write_solution(EstimatorRun* run, std::uint32_t solutionNumber);
// The summary group at the end of the open file (also for the kinematic output). 0 or 12.
std::int16_t ssfout_write_summary(EstimatorRun* run, std::FILE* file);
// One antenna record of the setup, the catalogue asked for the phase-centre offsets and the
// antenna text (also for the kinematic output). 0 or 12.
std::int16_t ssfout_write_antenna(const AntennaBlock* setup, std::FILE* file);

// The steps, for the writer and its tests.
std::int16_t ssfout_write_solution_head(EstimatorRun* run, std::FILE* file);
void ssfout_fill_summary(const EstimatorRun* run, SsfSolutionSummary* summary);
std::int16_t ssfout_write_residual_stats(const EstimatorRun* run, std::FILE* file, std::int16_t* count);
std::int16_t ssfout_write_ambiguities(const EstimatorRun* run, std::FILE* file, std::int16_t* count);
std::int16_t ssfout_write_station_parameters(const EstimatorRun* run, std::FILE* file, std::int16_t* count);
std::int16_t ssfout_write_tracking(const EstimatorRun* run, std::FILE* file);
std::int16_t ssfout_write_stations(EstimatorRun* run, std::FILE* file, SsfPositionHeader* header);
std::int16_t ssfout_write_vectors(EstimatorRun* run, std::FILE* file);
std::int16_t ssfout_write_covariance(const EstimatorRun* run, std::FILE* file);

// One used span of a satellite.
struct UsedSpan {
    GpsTime start;
    GpsTime end;
};
// The used spans of the ambiguity spans (start, end pairs, changed in place) of the vector's two
// observation files for the satellite and the band (1 L1, 2 L2, 6 another combination): the
// observation edits of the pair cut them. An edit equal to a span (or covering it) drops it, one
// inside splits it, one over its end or its start shortens it.
std::vector<UsedSpan> ssfout_used_spans(std::uint32_t firstFile, std::uint32_t secondFile, std::int16_t sv,
                                        std::uint8_t band, std::vector<UsedSpan>& spans);

// Fills the estimator's result file entry (write_static_result) with ssfout_write_solution and the
// station texts entry with the observables database's writer of an occupation's texts; done when
// the engine is loaded, and by tests after they empty the entries.
void ssfout_install_seams();
