/*
 * Relates plan points to alignments both ways: it projects a point onto alignment 0, the master,
 * for a station and offset, and finds where another alignment lies at a master station. Both walk
 * the elements in order and pick a routine by kind: line, arc or spiral. An ordinary alignment is
 * found by casting a ray square to the master, while one of string type 1 is computed from its
 * chain of dependent element records. Offsets are positive on the side reached by adding a quarter
 * turn to the bearing, called right here, and each routine must keep to that sign.
 */
#include "road/roaddata/AlignmentProjection.h"

#include "road/roaddata/PlanGeometry.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/LangText.h"

#include <cmath>

namespace {

// In radians, so its reach grows with distance: at a radius of 500 it is 0.05 along the arc.
constexpr Real BearingTol = 0.0001L;

TPagedArrayHandle ElementTable() { return RoadModel().alignmentTable; }

ext_point ExtOf(const TPlanePoint& p) { return {p.north, p.east, 0}; }
TPlanePoint PlanOf2(const ext_point& p) { return {static_cast<double>(p.north), static_cast<double>(p.east)}; }

Real BearingTo(const TPlanePoint& from, const TPlanePoint& to)
{
    Real b, d;
    BearingDistance(from, to, b, d);
    return b;
}

// The unit step along a bearing in the plan's axes.
void Direction(Real bearing, Real& dn, Real& de)
{
    // Taken from PolarPoint so that axes and turning sense stay those of the plan routines.
    const TPlanePoint o{0, 0};
    const TPlanePoint p = PolarPoint(o, 1, bearing);
    dn = p.north;
    de = p.east;
}

// Where the line through p1 along u1 meets the line through p2 along u2: t1 and t2 are the
// distances along each from its point. False for parallel lines.
bool LineCrossing(const TPlanePoint& p1, Real u1, const TPlanePoint& p2, Real u2, Real& t1, Real& t2)
{
    Real n1, e1, n2, e2;
    Direction(u1, n1, e1);
    Direction(u2, n2, e2);
    // The cross product of two unit vectors, so the sine of the angle between the lines. Example
    // in (north, east): from (0,0) along (1,0) and from (5,-3) along (0,1), den is 1, t1 is 5 and
    // t2 is 3, meeting at (5,0). A negative t lies behind its point.
    const Real den = n1 * e2 - e1 * n2;
    if (std::fabs(den) < 1e-12L) return false;
    const Real dn = static_cast<Real>(p2.north) - p1.north, de = static_cast<Real>(p2.east) - p1.east;
    t1 = (dn * e2 - de * n2) / den;
    t2 = (dn * e1 - de * n1) / den;
    return true;
}

bool InsideLimits(double offset, double station)
{
    // Without the limits hook no offset is refused.
    if (!RoadDataSeams().OffsetLimitsAtStation) return true;
    double left = 0, right = 0;
    RoadDataSeams().OffsetLimitsAtStation(station, left, right);
    // The limits themselves are outside: with -5 and 5, an offset of 4.9995 is refused and 4.998
    // passes.
    return offset > left + 0.001 && offset < right - 0.001;
}

bool ProjectOntoLine(const TPlanePoint& p, const TAlignmentEntity& e, TPlanePoint& foot, double& offset,
                     double& station, double& along, double previousAlong, int previousKind, double startStation)
{
    Real b1, len, b2, d;
    BearingDistance(e.start, e.end, b1, len);
    BearingDistance(e.start, p, b2, d);
    const Real c = AngleDifference(b2, b1);
    const Real alongHere = d * std::cos(c);
    // Set before the range test, so the caller gets it even on false and can hand it to the next
    // line as previousAlong.
    along = static_cast<double>(alongHere);
    if (alongHere < -0.001L || alongHere > len + 0.001L) {
        // Outside the corner between two lines the point belongs to the corner.
        if (previousKind == EntityLine && previousAlong > 0 && alongHere < 0) {
            // Example: the point lies 2 past the end of the previous line and alongHere is -2, so
            // neither line has a perpendicular foot. The corner becomes the foot, and the offset
            // is the full distance d with the sign of its side.
            foot = e.start;
            station = startStation;
            offset = static_cast<double>(std::sin(c) < 0 ? -d : d);
            return true;
        }
        return false;
    }
    foot = PolarPoint(e.start, alongHere, b1);
    station = static_cast<double>(startStation + alongHere);
    offset = static_cast<double>(d * std::sin(c));
    return true;
}

// The angle from the arc's start to the bearing x seen from the centre, when x lies in the sweep.
bool ArcSweepAngle(Real x, Real a, Real b, Real sweep, Real& angle)
{
    // Close to the start the difference may come out with the wrong sign and fail the test below,
    // so it is taken as exactly 0.
    if (std::fabs(AngleDifference(x, a)) <= BearingTol) {
        angle = 0;
        return true;
    }
    // Close to the end the angle may be slightly larger than the sweep, which the last test would
    // refuse.
    if (std::fabs(AngleDifference(x, b)) <= BearingTol) {
        angle = AngleDifference(x, a);
        return true;
    }
    const Real f = AngleDifference(x, a);
    angle = f;
    return ((f > 0) == (sweep > 0)) && std::fabs(sweep) > std::fabs(f);
}

// Looks for the foot on the ray from the centre through p, then on the opposite ray, for a point
// on the far side of the centre from the arc.
bool ProjectOntoArc(const TPlanePoint& p, const TAlignmentEntity& e, TPlanePoint& foot, double& offset,
                    double& station, double startStation)
{
    Real a, r, b, rb, cp, q;
    BearingDistance(e.centre, e.start, a, r);
    BearingDistance(e.centre, e.end, b, rb);
    BearingDistance(e.centre, p, cp, q);
    const Real sweep = AngleDifference(b, a);
    Real angle, used;
    bool beyond = false;
    if (ArcSweepAngle(cp, a, b, sweep, angle)) {
        used = cp;
    } else if (ArcSweepAngle(NormaliseBearing(cp + RoadPi), a, b, sweep, angle)) {
        used = cp + RoadPi;
        beyond = true;
    } else {
        return false;
    }
    foot = PolarPoint(e.centre, r, used);
    // An angle of 0.5 on a radius of 100 adds 50 to the station.
    station = static_cast<double>(startStation + std::fabs(angle) * r);
    // The side of the arc's turn: the sweep's sign, which the angle shares except at the start.
    const bool right = sweep > 0;
    // Turning right with r 100, a point 98 from the centre is 2 towards it, offset 2; with beyond
    // set and q 10 the offset is 110. A left turn gives -2 and -110.
    if (!beyond) offset = static_cast<double>(right ? r - q : q - r);
    else offset = static_cast<double>(right ? q + r : -r - q);
    return true;
}

// The spiral's arc-end radius and parameter as the spiral point routines take them.
void SpiralShape(const TAlignmentEntity& e, Real& r, Real& a2)
{
    a2 = e.a2;
    const Real ls = e.length;
    // a2 divided by a radius is the spiral length from the straight end to that radius. With a2
    // 10000, outerRadius 200 and length 50, the full length is 50 + 50 and r is 100; without an
    // outer radius, r is 10000 / 50 = 200.
    if (!IsRoadNull(e.outerRadius) && e.outerRadius != 0) r = a2 / (std::fabs(a2 / e.outerRadius) + ls);
    else r = a2 / ls;
}

bool ProjectOntoSpiral(const TPlanePoint& p, const TAlignmentEntity& e, TPlanePoint& foot, double& offset,
                       double& station, double startStation)
{
    // Either value at zero leaves no shape to compute and would lead to a division by zero.
    if (e.length <= 0 || e.a2 == 0) return false;
    // The spiral is computed from its straight end, which is the entity's end when it is reversed;
    // tangent is the bearing there.
    const TPlanePoint d = e.reversed ? e.end : e.start;
    const TPlanePoint arcEnd = e.reversed ? e.start : e.end;
    const Real t0 = e.tangent, ls = e.length;
    Real r, a2;
    SpiralShape(e, r, a2);
    // A point behind the normal at the straight end has no foot on the spiral. This test and the
    // one at the arc end make sure that the bisection has a foot to close in on; both tolerances
    // lean towards accepting.
    if (std::fabs(AngleDifference(BearingTo(d, p), t0)) > RoadHalfPi + BearingTol) return false;
    const Real t1 = NormaliseBearing(t0 + SpiralTangentChange(ls, ls, r, a2));
    if (std::fabs(AngleDifference(BearingTo(arcEnd, p), t1)) < RoadHalfPi - BearingTol) return false;
    // Bisection on the length from the straight end for the point whose normal passes through p.
    // It runs until the foot is fixed to well below a millimetre, also at a large offset.
    Real lo = 0, hi = ls, v = 0, diff = 0;
    TPlanePoint q{};
    for (int i = 0; i < 200; ++i) {
        v = lo + (hi - lo) / 2;
        Real t;
        SpiralPointFromTangent(d, e.spiralType, v, ls, r, a2, t0, q, t);
        diff = AngleDifference(BearingTo(q, p), t);
        const Real w = std::fabs(diff);
        // While p is still ahead of the normal at q, the foot lies further on, so the lower bound
        // moves up. A length of 100 is down to 1e-9 after about 37 halvings, well within the 200
        // allowed.
        if (w <= RoadHalfPi) lo = v;
        else hi = v;
        if (std::fabs(w - RoadHalfPi) <= 1e-12L || hi - lo <= 1e-9L) break;
    }
    foot = q;
    Real dist = PointDistance(q, p);
    if (diff < 0) dist = -dist;
    // A reversed spiral is measured against the stationing, so the side changes sign and the
    // length counts from the other end: start 1000, length 60 and v 20 give station 1040.
    if (e.reversed) {
        station = static_cast<double>(startStation + ls - v);
        dist = -dist;
    } else {
        station = static_cast<double>(startStation + v);
    }
    offset = static_cast<double>(dist);
    return true;
}

// The ray as a segment 100000 long.
void RaySegment(const TPlanePoint& p, ext_point& start, ext_point& end, Real bearing)
{
    start = ExtOf(p);
    end = ExtOf(PolarPoint(p, 100000, bearing));
}

bool ArcSweepContains(const TPlanePoint& centre, const TPlanePoint& point, Real startBearing, Real sweep)
{
    const Real f = AngleDifference(BearingTo(centre, point), startBearing);
    // Near the start the sign of f means nothing, so either sign passes.
    const bool side = std::fabs(f) <= BearingTol || ((f > 0) == (sweep > 0));
    return side && std::fabs(f) <= std::fabs(sweep) + BearingTol;
}

}  // namespace

