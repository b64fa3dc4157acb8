#include "ui/qt/DialogWidget.h"
#include "ui/qt/QtChooser.h"

#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"
#include "platform/mfc/Chooser.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/OleControlWnd.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Printers.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtGui/QFontMetrics>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTabBar>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

enum : UINT { IDD_STATION = 300, IDC_ST_NAME = 3001, IDC_ST_COUNT, IDC_ST_FIXED, IDC_ST_KIND };

const char* const kStationTemplate = R"(
define IDD_STATION 300
define IDC_ST_NAME 3001
define IDC_ST_COUNT 3002
define IDC_ST_FIXED 3003
define IDC_ST_KIND 3004
dialog IDD_STATION 0 0 200 90 "Station"
  static  3010          7  7 50  8 "&Name:"
  edit    IDC_ST_NAME  60  5 120 12 "" tabstop
  static  3011          7 22 50  8 "&Count:"
  edit    IDC_ST_COUNT 60 20 40 12 "" tabstop number
  check   IDC_ST_FIXED  7 38 80 10 "&Fixed" auto tabstop
  combo   IDC_ST_KIND  60 52 80 60 "" droplist tabstop
  button  1            90 70 50 14 "OK" default tabstop
  button  2           145 70 50 14 "Cancel" tabstop
end
)";

class StationDialog : public CDialog {
public:
    StationDialog() : CDialog(IDD_STATION) {}
    CString m_name = "Base";
    int m_count = 3;
    int m_fixed = BST_UNCHECKED;
    int m_kind = 1;

protected:
    BOOL OnInitDialog() override
    {
        auto* kind = static_cast<CComboBox*>(GetDlgItem(IDC_ST_KIND));
        for (const char* k : {"Control", "Traverse", "Detail"})
            kind->AddString(k);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_ST_NAME, m_name);
        DDX_Text(pDX, IDC_ST_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 10);
        DDX_Check(pDX, IDC_ST_FIXED, m_fixed);
        DDX_CBIndex(pDX, IDC_ST_KIND, m_kind);
    }
};

// Types text into a widget as the user would, key by key.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

void SelectAll(QLineEdit* e)
{
    e->selectAll();
}

class DialogWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText(kStationTemplate, "station.ui", &error), nullptr) << error;
    }
    void TearDown() override { CUiResources::Reset(); }

    // Runs the step once the modal dialog's widget is up.
    static void WhenShown(std::function<void(uiqt::DialogWidget&)> step)
    {
        QTimer::singleShot(0, [step] {
            uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
            ASSERT_NE(w, nullptr);
            step(*w);
        });
    }
};

} // namespace

TEST_F(DialogWidgetTest, ModelValuesShowInTheWidgetsAndTypedValuesReachTheModel)
{
    StationDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        auto* name = qobject_cast<QLineEdit*>(w.widgetFor(IDC_ST_NAME));
        auto* fixed = qobject_cast<QCheckBox*>(w.widgetFor(IDC_ST_FIXED));
        auto* kind = qobject_cast<QComboBox*>(w.widgetFor(IDC_ST_KIND));
        ASSERT_TRUE(name && fixed && kind);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Station"));
        EXPECT_EQ(name->text(), QStringLiteral("Base"));
        EXPECT_EQ(kind->count(), 3);
        EXPECT_EQ(kind->currentText(), QStringLiteral("Traverse"));
        EXPECT_EQ(kind->height(), kind->sizeHint().height()) << "the template's height is the dropped-down list's";
        // The program changes a control: the widget follows.
        dlg.GetDlgItem(IDC_ST_NAME)->SetWindowText("North base");
        EXPECT_EQ(name->text(), QStringLiteral("North base"));
        static_cast<CButton*>(dlg.GetDlgItem(IDC_ST_FIXED))->SetCheck(BST_CHECKED);
        EXPECT_TRUE(fixed->isChecked());
        dlg.GetDlgItem(IDC_ST_KIND)->EnableWindow(FALSE);
        EXPECT_FALSE(kind->isEnabled());
        // The user changes widgets: the controls follow.
        name->end(false);
        Type(name, QStringLiteral(" 2"));
        EXPECT_EQ(dlg.GetDlgItem(IDC_ST_NAME)->GetWindowTextString(), "North base 2");
        fixed->click();
        EXPECT_EQ(static_cast<CButton*>(dlg.GetDlgItem(IDC_ST_FIXED))->GetCheck(), BST_UNCHECKED);
        // The program makes the edit read-only (a value it shows and never reads back): typing
        // changes neither the widget nor the control, until the program lets it be edited again.
        static_cast<CEdit*>(dlg.GetDlgItem(IDC_ST_NAME))->SetReadOnly(TRUE);
        EXPECT_TRUE(name->isReadOnly());
        Type(name, QStringLiteral("x"));
        EXPECT_EQ(name->text(), QStringLiteral("North base 2"));
        EXPECT_EQ(dlg.GetDlgItem(IDC_ST_NAME)->GetWindowTextString(), "North base 2");
        static_cast<CEdit*>(dlg.GetDlgItem(IDC_ST_NAME))->SetReadOnly(FALSE);
        EXPECT_FALSE(name->isReadOnly());
        qobject_cast<QPushButton*>(w.widgetFor(IDOK))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "North base 2");
    EXPECT_EQ(dlg.m_fixed, BST_UNCHECKED);
    EXPECT_EQ(uiqt::QtFrontEnd::ActiveDialog(), nullptr);
}

