// The desktop application's window under Qt's offscreen platform: the main frame's window with its
// menu and the list bar docked beside it, which the frame's command shows and hides.
#include "ui/qt/BrannockWindow.h"
#include "platform/mfc/Frame.h"

#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/ListBarWidget.h"
#include "ui/qt/OutlookBarWidget.h"
#include "ui/qt/ListWindowWidget.h"
#include "platform/mfc/TabWnd.h"
#include "ui/qt/TabWindow.h"
#include "ui/qt/UtilityPanelWidget.h"

#include <QtWidgets/QTabWidget>
#include "desktop/shell/tListWindow.h"

#include "desktop/shell/tStatusBar.h"
#include "engine/db/KodrinClient.h"
#include "ui/qt/DrawView.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtTest/QTest>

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

// While the data engine waits for the coordinate system component the wait cursor shows; when the
// component's own window changed the cursor, the pointer coming back over the main window brings
// the wait cursor back, and nothing of it stays once the wait ends.
TEST(BrannockWindow, ThePointerBackOverTheWindowShowsTheWaitCursorWhileTheEngineWaits)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    auto* window = new uiqt::FrameWindow(shell.Frame());
    window->resize(600, 400);
    window->show();
    QApplication::processEvents();
    const auto pointerComesBack = [&] {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(window, &enter);
    };
    pointerComesBack();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "not waiting";

    KodrinClient::SetWaitingForVorna(1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor(); // the component's window took the cursor
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pointerComesBack();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    KodrinClient::SetWaitingForVorna(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pointerComesBack();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    delete window;
}

TEST(BrannockWindow, ThePointerIsTakenToThePlatformsScreenForTheStatusBar)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    auto* window = new uiqt::FrameWindow(frame);
    uiqt::BrannockBars bars;
    bars.listbar = [&]() -> listbar::Source* { return frame->ListbarView(); };
    uiqt::dockBrannockBars(*window, bars);
    // A view widget showing a window of the frame (the status bar will do: any window with a place).
    CWnd* shown = frame->StatusBar();
    ASSERT_TRUE(shown && shown->m_hWnd);
    auto* view = new uiqt::DrawView(window);
    view->bindWindow(shown, shown->m_hWnd);
    view->setGeometry(300, 200, 120, 80);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();

    QCursor::setPos(view->viewport()->mapToGlobal(QPoint(5, 7)));
    if (QCursor::pos() != view->viewport()->mapToGlobal(QPoint(5, 7)))
        GTEST_SKIP() << "this Qt platform cannot place the pointer";
    POINT at{};
    ASSERT_TRUE(uiqt::pointerPosition(at));
    POINT expected{5, 7};
    shown->ClientToScreen(&expected);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);

    // Over the list bar: a point of the main frame, which is a window of the application.
    auto* dock = static_cast<QObject*>(window)->findChild<QDockWidget*>(QStringLiteral("brannock-listbar"));
    ASSERT_NE(dock, nullptr);
    QCursor::setPos(dock->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(uiqt::pointerPosition(at));
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    EXPECT_EQ(at.x, frameRect.left);
    EXPECT_EQ(at.y, frameRect.top);
    EXPECT_NE(tStatusBar::WindowAtPoint(at), nullptr);

    // Outside the application's windows the position is not known.
    QCursor::setPos(window->mapToGlobal(QPoint(2000, 2000)));
    EXPECT_FALSE(uiqt::pointerPosition(at));
    view->bindWindow(nullptr, nullptr);
    delete window;
}

// The list window's strip dragged far up stops 20 pixels below the top of the MDI client area,
// as the list window's own limits say; the list window is then as tall as the drag made it.
TEST(BrannockWindow, TheListWindowsDragStopsBelowTheTopOfTheViews)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    if (!frame->ListWindowVisible())
        frame->SendMessage(WM_COMMAND, brannock::ID_VIEW_LISTWINDOW, 0);
    ASSERT_TRUE(frame->ListWindowVisible());
    auto* window = new uiqt::FrameWindow(frame);
    uiqt::BrannockBars bars;
    bars.listWindowHeight = [&] { return frame->ListWindow()->DockedHeight(); };
    bars.listWindowTrack = [&](int dy) { frame->ListWindow()->SplitterEndTrack(dy); };
    bars.listWindowVisible = [&] { return frame->ListWindowVisible(); };
    bars.listWindowLimits = [](int mdiClientTop, int frameClientBottom, int& lower, int& upper) {
        tListWindow::SplitterLimits(mdiClientTop, frameClientBottom, lower, upper);
    };
    uiqt::dockBrannockBars(*window, bars);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();
    auto* dock = static_cast<QObject*>(window)->findChild<QDockWidget*>(QStringLiteral("brannock-listwindow"));
    ASSERT_NE(dock, nullptr);
    auto* list = dynamic_cast<uiqt::ListWindowWidget*>(dock->widget());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_NE(window->centralWidget(), nullptr);
    const int start = frame->ListWindow()->DockedHeight();
    const int mdiTop = window->centralWidget()->mapTo(window, QPoint(0, 0)).y();
    const int listTop = list->mapTo(window, QPoint(0, 0)).y();
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(100, 2));
    QTest::mouseMove(list, QPoint(100, -2000));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(100, -2000));
    const int dy = (mdiTop + 20 - listTop) - 2;
    EXPECT_LT(dy, 0);
    EXPECT_EQ(frame->ListWindow()->DockedHeight(), start - dy);
    delete window;
}

