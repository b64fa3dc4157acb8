/*
 * Decides whether a road name can be taken, finds an unused road number and makes up a name for an
 * imported road. The name functions share one comparison in lower case, RoadNameIsNew, and the
 * caller passes in the names already in use, so nothing is cached here. CheckNewRoadName may alter
 * the name it is given, and RoadNameCheckText turns its verdict into a text number.
 */
#include "road/editor/RoadNames.h"

#include "road/roaddata/RoadFiles.h"

#include <cctype>

namespace {

std::string LowerName(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string TrimBlanks(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

bool RoadNameIsNew(const std::string& name, const std::vector<std::string>& names)
{
    const std::string key = LowerName(name);
    for (const std::string& n : names)
        if (LowerName(n) == key) return false;
    return true;
}

TRoadNameCheck CheckNewRoadName(std::string& name, const std::vector<std::string>& names)
{
    name = TrimBlanks(name);
    if (name.size() > MaxRoadNameLength) {
        // The cut name goes back with its other checks still to do, so it has to be passed in
        // again before it counts as accepted.
        name.resize(MaxRoadNameLength);
        return TRoadNameCheck::TooLong;
    }
    if (name.find_first_of("\"*/:<>?\\|") != std::string::npos) return TRoadNameCheck::Forbidden;
    if (name.empty()) return TRoadNameCheck::Empty;
    if (!RoadNameIsNew(name, names)) return TRoadNameCheck::Exists;
    return TRoadNameCheck::Ok;
}

int RoadNameCheckText(TRoadNameCheck check)
{
    switch (check) {
    case TRoadNameCheck::TooLong: return TextRoadNameTooLong;
    case TRoadNameCheck::Forbidden: return TextRoadNameForbidden;
    case TRoadNameCheck::Exists: return TextRoadNameExists;
    default: return 0;
    }
}

bool FindFreeRoadNumber(int& number)
{
    for (number = 1; number <= MaxRoadNumber; ++number) {
        if (!RoadFileExists(number, "RDEF") && !RoadFileExists(number, "RVAL") && !RoadFileExists(number, "NATXS") &&
            !RdclFileExists(number))
            return true;
    }
    number = 0;
    return false;
}

std::string UniqueImportedRoadName(const std::string& name, const std::vector<std::string>& names)
{
    std::string base = name.substr(0, MaxRoadNameLength);
    if (RoadNameIsNew(base, names)) return base;
    // Each round of 50 counters shortens the base; a base of 13 characters leaves room for "-50".
    for (int round = 0; round < 2; ++round) {
        for (int counter = 1; counter <= 50; ++counter) {
            // With a base of 16 characters the cut removes the whole counter: the 50 candidates of
            // the first round equal the base, and the second round, on 13 characters, is the first
            // to show a counter.
            const std::string candidate = (base + "-" + std::to_string(counter)).substr(0, MaxRoadNameLength);
            if (RoadNameIsNew(candidate, names)) return candidate;
        }
        base = base.substr(0, 13);
    }
    // More than 100 roads of one base: the counter goes on beyond 50 on the short base.
    for (int counter = 51;; ++counter) {
        const std::string candidate = (base + "-" + std::to_string(counter)).substr(0, MaxRoadNameLength);
        if (RoadNameIsNew(candidate, names)) return candidate;
    }
}