// Only the line routine uses along and the previous-element arguments; arcs and spirals leave
// along as it was.
bool ProjectOntoElement(const TPlanePoint& point, const TAlignmentEntity& entity, TPlanePoint& foot, double& offset,
                        double& station, double& along, double previousAlong, int previousKind, double startStation)
{
    switch (entity.kind) {
    case EntityLine:
        return ProjectOntoLine(point, entity, foot, offset, station, along, previousAlong, previousKind, startStation);
    case EntityArc: return ProjectOntoArc(point, entity, foot, offset, station, startStation);
    case EntitySpiral: return ProjectOntoSpiral(point, entity, foot, offset, station, startStation);
    default: return false;
    }
}

bool ProjectPointToAlignment(const TPlanePoint& point, bool checkLimits, TPlanePoint& foot, double& offset,
                             double& station)
{
    TAlignmentEntity entity;
    AlignmentPosition pos{};
    double start = 0, lineAlong = 0;
    int previousKind = 0;
    bool found = false;
    // pos carries the walk from one call to the next and start is the station where the entity
    // begins, so the loop must pass both back unchanged.
    for (bool first = true; AlignmentElementEntity(0, entity, pos, first, start); first = false) {
        TPlanePoint f;
        double o, s, along = lineAlong;
        if (ProjectOntoElement(point, entity, f, o, s, along, lineAlong, previousKind, start)) {
            // The nearest foot wins; on a tie the earlier element stays, since the comparison is
            // strict.
            if (!found || std::fabs(o) < std::fabs(offset)) {
                foot = f;
                offset = o;
                station = s;
                found = true;
            }
        }
        // Kept for the corner rule of the next line, which also needs previousKind to be a line.
        if (entity.kind == EntityLine) lineAlong = along;
        previousKind = entity.kind;
    }
    // The limits are tested on the nearest foot alone, so no farther foot is tried in its place.
    // The outputs hold that foot even when the result is false.
    return found && (!checkLimits || InsideLimits(offset, station));
}

