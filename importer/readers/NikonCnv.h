#pragma once
// The Nikon raw data reader: V2.00 files and the older ones, comma-separated records of stations,
// observations, coordinates and comments.
#include <string>
#include <vector>

namespace tessaly {

// Converts the Nikon raw data file `fileName` into the data collector file `outputName`. True only
// when the data collector file was written whole; otherwise (an empty file, input that cannot be
// opened or read, an output error, a file without any record of the format) an existing
// `outputName` is left as it was, and the problem was shown in a message box.
bool ConvertNikonFile(const std::string& fileName, const std::string& outputName);

// The fields of a record line after its code and comma, each trimmed of blanks; lines of any
// length.
std::vector<std::string> SplitNikonFields(const std::string& line);

} // namespace tessaly
