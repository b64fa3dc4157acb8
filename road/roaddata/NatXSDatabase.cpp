/*
 * Edits the natural cross-section store as an ordered tree of sections, surface lines and points,
 * with profile points in a list of their own. insert_section makes its section current through the
 * store's cursors; add_surface_line then works on that section and passes points through
 * insert_db_point to add_db_point, which gives them plan ids. The cursors are shared state, so a
 * section must be current before lines are added or removed. Elements are handled as copies: one
 * is read with Elem, changed, and written back with Put.
 */
#include "road/roaddata/NatXSDatabase.h"

#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/SurfaceHeights.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace natxs_db_detail {

// Kept between calls. The flags and labels belong to one road, and the two cursors hold the
// element last linked into their list, where the next insertion starts looking.
struct DbState {
    int road = -1;
    bool flagsLoaded = false;
    std::uint8_t flag[21] = {};
    std::string label[21];
    std::int32_t sectionCursor = 0, profileCursor = 0;
};

DbState& S()
{
    static DbState state;
    return state;
}

bool IsNullValue(double v) { return v == RoadNull; }

// Hands out a copy, so a change has no effect until it goes back through Put, and a copy taken
// before another function wrote the same element is stale.
TNatXSElement Elem(std::int32_t n)
{
    TNatXSElement e{};
    GetNatXSElement(n, e);
    return e;
}
void Put(std::int32_t n, const TNatXSElement& e) { PutNatXSElement(n, e); }

// Record fields start at odd byte offsets such as 1 and 9, so they are copied with memcpy; reading
// through a double pointer would break alignment rules.
double D(const std::uint8_t* r, int at)
{
    double v;
    std::memcpy(&v, r + at, sizeof v);
    return v;
}
void SetD(std::uint8_t* r, int at, double v) { std::memcpy(r + at, &v, sizeof v); }
std::int32_t I32(const std::uint8_t* r, int at)
{
    std::int32_t v;
    std::memcpy(&v, r + at, sizeof v);
    return v;
}
void SetI32(std::uint8_t* r, int at, std::int32_t v) { std::memcpy(r + at, &v, sizeof v); }

template <class T> T As(const TNatXSElement& e)
{
    T t;
    std::memcpy(&t, e.record, sizeof t);
    return t;
}
template <class T> void Store(TNatXSElement& e, const T& t) { std::memcpy(e.record, &t, sizeof t); }

// Element 0 holds the header, which is why a link of 0 can mean that there is no neighbour.
TNatXSHeader Header() { return As<TNatXSHeader>(Elem(0)); }
void PutHeader(const TNatXSHeader& h)
{
    TNatXSElement e = Elem(0);
    Store(e, h);
    Put(0, e);
}

// A lower rank lies higher in the section. The seam's ranking wins if set, then the place among
// the loaded surfaces; with neither, the surface number is its own rank.
int Rank(int surface)
{
    // As the store's own surface line walk ranks them.
    if (RoadDataSeams().NatSurfaceRank) return RoadDataSeams().NatSurfaceRank(surface);
    return NatSurfacesLoaded() ? NatSurfacePlace(surface) : surface;
}

// Reads flags and labels once per road and keeps them until the road changes, save_db runs or the
// state is reset. A surface that can't be read gets flag 0, so its points are not shown in the
// plan.
void LoadFlags()
{
    DbState& s = S();
    if (s.flagsLoaded && s.road == GetCurrentRoadIndex()) return;
    s.road = GetCurrentRoadIndex();
    s.flagsLoaded = true;
    for (int n = 1; n <= 20; ++n) {
        TNatSurfaceRecord r;
        if (ReadNatSurface(n, r)) {
            s.flag[n] = r.pointBlock[0];
            // Byte 17 is the label's length and its text starts at byte 18; a length of 200 is cut
            // to 16.
            const int len = std::min<int>(r.pointBlock[17], 16);
            s.label[n].assign(reinterpret_cast<const char*>(r.pointBlock + 18), static_cast<std::size_t>(std::max(len, 0)));
        } else {
            s.flag[n] = 0;
            s.label[n].clear();
        }
    }
}

// Point and profile point fields.
constexpr int PointOffsetAt = 1, PointHeightAt = 9, PointIdAt = 17;
// Byte positions in a kind 4 record: the 8-byte east fills 25 to 32, so the one-byte surface is at
// 33 and height at 34.
constexpr int ProfileStationAt = 1, ProfileNorthAt = 17, ProfileEastAt = 25, ProfileSurfaceAt = 33,
              ProfileHeightAt = 34, ProfileIdAt = 42;