TEST_F(DialogWidgetTest, AComboBoxsListOpensAndClosesWithItsModel)
{
    StationDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        auto* kind = qobject_cast<QComboBox*>(w.widgetFor(IDC_ST_KIND));
        auto* model = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_ST_KIND));
        ASSERT_TRUE(kind && model);
        auto settle = [] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        EXPECT_FALSE(kind->view()->isVisible());
        // The program drops the list down: the widget's list shows; closing it closes the widget's.
        model->ShowDropDown(TRUE);
        settle();
        EXPECT_TRUE(kind->view()->isVisible());
        model->ShowDropDown(FALSE);
        settle();
        EXPECT_FALSE(kind->view()->isVisible());
        // The user closes a list the program opened: the model's is closed too.
        model->ShowDropDown(TRUE);
        settle();
        ASSERT_TRUE(kind->view()->isVisible());
        kind->hidePopup();
        settle();
        EXPECT_FALSE(model->GetDroppedState());
        EXPECT_FALSE(kind->view()->isVisible());
        qobject_cast<QPushButton*>(w.widgetFor(IDCANCEL))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogWidgetTest, AnEditsCaretAndSelectionGoBothWaysInBytes)
{
    StationDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        auto* name = qobject_cast<QLineEdit*>(w.widgetFor(IDC_ST_NAME));
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_ST_NAME));
        ASSERT_TRUE(name && edit);
        auto sel = [&] {
            int start = -1, end = -1;
            edit->GetSel(start, end);
            return std::pair<int, int>(start, end);
        };
        // "é" is two bytes: the model counts bytes, the widget characters.
        edit->SetWindowText("Café base");
        name->setCursorPosition(4);
        EXPECT_EQ(sel(), std::make_pair(5, 5));
        name->setSelection(5, 4);
        EXPECT_EQ(sel(), std::make_pair(6, 10));
        // Typing over the selection: the model's text and caret are the widget's.
        Type(name, QStringLiteral("ring"));
        EXPECT_EQ(edit->GetWindowTextString(), "Café ring");
        EXPECT_EQ(name->cursorPosition(), 9);
        EXPECT_EQ(sel(), std::make_pair(10, 10));
        name->setCursorPosition(1);
        Type(name, QStringLiteral("h"));
        EXPECT_EQ(edit->GetWindowTextString(), "Chafé ring");
        EXPECT_EQ(name->cursorPosition(), 2) << "typing in the middle keeps the caret there";
        EXPECT_EQ(sel(), std::make_pair(2, 2));
        // The program replaces at the caret, then selects everything: the widget shows both.
        edit->ReplaceSel("X");
        EXPECT_EQ(name->text(), QStringLiteral("ChXafé ring"));
        EXPECT_EQ(name->cursorPosition(), 3);
        edit->SetSel(0, -1);
        EXPECT_EQ(name->selectedText(), QStringLiteral("ChXafé ring"));
        // Another control takes the focus: the line edit drops its selection from the screen,
        // the model keeps it.
        name->setFocus();
        w.widgetFor(IDC_ST_COUNT)->setFocus();
        EXPECT_EQ(sel(), std::make_pair(0, 12));
        qobject_cast<QPushButton*>(w.widgetFor(IDCANCEL))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogWidgetTest, ARefusedValueKeepsTheDialogOpenWithTheFocusOnItsControl)
{
    CScriptedPrompter prompter{IDOK};
    CPrompterScope prompterScope(prompter);
    StationDialog dlg;
    bool stillOpen = false;
    bool focused = false;
    bool modelFocus = false;
    WhenShown([&](uiqt::DialogWidget& w) {
        w.activateWindow();
        auto* count = qobject_cast<QLineEdit*>(w.widgetFor(IDC_ST_COUNT));
        SelectAll(count);
        Type(count, QStringLiteral("42"));
        qobject_cast<QPushButton*>(w.widgetFor(IDOK))->click();
        stillOpen = uiqt::QtFrontEnd::ActiveDialog() == &w && dlg.ContinueModal();
        // The model's focus and the widget the dialog gives the focus to.
        modelFocus = CWnd::GetFocus() == dlg.GetDlgItem(IDC_ST_COUNT);
        focused = w.focusWidget() == count;
        SelectAll(count);
        Type(count, QStringLiteral("7"));
        qobject_cast<QPushButton*>(w.widgetFor(IDOK))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(modelFocus);
    EXPECT_TRUE(focused);
    EXPECT_EQ(prompter.Prompts().size(), 1u) << "the refusal was told once";
    EXPECT_EQ(dlg.m_count, 7);
}

namespace {

// A dialog that opens with the focus on its count, the whole text selected, as a tool opens
// on the value the user is to type over.
class CountFirstDialog : public StationDialog {
protected:
    BOOL OnInitDialog() override
    {
        StationDialog::OnInitDialog();
        GotoDlgCtrl(GetDlgItem(IDC_ST_COUNT));
        return FALSE;
    }
};

} // namespace

// The focus that the dialog's initialisation gave a control is the widget's focus once the
// window shows, modal or not, with the edit's text selected: the first keys typed replace it.
TEST_F(DialogWidgetTest, TheControlFocusedOnInitialisationHasTheFocusWhenTheWindowOpens)
{
    auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(frontEnd, nullptr);
    CountFirstDialog dlg;
    bool modalChecked = false, modelessChecked = false;
    WhenShown([&](uiqt::DialogWidget& w) {
        auto* count = qobject_cast<QLineEdit*>(w.widgetFor(IDC_ST_COUNT));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(w.focusWidget(), count) << "not the first control in tab order, the name";
        EXPECT_EQ(count->selectedText(), QStringLiteral("3"));
        Type(w.focusWidget(), QStringLiteral("8"));
        EXPECT_EQ(dlg.GetDlgItem(IDC_ST_COUNT)->GetWindowTextString(), "8");
        modalChecked = true;
        CountFirstDialog modeless;
        ASSERT_TRUE(modeless.Create(IDD_STATION, nullptr));
        modeless.ShowWindow(SW_SHOW);
        QDialog* widget = frontEnd->ModelessWidget(modeless);
        ASSERT_NE(widget, nullptr);
        auto* own = dynamic_cast<uiqt::DialogWidget*>(widget);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(widget->focusWidget(), own->widgetFor(IDC_ST_COUNT));
        modeless.DestroyWindow();
        modelessChecked = true;
        qobject_cast<QPushButton*>(w.widgetFor(IDOK))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(modalChecked);
    EXPECT_TRUE(modelessChecked);
    EXPECT_EQ(dlg.m_count, 8);
}

TEST_F(DialogWidgetTest, EscapeCancelsThroughTheModel)
{
    StationDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        qobject_cast<QLineEdit*>(w.widgetFor(IDC_ST_NAME))->setText(QStringLiteral("ignored"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &esc);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, "Base");
}

namespace dialogwidget_context_menu {
// An edit whose window offers a menu of its own on WM_CONTEXTMENU, as a field code edit does.
class MenuEdit : public CEdit {
public:
    std::vector<CPoint> asked;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CONTEXTMENU) {
            asked.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 1;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

class MenuEditDialog : public StationDialog {
public:
    MenuEdit name;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_ST_NAME, name);
        StationDialog::DoDataExchange(pDX);
    }
};
} // namespace dialogwidget_context_menu

// The right button on an edit asks the edit's window for its context menu at the screen point.
TEST_F(DialogWidgetTest, TheContextMenuOfAnEditIsAskedOfItsWindow)
{
    dialogwidget_context_menu::MenuEditDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        auto* name = qobject_cast<QLineEdit*>(w.widgetFor(IDC_ST_NAME));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->contextMenuPolicy(), Qt::CustomContextMenu);
        emit name->customContextMenuRequested(QPoint(3, 4));
        ASSERT_EQ(dlg.name.asked.size(), 1u);
        const QPoint global = name->mapToGlobal(QPoint(3, 4));
        EXPECT_EQ(dlg.name.asked[0], CPoint(global.x(), global.y()));
        qobject_cast<QPushButton*>(w.widgetFor(IDOK))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A window that a running modal dialog owns (the progress window of a run its OK started) shows
// above the dialog and takes input beside it; one owned by no modal dialog is left as it was.
TEST_F(DialogWidgetTest, AWindowOwnedByARunningModalDialogStaysAboveItAndTakesInput)
{
    auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(frontEnd, nullptr);
    StationDialog dlg;
    bool checked = false;
    WhenShown([&](uiqt::DialogWidget& modal) {
        StationDialog owned, free;
        ASSERT_TRUE(owned.Create(IDD_STATION, &dlg));
        ASSERT_TRUE(free.Create(IDD_STATION, nullptr));
        owned.ShowWindow(SW_SHOW);
        free.ShowWindow(SW_SHOW);
        QDialog* ownedWidget = frontEnd->ModelessWidget(owned);
        QDialog* freeWidget = frontEnd->ModelessWidget(free);
        ASSERT_TRUE(ownedWidget && freeWidget);
        ASSERT_NE(modal.windowHandle(), nullptr);
        // What the window manager keeps above the dialog, and what Qt does not block while the
        // dialog is modal: the dialog's own window and the windows transient to it.
        EXPECT_TRUE(ownedWidget->isVisible());
        EXPECT_TRUE(modal.windowHandle()->isAncestorOf(ownedWidget->windowHandle(), QWindow::IncludeTransients));
        EXPECT_TRUE(freeWidget->windowHandle() == nullptr || freeWidget->windowHandle()->transientParent() == nullptr);
        owned.DestroyWindow();
        free.DestroyWindow();
        checked = true;
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
}

TEST(QtChooserTest, ChoicesGoThroughQtsDialogs)
{
    EXPECT_EQ(uiqt::QtFileFilter("Points|*.pts;*.txt|All files|*.*||"),
              QStringLiteral("Points (*.pts *.txt);;All files (*.*)"));
    EXPECT_EQ(uiqt::QtFileFilter(""), QString());
    // Patterns shown in the description are not shown twice.
    EXPECT_EQ(uiqt::QtFileFilter("Name lists (*.lst)|*.lst|Text (*.txt;*.asc)|*.txt;*.asc||"),
              QStringLiteral("Name lists (*.lst);;Text (*.txt *.asc)"));

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->currentColor(), QColor(10, 20, 30));
        d->setCurrentColor(QColor(200, 100, 50));
        d->accept();
    });
    CColorDialog colour(RGB(10, 20, 30));
    EXPECT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(200, 100, 50));

    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    CColorDialog cancelled(RGB(1, 2, 3));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

// A chooser opens in the caller's folder, else in the folder of a file named with its path, else
// in the user's home: never in the folder the program was started from.
TEST(QtChooserTest, ChoosersOpenInTheCallersFolderOrTheHome)
{
    suite_testing::TempDir dir;
    const QString home = QDir::homePath();
    const struct {
        std::string initial, file;
        QString opens;
    } cases[] = {
        {dir.path(), "", QString::fromStdString(dir.path())},
        {"", dir.file("jobs.dc"), QString::fromStdString(dir.path())},
        {"", "jobs.dc", home},
        {"", "", home},
        {dir.file("gone"), "", home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial + " | " + c.file);
        EXPECT_EQ(QDir(uiqt::ChooserStartFolder(c.initial.c_str(), c.file.c_str())), QDir(c.opens));
    }
    QString opened;
    QTimer::singleShot(0, [&opened] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        opened = d->directory().absolutePath();
        d->reject();
    });
    CFileDialog chooser(TRUE, nullptr, nullptr, 0, "All files|*.*||");
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_EQ(QDir(opened), QDir(home));
}

// A folder choice whose caller follows the dialog: Qt's dialog reports that it is up and each
// folder the selection moves to, shows the caller's status line, its extra button (pressed: the
// caller hears of it) and OK as the caller leaves them.
TEST(QtChooserTest, AFollowedFolderDialogShowsTheCallersStatusLineButtonAndOK)
{
    suite_testing::TempDir dir;
    const std::string sub = dir.file("roads");
    QDir().mkpath(QString::fromStdString(sub));
    CFolderChoice c;
    c.title = "Terrain folder";
    c.initialFolder = dir.path().c_str();
    std::vector<std::string> events;
    c.initialised = [&](CFolderChoice& d) {
        events.push_back("up");
        d.statusLine = true;
        d.statusText = "starting";
        d.buttonShown = true;
        d.buttonCaption = "Here";
        d.buttonWidth = 90;
        d.okEnabled = false;
    };
    c.selectionChanged = [&](CFolderChoice& d, const CString& path, bool folder) {
        events.push_back(std::string(path.GetString()) + (folder ? " folder" : " other"));
        d.statusText = path;
        d.okEnabled = folder;
    };
    int pressed = 0;
    c.buttonClicked = [&](CFolderChoice& d) {
        ++pressed;
        d.buttonEnabled = false;
        d.refresh();
    };
    struct Seen {
        QString startStatus, status, button;
        bool buttonShown = false, buttonEnabledAfter = true, okAtStart = true, okOnSub = false;
        int buttonWidth = 0;
    } seen;
    auto okButton = [](QFileDialog* d) -> QAbstractButton* {
        auto* box = d->findChild<QDialogButtonBox*>();
        if (!box) return nullptr;
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
        return nullptr;
    };
    QTimer::singleShot(200, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto* status = d->findChild<QLabel*>(QStringLiteral("FolderChoiceStatus"));
        auto* button = d->findChild<QPushButton*>(QStringLiteral("FolderChoiceButton"));
        ASSERT_NE(status, nullptr);
        ASSERT_NE(button, nullptr);
        seen.startStatus = status->isVisible() ? status->text() : QString();
        seen.buttonShown = button->isVisible();
        seen.button = button->text();
        seen.buttonWidth = button->width();
        button->click();
        seen.buttonEnabledAfter = button->isEnabled();
        QApplication::processEvents();
        if (QAbstractButton* ok = okButton(d)) seen.okAtStart = ok->isEnabled();
        // The user clicks the folder once the dialog has listed it.
        auto* list = d->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        auto listed = [list] {
            const QModelIndex root = list->rootIndex();
            for (int r = 0; r < list->model()->rowCount(root); ++r)
                if (list->model()->index(r, 0, root).data().toString() == QStringLiteral("roads"))
                    return list->model()->index(r, 0, root);
            return QModelIndex();
        };
        QTest::qWaitFor([&] { return listed().isValid(); }, 3000);
        const QModelIndex item = listed();
        ASSERT_TRUE(item.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QApplication::processEvents();
        QApplication::processEvents();
        if (QAbstractButton* ok = okButton(d)) seen.okOnSub = ok->isEnabled();
        seen.status = status->text();
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(AfxGetChooser().ChooseFolder(c));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "up");
    EXPECT_NE(std::find(events.begin(), events.end(), sub + " folder"), events.end());
    EXPECT_EQ(seen.startStatus, QStringLiteral("starting"));
    EXPECT_TRUE(seen.buttonShown);
    EXPECT_EQ(seen.button, QStringLiteral("Here"));
    EXPECT_EQ(seen.buttonWidth, 90);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(seen.buttonEnabledAfter);
    EXPECT_FALSE(seen.okAtStart);
    EXPECT_TRUE(seen.okOnSub);
    EXPECT_EQ(seen.status, QString::fromStdString(sub));
    EXPECT_FALSE(c.refresh) << "no refresh after the dialog closed";
}

// Printing goes through Qt's print dialog: with no printer queue on the machine it offers the PDF
// file, and what it prints to comes back as the platform's PDF printer and the file; the default
// printer is answered without a dialog; a cancelled dialog chooses nothing.
TEST(QtChooserTest, PrintingGoesThroughQtsPrintDialog)
{
    suite_testing::TempDir dir;
    CPrintDialog defaults(FALSE);
    ASSERT_TRUE(defaults.GetDefaults());
    const bool queues = !QPrinterInfo::availablePrinterNames().isEmpty();
    if (!queues)
        EXPECT_EQ(std::string(defaults.GetDeviceName().GetString()), "PDF");
    win::PrinterInfo pdf;
    ASSERT_TRUE(win::GetPrinter("PDF", pdf));
    EXPECT_EQ(pdf.driver, "PDF");

    const std::string file = dir.file("plan");
    QString offered;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // On a machine with a printer queue the dialog opens on it: the user picks the PDF file.
        if (queues)
            for (QComboBox* box : d->findChildren<QComboBox*>())
                if (const int entry = box->findText(QStringLiteral("Print to File"), Qt::MatchStartsWith); entry >= 0)
                    box->setCurrentIndex(entry);
        offered = d->printer()->outputFileName();
        // The file as a user types it into the dialog's output file field.
        for (QLineEdit* edit : d->findChildren<QLineEdit*>())
            if (edit->text() == offered) edit->setText(QString::fromStdString(file));
        d->accept();
    });
    CPrintDialog print(FALSE);
    print.m_choice.outputFile = dir.file("asked.pdf").c_str();
    EXPECT_EQ(print.DoModal(), IDOK);
    if (!queues)
        EXPECT_EQ(offered.toStdString(), dir.file("asked.pdf"));
    EXPECT_EQ(std::string(print.GetDeviceName().GetString()), "PDF");
    EXPECT_TRUE(print.PrintToFile());
    EXPECT_EQ(std::string(print.m_choice.outputFile.GetString()), file + ".pdf");

    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    CPrintDialog cancelled(FALSE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

// A POSIX lock of this process on the file, as /proc/locks lists it ("1: POSIX ADVISORY READ pid
// major:minor:inode start end").
bool HoldsPosixLock(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string number, kind, advisory, access, device;
        long pid = 0;
        in >> number >> kind >> advisory >> access >> pid >> device;
        const std::size_t colon = device.rfind(':');
        if (kind == "POSIX" && pid == ::getpid() && colon != std::string::npos &&
            std::stoull(device.substr(colon + 1)) == static_cast<unsigned long long>(st.st_ino))
            return true;
    }
    return false;
}

TEST(QtChooserTest, FileDialogsTellTypesByNameSoTheLocksOnListedFilesStay)
{
    // A file of no known extension that the program holds a lock on, as SQLite holds the project
    // database's shared-memory index.
    suite_testing::TempDir dir;
    const std::string path = dir.file("qvx_v160.MDB-shm");
    std::ofstream(path) << std::string(4096, '\x5a');
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    ASSERT_TRUE(HoldsPosixLock(path));

    uiqt::NameOnlyFileIconProvider names;
    EXPECT_FALSE(names.type(QFileInfo(QString::fromStdString(path))).isEmpty());
    EXPECT_FALSE(names.type(QFileInfo(QString::fromStdString(dir.path()))).isEmpty());
    EXPECT_TRUE(HoldsPosixLock(path)) << "telling the file's type opened and closed it";

    // The file dialog lists with it.
    bool named = false;
    QTimer::singleShot(0, [&named] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        named = dynamic_cast<const uiqt::NameOnlyFileIconProvider*>(d->iconProvider()) != nullptr;
        d->reject();
    });
    CFileDialog chooser(TRUE, nullptr, nullptr, 0, "All files|*.*||");
    chooser.m_choice.initialFolder = dir.path().c_str();
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_TRUE(named);
    EXPECT_TRUE(HoldsPosixLock(path));
    ::close(fd);
}

