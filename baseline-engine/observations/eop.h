#pragma once
// Earth orientation: time scales, sidereal time, nutation, low-precision Sun and Moon, the
// rotation into the Earth-fixed frame, and the pole coordinates from "pole.dat" of the engine
// folder and the Earth rotation parameter files of the precise ephemeris folder.
//
// "pole.dat", little-endian: i32 first MJD, i32 last MJD, then per day i16 x, i16 y in 0.0001".
// Earth rotation parameter files: "*.erp" named with three characters, a number in characters 4
// to 7 and a digit 0 to 7 in character 8; text lines of MJD, x, y, ... with the rates in tokens 13
// and 14 when present; x and y in 0.000001" when the file says "version 2", else 0.00001".
//
// The pole is kept in a window of 28 days, refilled when a request leaves it; a window without any
// value switches pole data off for the rest of the process. Module state for the engine's worker
// thread only.
#include <cstdint>

inline constexpr int EOP_WINDOW_DAYS = 28;
inline constexpr double EOP_ARCSEC_TO_RAD = 4.84813681109536e-6;
inline constexpr double EOP_RAD_TO_ARCSEC = 206264.8062470964;

// The Julian date of a civil date (the day with its fraction), Julian calendar before
// 1582-10-15.
double eop_julian_date(int year, int month, double day);
// TT - UTC (s) on a UTC date: GPS - UTC of the suite's leap second table + 51.184 s.
double eop_tt_minus_utc(int year, int month, int day);

// Quantities of one epoch: T centuries from J2000 (TT), mean obliquity (rad), nutation in
// longitude and obliquity (rad), Greenwich mean and apparent sidereal time (s).
struct EopEpoch {
    double jdUtc;
    double jdTt;
    double t;
    double obliquity;
    double nutationLongitude;
    double nutationObliquity;
    double gmst;
    double gast;
};
// Computed once per distinct pair of dates and kept.
const EopEpoch& eop_epoch(double jdUtc, double jdTt);

// Sun and Moon, true equator and equinox of date (m).
void eop_sun(const EopEpoch& epoch, double out[3]);
void eop_moon(const EopEpoch& epoch, double out[3]);
// The rotation R2(-xp) R1(-yp) R3(GAST) from the true equator and equinox of date into the
// Earth-fixed frame (row-major), xp and yp in radians.
void eop_rotation(double gast, double xp, double yp, double r[3][3]);

// A window of daily pole values (0.0001") from MJD first to last (at most 28 days).
struct EopPoleWindow {
    int first = 0;
    int last = -1;
    std::int16_t x[EOP_WINDOW_DAYS] = {};
    std::int16_t y[EOP_WINDOW_DAYS] = {};
    bool filled[EOP_WINDOW_DAYS] = {};
};
// Store the days of a binary pole file or of an Earth rotation parameter file that fall in the
// window. A pole file that cannot be read, is cut short within the window or holds no such day
// stores nothing; a rotation parameter file stores the lines it holds.
void eop_read_pole_file(const char* path, EopPoleWindow* window);
void eop_read_erp_file(const char* path, EopPoleWindow* window);

// The pole (arcseconds) at a Julian date, linear between the two daily values around it. 0, or -1
// when no pole data are available. Either output may be null.
int eop_pole_at(double jd, double* x, double* y);
// The last pole obtained (radians; 0 when none ever was).
void eop_last_pole(double* xp, double* yp);
// Whether a folder entry's name is an Earth rotation parameter file's.
bool eop_erp_file_name(const char* name);
// Forgets the window, the last pole and the unavailable flag (tests).
void eop_reset_state();
