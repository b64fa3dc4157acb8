/*
 * Keeps charts behind numeric handles and draws them with GDI: titles, axes, curves, markers and a
 * legend. The setters mostly just store, in a general property table or in containers for texts,
 * styles and labels, and the drawing routine reads all of it afresh each time. Drawing also
 * records the data area and ranges it used, which hit testing needs to turn a pixel back into
 * data, so hit testing answers 0 until the chart has been drawn once. Data and fonts are held as
 * the caller's addresses and must stay alive as long as a chart refers to them.
 */
#include "base/chart/Chart.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xrt_chart {

struct Chart {
    HWND window = nullptr;
    // Colours, flags and addresses share this table. XRT_DATA and the font properties hold
    // pointers that are cast back when drawing; the chart does not own what they point to.
    std::map<int, std::intptr_t> values;
    std::string xTitle, yTitle;
    std::vector<std::string> header;
    // Labels and styles are keyed by set index and may be given before the data has that many
    // sets.
    std::map<int, std::string> labels;
    std::map<int, XrtDataStyle> styles;
    std::vector<std::pair<double, std::string>> valueLabels;
    // The last drawing's data area (device) and data ranges.
    bool drawn = false;
    RECT area{0, 0, 0, 0};
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;

    // The fallback applies just to a property that was not set; a stored 0 is returned as 0.
    std::intptr_t Value(int property, std::intptr_t fallback) const
    {
        const auto it = values.find(property);
        return it == values.end() ? fallback : it->second;
    }
};

// Charts are held by pointer, so a Chart keeps its address while others come and go. Numbering
// starts at 1, and destroying a chart does not give its number back.
struct Registry {
    std::map<XrtHandle, std::unique_ptr<Chart>> charts;
    XrtHandle next = 1;
};

// Built on the first call, so it is ready even when a chart is created during static
// initialisation elsewhere.
Registry& Charts()
{
    static Registry registry;
    return registry;
}

Chart* Find(XrtHandle handle)
{
    auto& charts = Charts().charts;
    const auto it = charts.find(handle);
    return it == charts.end() ? nullptr : it->second.get();
}

// A y that is NaN, infinite or at least XRT_HUGE in size marks a hole: it is left out of the
// ranges, breaks the curve and cannot be hit.
bool Gap(double y) { return !std::isfinite(y) || std::fabs(y) >= XRT_HUGE; }

// Data ranges over every set, gaps left out; a range of one value is widened to a unit.
void Ranges(const XrtData* data, double& x0, double& x1, double& y0, double& y1)
{
    // Starting inverted lets the first usable point set both ends. If there is none, the low end
    // is still above the high one, which is how the empty case is recognised below and becomes 0
    // to 1.
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    for (int s = 0; data && data->sets && s < data->setCount; ++s) {
        const XrtSet& set = data->sets[s];
        for (int i = 0; set.x && set.y && i < set.points; ++i) {
            if (Gap(set.y[i]) || !std::isfinite(set.x[i])) continue;
            x0 = std::min(x0, set.x[i]);
            x1 = std::max(x1, set.x[i]);
            y0 = std::min(y0, set.y[i]);
            y1 = std::max(y1, set.y[i]);
        }
    }
    if (x0 > x1) x0 = 0, x1 = 1;
    if (y0 > y1) y0 = 0, y1 = 1;
    // Mapping divides by the range, so it must not be zero: a lone value 5 becomes 4.5 to 5.5.
    if (x1 - x0 <= 0) x0 -= 0.5, x1 += 0.5;
    if (y1 - y0 <= 0) y0 -= 0.5, y1 += 0.5;
}

// The axis range widened to whole steps.
void RoundRange(double& lo, double& hi, double& step)
{
    // For 3 to 97 the raw step is 94 / 8 = 11.75, rounded up to 20, and the range becomes 0 to
    // 100.
    step = XrtRoundStep(hi - lo, 8);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    if (hi <= lo) hi = lo + step;
}

