/*
 * Builds colours from a Windows colour value, a system colour index or a fixed table. Both indexed
 * constructors accept any index and fall back to a default, and a system colour is stored as plain
 * bytes, so it does not follow later changes of the system's settings.
 */
#include "base/graphics/tColour.h"

#include "platform/gdi/SysColor.h"

namespace CoreQuastel {

void tColour::SetRef(std::uint32_t ref)
{
    red_ = static_cast<std::uint8_t>(ref);
    green_ = static_cast<std::uint8_t>(ref >> 8);
    blue_ = static_cast<std::uint8_t>(ref >> 16);
}

tColour::tColour(SystemTag, int index)
{
    int element;
    switch (index) {
    case 0: element = COLOR_HIGHLIGHT; break;
    case 1: element = COLOR_HIGHLIGHTTEXT; break;
    case 2: element = COLOR_WINDOW; break;
    case 3: element = COLOR_WINDOWTEXT; break;
    case 4: element = COLOR_APPWORKSPACE; break;
    case 6: element = COLOR_BTNFACE; break;
    case 7: element = COLOR_BTNHIGHLIGHT; break;
    case 8: element = COLOR_BTNSHADOW; break;
    case 9: element = COLOR_GRAYTEXT; break;
    default: element = COLOR_SCROLLBAR; break;
    }
    SetRef(GetSysColor(element));
}

tColour::tColour(NamedTag, int index)
{
    static constexpr std::uint32_t kNamed[17] = {
        0x000000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF,
        0xFF0000, 0xFFFF00, 0x000080, 0x008080, 0x008000, 0x800080, 0x800000, 0x808000,
    };
    // The table holds red in the high byte, the reverse of SetRef's order, so the bytes are
    // unpacked here: 0x0000FF is blue, while SetRef would make it red.
    const std::uint32_t rgb = index >= 0 && index < 17 ? kNamed[index] : 0;
    red_ = static_cast<std::uint8_t>(rgb >> 16);
    green_ = static_cast<std::uint8_t>(rgb >> 8);
    blue_ = static_cast<std::uint8_t>(rgb);
}

}  // namespace CoreQuastel
