/*
 * Ties the survey library into the desktop. Construction loads the resources, creates the database
 * client and fills entries of the shared tSurveySeams table; many of the framework's later calls
 * are answered by running those entries, and an empty one just leaves its contribution out. Open
 * subscribes to the client's system events and adds the Survey workspace, and Close takes the
 * subscription back, so the two belong in pairs. Between them, events reach OnSystemEvent through
 * a static callback. A single global pointer lets Client and Instance find the object without
 * being handed it.
 */
#include "survey/shell/tSurveySubSystem.h"
#include "survey/jobs/tKestrumFilters.h"
#include "survey/imports/level/tLevelFileImportFilter.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"
#include "survey/m5/tZeissM5Filters.h"
#include "survey/imports/tOtherImportSeams.h"
#include "survey/panels/tStakeoutInsets.h"
#include "survey/panels/tStationAndOffsetInsets.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFindDialog.h"
#include "framework/app/tFindPages.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tPropertySheet.h"
#include "framework/app/tReporterHTML.h"
#include "framework/app/tViewDefinition.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tDynamicArray.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDownloadImportFilter.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "survey/quality/tLoopClosureCommands.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/shell/SurveyMessages.h"
#include "survey/shell/tSurveyAddIn.h"
#include "survey/shell/tSurveyConverters.h"
#include "survey/shell/tSurveyRequester.h"
#include "survey/panels/tStakeOutWriter.h"
#include "survey/export/tTextExportRows.h"
#include "survey/rawgps/tRawGPSSeams.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySpaceView.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace survey_subsystem {

// Does not own the object: the constructor sets it and the destructor clears it, so one subsystem
// at a time is assumed.
tSurveySubSystem* g_instance = nullptr;

constexpr unsigned kTimelineViewName = 50412;
constexpr int kTimelineViewKind = 2;
// This and kTimelineWindow are system event codes, compared with event->code in OnSystemEvent.
constexpr int kCoordinateSystemReplaced = 4;
constexpr int kTimelineWindow = 29;
constexpr int kDialogDeviceKind = 1;

// Serves entries without arguments; calling an empty std::function directly would throw
// std::bad_function_call.
template <class Entry>
void callIfSet(const Entry& entry)
{
    if (entry)
        entry();
}

// Appends the filter of each row whose factory is set, in row order.
void appendRows(tFilterArray& filters, const tSurveySeams::FilterFactory* rows, int first, int last)
{
    // Both ends are inclusive and the table is not range-checked, so last must stay within its row
    // count. An unset row, or a factory that answers null, is skipped without a gap in the list.
    for (int row = first; row <= last; ++row)
        if (rows[row])
            if (std::unique_ptr<tFileFilter> filter = rows[row]())
                filters.push_back(std::move(filter));
}

} // namespace survey_subsystem

bool MosselLoadResources()
{
    // Loading a library again answers the module loaded before; the chain takes it once.
    const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes");
    if (strings)
        tResourceModules::AddExtension(strings);
    // Tried even when the string table failed to load, so one missing library does not hold back
    // the other or the report templates.
    const bool ui = CUiResources::LoadLibrary("mossel/Mossel") != nullptr;
    // The survey library's report templates and their images.
    tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
    // True only when both libraries loaded; the constructor ignores the answer and carries on.
    return strings && ui;
}

