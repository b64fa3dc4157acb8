#include "ui/qt/BrannockWindow.h"

#include "platform/mfc/Frame.h"
#include "platform/win/Messages.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/CoolBarScene.h"
#include "ui/qt/CoolBarWidget.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/ListBarScene.h"
#include "ui/qt/ListBarWidget.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QToolBar>

namespace uiqt {

void dockBrannockBars(FrameWindow& window, const BrannockBars& bars)
{
    if (coolbar::Source* cool = bars.coolbar ? bars.coolbar() : nullptr) {
        auto* strip = new QToolBar(QStringLiteral("Cool Bar"), &window);
        strip->setObjectName(QStringLiteral("brannock-coolbar"));
        strip->setMovable(false);
        strip->setFloatable(false);
        strip->addWidget(new CoolBarWidget(*cool, strip));
        window.addToolBar(Qt::TopToolBarArea, strip);
    }
    listbar::Source* source = bars.listbar ? bars.listbar() : nullptr;
    if (!source)
        return;
    auto* dock = new QDockWidget(QStringLiteral("List Bar"), &window);
    dock->setObjectName(QStringLiteral("brannock-listbar"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    auto* widget = new ListBarWidget(*source, dock);
    widget->setMinimumWidth(190);
    dock->setWidget(widget);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto follow = [dock, visible = bars.listbarVisible] { dock->setVisible(!visible || visible()); };
    follow();
    if (bars.watch)
        bars.watch(follow);
}

int runBrannockProgram(int argc, char** argv, const std::function<CFrameWnd*()>& start, const std::function<void()>& finish,
                       const BrannockBars& bars, int width, int height)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Fenwold"));
    installFrontEnd();
    int code = 1;
    if (CFrameWnd* frame = start()) {
        auto* window = new FrameWindow(frame);
        window->setAttribute(Qt::WA_DeleteOnClose);
        dockBrannockBars(*window, bars);
        CRect placed;
        frame->GetWindowRect(&placed);
        if (placed.IsRectEmpty())
            window->resize(width, height);
        window->showAtModelPlacement();
        code = runEventLoop();
        if (CFrameWnd* still = window->frame())
            still->SendMessage(WM_CLOSE);
    }
    if (bars.watch)
        bars.watch(nullptr);
    finish();
    uninstallFrontEnd();
    return code;
}

} // namespace uiqt
