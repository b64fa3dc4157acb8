// The baseline processing styles as the front end shows them, one picture of the screen each:
//   library  the style library dialog over the processing styles (the default style and two more)
//   editor   the style editor's main dialog over the default style
//   quality  the editor's advanced sheet open at its quality page
//   uiqt_ferrix_shots [--hold ms] library|editor|quality <file.png>
// Run it under a virtual screen (xvfb-run); settings are kept in a temporary folder.
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/styles/tFerrixControl.h"
#include "baseline/styles/tFerrixStyleEditor.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "framework/app/tMainLibraryDlg.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "ui/qt/DesktopRules.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ferrix_shots {

// The screen around the active window, with a margin.
bool Grab(const char* file)
{
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    QWidget* window = QApplication::activeWindow();
    const QRect r = window ? window->frameGeometry().adjusted(-12, -12, 12, 12) : QRect(0, 0, 800, 600);
    if (screen && screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QString::fromUtf8(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

void StoreStyle(const char* name, unsigned elevation, unsigned ephemeris)
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    style.SetName(tString(name));
    style.GeneralControl().SetElevationMask(elevation);
    style.GeneralControl().SetEphemeris(ephemeris);
    style.Write();
}

int Shot(const std::string& what, const char* file, int hold)
{
    tFerrixStyleLibrary library;
    StoreStyle("Precise orbits", 10, 1);
    StoreStyle("Short baselines", 15, 0);
    int code = 0;
    if (what == "library") {
        tMainLibraryDlg dialog(&library);
        QTimer::singleShot(hold, [&] {
            if (!Grab(file)) code = 1;
            dialog.EndDialog(IDCANCEL);
        });
        if (dialog.DoModal() < 0) return 1;
    } else if (what == "editor") {
        tNamedControls style = library.ActiveControls();
        tFerrixStyleDlg dialog(style);
        QTimer::singleShot(hold, [&] {
            if (!Grab(file)) code = 1;
            dialog.EndDialog(IDCANCEL);
        });
        if (dialog.DoModal() < 0) return 1;
    } else if (what == "quality") {
        tNamedControls style = library.ActiveControls();
        tFerrixAdvancedSheet sheet(style);
        sheet.SetActivePage(3);
        QTimer::singleShot(hold, [&] {
            if (!Grab(file)) code = 1;
            sheet.PressButton(PSBTN_CANCEL);
        });
        if (sheet.DoModal() < 0) return 1;
    } else {
        return 2;
    }
    return code;
}

}  // namespace ferrix_shots

int main(int argc, char** argv)
{
    int hold = 400;
    const char* what = nullptr;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) hold = std::atoi(argv[++i]);
        else if (!what) what = argv[i];
        else file = argv[i];
    }
    if (!what || !file) {
        std::fprintf(stderr, "usage: uiqt_ferrix_shots [--hold ms] library|editor|quality <file.png>\n");
        return 2;
    }
    // The settings of the shots never reach the user's own.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("uiqt_ferrix_shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("CORVANE_HOME", home.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int code = 0;
    {
        // The subsystem's client needs the project server, which the master client brings.
        KodrinMasterClient master;
        tAppConfig::Initialise();
        delete LoadFerrixSubSystem();
        code = ferrix_shots::Shot(what, file, hold);
        tAppConfig::Shutdown();
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return code;
}
