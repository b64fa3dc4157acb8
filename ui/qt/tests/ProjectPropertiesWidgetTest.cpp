// The project properties sheet on screen: the document's command shows the subsystems' pages as
// tabs in store order, and the sheet's OK and Cancel buttons and its close box close it, in the
// program's own loop too.
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "framework/app/tTreeListBox.h"
#include "desktop/project/tOptionsProjectUnitsPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"

#include <QtCore/QPointer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kPropertiesCommand = 33176;

// A subsystem offering one framework page to the project properties sheet.
class SheetPageSubSystem : public tSubSystem {
public:
    // The tests create these with new and keep no pointer, so the base constructor is what enters
    // them in the store; the order of creation is the order of the tabs.
    explicit SheetPageSubSystem(UINT page) : tSubSystem(nullptr, nullptr), page_(page) {}
    // Makes a new page at each call, so a sheet opened a second time does not depend on the pages
    // of the one closed before.
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override
    {
        sheet->AddPage(new tOptionsPropertyPage(page_), true);
    }

private:
    UINT page_;
};

// Counts the visible top-level dialogs. The tests compare it with a count taken beforehand, so a
// dialog that was already showing does no harm.
int ShownDialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible())
            ++n;
    return n;
}

// The result of IsSemiModal is dropped: it is called because looking at the semi-modal windows
// lets closed ones go. The shell's messages, Qt's events and the pending framework work follow,
// and four rounds are made because work in one queue can post to another.
void SettleSheets(shell_test::Shell& shell)
{
    for (int i = 0; i < 4; ++i) {
        tSemiModality::IsSemiModal();
        shell.Pump();
        QApplication::processEvents();
        AfxPumpPending();
    }
}

} // namespace

TEST(ProjectPropertiesWidget, CommandShowsTheSubsystemsPagesAsTabsAndTheButtonsCloseIt)
{
    auto* qt = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(qt, nullptr);
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    shell_test::MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    // Declared after the shell, so it ends first, while the shell still exists.
    CFrontEndScope onScreen(*qt);
    const int before = ShownDialogs();

    // No subsystem offers a page (the desktop's own pages are not installed): nothing shows.
    shell.Frame()->SendMessage(WM_COMMAND, kPropertiesCommand, 0);
    SettleSheets(shell);
    EXPECT_EQ(ShownDialogs(), before);

    // Has to come before the captions are read below, since the results of FindDialog are used
    // without a test for null.
    ASSERT_TRUE(DesktopLoadResources());
    new SheetPageSubSystem(IDD_DESKTOP_VIEWGRID);  // the store owns them
    new SheetPageSubSystem(IDD_DESKTOP_DUPLICATES);
    const QStringList captions{QString::fromUtf8(CUiResources::FindDialog(IDD_DESKTOP_VIEWGRID)->caption.GetString()),
                               QString::fromUtf8(CUiResources::FindDialog(IDD_DESKTOP_DUPLICATES)->caption.GetString())};
    // The second round also shows that the sheet opens again after it was closed with OK, with the
    // same two tabs.
    for (const int button : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(button == PSBTN_OK ? "OK" : "Cancel");
        shell.Frame()->SendMessage(WM_COMMAND, kPropertiesCommand, 0);
        SettleSheets(shell);
        CWnd* sheet = tSemiModality::TheDialog();
        ASSERT_NE(sheet, nullptr);
        // To the front end a semi-modal sheet is a modeless window, so its widget is looked up
        // from the sheet.
        auto* widget = dynamic_cast<uiqt::SheetWidget*>(qt->ModelessWidget(*sheet));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        ASSERT_NE(widget->tabs(), nullptr);
        ASSERT_EQ(widget->tabs()->count(), 2);
        EXPECT_EQ(widget->tabs()->tabText(0).remove('&'), captions[0]);
        EXPECT_EQ(widget->tabs()->tabText(1).remove('&'), captions[1]);
        ASSERT_NE(widget->button(button), nullptr);
        widget->button(button)->click();
        SettleSheets(shell);
        EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
        EXPECT_EQ(ShownDialogs(), before);
    }
}

