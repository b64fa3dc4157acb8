// The forms platform's list views as the Qt front end shows them: the items in each view style,
// the report's columns and pictures, the user's selection handed back to the list, captions
// edited in place, and the right press with the item under it.
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

namespace {

// Each test runs between an install and an uninstall of the Qt front end. Forms are locals of the
// test bodies, so they are already destroyed when TearDown runs.
class VclListViewTest : public ::testing::Test {
protected:
    void SetUp() override { uiqt::installVclFrontEnd(); }
    void TearDown() override
    {
        // Events still queued are handled while the front end is installed; only then is it
        // removed and the application object reset for the next test.
        QApplication::processEvents();
        uiqt::uninstallVclFrontEnd();
        Application()->Reset();
    }
    static void Settle()
    {
        // Handling one event may queue more work, so several passes are made before a test looks
        // at the widgets.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

TEST_F(VclListViewTest, ViewStylesColumnsPicturesAndSelection)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* images = new TImageList(&form, 16, 16);
    TBitmap red;
    red.SetSize(16, 16);
    red.Canvas().Brush.Color = clRed;
    red.Canvas().FillRect(Rect(0, 0, 16, 16));
    images->Add(red);
    auto* list = new TListView(&form);
    list->SetName("Codes");
    list->SetParent(&form);
    list->SetAlign(alClient);
    list->MultiSelect = true;
    list->SmallImages = images;
    list->LargeImages = images;
    list->Columns = {{"Code", 120}, {"Description", 200}};
    // Added as TR, KB, FH. With the text sort set below, the rows become FH, KB, TR, and the
    // checks by index rely on that order.
    for (const char* code : {"TR", "KB", "FH"}) {
        TListItem* item = list->Add();
        item->SetCaption(code);
        item->SubItems = {std::string("About ") + code};
        item->SetImageIndex(0);
    }
    list->SetSortType(stText);
    list->SetViewStyle(vsReport);
    int changes = 0;
    list->OnChange = [&](TObject*, TListItem*) { ++changes; };
    form.Show();
    Settle();

    QWidget* widget = uiqt::vclWidgetFor(*list);
    ASSERT_NE(nullptr, widget);
    auto* report = widget->findChild<QTreeWidget*>();
    ASSERT_NE(nullptr, report);
    EXPECT_TRUE(report->isVisible());
    ASSERT_EQ(3, report->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("FH"), report->topLevelItem(0)->text(0));
    EXPECT_EQ(QStringLiteral("About TR"), report->topLevelItem(2)->text(1));
    EXPECT_EQ(QStringLiteral("Description"), report->headerItem()->text(1));
    EXPECT_EQ(120, report->columnWidth(0));
    // The bitmap is filled with red all over, so the middle pixel of the 16 by 16 icon shows that
    // image 0 reached the row.
    const QImage icon = report->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(QColor(Qt::red), QColor(icon.pixel(8, 8)));

    // The user's selection reaches the list; the list's reaches the widget.
    report->topLevelItem(1)->setSelected(true);
    Settle();
    EXPECT_TRUE(list->Item(1)->Selected());
    EXPECT_EQ(1, list->SelCount());
    // At least one notification is required, not an exact number, so the test does not fix how
    // many changes one selection reports.
    EXPECT_GE(changes, 1);
    // MultiSelect is on, so selecting TR leaves KB selected; the icon view check on item 1 further
    // down depends on it.
    list->Item(2)->SetSelected(true);
    Settle();
    EXPECT_TRUE(report->topLevelItem(2)->isSelected());

    // Icons: the same items in the other view.
    list->SetViewStyle(vsIcon);
    Settle();
    // Found by type. The report pointer is still used after this, so the test expects the tree to
    // be hidden on a style change, not deleted.
    auto* icons = widget->findChild<QListWidget*>();
    ASSERT_NE(nullptr, icons);
    EXPECT_TRUE(icons->isVisible());
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(QListView::IconMode, icons->viewMode());
    ASSERT_EQ(3, icons->count());
    EXPECT_EQ(QStringLiteral("KB"), icons->item(1)->text());
    EXPECT_TRUE(icons->item(1)->isSelected());
    list->SetViewStyle(vsList);
    Settle();
    // The same list widget serves vsIcon and vsList; only its mode and flow change, so the pointer
    // found earlier stays in use.
    EXPECT_EQ(QListView::ListMode, icons->viewMode());
    EXPECT_EQ(QListView::TopToBottom, icons->flow());
    // A removed item goes from the widget too.
    list->Delete(list->Item(0));
    Settle();
    EXPECT_EQ(2, icons->count());
    form.Hide();
}

TEST_F(VclListViewTest, CaptionsEditedInPlaceAndTheRightPress)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* list = new TListView(&form);
    list->SetParent(&form);
    list->SetAlign(alClient);
    list->Columns = {{"Code", 120}};
    // No sort type is set here, so rows keep the order of adding: 0 is CURB, 1 FENCE, 2 WALL.
    for (const char* code : {"CURB", "FENCE", "WALL"})
        list->Add()->SetCaption(code);
    list->SetViewStyle(vsReport);
    std::vector<std::string> log;
    // Logs the item's caption beside the typed text. The expected "FENCE>HEDGE" shows that the
    // handler runs before the new caption is stored.
    list->OnEdited = [&](TObject*, TListItem& item, std::string& text) { log.push_back(item.Caption() + ">" + text); };
    list->OnCancelEdit = [&](TObject*, TListItem& item) { log.push_back("cancel " + item.Caption()); };
    form.Show();
    Settle();
    auto* report = uiqt::vclWidgetFor(*list)->findChild<QTreeWidget*>();
    ASSERT_NE(nullptr, report);

