#pragma once
// The loop closure report: the generator holds the settings of a run and every loop the search
// hands it (tested and tallied as it arrives), and writes them as sections of the
// "LoopClosure.html" template (scope "$Loop Closure") into the report that the system log holds.
#include "survey/quality/tLoopClosure.h"

#include <vector>

class tProgressBar;
class tReporterBase;
namespace desktopfw {
class tSysLog;
}

namespace LoopClosure {

class tLoopClosureReportGenerator {
public:
    tLoopClosureReportGenerator(long maximumLegs, bool absolute, double horizontalTolerance, double verticalTolerance,
                                double ppmTolerance, bool summary, bool failedLoops, bool failedLoopDetails,
                                bool observationsInFailedLoops, bool occupationsInFailedLoops, bool passedLoops,
                                bool passedLoopDetails, bool activeOnly, bool selectionOnly, desktopfw::tSysLog* log);
    virtual ~tLoopClosureReportGenerator();
    tLoopClosureReportGenerator(const tLoopClosureReportGenerator&) = delete;
    tLoopClosureReportGenerator& operator=(const tLoopClosureReportGenerator&) = delete;

    // One loop found by the search: its combinations are made, tested and tallied.
    void AddLoop(const std::vector<tLoopLink*>& path);
    // Writes the report; false without a reporter (nothing is written) or when the user cancelled.
    bool Write();

    const tLoopClosureSettings& Settings() const { return settings_; }
    const std::vector<tLoop*>& Loops() const { return loops_; }
    const tLegTally& LegTally() const { return legTally_; }
    const tOccupationTally& OccupationTally() const { return occupationTally_; }

private:
    void WriteReport();
    void WriteIndex();
    bool Cancelled() const;
    void Section(const char* name);

    tLoopClosureSettings settings_;
    std::vector<tLoop*> loops_;
    tLegTally legTally_;
    tOccupationTally occupationTally_;
    tProgressBar* progress_ = nullptr;
    tProgressBar* previous_ = nullptr;
    bool summary_;
    bool failedLoops_;
    bool failedLoopDetails_;
    bool observationsInFailedLoops_;
    bool occupationsInFailedLoops_;
    bool passedLoops_;
    bool passedLoopDetails_;
    tReporterBase* reporter_ = nullptr;
    bool hasReporter_ = false;
};

}  // namespace LoopClosure
