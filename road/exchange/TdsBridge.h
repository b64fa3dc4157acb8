#pragma once
// The bridge to the converter library of the other maker's TDS collectors: a data collector file
// of this program converted into a TDS job file or coordinate file. The library is loaded only
// from the converter folder that the device connection product's registry key names.
#include <string>
#include <vector>

inline constexpr const char* TdsConverterKey = "Software\\Corvane\\Dravel\\Device Drivers\\Orvelt\\Converter";
inline constexpr const char* TdsConverterLibrary = "TDSConvert.dll";

inline constexpr unsigned TdsReleaseMissingText = 24227;
inline constexpr unsigned TdsConvertMissingText = 24228;
inline constexpr unsigned TdsLoadFailedText = 24229;
inline constexpr unsigned TdsCoordinateFilterText = 24230;
inline constexpr unsigned TdsJobFilterText = 24231;
inline constexpr unsigned TdsErrorsText = 24232;
inline constexpr unsigned TdsCoordinateFilterVariantText = 24261;
inline constexpr unsigned TdsJobFilterVariantText = 24262;

// The library path: the converter folder with a separator, then the library's name (found in
// the folder without regard to case). Empty when the key or its value is missing or empty.
std::string TdsConverterPath();

// Loads the library, converts, collects its output and error lines, releases them and frees the
// library. A library that cannot be loaded (or no converter folder) adds text 24229; missing
// entry points add 24228 or 24227. Exceptions inside the library never pass out.
bool RunTdsFileConvert(int sourceKind, const std::string& source, int targetKind, const std::string& further,
                       int distanceUnit, std::vector<std::string>& errors, std::vector<std::string>& output,
                       const std::string& target);

// The data collector file converted into a job file (jobFile) or a coordinate file, the target
// chosen in a save dialog (interactive) or named beside the source. The library's error lines
// are shown in one information box.
bool ConvertDcToTdsFile(bool interactive, const std::string& source, const std::string& name,
                        std::vector<std::string>& output, bool filterVariant, bool jobFile);
