/*
 * Computes distances, azimuths, intersections and circles on grid coordinates, with angles in
 * radians. Two steps rest on a COM geometry object: the inverse from two points to distance and
 * azimuth, and the forward step from a point along an azimuth. The intersection combines both, and
 * the circle is built from intersections of bisectors. Only measurement space 0 reaches the
 * geometry object. Unknown values travel as kNullDouble, so results need a null test as well as a
 * check of the error code.
 */
#include "engine/geodesy/MeasurementSpaceCogo.h"

#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cmath>

namespace {

// A local static is constructed on first use, so the slot is ready whatever the order in which
// other statics are initialised.
_com_ptr_t<CoreGeodeticLib::ICoordinateGeometry>& CogoGeometrySlot()
{
    static _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> geometry;
    return geometry;
}

// Turns the geometry library's own marker for a missing value into the null that IsNullDouble
// recognises.
double CogoFromComponent(double v) { return v == CoreGeodeticLib::kMissing ? kNullDouble : v; }

// Elevation is not required, since the grid computations use north and east alone.
bool CogoPointOk(const tNEE& p) { return !IsNullDouble(p.North()) && !IsNullDouble(p.East()); }

// Zero counts as positive, and null gets 0, which matches neither side.
int CogoSign(double v) { return IsNullDouble(v) ? 0 : (v < 0 ? -1 : 1); }

}  // namespace

// An object set through SetProjectGeometryObject takes precedence over that of the open project.
// The answer may be null, so callers test it before use.
_com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> ProjectGeometryObject()
{
    if (CogoGeometrySlot())
        return CogoGeometrySlot();
    // Without one set, the geometry object of the open project's coordinate system.
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* t = client && client->IsValid() ? client->Projection(-1) : nullptr;
    if (!t)
        return nullptr;
    // With false the smart pointer takes over the reference without adding one, and releases it
    // when it goes.
    return _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry>(t->CoordinateGeometry(), false);
}

// The assignment releases the previous object and adds a reference to the new one. Passing null
// brings back the open project's object.
void SetProjectGeometryObject(CoreGeodeticLib::ICoordinateGeometry* geometry) { CogoGeometrySlot() = geometry; }

tCogoError SeparationBetweenCoords(const tNEE& from, const tNEE& to, tMeasurementSpace distanceSpace,
                                   tWorldDistance& distance, tMeasurementSpace azimuthSpace, tWorldAzimuth& azimuth,
                                   tWorldAzimuth& zenith)
{
    if (!CogoPointOk(from) || !CogoPointOk(to)) return tCogoError(kCogoUnspecifiedComponents);
    double d = kNullDouble, a = kNullDouble, z = kNullDouble;
    int code = kCogoOK;
    if (distanceSpace == 0) {
        // The line is treated as horizontal, so its zenith angle is a right angle.
        z = M_PI / 2;
        const auto geometry = ProjectGeometryObject();
        double forward = 0, reverse = 0, length = 0;
        // Starts as a failure, so only a status of 0 written by the call counts as success.
        LONG status = 1;
        if (!geometry || FAILED(geometry->GridInverse(from.North(), from.East(), to.North(), to.East(), &forward,
                                                      &reverse, &length, &status)) ||
            status != 0) {
            code = kCogoNoGridCoordinates;
        } else {
            d = CogoFromComponent(length);
            a = CogoFromComponent(forward);
        }
    }
    distance = tWorldDistance(d, distanceSpace);
    azimuth = tWorldAzimuth(a, azimuthSpace);
    zenith = tWorldAzimuth(z, azimuthSpace);
    return tCogoError(code);
}

tCogoError FollowAzimuth(const tNEE& from, const tWorldDistance& distance, const tWorldAzimuth& azimuth,
                         const tWorldAzimuth&, tNEE& target)
{
    if (!CogoPointOk(from)) return tCogoError(kCogoUnspecifiedComponents);
    if (distance.MeasurementSpace() != 0) return tCogoError(kCogoOK);
    // Cleared before the computation, so a failure from here on leaves a null point. For the same
    // reason target must not be the object passed as from.
    target = tNEE(kNullDouble, kNullDouble, kNullDouble);
    const auto geometry = ProjectGeometryObject();
    double north = 0, east = 0, unused = 0;
    LONG status = 1;
    if (!geometry || IsNullDouble(distance.Distance()) || IsNullDouble(azimuth.Azimuth()) ||
        FAILED(geometry->GridForward(from.North(), from.East(), azimuth.Azimuth(), distance.Distance(), &north, &east,
                                     &unused, &status)) ||
        status != 0)
        return tCogoError(kCogoNoGridCoordinates);
    north = CogoFromComponent(north);
    east = CogoFromComponent(east);
    if (IsNullDouble(north) || IsNullDouble(east)) return tCogoError(kCogoNoGridCoordinates);
    // The forward step yields no height, so the starting point's elevation is carried over.
    target = tNEE(north, east, from.Elevation());
    return tCogoError(kCogoOK);
}

