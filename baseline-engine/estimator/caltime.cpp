// Calendar dates of GPS times, and satellite masks from lists.
#include "baseline-engine/estimator/caltime.h"

#include <cmath>

// Turns second counts into calendar fields and back by walking whole years and months, with the
// same month lengths both ways. The GpsTime functions wrap these walks: they split off the
// fraction of a second and add or remove the offset of 5. The cal_ functions form a separate
// chain, from day of year to days from 1900 to seconds since 1970, with their own leap-year rule.
// The satellite mask builder shares nothing with either.
static constexpr std::uint32_t CALTIME_DAY = 86400;
static constexpr std::uint32_t CALTIME_YEAR = 365 * CALTIME_DAY;
static constexpr std::uint32_t CALTIME_LEAP_YEAR = 366 * CALTIME_DAY;

// Seconds of a month (1-12) of the estimator's calendar; leap tells February's.
static std::uint32_t caltime_month_length(int month, bool leap)
{
    switch (month) {
    case 2: return (leap ? 29 : 28) * CALTIME_DAY;
    case 4: case 6: case 9: case 11: return 30 * CALTIME_DAY;
    default: return 31 * CALTIME_DAY;
    }
}

int sv_mask_from_list(const std::uint8_t* svs, std::int16_t count, std::uint32_t* mask)
{
    if (!mask) return -1;
    *mask = 0;
    if (!svs) return -1;
    for (std::int16_t i = 0; i < count; ++i) {
        // The range check also keeps the shift within 0 to 31; the list 1, 3 gives mask 5.
        if (svs[i] < 1 || svs[i] > 32) return -1;
        *mask |= std::uint32_t(1) << (svs[i] - 1);
    }
    return 0;
}

void gps_seconds_to_calendar(std::uint32_t seconds, std::uint8_t* year, std::uint8_t* month, std::uint8_t* day,
                             std::uint8_t* hour, std::uint8_t* minute, std::uint8_t* second)
{
    // The count must not lie before CALTIME_1985, as the unsigned subtraction would wrap to a huge
    // remainder.
    std::uint32_t rest = seconds - CALTIME_1985;
    int y = 85;
    std::uint32_t length = CALTIME_YEAR;
    // A remainder equal to the year's length already belongs to the next year: 365 days after the
    // start of 1985 is 1 January 1986.
    while (rest >= length) {
        rest -= length;
        ++y;
        length = y % 4 == 0 ? CALTIME_LEAP_YEAR : CALTIME_YEAR;
    }
    int m = 1;
    // With 59 days left in a common year, January leaves 28 and February 0, which gives 1 March.
    while (m < 12 && rest >= caltime_month_length(m, y % 4 == 0)) {
        rest -= caltime_month_length(m, y % 4 == 0);
        ++m;
    }
    *year = static_cast<std::uint8_t>(y);
    *month = static_cast<std::uint8_t>(m);
    *day = static_cast<std::uint8_t>(rest / CALTIME_DAY + 1);
    *hour = static_cast<std::uint8_t>(rest % CALTIME_DAY / 3600);
    *minute = static_cast<std::uint8_t>(rest % 3600 / 60);
    *second = static_cast<std::uint8_t>(rest % 60);
}

void gps_time_to_calendar(const GpsTime* time, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                          std::int16_t* hour, std::int16_t* minute, double* seconds)
{
    // The tiny addition lets a value a hair below a whole second count as that second, as far as a
    // double can resolve it.
    const auto s = static_cast<std::int64_t>(time->seconds + 1e-12);
    // The minutes and the remaining seconds both come from s, so they agree: 125.25 s gives minute
    // 2 and 5.25 s.
    const std::int64_t n = std::int64_t(time->week) * 604800 + s;
    std::uint8_t y, mo, d, h, mi, se;
    gps_seconds_to_calendar(static_cast<std::uint32_t>(n + 5), &y, &mo, &d, &h, &mi, &se);
    *year = static_cast<std::int16_t>(y + 1900);
    *month = mo;
    *day = d;
    *hour = h;
    *minute = mi;
    *seconds = time->seconds - 60.0 * double(s / 60);
}

void calendar_to_gps_seconds(std::uint32_t* seconds, std::uint8_t year, std::uint8_t month, std::uint8_t day,
                             std::uint8_t hour, std::uint8_t minute, std::uint8_t second)
{
    std::uint32_t n = second + 60u * minute + 3600u * hour + CALTIME_DAY * (day - 1u);
    for (int m = 1; m < month && m <= 12; ++m) n += caltime_month_length(m, year % 4 == 0);
    // Two-digit years below 85 belong to the next century, so 24 becomes 124 while 99 stays.
    int y = year < 85 ? year + 100 : year;
    // Adds the full years from 1985 up to the one before y; for 1985 itself nothing is added.
    for (int k = y - 1; k >= 85; --k) n += k % 4 == 0 ? CALTIME_LEAP_YEAR : CALTIME_YEAR;
    *seconds = n + CALTIME_1985;
}

int calendar_to_gps_time(int year, int month, int day, int hour, int minute, double seconds, GpsTime* out)
{
    if (year > 1900) year -= 1900;
    const int whole = static_cast<int>(seconds + 1e-12);
    std::uint32_t n;
    calendar_to_gps_seconds(&n, static_cast<std::uint8_t>(year), static_cast<std::uint8_t>(month),
                            static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                            static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(whole));
    // Takes the offset off again before the split into weeks: 1985-01-01 00:00:00 becomes
    // 157420800, which is week 260 and second 172800.
    n -= 5;
    const std::uint32_t week = n / 604800;
    *out = GpsTime{static_cast<std::int16_t>(week), {}, double(n - week * 604800) + (seconds - whole)};
    return whole;
}

int cal_is_leap(int year)
{
    const int y = year + 1900;
    // The century rule applies here, unlike in the walks above: 100 (2000) is a leap year, 200
    // (2100) is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 1 : 0;
}

int cal_day_of_year(int year, int month, int day)
{
    static const int cal_month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = day;
    // The leap day counts only once February has passed: 1 March 2024 is 1 + 31 + 28 + 1 = 61.
    for (int m = 1; m < month && m <= 12; ++m) days += cal_month_days[m - 1] + (m == 2 ? cal_is_leap(year) : 0);
    return days;
}

// Days from 1900-01-01 (day 1) of a date from 1900 on.
static long cal_days_from_1900(int year, int month, int day)
{
    long days = cal_day_of_year(year, month, day);
    for (int y = 0; y < year; ++y) days += 365 + cal_is_leap(y);
    return days;
}

long cal_days_between(int year, int month, int day, int baseYear, int baseMonth, int baseDay)
{
    // Both counts start at day 1, which cancels in the difference, so equal dates give 0.
    return cal_days_from_1900(year, month, day) - cal_days_from_1900(baseYear, baseMonth, baseDay);
}

std::int64_t cal_seconds_since_1970(const std::tm* time)
{
    const long days = cal_days_between(time->tm_year, time->tm_mon + 1, time->tm_mday, 70, 1, 1);
    return std::int64_t(days) * 86400 + std::int64_t(time->tm_hour) * 3600 + std::int64_t(time->tm_min) * 60 +
           time->tm_sec;
}

void cal_gps_time(const std::tm* time, GpsTime* out)
{
    unix_to_gps_time(cal_seconds_since_1970(time), out);
}
