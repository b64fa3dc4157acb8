#include "ui/qt/vesqor/VesqorQt.h"

#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "road/shell/PellamMain.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SingleInstance.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace uiqt {

namespace {

QString Text(const std::string& s) { return QString::fromUtf8(s.c_str(), static_cast<int>(s.size())); }

void AddItems(QWidget* menu, TMenuItem& items);

// A sub-menu filled from its item each time it opens, so that it shows the current states.
void FillSubMenu(QMenu* sub, TMenuItem* item)
{
    sub->clear();
    AddItems(sub, *item);
}

void AddItems(QWidget* menu, TMenuItem& items)
{
    for (int i = 0; i < items.Count(); ++i) {
        TMenuItem* item = items.Items(i);
        if (!item->Visible)
            continue;
        if (item->IsLine()) {
            if (auto* m = qobject_cast<QMenu*>(menu))
                m->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = nullptr;
            if (auto* bar = qobject_cast<QMenuBar*>(menu))
                sub = bar->addMenu(Text(item->Caption));
            else
                sub = static_cast<QMenu*>(menu)->addMenu(Text(item->Caption));
            sub->setEnabled(item->Enabled);
            FillSubMenu(sub, item);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, item] {
                // The menu's own opening handler (the Edit menu chooses its target).
                if (item->OnClick)
                    item->OnClick(item);
                FillSubMenu(sub, item);
            });
            continue;
        }
        QAction* a = nullptr;
        if (auto* bar = qobject_cast<QMenuBar*>(menu))
            a = bar->addAction(Text(item->Caption));
        else
            a = static_cast<QMenu*>(menu)->addAction(Text(item->Caption));
        a->setEnabled(item->Enabled);
        a->setCheckable(item->Checked);
        a->setChecked(item->Checked);
        if (item->ShortCut)
            a->setShortcut(QKeySequence(Text(ShortCutToText(item->ShortCut))));
        a->setStatusTip(Text(item->Hint));
        QObject::connect(a, &QAction::triggered, a, [item] {
            // Queued: the command may close the menu's window.
            QTimer::singleShot(0, [item] { item->Click(); });
        });
    }
}

} // namespace

void refreshVesqorMenuBar(TCustomForm& form)
{
    QWidget* w = vclFormWidget(form);
    if (!w || !w->layout())
        return;
    auto* bar = qobject_cast<QMenuBar*>(w->layout()->menuBar());
    if (!bar) {
        bar = new QMenuBar(w);
        w->layout()->setMenuBar(bar);
    }
    bar->clear();
    if (form.Menu())
        AddItems(bar, form.Menu()->Items());
}

int runVesqorProgram(int argc, char** argv, const std::function<bool(bool& hidden)>& start,
                     const std::function<void()>& finish)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Vesqor");
    QApplication::setQuitOnLastWindowClosed(false);
    installVclFrontEnd();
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
        QTimer requests;
        QObject::connect(&requests, &QTimer::timeout, [] { ProcessInstanceRequests(); });
        requests.start(200);
        TCustomForm* main = Application()->MainForm();
        if (auto* pellam = dynamic_cast<TPellamMainForm*>(main)) {
            pellam->OnMenusChanged = [pellam](TObject*) {
                QTimer::singleShot(0, [pellam] {
                    if (PellamMainForm() == pellam)
                        refreshVesqorMenuBar(*pellam);
                });
            };
            pellam->OnShow = [pellam, previous = pellam->OnShow](TObject* sender) {
                if (previous)
                    previous(sender);
                QTimer::singleShot(0, [pellam] {
                    if (PellamMainForm() == pellam)
                        refreshVesqorMenuBar(*pellam);
                });
            };
        }
        if (main && !hidden)
            main->Show();
        code = Application()->Terminated() ? 0 : runEventLoop();
    }
    finish();
    uninstallVclFrontEnd();
    uninstallFrontEnd();
    return code;
}

} // namespace uiqt