namespace {

const char* const kWizardTemplates = R"(
dialog 410 0 0 200 100 "Start" child
  static 4101 7 7 180 20 "This wizard names a new job."
end
dialog 411 0 0 200 100 "Name" child
  static 4102 7 7 60 8 "Job name:"
  edit   4103 70 5 120 12 "" tabstop
end
dialog 412 0 0 200 100 "Done" child
  static 4104 7 7 180 20 "Press Finish to make the job."
end
)";

class NamePage : public CPropertyPage {
public:
    NamePage() : CPropertyPage(411) {}
    CString m_name;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 4103, m_name); }
};

class DonePage : public CPropertyPage {
public:
    DonePage() : CPropertyPage(412) {}

protected:
    BOOL OnSetActive() override
    {
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return TRUE;
    }
};

} // namespace

namespace dialogwidget_sheet_button {

// A sheet with a push button of its own beside OK and Cancel; its command is counted.
class SheetWithButton : public CPropertySheet {
public:
    SheetWithButton() : CPropertySheet("Export") {}
    CButton extra;
    int commands = 0;
    BOOL OnInitDialog() override
    {
        CPropertySheet::OnInitDialog();
        extra.Create("BUTTON", "E&quipment", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this,
                     269);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 269) {
            ++commands;
            return TRUE;
        }
        return CPropertySheet::OnCommand(wParam, lParam);
    }
};

} // namespace dialogwidget_sheet_button

