#pragma once
// The solution database output (module dbout): every solution is stored as a solution record of
// the observables database under its vector id: one summary block, one entry per station, per
// vector, per pair of stations (covariance blocks), per ambiguity span and per zenith delay
// parameter. The blocks are little-endian byte images of fixed size, built here field by field.
//
// Failures are traced with the module name "dbout" and give 12.
#include <cstdint>

struct EstimatorRun;

inline constexpr int DBOUT_SUMMARY_BYTES = 264;
inline constexpr int DBOUT_STATION_BYTES = 104;
inline constexpr int DBOUT_VECTOR_BYTES = 104;
inline constexpr int DBOUT_COVARIANCE_BYTES = 72;
inline constexpr int DBOUT_AMBIGUITY_BYTES = 72;
inline constexpr int DBOUT_ZENITH_BYTES = 56;

// Stores the solution under the vector id; the new record's number into *recordNumber. Id 0
// stores nothing and gives record number 0. 0, or 12 (or the failing step's code).
std::int16_t dbout_write_solution(EstimatorRun* run, std::uint32_t vectorId, std::uint32_t* recordNumber);

// The blocks (for the writer and its tests). Each answers how many it built into out (room for
// the counts given by dbout_block_counts), or -1 when a covariance cannot be formed.
struct DboutCounts {
    int stations;
    int vectors;
    int covariance_blocks;
    int ambiguities;
    int zenith_delays;
};
DboutCounts dbout_block_counts(const EstimatorRun* run);
int dbout_station_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_STATION_BYTES]);
int dbout_vector_blocks(EstimatorRun* run, std::uint8_t (*out)[DBOUT_VECTOR_BYTES]);
int dbout_covariance_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_COVARIANCE_BYTES]);
int dbout_ambiguity_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_AMBIGUITY_BYTES]);
int dbout_zenith_blocks(const EstimatorRun* run, std::uint8_t (*out)[DBOUT_ZENITH_BYTES]);
void dbout_summary_block(const EstimatorRun* run, int ambiguityCount, std::uint8_t out[DBOUT_SUMMARY_BYTES]);

// The output clamp of a float figure: 0 below 1e-9 (negative values included), 1e9 above 1e9.
float dbout_clamp(double value);
