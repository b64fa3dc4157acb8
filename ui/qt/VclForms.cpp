#include "ui/qt/VclForms.h"

#include "ui/qt/EditCaret.h"
#include "ui/qt/FrontEnd.h"
#include "ui/qt/VclListView.h"
#include "ui/qt/VclTreeView.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"
#include "platform/win/WinUser.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QCursor>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QStatusTipEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtGui/QWindow>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace uiqt {
namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.c_str(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// "&Open" as Qt marks accelerators: the same.
QString Mnemonic(const std::string& caption) { return Q(caption); }

QColor ColourOf(TColor c)
{
    const int rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont QtFontOf(const TFont& f)
{
    QFont q(Q(f.Name() == "MS Sans Serif" ? std::string("DejaVu Sans") : f.Name()));
    q.setPixelSize(std::max(6, std::abs(f.Height())));
    q.setBold(f.Style() & fsBold);
    q.setItalic(f.Style() & fsItalic);
    q.setUnderline(f.Style() & fsUnderline);
    return q;
}

// Draws a model's painting through the raster backend into an image of the size.
QImage PaintedImage(int w, int h, const std::function<void(TCanvas&)>& paint, TCanvas& canvas)
{
    TBitmap bitmap;
    bitmap.SetSize(std::max(1, w), std::max(1, h));
    canvas.SetHandle(bitmap.Canvas().Handle());
    try {
        paint(canvas);
    } catch (...) {
    }
    canvas.SetHandle(nullptr);
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    const auto& px = bitmap.Pixels();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) + static_cast<size_t>(x);
            image.setPixel(x, y, 0xFF000000u | (i < px.size() ? px[i] & 0xFFFFFFu : 0xFFFFFFu));
        }
    return image;
}

// The keys held and, for the mouse, the buttons held, as the models' handlers take them.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons = Qt::NoButton)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// A control that paints itself (paint boxes, images, custom controls).
class PaintedWidget : public QWidget {
public:
    PaintedWidget(TControl& c, QWidget* parent) : QWidget(parent), c_(&c)
    {
        // Moves without a button held reach the control too (a plan's cursor read-out).
        setMouseTracking(true);
    }
    void forget() { c_ = nullptr; }

protected:
    // The pointer in the control's own pixels. Qt keeps the pointer grabbed by the widget from a
    // press to its release, as the platform captures it; a left press released over the control
    // clicks it (before its mouse-up, as on the platform), and a double click raises the double
    // click and a press with ssDouble, the second release no click.
    void mousePressEvent(QMouseEvent* e) override
    {
        TMouseButton button;
        if (!Takes(*e, button))
            return;
        if (button == mbLeft)
            clicking_ = true;
        const QPoint at = e->position().toPoint();
        RunUserEvent([&] { c_->MouseDown(button, ShiftOf(e->modifiers(), e->buttons()), at.x(), at.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        TMouseButton button;
        if (!Takes(*e, button))
            return;
        const QPoint at = e->position().toPoint();
        RunUserEvent([&] {
            if (button == mbLeft && clicking_) {
                clicking_ = false;
                if (rect().contains(at)) {
                    c_->Click();
                    if (!c_)
                        return;
                }
            }
            c_->MouseUp(button, ShiftOf(e->modifiers(), e->buttons()), at.x(), at.y());
        });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        TMouseButton button;
        if (!Takes(*e, button))
            return;
        clicking_ = false;
        RunUserEvent([&] {
            if (button == mbLeft) {
                c_->DblClick();
                if (!c_)
                    return;
            }
            const QPoint at = e->position().toPoint();
            c_->MouseDown(button, ShiftOf(e->modifiers(), e->buttons()) | ssDouble, at.x(), at.y());
        });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!c_ || !c_->Enabled()) {
            e->ignore();
            return;
        }
        const QPoint at = e->position().toPoint();
        RunUserEvent([&] { c_->MouseMove(ShiftOf(e->modifiers(), e->buttons()), at.x(), at.y()); });
    }
    // The wheel in the platform's units (120 a notch, up away from the user); a wheel the control
    // does not take goes on to the widgets around it.
    void wheelEvent(QWheelEvent* e) override
    {
        const int movement = e->angleDelta().y();
        if (!c_ || !c_->Enabled() || movement == 0) {
            e->ignore();
            return;
        }
        const QPoint at = e->position().toPoint();
        bool taken = true;
        RunUserEvent([&] {
            taken = c_->DoMouseWheel(ShiftOf(e->modifiers(), e->buttons()), movement, TPoint{at.x(), at.y()});
        });
        if (!taken)
            e->ignore();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!c_) {
            return;
        }
        TCanvas* canvas = nullptr;
        std::function<void(TCanvas&)> paint;
        if (auto* g = dynamic_cast<TGraphicControl*>(c_)) {
            canvas = &g->Canvas;
            paint = [g](TCanvas& cv) {
                cv.Brush.Color = g->Parent() ? g->Parent()->Color() : clBtnFace;
                cv.FillRect(Rect(0, 0, g->Width(), g->Height()));
                g->Paint();
            };
        } else if (auto* w = dynamic_cast<TCustomControl*>(c_)) {
            canvas = &w->Canvas;
            paint = [w](TCanvas& cv) {
                cv.Brush.Color = w->Color();
                cv.FillRect(Rect(0, 0, w->Width(), w->Height()));
                w->Paint();
            };
        }
        if (!canvas)
            return;
        if (auto* img = dynamic_cast<TImage*>(c_); img && img->Picture.Width() > 1) {
            TBitmap& b = img->Picture;
            QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x)
                    image.setPixel(x, y, 0xFF000000u | b.Pixel(x, y));
            p.drawImage(rect(), image);
            return;
        }
        p.drawImage(0, 0, PaintedImage(width(), height(), paint, *canvas));
        if (auto* bevel = dynamic_cast<TBevel*>(c_)) {
            p.setPen(Qt::gray);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            (void)bevel;
        }
    }

private:
    // The platform's button of a press, release or double click the control takes.
    bool Takes(QMouseEvent& e, TMouseButton& button)
    {
        switch (e.button()) {
        case Qt::LeftButton: button = mbLeft; break;
        case Qt::RightButton: button = mbRight; break;
        case Qt::MiddleButton: button = mbMiddle; break;
        default: e.ignore(); return false;
        }
        if (!c_ || !c_->Enabled()) {
            e.ignore();
            return false;
        }
        return true;
    }

    TControl* c_;
    // A left press on the control not yet released.
    bool clicking_ = false;
};

// Owner-drawn items of a combo box: the model's DrawItem on the raster backend.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(TCustomListControl& list, QObject* parent) : QStyledItemDelegate(parent), list_(&list) {}
    void forget() { list_ = nullptr; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!list_) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected | odFocused;
        TCustomListControl* l = list_;
        const int row = index.row();
        const QImage image = PaintedImage(
            option.rect.width(), option.rect.height(),
            [l, row, &option, state](TCanvas&) { l->DrawItem(row, Rect(0, 0, option.rect.width(), option.rect.height()), state); },
            l->Canvas);
        p->drawImage(option.rect.topLeft(), image);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(60, list_ ? list_->ItemHeight : 16);
    }

private:
    TCustomListControl* list_;
};

// An owner-drawn combo box shows its current item the same way.
class OwnerDrawCombo : public QComboBox {
public:
    OwnerDrawCombo(TCustomListControl& list, QWidget* parent) : QComboBox(parent), list_(&list) {}
    void forget() { list_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QComboBox::paintEvent(e);
        if (!list_ || currentIndex() < 0)
            return;
        QPainter p(this);
        const QRect r = rect().adjusted(3, 3, -22, -3);
        TCustomListControl* l = list_;
        const int row = currentIndex();
        p.drawImage(r.topLeft(),
                    PaintedImage(r.width(), r.height(), [l, row, r](TCanvas&) { l->DrawItem(row, Rect(0, 0, r.width(), r.height()), 0); },
                                 l->Canvas));
    }

private:
    TCustomListControl* list_;
};

// A list box whose lines the user may drag onto one another (when the list allows it): the drop
// is handed to the list after Qt's drag is over, and Qt moves no line itself.
class DragListWidget : public QListWidget {
public:
    DragListWidget(TListBox& list, QWidget* parent) : QListWidget(parent), list_(&list)
    {
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setDragEnabled(list.DragEnabled);
        setAcceptDrops(true);
    }
    void Refresh() { setDragEnabled(list_->DragEnabled); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->source() == this && list_->DragEnabled)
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
    void dropEvent(QDropEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        if (!Takes(at, event->source())) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        const int source = currentRow();
        const int target = row(itemAt(at));
        QPointer<DragListWidget> self(this);
        QTimer::singleShot(0, this, [self, source, target] {
            if (self)
                RunUserEvent([&] { self->list_->UserDragDrop(source, target); });
        });
    }

private:
    // The dragged line is the current one (a press chooses it before the drag starts).
    bool Takes(const QPoint& at, QObject* source) const
    {
        QListWidgetItem* item = itemAt(at);
        return source == this && item && list_->UserDragOver(currentRow(), row(item));
    }
    TListBox* list_;
};

