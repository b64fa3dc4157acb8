// The application object.
#include "platform/mfc/WinApp.h"

#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// The single pointer behind AfxGetApp, returned by reference so that the constructor and
// destructor can assign through it. As a function-local static it is ready even when an
// application object is a global built before main.
CWinApp*& AppCurrent()
{
    static CWinApp* current = nullptr;
    return current;
}

// The part after the last slash of either kind, so "C:\docs/plan.txt" gives "plan.txt". A path
// without a slash comes back whole and one that ends in a slash gives an empty name.
CString AppFileName(const CString& path)
{
    const std::string p = path.str();
    const size_t slash = p.find_last_of("/\\");
    return CString(slash == std::string::npos ? p : p.substr(slash + 1));
}

} // namespace

CWinApp* AfxGetApp() { return AppCurrent(); }

// Null both when no application object exists and when the application has no main window yet, so
// callers have to test the answer.
CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

// ---- CCommandLineInfo

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL)
{
    // Works as a small state machine over successive calls: what a plain word means depends on the
    // flags and words before it. "/pt a.txt Laser drv LPT1" selects FilePrintTo, then stores a.txt
    // as the file, Laser as the printer, drv as the driver and LPT1 as the port.
    const CString p(param ? param : "");
    if (flag) {
        if (p.CompareNoCase("pt") == 0) {
            m_nShellCommand = FilePrintTo;
            m_nPrintToArgs = 0;
        } else if (p.CompareNoCase("p") == 0) {
            m_nShellCommand = FilePrint;
        } else if (p.CompareNoCase("dde") == 0) {
            m_nShellCommand = FileDDE;
        } else if (p.CompareNoCase("Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (p.CompareNoCase("Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (p.CompareNoCase("Register") == 0 || p.CompareNoCase("Regserver") == 0) {
            m_nShellCommand = AppRegister;
        } else if (p.CompareNoCase("Unregister") == 0 || p.CompareNoCase("Unregserver") == 0) {
            m_nShellCommand = AppUnregister;
        }
        // A flag never reaches the file name code below, and one that matches no name above is
        // ignored without an error.
        return;
    }
    // The file name must be set first; until then a plain word after "pt" falls through and
    // becomes the file. Words after the port are counted but stored nowhere.
    if (m_nShellCommand == FilePrintTo && !m_strFileName.IsEmpty()) {
        // After the file: printer, driver and port.
        if (m_nPrintToArgs == 0) m_strPrinterName = p;
        else if (m_nPrintToArgs == 1) m_strDriverName = p;
        else if (m_nPrintToArgs == 2) m_strPortName = p;
        ++m_nPrintToArgs;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = p;
        // Only the FileNew state turns into FileOpen. With "/p a.txt" the command is already
        // FilePrint and has to stay so, with the name merely recorded. Further plain words are
        // dropped, because the first name wins.
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    }
}

// ---- CRecentFileList

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat), m_nSize(std::clamp(size, 0, 16))
{
}

// Puts the path at the front, the newest first. An earlier entry that differs only in case is
// removed before the insert, so reopening a file moves it up instead of listing it twice.
void CRecentFileList::Add(LPCTSTR path)
{
    if (!path || !*path || m_nSize == 0) return;
    // Copied before the list changes, because the caller's pointer may point into one of the
    // entries that the erase below moves or destroys.
    const CString p(path);
    m_names.erase(std::remove_if(m_names.begin(), m_names.end(), [&](const CString& n) { return n.CompareNoCase(p) == 0; }),
                  m_names.end());
    m_names.insert(m_names.begin(), p);
    if (static_cast<int>(m_names.size()) > m_nSize) m_names.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount()) m_names.erase(m_names.begin() + index);
}

// Replaces the list with the stored entries, numbered from 1: with the format "File%d", index 0 is
// read from "File1". An empty or absent entry is skipped and the search goes on, so gaps in the
// numbering close up.
void CRecentFileList::ReadList()
{
    m_names.clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat.GetString(), i + 1);
        const CString name = app->GetProfileString(m_strSectionName, entry, "");
        if (!name.IsEmpty()) m_names.push_back(name);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // The section is written anew so that entries of a longer earlier list do not stay behind.
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    // Numbering follows the list order, so "File1" is the most recent file and ReadList restores
    // the same order.
    for (int i = 0; i < GetCount(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat.GetString(), i + 1);
        app->WriteProfileString(m_strSectionName, entry, m_names[static_cast<size_t>(i)]);
    }
}

