/*
 * Supports storing results in three ways. The time index gathers the occupations of all sources
 * that stand for one file, using the temporary id table for the join, and finds the one nearest a
 * time. The precision class turns a covariance into north, east and up figures when it is
 * constructed and keeps the results. The rollback records each hold a row's handle, and where
 * needed its old values, and Apply finds that row again through the record set cache to undo one
 * change.
 */
#include "baseline/results/tResultSupport.h"

#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tTableRSCache.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/points/PrecisionRoutines.h"
#include "platform/com/ComBase.h"

#include <cmath>
#include <vector>

bool WriteTempIDTable(KodrinDatabase* database, const std::vector<std::int32_t>& ids)
{
    if (!database) return false;
    database->Execute("DELETE * FROM TempID");
    KodrinRecordset table = database->OpenRecordset("TempID", 3, 3, 512);
    if (table.IsEmpty()) return false;
    // Ids are written as they come. A repeated id would make a join on this table return its rows
    // twice, so callers remove duplicates first.
    for (const std::int32_t id : ids) {
        table.AddNew();
        table.SetField(0, _variant_t(static_cast<long>(id)));
        table.Update();
    }
    table.Close();
    return true;
}

// Adds to what the index already holds and does not clear it. If the id table cannot be written,
// the index stays as it was.
void tOccupationTimeIndex::Build(long sourceReferenceID)
{
    std::vector<long> sameFile;
    tSourceReference::GetSourcesWithMatchingFilePath(sourceReferenceID, sameFile);
    std::vector<long> sources;
    for (const long id : sameFile) tSourceReference::GetSourcesWithMatchingDescription(id, sources);
    for (std::size_t i = 0; i < sources.size(); ++i)
        for (std::size_t j = i + 1; j < sources.size(); ++j)
            if (sources[j] == sources[i]) {
                // Of equal ids the last one stays: 5, 7, 5 becomes 0, 7, 5, and the zeros are
                // dropped below. Otherwise the join would insert the same occupation more than
                // once.
                sources[i] = 0;
                break;
            }

    std::vector<std::int32_t> nonzero;
    for (const long id : sources)
        if (id != 0) nonzero.push_back(static_cast<std::int32_t>(id));
    tPointObsRS occupations;
    if (!WriteTempIDTable(occupations.Database(), nonzero)) return;
    // The join reads the ids just written to TempID, so that table must not be refilled until this
    // loop is done.
    occupations.Open("SELECT [Point Obs].* FROM TempID INNER JOIN [Point Obs] ON TempID.Handle = [Point Obs].SourceReferenceID",
                     3, 3, 512);
    for (occupations.MoveFirst(); !occupations.IsEOF(); occupations.MoveNext()) {
        const tPointObsTbl& row = occupations.RowData();
        if (row.PointID != 0) Insert(row.Time, row.PointObservationID);
    }
    occupations.Close();
}

void tOccupationTimeIndex::Insert(double time, std::int32_t pointObservationID)
{
    // In front of the entries of an equal time.
    entries_.emplace_hint(entries_.lower_bound(time), time, pointObservationID);
}

std::int32_t tOccupationTimeIndex::FindNearest(double time, double tolerance, double& foundTime) const
{
    std::int32_t found = 0;
    double d = tolerance;
    // The window shrinks to the distance of each hit, so a later entry is accepted only if it is
    // at least as near. For time 10 and tolerance 2 over 9, 10.5 and 11, the hit at 9 cuts d to 1,
    // the hit at 10.5 cuts it to 0.5, and 11 ends the loop. Without a hit foundTime is left
    // untouched.
    for (auto it = entries_.lower_bound(time - d); it != entries_.end() && it->first <= time + d; ++it) {
        found = it->second;
        foundTime = it->first;
        d = std::fabs(time - it->first);
    }
    return found;
}

