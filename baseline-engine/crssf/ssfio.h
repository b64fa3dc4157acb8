#pragma once
// The writers and readers of result records: one module per record family, each a fill of the
// memory record, a write (convert, then frame at the current file position with the type's fixed
// data length) and a read (the next framed record, which must be of the asked type, converted).
//
// Arguments of every write and read: the file, the caller's image buffer and its capacity in
// bytes (at least the record's data length; SSF_MAX_DATA always suffices), the record type, the
// memory record and its size. Results 0, or -1 traced with the module's name: an unknown type, a
// failing conversion, read or write; a read that meets another type than the one asked for.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// A figure stored into a 32-bit float of a result record: 0 below 1e-9 (negative values
// included), 1e9 above 1e9, itself otherwise.
double ssf_output_clamp(double value);
// week * 604800 + seconds rounded half away from zero.
std::int32_t ssf_integer_seconds(std::int16_t week, double seconds);
// The engine's creator text "%s %s" of its name and file version into the buffer (cut to
// size - 1 characters); the full text's length.
int ssf_creator_text(char* buffer, std::size_t size);

// --- pctlssf: the processing controls record (212) ---
int pctlssf_from_controls(const auto_control_t* controls, SsfControls* record);
int pctlssf_to_controls(const SsfControls* record, auto_control_t* controls);
int pctlssf_write(std::FILE* file, unsigned char* image, int capacity, SsfControls* record);
int pctlssf_read(std::FILE* file, unsigned char* image, int capacity, SsfControls* record);

// --- pfssf: the file header with its position series (255) and its epochs (26) ---
inline constexpr std::int16_t PFSSF_NO_REFERENCE = -99;
void pfssf_init_header(double latitude, double longitude, double height, std::int16_t state, std::int16_t startWeek,
                       double startSeconds, SsfPositionHeader* header);
void pfssf_add_epoch(SsfPositionHeader* header, std::int16_t week, double seconds, double latitude, double longitude,
                     double height, SsfPositionOffset* offset);
// Reads the first header of the file; a file without one gets an empty header appended.
int pfssf_open_header(std::FILE* file, SsfPositionHeader* header);
// Writes the header over the file's first header in place.
int pfssf_update_header(std::FILE* file, const SsfPositionHeader* header);
int pfssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize);
int pfssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
               std::size_t recordSize);

// --- solssf and ckssf: the solution records ---
// The frequency code of a combination (1, 2, 4, 5, 6 give 1, 2, 3, 5, 4), 0 for another.
std::int16_t solssf_frequency_code(std::int16_t combination);
// The solution type code of a kind and observable model code, 0 for another kind.
std::int16_t solssf_type_code(std::int16_t kind, std::int16_t model, int fixedKind);
// The calendar of week * 604800 + seconds + 315964800 s after 1970 without leap seconds: year,
// month, day, hour, minute, second, day of the year.
void solssf_calendar(std::int16_t week, double seconds, std::int16_t calendar[7]);
int solssf_fill_solution(const char* text, std::int16_t inProject, std::int16_t startWeek, double startSeconds,
                         std::int16_t endWeek, double endSeconds, std::int16_t combination, std::int16_t kind,
                         std::int16_t model, int fixedKind, std::int16_t stations, std::int16_t satellites,
                         SsfSolution* record);
int solssf_fill_stats(double interval, std::int16_t one, std::int16_t tropoModel, std::int32_t countA,
                      std::int32_t countB, double smallestRms, double elevationMask, double obsEditMultiplier,
                      double zero, SsfSolutionStats* record);
// The local clock read by the process time fill; null restores std::time.
void solssf_set_clock(std::time_t (*clock)());
int solssf_fill_process_time(std::int16_t ephemeris, std::int16_t value, SsfProcessTime* record);
// Types 112 (with the chain link first), 113, 122, 228, 234, 235, 236.
int solssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                 std::size_t recordSize);
int solssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize);
// Types 208 and 238 (with the chain link first).
int ckssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize);
int ckssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
               std::size_t recordSize);

// --- stassf, vecssf, trackssf: station, vector and tracking records ---
// The name is copied into a buffer the record owns (stassf_free_station releases it).
int stassf_fill_station(std::int16_t number, const char id[12], const char* name, std::int16_t index,
                        std::int16_t obsCode, double antennaHeight, SsfStation* record);
void stassf_free_station(SsfStation* record);
int stassf_fill_xyz(double x, double y, double z, SsfStationXyz* record);
int stassf_fill_llh(double latitude, double longitude, double height, SsfStationLlh* record);
// Types 114, 115, 116, 237.
int stassf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                 std::size_t recordSize);
int stassf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize);

int vecssf_fill_vector(std::int16_t first, std::int16_t second, std::int16_t number, std::int16_t fixed,
                       SsfVector* record);
int vecssf_fill_components(double dx, double dy, double dz, double sx, double sy, double sz, double figure,
                           SsfVectorComponents* record);
int vecssf_fill_ratio(double smallest, double scaled, double value, SsfRatio* record);
// The lower triangle of the matrix's m in-use rows, row by row, into values the record owns
// (vecssf_free_covariance releases them); -1 for a matrix whose triangle exceeds a record.
int vecssf_fill_covariance(const EngineMatrix* matrix, SsfCovariance* record);
void vecssf_free_covariance(SsfCovariance* record);
// Types 117, 118, 121, 139.
int vecssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                 std::size_t recordSize);
int vecssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                std::size_t recordSize);

int trackssf_fill_track_header(std::uint32_t file1, std::uint32_t file2, const GpsTime* start, const GpsTime* end,
                               std::uint16_t svCount, SsfTrackHeader* record);
int trackssf_fill_obs_file(std::uint32_t id, const char* name, const GpsTime* start, const GpsTime* end,
                           std::uint16_t svCount, float interval, float value292, std::uint32_t value300,
                           std::int8_t byte304, std::int8_t byte305, SsfObsFile* record);
int trackssf_fill_track_sv(std::uint16_t entry, std::uint16_t satellite, const GpsTime* earliest,
                           const GpsTime* latest, std::uint16_t count1, std::uint16_t count2, std::uint16_t count3,
                           SsfTrackSv* record);
// Tenths of a second after the reference, half up, in bits 0-29; bit 31 the start (end) flag,
// bit 30 the span flag.
int trackssf_pack_span(const GpsTime* reference, const GpsTime* start, const GpsTime* end, int startFlag, int endFlag,
                       int spanFlag, SsfTrackSpan* result);
int trackssf_fill_used_span(std::uint16_t satellite, const GpsTime* start, const GpsTime* end, SsfUsedSpan* record);
int trackssf_fill_receiver(std::int16_t typeCode, const char* text, SsfReceiver* record);
// Types 229, 230, 231, 232, 233, 240.
int trackssf_write(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                   std::size_t recordSize);
int trackssf_read(std::FILE* file, unsigned char* image, int capacity, std::int16_t type, void* record,
                  std::size_t recordSize);
