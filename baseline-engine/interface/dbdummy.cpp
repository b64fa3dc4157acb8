// The project database API of the engine, answered by the host.
#include "baseline-engine/interface/dbdummy.h"

#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace dbdummy_impl {

constexpr const char* kDbModule = "dbdummy";

// Gives the result to return in the same statement that traces the line. Null arguments and failed
// allocations go through here; a query the host does not answer returns DB_FAILED without a trace.
std::int32_t dbTrace(int line)
{
    trace_error(kDbModule, line);
    return DB_FAILED;
}

// Sends the query to the engine window; true only when the host answered (result exactly 1).
bool ask(std::int32_t subCode, void* record)
{
    HWND window = engine_window();
    if (!window) return false;
    // SendMessage returns only after the window has handled the message, so the record may live on
    // the caller's stack and the host's answer is in it when the call comes back.
    return SendMessage(window, ENGINE_QUERY_MESSAGE, static_cast<WPARAM>(subCode), reinterpret_cast<LPARAM>(record)) == 1;
}

// Copies a fixed text field of the host (perhaps not terminated) into a field of the engine.
void copyField(char* out, std::size_t max, const char* in, std::size_t inSize)
{
    // strnlen keeps the read inside the host's field even when no terminator is found; the string
    // then supplies the terminator for the copy.
    const std::string text(in, strnlen(in, inSize));
    bch_copy_cut(out, max, text.c_str());
}

// Shared by both point queries. The whole record is cleared first, so nothing the caller had in
// it, the search key included, outlives a successful answer. Each text limit is two below the size
// of its field: 20 of 22, 50 of 52, 8 of 10.
void fillPoint(DbPointRecord* record, const QueryPointFields& p)
{
    std::memset(record, 0, sizeof *record);
    copyField(record->name, 20, p.name, sizeof p.name);
    copyField(record->description, 50, p.description, sizeof p.description);
    copyField(record->code, 8, p.code, sizeof p.code);
    record->id = p.id;
    record->latitude = p.latitude;
    record->longitude = p.longitude;
    record->height = p.height;
    record->positionKind = p.positionKind;
    record->flags = p.flags;
    record->filled = 1;
}

