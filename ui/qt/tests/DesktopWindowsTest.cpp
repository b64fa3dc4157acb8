// The desktop framework's windows through the Qt front end: each opens and closes; a semi-modal
// dialog takes the activation a main window is given; Cancel on a progress window reaches the run.
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrameWindow.h"

#include "framework/app/tDesktop.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tDialog.h"
#include "framework/app/tCoordSysDetailsDlg.h"
#include "framework/app/tEditPacket.h"
#include "framework/app/tFindDialog.h"
#include "framework/app/tMainLibraryDlg.h"
#include "framework/app/tSaveSiteDlg.h"
#include "framework/app/tSubSystemLibrary.h"
#include "engine/base/tSubSystem.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tAppConfig.h"
#include "testing/TempDir.h"
#include "framework/app/tGeneralStrDlg.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tFileImport.h"
#include "framework/app/tPropertySheet.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <fstream>
#include <sstream>

namespace {

class DesktopWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/framework/app/tests/data/AppDialogs.ui");
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(text.str(), "AppDialogs.ui", &error), nullptr) << error;
        // The front end itself keeps the desktop's activation rules.
        frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
        ASSERT_NE(frontEnd, nullptr);
    }
    void TearDown() override
    {
        tSemiModality::CloseAll();
        Settle();
        tDesktop::Reset();
        CUiResources::Reset();
    }
    // Lets Qt and the platform's queue handle what is pending.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            AfxPumpPending();
        }
    }
    static QPushButton* Button(QWidget* w, const QString& text)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text().remove('&') == text) return b;
        return nullptr;
    }
    uiqt::QtFrontEnd* frontEnd = nullptr;
};

int VisibleDialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible()) ++n;
    return n;
}

TEST_F(DesktopWindowsTest, ProgressWindowShowsCancelAndCancelReachesTheRun)
{
    const int before = VisibleDialogs();
    tProgressBar bar("Importing", 100, tDuration(-1.0), 1, "Reading records");
    ASSERT_TRUE(bar.ShowProgress());
    bar.CountComplete(30);
    Settle();
    QDialog* widget = frontEnd->ModelessWidget(*bar.Window());
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), "Importing");
    QPushButton* cancel = Button(widget, "Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(bar.CountComplete(31), 1);
    cancel->click();
    EXPECT_EQ(bar.CountComplete(32), 0);
    bar.KillProgress();
    Settle();
    EXPECT_EQ(VisibleDialogs(), before);

    // Without Cancel offered the button is not shown.
    tProgressBar plain("Scanning", 10, tDuration(-1.0), 0);
    ASSERT_TRUE(plain.ShowProgress());
    Settle();
    QPushButton* none = Button(frontEnd->ModelessWidget(*plain.Window()), "Cancel");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isVisible());
    plain.KillProgress();
}

TEST_F(DesktopWindowsTest, SemiModalDialogAndSheetOpenCloseAndTakeTheFramesActivation)
{
    const int before = VisibleDialogs();
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0));
    tDesktop::PrepareDesktop(frame, nullptr, nullptr);
    {
        uiqt::FrameWindow window(frame);
        window.show();
        auto* dialog = new tDialog(500);
        ASSERT_TRUE(dialog->DoSemiModal());
        Settle();
        QDialog* widget = frontEnd->ModelessWidget(*dialog);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->windowTitle(), "Pick");

        // The frame is activated; the semi-modal dialog ends up the active window.
        window.activateWindow();
        QTest::qWait(50);
        Settle();
        if (QApplication::activeWindow()) {
            EXPECT_EQ(QApplication::activeWindow(), widget);
        }

        // Cancel in the widget closes it; the framework deletes the dialog.
        QPushButton* cancel = Button(widget, "Cancel");
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        Settle();
        EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
        EXPECT_EQ(VisibleDialogs(), before);

        // A semi-modal sheet opens and closes too.
        tPropertyPage a(502), b(503);
        auto* sheet = new tPropertySheet("Options");
        sheet->AddPage(&a);
        sheet->AddPage(&b);
        ASSERT_TRUE(sheet->DoSemiModal());
        Settle();
        ASSERT_NE(frontEnd->ModelessWidget(*sheet), nullptr);
        EXPECT_TRUE(frontEnd->ModelessWidget(*sheet)->isVisible());
        EXPECT_TRUE(sheet->PressButton(PSBTN_CANCEL));
        EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
        Settle();
        EXPECT_EQ(VisibleDialogs(), before);

        // A modal framework dialog runs as a Qt dialog and ends with OK.
        tDialog ask(501);
        QTimer::singleShot(50, [&] {
            if (uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog())
                if (QPushButton* ok = Button(w, "OK")) ok->click();
        });
        QObject guard;  // the safety timer goes with the test's locals
        QTimer::singleShot(5000, &guard, [&] { ask.EndDialog(IDCANCEL); });
        EXPECT_EQ(ask.DoModal(), IDOK);
        if (CFrameWnd* still = window.frame()) still->SendMessage(WM_CLOSE);
    }
    Settle();
}

