/*
 * Writes angles given in radians as text and reads such text back, in radians, grads, mils or
 * degrees. Both directions scale through the units in a full circle, and degrees can also take a
 * packed or marked form with minutes and seconds. Writing rounds once to a whole count of the
 * smallest unit shown and then divides it up. Reading takes off the sign, cuts the rest into
 * numbers and marks, gives each number its place and sums. The output text or angle is assigned
 * only on success, so after a false return the caller's value is unchanged.
 */
#include "base/converter/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace corecvt {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

std::string TwoDigits(std::int64_t v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Expects frac below 10^width and restores the leading zeros an integer loses: frac 5 at width 3
// gives 005 after the separator. With trailingZeros 0, 500 becomes 5, and a zero fraction gives
// nothing at all, not even the separator.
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

std::string WholeDegrees(std::int64_t d, const NumberStyle& style)
{
    std::string digits;
    bool zero = false;
    NumberStyle whole = style;
    whole.trailingZeros = -1;
    FormatMagnitude(static_cast<double>(d), 0, whole, digits, zero);
    return digits;
}

// Degrees get an empty string here because their symbol comes from the style.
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
// The two-apostrophe entry begins with the minute mark, so it relies on the longest match in
// ReadSeparator to be taken as seconds.
const char* const kSecondMarks[] = {"\"", "\xE2\x80\xB3", "''", "\xE2\x80\x9D", "s", "S"};
// These separate numbers without naming a unit, so a lenient 12-34-56 reads as three unmarked
// numbers that take their places by order.
const char* const kPlainMarks[] = {" ", "\t", "-", ":", "/"};

// Length of the decimal point at s[i] (the style's separator, or when lenient a full stop); 0 when
// none is there.
std::size_t PointAt(std::string_view s, std::size_t i, const NumberStyle& style)
{
    std::string_view rest = s.substr(i);
    if (!style.decimalSeparator.empty() && StartsWith(rest, style.decimalSeparator))
        return style.decimalSeparator.size();
    if (style.lenient && s[i] == '.')
        return 1;
    return 0;
}

bool IsDigitAt(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// Length of the number that starts at s[i]: digits, group separators standing between a digit and
// a full group of digits (only in the first number, the degrees), and decimal points. The number's
// form is checked when it is read.
std::size_t NumberLength(std::string_view s, std::size_t i, const NumberStyle& style, bool first)
{
    // A group size of 0 switches grouping off, so after the degrees a group separator ends the
    // number.
    const std::size_t g = first ? GroupSizeForReading(style, true) : 0;
    const std::string& sep = style.groupingSeparator;
    std::size_t j = i;
    while (j < s.size()) {
        if (IsDigitAt(s, j)) {
            ++j;
            continue;
        }
        if (std::size_t p = PointAt(s, j, style)) {
            j += p;
            continue;
        }
        // With a comma as separator and groups of three, 1,234 is taken whole, while 1,23 stops
        // after the 1 and leaves the comma to be judged as a separator.
        if (g > 0 && j > i && IsDigitAt(s, j - 1) && StartsWith(s.substr(j), sep)) {
            std::size_t k = j + sep.size(), digits = 0;
            while (IsDigitAt(s, k)) {
                ++k;
                ++digits;
            }
            if (digits == g) {
                j = k;
                continue;
            }
        }
        break;
    }
    return j - i;
}

// What follows a number: none, or exactly one unit mark (1 degrees, 2 minutes, 4 seconds) with
// blanks or plain separators around it when lenient. attached: the mark touches the number.
// False when the text holds anything else or more than one unit mark.
bool ReadSeparator(std::string_view sep, const AngleStyle& style, int& mark, bool& attached)
{
    mark = 0;
    attached = false;
    std::size_t i = 0;
    while (i < sep.size()) {
        std::string_view rest = sep.substr(i);
        std::size_t used = 0;
        int k = 0;
        // The longest match wins whatever the order of the tries. At equal length the first one
        // tried stays, so the style's own symbols go before the lenient lists.
        auto tryMark = [&](std::string_view m, int bit) {
            if (!m.empty() && m.size() > used && StartsWith(rest, m)) {
                used = m.size();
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
        // Besides refusing unknown text, this guarantees that i advances on each round.
        if (used == 0)
            return false;
        if (k != 8) {
            if (mark != 0)
                return false;   // a second unit mark after one number
            mark = k;
            // True only when the mark is the very first thing after the number; a blank before it
            // makes this false.
            attached = i == 0;
        }
        i += used;
    }
    return true;
}

bool PackedDegrees(const std::string& number, const AngleStyle& style, bool seconds, double& degrees)
{
    std::string norm;
    // An exponent is refused because the digits after the point are taken by position.
    if (!NormaliseNumber(number, style.number, true, norm) || norm.find('e') != std::string::npos)
        return false;
    const std::size_t sep = norm.find('.');
    const std::string intPart = sep == std::string::npos ? norm : norm.substr(0, sep);
    std::string frac = sep == std::string::npos ? std::string() : norm.substr(sep + 1);
    double d = intPart.empty() ? 0.0 : std::stod(intPart);
    // Missing digits count as zeros on the right: 12.5 becomes 12.5000, which is 50 minutes and
    // not 5. The padding also keeps the substr calls below within range.
    frac.resize(std::max<std::size_t>(frac.size(), seconds ? 4 : 2), '0');
    double m = std::stod(frac.substr(0, 2));
    double s = 0;
    std::string rest;
    if (seconds) {
        s = std::stod(frac.substr(2, 2));
        rest = frac.substr(4);
        if (!rest.empty())
            s += std::stod("0." + rest);
    } else {
        rest = frac.substr(2);
        if (!rest.empty())
            m += std::stod("0." + rest);
    }
    // Digits such as 12.75 are refused here, since 75 minutes is no valid packed value.
    if (m >= 60.0 || s >= 60.0)
        return false;
    degrees = d + m / 60.0 + s / 3600.0;
    return true;
}

} // namespace

// The 0.0 for an unknown unit is a signal: callers must test it before dividing by the result.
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

// Works on the absolute value; the sign is left to FormatAngle.
bool FormatAngleMagnitude(double radians, const AngleStyle& style, std::string& text)
{
    const double perCircle = UnitsPerCircle(style.angleUnits);
    if (perCircle == 0.0 || !std::isfinite(radians))
        return false;
    const double v = std::fabs(radians) * perCircle / kTwoPi;
    const NumberStyle& ns = style.number;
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
    // decimalPlaces counts packed digits, so the first four (two without seconds) are the minutes
    // and seconds themselves. Six places with seconds leave two decimals on the seconds. The cap
    // of 9 keeps Pow10 and the products below within 64 bits.
    const int places = std::min(std::max(0, ns.decimalPlaces - (dms ? 4 : 2)), 9);
    const std::int64_t scale = Pow10(places);
    const double perDegree = (dms ? 3600.0 : 60.0) * static_cast<double>(scale);
    // Stays just under 2^53, where a double still holds every whole number exactly. With nine
    // decimals on the seconds the limit is 2500 degrees.
    if (v * perDegree > 9.0e15)
        return false;
    // Rounding before splitting lets a carry run through all the parts: 0.99999 degrees is
    // 3599.964 seconds, rounds to 3600 and is written as 1 degree 00 00, never as 60 seconds.
    // Likewise 45296 seconds split into 12, 34 and 56.
    const std::int64_t total = std::llround(v * perDegree);
    const std::int64_t degreeUnits = static_cast<std::int64_t>(perDegree);
    const std::int64_t d = total / degreeUnits;
    std::int64_t r = total % degreeUnits;
    std::string out = WholeDegrees(d, ns) + style.degreesSymbol;
    if (dms) {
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
    // Looks at the written digits rather than the angle, so a small negative angle that rounds to
    // zero is not passed on as negative.
    const bool nonZero = mag.find_first_of("123456789") != std::string::npos;
    text = WithSign(mag, radians < 0 && nonZero, style.number);
    return true;
}

bool ParseAngle(std::string_view text, const AngleStyle& style, double& radians, AngleReading* reading)
{
    // Reset before anything can fail. It is filled only for degrees, and a text refused at a later
    // step can still leave it filled.
    if (reading)
        *reading = AngleReading();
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
        radians = (negative ? -value : value) * kTwoPi / perCircle;
        return true;
    }

    // Degrees: up to three numbers, each followed by the mark that decides what it is (degrees,
    // minutes, seconds); marks come in that order and once each. A number without a mark takes the
    // place after the one before it. Only the last number may have a fraction.
    struct Part {
        std::string number;
        int mark;
        bool attached;
    };
    std::vector<Part> parts;
    std::size_t i = 0;
    const std::string_view s = body;
    while (i < s.size()) {
        // Still empty parts mean this is the degrees number, the one place where grouping is
        // accepted.
        const std::size_t len = NumberLength(s, i, style.number, parts.empty());
        if (len == 0)
            return false;
        Part part{std::string(s.substr(i, len)), 0, false};
        i += len;
        const std::size_t sepStart = i;
        // The separator runs up to the next digit or decimal point, so a number may begin with its
        // point.
        while (i < s.size() && !IsDigitAt(s, i) && PointAt(s, i, style.number) == 0)
            ++i;
        if (!ReadSeparator(s.substr(sepStart, i - sepStart), style, part.mark, part.attached))
            return false;
        parts.push_back(std::move(part));
        if (parts.size() > 3)
            return false;
    }
    if (parts.empty())
        return false;
    if (reading) {
        reading->numbers = static_cast<int>(parts.size());
        reading->marked = 0;
        for (const Part& p : parts)
            reading->marked += p.mark != 0 ? 1 : 0;
        reading->lastMarkAttached = parts.back().mark != 0 && parts.back().attached;
    }
    // Places 0 degrees, 1 minutes, 2 seconds.
    int places[3] = {0, 0, 0};
    int place = -1;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const int mark = parts[k].mark;
        // An unmarked number follows the previous place, and a marked one may skip ahead: a
        // lenient 12 degrees 30 seconds gets places 0 and 2. Going back or repeating a place fails
        // the next test.
        const int p = mark == 1 ? 0 : mark == 2 ? 1 : mark == 4 ? 2 : place + 1;
        if (p <= place || p > 2)
            return false;
        if (!style.number.lenient) {
            // The written form: the marks in their places, the last one may be left out.
            const bool last = k + 1 == parts.size();
            if (p != static_cast<int>(k) || (mark == 0 && !last))
                return false;
        }
        places[k] = p;
        place = p;
    }
    // A lone number changes meaning with its mark: in formats 0 and 1 a bare 12.5 is packed, 12
    // degrees 50 minutes, while 12.5 with a degree mark goes to the other branch as decimal
    // degrees.
    if (parts.size() == 1 && parts[0].mark == 0) {
        if (style.angleFormat == 0 || style.angleFormat == 1) {
            if (!PackedDegrees(parts[0].number, style, style.angleFormat == 0, value))
                return false;
        } else if (!ParseMagnitude(parts[0].number, style.number, true, value)) {
            return false;
        }
    } else {
        static const double perDegree[] = {1.0, 60.0, 3600.0};
        value = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const bool last = k + 1 == parts.size();
            double v = 0;
            if (!ParseMagnitude(parts[k].number, style.number, last, v))
                return false;
            // Minutes and seconds below a larger unit stay under 60.
            if (k > 0 && v >= 60.0)
                return false;
            value += v / perDegree[places[k]];
        }
    }
    radians = (negative ? -value : value) * kTwoPi / 360.0;
    return true;
}

} // namespace corecvt
