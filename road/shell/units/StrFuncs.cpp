#include "road/shell/units/StrFuncs.h"

std::string TruncStr(const std::string& text, int n)
{
    if (n < 0 || text.size() <= static_cast<size_t>(n))
        return text;
    size_t cut = static_cast<size_t>(n);
    // A continuation byte (10xxxxxx) at the cut belongs to the character that starts before it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}
