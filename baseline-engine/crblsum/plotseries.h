#pragma once
// The value-over-time plots of the detail document (kinematic quality, residuals, expected
// precision) share one way of drawing: on a raster display a plot renders once into an off-screen
// bitmap 8.5 inches wide, which later draws only copy; on a printer it renders directly. A render
// makes the pens of its device, draws the frame (box, title, time scale, value ticks and grid,
// rotated axis label, legend) and then the curve, which shows itself on the screen every 100
// points while a long file is read.
//
// One plot is drawn at a time on the report window's thread; the flush states are module-wide.
#include "platform/gdi/CDC.h"

#include <cstdint>
#include <string>

// The off-screen copy a request keeps after its first draw on the screen (owned by the request
// until its free operation calls plotseries_release).
struct PlotScreenCopy {
    CDC* memory = nullptr;
    CBitmap* bitmap = nullptr;
};

enum PlotSeriesKind { PLOT_SERIES_QUALITY = 0, PLOT_SERIES_RESIDUAL = 1, PLOT_SERIES_PRECISION = 2 };

// Renders a request into the device context with the plot's top-left corner at (x, y); 1 or 0.
using PlotRenderFn = int (*)(CDC* dc, int x, int y, void* request);

// The draw operation: 0 for a null request (traced under the module) or a failed render, else 1.
int plotseries_draw(CDC* dc, int x, int y, int bottom, PlotScreenCopy* copy, int kind, PlotRenderFn render,
                    void* request, const char* module);
// Copies the bitmap being rendered to its target, when a render into a bitmap is under way.
void plotseries_flush(int kind);
// Deletes the request's memory context and bitmap.
void plotseries_release(PlotScreenCopy* copy);

// The pens of a value-over-time plot for the device (a raster printer: black w = LOGPIXELSY/200
// at least 1, and grey 3w; other devices: blue and red, 1 unit).
struct PlotPens {
    CPen main;
    CPen second;
};
void plotseries_make_pens(CDC* dc, PlotPens* pens, bool withSecond);

// What a member's frame shows.
struct PlotFrameSpec {
    int height = 0;        // H, device units
    std::string title;     // centred under the plot, bottom-aligned at titleY
    int titleY = 0;
    std::string axisLabel;
    int decimals = 3;       // of the tick labels
    bool solidZeroLine = false;
    bool legend = false;
    std::uint16_t legendStage = 0;  // the main pen's stage in the legend
};

// Time (seconds of the GPS week) and value range of a plot.
struct PlotExtent {
    double start = 0.0;
    double span = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// A span shorter than 10 s is widened to 10 s about its middle.
void plotseries_widen_span(PlotExtent* extent);
// Draws the frame and leaves the viewport and plot window on the plot area: world x the time
// ticks, world y [*low, *top] (the value ticks). The statistics line of the residual plot goes
// before it, at the caller's choice of frame origin (frameY).
void plotseries_frame(CDC* dc, const PlotPens* pens, int x, int y, const PlotFrameSpec& spec, const PlotExtent& extent,
                      double* low, double* top);

// The curve of the common rules: times below the previous are a week later, the first point and
// every break move the pen, segments are clipped at the plot's top; with markers a "+" stands at
// each point instead. The flush of the kind runs after every 100 points.
class PlotCurve {
public:
    PlotCurve(CDC* dc, int kind, double low, double top, bool markers);
    // Adds a point; a break moves the pen there instead of drawing to it.
    void Point(double time, double value, bool lineBreak, CPen* pen);

private:
    CDC* dc_;
    int kind_;
    double low_, top_;
    bool markers_;
    bool havePrevious_ = false;
    double previousTime_ = 0.0, previousValue_ = 0.0;
    long count_ = 0;
    CPen* pen_ = nullptr;
};
