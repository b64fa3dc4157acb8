// View widgets painted through the raster driver.
#include "ui/qt/DrawView.h"
#include "platform/win/DataObject.h"
#include "ui/qt/FrameDrops.h"
#include "ui/qt/FrontEnd.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DialogBar.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ParentNotify.h"
#include "platform/win/Cursor.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinUser.h"
#include "ui/qt/KeyState.h"
#include "ui/qt/OwnerDrawnList.h"
#include "ui/qt/TipWindow.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QPixmap>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <map>

namespace uiqt {

namespace {

// Shows platform windows as Qt widgets: a view is bound to a window handle, turns Qt's mouse, key,
// focus, size and scroll events into messages sent to that window at once, and copies a pixel
// raster to the screen after the window has handled its paint message. Child windows become child
// widgets of the viewport, created, placed and dropped by one reconciling step, while an observer
// carries later changes of the model into them. Handlers may destroy windows or widgets during a
// send, so handles are tested again before further use. The table here maps a bound window to its
// view for lookups from outside.
std::map<CWnd*, DrawView*>& viewTable()
{
    // Built on first use. The table owns neither side, so bindWindow and the destructor take a
    // view's entry out before its pointer goes stale.
    static std::map<CWnd*, DrawView*> table;
    return table;
}

// The MK_ mask for the wParam of mouse messages. Left button with Shift gives MK_LBUTTON |
// MK_SHIFT, 1 | 4 = 5.
WPARAM viewKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// The virtual key of a Qt key; 0 for keys without one.
UINT viewVirtualKey(int key)
{
    // Qt's codes for letters and digits are their upper-case ASCII codes, and so are the virtual
    // keys: Key_A is 0x41 in both, so the value passes unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    // Both sets number the function keys in sequence, so the distance from F1 carries over: F5
    // gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // With 0 the callers send no key message; a printable key still reaches the window through
    // WM_CHAR.
    default: return 0;
    }
}

// The model's text is taken as UTF-8, the same encoding in which typed text goes back to it.
QString windowText(const CWnd& wnd) { return QString::fromUtf8(wnd.GetWindowTextString().GetString()); }

// The keys and focus of a line edit showing an edit box: the box hears of them as its own.
class EditBoxEvents : public QObject {
public:
    // The handle is kept beside the pointer because the line edit outlives its box until
    // deleteLater runs; edit_ may be used only while hwnd_ is still a window. The parent, the line
    // edit itself, owns the filter.
    EditBoxEvents(CEdit& edit, QObject* parent) : QObject(parent), edit_(&edit), hwnd_(edit.GetSafeHwnd()) {}

protected:
    // Answering true keeps the event from the line edit; the base class's answer lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsWindow(hwnd_))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn) {
            // The test breaks a circle: a focus change in the model focuses the line edit, which
            // brings another FocusIn here.
            if (CWnd::GetFocus() != edit_)
                edit_->SetFocus();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The box's parents hear of a press into it, as of one into any child window.
            const auto* press = static_cast<QMouseEvent*>(event);
            // A button other than the right or middle one is reported as the left.
            const UINT m = press->button() == Qt::RightButton ? WM_RBUTTONDOWN : press->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
            const QPoint p = press->position().toPoint();
            NotifyParentsOfPress(*edit_, m, POINT{p.x(), p.y()});
            // A parent's handler may have destroyed the box. The press is then swallowed, since
            // nothing is left to take it.
            if (!IsWindow(hwnd_))
                return true;
        } else if (event->type() == QEvent::KeyPress) {
            // Enter, Tab and Escape end or undo the typing as the box decides.
            const int key = static_cast<QKeyEvent*>(event)->key();
            // 0 marks a key that stays with the line edit. Tab is caught here before Qt can use it
            // to move the focus.
            const int ch = key == Qt::Key_Return || key == Qt::Key_Enter ? '\r' : key == Qt::Key_Escape ? 0x1B : key == Qt::Key_Tab ? '\t' : 0;
            if (ch) {
                edit_->SendMessage(WM_CHAR, static_cast<WPARAM>(ch), 1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CEdit* edit_;
    HWND hwnd_;
};

} // namespace

// The child windows of a draw view's window: where they move, what they show and when they go.
class DrawView::ChildObserver : public CWndObserver {
public:
    explicit ChildObserver(DrawView& host) : host_(host) {}
    // Brings a change of the model into the child's widget, by the kind of widget makeChild chose.
    // The setters used here do not raise the signals makeChild connects, so a model change does
    // not come back as a user action.
    void WindowChanged(CWnd& wnd, UINT changes) override
    {
        // A window whose widget was dropped, or is not yet entered, is ignored.
        auto it = host_.children_.find(&wnd);
        if (it == host_.children_.end())
            return;
        QWidget* w = it->second;
        // A hosted view is left out because its window chooses its own fonts while painting.
        if ((changes & WNDCHANGE_FONT) && !dynamic_cast<DrawView*>(w))
            applyWindowFont(wnd, *w);
        // A pane moved or shown: its neighbours may have come or gone with it.
        if (changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE)) {
            // This may drop the very child being handled, so it is looked up again before its
            // widget is used.
            host_.syncChildren();
            if (host_.children_.find(&wnd) == host_.children_.end())
                return;
        }
        if (auto* view = dynamic_cast<DrawView*>(w)) {
            // The hosted view reconciles its own children as well, since the host's pass covers
            // just the level directly below it.
            if (changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE | WNDCHANGE_PAINT))
                view->syncChildren();
            if (changes & WNDCHANGE_PAINT)
                view->viewport()->update();
        } else if (auto* check = qobject_cast<QAbstractButton*>(w)) {
            // The cast holds because makeChild gives a QAbstractButton to CButton windows alone.
            auto& button = static_cast<CButton&>(wnd);
            if (changes & WNDCHANGE_TEXT)
                check->setText(windowText(wnd));
            // Push buttons are not checkable and skip this.
            if ((changes & (WNDCHANGE_VALUE | WNDCHANGE_STATE)) && check->isCheckable())
                check->setChecked(button.GetCheck() == BST_CHECKED);
            if (changes & WNDCHANGE_STATE)
                check->setEnabled(wnd.IsWindowEnabled() != FALSE);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (changes & WNDCHANGE_TEXT)
                label->setText(windowText(wnd));
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // Setting equal text would still move the caret to the end, so text the user just
            // typed, echoed by the model, must not be set again.
            if (changes & (WNDCHANGE_TEXT | WNDCHANGE_VALUE))
                if (const QString text = windowText(wnd); line->text() != text)
                    line->setText(text);
            if (changes & WNDCHANGE_STATE)
                line->setEnabled(wnd.IsWindowEnabled() != FALSE);
            // Focus follows the model in both directions; the hasFocus tests keep a widget already
            // in the right state from being focused or cleared again.
            if (changes & WNDCHANGE_FOCUS) {
                CWnd* focus = CWnd::GetFocus();
                if (focus == &wnd) {
                    if (!line->hasFocus())
                        line->setFocus(Qt::OtherFocusReason);
                } else if (line->hasFocus()) {
                    // The box gave the focus away (Enter gives it to its parent): the widget too.
                    if (DrawView* next = viewOf(focus))
                        next->setFocus(Qt::OtherFocusReason);
                    else
                        line->clearFocus();
                }
            }
        }
    }
    void WindowDestroyed(CWnd& wnd) override { host_.dropChild(wnd); }

private:
    DrawView& host_;
};

