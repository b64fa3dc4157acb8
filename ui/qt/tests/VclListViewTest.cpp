// The forms platform's list views as the Qt front end shows them: the items in each view style,
// the report's columns and pictures, and the user's selection handed back to the list.
#include "ui/qt/VclForms.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListViews.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

namespace {

class VclListViewTest : public ::testing::Test {
protected:
    void SetUp() override { uiqt::installVclFrontEnd(); }
    void TearDown() override
    {
        QApplication::processEvents();
        uiqt::uninstallVclFrontEnd();
        Application()->Reset();
    }
    static void Settle()
    {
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
    const QImage icon = report->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(QColor(Qt::red), QColor(icon.pixel(8, 8)));

    // The user's selection reaches the list; the list's reaches the widget.
    report->topLevelItem(1)->setSelected(true);
    Settle();
    EXPECT_TRUE(list->Item(1)->Selected());
    EXPECT_EQ(1, list->SelCount());
    EXPECT_GE(changes, 1);
    list->Item(2)->SetSelected(true);
    Settle();
    EXPECT_TRUE(report->topLevelItem(2)->isSelected());

    // Icons: the same items in the other view.
    list->SetViewStyle(vsIcon);
    Settle();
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
    EXPECT_EQ(QListView::ListMode, icons->viewMode());
    EXPECT_EQ(QListView::TopToBottom, icons->flow());
    // A removed item goes from the widget too.
    list->Delete(list->Item(0));
    Settle();
    EXPECT_EQ(2, icons->count());
    form.Hide();
}

} // namespace