// The base receives the add-in as its command target and deletes it; the client belongs to this
// object.
tSurveySubSystem::tSurveySubSystem() : tSubSystem(new tSurveyAddIn, nullptr), client_(std::make_unique<KodrinClient>())
{
    // The cast holds because the command target is the tSurveyAddIn just passed to the base.
    // addIn_ is a borrowed pointer and must not be deleted here.
    addIn_ = static_cast<tSurveyAddIn*>(CommandTarget());
    survey_subsystem::g_instance = this;
    SetRequesterExtension(new tSurveyRequester);
    MosselLoadResources();
    // The survey quality reports' commands.
    tSurveySeams& seams = tSurveySeams::Current();
    // The table is static and outlives this object, so the entries set directly here are plain
    // functions or lambdas that do not capture this.
    seams.runLoopClosureReport = &LoopClosure::RunLoopClosure;
    seams.editLoopClosureSettings = &LoopClosure::EditLoopClosureSettings;
    // The set-up panels' backsight azimuth, from the report of the last recompute.
    seams.setupAzimuth = [](long backsightPoint, long setupID, int& code, double& azimuth, int& quality) {
        // A local is needed because the entry passes quality as int& while GetAzimuth takes a
        // tQuality. If GetAzimuth leaves it alone, the caller receives qCheck.
        tQuality q = qCheck;
        Recompute::tRecomputeReport::Instance().GetAzimuth(backsightPoint, setupID, code, azimuth, q);
        quality = q;
        return true;
    };
    // The data collector file import filters: the first entry, then the second.
    for (int row : {1, 2})
        seams.importRow[row] = [row]() -> std::unique_ptr<tFileFilter> {
            // The factory runs long after the loop has ended, hence row is captured by value: row
            // 1 makes variant 1, row 2 makes variant 0.
            auto filter = std::make_unique<tDataCollectorFileImportFilter>();
            filter->variant = row == 1 ? 1 : 0;
            return filter;
        };
    // The device download filter, last of the list.
    seams.importRow[17] = []() -> std::unique_ptr<tFileFilter> {
        return std::unique_ptr<tFileFilter>(NewDownloadImportFilter());
    };
    // The data collector import's stake-out writer.
    InstallStakeOutWriterSeams();
    // The data collector reader turns the azimuths of a file by the open project's zone
    // orientation (an azimuth from south, for one).
    tDCImportSeams::Get().projectZoneOrientation = [](tZoneOrientation& orientation) {
        // Without a valid client or a projection the entry answers false and leaves the caller's
        // orientation untouched.
        KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
        const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
        if (!projection) return false;
        orientation = projection->ZoneOrientation();
        return true;
    };
    // The text exports' filter rows.
    InstallTextExportRows();
    // The M5 job filters.
    InstallZeissM5Seams();
    // The raw GPS data import's filters.
    InstallRawGPSSeams();
    // The other imports: the datasheet filter and the terrestrial observation values.
    InstallOtherImportSeams();
    // The Kestrum BRV job filters.
    InstallKestrumSeams();
    // The mapping-package interface file filter.
    InstallMapImportSeams();
    // The digital level file filter.
    InstallLevelImportSeams();
}

tSurveySubSystem::~tSurveySubSystem()
{
    // Frees the requester made in the constructor; the pointer is then cleared so that the base is
    // not left with a dangling one.
    delete RequesterExtension();
    SetRequesterExtension(nullptr);
    // Cleared before the client goes, so Instance() already answers null while the client is being
    // destroyed.
    survey_subsystem::g_instance = nullptr;
    client_.reset();
    // The base removes the object from the store and deletes the command target.
}

// Requires a living subsystem, which the assert checks in debug builds only. Where there may be
// none, test Instance() for null first.
KodrinClient* tSurveySubSystem::Client()
{
    assert(survey_subsystem::g_instance && "tSurveySubSystem::Client without the survey subsystem");
    return survey_subsystem::g_instance->client_.get();
}

tSurveySubSystem* tSurveySubSystem::Instance() { return survey_subsystem::g_instance; }

const std::vector<int>& tSurveySubSystem::DefaultBands()
{
    static const std::vector<int> bands{33233, 33238, 33235, 33239, -33241, -33237, -33240};
    return bands;
}

