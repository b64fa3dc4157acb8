#pragma once
// Station position records: the 88-byte position of a station as the observables database and
// the batch readers keep it, its quality class with the sigma that belongs to it, and a position
// built from degrees, minutes and seconds on the WGS-84 ellipsoid.
#include "baseline/engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

struct StationPosition {
    GpsTime time;
    std::int16_t qualityClass;  // larger is better
    double latitude;            // radians
    double longitude;           // radians
    double height;              // ellipsoidal, metres
    std::uint8_t flag;
    double x, y, z;             // earth-centred, metres
    double sigma;               // metres
};
static_assert(offsetof(StationPosition, qualityClass) == 16);
static_assert(offsetof(StationPosition, latitude) == 24);
static_assert(offsetof(StationPosition, flag) == 48);
static_assert(offsetof(StationPosition, x) == 56);
static_assert(offsetof(StationPosition, sigma) == 80);
static_assert(sizeof(StationPosition) == 88);

inline constexpr double WGS84_SEMI_MAJOR = 6378137.0;
inline constexpr double WGS84_SEMI_MINOR = 6356752.314245179;

// Sets the class and its sigma: 124, 126, 128: 10 m; 160, 164, 166, 170, 172, 174: 2 m; 180,
// 182, 184, 200, 204, 206: 1 m; 240, 242, 244, 246: 1 mm; any other class 1000 m.
void position_set_quality(StationPosition* position, std::int16_t qualityClass);

// Time zero, flag 0, the height and the latitude and longitude in radians (the sign of a
// negative value is carried by its first non-zero part, as dms_to_radians takes it). -1 when the
// latitude exceeds 90 degrees in magnitude (nothing more is filled); otherwise the earth-centred
// coordinates on WGS-84 and the class with its sigma, 0.
int position_from_dms(StationPosition* position, std::int16_t latDegrees, std::int16_t latMinutes, double latSeconds,
                      std::int16_t lonDegrees, std::int16_t lonMinutes, double lonSeconds, double height,
                      std::int16_t qualityClass);
