/*
 * Shows a table under a draggable strip, with the height owned by the caller and reached through
 * callbacks. follow reads that height and fixes the widget to it, at construction and after each
 * drag. During a drag only a line moves; the release reports the distance through endTrack_ and
 * then calls follow. The painted empty area shows while the list is hidden, which it is until
 * showRows receives rows.
 */
#include "ui/qt/ListWindowWidget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace uiqt {

ListWindowWidget::ListWindowWidget(std::function<int()> height, std::function<void(int dy)> endTrack, QWidget* parent)
    : QWidget(parent), height_(std::move(height)), endTrack_(std::move(endTrack))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->hide();
    // The list is created before this because resizeEvent uses list_ without a check.
    follow();
}

// Replaces the whole content. An empty vector hides the list, while captions alone still show it
// with just its header.
void ListWindowWidget::showRows(const std::vector<std::vector<std::string>>& rows)
{
    list_->clear();
    if (rows.empty()) {
        list_->hide();
        return;
    }
    QStringList captions;
    for (const std::string& caption : rows.front())
        captions << QString::fromStdString(caption);
    // The captions set the column count: with three captions, a fourth value in a row is not
    // shown, and a shorter row leaves blank cells.
    list_->setColumnCount(static_cast<int>(captions.size()));
    list_->setHeaderLabels(captions);
    QList<QTreeWidgetItem*> items;
    for (size_t r = 1; r < rows.size(); ++r) {
        QStringList values;
        for (const std::string& value : rows[r])
            values << QString::fromStdString(value);
        items << new QTreeWidgetItem(values);
    }
    // The tree takes ownership of the items here, and the clear at the next call deletes them.
    list_->addTopLevelItems(items);
    for (int c = 0; c < list_->columnCount(); ++c)
        list_->resizeColumnToContents(c);
    list_->show();
}

void ListWindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Matches the area paintEvent fills: a widget of 400 by 155 puts the list at (2, 7) with a
    // size of 396 by 146. The clamp keeps a tiny widget from giving negative sizes.
    list_->setGeometry(2, kSplitter + 2, std::max(0, width() - 4), std::max(0, height() - kSplitter - 4));
}

void ListWindowWidget::follow()
{
    // The callback's height excludes the strip, so 150, also the fallback without a callback,
    // makes a widget 155 high.
    const int h = height_ ? height_() : 150;
    setFixedHeight(h + kSplitter);
    updateGeometry();
    update();
}

QSize ListWindowWidget::sizeHint() const { return QSize(400, (height_ ? height_() : 150) + kSplitter); }

void ListWindowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    // The splitter strip: raised, with the drag line while the user drags it.
    const QRect strip(0, 0, width(), kSplitter);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(strip.topLeft(), strip.topRight());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    // The list area below it, sunken and empty: the list window has no content of its own.
    const QRect area(2, kSplitter + 2, width() - 4, height() - kSplitter - 4);
    p.fillRect(area, pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    // A one-pixel outline drawn by drawRect extends one pixel past the given width and height, so
    // the rectangle is shrunk to keep it inside the area.
    p.drawRect(area.adjusted(0, 0, -1, -1));
    if (drag_.active()) {
        p.fillRect(QRect(0, drag_.at(), width(), 2), pal.color(QPalette::Shadow));
    }
}

void ListWindowWidget::mousePressEvent(QMouseEvent* event)
{
    const int y = static_cast<int>(event->position().y());
    if (event->button() == Qt::LeftButton && y < kSplitter) {
        // The widest int range stands for no limit and stays in force when no limits_ function is
        // set.
        int lower = std::numeric_limits<int>::min(), upper = std::numeric_limits<int>::max();
        if (limits_)
            limits_(lower, upper);
        drag_.begin(y, lower, upper);
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ListWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_.active()) {
        setCursor(event->position().y() < kSplitter ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    drag_.move(static_cast<int>(event->position().y()));
    update();
}

void ListWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_.active())
        return;
    const int dy = drag_.end(static_cast<int>(event->position().y()));
    if (dy != 0 && endTrack_)
        endTrack_(dy);
    // Needed even when the strip did not move, as its repaint removes the drag line.
    follow();
}

} // namespace uiqt