// A simple combo box: its edit line with the list always shown below it.
class SimpleCombo : public QWidget {
public:
    explicit SimpleCombo(QWidget* parent) : QWidget(parent), edit(new QLineEdit(this)), list(new QListWidget(this)) {}
    QLineEdit* edit;
    QListWidget* list;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int h = std::min(height(), edit->sizeHint().height());
        edit->setGeometry(0, 0, width(), h);
        list->setGeometry(0, h, width(), std::max(0, height() - h));
    }
};

unsigned short VirtualKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    default:
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
            return static_cast<unsigned short>(VK_F1 + (qtKey - Qt::Key_F1));
        return 0;
    }
}

class FormWidget;

struct Registry {
    std::map<const TCustomForm*, FormWidget*> forms;
    std::map<const TControl*, QWidget*> widgets;
    std::map<const TCustomToolWindow97*, QWidget*> floating;
};

Registry& Reg()
{
    static Registry r;
    return r;
}

// The control a widget of the registry shows; null for any other object.
TControl* ControlOfWidget(const QObject* widget)
{
    for (auto& [control, w] : Reg().widgets)
        if (w == widget)
            return const_cast<TControl*>(control);
    return nullptr;
}

} // namespace

namespace {

// A sub-menu filled from its item each time it opens, so that it shows the current states.
void FillSubMenu(QMenu* sub, TMenuItem* item)
{
    sub->clear();
    addVclMenuItems(sub, *item);
}

} // namespace

void addVclMenuItems(QWidget* menu, TMenuItem& items)
{
    for (int i = 0; i < items.Count(); ++i) {
        TMenuItem* item = items.Items(i);
        if (!item->Visible)
            continue;
        if (item->IsLine()) {
            if (auto* m = qobject_cast<QMenu*>(menu))
                m->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = nullptr;
            if (auto* bar = qobject_cast<QMenuBar*>(menu))
                sub = bar->addMenu(Mnemonic(item->Caption));
            else
                sub = static_cast<QMenu*>(menu)->addMenu(Mnemonic(item->Caption));
            sub->setEnabled(item->Enabled);
            FillSubMenu(sub, item);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, item] {
                RunUserEvent([&] {
                    // The menu's own opening handler (an Edit menu chooses its target).
                    if (item->OnClick)
                        item->OnClick(item);
                    FillSubMenu(sub, item);
                });
            });
            continue;
        }
        QAction* a = nullptr;
        if (auto* bar = qobject_cast<QMenuBar*>(menu))
            a = bar->addAction(Mnemonic(item->Caption));
        else
            a = static_cast<QMenu*>(menu)->addAction(Mnemonic(item->Caption));
        a->setEnabled(item->Enabled);
        a->setCheckable(item->Checked);
        a->setChecked(item->Checked);
        if (item->ShortCut)
            a->setShortcut(QKeySequence(Q(ShortCutToText(item->ShortCut))));
        a->setStatusTip(Q(item->Hint));
        QObject::connect(a, &QAction::triggered, a, [item] {
            // Queued: the command may close the menu's window.
            QTimer::singleShot(0, [item] { RunUserEvent([item] { item->Click(); }); });
        });
    }
}

void refreshVclMenuBar(TCustomForm& form)
{
    QWidget* w = vclFormWidget(form);
    if (!w || !w->layout())
        return;
    auto* bar = qobject_cast<QMenuBar*>(w->layout()->menuBar());
    if (!bar) {
        bar = new QMenuBar(w);
        w->layout()->setMenuBar(bar);
    }
    bar->clear();
    if (form.Menu())
        addVclMenuItems(bar, form.Menu()->Items());
}

namespace {

// A right click (or the menu key) on a control that has a pop-up menu opens it there, whatever
// kind of control it is: a panel over a list's empty rows, a label, a button. A list view opens
// its own (with its mouse handler first); a control without one leaves the event to its widget
// and those around it.
class PopupOpener : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ContextMenu)
            return false;
        TControl* control = ControlOfWidget(o);
        if (!control || dynamic_cast<TListView*>(control) || !control->PopupMenu() || !control->Enabled())
            return false;
        const QPoint global = static_cast<QContextMenuEvent*>(e)->globalPos();
        QPointer<QObject> widget(o);
        // Once the event is over: the menu's command may close the form.
        QTimer::singleShot(0, this, [widget, control, global] {
            const auto bound = Reg().widgets.find(control);
            if (!widget || bound == Reg().widgets.end() || bound->second != widget)
                return;
            RunUserEvent([&] {
                if (TPopupMenu* menu = control->PopupMenu()) {
                    menu->PopupComponent = control;
                    menu->Popup(global.x(), global.y());
                }
            });
        });
        e->accept();
        return true;
    }
};

// The refresh flag set for a scope, and put back as it was when the scope ends, also when a
// handler that the refresh calls throws: a flag left set would keep every later change of the
// form (its enabling after a modal form among them) from its window.
class RefreshScope {
public:
    explicit RefreshScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~RefreshScope() { flag_ = was_; }
    RefreshScope(const RefreshScope&) = delete;
    RefreshScope& operator=(const RefreshScope&) = delete;

private:
    bool& flag_;
    const bool was_;
};

