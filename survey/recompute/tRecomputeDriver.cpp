#include "survey/recompute/tRecomputeDriver.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputePoint.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tBasicConverters.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"
#include "survey/quality/tRecomputeReportReporter.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tOptionsProjectRecomputePage.h"
#include "survey/recompute/tRecomputeFlagReporter.h"
#include "survey/recompute/tObservationKinds.h"
#include "survey/recompute/tRecomputeLoaders.h"
#include "survey/recompute/tRecomputeReportGenerator.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <memory>
#include <optional>

namespace Recompute {

namespace recompute_driver_detail {

enum : unsigned {
    kTextProgress = 1011,
    kTextUndo = 1032,
    kTextStatus = 1070,
    kTextTitle = 1071,
    kTextPointDerivationTitle = 50382,
    kTextReportName = 50381,
};
enum : int { kEventCoordinateSystem = 4, kEventRecomputed = 17 };
constexpr unsigned kCommandRefreshView = 120;
constexpr unsigned kCommandRecompute = 34162;
constexpr int kReportLocation = 4;
constexpr long kUnitsPerItemHTML = 17;
constexpr long kUnitsPerItemFlags = 2;
constexpr long kUnitsPerSelected = 9;

tRecomputeDriverState*& Holder()
{
    static tRecomputeDriverState* state = nullptr;
    return state;
}

// The survey subsystem's client, else the engine's own (tests without the subsystem).
KodrinClient* Client()
{
    if (tSurveySubSystem::Instance()) return tSurveySubSystem::Client();
    return KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
}

tString Text(unsigned number) { return tString(LoadStr(number)); }

void SendToFrame(unsigned command)
{
    if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->m_hWnd) frame->SendMessage(WM_COMMAND, command, 0);
}

// The driver's report progress while a pass runs; cleared and deleted however the pass ends.
class tCurrentProgress {
public:
    explicit tCurrentProgress(unsigned title) : progress(std::make_unique<tRecomputeProgressBar>(title))
    {
        SetCurrentReportProgress(progress.get());
    }
    ~tCurrentProgress()
    {
        SetCurrentReportProgress(nullptr);
        progress.reset();
    }
    tCurrentProgress(const tCurrentProgress&) = delete;
    tCurrentProgress& operator=(const tCurrentProgress&) = delete;
    tRecomputeProgressBar* operator->() { return progress.get(); }
    tRecomputeProgressBar* get() { return progress.get(); }

private:
    std::unique_ptr<tRecomputeProgressBar> progress;
};

// Ends a recompute however the steps after its beginning leave.
class tEndRecomputeGuard {
public:
    tEndRecomputeGuard() = default;
    // The message pane returns to its idle text once the recompute is over, whatever its end.
    ~tEndRecomputeGuard()
    {
        EndRecompute();
        Kodrin::ResetStatusBarMessage();
    }
    tEndRecomputeGuard(const tEndRecomputeGuard&) = delete;
    tEndRecomputeGuard& operator=(const tEndRecomputeGuard&) = delete;
};

// The azimuth observations carry their to point from their from point; each derivation is a
// contribution of the to point.
void CheckAzimuths(tRecomputeReport& report)
{
    for (tAzimuthObservation* azimuth : NetworkState().azimuthObservations) {
        tNode* from = FindNode(azimuth->fromPointId);
        if (!from) continue;
        tDerivation d;
        azimuth->Derive(1, *from, d);
        if (d.hideInReport) continue;
        report.AddPoint(azimuth->toPointId);
        report.AddContribution(azimuth->toPointId,
                               new tReportObservation(azimuth->toPointId, d.SourceHandle(), d.coordinate,
                                                      d.useHorizontal, d.useElevation, d.useHeight, 0, d.reportFlag),
                               0);
    }
}

// The grid position a coordinate holds; a position held in another form is given on the grid.
// (The grid a coordinate gives is computed through the coordinate system, which folds positions
// beyond its reach back into it: the extents test wants the held values.)
tNEE HeldGrid(const tRecomputeCoordinate& c)
{
    if (c.GridIsPrimary && !IsNullDouble(c.North) && !IsNullDouble(c.East)) return tNEE(c.North, c.East, c.ElevationValue);
    return c.NEE();
}

// Extents, write-back, sources, report item, traverse link, point errors and idle observations of
// every node.
void NodePass(tRecomputeReport& report, tRecomputeExtents& extents, tReportProgressDetails* progress)
{
    for (tNode* node : NetworkState().Nodes()) {
        const tRecomputeCoordinate& c = node->Coordinate();
        const long id = node->PointId();
        extents.Extend(HeldGrid(c));
        if (progress) progress->Step();
        node->WriteBack();
        const tRecomputeQuality& q = c.QualityTriple;
        report.SetHorizontalSource(id, q.Horizontal.Source, q.Horizontal.ViaPointID);
        report.SetElevationSource(id, q.ElevationItem.Source, q.ElevationItem.ViaPointID);
        report.SetEllipsoidSource(id, q.HeightItem.Source, q.HeightItem.ViaPointID);
        if (tReportItem* item = report.FindItem(id)) {
            item->SetCoordinate(c);
            item->quality = tTolerances::GetCoordinateQuality(q);
            item->controlPoint = node->HasFlag(tNode::eNodeZeroQuality);
        }
        if (tNode* fixing = node->FixingNode()) {
            report.AddContribution(id, new tTraverseContribution(fixing->PointId()), 1);
            if (tReportItem* previous = report.FindItem(fixing->PointId())) previous->traverseSuccessor = 1;
        }
        if (!node->HasCoordinate() && node->LinkCount() > 0) {
            if (node->HasFlag(tNode::eNodeTerrBase))
                report.AddPointError(id, 18);
            else if (IsNullDouble(c.Elevation()) && IsNullDouble(c.LocalHeight()))
                report.AddPointError(id, 8);
        }
        if (node->HasFlag(tNode::eNodeStarting)) {
            if (node->CheckBaseQuality() == 1) report.AddPointError(id, 15);
            if (node->HasFlag(tNode::eNodeIsGPSBase) && c.NEEFlowOutFlag()) report.AddPointError(id, 16);
        }
        node->ReportIdleObservations();
    }
}

}  // namespace recompute_driver_detail

