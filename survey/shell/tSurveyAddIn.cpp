/*
 * Carries out the survey commands through pairs of handlers: one does the work, the other sets the
 * enabled state or check mark of its menu item. Handlers look up the client, selection set, undo
 * manager and seam entries afresh on each call and give up quietly when one they need is null, so
 * they can run with no project open. Changes to plan view options take one path: edit the view's
 * settings in place, then ViewOptionsChanged stores and spreads them. Edits to observations run
 * inside an undo action that lasts until the handler returns. The row counter lives from
 * OpenProject to CloseProject and decides whether the timeline pane can be opened.
 */
#include "survey/shell/tSurveyAddIn.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tCRUDMonitor.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Messages.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySpaceView.h"
#include "survey/shell/tSurveySubSystem.h"
#include "survey/shell/tTimelineBinding.h"

namespace survey_addin {

constexpr int kObservationFileTable = 18;
// The two pane indexes are what ShowPane and PaneShown of the survey workspace view take; a
// handler must use the same index for both, or its toggle would read one pane and switch the
// other.
constexpr int kPlanPaneIndex = 0;
constexpr int kTimelinePaneIndex = 1;
constexpr int kSelectKeepUnselectable = 2;

tSurveySeams& Seams() { return tSurveySeams::Current(); }

// Null while the subsystem has no instance. Callers test the result before use, and Selection
// passes the null on.
KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

tSelectionSet* Selection()
{
    KodrinClient* client = Client();
    return client ? client->TheSelectionSet() : nullptr;
}

void SendToMainWindow(unsigned command)
{
    // SendMessage returns only after the command has been handled, so a caller can rely on the
    // bars having reacted before its next step. The window handle is tested too, because a CWnd
    // object can exist without a window. A zero high word and a zero last argument mark the
    // message as a menu command rather than a control notification.
    if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->m_hWnd)
        frame->SendMessage(WM_COMMAND, command, 0);
}

// The status and class columns of the observation rows the enable command edits.
template <class RS>
bool ToggleObservation(long recordID)
{
    // Each call moves the row one step. From status 0, usage 0 it goes to status 1, and the next
    // call brings it back to 0, 0. A row with status 2, usage 3 first becomes 2, 0, then 1, 0,
    // then 0, 0: the status held before disabling is not remembered, so enabling gives 0.
    RS rs;
    rs.OpenTable(ado::adLockOptimistic);
    bool done = false;
    if (rs.SeekByHandle(recordID) && !rs.IsEOF()) {
        rs.Edit();
        // The row must be taken by reference, between Edit and Update, so that the changes below
        // land in the record set's own buffer, which Update writes.
        auto& row = rs.RowData();
        if (row.ObservationStatus == 1) {
            row.ObservationStatus = 0;
            row.ObservationUsage = 0;
        } else if (row.ObservationUsage != 0) {
            // Back to the normal class; the status, processed or not, stays.
            row.ObservationUsage = 0;
        } else {
            row.ObservationStatus = 1;
        }
        // True only when the row was found and written; a handle without a row leaves the result
        // false.
        done = SUCCEEDED(rs.Update());
    }
    rs.Close();
    return done;
}

// The timeline's plan view when it is a survey plan view.
tSurveyPlanView* TimelinePlanView() { return dynamic_cast<tSurveyPlanView*>(tDataView::GetTimelinesSurveyPlanView()); }

// Stores the view's options in the project's settings, has every plan view take them again and
// tells the application that the view status changed.
void ViewOptionsChanged(tSurveyPlanView* view)
{
    // An empty path means there is nowhere to store the options; the views are refreshed all the
    // same. Saving comes before the reapply, so that what the views take again already holds the
    // change.
    const tString file = tProjCfg::FilePath(nullptr);
    if (!file.IsEmpty()) view->SaveViewOptions(file.GetString(), tSurveyAddIn::kViewOptionsSection);
    tQuastelManager::ReapplyViewOptions(nullptr);
    Kodrin::ViewStatusChanged();
    tDesktop::UpdateAllViews();
}

