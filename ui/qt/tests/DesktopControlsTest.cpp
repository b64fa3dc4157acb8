// The desktop framework's controls in a dialog shown by the Qt front end: the tree list's rows and
// value edits, a check list toggled by its parent, the quality selector's pop-up of choices.
#include "ui/qt/DesktopControls.h"
#include "ui/qt/DialogWidget.h"

#include "framework/app/CExportOptionsDlg.h"
#include "framework/app/CSeparator.h"
#include "framework/app/tCheckComboBox.h"
#include "framework/app/tDialog.h"
#include "framework/app/tImageListBox.h"
#include "framework/app/tImageSelector.h"
#include "framework/app/tLumaricEdit.h"
#include "framework/app/tPanel.h"
#include "framework/app/tTreeListBox.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

enum : UINT { IDD_CONTROLS = 520, IDC_TREELIST = 1015, IDC_CHECKLIST = 1026, IDC_QUALITY = 7607, IDC_SEPARATOR = 7037, IDC_TIME = 1618, IDC_FLAGS = 1515 };

// A check combo box of fixed texts, the first one ticked.
class FlagsCombo : public tCheckComboBox {
public:
    void ResetItems() override
    {
        ItemStates.RemoveAll();
        ItemTexts.RemoveAll();
        ItemData.RemoveAll();
        const char* const texts[] = {"Misclosure", "Poor geometry", "Height missing"};
        for (int i = 0; i < 3; ++i) {
            ItemStates.Add(i == 0 ? 1 : 0);
            ItemTexts.Add(tString(texts[i]));
            ItemData.Add(0);
        }
        UpdateString();
    }
};

// The dialog fills its controls as the option pages and check lists do, and toggles a check
// list entry on the list's click notification.
class ControlsDlg : public tDialog {
public:
    ControlsDlg() : tDialog(IDD_CONTROLS) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TREELIST, tree);
        DDX_Control(pDX, IDC_CHECKLIST, checks);
        DDX_Control(pDX, IDC_QUALITY, quality);
        DDX_Control(pDX, IDC_SEPARATOR, separator);
        DDX_Control(pDX, IDC_TIME, time);
    }
    BOOL OnInitDialog() override
    {
        tDialog::OnInitDialog();
        tree.Initialize();
        const struct {
            const char* label;
            const char* value;
            long flags;
        } rows[] = {{"Project", "Harbour survey", 0x105}, {"Client", "Port authority", 0x005}, {"Surveyor", "", 0x005},
                    {"Units", "Metres", 0x009}};
        for (const auto& r : rows) {
            tTreeNode node;
            node.flags = r.flags;
            node.label = r.label;
            node.value = r.value;
            tree.StoreNode(tree.GetCount(), node);
        }
        tree.DividerRatio(0.4);
        images.Create(15, 15, ILC_MASK, 2, 2);
        CBitmap strip;
        strip.CreateBitmap(30, 15, 1, 32, nullptr);
        images.Add(&strip, RGB(0, 0, 255));
        checks.SetImageList(&images, 0);
        for (const char* name : {"Points", "Lines", "Texts"}) checks.SetItemData(checks.AddString(name), 1);
        checks.SetItemData(1, 0);
        quality.SetQuality(1);
        flags.Create(this, IDC_FLAGS);
        flags.ResetItems();
        return TRUE;
    }
    // The units row's list, as a page fills it when the row's editor opens.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* nm = reinterpret_cast<const NMTREELIST*>(lParam);
        if (nm && nm->hdr.idFrom == IDC_TREELIST && nm->hdr.code == TLN_DROPDOWN) {
            for (const char* unit : {"Metres", "International feet", "US survey feet"}) tree.GetComboEditor()->AddString(unit);
            return TRUE;
        }
        return tDialog::OnNotify(wParam, lParam, result);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_CHECKLIST && HIWORD(wParam) == IMLN_ITEMCLICK) {
            const int at = checks.GetCurSel();
            checks.SetItemData(at, checks.GetItemData(at) ^ 1);
            checks.InvalidateItem(at);
        }
        if (LOWORD(wParam) == IDC_QUALITY && HIWORD(wParam) == BN_CLICKED) qualityClicks++;
        return tDialog::OnCommand(wParam, lParam);
    }
    tTreeListBox tree;
    tImageListBox checks;
    tQualitySelector quality;
    CSeparator separator;
    tLumaricEdit time;
    FlagsCombo flags;
    CImageList images;
    int qualityClicks = 0;
};

class DesktopControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/framework/app/tests/data/Controls.ui");
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(text.str(), "Controls.ui", &error), nullptr) << error;
    }
    void TearDown() override { CUiResources::Reset(); }
};

