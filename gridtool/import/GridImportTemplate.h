#pragma once
// Grid import templates: how to read one kind of foreign grid file. Each template is a binary file
// "git.NNN" of the templates folder, signature "VRZ GIT FILE", all numbers little-endian.
#include <cstdint>
#include <string>
#include <vector>

namespace drummel {

struct GridImportAxisRange {
    double first = -999, last = -999, interval = -999;
};

struct GridImportPoleValues {
    bool hasValues = false;
    double latShift = -999, lonShift = -999, geoidSeparation = -999;
};

struct GridImportValueField {
    std::uint8_t dataType = 3;  // 0 int8, 1 int16, 2 int32, 3 float, 4 double, 5 10-byte real
    std::int32_t offset = -1;   // values (text) or bytes (binary) into a record
    double multiplier = 0;      // written as the scale divisor; 1 means none
};

inline constexpr double kUnsetPlane = -99999999;

struct GridImportTemplate {
    std::string description;  // at most 255 characters
    bool wgs84Based = true;
    std::uint8_t interpolationMethod = 0;
    std::uint8_t fileType = 1;  // 0 text, 1 binary
    std::int32_t startOfData = -1, leftMargin = -1, rightMargin = -1, recordLength = -1;
    bool hasMissingValues = false;
    double missingValue = -174552.365;
    std::uint8_t columnAxis = 1;  // 0 latitude, 1 longitude, 2 northing, 3 easting
    GridImportAxisRange columnLatitudes, rowLongitudes, columnLongitudes, rowLatitudes;
    GridImportAxisRange columnNorthings{kUnsetPlane, kUnsetPlane, kUnsetPlane}, rowEastings{kUnsetPlane, kUnsetPlane, kUnsetPlane},
        columnEastings{kUnsetPlane, kUnsetPlane, kUnsetPlane}, rowNorthings{kUnsetPlane, kUnsetPlane, kUnsetPlane};
    GridImportPoleValues northPole, southPole;
    bool hasLatShifts = false, hasLonShifts = false, hasGeoidSeparations = false;
    GridImportValueField latShiftField, lonShiftField, geoidField;
    bool hasNorthingShifts = false, hasEastingShifts = false;
    GridImportValueField northingShiftField, eastingShiftField;

    bool MakesLatShifts() const { return columnAxis <= 1 && hasLatShifts; }
    bool MakesLonShifts() const { return columnAxis <= 1 && hasLonShifts; }
    bool MakesGeoidSeparations() const { return columnAxis <= 1 && hasGeoidSeparations; }
    bool MakesNorthingShifts() const { return (columnAxis == 2 || columnAxis == 3) && hasNorthingShifts; }
    bool MakesEastingShifts() const { return (columnAxis == 2 || columnAxis == 3) && hasEastingShifts; }
};

inline constexpr std::size_t kTemplateDescriptionLimit = 255;

// The file bytes of a template, and a template from them. DecodeTemplate fails (false) on a wrong
// signature, a short file, a description without its end or longer than the limit, or bytes after the
// last field. A stored interpolation method 3 reads as 1.
std::string EncodeTemplate(const GridImportTemplate& t);
bool DecodeTemplate(const std::string& bytes, GridImportTemplate& t);

bool ReadTemplateDescription(const std::string& path, std::string& description);
// Reads a whole template file; false when it cannot be opened (opened false) or is not a template.
bool ReadTemplate(const std::string& path, GridImportTemplate& t, bool* opened = nullptr);
// Writes beside the file and renames into place. False when it cannot be written or the description
// is longer than the limit.
bool WriteTemplate(const std::string& path, const GridImportTemplate& t);

// A new template's file: folder (used as stored) followed by "git.%03d" of the number after gitNext.
std::string NewTemplatePath(const std::string& folder, long gitNext, long& number);

struct TemplateListEntry {
    std::string description;
    std::string path;  // empty for the built-in converters
};
// The built-in converters' texts, then every "git.*" file of the folder that has a template
// description, in name order. The list has no fixed size.
std::vector<TemplateListEntry> ListTemplates(const std::string& folder);

// Why a template cannot drive an import (empty when it can): counts, ranges, record length (1 to
// 32767), value fields that would lie outside the record.
std::string CheckTemplate(const GridImportTemplate& t);

} // namespace drummel
