/*
 * Keeps ordered point lists with a cursor and finds where a ray from a point meets a segment or a
 * polyline. RaySegmentCrossing does the geometry; RayPolylineCrossing and CrossingTowardsPoint
 * hand it the consecutive point pairs of a list and differ in which hit they take. Their output
 * point is written only when they return true. A cursor equal to points.end() means no current
 * point.
 */
#include "road/roaddata/SectionPoints.h"

#include "road/roaddata/RoadGeometry.h"

#include <cmath>
#include <iterator>
#include <new>

namespace {
constexpr long double AngleTolerance = 2.4e-6L;
constexpr long double LengthTolerance = 0.001L;

std::list<TSectionPoint>::iterator Nth(PointList& list, int n)
{
    // Out of range, zero and negatives included, gives end(): InsertPointAt then appends and
    // DeletePointAt refuses.
    if (n < 1 || n > static_cast<int>(list.points.size())) return list.points.end();
    return std::next(list.points.begin(), n - 1);
}
}  // namespace

bool NewPointList(PointList*& list)
{
    list = new (std::nothrow) PointList;
    return list != nullptr;
}

void FreePointList(PointList*& list)
{
    delete list;
    list = nullptr;
}

void ClearPointList(PointList& list)
{
    list.points.clear();
    // Clearing voids iterators to the elements, so a cursor left on one would dangle.
    list.cursor = list.points.end();
}

void ResetPointCursor(PointList& list) { list.cursor = list.points.end(); }

bool AppendPoint(PointList& list, const TSectionPoint& p)
{
    list.points.push_back(p);
    return true;
}

bool InsertPointAt(PointList& list, const TSectionPoint& p, int n)
{
    list.points.insert(Nth(list, n), p);
    return true;
}

bool DeletePointAt(PointList& list, int n)
{
    const auto at = Nth(list, n);
    if (at == list.points.end()) return false;
    // Whether the cursor stands on the point is asked before the erase makes the iterator void.
    const bool onCursor = list.cursor == at;
    const auto after = list.points.erase(at);
    // With the cursor on 2 of 1, 2, 3, deleting 2 leaves it on 3; deleting the tail under it
    // leaves none.
    if (onCursor) list.cursor = after;
    return true;
}

bool NextPoint(PointList& list, TSectionPoint& p)
{
    if (list.cursor == list.points.end()) list.cursor = list.points.begin();
    else ++list.cursor;
    if (list.cursor == list.points.end()) return false;
    p = *list.cursor;
    return true;
}

bool PrevPoint(PointList& list, TSectionPoint& p)
{
    // Also catches the empty list, where begin() equals end() and stepping back would be
    // undefined.
    if (list.cursor == list.points.begin()) {
        list.cursor = list.points.end();
        return false;
    }
    --list.cursor;  // from none (the end) to the tail
    p = *list.cursor;
    return true;
}

