#include "importer/driver/SurveyRoutines.h"

#include "importer/driver/TessalyText.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace tessaly {

std::string ZeroPad(const std::string& s, int len)
{
    std::string out = s;
    while (static_cast<int>(out.size()) < len) out.insert(out.begin(), '0');
    return out;
}

std::string StripLeadingZeros(const std::string& s)
{
    size_t i = s.find_first_not_of('0');
    return i == std::string::npos ? std::string() : s.substr(i);
}

bool IsCapitalLetter(char c) { return c >= 'A' && c <= 'Z'; }

std::string AngleToText(int kind, double radians)
{
    using std::numbers::pi;
    std::string text;
    switch (kind) {
    case 0: text = FormatFixed(radians * 180 / pi, 5); break;
    case 2: text = FormatFixed(radians * 200 / pi, 5); break;
    case 3: text = FormatFixed(radians * 3200 / pi, 5); break;
    case 1: {
        double deg = radians * 180 / pi;
        double d = std::trunc(deg);
        double restMin = (deg - d) * 60;
        double m = std::trunc(restMin);
        double s = std::round((restMin - m) * 60);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f\u00B0%02.0f'%02.0f\"", d, m, s);
        text = buf;
        break;
    }
    default: return {};
    }
    return CutChars(text, 16);
}

char FaceOfVerticalAngle(int unit, bool isZenith, double vertAngle)
{
    if (IsNull(vertAngle)) return '1';
    double f = unit == 2 ? 6400 : unit == 1 ? 400 : 360;
    if (isZenith) return (f / 2 <= vertAngle && vertAngle < f) ? '2' : '1';
    return (f / 4 <= vertAngle && vertAngle < 3 * f / 4) ? '2' : '1';
}

double DegreesFromDms(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9.5f", std::fabs(x));
    std::string t = buf;
    if (t.size() != 9) {
        // Values of 1000 degrees and more: the digits left of the point are the degrees.
        double a = std::fabs(x);
        double d = std::trunc(a);
        double frac = (a - d) * 100;
        double m = std::trunc(frac + 1e-9);
        double s = (frac - m) * 100;
        return std::copysign(d + m / 60 + s / 3600, x);
    }
    double d = std::atof(t.substr(0, 3).c_str());
    double m = std::atof(t.substr(4, 2).c_str());
    double s = std::atof(t.substr(6, 3).c_str()) / 10;
    double v = d + m / 60 + s / 3600;
    return x < 0 ? -v : v;
}

double AzimuthFromDifferences(double a, double b)
{
    if (a == 0 && b == 0) return 0;
    double az = std::atan2(a, b);
    if (az < 0) az += 2 * std::numbers::pi;
    if (az >= 2 * std::numbers::pi) az = 0;
    return az;
}

char SlopeFromDifferences(int kind, double& slopeDist, double& zenith, double horizDist, double heightDiff,
                          char& face)
{
    using std::numbers::pi;
    slopeDist = std::sqrt(horizDist * horizDist + heightDiff * heightDiff);
    double e = AzimuthFromDifferences(heightDiff, horizDist);
    zenith = pi / 2 - e + 2 * pi;
    while (zenith > 2 * pi) zenith -= 2 * pi;
    zenith = zenith * (kind == 0 ? 180 : 200) / pi;
    face = FaceOfVerticalAngle(kind, true, zenith);
    return face;
}

} // namespace tessaly
