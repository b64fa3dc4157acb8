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

std::string NameWithoutLeadingZeros(const std::string& s)
{
    const std::string stripped = StripLeadingZeros(s);
    return stripped.empty() && !s.empty() ? std::string("0") : stripped;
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
        // Seconds that round up to a whole minute carry into the minutes (and on into the degrees).
        if (s >= 60) {
            s = 0;
            if (++m >= 60) {
                m = 0;
                d += 1;
            }
        }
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

namespace tessaly {

void CorrectForTargetOffsets(int kind, double& slopeDist, double& vertAngle, double tangential, double radial,
                             double& horizAngle, std::string& prismNote, std::string& anglesNote,
                             std::string& slopeNote)
{
    using std::numbers::pi;
    if (IsNull(slopeDist) || IsNull(vertAngle) || IsNull(horizAngle)) {
        prismNote.clear();
        anglesNote.clear();
        slopeNote.clear();
        return;
    }
    const double sd0 = slopeDist, va0 = vertAngle, ha0 = horizAngle;
    const double hd = std::sin(vertAngle) * slopeDist;
    const double vd = std::cos(vertAngle) * slopeDist;
    const double d = AzimuthFromDifferences(std::fabs(tangential), hd + radial);
    horizAngle += tangential > 0 ? d : -d;
    if (horizAngle < 0) horizAngle += 2 * pi;
    if (horizAngle > 2 * pi) horizAngle -= 2 * pi;
    const double h = std::sqrt((hd + radial) * (hd + radial) + tangential * tangential);
    slopeDist = std::sqrt(h * h + vd * vd);
    const double a = AzimuthFromDifferences(std::fabs(vd), h);
    vertAngle = vd >= 0 ? pi / 2 - a : pi / 2 + a;
    prismNote.clear();
    if (std::fabs(radial) > 0.0000001)
        prismNote = (radial < 0 ? "Prism behind " : "Prism in front ") + FormatFixed(std::fabs(radial), 3);
    if (std::fabs(tangential) > 0.0000001) {
        if (!prismNote.empty()) prismNote += ",  ";
        prismNote += (tangential >= 0 ? "Prism left " : "Prism right ") + FormatFixed(std::fabs(tangential), 3);
    }
    const int textKind = kind == 0 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : -1;
    if (textKind > 0)
        anglesNote = "Horiz angle: " + AngleToText(textKind, ha0) + "  Vert angle: " + AngleToText(textKind, va0);
    slopeNote = "Slope dist: " + FormatFixed(sd0, 3) + " Corrected observation follows";
}

} // namespace tessaly

#include "platform/win/Registry.h"

namespace tessaly {

namespace {

// A string value of the key under the user hive, else under the machine hive; false when
// neither key opens.
bool ReadSeeThrough(const char* path, const char* name, std::string& value)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        value.clear();
        char buf[2048];
        DWORD type = 0, size = sizeof buf;
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            value.assign(buf, size > 0 && buf[size - 1] == '\0' ? size - 1 : size);
        RegCloseKey(key);
        return true;
    }
    return false;
}

} // namespace

bool GetProjectFolder(std::string& folder, bool& fromRecent)
{
    std::string home;
    const bool found = ReadSeeThrough("Software\\Corvane\\Corvane Fenwold\\1.6\\Paths", "Project Home Path", home);
    std::string recent;
    if (ReadSeeThrough("Software\\Corvane\\Corvane Fenwold\\1.6\\Corvane Fenwold\\Recent File List", "File1",
                       recent)) {
        folder = recent;
        fromRecent = true;
    } else {
        folder = home;
        fromRecent = false;
    }
    return found;
}

} // namespace tessaly
