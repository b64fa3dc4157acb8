// The local time zone through the C library's local-time conversion.
#include "engine/base/tQVXTimeZone.h"

#include <cmath>
#include <ctime>

namespace {

// Seconds from 1960-01-01 to 1970-01-01.
constexpr double kZoneUnixOrigin = 315619200.0;

}  // namespace

tQVXTimeZone::tQVXTimeZone()
{
    tzset();
    const time_t now = std::time(nullptr);
    std::tm nowFields{};
    if (!localtime_r(&now, &nowFields)) return;
    // Look through the current year for an instant of standard time and one of daylight time.
    std::tm probe{};
    bool haveStandard = false, haveDaylight = false;
    long standard = 0, daylight = 0;
    for (int month = 0; month < 12; ++month) {
        std::tm start{};
        start.tm_year = nowFields.tm_year;
        start.tm_mon = month;
        start.tm_mday = 15;
        const time_t t = timegm(&start);
        if (!localtime_r(&t, &probe)) continue;
        if (probe.tm_isdst > 0 && !haveDaylight) {
            haveDaylight = true;
            daylight = probe.tm_gmtoff;
        } else if (probe.tm_isdst == 0 && !haveStandard) {
            haveStandard = true;
            standard = probe.tm_gmtoff;
        }
    }
    if (!haveDaylight) {
        // No daylight saving rules: the offset in force now is the standard one.
        standardOffset_ = tDuration(static_cast<double>(nowFields.tm_gmtoff));
        currentOffset_ = standardOffset_;
        return;
    }
    if (!haveStandard) standard = daylight - 3600;
    standardOffset_ = tDuration(static_cast<double>(standard));
    daylightIncrement_ = tDuration(static_cast<double>(daylight - standard));
    currentOffset_ = nowFields.tm_isdst > 0 ? standardOffset_ + daylightIncrement_ : standardOffset_;
    name_ = tzname[0] ? tzname[0] : "";
}

tQVXTimeZone::tQVXTimeZone(const tString& name, const tDuration& offset)
    : name_(name), currentOffset_(offset), standardOffset_(offset), daylightIncrement_(0.0)
{
}

tTime tQVXTimeZone::Convert(const tTime& t, bool toUniversal) const
{
    double offset = standardOffset_.IsNull() ? 0.0 : standardOffset_.Seconds();
    if (!t.IsNull()) {
        double count = std::trunc(t.Seconds()) - kZoneUnixOrigin;
        if (toUniversal) count -= std::trunc(offset);
        // The whole 64-bit range of the C library: daylight saving is decided before 1970 and
        // after January 2038 too.
        if (std::fabs(count) < 9.0e15) {
            const time_t secs = static_cast<time_t>(count);
            std::tm fields{};
            if (localtime_r(&secs, &fields) && fields.tm_isdst > 0 && !daylightIncrement_.IsNull())
                offset += daylightIncrement_.Seconds();
        }
    }
    if (offset == kNullTimeValue) offset = 0.0;
    if (t.IsNull()) return tTime();
    return toUniversal ? t - tDuration(offset) : t + tDuration(offset);
}

tTime tQVXTimeZone::FromUniversalTime(const tTime& universal) const { return Convert(universal, false); }

tTime tQVXTimeZone::ToUniversalTime(const tTime& local) const { return Convert(local, true); }

void LocalToUniversalDays(double& days)
{
    const tQVXTimeZone zone;
    days -= std::floor(zone.CurrentOffset().Seconds()) / 86400.0;
}

void UniversalToLocalDays(double& days)
{
    const tQVXTimeZone zone;
    days += std::floor(zone.CurrentOffset().Seconds()) / 86400.0;
}
