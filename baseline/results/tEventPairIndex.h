#pragma once
// The event occupations of one raw observation file whose pairs start at one point, ordered by
// the occupations' times (then by pair), to match the events the engine positioned.
#include <cstdint>
#include <vector>

class tEventPairIndex {
public:
    struct tEntry {
        std::int32_t pairID = 0;
        std::int32_t occupationID = 0;     // the event occupation (the pair's second end)
        std::int32_t propertiesID = 0;     // its [Event Properties] row, 0 when none
        std::int32_t eventNumber = 0;      // that row's fourth column (the number of the point name)
        std::int32_t matchKey = 0;         // that row's third column
        double time = 0;                   // the occupation's Time, GPS seconds
    };
    // Times are equal within this many seconds.
    static constexpr double kTolerance = 1e-6;

    tEventPairIndex(std::int32_t pointID, std::int32_t cdbID);

    // The entry of the pair whose occupation is at the time with the key, or null. The search
    // moves on from the entry found last when the times come in order.
    const tEntry* FindPair(double time, std::int32_t key);
    const std::vector<tEntry>& Entries() const { return entries_; }

private:
    std::vector<tEntry> entries_;
    int cursor_ = -1;
};
