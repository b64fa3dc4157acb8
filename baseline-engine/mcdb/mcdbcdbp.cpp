// Best position and antenna offset.
#include "baseline-engine/mcdb/mcdbcdbp.h"

#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mcdbcdbp_impl {

// Finds the best position of an observation file at a time and the antenna offset that goes with
// it. The segment at that time names a station; the station's position, raised to the antenna, is
// the candidate, and without one the segment's own positions are collected. The candidate with the
// highest class wins, then the smaller sigma. mcdbcdbp_update_antenna computes the offset and
// stores it in the segment, so asking for a best position also writes to the database.
const char* const kModule = "mcdbcdbp";

// Only traces the line; the error record keeps whatever the failing step put there.
int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

// The list holds a heap copy, because the caller's record is a local that changes or ends. A copy
// that could not be inserted is freed here, since no list owns it.
bool addCandidate(LList* list, const PositionRecord& p)
{
    auto* copy = static_cast<PositionRecord*>(std::malloc(sizeof p));
    if (!copy) {
        mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
        return false;
    }
    *copy = p;
    if (llist_insert(list, copy, LLIST_AT_TAIL) != 0) {
        std::free(copy);
        mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
        return false;
    }
    return true;
}

// Frees the records before the list that leads to them. Pointers taken from the list are dead
// afterwards, so a chosen record must be copied out first.
void freeCandidates(LList* list)
{
    for (void* e = llist_move(list, LLIST_FIRST); e; e = llist_move(list, LLIST_NEXT)) std::free(e);
    llist_free(list);
}

// Needed after x, y and z have been shifted, since latitude, longitude and height would still
// describe the old place.
void geodetic(PositionRecord& p)
{
    const double xyz[3] = {p.x, p.y, p.z};
    double llh[3] = {0, 0, 0};
    cartesian_to_geodetic(1, xyz, nullptr, WGS84_A, WGS84_B, llh, nullptr);
    p.latitude = llh[0];
    p.longitude = llh[1];
    p.height = llh[2];
}

// The station's given or solved position raised to the antenna at the time; false for none.
bool stationCandidate(std::uint32_t fileId, const GpsTime& t, const char* name, LList* list, bool* failed)
{
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_READ);
    // False with *failed unset means no station position, and the caller turns to the segment's
    // own. With *failed set the search ends instead.
    if (!set) return false;
    McdbNode* node = mcdbstn_find_by_name(set, name);
    PositionRecord p{};
    bool found = false;
    if (node) {
        const auto* s = static_cast<const McdbStation*>(node->record);
        // A given position takes precedence over a solved one. It is copied because the record is
        // reached through the set, which is closed before the antenna step opens the stations
        // again.
        if (s->positionKind == STATION_GIVEN) {
            p = s->given;
            found = true;
        } else if (s->flags & STATION_SOLVED) {
            p = s->solved;
            found = true;
        }
    }
    mcdbstn_close(set);
    if (!found) return false;
    p.time = t;
    AntennaBlock antenna{};
    if (mcdbcdbp_update_antenna(fileId, &t, p.x, p.y, p.z, &antenna, nullptr, nullptr) != 0) {
        *failed = true;
        return false;
    }
    p.x += antenna.offset[0];
    p.y += antenna.offset[1];
    p.z += antenna.offset[2];
    geodetic(p);
    if (!addCandidate(list, p)) *failed = true;
    return !*failed;
}

// The segment's own positions: every one of a segment on a point, the nearest in time of a moving
// one.
bool segmentCandidates(McdbNode* node, const GpsTime& t, std::uint8_t kind, LList* list)
{
    PositionRecord p;
    if (kind == SEGMENT_STATIC || kind == SEGMENT_KINEMATIC_STATIC) {
        // Field 22 asks for the first position and 23 for each one after it; a nonzero answer ends
        // the walk.
        for (int field = 22; mcdbseg_get_field(node, field, &p) == 0; field = 23)
            if (!addCandidate(list, p)) return false;
        return true;
    }
    PositionRecord kept{};
    // The starting distance is one week in seconds, so a position further away than that is not
    // taken. At equal distance a later one replaces the kept one only if its class is no lower and
    // its sigma is smaller.
    double nearest = 604800.0;
    double bestSigma = 1000000000.0;
    for (int field = 22; mcdbseg_get_field(node, field, &p) == 0; field = 23) {
        const double distance = std::fabs(gps_time_diff(&p.time, &t));
        if (distance < nearest ||
            (distance == nearest && p.qualityClass >= kept.qualityClass && p.sigma < bestSigma)) {
            kept = p;
            nearest = distance;
            bestSigma = p.sigma;
        }
    }
    // Class 0 means nothing usable was kept. That is no failure here; the caller sees the empty
    // list.
    return kept.qualityClass == 0 || addCandidate(list, kept);
}

}  // namespace mcdbcdbp_impl

