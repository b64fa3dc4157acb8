// The list bar widgets over the list bar's models: they open and close offscreen, follow the model's
// layout, paint thumbnails and hand clicks to the models.
#include "ui/qt/ListBarWidget.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/CGfxOutBarCtrl.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tNavigatorWindow.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"
#include "ui/qt/NavigatorWidget.h"
#include "ui/qt/OutlookBarWidget.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <string>
#include <vector>

TEST(ListBarWidgetTest, OpensFollowsTheModelAndCloses)
{
    suite_testing::TempDir home;
    win::RegistryStore::erase();
    tDesktop::Reset();
    tAppConfig::Initialise();
    tOSDirectory::Initialise(tString(home.file("brannock").c_str()));
    tOSDirectory::SetCurrentProject(home.path().c_str());
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    tDorxQuastelDrawing model;
    tQuastelEntity line;
    line.kind = tQuastelEntity::Line;
    line.colour = 0x0000FF;
    line.coords = {{0, 0}, {100, 100}};
    model.AddEntity(line);
    tSurveyPlanView plan(&model);
    plan.SetDeviceSize(300, 300);
    plan.ZoomToExtent(model.BoundingBox(), 0.1);
    {
        tListbarView view;
        view.SetMainWindow(frame.GetSafeHwnd());
        view.Create(180, 600);
        uiqt::ListBarWidget widget(view);
        widget.resize(180, 600);
        widget.show();
        QCoreApplication::processEvents();
        // No project: the bar takes the whole height, the navigator is hidden.
        const RECT bar = view.BarRect();
        EXPECT_EQ(widget.outlookBar()->geometry(), QRect(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top));
        EXPECT_TRUE(widget.outlookBar()->isVisible());
        EXPECT_FALSE(widget.navigator()->isVisible());
        const QImage shot = widget.outlookBar()->grab().toImage();
        EXPECT_EQ(shot.size(), widget.outlookBar()->size());

        // A click on the first item (new project) sends its command to the main window.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        const RECT icon = view.Bar().ItemIconRect(0, 0);
        QTest::mouseClick(widget.outlookBar(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
        ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(msg.wParam, 104u);
        // The press took the keyboard focus; the hand shows over a folder button, not over items.
        EXPECT_EQ(widget.focusWidget(), widget.outlookBar());
        RECT folder{};
        ASSERT_TRUE(view.Bar().FolderRect(0, folder));
        QTest::mouseMove(widget.outlookBar(), QPoint((folder.left + folder.right) / 2, (folder.top + folder.bottom) / 2));
        EXPECT_EQ(widget.outlookBar()->cursor().shape(), Qt::PointingHandCursor);
        {
            // The hot button's bottom and right edges are deeper: an outer line in the dark edge
            // colour and an inner one in the folder edge colour; pressed, the button has a dark
            // edge over a highlight and inside it a folder edge over the face.
            const QColor dark(64, 64, 64), edge(128, 128, 128), face(212, 208, 200), highlight(255, 255, 255);
            const int mid = (folder.top + folder.bottom) / 2;
            QImage hot = widget.outlookBar()->grab().toImage();
            EXPECT_EQ(hot.pixelColor(folder.right - 1, mid), dark);
            EXPECT_EQ(hot.pixelColor(folder.right - 2, mid), edge);
            EXPECT_EQ(hot.pixelColor(folder.left, mid), highlight);
            QTest::mousePress(widget.outlookBar(), Qt::LeftButton, Qt::NoModifier, QPoint((folder.left + folder.right) / 2, mid));
            QImage pressed = widget.outlookBar()->grab().toImage();
            EXPECT_EQ(pressed.pixelColor(folder.left, mid), dark);
            EXPECT_EQ(pressed.pixelColor(folder.left + 1, mid), edge);
            EXPECT_EQ(pressed.pixelColor(folder.right - 1, mid), highlight);
            EXPECT_EQ(pressed.pixelColor(folder.right - 2, mid), face);
            QTest::mouseRelease(widget.outlookBar(), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
        }
        QTest::mouseMove(widget.outlookBar(), QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
        EXPECT_EQ(widget.outlookBar()->cursor().shape(), Qt::ArrowCursor);

        // A project with a plan view: the navigator shows below the items and paints the thumbnail.
        tDataView::SetActiveView(&plan);
        view.ProjectOpened();
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget.navigator()->isVisible());
        EXPECT_EQ(widget.navigator()->size(), QSize(128, 128));
        const QImage nav = widget.navigator()->grab().toImage();
        int red = 0;
        for (int i = 0; i < 128; ++i) {
            for (int y = std::max(0, 125 - i); y <= std::min(127, 129 - i); ++y) {
                const QColor c = nav.pixelColor(i, y);
                if (c.red() > 100 && c.green() < 60 && c.blue() < 60) {
                    ++red;
                    break;
                }
            }
        }
        EXPECT_GT(red, 60);  // the diagonal line of the plan
        widget.close();
        QCoreApplication::processEvents();
    }
    tDataView::SetActiveView(nullptr);
    tListbarPostedText::Reset();
    frame.DestroyWindow();
    tOSDirectory::SetCurrentProject("");
    tAppConfig::Shutdown();
    tDesktop::Reset();
}

TEST(ListBarWidgetTest, AFolderClickSlidesTheButtonsOnScreen)
{
    CGfxOutBarCtrl bar;
    bar.Create(120, 300, CGfxOutBarCtrl::kAnimate);
    for (const char* name : {"A", "B", "C"}) bar.AppendFolder(name, 0);
    uiqt::OutlookBarWidget widget(bar);
    widget.resize(120, 300);
    widget.show();
    QCoreApplication::processEvents();
    RECT c{};
    ASSERT_TRUE(bar.FolderRect(2, c));
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint((c.left + c.right) / 2, (c.top + c.bottom) / 2));
    EXPECT_EQ(bar.SelectedFolder(), 2);
    EXPECT_TRUE(bar.Sliding());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.Sliding(); }, 2000));
    RECT b{};
    bar.FolderRect(1, b);
    EXPECT_EQ(bar.Describe().folders[1].rect.top, b.top);
}

