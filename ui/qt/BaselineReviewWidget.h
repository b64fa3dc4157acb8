#pragma once
// The review window of processed baselines as the front end shows it: the summary rows above, one
// line each (scrolled when they are more than the view holds), and the detail document of the opened row below, its pages as sheets of paper one
// under the other. Both are drawn by the review window's model through the device context of a
// draw view; a click selects a row, a double click or Return opens its document.
#include "ui/qt/DrawView.h"

#include <QtWidgets/QSplitter>

#include <cstddef>
#include <functional>

class CDC;

namespace uiqt {

// What the widget shows: the review window's rows and its detail document in pages.
class BaselineReviewModel {
public:
    virtual ~BaselineReviewModel() = default;
    virtual std::size_t RowCount() const = 0;
    // Draws every row from (left, top), one line of LineHeight each.
    virtual int DrawRows(CDC* dc, int left, int top) const = 0;
    virtual int LineHeight(CDC* dc) const = 0;
    // Opens the row's document (the length, or -1 when it could not be written whole).
    virtual int OpenDetail(std::size_t row) = 0;
    virtual bool HasDetail() const = 0;
    // Lays the document out into pages of the height (device units of the device).
    virtual void FitPage(CDC* dc, int height) = 0;
    virtual int LinesPerPage() const = 0;
    virtual int PageCount() const = 0;
    virtual int DrawPage(CDC* dc, int page, int left, int top) const = 0;
};

// The model of a review window class that has these operations under the same names (the
// baseline library's review window); the window is not owned.
template <class Window>
class BaselineReviewModelOf : public BaselineReviewModel {
public:
    explicit BaselineReviewModelOf(Window& window) : window_(window) {}
    std::size_t RowCount() const override { return window_.Rows().size(); }
    int DrawRows(CDC* dc, int left, int top) const override { return window_.DrawRows(dc, left, top); }
    int LineHeight(CDC* dc) const override { return Window::LineHeight(dc); }
    int OpenDetail(std::size_t row) override { return window_.OpenDetail(row); }
    bool HasDetail() const override { return window_.HasDetail(); }
    void FitPage(CDC* dc, int height) override { window_.FitPage(dc, height); }
    int LinesPerPage() const override { return window_.LinesPerPage(); }
    int PageCount() const override { return window_.PageCount(); }
    int DrawPage(CDC* dc, int page, int left, int top) const override { return window_.DrawPage(dc, page, left, top); }

private:
    Window& window_;
};

class BaselineReviewWidget : public QSplitter {
public:
    // The model is not owned and must outlive the widget.
    explicit BaselineReviewWidget(BaselineReviewModel& model, QWidget* parent = nullptr);

    // The sheet of a page on the screen: 8.5 by 11 inches with half-inch margins, at the screen's
    // resolution. The document is laid out into the pages a printer makes of such a sheet (its
    // lines measured at kPrintDpi), so that the screen shows the printed pages; since the screen's
    // lines are a little taller than the printer's, a sheet grows to hold its page's lines.
    static constexpr double kPaperWidth = 8.5, kPaperHeight = 11.0, kMargin = 0.5;
    static constexpr int kPrintDpi = 300;
    // Grey between and around the sheets, in pixels.
    static constexpr int kGap = 12;

    // The rows changed (added or cleared): the row list is drawn again, the selection kept in range.
    void rowsChanged();
    // -1 for none.
    int selectedRow() const { return selected_; }
    void selectRow(int row);
    // Opens the selected row's document and shows its first page; the model's answer, or -1
    // without a selection.
    int openSelected();
    // Called after each open with the row and the model's answer (the window's owner shows a
    // message for a document that could not be written whole).
    void setOpenedCallback(std::function<void(int row, int result)> opened) { opened_ = std::move(opened); }

    // The sheets' geometry in pixels of the pages view (at its device's resolution), the height
    // that of the open document's sheets.
    int pageHeight() const { return pageHeight_; }
    int pageWidth() const { return pageWidth_; }
    // Scrolls the pages view to the top of the page.
    void showPage(int page);
    // The page whose sheet is at the top of the pages view.
    int topPage() const;

    DrawView* rowsView() const;
    DrawView* pagesView() const;

private:
    class RowsView;
    class PagesView;
    void drawRows(CDC& dc, const CRect& client);
    void drawPages(CDC& dc, const CRect& client);
    void updatePageRange();
    void updateRowRange();
    int rowAt(int y) const;

    BaselineReviewModel& model_;
    RowsView* rows_ = nullptr;
    PagesView* pages_ = nullptr;
    int selected_ = -1;
    int lineHeight_ = 0;
    int dpiX_ = 96, dpiY_ = 96;
    int pageWidth_ = 0, pageHeight_ = 0;
    std::function<void(int, int)> opened_;
};

}  // namespace uiqt
