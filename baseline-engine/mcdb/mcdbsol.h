#pragma once
// Stored solutions of the observables database: the vector records (the pair of stations a
// baseline joins) and, under them, the solutions with their file entries, vector entries,
// matrices and the two kinds of parameter records (modules "mcdbsol" and "mcsol").
//
// Fields of get and set: 1 solution id (get only), 2 vector id, 3 stored value (get only), 4 a
// value, 5 the summary block. Sub-records: 6 to 9 read the first, next, last, previous file entry
// (set 10 rewrites the one read last, set 11 adds one); 12 to 17 the same for vector entries, 18 to
// 23 matrices, 24 to 29 matrix-and-values records, 30 to 35 type 10010 records. A get outside 1 to
// 33 or a set outside 2 to 35 does nothing and succeeds.
//
// Writing a solution (other than of type 7) links it: each file entry adds a solution reference
// to the segment of its file that holds the solution's start and, for a solution that positions
// its stations, gives the segment's station a solved position.
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

inline constexpr int MCDB_VECTOR_IMAGE = 8;
inline constexpr int MCDB_SOLUTION_IMAGE = 228;
inline constexpr int MCDB_FILE_ENTRY_IMAGE = 102;
inline constexpr int MCDB_VECTOR_ENTRY_IMAGE = 104;
inline constexpr int MCDB_MATRIX_IMAGE = 72;
inline constexpr int MCDB_MATRIX_VALUES_IMAGE = 58;
inline constexpr int MCDB_PARAMETER_IMAGE = 44;

// A solution of this type is stored but never linked to segments and stations.
inline constexpr std::int16_t SOLUTION_TYPE_UNLINKED = 7;
// Bit of the flag word: the solution positions its stations.
inline constexpr std::int32_t SOLUTION_POSITIONS = 1;
// File entries of this quality class or higher never position a station.
inline constexpr std::int16_t SOLUTION_NO_POSITION_CLASS = 200;

// One observable statistics entry of the summary.
struct SolutionStatistics {
    std::uint8_t code[2];        // the observable code, low byte first
    std::int32_t observations;   // summed observation count
    std::int32_t seconds;        // summed second count
    float rms;
};

// The summary block (field 5), laid out as the solution output fills it. Values the estimator
// writes as floats are kept as floats; the store keeps their four bytes unchanged.
struct SolutionSummary {
    GpsTime start;
    GpsTime end;
    std::int32_t accepted;           // positions flag: bit 0 of the flag word
    std::int16_t type;               // solution type
    float interval;                  // A: epoch interval
    std::int16_t options[5];         // B: models and masks
    float tests[6];                  // C 1-6: edit and ratio settings, variance test values
    float varianceFactor;            // C 7
    std::int32_t varianceTestPassed; // D, stored as 16 bits
    float ratio;                     // E
    std::int32_t spareF;             // F
    std::int32_t fixed;              // G, stored as 16 bits
    float precisionFigure;           // H
    std::int16_t statisticsCount;    // used entries, at most 6
    SolutionStatistics statistics[6];
    std::int16_t stationCount;       // I
    std::int32_t referenceFileId;    // J
    std::int16_t solutionCode;       // K
    std::int16_t satelliteCount;     // used bytes of satellites, at most 30
    std::uint8_t referenceSatellite; // L
    std::uint8_t satellites[30];
    std::uint8_t spareSatellites[3];
    std::int16_t matrixValuesCount;  // type 10009 records
    std::int16_t vectorCount;        // type 10007 records
    std::int16_t parameterCount;     // type 10010 records
    std::int32_t flags;              // the whole flag word
    std::uint8_t spare[4];
};
static_assert(sizeof(SolutionSummary) == 264);
static_assert(offsetof(SolutionSummary, accepted) == 32);
static_assert(offsetof(SolutionSummary, interval) == 40);
static_assert(offsetof(SolutionSummary, varianceFactor) == 80);
static_assert(offsetof(SolutionSummary, precisionFigure) == 100);
static_assert(offsetof(SolutionSummary, statistics) == 108);
static_assert(offsetof(SolutionSummary, stationCount) == 204);
static_assert(offsetof(SolutionSummary, matrixValuesCount) == 250);
static_assert(offsetof(SolutionSummary, flags) == 256);

struct McdbSolution {
    std::uint32_t address;
    std::int32_t vectorId;      // 2
    std::int32_t id;            // 1, key 5000, given at the first write
    std::int32_t stored;        // 3
    std::int32_t value;         // 4
    SolutionSummary summary;    // 5
    std::uint32_t subMember[5]; // current members in sets 20006 to 20010 (0 after every read)
};

