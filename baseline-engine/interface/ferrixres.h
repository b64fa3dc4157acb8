#pragma once
// The engine's exported readers of result files: event positions, station names and positions of
// a solution, satellite tracking, residuals, code-kinematic quality, antenna models and receiver
// records, read without a run.
//
// The kind flag of the solution readers chooses the heads that number the solutions: non-zero
// counts the static heads (112), zero the point solution heads (238).
//
// Records without pointers keep their byte layout (checked below); the others hold their fields
// in order. Every count and distance read from a file is checked against the bytes the file holds
// before anything is allocated or skipped, and a record of another type where one of a run is
// expected fails the read. Failures are traced under "FERRIXRES"; every reader closes what it
// opened. The cursors' files must come from ferrix_OpenFile.
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/userutil.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct EngineList;
struct UsedTracking;

// One event mark of a point solution, from its event record (220) in memory form:
//   number       <- the first value of the event mark (offset 2), widened
//   mark         <- the second value of the event mark (offset 4), widened
//   kind         <- the third value of the event mark (offset 91), widened (the record holds no
//                   32-bit field; the kind is that 16-bit value)
//   time         <- the point solution's start week (one more at each wrap of the seconds) and the
//                   record's seconds (offset 6)
//   value32/36   <- the first two of the three 16-bit values (offsets 14 and 16), widened
//   vector       <- the first three doubles (offsets 20, 28, 36)
//   values       <- the last two doubles (offsets 44, 52)
//   covariance   <- the six floats (xx, xy, yy, xz, yz, zz) as a mirrored 3 x 3 matrix
//   solutionType <- the first code byte (offset 84): 1..8 give 1, 1, 0, 2, 3, 0, 0, 4; else 0
//   frequency    <- the second code byte (offset 85): 1..6 kept; else 0
struct FerrixSsfEvent {
    std::int32_t number;
    std::int32_t mark;
    std::int32_t kind;
    std::int32_t reserved12;
    GpsTime time;
    std::int32_t value32;
    std::int32_t value36;
    double vector[3];
    double values[2];
    double covariance[9];
    std::int32_t solutionType;
    std::int32_t frequency;
};
static_assert(sizeof(FerrixSsfEvent) == 160);
static_assert(offsetof(FerrixSsfEvent, time) == 16);
static_assert(offsetof(FerrixSsfEvent, value32) == 32);
static_assert(offsetof(FerrixSsfEvent, vector) == 40);
static_assert(offsetof(FerrixSsfEvent, values) == 64);
static_assert(offsetof(FerrixSsfEvent, covariance) == 80);
static_assert(offsetof(FerrixSsfEvent, solutionType) == 152);
static_assert(offsetof(FerrixSsfEvent, frequency) == 156);

struct FerrixSsfEventSet {
    std::int32_t zero;
    char station[21];
    char file1[256];
    char file2[256];
    double reference[3];
    std::int32_t count;
    FerrixSsfEvent* events;
};

struct FerrixSsfEvents {
    char path[256];
    std::int32_t count;
    FerrixSsfEventSet* sets;
};

struct FerrixResidualStats {
    std::int32_t count;
    std::uint8_t zero[28];
    std::uint16_t lastCode;  // kind in the low byte, combination in the high byte
    std::int32_t lastStage;  // number of stages minus 1
    std::int32_t lastKind6;  // index of the last stage of kind 6, or -1
    GpsTime start;
    GpsTime end;
    double interval;
    float smallest;
    float largest;
};
static_assert(sizeof(FerrixResidualStats) == 96);
static_assert(offsetof(FerrixResidualStats, lastCode) == 32);
static_assert(offsetof(FerrixResidualStats, lastStage) == 36);
static_assert(offsetof(FerrixResidualStats, lastKind6) == 40);
static_assert(offsetof(FerrixResidualStats, start) == 48);
static_assert(offsetof(FerrixResidualStats, end) == 64);
static_assert(offsetof(FerrixResidualStats, interval) == 80);
static_assert(offsetof(FerrixResidualStats, smallest) == 88);
static_assert(offsetof(FerrixResidualStats, largest) == 92);

struct FerrixResidualCursor {
    std::int32_t satellite;
    std::int32_t key1;  // stage indexes wanted
    std::int32_t key2;
    GpsTime base;
    double interval;
    std::FILE* file;
    long position;
};

struct FerrixResidual {
    double residual;
    GpsTime time;
    std::int32_t key;
    std::int32_t reserved;
};
static_assert(sizeof(FerrixResidual) == 32);
static_assert(offsetof(FerrixResidual, time) == 8);
static_assert(offsetof(FerrixResidual, key) == 24);

