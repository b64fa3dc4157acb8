#pragma once
// The SDMS coordinate file reader: one coordinate record a point.
#include <string>

namespace tessaly {

// Converts the SDMS file `fileName` into the data collector file `outputName`. True only when the
// data collector file was written whole; otherwise (input that cannot be opened or read, an output
// error, a file without any point) an existing `outputName` is left as it was, and the problem was
// shown in a message box.
bool ConvertSDMSFile(const std::string& fileName, const std::string& outputName);

} // namespace tessaly
