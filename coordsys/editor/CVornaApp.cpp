// The editor program's start-up: settings, command line, server registration and exit code.
#include "coordsys/editor/CVornaApp.h"
#include "platform/win/WinUser.h"
#include "platform/win/DropFiles.h"
#include "coordsys/editor/AboutVersions.h"
#include "coordsys/editor/ChooserDialogs.h"
#include "coordsys/editor/NameDialogs.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "coordsys/records/EditorServices.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/LocalServer.h"
#include "platform/win/Registry.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace vornaapp_detail {

constexpr const char* kClassId = "{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}";

bool iequals(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

inline constexpr CLSID kEditorClass = MakeGuid("{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}");

// A request to end the server (SIGTERM), taken up by the server's timer on its own thread.
volatile std::sig_atomic_t endRequested = 0;
void onTerminate(int) { endRequested = 1; }
constexpr UINT_PTR kEndTimer = 1;

}  // namespace vornaapp_detail

void CVornaCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last)
{
    namespace d = vornaapp_detail;
    if (flag) {
        if (d::iequals(param, "SETUP")) {
            m_bSetup = TRUE;
            return;
        }
        if (::strncasecmp(param, "DATA=", 5) == 0) {
            m_strData = param + 5;
            return;
        }
        if (d::iequals(param, "UPGRADE")) {
            m_bUpgrade = TRUE;
            return;
        }
        // An absolute path ("/home/a/b.csd") begins like a switch; no switch holds a '/'.
        if (std::strchr(param, '/')) {
            const std::string path = std::string("/") + param;
            CCommandLineInfo::ParseParam(path.c_str(), FALSE, last);
            return;
        }
    }
    CCommandLineInfo::ParseParam(param, flag, last);
}

