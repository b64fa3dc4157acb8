#include "adjust/network/tObservationList.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tObservationListView.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/points/tRecompute.h"
#include "platform/win/WaitCursor.h"

#include <clocale>
#include <cmath>
#include <cstring>

namespace observation_list {

constexpr double kNullOrder = -9.999999e300;

tString PointName(long id)
{
    tString name;
    if (id == 0 || !KodrinClient::IsValid()) return name;
    KodrinClient* client = KodrinClient::InternalClient();
    if (tTableQuery* query = client ? client->TableQuery() : nullptr) query->RecordName(tRecordHandle(ttPoint, id), name, 0);
    return name;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int CompareReal(double a, double b)
{
    if (IsNullDouble(a)) a = kNullOrder;
    if (IsNullDouble(b)) b = kNullOrder;
    return a < b ? -1 : a > b ? 1 : 0;
}

int Collate(const tString& a, const tString& b)
{
    return Sign(std::strcoll(a.GetString() ? a.GetString() : "", b.GetString() ? b.GetString() : ""));
}

tString Summary(const tRecordHandle& handle)
{
    if (!KodrinClient::IsValid()) return tString();
    return tPacketUtility().RecordHandleSummary(tRecordHandle(handle.viewID, 1));
}

// Rows of one view by record identifier; of different views by the views' summaries, and by the
// view identifiers when those are equal, so that the order is total.
int CompareHandles(const tRecordHandle& a, const tRecordHandle& b)
{
    if (a.viewID == b.viewID) return a.recordID < b.recordID ? -1 : a.recordID > b.recordID ? 1 : 0;
    const int bySummary = Collate(Summary(a), Summary(b));
    if (bySummary != 0) return bySummary;
    return a.viewID < b.viewID ? -1 : 1;
}

}  // namespace observation_list

void tObservationList::Build(tVarianceComponentGroupList* variances, tParameterGroupList* parameters, int flags)
{
    using namespace observation_list;
    const win::WaitCursorScope wait;
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    rows_.clear();
    changed_ = 0;
    geoid_ = 0;
    if (!network) return;
    tNetObservations& observations = network->Observations();
    tVarianceComponentGroupList& networkVariances = network->VarianceGroupsAsTheyAre();
    tParameterGroupList& networkParameters = network->ParameterGroupsAsTheyAre();
    variances_ = variances ? variances : &networkVariances;
    parameters_ = parameters ? parameters : &networkParameters;
    observations.OpenAdapters();
    for (int i = 0; i < observations.EntryCount(); ++i) {
        tNetObservationEntry entry;
        if (!observations.GetEntry(i, entry)) continue;
        tObservationListRow row;
        row.observation = i;
        row.firstPoint = PointName(entry.fromPoint);
        row.secondPoint = PointName(entry.toPoint);
        row.thirdPoint = PointName(entry.thirdPoint);
        row.groupKind = entry.groupKind;
        row.first = entry.first;
        row.second = entry.second;
        if (entry.groupKind == 2) {
            // A geoid row is filled from its record as a refresh fills it: no observation index,
            // the default groups.
            if (observations.SeekGeoidRow(entry.second.recordID) && observations.GeoidRow()) {
                const tObservedGeoidHeightTbl& g = *observations.GeoidRow();
                tObservedGeoidHeightRecord record;
                record.rowID = entry.second.recordID;
                record.pointID = g.PointID;
                record.value = g.GeoidSeparation;
                record.standardError = g.GeoidSeparationStdError;
                record.enabled = g.fAdjustmentEnabled ? 1 : 0;
                FillGeoidRow(row, record, variances_, parameters_);
            }
            geoid_ = 1;
        } else if (observations.SelectAdapter(entry.second)) {
            tObservationAdapter& adapter = *observations.CurrentAdapter();
            row.varianceGroup = static_cast<std::int32_t>(adapter.VarianceComponentGroup());
            row.parameterGroup = static_cast<std::int32_t>(adapter.ParameterGroup());
            row.kind = adapter.ObservationKind();
            row.subKind = adapter.ObservationSubKind();
            row.enabled = adapter.Enabled() ? 1 : 0;
        }
        // The collection knows a vector's engine observations under its pair.
        if (flags & kWithResults)
            row.result = observations.ResultValue(row.groupKind, entry.groupKind == 0 ? entry.first : entry.second);
        row.varianceGroupName = variances_->GroupName(row.groupKind, row.varianceGroup);
        row.parameterGroupName = parameters_->GroupName(row.groupKind, row.parameterGroup);
        rows_.push_back(row);
    }
    observations.CloseAdapters();
    changed_ = 0;
}

bool tObservationList::Get(int index, tObservationListRow& row) const
{
    if (index < 0 || index >= Count()) return false;
    row = rows_[static_cast<std::size_t>(index)];
    return true;
}

void tObservationList::Set(int index, const tObservationListRow& row)
{
    if (index < 0 || index >= Count()) return;
    tObservationListRow& target = rows_[static_cast<std::size_t>(index)];
    target = row;
    target.changed = 1;
    changed_ = 1;
}

void tObservationList::Assign(const tObservationList& other)
{
    rows_ = other.rows_;
    changed_ = other.changed_;
    variances_ = other.variances_;
    parameters_ = other.parameters_;
}

void tObservationList::WriteBack()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!changed_ || !network) return;
    tRecomputeBlocker blocker(true);
    const win::WaitCursorScope wait;
    tNetObservations& observations = network->ObservationsAsTheyAre();
    observations.OpenAdapters();
    bool stale = false;
    for (int i = 0; i < observations.EntryCount() && i < Count(); ++i) {
        const tObservationListRow& row = rows_[static_cast<std::size_t>(i)];
        tNetObservationEntry entry;
        if (!row.changed || !observations.GetEntry(i, entry)) continue;
        if (entry.groupKind == 2) {
            if (!observations.SeekGeoidRow(entry.second.recordID) || !observations.GeoidRow()) continue;
            observations.EditGeoidRow();
            observations.GeoidRow()->fAdjustmentEnabled = row.enabled == 1 ? 1 : 0;
            observations.UpdateGeoidRow();
            continue;
        }
        if (!observations.SelectAdapter(entry.second)) continue;
        tObservationAdapter& adapter = *observations.CurrentAdapter();
        adapter.Edit();
        adapter.SetEnabled(row.enabled == 1);
        if (row.removed) {
            adapter.SetChangeMark(1);
            stale = true;
        }
        adapter.SetVarianceComponentGroup(row.varianceGroup);
        adapter.SetParameterGroup(row.parameterGroup);
        adapter.Update();
    }
    observations.CloseAdapters();
    if (stale) network->Invalidate();
    changed_ = 0;
}

