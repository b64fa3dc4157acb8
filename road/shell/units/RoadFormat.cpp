/*
 * Converts between the program's internal values (metres, degrees, radians, plain ratios) and the
 * text shown to or typed by the user. Units, angle style and gradient style are read from the
 * settings at call time, so the same value can print differently after a settings change. Parsers
 * undo the formatters' scaling: lengths are divided by the distance factor on output and
 * multiplied by it on input. A special null value stands for "unknown"; many formatters print it
 * as "?", and the number, distance and station parsers turn "?" back into it. Helpers that need a
 * fixed decimal point swap the global DecimalSeparator for a short scope.
 */
#include "road/shell/units/RoadFormat.h"

#include "road/shell/units/LangText.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr long double Null = RoadNull;
constexpr long double DegreesPerRadian = 57.295779513082320876798154814105170332L;
// The degree sign as one byte, as legacy texts hold it; ParseDMS works on texts where the UTF-8
// degree sign was brought to this byte.
constexpr char DegreeByte = '\xB0';

// Strips spaces only; tabs and other white space stay.
std::string TrimBlanks(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.substr(b, e - b);
}

// Sets the platform's decimal separator for the life of a scope.
class SeparatorScope {
public:
    // Saves the old separator before replacing it, so nested scopes unwind correctly. The
    // destructor also restores it when a conversion inside the scope throws.
    explicit SeparatorScope(char separator) : saved_(DecimalSeparator) { DecimalSeparator = separator; }
    ~SeparatorScope() { DecimalSeparator = saved_; }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    char saved_;
};

