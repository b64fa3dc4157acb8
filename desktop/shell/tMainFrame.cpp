#include "desktop/shell/tMainFrame.h"

#include "framework/app/tDesktop.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "framework/app/tDialog.h"
#include "platform/win/WinHitTest.h"
#include "framework/app/tDravel.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tPanel.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/CMainCoolBar.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tFloatingWindow.h"
#include "desktop/shell/tListWindow.h"
#include "desktop/shell/tListbarPlugins.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "desktop/shell/tShellSeams.h"
#include "platform/mfc/Collections.h"
#include "platform/win/DataObject.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tSplashWnd.h"
#include "desktop/shell/tStatusBar.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/base/tSubSystem.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Messages.h"
#include "platform/win/WaitCursor.h"

#include <set>
#include <utility>

IMPLEMENT_DYNCREATE(tMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(tMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_INITMENUPOPUP()
    ON_REGISTERED_MESSAGE(shell_messages::ListbarCustomAction(), OnListbarCustomAction)
    ON_COMMAND(brannock::ID_VIEW_LISTBAR, OnListbar)
    ON_COMMAND(brannock::ID_HIDE_LISTBAR, OnHideListbar)
    ON_COMMAND(brannock::ID_VIEW_UTILITY, OnUtilityPanel)
    ON_COMMAND(brannock::ID_VIEW_LISTWINDOW, OnListWindow)
    ON_UPDATE_COMMAND_UI(brannock::ID_VIEW_LISTBAR, OnUpdateListbar)
    ON_UPDATE_COMMAND_UI(brannock::ID_VIEW_UTILITY, OnUpdateUtilityPanel)
    ON_UPDATE_COMMAND_UI(brannock::ID_VIEW_LISTWINDOW, OnUpdateListWindow)
    ON_COMMAND(tMainFrame::kFloatingWindowCommand, OnFloatingWindow)
    ON_UPDATE_COMMAND_UI(tMainFrame::kFloatingWindowCommand, OnUpdateFloatingWindow)
    ON_COMMAND(tMainFrame::kSplitNormalViewCommand, OnSplitNormalView)
    ON_UPDATE_COMMAND_UI(tMainFrame::kSplitNormalViewCommand, OnUpdateSplitNormalView)
    ON_COMMAND_RANGE(CMainCoolBar::kFirstBandCommand, CMainCoolBar::kLastBandCommand, OnBand)
    ON_UPDATE_COMMAND_UI_RANGE(CMainCoolBar::kFirstBandCommand, CMainCoolBar::kLastBandCommand, OnUpdateBand)
    ON_COMMAND_RANGE(CMainCoolBar::kCmdShowD, CMainCoolBar::kCmdHideD, OnShowBand)
    ON_COMMAND_RANGE(CMainCoolBar::kCmdShowE, CMainCoolBar::kCmdHideE, OnShowBand)
    ON_REGISTERED_MESSAGE(shell_messages::StartRemoteSelect(), OnStartRemoteSelect)
    ON_REGISTERED_MESSAGE(shell_messages::RemoteSelect(), OnRemoteSelect)
    ON_REGISTERED_MESSAGE(shell_messages::RemoteSelectMultiple(), OnRemoteSelectMultiple)
    ON_REGISTERED_MESSAGE(shell_messages::EndRemoteSelect(), OnEndRemoteSelect)
    ON_REGISTERED_MESSAGE(shell_messages::DroppedFiles(), OnDroppedFiles)
    ON_REGISTERED_MESSAGE(shell_messages::RestoreWaitCursor(), OnRestoreWaitCursor)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
    ON_COMMAND_RANGE(brannock::ID_TOOL_ZOOM_IN, brannock::ID_TOOL_PAN, OnMouseTool)
    ON_UPDATE_COMMAND_UI_RANGE(brannock::ID_TOOL_ZOOM_IN, brannock::ID_TOOL_PAN, OnUpdateMouseTool)
    ON_COMMAND_RANGE(brannock::ID_TOOL_6, brannock::ID_TOOL_8, OnMouseTool)
    ON_UPDATE_COMMAND_UI_RANGE(brannock::ID_TOOL_6, brannock::ID_TOOL_8, OnUpdateMouseTool)
    ON_COMMAND(brannock::ID_TOOL_SELECT, OnSelectTool)
    ON_UPDATE_COMMAND_UI(brannock::ID_TOOL_SELECT, OnUpdateSelectTool)
    ON_COMMAND(brannock::ID_VIEW_OPTIONS, OnViewOptions)
    ON_COMMAND(brannock::ID_GRID_LINES, OnGridLines)
    ON_UPDATE_COMMAND_UI(brannock::ID_GRID_LINES, OnUpdateGridLines)
    ON_COMMAND(brannock::ID_DEVICE_APP, OnDeviceApp)
    ON_COMMAND_RANGE(brannock::ID_KEYIN_POINT, brannock::ID_INSERT_AZIMUTH, OnSurveyEntryDialog)
    ON_UPDATE_COMMAND_UI_RANGE(brannock::ID_KEYIN_POINT, brannock::ID_INSERT_AZIMUTH, OnUpdateSurveyEntryDialog)
    ON_UPDATE_COMMAND_UI(brannock::ID_ROAD_LINK, OnUpdateRoadLinkCommand)
    ON_UPDATE_COMMAND_UI(brannock::ID_ROAD_POINTS_EXPORT, OnUpdateRoadLinkCommand)
    ON_UPDATE_COMMAND_UI(brannock::ID_TERRAIN_MODEL_LINK, OnUpdateTerrainModelCommand)
    ON_UPDATE_COMMAND_UI(brannock::ID_TERRAIN_MODEL_LIST, OnUpdateTerrainModelCommand)
    ON_UPDATE_COMMAND_UI(brannock::ID_RUN_TERRAIN_MODEL_LINK, OnUpdateTerrainModelCommand)
    ON_COMMAND(tMainFrame::kSelectAllRecords, OnSelectAllRecords)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
    ON_MESSAGE(DESKTOP_FRAME_REDRAW, OnRedrawPlanViews)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {
CString frameText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

// The mouse tool of a tool command: 117 zoom in (5 with Shift), 118 zoom out, 119 pan, 172 to 174
// tools 6 to 8.
int frameToolOf(UINT id, bool shift)
{
    switch (id) {
    case brannock::ID_TOOL_ZOOM_IN: return shift ? 5 : 3;
    case brannock::ID_TOOL_ZOOM_OUT: return 4;
    case brannock::ID_TOOL_PAN: return 2;
    case brannock::ID_TOOL_6: return 6;
    case brannock::ID_TOOL_7: return 7;
    case brannock::ID_TOOL_8: return 8;
    default: return 0;
    }
}
// Whether every layer of the view's layer library is visible in the view's port (visible), or
// selectable (not visible). A view without a library has all its layers so.
bool frameAllLayers(const tSurveyPlanView& view, bool visible)
{
    tLayerNameLib* layers = view.Layers();
    if (!layers)
        return true;
    const auto bit = static_cast<std::uint16_t>(1u << view.PortNumber());
    for (tLayerNameLibIterator it(*layers); it.More(); it.Next())
        if (const tMapLayer* layer = layers->QuastelLayer(it.ID()))
            if (visible ? !(layer->PortVisibility() & bit) : !layer->Selectable())
                return false;
    return true;
}
} // namespace

CWnd* TheMainWnd() { return AfxGetMainWnd(); }

tMainFrame::tMainFrame()
    : statusBar_(std::make_unique<tStatusBar>()), coolBar_(std::make_unique<CMainCoolBar>()), listbar_(std::make_unique<tListbarView>()),
      utilityPanel_(std::make_unique<tUtilityPanel>()), listWindow_(std::make_unique<tListWindow>())
{
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        client->SystemEventPublisher().Subscribe(this, &tMainFrame::SystemEventCallback);
        subscribed_ = true;
    }
    tDesktop::ActiveMouseTool(0);
}

tMainFrame::~tMainFrame()
{
    if (subscribed_)
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->SystemEventPublisher().Unsubscribe(this, &tMainFrame::SystemEventCallback);
    remoteSet_.reset();
    if (Kodrin::Owner() == this)
        Kodrin::Owner(nullptr);
    if (progressBar_) {
        if (tGlobalProgress::GlobalProgress() == progressBar_)
            tGlobalProgress::GlobalProgress(nullptr);
        delete progressBar_;
    }
}

int tMainFrame::OnCreate(void* cs)
{
    ShowSplash(this);
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    Kodrin::Owner(this);
    EnableDocking(CBRS_ALIGN_ANY);
    // The cool bar's bands: the application's, then each subsystem's toolbars in store order.
    std::vector<tToolbarDescriptor> contributed;
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i)
        for (int k = 0; k < store[i]->ToolBarCount(); ++k) {
            tToolBarInfo info;
            store[i]->GetToolBarInfo(k, &info);
            contributed.push_back({info.band & 0xFFFF, info.resource & 0xFFFF, 0, info.caption & 0xFFFF});
        }
    // A tool bar that does not load stops the band creation, not the frame's: the bands inserted
    // before it stay, and the bars with controls are made for the bands that exist.
    coolBar_->OnCreateBands(contributed);
    coolBar_->CreateBarWindows(this);
    coolBar_->ResetBands();
    listbar_->SetMainWindow(m_hWnd);
    // The project server tells this window of a new project coordinate system.
    KodrinServer::SetMainWindow(m_hWnd);
    if (!listbar_->Create(190, 600))
        return -1;
    if (!statusBar_->CreateBar(this, AFX_IDW_STATUS_BAR))
        return -1;
    OnListbar();
    if (!utilityPanel_->Create(this))
        return -1;
    tDesktop::PrepareDesktop(this, statusBar_.get(), utilityPanel_->TabWindow());
    // The drop target registers itself for the frame's window.
    if (tFrameDropping::Current().makeDropTarget)
        dropTarget_ = tFrameDropping::Current().makeDropTarget(this);
    return 0;
}

