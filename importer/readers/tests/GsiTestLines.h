#pragma once
// GSI-16 lines for the tests: a point number word and the data words after it.
#include <cstdio>
#include <initializer_list>
#include <string>

namespace gsi_test {

// One 23-character data word: index, "..0" and the unit digit, sign, sixteen data characters.
inline std::string W(int index, char unit, const std::string& data, char sign = '+')
{
    char head[8];
    std::snprintf(head, sizeof head, "%02d..0%c%c", index % 100, unit, sign);
    return head + std::string(data.size() < 16 ? 16 - data.size() : 0, '0') + data.substr(0, 16);
}

// A measurement line of point `name`, ended by CR LF.
inline std::string Line(const std::string& name, std::initializer_list<std::string> words)
{
    std::string line = "*110001+" + std::string(name.size() < 16 ? 16 - name.size() : 0, '0') + name + " ";
    for (const std::string& w : words) line += w + " ";
    return line + "\r\n";
}

} // namespace gsi_test