double Offset(std::int32_t n) { return D(Elem(n).record, PointOffsetAt); }
double Height(std::int32_t n) { return D(Elem(n).record, PointHeightAt); }

// Keeps the current section but drops the line and point cursors, which could otherwise refer to a
// freed element.
void ResetSurfaceCursor()
{
    TNatXSCursors c = GetNatXSCursors();
    c.surface = -1;
    c.point = -1;
    SetNatXSCursors(c);
}

// Frees the points of a line, deleting their plan points unless the line's points are foreign,
// and the line's own record.
void FreeLine(std::int32_t line)
{
    const TNatXSElement l = Elem(line);
    const bool foreign = l.record[SurfaceLineSourceAt] == SurfaceLineForeign;
    // The line is not unlinked from its section here, so the caller must have done that or never
    // have linked it. The guard stops the walk if the links form a loop.
    std::int32_t p = l.child;
    for (std::int32_t guard = 0; p > 0 && guard < 1000000; ++guard) {
        const TNatXSElement e = Elem(p);
        if (!foreign) delete_db_plan_point(I32(e.record, PointIdAt));
        const std::int32_t next = e.next;
        FreeNatXSElement(p);
        p = next;
    }
    FreeNatXSElement(line);
}

void Discard(std::int32_t line)
{
    FreeLine(line);
    ResetSurfaceCursor();
}

// The lines of the current section just above and just below the place of the surface.
void Neighbours(std::int32_t section, int surface, std::int32_t& above, std::int32_t& below)
{
    // A result of 0 means no line on that side. The chain runs by rising rank, so with lines of
    // rank 1, 3 and 5 and a new rank of 4, above ends as the line of rank 3 and below as that of
    // rank 5.
    above = below = 0;
    const int rank = Rank(surface);
    for (std::int32_t n = Elem(section).child, guard = 0; n > 0 && guard < 100; n = Elem(n).next, ++guard) {
        const int s = Elem(n).record[1];
        if (s == surface) continue;
        if (Rank(s) < rank) above = n;
        else if (below == 0) below = n;
    }
}

// The height lookup takes only an offset and finds its line through the cursors, so they are
// pointed at the line for the call and then restored; add_db_point still needs them on the line
// being built.
double HeightOnLine(std::int32_t line, double offset)
{
    TNatXSCursors c = GetNatXSCursors();
    const TNatXSCursors saved = c;
    c.surface = line;
    c.point = -1;
    SetNatXSCursors(c);
    const double h = rd_find_surface_height_at_offset(offset);
    SetNatXSCursors(saved);
    return h;
}

