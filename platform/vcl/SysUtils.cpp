#include "platform/vcl/SysUtils.h"

#include <algorithm>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

char DecimalSeparator = '.';
char ThousandSeparator = ',';

namespace {

std::string NumberTrimmed(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return text.substr(b, e - b);
}

[[noreturn]] void NotANumber(const std::string& text, const char* kind)
{
    throw EConvertError("'" + text + "' is not a valid " + kind);
}

}  // namespace

long double StrToFloat(const std::string& text)
{
    const std::string t = NumberTrimmed(text);
    // Rewrite into the C form: sign, digits, ".", digits, exponent; every other byte refuses.
    std::string c;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        c += t[i++];
    int digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        c += t[i++], ++digits;
    if (i < t.size() && t[i] == DecimalSeparator) {
        c += '.';
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            c += t[i++], ++digits;
    }
    if (digits == 0)
        NotANumber(text, "floating point value");
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            c += t[i++];
        int exp = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            c += t[i++], ++exp;
        if (exp == 0)
            NotANumber(text, "floating point value");
    }
    if (i != t.size())
        NotANumber(text, "floating point value");
    // The C form does not depend on the process locale's separator when read by hand: strtold
    // uses the C library's LC_NUMERIC, so the "." is swapped for its radix character.
    const char* radix = std::localeconv()->decimal_point;
    if (radix && radix[0] != '.' && radix[0]) {
        size_t p = c.find('.');
        if (p != std::string::npos)
            c.replace(p, 1, radix);
    }
    errno = 0;
    char* end = nullptr;
    long double v = std::strtold(c.c_str(), &end);
    if (end != c.c_str() + c.size() || (errno == ERANGE && std::isinf(v)))
        NotANumber(text, "floating point value");
    return v;
}

long long StrToInt(const std::string& text)
{
    const std::string t = NumberTrimmed(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    if (i == t.size())
        NotANumber(text, "integer value");
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            NotANumber(text, "integer value");
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v > 2147483647LL || v < -2147483648LL)
        NotANumber(text, "integer value");
    return v;
}

namespace {

std::string WithSeparator(std::string s, char separator)
{
    // snprintf writes the C library's radix character.
    const char* radix = std::localeconv()->decimal_point;
    char r = radix && radix[0] ? radix[0] : '.';
    size_t p = s.find(r);
    if (p != std::string::npos)
        s[p] = separator;
    return s;
}

}  // namespace

std::string FloatToStrFixedSep(long double value, int decimals, char separator)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    if (std::isnan(value) || std::isinf(value))
        return value != value ? "NAN" : (value > 0 ? "INF" : "-INF");
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
    std::string s = WithSeparator(buf, separator);
    // No negative zero: a value that rounds to zero shows without its sign.
    if (s[0] == '-' && s.find_first_not_of("-0.,") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string FloatToStrGeneral(long double value, int digits)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, value);
    return WithSeparator(buf, '.');
}

std::string TrimLeft(const std::string& text)
{
    size_t b = 0;
    while (b < text.size() && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    return text.substr(b);
}

std::string TrimRight(const std::string& text)
{
    size_t e = text.size();
    while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(0, e);
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::string UpperCase(const std::string& text)
{
    std::string r = text;
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

int CompareText(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

std::string ThousandsGrouped(const std::string& fixed)
{
    // fixed: an optional "-", digits, then the decimal separator and decimals.
    size_t start = fixed[0] == '-' ? 1 : 0;
    size_t end = fixed.find(DecimalSeparator, start);
    if (end == std::string::npos)
        end = fixed.size();
    std::string out = fixed.substr(0, start);
    const std::string ip = fixed.substr(start, end - start);
    for (size_t i = 0; i < ip.size(); ++i) {
        if (i > 0 && (ip.size() - i) % 3 == 0)
            out += ThousandSeparator;
        out += ip[i];
    }
    return out + fixed.substr(end);
}

std::string ExponentForm(long double value, int precision, int digits, bool trimZeros)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Le", std::max(0, precision - 1), value);
    std::string s = buf;
    const size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    int ex = std::atoi(s.c_str() + e + 1);
    mant = WithSeparator(mant, DecimalSeparator);
    if (trimZeros && mant.find(DecimalSeparator) != std::string::npos) {
        while (mant.back() == '0')
            mant.pop_back();
        if (mant.back() == DecimalSeparator)
            mant.pop_back();
    }
    std::string exDigits = std::to_string(ex < 0 ? -ex : ex);
    if (static_cast<int>(exDigits.size()) < digits)
        exDigits.insert(0, static_cast<size_t>(digits - static_cast<int>(exDigits.size())), '0');
    return mant + "E" + (ex < 0 ? "-" : "+") + exDigits;
}

std::string GeneralForm(long double value, int precision, int digits)
{
    if (value == 0)
        return "0";
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Le", std::max(0, precision - 1), value);
    const int ex = std::atoi(std::strchr(buf, 'e') + 1);
    if (ex >= precision || ex < -5)
        return ExponentForm(value, precision, digits, true);
    std::string s = FloatToStrFixedSep(value, std::max(0, precision - 1 - ex), DecimalSeparator);
    if (s.find(DecimalSeparator) != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == DecimalSeparator)
            s.pop_back();
    }
    return s;
}

}  // namespace

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case ffExponent:
        return ExponentForm(value, precision, std::clamp(digits, 0, 4), false);
    case ffFixed:
    case ffNumber: {
        digits = std::clamp(digits, 0, 18);
        if (value != 0 && std::floor(std::log10(std::fabs(value))) >= precision)
            return GeneralForm(value, precision, 0);
        const std::string fixed = FloatToStrFixedSep(value, digits, DecimalSeparator);
        return format == ffNumber ? ThousandsGrouped(fixed) : fixed;
    }
    case ffGeneral:
    default:
        return GeneralForm(value, precision, digits);
    }
}

