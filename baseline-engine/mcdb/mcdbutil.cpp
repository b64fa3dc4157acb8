// Station and segment queries: one open, find, read or write and close per call.
#include "baseline-engine/mcdb/mcdbutil.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/interface/mcusredt.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"

#include <cstring>
#include <functional>
#include <vector>

namespace mcdbutil_impl {

// Answers questions about stations and segments and makes single changes to them, with the record
// set held open no longer than one call. Most calls hand a small piece of work to withStation or
// withSegment, which open, find, run the work and close; the larger queries are built from the
// smaller ones and so open sets repeatedly. Changes set a field on the node and then write the
// record, and a failed set skips the write. Walks along segments keep one set open and rely on its
// current member. The state kept between calls is two static name buffers.
const char* const kModule = "mcdbutil";

// Callers pass __LINE__, so the trace names the check that failed. The -1 lets a caller trace and
// return in one statement.
int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

// Runs work on the named station of a station set opened in the mode; closes the set. -1 when
// the set cannot be opened, the station is not found, the work fails or the close fails.
int withStation(const char* name, std::int16_t mode, const std::function<int(McdbRecordSet*, McdbNode*)>& work)
{
    // The name is checked before the open, so a null name leaves no set to close.
    if (!name) return fail(__LINE__);
    McdbRecordSet* set = mcdbstn_open(-1, mode);
    if (!set) return fail(__LINE__);
    McdbNode* node = mcdbstn_find_by_name(set, name);
    // The work's own result is passed on unchanged, so a nonzero code from a field read reaches
    // the caller as it is.
    int result = node ? work(set, node) : fail(__LINE__);
    // The close runs after a failed find or failed work too. Its own failure replaces a result of
    // 0, so a write counts as done only when the close succeeded as well.
    if (mcdbstn_close(set) != 0) result = fail(__LINE__);
    return result;
}

// The same for a segment of all segments, found by id.
int withSegment(std::uint32_t id, std::int16_t mode, const std::function<int(McdbRecordSet*, McdbNode*)>& work)
{
    McdbRecordSet* set = mcdbseg_open(-1, mode);
    if (!set) return fail(__LINE__);
    McdbNode* node = mcdbseg_find_by_key(set, static_cast<std::int32_t>(id));
    int result = node ? work(set, node) : fail(__LINE__);
    if (mcdbseg_close(set) != 0) result = fail(__LINE__);
    return result;
}

// The reference points into the node's record, so what is needed from it must be copied before the
// set is closed.
const McdbSegment& seg(McdbNode* node) { return *static_cast<const McdbSegment*>(node->record); }

// The starting value for a search with mcdbutil_position_better: class 0 and a sigma of 100 km. A
// candidate of class 1 beats it whatever its sigma, while one of class 0 needs a sigma below
// 100000.
PositionRecord emptyBest()
{
    PositionRecord p{};
    p.sigma = 100000.0;
    return p;
}

// A failed conversion is not reported here; latitude, longitude and height then stay as they were
// read.
void fillIfEmpty(PositionRecord* p)
{
    if (mcdbutil_geodetic_empty(p)) mcdbutil_fill_geodetic(p);
}

// The segment ids of the station, in occupation order; false when the station cannot be read.
bool stationSegments(const char* name, std::vector<std::uint32_t>& ids)
{
    return withStation(name, MCDB_READ, [&](McdbRecordSet*, McdbNode* node) {
               std::int32_t id = 0;
               // Field 8 reads the first occupation and field 9 each one after it, until a read
               // returns nonzero. A station without occupations therefore gives an empty list and
               // still counts as read, so callers test for empty themselves.
               for (int f = 8; mcdbstn_get_field(node, f, &id) == 0; f = 9) ids.push_back(static_cast<std::uint32_t>(id));
               return 0;
           }) == 0;
}

// The neighbour of a segment in the database's segment order (motion next or previous); 0 when
// none.
std::uint32_t neighbour(std::uint32_t id, int motion)
{
    McdbRecordSet* set = mcdbseg_open(-1, MCDB_READ);
    if (!set) return 0;
    std::uint32_t result = 0;
    // The find makes the segment the set's current member; the move goes on from there.
    if (mcdbseg_find_by_key(set, static_cast<std::int32_t>(id))) {
        // Any motion other than MCDB_PREVIOUS is taken as next.
        if (McdbNode* n = mcdbseg_move(set, motion == MCDB_PREVIOUS ? MCDB_PREVIOUS : MCDB_NEXT))
            result = static_cast<std::uint32_t>(seg(n).id);
    } else {
        trace_error(kModule, __LINE__);
    }
    mcdbseg_close(set);
    return result;
}

// Two buffers, so that a segment name and a station name can be held at the same time. Two station
// names cannot: the second call without a buffer overwrites the first.
char segmentNames[17];
char stationNames[21];

}  // namespace mcdbutil_impl


