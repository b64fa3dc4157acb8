#pragma once
// Tropospheric delay of a signal path: a dry and a wet zenith delay from the station's surface
// meteorology, each times a mapping value of the model.
//
// Model codes: 0 none, 1 Hopfield, 2 Goad and Goodman, 3 Black, 4 Saastamoinen, 7 Niell; any
// other code takes the Hopfield zenith delays and mapping. Angles in radians, lengths in metres.
//
// The zenith delays are cached per met key (the id of the station's observation file); the met
// source of an entry is fixed when it is made (observed records when the observed-met switch is
// on and the key has them, else the upper-atmosphere table, else the standard atmosphere), and an
// entry is evaluated again only when time, latitude or height move past its source's thresholds.
// tropo_zenith_cache_free releases the cache; it is registered with the observables database's
// clean-ups at the first entry. Module state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr std::int16_t TROPO_NONE = 0;
inline constexpr std::int16_t TROPO_HOPFIELD = 1;
inline constexpr std::int16_t TROPO_GOAD_GOODMAN = 2;
inline constexpr std::int16_t TROPO_BLACK = 3;
inline constexpr std::int16_t TROPO_SAASTAMOINEN = 4;
inline constexpr std::int16_t TROPO_NIELL = 7;

// The lowest elevation (rad) of the Saastamoinen model.
inline constexpr double TROPO_SAASTAMOINEN_MIN_ELEVATION = 0.174;

// One cached station.
struct ZenithCacheEntry {
    std::uint32_t key;
    std::int32_t source;  // MetOrigin: 0, 1 or 2
    GpsTime time;         // of the last evaluation
    double latitude;
    double longitude;
    double height;
    double t;
    double p;
    double e;
    double dryZenith;
    double wetZenith;
};

// Slant delay and wet mapping value. position: latitude, longitude, ellipsoidal height; xyz the
// earth-centred coordinates; e the elevation. Coordinates all 0: delay 0, success. 0, or -1.
int tropo_delay(std::uint8_t observedMets, std::int16_t model, std::uint32_t key, const double position[3],
                const double xyz[3], const GpsTime* time, double elevation, double* delay, double* wetMap);
// The station's surface values and zenith delays; r the distance from the earth's centre to the
// ellipsoid below the station. 0, or -1.
int tropo_zenith_delays(std::uint8_t observedMets, std::int16_t model, std::uint32_t key, const double position[3],
                        double r, const GpsTime* time, double* t, double* p, double* e, double* dryZenith,
                        double* wetZenith);
void tropo_zenith_cache_free();
// The cached entry of a key, or null (tests).
const ZenithCacheEntry* tropo_zenith_cache_find(std::uint32_t key);

void zenith_hopfield(double h, double t, double p, double e, double* dry, double* wet);
void zenith_refractivity(double t, double p, double e, double* dry, double* wet);
void zenith_saastamoinen(double t, double p, double e, double* dry, double* wet);

void mapping_hopfield(double elevation, double* dry, double* wet);
// A layer whose zenith delay is 0 (no water vapour, T = 0) takes the Hopfield value.
void mapping_goad_goodman(double elevation, double r, double t, double p, double e, double* dry, double* wet);
void mapping_black(double elevation, double r, double t, double* dry, double* wet);
// latitude (rad), h ellipsoidal height (m), day of year with its fraction.
void mapping_niell(double latitude, double h, double elevation, double day, double* dry, double* wet);
double mapping_continued_fraction(double s, double a, double b, double c);
// The Saastamoinen B (mb) and dR (m) terms at height h and elevation e.
void saastamoinen_corrections(double h, double elevation, double* b, double* dr);
// 1 / sin E with E clamped to 1 arc second .. pi/2.
double mapping_cosecant(double elevation);