// ---- worker, progress, extents

tRecomputationWorker::tRecomputationWorker() : network(std::make_unique<tNetwork>()) {}

tRecomputationWorker::~tRecomputationWorker() = default;

tRecomputeProgressBar::~tRecomputeProgressBar()
{
    if (!bar) return;
    bar->ZoomToCompletion();
    bar->KillProgress();
    // The bar in force is put back; ours goes (a bar someone else put in force meanwhile stays
    // theirs).
    tGlobalProgress::GlobalProgress(previousGlobalBar);
    bar.reset();
}

void tRecomputeProgressBar::Begin(long totalUnits)
{
    total = totalUnits;
    count = 0;
    shownCount = -1;
    bar = std::make_unique<tProgressBar>(recompute_driver_detail::Text(title), totalUnits, tDuration(-1.0), 0,
                                         recompute_driver_detail::Text(recompute_driver_detail::kTextProgress));
    previousGlobalBar = tGlobalProgress::GlobalProgress(bar.get());
    bar->ShowProgress();
}

void tRecomputeExtents::Extend(const tNEE& nee)
{
    auto widen = [](double& bound, double value, bool larger) {
        if (IsNullDouble(value)) return;
        if (IsNullDouble(bound) || (larger ? value > bound : value < bound)) bound = value;
    };
    widen(northMax, nee.North(), true);
    widen(northMin, nee.North(), false);
    widen(eastMax, nee.East(), true);
    widen(eastMin, nee.East(), false);
}

int tRecomputeExtents::InsideCoordinateSystem() const
{
    return GridRoundTrip(northMax, eastMax) && GridRoundTrip(northMax, eastMin) && GridRoundTrip(northMin, eastMax) &&
           GridRoundTrip(northMin, eastMin);
}

int GridRoundTrip(double north, double east)
{
    if (IsNullDouble(north) || IsNullDouble(east)) return 1;
    tTolvarWorldCoord coordinate(-1L);
    const tNEE start(north, east, 0.0);
    coordinate.AsNEE(start, kNullDouble);
    if (!coordinate.Available(wcsLocalLatLong)) return 0;
    const tLLH local = coordinate.AsLocalLLH();
    coordinate.AsLocalLLH(local, kNullDouble);
    if (!coordinate.Available(wcsGrid)) return 0;
    const tNEE back = coordinate.AsNEE();
    if (IsNullDouble(back.North()) || IsNullDouble(back.East())) return 0;
    const double dn = back.North() - north, de = back.East() - east;
    return dn * dn <= 1e-6 && de * de <= 1e-6;
}

