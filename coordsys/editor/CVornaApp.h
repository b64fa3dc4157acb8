#pragma once
// The editor program's application object: the command line (a file name, "SETUP", "UPGRADE",
// "DATA="), the registration of its local automation server, and the exit code.
#include "coordsys/records/values/tConverter.h"
#include "platform/mfc/WinApp.h"

#include "platform/win/Messages.h"

#include <functional>
#include <memory>
#include <string>

class CVornaDoc2;
class CFrameWnd;

class CVornaCommandLineInfo : public CCommandLineInfo {
public:
    // Flags compare without regard to case: "SETUP", "UPGRADE" (whole texts) and "DATA=" (its
    // first five characters, the rest being the folder). A "switch" holding a '/' is an absolute
    // path. Anything else goes to the base class.
    void ParseParam(const char* param, BOOL flag, BOOL last) override;

    BOOL m_bSetup = FALSE;
    BOOL m_bUpgrade = FALSE;
    CString m_strData;
};

// Exit codes of the command-line actions.
namespace vorna95_exit {
inline constexpr int kDataMissing = 2;
inline constexpr int kDataNotFolder = 20;
// A /SETUP or /UPGRADE that wrote nothing (no file name, no system database, a failed open,
// upgrade or save).
inline constexpr int kActionFailed = 1;
}  // namespace vorna95_exit

class CVornaApp : public CWinApp {
public:
    CVornaApp();
    ~CVornaApp() override;

    // Start-up; false ends the program (with m_nExitCode). The program's full path is taken from
    // the command line's first argument unless SetProgramPath gave it.
    BOOL InitInstance() override;
    int ExitInstance() override;

    BOOL IsUpgradeRun() const { return m_bUpgradeRun; }
    BOOL IsStandAlone() const { return m_bStandAlone; }

    // Writes the local server's entries under HKEY_CLASSES_ROOT, the program path standing for
    // "%3"; false when the registry cannot be written.
    static bool RegisterServer(const std::string& programPath);
    // Where neither hive names the system database ("SystemDatabaseFile" under
    // Software\Corvane\Share), names the one shipped with the program (resources/csdb/system.csd
    // of the program's build or installation, a folder or a few above the program) in the machine
    // hive, as an installation does. False when none is named and none is found.
    static bool RegisterSystemDatabase(const std::string& programPath);
    // Loads the editor's string tables (its own, then the record model's) as the resource modules.
    static void LoadResources();
    // The command-line actions of a stand-alone start, in order; false ends the program.
    BOOL RunCommandLine(CVornaCommandLineInfo& info);

    // An interactive start that goes on: the document template (menu, tool bar and accelerators
    // of resource 128), the file of the command line opened or a new document, and the frame;
    // null when the window cannot be made or the document not opened.
    class CFrameWnd* StartInteractive();

    // ---- a start by an automation client (/Automation, /Embedding) ----
    // Serves the editor's class to the client that started the program, from the message loop of
    // the calling thread: the client's object is the editor's document; an automation edit makes
    // the frame (without opening a file) and shows it through showFrame. False when no client
    // asked for the program (nothing to serve) or the socket cannot be made.
    bool StartServer(std::function<void(CFrameWnd*)> showFrame);
    void StopServer();
    // Ends the program (PostQuitMessage) once no client is left and the frame is hidden or gone.
    void EndServerWhenIdle();
    bool IsServing() const { return serving_; }

    void SetProgramPath(const std::string& path) { programPath_ = path; }
    const std::string& ProgramPath() const { return programPath_; }
    // About (57664): the About box of the program and the open document.
    void OnAppAbout();
    // The document of the editor (none before a document was made).
    CVornaDoc2* Document() const { return document_; }

    int m_bUpgradeRun = 0;
    int m_bStandAlone = 0;
    int m_nExitCode = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CVornaDoc2* ensureDocument();

    int automationEdit(const std::string* path);

    std::function<void(CFrameWnd*)> showFrame_;
    bool serving_ = false;
    HWND signals_ = nullptr;  // the server's window for its timer (a request to end, SIGTERM)
    std::unique_ptr<win::MessageHandler> signalHandler_;
    std::string programPath_;
    std::string startFile_;  // the file an interactive start opens
    // The format symbols of every converter without symbols of its own, from this program's texts.
    std::unique_ptr<vorna::tFormatSymbols> symbols_;
    CVornaDoc2* document_ = nullptr;
};
