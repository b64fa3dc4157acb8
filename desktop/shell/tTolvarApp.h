#pragma once
// The desktop application object: brings the system up in a fixed order (resources, the coordinate
// system database component, the outside components, the database layer, the master client and
// settings, the profile key, the command line, the template, the macro extension, the subsystems,
// the main frame) and down again in reverse; idle time; the report macros; the project commands.
#include "engine/base/tString.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/WinApp.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCmdUI;
class KodrinMasterClient;
class tTolvarDoc;
class tTolvarDocumentTemplate;
class tMainFrame;
class tHelpIdSet;

// The about box (command 57664): template 100, the about text shown in its static control when
// the dialog exchanges its data, so once the control exists.
class tAboutDlg : public CDialog {
public:
    explicit tAboutDlg(CWnd* parent = nullptr);
    tString text;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class tTolvarApp : public CWinApp {
    DECLARE_DYNAMIC(tTolvarApp)
public:
    tTolvarApp();
    ~tTolvarApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    // No message handled while idle work runs restarts the idle passes, nor do timers and the
    // MDI activity query; others as the platform's loop decides.
    BOOL IsIdleMessage(MSG* msg) override;

    // Every road that opens a project comes here: the open project must agree to close first.
    CDocument* OpenDocumentFile(LPCTSTR path) override;
    void CloseProject();
    // Closes the open project and opens the same folder again: what a page of the project
    // properties sheet asks for when it changed something the open project depends on (run as the
    // sheet goes). Nothing without an open project.
    void PowerCycleProject();
    void ForgetDocument() { currentDocument_ = nullptr; }
    void RemoveRecentFile(const tString& path);
    tTolvarDoc* CurrentDocument() const { return currentDocument_; }
    tMainFrame* MainFrame() const;

    // The master client made at start-up.
    static KodrinMasterClient* Client();
    // Nonzero while the program registered as the local server of the road link's or the terrain
    // model link's class is on disk.
    static int IsPellamInstalled();
    static int IsContourInstalled();

    // Commands.
    void OnNewProject();
    void OnOpenProject();
    void OnCopyProject();
    void OnProjectSelection();
    void OnCloseProjectCommand() { CloseProject(); }
    void OnReopenProject();
    void OnCompactProject();
    void OnRepairProject();
    void OnAbout();
    BOOL OnRecentProject(UINT id);
    void OnRecentProjectCommand(UINT id) { OnRecentProject(id); }
    // The project commands that ask the user first (new, open, copy, selection, compact, repair)
    // show greyed until project management provides their dialogs (tProjectDialogs).
    static bool HasProjectDialog(UINT id);
    void OnUpdateProjectMayChange(CCmdUI* ui);
    void OnUpdateProjectDialog(CCmdUI* ui);
    // Reopen needs a project folder to open again.
    void OnUpdateReopenProject(CCmdUI* ui);
    void OnUpdateCloseProject(CCmdUI* ui);
    void OnUpdateExit(CCmdUI* ui);
    void OnUpdateAlways(CCmdUI* ui);

    // Help: the table of additional help files with their context id sets, read once after the
    // main frame is shown ("Help Files": its default value replaces the main help file, "File1",
    // "File2", ... list the others; without it the two module help files beside the main one).
    void LoadHelpFiles();
    // The help file that holds the context id: the first additional file whose map holds it, else
    // the main help file. WinHelp opens it through the help viewer when one is installed (tests),
    // else shows its HTML page with the desktop's opener (CWinApp::ShowHelpPage). The main help
    // file is "Fenwold.hlp" in the shipped help folder (brannock/help) unless set otherwise.
    tString HelpFileFor(std::uint32_t data) const;
    void WinHelp(DWORD_PTR data, UINT command) override;
    // Help asked for by a control of a bar (WM_COMMANDHELP): unless the main frame is tracking a
    // menu or bar item, the application opens the help of the context (HELP_CONTEXT) and the
    // answer is true.
    static bool ContextHelp(std::uint32_t context);
    static constexpr UINT kHelpContext = 0x0001;
    static constexpr UINT kHelpFinder = 0x000B;
    tString m_helpFilePath;
    std::function<void(const tString& file, std::uint32_t data, UINT command)> helpViewer;
    const std::vector<tString>& HelpFiles() const { return helpFiles_; }

    // Tip of the day: always (194), or only when tips at start-up are on (33343).
    void OnTipOfTheDay();
    void OnTipAtStartup();

    // Command 34017: the feature code library editor (FeatureCodeEditorProgram; text 59142 when it
    // is not there). Command 34166: the dealer-locator page ("General"/"Dealer Locator",
    // else the built-in address).
    void OnFeatureCodeEditor();
    // The editor's program "lintrove": in the system folder, else where the build puts it
    // (<home>/../feature-editor/program); empty when neither exists.
    static tString FeatureCodeEditorProgram();
    void OnDealerPage();

    // Command 34160: the hidden test menu, when "Debug"/"Enable Test Menu" is nonzero.
    void OnTestMenu();

    // Utilities menu: the files of the utility folder (at most 20, sorted by name ignoring case)
    // replace the menu's placeholder item 33033 each time the menu is shown; 33033 to 33052 run them.
    void OnUpdateUtilities(CCmdUI* ui);
    void OnUtility(UINT id);
    const std::vector<tString>& Utilities() const { return utilities_; }
    // Runs a program through the shell (tOSFile::Run unless replaced, for tests).
    std::function<std::intptr_t(const tString& command)> runProgram;

    // The about box's text: product, version, block version, build date.
    static tString AboutText();

private:
    // Start-up steps that end start-up on failure (false; the reason was shown).
    bool StartCoordinateSystemComponent();
    bool CheckOutsideComponents();
    void CreateSubSystems();

    std::vector<tString> utilities_;
    tString utilityPlaceholder_;
    bool utilityPlaceholderKnown_ = false;
    std::vector<tString> helpFiles_;
    std::vector<tHelpIdSet> helpMaps_;
    tTolvarDoc* currentDocument_ = nullptr;
    tTolvarDocumentTemplate* template_ = nullptr;
    bool idle_ = false;

    DECLARE_MESSAGE_MAP()
};

// The application object of the module, or null.
tTolvarApp* TheApp();

// The application's data engine client: made once at start-up (a second call keeps the first),
// released at exit; null outside.
KodrinMasterClient* TheMasterClient();
void CreateMasterClient();
void ReleaseMasterClient();

// Registers the outside components the desktop application is installed with (the converter, the
// geodetic transformer and the device connection) in the class table; the program does this first.
void RegisterInstalledComponents();
