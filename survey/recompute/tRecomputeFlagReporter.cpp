/*
 * Turns a finished recompute report into flags on point records. RunFlagPass clears the flags of
 * earlier runs, lets the generator walk the report, whose findings arrive in the two overrides,
 * and then puts the suppressions back and marks them on the report items. The loaded text is the
 * key throughout: the same string sets a flag, clears it and recognises it among the suppressed
 * ones.
 */
#include "survey/recompute/tRecomputeFlagReporter.h"

#include "framework/app/tFlagStore.h"
#include "engine/base/TempHeap.h"
#include "survey/recompute/tRecomputeDriver.h"

namespace Recompute {

namespace flag_reporter_detail {

tString Text(unsigned number) { return tString(LoadStr(number)); }

void Flag(long pointId, unsigned text)
{
    // Point id 0 stands for no point, so a message without one sets no flag.
    if (pointId != 0) tFlagStore::SetFlag(tRecordHandle(ttPoint, pointId), tFlag(Text(text), 1));
}

}  // namespace flag_reporter_detail

void tRecomputeFlagReporter::ReportPointOutOfTolerance(long pointId)
{
    flag_reporter_detail::Flag(pointId, kTextOutOfTolerance);
}

void tRecomputeFlagReporter::ReportError(int code, const tReportMessage& message)
{
    if (code != kCalibratedPointErrorCode) return;
    // A count of 0 or 1 selects the text for one failed base, 2 or more the text for several.
    flag_reporter_detail::Flag(message.point.pointId, Code15Count() < 2 ? kTextOneBaseFailed : kTextBasesFailed);
}

void RunFlagPass(tRecomputeReport& report, tReportProgressDetails* progress)
{
    using flag_reporter_detail::Text;
    tSuppressedFlagList suppressed;
    // Taken before the clearing, so that the user's suppressions can be set again once the new
    // flags exist.
    tFlagStore::GetSuppressedFlags(suppressed);
    const tString tolerance = Text(tRecomputeFlagReporter::kTextOutOfTolerance);
    const tString several = Text(tRecomputeFlagReporter::kTextBasesFailed);
    const tString one = Text(tRecomputeFlagReporter::kTextOneBaseFailed);
    tFlagStore::ClearFlags(tolerance);
    tFlagStore::ClearFlags(several);
    tFlagStore::ClearFlags(one);
    {
        tRecomputeFlagReporter flags(&report, progress);
        flags.ReportToleranceFailures();
        flags.ReportMessagePass();
    }
    tFlagStore::SetSuppressedFlags(suppressed);
    tFlagStore::SetStatusIndicator();

    // Read again after the restore, so the items are marked from what the store now holds.
    tFlagStore::GetSuppressedFlags(suppressed);
    for (const auto& entry : suppressed) {
        if (entry.first.TableType() != ttPoint) continue;
        // One look-up through the report's index (the map's own when the index lacks it).
        tReportItem* item = report.Items() ? report.FindItem(entry.first.recordID) : nullptr;
        if (!item) continue;
        const tString& message = entry.second.Message();
        if (message == tolerance) item->SetFlags(tRecomputeFlagReporter::kItemToleranceSuppressed);
        if (message == several || message == one) item->SetFlags(tRecomputeFlagReporter::kItemBaseSuppressed);
    }
}

}  // namespace Recompute
