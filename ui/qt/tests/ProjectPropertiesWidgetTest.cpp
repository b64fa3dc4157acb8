// The project properties sheet on screen: the document's command shows the subsystems' pages as
// tabs in store order, and the sheet's OK and Cancel buttons and its close box close it, in the
// program's own loop too.
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/FrontEnd.h"

#include "components/desktopfw/app/DesktopResources.h"
#include "components/desktopfw/app/tDialog.h"
#include "components/desktopfw/app/tPropertySheet.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"

#include <QtCore/QPointer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

namespace {

constexpr UINT kPropertiesCommand = 33176;

// A subsystem offering one framework page to the project properties sheet.
class SheetPageSubSystem : public tSubSystem {
public:
    explicit SheetPageSubSystem(UINT page) : tSubSystem(nullptr, nullptr), page_(page) {}
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override
    {
        sheet->AddPage(new tOptionsPropertyPage(page_), true);
    }

private:
    UINT page_;
};

int ShownDialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible())
            ++n;
    return n;
}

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
    CFrontEndScope onScreen(*qt);
    const int before = ShownDialogs();

    // No subsystem offers a page (the desktop's own pages are not installed): nothing shows.
    shell.Frame()->SendMessage(WM_COMMAND, kPropertiesCommand, 0);
    SettleSheets(shell);
    EXPECT_EQ(ShownDialogs(), before);

    ASSERT_TRUE(DesktopLoadResources());
    new SheetPageSubSystem(IDD_DESKTOP_VIEWGRID);  // the store owns them
    new SheetPageSubSystem(IDD_DESKTOP_DUPLICATES);
    const QStringList captions{QString::fromUtf8(CUiResources::FindDialog(IDD_DESKTOP_VIEWGRID)->caption.GetString()),
                               QString::fromUtf8(CUiResources::FindDialog(IDD_DESKTOP_DUPLICATES)->caption.GetString())};
    for (const int button : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(button == PSBTN_OK ? "OK" : "Cancel");
        shell.Frame()->SendMessage(WM_COMMAND, kPropertiesCommand, 0);
        SettleSheets(shell);
        CWnd* sheet = tSemiModality::TheDialog();
        ASSERT_NE(sheet, nullptr);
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
    for (const int how : {PSBTN_OK, PSBTN_CANCEL, -1}) {
        SCOPED_TRACE(how == PSBTN_OK ? "OK" : how == PSBTN_CANCEL ? "Cancel" : "close box");
        // As the new project command opens it: semi-modal, owned by the framework.
        auto* sheet = new tProjectPropertiesSheet(0, shell.Frame());
        ASSERT_TRUE(sheet->DoSemiModal());
        QPointer<QDialog> widget = qt->ModelessWidget(*sheet);
        ASSERT_FALSE(widget.isNull());
        EXPECT_TRUE(widget->isVisible());
        if (how < 0)
            widget->close();
        else
            dynamic_cast<uiqt::SheetWidget*>(widget.data())->button(how)->click();
        EXPECT_FALSE(widget->isVisible()) << "the sheet leaves the screen at once";
        // Its window goes in an idle pass of the loop (and with it the widget).
        for (int wait = 0; wait < 100 && !widget.isNull(); ++wait) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(widget.isNull()) << "the closed sheet's window still lives";
    }
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
}
