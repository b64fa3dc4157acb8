/*
 * Cuts fields off a line at a moving cursor and converts them. The GetNext calls take their width
 * from LengthToSeparator, which also arms consumeSeparator_ so that the following GetField steps
 * over the separator. Reals pass through ParseReal, which scales them by a unit factor or yields
 * the null mark for empty text. SetLine must come first, and it also clears the error flag.
 */
#include "desktop/exchange/tRecordFields.h"

#include "engine/units/tBasicConverters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace recordfields {

constexpr double kNull = 1e308;
constexpr double kPi = 3.14159265358979323846;

// The decimal value at the start of the text after blanks; 0 when there are no digits.
double Decimal(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Text such as "inf", "nan" or a number too large for a double also gives 0, so the result is
    // finite.
    if (end == begin || !std::isfinite(value))
        return 0.0;
    return value;
}

double Normalise(double a)
{
    // fmod keeps the sign of its argument, so a negative remainder gets one turn added: -90
    // degrees becomes 270, and 450 becomes 90.
    a = std::fmod(a, 2 * kPi);
    if (a < 0)
        a += 2 * kPi;
    return a;
}

} // namespace recordfields

void tRecordFields::SetLine(const tString& text)
{
    line_ = text;
    Rewind();
}

void tRecordFields::Rewind()
{
    position_ = 0;
    consumeSeparator_ = 0;
    error_ = 0;
}

bool tRecordFields::ExpectKeyword(const char* text)
{
    if (position_ >= line_.GetLength())
        return false;
    const std::size_t n = std::strlen(text);
    // This is a case-sensitive prefix test: "PT" also matches at "PTS" and leaves the cursor on
    // the "S".
    if (std::strncmp(line_.GetString() + position_, text, n) != 0)
        return false;
    position_ += static_cast<int>(n);
    return true;
}

void tRecordFields::Expect(const char* text)
{
    if (!ExpectKeyword(text))
        error_ = 1;
}

int tRecordFields::LengthToSeparator()
{
    // In "12,34" the first call returns 2 and GetField moves the cursor to 3. The second returns 2
    // and the cursor ends at 6, one past the length of 5, which is why a cursor beyond the end is
    // tested for next.
    consumeSeparator_ = 1;
    if (position_ > line_.GetLength())
        return 0;
    if (separator_) {
        const int at = line_.Find(separator_, position_);
        if (at >= 0)
            return at - position_;
    }
    return line_.GetLength() - position_;
}

// A value is multiplied by the factor: 100 in unit 1 gives 30.48 metres. Unknown numbers, and 0,
// count as metres.
double tRecordFields::DistanceFactor(int units)
{
    switch (units) {
    case 1: return 1 / 3.28083989501;
    case 2: return 1 / 3.28083333333;
    case 3: return 66 / 3.28083989501;
    case 4: return 1 / 0.999986403685;
    case 5: return 5280 / 3.28083989501;
    case 6: return 5280 / 3.28083333333;
    case 7: return 0.66 / 3.28083989501;
    case 8: return 1852;
    case 9: return 1000;
    default: return 1;
    }
}

double tRecordFields::AngleFactor(int units)
{
    switch (units) {
    case 0: return 1;
    case 2: return recordfields::kPi / 200;
    case 3: return 2 * recordfields::kPi / 6400;
    // Unit 1, the initial setting of angularUnits_, lands here and means degrees.
    default: return recordfields::kPi / 180;
    }
}

int tRecordFields::ParseReal(double& out, const tString& text, double factor)
{
    // Only empty text is null, and it is never scaled; text without digits, such as "abc", gives
    // 0.
    out = text.IsEmpty() ? recordfields::kNull : recordfields::Decimal(text.GetString()) * factor;
    return 1;
}

int tRecordFields::ParseDistance(double& out, const tString& text, int units)
{
    return ParseReal(out, text, DistanceFactor(units));
}

int tRecordFields::ParseAngle(double& out, const tString& text, int units)
{
    return ParseReal(out, text, AngleFactor(units));
}

