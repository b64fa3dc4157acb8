/*
 * Converts plot values to device coordinates, chooses round tick steps, clips segments at a
 * ceiling, and draws markers and the time bar. All conversions go through one plot window shared
 * by the whole process, so a caller must set its device and world ranges before plotting and plots
 * cannot be interleaved. plot_time_scale overwrites that entire window; a caller that then plots
 * values has to set the vertical range afterwards, while the horizontal range stays fitted to the
 * time ticks.
 */
#include "baseline-engine/crblsum/plotutil.h"

#include "baseline-engine/crblsum/bldtl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* PLOTUTIL_MODULE = "PLOTUTIL";

PlotWindow& plotutil_window()
{
    static PlotWindow window{};
    return window;
}

// Linear mapping that also works when dMax is below dMin: 5 in the range 0 to 10, mapped to 0 to
// -296, gives -148. An empty world range puts every value at dMin instead of dividing by zero.
// Fractions are cut towards zero.
std::int32_t plotutil_map(double v, double wMin, double wMax, std::int32_t dMin, std::int32_t dMax)
{
    const double extent = wMax - wMin;
    const double scale = extent == 0.0 ? 0.0 : (dMax - dMin) / extent;
    return static_cast<std::int32_t>(std::trunc((v - wMin) * scale + dMin));
}

}  // namespace

void plot_set_device_rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    PlotWindow& w = plotutil_window();
    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = bottom;
}

void plot_set_world_window(double xMin, double yMin, double xMax, double yMax)
{
    PlotWindow& w = plotutil_window();
    w.x_min = xMin;
    w.y_min = yMin;
    w.x_max = xMax;
    w.y_max = yMax;
}

void plot_set_left(std::int32_t left) { plotutil_window().left = left; }
void plot_set_top(std::int32_t top) { plotutil_window().top = top; }
void plot_set_right(std::int32_t right) { plotutil_window().right = right; }
void plot_set_bottom(std::int32_t bottom) { plotutil_window().bottom = bottom; }
void plot_set_world_min_y(double y) { plotutil_window().y_min = y; }
void plot_set_world_max_y(double y) { plotutil_window().y_max = y; }
const PlotWindow& plot_window() { return plotutil_window(); }

int plot_to_device(const PlotPoint* world, PlotDevicePoint* device)
{
    if (!world || !device) return trace_error(PLOTUTIL_MODULE, __LINE__), -1;
    const PlotWindow& w = plotutil_window();
    device->x = plotutil_map(world->x, w.x_min, w.x_max, w.left, w.right);
    device->y = plotutil_map(world->y, w.y_min, w.y_max, w.top, w.bottom);
    return 0;
}

// Rounds the ideal step to 1, 2, 5 or 10 times a power of ten and widens the range to whole steps.
// For 1.2 to 8.7 in 4 divisions the ideal is 1.875, so the step is 2 and the ticks run from 0 to
// 10. When low equals high at 3, the step is 1 and first and last are both 3.
void plot_nice_ticks(double low, double high, int divisions, double* first, double* last, double* step)
{
    if (!first || !last || !step) {
        trace_error(PLOTUTIL_MODULE, __LINE__);
        return;
    }
    const double d = (high - low) / (divisions > 0 ? divisions : 1);
    double s = 1.0;
    if (d > 0.0 && std::isfinite(d)) {
        int e = static_cast<int>(std::log10(d));
        // The cast cuts towards zero, which is one too high for negative logarithms. For 0.03 the
        // exponent goes from -1 to -2, n is 3 and the step 0.02. An exact 0.1 gives n of about 10,
        // which the factor 10 brings back to 0.1.
        if (d < 1.0) --e;
        const double n = d / std::pow(10.0, e);
        static constexpr double THRESHOLDS[] = {1.414213562, 3.162277, 7.071067, 14.14213562};
        static constexpr double FACTORS[] = {1.0, 2.0, 5.0, 10.0, 10.0};
        int count = 0;
        while (count < 4 && n >= THRESHOLDS[count]) ++count;
        s = std::pow(10.0, e) * FACTORS[count];
    }
    const double lowSteps = low / s;
    double k = std::floor(lowSteps);
    // A low end within a millionth of a step below a tick counts as lying on it, so rounding noise
    // does not add an extra step.
    if (k + 1.0 - lowSteps < 1e-6) k += 1.0;
    // Adding 1 before the floor rounds up. A high end already on a tick would gain a step, which
    // the correction takes back: 10 with step 2 gives 6, then 5, so last stays 10.
    const double highSteps = high / s + 1.0;
    double m = std::floor(highSteps);
    if (highSteps - m < 1e-6) m -= 1.0;
    *step = s;
    *first = s * k;
    *last = s * m;
}

// Returns 1 only when both points are above the ceiling; a crossing and a segment wholly below
// both return 0, so the caller must compare the values itself. A point exactly on the ceiling is
// not above it.
int plot_clip_at_ceiling(const PlotPoint* previous, const PlotPoint* current, PlotPoint* result, double ceiling)
{
    if (!previous || !current || !result) return trace_error(PLOTUTIL_MODULE, __LINE__), 0;
    const bool pAbove = previous->y > ceiling, qAbove = current->y > ceiling;
    if (pAbove == qAbove) {
        *result = *current;
        return pAbove ? 1 : 0;
    }
    const double dy = current->y - previous->y;
    // From (0, 2) to (10, 6) with ceiling 3 the fraction is 0.25, so the crossing lies at x 2.5.
    const double f = dy == 0.0 ? 0.0 : (ceiling - previous->y) / dy;
    result->x = previous->x + (current->x - previous->x) * f;
    result->y = ceiling;
    return 0;
}