bool RayLineElement(const TPlanePoint& point, double bearing, const TPlanePoint& a, const TPlanePoint& b,
                    TPlanePoint& hit)
{
    Real ab, len;
    BearingDistance(a, b, ab, len);
    const Real g = NormaliseBearing(bearing);
    const Real back = NormaliseBearing(g + RoadPi);
    // Must come before LineCrossing, whose parallel test is far narrower and would let nearly
    // parallel lines cross at a remote point.
    if (std::fabs(AngleDifference(g, ab)) <= BearingTol || std::fabs(AngleDifference(back, ab)) <= BearingTol) {
        // Parallel: a hit only when the ray runs along the line, at the end nearer the point.
        Real ap, dap;
        BearingDistance(a, point, ap, dap);
        // Within 0.001 of a the bearing to the point is unreliable, so the point counts as on the
        // line.
        if (dap > 0.001 && std::fabs(AngleDifference(ap, ab)) > BearingTol &&
            std::fabs(AngleDifference(ap, NormaliseBearing(ab + RoadPi))) > BearingTol)
            return false;
        hit = dap >= PointDistance(b, point) ? b : a;
        return true;
    }
    Real t1, t2;
    if (!LineCrossing(a, ab, point, g, t1, t2)) return false;
    // A hit behind the ray's origin is refused, while the element is lengthened by 0.005 at both
    // ends so that a ray through a joint does not slip between two elements.
    if (t2 < 0 || t1 < -0.005L || t1 > len + 0.005L) return false;
    hit = PolarPoint(a, t1, ab);
    return true;
}