TEST_F(DesktopControlsTest, FrameworkControlsShowAndTakeTheUsersInput)
{
    ControlsDlg dlg;
    bool checked = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        auto* tree = qobject_cast<QTreeWidget*>(w->widgetFor(IDC_TREELIST));
        auto* checks = qobject_cast<QListWidget*>(w->widgetFor(IDC_CHECKLIST));
        auto* quality = qobject_cast<QPushButton*>(w->widgetFor(IDC_QUALITY));
        ASSERT_TRUE(tree && checks && quality);

        // The rows as the box holds them; the user edits the surveyor's value in place.
        ASSERT_EQ(tree->topLevelItemCount(), 4);
        EXPECT_EQ(tree->topLevelItem(1)->text(1), QStringLiteral("Port authority"));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(2)).center());
        EXPECT_EQ(dlg.tree.GetCurSel(), 2);
        tree->topLevelItem(2)->setText(1, QStringLiteral("J. Smith"));
        EXPECT_EQ(dlg.tree.GetNode(2)->value, "J. Smith");
        EXPECT_NE(dlg.tree.GetNode(2)->flags & TLF_MODIFIED, 0);

        // An edit asked for on a row's caption (a double click, F2) opens no editor on it; one on
        // its value does.
        const auto editor = [tree]() -> QWidget* {
            for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) return e;
            return nullptr;
        };
        tree->editItem(tree->topLevelItem(2), 0);
        EXPECT_EQ(editor(), nullptr) << "the caption column took an editor";
        EXPECT_EQ(tree->topLevelItem(2)->text(0).trimmed(), QString::fromUtf8(dlg.tree.GetNode(2)->label.GetString()));
        tree->editItem(tree->topLevelItem(2), 1);
        QWidget* valueEditor = editor();
        EXPECT_NE(valueEditor, nullptr) << "the value column took no editor";
        if (valueEditor) QTest::keyClick(valueEditor, Qt::Key_Escape);

        // The arrow keys move the box's current row as the mouse does.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(3));
        EXPECT_EQ(dlg.tree.GetCurSel(), 3);

        // The check list shows the item data; a click reaches the dialog, which toggles the entry.
        ASSERT_EQ(checks->count(), 3);
        EXPECT_EQ(checks->item(1)->checkState(), Qt::Unchecked);
        QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, checks->visualItemRect(checks->item(1)).center());
        EXPECT_EQ(dlg.checks.GetItemData(1), 1u);
        EXPECT_EQ(checks->item(1)->checkState(), Qt::Checked);
        // An arrow key chooses the next entry without ticking it.
        QTest::keyClick(checks, Qt::Key_Down);
        EXPECT_EQ(dlg.checks.GetCurSel(), 2);
        EXPECT_EQ(dlg.checks.GetItemData(2), 1u);

        // The quality selector pops up its choices; picking one reaches the dialog.
        EXPECT_EQ(quality->text(), QStringLiteral("Normal"));
        QTimer::singleShot(50, [&] {
            QMenu* menu = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Control")) menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        quality->click();
        EXPECT_EQ(dlg.quality.GetQuality(), 2);
        EXPECT_EQ(dlg.qualityClicks, 1);
        EXPECT_EQ(quality->text(), QStringLiteral("Control"));

        // The check combo box shows its ticked texts; its list drops down as checkable items and
        // a pick ticks the item.
        auto* flags = qobject_cast<QPushButton*>(w->widgetFor(IDC_FLAGS));
        ASSERT_NE(flags, nullptr);
        EXPECT_EQ(flags->text(), QStringLiteral("Misclosure"));
        QTimer::singleShot(50, [&] {
            QMenu* menu = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->actions().size(), 3);
            EXPECT_TRUE(menu->actions()[0]->isChecked());
            EXPECT_FALSE(menu->actions()[2]->isChecked());
            menu->setActiveAction(menu->actions()[2]);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        flags->click();
        EXPECT_FALSE(dlg.flags.Dropped());
        EXPECT_EQ(flags->text(), QStringLiteral("Misclosure, Height missing"));
        checked = true;
        dlg.EndDialog(IDOK);
    });
    QObject guard;
    QTimer::singleShot(10000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
}

// A choice row edits in its list: Alt+Down or F4 drop it down, a pick by keys is taken, typing on
// the row searches the list, Enter takes the cell's edit and Escape drops it, and neither key
// reaches the dialog, which stays open until its own OK.
TEST_F(DesktopControlsTest, ChoiceRowsDropTheirListAndEnterAndEscapeStayInTheCell)
{
    ControlsDlg dlg;
    bool checked = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        auto* tree = qobject_cast<QTreeWidget*>(w->widgetFor(IDC_TREELIST));
        ASSERT_NE(tree, nullptr);
        const auto choice = [tree]() -> QComboBox* {
            for (QComboBox* c : tree->viewport()->findChildren<QComboBox*>())
                if (c->isVisible()) return c;
            return nullptr;
        };
        const auto popupShown = [](QComboBox* c) { return c && c->view() && c->view()->isVisible(); };
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        const auto units = [&dlg] { return std::string(dlg.tree.GetNode(3)->value.GetString()); };
        const auto onUnits = [&] {
            tree->setFocus();
            tree->setCurrentItem(tree->topLevelItem(3));
            settle();
            ASSERT_EQ(dlg.tree.GetCurSel(), 3);
        };

        // Each way of dropping the list down, then a pick by keys.
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* picked;
        } drops[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier, "International feet"}, {"F4", Qt::Key_F4, {}, "US survey feet"}};
        for (const auto& drop : drops) {
            SCOPED_TRACE(drop.name);
            onUnits();
            QTest::keyClick(tree, drop.key, drop.modifiers);
            settle();
            QComboBox* list = choice();
            ASSERT_NE(list, nullptr) << "the choice row took no list editor";
            ASSERT_EQ(list->count(), 3);
            EXPECT_TRUE(popupShown(list));
            EXPECT_TRUE(dlg.tree.Editing());
            QWidget* popup = list->view();
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            settle();
            EXPECT_EQ(units(), drop.picked);
            EXPECT_FALSE(dlg.tree.Editing());
            EXPECT_EQ(choice(), nullptr) << "the editor stayed open after the pick";
            EXPECT_NE(dlg.tree.GetNode(3)->flags & TLF_MODIFIED, 0);
            EXPECT_TRUE(w->isVisible());
        }

        // One click on the choice row's value, another row current before, drops its list down.
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(2));
        settle();
        const QRect cell = tree->visualItemRect(tree->topLevelItem(3)).intersected(
            QRect(tree->header()->sectionPosition(1), 0, tree->header()->sectionSize(1), tree->viewport()->height()));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 7, cell.center().y()));
        settle();
        {
            QComboBox* clicked = choice();
            ASSERT_NE(clicked, nullptr) << "a click on the choice row opened no list";
            EXPECT_TRUE(popupShown(clicked)) << "the list did not drop down at the first click";
            EXPECT_EQ(dlg.tree.GetCurSel(), 3);
            QTest::keyClick(clicked->view(), Qt::Key_Escape);
            settle();
            if (QComboBox* still = choice()) QTest::keyClick(still, Qt::Key_Escape);
            settle();
            EXPECT_FALSE(dlg.tree.Editing());
        }

        // Typing on the row opens the list editor and searches it; Enter takes the entry found and
        // the dialog stays.
        onUnits();
        QTest::keyClicks(tree, QStringLiteral("m"));
        settle();
        QComboBox* list = choice();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("Metres"));
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        EXPECT_EQ(units(), "Metres");
        EXPECT_TRUE(w->isVisible()) << "Enter in the cell ended the dialog";

        // Escape drops the edit of the cell, not the dialog.
        onUnits();
        QTest::keyClick(tree, Qt::Key_F4);
        settle();
        list = choice();
        ASSERT_NE(list, nullptr);
        list->hidePopup();
        settle();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Escape);
        settle();
        EXPECT_EQ(units(), "Metres");
        EXPECT_FALSE(dlg.tree.Editing());
        EXPECT_TRUE(w->isVisible()) << "Escape in the cell cancelled the dialog";

        // A text row: Enter takes the typed text and keeps the dialog, Escape drops it.
        const struct {
            Qt::Key key;
            const char* kept;
        } texts[] = {{Qt::Key_Return, "J. Smith"}, {Qt::Key_Escape, "J. Smith"}};
        for (const auto& t : texts) {
            tree->setCurrentItem(tree->topLevelItem(2));
            settle();
            tree->editItem(tree->topLevelItem(2), 1);
            settle();
            QLineEdit* edit = nullptr;
            for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) edit = e;
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, t.key == Qt::Key_Return ? QStringLiteral("J. Smith") : QStringLiteral("Nobody"));
            QTest::keyClick(edit, t.key);
            settle();
            EXPECT_EQ(std::string(dlg.tree.GetNode(2)->value.GetString()), t.kept);
            EXPECT_FALSE(dlg.tree.Editing());
            EXPECT_TRUE(w->isVisible());
        }
        checked = true;
        dlg.EndDialog(IDOK);
    });
    QObject guard;
    QTimer::singleShot(10000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
}