TEST_F(DialogWidgetTest, ASheetShowsItsOwnPushButtonAndItsCommandReachesTheSheet)
{
    std::string error;
    ASSERT_NE(CUiResources::AddText(kWizardTemplates, "wizard.ui", &error), nullptr) << error;
    CPropertyPage start(410);
    dialogwidget_sheet_button::SheetWithButton sheet;
    sheet.AddPage(&start);
    QString text;
    QTimer::singleShot(0, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        QPushButton* equipment = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("E&quipment")) equipment = b;
        ASSERT_NE(equipment, nullptr);
        equipment->click();
        equipment->click();
        w->button(PSBTN_CANCEL)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.commands, 2);
}

TEST_F(DialogWidgetTest, AWizardGoesNextBackAndFinish)
{
    std::string error;
    ASSERT_NE(CUiResources::AddText(kWizardTemplates, "wizard.ui", &error), nullptr) << error;
    CPropertyPage start(410);
    NamePage name;
    DonePage done;
    CPropertySheet sheet("New Job");
    sheet.AddPage(&start);
    sheet.AddPage(&name);
    sheet.AddPage(&done);
    sheet.SetWizardMode();
    std::vector<int> seen;
    QTimer::singleShot(0, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->button(PSBTN_NEXT), nullptr);
        seen.push_back(sheet.GetActiveIndex());
        EXPECT_FALSE(w->button(PSBTN_FINISH)->isEnabled());
        w->button(PSBTN_NEXT)->click();
        seen.push_back(sheet.GetActiveIndex());
        auto* edit = qobject_cast<QLineEdit*>(w->page()->widgetFor(4103));
        ASSERT_NE(edit, nullptr);
        Type(edit, QStringLiteral("Ridge road"));
        w->button(PSBTN_BACK)->click();
        seen.push_back(sheet.GetActiveIndex());
        w->button(PSBTN_NEXT)->click();
        w->button(PSBTN_NEXT)->click();
        seen.push_back(sheet.GetActiveIndex());
        EXPECT_TRUE(w->button(PSBTN_FINISH)->isEnabled());
        w->button(PSBTN_FINISH)->click();
    });
    EXPECT_EQ(sheet.DoModal(), static_cast<INT_PTR>(ID_WIZFINISH));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(name.m_name, "Ridge road");
}

