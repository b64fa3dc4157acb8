#pragma once
// The point flags of a recompute: a generator over the finished report that flags the points out
// of tolerance and the starting points whose base quality check failed.
#include "survey/recompute/tRecomputeReportGenerator.h"

namespace Recompute {

class tRecomputeFlagReporter : public tRecomputeReportGenerator {
public:
    // The flag texts, by number.
    enum : unsigned { kTextOutOfTolerance = 50379, kTextOneBaseFailed = 61220, kTextBasesFailed = 61221 };
    // The report item flag bits that suppressed flags set.
    enum : long { kItemToleranceSuppressed = 1, kItemBaseSuppressed = 2 };

    using tRecomputeReportGenerator::tRecomputeReportGenerator;

    void ReportPointOutOfTolerance(long pointId) override;
    void ReportError(int code, const tReportMessage& message) override;
};

}  // namespace Recompute