// The dialog's tree with an expandable row at its end, whose two coordinate rows the dialog shows
// and hides on the box's TLN_EXPAND, as the calibration point list does.
class ExpandingDlg : public ControlsDlg {
public:
    BOOL OnInitDialog() override
    {
        ControlsDlg::OnInitDialog();
        tTreeNode node;
        node.flags = TLF_EXPANDABLE | TLF_EDITABLE;
        node.label = "GPS point";
        tree.StoreNode(tree.GetCount(), node);
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* nm = reinterpret_cast<const NMTREELIST*>(lParam);
        if (nm && nm->hdr.idFrom == IDC_TREELIST && nm->hdr.code == TLN_EXPAND) {
            ++expandRequests;
            if (tree.IsExpanded(nm->row)) {
                tree.DeleteNode(nm->row + 1);
                tree.DeleteNode(nm->row + 1);
            } else {
                for (const char* label : {"Longitude", "Latitude"}) {
                    tTreeNode node;
                    node.flags = TLF_EDITABLE;
                    node.level = 2;
                    node.label = label;
                    tree.StoreNode(nm->row + 1, node);
                }
            }
            return TRUE;
        }
        return ControlsDlg::OnNotify(wParam, lParam, result);
    }
    int expandRequests = 0;
};

// An expandable row shows its mark in its caption; a click on the caption, Right and Left ask the
// dialog to show or hide the rows under it.
TEST_F(DesktopControlsTest, ExpandableRowsShowAndHideTheirRows)
{
    ExpandingDlg dlg;
    bool checked = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        auto* tree = qobject_cast<QTreeWidget*>(w->widgetFor(IDC_TREELIST));
        ASSERT_NE(tree, nullptr);
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        const int row = 4;
        const auto caption = [&] { return tree->topLevelItem(row)->text(0).trimmed(); };
        ASSERT_EQ(tree->topLevelItemCount(), 5);
        EXPECT_EQ(caption(), QStringLiteral("+ GPS point"));

        const QRect label = tree->visualItemRect(tree->topLevelItem(row)).intersected(
            QRect(0, 0, tree->header()->sectionSize(0), tree->viewport()->height()));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label.center());
        settle();
        EXPECT_EQ(dlg.expandRequests, 1);
        ASSERT_EQ(tree->topLevelItemCount(), 7);
        EXPECT_EQ(caption(), QStringLiteral("- GPS point"));
        EXPECT_EQ(tree->topLevelItem(row + 1)->text(0).trimmed(), QStringLiteral("Latitude"));

        // The keys on the current row: Left hides, Left again asks nothing, Right shows.
        const struct {
            Qt::Key key;
            int requests, rows;
        } keys[] = {{Qt::Key_Left, 2, 5}, {Qt::Key_Left, 2, 5}, {Qt::Key_Right, 3, 7}, {Qt::Key_Right, 3, 7}};
        for (const auto& k : keys) {
            tree->setFocus();
            tree->setCurrentItem(tree->topLevelItem(row));
            settle();
            if (QWidget* editor = QApplication::focusWidget(); editor && editor != tree) QTest::keyClick(editor, Qt::Key_Escape);
            tree->setFocus();
            settle();
            QTest::keyClick(tree, k.key);
            settle();
            EXPECT_EQ(dlg.expandRequests, k.requests);
            EXPECT_EQ(tree->topLevelItemCount(), k.rows);
        }
        // A row that cannot expand: Right leaves the rows as they are.
        tree->setCurrentItem(tree->topLevelItem(1));
        settle();
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Right);
        settle();
        EXPECT_EQ(dlg.expandRequests, 3);
        EXPECT_EQ(tree->topLevelItemCount(), 7);
        checked = true;
        dlg.EndDialog(IDOK);
    });
    QObject guard;
    QTimer::singleShot(10000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
}