std::string Fixed(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%9.3f", v);
    std::string s = b;
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

struct XsPoint {
    double offset, height;
};
bool SameXsPoint(const XsPoint& a, const XsPoint& b)
{
    return std::fabs(a.offset - b.offset) <= 0.001 && std::fabs(a.height - b.height) <= 0.001;
}
bool BetweenWithTol(double a, double x, double b) { return x >= std::min(a, b) - 0.001 && x <= std::max(a, b) + 0.001; }
// Expects x on the line through p and q already, so it tests just the longer axis. On a vertical
// segment from height 10 to 12 the offsets say nothing and the heights decide.
bool OnSegment(const XsPoint& p, const XsPoint& q, const XsPoint& x)
{
    return std::fabs(q.offset - p.offset) >= std::fabs(q.height - p.height) ? BetweenWithTol(p.offset, x.offset, q.offset)
                                                                            : BetweenWithTol(p.height, x.height, q.height);
}
// Height takes the place of north and offset that of east, so a level segment running right has a
// bearing of a quarter turn and a rising one has less.
long double SectionBearing(const XsPoint& from, const XsPoint& to)
{
    Real b, d;
    BearingDistance({from.height, from.offset}, {to.height, to.offset}, b, d);
    return b;
}

// Whether the new segment b-a crosses the neighbour's segment d-c, and where.
bool SegmentsCross(const XsPoint& b, const XsPoint& a, const XsPoint& d, const XsPoint& c, bool againstAbove,
                   bool beyond, XsPoint& x)
{
    if (SameXsPoint(b, a) || SameXsPoint(d, c)) return false;
    const long double r1 = a.offset - b.offset, s1 = a.height - b.height;
    const long double r2 = c.offset - d.offset, s2 = c.height - d.height;
    const long double det = r1 * s2 - s1 * r2;
    const long double num = (d.offset - b.offset) * s2 - (d.height - b.height) * r2;
    if (det == 0 || std::fabs(num) > 1e10L * std::fabs(det)) return false;
    // t is the share of the way from b to a. With b (0, 10), a (10, 10), d (0, 12) and c (10, 8),
    // det is -40 and num is -20, so t is 0.5 and x is (5, 10).
    const long double t = num / det;
    x = {static_cast<double>(b.offset + t * r1), static_cast<double>(b.height + t * s1)};
    if (!OnSegment(b, a, x) || !OnSegment(d, c, x)) return false;
    const bool atB = SameXsPoint(x, b), atA = SameXsPoint(x, a);
    if (!atB && !atA) return true;
    // A meeting at the new segment's end counts just when the line is beyond the neighbour, to
    // close that stretch. Otherwise the next segment, which starts here, decides.
    if (atA && !atB) return beyond;
    // The neighbour's next segment starts at c and takes this case, so one meeting isn't counted
    // twice.
    if (SameXsPoint(x, c)) return false;
    const long double newBearing = SectionBearing(b, a), neighbourBearing = SectionBearing(d, c);
    // The new segment starts on the neighbour, so direction decides: against the line above it
    // crosses unless it dips away by more than 0.001 radians, against the line below unless it
    // climbs away by more than that.
    return againstAbove ? !(newBearing - neighbourBearing > 0.001L) : !(neighbourBearing - newBearing > 0.001L);
}

// The point may go in front of the line's first one, so the head that comes back is stored in the
// line again. The cursors must be on this section and line, because add_db_point reads them.
bool InsertIntoLine(std::int32_t line, double offset, double height)
{
    std::uint8_t p[84] = {};
    p[0] = 3;
    SetD(p, PointOffsetAt, offset);
    SetD(p, PointHeightAt, height);
    TNatXSElement l = Elem(line);
    std::int32_t first = l.child;
    if (!insert_db_point(p, first)) return false;
    l = Elem(line);
    l.child = first;
    Put(line, l);
    return true;
}

// Clips the new line to the neighbour that starts at neighbourFirst.
bool CheckExistSurface(std::int32_t line, std::int32_t neighbourFirst, bool againstAbove)
{
    if (neighbourFirst <= 0) return true;
    // The segments are taken from a snapshot, because the points inserted below would otherwise
    // turn up in the walk.
    std::vector<XsPoint> pts;
    for (std::int32_t n = Elem(line).child, guard = 0; n > 0 && guard < 1000000; n = Elem(n).next, ++guard)
        pts.push_back({Offset(n), Height(n)});
    auto pointOf = [](std::int32_t n) { return XsPoint{Offset(n), Height(n)}; };
    // Where the new line passes beyond the neighbour it is made to follow it. With new points (0,
    // 10) and (10, 10) under a neighbour (0, 12), (5, 8), (10, 12), the crossings (2.5, 10) and
    // (7.5, 10) and the neighbour's (5, 8) are inserted, so the line dips to 8 and returns.
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
        const XsPoint b = pts[k], a = pts[k + 1];
        // set_exist_offset_limit
        std::int32_t dN = neighbourFirst, cN = Elem(dN).next;
        for (;;) {
            // The neighbour must reach at least the start of the segment; one that ends sooner, or
            // has a single point, is an error.
            if (cN <= 0) {
                RoadError(51, "set_exist_offset_limit");
                return false;
            }
            if (!(Offset(cN) < b.offset - 0.001)) break;
            dN = cN;
            cN = Elem(cN).next;
        }
        // The walk goes up to the first neighbour point at or past a, or to the neighbour's last
        // point if it ends sooner.
        double limit = 0;
        {
            std::int32_t n = cN, last = cN;
            for (; n > 0; n = Elem(n).next) {
                last = n;
                if (!(Offset(n) < a.offset - 0.001)) break;
            }
            limit = Offset(n > 0 ? n : last);
        }
        // Starts false because the segment's end points were already checked to lie between the
        // surfaces; an excursion must begin and end within one segment.
        bool beyond = false;
        while (cN > 0 && !(Offset(cN) > limit)) {
            XsPoint x;
            const XsPoint dP = pointOf(dN), cP = pointOf(cN);
            if (SegmentsCross(b, a, dP, cP, againstAbove, beyond, x)) {
                if (!InsertIntoLine(line, x.offset, x.height)) return false;
                beyond = !beyond;
                // beyond has just been flipped: after crossing out, the neighbour's point c is
                // followed as well, while after crossing back the crossing alone is enough.
                if (beyond && !InsertIntoLine(line, cP.offset, cP.height)) return false;
            } else if (beyond && !InsertIntoLine(line, cP.offset, cP.height)) {
                return false;
            }
            dN = cN;
            cN = Elem(cN).next;
        }
        if (beyond) {
            RoadError(51, "check_exist_surface");
            return false;
        }
    }
    return true;
}

