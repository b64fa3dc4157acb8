/*
 * Turns numbers into text and back under a NumberStyle. Writing works on the magnitude: digits are
 * produced, shaped and grouped, and WithSign adds the affixes last. Reading runs the other way:
 * SplitSign removes affixes and signs, NormaliseNumber rewrites the rest into a plain form with
 * '.' and 'e', and std::from_chars converts it. Since the sign is handled apart, the digit
 * routines deal with unsigned text alone. The small text helpers in the middle serve both
 * directions and are also used by the date code.
 */
#include "base/converter/NumberStyle.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>

namespace corecvt {

// Takes separators and group size from the user's numeric locale. The defaults are set first, so
// they stand if the locale cannot be created or leaves a separator empty.
void NumberStyle::LoadRegional()
{
    decimalSeparator = ".";
    groupingSeparator = ",";
    groupingSize = 0;
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return;
    // uselocale affects the calling thread only. The strings behind localeconv belong to the
    // installed locale, so they are read before the old one is put back, and the new one is freed
    // only once it is no longer in use.
    locale_t old = uselocale(loc);
    const lconv* lc = localeconv();
    if (lc->decimal_point && *lc->decimal_point)
        decimalSeparator = lc->decimal_point;
    if (lc->thousands_sep && *lc->thousands_sep) {
        groupingSeparator = lc->thousands_sep;
        // Only the first group size is used, for all groups; CHAR_MAX is the C library's mark for
        // no grouping.
        if (lc->grouping && lc->grouping[0] > 0 && lc->grouping[0] < CHAR_MAX)
            groupingSize = lc->grouping[0];
    }
    uselocale(old);
    freelocale(loc);
    // If both separators were the same, a grouped number could not be told from one with a
    // fraction, so grouping is turned off.
    if (groupingSeparator == decimalSeparator)
        groupingSize = 0;
}

// The prefix follows the sign only while the two are equal. Changing "-" to "~" also changes a
// prefix "-", but leaves "(" alone. The comparison must come before negativeSign is overwritten.
void NumberStyle::SetNegativeSign(const std::string& sign)
{
    if (negativePrefix == negativeSign)
        negativePrefix = sign;
    negativeSign = sign;
}

void NumberStyle::SetPositiveSign(const std::string& sign)
{
    if (positivePrefix == positiveSign)
        positivePrefix = sign;
    positiveSign = sign;
}

std::string Trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    // The cast matters: std::isspace is undefined for negative char values, which bytes above 127
    // can be.
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first, since the subtraction would wrap round for a suffix longer than
    // the text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Compares byte by byte, so letters encoded in several bytes are not folded.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

namespace {

// The format must take a precision and then a double. Results too long for the buffer, such as
// 1e300 in fixed form, are measured first and then printed into a string of the right size.
std::string PrintfDouble(const char* fmt, int decimals, double value)
{
    char buffer[96];
    int n = std::snprintf(buffer, sizeof buffer, fmt, decimals, value);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(n));
    n = std::snprintf(nullptr, 0, fmt, decimals, value);
    if (n < 0)
        return std::string();
    // One extra byte for the terminating null that snprintf writes; the resize below drops it
    // again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, decimals, value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string GroupDigits(const std::string& intPart, const NumberStyle& style)
{
    if (style.groupingSize <= 0 || style.groupingSeparator.empty() ||
        intPart.size() <= static_cast<std::size_t>(style.groupingSize))
        return intPart;
    std::string out;
    const std::size_t g = static_cast<std::size_t>(style.groupingSize);
    // The first group takes the odd digits: "1234567" by threes starts with "1" and gives
    // 1,234,567. With no remainder it is a full group, otherwise "123456" would begin with a
    // separator.
    std::size_t first = intPart.size() % g;
    if (first == 0)
        first = g;
    out.append(intPart, 0, first);
    for (std::size_t i = first; i < intPart.size(); i += g) {
        out += style.groupingSeparator;
        out.append(intPart, i, g);
    }
    return out;
}

// Strips leading zeros, then pads to the least digit count, held within 0 to 40. Padding comes
// before grouping, so 5 with leadingZeros 4 and groups of three gives "0,005". Zero with
// leadingZeros 0 gives an empty string, which the callers deal with.
std::string ShapeInteger(std::string intPart, const NumberStyle& style)
{
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    const int least = style.leadingZeros < 0 ? 0 : (style.leadingZeros > 40 ? 40 : style.leadingZeros);
    if (intPart.size() < static_cast<std::size_t>(least))
        intPart.insert(0, static_cast<std::size_t>(least) - intPart.size(), '0');
    return GroupDigits(intPart, style);
}

} // namespace

// Splits the rounded magnitude into whole and fraction digits. The sign is dropped, so the caller
// has to keep it.
bool FixedDigits(double value, int decimals, const NumberStyle& style, std::string& intPart, std::string& frac,
                 bool& isZero)
{
    if (!std::isfinite(value))
        return false;
    if (decimals < 0)
        decimals = 0;
    if (decimals > kMaxDecimalPlaces)
        decimals = kMaxDecimalPlaces;
    // The exact binary value is rounded, ties to even, as the C library's %f does.
    std::string raw;
    char buffer[96];
    // The buffer holds ordinary values; if to_chars reports that it does not fit, the printf route
    // takes over.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals);
    if (written.ec == std::errc())
        raw.assign(buffer, written.ptr);
    else
        raw = PrintfDouble("%.*f", decimals, std::fabs(value));
    std::size_t dot = raw.find('.');
    intPart = dot == std::string::npos ? raw : raw.substr(0, dot);
    frac = dot == std::string::npos ? std::string() : raw.substr(dot + 1);
    // Judged on the rounded digits, not the value: 0.004 at two decimals is "0.00" and counts as
    // zero.
    isZero = raw.find_first_of("123456789") == std::string::npos;
    // Drops zeros at the end: "50" becomes "5", and "00" leaves no fraction, so no decimal
    // separator is written either.
    if (style.trailingZeros == 0) {
        std::size_t last = frac.find_last_not_of('0');
        frac = last == std::string::npos ? std::string() : frac.substr(0, last + 1);
    }
    return true;
}

bool FormatMagnitude(double value, int decimals, const NumberStyle& style, std::string& digits, bool& isZero)
{
    std::string intPart, frac;
    if (!FixedDigits(value, decimals, style, intPart, frac, isZero))
        return false;
    digits = ShapeInteger(intPart, style);
    if (!frac.empty())
        digits += style.decimalSeparator + frac;
    else if (digits.empty())
        digits = "0";
    return true;
}

std::string WithSign(const std::string& digits, bool negative, const NumberStyle& style)
{
    if (negative)
        return style.negativePrefix + digits + style.negativeSuffix;
    return style.positivePrefix + digits + style.positiveSuffix;
}

// Formats 1 and 2 use the C exponent and general forms, in which neither grouping nor leadingZeros
// plays a part; any other goes through FormatMagnitude.
bool FormatReal(double value, const NumberStyle& style, std::string& text)
{
    if (!std::isfinite(value))
        return false;
    std::string digits;
    bool isZero = false;
    if (style.realFormat == 1 || style.realFormat == 2) {
        int decimals = style.decimalPlaces < 0 ? 0 : std::min(style.decimalPlaces, kMaxDecimalPlaces);
        std::string raw = style.realFormat == 1 ? PrintfDouble("%.*E", decimals, std::fabs(value))
                                                : PrintfDouble("%.*G", decimals < 1 ? 1 : decimals, std::fabs(value));
        std::size_t dot = raw.find('.');
        if (dot != std::string::npos)
            raw.replace(dot, 1, style.decimalSeparator);
        // Only the digits before the exponent decide, as the exponent's own digits say nothing
        // about zero.
        isZero = raw.find_first_of("123456789") == std::string::npos ||
                 (raw.find_first_of("eE") != std::string::npos &&
                  raw.substr(0, raw.find_first_of("eE")).find_first_of("123456789") == std::string::npos);
        digits = raw;
    } else if (!FormatMagnitude(value, style.decimalPlaces, style, digits, isZero)) {
        return false;
    }
    // A negative value that rounds to zero gets the positive affixes, so -0.004 at two decimals
    // does not show as minus zero.
    text = WithSign(digits, value < 0 && !isZero, style);
    return true;
}

bool FormatInteger(std::int64_t value, const NumberStyle& style, std::string& text)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is defined for the smallest value too, giving
    // 9223372036854775808, which has no signed counterpart.
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = ShapeInteger(std::to_string(mag), style);
    if (digits.empty())
        digits = "0";
    text = WithSign(digits, negative, style);
    return true;
}

