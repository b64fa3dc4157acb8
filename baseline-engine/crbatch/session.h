#pragma once
// Processing sessions: the session block, the run's session list and the session file.
//
// A session is the unit of work of a run: a name, the receiver data files, what is known of the
// stations and occupations, kinematic initialisation vectors, kinematic bases with their rovers,
// field sessions with their baselines and reference seeds, and observation edits. The host fills
// a block through the exported session calls; in batch work a session file says the same in
// statements, one a line ("File", "Station", "Position", "Segment", "Antenna", "Vector",
// "Session", "FieldSession", "Baseline", "RefSeed").
//
// A block owns its lists (each null until its first entry), and each list owns what its entries
// point to. The session list holds blocks by value; a block appended to it hands its lists over.
//
// Module state (statement table, session list, two reader flags) is touched only by the
// processing thread. Internal failures are traced (module "session") and answer -1 (null for the
// operations that answer a pointer); user errors of the file set the command error.
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/estimator/mcdbqry.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SESSION_NAME_MAX = 79;
inline constexpr std::size_t SESSION_STATION_MAX = 20;
inline constexpr std::size_t SESSION_ANTENNA_NAME_MAX = 40;
inline constexpr std::size_t SESSION_PATH_MAX = 255;

struct FerrixSession {
    char name[SESSION_NAME_MAX + 1];
    std::int16_t values[2];     // carried along by copies; not interpreted here
    DArray* files;              // of FerrixSessionFile; the index is the file's number in the block
    DArray* stations;           // of FerrixSessionStation
    DArray* segments;           // of FerrixSessionSegment
    DArray* initVectors;        // of FerrixInitVector
    DArray* results;            // of SessionResult
    DArray* kinematicBases;     // of FerrixKinematicBase
    DArray* fieldSessions;      // of FerrixFieldSession
    DArray* obsEdits;           // of FerrixObsEdit
};

struct FerrixSessionFile {
    char* fileName;     // the receiver data file
    char* dcFileName;   // the data collector file the results of this file go to, or null
    char* extraName;    // a further name the data collector writer records, or null
    std::int32_t id;    // "ID=" of the session file, the host's file key; 0 for none
};

struct FerrixSessionStation {
    char name[SESSION_STATION_MAX + 1];
    char newName[SESSION_STATION_MAX + 1];  // empty: keep the name
    StationPosition position;               // valid when positionGiven is 1
    std::int32_t positionGiven;
};
static_assert(sizeof(FerrixSessionStation) == 144);
static_assert(offsetof(FerrixSessionStation, position) == 48);

// The antenna set-up of an occupation (AntennaSetup) as the session gives it: antenna_type the
// catalogue's type code (-1 for none); height_method the height kind (2 true vertical, 1 measured
// by a method, 255 not given); setup_code the method (0 to 9, 0 with kind 2, 255 not given);
// height in metres; the rest 0.
struct FerrixSessionSegment {
    char* fileName;
    GpsTime time;                               // an instant inside the occupation
    char newStation[SESSION_STATION_MAX + 1];   // empty: keep the occupation's station
    std::int32_t hostOccupation;                // -1 when not given
    AntennaSetup antenna;
    std::int32_t antennaGiven;
};
static_assert(sizeof(FerrixSessionSegment) == 80);
static_assert(offsetof(FerrixSessionSegment, hostOccupation) == 48);
static_assert(offsetof(FerrixSessionSegment, antenna) == 52);

inline constexpr std::uint8_t INIT_VECTOR_STATIONS = 1;  // the ends are station names
inline constexpr std::uint8_t INIT_VECTOR_FILES = 2;     // the ends are data files at an epoch

struct FerrixInitVector {
    std::uint8_t kind;
    char* from;     // 21 bytes for kind 1, 256 for kind 2
    char* to;
    GpsTime time;   // kind 2: the epoch at which the vector holds
    double dx, dy, dz;
};

struct FerrixKinematicBase {
    std::int32_t baseFile;  // file number in the block
    DArray* rovers;         // of std::int32_t file numbers; null until the first rover
};

// The result list's entry (filled after processing).
struct SessionResult {
    std::int32_t partKind;
    std::uint32_t solutionIndex;
    char resultFile[260];
    std::uint8_t kind;               // 0 static, 1 kinematic
    std::int32_t secondOccupation;   // host occupation id of the second occupation
    char firstName[17];
    char secondName[17];
    std::uint8_t nameStatus;
    std::int32_t accepted;
};

// A "RefSeed": a reference station seeded from another field session (101 bytes).
struct FieldSessionSeed {
    char station[SESSION_STATION_MAX + 1];
    char fieldSession[SESSION_NAME_MAX + 1];
};
static_assert(sizeof(FieldSessionSeed) == 101);

// A "Baseline" of the session file (64 bytes).
struct FieldSessionBaseline {
    char from[SESSION_STATION_MAX + 1];
    char to[SESSION_STATION_MAX + 1];
    GpsTime time;
};
static_assert(sizeof(FieldSessionBaseline) == 64);
static_assert(offsetof(FieldSessionBaseline, time) == 48);

