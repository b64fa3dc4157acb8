#pragma once
// The Leica GSI-16 measurement file reader: stations, backsights, observations, coordinates and
// notes from the fixed-width data words of each line.
#include <string>

namespace tessaly {

// Converts the GSI-16 file `fileName` into the data collector file `outputName`. True only when
// the data collector file was written whole; otherwise (input that cannot be opened or read, an
// output error, a file without any GSI-16 measurement or code line) an existing `outputName` is
// left as it was, and the problem was shown in a message box.
bool ConvertLeicaFile(const std::string& fileName, const std::string& outputName);

} // namespace tessaly