// Returns the number of hits, nearest first, so callers wanting one take hits[0].
int RayArcElement(const TPlanePoint& point, double bearing, const TPlanePoint& start, const TPlanePoint& end,
                  const TPlanePoint& centre, TPlanePoint hits[2])
{
    ext_point s1, s2;
    RaySegment(point, s1, s2, bearing);
    TFoundPoints found;
    arc_seg_intersection(ExtOf(start), ExtOf(end), ExtOf(centre), s1, s2, found);
    const Real a = BearingTo(centre, start);
    const Real sweep = AngleDifference(BearingTo(centre, end), a);
    int n = 0;
    for (int i = 0; i < found.count; ++i) {
        const TPlanePoint p = PlanOf2(found.point[i]);
        // The found points are checked against the sweep again, with BearingTol allowed at both
        // ends.
        if (ArcSweepContains(centre, p, a, sweep)) hits[n++] = p;
    }
    if (n == 2 && PointDistance(point, hits[1]) < PointDistance(point, hits[0])) std::swap(hits[0], hits[1]);
    return n;
}

bool RayElementIntersection(const TPlanePoint& point, const TAlignmentEntity& entity, TPlanePoint& hit, double& along,
                            double bearing)
{
    switch (entity.kind) {
    case EntityLine:
        if (!RayLineElement(point, bearing, entity.start, entity.end, hit)) return false;
        along = static_cast<double>(PointDistance(entity.start, hit));
        return true;
    case EntityArc: {
        TPlanePoint hits[2];
        if (RayArcElement(point, bearing, entity.start, entity.end, entity.centre, hits) == 0) return false;
        hit = hits[0];
        Real a, r;
        BearingDistance(entity.centre, entity.start, a, r);
        // The angle turned from the arc's start times the radius, so along is a length on the arc,
        // not a chord.
        along = static_cast<double>(std::fabs(AngleDifference(BearingTo(entity.centre, hit), a)) * r);
        return true;
    }
    case EntitySpiral: {
        TSpiralRecord sp;
        sp.startId = entity.startId;
        sp.endId = entity.endId;
        sp.spiralType = entity.spiralType;
        sp.length = entity.length;
        // The size of a2 goes into the record and its sign is passed separately below.
        sp.a2 = std::fabs(entity.a2);
        sp.outerRadius = entity.outerRadius;
        sp.tangent = entity.tangent;
        sp.reversed = entity.reversed;
        ext_point s1, s2;
        RaySegment(point, s1, s2, bearing);
        TSpiralCrossings out;
        const int sign = entity.a2 < 0 ? -1 : 1;
        if (!spiral_seg_intersection(sp, ExtOf(entity.start), ExtOf(entity.end), out, s1, s2, sign, entity.reversed,
                                     entity.length))
            return false;
        int best = 0;
        // The start of the ray segment is the point itself, so the smaller plan distance picks the
        // nearer crossing.
        if (out.count == 2 && plan_distance(s1, out.point[1]) < plan_distance(s1, out.point[0])) best = 1;
        hit = PlanOf2(out.point[best]);
        along = static_cast<double>(out.length[best]);
        return true;
    }
    default: return false;
    }
}

