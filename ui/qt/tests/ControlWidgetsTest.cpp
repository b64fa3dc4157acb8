// List views, date-time pickers, sheet tabs and modeless dialogs in the Qt front end
// (offscreen): the model's values show in the widgets, and the user's actions on the widgets reach
// the controls through their user calls, so the dialog hears the notifications.
#include "ui/qt/DialogWidget.h"

#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"

#include <QtWidgets/QListWidget>
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// These values must match the numbers written in the template text below. IDC_SV_TIME takes the
// next value after IDC_SV_DATE, 5004.
enum : UINT { IDD_SURVEY = 500, IDC_SV_LAYERS = 5001, IDC_SV_DATE = 5003, IDC_SV_TIME };

// Parsed anew for each test by SetUp. Dialog 500 gives just its date picker "shownone", which is
// what the test for the "none" box relies on; 510 and 511 are child dialogs that serve as sheet
// pages; 520 has no visible flag, so it starts hidden.
const char* const kSurveyTemplates = R"(
dialog 500 0 0 270 170 "Survey"
  listview 5001   7   7 170 75 "" report checkboxes fullrowselect tabstop
  datetime 5003 185   7  80 12 "" shownone tabstop
  datetime 5004 185  22  80 12 "" time tabstop
  button   1    215 150  50 14 "OK" default tabstop
end
dialog 510 0 0 160 60 "General" child
  edit 5101 7 7 100 12 "" tabstop
end
dialog 511 0 0 160 60 "Survey" child
  edit 5111 7 7 100 12 "" tabstop
end
dialog 520 0 0 160 60 "Station list"
  edit 5201 7 7 100 12 "" tabstop
end
dialog 530 0 0 160 100 "Satellites"
  list 5202 7 7 100 60 "" notify tabstop
  button 1 100 80 50 14 "OK" default tabstop
end
dialog 540 0 0 230 170 "Record types"
  list 5401 7 7 200 128 "" notify vscroll border tabstop
  button 1 173 150 50 14 "OK" default tabstop
end
)";

// SYSTEMTIME puts the day of the week between month and day: this is Friday (5), 15 March 2024,
// 9:30.
const SYSTEMTIME kSurveyed{2024, 3, 5, 15, 9, 30, 0, 0};

// Fills a list and two pickers with known values and records each notification that arrives, so a
// test can act on a widget and then ask what the dialog heard.
class SurveyDialog : public CDialog {
public:
    SurveyDialog() : CDialog(IDD_SURVEY) {}
    std::vector<std::pair<UINT, UINT>> notes; // (control id, notification code)

    // The cast is unchecked and the result is dereferenced, so this and Picker may be called only
    // while the dialog's window exists.
    CListCtrl& Layers() { return *static_cast<CListCtrl*>(GetDlgItem(IDC_SV_LAYERS)); }
    CDateTimeCtrl& Picker(UINT id) { return *static_cast<CDateTimeCtrl*>(GetDlgItem(static_cast<int>(id))); }
    bool Heard(UINT id, UINT code) const
    {
        return std::find(notes.begin(), notes.end(), std::make_pair(id, code)) != notes.end();
    }

    // Records the control and code first, then hands the message on, so the base class handling
    // still takes place.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        notes.emplace_back(static_cast<UINT>(hdr->idFrom), hdr->code);
        return CDialog::OnNotify(wParam, lParam, result);
    }

protected:
    BOOL OnInitDialog() override
    {
        CListCtrl& layers = Layers();
        layers.InsertColumn(0, "Layer", LVCFMT_LEFT, 90);
        layers.InsertColumn(1, "Points", LVCFMT_RIGHT, 60);
        const char* const rows[][2] = {{"Control", "12"}, {"Detail", "240"}, {"Boundary", "31"}};
        for (int i = 0; i < 3; ++i) {
            layers.InsertItem(i, rows[i][0]);
            layers.SetItemText(i, 1, rows[i][1]);
        }
        // The ticked row (1) and the selected row (2) differ, so a widget that mixed up the two
        // states would fail the test.
        layers.SetCheck(1, TRUE);
        layers.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        Picker(IDC_SV_DATE).SetTime(&kSurveyed);
        Picker(IDC_SV_TIME).SetTime(&kSurveyed);
        return CDialog::OnInitDialog();
    }
};

