// Angle converter: formatting and parsing.
#include "coordsys/records/values/tAngleConverter.h"

#include "geodesy/engine/geo_value_strings.h"

#include <cmath>
#include <cstdlib>

namespace vorna {

namespace {

// The stored value is in radians. The PerRadian factors are used when writing text and the
// RadiansPer factors when reading it, so both factors of a unit must change together.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kSecondsPerRadian = 206264.80624709636;
constexpr double kGradsPerRadian = 63.66197723675814;
constexpr double kMilsPerRadian = 1018.5916357881301;
constexpr double kRadiansPerSecond = 4.84813681109536e-6;
constexpr double kRadiansPerGrad = 0.015707963267948967;
constexpr double kRadiansPerMil = 0.0009817477042468104;
constexpr double kTwoPi = 6.283185307179586;

// The null marker passes through unscaled; multiplied, it would no longer compare equal to
// kGeoNull and would be taken for a real angle.
double acScale(double v, double factor) { return v == kGeoNull ? v : v * factor; }

// Sign marks are cut to one character because the width padding in DmsAsWideText counts a sign as
// exactly one.
tWideString acFirst(const tWideString& s) { return s.empty() ? tWideString() : tWideString(1, s[0]); }

char16_t acUpperFirst(const tWideString& s) { return s.empty() ? char16_t(0) : UpperChar(s[0]); }

// Counts matches that do not overlap. The search moves on by the pattern's size, so the pattern
// must not be empty; DmsFromWideText tests for that before calling.
std::size_t acCount(const tWideString& s, const tWideString& pattern)
{
    std::size_t n = 0, at = 0;
    while (Find(s, pattern, at, at)) {
        ++n;
        at += pattern.size();
    }
    return n;
}

// A component made of digits with an optional "." fraction; false when it is not one.
bool acReadComponent(const tWideString& t, double& v)
{
    // An absent component succeeds and leaves v alone, so the caller's starting 0 stands for
    // missing minutes or seconds.
    if (t.empty())
        return true;
    std::string ascii;
    std::size_t digits = 0, points = 0;
    for (char16_t c : t) {
        // Signs, exponents and spaces are refused here, before strtod could accept them. It also
        // means only ASCII reaches the narrowing cast below.
        if (IsAsciiDigit(c))
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    // "5." and ".5" pass, while a lone "." has no digit and fails.
    if (digits == 0 || points > 1)
        return false;
    v = std::strtod(ascii.c_str(), nullptr);
    // A digit string too long for a double becomes infinity and is refused.
    return std::isfinite(v);
}

}  // namespace

tWideString tAngleConverter::ToWideText(const tCharString& t) { return ToWide(t); }
tCharString tAngleConverter::ToNarrowText(const tWideString& t) { return ToNarrow(t); }

tConverter* tAngleConverter::IsKindOf(std::int16_t code)
{
    return isKind(code, {kNumberConverterType, kRealConverterType, kAngleConverterType}) ? this : nullptr;
}

// Latitude and longitude force sign display 0, the mode in which DmsAsWideText writes a mark for
// positive values too, so N or E is shown as well as S or W. The setting stays at 0 if another
// format is chosen later.
void tAngleConverter::AngleFormat(std::int32_t code)
{
    angleFormat_ = code;
    if (code == kAngleLatitude || code == kAngleLongitude)
        SignDisplay(0);
}

// Brings an angle in radians into the range from 0 up to a full turn, leaving null as it is.
double tAngleConverter::NormaliseAzimuth(double x)
{
    if (x == kGeoNull)
        return x;
    // fmod keeps the sign of its input, so a negative remainder needs one turn added: -90 degrees
    // becomes 270.
    double r = std::fmod(x, kTwoPi);
    if (r < 0)
        r += kTwoPi;
    // A tiny negative angle such as -1e-9 lands just under a full turn after the addition;
    // snapping it to 0 keeps it from showing as 360 degrees.
    if (std::fabs(r - kTwoPi) < 1e-7)
        r = 0;
    return r;
}

tWideString tAngleConverter::AsWideText() const
{
    switch (angleFormat_) {
    case kAngleSignedDms:
    case kAngleLatitude:
    case kAngleLongitude: return DmsAsWideText();
    case kAngleGrads: return GradsAsWideText();
    case kAngleAzimuth: return AzimuthAsWideText();
    case kAngleBearing: return BearingAsWideText();
    case kAngleSeconds: return SecondsAsWideText();
    case kAngleMils: return MilsAsWideText();
    case kAngleRadians: return FormatReal(Value());
    default: return tWideString();
    }
}

tWideString tAngleConverter::DmsAsWideText() const { return DmsAsWideText(acScale(Value(), kDegreesPerRadian)); }

// Takes degrees, not radians. It works on the magnitude and adds the sign or hemisphere letter at
// the end, so bearings can pass in a plain quadrant angle.
tWideString tAngleConverter::DmsAsWideText(double d) const
{
    const tFormatSymbols& sym = Symbols();
    if (d == kGeoNull || !std::isfinite(d))
        return sym.NullText();
    const double a = std::fabs(d);
    // Style 0 shows degrees, minutes and seconds, style 1 degrees and minutes, and style 2 degrees
    // alone.
    const bool showMinutes = degreeStyle_ != 2;
    const bool showSeconds = degreeStyle_ == 0;
    double deg = a, min = 0, sec = 0;
    if (showMinutes) {
        deg = std::floor(a);
        min = (a - deg) * 60;
        if (showSeconds) {
            sec = (min - std::floor(min)) * 60;
            min = std::floor(min);
            // Carries are decided on the rounded figure so that 60 is not printed. If Round takes
            // 59.9999 seconds to 60, then 10 degrees 59 minutes 59.9999 becomes 60 minutes and
            // -0.0001 seconds, and the next test turns that into 11 degrees 0 minutes. Seconds
            // must therefore be carried before minutes.
            if (Round(sec) >= 60) {
                min += 1;
                sec -= 60;
            }
        }
        if (Round(min) >= 60) {
            deg += 1;
            min -= 60;
        }
    }

    // Each component is printed by a scratch converter; only the last one shown is rounded.
    tRealConverter part(kGeoNull);
    part.SignDisplay(2);
    part.Notation(0);
    part.SetSymbols(sym);
    part.DecimalFill(DecimalFill());
    part.LeadingZeros(LeadingZeros());
    part.DecimalPlaces(0);
    part.Rounding(0);
    part.DecimalFillSize(0);
    auto takeDecimals = [&] {
        part.DecimalPlaces(DecimalPlaces());
        part.Rounding(Rounding());
    };

    if (degreeStyle_ == 2)
        takeDecimals();
    tWideString text = part.FormatReal(deg) + sym.DegreeMark();
    // Changed only after the degrees are printed, so degrees follow this converter's own leading
    // zero setting while minutes and seconds follow twoDigitMinutes_.
    part.LeadingZeros(twoDigitMinutes_ ? 2 : 1);
    if (showMinutes) {
        if (degreeStyle_ == 1)
            takeDecimals();
        text += part.FormatReal(min) + sym.MinuteMark();
    }
    if (showSeconds) {
        takeDecimals();
        text += part.FormatReal(sec) + sym.SecondMark();
    }

    tWideString negativeSign, positiveSign;
    switch (angleFormat_) {
    case kAngleSignedDms:
        negativeSign = acFirst(sym.MinusSign());
        positiveSign = acFirst(sym.PlusSign());
        break;
    case kAngleLatitude:
        negativeSign = acFirst(sym.South());
        positiveSign = acFirst(sym.North());
        break;
    case kAngleLongitude:
        negativeSign = acFirst(sym.West());
        positiveSign = acFirst(sym.East());
        break;
    default: break;
    }
    // The sign depends on the finished text: a small negative angle that prints as all zeros is
    // treated as positive, which avoids a "-0" or a zero latitude marked S.
    const bool negative = d < 0 && HasNonZeroDigit(text);
    tWideString sign;
    if (SignDisplay() == 0)
        sign = negative ? negativeSign : positiveSign;
    else if (SignDisplay() == 1 && negative)
        sign = negativeSign;
    // Computed in signed arithmetic, so text longer than the width gives a negative count and no
    // padding instead of wrapping to a huge one. With width 10, a sign and 8 characters of text,
    // one zero is added.
    const std::int64_t zeros = static_cast<std::int64_t>(Width()) - (sign.empty() ? 0 : 1) - static_cast<std::int64_t>(text.size());
    if (zeros > 0)
        text.insert(0, static_cast<std::size_t>(zeros), u'0');
    // The zeros are already in the text, so a plus or minus stands before them; hemisphere letters
    // follow the angle.
    return angleFormat_ == kAngleSignedDms ? sign + text : text + sign;
}

tWideString tAngleConverter::SecondsAsWideText() const { return FormatReal(acScale(Value(), kSecondsPerRadian)); }
tWideString tAngleConverter::GradsAsWideText() const { return FormatReal(acScale(Value(), kGradsPerRadian)); }
tWideString tAngleConverter::MilsAsWideText() const { return FormatReal(acScale(Value(), kMilsPerRadian)); }

// Turn is applied to the radian value before scaling. AzimuthFromWideText applies the same Turn on
// reading, so the two agree only while Turn undoes itself.
tWideString tAngleConverter::AzimuthAsWideText() const
{
    return DmsAsWideText(acScale(orientation_.Turn(Value()), kDegreesPerRadian));
}

tWideString tAngleConverter::BearingAsWideText() const
{
    if (!quadrantBearings_)
        return AzimuthAsWideText();
    const tFormatSymbols& sym = Symbols();
    if (IsNull())
        return sym.NullText();
    const double b = NormaliseAzimuth(Value()) * kDegreesPerRadian;
    // The quadrant follows the angle as shown, so that 90, 180 and 270 fall on the side the
    // text shows.
    double c = b;
    // The value is formatted and read back to get the angle as displayed; c only picks the
    // quadrant, and b is still what gets printed. If b is a hair over 180 but shows as 180, the
    // south-east branch is taken and 180 - b is slightly negative, which DmsAsWideText prints by
    // magnitude. A failed or null read falls back to b.
    if (ParseReal(FormatReal(b), c).Failed() || c == kGeoNull)
        c = b;
    // Shared boundaries are settled by the order of the tests below: 90 gives north-east, 180
    // south-east with angle 0, and 270 north-west with angle 90.
    const bool north = (c >= 0 && c <= 90) || (c >= 270 && c <= 360);
    const bool south = c > 90 && c < 270;
    const bool east = c >= 0 && c <= 180;
    const bool west = c > 180 && c <= 360;
    if (north && east)
        return sym.North() + DmsAsWideText(b) + sym.East();
    if (north && west)
        return sym.North() + DmsAsWideText(360 - b) + sym.West();
    if (south && east)
        return sym.South() + DmsAsWideText(180 - b) + sym.East();
    if (south && west)
        return sym.South() + DmsAsWideText(b - 180) + sym.West();
    return sym.NullText();
}

// Plain parsing reads numbers without hemisphere letters, bearing letters or the orientation turn.
// Otherwise signed DMS, grads, bearings and mils go through BearingFromWideText, which looks for
// letters first. An unknown format reports success and leaves the value unchanged.
tFormatError tAngleConverter::FromWideText(const tWideString& text)
{
    if (plainParse_) {
        switch (angleFormat_) {
        case kAngleGrads: return GradsFromWideText(text);
        case kAngleSeconds: return SecondsFromWideText(text);
        case kAngleMils: return MilsFromWideText(text);
        case kAngleRadians: return tRealConverter::FromWideText(text);
        default: return DmsFromWideText(text);
        }
    }
    switch (angleFormat_) {
    case kAngleLatitude: return LatitudeFromWideText(text);
    case kAngleLongitude: return LongitudeFromWideText(text);
    case kAngleAzimuth: return AzimuthFromWideText(text);
    case kAngleSeconds: return SecondsFromWideText(text);
    case kAngleRadians: return tRealConverter::FromWideText(text);
    case kAngleSignedDms:
    case kAngleGrads:
    case kAngleBearing:
    case kAngleMils: return BearingFromWideText(text);
    default: return tFormatError(kFormatOk);
    }
}

tFormatError tAngleConverter::DmsFromWideText(const tWideString& text)
{
    const tFormatSymbols& sym = Symbols();
    tWideString p = Strip(text, 2, u' ', 1);
    if (IsNullText(p)) {
        setValueUnchecked(kGeoNull);
        return tFormatError(kFormatOk);
    }
    // Counted over the whole text, so at most one component may carry a fraction.
    if (!sym.DecimalPoint().empty() && acCount(text, sym.DecimalPoint()) >= 2)
        return tFormatError(kFormatInvalidAngle);
    const bool negative = TakeSign(p);
    tWideString deg = TakeNumber(p);
    if (deg.empty())
        return tFormatError(kFormatInvalidAngle);
    deg = ReplaceAll(deg, sym.DecimalPoint(), u".");

    tWideString min, sec;
    if (!p.empty()) {
        // At most one separator character may stand between components, and at most one may trail
        // the seconds.
        if (TakeNonDigits(p).size() > 1)
            return tFormatError(kFormatInvalidAngle);
        min = ReplaceAll(TakeNumber(p), sym.DecimalPoint(), u".");
        if (!p.empty()) {
            if (TakeNonDigits(p).size() > 1)
                return tFormatError(kFormatInvalidAngle);
            sec = ReplaceAll(TakeNumber(p), sym.DecimalPoint(), u".");
            if (p.size() > 1)
                return tFormatError(kFormatInvalidAngle);
        }
    }

    const std::size_t point = FindChar(deg, u'.');
    // The locale's decimal mark has been replaced by "." at this point. A fraction on the degrees
    // is either packed minutes and seconds or true decimal degrees, depending on the style, so
    // separate minutes or seconds alongside it are refused.
    if (point < deg.size()) {
        if (!min.empty() || !sec.empty())
            return tFormatError(kFormatInvalidDecimalAngle);
        const tWideString f = Mid(deg, point + 1);
        if (degreeStyle_ == 0) {
            // Packed degrees.minutes seconds: DDD.MMSS[fraction of seconds].
            if ((f.size() == 1 && f != u"0") || f.size() == 3)
                return tFormatError(kFormatDecimalSeconds);
            // 12.304567 splits into 12 degrees, 30 minutes and 45.67 seconds. Fractions of one or
            // three digits are refused above because "12.3" could mean 3 or 30 minutes; "12.0" is
            // unambiguous and passes.
            deg.resize(point);
            min = Mid(f, 0, 2);
            sec = Mid(f, 2, 2);
            if (f.size() > 4)
                sec += u"." + Mid(f, 4);
        } else if (degreeStyle_ == 1) {
            // Packed degrees.minutes: DDD.MM[fraction of minutes].
            if (f.size() == 1 && f != u"0")
                return tFormatError(kFormatDecimalMinutes);
            // 12.305 becomes 12 degrees 30.5 minutes. In style 2 neither branch runs and the
            // degrees keep their decimal fraction.
            deg.resize(point);
            min = Mid(f, 0, 2);
            if (f.size() > 2)
                min += u"." + Mid(f, 2);
        }
    }

    double d = 0, m = 0, s = 0;
    if (!acReadComponent(deg, d) || !acReadComponent(min, m) || !acReadComponent(sec, s))
        return tFormatError(kFormatInvalidAngle);
    // The factors are 1/60 and 1/3600. The sign is applied to the sum, so that -12 30 means -12.5
    // and not -11.5.
    double degrees = d + m * 0.016666666666666666 + s * 0.0002777777777777778;
    if (negative)
        degrees = -degrees;
    if (SetValue(degrees * kRadiansPerDegree) != 0)
        return tFormatError(kFormatTooLarge);
    return tFormatError(kFormatOk);
}

// Shared by the units read as a single number. On a parse failure SetValue is not called, so the
// old value stays, and a null result is stored as null.
tFormatError tAngleConverter::scaledFrom(const tWideString& text, double radiansPerUnit)
{
    double v = Value();
    tFormatError e = ParseReal(text, v);
    if (!e.Failed())
        SetValue(acScale(v, radiansPerUnit));
    return e;
}

tFormatError tAngleConverter::SecondsFromWideText(const tWideString& text) { return scaledFrom(text, kRadiansPerSecond); }
tFormatError tAngleConverter::GradsFromWideText(const tWideString& text) { return scaledFrom(text, kRadiansPerGrad); }
tFormatError tAngleConverter::MilsFromWideText(const tWideString& text) { return scaledFrom(text, kRadiansPerMil); }

tFormatError tAngleConverter::hemisphereFrom(const tWideString& text, bool latitude)
{
    const tFormatSymbols& sym = Symbols();
    tWideString p = Strip(text, 2, u' ', 1);
    if (IsNullText(p)) {
        setValueUnchecked(kGeoNull);
        return tFormatError(kFormatOk);
    }
    p = ToUpper(p);
    const tWideString positive = ToUpper(latitude ? sym.North() : sym.East());
    const tWideString negativeText = ToUpper(latitude ? sym.South() : sym.West());
    const char16_t negativeLetter = negativeText.empty() ? char16_t(0) : negativeText[0];
    // The negative letter counts at either end, so both "S12 30" and "12 30S" are south. It has to
    // be noted before the letters are stripped.
    const bool negative = negativeLetter != 0 && (p.front() == negativeLetter || p.back() == negativeLetter);
    p = Strip(Strip(p, 2, positive, 1), 2, negativeText, 1);

    // A copy does the parsing with the same symbols and degree style, so this object is untouched
    // if the text is bad. "12 30S" reads as 12.5 degrees and is stored as about -0.218 radians.
    tAngleConverter reader(*this);
    reader.AngleFormat(kAngleSignedDms);
    reader.PlainParse(1);
    tFormatError e = reader.DmsFromWideText(p);
    if (e.Failed())
        return e;
    if (!reader.IsNull())
        SetValue(negative ? -reader.Value() : reader.Value());
    return tFormatError(kFormatOk);
}

tFormatError tAngleConverter::AzimuthFromWideText(const tWideString& text)
{
    tFormatError e = DmsFromWideText(text);
    if (!e.Failed())
        setValueUnchecked(orientation_.Turn(Value()));
    return e;
}

tFormatError tAngleConverter::BearingFromWideText(const tWideString& text)
{
    const tFormatSymbols& sym = Symbols();
    tWideString p = ToUpper(Strip(text, 2, u' ', 1));
    if (IsNullText(p)) {
        setValueUnchecked(kGeoNull);
        return tFormatError(kFormatOk);
    }
    // Symbols are compared by their upper-case first letter, matching the upper-cased text; an
    // empty symbol gives 0 and is skipped.
    const char16_t letters[4] = {acUpperFirst(sym.North()), acUpperFirst(sym.South()), acUpperFirst(sym.East()),
                                 acUpperFirst(sym.West())};
    bool lettered = false;
    for (char16_t l : letters)
        if (l != 0 && (p.front() == l || p.back() == l))
            lettered = true;
    // Without a letter at either end the text is a plain number in the unit of the current format,
    // with DMS passing through the orientation turn.
    if (!lettered) {
        if (angleFormat_ == kAngleGrads)
            return GradsFromWideText(p);
        if (angleFormat_ == kAngleMils)
            return MilsFromWideText(p);
        return AzimuthFromWideText(p);
    }
    return BearingFromLetters(p);
}

// Reads a quadrant bearing and stores it as a full-circle angle. The orientation turn is not
// applied, which matches the quadrant branch of BearingAsWideText.
tFormatError tAngleConverter::BearingFromLetters(const tWideString& text)
{
    const tFormatSymbols& sym = Symbols();
    tWideString p = text;
    if (p.size() <= 2)
        return tFormatError(kFormatInvalidAngle);
    // Looking at two characters from each end accepts "N45E" as well as "NE45" and "45NE". The
    // length test above keeps both substr calls in range.
    const tWideString ends = p.substr(0, 2) + p.substr(p.size() - 2);
    auto has = [&](const tWideString& symbol) {
        const char16_t l = acUpperFirst(symbol);
        return l != 0 && FindChar(ends, l) < ends.size();
    };
    const bool n = has(sym.North()), s = has(sym.South()), e = has(sym.East()), w = has(sym.West());
    // One letter from each axis is required, since north or south alone does not fix the side.
    if (!((n || s) && (e || w)))
        return tFormatError(kFormatInvalidAngle);
    for (const tWideString* symbol : {&sym.North(), &sym.South(), &sym.East(), &sym.West()})
        if (!symbol->empty())
            Remove(p, UpperChar((*symbol)[0]));

    // DmsFromWideText stores its result in this object, so the earlier value is kept to be put
    // back if it fails.
    const double previous = Value();
    tFormatError error = DmsFromWideText(p);
    if (error.Failed()) {
        setValueUnchecked(previous);
        return error;
    }
    if (IsNull())
        return tFormatError(kFormatOk);
    // The value now holds only the angle within the quadrant. N30E gives 30, N30W 330, S30E 150
    // and S30W 210 degrees.
    const double a = Value() * kDegreesPerRadian;
    double r;
    if (n)
        r = e ? a : 360 - a;
    else
        r = e ? 180 - a : 180 + a;
    SetValue(r * kRadiansPerDegree);
    return tFormatError(kFormatOk);
}

}  // namespace vorna
