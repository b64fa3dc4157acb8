#pragma once
// The process-wide state of coordinate merging: the row counter that numbers merged rows, the
// creation serial of components and the merge report list. Tests reset it.
#include <cstdint>
#include <memory>

class tMergedReportList;

class tCoordMergeState {
public:
    static tCoordMergeState& Instance();

    // The number of the next merged row (the first is 1, so that its negation is a group of its
    // own), advanced by one per merged row.
    std::int32_t NextRowNumber() const { return rowCounter_; }
    void AdvanceRowNumber() { ++rowCounter_; }
    // Takes the next creation serial.
    std::int32_t TakeSerial() { return serial_++; }
    tMergedReportList& ReportList() { return *reports_; }

    // Counters back to their start, the report list emptied.
    void Reset();

private:
    tCoordMergeState();
    ~tCoordMergeState();
    tCoordMergeState(const tCoordMergeState&) = delete;
    tCoordMergeState& operator=(const tCoordMergeState&) = delete;

    std::int32_t rowCounter_ = 1;
    std::int32_t serial_ = 0;
    std::unique_ptr<tMergedReportList> reports_;
};
