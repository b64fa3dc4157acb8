// Shows the desktop framework's windows the way a user meets them and saves a picture of the
// screen: the main frame, a semi-modal dialog open beside it (the frame, when activated, hands the
// activation to the dialog) and a progress window with Cancel half way through a run.
//   uiqt_desktop_shots [--hold ms] <file.png>
// Run it under a virtual screen (xvfb-run); the screen is grabbed, so the picture shows which
// window is active. It prints what the rules did: the active window after the frame was activated,
// and whether Cancel on the progress window reached the run.
#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tDialog.h"
#include "components/desktopfw/app/tProgressBar.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int DesktopShot(const char* file, int hold)
{
    std::ifstream in(UIQT_DESKTOP_TEST_UI);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!CUiResources::AddText(text.str(), UIQT_DESKTOP_TEST_UI, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto* frame = new CMDIFrameWnd;
    if (!frame->Create(nullptr, "Survey Office - Boundary 12", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 620), nullptr, 0)) {
        std::fprintf(stderr, "the frame was not made\n");
        return 1;
    }
    tDesktop::PrepareDesktop(frame, nullptr, nullptr);
    auto* qtFrontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    int code = 0;
    {
        uiqt::FrameWindow window(frame);
        window.setGeometry(20, 40, 900, 620);
        window.show();

        auto* pick = new tDialog(500);
        pick->DoSemiModal();
        if (QDialog* w = qtFrontEnd ? qtFrontEnd->ModelessWidget(*pick) : nullptr) w->move(80, 160);

        tProgressBar bar("Importing boundary.txt", 1000, tDuration(-1.0), 1, "Reading records");
        bar.ShowProgress();
        bar.CountComplete(420);
        QDialog* progress = qtFrontEnd && bar.Window() ? qtFrontEnd->ModelessWidget(*bar.Window()) : nullptr;
        if (progress) progress->move(480, 380);

        QTimer::singleShot(hold, [&] {
            // The user clicks the main window: the semi-modal dialog takes the activation.
            window.activateWindow();
        });
        QTimer::singleShot(hold * 2, [&] {
            QWidget* active = QApplication::activeWindow();
            std::printf("active after activating the frame: %s\n",
                        active ? active->windowTitle().toUtf8().constData() : "(none)");
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen || !screen->grabWindow(0).save(QString::fromUtf8(file))) {
                std::fprintf(stderr, "cannot write %s\n", file);
                code = 1;
            }
            // Cancel on the progress window reaches the run at its next report.
            if (progress)
                for (QPushButton* b : progress->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Cancel")) b->click();
            std::printf("run goes on after Cancel: %d\n", bar.CountComplete(421));
            bar.KillProgress();
            tSemiModality::CloseAll();
            QApplication::quit();
        });
        QApplication::exec();
        if (CFrameWnd* still = window.frame()) still->SendMessage(WM_CLOSE);
    }
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    tDesktop::Reset();
    return code;
}

} // namespace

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
    int code = 2;
    if (file)
        code = DesktopShot(file, hold);
    else
        std::fprintf(stderr, "usage: uiqt_desktop_shots [--hold ms] <file.png>\n");
    uiqt::uninstallDesktopRules();
    uiqt::uninstallFrontEnd();
    return code;
}