// The last time window the timeline published, into the view's window when there is one.
void TakeTimelineWindow(tViewOptionsSettings& settings)
{
    // Both ends must be non-zero before either is copied. With a start but an end of 0, the
    // settings keep their earlier window whole instead of mixing a new start with an old end.
    tTimerInfo timer;
    timer.id = 0;
    tQuastelManager::GetZoomDelayTimer(timer);
    if (timer.start != 0 && timer.end != 0) {
        settings.windowStart = timer.start;
        settings.windowEnd = timer.end;
    }
}

tString Text(unsigned number) { return tString(LoadStr(number)); }

} // namespace survey_addin

// Some commands have two ids that lead to one handler, such as the two for the timeline pane, so a
// handler can't tell which item was used. The report range runs from 34101 to 34120, which is 20
// ids and matches kMaxListedReports; a longer list needs both changed together.
BEGIN_MESSAGE_MAP(tSurveyAddIn, CCmdTarget)
    ON_COMMAND(kIdleRecompute, OnIdleRecompute)
    ON_COMMAND(kRecompute, OnRecompute)
    ON_COMMAND(kRecomputeTool, OnRecompute)
    ON_UPDATE_COMMAND_UI(kRecomputeTool, OnUpdateRecompute)
    ON_COMMAND(kHeightAdjustment, OnHeightAdjustment)
    ON_COMMAND(kCoordinateTransformation, OnCoordinateTransformation)
    ON_COMMAND(kSiteCalibration, OnSiteCalibration)
    ON_UPDATE_COMMAND_UI(kSiteCalibration, OnUpdateSiteCalibration)
    ON_UPDATE_COMMAND_UI(kCoordinateTransformation, OnUpdateCoordinateTransformation)
    ON_UPDATE_COMMAND_UI(kHeightAdjustment, OnUpdateHeightAdjustment)
    ON_COMMAND(kLastRecomputeReport, OnLastRecomputeReport)
    ON_COMMAND(kPointDerivation, OnPointDerivation)
    ON_COMMAND(kPointDerivation2, OnPointDerivation)
    ON_COMMAND(kLoopClosure, OnLoopClosure)
    ON_COMMAND(kLoopClosureSettings, OnLoopClosureSettings)
    ON_COMMAND(kLastCalibrationReport, OnLastCalibrationReport)
    ON_COMMAND(kLastTransformationReport, OnLastTransformationReport)
    ON_COMMAND(kLastHeightAdjustmentReport, OnLastHeightAdjustmentReport)
    ON_COMMAND(kLastInverseReport, OnLastInverseReport)
    ON_UPDATE_COMMAND_UI(kLastRecomputeReport, OnUpdateLastRecomputeReport)
    ON_UPDATE_COMMAND_UI(kLastCalibrationReport, OnUpdateLastCalibrationReport)
    ON_UPDATE_COMMAND_UI(kLastTransformationReport, OnUpdateLastTransformationReport)
    ON_UPDATE_COMMAND_UI(kLastHeightAdjustmentReport, OnUpdateLastHeightAdjustmentReport)
    ON_UPDATE_COMMAND_UI(kLastInverseReport, OnUpdateLastInverseReport)
    ON_UPDATE_COMMAND_UI(kPointDerivation, OnUpdatePointDerivation)
    ON_UPDATE_COMMAND_UI(kLoopClosure, OnUpdateLoopClosure)
    ON_COMMAND(kPlanPane, OnPlanPane)
    ON_UPDATE_COMMAND_UI(kPlanPane, OnUpdatePlanPane)
    ON_COMMAND(kTimelinePane, OnTimelinePane)
    ON_UPDATE_COMMAND_UI(kTimelinePane, OnUpdateTimelinePane)
    ON_COMMAND(kViewFilter, OnViewFilter)
    ON_UPDATE_COMMAND_UI(kViewFilter, OnUpdateViewFilter)
    ON_COMMAND(kTimelineLink, OnTimelineLink)
    ON_UPDATE_COMMAND_UI(kTimelineLink, OnUpdateTimelineLink)
    ON_COMMAND(kTimelinePane2, OnTimelinePane)
    ON_UPDATE_COMMAND_UI(kTimelinePane2, OnUpdateTimelinePane)
    ON_UPDATE_COMMAND_UI(kReverse, OnUpdateReverse)
    ON_COMMAND(kReverse, OnReverse)
    ON_UPDATE_COMMAND_UI(kEnableDisable, OnUpdateEnableDisable)
    ON_COMMAND(kEnableDisable, OnEnableDisable)
    ON_COMMAND(kCalibrationPoints, OnCalibrationPoints)
    ON_UPDATE_COMMAND_UI(kCalibrationPoints, OnUpdateCalibrationPoints)
    ON_UPDATE_COMMAND_UI_RANGE(kReportFirst, kReportLast, OnUpdateReportList)
    ON_COMMAND_RANGE(kReportFirst, kReportLast, OnListedReport)
    // Greyed while the part of the survey library they call is not there.
    ON_UPDATE_COMMAND_UI(kRecompute, OnUpdateRecompute)
    ON_UPDATE_COMMAND_UI(kIdleRecompute, OnUpdateIdleRecompute)
    ON_UPDATE_COMMAND_UI(kLoopClosureSettings, OnUpdateLoopClosureSettings)
