#pragma once
// The grid tool's application object: settings under Software\Corvane\Pallister, the start-up folders,
// the window resources and the one document template (document, main frame, map view).
#include "platform/mfc/WinApp.h"

#include <string>
#include <vector>

class CMainFrame;
class CDrummelDoc;
class CDrummelView;

class CDrummelApp : public CWinApp {
public:
    CDrummelApp();

    // Start-up: false when the program cannot run (its resources or its world map are missing; the
    // reason was shown).
    BOOL InitInstance() override;
    // Opens a grid file into the one document, which holds several grids: the file the document
    // opened last is no reason to skip it (its grid may have been closed since).
    CDocument* OpenDocumentFile(LPCTSTR path) override;
    // Exit: the DFHBF library, when one was loaded, releases its database and is let go.
    int ExitInstance() override;

    // Grid files named on the command line, opened after start-up.
    std::vector<std::string> files;

    CMainFrame* MainFrame() const;
    CDrummelDoc* Document() const;
    CDrummelView* View() const;

    // The start-up folder with its trailing separator.
    static std::string StartFolder();
    void OnAppAbout();
    void OnFilePrintSetup();

protected:
    DECLARE_MESSAGE_MAP()
};
