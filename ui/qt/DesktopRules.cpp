// The desktop framework's window rules over Qt's activation.
#include "ui/qt/DesktopRules.h"

#include "ui/qt/DialogWidget.h"

#include "framework/app/tDialog.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace uiqt {

namespace {

// The shown widget of the open semi-modal dialog, if any.
QDialog* SemiModalWidget()
{
    if (!tSemiModality::IsSemiModal()) return nullptr;
    CWnd* dialog = tSemiModality::TheDialog();
    auto* frontEnd = dynamic_cast<QtFrontEnd*>(&AfxGetFrontEnd());
    QDialog* widget = dialog && frontEnd ? frontEnd->ModelessWidget(*dialog) : nullptr;
    return widget && widget->isVisible() ? widget : nullptr;
}

void ActivateSemiModal()
{
    if (QDialog* widget = SemiModalWidget()) {
        widget->raise();
        widget->activateWindow();
    }
}

// Whether the pointer is on the main window's menu bar.
bool OnMenuBar(QMainWindow* window)
{
    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    return bar && bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(QCursor::pos()));
}

// Watches main windows being activated and their menus closing.
class DesktopActivationFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* modal = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Hide &&
            (qobject_cast<QMenu*>(watched) || (modal && modal->isWindow() && modal->windowModality() != Qt::NonModal))) {
            // The menu loop has ended (no other menu is open), or a modal window the user answered
            // (a question of the command chosen) has gone: the semi-modal dialog is active again,
            // unless another modal window is before the user.
            if (!SemiModalWidget()) return false;
            QTimer::singleShot(0, this, [] {
                if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget()) ActivateSemiModal();
            });
            return false;
        }
        auto* window = qobject_cast<QMainWindow*>(watched);
        if (event->type() != QEvent::WindowActivate || !window) return false;
        if (!SemiModalWidget()) return false;
        // A click on the menu bar opens its menu: the frame keeps the activation while the
        // menu is open.
        if (OnMenuBar(window) || qobject_cast<QMenu*>(QApplication::activePopupWidget())) return false;
        // The frame shows itself inactive; the dialog takes the activation.
        ActivateSemiModal();
        return false;
    }
};

QPointer<DesktopActivationFilter> g_desktopFilter;

} // namespace

void installDesktopRules()
{
    if (g_desktopFilter || !qApp) return;
    g_desktopFilter = new DesktopActivationFilter;
    g_desktopFilter->setParent(qApp);
    qApp->installEventFilter(g_desktopFilter);
}

void uninstallDesktopRules()
{
    if (!g_desktopFilter) return;
    if (qApp) qApp->removeEventFilter(g_desktopFilter);
    delete g_desktopFilter;
}

} // namespace uiqt
