// Shows the options dialogs of the exports to the field one after the other, as their filters open
// them, and saves a picture of each: the SDMS options, the terrain model options, the DC export
// settings, the device upload sheet and the first step of the combined datum grid export.
//   uiqt_export_options_shot [--hold ms] <sdms.png> <terrain.png> <dc.png> <devices.png> <grid.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/RecomputeTestProject.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "survey/export/CSurveyExportOptions.h"
#include "survey/export/tCDGFileExporter.h"
#include "survey/export/tDCExportSettings.h"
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
template <class Window>
int Shot(Window& dialog, const char* file, int hold)
{
    int code = 0;
    QTimer::singleShot(hold, [&] {
        // A property sheet is not one of the dialog widgets: then the active window.
        QWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) w = QApplication::activeWindow();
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
    const char* files[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    int named = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else if (named < 5)
            files[named++] = argv[i];
    }
    if (named < 5) {
        std::fprintf(stderr,
                     "usage: uiqt_export_options_shot [--hold ms] <sdms.png> <terrain.png> <dc.png> <devices.png> <grid.png>\n");
        return 2;
    }
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
    tSDRExporter::InstallVersions();
    int code = 0;
    {
        // The settings read the project's units and coordinate system.
        RecomputeTestProject project;
        CorvaneConverterRegisterClasses();
        auto settings = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tDesktop::Client(KodrinClient::InternalClient());
        tSurveySubSystem survey;
        tSDMSExportOptionsDialog sdms;
        sdms.menuType = 1;
        code |= export_options_shot::Shot(sdms, files[0], hold);
        tArrayOfStrings versions;
        for (int v = tDCExportDlgVersions::LastSuportedOVVer(); v >= 3; --v) versions.Add(tDCExportDlgVersions::VersionString(v));
        tDTMExportDlg terrain;
        terrain.SetUp(tDCExportDlgVersions::VersionString(tDCExportDlgVersions::LastSuportedOVVer()), "North field",
                      &versions);
        code |= export_options_shot::Shot(terrain, files[1], hold);
        // As the DC file export filter opens it: with the coordinate system and unit choices.
        tDCExportDlg dc(2, 0, 0);
        dc.settings.coordinateChoice = 1;
        dc.settings.unitChoice = 1;
        code |= export_options_shot::Shot(dc, files[2], hold);
        CSurveyExportOptions sheet(LoadStr(290));
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        code |= export_options_shot::Shot(sheet, files[3], hold);
        tCDGExportDialog grid(0);
        code |= export_options_shot::Shot(grid, files[4], hold);
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