// ---- stations

int mcdbutil_first_station_name(char* name)
{
    using namespace mcdbutil_impl;
    if (!name) return fail(__LINE__);
    // Emptied before the open, so that the paths returning 0 without a station leave a valid empty
    // string.
    name[0] = '\0';
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_READ);
    if (!set) {
        trace_error(kModule, __LINE__);
        return 0;
    }
    if (McdbNode* node = mcdbstn_move(set, MCDB_FIRST)) mcdbstn_get_field(node, 1, name);
    else trace_error(kModule, __LINE__);
    mcdbstn_close(set);
    return 0;
}

// A result of 0 can also be the stored value, so it does not prove a failure.
std::int32_t mcdbutil_station_point_id(const char* name)
{
    using namespace mcdbutil_impl;
    std::int32_t id = 0;
    if (withStation(name, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbstn_get_field(n, 2, &id); }) != 0)
        return 0;
    return id;
}

int mcdbutil_station_flags(const char* name, std::int16_t* flags)
{
    using namespace mcdbutil_impl;
    if (!flags) return fail(__LINE__);
    return withStation(name, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbstn_get_field(n, 3, flags); });
}

// Replaces the whole flags word. To change one bit, read the word with mcdbutil_station_flags
// first, or STATION_SOLVED and the other bits are lost.
int mcdbutil_set_station_flags(const char* name, std::int16_t flags)
{
    using namespace mcdbutil_impl;
    return withStation(name, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
        return mcdbstn_set_field(n, 3, &flags) == 0 && mcdbstn_write(set, n) == 0 ? 0 : -1;
    });
}

// With a null p just the position kind changes and the stored coordinates stay. Both fields go out
// in one write, so a failure in setting either leaves the stored record untouched.
int mcdbutil_set_station_position(const char* name, const PositionRecord* p, bool given)
{
    using namespace mcdbutil_impl;
    return withStation(name, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
        const std::uint8_t kind = given ? STATION_GIVEN : 0;
        if (p && mcdbstn_set_field(n, 5, p) != 0) return -1;
        return mcdbstn_set_field(n, 4, &kind) == 0 && mcdbstn_write(set, n) == 0 ? 0 : -1;
    });
}

// The position is delivered even when it is not marked valid, so a caller that passes p should
// look at given before using it.
int mcdbutil_station_position(const char* name, PositionRecord* p, bool* given)
{
    using namespace mcdbutil_impl;
    return withStation(name, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) {
        if (p) {
            if (mcdbstn_get_field(n, 5, p) != 0) return -1;
            fillIfEmpty(p);
        }
        if (given) {
            std::uint8_t kind = 0;
            if (mcdbstn_get_field(n, 4, &kind) != 0) return -1;
            *given = kind == STATION_GIVEN;
        }
        return 0;
    });
}

