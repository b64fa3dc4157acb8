// The project database link of the loaders: questions to the host over the db_ bridge, one
// observation file's answers cached.
#include "baseline-engine/mcdb/mc_prjdb.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// The bridge's receiver configuration list (the bridge answers it "not available").
FERRIX_API std::int32_t db_ListRXC(void*, ...);

namespace mc_prjdb_impl {

// Keeps the host's answers about one observation file in worker state: the header values of the
// file and a linked list of its occupations. A query loads the file through prjdb_load_occupations
// unless it is already cached, then answers from that state. The load gets a project handle, takes
// the lock, reads the file record, walks the occupations and looks up their points. Loading a
// different file frees the list, so a pointer from prjdb_find_occupation lasts only until such a
// load or a free.
constexpr const char* kModule = "mc_prjdb";
constexpr double kPi = 3.1415926535898;
// Bounds the walk in the load, so a host that never reports the end cannot hold the worker there.
// Occupations past the 100000th are not taken.
constexpr int kMaxOccupations = 100000;

std::atomic<int> linkOn{1};

// cachedFile and the header values are filled before the occupations are listed, so they count
// only while valid is true. The handle does not depend on the file and survives freeList.
struct State {
    std::int32_t handle = 0;
    std::uint32_t cachedFile = 0;
    bool valid = false;
    PrjdbOccupation* head = nullptr;
    PrjdbOccupation* tail = nullptr;
    std::int32_t count = 0;
    GpsTime fileStart{};
    GpsTime fileEnd{};
    char receiverModel[22] = {};
    // -1 stands for no family; the load turns a host value of 0 into it.
    std::int16_t family = -1;
    char receiverText[41] = {};
    std::int32_t option1 = 0;
    std::uint32_t fileFlags = 0;
    double interval = 0;
    long calls = 0;
};

State& state()
{
    static State s;
    return s;
}

// Deletes the entries, which this list owns, and clears valid so that the next load asks the host
// again. The next pointer is read before the delete because the entry is gone afterwards.
void freeList()
{
    State& s = state();
    for (PrjdbOccupation* o = s.head; o;) {
        PrjdbOccupation* next = o->next;
        delete o;
        o = next;
    }
    s.head = s.tail = nullptr;
    s.count = 0;
    s.valid = false;
}

// The bracket of every exchange with the host.
struct LockBracket {
    // The same variable goes to lock and unlock, so it lives as long as the bracket. Copying is
    // deleted because a copy would unlock a second time.
    std::int32_t word = 204;
    LockBracket()
    {
        const FerrixSeams& seams = ferrix_seams();
        // Either seam may be absent; that half of the bracket then does nothing.
        if (seams.pdblocks_lock) seams.pdblocks_lock(1, &word);
    }
    ~LockBracket()
    {
        const FerrixSeams& seams = ferrix_seams();
        if (seams.pdblocks_unlock) seams.pdblocks_unlock(&word);
    }
    LockBracket(const LockBracket&) = delete;
    LockBracket& operator=(const LockBracket&) = delete;
};

// Takes host fields that may fill their array without a terminator. At most size - 1 characters
// are copied and the rest is zero, so a 22-byte target gets up to 21 characters. size must be at
// least 1, or size - 1 wraps.
void copyText(char* out, std::size_t size, const char* in, std::size_t inSize)
{
    std::memset(out, 0, size);
    std::size_t n = strnlen(in, inSize);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, in, n);
}

void spanTexts(const GpsTime& a, const GpsTime& b, char* ta, char* tb)
{
    format_time_text(ta, a.week, a.seconds, 0x330);
    format_time_text(tb, b.week, b.seconds, 0x330);
}

// Host times are whole Unix seconds plus an offset in milliseconds. Dividing by 1000.0 keeps the
// fraction: an offset of 2500 adds 2.5 s, where integer division would add 2.
GpsTime fromUnix(std::int32_t base, std::int32_t offsetMs)
{
    GpsTime t{};
    unix_to_gps_time(base, &t);
    gps_time_add(&t, offsetMs / 1000.0);
    return t;
}

// The switch; the export that turns the bridge off turns the link off too.
bool on() { return linkOn.load() != 0; }

// Loads the cache for the file when needed; true when it is valid for it.
bool ensure(std::uint32_t fileId) { return prjdb_load_occupations(fileId) >= 0 && state().valid && state().cachedFile == fileId; }

}  // namespace mc_prjdb_impl


