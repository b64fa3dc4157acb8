// A tool bar floated by the program shows floating, its buttons in the rows the bar wrapped them
// into, and follows the model as it is narrowed, closed and docked again (offscreen).
#include "ui/qt/FrameWindow.h"

#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks in both directions that a floated tool bar and its Qt window agree. Calls on the frame go
// into the model and are read back from the dock widget, while closing or moving the dock widget
// is read back from the model's bar. Both tests load the same dialog resources into CUiResources,
// which outlives a single test, so they reset it before and after. Events are processed after the
// changes, before the widgets are looked at.
constexpr UINT kFloatFrameId = 30200;  // IDR_TESTFRAME of the test resources
constexpr UINT kFloatMeasure = 32771;  // ID_TOOL_MEASURE

class FtFrame : public CFrameWnd {
    DECLARE_DYNCREATE(FtFrame)
public:
    CToolBar m_toolBar;
    int measures = 0;
    int OnCreate(void* cs)
    {
        // The bar is made as a child of the frame, so the base class has to finish first; -1 from
        // here makes the creation fail.
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(kFloatFrameId)) return -1;
        m_toolBar.SetWindowText("Tools");
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        return 0;
    }
    void OnMeasure() { ++measures; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(FtFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(FtFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(kFloatMeasure, OnMeasure)
END_MESSAGE_MAP()

class FtApp : public CWinApp {
public:
    FtApp() : CWinApp("Floating Tool Bar Test") {}
};

// The buttons of the floating bar's window by row.
std::vector<std::vector<QToolButton*>> FloatingRows(QDockWidget* dock)
{
    std::vector<std::vector<QToolButton*>> rows;
    auto* grid = dock->widget() ? qobject_cast<QGridLayout*>(dock->widget()->layout()) : nullptr;
    // A dock without a content widget or with another layout gives no rows, which the caller sees
    // as a size mismatch rather than a crash.
    if (!grid) return rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        std::vector<QToolButton*> row;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QLayoutItem* item = grid->itemAtPosition(r, c))
                if (auto* b = qobject_cast<QToolButton*>(item->widget())) row.push_back(b);
        // Grid rows without a tool button are left out, so that a row's index counts the rows that
        // hold buttons.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

TEST(FloatingToolBarTest, ABarFloatedByTheProgramShowsFloatingInTheRowsOfItsLayout)
{
    CUiResources::Reset();
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/platform/mfc/tests/data/TestDialogs.ui", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_NE(CUiResources::AddText(text.str(), "TestDialogs.ui", &error), nullptr) << error;
    FtApp app;
    auto* frame = new FtFrame;
    ASSERT_TRUE(frame->LoadFrame(kFloatFrameId));
    app.m_pMainWnd = frame;
    {
        // The inner block ends the Qt window before the resources are reset at the end of the
        // test.
        uiqt::FrameWindow window(frame);
        window.show();
        QToolBar* docked = window.toolBar(AFX_IDW_TOOLBAR);
        ASSERT_NE(docked, nullptr);
        EXPECT_EQ(window.floatingToolBar(AFX_IDW_TOOLBAR), nullptr);

        frame->FloatControlBar(&frame->m_toolBar, CPoint(300, 200));
        QApplication::processEvents();
        QDockWidget* floating = window.floatingToolBar(AFX_IDW_TOOLBAR);
        ASSERT_NE(floating, nullptr);
        EXPECT_TRUE(floating->isFloating());
        EXPECT_TRUE(floating->isVisible());
        EXPECT_FALSE(docked->isVisible());
        EXPECT_EQ(floating->windowTitle(), QStringLiteral("Tools"));
        // Unwrapped: the six buttons in one row, each the command's one action.
        std::vector<std::vector<QToolButton*>> rows = FloatingRows(floating);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 6u);
        // The separator makes no button, so New, Open and Save take indexes 0 to 2 and the measure
        // command is at 3.
        EXPECT_EQ(rows[0][3]->defaultAction(), window.action(kFloatMeasure));
        rows[0][3]->click();
        EXPECT_EQ(frame->measures, 1);

        // The user narrows the mini frame: the rows follow the bar's wrapping.
        frame->m_toolBar.GetMiniFrame()->UserResize(60 + 6, FALSE);
        QApplication::processEvents();
        rows = FloatingRows(floating);
        std::vector<size_t> counts;
        for (const auto& row : rows) counts.push_back(row.size());
        // The expected counts come from the bar's own item rectangles instead of fixed numbers. A
        // button with a new top starts a row: tops of 0, 0, 0, 22, 22, 22 would give 3 and 3.
        std::vector<size_t> expected;
        // A start value that differs from the first button's top, so that a row exists before
        // back() is used.
        int top = -1;
        for (int i = 0; i < frame->m_toolBar.GetCount(); ++i) {
            CRect r;
            frame->m_toolBar.GetItemRect(i, &r);
            // Separators have no button in the grid, and skipping them before top is updated keeps
            // them from starting a row.
            if (frame->m_toolBar.GetItemID(i) == ID_SEPARATOR) continue;
            if (r.top != top) expected.push_back(0);
            top = r.top;
            ++expected.back();
        }
        // Without this, a bar that stayed in one row would pass the comparison below.
        EXPECT_GT(expected.size(), 1u);
        EXPECT_EQ(counts, expected);

        // Closing its window hides the bar in the model; showing the bar shows it again.
        floating->close();
        QApplication::processEvents();
        EXPECT_FALSE(frame->m_toolBar.IsVisible());
        EXPECT_FALSE(floating->isVisible());
        frame->ShowControlBar(&frame->m_toolBar, TRUE, FALSE);
        QApplication::processEvents();
        // The same dock widget comes back, so the pointer fetched after floating still holds.
        EXPECT_TRUE(floating->isVisible());

        // Docked again, the bar is back in the main window.
        frame->DockControlBar(&frame->m_toolBar, AFX_IDW_DOCKBAR_TOP);
        QApplication::processEvents();
        EXPECT_FALSE(floating->isVisible());
        EXPECT_TRUE(docked->isVisible());

        // The frame goes while the Qt window still exists, and the events this leaves are handled
        // before the window ends.
        frame->DestroyWindow();
        QApplication::processEvents();
    }
    CUiResources::Reset();
}

TEST(FloatingToolBarTest, AFloatingBarTheUserMovesStaysWhereItWasPut)
{
    CUiResources::Reset();
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/platform/mfc/tests/data/TestDialogs.ui", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_NE(CUiResources::AddText(text.str(), "TestDialogs.ui", &error), nullptr) << error;
    FtApp app;
    auto* frame = new FtFrame;
    ASSERT_TRUE(frame->LoadFrame(kFloatFrameId));
    app.m_pMainWnd = frame;
    {
        uiqt::FrameWindow window(frame);
        window.show();
        frame->FloatControlBar(&frame->m_toolBar, CPoint(300, 200));
        QApplication::processEvents();
        QDockWidget* floating = window.floatingToolBar(AFX_IDW_TOOLBAR);
        ASSERT_NE(floating, nullptr);
        EXPECT_EQ(floating->pos(), QPoint(300, 200));

        // The user drags the window: the bar's floating position follows (the bar state saves it).
        floating->move(420, 260);
        QApplication::processEvents();
        EXPECT_EQ(frame->m_toolBar.GetFloatPosition(), CPoint(420, 260));
        EXPECT_TRUE(frame->m_toolBar.IsFloating());

        // The next placement of the bar leaves it there.
        frame->ShowControlBar(&frame->m_toolBar, TRUE, FALSE);
        frame->RecalcLayout();
        QApplication::processEvents();
        // A placement that used the program's first point would put the window back at 300, 200.
        EXPECT_EQ(floating->pos(), QPoint(420, 260));
        EXPECT_TRUE(floating->isVisible());

        frame->DestroyWindow();
        QApplication::processEvents();
    }
    CUiResources::Reset();
}

} // namespace