// ---- module state

tRecomputeDriverState& RecomputeDriverState()
{
    auto& state = recompute_driver_detail::Holder();
    if (!state) state = new tRecomputeDriverState;
    return *state;
}

void ResetRecomputeDriver()
{
    auto& state = recompute_driver_detail::Holder();
    if (!state) return;
    if (state->worker) EndRecompute();
    RecomputeClose();
    delete state;
    state = nullptr;
}

// ---- triggers

void RecomputeOpen()
{
    tRecomputeDriverState& state = RecomputeDriverState();
    KodrinClient* client = recompute_driver_detail::Client();
    if (!client || state.subscribed) return;
    client->SystemEventPublisher().Subscribe(nullptr, &OnRecomputeSystemEvent);
    state.subscribed = 1;
}

void RecomputeClose()
{
    tRecomputeDriverState& state = RecomputeDriverState();
    KodrinClient* client = recompute_driver_detail::Client();
    if (!state.subscribed) return;
    if (client) client->SystemEventPublisher().Unsubscribe(nullptr, &OnRecomputeSystemEvent);
    state.subscribed = 0;
    state.recomputeRequested = false;
    state.refreshView = false;
}

void OnRecomputeSystemEvent(void*, tSystemEvent* event)
{
    if (!event || event->code != recompute_driver_detail::kEventCoordinateSystem) return;
    // A run that goes on (this event arrived through its progress bar) converts on the new system.
    tDerivationRun::SystemChanged();
    RequestRecompute(true);
}

void RequestRecompute(bool refreshView)
{
    tRecomputeDriverState& state = RecomputeDriverState();
    state.recomputeRequested = true;
    if (refreshView) state.refreshView = true;
}

int RecomputeIdle()
{
    using namespace recompute_driver_detail;
    tRecomputeDriverState& state = RecomputeDriverState();
    // Idle time inside a running recompute (its progress bar lets messages through) leaves the
    // request for a later idle call.
    if (state.worker) return 0;
    if (state.recomputeRequested) {
        KodrinClient* client = Client();
        tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
        std::unique_ptr<tUndoAction> action;
        if (undo) action = std::make_unique<tUndoAction>(*undo, Text(kTextUndo), 1, ActionUndoable);
        auto log = std::make_unique<desktopfw::tSysLog>();
        log->Init(tReporterBase::PrependTemplateDir("Recompute.html"), Text(kTextReportName), kReportLocation, 0,
                  tString("recompute report header"), tString());
        const bool onlyReporter = tReporterBase::ReporterCount() == 1;
        try {
            RecomputeProject(log.get());
        } catch (...) {
            log->Close();
            throw;
        }
        // The recompute the program runs by itself after an import: its report never asks.
        if (onlyReporter) {
            const tReporterBase::tUnattended unattended;
            log->DisplayErrorsIfAny();
        }
        log->Close();
        log.reset();
        if (action && !action->EndAction())
            AfxMessageBox(KodrinDatabase::FailedCommandText(
                              "The recompute failed", undo->FailureCause(),
                              "Its results were not stored; the project is as it was before.")
                              .GetString(),
                          MB_OK | MB_ICONEXCLAMATION);
    }
    if (state.refreshView) {
        state.refreshView = false;
        SendToFrame(kCommandRefreshView);
    }
    return 0;
}

// ---- the recompute

int RecomputeProject(desktopfw::tSysLog* log)
{
    using namespace recompute_driver_detail;
    tRecomputeDriverState& state = RecomputeDriverState();
    if (state.worker) {
        // A recompute is running (this call arrived through its progress bar's message pumping):
        // it is left alone and the next idle call recomputes again.
        state.recomputeRequested = true;
        return 0;
    }
    state.recomputeRequested = false;
    Kodrin::StatusBarMessage(Text(kTextStatus));
    tEndRecomputeGuard end;
    BeginRecompute(log);
    return RunRecompute(log);
}

int BeginRecompute(desktopfw::tSysLog* log)
{
    tRecomputeDriverState& state = RecomputeDriverState();
    if (state.worker) return 0;
    state.worker = std::make_unique<tRecomputationWorker>();
    OpenNetworkState();
    state.previousLog = desktopfw::tSysLog::Global(log);
    state.recomputePoint = std::make_unique<tRecomputePoint>();
    ++state.loadingPasses;
    LoadRecomputeNetwork(state.worker->Network(), *state.recomputePoint);
    return 1;
}

