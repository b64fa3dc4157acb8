/*
 * Intersects alignment elements (lines, arcs and spirals) in plan with segments, triangle sides
 * and rays, and supplies the point, range and angle tests this rests on. Triangle-side versions
 * turn a side number into two vertices and pass them to the segment versions; the spiral search
 * first bounds the curve by a triangle, then closes in on each crossing with tangents. Plan
 * comparisons share one adjustable tolerance, while angles have a fixed one. The bound of the last
 * spiral is kept between calls, so both it and the tolerance are state that outlives a call.
 */
#include "road/roaddata/PlanGeometry.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>

namespace {

long double& Tolerance()
{
    static long double tolerance = 0.001L;
    return tolerance;
}

// In radians and separate from the plan tolerance: at a radius of 1000 it allows 0.0000024 along
// the arc, so set_geometric_tolerance does not change the angle tests.
constexpr long double AngleTol = 2.4e-9L;

long double Tol() { return Tolerance(); }

// Narrows to double and drops the height; callers that need a height must carry it over
// themselves.
TPlanePoint PlanOf(const ext_point& p) { return {static_cast<double>(p.north), static_cast<double>(p.east)}; }

// The point from a point, a distance and a bearing, with the plan's axis orientation.
ext_point Polar(const ext_point& from, long double distance, long double bearing)
{
    // An installed seam replaces the formula below, which takes bearing 0 as north and a quarter
    // turn as east.
    if (RoadDataSeams().PolarToXY) {
        const TPlanePoint p = RoadDataSeams().PolarToXY(PlanOf(from), distance, bearing);
        return {p.north, p.east, from.height};
    }
    return {from.north + distance * std::cos(bearing), from.east + distance * std::sin(bearing), from.height};
}

long double Bearing(const ext_point& from, const ext_point& to)
{
    // East goes first in atan2, so bearings run clockwise from north: a point due east gives a
    // quarter turn.
    return NormaliseBearing(std::atan2(to.east - from.east, to.north - from.north));
}

}  // namespace

// Takes effect at once for every later plan test, since Tol() reads the shared value on each call.
void set_geometric_tolerance(long double tolerance) { Tolerance() = tolerance; }
long double geometric_tolerance() { return Tolerance(); }

// The lowest of the six bits that differs decides. With a = 4 and b = 2, bit 0 agrees and bit 1 is
// set only in b, so a does not prevail. Equal groups give false both ways, which makes this a
// strict order.
bool point_group_prevails(dqm_point_group a, dqm_point_group b)
{
    for (int bit = 0; bit < 6; ++bit) {
        const bool inA = (a >> bit) & 1, inB = (b >> bit) & 1;
        if (inA != inB) return inA;
    }
    return false;
}

// Keeps at most two distinct points: a repeat within tolerance is dropped, and so is whatever
// comes after the second. The order of calls therefore decides which points survive.
void add_found_point(TFoundPoints& found, const ext_point& p)
{
    if (found.count == 0) {
        found.point[0] = p;
        found.count = 1;
    } else if (found.count == 1 && !same_plan_point(found.point[0], p)) {
        found.point[1] = p;
        found.count = 2;
    }
}

long double plan_distance(const ext_point& a, const ext_point& b)
{
    return std::hypot(b.north - a.north, b.east - a.east);
}

// The value tested is the middle argument; the outer two may come in either order. With a
// tolerance of 0.001, 4.9995 counts as lying between 10 and 5.
bool in_range_tol(long double a, long double b, long double c)
{
    return b >= std::min(a, c) - Tol() && b <= std::max(a, c) + Tol();
}

// Compares each axis on its own and ignores height. The relation does not chain: with a tolerance
// of 0.001, norths 0 and 0.0008 match, as do 0.0008 and 0.0016, but 0 and 0.0016 do not.
bool same_plan_point(const ext_point& a, const ext_point& b)
{
    return std::fabs(a.north - b.north) <= Tol() && std::fabs(a.east - b.east) <= Tol();
}

