// The review widget of processed baselines over a model that records what it is asked: rows drawn
// with the selection band behind them, a click selecting and a double click or Return opening a
// row, the document's pages as sheets under one another at the model's page height, scrolled a
// page at a time; the template model forwarding to a window class (offscreen).
#include "ui/qt/BaselineReviewWidget.h"

#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include <string>
#include <utility>
#include <vector>

namespace baseline_review_widget_test {

constexpr int kLine = 20;

// Draws a 10-pixel black square at each page's text corner and a 6-pixel one at each row's start.
class RecordingReviewModel : public uiqt::BaselineReviewModel {
public:
    std::size_t RowCount() const override { return rows; }
    int DrawRows(CDC* dc, int left, int top) const override
    {
        rowCorners.emplace_back(left, top);
        for (std::size_t i = 0; i < rows; ++i) dc->FillSolidRect(left, top + static_cast<int>(i) * kLine + 7, 6, 6, RGB(0, 0, 0));
        return static_cast<int>(rows);
    }
    int LineHeight(CDC*) const override { return kLine; }
    int OpenDetail(std::size_t row) override
    {
        opened.push_back(static_cast<int>(row));
        open = true;
        return row == 2 ? -1 : 1000;
    }
    bool HasDetail() const override { return open; }
    void FitPage(CDC* dc, int height) override
    {
        fitted.push_back(height);
        fitDpi = dc->GetDeviceCaps(LOGPIXELSY);
        lines = height / 56;
    }
    int LinesPerPage() const override { return lines; }
    int PageCount() const override { return pages; }
    int DrawPage(CDC* dc, int page, int left, int top) const override
    {
        drawn.push_back({page, left, top});
        dc->FillSolidRect(left, top, 10, 10, RGB(0, 0, 0));
        return 0;
    }

    std::size_t rows = 3;
    int pages = 3;
    bool open = false;
    int lines = 60;
    std::vector<int> opened, fitted;
    int fitDpi = 0;
    mutable std::vector<std::pair<int, int>> rowCorners;
    struct Drawn {
        int page, left, top;
    };
    mutable std::vector<Drawn> drawn;
};

QRgb At(uiqt::DrawView* view, int x, int y) { return view->viewport()->grab().toImage().pixel(x, y) & 0xFFFFFFu; }

TEST(BaselineReviewWidget, RowsAreSelectedAndOpened)
{
    RecordingReviewModel model;
    uiqt::BaselineReviewWidget widget(model);
    std::vector<std::pair<int, int>> answers;
    widget.setOpenedCallback([&](int row, int result) { answers.emplace_back(row, result); });
    widget.resize(900, 700);
    widget.show();
    QCoreApplication::processEvents();
    uiqt::DrawView* rows = widget.rowsView();

    // The first row is selected; the rows start half an inch in, two pixels down.
    EXPECT_EQ(widget.selectedRow(), 0);
    ASSERT_FALSE(model.rowCorners.empty());
    EXPECT_EQ(model.rowCorners.back(), std::make_pair(48, 2));
    EXPECT_EQ(At(rows, 48 + 3, 2 + kLine + 10), 0x000000u);   // row 1's mark
    EXPECT_NE(At(rows, 300, 2 + 10), 0xFFFFFFu);              // the selection band behind row 0
    EXPECT_EQ(At(rows, 300, 2 + kLine + 10), 0xFFFFFFu);

    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(300, 2 + kLine + 3));
    EXPECT_EQ(widget.selectedRow(), 1);
    EXPECT_EQ(At(rows, 300, 2 + 10), 0xFFFFFFu);
    EXPECT_NE(At(rows, 300, 2 + kLine + 10), 0xFFFFFFu);
    // Below the last row nothing is selected and nothing opens.
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, QPoint(300, 2 + 3 * kLine + 5));
    EXPECT_EQ(widget.selectedRow(), 1);
    EXPECT_TRUE(model.opened.empty());

    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, QPoint(300, 2 + 2 * kLine + 5));
    EXPECT_EQ(widget.selectedRow(), 2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(2, -1));  // a document cut short is told to the owner

    rows->setFocus();
    QTest::keyClick(rows->viewport(), Qt::Key_Up);
    QTest::keyClick(rows->viewport(), Qt::Key_Return);
    EXPECT_EQ(model.opened, (std::vector<int>{2, 1}));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::make_pair(1, 1000));

    // More rows than the view holds: a selected row is scrolled into the view, a click takes the
    // row under it there.
    model.rows = 40;
    widget.rowsChanged();
    QScrollBar* bar = rows->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 4 + 40 * kLine - rows->viewport()->height());
    widget.selectRow(39);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_EQ(widget.selectedRow(), (5 + bar->value() - 2) / kLine);
    EXPECT_LT(widget.selectedRow(), 39);
    widget.selectRow(0);
    EXPECT_EQ(bar->value(), 0);

    // Rows taken away: the selection stays in range; without rows nothing opens.
    model.rows = 1;
    widget.rowsChanged();
    EXPECT_EQ(widget.selectedRow(), 0);
    model.rows = 0;
    widget.rowsChanged();
    EXPECT_EQ(widget.selectedRow(), -1);
    EXPECT_EQ(widget.openSelected(), -1);
    EXPECT_EQ(model.opened.size(), 2u);
}