// The list bar is as wide as its model docks it. Its strip dragged 30 pixels right widens it by 30;
// dragged far left the drag line stops 20 pixels right of the window's left edge, as the list
// bar's own limits say, and a press left of the strip drags nothing.
TEST(BrannockWindow, TheListBarsSplitterDragsItsWidth)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    tListbarView* model = frame->ListbarView();
    ASSERT_NE(model, nullptr);
    auto* window = new uiqt::FrameWindow(frame);
    uiqt::BrannockBars bars;
    bars.listbar = [&]() -> listbar::Source* { return frame->ListbarView(); };
    uiqt::dockBrannockBars(*window, bars);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();
    auto* dock = static_cast<QObject*>(window)->findChild<QDockWidget*>(QStringLiteral("brannock-listbar"));
    ASSERT_NE(dock, nullptr);
    auto* bar = dynamic_cast<uiqt::ListBarWidget*>(dock->widget());
    ASSERT_NE(bar, nullptr);
    const int start = model->DockedWidth();
    EXPECT_EQ(bar->width(), start);
    const auto drag = [&](int from, int to) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(from, 100));
        QTest::mouseMove(bar, QPoint(to, 100));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(to, 100));
        QApplication::processEvents();
    };
    const int strip = bar->width() - 2;
    drag(strip, strip + 30);
    EXPECT_EQ(model->DockedWidth(), start + 30);
    EXPECT_EQ(bar->width(), start + 30);
    // The outlook bar inside follows the new width.
    EXPECT_EQ(bar->outlookBar()->width(), start + 30 - 15);

    drag(10, 60);
    EXPECT_EQ(model->DockedWidth(), start + 30);

    const int left = bar->mapTo(window, QPoint(0, 0)).x();
    const int wide = model->DockedWidth();
    drag(bar->width() - 2, -2000);
    EXPECT_EQ(model->DockedWidth(), wide + (20 - left) - (wide - 2));
    EXPECT_EQ(bar->width(), model->DockedWidth());
    delete window;
}

// The utility panel shows and hides with the frame's command; it holds its tab window inside the
// strip along its top edge; its strip dragged 30 pixels up makes it 30 pixels taller, and dragged
// far up stops 20 pixels below the top of the MDI client area, as the panel's limits say.
TEST(BrannockWindow, TheUtilityPanelShowsAndItsStripDragsItsHeight)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    tUtilityPanel* model = frame->UtilityPanel();
    ASSERT_NE(model, nullptr);
    auto* window = new uiqt::FrameWindow(frame);
    uiqt::BrannockBars bars;
    bars.utilityHeight = [&] { return model->Sizes().dockedHeight; };
    bars.utilityLayout = [](int width, int height, RECT& tab, RECT& splitter) { tUtilityPanel::Layout(width, height, tab, splitter); };
    bars.utilityTrack = [&](int dy) { model->SplitterEndTrack(dy); };
    bars.utilityLimits = [](int mdiClientTop, int frameClientBottom, int& lower, int& upper) {
        tUtilityPanel::SplitterLimits(mdiClientTop, frameClientBottom, lower, upper);
    };
    bars.utilityVisible = [&] { return frame->UtilityPanelVisible(); };
    bars.utilityTabs = [&] { return model->TabWindow(); };
    bars.watch = [&](std::function<void()> changed) { frame->barsChanged = std::move(changed); };
    uiqt::dockBrannockBars(*window, bars);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();
    auto* dock = static_cast<QObject*>(window)->findChild<QDockWidget*>(QStringLiteral("brannock-utilitypanel"));
    ASSERT_NE(dock, nullptr);
    auto* panel = dynamic_cast<uiqt::UtilityPanelWidget*>(dock->widget());
    ASSERT_NE(panel, nullptr);
    // The frame's creation made the panel's tab window, and the panel shows that tab window.
    ASSERT_NE(model->TabWindow(), nullptr);
    EXPECT_EQ(model->TabWindow()->GetDlgCtrlID(), static_cast<int>(tUtilityPanel::kTabWindowId));
    auto* tabs = dynamic_cast<uiqt::TabWindow*>(panel->tabWindow());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->model(), model->TabWindow());
    const bool shownAtStart = frame->UtilityPanelVisible();
    EXPECT_EQ(dock->isVisible(), shownAtStart);
    frame->SendMessage(WM_COMMAND, brannock::ID_VIEW_UTILITY, 0);
    QApplication::processEvents();
    ASSERT_EQ(frame->UtilityPanelVisible(), !shownAtStart);
    if (!frame->UtilityPanelVisible()) {
        frame->SendMessage(WM_COMMAND, brannock::ID_VIEW_UTILITY, 0);
        QApplication::processEvents();
    }
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(panel->height(), 74);
    EXPECT_EQ(panel->tabWindow()->geometry(), QRect(3, 8, panel->width() - 6, 74 - 11));
    EXPECT_EQ(panel->splitter(), QRect(0, 0, panel->width(), 5));

    const auto drag = [&](int from, int to) {
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, from));
        QTest::mouseMove(panel, QPoint(100, to));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(100, to));
        QApplication::processEvents();
    };
    drag(2, -28);
    EXPECT_EQ(model->Sizes().dockedHeight, 104);
    EXPECT_EQ(panel->height(), 104);
    EXPECT_EQ(panel->tabWindow()->height(), 104 - 11);
    // A press on the tab window drags nothing.
    drag(40, -100);
    EXPECT_EQ(model->Sizes().dockedHeight, 104);

    const int mdiTop = window->centralWidget()->mapTo(window, QPoint(0, 0)).y();
    const int panelTop = panel->mapTo(window, QPoint(0, 0)).y();
    drag(2, -2000);
    const int dy = (mdiTop + 20 - panelTop) - 2;
    EXPECT_LT(dy, 0);
    EXPECT_EQ(model->Sizes().dockedHeight, 104 - dy);
    EXPECT_EQ(panel->height(), 104 - dy);

    frame->SendMessage(WM_COMMAND, brannock::ID_VIEW_UTILITY, 0);
    QApplication::processEvents();
    EXPECT_FALSE(dock->isVisible());
    frame->barsChanged = nullptr;
    delete window;
}

