#pragma once
// Everyday plane geometry between two grid points, and the height adjustment of lengths. Grid
// azimuths are counter-clockwise from the east axis.
#include "engine/base/tValueTypes.h"
#include "engine/units/UnitTypes.h"

class tCoordinateGeometry {
public:
    enum tHeightAdjustmentDirection : int { hadReduce = 0, hadEnlarge = 1 };
    // The mean of the default ellipsoid's semi-axes.
    static constexpr double kRadius = (6378137.0 + 6356752.3142) / 2;

    static int Valid2D(const tNEE& p);
    static int Valid3D(const tNEE& p);
    static void GridAzimuth(tNEE from, tNEE to, double& azimuth);
    static void GridHorzDistance(tNEE from, tNEE to, double& distance);
    static void GridFollow(tNEE from, double distance, double azimuth, tNEE& to);
    // k = (R + r) / ((R + r) + (h - r)): reduce returns v·k, enlarge v / k, any other direction v.
    static double HeightAdjustment(double value, double height, int direction, double referenceHeight);

    // North from the second component, east from the first; no elevation.
    static tNEE MakeNEE(const t2DCoord& c);

    // Separations through the project's coordinate system. Azimuths are bearings clockwise from
    // north in [0, 2pi); what cannot be computed is null, and 0 is returned only when every output
    // is null.
    // Two local positions: a missing height takes the other's; with both missing the distances are
    // left out when heightsRequired is set.
    static int Separation(tLLH from, tLLH to, double& ellipsoidDistance, double& groundDistance,
                          double& geodeticAzimuth, int heightsRequired);
    // Two grid positions with their ellipsoid heights; missing elevations take the system's default
    // elevation (or the other point's).
    static int Separation(tNEE from, tNEE to, double& ellipsoidDistance, double& groundDistance, double& gridDistance,
                          double& gridAzimuth, double& geodeticAzimuth, int heightsRequired, double fromHeight,
                          double toHeight);
    // One distance and one azimuth: azimuth type 1 the grid bearing, 0 the geodetic one, another
    // none.
    static int Separation(tDistanceTypes distanceType, tAzimuthTypes azimuthType, const tNEE& from, const tNEE& to,
                          double& distance, double& azimuth, int heightsRequired, double fromHeight, double toHeight);
    // The length of a distance type (0 ellipsoid, 1 ground, 2 grid), null for another.
    static double LengthFromType(tDistanceTypes type, double ellipsoid, double ground, double grid);
};
