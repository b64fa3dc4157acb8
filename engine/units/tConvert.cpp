/*
 * Formats and parses survey values by field type number, using the library's shared converters
 * rather than clones, so the text follows whatever settings those converters have at the time.
 * Most functions only pick a type number and hand over to four helpers for real and long values.
 * Dates and times go to the date-time component behind a field type, and scales to a converter
 * that holds a ratio between calls. Parsing functions return 1 for success and 0 for failure. The
 * rest handle punctuation, time spans, parts per million and angles in radians, mostly passing the
 * null real through unchanged.
 */
#include "engine/units/tConvert.h"

#include "engine/base/LeapSeconds.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tRatioConverter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

tTypeConversionLibrary& FacadeLibrary() { return *tTypeConversionLibrary::GetLibrary(); }

tSurveyFieldTypes FacadeType(int t) { return static_cast<tSurveyFieldTypes>(t); }

tString FormatReal(int type, double value)
{
    tString text;
    // The converter is used without a null test, so the type must be one the library serves with a
    // real converter.
    FacadeLibrary().RealValueCvtr(FacadeType(type))->ToString(value, text);
    return text;
}

int ParseReal(int type, const tString& text, double& value)
{
    // The caller's variable is itself the parser's target; what it holds after a failure is up to
    // the converter.
    return FacadeLibrary().RealValueCvtr(FacadeType(type))->FromString(text, value) ? 1 : 0;
}

tString FormatLong(int type, long value)
{
    tString text;
    FacadeLibrary().LongValueCvtr(FacadeType(type))->ToString(value, text);
    return text;
}

int ParseLong(int type, const tString& text, long& value)
{
    return FacadeLibrary().LongValueCvtr(FacadeType(type))->FromString(text, value) ? 1 : 0;
}

// The date-time converter of a field type; null when another kind of converter serves it.
tCOMDateTimeConverter* DateConverter(int type)
{
    tCOMConverterAbs<double>* c = FacadeLibrary().RealValueCvtr(FacadeType(type))->Component();
    return c && c->IsKindOf(kCvtDateTimeConverter) ? static_cast<tCOMDateTimeConverter*>(c) : nullptr;
}

// The real converter of field type 68, for its separators.
tCOMRealConverterAbs* FacadeRealConverter()
{
    tCOMConverterAbs<double>* c = FacadeLibrary().RealValueCvtr(sftDouble)->Component();
    return c && c->IsKindOf(kCvtRealConverterAbs) ? static_cast<tCOMRealConverterAbs*>(c) : nullptr;
}

constexpr double kFacadeDegreesToRadians = 0.017453292519943295;
constexpr double kFacadeRadiansToDegrees = 57.29577951308232;
constexpr double kFacadeTwoPi = 6.283185307179586;

} // namespace

// The formatting and parsing forms of a quantity name the same field type, so text is read by the
// converter that wrote it. Change both numbers together. The precise forms use a separate type
// with its own settings.
tString tConvert::Angle(double value) { return FormatReal(72, value); }
int tConvert::Angle(const tString& text, double& value) { return ParseReal(72, text, value); }
tString tConvert::PreciseAngle(double value) { return FormatReal(149, value); }
int tConvert::PreciseAngle(const tString& text, double& value) { return ParseReal(149, text, value); }
tString tConvert::Azimuth(double value) { return FormatReal(99, value); }
int tConvert::Azimuth(const tString& text, double& value) { return ParseReal(99, text, value); }
tString tConvert::Latitude(double value) { return FormatReal(121, value); }
int tConvert::Latitude(const tString& text, double& value) { return ParseReal(121, text, value); }
tString tConvert::Longitude(double value) { return FormatReal(122, value); }
int tConvert::Longitude(const tString& text, double& value) { return ParseReal(122, text, value); }
tString tConvert::Real(double value) { return FormatReal(68, value); }
int tConvert::Real(const tString& text, double& value) { return ParseReal(68, text, value); }
tString tConvert::PreciseReal(double value) { return FormatReal(151, value); }
int tConvert::PreciseReal(const tString& text, double& value) { return ParseReal(151, text, value); }
tString tConvert::Length(double value) { return FormatReal(73, value); }
int tConvert::Length(const tString& text, double& value) { return ParseReal(73, text, value); }
tString tConvert::PreciseLength(double value) { return FormatReal(150, value); }
int tConvert::PreciseLength(const tString& text, double& value) { return ParseReal(150, text, value); }
tString tConvert::CoordinateDelta(double value) { return FormatReal(74, value); }
tString tConvert::ElevationDelta(double value) { return FormatReal(71, value); }
int tConvert::ElevationDelta(const tString& text, double& value) { return ParseReal(71, text, value); }
// Shares field type 71 with ElevationDelta, so settings for that type change both.
tString tConvert::Height(double value) { return FormatReal(71, value); }
tString tConvert::Easting(double value) { return FormatReal(69, value); }
tString tConvert::Northing(double value) { return FormatReal(70, value); }

