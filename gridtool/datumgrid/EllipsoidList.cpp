/*
 * Loads and saves a text list in which three consecutive lines make one ellipsoid. Loading draws
 * its lines through one helper that also counts them, so a refused entry can be reported by the
 * line of its name. The file holds the inverse flattening while entries hold the flattening, so
 * both directions take a reciprocal.
 */
#include "gridtool/datumgrid/EllipsoidList.h"

#include "gridtool/app/AngleText.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace drummel {

namespace {

bool ellipsoidLine(std::ifstream& in, std::string& line, int& number)
{
    if (!std::getline(in, line))
        return false;
    ++number;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

EllipsoidListResult LoadEllipsoids(const std::string& path, std::vector<EllipsoidEntry>& entries)
{
    EllipsoidListResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return result;
    result.opened = true;
    std::string name, axis, inverse;
    int number = 0;
    while (ellipsoidLine(in, name, number)) {
        const int nameLine = number;
        if (!ellipsoidLine(in, axis, number) || !ellipsoidLine(in, inverse, number))
            break;
        EllipsoidEntry e;
        e.name = name.substr(0, kEllipsoidNameLimit);
        double a = 0, rf = 0;
        // The comparisons are negated so that a NaN is refused as well.
        if (!ParseNumber(axis, a) || !ParseNumber(inverse, rf) || !(a > 0) || !(rf > 0)) {
            // All three lines are consumed by now, so skipping this entry leaves the next one
            // aligned.
            result.refusedLines.push_back(nameLine);
            continue;
        }
        e.semiMajorAxis = a;
        e.flattening = 1 / rf;
        entries.push_back(e);
    }
    return result;
}

bool SaveEllipsoids(const std::string& path, const std::vector<EllipsoidEntry>& entries)
{
    for (const EllipsoidEntry& e : entries)
        if (e.name.size() > kEllipsoidNameLimit || e.name.find('\n') != std::string::npos)
            return false;
    // The process id keeps two processes off the same temporary file, and staying in the target's
    // folder lets rename replace the target in one step.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (const EllipsoidEntry& e : entries)
        ok = std::fprintf(f, "%s\r\n%.6f\r\n%.9f\r\n", e.name.c_str(), e.semiMajorAxis, 1 / e.flattening) > 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace drummel
