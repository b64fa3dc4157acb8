#pragma once
// Lines of digital level files for the level import's tests: Leica words and Zeiss M5 lines.
#include <cstdio>
#include <string>

namespace leveltest {

// A Leica word: six head characters (index, sub-index, information, input mode, unit), the sign
// and eight data characters, then the separating blank.
inline std::string W(const std::string& head, const std::string& data, char sign = '+')
{
    std::string d = data;
    if (d.size() < 8) d = std::string(8 - d.size(), '0') + d;
    return head + sign + d + " ";
}

// A Zeiss value block: identifier, value, unit.
inline std::string Block(const std::string& id = "", const std::string& value = "", const std::string& unit = "")
{
    char b[64];
    std::snprintf(b, sizeof b, "%-2s %14s %-4s|", id.c_str(), value.c_str(), unit.c_str());
    return b;
}

// A Zeiss point line ("KD1", "KD2") of a name, a description and three blocks.
inline std::string Z(int address, const std::string& kind, const std::string& name, const std::string& description,
                     const std::string& b1 = Block(), const std::string& b2 = Block(), const std::string& b3 = Block())
{
    char head[128];
    std::snprintf(head, sizeof head, "For M5|Adr %5d|%-3s %8s%-18s |", address, kind.c_str(), name.c_str(),
                  description.c_str());
    return std::string(head) + b1 + b2 + b3 + " \n";
}

// A Zeiss text line: the 21-character text field, then empty blocks.
inline std::string T(int address, const std::string& text)
{
    char head[128];
    std::snprintf(head, sizeof head, "For M5|Adr %5d|TO  %-21s      |", address, text.c_str());
    return std::string(head) + Block() + Block() + Block() + " \n";
}

} // namespace leveltest
