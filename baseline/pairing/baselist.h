#pragma once
// The processing session's list of baselines and their processing order. Each baseline is one
// fixed-size entry; before the baselines go to the engine the list is ordered so that the walk
// starts at the best-known point and each baseline is processed from an end that earlier
// baselines already reached.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <functional>
#include <vector>

class tZorPointRS;
struct tZorPointTbl;

struct tBaselineEntry {
    std::int32_t pairID = 0;          // PointObsPairID of the [Point Obs Pair] row
    std::int32_t type = 0;            // baseline type (a segment type; 3 and 4 are kinematic)
    char fileA[256] = {};             // observation file of end A
    char fileB[256] = {};             // observation file of end B
    std::int32_t valueA = 0;          // session value of end A (moves with end A)
    std::int32_t valueB = 0;
    std::int32_t occupationA = 0;     // PointObservationID of end A
    std::int32_t occupationB = 0;
    GpsTime start{};
    GpsTime end{};
    std::int32_t lock = 0;            // nonzero: never turned
    std::uint8_t stored = 0;          // set by result storing

    // Exchanges the files, values and occupations of the two ends.
    void Turn();
};

// The two ranks of a point from its horizontal and elevation quality classes (0 best, 3 the
// lowest known class): the list rank 0 to 24 and the rank the engine is given (248 at best).
int ListRank(int horizontalQuality, int elevationQuality);
int EngineRank(int horizontalQuality, int elevationQuality);
// The same from the current row of a point record set.
int ListRank(const tZorPointRS& points);
int EngineRank(const tZorPointRS& points);
int ListRank(const tZorPointTbl& point);
int EngineRank(const tZorPointTbl& point);

class tBaselineList {
public:
    // The list rank of an occupation's point; the ordering asks it for the ends of the entries.
    using tRankOf = std::function<int(std::int32_t pointObservationID)>;

    std::vector<tBaselineEntry>& Entries() { return entries_; }
    const std::vector<tBaselineEntry>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    tBaselineEntry& operator[](int index) { return entries_[static_cast<std::size_t>(index)]; }
    const tBaselineEntry& operator[](int index) const { return entries_[static_cast<std::size_t>(index)]; }
    void Add(const tBaselineEntry& entry) { entries_.push_back(entry); }

    // Reorders and turns the entries in place: the entry with the best-ranked end first, turned
    // to start there, then the network breadth first from it, every later network after the
    // earlier ones. The ranks come from the project's [Point Obs] and Point tables.
    void OrderBaselines();
    void OrderBaselines(const tRankOf& rankOf);

    // The first entry of the pair id; -1 for a negative id or none.
    int FindByPairID(std::int32_t pairID) const;
    // The first entry whose occupations are (a, b) or (b, a), (a, b) tested first; reversed is
    // set to 1 for (b, a), else 0. -1 for a negative id or none.
    int FindByEnds(std::int32_t a, std::int32_t b, int& reversed) const;
    // True when a kinematic entry (type 3 or 4) has the occupation at either end.
    bool HasKinematicBaselineAt(std::int32_t pointObservationID) const;

private:
    // The walk from the root in entry 0 and the reordering it gives.
    void OrderFromRoot();

    std::vector<tBaselineEntry> entries_;
};
