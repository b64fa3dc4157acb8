// Shows the options dialogs of the SDMS and terrain model exports, one after the other, as their
// filters open them, and saves a picture of each.
//   uiqt_export_options_shot [--hold ms] <sdms.png> <terrain.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "components/desktopfw/app/tDCExportDlgVersions.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/export/tDTMFileExportFilter.h"
#include "survey/export/tSDMSFileExportFilter.h"
#include "survey/export/tSDRExporter.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace export_options_shot {

// Opens the dialog modally, saves the active dialog after the hold and cancels it.
int Shot(CDialog& dialog, const char* file, int hold)
{
    int code = 0;
    QTimer::singleShot(hold, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w || !w->grab().save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    return code;
}

} // namespace export_options_shot

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* files[2] = {nullptr, nullptr};
    int named = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (named < 2)
            files[named++] = argv[i];
    }
    if (named < 2) {
        std::fprintf(stderr, "usage: uiqt_export_options_shot [--hold ms] <sdms.png> <terrain.png>\n");
        return 2;
    }
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
    tSDRExporter::InstallVersions();
    int code = 0;
    {
        tSDMSExportOptionsDialog sdms;
        sdms.menuType = 1;
        code |= export_options_shot::Shot(sdms, files[0], hold);
        tArrayOfStrings versions;
        for (int v = tDCExportDlgVersions::LastSuportedOVVer(); v >= 3; --v) versions.Add(tDCExportDlgVersions::VersionString(v));
        tDTMExportDlg terrain;
        terrain.SetUp(tDCExportDlgVersions::VersionString(tDCExportDlgVersions::LastSuportedOVVer()), "North field",
                      &versions);
        code |= export_options_shot::Shot(terrain, files[1], hold);
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
