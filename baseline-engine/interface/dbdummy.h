#pragma once
// The engine's project database API (module "dbdummy"): no database stands behind it. Seven
// functions ask the host through the engine window's query message (sub-codes 1 to 6) and turn
// its answers into the engine's records; db_FreeList frees lists; the other 94 answer "not
// available". Outside a run there is no engine window and every question answers 2.
//
// Statuses: 0 success, 2 failure, not found or end of list, 5 not available. A host answer counts
// only when the host returns exactly 1; otherwise the output record is left untouched.
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/userutil.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t DB_OK = 0;
inline constexpr std::int32_t DB_FAILED = 2;
inline constexpr std::int32_t DB_NOT_AVAILABLE = 5;

// Query sub-codes.
inline constexpr std::int32_t DBQ_FILE = 1;
inline constexpr std::int32_t DBQ_OCCUPATION = 2;
inline constexpr std::int32_t DBQ_POINT_OF_OCCUPATION = 3;
inline constexpr std::int32_t DBQ_OCCUPATIONS_OF_FILE = 4;
inline constexpr std::int32_t DBQ_POINT = 5;
inline constexpr std::int32_t DBQ_OCCUPATIONS_OF_POINT = 6;

// Seconds since 1970-01-01 of a GPS time.
inline double gps_time_to_1970(const GpsTime& t) { return t.week * 604800.0 + t.seconds + 315964800.0; }

#pragma pack(push, 1)
// The engine's point record (139 bytes).
struct DbPointRecord {
    std::uint8_t reserved0[16];
    char name[22];
    char description[52];
    char code[10];
    std::int32_t id;
    double latitude;   // degrees
    double longitude;  // degrees
    double height;
    std::int16_t positionKind;
    std::uint32_t flags;
    std::uint8_t filled;
    std::uint8_t reserved135[4];
};
static_assert(sizeof(DbPointRecord) == 139);
static_assert(offsetof(DbPointRecord, name) == 16);
static_assert(offsetof(DbPointRecord, description) == 38);
static_assert(offsetof(DbPointRecord, code) == 90);
static_assert(offsetof(DbPointRecord, id) == 100);
static_assert(offsetof(DbPointRecord, latitude) == 104);
static_assert(offsetof(DbPointRecord, height) == 120);
static_assert(offsetof(DbPointRecord, positionKind) == 128);
static_assert(offsetof(DbPointRecord, flags) == 130);
static_assert(offsetof(DbPointRecord, filled) == 134);

// The engine's observation file record (168 bytes).
struct DbFileRecord {
    std::int32_t key;
    std::uint8_t reserved4[12];
    std::int32_t start;  // seconds since 1970
    std::int32_t end;
    std::uint32_t flags;
    std::uint8_t reserved28[80];
    char receiver[12];
    char receiverModel[21];  // always empty; its last byte is the family's
    std::uint8_t family;
    float interval;
    std::uint8_t reserved146[4];
    std::int32_t option1;
    std::int32_t option2;
    std::int32_t option3;
    std::uint8_t reserved162[6];
};
static_assert(sizeof(DbFileRecord) == 168);
static_assert(offsetof(DbFileRecord, start) == 16);
static_assert(offsetof(DbFileRecord, flags) == 24);
static_assert(offsetof(DbFileRecord, receiver) == 108);
static_assert(offsetof(DbFileRecord, receiverModel) == 120);
static_assert(offsetof(DbFileRecord, family) == 141);
static_assert(offsetof(DbFileRecord, interval) == 142);
static_assert(offsetof(DbFileRecord, option1) == 150);
static_assert(offsetof(DbFileRecord, option3) == 158);

// The engine's occupation record (46 bytes).
struct DbOccupationRecord {
    std::int32_t id;
    std::int32_t base;        // the first time, seconds since 1970, truncated
    std::int32_t offsets[4];  // each time minus the base, milliseconds
    std::uint32_t flags;
    float antennaHeight;
    std::uint8_t methodKind;  // 2 for a method of 0 or more, else 1
    std::int8_t method;
    std::int16_t antennaType;
    std::uint8_t reserved36[10];
};
static_assert(sizeof(DbOccupationRecord) == 46);
static_assert(offsetof(DbOccupationRecord, flags) == 24);
static_assert(offsetof(DbOccupationRecord, antennaHeight) == 28);
static_assert(offsetof(DbOccupationRecord, methodKind) == 32);
static_assert(offsetof(DbOccupationRecord, antennaType) == 34);
#pragma pack(pop)

// ---- the records exchanged with the host (EngineQuery; the first field the sub-code)