bool RaySegmentCrossing(const TSectionPoint& p, const TSectionPoint& a, const TSectionPoint& b, double angle,
                        TSectionPoint& x)
{
    const long double dx = static_cast<long double>(b.offset) - a.offset;
    const long double dz = static_cast<long double>(b.level) - a.level;
    const long double t = NormaliseBearing(angle);
    const bool vertical = std::fabs(t) <= AngleTolerance || std::fabs(t - RoadPi) <= AngleTolerance ||
                          std::fabs(t - RoadTwoPi) <= AngleTolerance;
    long double xx, xz;
    if (!vertical) {
        const long double c = std::cos(RoadHalfPi - t);
        const long double k = c == 0 ? 1e300L : std::sin(RoadHalfPi - t) / c;
        const long double g = k * dx - dz;
        if (std::fabs(g) <= LengthTolerance) {
            // Parallel: only a ray that runs through A meets the segment, at A.
            // The level up as north and the offset as east: the bearing is the direction angle.
            Real direction, distance;
            PlainBearingDistance({p.level, p.offset}, {a.level, a.offset}, direction, distance);
            if (std::fabs(AngleDifference(direction, t)) > AngleTolerance) return false;
            x = a;
            return true;
        }
        // Ray and segment set equal at xx, multiplied by dx. From (0, 0) at pi/4, k is 1; against
        // (0, 2) to (2, 0), g is 4, xx = 4 / 4 = 1 and xz = 1.
        xx = (dx * (a.level - p.level + k * p.offset) - dz * a.offset) / g;
        // A near-vertical segment gives no usable dz / dx, so the level then comes from the ray.
        xz = std::fabs(dx) <= LengthTolerance ? (xx - p.offset) * k + p.level : (xx - a.offset) * dz / dx + a.level;
    } else {
        if (std::fabs(dx) <= LengthTolerance) {
            if (std::fabs(static_cast<long double>(a.offset) - p.offset) > LengthTolerance) return false;
            x = a;
            return true;
        }
        xx = p.offset;
        xz = a.level + (static_cast<long double>(p.offset) - a.offset) * dz / dx;
    }
    // Ahead along the ray.
    if (t < RoadPi - LengthTolerance) {
        if (xx < p.offset - LengthTolerance) return false;
    } else if (xx > p.offset + LengthTolerance) {
        return false;
    }
    // Mirrors leftward bearings to the right, so one test of up or down serves both sides: 5.5
    // folds to about 0.78, below pi/2, hence upward.
    const long double folded = t > RoadPi ? RoadTwoPi - t : t;
    if (folded < RoadHalfPi && xz < p.level - LengthTolerance) return false;
    if (folded > RoadHalfPi && xz > p.level + LengthTolerance) return false;
    // Within the segment.
    const long double lox = std::fmin(a.offset, b.offset) - LengthTolerance, hix = std::fmax(a.offset, b.offset) + LengthTolerance;
    const long double loz = std::fmin(a.level, b.level) - LengthTolerance, hiz = std::fmax(a.level, b.level) + LengthTolerance;
    if (xx < lox || xx > hix || xz < loz || xz > hiz) return false;
    x = {static_cast<double>(xx), static_cast<double>(xz)};
    return true;
}

bool RayPolylineCrossing(const TSectionPoint& p, PointList& list, bool extendEnds, double angle, TSectionPoint& x)
{
    // The caller's cursor is lost here, although the loop walks with its own iterators.
    ResetPointCursor(list);
    bool found = false;
    long double best = 0;
    auto consider = [&](const TSectionPoint& a, const TSectionPoint& b) {
        TSectionPoint c;
        if (!RaySegmentCrossing(p, a, b, angle, c)) return;
        Real bearing, distance;
        PlainBearingDistance({p.offset, p.level}, {c.offset, c.level}, bearing, distance);
        if (!found || distance < best) {
            best = distance;
            x = c;
            found = true;
        }
    };
    for (auto it = list.points.begin(); it != list.points.end() && std::next(it) != list.points.end(); ++it)
        consider(*it, *std::next(it));
    if (!found && extendEnds && !list.points.empty()) {
        const TSectionPoint last = list.points.back(), first = list.points.front();
        // consider sets found, so the extension before the first point is tried only when the one
        // after the last missed.
        consider(last, {last.offset + 100000, last.level});
        if (!found) consider({first.offset - 100000, first.level}, first);
    }
    return found;
}

bool CrossingTowardsPoint(const TSectionPoint& p, const TSectionPoint& q, PointList& list, TSectionPoint& x)
{
    // Offset first, because the angle counts from straight up: a q level with p on the right gives
    // pi/2.
    long double a = std::atan2(static_cast<long double>(q.offset) - p.offset, static_cast<long double>(q.level) - p.level);
    if (a > RoadPi) a -= RoadTwoPi;
    for (auto it = list.points.begin(); it != list.points.end() && std::next(it) != list.points.end(); ++it) {
        TSectionPoint c;
        if (RaySegmentCrossing(p, *it, *std::next(it), static_cast<double>(a), c) && c.level <= q.level + 0.001) {
            x = c;
            return true;
        }
    }
    return false;
}

double SlopeAngle(double slope, int sign)
{
    // The markers are matched exactly and ignore sign. Otherwise a slope of 1 gives pi/4 for sign
    // +1 and -pi/4 for -1, the same rise mirrored to the left.
    if (slope == 99999999.999) return 0;
    if (slope == -99999999.999) return static_cast<double>(RoadPi);
    return static_cast<double>((RoadHalfPi - std::atan(static_cast<long double>(slope))) * sign);
}
