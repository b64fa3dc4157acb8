/*
 * Shows the bands of a coolbar::Source and sends clicks and menu choices back to it. The timer, a
 * button press and a chosen menu command lead to refresh(), which takes a new copy of the bands,
 * places them with layoutBands() and then matches the combo box widgets to them. bands_ and
 * placed_ run in parallel by index. Painting, tool tips and clicks read the same placement, so
 * what is drawn is what is hit. A placement holds rectangles for command buttons but none for
 * separators, so button indexes must be counted without separators.
 */
#include "ui/qt/CoolBarWidget.h"

#include "ui/qt/CheckListCombo.h"
#include "desktop/shell/CoolBarScene.h"

#include <QtCore/QTimer>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtGui/QContextMenuEvent>
#include "ui/qt/CheckMenu.h"
#include <QtWidgets/QToolTip>

namespace uiqt {

namespace {

// Sizes in pixels. bandWidth() reserves the space that layoutBands() and paintEvent() then fill,
// so the three have to change together.
constexpr int kCoolRowHeight = 30;
constexpr int kCoolGripper = 8;
constexpr int kCoolButton = 24;
constexpr int kCoolSeparator = 8;
constexpr int kCoolGap = 4;
constexpr int kCoolComboWidth = 200;
constexpr int kCoolSliderWidth = 120;
constexpr int kCoolEditWidth = 90;

// A button's image; a disabled button's in grey.
QImage coolButtonImage(const coolbar::Button& b)
{
    QImage image(b.imageWidth, b.imageHeight, QImage::Format_ARGB32);
    // The pixels are read row by row with no bounds check: the caller has to make sure that
    // b.image holds width times height of them.
    for (int y = 0; y < b.imageHeight; ++y)
        for (int x = 0; x < b.imageWidth; ++x) {
            QRgb pixel = b.image[static_cast<size_t>(y) * static_cast<size_t>(b.imageWidth) + static_cast<size_t>(x)];
            if (!b.enabled && qAlpha(pixel)) {
                // Lifts the grey into the upper half of the range: black (0) becomes 128 and white
                // (255) becomes 128 + 127 = 255, so the result never overflows. The alpha stays,
                // and wholly transparent pixels are skipped.
                const int grey = 128 + qGray(pixel) / 2;
                pixel = qRgba(grey, grey, grey, qAlpha(pixel));
            }
            image.setPixel(x, y, pixel);
        }
    return image;
}

} // namespace

// The source is kept by reference and must outlive the widget.
CoolBarWidget::CoolBarWidget(coolbar::Source& source, QWidget* parent) : QWidget(parent), source_(source), timer_(new QTimer(this))
{
    // The height is held at sizeHint(), which follows the number of rows; the width takes what the
    // parent's layout gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
    // The model is polled, so a change made elsewhere shows within about half a second. The call
    // below fills the bar before the first tick.
    timer_->start(500);
    refresh();
}

CoolBarWidget::~CoolBarWidget() = default;

// An entry with command 0 is a separator. A band of another kind than the two below, with an empty
// title, two buttons and one separator, takes 8 + 4 + 0 + 4 + 24 + 24 + 8 + 4 = 76 pixels.
int CoolBarWidget::bandWidth(const coolbar::Band& band) const
{
    const QFontMetrics metrics(font());
    int width = kCoolGripper + kCoolGap + metrics.horizontalAdvance(QString::fromStdString(band.title)) + kCoolGap;
    for (const coolbar::Button& b : band.buttons)
        width += b.command ? kCoolButton : kCoolSeparator;
    if (band.kind == coolbar::Band::Layers)
        width += kCoolGap + kCoolComboWidth;
    if (band.kind == coolbar::Band::Ellipses)
        width += kCoolGap + kCoolSliderWidth + kCoolGap + kCoolEditWidth;
    return width + kCoolGap;
}

// Rebuilds placed_ with one entry for each band, in the order of bands_.
void CoolBarWidget::layoutBands()
{
    placed_.clear();
    // A widget narrower than 200 pixels is laid out as if it had 200.
    const int available = std::max(width(), 200);
    int x = 0, row = 0;
    for (const coolbar::Band& band : bands_) {
        const int w = bandWidth(band);
        // A band at the start of a row stays there even when it is too wide, so no empty row comes
        // before it. With 300 available and widths 120, 150 and 90, the first two end at 270; the
        // third would reach 360 and starts row 1.
        if (x > 0 && x + w > available) {
            x = 0;
            ++row;
        }
        Placed p;
        p.band = band.id;
        p.rect = QRect(x, row * kCoolRowHeight, w, kCoolRowHeight);
        const QFontMetrics metrics(font());
        int bx = x + kCoolGripper + kCoolGap + metrics.horizontalAdvance(QString::fromStdString(band.title)) + kCoolGap;
        for (const coolbar::Button& b : band.buttons) {
            // A separator moves the next button along but gets no entry in p.buttons.
            if (!b.command) {
                bx += kCoolSeparator;
                continue;
            }
            // The rectangle is two pixels narrower than the step to the next button, which leaves
            // a gap that belongs to neither.
            p.buttons.emplace_back(b.command, QRect(bx, p.rect.top() + 3, kCoolButton - 2, kCoolButton));
            bx += kCoolButton;
        }
        if (band.kind == coolbar::Band::Layers) {
            const QRect inner = p.rect.adjusted(1, 1, -1, -1);
            // Measured from the last command button's right edge, or from bx in a band without
            // one.
            const int cx = p.buttons.empty() ? bx : p.buttons.back().second.right() + kCoolGap;
            p.combo = QRect(cx + kCoolGap, inner.top() + 3, kCoolComboWidth, inner.height() - 6);
        }
        placed_.push_back(std::move(p));
        x += w;
    }
    const int rows = row + 1;
    // The parent's layout is told only when the row count changes; otherwise each timer tick would
    // ask it to lay out again.
    if (rows != rows_) {
        rows_ = rows;
        updateGeometry();
    }
}

void CoolBarWidget::refresh()
{
    bands_ = source_.DescribeBands();
    // Must come before the combo boxes below, which take their geometry from placed_.
    layoutBands();
    // The combo box windows of the bands: one widget each, in the band's combo place.
    std::map<int, CheckListComboWidget*> keep;
    for (size_t i = 0; i < bands_.size() && i < placed_.size(); ++i) {
        const coolbar::Band& band = bands_[i];
        if (band.kind != coolbar::Band::Layers || !band.combo) continue;
        CheckListComboWidget* w = nullptr;
        // A widget is used again only while its band still has the same box. Taking it out of
        // combos_ marks it as kept.
        if (auto it = combos_.find(band.id); it != combos_.end() && it->second->box() == band.combo) {
            w = it->second;
            combos_.erase(it);
        } else {
            w = new CheckListComboWidget(band.combo, this);
        }
        w->setGeometry(placed_[i].combo);
        w->show();
        w->sync();
        keep[band.id] = w;
    }
    // What is left in combos_ belongs to a band that is gone, has no box now or has a different
    // one.
    for (auto& [id, w] : combos_) delete w;
    combos_ = std::move(keep);
    update();
}

CheckListComboWidget* CoolBarWidget::comboWidget(int band) const
{
    auto it = combos_.find(band);
    return it == combos_.end() ? nullptr : it->second;
}

// One pixel more than the rows need: two rows give 61.
QSize CoolBarWidget::sizeHint() const { return QSize(600, kCoolRowHeight * rows_ + 1); }

void CoolBarWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Places the bands already held, without asking the source; a new width can change the
    // wrapping.
    layoutBands();
    // The combo boxes are child widgets, which repainting does not move, so they are set to their
    // new places here.
    for (size_t i = 0; i < bands_.size() && i < placed_.size(); ++i)
        if (CheckListComboWidget* w = comboWidget(bands_[i].id)) w->setGeometry(placed_[i].combo);
}

void CoolBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    for (size_t i = 0; i < bands_.size() && i < placed_.size(); ++i) {
        const coolbar::Band& band = bands_[i];
        const Placed& where = placed_[i];
        const QRect r = where.rect.adjusted(1, 1, -1, -1);
        // The band's etched edge and its gripper.
        p.setPen(pal.color(QPalette::Mid));
        // With a one-pixel pen drawRect() covers one pixel more to the right and below than its
        // rectangle, hence the -1 here and at the other outlines.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
        // Pairs of a dark and a light dot, three pixels apart. In the first row r runs from 1 to
        // 28, so y takes 7, 10, 13, 16, 19 and 22.
        for (int y = r.top() + 6; y < r.bottom() - 4; y += 3) {
            p.setPen(pal.color(QPalette::Dark));
            p.drawPoint(r.left() + 4, y);
            p.setPen(pal.color(QPalette::Light));
            p.drawPoint(r.left() + 5, y + 1);
        }
        int x = r.left() + kCoolGripper + kCoolGap;
        p.setPen(pal.color(QPalette::WindowText));
        const QString title = QString::fromStdString(band.title);
        p.drawText(QRect(x, r.top(), p.fontMetrics().horizontalAdvance(title) + 1, r.height()), Qt::AlignVCenter, title);
        // Buttons: a raised tile with the button's short name; checked ones look pressed.
        size_t k = 0;
        for (const coolbar::Button& b : band.buttons) {
            if (!b.command)
                continue;
            // k counts command buttons only, as layoutBands() stored them.
            if (k >= where.buttons.size())
                break;
            const QRect br = where.buttons[k++].second;
            p.fillRect(br, b.checked ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button));
            // A checked button swaps the light and dark edges, which makes it look sunken.
            p.setPen(b.checked ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
            p.drawLine(br.topLeft(), br.topRight());
            p.drawLine(br.topLeft(), br.bottomLeft());
            p.setPen(b.checked ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
            p.drawLine(br.bottomLeft(), br.bottomRight());
            p.drawLine(br.topRight(), br.bottomRight());
            // The size test is what coolButtonImage() relies on. An image that fails it gives way
            // to the first two characters of the name.
            if (!b.image.empty() && b.image.size() == static_cast<size_t>(b.imageWidth) * static_cast<size_t>(b.imageHeight)) {
                const QImage image = coolButtonImage(b);
                // Centred: a 16 by 16 image in the 22 by 24 button starts 3 pixels in and 4 down.
                p.drawImage(br.left() + (br.width() - image.width()) / 2, br.top() + (br.height() - image.height()) / 2, image);
            } else {
                p.setPen(b.enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid));
                p.drawText(br, Qt::AlignCenter, QString::fromStdString(b.text).left(2));
            }
        }
        // From here x is the end of the title or of the last command button, where the band's own
        // control begins.
        x = where.buttons.empty() ? x + p.fontMetrics().horizontalAdvance(title) + kCoolGap
                                  : where.buttons.back().second.right() + kCoolGap;
        const QColor field = pal.color(QPalette::Base);
        const QColor disabledText = pal.color(QPalette::Mid);
        // Painted only for a layer band without a box; with one, a child widget from refresh()
        // stands in this place.
        if (band.kind == coolbar::Band::Layers && !band.combo) {
            const QRect combo(x + kCoolGap, r.top() + 4, kCoolComboWidth, r.height() - 8);
            p.fillRect(combo, band.comboEnabled ? field : pal.color(QPalette::Window));
            p.setPen(pal.color(QPalette::Dark));
            p.drawRect(combo.adjusted(0, 0, -1, -1));
            // The drop-down arrow.
            const QRect arrow(combo.right() - 16, combo.top() + 1, 16, combo.height() - 2);
            p.fillRect(arrow, pal.color(QPalette::Button));
            p.setPen(pal.color(QPalette::ButtonText));
            const QPoint c = arrow.center();
            p.drawLine(c + QPoint(-3, -1), c + QPoint(0, 2));
            p.drawLine(c + QPoint(0, 2), c + QPoint(3, -1));
            p.setPen(band.comboEnabled ? pal.color(QPalette::Text) : disabledText);
            // The right margin of 20 keeps the text clear of the 16 pixel arrow.
            p.drawText(combo.adjusted(4, 0, -20, 0), Qt::AlignVCenter, QString::fromStdString(band.comboText));
        } else if (band.kind == coolbar::Band::Ellipses) {
            const QRect track(x + kCoolGap, r.top() + r.height() / 2 - 2, kCoolSliderWidth, 4);
            p.setPen(pal.color(QPalette::Dark));
            p.fillRect(track, pal.color(QPalette::Mid));
            // At least 1, so that the division below is never by zero and the clamp has a valid
            // range.
            const int span = std::max(band.sliderMax, 1);
            // The thumb is 8 wide, so its left edge travels 120 - 8 = 112 pixels: position 25 of
            // 50 gives 112 * 25 / 50 = 56. A position outside the range stops at the nearer end.
            const int tx = track.left() + (track.width() - 8) * std::clamp(band.sliderPos, 0, span) / span;
            const QRect thumb(tx, r.top() + 5, 8, r.height() - 10);
            p.fillRect(thumb, band.controlsEnabled ? pal.color(QPalette::Button) : pal.color(QPalette::Window));
            p.drawRect(thumb.adjusted(0, 0, -1, -1));
            const QRect edit(track.right() + kCoolGap, r.top() + 4, kCoolEditWidth, r.height() - 8);
            p.fillRect(edit, band.controlsEnabled ? field : pal.color(QPalette::Window));
            p.drawRect(edit.adjusted(0, 0, -1, -1));
            p.setPen(band.controlsEnabled ? pal.color(QPalette::Text) : disabledText);
            p.drawText(edit.adjusted(4, 0, -14, 0), Qt::AlignVCenter, QString::fromStdString(band.editText));
        }
    }
}

