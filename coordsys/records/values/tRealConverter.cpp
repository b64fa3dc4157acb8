// Real and long converters.
#include "coordsys/records/values/tRealConverter.h"

#include "geodesy/engine/geo_value_strings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorna {

namespace {

tWideString rcAscii(const char* s)
{
    tWideString w;
    for (; *s; ++s)
        w.push_back(static_cast<unsigned char>(*s));
    return w;
}

tWideString rcFirst(const tWideString& s) { return s.empty() ? tWideString() : tWideString(1, s[0]); }

bool rcIsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// A strict decimal number at the start of t (after white space): sign, digits with an optional
// fraction (one digit at least), an optional exponent. Answers the characters used, 0 for none.
std::size_t rcScanDecimal(const tWideString& t, double& value)
{
    std::size_t i = 0;
    while (i < t.size() && rcIsSpace(t[i]))
        ++i;
    const std::size_t start = i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    std::size_t digits = 0;
    while (i < t.size() && IsAsciiDigit(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && IsAsciiDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-'))
            ++j;
        if (j < t.size() && IsAsciiDigit(t[j])) {
            while (j < t.size() && IsAsciiDigit(t[j]))
                ++j;
            i = j;
        }
    }
    std::string ascii;
    for (std::size_t k = start; k < i; ++k)
        ascii.push_back(static_cast<char>(t[k]));
    value = std::strtod(ascii.c_str(), nullptr);
    return i;
}

bool rcOnlySpaceFrom(const tWideString& t, std::size_t i)
{
    for (; i < t.size(); ++i)
        if (!rcIsSpace(t[i]))
            return false;
    return true;
}

}  // namespace

tConverter* tRealConverter::IsKindOf(std::int16_t code)
{
    return isKind(code, {kNumberConverterType, kRealConverterType}) ? this : nullptr;
}

bool tRealConverter::IsNull() const
{
    const double null = kGeoNull;
    return std::memcmp(&value_, &null, sizeof null) == 0;
}

bool tRealConverter::TooLarge(double v) { return v != kGeoNull && std::fabs(v) > 1e101; }

int tRealConverter::SetValue(double v)
{
    if (TooLarge(v))
        return 1;
    value_ = v;
    return 0;
}

void tRealConverter::DecimalPlaces(std::int32_t n)
{
    decimalPlaces_ = n;
    if (decimalFill_)
        decimalFillSize_ = n == 10000 ? 0 : n;
}

double tRealConverter::Round(double x) const
{
    const double a = std::fabs(x);
    double D = decimalPlaces_;
    if (notation_ == 1 && a != 0)
        D = decimalPlaces_ - std::floor(std::log10(a));
    double bias = std::pow(10.0, -(D + 2));
    if (rounding_ == 0)
        bias *= 0.001;
    if (notation_ == 1)
        bias = 0;
    const double y = a + bias;
    double r;
    switch (rounding_) {
    case 0: r = std::floor(std::pow(10.0, D) * y) / std::pow(10.0, D); break;
    case 1: r = std::floor(std::pow(10.0, D) * y + 0.5) / std::pow(10.0, D); break;
    case 2: {
        const double P = 2 * std::pow(10.0, D - 1);
        r = std::floor(P * y + 0.5) / P;
        break;
    }
    case 3: {
        const double P = 4 * std::pow(10.0, D - 2);
        r = std::floor(P * y + 0.5) / P;
        break;
    }
    default: r = y; break;
    }
    return r + bias;
}

tWideString tRealConverter::FormatReal(double x) const
{
    const tFormatSymbols& sym = Symbols();
    if (x == kGeoNull)
        return sym.NullText();
    // Natural decimals: what a double carries at this magnitude.
    int d;
    if (notation_ == 1)
        d = 14;
    else if (x == 0)
        d = 14;
    else
        d = std::max(0, 15 - static_cast<int>(std::ceil(std::log10(std::fabs(x)))));
    const int k = decimalPlaces_ == 10000 ? d : std::min(d, static_cast<int>(std::max(0, decimalPlaces_)));
    const double printedValue = decimalPlaces_ < d ? Round(x) : std::fabs(x);
    if (!std::isfinite(printedValue))
        return sym.NullText();

    char buf[512];
    std::snprintf(buf, sizeof buf, notation_ == 1 ? "%.*E" : "%.*f", k, printedValue);
    tWideString printed = rcAscii(buf);
    const bool nonZero = HasNonZeroDigit(printed);

    tWideString integer, fraction, exponent;
    bool hasExponent = false;
    const std::size_t e = FindChar(printed, u'E');
    if (e < printed.size()) {
        hasExponent = true;
        exponent = Mid(printed, e + 1);
        printed.resize(e);
        // At least three exponent digits after its sign.
        tWideString sign = exponent.substr(0, 1), digits = exponent.substr(1);
        while (digits.size() < 3)
            digits.insert(digits.begin(), u'0');
        exponent = sign + digits;
    }
    const std::size_t dot = FindChar(printed, u'.');
    integer = printed.substr(0, dot);
    if (dot < printed.size())
        fraction = Mid(printed, dot + 1);

    if (!fraction.empty() && k != decimalFillSize_) {
        while (!fraction.empty() && fraction.back() == u'0')
            fraction.pop_back();
        while (static_cast<std::int32_t>(fraction.size()) < decimalFillSize_)
            fraction.push_back(u'0');
    }
    while (static_cast<std::int32_t>(integer.size()) < leadingZeros_)
        integer.insert(integer.begin(), u'0');
    if (Grouping() && !hasExponent && !sym.ThousandsSeparator().empty())
        integer = InsertGrouping(integer, sym.ThousandsSeparator()[0]);

    tWideString sign;
    const bool negative = x < 0 && nonZero;
    if (SignDisplay() == 0)
        sign = negative ? rcFirst(sym.MinusSign()) : rcFirst(sym.PlusSign());
    else if (SignDisplay() == 1 && negative)
        sign = rcFirst(sym.MinusSign());

    const std::int64_t length = static_cast<std::int64_t>(sign.size() + integer.size() + fraction.size() + exponent.size()) +
                                (fraction.empty() ? 0 : 1) + (hasExponent ? 1 : 0);
    tWideString out = sign;
    if (Width() - length > 0)
        out.append(static_cast<std::size_t>(Width() - length), u'0');
    out += integer;
    if (!fraction.empty())
        out += sym.DecimalPoint() + fraction;
    if (hasExponent)
        out += u"E" + exponent;
    return out;
}

tFormatError tRealConverter::ParseReal(const tWideString& text, double& value) const
{
    const tFormatSymbols& sym = Symbols();
    tWideString t = text;
    Remove(t, u' ');
    for (char16_t c : sym.ThousandsSeparator())
        Remove(t, c);
    if (IsNullText(t)) {
        value = kGeoNull;
        return tFormatError(kFormatOk);
    }
    t = ReplaceAll(t, sym.DecimalPoint(), u".");
    double v = 0;
    const std::size_t used = rcScanDecimal(t, v);
    if (used == 0)
        return tFormatError(kFormatInvalidReal);
    if (!rcOnlySpaceFrom(t, used))
        return tFormatError(kFormatResidualRubbish);
    if (TooLarge(v) || !std::isfinite(v))
        return tFormatError(kFormatTooLarge);
    value = v;
    return tFormatError(kFormatOk);
}

tFormatError tRealConverter::FromWideText(const tWideString& text)
{
    double v = value_;
    tFormatError e = ParseReal(text, v);
    if (!e.Failed())
        SetValue(v);
    return e;
}

bool tRealConverter::IsNullText(const tWideString& t) const
{
    return t.empty() || ToUpper(t) == ToUpper(Symbols().NullText());
}

bool tRealConverter::TakeSign(tWideString& t) const
{
    const tFormatSymbols& sym = Symbols();
    if (!sym.MinusSign().empty() && StartsWith(t, sym.MinusSign())) {
        t.erase(0, sym.MinusSign().size());
        return true;
    }
    if (!sym.PlusSign().empty() && StartsWith(t, sym.PlusSign()))
        t.erase(0, sym.PlusSign().size());
    return false;
}

tWideString tRealConverter::TakeDigits(tWideString& t)
{
    std::size_t n = 0;
    while (n < t.size() && IsAsciiDigit(t[n]))
        ++n;
    tWideString out = t.substr(0, n);
    t.erase(0, n);
    return out;
}

tWideString tRealConverter::TakeNonDigits(tWideString& t)
{
    std::size_t n = 0;
    while (n < t.size() && !IsAsciiDigit(t[n]))
        ++n;
    tWideString out = t.substr(0, n);
    t.erase(0, n);
    return out;
}

tWideString tRealConverter::TakeNumber(tWideString& t) const
{
    const tWideString& point = Symbols().DecimalPoint();
    tWideString out = TakeDigits(t);
    if (!point.empty() && StartsWith(t, point)) {
        t.erase(0, point.size());
        out += point;
        out += TakeDigits(t);
    }
    return out;
}

bool tRealConverter::HasNonZeroDigit(const tWideString& t)
{
    for (char16_t c : t)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

tWideString tRealConverter::InsertGrouping(const tWideString& t, char16_t c)
{
    if (t.size() <= 3)
        return t;
    tWideString out;
    const std::size_t first = t.size() % 3;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i != 0 && (i + 3 - first) % 3 == 0)
            out.push_back(c);
        out.push_back(t[i]);
    }
    return out;
}