// Each element is tried along the bearing and, only if that misses, in the opposite direction,
// where the offset becomes negative. The nearest hit over the elements wins: 12 ahead on one and 8
// behind on another give -8.
bool RayAlignmentIntersection(int alignment, const TPlanePoint& point, bool checkLimits, double& offset,
                              double& along, int& part, int& ip, double bearing, double station)
{
    TAlignmentEntity entity;
    AlignmentPosition pos{};
    double start = 0;
    bool found = false;
    for (bool first = true; AlignmentElementEntity(alignment, entity, pos, first, start); first = false) {
        TPlanePoint hit;
        double a = 0;
        Real sign = 1;
        bool any = RayElementIntersection(point, entity, hit, a, bearing);
        if (!any) {
            any = RayElementIntersection(point, entity, hit, a, static_cast<double>(NormaliseBearing(bearing + RoadPi)));
            sign = -1;
        }
        if (!any) continue;
        const Real d = PointDistance(point, hit);
        // offset doubles as the best distance so far, so it is read only once found is set.
        if (!found || d < std::fabs(offset)) {
            offset = static_cast<double>(sign * d);
            along = a;
            ElementPositionOfEntity(entity, part, ip);
            found = true;
        }
    }
    // The limits are those at the given master station, not at the distance along the other
    // alignment.
    return found && (!checkLimits || InsideLimits(offset, station));
}

// The master position at the station comes first; the offset then comes from the dependent
// elements, from a ray, or is 0 for alignment 0. The last line turns the offset into a point, so
// in every case the point lies square to the master.
bool AlignmentPointAtStation(int alignment, int& ipOrElement, int& elementCode, double& value1, double& value2,
                             double& offset, TPlanePoint& point, double station)
{
    AlignmentPosition pos{};
    if (FindHorizIPAtStation(pos, station) != TChainResult::Found) return false;
    Real bearing;
    if (alignment != 0 && StringRecord(alignment)[StringType] == 1) {
        int element = 0;
        if (!DependentOffsetAtStation(alignment, pos, element, offset, elementCode)) return false;
        // For a dependent alignment this is an element index and elementCode is its transition; in
        // the other cases they are an IP and the code of its part.
        ipOrElement = element;
        value1 = value2 = RoadNull;
        if (RoadDataSeams().SuperelevationAtStation)
            RoadDataSeams().SuperelevationAtStation(alignment, offset, value1, value2, station);
    } else if (alignment != 0) {
        value1 = value2 = RoadNull;
        TPlanePoint m;
        // Offset 0 gives the master point and its bearing, from which the ray starts a quarter
        // turn to the right.
        if (!HorizPointAtStation(pos, m, bearing, 0)) return false;
        double along;
        int part = 0, ip = 0;
        if (!RayAlignmentIntersection(alignment, m, true, offset, along, part, ip,
                                      static_cast<double>(NormaliseBearing(bearing + RoadHalfPi)), station))
            return false;
        ipOrElement = ip;
        elementCode = PartToElementCode(part);
    } else {
        value1 = value2 = RoadNull;
        ipOrElement = pos.ip;
        offset = 0;
        elementCode = PartToElementCode(pos.part);
    }
    return HorizPointAtStation(pos, point, bearing, offset);
}

bool AlignmentPointAndOffset(int alignment, int& ip, TPlanePoint& point, double& offset, double station)
{
    int code = 0;
    double v1, v2;
    return AlignmentPointAtStation(alignment, ip, code, v1, v2, offset, point, station);
}

