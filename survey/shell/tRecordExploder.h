#pragma once
// The explode engine: splits one point into several so that observations merged under one name
// come apart again. The point's coordinate rows and observations are moved onto the old point and
// onto new copies of it, grouped by the explode mode:
//   0  by source reference (one point per source file),
//   1  one point per observation record,
//   2  the global side (GPS point observations, WGS-84 LL coordinates) apart from the grid side
//      (NE coordinates, linked LL coordinates, set-ups, backsights, reduced observations, level
//      runs, azimuths).
// The first record met always stays on the old point. A dry run counts the points the explode
// would give and writes nothing. One exploder serves a loop over points, one Explode after the
// other.
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"
#include "survey/calibration/tCalibrationPointList.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class tAccessContext;
class tAccessTable;

class tRecordExploder : public tRecordDeleter {
public:
    tRecordExploder();
    ~tRecordExploder() override;

    // Explodes the point and answers the number of points it gives, the old point included: 1
    // (and nothing changed) for a point whose coordinate-source code is not 3, 0 for a point
    // without records. In mode 2 a non-empty suffix is appended to the name of the point that holds
    // the global side, and the calibration list (null in a dry run) follows the moved sides.
    int Explode(long pointID, int mode, int dryRun, const tString& suffix, tCalibrationPointEntries* calibration);

    // Gives the observation of the source reference (mode 2: of the side, 1 global, 0 grid) its
    // point; true when that is not the old point. The current point holds the choice.
    bool AssignPoint(long sourceReference, int side);
    // 0 for an empty component, else the point the component of the source goes to.
    long ComponentPoint(bool empty, long sourceReference, int side, long oldPointID);

    // For a loop over many points in a known order: the points' rows and their occupations are
    // read a few hundred points together as the loop reaches them (at the first of each turn, in
    // this order), instead of point by point. A row read ahead is given once, while no point or
    // occupation row has been written but by this exploder since it was read. Inside a
    // transaction the new points are then held and appended a statement's worth together
    // (tAccessTable::AppendHeld), and the occupations moved onto them are held after them and
    // written together (tAccessTable::UpdateTogether), all before the connection is next used
    // otherwise or this exploder goes (before the undo action it writes in ends, so that their
    // events are the action's).
    void ReadAhead(const std::vector<long>& pointIDs);

    // The old point and every point the last Explode created, in order of assignment.
    const tSelectionSet& CreatedPoints() const { return createdPoints_; }
    long CurrentPoint() const { return currentPoint_; }

private:
    template <class Row>
    void SplitCoordinate(tAccessTable& table, long id);
    template <class Row>
    void MoveEnd(tAccessTable& table, long id, bool toEnd);
    void MoveSetup(long id, bool backsight);
    // False while the table is known to hold no row: it was found empty and nothing has been
    // written to it (through an access table of its type, or past the access tables) since.
    bool MayHoldCoordinates(tAccessTable& table);
    // Writes the occupation moved from its stored row, or holds it to write with others.
    void MoveOccupation(const tPointObsTbl& stored, const tPointObsTbl& row);
    void WriteMoves();
    // Whether the connection holds this exploder's moves still.
    bool MovesHeld() const { return movesHeld_.use_count() > 1; }
    // The next turn of ReadAhead's points when the point is the first of it.
    void ReadTurn(long pointID);
    // The point's occupations in id order as read ahead; false when they were not (or are no
    // longer known to be as read).
    bool OccupationsAhead(long pointID, std::vector<tPointObsTbl>& rows);

    tSelectionSet createdPoints_;
    std::vector<long> keys_;
    std::vector<long> pointIDs_;
    int dryRun_ = 0;
    int mode_ = 0;
    int oldPointUsed_ = 0;
    tZorPointTbl point_{};
    int pointCount_ = 0;
    long currentPoint_ = 0;
    tString suffix_;
    tCalibrationPointEntries* calibration_ = nullptr;

    // ReadAhead: the points in order and where the next turn starts; the occupations of the
    // points of the turn read, by point, and the occupation table's writes then.
    std::vector<long> ahead_;
    size_t nextTurn_ = 0;
    std::unordered_map<long, std::vector<tPointObsTbl>> occupationsAhead_;
    WriteMarks occupationMarks_;
    std::uint64_t occupationOthers_ = 0;
    // The moves held (stored row, row to write) and the mark whose copy the held work keeps.
    bool holdWrites_ = false;
    std::vector<std::pair<tPointObsTbl, tPointObsTbl>> moves_;
    std::shared_ptr<int> movesHeld_;

    std::unique_ptr<tAccessTable> setups_;
    // A coordinate table found empty, and the write counts it was found empty at.
    struct EmptyTable {
        const tAccessContext* context = nullptr;
        int type = -1;
        tTableWrites writes;
    };
    EmptyTable emptyCoordinates_[2];
};