// Pads on the left with blanks to width, which is capped at 100; a longer text is never cut.
std::string Fixed(long double value, int decimals, int width = 0, char separator = '.')
{
    std::string s = FloatToStrFixedSep(value, decimals, separator);
    if (width > 100)
        width = 100;
    if (static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

// An empty text counts as not numeric, so callers may pass the result straight to stoi.
bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

// ---- Numbers ----

long double StrToFloatNoThousands(const std::string& text)
{
    // Blank text and "?" both mean unknown. Other text that is no number makes StrToFloat throw
    // EConvertError, which ParseStation and ParseDMS catch.
    const std::string t = TrimBlanks(text);
    if (t.empty() || t == "?")
        return Null;
    return StrToFloat(DeleteAll(std::string(1, ThousandSeparator), t));
}

long long StrToIntNoThousands(const std::string& text)
{
    // Unlike the float version this has no null result: blank text and "?" go to StrToInt as they
    // are.
    return StrToInt(DeleteAll(std::string(1, ThousandSeparator), text));
}

std::string FloatToStrFixed(int decimals, long double value)
{
    if (IsRoadNull(value))
        return "?";
    return FloatToStrF(value, ffFixed, 18, decimals);
}

long double StrToFloatDot(const std::string& text)
{
    if (TrimBlanks(text) == "?")
        return Null;
    // StrToFloat reads the global separator, so it is set to a point for this call whatever the
    // user's setting.
    SeparatorScope dot('.');
    return StrToFloat(text);
}

std::string FloatToStrDot(long double value)
{
    if (IsRoadNull(value))
        return "?";
    return FloatToStrGeneral(value, 15);
}

std::string FloatToStrFixedDot(int decimals, long double value)
{
    if (IsRoadNull(value))
        return "?";
    return FloatToStrFixedSep(value, decimals, '.');
}

std::string FloatToStrPadded(int width, int decimals, long double value)
{
    return Fixed(value, decimals, width, DecimalSeparator);
}

std::string DeleteAll(const std::string& part, const std::string& text)
{
    // An empty part would be found at the same position again and again, and the loop would never
    // end.
    if (part.empty())
        return text;
    std::string out;
    size_t pos = 0;
    // Copies the stretches between hits in one pass. Text that joins up after a removal is not
    // searched again: deleting "ab" from "aabb" leaves "ab".
    for (size_t hit; (hit = text.find(part, pos)) != std::string::npos; pos = hit + part.size())
        out.append(text, pos, hit - pos);
    out.append(text, pos, std::string::npos);
    return out;
}

// ---- Distances, areas, volumes ----

long double DistanceUnitFactor(int code)
{
    // The foot's length in metres comes from the settings, so the codes built on it follow that
    // choice, while codes 0 and 7 carry fixed lengths of their own.
    const long double foot = GetFootFactor();
    // The result is metres per unit. The mask drops the bit of value 128, so code 129 gives the
    // same factor as code 1.
    switch (code & 0x7F) {
    case 0: return 0.3048L;
    case 1: return 1;
    case 2: return 66 * foot;
    case 3: return 0.66L * foot;
    case 4: return 3 * foot;
    case 5: return 0.001L;
    case 6: return foot / 12;
    case 7: return 0.304800609601L;
    case 8: return 1000;
    case 9: return 5280 * foot;
    case 10: return 0.01L;
    default: return 1;
    }
}

long double CurrentDistanceFactor() { return DistanceUnitFactor(GetDistanceUnits()); }

std::string FormatDistance(TFloatFormat format, int precision, int decimals, long double metres)
{
    if (IsRoadNull(metres))
        return "?";
    // Dividing turns metres into the current unit: with code 8, 2500 metres gives 2.5.
    return FloatToStrF(metres / CurrentDistanceFactor(), format, precision, decimals);
}

std::string FormatDistanceWithUnit(long double metres)
{
    return FormatDistance(ffFixed, 20, 3, metres) + DistanceUnitSuffix();
}

std::string DistanceUnitSuffix()
{
    switch (GetDistanceUnits()) {
    case 1: return LoadLangString(20535);
    case 0: return LoadLangString(20536);
    default: return LoadLangString(20537);
    }
}

long double ParseDistance(const std::string& text)
{
    const long double v = StrToFloatNoThousands(text);
    // Null is returned before scaling, since multiplying it would give a number that no longer
    // tests as null.
    return IsRoadNull(v) ? v : v * CurrentDistanceFactor();
}

// Works the other way round from DistanceUnitFactor: this is units per square metre, to multiply
// by. With code 3, 25000 square metres times 0.0001 gives 2.5.
long double AreaUnitFactor(int code)
{
    const long double foot = GetFootFactor();
    switch (code) {
    case 0: return 1 / (foot * foot);
    case 1: return 1 / (foot * foot * 43560);
    case 2: return 1;
    case 3: return 0.0001L;
    case 4: return 0.0002544273151537214L;
    default: return 1;
    }
}

long double CurrentAreaFactor() { return AreaUnitFactor(GetAreaUnits()); }

// Also units per cubic metre, to multiply by; code 2 divides by 27 cubic feet, the volume of a
// cube 3 feet wide.
long double VolumeUnitFactor(int code)
{
    const long double foot = GetFootFactor();
    switch (code) {
    case 0: return 1;
    case 1: return 1 / (foot * foot * foot);
    case 2: return 1 / (27 * foot * foot * foot);
    default: return 1;
    }
}

long double CurrentVolumeFactor() { return VolumeUnitFactor(GetVolumeUnits()); }

// Casting a NaN or an out-of-range value to int is undefined in C++, so NaN becomes 0 and large
// values stop at plus or minus 2147483647. Other values are cut towards zero.
int ClampToInt(long double value)
{
    if (std::isnan(value))
        return 0;
    if (value > 2147483647.0L)
        return 2147483647;
    if (value < -2147483647.0L)
        return -2147483647;
    return static_cast<int>(value);
}

// ---- Stations ----

std::string FormatStationValue(int width, int decimals, int style, long double metres)
{
    // Unknown styles fall back to the plain number. Styles 0 and 1 print no mark, 2 splits at 100,
    // 3 and 4 split at 1000.
    if (style > 4 || style < 0)
        style = 1;
    // The sign is dropped here; FormatStationDot puts it in front.
    const long double x = std::fabs(metres / CurrentDistanceFactor());
    if (style <= 1)
        return Fixed(x, decimals, width);
    const int unit = style == 2 ? 100 : 1000;
    const std::string carry = style == 2 ? "200" : "2000";
    long long n = ClampToInt(x) / unit;
    // Adding one unit to the remainder keeps its leading zeros: in style 2, 1205.5 has n = 12 and
    // remainder 5.5, so 105.5 is printed and, without its first digit, gives "12+05.500" at three
    // decimals.
    std::string r = Fixed(std::fabs(x - static_cast<long double>(n) * unit) + unit, decimals);
    // Rounding can lift the remainder to a full unit. For 1299.9996 at three decimals, 199.9996
    // prints as "200.000", so n goes from 12 to 13 and the result is "13+00.000".
    if (r.compare(0, carry.size(), carry) == 0)
        ++n;
    return std::to_string(n) + (style == 4 ? "/" : "+") + r.substr(1);
}

std::string FormatStationDot(int decimals, long double metres)
{
    if (IsRoadNull(metres))
        return "?";
    // Positive stations start with a blank so that they line up with negative ones. The tiny limit
    // keeps a near-zero rounding residue from getting a minus sign.
    const std::string sign = metres < -5.4e-20L ? "-" : " ";
    return sign + FormatStationValue(decimals, decimals, ReadSysDatInteger(6314), metres);
}

std::string FormatStation(int decimals, long double metres)
{
    std::string s = FormatStationDot(decimals, metres);
    // The station is built with a point and changed to the user's separator only here, so both
    // versions share one layout.
    size_t p = s.find('.');
    if (p != std::string::npos)
        s[p] = DecimalSeparator;
    return s;
}

std::string FormatStationDefault(long double metres) { return FormatStation(3, metres); }

long double ParseStation(const std::string& text)
{
    std::string t = TrimBlanks(text);
    if (t.empty() || t == "?")
        return Null;
    const size_t sep = t.find(DecimalSeparator);
    size_t mark = t.find('+');
    if (mark == std::string::npos)
        mark = t.find('/');
    // A mark before the decimal separator is simply removed: "12+34.5" becomes "1234.5", which is
    // the same station whether it was split at 100 or at 1000.
    if (mark != std::string::npos && (sep == std::string::npos || mark < sep))
        t.erase(mark, 1);
    size_t start = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    size_t end = start;
    // Reading stops at the first character that is neither digit nor separator, so a unit typed
    // after the number is ignored.
    while (end < t.size() && ((t[end] >= '0' && t[end] <= '9') || t[end] == DecimalSeparator))
        ++end;
    // A text without any number at its start gives null, not zero.
    if (end == start)
        return Null;
    // A lone separator or a second one is no station either.
    try {
        return StrToFloatNoThousands(t.substr(0, end)) * CurrentDistanceFactor();
    } catch (const EConvertError&) {
        return Null;
    }
}

// ---- Angles ----

long double Normalised360(long double degrees)
{
    if (IsRoadNull(degrees) || !std::isfinite(degrees))
        return degrees;
    // fmod keeps the sign of its argument, so -30 stays -30 and needs the added turn to become
    // 330.
    long double a = std::fmod(degrees, 360.0L);
    if (a < 0)
        a += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which must come back as 0 to keep
    // the result below 360.
    if (a >= 360)
        a -= 360;
    return a;
}

long double Normalised180(long double degrees)
{
    if (IsRoadNull(degrees) || !std::isfinite(degrees))
        return degrees;
    long double a = Normalised360(degrees);
    // The range is -180 up to but not including 180: 270 becomes -90, and 180 itself becomes -180.
    if (a >= 180)
        a -= 360;
    return a;
}

void NormaliseDegrees360(long double& degrees) { degrees = Normalised360(degrees); }
void NormaliseDegrees180(long double& degrees) { degrees = Normalised180(degrees); }

namespace {

// Kind 1 gives 0 to 360, kind 2 gives -180 to 180, and other kinds leave the angle alone.
long double NormaliseByKind(int kind, long double degrees)
{
    if (kind == 1)
        return Normalised360(degrees);
    if (kind == 2)
        return Normalised180(degrees);
    return degrees;
}

}  // namespace

long double RadiansAsDegrees(int rangeKind, long double radians)
{
    if (IsRoadNull(radians))
        return radians;
    // An unknown range kind gives null here, whereas DegreesAsRadians converts the angle without
    // normalising it.
    if (rangeKind < 0 || rangeKind > 2)
        return Null;
    return NormaliseByKind(rangeKind, radians * DegreesPerRadian);
}

long double DegreesAsRadians(int rangeKind, long double degrees)
{
    if (IsRoadNull(degrees))
        return degrees;
    return NormaliseByKind(rangeKind, degrees) / DegreesPerRadian;
}

std::string DegreeSymbol() { return "\u00B0"; }

std::string FormatDMS(int decimals, int style, long double degrees)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 10)
        decimals = 10;
    const std::string sign = degrees < 0 ? "-" : "";
    const long double a = std::fabs(degrees);
    // Written as a negated test so that NaN, which fails every comparison, is also caught before
    // the cast to an integer.
    if (!(a <= 32767))
        return "?";
    long long deg = static_cast<long long>(a);
    const long double m = (a - deg) * 60;
    int min = static_cast<int>(m);
    long double sec = 0;
    {
        SeparatorScope dot('.');
        // Seconds are rounded by printing them and reading them back, so the carry below sees
        // exactly the value that will be shown. Fixed writes a point, hence the scope.
        sec = StrToFloat(Fixed((m - min) * 60, decimals));
    }
    // Carries rounded seconds upwards. 9.99999 degrees without decimals has 59 minutes and 59.964
    // seconds; these round to 60, and the result is 10 degrees, 00 minutes, 00 seconds.
    if (sec == 60) {
        sec = 0;
        if (++min == 60) {
            min = 0;
            ++deg;
        }
    }
    // Comes after the carry, so an angle just under 360 that rounds up shows 0 degrees.
    deg %= 360;
    char mins[8];
    std::snprintf(mins, sizeof mins, "%02d", min);
    // The width leaves room for two whole digits, the separator and the decimals; the padding
    // blank is then turned into a zero, so 5.2 prints as "05.2".
    std::string secs = Fixed(sec, decimals, decimals == 0 ? 2 : decimals + 3, DecimalSeparator);
    if (!secs.empty() && secs[0] == ' ')
        secs[0] = '0';
    std::string head = sign + std::to_string(deg) + DegreeSymbol() + mins + "'";
    if (style == 2)
        return head;
    // Style 1 leaves out seconds that are zero as printed; style 2 above leaves them out in any
    // case.
    if (style == 1) {
        const std::string zero = decimals == 0 ? "00" : "00" + std::string(1, DecimalSeparator) + std::string(decimals, '0');
        if (secs == zero)
            return head;
    }
    return head + secs + "\"";
}

