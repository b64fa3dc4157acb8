#include "collector-editor/values/tCalendar.h"

#include <ctime>

namespace hobrin {

int DayOfWeek(const tDate& date)
{
    return static_cast<int>(date.JulianDay() % 7) + 1;
}

bool IsLeapYear(unsigned year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValid(const tDate& date)
{
    return date.Day() >= 1 && date.Day() <= DaysInMonth(date.Year(), date.Month());
}

bool IsValidYear(long year)
{
    return year >= 200 && year <= 2999;
}

bool IsValidMonth(long month)
{
    return month >= 1 && month <= 12;
}

bool IsValidDate(long year, long month, long day)
{
    if (!IsValidYear(year) || !IsValidMonth(month) || day < 1 || day > 31)
        return false;
    return IsValid(tDate(static_cast<unsigned>(year), static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

tZoneInformation SystemZoneInformation()
{
    tZoneInformation info;
    tzset();
    const time_t now = std::time(nullptr);
    std::tm fields{};
    if (!localtime_r(&now, &fields))
        return info;
    // The standard and the daylight offset of this year: the zone has daylight saving dates when
    // some day of the year is in daylight time.
    bool haveStandard = false, haveDaylight = false;
    long standard = 0, daylight = 0;
    for (int month = 0; month < 12; ++month) {
        std::tm probe{};
        probe.tm_year = fields.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 15;
        const time_t t = timegm(&probe);
        std::tm local{};
        if (!localtime_r(&t, &local))
            continue;
        if (local.tm_isdst > 0 && !haveDaylight) {
            haveDaylight = true;
            daylight = local.tm_gmtoff;
        } else if (local.tm_isdst == 0 && !haveStandard) {
            haveStandard = true;
            standard = local.tm_gmtoff;
        }
    }
    if (!haveDaylight) {
        info.result = tZoneInformation::NoDaylightSaving;
        info.bias = -fields.tm_gmtoff / 60;
        return info;
    }
    if (!haveStandard)
        standard = daylight - 3600;
    info.bias = -standard / 60;
    info.standardBias = 0;
    info.daylightBias = -(daylight - standard) / 60;
    info.result = fields.tm_isdst > 0 ? tZoneInformation::Daylight : tZoneInformation::Standard;
    info.standardName = tzname[0] ? tzname[0] : "";
    return info;
}

tQVXTimeZone::tQVXTimeZone() : tQVXTimeZone(SystemZoneInformation()) {}

tQVXTimeZone::tQVXTimeZone(const tZoneInformation& info)
{
    switch (info.result) {
    case tZoneInformation::NoDaylightSaving:
        offset_ = tDuration(-info.bias * 60.0);
        break;
    case tZoneInformation::Standard:
        offset_ = tDuration(-(info.bias + info.standardBias) * 60.0);
        name_ = info.standardName;
        break;
    case tZoneInformation::Daylight:
        offset_ = tDuration(-(info.bias + info.daylightBias) * 60.0);
        name_ = info.standardName;
        break;
    default: break;
    }
}

tTime tQVXTimeZone::FromUniversalTime(const tTime& t) const
{
    if (t.IsNull())
        return t;
    return t + tDuration(offset_.IsNull() ? 0.0 : offset_.Seconds());
}

tTime tQVXTimeZone::ToUniversalTime(const tTime& t) const
{
    if (t.IsNull())
        return t;
    return t - tDuration(offset_.IsNull() ? 0.0 : offset_.Seconds());
}

}  // namespace hobrin
