/*
 * Finds the point reached from a start by a distance along a grid bearing. Distances in
 * measurement space 0 or 1 are followed in the grid plane. For the others PrepareFollowStart works
 * out what depends on the start alone, and FollowFromStart solves the problem on the ellipsoid and
 * puts the end back on the requested bearing. A missing start elevation is filled in for the
 * computation and taken out of the end again.
 */
#include "engine/geodesy/tTolvarAzimuth.h"

#include "engine/base/GeodeticFollowAzimuth.h"
#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <cmath>

namespace {

bool TolvarAzIsGroundSpace(tMeasurementSpace space) { return space == 3 || space == 5; }
bool TolvarAzIsHorizontalSpace(tMeasurementSpace space) { return space == 2 || space == 3; }

// Null when the coordinate has no transformer to ask.
double TolvarAzDefaultElevation(const tTolvarWorldCoord& coord)
{
    const tTolvarWorldTransformer* t = coord.Transformer();
    return t ? t->LegacyDefaultElevation() : kNullDouble;
}

}  // namespace

void GridDistanceAndAzimuth(const tNEE& from, const tNEE& to, double& distance, double& azimuth)
{
    distance = azimuth = 0.0;
    if (!tCoordinateGeometry::Valid2D(from) || !tCoordinateGeometry::Valid2D(to))
        return;
    const double dn = to.North() - from.North(), de = to.East() - from.East();
    distance = std::hypot(dn, de);
    // East is the first argument, which makes the angle run clockwise from north: 3 north and 4
    // east give distance 5 and azimuth 0.9273. Coinciding points give 0 for both.
    azimuth = NormaliseAngle(std::atan2(de, dn));
}

tCogoError tTolvarAzimuth::TolvarFollowAzimuth(const tTolvarWorldCoord& from, const tWorldDistance& distance,
                                               const tWorldAzimuth& azimuth, const tWorldAzimuth& secondAzimuth,
                                               tTolvarWorldCoord& to)
{
    tTolvarWorldCoord work(-1L);
    const tMeasurementSpace space = distance.MeasurementSpace();
    if (space == 0 || space == 1) {
        tNEE nee = from.AsNEE();
        // Remembered before the default is filled in, since afterwards the elevation no longer
        // tells. A start without one, followed at a default of 100, still gives an end without
        // elevation.
        const bool startWithoutElevation = IsNullDouble(nee.Elevation());
        if (startWithoutElevation)
            nee.SetElevation(TolvarAzDefaultElevation(from));
        work.AsNEE(nee, kNullDouble);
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
    tFollowStart start;
    // work stays local: start takes over the values that FollowFromStart needs, and its
    // transformer.
    PrepareFollowStart(from, work, start);
    return FollowFromStart(start, distance, azimuth, secondAzimuth, to);
}

void tTolvarAzimuth::PrepareFollowStart(const tTolvarWorldCoord& from, tTolvarWorldCoord& work, tFollowStart& start)
{
    start = tFollowStart();
    tNEE nee = from.AsNEE();
    start.startWithoutElevation = IsNullDouble(nee.Elevation());
    if (start.startWithoutElevation)
        nee.SetElevation(TolvarAzDefaultElevation(from));
    work.AsNEE(nee, kNullDouble);
    // The geodesic needs a height: the system's default elevation, else the ellipsoid itself.
    if (IsNullDouble(nee.Elevation())) {
        // Reached when the start's own transformer gave no default. The one of work is asked next,
        // and 0 is the last resort.
        start.computedWithoutElevation = true;
        double elevation = TolvarAzDefaultElevation(work);
        nee.SetElevation(IsNullDouble(elevation) ? 0.0 : elevation);
        work.AsNEE(nee, kNullDouble);
    }
    start.available = work.Available(wcsLocalLatLong);
    if (!start.available)
        return;
    start.llh = work.AsLocalLLH();
    // A place that came back without a height takes the elevation settled above, as the geodesic
    // needs one.
    if (IsNullDouble(start.llh.Height()))
        start.llh.SetHeight(nee.Elevation());
    work.GetPointConvergence(start.convergence);
    // A plain pointer with no reference taken: the transformer has to live as long as start is
    // used.
    start.transformer = work.Transformer();
    start.gridStart = work.AsNEE();
}

tCogoError tTolvarAzimuth::FollowFromStart(const tFollowStart& start, const tWorldDistance& distance,
                                           const tWorldAzimuth& azimuth, const tWorldAzimuth& secondAzimuth,
                                           tTolvarWorldCoord& to)
{
    if (!start.available)
        return tCogoError(kCogoNoLocalCoordinates);
    // The requested azimuth is a grid bearing; adding the convergence at the start turns it into
    // one on the ellipsoid. 0.10 with a convergence of 0.02 is followed at 0.12.
    const double onEllipsoid = NormaliseAngleFrom(NormaliseAngleFrom(azimuth.Azimuth(), 0.0) + start.convergence, 0.0);
    const tWorldAzimuth ellipsoidAzimuth(onEllipsoid, azimuth.MeasurementSpace());
    tLLH end;
    // This code stands when the start has no transformer.
    tCogoError error(kCogoNoLocalCoordinates);
    if (start.transformer) {
        // The direct problem on the start's own system, through that system's geometry object.
        CoreGeodeticLib::ICoordinateGeometry* object = start.transformer->CoordinateGeometry();
        // The reference from CoordinateGeometry() is released before geometry is used, so this
        // relies on the wrapper holding its own.
        tComponentCoordinateGeometry geometry(object);
        if (object)
            object->Release();
        error = GeodeticFollowAzimuth(&geometry, start.llh, distance, ellipsoidAzimuth, secondAzimuth, end);
    }
    if (error.ErrorCode() == kCogoOK) {
        to.AsLocalLLH(end, kNullDouble);
        const tNEE& from = start.gridStart;
        double gridDistance = 0.0, unused = 0.0;
        // Only the length is taken from the projected end. Its bearing may differ from the
        // requested one, because a geodesic is in general not straight on the grid. From (1000,
        // 2000) with azimuth 0 and a grid length of 99.96 the end is put at (1099.96, 2000).
        GridDistanceAndAzimuth(from, to.AsNEE(), gridDistance, unused);
        // On the requested grid bearing, at the grid length of the geodesic.
        to.AsNEE(tNEE(from.North() + std::cos(azimuth.Azimuth()) * gridDistance,
                      from.East() + std::sin(azimuth.Azimuth()) * gridDistance, kNullDouble),
                 kNullDouble);
    }
    tNEE result = to.AsNEE();
    if (start.startWithoutElevation || start.computedWithoutElevation)
        result.SetElevation(kNullDouble);
    to.AsNEE(result, kNullDouble);
    return error;
}