std::int32_t prjdb_connect()
{
    using namespace mc_prjdb_impl;
    // With the link off the answer is 1 although no handle may be held, so callers that need the
    // handle test the switch first.
    if (!on()) return 1;
    State& s = state();
    if (s.handle != 0) return 1;
    // An id of 0 means no project. It is not remembered, so the next call asks again, while a
    // nonzero id is kept until prjdb_reset_state.
    s.handle = projinfo_project_id();
    if (s.handle != 0) return 1;
    trace_error(kModule, __LINE__);
    return 0;
}

// Only the switch changes; the handle and the cached list stay as they are.
void prjdb_disable() { using namespace mc_prjdb_impl; linkOn.store(0); }

int prjdb_enabled() { using namespace mc_prjdb_impl; return on() ? 1 : 0; }

// Pointers handed out by prjdb_find_occupation are dead after this. The handle stays, so the next
// load needs no new project id.
void prjdb_free_occupations() { using namespace mc_prjdb_impl; freeList(); }

void prjdb_free_all() { using namespace mc_prjdb_impl; freeList(); }

// Statuses 0 to 9 have texts of their own, numbers 687 to 696, so status 3 takes text 690. Other
// statuses are printed as numbers. The buffer must hold 256 bytes.
char* prjdb_status_text(char* text, std::int32_t status)
{
    using namespace mc_prjdb_impl;
    if (!text) return text;
    if (status >= 0 && status <= 9)
        std::snprintf(text, 256, "%s%s", res_string(686), res_string(static_cast<std::uint16_t>(687 + status)));
    else
        std::snprintf(text, 256, "%s%ld", res_string(686), static_cast<long>(status));
    return text;
}

