/*
 * Decides which of two coordinate parts survives a merge. Construction copies the answers of the
 * source row and takes a creation serial, so later comparisons do not read that row again.
 * Preferred settles missing data, differing adjusted types and null values first, and falls
 * through to RanksAbove when both sides are complete. The serial breaks the last tie, so the order
 * in which components are built affects the outcome.
 */
#include "engine/points/tComponent.h"

#include "engine/access/tSourceReference.h"
#include "engine/points/tCoordMergeState.h"

namespace {

constexpr double kComponentNull = 1e308;
constexpr int kComponentEditSource = 150;

bool ComponentIsNull(double v) { return v >= kComponentNull; }

}  // namespace

tComponent::tComponent(int quality, long sourceReference, int priority, int rowNumber, int kind)
    : quality_(quality), rank_(priority ? -1 : quality), sourceReference_(static_cast<std::int32_t>(sourceReference)),
      rowNumber_(rowNumber), conflict_(0), kind_(kind), hasData_(1),
      serial_(tCoordMergeState::Instance().TakeSerial())
{
    // Reference 0 means no source row: both types stay 0 and the component counts as not adjusted.
    if (sourceReference != 0) {
        tSourceReference source(sourceReference);
        sourceType_ = source.SourceType();
        adjustedType_ = source.SourceNetworkAdjustedType();
    }
    notAdjusted_ = adjustedType_ == 0 ? 1 : 0;
}

void tComponent::Reset()
{
    // Values, quality, rank and kind are left as they were; hasData_ at 0 is what keeps Preferred
    // from comparing them.
    hasData_ = 0;
    notAdjusted_ = 0;
    conflict_ = 0;
    rowNumber_ = 0;
    sourceReference_ = 0;
    sourceType_ = 0;
    adjustedType_ = 0;
    serial_ = tCoordMergeState::Instance().TakeSerial();
}

int tComponent::SourceIsEdit() const { return sourceType_ == kComponentEditSource ? 1 : 0; }

int tComponent::HasNullData() const
{
    // An edit whose values are all null still counts as data here, although HasEmptyData reports
    // it as empty.
    if (hasData_ && SourceIsEdit()) return 0;
    return HasEmptyData();
}

int tComponent::RanksAbove(const tComponent& other) const
{
    // The lower rank wins: quality 2 beats quality 3, and a priority part at -1 beats both.
    if (rank_ < other.rank_) return 1;
    if (rank_ > other.rank_) return 0;
    if (kind_ == 0 && other.kind_ == 1) return 1;
    if (kind_ == 1 && other.kind_ == 0) return 0;
    const int edit = SourceIsEdit(), otherEdit = other.SourceIsEdit();
    if (!edit && otherEdit) return 0;
    if (edit && !otherEdit) return 1;
    return serial_ > other.serial_ ? 1 : 0;
}

int tComponent::Preferred(const tComponent& kept, int fallback, int editDecides) const
{
    if (!hasData_ || !kept.hasData_) return hasData_ && !kept.hasData_ ? 1 : 0;
    if (AdjustedTypeDiffers(kept)) return 1;
    // One null coordinate is enough to make a position incomplete here, whereas HasEmptyData needs
    // both to be null.
    const bool keptNull = ComponentIsNull(kept.FirstValue()) || ComponentIsNull(kept.SecondValue());
    const bool newNull = ComponentIsNull(FirstValue()) || ComponentIsNull(SecondValue());
    if (keptNull && newNull) {
        const int edit = SourceIsEdit(), keptEdit = kept.SourceIsEdit();
        // Between two incomplete values rank is not consulted: an edit can win if the caller
        // allows it, otherwise the caller's fallback is the answer.
        if (edit != keptEdit && editDecides) return edit;
        return fallback;
    }
    if (keptNull != newNull) return keptNull ? 1 : 0;
    return RanksAbove(kept);
}

tNEHorizComponent::tNEHorizComponent(double northing, double easting, int quality, long sourceReference, int priority,
                                     int rowNumber, int kind)
    : tComponent(quality, sourceReference, priority, rowNumber, kind), northing_(northing), easting_(easting)
{
}

int tNEHorizComponent::HasEmptyData() const
{
    return !HasData() || (ComponentIsNull(northing_) && ComponentIsNull(easting_)) ? 1 : 0;
}

tLLHorizComponent::tLLHorizComponent(double latitude, double longitude, int quality, long sourceReference,
                                     int priority, int rowNumber, int kind)
    : tComponent(quality, sourceReference, priority, rowNumber, kind), longitude_(longitude), latitude_(latitude)
{
}

int tLLHorizComponent::HasEmptyData() const
{
    return !HasData() || (ComponentIsNull(longitude_) && ComponentIsNull(latitude_)) ? 1 : 0;
}

tHeightComponent::tHeightComponent(double height, int quality, long sourceReference, int priority, int rowNumber,
                                   int kind)
    : tComponent(quality, sourceReference, priority, rowNumber, kind), height_(height)
{
}

int tHeightComponent::HasEmptyData() const { return !HasData() || ComponentIsNull(height_) ? 1 : 0; }
