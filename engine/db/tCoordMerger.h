#pragma once
// The working state of one merge of a point's coordinate records: the six merged components, the
// flags that decide the merged row's class columns, the merge class, and a record set of the
// Point table held open for the context's whole life. All contexts share one list of merge
// reports.
#include "engine/points/tComponent.h"

#include <cstdint>
#include <memory>

class tZorPointRS;

class tCoordMerger {
public:
    // Empty components, flags 1, 1, 0, 0 and the Point table open (keyset, optimistic). The
    // merge class is the owner's to set before any merge.
    tCoordMerger();
    // Closes the point record set (one close event), then destroys it.
    ~tCoordMerger();
    tCoordMerger(const tCoordMerger&) = delete;
    tCoordMerger& operator=(const tCoordMerger&) = delete;

    void SetMergeClass(int mergeClass) { mergeClass_ = mergeClass; }
    int MergeClass() const { return mergeClass_; }
    // Empties the six components and sets the four flags back to 1, 1, 0, 0.
    void Reset();

    // The process-wide list of merge reports, and emptying it.
    static tMergedReportList* MergedList();
    static void ClearReporter();

    tNEHorizComponent gridPosition;
    tLLHorizComponent localPosition;
    tLLHorizComponent wgsPosition;
    tHeightComponent wgsHeight;
    tHeightComponent localHeight;
    tHeightComponent elevation;
    std::int32_t localNoMarkedRow = 1;
    std::int32_t wgsNoMarkedRow = 1;
    std::int32_t localFlaggedRow = 0;
    std::int32_t wgsFlaggedRow = 0;

    tZorPointRS& PointRS() { return *pointRS_; }

private:
    std::int32_t mergeClass_;
    std::unique_ptr<tZorPointRS> pointRS_;
};