// The position is stored whenever p is given, also with valid false; the flag alone decides
// whether mcdbutil_station_solved will return it.
int mcdbutil_set_station_solved(const char* name, const PositionRecord* p, bool valid)
{
    using namespace mcdbutil_impl;
    return withStation(name, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
        std::int16_t flags = 0;
        if (p && mcdbstn_set_field(n, 6, p) != 0) return -1;
        if (mcdbstn_get_field(n, 3, &flags) != 0) return -1;
        // Only the solved bit changes. With STATION_SOLVED = 2, flags of 5 become 7 when valid,
        // and 7 becomes 5 when not.
        flags = static_cast<std::int16_t>(valid ? flags | STATION_SOLVED : flags & ~STATION_SOLVED);
        return mcdbstn_set_field(n, 3, &flags) == 0 && mcdbstn_write(set, n) == 0 ? 0 : -1;
    });
}

int mcdbutil_station_solved(const char* name, PositionRecord* p)
{
    using namespace mcdbutil_impl;
    return withStation(name, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) {
        std::int16_t flags = 0;
        // A cleared flag and a failed read both end in -1. mcdbutil_station_mark_position relies
        // on this and treats either as having no solved position.
        if (mcdbstn_get_field(n, 3, &flags) != 0 || !(flags & STATION_SOLVED)) return -1;
        if (p) {
            if (mcdbstn_get_field(n, 6, p) != 0) return -1;
            fillIfEmpty(p);
        }
        return 0;
    });
}

// Zero alone does not mean empty: on the equator latitude 0 goes with Z 0, and on the zero
// meridian longitude 0 goes with Y 0. A zero angle beside a nonzero Z or Y shows that the angles
// were not filled in. An all-zero record is not reported as empty, so fillIfEmpty does not try to
// convert the earth's centre.
bool mcdbutil_geodetic_empty(const PositionRecord* p)
{
    using namespace mcdbutil_impl;
    return p && ((p->latitude == 0.0 && p->z != 0.0) || (p->longitude == 0.0 && p->y != 0.0));
}

int mcdbutil_fill_geodetic(PositionRecord* p)
{
    using namespace mcdbutil_impl;
    if (!p) return fail(__LINE__);
    const double xyz[3] = {p->x, p->y, p->z};
    double llh[3] = {};
    // The result goes to a local array first, so a failed conversion leaves the record unchanged.
    if (cartesian_to_geodetic(1, xyz, nullptr, WGS84_A, WGS84_B, llh, nullptr) != 0) return fail(__LINE__);
    p->latitude = llh[0];
    p->longitude = llh[1];
    p->height = llh[2];
    return 0;
}

// Both pointers must be non-null. Class comes first: class 90 with sigma 5.0 beats class 87 with
// sigma 0.1. Equal class and sigma gives false, so in a search the earlier candidate stays.
bool mcdbutil_position_better(const PositionRecord* c, const PositionRecord* best)
{
    using namespace mcdbutil_impl;
    return c->qualityClass > best->qualityClass || (c->qualityClass == best->qualityClass && c->sigma < best->sigma);
}

int mcdbutil_segment_best_position(std::uint32_t segmentId, PositionRecord* best)
{
    using namespace mcdbutil_impl;
    if (!best) return fail(__LINE__);
    *best = emptyBest();
    return withSegment(segmentId, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) {
        PositionRecord p;
        // Field 22 starts the walk through the segment's position records and field 23 continues
        // it, until a read returns nonzero. A segment without any leaves the empty best and
        // returns 0.
        for (int f = 22; mcdbseg_get_field(n, f, &p) == 0; f = 23) {
            fillIfEmpty(&p);
            std::int32_t flags = 0;
            if (mcdbseg_get_field(n, 4, &flags) != 0) return -1;
            // The flag belongs to the segment, not to the record, so an excluded segment has every
            // one of its candidates refused.
            if (!(flags & SEGMENT_NO_PAIRING) && mcdbutil_position_better(&p, best)) *best = p;
        }
        return 0;
    });
}