// Solves the triangle formed by the baseline and the two lines: a is the angle at first, b the one
// at second and gamma the one at the intersection. Azimuths stand for whole lines, so the answer
// may lie behind either point. The zenith arguments are not used.
int BearingBearingIntersection(const tNEE& first, const tWorldAzimuth& firstAzimuth, const tWorldAzimuth&,
                               const tNEE& second, const tWorldAzimuth& secondAzimuth, const tWorldAzimuth&,
                               tMeasurementSpace space, double minimumBaseline, tNEE& intersection)
{
    if (space != 0) return 0;
    tWorldDistance baseline;
    tWorldAzimuth direction, zenith;
    if (SeparationBetweenCoords(first, second, 0, baseline, 0, direction, zenith).ErrorCode() != 0) return 0;
    const double d = baseline.Distance(), theta = direction.Azimuth();
    if (d < minimumBaseline) {
        intersection = first;
        return 1;
    }
    double az1 = firstAzimuth.Azimuth(), az2 = secondAzimuth.Azimuth();
    double a = AngleDifference(theta, az1), b = AngleDifference(theta, az2);
    if (IsNullDouble(a) || IsNullDouble(b)) return 0;
    // The first line runs along the baseline and so passes through second, which is also on the
    // other line. The mirrored case below answers first.
    if (a == 0 || std::fabs(a) == M_PI) {
        intersection = second;
        return 1;
    }
    if (b == 0 || std::fabs(b) == M_PI) {
        intersection = first;
        return 1;
    }
    // With equal signs both directions lead to the same side of the baseline, and the inner angle
    // at second is the supplement of b. Otherwise the second line is followed backwards, which
    // makes b itself the inner angle.
    if (CogoSign(a) == CogoSign(b)) {
        b = M_PI - std::fabs(b);
    } else {
        az2 = AddAngles(az2, M_PI);
        b = std::fabs(b);
    }
    a = std::fabs(a);
    // The lines diverge on this side, so both are reversed to meet on the other. Angles of 2π/3
    // and 2π/3 become π/3 and π/3, leaving π/3 for gamma.
    if (a + b > M_PI) {
        az1 = AddAngles(az1, M_PI);
        az2 = AddAngles(az2, M_PI);
        a = std::fabs(AngleDifference(theta, az1));
        b = M_PI - std::fabs(AngleDifference(theta, az2));
        if (a + b > M_PI) return 0;
    }
    const double gamma = M_PI - (a + b);
    // Parallel lines do not meet, and the sine of gamma would be a zero divisor.
    if (gamma == 0) return 0;
    // Law of sines: with d = 100, a = b = π/4 and gamma = π/2, the intersection is 70.7 from
    // first.
    const double r = d * std::sin(b) / std::sin(gamma);
    tNEE result;
    if (FollowAzimuth(first, tWorldDistance(r, 0), tWorldAzimuth(az1, 0), tWorldAzimuth(M_PI / 2, 0), result)
            .ErrorCode() != 0)
        return 0;
    intersection = result;
    return 1;
}

// The centre is where the perpendicular bisectors of the chords p1-p2 and p1-p3 meet. On a plain
// grid, (0, 0), (0, 10) and (10, 0) give the centre (5, 5) and a radius of 7.07.
int CircleFromThreePoints(const tNEE& p1, const tNEE& p2, const tNEE& p3, tMeasurementSpace space, tNEE& centre,
                          double& radius)
{
    if (space != 0) return 0;
    if (!CogoPointOk(p1) || !CogoPointOk(p2) || !CogoPointOk(p3)) return 0;
    // Both midpoints take p1's elevation, so the centre has it whichever way the intersection is
    // found.
    const tNEE m1((p1.North() + p2.North()) / 2, (p1.East() + p2.East()) / 2, p1.Elevation());
    const tNEE m2((p1.North() + p3.North()) / 2, (p1.East() + p3.East()) / 2, p1.Elevation());
    tWorldDistance d;
    tWorldAzimuth t12, t13, z;
    SeparationBetweenCoords(p1, p2, 0, d, 0, t12, z);
    SeparationBetweenCoords(p1, p3, 0, d, 0, t13, z);
    tNEE c;
    if (!BearingBearingIntersection(m1, tWorldAzimuth(AddAngles(t12.Azimuth(), M_PI / 2), 0), tWorldAzimuth(M_PI / 2, 0),
                                    m2, tWorldAzimuth(AddAngles(t13.Azimuth(), M_PI / 2), 0), tWorldAzimuth(M_PI / 2, 0),
                                    space, 0.0001, c))
        return 0;
    tWorldAzimuth a;
    SeparationBetweenCoords(p1, c, 0, d, 0, a, z);
    centre = c;
    radius = d.Distance();
    return 1;
}

// Halves the chord to get the angle: a chord of 10 on a radius of 10 gives h = 0.5 and 2·asin(0.5)
// = π/3. The sign of radius carries the side of the arc, and the size alone enters h.
double AngleSubtendedByArc(const tNEE& start, const tNEE& end, const tNEE& third, double radius, tMeasurementSpace space,
                           double halfCircleTolerance)
{
    if (radius == 0) return kNullDouble;
    tWorldDistance chord;
    tWorldAzimuth t1, t2, z;
    if (SeparationBetweenCoords(start, end, space, chord, space, t1, z).ErrorCode() != 0) return kNullDouble;
    const double h = IsNullDouble(chord.Distance()) ? kNullDouble : chord.Distance() / (std::fabs(radius) + std::fabs(radius));
    // Rounding can push h past 1, where asin has no value, so anything within the tolerance of 1
    // or above it counts as a half circle. With a tolerance of 0.001, h = 0.9995 gives π.
    double angle = IsNullDouble(h) || h - 1 >= -halfCircleTolerance ? M_PI : 2 * std::asin(h);
    tWorldDistance unused;
    SeparationBetweenCoords(start, third, space, unused, space, t2, z);
    // The side of the chord on which third lies has to agree with the sign of radius. If not, the
    // larger arc is meant, and π/3 becomes 5π/3.
    if (CogoSign(AngleDifference(t1.Azimuth(), t2.Azimuth())) != CogoSign(radius)) angle = 2 * M_PI - angle;
    return NormaliseAngle(angle);
}