// Delivers a left press and release straight to the target, with the position in the target's own
// coordinates. sendEvent is synchronous, so the effects can be checked as soon as this returns.
// The release carries NoButton as its held buttons because they describe the state after the
// event.
void SendClick(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF p(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

// Clicks an item of a tree widget as the user would, on the middle of its row.
void ClickItem(QTreeWidget* view, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Scrolling comes first because visualItemRect is relative to the viewport and changes with
    // the scroll position. The click goes to the viewport since that is the widget which receives
    // the mouse in an item view.
    view->scrollToItem(item);
    SendClick(view->viewport(), view->visualItemRect(item).center(), modifiers);
}

// Reads the model's time and records a failure if the picker is set to none; the failure does not
// stop the test, and the caller still gets a value back.
SYSTEMTIME TimeOf(CDateTimeCtrl& picker)
{
    SYSTEMTIME t{};
    EXPECT_EQ(picker.GetTime(&t), GDT_VALID);
    return t;
}

class ControlWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText(kSurveyTemplates, "survey.ui", &error), nullptr) << error;
    }
    void TearDown() override { CUiResources::Reset(); }

    // Runs the step once the modal dialog's widget is up, then ends the dialog.
    static void WhenShown(CDialog& dlg, std::function<void(uiqt::DialogWidget&)> step)
    {
        // Must be set up before DoModal: the zero timer waits until the dialog's event loop runs.
        // The step is copied into the callback because the parameter is gone by then, while the
        // dialog is held by reference and must outlive the call. A failed ASSERT leaves just the
        // step, so EndDialog below still runs and DoModal returns.
        QTimer::singleShot(0, [&dlg, step] {
            uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
            EXPECT_NE(w, nullptr);
            if (w)
                step(*w);
            dlg.EndDialog(IDOK);
        });
    }
};

} // namespace

