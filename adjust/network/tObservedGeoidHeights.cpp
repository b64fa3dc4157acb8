#include "adjust/network/tObservedGeoidHeights.h"

#include "adjust/network/tAdjustNetwork.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"

#include <cmath>

tObservedGeoidHeights::tObservedGeoidHeights() = default;
tObservedGeoidHeights::~tObservedGeoidHeights() = default;

void tObservedGeoidHeights::Attach(tAdjustNetwork* network)
{
    Clear();
    tAdjustNetworkPart::Attach(network);
    tableID_ = tRecordHandle(ttObservedGeoidHeight, 0).TableID();
}

void tObservedGeoidHeights::Clear()
{
    rows_.reset();
    records_.clear();
    computed_ = 0;
}

void tObservedGeoidHeights::OnChange(tCRUDEvent* event)
{
    if (!event || !Network() || tableID_ == -1) return;
    if (event->Handle().TableID() == tableID_ && event->Kind() == eBeforeDelete) Network()->Invalidate();
}

void tObservedGeoidHeights::Compute()
{
    records_.clear();
    computed_ = 0;
    tAdjustNetwork* network = Network();
    if (!network) return;
    tAdjustStationTable& stations = network->Stations();
    double sum = 0;
    int count = 0;
    stations.OpenPoints();
    for (int i = 0; i < stations.StationCount(); ++i) {
        const std::int32_t pointID = stations.PointIdAt(i);
        if (!stations.SeekPoint(pointID) || !stations.CurrentPoint()) continue;
        const tZorPointTbl& point = *stations.CurrentPoint();
        // The geoid is sampled where the point lies on WGS-84, not at its local datum position.
        tTolvarWorldCoord position(-1);
        position.AsLocalLLH(tLLH(point.Latitude, point.Longitude, point.EllipsoidHeight), point.Elevation);
        const double separation = tTolvarWorldCoord::GeoidSeparation(position.AsWGS());
        if (IsNullDouble(separation)) continue;
        tObservedGeoidHeightRecord record;
        record.pointID = pointID;
        record.value = -separation;
        record.standardError = kNullDouble;
        records_.push_back(record);
        sum += record.value;
        ++count;
        computed_ = 1;
    }
    stations.ClosePoints();
    if (count < 1) return;
    const double mean = sum / count;
    double squares = 0;
    for (const tObservedGeoidHeightRecord& r : records_)
        if (!IsNullDouble(r.value)) squares += (r.value - mean) * (r.value - mean);
    const double spread = std::sqrt(squares / count);
    for (tObservedGeoidHeightRecord& r : records_) r.standardError = spread;
}

bool tObservedGeoidHeights::DeleteRows(tObservedGeoidHeightRS& rows)
{
    bool any = false;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveFirst()) {
        if (rows.Delete() != S_OK) break;
        any = true;
    }
    return any;
}

void tObservedGeoidHeights::Save()
{
    tAdjustNetwork* network = Network();
    if (!computed_ || !network) return;
    tObservedGeoidHeightRS rows;
    rows.Open(nullptr, 3, 3, 512);
    DeleteRows(rows);
    for (tObservedGeoidHeightRecord& record : records_) {
        rows.AddNew(1);
        tObservedGeoidHeightTbl& row = rows.RowData();
        row.PointID = record.pointID;
        row.GeoidSeparation = record.value;
        row.GeoidSeparationStdError = record.standardError;
        row.ObservationStatus = record.words[0];
        row.ObservationUsage = record.words[1];
        row.fAdjustmentEnabled = static_cast<char>(record.enabled);
        const long id = rows.UpdateAndMoveLast();
        if (id == 0) continue;
        record.rowID = static_cast<std::int32_t>(id);
        row.ObservedGeoidHeightID = record.rowID;
        network->ObservationsAsTheyAre().CreateGeoidHeight(row, network->StationsAsTheyAre().FindStation(record.pointID));
    }
    rows.Close();
    network->Invalidate();
    computed_ = 0;
}

int tObservedGeoidHeights::DeleteAll()
{
    tZorPointRS points;
    points.Open("SELECT Point.* FROM [Observed Geoid Height] INNER JOIN Point ON "
                "[Observed Geoid Height].PointID = Point.PointID",
                3, 3, 1);
    for (points.MoveFirst(); !points.IsEOF(); points.MoveNext()) {
        points.Edit();
        points.RowData().FlowOut2 = 0;
        points.Update();
    }
    points.Close();
    tObservedGeoidHeightRS rows;
    rows.Open(nullptr, 3, 3, 512);
    const bool any = DeleteRows(rows);
    rows.Close();
    return any ? 1 : 0;
}

void tObservedGeoidHeights::OpenTable()
{
    rows_ = std::make_unique<tObservedGeoidHeightRS>();
    rows_->Open(nullptr, 3, 3, 512);
}

void tObservedGeoidHeights::CloseTable()
{
    if (!rows_) return;
    rows_->Close();
    rows_.reset();
}

int tObservedGeoidHeights::Seek(long id) { return rows_ && rows_->SeekByHandle(id) ? 1 : 0; }

const tObservedGeoidHeightTbl* tObservedGeoidHeights::CurrentRow() const { return rows_ ? &rows_->RowData() : nullptr; }
