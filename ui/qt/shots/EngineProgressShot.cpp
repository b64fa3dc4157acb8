// Shows the baseline engine's progress window (two text lines, the bar part way, the Cancel
// button) over its engine window and saves a picture of the screen.
//   uiqt_engine_progress_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"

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
    int hold = 600;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            hold = std::atoi(argv[++i]);
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: uiqt_engine_progress_shot [--hold ms] <file.png>\n");
        return 2;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenSize(screen->geometry().width(), screen->geometry().height());
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    int code = 0;
    {
        CWnd engine;
        engine.Create(nullptr, "FerrixDLLProc", WS_POPUP, CRect(100, 100, 740, 580), nullptr, 0);
        engine.ShowWindow(SW_SHOW);
        set_engine_window(engine.GetSafeHwnd());
        if (!progress_open("Processing baselines", "Baseline 3 of 8\nROVR0451.DAT - BASE0451.DAT", 2, 1)) {
            std::fprintf(stderr, "the progress window was not made\n");
            return 1;
        }
        progress_update(45, nullptr);
        auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
        CWnd* window = CWnd::FromHandle(progress_window());
        if (QDialog* widget = frontEnd && window ? frontEnd->ModelessWidget(*window) : nullptr) {
            widget->move(300, 260);
            widget->raise();
        }
        QTimer::singleShot(hold, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            // The window has no close box (closing it is its Cancel): the loop is left as it is.
            QApplication::exit(code);
        });
        QApplication::exec();
        progress_reset_state();
        handles_reset_state();
        engine.DestroyWindow();
    }
    uiqt::uninstallFrontEnd();
    return code;
}
