// The user's keys and clicks reaching the dialog models as on the platform: Enter presses the
// default button and Escape cancels whichever control has the focus, unless the control keeps the
// key; a mouse click on a list box row is the list's selection (LBN_SELCHANGE); a modeless sheet
// its user closed leaves the screen.
#include "ui/qt/DialogWidget.h"

#include "desktop/shell/tTipDlg.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

enum : UINT {
    IDD_KEYS = 310,
    IDC_K_PICTURE = 3101,
    IDC_K_NOTES,
    IDC_K_SHOWN,
    IDC_K_CHECK,
    IDC_K_MORE,
    IDD_PICK = 311,
    IDC_P_LIST = 3111,
    IDD_PAGE = 312,
    IDC_PG_NAME = 3121,
    IDD_NAMES = 313,
    IDC_N_NAME = 3131,
    IDC_N_CODE,
    IDC_N_BOTH,
};

const char* const kTemplates = R"(
dialog 310 0 0 220 120 "Keys"
  custom 3101 7 7 60 40 "Picture"
  edit 3102 75 7 120 40 "" multiline wantreturn tabstop
  edit 3103 75 50 120 30 "" multiline readonly
  check 3104 7 90 60 10 "&Check" auto tabstop
  button 3105 70 100 40 14 "&More" tabstop
  button 1 120 100 40 14 "OK" default tabstop
  button 2 165 100 40 14 "Cancel" tabstop
end
dialog 311 0 0 160 110 "Import"
  list 3111 7 7 140 70 "" notify vscroll border tabstop
  button 1 50 88 45 14 "OK" default tabstop
  button 2 100 88 45 14 "Cancel" tabstop
end
dialog 312 0 0 160 60 "Page" child
  edit 3121 7 7 120 12 "" tabstop
end
dialog 313 0 0 200 90 "Names"
  static 65535 7 9 40 8 "&Name:"
  edit 3131 50 7 120 12 "" tabstop
  static 65535 7 25 40 8 "C&ode:"
  groupbox 65535 50 20 140 30 "Kind"
  edit 3132 55 30 120 12 "" tabstop
  static 65535 7 55 40 8 "A && B"
  edit 3133 50 55 120 12 "" tabstop
  button 1 100 72 45 14 "OK" default tabstop
  button 2 150 72 45 14 "Cancel" tabstop
end
)";

class KeysDialog : public CDialog {
public:
    KeysDialog() : CDialog(IDD_KEYS) {}
    int more = 0;

protected:
    void OnMore() { ++more; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeysDialog, CDialog)
    ON_BN_CLICKED(IDC_K_MORE, OnMore)
END_MESSAGE_MAP()

// A list of import filters whose OK acts on the one chosen; the status follows each choice.
class PickDialog : public CDialog {
public:
    PickDialog() : CDialog(IDD_PICK) {}
    int chosen = 0;
    std::vector<int> told;

protected:
    BOOL OnInitDialog() override
    {
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_P_LIST));
        for (const char* f : {"Comma Delimited", "Space Delimited", "Data Collector Files", "Field Book"})
            list->AddString(f);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_P_LIST));
        if (pDX->m_bSaveAndValidate) chosen = list->GetCurSel();
        else list->SetCurSel(chosen);
    }
    void OnSelChange() { told.push_back(static_cast<CListBox*>(GetDlgItem(IDC_P_LIST))->GetCurSel()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PickDialog, CDialog)
    ON_LBN_SELCHANGE(IDC_P_LIST, OnSelChange)
END_MESSAGE_MAP()

// Runs the step once the modal dialog's widget is up; a step that leaves the dialog open cancels
// it with -2, so that a failure does not hang the test.
template <typename Model>
INT_PTR RunModal(Model& model, std::function<void(uiqt::DialogWidget&)> step)
{
    bool ran = false;
    // The closing timer may fire after the step closed the dialog and this call returned (in a
    // later test's loop): it then leaves the model, gone by then, alone.
    auto running = std::make_shared<bool>(true);
    QTimer::singleShot(0, [&model, &ran, step, running] {
        ran = true;
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        step(*w);
        QTimer::singleShot(0, [&model, running] {
            if (*running && model.ContinueModal())
                model.EndModalLoop(-2);
        });
    });
    const INT_PTR result = model.DoModal();
    *running = false;
    EXPECT_TRUE(ran) << "the dialog did not show";
    return result;
}

class DialogInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText(kTemplates, "input.ui", &error), nullptr) << error;
    }
    void TearDown() override { CUiResources::Reset(); }

};

} // namespace

