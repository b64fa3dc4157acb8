// Coordinate geometry result texts and the angle functions.
#include "engine/base/tCogoError.h"

#include <cmath>

namespace {

constexpr double kCogoTwoPi = 6.283185307179586;

const char* const kCogoTexts[] = {
    "",
    "Cannot obtain map grid coordinates",
    "Cannot obtain coordinates on the local datum",
    "Cannot obtain ECEF coordinates",
    "Calculations at ground height require height to be specified",
    "Cannot calculate a 3D separation when an end point has unspecified height",
    "Cannot use grid azimuths when only LLH coordinates are available",
    "Cannot use grid distances when only LLH coordinates are available",
    "Cannot use ground azimuths when only NEE coordinates are available",
    "Cannot use ground distances when only NEE coordinates are available",
    "Cannot use ground or grid distances when only ECEF coordinates are available",
    "Cannot use ground or grid azimuths when only ECEF coordinates are available",
    "Cannot obtain map grid coordinates when attempting to calculate grid distance",
    "Cannot obtain coordinates on the local datum when attempting to calculate ground distance",
    "Cannot obtain ECEF coordinates when attempting to calculate ECEF distance",
    "Cannot obtain coordinates on the local datum when attempting to calculate ground azimuth",
    "Cannot obtain coordinates on the map grid when attempting to calculate grid azimuth",
    "Cannot obtain ECEF coordinates when attempting to calculate ECEF azimuth",
    "Azimuth between ECEF coordinates must be an ECEF azimuth",
    "Cannot mix ECEF azimuths with grid or ground distances",
    "Cannot perform geometry calculations on coordinates with unspecified components",
};

}  // namespace

tString tCogoError::Message() const
{
    const int code = ErrorCode();
    if (code == kCogoOK) return tString();
    const int count = static_cast<int>(sizeof kCogoTexts / sizeof kCogoTexts[0]);
    const char* text = code > 0 && code < count ? kCogoTexts[code] : "Unknown error type sent to CogoErrorMessage";
    tString message("Pembril: ");
    message += text;
    return message;
}

double NormaliseAngle(double angle)
{
    if (IsNullDouble(angle)) return kNullDouble;
    double r = std::fmod(angle, kCogoTwoPi);
    if (r < 0) r += kCogoTwoPi;
    return r;
}

double AzimuthFromBearing(double bearing)
{
    if (IsNullDouble(bearing)) return kNullDouble;
    return NormaliseAngle(M_PI / 2 - bearing);
}

double BearingFromAzimuth(double azimuth) { return AzimuthFromBearing(azimuth); }

double NormalizeAngle(double angle)
{
    if (IsNullDouble(angle)) return kNullDouble;
    double r = NormaliseAngle(angle);
    if (kCogoTwoPi - r < 1e-7) r = 0.0;
    return r;
}

double tZoneOrientation::ConvertAzimuth(double angle) const
{
    if (IsNullDouble(angle)) return kNullDouble;
    if (firstCode_ == 2)
        angle -= M_PI;
    else if (firstCode_ == 3)
        angle = M_PI / 2 - angle;
    double r = std::fmod(angle, kCogoTwoPi);
    if (r < 0) r += kCogoTwoPi;
    return r;
}

double NormaliseAngleFrom(double angle, double lower)
{
    if (IsNullDouble(angle)) return kNullDouble;
    double r = std::fmod(angle - lower, kCogoTwoPi);
    if (r < 0) r += kCogoTwoPi;
    return r + lower;
}

double NormalizeAngleFrom(double angle, double lower) { return NormaliseAngleFrom(angle, lower); }

double NormalizeLatitude(double angle)
{
    if (IsNullDouble(angle)) return kNullDouble;
    double r = std::fmod(std::fabs(angle), M_PI);
    if (r > M_PI / 2) r -= M_PI;
    return angle < 0 ? -r : r;
}

double NormalizeLongitude(double angle)
{
    if (angle == M_PI) return angle;
    return NormaliseAngleFrom(angle, -M_PI);
}

double MeanAngle(double a, double b)
{
    if (IsNullDouble(a) || IsNullDouble(b)) return kNullDouble;
    a = NormaliseAngle(a);
    b = NormaliseAngle(b);
    double sum = a + b;
    if (std::fabs(a - b) > M_PI) sum -= kCogoTwoPi;
    return NormaliseAngle(sum / 2);
}

double AngleDifference(double a, double b)
{
    if (IsNullDouble(a) || IsNullDouble(b)) return kNullDouble;
    const double d = NormaliseAngleFrom(b - a, -M_PI);
    return d == -M_PI ? M_PI : d;
}

double AddAngles(double a, double b)
{
    if (IsNullDouble(a) || IsNullDouble(b)) return kNullDouble;
    return NormaliseAngle(a + b);
}
