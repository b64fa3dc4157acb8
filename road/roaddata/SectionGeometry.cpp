/*
 * Does the plane geometry of cross-sections: tolerant comparison of points, lists of points
 * addressed by number, the area and centroid between two level lines, and the spacing of
 * neighbouring sections on straights and curves. Points are pairs of offset and level, and list
 * positions count from 1, with 0 for not found. The area routine leaves its trapezoids in one
 * shared list, from which the centroid is then taken. The tolerance for equal points is a
 * program-wide switch that also affects searching, inserting and the area routine.
 */
#include "road/roaddata/SectionGeometry.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr double Fine = 0.000001;
constexpr double SmallValue = 0.1;  // the measures' small-value tolerance
// Serves as the radius of a straight and as the distance returned when a point cannot be used;
// callers compare against it.
constexpr double Huge = 5e299;
// Areas up to this size count as zero when centroids are weighted, which keeps the division there
// from running on nothing.
constexpr double NoArea = 5.4e-20;

bool& CoarsePoints()
{
    static bool coarse = false;
    return coarse;
}

// Both coordinates must be set; a point with one null is of no use for distances.
bool Known(const TSectionPoint& p) { return p.offset != RoadNull && p.level != RoadNull; }
}  // namespace

bool CountedListCreate(TCountedPointList& l)
{
    l.count = 0;
    return NewPointList(l.list);
}

// Works on a list that was never created as well, and leaves the count at zero in either case.
void CountedListFree(TCountedPointList& l)
{
    if (l.list) FreePointList(l.list);
    l.count = 0;
}

void CountedListClear(TCountedPointList& l)
{
    if (l.list) ClearPointList(*l.list);
    l.count = 0;
}

void CountedListRewind(TCountedPointList& l)
{
    if (l.list) ResetPointCursor(*l.list);
}

bool CountedListAppend(TCountedPointList& l, const TSectionPoint& p)
{
    // The count changes only when the list has changed. The functions here rely on the two
    // agreeing, so points must not be added to or taken from the inner list directly.
    if (!l.list || !AppendPoint(*l.list, p)) return false;
    ++l.count;
    return true;
}

bool CountedListNext(TCountedPointList& l, TSectionPoint& p) { return l.list && NextPoint(*l.list, p); }
bool CountedListPrevious(TCountedPointList& l, TSectionPoint& p) { return l.list && PrevPoint(*l.list, p); }

bool CountedListGet(const TCountedPointList& l, int n, TSectionPoint& p)
{
    // Numbers outside 1 to count give false and leave p untouched. The list's own cursor is not
    // moved, so a walk with CountedListNext is not disturbed.
    if (!l.list || n < 1 || n > l.count || n > static_cast<int>(l.list->points.size())) return false;
    if (n <= l.count / 2) {
        p = *std::next(l.list->points.begin(), n - 1);
    } else {
        // Points in the second half are reached from the end: of 10 points, number 8 lies 10 - 8 +
        // 1 = 3 steps before the end. This is right only while count equals the real size.
        p = *std::prev(l.list->points.end(), l.count - n + 1);
    }
    return true;
}

bool CountedListInsert(TCountedPointList& l, int n, const TSectionPoint& p)
{
    if (!l.list || !InsertPointAt(*l.list, p, n)) return false;
    ++l.count;
    return true;
}

bool CountedListDelete(TCountedPointList& l, int n)
{
    if (!l.list || !DeletePointAt(*l.list, n)) return false;
    --l.count;
    return true;
}

// The target is created before the source is read, so the two must be different lists. A source
// without a list gives an empty target and true; after a failed append the target holds the points
// copied so far.
bool CountedListCopy(const TCountedPointList& source, TCountedPointList& target)
{
    if (!CountedListCreate(target)) return false;
    if (!source.list) return true;
    for (const TSectionPoint& p : source.list->points)
        if (!CountedListAppend(target, p)) return false;
    return true;
}

