// The grid tool: grid files named on the command line are opened at start-up.
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/MainFrame.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pallister"));
    uiqt::installFrontEnd();
    int code = 1;
    {
        CDrummelApp app;
        for (int i = 1; i < argc; ++i)
            app.files.emplace_back(argv[i]);
        if (app.InitInstance()) {
            auto* window = new uiqt::FrameWindow(app.MainFrame());
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->resize(900, 640);
            window->show();
            code = uiqt::runEventLoop();
            if (CFrameWnd* still = window->frame())
                still->SendMessage(WM_CLOSE);
        }
        app.ExitInstance();
    }
    uiqt::uninstallFrontEnd();
    return code;
}
