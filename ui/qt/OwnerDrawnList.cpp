/*
 * Puts a Qt face on a list model: input is translated into window messages for the model, and sync
 * then copies the model's state back into the header and the in-place editor. The model also
 * triggers sync itself through the observer interface. Both directions meet in syncing_, which
 * stops an update from setting off another one. Rows are not cached here; paintEvent has the model
 * draw them each time. Once the model is destroyed list_ is null, and the handlers do nothing with
 * it.
 */
#include "ui/qt/OwnerDrawnList.h"

#include "platform/mfc/Controls.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "ui/qt/DrawnImage.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

namespace uiqt {

namespace {

constexpr int kListEditorId = 666;
// The PRF_CLIENT flag of WM_PRINTCLIENT: draw the client area.
constexpr WPARAM kListPrintClient = 0x4;

UINT ListKeyFlags(Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Returns 0 for a key the list does not take, which sends it on to Qt's default handling. Qt
// reports Shift+Tab as Key_Backtab, so both map to VK_TAB and the caller has to convey Shift
// separately.
UINT ListVirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

} // namespace

OwnerDrawnList::OwnerDrawnList(CListCtrl& list, QWidget* parent) : QWidget(parent), list_(&list)
{
    setFocusPolicy(Qt::StrongFocus);
    titles_ = new QStandardItemModel(this);
    header_ = new QHeaderView(Qt::Horizontal, this);
    header_->setModel(titles_);
    header_->setSectionsClickable(true);
    // A stretched last section would differ from the model's column width and be written back to
    // it as if the user had resized it.
    header_->setStretchLastSection(false);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        if (list_) list_->UserClickColumn(section);
        sync();
    });
    connect(header_, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        // Only a resize by the user should reach the model; during sync the widths come from the
        // model.
        if (list_ && !syncing_ && list_->GetColumnWidth(section) != width) list_->SetColumnWidth(section, width);
    });
    // Registered after the header exists, because a notification runs sync, which uses header_ and
    // titles_.
    list.SetObserver(this);
    sync();
}

OwnerDrawnList::~OwnerDrawnList()
{
    // The list may be gone already or have been given another observer, which must stay in place.
    if (list_ && list_->GetObserver() == this) list_->SetObserver(nullptr);
}

QWidget* OwnerDrawnList::editorWidget() const
{
    if (edit_) return edit_;
    return combo_;
}

void OwnerDrawnList::WindowChanged(CWnd&, UINT) { sync(); }

void OwnerDrawnList::WindowDestroyed(CWnd&)
{
    // The editor is looked up as a child of the list, so both pointers are dropped together.
    list_ = nullptr;
    editorModel_ = nullptr;
}

void OwnerDrawnList::sync()
{
    // Setting header sections or editor contents can lead back here through signals or model
    // notifications; such nested calls are dropped.
    if (!list_ || syncing_) return;
    syncing_ = true;
    const int columns = list_->GetColumnCount();
    if (titles_->columnCount() != columns) titles_->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        const CListViewColumn* column = list_->GetColumn(c);
        const QString title = QString::fromUtf8(column ? column->heading.GetString() : "");
        if (titles_->headerData(c, Qt::Horizontal).toString() != title) titles_->setHeaderData(c, Qt::Horizontal, title);
        if (header_->sectionSize(c) != list_->GetColumnWidth(c)) header_->resizeSection(c, list_->GetColumnWidth(c));
    }
    // The header moves left with the rows and is widened by the same amount: at width 200 and
    // scroll 50 it starts at -50 and is at least 250 wide, so it still reaches the right edge.
    header_->setGeometry(-list_->GetScrollX(), 0, std::max(width() + list_->GetScrollX(), header_->length()),
                         list_->GetHeaderHeight());
    header_->setVisible(list_->GetHeaderHeight() > 0);
    syncEditor();
    syncing_ = false;
    update();
}