// Judges b against a: 0 equal, 1 greater, 2 less, 3 less or equal, 4 greater or equal, 5
// different. With a = 10, b = 10.05 and tolerance 0.1, modes 0, 3 and 4 hold and 1, 2 and 5 do
// not. A difference of exactly the tolerance counts both as equal and as greater or less.
bool CompareWithinTol(int mode, double tolerance, double a, double b)
{
    const double diff = b - a;
    switch (mode) {
    case 0: return std::fabs(diff) <= tolerance;
    case 1: return diff >= tolerance;
    case 2: return diff <= -tolerance;
    case 3: return diff <= -tolerance || std::fabs(diff) <= tolerance;
    case 4: return diff >= tolerance || std::fabs(diff) <= tolerance;
    case 5: return std::fabs(diff) > tolerance;
    default: return false;
    }
}

// Stays on for every later comparison in the program; a caller that needs it for a while reads the
// old state first and sets it back.
void UseCoarsePointTolerance() { CoarsePoints() = true; }
bool CoarsePointToleranceOn() { return CoarsePoints(); }
void SetCoarsePointTolerance(bool on) { CoarsePoints() = on; }

// Offset and level are tested separately. Equality is not transitive: two points can both equal a
// third without equalling each other.
bool PointsEqual(const TSectionPoint& p, const TSectionPoint& q)
{
    const double tol = CoarsePoints() ? 0.001 : 0.0001;
    return std::fabs(p.offset - q.offset) <= tol && std::fabs(p.level - q.level) <= tol;
}

// The bounds may come in either order and belong to the range, with a small margin.
bool IsBetween(double v, double a, double b) { return v >= std::min(a, b) - Fine && v <= std::max(a, b) + Fine; }

bool CheckPointCoords(const TSectionPoint& p)
{
    if (Known(p) && std::fabs(p.offset) <= 1.303e19 && std::fabs(p.level) <= 1.303e19) return true;
    RoadDataShowError("Point coordinate > sqrt(maxreal) encountered");
    return false;
}

double PointDistanceChecked(const TSectionPoint& p, const TSectionPoint& q)
{
    // Both checks are made before either result is used, so two bad points are both reported.
    const bool pOk = CheckPointCoords(p);
    const bool qOk = CheckPointCoords(q);
    if (!pOk || !qOk) return Huge;
    return std::hypot(q.offset - p.offset, q.level - p.level);
}

TSectionPoint Midpoint(const TSectionPoint& p, const TSectionPoint& q)
{
    return {(p.offset + q.offset) / 2, (p.level + q.level) / 2};
}

// Values that are practically equal give the first argument, so the order of the arguments
// matters: for 2.0000005 and 2 the result is 2.0000005.
double MinWithin(double a, double b) { return std::fabs(a - b) <= Fine ? a : std::min(a, b); }
double MaxWithin(double a, double b) { return std::fabs(a - b) <= Fine ? a : std::max(a, b); }
// The arguments are two opposite corners, (a, b) and (c, d), in any order.
double RectangleArea(double a, double b, double c, double d) { return std::fabs(d - b) * std::fabs(c - a); }

// Upright and level segments are handled first, with 0.001 allowed across the line, because the
// ratio test below would divide by zero or nearly so.
bool PointOnSegment(const TSectionPoint& p1, const TSectionPoint& p2, const TSectionPoint& q)
{
    if (std::fabs(p1.offset - p2.offset) <= Fine)
        return std::fabs(q.offset - p1.offset) <= 0.001 && IsBetween(q.level, p1.level, p2.level);
    if (std::fabs(p1.level - p2.level) <= Fine)
        return std::fabs(q.level - p1.level) <= 0.001 && IsBetween(q.offset, p1.offset, p2.offset);
    // On a sloping segment a point at the level of p1 is refused, since its ratio has no divisor.
    // This includes p1 itself, so callers compare with the end points first, as InsertPointOnLine
    // does.
    if (std::fabs(q.level - p1.level) <= Fine) return false;
    if (!IsBetween(q.offset, p1.offset, p2.offset) || !IsBetween(q.level, p1.level, p2.level)) return false;
    // Compares offset per level from p1 to q with that of the whole segment. For (0, 0) to (10, 5)
    // and q = (4, 2) both are 2, so q is on it.
    const double r1 = std::fabs(q.offset - p1.offset) / std::fabs(q.level - p1.level);
    const double r2 = std::fabs(p2.offset - p1.offset) / std::fabs(p2.level - p1.level);
    return std::fabs(r1 - r2) <= 0.0001;
}

