#pragma once
// The recompute driver: what starts a recompute (a replaced coordinate system, a request for the
// next idle moment, the immediate command, a site calibration), the fixed order of its steps, its
// progress, the write-back of the derived coordinates, the point flags and the HTML report, and
// the point derivation report of the selection. Everything runs on the user-interface thread.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/recompute/tRecomputeReport.h"

#include <memory>

struct tSystemEvent;
namespace desktopfw {
class tSysLog;
}

namespace Recompute {

class tNetwork;
class tRecomputePoint;

// Exists from BeginRecompute to EndRecompute; owns the derivation network of the recompute.
class tRecomputationWorker {
public:
    tRecomputationWorker();
    virtual ~tRecomputationWorker();
    tRecomputationWorker(const tRecomputationWorker&) = delete;
    tRecomputationWorker& operator=(const tRecomputationWorker&) = delete;

    tNetwork& Network() { return *network; }

private:
    // The coordinates of the run keep their derivations through the coordinate system.
    tDerivationRun derivations;
    std::unique_ptr<tNetwork> network;
};

// The progress of a recompute or a point derivation report, shown as the global progress bar.
class tRecomputeProgressBar : public tReportProgressDetails {
public:
    explicit tRecomputeProgressBar(unsigned titleText) { title = titleText; }
    ~tRecomputeProgressBar() override;
    void Step() override { Add(1); }
    void Begin(long total);
};

// The grid extents of the recomputed points; null values never widen them.
class tRecomputeExtents {
public:
    void Extend(const tNEE& nee);
    // The grid round trip holds at the four corners.
    int InsideCoordinateSystem() const;

    double northMax = kNullDouble;
    double northMin = kNullDouble;
    double eastMax = kNullDouble;
    double eastMin = kNullDouble;
};

// Grid to local geodetic and back on the project's coordinate system agrees within 1 mm; true at
// once for a null value.
int GridRoundTrip(double north, double east);

// The driver's module state; one per process, ResetRecomputeDriver empties it (tests).
struct tRecomputeDriverState {
    bool recomputeRequested = false;
    bool refreshView = false;
    std::unique_ptr<tRecomputationWorker> worker;
    std::unique_ptr<tRecomputePoint> recomputePoint;
    desktopfw::tSysLog* previousLog = nullptr;
    int subscribed = 0;
    // Recomputes that ran their loading pass since the state was reset (a count for tests and
    // the benchmark).
    long loadingPasses = 0;
};
tRecomputeDriverState& RecomputeDriverState();
void ResetRecomputeDriver();

// Survey subsystem Open and Close: the listener of the project's system events.
void RecomputeOpen();
void RecomputeClose();
void OnRecomputeSystemEvent(void* object, tSystemEvent* event);
// A recompute at the next idle call; with refreshView the main frame gets command 120 after it
// (an earlier true is never cleared by a false).
void RequestRecompute(bool refreshView);
// The idle step: a requested recompute in one undo action with its report, then command 120 when
// asked. Answers 0 (no more idle time wanted).
int RecomputeIdle();
// One complete recompute into the log; nonzero on success. Entered while a recompute runs, it
// only requests another one for the next idle call and answers 0.
int RecomputeProject(desktopfw::tSysLog* log);
int BeginRecompute(desktopfw::tSysLog* log);
int RunRecompute(desktopfw::tSysLog* log);
void EndRecompute();
int ComputeAndReport(desktopfw::tSysLog* log);
// The derivation and its results, steps of ComputeAndReport before the report is written: the
// network derives, the azimuths are checked, every node is written back with its sources, report
// item, traverse link and errors, the extents are tested and the report is finished.
void DeriveAndWriteBack(tNetwork& network, tRecomputeReport& report, tReportProgressDetails* progress);
// The point derivation report of the selected records into the log.
void ReportPointDerivations(desktopfw::tSysLog* log);
// The flag pass after a finished report (points out of tolerance, failing starting points, the
// suppressions kept and marked on the report items).
void RunFlagPass(tRecomputeReport& report, tReportProgressDetails* progress);

// Fills the survey shell's recompute entries with the driver and the options page.
void InstallRecomputeSeams();

}  // namespace Recompute
