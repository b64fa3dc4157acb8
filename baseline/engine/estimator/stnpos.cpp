// Station position records.
#include "baseline/engine/estimator/stnpos.h"

#include "baseline/engine/estimator/modmngr.h"

#include <cmath>
#include <cstring>

// Builds a station position from degrees, minutes and seconds: angles become radians, then
// earth-centred coordinates, and the quality class with its sigma goes in last. A failure after
// the null check therefore leaves time, flag, height and angles new but coordinates, class and
// sigma as they were.
void position_set_quality(StationPosition* position, std::int16_t qualityClass)
{
    if (!position) return;
    double sigma = 1000.0;
    switch (qualityClass) {
    case 124: case 126: case 128: sigma = 10.0; break;
    case 160: case 164: case 166: case 170: case 172: case 174: sigma = 2.0; break;
    case 180: case 182: case 184: case 200: case 204: case 206: sigma = 1.0; break;
    case 240: case 242: case 244: case 246: sigma = 0.001; break;
    default: break;
    }
    // An unlisted class is stored as given: 130 stays 130, with sigma 1000 m.
    position->qualityClass = qualityClass;
    position->sigma = sigma;
}

int position_from_dms(StationPosition* position, std::int16_t latDegrees, std::int16_t latMinutes, double latSeconds,
                      std::int16_t lonDegrees, std::int16_t lonMinutes, double lonSeconds, double height,
                      std::int16_t qualityClass)
{
    if (!position) return -1;
    gps_time_clear(&position->time);
    position->flag = 0;
    position->height = height;
    position->latitude = dms_to_radians(latDegrees, latMinutes, latSeconds);
    position->longitude = dms_to_radians(lonDegrees, lonMinutes, lonSeconds);
    // The negated comparison also rejects a NaN latitude, which a plain > test would let through.
    if (!(std::fabs(position->latitude) <= M_PI / 2)) return -1;
    const double point[3] = {position->latitude, position->longitude, height};
    // Local, so a failed conversion cannot leave partial coordinates in the record.
    double xyz[3] = {};
    if (geodetic_to_cartesian(1, point, nullptr, WGS84_SEMI_MAJOR, WGS84_SEMI_MINOR, xyz, nullptr) != 0) return -1;
    position->x = xyz[0];
    position->y = xyz[1];
    position->z = xyz[2];
    position_set_quality(position, qualityClass);
    return 0;
}
