/*
 * Keeps a record set open from construction to destruction; the methods share its cursor, so those
 * that read or delete go back to the first row themselves.
 */
#include "engine/points/tNAStartCoord.h"

#include "engine/db/tTableRS.h"
#include "platform/ado/Ado.h"

tNAStartCoord::tNAStartCoord() : rs_(new tLLStartCoordinateRS)
{
    rs_->OpenTable(ado::adLockOptimistic);
}

tNAStartCoord::~tNAStartCoord()
{
    rs_->Close();
}

int tNAStartCoord::TableIsEmpty()
{
    rs_->MoveFirst();
    return rs_->IsEOF() ? 1 : 0;
}

void tNAStartCoord::Add(long pointID, const tLLH& position)
{
    rs_->AddNew(1);
    tLLStartCoordinateTbl& row = rs_->RowData();
    row.PointID = static_cast<std::int32_t>(pointID);
    row.Latitude = position.Latitude();
    row.Longitude = position.Longitude();
    row.EllipsoidHeight = position.Height();
    rs_->UpdateAndMoveLast();
}

int tNAStartCoord::Extract(long pointID, tLLH& position)
{
    for (rs_->MoveFirst(); !rs_->IsEOF(); rs_->MoveNext()) {
        const tLLStartCoordinateTbl& row = rs_->RowData();
        if (row.PointID != pointID) continue;
        position = tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight);
        return 1;
    }
    return 0;
}

void tNAStartCoord::ClearTable()
{
    // After a deletion the next row is the first, hence MoveFirst as the step; a failed deletion
    // must end the loop, or it would retry the same row forever.
    for (rs_->MoveFirst(); !rs_->IsEOF(); rs_->MoveFirst())
        if (FAILED(rs_->Delete())) break;
}