int plot_marker(CDC* dc, const PlotDevicePoint* point, double low, double high)
{
    if (!dc || !point) return trace_error(PLOTUTIL_MODULE, __LINE__), -1;
    const int a = dc->GetDeviceCaps(LOGPIXELSX) / 20, b = dc->GetDeviceCaps(LOGPIXELSY) / 20;
    const PlotPoint wLow{0.0, low}, wHigh{0.0, high};
    PlotDevicePoint dLow{}, dHigh{};
    plot_to_device(&wLow, &dLow);
    plot_to_device(&wHigh, &dHigh);
    // Device y usually falls as values rise, so the two limits are sorted first; std::clamp needs
    // its lower bound first.
    const int lo = std::min(dLow.y, dHigh.y), hi = std::max(dLow.y, dHigh.y);
    auto clamp = [&](int y) { return std::clamp(y, lo, hi); };
    dc->MoveTo(point->x, clamp(point->y - b));
    dc->LineTo(point->x, clamp(point->y + b));
    dc->MoveTo(point->x - a, clamp(point->y));
    dc->LineTo(point->x + a, clamp(point->y));
    // The marker's strokes moved the pen; this leaves it on the point itself, without clamping.
    dc->MoveTo(point->x, point->y);
    return 0;
}

int plot_time_scale(CDC* dc, double start, double span, int width, int barHeight, double yWorldMax)
{
    if (!dc) return trace_error(PLOTUTIL_MODULE, __LINE__), -1;
    double first = 0, last = 0, step = 0;
    plot_nice_ticks(start, start + span, 8, &first, &last, &step);
    // Steps above 25 seconds are chosen again in minutes, then in hours, so that ticks fall on
    // round units. Two hours from 0 would give a step of 1000 seconds; in minutes it is 20, or
    // 1200 seconds. Hour results are multiplied by 60 twice, here and in the outer block, to
    // return to seconds.
    if (step > 25.0) {
        plot_nice_ticks(start / 60.0, (start + span) / 60.0, 8, &first, &last, &step);
        if (step > 25.0) {
            plot_nice_ticks(start / 3600.0, (start + span) / 3600.0, 8, &first, &last, &step);
            first *= 60.0;
            last *= 60.0;
            step *= 60.0;
        }
        first *= 60.0;
        last *= 60.0;
        step *= 60.0;
    }
    plot_set_world_window(first, 0.0, last, yWorldMax);
    plot_set_device_rect(0, 0, width, barHeight);
    auto dev = [](double t) {
        const PlotPoint w{t, 0.0};
        PlotDevicePoint d{};
        plot_to_device(&w, &d);
        return d.x;
    };
    const int u = dc->GetDeviceCaps(LOGPIXELSX) / 8;
    dc->SelectStockObject(BLACK_BRUSH);
    dc->Rectangle(dev(first) - u, 0, dev(first), barHeight);
    // The cap left of the first tick is black, so the blocks start with white and alternate; the
    // cap on the right takes the colour that comes next.
    bool white = true;
    bool labelled = false;
    for (double t = first; t < last && step > 0.0; t += step, white = !white) {
        // The start time is written once, with the first block, so an empty range gets no start
        // label.
        if (!labelled) {
            char time[40];
            format_time_text(time, 0, first, locale_date_order() | 0x20 | (bldtl_local_time() != 0 ? 0x1000 : 0));
            char text[96];
            std::snprintf(text, sizeof text, "%s (%ld)", time, static_cast<long>(first));
            dc->SetTextAlign(TA_LEFT | TA_TOP);
            dc->TextOut(0, 2 * barHeight, text);
            labelled = true;
        }
        dc->SelectStockObject(white ? WHITE_BRUSH : BLACK_BRUSH);
        // The minimum stops the final block at last when accumulated rounding would carry it
        // further.
        dc->Rectangle(dev(t), 0, dev(std::min(t + step, last)), barHeight);
    }
    dc->SelectStockObject(white ? WHITE_BRUSH : BLACK_BRUSH);
    dc->Rectangle(dev(last), 0, dev(last) + u + 1, barHeight);
    dc->SelectStockObject(WHITE_BRUSH);
    int value = 0;
    int unit = 423;
    // The label shows the step in the largest unit that fits: 1200 seconds is written as 20 with
    // text 424, and 7200 as 2 with text 425.
    if (step >= 3600.0) {
        value = static_cast<int>(step / 3600.0);
        unit = 425;
    } else if (step >= 60.0) {
        value = static_cast<int>(step / 60.0);
        unit = 424;
    } else {
        value = static_cast<int>(step);
    }
    const std::string unitText = res_string(static_cast<std::uint16_t>(unit));
    const std::string perText = res_string(426);
    char label[96];
    std::snprintf(label, sizeof label, "%d %s / %s", value, unitText.c_str(), perText.c_str());
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(width, 2 * barHeight, label);
    return 0;
}