TEST_F(DialogInputTest, EnterAndEscapeReachTheDialogFromEveryControlThatDoesNotKeepThem)
{
    struct Case {
        const char* what;
        UINT focus;
        Qt::Key key;
        INT_PTR result;  // -2: the dialog stayed open
    };
    const Case cases[] = {
        {"Enter on a control that paints itself", IDC_K_PICTURE, Qt::Key_Return, IDOK},
        {"Escape on a control that paints itself", IDC_K_PICTURE, Qt::Key_Escape, IDCANCEL},
        {"Enter of the key pad in a read-only text", IDC_K_SHOWN, Qt::Key_Enter, IDOK},
        {"Escape in a read-only text", IDC_K_SHOWN, Qt::Key_Escape, IDCANCEL},
        {"Enter on a check box", IDC_K_CHECK, Qt::Key_Return, IDOK},
        {"Escape on a check box", IDC_K_CHECK, Qt::Key_Escape, IDCANCEL},
        {"Escape in a text that keeps Enter", IDC_K_NOTES, Qt::Key_Escape, IDCANCEL},
        {"Enter in a text that keeps Enter makes a new line", IDC_K_NOTES, Qt::Key_Return, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeysDialog dlg;
        const INT_PTR result = RunModal(dlg, [&](uiqt::DialogWidget& w) {
            QWidget* target = w.widgetFor(c.focus);
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.more, 0);
    }
    // Enter on a push button that has the focus presses that button, as the platform makes it
    // the default while it has the focus.
    KeysDialog dlg;
    EXPECT_EQ(RunModal(dlg, [&](uiqt::DialogWidget& w) { QTest::keyClick(w.widgetFor(IDC_K_MORE), Qt::Key_Return); }), -2);
    EXPECT_EQ(dlg.more, 1);
}

// A label's mnemonic takes the focus to the control after it in the template that can take it
// (past a group box); a label whose "&&" is a plain ampersand has none, and shows one "&".
TEST_F(DialogInputTest, AltAndALabelsLetterFocusTheControlAfterTheLabel)
{
    CDialog dlg(IDD_NAMES);
    RunModal(dlg, [&](uiqt::DialogWidget& w) {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QWidget* name = w.widgetFor(IDC_N_NAME);
        QWidget* code = w.widgetFor(IDC_N_CODE);
        QWidget* both = w.widgetFor(IDC_N_BOTH);
        ASSERT_TRUE(name && code && both);
        both->setFocus();
        QTest::keyClick(both, Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(code->hasFocus());
        QTest::keyClick(code, Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(name->hasFocus());
        QStringList shown;
        for (QLabel* l : w.findChildren<QLabel*>())
            shown << (l->buddy() ? QStringLiteral("buddy:") : QString()) + l->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("buddy:&Name:"))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("buddy:C&ode:"))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("A & B"))) << shown.join(QLatin1Char('|')).toStdString();
    });
}

TEST(DialogInput, TheTipOfTheDayClosesWithEnterAndEscape)
{
    auto* qt = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(qt, nullptr);
    shell_test::Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise((shell.dir.path() + "/brannock").c_str());
    std::filesystem::create_directories(shell.dir.file("System"));
    shell.dir.write("System/tips.txt", "First tip\nSecond tip\n");
    ASSERT_NE(CUiResources::FindDialog(tTipDlg::IDD), nullptr);
    shell.Pump();
    CFrontEndScope onScreen(*qt);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
        tTipDlg tip(shell.Frame());
        bool painted = false;
        const INT_PTR result = RunModal(tip, [&](uiqt::DialogWidget& w) {
            // The key goes where Qt puts the focus when the dialog shows: the tip's picture, which
            // the program paints.
            w.activateWindow();
            QWidget* focus = w.focusWidget() ? w.focusWidget() : w.widgetFor(1000);
            painted = focus == w.widgetFor(1000);
            QTest::keyClick(focus, key);
        });
        EXPECT_TRUE(painted) << "the first control that takes the focus is the tip's picture";
        EXPECT_EQ(result, key == Qt::Key_Return ? IDOK : IDCANCEL);
    }
}

TEST_F(DialogInputTest, AMouseClickOnAListRowIsTheListsSelection)
{
    PickDialog dlg;
    std::vector<int> statusSeen;
    const INT_PTR result = RunModal(dlg, [&](uiqt::DialogWidget& w) {
        auto* list = qobject_cast<QListWidget*>(w.widgetFor(IDC_P_LIST));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 4);
        // A click on the third row, then an arrow key down and a click back on it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
        statusSeen = dlg.told;
        QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
        EXPECT_EQ(list->currentRow(), 2);
        qobject_cast<QPushButton*>(w.widgetFor(IDOK))->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(statusSeen, std::vector<int>{2}) << "the click told the dialog at once";
    EXPECT_EQ(dlg.told, (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(dlg.chosen, 2) << "OK acts on the row clicked";
}

TEST_F(DialogInputTest, ASheetTakesEnterAsOkAndAModelessSheetLeavesTheScreenWhenClosed)
{
    // Modal: Enter in a page's edit is the sheet's OK, Escape its Cancel.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
        CPropertyPage page(IDD_PAGE);
        CPropertySheet sheet("Properties");
        sheet.AddPage(&page);
        QTimer::singleShot(0, [&] {
            uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
            ASSERT_NE(w, nullptr);
            ASSERT_NE(w->page(), nullptr);
            QTest::keyClick(w->page()->widgetFor(IDC_PG_NAME), key);
            QTimer::singleShot(0, [&] {
                if (sheet.ContinueModal())
                    sheet.EndModalLoop(-2);
            });
        });
        EXPECT_EQ(sheet.DoModal(), key == Qt::Key_Return ? IDOK : IDCANCEL);
    }
    // Modeless: each way of closing it hides its widget at once, before its window goes.
    auto* qt = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(qt, nullptr);
    for (const int how : {PSBTN_OK, PSBTN_CANCEL, -1}) {
        SCOPED_TRACE(how == PSBTN_OK ? "OK" : how == PSBTN_CANCEL ? "Cancel" : "close box");
        CPropertyPage page(IDD_PAGE);
        CPropertySheet sheet("Properties");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        auto* w = dynamic_cast<uiqt::SheetWidget*>(qt->ModelessWidget(sheet));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        if (how < 0)
            w->close();
        else
            w->button(how)->click();
        EXPECT_TRUE(sheet.IsEnded());
        EXPECT_FALSE(w->isVisible());
        sheet.DestroyWindow();
    }
}
