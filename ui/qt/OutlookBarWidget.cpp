#include "ui/qt/OutlookBarWidget.h"

#include "desktop/shell/OutlookScene.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {

QRect outlookRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QColor outlookIconColour(int id)
{
    return QColor::fromHsv((id * 47) % 360, 150, 200);
}

// Colours of the bar (the system's button colours).
const QColor kOutlookBackground(128, 128, 128);
const QColor kOutlookFace(212, 208, 200);
const QColor kOutlookHighlight(255, 255, 255);
const QColor kOutlookDark(64, 64, 64);
const QColor kOutlookText(255, 255, 255);

void outlookFrame3d(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void outlookArrow(QPainter& p, const QRect& r, bool up, bool held)
{
    p.fillRect(r, kOutlookFace);
    outlookFrame3d(p, r, held ? kOutlookDark : kOutlookHighlight, held ? kOutlookHighlight : kOutlookDark);
    const QPointF c = QRectF(r).center() + (held ? QPointF(1, 1) : QPointF(0, 0));
    const double s = r.width() / 4.0;
    QPolygonF tri;
    if (up)
        tri << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2) << QPointF(c.x(), c.y() - s / 2);
    else
        tri << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2) << QPointF(c.x(), c.y() + s / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(tri);
    p.setBrush(Qt::NoBrush);
}

} // namespace

