#include "gridtool/app/AngleText.h"

#include "geodesy/gridfile/GridFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <glob.h>

namespace drummel {

namespace {

constexpr double kTextPi = 3.14159265358979323846;
constexpr char kDegreeSign[] = "\xC2\xB0";

// Characters of a UTF-8 text, each as its bytes.
std::vector<std::string> textCharacters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const unsigned char c = text[i];
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string trimBlanks(std::string s)
{
    TrimLeadingBlanks(s);
    TrimTrailingBlanks(s);
    return s;
}

} // namespace

void RemoveBlanks(std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    text = out;
}

void TrimLeadingBlanks(std::string& text)
{
    const std::size_t b = text.find_first_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b);
}

void TrimTrailingBlanks(std::string& text)
{
    const std::size_t e = text.find_last_not_of(' ');
    text = e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

void JustifyText(const std::string& text, std::string& field, int width, int options)
{
    if (text.empty() || width <= 0)
        return;
    std::vector<std::string> chars = textCharacters(text);
    if (static_cast<int>(chars.size()) > width)
        chars.resize(width);
    std::string body;
    for (const std::string& c : chars)
        body += c;
    const int blanks = width - static_cast<int>(chars.size());
    int before;
    if (options & kTextLeft)
        before = 0;
    else if (options & kTextCentre)
        before = blanks - blanks / 2;  // (width - length) / 2 blanks, rounded down, after it
    else
        before = blanks;
    // The field keeps whatever stood after its first width characters.
    std::vector<std::string> old = textCharacters(field);
    std::string rest;
    for (std::size_t i = width; i < old.size(); ++i)
        rest += old[i];
    field = std::string(before, ' ') + body + std::string(blanks - before, ' ') + rest;
}

void FormatAngle(double angle, std::string& field, int width, int decimals, int options)
{
    if (options & kAngleLongitude) {
        if (options & kAngleLongitude360) {
            if (angle < 0)
                angle += 2 * kTextPi;
        } else if (angle > kTextPi) {
            angle -= 2 * kTextPi;
        }
    }
    int form;
    if (options & kAngleValue)
        form = 0;
    else if (options & kAngleDegrees)
        form = 1;
    else if (options & kAngleMinutes)
        form = 2;
    else if (options & kAngleSeconds)
        form = 3;
    else
        return;
    decimals = std::clamp(decimals, 0, 15);
    const bool isSigned = options & kAngleSigned;
    std::string prefix = isSigned ? " " : "";
    std::string suffix = isSigned ? "" : " ";
    if (isSigned) {
        if (angle < 0) {
            prefix = "-";
            angle = -angle;
        }
    } else if (options & kAngleLatitude) {
        suffix = angle < 0 ? "S" : "N";
        angle = std::fabs(angle);
    } else if (options & kAngleLongitude) {
        suffix = angle < 0 ? "W" : "E";
        angle = std::fabs(angle);
    }
    const bool marks = options & kAngleMarks;
    const double deg = form == 0 ? angle : angle * kDegreesPerRadian;
    const double least = std::pow(10.0, -decimals);
    char buf[128];
    std::string text = prefix;
    if (form == 3) {
        double D = std::floor(deg);
        const double m = (deg - D) * 60;
        double M = std::floor(m);
        double s = (m - M) * 60;
        if (s + least >= 60) {
            s = 0;
            M += 1;
        }
        if (M >= 60) {
            M = 0;
            D += 1;
        }
        std::snprintf(buf, sizeof buf, "%0.0f", D);
        text += buf;
        text += marks ? kDegreeSign : " ";
        std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(M));
        text += buf;
        text += marks ? "'" : " ";
        std::snprintf(buf, sizeof buf, "%2.*f", decimals, s);
        text += buf;
        text += marks ? "\"" : " ";
    } else if (form == 2) {
        double D = std::floor(deg);
        double m = (deg - D) * 60;
        if (m + least >= 60) {
            m = 0;
            D += 1;
        }
        std::snprintf(buf, sizeof buf, "%0.0f", D);
        text += buf;
        text += marks ? kDegreeSign : " ";
        std::snprintf(buf, sizeof buf, "%2.*f", decimals, m);
        text += buf;
        text += marks ? "'" : " ";
    } else {
        std::snprintf(buf, sizeof buf, "%0.*f", decimals, deg);
        text += buf;
        text += marks ? kDegreeSign : " ";
    }
    text += suffix;
    text = trimBlanks(text);
    if (marks && form >= 2) {
        // Two integer digits after the minute mark (seconds) or the degree sign (minutes).
        const std::string mark = form == 3 ? "'" : kDegreeSign;
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) {
            const std::size_t after = at + mark.size();
            if (std::atof(text.c_str() + after) < 10) {
                if (after < text.size() && text[after] == ' ')
                    text[after] = '0';
                else
                    text.insert(after, "0");
            }
        }
    }
    JustifyText(text, field, width, options);
}

void FormatAngleDegrees(double degrees, std::string& field, int width, int decimals, int options)
{
    FormatAngle(degrees * kRadiansPerDegree, field, width, decimals, options);
}

