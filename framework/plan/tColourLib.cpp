/*
 * Turns stored colour values into RGB values to draw with, and colour names into values to store.
 * An unknown name is no error: it yields a system-colour value, which Resolve looks up on each
 * call, so it follows the desktop's scheme.
 */
#include "framework/plan/tColourLib.h"

#include "framework/plan/PlanNames.h"
#include "base/graphics/tColour.h"
#include "platform/gdi/SysColor.h"

#include <iterator>

std::uint32_t tColourLib::Resolve(std::uint32_t value)
{
    if (!IsSystemColour(value)) return value & 0xFFFFFFu;
    return GetSysColor(static_cast<int>(value & 0xFFu)) & 0xFFFFFFu;
}

namespace {

// In the order of the graphics layer's named colours.
constexpr const char* kColourNames[] = {"Black",     "White",       "Light Grey",   "Grey",       "Dark Grey",
                                          "Blue",      "Cyan",        "Green",        "Magenta",    "Red",
                                          "Yellow",    "Dark Blue",   "Dark Cyan",    "Dark Green", "Dark Magenta",
                                          "Dark Red",  "Dark Yellow"};

} // namespace

int tColourLib::Count() { return static_cast<int>(std::size(kColourNames)); }

std::string tColourLib::Name(int index) { return index >= 0 && index < Count() ? kColourNames[index] : std::string(); }

std::uint32_t tColourLib::ColourID(const std::string& name)
{
    // The position in kColourNames is the number handed to tColour, so reordering the list would
    // give names the wrong colours.
    for (int i = 0; i < Count(); ++i)
        if (plan_names::SameName(kColourNames[i], name)) return CoreQuastel::tColour(CoreQuastel::tColour::Named, i).ColorRef();
    // COLOR_WINDOWTEXT is 8, so this gives 0x80000008.
    return SystemColour(COLOR_WINDOWTEXT);
}
