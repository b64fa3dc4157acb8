#pragma once
// Everyday plane geometry between two grid points, and the height adjustment of lengths. Grid
// azimuths are counter-clockwise from the east axis.
#include "engine/base/tValueTypes.h"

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
};
