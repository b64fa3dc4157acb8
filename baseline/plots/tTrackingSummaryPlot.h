#pragma once
// A satellite tracking summary of a baseline: one row per satellite, the L1 and L2 tracking of
// the from receiver, the to receiver or the pair's combined observations as lines (breaks as
// ticks, half-cycle spans in red), and for the combined summary the spans the solution used
// shaded grey, over a GPS time band.
#include "baseline/readers/tGPSWeekTime.h"

class CBitmap;
class CDC;
class tBaselineTracking;

class tTrackingSummaryPlot {
public:
    // The sizes of one summary in pixels: rows of satellites at the screen's resolution and the
    // height of its font's text.
    struct Geometry {
        int dpiX = 96, dpiY = 96;
        int rows = 0;
        int rowHeight = 0, gap = 0, halfRow = 0;
        int plotWidth = 0, plotHeight = 0;
        int imageWidth = 0, imageHeight = 0;
    };
    static Geometry Layout(int dpiX, int dpiY, int textHeight, int rows);

    explicit tTrackingSummaryPlot(const tBaselineTracking* tracking) : tracking_(tracking) {}
    virtual ~tTrackingSummaryPlot() = default;

    void SetReferenceTime(const tGPSWeekTime& time) { reference_ = time; }
    // Draws the summary of source 0 (from), 1 (to) or 2 (combined) into a new bitmap compatible
    // with the main window's screen; false when no memory device context or bitmap can be made.
    bool Draw(CBitmap& bitmap, int source);
    bool DrawFrom(CBitmap& bitmap) { return Draw(bitmap, 0); }
    bool DrawTo(CBitmap& bitmap) { return Draw(bitmap, 1); }
    bool DrawCombined(CBitmap& bitmap) { return Draw(bitmap, 2); }
    // Draws onto a device context whose image area is the geometry's (white already).
    void Render(CDC& dc, const Geometry& geometry, int source) const;

private:
    void DrawFrame(CDC& dc, const Geometry& g, int source, int fontHeight) const;
    void DrawRows(CDC& dc, const Geometry& g, int source) const;

    const tBaselineTracking* tracking_;
    tGPSWeekTime reference_;
};
