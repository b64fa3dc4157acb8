// The desktop framework's window rules over Qt's activation.
#include "ui/qt/DesktopRules.h"

#include "ui/qt/DialogWidget.h"

#include "framework/app/tDialog.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

namespace uiqt {

namespace {

// Watches main windows being activated.
class DesktopActivationFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate || !qobject_cast<QMainWindow*>(watched)) return false;
        if (!tSemiModality::IsSemiModal()) return false;
        CWnd* dialog = tSemiModality::TheDialog();
        auto* frontEnd = dynamic_cast<QtFrontEnd*>(&AfxGetFrontEnd());
        QDialog* widget = dialog && frontEnd ? frontEnd->ModelessWidget(*dialog) : nullptr;
        if (!widget || !widget->isVisible()) return false;
        // The frame shows itself inactive; the dialog takes the activation.
        widget->raise();
        widget->activateWindow();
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
