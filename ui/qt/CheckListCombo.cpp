// The check-list combo box on screen.
#include "ui/qt/CheckListCombo.h"
#include "ui/qt/DrawnImage.h"

#include "framework/app/CCheckListComboBox.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/WinUser.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QToolTip>

#include <memory>

namespace uiqt {

namespace {

// Three places must agree on this width: place adds it on both sides, paintEvent starts the rows
// after it, and send subtracts it. With rows 16 high, row 2 is painted at y = 1 + 2 * 16 = 33, and
// a click there reaches the list window as y = 32.
constexpr int kCheckListFrame = 1;  // the pop-up list's border

// Null when the handle no longer has a window or the window is of another class. The box is looked
// up again at each use, not kept as a pointer, because a message sent to it may change or end it;
// callers test the result.
CCheckListComboBox* checkListBox(HWND hwnd) { return dynamic_cast<CCheckListComboBox*>(CWnd::FromHandle(hwnd)); }

// An item (index, -1 for none) as the box draws it on WM_DRAWITEM, on a white bitmap of the size.
QImage checkListItem(HWND hwnd, int index, QSize size, UINT state)
{
    CCheckListComboBox* box = checkListBox(hwnd);
    if (!box) return {};
    const int count = box->GetCount();
    // An index outside the list, such as -1 with nothing selected, is still drawn, with item data
    // 0.
    const DWORD_PTR data = index >= 0 && index < count ? box->GetItemData(index) : 0;
    return OwnerDrawnComboItem(*box, hwnd, index, count, data, size, state);
}

// Each coordinate keeps only its low 16 bits, so a point left of or above the origin must be read
// back as signed words: (-1, 5) is packed as 0x0005FFFF.
LPARAM checkListPoint(const QPoint& p) { return MAKELPARAM(p.x(), p.y()); }

} // namespace

// The open list: one row per item, the caret's row drawn selected.
class CheckListComboWidget::Popup : public QWidget {
public:
    Popup(CheckListComboWidget& owner) : QWidget(&owner, Qt::Popup), owner_(owner)
    {
        setObjectName(QStringLiteral("checkListPopup"));
        // Without tracking Qt reports moves only while a button is held, and the list window would
        // not hear of the pointer passing over its rows.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // A click outside that closes the list is not passed on (it would open it again).
        setAttribute(Qt::WA_NoMouseReplay);
    }
    void place()
    {
        CCheckListComboBox* box = checkListBox(owner_.box_);
        if (!box) return;
        const int rows = std::max(1, box->GetCount());
        // As high as its rows, but no higher than the box's list height, and never less than one
        // row. With items 16 high and a list height of 100, 20 items give 100 and 3 items give 48;
        // an empty list gives 16. The border comes on top.
        const int height = std::min(rows * box->ListItemHeight(), std::max(box->ListItemHeight(), box->ListHeight()));
        setGeometry(QRect(owner_.mapToGlobal(QPoint(0, owner_.height())), QSize(owner_.width(), height + 2 * kCheckListFrame)));
    }
    // Sends a mouse message to the box's list window at a point of this widget.
    void send(UINT message, const QPoint& at)
    {
        CCheckListComboBox* box = checkListBox(owner_.box_);
        CWnd* list = box ? box->GetListWindow() : nullptr;
        if (!list || !list->m_hWnd) return;
        ::SendMessage(list->m_hWnd, message, 0, checkListPoint(at - QPoint(kCheckListFrame, kCheckListFrame)));
        owner_.sync();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        CCheckListComboBox* box = checkListBox(owner_.box_);
        CWnd* list = box ? box->GetListWindow() : nullptr;
        if (!box || !list || !list->m_hWnd) return;
        // Asked at each paint, since both the mouse and the arrow keys can move the caret inside
        // the list window.
        const int caret = static_cast<int>(::SendMessage(list->m_hWnd, LB_GETCARETINDEX, 0, 0));
        const int h = box->ListItemHeight();
        for (int i = 0; i < box->GetCount(); ++i) {
            const QSize size(width() - 2 * kCheckListFrame, h);
            const QImage row = checkListItem(owner_.box_, i, size, i == caret ? ODS_SELECTED : 0);
            if (!row.isNull()) p.drawImage(kCheckListFrame, kCheckListFrame + i * h, row);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override { send(WM_MOUSEMOVE, e->position().toPoint()); }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A pop-up receives presses made outside it too, with coordinates beyond its own
        // rectangle.
        if (!rect().contains(e->position().toPoint())) {
            // Outside: the list closes without a choice, as a click elsewhere closes it.
            hide();
            return;
        }
        // The move goes first so that the list window knows the pointer's place even when no move
        // came before the press. Each send finds the box afresh, so the second does nothing if the
        // first left no list window.
        send(WM_MOUSEMOVE, e->position().toPoint());
        send(WM_LBUTTONDOWN, e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override { send(WM_LBUTTONUP, e->position().toPoint()); }
    void keyPressEvent(QKeyEvent* e) override
    {
        UINT key = 0;
        switch (e->key()) {
        case Qt::Key_Up: key = VK_UP; break;
        case Qt::Key_Down: key = VK_DOWN; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: key = VK_RETURN; break;
        case Qt::Key_Escape: key = VK_ESCAPE; break;
        default: QWidget::keyPressEvent(e); return;
        }
        CCheckListComboBox* box = checkListBox(owner_.box_);
        CWnd* list = box ? box->GetListWindow() : nullptr;
        if (list && list->m_hWnd) ::SendMessage(list->m_hWnd, WM_KEYDOWN, key, 0);
        owner_.sync();
    }
    void hideEvent(QHideEvent* e) override
    {
        // Reached from both sides. When sync hides the pop-up the box is no longer dropped and
        // CloseUp is skipped; when Qt or an outside press hides it, the box is still dropped and
        // has to be told.
        QWidget::hideEvent(e);
        // Closed by Qt (a click elsewhere): the box's list closes too.
        if (CCheckListComboBox* box = checkListBox(owner_.box_); box && box->Dropped()) box->CloseUp();
        owner_.update();
    }

private:
    CheckListComboWidget& owner_;
};

CheckListComboWidget::CheckListComboWidget(HWND box, QWidget* parent) : QWidget(parent), box_(box)
{
    setObjectName(QStringLiteral("checkListCombo"));
    setAttribute(Qt::WA_Hover);
    // A box has one observer slot. It is taken only when free, and observing_ records that, so
    // that the destructor does not remove an observer another object has set.
    if (CCheckListComboBox* b = model(); b && !b->GetObserver()) {
        b->SetObserver(this);
        observing_ = true;
    }
    // The list opens on the next sync, once the widget has its place.
    setEnabled(model() && model()->IsWindowEnabled());
}

CheckListComboWidget::~CheckListComboWidget()
{
    if (CCheckListComboBox* b = model(); b && observing_ && b->GetObserver() == this) b->SetObserver(nullptr);
}

CCheckListComboBox* CheckListComboWidget::model() const { return checkListBox(box_); }

QWidget* CheckListComboWidget::popup() const { return popup_ && popup_->isVisible() ? popup_ : nullptr; }

QSize CheckListComboWidget::sizeHint() const
{
    CCheckListComboBox* b = model();
    // Without a box the field counts as 21 high, which gives a hint of 25.
    return QSize(200, (b ? b->FieldHeight() : 21) + 4);
}

QRect CheckListComboWidget::fieldRect() const
{
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

// Brings the widget in line with the box after each message sent to it: the box decides whether
// its list is open, and the pop-up only follows. A box that is gone counts as disabled and closed.
void CheckListComboWidget::sync()
{
    CCheckListComboBox* b = model();
    setEnabled(b && b->IsWindowEnabled());
    const bool dropped = b && b->Dropped();
    if (dropped) {
        if (!popup_) popup_ = new Popup(*this);
        // Placed on every sync, not just on opening, as the item count may have changed; and
        // before show, so that it appears in its final place.
        popup_->place();
        if (!popup_->isVisible()) {
            popup_->show();
            popup_->setFocus();
        }
        popup_->update();
    } else if (popup_ && popup_->isVisible()) {
        popup_->hide();
    }
    update();
}

// Only paints again; the enabled state and the pop-up wait for the next sync.
void CheckListComboWidget::WindowChanged(CWnd&, UINT) { update(); }

void CheckListComboWidget::WindowDestroyed(CWnd&)
{
    observing_ = false;
    // Cleared before the pop-up is hidden, so that its hideEvent finds no box and does not call
    // CloseUp on a window being destroyed.
    box_ = nullptr;
    if (popup_) popup_->hide();
    update();
}

void CheckListComboWidget::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    CCheckListComboBox* b = model();
    if (!b) return;
    const QRect field = fieldRect();
    // A field taller than the box's own is not stretched: the image is centred, so 18 in a field
    // of 24 starts 3 pixels down. fieldMouse takes off the same offset, and the two must change
    // together.
    const QSize size(field.width(), std::min(field.height(), b->FieldHeight()));
    UINT state = ODS_COMBOBOXEDIT;
    if (!isEnabled()) state |= ODS_DISABLED;
    const QImage image = checkListItem(box_, b->CurrentSelection(), size, state);
    if (!image.isNull()) painter.drawImage(field.left(), field.top() + (field.height() - size.height()) / 2, image);
}

void CheckListComboWidget::fieldMouse(UINT message, const QPoint& at)
{
    CCheckListComboBox* b = model();
    CWnd* field = b ? b->GetFieldWindow() : nullptr;
    if (!field || !field->m_hWnd) return;
    // Beside the field (the arrow) counts as beside the images: it opens or closes the list.
    const QRect f = fieldRect();
    QPoint p = at - f.topLeft();
    // Undoes the centring of paintEvent and keeps y inside the field window. With a field of 24
    // and a box field of 18, y = 10 becomes 7, y = 1 becomes 0 and y = 23 becomes 17. x is not
    // limited, so a click on the arrow arrives beyond the field's images.
    p.setY(std::clamp(p.y() - (f.height() - std::min(f.height(), b->FieldHeight())) / 2, 0, b->FieldHeight() - 1));
    ::SendMessage(field->m_hWnd, message, 0, checkListPoint(p));
    sync();
}

void CheckListComboWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) fieldMouse(WM_LBUTTONDOWN, e->position().toPoint());
}

void CheckListComboWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) fieldMouse(WM_LBUTTONUP, e->position().toPoint());
}

void CheckListComboWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this event in place of the second press, so without it the second of two quick
    // clicks would be lost.
    if (e->button() == Qt::LeftButton) fieldMouse(WM_LBUTTONDBLCLK, e->position().toPoint());
}

bool CheckListComboWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        CCheckListComboBox* b = model();
        CToolTipCtrl* tip = b ? b->EditPart().ToolTip() : nullptr;
        CWnd* field = b ? b->GetFieldWindow() : nullptr;
        const QPoint p = help->pos() - fieldRect().topLeft();
        if (tip && field && tip->Hover(field, CPoint(p.x(), p.y()))) {
            QToolTip::showText(help->globalPos(), QString::fromUtf8(tip->GetShownText().GetString()), this);
        } else {
            QToolTip::hideText();
            // Ignored, the event goes on to the parent widget, which may have a tooltip of its
            // own.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace uiqt