TEST_F(ControlWidgetsTest, AListViewShowsColumnsTextsChecksAndSelectionAndTakesClicks)
{
    SurveyDialog dlg;
    WhenShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* view = qobject_cast<QTreeWidget*>(w.widgetFor(IDC_SV_LAYERS));
        ASSERT_NE(view, nullptr);
        CListCtrl& layers = dlg.Layers();
        // The model's values at start.
        ASSERT_EQ(view->columnCount(), 2);
        EXPECT_FALSE(view->isHeaderHidden());
        EXPECT_EQ(view->headerItem()->text(0), QStringLiteral("Layer"));
        EXPECT_EQ(view->headerItem()->text(1), QStringLiteral("Points"));
        ASSERT_EQ(view->topLevelItemCount(), 3);
        EXPECT_EQ(view->topLevelItem(1)->text(0), QStringLiteral("Detail"));
        EXPECT_EQ(view->topLevelItem(1)->text(1), QStringLiteral("240"));
        EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(view->topLevelItem(1)->checkState(0), Qt::Checked);
        EXPECT_FALSE(view->topLevelItem(0)->isSelected());
        EXPECT_TRUE(view->topLevelItem(2)->isSelected());
        // The program changes the list: the widget follows.
        layers.SetItemText(0, 1, "14");
        EXPECT_EQ(view->topLevelItem(0)->text(1), QStringLiteral("14"));
        // Changes made through the model are checked without running the event loop, so the widget
        // has to follow at once.
        layers.SetCheck(1, FALSE);
        EXPECT_EQ(view->topLevelItem(1)->checkState(0), Qt::Unchecked);
        layers.InsertItem(3, "Road");
        ASSERT_EQ(view->topLevelItemCount(), 4);
        EXPECT_EQ(view->topLevelItem(3)->text(0), QStringLiteral("Road"));
        EXPECT_TRUE(view->topLevelItem(2)->isSelected()) << "the selection survives new items";

        // The user clicks a row: it alone is selected in the model, and the dialog hears of it.
        dlg.notes.clear();
        // Row 2 was selected at the start, so a plain click has to clear it as well as select row
        // 0.
        ClickItem(view, view->topLevelItem(0));
        EXPECT_EQ(layers.GetSelectedCount(), 1u);
        EXPECT_NE(layers.GetItemState(0, LVIS_SELECTED), 0u);
        EXPECT_EQ(layers.GetItemState(2, LVIS_SELECTED), 0u);
        EXPECT_TRUE(dlg.Heard(IDC_SV_LAYERS, LVN_ITEMCHANGED));
        // A Ctrl click adds a row.
        ClickItem(view, view->topLevelItem(1), Qt::ControlModifier);
        EXPECT_EQ(layers.GetSelectedCount(), 2u);
        EXPECT_NE(layers.GetItemState(1, LVIS_SELECTED), 0u);
        EXPECT_TRUE(view->topLevelItem(0)->isSelected() && view->topLevelItem(1)->isSelected());
        // The user ticks a row's box.
        dlg.notes.clear();
        // Setting the state on the Qt item stands in for the user's tick: it raises the view's
        // item change, which has to travel back to the model and on to the dialog.
        view->topLevelItem(2)->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(layers.GetCheck(2));
        EXPECT_TRUE(dlg.Heard(IDC_SV_LAYERS, LVN_ITEMCHANGED));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ControlWidgetsTest, AListViewDrawsItsItemsInTheListsTextColour)
{
    SurveyDialog dlg;
    WhenShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* view = qobject_cast<QTreeWidget*>(w.widgetFor(IDC_SV_LAYERS));
        ASSERT_NE(view, nullptr);
        CListCtrl& layers = dlg.Layers();
        layers.SetTextColor(RGB(109, 109, 109));
        ASSERT_EQ(view->topLevelItemCount(), 3);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(view->topLevelItem(1)->foreground(c).color(), QColor(109, 109, 109)) << "column " << c;
        // Items added later take the colour too.
        layers.InsertItem(3, "Road");
        EXPECT_EQ(view->topLevelItem(3)->foreground(0).color(), QColor(109, 109, 109));
        // The three parts differ to expose a swapped byte order: RGB(200, 0, 20) is 0x1400C8, and
        // reading it the wrong way round would give QColor(20, 0, 200). The grey used above looks
        // the same in either order.
        layers.SetTextColor(RGB(200, 0, 20));
        EXPECT_EQ(view->topLevelItem(0)->foreground(0).color(), QColor(200, 0, 20)) << "red is the low byte";
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A check list bound to the template's list: its marks show as the rows' boxes, and the
// user's tick toggles the mark and reaches the dialog as a selection change.
class SatelliteDialog : public CDialog {
public:
    SatelliteDialog() : CDialog(530) {}
    CCheckListBox list;
    std::vector<UINT> changes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND packs the control's id in the low word and the notification code in the high
        // word.
        if (LOWORD(wParam) == 5202) changes.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }

protected:
    BOOL OnInitDialog() override
    {
        // The base call has to come first: it runs the data exchange that binds the list member to
        // control 5202, and the strings and marks below need that bound control.
        CDialog::OnInitDialog();
        for (const char* sv : {"G01", "G07", "G12"}) list.AddString(sv);
        list.SetCheck(0, 1);
        // Mark 2 is the third, undetermined state, which the widget shows as partially checked;
        // row 1 is left unmarked so that all three states appear.
        list.SetCheck(2, 2);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        // Attaches the member to the template's control, so calls on it act on the list the dialog
        // shows.
        DDX_Control(pDX, 5202, list);
    }
};