// Runs the full computation, so a station where the offset falls outside the limits can count as
// not existing.
bool AlignmentExistsAtStation(int alignment, double station)
{
    int ip;
    TPlanePoint p;
    double offset;
    return AlignmentPointAndOffset(alignment, ip, p, offset, station);
}

namespace {
bool ReadElement(int n, DependentElementRecord& rec)
{
    // Index 0 ends a chain, so valid elements start at 1; rec is left alone when the index is
    // refused.
    if (n < 1 || n > PagedArrayHighestIndex(ElementTable())) return false;
    PagedArrayGet(ElementTable(), n, &rec);
    return true;
}
}  // namespace

int FindDependentElementAtStation(int alignment, double station)
{
    const TRoadModel& m = RoadModel();
    if (LessByTol(station, m.masterStart, 0.001) || GreaterByTol(station, m.masterEnd, 0.001)) return 0;
    const int limit = PagedArrayHighestIndex(ElementTable());
    int n = m.ipChains[alignment].first;
    DependentElementRecord rec{};
    for (int steps = 0; n != 0; ++steps) {
        // A chain cannot have more elements than the table, so more steps than that mean it runs
        // in a circle. The count keeps the loop finite.
        if (steps > limit || !ReadElement(n, rec)) {
            RoadDataCondition(RoadConditionDamagedChain, n);
            return 0;
        }
        // At a joint the earlier element is taken: with elements 0 to 50 and 50 to 80, station 50
        // gives the first.
        if (!GreaterByTol(station, rec.end.station, 0.001)) break;
        n = rec.next;
    }
    // The element found may begin after the station, which then lies in a gap between elements.
    if (n == 0 || LessByTol(station, rec.start.station, 0.001)) return 0;
    return n;
}

namespace {

TPlanePoint SidePoint(const TPlanePoint& p, Real r, Real bearing, bool right)
{
    return PolarPoint(p, r, bearing + (right ? RoadHalfPi : -RoadHalfPi));
}

}  // namespace