// After the bounding box test, the segment is evaluated at p's position along its longer axis, and
// the result must match p. For a segment from north 0, east 0 to north 10, east 4, a point at
// north 5 must have east 2.
bool point_on_seg(const ext_point& p, const ext_point& s1, const ext_point& s2)
{
    if (!in_range_tol(s1.north, p.north, s2.north) || !in_range_tol(s1.east, p.east, s2.east)) return false;
    const long double dn = s2.north - s1.north, de = s2.east - s1.east;
    ext_point probe;
    // Dividing by the larger difference keeps the quotient at or below 1. The strict comparison
    // also means de cannot be zero here, and a segment shorter than the tolerance on both axes
    // falls to the branch that uses s1.
    if (std::fabs(de) > std::fabs(dn)) {
        probe.east = p.east;
        probe.north = s1.north + (p.east - s1.east) * dn / de;
    } else if (std::fabs(dn) <= Tol()) {
        probe = s1;
    } else {
        probe.north = p.north;
        probe.east = s1.east + (p.north - s1.north) * de / dn;
    }
    return same_plan_point(probe, p);
}

// Returns 0 for no crossing, 1 for an overlap, 2 for a crossing on both segments and 3 for one on
// the first segment but beyond the ends of the second. The arguments are thus not interchangeable.
// Use x only after 2 or 3: an overlap may leave it unset, and 0 may still have written it.
int seg_seg_intersection(ext_point a1, ext_point a2, ext_point b1, ext_point b2, ext_point& x)
{
    if (b1.east > b2.east) std::swap(b1, b2);
    const bool fa1 = point_on_seg(a1, b1, b2), fa2 = point_on_seg(a2, b1, b2);
    const bool fb1 = point_on_seg(b1, a1, a2), fb2 = point_on_seg(b2, a1, a2);
    // A pair of coinciding ends is a plain touch unless a further end also lies on the other
    // segment, which makes it an overlap. This must come before the general overlap test, which
    // would take each shared end for one.
    struct Shared {
        const ext_point& a;
        const ext_point& b;
        const ext_point& end;
        bool more;
    };
    const Shared shared[] = {{a1, b1, a1, fa2 || fb2}, {a1, b2, a1, fb1 || fa2}, {a2, b1, a2, fa1 || fb2},
                             {a2, b2, a2, fb1 || fa1}};
    for (const Shared& s : shared) {
        if (same_plan_point(s.a, s.b)) {
            x = s.end;
            return s.more ? 1 : 2;
        }
    }
    // Shared ends are already dealt with, so an end of each segment lying on the other means a
    // common stretch.
    if ((fa1 && fa2) || (fb1 && fb2) || ((fa1 || fa2) && (fb1 || fb2))) return 1;
    // A single end touching the other segment is returned as it stands, keeping its own
    // coordinates instead of computed ones.
    if (fb1) {
        x = b1;
        return 2;
    }
    if (fb2) {
        x = b2;
        return 2;
    }
    if (fa1) {
        x = a1;
        return 2;
    }
    if (fa2) {
        x = a2;
        return 2;
    }
    const long double dAn = a2.north - a1.north, dAe = a2.east - a1.east;
    const long double dBn = b2.north - b1.north, dBe = b2.east - b1.east;
    // The cross product of the two directions, zero when they are parallel. Segments from (0, 0)
    // to (10, 10) and from (10, 0) to (0, 10), as north and east, give den 200 and num 1000, so
    // the crossing's east is 5.
    const long double den = dAn * dBe - dBn * dAe;
    const long double num = ((b1.north - a1.north) * dBe - (b1.east - a1.east) * dBn) * dAe;
    // Near-parallel lines are refused too: a quotient above 1e10 would put the crossing absurdly
    // far away.
    if (std::fabs(den) < 1e-8L || std::fabs(den) * 1e10L < std::fabs(num)) return 0;
    ext_point r;
    r.east = a1.east + num / den;
    bool onA;
    // North is computed on the line that changes least in north per unit of east, so an error in
    // east is magnified least. If either line runs nearly north-south, the one with the greater
    // east extent is taken, which also avoids a zero divisor.
    if (std::fabs(dAe) <= Tol() || std::fabs(dBe) <= Tol()) onA = std::fabs(dAe) > std::fabs(dBe);
    else onA = std::fabs(dAn / dAe) < std::fabs(dBn / dBe);
    r.north = onA ? a1.north + (r.east - a1.east) * dAn / dAe : b1.north + (r.east - b1.east) * dBn / dBe;
    // Tests the range along the segment's longer axis, since the shorter one may have almost no
    // extent; a match with either end also counts.
    auto within = [&](const ext_point& s1, const ext_point& s2, long double dn, long double de) {
        const bool inRange =
            std::fabs(de) > std::fabs(dn) ? in_range_tol(s1.east, r.east, s2.east) : in_range_tol(s1.north, r.north, s2.north);
        return inRange || same_plan_point(r, s1) || same_plan_point(r, s2);
    };
    const bool inA = within(a1, a2, dAn, dAe), inB = within(b1, b2, dBn, dBe);
    x = r;
    if (inA && inB) return 2;
    if (inA) return 3;
    return 0;
}

