#include "desktop/shell/tTolvarDoc.h"

#include "framework/app/PointObsTimeSpan.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tFindDialog.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tInterfaceLoader.h"
#include "framework/plan/tPlanOverlays.h"
#include "desktop/project/tCompaction.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tNavigatorWindow.h"
#include "desktop/shell/tReportViewer.h"
#include "desktop/shell/tShellSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tSettingsSaver.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/win/WaitCursor.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "framework/app/tPanel.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/db/Kodrin.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "platform/com/ComBase.h"

#include <cmath>
#include <memory>
#include <unistd.h>
#include <utility>

IMPLEMENT_DYNCREATE(tTolvarDoc, CDocument)

namespace {
tTolvarDoc* g_tolvarTheDocument = nullptr;
// The source of observation spans that was installed before the project opened (a subsystem's),
// given back when it closes.
tPointObsSpanSource g_docSpansBefore;

// A time of the project's raw data tables, when it holds one: null (1e308), zero and values that
// are not numbers mean none.
bool docKnownTime(double t) { return std::isfinite(t) && t != 0.0 && std::fabs(t) < 1e300; }

}  // namespace

int ProjectPointObsSpan(long pointObsID, double& start, double& end)
{
    if (pointObsID <= 0 || !tTolvarDoc::TheDocument())
        return 0;
    auto take = [&](double s, double e) {
        if (!docKnownTime(s) || !docKnownTime(e) || e < s)
            return false;
        start = s;
        end = e;
        return true;
    };
    try {
        tPointObsRS obs;
        obs.OpenTable(1);
        if (!obs.SeekByHandle(pointObsID))
            return 0;
        const tPointObsTbl row = obs.RowData();
        if (row.SegmentID > 0) {
            tSegmentRS segment;
            segment.OpenTable(1);
            if (segment.SeekByHandle(row.SegmentID)) {
                const tSegmentTbl& s = segment.RowData();
                if (take(s.EditStartTime, s.EditStopTime) || take(s.StartTime, s.StopTime))
                    return 1;
            }
        }
        if (row.AntennaSetupID > 0) {
            tAntennaSetupRS setup;
            setup.OpenTable(1);
            if (setup.SeekByHandle(row.AntennaSetupID) && take(setup.RowData().StartTime, setup.RowData().StopTime))
                return 1;
        }
    } catch (const _com_error&) {
        // A project whose tables cannot be read knows no span.
    }
    return 0;
}

BEGIN_MESSAGE_MAP(tTolvarDoc, CDocument)
    ON_COMMAND(57643, OnEditUndo)
    ON_UPDATE_COMMAND_UI(57643, OnUpdateEditUndo)
    ON_COMMAND(57644, OnEditRedo)
    ON_UPDATE_COMMAND_UI(57644, OnUpdateEditRedo)
    ON_COMMAND(32845, OnPropertyPanels)
    ON_UPDATE_COMMAND_UI(32845, OnUpdatePropertyPanels)
    ON_COMMAND(32989, OnTogglePropertyPanels)
    ON_UPDATE_COMMAND_UI(32989, OnUpdateTogglePropertyPanels)
    ON_COMMAND(33176, OnProjectProperties)
    ON_UPDATE_COMMAND_UI(33176, OnUpdateProjectProperties)
    ON_COMMAND(33135, OnFindKind0)
    ON_UPDATE_COMMAND_UI(33135, OnUpdateAlways)
    ON_COMMAND(33136, OnFindKind1)
    ON_UPDATE_COMMAND_UI(33136, OnUpdateAlways)
    ON_COMMAND(32836, OnImport)
    ON_UPDATE_COMMAND_UI(32836, OnUpdateImport)
    ON_COMMAND(32995, OnExport)
    ON_UPDATE_COMMAND_UI(32995, OnUpdateExport)
    ON_COMMAND(34165, OnLabelSettings)
    ON_UPDATE_COMMAND_UI(34165, OnUpdateLabelSettings)
    ON_COMMAND(33137, OnFindLines)
    ON_UPDATE_COMMAND_UI(33137, OnUpdateAlways)
    ON_COMMAND(33417, OnPlot)
    ON_UPDATE_COMMAND_UI(33417, OnUpdatePlot)
    ON_COMMAND(34190, OnPrintReport)
    ON_UPDATE_COMMAND_UI(34190, OnUpdateAlways)
    ON_COMMAND(59418, OnPlotSetup)
    ON_UPDATE_COMMAND_UI(59418, OnUpdatePlotSetup)
    ON_COMMAND(34025, OnViewOptions)
    ON_COMMAND(57670, OnHelp)
    ON_COMMAND(57634, OnEditCopy)
    ON_UPDATE_COMMAND_UI(57634, OnUpdateEditSelection)
    ON_COMMAND(57635, OnEditCut)
    ON_UPDATE_COMMAND_UI(57635, OnUpdateEditSelection)
    ON_COMMAND(32776, OnEditDelete)
    ON_UPDATE_COMMAND_UI(32776, OnUpdateEditSelection)
    ON_COMMAND(57637, OnEditPaste)
    ON_UPDATE_COMMAND_UI(57637, OnUpdateEditPaste)
