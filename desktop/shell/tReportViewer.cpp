#include "desktop/shell/tReportViewer.h"

#include "components/desktopfw/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/DesktopOpen.h"

#include <filesystem>

namespace {

constexpr UINT kReportNotShown = 62300;
constexpr UINT kOpenReportFolder = 62301;
constexpr UINT kReportWritten = 62302;

struct ReportViewerState {
    bool offeredFolder = false;
};

ReportViewerState& ViewerState()
{
    static ReportViewerState state;
    return state;
}

tString Text(UINT id, const tString& path)
{
    CString pattern;
    tResourceModules::LoadString(id, pattern);
    return tString(Format(pattern.GetString(), path.GetString()));
}

} // namespace

bool ShowReportPage(const tString& fullName)
{
    Kodrin::StatusBarMessage(Text(kReportWritten, fullName));
    if (win::openDocument(fullName.GetString()))
        return true;
    // Nothing shows web pages here. The user who asked for the report is told where it is, and
    // offered its folder, once a session; after that, and for the reports the program writes by
    // itself, the status bar says where it is.
    ReportViewerState& state = ViewerState();
    if (tReporterBase::Unattended() || state.offeredFolder)
        return false;
    state.offeredFolder = true;
    if (AfxMessageBox(Text(kOpenReportFolder, fullName).GetString(), MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        const std::string folder = std::filesystem::path(fullName.GetString()).parent_path().string();
        if (!win::openDocument(folder))
            AfxMessageBox(Text(kReportNotShown, fullName).GetString(), MB_OK | MB_ICONINFORMATION);
    }
    return false;
}

void ResetReportViewer() { ViewerState() = ReportViewerState(); }

void InstallReportViewer() { tReporterBase::SetViewer(&ShowReportPage); }
