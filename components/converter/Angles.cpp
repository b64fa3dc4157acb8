/*
 * Turns angles in radians into text and back, in the unit and layout an AngleStyle asks for. Plain
 * decimal values go through the shared number routines in both directions. Degrees with minutes or
 * seconds are written from one rounded integer count of the smallest unit shown, and read by
 * cutting the text into numbers and separator runs. The functions share no mutable state, and the
 * public ones answer false on failure without touching their output.
 */
#include "components/converter/Angles.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace corecvt {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

std::string TwoDigits(std::int64_t v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// The fraction arrives as an integer, so its leading zeros must be put back: 7 at width 3 becomes
// "007". When the style drops trailing zeros, 250 becomes "25", and a zero fraction vanishes
// together with its decimal separator.
std::string FractionDigits(std::int64_t frac, int width, const NumberStyle& style)
{
    if (width <= 0)
        return std::string();
    std::string s = std::to_string(frac);
    if (s.size() < static_cast<std::size_t>(width))
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    if (style.trailingZeros == 0) {
        std::size_t last = s.find_last_not_of('0');
        s = last == std::string::npos ? std::string() : s.substr(0, last + 1);
    }
    return s.empty() ? s : style.decimalSeparator + s;
}

std::int64_t Pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Goes through FormatMagnitude with no decimal places so that the degrees follow the number style
// like other values.
std::string WholeDegrees(std::int64_t d, const NumberStyle& style)
{
    std::string digits;
    bool zero = false;
    NumberStyle whole = style;
    whole.trailingZeros = -1;
    FormatMagnitude(static_cast<double>(d), 0, whole, digits, zero);
    return digits;
}

// Degrees fall to the empty default because their symbol comes from the style.
const char* UnitSymbol(int units)
{
    switch (units) {
    case 0: return "rad";
    case 2: return "g";
    case 3: return "mil";
    default: return "";
    }
}

// Separators that a lenient reading accepts between the parts of a sexagesimal angle.
const char* const kDegreeMarks[] = {"\xC2\xB0", "\xC2\xBA", "\xCB\x9A", "d", "D"};
const char* const kMinuteMarks[] = {"'", "\xE2\x80\xB2", "\xE2\x80\x99", "\xC2\xB4", "m", "M"};
const char* const kSecondMarks[] = {"\"", "\xE2\x80\xB3", "''", "\xE2\x80\x9D", "s", "S"};
const char* const kPlainMarks[] = {" ", "\t", "-", ":", "/"};

// Reports how many bytes to step over, since a decimal separator may be longer than one byte. The
// index must lie inside the text.
bool IsNumberChar(std::string_view s, std::size_t i, const NumberStyle& style, std::size_t& len)
{
    if (s[i] >= '0' && s[i] <= '9') {
        len = 1;
        return true;
    }
    std::string_view rest = s.substr(i);
    if (!style.decimalSeparator.empty() && StartsWith(rest, style.decimalSeparator)) {
        len = style.decimalSeparator.size();
        return true;
    }
    if (style.lenient && s[i] == '.') {
        len = 1;
        return true;
    }
    return false;
}

// Kind of a separator run: bit 1 degree mark, 2 minute mark, 4 second mark, 8 plain; 0 when it
// holds anything else.
int SeparatorKind(std::string_view sep, const AngleStyle& style)
{
    int kind = 0;
    std::size_t i = 0;
    while (i < sep.size()) {
        std::string_view rest = sep.substr(i);
        std::size_t used = 0;
        int k = 0;
        auto tryMark = [&](std::string_view mark, int bit) {
            // The longest match wins, whatever the order of the tries: two apostrophes match the
            // minute mark with length 1 first, then the second mark with length 2. On equal length
            // the style's own symbol, tried first, stays.
            if (!mark.empty() && mark.size() > used && StartsWith(rest, mark)) {
                used = mark.size();
                k = bit;
            }
        };
        tryMark(style.degreesSymbol, 1);
        tryMark(style.minutesSymbol, 2);
        tryMark(style.secondsSymbol, 4);
        if (style.number.lenient) {
            for (const char* m : kDegreeMarks) tryMark(m, 1);
            for (const char* m : kMinuteMarks) tryMark(m, 2);
            for (const char* m : kSecondMarks) tryMark(m, 4);
            for (const char* m : kPlainMarks) tryMark(m, 8);
        }
        // One unreadable byte rejects the whole run, even after valid marks.
        if (used == 0)
            return 0;
        // A run can mix kinds; a minute mark and a space give 2 | 8 = 10.
        kind |= k;
        i += used;
    }
    return kind;
}

// Reads minutes and seconds from the digits after the decimal separator: 12.3456 means 12 degrees,
// 34 minutes, 56 seconds. Without seconds, the digits after the first two are a fraction of the
// minutes.
bool PackedDegrees(const std::string& number, const AngleStyle& style, bool seconds, double& degrees)
{
    std::string norm = number;
    std::string intPart, frac;
    std::size_t sep = std::string::npos;
    if (!style.number.decimalSeparator.empty())
        sep = norm.find(style.number.decimalSeparator);
    std::size_t sepLen = style.number.decimalSeparator.size();
    if (sep == std::string::npos && style.number.lenient) {
        sep = norm.find('.');
        sepLen = 1;
    }
    intPart = sep == std::string::npos ? norm : norm.substr(0, sep);
    frac = sep == std::string::npos ? std::string() : norm.substr(sep + sepLen);
    if (intPart.empty() && frac.empty())
        return false;
    // Also rejects a second separator, which is left over in the fraction.
    for (char c : intPart + frac)
        if (c < '0' || c > '9')
            return false;
    double d = intPart.empty() ? 0.0 : std::stod(intPart);
    // Missing digits count as zeros on the right, so 12.5 is 12 degrees 50 minutes, not 5.
    frac.resize(std::max<std::size_t>(frac.size(), seconds ? 4 : 2), '0');
    double m = std::stod(frac.substr(0, 2));
    double s = 0;
    std::string rest;
    if (seconds) {
        s = std::stod(frac.substr(2, 2));
        // Digits beyond the fourth are decimals of the seconds: 12.345678 gives 56.78 seconds.
        rest = frac.substr(4);
        if (!rest.empty())
            s += std::stod("0." + rest);
    } else {
        rest = frac.substr(2);
        if (!rest.empty())
            m += std::stod("0." + rest);
    }
    // Packed digits are not decimals, so 12.75 is refused for its 75 minutes.
    if (m >= 60.0 || s >= 60.0)
        return false;
    degrees = d + m / 60.0 + s / 3600.0;
    return true;
}

} // namespace

