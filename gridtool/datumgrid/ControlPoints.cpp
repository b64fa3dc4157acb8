/*
 * Reads control points from text in groups of three lines: a name, a complete source position and
 * a target position whose fields may be blank. ReadControlPointFile pulls each line through
 * readPointLine, which counts it, and splits the two position lines with SplitPointFields before
 * parsing. The first bad line ends the reading with a message and its number, and points completed
 * before it stay in the caller's vector.
 */
#include "gridtool/datumgrid/ControlPoints.h"

#include "gridtool/app/AngleText.h"

#include <fstream>

namespace drummel {

// A run of commas counts as one separator, so no field is empty: ",,a,,b" gives a and b. To leave
// out a middle field, a line must hold a blank there, as in "52, ,10".
std::vector<std::string> SplitPointFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ',')
            ++i;
        if (i >= line.size())
            break;
        const std::size_t end = line.find(',', i);
        fields.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return fields;
}

namespace {

constexpr unsigned kMsgPointFormat = 59437;

bool readPointLine(std::ifstream& in, std::string& line, int& lineNumber)
{
    if (!std::getline(in, line))
        return false;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > 254)
        line.resize(254);
    return true;
}

} // namespace

PointFileResult ReadControlPointFile(const std::string& path, std::vector<ControlPoint>& points)
{
    PointFileResult result;
    if (path.empty())
        return result;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return result;
    result.opened = true;
    std::string line;
    int lineNumber = 0;
    auto fail = [&]() {
        result.message = kMsgPointFormat;
        result.line = lineNumber;
        return result;
    };
    while (readPointLine(in, line, lineNumber)) {
        std::string name = line;
        const std::size_t b = name.find_first_not_of(" \t");
        // Blank lines are skipped just here, before a name. Within a group they fail or count as
        // data.
        if (b == std::string::npos)
            continue;
        name = name.substr(b, name.find_last_not_of(" \t") - b + 1);
        if (name.size() > kControlPointNameLimit)
            return fail();
        ControlPoint p;
        p.name = name;
        if (!readPointLine(in, line, lineNumber))
            return fail();
        std::vector<std::string> from = SplitPointFields(line);
        if (from.size() < 3)
            return fail();
        for (std::string& f : from)
            RemoveBlanks(f);
        if (!ParseAngle(from[0], p.fromLat, kAngleLatitude) || !ParseAngle(from[1], p.fromLon, kAngleLongitude) ||
            !ParseNumber(from[2], p.fromHeight))
            return fail();
        if (!readPointLine(in, line, lineNumber))
            return fail();
        std::vector<std::string> to = SplitPointFields(line);
        // Fills a short line with empty fields, so a blank target line is valid, and drops any
        // beyond the third.
        to.resize(3);
        for (std::string& f : to)
            RemoveBlanks(f);
        if (!to[0].empty()) {
            if (!ParseAngle(to[0], p.toLat, kAngleLatitude))
                return fail();
            p.toLatKnown = p.toLatGiven = true;
        }
        if (!to[1].empty()) {
            if (!ParseAngle(to[1], p.toLon, kAngleLongitude))
                return fail();
            p.toLonKnown = p.toLonGiven = true;
        }
        if (!to[2].empty()) {
            if (!ParseNumber(to[2], p.toHeight))
                return fail();
            p.toHeightKnown = p.toHeightGiven = true;
        }
        points.push_back(p);
    }
    result.ok = true;
    return result;
}

} // namespace drummel