TEST_F(DesktopControlsTest, PropertyWindowOpensHidesAndCloses)
{
    const auto shown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Properties")) return true;
        return false;
    };
    tPropertyDialogFrame::Show(true);
    QApplication::processEvents();
    ASSERT_NE(tPropertyDialogFrame::Self(), nullptr);
    auto* front = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front->ModelessWidget(*tPropertyDialogFrame::Self()), nullptr);
    EXPECT_TRUE(shown());
    tPropertyDialogFrame::Show(false);
    QApplication::processEvents();
    EXPECT_FALSE(shown());
    tPropertyDialogFrame::Show(true);
    QApplication::processEvents();
    EXPECT_TRUE(shown());
    tPropertyDialogFrame::Destroy();
    QApplication::processEvents();
    EXPECT_FALSE(shown());
}

TEST_F(DesktopControlsTest, ExportOptionsDialogOpensAndCloses)
{
    CExportOptionsDlg dlg;
    dlg.m_nOffersSortOption = 1;
    bool seen = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Export Options"));
        seen = true;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) b->click();
    });
    QObject guard;
    QTimer::singleShot(10000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(seen);
}

TEST_F(DesktopControlsTest, ViewOptionsSheetOpensAndCloses)
{
    tSurveyPlanView view;
    tDataView::SetActiveView(&view);
    tViewOptionsDlg dlg;
    dlg.AddPages();
    bool seen = false;
    QTimer::singleShot(50, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->page(), nullptr);
        auto* size = qobject_cast<QLineEdit*>(w->page()->widgetFor(30065));
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->text(), QStringLiteral("3"));
        seen = true;
        w->button(PSBTN_OK)->click();
    });
    QObject guard;
    QTimer::singleShot(10000, &guard, [&] { dlg.PressButton(PSBTN_CANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(seen);
    tDataView::SetActiveView(nullptr);
}

} // namespace

namespace {

// A list of sixteen entries in the select by query dialog's template, which shows thirteen.
class QueryListDlg : public tDialog {
public:
    QueryListDlg() : tDialog(253) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1193, list); }
    BOOL OnInitDialog() override
    {
        tDialog::OnInitDialog();
        for (int i = 0; i < 16; ++i) list.SetItemData(list.AddString(("Query " + std::to_string(i)).c_str()), i);
        list.SetCurSel(0);
        return TRUE;
    }
    tImageListBox list;
};