namespace uiqt {

void paintOutlookPicture(QPainter& p, const QRect& r, const outlook::Picture* picture)
{
    if (!picture || r.isEmpty()) return;
    if (!picture->pixels.empty() && picture->width > 0 && picture->height > 0 &&
        picture->pixels.size() >= static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
        QImage image(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                     picture->width * 4, picture->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        p.drawImage(r, image);
        if (picture->alpha) return;
        p.setPen(kOutlookDark);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    // A drawn sign: a rounded tile in the icon's colour with a mark; documents get a folded page.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF f = QRectF(r).adjusted(1, 1, -1, -1);
    if (picture->resourceIcon == 9001) {
        QPolygonF page;
        const double fold = f.width() / 3;
        page << f.topLeft() << QPointF(f.right() - fold, f.top()) << QPointF(f.right(), f.top() + fold) << f.bottomRight()
             << f.bottomLeft();
        p.setPen(QPen(kOutlookDark, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(page);
    } else {
        const QColor c = outlookIconColour(picture->resourceIcon);
        p.setPen(QPen(c.darker(160), 1));
        p.setBrush(c);
        p.drawRoundedRect(f, f.width() / 5, f.width() / 5);
        p.setPen(QPen(Qt::white, std::max(1.0, f.width() / 10)));
        const QPointF m = f.center();
        const double s = f.width() / 4;
        switch (picture->resourceIcon % 4) {
        case 0: p.drawLine(QPointF(m.x() - s, m.y()), QPointF(m.x() + s, m.y())); p.drawLine(QPointF(m.x(), m.y() - s), QPointF(m.x(), m.y() + s)); break;
        case 1: p.drawEllipse(m, s, s); break;
        case 2: p.drawRect(QRectF(m.x() - s, m.y() - s, 2 * s, 2 * s)); break;
        default: p.drawLine(QPointF(m.x() - s, m.y() + s), QPointF(m.x() + s, m.y() - s)); break;
        }
    }
    p.restore();
}

OutlookBarWidget::OutlookBarWidget(outlook::Source& source, QWidget* parent)
    : QWidget(parent), source_(source), repeat_(new QTimer(this)), slide_(new QTimer(this))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    source_.SetTextMeasure([this](const std::string& text, int wrap) {
        const QFontMetrics fm(font());
        const QString t = QString::fromUtf8(text.c_str());
        if (wrap <= 0) return SIZE{fm.horizontalAdvance(t), fm.height()};
        const QRect r = fm.boundingRect(QRect(0, 0, wrap, 10000), Qt::AlignHCenter | Qt::TextWordWrap, t);
        return SIZE{r.width(), r.height()};
    });
    source_.changed = [this] {
        update();
        if (source_.Sliding() && !slide_->isActive()) slide_->start(source_.SlidePause());
    };
    repeat_->setInterval(300);
    connect(repeat_, &QTimer::timeout, this, [this] { source_.RepeatTick(); });
    // Each slide step is painted at once, so the buttons move even while the loop is busy.
    connect(slide_, &QTimer::timeout, this, [this] {
        if (!source_.SlideTick()) slide_->stop();
        repaint();
    });
    source_.EnableSlide(true);
    // A press takes the keyboard focus.
    setFocusPolicy(Qt::ClickFocus);
}

OutlookBarWidget::~OutlookBarWidget()
{
    source_.EnableSlide(false);
    source_.changed = nullptr;
    source_.SetTextMeasure(nullptr);
}

bool OutlookBarWidget::event(QEvent* event)
{
    // A held folder button or scroll arrow keeps the keyboard to itself: shortcuts and keys other
    // than Escape are swallowed until the button is let go.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) && source_.DropsKeys() &&
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OutlookBarWidget::resizeEvent(QResizeEvent*) { source_.SetClientSize(width(), height()); }

void OutlookBarWidget::paintEvent(QPaintEvent*)
{
    const outlook::Scene s = source_.Describe();
    QPainter p(this);
    p.fillRect(rect(), kOutlookBackground);
    p.save();
    QRegion clip(outlookRect(s.itemArea));
    if (s.upArrow) clip -= QRegion(outlookRect(s.upRect));
    if (s.downArrow) clip -= QRegion(outlookRect(s.downRect));
    p.setClipRegion(clip);
    for (const outlook::ItemPaint& item : s.items) {
        const QRect icon = outlookRect(item.icon);
        if (item.picture) paintOutlookPicture(p, icon, item.picture);
        if (item.hot && item.picture) {
            const QRect f = icon.adjusted(-2, -2, 1, 1);
            outlookFrame3d(p, f, item.pressed ? kOutlookDark : kOutlookFace, item.pressed ? kOutlookFace : kOutlookDark);
        }
        p.setPen(kOutlookText);
        const QString text = QString::fromUtf8(item.text.c_str());
        if (s.smallIcons)
            p.drawText(outlookRect(item.label), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        else
            p.drawText(outlookRect(item.label), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    p.restore();
    if (s.upArrow) outlookArrow(p, outlookRect(s.upRect), true, s.upHeld);
    if (s.downArrow) outlookArrow(p, outlookRect(s.downRect), false, s.downHeld);
    // During a slide the part of the band behind the moving buttons shows the old item area.
    if (s.sliding) p.fillRect(outlookRect(s.slideCover), kOutlookBackground);
    // The folder buttons come last: while they slide they pass over the item area.
    for (const outlook::FolderButton& b : s.folders) {
        QRect r = outlookRect(b.rect);
        // The top line in the folder-edge colour (one pixel in while pressed), then the frames:
        // raised, highlight over folder edge; pressed, dark edge over highlight and inside it
        // folder edge over face. The hot button's bottom and right edges are deeper: the outer
        // line in the dark edge colour, the inner one in the folder edge colour.
        p.setPen(kOutlookBackground);
        p.drawLine(QPoint(r.left() + (b.pressed ? 1 : 0), r.top()), r.topRight());
        r.setTop(r.top() + 1);
        p.fillRect(r, kOutlookFace);
        if (b.pressed) {
            outlookFrame3d(p, r, kOutlookDark, kOutlookHighlight);
            outlookFrame3d(p, r.adjusted(1, 1, -1, -1), kOutlookBackground, kOutlookFace);
        } else {
            outlookFrame3d(p, r, kOutlookHighlight, b.hot ? kOutlookDark : kOutlookBackground);
            if (b.hot) {
                const QRect inner = r.adjusted(1, 1, -1, -1);
                p.setPen(kOutlookBackground);
                p.drawLine(inner.bottomLeft(), inner.bottomRight());
                p.drawLine(inner.topRight(), inner.bottomRight());
            }
        }
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(b.name.c_str()));
    }
}

void OutlookBarWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    source_.MousePress(POINT{at.x(), at.y()});
    repeat_->start();
}

void OutlookBarWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    source_.MouseMove(POINT{at.x(), at.y()});
    // The hand over folder buttons; the window's own cursor elsewhere.
    if (source_.CursorAt(POINT{at.x(), at.y()}) != 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void OutlookBarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    repeat_->stop();
    const QPoint at = event->position().toPoint();
    source_.MouseRelease(POINT{at.x(), at.y()});
}

void OutlookBarWidget::leaveEvent(QEvent*) { source_.MouseLeave(); }

} // namespace uiqt