tString tConvert::Quality(long value) { return FormatLong(25, value); }
tString tConvert::SolutionVector(long value) { return FormatLong(27, value); }
tString tConvert::FieldMethod(long value) { return FormatLong(51, value); }
tString tConvert::SolutionType(long value) { return FormatLong(41, value); }
tString tConvert::ObservationClass(long value) { return FormatLong(48, value); }
tString tConvert::ObservationStatus(long value) { return FormatLong(49, value); }
tString tConvert::DimensionSpace(long value) { return FormatLong(43, value); }
tString tConvert::Colour(long value) { return FormatLong(35, value); }
tString tConvert::AntennaType(long value) { return FormatLong(36, value); }
int tConvert::AntennaType(const tString& text, long& value) { return ParseLong(36, text, value); }
tString tConvert::AntennaMeasurement(long value) { return FormatLong(39, value); }
int tConvert::AntennaMeasurement(const tString& text, long& value) { return ParseLong(39, text, value); }

tString tConvert::Long(tSurveyFieldTypes type, long value) { return FormatLong(type, value); }
int tConvert::Long(const tString& text, tSurveyFieldTypes type, long& value) { return ParseLong(type, text, value); }

// The type argument is ignored; field type 9 serves for both formatting and parsing.
tString tConvert::Short(tSurveyFieldTypes, short value) { return FormatLong(9, value); }

int tConvert::Short(const tString& text, tSurveyFieldTypes, short& value)
{
    long v = 0;
    if (!ParseLong(9, text, v))
        return 0;
    // Keeps the low 16 bits instead of refusing larger numbers: 65535 comes out as -1 and 70000 as
    // 4464, both with result 1.
    value = static_cast<short>(static_cast<unsigned long>(v) & 0xFFFFu);
    return 1;
}

tString tConvert::Boolean(tSurveyFieldTypes type, bool value) { return FormatLong(type, value ? 1 : 0); }

int tConvert::Boolean(const tString& text, tSurveyFieldTypes type, bool& value)
{
    long v = 0;
    if (!ParseLong(type, text, v))
        return 0;
    // Any nonzero number the converter yields counts as true.
    value = v != 0;
    return 1;
}

tString tConvert::Byte(tSurveyFieldTypes type, signed char value) { return FormatLong(type, value); }

int tConvert::Byte(const tString& text, tSurveyFieldTypes type, signed char& value)
{
    long v = 0;
    if (!ParseLong(type, text, v))
        return 0;
    // Keeps the low 8 bits, so 200 comes out as -56.
    value = static_cast<signed char>(static_cast<unsigned long>(v) & 0xFFu);
    return 1;
}

tString tConvert::Double(tSurveyFieldTypes type, double value) { return FormatReal(type, value); }
int tConvert::Double(const tString& text, tSurveyFieldTypes type, double& value) { return ParseReal(type, text, value); }

tString tConvert::String(tSurveyFieldTypes type, const tString& value)
{
    tString text;
    FacadeLibrary().StringValueCvtr(type)->ToString(value, text);
    return text;
}

int tConvert::String(const tString& text, tSurveyFieldTypes type, tString& value)
{
    return FacadeLibrary().StringValueCvtr(type)->FromString(text, value) ? 1 : 0;
}

long tConvert::Long(const tString& text)
{
    long v = 0;
    // A failed parse gives 0, the same as the text "0"; callers that must tell them apart need the
    // form with a result code.
    return ParseLong(9, text, v) ? v : 0;
}

double tConvert::Double(const tString& text)
{
    // Failure gives the null real, which cannot be told from text that parses to null.
    double v = kNullDouble;
    return ParseReal(68, text, v) ? v : kNullDouble;
}

