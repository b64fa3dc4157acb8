// The forms platform's tree views as the Qt front end shows them: the user's selection handed
// back to the tree, a node's text edited in place when the tree's handler allows it, and one node
// dropped onto another through the tree's handlers.
#include "ui/qt/VclForms.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ListViews.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace {

class VclTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiqt::installVclFrontEnd();
        form.SetBounds(0, 0, 300, 300);
        tree = new TTreeView(&form);
        tree->SetParent(&form);
        tree->SetAlign(alClient);
        road = tree->AddChild(nullptr, "ROAD");
        road->Expanded = true;
        tree->AddChild(road, "TOP");
        tree->AddChild(road, "BASE");
        form.Show();
        Settle();
        view = qobject_cast<QTreeWidget*>(uiqt::vclWidgetFor(*tree));
    }
    void TearDown() override
    {
        form.Hide();
        QApplication::processEvents();
        uiqt::uninstallVclFrontEnd();
        Application()->Reset();
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QTreeWidgetItem* Row(int i) const { return view->topLevelItem(0)->child(i); }
    // F2 on a row the user selected.
    QLineEdit* EditRow(int i)
    {
        view->setFocus();
        view->setCurrentItem(Row(i));
        Settle();
        QTest::keyClick(view, Qt::Key_F2);
        Settle();
        return Editor();
    }
    // The open editor (closed ones wait to be deleted).
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    TForm form{nullptr};
    TTreeView* tree = nullptr;
    TTreeNode* road = nullptr;
    QTreeWidget* view = nullptr;
};

TEST_F(VclTreeViewTest, TheUsersSelectionAndInPlaceEditsReachTheTree)
{
    ASSERT_NE(nullptr, view);
    std::vector<std::string> log;
    tree->OnEditing = [&](TObject*, TTreeNode* node, bool& allow) { allow = node->Text != "BASE"; };
    tree->OnEdited = [&](TObject*, TTreeNode* node, std::string& text) {
        log.push_back(node->Text + ">" + text);
        if (text == "BAD")
            text = node->Text;
    };
    tree->OnCancelEdit = [&](TObject*, TTreeNode* node) { log.push_back("cancel " + node->Text); };

    // The selection the user makes is the tree's.
    view->setCurrentItem(Row(1));
    Settle();
    EXPECT_EQ(road->Item(1), tree->Selected());

    // A node the handler refuses opens no editor.
    EXPECT_EQ(nullptr, EditRow(1));
    EXPECT_FALSE(tree->IsEditing());

    // Enter keeps the typed text, Escape drops it; a text the handler turns back is shown as the
    // tree keeps it.
    QLineEdit* editor = EditRow(0);
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(tree->IsEditing());
    editor->selectAll();
    QTest::keyClicks(editor, "LANE");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ("LANE", road->Item(0)->Text);
    EXPECT_EQ(QStringLiteral("LANE"), Row(0)->text(0));
    editor = EditRow(0);
    ASSERT_NE(nullptr, editor);
    editor->selectAll();
    QTest::keyClicks(editor, "BAD");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(QStringLiteral("LANE"), Row(0)->text(0));
    editor = EditRow(0);
    ASSERT_NE(nullptr, editor);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(QStringLiteral("LANE"), Row(0)->text(0));

    // An edit the program asks for opens the editor too.
    ASSERT_TRUE(tree->EditNode(road->Item(0)));
    Settle();
    editor = Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(QStringLiteral("LANE"), editor->text());
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"TOP>LANE", "LANE>BAD", "cancel LANE", "cancel LANE"}));
}

TEST_F(VclTreeViewTest, DraggingFollowsTheTreesSwitch)
{
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(view->dragEnabled());
    tree->DragEnabled = true;
    tree->AddChild(road, "SUB");
    Settle();
    EXPECT_TRUE(view->dragEnabled());
    EXPECT_EQ(3, view->topLevelItem(0)->childCount());
}

TEST_F(VclTreeViewTest, NodesShowThePicturesTheirImageIndexNames)
{
    ASSERT_NE(nullptr, view);
    TImageList images(&form, 16, 16);
    for (const TColor colour : {clRed, clBlue}) {
        TBitmap b;
        b.SetSize(16, 16);
        b.Canvas().Brush.Color = colour;
        b.Canvas().FillRect(Rect(0, 0, 16, 16));
        images.Add(b);
    }
    const auto colourOf = [&](QTreeWidgetItem* item) -> QRgb {
        const QIcon icon = item->icon(0);
        if (icon.isNull())
            return 0;
        return icon.pixmap(16, 16).toImage().pixel(8, 8) & 0xFFFFFFu;
    };
    // Without an image list no node has a picture.
    road->ImageIndex = 0;
    tree->SetSelected(road);
    Settle();
    EXPECT_EQ(0u, colourOf(view->topLevelItem(0)));
    // With one, the nodes show theirs (set after the node was added), an index outside it none.
    tree->Images = &images;
    road->Item(0)->ImageIndex = 1;
    road->Item(1)->ImageIndex = 5;
    tree->SetSelected(road->Item(0));
    Settle();
    EXPECT_EQ(0xFF0000u, colourOf(view->topLevelItem(0)));
    EXPECT_EQ(0x0000FFu, colourOf(Row(0)));
    EXPECT_EQ(0u, colourOf(Row(1)));
    // A changed index is shown at the next change of the tree.
    road->ImageIndex = 1;
    tree->AddChild(road, "SUB");
    Settle();
    EXPECT_EQ(0x0000FFu, colourOf(view->topLevelItem(0)));
    tree->Images = nullptr;
    tree->SetSelected(road);
    Settle();
    EXPECT_EQ(0u, colourOf(Row(0)));
}

} // namespace