// The new line is not in the section's chain yet, so Neighbours finds just the finished lines
// around it.
bool CheckNeighbourSurfaces(int surface, std::int32_t line, std::int32_t section)
{
    std::int32_t above, below;
    Neighbours(section, surface, above, below);
    if (above > 0 && !CheckExistSurface(line, Elem(above).child, true)) return false;
    if (below > 0 && !CheckExistSurface(line, Elem(below).child, false)) return false;
    return true;
}

// Links record n into a station-ordered list (sections or profile points).
void LinkByStation(std::int32_t n, double station, std::int32_t& first, std::int32_t& last, std::int32_t& cursor,
                   int stationAt)
{
    TNatXSElement e = Elem(n);
    e.next = e.prev = 0;
    if (first <= 0) {
        Put(n, e);
        first = last = cursor = n;
        return;
    }
    // Starting from the last insertion keeps rising stations cheap. With stations 0, 20 and 40 and
    // a new 30, the walk goes forward to 40 and back to 20, and the record goes after 20.
    std::int32_t c = cursor > 0 ? cursor : first;
    auto st = [&](std::int32_t k) { return D(Elem(k).record, stationAt); };
    while (st(c) < station - 0.001 && Elem(c).next > 0) c = Elem(c).next;
    while (st(c) > station + 0.001 && Elem(c).prev > 0) c = Elem(c).prev;
    TNatXSElement ce = Elem(c);
    // Equal stations are kept side by side, not merged. The other branch is reached just when the
    // first element already lies past the new station.
    if (!(st(c) > station + 0.001)) {
        e.prev = c;
        e.next = ce.next;
        if (ce.next > 0) {
            TNatXSElement ne = Elem(ce.next);
            ne.prev = n;
            Put(ce.next, ne);
        } else {
            last = n;
        }
        ce.next = n;
    } else {
        e.next = c;
        e.prev = ce.prev;
        if (ce.prev > 0) {
            TNatXSElement pe = Elem(ce.prev);
            pe.next = n;
            Put(ce.prev, pe);
        } else {
            first = n;
        }
        ce.prev = n;
    }
    Put(c, ce);
    Put(n, e);
    cursor = n;
}

}  // namespace natxs_db_detail

namespace ndb = natxs_db_detail;

void ResetNatXSDatabase() { ndb::S() = ndb::DbState{}; }

// A kind 3 record holds just offset and height, so station and plan position come from the current
// section, its centre moved by the offset along its direction. Other records are read as profile
// points, which carry their own position. The id is written into the caller's record, from where
// FreeLine and clear_db later delete the plan point.
bool add_db_point(std::uint8_t record[84])
{
    ndb::LoadFlags();
    TNatPlanPoint p;
    int surface = 0;
    if (record[0] == 3) {
        const TNatXSCursors c = GetNatXSCursors();
        if (c.section <= 0 || c.surface <= 0) {
            RoadError(51, "add_db_point - not positioned");
            return false;
        }
        const TNatXSSection sec = ndb::As<TNatXSSection>(ndb::Elem(c.section));
        surface = ndb::Elem(c.surface).record[1];
        p.station = sec.station;
        p.offset = ndb::D(record, ndb::PointOffsetAt);
        p.height = ndb::D(record, ndb::PointHeightAt);
        const TPlanePoint at = PolarPoint({sec.north, sec.east}, p.offset, sec.direction);
        p.north = at.north, p.east = at.east;
    } else {
        surface = record[ndb::ProfileSurfaceAt];
        p.station = ndb::D(record, ndb::ProfileStationAt);
        p.north = ndb::D(record, ndb::ProfileNorthAt);
        p.east = ndb::D(record, ndb::ProfileEastAt);
        p.height = ndb::D(record, ndb::ProfileHeightAt);
        p.offset = 0;
    }
    p.road = GetCurrentRoadIndex();
    // The range test must come first because the surface indexes flag, which has 21 entries.
    const bool shown = surface >= 1 && surface <= 20 && ndb::S().flag[surface] != 0;
    std::int32_t id = 0;
    if (shown && RoadDataSeams().AddNatPlanPoint) {
        p.name = ndb::S().label[surface];
        if (!RoadDataSeams().AddNatPlanPoint(p, id)) {
            RoadError(7, "");
            return false;
        }
    } else {
        id = NextTemporaryPointId();
    }
    ndb::SetI32(record, record[0] == 3 ? ndb::PointIdAt : ndb::ProfileIdAt, id);
    return true;
}