// Gives the bare file name unless another entry shares it, in which case the full path tells them
// apart. With C:\a\plan.txt and C:\b\PLAN.TXT listed, both show their full paths.
BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCTSTR, int, BOOL) const
{
    if (index < 0 || index >= GetCount()) return FALSE;
    const CString& full = m_names[static_cast<size_t>(index)];
    const CString file = AppFileName(full);
    // The entry counts itself too, so a unique name ends at 1 and only a count above 1 means a
    // clash.
    int same = 0;
    for (const CString& n : m_names)
        if (AppFileName(n).CompareNoCase(file) == 0) ++same;
    name = same > 1 ? full : file;
    return TRUE;
}

// Numbers the entry and marks its shortcut digit: index 0 starts with "&1 ", index 9 with "1&0 ",
// and index 10 with a plain "11 " as the single digits are used up.
CString CRecentFileList::MenuText(int index, const CString& name)
{
    CString text;
    if (index < 9)
        text.Format("&%d ", index + 1);
    else if (index == 9)
        text = "1&0 ";
    else
        text.Format("%d ", index + 1);
    for (int i = 0; i < name.GetLength(); ++i) {
        // A single ampersand would be taken as a shortcut mark by the menu, so it is doubled:
        // "R&D.txt" at index 0 becomes "&1 R&&D.txt".
        if (name[i] == '&')
            text += '&';
        text += name[i];
    }
    return text;
}

// Rebuilds the recent file entries in place around the first one, which is never deleted and so
// keeps the position ui->m_nIndex valid throughout.
void CRecentFileList::UpdateMenu(CCmdUI* ui)
{
    CMenu* menu = ui ? ui->m_pMenu : nullptr;
    if (!menu)
        return;
    // The placeholder text must be fetched before the first ModifyMenu overwrites it. It is kept
    // from then on, so that it can return when the list becomes empty again.
    if (!m_emptyTextKnown) {
        menu->GetMenuString(ui->m_nIndex, m_emptyText, MF_BYPOSITION);
        m_emptyTextKnown = true;
    }
    // The entries after the first come and go with the list.
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_FILE16; ++id)
        menu->DeleteMenu(id, MF_BYCOMMAND);
    if (m_names.empty()) {
        menu->ModifyMenu(ui->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, m_emptyText);
        return;
    }
    // Entry 0 reuses the placeholder and each later one is inserted directly after its
    // predecessor. The constructor limits the list to 16 entries, so the ids never pass
    // ID_FILE_MRU_FILE16.
    for (int i = 0; i < GetCount(); ++i) {
        CString name;
        GetDisplayName(name, i, nullptr, 0);
        const CString text = MenuText(i, name);
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        if (i == 0)
            menu->ModifyMenu(ui->m_nIndex, MF_BYPOSITION | MF_STRING, id, text);
        else
            menu->InsertMenu(ui->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, text);
    }
}

// ---- CWinApp

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
    ON_COMMAND(ID_HELP_INDEX, OnHelpFinder)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
END_MESSAGE_MAP()

void CWinApp::WinHelp(DWORD_PTR data, UINT command) { ShowHelpPage(m_pszHelpFilePath, data, command); }

