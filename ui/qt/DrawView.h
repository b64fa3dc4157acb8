#pragma once
// A view widget: its client area is painted through the device context's raster driver and its
// input goes to a platform window as window messages.
//
// Bound to a window (bindWindow), painting sends WM_PAINT to the window, whose handler draws with
// a CPaintDC of its CWnd; that DC draws into this widget's raster because the front end's surface
// provider knows which widget shows which CWnd. Without a window the paint callback draws (the
// OnDraw of a view that has no window yet). Mouse buttons, moves, the wheel, keys, size changes,
// focus, the scroll bars and the pointer leaving arrive at the window as WM_LBUTTONDOWN ...
// WM_MOUSEWHEEL, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SIZE, WM_SETFOCUS, WM_KILLFOCUS, WM_HSCROLL,
// WM_VSCROLL and WM_MOUSELEAVE.
#include "platform/gdi/Geometry.h"
#include "platform/win/Cursor.h"
#include "platform/win/Messages.h"

#include <QtGui/QCursor>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <map>
#include <memory>

class CDC;
class CWnd;
struct Bitmap;

namespace uiqt {

class DrawView : public QAbstractScrollArea {
public:
    explicit DrawView(QWidget* parent = nullptr);
    ~DrawView() override;

    // The window whose CPaintDC and CClientDC draw here and which receives the input messages.
    void bindWindow(CWnd* window, HWND hwnd);
    CWnd* window() const { return window_; }
    HWND hwnd() const { return hwnd_; }
    // Draws the client area when no window is bound (or the window leaves it to the view).
    void setPainter(std::function<void(CDC& dc, const CRect& client)> painter) { painter_ = std::move(painter); }
    // Scroll bar ranges (0 hides the bar) and positions, in the view's own units.
    void setScrollRange(int horizontal, int vertical, int page);

    // Child windows of the bound window shown over it at their places (off by default: bars and
    // other windows draw their children themselves). A pane or other child window gets a draw view
    // of its own, which shows its children in turn; an edit box a line edit whose text and focus
    // follow the box; an owner-drawn report list the list that draws its rows. Children hidden in
    // the model are hidden; children that go lose their widget.
    void setShowsChildren(bool on);
    bool showsChildren() const { return showsChildren_; }
    // Brings the child widgets in line with the window's children now.
    void syncChildren();
    // The widget showing a child window of the bound window; null for none.
    QWidget* childWidget(CWnd* child) const;

    // The raster the client area is drawn into; its size follows the widget.
    std::shared_ptr<Bitmap> backing();
    // The part being repainted while a paint is in progress; the whole client area otherwise.
    CRect paintRect() const;
    CRect clientRect() const;
    bool painting() const { return painting_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The tip of a tool in the window hides.
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class ChildObserver;
    friend class ChildObserver;

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam);
    void scrollAction(bool horizontal, int action);
    QWidget* makeChild(CWnd& child);
    void placeChild(CWnd& child, QWidget& widget);
    // A pressed pane becomes its frame's active view.
    void activatePane();
    // A pane's scroll bars from its window's scroll bar state.
    void syncScrollBars();
    void dropChild(CWnd& child);
    void dropChildren();

    CWnd* window_ = nullptr;
    HWND hwnd_ = nullptr;
    std::function<void(CDC&, const CRect&)> painter_;
    std::shared_ptr<Bitmap> backing_;
    bool painting_ = false;
    CRect paintRect_;
    bool showsChildren_ = false;
    // A draw view that shows a child window for its parent's draw view: the model's focus follows it.
    bool hosted_ = false;
    std::map<CWnd*, QWidget*> children_;
    std::unique_ptr<ChildObserver> childObserver_;
    bool dropsTaken_ = false;  // the widget delivers drags to the window's drop target
};

// The view widget that shows a window, when one is bound.
DrawView* viewOf(CWnd* window);

// A point of the platform's screen (a window's ClientToScreen) as a point of Qt's screen, through
// the shown view whose window holds it: the view of near or of one of its parents first, else the
// smallest shown view holding it. The platform places a frame's views without the menu and tool
// bars Qt adds around them. False when no shown view holds the point.
bool globalFromPlatformScreen(CWnd* near, POINT screen, QPoint& global);

// The Qt cursor a platform cursor shows as: a shape of the system's set, or a program's own
// cursor drawn from its cursor file with the file's hot spot (the arrow when the file cannot be
// read).
QCursor CursorOf(HCURSOR cursor);

} // namespace uiqt