bool IntersectAxisLine(const TSectionPoint& p1, const TSectionPoint& p2, TSectionPoint& line)
{
    // Exactly one coordinate of the line must be given and the other null; the null one is filled
    // in. For (0, 10) to (4, 12) and offset 1 the level becomes 10 + 1 * 2 / 4 = 10.5. If the
    // given value lies outside the segment, nothing is changed.
    const bool haveOffset = line.offset != RoadNull, haveLevel = line.level != RoadNull;
    if (haveOffset == haveLevel) return false;
    if (haveLevel) {
        if (!IsBetween(line.level, p1.level, p2.level)) return false;
        const double dz = p2.level - p1.level;
        // The segment runs along the line, so there is no single crossing; its middle is taken.
        line.offset = std::fabs(dz) <= Fine ? (p1.offset + p2.offset) / 2
                                            : p1.offset + (line.level - p1.level) * (p2.offset - p1.offset) / dz;
    } else {
        if (!IsBetween(line.offset, p1.offset, p2.offset)) return false;
        const double dx = p2.offset - p1.offset;
        line.level = std::fabs(dx) <= Fine ? (p1.level + p2.level) / 2
                                           : p1.level + (line.offset - p1.offset) * (p2.level - p1.level) / dx;
    }
    return true;
}

int FindPoint(const TSectionPoint& p, const TCountedPointList& l)
{
    if (!l.list) return 0;
    int n = 0;
    for (const TSectionPoint& q : l.list->points) {
        ++n;
        if (PointsEqual(p, q)) return n;
    }
    return 0;
}

// Searches on from the list's cursor, so start must be the number of points already read: after
// two reads and start 2, a match on the next point returns 3. The cursor stays behind the match,
// ready to search for a further one.
int FindPointFrom(const TSectionPoint& p, TCountedPointList& l, int start)
{
    TSectionPoint q;
    for (int n = start; CountedListNext(l, q);) {
        ++n;
        if (PointsEqual(p, q)) return n;
    }
    return 0;
}

// Gives the last match, still numbered from the front.
int FindPointFromEnd(const TSectionPoint& p, const TCountedPointList& l)
{
    if (!l.list) return 0;
    int n = static_cast<int>(l.list->points.size());
    for (auto it = l.list->points.rbegin(); it != l.list->points.rend(); ++it, --n)
        if (PointsEqual(p, *it)) return n;
    return 0;
}

// Returns the number of the point equal to q, whether it was there already or has just been
// inserted; 0 when q is on no segment or the insertion fails. The first fitting segment is taken.
int InsertPointOnLine(TCountedPointList& l, const TSectionPoint& q)
{
    if (!l.list) return 0;
    int n = 0;
    for (auto it = l.list->points.begin(); it != l.list->points.end(); ++it) {
        ++n;
        if (PointsEqual(q, *it)) return n;
        const auto next = std::next(it);
        if (next == l.list->points.end()) break;
        // Both ends are compared before the segment test, so no second point is put next to an
        // equal one.
        if (PointsEqual(q, *next)) return n + 1;
        if (PointOnSegment(*it, *next, q)) return CountedListInsert(l, n + 1, q) ? n + 1 : 0;
    }
    return 0;
}

// Adding 10000 brings the leading zeros: 7 becomes 10007 and then 0007. Meant for 0 to 9999.
std::string FourDigitNumber(int n) { return std::to_string(n + 10000).substr(1, 4); }
bool IsFileOpen(std::FILE* file) { return file != nullptr; }
bool IsFileClosed(std::FILE* file) { return file == nullptr; }

