#include "desktop/shell/tReportViewer.h"

#include "components/desktopfw/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/DesktopOpen.h"

namespace {

constexpr UINT kReportNotShown = 62300;

} // namespace

bool ShowReportPage(const tString& fullName)
{
    if (win::openDocument(fullName.GetString()))
        return true;
    CString pattern;
    tResourceModules::LoadString(kReportNotShown, pattern);
    AfxMessageBox(Format(pattern.GetString(), fullName.GetString()), MB_OK | MB_ICONINFORMATION);
    return false;
}

void InstallReportViewer() { tReporterBase::SetViewer(&ShowReportPage); }
