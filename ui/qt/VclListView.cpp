/*
 * Shows a TListView in Qt with two stacked views, one for the icon and list styles and one for the
 * report, whose rows match the list's items by number. The program's changes come in through
 * Refresh, which either rebuilds the rows or just shows the selection again. The user's selection
 * goes to the list at once, while double clicks, right presses and finished caption edits are
 * queued until the Qt event is over. The list is not owned: once forgetVclListView has cleared the
 * pointer, the widget stays but no longer reaches the list.
 */
#include "ui/qt/VclListView.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTreeWidget>

#include <map>

namespace uiqt {

// The picture of an image list as an icon (none for an index outside the list); the tree views
// show theirs with it too.
QIcon imageListIcon(const TImageList* images, int index)
{
    // With three pictures, 0 to 2 give an icon, while -1 and 3 give an empty one, so an item's
    // image index can be passed without a check.
    if (!images || index < 0 || index >= images->Count())
        return QIcon();
    QImage image(images->Width(), images->Height(), QImage::Format_RGB32);
    const auto& px = images->Pixels(index);
    // Pixels lie row after row: in a list 16 wide, x 3 and y 2 is element 35. The OR fills the top
    // byte, which Format_RGB32 expects to be 0xFF.
    for (int y = 0; y < images->Height(); ++y)
        for (int x = 0; x < images->Width(); ++x)
            image.setPixel(x, y, 0xFF000000u | px[static_cast<std::size_t>(y * images->Width() + x)]);
    return QIcon(QPixmap::fromImage(image));
}

namespace {

// The length is passed along so that a zero byte inside the text does not cut it short.
QString Text(const std::string& s) { return QString::fromUtf8(s.c_str(), static_cast<int>(s.size())); }


// Both views of one list: the icon and list styles in a list widget, the report in a tree widget
// with columns; only the one of the current style is shown.
class ListViewWidget : public QWidget {
public:
    // Makes and wires both views once, so a change of style only has to fill and raise the right
    // one. No items are added here; they come with the first Refresh.
    ListViewWidget(TListView& list, QWidget* host) : QWidget(host), list_(&list)
    {
        stack_ = new QStackedLayout(this);
        stack_->setContentsMargins(0, 0, 0, 0);
        icons_ = new QListWidget(this);
        icons_->setResizeMode(QListView::Adjust);
        icons_->setUniformItemSizes(false);
        report_ = new QTreeWidget(this);
        report_->setRootIsDecorated(false);
        report_->setUniformRowHeights(true);
        report_->header()->setSectionsMovable(false);
        report_->header()->setStretchLastSection(false);
        report_->setSortingEnabled(false);
        stack_->addWidget(icons_);
        stack_->addWidget(report_);
        const auto mode = list.MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
        icons_->setSelectionMode(mode);
        report_->setSelectionMode(mode);
        // Both views share one handler, which reads from the view of the style last built.
        connect(icons_, &QListWidget::itemSelectionChanged, this, [this] { TakeSelection(); });
        connect(report_, &QTreeWidget::itemSelectionChanged, this, [this] { TakeSelection(); });
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(icons_), static_cast<QAbstractItemView*>(report_)}) {
            // Captions are edited only when the program asks for it (EditCaption).
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // With this policy Qt shows no menu of its own and emits a signal instead, with the
            // point in the viewport's coordinates.
            view->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) { RightPress(*view, at); });
            // Qt emits this only for a double click on an item, not on empty space. The handler is
            // looked up when the queued call runs, not at the click.
            connect(view, &QAbstractItemView::doubleClicked, this, [this] { Later([](TListView& list) {
                        if (list.OnDblClick)
                            list.OnDblClick(&list);
                    }); });
            QAbstractItemDelegate* delegate = view->itemDelegate();
            // The text must be read here, while the line edit still exists. It is only stored:
            // EditorClosed decides whether the list gets it.
            connect(delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
                if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                    typed_ = line->text().toStdString();
                    committed_ = true;
                }
            });
            connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                EditorClosed(hint);
            });
        }
        // The list may outlive this widget: the answer is then "no item".
        QPointer<ListViewWidget> self(this);
        list.ItemAtPoint = [self](int x, int y) { return self && self->list_ ? self->ItemAt(QPoint(x, y)) : -1; };
    }
    // After this, Refresh, TakeSelection and the queued actions do nothing, and ItemAtPoint
    // answers -1.
    void forget() { list_ = nullptr; }

    // Brings the shown view in line with the list. A new style, item count or picture generation
    // forces a rebuild even when no flag reports it. refreshing_ stays set throughout, so that the
    // selection signals Qt emits meanwhile are not taken for the user's choice.
    void Refresh(unsigned changes)
    {
        if (!list_)
            return;
        refreshing_ = true;
        const bool rebuild = (changes & (chItems | chState)) || style_ != list_->ViewStyle() ||
                             Count() != list_->Count() || Generation() != generation_;
        if (rebuild)
            Build();
        // Must follow Build, since clearing the views also loses their selection and current item.
        ShowSelection();
        refreshing_ = false;
        // Opens an editor when the program has just started an edit, or when Build dropped the one
        // that was open. editor_ keeps later refreshes from opening it again over the user's
        // typing.
        if (list_->ItemEditing() && !editor_)
            OpenEditor();
    }