// Candidates are tried in order: the given position, the solved one, then the segments' best. The
// first two already refer to the ground mark; a winner from a segment refers to the antenna and is
// reduced at the end. After a failure the output may hold an intermediate candidate, so check the
// result first.
int mcdbutil_station_mark_position(const char* name, PositionRecord* best)
{
    using namespace mcdbutil_impl;
    if (!best) return fail(__LINE__);
    *best = emptyBest();
    PositionRecord given{};
    bool valid = false;
    if (mcdbutil_station_position(name, &given, &valid) != 0) return fail(__LINE__);
    // A valid given position is taken without comparison; the solved one must then be strictly
    // better to replace it.
    if (valid) *best = given;
    PositionRecord solved{};
    if (mcdbutil_station_solved(name, &solved) == 0 && mcdbutil_position_better(&solved, best)) *best = solved;
    // Class 88 or higher ends the search without reading the segments; class 87 still goes on.
    if (best->qualityClass > 87) return 0;
    std::vector<std::uint32_t> ids;
    // From here on the segments are needed, so a station without occupations ends in -1.
    if (!stationSegments(name, ids) || ids.empty()) return fail(__LINE__);
    std::uint32_t from = 0;
    for (std::uint32_t id : ids) {
        PositionRecord p;
        if (mcdbutil_segment_best_position(id, &p) != 0) return fail(__LINE__);
        if (mcdbutil_position_better(&p, best)) {
            *best = p;
            // Remembers whose antenna belongs to the winner. It stays 0 while the given or solved
            // position leads, and then no antenna reduction may be applied.
            from = id;
        }
    }
    if (!from) return 0;
    // A segment's position is the antenna's: down to the ground mark.
    AntennaBlock antenna{};
    if (mcdbutil_segment_antenna(from, &antenna) != 0) return fail(__LINE__);
    // The offset depends on where the antenna stands, so it must be computed before X, Y and Z are
    // changed below. The result goes into the local block; the stored segment is not touched.
    if (!antenna.computed && antenna_height_to_offset(best->x, best->y, best->z, &antenna) != 0) return fail(__LINE__);
    best->x -= antenna.offset[0];
    best->y -= antenna.offset[1];
    best->z -= antenna.offset[2];
    // The measured height is taken as vertical unless its kind is ANTENNA_MEASURED, when the
    // catalogue call supplies the vertical one. With a vertical height of 1.5 m, an antenna at
    // 100.0 m gives a mark at 98.5 m.
    double height = antenna.measuredHeight;
    if (antenna.heightKind == ANTENNA_MEASURED)
        antcat_vertical_height(antenna.measuredHeight, &height, static_cast<std::int16_t>(antenna.type),
                               static_cast<std::int16_t>(antenna.method));
    best->height -= height;
    return 0;
}

// The station is looked up by the name inside the record, which must still be its name in the
// database. Each segment is written in its own open and close, so a failure part way leaves the
// earlier segments with the new name.
int mcdbutil_set_segments_station(const McdbStation* station, const char* name, std::uint32_t exceptSegment)
{
    using namespace mcdbutil_impl;
    if (!station || !name) return fail(__LINE__);
    std::vector<std::uint32_t> ids;
    if (!stationSegments(station->name, ids)) return fail(__LINE__);
    for (std::uint32_t id : ids) {
        if (id == exceptSegment) continue;
        if (withSegment(id, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
                return mcdbseg_set_field(n, 6, name) == 0 && mcdbseg_write(set, n) == 0 ? 0 : -1;
            }) != 0)
            return fail(__LINE__);
    }
    return 0;
}

// Every segment of station 1 is tested against every one of station 2: two and three segments make
// six tests. A failed append returns -1 with the earlier pairs still in the list.
int mcdbutil_station_overlaps(const char* name1, const char* name2, EngineList* out)
{
    using namespace mcdbutil_impl;
    if (!out) return fail(__LINE__);
    std::vector<std::uint32_t> a, b;
    if (!stationSegments(name1, a) || !stationSegments(name2, b)) return fail(__LINE__);
    for (std::uint32_t s1 : a)
        for (std::uint32_t s2 : b) {
            SpanPair pair{};
            // A pair whose times cannot be read also gives 0 here and is passed over without
            // ending the search.
            if (mcdbutil_segments_overlap(s1, s2, &pair.start, &pair.end) != 1) continue;
            pair.firstSegment = static_cast<std::int32_t>(s1);
            pair.secondSegment = static_cast<std::int32_t>(s2);
            pair.firstKind = mcdbutil_segment_kind(s1);
            pair.secondKind = mcdbutil_segment_kind(s2);
            if (!list_append_copy(out, &pair, sizeof pair)) return fail(__LINE__);
        }
    return 0;
}