LRESULT tMainFrame::OnRestoreWaitCursor(WPARAM, LPARAM)
{
    win::restoreWaitCursor();
    return 0;
}

LRESULT tMainFrame::OnSetCursor(WPARAM wParam, LPARAM lParam)
{
    if (KodrinClient::IsWaitingForVorna())
        win::restoreWaitCursor();
    else
        CMDIFrameWnd::DefWindowProc(WM_SETCURSOR, wParam, lParam);
    return TRUE;
}

LRESULT tMainFrame::OnDroppedFiles(WPARAM wParam, LPARAM lParam)
{
    // Only an array a drop posted is read; it is freed here.
    std::unique_ptr<CStringArray> paths = tDroppedFilesPost::Take(wParam);
    if (paths && tFrameDropping::Current().importDroppedFiles)
        tFrameDropping::Current().importDroppedFiles(*paths, static_cast<int>(lParam));
    return 0;
}

void tMainFrame::OnClose()
{
    // A subsystem (or the road link program) that cannot let the project go has said why itself.
    if (!tAppConfig::CanShutdownPellam())
        return;
    if (!tAppConfig::CanShutdown()) {
        AfxMessageBox(frameText(brannock::IDS_CANNOT_SHUT_DOWN), MB_ICONWARNING | MB_SETFOREGROUND);
        return;
    }
    tAppConfig::LoadWindowPlacement("Mainframe", this, 0);
    tAppConfig::LoadToolBarPlacements("Mainframe", this, 0);
    CMDIFrameWnd::OnClose();
}