// A valid cache answers at once, also for a file whose count is 0. A failure leaves valid false,
// so the next call frees any partial list and starts over. Without a handle the answer is 0 and
// valid stays false, which tells this case from a file that has no occupations.
std::int32_t prjdb_load_occupations(std::uint32_t fileId)
{
    using namespace mc_prjdb_impl;
    State& s = state();
    if (s.valid && s.cachedFile == fileId) return s.count;
    freeList();
    if (!prjdb_connect()) {
        trace_error(kModule, __LINE__);
        return 0;
    }
    void* db = reinterpret_cast<void*>(static_cast<std::intptr_t>(s.handle));
    // Declared ahead of the first bridge call, so the returns below, early ones included, release
    // the lock after their last bridge call.
    LockBracket bracket;
    DbFileRecord file{};
    file.key = static_cast<std::int32_t>(fileId);
    ++s.calls;
    const std::int32_t status = db_ReadCDB(db, &file, 0);
    if (status != DB_OK) {
        trace_error(kModule, __LINE__);
        char text[256];
        log_text(LOG_ERROR, prjdb_status_text(text, status));
        return -1;
    }
    s.cachedFile = fileId;
    s.option1 = file.option1;
    s.fileFlags = file.flags;
    s.interval = file.interval;
    unix_to_gps_time(file.start, &s.fileStart);
    unix_to_gps_time(file.end, &s.fileEnd);
    copyText(s.receiverModel, sizeof s.receiverModel, file.receiverModel, sizeof file.receiverModel);
    copyText(s.receiverText, sizeof s.receiverText, file.receiver, sizeof file.receiver);
    if (file.family != 0) {
        s.family = file.family;
    } else {
        s.family = -1;
        log_printf(LOG_WARNING, "%s %s\n", res_string(697), s.receiverModel);
    }
    DbList* list = nullptr;
    const std::int32_t key = static_cast<std::int32_t>(fileId);
    ++s.calls;
    if (db_ListOCCinCDB(db, &list, &key, DB_LIST_OCCUPATIONS) != DB_OK) {
        log_text(LOG_WARNING, res_string(711));
        return -1;
    }
    DbOccupationRecord occ{};
    // Any status other than DB_OK ends the walk, and the entries taken so far become the file's
    // list.
    for (int taken = 0; taken < kMaxOccupations; ++taken) {
        ++s.calls;
        if (db_GetNextOCC(db, list, &occ) != DB_OK) break;
        const std::uint32_t h = occ.flags;
        // Bit 0x4000 silences this occupation's warnings and also keeps bit 0 of the entry's flags
        // clear.
        const bool quiet = (h & 0x4000u) != 0;
        const GpsTime occStart = fromUnix(occ.base, occ.offsets[0]);
        const GpsTime occEnd = fromUnix(occ.base, occ.offsets[1]);
        char ta[32], tb[32];
        spanTexts(occStart, occEnd, ta, tb);
        // Unless quiet, only bits 0 and 1 clear with bit 2 set passes without a warning: 4 is
        // silent, while 0, 5 and 6 are reported.
        if (!(!(h & 1u) && !(h & 2u) && (h & 4u)) && !quiet) log_printf(LOG_WARNING, "%s %s %s\n", res_string(681), ta, tb);
        // The braces zero the entry. reserved is not set later, and the point fields and position
        // are filled only when the host has them, so readers rely on the zeros.
        auto* entry = new (std::nothrow) PrjdbOccupation{};
        if (!entry) {
            // Entries already linked stay with the state until the next freeList; only the host's
            // list has to be released here.
            db_FreeList(db, &list);
            trace_error(kModule, __LINE__);
            return -1;
        }
        bool noPoint = false;
        bool pointFlag1 = false;
        bool pointFlag2 = false;
        DbPointRecord point{};
        bool havePoint = false;
        // Bit 0x2000 skips the point lookup. noPoint then stays false, so the absent point does
        // not count against the entry's flags as a failed lookup does.
        if (!(h & 0x2000u)) {
            ++s.calls;
            if (db_GetPointownerofOCC(db, &point, occ.id) != DB_OK) {
                noPoint = true;
                if (!quiet) log_printf(LOG_WARNING, "%s %s %s\n", res_string(682), ta, tb);
            } else {
                havePoint = true;
                if (point.flags & 3u) {
                    if (!quiet) log_printf(LOG_WARNING, "%s %s %s\n", res_string(683), ta, tb);
                    pointFlag1 = (point.flags & 1u) != 0;
                    pointFlag2 = (point.flags & 2u) != 0;
                }
            }
        }
        entry->occupationStart = occStart;
        entry->occupationEnd = occEnd;
        entry->selectedStart = fromUnix(occ.base, occ.offsets[2]);
        entry->selectedEnd = fromUnix(occ.base, occ.offsets[3]);
        // A reversed selected span is replaced by the whole occupation. If that is reversed too,
        // no usable span is left and the load fails; the entry is not linked yet, so it is deleted
        // here.
        if (occ.offsets[3] < occ.offsets[2]) {
            if (occ.offsets[1] < occ.offsets[0]) {
                log_printf(LOG_ERROR, "%s %s %s\n", res_string(685), ta, tb);
                delete entry;
                db_FreeList(db, &list);
                return -1;
            }
            log_printf(LOG_ERROR, "%s %s %s\n", res_string(684), ta, tb);
            entry->selectedStart = occStart;
            entry->selectedEnd = occEnd;
        }
        // Bit 0 needs every condition to be good. Bit 1 is set by h bit 0, a missing h bit 2, a
        // failed point lookup or point flag 1; h bit 1, point flag 2 and quiet only clear bit 0.
        // The low 14 bits of h follow from bit 2 upwards. With a good point and quiet off, h = 4
        // gives 16 + 1 = 17, h = 5 gives 20 + 2 = 22 and h = 6 gives 24.
        std::uint32_t flags = 0;
        if (!(quiet || (h & 2u) || (h & 1u) || !(h & 4u) || noPoint || pointFlag1 || pointFlag2)) flags |= 1u;
        if (!(!(h & 1u) && (h & 4u) && !noPoint && !pointFlag1)) flags |= 2u;
        flags |= (h & 0x3FFFu) << 2;
        entry->flags = flags;
        entry->occupationId = occ.id;
        entry->antennaTypeKnown = (h & 0x10000u) ? 1 : 0;
        entry->methodKnown = (h & 0x20000u) ? 1 : 0;
        entry->antennaHeight = occ.antennaHeight;
        entry->methodKind = occ.methodKind;
        entry->antennaType = occ.antennaType;
        entry->method = occ.method;
        if (havePoint) {
            copyText(entry->pointName, sizeof entry->pointName, point.name, sizeof point.name);
            copyText(entry->pointCode, sizeof entry->pointCode, point.code, sizeof point.code);
            copyText(entry->pointDescription, sizeof entry->pointDescription, point.description,
                     sizeof point.description);
            entry->pointId = point.id;
            // Lower kinds leave hasPosition 0 and the position zero. The host's degrees become
            // radians first, and x, y and z are derived from those, so both forms describe the
            // same place.
            if (point.positionKind >= 88) {
                PositionRecord& p = entry->position;
                p.time = GPS_TIME_ZERO;
                p.latitude = point.latitude * kPi / 180.0;
                p.longitude = point.longitude * kPi / 180.0;
                p.height = point.height;
                const double geo[3] = {p.latitude, p.longitude, p.height};
                double xyz[3] = {};
                geodetic_to_cartesian(1, geo, nullptr, WGS84_A, WGS84_B, xyz, nullptr);
                p.x = xyz[0];
                p.y = xyz[1];
                p.z = xyz[2];
                mcpdbstn_set_class(&p, point.positionKind);
                entry->hasPosition = 1;
            }
        }
        // Appending at the tail keeps the host's order, on which the first match in
        // prjdb_find_occupation depends.
        if (s.tail)
            s.tail->next = entry;
        else
            s.head = entry;
        s.tail = entry;
        ++s.count;
    }
    ++s.calls;
    db_FreeList(db, &list);
    // Set only once the list is complete, so the failing returns above leave a cache that is not
    // used.
    s.valid = true;
    return s.count;
}