std::string Number(double v, double step)
{
    char text[64];
    int decimals = 0;
    // Just enough decimals for the step: 0.2 needs one, 0.01 two. The 1e-9 keeps rounding noise in
    // the logarithm from adding another digit.
    if (step < 1) decimals = std::min(9, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    // Repeated adding of steps can leave a tiny remainder where zero is meant, which could print
    // as -0.0.
    if (std::fabs(v) < step * 1e-6) v = 0;
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string ClockTime(double seconds)
{
    // Rounds down and not towards zero, so -0.5 belongs to the second before midnight, 23:59:59.
    // The time is UTC and the day is dropped: 90000 seconds reads 01:00:00.
    const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm fields{};
    if (!gmtime_r(&t, &fields)) return std::string();
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &fields);
    return text;
}

// Linear map from data to device. The low x falls on the left pixel column and the high x on right
// - 1; y is flipped because device y grows downwards. With left 100, right 301 and x from 0 to 10,
// the value 5 lands on 200. Both ranges must be non-zero.
struct Mapping {
    RECT area;
    double x0, x1, y0, y1;
    double X(double x) const { return area.left + (x - x0) / (x1 - x0) * (area.right - 1 - area.left); }
    double Y(double y) const { return area.bottom - 1 - (y - y0) / (y1 - y0) * (area.bottom - 1 - area.top); }
    POINT P(double x, double y) const
    {
        // Limited before rounding so that the conversion to LONG cannot overflow. An infinite x,
        // which Ranges skips, therefore still gets a device point.
        const auto clamp = [](double v) { return static_cast<LONG>(std::lround(std::clamp(v, -30000.0, 30000.0))); };
        return POINT{clamp(X(x)), clamp(Y(y))};
    }
};

void Marker(CDC& dc, POINT p, int style, int size)
{
    // Half the size, but at least one pixel, so a tiny or zero size still shows a shape.
    const int h = std::max(1, size / 2);
    switch (style) {
    // Rectangle leaves out its right and bottom edge, so this covers 3 by 3 pixels around p,
    // whatever the size.
    case 2: dc.Rectangle(p.x - 1, p.y - 1, p.x + 2, p.y + 2); break;               // dot (filled)
    case 3: {                                                                      // box
        // Polyline does not close a figure, hence the first corner is repeated; the other outlines
        // do the same.
        const POINT box[5] = {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x - h, p.y - h}};
        dc.Polyline(box, 5);
        break;
    }
    case 4: {                                                                      // triangle
        const POINT tri[4] = {{p.x, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x, p.y - h}};
        dc.Polyline(tri, 4);
        break;
    }
    case 5: {                                                                      // diamond
        const POINT dia[5] = {{p.x, p.y - h}, {p.x + h, p.y}, {p.x, p.y + h}, {p.x - h, p.y}, {p.x, p.y - h}};
        dc.Polyline(dia, 5);
        break;
    }
    default: break;
    }
}

// One run of a set without gaps, as device points: every point, or per pixel column its first,
// second, lowest, highest, last but one and last point.
void Run(const Mapping& m, const XrtSet& set, int from, int to, bool every, std::vector<POINT>& out)
{
    out.clear();
    const int columns = std::max<LONG>(1, m.area.right - m.area.left);
    // With no more points than pixel columns there is nothing to gain from thinning.
    if (every || to - from <= columns) {
        for (int i = from; i < to; ++i) out.push_back(m.P(set.x[i], set.y[i]));
        return;
    }
    int i = from;
    // Each pass gathers the neighbouring points that share one device x. Order matters, not
    // sorting: if x goes back, a new column simply begins.
    while (i < to) {
        const POINT first = m.P(set.x[i], set.y[i]);
        std::vector<POINT> column{first};
        int j = i + 1;
        POINT low = first, high = first;
        for (; j < to; ++j) {
            const POINT p = m.P(set.x[j], set.y[j]);
            if (p.x != first.x) break;
            column.push_back(p);
            if (p.y < low.y) low = p;
            if (p.y > high.y) high = p;
        }
        if (column.size() <= 6) {
            out.insert(out.end(), column.begin(), column.end());
        } else {
            // The extremes keep the height of the stroke, and the outer points keep the joins to
            // the neighbouring columns. 100 points in a column shrink to these six without a
            // visible change, since the stroke between them stays in one pixel column.
            out.push_back(column[0]);
            out.push_back(column[1]);
            out.push_back(low);
            out.push_back(high);
            out.push_back(column[column.size() - 2]);
            out.push_back(column.back());
        }
        i = j;
    }
}

} // namespace xrt_chart

