/*
 * Runs the program from Qt set-up to tear-down, with its own start and finish steps passed in by
 * the caller. The front end, the screen size and the bring-to-front hook are in place before start
 * is called, so start may create forms and use them. The result stays 1 unless start succeeds, and
 * finish runs in both cases, before the front ends are removed.
 */
#include "ui/qt/vesqor/VesqorQt.h"

#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Screen.h"
#include "road/shell/PellamMain.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SingleInstance.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace uiqt {

int runVesqorProgram(int argc, char** argv, const std::function<bool(bool& hidden)>& start,
                     const std::function<void()>& finish)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Vesqor");
    // The program may run with its main form hidden, so a closed last window must not end the
    // event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    installVclFrontEnd();
    // The forms place themselves on the screen the program runs on (kept inside it, or centred).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenSize(screen->availableGeometry().width(), screen->availableGeometry().height());
    int code = 1;
    bool hidden = false;
    // The main form comes to the front: a later copy of the program, or an automation client
    // that asks again, wants it there.
    VesqorSeams().BringMainFormToFront = [] {
        TCustomForm* main = Application()->MainForm();
        if (!main)
            return;
        if (main->WindowState() == wsMinimized)
            main->SetWindowState(wsNormal);
        if (!main->Visible())
            main->Show();
        if (QWidget* w = vclFormWidget(*main)) {
            w->window()->raise();
            w->window()->activateWindow();
        }
    };
    if (start(hidden)) {
        // The timer lives in this block, so polling for requests stops before finish is called.
        QTimer requests;
        QObject::connect(&requests, &QTimer::timeout, [] { ProcessInstanceRequests(); });
        requests.start(200);
        TCustomForm* main = Application()->MainForm();
        if (auto* pellam = dynamic_cast<TPellamMainForm*>(main)) {
            pellam->OnMenusChanged = [pellam](TObject*) {
                // The zero timer puts off the rebuild until the running handler has returned. By
                // then the form may be gone, hence the comparison before it is used.
                QTimer::singleShot(0, [pellam] {
                    if (PellamMainForm() == pellam)
                        refreshVclMenuBar(*pellam);
                });
            };
            // The capture copies the earlier handler before the assignment replaces it, so both
            // run.
            pellam->OnShow = [pellam, previous = pellam->OnShow](TObject* sender) {
                if (previous)
                    previous(sender);
                QTimer::singleShot(0, [pellam] {
                    if (PellamMainForm() == pellam)
                        refreshVclMenuBar(*pellam);
                });
            };
        }
        if (main && !hidden)
            main->Show();
        // If start already ended the program, the loop is skipped and the code is 0.
        code = Application()->Terminated() ? 0 : runEventLoop();
    }
    finish();
    uninstallVclFrontEnd();
    uninstallFrontEnd();
    return code;
}

} // namespace uiqt