END_MESSAGE_MAP()

tSurveyAddIn::tSurveyAddIn() = default;

// The header only forward-declares tCRUDCounter, so the destructor has to be defined here, where
// the type is complete and unique_ptr can delete it.
tSurveyAddIn::~tSurveyAddIn() { CloseProject(); }

void tSurveyAddIn::OpenProject()
{
    // The old counter is destroyed before the new one is built. Assignment alone would construct
    // the new one first, and two counters would exist for a moment.
    rowCounter_.reset();
    rowCounter_ = std::make_unique<tCRUDCounter>(static_cast<tTableType>(survey_addin::kObservationFileTable));
}

void tSurveyAddIn::CloseProject() { rowCounter_.reset(); }

tSurveySpaceView* tSurveyAddIn::MasterSpaceView() { return tSurveySpaceView::FromPlanView(tDesktop::GetMasterView()); }

// ---- tools

void tSurveyAddIn::OnSiteCalibration()
{
    // The entry is tested here as well as in the update handler, so the command does nothing with
    // an empty entry even if it arrives without its item having been greyed.
    if (survey_addin::Seams().runSiteCalibration) survey_addin::Seams().runSiteCalibration(nullptr);
}

void tSurveyAddIn::OnCoordinateTransformation()
{
    if (survey_addin::Seams().runCoordinateTransformation) survey_addin::Seams().runCoordinateTransformation(nullptr);
}

void tSurveyAddIn::OnHeightAdjustment()
{
    if (survey_addin::Seams().runHeightAdjustment) survey_addin::Seams().runHeightAdjustment(nullptr);
}

void tSurveyAddIn::OnUpdateSiteCalibration(CCmdUI* ui) { ui->Enable(survey_addin::Seams().runSiteCalibration != nullptr); }

void tSurveyAddIn::OnUpdateCoordinateTransformation(CCmdUI* ui)
{
    ui->Enable(survey_addin::Seams().runCoordinateTransformation != nullptr);
}

void tSurveyAddIn::OnUpdateHeightAdjustment(CCmdUI* ui) { ui->Enable(survey_addin::Seams().runHeightAdjustment != nullptr); }

// ---- panes and the timeline link

void tSurveyAddIn::OnPlanPane()
{
    if (tSurveySpaceView* view = MasterSpaceView())
        view->ShowPane(survey_addin::kPlanPaneIndex, !view->PaneShown(survey_addin::kPlanPaneIndex));
}

