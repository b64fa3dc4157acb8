// The desktop framework's controls as Qt widgets.
#include "ui/qt/DesktopControls.h"
#include "ui/qt/DrawnImage.h"

#include "framework/app/CSeparator.h"
#include "framework/app/tCheckComboBox.h"
#include "framework/app/tImageListBox.h"
#include "framework/app/tImageSelector.h"
#include "framework/app/tTreeListBox.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtCore/QSignalBlocker>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace uiqt {

namespace {

// Marks the widgets made here, so that refreshing leaves other widgets alone.
constexpr const char* kDesktopControlProperty = "desktopControl";

QString desktopText(const CString& s)
{
    return QString::fromUtf8(s.GetString(), s.GetLength());
}

// The tree list's label column: its captions are the box's, never the user's to edit (an item's
// editable flag covers both columns).
class CaptionColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// The tree list's value column: the editor the box opens on the row. A choice row edits in a
// drop-down list of the entries the page gives on TLN_DROPDOWN (Alt+Down and F4 drop it down,
// typing searches it, a pick is taken at once); other rows edit in a line. Enter takes the text
// and Escape drops it, both within the box: neither reaches the dialog's buttons. Leaving the
// editor takes the text as a click on another row does.
class ChoiceCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Whether the list is closing: a pick from it is being handed on.
    bool closingPopup() const { return closing_; }
    // The box's list model: its list closes with this one's.
    CComboBox* model = nullptr;
    void hidePopup() override
    {
        closing_ = true;
        QComboBox::hidePopup();
        if (model) model->ShowDropDown(FALSE);
        QTimer::singleShot(0, this, [this] { closing_ = false; });
    }

private:
    bool closing_ = false;
};

class ValueColumnDelegate : public QStyledItemDelegate {
public:
    ValueColumnDelegate(tVirtualTreeListBox& box, QTreeWidget* view) : QStyledItemDelegate(view), box_(box), view_(view) {}

    // A choice row shows the arrow of its list at the right of its value.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const tTreeNode* node = box_.GetNode(index.row());
        if (!node || !(node->flags & TLF_CHOICE) || !(index.flags() & Qt::ItemIsEditable)) return;
        QStyleOption arrow;
        arrow.initFrom(view_);
        arrow.rect = QRect(option.rect.right() - 15, option.rect.top() + 1, 15, option.rect.height() - 2);
        view_->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, view_);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int row = index.row();
        if (row != box_.GetCurSel()) box_.SetCurSel(row);
        if (!box_.Editing() && !box_.Edit()) return nullptr;
        if (auto* list = dynamic_cast<CComboBox*>(box_.GetEditor())) {
            auto* combo = new ChoiceCombo(parent);
            combo->setObjectName(QStringLiteral("treeListChoice"));
            for (int i = 0; i < list->GetCount(); ++i) combo->addItem(desktopText(list->GetLBText(i)));
            combo->setCurrentIndex(list->GetCurSel());
            combo->model = list;
            // A page that dropped the box's list down (a refused value) shows it open.
            if (list->GetDroppedState()) QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
            // A pick from the dropped list is taken at once; the arrow keys and typing on the
            // closed box only choose the entry, Enter takes it.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo](int at) {
                if (auto* l = dynamic_cast<CComboBox*>(box_.GetEditor())) l->UserSelect(at);
                if (combo->closingPopup()) finish(combo, false);
            });
            return combo;
        }
        CString text;
        if (CWnd* editor = box_.GetEditor()) editor->GetWindowText(text);
        auto* edit = new QLineEdit(desktopText(text), parent);
        edit->setObjectName(QStringLiteral("treeListEdit"));
        const tTreeNode* node = box_.GetNode(row);
        if (node && node->limit > 0) edit->setMaxLength(static_cast<int>(node->limit));
        edit->selectAll();
        return edit;
    }
    // The editor shows the box's text from the start; refreshing the rows leaves it alone.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // A commit on leaving the editor: the box takes the text (a choice row only its entries).
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (box_.Editing()) take(editor);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                finish(editor, false);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                finish(editor, true);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // Hands the editor's text to the box and ends the box's edit; false when the box keeps the
    // edit open (a choice row's text that is none of its entries).
    bool take(QWidget* editor) const
    {
        if (!box_.Editing()) return true;
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (auto* own = dynamic_cast<CEdit*>(box_.GetEditor())) {
                own->SetSel(0, -1);
                if (edit->text().isEmpty())
                    own->SetWindowText("");
                else
                    box_.UserType(CString(edit->text().toUtf8().constData()));
            }
        }
        return box_.UserPressEnter();
    }
    void finish(QWidget* editor, bool drop) const
    {
        // Watched from before the box's handlers run: a message box they show runs events, which
        // may end the editor, the rows or the whole view.
        QPointer<QWidget> alive(editor);
        QPointer<QTreeWidget> view(view_);
        if (drop)
            box_.UserPressEscape();
        else if (!take(editor))
            return;
        if (!view) return;
        // Closed later: the editor may be in the middle of its own signal.
        auto* self = const_cast<ValueColumnDelegate*>(this);
        tVirtualTreeListBox* box = &box_;
        QMetaObject::invokeMethod(self, [self, alive, view, box] {
            if (!view) return;
            // Not when the view closed it already (the focus left it).
            bool open = false;
            for (int row = 0; alive && row < view->topLevelItemCount() && !open; ++row)
                open = view->itemWidget(view->topLevelItem(row), 1) == alive;
            if (open) emit self->closeEditor(alive, QAbstractItemDelegate::NoHint);
            view->setFocus();
            // A parent that refused the text opened the box's edit again on the row: its editor
            // shows, for the user to put the text right.
            if (box->Editing())
                if (QTreeWidgetItem* item = view->topLevelItem(box->GetCurSel())) view->editItem(item, 1);
        }, Qt::QueuedConnection);
    }

    tVirtualTreeListBox& box_;
    QTreeWidget* view_;
};