// The rows of the scroll bar's groove, as drawn, that are darker than the middle of its lightest and
// darkest shade along its centre line: the first and the last of them.
std::pair<int, int> darkRows(QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.subControls = QStyle::SC_All;
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    const QImage image = bar.grab().toImage();
    const int x = groove.center().x();
    int lightest = 0, darkest = 255;
    for (int y = groove.top(); y <= groove.bottom(); ++y) {
        const int grey = qGray(image.pixel(x, y));
        lightest = std::max(lightest, grey);
        darkest = std::min(darkest, grey);
    }
    int first = -1, last = -1;
    for (int y = groove.top(); y <= groove.bottom(); ++y)
        if (qGray(image.pixel(x, y)) * 2 < lightest + darkest) {
            if (first < 0) first = y;
            last = y;
        }
    return {first - groove.top(), groove.bottom() - last};
}

}  // namespace

// The list's scroll bar shows where the list stands: its handle, the part that stands out of the
// groove, at the top of a list at its first entry and at the bottom at its last, following the keys.
TEST_F(DesktopControlsTest, AListsScrollBarHandleFollowsTheList)
{
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/resources/brannock/Brannock.ui");
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_NE(CUiResources::AddText(text.str(), "Brannock.ui", &error), nullptr) << error;
    QueryListDlg dlg;
    bool checked = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        auto* list = qobject_cast<QListWidget*>(w->widgetFor(1193));
        ASSERT_NE(list, nullptr);
        QScrollBar* bar = list->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        ASSERT_GT(bar->maximum(), 0);
        list->setFocus();
        struct Step {
            Qt::Key key;
            int row;
            bool atTop;
        };
        for (const Step& step : {Step{Qt::Key_Home, 0, true}, Step{Qt::Key_End, 15, false}, Step{Qt::Key_Home, 0, true}}) {
            QTest::keyClick(list, step.key);
            QApplication::processEvents();
            EXPECT_EQ(dlg.list.GetCurSel(), step.row);
            EXPECT_EQ(bar->value(), step.atTop ? bar->minimum() : bar->maximum());
            // The handle fills most of the groove (thirteen of sixteen entries show): the dark
            // part starts at the groove's end the list stands at and leaves a gap at the other.
            const auto [above, below] = darkRows(*bar);
            ASSERT_GE(above, 0) << "no part of the scroll bar stands out";
            if (step.atTop) {
                EXPECT_LE(above, 3) << "at the first entry the handle does not start at the top";
                EXPECT_GT(below, 10);
            } else {
                EXPECT_LE(below, 3) << "at the last entry the handle does not reach the bottom";
                EXPECT_GT(above, 10);
            }
        }
        checked = true;
        dlg.EndDialog(IDOK);
    });
    QObject guard;
    QTimer::singleShot(10000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
}
