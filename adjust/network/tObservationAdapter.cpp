/*
 * Gives access to the group, enabled and change-mark fields of a vector, and derives the kind of a
 * terrestrial observation from the values it holds. A vector is spread over two tables: groups,
 * processor type and solution quality sit on its own row, the enabled flag and the mark on its
 * point pair. Seek therefore has to place both record sets before a field is used, and a change
 * runs through Edit, the setters and Update on both.
 */
#include "adjust/network/tObservationAdapter.h"

#include "adjust/shell/tTarkelSeams.h"
#include "engine/base/tValueTypes.h"

// A stored ID whose group is gone reads as 0, no group. While no check is installed, the ID is
// returned as stored.
long tObservationAdapter::ExistingGroup(int which, long id)
{
    if (id == 0) return 0;
    const auto& exists = tTarkelSeams::Get().groupExists;
    return !exists || exists(which, id) ? id : 0;
}

// The codes are not a sum of bits: angle and distance give 5, vertical angle and distance 7, all
// three 6, and no value 0.
int tObservationAdapter::TerrestrialKind(double horizontalAngle, double verticalAngle, double distance)
{
    const bool h = !IsNullDouble(horizontalAngle), v = !IsNullDouble(verticalAngle), d = !IsNullDouble(distance);
    if (h) return v ? (d ? 6 : 4) : (d ? 5 : 1);
    if (v) return d ? 7 : 2;
    return d ? 3 : 0;
}

int tTerrestrialObservationAdapter::ObservationKind()
{
    if (!rs_) return 0;
    const tTerrestrialObservationTbl& row = Row();
    return TerrestrialKind(row.HorizontalAngle, row.VerticalAngle, row.Distance);
}

void tVectorObservationAdapter::OpenRecordSets()
{
    vectors_ = std::make_unique<tVectorRS>();
    vectors_->Open(nullptr, 3, 3, 512);
    pairs_ = std::make_unique<tPointObsPairRS>();
    pairs_->Open(nullptr, 3, 3, 512);
}

void tVectorObservationAdapter::CloseRecordSets()
{
    if (vectors_) {
        vectors_->Close();
        vectors_.reset();
    }
    if (pairs_) {
        pairs_->Close();
        pairs_.reset();
    }
}

// Drops both sets without calling Close on them, unlike CloseRecordSets.
void tVectorObservationAdapter::ReleaseRecordSets()
{
    vectors_.reset();
    pairs_.reset();
}

// The setters need open record sets; the getters return 0 or false without them.
void tVectorObservationAdapter::SetVarianceComponentGroup(long id)
{
    vectors_->RowData().VarianceComponentGroupID = static_cast<std::int32_t>(id);
}

long tVectorObservationAdapter::VarianceComponentGroup()
{
    return vectors_ ? ExistingGroup(0, vectors_->RowData().VarianceComponentGroupID) : 0;
}

void tVectorObservationAdapter::SetParameterGroup(long id)
{
    vectors_->RowData().TransformationParameterGroupID = static_cast<std::int32_t>(id);
}

long tVectorObservationAdapter::ParameterGroup()
{
    return vectors_ ? ExistingGroup(1, vectors_->RowData().TransformationParameterGroupID) : 0;
}

int tVectorObservationAdapter::ObservationKind() { return vectors_ ? vectors_->RowData().ProcessorType : 0; }

int tVectorObservationAdapter::ObservationSubKind() { return vectors_ ? vectors_->RowData().SolutionQuality : 0; }

void tVectorObservationAdapter::SetEnabled(bool enabled) { pairs_->RowData().fAdjustmentEnabled = enabled ? 1 : 0; }

bool tVectorObservationAdapter::Enabled() { return pairs_ && pairs_->RowData().fAdjustmentEnabled != 0; }

void tVectorObservationAdapter::SetChangeMark(long mark)
{
    // The loader skips pairs with a nonzero status, so a marked vector stays out of the next load.
    pairs_->RowData().ObservationStatus = static_cast<std::int32_t>(mark);
}

bool tVectorObservationAdapter::Seek()
{
    if (!vectors_ || !pairs_) return false;
    // The vector comes first because its row names the pair. If the pair is not found, the vector
    // set has already moved.
    if (!vectors_->SeekByHandle(Record().recordID)) return false;
    return pairs_->SeekByHandle(vectors_->RowData().PointObsPairID) != 0;
}

void tVectorObservationAdapter::Edit()
{
    if (vectors_) vectors_->Edit();
    if (pairs_) pairs_->Edit();
}

void tVectorObservationAdapter::Update()
{
    if (vectors_) vectors_->Update();
    if (pairs_) pairs_->Update();
}