namespace {
// Sides count from 1: side k runs from vertex k to the next, and side 3 from vertex 3 back to
// vertex 1. side_between_vertices follows the same numbering.
void SideEnds(const TTriangleVertices& t, int k, ext_point& v1, ext_point& v2)
{
    v1 = t.vertex[(k - 1) % 3];
    v2 = t.vertex[k % 3];
}
}  // namespace

// A result of 3 is refused because that crossing lies beyond the side's ends. When false is
// returned, x is left as it was.
bool line_side_intersection(const ext_point& p1, const ext_point& p2, const TTriangleVertices& t, int k, ext_point& x)
{
    ext_point v1, v2;
    SideEnds(t, k, v1, v2);
    ext_point r;
    const int result = seg_seg_intersection(p1, p2, v1, v2, r);
    if (result == 2) {
        x = r;
        return true;
    }
    if (result != 1) return false;
    // The end of the overlap farthest from p1.
    bool any = false;
    // Starts below zero so that an overlap end lying at p1 itself, at distance 0, is still
    // accepted.
    long double best = -1;
    for (const ext_point* c : {&v1, &v2}) {
        if (!point_on_seg(*c, p1, p2)) continue;
        const long double d = plan_distance(p1, *c);
        if (d > best) {
            best = d;
            x = *c;
            any = true;
        }
    }
    // The overlap may stop at p2 instead of a vertex. For a line from 0 to 10 and a side from 4 to
    // 15, the vertex at 4 is found first, then p2 at 10 replaces it.
    if (point_on_seg(p2, v1, v2)) {
        const long double d = plan_distance(p1, p2);
        if (d > best) {
            x = p2;
            any = true;
        }
    }
    return any;
}

