#pragma once
// GPS time, time texts and satellite masks.
//
// A GpsTime is a GPS week and seconds of week; normalised times have 0 <= seconds < 604800.
// Two times compare equal within the epoch synchronisation tolerance (gps_time_tolerance), which
// decides throughout the engine when epochs of different receivers are the same epoch.
//
// Date and time texts follow the format flags that locale_date_order makes from the user's
// locale (LC_TIME and LC_NUMERIC of the environment):
//   0xF      date order: 1 day-month-year, 2 month-day-year, else year-month-day
//   0x10     write the date            0x20  the time with seconds   0x40  hours and minutes only
//   0x80     hundredths after seconds  0x100 month with a leading zero  0x200 day likewise
//   0x1000   add the stored time offset   0x2000 decimal comma
//   bits 16-23 time separator, bits 24-31 date separator (used when printable, else ':' and '/')
#include <cstddef>
#include <cstdint>
#include <ctime>

struct GpsTime {
    std::int16_t week;
    std::uint8_t reserved[6];
    double seconds;
};
static_assert(sizeof(GpsTime) == 16);
static_assert(offsetof(GpsTime, week) == 0);
static_assert(offsetof(GpsTime, seconds) == 8);

inline constexpr double GPS_WEEK_SECONDS = 604800.0;
// Calendar seconds of the GPS epoch, 6 January 1980 00:00 UTC.
inline constexpr std::int64_t GPS_EPOCH_UNIX = 315964800;
inline constexpr GpsTime GPS_TIME_ZERO{0, {}, 0.0};
inline constexpr GpsTime GPS_TIME_LATEST{30000, {}, 0.0};

// The epoch synchronisation tolerance in seconds; 0.002 at load. The control block functions and
// the estimator store into it.
extern double gps_time_tolerance;

GpsTime* gps_time_clear(GpsTime* time);
void gps_time_copy(GpsTime* destination, const GpsTime* source);
// Moves whole weeks so that 0 <= seconds < 604800; infinite or NaN seconds stay as they are.
void gps_time_normalize(GpsTime* time);
int gps_time_add(GpsTime* time, double seconds);
void gps_time_add_span(GpsTime* time, const GpsTime* offset);
void gps_time_sub_span(GpsTime* time, const GpsTime* offset);
// a - b in seconds, the week difference taken as a signed 16-bit value.
double gps_time_diff(const GpsTime* a, const GpsTime* b);
// a - b in whole seconds: the weeks exactly plus the seconds difference truncated toward zero; a
// difference beyond the 32-bit range (times some 68 years apart, damaged seconds) is the nearest
// limit, one of NaN seconds INT32_MIN.
std::int32_t gps_time_diff_int(const GpsTime* a, const GpsTime* b);
// -1, 0 or 1; equal within the epoch synchronisation tolerance (or |tolerance| + 1e-12 s).
int gps_time_compare(const GpsTime* a, const GpsTime* b);
int gps_time_compare_tol(const GpsTime* a, const GpsTime* b, double tolerance);
// 1 when span 1 ends before span 2 starts, -1 when it starts after span 2 ends, else 0 with the
// common part written to the outputs given. Spans that touch overlap.
std::int8_t gps_time_overlap(const GpsTime* start1, const GpsTime* end1, const GpsTime* start2, const GpsTime* end2,
                             GpsTime* commonStart, GpsTime* commonEnd);

int sv_valid(std::int16_t sv);
std::uint32_t sv_bit(std::int16_t sv);
// The satellites of the mask in ascending order (the output holds 32) and their count.
void sv_list_from_mask(std::uint32_t mask, std::uint8_t* svs, std::int16_t* count);

// Calendar seconds to GPS time: week = quotient, seconds = remainder of the seconds since the
// GPS epoch by 604800.
void unix_to_gps_time(std::int64_t unixSeconds, GpsTime* out);
// The offset added to times with flag 0x1000 (seconds west of UTC, as the run driver stores it).
void set_time_offset(long seconds);
long time_offset();
// The correction between the GPS epoch taken as local standard time and UTC: computed with the
// zone's present standard offset, so 0 on every zone; cached.
long epoch_local_correction();
long local_offset_add(long seconds);
long local_offset_sub(long seconds);
// Whole seconds (truncated toward zero) and hundredths (rounded); 100 hundredths carry.
void split_hundredths(double seconds, long* whole, long* hundredths);
// The date and time text of a GPS time; writes at most 32 bytes (terminator included).
char* format_time_text(char* output, std::int16_t week, double seconds, std::uint32_t flags);
// Hours, minutes and seconds (and hundredths with 0x80) of a duration; at most 32 bytes.
char* format_duration(double seconds, char* output, std::uint32_t flags);
// The user's long date (strftime "%A %e %B %Y" in the locale's LC_TIME) of calendar fields; at
// most 80 characters (81 bytes), empty on failure.
char* format_long_date(const std::tm* fields, char* output);
// The user's time format (T_FMT) of calendar seconds in local time; at most 80 characters.
char* format_local_time(std::time_t seconds, char* output);
// Format flags from the user's locale: order, leading zeros, separators, decimal comma.
std::uint32_t locale_date_order();
// Tolerance 0.002, time offset 0, the cached correction forgotten (tests).
void gpstime_reset_state();