tVectorPrecision::tVectorPrecision(double x, double y, double z, const double covariance[9], double scale)
{
    Matrix xyz{0, 0, nullptr};
    // The input matrix is only needed during construction and is freed on each path once
    // allocated, while neu_ stays with the object. An early return leaves the figures at their
    // initial zeros.
    if (!AllocMatrix(&xyz, 3, 3)) return;
    if (!AllocMatrix(&neu_, 3, 3)) {
        FreeMatrix(&xyz);
        return;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) xyz.data[r][c] = covariance[3 * r + c];
    CalculatePrecision(x, y, z, xyz, scale, horizontalPrecision, verticalPrecision, neu_, sigmaNorth, sigmaEast,
                       sigmaUp, semiMajor, semiMinor, orientation);
    FreeMatrix(&xyz);
}

tVectorPrecision::~tVectorPrecision()
{
    // The pointer is still null if construction stopped before neu_ was allocated. The object owns
    // this matrix, and the deleted copy operations keep it from being freed twice.
    if (neu_.data) FreeMatrix(&neu_);
}

void tVectorPrecision::NorthEastUpCovariance(double out[9]) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[3 * r + c] = neu_.data ? neu_.data[r][c] : 0.0;
}

void tVectorPrecision::ErrorEllipse(double& major, double& minor, double& angle) const
{
    major = semiMajor;
    minor = semiMinor;
    angle = orientation;
}

namespace {

// The record set of the handle's table, on the handle's row; null when the row is gone.
template <class RS>
RS* RollbackRow(tTableRSCache& cache, const tRecordHandle& handle)
{
    // The cast gives null when the cache's record set is not of the class asked for. The record
    // set belongs to the cache, so callers use it but do not delete it, and the seek moves its
    // position.
    RS* rs = dynamic_cast<RS*>(cache.GetRS(handle.TableType()));
    if (!rs || rs->SeekByHandle(handle.recordID) != 1) return nullptr;
    return rs;
}

} // namespace

HRESULT tRollbackDelete::Apply(tTableRSCache& cache)
{
    // Deleting needs no typed row, so the base record set is enough and this works for whichever
    // table the handle names.
    tTableRS* rs = cache.GetRS(handle_.TableType());
    if (!rs || rs->SeekByHandle(handle_.recordID) != 1) return E_FAIL;
    rs->SuppressDeleteWarning(1);
    return rs->Delete();
}

HRESULT tRollbackTime::Apply(tTableRSCache& cache)
{
    tPointObsRS* rs = RollbackRow<tPointObsRS>(cache, handle_);
    if (!rs) return E_FAIL;
    // The change is made between Edit and Update: Edit opens the row for changing, and Update
    // writes it and supplies the result.
    rs->Edit();
    rs->RowData().Time = time_;
    return rs->Update();
}

// The four values are copied here, so the record must be created before the point's row is
// overwritten.
tRollbackPointCoordinates::tRollbackPointCoordinates(std::int32_t key, tRecordHandle handle, const tZorPointTbl& point)
    : tRollbackRecord(key, handle), values_{point.Northing, point.Easting, point.Elevation, point.EllipsoidHeight}
{
}

HRESULT tRollbackPointCoordinates::Apply(tTableRSCache& cache)
{
    tZorPointRS* rs = RollbackRow<tZorPointRS>(cache, handle_);
    if (!rs) return E_FAIL;
    rs->Edit();
    tZorPointTbl& row = rs->RowData();
    // The indices must follow the order in which the constructor filled the array.
    row.Northing = values_[0];
    row.Easting = values_[1];
    row.Elevation = values_[2];
    row.EllipsoidHeight = values_[3];
    return rs->Update();
}

HRESULT tRollbackPairStatus::Apply(tTableRSCache& cache)
{
    tPointObsPairRS* rs = RollbackRow<tPointObsPairRS>(cache, handle_);
    if (!rs) return E_FAIL;
    rs->Edit();
    // Only the status is replaced; the row's other fields keep the values they have at the time of
    // the rollback.
    rs->RowData().ObservationStatus = status_;
    return rs->Update();
}