// Keys on the tree list itself: Alt+Down and F4 open the current choice row's list, typing on a
// choice row opens its list editor and searches it.
class TreeListKeys : public QObject {
public:
    TreeListKeys(tVirtualTreeListBox& box, QTreeWidget* view) : QObject(view), box_(box), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* item = view_->currentItem();
        if (!item) return false;
        const tTreeNode* node = box_.GetNode(view_->indexOfTopLevelItem(item));
        // Right (or +) shows the rows under an expandable row, Left (or -) hides them.
        if (node && (node->flags & TLF_EXPANDABLE) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const int row = view_->indexOfTopLevelItem(item);
            const bool open = key->key() == Qt::Key_Right || key->key() == Qt::Key_Plus;
            const bool close = key->key() == Qt::Key_Left || key->key() == Qt::Key_Minus;
            if ((open || close) && !view_->itemWidget(item, 1)) {
                if (open != box_.IsExpanded(row)) box_.UserToggleRow(row);
                return true;
            }
        }
        if (!(item->flags() & Qt::ItemIsEditable)) return false;
        const bool choice = node && (node->flags & TLF_CHOICE);
        const bool dropKey = key->key() == Qt::Key_F4 ||
                             ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier));
        const QString text = key->text();
        const bool typing = choice && !text.isEmpty() && text[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!dropKey && !typing) return false;
        view_->editItem(item, 1);
        auto* combo = qobject_cast<QComboBox*>(view_->itemWidget(item, 1));
        if (!combo) combo = view_->viewport()->findChild<QComboBox*>(QStringLiteral("treeListChoice"));
        if (!combo) return dropKey;
        combo->setFocus();
        if (dropKey)
            combo->showPopup();
        else
            QCoreApplication::sendEvent(combo, event);
        return true;
    }

private:
    tVirtualTreeListBox& box_;
    QTreeWidget* view_;
};

