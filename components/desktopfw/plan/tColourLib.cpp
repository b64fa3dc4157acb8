/*
 * Reduces a colour value to its low 24 bits, first replacing a system colour, whose index sits in
 * the low byte, by the colour Windows currently has for it.
 */
#include "components/desktopfw/plan/tColourLib.h"

#include "platform/gdi/SysColor.h"

std::uint32_t tColourLib::Resolve(std::uint32_t value)
{
    if (!IsSystemColour(value)) return value & 0xFFFFFFu;
    return GetSysColor(static_cast<int>(value & 0xFFu)) & 0xFFFFFFu;
}
