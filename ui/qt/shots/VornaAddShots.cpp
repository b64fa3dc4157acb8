// Pictures of the coordinate system editor's add commands: the Edit menu open (and its Add
// Coordinate System submenu), the ellipsoid dialog that Add Ellipsoid opens, the coordinate system
// group choice of Add Coordinate System and the new transverse Mercator coordinate system's sheet
// that follows it. Every dialog is cancelled once pictured: nothing is added.
//   uiqt_vorna_add_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "geodesy/csdb/CsdInterfaces.h"
#include "ui/qt/shots/VornaEditorShots.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/MainFrame.h"
#include "platform/win/Registry.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorna_add_shots {

using vorna_editor_shots::pause;

// Pictures the modal dialog open `ms` from now; `act` may then work it (true when it closed it),
// else it is cancelled.
void shootModal(int ms, const std::string& file, int& failures, std::function<bool(QDialog&)> act = {})
{
    QTimer::singleShot(ms, [file, &failures, act] {
        QDialog* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!w)
            w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) {
            std::fprintf(stderr, "no dialog for %s\n", file.c_str());
            ++failures;
            return;
        }
        if (!w->grab().save(QString::fromStdString(file)))
            ++failures;
        if (!act || !act(*w))
            w->reject();
    });
}

QMenu* menuNamed(QList<QAction*> actions, const QString& text)
{
    for (QAction* a : actions)
        if (a->text().remove('&') == text && a->menu())
            return a->menu();
    return nullptr;
}

// The window with the Edit menu open over it (and the submenu, when given).
bool shootEditMenu(uiqt::FrameWindow& window, const std::string& file, const QString& submenu = {})
{
    QMenu* edit = menuNamed(window.menuBar()->actions(), QStringLiteral("Edit"));
    if (!edit)
        return false;
    QImage picture = window.grab().toImage();
    const QRect item = window.menuBar()->actionGeometry(edit->menuAction());
    edit->popup(window.mapToGlobal(item.bottomLeft()));
    pause(300);
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(edit->pos()), edit->grab());
    if (!submenu.isEmpty()) {
        QMenu* sub = menuNamed(edit->actions(), submenu);
        if (!sub)
            return false;
        const QRect at = edit->actionGeometry(sub->menuAction());
        edit->setActiveAction(sub->menuAction());
        sub->popup(edit->mapToGlobal(at.topRight()));
        pause(300);
        painter.drawPixmap(window.mapFromGlobal(sub->pos()), sub->grab());
        sub->hide();
    }
    edit->hide();
    painter.end();
    return picture.save(QString::fromStdString(file));
}

}  // namespace vorna_add_shots

int main(int argc, char** argv)
{
    using namespace vorna_add_shots;
    return vorna_editor_shots::run(
        argc, argv, "uiqt_vorna_add_shots",
        [](CVornaApp&, CMainFrame& frame, uiqt::FrameWindow& window, const std::string& folder, int& failures) {
            if (!shootEditMenu(window, folder + "/edit-menu.png"))
                ++failures;
            if (!shootEditMenu(window, folder + "/edit-menu-add-coordinate-system.png",
                               QStringLiteral("Add Coordinate System")))
                ++failures;
            // Add Ellipsoid: the ellipsoid dialog over the ellipsoids tab.
            shootModal(400, folder + "/add-ellipsoid.png", failures);
            frame.SendMessage(WM_COMMAND, 32829, 0);
            // Add Coordinate System > Transverse Mercator: the group, then the new record's sheet.
            shootModal(400, folder + "/add-zone-group-choice.png", failures, [&](QDialog& d) {
                auto* list = d.findChild<QListWidget*>();
                if (!list || list->count() == 0)
                    return false;
                // A selected row becomes the dialog's choice when it turns current.
                list->setCurrentRow(-1);
                list->item(0)->setSelected(true);
                list->setCurrentRow(0);
                shootModal(1000, folder + "/add-transverse-mercator.png", failures);
                for (QPushButton* b : d.findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("OK")) {
                        b->click();
                        return true;
                    }
                return false;
            });
            frame.SendMessage(WM_COMMAND, 32840, 0);
            window.grab().save(QString::fromStdString(folder + "/after-add-commands.png"));
        });
}
