#include "collector-editor/controls/TextConversions.h"

#include "platform/win/CodePage.h"

#include <algorithm>

namespace hobrin {

std::u16string NewWide(std::string_view narrow) { return win::utf8ToUtf16(narrow); }

std::string Narrow(std::u16string_view wide) { return win::utf16ToUtf8(wide); }

std::string NarrowLeft(std::u16string_view wide, int n)
{
    if (n <= 0)
        return std::string();
    return Narrow(wide.substr(0, std::min(wide.size(), static_cast<std::size_t>(n))));
}

void CutAt(std::string& narrow, int n)
{
    if (n < 0)
        n = 0;
    if (static_cast<std::size_t>(n) >= narrow.size())
        return;
    std::size_t end = static_cast<std::size_t>(n);
    // Back to the first byte of the character the cut falls in (continuation bytes are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(narrow[end]) & 0xC0) == 0x80)
        --end;
    narrow.resize(end);
}

} // namespace hobrin
