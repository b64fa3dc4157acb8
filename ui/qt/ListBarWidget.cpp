/*
 * Places two child widgets where the source's layout puts them and lets the user change the docked
 * width by dragging a strip. A resize passes the new size to the source, and the source's change
 * callback leads back to relayout. A drag takes its limits on press, only moves a line until
 * release, then reports to the source before the width is read back.
 */
#include "ui/qt/ListBarWidget.h"

#include "desktop/shell/ListBarScene.h"
#include "ui/qt/NavigatorWidget.h"
#include "ui/qt/OutlookBarWidget.h"
#include "ui/qt/CheckMenu.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// RECT's right and bottom lie just outside the rectangle, so plain differences give the size: left
// 10 and right 110 make a width of 100.
QRect listbarRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

namespace uiqt {

ListBarWidget::ListBarWidget(listbar::Source& source, QWidget* parent)
    : QWidget(parent), source_(source), bar_(new OutlookBarWidget(source.OutlookBar(), this)),
      navigator_(new NavigatorWidget(source.NavigatorPane(), this))
{
    source_.changed = [this] { relayout(); };
    relayout();
}

// The callback captures this, so it must not stay in the source, which is only referenced here,
// once the widget is gone.
ListBarWidget::~ListBarWidget() { source_.changed = nullptr; }

void ListBarWidget::relayout()
{
    const listbar::Layout l = source_.Describe();
    bar_->setGeometry(listbarRect(l.bar));
    bar_->setVisible(l.barVisible);
    navigator_->setGeometry(listbarRect(l.navigator));
    navigator_->setVisible(l.navigatorVisible);
    // The children repaint even if their geometry is unchanged, since setGeometry alone would then
    // draw nothing new.
    bar_->update();
    navigator_->update();
}

void ListBarWidget::resizeEvent(QResizeEvent*) { source_.SetClientSize(width(), height()); }

void ListBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The splitter strip along the right edge, with the drag line while the user drags it.
    p.fillRect(QRect(width() - kSplitter, 0, kSplitter, height()), palette().mid());
    if (drag_.active())
        p.fillRect(QRect(drag_.at(), 0, 2, height()), palette().shadow());
}

void ListBarWidget::followWidth()
{
    // A stored width below nothing shows no bar rather than a size the widgets cannot take.
    setFixedWidth(std::max(0, source_.DockedWidth()));
    updateGeometry();
}

void ListBarWidget::mousePressEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    if (event->button() != Qt::LeftButton || x < width() - kSplitter) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The limits come from the window the bar is docked in, whose client area stands for the
    // frame's, and are taken to this widget's coordinates.
    const QWidget* frame = window();
    const int left = frame && frame != this ? mapTo(frame, QPoint(0, 0)).x() : 0;
    const int frameWidth = frame ? frame->width() : width();
    int lower = 0, upper = 0;
    source_.SplitterLimits(0, frameWidth, lower, upper);
    // With the bar 20 pixels into the window, limits of 100 and 700 become 80 and 680 here.
    drag_.begin(x, lower - left, upper - left);
    update();
}

void ListBarWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    if (!drag_.active()) {
        setCursor(x >= width() - kSplitter ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    drag_.move(x);
    update();
}

void ListBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_.active()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int dx = drag_.end(static_cast<int>(event->position().x()));
    if (dx != 0)
        source_.SplitterEndTrack(dx);
    // This comes after SplitterEndTrack because it reads the width that call may have changed.
    followWidth();
    update();
}

void ListBarWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // An empty optional means no choice, and the source then gets no command.
    if (const std::optional<int> command = chooseCheckedCommand(this, source_.ContextMenuEntries(), event->globalPos()))
        source_.Command(*command);
}

} // namespace uiqt
