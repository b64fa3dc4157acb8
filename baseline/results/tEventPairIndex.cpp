/*
 * Collects the observation pairs whose first occupation is at one point and whose second belongs
 * to one raw file, and finds the one that matches a time and a key. The constructor does all the
 * database work and leaves a list sorted by time. FindPair searches only that list, starting from
 * a cursor left by its last hit, so lookups in rising time order do not rescan the earlier
 * entries.
 */
#include "baseline/results/tEventPairIndex.h"

#include "engine/db/tTableRS.h"
#include "platform/com/ComBase.h"

#include <algorithm>
#include <cmath>

tEventPairIndex::tEventPairIndex(std::int32_t pointID, std::int32_t cdbID)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    {
        // The pairs are copied out and this record set is closed before the loop below opens
        // others. The values fill the question marks in order, so the 0 restricts the second
        // occupation's Type.
        tPointObsPairRS query;
        const _variant_t values[3] = {_variant_t(static_cast<long>(pointID)), _variant_t(static_cast<long>(cdbID)), _variant_t(0L)};
        query.OpenWithValues(
            "SELECT [Point Obs Pair].* FROM ([Point Obs Pair] INNER JOIN [Point Obs] AS PointObs1 ON [Point Obs Pair].PtObsID1 = "
            "PointObs1.PointObservationID) INNER JOIN [Point Obs] AS PointObs2 ON [Point Obs Pair].PtObsID2 = "
            "PointObs2.PointObservationID WHERE (((PointObs1.PointID)=?) AND ((PointObs2.[CDB ID])=?) AND ((PointObs2.Type)=?)) "
            "ORDER BY [Point Obs Pair].PointObsPairID",
            3, values);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext())
            pairs.emplace_back(query.RowData().PointObsPairID, query.RowData().PtObsID2);
        query.Close();
    }
    tPointObsRS occupations;
    occupations.Open(nullptr, 3, 3, 512);
    for (const auto& [pairID, occupationID] : pairs) {
        tEntry entry;
        entry.pairID = pairID;
        entry.occupationID = occupationID;
        // An occupation that is not found still gets an entry, with time 0.
        if (occupations.SeekByHandle(occupationID) == 1) entry.time = occupations.RowData().Time;
        tEventPropertiesRS properties;
        const _variant_t value(static_cast<long>(occupationID));
        properties.OpenWithValues("SELECT * FROM [Event Properties] WHERE [PointObsID]=?", 1, &value);
        properties.MoveFirst();
        // Only the first properties row is used. Without one the three fields stay 0, so such an
        // entry answers to key 0.
        if (!properties.IsEOF()) {
            entry.propertiesID = properties.RowData().EventPropertiesID;
            entry.eventNumber = properties.RowData().EventValue2;
            entry.matchKey = properties.RowData().EventValue1;
        }
        properties.Close();
        entries_.push_back(entry);
    }
    occupations.Close();
    // By time, then pair: the pairs need not have been made in the order of their times.
    std::stable_sort(entries_.begin(), entries_.end(), [](const tEntry& a, const tEntry& b) {
        // Times are compared exactly here. A comparison with a tolerance would not be transitive,
        // and the sort needs a consistent order.
        return a.time != b.time ? a.time < b.time : a.pairID < b.pairID;
    });
}

// With times 10, 10, 20 and keys 1, 2, 5, a search for (10, 2) leaves the cursor at index 1. A
// following search for (10, 1) steps back to index 0 and finds it. A miss leaves the cursor alone,
// and a time before the cursor's entry restarts at index 0. The pointer refers into entries_,
// which does not change after construction.
const tEventPairIndex::tEntry* tEventPairIndex::FindPair(double time, std::int32_t key)
{
    if (entries_.empty()) return nullptr;
    int i = cursor_ >= 0 && entries_[static_cast<std::size_t>(cursor_)].time <= time + kTolerance ? cursor_ : 0;
    // Back to the first entry of the cursor's time, so that every key of an instant is found.
    while (i > 0 && std::fabs(entries_[static_cast<std::size_t>(i - 1)].time - time) <= kTolerance) --i;
    const int n = static_cast<int>(entries_.size());
    while (i < n && time - entries_[static_cast<std::size_t>(i)].time > kTolerance) ++i;
    while (i < n && std::fabs(entries_[static_cast<std::size_t>(i)].time - time) <= kTolerance &&
           entries_[static_cast<std::size_t>(i)].matchKey != key)
        ++i;
    if (i >= n) return nullptr;
    const tEntry& entry = entries_[static_cast<std::size_t>(i)];
    // The loop above also stops at the first entry past the instant, so stopping alone does not
    // prove a match.
    if (std::fabs(entry.time - time) > kTolerance || entry.matchKey != key) return nullptr;
    cursor_ = i;
    return &entry;
}