// Tries the negative affixes, then the positive ones, then a bare sign. "(5)" with "(" and ")" as
// negative affixes gives the body "5" and negative. An empty body is a failure.
bool SplitSign(std::string_view text, const NumberStyle& style, bool& negative, std::string& body)
{
    std::string s = style.lenient ? Trim(text) : std::string(text);
    negative = false;
    // Negative affixes that are empty or the same as the positive ones cannot show a sign, so they
    // are not matched.
    const bool negAffixes = !(style.negativePrefix.empty() && style.negativeSuffix.empty()) &&
                            !(style.negativePrefix == style.positivePrefix && style.negativeSuffix == style.positiveSuffix);
    // The combined length test keeps prefix and suffix from sharing characters in a short text.
    if (negAffixes && s.size() >= style.negativePrefix.size() + style.negativeSuffix.size() &&
        StartsWith(s, style.negativePrefix) && EndsWith(s, style.negativeSuffix)) {
        negative = true;
        s = s.substr(style.negativePrefix.size(), s.size() - style.negativePrefix.size() - style.negativeSuffix.size());
    } else if (!(style.positivePrefix.empty() && style.positiveSuffix.empty()) &&
               s.size() >= style.positivePrefix.size() + style.positiveSuffix.size() &&
               StartsWith(s, style.positivePrefix) && EndsWith(s, style.positiveSuffix)) {
        s = s.substr(style.positivePrefix.size(), s.size() - style.positivePrefix.size() - style.positiveSuffix.size());
    }
    if (style.lenient)
        s = Trim(s);
    // Once an affix has made the number negative no further sign is read, and a second one fails
    // later as a non-digit.
    if (!negative) {
        if (!style.negativeSign.empty() && StartsWith(s, style.negativeSign)) {
            negative = true;
            s.erase(0, style.negativeSign.size());
        } else if (!style.positiveSign.empty() && StartsWith(s, style.positiveSign)) {
            s.erase(0, style.positiveSign.size());
        } else if (style.lenient && !s.empty() && (s[0] == '-' || s[0] == '+')) {
            negative = s[0] == '-';
            s.erase(0, 1);
        }
        if (style.lenient)
            s = Trim(s);
    }
    body = s;
    return !body.empty();
}