void tSurveySubSystem::Open(const tString& projectPath)
{
    // The base opens first here and closes last in Close, so the survey steps run while it is
    // open.
    tSubSystem::Open(projectPath);
    // A converter whose component cannot be made is left to the library's fallback; the open goes
    // on.
    RegisterSurveyConverters();
    tProjectionModifier::Start();
    tSurveySeams& seams = tSurveySeams::Current();
    survey_subsystem::callIfSet(seams.startAntennaSetupSubscriber);
    survey_subsystem::callIfSet(seams.subscribeRecomputeTrigger);
    // The pointer and callback registered here are the same pair that Close passes to Unsubscribe;
    // change both together.
    client_->SystemEventPublisher().Subscribe(this, &tSurveySubSystem::SystemEventCallback);
    tWorkspaceDescriptor workspace;
    workspace.Name = "Survey";
    workspace.Menu = kMenu;
    workspace.Accelerators = kAccelerators;
    workspace.ViewClass = RUNTIME_CLASS(tSurveySpaceView);
    workspace.DefaultBands = DefaultBands();
    tDesktop::AddWorkspace(workspace);
    addIn_->OpenProject();
}

void tSurveySubSystem::Close()
{
    tSurveySeams& seams = tSurveySeams::Current();
    survey_subsystem::callIfSet(seams.unsubscribeRecomputeTrigger);
    tProjectionModifier::Stop();
    survey_subsystem::callIfSet(seams.stopAntennaSetupSubscriber);
    // The calibration tools keep these lists between uses, so they are dropped here rather than
    // carried into the next project.
    survey_subsystem::callIfSet(seams.clearCoordTransformPointList);
    survey_subsystem::callIfSet(seams.clearHeightAdjustPointList);
    client_->SystemEventPublisher().Unsubscribe(this, &tSurveySubSystem::SystemEventCallback);
    addIn_->CloseProject();
    tSubSystem::Close();
}

// Answers 1 for a message handled here and 0 for others. For the version query lParam points to
// the text and wParam to the int that receives the result, so both must be valid addresses in this
// process. A null text or an empty parser gives 0, a null result pointer is skipped, and the
// message still counts as handled.
int tSurveySubSystem::OnRegisteredMessage(long&, unsigned message, unsigned long wParam, long lParam)
{
    if (message == survey_messages::GetOVVersion()) {
        const auto* text = reinterpret_cast<const char*>(lParam);
        const tSurveySeams& seams = tSurveySeams::Current();
        const int version = seams.parseFieldSoftwareVersion && text ? seams.parseFieldSoftwareVersion(tString(text)) : 0;
        if (auto* out = reinterpret_cast<int*>(wParam))
            *out = version;
        return 1;
    }
    if (message == survey_messages::ProjectionOriginUpdater()) {
        tProjectionModifier::Start();
        return 1;
    }
    return 0;
}

// Row 20 stays last for every device. With each row set and giving a filter, device kind 1 gets 20
// filters, and another kind gets 13: rows 1 to 12, then 20.
void tSurveySubSystem::AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int)
{
    const tSurveySeams& seams = tSurveySeams::Current();
    const bool all = static_cast<int>(device) == survey_subsystem::kDialogDeviceKind;
    survey_subsystem::appendRows(filters, seams.exportRow, 1, 12);
    if (all)
        survey_subsystem::appendRows(filters, seams.exportRow, 13, 19);
    survey_subsystem::appendRows(filters, seams.exportRow, 20, 20);
}

// A device of another kind gets at most the two data collector filters of rows 1 and 2; the
// download filter in row 17 is therefore offered to kind 1 only.
void tSurveySubSystem::AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int)
{
    const tSurveySeams& seams = tSurveySeams::Current();
    survey_subsystem::appendRows(filters, seams.importRow, 1, 2);
    if (static_cast<int>(device) == survey_subsystem::kDialogDeviceKind)
        survey_subsystem::appendRows(filters, seams.importRow, 3, 17);
}

void tSurveySubSystem::ViewDefinition(tDynamicArray<tViewDefinition>& views)
{
    tViewDefinition definition;
    definition.Name = tString(LoadStr(survey_subsystem::kTimelineViewName));
    definition.Kind = survey_subsystem::kTimelineViewKind;
    // This is the placeholder view, not the class the survey view uses for its lower pane, which
    // comes from tTimelineBinding.
    definition.ViewClass = RUNTIME_CLASS(tTimeline);
    views.Add(definition);
}

