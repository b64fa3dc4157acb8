#pragma once
// The projection definition file of a project folder ("projdefn" or "projdefn77", found without
// regard to ASCII case): the grid orientation read from it, and its copy, converted for a data
// collector format version, at the head of a data collector file. And the field formatters and
// parsers of the data collector writers, with their null and overflow rules.
#include <cstdint>
#include <ostream>
#include <string>

// The longest line of the file that is read; a longer one is a damaged file.
inline constexpr std::size_t ProjDefnMaxLine = 255;

// The last "D4" or "78" record's zero azimuth (0 or 1) and grid orientation (0 to 3). False when
// the file is missing, has no such record, or the last one holds other characters (the values
// given stay), or a line is damaged.
bool ReadGridOrientation(const std::string& projectFolder, int& gridOrientation, int& zeroAzimuth);

// Writes the converted records of the open project's file and the closing "57TP..." line to out,
// each line ended by CR LF. False after an output error, a damaged line (text 55450) or a record
// that the version cannot hold (its text shown).
bool CopyProjectionDefinition(std::ostream& out, int formatVersion);
// The same from a given project folder (the open project's is the published one).
bool CopyProjectionDefinitionFrom(const std::string& projectFolder, std::ostream& out, int formatVersion);

// Field formatting modes.
struct TDCFieldModes {
    int overflowRule = 0;  // 0 keep, 1 empty, 2 row of "*"
    int nullRule = 3;      // 0 as a value, 1 empty, 2 "<NULL>", 3 blanks
    bool alphanumeric = true;
    bool sixteenChars = true;
};
TDCFieldModes& DCFieldModes();
// Sets the point name modes for a format version: alphanumeric for 12 to 23, 16 characters above 13.
void SetDCPointNameModes(int formatVersion);

inline constexpr std::int32_t DCNullInteger = INT32_MIN;
inline constexpr double DCNullReal = 1e308;

// A point name: a short string of at most 16 characters, or in point number mode a number.
struct TDCPointName {
    std::string name;
    int number = 0;
};

std::string FormatIntegerField(std::int32_t value, int width);
std::string FormatRealField(int width, int decimals, double value);
std::string FormatPointNameField(const TDCPointName& name);
std::string PadText16(const std::string& text);
std::string PadText60(const std::string& text);
bool ParseRealField(const std::string& text, double& value);
bool ParseIntegerField(const std::string& text, std::int32_t& value);
bool ParsePointNameField(const std::string& text, TDCPointName& name);
bool PointNamesEqual(const TDCPointName& a, const TDCPointName& b);
// The name as a point number 1 to 9999; otherwise the user is asked (text 20631 with the name,
// prompt 20632) until the answer is one. False when the user cancels or answers nothing: the
// caller abandons its export.
bool PointNumberOf(const TDCPointName& name, int& number);

// The data collector unit cache, copied from the unit settings.
struct TDCUnitCache {
    int distance = 0, angle = 0, azimuth = 0, code630 = 0, code730 = 0;
    bool eastBeforeNorth = false;
};
TDCUnitCache& DCUnitCache();
void RefreshDCUnitCache();