// Classes outside the table get 1000.0, the weakest value: 244 gives 0.001, 170 gives 2.0 and 100
// gives 1000.0.
double mcpdbstn_class_sigma(std::int16_t c)
{
    switch (c) {
    case 240: case 242: case 244: case 246: return 0.001;
    case 180: case 182: case 184: case 200: case 204: case 206: return 1.0;
    case 160: case 164: case 166: case 170: case 172: case 174: return 2.0;
    case 124: case 126: case 128: return 10.0;
    default: return 1000.0;
    }
}

// Sets both fields together so that the sigma matches the class; any earlier sigma is lost.
void mcpdbstn_set_class(PositionRecord* position, std::int16_t qualityClass)
{
    if (!position) return;
    position->qualityClass = qualityClass;
    position->sigma = mcpdbstn_class_sigma(qualityClass);
}

void mcpdbstn_get_class(const PositionRecord* position, std::int16_t* qualityClass)
{
    if (position && qualityClass) *qualityClass = position->qualityClass;
}

// A negative catalog answer, meaning no type, becomes 0 because the result is unsigned.
std::uint16_t antenna_type_of_name(const char* name)
{
    const std::int16_t type = antcat_type_of_name(name);
    return type < 0 ? 0 : static_cast<std::uint16_t>(type);
}

// Turns the antenna height into a Cartesian offset along the local vertical at x, y, z. At
// latitude 0 and longitude 0 a vertical height of 1.5 gives (1.5, 0, 0). A height kind not handled
// below leaves the offset as it was, yet computed is still set.
int antenna_height_to_offset(double x, double y, double z, AntennaBlock* antenna)
{
    if (!antenna) return 0;
    const double xyz[3] = {x, y, z};
    double llh[3] = {0, 0, 0};
    cartesian_to_geodetic(1, xyz, nullptr, WGS84_A, WGS84_B, llh, nullptr);
    double vertical = 0;
    bool rotate = false;
    switch (antenna->heightKind) {
    case ANTENNA_NO_OFFSET:
        for (float& o : antenna->offset) o = 0;
        break;
    case ANTENNA_MEASURED:
        if (antcat_vertical_height(antenna->measuredHeight, &vertical, static_cast<std::int16_t>(antenna->type),
                                   antenna->method) != 0) {
            // Without a catalog answer the height counts as 0 and the kind changes to match. The
            // rotation then yields a zero offset, which overwrites the old one.
            vertical = 0;
            antenna->heightKind = ANTENNA_NO_OFFSET;
        }
        rotate = true;
        break;
    case ANTENNA_VERTICAL:
        vertical = antenna->measuredHeight;
        rotate = true;
        break;
    default: break;
    }
    if (rotate) {
        const double neu[3] = {0, 0, vertical};
        double offset[3] = {0, 0, 0};
        local_to_cartesian(llh[0], llh[1], 1, neu, nullptr, offset, nullptr);
        for (int k = 0; k < 3; ++k) antenna->offset[k] = static_cast<float>(offset[k]);
    }
    antenna->computed = 1;
    return 0;
}