// While a folder button or a scroll arrow is held, the bar swallows the keyboard: a shortcut of
// the window does not run and keys do not reach it, Escape alone goes on. An item's press, and
// the bar after the release, let keys through.
TEST(ListBarWidgetTest, AHeldFolderButtonOrArrowSwallowsEveryKeyButEscape)
{
    CGfxOutBarCtrl bar;
    bar.Create(120, 200, 0);
    bar.AppendFolder("A", 0);
    bar.AppendFolder("B", 0);
    for (int i = 0; i < 12; ++i) bar.InsertFolderItem(0, i, ("Item " + std::to_string(i)).c_str(), -1, 0);
    QWidget window;
    window.resize(120, 200);
    uiqt::OutlookBarWidget widget(bar, &window);
    widget.resize(120, 200);
    int shortcuts = 0;
    QAction save(&window);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(&save);
    QObject::connect(&save, &QAction::triggered, [&] { ++shortcuts; });
    struct Keys : QObject {
        std::vector<int> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control)
                seen.push_back(static_cast<QKeyEvent*>(e)->key());
            return false;
        }
    } keys;
    window.installEventFilter(&keys);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RECT folder{};
    ASSERT_TRUE(bar.FolderRect(1, folder));
    const outlook::Scene scene = bar.Describe();
    ASSERT_TRUE(scene.downArrow);
    const RECT down = scene.downRect;
    const RECT item = bar.ItemRect(0, 0);
    auto mid = [](const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    struct Case {
        const char* what;
        QPoint at;
        bool swallows;
    };
    const Case cases[] = {
        {"folder button", mid(folder), true},
        {"down arrow", mid(down), true},
        {"item", mid(item), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shortcuts = 0;
        keys.seen.clear();
        QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, c.at);
        ASSERT_TRUE(widget.hasFocus());
        QTest::keyClick(&widget, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&widget, Qt::Key_Down);
        QTest::keyClick(&widget, Qt::Key_Escape);
        EXPECT_EQ(shortcuts, c.swallows ? 0 : 1);
        const std::vector<int> reached = c.swallows ? std::vector<int>{Qt::Key_Escape} : std::vector<int>{Qt::Key_Down, Qt::Key_Escape};
        EXPECT_EQ(keys.seen, reached);
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
        // Let go, the bar passes the keyboard on again.
        QTest::keyClick(&widget, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(shortcuts, c.swallows ? 1 : 2);
    }
}
