#include "engine/geodesy/tCoordinateGeometry.h"

#include <cmath>

int tCoordinateGeometry::Valid2D(const tNEE& p) { return !IsNullDouble(p.North()) && !IsNullDouble(p.East()) ? 1 : 0; }

int tCoordinateGeometry::Valid3D(const tNEE& p) { return Valid2D(p) && !IsNullDouble(p.Elevation()) ? 1 : 0; }

void tCoordinateGeometry::GridAzimuth(tNEE from, tNEE to, double& azimuth)
{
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
    to = tNEE(from.North() + distance * std::sin(azimuth), from.East() + distance * std::cos(azimuth), from.Elevation());
}

double tCoordinateGeometry::HeightAdjustment(double value, double height, int direction, double referenceHeight)
{
    const double k = (kRadius + referenceHeight) / ((kRadius + referenceHeight) + (height - referenceHeight));
    switch (direction) {
    case hadReduce: return value * k;
    case hadEnlarge: return value / k;
    default: return value;
    }
}