// Quality of the epochs (208) of a point solution: the residual RMS (offset 34) is the first
// value, the precision factor (offset 42) the second, the satellite count (offset 50) the count;
// the code bytes are the solution kind (offset 80) and the second code (offset 81).
struct FerrixCkQualityStats {
    std::uint16_t lastCode;
    std::int32_t otherCode;
    GpsTime start;
    GpsTime end;
    double interval;
    double largestFirst;
    double largestSecond;
};
static_assert(sizeof(FerrixCkQualityStats) == 64);
static_assert(offsetof(FerrixCkQualityStats, otherCode) == 4);
static_assert(offsetof(FerrixCkQualityStats, start) == 8);
static_assert(offsetof(FerrixCkQualityStats, end) == 24);
static_assert(offsetof(FerrixCkQualityStats, interval) == 40);
static_assert(offsetof(FerrixCkQualityStats, largestFirst) == 48);
static_assert(offsetof(FerrixCkQualityStats, largestSecond) == 56);

struct FerrixCkQualityCursor {
    std::int32_t week;
    double seconds;
    double value;
    std::FILE* file;
    long position;
};

struct FerrixCkQualityDatum {
    std::uint8_t codes[2];
    double first;
    double second;
    std::int32_t count;
    GpsTime time;
};
static_assert(sizeof(FerrixCkQualityDatum) == 48);
static_assert(offsetof(FerrixCkQualityDatum, first) == 8);
static_assert(offsetof(FerrixCkQualityDatum, second) == 16);
static_assert(offsetof(FerrixCkQualityDatum, count) == 24);
static_assert(offsetof(FerrixCkQualityDatum, time) == 32);

// The events of every point solution; null when no solution has events, and on failure.
FERRIX_API FerrixSsfEvents* ferrix_GetSSFEvents(const char* path);
FERRIX_API void ferrix_FreeSSFEvents(FerrixSsfEvents* events);
// Names (21 bytes) and positions (3 doubles) of the n-th solution's stations; each output may be
// null. 0 or -1.
FERRIX_API int ferrix_GetSolutionOccupationInfo(const char* path, int n, int kind, char* name1, char* name2,
                                                double* position1, double* position2);
// Both stations' tracking combined, as the tracking lists of the phase store; null on failure.
FERRIX_API EngineList* ferrix_GetCombinedTracking(const char* path);
FERRIX_API void ferrix_DeleteCombinedTracking(EngineList* list);
FERRIX_API UsedTracking* ferrix_GetUsedTracking(const char* path, int n, int kind);
FERRIX_API void ferrix_DeleteUsedTracking(UsedTracking* tracking);
// The statistics of the n-th solution's residuals; the file position of its first residual
// record, or -1.
FERRIX_API long ferrix_GetResidualStats(const char* path, int n, int kind, FerrixResidualStats* stats);
FERRIX_API FerrixResidualCursor* ferrix_FirstResidualPosition(std::FILE* file, long position, int satellite,
                                                             int key1, int key2, int week, double seconds,
                                                             double interval);
// The cursor while a residual was delivered; at the end the cursor is freed and *cursor null.
FERRIX_API FerrixResidualCursor* ferrix_NextResidual(FerrixResidualCursor** cursor, FerrixResidual* residual);
// The statistics of the n-th point solution's epochs; the file position of its first epoch
// record, or -1.
FERRIX_API long ferrix_GetCKQualityStats(const char* path, int n, FerrixCkQualityStats* stats);
FERRIX_API FerrixCkQualityCursor* ferrix_FirstCKQualityPosition(std::FILE* file, long position, int week,
                                                               double seconds, double value);
FERRIX_API FerrixCkQualityCursor* ferrix_NextCKQualityData(FerrixCkQualityCursor** cursor,
                                                           FerrixCkQualityDatum* datum);
FERRIX_API std::FILE* ferrix_OpenFile(const char* path, const char* mode);
FERRIX_API int ferrix_CloseFile(std::FILE* file);
FERRIX_API int ferrix_GetSolutionEphemerisType(const char* path, int n, int kind);
// values[0] the ephemeris type, values[1] the solution flag word's bit 0x08 (0 or 8).
FERRIX_API int ferrix_GetAuxSolutionInfo(const char* path, int n, int kind, std::int32_t* values);
// The model name (21 bytes) of the n-th antenna record (n from 1) after the index-th head of the
// kind (1: static heads, else point solution heads).
FERRIX_API int ferrix_GetStationAntennaModel(const char* path, int index, int kind, int n, char* text);
FERRIX_API int ferrix_GetReceiverInfo(const char* path, int n, std::int16_t* type, char* text, int size);
FERRIX_API int ferrix_GetReceiverDatFileName(const char* path, int n, char* text, int size);