tString tConvert::UserToStandardPunctuation(const tString& text) { return tUserPunctuation::Current().ToStandard(text); }

tConvert::tUserPunctuation tConvert::tUserPunctuation::Current()
{
    // Takes a snapshot of the separators, so one object can serve many texts but does not follow
    // later changes. When no real converter is found, known is not set here and ToStandard returns
    // its text as it came.
    tUserPunctuation p;
    if (tCOMRealConverterAbs* real = FacadeRealConverter()) {
        p.grouping = real->GetGroupingSeparator();
        p.decimal = real->GetDecimalSeparator();
        p.known = true;
    }
    return p;
}

tString tConvert::tUserPunctuation::ToStandard(const tString& text) const
{
    if (!known)
        return text;
    tString out = text;
    // Grouping marks must go before the decimal mark is replaced. With "." for grouping and ","
    // for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; the other way round the new
    // point would be removed as well, leaving "12345".
    if (!grouping.IsEmpty() && !out.IsEmpty() && out.Find(grouping.GetString()) >= 0)
        out = out.Replace(grouping.GetString(), "");
    if (!decimal.IsEmpty() && decimal != "." && out.Find(decimal.GetString()) >= 0)
        out = out.ReplaceFirst(decimal.GetString(), ".");
    return out;
}

tString tConvert::StandardToUserPunctuation(const tString& text)
{
    tCOMRealConverterAbs* real = FacadeRealConverter();
    if (!real || text.Find('.') < 0)
        return text;
    // Only the first point is changed and no grouping marks are added, so "2.5" becomes "2,5" for
    // a user with a decimal comma.
    return text.ReplaceFirst(".", real->GetDecimalSeparator().GetString());
}

int tConvert::LocaleIndependentDouble(const tString& text, double& value)
{
    // The text is put into the user's punctuation first because the converter for type 68 parses
    // with the user's separators.
    return ParseReal(68, StandardToUserPunctuation(text), value);
}

tString tConvert::DateTime(double value)
{
    tString text;
    // Without a date-time converter for the type the text stays empty; the other formatting
    // functions for times do the same.
    if (tCOMDateTimeConverter* c = DateConverter(82))
        c->ToString(value, text);
    return text;
}

tString tConvert::Time(const tTime& value)
{
    tString text;
    if (tCOMDateTimeConverter* c = DateConverter(84))
        c->ToString(value, text);
    return text;
}

int tConvert::Time(const tString& text, tTime& value)
{
    tCOMDateTimeConverter* c = DateConverter(84);
    return c && c->FromString(text, value, false, true) ? 1 : 0;
}

tString tConvert::GPSTime(const tGPSTime& value)
{
    tString text;
    if (tCOMDateTimeConverter* c = DateConverter(77))
        c->GPSTimeToString(value, text, tString());
    return text;
}

// Without explicit options the text is not limited to a date, and the start of day is chosen.
int tConvert::GPSTime(const tString& text, tGPSTime& value) { return GPSTime(text, value, 0, 1); }

int tConvert::GPSTime(const tString& text, tGPSTime& value, int dateOnly, int startOfDay)
{
    tCOMDateTimeConverter* c = DateConverter(77);
    return c && c->LocalTimeFromString(text, value, dateOnly != 0, startOfDay != 0) ? 1 : 0;
}

int tConvert::AbsoluteGPSTime(const tString& text, tGPSTime& value)
{
    tCOMDateTimeConverter* c = DateConverter(77);
    tTime t;
    if (!c || !c->FromString(text, t, false, true))
        return 0;
    // Parses to a tTime and converts that, where GPSTime uses the converter's local time parser.
    // On failure the caller's value is left alone.
    value = AsGPSTime(t);
    return 1;
}

