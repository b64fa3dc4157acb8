/*
 * Brackets the caller's start and finish between setting up and removing the Qt front ends, and
 * turns the outcome into an exit code.
 */
#include "ui/qt/lintrove/LintroveQt.h"

#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

namespace uiqt {

int runLintroveProgram(int argc, char** argv, const std::function<bool()>& start, const std::function<void()>& finish)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Tamsel");
    // Otherwise Qt would quit by itself once the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    installVclFrontEnd();
    int code = 1;
    // Coming back from another program: the editor looks at the clipboard again.
    QObject::connect(&qt, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        TApplication* app = Application();
        if (state == Qt::ApplicationActive) {
            app->SetActive(true);
            if (app->OnActivate)
                app->OnActivate(app);
        } else if (app->Active()) {
            // Leaving may pass through several states, such as inactive then hidden; the Active
            // test keeps OnDeactivate to the first.
            app->SetActive(false);
            if (app->OnDeactivate)
                app->OnDeactivate(app);
        }
    });
    if (start()) {
        if (TCustomForm* main = Application()->MainForm(); main && !Application()->Terminated())
            main->Show();
        // If start already terminated the application, the loop is skipped and the code is 0.
        code = Application()->Terminated() ? 0 : runEventLoop();
    }
    // Also reached when start returned false, with code still 1.
    finish();
    uninstallVclFrontEnd();
    uninstallFrontEnd();
    return code;
}

} // namespace uiqt
