/*
 * Shows a TTreeView in a Qt tree widget and carries the user's selection, expansion, text edits
 * and drags back to it. Nodes and items are tied only by their path of child indexes, so the items
 * must mirror the nodes; Refresh with chItems rebuilds them for that. Permission to edit or drop
 * is asked of the tree at once, and expansion is stored at once. Selection, drops and finished
 * edits wait in Later until the Qt event is over, because their handlers may rebuild the tree.
 */
#include "ui/qt/VclTreeView.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListViews.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <vector>

namespace uiqt {

// VclListView.cpp
QIcon imageListIcon(const TImageList* images, int index);

namespace {

QString NodeText(const std::string& s) { return QString::fromUtf8(s.c_str(), static_cast<int>(s.size())); }

class TreeViewWidget : public QTreeWidget {
public:
    // Sets up behaviour and signals only; the nodes appear with the first Refresh that carries
    // chItems.
    TreeViewWidget(TTreeView& tree, QWidget* host) : QTreeWidget(host), tree_(&tree)
    {
        setHeaderHidden(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Edits open through edit() below, which asks the tree first.
        setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        // A drop is handed to the tree, which rebuilds itself; Qt moves no item (a copy is
        // never taken away from its source).
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setDragEnabled(tree.DragEnabled);
        setAcceptDrops(true);
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { TakeSelection(item); });
        connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { TakeExpansion(item, true); });
        connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { TakeExpansion(item, false); });
        QAbstractItemDelegate* delegate = itemDelegate();
        // Stores the text while the line edit still exists; EditorClosed passes it on.
        connect(delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                typed_ = line->text().toStdString();
                committed_ = true;
            }
        });
        connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) { EditorClosed(hint); });
    }
    // The handlers and queued actions test this pointer, so they do nothing afterwards.
    void forget() { tree_ = nullptr; }

    // Rebuilds the items only for chItems; otherwise they stay, and pictures and selection are
    // brought up to date. Later passes 0 for just that. refreshing_ keeps the signals caused here
    // from being taken for the user's actions.
    void Refresh(unsigned changes)
    {
        if (!tree_)
            return;
        setDragEnabled(tree_->DragEnabled);
        refreshing_ = true;
        if (changes & chItems) {
            // Clearing drops an open editor without closing it: it opens again after.
            editor_ = false;
            Build();
        }
        // A node's picture may change after the node is added.
        ShowImages();
        ShowSelection();
        refreshing_ = false;
        // Covers both an edit the program has just started and one whose editor Build dropped.
        if (tree_->IsEditing() && !editor_)
            OpenEditor();
    }

protected:
    // Sorts out who asks for an editor. OpenEditor's editItem arrives as AllEditTriggers and goes
    // straight to Qt; a click or F2 needs the tree's consent first.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (trigger == AllEditTriggers || !tree_)
            return QTreeWidget::edit(index, trigger, event);
        // Qt also calls this for triggers that are not enabled, such as a double click, so they
        // are refused before the tree is asked. A running edit is not started twice.
        if (!(editTriggers() & trigger) || state() == EditingState)
            return false;
        // The user's click on the selected node or F2: the tree decides.
        TTreeNode* node = NodeOf(itemFromIndex(index));
        if (!node || !tree_->EditNode(node))
            return false;
        // EditNode may already have led to a Refresh that opened the editor, so a second one is
        // not opened here.
        if (!editor_)
            OpenEditor();
        return editor_;
    }

    // Only drags that began in this widget are let in. Whether the place under the mouse will do
    // is decided on each move.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->source() == this && tree_ && tree_->DragEnabled)
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (Takes(event->position().toPoint(), event->source())) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }

    // Does not call the base class, so Qt inserts no item of its own.
    void dropEvent(QDropEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // Asked again for the exact drop point; a drop on empty space has no target node and is
        // refused.
        if (!Takes(at, event->source())) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Paths are kept instead of node pointers, because the nodes may be replaced before the
        // queued action runs.
        const std::vector<int> source = PathOf(currentItem());
        const std::vector<int> target = PathOf(itemAt(at));
        // The tree rebuilds itself on the drop: after Qt's drag is over.
        Later([source, target](TTreeView& tree) { tree.UserDragDrop(NodeAt(tree, source), NodeAt(tree, target)); });
    }

