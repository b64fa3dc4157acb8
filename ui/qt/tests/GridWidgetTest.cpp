// Grid windows in the Qt front end (offscreen): the model's cells show in the table view, and
// clicks and keys on the view reach the grid as window messages, so the grid's events run in the
// same order as headless.
#include "ui/qt/DialogWidget.h"
#include "ui/qt/GridWidget.h"

#include "base/gridctl/tests/GridTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <functional>

namespace gridwidget_test {
using namespace gridctl_test;

void SendClick(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF p(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

void SendKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

QString Shown(uiqt::GridWidget& w, ROWCOL row, ROWCOL col)
{
    QAbstractItemModel* m = w.view()->model();
    const QRect r = w.cellRect(row, col);
    const QModelIndex index = w.view()->indexAt(r.center());
    return m->data(index, Qt::DisplayRole).toString();
}

class GridWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing another test left in the thread's queue (a quit) may end the dialog.
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
        ASSERT_TRUE(LoadGridDialogs(UIQT_GRID_TEST_UI));
    }
    void TearDown() override { CUiResources::Reset(); }

    // Shows the dialog modeless and runs the step on its widget, then destroys the dialog.
    // Answers whether the step ran.
    static bool RunShown(CDialog& dlg, const std::function<void(uiqt::DialogWidget&)>& step)
    {
        if (!dlg.Create(IDD_GRIDS)) return false;
        dlg.ShowWindow(SW_SHOW);
        auto* front = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
        auto* w = front ? dynamic_cast<uiqt::DialogWidget*>(front->ModelessWidget(dlg)) : nullptr;
        bool ran = false;
        if (w) {
            QApplication::processEvents();
            step(*w);
            ran = true;
        }
        dlg.DestroyWindow();
        return ran;
    }
};

TEST_F(GridWidgetTest, CellsShowTheModelAndTypingRunsTheGridsEvents)
{
    GridTestDialog dlg;
    const bool ran = RunShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* grid = dynamic_cast<uiqt::GridWidget*>(w.widgetFor(IDC_VALUES));
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(dynamic_cast<uiqt::GridWidget*>(w.widgetFor(IDC_NAMES)), nullptr);
        TestGrid& g = dlg.values;
        // A value set in the model shows in its cell; the hidden column takes no room.
        g.SetValueRange(CGXRange(1, COL_NAME), "CEDAR");
        EXPECT_EQ(Shown(*grid, 1, COL_NAME), QStringLiteral("CEDAR"));
        EXPECT_EQ(grid->cellRect(1, COL_HIDDEN).width(), 0);
        EXPECT_EQ(grid->cellRect(3, COL_NOTE).height(), g.GetRowHeight(3) + g.GetRowHeight(4));
        g.events.clear();
        // A click makes the cell current; typed keys open its editor.
        QWidget* viewport = grid->view()->viewport();
        SendClick(viewport, grid->cellRect(2, COL_NAME).center());
        SendKey(grid->view(), Qt::Key_E, QStringLiteral("E"));
        auto* editor = qobject_cast<QLineEdit*>(grid->editor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("E"));
        SendKey(editor, Qt::Key_L, QStringLiteral("L"));
        SendKey(editor, Qt::Key_M, QStringLiteral("M"));
        SendKey(editor, Qt::Key_Return);
        EXPECT_EQ(grid->editor(), nullptr);
        SendClick(viewport, grid->cellRect(3, COL_HEIGHT).center());
        EXPECT_EQ(g.GetValueRowCol(2, COL_NAME), "ELM");
        EXPECT_EQ(Shown(*grid, 2, COL_NAME), QStringLiteral("ELM"));
        EXPECT_EQ(g.events, (std::vector<std::string>{"moved(2,1)", "start(2,1)", "validate(2,1)", "end-changed(2,1)",
                                                      "moved(3,2)"}));
        // A refused text keeps its cell current and its editor open.
        SendClick(viewport, grid->cellRect(4, COL_NAME).center());
        SendKey(grid->view(), Qt::Key_ParenLeft, QStringLiteral("("));
        SendClick(viewport, grid->cellRect(5, COL_NAME).center());
        ROWCOL row = 0;
        ROWCOL col = 0;
        g.GetCurrentCell(row, col);
        EXPECT_EQ(row, 4u);
        EXPECT_NE(grid->editor(), nullptr);
        SendKey(qobject_cast<QLineEdit*>(grid->editor()), Qt::Key_Escape);
        EXPECT_EQ(grid->editor(), nullptr);
    });
    EXPECT_TRUE(ran);
}

