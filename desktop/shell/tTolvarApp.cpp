/*
 * Starts, runs and ends the desktop program and carries out its project commands. InitInstance
 * brings the layers up in a fixed order, from resources and the component layer through the
 * coordinate system component, the master client and the subsystems to the main frame;
 * ExitInstance takes them down again, the subsystems before what they may use. Creating, opening
 * and reopening a project meet in OpenDocumentFile and CloseProject, which keep currentDocument_
 * in step with the document that is really open. A close can be refused, so currentDocument_ may
 * still be set after it. The project dialogs are reached through replaceable functions, and a
 * command whose function isn't set does nothing.
 */
#include "desktop/shell/tTolvarApp.h"

#include "desktop/project/tCompaction.h"
#include "desktop/project/tCopyProjectTo.h"
#include "platform/win/WaitCursor.h"

#include "base/contour/Contour.h"
#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/app/tDravel.h"
#include "framework/app/tPanel.h"
#include "framework/app/tPropertySheet.h"
#include "framework/plan/tPlanViewWnd.h"
#include "geodesy/geodetic/GeodeticLib.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSubSystem.h"
#include "desktop/shell/tDorxCommandLineInfo.h"
#include "desktop/shell/tHelpIdSet.h"
#include "desktop/shell/tSplashWnd.h"
#include "desktop/shell/tTestMenu.h"
#include "desktop/shell/tTipDlg.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tShellSeams.h"
#include "desktop/shell/tTolvarDoc.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "framework/app/tInterfaceLoader.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacroExtension.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tSettingsSaver.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

IMPLEMENT_DYNAMIC(tTolvarApp, CWinApp)

BEGIN_MESSAGE_MAP(tTolvarApp, CWinApp)
    ON_COMMAND(brannock::ID_PROJECT_NEW, OnNewProject)
    ON_COMMAND(brannock::ID_PROJECT_OPEN, OnOpenProject)
    ON_COMMAND(brannock::ID_PROJECT_COPY, OnCopyProject)
    ON_COMMAND(brannock::ID_PROJECT_SELECTION, OnProjectSelection)
    ON_COMMAND(brannock::ID_PROJECT_CLOSE, OnCloseProjectCommand)
    ON_COMMAND(brannock::ID_PROJECT_CLOSE_ALWAYS, OnCloseProjectCommand)
    ON_COMMAND(brannock::ID_PROJECT_REOPEN, OnReopenProject)
    ON_COMMAND(brannock::ID_PROJECT_COMPACT, OnCompactProject)
    ON_COMMAND(brannock::ID_PROJECT_REPAIR, OnRepairProject)
    ON_COMMAND(brannock::ID_ABOUT, OnAbout)
    ON_COMMAND(brannock::ID_TIP_OF_THE_DAY, OnTipOfTheDay)
    ON_COMMAND(brannock::ID_TEST_MENU, OnTestMenu)
    ON_COMMAND(brannock::ID_FEATURE_EDITOR, OnFeatureCodeEditor)
    ON_COMMAND(brannock::ID_DEALER_PAGE, OnDealerPage)
    ON_COMMAND_RANGE(brannock::ID_UTILITY_FIRST, brannock::ID_UTILITY_LAST, OnUtility)
    ON_UPDATE_COMMAND_UI(brannock::ID_UTILITY_FIRST, OnUpdateUtilities)
    ON_COMMAND(brannock::ID_TIP_AT_STARTUP, OnTipAtStartup)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_RANGE(brannock::ID_RECENT_FIRST, brannock::ID_RECENT_LAST, OnRecentProjectCommand)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_NEW, OnUpdateProjectMayChange)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_OPEN, OnUpdateProjectMayChange)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_COPY, OnUpdateProjectMayChange)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_SELECTION, OnUpdateProjectMayChange)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_CLOSE, OnUpdateCloseProject)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_CLOSE_ALWAYS, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_REOPEN, OnUpdateReopenProject)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_COMPACT, OnUpdateProjectDialog)
    ON_UPDATE_COMMAND_UI(brannock::ID_PROJECT_REPAIR, OnUpdateProjectDialog)
    ON_UPDATE_COMMAND_UI(brannock::ID_EXIT, OnUpdateExit)
END_MESSAGE_MAP()

namespace {

// Null until CreateMasterClient runs and again after ReleaseMasterClient, which deletes it.
KodrinMasterClient* g_tolvarMasterClient = nullptr;
constexpr DWORD kAppAddToTitle = 0x00008000;  // the frame's title follows the document

CString appText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

// The start-up boxes: the product name as caption, brought to the foreground.
int appBox(const CString& text, UINT type)
{
    return PrompterMessageBox(text, brannock::kProductName, type | MB_SETFOREGROUND);
}

// Replaces "%1", "%2", "%3" of a text by the inserts.
CString appFormat(const CString& pattern, std::initializer_list<std::string> inserts)
{
    // Each mark is replaced wherever it occurs: "%1 of %2" with 3 and 7 gives "3 of 7". The search
    // goes on behind the inserted text, so an insert that itself contains its mark is not replaced
    // again and the loop ends.
    std::string text = pattern.GetString();
    int n = 1;
    for (const std::string& insert : inserts) {
        const std::string mark = "%" + std::to_string(n++);
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + insert.size()))
            text.replace(at, mark.size(), insert);
    }
    return CString(text.c_str());
}