namespace {

std::string AngleText(int units, int style, int decimals, long double a)
{
    if (units == 1) {
        if (IsRoadNull(a))
            return "?";
        // In unit 1, 90 degrees prints as 100; four extra decimals are shown beside the requested
        // ones.
        return Fixed(a / 0.9L, decimals + 4, decimals + 4, DecimalSeparator);
    }
    if (units == 0)
        return FormatDMS(decimals, style, a);
    return "";
}

}  // namespace

std::string FormatAngleValue(int azimuthFormat, int angleUnits, bool reverse, int rangeKind, int dmsStyle,
                             int decimals, long double degrees)
{
    if (IsRoadNull(degrees))
        return AngleText(angleUnits, dmsStyle, decimals, degrees);
    long double a = NormaliseByKind(rangeKind, degrees);
    switch (azimuthFormat) {
    // Writes a quadrant bearing, measured from north or south towards east or west. 120 degrees
    // gives 180 - 120 = 60 between S and E, and 300 gives 360 - 300 = 60 between N and W. Exactly
    // 90 falls in the N-E quadrant and 180 in the S-E one.
    case 1: {
        a = Normalised360(a);
        if (a <= 90)
            return "N" + AngleText(angleUnits, dmsStyle, decimals, a) + "E";
        if (a <= 180)
            return "S" + AngleText(angleUnits, dmsStyle, decimals, 180 - a) + "E";
        if (a <= 270)
            return "S" + AngleText(angleUnits, dmsStyle, decimals, a - 180) + "W";
        return "N" + AngleText(angleUnits, dmsStyle, decimals, 360 - a) + "W";
    }
    case 2:
        // Angles over 180 are measured backwards from a full turn: 270 prints as 90 with the
        // letter S, and in format 3 with W.
        return a > 180 ? AngleText(angleUnits, dmsStyle, decimals, 360 - a) + "S"
                       : AngleText(angleUnits, dmsStyle, decimals, a) + "N";
    case 3:
        return a > 180 ? AngleText(angleUnits, dmsStyle, decimals, 360 - a) + "W"
                       : AngleText(angleUnits, dmsStyle, decimals, a) + "E";
    default:
        // Only this plain format applies reverse; the lettered ones above ignore it. The half turn
        // is normalised again, so with kind 1, 270 becomes 90.
        if (reverse)
            a = NormaliseByKind(rangeKind, a + 180);
        return AngleText(angleUnits, dmsStyle, decimals, a);
    }
}

