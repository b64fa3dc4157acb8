#include "collector-editor/controls/WideText.h"

#include "collector-editor/controls/TextConversions.h"
#include "platform/gdi/CDC.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hobrin {

namespace widetext_detail {

std::string Narrow(const char16_t* text, int count)
{
    if (!text)
        return std::string();
    std::u16string wide = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<std::size_t>(count));
    return hobrin::Narrow(wide);
}

}  // namespace widetext_detail

bool MeasureWideText(CDC& dc, const char16_t* text, int count, int& width, int& height)
{
    const CSize size = dc.GetTextExtent(widetext_detail::Narrow(text, count));
    width = size.cx;
    height = size.cy;
    return true;
}

bool DrawWideText(CDC& dc, int x, int y, unsigned options, const RECT* rect, const char16_t* text, int count,
                  const int* widths)
{
    const std::string narrow = widetext_detail::Narrow(text, count);
    // Character widths are given per wide character; multi-byte characters take theirs on their
    // first byte.
    std::vector<int> dx;
    if (widths && text) {
        const int n = count < 0 ? static_cast<int>(std::u16string(text).size()) : count;
        for (int i = 0; i < n; ++i) {
            const std::string one = Narrow(std::u16string(1, text[i]));
            dx.push_back(widths[i]);
            for (std::size_t k = 1; k < one.size(); ++k)
                dx.push_back(0);
        }
    }
    return dc.ExtTextOut(x, y, options, rect, narrow.c_str(), static_cast<UINT>(narrow.size()),
                         dx.empty() ? nullptr : dx.data()) != FALSE;
}

unsigned DroppedFileName(HDROP drop, unsigned index, char16_t* buffer, unsigned capacity)
{
    const UINT length = DragQueryFile(drop, index, nullptr, 0);
    if (length == 0)
        return 0;
    std::string name(length + 1, '\0');
    DragQueryFile(drop, index, name.data(), length + 1);
    name.resize(length);
    const std::u16string wide = NewWide(name);
    if (!buffer)
        return static_cast<unsigned>(wide.size());
    if (capacity == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(wide.size(), capacity - 1);
    std::memcpy(buffer, wide.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return static_cast<unsigned>(n);
}

}  // namespace hobrin