// Shared by the area functions. AreaBetweenLines empties and refills it, so PiecesCentroid has to
// be called before the next area is computed.
std::vector<TAreaPiece>& AreaPieces()
{
    static std::vector<TAreaPiece> pieces;
    return pieces;
}

// The weights are crossed: a belongs to c2 and b to c1. With offsets 0 and 3, a = 1 and b = 2, the
// result lies a third of the way along, at 1. A negative a takes the area at c2 away from that at
// c1.
void CombineCentroids(const TSectionPoint& c1, const TSectionPoint& c2, TSectionPoint& out, double a, double b)
{
    if (std::fabs(b) <= NoArea) {
        out = std::fabs(a) <= NoArea ? Midpoint(c1, c2) : c2;
        return;
    }
    if (std::fabs(a) <= NoArea) {
        out = c1;
        return;
    }
    // The sum is zero when an area is taken from an equal one; Huge replaces the quotient to avoid
    // dividing by zero.
    const double f = a + b == 0 ? Huge : a / (a + b);
    // The new point is complete before it is assigned, so out may be the same object as c1 or c2;
    // PiecesCentroid depends on this.
    out = {c1.offset + (c2.offset - c1.offset) * f, c1.level + (c2.level - c1.level) * f};
}

// Splits the area between a segment and the datum into a rectangle up to the lower end and a
// triangle above it. From (0, 2) to (3, 4) over datum 0 that is 6 + 3 = 9. The datum must not lie
// above either end, because distances to it are taken without sign.
double AddTrapezoidPiece(const TSectionPoint& p1, const TSectionPoint& p2, std::uint8_t group, double datum)
{
    TSectionPoint lo = p1, hi = p2;
    if (p1.level - p2.level >= NoArea) std::swap(lo, hi);
    const double w = std::fabs(hi.offset - lo.offset);
    const double rect = w * std::fabs(lo.level - datum);
    const TSectionPoint rectCentre{(lo.offset + hi.offset) / 2, (lo.level + datum) / 2};
    const double tri = w * std::fabs(hi.level - lo.level) / 2;
    // The triangle has two corners at the higher end's offset and two at the lower end's level,
    // hence the double weights.
    const TSectionPoint triCentre{(lo.offset + 2 * hi.offset) / 3, (2 * lo.level + hi.level) / 3};
    TAreaPiece piece;
    CombineCentroids(rectCentre, triCentre, piece.centroid, tri, rect);
    piece.area = rect + tri;
    piece.group = group;
    AreaPieces().push_back(piece);
    return piece.area;
}

void PiecesCentroid(TSectionPoint& out)
{
    TSectionPoint centre[2] = {};
    double area[2] = {0, 0};
    bool any[2] = {false, false};
    for (const TAreaPiece& p : AreaPieces()) {
        const int g = p.group ? 1 : 0;
        if (!any[g]) {
            centre[g] = p.centroid;
            area[g] = p.area;
            any[g] = true;
            continue;
        }
        // The old area is the weight of the centroid so far, so the new piece may be added to it
        // only after combining.
        CombineCentroids(centre[g], p.centroid, centre[g], p.area, area[g]);
        area[g] += p.area;
    }
    if (any[0] && any[1]) {
        const int large = area[1] >= area[0] ? 1 : 0, small = 1 - large;
        // Takes the smaller group away from the larger one. Areas 6 at offset 2 and 2 at offset 3
        // give a factor of -2 / 4, so the centroid moves to 1.5, away from the part removed.
        CombineCentroids(centre[large], centre[small], out, -area[small], area[large]);
    } else if (any[0] || any[1]) {
        out = any[1] ? centre[1] : centre[0];
    } else {
        out = {0, 0};
    }
}