int tRecordFields::GetField(tString& out, int length)
{
    // At the end of the line out is left untouched. The callers here pass a new tString, so they
    // see an empty text.
    if (position_ >= line_.GetLength()) {
        consumeSeparator_ = 0;
        return 0;
    }
    out = line_.Mid(position_, length);
    position_ += length + consumeSeparator_;
    consumeSeparator_ = 0;
    if (out == missing_)
        out = tString();
    return 1;
}

int tRecordFields::GetInteger(long& out, int length)
{
    tString text;
    GetField(text, length);
    // Reading stops at the first character that is no digit, so "12.7" gives 12 and empty text
    // gives 0.
    out = std::strtol(text.GetString(), nullptr, 10);
    return 1;
}

int tRecordFields::GetDistance(double& out, int length, int units)
{
    tString text;
    GetField(text, length);
    return ParseDistance(out, text, units);
}

int tRecordFields::GetAngle(double& out, int length, int units)
{
    tString text;
    GetField(text, length);
    return ParseAngle(out, text, units);
}

int tRecordFields::GetScaledReal(double& out, int length, double factor)
{
    tString text;
    GetField(text, length);
    return ParseReal(out, text, factor);
}

int tRecordFields::GetTemperature(double& out, int length)
{
    GetReal(out, length);
    // The null mark is kept out of the conversion, otherwise a missing temperature would no longer
    // compare equal to it.
    if (out != recordfields::kNull)
        out = tTemperatureConverter::UnitToUnit(out, static_cast<tTemperatureUnits>(temperatureUnits_), tuKelvin);
    return 1;
}

int tRecordFields::GetPressure(double& out, int length)
{
    GetReal(out, length);
    if (out != recordfields::kNull)
        out = tPressureConverter::UnitToUnit(out, static_cast<tPressureUnits>(pressureUnits_), puMillimetreMercury);
    return 1;
}

int tRecordFields::GetListed(long& out, int length, const char* const* words)
{
    // A match with the first word also gives 0, so the return value has to be checked to tell it
    // from no match.
    out = 0;
    tString text;
    if (!GetField(text, length))
        return 0;
    const tString lower = text.Lower();
    for (long i = 0; words[i]; ++i)
        if (tString(words[i]).Lower() == lower) {
            out = i;
            return 1;
        }
    return 0;
}

int tAsciiObsRecordFields::GetNextHemisphere(double& out, char negative)
{
    out = recordfields::kNull;
    tString text;
    if (!GetNextField(text))
        return 0;
    if (text.IsEmpty())
        return 1;
    if (text.GetLength() == 1) {
        error_ = 1;
        return 0;
    }
    const char letter = text[text.GetLength() - 1];
    // Unit 1 forces degrees whatever angularUnits_ says. For "45.5S" the text "45.5" gives 0.794
    // radians, and the letter then makes it -0.794.
    ParseAngle(out, text.Left(text.GetLength() - 1), 1);
    if (letter == negative)
        out = -out;
    return 1;
}

int tAsciiObsRecordFields::GetNextLatitude(double& out) { return GetNextHemisphere(out, 'S'); }

int tAsciiObsRecordFields::GetNextLongitude(double& out) { return GetNextHemisphere(out, 'W'); }

int tAsciiObsRecordFields::GetNextAzimuth(double& out)
{
    if (!GetNextAngularValue(out))
        return 0;
    if (out == recordfields::kNull)
        return 1;
    double a = recordfields::Normalise(out);
    // An angle a rounding error short of a full turn is taken as 0.
    if (a > 2 * recordfields::kPi - 1e-7)
        a = 0;
    // The angle is measured from the other axis in the opposite sense. For 30 degrees, code 1
    // gives 60, code 2 gives 60 - 180 = -120, normalised to 240, and code 3 mirrors it back to 30.
    a = recordfields::kPi / 2 - a;
    if (orientationCode_ == 2)
        a -= recordfields::kPi;
    else if (orientationCode_ == 3)
        a = recordfields::kPi / 2 - a;
    out = recordfields::Normalise(a);
    return 1;
}