using namespace xrt_chart;

XrtHandle XrtCreate()
{
    Registry& r = Charts();
    const XrtHandle handle = r.next++;
    auto chart = std::make_unique<Chart>();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Defaults go into the same table as later settings, so XrtGetValue reports them and
    // XrtSetValues replaces them.
    chart->values[XRT_BACKGROUND_COLOR] = window;
    chart->values[XRT_GRAPH_BACKGROUND_COLOR] = window;
    chart->values[XRT_DATA_AREA_BACKGROUND_COLOR] = window;
    chart->values[XRT_REPAINT] = 1;
    chart->values[XRT_X_ANNOTATION] = 1;
    r.charts[handle] = std::move(chart);
    return handle;
}

// An unknown handle is ignored. The data set under XRT_DATA is not freed here.
void XrtDestroy(XrtHandle chart) { Charts().charts.erase(chart); }

int XrtAttachWindow(XrtHandle chart, HWND window)
{
    Chart* c = Find(chart);
    if (!c) return 0;
    c->window = window;
    return 1;
}

int XrtSetValues(XrtHandle chart, int property, std::intptr_t value, int)
{
    Chart* c = Find(chart);
    if (!c) return 0;
    c->values[property] = value;
    // Other properties change nothing on screen by themselves. A caller can set several and then
    // set XRT_REPAINT to a non-zero value, which invalidates the attached window once.
    if (property == XRT_REPAINT && value && c->window)
        if (CWnd* w = CWnd::FromHandle(c->window)) w->Invalidate(TRUE);
    return 1;
}