void tSurveyAddIn::OnUpdatePlanPane(CCmdUI* ui)
{
    // Only the check mark is set. The enabled state is left to MFC's default handling, also when
    // there is no survey workspace view.
    if (tSurveySpaceView* view = MasterSpaceView()) ui->SetCheck(view->PaneShown(survey_addin::kPlanPaneIndex) ? 1 : 0);
}

void tSurveyAddIn::OnTimelinePane()
{
    using namespace survey_addin;
    tSurveySpaceView* view = MasterSpaceView();
    if (!view) return;
    // The target state is read once, before any command is sent, because the handlers of those
    // commands run at once and could change what PaneShown answers.
    const bool show = !view->PaneShown(kTimelinePaneIndex);
    tDataView::SetTimelinesSurveyPlanView(0);
    if (show) {
        SendToMainWindow(kShowTimelineBar);
        SendToMainWindow(kShowTimelineBar2);
    } else {
        SendToMainWindow(kHideTimelineBar);
        SendToMainWindow(kHideTimelineBar2);
        tSurveyPlanView* plan = TimelinePlanView();
        // A hidden timeline can no longer drive the plan, so an active link is taken off together
        // with its time window. With no link the options are left alone and nothing is stored.
        if (plan && plan->Settings().timelineLink == 1) {
            tViewOptionsSettings& settings = plan->Settings();
            settings.timelineLink = 0;
            settings.timeWindowOn = 0;
            settings.timelineLinkMirror = 0;
            // The window's bounds are still brought up to date although the window is now off, so
            // the stored options keep the last published range.
            TakeTimelineWindow(settings);
            ViewOptionsChanged(plan);
        }
    }
    view->ShowPane(kTimelinePaneIndex, show);
}

void tSurveyAddIn::OnUpdateTimelinePane(CCmdUI* ui)
{
    using namespace survey_addin;
    tSurveySpaceView* view = MasterSpaceView();
    const bool shown = view && view->PaneShown(kTimelinePaneIndex);
    if (view) ui->SetCheck(shown ? 1 : 0);
    // While the pane is hidden, a timeline document that already has a view greys the item. A
    // shown pane skips this test, so it can always be closed from here.
    if (!shown && tTimelineBinding::GetSubsystem()) {
        CDocument* document = tTimelineBinding::GetDocument();
        if (document && document->GetFirstViewPosition()) {
            ui->Enable(FALSE);
            return;
        }
    }
    // Opening needs at least one observation file row; closing does not. If the count drops to 0
    // while the pane is shown, the item stays enabled so that the pane can be hidden. Without an
    // open project there is no counter, which counts as no rows.
    ui->Enable((rowCounter_ && rowCounter_->RowCount() != 0) || shown);
}

void tSurveyAddIn::OnTimelineLink()
{
    tSurveyPlanView* plan = survey_addin::TimelinePlanView();
    if (!plan) return;
    tViewOptionsSettings& settings = plan->Settings();
    // Linked means the plan follows the timeline's window: the window goes on and off with the link.
    settings.timelineLink = settings.timelineLink ? 0 : 1;
    // Both values are copied from the link just toggled, so the three fields agree at 0 or 1;
    // OnTimelinePane clears the same three together. A new field that follows the link belongs in
    // both places.
    settings.timeWindowOn = settings.timelineLink;
    settings.timelineLinkMirror = settings.timelineLink;
    survey_addin::TakeTimelineWindow(settings);
    survey_addin::ViewOptionsChanged(plan);
}

void tSurveyAddIn::OnUpdateTimelineLink(CCmdUI* ui)
{
    tSurveySpaceView* view = MasterSpaceView();
    // Whether the item is enabled depends on the master view's pane, while the check mark comes
    // from the timeline's plan view. These are separate lookups, and either can be null without
    // the other.
    const bool enabled = view && view->PaneShown(survey_addin::kTimelinePaneIndex);
    ui->Enable(enabled);
    if (!enabled) return;
    tSurveyPlanView* plan = survey_addin::TimelinePlanView();
    ui->SetCheck(plan && plan->Settings().timelineLink == 1 ? 1 : 0);
}

