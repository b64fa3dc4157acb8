/*
 * Builds the text of map interface files for tests: Header gives the opening line, and Point
 * strings together a POINTREC block from lines that K pads and ends.
 */
#pragma once
// Lines of map interface files, keyword in columns 1 to 16 and value from column 17.
#include <cstdio>
#include <string>

namespace maptest {

inline std::string K(const std::string& keyword, const std::string& value = std::string())
{
    std::string line = keyword;
    // The value then starts at column 17: COORDS (XYZ) has 12 characters and gets 4 spaces.
    // Without a value no blanks trail the keyword.
    if (!value.empty() && line.size() < 16) line.resize(16, ' ');
    return line + value + "\n";
}

inline std::string Header() { return "SDRmap INTERFACE FILE VERSION 2.0\n"; }

inline std::string Num(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

inline std::string Point(const std::string& name, double east, double north, double elevation,
                         const std::string& code = std::string(), const std::string& description = std::string())
{
    std::string r = K("POINTREC") + K("NAME", name) + K("COORDS (XYZ)", Num(east) + "," + Num(north) + "," + Num(elevation));
    if (!code.empty()) r += K("CODE", code);
    if (!description.empty()) r += K("DESCRIPTION", description);
    return r + K("END");
}

} // namespace maptest
