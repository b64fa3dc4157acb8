// The observation collection after an adjustment: the engine's results of a row's observations
// and the observation rows reached through their adapters.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tNetObservations.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableRS.h"

#include <cmath>

// The engine answers 0 for success, which becomes 1 here, so callers can test the result as a
// truth value. Without a network nothing is read and the answer is 0.
int tNetObservations::ObservationResults(std::int32_t observation, KT_ObservationResults& results) const
{
    if (!Network()) return 0;
    return KeltorNetworkCalls().GetObservationAdjustResults(Network()->Handle(), observation, &results) == 0 ? 1 : 0;
}

double tNetObservations::ResultValue(int mode, const tRecordHandle& row) const
{
    tObservationLink link;
    if (!FindLink(row, link)) return kNullDouble;
    double best = kNullDouble;
    const int count = mode == 2 ? 1 : 3;
    for (int i = 0; i < count; ++i) {
        // A handle of 0 is an unfilled slot. It is passed over in mode 0 too, so a row with a
        // single observation does not turn null because of its empty slots.
        if (link.handles[i] == 0) continue;
        KT_ObservationResults results{};
        if (!ObservationResults(link.handles[i], results)) {
            if (mode == 0) return kNullDouble;
            continue;
        }
        const double value = results.standardisedResidual;
        // Sizes are compared but the sign is kept: residuals of 1.2, -3.4 and 2.0 give -3.4.
        if (IsNullDouble(best) || std::fabs(value) > std::fabs(best)) best = value;
    }
    return best;
}

double tNetObservations::FirstResultValue() const
{
    if (!Network()) return kNullDouble;
    const int handle = Network()->Handle();
    const int count = KeltorNetworkCalls().GetNumberOfObservations(handle);
    // The engine counts its observations from 1, so the last number is the count itself.
    for (int number = 1; number <= count; ++number) {
        KT_ObservationInfo info{};
        if (KeltorNetworkCalls().GetObservationInfoByNumber(handle, 1, number, &info) != 0) continue;
        KT_ObservationResults results{};
        if (ObservationResults(info.handle, results)) return results.tau;
    }
    return kNullDouble;
}

void tNetObservations::OpenAdapters()
{
    vectorAdapter_.OpenRecordSets();
    terrestrialAdapter_.OpenRecordSets();
    azimuthAdapter_.OpenRecordSets();
    levelRunAdapter_.OpenRecordSets();
    geoidRows_ = std::make_unique<tObservedGeoidHeightRS>();
    geoidRows_->Open(nullptr, 3, 3, 512);
}

void tNetObservations::CloseAdapters()
{
    vectorAdapter_.CloseRecordSets();
    terrestrialAdapter_.CloseRecordSets();
    azimuthAdapter_.CloseRecordSets();
    levelRunAdapter_.CloseRecordSets();
    if (geoidRows_) {
        geoidRows_->Close();
        geoidRows_.reset();
    }
    // The pointer refers to one of the member adapters. Clearing it turns EditCurrent and
    // UpdateCurrent into no-ops once the record sets are closed.
    current_ = nullptr;
}

int tNetObservations::SelectAdapter(const tRecordHandle& row)
{
    // The indices follow the order of kTables, from which Attach fills tableIDs_. Reordering that
    // table would select the wrong adapter here.
    const long table = row.TableID();
    if (table == tableIDs_[3]) current_ = &azimuthAdapter_;
    else if (table == tableIDs_[4]) current_ = &levelRunAdapter_;
    else if (table == tableIDs_[1]) current_ = &terrestrialAdapter_;
    else if (table == tableIDs_[0]) current_ = &vectorAdapter_;
    else {
        current_ = nullptr;
        return 0;
    }
    current_->SetRecord(row);
    // The adapter stays current even when the row is not found, so the return value has to be
    // checked before editing.
    return current_->Seek() ? 1 : 0;
}

void tNetObservations::EditCurrent()
{
    if (current_) current_->Edit();
}

void tNetObservations::UpdateCurrent()
{
    if (current_) current_->Update();
}

int tNetObservations::SeekGeoidRow(long id)
{
    if (!geoidRows_) return 1;
    return geoidRows_->SeekByHandle(id) ? 1 : 0;
}

tObservedGeoidHeightTbl* tNetObservations::GeoidRow() { return geoidRows_ ? &geoidRows_->RowData() : nullptr; }

void tNetObservations::EditGeoidRow()
{
    if (geoidRows_) geoidRows_->Edit();
}

void tNetObservations::UpdateGeoidRow()
{
    if (geoidRows_) geoidRows_->Update();
}

int tNetObservations::WriteResults()
{
    // While this is set OnChange ignores events, so writing rows back cannot invalidate the
    // network that was just adjusted.
    writing_ = 1;
    OpenAdapters();
    for (const tNetObservationEntry& entry : entries_) {
        // Geoid rows have no adapter and are skipped. The second handle names the row itself; for
        // a vector the first one is its point pair.
        if (entry.groupKind == 2 || !SelectAdapter(entry.second)) continue;
        // The project keeps no column for the adjusted-enabled state, so the row is not edited:
        // writing its buffer back unchanged would only turn its null references into 0.
        current_->SetAdjustedEnabled(current_->Enabled());
    }
    CloseAdapters();
    writing_ = 0;
    return 1;
}