// Answers TRUE when the page was shown or the command was HELP_QUIT, which needs no page. On
// failure the user gets a message box, so the caller need not report it again.
BOOL CWinApp::ShowHelpPage(const CString& helpFile, DWORD_PTR data, UINT command)
{
    if (command == HELP_QUIT)
        return TRUE;
    const std::string page = win::helpPage(helpFile.GetString(), command, static_cast<unsigned long>(data));
    const win::HelpShown shown = win::showHelpPage(page);
    if (shown == win::HelpShown::Shown)
        return TRUE;
    const UINT id = shown == win::HelpShown::NoPage ? AFX_IDP_HELP_PAGE_MISSING : AFX_IDP_FAILED_TO_LAUNCH_HELP;
    CString text(LoadStr(id));
    // The built-in texts stand in when the string table has no entry for the id; both use the same
    // %1 mark for the page.
    if (text.IsEmpty())
        text = shown == win::HelpShown::NoPage ? "The help page %1 is not installed."
                                               : "The help page %1 cannot be shown: no program for web pages could be started.";
    std::string message = text.GetString();
    // Only the first %1 is replaced, and a translated text without one is shown as it stands.
    if (const auto at = message.find("%1"); at != std::string::npos)
        message.replace(at, 2, page.empty() ? std::string("(none)") : page);
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

CWinApp::CWinApp(LPCTSTR appName)
{
    m_strAppName = appName ? appName : "";
    m_strProfileName = m_strAppName + ".ini";
    // These raw pointers refer to the buffers of the CString members, so a later change to those
    // strings means the pointers must be set again, as SetRegistryKey does for its own pair.
    m_pszAppName = m_strAppName.GetString();
    m_pszProfileName = m_strProfileName.GetString();
    // Application objects form a chain: the newest is current, and its destructor hands the role
    // back to the one before it.
    m_pPreviousApp = AppCurrent();
    AppCurrent() = this;
}

CWinApp::~CWinApp()
{
    // Documents close while their templates still exist and while AfxGetApp still answers this
    // object. Clearing the templates first would leave nothing to close the documents through.
    CloseAllDocuments(TRUE);
    m_templates.clear();
    // An object that is no longer current leaves the pointer alone, so destroying an older
    // application does not displace a newer one.
    if (AppCurrent() == this) AppCurrent() = m_pPreviousApp;
}

BOOL CWinApp::InitInstance() { return TRUE; }

// Run returns this value as its result. An override that does not call this version has to save
// the recent file list itself.
int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

// Calls OnIdle with 0, 1, 2 and so on until it answers FALSE; an override that always answers TRUE
// would keep the message loop from running.
void CWinApp::RunIdle()
{
    for (LONG count = 0; OnIdle(count); ++count) {
    }
}

int CWinApp::Run()
{
    // The idle passes run once the queue is empty after a message that asks for them (all but a
    // few, IsIdleMessage).
    bool idle = true;
    for (;;) {
        MSG msg{};
        // The peek leaves the message in the queue for PumpMessage. Once the idle work is done the
        // flag is cleared, so the loop blocks in GetMessage instead of spinning.
        if (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            RunIdle();
            idle = false;
        }
        if (!PumpMessage()) break;
        if (IsIdleMessage(&m_msgCur)) idle = true;
    }
    return ExitInstance();
}

BOOL CWinApp::PumpMessage()
{
    const BOOL got = ::GetMessage(&m_msgCur, nullptr, 0, 0);
    // Zero means the quit message and a negative value an error; both end the loop in Run.
    if (got <= 0) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) ::DispatchMessage(&m_msgCur);
    return TRUE;
}

// Decides whether a handled message earns another idle round. Paint and caret messages do not,
// since they change nothing the idle work looks at and could keep it running for ever.
BOOL CWinApp::IsIdleMessage(MSG* msg)
{
    if (!msg) return TRUE;
    constexpr UINT kCaretBlink = 0x0118;
    constexpr UINT kNonClientMouseMove = 0x00A0;
    if (msg->message == WM_MOUSEMOVE || msg->message == kNonClientMouseMove) {
        // A mouse message repeated at the same point does not count as a move. The last message
        // and point are recorded for mouse moves only, so other messages in between do not reset
        // the comparison.
        const bool same = msg->message == m_nMsgLast && msg->pt.x == m_ptCursorLast.x && msg->pt.y == m_ptCursorLast.y;
        m_nMsgLast = msg->message;
        m_ptCursorLast = msg->pt;
        return same ? FALSE : TRUE;
    }
    return msg->message != WM_PAINT && msg->message != kCaretBlink;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg)
{
    // The window the message is for, then its parents, then the main window may take it.
    for (CWnd* w = CWnd::FromHandle(msg->hwnd); w; w = w->GetParent())
        if (w->PreTranslateMessage(msg)) return TRUE;
    // Reached with effect only for a message whose handle has no CWnd, such as a thread message
    // with a null handle. Otherwise the walk above has already asked the window and its parents.
    if (m_pMainWnd && CWnd::FromHandle(msg->hwnd) == nullptr && m_pMainWnd->PreTranslateMessage(msg)) return TRUE;
    return FALSE;
}

// Two passes by default: pass 0 updates the frame's command states and asks for another, pass 1
// releases the temporary heap and ends the round.
BOOL CWinApp::OnIdle(LONG count)
{
    if (count == 0) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd); frame && frame->m_hWnd) frame->UpdateCommandUI();
        return TRUE;
    }
    if (count == 1) ReleaseTempHeap();
    return FALSE;
}

