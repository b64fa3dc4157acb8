#pragma once
// One call of the raw total-station file converter: the library is looked up in the converter
// folder that the device connection product's registry key names, loaded for the call and freed
// after it.
#include "engine/base/tString.h"

#include <string>
#include <vector>

namespace tdsconvert_call {

enum class Outcome {
    NoLibrary,    // the library or its entry point is missing
    PathTooLong,  // the folder would put the library's path past 259 characters
    Refused,      // the converter answered false
    Converted,
};

struct Result {
    Outcome outcome = Outcome::NoLibrary;
    std::vector<std::string> messages;  // the converter's, in its order
    std::string libraryPath;
};

// The registry value "Directory" of the converter key with a separator after it; empty when the
// key or the value is missing or the value is not a string.
std::string ConverterFolder();
// The library's path: the converter folder and "TDSConvert.dll".
std::string LibraryPath();
// Converts `fromFile` of kind `from` into `toFile` of kind `to` with the distance unit.
Result Convert(int from, const tString& fromFile, int to, const tString& toFile, int unit);
// The refusal of a too long library path, naming it.
std::string PathTooLongText(const std::string& path);

} // namespace tdsconvert_call