void OwnerDrawnList::syncEditor()
{
    CWnd* editor = list_->GetDlgItem(kListEditorId);
    // A child object without a window handle counts as no editor.
    if (editor && !editor->GetSafeHwnd()) editor = nullptr;
    // The Qt editor is rebuilt only when the model's editor is a different object; otherwise it
    // keeps its focus while its contents and position are refreshed below.
    if (editor != editorModel_) {
        delete edit_;
        delete combo_;
        edit_ = nullptr;
        combo_ = nullptr;
        editorModel_ = editor;
        if (auto* box = dynamic_cast<CComboBox*>(editor)) {
            combo_ = new QComboBox(this);
            // The low two style bits hold the combo box kind. CBS_DROPDOWN (2) has a text field;
            // CBS_DROPDOWNLIST (3) only offers its entries.
            combo_->setEditable((box->GetStyle() & 0x3) == CBS_DROPDOWN);
            // The activated signal, like textEdited below, comes from user action only, so filling
            // the widget from the model does not echo back.
            connect(combo_, &QComboBox::activated, this, [this](int index) {
                if (auto* model = dynamic_cast<CComboBox*>(editorModel_)) model->SetCurSel(index);
            });
        } else if (dynamic_cast<CEdit*>(editor)) {
            edit_ = new QLineEdit(this);
            connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
                if (auto* model = dynamic_cast<CEdit*>(editorModel_)) model->UserType(text.toUtf8().constData());
            });
        }
        if (QWidget* w = editorWidget()) {
            w->installEventFilter(this);
            w->show();
            w->setFocus();
        }
    }
    if (!editor) return;
    CRect cell, owner;
    editor->GetWindowRect(&cell);
    list_->GetWindowRect(&owner);
    // Both window rectangles share one coordinate system, so the difference is the position within
    // the list: cell left 130 and list left 100 give 30.
    const QRect at(cell.left - owner.left, cell.top - owner.top, cell.Width(), cell.Height());
    if (auto* box = dynamic_cast<CComboBox*>(editor); box && combo_) {
        combo_->clear();
        for (int k = 0; k < box->GetCount(); ++k) {
            CString entry;
            box->GetLBText(k, entry);
            combo_->addItem(QString::fromUtf8(entry.GetString()));
        }
        combo_->setCurrentIndex(box->GetCurSel());
        // A combo box's window rectangle can include its dropped list, so the height is capped
        // near one row: 120 with a row height of 16 becomes 20.
        combo_->setGeometry(at.x(), at.y(), at.width(), std::min(at.height(), list_->GetRowHeight() + 4));
    } else if (edit_) {
        CString text;
        editor->GetWindowText(text);
        // setText moves the text cursor to the end, so it is skipped when the text already
        // matches, as after the user's own typing.
        if (edit_->text() != QString::fromUtf8(text.GetString())) edit_->setText(QString::fromUtf8(text.GetString()));
        edit_->setGeometry(at);
    }
}

void OwnerDrawnList::paintEvent(QPaintEvent*)
{
    if (!list_) return;
    const COLORREF back = list_->GetBkColor();
    const QImage rows = DrawnImage(size(), [this, back](CDC& dc, const RECT& rect) {
        // The background is filled first so that areas without rows are covered too.
        dc.FillSolidRect(&rect, back);
        list_->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), kListPrintClient);
    });
    QPainter painter(this);
    if (!rows.isNull()) painter.drawImage(0, 0, rows);
}

void OwnerDrawnList::mousePressEvent(QMouseEvent* event)
{
    if (!list_) return;
    setFocus();
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        list_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | ListKeyFlags(event->modifiers()), MAKELPARAM(p.x(), p.y()));
    // The click may have started or ended in-place editing, or changed the columns, so everything
    // is read back.
    sync();
}

void OwnerDrawnList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!list_) return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        list_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON | ListKeyFlags(event->modifiers()), MAKELPARAM(p.x(), p.y()));
    sync();
}

void OwnerDrawnList::keyPressEvent(QKeyEvent* event)
{
    const UINT key = list_ ? ListVirtualKey(event->key()) : 0;
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    // WM_KEYDOWN carries no Shift state, so it is set just around the synchronous send and cleared
    // afterwards. Key_Backtab counts as Shift.
    AfxSetKeyDown(VK_SHIFT, (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab);
    list_->SendMessage(WM_KEYDOWN, key, 1);
    AfxSetKeyDown(VK_SHIFT, false);
    sync();
}

bool OwnerDrawnList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == editorWidget() && list_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const UINT vk = ListVirtualKey(key->key());
        // Other keys stay with the editor, so Left, for one, moves its text cursor rather than the
        // list's selection.
        if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OwnerDrawnList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The model needs the new size before sync reads its scroll position and lays out the header.
    if (list_) list_->MoveWindow(0, 0, width(), height());
    sync();
}

} // namespace uiqt
