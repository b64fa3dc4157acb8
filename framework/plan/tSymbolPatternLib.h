#pragma once
// The point symbols point styles draw with: vector patterns of a unit size, drawn at a point
// scaled to the style's diameter and turned by its rotation. A style names its symbol by name, and
// an id of 0 tells a caller that no symbol has a name.
#include <cstdint>
#include <string>

class tGlyph;

class tSymbolPatternLib {
public:
    // How many symbols there are; they are numbered 1 to Count() in the order of the list.
    static int Count();
    // The name of the symbol at an index (0 to Count() - 1); empty outside.
    static std::string Name(int index);
    // The id of the named symbol (names compare without regard to case); 0 when none has it.
    static std::int32_t PatternID(const std::string& name);
    // The pattern of the named symbol; null when none has the name.
    static const tGlyph* Pattern(const std::string& name);
    static const tGlyph* PatternOf(std::int32_t id);
};