// A baseline the host adds (560 bytes).
struct FerrixSessionBaseline {
    char baseFile[256];
    char roverFile[256];
    GpsTime start;
    GpsTime end;
    std::int32_t firstHostId;
    std::int32_t secondHostId;
    std::int32_t flag;
    std::int32_t reserved;
};
static_assert(sizeof(FerrixSessionBaseline) == 560);
static_assert(offsetof(FerrixSessionBaseline, start) == 512);
static_assert(offsetof(FerrixSessionBaseline, end) == 528);
static_assert(offsetof(FerrixSessionBaseline, flag) == 552);

struct FerrixFieldSession {
    char name[SESSION_NAME_MAX + 1];
    char referenceStation[SESSION_STATION_MAX + 1];
    StationPosition referencePosition;
    DArray* seeds;          // of FieldSessionSeed
    DArray* baselines;      // of FieldSessionBaseline (session file)
    DArray* hostBaselines;  // of FerrixSessionBaseline (host)
};

// ---- the session list

// Frees an old statement table, builds the statement table and an empty session list; 0 or -1.
int session_init();
// Frees the statement table, every block's lists and the session list.
void session_free_all();
int session_count();
// The first (next) block of the list, which becomes the current one; null at the end.
FerrixSession* session_first();
FerrixSession* session_next();
// The current block of the list; null when there is none.
FerrixSession* session_current();
// The block's name; null for a null block.
const char* session_name(const FerrixSession* block);
// Appends a copy of the block (name, values and list pointers) to the list; the lists then belong
// to the session list. 0 or -1.
int session_append(const FerrixSession* block);
// Appends a block with the name (cut to 79 characters) and one data file; 0 or -1.
int session_new_single(const char* dataFileName, const char* sessionName);
// A newly allocated block (free it with session_free_block and std::free) with a copy of every
// list and of everything the entries own, so that either block may be freed alone; null for a
// null block or when memory runs out.
FerrixSession* session_copy_block(const FerrixSession* block);
// Frees the block's lists with what their entries own and sets the pointers to null.
void session_free_block(FerrixSession* block);
void session_free_files(DArray* files);
void session_free_stations(DArray* stations);
void session_free_segments(DArray* segments);
void session_free_init_vectors(DArray* vectors);
void session_free_results(DArray* results);
void session_free_bases(DArray* bases);
void session_free_fields(DArray* fields);
// Sets the batch flag SkipFileChecks.
void session_skip_file_checks();

// The entry at the index of a list of the block, or null (no list, index outside).
void* session_entry(DArray* list, std::int32_t index);

// ---- the session file

// Reads a session file into the session list: 0, or -1 with the command error set (an unreadable
// file is traced and sets none). What was read before a failing line stays in the list.
int session_read_file(const char* path);
// 1 when a line of the text file before a Ctrl-Z line starts with a statement word; else 0.
int session_file_check(const char* path);

// Statement handlers (statement word, argument text or null): 0, or -1 (with the command error
// set for a user error).
int session_file_stmt(const char* word, const char* args);
int session_station_stmt(const char* word, const char* args);
int session_position_stmt(const char* word, const char* args);
int session_segment_stmt(const char* word, const char* args);
int session_antenna_stmt(const char* word, const char* args);
int session_vector_stmt(const char* word, const char* args);
int session_session_stmt(const char* word, const char* args);
int session_fieldsession_stmt(const char* word, const char* args);
int session_baseline_stmt(const char* word, const char* args);
int session_refseed_stmt(const char* word, const char* args);

// Texts of the session file reader.
inline constexpr std::uint16_t SESSION_TEXT_READING = 22134;
inline constexpr std::uint16_t SESSION_TEXT_STATEMENT = 22135;
inline constexpr std::uint16_t SESSION_TEXT_FILE_NAME = 22136;
inline constexpr std::uint16_t SESSION_TEXT_STATION_NAME = 22137;
inline constexpr std::uint16_t SESSION_TEXT_NO_STATION = 22138;
inline constexpr std::uint16_t SESSION_TEXT_LATITUDE = 22139;
inline constexpr std::uint16_t SESSION_TEXT_LONGITUDE = 22140;
inline constexpr std::uint16_t SESSION_TEXT_ANTENNA_HEIGHT = 22141;
inline constexpr std::uint16_t SESSION_TEXT_NO_SEGMENT = 22142;
inline constexpr std::uint16_t SESSION_TEXT_ANTENNA_NAME = 22143;
inline constexpr std::uint16_t SESSION_TEXT_METHOD = 22144;
inline constexpr std::uint16_t SESSION_TEXT_SESSION_ECHO = 22145;
inline constexpr std::uint16_t SESSION_TEXT_FIELD_ECHO = 22150;
inline constexpr std::uint16_t SESSION_TEXT_BASELINE_FROM = 22151;
inline constexpr std::uint16_t SESSION_TEXT_BASELINE_TO = 22152;
inline constexpr std::uint16_t SESSION_TEXT_BASELINE_TIME = 22153;
inline constexpr std::uint16_t SESSION_TEXT_SEED_STATION = 22154;
inline constexpr std::uint16_t SESSION_TEXT_SEED_FIELD = 22155;

// Frees everything and forgets the reader flags (tests).
void session_reset_state();