private:
    // The dragged node is the current one (a press selects it before the drag starts).
    bool Takes(const QPoint& at, QObject* source) const
    {
        // Other widgets' drags are refused first, since the current item says nothing about what
        // they carry.
        if (source != this || !tree_)
            return false;
        TTreeNode* from = NodeOf(currentItem());
        TTreeNode* to = NodeOf(itemAt(at));
        return from && to && tree_->UserDragOver(from, to);
    }

    // Lists child indexes from the top level down: the second child of the third top item gives 2,
    // 1. A null item gives an empty path.
    static std::vector<int> PathOf(QTreeWidgetItem* item)
    {
        std::vector<int> path;
        for (; item; item = item->parent())
            path.insert(path.begin(), item->parent() ? item->parent()->indexOfChild(item)
                                                     : item->treeWidget()->indexOfTopLevelItem(item));
        return path;
    }

    // Follows a path down from the top nodes: 2, 1 means top node 2, then its child 1. An empty
    // path, or an index that no longer exists, gives null, so an outdated path does not read out
    // of range.
    static TTreeNode* NodeAt(const TTreeView& tree, const std::vector<int>& path)
    {
        if (path.empty() || path[0] < 0 || path[0] >= static_cast<int>(tree.TopItems().size()))
            return nullptr;
        TTreeNode* node = tree.TopItems()[static_cast<std::size_t>(path[0])].get();
        for (std::size_t i = 1; i < path.size(); ++i) {
            if (path[i] < 0 || path[i] >= node->Count())
                return nullptr;
            node = node->Item(path[i]);
        }
        return node;
    }

    // Items and nodes are matched by their place, never by a kept address.
    TTreeNode* NodeOf(QTreeWidgetItem* item) const { return item && tree_ ? NodeAt(*tree_, PathOf(item)) : nullptr; }

    // The reverse of NodeOf: climbs from the node to its root, noting its place among its siblings
    // at each level, then walks the same places down the items. Gives null for a null node or when
    // the items do not reach that far.
    QTreeWidgetItem* ItemOf(const TTreeNode* node) const
    {
        std::vector<int> path;
        for (const TTreeNode* n = node; n; n = n->Parent()) {
            int index = -1;
            if (const TTreeNode* p = n->Parent()) {
                for (int i = 0; i < p->Count(); ++i)
                    if (p->Item(i) == n)
                        index = i;
            } else {
                for (std::size_t i = 0; i < tree_->TopItems().size(); ++i)
                    if (tree_->TopItems()[i].get() == n)
                        index = static_cast<int>(i);
            }
            if (index < 0)
                return nullptr;
            path.insert(path.begin(), index);
        }
        if (path.empty() || path[0] >= topLevelItemCount())
            return nullptr;
        QTreeWidgetItem* item = topLevelItem(path[0]);
        for (std::size_t i = 1; i < path.size() && item; ++i)
            item = path[i] < item->childCount() ? item->child(path[i]) : nullptr;
        return item;
    }

    // Recreates all items from the nodes, in the same order, on which the path lookup depends. It
    // runs with refreshing_ set, so expanding an item here is not written back to its node.
    void Build()
    {
        clear();
        std::function<void(const TTreeNode&, QTreeWidgetItem*)> add = [&](const TTreeNode& n, QTreeWidgetItem* parent) {
            // Each item is created inside the tree, because Qt can expand only an item that
            // already belongs to a view.
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
            item->setText(0, NodeText(n.Text));
            for (int i = 0; i < n.Count(); ++i)
                add(*n.Item(i), item);
            item->setExpanded(n.Expanded);
        };
        for (const auto& root : tree_->TopItems())
            add(*root, nullptr);
    }

    // Gives each item its node's picture, but only where it changed, so a refresh for a mere
    // selection change converts no pictures.
    void ShowImages()
    {
        const TImageList* images = tree_->Images;
        const unsigned generation = images ? images->Generation() : 0u;
        std::function<void(const TTreeNode&, QTreeWidgetItem*)> show = [&](const TTreeNode& n, QTreeWidgetItem* item) {
            const int index = images ? n.ImageIndex : -1;
            const QVariant key = item->data(0, Qt::UserRole);
            // The key holds the image list's generation in the upper 32 bits and the index plus
            // one in the lower, so "no picture" (-1) becomes 0. Generation 3 with picture 4 gives
            // 12884901893. A new item has no key yet and gets its icon set once.
            const qlonglong wanted = (static_cast<qlonglong>(generation) << 32) | static_cast<unsigned>(index + 1);
            if (!key.isValid() || key.toLongLong() != wanted) {
                item->setIcon(0, imageListIcon(images, index));
                item->setData(0, Qt::UserRole, wanted);
            }
            // Both counts are tested, because without a rebuild the nodes and items may differ in
            // number.
            for (int i = 0; i < n.Count() && i < item->childCount(); ++i)
                show(*n.Item(i), item->child(i));
        };
        const auto& roots = tree_->TopItems();
        for (int i = 0; i < static_cast<int>(roots.size()) && i < topLevelItemCount(); ++i)
            show(*roots[static_cast<std::size_t>(i)], topLevelItem(i));
    }

    void ShowSelection()
    {
        // With no selected node, or one that has no item, this is null and the current item is
        // cleared.
        QTreeWidgetItem* item = tree_->Selected() ? ItemOf(tree_->Selected()) : nullptr;
        if (item != currentItem())
            setCurrentItem(item);
        // The current item can have lost its selection while staying current, so it is selected
        // again even when nothing moved.
        if (item)
            item->setSelected(true);
    }

    // Passes on the user's choice by path. A null item gives an empty path, which selects nothing,
    // but the tree's own selection is still shown again.
    void TakeSelection(QTreeWidgetItem* item)
    {
        if (refreshing_ || !tree_)
            return;
        const std::vector<int> path = PathOf(item);
        // The program may keep its selection (an element that does not check): show its choice.
        Later([path](TTreeView& tree) {
            if (TTreeNode* node = NodeAt(tree, path))
                tree.SetSelected(node);
        }, true);
    }

    // Stored in the node directly, so the next Build opens the same branches.
    void TakeExpansion(QTreeWidgetItem* item, bool expanded)
    {
        if (refreshing_)
            return;
        if (TTreeNode* node = NodeOf(item))
            node->Expanded = expanded;
    }

    // Opens Qt's editor on the node being edited. Without an item for it editor_ stays false, and
    // a later Refresh tries again.
    void OpenEditor()
    {
        QTreeWidgetItem* item = ItemOf(tree_->NodeEditing());
        if (!item)
            return;
        committed_ = false;
        editor_ = true;
        // New items are not editable, and Qt would refuse editItem without this flag.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        setFocus();
        editItem(item, 0);
    }

    // Enter, Tab or leaving the editor keeps the typed text; Escape drops it.
    void EditorClosed(QAbstractItemDelegate::EndEditHint hint)
    {
        // A close that arrives after Build dropped the editor is ignored, so it does not end the
        // edit still running in the tree.
        if (!editor_)
            return;
        editor_ = false;
        // Enter commits and then closes, so the text is kept; Escape closes with RevertModelCache
        // and drops it.
        const bool keep = committed_ && hint != QAbstractItemDelegate::RevertModelCache;
        const std::string text = typed_;
        committed_ = false;
        Later([keep, text](TTreeView& tree) {
            // The program may have ended the edit before this queued call runs.
            if (!tree.IsEditing())
                return;
            if (keep)
                tree.UserEdited(text);
            else
                tree.UserCancelledEdit();
        }, true);
    }

    // Runs the action on the tree once the current Qt event is over (the action may rebuild the
    // nodes or close the form); the tree may be gone by then. With show, the tree's selection is
    // shown again afterwards, whatever the handlers did.
    void Later(std::function<void(TTreeView&)> action, bool show = false)
    {
        QPointer<TreeViewWidget> self(this);
        // The timer has this widget as context and is dropped with it. tree_ is tested when the
        // action runs, since forget may have come first.
        QTimer::singleShot(0, this, [self, action = std::move(action), show] {
            if (!self || !self->tree_)
                return;
            try {
                action(*self->tree_);
            } catch (const std::exception& e) {
                Application()->HandleException(e);
            }
            // Tested once more, because the action itself may have closed the form. This also runs
            // after an exception, so the view still ends up with the tree's selection.
            if (show && self && self->tree_)
                self->Refresh(0);
        });
    }

    // Not owned; null once forget has run.
    TTreeView* tree_;
    bool refreshing_ = false;
    // True while an editor opened by OpenEditor is in place; it tells a real close from a late
    // one.
    bool editor_ = false;
    bool committed_ = false;
    std::string typed_;
};

} // namespace

// The host becomes the Qt parent and deletes the widget with itself.
QWidget* makeVclTreeView(TTreeView& tree, QWidget* host) { return new TreeViewWidget(tree, host); }

void refreshVclTreeView(TTreeView&, QWidget& widget, unsigned changes)
{
    // A widget of another kind is left alone.
    if (auto* w = dynamic_cast<TreeViewWidget*>(&widget))
        w->Refresh(changes);
}

void forgetVclTreeView(QWidget& widget)
{
    if (auto* w = dynamic_cast<TreeViewWidget*>(&widget))
        w->forget();
}

} // namespace uiqt