std::string FormatAngle(int azimuthFormat, int angleUnits, bool reverse, int decimals, long double degrees)
{
    return FormatAngleValue(azimuthFormat, angleUnits, reverse, 1, 0, decimals, degrees);
}

std::string FormatAzimuth(long double degrees)
{
    return FormatAngle(GetAzimuthFormat(), GetAngleUnits(), GetAzimuthFromSouth(), 0, degrees);
}

std::string FormatRadians(long double radians)
{
    const long double d = IsRoadNull(radians) ? radians : radians * DegreesPerRadian;
    return FormatDMS(0, 0, d);
}

// Reads degrees, minutes and seconds, either with marks or blanks between them or packed behind
// one decimal separator. ok tells whether the text was readable; in unit 1, blank text or "?"
// gives ok with a null result, so callers must test both.
long double ParseDMS(const std::string& text, int angleUnits, bool& ok)
{
    ok = false;
    if (angleUnits == 1) {
        try {
            const long double v = StrToFloatNoThousands(text);
            ok = true;
            return IsRoadNull(v) ? v : v * 0.9L;
        } catch (const EConvertError&) {
            return Null;
        }
    }
    // Bring the UTF-8 degree sign to its one-byte form.
    std::string t = text;
    // Each replacement shortens the text, so the loop ends.
    for (size_t p; (p = t.find(DegreeSymbol())) != std::string::npos;)
        t.replace(p, DegreeSymbol().size(), 1, DegreeByte);
    t = TrimBlanks(t);
    // The sign is remembered apart because the degrees are taken as absolute: "-0.30" means minus
    // 30 minutes, and its minus would be lost with a zero degree part.
    const bool negative = !t.empty() && t[0] == '-';
    const bool hasSeparator = t.find(DecimalSeparator) != std::string::npos;
    size_t dp = t.find(DegreeByte);
    // Without a degree sign the first blank takes its place, and the next one stands for the
    // minute mark: "12 34 56" is read as 12 degrees, 34 minutes, 56 seconds.
    if (dp == std::string::npos) {
        dp = t.find(' ');
        if (dp != std::string::npos)
            t[dp] = DegreeByte;
    }
    if (dp != std::string::npos && t.find('\'') == std::string::npos) {
        size_t blank = t.find(' ', dp + 1);
        if (blank != std::string::npos)
            t[blank] = '\'';
    }
    long double deg = 0, min = 0, sec = 0;
    std::string secText;
    try {
        if (dp != std::string::npos) {
            deg = std::fabs(StrToFloat(t.substr(0, dp)));
            const std::string rest = t.substr(dp + 1);
            if (!rest.empty()) {
                if (rest.size() == 1)
                    return Null;
                // Minutes must be exactly two digits; a single one is refused, as in the packed
                // form below.
                const std::string mins = rest.substr(0, 2);
                if (!AllDigits(mins))
                    return Null;
                min = std::stoi(mins);
                const size_t q = t.find('\'');
                secText = q != std::string::npos ? t.substr(q + 1) : rest.substr(2);
            }
        } else {
            // Packed form: the digits behind the separator are two of minutes, two of seconds,
            // then decimals of a second. With a point as separator, "12.345678" is 12 degrees, 34
            // minutes, 56.78 seconds, or about 12.58244 degrees.
            size_t p = t.find(DecimalSeparator);
            if (p == std::string::npos)
                p = t.size();
            if (p + 1 > 10)
                return Null;
            if (p > 0) {
                const std::string d = t.substr(0, p);
                // A sign alone before the separator leaves the degrees at zero and is not given to
                // StrToFloat.
                if (d != "-" && d != "+")
                    deg = std::fabs(StrToFloat(d));
            }
            const std::string rest = p < t.size() ? t.substr(p + 1) : std::string();
            if (!rest.empty()) {
                if (rest.size() < 2)
                    return Null;
                const std::string mins = rest.substr(0, 2);
                if (!AllDigits(mins))
                    return Null;
                min = std::stoi(mins);
                secText = rest.substr(2);
                if (secText.size() > 2)
                    secText.insert(2, 1, DecimalSeparator);
            }
        }
        if (dp != std::string::npos && !secText.empty()) {
            if (secText.size() == 1)
                return Null;
            // Seconds typed without a separator get one after two digits. For 56 followed by a
            // quote mark this gives a separator before the quote, so the steps below cut the quote
            // and then the separator left at the end.
            if (secText.size() > 2 && !hasSeparator)
                secText.insert(2, 1, DecimalSeparator);
            const size_t quote = secText.find('"');
            if (quote != std::string::npos)
                secText.erase(quote);
            if (!secText.empty() && secText.back() == DecimalSeparator)
                secText.pop_back();
        } else if (secText.size() == 1) {
            return Null;
        }
        if (!secText.empty()) {
            // The sign belongs to the whole angle, so a second one before the seconds is refused;
            // StrToFloat would accept it.
            if (secText[0] == '-' || secText[0] == '+')
                return Null;
            sec = StrToFloat(secText);
        }
    } catch (const EConvertError&) {
        return Null;
    }
    // Minutes and seconds of 60 or more are refused, not carried over.
    if (min > 59 || sec >= 60)
        return Null;
    long double v = deg + min / 60 + sec / 3600;
    ok = true;
    return negative ? -v : v;
}