END_MESSAGE_MAP()

namespace {

// The road design link program, when it is connected and answers.
IDispatch* docLiveRoadLink()
{
    tInterfaceLoader<IOlePellam>& loader = tPellamInterface::Global();
    if (!loader.IsConnected() || !loader.IsAlive())
        return nullptr;
    return loader.Interface();
}

void docStatus(unsigned id)
{
    tDesktop::StatusText(project_texts::Text(id));
}

// The display settings the project keeps (units, decimal places, formats, the text of unknown
// values), handed to every value converter; a setting the project lacks shows as in a new
// project. Answers the settings restored, null when there are none yet.
tDisplaySettings* docRestoreDisplaySettings()
{
    tDisplaySettings* display = tDisplaySettings::Global();
    if (display) {
        display->RestoreProjectSettings();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    }
    return display;
}

}  // namespace

tTolvarDoc::tTolvarDoc()
{
    // The list bar's project actions reach the open document.
    tDocumentActions::Current().run = [](const char* verb, const CString& argument) {
        tTolvarDoc* doc = tTolvarDoc::TheDocument();
        if (!doc)
            return;
        const tString name(argument.GetString());
        const tString what(verb);
        if (what.CompareNoCase("Export") == 0)
            doc->ExportByName(name);
        else if (what.CompareNoCase("Import") == 0)
            doc->ImportByName(name);
        else if (what.CompareNoCase("Import other") == 0)
            doc->ImportOther(name);
    };
}

BOOL tTolvarDoc::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CDocument::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i) {
        CCmdTarget* target = store[i]->CommandTarget();
        if (target && target->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    }
    return FALSE;
}

void tTolvarDoc::OnPropertyPanels() { tPropertyDialogFrame::Show(true); }

void tTolvarDoc::OnUpdatePropertyPanels(CCmdUI* ui) { tCommandUI::Enable(ui, TRUE); }

void tTolvarDoc::OnTogglePropertyPanels() { tPropertyDialogFrame::Show(!tPropertyDialogFrame::IsShown()); }

void tTolvarDoc::OnUpdateTogglePropertyPanels(CCmdUI* ui)
{
    tCommandUI::Enable(ui, TRUE);
    ui->SetCheck(tPropertyDialogFrame::IsShown() ? 1 : 0);
}

void tTolvarDoc::OnUpdateAlways(CCmdUI* ui) { tCommandUI::Enable(ui, TRUE); }

void tTolvarDoc::OnFindKind0()
{
    auto* find = new tFindDialog(0, TheMainWnd());
    if (!find->DoSemiModal())
        delete find;
}

void tTolvarDoc::OnFindKind1()
{
    auto* find = new tFindDialog(1, TheMainWnd());
    if (!find->DoSemiModal())
        delete find;
}

void tTolvarDoc::OnFindLines()
{
    AfxMessageBox("Imagine this is an amazing tabbed dialog that selects lines,curves and arcs in a multitude of different ways",
                  MB_ICONINFORMATION);
}

void tTolvarDoc::OnImport()
{
    if (tDocumentDialogs::Current().importFilter)
        tDocumentDialogs::Current().importFilter(tString());
}

void tTolvarDoc::OnUpdateImport(CCmdUI* ui) { tCommandUI::Enable(ui, static_cast<bool>(tDocumentDialogs::Current().importFilter)); }

