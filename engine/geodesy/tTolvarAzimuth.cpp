#include "engine/geodesy/tTolvarAzimuth.h"

#include "coordsys/engine/geo_geodesic.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cmath>

namespace {

bool TolvarAzIsGroundSpace(tMeasurementSpace space) { return space == 3 || space == 5; }
bool TolvarAzIsHorizontalSpace(tMeasurementSpace space) { return space == 2 || space == 3; }

double TolvarAzDefaultElevation(const tTolvarWorldCoord& coord)
{
    const tTolvarWorldTransformer* t = coord.Transformer();
    return t ? t->LegacyDefaultElevation() : kNullDouble;
}

}  // namespace

tCogoError FollowAzimuthOnEllipsoid(const tLLH& start, const tEllipsoid& ellipsoid, const tWorldDistance& distance,
                                    const tWorldAzimuth& azimuth, const tWorldAzimuth& zenith, tLLH& end)
{
    const tMeasurementSpace space = distance.MeasurementSpace();
    tCogoError error;
    if (!ValidCoordinateForSpace(start, space, error))
        return error;
    const bool ground = TolvarAzIsGroundSpace(space);
    if (ground && IsNullDouble(start.Height()))
        return tCogoError(kCogoGroundNeedsHeight);
    end = tLLH();
    if (IsNullDouble(distance.Distance()) || IsNullDouble(azimuth.Azimuth()))
        return tCogoError(kCogoNoLocalCoordinates);

    const bool noZenith = IsNullDouble(zenith.Azimuth());
    // A slope distance without a zenith angle is taken as it stands.
    const double horizontal = TolvarAzIsHorizontalSpace(space) || noZenith
                                  ? distance.Distance()
                                  : distance.Distance() * std::sin(zenith.Azimuth());
    const double raise = ground ? start.Height() : 0.0;
    const double a = ellipsoid.SemiMajorAxis() + raise, b = ellipsoid.SemiMinorAxis() + raise;
    if (!(a > 0) || !(b > 0))
        return tCogoError(kCogoNoLocalCoordinates);
    double lat2 = 0, lon2 = 0, azi2 = 0;
    if (geo_geodesic_direct(a, (a - b) / a, start.Latitude(), start.Longitude(), azimuth.Azimuth(), horizontal, &lat2,
                            &lon2, &azi2) < 0 ||
        !std::isfinite(lat2) || !std::isfinite(lon2))
        return tCogoError(kCogoNoLocalCoordinates);
    double height = start.Height();
    if (!IsNullDouble(height) && !TolvarAzIsHorizontalSpace(space))
        height = noZenith ? kNullDouble : height + distance.Distance() * std::cos(zenith.Azimuth());
    end = tLLH(lat2, lon2, height);
    return tCogoError(kCogoOK);
}

void GridDistanceAndAzimuth(const tNEE& from, const tNEE& to, double& distance, double& azimuth)
{
    distance = azimuth = 0.0;
    if (!tCoordinateGeometry::Valid2D(from) || !tCoordinateGeometry::Valid2D(to))
        return;
    const double dn = to.North() - from.North(), de = to.East() - from.East();
    distance = std::hypot(dn, de);
    azimuth = NormaliseAngle(std::atan2(de, dn));
}

tCogoError tTolvarAzimuth::TolvarFollowAzimuth(const tTolvarWorldCoord& from, const tWorldDistance& distance,
                                               const tWorldAzimuth& azimuth, const tWorldAzimuth& secondAzimuth,
                                               tTolvarWorldCoord& to)
{
    tNEE nee = from.AsNEE();
    const bool startWithoutElevation = IsNullDouble(nee.Elevation());
    if (startWithoutElevation)
        nee.SetElevation(TolvarAzDefaultElevation(from));
    tTolvarWorldCoord work(-1L);
    work.AsNEE(nee, kNullDouble);

    const tMeasurementSpace space = distance.MeasurementSpace();
    if (space == 0 || space == 1) {
        const tNEE start = work.AsNEE();
        if (!tCoordinateGeometry::Valid2D(start))
            return tCogoError(kCogoNoGridCoordinates);
        tNEE end;
        const tCogoError error = FollowAzimuth(start, distance, azimuth, secondAzimuth, end);
        if (startWithoutElevation)
            end.SetElevation(kNullDouble);
        to.AsNEE(end, kNullDouble);
        return error;
    }

    // The geodesic needs a height: the system's default elevation, else the ellipsoid itself.
    bool computedWithoutElevation = false;
    if (IsNullDouble(nee.Elevation())) {
        computedWithoutElevation = true;
        double elevation = TolvarAzDefaultElevation(work);
        nee.SetElevation(IsNullDouble(elevation) ? 0.0 : elevation);
        work.AsNEE(nee, kNullDouble);
    }
    if (!work.Available(wcsLocalLatLong))
        return tCogoError(kCogoNoLocalCoordinates);
    tLLH llh = work.AsLocalLLH();
    if (IsNullDouble(llh.Height()))
        llh.SetHeight(nee.Elevation());

    double convergence = 0.0;
    work.GetPointConvergence(convergence);
    const double onEllipsoid = NormaliseAngleFrom(NormaliseAngleFrom(azimuth.Azimuth(), 0.0) + convergence, 0.0);
    const tWorldAzimuth ellipsoidAzimuth(onEllipsoid, azimuth.MeasurementSpace());
    const tTolvarWorldTransformer* transformer = work.Transformer();
    tLLH end;
    const tCogoError error = transformer ? FollowAzimuthOnEllipsoid(llh, transformer->Ellipsoid(), distance,
                                                                    ellipsoidAzimuth, secondAzimuth, end)
                                         : tCogoError(kCogoNoLocalCoordinates);
    if (error.ErrorCode() == kCogoOK) {
        to.AsLocalLLH(end, kNullDouble);
        const tNEE start = work.AsNEE();
        double gridDistance = 0.0, unused = 0.0;
        GridDistanceAndAzimuth(start, to.AsNEE(), gridDistance, unused);
        // On the requested grid bearing, at the grid length of the geodesic.
        to.AsNEE(tNEE(start.North() + std::cos(azimuth.Azimuth()) * gridDistance,
                      start.East() + std::sin(azimuth.Azimuth()) * gridDistance, kNullDouble),
                 kNullDouble);
    }
    tNEE result = to.AsNEE();
    if (startWithoutElevation || computedWithoutElevation)
        result.SetElevation(kNullDouble);
    to.AsNEE(result, kNullDouble);
    return error;
}