// The arc's own ends are added first, so they keep their exact coordinates and height, and a
// computed crossing that falls on one is dropped as a repeat. Computed crossings have height 0.
bool arc_seg_intersection(const ext_point& start, const ext_point& end, const ext_point& centre, const ext_point& s1,
                          const ext_point& s2, TFoundPoints& found)
{
    found = TFoundPoints{};
    if (point_on_seg(start, s1, s2)) add_found_point(found, start);
    if (point_on_seg(end, s1, s2)) add_found_point(found, end);
    const long double radius = plan_distance(centre, start);
    ext_point c[2];
    // A north-south segment has no finite north per east, so its east is put straight into the
    // circle. With radius 5 and the segment 3 east of the centre, q is 16 and the crossings lie 4
    // north and 4 south.
    if (std::fabs(s2.east - s1.east) <= Tol()) {
        const long double d = s1.east - centre.east;
        long double q = radius * radius - d * d;
        if (q < -Tol()) return found.count > 0;
        // A line that just touches the circle gives one point twice; add_found_point keeps it
        // once.
        if (q < Tol()) q = 0;
        c[0] = {centre.north - std::sqrt(q), s1.east, 0};
        c[1] = {centre.north + std::sqrt(q), s1.east, 0};
    } else {
        // north = m east + k in (north - cn)^2 + (east - ce)^2 = r^2.
        const long double m = (s2.north - s1.north) / (s2.east - s1.east);
        const long double k = s1.north - m * s1.east;
        const long double kk = k - centre.north;
        const long double qa = 1 + m * m;
        const long double qb = 2 * (m * kk - centre.east);
        const long double qc = centre.east * centre.east + kk * kk - radius * radius;
        const long double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return found.count > 0;
        const long double root = std::sqrt(disc);
        const long double e1 = (-qb + root) / (2 * qa), e2 = (-qb - root) / (2 * qa);
        c[0] = {m * e1 + k, e1, 0};
        c[1] = {m * e2 + k, e2, 0};
    }
    // The ends' bearings are brought within half a turn of each other, so the arc meant is the
    // shorter one between them. Ends at 350 and 10 degrees become 350 and 370.
    long double bs = Bearing(centre, start), be = Bearing(centre, end);
    if (std::fabs(bs - be) > RoadPi) {
        if (bs < be) bs += RoadTwoPi;
        else be += RoadTwoPi;
    }
    for (const ext_point& p : c) {
        // On the segment, not only on its line: an east-west segment's north range alone would take
        // crossings beyond its ends.
        if (!in_range_tol(s1.north, p.north, s2.north) || !in_range_tol(s1.east, p.east, s2.east)) continue;
        long double b = Bearing(centre, p);
        // Lifts a crossing onto the same turn as the ends: with ends at 350 and 370 degrees, 5
        // becomes 365. The tolerance keeps a point just short of the lower end from being moved a
        // full turn away.
        if (b < bs - AngleTol && b < be - AngleTol) b += RoadTwoPi;
        if (angle_in_range(be, b, bs)) add_found_point(found, p);
    }
    return found.count > 0;
}

bool arc_side_intersection(const ext_point& start, const ext_point& end, const ext_point& centre,
                           const TTriangleVertices& t, int k, TFoundPoints& found)
{
    ext_point v1, v2;
    SideEnds(t, k, v1, v2);
    return arc_seg_intersection(start, end, centre, v1, v2, found);
}

// Crosses the endless line through p1 and p2 with the one through q along the bearing. Returns 0
// when parallel, 1 when they coincide (x is p1, d is not set), 3 when the crossing's east lies
// within that of p1 and p2, and 2 otherwise. d is signed: negative means the crossing lies behind
// q.
int line_ray_intersection(const ext_point& p1, const ext_point& p2, const ext_point& q, long double bearing,
                          long double& d, ext_point& x)
{
    const long double dN = p2.north - p1.north, dE = p2.east - p1.east;
    // Brings the bearing between minus and plus half a turn, so its sign tells east from west; the
    // sign of d below depends on that.
    bearing = std::remainder(bearing, RoadTwoPi);
    const long double a = std::fabs(bearing);
    // Due north or south the cotangent below is unbounded, so x takes q's east and d is the
    // difference in north.
    if (a <= AngleTol || std::fabs(a - RoadPi) <= AngleTol) {
        if (std::fabs(dE) <= Tol()) {
            if (std::fabs(p1.east - q.east) <= Tol()) {
                x = p1;
                return 1;
            }
            return 0;
        }
        x = ext_point{p1.north + (q.east - p1.east) * dN / dE, q.east, 0};
        d = a <= AngleTol ? x.north - q.north : q.north - x.north;
    } else {
        // The ray's north per unit of east, that is the cotangent of the bearing.
        const long double g = std::fabs(std::cos(bearing)) == 0 ? 0 : std::tan(RoadHalfPi - bearing);
        const long double o = g * dE - dN;
        if (std::fabs(o) <= Tol()) {
            if (std::fabs((q.north - p1.north) * dE - (q.east - p1.east) * dN) <= Tol()) {
                x = p1;
                return 1;
            }
            return 0;
        }
        // Both line equations solved for east. For p1 (0, 10), p2 (10, 10), q (0, 0) as north and
        // east, and a bearing of 45 degrees, g is 1 and o is -10, so east is 10; north comes from
        // the ray, also 10, and d is about 14.14.
        x.east = ((g * q.east + p1.north - q.north) * dE - p1.east * dN) / o;
        x.north = std::fabs(dE) <= Tol() ? q.north + (x.east - q.east) * g : p1.north + (x.east - p1.east) * dN / dE;
        x.height = 0;
        d = plan_distance(q, x);
        if ((x.east - q.east > 0) != (bearing > 0)) d = -d;
    }
    return in_range_tol(p1.east, x.east, p2.east) ? 3 : 2;
}

