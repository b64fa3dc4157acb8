// Pictures of the coordinate system editor's window with a database open: one per tab, the first
// group of each family selected. Usage: vorna95_shots <database> <folder>
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/MainFrame.h"
#include "platform/win/Messages.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <string>

namespace vorna95_shots {

// Spins a local event loop for ms milliseconds. main never calls qapp.exec(), so painting and
// queued events are handled only in these waits; a plain sleep would leave the window undrawn.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace vorna95_shots

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorna95_shots <database> <folder>\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Selvaran"));
    uiqt::installFrontEnd();
    int failures = 0;
    {
        // The inner scope makes window, then app, go out of scope before uninstallFrontEnd() runs
        // and while qapp still exists.
        CVornaApp app;
        const char* args[] = {"vorna95", argv[1]};
        app.SetCommandLine(2, args);
        app.SetProgramPath("vorna95");
        CFrameWnd* frame = app.InitInstance() ? app.StartInteractive() : nullptr;
        auto* main = dynamic_cast<CMainFrame*>(frame);
        // The cast of a null frame is null too, so this test also covers a failed InitInstance().
        if (!main || !main->ListView()) {
            std::fprintf(stderr, "the editor's window was not made\n");
            return 1;
        }
        uiqt::FrameWindow window(frame);
        window.resize(900, 560);
        window.show();
        vorna95_shots::Wait(300);
        // Indexed by tab number, so the order and count must match the loop below.
        const char* names[] = {"coordinate-systems", "sites", "datum-transformations", "ellipsoids", "geoid-models"};
        for (int tab = 0; tab < 5; ++tab) {
            main->ListView()->SelectTab(tab);
            main->ListView()->SelectLeft(tab == 0 ? 3 : 0);
            vorna95_shots::Wait(300);
            // With folder "out", tab 1 gives out/h71-vorna95-sites.png. The folder must already
            // exist, since save() does not create it; a failed save is counted and the remaining
            // tabs still run.
            const std::string file = std::string(argv[2]) + "/h71-vorna95-" + names[tab] + ".png";
            if (!window.grab().save(QString::fromStdString(file))) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                ++failures;
            }
        }
        frame->SendMessage(WM_CLOSE);
        vorna95_shots::Wait(100);
        app.ExitInstance();
    }
    uiqt::uninstallFrontEnd();
    return failures == 0 ? 0 : 1;
}
