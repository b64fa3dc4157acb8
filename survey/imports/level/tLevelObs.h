#pragma once
// The in-memory level observations of a digital level import: what a reader makes of one line of
// the file (tLevelFileRecord), the observation a set-up stores and the review grid edits
// (tLevelObs), and the table of elevations a levelling line leaves for a later continued line.
#include "engine/base/tString.h"

#include <map>
#include <string>

namespace level_import {
constexpr double kNull = 1e308;
inline bool IsNull(double v) { return !(v < kNull && v > -kNull); }
} // namespace level_import

// Sides of a sight.
enum tLevelSide { lsForesight = 0, lsBacksight = 1, lsIntermediate = 2, lsStakeOut = 3, lsVisual = 4 };

struct tLevelFileRecord {
    tString name;
    tString description;
    int side = lsBacksight;
    double reading = level_import::kNull;
    double distance = level_import::kNull;
    double designElevation = level_import::kNull;
    int readingCount = 0;
    double fileElevation = level_import::kNull;
    // What the line means: 0 nothing, 1 backsight, 2 foresight, 3 second foresight, 4 second
    // backsight, 5 intermediate, 6 stake-out, 7 single reading, 8 visual intermediate, 9 known
    // elevation, 10 elevation kept for a continued line, 11 drop the last observation, 12 line start.
    int kind = 0;
};

struct tLevelObs {
    tLevelObs() = default;
    explicit tLevelObs(const tLevelFileRecord& r)
        : name(r.name), description(r.description), side(r.side), reading(r.reading), distance(r.distance),
          designElevation(r.designElevation), readingCount(r.readingCount)
    {
    }
    tString name;
    tString description;
    int side = lsBacksight;
    double reading = level_import::kNull;
    double distance = level_import::kNull;
    double designElevation = level_import::kNull;
    int readingCount = 0;
    double elevation = level_import::kNull;
    int quality = 2;
    int use = 0;
    int startsRun = 0;
};

// Point name (byte for byte, letter case counts) to the elevation and measuring method a line left
// for it; the first entry of a name stays.
class tCarriedElevations {
public:
    struct Entry {
        double elevation = level_import::kNull;
        int method = 1;
    };
    void Insert(const std::string& name, double elevation, int method) { table_.emplace(name, Entry{elevation, method}); }
    const Entry* Find(const std::string& name) const
    {
        auto it = table_.find(name);
        return it == table_.end() ? nullptr : &it->second;
    }
    void Clear() { table_.clear(); }
    std::size_t Size() const { return table_.size(); }

private:
    std::map<std::string, Entry> table_;
};