TEST_F(DesktopWindowsTest, TextEntryAndMessageDialogsRunAsQtDialogs)
{
    tGeneralStrDlg name("New layer", "Layer name:", nullptr, "[]");
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) return;
        if (auto* edit = w->findChild<QLineEdit*>()) QTest::keyClicks(edit, "Fences");
        if (QPushButton* ok = Button(w, "OK")) ok->click();
    });
    QObject guard;  // the safety timer goes with the test's locals
    QTimer::singleShot(5000, &guard, [&] { name.EndDialog(IDCANCEL); });
    EXPECT_EQ(name.DoModal(), IDOK);
    EXPECT_EQ(name.Text(), "Fences");

    static int extra = 0;
    extra = 0;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) return;
        if (QPushButton* more = Button(w, "Show log")) more->click();
        if (QPushButton* ok = Button(w, "OK")) ok->click();
    });
    EXPECT_EQ(tMessageDlg::Msg("Errors were written to the log.", [] { ++extra; }, "Show log"), IDOK);
    EXPECT_EQ(extra, 1);
    Settle();
}

// The packet editor beside the frame, its lines in the tree list; OK closes it. The packet is shown
// read only: this program registers no value converters for the exchange.
TEST_F(DesktopWindowsTest, PacketEditorOpensBesideTheFrameAndClosesWithOK)
{
    tSurveyPacketDefn defn;
    defn.AddField("Name", sftString, 32);
    defn.AddField("Note", sftString, 32);
    tSurveyPacket packet;
    packet.SetDefinition(&defn);
    packet.SetField(0, tString("Kerb"));
    int accepted = -1;
    auto* dlg = new tEditPacketDlg;
    dlg->Setup("Parameters", 0);
    dlg->Data(&packet, &accepted, 1);
    ASSERT_TRUE(dlg->DoSemiModal());
    dlg->SelectLine(0);
    Settle();
    uiqt::DialogWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<uiqt::DialogWidget*>(top); d && d->isVisible() && d->windowTitle() == "Parameters") w = d;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->widgetFor(IDC_DESKTOP_EDITPACKET_LIST), nullptr);
    EXPECT_TRUE(w->widgetFor(IDC_DESKTOP_EDITPACKET_LIST)->isVisible());
    QPushButton* ok = Button(w, "OK");
    ASSERT_NE(ok, nullptr);
    ok->click();
    Settle();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
}

class ListedStyles : public tSubSystemLibrary {
public:
    ListedStyles() : tSubSystemLibrary(1) {}
    void ActivateStyle(tString) override {}
    bool EditStyle(tString, int) override { return false; }
    int NewStyle(tString name, int) override { return tAppConfig::Put(KeyPrefix() + name.str(), "Kind", 1); }
    int CopyStyle(tString, tString target, int) override { return NewStyle(target, 0); }
    void CreateDefaultStyles() override { NewStyle("Default", 0); }
    int DefaultStylesExist() override { return StyleExistsInLibrary("Default"); }
};

TEST_F(DesktopWindowsTest, StyleLibraryDialogOpensAndCloses)
{
    tAppConfig::Initialise();
    suite_testing::TempDir project;
    ListedStyles library;
    library.SetProjectFolder(project.path().c_str());
    tMainLibraryDlg dlg(&library);
    bool seen = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) return;
        seen = w->windowTitle() == QStringLiteral("Style Library");
        if (QPushButton* close = Button(w, "Close")) close->click();
    });
    QObject guard;
    QTimer::singleShot(5000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
    tAppConfig::Shutdown();
}

// Runs a modal framework dialog, pressing the button of the text once it shows; whether it showed
// with the title.
template <class Run>
bool ShowsAndCloses(const QString& title, const QString& button, Run run)
{
    bool seen = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) return;
        seen = w->windowTitle() == title;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text().remove('&') == button) b->click();
    });
    run();
    return seen;
}

class FindPages : public tSubSystem {
public:
    FindPages() : tSubSystem(nullptr, nullptr) {}
    void AddFindPages(tFindDialog* dialog) override { dialog->AddPage(new tPropertyPage(502), true); }
};

