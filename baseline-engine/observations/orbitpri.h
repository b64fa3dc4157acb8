#pragma once
// Satellite orbits from broadcast ephemeris: the working form of an ephemeris, Kepler's equation
// and the GPS user algorithm for broadcast orbits (IS-GPS-200).
//
// The working form of the ephemeris selected for each satellite is kept in a cache of 33 entries
// (satellite numbers 0 to 32), rebuilt only when another ephemeris is selected (another IODC, or
// the same IODC come again with another time of ephemeris). The cache frees itself
// through the clean-up registry of the observables database session.
//
// Failures are -1; the allocation, reading and Kepler failures are traced as "orbitpri". Module
// state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr double ORBIT_GM = 3.986005e14;               // m^3/s^2
inline constexpr double ORBIT_OMEGA_E = 7.2921151467e-5;      // Earth rotation, rad/s
inline constexpr double ORBIT_F = -4.442807633e-10;           // relativistic clock constant, s/m^0.5
inline constexpr double ORBIT_PI = 3.1415926535898;
inline constexpr double ORBIT_TWO_PI = 6.2831853071796;
inline constexpr double ORBIT_HALF_WEEK = 302400.0;
inline constexpr double ORBIT_WEEK = 604800.0;
inline constexpr double ORBIT_KEPLER_TOLERANCE = 1e-10;
inline constexpr int ORBIT_KEPLER_CORRECTIONS = 10;

// One satellite's selected ephemeris in working units (radians, metres, seconds).
struct OrbitParams {
    std::uint8_t sv;
    std::uint8_t iode;
    std::int16_t iodc;
    std::int16_t week;          // the week of the time of ephemeris
    std::int32_t toe;
    std::int32_t toc;
    double af0, af1, af2;
    double m0;
    double n;                   // corrected mean motion
    double e;
    double a;                   // semi-major axis
    double omega, i0, idot, omega0, omegaDot;
    double cuc, cus, crc, crs, cic, cis;
    double tgd;                 // carried, not applied
};

// The selected ephemeris of a satellite at t in working form. 0, or -1 when none is selected or
// it is marked unhealthy (both without a trace), or on an allocation or read failure (traced).
int orbitpri_params(int sv, const GpsTime* t, OrbitParams* params);
// Kepler's equation M = E - e sin E: the eccentric anomaly and the true anomaly (outputs
// optional). At most 10 Newton corrections, until one is within 1e-10 rad; else -1 (traced).
int orbitpri_kepler(double meanAnomaly, double e, double* eccentricAnomaly, double* trueAnomaly);
// Earth-fixed position (m) and velocity (m/s) at the evaluation time (outputs optional). The time
// from the time of ephemeris is folded into one half week either side. 0 or -1.
int orbitpri_keplerian(std::int16_t week, double toe, double a, double e, double n, double m0, double i0,
                       double idot, double omega, double omega0, double omegaDot, double cuc, double cus,
                       double crc, double crs, double cic, double cis, std::int16_t evaluationWeek,
                       double evaluationSeconds, double omegaE, double position[3], double velocity[3]);

// ---- for tests and measurements
// How many times a cache entry was (re)built from a stored record since the last reset.
long orbitpri_conversions();
// Frees the cache (as the clean-up does) and clears the count.
void orbitpri_reset_state();
