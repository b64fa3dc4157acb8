#include "ui/qt/StatusBarWidget.h"

#include "desktop/shell/StatusBarScene.h"
#include "platform/win/WinUser.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

namespace uiqt {

namespace {

constexpr int kStatusRefreshMs = 500;
// The platform's mouse messages the model takes.
constexpr unsigned kStatusMouseMove = WM_MOUSEMOVE, kStatusLButtonUp = WM_LBUTTONUP, kStatusLButtonDblClk = WM_LBUTTONDBLCLK,
                   kStatusRButtonUp = WM_RBUTTONUP, kStatusMButtonUp = WM_MBUTTONUP;
constexpr int kStatusExtentIcon = 3044;
constexpr int kStatusGridIcon = 3056;

QRect statusRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

void paintStatusIcon(QPainter& painter, int icon, const QRect& rect)
{
    painter.save();
    const QRect r = rect.adjusted(1, 1, -2, -2);
    if (icon == kStatusExtentIcon) {
        // A view's extent: a frame with its corners marked.
        painter.setPen(QColor(0, 0, 128));
        painter.drawRect(r);
        painter.fillRect(QRect(r.topLeft(), QSize(4, 4)), QColor(0, 0, 128));
        painter.fillRect(QRect(r.bottomRight() - QPoint(3, 3), QSize(4, 4)), QColor(0, 0, 128));
    } else if (icon == kStatusGridIcon) {
        // The grid: three lines each way.
        painter.setPen(QColor(0, 96, 0));
        for (int k = 0; k < 3; ++k) {
            const int x = r.left() + (r.width() * k) / 2, y = r.top() + (r.height() * k) / 2;
            painter.drawLine(x, r.top(), x, r.bottom());
            painter.drawLine(r.left(), y, r.right(), y);
        }
    } else {
        // An indicator: a tile in a colour of its own with a light mark, so that different
        // indicators tell apart.
        const QColor colour = QColor::fromHsv((icon * 47) % 360, 200, 190);
        painter.setPen(colour.darker(160));
        painter.setBrush(colour);
        painter.drawRoundedRect(r, 3, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(r.center(), 2, 2);
    }
    painter.restore();
}

StatusBarWidget::StatusBarWidget(std::function<statusbar::Scene(int width, int height)> describe, QWidget* parent, Mouse mouse)
    : QWidget(parent), describe_(std::move(describe)), mouse_(std::move(mouse)), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("brannock-statusbar"));
    if (mouse_)
        setMouseTracking(true);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer_->start(kStatusRefreshMs);
    raise();
}

StatusBarWidget::~StatusBarWidget() = default;

bool StatusBarWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Follows the size of the bar it lies over, and stays above the bar's own labels.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

bool StatusBarWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && mouse_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string tip = mouse_(kStatusMouseMove, help->pos().x(), help->pos().y());
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromUtf8(tip.c_str()), this);
        return true;
    }
    return QWidget::event(event);
}

void StatusBarWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!mouse_)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // Moves with a button held are not relayed to the tips; the model is told as the platform would.
    if (event->buttons() == Qt::NoButton)
        mouse_(kStatusMouseMove, at.x(), at.y());
}

void StatusBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mouse_)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const unsigned message = event->button() == Qt::RightButton ? kStatusRButtonUp
                             : event->button() == Qt::MiddleButton ? kStatusMButtonUp
                                                                    : kStatusLButtonUp;
    mouse_(message, at.x(), at.y());
}

void StatusBarWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!mouse_ || event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const QPoint at = event->position().toPoint();
    mouse_(kStatusLButtonDblClk, at.x(), at.y());
    update();
}

void StatusBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The bar measures its panes' texts in its own font (DejaVu Sans, 11 pixels): drawn in it they fit.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    if (!describe_)
        return;
    const statusbar::Scene scene = describe_(width(), height());
    auto holdsText = [&scene](const QRect& pane) {
        for (const statusbar::Item& item : scene.items)
            if (item.icon == 0 && pane.intersects(statusRect(item.left, item.top, item.right, item.bottom)))
                return true;
        return false;
    };
    for (const statusbar::Pane& pane : scene.panes) {
        const QRect r = statusRect(pane.left, pane.top, pane.right, pane.bottom);
        if (r.width() <= 0)
            continue;
        // A sunken pane.
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (pane.enabled && !pane.text.empty() && !holdsText(r)) {
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromUtf8(pane.text.c_str()));
        }
    }
    for (const statusbar::Item& item : scene.items) {
        const QRect r = statusRect(item.left, item.top, item.right, item.bottom);
        if (item.icon != 0) {
            paintStatusIcon(p, item.icon, r);
        } else {
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(r, Qt::AlignCenter, QString::fromUtf8(item.text.c_str()));
        }
    }
}

} // namespace uiqt
