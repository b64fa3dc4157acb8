/*
 * Converts between positions and bearings, and measures how far a picked position lies from stored
 * rays, lines and arcs. The axis signs are applied to coordinate differences in both directions,
 * so the conversions undo each other. The pick routines read their points through PointAt and
 * return squared distances. A missing coordinate gives NullValue for rays and lines but a value
 * just over the tolerance for arcs, so callers must test the two differently.
 */
#include "road/display/PlaneGeometry.h"

#include "road/display/EntityManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/SysDat.h"

#include <cmath>

namespace {

// Picks which two coordinates form the plane; without a configuration these are the first two.
void Slots(const TEntityManager& store, int& s1, int& s2)
{
    const TDQMModelConfiguration* c = store.Configuration();
    s1 = c ? c->XKind : 0;
    s2 = c ? c->YKind : 1;
}

bool PointAt(TEntityManager& store, std::int32_t id, double& v1, double& v2)
{
    int s1, s2;
    Slots(store, s1, s2);
    TPointRecord p;
    store.GetPointRecord(id, p);
    v1 = p.Coords[s1], v2 = p.Coords[s2];
    return v1 != NullValue && v2 != NullValue;
}

// East goes first into atan2, so the angle starts at north and grows towards east. Negative
// results gain a full turn: north 0, east -1 gives -pi/2, then 3 pi/2. Coincident points give 0.
template <class T> T WholeCircle(T north, T east)
{
    if (north == 0 && east == 0)
        return 0;
    T b = std::atan2(east, north);
    if (b < 0)
        b += 2 * static_cast<T>(M_PI);
    return b;
}

}  // namespace

// Code 0 gives +1, +1; code 2 gives -1, +1; code 3 gives +1, -1; other codes give -1, -1.
void GetAxisSigns(int& first, int& second)
{
    const int code = GetGridOrientation();
    first = (code == 0 || code == 3) ? 1 : -1;
    second = (code == 0 || code == 2) ? 1 : -1;
}

void PolarToXYExtended(long double startNorth, long double startEast, long double bearing, long double distance,
                       long double& north, long double& east)
{
    int f, s;
    GetAxisSigns(f, s);
    east = startEast + distance * std::sin(bearing) * f;
    north = startNorth + distance * std::cos(bearing) * s;
}

void PolarToXY(double startNorth, double startEast, double bearing, double distance, double& north, double& east)
{
    int f, s;
    GetAxisSigns(f, s);
    east = startEast + distance * std::sin(bearing) * f;
    north = startNorth + distance * std::cos(bearing) * s;
}

void XYToPolarExtended(long double startNorth, long double startEast, long double endNorth, long double endEast,
                       long double& bearing, long double& distance)
{
    int f, s;
    GetAxisSigns(f, s);
    const long double dn = endNorth - startNorth, de = endEast - startEast;
    distance = std::sqrt(dn * dn + de * de);
    bearing = WholeCircle<long double>(dn * s, de * f);
}

void XYToPolar(double startNorth, double startEast, double endNorth, double endEast, double& bearing, double& distance)
{
    int f, s;
    GetAxisSigns(f, s);
    const double dn = endNorth - startNorth, de = endEast - startEast;
    distance = std::sqrt(dn * dn + de * de);
    bearing = WholeCircle<double>(dn * s, de * f);
}

// Takes the first axis before the second, while XYToPolar wants north first, hence the swapped
// arguments.
void DistanceAndBearing(double from1, double from2, double to1, double to2, double& distance, double& bearing)
{
    double b = 0;
    XYToPolar(from2, from1, to2, to1, b, distance);
    bearing = b * 180.0 / PlanPi;
}

double RayDistance(TEntityManager& store, const TRayRecord& ray, double p1, double p2)
{
    double a1, a2;
    if (!PointAt(store, ray.Point, a1, a2))
        return NullValue;
    int f, s;
    GetAxisSigns(f, s);
    const double t = ray.Direction * PlanPi / 180.0;
    const double u = (p1 - a1) * f, v = (p2 - a2) * s;
    // Splits the offset into parts along and across the ray. For direction 90 and positive signs,
    // an offset of 3, 4 gives 4 squared, 16; behind the start, at -3, 4, the distance to the start
    // point counts, 25.
    const double along = u * std::sin(t) + v * std::cos(t);
    const double across = u * std::cos(t) - v * std::sin(t);
    return along >= 0 ? across * across : across * across + along * along;
}

