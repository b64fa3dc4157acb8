// Tree views: node texts edited in place and one node dragged onto another, each through the
// program's handlers, and nodes deleted while they are being edited.
#include "platform/vcl/ComCtrls.h"

#include <gtest/gtest.h>

namespace {

TEST(TreeView, NodeTextsEditedInPlace)
{
    TTreeView tree(nullptr);
    TTreeNode* road = tree.AddChild(nullptr, "ROAD");
    TTreeNode* top = tree.AddChild(road, "TOP");
    TTreeNode* lane = tree.AddChild(top, "LANE");
    std::vector<std::string> log;
    tree.OnEditing = [&](TObject*, TTreeNode* node, bool& allow) { allow = node->Level() > 0; };
    tree.OnEdited = [&](TObject*, TTreeNode* node, std::string& text) {
        log.push_back(node->Text + ">" + text);
        if (text == "bad")
            text = node->Text;
    };
    tree.OnCancelEdit = [&](TObject*, TTreeNode* node) { log.push_back("cancel " + node->Text); };

    // The handler refuses the top level; a read-only tree edits nothing; so does a node of
    // another tree.
    EXPECT_FALSE(tree.EditNode(road));
    EXPECT_FALSE(tree.IsEditing());
    tree.ReadOnly = true;
    EXPECT_FALSE(tree.EditNode(lane));
    tree.ReadOnly = false;
    TTreeView other(nullptr);
    EXPECT_FALSE(tree.EditNode(other.AddChild(nullptr, "X")));

    // The text becomes what the handler leaves; Escape keeps it.
    ASSERT_TRUE(tree.EditNode(lane));
    EXPECT_EQ(tree.NodeEditing(), lane);
    tree.UserEdited("KERB");
    EXPECT_EQ(lane->Text, "KERB");
    EXPECT_FALSE(tree.IsEditing());
    ASSERT_TRUE(tree.EditNode(lane));
    tree.UserEdited("bad");
    EXPECT_EQ(lane->Text, "KERB");
    ASSERT_TRUE(tree.EditNode(lane));
    tree.UserCancelledEdit();
    EXPECT_EQ(lane->Text, "KERB");

    // Clearing the tree ends the edit; a late answer changes nothing.
    ASSERT_TRUE(tree.EditNode(lane));
    tree.Clear();
    EXPECT_FALSE(tree.IsEditing());
    tree.UserEdited("late");
    EXPECT_EQ(log, (std::vector<std::string>{"LANE>KERB", "KERB>bad", "cancel KERB", "cancel KERB"}));
}

TEST(TreeView, AHandlerThatRebuildsTheTreeWhileEditingLeavesNoDanglingNode)
{
    TTreeView tree(nullptr);
    TTreeNode* a = tree.AddChild(nullptr, "A");
    tree.OnEdited = [&](TObject*, TTreeNode*, std::string& text) {
        tree.Clear();
        tree.AddChild(nullptr, text);
    };
    ASSERT_TRUE(tree.EditNode(a));
    tree.UserEdited("B");
    ASSERT_EQ(tree.TopItems().size(), 1u);
    EXPECT_EQ(tree.TopItems()[0]->Text, "B");
}

TEST(TreeView, DraggingOneNodeOntoAnother)
{
    TTreeView tree(nullptr);
    TTreeNode* road = tree.AddChild(nullptr, "ROAD");
    TTreeNode* top = tree.AddChild(road, "TOP");
    TTreeNode* base = tree.AddChild(road, "BASE");
    std::vector<std::string> drops;
    tree.OnDragOver = [](TObject*, TTreeNode* source, TTreeNode* target, bool& accept) {
        accept = source != target && source->Level() == target->Level();
    };
    tree.OnDragDrop = [&](TObject*, TTreeNode* source, TTreeNode* target) {
        drops.push_back(source->Text + ">" + target->Text);
        tree.Clear();
    };
    // Nothing moves until dragging is switched on.
    EXPECT_FALSE(tree.UserDragOver(base, top));
    tree.DragEnabled = true;
    EXPECT_TRUE(tree.UserDragOver(base, top));
    EXPECT_FALSE(tree.UserDragOver(base, road));
    EXPECT_FALSE(tree.UserDragDrop(base, road));
    EXPECT_FALSE(tree.UserDragDrop(base, nullptr));
    EXPECT_TRUE(tree.UserDragDrop(base, top));
    // The drop rebuilt the tree: the old nodes are no longer taken.
    EXPECT_FALSE(tree.UserDragDrop(base, top));
    EXPECT_EQ(drops, (std::vector<std::string>{"BASE>TOP"}));
    TTreeView plain(nullptr);
    plain.DragEnabled = true;
    TTreeNode* x = plain.AddChild(nullptr, "X");
    EXPECT_FALSE(plain.UserDragOver(x, plain.AddChild(nullptr, "Y")));
}

} // namespace
