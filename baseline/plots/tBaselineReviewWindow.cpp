/*
 * Turns the engine's marked-up rows and documents into placed cells and paints them on a device
 * context. OpenDetail has the engine write one row's document into a buffer, keeps its text and
 * object table, and builds a tReviewLayout from the text, which DrawPage later paints page by
 * page. DrawRows takes the same road with a throwaway layout for each row, so both end in
 * DrawCells. A layout holds objects by handle only, so the object table must stay as long as the
 * layout that names them.
 */
#include "baseline/plots/tBaselineReviewWindow.h"

#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crblsum/trksum.h"
#include "baseline-engine/crpferr/pfblerr.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kEsc = '\033';
constexpr const char* kSettings = "pelmora.ini";
constexpr int kPointSize = 120;  // tenths of a point

// The tab set of the window resources of that name, in inches; empty when there is none.
std::vector<double> ReviewTabs(const char* name)
{
    // The resource holds thousandths of an inch, so 1250 becomes a stop at 1.25; a count of zero
    // or less leaves the set empty.
    std::int32_t values[20];
    const std::int32_t n = load_int_array(res_string_instance(), name, values, 20);
    std::vector<double> tabs;
    for (std::int32_t i = 0; i < n; ++i) tabs.push_back(values[i] / 1000.0);
    return tabs;
}

// Cell 0 sits on the margin and cell n on the n-th stop. With stops 1.0 and 2.5, cell 2 lies at
// 2.5, cell 3 at 3.0 and cell 4 at 3.5; with no stops, cell 3 lies at 1.5.
double StopOf(const std::vector<double>& tabs, int cell)
{
    if (cell <= 0) return 0.0;
    if (tabs.empty()) return 0.5 * cell;
    if (cell <= static_cast<int>(tabs.size())) return tabs[static_cast<std::size_t>(cell - 1)];
    return tabs.back() + 0.5 * (cell - static_cast<int>(tabs.size()));
}

}  // namespace

tReviewLayout::tReviewLayout(const std::string& text, const std::vector<double>& startTabs, int linesPerPage)
{
    // The loop in newLine ends only when the page length is at least 1.
    if (linesPerPage < 1) linesPerPage = 1;
    std::vector<double> tabs = startTabs;
    int page = 0, line = 0, cell = 0;
    bool lineUsed = false;  // something stands on the current line
    tReviewCell current;
    // Places the gathered text at the position of the moment, so it must run before the cell, line
    // or page changes. An empty cell places nothing, though its tab still counts. The reset also
    // drops the numeric mark, which therefore holds for one cell.
    auto flush = [&] {
        if (!current.text.empty()) {
            current.page = page;
            current.line = line;
            current.stop = StopOf(tabs, cell);
            cells_.push_back(current);
            lineUsed = true;
        }
        current = tReviewCell{};
    };
    auto newLine = [&](int count) {
        line += count;
        cell = 0;
        lineUsed = false;
        while (line >= linesPerPage) {
            ++page;
            line -= linesPerPage;
        }
    };
    auto newPage = [&] {
        // A break on an untouched page is ignored, so two breaks in a row, or one after an object
        // that filled its page exactly, leave no blank page.
        if (line > 0 || lineUsed) {
            ++page;
            line = 0;
        }
        cell = 0;
        lineUsed = false;
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\t') {
            flush();
            ++cell;
        } else if (c == '\n') {
            flush();
            newLine(1);
        } else if (c == '\r') {
            continue;
        } else if (c == kEsc) {
            // An escape with nothing after it, like a tab set or object without its end mark,
            // stops the scan; the text gathered before it is still placed by the last flush.
            if (i + 1 >= n) break;
            const char k = text[++i];
            if (k == '^') {
                current.numeric = true;
            } else if (k == 'P') {
                flush();
                newPage();
            } else if (k == '/') {
                // "\033/n;a,b,...\033/": the stops from here on.
                const std::size_t end = text.find("\033/", i + 1);
                if (end == std::string::npos) break;
                const std::string set = text.substr(i + 1, end - i - 1);
                i = end + 1;
                // Only the numbers after the semicolon are read, up to the first thing that is no
                // number. A set without any leaves the list empty, and StopOf then falls back to
                // half-inch steps.
                std::vector<double> stops;
                const std::size_t semi = set.find(';');
                if (semi != std::string::npos) {
                    const char* p = set.c_str() + semi + 1;
                    while (*p) {
                        char* after = nullptr;
                        const double v = std::strtod(p, &after);
                        if (after == p) break;
                        stops.push_back(v);
                        p = *after == ',' ? after + 1 : after;
                    }
                }
                tabs = stops;
            } else if (k == '(') {
                // "\033(h<h>,h;lines\033)": the object takes its lines, on the next page when they
                // do not fit on this one.
                const std::size_t end = text.find("\033)", i + 1);
                if (end == std::string::npos) break;
                const std::string body = text.substr(i + 1, end - i - 1);
                i = end + 1;
                long handle = 0, release = 0, data = 0;
                int lines = 0;
                // A mark without all four numbers or with no positive handle is skipped whole,
                // since i already stands on its last character.
                if (std::sscanf(body.c_str(), "%ld<%ld>,%ld;%d", &handle, &release, &data, &lines) != 4 || handle <= 0)
                    continue;
                flush();
                if (lines < 0) lines = 0;
                if (line > 0 && line + lines > linesPerPage) newPage();
                tReviewCell object;
                object.page = page;
                object.line = line;
                object.stop = StopOf(tabs, cell);
                object.object = handle;
                object.lines = lines;
                cells_.push_back(object);
                newLine(lines);
            }
            // Other sequences stand for nothing the window draws.
        } else {
            current.text.push_back(c);
        }
    }
    flush();
    // The pages that hold something (a break at the very end opens no page of its own).
    pages_ = 1;
    for (const tReviewCell& placed : cells_) pages_ = std::max(pages_, placed.page + 1);
}

