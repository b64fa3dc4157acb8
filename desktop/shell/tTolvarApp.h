#pragma once
// The desktop application object: brings the system up in a fixed order (resources, the coordinate
// system database component, the outside components, the database layer, the master client and
// settings, the profile key, the command line, the template, the macro extension, the subsystems,
// the main frame) and down again in reverse; idle time; the report macros; the project commands.
#include "engine/base/tString.h"
#include "platform/mfc/WinApp.h"

class CCmdUI;
class KodrinMasterClient;
class tTolvarDoc;
class tTolvarDocumentTemplate;
class tMainFrame;

class tTolvarApp : public CWinApp {
    DECLARE_DYNAMIC(tTolvarApp)
public:
    tTolvarApp();
    ~tTolvarApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    // False while idle work runs, and for timers and the MDI activity query.
    bool IsIdleMessage(const MSG* msg) const;

    // Every road that opens a project comes here: the open project must agree to close first.
    CDocument* OpenDocumentFile(LPCTSTR path) override;
    void CloseProject();
    void ForgetDocument() { currentDocument_ = nullptr; }
    void RemoveRecentFile(const tString& path);
    tTolvarDoc* CurrentDocument() const { return currentDocument_; }
    tMainFrame* MainFrame() const;

    // The master client made at start-up.
    static KodrinMasterClient* Client();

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
    void OnUpdateProjectMayChange(CCmdUI* ui);
    void OnUpdateCloseProject(CCmdUI* ui);
    void OnUpdateExit(CCmdUI* ui);
    void OnUpdateAlways(CCmdUI* ui);

    // The about box's text: product, version, block version, build date.
    static tString AboutText();

private:
    // Start-up steps that end start-up on failure (false; the reason was shown).
    bool StartCoordinateSystemComponent();
    bool CheckOutsideComponents();
    void CreateSubSystems();

    tTolvarDoc* currentDocument_ = nullptr;
    tTolvarDocumentTemplate* template_ = nullptr;
    bool idle_ = false;

    DECLARE_MESSAGE_MAP()
};

// The application object of the module, or null.
tTolvarApp* TheApp();

// Registers the outside components the desktop application is installed with (the converter, the
// geodetic transformer and the device connection) in the class table; the program does this first.
void RegisterInstalledComponents();