// The shape of a transition of two arcs joined by a tangent: from the element's start point A
// round the first arc (centre C1) to T1, along the tangent to T2 and round the second arc (centre
// C2) to the end point B; false (with text 10005 or 10006 shown unless quiet) when it cannot be
// made.
bool CurvedTransitionShape(const DependentElementRecord& rec, TCurvedTransitionShape& shape, bool quiet)
{
    const auto tell = [quiet](unsigned text) {
        if (!quiet) RoadDataShowError(LoadLangString(text));
    };
    if (IsRoadNull(rec.radius1) || IsRoadNull(rec.radius2)) return false;
    const Real r1 = rec.radius1, r2 = rec.radius2;
    shape.r1 = static_cast<double>(r1);
    shape.r2 = static_cast<double>(r2);
    TPlanePoint a, b;
    Real bA, bB;
    if (!HorizPointAtStation(rec.start, a, bA, rec.startOffset) || !HorizPointAtStation(rec.end, b, bB, rec.endOffset))
        return false;
    // The master bearings at the two ends (the point routine gives the offset line's bearing,
    // which on a curve is the master's).
    const Real chord = BearingTo(a, b);
    // Takes the side from the difference of the two bearings, or, when they agree within 0.001,
    // from the change of bearing between the ends. If that is as small, no side can be chosen.
    auto turn = [&](Real first, Real second, bool& right) {
        const Real d = AngleDifference(first, second);
        if (std::fabs(d) > 0.001L) {
            right = d > 0;
            return true;
        }
        const Real e = AngleDifference(bB, bA);
        if (std::fabs(e) > 0.001L) {
            right = e > 0;
            return true;
        }
        return false;
    };
    bool qA = true, qB = true;
    // With a start bearing of 0, a chord of 0.1 and an end bearing of 0, the first arc turns right
    // and the second left, an S curve.
    if (!turn(chord, bA, qA) || !turn(bB, chord, qB)) {
        tell(10005);
        return false;
    }
    const TPlanePoint c1 = SidePoint(a, r1, bA, qA);
    const TPlanePoint c2 = SidePoint(b, r2, bB, qB);
    Real u, dist;
    BearingDistance(c1, c2, u, dist);
    const bool same = qA == qB;
    // Arcs turning the same way are joined by an outer tangent, which needs centres at least the
    // difference of the radii apart; opposite turns need an inner tangent and the sum.
    const Real k = same ? std::fabs(r1 - r2) : r1 + r2;
    if (k > dist + 0.001L) {
        tell(10006);
        return false;
    }
    // The angle at C1 between the line of centres and the radius to T1: radii 30 and 20 turning
    // opposite ways with centres 100 apart give acos(0.5), 60 degrees. The check above lets k
    // exceed dist slightly, so the ratio is capped to keep acos from returning NaN.
    Real w = std::acos(std::fmin(1.0L, k / dist));
    // k lost the sign of r1 - r2, so for a smaller first radius the angle is mirrored.
    if (same && r1 < r2) w = RoadPi - w;
    const TPlanePoint t1 = PolarPoint(c1, r1, qA ? u - w : u + w);
    if (r1 != 0) {
        // T1 must lie ahead of A in the direction of the turn, otherwise the arc would run
        // backwards. A zero radius is a corner with no bearing from its centre, so it skips the
        // test.
        const Real ahead = AngleDifference(BearingTo(c1, t1), BearingTo(c1, a));
        if (qA ? ahead <= 0 : ahead >= 0) {
            tell(10006);
            return false;
        }
    }
    // The radii to T1 and T2 are both square to the tangent: they point the same way for equal
    // turns and opposite ways for an S curve, hence the half turn.
    if (!same) u += RoadPi;
    const bool plus = (!same && qB) || (same && !qB);
    const TPlanePoint t2 = PolarPoint(c2, r2, plus ? u + w : u - w);
    if (r2 != 0) {
        const Real ahead = AngleDifference(BearingTo(c2, b), BearingTo(c2, t2));
        if (qB ? ahead <= 0 : ahead >= 0) {
            tell(10006);
            return false;
        }
    }
    shape.a = a;
    shape.b = b;
    shape.c1 = c1;
    shape.c2 = c2;
    shape.t1 = t1;
    shape.t2 = t2;
    shape.rightAtStart = qA;
    shape.rightAtEnd = qB;
    return true;
}

namespace {

// The offset of the transition where the ray from the master point m along the bearing meets it.
bool CurvedTransitionOffset(const DependentElementRecord& rec, const TPlanePoint& m, Real ray, double& offset)
{
    TCurvedTransitionShape shape;
    if (!CurvedTransitionShape(rec, shape)) return false;
    const Real r1 = shape.r1, r2 = shape.r2;
    const TPlanePoint a = shape.a, b = shape.b, c1 = shape.c1, c2 = shape.c2, t1 = shape.t1, t2 = shape.t2;
    TPlanePoint hit{};
    TPlanePoint hits[2];
    bool got = false;
    // The pieces are tried in order, first arc, tangent, second arc, and the first one hit is used
    // without comparing distances.
    if (r1 != 0 && RayArcElement(m, static_cast<double>(ray), a, t1, c1, hits) > 0) {
        hit = hits[0];
        got = true;
    }
    if (!got && RayLineElement(m, static_cast<double>(ray), t1, t2, hit)) got = true;
    if (!got && r2 != 0 && RayArcElement(m, static_cast<double>(ray), t2, b, c2, hits) > 0) {
        hit = hits[0];
        got = true;
    }
    if (!got) return false;
    const Real d = PointDistance(m, hit);
    offset = static_cast<double>(rec.startOffset < 0 ? -d : d);
    return true;
}

}  // namespace