// The limits may come in either order and may already be unwrapped past a full turn or below zero;
// b is then tried one turn away as well. Limits 350 and 370 degrees accept 5, because they also
// stand for -10 to 10.
bool angle_in_range(long double a, long double b, long double c)
{
    const long double hi = std::max(a, c), lo = std::min(a, c);
    if (b >= lo - AngleTol && b <= hi + AngleTol) return true;
    if (hi > RoadTwoPi) return b >= lo - RoadTwoPi - AngleTol && b <= hi - RoadTwoPi + AngleTol;
    if (lo < 0) return b >= lo + RoadTwoPi - AngleTol && b <= hi + RoadTwoPi + AngleTol;
    return false;
}

// Leaves the two at most half a turn apart by raising the smaller: 350 and 10 degrees become 350
// and 370. A result can therefore exceed a full turn.
void unwrap_angle_pair(long double& a, long double& b)
{
    a = NormaliseBearing(a);
    b = NormaliseBearing(b);
    if (std::fabs(a - b) > RoadPi) {
        if (a < b) a += RoadTwoPi;
        else b += RoadTwoPi;
    }
}

// Measures the smaller angle between start and p, so an arc of more than half a turn comes out as
// its complement. With radius 100 and bearings 350 and 10 degrees, the length is about 34.9.
// startBearing is the unwrapped value and may exceed a full turn.
void arc_point_length(const ext_point& centre, const ext_point& start, const ext_point& p, bool increasing,
                      long double& radius, long double& startBearing, long double& length, long double& tangent)
{
    Real b0, r;
    BearingDistance(PlanOf(centre), PlanOf(start), b0, r);
    Real b, dist;
    BearingDistance(PlanOf(centre), PlanOf(p), b, dist);
    radius = r;
    long double s = b0, e = b;
    unwrap_angle_pair(s, e);
    startBearing = s;
    length = std::fabs(e - s) * radius;
    // The tangent is square to the radius at p, a quarter turn ahead when bearings increase along
    // the arc and a quarter turn back when they decrease.
    tangent = NormaliseBearing(increasing ? e + RoadHalfPi : e - RoadHalfPi);
}

// The order of the vertices does not matter. Whatever is not 1 with 2 or 1 with 3 gives side 2.
int side_between_vertices(int v1, int v2)
{
    const int lo = std::min(v1, v2), hi = std::max(v1, v2);
    if (lo == 1 && hi == 2) return 1;
    if (lo == 1 && hi == 3) return 3;
    return 2;
}

// Vertex numbers start at 1, the first match wins, and vertex is untouched when none matches.
bool vertex_of_triangle(const ext_point& p, const TTriangleVertices& t, int& vertex)
{
    for (int i = 0; i < 3; ++i) {
        if (same_plan_point(p, t.vertex[i])) {
            vertex = i + 1;
            return true;
        }
    }
    return false;
}