// Milliseconds between two instants, in 64 bits and saturated to the 32-bit field.
std::int32_t offsetMs(double seconds1970, std::int32_t base)
{
    // Truncates toward zero: with base 1000, an instant of 1000.75 gives 750. An instant before
    // the base gives a negative offset.
    const double ms = std::trunc((seconds1970 - static_cast<double>(base)) * 1000.0);
    // The negated comparison also catches NaN, which would otherwise reach the integer cast, where
    // it is undefined. The 32-bit field holds a little under 25 days of milliseconds; anything
    // longer stays at the limit.
    if (!(ms < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return std::numeric_limits<std::int32_t>::max();
    if (!(ms > static_cast<double>(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(ms));
}

// Drops the fraction and holds the result within 32 bits, with the same NaN handling as offsetMs.
// Week 2000, second 0.5 becomes 1525564800.
std::int32_t seconds32(double seconds1970)
{
    const double t = std::trunc(seconds1970);
    if (!(t < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return std::numeric_limits<std::int32_t>::max();
    if (!(t > static_cast<double>(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

// Asks the host twice with the same record: first for the count, with ids still null, then again
// with an array of that size to fill. On success the caller owns the list and releases it with
// db_FreeList; on failure nothing stays allocated and *out is not written.
std::int32_t listOccupations(DbList** out, std::int32_t subCode, std::int32_t owner, std::int32_t kind)
{
    auto* list = static_cast<DbList*>(std::calloc(1, sizeof(DbList)));
    if (!list) return dbTrace(__LINE__);
    list->owner = owner;
    // A wrong list kind is refused before the host is asked anything.
    if (kind != DB_LIST_OCCUPATIONS || !engine_window() || !ask(subCode, list) || list->count < 0) {
        std::free(list);
        return DB_FAILED;
    }
    // The extra element keeps the size above zero when the count is 0, so a null result can only
    // mean that memory ran out. An empty list is thus a success, and its first db_GetNextOCC
    // reports the end.
    list->ids = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(list->count) + 1, sizeof(std::int32_t)));
    if (!list->ids) {
        std::free(list);
        return dbTrace(__LINE__);
    }
    // The second query may overwrite the count, so the size the array was allocated for is kept
    // apart.
    const std::int32_t count = list->count;
    if (!ask(subCode, list)) {
        std::free(list->ids);
        std::free(list);
        return DB_FAILED;
    }
    // With room for 5, an answer of 3 stands, while 7 or -1 goes back to 5. Identifiers the host
    // did not write remain 0 from calloc.
    if (list->count < 0 || list->count > count) list->count = count;  // never past the array
    list->position = 0;
    *out = list;
    return DB_OK;
}

}  // namespace dbdummy_impl

using namespace dbdummy_impl;

// The record is input and output: the kind selects which of its fields is the search key, and a
// successful answer replaces all of it.
std::int32_t db_ReadPoint(void*, DbPointRecord* record, std::int32_t kind)
{
    if (!record) return dbTrace(__LINE__);
    QueryPoint q{};
    if (kind == DB_BY_NAME)
        copyField(q.point.name, 20, record->name, sizeof record->name);
    else if (kind == DB_BY_CODE)
        copyField(q.point.name, 20, record->code, 20);  // up to 20 characters from the code's offset
    else if (kind == DB_BY_ID)
        q.point.id = record->id;
    else
        return DB_FAILED;
    if (!ask(DBQ_POINT, &q)) return DB_FAILED;
    fillPoint(record, q.point);
    return DB_OK;
}

std::int32_t db_ReadCDB(void*, DbFileRecord* record, std::int32_t)
{
    if (!record) return dbTrace(__LINE__);
    QueryFile q{};
    q.key = record->key;
    if (!ask(DBQ_FILE, &q)) return DB_FAILED;
    // The key must be saved before the memset and put back after it, because the caller's record
    // is its only source here.
    const std::int32_t key = record->key;
    std::memset(record, 0, sizeof *record);
    record->key = key;
    // The conversion takes no leap seconds into account.
    record->start = seconds32(gps_time_to_1970(q.start));
    record->end = seconds32(gps_time_to_1970(q.end));
    record->flags = q.flags;
    copyField(record->receiver, 11, q.receiver, sizeof q.receiver);
    // Only the low byte fits the record: 300 would be stored as 44.
    record->family = static_cast<std::uint8_t>(q.family & 0xFF);
    record->interval = static_cast<float>(q.interval);
    record->option1 = q.option1 ? 1 : 0;
    record->option2 = q.option2 ? 1 : 0;
    record->option3 = q.option3 ? 1 : 0;
    return DB_OK;
}

std::int32_t db_ListOCCinCDB(void*, DbList** list, const std::int32_t* fileKey, std::int32_t kind)
{
    if (!list || !fileKey) return dbTrace(__LINE__);
    return listOccupations(list, DBQ_OCCUPATIONS_OF_FILE, *fileKey, kind);
}

// Only the id of the point record is used, so the other fields need not be filled.
std::int32_t db_ListOCCinPoint(void*, DbList** list, const DbPointRecord* point, std::int32_t kind)
{
    if (!list || !point) return dbTrace(__LINE__);
    return listOccupations(list, DBQ_OCCUPATIONS_OF_POINT, point->id, kind);
}

// Steps through a list from either list function, with one host query per call. The end of the
// list and an unanswered query both return DB_FAILED; comparing position with count tells them
// apart.
std::int32_t db_GetNextOCC(void*, DbList* list, DbOccupationRecord* record)
{
    if (!list || !record) return dbTrace(__LINE__);
    if (list->position >= list->count || !list->ids) return DB_FAILED;
    QueryOccupation q{};
    q.id = list->ids[list->position];
    if (!ask(DBQ_OCCUPATION, &q)) return DB_FAILED;
    std::memset(record, 0, sizeof *record);
    record->id = list->ids[list->position];
    record->base = seconds32(gps_time_to_1970(q.times[0]));
    // The first time is included, so offsets[0] holds the fraction cut from the base: times of
    // 1000.25 and 1030.5 give base 1000 and offsets 250 and 30500.
    for (int i = 0; i < 4; ++i) record->offsets[i] = offsetMs(gps_time_to_1970(q.times[i]), record->base);
    record->flags = q.flags;
    record->antennaHeight = static_cast<float>(q.antennaHeight);
    record->methodKind = q.method >= 0 ? 2 : 1;
    // Every negative method is stored as -1.
    record->method = q.method >= 0 ? q.method : -1;
    record->antennaType = q.antennaType;
    // Advances only after success, so a call that failed can be repeated for the same occupation.
    ++list->position;
    return DB_OK;
}

std::int32_t db_GetPointownerofOCC(void*, DbPointRecord* record, std::int32_t occupation)
{
    if (!record) return dbTrace(__LINE__);
    QueryPointOfOccupation q{};
    q.occupation = occupation;
    if (!ask(DBQ_POINT_OF_OCCUPATION, &q)) return DB_FAILED;
    fillPoint(record, q.point);
    return DB_OK;
}

// The ids go first, since they are reached through the list. The caller's pointer is then cleared,
// so a second call, like one on an empty pointer, does nothing and succeeds.
std::int32_t db_FreeList(void*, DbList** list)
{
    if (!list) return dbTrace(__LINE__);
    if (*list) {
        std::free((*list)->ids);
        std::free(*list);
        *list = nullptr;
    }
    return DB_OK;
}

// The project database link of the observables database is what the db_ functions serve; off, it
// asks the host nothing.
void ferrix_DisableProjectDatabase() { prjdb_disable(); }

// ---- the functions no database answers

#define DBDUMMY_NOT_AVAILABLE_LIST(X)                                                                                  \
    X(db_OpenProject) X(db_CloseProject) X(db_InitProject) X(db_RegisterHandle) X(db_UnRegisterHandle)                 \
    X(db_LockRecord) X(db_UnlockRecord) X(db_GetProjectPath) X(db_ListRecordLockHolders)                               \
    X(db_GetNextRecordLockHolder) X(db_ResetList) X(db_PDBQuery) X(db_ReplaceDatabaseIDs) X(db_EnterPoint)             \
    X(db_UpdatePoint) X(db_DeletePoint) X(db_ListPoint) X(db_GetNextPoint) X(db_AddCurtain) X(db_UpdateCurtain)        \
    X(db_DeleteCurtain) X(db_GetCurtain) X(db_AddPtDesc) X(db_UpdatePtDesc) X(db_DeletePtDesc) X(db_GetPtDesc)         \
    X(db_EnterNAC) X(db_ReadNAC) X(db_UpdateNAC) X(db_DeleteNAC) X(db_ListNAC) X(db_GetNextNAC) X(db_EnterCoord)       \
    X(db_ReadCoord) X(db_UpdateCoord) X(db_DeleteCoord) X(db_ListCoord) X(db_GetNextCoord) X(db_EnterBL)               \
    X(db_ReadBL) X(db_UpdateBL) X(db_DeleteBL) X(db_ListBL) X(db_GetNextBL) X(db_EnterBPC) X(db_ReadBPC)               \
    X(db_UpdateBPC) X(db_DeleteBPC) X(db_ListBPC) X(db_GetNextBPC) X(db_EnterCDB) X(db_UpdateCDB) X(db_DeleteCDB)      \
    X(db_ListCDB) X(db_GetNextCDB) X(db_EnterBMP) X(db_ReadBMP) X(db_UpdateBMP) X(db_DeleteBMP) X(db_ListBMP)          \
    X(db_GetNextBMP) X(db_ReadRXC) X(db_EnterRXC) X(db_DeleteRXC) X(db_UpdateRXC) X(db_ListRXC) X(db_GetNextRXC)       \
    X(db_EnterOCC) X(db_ReadOCC) X(db_UpdateOCC) X(db_DeleteOCC) X(db_ListOCC) X(db_ConnectOCCtoPoint)                 \
    X(db_ConnectCoordtoPoint) X(db_ListCoordinPoint) X(db_ConnectCoordtoNAC) X(db_ListCoordinNAC)                      \
    X(db_ConnectBPCtoNAC) X(db_ListBPCinNAC) X(db_ConnectBLtoBPC) X(db_ListBLinBPC) X(db_ConnectCDBtoBPC)              \
    X(db_ListCDBinBPC) X(db_ConnectOCCtoCDB) X(db_ListBLwithPoint) X(db_ListBLwithOCC)                                 \
    X(db_ConnectBLtoStartPointandOCC) X(db_ConnectBLtoEndPointandOCC) X(db_GetPointownerofCoord)                       \
    X(db_GetNACownerofCoord) X(db_ListNACownersofBPC) X(db_GetBPCownerofBL) X(db_ListBPCownersofCDB)                   \
    X(db_GetCDBownerofOCC)

// The variadic signature lets callers pass whatever arguments follow the handle; none are read.
#define DBDUMMY_DEFINE(name)                                                                                           \
    FERRIX_API std::int32_t name(void*, ...);                                                                          \
    std::int32_t name(void*, ...) { return DB_NOT_AVAILABLE; }
DBDUMMY_NOT_AVAILABLE_LIST(DBDUMMY_DEFINE)
#undef DBDUMMY_DEFINE

#define DBDUMMY_NAME(name) #name,
const char* const DBDUMMY_NOT_AVAILABLE[] = {DBDUMMY_NOT_AVAILABLE_LIST(DBDUMMY_NAME)};
#undef DBDUMMY_NAME
// The build stops when the name list and the header's count disagree, so adding or removing a name
// means changing both.
static_assert(sizeof(DBDUMMY_NOT_AVAILABLE) / sizeof(DBDUMMY_NOT_AVAILABLE[0]) == DBDUMMY_NOT_AVAILABLE_COUNT);
