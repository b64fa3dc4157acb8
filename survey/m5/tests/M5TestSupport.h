#pragma once
// What the M5 tests share: M5 lines built column by column.
#include <array>
#include <cstdio>
#include <string>

namespace m5test {

inline std::string Block(const char* id, const char* value, const char* unit)
{
    char b[64];
    std::snprintf(b, sizeof b, "%-2s %14s %-4s|", id, value, unit);
    return b;
}

// A data line with its address, information type and information field (left-aligned).
inline std::string Line(int address, const char* type, const std::string& info, const std::string& b1,
                        const std::string& b2, const std::string& b3)
{
    char head[64];
    std::snprintf(head, sizeof head, "For M5|Adr %05d|%-2s1 %-27s|", address, type, info.c_str());
    return std::string(head) + b1 + b2 + b3 + " \r\n";
}

} // namespace m5test