TEST(BaselineReviewWidget, PagesAreSheetsScrolledAPageAtATime)
{
    RecordingReviewModel model;
    uiqt::BaselineReviewWidget widget(model);
    widget.resize(900, 800);
    widget.show();
    QCoreApplication::processEvents();
    uiqt::DrawView* pages = widget.pagesView();
    EXPECT_EQ(At(pages, 20, 20), 0xA0A0A0u);  // no document: grey only
    EXPECT_TRUE(model.drawn.empty());

    ASSERT_EQ(widget.openSelected(), 1000);
    QCoreApplication::processEvents();
    // Laid out as a printer's letter page (10 inches inside half-inch margins at 300 dots an inch);
    // the sheet at the screen's 96 dots an inch, grown to the page's 53 lines of 20 pixels.
    EXPECT_EQ(model.fitted, (std::vector<int>{3000}));
    EXPECT_EQ(model.fitDpi, 300);
    EXPECT_EQ(widget.pageWidth(), 816);
    EXPECT_EQ(widget.pageHeight(), 53 * kLine + 96);
    EXPECT_EQ(pages->verticalScrollBar()->maximum(), 3 * (1156 + 12) + 12 - pages->viewport()->height());

    model.drawn.clear();
    const QImage first = pages->viewport()->grab().toImage();
    ASSERT_FALSE(model.drawn.empty());
    EXPECT_EQ(model.drawn.front().page, 0);
    EXPECT_EQ(model.drawn.front().left, 12 + 48);
    EXPECT_EQ(model.drawn.front().top, 12 + 48);
    for (const auto& d : model.drawn) EXPECT_EQ(d.page, 0);  // page 1 starts below the view
    EXPECT_EQ(first.pixel(5, 5) & 0xFFFFFFu, 0xA0A0A0u);       // the grey around the sheet
    EXPECT_EQ(first.pixel(30, 30) & 0xFFFFFFu, 0xFFFFFFu);     // the sheet's margin
    EXPECT_EQ(first.pixel(65, 65) & 0xFFFFFFu, 0x000000u);     // the page's text corner

    // Page Down shows the next sheet at the top, Page Up goes back; the wheel scrolls three lines.
    pages->setFocus();
    QTest::keyClick(pages->viewport(), Qt::Key_PageDown);
    EXPECT_EQ(widget.topPage(), 1);
    EXPECT_EQ(pages->verticalScrollBar()->value(), 1168);
    model.drawn.clear();
    pages->viewport()->grab();
    ASSERT_FALSE(model.drawn.empty());
    EXPECT_EQ(model.drawn.front().page, 1);
    EXPECT_EQ(model.drawn.front().top, 12 + 48);
    QTest::keyClick(pages->viewport(), Qt::Key_PageUp);
    EXPECT_EQ(pages->verticalScrollBar()->value(), 0);
    widget.showPage(7);  // past the last: the last page
    EXPECT_EQ(pages->verticalScrollBar()->value(), 2 * 1168);
    EXPECT_EQ(widget.topPage(), 2);
    QTest::keyClick(pages->viewport(), Qt::Key_Home);
    EXPECT_EQ(pages->verticalScrollBar()->value(), 0);
}

// A window class with the review window's operations: the template model forwards to them.
struct FakeReviewWindow {
    std::vector<int> Rows() const { return {1, 2}; }
    int DrawRows(CDC*, int left, int top) const { return left + top; }
    static int LineHeight(CDC*) { return 17; }
    int OpenDetail(std::size_t row) { return lastOpened = static_cast<int>(row); }
    bool HasDetail() const { return lastOpened >= 0; }
    void FitPage(CDC*, int height) { fitted = height; }
    int LinesPerPage() const { return 50; }
    int PageCount() const { return 4; }
    int DrawPage(CDC*, int page, int left, int top) const { return page * 100 + left + top; }
    int lastOpened = -1, fitted = 0;
};

TEST(BaselineReviewWidget, TheTemplateModelForwardsToTheWindow)
{
    FakeReviewWindow window;
    uiqt::BaselineReviewModelOf<FakeReviewWindow> model(window);
    EXPECT_EQ(model.RowCount(), 2u);
    EXPECT_EQ(model.DrawRows(nullptr, 3, 4), 7);
    EXPECT_EQ(model.LineHeight(nullptr), 17);
    EXPECT_FALSE(model.HasDetail());
    EXPECT_EQ(model.OpenDetail(1), 1);
    EXPECT_TRUE(model.HasDetail());
    model.FitPage(nullptr, 960);
    EXPECT_EQ(window.fitted, 960);
    EXPECT_EQ(model.LinesPerPage(), 50);
    EXPECT_EQ(model.PageCount(), 4);
    EXPECT_EQ(model.DrawPage(nullptr, 2, 5, 6), 211);
}

}  // namespace baseline_review_widget_test
