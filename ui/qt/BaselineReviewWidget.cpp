/*
 * Shows a list of rows above a page preview of the row last opened, as two panes of a vertical
 * splitter. The panes turn mouse, wheel and key input into calls on the widget, which keeps the
 * selection, page size and scroll ranges, while rows and pages are drawn by the model. Opening a
 * row has the model load its detail, fits the pages, resets the preview's scrolling and then calls
 * the callback. Drawing and hit testing both work from the scroll bar positions and the line
 * height measured in the constructor. After the model's row count changes, rowsChanged must be
 * called to bring selection and range back in line.
 */
#include "ui/qt/BaselineReviewWidget.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/CairoDriver.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>

namespace uiqt {

class BaselineReviewWidget::RowsView : public DrawView {
public:
    explicit RowsView(BaselineReviewWidget& owner) : owner_(owner)
    {
        setFocusPolicy(Qt::StrongFocus);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        setFocus();
        // Off the rows rowAt gives -1, which selectRow ignores, so such a click only takes the
        // focus.
        if (e->button() == Qt::LeftButton) owner_.selectRow(owner_.rowAt(e->position().toPoint().y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        const int row = owner_.rowAt(e->position().toPoint().y());
        if (row < 0) return;
        owner_.selectRow(row);
        owner_.openSelected();
    }
    // The empty overrides keep the base view's own handling of these events from running.
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent* e) override
    {
        QScrollBar* bar = verticalScrollBar();
        // A wheel notch is 120 units and moves three lines. With a line height of 16, a delta of
        // 240 lowers the value by 2 * 3 * 16 = 96.
        bar->setValue(bar->value() - e->angleDelta().y() / 120 * 3 * owner_.lineHeight_);
        e->accept();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        DrawView::resizeEvent(e);
        owner_.updateRowRange();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const int count = static_cast<int>(owner_.model_.RowCount());
        switch (e->key()) {
        // With no rows selected_ is -1, so Up asks for row 0 and Down for row -1. selectRow turns
        // both down.
        case Qt::Key_Up: owner_.selectRow(std::max(0, owner_.selected_ - 1)); break;
        case Qt::Key_Down: owner_.selectRow(std::min(count - 1, owner_.selected_ + 1)); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: owner_.openSelected(); break;
        // Returns before accept, so a key not used here can go on to the parent.
        default: e->ignore(); return;
        }
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent*) override {}
    // The selection band has another colour without the focus, so a change of focus needs a
    // repaint.
    void focusInEvent(QFocusEvent*) override { viewport()->update(); }
    void focusOutEvent(QFocusEvent*) override { viewport()->update(); }

private:
    BaselineReviewWidget& owner_;
};

class BaselineReviewWidget::PagesView : public DrawView {
public:
    explicit PagesView(BaselineReviewWidget& owner) : owner_(owner)
    {
        setFocusPolicy(Qt::StrongFocus);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    }

protected:
    void mousePressEvent(QMouseEvent*) override { setFocus(); }
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent* e) override
    {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() - e->angleDelta().y() / 120 * 3 * std::max(1, owner_.lineHeight_));
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        QScrollBar* bar = verticalScrollBar();
        switch (e->key()) {
        // A page number past the end is clamped by showPage.
        case Qt::Key_PageDown: owner_.showPage(owner_.topPage() + 1); break;
        case Qt::Key_PageUp: owner_.showPage(std::max(0, owner_.topPage() - 1)); break;
        case Qt::Key_Down: bar->setValue(bar->value() + std::max(1, owner_.lineHeight_)); break;
        case Qt::Key_Up: bar->setValue(bar->value() - std::max(1, owner_.lineHeight_)); break;
        case Qt::Key_Home: bar->setValue(0); break;
        case Qt::Key_End: bar->setValue(bar->maximum()); break;
        default: e->ignore(); return;
        }
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent*) override {}
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void resizeEvent(QResizeEvent* e) override
    {
        DrawView::resizeEvent(e);
        owner_.updatePageRange();
    }

private:
    BaselineReviewWidget& owner_;
};