int mcdbutil_segments_shared_solutions(std::uint32_t seg1, std::uint32_t seg2, std::uint16_t minKind, EngineList* out)
{
    using namespace mcdbutil_impl;
    if (!out) return fail(__LINE__);
    GpsTime s1, e1, s2, e2, cs, ce;
    if (mcdbutil_segment_start(seg1, &s1) != 0 || mcdbutil_segment_end(seg1, &e1) != 0 ||
        mcdbutil_segment_start(seg2, &s2) != 0 || mcdbutil_segment_end(seg2, &e2) != 0)
        return fail(__LINE__);
    // No common span is a normal outcome: nothing is appended and the result is 0.
    if (gps_time_overlap(&s1, &e1, &s2, &e2, &cs, &ce) != 0) return 0;
    const std::int32_t pair[2] = {static_cast<std::int32_t>(seg1), static_cast<std::int32_t>(seg2)};
    LList* list = mcdbsegp_common_solution(pair, minKind, cs, ce);
    if (!list) return 0;
    const CommonSolution* c = mcdbsegp_solution_list_move(list, LLIST_FIRST);
    // The id is copied out before the list is freed, because c comes from that list.
    const std::int32_t id = c ? c->solutionId : 0;
    mcdbsegp_solution_list_free(list);
    if (c && !list_append_copy(out, &id, sizeof id)) return fail(__LINE__);
    return 0;
}

// Nothing here filters repeats, so a solution shared by several segment pairs can be appended
// several times. A failing pair ends the search, with the ids found so far left in the list.
int mcdbutil_stations_shared_solutions(const char* name1, const char* name2, std::uint16_t minKind, EngineList* out)
{
    using namespace mcdbutil_impl;
    if (!out) return fail(__LINE__);
    std::vector<std::uint32_t> a, b;
    if (!stationSegments(name1, a)) return fail(__LINE__);
    // Without segments at station 1 there is nothing to compare, and station 2 is not read.
    if (a.empty()) return 0;
    if (!stationSegments(name2, b) || b.empty()) return fail(__LINE__);
    for (std::uint32_t s1 : a)
        for (std::uint32_t s2 : b)
            if (mcdbutil_segments_shared_solutions(s1, s2, minKind, out) != 0) return fail(__LINE__);
    return 0;
}

// ---- segments

std::uint32_t mcdbutil_segment_at_time(std::uint32_t fileId, GpsTime time)
{
    using namespace mcdbutil_impl;
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    // fail gives -1, and adding 1 turns it into 0, the value that means no segment here; the
    // failure is still traced.
    if (!set) return static_cast<std::uint32_t>(fail(__LINE__) + 1);
    McdbNode* node = mcdbseg_find_at_time(set, &time);
    // The id is taken before the close, since the node belongs to the open set.
    const std::uint32_t id = node ? static_cast<std::uint32_t>(seg(node).id) : 0;
    if (!node) trace_error(kModule, __LINE__);
    mcdbseg_close(set);
    return id;
}

// A failure returns null even when the caller gave a buffer, so test the returned pointer and not
// the buffer's contents.
char* mcdbutil_segment_name(std::uint32_t id, char* buffer)
{
    using namespace mcdbutil_impl;
    char* out = buffer ? buffer : segmentNames;
    if (withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 42, out); }) != 0)
        return nullptr;
    return out;
}

char* mcdbutil_segment_station(std::uint32_t id, char* buffer)
{
    using namespace mcdbutil_impl;
    char* out = buffer ? buffer : stationNames;
    if (withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 6, out); }) != 0)
        return nullptr;
    return out;
}

