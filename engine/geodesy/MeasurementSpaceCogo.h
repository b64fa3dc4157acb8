#pragma once
// Coordinate geometry on grid coordinates in measurement spaces: separation and follow (through
// the geometry object of the project's coordinate system), bearing-bearing intersection, the
// circle through three points and the angle an arc subtends. Grid azimuths are counter-clockwise
// from east; only the map grid space (0) is computed.
#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/base/tCogoError.h"

// The geometry object the routines use: the project's, once its coordinate system is loaded.
_com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> ProjectGeometryObject();
void SetProjectGeometryObject(CoreGeodeticLib::ICoordinateGeometry* geometry);

// Code 20 when a point lacks north or east; code 1 when the geometry object fails (the outputs are
// then null); in other spaces distance, azimuth and zenith are null with code 0.
tCogoError SeparationBetweenCoords(const tNEE& from, const tNEE& to, tMeasurementSpace distanceSpace,
                                   tWorldDistance& distance, tMeasurementSpace azimuthSpace, tWorldAzimuth& azimuth,
                                   tWorldAzimuth& zenith);
// The zenith is not used. Code 20 for a start without north or east (target untouched); code 1 when
// the geometry object fails (target null); other spaces leave the target as it was (code 0).
tCogoError FollowAzimuth(const tNEE& from, const tWorldDistance& distance, const tWorldAzimuth& azimuth,
                         const tWorldAzimuth& zenith, tNEE& target);
// 1 with the intersection, 0 when there is none.
int BearingBearingIntersection(const tNEE& first, const tWorldAzimuth& firstAzimuth, const tWorldAzimuth& firstZenith,
                               const tNEE& second, const tWorldAzimuth& secondAzimuth,
                               const tWorldAzimuth& secondZenith, tMeasurementSpace space, double minimumBaseline,
                               tNEE& intersection);
int CircleFromThreePoints(const tNEE& p1, const tNEE& p2, const tNEE& p3, tMeasurementSpace space, tNEE& centre,
                          double& radius);
// Radians, or the null value. A chord within the tolerance of the diameter (as a share of it) is
// taken as a half circle.
double AngleSubtendedByArc(const tNEE& start, const tNEE& end, const tNEE& third, double radius,
                           tMeasurementSpace space, double halfCircleTolerance = 1e-14);