void tMainFrame::OnDestroy()
{
    dropTarget_.reset();
    if (Kodrin::Owner() == this)
        Kodrin::Owner(nullptr);
    if (KodrinServer::MainWindow() == m_hWnd)
        KodrinServer::SetMainWindow(nullptr);
    tDesktop::PrepareDesktop(nullptr, nullptr, nullptr);
}

BOOL tMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    tPropertyDialogFrame::Save();
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

LRESULT tMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= 0xC000) {
        // The list bar's plug-in messages: the plug-in of the message runs with the posted text.
        bool handled = false;
        const LRESULT answer = DispatchListbarPlugin(m_hWnd, message, wParam, lParam, handled);
        if (handled)
            return answer;
    }
    // While a semi-modal dialog is open, the frame's caption, its system commands and its menu
    // hand the activation back to the dialog (the menu bar and the system menu keep it while
    // they are in use; minimising leaves it).
    switch (message) {
    case WM_NCLBUTTONDOWN:
        CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
        if (wParam != static_cast<WPARAM>(HTMENU) && wParam != static_cast<WPARAM>(HTSYSMENU))
            ActivateSemiModalDialog();
        return 0;
    case WM_SYSCOMMAND:
        CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
        if ((wParam & 0xFFF0) != SC_MINIMIZE)
            ActivateSemiModalDialog();
        return 0;
    case WM_EXITMENULOOP:
        ActivateSemiModalDialog();
        return 1;
    case WM_ACTIVATEAPP:
        // The status bar's tips follow the application's activation (a modal dialog turned them
        // off); coming back, the open semi-modal dialog has the activation again.
        CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
        if (statusBar_)
            statusBar_->ActivateToolTips(wParam ? TRUE : FALSE);
        if (wParam && !IsIconic())
            ActivateSemiModalDialog();
        return 0;
    default:
        break;
    }
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    if (message >= 0xC000) {
        long answer = 0;
        // The subsystems in store order; the first that takes the message answers it.
        if (tSubSystem::DispatchRegisteredMessage(answer, message, static_cast<unsigned long>(wParam), static_cast<long>(lParam)))
            return answer;
        return 0;
    }
    return DefWindowProc(message, wParam, lParam);
}