// The window of one form, observer of every control on it.
class FormWidget : public QWidget, public TControlObserver {
public:
    FormWidget(TCustomForm& form, QWidget* parent) : QWidget(parent), form_(&form)
    {
        Reg().forms[&form] = this;
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(Q(form.Caption()));
        setFont(QtFontOf(form.Font()));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (form.Menu()) {
            auto* bar = new QMenuBar(this);
            addVclMenuItems(bar, form.Menu()->Items());
            layout->setMenuBar(bar);
        }
        client_ = new QWidget(this);
        client_->setFixedSize(form.ClientWidth(), form.ClientHeight());
        if (form.FormStyle() == fsMDIChild || Sizeable() || SizeableFrame()) {
            // A child follows its frame in the area, a window of its own with a sizing border the
            // user: either may be made smaller than its controls (they are clipped until the form
            // has laid them out for the new size).
            layout->setSizeConstraint(QLayout::SetNoConstraint);
            setMinimumSize(16, 16);
        }
        QPalette pal = client_->palette();
        pal.setColor(QPalette::Window, ColourOf(form.Color()));
        client_->setPalette(pal);
        client_->setAutoFillBackground(true);
        layout->addWidget(client_);
        form.SetObserver(this);
        // A form shown while it is disabled (a modal form is open over the program) has a
        // disabled window from the start.
        setEnabled(form.Enabled());
        Build(form, client_);
        if (form.FormStyle() == fsMDIForm) {
            mdi_ = new QMdiArea(client_);
            mdi_->setGeometry(FreeClientRect());
            mdi_->show();
        }
        BuildFloating();
    }
    ~FormWidget() override { Detach(); }
    // Lets go of the form and its controls (the widget goes later: it may be inside one of its
    // own signals).
    void Detach()
    {
        if (detached_)
            return;
        detached_ = true;
        for (auto& [control, w] : std::map<const TControl*, QWidget*>(Reg().widgets))
            if (owned_.count(control))
                Unbind(*const_cast<TControl*>(control));
        if (form_ && form_->Observer() == this)
            form_->SetObserver(nullptr);
        for (auto& [bar, window] : floatingWindows_) {
            Reg().floating.erase(bar);
            window->hide();
            window->deleteLater();
        }
        floatingWindows_.clear();
        if (form_ && Reg().forms.count(form_) && Reg().forms[form_] == this)
            Reg().forms.erase(form_);
        form_ = nullptr;
    }
    TCustomForm* form() const { return form_; }
    QMdiArea* mdiArea() const { return mdi_; }
    // An MDI child minimised, maximised or restored in its parent's area (by the user, by the
    // area): its form hears of it; minimised, it goes to the icon place Arrange Icons gave it.
    void FollowSubWindowState(Qt::WindowStates state)
    {
        if (!form_ || detached_)
            return;
        form_->SetWindowState(state & Qt::WindowMinimized ? wsMinimized
                                                          : state & Qt::WindowMaximized ? wsMaximized : wsNormal);
        if (state & Qt::WindowMinimized)
            MoveToIconPosition();
    }
    void MoveToIconPosition()
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        const TPoint at = form_->IconPosition();
        if (sub && sub->isMinimized() && at.X >= 0 && at.Y >= 0)
            sub->move(at.X, at.Y);
    }
    // A plain form of its own window with a sizing border.
    bool Sizeable() const
    {
        return form_ && form_->FormStyle() == fsNormal &&
               (form_->BorderStyle == bsSizeable || form_->BorderStyle == bsSizeToolWin);
    }
    // An MDI frame with a sizing border: sized or maximised by the user, its tool bars, status bar
    // and child area follow the window.
    bool SizeableFrame() const
    {
        return form_ && form_->FormStyle() == fsMDIForm && form_->BorderStyle == bsSizeable;
    }

    void ControlChanged(TControl& control, unsigned changes) override
    {
        if (refreshing_) {
            // While the widgets are being brought up to date, what Qt's own signals would send
            // back to the model is kept out. The enabled state sends nothing back, and it must
            // not be lost: a handler that a refresh calls may run a modal form, which disables
            // this window and enables it again before the refresh is over.
            if (changes & chEnabled)
                FollowEnabled(control);
            return;
        }
        if (&control == form_) {
            if (changes & chText)
                setWindowTitle(Q(form_->Caption()));
            if (changes & chBounds) {
                client_->setFixedSize(form_->ClientWidth(), form_->ClientHeight());
                // A window of its own takes the new size also when it is made smaller (the layout
                // only ever grows it to its contents).
                if (isWindow() && !followingTheUser_) {
                    if (QLayout* l = layout())
                        l->activate();
                    resize(sizeHint());
                }
                // A minimised child keeps its normal bounds for when it is restored; its icon
                // takes the place Arrange Icons gave it.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
                    if (sub->isMinimized())
                        MoveToIconPosition();
                    else
                        sub->setGeometry(form_->Left(), form_->Top(), form_->Width(), form_->Height());
                }
                if (mdi_)
                    mdi_->setGeometry(FreeClientRect());
            }
            if (changes & chEnabled)
                FollowEnabled(control);
            // An MDI child minimised, maximised or restored by the program (Tile and Cascade
            // restore the children they lay out): its window in the area follows.
            if (changes & chState)
                if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
                    const TWindowState now = sub->isMinimized() ? wsMinimized : sub->isMaximized() ? wsMaximized : wsNormal;
                    if (now != form_->WindowState()) {
                        if (form_->WindowState() == wsMinimized)
                            sub->showMinimized();
                        else if (form_->WindowState() == wsMaximized)
                            sub->showMaximized();
                        else
                            sub->showNormal();
                    }
                }
            return;
        }
        auto it = Reg().widgets.find(&control);
        if (it == Reg().widgets.end()) {
            if (changes & (chChildren | chState))
                Rebuild();
            return;
        }
        if ((changes & chChildren) && dynamic_cast<TDock97*>(&control)) {
            Rebuild();
            return;
        }
        Refresh(control, *it->second, changes);
        // The form's code moved the focus (SetFocus, the active control set): the control's
        // widget takes the keyboard's focus, or takes it when its window is next active.
        if (changes & chFocus)
            FocusWidgetOf(control);
    }
    // The window, or the control's widget, takes the enabled state the model gives it.
    void FollowEnabled(const TControl& control)
    {
        if (&control == form_) {
            setEnabled(form_->Enabled());
            return;
        }
        const auto it = Reg().widgets.find(&control);
        if (it != Reg().widgets.end() && owned_.count(&control))
            it->second->setEnabled(control.Enabled());
    }
    // The widget of the form's active control takes the focus (as the form's code left it).
    static void FocusWidgetOf(const TControl& control)
    {
        auto* wc = dynamic_cast<const TWinControl*>(&control);
        const TCustomForm* form = wc ? wc->ParentForm() : nullptr;
        if (!form || form->ActiveControl() != wc)
            return;
        const auto it = Reg().widgets.find(&control);
        if (it == Reg().widgets.end())
            return;
        QWidget* w = it->second;
        if (!w->isEnabled())
            return;
        // A focus already in the control (an editable combo's line, a grid's cell editor) stays.
        const QWidget* now = w->window()->focusWidget();
        if (now && (now == w || w->isAncestorOf(now)))
            return;
        w->setFocus(Qt::OtherFocusReason);
    }
    void ControlDestroyed(TControl& control) override
    {
        if (&control == form_) {
            form_ = nullptr;
            return;
        }
        auto it = Reg().widgets.find(&control);
        if (it != Reg().widgets.end()) {
            if (auto* p = dynamic_cast<PaintedWidget*>(it->second))
                p->forget();
            forgetVclListView(*it->second);
            forgetVclTreeView(*it->second);
            it->second->deleteLater();
            Reg().widgets.erase(it);
        }
        owned_.erase(&control);
    }

    // Builds the widgets again (a tool bar docked elsewhere, a control added).
    void Rebuild()
    {
        if (!form_ || rebuilding_)
            return;
        rebuilding_ = true;
        for (auto& [control, w] : std::map<const TControl*, QWidget*>(Reg().widgets))
            if (owned_.count(control))
                Unbind(*const_cast<TControl*>(control));
        for (QObject* child : client_->children())
            if (QWidget* w = qobject_cast<QWidget*>(child); w && w != mdi_)
                w->deleteLater();
        for (auto& [bar, window] : floatingWindows_) {
            Reg().floating.erase(bar);
            window->deleteLater();
        }
        floatingWindows_.clear();
        Build(*form_, client_);
        BuildFloating();
        rebuilding_ = false;
    }

protected:
    // The hint of the control or menu item under the mouse becomes the application's hint, and
    // an empty one when the mouse leaves it; the application's hint event shows it.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::StatusTip && form_ && !detached_) {
            Application()->SetHint(static_cast<QStatusTipEvent*>(e)->tip().toStdString());
            return true;
        }
        return QWidget::event(e);
    }

    // An MDI child resized or maximised in the area tells its form the frame's new bounds, so
    // that the form lays out its controls again and a drawing fills the new size.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (!form_ || detached_)
            return;
        if (isWindow() && (Sizeable() || SizeableFrame())) {
            // A window the user sized: its client area below the menu bar becomes the form's, which
            // aligns and anchors its controls to it.
            const QWidget* bar = layout() ? layout()->menuBar() : nullptr;
            const int menu = bar ? bar->sizeHint().height() : 0;
            const int w = std::max(1, width()), h = std::max(1, height() - menu);
            if (w != form_->ClientWidth() || h != form_->ClientHeight()) {
                followingTheUser_ = true;
                form_->SetClientWidth(w);
                form_->SetClientHeight(h);
                followingTheUser_ = false;
                // The child area takes what the bars left once they were aligned to the new size.
                if (mdi_)
                    mdi_->setGeometry(FreeClientRect());
            }
            return;
        }
        if (form_->FormStyle() != fsMDIChild)
            return;
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (!sub || !sub->isVisible() || sub->isMinimized())
            return;
        const QRect g = sub->geometry();
        if (g.width() != form_->Width() || g.height() != form_->Height())
            form_->SetBounds(g.x(), g.y(), g.width(), g.height());
    }
    // A press on the form's own area (not on one of its controls) is the form's.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!form_ || detached_)
            return QWidget::mousePressEvent(e);
        TMouseButton button;
        switch (e->button()) {
        case Qt::LeftButton: button = mbLeft; break;
        case Qt::RightButton: button = mbRight; break;
        case Qt::MiddleButton: button = mbMiddle; break;
        default: return QWidget::mousePressEvent(e);
        }
        const QPoint at = client_->mapFrom(this, e->position().toPoint());
        RunUserEvent([&] { form_->MouseDown(button, ShiftOf(e->modifiers(), e->buttons()), at.x(), at.y()); });
    }
    // A window of its own minimised, maximised or restored by the user: its form hears of it (the
    // main form hides its tool windows while minimised).
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange || !form_ || detached_ || !isWindow())
            return;
        form_->SetWindowState(isMinimized() ? wsMinimized : isMaximized() ? wsMaximized : wsNormal);
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (form_)
            RunUserEvent([&] { form_->Close(); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!form_)
            return;
        unsigned short key = VirtualKeyOf(e->key());
        if (!key) {
            QWidget::keyPressEvent(e);
            return;
        }
        RunUserEvent([&] {
            TWinControl* target = form_->ActiveControl() ? form_->ActiveControl() : form_;
            target->SendKeyDown(key, ShiftOf(e->modifiers()));
            if (key == VK_RETURN || key == VK_ESCAPE)
                for (TComponent* c : form_->Components())
                    if (TButton* b = dynamic_cast<TButton*>(c);
                        b && b->Visible() && b->Enabled() &&
                        ((key == VK_RETURN && b->Default) || (key == VK_ESCAPE && b->Cancel))) {
                        b->Click();
                        break;
                    }
        });
    }

