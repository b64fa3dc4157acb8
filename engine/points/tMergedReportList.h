#pragma once
// The merge report: per point, the components the coordinate merger discarded and the rows it
// finally wrote. One process-wide list, reached through tCoordMerger::MergedList.
#include "engine/base/tString.h"
#include "engine/points/tMergeItem.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <vector>

class tZorPointRS;

struct tMergedReportEntry {
    tString pointName;
    std::int32_t pointID = 0;
    // 0 elevation and ellipsoid height known, 1 elevation only, 2 ellipsoid height only, 3 neither.
    std::int32_t heightCode = 0;
    tNECoordinateTbl finalGrid{};
    std::int32_t hasFinalGrid = 0;
    tLLCoordinateTbl finalLocal{};
    std::int32_t hasFinalLocal = 0;
    tLLCoordinateTbl finalWGS{};
    std::int32_t hasFinalWGS = 0;
    tDiscardedItemsList discarded;
};

class tMergedReportList {
public:
    tMergedReportList() = default;
    virtual ~tMergedReportList() = default;
    tMergedReportList(const tMergedReportList&) = delete;
    tMergedReportList& operator=(const tMergedReportList&) = delete;

    // Records the item under its point (a hidden item is dropped).
    void Add(tMergeItem item);
    // The final row of the record set's current point, when its entry discarded components of
    // that family.
    void SetFinalGrid(tZorPointRS& points, tNECoordinateTbl row);
    void SetFinalLocal(tZorPointRS& points, tLLCoordinateTbl row);
    void SetFinalWGS(tZorPointRS& points, tLLCoordinateTbl row);
    // The same for a point row read by the caller.
    void SetFinalGrid(const tZorPointTbl& point, const tNECoordinateTbl& row);
    void SetFinalLocal(const tZorPointTbl& point, const tLLCoordinateTbl& row);
    void SetFinalWGS(const tZorPointTbl& point, const tLLCoordinateTbl& row);
    // Removes the entries without a final row.
    void TidyList();
    virtual void Clear() { entries_.clear(); }

    int Size() const { return static_cast<int>(entries_.size()); }
    const tMergedReportEntry& At(int index) const { return entries_[static_cast<size_t>(index)]; }

private:
    tMergedReportEntry* Find(long pointID);

    std::vector<tMergedReportEntry> entries_;
};