// --- Spirals -------------------------------------------------------------------------------------

namespace {

// Both the null value and zero stand for an infinite radius at the straight end, in which case the
// spiral begins at its origin.
bool HasOuterRadius(const TSpiralRecord& sp) { return sp.outerRadius != RoadNull && sp.outerRadius != 0; }

// The length from the spiral's origin (infinite radius) to its straight end.
long double OriginLength(const TSpiralRecord& sp) { return HasOuterRadius(sp) ? sp.a2 / sp.outerRadius : 0; }

// The tangent at the origin.
long double OriginTangent(const TSpiralRecord& sp, int sign)
{
    long double t0 = sp.tangent;
    // A spiral turns by length squared over 2 a2 from its origin. With a2 10000 and outer radius
    // 500, the origin lies 20 before the straight end and the tangent there differs by 0.02
    // radians.
    if (HasOuterRadius(sp)) t0 -= sign * sp.a2 / (2 * static_cast<long double>(sp.outerRadius) * sp.outerRadius);
    return t0;
}

// The bound of the last spiral met. Keyed by the ids and by the geometry that the bound rests on,
// so that a spiral edited under the same ids is bounded anew.
struct BoundCache {
    bool valid = false;
    std::int32_t startId = 0, endId = 0;
    long double dN = 0, dE = 0, aN = 0, aE = 0;
    double length = 0, a2 = 0, outerRadius = 0, tangent = 0;
    int sign = 0;
    std::uint8_t type = 0;
    bool straight = false;
    ext_point bound;
};

BoundCache& Cache()
{
    static BoundCache cache;
    return cache;
}

// Coordinates and values are compared exactly, without tolerance, so the slightest edit misses the
// cache. Only the two ends' plan positions count, not their heights.
bool CacheHolds(const TSpiralRecord& sp, const ext_point& d, const ext_point& a, int sign)
{
    const BoundCache& c = Cache();
    return c.valid && c.startId == sp.startId && c.endId == sp.endId && c.dN == d.north && c.dE == d.east &&
           c.aN == a.north && c.aE == a.east && c.length == sp.length && c.a2 == sp.a2 &&
           c.outerRadius == sp.outerRadius && c.tangent == sp.tangent && c.sign == sign && c.type == sp.spiralType;
}

}  // namespace

// Needed when something outside the key changes, such as the tolerance or the PolarToXY seam;
// otherwise the same spiral keeps its earlier bound.
void reset_spiral_bound_cache() { Cache().valid = false; }

// s counts from the element's start in the direction of travel. Reversed means travelling from the
// arc end to the straight end, so s is turned round to count from the straight end and the bearing
// gets half a turn more.
void spiral_point_at_length(const TSpiralRecord& sp, const ext_point& start, const ext_point& end, long double& bearing,
                            ext_point& point, int sign, bool reversed, long double s, long double total)
{
    // Everything below divides by a2, so a record without one yields its start point and stored
    // tangent.
    if (sp.a2 == 0) {
        point = start;
        bearing = sp.tangent;
        return;
    }
    const long double l0 = OriginLength(sp);
    // The radius at the arc end: with a2 10000, l0 20 and length 80 it is 100.
    const long double r = sp.a2 / (l0 + sp.length);
    if (reversed) s = total - s;
    Real x, y;
    SpiralOffsets(sp.spiralType, r, sp.length, sp.a2, s, x, y);
    const long double t0 = OriginTangent(sp, sign);
    const ext_point& d = reversed ? end : start;
    // The offsets are laid out from the straight end along and square to the origin's tangent;
    // sign chooses the side, positive being clockwise of it.
    point = Polar(Polar(d, x, t0), sign * y, t0 + RoadHalfPi);
    point.height = d.height;
    bearing = NormaliseBearing(t0 + sign * (s + l0) * (s + l0) / (2 * sp.a2) + (reversed ? RoadPi : 0));
}