// An overlap result of 0 means the spans meet. The selected span is tested, so a time inside the
// occupation but outside its selected part finds nothing. The entry returned belongs to the cache.
const PrjdbOccupation* prjdb_find_occupation(std::uint32_t fileId, const GpsTime* start, const GpsTime* end)
{
    using namespace mc_prjdb_impl;
    if (!start || !end || prjdb_load_occupations(fileId) <= 0) return nullptr;
    for (const PrjdbOccupation* o = state().head; o; o = o->next)
        if (gps_time_overlap(&o->selectedStart, &o->selectedEnd, start, end, nullptr, nullptr) == 0) return o;
    return nullptr;
}

// Every output may be null. The texts are copied as whole arrays, so their buffers need 22, 10 and
// 52 bytes. Without a point the texts are empty, and the position means something only when
// hasPosition is 1. With the link off nothing is written, the antenna outputs included.
std::int32_t prjdb_occupation_info(std::uint32_t fileId, const GpsTime* start, const GpsTime* end, char* name,
                                   char* code, char* description, std::int32_t* pointId, std::int32_t* hasPosition,
                                   PositionRecord* position, GpsTime* occupationStart, GpsTime* selectedStart,
                                   GpsTime* selectedEnd, float* antennaHeight, std::int8_t* methodKind,
                                   std::int32_t* occupationId, std::int32_t* reserved,
                                   std::int32_t* antennaTypeKnown, std::int16_t* antennaType,
                                   std::int32_t* methodKnown, std::int8_t* method)
{
    using namespace mc_prjdb_impl;
    if (!on()) return -1;
    const PrjdbOccupation* o = prjdb_find_occupation(fileId, start, end);
    if (!o) {
        if (antennaTypeKnown) *antennaTypeKnown = 0;
        if (antennaType) *antennaType = 0;
        return -1;
    }
    if (name) std::memcpy(name, o->pointName, sizeof o->pointName);
    if (code) std::memcpy(code, o->pointCode, sizeof o->pointCode);
    if (description) std::memcpy(description, o->pointDescription, sizeof o->pointDescription);
    if (pointId) *pointId = o->pointId;
    if (hasPosition) *hasPosition = o->hasPosition;
    if (position) *position = o->position;
    if (occupationStart) *occupationStart = o->occupationStart;
    if (selectedStart) *selectedStart = o->selectedStart;
    if (selectedEnd) *selectedEnd = o->selectedEnd;
    if (antennaHeight) *antennaHeight = o->antennaHeight;
    if (methodKind) *methodKind = static_cast<std::int8_t>(o->methodKind);
    if (occupationId) *occupationId = o->occupationId;
    if (reserved) *reserved = o->reserved;
    if (antennaTypeKnown) *antennaTypeKnown = o->antennaTypeKnown;
    if (antennaType) *antennaType = o->antennaType;
    if (methodKnown) *methodKnown = o->methodKnown;
    if (method) *method = o->method;
    return 0;
}

std::int32_t prjdb_occupation_flags(std::uint32_t fileId, const GpsTime* start, const GpsTime* end,
                                    std::uint32_t* flags)
{
    using namespace mc_prjdb_impl;
    if (!on()) return -1;
    const PrjdbOccupation* o = prjdb_find_occupation(fileId, start, end);
    if (!o) return -1;
    if (flags) *flags = o->flags;
    return 0;
}