TEST_F(ControlWidgetsTest, ACheckListShowsItsMarksAndTakesTheUsersTicks)
{
    SatelliteDialog dlg;
    WhenShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* view = qobject_cast<QListWidget*>(w.widgetFor(5202));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->count(), 3);
        EXPECT_EQ(view->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(view->item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(view->item(2)->checkState(), Qt::PartiallyChecked);
        dlg.list.SetCheck(0, 0);
        EXPECT_EQ(view->item(0)->checkState(), Qt::Unchecked);
        view->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(dlg.list.GetCheck(1), 1);
        EXPECT_EQ(dlg.list.GetCurSel(), 1);
        // A single entry is expected: the user's tick reports a selection change, while the
        // program's own SetCheck calls report nothing.
        EXPECT_EQ(dlg.changes, (std::vector<UINT>{LBN_SELCHANGE}));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A list given tab stops in dialog units (70, then 10, as the record type list has them): the text
// after each line's tab starts at 70 units whatever the code before it, and a later change of the
// stops moves it.
class RecordTypesDialog : public CDialog {
public:
    RecordTypesDialog() : CDialog(540) {}
    CListBox& List() { return *static_cast<CListBox*>(GetDlgItem(5401)); }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The texts before the tab differ in width while the first two lines end in the same "-
        // X", so equal right edges mean that both tails start at the same stop.
        const int stops[] = {70, 10};
        List().SetTabStops(2, stops);
        for (const char* line : {"02\t- X", "08WIDE\t- X", "13\tX"}) List().AddString(line);
        return TRUE;
    }
};

TEST_F(ControlWidgetsTest, AListsTabsGoToItsTabStopsInDialogUnits)
{
    RecordTypesDialog dlg;
    WhenShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* view = qobject_cast<QListWidget*>(w.widgetFor(5401));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->count(), 3);
        // Removes any selection highlight, whose dark background would be counted as ink.
        view->clearSelection();
        const QFontMetrics fm(view->font());
        // A horizontal dialog unit is a quarter of the average character width, taken here over
        // the 52 letters in the dialog's font, not the list's. With an average of 8 pixels a unit
        // is 2 pixels, and the stop at 70 lies 140 pixels in.
        const double unit = QFontMetrics(w.font()).horizontalAdvance(
                                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0 / 4;
        // The first and last dark columns of each line.
        const auto ink = [&](int row) {
            const QImage image = view->viewport()->grab(view->visualItemRect(view->item(row))).toImage();
            // Both stay -1 if the row has no dark pixel.
            int first = -1, last = -1;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 100) {
                        if (first < 0) first = x;
                        last = x;
                        // One dark pixel is enough to count the column, so the scan moves on to
                        // the next x.
                        break;
                    }
            return std::make_pair(first, last);
        };
        const auto [first0, last0] = ink(0);
        const auto [first1, last1] = ink(1);
        // Rules out a blank row: two blank rows would both give -1 and pass the comparison of
        // right edges.
        ASSERT_GE(first0, 0);
        EXPECT_EQ(last0, last1) << "the text after the tab stands at the same stop";
        // Stepping back from the right edge by the width of "- X" gives the start of the tail; its
        // distance from the first ink is the stop's position. The tolerance of a few pixels covers
        // rounding and the blank margins of the glyphs.
        const int x0 = last0 - fm.horizontalAdvance(QStringLiteral("- X"));
        EXPECT_NEAR(x0 - first0, 70 * unit, 4) << "the stop is 70 dialog units in";
        // New stops: the text moves to them.
        const int wider[] = {100};
        dlg.List().SetTabStops(1, wider);
        // Lets any pending layout and repaint work finish before the row is grabbed again.
        QCoreApplication::processEvents();
        const auto [first2, last2] = ink(0);
        // The stop moves from 70 to 100 units, so the line's ink must grow by 30 units. Comparing
        // the same row before and after cancels the glyph margins, as its text has not changed.
        EXPECT_NEAR((last2 - first2) - (last0 - first0), 30 * unit, 3);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ControlWidgetsTest, DateTimePickersShowTheModelsTimeAndTakeTheUsersEdits)
{
    SurveyDialog dlg;
    WhenShown(dlg, [&](uiqt::DialogWidget& w) {
        auto* dateBox = w.widgetFor(IDC_SV_DATE);
        auto* timeBox = w.widgetFor(IDC_SV_TIME);
        ASSERT_TRUE(dateBox && timeBox);
        // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so the search finds either and
        // the cast tells which one the picker's style produced.
        auto* date = qobject_cast<QDateEdit*>(dateBox->findChild<QDateTimeEdit*>());
        auto* time = qobject_cast<QTimeEdit*>(timeBox->findChild<QDateTimeEdit*>());
        ASSERT_TRUE(date && time) << "the style chooses a date or a time widget";
        auto* set = dateBox->findChild<QCheckBox*>();
        ASSERT_NE(set, nullptr) << "a picker that may show none has its box";
        EXPECT_EQ(timeBox->findChild<QCheckBox*>(), nullptr);
        EXPECT_EQ(date->date(), QDate(2024, 3, 15));
        EXPECT_EQ(time->time(), QTime(9, 30));
        EXPECT_TRUE(set->isChecked());

        // The user's edits: the part a widget does not show keeps the model's value.
        struct Edit {
            UINT id;
            std::function<void()> act;
            SYSTEMTIME expected;
        };
        // The new date, 1 April 2024, is a Monday, so the day of the week must become 1 while 9:30
        // stays. The new time, 14:05, must leave Friday 15 March as it was.
        const Edit edits[] = {
            {IDC_SV_DATE, [&] { date->setDate(QDate(2024, 4, 1)); }, {2024, 4, 1, 1, 9, 30, 0, 0}},
            {IDC_SV_TIME, [&] { time->setTime(QTime(14, 5)); }, {2024, 3, 5, 15, 14, 5, 0, 0}},
        };
        for (const Edit& e : edits) {
            // Cleared for each edit, so the notification found below comes from this edit and not
            // from an earlier one.
            dlg.notes.clear();
            e.act();
            const SYSTEMTIME t = TimeOf(dlg.Picker(e.id));
            EXPECT_EQ(std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond),
                      std::make_tuple(e.expected.wYear, e.expected.wMonth, e.expected.wDay, e.expected.wHour,
                                      e.expected.wMinute, e.expected.wSecond))
                << "picker " << e.id;
            EXPECT_EQ(t.wDayOfWeek, e.expected.wDayOfWeek) << "picker " << e.id;
            EXPECT_TRUE(dlg.Heard(e.id, DTN_DATETIMECHANGE)) << "picker " << e.id;
        }
        // "None" both ways.
        set->setChecked(false);
        SYSTEMTIME t{};
        EXPECT_EQ(dlg.Picker(IDC_SV_DATE).GetTime(&t), GDT_NONE);
        EXPECT_FALSE(date->isEnabled());
        dlg.Picker(IDC_SV_DATE).SetTime(&kSurveyed);
        EXPECT_TRUE(set->isChecked());
        EXPECT_TRUE(date->isEnabled());
        EXPECT_EQ(date->date(), QDate(2024, 3, 15));
        // The program's format shows.
        dlg.Picker(IDC_SV_DATE).SetFormat("dd'.'MM'.'yyyy");
        EXPECT_EQ(date->text(), QStringLiteral("15.03.2024"));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

namespace {

// A page that can be told to veto being left: FALSE from OnKillActive keeps it active. The flag
// can be switched while the sheet is open.
class RefusingPage : public CPropertyPage {
public:
    explicit RefusingPage(UINT id) : CPropertyPage(id) {}
    bool refuse = false;
    BOOL OnKillActive() override { return refuse ? FALSE : CPropertyPage::OnKillActive(); }
};

} // namespace

TEST_F(ControlWidgetsTest, ASheetsTabsChangeTheActivePageUnlessThePageRefuses)
{
    // The sheet is given pointers to the pages, so they are declared first and live until after
    // the sheet is gone.
    RefusingPage general(510);
    RefusingPage survey(511);
    CPropertySheet sheet("Job settings");
    sheet.AddPage(&general);
    sheet.AddPage(&survey);
    std::vector<int> seen;
    QTimer::singleShot(0, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        QTabBar* tabs = w->tabs();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Survey"));
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The user clicks the second tab: the model changes pages and the widget shows its page.
        SendClick(tabs, tabs->tabRect(1).center());
        seen.push_back(sheet.GetActiveIndex());
        // Control 5111 exists in the second page's template alone, so finding it shows that the
        // page's content changed and not just the tab. The page is asked for again after each
        // switch.
        EXPECT_NE(w->page()->widgetFor(5111), nullptr);
        // The program changes pages: the tab follows.
        sheet.SetActivePage(0);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_NE(w->page()->widgetFor(5101), nullptr);
        // A page that refuses to be left keeps its tab.
        general.refuse = true;
        SendClick(tabs, tabs->tabRect(1).center());
        // The index is read from the model and the tab from the widget, because a refusal has to
        // leave both on page 0.
        seen.push_back(sheet.GetActiveIndex());
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The veto is lifted before OK, since closing a sheet with OK also asks the active page
        // through OnKillActive.
        general.refuse = false;
        w->button(PSBTN_OK)->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The 1 comes from the accepted click, the 0 from the refused one.
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST_F(ControlWidgetsTest, AModelessDialogShowsWhileItsWindowLives)
{
    auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(frontEnd, nullptr);
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(520));
    QDialog* widget = frontEnd->ModelessWidget(dlg);
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isModal());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Station list"));
    EXPECT_FALSE(widget->isVisible()) << "the template does not ask to be visible";
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(widget->isVisible());
    // Modeless widgets come back as plain QDialog pointers; the cast relies on the front end
    // having built a DialogWidget for this dialog.
    auto* edit = qobject_cast<QLineEdit*>(static_cast<uiqt::DialogWidget*>(widget)->widgetFor(5201));
    ASSERT_NE(edit, nullptr);
    for (QChar c : QStringLiteral("CP7")) {
        // The key code is 0 because a line edit inserts the text carried by the event, so one
        // press per character is enough to type "CP7".
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(dlg.GetDlgItem(5201)->GetWindowTextString(), "CP7");
    dlg.ShowWindow(SW_HIDE);
    EXPECT_FALSE(widget->isVisible());
    dlg.DestroyWindow();
    // Destroying the window ends the front end's link to its widget, so the pointer obtained
    // earlier is not used past this point.
    EXPECT_EQ(frontEnd->ModelessWidget(dlg), nullptr);
}

TEST_F(ControlWidgetsTest, AModelessDialogOpenedFromAModalOneOutlivesIt)
{
    auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(frontEnd, nullptr);
    // Declared outside the callback, so the dialog object is still there after the modal loop in
    // which its window is created.
    CDialog stations;
    SurveyDialog survey;
    WhenShown(survey, [&](uiqt::DialogWidget& w) {
        // Makes the modal dialog the active window before the modeless one is created, the
        // situation in which the new window could become tied to the modal one and close with it.
        w.activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(stations.Create(520));
        stations.ShowWindow(SW_SHOW);
    });
    EXPECT_EQ(survey.DoModal(), IDOK);
    // The modal dialog has ended by now, so a widget that is still found and visible does not
    // depend on it.
    QDialog* widget = frontEnd->ModelessWidget(stations);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Station list"));
    // Ends the window explicitly, which also checks that the front end lets go of a widget created
    // during a modal loop.
    stations.DestroyWindow();
    EXPECT_EQ(frontEnd->ModelessWidget(stations), nullptr);
}