namespace dialogwidget_runtime_buttons {

constexpr UINT kDialog = 320;
constexpr UINT kColumn = 3201;

const char* const kTemplate = R"(
dialog 320 0 0 160 100 "Column"
  static 3201 100 4 40 80 ""
  button 2    10 80 40 14 "Cancel" tabstop
end
)";

// Paints its rectangle in its colour.
class ColourButton : public CButton {
public:
    COLORREF colour = RGB(255, 0, 0);
    void DrawItem(LPDRAWITEMSTRUCT item) override { CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, colour); }
};

// A window of the template that makes its buttons when it is bound: two owner-drawn ones in rows
// and a plain push button below them; it counts their commands.
class Column : public CWnd {
public:
    ColourButton first, second;
    CButton more, late;
    std::vector<UINT> commands;
    void PreSubclassWindow() override
    {
        first.Create(nullptr, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), this, 3301);
        second.Create(nullptr, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 20, 40, 40), this, 3302);
        more.Create(nullptr, "More", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 44, 40, 60), this, 3303);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class ColumnDialog : public CDialog {
public:
    ColumnDialog() : CDialog(kDialog) {}
    Column column;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kColumn, column); }
};

} // namespace dialogwidget_runtime_buttons

TEST_F(DialogWidgetTest, ButtonsAControlMakesAtRunTimeShowInItsPlaceAndWork)
{
    using namespace dialogwidget_runtime_buttons;
    std::string error;
    ASSERT_NE(CUiResources::AddText(kTemplate, "column.ui", &error), nullptr) << error;
    ColumnDialog dlg;
    bool checked = false;
    WhenShown([&](uiqt::DialogWidget& w) {
        QWidget* host = w.widgetFor(kColumn);
        ASSERT_NE(host, nullptr);
        QWidget* first = w.widgetForWindow(&dlg.column.first);
        QWidget* second = w.widgetForWindow(&dlg.column.second);
        auto* more = qobject_cast<QPushButton*>(w.widgetForWindow(&dlg.column.more));
        ASSERT_TRUE(first && second && more);
        EXPECT_EQ(w.widgetFor(3302), second);
        // In the window's place inside the column's widget, in the model's size.
        EXPECT_EQ(first->geometry(), QRect(host->geometry().topLeft(), QSize(40, 20)));
        EXPECT_EQ(second->geometry(), QRect(host->geometry().topLeft() + QPoint(0, 20), QSize(40, 20)));
        EXPECT_EQ(more->text(), QStringLiteral("More"));
        EXPECT_EQ(first->grab().toImage().pixel(5, 5) & 0xFFFFFFu, 0xFF0000u) << "painted by the model";

        // Clicks are the buttons' commands to the column.
        qobject_cast<QAbstractButton*>(second)->click();
        more->click();
        EXPECT_EQ(dlg.column.commands, (std::vector<UINT>{3302, 3303}));

        // The model's changes follow: a new colour painted, a button hidden, one moved.
        dlg.column.first.colour = RGB(0, 0, 255);
        dlg.column.first.Invalidate();
        EXPECT_EQ(first->grab().toImage().pixel(5, 5) & 0xFFFFFFu, 0x0000FFu);
        dlg.column.second.ShowWindow(SW_HIDE);
        EXPECT_FALSE(second->isVisibleTo(&w));
        dlg.column.more.MoveWindow(0, 64, 40, 16);
        EXPECT_EQ(more->geometry().topLeft(), host->geometry().topLeft() + QPoint(0, 64));

        // A button made later shows once the column changes; one destroyed goes.
        dlg.column.late.Create(nullptr, "Late", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 16), &dlg.column, 3304);
        dlg.column.ShowWindow(SW_SHOW);
        EXPECT_NE(w.widgetForWindow(&dlg.column.late), nullptr);
        dlg.column.more.DestroyWindow();
        EXPECT_EQ(w.widgetForWindow(&dlg.column.more), nullptr);
        EXPECT_EQ(w.widgetFor(3303), nullptr);

        // A menu the column opens at the bottom-right corner of a button, right-aligned, opens
        // under that button's widget.
        CRect r;
        dlg.column.first.GetWindowRect(&r);
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) {
                    EXPECT_EQ(m->geometry().topRight() + QPoint(1, 0), first->mapToGlobal(QPoint(40, 20)));
                    checked = true;
                    m->close();
                }
        });
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, "Observation 1");
        menu.AppendMenu(MF_STRING, 2, "Observation 2");
        menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, r.right, r.bottom, &dlg.column);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked) << "the menu was seen";
}