// -1 covers the link off, a failed load, a file without occupations and a file record without a
// family.
std::int32_t prjdb_receiver_family(std::uint32_t fileId)
{
    using namespace mc_prjdb_impl;
    if (!on()) return -1;
    if (prjdb_load_occupations(fileId) <= 0) return -1;
    return state().family;
}

void prjdb_receiver_text(std::uint32_t fileId, char* text, int n)
{
    using namespace mc_prjdb_impl;
    if (!text || n <= 0) return;
    std::memset(text, 0, static_cast<std::size_t>(n));
    if (!on()) return;
    if (prjdb_load_occupations(fileId) <= 0) return;
    // A host text of n or more characters fills all n bytes and leaves no terminator, so the
    // caller must not count on one.
    std::strncpy(text, state().receiverText, static_cast<std::size_t>(n));
}

// The divisor is the length of the host's own spans, not of [start, end]. With option1 set these
// are the occupations, otherwise the file's span. Occupations of 600 s and 400 s, with a range
// over the first and 100 s of the second, give 700 / 1000 = 0.7. When nothing can be asked the
// answer is 1.0; a total of 0 gives 0.0 instead of a division by zero.
double prjdb_covered_fraction(std::uint32_t fileId, const GpsTime* start, const GpsTime* end)
{
    using namespace mc_prjdb_impl;
    if (!on() || !start || !end) return 1.0;
    if (prjdb_load_occupations(fileId) <= 0) return 1.0;
    const State& s = state();
    double total = 0;
    double covered = 0;
    if (s.option1) {
        for (const PrjdbOccupation* o = s.head; o; o = o->next) {
            total += gps_time_diff(&o->occupationEnd, &o->occupationStart);
            GpsTime a{}, b{};
            if (gps_time_overlap(&o->occupationStart, &o->occupationEnd, start, end, &a, &b) == 0)
                covered += gps_time_diff(&b, &a);
        }
    } else {
        total = gps_time_diff(&s.fileEnd, &s.fileStart);
        GpsTime a{}, b{};
        if (gps_time_overlap(&s.fileStart, &s.fileEnd, start, end, &a, &b) == 0) covered = gps_time_diff(&b, &a);
    }
    return total == 0 ? 0.0 : covered / total;
}

double prjdb_file_interval(std::uint32_t fileId)
{
    using namespace mc_prjdb_impl;
    if (!on()) return 0;
    // A count of 0 is accepted here, since a file without occupations still has an interval.
    // ensure also tests valid because a load without a handle answers 0 too.
    if (!ensure(fileId)) return -1;
    return state().interval > 0 ? state().interval : -1;
}

// The interval is passed on unfiltered and may be 0 or negative, unlike the result of
// prjdb_file_interval.
std::int32_t prjdb_file_interval_and_flag(std::uint32_t fileId, double* interval, std::int32_t* flag)
{
    using namespace mc_prjdb_impl;
    if (!on()) return -1;
    if (!ensure(fileId)) return -1;
    if (interval) *interval = state().interval;
    if (flag) *flag = (state().fileFlags & 0x00F00000u) ? 1 : 0;
    return 0;
}

std::int32_t prjdb_receiver_config_at(std::uint32_t fileId, const GpsTime*, char*)
{
    using namespace mc_prjdb_impl;
    if (!on()) return -1;
    if (!prjdb_connect()) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    State& s = state();
    {
        // The bridge answers "not available": no configuration is ever listed or cached.
        LockBracket bracket;
        DbList* list = nullptr;
        const std::int32_t key = static_cast<std::int32_t>(fileId);
        ++s.calls;
        db_ListRXC(reinterpret_cast<void*>(static_cast<std::intptr_t>(s.handle)), &list, &key);
    }
    // The inner block has ended, so the lock is released before the message is logged. The time
    // and the code buffer are not touched.
    log_text(LOG_ERROR, res_string(712));
    return -1;
}

// A file with one occupation and its point costs 6 calls: file record, list, next, point, the next
// that ends the walk, and the free. An answer from the cache adds none.
long prjdb_bridge_calls() { using namespace mc_prjdb_impl; return state().calls; }

void prjdb_reset_state()
{
    using namespace mc_prjdb_impl;
    // Has to come before the assignment: State{} sets head to null, and the entries would then be
    // lost unfreed.
    freeList();
    State& s = state();
    s = State{};
    linkOn.store(1);
}