std::string ShortDateFormat = "dd/mm/yyyy";
char DateSeparator = '/';
char TimeSeparator = ':';
std::string TimeAMString = "AM";
std::string TimePMString = "PM";

namespace {

bool StartsNoCase(const std::string& s, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    return s.size() - at >= n && CompareText(s.substr(at, n), word) == 0;
}

std::string TwoDigits(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

void FormatDatePart(std::string& out, const std::string& format, const std::tm& tm, int depth);

}  // namespace

namespace {

void FormatDatePart(std::string& out, const std::string& f, const std::tm& tm, int depth)
{
    static const char* const shortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const longMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    static const char* const shortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const longDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

    // A 12-hour clock when the pattern holds an am/pm marker outside quotes.
    bool twelve = false;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '\'' || f[i] == '"') {
            const size_t e = f.find(f[i], i + 1);
            if (e == std::string::npos)
                break;
            i = e;
        } else if (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm")) {
            twelve = true;
        }
    }
    bool afterHour = false;
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        size_t run = 1;
        while (i + run < f.size() && (f[i + run] | 0x20) == lc && lc >= 'a' && lc <= 'z')
            ++run;
        if (c == '\'' || c == '"') {
            const size_t e = f.find(c, i + 1);
            const size_t stop = e == std::string::npos ? f.size() : e;
            out += f.substr(i + 1, stop - i - 1);
            i = e == std::string::npos ? f.size() : e + 1;
            continue;
        }
        if (lc == 'a' && StartsNoCase(f, i, "am/pm")) {
            out += tm.tm_hour < 12 ? "am" : "pm";
            i += 5;
            continue;
        }
        if (lc == 'a' && StartsNoCase(f, i, "a/p")) {
            out += tm.tm_hour < 12 ? "a" : "p";
            i += 3;
            continue;
        }
        if (lc == 'a' && StartsNoCase(f, i, "ampm")) {
            out += tm.tm_hour < 12 ? TimeAMString : TimePMString;
            i += 4;
            continue;
        }
        switch (lc) {
        case 'd':
            if (run == 1)
                out += std::to_string(tm.tm_mday);
            else if (run == 2)
                out += TwoDigits(tm.tm_mday);
            else if (run == 3)
                out += shortDays[tm.tm_wday];
            else if (run == 4)
                out += longDays[tm.tm_wday];
            else if (depth == 0)
                FormatDatePart(out, ShortDateFormat, tm, depth + 1);
            afterHour = false;
            break;
        case 'm':
            if (afterHour && run <= 2) {
                out += run == 1 ? std::to_string(tm.tm_min) : TwoDigits(tm.tm_min);
            } else if (run == 1) {
                out += std::to_string(tm.tm_mon + 1);
            } else if (run == 2) {
                out += TwoDigits(tm.tm_mon + 1);
            } else if (run == 3) {
                out += shortMonths[tm.tm_mon];
            } else {
                out += longMonths[tm.tm_mon];
            }
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? TwoDigits((tm.tm_year + 1900) % 100) : std::to_string(tm.tm_year + 1900);
            afterHour = false;
            break;
        case 'h': {
            int h = tm.tm_hour;
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run == 1 ? std::to_string(h) : TwoDigits(h);
            afterHour = true;
            break;
        }
        case 'n':
            out += run == 1 ? std::to_string(tm.tm_min) : TwoDigits(tm.tm_min);
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? std::to_string(tm.tm_sec) : TwoDigits(tm.tm_sec);
            afterHour = false;
            break;
        default:
            if (c == '/')
                out += DateSeparator;
            else if (c == ':')
                out += TimeSeparator;
            else
                out += std::string(run, c);
            break;
        }
        i += run;
    }
}

}  // namespace

std::string FormatDateTime(const std::string& format, std::time_t when)
{
    std::tm tm{};
    localtime_r(&when, &tm);
    std::string out;
    FormatDatePart(out, format, tm, 0);
    return out;
}