// Returns the group size to insist on, or 0 if separators are not accepted. When both separators
// are equal and a fraction may follow, the decimal meaning wins.
std::size_t GroupSizeForReading(const NumberStyle& style, bool allowFraction)
{
    if (style.groupingSeparator.empty() || (allowFraction && style.groupingSeparator == style.decimalSeparator))
        return 0;
    if (style.groupingSize > 0)
        return static_cast<std::size_t>(style.groupingSize);
    return style.lenient ? 3 : 0;
}

bool NormaliseNumber(std::string_view text, const NumberStyle& style, bool allowFraction, std::string& norm)
{
    norm.clear();
    norm.reserve(text.size());
    const std::size_t n = text.size();
    const std::size_t g = GroupSizeForReading(style, allowFraction);
    const std::string& groupSep = style.groupingSeparator;
    std::size_t i = 0;

    // The whole part: a first group of 1 to g digits, then groups of exactly g digits each led by
    // the separator. Without separators any count of digits.
    std::size_t run = 0;
    bool grouped = false;
    while (i < n) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            norm += c;
            ++run;
            ++i;
            continue;
        }
        if (g > 0 && run > 0 && StartsWith(text.substr(i), groupSep)) {
            // With groups of three "1,234,567" passes, while "1234,567" fails because its first
            // group has more than three digits.
            if (grouped ? run != g : run > g)
                return false;
            grouped = true;
            run = 0;
            i += groupSep.size();
            continue;
        }
        break;
    }
    // The last group has no separator after it and is checked here, which rejects "1,23" and "1,".
    if (grouped && run != g)
        return false;
    bool seenDigit = !norm.empty();

    if (i < n && allowFraction) {
        // Lenient reading also takes '.' as the decimal mark, provided it is not the grouping
        // separator.
        const bool dotIsDecimal = style.lenient && style.decimalSeparator != "." && groupSep != ".";
        std::size_t pointLen = 0;
        if (!style.decimalSeparator.empty() && StartsWith(text.substr(i), style.decimalSeparator))
            pointLen = style.decimalSeparator.size();
        else if (dotIsDecimal && text[i] == '.')
            pointLen = 1;
        if (pointLen > 0) {
            norm += '.';
            i += pointLen;
            // Digits may be missing on one side of the mark: ".5" and "5." pass, a mark alone does
            // not.
            while (i < n && text[i] >= '0' && text[i] <= '9') {
                norm += text[i++];
                seenDigit = true;
            }
        }
    }
    // An exponent needs a digit before it and at least one after its optional sign.
    if (i < n && seenDigit && allowFraction && (text[i] == 'e' || text[i] == 'E') &&
        (style.lenient || style.realFormat != 0)) {
        norm += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            norm += text[i++];
        if (i >= n || text[i] < '0' || text[i] > '9')
            return false;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            norm += text[i++];
    }
    // Anything left over makes the text invalid.
    return i == n && seenDigit;
}

bool ParseMagnitude(std::string_view text, const NumberStyle& style, bool allowFraction, double& value)
{
    std::string norm;
    if (!NormaliseNumber(text, style, allowFraction, norm))
        return false;
    double v = 0;
    auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
    // from_chars does not depend on the locale, which is why the text was normalised first. A
    // number beyond the range of double, such as 1e999, is refused.
    if (res.ec != std::errc() || res.ptr != norm.data() + norm.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseReal(std::string_view text, const NumberStyle& style, double& value)
{
    bool negative = false;
    std::string body;
    if (!SplitSign(text, style, negative, body))
        return false;
    double v = 0;
    if (!ParseMagnitude(body, style, true, v))
        return false;
    value = negative ? -v : v;
    return true;
}

bool ParseInteger(std::string_view text, const NumberStyle& style, std::int32_t& value)
{
    bool negative = false;
    std::string body;
    if (!SplitSign(text, style, negative, body))
        return false;
    double v = 0;
    // With fractions disallowed the exponent is refused too, so v is whole and the cast below cuts
    // nothing off.
    if (!ParseMagnitude(body, style, false, v))
        return false;
    if (negative)
        v = -v;
    // Tested after negation, since the range is uneven: -2147483648 is accepted and 2147483648 is
    // not. A double holds both limits exactly.
    if (v < -2147483648.0 || v > 2147483647.0)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

} // namespace corecvt