void tMainFrame::OnSplitNormalView() { tNormalView::OnSplitNormalView(); }
void tMainFrame::OnUpdateSplitNormalView(CCmdUI* ui) { tNormalView::OnUpdateSplitNormalView(ui); }

// With a project; checked while the floating window is open.
void tMainFrame::OnUpdateFloatingWindow(CCmdUI* ui)
{
    ui->Enable(tTolvarDoc::TheDocument() != nullptr);
    ui->SetCheck(tFloatingWindow::TheWindow() != nullptr ? 1 : 0);
}

void tMainFrame::OnFloatingWindow()
{
    if (tFloatingWindow* window = tFloatingWindow::TheWindow())
        window->DestroyWindow();
    else
        OpenFloatingWindow();
}

BOOL tMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    bool handled = false;
    const long answer = coolBar_->PassNotify(reinterpret_cast<const NMHDR*>(lParam), handled);
    if (handled) {
        if (result)
            *result = answer;
        return TRUE;
    }
    return CMDIFrameWnd::OnNotify(wParam, lParam, result);
}

void tMainFrame::OnUpdateFrameTitle(BOOL addToTitle)
{
    // Only a frame made to show its document in its title; the document is the frame's active
    // one, else the active child's, and only while a child is active (a maximised child changes
    // nothing, and the child's own title is never used).
    constexpr DWORD kAddToTitle = 0x00008000;
    if (!(GetStyle() & kAddToTitle))
        return;
    CString title = brannock::kProductName;
    CDocument* doc = nullptr;
    if (addToTitle)
        if (CMDIChildWnd* child = MDIGetActive()) {
            doc = GetActiveDocument();
            if (!doc)
                doc = child->GetActiveDocument();
        }
    if (doc && !doc->GetTitle().IsEmpty())
        title = doc->GetTitle() + " - " + title;
    SetWindowText(title);
}

void tMainFrame::SetMessageString(UINT id, const char* text)
{
    if (!tTolvarDoc::TheDocument())
        tDesktop::StatusPosition(0.0, 0.0);
    CString shown = text ? text : "";
    if (id == AFX_IDS_IDLEMESSAGE || (id == 0 && shown.IsEmpty()))
        shown = statusBar_->IdleMessage();
    else if (id != 0 && shown.IsEmpty())
        shown = frameText(id);
    if (statusBar_->m_hWnd)
        statusBar_->ShowMessage(shown);
}

void tMainFrame::StatusBarMessage(tString text)
{
    if (statusBar_->m_hWnd && !statusBar_->Suspended())
        SetMessageString(0, text);
}