bool insert_db_point(std::uint8_t point[84], std::int32_t& firstPoint)
{
    const double offset = ndb::D(point, ndb::PointOffsetAt), height = ndb::D(point, ndb::PointHeightAt);
    auto make = [&](std::int32_t& n) {
        if (!AllocNatXSElement(n)) return false;
        TNatXSElement e{};
        std::memcpy(e.record, point, 84);
        e.record[0] = 3;
        // If the plan point can't be made the element is freed again, so a failure leaves the list
        // as it was.
        if (!add_db_point(e.record)) {
            FreeNatXSElement(n);
            return false;
        }
        std::memcpy(point, e.record, 84);
        ndb::Put(n, e);
        return true;
    };
    if (firstPoint <= 0) {
        std::int32_t n;
        if (!make(n)) return false;
        firstPoint = n;
        return true;
    }
    std::int32_t c = firstPoint;
    while (ndb::Offset(c) < offset - 0.001 && ndb::Elem(c).next > 0) c = ndb::Elem(c).next;
    TNatXSElement ce = ndb::Elem(c);
    const double co = ndb::D(ce.record, ndb::PointOffsetAt);
    // A point within 0.0005 of an existing offset is merged: heights 10.0 and 10.2 become 10.1, no
    // element is added and point gets no id.
    if (std::fabs(co - offset) <= 0.0005) {
        ndb::SetD(ce.record, ndb::PointHeightAt, (ndb::D(ce.record, ndb::PointHeightAt) + height) / 2);
        ndb::Put(c, ce);
        return true;
    }
    std::int32_t n;
    if (!make(n)) return false;
    TNatXSElement e = ndb::Elem(n);
    ce = ndb::Elem(c);
    // The walk stops up to 0.001 early, so c may lie on either side. A new 5.0008 stops at an
    // existing 5.000, too far apart to merge, and goes after it.
    if (co > offset) {
        e.next = c;
        e.prev = ce.prev;
        if (ce.prev > 0) {
            TNatXSElement pe = ndb::Elem(ce.prev);
            pe.next = n;
            ndb::Put(ce.prev, pe);
        } else {
            firstPoint = n;
        }
        ce.prev = n;
    } else {
        e.prev = c;
        e.next = ce.next;
        if (ce.next > 0) {
            TNatXSElement ne = ndb::Elem(ce.next);
            ne.prev = n;
            ndb::Put(ce.next, ne);
        }
        ce.next = n;
    }
    ndb::Put(c, ce);
    ndb::Put(n, e);
    return true;
}

// The record is linked only once it has its id, so a failure in add_db_point leaves the profile
// list untouched.
bool insert_profile_point(std::uint8_t record[84])
{
    std::int32_t n;
    if (!EnsureNatXSLoaded() || !AllocNatXSElement(n)) return false;
    record[0] = 4;
    TNatXSElement e{};
    std::memcpy(e.record, record, 84);
    if (!add_db_point(e.record)) {
        FreeNatXSElement(n);
        return false;
    }
    std::memcpy(record, e.record, 84);
    ndb::Put(n, e);
    TNatXSLists lists = NatXSLists();
    ndb::LinkByStation(n, ndb::D(record, ndb::ProfileStationAt), lists.firstProfile, lists.lastProfile,
                       ndb::S().profileCursor, ndb::ProfileStationAt);
    SetNatXSLists(lists);
    return true;
}

bool insert_section(std::uint8_t record[84])
{
    std::int32_t n;
    if (!EnsureNatXSLoaded() || !AllocNatXSElement(n)) return false;
    record[0] = 1;
    TNatXSHeader h = ndb::Header();
    ++h.sectionCount;
    TNatXSSection sec;
    std::memcpy(&sec, record, sizeof sec);
    // The sequence number counts this section too, so the first one after clear_db gets 1.
    sec.sequence = h.sectionCount;
    if (!ndb::IsNullValue(sec.leftLimit))
        h.leftLimit = ndb::IsNullValue(h.leftLimit) ? sec.leftLimit : MinReal(h.leftLimit, sec.leftLimit);
    if (!ndb::IsNullValue(sec.rightLimit))
        h.rightLimit = ndb::IsNullValue(h.rightLimit) ? sec.rightLimit : MaxReal(h.rightLimit, sec.rightLimit);
    ndb::PutHeader(h);
    std::memcpy(record, &sec, sizeof sec);
    TNatXSElement e{};
    std::memcpy(e.record, record, 84);
    ndb::Put(n, e);
    TNatXSLists lists = NatXSLists();
    ndb::LinkByStation(n, sec.station, lists.firstSection, lists.lastSection, ndb::S().sectionCursor, 1);
    // Must come before update_section_extents, which walks from the first section of the stored
    // lists.
    SetNatXSLists(lists);
    if (lists.lastSection != n) update_section_extents();
    // The new section is the current one.
    TNatXSCursors c = GetNatXSCursors();
    c.section = n;
    c.surface = c.point = -1;
    SetNatXSCursors(c);
    return true;
}

