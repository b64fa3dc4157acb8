#include "engine/access/DatabaseNames.h"

#include <cstring>

tString MakeValidMDBName(tString text)
{
    std::string s(static_cast<const char*>(text));
    for (char& ch : s) {
        unsigned char b = static_cast<unsigned char>(ch);
        // Bytes of multi-byte (UTF-8) characters are 0x80 and above and never one of the
        // characters below, so they are stepped over unchanged.
        if (b < 32 || (b < 0x80 && std::strchr("!'.[]`|", ch) != nullptr))
            ch = '_';
    }
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return tString();
    size_t last = s.find_last_not_of(' ');
    return tString(s.substr(first, last - first + 1));
}

void MakeStringSQLSafe(tString&)
{
}
