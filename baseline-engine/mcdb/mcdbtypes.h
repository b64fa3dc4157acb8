#pragma once
// Memory forms shared by the record modules of the observables database.
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

// A position: time, quality class, WGS-84 latitude, longitude (radians) and height (metres), a
// flag, earth-centred X, Y, Z and sigma (metres).
struct PositionRecord {
    GpsTime time;
    std::int16_t qualityClass;
    double latitude;
    double longitude;
    double height;
    std::uint8_t flag;
    double x;
    double y;
    double z;
    double sigma;
};
static_assert(sizeof(PositionRecord) == 88);
static_assert(offsetof(PositionRecord, latitude) == 24);
static_assert(offsetof(PositionRecord, flag) == 48);
static_assert(offsetof(PositionRecord, x) == 56);
static_assert(offsetof(PositionRecord, sigma) == 80);

// Height kinds of the antenna block.
inline constexpr std::uint8_t ANTENNA_NO_OFFSET = 0;
inline constexpr std::uint8_t ANTENNA_MEASURED = 1;  // reduced to the vertical by the catalogue
inline constexpr std::uint8_t ANTENNA_VERTICAL = 2;  // the measured height is the vertical height

// The antenna set-up of a segment: type, height kind, method, measured height, the computed flag
// and the earth-centred offset from the ground mark to the antenna.
struct AntennaBlock {
    std::uint16_t type;
    std::uint8_t heightKind;
    std::uint8_t method;
    float measuredHeight;
    std::uint8_t computed;
    std::uint8_t spare[3];
    float offset[3];
};
static_assert(sizeof(AntennaBlock) == 24);
static_assert(offsetof(AntennaBlock, offset) == 12);