// A double click on the utility panel's face takes it off the bottom edge at its floating size;
// the user's resize of the floating panel is kept as its docked height and width too, so a
// double click docking it again gives it the height it floated at.
TEST(BrannockWindow, TheUtilityPanelFloatsAndItsFloatingSizeIsKept)
{
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    tUtilityPanel* model = frame->UtilityPanel();
    auto* window = new uiqt::FrameWindow(frame);
    uiqt::BrannockBars bars;
    bars.utilityHeight = [&] { return model->Sizes().dockedHeight; };
    bars.utilityLayout = [](int width, int height, RECT& tab, RECT& splitter) { tUtilityPanel::Layout(width, height, tab, splitter); };
    bars.utilityTrack = [&](int dy) { model->SplitterEndTrack(dy); };
    bars.utilityFloatingSize = [&] { return model->CalcDynamicLayout(-1, LM_MRUWIDTH); };
    bars.utilityFloatingResized = [&](int length, bool vertical) { model->CalcDynamicLayout(length, vertical ? LM_LENGTHY : 0); };
    bars.utilityVisible = [] { return true; };
    bars.utilityTabs = [&] { return model->TabWindow(); };
    uiqt::dockBrannockBars(*window, bars);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();
    auto* dock = static_cast<QObject*>(window)->findChild<QDockWidget*>(QStringLiteral("brannock-utilitypanel"));
    ASSERT_NE(dock, nullptr);
    auto* panel = dynamic_cast<uiqt::UtilityPanelWidget*>(dock->widget());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->allowedAreas(), Qt::BottomDockWidgetArea);
    // The strip and the tab window take no double click.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(100, 2));
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(100, 40));
    QApplication::processEvents();
    EXPECT_FALSE(dock->isFloating());
    // The face left of the tab window does.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(1, 40));
    QApplication::processEvents();
    ASSERT_TRUE(dock->isFloating());
    EXPECT_TRUE(panel->isFloating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->size() == QSize(400, 74); }, 2000)) << panel->size().width() << "x"
                                                                                         << panel->size().height();
    // The user makes it 60 pixels taller and 100 wider.
    dock->resize(dock->size() + QSize(100, 60));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->size() == QSize(500, 134); }, 2000));
    EXPECT_EQ(model->Sizes().floatingHeight, 134);
    EXPECT_EQ(model->Sizes().dockedHeight, 134);
    EXPECT_EQ(model->Sizes().floatingWidth, 500);
    EXPECT_EQ(model->Sizes().dockedWidth, 500);
    EXPECT_EQ(panel->tabWindow()->geometry(), QRect(3, 8, 500 - 6, 134 - 11));
    // Docked again at the bottom, with the height it floated at.
    dock->setFloating(false);
    QApplication::processEvents();
    EXPECT_FALSE(panel->isFloating());
    EXPECT_EQ(panel->height(), 134);
    delete window;
}