// Needs a current section. Null limits leave that side open, and the 0.001 tolerance lets touching
// surfaces pass: under a line at 12.0 a height of 12.0005 is accepted and 12.01 refused.
bool check_point_between_surfaces(int surface, double offset, double height)
{
    const TNatXSCursors c = GetNatXSCursors();
    if (c.section <= 0) return false;
    const TNatXSSection sec = ndb::As<TNatXSSection>(ndb::Elem(c.section));
    if ((!ndb::IsNullValue(sec.leftLimit) && offset < sec.leftLimit - 0.001) ||
        (!ndb::IsNullValue(sec.rightLimit) && offset > sec.rightLimit + 0.001))
        return false;
    std::int32_t above, below;
    ndb::Neighbours(c.section, surface, above, below);
    if (above > 0 && height > ndb::HeightOnLine(above, offset) + 0.001) return false;
    if (below > 0 && height < ndb::HeightOnLine(below, offset) - 0.001) return false;
    return true;
}

// Replaces the surface's line in the current section; an empty list therefore just removes it. The
// line is linked into the section last, so a failure before that can simply discard it. The list
// must run by rising offset, because its last entry is taken as the right end.
bool add_surface_line(int surface, std::uint8_t sourceKind, const TOffsetHeights& list)
{
    TNatXSCursors c = GetNatXSCursors();
    if (c.section <= 0) return false;
    std::int32_t line;
    // Allocated before the old line is removed, so that a failed allocation leaves the old line in
    // place.
    if (!AllocNatXSElement(line)) {
        RoadError(32, "");
        return false;
    }
    remove_surface_line(surface);
    TNatXSElement se = ndb::Elem(c.section);
    TNatXSSection sec = ndb::As<TNatXSSection>(se);
    if (list.empty()) {
        FreeNatXSElement(line);
        return true;
    }
    // The first line of a section without limits sets them: offsets from -12 to 15 give limits -12
    // and 15, which later lines must fit.
    if (se.child <= 0 && ndb::IsNullValue(sec.leftLimit) && ndb::IsNullValue(sec.rightLimit)) {
        double lo = list.front().first, hi = lo;
        for (const auto& [o, h] : list) lo = std::min(lo, o), hi = std::max(hi, o);
        sec.leftLimit = lo, sec.rightLimit = hi;
        ndb::Store(se, sec);
        ndb::Put(c.section, se);
        TNatXSHeader h = ndb::Header();
        h.leftLimit = ndb::IsNullValue(h.leftLimit) ? lo : MinReal(h.leftLimit, lo);
        h.rightLimit = ndb::IsNullValue(h.rightLimit) ? hi : MaxReal(h.rightLimit, hi);
        ndb::PutHeader(h);
    }
    TNatXSElement le{};
    le.record[0] = 2;
    le.record[1] = static_cast<std::uint8_t>(surface);
    ndb::SetD(le.record, 2, RoadNull);
    ndb::SetD(le.record, 10, RoadNull);
    le.record[SurfaceLineSourceAt] = sourceKind;
    ndb::SetD(le.record, SurfaceLineFirstOffsetAt, RoadNull);
    ndb::SetD(le.record, SurfaceLineLastOffsetAt, RoadNull);
    ndb::Put(line, le);
    // Must be set before points are inserted, as add_db_point finds the surface number through
    // this cursor.
    c.surface = line;
    c.point = -1;
    SetNatXSCursors(c);
    const std::string name = NatSurfaceName(surface).empty() ? LoadLangString(1535) : NatSurfaceName(surface);
    auto place = [&](double offset, double height) {
        if (!check_point_between_surfaces(surface, offset, height)) {
            RoadError(39, name + "|" + ndb::Fixed(sec.station) + "|" + ndb::Fixed(offset) + "|" + ndb::Fixed(height));
            return false;
        }
        return ndb::InsertIntoLine(line, offset, height);
    };
    for (const auto& [offset, height] : list) {
        if (!place(offset, height)) {
            ndb::Discard(line);
            return false;
        }
    }
    // The right end, then the left end, fitted to the section's limits.
    const double lastOffset = list.back().first, lastHeight = list.back().second;
    // Read again because the insertions changed the line's first point in the store; writing back
    // the old copy would lose the points.
    le = ndb::Elem(line);
    ndb::SetD(le.record, SurfaceLineLastOffsetAt, lastOffset);
    ndb::Put(line, le);
    if (!ndb::IsNullValue(sec.rightLimit) && lastOffset > sec.rightLimit + 0.001) {
        RoadError(41, "");
        ndb::Discard(line);
        return false;
    }
    // A line that ends short is carried on level: with a right limit of 15 and a last point at 12
    // with height 100.5, a point (15, 100.5) is added.
    if (!ndb::IsNullValue(sec.rightLimit) && lastOffset < sec.rightLimit - 0.001 && !place(sec.rightLimit, lastHeight)) {
        ndb::Discard(line);
        return false;
    }
    le = ndb::Elem(line);
    // Taken before the left end is extended, so the record keeps the offset where the data began
    // and not the section's limit.
    const double firstOffset = ndb::Offset(le.child), firstHeight = ndb::Height(le.child);
    ndb::SetD(le.record, SurfaceLineFirstOffsetAt, firstOffset);
    ndb::Put(line, le);
    if (!ndb::IsNullValue(sec.leftLimit) && firstOffset < sec.leftLimit - 0.001) {
        RoadError(40, "");
        ndb::Discard(line);
        return false;
    }
    if (!ndb::IsNullValue(sec.leftLimit) && firstOffset > sec.leftLimit + 0.001 && !place(sec.leftLimit, firstHeight)) {
        ndb::Discard(line);
        return false;
    }
    // Clipping comes before update_line_heights, which has to see the points it inserts.
    if (!ndb::CheckNeighbourSurfaces(surface, line, c.section)) {
        ndb::Discard(line);
        return false;
    }
    update_line_heights(line);
    // Into the section's lines by rank.
    se = ndb::Elem(c.section);
    le = ndb::Elem(line);
    const int rank = ndb::Rank(surface);
    std::int32_t before = 0, lastLine = 0;
    // Finds the first line of greater rank; a line of equal rank stays in front of the new one.
    for (std::int32_t n = se.child, guard = 0; n > 0 && guard < 100; n = ndb::Elem(n).next, ++guard) {
        if (ndb::Rank(ndb::Elem(n).record[1]) > rank) {
            before = n;
            break;
        }
        lastLine = n;
    }
    if (before > 0) {
        TNatXSElement be = ndb::Elem(before);
        le.next = before;
        le.prev = be.prev;
        if (be.prev > 0) {
            TNatXSElement pe = ndb::Elem(be.prev);
            pe.next = line;
            ndb::Put(be.prev, pe);
        } else {
            se.child = line;
        }
        be.prev = line;
        ndb::Put(before, be);
    } else if (lastLine > 0) {
        TNatXSElement pe = ndb::Elem(lastLine);
        pe.next = line;
        ndb::Put(lastLine, pe);
        le.prev = lastLine;
    } else {
        se.child = line;
    }
    ndb::Put(line, le);
    ndb::Put(c.section, se);
    ndb::ResetSurfaceCursor();
    return true;
}

