/*
 * Computes distances and azimuths between two points, on the plane from north and east alone and
 * on the ellipsoid through the project's geometry object. The grid Separation converts both ends
 * to local latitude and longitude, hands them to the geodetic Separation, then adds the grid
 * figures from SeparationBetweenCoords; the overload driven by types picks one distance and one
 * azimuth from that result. Whatever cannot be computed travels on as kNullDouble, so a partial
 * result is normal. The project system and geometry object are looked up afresh for each geodetic
 * computation.
 */
#include "engine/geodesy/tCoordinateGeometry.h"

#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cmath>

int tCoordinateGeometry::Valid2D(const tNEE& p) { return !IsNullDouble(p.North()) && !IsNullDouble(p.East()) ? 1 : 0; }

int tCoordinateGeometry::Valid3D(const tNEE& p) { return Valid2D(p) && !IsNullDouble(p.Elevation()) ? 1 : 0; }

void tCoordinateGeometry::GridAzimuth(tNEE from, tNEE to, double& azimuth)
{
    // North is the first argument, so the angle runs counter-clockwise from east, between -pi and
    // pi: a point due north gives pi/2, one due south -pi/2.
    azimuth = Valid2D(from) && Valid2D(to) ? std::atan2(to.North() - from.North(), to.East() - from.East()) : kNullDouble;
}

void tCoordinateGeometry::GridHorzDistance(tNEE from, tNEE to, double& distance)
{
    distance = Valid2D(from) && Valid2D(to) ? std::hypot(to.North() - from.North(), to.East() - from.East()) : kNullDouble;
}

void tCoordinateGeometry::GridFollow(tNEE from, double distance, double azimuth, tNEE& to)
{
    if (!Valid2D(from) || IsNullDouble(distance) || IsNullDouble(azimuth)) {
        to = tNEE(kNullDouble, kNullDouble, kNullDouble);
        return;
    }
    // Undoes GridAzimuth and GridHorzDistance: sine moves north and cosine east, so 10 at azimuth
    // pi/2 goes 10 north. The start's elevation is carried over.
    to = tNEE(from.North() + distance * std::sin(azimuth), from.East() + distance * std::cos(azimuth), from.Elevation());
}

double tCoordinateGeometry::HeightAdjustment(double value, double height, int direction, double referenceHeight)
{
    // Equals (R + reference) / (R + height), below 1 when the height is above the reference. With
    // reference 0 and height 1000, k is about 0.999843: 1000 reduces to 999.843 and enlarges to
    // 1000.157.
    const double k = (kRadius + referenceHeight) / ((kRadius + referenceHeight) + (height - referenceHeight));
    switch (direction) {
    case hadReduce: return value * k;
    case hadEnlarge: return value / k;
    default: return value;
    }
}

tNEE tCoordinateGeometry::MakeNEE(const t2DCoord& c) { return tNEE(c.Y(), c.X(), kNullDouble); }

namespace {

// Exactly -1e308 from the component becomes kNullDouble, so that the IsNullDouble tests further on
// catch it.
double cgFromComponent(double v) { return v == -1e308 ? kNullDouble : v; }

const tTolvarWorldTransformer* cgProjectTransformer()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client && client->IsValid() ? client->Projection(-1) : nullptr;
}

// The geodesic inverse of the project's geometry object: false when it cannot be computed.
bool cgInverse(const tLLH& from, const tLLH& to, double& forward, double& distance)
{
    const auto geometry = ProjectGeometryObject();
    if (!geometry)
        return false;
    double reverse = 0;
    // Starts as a failure, so only a call that writes 0 here counts as success.
    LONG status = 1;
    if (FAILED(geometry->GeodeticInverse(from.Latitude(), from.Longitude(), to.Latitude(), to.Longitude(), &forward,
                                         &reverse, &distance, &status)) ||
        status != 0)
        return false;
    // A true return can still carry nulls, so callers must test both values.
    forward = cgFromComponent(forward);
    distance = cgFromComponent(distance);
    return true;
}

// The geodetic distance on the ellipsoid (space 2) or at the mean height of the two ends (space
// 3): false when it cannot be computed.
bool cgGeodeticDistance(const tLLH& from, const tLLH& to, int space, double& distance)
{
    const tTolvarWorldTransformer* transformer = cgProjectTransformer();
    // The transformer is required for space 2 as well, though only space 3 reads its ellipsoid:
    // without a project system there is no geodetic distance at all.
    if (!transformer || IsNullDouble(from.Latitude()) || IsNullDouble(from.Longitude()) ||
        IsNullDouble(to.Latitude()) || IsNullDouble(to.Longitude()))
        return false;
    double forward = kNullDouble, s = kNullDouble;
    if (!cgInverse(from, to, forward, s))
        return false;
    if (space == 3 && !IsNullDouble(forward) && !IsNullDouble(s)) {
        const tEllipsoid e = transformer->Ellipsoid();
        const double a = e.SemiMajorAxis(), b = e.SemiMinorAxis();
        const double e2 = (a * a - b * b) / (a * a), ep2 = (a * a - b * b) / (b * b);
        const double phi = from.Latitude();
        const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
        const double c = std::cos(forward) * std::cos(phi);
        const double r = n / (1 + ep2 * c * c);
        // Both heights must be set by now; Separation fills missing ones before it calls. The
        // length is scaled by (r + hm) / r: with r 6378137 and hm 1000, 1000 becomes about
        // 1000.157.
        const double hm = (from.Height() + to.Height()) / 2;
        s = (r + hm) * s / r;
    }
    distance = s;
    return true;
}

}  // namespace