namespace dialogwidget_ole_control {

constexpr CLSID kSwatchClass = MakeGuid("{0B7E2C41-5D6A-4F3E-9C21-7A1D3E5F6B80}");

// A control that paints one colour and reports where the mouse went down.
class Swatch final : public COleControl, public CControlEventSource {
public:
    CLSID GetClassID() const override { return kSwatchClass; }
    std::string GetUserTypeName() const override { return "Swatch"; }
    void OnDraw(CDC* dc, const RECT& bounds, const RECT&) override { dc->FillSolidRect(&bounds, colour); }
    void OnMouseInput(UINT message, UINT, POINT p, const RECT&) override
    {
        if (message == WM_LBUTTONDOWN)
            FireEvent(1, {_variant_t(static_cast<long>(p.x)), _variant_t(static_cast<long>(p.y))});
    }
    COLORREF colour = RGB(0, 160, 0);
};

class SwatchDialog : public CDialog, public CControlEventSink {
public:
    SwatchDialog() : CDialog(IDD_STATION)
    {
        sinks_ = {{77, 1, [this](const DispatchArgs& a) { pressed = CPoint(static_cast<long>(a[0]), static_cast<long>(a[1])); }}};
    }
    BOOL OnInitDialog() override
    {
        made = host.CreateControl(kSwatchClass, "", WS_CHILD | WS_VISIBLE, CRect(4, 5, 54, 45), this, 77);
        return CDialog::OnInitDialog();
    }
    const std::vector<Entry>& GetEventSinkMap() const override { return sinks_; }
    COleControlWnd host;
    BOOL made = FALSE;
    CPoint pressed{-1, -1};

private:
    std::vector<Entry> sinks_;
};

} // namespace dialogwidget_ole_control