std::uint8_t mcdbutil_segment_kind(std::uint32_t id)
{
    using namespace mcdbutil_impl;
    std::uint8_t kind = 255;
    if (withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 1, &kind); }) != 0)
        return 255;
    return kind;
}

// Returns 0 when the segment cannot be read.
std::uint32_t mcdbutil_segment_file(std::uint32_t id)
{
    using namespace mcdbutil_impl;
    std::int32_t file = 0;
    if (withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 2, &file); }) != 0)
        return 0;
    return static_cast<std::uint32_t>(file);
}

std::int32_t mcdbutil_segment_point(std::uint32_t id)
{
    using namespace mcdbutil_impl;
    std::int32_t point = 0;
    if (withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 3, &point); }) != 0)
        return 0;
    return point;
}

int mcdbutil_set_segment_point(std::uint32_t id, std::int32_t pointId)
{
    using namespace mcdbutil_impl;
    return withSegment(id, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
        return mcdbseg_set_field(n, 3, &pointId) == 0 && mcdbseg_write(set, n) == 0 ? 0 : -1;
    });
}

int mcdbutil_segment_start(std::uint32_t id, GpsTime* start)
{
    using namespace mcdbutil_impl;
    if (!start) return fail(__LINE__);
    return withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 7, start); });
}

int mcdbutil_segment_end(std::uint32_t id, GpsTime* end)
{
    using namespace mcdbutil_impl;
    if (!end) return fail(__LINE__);
    return withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 8, end); });
}

// The end goes first in the difference: a segment from 10:00:00 to 10:30:00 gives 1800.0. Start
// and end are read in separate opens of the set.
double mcdbutil_segment_duration(std::uint32_t id)
{
    using namespace mcdbutil_impl;
    GpsTime s, e;
    if (mcdbutil_segment_start(id, &s) != 0 || mcdbutil_segment_end(id, &e) != 0) return -1.0;
    return gps_time_diff(&e, &s);
}

int mcdbutil_segment_antenna(std::uint32_t id, AntennaBlock* antenna)
{
    using namespace mcdbutil_impl;
    if (!antenna) return fail(__LINE__);
    return withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 10, antenna); });
}

// The block is stored as given, with its computed flag and offset. mcdbutil_station_mark_position
// uses the offset unchanged while that flag is set, so a caller changing the height must supply a
// matching offset or clear the flag.
int mcdbutil_set_segment_antenna(std::uint32_t id, const AntennaBlock* antenna)
{
    using namespace mcdbutil_impl;
    if (!antenna) return fail(__LINE__);
    return withSegment(id, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
        return mcdbseg_set_field(n, 10, antenna) == 0 && mcdbseg_write(set, n) == 0 ? 0 : -1;
    });
}

std::int32_t mcdbutil_segment_field5(std::uint32_t id)
{
    using namespace mcdbutil_impl;
    std::int32_t chain = 0;
    if (withSegment(id, MCDB_READ, [&](McdbRecordSet*, McdbNode* n) { return mcdbseg_get_field(n, 5, &chain); }) != 0)
        return 0;
    return chain;
}

std::uint32_t mcdbutil_previous_segment(std::uint32_t id) { return mcdbutil_impl::neighbour(id, MCDB_PREVIOUS); }

std::uint32_t mcdbutil_next_segment(std::uint32_t id) { return mcdbutil_impl::neighbour(id, MCDB_NEXT); }

// gps_time_overlap reports an overlap with 0, which is turned into 1 here. As failures also give
// 0, a caller cannot tell them from separate spans.
int mcdbutil_segments_overlap(std::uint32_t id1, std::uint32_t id2, GpsTime* start, GpsTime* end)
{
    using namespace mcdbutil_impl;
    GpsTime s1, e1, s2, e2;
    if (mcdbutil_segment_start(id1, &s1) != 0 || mcdbutil_segment_end(id1, &e1) != 0 ||
        mcdbutil_segment_start(id2, &s2) != 0 || mcdbutil_segment_end(id2, &e2) != 0)
        return 0;
    return gps_time_overlap(&s1, &e1, &s2, &e2, start, end) == 0 ? 1 : 0;
}

