/*
 * Writes coordinate rows and then brings the owning point up to date. A successful Create or
 * Update goes through UpdatePoint, which reads the stored point row, has a recompute object derive
 * a new one and writes that back. The two coordinate hooks note which row was touched, and
 * LastCoordinateModified answers from the hook that ran last.
 */
#include "engine/access/tRecordWriter2.h"

#include "engine/access/tAccessTable.h"
#include "engine/points/tRecomputePoint.h"

tRecordWriter2::tRecordWriter2() : tRecordWriter(1) {}

// Defined here, where tRecomputePoint is a complete type; the unique_ptr in the header could not
// delete it from a forward declaration alone.
tRecordWriter2::~tRecordWriter2() = default;

// The result of UpdatePoint is not passed on: 1 reports that the base class accepted the
// coordinate, whether or not the point row changed.
int tRecordWriter2::Create(const tNECoordinateTbl& coordinate, const tZorPointTbl& point)
{
    if (!tRecordWriter::Create(coordinate, point)) return 0;
    UpdatePoint(point.PointID);
    return 1;
}

int tRecordWriter2::Create(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point)
{
    if (!tRecordWriter::Create(coordinate, point)) return 0;
    UpdatePoint(point.PointID);
    return 1;
}

template <class Row>
int tRecordWriter2::UpdateCoordinate(tAccessTable& table, tTableType type, const Row& coordinate, long id)
{
    // Serves only as the existence test; the row written is the caller's. With id 12 and a stored
    // row 12, that row is rewritten; with id 0, or no row 12, the coordinate goes to Create once
    // its point has been read.
    Row stored{};
    bool updated = false;
    if (id != 0 && table.Read(id, &stored)) {
        table.Update(&coordinate);
        CoordinateUpdated(tRecordHandle(type, id));
        updated = true;
    }
    tZorPointTbl point{};
    if (!Points().Read(coordinate.PointID, &point)) return 0;
    if (!updated) Create(coordinate, point);
    UpdatePoint(coordinate.PointID);
    return 1;
}

int tRecordWriter2::Update(const tNECoordinateTbl& coordinate)
{
    return UpdateCoordinate(NECoordinates(), ttNECoordinate, coordinate, coordinate.NECoordinateID);
}

int tRecordWriter2::Update(const tLLCoordinateTbl& coordinate)
{
    return UpdateCoordinate(LLCoordinates(), ttLLCoordinate, coordinate, coordinate.LLCoordinateID);
}

void tRecordWriter2::Delete(const tNECoordinateTbl& coordinate) { NECoordinates().Delete(coordinate.NECoordinateID); }

void tRecordWriter2::Delete(const tLLCoordinateTbl& coordinate) { LLCoordinates().Delete(coordinate.LLCoordinateID); }

int tRecordWriter2::GetPoint(long pointID, tZorPointTbl& point)
{
    // Read into a local first, so the caller's point keeps its contents when the read fails.
    tZorPointTbl read{};
    if (!Points().Read(pointID, &read)) return 0;
    point = read;
    return 1;
}

int tRecordWriter2::UpdatePoint(long pointID)
{
    tZorPointTbl stored{};
    if (pointID == 0 || !Points().Read(pointID, &stored)) return 0;
    // Made at the first recomputation and kept for the later ones.
    if (!fRecomputePoint) fRecomputePoint.reset(new Recompute::tRecomputePoint());
    tZorPointTbl computed{};
    if (!fRecomputePoint->UpdatePointRow(stored, computed)) return 0;
    // The point row is replaced whole and written, also when it comes out as it was: the change
    // event tells the views that the point was worked out again.
    Points().Update(&computed);
    return 1;
}

tRecordHandle tRecordWriter2::LastCoordinateModified() const
{
    // 0 means that no coordinate has been touched yet, which gives a default handle.
    if (fLastCoordinateChange == 1) return fLastCreatedCoordinate;
    if (fLastCoordinateChange == 2) return fLastUpdatedCoordinate;
    return tRecordHandle();
}

void tRecordWriter2::CoordinateCreated(tRecordHandle handle)
{
    tRecordWriter::CoordinateCreated(handle);
    fLastCreatedCoordinate = handle;
    fLastCoordinateChange = 1;
}

void tRecordWriter2::CoordinateUpdated(tRecordHandle handle)
{
    fLastUpdatedCoordinate = handle;
    fLastCoordinateChange = 2;
}