QWidget* makeTreeList(tVirtualTreeListBox& box, QWidget* parent)
{
    auto* view = new QTreeWidget(parent);
    view->setColumnCount(2);
    view->setItemDelegateForColumn(0, new CaptionColumnDelegate(view));
    view->setItemDelegateForColumn(1, new ValueColumnDelegate(box, view));
    view->installEventFilter(new TreeListKeys(box, view));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    QObject::connect(view, &QTreeWidget::itemClicked, view, [&box, view](QTreeWidgetItem* item, int column) {
        const int row = view->indexOfTopLevelItem(item);
        box.UserClickRow(row);
        const tTreeNode* node = box.GetNode(row);
        // A click on an expandable row's caption (its mark) shows or hides the rows under it.
        if (column == 0 && node && (node->flags & TLF_EXPANDABLE)) {
            box.UserToggleRow(row);
            return;
        }
        // A click on a choice row's value drops its list down, as a drop-down list box does.
        if (column != 1 || !node || !(node->flags & TLF_CHOICE) || !(item->flags() & Qt::ItemIsEditable)) return;
        view->editItem(item, 1);
        auto* combo = qobject_cast<QComboBox*>(view->itemWidget(item, 1));
        if (!combo) combo = view->viewport()->findChild<QComboBox*>(QStringLiteral("treeListChoice"));
        if (!combo || (combo->view() && combo->view()->isVisible())) return;
        combo->setFocus();
        combo->showPopup();
    });
    // The arrow keys move the current row too: the box hears it as a click on the new row (the
    // mouse's own click above does that for a press).
    QObject::connect(view, &QTreeWidget::currentItemChanged, view, [&box, view](QTreeWidgetItem* item) {
        if (!item || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        const int row = view->indexOfTopLevelItem(item);
        if (row != box.GetCurSel()) box.UserClickRow(row);
    });
    // A value set on the item by a program: the row's own editor takes the text and ends the edit.
    QObject::connect(view, &QTreeWidget::itemChanged, view, [&box, view](QTreeWidgetItem* item, int column) {
        if (column != 1) return;
        // Taken first: opening the row's editor refreshes the items from the box.
        const CString text(item->text(1).toUtf8().constData());
        const int row = view->indexOfTopLevelItem(item);
        if (row != box.GetCurSel()) box.SetCurSel(row);
        if (!box.Editing() && !box.Edit()) return;
        box.UserType(text);
        if (!box.UserPressEnter()) box.UserPressEscape();
    });
    return view;
}

void refreshTreeList(tVirtualTreeListBox& box, QTreeWidget& view, UINT changes)
{
    const QSignalBlocker block(&view);
    if (changes & (WNDCHANGE_ITEMS | WNDCHANGE_VALUE)) {
        if (const tTreeListHeaderCtrl* header = box.GetHeader()) {
            view.setHeaderLabels({desktopText(header->Title(0)), desktopText(header->Title(1))});
            view.header()->setVisible(!header->Title(0).IsEmpty() || !header->Title(1).IsEmpty());
        }
        view.setColumnWidth(0, static_cast<int>(view.width() * box.GetDividerRatio()));
        while (view.topLevelItemCount() > box.GetCount()) delete view.takeTopLevelItem(view.topLevelItemCount() - 1);
        for (int row = 0; row < box.GetCount(); ++row) {
            const tTreeNode* node = box.GetNode(row);
            QTreeWidgetItem* item = view.topLevelItem(row);
            if (!item) item = new QTreeWidgetItem(&view);
            // An expandable row's caption starts with its mark: + while the rows under it are
            // hidden, - while they show.
            const QString mark = (node->flags & TLF_EXPANDABLE)
                                     ? (box.IsExpanded(row) ? QStringLiteral("- ") : QStringLiteral("+ "))
                                     : QString();
            item->setText(0, QString(static_cast<int>(node->level) * 2, QLatin1Char(' ')) + mark + desktopText(node->label));
            item->setText(1, desktopText(node->value));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (node->flags & TLF_EDITABLE) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
        QTreeWidgetItem* current = view.topLevelItem(box.GetCurSel());
        view.setCurrentItem(current);
        if (!current) view.clearSelection();
    }
}

QWidget* makeCheckList(tImageListBox& list, QWidget* parent)
{
    auto* view = new QListWidget(parent);
    QObject::connect(view, &QListWidget::itemClicked, view, [&list, view](QListWidgetItem* item) {
        list.UserClickItem(view->row(item));
    });
    // The arrow keys choose the current item (LBN_SELCHANGE) without ticking it; Space ticks it.
    QObject::connect(view, &QListWidget::currentRowChanged, view, [&list](int row) {
        if (row < 0 || QGuiApplication::mouseButtons() != Qt::NoButton || row == list.GetCurSel()) return;
        list.UserSelect(row);
    });
    return view;
}

void refreshCheckList(tImageListBox& list, QListWidget& view)
{
    const QSignalBlocker block(&view);
    if (view.count() != list.GetCount()) {
        view.clear();
        for (int i = 0; i < list.GetCount(); ++i) view.addItem(desktopText(list.GetText(i)));
    }
    for (int i = 0; i < view.count(); ++i) {
        QListWidgetItem* item = view.item(i);
        item->setText(desktopText(list.GetText(i)));
        if (list.GetImageList()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const auto state = static_cast<long long>(list.GetItemData(i));
            item->setCheckState(state == 1 ? Qt::Checked : state == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
        }
    }
    view.setCurrentRow(list.GetCurSel());
}

QWidget* makeImageSelector(tImageSelector& selector, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [&selector] { selector.DoButtonClick(); });
    return button;
}

// The check combo box: a button showing the ticked texts; a click drops the list down as a menu of
// checkable items, a pick ticks or unticks its item through the box, and the list closes.
QWidget* makeCheckCombo(tCheckComboBox& box, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 4px"));
    // The template's height includes the dropped-down list; the closed box is one row high.
    button->setMaximumHeight(button->sizeHint().height());
    QObject::connect(button, &QPushButton::clicked, button, [&box, button] {
        box.UserDropDown();
        if (!box.Dropped()) return;
        QMenu menu(button);
        for (int i = 0; i < box.GetCount(); ++i) {
            QAction* action = menu.addAction(desktopText(box.GetItem(i)->text));
            action->setCheckable(true);
            action->setChecked(box.GetItem(i)->image == tCheckComboBox::kTicked);
            action->setData(i);
        }
        if (QAction* picked = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
            box.UserToggle(picked->data().toInt());
        box.UserCloseUp();
    });
    return button;
}

// Owner-drawn combo boxes: the box measures (WM_MEASUREITEM) and draws (WM_DRAWITEM) each item on
// a bitmap of the item's size, which the list and the selection field show. The box is found by
// its handle each time, so a widget that outlives its box draws nothing.
CComboBox* ownerDrawnBox(HWND hwnd) { return dynamic_cast<CComboBox*>(CWnd::FromHandle(hwnd)); }

int ownerDrawnItemHeight(HWND hwnd, int index, int fallback)
{
    CComboBox* box = ownerDrawnBox(hwnd);
    if (!box) return fallback;
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = static_cast<UINT>(box->GetDlgCtrlID());
    measure.itemID = static_cast<UINT>(index);
    measure.itemHeight = static_cast<UINT>(fallback);
    if (index >= 0 && index < box->GetCount()) measure.itemData = box->GetItemData(index);
    box->SendMessage(WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    return measure.itemHeight > 0 ? static_cast<int>(measure.itemHeight) : fallback;
}

QImage ownerDrawnItem(HWND hwnd, int index, QSize size, UINT state)
{
    CComboBox* box = ownerDrawnBox(hwnd);
    if (!box) return {};
    const int count = box->GetCount();
    const DWORD_PTR data = index >= 0 && index < count ? box->GetItemData(index) : 0;
    return OwnerDrawnComboItem(*box, hwnd, index, count, data, size, state);
}

class OwnerDrawnItemDelegate : public QStyledItemDelegate {
public:
    OwnerDrawnItemDelegate(HWND hwnd, QObject* parent) : QStyledItemDelegate(parent), hwnd_(hwnd) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        UINT state = 0;
        if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
        const QImage item = ownerDrawnItem(hwnd_, index.row(), option.rect.size(), state);
        if (!item.isNull()) painter->drawImage(option.rect.topLeft(), item);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        return {text.width(), ownerDrawnItemHeight(hwnd_, index.row(), text.height())};
    }

private:
    HWND hwnd_;
};

// The closed box: the style's frame and arrow, and the current item drawn by the box in the field.
class OwnerDrawnCombo : public QComboBox {
public:
    OwnerDrawnCombo(HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd)
    {
        setItemDelegate(new OwnerDrawnItemDelegate(hwnd, this));
    }
    // The current item as the selection field shows it.
    QImage fieldImage() const
    {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        UINT state = ODS_COMBOBOXEDIT;
        if (!isEnabled()) state |= ODS_DISABLED;
        return ownerDrawnItem(hwnd_, currentIndex(), field.size(), state);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const QImage item = fieldImage();
        if (!item.isNull()) painter.drawImage(field.topLeft(), item);
    }

private:
    HWND hwnd_;
};

QWidget* makeOwnerDrawnCombo(CComboBox& box, QWidget* parent)
{
    auto* combo = new OwnerDrawnCombo(box.GetSafeHwnd(), parent);
    combo->setObjectName(QStringLiteral("ownerDrawnCombo"));
    const HWND hwnd = box.GetSafeHwnd();
    QObject::connect(combo, &QComboBox::activated, combo, [hwnd](int index) {
        if (CComboBox* b = ownerDrawnBox(hwnd)) b->UserSelect(index);
    });
    return combo;
}

// An etched line, vertical in a control taller than wide; otherwise horizontal with the text on it
// where the static's alignment puts it.
QWidget* makeSeparator(CSeparator& separator, QWidget* parent)
{
    CRect r;
    separator.GetClientRect(&r);
    if (r.Height() > r.Width()) {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    const DWORD align = separator.GetStyle() & 0x3;
    const auto line = [w] {
        auto* l = new QFrame(w);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    auto* label = new QLabel(w);
    label->setObjectName(QStringLiteral("separatorText"));
    if (align != SS_LEFT) row->addWidget(line(), 1);
    row->addWidget(label);
    if (align != SS_RIGHT) row->addWidget(line(), 1);
    return w;
}

} // namespace

QWidget* makeDesktopControl(CWnd& control, QWidget* parent)
{
    QWidget* w = nullptr;
    if (auto* box = dynamic_cast<tVirtualTreeListBox*>(&control))
        w = makeTreeList(*box, parent);
    else if (auto* list = dynamic_cast<tImageListBox*>(&control))
        w = makeCheckList(*list, parent);
    else if (auto* selector = dynamic_cast<tImageSelector*>(&control))
        w = makeImageSelector(*selector, parent);
    else if (auto* separator = dynamic_cast<CSeparator*>(&control))
        w = makeSeparator(*separator, parent);
    else if (auto* combo = dynamic_cast<tCheckComboBox*>(&control))
        w = makeCheckCombo(*combo, parent);
    else if (auto* owned = dynamic_cast<CComboBox*>(&control); owned && (owned->GetStyle() & CBS_OWNERDRAWFIXED))
        w = makeOwnerDrawnCombo(*owned, parent);
    if (w) w->setProperty(kDesktopControlProperty, true);
    return w;
}

void refreshDesktopControl(CWnd& control, QWidget& widget, UINT changes)
{
    if (!widget.property(kDesktopControlProperty).toBool()) return;
    if (auto* box = dynamic_cast<tVirtualTreeListBox*>(&control)) {
        if (auto* view = qobject_cast<QTreeWidget*>(&widget)) refreshTreeList(*box, *view, changes);
    } else if (auto* list = dynamic_cast<tImageListBox*>(&control)) {
        if (auto* view = qobject_cast<QListWidget*>(&widget)) refreshCheckList(*list, *view);
    } else if (auto* selector = dynamic_cast<tImageSelector*>(&control)) {
        if (auto* button = qobject_cast<QPushButton*>(&widget)) button->setText(desktopText(selector->SelectionText()));
    } else if (auto* combo = dynamic_cast<tCheckComboBox*>(&control)) {
        if (auto* button = qobject_cast<QPushButton*>(&widget)) button->setText(desktopText(combo->GetDisplayText()));
    } else if (dynamic_cast<CSeparator*>(&control)) {
        if (auto* label = widget.findChild<QLabel*>(QStringLiteral("separatorText"))) {
            const CString text = control.GetWindowTextString();
            label->setText(desktopText(text));
            label->setVisible(!text.IsEmpty());
        }
    }
}

} // namespace uiqt