// File entry (type 10006): the antenna position of one observation file.
struct SolutionFileEntry {
    std::int32_t fileId;
    std::int16_t qualityClass;
    double x, y, z;
    double covariance[9];
};

// Vector entry (type 10007).
struct SolutionVectorEntry {
    std::int32_t firstFileId;
    std::int32_t secondFileId;
    double dx, dy, dz;
    double covariance[9];
};

// Matrix (type 10008).
struct SolutionMatrix {
    double m[9];
};

// Matrix-and-values record (type 10009).
struct SolutionMatrixValues {
    std::int16_t first;
    std::int32_t second;
    std::int32_t third;
    std::uint8_t u1, u2;
    std::int16_t i1;
    double d1;
    std::int16_t i2;
    double values[4];
};

// Type 10010 record.
struct SolutionParameter {
    std::int32_t first;
    std::int32_t second;
    std::int16_t i1;
    double d1;
    std::int16_t i2;
    double values[3];
};

// Solutions of a vector, or of all (-1); mode MCDB_READ or MCDB_WRITE.
McdbRecordSet* mcdbsol_open(std::int32_t vectorId, std::int16_t mode);
// Stores a new vector record of that id and opens its (empty) solutions; a vector that exists
// already is refused (null).
McdbRecordSet* mcdbsol_open_vector(std::int32_t vectorId, std::int16_t mode);
// A new solution of the set's vector with that start, stored at once.
McdbNode* mcdbsol_new(McdbRecordSet* set, const GpsTime* start);
McdbNode* mcdbsol_move(McdbRecordSet* set, int motion);
McdbNode* mcdbsol_find_by_key(McdbRecordSet* set, std::int32_t solutionId);
int mcdbsol_get_field(McdbNode* node, int field, void* out);
int mcdbsol_set_field(McdbNode* node, int field, const void* in);
int mcdbsol_close(McdbRecordSet* set);
// Stores and links the solution; nothing (0) in a set opened for reading. 0 or -1.
int mcdbsol_write(McdbRecordSet* set, McdbNode* node);
// Deletes the vector's solutions (-1: all, with every station's solved position) and the
// references the segments hold to them. 0 or -1.
int mcdbsol_delete(std::int32_t vectorId);

// Copies the solution's sub-records of that kind whose leading values equal the non-zero filters
// (the first filter of 10009 compared as 8 bits), in set order, into out, which holds as many
// entries as the summary counts for the kind. count: the entries copied. 0 or -1.
int mcsol_collect_10009(McdbNode* node, std::int32_t first, std::int32_t second, std::int32_t third,
                        std::int16_t* count, SolutionMatrixValues* out);
int mcsol_collect_10010(McdbNode* node, std::int32_t first, std::int32_t second, std::int16_t* count,
                        SolutionParameter* out);

// ---- images (module "mcsol")
void mcsol_to_image(const McdbSolution* solution, std::uint8_t image[MCDB_SOLUTION_IMAGE]);
void mcsol_from_image(const std::uint8_t image[MCDB_SOLUTION_IMAGE], McdbSolution* solution);
void mcsol_file_entry_to_image(const SolutionFileEntry* e, std::uint8_t image[MCDB_FILE_ENTRY_IMAGE]);
void mcsol_file_entry_from_image(const std::uint8_t image[MCDB_FILE_ENTRY_IMAGE], SolutionFileEntry* e);
void mcsol_vector_entry_to_image(const SolutionVectorEntry* e, std::uint8_t image[MCDB_VECTOR_ENTRY_IMAGE]);
void mcsol_vector_entry_from_image(const std::uint8_t image[MCDB_VECTOR_ENTRY_IMAGE], SolutionVectorEntry* e);
void mcsol_matrix_values_to_image(const SolutionMatrixValues* e, std::uint8_t image[MCDB_MATRIX_VALUES_IMAGE]);
void mcsol_matrix_values_from_image(const std::uint8_t image[MCDB_MATRIX_VALUES_IMAGE], SolutionMatrixValues* e);
void mcsol_parameter_to_image(const SolutionParameter* e, std::uint8_t image[MCDB_PARAMETER_IMAGE]);
void mcsol_parameter_from_image(const std::uint8_t image[MCDB_PARAMETER_IMAGE], SolutionParameter* e);
// Stored milliseconds of week: seconds x 1000 rounded half away from zero.
std::uint32_t mcsol_milliseconds(double seconds);
