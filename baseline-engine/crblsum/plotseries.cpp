/*
 * Draws value-over-time plots, either directly or through a bitmap that is rendered once and then
 * copied on later draws. plotseries_draw calls the plot's render function, which can build its
 * pens, call plotseries_frame and then feed points to a PlotCurve. The frame must come before the
 * curve, because it sets the viewport and the shared plot window through which the curve converts
 * its points. While a bitmap is being rendered, a per-kind flush state links it to the screen, so
 * that PlotCurve can show partial progress.
 */
#include "baseline-engine/crblsum/plotseries.h"

#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int PLOT_SERIES_KINDS = 3;
constexpr double PLOT_SERIES_WEEK = 604800.0;
constexpr int PLOT_SERIES_FLUSH_EVERY = 100;

// Borrowed pointers only, valid while plotseries_draw is inside its render call; null pointers
// mean there is nothing to flush.
struct PlotFlushState {
    CDC* target = nullptr;
    CDC* memory = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};

PlotFlushState& plotseries_flush_state(int kind)
{
    static PlotFlushState states[PLOT_SERIES_KINDS];
    // A kind outside the range uses the nearest slot instead of reading past the array.
    return states[std::clamp(kind, 0, PLOT_SERIES_KINDS - 1)];
}

int plotseries_device_y(double value)
{
    const PlotPoint w{0.0, value};
    PlotDevicePoint d{};
    plot_to_device(&w, &d);
    return d.y;
}

PlotDevicePoint plotseries_device(double t, double v)
{
    const PlotPoint w{t, v};
    PlotDevicePoint d{};
    plot_to_device(&w, &d);
    return d;
}

std::string plotseries_tick_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return value_text(text, VALUE_KIND_TEXT, -1);
}

}  // namespace

void plotseries_release(PlotScreenCopy* copy)
{
    if (!copy) return;
    // The context goes before the bitmap, since GDI does not delete a bitmap that is still
    // selected into a context. Clearing both pointers makes a second release harmless and lets a
    // later draw render afresh.
    delete copy->memory;  // a memory context deletes itself with its selected bitmap deselected
    copy->memory = nullptr;
    if (copy->bitmap) copy->bitmap->DeleteObject();
    delete copy->bitmap;
    copy->bitmap = nullptr;
}

void plotseries_flush(int kind)
{
    const PlotFlushState& s = plotseries_flush_state(kind);
    if (!s.target || !s.memory) return;
    // Blit source coordinates are logical, and the frame has moved the origin to the plot area.
    // The origin is set to zero to copy from the bitmap's corner, then put back so the curve
    // continues where it was.
    const CPoint origin = s.memory->SetViewportOrg(0, 0);
    s.target->BitBlt(s.x, s.y, s.width, s.height, s.memory, 0, 0, SRCCOPY);
    s.memory->SetViewportOrg(origin.x, origin.y);
}

int plotseries_draw(CDC* dc, int x, int y, int bottom, PlotScreenCopy* copy, int kind, PlotRenderFn render,
                    void* request, const char* module)
{
    if (!request || !copy || !render) return trace_error(module, __LINE__), 0;
    if (!dc) return trace_error(module, __LINE__), 0;
    // Devices other than a raster display render on every call; neither copy nor bottom is used
    // for them.
    if (dc->GetDeviceCaps(TECHNOLOGY) != DT_RASDISPLAY) return render(dc, x, y, request) ? 1 : 0;

    int width = 0, height = 0;
    // Once a copy exists its own size governs the blit, so a changed bottom has no effect until
    // the copy is released.
    if (copy->memory && copy->bitmap) {
        BITMAP info{};
        copy->bitmap->GetBitmap(&info);
        width = info.bmWidth;
        height = info.bmHeight;
    } else {
        // At 96 pixels per inch this gives 96 * 17 / 2 = 816 pixels.
        width = dc->GetDeviceCaps(LOGPIXELSX) * 17 / 2;
        height = bottom - y;
        if (width <= 0 || height <= 0) return trace_error(module, __LINE__), 0;
        wait_cursor_on();
        auto memory = std::make_unique<CDC>();
        auto bitmap = std::make_unique<CBitmap>();
        if (!memory->CreateCompatibleDC(dc) || !bitmap->CreateCompatibleBitmap(dc, width, height)) {
            wait_cursor_off();
            return trace_error(module, __LINE__), 0;
        }
        // A new memory context holds only a one-pixel bitmap, so the real one must be selected
        // before anything is painted. Its contents are undefined at first, hence the white fill.
        memory->SelectObject(bitmap.get());
        memory->SelectStockObject(SYSTEM_FONT);
        memory->PatBlt(0, 0, width, height, WHITENESS);
        // Set just before the render and cleared right after it, so a later plotseries_flush
        // cannot reach a context that is no longer being rendered.
        plotseries_flush_state(kind) = PlotFlushState{dc, memory.get(), x, y, width, height};
        const int rendered = render(memory.get(), x, 0, request);
        plotseries_flush_state(kind) = PlotFlushState{};
        wait_cursor_off();
        if (!rendered) {
            // The half-drawn bitmap is not kept: the next draw tries again.
            return trace_error(module, __LINE__), 0;
        }
        // Ownership passes to the request only after a successful render; until then the local
        // pointers hold both objects.
        copy->memory = memory.release();
        copy->bitmap = bitmap.release();
    }
    dc->BitBlt(x, y, width, height, copy->memory, 0, 0, SRCCOPY);
    return 1;
}