long double ParseAngleText(const std::string& text, int azimuthFormat, int angleUnits, bool reverse,
                           long double minimum, long double maximum, int& error)
{
    // error stays 6 on every early return and becomes 0 only at the end.
    error = 6;
    std::string t = text;
    long n = -1, s = -1, e = -1, w = -1;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        long* pos = c == 'N' ? &n : c == 'S' ? &s : c == 'E' ? &e : c == 'W' ? &w : nullptr;
        if (pos) {
            // Only the first place of each letter is kept, for the order checks below. Letters
            // become blanks, so "N45E" leaves "45" after trimming.
            if (*pos < 0)
                *pos = static_cast<long>(i);
            c = ' ';
        }
        t[i] = c;
    }
    t = TrimBlanks(t);
    const bool letters = n >= 0 || s >= 0 || e >= 0 || w >= 0;
    // With letters, a blank still inside means a letter or space split the number. Without
    // letters, blanks are allowed, as ParseDMS takes them as separators.
    if (letters && t.find(' ') != std::string::npos)
        return Null;
    if (!letters && t.empty())
        return Null;
    long double a = 0;
    bool ok = false;
    if (azimuthFormat == 0 || azimuthFormat == 1) {
        if ((n >= 0 && s >= 0) || (e >= 0 && w >= 0))
            return Null;
        enum { NE, SE, SW, NW } quadrant = NE;
        if (n >= 0) {
            if (w >= 0 && w < n)
                return Null;
            quadrant = w >= 0 ? NW : NE;
        } else if (s >= 0) {
            if (e >= 0 && e < s)
                return Null;
            quadrant = e >= 0 ? SE : SW;
        } else if (w >= 0) {
            quadrant = SW;
        }
        // Letters alone name a compass direction: "SE" gives 135, "W" gives 270.
        if (t.empty()) {
            if (n >= 0)
                a = e >= 0 ? 45 : w >= 0 ? 315 : 0;
            else if (s >= 0)
                a = e >= 0 ? 135 : w >= 0 ? 225 : 180;
            else
                a = e >= 0 ? 90 : 270;
        } else {
            a = ParseDMS(t, angleUnits, ok);
            if (!ok || IsRoadNull(a))
                return Null;
            // A bearing towards east or west must lie within its quadrant, 0 to 90.
            if ((e >= 0 || w >= 0) && (a < 0 || a > 90))
                return Null;
            // Turns the bearing into an angle from north: S30E is 180 - 30 = 150, S30W is 180 + 30
            // = 210, N30W is 360 - 30 = 330.
            if (quadrant == SE)
                a = 180 - a;
            else if (quadrant == SW)
                a = 180 + a;
            else if (quadrant == NW)
                a = 360 - a;
        }
        if (reverse)
            a += 180;
    } else if (azimuthFormat == 2 || azimuthFormat == 3) {
        // Format 2 takes only N and S, format 3 only E and W; S or W then counts back from 360, as
        // FormatAngleValue writes them.
        if (azimuthFormat == 2 ? (e >= 0 || w >= 0) : (n >= 0 || s >= 0))
            return Null;
        a = ParseDMS(t, angleUnits, ok);
        if (!ok || IsRoadNull(a))
            return Null;
        if (azimuthFormat == 2 ? s >= 0 : w >= 0)
            a = 360 - a;
    } else {
        return Null;
    }
    // An angle inside the limits is left alone, so 360 stays 360 if the maximum allows it.
    // Otherwise whole turns are removed and one turn is added or taken: with limits -180 and 180,
    // 270 becomes -90.
    if (a < minimum || a > maximum) {
        a -= std::trunc(a / 360) * 360;
        if (a < minimum)
            a += 360;
        if (a > maximum)
            a -= 360;
    }
    error = 0;
    return a;
}

