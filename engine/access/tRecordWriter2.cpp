#include "engine/access/tRecordWriter2.h"

#include "engine/access/tAccessTable.h"

namespace {
constexpr double kWriter2Null = 1e308;
}

tRecordWriter2::tRecordWriter2() : tRecordWriter(1) {}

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
    tZorPointTbl read{};
    if (!Points().Read(pointID, &read)) return 0;
    point = read;
    return 1;
}

int tRecordWriter2::UpdatePoint(long pointID)
{
    // The point takes the best of its local coordinate rows (the lowest quality number of each
    // component; the earlier row on a tie). Ranking against observations and solutions belongs to
    // the recomputation model.
    tZorPointTbl point{};
    if (pointID == 0 || !Points().Read(pointID, &point)) return 0;
    tZorPointTbl computed = point;
    bool horizontal = false, elevation = false, ellipsoid = false;
    tNECoordinateTbl row{};
    NECoordinates().ForEachWhere(1, pointID, &row, [&] {
        if (row.Northing < kWriter2Null && row.Easting < kWriter2Null &&
            (!horizontal || row.HorizontalQuality < computed.HorizontalQuality)) {
            computed.Northing = row.Northing;
            computed.Easting = row.Easting;
            computed.HorizontalQuality = row.HorizontalQuality;
            horizontal = true;
        }
        if (row.Elevation < kWriter2Null && (!elevation || row.ElevationQuality < computed.ElevationQuality)) {
            computed.Elevation = row.Elevation;
            computed.ElevationQuality = row.ElevationQuality;
            computed.GeoidDerived &= ~2;
            elevation = true;
        }
        if (row.EllipsoidHeight < kWriter2Null &&
            (!ellipsoid || row.EllipsoidHeightQuality < computed.EllipsoidHeightQuality)) {
            computed.EllipsoidHeight = row.EllipsoidHeight;
            computed.EllipsoidHeightQuality = row.EllipsoidHeightQuality;
            computed.GeoidDerived &= ~1;
            ellipsoid = true;
        }
        return true;
    });
    if (!horizontal && !elevation && !ellipsoid) return 0;
    Points().Update(&computed);
    return 1;
}

tRecordHandle tRecordWriter2::LastCoordinateModified() const
{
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