void tMainFrame::UpdateStatusBar()
{
    if (statusBar_->m_hWnd)
        statusBar_->OnUpdateCmdUI(this, FALSE);
}

void tMainFrame::ResetStatusBarMessage()
{
    SetMessageString(0, nullptr);
    tFlagStore::SetStatusIndicator();
    UpdateStatusBar();
}

void tMainFrame::ViewStatusChanged()
{
    // The layer indicators of the active plan view: in the CAD workspace hidden (2091) and
    // unselectable (2092) layers, in the others the view's filters (2093). Each indicator's number
    // is its icon too; a double click runs its command.
    enum : long { kHidden = 2091, kUnselectable = 2092, kFiltered = 2093 };
    enum : UINT { kHiddenTip = 2073, kUnselectableTip = 2074, kFilteredTip = 2075 };
    enum : long { kLayerManager = 32847, kViewFilters = 33270 };
    auto set = [this](long id, UINT tip, long command, bool on) {
        if (on)
            statusBar_->SetIndicator(id, id, tString(frameText(tip).GetString()), command);
        else
            statusBar_->RemoveIndicator(id);
    };
    auto* view = dynamic_cast<tSurveyPlanView*>(tDesktop::ActiveView());
    if (!view) {
        for (long id : {kHidden, kUnselectable, kFiltered})
            statusBar_->RemoveIndicator(id);
        return;
    }
    if (tDesktop::CurrentWorkspace().CompareNoCase("CAD") == 0) {
        statusBar_->RemoveIndicator(kFiltered);
        set(kHidden, kHiddenTip, kLayerManager, !frameAllLayers(*view, true));
        set(kUnselectable, kUnselectableTip, kLayerManager, !frameAllLayers(*view, false));
    } else {
        statusBar_->RemoveIndicator(kHidden);
        statusBar_->RemoveIndicator(kUnselectable);
        set(kFiltered, kFilteredTip, kViewFilters, view->FiltersOn());
    }
}

void tMainFrame::ClearStatusIndicator(long indicator) { statusBar_->RemoveIndicator(indicator); }

void tMainFrame::ShowStatusIndicator(long indicator, long icon, tString tip, long command)
{
    statusBar_->SetIndicator(indicator, icon, tip, command);
}

void tMainFrame::ProgressBarStart(tString caption)
{
    ++progressDepth_;
    if (progressBar_)
        return;
    progressBar_ = new tProgressBar(caption, -1, tDuration(-1.0), 1, tString(frameText(brannock::IDS_PROGRESS_TEXT)));
    tGlobalProgress::GlobalProgress(progressBar_);
    progressBar_->ShowProgress();
}

void tMainFrame::ProgressBarPercentComplete(long percent)
{
    if (tProgressBar* bar = tGlobalProgress::GlobalProgress())
        bar->PercentComplete(percent);
}

void tMainFrame::ProgressBarStop()
{
    if (progressDepth_ <= 0) {
        progressDepth_ = 0;
        return;
    }
    if (--progressDepth_ > 0 || !progressBar_)
        return;
    progressBar_->ZoomToCompletion();
    progressBar_->KillProgress();
    if (tGlobalProgress::GlobalProgress() == progressBar_)
        tGlobalProgress::GlobalProgress(nullptr);
    delete progressBar_;
    progressBar_ = nullptr;
}

int tMainFrame::ProgressBarCancelPressed()
{
    tProgressBar* bar = tGlobalProgress::GlobalProgress();
    return bar ? bar->CancelPressed() : 0;
}

void tMainFrame::HideLayer(long layer)
{
    // The layer's drawing layer goes invisible in every plan view of the project (each view's bit of
    // the layer's port visibility).
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    tLayerNameLib* names = tDesktop::TheLayerNames();
    if (tMapLayer* drawing = doc && names ? names->QuastelLayer(static_cast<std::int32_t>(layer)) : nullptr)
        for (POSITION p = doc->GetFirstViewPosition(); p;)
            if (auto* window = dynamic_cast<tPlanViewWnd*>(doc->GetNextView(p)))
                drawing->SetPortVisibility(false, window->PlanView().PortBit());
    ViewStatusChanged();
}