private:
    void Unbind(TControl& c)
    {
        if (c.Observer() == this)
            c.SetObserver(nullptr);
        auto it = Reg().widgets.find(&c);
        if (it != Reg().widgets.end()) {
            if (auto* p = dynamic_cast<PaintedWidget*>(it->second))
                p->forget();
            forgetVclListView(*it->second);
            forgetVclTreeView(*it->second);
            if (auto* oc = dynamic_cast<OwnerDrawCombo*>(it->second)) {
                oc->forget();
                if (auto* d = dynamic_cast<OwnerDrawDelegate*>(oc->itemDelegate()))
                    d->forget();
            }
            Reg().widgets.erase(it);
        }
        owned_.erase(&c);
    }

    QRect FreeClientRect() const
    {
        QRect r(0, 0, form_->ClientWidth(), form_->ClientHeight());
        for (TControl* c : form_->Controls()) {
            if (!c->Visible())
                continue;
            switch (c->Align()) {
            case alTop: r.setTop(std::max(r.top(), c->Top() + c->Height())); break;
            case alBottom: r.setBottom(std::min(r.bottom(), c->Top() - 1)); break;
            case alLeft: r.setLeft(std::max(r.left(), c->Left() + c->Width())); break;
            case alRight: r.setRight(std::min(r.right(), c->Left() - 1)); break;
            default: break;
            }
        }
        return r;
    }

    void BuildFloating()
    {
        for (TComponent* c : form_->Components()) {
            auto* bar = dynamic_cast<TCustomToolWindow97*>(c);
            if (!bar || !bar->Floating() || !bar->Visible())
                continue;
            auto* window = new QWidget(this, Qt::Tool);
            window->setWindowTitle(Q(bar->Caption()));
            window->setFixedSize(bar->Width(), bar->Height());
            window->move(bar->FloatingPosition.X, bar->FloatingPosition.Y);
            Bind(*bar, window);
            Build(*bar, window);
            window->show();
            floatingWindows_[bar] = window;
            Reg().floating[bar] = window;
        }
    }

    void Bind(TControl& c, QWidget* w)
    {
        Reg().widgets[&c] = w;
        owned_.insert({&c, true});
        c.SetObserver(this);
    }

    void Build(TWinControl& parent, QWidget* host)
    {
        for (TControl* c : parent.Controls()) {
            // A floating tool bar has a window of its own.
            if (auto* bar = dynamic_cast<TCustomToolWindow97*>(c); bar && bar->Floating())
                continue;
            QWidget* w = Make(*c, host);
            if (!w)
                continue;
            Bind(*c, w);
            w->installEventFilter(&popups_);
            QPoint offset(0, 0);
            if (dynamic_cast<TPageControl*>(&parent))
                offset = QPoint(4, 22);
            w->setGeometry(c->Left() + offset.x(), c->Top() + offset.y(), c->Width(), c->Height());
            {
                const RefreshScope scope(refreshing_);
                Refresh(*c, *w, ~0u);
            }
            w->setVisible(c->Visible());
            if (auto* wc = dynamic_cast<TWinControl*>(c); wc && !dynamic_cast<TCustomRadioGroup*>(c))
                Build(*wc, w);
        }
    }

    void FocusFromWidget(TControl& c)
    {
        if (auto* w = dynamic_cast<TWinControl*>(&c); w && w->CanFocus() && !w->Focused()) {
            try {
                w->SetFocus();
            } catch (const Exception&) {
            }
        }
    }

    QWidget* Make(TControl& c, QWidget* host)
    {
        QPointer<FormWidget> self(this);
        TControl* cp = &c;
        if (auto* lv = dynamic_cast<TListView*>(&c))
            return makeVclListView(*lv, host);
        if (auto* l = dynamic_cast<TCustomLabel*>(&c)) {
            auto* w = new QLabel(host);
            w->setWordWrap(l->WordWrap);
            return w;
        }
        if (dynamic_cast<TStaticText*>(&c)) {
            auto* w = new QLabel(host);
            w->setFrameShape(QFrame::StyledPanel);
            return w;
        }
        if (auto* m = dynamic_cast<TMemo*>(&c)) {
            auto* w = new QPlainTextEdit(host);
            connect(w, &QPlainTextEdit::textChanged, this, [this, m, w] {
                RunUserEvent([&] {
                    if (!refreshing_)
                        UserEdited(*m, *w, w->toPlainText());
                });
            });
            WatchSpan(*m, *w);
            return w;
        }
        if (auto* g = dynamic_cast<TCustomGrid*>(&c)) {
            auto* w = new QTableWidget(host);
            w->horizontalHeader()->hide();
            w->verticalHeader()->hide();
            auto* sg = dynamic_cast<TStringGrid*>(g);
            connect(w, &QTableWidget::currentCellChanged, this, [this, g](int r, int col, int, int) {
                RunUserEvent([&] {
                    if (!refreshing_ && r >= 0 && col >= 0)
                        g->FocusCell(col, r);
                });
            });
            connect(w, &QTableWidget::cellChanged, this, [this, sg, w](int r, int col) {
                RunUserEvent([&] {
                    if (!refreshing_ && sg)
                        sg->SetEditText(col, r, S(w->item(r, col) ? w->item(r, col)->text() : QString()));
                });
            });
            // A grid the user clicks into becomes its form's active control, as an edit does.
            w->installEventFilter(this);
            return w;
        }
        if (auto* e = dynamic_cast<TCustomEdit*>(&c)) {
            auto* w = new QLineEdit(host);
            connect(w, &QLineEdit::textEdited, this,
                    [this, e, w](const QString& t) { RunUserEvent([&] { UserEdited(*e, *w, t); }); });
            WatchSpan(*e, *w);
            w->installEventFilter(this);
            return w;
        }
        if (auto* b = dynamic_cast<TButton*>(&c)) {
            auto* w = new QPushButton(host);
            w->setDefault(b->Default);
            connect(w, &QPushButton::clicked, this, [b] { RunUserEvent([&] { b->Click(); }); });
            w->installEventFilter(this);
            return w;
        }
        if (auto* b = dynamic_cast<TCheckBox*>(&c)) {
            auto* w = new QCheckBox(host);
            connect(w, &QCheckBox::clicked, this, [b] { RunUserEvent([&] { b->Toggle(); }); });
            return w;
        }
        if (auto* b = dynamic_cast<TRadioButton*>(&c)) {
            auto* w = new QRadioButton(host);
            w->setAutoExclusive(false);
            connect(w, &QRadioButton::clicked, this, [b] { RunUserEvent([&] { b->SetChecked(true); }); });
            return w;
        }
        if (auto* g = dynamic_cast<TCustomRadioGroup*>(&c)) {
            auto* w = new QGroupBox(host);
            (void)g;
            return w;
        }
        if (dynamic_cast<TCustomGroupBox*>(&c))
            return new QGroupBox(host);
        if (auto* cb = dynamic_cast<TCustomComboBox*>(&c); cb && cb->Style == csSimple) {
            auto* w = new SimpleCombo(host);
            connect(w->edit, &QLineEdit::textEdited, this, [this, cb](const QString& t) {
                RunUserEvent([&] {
                    if (!refreshing_)
                        cb->UserSetText(S(t));
                });
            });
            connect(w->list, &QListWidget::currentRowChanged, this, [this, cb](int r) {
                RunUserEvent([&] {
                    if (!refreshing_ && r >= 0)
                        cb->UserSelect(r);
                });
            });
            return w;
        }
        if (auto* cb = dynamic_cast<TCustomComboBox*>(&c)) {
            QComboBox* w = nullptr;
            if (cb->Style == csOwnerDrawFixed || cb->Style == csOwnerDrawVariable) {
                auto* od = new OwnerDrawCombo(*cb, host);
                od->setItemDelegate(new OwnerDrawDelegate(*cb, od));
                w = od;
            } else {
                w = new QComboBox(host);
                w->setEditable(cb->Style == csDropDown || cb->Style == csSimple);
                // The list is the model's: Enter leaves the typed text in the edit line rather
                // than adding it as an item the model does not have.
                w->setInsertPolicy(QComboBox::NoInsert);
                if (w->isEditable())
                    connect(w, &QComboBox::editTextChanged, this, [this, cb](const QString& t) {
                        RunUserEvent([&] {
                            if (!refreshing_)
                                cb->UserSetText(S(t));
                        });
                    });
            }
            w->setMaxVisibleItems(std::max(1, cb->DropDownCount));
            connect(w, QOverload<int>::of(&QComboBox::activated), this,
                    [cb](int i) { RunUserEvent([&] { cb->UserSelect(i); }); });
            // The focus the user gives it reaches its model, and Tab its key handler first (a
            // combo box standing over a grid's cell moves to the next cell).
            w->installEventFilter(this);
            if (QLineEdit* line = w->lineEdit())
                line->installEventFilter(this);
            return w;
        }
        if (auto* cl = dynamic_cast<TCheckListBox*>(&c)) {
            // Each line a check box; a click on a line chooses it, one on its box turns its check.
            auto* w = new QListWidget(host);
            connect(w, &QListWidget::currentRowChanged, this, [this, cl](int r) {
                RunUserEvent([&] {
                    if (!refreshing_)
                        cl->UserSelect(r);
                });
            });
            connect(w, &QListWidget::itemChanged, this, [this, cl, w](QListWidgetItem* item) {
                RunUserEvent([&] {
                    const int r = w->row(item);
                    if (!refreshing_ && r >= 0 && (item->checkState() == Qt::Checked) != cl->Checked(r))
                        cl->UserToggle(r);
                });
            });
            return w;
        }
        if (auto* lb = dynamic_cast<TListBox*>(&c)) {
            auto* w = new DragListWidget(*lb, host);
            connect(w, &QListWidget::currentRowChanged, this, [this, lb](int r) {
                RunUserEvent([&] {
                    if (!refreshing_)
                        lb->UserSelect(r);
                });
            });
            return w;
        }
        if (auto* s = dynamic_cast<TScrollBar*>(&c)) {
            auto* w = new QScrollBar(s->Kind == sbVertical ? Qt::Vertical : Qt::Horizontal, host);
            connect(w, &QScrollBar::valueChanged, this, [this, s](int v) {
                RunUserEvent([&] {
                    if (!refreshing_)
                        s->SetPosition(v);
                });
            });
            return w;
        }
        if (auto* t = dynamic_cast<TTrackBar*>(&c)) {
            auto* w = new QSlider(t->Orientation == trVertical ? Qt::Vertical : Qt::Horizontal, host);
            w->setTickPosition(QSlider::TicksBelow);
            connect(w, &QSlider::valueChanged, this, [this, t](int v) {
                RunUserEvent([&] {
                    if (!refreshing_)
                        t->SetPosition(v);
                });
            });
            // Focus that comes to the track bar (Tab from an edit) makes it the active control,
            // so that the edit left hears its exit.
            w->installEventFilter(this);
            return w;
        }
        if (dynamic_cast<TProgressBar*>(&c))
            return new QProgressBar(host);
        if (dynamic_cast<TStatusBar*>(&c)) {
            auto* w = new QFrame(host);
            w->setFrameShape(QFrame::StyledPanel);
            return w;
        }
        if (auto* p = dynamic_cast<TPageControl*>(&c)) {
            auto* w = new QFrame(host);
            w->setFrameShape(QFrame::StyledPanel);
            auto* tabs = new QTabBar(w);
            tabs->setObjectName(QStringLiteral("tabs"));
            tabs->setGeometry(2, 0, c.Width() - 4, 22);
            connect(tabs, &QTabBar::tabBarClicked, this, [p](int i) { RunUserEvent([&] { p->UserSelectPage(i); }); });
            return w;
        }
        if (dynamic_cast<TTabSheet*>(&c))
            return new QWidget(host);
        if (auto* tv = dynamic_cast<TTreeView*>(&c))
            return makeVclTreeView(*tv, host);
        if (auto* b = dynamic_cast<TSpeedButton*>(&c)) {
            auto* w = new QToolButton(host);
            w->setAutoRaise(b->Flat);
            connect(w, &QToolButton::clicked, this, [b] { RunUserEvent([&] { b->Click(); }); });
            return w;
        }
        if (auto* b = dynamic_cast<TToolbarButton97*>(&c)) {
            auto* w = new QToolButton(host);
            w->setAutoRaise(true);
            connect(w, &QToolButton::clicked, this, [b] { RunUserEvent([&] { b->Click(); }); });
            return w;
        }
        if (dynamic_cast<TToolbarSep97*>(&c)) {
            auto* w = new QFrame(host);
            w->setFrameShape(QFrame::VLine);
            w->setFrameShadow(QFrame::Sunken);
            return w;
        }
        if (dynamic_cast<TDock97*>(&c) || dynamic_cast<TCustomToolWindow97*>(&c)) {
            auto* w = new QFrame(host);
            w->setFrameShape(dynamic_cast<TDock97*>(&c) ? QFrame::NoFrame : QFrame::StyledPanel);
            w->setFrameShadow(QFrame::Raised);
            w->setAutoFillBackground(true);
            return w;
        }
        if (dynamic_cast<TSplitter*>(&c)) {
            auto* w = new QFrame(host);
            w->setFrameShape(QFrame::StyledPanel);
            return w;
        }
        if (auto* panel = dynamic_cast<TCustomPanel*>(&c)) {
            auto* w = new QFrame(host);
            w->setFrameShape(panel->BevelOuter == bvNone ? QFrame::NoFrame : QFrame::StyledPanel);
            w->setFrameShadow(panel->BevelOuter == bvLowered ? QFrame::Sunken : QFrame::Raised);
            w->setAutoFillBackground(true);
            auto* caption = new QLabel(w);
            caption->setObjectName(QStringLiteral("caption"));
            caption->setAlignment(Qt::AlignCenter);
            caption->setGeometry(0, 0, c.Width(), c.Height());
            caption->lower();
            return w;
        }
        if (dynamic_cast<TGraphicControl*>(&c) || dynamic_cast<TCustomControl*>(&c))
            return new PaintedWidget(c, host);
        (void)cp;
        (void)self;
        return new QWidget(host);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (TControl* control = ControlOfWidget(o))
                FocusFromWidget(*control);
        // A grid whose options keep Tab inside it hears the key as its model does (a handler may
        // add a row at the last cell, or a combo box over a cell take it) rather than the view
        // moving its own current cell, which wraps from the last cell to the first.
        if (e->type() == QEvent::KeyPress && form_ && !detached_) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && TabTakenByCombo(o, *k))
                return true;
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                if (auto* grid = dynamic_cast<TCustomGrid*>(ControlOfWidget(o)); grid && (grid->Options & goTabs)) {
                    TWinControl* target = form_->ActiveControl() ? form_->ActiveControl() : grid;
                    unsigned short key = VK_TAB;
                    RunUserEvent([&] {
                        target->SendKeyDown(key, ShiftOf(k->modifiers() | (k->key() == Qt::Key_Backtab
                                                                                ? Qt::ShiftModifier
                                                                                : Qt::NoModifier)));
                    });
                    return true;
                }
        }
        return QWidget::eventFilter(o, e);
    }

    // Tab in a combo box (or its edit line) goes to the combo's key handler; a handler that takes
    // it (sets it to 0) keeps it from moving Qt's focus on.
    bool TabTakenByCombo(QObject* o, const QKeyEvent& k)
    {
        QObject* box = qobject_cast<QComboBox*>(o) ? o : nullptr;
        if (!box && qobject_cast<QLineEdit*>(o) && qobject_cast<QComboBox*>(o->parent()))
            box = o->parent();
        if (!box)
            return false;
        auto* combo = dynamic_cast<TCustomComboBox*>(ControlOfWidget(box));
        if (!combo || !combo->Enabled())
            return false;
        unsigned short key = VK_TAB;
        const Qt::KeyboardModifiers shift =
            k.modifiers() | (k.key() == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        RunUserEvent([&] { combo->SendKeyDown(key, ShiftOf(shift)); });
        return key == 0;
    }

    // The user's text for an edit, then the caret and selection the text leaves in its widget.
    void UserEdited(TCustomEdit& edit, QWidget& w, const QString& text)
    {
        TCustomEdit* const was = typing_;
        typing_ = &edit;
        edit.UserSetText(S(text));
        typing_ = was;
        ReportSpan(edit, w);
    }

    // The widget's caret and selection to its edit's model, when both hold the same text.
    void ReportSpan(TCustomEdit& edit, QWidget& w)
    {
        EditSpan span;
        if (refreshing_ || !ReadEditSpan(w, span) || S(EditText(w)) != edit.Text())
            return;
        if (edit.SelStart() != span.start || edit.SelLength() != span.end - span.start)
            edit.SetSel(span.start, span.end - span.start);
    }

    void WatchSpan(TCustomEdit& edit, QWidget& w)
    {
        QPointer<QWidget> widget(&w);
        WatchEditSpan(w, *this, [this, e = &edit, widget] {
            if (widget && Reg().widgets.count(e))
                ReportSpan(*e, *widget);
        });
    }

    // The program's caret and selection (an insertion's caret, a refused entry selected); an edit
    // the user is typing in keeps the caret the typing left.
    void ShowSpan(TCustomEdit& edit, QWidget& w)
    {
        if (&edit != typing_ && S(EditText(w)) == edit.Text())
            ShowEditSpan(w, {edit.SelStart(), edit.SelStart() + edit.SelLength()});
    }

    void Refresh(TControl& c, QWidget& w, unsigned changes)
    {
        const RefreshScope scope(refreshing_);
        if (changes & chBounds) {
            QPoint offset(0, 0);
            if (c.Parent() && dynamic_cast<TPageControl*>(c.Parent()))
                offset = QPoint(4, 22);
            if (!Reg().floating.count(dynamic_cast<TCustomToolWindow97*>(&c)))
                w.setGeometry(c.Left() + offset.x(), c.Top() + offset.y(), c.Width(), c.Height());
        }
        if (changes & chVisible)
            w.setVisible(c.Visible());
        if (changes & chEnabled)
            w.setEnabled(c.Enabled());
        if (changes & chFont)
            w.setFont(QtFontOf(c.Font()));
        if (changes & chText) {
            // A hint "short|long": the short part is the tooltip; the whole goes to the
            // application's hint, whose handlers take the long part.
            const std::string& hint = c.Hint();
            w.setToolTip(Q(hint.substr(0, hint.find('|'))));
            w.setStatusTip(Q(hint));
        }
        const QString text = Q(c.Caption());
        if (auto* lv = dynamic_cast<TListView*>(&c))
            refreshVclListView(*lv, w, changes);
        else if (auto* l = qobject_cast<QLabel*>(&w)) {
            // A label shows its accelerator as the platform does: the mark is not shown.
            const auto* label = dynamic_cast<TCustomLabel*>(&c);
            l->setText(Q(label && !label->ShowAccelChar ? c.Caption() : StripHotkey(c.Caption())));
        }
        else if (auto* e = qobject_cast<QLineEdit*>(&w)) {
            if (e->text() != text)
                e->setText(text);
            if (auto* ce = dynamic_cast<TCustomEdit*>(&c)) {
                e->setReadOnly(ce->ReadOnly);
                ShowSpan(*ce, *e);
                QPalette pal = e->palette();
                pal.setColor(QPalette::Base, ColourOf(c.Color()));
                e->setPalette(pal);
            }
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(&w)) {
            if (m->toPlainText() != text)
                m->setPlainText(text);
            if (auto* ce = dynamic_cast<TCustomEdit*>(&c))
                ShowSpan(*ce, *m);
        } else if (auto* b = qobject_cast<QPushButton*>(&w))
            b->setText(Mnemonic(c.Caption()));
        else if (auto* cb = qobject_cast<QCheckBox*>(&w)) {
            cb->setText(Mnemonic(c.Caption()));
            if (auto* box = dynamic_cast<TCheckBox*>(&c))
                cb->setCheckState(box->State() == cbChecked ? Qt::Checked : box->State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (auto* rb = qobject_cast<QRadioButton*>(&w)) {
            rb->setText(Mnemonic(c.Caption()));
            if (auto* r = dynamic_cast<TRadioButton*>(&c))
                rb->setChecked(r->Checked());
        } else if (auto* gb = qobject_cast<QGroupBox*>(&w)) {
            gb->setTitle(Mnemonic(c.Caption()));
            if (auto* rg = dynamic_cast<TCustomRadioGroup*>(&c))
                RefreshRadioGroup(*rg, *gb);
        } else if (auto* simple = dynamic_cast<SimpleCombo*>(&w)) {
            auto* list = dynamic_cast<TCustomComboBox*>(&c);
            if (list && (changes & (chItems | chSelection | chText | chState))) {
                QStringList items;
                for (const std::string& s : list->Items.Items())
                    items << Q(s);
                QStringList now;
                for (int i = 0; i < simple->list->count(); ++i)
                    now << simple->list->item(i)->text();
                if (now != items) {
                    simple->list->clear();
                    simple->list->addItems(items);
                }
                simple->list->setCurrentRow(list->ItemIndex());
                if (simple->edit->text() != text)
                    simple->edit->setText(text);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
            auto* list = dynamic_cast<TCustomComboBox*>(&c);
            if (list && (changes & (chItems | chSelection | chText | chState))) {
                QStringList items;
                for (const std::string& s : list->Items.Items())
                    items << Q(s);
                QStringList now;
                for (int i = 0; i < combo->count(); ++i)
                    now << combo->itemText(i);
                if (now != items) {
                    combo->clear();
                    combo->addItems(items);
                }
                combo->setCurrentIndex(list->ItemIndex());
                if (combo->isEditable() && combo->currentText() != text)
                    combo->setEditText(text);
                if (list->DroppedDown() && !combo->view()->isVisible())
                    QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
            }
        } else if (auto* lw = qobject_cast<QListWidget*>(&w)) {
            if (auto* list = dynamic_cast<TListBox*>(&c)) {
                if (lw->count() != list->Items.Count() || (changes & chItems)) {
                    lw->clear();
                    for (const std::string& s : list->Items.Items())
                        lw->addItem(Q(s));
                }
                if (auto* checks = dynamic_cast<TCheckListBox*>(list))
                    for (int i = 0; i < lw->count(); ++i) {
                        QListWidgetItem* item = lw->item(i);
                        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                        item->setCheckState(checks->Checked(i) ? Qt::Checked : Qt::Unchecked);
                    }
                lw->setCurrentRow(list->ItemIndex());
                if (auto* drag = dynamic_cast<DragListWidget*>(lw))
                    drag->Refresh();
            }
        } else if (auto* sb = qobject_cast<QScrollBar*>(&w)) {
            if (auto* s = dynamic_cast<TScrollBar*>(&c)) {
                sb->setRange(s->Min, s->Max);
                sb->setValue(s->Position());
            }
        } else if (auto* sl = qobject_cast<QSlider*>(&w)) {
            if (auto* t = dynamic_cast<TTrackBar*>(&c)) {
                sl->setRange(t->Min, t->Max);
                sl->setTickInterval(t->Frequency);
                sl->setValue(t->Position());
            }
        } else if (auto* pb = qobject_cast<QProgressBar*>(&w)) {
            if (auto* p = dynamic_cast<TProgressBar*>(&c)) {
                pb->setRange(p->Min, p->Max);
                pb->setValue(p->Position());
            }
        } else if (auto* tw = qobject_cast<QTableWidget*>(&w)) {
            // A string grid that draws its own cells and is not edited in place (the rows of
            // the road program's property window, each in its own font) shows their pictures.
            if (auto* g = dynamic_cast<TStringGrid*>(&c); g && !(g->OnDrawCell && !(g->Options & goEditing)))
                RefreshGrid(*g, *tw);
            else if (g) {
                RefreshDrawGrid(*g, *tw);
                // A grid whose cells cannot be selected shows none as selected.
                bool can = true;
                if (g->OnSelectCell)
                    g->OnSelectCell(g, g->Col(), g->Row(), can);
                if (!can) {
                    for (int r = 0; r < tw->rowCount(); ++r)
                        for (int col = 0; col < tw->columnCount(); ++col)
                            if (QTableWidgetItem* item = tw->item(r, col))
                                item->setFlags(Qt::ItemIsEnabled);
                    tw->clearSelection();
                }
            } else if (auto* d = dynamic_cast<TDrawGrid*>(&c); d && d->OnDrawCell)
                RefreshDrawGrid(*d, *tw);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
            if (auto* tv = dynamic_cast<TTreeView*>(&c))
                refreshVclTreeView(*tv, *tree, changes);
        } else if (auto* tb = qobject_cast<QToolButton*>(&w)) {
            tb->setText(Mnemonic(c.Caption().empty() ? c.Name() : c.Caption()));
            if (auto* b = dynamic_cast<TToolbarButton97*>(&c)) {
                tb->setCheckable(b->GroupIndex != 0);
                tb->setChecked(b->Down());
            } else if (auto* s = dynamic_cast<TSpeedButton*>(&c)) {
                tb->setCheckable(s->GroupIndex != 0);
                tb->setChecked(s->Down());
            }
        } else if (auto* pw = dynamic_cast<PaintedWidget*>(&w)) {
            pw->update();
        } else if (auto* frame = qobject_cast<QFrame*>(&w)) {
            QPalette pal = frame->palette();
            pal.setColor(QPalette::Window, ColourOf(c.Color()));
            frame->setPalette(pal);
            if (auto* sbar = dynamic_cast<TStatusBar*>(&c))
                RefreshStatusBar(*sbar, *frame);
            if (auto* pages = dynamic_cast<TPageControl*>(&c))
                RefreshPages(*pages, *frame);
            if (auto* caption = frame->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly)) {
                caption->setText(Q(Trim(c.Caption())));
                caption->setGeometry(0, 0, c.Width(), c.Height());
            }
        }
    }

    void RefreshRadioGroup(TCustomRadioGroup& g, QGroupBox& box)
    {
        for (QObject* o : box.children())
            if (qobject_cast<QRadioButton*>(o))
                delete o;
        const int n = g.Items.Count();
        const int cols = std::max(1, g.Columns);
        const int rows = (n + cols - 1) / cols;
        const int cw = (g.Width() - 16) / cols;
        const int rh = rows ? std::max(17, (g.Height() - 24) / rows) : 17;
        for (int i = 0; i < n; ++i) {
            auto* rb = new QRadioButton(Q(g.Items.Get(i)), &box);
            rb->setAutoExclusive(false);
            rb->setChecked(i == g.ItemIndex());
            rb->setGeometry(8 + (i / rows) * cw, 18 + (i % rows) * rh, cw, 17);
            connect(rb, &QRadioButton::clicked, this, [&g, i] { RunUserEvent([&] { g.UserSelect(i); }); });
            rb->show();
        }
    }

    // The colour an edited grid's own cell painting puts behind a cell (the cells stay text the
    // user types into; the painting says which are greyed).
    static QColor PaintedBackground(TStringGrid& g, int c, int r)
    {
        const int w = std::max(3, g.ColWidths(c)), h = std::max(3, g.RowHeights(r));
        TBitmap bitmap;
        bitmap.SetSize(w, h);
        TCanvas& canvas = g.Canvas;
        canvas.SetHandle(bitmap.Canvas().Handle());
        try {
            canvas.Brush.Color = clWindow;
            canvas.FillRect(Rect(0, 0, w, h));
            g.OnDrawCell(&g, c, r, Rect(0, 0, w, h), 0);
        } catch (...) {
        }
        canvas.SetHandle(nullptr);
        const auto& px = bitmap.Pixels();
        const size_t at = static_cast<size_t>(w) + 1;
        return QColor::fromRgb(0xFF000000u | (at < px.size() ? px[at] & 0xFFFFFFu : 0xFFFFFFu));
    }

    void RefreshGrid(TStringGrid& g, QTableWidget& t)
    {
        t.setRowCount(g.RowCount());
        t.setColumnCount(g.ColCount());
        for (int c = 0; c < g.ColCount(); ++c)
            t.setColumnWidth(c, g.ColWidths(c));
        for (int r = 0; r < g.RowCount(); ++r) {
            t.setRowHeight(r, g.RowHeights(r));
            for (int c = 0; c < g.ColCount(); ++c) {
                QTableWidgetItem* item = t.item(r, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    t.setItem(r, c, item);
                }
                item->setText(Q(g.Cells(c, r)));
                const bool fixed = c < g.FixedCols || r < g.FixedRows;
                item->setBackground(fixed ? QColor(212, 208, 200)
                                          : g.OnDrawCell ? PaintedBackground(g, c, r) : QColor(Qt::white));
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (!fixed && (g.Options & goEditing))
                    flags |= Qt::ItemIsEditable;
                item->setFlags(fixed ? Qt::ItemIsEnabled : flags);
            }
        }
        t.setShowGrid(g.Options & (goVertLine | goHorzLine));
        t.setCurrentCell(g.Row(), g.Col());
    }

    // A grid that draws its own cells: each cell's picture, painted through the raster backend.
    void RefreshDrawGrid(TDrawGrid& g, QTableWidget& t)
    {
        t.setRowCount(g.RowCount());
        t.setColumnCount(g.ColCount());
        int widest = 1, tallest = 1;
        for (int c = 0; c < g.ColCount(); ++c) {
            t.setColumnWidth(c, g.ColWidths(c));
            widest = std::max(widest, g.ColWidths(c));
        }
        for (int r = 0; r < g.RowCount(); ++r) {
            t.setRowHeight(r, g.RowHeights(r));
            tallest = std::max(tallest, g.RowHeights(r));
        }
        t.setIconSize(QSize(widest, tallest));
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c) {
                QTableWidgetItem* item = t.item(r, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    t.setItem(r, c, item);
                }
                const int w = g.ColWidths(c), h = g.RowHeights(r);
                const bool fixed = c < g.FixedCols || r < g.FixedRows;
                const bool selected = !fixed && r == g.Row() && c == g.Col();
                const QImage image = PaintedImage(
                    w, h,
                    [&](TCanvas& cv) {
                        cv.Brush.Color = fixed ? clBtnFace : selected ? clHighlight : clWindow;
                        cv.FillRect(Rect(0, 0, w, h));
                        cv.Font.SetColor(selected ? clHighlightText : clWindowText);
                        g.OnDrawCell(&g, c, r, Rect(0, 0, w, h), selected ? 1u : 0u);
                    },
                    g.Canvas);
                item->setData(Qt::DecorationRole, QPixmap::fromImage(image));
                // A string grid's cell drawn as a picture still reads as its text to a screen reader.
                if (const auto* sg = dynamic_cast<const TStringGrid*>(&g))
                    item->setData(Qt::AccessibleTextRole, Q(sg->Cells(c, r)));
                item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
        t.setShowGrid(g.Options & (goVertLine | goHorzLine));
        t.setCurrentCell(g.Row(), g.Col());
    }

    // The pictures of a status bar panel: the layer indicator's two, three stacked sheets, the
    // top one drawn as a hollow outline when some layers are hidden ("LayersOn").
    static QPixmap PanelPicture(const std::string& name, int size)
    {
        size = std::max(size, 10);
        QPixmap pm(size + 4, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        const bool hidden = name == "LayersOn";
        const int h = size / 2, step = std::max((size - h - 2) / 2, 2), w = size - 2 * step;
        for (int k = 2; k >= 0; --k) {
            const QRectF sheet(1 + k * step, size - h - 1 - k * step, w, h);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(k == 2 && hidden ? QBrush(Qt::white) : QBrush(k == 2 ? QColor(70, 130, 200) : QColor(150, 180, 220)));
            p.drawRect(sheet);
            if (k == 2 && hidden) {
                p.setPen(QPen(QColor(200, 0, 0), 1.5));
                p.drawLine(sheet.topLeft(), sheet.bottomRight());
            }
        }
        return pm;
    }

    void RefreshStatusBar(TStatusBar& bar, QFrame& frame)
    {
        for (QObject* o : frame.children())
            if (qobject_cast<QLabel*>(o))
                delete o;
        if (bar.SimplePanel) {
            auto* l = new QLabel(Q(bar.SimpleText), &frame);
            l->setGeometry(4, 1, bar.Width() - 8, bar.Height() - 2);
            l->show();
            return;
        }
        int x = 2;
        for (size_t i = 0; i < bar.Panels.size(); ++i) {
            const bool last = i + 1 == bar.Panels.size();
            const int w = last ? bar.Width() - x - 2 : bar.Panels[i].Width;
            auto* l = new QLabel(Q(bar.Panels[i].Text), &frame);
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setGeometry(x, 1, w - 2, bar.Height() - 2);
            if (!bar.Panels[i].Picture.empty())
                l->setPixmap(PanelPicture(bar.Panels[i].Picture, bar.Height() - 6));
            l->setToolTip(Q(bar.Panels[i].Hint));
            l->show();
            x += w;
        }
    }

    void RefreshPages(TPageControl& pages, QFrame& frame)
    {
        auto* tabs = frame.findChild<QTabBar*>(QStringLiteral("tabs"));
        if (!tabs)
            return;
        tabs->setGeometry(2, 0, pages.Width() - 4, 22);
        while (tabs->count() > 0)
            tabs->removeTab(0);
        // A page whose tab is not visible keeps its place (the indices stay the control's) but
        // shows no tab; with none visible the bar goes.
        bool anyTab = false;
        for (int i = 0; i < pages.PageCount(); ++i) {
            tabs->addTab(Mnemonic(pages.Pages(i)->Caption()));
            tabs->setTabVisible(i, pages.Pages(i)->TabVisible);
            anyTab = anyTab || pages.Pages(i)->TabVisible;
        }
        tabs->setVisible(anyTab);
        tabs->setCurrentIndex(pages.ActivePageIndex());
    }

public:
    // The top left corner of the form's client area on the screen.
    QPoint ClientOrigin() const { return client_ ? client_->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(0, 0)); }

private:
    TCustomForm* form_;
    QWidget* client_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::map<const TControl*, bool> owned_;
    std::map<const TCustomToolWindow97*, QWidget*> floatingWindows_;
    bool refreshing_ = false;
    // The edit whose typed text is going to its model.
    TCustomEdit* typing_ = nullptr;
    bool rebuilding_ = false;
    bool detached_ = false;
    PopupOpener popups_;
    bool followingTheUser_ = false;  // the form takes the size the user gave its window
};

class QtFormFrontEnd : public TFormFrontEnd {
public:
    void FormShown(TCustomForm& form) override
    {
        if (Reg().forms.count(&form)) {
            QWidget* w = Reg().forms[&form];
            ShowTop(form, *w);
            return;
        }
        if (form.FormStyle() == fsMDIChild && Application()->MainForm() && Reg().forms.count(Application()->MainForm())) {
            FormWidget* parent = Reg().forms[Application()->MainForm()];
            if (QMdiArea* area = parent->mdiArea()) {
                auto* widget = new FormWidget(form, nullptr);
                QMdiSubWindow* sub = area->addSubWindow(widget);
                sub->setWindowTitle(Q(form.Caption()));
                if (form.Width() <= 0 || form.Height() <= 0) {
                    // A child that was given no size takes the default place of a new MDI child:
                    // three quarters of the client area, each later one a caption lower and to
                    // the right; the form learns its bounds so that its controls are laid out.
                    const QSize client = area->viewport()->size();
                    const int step = 24 * static_cast<int>(std::max<qsizetype>(area->subWindowList().size() - 1, 0));
                    const int w = std::max(client.width() * 3 / 4, 160), h = std::max(client.height() * 3 / 4, 120);
                    const int x = client.width() > w + step ? step : 0, y = client.height() > h + step ? step : 0;
                    form.SetBounds(x, y, w, h);
                }
                sub->setGeometry(form.Left(), form.Top(), form.Width(), form.Height());
                QObject::connect(sub, &QMdiSubWindow::windowStateChanged, widget,
                                 [widget](Qt::WindowStates, Qt::WindowStates now) { widget->FollowSubWindowState(now); });
                sub->show();
                if (TWinControl* active = form.ActiveControl())
                    FormWidget::FocusWidgetOf(*active);
                return;
            }
        }
        auto* widget = new FormWidget(form, nullptr);
        // A form of a library whose host gave its window is owned by that window: it stays over it.
        if (QWidget* owner = topLevelWidgetOfHandle(Application()->Handle))
            widget->setParent(owner, widget->windowFlags() | Qt::Dialog);
        ShowTop(form, *widget);
    }
    void FormHidden(TCustomForm& form) override
    {
        auto it = Reg().forms.find(&form);
        if (it == Reg().forms.end())
            return;
        FormWidget* w = it->second;
        QWidget* top = w;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            top = sub;
            if (sub->mdiArea())
                sub->mdiArea()->removeSubWindow(sub);
        }
        w->Detach();
        top->hide();
        top->deleteLater();
    }
    void RunModal(TCustomForm& form) override
    {
        auto it = Reg().forms.find(&form);
        if (it != Reg().forms.end()) {
            // A window's modality takes effect when it is shown: a form already shown (ShowModal
            // shows it first) is shown again as modal, or a modal dialog of the host program
            // that is open meanwhile (the desktop's Import dialog) would keep its input from it.
            QWidget* top = it->second->window();
            if (top->windowModality() != Qt::ApplicationModal) {
                const bool shown = top->isVisible();
                if (shown)
                    top->hide();
                top->setWindowModality(Qt::ApplicationModal);
                if (shown) {
                    top->show();
                    top->raise();
                    top->activateWindow();
                }
            }
        }
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (form.ModalEndRequested())
                loop.quit();
        });
        poll.start(15);
        if (!form.ModalEndRequested())
            loop.exec();
    }
    void ProcessMessages() override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        TFormFrontEnd::ProcessMessages();
    }
    void FormToFront(TCustomForm& form) override
    {
        const auto it = Reg().forms.find(&form);
        if (it == Reg().forms.end())
            return;
        QWidget* top = it->second->window();
        top->raise();
        top->activateWindow();
    }
    void Popup(TPopupMenu& menu, int x, int y) override
    {
        QMenu popup;
        addVclMenuItems(&popup, menu.Items());
        if (popup.isEmpty())
            return;
        // The point is the menu's left edge, its right edge or its middle, as the menu is aligned.
        QPoint at(x, y);
        if (menu.Alignment == paRight)
            at.rx() -= popup.sizeHint().width();
        else if (menu.Alignment == paCenter)
            at.rx() -= popup.sizeHint().width() / 2;
        popup.exec(at);
    }
    TPoint ClientOrigin(const TCustomForm& form) override
    {
        const auto it = Reg().forms.find(&form);
        if (it == Reg().forms.end())
            return TFormFrontEnd::ClientOrigin(form);
        const QPoint p = it->second->ClientOrigin();
        return TPoint{p.x(), p.y()};
    }
    TPoint CursorPos() override
    {
        const QPoint p = QCursor::pos();
        return TPoint{p.x(), p.y()};
    }