// Zero marks an unknown unit, and callers must test for it before dividing.
double UnitsPerCircle(int unit)
{
    switch (unit) {
    case 0: return kTwoPi;
    case 1: return 360.0;
    case 2: return 400.0;
    case 3: return 6400.0;
    default: return 0.0;
    }
}

// Ignores the sign, which FormatAngle adds afterwards.
bool FormatAngleMagnitude(double radians, const AngleStyle& style, std::string& text)
{
    const double perCircle = UnitsPerCircle(style.angleUnits);
    if (perCircle == 0.0 || !std::isfinite(radians))
        return false;
    const double v = std::fabs(radians) * perCircle / kTwoPi;
    const NumberStyle& ns = style.number;
    // Any unit but degrees, and any degree format other than 0 or 1, is written as a plain
    // decimal. Format 0 shows minutes and seconds, format 1 minutes only.
    if (style.angleUnits != 1 || style.angleFormat == 2 || (style.angleFormat != 0 && style.angleFormat != 1)) {
        std::string digits;
        bool zero = false;
        if (!FormatMagnitude(v, ns.decimalPlaces, ns, digits, zero))
            return false;
        if (style.showUnits)
            digits += style.angleUnits == 1 ? style.degreesSymbol : std::string(UnitSymbol(style.angleUnits));
        text = digits;
        return true;
    }
    const bool dms = style.angleFormat == 0;
    // The decimal places count the packed digits, so minutes and seconds use up four of them: a
    // setting of 6 leaves 2 for the fraction of the seconds. The result is held between 0 and 9.
    const int places = std::min(std::max(0, ns.decimalPlaces - (dms ? 4 : 2)), 9);
    const std::int64_t scale = Pow10(places);
    const double perDegree = (dms ? 3600.0 : 60.0) * static_cast<double>(scale);
    // Keeps the count below 2^53, where a double still holds every whole number exactly.
    if (v * perDegree > 9.0e15)
        return false;
    // Rounding once, before the split, means 60 can never appear as minutes or seconds: 29.99999
    // degrees without a fraction is 107999.964 seconds, rounds to 108000 and splits into 30, 00,
    // 00.
    const std::int64_t total = std::llround(v * perDegree);
    const std::int64_t degreeUnits = static_cast<std::int64_t>(perDegree);
    const std::int64_t d = total / degreeUnits;
    std::int64_t r = total % degreeUnits;
    std::string out = WholeDegrees(d, ns) + style.degreesSymbol;
    if (dms) {
        // With whole seconds, a total of 45296 gives 12 degrees and 2096 left, then 34 minutes and
        // 56 seconds.
        const std::int64_t minuteUnits = 60 * scale;
        out += TwoDigits(r / minuteUnits) + style.minutesSymbol;
        r %= minuteUnits;
        out += TwoDigits(r / scale) + FractionDigits(r % scale, places, ns) + style.secondsSymbol;
    } else {
        out += TwoDigits(r / scale) + FractionDigits(r % scale, places, ns) + style.minutesSymbol;
    }
    text = out;
    return true;
}

