/*
 * Prepares, empties and closes the state used to merge a point's coordinate records. Reset keeps
 * the merge class and the open record set, so one instance can serve successive merges.
 */
#include "engine/db/tCoordMerger.h"

#include "engine/db/tZorPointRS.h"

namespace {
tMergedReportList& coordMergerReports()
{
    // Built on the first call, so static initialization order does not matter.
    static tMergedReportList list;
    return list;
}
}  // namespace

tCoordMerger::tCoordMerger() : mergeClass_(0), pointRS_(std::make_unique<tZorPointRS>())
{
    pointRS_->OpenDynaset(ado::adLockOptimistic);
}

tCoordMerger::~tCoordMerger()
{
    // The record set goes even when closing it fails.
    std::unique_ptr<tZorPointRS> rs = std::move(pointRS_);
    rs->Close();
}

void tCoordMerger::Reset()
{
    gridPosition.Clear();
    localPosition.Clear();
    wgsPosition.Clear();
    wgsHeight.Clear();
    localHeight.Clear();
    elevation.Clear();
    localNoMarkedRow = 1;
    wgsNoMarkedRow = 1;
    localFlaggedRow = 0;
    wgsFlaggedRow = 0;
}

tMergedReportList* tCoordMerger::MergedList()
{
    return &coordMergerReports();
}

void tCoordMerger::ClearReporter()
{
    coordMergerReports().RemoveAll();
}
