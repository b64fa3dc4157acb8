#include "ui/qt/StatusBarWidget.h"

#include "desktop/shell/StatusBarScene.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>

namespace uiqt {

namespace {

constexpr int kStatusRefreshMs = 500;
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

StatusBarWidget::StatusBarWidget(std::function<statusbar::Scene(int width, int height)> describe, QWidget* parent)
    : QWidget(parent), describe_(std::move(describe)), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("brannock-statusbar"));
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