tBaselineReviewWindow::tBaselineReviewWindow(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

tBaselineReviewWindow::~tBaselineReviewWindow()
{
    CloseDetail();
}

bool tBaselineReviewWindow::AddSolutionRow(const ReportRowItem& item)
{
    std::vector<char> text(4096, 0);
    std::int32_t inProject = 1;
    // The builder also reports whether the solution is in the project, which decides the row's
    // colour in DrawRows. On failure rows_ is left as it was.
    if (mcdbbl_summary_row(&item, &inProject, text.data(), text.size()) != 0) return false;
    rows_.push_back({item, text.data(), inProject != 0});
    return true;
}

bool tBaselineReviewWindow::AddPointRow(const BlsumPointPosition& point)
{
    char text[512];
    if (blsum_point_position_row(&point, text, sizeof text) != 0) return false;
    // The zero solution id marks the row as a point position: OpenDetail refuses it and DrawRows
    // gives it the point tab set.
    rows_.push_back({ReportRowItem{0, 0, -1, 0}, text, true});
    return true;
}

void tBaselineReviewWindow::ClearRows()
{
    rows_.clear();
}

int tBaselineReviewWindow::OpenDetail(std::size_t row, bool expectedPrecisionLayout)
{
    // The shown document goes first, so a refused row also leaves the window without a detail.
    CloseDetail();
    if (row >= rows_.size() || rows_[row].item.solution_id == 0) return -1;
    // Draw and free functions stand in pairs, in the order of the struct's fields; the precision
    // pair stays null unless that layout is asked for.
    DetailDocumentOps ops{trksum_draw, trksum_free, ckqsum_draw, ckqsum_free, nullptr, nullptr, ressum_draw, ressum_free};
    if (expectedPrecisionLayout) {
        ops.precision_draw = pfblerr_draw;
        ops.precision_free = pfblerr_free;
    }
    objects_ = std::make_unique<ReportObjectTable>();
    std::vector<char> buffer(capacity_, 0);
    const int n = mcdbbl_detail_document(&rows_[row].item, &ops, buffer.data(), buffer.size(), objects_.get(),
                                         Sections(), LocalTime());
    text_ = buffer.data();
    // A failed build is given up only when it left neither text nor objects. Otherwise the partial
    // document is laid out and the negative result still returned, so HasDetail can be true after
    // -1.
    if (n < 0 && text_.empty() && objects_->size() == 0) {
        objects_.reset();
        return -1;
    }
    layout_ = std::make_unique<tReviewLayout>(text_, ReviewTabs("DetailedSummaryTabs"), linesPerPage_);
    return n;
}

void tBaselineReviewWindow::CloseDetail()
{
    // The cells name objects by handle, so the layout goes before the table. A second call finds
    // nothing left to free, which lets both OpenDetail and the destructor call this freely.
    layout_.reset();
    if (objects_) objects_->clear();
    objects_.reset();
    text_.clear();
}

void tBaselineReviewWindow::SetLinesPerPage(int lines)
{
    linesPerPage_ = lines < 1 ? 1 : lines;
    // The kept text is laid out afresh while the objects stay, so their handles remain valid; page
    // numbers from before may no longer fit.
    if (layout_) layout_ = std::make_unique<tReviewLayout>(text_, ReviewTabs("DetailedSummaryTabs"), linesPerPage_);
}

int tBaselineReviewWindow::LineHeight(CDC* dc)
{
    if (!dc) return 0;
    CFont font;
    font.CreatePointFont(kPointSize, FontFace().c_str(), dc);
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    // The font must be out of the context before it is destroyed at the end of the function.
    dc->SelectObject(old);
    const int height = metrics.tmHeight + metrics.tmExternalLeading;
    // Without usable metrics a sixth of an inch stands in, which is 12 points: 16 units at 96 per
    // inch.
    return height > 0 ? height : dc->GetDeviceCaps(LOGPIXELSY) / 6;
}

void tBaselineReviewWindow::FitPage(CDC* dc, int height)
{
    const int line = LineHeight(dc);
    // Rounds down so that no line is cut: a height of 1000 with lines of 19 gives 52. Without a
    // device the page gets one line.
    SetLinesPerPage(line > 0 ? height / line : 1);
}

int tBaselineReviewWindow::DrawCells(CDC* dc, const std::vector<tReviewCell>& cells, int page, int left, int top,
                                     bool grey) const
{
    CFont font;
    font.CreatePointFont(kPointSize, FontFace().c_str(), dc);
    CFont* old = dc->SelectObject(&font);
    const int lineHeight = LineHeight(dc);
    const int dpi = dc->GetDeviceCaps(LOGPIXELSX);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->SetTextColor(grey ? RGB(128, 128, 128) : RGB(0, 0, 0));
    const int space = dc->GetTextExtent(std::string(" ")).cx;
    int drawn = 0, lastLine = -1, lastRight = 0;
    for (const tReviewCell& c : cells) {
        if (c.page != page) continue;
        const int x = left + static_cast<int>(c.stop * dpi + 0.5);
        const int y = top + c.line * lineHeight;
        if (c.object) {
            // The object gets the caller's font, and the text state is set again after it because
            // its drawing may have changed it. Clearing lastLine keeps the following text from
            // being pushed aside by text placed before the object.
            dc->SelectObject(old);
            drawn += objects_ && objects_->draw(c.object, dc, x, y, y + c.lines * lineHeight) == 1;
            dc->SelectObject(&font);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextAlign(TA_LEFT | TA_TOP);
            dc->SetTextColor(grey ? RGB(128, 128, 128) : RGB(0, 0, 0));
            lastLine = -1;
            continue;
        }
        int at = x;
        if (c.numeric) {
            // The decimal point on the stop; a whole number ends there.
            const std::size_t point = c.text.find('.');
            const std::string before = point == std::string::npos ? c.text : c.text.substr(0, point);
            // For "12.345" the width of "12" goes left of the stop, so the point falls on it.
            at = x - dc->GetTextExtent(before).cx;
        }
        // A cell wider than its stops leaves a space before the next one rather than running into it.
        if (c.line == lastLine && at < lastRight + space) at = lastRight + space;
        dc->TextOut(at, y, c.text);
        lastLine = c.line;
        lastRight = at + dc->GetTextExtent(c.text).cx;
    }
    dc->SelectObject(old);
    return drawn;
}

int tBaselineReviewWindow::DrawPage(CDC* dc, int page, int left, int top) const
{
    if (!dc || !layout_ || page < 0 || page >= layout_->PageCount()) return -1;
    return DrawCells(dc, layout_->Cells(), page, left, top, false);
}

int tBaselineReviewWindow::DrawRows(CDC* dc, int left, int top) const
{
    if (!dc) return -1;
    const std::vector<double> solutionTabs = ReviewTabs("SummaryTabs");
    const std::vector<double> pointTabs = ReviewTabs("PointSummaryTabs");
    const int lineHeight = LineHeight(dc);
    int y = top;
    for (const Row& r : rows_) {
        // The huge page length keeps a row's lines on page 0, the page passed to DrawCells. Rows
        // hold no object table entries of their own, so the count DrawCells returns is not used.
        const tReviewLayout one(r.text, r.item.solution_id ? solutionTabs : pointTabs, 1 << 20);
        DrawCells(dc, one.Cells(), 0, left, y, !r.inProject);
        y += lineHeight;
    }
    return static_cast<int>(rows_.size());
}

int tBaselineReviewWindow::Sections()
{
    static const std::pair<const char*, int> keys[] = {
        {"DisplaySummaryDetails", DETAIL_SUMMARY},       {"DisplayAmbiguities", DETAIL_AMBIGUITIES},
        {"DisplayProcessControls", DETAIL_CONTROLS},     {"DisplayStationSVTrack", DETAIL_STATION_TRACKING},
        {"DisplayCombinedSVTrack", DETAIL_COMBINED_TRACKING}, {"DisplayContKinQuality", DETAIL_KINEMATIC_QUALITY},
        {"DisplayResiduals", DETAIL_RESIDUALS}};
    int sections = 0;
    for (const auto& [key, bit] : keys)
        if (profile_get_int("FERRIX", key, 1, kSettings) != 0) sections |= bit;
    return sections;
}

int tBaselineReviewWindow::LocalTime()
{
    return profile_get_int("FERRIX", "DisplayLocalTime", 0, kSettings) != 0 ? 1 : 0;
}

std::string tBaselineReviewWindow::FontFace()
{
    char face[64] = {0};
    profile_get_string("Report", "Font", "Times New Roman", face, sizeof face, kSettings);
    // A setting that is present but empty also gets the default face.
    return face[0] ? face : "Times New Roman";
}
