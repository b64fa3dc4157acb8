#pragma once
// The desktop application's command line: the project to open (a path, or the switch "last" for the
// newest recent project), "new" for the new project dialog, "nologo", and the switches that keep
// the optional subsystems from loading ("noadjust", "notimeline", "noferrix").
#include "platform/mfc/WinApp.h"

class tDorxCommandLineInfo : public CCommandLineInfo {
public:
    // Starts with nothing to do (FileNothing) and the splash allowed.
    tDorxCommandLineInfo();
    void ParseParam(const char* param, BOOL flag, BOOL last) override;

    // Hands the application's arguments to ParseParam. A switch starts with "-" or "/"; an argument
    // that starts with "/" but holds another "/" or names an existing file or folder is a path.
    static void Parse(const CWinApp& app, tDorxCommandLineInfo& info);

    int m_bShowLogo = 1;
    int m_bNewRequested = 0;
};
