#pragma once
// The Autodesk FBK field book reader: keyword records of stations, backsights, angle, bearing,
// deflection and stadia observations, coordinates and the units they are in.
#include <string>

namespace tessaly {

// Converts the FBK field book `fileName` into the data collector file `outputName`. True only when
// the data collector file was written whole; otherwise (input that cannot be opened or read, an
// output error, a file without any FBK record) an existing `outputName` is left as it was, and the
// problem was shown in a message box.
bool ConvertFBKFile(const std::string& fileName, const std::string& outputName);

// The token of `line` from `pos` on (past leading blanks and control characters; a token that
// begins with a double quote runs to the next one, both dropped); `pos` moves past it.
std::string NextFBKToken(const std::string& line, size_t& pos);

} // namespace tessaly