int RunRecompute(desktopfw::tSysLog* log)
{
    using namespace recompute_driver_detail;
    FloatingPointError();
    KodrinClient* client = Client();
    int result = 0;
    {
        win::WaitCursorScope wait;
        Kodrin::StatusBarMessage(Text(kTextStatus));
        struct tClearNeeded {
            KodrinClient* client;
            ~tClearNeeded()
            {
                if (client) client->RecomputeNeeded(0);
            }
        } clearNeeded{client};
        result = ComputeAndReport(log);
    }
    if (result && client) {
        tSystemEvent event;
        event.code = kEventRecomputed;
        event.data = nullptr;
        client->PublishSystemEvent(&event);
    }
    FloatingPointError();
    return result;
}

void EndRecompute()
{
    tRecomputeDriverState& state = RecomputeDriverState();
    if (!state.worker) return;
    desktopfw::tSysLog::Global(state.previousLog);
    state.previousLog = nullptr;
    state.recomputePoint.reset();
    CloseNetworkState();
    state.worker.reset();
    // The network's destructor looked for the state again; nothing of the recompute stays.
    ResetNetworkState();
}

void DeriveAndWriteBack(tNetwork& network, tRecomputeReport& report, tReportProgressDetails* progress)
{
    using namespace recompute_driver_detail;
    tNetworkState& state = NetworkState();
    network.Derive();
    CheckAzimuths(report);
    tRecomputeExtents extents;
    NodePass(report, extents, progress);
    if (!extents.InsideCoordinateSystem()) report.AddGeneralError(11);

    // The report owns the azimuths from here on.
    for (tReportAzimuth*& azimuth : state.reportAzimuths) {
        const long point = azimuth->backsightPointId;
        report.AddPoint(point);
        report.AddContribution(point, azimuth, 0);
        azimuth = nullptr;
    }
    state.reportAzimuths.clear();

    report.Finish();
}

int ComputeAndReport(desktopfw::tSysLog* log)
{
    using namespace recompute_driver_detail;
    tRecomputeDriverState& state = RecomputeDriverState();
    tNetworkState& network = NetworkState();
    tRecomputeReport& report = *network.report;
    tCurrentProgress progress(kTextTitle);
    tRecomputeReportReporter html(&report, progress.get(), log);
    const long items = html.ItemCount();
    progress->Begin(items * kUnitsPerItemHTML + items * kUnitsPerItemFlags + state.worker->Network().LinkCount() +
                    network.NodeCount());

    DeriveAndWriteBack(state.worker->Network(), report, progress.get());
    // The walks read the point rows from the write-back's record set, which holds each as written.
    std::optional<tReportPointRows> pointRows;
    if (network.pointRS && network.pointRS->IsOpen()) pointRows.emplace(*network.pointRS);
    RunFlagPass(report, progress.get());
    html.ReportAll();
    return 1;
}

// ---- the point derivation report

void ReportPointDerivations(desktopfw::tSysLog* log)
{
    using namespace recompute_driver_detail;
    KodrinClient* client = Client();
    tCurrentProgress progress(kTextPointDerivationTitle);
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    tRecomputeReport& report = GetRecomputeReport();
    tRecomputeReportReporter reporter(&report, progress.get(), log);
    tSelectionSet none;
    const tSelectionSet& chosen = selection ? *selection : none;
    progress->Begin(static_cast<long>(chosen.Count()) * kUnitsPerSelected);
    reporter.ReportSelection(chosen);
}

// ---- the survey shell's entries

void InstallRecomputeSeams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    seams.subscribeRecomputeTrigger = [] { RecomputeOpen(); };
    seams.unsubscribeRecomputeTrigger = [] { RecomputeClose(); };
    seams.runPendingRecompute = [] { RecomputeIdle(); };
    seams.recomputeOptionsPage = [](tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return new tOptionsProjectRecomputePage(sheet);
    };
    seams.runRecompute = [](desktopfw::tSysLog* log) { return RecomputeProject(log); };
    seams.reportPointDerivation = [](desktopfw::tSysLog* log) { ReportPointDerivations(log); };
    seams.requestRecompute = [](bool refresh) { RequestRecompute(refresh); };
}

namespace recompute_driver_detail {
// The entries are filled when the library loads.
const int g_installed = (InstallRecomputeSeams(), 1);
}  // namespace recompute_driver_detail

}  // namespace Recompute