void FormatNumber(double value, std::string& field, int width, int decimals, int options)
{
    decimals = std::clamp(decimals, 0, 30);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (buf[0] == '-' && std::atof(buf) == 0)
        std::snprintf(buf, sizeof buf, "%.*f", decimals, 0.0);
    std::string text = buf;
    RemoveBlanks(text);
    JustifyText(text, field, width, options);
}

std::string AngleText(double radians, int decimals, int options)
{
    std::string field(40, ' ');
    FormatAngle(radians, field, 40, decimals, options);
    RemoveBlanks(field);
    return field;
}

std::string NumberText(double value, int decimals)
{
    std::string field(60, ' ');
    FormatNumber(value, field, 60, decimals, kTextLeft);
    RemoveBlanks(field);
    return field;
}

bool ParseAngle(const std::string& input, double& radians, int options)
{
    if (input.size() >= 255)
        return false;
    std::string text = trimBlanks(input);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    double sign = 1;
    bool leadingSign = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        sign = text[0] == '-' ? -1 : 1;
        text[0] = ' ';
        leadingSign = true;
    }
    char letter = 0;
    if (!text.empty()) {
        const char last = text.back();
        if (last == 'S' || last == 'W' || last == 'N' || last == 'E') {
            if (leadingSign)
                return false;
            letter = last;
            sign = (last == 'S' || last == 'W') ? -1 : 1;
            text.pop_back();
        }
    }
    double numbers[3] = {0, 0, 0};
    int found = 0;
    std::size_t i = 0;
    auto numberChar = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    while (found < 3) {
        while (i < text.size() && !numberChar(text[i]))
            ++i;
        if (i >= text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && numberChar(text[i]))
            ++i;
        numbers[found++] = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    }
    if (found == 0)
        return false;
    if (found == 3) {
        if ((options & kAngleLongitude) && (letter == 'N' || letter == 'S'))
            return false;
        if ((options & kAngleLatitude) && (letter == 'E' || letter == 'W'))
            return false;
    }
    const double degrees = numbers[0] + numbers[1] / 60 + numbers[2] / 3600;
    radians = sign * degrees * kRadiansPerDegree;
    if (options & kAngleLatitude)
        return radians >= -kTextPi / 2 && radians <= kTextPi / 2;
    if (options & kAngleLongitude) {
        if (radians < 0)
            radians += 2 * kTextPi;
        if (radians > 2 * kTextPi)
            radians -= 2 * kTextPi;
    }
    return true;
}

bool ParseAngleDegrees(const std::string& text, double& degrees, int options)
{
    double radians = 0;
    const bool ok = ParseAngle(text, radians, options);
    degrees = radians * kDegreesPerRadian;
    return ok;
}

namespace {

bool numberTextOk(std::string& text, bool decimal)
{
    if (text.size() > 259)
        return false;
    RemoveBlanks(text);
    if (text.empty())
        return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '-' || c == '+' ||
                        (decimal && (c == '.' || c == 'e' || c == 'E'));
        if (!ok)
            return false;
    }
    return true;
}

bool parseLong(const std::string& input, long min, long max, long& value)
{
    std::string text = input;
    if (!numberTextOk(text, false))
        return false;
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < min || v > max)
        return false;
    value = v;
    return true;
}

} // namespace

bool ParseNumber(const std::string& input, double& value)
{
    std::string text = input;
    if (!numberTextOk(text, true))
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

bool ParseWholeNumber(const std::string& text, std::int32_t& value)
{
    long v = 0;
    if (!parseLong(text, INT32_MIN, INT32_MAX, v))
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ParseShortNumber(const std::string& text, std::int16_t& value)
{
    long v = 0;
    if (!parseLong(text, INT16_MIN, INT16_MAX, v))
        return false;
    value = static_cast<std::int16_t>(v);
    return true;
}

void SnapToMultiple(double& value, double step)
{
    if (step == 0)
        return;
    const double q = value / step;
    const double c = std::trunc(q);
    if (std::fabs(q) - std::fabs(c) > 0.5 && c != 0)
        value = (c > 0 ? c + 1 : c - 1) * step;
    else
        value = c * step;
}

bool IsWholeLongitudeRange(double minimum, double maximum)
{
    return (minimum == -180 && maximum == 180) || (minimum == 0 && maximum == 360);
}

bool IsWholeLongitudeRange(const gridfile::GridFileHeader& header)
{
    return IsWholeLongitudeRange(header.minLon, header.maxLon);
}

std::vector<std::string> ExpandWildcard(const std::string& pattern)
{
    std::vector<std::string> out;
    const std::size_t slash = pattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    glob_t g{};
    if (::glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (std::size_t i = 0; i < g.gl_pathc; ++i) {
            const std::string path = g.gl_pathv[i];
            const std::size_t s = path.find_last_of('/');
            out.push_back(folder + (s == std::string::npos ? path : path.substr(s + 1)));
        }
    }
    ::globfree(&g);
    return out;
}

} // namespace drummel