// Kind 0 gets the three point pages and kind 1 the two baseline pages; another kind adds none.
void tSurveySubSystem::AddFindPages(tFindDialog* dialog)
{
    if (!dialog)
        return;
    // The sheet owns the pages.
    switch (dialog->FindKind()) {
    case 0:
        dialog->AddPage(new tGeneralPointFindPage, true);
        dialog->AddPage(new tGPSQualityPointFindPage, true);
        dialog->AddPage(new tAdvancedPointFindPage, true);
        break;
    case 1:
        dialog->AddPage(new tGeneralBaselineFindPage, true);
        dialog->AddPage(new tGPSQualityBLFindPage, true);
        break;
    default: break;
    }
}

void tSurveySubSystem::AddProjectPropertiesPages(tProjectPropertiesSheet* sheet)
{
    const tSurveySeams& seams = tSurveySeams::Current();
    if (!sheet || !seams.recomputeOptionsPage)
        return;
    // The factory may answer null, in which case the sheet is left as it is.
    if (CPropertyPage* page = seams.recomputeOptionsPage(sheet))
        sheet->AddPage(page, true);
}

int tSurveySubSystem::OnIdle(long)
{
    // Called on each idle pass; whether a recompute is in fact pending is left to the entry.
    survey_subsystem::callIfSet(tSurveySeams::Current().runPendingRecompute);
    return 0;
}

void tSurveySubSystem::SystemEventCallback(void* object, tSystemEvent* event)
{
    // The cast is valid because Open registered this very type as the object pointer.
    static_cast<tSurveySubSystem*>(object)->OnSystemEvent(event);
}

void tSurveySubSystem::OnSystemEvent(tSystemEvent* event)
{
    if (event && event->code == survey_subsystem::kTimelineWindow) {
        // The timeline's visible window, kept for the plan view's timeline link.
        std::int32_t window[2] = {0, 0};
        // Copies two 32-bit values, so event data that is not null must hold at least 8 bytes.
        // Null data leaves the window at 0, 0.
        if (event->data)
            std::memcpy(window, event->data, sizeof window);
        tQuastelManager::SetZoomDelayTimer(window[0], window[1]);
        return;
    }
    if (!event || event->code != survey_subsystem::kCoordinateSystemReplaced)
        return;
    const tSurveySeams& seams = tSurveySeams::Current();
    // Runs before the undo test, so the project definition file is also rewritten when an undo or
    // redo replaces the coordinate system.
    survey_subsystem::callIfSet(seams.writeProjInfoOnly);
    tUndoManager* undo = client_->TheUndoManager();
    // While a sequence is being replayed, the calibration rows are left to it; deleting them here
    // would interfere with the records it is replaying.
    if (undo && (undo->UndoSequenceInProgress() || undo->RedoSequenceInProgress()))
        return;
    // The null name limits the call to deleting coordinate rows; with a name it would also empty
    // the stored calibration point list.
    if (seams.deleteCalibrationCoordinates)
        seams.deleteCalibrationCoordinates(nullptr);
}

void tSurveySubSystem::AddPropertyPanels(tPropertyPanelSheet* sheet)
{
    // Panels are offered for a single record only; an empty or multiple selection gets none.
    if (!sheet || sheet->Records().size() != 1) return;
    const tRecordHandle record = sheet->Records().front();
    if (tSurveyDataInsetSheet::Serves(static_cast<int>(record.TableType()))) sheet->AddPanel(new tSurveyDataInsetSheet(record));
    // The first panel depends on the table type alone, while the two below need a point. A point
    // can thus get up to three panels, in this order.
    if (record.TableType() != ttPoint) return;
    // A point staked out or used as a design point, and a point with stations and offsets.
    if (tStakeoutInsetSheet::Serves(record.recordID)) sheet->AddPanel(new tStakeoutInsetSheet(record));
    if (tStationAndOffsetInsetSheet::Serves(record.recordID)) sheet->AddPanel(new tStationAndOffsetInsetSheet(record));
}

void tSurveySubSystem::AddPropertyPanelInsets(tInsetSheet* sheet)
{
    // The run-time class test must come before the static_cast, since the sheet passed in may be
    // of another kind and is then ignored.
    if (sheet && sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
}
