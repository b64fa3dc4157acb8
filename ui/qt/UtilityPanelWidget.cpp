#include "ui/qt/UtilityPanelWidget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace uiqt {

namespace {

QRect qtRect(const RECT& r) { return QRect(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)); }

} // namespace

UtilityPanelWidget::UtilityPanelWidget(Model model, QWidget* parent) : QWidget(parent), model_(std::move(model))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("brannock-utility-tabs"));
    follow();
}

int UtilityPanelWidget::modelHeight() const { return model_.height ? model_.height() : 74; }

void UtilityPanelWidget::follow()
{
    // A height below the strip's would leave the tab window no room, not a negative size.
    setFixedHeight(std::max(modelHeight(), 5));
    updateGeometry();
    update();
}

QSize UtilityPanelWidget::sizeHint() const { return QSize(400, std::max(modelHeight(), 5)); }

void UtilityPanelWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RECT tab{}, strip{};
    if (model_.layout)
        model_.layout(width(), height(), tab, strip);
    tabs_->setGeometry(qtRect(tab));
    splitter_ = qtRect(strip);
}

void UtilityPanelWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    // The strip: raised, with the drag line while the user drags it.
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(splitter_.topLeft(), splitter_.topRight());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(splitter_.bottomLeft(), splitter_.bottomRight());
    if (tracking_)
        p.fillRect(QRect(0, dragY_, width(), 2), pal.color(QPalette::Shadow));
}

void UtilityPanelWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !splitter_.contains(at)) {
        QWidget::mousePressEvent(event);
        return;
    }
    tracking_ = true;
    lower_ = std::numeric_limits<int>::min();
    upper_ = std::numeric_limits<int>::max();
    if (limits_) {
        limits_(lower_, upper_);
        if (lower_ > upper_)
            std::swap(lower_, upper_);
    }
    pressY_ = dragY_ = at.y();
    update();
}

void UtilityPanelWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!tracking_) {
        setCursor(splitter_.contains(at) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    dragY_ = clamp(at.y());
    update();
}

int UtilityPanelWidget::clamp(int y) const { return std::clamp(y, lower_, upper_); }

void UtilityPanelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!tracking_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    tracking_ = false;
    const int dy = clamp(static_cast<int>(event->position().y())) - pressY_;
    if (dy != 0 && model_.endTrack)
        model_.endTrack(dy);
    follow();
}

} // namespace uiqt