TEST_F(DesktopWindowsTest, SiteDetailsAndFindWindowsOpenAndClose)
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Test Grid");
    p.ZoneName("Zone 1");
    {
        tSaveSiteDlg save(p);
        QObject guard;
        QTimer::singleShot(5000, &guard, [&] { save.EndDialog(IDCANCEL); });
        EXPECT_TRUE(ShowsAndCloses("Save as Site", "Cancel", [&] { EXPECT_EQ(save.DoModal(), IDCANCEL); }));
    }
    {
        tCoordSysDetailsDlg details(p);
        QObject guard;
        QTimer::singleShot(5000, &guard, [&] { details.EndDialog(IDCANCEL); });
        EXPECT_TRUE(ShowsAndCloses("Details of Test Grid", "Close", [&] { EXPECT_EQ(details.DoModal(), IDOK); }));
    }
    FindPages pages;
    auto* find = new tFindDialog(0);
    ASSERT_TRUE(find->DoSemiModal());
    Settle();
    ASSERT_NE(frontEnd->ModelessWidget(*find), nullptr);
    EXPECT_TRUE(frontEnd->ModelessWidget(*find)->isVisible());
    EXPECT_EQ(frontEnd->ModelessWidget(*find)->windowTitle(), QStringLiteral("Find"));
    EXPECT_TRUE(find->PressButton(PSBTN_CANCEL));
    Settle();
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
}

// Reads one name a line; "bad" fails the file with a report line. The source information of each
// file is recorded instead of written to a project.
class NameListImport : public tFileImportFilter {
public:
    tString FilterName(unsigned) override { return "Name list"; }
    tString CommonDialogFileFilter(unsigned) override { return "Name lists (*.lst)|*.lst|"; }
    tSourceType GetSourceType() override { return stDCFile; }
    tString GetFileType() override { return "Name list"; }
    void OpenSourceInfo(tString file, tImportReporter*) override { calls.push_back("open " + file.str()); }
    void CloseSourceInfo() override { calls.push_back("close"); }
    void MoveCopyImportedFiles(tArrayOfStrings&, tImportReporter*) override {}
    tImportResult ImportFile(unsigned, tString& path, unsigned, tFileImportFilterOptions&,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet*) override
    {
        std::ifstream in(path.str());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line == "bad") {
                reporter->Error("not a name", n, 0);
                return 2;
            }
            names.push_back(line);
            progress->Progress(n);
        }
        return 0;
    }
    std::vector<std::string> calls;
    std::vector<std::string> names;
};

TEST_F(DesktopWindowsTest, ImportWindowRunsAFilterFromQtsFileDialogToItsReport)
{
    suite_testing::TempDir dir;
    std::ofstream(dir.file("a.lst")) << "P1\nP2\n";
    std::ofstream(dir.file("c.lst")) << "P4\nbad\n";
    NameListImport filter;
    tFileImportDlg dlg;
    dlg.SetFilter(&filter, 0);

    // What the user does: picks both files in Qt's file dialog, then reads the report and closes it.
    QStringList nameFilters;
    QString report;
    bool folderSet = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            nameFilters = files->nameFilters();
            // The folder is set once: setting it again on every tick restarts the dialog's
            // listing, which on a busy machine then never ends before the guard closes it.
            // (The dialog's folder does not compare equal to the one set, so a flag keeps it to once.)
            if (!folderSet) {
                files->setDirectory(QString::fromStdString(dir.path()));
                folderSet = true;
            }
            // The names typed into the file name field, as a user does. selectFile leaves the field as
            // it is once the field has the focus, which on a loaded machine it may have by the first
            // tick: the dialog then took no file and was never accepted.
            const QString names = QStringLiteral("\"a.lst\" \"c.lst\"");
            if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(names);
            else
                files->selectFile(names);
            static_cast<QDialog*>(files)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            report = box->text();
            box->accept();
        }
    });
    watcher.start();
    // Only a run that hangs meets the guard; a loaded machine's file dialog can take seconds to list.
    QObject guard;
    QTimer::singleShot(30000, &guard, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "one file failed";
    watcher.stop();

    EXPECT_EQ(nameFilters, QStringList{QStringLiteral("Name lists (*.lst)")});
    ASSERT_EQ(dlg.Files().size(), 2u);
    EXPECT_EQ(filter.names, (std::vector<std::string>{"P1", "P2", "P4"}));
    EXPECT_EQ(filter.calls, (std::vector<std::string>{"open " + dlg.Files()[0], "close", "open " + dlg.Files()[1],
                                                       "close"}));
    EXPECT_TRUE(report.contains(QStringLiteral("not a name (line 2, column 0)"))) << report.toStdString();
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
}

}  // namespace