void plotseries_make_pens(CDC* dc, PlotPens* pens, bool withSecond)
{
    if (dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) {
        // At 600 dots per inch the main pen is 3 wide and the second 9; below 200 the division
        // gives 0, which the minimum raises to 1.
        const int w = std::max(1, dc->GetDeviceCaps(LOGPIXELSY) / 200);
        pens->main.CreatePen(PS_SOLID, w, RGB(0, 0, 0));
        if (withSecond) pens->second.CreatePen(PS_SOLID, 3 * w, RGB(192, 192, 192));
    } else {
        pens->main.CreatePen(PS_SOLID, 1, RGB(0, 0, 192));
        if (withSecond) pens->second.CreatePen(PS_SOLID, 1, RGB(192, 0, 0));
    }
}

void plotseries_widen_span(PlotExtent* extent)
{
    if (extent->span < 10.0) {
        // A span of 4 starting at 100 becomes a span of 10 starting at 97, which keeps the middle
        // at 102.
        extent->start -= (10.0 - extent->span) / 2.0;
        extent->span = 10.0;
    }
}

void plotseries_frame(CDC* dc, const PlotPens* pens, int x, int y, const PlotFrameSpec& spec, const PlotExtent& extent,
                      double* low, double* top)
{
    const int q = dc->GetDeviceCaps(LOGPIXELSX), r = dc->GetDeviceCaps(LOGPIXELSY);
    // At 96 pixels per inch the box is 576 wide, the plot area 552 and the time bar 4 high. The
    // area starts 12 pixels inside the box, so it ends 12 before the right edge.
    const int H = spec.height, W = 6 * q, P = 23 * q / 4, bar = r / 24;
    // 1-3: the box and the title.
    dc->SetViewportOrg(x + q / 2, y);
    CFont system;
    system.CreateStockObject(SYSTEM_FONT);
    LOGFONT base{};
    system.GetLogFont(&base);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(0, 0, W, H);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc->TextOut(W / 2, spec.titleY, spec.title);
    // 8 (drawn here, in the box's coordinates): the legend under the box's right edge.
    if (spec.legend) {
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        const int ty = r * 3 / 8 + H, ly = ty - tm.tmHeight / 2;
        // The legend is laid out from right to left, with right as the edge of the next item. At
        // 96 pixels per inch the first line runs from 528 to 576 and its text ends at 516. The
        // second pen must have been created when a legend is asked for.
        int right = W;
        dc->SelectObject(const_cast<CPen*>(&pens->second));
        dc->MoveTo(right - q / 2, ly);
        dc->LineTo(right, ly);
        right -= q / 2 + q / 8;
        dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
        const std::string iono = res_string(23034);
        dc->TextOut(right, ty, iono);
        right -= dc->GetTextExtent(iono).cx + q / 4;
        dc->SelectObject(const_cast<CPen*>(&pens->main));
        dc->MoveTo(right - q / 2, ly);
        dc->LineTo(right, ly);
        right -= q / 2 + q / 16;
        dc->TextOut(right, ty, stage_text(spec.legendStage));
        dc->SelectStockObject(BLACK_PEN);
    }
    // 4: the plot area over its time scale.
    dc->SetViewportOrg(x + 5 * q / 8, y + H - bar);
    // This replaces the whole plot window, vertical range included, so the value range must be set
    // after it.
    plot_time_scale(dc, extent.start, extent.span, P, bar, 0.0);
    // 5: the value ticks.
    double first = 0, last = 0, step = 0;
    plot_nice_ticks(extent.low, extent.high, 4, &first, &last, &step);
    plot_set_top(0);
    // The lowest tick maps to 0 and the highest to -(H - bar): with H 300 and bar 4, values rise
    // from 0 to -296.
    plot_set_bottom(-(H - bar));
    plot_set_world_min_y(first);
    plot_set_world_max_y(last);
    // 6: grid lines and tick labels.
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
    std::string lastLabel;
    // The first and last ticks get neither line nor label, as they lie on the area's edges. The
    // test on step prevents an endless loop.
    for (double t = first + step; step > 0.0 && t < last; t += step) {
        const int dy = plotseries_device_y(t);
        // Repeated addition may leave a tick slightly off zero, so zero is recognised with a
        // tolerance.
        const bool solid = spec.solidZeroLine && std::fabs(t) < 1e-6;
        if (solid)
            dc->SelectStockObject(BLACK_PEN);
        else
            dc->SelectObject(&dotted);
        dc->MoveTo(-q / 8, dy);
        dc->LineTo(P + q / 8, dy);
        lastLabel = plotseries_tick_text(t, spec.decimals);
        dc->TextOut(-q / 6, dy, lastLabel);
    }
    // Also deselects the dotted pen, which is destroyed when the function returns.
    dc->SelectStockObject(BLACK_PEN);
    // 7: the axis label, rotated.
    LOGFONT rotated = base;
    rotated.lfEscapement = 900;
    rotated.lfOrientation = 900;
    CFont axis;
    axis.CreateFontIndirect(&rotated);
    CFont* previous = dc->SelectObject(&axis);
    // The label is moved left by the width of the last tick text drawn; with no inner ticks that
    // text is empty and the width is 0.
    const int labelWidth = dc->GetTextExtent(lastLabel).cx;
    dc->SetTextAlign(TA_BOTTOM | TA_CENTER);
    dc->TextOut(-q / 6 - q / 24 - labelWidth, -H / 2, spec.axisLabel);
    // The rotated font is a local object, so the previous font must be back in the context before
    // it is destroyed.
    if (previous) dc->SelectObject(previous);
    *low = first;
    *top = last;
}