void tTolvarDoc::OnExport()
{
    if (tDocumentDialogs::Current().exportFilter)
        tDocumentDialogs::Current().exportFilter(tString());
}

void tTolvarDoc::OnUpdateExport(CCmdUI* ui) { tCommandUI::Enable(ui, static_cast<bool>(tDocumentDialogs::Current().exportFilter)); }

void tTolvarDoc::OnLabelSettings()
{
    if (tDocumentDialogs::Current().labelSettings)
        tDocumentDialogs::Current().labelSettings();
}

void tTolvarDoc::OnUpdateLabelSettings(CCmdUI* ui)
{
    tCommandUI::Enable(ui, static_cast<bool>(tDocumentDialogs::Current().labelSettings));
}

void tTolvarDoc::OnPlot()
{
    if (tDocumentDialogs::Current().plot) tDocumentDialogs::Current().plot();
}

void tTolvarDoc::OnUpdatePlot(CCmdUI* ui) { tCommandUI::Enable(ui, static_cast<bool>(tDocumentDialogs::Current().plot)); }

void tTolvarDoc::OnPrintReport() { PrintProjectReport(); }

void tTolvarDoc::OnPlotSetup()
{
    if (tDocumentDialogs::Current().plotSetup) tDocumentDialogs::Current().plotSetup();
}

void tTolvarDoc::OnUpdatePlotSetup(CCmdUI* ui)
{
    tCommandUI::Enable(ui, static_cast<bool>(tDocumentDialogs::Current().plotSetup));
}

void tTolvarDoc::OnEditCopy()
{
    if (tDocumentDialogs::Current().copy) tDocumentDialogs::Current().copy();
}

void tTolvarDoc::OnEditCut()
{
    if (tDocumentDialogs::Current().cut) tDocumentDialogs::Current().cut();
}

void tTolvarDoc::OnEditDelete()
{
    if (tDocumentDialogs::Current().deleteSelection) tDocumentDialogs::Current().deleteSelection();
}

void tTolvarDoc::OnEditPaste()
{
    if (tDocumentDialogs::Current().paste) tDocumentDialogs::Current().paste();
}

void tTolvarDoc::OnUpdateEditSelection(CCmdUI* ui)
{
    // Copy, Cut and Delete need their entries and a record in the current selection.
    const tDocumentDialogs& entries = tDocumentDialogs::Current();
    const bool provided = ui->m_nID == 57634 ? static_cast<bool>(entries.copy)
                          : ui->m_nID == 57635 ? static_cast<bool>(entries.cut)
                                               : static_cast<bool>(entries.deleteSelection);
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    tCommandUI::Enable(ui, provided && selection && !selection->IsEmpty());
}

void tTolvarDoc::OnUpdateEditPaste(CCmdUI* ui)
{
    const tDocumentDialogs& entries = tDocumentDialogs::Current();
    tCommandUI::Enable(ui, entries.paste && entries.canPaste && entries.canPaste());
}

void tTolvarDoc::OnEditUndo() { project_commands::UndoKeepingSelection(); }

void tTolvarDoc::OnEditRedo() { project_commands::RedoKeepingSelection(); }

void tTolvarDoc::OnUpdateEditUndo(CCmdUI* ui)
{
    tCommandUI::Enable(ui, project_commands::CanUndo());
    ui->SetText(project_commands::UndoMenuText() + "\tCtrl+Z");
}

void tTolvarDoc::OnUpdateEditRedo(CCmdUI* ui)
{
    tCommandUI::Enable(ui, project_commands::CanRedo());
    ui->SetText(project_commands::RedoMenuText() + "\tCtrl+Y");
}

void tTolvarDoc::ExportByName(const tString& name) { project_commands::ExportByName(name); }

void tTolvarDoc::ImportByName(const tString& name) { project_commands::ImportByName(name); }

void tTolvarDoc::ImportOther(const tString& name) { project_commands::ImportOther(name); }

void tTolvarDoc::InitMenuPopup(CMenu* menu, UINT index, BOOL systemMenu)
{
    project_commands::InitMenuPopup(menu, index, systemMenu);
}

