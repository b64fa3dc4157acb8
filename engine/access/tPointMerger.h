#pragma once
// The merge of new coordinates into an existing point: the point is made full, its stored
// coordinate rows are read, and each new coordinate either matches a stored row of its group
// (nothing is written) or is appended as a new row. The hooks tell a derived class about every
// row appended or edited.
//
// This is the part of the point merge that record writing relies on. Ranking new coordinates
// against adjusted ones and recomputing the point's own position from all its coordinates belong
// to the recomputation model; until it exists the point row takes a merged position, elevation
// or ellipsoid height only where it has none.
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"

#include <memory>
#include <vector>

class tAccessTable;

// How coordinates that came out of a network adjustment rank against new ones.
enum tSourceAdjustedType : int { satNotAdjusted = 0, satAdjusted = 1, satCalibrationAdjusted = 2 };

class tPointMerger {
public:
    tPointMerger();
    virtual ~tPointMerger();
    tPointMerger(const tPointMerger&) = delete;
    tPointMerger& operator=(const tPointMerger&) = delete;

    virtual void CoordinateCreated(tRecordHandle handle);
    virtual void CoordinateUpdated(tRecordHandle handle);

    // Starts the merge of the point (a compact point is made full first).
    void MergePoint(long pointID, tSourceAdjustedType adjusted);
    int AddGridCoordinate(const tNECoordinateTbl& row, int network);
    int AddGeographicCoordinate(const tLLCoordinateTbl& row, int network);
    // Writes the merged coordinates of the point; the table type written last, 12 when no
    // coordinate row was written.
    tTableType WriteResult(int write);
    // Forgets the point and the coordinates collected.
    void Clear();

private:
    long pointID_ = 0;
    std::vector<tNECoordinateTbl> grid_;
    std::vector<tLLCoordinateTbl> geographic_;
    std::unique_ptr<tAccessTable> points_, ne_, ll_;
};
