// Shows the import options sheet of the device download filter on its duplicate point page above
// the same sheet on its BRV job page, and saves a picture of the screen.
//   uiqt_survey_import_options_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "survey/dcimport/CSurveyImportOptions.h"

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
        std::fprintf(stderr, "usage: uiqt_survey_import_options_shot [--hold ms] <file.png>\n");
        return 2;
    }
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        // As the download filter shows it: no Apply and no Help button.
        CSurveyImportOptions first(LoadStr(290)), second(LoadStr(290));
        for (CSurveyImportOptions* sheet : {&first, &second}) {
            sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
            sheet->m_psh.dwFlags &= ~PSH_HASHELP;
        }
        second.SetActivePage(1);
        first.Create();
        second.Create();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(first) : nullptr) w->move(10, 30);
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(second) : nullptr) w->move(10, 300);

        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0, 0, 0, 640, 560).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            first.DestroyWindow();
            second.DestroyWindow();
            QApplication::quit();
        });
        QApplication::exec();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
