#include "ui/qt/UtilityPanelWidget.h"
#include "ui/qt/TabWindow.h"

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
    SECTabWnd* tabs = model_.tabs ? model_.tabs() : nullptr;
    tabs_ = tabs ? new TabWindow(tabs, this) : new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("brannock-utility-tabs"));
    follow();
}

int UtilityPanelWidget::modelHeight() const { return model_.height ? model_.height() : 74; }

void UtilityPanelWidget::follow()
{
    if (floating_) {
        // Floating, the user sizes the panel with its window's edges.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumHeight(5);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // A height below the strip's would leave the tab window no room, not a negative size.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(std::max(modelHeight(), 5));
    }
    updateGeometry();
    update();
}

QSize UtilityPanelWidget::sizeHint() const
{
    if (floating_ && model_.floatingSize) {
        const SIZE s = model_.floatingSize();
        return QSize(std::max<int>(s.cx, 1), std::max<int>(s.cy, 5));
    }
    return QSize(400, std::max(modelHeight(), 5));
}

void UtilityPanelWidget::setFloating(bool floating)
{
    if (floating == floating_)
        return;
    floating_ = floating;
    known_ = QSize();
    follow();
}

void UtilityPanelWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (floating_) {
        // Until the floating window stands at the panel's floating size its sizes are the
        // docking's; the changes after are the user's, told as a width or a height the panel's
        // sizes keep.
        const QSize now = event->size();
        // Docking again, the window is the main window's before the panel hears of it.
        const bool standsAlone = parentWidget() && parentWidget()->isWindow();
        if (!standsAlone) {
            known_ = QSize();
        } else if (known_.isValid()) {
            if (model_.floatingResized && now.width() != known_.width())
                model_.floatingResized(now.width(), false);
            if (model_.floatingResized && now.height() != known_.height())
                model_.floatingResized(now.height(), true);
            known_ = now;
        } else if (now == sizeHint()) {
            known_ = now;
        }
    }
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
    if (drag_.active())
        p.fillRect(QRect(0, drag_.at(), width(), 2), pal.color(QPalette::Shadow));
}

void UtilityPanelWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !splitter_.contains(at)) {
        QWidget::mousePressEvent(event);
        return;
    }
    int lower = std::numeric_limits<int>::min(), upper = std::numeric_limits<int>::max();
    if (limits_)
        limits_(lower, upper);
    drag_.begin(at.y(), lower, upper);
    update();
}

void UtilityPanelWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!drag_.active()) {
        setCursor(splitter_.contains(at) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    drag_.move(at.y());
    update();
}

void UtilityPanelWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the panel's own face (not its strip, not its tabs) floats or docks it.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !splitter_.contains(at) && !tabs_->geometry().contains(at) && toggleFloating) {
        toggleFloating();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void UtilityPanelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_.active()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int dy = drag_.end(static_cast<int>(event->position().y()));
    if (dy != 0 && model_.endTrack)
        model_.endTrack(dy);
    follow();
}

} // namespace uiqt
