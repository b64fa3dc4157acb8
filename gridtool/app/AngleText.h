#pragma once
// Angle and number texts of the grid tool: the one way its dialogs and files turn latitudes,
// longitudes, intervals and numbers into text and back. Angles are radians inside; the Degrees forms
// convert at the border. Texts are UTF-8; the degree sign is one character of the field.
#include <cstdint>
#include <string>
#include <vector>

namespace gridfile {
struct GridFileHeader;
}

namespace drummel {

// Options of the angle text writer and the parsers.
enum : int {
    kTextLeft = 0x001,
    kTextCentre = 0x002,
    kAngleDegrees = 0x008,
    kAngleMinutes = 0x010,
    kAngleSeconds = 0x020,
    kAngleValue = 0x040,
    kAngleLatitude = 0x080,
    kAngleLongitude = 0x100,
    kAngleSigned = 0x200,
    kAngleMarks = 0x400,
    kAngleLongitude360 = 0x800,
};

// The named forms of the dialogs.
inline constexpr int kLatitudeText = 0x4A1;
inline constexpr int kLongitudeText = 0x521;
inline constexpr int kLongitude360Text = 0xD21;
inline constexpr int kIntervalText = 0x621;

inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

// Writes exactly width characters into field (made at least that long): blanks with the text (its
// first width characters) placed left, centred or right. An empty text leaves the field as it was.
void JustifyText(const std::string& text, std::string& field, int width, int options);

void FormatAngle(double radians, std::string& field, int width, int decimals, int options);
void FormatAngleDegrees(double degrees, std::string& field, int width, int decimals, int options);
void FormatNumber(double value, std::string& field, int width, int decimals, int options);
// The common case: a field of width blanks, formatted, blanks removed.
std::string AngleText(double radians, int decimals, int options);
std::string NumberText(double value, int decimals);

bool ParseAngle(const std::string& text, double& radians, int options);
bool ParseAngleDegrees(const std::string& text, double& degrees, int options);
// Numbers: blanks removed, only the characters of a number allowed, at most 259 characters; whole
// numbers outside their type are refused.
bool ParseNumber(const std::string& text, double& value);
bool ParseWholeNumber(const std::string& text, std::int32_t& value);
bool ParseShortNumber(const std::string& text, std::int16_t& value);

// Only the blank character counts.
void RemoveBlanks(std::string& text);
void TrimLeadingBlanks(std::string& text);
void TrimTrailingBlanks(std::string& text);

void SnapToMultiple(double& value, double step);
bool IsWholeLongitudeRange(double minimum, double maximum);
bool IsWholeLongitudeRange(const gridfile::GridFileHeader& header);

// The files matching a pattern (wildcards in the last part), each as the pattern's folder followed
// by the file's name.
std::vector<std::string> ExpandWildcard(const std::string& pattern);

} // namespace drummel
