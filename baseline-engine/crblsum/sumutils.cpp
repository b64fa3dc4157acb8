/*
 * Rotates an earth-centred vector into north, east and up parts at a given latitude and longitude,
 * then turns those parts into an azimuth and a vertical angle.
 */
#include "baseline-engine/crblsum/sumutils.h"

#include "baseline-engine/util/enginelog.h"

#include <cmath>

int sumutils_azimuth_vertical_angle(const double* position, const double* vector, double* azimuth,
                                    double* verticalAngle)
{
    if (!position || !vector || !azimuth || !verticalAngle) return trace_error("sumutils", __LINE__), -1;
    const double sp = std::sin(position[0]), cp = std::cos(position[0]);
    const double sl = std::sin(position[1]), cl = std::cos(position[1]);
    // At latitude 0 and longitude 0, north is dZ, east is dY and up is dX.
    const double north = -sp * cl * vector[0] - sp * sl * vector[1] + cp * vector[2];
    const double east = -sl * vector[0] + cl * vector[1];
    const double up = cp * cl * vector[0] + cp * sl * vector[1] + sp * vector[2];
    *azimuth = north == 0.0 && east == 0.0 ? 0.0 : std::atan2(east, north);
    // Never negative, so the vertical angle stays within -pi/2 to pi/2.
    const double horizontal = std::hypot(north, east);
    *verticalAngle = up == 0.0 && horizontal == 0.0 ? 0.0 : std::atan2(up, horizontal);
    return 0;
}
