/*
 * Turns an earth-centred difference into north, east and up by projecting it on the three unit
 * axes at the given latitude and longitude.
 */
#include "survey/rawgps/ECEFDifferenceToLocal.h"

#include "engine/geodesy/tTolvarWorldCoord.h"

#include <cmath>

tNEE ECEFDifferenceToLocal(const tLLH& position, const tECEF& difference)
{
    const double values[] = {position.Latitude(), position.Longitude(), difference.X(), difference.Y(), difference.Z()};
    for (double v : values)
        if (v == kNullDouble) return tNEE();
    const double sinPhi = std::sin(position.Latitude()), cosPhi = std::cos(position.Latitude());
    const double sinLambda = std::sin(position.Longitude()), cosLambda = std::cos(position.Longitude());
    const double dX = difference.X(), dY = difference.Y(), dZ = difference.Z();
    // At latitude 0 and longitude 0 these sums reduce to north = dZ, east = dY and up = dX.
    const double north = -sinPhi * cosLambda * dX - sinPhi * sinLambda * dY + cosPhi * dZ;
    const double east = -sinLambda * dX + cosLambda * dY;
    const double up = cosPhi * cosLambda * dX + cosPhi * sinLambda * dY + sinPhi * dZ;
    return tNEE(north, east, up);
}
