// Static occupations, their queries and the station list.
#include "baseline-engine/crstcntl/stocclst.h"

#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace stocclst_impl {

// Gathers the stationary segments of the observation files into a table of occupations, in which
// an occupation's number is its index, counted from 1. stocclst_build fills the table through
// stocclst_add, and the queries turn a number back into a segment id or, by reading the segment
// record again, into station, file and antenna. The station list groups the same numbers by
// station name; it needs statstn_create first and a filled table, since each number is resolved
// through statqry_occupation_info. Table and station list are freed separately.
const char* const kModule = "STOCCLST";
const char* const kQueryModule = "STATQRY";
const char* const kStationModule = "STATSTN";

struct State {
    StaticOccupation* table = nullptr;  // entry 0 unused
    std::int32_t count = 0;
    std::int32_t capacity = 0;          // entries 1..capacity fit
    // Null until statstn_create; each node owns a further list with the occupations of its
    // station.
    EngineList* stations = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// The epoch interval of one observation file; 0 when its record cannot be read.
float fileInterval(std::int32_t fileId)
{
    const std::uint32_t id = static_cast<std::uint32_t>(fileId);
    ObsFileInfo info{};
    if (mcqcdb_read_selected(&id, 1, &info) != 0) return 0.0f;
    return info.firstInterval;
}

// Destroys only the inner list; the node itself belongs to the station list.
void freeStationNode(StationOccupations* node)
{
    if (node) list_destroy(node->occupations);
}

}  // namespace stocclst_impl

int stocclst_add(McdbNode* segment, std::uint8_t kind, std::int32_t fileId)
{
    using namespace stocclst_impl;
    State& s = stocclst_impl::state();
    if (!segment) return trace_error(kModule, __LINE__), -1;
    // Room for entries 1..capacity; the table grows before the entry that would not fit.
    if (s.count + 1 > s.capacity) {
        const std::int32_t capacity = s.capacity + STOCCLST_GROWTH;
        // The first allocation has 0 old entries, so the unused entry 0 is zeroed as well. Growing
        // from capacity 20 by 10 gives 21 old and 31 wanted entries, and 21 to 30 are zeroed.
        const std::size_t had = s.table ? static_cast<std::size_t>(s.capacity + 1) : 0;
        const std::size_t want = static_cast<std::size_t>(capacity + 1);
        void* grown = std::realloc(s.table, sizeof(StaticOccupation) * want);
        if (!grown) return trace_error(kModule, __LINE__), -1;
        s.table = static_cast<StaticOccupation*>(grown);
        std::memset(s.table + had, 0, sizeof(StaticOccupation) * (want - had));
        s.capacity = capacity;
    }
    // Filled aside first, so a segment with an unreadable field leaves the count and the used
    // entries as they were.
    StaticOccupation o{};
    if (mcdbseg_get_field(segment, 0, &o.segmentId) != 0 || mcdbseg_get_field(segment, 7, &o.start) != 0 ||
        mcdbseg_get_field(segment, 8, &o.stop) != 0)
        return trace_error(kModule, __LINE__), -1;
    o.kind = kind;
    // An unreadable file record does not keep the occupation out; it is stored with interval 0.
    o.interval = fileInterval(fileId);
    // The count is raised before it is used as index, which puts the first occupation at 1.
    s.table[++s.count] = o;
    return 0;
}

// Appends to what the table already holds, so starting again from number 1 takes a stocclst_free
// first. Numbers follow the order of the files and, within a file, of its segments.
int stocclst_build()
{
    using namespace stocclst_impl;
    const std::int16_t files = mcqcdb_count();
    if (files <= 0) return 0;
    // mcqcdb_list is given no buffer size, so the room comes from the count taken above; n then
    // bounds the loop.
    std::vector<std::uint32_t> ids(static_cast<std::size_t>(files));
    std::int16_t n = 0;
    if (mcqcdb_list(ids.data(), &n) != 0) return trace_error(kModule, __LINE__), -1;
    for (std::int16_t f = 0; f < n; ++f) {
        const std::int32_t fileId = static_cast<std::int32_t>(ids[static_cast<std::size_t>(f)]);
        McdbRecordSet* set = mcdbseg_open(fileId, MCDB_READ);
        // A file whose segments cannot be opened is passed over and the remaining files are still
        // read.
        if (!set) continue;
        for (McdbNode* node = mcdbseg_move(set, MCDB_FIRST); node; node = mcdbseg_move(set, MCDB_NEXT)) {
            std::uint8_t kind = 0;
            std::int32_t flags = 0;
            if (mcdbseg_get_field(node, 1, &kind) != 0 || mcdbseg_get_field(node, 4, &flags) != 0) continue;
            // A segment barred from pairing gets no number at all, so the numbers stay without
            // gaps.
            if (flags & SEGMENT_NO_PAIRING) continue;
            if (kind == SEGMENT_STATIC || kind == SEGMENT_KINEMATIC_STATIC) stocclst_add(node, kind, fileId);
        }
        mcdbseg_close(set);
    }
    return 0;
}