void tObservationList::FillGeoidRow(tObservationListRow& row, const tObservedGeoidHeightRecord& record,
                                    tVarianceComponentGroupList* variances, tParameterGroupList* parameters) const
{
    row = tObservationListRow();
    row.observation = -1;
    row.firstPoint = observation_list::PointName(record.pointID);
    row.groupKind = 2;
    row.first = tRecordHandle(ttPoint, record.pointID);
    row.second = tRecordHandle(ttObservedGeoidHeight, record.rowID);
    row.enabled = record.enabled ? 1 : 0;
    row.firstValue = record.value;
    row.secondValue = record.standardError;
    if (variances) row.varianceGroupName = variances->GroupName(2, 0);
    row.parameterGroupName = parameters ? parameters->GroupName(2, 0) : tParameterGroupList::DefaultGroupName(2);
}

void tObservationList::RefreshGeoidRows()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return;
    const tObservedGeoidHeights& records = network->GeoidHeights();
    int next = 0;
    for (std::size_t i = 0; i < rows_.size();) {
        if (rows_[i].groupKind != 2) {
            ++i;
            continue;
        }
        if (next < records.Count()) {
            FillGeoidRow(rows_[i], records.Record(next++), variances_, parameters_);
            rows_[i].changed = 1;
            geoid_ = 1;
            ++i;
        } else {
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        changed_ = 1;
    }
    for (; next < records.Count(); ++next) {
        tObservationListRow row;
        FillGeoidRow(row, records.Record(next), variances_, parameters_);
        row.changed = 1;
        rows_.push_back(row);
        geoid_ = 1;
        changed_ = 1;
    }
}

void tObservationList::RemoveGeoidRows()
{
    std::erase_if(rows_, [](const tObservationListRow& row) { return row.groupKind == 2; });
    if (geoid_) {
        geoid_ = 0;
        changed_ = 1;
    }
}

int tObservationList::CompareRows(const tObservationListRow& a, const tObservationListRow& b, int key)
{
    using namespace observation_list;
    int c = 0;
    switch (key) {
    case 1: c = a.enabled < b.enabled ? -1 : a.enabled > b.enabled ? 1 : 0; break;
    case 3: c = CompareHandles(a.first, b.first); break;
    case 4: c = Collate(a.firstPoint, b.firstPoint); break;
    case 5: c = Collate(a.secondPoint, b.secondPoint); break;
    case 6: c = Collate(a.thirdPoint, b.thirdPoint); break;
    case 7: {
        // The observation type as the column shows it, compared as text.
        const int t = std::strcmp(tObservationListView::ObservationTypeText(a.groupKind, a.kind, a.subKind).GetString(),
                                  tObservationListView::ObservationTypeText(b.groupKind, b.kind, b.subKind).GetString());
        c = t < 0 ? -1 : t > 0 ? 1 : 0;
        break;
    }
    case 8: c = Collate(a.varianceGroupName, b.varianceGroupName); break;
    case 9: c = Collate(a.parameterGroupName, b.parameterGroupName); break;
    case 10: c = CompareReal(a.scalar, b.scalar); break;
    case 11: c = CompareReal(a.firstValue, b.firstValue); break;
    case 12: c = CompareReal(a.secondValue, b.secondValue); break;
    case 13:
        c = CompareReal(IsNullDouble(a.result) ? a.result : std::fabs(a.result),
                        IsNullDouble(b.result) ? b.result : std::fabs(b.result));
        break;
    default: break;
    }
    return c != 0 ? c : CompareHandles(a.second, b.second);
}

void tObservationList::ReplaceGroup(int which, std::int32_t from, std::int32_t to)
{
    for (int i = 0; i < Count(); ++i) {
        tObservationListRow row = rows_[static_cast<std::size_t>(i)];
        std::int32_t& id = which == 0 ? row.varianceGroup : row.parameterGroup;
        if (id != from) continue;
        id = to;
        // A reset names the default group; a saved group keeps its name.
        if (to == 0) {
            if (which == 0 && variances_)
                row.varianceGroupName = variances_->GroupName(row.groupKind, 0);
            else if (which == 1)
                row.parameterGroupName = tParameterGroupList::DefaultGroupName(row.groupKind);
        }
        Set(i, row);
    }
}