tConverter* tLongConverter::IsKindOf(std::int16_t code)
{
    return isKind(code, {kNumberConverterType, kLongConverterType}) ? this : nullptr;
}

tWideString tLongConverter::FormatLong(std::int32_t v) const
{
    const tFormatSymbols& sym = Symbols();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llabs(static_cast<long long>(v))));
    tWideString digits = rcAscii(buf);
    if (Grouping() && !sym.ThousandsSeparator().empty())
        digits = tRealConverter::InsertGrouping(digits, sym.ThousandsSeparator()[0]);
    tWideString sign;
    if (SignDisplay() == 0)
        sign = v < 0 ? rcFirst(sym.MinusSign()) : rcFirst(sym.PlusSign());
    else if (SignDisplay() == 1 && v < 0)
        sign = rcFirst(sym.MinusSign());
    tWideString out = sign;
    const std::int64_t pad = static_cast<std::int64_t>(Width()) - static_cast<std::int64_t>(digits.size() + sign.size());
    if (pad > 0)
        out.append(static_cast<std::size_t>(pad), u'0');
    return out + digits;
}

tFormatError tLongConverter::FromWideText(const tWideString& text)
{
    tWideString t = Strip(text, 2, u' ', 1);
    if (t.empty())
        return tFormatError(kFormatEmpty);
    std::size_t i = 0;
    while (i < t.size() && rcIsSpace(t[i]))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    const std::size_t digitsStart = i;
    std::int64_t v = 0;
    bool tooLarge = false;
    while (i < t.size() && IsAsciiDigit(t[i])) {
        v = v * 10 + (t[i++] - u'0');
        if (v > 2147483648LL)
            tooLarge = true, v = 2147483648LL;
    }
    if (i == digitsStart)
        return tFormatError(kFormatInvalidNumber);
    if (!rcOnlySpaceFrom(t, i))
        return tFormatError(kFormatResidualRubbish);
    if (negative)
        v = -v;
    if (tooLarge || v > 2147483647LL)
        return tFormatError(kFormatTooLarge);
    value_ = static_cast<std::int32_t>(v);
    return tFormatError(kFormatOk);
}

}  // namespace vorna
