/*
 * Shows a navigator model and forwards mouse input to it; the widget keeps no state beyond a
 * reference to the model. A model change arrives through the changed callback, which schedules a
 * repaint, and paintEvent then asks the model for a fresh Scene. The model must outlive the
 * widget, whose destructor still writes to it.
 */
#include "ui/qt/NavigatorWidget.h"

#include "desktop/shell/NavigatorScene.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {

QRect navigatorRect(const RECT& r)
{
    // RECT excludes its right and bottom edges while QRect's corner constructor includes them,
    // hence the -1: left 10, right 20 gives columns 10 to 19, width 10.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).normalized();
}

} // namespace

namespace uiqt {

NavigatorWidget::NavigatorWidget(navigator::Source& source, QWidget* parent) : QWidget(parent), source_(source)
{
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    source_.changed = [this] {
        const QString caption = QString::fromStdString(source_.Caption());
        if (accessibleName() != caption)
            setAccessibleName(caption);
        update();
    };
}

// The callback captures this, so it must be gone before the widget is.
NavigatorWidget::~NavigatorWidget() { source_.changed = nullptr; }

void NavigatorWidget::resizeEvent(QResizeEvent*) { source_.SetClientSize(width(), height()); }

void NavigatorWidget::paintEvent(QPaintEvent*)
{
    const navigator::Scene s = source_.Paint();
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(s.background));
    if (s.thumbPixels && s.thumbWidth > 0 && s.thumbHeight > 0) {
        // QImage wraps the model's pixels without copying them, at 4 bytes each: a width of 100
        // means 400 bytes per row.
        const QImage image(reinterpret_cast<const uchar*>(s.thumbPixels), s.thumbWidth, s.thumbHeight, s.thumbWidth * 4,
                           QImage::Format_RGB32);
        p.drawImage(QRect(0, 0, s.side, s.side), image);
        if (s.frameShown) {
            // The frame is inverted into the picture: a ring 3 pixels wide.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            const QRect outer = navigatorRect(s.frame);
            // Cutting out the inside inverts each ring pixel just once; four overlapping bars
            // would flip the corners back. A frame 6 pixels wide or less has no inside and is
            // inverted whole.
            QRegion ring = QRegion(outer) - QRegion(outer.adjusted(3, 3, -3, -3));
            for (const QRect& r : ring) p.fillRect(r, Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    if (s.dragShown) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(navigatorRect(s.drag));
    }
}

void NavigatorWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    source_.MousePress(POINT{at.x(), at.y()});
}

void NavigatorWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Qt keeps sending moves to the pressed widget when the pointer leaves it, so the model is
    // told whether the point is inside.
    source_.MouseMove(POINT{at.x(), at.y()}, rect().contains(at));
    setCursor(source_.CursorId() == 126 ? Qt::SizeAllCursor : Qt::CrossCursor);
}

void NavigatorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    source_.MouseRelease(POINT{at.x(), at.y()}, rect().contains(at));
}

void NavigatorWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    source_.MouseDoubleClick(POINT{at.x(), at.y()});
}

} // namespace uiqt