// Finds views only: a control shown by another kind of widget gives null, as does a null window,
// which is not entered in the table.
DrawView* viewOf(CWnd* window)
{
    auto it = viewTable().find(window);
    return it == viewTable().end() ? nullptr : it->second;
}

// Turns a point in the platform's screen coordinates into Qt's by finding a visible view that
// contains it and going through that view's client area. Without such a view it answers false and
// leaves global untouched.
bool globalFromPlatformScreen(CWnd* near, POINT screen, QPoint& global)
{
    DrawView* best = nullptr;
    POINT bestAt{};
    long bestArea = 0;
    bool bestNear = false;
    for (const auto& [window, view] : viewTable()) {
        if (!window || !window->GetSafeHwnd() || !view->isVisible())
            continue;
        POINT p = screen;
        window->ScreenToClient(&p);
        const QSize size = view->viewport()->size();
        // The right and bottom edges lie outside: in a view 100 wide, x runs from 0 to 99.
        if (p.x < 0 || p.y < 0 || p.x >= size.width() || p.y >= size.height())
            continue;
        bool isNear = false;
        // A view is near when its window is the given one or an ancestor of it. A null window
        // makes no view near, and the area alone decides.
        for (CWnd* w = near; w && !isNear; w = w->GetParent())
            isNear = w == window;
        const long area = static_cast<long>(size.width()) * size.height();
        // Nearness counts before size, then the smaller area wins, which picks the inner of two
        // nested views. With near views of 800x600 and 200x100 the second is taken, even if an
        // unrelated 50x50 view also holds the point.
        if (!best || (isNear && !bestNear) || (isNear == bestNear && area < bestArea)) {
            best = view;
            bestAt = p;
            bestArea = area;
            bestNear = isNear;
        }
    }
    if (!best)
        return false;
    global = best->viewport()->mapToGlobal(QPoint(bestAt.x, bestAt.y));
    return true;
}

