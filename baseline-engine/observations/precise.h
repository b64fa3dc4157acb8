#pragma once
// Precise orbit files and orbit interpolation.
//
// A folder of precise orbit files (binary, little-endian: a 252-byte header, then from byte 792 one
// 18-byte record per satellite and epoch) is listed into a store ordered by first epoch. Files
// with equal intervals that continue one another are chained; where they overlap, the overlap is
// shared. Satellite positions and clocks are interpolated with a polynomial of degree 16 through
// 17 consecutive epochs, whose coefficients each satellite keeps in one of 86 slots until its
// window moves.
//
// Status codes of precise_interpolate: 1 the window starts before the chain's usable data, 2 the
// time lies after it, 4 positions flagged unusable in the window, 5 no file holds the time, the
// satellite is missing from the file or a file cannot be opened, 6 no free satellite slot, 7 no
// store or no current file, 8 a window epoch is served by neither the current nor the following
// file, 9 seek failed, 10 read failed.
//
// Module state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <string>

inline constexpr int PRECISE_HEADER_SIZE = 252;
inline constexpr int PRECISE_RECORD_SIZE = 18;
inline constexpr int PRECISE_FIRST_RECORD = 44;
inline constexpr int PRECISE_MAX_SATELLITES = 90;
inline constexpr int PRECISE_SLOTS = 86;
inline constexpr int PRECISE_WINDOW = 17;
inline constexpr int PRECISE_HALF_WIDTH = 8;
// A clock value of this or more means no clock.
inline constexpr std::int32_t PRECISE_NO_CLOCK = 999999999;

struct PreciseFile {
    PreciseFile* next = nullptr;
    PreciseFile* previous = nullptr;
    PreciseFile* following = nullptr;  // the chained file that continues this one
    PreciseFile* preceding = nullptr;  // the one this one continues
    GpsTime start{};
    GpsTime end{};
    GpsTime usableStart{};
    GpsTime usableEnd{};
    double interval = 0.0;
    std::int32_t epochs = 0;
    std::int16_t satellites = 0;
    std::uint8_t svs[PRECISE_MAX_SATELLITES] = {};
    std::string name;  // the whole name, as listed in the folder
};

struct PreciseSlot {
    std::uint8_t sv = 0;  // 0: free
    GpsTime windowStart{};
    std::int16_t positionsValid = 0;
    std::int16_t clockValid = 0;
    // X, Y, Z, clock: the centre sample, the coefficients of x^1, x^3, ..., x^15, then of x^2, ..., x^16.
    double coefficients[4][PRECISE_WINDOW] = {};
};

// Whether a folder entry's name is a precise orbit file's: "ef18..." or "*.e18", "*.b18" (any case).
bool precise_file_name(const char* name);

int precise_eph_open(const char* directory);
int precise_eph_is_open();
void precise_eph_close();
// The store's folder; null without a store.
const char* precise_eph_dir();
// 1 when a chain of files covers start - 8 intervals to end + 8 intervals and its first file opens.
int precise_eph_available(const GpsTime* start, const GpsTime* end);
void precise_eph_close_file();
// 0 with the interval of the current file (or the common interval of all files); -1 and 0 without a store.
int precise_eph_interval(double* interval);
// Position (m) and velocity (m/s) at t - clock, rotated for the signal travel time tau (s) less
// c0 plus the satellite clock; the clock (s) and its rate when clockValid is 1. 0 or -1; -1 unless
// precise ephemeris is marked in use.
int precise_sv_position(int sv, const GpsTime* t, double c0, double tau, double position[3], double velocity[3],
                        int* clockValid, double* clock, double* clockRate);
// X, Y, Z (km) and clock (s) with their rates per second; 0 or a status code.
int precise_interpolate(int sv, const GpsTime* t, double values[4], double rates[4], int* clockValid);

void precise_eph_set_used();
void precise_eph_clear_used();
int precise_eph_used();

// ---- for tests and measurements
// The files of the store in list order (null without a store).
const PreciseFile* precise_first_file();
// How many times coefficients were fitted since the store was opened.
long precise_refit_count();
// Closes the store and clears the mark.
void precise_reset_state();