// Finds the element at the station and computes its offset by its transition code. element can
// come back as a neighbour of the one found.
bool DependentOffsetAtStation(int alignment, const AlignmentPosition& master, int& element, double& offset,
                              int& elementCode)
{
    const double x = master.station;
    element = FindDependentElementAtStation(alignment, x);
    DependentElementRecord rec{};
    if (element == 0 || !ReadElement(element, rec)) return false;
    // Code 5 has no offset of its own. At either end, within 0.001, the neighbour there is used;
    // inside the element, or when the neighbour is also code 5, there is no result.
    if (rec.transition == 5) {
        int other = 0;
        if (EqualWithinTol(x, rec.start.station, 0.001)) other = rec.prev;
        else if (EqualWithinTol(x, rec.end.station, 0.001)) other = rec.next;
        if (other == 0 || !ReadElement(other, rec) || rec.transition == 5) return false;
        element = other;
    }
    const double length = rec.end.station - rec.start.station;
    const double dO = rec.endOffset - rec.startOffset;
    const double s = x - rec.start.station;
    // Avoids dividing by a length near zero below; elementCode keeps the caller's value here.
    if (std::fabs(length) <= 0.001) {
        offset = rec.startOffset;
        return true;
    }
    elementCode = rec.transition;
    switch (rec.transition) {
    // A smooth S-shaped change, level at both ends. From offset 2 to 4 over a length of 100, s =
    // 25 gives 2 + 2 * 625 * 2.5 / 10000 = 2.3125, and half way gives 3.
    case 0: offset = rec.startOffset + dO * s * s * (3 - 2 * s / length) / (length * length); break;
    case 1: offset = rec.startOffset; break;
    // A straight line in plan between the two end points, so on a curved master the offset does
    // not change evenly with the station.
    case 2: {
        TPlanePoint a, b, m;
        Real ba, bb, bm;
        if (!HorizPointAtStation(rec.start, a, ba, rec.startOffset) || !HorizPointAtStation(rec.end, b, bb, rec.endOffset) ||
            !HorizPointAtStation(master, m, bm, 0))
            return false;
        const Real normal = bm + (rec.startOffset > 0 ? RoadHalfPi : -RoadHalfPi);
        Real t1, t2;
        if (!LineCrossing(a, BearingTo(a, b), m, normal, t1, t2)) return false;
        // The crossing may lie on either side of m along the normal, so the distance is taken
        // without sign and the sign comes from the end offsets.
        const Real d = std::fabs(t2);
        const bool positive = rec.startOffset > 0 || (rec.startOffset == 0 && rec.endOffset >= 0);
        offset = static_cast<double>(positive ? d : -d);
        break;
    }
    case 3:
        // Even change with the station. From 2 to 4 over 100, a quarter of the way along gives 4 -
        // 75 * 2 / 100 = 2.5; at the end the stored offset is returned without rounding.
        if (EqualWithinTol(x, rec.end.station, 0.001)) offset = rec.endOffset;
        else offset = rec.endOffset - (rec.end.station - x) * dO / length;
        break;
    case 4: {
        TPlanePoint m;
        Real bm;
        if (!HorizPointAtStation(master, m, bm, 0)) return false;
        // The ray is cast to the side of the start offset; a start offset of 0 casts it to the
        // left.
        const Real ray = NormaliseBearing(bm + (rec.startOffset > 0 ? RoadHalfPi : -RoadHalfPi));
        if (!CurvedTransitionOffset(rec, m, ray, offset)) return false;
        break;
    }
    default: return false;
    }
    return true;
}

// Adds up straight chords between points sampled at the model's interval. If any sampled station
// has no point, the plain station difference is returned instead of a partial sum.
double AlignmentLengthBetween(int alignment, double s1, double s2)
{
    if (s1 > s2) std::swap(s1, s2);
    const double plain = s2 - s1;
    if (alignment == 0) return plain;
    int ip;
    TPlanePoint last;
    double offset;
    if (!AlignmentPointAndOffset(alignment, ip, last, offset, s1)) return plain;
    const double step = RoadModel().samplingInterval;
    // An interval of zero would never reach s2; the negated test also catches NaN.
    if (!(step > 0)) return plain;
    long double length = 0;
    for (int k = 1;; ++k) {
        // Computed from k, so rounding does not build up. From 0 to 25 with step 10 the samples
        // are 10, 20 and 25, the last one cut back to s2.
        double s = s1 + k * step;
        const bool end = s >= s2;
        if (end) s = s2;
        TPlanePoint p;
        if (!AlignmentPointAndOffset(alignment, ip, p, offset, s)) return plain;
        length += PointDistance(last, p);
        last = p;
        if (end) break;
    }
    return static_cast<double>(length);
}
