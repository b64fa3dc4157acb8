#include "ui/qt/BrannockWindow.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/Wnd.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"
#include "desktop/shell/CoolBarScene.h"
#include "ui/qt/CoolBarWidget.h"
#include "ui/qt/FrontEnd.h"
#include "desktop/shell/ListBarScene.h"
#include "ui/qt/ListBarWidget.h"
#include "ui/qt/ListWindowWidget.h"
#include "desktop/shell/StatusBarScene.h"
#include "ui/qt/StatusBarWidget.h"
#include "ui/qt/UtilityPanelWidget.h"
#include "ui/qt/VclForms.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <utility>
#include <vector>

namespace uiqt {

namespace {

// A bar of the main window's bottom edge: no title, not movable or closable.
QDockWidget* bottomDock(FrameWindow& window, const QString& title, const QString& name)
{
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    return dock;
}

// The limits of the drag of a bottom bar's strip, in the bar widget's coordinates: the frame's
// limits, where the window's client area stands for the frame's and the central widget for its
// MDI client area.
std::function<void(int&, int&)> stripLimits(FrameWindow& window, QWidget* bar,
                                            std::function<void(int, int, int&, int&)> limits)
{
    return [&window, bar, limits = std::move(limits)](int& lower, int& upper) {
        const QWidget* mdi = window.centralWidget();
        const int mdiTop = mdi ? mdi->mapTo(&window, QPoint(0, 0)).y() : 0;
        limits(mdiTop, window.height(), lower, upper);
        const int top = bar->mapTo(&window, QPoint(0, 0)).y();
        lower -= top;
        upper -= top;
    };
}

} // namespace

void dockBrannockBars(FrameWindow& window, const BrannockBars& bars)
{
    // What follows the frame's bar commands (they show and hide the bars).
    std::vector<std::function<void()>> followers;
    // The widgets below show models the frame owns (its cool bar, list bar, list window and
    // status bar): they go with the frame, before its models are destroyed.
    std::vector<QPointer<QWidget>> shown;
    if (coolbar::Source* cool = bars.coolbar ? bars.coolbar() : nullptr) {
        auto* strip = new QToolBar(QStringLiteral("Cool Bar"), &window);
        shown.emplace_back(strip);
        strip->setObjectName(QStringLiteral("brannock-coolbar"));
        strip->setMovable(false);
        strip->setFloatable(false);
        strip->addWidget(new CoolBarWidget(*cool, strip));
        window.addToolBar(Qt::TopToolBarArea, strip);
    }
    if (bars.statusScene) {
        auto* status = new StatusBarWidget(bars.statusScene, window.statusBar(), bars.statusMouse);
        shown.emplace_back(status);
        if (bars.statusWatch)
            bars.statusWatch([status = QPointer<QWidget>(status)] {
                if (status)
                    status->update();
            });
    }
    if (bars.listWindowHeight) {
        QDockWidget* dock = bottomDock(window, QStringLiteral("List Window"), QStringLiteral("brannock-listwindow"));
        shown.emplace_back(dock);
        auto* list = new ListWindowWidget(bars.listWindowHeight, bars.listWindowTrack, dock);
        if (bars.listWindowLimits)
            list->setTrackLimits(stripLimits(window, list, bars.listWindowLimits));
        dock->setWidget(list);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        if (bars.listWindowRows) {
            list->showRows(bars.listWindowRows());
            if (bars.listWindowWatch)
                bars.listWindowWatch([list, rows = bars.listWindowRows] { list->showRows(rows()); });
        }
        followers.push_back([dock, list, visible = bars.listWindowVisible] {
            list->follow();
            dock->setVisible(visible && visible());
        });
    }
    if (bars.utilityHeight) {
        QDockWidget* dock = bottomDock(window, QStringLiteral("Utility Panel"), QStringLiteral("brannock-utilitypanel"));
        shown.emplace_back(dock);
        auto* panel = new UtilityPanelWidget({bars.utilityHeight, bars.utilityLayout, bars.utilityTrack, bars.utilityTabs,
                                              bars.utilityFloatingSize, bars.utilityFloatingResized},
                                             dock);
        if (bars.utilityLimits)
            panel->setTrackLimits(stripLimits(window, panel, bars.utilityLimits));
        dock->setWidget(panel);
        if (bars.utilityFloatingSize) {
            // It floats, and docks again only along the bottom edge. Floating it has a caption to
            // move it by (a double click there docks it again); docked it has none.
            dock->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
            dock->setAllowedAreas(Qt::BottomDockWidgetArea);
            QWidget* noCaption = dock->titleBarWidget();
            panel->toggleFloating = [dock] { dock->setFloating(!dock->isFloating()); };
            QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [dock, panel, noCaption](bool floating) {
                dock->setTitleBarWidget(floating ? nullptr : noCaption);
                if (noCaption)
                    noCaption->setVisible(!floating);
                panel->setFloating(floating);
                // The floating window takes the panel's floating size once it stands on its own.
                if (floating)
                    QTimer::singleShot(0, dock, [dock, panel] {
                        if (dock->isFloating())
                            dock->resize(dock->size() - panel->size() + panel->sizeHint());
                    });
            });
        }
        // Its own row of the bottom edge, below the list window's.
        window.addDockWidget(Qt::BottomDockWidgetArea, dock, Qt::Vertical);
        followers.push_back([dock, panel, visible = bars.utilityVisible] {
            panel->follow();
            dock->setVisible(visible && visible());
        });
    }
    if (listbar::Source* source = bars.listbar ? bars.listbar() : nullptr) {
        auto* dock = new QDockWidget(QStringLiteral("List Bar"), &window);
        dock->setObjectName(QStringLiteral("brannock-listbar"));
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        dock->setTitleBarWidget(new QWidget(dock));
        shown.emplace_back(dock);
        auto* widget = new ListBarWidget(*source, dock);
        // As wide as the model docks it; a height of its own too: without one the dock's least
        // height would be negative.
        widget->followWidth();
        widget->setMinimumHeight(1);
        dock->setWidget(widget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        followers.push_back([dock, widget, visible = bars.listbarVisible] {
            widget->followWidth();
            dock->setVisible(!visible || visible());
        });
    }
    window.whenFrameDestroyed([shown, watch = bars.watch] {
        if (watch)
            watch(nullptr);
        for (const QPointer<QWidget>& w : shown)
            delete w.data();
    });
    if (followers.empty())
        return;
    auto followAll = [followers] {
        for (const auto& f : followers)
            f();
    };
    followAll();
    if (bars.watch)
        bars.watch(followAll);
}

namespace {

bool platformPointAt(QWidget* under, QPoint global, POINT& screen)
{
    for (QWidget* w = under; w; w = w->parentWidget())
        if (auto* view = dynamic_cast<DrawView*>(w); view && view->window() && view->hwnd()) {
            const QPoint local = view->viewport()->mapFromGlobal(global);
            screen = POINT{local.x(), local.y()};
            view->window()->ClientToScreen(&screen);
            return true;
        }
    CWnd* main = AfxGetMainWnd();
    if (!under || !main || !main->m_hWnd || !dynamic_cast<FrameWindow*>(under->window()))
        return false;
    CRect rect;
    main->GetWindowRect(&rect);
    screen = POINT{rect.left, rect.top};
    return true;
}

} // namespace

bool pointerPosition(POINT& screen)
{
    const QPoint global = QCursor::pos();
    return platformPointAt(QApplication::widgetAt(global), global, screen);
}

int runBrannockProgram(int argc, char** argv, const std::function<CFrameWnd*()>& start, const std::function<void()>& finish,
                       const BrannockBars& bars, int width, int height)
{
    return runFrameProgram(
        argc, argv, "Corvane Fenwold",
        [&] {
            // The forms of the libraries the desktop loads (the field file importer's units and
            // set-up forms) are shown as the desktop's own windows are.
            installVclFrontEnd();
            return start();
        },
        [&] {
            if (bars.watch)
                bars.watch(nullptr);
            if (bars.listWindowWatch)
                bars.listWindowWatch(nullptr);
            if (bars.statusWatch)
                bars.statusWatch(nullptr);
            finish();
            uninstallVclFrontEnd();
        },
        width, height, [&](FrameWindow& window) { dockBrannockBars(window, bars); });
}

} // namespace uiqt
