// Shows the baseline engine's button dialog (three buttons, question icon, a text that wraps)
// asked from a worker thread, and saves a picture of the screen.
//   uiqt_engine_box_shot [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run).
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "baseline-engine/util/msgbox.h"
#include "platform/win/Screen.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Calls button_box from a second thread while the main thread runs the Qt event loop. One timer
// saves the screen after the hold and rejects the dialog, which lets button_box return; the worker
// then asks the loop to quit. The exit code is 0 when the picture was saved, 1 when it could not
// be written, 2 for wrong usage and 3 for a run that timed out.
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
        std::fprintf(stderr, "usage: uiqt_engine_box_shot [--hold ms] <file.png>\n");
        return 2;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenSize(screen->geometry().width(), screen->geometry().height());
    int code = 0;
    std::atomic<int> answer{-100};
    std::thread worker([&] {
        answer = button_box(nullptr,
                            "The rover file ROVR0451.DAT and the base file BASE0451.DAT share only 14 minutes of "
                            "data, which is less than the 20 minutes the processing style asks for.\n"
                            "Process the baseline anyway?",
                            "Baseline Processing", 2, 3, 1, "Process", "Skip", "Stop the run");
        // Queued on the application object, so quit runs in the main thread's loop and not in the
        // worker.
        QMetaObject::invokeMethod(qApp, [] { QApplication::quit(); }, Qt::QueuedConnection);
    });
    QTimer::singleShot(hold, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0).save(QString::fromUtf8(file))) {
            std::fprintf(stderr, "cannot write %s\n", file);
            code = 1;
        }
        if (QDialog* dialog = uiqt::QtFrontEnd::ActiveDialog()) dialog->reject();
    });
    // The time limit counts from the same moment as the hold: with the default 600 it fires at
    // 10600 ms.
    QTimer::singleShot(hold + 10000, [] { QApplication::exit(3); });
    const int loop = QApplication::exec();
    // The worker writes answer through a reference, so it must have ended before answer is read
    // and main's locals go.
    worker.join();
    uiqt::uninstallFrontEnd();
    if (loop == 3) code = 3;
    std::printf("answer %d\n", answer.load());
    return code;
}