DrawView::DrawView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held too: tool tips and cursor changes depend on them.
    viewport()->setMouseTracking(true);
    // Qt then does not clear the background first; paintEvent has to cover the exposed rectangle
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Both bars stay off until setScrollRange or syncScrollBars finds something to scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered comes from scroll actions, not from setValue, so positions copied from the
    // model are not sent back to it as scroll messages.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { scrollAction(true, a); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { scrollAction(false, a); });
}

DrawView::~DrawView()
{
    // Done while the viewport and the observer still exist, so child windows are not left pointing
    // at an observer that is gone.
    dropChildren();
    if (window_)
        viewTable().erase(window_);
}

// Ties the view to a window, or frees it when given nulls. It may be called again with another
// window; the table, the drop target and the child widgets follow the new binding.
void DrawView::bindWindow(CWnd* window, HWND hwnd)
{
    // The old window's children go first, while the old binding still stands.
    if (window != window_)
        dropChildren();
    if (window_)
        viewTable().erase(window_);
    window_ = window;
    hwnd_ = hwnd;
    if (window_)
        viewTable()[window_] = this;
    // A window that takes drags itself (a registered drop target) takes them over this widget; the
    // others leave drags to the frame's window (its dropped files).
    if (hwnd_ && !dropsTaken_ && win::findDropTarget(hwnd_)) {
        dropsTaken_ = true;
        // The callback reads hwnd_ when it is called, so this single registration also serves
        // windows bound later and answers null while none is bound.
        acceptDroppedFiles(viewport(), [this]() -> HWND { return hwnd_ && IsWindow(hwnd_) ? hwnd_ : nullptr; });
    }
    syncChildren();
}

// Takes effect at once: switching off drops the child widgets, switching on makes them if a live
// window is bound.
void DrawView::setShowsChildren(bool on)
{
    showsChildren_ = on;
    syncChildren();
}

QWidget* DrawView::childWidget(CWnd* child) const
{
    auto it = children_.find(child);
    return it == children_.end() ? nullptr : it->second;
}

// Makes the child widgets match the window's children: widgets of windows no longer listed are
// dropped, missing ones are made, and each one kept is placed again. It can be called repeatedly,
// as existing widgets are reused.
void DrawView::syncChildren()
{
    if (!showsChildren_ || !window_ || !hwnd_ || !IsWindow(hwnd_)) {
        dropChildren();
        return;
    }
    // A copy of its own, so the loops do not run over a list that changes underneath them.
    const std::vector<CWnd*> kids = window_->GetChildren();
    for (auto it = children_.begin(); it != children_.end();) {
        if (std::find(kids.begin(), kids.end(), it->first) == kids.end()) {
            // dropChild erases the map entry, so the iterator moves on first; the others in a
            // std::map stay valid.
            CWnd* gone = it->first;
            ++it;
            dropChild(*gone);
        } else {
            ++it;
        }
    }
    for (CWnd* kid : kids) {
        // Pop-up windows (tool tips, drop-downs) are not part of the client area.
        if (!kid || !kid->GetSafeHwnd() || (kid->GetStyle() & WS_POPUP))
            continue;
        auto it = children_.find(kid);
        QWidget* w = it != children_.end() ? it->second : makeChild(*kid);
        if (w)
            placeChild(*kid, *w);
    }
}