TEST(ProjectPropertiesWidget, TheSheetANewProjectOpensClosesInTheProgramsLoop)
{
    auto* qt = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(qt, nullptr);
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    shell_test::MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    CFrontEndScope onScreen(*qt);
    ASSERT_TRUE(DesktopLoadResources());
    new SheetPageSubSystem(IDD_DESKTOP_VIEWGRID);
    // The main frame's window runs the loop's idle passes, as in the program; nothing else looks
    // at the semi-modal windows here.
    uiqt::FrameWindow window(shell.Frame());
    window.show();
    // The value -1 stands for the close box, which has no button number; the test on how below
    // relies on the button numbers not being negative.
    for (const int how : {PSBTN_OK, PSBTN_CANCEL, -1}) {
        SCOPED_TRACE(how == PSBTN_OK ? "OK" : how == PSBTN_CANCEL ? "Cancel" : "close box");
        // As the new project command opens it: semi-modal, owned by the framework.
        auto* sheet = new tProjectPropertiesSheet(0, shell.Frame());
        // Returns with the sheet still open. The framework deletes the sheet after it closes, so
        // the pointer is not used past that point.
        ASSERT_TRUE(sheet->DoSemiModal());
        // Turns null when the widget is destroyed, which is what the wait below looks for; a plain
        // pointer would be left dangling.
        QPointer<QDialog> widget = qt->ModelessWidget(*sheet);
        ASSERT_FALSE(widget.isNull());
        EXPECT_TRUE(widget->isVisible());
        if (how < 0)
            widget->close();
        else
            dynamic_cast<uiqt::SheetWidget*>(widget.data())->button(how)->click();
        // Hiding and destroying are separate steps: the widget must still exist here, just off the
        // screen.
        EXPECT_FALSE(widget->isVisible()) << "the sheet leaves the screen at once";
        // Its window goes in an idle pass of the loop (and with it the widget).
        for (int wait = 0; wait < 100 && !widget.isNull(); ++wait) {
            // A real event loop runs for 10 ms at a time, up to 100 times, so about a second at
            // most. SettleSheets would spoil the test, as it looks at the semi-modal windows
            // itself and the loop's idle pass would no longer be what removes the sheet.
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(widget.isNull()) << "the closed sheet's window still lives";
    }
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
}

// The Units page on screen: every choice row takes an entry of its list picked by keys (F4, then
// Down or Up, then Enter) and the sheet stays open; after OK the sheet opened again shows every
// choice as stored.
TEST(ProjectPropertiesWidget, EveryChoiceRowOfTheUnitsPageTakesAnEntryPickedByKeys)
{
    auto* qt = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(qt, nullptr);
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Site");
    shell_test::MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    CFrontEndScope onScreen(*qt);
    // Offers the page numbered 2 and null for the others, so the Units page is the sheet's page 0,
    // where open() looks for it. The hook is shared state and is cleared at the end of the test.
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return which == 2 ? MakeProjectOptionPage(which, sheet) : nullptr;
    };
    // Opens the sheet by the command and returns the page's model with the tree that shows it.
    // Failures come back as null pointers for the caller to assert on, because a fatal assertion
    // cannot be used in a function that returns a value.
    const auto open = [&]() -> std::pair<tOptionsProjectUnitsPage*, QTreeWidget*> {
        shell.Frame()->SendMessage(WM_COMMAND, kPropertiesCommand, 0);
        SettleSheets(shell);
        auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
        if (!sheet) return {nullptr, nullptr};
        auto* page = dynamic_cast<tOptionsProjectUnitsPage*>(sheet->GetPage(0));
        auto* widget = dynamic_cast<uiqt::SheetWidget*>(qt->ModelessWidget(*sheet));
        if (!page || !widget || !widget->page()) return {page, nullptr};
        return {page, qobject_cast<QTreeWidget*>(widget->page()->widgetFor(1015))};
    };
    auto [page, tree] = open();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(tree, nullptr);
    // The keys go to the tree and the results are read from this list, so each check covers the
    // way from widget to model.
    tTreeListBox& list = page->List();
    // Indexed by node; an entry left empty marks a row that is not a choice, and the comparison at
    // the end passes over it.
    std::vector<std::string> picked(static_cast<size_t>(list.GetNodeCount()));
    int rows = 0;
    for (int i = 0; i < list.GetNodeCount(); ++i) {
        if (!(list.GetNode(i)->flags & TLF_CHOICE)) continue;
        SCOPED_TRACE(list.GetNode(i)->label.GetString());
        ++rows;
        tree->setFocus();
        // Node i of the list is top-level item i of the tree: the rows are taken as flat and in
        // the same order.
        tree->setCurrentItem(tree->topLevelItem(i));
        SettleSheets(shell);
        const std::string before = list.GetNode(i)->value.GetString();
        QTest::keyClick(tree, Qt::Key_F4);
        QApplication::processEvents();
        QComboBox* combo = nullptr;
        // Looks for a visible combo box, as one left from an earlier row may still be a child of
        // the viewport.
        for (QComboBox* c : tree->viewport()->findChildren<QComboBox*>())
            if (c->isVisible()) combo = c;
        ASSERT_NE(combo, nullptr) << "F4 opened no list";
        ASSERT_GT(combo->count(), 1);
        ASSERT_TRUE(combo->view()->isVisible()) << "the list did not drop down";
        // Takes the next entry, or the one before when the current entry is the last. With five
        // entries, index 1 goes Down to 2 and index 4 goes Up to 3. The check for more than one
        // entry ensures that there is a neighbour.
        const bool last = combo->currentIndex() + 1 >= combo->count();
        // Read before the keys are sent, because Enter closes the list and the combo box may go
        // with it.
        const std::string expected = combo->itemText(last ? combo->currentIndex() - 1 : combo->currentIndex() + 1).toStdString();
        QTest::keyClick(combo->view(), last ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        SettleSheets(shell);
        EXPECT_EQ(std::string(list.GetNode(i)->value.GetString()), expected);
        // Were the two equal, the check above would pass even if the keys had changed nothing.
        EXPECT_NE(expected, before);
        // Enter has to be used up by the open list; it must not go on to the sheet and close it.
        EXPECT_EQ(dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog()) != nullptr, true) << "the sheet closed";
        picked[static_cast<size_t>(i)] = expected;
    }
    // Guards against a loop that skipped its rows and so checked nothing.
    EXPECT_GT(rows, 20);
    // The sheet's OK stores them.
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    ASSERT_NE(sheet, nullptr);
    // After this click the page, tree and list of the first sheet are not used again; the picked
    // values are copies and outlast them.
    dynamic_cast<uiqt::SheetWidget*>(qt->ModelessWidget(*sheet))->button(PSBTN_OK)->click();
    SettleSheets(shell);
    ASSERT_EQ(tSemiModality::IsSemiModal(), 0);

    auto [again, shown] = open();
    ASSERT_NE(again, nullptr);
    // Relies on the new page having its nodes in the same order as the first, since the picked
    // values are found by index.
    for (int i = 0; i < again->List().GetNodeCount(); ++i)
        if (!picked[static_cast<size_t>(i)].empty())
            EXPECT_EQ(std::string(again->List().GetNode(i)->value.GetString()), picked[static_cast<size_t>(i)])
                << again->List().GetNode(i)->label.GetString();
    auto* sheetAgain = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    ASSERT_NE(sheetAgain, nullptr);
    // Cancel is enough here, as this sheet was opened just to read the stored values.
    dynamic_cast<uiqt::SheetWidget*>(qt->ModelessWidget(*sheetAgain))->button(PSBTN_CANCEL)->click();
    SettleSheets(shell);
    tDesktopContributions::Current().optionPage = nullptr;
}