// Chooses where the profile functions keep their values: the registry with a key, the profile file
// with null or an empty text. Call it before LoadStdProfileSettings, or the recent files are read
// from the other place.
void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_strRegistryKey = key ? key : "";
    m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : m_strRegistryKey.GetString();
}

std::string CWinApp::ProfilePath() const { return m_strProfileName.str(); }

namespace {

// The key HKCU\Software\<registry key>\<app>\<section>, made when create; null when it is missing.
HKEY AppSectionKey(const CWinApp& app, LPCTSTR section, bool create, REGSAM access = KEY_READ)
{
    // With registry key "Vendor", application "Editor" and section "Settings" the path is
    // Software\Vendor\Editor\Settings; without a section it is the application's own key. The
    // caller must close the key it gets.
    std::string path = "Software\\" + app.m_strRegistryKey.str() + "\\" + app.m_strAppName.str();
    if (section && *section) path += "\\" + std::string(section);
    HKEY key = nullptr;
    const LSTATUS rc = create ? RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                               nullptr, &key, nullptr)
                              : RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    const CString fallback(defaultValue ? defaultValue : "");
    if (!section || !entry) return fallback;
    if (m_strRegistryKey.IsEmpty()) {
        std::vector<char> buffer(4096);
        for (;;) {
            const DWORD n = GetPrivateProfileString(section, entry, fallback, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                    ProfilePath().c_str());
            // A text that was cut short fills the buffer up to its terminator, so n reaches size -
            // 1. With 4096 bytes, n = 4095 fails the test and the read is repeated with 16384.
            if (n + 1 < buffer.size()) return CString(buffer.data(), static_cast<int>(n));
            buffer.resize(buffer.size() * 4);
        }
    }
    HKEY key = AppSectionKey(*this, section, false);
    if (!key) return fallback;
    DWORD type = 0, size = 0;
    CString result = fallback;
    // The first query only asks for type and size. A value of another type, such as one stored by
    // WriteProfileInt, gives the default.
    if (RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The extra zero byte ends the text even when the stored data has no terminator of its
        // own.
        std::vector<BYTE> data(size + 1, 0);
        if (RegQueryValueEx(key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
            result = CString(reinterpret_cast<const char*>(data.data()));
    }
    RegCloseKey(key);
    return result;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    if (!section || !entry) return static_cast<UINT>(defaultValue);
    if (m_strRegistryKey.IsEmpty()) return GetPrivateProfileInt(section, entry, defaultValue, ProfilePath().c_str());
    HKEY key = AppSectionKey(*this, section, false);
    if (!key) return static_cast<UINT>(defaultValue);
    DWORD type = 0, value = 0, size = sizeof(value);
    UINT result = static_cast<UINT>(defaultValue);
    // Type and size must both match, or the default stands. A negative number keeps its bits: -1
    // written by WriteProfileInt returns as 4294967295, which is -1 again once cast to int.
    if (RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS && type == REG_DWORD &&
        size == sizeof(value))
        result = value;
    RegCloseKey(key);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (!section) return FALSE;
    if (m_strRegistryKey.IsEmpty()) return WritePrivateProfileString(section, entry, value, ProfilePath().c_str());
    // A null entry removes the whole section, which WriteList relies on. A section or application
    // key that does not exist counts as success, since nothing is left to remove.
    if (!entry) {
        HKEY app = AppSectionKey(*this, nullptr, false, KEY_ALL_ACCESS);
        if (!app) return TRUE;
        const LSTATUS rc = RegDeleteTree(app, section);
        RegCloseKey(app);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    HKEY key = AppSectionKey(*this, section, true);
    if (!key) return FALSE;
    LSTATUS rc;
    // A null value deletes the entry, and deleting one that is absent also succeeds.
    if (!value) {
        rc = RegDeleteValue(key, entry);
        if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
    } else {
        // The length includes the terminating zero, as REG_SZ data should.
        rc = RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(std::strlen(value) + 1));
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    if (!section || !entry) return FALSE;
    if (m_strRegistryKey.IsEmpty()) {
        CString text;
        text.Format("%d", value);
        return WritePrivateProfileString(section, entry, text, ProfilePath().c_str());
    }
    HKEY key = AppSectionKey(*this, section, true);
    if (!key) return FALSE;
    const DWORD v = static_cast<DWORD>(value);
    const LSTATUS rc = RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void CWinApp::SetCommandLine(int argc, const char* const* argv)
{
    m_args.clear();
    for (int i = 0; i < argc; ++i) m_args.emplace_back(argv[i] ? argv[i] : "");
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const int n = static_cast<int>(m_args.size());
    // Starts at 1 because argument 0 is the program's name.
    for (int i = 1; i < n; ++i) {
        const CString& a = m_args[static_cast<size_t>(i)];
        // A lone "-" or "/" is too short to be a flag and is passed on as a plain word. For real
        // flags the leading sign is stripped, so ParseParam sees "p" for both "-p" and "/p".
        const bool flag = a.GetLength() > 1 && (a[0] == '-' || a[0] == '/');
        info.ParseParam(flag ? a.GetString() + 1 : a.GetString(), flag ? TRUE : FALSE, i == n - 1 ? TRUE : FALSE);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // With templates, success is judged by whether a main window exists afterwards. Without
        // any, OnFileNew does nothing and the application is expected to manage its own window, so
        // that counts as success.
        return m_pMainWnd != nullptr || m_templates.empty();
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        // Printing from the command line, DDE and self-registration are not served by this layer.
        return FALSE;
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // The list takes ownership, so the caller must not delete the template. Order matters: the
    // first one added serves OnFileNew and wins ties in OpenDocumentFile.
    if (docTemplate) m_templates.emplace_back(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // A position is the index plus one, which keeps null free to mean the end.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(std::intptr_t{1});
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // With two templates, position 1 yields index 0 and moves on to 2, which yields index 1 and
    // moves to null. A null position wraps to a huge index and is caught by the range check.
    const auto index = static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos) - 1);
    if (index >= m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = index + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(index + 2)) : nullptr;
    return m_templates[index].get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path)
{
    if (!path || !*path || m_templates.empty()) return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const auto& t : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(path, match);
        // Strictly greater, so among equal matches the template added first is kept. Should none
        // rise above noAttempt, best stays null and the first template is used below.
        if (c > bestMatch) {
            bestMatch = c;
            best = t.get();
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen) break;
    }
    // The file is already open, so its first view's frame is brought forward and no second
    // document is made. A document without views is simply returned.
    if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
        POSITION p = open->GetFirstViewPosition();
        if (CView* view = p ? open->GetNextView(p) : nullptr)
            if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
        return open;
    }
    if (!best) best = m_templates.front().get();
    return best->OpenDocumentFile(path);
}

void CWinApp::OnFileNew()
{
    if (m_templates.empty()) return;
    // With several templates the first one makes the new document.
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString filter;
    for (const auto& t : m_templates) {
        CString name, ext;
        // A template named "Text Files" with extension ".txt" adds "Text Files|*.txt|"; one
        // without an extension adds nothing. The double bar after the last pair ends the list.
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
            filter += name + "|*" + ext + "|";
    }
    filter += "All Files (*.*)|*.*||";
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter);
    if (dialog.DoModal() != IDOK) return;
    OpenDocumentFile(dialog.GetPathName());
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first template that answers FALSE, leaving the later ones unasked.
    for (const auto& t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (const auto& t : m_templates) t->CloseAllDocuments(endSession);
}

void CWinApp::OnAppExit()
{
    // Only asks the main window to close, so the window can still refuse; Run goes on until the
    // quit message arrives.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    // Any earlier list is dropped without being saved. With a maximum of 0 there is no list, and
    // the other recent file functions then do nothing.
    m_pRecentFileList.reset();
    if (maxRecentFiles == 0) return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", static_cast<int>(maxRecentFiles));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCTSTR path)
{
    if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    if (!m_pRecentFileList) return FALSE;
    // An id below the first one wraps in the unsigned subtraction and turns negative in the cast,
    // so the check below rejects it too.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetCount()) return FALSE;
    // A copy, because a call to AddToRecentFileList during the opening would move the entries.
    const CString path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path)) {
        // A file that cannot be opened any more leaves the list.
        m_pRecentFileList->Remove(index);
        return FALSE;
    }
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(ui);
}

HCURSOR CWinApp::LoadCursor(UINT id) const
{
    const std::string* file = CUiResources::FindCursor(id);
    return file ? win::FileCursor(static_cast<int>(id), *file) : nullptr;
}