// Sums the areas under both lines down to a common datum and returns their difference. The result
// is a net area: where the lines cross, parts on opposite sides cancel. True means that A has more
// area under it, but it is also returned with area 0 for empty ranges.
bool AreaBetweenLines(const TCountedPointList& a, int a1, int a2, const TCountedPointList& b, int b1, int b2,
                      double& area, bool& swapped)
{
    AreaPieces().clear();
    area = 0;
    swapped = false;
    if (a2 < a1 || b2 < b1 || (a1 == a2 && b1 == b2)) return true;
    auto at = [](const TCountedPointList& l, int n) {
        TSectionPoint p{};
        CountedListGet(l, n, p);
        return p;
    };
    auto rightToLeft = [&](const TCountedPointList& l, int first, int last) {
        return at(l, first).offset - at(l, last).offset >= Fine;
    };
    // Both lines must be walked the same way. If they run in opposite directions, A's range is
    // turned round and swapped tells the caller so.
    const bool aBack = rightToLeft(a, a1, a2), bBack = rightToLeft(b, b1, b2);
    if (aBack != bBack) {
        std::swap(a1, a2);
        swapped = true;
    }
    const bool reversed = bBack;  // the direction both are walked in now
    const int aStep = a2 >= a1 ? 1 : -1;
    auto aRange = [&](auto visit) {
        for (int n = a1;; n += aStep) {
            visit(n);
            if (n == a2) break;
        }
    };
    // The datum: the lowest level of both ranges.
    double datum = at(b, b1).level;
    // With the datum at the lowest level of both ranges, no segment falls below it, as
    // AddTrapezoidPiece requires.
    aRange([&](int n) { datum = std::min(datum, at(a, n).level); });
    for (int n = b1; n <= b2; ++n) datum = std::min(datum, at(b, n).level);
    // The ends where the lines meet: A ends at its first point on B's end, B at its first on A's.
    for (int n = a1;; n += aStep) {
        if (PointsEqual(at(a, n), at(b, b2))) {
            a2 = n;
            break;
        }
        if (n == a2) break;
    }
    // Uses A's end as just shortened, so both lines stop at the common point and nothing beyond it
    // is counted.
    for (int n = b1; n <= b2; ++n)
        if (PointsEqual(at(b, n), at(a, a2))) {
            b2 = n;
            break;
        }
    const std::uint8_t groupA = 1, groupB = 0;
    // On lines walked from right to left, the distance from zero takes the place of the offset, so
    // that a larger value still means further along for negative offsets.
    auto x = [&](const TSectionPoint& p) { return reversed ? std::fabs(p.offset) : p.offset; };
    double sumA = 0, sumB = 0;
    const TSectionPoint aStart = at(a, a1), aEnd = at(a, a2), bStart = at(b, b1), bEnd = at(b, b2);
    // Gives the line that starts later a closing piece to the other's start, so both cover the
    // same width. If A starts at 2 and B at 0, the piece from 0 to 2 goes to A. Equal starts add a
    // piece of no width. The ends are treated likewise.
    const bool startWithA = x(bStart) < x(aStart);
    (startWithA ? sumA : sumB) += AddTrapezoidPiece(aStart, bStart, startWithA ? groupA : groupB, datum);
    const bool endWithA = x(bEnd) > x(aEnd);
    (endWithA ? sumA : sumB) += AddTrapezoidPiece(aEnd, bEnd, endWithA ? groupA : groupB, datum);
    for (int n = a1; n != a2; n += aStep) sumA += AddTrapezoidPiece(at(a, n), at(a, n + aStep), groupA, datum);
    for (int n = b1; n < b2; ++n) sumB += AddTrapezoidPiece(at(b, n), at(b, n + 1), groupB, datum);
    area = std::fabs(sumA - sumB);
    return sumA > sumB;
}

