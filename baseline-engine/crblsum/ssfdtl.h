#pragma once
// The detail of one stored solution, read from its result file: time span, type and quality
// figures, stage statistics, satellites, vectors with their stations, antennas, components and
// covariance, and the ambiguities.
//
// Every count of the head and summary bounds its table: a record beyond a count, a vector naming
// a station outside the table, or a covariance of more than 21 values fails the read. Nothing of
// a failed read survives. The reader keeps nothing between calls. Failures are traced under
// "SSFDTL".
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct EngineList;

struct AntennaSetup {
    std::int16_t antenna_type;
    std::uint8_t height_method;
    std::uint8_t setup_code;
    float height;
    std::uint8_t offset_valid;
    std::uint8_t reserved[3];
    float mark_offset[3];
};
static_assert(sizeof(AntennaSetup) == 24);

struct DetailStageRow {
    std::uint8_t kind;
    std::uint8_t combination;
    std::uint32_t used;
    std::uint32_t total;
    float rms;
};

struct DetailVector {
    std::int32_t from_number;
    char from_name[24];
    AntennaSetup from_antenna;
    double from_xyz[3];
    double from_llh[3];  // radians, radians, m
    std::int32_t to_number;
    char to_name[24];
    AntennaSetup to_antenna;
    double components[3];
    double llh_difference[3];
    double length;
    double covariance[9];
};

struct DetailAmbiguity {
    std::int16_t combination;
    std::int32_t from_station;
    std::int32_t to_station;
    std::uint8_t reference_satellite;
    std::uint8_t satellite;
    double value;
    double variance;
};

inline constexpr int SSFDTL_STAGES = 6;

struct SolutionDetail {
    GpsTime start;
    GpsTime end;
    std::int32_t accepted;
    std::int16_t solution_type;
    float epoch_interval;
    std::int16_t write_mark;
    std::int16_t tropo_model;
    std::int16_t ephemeris_type;
    std::int16_t elevation_mask;
    std::int16_t observable_model;
    float edit_multiplier;
    float edit_confidence;
    float ratio_threshold;
    float ratio_confidence;
    float variance_critical;
    float variance_confidence;
    float variance_factor;
    std::int32_t variance_passed;
    float ratio;
    float summary_spare;
    std::int32_t fixed;
    float precision_figure;
    std::int16_t stage_count;
    DetailStageRow stages[SSFDTL_STAGES];
    std::int16_t station_count;
    std::int32_t first_station;
    std::int16_t solution_code;
    std::int16_t satellite_count;
    std::uint8_t reference_satellite;
    std::uint8_t satellites[33];
    std::int16_t ambiguity_count;
    std::int16_t vector_count;
    std::uint32_t flags;
    DetailVector* vectors;
    DetailAmbiguity* ambiguities;
    void* loader_table;
};

// Creator version flags.
inline constexpr int SSFDTL_OLD_LAYOUT = 1;  // angles in radians, covariance per vector
inline constexpr int SSFDTL_V2 = 2;          // major version 2 or later

// The n-th solution (from 1), the n-th point solution when point is set; null when the file
// cannot be opened, the solution is not there or a record contradicts its counts. The creator
// flags of the solution go to *creatorFlags when given.
SolutionDetail* ssfdtl_read(const char* path, int n, int point, int* creatorFlags = nullptr);
void ssfdtl_free(SolutionDetail* detail);
// Splits a creator text of at most length characters into name, major, minor and letter (0 when
// there is none); the number of parts found.
int ssfdtl_split_version(const char* text, std::size_t length, char* name, std::size_t nameSize, int* major,
                         int* minor, char* letter);
// The creator flags of a text (0 for a text that is not the engine's).
int ssfdtl_check_version(const char* text, std::size_t length);
// The stored solution kind of a head as the detail's solution type.
std::int16_t ssfdtl_solution_type(std::int16_t stored);
// The edit table of a stage row: 0 to 6, 6 for no row, -1 for an unknown kind.
int ssfdtl_stage_index(const DetailStageRow* row);
// The satellites of a combined tracking list whose tracking, from its first span's start to its
// last span's end (the first frequency's spans, else the second's), overlaps the detail's span.
int ssfdtl_count_tracked(EngineList* tracking, const SolutionDetail* detail);
// The name of the n-th observation file of the result file (else the n-th old name record);
// 0, or -1 with an empty buffer.
int ssfdtl_data_file_name(const char* path, int n, char* buffer, std::size_t size);
// Opens a result file for reading, else the path with its last character 'x'.
std::FILE* mcdbbl_open_result_file(const char* path);