BaselineReviewWidget::BaselineReviewWidget(BaselineReviewModel& model, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), model_(model)
{
    // The splitter becomes the parent of both views through addWidget and deletes them, so the
    // plain pointers here do not own them.
    rows_ = new RowsView(*this);
    pages_ = new PagesView(*this);
    rows_->setPainter([this](CDC& dc, const CRect& client) { drawRows(dc, client); });
    pages_->setPainter([this](CDC& dc, const CRect& client) { drawPages(dc, client); });
    addWidget(rows_);
    addWidget(pages_);
    setStretchFactor(0, 1);
    setStretchFactor(1, 3);
    setChildrenCollapsible(false);

    // The report font's line and the screen's resolution, measured on the raster the views draw on.
    auto bits = std::make_shared<Bitmap>();
    // One pixel is enough, as this raster is only asked for font and device measurements.
    bits->width = bits->height = 1;
    bits->pixels.assign(1, 0xFFFFFF);
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    // Kept at 1 or more because rowAt divides by it.
    lineHeight_ = std::max(1, model_.LineHeight(&dc));
    dpiX_ = dc.GetDeviceCaps(LOGPIXELSX);
    dpiY_ = dc.GetDeviceCaps(LOGPIXELSY);
    pageWidth_ = static_cast<int>(kPaperWidth * dpiX_ + 0.5);
    pageHeight_ = static_cast<int>(kPaperHeight * dpiY_ + 0.5);
    // Comes last because the scroll range is computed from the line height.
    rowsChanged();
}

DrawView* BaselineReviewWidget::rowsView() const { return rows_; }
DrawView* BaselineReviewWidget::pagesView() const { return pages_; }

// Brings the selection back into range: row 4 of 5 becomes row 2 when three rows are left, and -1
// when none are. Rows appearing in an empty list select row 0.
void BaselineReviewWidget::rowsChanged()
{
    const int count = static_cast<int>(model_.RowCount());
    if (selected_ >= count) selected_ = count - 1;
    if (selected_ < 0 && count > 0) selected_ = 0;
    updateRowRange();
}

void BaselineReviewWidget::updateRowRange()
{
    // The 4 is a border of 2 above and 2 below the rows. rowAt, selectRow and drawRows count on
    // the same 2 at the top.
    const int total = 4 + static_cast<int>(model_.RowCount()) * lineHeight_;
    const int viewH = rows_->viewport()->height();
    rows_->setScrollRange(0, std::max(0, total - viewH), std::max(1, viewH));
    rows_->viewport()->update();
}

void BaselineReviewWidget::selectRow(int row)
{
    const int count = static_cast<int>(model_.RowCount());
    if (row < 0 || row >= count || row == selected_) return;
    selected_ = row;
    // The selected row is scrolled into the view.
    QScrollBar* bar = rows_->verticalScrollBar();
    const int top = 2 + row * lineHeight_, viewH = rows_->viewport()->height();
    if (top < bar->value()) bar->setValue(top - 2);
    else if (top + lineHeight_ > bar->value() + viewH) bar->setValue(top + lineHeight_ + 2 - viewH);
    rows_->viewport()->update();
}

int BaselineReviewWidget::openSelected()
{
    if (selected_ < 0 || selected_ >= static_cast<int>(model_.RowCount())) return -1;
    const int result = model_.OpenDetail(static_cast<std::size_t>(selected_));
    // Set back to the plain paper height first, since the detail opened before may have made the
    // pages taller.
    pageHeight_ = static_cast<int>(kPaperHeight * dpiY_ + 0.5);
    if (model_.HasDetail()) {
        auto bits = std::make_shared<Bitmap>();
        bits->width = bits->height = 1;
        bits->pixels.assign(1, 0xFFFFFF);
        CDC printer;
        printer.CreateFromDriver(gdi::MakeRasterDriver(bits, kPrintDpi));
        // The lines per page are fitted at print resolution, to the paper height less both
        // margins, so the preview breaks pages by the printer's measure.
        model_.FitPage(&printer, static_cast<int>((kPaperHeight - 2 * kMargin) * kPrintDpi + 0.5));
        const int marginY = static_cast<int>(kMargin * dpiY_ + 0.5);
        // That many lines can need more room at the screen's line height, so the sheet grows when
        // they do.
        pageHeight_ = std::max(pageHeight_, model_.LinesPerPage() * lineHeight_ + 2 * marginY);
    }
    updatePageRange();
    pages_->verticalScrollBar()->setValue(0);
    pages_->viewport()->update();
    // Called last, when the preview is already up to date, and also when the model has no detail.
    if (opened_) opened_(selected_, result);
    return result;
}