void tTolvarDoc::OnProjectProperties()
{
    auto* sheet = new tProjectPropertiesSheet(-1, nullptr);
    // Shown, the framework owns it; a sheet without pages cannot be shown and is ours to delete.
    if (!sheet->DoSemiModal())
        delete sheet;
}

void tTolvarDoc::OnUpdateProjectProperties(CCmdUI* ui)
{
    // The sheet shows the pages the subsystems offer: without any there is nothing to open. A
    // sheet made only to count them is not shown; none is made while a sheet's pages wait to
    // close and open the project again, which its destruction would start.
    bool pages = true;
    if (!tProjectPropertiesSheet::PowerCycleWanted()) {
        tProjectPropertiesSheet probe(-1, nullptr);
        pages = probe.GetPageCount() > 0;
    }
    tCommandUI::Enable(ui, pages);
}

tTolvarDoc::~tTolvarDoc()
{
    if (g_tolvarTheDocument == this)
        g_tolvarTheDocument = nullptr;
}

tTolvarDoc* tTolvarDoc::TheDocument() { return g_tolvarTheDocument; }

void tTolvarDoc::LoadLayerFilters()
{
    project_state::LoadLayerFilters(tDesktop::TheLayerNames());
    // The status bar's layer indicators follow, whatever was read.
    Kodrin::ViewStatusChanged();
}

void tTolvarDoc::OnViewOptions()
{
    if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
        frame->OnViewOptions();
}

void tTolvarDoc::OnHelp()
{
    if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
        frame->OnHelp();
}

void tTolvarDoc::LoadSelectionSetList() { project_state::LoadSelectionSetList(); }

void tTolvarDoc::LoadViewMemories() { project_state::LoadViewMemories(viewMemories_); }

void tTolvarDoc::SaveLayerFilters() { project_state::SaveLayerFilters(tDesktop::TheLayerNames()); }

void tTolvarDoc::SaveViewMemories() { project_state::SaveViewMemories(viewMemories_); }

void tTolvarDoc::SaveSelectionSetList() { project_state::SaveSelectionSetList(); }

int tTolvarDoc::CheckCompaction(const tString& folder) { return ::CheckCompaction(folder, m_bTemplate); }

BOOL tTolvarDoc::OnOpenDocument(LPCTSTR path)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || !path || !*path)
        return FALSE;
    m_bTemplate = tOSDirectory::IsTemplate(path);
    projectFolder_ = path;
    tOSDirectory::Normalise(projectFolder_);
    SetPathName(projectFolder_, FALSE);
    CString reason;
    if (!tOSDirectory::IsUsefulProject(projectFolder_, reason)) {
        AfxMessageBox(project_texts::Text(project_texts::kNotAProject) + reason, MB_ICONERROR);
        return FALSE;
    }
    for (unsigned id : {project_texts::kOpeningStatus1, project_texts::kOpeningStatus2, project_texts::kOpeningStatus3})
        docStatus(id);
    if (!CheckCompaction(projectFolder_))
        return FALSE;
    if (client->Open(projectFolder_) != 1)
        return FALSE;
    // Before anything shows a value of the project.
    tDisplaySettings* restored = docRestoreDisplaySettings();
    if (!tDesktop::Open(client)) {
        client->Close();
        return FALSE;
    }
    opened_ = true;
    g_tolvarTheDocument = this;
    tOSDirectory::SetCurrentProject(projectFolder_);
    // The spans of the project's point observations come from its raw data rows (a subsystem
    // that knows them better may install its own as it opens).
    g_docSpansBefore = SetPointObsSpanSource(&ProjectPointObsSpan);
    tSubSystem::OpenAll(projectFolder_);
    // Display settings first made as the subsystems opened take the project's too.
    if (tDisplaySettings::Global() != restored)
        docRestoreDisplaySettings();
    // A drag of the selection out of a view runs data exchange's drag handler.
    if (KodrinClient* internal = KodrinClient::InternalClient())
        internal->SetDragHandler(tDocumentDialogs::Current().startSelectionDrag);
    SetModifiedFlag(FALSE);
    int recompute = 0;
    tProjCfg::Get("General", "Recompute Needed", recompute);
    client->RecomputeNeeded(recompute);
    Recompute::tRecomputeSettings::Settings().ReadSettings();
    if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
        frame->ListbarView()->ProjectOpened();
    LoadLayerFilters();
    LoadSelectionSetList();
    LoadViewMemories();
    docStatus(project_texts::kOpenedStatus);
    {
        win::WaitCursorScope wait;
        if (IDispatch* link = docLiveRoadLink()) {
            if (!IOlePellam::Execute(link, projectFolder_.GetString()))
                AfxMessageBox(project_texts::Text(project_texts::kRoadLinkRefusesProject), MB_OK);
        }
    }
    tDesktop::StatusText(tString());
    tSelectionSet none;
    client->TheSelectionSet(none, 0);
    return TRUE;
}