int XrtSetText(XrtHandle chart, int property, const char* text)
{
    Chart* c = Find(chart);
    if (!c) return 0;
    const std::string s = text ? text : "";
    if (property == XRT_X_TITLE) c->xTitle = s;
    else if (property == XRT_Y_TITLE) c->yTitle = s;
    else if (property == XRT_HEADER_STRINGS) {
        c->header.clear();
        // Splits at line feeds. "a\nb" gives two lines, "a\n" gives "a" and an empty one, an empty
        // text gives one empty line, and null leaves the header without lines.
        for (std::size_t from = 0; text && from <= s.size();) {
            const std::size_t nl = s.find('\n', from);
            c->header.push_back(s.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
    } else {
        // Unlike titles and header, any other text is kept as the bare address, so the string must
        // outlive its use.
        c->values[property] = reinterpret_cast<std::intptr_t>(text);
    }
    return 1;
}

// An unknown chart and an unset property both read as 0.
std::intptr_t XrtGetValue(XrtHandle chart, int property)
{
    const Chart* c = Find(chart);
    return c ? c->Value(property, 0) : 0;
}

XrtData* XrtMakeData(int type, int sets, int points, int)
{
    auto* data = new XrtData;
    data->type = type;
    data->setCount = std::max(0, sets);
    data->pointCount = std::max(0, points);
    // own remembers the array allocated here, so a caller may point sets at an array of its own
    // and XrtDestroyData still frees the right one. Negative counts were turned into 0 above, and
    // no array is made for 0 sets.
    data->own = data->setCount ? new XrtSet[static_cast<std::size_t>(data->setCount)] : nullptr;
    data->sets = data->own;
    return data;
}

void XrtDestroyData(XrtData* data)
{
    // A chart may still hold this address under XRT_DATA and would read it at the next drawing, so
    // that property has to be replaced before the data is destroyed.
    if (!data) return;
    delete[] data->own;
    delete data;
}

int XrtSetNthSetLabel(XrtHandle chart, int set, const char* text)
{
    Chart* c = Find(chart);
    if (!c) return 0;
    c->labels[set] = text ? text : "";
    return 1;
}

int XrtSetNthDataStyle(XrtHandle chart, int set, const XrtDataStyle* style)
{
    Chart* c = Find(chart);
    if (!c || !style) return 0;
    // The style is copied, so the caller's structure may go away after the call.
    c->styles[set] = *style;
    return 1;
}

int XrtSetValueLabel(XrtHandle chart, int axis, const XrtValueLabel* label)
{
    Chart* c = Find(chart);
    // Labels exist for axis 0, the x axis, and are drawn when XRT_X_ANNOTATION is 2. They stay in
    // the order added, duplicates included.
    if (!c || axis != 0 || !label) return 0;
    c->valueLabels.emplace_back(label->value, label->text ? label->text : "");
    return 1;
}

void XrtClearValueLabels(XrtHandle chart, int axis)
{
    if (Chart* c = Find(chart); c && axis == 0) c->valueLabels.clear();
}

int XrtValueLabelCount(XrtHandle chart, int axis)
{
    const Chart* c = Find(chart);
    return c && axis == 0 ? static_cast<int>(c->valueLabels.size()) : 0;
}

XrtValueLabel XrtNthValueLabel(XrtHandle chart, int axis, int n)
{
    const Chart* c = Find(chart);
    if (!c || axis != 0 || n < 0 || n >= static_cast<int>(c->valueLabels.size())) return XrtValueLabel{};
    const auto& label = c->valueLabels[static_cast<std::size_t>(n)];
    // The text points into the chart's own string. Adding or clearing labels, or destroying the
    // chart, can invalidate it.
    return XrtValueLabel{label.first, label.second.c_str()};
}

// The smallest 1, 2 or 5 times a power of ten that covers the range in maxSteps steps. For 0.7 and
// 8 the raw step is 0.0875 and the power 0.01; 0.05 is too small, so the result is 0.1.
double XrtRoundStep(double range, int maxSteps)
{
    // Written as a negation so that NaN is caught too; all unusable input gives a step of 1.
    if (!(range > 0) || !std::isfinite(range) || maxSteps < 1) return 1;
    const double raw = range / maxSteps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The tolerance stops a raw step that is 2 but for rounding from jumping to 5.
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= raw * (1 - 1e-12)) return f * power;
    return 10 * power;
}

int XrtMap(XrtHandle chart, int, int x, int y, XrtMapResult* result)
{
    Chart* c = Find(chart);
    if (!c || !c->drawn) return 0;
    // Uses the geometry of the last drawing, so the pixel is read against what is on screen even
    // if the data has changed since.
    const Mapping m{c->area, c->x0, c->x1, c->y0, c->y1};
    XrtMapResult r;
    const double w = std::max<double>(1, m.area.right - 1 - m.area.left), h = std::max<double>(1, m.area.bottom - 1 - m.area.top);
    // The inverse of Mapping: with left 100, right 301 and x from 0 to 10, pixel 200 gives 5. The
    // width is kept at 1 or more to avoid dividing by zero.
    r.x = c->x0 + (x - m.area.left) / w * (c->x1 - c->x0);
    r.y = c->y0 + (m.area.bottom - 1 - y) / h * (c->y1 - c->y0);
    if (const auto* data = reinterpret_cast<const XrtData*>(c->Value(XRT_DATA, 0)); data && data->sets) {
        double best = HUGE_VAL;
        for (int s = 0; s < data->setCount; ++s)
            for (int i = 0; i < data->sets[s].points; ++i) {
                const XrtSet& set = data->sets[s];
                if (!set.x || !set.y || Gap(set.y[i])) continue;
                // Distance in pixels, not data units, so both axes weigh the same as the eye sees
                // them. The search visits the points of all sets; on a tie the earlier one wins,
                // and a NaN x cannot win because its comparison fails.
                const double d = std::hypot(m.X(set.x[i]) - x, m.Y(set.y[i]) - y);
                if (d < best) best = d, r.set = s, r.point = i;
            }
        // The cap keeps the conversion within 32 bits; fractions of a pixel are cut off.
        if (r.set >= 0) r.distance = static_cast<std::int32_t>(std::min(best, 2e9));
    }
    if (result) *result = r;
    // The result is filled in even for a pixel outside the data area, with values beyond the
    // ranges; the return value tells the two apart.
    const bool inside = x >= m.area.left && x < m.area.right && y >= m.area.top && y < m.area.bottom;
    return inside ? XRT_MAP_INSIDE : 0;
}

int XrtDrawToDC(XrtHandle chart, CDC* dc, int, int, int left, int top, int width, int height)
{
    Chart* c = Find(chart);
    if (!c || !dc || width <= 0 || height <= 0) return 0;
    const auto* data = reinterpret_cast<const XrtData*>(c->Value(XRT_DATA, 0));
    // Text colours, fonts and pens are changed freely from here on; the matching RestoreDC at the
    // end hands the caller's state back.
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0);
    const CRect whole(left, top, left + width, top + height);
    dc->FillSolidRect(&whole, static_cast<COLORREF>(c->Value(XRT_BACKGROUND_COLOR, 0xFFFFFF)));
    // Selects the font, if one was set, and answers the height of a line. Without one the font
    // selected before stays, so an unset axis font means the header font is used.
    const auto font = [&](int property) {
        if (auto* f = reinterpret_cast<CFont*>(c->Value(property, 0))) dc->SelectObject(f);
        return dc->GetTextExtent("0", 1).cy;
    };

    // Header lines.
    int y = top + 4;
    const int headerHeight = font(XRT_HEADER_FONT);
    for (const std::string& line : c->header) {
        const CSize size = dc->GetTextExtent(line);
        dc->TextOut(left + (width - size.cx) / 2, y, line);
        y += headerHeight + 2;
    }
    const int textHeight = font(XRT_AXIS_FONT);
    // The y axis title has its own line above the data area (the top value label reaches half a
    // line above the area).
    const int yTitleTop = y;
    if (!c->yTitle.empty()) y += textHeight + 2;

    // The legend at the right.
    int legendWidth = 0;
    const bool legend = c->Value(XRT_LEGEND_SHOW, 0) && data && data->setCount > 0;
    if (legend) {
        font(XRT_LEGEND_FONT);
        for (int s = 0; s < data->setCount; ++s)
            legendWidth = std::max<int>(legendWidth, dc->GetTextExtent(c->labels[s]).cx);
        // Room for the 24 pixel sample line and the gaps. With the 12 pixel margin, the widest
        // label ends 10 pixels short of the chart's right edge.
        legendWidth += 40;
    }

    // The data area inside margins for the labels and titles.
    CRect graph(left + 8 + 7 * textHeight / 2 + (c->yTitle.empty() ? 0 : textHeight + 4), y + textHeight / 2,
                left + width - 12 - legendWidth, top + height - 2 * textHeight - 8 - (c->xTitle.empty() ? 0 : textHeight + 4));
    // When the margins leave less than 8 pixels either way, they are given up and the data area
    // takes the whole rectangle.
    if (graph.right - graph.left < 8 || graph.bottom - graph.top < 8) graph = CRect(left, top, left + width, top + height);
    dc->FillSolidRect(&graph, static_cast<COLORREF>(c->Value(XRT_DATA_AREA_BACKGROUND_COLOR, 0xFFFFFF)));

    double x0, x1, y0, y1, xs, ys;
    Ranges(data, x0, x1, y0, y1);
    // The y axis is widened to whole steps, while x keeps the exact data range, so curves fill the
    // width and x ticks start at the first multiple inside it.
    RoundRange(y0, y1, ys);
    xs = XrtRoundStep(x1 - x0, 8);
    // Remembered for XrtMap, which must use the same area and the widened y range.
    c->area = graph;
    c->x0 = x0, c->x1 = x1, c->y0 = y0, c->y1 = y1;
    c->drawn = true;
    const Mapping m{graph, x0, x1, y0, y1};

    // Axes, steps and labels.
    CPen axisPen, gridPen;
    axisPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    gridPen.CreatePen(PS_DOT, 1, RGB(192, 192, 192));
    font(XRT_AXIS_FONT);
    dc->SelectObject(&axisPen);
    const POINT frame[5] = {{graph.left, graph.top}, {graph.right - 1, graph.top}, {graph.right - 1, graph.bottom - 1},
                            {graph.left, graph.bottom - 1}, {graph.left, graph.top}};
    dc->Polyline(frame, 5);
    // An axis label that would overprint the one written before it is left out (its tick stays).
    LONG yLabelTop = graph.bottom + textHeight;
    // Adding steps gathers rounding errors; without the small allowance the top tick could be
    // lost.
    for (double v = y0; v <= y1 + ys * 1e-9; v += ys) {
        const LONG py = m.P(x0, v).y;
        if (c->Value(XRT_Y_GRID, 0) && v > y0 && v < y1) {
            dc->SelectObject(&gridPen);
            dc->MoveTo(graph.left, py);
            dc->LineTo(graph.right - 1, py);
            dc->SelectObject(&axisPen);
        }
        dc->MoveTo(graph.left - 4, py);
        dc->LineTo(graph.left, py);
        const std::string text = Number(v, ys);
        const CSize size = dc->GetTextExtent(text);
        // Labels are written from the bottom up, so this one must end above the top of the last.
        // With text 16 high and a label at 200, whose top is 192, one at 190 would reach 198 and
        // is left out; one at 180 ends at 188 and is written.
        if (py - size.cy / 2 + size.cy > yLabelTop) continue;
        dc->TextOut(graph.left - 6 - size.cx, py - size.cy / 2, text);
        yLabelTop = py - size.cy / 2;
    }
    // The x labels start clear of the y labels, which end 6 pixels left of the data area.
    LONG xLabelRight = graph.left - 6;
    const auto xTick = [&](double v, const std::string& text) {
        const LONG px = m.P(v, y0).x;
        // Labels set by the caller may lie outside the data range; they get neither tick nor text.
        if (px < graph.left || px >= graph.right) return;
        if (c->Value(XRT_X_GRID, 0)) {
            dc->SelectObject(&gridPen);
            dc->MoveTo(px, graph.top);
            dc->LineTo(px, graph.bottom - 1);
            dc->SelectObject(&axisPen);
        }
        dc->MoveTo(px, graph.bottom - 1);
        dc->LineTo(px, graph.bottom + 3);
        const CSize size = dc->GetTextExtent(text);
        const LONG at = px - size.cx / 2;
        // Leaves half a text height between labels. At the very left of the area a centred label
        // usually reaches into the y labels' space and is dropped while its tick stays.
        if (at < xLabelRight + size.cy / 2) return;
        dc->TextOut(at, graph.bottom + 5, text);
        xLabelRight = at + size.cx;
    };
    const std::intptr_t annotation = c->Value(XRT_X_ANNOTATION, 1);
    if (annotation == 2) {
        // Taken in the order they were added. The overlap test looks just at the last label
        // written, so one added out of order, further left, keeps its tick but loses its text.
        for (const auto& [value, text] : c->valueLabels) xTick(value, text);
    } else {
        const double base = static_cast<double>(c->Value(XRT_TIME_BASE, 0));
        // Begins at the first multiple of the step not below x0: 3 with step 5 starts at 5. With
        // annotation 3, x counts seconds from the time base, so base 3600 and x 90 read 01:01:30.
        for (double v = std::ceil(x0 / xs) * xs; v <= x1 + xs * 1e-9; v += xs)
            xTick(v, annotation == 3 ? ClockTime(base + v) : Number(v, xs));
    }
    if (!c->xTitle.empty()) {
        const CSize size = dc->GetTextExtent(c->xTitle);
        dc->TextOut(graph.left + (graph.right - graph.left - size.cx) / 2, graph.bottom + 8 + textHeight, c->xTitle);
    }
    if (!c->yTitle.empty()) dc->TextOut(left + 4, yTitleTop, c->yTitle);

    // The sets, clipped to the data area.
    const bool every = c->Value(XRT_DRAW_EVERY_POINT, 0) != 0;
    std::vector<POINT> run;
    for (int s = 0; data && data->sets && s < data->setCount; ++s) {
        const XrtSet& set = data->sets[s];
        if (!set.x || !set.y || set.points <= 0) continue;
        const XrtDataStyle style = c->styles.count(s) ? c->styles[s] : XrtDataStyle{};
        CPen pen, pointPen;
        pen.CreatePen(PS_SOLID, std::max(1, static_cast<int>(style.lineWidth)), style.lineColor);
        pointPen.CreatePen(PS_SOLID, 1, style.pointColor);
        CBrush pointBrush;
        pointBrush.CreateSolidBrush(style.pointColor);
        // A level of its own for each set, so that the clipping to the data area ends with the set
        // and the legend can be drawn outside it.
        const int level = dc->SaveDC();
        dc->IntersectClipRect(&graph);
        // With more points than pixel columns the markers would merge into a smear, so just the
        // line is drawn, unless every point was asked for.
        const bool dense = set.points > graph.right - graph.left && !every;
        // Each pass skips a gap and takes the run from i up to j, so a line is not drawn across a
        // hole. For y values 1, 2, gap, 4 there is a run of two and then a run of one.
        for (int i = 0; i < set.points;) {
            while (i < set.points && Gap(set.y[i])) ++i;
            int j = i;
            while (j < set.points && !Gap(set.y[j])) ++j;
            if (j > i && style.linePattern != 0) {
                Run(m, set, i, j, every, run);
                dc->SelectObject(&pen);
                // Polyline draws nothing for a single point, so a value between two gaps would
                // vanish without this pixel.
                if (run.size() == 1) dc->SetPixel(run[0].x, run[0].y, style.lineColor);
                else dc->Polyline(run.data(), static_cast<int>(run.size()));
            }
            if (!dense && style.pointStyle >= 2) {
                dc->SelectObject(&pointPen);
                dc->SelectObject(&pointBrush);
                for (int k = i; k < j; ++k) Marker(*dc, m.P(set.x[k], set.y[k]), style.pointStyle, style.pointSize);
            }
            i = j;
        }
        // Also puts the earlier pen and brush back before the ones made for this set are destroyed
        // at the end of the pass.
        dc->RestoreDC(level);
    }

    // The legend entries.
    if (legend) {
        font(XRT_LEGEND_FONT);
        int ly = graph.top;
        const int lx = graph.right + 12;
        for (int s = 0; s < data->setCount; ++s) {
            // Looked up with count first, so a set without a style gets the default and no entry
            // is added to the map.
            const XrtDataStyle style = c->styles.count(s) ? c->styles[s] : XrtDataStyle{};
            CPen pen, pointPen;
            pen.CreatePen(PS_SOLID, 1, style.lineColor);
            pointPen.CreatePen(PS_SOLID, 1, style.pointColor);
            const int cy = ly + textHeight / 2;
            dc->SelectObject(&pen);
            dc->MoveTo(lx, cy);
            dc->LineTo(lx + 24, cy);
            dc->SelectObject(&pointPen);
            Marker(*dc, POINT{lx + 12, cy}, style.pointStyle, style.pointSize);
            dc->TextOut(lx + 30, ly, c->labels[s]);
            ly += textHeight + 4;
        }
    }
    // Must come before the function returns, as the axis and grid pens are locals and should no
    // longer be selected when they are destroyed.
    dc->RestoreDC(saved);
    return 1;
}