PlotCurve::PlotCurve(CDC* dc, int kind, double low, double top, bool markers)
    : dc_(dc), kind_(kind), low_(low), top_(top), markers_(markers)
{
}

// Converts the point through the current plot window, then draws a marker or a segment clipped at
// top_. The unclipped value is remembered, so the next segment's crossing is computed from the
// real data.
void PlotCurve::Point(double time, double value, bool lineBreak, CPen* pen)
{
    // After 604795 a time of 2 becomes 604802. The shifted time is stored, so a following 3 is
    // also below it and becomes 604803.
    if (havePrevious_ && time < previousTime_) time += PLOT_SERIES_WEEK;
    // A null pen keeps the current one, and an unchanged pen is not selected again.
    if (pen && pen != pen_) {
        dc_->SelectObject(pen);
        pen_ = pen;
    }
    const PlotDevicePoint d = plotseries_device(time, value);
    if (markers_) {
        plot_marker(dc_, &d, low_, top_);
    } else if (!havePrevious_ || lineBreak) {
        dc_->MoveTo(d.x, d.y);
    } else {
        const PlotPoint p{previousTime_, previousValue_}, c{time, value};
        PlotPoint cut{};
        const bool bothAbove = plot_clip_at_ceiling(&p, &c, &cut, top_) == 1;
        if (bothAbove) {
            dc_->MoveTo(d.x, d.y);
        } else if (value > top_) {
            // Leaving through the top draws only as far as the crossing; the part above is
            // dropped.
            const PlotDevicePoint e = plotseries_device(cut.x, cut.y);
            dc_->LineTo(e.x, e.y);
        } else if (previousValue_ > top_) {
            const PlotDevicePoint e = plotseries_device(cut.x, cut.y);
            // Coming back from above, the pen starts at the crossing, one unit lower, before
            // drawing down to the point.
            dc_->MoveTo(e.x, e.y + 1);
            dc_->LineTo(d.x, d.y);
        } else {
            dc_->LineTo(d.x, d.y);
        }
    }
    havePrevious_ = true;
    previousTime_ = time;
    previousValue_ = value;
    if (++count_ % PLOT_SERIES_FLUSH_EVERY == 0) plotseries_flush(kind_);
}
