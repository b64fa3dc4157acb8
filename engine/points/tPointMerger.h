#pragma once
// Reduces the coordinate rows of one or more points to at most one grid or local geographic row
// and one WGS-84 row, ranked part by part by three coordinate mergers (unadjusted rows, rows of
// other statuses, rows set apart with status 3), and when asked fuses the points into the first:
// every record that refers to an absorbed point is pointed at the survivor, or deleted where it
// would then join the survivor to itself.
#include "engine/access/tSelectionSet.h"
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"

#include <memory>
#include <vector>

class tAccessTable;
class tCoordMerger;

// How coordinates that came out of a network adjustment rank against new ones.
enum tSourceAdjustedType : int { satNotAdjusted = 0, satAdjusted = 1, satCalibrationAdjusted = 2 };

class tPointMerger {
public:
    tPointMerger();
    virtual ~tPointMerger();
    tPointMerger(const tPointMerger&) = delete;
    tPointMerger& operator=(const tPointMerger&) = delete;

    // Told about every result row added, and every stored row rewritten.
    virtual void CoordinateCreated(tRecordHandle handle);
    virtual void CoordinateUpdated(tRecordHandle handle);

    // Empties the mergers, the sets and the texts (the database is not touched).
    void Clear();
    // Adds the point and its coordinate rows whose horizontal source has that adjusted type; the
    // first point merged since Clear survives a fuse.
    void MergePoint(long pointID, tSourceAdjustedType adjusted);
    // Adds a row that is not stored yet to the merger of its status.
    void AddGridCoordinate(const tNECoordinateTbl& row, int priority);
    void AddGeographicCoordinate(const tLLCoordinateTbl& row, int priority);
    // Writes the result rows, deletes the other merged rows and, with fuse set, fuses the points.
    // 48 when the last row written is a grid row, 46 a local geographic row, 12 when neither was
    // written (also without any point merged).
    tTableType WriteResult(int fuse);

private:
    struct ReferenceSets;

    tCoordMerger& MergerOf(std::int32_t status);
    template <class Row>
    void WriteRow(tCoordMerger& merger, tSelectionSet& rows, tAccessTable& table, tTableType type, long surviving,
                  int family);
    void MoveFixedStatuses(long surviving, int from, int to);
    int RepointPoint(long surviving, long absorbed);
    void DeleteSelfPairs(long surviving);

    std::unique_ptr<tCoordMerger> unadjusted_, adjusted_, status3_;
    tSelectionSet points_, gridRows_, localRows_, wgsRows_;
    tString firstText3_, firstText2_;
    std::unique_ptr<tAccessTable> pointTable_, gridTable_, localTable_;
    // The record sets of the tables that refer to points, opened when points are first fused.
    std::unique_ptr<ReferenceSets> references_;
};

// Merges and fuses a group of points into the first of them.
class tPointGroupMerger : public tPointMerger {
public:
    void MergeGroup(const std::vector<long>& pointIDs);
};