// The application's two report macros: the open project's title and path.
class tTolvarMacroExtension : public tMacroExtension {
public:
    tTolvarMacroExtension()
    {
        // The texts are read once, here, so the resource library has to be loaded before the
        // object is made. They are kept in lower case because Evaluate compares them as they are
        // with the name it is given.
        title_ = appText(brannock::IDS_MACRO_PROJECT_TITLE);
        title_.MakeLower();
        path_ = appText(brannock::IDS_MACRO_PROJECT_PATH);
        path_.MakeLower();
    }
    // Returns 1 with the value in result, or 0 when the name isn't one of the two, the qualifier
    // names another group or there is no value. An empty qualifier is accepted for both names.
    // nameKey must come in lower case; the qualifier is lowered here.
    int Evaluate(const tString& qualifier, const tString& nameKey, tString& result, const tString&) override
    {
        if (!qualifier.IsEmpty()) {
            CString group = qualifier;
            group.MakeLower();
            // The group's text is written as a label ("Project:"); the qualifier comes without it.
            CString project = appText(brannock::IDS_PROJECT_MACRO_GROUP);
            project.MakeLower();
            project.TrimRight(':');
            if (group != project)
                return 0;
        }
        const bool title = nameKey == title_;
        if (!title && nameKey != path_)
            return 0;
        // Without an open project neither macro has a value.
        tTolvarDoc* doc = tTolvarDoc::TheDocument();
        if (!doc)
            return 0;
        result = title ? doc->GetTitle() : doc->GetPathName();
        return result.IsEmpty() ? 0 : 1;
    }

private:
    tString title_;
    tString path_;
};

// A status answered by the component: an error value or a number; a failed call is its result.
long appStatus(HRESULT hr, const _variant_t& result)
{
    // Callers look at the sign only: a failed HRESULT is negative, and so is a failure code handed
    // back as VT_ERROR.
    if (FAILED(hr))
        return static_cast<long>(hr);
    if (result.vt == VT_ERROR)
        return static_cast<long>(result.scode);
    _variant_t number;
    // A result that can't be turned into a number counts as 0, which is success to the callers.
    if (FAILED(VariantChangeType(&number, &result, 0, VT_I4)))
        return 0;
    return number.lVal;
}

// Publishes a system event through the master client.
void appPublish(int code)
{
    // Does nothing without a client. The event lives on the stack and is gone when this function
    // returns.
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        tSystemEvent event;
        event.code = code;
        client->PublishSystemEvent(&event);
    }
}

