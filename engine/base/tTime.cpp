// Date and time values.
#include "engine/base/tTime.h"

#include <cmath>
#include <ctime>

long tDate::JulianDay() const
{
    unsigned m = Month();
    unsigned y = Year();
    if (m > 2) {
        m -= 3;
    } else {
        m += 9;
        y -= 1;
    }
    const unsigned long jd = (153UL * m + 2) / 5 + Day() + (y / 100UL) * 146097UL / 4 + (y % 100UL) * 1461UL / 4 + 1721119UL;
    return static_cast<long>(jd);
}

void tDate::SetJulianDay(long julianDay)
{
    const long long j4 = 4LL * julianDay - 6884477LL;
    const long long c = j4 / 146097LL;
    long long r = j4 - 146097LL * c;
    r -= r % 4;
    long long y = (r + 3) / 1461;
    r = ((r - 1461 * y + 7) / 4) * 5;
    const long long m = (r - 3) / 153;
    const long long d = ((r - 3) % 153 + 5) / 5;
    y += 100 * c;
    if (m > 9) Set(static_cast<unsigned>(y + 1), static_cast<unsigned>(m - 9), static_cast<unsigned>(d));
    else Set(static_cast<unsigned>(y), static_cast<unsigned>(m + 3), static_cast<unsigned>(d));
}

void GPSEpochDate(tDate& date) { date.Set(1980, 1, 6); }

tDuration tDuration::Split(double& wholeSeconds) const
{
    wholeSeconds = std::floor(v_);
    return tDuration(v_ - wholeSeconds);
}

tDuration tDuration::Split(Unit unit, std::int32_t& whole) const
{
    const double u = static_cast<double>(unit);
    const double w = std::floor(v_ / u);
    whole = static_cast<std::int32_t>(w);
    return tDuration(v_ - w * u);
}

tTime::tTime(const tDate& date, const tDuration& offset)
{
    if (date.IsNull()) return;
    const double off = offset.IsNull() ? 0.0 : offset.Seconds();
    t_ = static_cast<double>(date.JulianDay() - kOriginJulianDay) * 86400.0 + off;
}

tDate tTime::Date() const
{
    if (IsNull()) return tDate();
    return tDate(static_cast<long>(std::floor(t_ / 86400.0)) + kOriginJulianDay);
}

tTimeOfDay tTime::TimeOfDay() const
{
    if (IsNull()) return tTimeOfDay();
    return tTimeOfDay(tDuration(t_ - 86400.0 * std::floor(t_ / 86400.0)));
}

tTimeOfDay::tTimeOfDay(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds, std::uint32_t milliseconds)
    : t_(3600.0 * hours + 60.0 * minutes + seconds + milliseconds / 1000.0)
{
}

long tTimeOfDay::Hours() const { return static_cast<long>(std::floor(t_.Seconds() / 3600.0)); }

long tTimeOfDay::Minutes() const
{
    const double rest = t_.Seconds() - 3600.0 * Hours();
    return static_cast<long>(std::floor(rest / 60.0));
}

long tTimeOfDay::Seconds() const
{
    const double rest = t_.Seconds() - 3600.0 * Hours() - 60.0 * Minutes();
    return static_cast<long>(std::floor(rest));
}

long tTimeOfDay::Milliseconds() const
{
    const double t = t_.Seconds() + 0.0005;
    return static_cast<long>(std::floor((t - std::floor(t)) * 1000.0));
}

tTime tGPSTime::Epoch()
{
    tDate d;
    GPSEpochDate(d);
    return tTime(d, tDuration(0.0));
}

tGPSTime::tGPSTime(double secondsSinceEpoch)
{
    if (secondsSinceEpoch != kNullTimeValue) t_ = Epoch() + tDuration(secondsSinceEpoch);
}

tGPSTime::tGPSTime(long week, double secondsOfWeek, const tDate& reference)
{
    const long w = week & 0xFFFF;
    tTime t = Epoch() + tDuration(static_cast<double>(w) * 604800.0 + secondsOfWeek);
    const tTime ref(reference, tDuration(0.0));
    for (int k = 0; k < 50 && t < ref; ++k) t += tDuration(1024.0 * 604800.0);
    if (t < ref) return;
    t_ = t;
}

tDuration tGPSTime::SinceEpoch() const
{
    if (IsNull()) return tDuration();
    return t_ - Epoch();
}

long tGPSTime::Week() const
{
    return static_cast<long>(std::floor(SinceEpoch().Seconds() / 604800.0));
}

double tGPSTime::SecondsOfWeek() const
{
    const double s = SinceEpoch().Seconds();
    return s - 604800.0 * std::floor(s / 604800.0);
}

tTime tSystemClock::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm fields{};
    const time_t secs = ts.tv_sec;
    gmtime_r(&secs, &fields);
    const tDate date(static_cast<unsigned>(fields.tm_year + 1900), static_cast<unsigned>(fields.tm_mon + 1),
                     static_cast<unsigned>(fields.tm_mday));
    const tTimeOfDay tod(static_cast<std::uint32_t>(fields.tm_hour), static_cast<std::uint32_t>(fields.tm_min),
                         static_cast<std::uint32_t>(fields.tm_sec), static_cast<std::uint32_t>(ts.tv_nsec / 1000000));
    return tTime(date, tod.AsDuration());
}