// Reads a bare number as a day of the year, taking the year from the time already in value, which
// is therefore both input and output. Text with any other character, empty text or a zero
// dayOption goes to GPSTime, with dayOption as its date-only flag.
int tConvert::DayNumber(const tString& text, tGPSTime& value, int dayOption, int startOfDay)
{
    const char* s = text.GetString();
    bool digits = dayOption != 0 && *s != '\0';
    for (const char* p = s; digits && *p; ++p)
        digits = *p >= '0' && *p <= '9';
    if (!digits)
        return GPSTime(text, value, dayOption, startOfDay);
    // Without a time there is no year to count in. The limit is on characters, so "0012" is
    // refused, and strtol never sees a number above 999.
    if (value.IsNull() || std::strlen(s) > 3)
        return 0;
    const long day = std::strtol(s, nullptr, 10);
    const tQVXTimeZone zone;
    // The year is taken in local time, since around New Year it can differ from the year in
    // universal time.
    const unsigned year = zone.FromUniversalTime(AsUTCTime(value)).Date().Year();
    const long first = tDate(year, 1, 1).JulianDay();
    // The distance between two 1 January dates is 365 or 366, so day 366 passes only in a leap
    // year.
    const long daysInYear = tDate(year + 1, 1, 1).JulianDay() - first;
    if (day < 1 || day > daysInYear)
        return 0;
    // Day 1 is 1 January itself, hence the - 1: day 60 is 1 March in 2023 but 29 February in 2024.
    // The time is midnight or 23:59:59 local, and goes through universal time to GPS time.
    const tTime local(tDate(first + day - 1), tDuration(startOfDay ? 0.0 : 86399.0));
    value = AsGPSTime(zone.ToUniversalTime(local));
    return 1;
}

namespace {
tClock* g_convertClock = nullptr;
}

// The clock is not owned: it must outlive its use by Now, and is never deleted here. Passing null
// returns Now to the system clock.
void tConvert::SetClock(tClock* clock) { g_convertClock = clock; }

tTime tConvert::Now()
{
    if (g_convertClock)
        return g_convertClock->Now();
    tSystemClock system;
    return system.Now();
}

tString tConvert::Scale(double factor)
{
    tScaleConverter* scale = FacadeLibrary().ScaleCvtr(0);
    // Zero is shown like null, because the ratio needs the reciprocal.
    if (factor == kNullDouble || factor == 0.0)
        return tDisplaySettings::GlobalNullString();
    // A factor of 0.0005 becomes the ratio 1 to 2000. The ratio is stored in the library's
    // converter, so each call overwrites what the last one left there.
    scale->Ratio(tRatio(1.0, 1.0 / factor));
    return scale->AsString();
}

int tConvert::Scale(const tString& text, double& factor)
{
    // Accepts the text that the formatting form writes for a null factor, so null survives the
    // round trip.
    if (text == tDisplaySettings::GlobalNullString()) {
        factor = kNullDouble;
        return 1;
    }
    tScaleConverter* scale = FacadeLibrary().ScaleCvtr(0);
    if (scale->AsString(text).ErrorCode() != 0)
        return 0;
    const tRatio ratio = scale->Ratio();
    // A zero denominator is refused before the division, and factor keeps its old value.
    if (ratio.Denominator() == 0.0)
        return 0;
    factor = ratio.Numerator() / ratio.Denominator();
    return 1;
}

tString tConvert::GPSTimeSpan(double start, double end)
{
    // Written as a negation so that a NaN on either side also gives empty text, as does an end
    // before the start.
    if (!(end >= start))
        return tString();
    const double span = std::trunc(end - start);
    // The limit keeps the cast in range even where long has 32 bits.
    if (span > 2147483647.0)
        return tString();
    const long seconds = static_cast<long>(span);
    // Short spans show seconds with a unit text, spans under a day a clock time, and longer ones a
    // format from the string resources. The loaded texts become part of the format, so percent
    // codes in them are expanded too.
    tString format;
    if (seconds < 60)
        format = tString("%S ") + LoadStr(1459);
    else if (seconds < 86400)
        format = "%H:%M:%S";
    else
        format = LoadStr(33440);
    // The time span's own codes: %D days, %H hours of the day, %M minutes, %S seconds.
    tString out;
    const char* f = format.GetString();
    for (int i = 0; f[i]; ++i) {
        // A percent sign at the very end is copied as it is, so the step to the next character
        // below cannot land on the terminator.
        if (f[i] != '%' || !f[i + 1]) {
            out += f[i];
            continue;
        }
        char buffer[32];
        // Each code takes its part of the total: 90061 seconds give day 1, hour 01, minute 01 and
        // second 01. Days are not padded, and an unknown code is written out with its percent
        // sign.
        switch (f[++i]) {
        case 'D': std::snprintf(buffer, sizeof buffer, "%ld", seconds / 86400); break;
        case 'H': std::snprintf(buffer, sizeof buffer, "%02ld", seconds / 3600 % 24); break;
        case 'M': std::snprintf(buffer, sizeof buffer, "%02ld", seconds / 60 % 60); break;
        case 'S': std::snprintf(buffer, sizeof buffer, "%02ld", seconds % 60); break;
        case '%': std::snprintf(buffer, sizeof buffer, "%%"); break;
        default: std::snprintf(buffer, sizeof buffer, "%%%c", f[i]); break;
        }
        out += buffer;
    }
    return out;
}