void tMainFrame::OnMouseTool(UINT id)
{
    const int tool = frameToolOf(id, id == brannock::ID_TOOL_ZOOM_IN && (GetKeyState(VK_SHIFT) & 0x8000) != 0);
    if (tDesktop::ActiveMouseTool() == tool) {
        tDesktop::ActiveMouseTool(0);
        return;
    }
    if (CMDIChildWnd* child = MDIGetActive())
        child->SetFocus();
    tDesktop::ActiveMouseTool(tool);
}

void tMainFrame::OnUpdateMouseTool(CCmdUI* ui)
{
    BOOL enable = tTolvarDoc::TheDocument() != nullptr;
    if (ui->m_nID >= brannock::ID_TOOL_6)
        enable = enable && tCommandUI::EnableCommand(ui->m_nID);
    ui->Enable(enable);
    ui->SetCheck(tDesktop::ActiveMouseTool() == frameToolOf(ui->m_nID, false));
}

void tMainFrame::OnSelectTool()
{
    if (tDesktop::ActiveMouseTool() != 0 && MDIGetActive()) {
        if (tSemiModality::IsSemiModal() && tSemiModality::TheDialog())
            tSemiModality::TheDialog()->SetFocus();
        else
            MDIGetActive()->SetFocus();
    }
    tDesktop::ActiveMouseTool(0);
}

void tMainFrame::OnUpdateSelectTool(CCmdUI* ui)
{
    const BOOL enable = tTolvarDoc::TheDocument() != nullptr && tCommandUI::EnableCommand(ui->m_nID);
    ui->Enable(enable);
    ui->SetCheck(enable && tDesktop::ActiveMouseTool() == 0);
}

void tMainFrame::OnViewOptions()
{
    tViewOptionsDlg sheet(nullptr, 0);
    sheet.AddPages();
    sheet.DoModal();
}

void tMainFrame::OnGridLines()
{
    tGridLineModel& grid = TheGridLineModel();
    grid.SetOptions(grid.GetOptions() ^ tGridLineModel::ShowLines);
}

void tMainFrame::OnUpdateGridLines(CCmdUI* ui)
{
    ui->Enable(tTolvarDoc::TheDocument() != nullptr);
    ui->SetCheck((TheGridLineModel().GetOptions() & tGridLineModel::ShowLines) != 0);
}

void tMainFrame::OnDeviceApp()
{
    tDravel device;
    device.StandAloneApp();
}

namespace main_frame_entry {

// The dialog factory of the command: the survey library installs both.
const std::function<tDialog*()>& EntryDialog(UINT id)
{
    tDesktopDialogs& dialogs = tDesktopDialogs::Current();
    return id == brannock::ID_KEYIN_POINT ? dialogs.keyinPoint : dialogs.insertAzimuth;
}

} // namespace main_frame_entry

void tMainFrame::OnSurveyEntryDialog(UINT id)
{
    const auto& make = main_frame_entry::EntryDialog(id);
    if (!tTolvarDoc::TheDocument() || !make)
        return;
    // Made without a parent and run beside the views; the framework owns it from here.
    tDialog* dialog = make();
    if (dialog && !dialog->DoSemiModal())
        delete dialog;
}

void tMainFrame::OnUpdateSurveyEntryDialog(CCmdUI* ui)
{
    ui->Enable(tTolvarDoc::TheDocument() != nullptr && static_cast<bool>(main_frame_entry::EntryDialog(ui->m_nID)));
}

void tMainFrame::OnUpdateRoadLinkCommand(CCmdUI* ui) { ui->Enable(tTolvarApp::IsPellamInstalled() != 0); }

void tMainFrame::OnUpdateTerrainModelCommand(CCmdUI* ui) { ui->Enable(tTolvarApp::IsContourInstalled() != 0); }

void tMainFrame::OnHelp()
{
    if (IsTracking())
        return;
    for (CWnd* w = CWnd::GetFocus(); w && w != this; w = w->GetParent())
        if (w->SendMessage(WM_COMMANDHELP, 0, 0))
            return;
    OnHelpFinder();
}