struct QueryFile {  // sub-code 1, 120 bytes
    std::int32_t subCode;
    std::int32_t key;
    std::uint32_t flags;
    std::uint8_t pad12[4];
    GpsTime start;
    GpsTime end;
    std::int32_t family;
    std::uint8_t pad52[4];
    double interval;
    std::int32_t option1;
    std::int32_t option2;
    std::int32_t option3;
    char receiver[41];
    std::uint8_t pad117[3];
};
static_assert(sizeof(QueryFile) == 120);
static_assert(offsetof(QueryFile, start) == 16);
static_assert(offsetof(QueryFile, family) == 48);
static_assert(offsetof(QueryFile, interval) == 56);
static_assert(offsetof(QueryFile, option1) == 64);
static_assert(offsetof(QueryFile, receiver) == 76);

struct QueryOccupation {  // sub-code 2, 96 bytes
    std::int32_t subCode;
    std::int32_t id;
    GpsTime times[4];
    std::uint32_t flags;
    std::uint8_t pad76[4];
    double antennaHeight;
    std::int8_t method;
    std::uint8_t pad89;
    std::int16_t antennaType;
    std::uint8_t pad92[4];
};
static_assert(sizeof(QueryOccupation) == 96);
static_assert(offsetof(QueryOccupation, times) == 8);
static_assert(offsetof(QueryOccupation, flags) == 72);
static_assert(offsetof(QueryOccupation, antennaHeight) == 80);
static_assert(offsetof(QueryOccupation, method) == 88);
static_assert(offsetof(QueryOccupation, antennaType) == 90);

#pragma pack(push, 2)
struct QueryPointFields {
    std::int32_t id;
    std::uint32_t flags;
    char name[21];
    char description[51];
    char code[9];
    std::uint8_t pad[7];
    double latitude;
    double longitude;
    double height;
    std::int16_t positionKind;
};
struct QueryPointOfOccupation {  // sub-code 3, 136 bytes
    std::int32_t subCode;
    std::int32_t occupation;
    QueryPointFields point;
    std::uint8_t tail[6];
};
struct QueryPoint {  // sub-code 5, 128 bytes
    std::int32_t subCode;
    QueryPointFields point;
    std::uint8_t tail[2];
};
#pragma pack(pop)
static_assert(sizeof(QueryPointFields) == 122);
static_assert(offsetof(QueryPointFields, name) == 8);
static_assert(offsetof(QueryPointFields, description) == 29);
static_assert(offsetof(QueryPointFields, code) == 80);
static_assert(offsetof(QueryPointFields, latitude) == 96);
static_assert(offsetof(QueryPointFields, positionKind) == 120);
static_assert(sizeof(QueryPointOfOccupation) == 136);
static_assert(offsetof(QueryPointOfOccupation, point) + offsetof(QueryPointFields, latitude) == 104);
static_assert(sizeof(QueryPoint) == 128);
static_assert(offsetof(QueryPoint, point) + offsetof(QueryPointFields, name) == 12);

// A list of occupation identifiers, also the query of sub-codes 4 and 6.
struct DbList {
    std::int32_t subCode;
    std::int32_t owner;     // observation file key (4) or point identifier (6)
    std::int32_t count;     // set by the host
    std::int32_t position;  // the next identifier to return
    std::int32_t* ids;
};
static_assert(offsetof(DbList, ids) == 16);

// Search kinds of db_ReadPoint and the list kind of the list functions.
inline constexpr std::int32_t DB_BY_NAME = 1;
inline constexpr std::int32_t DB_BY_CODE = 3;
inline constexpr std::int32_t DB_BY_ID = 4;
inline constexpr std::int32_t DB_LIST_OCCUPATIONS = 7;

FERRIX_API std::int32_t db_ReadPoint(void* db, DbPointRecord* record, std::int32_t kind);
FERRIX_API std::int32_t db_ReadCDB(void* db, DbFileRecord* record, std::int32_t unused);
FERRIX_API std::int32_t db_ListOCCinCDB(void* db, DbList** list, const std::int32_t* fileKey, std::int32_t kind);
FERRIX_API std::int32_t db_ListOCCinPoint(void* db, DbList** list, const DbPointRecord* point, std::int32_t kind);
FERRIX_API std::int32_t db_GetNextOCC(void* db, DbList* list, DbOccupationRecord* record);
FERRIX_API std::int32_t db_GetPointownerofOCC(void* db, DbPointRecord* record, std::int32_t occupation);
FERRIX_API std::int32_t db_FreeList(void* db, DbList** list);
// Switches the engine's use of the db_ functions off for the rest of the process.
FERRIX_API void ferrix_DisableProjectDatabase();

// The names of the 94 functions that answer DB_NOT_AVAILABLE, and their count.
extern const char* const DBDUMMY_NOT_AVAILABLE[];
inline constexpr int DBDUMMY_NOT_AVAILABLE_COUNT = 94;