// Reads the segment's antenna block, computes its offset at x, y, z and writes it back. code needs
// 9 bytes and name 21. The caller's block may already be filled when a later step fails.
int mcdbcdbp_update_antenna(std::uint32_t fileId, const GpsTime* time, double x, double y, double z,
                            AntennaBlock* antenna, char* code, char* name)
{
    using namespace mcdbcdbp_impl;
    if (!time || !antenna) return fail(__LINE__);
    McdbRecordSet* segments = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_WRITE);
    if (!segments) return fail(__LINE__);
    McdbNode* node = mcdbseg_find_at_time(segments, time);
    if (!node) {
        mcdbseg_close(segments);
        return fail(__LINE__);
    }
    auto* segment = static_cast<McdbSegment*>(node->record);
    *antenna = segment->antenna;
    if (code) std::memset(code, 0, 9);
    // A segment that names a station needs that station to be found and written; otherwise the
    // call fails before the segment is changed. A segment without a name skips this.
    if (segment->name[0]) {
        McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
        McdbNode* station = stations ? mcdbstn_find_by_name(stations, segment->name) : nullptr;
        if (station && code) mcdb_copy_text(code, static_cast<const McdbStation*>(station->record)->code, 8);
        const bool ok = station && mcdbstn_write(stations, station) == 0;
        if (stations) mcdbstn_close(stations);
        if (!ok) {
            mcdbseg_close(segments);
            return fail(__LINE__);
        }
    }
    if (name) {
        std::memset(name, 0, 21);
        mcdb_copy_text(name, segment->name, 20);
    }
    antenna_height_to_offset(x, y, z, antenna);
    segment->antenna = *antenna;
    const int stored = mcdbseg_write(segments, node);
    mcdbseg_close(segments);
    return stored == 0 ? 0 : fail(__LINE__);
}

int mcdbcdbp_best_position(std::uint32_t fileId, const GpsTime* time, PositionRecord* out, AntennaBlock* antenna,
                           char* code, char* name)
{
    using namespace mcdbcdbp_impl;
    if (!time || !out) return fail(__LINE__);
    McdbRecordSet* segments = mcdbseg_open(static_cast<std::int32_t>(fileId), MCDB_READ);
    if (!segments) return fail(__LINE__);
    McdbNode* node = mcdbseg_find_at_time(segments, time);
    if (!node) {
        mcdbseg_close(segments);
        return fail(__LINE__);
    }
    const McdbSegment segment = *static_cast<const McdbSegment*>(node->record);
    if (name) mcdb_copy_text(name, segment.name, 20);
    LList* candidates = llist_new();
    if (!candidates) {
        mcdbseg_close(segments);
        mcdb_error_set(MCDB_E_MEMORY, kModule, __LINE__);
        return -1;
    }
    bool failed = false;
    bool fromStation = segment.name[0] && stationCandidate(fileId, *time, segment.name, candidates, &failed);
    // The segment's own positions are only a fallback, used when the station gave none and nothing
    // failed.
    if (!fromStation && !failed) failed = !segmentCandidates(node, *time, segment.kind, candidates);
    // The candidates are copies, so they outlive the segment set.
    mcdbseg_close(segments);
    if (failed || candidates->count == 0) {
        freeCandidates(candidates);
        return fail(__LINE__);
    }
    // A sigma of 0 counts as not given and never wins a tie. Among class 180 with 1.0, class 180
    // with 0.4 and class 160 with 0.1, the second wins: the class decides before the sigma.
    std::int16_t bestClass = 0;
    double bestSigma = 999999999999.0;
    const PositionRecord* best = nullptr;
    for (void* e = llist_move(candidates, LLIST_FIRST); e; e = llist_move(candidates, LLIST_NEXT)) {
        const auto* p = static_cast<const PositionRecord*>(e);
        if (p->qualityClass > bestClass) {
            best = p;
            bestClass = p->qualityClass;
            if (p->sigma != 0) bestSigma = p->sigma;
        } else if (p->qualityClass == bestClass && p->sigma != 0 && p->sigma < bestSigma) {
            best = p;
            bestSigma = p->sigma;
        }
    }
    if (!best) {
        freeCandidates(candidates);
        return fail(__LINE__);
    }
    *out = *best;
    freeCandidates(candidates);
    // Replaces the stored sigma, which served only for the choice, with the value of the class.
    mcpdbstn_set_class(out, out->qualityClass);
    AntennaBlock block{};
    // Runs for the chosen position whichever way it was found, and fills code and name. If it
    // fails, out already holds the position although the call answers -1.
    if (mcdbcdbp_update_antenna(fileId, time, out->x, out->y, out->z, &block, code, name) != 0) return fail(__LINE__);
    if (antenna) *antenna = block;
    return 0;
}