void tSurveyAddIn::OnViewFilter()
{
    if (survey_addin::Seams().viewFilterDialog) survey_addin::Seams().viewFilterDialog();
}

void tSurveyAddIn::OnUpdateViewFilter(CCmdUI* ui) { ui->Enable(survey_addin::Seams().viewFilterDialog != nullptr); }

// ---- observations

tRecordHandle tSurveyAddIn::FindReversible() const
{
    tSelectionSet* selection = survey_addin::Selection();
    KodrinClient* client = survey_addin::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!selection || !query) return tRecordHandle();
    // The status of a level run or GPS vector pair; -1 for other records and rows not read.
    const auto status = [query](tRecordHandle handle) -> int {
        const tTableType type = handle.TableType();
        if (type == ttLevelRun) {
            tLevelRunTbl row{};
            // A failed read must give -1: the zeroed row would otherwise report status 0 and pass
            // for a reversible record.
            return query->RowData(ttLevelRun, handle.recordID, &row) ? row.ObservationStatus : -1;
        }
        if (type == ttPointObsPair) {
            tPointObsPairTbl row{};
            return query->RowData(ttPointObsPair, handle.recordID, &row) ? row.ObservationStatus : -1;
        }
        return -1;
    };
    // First the records with status 1 are counted and exactly one other must remain, then that one
    // must have status 0. Three level runs with statuses 1, 0, 1 give 3 - 2 = 1 and the middle one
    // is returned. Statuses 0, 0 leave two and give an empty handle. A selected point has status
    // -1 and counts as not disabled, so a point beside one run of status 0 also gives an empty
    // handle.
    int disabled = 0;
    for (int i = 0; i < selection->GetSize(); ++i)
        if (status(selection->GetAt(i)) == 1) ++disabled;
    if (selection->GetSize() - disabled != 1) return tRecordHandle();
    for (int i = 0; i < selection->GetSize(); ++i)
        if (status(selection->GetAt(i)) == 0) return selection->GetAt(i);
    return tRecordHandle();
}

void tSurveyAddIn::OnUpdateReverse(CCmdUI* ui)
{
    tSurveySeams& seams = survey_addin::Seams();
    const tRecordHandle candidate = FindReversible();
    // A record id of 0 is the sign of the empty handle.
    bool enable = candidate.recordID != 0;
    if (enable && candidate.TableType() == ttPointObsPair) {
        enable = seams.reverseGPSVector != nullptr;
        // The check goes from the pair row to its vector row through VectorID. A vector with
        // SolutionQuality 5 greys the item; a pair whose VectorID is 0, or whose rows can't be
        // read, leaves it enabled, since nothing then rules the reversal out.
        KodrinClient* client = survey_addin::Client();
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        tPointObsPairTbl pair{};
        tVectorTbl vector{};
        // The field method of the pair's current vector: methods 1 and 5 cannot be reversed.
        if (enable && query && query->RowData(ttPointObsPair, candidate.recordID, &pair) && pair.VectorID != 0 &&
            query->RowData(ttVector, pair.VectorID, &vector) && (vector.SolutionQuality == 1 || vector.SolutionQuality == 5))
            enable = false;
    } else if (enable) {
        // FindReversible returns only level runs and GPS vector pairs, so what is not a pair here
        // is a level run. A third type added there would need its own branch here and in
        // OnReverse.
        enable = seams.reverseLevelRun != nullptr;
    }
    ui->Enable(enable);
}