void stocclst_free()
{
    using namespace stocclst_impl;
    State& s = stocclst_impl::state();
    std::free(s.table);
    s.table = nullptr;
    s.count = 0;
    s.capacity = 0;
}

// Callers loop from 1 to count inclusive. The pointer is into the live table, which stocclst_add
// may move and stocclst_free releases.
StaticOccupation* stocclst_get_list(std::int32_t* count)
{
    using namespace stocclst_impl;
    if (count) *count = stocclst_impl::state().count;
    return stocclst_impl::state().table;
}

std::int32_t stocclst_capacity() { return stocclst_impl::state().capacity; }

// Returns an occupation number from 1 to count, or -1; if a segment was added twice, the lower
// number is found.
std::int32_t stocclst_find_segment(std::int32_t segmentId)
{
    using namespace stocclst_impl;
    const State& s = stocclst_impl::state();
    if (!s.table) return -1;
    for (std::int32_t i = 1; i <= s.count; ++i)
        if (s.table[i].segmentId == segmentId) return i;
    return -1;
}

std::int32_t stocclst_segment_id(std::int32_t occupation)
{
    using namespace stocclst_impl;
    const State& s = stocclst_impl::state();
    // 0 is refused too, because entry 0 never holds an occupation.
    if (!s.table || occupation < 1 || occupation > s.count) return -1;
    return s.table[occupation].segmentId;
}

std::int32_t statqry_segment_of(std::int32_t occupation) { return stocclst_segment_id(occupation); }

// Number and times come from the table, the other fields from the segment record. When the record
// cannot be read, number and times are already set in the output, and the result -1 tells that the
// rest is incomplete.
int statqry_occupation_info(std::int32_t occupation, OccupationInfo* out)
{
    using namespace stocclst_impl;
    const State& s = stocclst_impl::state();
    if (!s.table || !out) return -1;
    if (occupation < 1 || occupation > s.count) return trace_error(kQueryModule, __LINE__), -1;
    const StaticOccupation& o = s.table[occupation];
    *out = OccupationInfo{};
    out->number = static_cast<std::int16_t>(occupation);
    out->start = o.start;
    out->stop = o.stop;
    // Opened without a file id, since the file is only learned from field 2 of the segment found.
    McdbRecordSet* set = mcdbseg_open(-1, MCDB_READ);
    if (!set) return trace_error(kQueryModule, __LINE__), -1;
    int rc = 0;
    McdbNode* node = mcdbseg_find_by_key(set, o.segmentId);
    // Zeroed so that the copy below gives an empty station name when the segment is not found.
    char name[21] = {};
    if (!node || mcdbseg_get_field(node, 6, name) != 0 || mcdbseg_get_field(node, 2, &out->fileId) != 0 ||
        mcdbseg_get_field(node, 10, out->antenna) != 0) {
        // No return here: the record set must still be closed below.
        trace_error(kQueryModule, __LINE__);
        rc = -1;
    }
    std::memcpy(out->station, name, sizeof name);
    mcdbseg_close(set);
    return rc;
}

