#pragma once
// The editor's application object: its resource library, its settings file "Hobrin.ini" beside
// the program, the document template of DC files (document, child frame, record view), the main
// frame, and the file named on the command line.
#include "platform/mfc/WinApp.h"

#include <string>

class CMDIFrameWnd;

namespace hobrin {

class tHobrinApp : public CWinApp {
public:
    tHobrinApp();

    // Start-up: false when the program cannot run (the reason was shown).
    BOOL InitInstance() override;
    // The file given on the command line (double quotes removed), opened after start-up when it exists.
    std::string commandLine;

    CMDIFrameWnd* MainFrame() const;

    void OnOptions();

protected:
    DECLARE_MESSAGE_MAP()
};

}  // namespace hobrin