LRESULT tMainFrame::OnCommandHelp(WPARAM, LPARAM context)
{
    if (context == 0) return FALSE;
    return tTolvarApp::ContextHelp(static_cast<std::uint32_t>(context)) ? TRUE : FALSE;
}

void tMainFrame::OnHelpFinder()
{
    if (auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp()))
        app->WinHelp(0, tTolvarApp::kHelpFinder);
}

LRESULT tMainFrame::OnRedrawPlanViews(WPARAM, LPARAM)
{
    if (tTolvarDoc* doc = tTolvarDoc::TheDocument())
        doc->UpdateAllViews(nullptr);
    tDesktop::UpdateAllViews();
    return 0;
}

namespace {
void frameMakeCurrent(tSelectionSet& set)
{
    if (KodrinMasterClient* client = tTolvarApp::Client())
        client->TheSelectionSet(set, 0);
}
} // namespace

LRESULT tMainFrame::OnStartRemoteSelect(WPARAM, LPARAM)
{
    if (!tTolvarDoc::TheDocument())
        return 0;
    remoteSet_ = std::make_unique<tSelectionSet>();
    remoteOpen_ = true;
    return 0;
}

LRESULT tMainFrame::OnRemoteSelect(WPARAM view, LPARAM record)
{
    if (!tTolvarDoc::TheDocument())
        return 0;
    if (!remoteSet_ || !remoteOpen_)
        remoteSet_ = std::make_unique<tSelectionSet>();
    remoteSet_->Append(static_cast<long>(view), static_cast<long>(record));
    if (!remoteOpen_) {
        frameMakeCurrent(*remoteSet_);
        SetFocus();
    }
    // The program that selected shows the user its record: the main window comes to the front,
    // restored when it was minimised.
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    SetForegroundWindow();
    return 0;
}

LRESULT tMainFrame::OnRemoteSelectMultiple(WPARAM view, LPARAM record)
{
    if (!tTolvarDoc::TheDocument())
        return 0;
    if (!remoteSet_)
        remoteSet_ = std::make_unique<tSelectionSet>();
    remoteSet_->Append(static_cast<long>(view), static_cast<long>(record));
    frameMakeCurrent(*remoteSet_);
    return 0;
}

LRESULT tMainFrame::OnEndRemoteSelect(WPARAM, LPARAM)
{
    if (!tTolvarDoc::TheDocument())
        return 0;
    if (remoteSet_) {
        frameMakeCurrent(*remoteSet_);
        remoteSet_.reset();
    }
    remoteOpen_ = false;
    return 0;
}

void tMainFrame::SystemEventCallback(void* frame, tSystemEvent* event) { static_cast<tMainFrame*>(frame)->OnSystemEvent(event); }

void tMainFrame::OnSystemEvent(tSystemEvent* event)
{
    if (!event)
        return;
    if (event->code == 10 && event->data) {
        coolBar_->SaveWorkspaceBands(tDesktop::CurrentWorkspace());
        coolBar_->RestoreWorkspaceBands(*static_cast<const tString*>(event->data));
    } else if (event->code == 1)
        coolBar_->ResetBands();
}

namespace {
void frameBarsChanged(const std::function<void()>& changed)
{
    if (changed)
        changed();
}
} // namespace

void tMainFrame::OnListbar()
{
    listbarVisible_ = !listbarVisible_;
    frameBarsChanged(barsChanged);
}

void tMainFrame::OnHideListbar()
{
    if (listbarVisible_)
        OnListbar();
}

void tMainFrame::OnUtilityPanel()
{
    utilityVisible_ = !utilityVisible_;
    frameBarsChanged(barsChanged);
}

void tMainFrame::OnListWindow()
{
    listWindowVisible_ = !listWindowVisible_;
    frameBarsChanged(barsChanged);
}

void tMainFrame::OnUpdateListbar(CCmdUI* ui) { ui->SetCheck(listbarVisible_); }

void tMainFrame::OnUpdateUtilityPanel(CCmdUI* ui) { ui->SetCheck(utilityVisible_); }