BEGIN_MESSAGE_MAP(CVornaApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

void CVornaApp::OnAppAbout()
{
    CAboutDlg about(programPath_, document_, m_pMainWnd);
    about.DoModal();
}

// The profile settings live under HKEY_CURRENT_USER\Software\Corvane\VORNA.
CVornaApp::CVornaApp() : CWinApp("VORNA") {}

CVornaApp::~CVornaApp()
{
    if (document_)
        document_->Release();
    if (vorna::DefaultSymbols() == symbols_.get())
        vorna::SetDefaultSymbols(nullptr);
}

bool CVornaApp::RegisterServer(const std::string& programPath)
{
    const std::string clsid = std::string("CLSID\\") + vornaapp_detail::kClassId;
    const std::string icon = programPath + ",0";
    const std::pair<std::string, std::string> entries[] = {
        {"Corvane.Vorna.1", "Selvaran"},
        {"Corvane.Vorna.1\\CLSID", vornaapp_detail::kClassId},
        {"Corvane.Vorna.1\\DefaultIcon", icon},
        {"Corvane.VornaEditor\\CurVer", "Corvane.VornaEditor.2"},
        {"Corvane.VornaEditor", "Selvaran"},
        {"Corvane.VornaEditor.2\\CLSID", vornaapp_detail::kClassId},
        {"Corvane.VornaEditor.2\\DefaultIcon", icon},
        {clsid + "\\InprocHandler32", "ole32.dll"},
        {clsid + "\\LocalServer32", programPath},
        {clsid + "\\ProgID", "Corvane.VornaEditor.2"},
        {clsid + "\\DefaultIcon", icon},
        {clsid + "\\Version", "2.0"},
        {clsid + "\\VersionIndependentProgID", "Corvane.VornaEditor"},
    };
    bool ok = true;
    for (const auto& [key, value] : entries) {
        win::RegKey k;
        ok = k.create(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS && k.writeString("", value) == ERROR_SUCCESS && ok;
    }
    return ok;
}

bool CVornaApp::RegisterSystemDatabase(const std::string& programPath)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        win::RegKey key;
        std::string value;
        if (key.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            key.readString("SystemDatabaseFile", value) == ERROR_SUCCESS && !value.empty())
            return true;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path program = programPath;
    if (!program.is_absolute())
        program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return false;
    fs::path folder = program.parent_path();
    for (int up = 0; up < 5 && !folder.empty(); ++up, folder = folder.parent_path()) {
        const fs::path shipped = folder / "resources" / "csdb" / "system.csd";
        if (!fs::is_regular_file(shipped, error))
            continue;
        win::RegKey key;
        return key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
               key.writeString("SystemDatabaseFile", shipped.lexically_normal().string()) == ERROR_SUCCESS;
    }
    return false;
}

CVornaDoc2* CVornaApp::ensureDocument()
{
    if (!document_) {
        document_ = new CVornaDoc2(m_bStandAlone != 0);
        document_->AddRef();
    }
    return document_;
}

void CVornaApp::LoadResources()
{
    if (const tStringTable* own = tResourceModules::LoadLibrary("vorna95/Vorna95"))
        tResourceModules::SetResourceHandle(own);
    if (const tStringTable* records = tResourceModules::LoadLibrary("vorna/VornaRes"))
        tResourceModules::AddExtension(records);
}

BOOL CVornaApp::InitInstance()
{
    SetRegistryKey("Corvane");
    m_strProfileName = "VORNA";
    m_pszProfileName = m_strProfileName.GetString();
    LoadStdProfileSettings(4);
    LoadResources();
    symbols_ = std::make_unique<vorna::tFormatSymbols>();
    FillDefaultSymbols(*symbols_);
    vorna::SetDefaultSymbols(symbols_.get());
    // "VORNA.HLP": the help pages shipped in vorna95/help.
    m_pszHelpFilePath = (tResourceModules::Folder() + "/vorna95/help/VORNA.HLP").c_str();
    // The coordinate system database component, which the document reaches by ProgID only.
    csdb::RegisterComponentClasses();
    CVornaAppManager::Get().Load();

    CVornaCommandLineInfo info;
    ParseCommandLine(info);
    if (programPath_.empty() && !m_args.empty())
        programPath_ = m_args.front().GetString();
    if (info.m_bRunEmbedded || info.m_bRunAutomated) {
        // Started by an automation client: nothing is written, the frame stays hidden.
        m_bStandAlone = 0;
        return TRUE;
    }
    RegisterServer(programPath_);
    RegisterSystemDatabase(programPath_);
    m_bStandAlone = 1;
    return RunCommandLine(info);
}

BOOL CVornaApp::RunCommandLine(CVornaCommandLineInfo& info)
{
    if (!info.m_strData.IsEmpty()) {
        const std::string folder = info.m_strData.GetString();
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) {
            AfxMessageBox(Vorna95Text(159).c_str(), MB_OK | MB_ICONEXCLAMATION);
            m_nExitCode = vorna95_exit::kDataMissing;
            return FALSE;
        }
        if (!S_ISDIR(st.st_mode)) {
            AfxMessageBox(Vorna95Text(158).c_str(), MB_OK | MB_ICONEXCLAMATION);
            m_nExitCode = vorna95_exit::kDataNotFolder;
            return FALSE;
        }
        CVornaAppManager::Get().SetGeoDataDirectory(folder);
    }
    const std::string file = info.m_strFileName.GetString();
    if (info.m_bSetup) {
        // A copy of the system database under the given name; the program then ends.
        CVornaDoc2* doc = ensureDocument();
        if (file.empty() || !doc->OnNewDocument() || !doc->OnSaveDocument(file))
            m_nExitCode = vorna95_exit::kActionFailed;
        return FALSE;
    }
    if (info.m_bUpgrade) {
        m_bUpgradeRun = 1;
        CVornaDoc2* doc = ensureDocument();
        if (file.empty() || !doc->OnOpenDocument(file) || !doc->UpgradeDatabase() || !doc->OnSaveDocument(file))
            m_nExitCode = vorna95_exit::kActionFailed;
        return FALSE;
    }
    // The shell commands the class library ends on: a registration start (done above), printing,
    // DDE and unregistering, none of which this program serves.
    if (info.m_nShellCommand != CCommandLineInfo::FileNew && info.m_nShellCommand != CCommandLineInfo::FileOpen &&
        info.m_nShellCommand != CCommandLineInfo::FileNothing)
        return FALSE;
    // The window opens the file or makes a new document (StartInteractive).
    ensureDocument();
    startFile_ = info.m_nShellCommand == CCommandLineInfo::FileOpen ? file : std::string();
    return TRUE;
}