TEST_F(DialogWidgetTest, AControlMadeFromItsClassIdPaintsAndSendsItsEventsToTheDialog)
{
    using namespace dialogwidget_ole_control;
    ComClassTable::Register<Swatch>(kSwatchClass, "Suite.Test.Swatch");
    SwatchDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        ASSERT_TRUE(dlg.made);
        QWidget* view = w.widgetFor(77);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), QRect(4, 5, 50, 40));
        EXPECT_EQ(view->grab().toImage().pixel(20, 20) & 0xFFFFFFu, 0x00A000u);
        auto* swatch = dynamic_cast<Swatch*>(dlg.host.GetControl());
        ASSERT_NE(swatch, nullptr);
        swatch->colour = RGB(0, 0, 255);
        swatch->invalidate();
        EXPECT_EQ(view->grab().toImage().pixel(20, 20) & 0xFFFFFFu, 0x0000FFu);
        auto* port = static_cast<QAbstractScrollArea*>(view)->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 9), port->mapToGlobal(QPointF(12, 9)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        EXPECT_EQ(dlg.pressed, CPoint(12, 9));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ComClassTable::Unregister(kSwatchClass);
}

namespace dialogwidget_tool_bar {

enum : UINT { kPrevious = 3401, kNext = 3402, kLock = 3403 };

// A dialog that makes a tool bar of three buttons (the last a check button) and counts the
// commands that reach it.
class ToolBarDialog : public CDialog {
public:
    ToolBarDialog() : CDialog(IDD_STATION) {}
    CToolBar bar;
    std::vector<UINT> commands;

protected:
    BOOL OnInitDialog() override
    {
        bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 3400);
        const UINT ids[] = {kPrevious, ID_SEPARATOR, kNext, kLock};
        bar.SetButtons(ids, 4);
        bar.SetButtonText(0, "Previous");
        bar.SetButtonText(2, "Next");
        bar.SetButtonText(3, "Lock");
        bar.SetButtonStyle(3, TBBS_CHECKBOX);
        bar.MoveWindow(0, 0, 120, 22);
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) >= kPrevious && LOWORD(wParam) <= kLock) {
            commands.push_back(LOWORD(wParam));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

} // namespace dialogwidget_tool_bar