private:
    static void ShowTop(TCustomForm& form, QWidget& w)
    {
        const bool tool =
            form.FormStyle() == fsStayOnTop || form.BorderStyle == bsToolWindow || form.BorderStyle == bsSizeToolWin;
        if (tool)
            w.setWindowFlag(Qt::Tool, true);
        // A tool window stays above the program's main form, and a dialog or editor above the
        // form that owns it, as a window that form owns: a click on that form does not bury it.
        TCustomForm* owner = form.PopupOwner();
        if (!owner && tool)
            owner = Application() ? Application()->MainForm() : nullptr;
        if (owner && owner != &form && !w.parentWidget()) {
            const auto it = Reg().forms.find(owner);
            if (it != Reg().forms.end() && it->second->window()->isVisible()) {
                QWidget* above = it->second->window();
                // The window system keeps a window above the one it is transient for only when
                // it is of a transient kind: an owned form's window is a dialog's.
                if (!tool && w.windowType() != Qt::Dialog)
                    w.setWindowFlags((w.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
                w.winId();
                above->winId();
                if (above->windowHandle() && w.windowHandle())
                    w.windowHandle()->setTransientParent(above->windowHandle());
            }
        }
        // The form's place is that of its window's frame, title bar included. A window first
        // shown without a size is sized by Qt as it shows, and that places it by its client area,
        // with the title bar above the screen's top: it is given its size first.
        if (!w.testAttribute(Qt::WA_Resized)) {
            if (QLayout* l = w.layout())
                l->activate();
            w.resize(w.sizeHint());
        }
        w.move(form.Left(), form.Top());
        // A form shown by ShowModal is modal from its first showing: made modal only afterwards,
        // its window would have to be hidden and shown again at once, which the window manager
        // may leave unmapped (every other window disabled and the form nowhere to be seen).
        if (form.Modal())
            w.setWindowModality(Qt::ApplicationModal);
        w.show();
        if (TWinControl* active = form.ActiveControl())
            FormWidget::FocusWidgetOf(*active);
        w.raise();
        w.activateWindow();
    }
};

struct VclState {
    bool installed = false;
    QtFormFrontEnd frontEnd;
    TFormFrontEnd* previous = nullptr;
};

VclState& State()
{
    static VclState s;
    return s;
}

} // namespace

void installVclFrontEnd()
{
    installFrontEnd();
    VclState& s = State();
    if (s.installed)
        return;
    s.installed = true;
    s.previous = SetFormFrontEnd(&s.frontEnd);
    SetTextMeasurer([](const TFont& font, const std::string& text) {
        return QFontMetrics(QtFontOf(font)).horizontalAdvance(Q(text));
    });
}

void uninstallVclFrontEnd()
{
    VclState& s = State();
    if (!s.installed)
        return;
    s.installed = false;
    SetTextMeasurer(nullptr);
    SetFormFrontEnd(s.previous);
}

QWidget* vclFormWidget(const TCustomForm& form)
{
    auto it = Reg().forms.find(&form);
    return it == Reg().forms.end() ? nullptr : it->second;
}

QWidget* vclWidgetFor(const TControl& control)
{
    auto it = Reg().widgets.find(&control);
    return it == Reg().widgets.end() ? nullptr : it->second;
}

QWidget* vclFloatingWindow(const TCustomToolWindow97& toolbar)
{
    auto it = Reg().floating.find(&toolbar);
    return it == Reg().floating.end() ? nullptr : it->second;
}

} // namespace uiqt