int mcdbutil_pair_shares_solution(const SpanPair* pair, GpsTime start, GpsTime end)
{
    using namespace mcdbutil_impl;
    if (!pair) return 0;
    const std::int32_t ids[2] = {pair->firstSegment, pair->secondSegment};
    // The existence of a list is the answer; its entries are not looked at, but it must still be
    // freed.
    LList* list = mcdbsegp_common_solution(ids, 3, start, end);
    if (!list) return 0;
    mcdbsegp_solution_list_free(list);
    return 1;
}

std::int32_t mcdbutil_count_segments_from(std::uint32_t fileId, GpsTime start, GpsTime end)
{
    using namespace mcdbutil_impl;
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    if (!set) return fail(__LINE__);
    std::int32_t count = 0;
    // The find makes the segment holding start the current member, and the moves go on from it.
    // When no segment holds start, the loop does not run and the count is 0.
    for (McdbNode* n = mcdbseg_find_at_time(set, &start); n; n = mcdbseg_move(set, MCDB_NEXT)) {
        const McdbSegment& s = seg(n);
        // The first segment outside the span ends the walk, whereas an excluded one inside it is
        // passed over. With A active, B excluded and C active in the span and D beyond it, the
        // count is 2.
        if (gps_time_overlap(&s.start, &s.end, &start, &end, nullptr, nullptr) != 0) break;
        if (!(s.flags & SEGMENT_NO_PAIRING)) ++count;
    }
    mcdbseg_close(set);
    return count;
}

// On entry *count is the room in out, on return the number of blocks written. Unlike
// mcdbutil_count_segments_from there is no end time, so the walk runs until the room is used up or
// the segments end.
int mcdbutil_segment_antennas_from(std::uint32_t fileId, GpsTime time, AntennaBlock* out, std::int32_t* count)
{
    using namespace mcdbutil_impl;
    if (!out || !count) return fail(__LINE__);
    // The room is saved before *count is reset, and the reset precedes the open so that a failed
    // open reports 0 blocks.
    const std::int32_t room = *count;
    *count = 0;
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    if (!set) return fail(__LINE__);
    // The room is tested before each copy, and excluded segments use none of it: with room for 2
    // and three active segments, the first two are stored.
    for (McdbNode* n = mcdbseg_find_at_time(set, &time); n && *count < room; n = mcdbseg_move(set, MCDB_NEXT))
        if (!(seg(n).flags & SEGMENT_NO_PAIRING)) out[(*count)++] = seg(n).antenna;
    mcdbseg_close(set);
    return 0;
}

// The record is changed and its set closed before the table is touched. If the table step fails,
// the result is -1 although the station record already has its new name.
int mcdbutil_rename_station(const char* oldName, const char* newName)
{
    using namespace mcdbutil_impl;
    if (!oldName || !newName || !newName[0]) return fail(__LINE__);
    if (withStation(oldName, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
            return mcdbstn_set_field(n, 1, newName) == 0 && mcdbstn_write(set, n) == 0 ? 0 : -1;
        }) != 0)
        return fail(__LINE__);
    return mcusredt_rename(0, newName, oldName) == 0 ? 0 : fail(__LINE__);
}

int mcdbutil_move_segment(std::uint32_t id, const char* name)
{
    using namespace mcdbutil_impl;
    if (!name) return fail(__LINE__);
    return withSegment(id, MCDB_WRITE, [&](McdbRecordSet* set, McdbNode* n) {
        char old[21] = {};
        // The old name must be read before the field is overwritten, because the table rename
        // needs both names.
        if (mcdbseg_get_field(n, 6, old) != 0 || mcdbseg_set_field(n, 6, name) != 0) return -1;
        if (mcusredt_rename(id, name, old) != 0) return -1;  // the segment stays as it was
        // Written last, so the segment record is stored only after the table has accepted the
        // move.
        return mcdbseg_write(set, n);
    });
}