// ---- Gradients ----

std::string FormatGradient(int decimals, TGradientFormat format, long double value)
{
    // gfDefault follows the grade setting; gfRatio forces a ratio whatever the setting.
    const bool ratio = format == gfRatio || (format == gfDefault && GetGradeFormat() == 1);
    const int style = GetGradeRatioStyle();
    if (IsRoadNull(value))
        return "?";
    // Near-zero slopes are printed as zero before the division below, whose result would be huge.
    if (std::fabs(value) < 1e-6L)
        return ratio ? "0" : "0%";
    // This value marks a vertical slope. It is compared both as long double and as rounded to
    // double, because a value that was once stored in a double differs from the long double
    // constant.
    if (value == 99999999.999L || value == static_cast<long double>(99999999.999))
        return style == 1 ? "0:1" : "1:0";
    if (value == -99999999.999L || value == static_cast<long double>(-99999999.999))
        return style == 1 ? "0:-1" : "-1:0";
    if (!ratio)
        return Fixed(value * 100, decimals, 0, DecimalSeparator) + "%";
    const std::string sign = value >= 0 ? "1" : "-1";
    // The ratio shows the run for a rise of 1: 0.5 gives 2, printed as 2:1 in style 1 and 1:2
    // otherwise. The sign goes with the 1, so -0.5 gives 2:-1 or -1:2.
    const std::string r = Fixed(1 / std::fabs(value), decimals, 0, DecimalSeparator);
    return style == 1 ? r + ":" + sign : sign + ":" + r;
}
