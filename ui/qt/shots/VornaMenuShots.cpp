// Pictures of the coordinate system editor's record menus: the right button's menu on a datum
// transformation group, on an ellipsoid and on an empty part of the ellipsoid list, and the menu bar's Item menu
// while the coordinate system groups are listed. Nothing is chosen from them. Last, an ellipsoid
// hidden and the hidden records listed (in a temporary copy of the seed).
//   uiqt_vorna_menu_shots <seed database> <folder for the pictures>
// Run it under a virtual screen (xvfb-run). The settings go to a temporary folder.
#include "ui/qt/shots/VornaEditorShots.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "platform/win/Registry.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorna_menu_shots {

using vorna_editor_shots::pause;

// The window with the pop-up menu open `ms` from now painted over it; the menu is then closed.
void shootPopup(uiqt::FrameWindow& window, int ms, const std::string& file, int& failures)
{
    QTimer::singleShot(ms, [&window, file, &failures] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) {
            std::fprintf(stderr, "no menu for %s\n", file.c_str());
            ++failures;
            return;
        }
        QImage picture = window.grab().toImage();
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(popup->pos()), popup->grab());
        painter.end();
        if (!picture.save(QString::fromStdString(file)))
            ++failures;
        popup->close();
    });
}

bool shootItemMenu(uiqt::FrameWindow& window, const std::string& file)
{
    QMenu* item = nullptr;
    for (QAction* a : window.menuBar()->actions())
        if (a->text().remove('&') == QStringLiteral("Item") && a->menu())
            item = a->menu();
    if (!item)
        return false;
    QImage picture = window.grab().toImage();
    item->popup(window.mapToGlobal(window.menuBar()->actionGeometry(item->menuAction()).bottomLeft()));
    pause(300);
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(item->pos()), item->grab());
    painter.end();
    item->hide();
    return picture.save(QString::fromStdString(file));
}

}  // namespace vorna_menu_shots

int main(int argc, char** argv)
{
    using namespace vorna_menu_shots;
    return vorna_editor_shots::run(
        argc, argv, "uiqt_vorna_menu_shots",
        [](CVornaApp& app, CMainFrame& frame, uiqt::FrameWindow& window, const std::string& folder, int& failures) {
            CVornaListView* view = frame.ListView();
            if (!view) {
                ++failures;
                return;
            }
            // The coordinate system groups: the Item menu holds the group's item menu.
            view->SelectTab(0);
            pause(300);
            if (!shootItemMenu(window, folder + "/item-menu-coordinate-system-group.png"))
                ++failures;
            // The right button on the second datum transformation group.
            view->SelectTab(2);
            pause(300);
            shootPopup(window, 400, folder + "/context-menu-datum-group.png", failures);
            view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 30 + 20 + 2 + 18 + 6));
            // The right button on an ellipsoid (Properties the default item), then below them.
            view->SelectTab(3);
            pause(300);
            shootPopup(window, 400, folder + "/context-menu-ellipsoid.png", failures);
            view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 30 + 20 + 2 + 2 * 18 + 6));
            pause(300);
            shootPopup(window, 400, folder + "/context-menu-ellipsoids-empty.png", failures);
            view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 400));
            window.grab().save(QString::fromStdString(folder + "/after-menus.png"));
            // The second ellipsoid hidden (what depends on it too), then the hidden records
            // listed: drawn grey.
            app.Document()->SetConfirmDependants(
                [](const std::string&, const std::string&, const tRecordListPair&) { return true; });
            view->SelectLeft(1);
            frame.SendMessage(WM_COMMAND, 32779, 0);
            frame.SendMessage(WM_COMMAND, 32774, 0);
            pause(300);
            window.grab().save(QString::fromStdString(folder + "/hidden-records-shown.png"));
            // Nothing is saved.
            app.Document()->SetModifiedFlag(false);
        });
}
