#pragma once
// Calendar dates of GPS times, and satellite masks from lists.
//
// Two calendars live here. The estimator's works in the GPS time scale (no leap seconds) over the
// years 1985 to 2099, where every year divisible by 4 is a leap year: it counts "GPS seconds + 5"
// from 157420805, which is 1985-01-01 00:00:00 (1822 days after the GPS epoch) plus that offset.
// The broken-down calendar (cal_*) counts Gregorian days from 1900 and seconds from 1970.
// Neither applies leap seconds: turning UTC into GPS time is the caller's business.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <ctime>

// 1985-01-01 00:00:00 in GPS seconds + 5.
inline constexpr std::uint32_t CALTIME_1985 = 157420805;

// Bit n - 1 for each satellite n of the list. 0; -1 for a missing list or output, or a number
// outside 1 to 32 (the mask then holds the bits set before it).
int sv_mask_from_list(const std::uint8_t* svs, std::int16_t count, std::uint32_t* mask);
// The calendar date of a GPS time; the seconds keep their fraction.
void gps_time_to_calendar(const GpsTime* time, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                          std::int16_t* hour, std::int16_t* minute, double* seconds);
// GPS seconds + 5 to the year - 1900 and the other fields.
void gps_seconds_to_calendar(std::uint32_t seconds, std::uint8_t* year, std::uint8_t* month, std::uint8_t* day,
                             std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second);
// The fields to GPS seconds + 5; the year is two-digit (85-99 for 1985-1999, 0-84 for 2000-2084)
// or the year - 1900.
void calendar_to_gps_seconds(std::uint32_t* seconds, std::uint8_t year, std::uint8_t month, std::uint8_t day,
                             std::uint8_t hour, std::uint8_t minute, std::uint8_t second);
// The fields (a year above 1900 as a full year) to a GPS time; answers the whole seconds of the
// input seconds.
int calendar_to_gps_time(int year, int month, int day, int hour, int minute, double seconds, GpsTime* out);

// Years below are counted from 1900.
// 1 for a Gregorian leap year, else 0.
int cal_is_leap(int year);
// The day plus the days of the months before it (month 1-12).
int cal_day_of_year(int year, int month, int day);
// Days from the base date to the date (both from 1900 on).
long cal_days_between(int year, int month, int day, int baseYear, int baseMonth, int baseDay);
// Seconds since 1970-01-01 of a broken-down time (tm_mon 0-11, tm_year from 1900).
std::int64_t cal_seconds_since_1970(const std::tm* time);
// The GPS time of a broken-down time, taken without leap seconds.
void cal_gps_time(const std::tm* time, GpsTime* out);