int BaselineReviewWidget::rowAt(int y) const
{
    y += rows_->verticalScrollBar()->value();
    const int row = (y - 2) / lineHeight_;
    // The test for y >= 2 is needed because division rounds towards zero: y = 1 would otherwise
    // count as row 0.
    return y >= 2 && row < static_cast<int>(model_.RowCount()) ? row : -1;
}

void BaselineReviewWidget::updatePageRange()
{
    const int pages = model_.HasDetail() ? model_.PageCount() : 0;
    // Each page has a gap above it, and one more gap follows the last page.
    const int total = pages > 0 ? pages * (pageHeight_ + kGap) + kGap : 0;
    const int viewH = pages_->viewport()->height(), viewW = pages_->viewport()->width();
    const int width = pages > 0 ? pageWidth_ + 2 * kGap : 0;
    pages_->setScrollRange(std::max(0, width - viewW), std::max(0, total - viewH), std::max(1, viewH));
    pages_->viewport()->update();
}

void BaselineReviewWidget::showPage(int page)
{
    const int pages = model_.HasDetail() ? model_.PageCount() : 0;
    if (pages <= 0) return;
    page = std::clamp(page, 0, pages - 1);
    pages_->verticalScrollBar()->setValue(page * (pageHeight_ + kGap));
}

int BaselineReviewWidget::topPage() const
{
    // Inverse of the position set by showPage. Part way down a page it still gives that page's
    // number.
    return pages_->verticalScrollBar()->value() / (pageHeight_ + kGap);
}

void BaselineReviewWidget::drawRows(CDC& dc, const CRect& client)
{
    const int top = 2 - rows_->verticalScrollBar()->value();
    if (selected_ >= 0) {
        const CRect band(client.left, top + selected_ * lineHeight_, client.right, top + (selected_ + 1) * lineHeight_);
        dc.FillSolidRect(&band, rows_->hasFocus() ? RGB(204, 224, 255) : RGB(228, 228, 228));
    }
    model_.DrawRows(&dc, static_cast<int>(kMargin * dpiX_ + 0.5), top);
}

void BaselineReviewWidget::drawPages(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(&client, RGB(160, 160, 160));
    if (!model_.HasDetail()) return;
    const int scrollY = pages_->verticalScrollBar()->value(), scrollX = pages_->horizontalScrollBar()->value();
    const int marginX = static_cast<int>(kMargin * dpiX_ + 0.5), marginY = static_cast<int>(kMargin * dpiY_ + 0.5);
    const int left = kGap - scrollX;
    for (int page = 0, count = model_.PageCount(); page < count; ++page) {
        const int top = kGap + page * (pageHeight_ + kGap) - scrollY;
        // Pages run downwards, so the first one below the area ends the loop, while those above it
        // are only skipped.
        if (top >= client.bottom) break;
        if (top + pageHeight_ <= client.top) continue;
        const CRect sheet(left, top, left + pageWidth_, top + pageHeight_);
        dc.FillSolidRect(&sheet, RGB(255, 255, 255));
        // The clip keeps a page's text on its own sheet. It must be undone before the next page,
        // whose sheet lies outside it.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(&sheet);
        model_.DrawPage(&dc, page, left + marginX, top + marginY);
        dc.RestoreDC(saved);
    }
}

}  // namespace uiqt