    // Enter keeps the typed caption.
    ASSERT_TRUE(list->Item(1)->EditCaption());
    Settle();
    // The editor is looked for under the viewport, where it is expected once EditCaption has
    // succeeded and events have settled.
    auto* editor = report->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(QStringLiteral("FENCE"), editor->text());
    // With everything selected, the typed text replaces FENCE instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "HEDGE");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ("HEDGE", list->Item(1)->Caption());
    EXPECT_EQ(QStringLiteral("HEDGE"), report->topLevelItem(1)->text(0));

    // Escape drops it; the widget shows the caption again.
    ASSERT_TRUE(list->Item(2)->EditCaption());
    Settle();
    // Looked up afresh, since the earlier pointer belongs to an edit that has ended.
    editor = report->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ("WALL", list->Item(2)->Caption());
    EXPECT_EQ(QStringLiteral("WALL"), report->topLevelItem(2)->text(0));
    EXPECT_EQ(log, (std::vector<std::string>{"FENCE>HEDGE", "cancel WALL"}));

    // The item under a point, and a right press reaching the list's mouse handler there.
    const QRect row = report->visualItemRect(report->topLevelItem(2));
    // The row's rectangle is in viewport coordinates, while GetItemAt is asked in those of the
    // list's own widget. Without the mapping, anything above the viewport, such as the header,
    // would shift the point.
    const QPoint at = report->viewport()->mapTo(uiqt::vclWidgetFor(*list), row.center());
    EXPECT_EQ(list->Item(2), list->GetItemAt(at.x(), at.y()));
    // 200 pixels below the middle of the last row there is no item, and the answer must be null,
    // not the nearest row.
    EXPECT_EQ(nullptr, list->GetItemAt(at.x(), at.y() + 200));
    TListItem* pressed = nullptr;
    list->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbRight)
            pressed = list->GetItemAt(x, y);
    };
    // The signal carries viewport coordinates, so the centre goes in unmapped. No mouse event is
    // sent: the front end has to turn the signal into OnMouseDown with mbRight and a point that
    // GetItemAt accepts as it is.
    emit report->customContextMenuRequested(row.center());
    Settle();
    EXPECT_EQ(list->Item(2), pressed);
    form.Hide();
}

// A right click on a control with a pop-up menu opens it, whatever the control: here a panel that
// lies over an empty list's rows with the list's menu; its command adds the list's first item.
TEST_F(VclListViewTest, ARightClickOnAnyControlWithAPopupMenuOpensIt)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* list = new TListView(&form);
    list->SetName("Values");
    list->SetParent(&form);
    list->SetBounds(10, 10, 200, 100);
    list->SetViewStyle(vsReport);
    list->Columns = {{"Name", 120}};
    auto* panel = new TPanel(&form);
    panel->SetName("Empty");
    panel->SetParent(&form);
    // Spans x 12 to 208 and y 30 to 50, inside the list's 10 to 210 and 10 to 110.
    panel->SetBounds(12, 30, 196, 20);
    panel->SetCaption("Right click to add");
    auto* menu = new TPopupMenu(&form);
    int opened = 0;
    menu->OnPopup = [&](TObject*) { ++opened; };
    auto* add = new TMenuItem(&form);
    add->Caption = "New";
    add->OnClick = [&](TObject*) {
        list->Add()->SetCaption("Oak");
        panel->SetVisible(false);
    };
    menu->Items().Add(add);
    // Both controls share one menu, so the opened count alone cannot tell which was clicked;
    // PopupComponent, checked at the end, can.
    list->SetPopupMenu(menu);
    panel->SetPopupMenu(menu);
    form.Show();
    Settle();
    QWidget* widget = uiqt::vclWidgetFor(*panel);
    ASSERT_NE(nullptr, widget);
    // What lies under the mouse is the panel's caption, if it has a widget of its own.
    QWidget* under = widget->childAt(widget->rect().center());
    if (!under)
        under = widget;
    // Context object for the timers: a shot still pending when it is destroyed is dropped, so the
    // callback cannot run later on locals that are gone.
    QObject scope;
    QString shown;
    // A named std::function, because the callback has to refer to itself to try again every 20 ms
    // until a pop-up is active.
    std::function<void()> choose = [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // value(0) yields null for an empty menu, so the text stays empty and the comparison
            // below fails instead of the index going out of range.
            shown = popup->actions().value(0) ? popup->actions()[0]->text() : QString();
            if (!popup->actions().isEmpty())
                popup->actions()[0]->trigger();
            // Triggering an action from code does not close the menu, so it is closed explicitly.
            popup->close();
            return;
        }
        QTimer::singleShot(20, &scope, choose);
    };
    // Armed before the click is sent: should the menu run its own event loop, sendEvent would not
    // return until it closes, and only a timer already set could choose the command.
    QTimer::singleShot(20, &scope, choose);
    const QPoint local = under->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, local, under->mapToGlobal(local));
    QApplication::sendEvent(under, &click);
    // Waits up to 50 times 20 ms, about a second, and stops as soon as the command has added its
    // item.
    for (int i = 0; i < 50 && list->Count() == 0; ++i)
        QTest::qWait(20);
    EXPECT_EQ(1, opened);
    EXPECT_EQ(QStringLiteral("New"), shown);
    ASSERT_EQ(1, list->Count());
    EXPECT_EQ("Oak", list->Item(0)->Caption());
    EXPECT_EQ(panel, menu->PopupComponent);
    form.Hide();
}

} // namespace
