/*
 * Builds the contents page's path from the profile and passes it to the desktop only after
 * checking that a regular file is there.
 */
#include "gridtool/shell/HelpIndex.h"

#include "gridtool/app/DrummelStrings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/DesktopOpen.h"

#include <filesystem>

std::string HelpIndexPath()
{
    CWinApp* app = AfxGetApp();
    std::string folder = app ? std::string(app->GetProfileString("File", "Help", "").GetString()) : std::string();
    // "/opt/help" becomes "/opt/help/"; an empty folder gets no slash, which leaves a path
    // relative to the current directory.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "Drummel.html";
}

bool ShowHelpIndex()
{
    const std::string page = HelpIndexPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(page, ec)) {
        AfxMessageBox((drummel::LoadResourceText(59480) + "\n" + page).c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    std::string failure;
    if (!win::openDocument(page, failure)) {
        AfxMessageBox((drummel::LoadResourceText(59481) + "\n\n" + failure).c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