private:
    int Count() const { return list_->ViewStyle() == vsReport ? report_->topLevelItemCount() : icons_->count(); }
    // Folds the numbers of both image lists into one, a missing list counting as 0. The factor
    // tells large 2 with small 5 (67) from large 5 with small 2 (157).
    unsigned Generation() const
    {
        return (list_->LargeImages ? list_->LargeImages->Generation() : 0u) * 31u +
               (list_->SmallImages ? list_->SmallImages->Generation() : 0u);
    }

    // Makes all rows anew for the current style. It relies on the caller having set refreshing_,
    // because clearing can emit selection signals.
    void Build()
    {
        // The other methods choose their view by style_, so it has to change together with the
        // contents.
        style_ = list_->ViewStyle();
        generation_ = Generation();
        // Clearing the views drops an open editor without closing it: it opens again after.
        editor_ = false;
        icons_->clear();
        report_->clear();
        // Only the icon style uses the large pictures. With no image list the items get empty
        // icons.
        const TImageList* images = style_ == vsIcon ? list_->LargeImages : list_->SmallImages;
        std::map<int, QIcon> icons;
        // Converting a picture goes pixel by pixel, so each index is converted once per rebuild,
        // however many items share it.
        auto icon = [&](int index) {
            auto it = icons.find(index);
            if (it == icons.end())
                it = icons.emplace(index, imageListIcon(images, index)).first;
            return it->second;
        };
        if (style_ == vsReport) {
            QStringList headers;
            for (const TListColumn& c : list_->Columns)
                headers << Text(c.Caption);
            // At least one column is kept, so captions still have a place when the list defines
            // none.
            report_->setColumnCount(std::max<int>(1, static_cast<int>(list_->Columns.size())));
            report_->setHeaderLabels(headers);
            for (std::size_t c = 0; c < list_->Columns.size(); ++c)
                report_->setColumnWidth(static_cast<int>(c), list_->Columns[c].Width);
            if (images)
                report_->setIconSize(QSize(images->Width(), images->Height()));
            QList<QTreeWidgetItem*> rows;
            rows.reserve(list_->Count());
            for (int i = 0; i < list_->Count(); ++i) {
                const TListItem* item = list_->Item(i);
                auto* row = new QTreeWidgetItem;
                row->setText(0, Text(item->Caption()));
                row->setIcon(0, icon(item->ImageIndex()));
                // Column 0 holds the caption, so sub-item 0 goes to column 1, sub-item 1 to column
                // 2 and so on.
                for (std::size_t s = 0; s < item->SubItems.size(); ++s)
                    row->setText(static_cast<int>(s + 1), Text(item->SubItems[s]));
                rows << row;
            }
            // Adding the rows in one call spares the view an update for each. The tree widget owns
            // them from here on.
            report_->addTopLevelItems(rows);
            stack_->setCurrentWidget(report_);
            return;
        }
        if (style_ == vsIcon) {
            icons_->setViewMode(QListView::IconMode);
            icons_->setFlow(QListView::LeftToRight);
            icons_->setWrapping(true);
            icons_->setGridSize(QSize(88, 64));
            icons_->setWordWrap(true);
        } else {
            icons_->setViewMode(QListView::ListMode);
            // An empty size turns off the fixed 88 by 64 cells that the icon style may have left
            // behind.
            icons_->setGridSize(QSize());
            icons_->setWordWrap(false);
            // Small icons run in rows, the list in columns.
            icons_->setFlow(style_ == vsSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
            icons_->setWrapping(true);
            icons_->setSpacing(2);
        }
        // Icon mode would by default let the user drag items to other places; Static keeps them
        // where the layout puts them.
        icons_->setMovement(QListView::Static);
        if (images)
            icons_->setIconSize(QSize(images->Width(), images->Height()));
        for (int i = 0; i < list_->Count(); ++i) {
            const TListItem* item = list_->Item(i);
            auto* cell = new QListWidgetItem(icon(item->ImageIndex()), Text(item->Caption()));
            if (style_ == vsIcon)
                cell->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            icons_->addItem(cell);
        }
        stack_->setCurrentWidget(icons_);
    }

    // Copies selection, focus and scroll position from the list to the view. It should run only
    // with refreshing_ set, or each setSelected would be reported back as a choice of the user.
    void ShowSelection()
    {
        const int n = std::min(Count(), list_->Count());
        for (int i = 0; i < n; ++i) {
            const bool on = list_->Item(i)->Selected();
            if (style_ == vsReport)
                report_->topLevelItem(i)->setSelected(on);
            else
                icons_->item(i)->setSelected(on);
        }
        // NoUpdate moves the current item without touching the selection just set; a plain call
        // could reduce several selected items to one.
        if (TListItem* f = list_->ItemFocused(); f && f->Index() < n) {
            if (style_ == vsReport)
                report_->setCurrentItem(report_->topLevelItem(f->Index()), 0, QItemSelectionModel::NoUpdate);
            else
                icons_->setCurrentItem(icons_->item(f->Index()), QItemSelectionModel::NoUpdate);
        }
        // Without the top request the view scrolls just far enough to show the item. With it, an
        // item wholly in view stays put, and one that is hidden or partly cut off goes to the top.
        if (TListItem* v = list_->VisibleItem(); v && v->Index() < n) {
            // Scrolled to the top only when out of view.
            const bool top = list_->VisibleAtTop();
            if (style_ == vsReport) {
                QTreeWidgetItem* item = report_->topLevelItem(v->Index());
                const bool shown = report_->viewport()->rect().contains(report_->visualItemRect(item));
                if (!top)
                    report_->scrollToItem(item);
                else if (!shown)
                    report_->scrollToItem(item, QAbstractItemView::PositionAtTop);
            } else {
                QListWidgetItem* item = icons_->item(v->Index());
                const bool shown = icons_->viewport()->rect().contains(icons_->visualItemRect(item));
                if (!top)
                    icons_->scrollToItem(item);
                else if (!shown)
                    icons_->scrollToItem(item, QAbstractItemView::PositionAtTop);
            }
        }
    }

    // Hands over the complete selection, not the change: with rows 0 and 2 of three selected, the
    // list gets true, false, true. The focused row follows, -1 when there is none.
    void TakeSelection()
    {
        if (refreshing_ || !list_)
            return;
        // The list may have changed since the rows were built, so only rows that exist on both
        // sides are read.
        const int n = std::min(Count(), list_->Count());
        std::vector<bool> selected(static_cast<std::size_t>(n), false);
        for (int i = 0; i < n; ++i)
            selected[static_cast<std::size_t>(i)] =
                style_ == vsReport ? report_->topLevelItem(i)->isSelected() : icons_->item(i)->isSelected();
        TListView* list = list_;
        list->UserSetSelection(selected);
        const int current = style_ == vsReport ? report_->indexOfTopLevelItem(report_->currentItem()) : icons_->currentRow();
        list->UserFocus(current);
    }

    QAbstractItemView* CurrentView() const
    {
        return style_ == vsReport ? static_cast<QAbstractItemView*>(report_) : static_cast<QAbstractItemView*>(icons_);
    }

    // The item under a point of this widget, or -1.
    int ItemAt(const QPoint& at) const
    {
        QAbstractItemView* view = CurrentView();
        // The viewport lies inside the view's frame and, in the report, below the header, so the
        // point must be translated before the lookup.
        const QModelIndex index = view->indexAt(view->viewport()->mapFrom(this, at));
        return index.isValid() ? index.row() : -1;
    }

    // Runs the action on the list once the current Qt event is over (the action may rebuild the
    // items or close the form); the list may be gone by then.
    void Later(std::function<void(TListView&)> action)
    {
        QPointer<ListViewWidget> self(this);
        // Giving this widget as context drops the timer if the widget dies first. The pointers are
        // tested when the action runs, because an earlier action may have let the list go.
        QTimer::singleShot(0, this, [self, action = std::move(action)] {
            if (!self || !self->list_)
                return;
            // An exception must not travel out into Qt's event loop, so the application's handler
            // gets it here.
            try {
                action(*self->list_);
            } catch (const std::exception& e) {
                Application()->HandleException(e);
            }
        });
    }

    // A right press: the list's mouse handler first (it may choose the pop-up), then the pop-up.
    void RightPress(QAbstractItemView& view, const QPoint& at)
    {
        // The list is given the point relative to this widget, as ItemAt expects it, and the menu
        // is given the screen point.
        const QPoint local = view.viewport()->mapTo(this, at);
        const QPoint global = view.viewport()->mapToGlobal(at);
        Later([local, global](TListView& list) {
            list.MouseDown(mbRight, ssRight, local.x(), local.y());
            if (TPopupMenu* menu = list.PopupMenu()) {
                // Set before Popup, so the menu already knows its control when its handlers run.
                menu->PopupComponent = &list;
                menu->Popup(global.x(), global.y());
            }
        });
    }

    // Opens Qt's editor on the item the list says is being edited. If that item has no row,
    // editor_ stays false and the next Refresh tries again.
    void OpenEditor()
    {
        const int index = list_->IndexOf(list_->ItemEditing());
        if (index < 0 || index >= Count())
            return;
        // Cleared so that a commit left from an earlier edit cannot count for this one.
        committed_ = false;
        editor_ = true;
        if (style_ == vsReport) {
            QTreeWidgetItem* row = report_->topLevelItem(index);
            // Qt refuses to edit an item without this flag, and new rows do not have it.
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            report_->setFocus();
            report_->editItem(row, 0);
        } else {
            QListWidgetItem* cell = icons_->item(index);
            cell->setFlags(cell->flags() | Qt::ItemIsEditable);
            icons_->setFocus();
            icons_->editItem(cell);
        }
    }

    // Enter, Tab or leaving the editor keeps the typed text; Escape drops it.
    void EditorClosed(QAbstractItemDelegate::EndEditHint hint)
    {
        // Build resets editor_ when it drops an editor, so a late close signal from that one does
        // not end the edit.
        if (!editor_)
            return;
        editor_ = false;
        // Both are needed: Enter commits first and then closes, while Escape closes with
        // RevertModelCache and no commit.
        const bool keep = committed_ && hint != QAbstractItemDelegate::RevertModelCache;
        // Copied, because typed_ may be overwritten by another edit before the queued action runs.
        const std::string text = typed_;
        committed_ = false;
        Later([keep, text](TListView& list) {
            // The program may have ended the edit itself in the meantime.
            if (!list.IsEditing())
                return;
            if (keep)
                list.UserEdited(text);
            else
                list.UserCancelledEdit();
        });
    }

    // Not owned; null once forget has run.
    TListView* list_;
    QStackedLayout* stack_;
    QListWidget* icons_;
    QTreeWidget* report_;
    // The style the views were last built for, which can differ from the list's until the next
    // Refresh.
    TViewStyle style_ = vsIcon;
    // Starts with all bits set. Without image lists Generation gives 0, so the first Refresh
    // builds even for an empty list.
    unsigned generation_ = ~0u;
    bool refreshing_ = false;
    // True from OpenEditor until the editor closes or Build drops it.
    bool editor_ = false;
    bool committed_ = false;
    std::string typed_;
};

} // namespace

// The host becomes the Qt parent and deletes the widget with itself.
QWidget* makeVclListView(TListView& list, QWidget* host) { return new ListViewWidget(list, host); }

void refreshVclListView(TListView&, QWidget& widget, unsigned changes)
{
    // A widget of another kind is left alone.
    if (auto* w = dynamic_cast<ListViewWidget*>(&widget))
        w->Refresh(changes);
}

void forgetVclListView(QWidget& widget)
{
    if (auto* w = dynamic_cast<ListViewWidget*>(&widget))
        w->forget();
}

} // namespace uiqt
