/*
 * Turns the program's arguments into one shell command, a file name and the settings of the
 * switches. Parse decides for each argument whether it is a switch or a path and hands it to
 * ParseParam, which takes its own switches and leaves the rest to CCommandLineInfo. The call
 * marked as last settles the final command and the splash.
 */
#include "desktop/shell/tDorxCommandLineInfo.h"

#include "framework/app/tDesktop.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

tDorxCommandLineInfo::tDorxCommandLineInfo() { m_nShellCommand = FileNothing; }

void tDorxCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last)
{
    // CCommandLineInfo turns FileNew, not FileNothing, into FileOpen once a file name is known, so
    // a lone path needs this start value. The block for the last argument turns a FileNew nobody
    // asked for back into FileNothing.
    if (m_nShellCommand == FileNothing)
        m_nShellCommand = FileNew;
    std::string lower = param ? param : "";
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    bool taken = true;
    if (!flag)
        taken = false;
    else if (lower == "last") {
        CWinApp* app = AfxGetApp();
        CString recent = app ? app->GetProfileString("Recent File List", "File1", "") : CString();
        recent.Trim();
        if (!recent.IsEmpty()) {
            m_nShellCommand = FileOpen;
            m_strFileName = recent;
        }
    } else if (lower == "nologo")
        m_bShowLogo = 0;
    else if (lower == "noferrix")
        tDesktop::NoFerrix();
    else if (lower == "notimeline")
        tDesktop::NoTimeline();
    else if (lower == "noadjust")
        tDesktop::NoNetAdjust();
    else if (lower == "new") {
        m_bNewRequested = 1;
        m_nShellCommand = FileNew;
        m_strFileName.Empty();
    } else
        taken = false;
    if (!taken)
        CCommandLineInfo::ParseParam(param, flag, last);

    if (last) {
        if (m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo || m_nShellCommand == FileDDE) {
            m_nShellCommand = FileNothing;
            m_strFileName.Empty();
        } else if (m_nShellCommand == FileNew && !m_bNewRequested)
            m_nShellCommand = FileNothing;
        m_bShowSplash = (m_bShowLogo && m_nShellCommand == FileNothing) ? TRUE : FALSE;
    }
}

void tDorxCommandLineInfo::Parse(const CWinApp& app, tDorxCommandLineInfo& info)
{
    const size_t n = app.m_args.size();
    for (size_t i = 1; i < n; ++i) {
        const std::string a = app.m_args[i].GetString();
        bool flag = a.size() > 1 && (a[0] == '-' || a[0] == '/');
        // "/last" is a switch, "/data/a" a path because of its second slash. The error_code
        // overload keeps a failing file check from throwing.
        if (flag && a[0] == '/') {
            std::error_code ec;
            if (a.find('/', 1) != std::string::npos || std::filesystem::exists(a, ec))
                flag = false;
        }
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag ? TRUE : FALSE, i == n - 1 ? TRUE : FALSE);
    }
}
