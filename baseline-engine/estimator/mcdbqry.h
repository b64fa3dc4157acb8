#pragma once
// Station positions of the batch processor: a position record built from latitude and longitude
// in degrees, minutes and seconds and an ellipsoidal height, on the WGS-84 ellipsoid, with the
// quality class (and the sigma that goes with it) of the observables database.
#include "baseline-engine/mcdb/mcdbtypes.h"

#include <cstdint>

// The station position record (88 bytes) of the observables database.
using StationPosition = PositionRecord;

// An angle as degrees, minutes and seconds; a negative angle carries its sign on its first
// non-zero part (-0 30 0 is written 0 -30 0).
struct DmsAngle {
    std::int16_t degrees;
    std::int16_t minutes;
    double seconds;
};

inline constexpr double WGS84_SEMI_MAJOR = 6378137.0;
inline constexpr double WGS84_SEMI_MINOR = 6356752.314245179;

// Time zero, flag 0, the height, latitude and longitude in radians, X, Y, Z, and the class with
// its sigma (mcpdbstn_set_class). -1 without a trace for a latitude beyond +-1.5707963267949 rad
// (the record then holds only time, flag, height and the angles); a null argument is traced.
int mcdbqry_station_position(StationPosition* record, const DmsAngle* latitude, const DmsAngle* longitude,
                             double height, std::int16_t qualityClass);

// The same with the angles' parts as arguments.
int position_from_dms(StationPosition* record, std::int16_t latDegrees, std::int16_t latMinutes, double latSeconds,
                      std::int16_t lonDegrees, std::int16_t lonMinutes, double lonSeconds, double height,
                      std::int16_t qualityClass);