void tTolvarDoc::DeleteContents()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    // The project is about to close, and nothing stays selected, also after an open that failed.
    if (client) {
        tSystemEvent closing;
        closing.code = 1;
        client->PublishSystemEvent(&closing);
        tSelectionSet none;
        client->TheSelectionSet(none, 0);
    }
    if (tPropertyDialogFrame::IsShown())
        tPropertyDialogFrame::Show(false);
    if (client && KodrinClient::SchemaExists()) {
        SaveLayerFilters();
        SaveViewMemories();
        SaveSelectionSetList();
        if (tDisplaySettings* display = tDisplaySettings::Global())
            display->SaveSettings();
        tProjCfg::Put("General", "Recompute Needed", client->RecomputeNeeded());
        client->RecomputeNeeded(0);
    }
    if (opened_) {
        opened_ = false;
        tSubSystem::CloseAll();
        tDesktop::Close();
        SetPointObsSpanSource(std::move(g_docSpansBefore));
        g_docSpansBefore = nullptr;
        if (client)
            client->Close();
        tOSDirectory::SetCurrentProject(tString());
    }
    // What a project leaves in the application goes whether or not the open got that far.
    tTopMostModel::DeleteModel();
    tDBSettings::Delete();
    if (auto* frame = dynamic_cast<tMainFrame*>(TheMainWnd()))
        if (frame->ListbarView())
            frame->ListbarView()->ProjectClosed();
    tDesktop::RemoveStatusIndicator(2029);
    viewMemories_.clear();
    if (g_tolvarTheDocument == this)
        g_tolvarTheDocument = nullptr;
}

BOOL tTolvarDoc::CanCloseFrame(CFrameWnd*)
{
    if (!KodrinClient::CanExit()) {
        AfxMessageBox(project_texts::Text(project_texts::kCannotExit), MB_SETFOREGROUND | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}

void tTolvarDoc::OnCloseDocument()
{
    if (opened_) {
        if (!tAppConfig::CanShutdown() || !tAppConfig::CanShutdownPellam())
            return;
        // The project's thumbnail: the active plan view, drawn small into "thmbnail.bmp".
        {
            std::shared_ptr<Bitmap> thumbnail;
            BuildPlanThumbnail(thumbnail);
        }
        Recompute::tRecomputeSettings::Destruct();
        docStatus(project_texts::kClosingStatus);
        win::beginWaitCursor();
        if (IDispatch* link = docLiveRoadLink()) {
            tDesktop::StatusText(tString());
            if (!IOlePellam::CloseProject(link)) {
                win::endWaitCursor();
                AfxMessageBox(project_texts::Text(project_texts::kRoadLinkRefusesClose), MB_OK);
                tDesktop::StatusText(tString());
                return;
            }
        }
        win::endWaitCursor();
        tDesktop::StatusText(tString());
        if (!CanCloseFrame(nullptr)) {
            tSettingsSaver::Shutdown();
            return;
        }
        tDesktop::RemoveStatusIndicator(1);
        tDesktop::StatusText(tString());
        tTolvarApp* app = TheApp();
        CDocument::OnCloseDocument();
        chdir(tOSDirectory::Home().GetString());
        if (app)
            app->ForgetDocument();
        tSettingsSaver::Shutdown();
        return;
    }
    CDocument::OnCloseDocument();
}
int tTolvarDoc::SubSystemsIdle(long count)
{
    int more = 0;
    if (KodrinMasterClient* client = tTolvarApp::Client())
        more |= client->OnIdle(count) ? 1 : 0;
    more |= tSubSystem::IdleAll(count) ? 1 : 0;
    return more;
}
