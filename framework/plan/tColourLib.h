#pragma once
// The colours styles and layers name: a colour value is either an RGB value (0x00BBGGRR) or, with
// the top bit set, the index of a system colour taken from the desktop's colour scheme when drawn.
#include <cstdint>
#include <string>

class tColourLib {
public:
    static constexpr std::uint32_t kSystemFlag = 0x80000000u;

    // The value naming a system colour (COLOR_* index).
    static std::uint32_t SystemColour(int index) { return kSystemFlag | (static_cast<std::uint32_t>(index) & 0xFFu); }
    static bool IsSystemColour(std::uint32_t value) { return (value & kSystemFlag) != 0; }
    // The RGB value to draw with: a system colour is looked up, an RGB value stays.
    static std::uint32_t Resolve(std::uint32_t value);
    // The value of a named colour ("Black", "White", "Light Grey", "Grey", "Dark Grey", "Blue",
    // "Cyan", "Green", "Magenta", "Red", "Yellow" and the "Dark" forms of the last six; names
    // compare without regard to case). Any other name gives the system window-text colour.
    static std::uint32_t ColourID(const std::string& name);
    // The named colours in list order (0 to Count() - 1); Name is empty outside.
    static int Count();
    static std::string Name(int index);
};
