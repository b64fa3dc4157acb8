#pragma once
// Surface meteorology from models: the saturation vapour pressure, the layered standard
// atmosphere and the upper-atmosphere climatology table "msis90.dat" of the engine directory.
//
// Temperatures in kelvin, pressures in millibar. The table holds 37 day records (days 1, 11, ...,
// 361) of 87 heights (-1 to 85 km of gravity-corrected geopotential height) by 19 latitudes (-90
// to +90 degrees); each cell is temperature x 10 and pressure x 10, signed 16-bit little-endian.
// Two day records (the two around the day asked for) are resident at a time; msis_free releases
// them and is registered with the observables database's clean-ups at the first load.
//
// Module state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr int MSIS_HEIGHTS = 87;
inline constexpr int MSIS_LATITUDES = 19;
inline constexpr int MSIS_DAY_RECORDS = 37;
inline constexpr int MSIS_RECORD_BYTES = MSIS_HEIGHTS * MSIS_LATITUDES * 4;  // 6612
inline constexpr const char* MSIS_FILE_NAME = "msis90.dat";

// One row of the standard atmosphere.
struct AtmosphereLayer {
    std::int32_t base;      // geopotential height of the base (m)
    std::int32_t top;       // geopotential height of the top (m)
    double lapse;           // K per metre
    double baseTemperature; // K
    double basePressure;    // mb
    double exponent;        // power of the pressure law, or factor per metre of an isothermal layer
};

// One cell of a day record.
struct UpperAtmosphereCell {
    std::int16_t temperature;  // K x 10
    std::int16_t pressure;     // mb x 10
};

// A day record: 87 height rows of 19 latitude cells.
struct UpperAtmosphereDay {
    UpperAtmosphereCell* rows[MSIS_HEIGHTS];
};

// es(T) = exp(0.213166 T - 37.2465 - 0.000256908 T^2) mb.
double met_saturation_pressure(double t);

// T and P at a geopotential height (m), clamped to -5000 .. 84852.
void std_atmosphere_geopotential(double geopotential, double* t, double* p);
// T, P and e at a geometric height h (m); e is 50 % humidity at 0 falling to 0 at 16000 m of
// geopotential height. Returns 0.
int std_atmosphere(double h, double* t, double* p, double* e);
// Carries a surface state measured at h1 to h2, layer by layer. Returns 0.
int std_atmosphere_transfer(double h1, double t1, double p1, double e1, double h2, double* t2, double* p2,
                            double* e2);

// The day of year (1..366) of a GPS time's calendar date.
int met_day_of_year(const GpsTime* time);
// Makes the two day records around the day of year (1..366) resident. 0, or -1 (logged with
// warning 28501 when the file cannot be opened, 28502 when a record cannot be read).
int msis_load_day(int day);
// T, P, e for the station: position latitude, longitude (rad), ellipsoidal height (m); r the
// distance from the earth's centre to the ellipsoid below the station. 0, or -1 when the day
// records cannot be loaded.
int msis_met(const GpsTime* time, const double position[3], double r, double* t, double* p, double* e);
// Releases the day records; the next use starts afresh.
void msis_free();
// The days the resident records stand for (-1 while none is loaded), for tests.
void msis_loaded_days(int* first, int* second);