CFrameWnd* CVornaApp::StartInteractive()
{
    std::string error;
    if (!CUiResources::LoadLibrary("vorna95/Vorna95", &error)) {
        AfxMessageBox(error.c_str(), MB_ICONSTOP);
        return nullptr;
    }
    ensureDocument();
    // In the window a pasted record that clashes asks for new names.
    if (CVornaDoc2* doc = Document())
        doc->SetPasteClash([doc](tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing) {
            return AskPasteNameConflict(doc, pasted, existing);
        });
    // ... a site made from a coordinate system without datum transformation asks for one ...
    if (CVornaDoc2* doc = Document())
        doc->SetSiteDatumChooser([doc](const tMiroskDatabaseRecord& zone) -> tMiroskDatabaseRecord* {
            CSiteDatumDialog dialog(doc, zone.Name());
            return dialog.DoModal() == IDOK ? dialog.m_pResult : nullptr;
        });
    // ... and records with dependants are listed before an edit, delete or hide goes ahead.
    if (CVornaDoc2* doc = Document())
        doc->SetConfirmDependants([doc](const std::string& title, const std::string& warning,
                                        const tRecordListPair& records) {
            CDependantRecords dialog(doc, records, title, warning);
            return dialog.DoModal() == IDOK;
        });
    auto* docTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(CVornaFrameDocument), RUNTIME_CLASS(CMainFrame),
                                               RUNTIME_CLASS(CVornaListView));
    docTemplate->SetDocStrings(Vorna95Text(128).c_str());
    AddDocTemplate(docTemplate);
    if (startFile_.empty())
        OnFileNew();
    else if (!OpenDocumentFile(startFile_.c_str()))
        return nullptr;
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (frame) {
        // The settings' default font for the window and everything in it.
        if (CFont* font = CVornaAppManager::Get().DefaultFont()) {
            frame->SetFont(font, TRUE);
            frame->SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
        DragAcceptFiles(frame->GetSafeHwnd(), TRUE);
        frame->RestorePlacement();
        frame->SetMessageText(Vorna95Text(57345).c_str());
        // At the first start (no geodata folder ever stored) the Options sheet opens as soon as
        // the window runs, so that the user names one; a user who left it empty is not asked at
        // every start.
        if (!CVornaAppManager::Get().GeoDataDirectoryStored())
            frame->PostMessage(WM_COMMAND, 32786, 0);
    }
    return frame;
}

int CVornaApp::ExitInstance()
{
    const int base = CWinApp::ExitInstance();
    if (m_nExitCode != 0)
        return m_nExitCode;
    m_nExitCode = base;
    return m_nExitCode;
}

// ---- the local server ----------------------------------------------------------------------------

bool CVornaApp::StartServer(std::function<void(CFrameWnd*)> showFrame)
{
    namespace d = vornaapp_detail;
    if (serving_ || !ComLocalServer::Requested())
        return false;
    showFrame_ = std::move(showFrame);
    ensureDocument()->SetAutomationFrame([this](const std::string* path) { return automationEdit(path); });
    // The client's object is the editor's one document.
    ComClassTable::Register(
        d::kEditorClass, {},
        [this](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
            if (!ppv)
                return E_POINTER;
            *ppv = nullptr;
            if (outer)
                return CLASS_E_NOAGGREGATION;
            return ensureDocument()->QueryInterface(riid, ppv);
        },
        "Selvaran");
    // As the desktop's request to end a program: the frame is asked to close (an automation edit
    // then ends as when the user closes the window); without a shown frame the program ends.
    signalHandler_ = std::make_unique<win::FunctionHandler>([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER && d::endRequested) {
            d::endRequested = 0;
            if (m_pMainWnd && m_pMainWnd->IsWindowVisible())
                m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
            else
                PostQuitMessage(0);
        }
        return 0;
    });
    signals_ = win::createWindow(signalHandler_.get(), "vorna95 server");
    if (signals_)
        SetTimer(signals_, d::kEndTimer, 100, nullptr);
    struct sigaction action {};
    action.sa_handler = d::onTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    if (!ComLocalServer::Start([this] { EndServerWhenIdle(); })) {
        StopServer();
        return false;
    }
    serving_ = true;
    return true;
}

void CVornaApp::StopServer()
{
    if (signals_) {
        KillTimer(signals_, vornaapp_detail::kEndTimer);
        DestroyWindow(signals_);
        signals_ = nullptr;
    }
    signalHandler_.reset();
    ComLocalServer::Stop();
    ComClassTable::Unregister(vornaapp_detail::kEditorClass);
    if (document_)
        document_->SetAutomationFrame({});
    serving_ = false;
}

void CVornaApp::EndServerWhenIdle()
{
    if (!serving_ || ComLocalServer::Clients() > 0)
        return;
    if (m_pMainWnd && m_pMainWnd->IsWindowVisible())
        return;
    PostQuitMessage(0);
}

int CVornaApp::automationEdit(const std::string* path)
{
    bool made = false;
    if (!m_pMainWnd) {
        // The frame, made as an interactive start makes it, over a new document.
        startFile_.clear();
        if (!StartInteractive())
            return -1;
        made = true;
    }
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (!frame)
        return -1;
    if (showFrame_)
        showFrame_(frame);
    else
        frame->ShowWindow(SW_SHOW);
    if (path)
        return OpenDocumentFile(path->c_str()) ? 1 : 0;
    if (!made)
        OnFileNew();
    return document_ && document_->Database() ? 1 : 0;
}