// Finds one radius for the stretch between two sections from the part code and radius of each. If
// one part is 3 the other decides the rule, except that 3 with 1 returns a radius directly; 3 with
// 3 gives 0, which SectionSpacing takes as no curve.
double CombineRadii(int part1, int part2, double r1, double r2)
{
    auto sign = [](double r) { return r < 0 ? -1.0 : 1.0; };
    // A radius near zero or beyond Huge means straight and becomes Huge with the other's sign. As
    // r2 is settled first, two straights end up with the same sign.
    if (std::fabs(r2) <= SmallValue || std::fabs(r2) > Huge) r2 = Huge * sign(r1);
    if (std::fabs(r1) <= SmallValue || std::fabs(r1) > Huge) r1 = Huge * sign(r2);
    int part = part1;
    if (part1 != part2) {
        if (part1 == 3 && part2 == 1) return r1;
        if (part1 == 1 && part2 == 3) return r2;
        if (part1 == 3) part = part2;
    }
    switch (part) {
    case 1: return (r1 + r2) / 2;
    case 0:
    // Averages the curvatures, not the radii: 100 and 300 give 2 / (0.01 + 0.00333) = 150. Radii
    // of equal size and opposite sign would make the divisor zero; SectionSpacing does not call
    // this with opposite signs.
    case 2: return std::fabs(r1 - r2) <= SmallValue ? r1 : 2 / (1 / r1 + 1 / r2);
    default: return 0;
    }
}

namespace {
// Zero stands for a straight; otherwise the sign tells the side of the curve.
int RadiusSign(double r) { return std::fabs(r) <= SmallValue ? 0 : (r > 0 ? 1 : -1); }

// The plan position of a point of the section: the offset is laid off along the section's bearing
// from its north and east.
TPlanePoint OnSection(const TSectionPosition& s, double offset)
{
    return PolarPoint({s.north, s.east}, offset, s.bearing);
}
}  // namespace

double SectionSpacing(const TSectionPoint& p, const TSectionPoint& q, const TSectionPosition& a,
                      const TSectionPosition& b)
{
    const int sa = RadiusSign(a.radius), sb = RadiusSign(b.radius);
    if (sa != 0 || sb != 0) {
        // For sections curving to opposite sides no common radius is formed and that of a is used,
        // so the order of the sections matters here.
        const double radius = (sa != sb && sa != 0 && sb != 0) ? a.radius : CombineRadii(a.part, b.part, b.radius, a.radius);
        // Only a real curve gets the corrected station difference. Everything else falls through
        // to the straight plan distance between the two points.
        if (radius < Huge && std::fabs(radius) > SmallValue)
            return CurvatureCorrectedLength(std::fabs(a.station - b.station), radius, p.offset, q.offset);
    }
    return static_cast<double>(PointDistance(OnSection(a, p.offset), OnSection(b, q.offset)));
}

double SlopeSpacing(const TSectionPoint& p, const TSectionPoint& q, const TSectionPosition& a,
                    const TSectionPosition& b)
{
    const double spacing = SectionSpacing(p, q, a, b);
    // Adds the difference in level to the spacing by Pythagoras. Only b's length factor is
    // applied, so a and b cannot be exchanged freely.
    return std::sqrt(spacing * spacing + (p.level - q.level) * (p.level - q.level)) * b.lengthFactor;
}

double PlanDistanceAtOffset(const TSectionPosition& a, const TSectionPosition& b, double offset)
{
    return static_cast<double>(PointDistance(OnSection(a, offset), OnSection(b, offset)));
}

double CurvatureCorrectedLength(double length, double radius, double x1, double x2)
{
    // Scales the length on the axis to the mean offset: length 20, radius 200 and offsets of 5
    // give (1 - 0.025) * 20 = 19.5. Offsets with the sign of the radius shorten it, others
    // lengthen it. The radius must not be zero.
    return (1 - ((x1 + x2) / 2) / radius) * length;
}

// Yields 1, which changes nothing as a factor, when the flag is set or a is not above 0.1,
// negative values included; a = 4 and b = 6 give 1.5.
double RatioAboveTol(bool flag, double a, double b) { return !flag && a > SmallValue ? b / a : 1; }
bool EitherNonZeroTol(double a, double b) { return std::fabs(a) > SmallValue || std::fabs(b) > SmallValue; }