TEST_F(DialogWidgetTest, ADialogsToolBarShowsItsButtonsAndTheirCommandsReachTheDialog)
{
    using namespace dialogwidget_tool_bar;
    ToolBarDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        auto* t = qobject_cast<QToolBar*>(w.widgetForWindow(&dlg.bar));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isVisibleTo(&w));
        EXPECT_GE(t->width(), 120);
        const auto texts = [&] {
            QStringList out;
            for (QAction* a : t->actions())
                out << (a->isSeparator() ? QStringLiteral("|") : a->text());
            return out.join(QLatin1Char(' '));
        };
        EXPECT_EQ(texts(), QStringLiteral("Previous | Next Lock"));
        t->actions()[2]->trigger();
        t->actions()[0]->trigger();
        EXPECT_EQ(dlg.commands, (std::vector<UINT>{kNext, kPrevious}));

        // The model's changes follow: a disabled button, a checked one, buttons set anew.
        dlg.bar.SetButtonStyle(0, TBBS_BUTTON | TBBS_DISABLED);
        dlg.bar.SetButtonStyle(3, TBBS_CHECKBOX | TBBS_CHECKED);
        EXPECT_FALSE(t->actions()[0]->isEnabled());
        EXPECT_TRUE(t->actions()[3]->isChecked());
        t->actions()[0]->trigger();
        EXPECT_EQ(dlg.commands.size(), 2u) << "a disabled button sends nothing";
        const UINT again[] = {kLock};
        dlg.bar.SetButtons(again, 1);
        dlg.bar.SetButtonText(0, "Lock");
        EXPECT_EQ(texts(), QStringLiteral("Lock"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {

// A dialog whose initialisation gives its fields fonts of the program's, as the coordinate system
// editor's dialogs give theirs the settings' fonts.
class FontedStationDialog : public StationDialog {
public:
    CFont face, mono;

protected:
    BOOL OnInitDialog() override
    {
        StationDialog::OnInitDialog();
        face.CreateFont(-15, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Serif");
        mono.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans Mono");
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(&face), TRUE);
        GetDlgItem(IDC_ST_COUNT)->SetFont(&mono);
        return TRUE;
    }
};

} // namespace

// The fonts the program gives its controls are the widgets' fonts: an em height as the pixel size,
// a cell height less its leading, weight and italic; a control given none later shows the
// dialog's font again.
TEST_F(DialogWidgetTest, TheControlsShowTheFontsTheProgramGivesThem)
{
    FontedStationDialog dlg;
    WhenShown([&](uiqt::DialogWidget& w) {
        QWidget* name = w.widgetFor(IDC_ST_NAME);
        QWidget* count = w.widgetFor(IDC_ST_COUNT);
        QWidget* fixed = w.widgetFor(IDC_ST_FIXED);
        ASSERT_TRUE(name && count && fixed);
        EXPECT_EQ(name->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(name->font().pixelSize(), 15);
        EXPECT_TRUE(name->font().bold());
        EXPECT_TRUE(name->font().italic());
        EXPECT_EQ(fixed->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(count->font().family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_FALSE(count->font().bold());
        EXPECT_LT(count->font().pixelSize(), 15) << "a cell height is more than the em";
        EXPECT_LE(QFontMetrics(count->font()).height(), 15);
        // Taken away again: the dialog's own font.
        dlg.GetDlgItem(IDC_ST_NAME)->SetFont(nullptr);
        EXPECT_EQ(name->font(), w.font());
        qobject_cast<QPushButton*>(w.widgetFor(IDCANCEL))->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {

// Gives the sheet's tab control the program's font when it starts.
class TabFontPage : public CPropertyPage {
public:
    TabFontPage() : CPropertyPage(410) {}
    CFont face;

protected:
    BOOL OnInitDialog() override
    {
        face.CreateFont(-17, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Serif");
        GetSheet()->GetTabControl()->SetFont(&face);
        return CPropertyPage::OnInitDialog();
    }
};

} // namespace

// A sheet's tabs show in the font its page gave the sheet's tab control, and in the sheet's own
// font again once the tab control is given none.
TEST_F(DialogWidgetTest, ASheetsTabsShowInTheFontOfItsTabControl)
{
    std::string error;
    ASSERT_NE(CUiResources::AddText(kWizardTemplates, "wizard.ui", &error), nullptr) << error;
    TabFontPage start;
    NamePage name;
    CPropertySheet sheet("Job");
    sheet.AddPage(&start);
    sheet.AddPage(&name);
    QTimer::singleShot(0, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        QTabBar* tabs = w->tabs();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(tabs->font().pixelSize(), 17);
        EXPECT_TRUE(tabs->font().bold());
        // Another page: the tabs keep their font.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(tabs->font().family(), QStringLiteral("DejaVu Serif"));
        sheet.GetTabControl()->SetFont(nullptr);
        EXPECT_EQ(tabs->font(), w->font());
        w->button(PSBTN_CANCEL)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
