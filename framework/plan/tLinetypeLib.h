#pragma once
// The line types line styles draw with. The framework ships a fixed list; a style names its line
// type by name, and an id of 0 tells a caller that no line type has a name.
#include <cstdint>
#include <string>

class tGlyph;

class tLinetypeLib {
public:
    // How many line types there are; they are numbered 1 to Count() in the order of the list.
    static int Count();
    // The name of the line type at an index (0 to Count() - 1); empty outside.
    static std::string Name(int index);
    // The id of the named line type (names compare without regard to case); 0 when none has it.
    static std::int32_t LinetypeID(const std::string& name);
    // The pattern of the named line type; null when none has the name.
    static const tGlyph* Pattern(const std::string& name);
    static const tGlyph* PatternOf(std::int32_t id);
};