int statnet_log_occupations()
{
    using namespace stocclst_impl;
    const State& s = stocclst_impl::state();
    if (!s.table) return -1;
    const std::int16_t files = mcqcdb_count();
    std::vector<ObsFileInfo> records(static_cast<std::size_t>(files > 0 ? files : 0));
    std::int16_t n = 0;
    bool more = false;
    // A failed read costs only the paths: with n at 0 they print empty and the occupations are
    // still logged.
    if (files > 0 && mcqcdb_read_all(records.data(), files, &n, &more) != 0) n = 0;
    for (std::int16_t k = 0; k < n; ++k)
        for (char* c = records[static_cast<std::size_t>(k)].path; *c; ++c)
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    log_printf(9, "\nOccupation List:\n");
    for (std::int32_t i = 1; i <= s.count; ++i) {
        const StaticOccupation& o = s.table[i];
        // Made anew for each occupation, so a failed query cannot show the station or file of the
        // one before.
        OccupationInfo info{};
        statqry_occupation_info(i, &info);
        char text[32];
        log_printf(9, "Occupation: %d\n", i);
        log_printf(9, "Segment ID: %d    Segment Type: %d\n", o.segmentId, o.kind);
        log_printf(9, "Start time: %s  (%d %ld)\n", format_time_text(text, o.start.week, o.start.seconds, 48),
                   o.start.week, static_cast<long>(o.start.seconds));
        log_printf(9, "Stop time: %s  (%d %ld)\n", format_time_text(text, o.stop.week, o.stop.seconds, 48),
                   o.stop.week, static_cast<long>(o.stop.seconds));
        // A file id that no record carries gives an empty name; the search ends with the records.
        const char* path = "";
        for (std::int16_t k = 0; k < n; ++k)
            if (static_cast<std::int32_t>(records[static_cast<std::size_t>(k)].id) == info.fileId) {
                path = records[static_cast<std::size_t>(k)].path;
                break;
            }
        log_printf(9, "CDB ID: %d\n", info.fileId);
        log_printf(9, "CDB: %s\n", path);
        log_printf(9, "Station Name: %s\n\n", info.station);
    }
    return 0;
}

// ---- station list

void statstn_free()
{
    using namespace stocclst_impl;
    State& s = stocclst_impl::state();
    if (!s.stations) return;
    // The inner lists can be reached only through the nodes, so they go before the station list
    // itself.
    for (auto* node = static_cast<StationOccupations*>(list_first(s.stations, sizeof(StationOccupations))); node;
         node = static_cast<StationOccupations*>(list_next(s.stations, sizeof(StationOccupations))))
        freeStationNode(node);
    list_destroy(s.stations);
    s.stations = nullptr;
}

int statstn_create()
{
    using namespace stocclst_impl;
    // Calling it again therefore starts over with no stations and does not leak the earlier list.
    statstn_free();
    stocclst_impl::state().stations = list_create();
    if (!stocclst_impl::state().stations) return trace_error(kStationModule, __LINE__), -1;
    return 0;
}

EngineList* statstn_get_list() { return stocclst_impl::state().stations; }

// Files an occupation under its station, which is created when the name is new. Occupations 1 and
// 3 at station A and 2 at B give A with 1 and 3, and B with 2. A number already listed returns 0
// without a second entry.
int statstn_add_occupation(std::int32_t occupation)
{
    using namespace stocclst_impl;
    State& s = stocclst_impl::state();
    if (!s.stations) return trace_error(kStationModule, __LINE__), -1;
    OccupationInfo info{};
    // Also checks the number: one outside the table fails here, before the station list is
    // changed.
    if (statqry_occupation_info(occupation, &info) != 0) return trace_error(kStationModule, __LINE__), -1;
    StationOccupations* station = nullptr;
    for (auto* node = static_cast<StationOccupations*>(list_first(s.stations, sizeof(StationOccupations))); node;
         node = static_cast<StationOccupations*>(list_next(s.stations, sizeof(StationOccupations))))
        if (std::strncmp(node->name, info.station, sizeof node->name) == 0) {
            station = node;
            break;
        }
    if (!station) {
        StationOccupations fresh{};
        std::memcpy(fresh.name, info.station, sizeof fresh.name);
        // Ends the name even if the source filled the whole field.
        fresh.name[sizeof fresh.name - 1] = '\0';
        fresh.occupations = list_create();
        if (!fresh.occupations) return trace_error(kStationModule, __LINE__), -1;
        // The node is a copy of fresh and takes over the inner list with the pointer. If the copy
        // fails, fresh is still the only owner and has to destroy the list.
        station = static_cast<StationOccupations*>(list_append_copy(s.stations, &fresh, sizeof fresh));
        if (!station) {
            list_destroy(fresh.occupations);
            return trace_error(kStationModule, __LINE__), -1;
        }
    }
    for (auto* e = static_cast<OccupationEntry*>(list_first(station->occupations, sizeof(OccupationEntry))); e;
         e = static_cast<OccupationEntry*>(list_next(station->occupations, sizeof(OccupationEntry))))
        if (e->number == occupation) return 0;
    // The start time is stored along with the number, taken from the query above.
    const OccupationEntry entry{occupation, info.start};
    if (!list_append_copy(station->occupations, &entry, sizeof entry)) return trace_error(kStationModule, __LINE__), -1;
    return 0;
}