TEST_F(GridWidgetTest, DropDownCheckBoxAndHeaderButtonTakeTheirClicks)
{
    GridTestDialog dlg;
    // More rows than the grid shows, so that it has rows to scroll to.
    dlg.rows = 40;
    const bool ran = RunShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* grid = dynamic_cast<uiqt::GridWidget*>(w.widgetFor(IDC_VALUES));
        ASSERT_NE(grid, nullptr);
        TestGrid& g = dlg.values;
        QWidget* viewport = grid->view()->viewport();
        g.events.clear();
        SendClick(viewport, grid->cellRect(3, COL_TYPE).center());
        auto* box = qobject_cast<QComboBox*>(grid->editor());
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 3);
        box->showPopup();
        EXPECT_TRUE(g.ShouldDiscardNcActivate());
        box->hidePopup();
        emit box->activated(1);
        SendKey(box, Qt::Key_Return);
        EXPECT_EQ(g.GetValueRowCol(3, COL_TYPE), "B - Supplementary");
        SendClick(viewport, grid->cellRect(1, COL_USE).center());
        EXPECT_EQ(g.GetValueRowCol(1, COL_USE), "1");
        SendClick(viewport, grid->cellRect(0, COL_HEIGHT).center());
        EXPECT_EQ(g.events, (std::vector<std::string>{"moved(3,4)", "start(3,4)", "pick(3,4)=B - Supplementary",
                                                      "validate(3,4)", "end-changed(3,4)", "moved(1,3)",
                                                      "checkbox(1,3)=1", "button(0,2)"}));
        // The scroll bar scrolls the model; the view follows it.
        g.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        EXPECT_EQ(g.GetTopRow(), 2u);
        EXPECT_EQ(Shown(*grid, 2, COL_HEIGHT), QStringLiteral("10.2"));
        EXPECT_TRUE(grid->cellRect(1, COL_HEIGHT).isEmpty());
    });
    EXPECT_TRUE(ran);
}

// A drop-down cell that is current but not edited drops its list down on screen by F4 and by
// Alt+Down, as a click on it does.
TEST_F(GridWidgetTest, DropDownCellsDropTheirListByKeys)
{
    GridTestDialog dlg;
    const bool ran = RunShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* grid = dynamic_cast<uiqt::GridWidget*>(w.widgetFor(IDC_VALUES));
        ASSERT_NE(grid, nullptr);
        TestGrid& g = dlg.values;
        const struct {
            const char* name;
            int key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{"F4", Qt::Key_F4, Qt::NoModifier}, {"Alt+Down", Qt::Key_Down, Qt::AltModifier}};
        for (const auto& k : keys) {
            SCOPED_TRACE(k.name);
            g.TransferCurrentCell(false);
            ASSERT_TRUE(g.SetCurrentCell(3, COL_TYPE));
            QApplication::processEvents();
            ASSERT_EQ(grid->editor(), nullptr);
            grid->view()->setFocus();
            QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
            QCoreApplication::sendEvent(grid->view(), &press);
            QApplication::processEvents();
            auto* box = qobject_cast<QComboBox*>(grid->editor());
            ASSERT_NE(box, nullptr) << "the key opened no list editor";
            EXPECT_TRUE(box->view()->isVisible()) << "the list did not drop down";
            ROWCOL row = 0, col = 0;
            g.GetCurrentCell(row, col);
            EXPECT_EQ(row, 3u);
            box->hidePopup();
            SendKey(box, Qt::Key_Escape);
        }
    });
    EXPECT_TRUE(ran);
}

