// Control bars on screen: a panel with a tab window docked and floated by the model and by the
// user, its state restored in a new window; tool tips of tool bar buttons and of a tool tip
// control (offscreen; the QApplication is QtFrontEndTest.cpp's environment).
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/TabWindow.h"
#include "ui/qt/TipWindow.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TabWnd.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include <memory>

namespace {

enum : UINT { BW_MEASURE = 33011, BW_PLAIN, BW_PANEL = 33300 };

// A bottom panel holding a tab window, sized as panels are: across the frame when docked.
class BwPanel : public CControlBar {
public:
    BOOL Create(CFrameWnd* frame)
    {
        if (!CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS, BW_PANEL)) return FALSE;
        SetWindowText("Utilities");
        if (!tabs.Create(this)) return FALSE;
        for (int i = 0; i < 2; ++i) {
            pages[i] = std::make_unique<CWnd>();
            if (!pages[i]->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, 100 + i)) return FALSE;
        }
        tabs.AddTab(pages[0].get(), "Log");
        tabs.AddTab(pages[1].get(), "Find");
        EnableDocking(CBRS_ALIGN_BOTTOM);
        return TRUE;
    }
    CSize CalcDynamicLayout(int, DWORD mode) override
    {
        return (mode & LM_HORZDOCK) ? CSize(32767, 74) : CSize(400, 74);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    SECTabWnd tabs;
    std::unique_ptr<CWnd> pages[2];
};

struct BwFrame {
    CFrameWnd* frame = new CFrameWnd;
    CToolBar tools;
    BwPanel panel;
    BwFrame()
    {
        EXPECT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        EXPECT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS));
        const UINT ids[] = {BW_MEASURE, BW_PLAIN};
        tools.SetButtons(ids, 2);
        EXPECT_TRUE(panel.Create(frame));
        frame->DockControlBar(&panel);
    }
};

class BarWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        strings_.Set(BW_MEASURE, "Measure a distance\nMeasure");
        strings_.Set(BW_PLAIN, "Plain");
        tResourceModules::SetResourceHandle(&strings_);
        app_.SetRegistryKey("Survey Maker");
    }
    void TearDown() override
    {
        QToolTip::hideText();
        QApplication::processEvents();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        tResourceModules::SetResourceHandle(nullptr);
        win::RegistryStore::erase();
    }

    static QToolButton* ButtonOf(QToolBar* bar, UINT id)
    {
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == id) return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        return nullptr;
    }

    // Tips fade out: waits until none shows.
    static void HideTip()
    {
        QToolTip::hideText();
        QElapsedTimer wait;
        wait.start();
        while (QToolTip::isVisible() && wait.elapsed() < 3000) QTest::qWait(20);
    }

    // The tip a rest of the mouse on the button shows (empty: none).
    static QString TipOf(QToolButton* button)
    {
        HideTip();
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    tStringTable strings_;
    CWinApp app_{"Bar Windows Test"};
};

TEST_F(BarWindowsTest, APanelWithTabsDocksFloatsAndKeepsItsState)
{
    BwFrame model;
    auto window = std::make_unique<uiqt::FrameWindow>(model.frame);
    window->resize(700, 500);
    window->show();

    QDockWidget* dock = window->dockBar(BW_PANEL);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Utilities"));
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    auto* tabs = dynamic_cast<uiqt::TabWindow*>(dock->widget());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Log"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Find"));
    EXPECT_EQ(tabs->page(1)->window(), model.panel.pages[1].get());
    // The user's tab reaches the model, the model's tab reaches the screen.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(model.panel.tabs.GetActiveTab(), 1);
    model.panel.tabs.ActivateTab(0);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Floated by the model: a floating dock widget of the mini frame's size.
    model.frame->FloatControlBar(&model.panel, CPoint(50, 60));
    ASSERT_NE(model.panel.GetMiniFrame(), nullptr);
    EXPECT_TRUE(dock->isFloating());
    CRect mini;
    model.panel.GetMiniFrame()->GetWindowRect(&mini);
    EXPECT_EQ(dock->width(), mini.Width());
    EXPECT_GE(dock->height(), mini.Height()); // no lower than the tabs need
    EXPECT_EQ(tabs->count(), 2); // the tabs came along

    // Docked and floated again by the user: the model follows.
    dock->setFloating(false);
    EXPECT_FALSE(model.panel.IsFloating());
    EXPECT_EQ(model.panel.GetMiniFrame(), nullptr);
    EXPECT_EQ(model.panel.GetParent(), model.frame);
    dock->setFloating(true);
    EXPECT_TRUE(model.panel.IsFloating());
    ASSERT_NE(model.panel.GetMiniFrame(), nullptr);
    model.frame->FloatControlBar(&model.panel, CPoint(120, 90));

    // The bar state saved as the shell does, and restored into a new frame and window.
    model.frame->SaveBarState("Mainframe");
    window.reset();
    model.frame->DestroyWindow();

    BwFrame again;
    auto second = std::make_unique<uiqt::FrameWindow>(again.frame);
    second->show();
    again.frame->LoadBarState("Mainframe");
    QDockWidget* restored = second->dockBar(BW_PANEL);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isFloating());
    EXPECT_EQ(restored->pos(), QPoint(120, 90));
    EXPECT_TRUE(restored->isVisible());
    second.reset();
    again.frame->DestroyWindow();
}

TEST_F(BarWindowsTest, ToolTipsShowTheTextsTheModelsGive)
{
    BwFrame model;
    auto window = std::make_unique<uiqt::FrameWindow>(model.frame);
    window->show();
    QToolBar* bar = window->toolBar(AFX_IDW_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    QToolButton* measure = ButtonOf(bar, BW_MEASURE);
    QToolButton* plain = ButtonOf(bar, BW_PLAIN);
    ASSERT_NE(measure, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(TipOf(measure), QStringLiteral("Measure"));
    EXPECT_EQ(TipOf(plain), QString()); // its string has no line break: no tip

    // A tool tip control over a tab's window shows its tip over that window's view.
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(model.panel.pages[0].get()));
    uiqt::TipWindow shown(&tips);
    tips.AddTool(model.panel.pages[0].get(), "Messages of the last import");
    HideTip();
    ASSERT_TRUE(tips.Hover(model.panel.pages[0].get(), CPoint(5, 5)));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Messages of the last import"));
    tips.Pop();
    QElapsedTimer wait;
    wait.start();
    while (QToolTip::isVisible() && wait.elapsed() < 3000) QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible());
    // Hovering again shows it again; the control going hides it.
    ASSERT_TRUE(tips.Hover(model.panel.pages[0].get(), CPoint(5, 5)));
    EXPECT_TRUE(QToolTip::isVisible());
    window.reset();
    model.frame->DestroyWindow();
}

} // namespace
