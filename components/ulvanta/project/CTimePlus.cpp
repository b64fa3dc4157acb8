/*
 * Keeps a time as whole seconds since 1970 plus a fraction, so calendar, week and leap-second
 * arithmetic runs on integers and the fraction is carried along unchanged. Both constructors end
 * in the same split, and the GPS week and UTC conversions work from its result. Formatting
 * optionally shifts to UTC, writes the fraction digits into the mask itself, then leaves the other
 * fields to strftime. Time spans have their own small formatter, which handles a handful of codes
 * directly.
 */
#include "components/ulvanta/project/CTimePlus.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/base/LeapSeconds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace time_plus {

// Seconds from 1970-01-01 to the GPS epoch, as whole seconds.
constexpr std::int64_t kGpsEpoch = 315964800;
constexpr std::int64_t kWeek = 604800;

// strftime of whole seconds since 1970 read as UTC fields (the scale is the caller's).
std::string Fields(const std::string& mask, std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (!gmtime_r(&t, &fields)) return std::string();
    char out[512];
    // strftime returns 0 when the text doesn't fit in the buffer, so an overlong result comes back
    // as an empty string.
    const std::size_t n = std::strftime(out, sizeof out, mask.c_str(), &fields);
    return std::string(out, n);
}

} // namespace time_plus

using namespace time_plus;

CTimePlus::CTimePlus(double seconds)
{
    if (!std::isfinite(seconds) || seconds >= kUlvantaNull) return;
    // Floor, not truncation, keeps the fraction in [0, 1) before 1970 too: -0.25 becomes whole -1
    // and fraction 0.75.
    const double whole = std::floor(seconds);
    whole_ = static_cast<std::int64_t>(whole);
    fraction_ = seconds - whole;
}

CTimePlus::CTimePlus(int week, double secondsOfWeek)
    : CTimePlus(static_cast<double>(kGpsEpoch + kWeek * week) + secondsOfWeek)
{
}

int CTimePlus::GetGPSWeek() const
{
    const std::int64_t since = whole_ - kGpsEpoch;
    // Rounds down for times before the epoch as well: one second before it gives -((1 + 604799) /
    // 604800) = -1, and GetGPSSeconds then yields 604799 rather than a negative value.
    return static_cast<int>(since >= 0 ? since / kWeek : -((-since + kWeek - 1) / kWeek));
}

double CTimePlus::GetGPSSeconds() const
{
    return static_cast<double>(whole_ - kGpsEpoch - static_cast<std::int64_t>(GetGPSWeek()) * kWeek) + fraction_;
}

CTimePlus CTimePlus::GetUTCTime() const
{
    if (IsNull()) return CTimePlus();
    const double leap = UTCCorrection(tGPSTime(static_cast<double>(whole_ - kGpsEpoch)));
    CTimePlus utc;
    utc.whole_ = whole_ - static_cast<std::int64_t>(std::llround(leap));
    utc.fraction_ = fraction_;
    return utc;
}

std::string CTimePlus::Format(const char* mask, int utc) const
{
    if (!mask) return std::string();
    const CTimePlus t = utc ? GetUTCTime() : *this;
    // The fraction fields become digits before strftime sees the mask.
    std::string m;
    for (const char* p = mask; *p; ++p) {
        m += *p;
        if (p[0] == '%' && p[1] == 'S') {
            m += *++p;
            if (p[1] == '.' && p[2] == 'S') {
                const bool hundredths = p[3] == 'S';
                // The fraction to the microsecond first: 0.78 is held as 0.77999...
                const long long micro = std::min(999999LL, std::llround(t.fraction_ * 1e6));
                const int digits = static_cast<int>(hundredths ? micro / 10000 : micro / 100000);
                char text[8];
                std::snprintf(text, sizeof text, hundredths ? ".%02d" : ".%01d", digits);
                m += text;
                p += hundredths ? 3 : 2;
            }
        } else if (p[0] == '%' && p[1] == '%') {
            // Consumes both percent signs, so the S in "%%S.S" isn't taken for a seconds field.
            m += *++p;
        }
    }
    return Fields(m, t.whole_);
}

std::string CTimeSpanPlus::Format(const char* mask) const
{
    if (!mask) return std::string();
    // The sign is written separately, so the fields divide a non-negative count: -90.5 gives 90,
    // shown by "%H:%M:%S" as "-00:01:30".
    const long long total = static_cast<long long>(std::floor(std::fabs(seconds_)));
    std::string out = seconds_ < 0 ? "-" : "";
    char text[32];
    for (const char* p = mask; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D': std::snprintf(text, sizeof text, "%lld", total / 86400); break;
        // Hours wrap at 24, so a span of 90000 seconds needs %D as well to show its full length: 1
        // day, 01 hours.
        case 'H': std::snprintf(text, sizeof text, "%02lld", total / 3600 % 24); break;
        case 'M': std::snprintf(text, sizeof text, "%02lld", total / 60 % 60); break;
        case 'S': std::snprintf(text, sizeof text, "%02lld", total % 60); break;
        case '%': std::snprintf(text, sizeof text, "%%"); break;
        default: std::snprintf(text, sizeof text, "%%%c", *p); break;
        }
        out += text;
    }
    return out;
}
