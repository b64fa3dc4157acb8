#include "baseline-engine/util/gpstime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>

double gps_time_tolerance = 0.002;

namespace gpstime_impl {

struct TimeState {
    long offset = 0;
    bool correctionKnown = false;
    long correction = 0;
};

TimeState& timeState()
{
    static TimeState s;
    return s;
}

int compareWith(const GpsTime* a, const GpsTime* b, double tolerance)
{
    if (a->week == b->week && a->seconds == b->seconds) return 0;
    const int w = a->week < b->week ? a->week : b->week;
    const double x = (a->week - w) * GPS_WEEK_SECONDS + a->seconds;
    const double y = (b->week - w) * GPS_WEEK_SECONDS + b->seconds;
    if (std::fabs(x - y) < tolerance) return 0;
    return x > y ? 1 : -1;
}

char separator(std::uint32_t flags, int shift, char fallback)
{
    const unsigned c = (flags >> shift) & 0xFF;
    return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : fallback;
}

// The user's locale from the environment, or the C locale when it cannot be made.
class UserLocale {
public:
    explicit UserLocale(int mask)
    {
        loc_ = newlocale(mask, "", static_cast<locale_t>(0));
        if (!loc_) loc_ = newlocale(mask, "C", static_cast<locale_t>(0));
    }
    ~UserLocale()
    {
        if (loc_) freelocale(loc_);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t get() const { return loc_; }

private:
    locale_t loc_ = static_cast<locale_t>(0);
};

// One conversion of a strftime format: its letter and whether a flag asks for no padding.
struct Conversion {
    char letter;
    bool unpadded;
};

// Replaces the composite conversions by their parts.
std::string expandFormat(const std::string& format, locale_t loc)
{
    std::string out;
    for (size_t k = 0; k < format.size(); ++k) {
        if (format[k] != '%' || k + 1 >= format.size()) {
            out += format[k];
            continue;
        }
        const char c = format[k + 1];
        if (c == 'D') out += "%m/%d/%y";
        else if (c == 'F') out += "%Y-%m-%d";
        else if (c == 'T') out += "%H:%M:%S";
        else if (c == 'R') out += "%H:%M";
        else if (c == 'r') out += nl_langinfo_l(T_FMT_AMPM, loc);
        else {
            out += format[k];
            out += c;
        }
        ++k;
    }
    return out;
}

// Walks a format: the conversions in order and the first literal byte between the first two.
void scanFormat(const std::string& format, std::string& letters, std::string& unpadded, int& firstSeparator)
{
    firstSeparator = -1;
    for (size_t k = 0; k < format.size();) {
        if (format[k] == '%' && k + 1 < format.size()) {
            size_t j = k + 1;
            bool noPad = false;
            while (j < format.size() && std::strchr("-_0^#", format[j])) {
                if (format[j] == '-' || format[j] == '_') noPad = true;
                ++j;
            }
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
            if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;
            if (j >= format.size()) break;
            letters += format[j];
            unpadded += noPad ? '1' : '0';
            k = j + 1;
            continue;
        }
        if (letters.size() == 1 && firstSeparator < 0) firstSeparator = static_cast<unsigned char>(format[k]);
        ++k;
    }
}

} // namespace gpstime_impl

GpsTime* gps_time_clear(GpsTime* time)
{
    if (time) {
        time->week = 0;
        time->seconds = 0.0;
    }
    return time;
}

void gps_time_copy(GpsTime* destination, const GpsTime* source)
{
    destination->week = source->week;
    destination->seconds = source->seconds;
}

void gps_time_normalize(GpsTime* time)
{
    const double s = time->seconds;
    if (!std::isfinite(s) || (s >= 0.0 && s < GPS_WEEK_SECONDS)) return;
    double r = std::fmod(s, GPS_WEEK_SECONDS);
    if (r < 0.0) r += GPS_WEEK_SECONDS;
    if (r >= GPS_WEEK_SECONDS) r = 0.0;
    const double weeks = std::round((s - r) / GPS_WEEK_SECONDS);
    // Weeks are 16-bit: whole laps of 65536 weeks leave the week number as it was.
    const long lap = static_cast<long>(std::fmod(weeks, 65536.0));
    time->week = static_cast<std::int16_t>(static_cast<std::uint16_t>(time->week + lap));
    time->seconds = r;
}

int gps_time_add(GpsTime* time, double seconds)
{
    time->seconds += seconds;
    gps_time_normalize(time);
    return 0;
}

void gps_time_add_span(GpsTime* time, const GpsTime* offset)
{
    time->week = static_cast<std::int16_t>(time->week + offset->week);
    time->seconds += offset->seconds;
    gps_time_normalize(time);
}

void gps_time_sub_span(GpsTime* time, const GpsTime* offset)
{
    time->week = static_cast<std::int16_t>(time->week - offset->week);
    time->seconds -= offset->seconds;
    gps_time_normalize(time);
}

double gps_time_diff(const GpsTime* a, const GpsTime* b)
{
    const std::int16_t weeks = static_cast<std::int16_t>(a->week - b->week);
    return weeks * GPS_WEEK_SECONDS + (a->seconds - b->seconds);
}

std::int32_t gps_time_diff_int(const GpsTime* a, const GpsTime* b)
{
    const std::int16_t weeks = static_cast<std::int16_t>(a->week - b->week);
    // The seconds truncated toward zero, through a whole number while one holds them exactly.
    const double seconds = a->seconds - b->seconds;
    const double whole =
        std::fabs(seconds) < 0x1p52 ? static_cast<double>(static_cast<std::int64_t>(seconds)) : std::trunc(seconds);
    // Far apart times (beyond some 68 years) or damaged seconds: the nearest limit.
    const double total = static_cast<double>(weeks) * 604800.0 + whole;
    if (!(total > static_cast<double>(INT32_MIN))) return INT32_MIN;
    if (total >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<std::int32_t>(total);
}

int gps_time_compare(const GpsTime* a, const GpsTime* b) { return gpstime_impl::compareWith(a, b, gps_time_tolerance); }

int gps_time_compare_tol(const GpsTime* a, const GpsTime* b, double tolerance)
{
    return gpstime_impl::compareWith(a, b, std::fabs(tolerance) + 1e-12);
}

std::int8_t gps_time_overlap(const GpsTime* start1, const GpsTime* end1, const GpsTime* start2, const GpsTime* end2,
                             GpsTime* commonStart, GpsTime* commonEnd)
{
    if (gps_time_compare(end1, start2) < 0) return 1;
    if (gps_time_compare(start1, end2) > 0) return -1;
    if (commonStart) gps_time_copy(commonStart, gps_time_compare(start1, start2) > 0 ? start1 : start2);
    if (commonEnd) gps_time_copy(commonEnd, gps_time_compare(end1, end2) < 0 ? end1 : end2);
    return 0;
}

int sv_valid(std::int16_t sv) { return sv >= 1 && sv <= 32 ? 1 : 0; }

std::uint32_t sv_bit(std::int16_t sv) { return sv_valid(sv) ? 1u << (sv - 1) : 0u; }

void sv_list_from_mask(std::uint32_t mask, std::uint8_t* svs, std::int16_t* count)
{
    std::int16_t n = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (1u << bit)) svs[n++] = static_cast<std::uint8_t>(bit + 1);
    *count = n;
}

void unix_to_gps_time(std::int64_t unixSeconds, GpsTime* out)
{
    const std::int64_t since = unixSeconds - GPS_EPOCH_UNIX;
    out->week = static_cast<std::int16_t>(since / 604800);
    out->seconds = static_cast<double>(since % 604800);
}

void set_time_offset(long seconds) { gpstime_impl::timeState().offset = seconds; }

long time_offset() { return gpstime_impl::timeState().offset; }

long epoch_local_correction()
{
    auto& s = gpstime_impl::timeState();
    if (s.correctionKnown) return s.correction;
    tzset();
    // The zone's present standard offset (seconds west of UTC) is used for the epoch too, so that
    // a zone whose offset changed since 1980 does not shift every time text.
    const long west = timezone;
    std::tm epoch{};
    epoch.tm_year = 80;
    epoch.tm_mon = 0;
    epoch.tm_mday = 6;
    const long asLocalStandard = static_cast<long>(timegm(&epoch)) + west;
    s.correction = asLocalStandard - west - static_cast<long>(GPS_EPOCH_UNIX);
    s.correctionKnown = true;
    return s.correction;
}

long local_offset_add(long seconds) { return seconds + epoch_local_correction(); }

long local_offset_sub(long seconds) { return seconds - epoch_local_correction(); }

void split_hundredths(double seconds, long* whole, long* hundredths)
{
    long w = static_cast<long>(std::trunc(seconds));
    long h = static_cast<long>((seconds - static_cast<double>(w)) * 100.0 + 0.5001);
    if (h == 100) {
        ++w;
        h = 0;
    }
    *whole = w;
    *hundredths = h;
}

char* format_time_text(char* output, std::int16_t week, double seconds, std::uint32_t flags)
{
    constexpr size_t kOut = 32;
    long whole = 0, hundredths = 0;
    split_hundredths(week * GPS_WEEK_SECONDS + seconds + static_cast<double>(GPS_EPOCH_UNIX), &whole, &hundredths);
    if (flags & 0x1000) whole += time_offset();
    const std::time_t t = static_cast<std::time_t>(whole + epoch_local_correction());
    std::tm f{};
    if (!gmtime_r(&t, &f)) {
        output[0] = '\0';
        return output;
    }
    const char dateSep = gpstime_impl::separator(flags, 24, '/');
    const char timeSep = gpstime_impl::separator(flags, 16, ':');
    const char decimal = (flags & 0x2000) ? ',' : '.';
    char text[96];
    int n = 0;
    if (flags & 0x10) {
        const int dayDigits = (flags & 0x200) ? 2 : 1, monthDigits = (flags & 0x100) ? 2 : 1;
        const int day = f.tm_mday, month = f.tm_mon + 1, year = f.tm_year % 100;
        const int order = flags & 0xF;
        if (order == 1)
            n = std::snprintf(text, sizeof text, "%.*d%c%.*d%c%.*d", dayDigits, day, dateSep, monthDigits, month, dateSep, 2, year);
        else if (order == 2)
            n = std::snprintf(text, sizeof text, "%.*d%c%.*d%c%.*d", monthDigits, month, dateSep, dayDigits, day, dateSep, 2, year);
        else
            n = std::snprintf(text, sizeof text, "%.*d%c%.*d%c%.*d", 2, year, dateSep, monthDigits, month, dateSep, dayDigits, day);
    }
    if (flags & 0x60) {
        if (n > 0) text[n++] = ' ';
        char* at = text + n;
        const size_t room = sizeof text - static_cast<size_t>(n);
        if (flags & 0x40)
            std::snprintf(at, room, "%.2d%c%.2d", f.tm_hour, timeSep, f.tm_min);
        else if (flags & 0x80)
            std::snprintf(at, room, "%.2d%c%.2d%c%.2d%c%.2ld", f.tm_hour, timeSep, f.tm_min, timeSep, f.tm_sec, decimal, hundredths);
        else
            std::snprintf(at, room, "%.2d%c%.2d%c%.2d", f.tm_hour, timeSep, f.tm_min, timeSep, f.tm_sec);
    } else {
        text[n > 0 ? n : 0] = '\0';
    }
    const size_t length = std::min(std::strlen(text), kOut - 1);
    std::memcpy(output, text, length);
    output[length] = '\0';
    return output;
}

char* format_duration(double seconds, char* output, std::uint32_t flags)
{
    long whole = 0, hundredths = 0;
    split_hundredths(seconds, &whole, &hundredths);
    const long hours = whole / 3600, minutes = whole % 3600 / 60, secs = whole % 60;
    const char timeSep = gpstime_impl::separator(flags, 16, ':');
    const char decimal = (flags & 0x2000) ? ',' : '.';
    if (flags & 0x80)
        std::snprintf(output, 32, "%.2ld%c%.2ld%c%.2ld%c%.2ld", hours, timeSep, minutes, timeSep, secs, decimal, hundredths);
    else
        std::snprintf(output, 32, "%.2ld%c%.2ld%c%.2ld", hours, timeSep, minutes, timeSep, secs);
    return output;
}

char* format_long_date(const std::tm* fields, char* output)
{
    output[0] = '\0';
    if (!fields) return output;
    gpstime_impl::UserLocale loc(LC_TIME_MASK);
    if (!loc.get() || strftime_l(output, 81, "%A %e %B %Y", fields, loc.get()) == 0) output[0] = '\0';
    return output;
}

char* format_local_time(std::time_t seconds, char* output)
{
    output[0] = '\0';
    gpstime_impl::UserLocale loc(LC_TIME_MASK);
    std::tm f{};
    if (!loc.get() || !localtime_r(&seconds, &f)) return output;
    if (strftime_l(output, 81, nl_langinfo_l(T_FMT, loc.get()), &f, loc.get()) == 0) output[0] = '\0';
    return output;
}

std::uint32_t locale_date_order()
{
    gpstime_impl::UserLocale loc(LC_TIME_MASK | LC_NUMERIC_MASK);
    if (!loc.get()) return 0;
    std::string letters, unpadded;
    int dateSep = -1, timeSep = -1;
    gpstime_impl::scanFormat(gpstime_impl::expandFormat(nl_langinfo_l(D_FMT, loc.get()), loc.get()), letters, unpadded, dateSep);
    std::string timeLetters, timeUnpadded;
    gpstime_impl::scanFormat(gpstime_impl::expandFormat(nl_langinfo_l(T_FMT, loc.get()), loc.get()), timeLetters, timeUnpadded,
                             timeSep);
    std::uint32_t flags = 0;
    int day = -1, month = -1, year = -1;
    for (size_t k = 0; k < letters.size(); ++k) {
        const char c = letters[k];
        if ((c == 'd' || c == 'e') && day < 0) {
            day = static_cast<int>(k);
            if (c == 'd' && unpadded[k] == '0') flags |= 0x200;
        } else if ((c == 'm' || c == 'b' || c == 'B' || c == 'h') && month < 0) {
            month = static_cast<int>(k);
            if (c == 'm' && unpadded[k] == '0') flags |= 0x100;
        } else if ((c == 'y' || c == 'Y' || c == 'C') && year < 0) {
            year = static_cast<int>(k);
        }
    }
    if (day >= 0 && month >= 0 && year >= 0) {
        if (day < month && month < year) flags |= 1;
        else if (month < day && day < year) flags |= 2;
    }
    if (dateSep >= 0) flags |= static_cast<std::uint32_t>(dateSep & 0xFF) << 24;
    if (timeSep >= 0) flags |= static_cast<std::uint32_t>(timeSep & 0xFF) << 16;
    if (std::strcmp(nl_langinfo_l(RADIXCHAR, loc.get()), ",") == 0) flags |= 0x2000;
    return flags;
}

void gpstime_reset_state()
{
    gps_time_tolerance = 0.002;
    gpstime_impl::timeState() = gpstime_impl::TimeState{};
}
