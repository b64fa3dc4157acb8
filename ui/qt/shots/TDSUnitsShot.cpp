// Shows the survey import options sheet of the device download filter on its raw total-station
// page (the distance unit of the raw files to convert), with the display's coordinate unit in US
// survey feet, and saves a picture of the screen.
//   uiqt_tds_units_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "base/converter/Converters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "survey/dcimport/CSurveyImportOptions.h"
#include "survey/imports/tOtherImportSeams.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_tds_units_shot [--hold ms] <file.png>\n");
        return 2;
    }
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
    CorvaneConverterRegisterClasses();
    tDisplaySettings settings;
    settings.CoordinateUnits(static_cast<tLengthUnits>(7));
    tDisplaySettings* previous = tDisplaySettings::Global(&settings);
    InstallOtherImportSeams();
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        CSurveyImportOptions sheet(LoadStr(290));
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        sheet.SetActivePage(sheet.GetPageCount() - 1);
        sheet.Create();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(sheet) : nullptr) w->move(10, 30);
        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0, 0, 0, 640, 320).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            sheet.DestroyWindow();
            QApplication::quit();
        });
        QApplication::exec();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    tDisplaySettings::Global(previous);
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