tGPSTime tConvert::DoubleToGPSTime(double seconds)
{
    if (seconds == kNullDouble)
        return tGPSTime();
    // Seconds are counted from 6 January 1980, the start of GPS time.
    return tGPSTime(0, seconds, tDate(1980, 1, 6));
}

double tConvert::GPSTimeToDouble(const tGPSTime& value)
{
    if (value.IsNull())
        return kNullDouble;
    return value.SinceEpoch().Seconds();
}

tString tConvert::PPM(const double& value, int precise)
{
    if (value == kNullDouble)
        return tDisplaySettings::GlobalNullString();
    // A ratio of 0.000012 is shown as 12 followed by the unit text.
    const double ppm = value * 1000000.0;
    return (precise ? PreciseReal(ppm) : Real(ppm)) + LoadStr(62);
}

int tConvert::PPM(const tString& text, double& value, int precise)
{
    const tString unit = tString(LoadStr(62)).Upper();
    tString rest = text.Upper();
    // Both texts are in upper case, so the unit matches in any case; it may also be missing. An
    // empty unit is skipped.
    if (!unit.IsEmpty())
        rest = rest.ReplaceFirst(unit.GetString(), "");
    const int ok = precise ? PreciseReal(rest, value) : Real(rest, value);
    // The null real must not be divided, or it would no longer compare equal to null.
    if (ok && value != kNullDouble)
        value /= 1000000.0;
    return ok;
}

tString tConvert::ProjectionScaleFactor(const double& value) { return FormatReal(125, value); }
tString tConvert::BaselineRatio(double value) { return FormatReal(152, value); }
int tConvert::BaselineRatio(const tString& text, double& value) { return ParseReal(152, text, value); }
tString tConvert::BaselineRefVar(double value) { return FormatReal(153, value); }
int tConvert::BaselineRefVar(const tString& text, double& value) { return ParseReal(153, text, value); }
tString tConvert::BaselineRMS(double value) { return FormatReal(154, value); }
int tConvert::BaselineRMS(const tString& text, double& value) { return ParseReal(154, text, value); }
tString tConvert::TerrObsDerivation(tTerrObsDerivation value) { return FormatLong(34, value); }

double tConvert::NullAsZero(double value, double zero) { return value == kNullDouble ? zero : value; }

double tConvert::DLLLatLongToRadians(double degrees)
{
    // The angle is not wrapped, so western and southern values stay negative: -90 gives about
    // -1.5708.
    return degrees == kNullDouble ? kNullDouble : degrees * kFacadeDegreesToRadians;
}

double tConvert::DLLAngleToRadians(double degrees)
{
    if (degrees == kNullDouble)
        return kNullDouble;
    // fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -90
    // degrees gives -1.5708 and then about 4.7124, while 450 gives 1.5708.
    double r = std::fmod(degrees * kFacadeDegreesToRadians, kFacadeTwoPi);
    if (r < 0)
        r += kFacadeTwoPi;
    return r;
}

double tConvert::DLLResidualToRadians(double seconds)
{
    // Arc seconds become degrees and then follow the wrapping of DLLAngleToRadians: -3600 is -1
    // degree and comes out as 359 degrees, about 6.2657 radians.
    return seconds == kNullDouble ? kNullDouble : DLLAngleToRadians(seconds / 3600.0);
}

double tConvert::DLLToScale(double scale)
{
    if (scale == kNullDouble)
        return kNullDouble;
    // Zero, negative and NaN scales are replaced by the neutral 1.0; null has already been
    // returned as null.
    return scale > 0.0 ? scale : 1.0;
}

// Unlike the conversions to radians, null becomes 0 degrees here, and the result is not wrapped to
// one turn.
double tConvert::RadiansToDLLAngle(double radians) { return NullAsZero(radians, 0.0) * kFacadeRadiansToDegrees; }