void tSurveyAddIn::OnReverse()
{
    KodrinClient* client = survey_addin::Client();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    if (!undo) return;
    // The action is a local object that lives to the end of the function, so it spans the call
    // that does the reversing.
    tUndoAction action(*undo, survey_addin::Text(kTextReverseUndo), ActionUndoable);
    const tRecordHandle candidate = FindReversible();
    if (candidate.recordID == 0) return;
    tSurveySeams& seams = survey_addin::Seams();
    if (candidate.TableType() == ttPointObsPair) {
        if (seams.reverseGPSVector) seams.reverseGPSVector(candidate);
    } else if (seams.reverseLevelRun) {
        seams.reverseLevelRun(candidate);
    }
}

void tSurveyAddIn::OnUpdateEnableDisable(CCmdUI* ui)
{
    tSelectionSet* selection = survey_addin::Selection();
    bool enable = false;
    // Only the number and type of the selected records matter. The row's status is not read,
    // because the command works in both directions.
    if (selection && selection->GetSize() == 1) {
        const tTableType type = selection->GetAt(0).TableType();
        enable = type == ttLaserObservation || type == ttPointObsPair || type == ttReducedObservation ||
                 type == ttTerrestrialObservation;
    }
    ui->Enable(enable);
}

void tSurveyAddIn::OnEnableDisable()
{
    tSelectionSet* selection = survey_addin::Selection();
    KodrinClient* client = survey_addin::Client();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    if (!selection || selection->GetSize() != 1 || !undo) return;
    const tRecordHandle handle = selection->GetAt(0);
    const tTableType type = handle.TableType();
    // The same four types as in OnUpdateEnableDisable; the two lists must stay in step. The test
    // stands before the undo action, so an unsuitable record does not start one.
    if (type != ttLaserObservation && type != ttPointObsPair && type != ttReducedObservation &&
        type != ttTerrestrialObservation)
        return;
    tUndoAction action(*undo, survey_addin::Text(kTextEnableDisableUndo), ActionUndoable);
    try {
        switch (type) {
        case ttPointObsPair: survey_addin::ToggleObservation<tPointObsPairRS>(handle.recordID); break;
        case ttTerrestrialObservation: survey_addin::ToggleObservation<tTerrestrialObservationRS>(handle.recordID); break;
        case ttLaserObservation: survey_addin::ToggleObservation<tLaserObservationRS>(handle.recordID); break;
        // The default stands for reduced observations, the only type left after the test above. A
        // type added to that test without a case here would have its id looked up in the reduced
        // observation table.
        default: survey_addin::ToggleObservation<tReducedObservationRS>(handle.recordID); break;
        }
    } catch (const _com_error&) {
        // A row that cannot be read or written stays as it was.
    }
}

void tSurveyAddIn::OnCalibrationPoints()
{
    tSurveySeams& seams = survey_addin::Seams();
    KodrinClient* client = survey_addin::Client();
    if (!seams.loadCalibrationPointList || !client) return;
    std::vector<tSurveySeams::tCalibrationPoint> points;
    seams.loadCalibrationPointList(points);
    tSelectionSet set;
    // Each entry adds two point records, its global and its grid one, so three entries make six
    // calls to Add.
    for (const tSurveySeams::tCalibrationPoint& p : points) {
        set.Add(0, tRecordHandle(ttPoint, p.globalPointID));
        set.Add(0, tRecordHandle(ttPoint, p.gridPointID));
    }
    // An empty list still gets this far and hands over an empty set.
    client->TheSelectionSet(set, survey_addin::kSelectKeepUnselectable);
}

void tSurveyAddIn::OnUpdateCalibrationPoints(CCmdUI* ui)
{
    tSurveySeams& seams = survey_addin::Seams();
    bool enable = false;
    // The whole list is loaded just to learn whether it has entries, and this happens at every
    // update of the item, so the loader's cost counts here more than in the command itself.
    if (seams.loadCalibrationPointList) {
        std::vector<tSurveySeams::tCalibrationPoint> points;
        seams.loadCalibrationPointList(points);
        enable = !points.empty();
    }
    ui->Enable(enable);
}
