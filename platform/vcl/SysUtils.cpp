#include "platform/vcl/SysUtils.h"

#include <algorithm>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

char DecimalSeparator = '.';
char ThousandSeparator = ',';

void LoadNumberFormatFromLocale()
{
    const char* name = std::getenv("LC_ALL");
    if (!name || !*name)
        name = std::getenv("LC_NUMERIC");
    if (!name || !*name)
        name = std::getenv("LANG");
    locale_t loc = newlocale(LC_NUMERIC_MASK, name ? name : "", static_cast<locale_t>(nullptr));
    if (!loc)
        return;
    const char* dec = nl_langinfo_l(RADIXCHAR, loc);
    const char* th = nl_langinfo_l(THOUSEP, loc);
    // Only single-byte separators can be used as the separators of the program's texts.
    if (dec && dec[0] && !dec[1])
        DecimalSeparator = dec[0];
    if (th && th[0] && !th[1])
        ThousandSeparator = th[0];
    else if (th && !th[0])
        ThousandSeparator = DecimalSeparator == ',' ? '.' : ',';
    freelocale(loc);
}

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

std::string IntToStr(long long value) { return std::to_string(value); }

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