void tMainFrame::OnUpdateListWindow(CCmdUI* ui) { ui->SetCheck(listWindowVisible_); }

void tMainFrame::OnBand(UINT id)
{
    coolBar_->ToggleBand(static_cast<int>(id));
    frameBarsChanged(barsChanged);
}

void tMainFrame::OnUpdateBand(CCmdUI* ui)
{
    ui->SetCheck(coolBar_->BandChecked(static_cast<int>(ui->m_nID)));
    ui->Enable(tTolvarDoc::TheDocument() != nullptr);
}

void tMainFrame::OnShowBand(UINT id)
{
    switch (id) {
    case CMainCoolBar::kCmdShowD: coolBar_->ShowBand(CMainCoolBar::kToolbarD, true); break;
    case CMainCoolBar::kCmdHideD: coolBar_->ShowBand(CMainCoolBar::kToolbarD, false); break;
    case CMainCoolBar::kCmdShowE: coolBar_->ShowBand(CMainCoolBar::kToolbarE, true); break;
    case CMainCoolBar::kCmdHideE: coolBar_->ShowBand(CMainCoolBar::kToolbarE, false); break;
    default: return;
    }
    frameBarsChanged(barsChanged);
}

void tMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
{
    if (!popup)
        return;
    CMDIFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
    if (CMDIChildWnd* child = MDIGetActive())
        if (auto* doc = dynamic_cast<tTolvarDoc*>(child->GetActiveDocument()))
            doc->InitMenuPopup(popup, index, systemMenu);
    if (!tDesktop::TimelineAllowed()) {
        popup->DeleteMenu(CMainCoolBar::kToolbarE, MF_BYCOMMAND);
        popup->DeleteMenu(CMainCoolBar::kToolbarD, MF_BYCOMMAND);
    }
    if (!tDesktop::NetAdjustAllowed())
        popup->DeleteMenu(CMainCoolBar::kEllipseBar, MF_BYCOMMAND);
}

LRESULT tMainFrame::OnListbarCustomAction(WPARAM, LPARAM lParam)
{
    // The text is the frame's from here on, whatever happens to the list bar item.
    std::unique_ptr<CString> text = tListbarPostedText::Take(lParam);
    if (!text)
        return 0;
    const int bar = text->Find('|');
    if (bar < 0)
        return 0;
    const CString verb = text->Left(bar);
    const CString argument = text->Mid(bar + 1);
    // The database reports belong to the frame: the dialog runs modally with the named report.
    if (verb.CompareNoCase("Additional Reports") == 0) {
        if (tDesktopDialogs::Current().requestedReport)
            tDesktopDialogs::Current().requestedReport(tString(argument.GetString()));
        return 0;
    }
    for (const char* known : {"Export", "Import", "Import other"})
        if (verb.CompareNoCase(known) == 0) {
            if (tDocumentActions::Current().run)
                tDocumentActions::Current().run(known, argument);
            break;
        }
    return 0;
}

void tMainFrame::OnSelectAllRecords()
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    if (!current || !client->TableQuery() || !client->Database())
        return;
    tSelectionSet all(*current);
    std::set<std::pair<long, long>> held;
    for (int i = 0; i < all.GetSize(); ++i)
        held.emplace(all.GetAt(i).viewID, all.GetAt(i).recordID);
    // The record kinds the selection offers: points, lines, arcs, observations and the rest.
    for (int kind : {27, 25, 15, 20, 36, 31, 26, 16}) {
        const long table = tTableQuery::TableIDFromTableType(static_cast<tTableType>(kind));
        const tSurveyPacketDefn* definition = client->TableQuery()->Definition(table);
        if (!definition)
            continue;
        tString sql;
        sql.Format("SELECT [%s] FROM [%s]", definition->FieldName(0).GetString(), definition->TableName().GetString());
        KodrinRecordset rs = client->Database()->OpenRecordset(sql, 1, 3, 512);
        for (; !rs.GetEOF(); rs.MoveNext()) {
            const long id = rs.GetLongField(0);
            if (held.emplace(table, id).second)
                all.Append(table, id);
        }
        rs.Close();
    }
    client->TheSelectionSet(all, 0);
}