int tCoordinateGeometry::Separation(tLLH from, tLLH to, double& ellipsoidDistance, double& groundDistance,
                                    double& geodeticAzimuth, int heightsRequired)
{
    ellipsoidDistance = groundDistance = geodeticAzimuth = kNullDouble;
    bool suppress = false;
    if (IsNullDouble(from.Height()) && !IsNullDouble(to.Height())) {
        from.SetHeight(to.Height());
    } else if (IsNullDouble(to.Height()) && !IsNullDouble(from.Height())) {
        to.SetHeight(from.Height());
    } else if (IsNullDouble(from.Height()) && IsNullDouble(to.Height())) {
        // Zero heights let the geodesic run, so the azimuth is still found; suppress withholds
        // only the two distances.
        from.SetHeight(0.0);
        to.SetHeight(0.0);
        suppress = heightsRequired != 0;
    }
    double d = kNullDouble;
    if (cgGeodeticDistance(from, to, 2, d) && !suppress)
        ellipsoidDistance = d;
    if (cgGeodeticDistance(from, to, 3, d)) {
        if (!suppress)
            groundDistance = d;
        // The inverse runs again because cgGeodeticDistance does not hand out the forward azimuth.
        double forward = kNullDouble, s = kNullDouble;
        if (cgInverse(from, to, forward, s) && !IsNullDouble(forward))
            geodeticAzimuth = NormaliseAngleFrom(M_PI / 2 - forward, 0.0);
    }
    return !IsNullDouble(ellipsoidDistance) || !IsNullDouble(groundDistance) || !IsNullDouble(geodeticAzimuth) ? 1 : 0;
}

int tCoordinateGeometry::Separation(tNEE from, tNEE to, double& ellipsoidDistance, double& groundDistance,
                                    double& gridDistance, double& gridAzimuth, double& geodeticAzimuth,
                                    int heightsRequired, double fromHeight, double toHeight)
{
    ellipsoidDistance = groundDistance = gridDistance = gridAzimuth = geodeticAzimuth = kNullDouble;
    const tTolvarWorldTransformer* transformer = cgProjectTransformer();
    bool suppress = false;
    // At least one elevation is null here, so at most one of the two overrides below applies: with
    // from null and to 120, both end up at 120. The system default counts only when both are
    // missing, and 0 only when that default is null too.
    if (IsNullDouble(from.Elevation()) || IsNullDouble(to.Elevation())) {
        double e = transformer ? transformer->LegacyDefaultElevation() : kNullDouble;
        if (!IsNullDouble(from.Elevation()))
            e = from.Elevation();
        if (!IsNullDouble(to.Elevation()))
            e = to.Elevation();
        if (IsNullDouble(e)) {
            e = 0.0;
            suppress = heightsRequired != 0;
        }
        if (IsNullDouble(from.Elevation()))
            from.SetElevation(e);
        if (IsNullDouble(to.Elevation()))
            to.SetElevation(e);
    }
    // Gives an all-null position when the project's system yields no local latitude and longitude;
    // the geodetic outputs then stay null while the grid ones can still be computed.
    auto local = [](const tNEE& p, double height) {
        tTolvarWorldCoord c(-1L);
        c.AsNEE(p, height);
        return c.Available(wcsLocalLatLong) ? c.AsLocalLLH() : tLLH(kNullDouble, kNullDouble, kNullDouble);
    };
    Separation(local(from, fromHeight), local(to, toHeight), ellipsoidDistance, groundDistance, geodeticAzimuth,
               heightsRequired);
    tWorldDistance distance;
    tWorldAzimuth azimuth, zenith;
    SeparationBetweenCoords(from, to, 0, distance, 0, azimuth, zenith);
    gridDistance = distance.Distance();
    // Turns counter-clockwise from east into clockwise from north: due west is pi, pi/2 - pi is
    // -pi/2, which normalises to 3pi/2.
    if (!IsNullDouble(azimuth.Azimuth()))
        gridAzimuth = NormaliseAngleFrom(M_PI / 2 - azimuth.Azimuth(), 0.0);
    // Blanked here because the local positions were built from the filled-in elevations, so the
    // geodetic overload cannot tell that they were missing.
    if (suppress)
        ellipsoidDistance = groundDistance = kNullDouble;
    for (double v : {ellipsoidDistance, groundDistance, gridDistance, gridAzimuth, geodeticAzimuth})
        if (!IsNullDouble(v))
            return 1;
    return 0;
}

int tCoordinateGeometry::Separation(tDistanceTypes distanceType, tAzimuthTypes azimuthType, const tNEE& from,
                                    const tNEE& to, double& distance, double& azimuth, int heightsRequired,
                                    double fromHeight, double toHeight)
{
    double ellipsoid, ground, grid, gridAzimuth, geodeticAzimuth;
    // On 0 the caller's distance and azimuth are left untouched; on 1 the chosen ones may still be
    // null, since any one of the five figures is enough for success.
    if (!Separation(from, to, ellipsoid, ground, grid, gridAzimuth, geodeticAzimuth, heightsRequired, fromHeight,
                    toHeight))
        return 0;
    distance = LengthFromType(distanceType, ellipsoid, ground, grid);
    // Azimuth types are read here as 1 grid and 0 geodetic.
    const int type = static_cast<int>(azimuthType);
    azimuth = type == 1 ? gridAzimuth : type == 0 ? geodeticAzimuth : kNullDouble;
    return 1;
}

double tCoordinateGeometry::LengthFromType(tDistanceTypes type, double ellipsoid, double ground, double grid)
{
    switch (static_cast<int>(type)) {
    case 0: return ellipsoid;
    case 1: return ground;
    case 2: return grid;
    default: return kNullDouble;
    }
}
