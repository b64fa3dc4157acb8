#pragma once
// Text pieces the field file readers cut from their lines, counted in characters of the file.
#include "importer/driver/TessalyText.h"

#include <string>

namespace tessaly {

// The characters [start, start + n) of a UTF-8 text (n < 0: to the end); past the end: "".
inline std::string SubChars(const std::string& text, int start, int n = -1)
{
    std::string tail = text.substr(CutChars(text, start).size());
    return n < 0 ? tail : CutChars(tail, n);
}

// The text with every `from` replaced by `to`.
inline std::string ReplaceChar(char from, char to, std::string text)
{
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

} // namespace tessaly
