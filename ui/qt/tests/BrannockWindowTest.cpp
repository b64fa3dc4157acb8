// The desktop application's window under Qt's offscreen platform: the main frame's window with its
// menu and the list bar docked beside it, which the frame's command shows and hides.
#include "ui/qt/BrannockWindow.h"

#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "ui/qt/FrameWindow.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>

TEST(BrannockWindow, MainWindowWithTheListBar)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    auto* window = new uiqt::FrameWindow(frame);
    uiqt::BrannockBars bars;
    bars.listbar = [&]() -> listbar::Source* { return frame->ListbarView(); };
    bars.listbarVisible = [&] { return frame->ListbarVisible(); };
    bars.watch = [&](std::function<void()> changed) { frame->barsChanged = std::move(changed); };
    uiqt::dockBrannockBars(*window, bars);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();
    auto* dock = static_cast<QObject*>(window)->findChild<QDockWidget*>(QStringLiteral("brannock-listbar"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    ASSERT_NE(window->action(brannock::ID_PROJECT_OPEN), nullptr);
    frame->SendMessage(WM_COMMAND, brannock::ID_VIEW_LISTBAR, 0);
    QApplication::processEvents();
    EXPECT_FALSE(dock->isVisible());
    frame->SendMessage(WM_COMMAND, brannock::ID_VIEW_LISTBAR, 0);
    EXPECT_TRUE(dock->isVisible());
    frame->barsChanged = nullptr;
    delete window;
}
