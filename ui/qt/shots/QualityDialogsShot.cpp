// Shows the survey library's homogeneity question of the network adjustment with made-up values
// beside the framework's question whether the loop closure uses the selection, and saves a picture
// of the screen.
//   uiqt_quality_dialogs_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "base/converter/Converters.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tSelectionOrWholeDatabaseDialog.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/settings/tAppConfig.h"
#include "survey/quality/tHomogenousTester.h"
#include "survey/shell/tSurveySubSystem.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Messages.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Opens two questions side by side as semi-modal dialogs, lets the event loop run for the hold
// time and saves one grab of the screen. Configuration, converter classes and type settings are
// set up in that order before the first dialog is made, because it shows lengths in display units.
// The timer closes both dialogs and ends the loop, after which everything is taken down in
// reverse.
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
    // The file name is tested first, so no resources are loaded for a call without one.
    if (!file || !MosselLoadResources() || !DesktopLoadResources()) {
        std::fprintf(stderr, "usage: uiqt_quality_dialogs_shot [--hold ms] <file.png>\n");
        return 2;
    }
    tAppConfig::Initialise();
    // The lengths are shown in the display units, through the converter component.
    CorvaneConverterRegisterClasses();
    auto settings = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        // Static storage, so the variable outlives the dialog it is handed to.
        static int dontDisplay = 0;
        auto* dialog = new tHomogenousDialog(12.482, 10.0, 0.734, 10.0, dontDisplay);
        dialog->DoSemiModal();
        // The dialogs are placed at x = 10 and x = 540, both within the 900 by 340 area that is
        // grabbed.
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*dialog) : nullptr) w->move(10, 30);
        auto* question = new tSelectionOrWholeDatabaseDialog(tString(LoadStr(59433)));
        question->DoSemiModal();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*question) : nullptr) w->move(540, 30);
        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            // Window id 0 stands for the whole screen, so one grab takes in both dialogs. A
            // missing screen and a failed save are reported alike.
            if (!screen || !screen->grabWindow(0, 0, 0, 900, 340).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            // Closes the dialogs before the loop is told to end; neither of them ends by itself.
            tSemiModality::CloseAll();
            QApplication::quit();
        });
        QApplication::exec();
        MSG msg;
        // Removes what closing has left in the queue before the settings go.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Released by hand, because the pointer would otherwise keep the settings until main returns,
    // after the configuration and the front end have been shut down.
    settings.reset();
    tAppConfig::Shutdown();
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