void remove_surface_line(int surface)
{
    const TNatXSCursors c = GetNatXSCursors();
    if (c.section <= 0) return;
    TNatXSElement se = ndb::Elem(c.section);
    for (std::int32_t n = se.child, guard = 0; n > 0 && guard < 100; ++guard) {
        const TNatXSElement e = ndb::Elem(n);
        if (e.record[1] != surface) {
            n = e.next;
            continue;
        }
        if (e.prev > 0) {
            TNatXSElement pe = ndb::Elem(e.prev);
            pe.next = e.next;
            ndb::Put(e.prev, pe);
        } else {
            se.child = e.next;
        }
        if (e.next > 0) {
            TNatXSElement ne = ndb::Elem(e.next);
            ne.prev = e.prev;
            ndb::Put(e.next, ne);
        }
        // The chain is closed and stored before the line is freed, so the section doesn't refer to
        // a freed element.
        ndb::Put(c.section, se);
        ndb::FreeLine(n);
        break;
    }
    ndb::ResetSurfaceCursor();
}

void remove_surface_lines(const std::vector<int>& surfaces)
{
    for (int s : surfaces) remove_surface_line(s);
}

// Lists, cursors and insertion cursors are reset together with the freeing, as they would
// otherwise refer to freed elements. Header fields not set here keep their values.
void clear_db()
{
    if (!EnsureNatXSLoaded()) return;
    TNatXSLists lists = NatXSLists();
    if (lists.firstSection <= 0 && lists.firstProfile <= 0) return;
    for (std::int32_t s = lists.firstSection, guard = 0; s > 0 && guard < 1000000; ++guard) {
        const TNatXSElement se = ndb::Elem(s);
        for (std::int32_t l = se.child, g2 = 0; l > 0 && g2 < 100; ++g2) {
            const std::int32_t next = ndb::Elem(l).next;
            ndb::FreeLine(l);
            l = next;
        }
        FreeNatXSElement(s);
        s = se.next;
    }
    for (std::int32_t p = lists.firstProfile, guard = 0; p > 0 && guard < 1000000; ++guard) {
        const TNatXSElement pe = ndb::Elem(p);
        delete_db_plan_point(ndb::I32(pe.record, ndb::ProfileIdAt));
        FreeNatXSElement(p);
        p = pe.next;
    }
    SetNatXSLists({-1, -1, -1, -1});
    SetNatXSCursors({-1, -1, -1, -1});
    ndb::S().sectionCursor = ndb::S().profileCursor = 0;
    TNatXSHeader h = ndb::Header();
    h.sectionCount = 0;
    h.leftLimit = h.rightLimit = h.lowest = h.highest = RoadNull;
    ndb::PutHeader(h);
}