// A copy of a folder tree that appears only whole: copied beside the target under a temporary
// name, then renamed into place; a failed copy leaves nothing behind.
bool appCopyFolderWhole(const tString& source, const tString& target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path to(target.GetString());
    // An existing target is refused, never merged into, so a caller that means to replace a folder
    // deletes it first, as OnNewProject does.
    if (!fs::is_directory(source.GetString(), ec) || fs::exists(to, ec))
        return false;
    fs::path temporary = to;
    // "/jobs/North" is copied as "/jobs/North.copying". Being in the same parent folder keeps the
    // copy on the target's file system, where a rename moves no data.
    temporary += ".copying";
    fs::remove_all(temporary, ec);
    if (!tOSDirectory::Copy(source, temporary.string().c_str())) {
        fs::remove_all(temporary, ec);
        return false;
    }
    fs::rename(temporary, to, ec);
    if (ec) {
        fs::remove_all(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

tTolvarApp* TheApp() { return dynamic_cast<tTolvarApp*>(AfxGetApp()); }

void RegisterInstalledComponents()
{
    CorvaneConverterRegisterClasses();
    CorvaneGeodeticRegisterClasses();
    tDravel::RegisterComponent();
    CorvaneContourRegisterClasses();
}

tTolvarApp::tTolvarApp() : CWinApp(nullptr)
{
    m_strAppName = brannock::kProductName;
    // Points into m_strAppName's own buffer, so any later change of m_strAppName has to set this
    // pointer again.
    m_pszAppName = m_strAppName.GetString();
}

tTolvarApp::~tTolvarApp() = default;

KodrinMasterClient* tTolvarApp::Client() { return g_tolvarMasterClient; }

KodrinMasterClient* TheMasterClient() { return g_tolvarMasterClient; }

void CreateMasterClient()
{
    if (!g_tolvarMasterClient)
        g_tolvarMasterClient = new KodrinMasterClient;
}

void ReleaseMasterClient()
{
    // Deleting a null pointer does nothing, so the call may be repeated; clearing the pointer
    // makes Client and TheMasterClient answer null afterwards.
    delete g_tolvarMasterClient;
    g_tolvarMasterClient = nullptr;
}

// Null until InitInstance sets m_pMainWnd, which it does only after LoadFrame has succeeded, so
// the result has to be tested.
tMainFrame* tTolvarApp::MainFrame() const { return dynamic_cast<tMainFrame*>(m_pMainWnd); }

// Creates the component, hands it to KodrinClient, tells it the version and makes it load
// "current.csd". False means start-up must end; a message has then been shown and nothing of the
// component is kept.
bool tTolvarApp::StartCoordinateSystemComponent()
{
    IDispatch* vorna = nullptr;
    {
        CLSID clsid{};
        // One result variable serves both steps, so the message below explains whichever of the
        // two failed.
        HRESULT hr = CLSIDFromProgID(brannock::kVornaProgId, &clsid);
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&vorna));
        if (FAILED(hr) || !vorna) {
            std::string error = _com_error(hr).ErrorMessage();
            if (error.size() > 256)
                error.resize(256);
            appBox(appText(brannock::IDS_VORNA_MISSING) + "\n" + error.c_str(), MB_ICONERROR | MB_OK);
            return false;
        }
    }
    // KodrinClient holds this pointer from here on; the reference is given back below when the
    // load fails, else in ExitInstance.
    KodrinClient::SetVornaInterface(vorna);
    long status = 0;
    _variant_t result;
    HRESULT hr = DispatchInvoke(vorna, 20, DISPATCH_METHOD, {_variant_t(brannock::kCSIBVersion)}, &result);
    status = appStatus(hr, result);
    _variant_t folder;
    std::string path;
    if (SUCCEEDED(DispatchInvoke(vorna, 1, DISPATCH_PROPERTYGET, {}, &folder)) && folder.vt == VT_BSTR)
        path = static_cast<std::string>(_bstr_t(folder.bstrVal));
    path += "\\current.csd";
    // The file is loaded only after the version was accepted; a negative status from the version
    // call skips the load and ends in the same message.
    if (status >= 0) {
        _variant_t loaded;
        hr = DispatchInvoke(vorna, 4, DISPATCH_METHOD, {_variant_t(path.c_str())}, &loaded);
        status = appStatus(hr, loaded);
    }
    if (status < 0) {
        appBox(appFormat(appText(brannock::IDS_CSD_NOT_LOADED), {path}), MB_ICONERROR | MB_OK);
        // Taken out of KodrinClient before the release, so that it is not left with a pointer to a
        // released object.
        KodrinClient::SetVornaInterface(nullptr);
        vorna->Release();
        return false;
    }
    return true;
}

bool tTolvarApp::CheckOutsideComponents()
{
    const struct {
        const char* progId;
        UINT text;
    } components[] = {
        {brannock::kDravelProgId, brannock::IDS_DRAVEL_MISSING},
        {brannock::kConverterProgId, brannock::IDS_CONVERTER_MISSING},
        {brannock::kGeodeticProgId, brannock::IDS_GEODETIC_MISSING},
    };
    for (const auto& c : components) {
        CLSID clsid{};
        // Being registered is not enough: the class must also have a creator. A component that
        // fails the test doesn't end start-up by itself; the user is asked about it, and any
        // answer but Yes ends it.
        if (SUCCEEDED(CLSIDFromProgID(c.progId, &clsid)) && ComClassTable::IsRegistered(clsid) &&
            ComClassTable::Creator(clsid))
            continue;
        if (appBox(appText(c.text), MB_ICONWARNING | MB_YESNO) != IDYES)
            return false;
    }
    return true;
}

void tTolvarApp::CreateSubSystems()
{
    // The pointer isn't kept: the object belongs to the subsystem store, which ExitInstance
    // empties with DeleteAll. The order here is the order of the store.
    new tDesktopSubSystem;  // first in the store
    if (tShellSubSystems::Survey())
        tShellSubSystems::Survey()();
    if (tShellSubSystems::CAD())
        tShellSubSystems::CAD()();
    // A library that is allowed but missing leaves its subsystem out of the store.
    if (tDesktop::NetAdjustAllowed())
        tOptionalSubSystems::Load(tOptionalSubSystems::kAdjust);
    if (tDesktop::TimelineAllowed())
        tOptionalSubSystems::Load(tOptionalSubSystems::kTimeline);
    if (tDesktop::FerrixAllowed())
        tOptionalSubSystems::Load(tOptionalSubSystems::kFerrix);
}

BOOL tTolvarApp::InitInstance()
{
    // 1. The resource library; start-up goes on without it.
    if (const tStringTable* res = tResourceModules::LoadLibrary("brannock/BrannockRes"))
        tResourceModules::SetResourceHandle(res);
    CUiResources::LoadLibrary("brannock/Brannock");
    // 2, 3. The component layer.
    if (FAILED(OleInitialize(nullptr)))
        return FALSE;
    // 4. The coordinate system database component with "current.csd".
    if (!StartCoordinateSystemComponent())
        return FALSE;
    // 5. The outside components the data engine needs.
    if (!CheckOutsideComponents())
        return FALSE;
    // 6. The database layer.
    const long ado = CheckADO();
    if (ado < 0) {
        appBox(appText(ado == NTE_BAD_VER ? brannock::IDS_ADO_TOO_OLD : brannock::IDS_ADO_UNUSABLE), MB_ICONERROR | MB_OK);
        return FALSE;
    }
    // 7-10. Master client, settings with the version, folders, the profile key.
    CreateMasterClient();
    tAppConfig::Initialise();
    tAppConfig::Put("VersionNumber", "CurrentVersion", brannock::kVersion);
    tOSDirectory::Initialise();
    CString key;
    key.Format("Corvane\\%s\\%s", brannock::kProductName, brannock::kProfileVersion);
    SetRegistryKey(key);
    // 11. First pass over the command line: the module switches take effect now.
    {
        // This pass comes before CreateSubSystems and the frame, because the switches decide about
        // modules and the splash window. What to open is taken from the second pass, when there is
        // a frame to show it.
        tDorxCommandLineInfo info;
        tDorxCommandLineInfo::Parse(*this, info);
        EnableSplash(info.m_bShowSplash != FALSE);
    }
    // 12.
    LoadStdProfileSettings(4);
    // 13.
    if (!KodrinClient::IsValid()) {
        appBox(appText(brannock::IDS_SERVER_INVALID), MB_ICONERROR | MB_OK);
        return FALSE;
    }
    // 14, 15. The template and the macro extension.
    template_ = new tTolvarDocumentTemplate;
    AddDocTemplate(template_);
    if (tMacros* macros = g_tolvarMasterClient->Macro()) {
        tMacroExtension* extension = new tTolvarMacroExtension;
        macros->InstallExtension(extension);
    }
    // 16. The subsystems in store order.
    CreateSubSystems();
    tProjectPropertiesSheet::SetCycler([] {
        if (tTolvarApp* app = TheApp())
            app->PowerCycleProject();
    });
    // The plan views draw the application's grid (and offer its options page).
    tPlanViewWnd::SetGridModel(&TheGridLineModel());
    // 17, 18. The main frame.
    auto* frame = new tMainFrame;
    if (!frame->LoadFrame(brannock::IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | kAppAddToTitle)) {
        delete frame;
        appBox(appText(brannock::IDS_FRAME_FAILED), MB_ICONWARNING | MB_OK);
        return FALSE;
    }
    m_pMainWnd = frame;
    // The place, size and bars the user left (on the first start the frame's own); a frame left
    // maximised shows maximised again.
    tAppConfig::LoadWindowPlacement("Mainframe", frame, 1);
    tAppConfig::LoadToolBarPlacements("Mainframe", frame, 1);
    frame->ShowWindow(frame->IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOW);
    frame->OnUpdateFrameTitle(TRUE);
    frame->SetMessageString(0, nullptr);
    // 19.
    LoadHelpFiles();
    // 20. Second pass: the project to open, or the new project dialog.
    tDorxCommandLineInfo info;
    tDorxCommandLineInfo::Parse(*this, info);
    if (info.m_nShellCommand == CCommandLineInfo::FileNew)
        OnNewProject();
    else
        ProcessShellCommand(info); // opens the project named, if any; what it answers is not used
    return TRUE;
}

int tTolvarApp::ExitInstance()
{
    // The property window's sheets belong to the subsystems: they go first.
    tPropertyDialogFrame::Destroy();
    tProjectPropertiesSheet::SetCycler(nullptr);
    // Deleted while the coordinate system interface, the settings and the master client are still
    // there for the destructors to use.
    tSubSystem::DeleteAll();
    tPlanViewWnd::SetGridModel(nullptr);
    if (IDispatch* vorna = KodrinClient::TheVornaInterface()) {
        KodrinClient::SetVornaInterface(nullptr);
        // The component has to be released before OleUninitialize closes the component layer.
        vorna->Release();
    }
    ReleaseTempHeap();
    tAppConfig::Shutdown();
    ReleaseMasterClient();
    OleUninitialize();
    return CWinApp::ExitInstance();
}

BOOL tTolvarApp::OnIdle(LONG count)
{
    // While this is set, IsIdleMessage answers FALSE, so messages handled during the idle work
    // don't ask for another idle round.
    idle_ = true;
    ReleaseTempHeap();
    BOOL result = CWinApp::OnIdle(count);
    bool more = false;
    if (auto* dialog = dynamic_cast<tDialog*>(tSemiModality::TheDialog()))
        more |= dialog->OnIdle(count) == 1;
    // The document's idle work starts with the master client's: with a document open the client
    // gets its idle time there, once a pass, and publishes the idle event once.
    if (tTolvarDoc* doc = tTolvarDoc::TheDocument())
        more |= doc->SubSystemsIdle(count) != 0;
    else if (g_tolvarMasterClient)
        more |= g_tolvarMasterClient->OnIdle(count) != 0;
    idle_ = false;
    return more ? TRUE : result;
}

int tTolvarApp::IsPellamInstalled() { return IsLocalServerInstalled(IOlePellam::Name()); }

int tTolvarApp::IsContourInstalled() { return IsLocalServerInstalled(IOleContour::Name()); }

BOOL tTolvarApp::IsIdleMessage(MSG* msg)
{
    if (idle_ || !msg)
        return FALSE;
    constexpr UINT kMdiGetActive = 0x0229;
    // A timer message comes again and again without the user doing anything, so it must not start
    // a new round of idle work each time.
    if (msg->message == kMdiGetActive || msg->message == WM_TIMER)
        return FALSE;
    return CWinApp::IsIdleMessage(msg);
}

// Closes the open project and opens the one at path. The return value is the document that is open
// afterwards, which need not be the one asked for: it is the old one when the application can't be
// left now or the close was refused, and null when the open failed.
CDocument* tTolvarApp::OpenDocumentFile(LPCTSTR path)
{
    if (!tAppConfig::CanShutdown() || !tAppConfig::CanShutdownPellam())
        return currentDocument_;
    CloseProject();
    // The open project may still refuse to close (the road link, a busy part of the application).
    if (currentDocument_)
        return currentDocument_;
    currentDocument_ = template_ ? dynamic_cast<tTolvarDoc*>(template_->OpenDocumentFile(path, TRUE)) : nullptr;
    // The engine reports the steps of the open in the message pane ("Loading the project
    // schema..."); the pane returns to its idle text once the open is over, opened or not.
    if (tMainFrame* frame = MainFrame())
        frame->ResetStatusBarMessage();
    if (currentDocument_) {
        SaveStdProfileSettings();
        // A new project gets both events: 0 here and then 2 from OnNewProject.
        appPublish(0);
        if (const auto& write = tDesktopDialogs::Current().writeProjectDefinition) write();
        tSettingsSaver::Initialise();
        tString workspace;
        // Survey is also the choice when the project has no workspace entry.
        const bool survey = !tProjCfg::Get("Workspace", "Current Workspace", workspace) || workspace.CompareNoCase("Survey") == 0;
        if (m_pMainWnd) {
            // Posted, not sent: the commands run from the message loop after this method has
            // returned, the workspace first and then ID_AFTER_OPEN.
            m_pMainWnd->PostMessage(WM_COMMAND, survey ? brannock::ID_WORKSPACE_SURVEY : brannock::ID_WORKSPACE_CAD, 0);
            m_pMainWnd->PostMessage(WM_COMMAND, brannock::ID_AFTER_OPEN, 0);
        }
        if (tMainFrame* frame = MainFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
    return currentDocument_;
}

void tTolvarApp::CloseProject()
{
    if (!currentDocument_)
        return;
    // The document may be destroyed by this call, so the old pointer must not be used after it.
    // Asking TheDocument again gives null when the project closed and the document when it
    // refused.
    currentDocument_->OnCloseDocument();
    currentDocument_ = tTolvarDoc::TheDocument();
    if (tMainFrame* frame = MainFrame()) {
        frame->ResetStatusBarMessage();
        frame->OnUpdateFrameTitle(TRUE);
    }
}

void tTolvarApp::PowerCycleProject()
{
    if (!currentDocument_)
        return;
    // Copied before the close, since the document it comes from may be gone afterwards.
    const tString path = currentDocument_->GetPathName();
    CloseProject();
    OpenDocumentFile(path);
}

void tTolvarApp::RemoveRecentFile(const tString& path)
{
    if (!m_pRecentFileList)
        return;
    for (int i = 0; i < m_pRecentFileList->GetCount(); ++i)
        if ((*m_pRecentFileList)[i] == path) {
            m_pRecentFileList->Remove(i);
            return;
        }
}

// Turns the dialog's choice into a project: the template folder is copied to the chosen folder,
// opened like any other project and then given its settings. Once the dialog is accepted, each
// early return deletes the chosen folder, so no half-made project stays behind.
void tTolvarApp::OnNewProject()
{
    tNewProjectChoice choice;
    tProjectDialogs& dialogs = tProjectDialogs::Current();
    if (!dialogs.newProject || dialogs.newProject(m_pMainWnd, choice) != IDOK)
        return;
    if (!tAppConfig::CanShutdown() || !tAppConfig::CanShutdownPellam()) {
        tOSDirectory::Delete(choice.folder, 1);
        return;
    }
    CloseProject();
    const tString source = tOSDirectory::Join(tOSDirectory::Templates(), choice.templateName);
    tOSDirectory::Delete(choice.folder, 1);
    if (!appCopyFolderWhole(source, choice.folder)) {
        AfxMessageBox(appFormat(appText(brannock::IDS_COPY_FAILED), {choice.folder.GetString()}));
        tOSDirectory::Delete(choice.folder, 1);
        return;
    }
    // Read-only template files become writable.
    tOSDirectory::SetFileAttributesA(choice.folder, 0x80);
    std::unique_ptr<CRecentFileList> detached;
    // With the list taken away, the open can't enter the project among the recent files. It has to
    // be put back on both ways out below, or the application would go on without a list.
    if (choice.templateOption)
        detached = std::move(m_pRecentFileList);
    if (!OpenDocumentFile(choice.folder)) {
        if (detached)
            m_pRecentFileList = std::move(detached);
        tOSDirectory::Delete(choice.folder, 1);
        return;
    }
    if (KodrinMasterClient* client = Client())
        if (const tTolvarWorldTransformer* projection = client->TheProjection()) {
            const tTolvarGeoParameters p = projection->GeoParameters();
            if (static_cast<int>(p.ProjectionID()) == 21 && p.ProjectionCentralLatitude() == 0.0 &&
                p.ProjectionCentralLongitude() == 0.0)
                tProjCfg::Put("Projection", "Is Default Projection", "1");
        }
    if (detached)
        m_pRecentFileList = std::move(detached);
    // A template keeps its header macros as they are; they are expanded only in an ordinary
    // project.
    if (!choice.templateOption)
        if (KodrinMasterClient* client = Client())
            if (tProjCfg* config = client->ProjectConfig())
                config->ExpandHeaderMacros();
    if (currentDocument_)
        currentDocument_->m_bTemplate = choice.templateOption;
    tProjCfg::Put("General", "Project Template Name", choice.templateName);
    appPublish(2);
    // The new project's properties, on the first page; the framework owns the sheet once shown.
    auto* sheet = new tProjectPropertiesSheet(0, m_pMainWnd);
    sheet->SetTemplateOption(choice.templateOption);
    sheet->SemiModalActivity(256);
    // A sheet that wasn't shown has no other owner, so it is deleted here.
    if (!sheet->DoSemiModal())
        delete sheet;
}

void tTolvarApp::OnOpenProject()
{
    tSelectProjectChoice choice;
    tProjectDialogs& dialogs = tProjectDialogs::Current();
    // The select dialog is shared and gets a number for the command: 0 here, 1 for the selection,
    // 2 to compact, 3 to repair, 4 to copy. An unset dialog makes the command do nothing.
    if (!dialogs.selectProject || dialogs.selectProject(0, m_pMainWnd, choice) != IDOK)
        return;
    // The limit itself is allowed; only a longer path is refused. In the message %1 is the limit,
    // %2 the path and %3 its length.
    const int length = PathCharacterCount(choice.path);
    if (length > brannock::kMaxProjectPath) {
        AfxMessageBox(appFormat(appText(brannock::IDS_PATH_TOO_LONG),
                                {std::to_string(brannock::kMaxProjectPath), choice.path.GetString(), std::to_string(length)}));
        return;
    }
    OpenDocumentFile(choice.path);
    if (choice.followUp)
        if (CWnd* frame = tDesktop::_FrameWnd())
            frame->SendMessage(WM_COMMAND, brannock::ID_SELECT_PROJECT_FOLLOW_UP, 0);
}

void tTolvarApp::OnCopyProject()
{
    tSelectProjectChoice choice;
    tProjectDialogs& dialogs = tProjectDialogs::Current();
    if (!dialogs.selectProject || dialogs.selectProject(4, m_pMainWnd, choice) != IDOK)
        return;
    tString path = choice.path;
    // Trailing separators would leave no name to take. "/jobs/North/" becomes "/jobs/North", then
    // folder "/jobs/" and name "Copy of North"; the loop leaves the last character, so "/" stays.
    while (path.GetLength() > 1 && (path.Right(1) == "/" || path.Right(1) == "\\"))
        path = path.Left(path.GetLength() - 1);
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // The separator stays at the end of the folder, because the target is simply folder and name
    // joined. A path without a separator gives an empty folder.
    tString folder = slash >= 0 ? path.Left(slash + 1) : tString();
    tString name = appFormat("Copy of %1", {std::string(slash >= 0 ? path.Mid(slash + 1).GetString() : path.GetString())});
    if (!dialogs.copyProjectTo || dialogs.copyProjectTo(folder, name) != IDOK)
        return;
    win::WaitCursorScope wait;
    if (folder.IsEmpty() || name.IsEmpty())
        return;
    const tString target = folder + name;
    if (!appCopyFolderWhole(path, target)) {
        AfxMessageBox(appFormat(appText(brannock::IDS_COPY_FAILED), {target.GetString()}));
        return;
    }
    const tString config = tOSDirectory::Join(target, tProjCfg::FileName());
    WritePrivateProfileString("Headers", "Title", name, config);
    // With null for section, key and text this writes no entry; it is the call that flushes the
    // cached profile file to disk.
    WritePrivateProfileString(nullptr, nullptr, nullptr, config);
}

void tTolvarApp::OnProjectSelection()
{
    tSelectProjectChoice choice;
    if (tProjectDialogs::Current().selectProject)
        tProjectDialogs::Current().selectProject(1, m_pMainWnd, choice);
}

void tTolvarApp::OnReopenProject()
{
    // Read before the close so that closing can't change the answer. With no project open
    // CloseProject does nothing, and the remembered folder is opened.
    const tString folder = tOSDirectory::CurrentProject();
    CloseProject();
    if (!folder.IsEmpty())
        OpenDocumentFile(folder);
}

void tTolvarApp::OnCompactProject()
{
    tSelectProjectChoice choice;
    tProjectDialogs& dialogs = tProjectDialogs::Current();
    if (!dialogs.selectProject || dialogs.selectProject(2, m_pMainWnd, choice) != IDOK)
        return;
    CompactProject(choice.path);
}

void tTolvarApp::OnRepairProject()
{
    tSelectProjectChoice choice;
    tProjectDialogs& dialogs = tProjectDialogs::Current();
    if (dialogs.selectProject && dialogs.selectProject(3, m_pMainWnd, choice) == IDOK)
        RepairProject(choice.path);
}

BOOL tTolvarApp::OnRecentProject(UINT id)
{
    // The menu's ids are moved to the framework's: the third entry has index 2 and becomes
    // ID_FILE_MRU_FILE1 + 2. An id below the range gives a negative index, for which no copy of
    // the list is taken.
    const int index = static_cast<int>(id - brannock::ID_RECENT_FIRST);
    std::optional<CRecentFileList> before;
    if (m_pRecentFileList && index >= 0 && index < m_pRecentFileList->GetCount())
        before = *m_pRecentFileList;
    const BOOL opened = OnOpenRecentFile(ID_FILE_MRU_FILE1 + static_cast<UINT>(index));
    // The framework drops an entry that fails to open. A project that another copy of the
    // program holds open is busy, not gone: it keeps its place in the list.
    if (!opened && before && m_pRecentFileList && tOSDirectory::IsProjectInUse((*before)[index]))
        *m_pRecentFileList = *before;
    // With no document open the list is saved here, because OpenDocumentFile saves it only after a
    // successful open.
    if (!tTolvarDoc::TheDocument()) {
        SaveStdProfileSettings();
        if (tMainFrame* frame = MainFrame())
            frame->ListbarView()->ProjectClosed();
    }
    return opened;
}

void tTolvarApp::LoadHelpFiles()
{
    // helpFiles_ and helpMaps_ run in parallel: the map at an index belongs to the file at that
    // index, which is what HelpFileFor relies on. Both are cleared together, so the call can be
    // repeated.
    helpFiles_.clear();
    helpMaps_.clear();
    if (m_helpFilePath.IsEmpty())
        m_helpFilePath = (tResourceModules::Folder() + "/brannock/help/Fenwold.hlp").c_str();
    tString main;
    if (tAppConfig::Get("Help Files", "", main) && !main.IsEmpty()) {
        m_helpFilePath = main;
        // Numbered entries are read until the first one missing: with File1, File2 and File4 the
        // list ends at File2.
        for (int n = 1;; ++n) {
            tString file;
            if (!tAppConfig::Get("Help Files", tString("File") + std::to_string(n).c_str(), file))
                break;
            helpFiles_.push_back(file);
        }
    } else {
        tString folder, name;
        tOSFile::Split(m_helpFilePath, folder, name);
        helpFiles_.push_back(tOSFile::Join(folder, "BaselineProcessingModule.hlp"));
        helpFiles_.push_back(tOSFile::Join(folder, "AdjustmentModule.hlp"));
    }
    for (const tString& file : helpFiles_) {
        tString map = file;
        // The map of "AdjustmentModule.hlp" is "AdjustmentModule.hm" beside it.
        tOSFile::NewExtension(map, "hm");
        helpMaps_.emplace_back();
        helpMaps_.back().ReadMapFile(map);
    }
}

tString tTolvarApp::HelpFileFor(std::uint32_t data) const
{
    // The first map that contains the number wins; a number found in none belongs to the main help
    // file.
    for (size_t i = 0; i < helpMaps_.size(); ++i)
        if (helpMaps_[i].Contains(data))
            return helpFiles_[i];
    return m_helpFilePath;
}

void tTolvarApp::WinHelp(DWORD_PTR data, UINT command)
{
    const auto context = static_cast<std::uint32_t>(data);
    if (helpViewer)
        helpViewer(HelpFileFor(context), context, command);
    else
        ShowHelpPage(CString(HelpFileFor(context).GetString()), context, command);
}

bool tTolvarApp::ContextHelp(std::uint32_t context)
{
    // While the frame is tracking, no help is shown and false tells the caller so. True doesn't
    // prove that help came up: it is also the answer when the application is of another class.
    if (const auto* frame = dynamic_cast<const CFrameWnd*>(AfxGetMainWnd()); frame && frame->IsTracking())
        return false;
    if (auto* app = dynamic_cast<tTolvarApp*>(AfxGetApp()))
        app->WinHelp(context, kHelpContext);
    return true;
}

tString tTolvarApp::FeatureCodeEditorProgram()
{
    // Installed: in the system folder. Built: in the editor's own folder of the build tree, beside
    // the desktop program's folder.
    const tString installed = tOSDirectory::Join(tOSDirectory::System(), "lintrove");
    if (tOSFile::Exists(installed))
        return installed;
    tString home = tOSDirectory::Home();
    tOSDirectory::Normalise(home);
    // parent_path drops the last part: "/b/desktop" leads to "/b/feature-editor/program/lintrove".
    // Of a path ending in a separator it would drop just that separator, so the form Normalise
    // leaves matters here.
    const tString built =
        (std::filesystem::path(home.GetString()).parent_path() / "feature-editor" / "program" / "lintrove").string().c_str();
    if (tOSFile::Exists(built))
        return built;
    return tString();
}

void tTolvarApp::OnFeatureCodeEditor()
{
    const tString program = FeatureCodeEditorProgram();
    if (program.IsEmpty()) {
        AfxMessageBox(appText(brannock::IDS_FEATURE_EDITOR_MISSING), MB_ICONWARNING);
        return;
    }
    // runProgram, when set, takes the place of tOSFile::Run; OnDealerPage and OnUtility work the
    // same way.
    if (runProgram)
        runProgram(program);
    else
        tOSFile::Run(program);
}

void tTolvarApp::OnDealerPage()
{
    tString address;
    if (!tAppConfig::Get("General", "Dealer Locator", address) || address.IsEmpty())
        address = brannock::kDealerLocator;
    if (runProgram)
        runProgram(address);
    else
        tOSFile::Run(address);
}

void tTolvarApp::OnTestMenu()
{
    int enabled = 0;
    if (tAppConfig::Get("Debug", "Enable Test Menu", enabled) && enabled)
        tTestMenu::Show();
}

// Rebuilds the utility entries in the menu from the files in the utility folder. An entry's id is
// ID_UTILITY_FIRST plus its index in utilities_, so the list must stay in the order of the last
// build for OnUtility to run the right file.
void tTolvarApp::OnUpdateUtilities(CCmdUI* ui)
{
    CMenu* menu = ui->m_pMenu;
    if (!menu)
        return;
    utilities_.clear();
    const tString folder = tOSDirectory::Utility();
    if (tOSDirectory::Exists(folder)) {
        const tArrayOfStrings files = tOSDirectory::List(folder, "*.*", kListFiles | kListHidden);
        for (int i = 0; i < files.GetSize(); ++i)
            utilities_.push_back(files[i]);
        std::sort(utilities_.begin(), utilities_.end(), [](const tString& a, const tString& b) { return a.CompareNoCase(b) < 0; });
    }
    // The menu's own text for an empty list is saved before the first deletion, since afterwards
    // it can't be read from the menu any more.
    if (!utilityPlaceholderKnown_) {
        menu->GetMenuString(brannock::ID_UTILITY_FIRST, utilityPlaceholder_, MF_BYCOMMAND);
        utilityPlaceholderKnown_ = true;
    }
    // The inner loop runs until the id is gone, in case the menu holds it more than once; without
    // the deletion each update would add the entries again.
    for (UINT id = brannock::ID_UTILITY_FIRST; id <= brannock::ID_UTILITY_LAST; ++id)
        while (menu->DeleteMenu(id, MF_BYCOMMAND)) {
        }
    UINT position = ui->m_nIndex;
    const size_t shown = std::min<size_t>(utilities_.size(), 20);
    for (size_t i = 0; i < shown; ++i) {
        CString text = utilities_[i];
        // Just the menu text loses the ending: "Calc.lnk" is shown as "Calc", while utilities_
        // keeps the full name to run.
        if (text.GetLength() > 3 && text.Right(4).CompareNoCase(".lnk") == 0)
            text = text.Left(text.GetLength() - 4);
        const int amp = text.Find('&');
        if (amp >= 0)
            text.Insert(amp, '&');
        menu->InsertMenu(position++, MF_BYPOSITION | MF_STRING, brannock::ID_UTILITY_FIRST + static_cast<UINT>(i), text);
    }
    // Leaves the index at the last entry put in, as the framework steps on from there: three files
    // from position 5 take 5, 6 and 7, and position goes from 8 back to 7.
    if (shown)
        --position;
    else {
        menu->InsertMenu(position, MF_BYPOSITION | MF_STRING, brannock::ID_UTILITY_FIRST, utilityPlaceholder_);
        menu->EnableMenuItem(brannock::ID_UTILITY_FIRST, MF_BYCOMMAND | MF_GRAYED);
    }
    ui->m_nIndex = position;
    ui->m_nIndexMax = menu->GetMenuItemCount();
    // Tells the framework that the state is settled. Otherwise it would enable the greyed
    // placeholder, whose id has a handler.
    ui->m_bEnableChanged = true;
}

void tTolvarApp::OnUtility(UINT id)
{
    const size_t index = id - brannock::ID_UTILITY_FIRST;
    // Catches the placeholder's id too: with an empty list index 0 is already out of range.
    if (index >= utilities_.size())
        return;
    const tString path = tOSDirectory::Join(tOSDirectory::Utility(), utilities_[index]);
    if (runProgram)
        runProgram(path);
    else
        tOSFile::Run(path);
}

void tTolvarApp::OnTipOfTheDay()
{
    tTipDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

void tTolvarApp::OnTipAtStartup()
{
    if (TipsAtStartup())
        OnTipOfTheDay();
}

tString tTolvarApp::AboutText()
{
    tString text = brannock::kProductName;
    text += "\n" + appText(brannock::IDS_PRODUCT_VERSION) + " " + brannock::kVersion;
    text += "\n" + appText(brannock::IDS_CSIB_VERSION) + " 10";
    text += "\n";
    text += brannock::kBuildDate;
    return text;
}

tAboutDlg::tAboutDlg(CWnd* parent) : CDialog(brannock::IDD_ABOUT, parent), text(tTolvarApp::AboutText()) {}

void tAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Set before the dialog made its controls, the text had no control to go to.
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(brannock::IDC_ABOUT_TEXT, text);
}

void tTolvarApp::OnAbout()
{
    tAboutDlg about(m_pMainWnd);
    about.DoModal();
}

// Tells whether the functions a command needs are set, so the update handlers can grey a command
// whose handler would return without effect. Copying needs two of them; ids not listed are
// answered with true.
bool tTolvarApp::HasProjectDialog(UINT id)
{
    const tProjectDialogs& dialogs = tProjectDialogs::Current();
    switch (id) {
    case brannock::ID_PROJECT_NEW: return static_cast<bool>(dialogs.newProject);
    case brannock::ID_PROJECT_COPY: return dialogs.selectProject && dialogs.copyProjectTo;
    case brannock::ID_PROJECT_OPEN:
    case brannock::ID_PROJECT_SELECTION:
    case brannock::ID_PROJECT_COMPACT:
    case brannock::ID_PROJECT_REPAIR: return static_cast<bool>(dialogs.selectProject);
    default: return true;
    }
}

void tTolvarApp::OnUpdateProjectMayChange(CCmdUI* ui)
{
    // With a project open, the engine must also agree that it can be left; without one that isn't
    // asked.
    ui->Enable(HasProjectDialog(ui->m_nID) && (!currentDocument_ || KodrinClient::CanExit()));
}

void tTolvarApp::OnUpdateProjectDialog(CCmdUI* ui) { ui->Enable(HasProjectDialog(ui->m_nID)); }

void tTolvarApp::OnUpdateReopenProject(CCmdUI* ui) { ui->Enable(!tOSDirectory::CurrentProject().IsEmpty()); }

void tTolvarApp::OnUpdateCloseProject(CCmdUI* ui) { ui->Enable(currentDocument_ && KodrinClient::CanExit()); }

void tTolvarApp::OnUpdateExit(CCmdUI* ui) { ui->Enable(KodrinClient::CanExit()); }

// Keeps the second close command available even while CanExit refuses and ID_PROJECT_CLOSE is
// greyed; both run the same handler.
void tTolvarApp::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
