#pragma once
// The host's session calls: before a run the host creates a session block, names it, registers
// its receiver data files with its own keys, declares kinematic bases and rovers, opens a field
// session with the baselines to process, and adds kinematic initialisation vectors and
// observation edits. The host only holds the block's address.
//
// Every call checks its pointers: a null session, path or record is traced (module "FERRIXSES")
// and changes nothing. The calls are made on the host's thread before the run starts; the run
// works on its own copy of the block.
//
// The same data file is found again by an equal path, or by a path that names the same file
// (device and inode); letter case counts.
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/userutil.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
// The record of ferrix_SessionAddBaseline (564 bytes, little-endian). A host that sends the
// record padded to 568 bytes sends the same fields.
struct FerrixBaselineRequest {
    char baseFile[256];
    char roverFile[256];
    std::int32_t baseKey;
    std::int32_t roverKey;
    std::int32_t firstHostId;
    std::int32_t secondHostId;
    GpsTime start;
    GpsTime end;
    std::int32_t flag;
};
#pragma pack(pop)
static_assert(sizeof(FerrixBaselineRequest) == 564);
static_assert(offsetof(FerrixBaselineRequest, roverFile) == 256);
static_assert(offsetof(FerrixBaselineRequest, baseKey) == 512);
static_assert(offsetof(FerrixBaselineRequest, roverKey) == 516);
static_assert(offsetof(FerrixBaselineRequest, firstHostId) == 520);
static_assert(offsetof(FerrixBaselineRequest, secondHostId) == 524);
static_assert(offsetof(FerrixBaselineRequest, start) == 528);
static_assert(offsetof(FerrixBaselineRequest, end) == 544);
static_assert(offsetof(FerrixBaselineRequest, flag) == 560);

// The record of ferrix_SessionAddKinematicInitVector (560 bytes): kind 1 names two points, kind
// 2 two receiver data files at an epoch.
struct FerrixInitVectorRequest {
    std::uint8_t kind;
    std::uint8_t pad[7];
    union {
        struct {
            char from[21];
            char to[21];
        } points;
        struct {
            char from[256];
            char to[256];
        } files;
    };
    GpsTime epoch;
    double vector[3];
};
static_assert(sizeof(FerrixInitVectorRequest) == 560);
static_assert(offsetof(FerrixInitVectorRequest, points) == 8);
static_assert(offsetof(FerrixInitVectorRequest, points.to) == 29);
static_assert(offsetof(FerrixInitVectorRequest, files.to) == 264);
static_assert(offsetof(FerrixInitVectorRequest, epoch) == 520);
static_assert(offsetof(FerrixInitVectorRequest, vector) == 536);

// A new zero-filled block, or null when memory is short.
FERRIX_API FerrixSession* ferrix_CreateSession();
// Frees the block with its lists and texts (a run works on its own copy).
FERRIX_API void ferrix_DeleteSession(FerrixSession* session);
// Keeps at most 79 bytes of the name, cut at a character boundary.
FERRIX_API void ferrix_SessionSetName(FerrixSession* session, const char* name);
// Appends a file entry with a copy of the path and the key (no search): its index, or -1.
FERRIX_API std::int32_t ferrix_SessionAddFile(FerrixSession* session, const char* path, std::int32_t key);
// Creates the field session list with one empty field session unless the list exists.
FERRIX_API void ferrix_SessionCreateFieldSession(FerrixSession* session);
// Appends the baseline to the last field session (created when there is none), then registers
// the base file and the rover file with their keys unless they are registered.
FERRIX_API void ferrix_SessionAddBaseline(FerrixSession* session, const FerrixBaselineRequest* request);
// Registers the file (when new) and declares it a kinematic base (once).
FERRIX_API void ferrix_SessionAddKinematicBase(FerrixSession* session, const char* path, std::int32_t key);
// Attaches the rover (registered when new) to the declared base, once; nothing for a base that
// was not declared.
FERRIX_API void ferrix_SessionAddKinematicRover(FerrixSession* session, const char* basePath, const char* roverPath,
                                                std::int32_t roverKey);
// Appends the vector of kind 1 or 2; another kind adds nothing.
FERRIX_API void ferrix_SessionAddKinematicInitVector(FerrixSession* session, const FerrixInitVectorRequest* request);
// Appends a copy of the edit.
FERRIX_API void ferrix_SessionAddObsEdit(FerrixSession* session, const FerrixObsEdit* edit);

// The index of the session's entry for the file, or -1.
std::int32_t ferrix_session_find_file(const FerrixSession* session, const char* path);
