// Shows the framework's point computation dialog beside the view options sheet on its grid page and
// the duplicate point page of an import option sheet, and saves a picture of the screen.
//   uiqt_pointdialogs_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tCalcPts.h"
#include "framework/app/tPropertySheet.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "platform/win/Messages.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Puts three semi-modal windows on one virtual desktop and saves a single grab of it. DoSemiModal
// returns while its window is still up, so main can move each one to its place before the event
// loop starts. A timer then takes the picture, closes the windows and ends the loop. The active
// view and its grid model are locals that must stay alive until the windows are gone. The exit
// code is 0 for a saved picture, 1 if saving failed and 2 if no file was named.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Survey Office"));
    uiqt::installFrontEnd();
    uiqt::installDesktopRules();
    int hold = 400;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        // Without a value after it, "--hold" counts as a file name, and the last name given wins.
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_pointdialogs_shot [--hold ms] <file.png>\n");
        return 2;
    }
    // Null if the front end is not the Qt one; the windows then stay where they open and the
    // fields stay empty.
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        // Declared before the view that keeps its address, so it is destroyed after it.
        tGridLineModel grid;
        grid.SetOptions(tGridLineModel::ShowLines);
        grid.SetSpacing(50);
        tSurveyPlanView view;
        view.SetGridModel(&grid);
        tDataView::SetActiveView(&view);

        auto* calc = new tCalcPts;
        calc->DoSemiModal();
        if (auto* w = qtFrontEnd ? dynamic_cast<uiqt::DialogWidget*>(qtFrontEnd->ModelessWidget(*calc)) : nullptr) {
            w->move(10, 30);
            const struct {
                int id;
                const char* text;
            } entries[] = {{IDC_DESKTOP_CALC_FROM, "1001"},
                           {IDC_DESKTOP_CALC_AZIMUTH, "47.5"},
                           {IDC_DESKTOP_CALC_DISTANCE, "125.300"},
                           {IDC_DESKTOP_CALC_NAME, "1002"}};
            for (const auto& e : entries)
                if (auto* edit = qobject_cast<QLineEdit*>(w->widgetFor(e.id))) edit->setText(QString::fromUtf8(e.text));
        }
        auto* sheet = new tViewOptionsDlg(nullptr, 1);
        sheet->AddPages();
        sheet->DoSemiModal();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*sheet) : nullptr) w->move(470, 30);

        auto* imports = new tPropertySheet("Import Options");
        // Static, so the page outlives the sheet that is given its address.
        static CDuplicatePointOptions page(7005, 2273);
        imports->AddPage(&page);
        imports->DoSemiModal();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*imports) : nullptr) w->move(470, 330);

        // Capturing by reference works because exec() below runs the timer while these locals are
        // in scope.
        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0, 0, 0, 960, 640).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            tSemiModality::CloseAll();
            QApplication::quit();
        });
        QApplication::exec();
        MSG msg;
        // Empties the queue of messages left from closing, while view and grid still exist.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The view is a local of this block, so the global pointer to it is cleared first.
        tDataView::SetActiveView(nullptr);
    }
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
