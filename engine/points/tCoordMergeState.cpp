/*
 * Builds the one shared merge state on first use; constructor and destructor are defined here
 * because unique_ptr needs the complete report list type.
 */
#include "engine/points/tCoordMergeState.h"

#include "engine/points/tMergedReportList.h"

tCoordMergeState::tCoordMergeState() : reports_(std::make_unique<tMergedReportList>()) {}

tCoordMergeState::~tCoordMergeState() = default;

tCoordMergeState& tCoordMergeState::Instance()
{
    static tCoordMergeState state;
    return state;
}

void tCoordMergeState::Reset()
{
    rowCounter_ = 1;
    serial_ = 0;
    reports_->Clear();
}