// A double click opens the cell's editor; a key typed at once, before anything else has run, goes
// where the keyboard is and reaches the cell's text, after the text the cell held.
TEST_F(GridWidgetTest, AKeyTypedJustAfterTheDoubleClickIsKept)
{
    GridTestDialog dlg;
    const bool ran = RunShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* grid = dynamic_cast<uiqt::GridWidget*>(w.widgetFor(IDC_VALUES));
        ASSERT_NE(grid, nullptr);
        TestGrid& g = dlg.values;
        g.SetValueRange(CGXRange(2, COL_NAME), "CEDAR");
        QWidget* viewport = grid->view()->viewport();
        const QPointF at(grid->cellRect(2, COL_NAME).center());
        const QPointF global(viewport->mapToGlobal(at));
        const auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &e);
        };
        mouse(QEvent::MouseButtonPress, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, Qt::NoButton);
        QWidget* keyboard = QApplication::focusWidget();
        ASSERT_NE(keyboard, nullptr);
        SendKey(keyboard, Qt::Key_S, QStringLiteral("S"));
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(grid->editor());
        ASSERT_NE(editor, nullptr) << "the double click opened no editor";
        EXPECT_EQ(editor->text(), QStringLiteral("CEDARS"));
        SendKey(editor, Qt::Key_Return);
        EXPECT_EQ(g.GetValueRowCol(2, COL_NAME), "CEDARS");
    });
    EXPECT_TRUE(ran);
}

// On a busy machine the program's idle time can come between the two clicks of a double click: the
// first click's editor is then open when the second click comes, and the double click lands on the
// editor. It leaves the caret behind the cell's text as well (not the word selected), and a key
// typed at once adds to the text; a double click in an editor opened a while ago selects its word.
TEST_F(GridWidgetTest, ADoubleClickLandingOnTheEditorItsFirstClickOpenedKeepsTheCaretBehindTheText)
{
    GridTestDialog dlg;
    const bool ran = RunShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* grid = dynamic_cast<uiqt::GridWidget*>(w.widgetFor(IDC_VALUES));
        ASSERT_NE(grid, nullptr);
        TestGrid& g = dlg.values;
        g.SetValueRange(CGXRange(2, COL_NAME), "CEDAR");
        QWidget* viewport = grid->view()->viewport();
        const QPointF at(grid->cellRect(2, COL_NAME).center());
        const auto mouse = [&](QWidget* target, QPointF where, QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent e(type, where, target->mapToGlobal(where), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &e);
        };
        const auto afterTheDoubleClickTime = [] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < QApplication::doubleClickInterval() + 50)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        };
        // A first click makes the cell current, a second one on it opens its editor; then the idle
        // time's refresh shows the editor before the click after it.
        for (int click = 0; click < 2 && !grid->editor(); ++click) {
            mouse(viewport, at, QEvent::MouseButtonPress, Qt::LeftButton);
            mouse(viewport, at, QEvent::MouseButtonRelease, Qt::NoButton);
            grid->refresh(0);
            if (!grid->editor()) afterTheDoubleClickTime();
        }
        auto* editor = qobject_cast<QLineEdit*>(grid->editor());
        ASSERT_NE(editor, nullptr) << "a click on the current cell opened no editor";
        // (The toolkit hands the second press to the widget under the pointer, then the double click.)
        const QPointF inside(editor->rect().center());
        mouse(editor, inside, QEvent::MouseButtonPress, Qt::LeftButton);
        mouse(editor, inside, QEvent::MouseButtonDblClick, Qt::LeftButton);
        mouse(editor, inside, QEvent::MouseButtonRelease, Qt::NoButton);
        QWidget* keyboard = QApplication::focusWidget();
        ASSERT_NE(keyboard, nullptr);
        SendKey(keyboard, Qt::Key_S, QStringLiteral("S"));
        QApplication::processEvents();
        EXPECT_EQ(editor->text(), QStringLiteral("CEDARS"));
        // Later, a double click in the open editor is the editor's own: it selects the word.
        afterTheDoubleClickTime();
        mouse(editor, inside, QEvent::MouseButtonPress, Qt::LeftButton);
        mouse(editor, inside, QEvent::MouseButtonDblClick, Qt::LeftButton);
        mouse(editor, inside, QEvent::MouseButtonRelease, Qt::NoButton);
        EXPECT_EQ(editor->selectedText(), QStringLiteral("CEDARS"));
        SendKey(editor, Qt::Key_Escape);
    });
    EXPECT_TRUE(ran);
}

} // namespace gridwidget_test