// The tangent in the direction from the straight end to the arc end, whatever the direction of
// travel. With a2 10000, l0 20 and length 80, it lies 0.5 radians from the origin's tangent.
long double spiral_arc_end_tangent(const TSpiralRecord& sp, int sign)
{
    if (sp.a2 == 0) return sp.tangent;
    const long double l0 = OriginLength(sp);
    const long double s = sp.length + l0;
    return NormaliseBearing(OriginTangent(sp, sign) + sign * s * s / (2 * sp.a2));
}

// Finds up to two crossings, with lengths counted from the element's start in the direction of
// travel. A search that fails for the second crossing still returns the first.
bool spiral_seg_intersection(const TSpiralRecord& sp, const ext_point& start, const ext_point& end,
                             TSpiralCrossings& out, const ext_point& s1, const ext_point& s2, int sign, bool reversed,
                             long double total)
{
    out = TSpiralCrossings{};
    const ext_point d = reversed ? end : start;  // the straight end
    const ext_point a = reversed ? start : end;  // the arc end
    const long double atD = reversed ? total : 0, atA = reversed ? 0 : total;
    auto record = [&](long double length, const ext_point& p) {
        if (out.count >= 2) return;
        out.length[out.count] = length;
        out.point[out.count] = p;
        ++out.count;
    };
    // 1. The bounding triangle: the straight end, the crossing B of the two tangents, the arc end.
    BoundCache& cache = Cache();
    if (!CacheHolds(sp, d, a, sign)) {
        // This second point only fixes the direction of the tangent; line_ray_intersection extends
        // the line, so B may lie beyond it.
        const ext_point far = Polar(d, 2 * static_cast<long double>(sp.length), sp.tangent);
        long double dist;
        ext_point b;
        const int r = line_ray_intersection(d, far, a, spiral_arc_end_tangent(sp, sign), dist, b);
        cache = BoundCache{true, sp.startId, sp.endId, d.north, d.east, a.north, a.east, sp.length, sp.a2,
                           sp.outerRadius, sp.tangent, sign, sp.spiralType, r == 0 || r == 1, b};
    }
    const ext_point b = cache.bound;
    // 2. A spiral whose tangents are parallel is its chord.
    if (cache.straight) {
        ext_point x;
        const int r = seg_seg_intersection(d, a, s1, s2, x);
        if (r == 2) record(plan_distance(start, x), x);
        else if (r == 1) record(0, start);
        return out.count > 0;
    }
    // 3. The segment's line against the triangle's edges.
    struct Crossing {
        ext_point p;
        int edge;
    };
    Crossing c[3];
    int n = 0;
    const ext_point* edges[3][2] = {{&d, &b}, {&b, &a}, {&d, &a}};
    for (int e = 0; e < 3; ++e) {
        ext_point x;
        const int r = seg_seg_intersection(*edges[e][0], *edges[e][1], s1, s2, x);
        // The triangle's edge is the first argument, so a result of 3 counts here: the segment's
        // line cuts the edge even if the segment stops short. Whether the segment itself reaches
        // the crossing is decided at the end of the walk.
        if (r == 2 || r == 3) {
            c[n++] = {x, e + 1};
        } else if (r == 1) {
            if (e == 0) {
                record(atD, d);
                return true;
            }
            if (point_on_seg(a, s1, s2)) {
                record(atA, a);
                return true;
            }
        }
    }
    if (n == 0) return false;
    // 5. Three crossings come down to two.
    if (n == 3) {
        // A line through a corner meets two edges at one point. One of the pair is dropped while
        // the edges stay in ascending order, on which the choice of first guess relies.
        if (same_plan_point(c[2].p, c[0].p) || same_plan_point(c[2].p, c[1].p)) {
            n = 2;
        } else if (same_plan_point(c[0].p, c[1].p)) {
            c[1] = c[2];
            n = 2;
        } else {
            for (int i = 2; i >= 0; --i) {
                if (same_plan_point(c[i].p, d) || same_plan_point(c[i].p, a) || same_plan_point(c[i].p, b)) {
                    for (int j = i; j < 2; ++j) c[j] = c[j + 1];
                    n = 2;
                    break;
                }
            }
        }
    }
    if (n != 2) {
        RoadDataShowError(LoadLangString(7570));
        return false;
    }
    // 7. Both at one point.
    if (same_plan_point(c[0].p, c[1].p)) {
        if (same_plan_point(c[0].p, d)) record(atD, d);
        else if (same_plan_point(c[0].p, a)) record(atA, a);
        // Touching the triangle only at B means missing the curve, as B lies off it.
        if (out.count > 0 || same_plan_point(c[0].p, b)) return out.count > 0;
    }
    // 8. The first guess, from the straight end.
    const long double db = plan_distance(d, b), ba = plan_distance(b, a), da = plan_distance(d, a);
    const long double ls = sp.length;
    int solutions = 1;
    long double guess;
    if (c[0].edge == 1 && c[1].edge == 2) {
        // A line across both tangents cuts off corner B and may meet the spiral twice or not at
        // all, so two walks are made, one from each edge crossing.
        solutions = 2;
        guess = plan_distance(d, c[0].p);
    } else if (c[0].edge == 1 && c[1].edge == 3) {
        // The mean of two fractions, along the tangents and along the chord, scaled to the spiral.
        // With db 60, ba 40, da 95, crossings 30 and 38 from the straight end, and length 98, the
        // fractions 0.3 and 0.4 give 34.3.
        guess = (plan_distance(d, c[0].p) / (db + ba) + plan_distance(d, c[1].p) / da) / 2 * ls;
    } else {
        guess = ((db + plan_distance(b, c[0].p)) / (db + ba) + plan_distance(d, c[1].p) / da) / 2 * ls;
    }
    if (std::fabs(guess) <= Tol()) {
        record(atD, d);
        return true;
    }
    // 10. Walk along the spiral until its tangent meets the segment at the point itself.
    for (int k = 0; k < solutions; ++k) {
        long double s = reversed ? total - guess : guess;
        long double step = s, previous = s, limit = 0;
        int changes = 0, r = 0;
        ext_point q;
        int i = 0;
        while (std::fabs(step) >= Tol() && i < 50) {
            ++i;
            long double t;
            spiral_point_at_length(sp, start, end, t, q, sign, reversed, s, total);
            ext_point x;
            r = line_ray_intersection(s1, s2, q, t, step, x);
            if (r == 0 || r == 1) return out.count > 0;
            // A tenth of the first step, but at least 0.1: a first step of 30 gives a limit of 3.
            if (i == 1) limit = std::max(std::fabs(step) / 10, 0.1L);
            if ((step > 0) != (previous > 0)) ++changes;
            previous = step;
            if (solutions == 2) {
                // The line may miss the curve in this case. Three reversals within six passes, or
                // a step still above the limit from the tenth pass on, are taken as no crossing.
                if (i <= 6 && changes >= 3) return out.count > 0;
                if (i >= 10 && std::fabs(step) > limit) return out.count > 0;
            }
            // Keeps the next point on the spiral when the tangent's crossing lies beyond either
            // end.
            s = std::clamp(s + step, 0.0L, ls);
        }
        if (std::fabs(step) >= Tol()) return out.count > 0;
        // Only a crossing within the segment's east range is recorded; one merely on its line is
        // left out.
        if (r == 3) record(s, q);
        if (k == 0) guess = plan_distance(c[1].p, d);
    }
    return out.count > 0;
}

bool spiral_side_intersection(const TSpiralRecord& sp, const ext_point& start, const ext_point& end,
                              TSpiralCrossings& out, int k, const TTriangleVertices& t, int sign, bool reversed,
                              long double total)
{
    ext_point v1, v2;
    SideEnds(t, k, v1, v2);
    return spiral_seg_intersection(sp, start, end, out, v1, v2, sign, reversed, total);
}