bool CoolBarWidget::event(QEvent* event)
{
    // A button's tool tip is its name.
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        for (size_t i = 0; i < placed_.size() && i < bands_.size(); ++i) {
            size_t k = 0;
            for (const coolbar::Button& b : bands_[i].buttons) {
                if (!b.command)
                    continue;
                if (k < placed_[i].buttons.size() && placed_[i].buttons[k].second.contains(at)) {
                    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(b.text), this);
                    return true;
                }
                ++k;
            }
        }
        // Away from the buttons a tip still showing is taken down, and the ignored event can go on
        // to the parent widget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CoolBarWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const std::vector<coolbar::MenuEntry> entries = source_.ContextMenuEntries();
    // With nothing to show, the event is left for the parent widget.
    if (entries.empty()) {
        event->ignore();
        return;
    }
    // Closing the menu without a choice leaves the model alone, yet the event still counts as
    // handled.
    if (const std::optional<int> command = chooseCheckedCommand(this, entries, event->globalPos())) {
        source_.ChooseMenuCommand(*command);
        refresh();
    }
    event->accept();
}

void CoolBarWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (const Placed& p : placed_)
        for (const auto& [command, rect] : p.buttons)
            if (rect.contains(at)) {
                source_.PressBandButton(p.band, command);
                // refresh() rebuilds placed_, which both loops are walking, so p, command and rect
                // are dead after it and the return must follow at once.
                refresh();
                return;
            }
    QWidget::mousePressEvent(event);
}

} // namespace uiqt