// Builds count and extents anew, so it can also shrink them. Heights come from the lows and highs
// kept in the line records, which update_line_heights must have set.
void update_section_extents()
{
    TNatXSHeader h = ndb::Header();
    h.sectionCount = 0;
    h.leftLimit = h.rightLimit = h.lowest = h.highest = RoadNull;
    // A null on either side yields the other value: null and -12 give -12, and a following -15
    // gives -15.
    auto widenMin = [](double a, double v) { return ndb::IsNullValue(v) ? a : ndb::IsNullValue(a) ? v : MinReal(a, v); };
    auto widenMax = [](double a, double v) { return ndb::IsNullValue(v) ? a : ndb::IsNullValue(a) ? v : MaxReal(a, v); };
    for (std::int32_t s = NatXSLists().firstSection, guard = 0; s > 0 && guard < 1000000; ++guard) {
        const TNatXSElement se = ndb::Elem(s);
        const TNatXSSection sec = ndb::As<TNatXSSection>(se);
        ++h.sectionCount;
        h.leftLimit = widenMin(h.leftLimit, sec.leftLimit);
        h.rightLimit = widenMax(h.rightLimit, sec.rightLimit);
        for (std::int32_t l = se.child, g2 = 0; l > 0 && g2 < 100; ++g2) {
            const TNatXSElement le = ndb::Elem(l);
            h.lowest = widenMin(h.lowest, ndb::D(le.record, 2));
            h.highest = widenMax(h.highest, ndb::D(le.record, 10));
            l = le.next;
        }
        s = se.next;
    }
    ndb::PutHeader(h);
}

// Stores the lowest and highest height at bytes 2 and 10 of the line. A line without points gets
// null in both and leaves the header alone; otherwise the header's range is widened, not narrowed.
void update_line_heights(std::int32_t line)
{
    TNatXSElement le = ndb::Elem(line);
    double lo = RoadNull, hi = RoadNull;
    for (std::int32_t p = le.child, guard = 0; p > 0 && guard < 1000000; ++guard) {
        const TNatXSElement pe = ndb::Elem(p);
        const double h = ndb::D(pe.record, ndb::PointHeightAt);
        lo = ndb::IsNullValue(lo) ? h : std::min(lo, h);
        hi = ndb::IsNullValue(hi) ? h : std::max(hi, h);
        p = pe.next;
    }
    ndb::SetD(le.record, 2, lo);
    ndb::SetD(le.record, 10, hi);
    ndb::Put(line, le);
    if (ndb::IsNullValue(lo)) return;
    TNatXSHeader h = ndb::Header();
    h.lowest = ndb::IsNullValue(h.lowest) ? lo : MinReal(h.lowest, lo);
    h.highest = ndb::IsNullValue(h.highest) ? hi : MaxReal(h.highest, hi);
    ndb::PutHeader(h);
}

void write_db_header(const TNatXSHeader& header)
{
    if (NatXSState() >= 0) ndb::PutHeader(header);
}

bool save_db()
{
    const bool ok = SaveNatXS();
    // Makes the next add_db_point read the display flags and labels again.
    ndb::S().flagsLoaded = false;
    return ok;
}

void delete_db_plan_point(std::int32_t id)
{
    if (id > 0 && RoadDataSeams().DeleteNatPlanPoint) RoadDataSeams().DeleteNatPlanPoint(id);
}