double SegmentDistance(TEntityManager& store, const TLineRecord& line, int& end, const TMapSurface* surface,
                       double p1, double p2)
{
    double a1, a2, b1, b2;
    end = 1;
    if (!PointAt(store, line.Point1, a1, a2) || !PointAt(store, line.Point2, b1, b2))
        return NullValue;
    bool visible = true;
    if (surface) {
        double c1 = a1, c2 = a2, d1 = b1, d2 = b2;
        visible = surface->ClipLineToWindow(c1, c2, d1, d2);
        // Nothing of the line in view: its first point stands for it.
        if (visible)
            a1 = c1, a2 = c2, b1 = d1, b2 = d2;
    }
    const double L = (b1 - a1) * (b1 - a1) + (b2 - a2) * (b2 - a2);
    double s = 0;
    if (visible && L > 0) {
        const double qa = (p1 - a1) * (p1 - a1) + (p2 - a2) * (p2 - a2);
        const double qb = (p1 - b1) * (p1 - b1) + (p2 - b2) * (p2 - b2);
        // The position of the perpendicular's foot, 0 at the first end and 1 at the second. For 0,
        // 0 to 10, 0 and a pick at 3, 4: (25 - 65) / 100 + 1, halved, is 0.3.
        s = ((qa - qb) / L + 1) * 0.5;
    }
    double n1 = a1, n2 = a2;
    if (s >= 1)
        n1 = b1, n2 = b2;
    else if (s > 0)
        n1 = a1 + s * (b1 - a1), n2 = a2 + s * (b2 - a2);
    end = s >= 0.5 ? 2 : 1;
    // Brings second-axis distances to the first axis's screen scale: with 1 unit per pixel across
    // and 0.1 up, k is 0.1 and a gap of 2 counts as 20.
    double k = 1;
    if (surface && surface->UnitsPerPixelX > 0)
        k = surface->UnitsPerPixelY / surface->UnitsPerPixelX;
    const double d2 = (n2 - p2) / k, d1 = n1 - p1;
    return d2 * d2 + d1 * d1;
}

double ArcDistance(TEntityManager& store, const TArcRecord& arc, int& end, double p1, double p2,
                   double toleranceSquared)
{
    double c1, c2, a1, a2, e1, e2;
    end = 1;
    if (!PointAt(store, arc.Centre, c1, c2) || !PointAt(store, arc.Point1, a1, a2) ||
        !PointAt(store, arc.Point2, e1, e2))
        return toleranceSquared + 1;
    double b1, r, bq, dq, b2, r2;
    DistanceAndBearing(c1, c2, a1, a2, r, b1);
    DistanceAndBearing(c1, c2, p1, p2, dq, bq);
    if ((dq - r) * (dq - r) >= toleranceSquared)
        return toleranceSquared + 1;
    DistanceAndBearing(c1, c2, e1, e2, r2, b2);
    // Bearings below the start gain a turn so that the sweep may cross north: 350 to 20 becomes
    // 350 to 380, and a pick at 10 becomes 370.
    if (b2 < b1)
        b2 += 360;
    if (bq < b1)
        bq += 360;
    const bool within = b1 <= bq && bq <= b2;
    const bool sense = arc.Sense != 0;
    const bool reversed = (arc.H.Flags & 1) != 0;
    // The sweep of rising bearings from point 1 to point 2 counts when sense and the flag differ,
    // the rest of the circle when they agree. Equal bearings count as a full circle.
    if (within != (reversed == sense) || b1 == b2) {
        if (!sense)
            b1 += 360;
        end = (((b1 + b2) / 2 > bq) == sense) ? 1 : 2;
        return (dq - r) * (dq - r);
    }
    // Near the circle but off the arc, the pick can still hit an end point; the second distance
    // may exceed the tolerance.
    const double d1 = (p1 - a1) * (p1 - a1) + (p2 - a2) * (p2 - a2);
    if (d1 < toleranceSquared) {
        end = 1;
        return d1;
    }
    end = 2;
    return (p1 - e1) * (p1 - e1) + (p2 - e2) * (p2 - e2);
}

// Each edge's cross product tells the pick's side. Accepting all signs low or all high makes the
// order of the vertices irrelevant.
bool PointInTriangle(const double u[3], const double v[3], double pu, double pv)
{
    bool allLow = true, allHigh = true;
    for (int i = 0; i < 3; ++i) {
        const int n = (i + 1) % 3;
        const double e = (pv - v[i]) * (u[i] - u[n]) + (v[n] - v[i]) * (pu - u[i]);
        allLow = allLow && e <= 0;
        allHigh = allHigh && e >= 0;
    }
    return allLow || allHigh;
}