bool FormatAngle(double radians, const AngleStyle& style, std::string& text)
{
    std::string mag;
    if (!FormatAngleMagnitude(radians, style, mag))
        return false;
    // Judged on the written digits, so a tiny negative angle that rounds to zero carries no minus
    // sign.
    const bool nonZero = mag.find_first_of("123456789") != std::string::npos;
    text = WithSign(mag, radians < 0 && nonZero, style.number);
    return true;
}

bool ParseAngle(std::string_view text, const AngleStyle& style, double& radians)
{
    const double perCircle = UnitsPerCircle(style.angleUnits);
    if (perCircle == 0.0)
        return false;
    bool negative = false;
    std::string body;
    if (!SplitSign(text, style.number, negative, body))
        return false;
    double value = 0;
    if (style.angleUnits != 1) {
        std::string s = body;
        static const char* const grads[] = {"grads", "grad", "gon", "g"};
        static const char* const mils[] = {"mils", "mil"};
        static const char* const rads[] = {"rad"};
        if (style.number.lenient) {
            // Removes at most one unit word, and only when something stands before it, so a bare
            // "g" stays and is left to the number reader.
            auto strip = [&](const char* const* list, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    if (s.size() > std::string_view(list[i]).size() && EndsWithNoCase(s, list[i])) {
                        s = Trim(s.substr(0, s.size() - std::string_view(list[i]).size()));
                        return;
                    }
            };
            if (style.angleUnits == 2) strip(grads, 4);
            else if (style.angleUnits == 3) strip(mils, 2);
            else strip(rads, 1);
        } else if (style.showUnits && EndsWith(s, UnitSymbol(style.angleUnits))) {
            s = s.substr(0, s.size() - std::string_view(UnitSymbol(style.angleUnits)).size());
        }
        if (!ParseMagnitude(s, style.number, true, value))
            return false;
        // For example, 100 units of 400 to the circle become a quarter turn.
        radians = (negative ? -value : value) * kTwoPi / perCircle;
        return true;
    }

    // Degrees: up to three numbers with separators between and after them.
    std::vector<std::string> parts;
    // Entry k describes the separators after number k, with 0 when none follow.
    std::vector<int> kinds;
    std::size_t i = 0;
    const std::string_view s = body;
    while (i < s.size()) {
        std::size_t start = i, len = 0;
        while (i < s.size() && IsNumberChar(s, i, style.number, len))
            i += len;
        // No progress means that the text starts with a separator, since later rounds begin on a
        // number.
        if (i == start)
            return false;
        parts.emplace_back(s.substr(start, i - start));
        std::size_t sepStart = i;
        while (i < s.size() && !IsNumberChar(s, i, style.number, len))
            ++i;
        std::string_view sep = s.substr(sepStart, i - sepStart);
        int kind = sep.empty() ? 0 : SeparatorKind(sep, style);
        if (!sep.empty() && kind == 0)
            return false;
        kinds.push_back(kind);
        // Checked after each number, so a fourth one ends the reading at once.
        if (parts.size() > 3)
            return false;
    }
    if (parts.empty())
        return false;
    if (!style.number.lenient) {
        // The written form: the symbols in their places, nothing else.
        static const int expected[] = {1, 2, 4};
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // Only the last number may go without its symbol.
            const bool last = k + 1 == parts.size();
            if (kinds[k] != expected[k] && !(last && kinds[k] == 0))
                return false;
        }
    }
    if (parts.size() == 1) {
        // A degree mark makes a single number decimal: 12.5 with the mark is twelve and a half
        // degrees, while unmarked in format 0 it is packed and means 12 degrees 50 minutes.
        const bool marked = (kinds[0] & 1) != 0;
        if (style.angleFormat == 2 || marked || (style.angleFormat != 0 && style.angleFormat != 1)) {
            if (!ParseMagnitude(parts[0], style.number, true, value))
                return false;
        } else if (!PackedDegrees(parts[0], style, style.angleFormat == 0, value)) {
            return false;
        }
    } else {
        double numbers[3] = {0, 0, 0};
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const bool last = k + 1 == parts.size();
            if (!ParseMagnitude(parts[k], style.number, last, numbers[k]))
                return false;
        }
        // The degrees have no upper limit here; only minutes and seconds must stay below 60.
        if (numbers[1] >= 60.0 || numbers[2] >= 60.0)
            return false;
        // Parts that were not given remain 0, so two numbers mean degrees and minutes.
        value = numbers[0] + numbers[1] / 60.0 + numbers[2] / 3600.0;
    }
    radians = (negative ? -value : value) * kTwoPi / 360.0;
    return true;
}

} // namespace corecvt