// Chooses the widget by the window's class, connects the user's actions to the model and enters it
// in children_. It does not place the widget; syncChildren does that next. A button that is
// neither check box nor push button falls through to a hosted view and paints itself.
QWidget* DrawView::makeChild(CWnd& child)
{
    // One observer, made when first needed, serves the observed children of this view.
    if (!childObserver_)
        childObserver_ = std::make_unique<ChildObserver>(*this);
    QWidget* w = nullptr;
    bool observed = true;
    if (auto* edit = dynamic_cast<CEdit*>(&child)) {
        auto* line = new QLineEdit(viewport());
        line->setText(windowText(child));
        line->setEnabled(child.IsWindowEnabled() != FALSE);
        const HWND hwnd = child.GetSafeHwnd();
        // textEdited is raised by the user's typing but not by setText, so text set from the model
        // is not reported as typed. The handle is tested because the widget may briefly outlive
        // its window.
        connect(line, &QLineEdit::textEdited, line, [edit, hwnd](const QString& text) {
            if (IsWindow(hwnd))
                edit->UserType(text.toUtf8().constData());
        });
        line->installEventFilter(new EditBoxEvents(*edit, line));
        w = line;
    } else if (auto* button = dynamic_cast<CButton*>(&child);
               button && (button->IsCheckBox() || button->GetButtonStyle() == BS_PUSHBUTTON || button->GetButtonStyle() == BS_DEFPUSHBUTTON)) {
        // Check boxes and push buttons: the user's press is the button's click.
        QAbstractButton* b = nullptr;
        if (button->IsCheckBox()) {
            b = new QCheckBox(windowText(child), viewport());
            b->setCheckable(true);
            b->setChecked(button->GetCheck() == BST_CHECKED);
        } else {
            b = new QPushButton(windowText(child), viewport());
        }
        b->setEnabled(child.IsWindowEnabled() != FALSE);
        // A press on the button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        const HWND hwnd = child.GetSafeHwnd();
        connect(b, &QAbstractButton::clicked, b, [button, hwnd, b] {
            if (!IsWindow(hwnd))
                return;
            // The click may destroy the window, hence the second test before the check is read. Qt
            // has already toggled the box by now, so the model's state has to be put back over it.
            button->Click();
            // The model decides the check (its command update may refuse it).
            if (b->isCheckable() && IsWindow(hwnd))
                b->setChecked(button->GetCheck() == BST_CHECKED);
        });
        w = b;
    } else if (dynamic_cast<CStatic*>(&child)) {
        w = new QLabel(windowText(child), viewport());
    } else if (auto* list = dynamic_cast<CListCtrl*>(&child); list && (list->GetStyle() & LVS_OWNERDRAWFIXED)) {
        // The list follows its model itself.
        w = new OwnerDrawnList(*list, viewport());
        observed = false;
    } else {
        auto* view = new DrawView(viewport());
        // The window's own rectangle is its client area: no frame of the widget's around it.
        view->setFrameStyle(QFrame::NoFrame);
        // Both flags must be set before bindWindow, which ends by syncing the children: with them
        // set, the whole tree below this window is built in that one call.
        view->hosted_ = true;
        view->showsChildren_ = true;
        view->bindWindow(&child, child.GetSafeHwnd());
        w = view;
    }
    // Set after the widget was filled from the model, so the observer only has later changes to
    // bring.
    if (observed)
        child.SetObserver(childObserver_.get());
    // Controls draw their text in the font the program gave them; a hosted window draws its own.
    if (!dynamic_cast<DrawView*>(w))
        applyWindowFont(child, *w);
    children_[&child] = w;
    return w;
}

// Gives the widget its window's rectangle and visibility. The rectangle is used as a place in the
// viewport, after conversion to pixels where the parent is a dialog or dialog bar.
void DrawView::placeChild(CWnd& child, QWidget& widget)
{
    CRect r;
    child.GetWindowRect(&r);
    // The controls of a dialog's template lie in its dialog units.
    if (CWnd* parent = child.GetParent(); parent && (dynamic_cast<CDialogBar*>(parent) || dynamic_cast<CDialog*>(parent)))
        MapDialogRect(parent->GetSafeHwnd(), &r);
    // A reversed rectangle becomes an empty one, which is then hidden below.
    const QRect at(r.left, r.top, std::max(0, static_cast<int>(r.Width())), std::max(0, static_cast<int>(r.Height())));
    if (widget.geometry() != at)
        widget.setGeometry(at);
    const bool shown = (child.GetStyle() & WS_VISIBLE) && !at.isEmpty();
    // isVisibleTo tells whether the widget would show once the viewport does. Plain isVisible
    // would be false for each child of a view not yet on screen.
    if (widget.isVisibleTo(viewport()) != shown)
        widget.setVisible(shown);
}

