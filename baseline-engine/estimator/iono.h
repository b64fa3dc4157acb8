#pragma once
// Ionospheric delay of a GPS signal path on L1 by the broadcast (Klobuchar) model, and the
// coefficient sets it uses: broadcast sets cached by GPS week and day, and the archive "iono.dat"
// of the engine directory for days without navigation data.
//
// "iono.dat": 68-byte records without a header (week i16, day of week i16, alpha[4], beta[4] as
// doubles), little-endian. New broadcast sets are added when the cache is released: the extended
// archive is written to a temporary file and renamed over the old one, and a reader ignores a
// trailing partial record. iono_cache_release is registered with the observables database's
// clean-ups when the cache is first made. Module state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr int IONO_RECORD_BYTES = 68;
inline constexpr const char* IONO_FILE_NAME = "iono.dat";

struct IonoRecord {
    std::int16_t week;
    std::int16_t day;  // 0..6
    double alpha[4];
    double beta[4];
};

// L1 delay (m) for the station's latitude and longitude and the satellite's azimuth and
// elevation (rad). 0, or -1 when no coefficients are to be had (traced "iono").
int iono_delay(const GpsTime* time, double latitude, double longitude, double azimuth, double elevation,
               double* delay);
// The model itself.
void klobuchar_delay(const double alpha[4], const double beta[4], double secondsOfWeek, double latitude,
                     double longitude, double azimuth, double elevation, double* delay);
// Caches a broadcast set under (week, trunc(seconds / 86400)). 0, or -1.
int iono_add_broadcast(std::int16_t week, double secondsOfWeek, const double alpha[4], const double beta[4]);
// The record for the week and day: from the cache when it holds any, else from the archive.
const IonoRecord* iono_coefficients(std::int16_t week, std::int16_t day);
// The cached record of the week and day; unless exactOnly, else the one of the smallest
// absolute day offset (null for an empty cache).
const IonoRecord* iono_cache_find(std::int16_t week, std::int16_t day, int exactOnly);
// Adds a record unless its (week, day) is cached. 0, or -1.
int iono_cache_add(std::int16_t week, std::int16_t day, const double alpha[4], const double beta[4]);
// The archive's nearest record (the same season when 30 days or more away; the built-in record
// without an archive), cached and returned; null when the engine directory is unknown.
const IonoRecord* iono_file_lookup(std::int16_t week, std::int16_t day);
// Adds the cached records the archive lacks. 0 (also when there is nothing to do or no
// archive), -1 when writing failed (the old archive stays).
int iono_archive_write();
// Moves one record between its 68-byte file image and memory (XLAT_TO_MEMORY or XLAT_TO_IMAGE).
void iono_record_xlat(unsigned char* image, IonoRecord* record, short direction);
// Archives, then frees the cache.
void iono_cache_release();
// The number of cached records (tests).
int iono_cache_count();
