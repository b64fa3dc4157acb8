#pragma once
// The review window of processed baselines: the summary list, one row per stored solution or
// point position, and the detail document of a chosen row, laid out into pages and drawn through
// the platform's device contexts.
//
// The engine's builders write the rows and documents as marked-up text (tabs, "\033^" before a
// number, "\033P" page breaks, "\033/n;a,...\033/" tab sets in inches, embedded objects by handle
// of the document's object table). The layout places each cell at the stop of the current tab
// set (the window's own set until a document states one), numbers with their decimal point on
// the stop, and each object on the page where its reserved lines fit; the plots are drawn through
// the object table and freed once, with the document.
#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/crblsum/mcdbbl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;

// One placed piece of a laid-out text: a cell's text, or an embedded object with its lines.
struct tReviewCell {
    int page = 0;
    int line = 0;          // on its page, from 0
    double stop = 0.0;     // inches from the left margin
    bool numeric = false;  // aligned on its decimal point at the stop
    std::string text;
    long object = 0;  // the object's handle, 0 for text
    int lines = 0;    // the object's reserved lines
};

// Lays a marked-up text out into pages of linesPerPage lines, starting with the tab set tabs
// (inches). A stop past the set's last lies half an inch on from the one before it.
class tReviewLayout {
public:
    tReviewLayout(const std::string& text, const std::vector<double>& tabs, int linesPerPage);
    const std::vector<tReviewCell>& Cells() const { return cells_; }
    int PageCount() const { return pages_; }

private:
    std::vector<tReviewCell> cells_;
    int pages_ = 1;
};

class tBaselineReviewWindow {
public:
    struct Row {
        ReportRowItem item{};  // item.solution_id 0 for a point position row
        std::string text;
        bool inProject = true;  // rows of solutions not stored in the project are shown grey
    };

    // capacity: the characters the window holds for a detail document.
    explicit tBaselineReviewWindow(std::size_t capacity = 256 * 1024);
    ~tBaselineReviewWindow();
    tBaselineReviewWindow(const tBaselineReviewWindow&) = delete;
    tBaselineReviewWindow& operator=(const tBaselineReviewWindow&) = delete;

    // Adds the summary row of a stored solution; false (nothing added) when it cannot be had.
    bool AddSolutionRow(const ReportRowItem& item);
    // Adds the row of a point position; false for a row that cannot be formatted.
    bool AddPointRow(const BlsumPointPosition& point);
    void ClearRows();
    const std::vector<Row>& Rows() const { return rows_; }

    // Opens the detail document of the row (closing the one shown): sections from the settings
    // Display... of "pelmora.ini" (section FERRIX), the report time mode from DisplayLocalTime;
    // the expected-precision layout adds its plot. The document's length, or -1 when the row is
    // not a solution's or the document could not be written whole (what was written is shown).
    int OpenDetail(std::size_t row, bool expectedPrecisionLayout = false);
    // Discards the document and frees each of its objects once.
    void CloseDetail();
    bool HasDetail() const { return layout_ != nullptr; }
    const std::string& DetailText() const { return text_; }
    std::size_t ObjectCount() const { return objects_ ? objects_->size() : 0; }

    // The page geometry: lines on a page; the line height of the report font (12 points) on the
    // device; the lines of that height that fill a page of the height (device units) there.
    void SetLinesPerPage(int lines);
    static int LineHeight(CDC* dc);
    void FitPage(CDC* dc, int height);
    int LinesPerPage() const { return linesPerPage_; }
    int PageCount() const { return layout_ ? layout_->PageCount() : 0; }
    // Draws a page of the document with its top-left text corner at (left, top); the objects
    // drawn, or -1 without a document, for a page out of range or a failing device.
    int DrawPage(CDC* dc, int page, int left, int top) const;
    // Draws the summary rows from (left, top), one line each; the rows drawn, -1 for a null device.
    int DrawRows(CDC* dc, int left, int top) const;

    // The sections the settings select (bits of DETAIL_...), and the report time mode.
    static int Sections();
    static int LocalTime();
    // The report font face: setting Font of section Report, default "Times New Roman".
    static std::string FontFace();

private:
    int DrawCells(CDC* dc, const std::vector<tReviewCell>& cells, int page, int left, int top, bool grey) const;

    std::size_t capacity_;
    std::vector<Row> rows_;
    std::string text_;
    std::unique_ptr<ReportObjectTable> objects_;
    std::unique_ptr<tReviewLayout> layout_;
    int linesPerPage_ = 60;
};