// Parts a child window from its widget. A window without one is ignored, so a second call does no
// harm.
void DrawView::dropChild(CWnd& child)
{
    auto it = children_.find(&child);
    if (it == children_.end())
        return;
    QWidget* w = it->second;
    // Erased first, so that a notification raised by the steps below no longer finds the child.
    children_.erase(it);
    // Only this view's observer is taken off; a list that follows its model itself keeps its own
    // arrangement.
    if (child.GetObserver() == childObserver_.get())
        child.SetObserver(nullptr);
    if (auto* view = dynamic_cast<DrawView*>(w)) {
        // The nested view lets go of its children and window now rather than at its deletion, so
        // it sends no more messages in between.
        view->dropChildren();
        view->bindWindow(nullptr, nullptr);
    }
    w->hide();
    // The drop may come from inside one of this widget's own signals or events, where deleting it
    // at once would pull it from under the running code.
    w->deleteLater();
}

void DrawView::dropChildren()
{
    // Starts from the front each time because dropChild erases the entry it is given.
    while (!children_.empty())
        dropChild(*children_.begin()->first);
}

// Sets the bars directly, for a view whose range does not come from its window. A range of 0 or
// less hides its bar: 0 and 300 give no horizontal bar and a vertical one running from 0 to 300.
void DrawView::setScrollRange(int horizontal, int vertical, int page)
{
    horizontalScrollBar()->setRange(0, std::max(0, horizontal));
    verticalScrollBar()->setRange(0, std::max(0, vertical));
    horizontalScrollBar()->setPageStep(page);
    verticalScrollBar()->setPageStep(page);
    setHorizontalScrollBarPolicy(horizontal > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// The raster the view shows, in the viewport's size but at least 1x1. It keeps its pixels between
// paints and is replaced by a white one when the size changes; whoever still holds the old one
// keeps it alive through the shared pointer.
std::shared_ptr<Bitmap> DrawView::backing()
{
    const QSize s = viewport()->size();
    const int w = std::max(1, s.width()), h = std::max(1, s.height());
    if (!backing_ || backing_->width != w || backing_->height != h) {
        auto b = std::make_shared<Bitmap>();
        b->width = w;
        b->height = h;
        b->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFF);
        backing_ = std::move(b);
    }
    return backing_;
}

CRect DrawView::clientRect() const
{
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

// During a paint this is the part being repainted, otherwise the whole client area.
CRect DrawView::paintRect() const
{
    return painting_ ? paintRect_ : clientRect();
}

namespace {

Qt::CursorShape cursorShape(int id)
{
    switch (id) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// The Qt cursor for a platform cursor: a standard shape by its id, or the picture of its file.
// File cursors are kept by file name; one that cannot be read is kept as an arrow, so its file is
// not tried again.
QCursor CursorOf(HCURSOR cursor)
{
    const std::string* file = win::CursorFile(cursor);
    if (!file)
        return QCursor(cursorShape(win::CursorId(cursor)));
    static std::map<std::string, QCursor> made;
    if (auto it = made.find(*file); it != made.end())
        return it->second;
    // A cursor file is an icon file whose type is 2 and whose first entry holds the hot spot
    // where an icon's holds its planes and bit count: read as the icon it otherwise is.
    QCursor result(Qt::ArrowCursor);
    QFile in(QString::fromStdString(*file));
    QByteArray bytes;
    // At most 1 MiB is read (1 << 20 bytes).
    if (in.open(QIODevice::ReadOnly))
        bytes = in.read(1 << 20);
    // A 16-bit little-endian number: bytes 34 12 give 0x1234. It does not check the length, so the
    // size test below must come first.
    const auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    // 22 bytes are the 6-byte header and one 16-byte entry, which covers the offsets read and
    // written here.
    if (bytes.size() >= 22 && word(0) == 0 && word(2) == 2 && word(4) >= 1) {
        // The hot spot is read before its four bytes are overwritten with an icon's planes (1) and
        // bit count (32).
        const int hotX = word(10);
        const int hotY = word(12);
        bytes[2] = 1;
        bytes[10] = 1;
        bytes[11] = 0;
        bytes[12] = 32;
        bytes[13] = 0;
        const QImage image = QImage::fromData(bytes, "ICO");
        // A hot spot beyond the picture leaves the arrow in place.
        if (!image.isNull() && hotX < image.width() && hotY < image.height())
            result = QCursor(QPixmap::fromImage(image), hotX, hotY);
    }
    made.emplace(*file, result);
    return result;
}

// Sends a message to the bound window and waits for its answer; without a handle the answer is 0.
// The handler runs inside this call and may rebind or destroy the view.
LRESULT DrawView::send(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd_)
        return 0;
    // Counting the sets, rather than comparing cursors, also notices a handler that sets the same
    // cursor again.
    const std::uint64_t sets = win::CursorSets();
    // Turns null if the handler deletes this view, after which no member may be touched.
    QPointer<DrawView> alive(this);
    const LRESULT result = SendMessage(hwnd_, message, wParam, lParam);
    // A window that set a cursor while it handled the mouse shows it; one that set none keeps
    // the shape the view has.
    const bool mouse = (message >= WM_MOUSEMOVE && message <= 0x020E) || message == WM_MOUSELEAVE;
    if (alive && mouse && win::CursorSets() != sets)
        viewport()->setCursor(CursorOf(GetCursor()));
    return result;
}

// Copies the window's scroll state into the Qt bars of a hosted view. Values are written only
// where they differ, so a paint that changes nothing causes no new layout.
void DrawView::syncScrollBars()
{
    if (!hosted_ || !hwnd_ || !IsWindow(hwnd_))
        return;
    for (const int which : {SB_HORZ, SB_VERT}) {
        QScrollBar* bar = which == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        const bool shown = IsScrollBarShown(hwnd_, which) && GetScrollInfo(hwnd_, which, &info) && info.nMax > info.nMin;
        const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (which == SB_HORZ ? horizontalScrollBarPolicy() != policy : verticalScrollBarPolicy() != policy) {
            if (which == SB_HORZ)
                setHorizontalScrollBarPolicy(policy);
            else
                setVerticalScrollBarPolicy(policy);
        }
        if (!shown)
            continue;
        // The thumb's range: the last position shows the last page.
        const int page = static_cast<int>(std::min<UINT>(info.nPage, static_cast<UINT>(INT_MAX)));
        // A range of 0 to 99 with a page of 10 ends at 99 - 10 + 1 = 90; a page of 0 counts as 1
        // and ends at 99. A page larger than the range leaves the minimum. The sum is done in long
        // long so it cannot overflow an int.
        const long long last = std::max<long long>(info.nMin, static_cast<long long>(info.nMax) - std::max(page, 1) + 1);
        if (bar->minimum() != info.nMin || bar->maximum() != static_cast<int>(last))
            bar->setRange(info.nMin, static_cast<int>(last));
        if (bar->pageStep() != std::max(page, 1))
            bar->setPageStep(std::max(page, 1));
        // While the user drags the thumb, the model's position must not pull it away.
        if (!bar->isSliderDown() && bar->value() != info.nPos)
            bar->setValue(info.nPos);
    }
}

// Has the window, or without a live one the painter callback, draw, then copies the exposed part
// of the raster to the viewport.
void DrawView::paintEvent(QPaintEvent* event)
{
    // Comes first because showing or hiding a bar changes the viewport's size, from which the
    // raster is made.
    syncScrollBars();
    std::shared_ptr<Bitmap> bits = backing();
    const QRect r = event->rect();
    // QRect's right and bottom are inclusive, CRect's are not: columns 10 to 19 become left 10,
    // right 20.
    paintRect_ = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    painting_ = true;
    if (hwnd_ && IsWindow(hwnd_)) {
        send(WM_PAINT, 0, 0);
    } else if (painter_) {
        CDC dc;
        dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
        // The white ground is laid before the clip is set, so it covers the whole client area and
        // not just the exposed part.
        dc.FillSolidRect(clientRect(), RGB(255, 255, 255));
        dc.IntersectClipRect(paintRect_);
        painter_(dc, clientRect());
    }
    painting_ = false;
    // The raster's pixels are 0x00RRGGBB; Qt's opaque format wants the top byte set.
    QImage image(bits->width, bits->height, QImage::Format_RGB32);
    // The bounds are checked against the raster as well, because the exposed rectangle need not
    // fit within it.
    for (int y = r.top(); y <= r.bottom() && y < bits->height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint32_t* in = &bits->pixels[static_cast<size_t>(y) * static_cast<size_t>(bits->width)];
        for (int x = std::max(0, r.left()); x <= r.right() && x < bits->width; ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    QPainter p(viewport());
    // Source and target are the same rectangle: the image's pixels outside it were not filled and
    // must not be drawn.
    p.drawImage(r, image, r);
}

void DrawView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Renews the raster before the window hears of its new size.
    backing();
    // A window that shows its children lays them out over its own client rectangle: it takes the
    // widget's size (the move tells it, with its size message).
    if (showsChildren_ && !hosted_ && window_ && hwnd_ && IsWindow(hwnd_)) {
        CRect r;
        window_->GetWindowRect(&r);
        if (r.Width() != viewport()->width() || r.Height() != viewport()->height()) {
            window_->MoveWindow(r.left, r.top, viewport()->width(), viewport()->height(), TRUE);
            return;
        }
    }
    // A hosted view got its size from its window in placeChild, so there is nothing to tell back.
    if (!hosted_)
        send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(viewport()->width(), viewport()->height()));
}

void DrawView::activatePane()
{
    // A pane pressed becomes its frame's active view, as a view does on a click: the outermost view
    // below the frame's own child (a view inside another view's panes activates that view).
    if (!hosted_ || !window_ || !hwnd_ || !IsWindow(hwnd_))
        return;
    CFrameWnd* frame = window_->GetParentFrame();
    if (!frame)
        return;
    CView* pane = nullptr;
    // Climbs until the frame's own child, which is not examined; the last view met is the
    // outermost. For frame, splitter, view A, view B, a press in B finds B, then A, and A is
    // activated.
    for (CWnd* w = window_; w && w->GetParent() && w->GetParent() != frame; w = w->GetParent())
        if (auto* view = dynamic_cast<CView*>(w))
            pane = view;
    if (!pane || frame->GetActiveView() == pane)
        return;
    frame->SetActiveView(pane);
    // The press goes to the window under the pointer, which keeps the focus it took.
    if (IsWindow(hwnd_) && CWnd::GetFocus() != window_)
        window_->SetFocus();
}

// The order matters: modifier state first, then the pane's activation, then the parents' notice,
// and last the message to the window itself.
void DrawView::mousePressEvent(QMouseEvent* e)
{
    SetModifierKeys(e->modifiers());
    activatePane();
    const UINT m = e->button() == Qt::RightButton ? WM_RBUTTONDOWN : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    const QPoint p = e->position().toPoint();
    // The parents of a child window hear of the press before the window takes it.
    if (window_ && hwnd_ && IsWindow(hwnd_) && CWnd::FromHandle(hwnd_) == window_) {
        NotifyParentsOfPress(*window_, m, POINT{p.x(), p.y()});
        // A parent may have destroyed the window on hearing of the press.
        if (!IsWindow(hwnd_))
            return;
    }
    send(m, viewKeyState(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
}

// Qt's buttons() no longer holds the button just released, so its MK_ bit is missing from the
// message, as a window expects.
void DrawView::mouseReleaseEvent(QMouseEvent* e)
{
    SetModifierKeys(e->modifiers());
    const UINT m = e->button() == Qt::RightButton ? WM_RBUTTONUP : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
    const QPoint p = e->position().toPoint();
    send(m, viewKeyState(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
}

// Qt delivers this in place of the second press, which gives the window the usual order of down,
// up, double-click, up.
void DrawView::mouseDoubleClickEvent(QMouseEvent* e)
{
    SetModifierKeys(e->modifiers());
    const UINT m = e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : e->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    const QPoint p = e->position().toPoint();
    send(m, viewKeyState(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
}

void DrawView::mouseMoveEvent(QMouseEvent* e)
{
    SetModifierKeys(e->modifiers());
    const QPoint p = e->position().toPoint();
    send(WM_MOUSEMOVE, viewKeyState(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
    // The window may have shown a tip of its tool tip control (a window object of the handle: a
    // bare window procedure has no tools).
    if (window_ && hwnd_ && CWnd::FromHandle(hwnd_) == window_)
        followViewTips(window_);
}

void DrawView::leaveEvent(QEvent* e)
{
    if (window_ && hwnd_ && CWnd::FromHandle(hwnd_) == window_) {
        // The tip is dealt with before the window hears that the pointer has left.
        leaveViewTips(window_);
        send(WM_MOUSELEAVE, 0, 0);
    }
    QAbstractScrollArea::leaveEvent(e);
}

void DrawView::wheelEvent(QWheelEvent* e)
{
    // The wheel message carries screen coordinates: the platform's, in which the window lies (it
    // places frames without the menu and tool bars Qt adds around them, so Qt's own screen point
    // would land elsewhere in the window's client area, or outside it).
    QPoint g = e->globalPosition().toPoint();
    if (window_ && hwnd_ && IsWindow(hwnd_) && CWnd::FromHandle(hwnd_) == window_) {
        POINT p{static_cast<LONG>(e->position().x()), static_cast<LONG>(e->position().y())};
        window_->ClientToScreen(&p);
        g = QPoint(p.x, p.y);
    }
    // Qt counts in eighths of a degree and a usual notch is 15 degrees: 120 / 8 = 15, times
    // WHEEL_DELTA (120), divided by 15, gives 120. Turning towards the user gives -120.
    const int delta = e->angleDelta().y() / 8 * WHEEL_DELTA / 15;
    send(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(viewKeyState(e->buttons(), e->modifiers())), delta), MAKELPARAM(g.x(), g.y()));
    // Keeps the wheel from also going on to a parent widget.
    e->accept();
}

// One key press gives WM_KEYDOWN when the key has a virtual key, then WM_CHAR for its text. The
// base class is not called, so Qt does not scroll by the arrow keys on its own.
void DrawView::keyPressEvent(QKeyEvent* e)
{
    SetModifierKeys(e->modifiers(), e->key(), true);
    const UINT vk = viewVirtualKey(e->key());
    // Bit 30 says the key was already down, which is how a window tells a repeat from a first
    // press; the low bits hold the count, 1.
    const LPARAM repeat = e->isAutoRepeat() ? (LPARAM{1} << 30) : 0;
    if (vk)
        send(WM_KEYDOWN, vk, 1 | repeat);
    const QByteArray text = e->text().toUtf8();
    // Text goes out one UTF-8 byte to a message, so é arrives as 0xC3 and 0xA9. Control characters
    // and 0x7F are held back: Ctrl+C sends no character, while Enter, Backspace, Escape and Tab
    // are sent by the branch below.
    if (!text.isEmpty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F)
        for (unsigned char c : text)
            send(WM_CHAR, c, 1);
    else if (vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE || vk == VK_TAB)
        send(WM_CHAR, vk == VK_RETURN ? '\r' : vk == VK_BACK ? '\b' : vk == VK_ESCAPE ? 0x1B : '\t', 1);
}

void DrawView::keyReleaseEvent(QKeyEvent* e)
{
    SetModifierKeys(e->modifiers(), e->key(), false);
    // Count 1, with bit 30 (the key was down) and bit 31 (it is being released) set, as WM_KEYUP
    // carries them.
    if (const UINT vk = viewVirtualKey(e->key()))
        send(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void DrawView::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    // A pane shown for its parent takes the model's focus (which tells the window that had it).
    if (hosted_) {
        // The test stops the circle in which the model's focus and Qt's keep setting each other.
        if (window_ && hwnd_ && IsWindow(hwnd_) && CWnd::GetFocus() != window_)
            window_->SetFocus();
        return;
    }
    send(WM_SETFOCUS, 0, 0);
}

void DrawView::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // For a hosted view the model's focus stays put when Qt's leaves; it moves when another window
    // takes it.
    if (!hosted_)
        send(WM_KILLFOCUS, 0, 0);
}

// Turns a scroll bar action into WM_HSCROLL or WM_VSCROLL. The vertical code names serve both
// bars, since the left and right codes have the same values. An action not listed sends nothing.
void DrawView::scrollAction(bool horizontal, int action)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    UINT code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // The thumb's place in full: the message carries only 16 bits of it.
    if (code == SB_THUMBTRACK && hwnd_)
        win::SetScrollTrackPos(hwnd_, horizontal ? SB_HORZ : SB_VERT, bar->sliderPosition());
    // sliderPosition already holds the new place while value() still has the old one. Its
    // high-word copy is cut to 16 bits: 70000 would arrive as 4464, so the full place is stored
    // before this send.
    send(horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(static_cast<int>(code), bar->sliderPosition()), 0);
}

} // namespace uiqt
