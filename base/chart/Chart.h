#pragma once
// The chart component: a chart is made, given properties by number, data sets, their labels and
// styles, and drawn into a device context (a window's, a printer's, a bitmap's); a device point of
// the last drawing maps back to data.
//
// Drawing: the chart area in its background colour, the header strings at the top, the legend
// (set labels with their line and point styles) at the right when shown, the data area with the
// x and y axes at round steps (1, 2 or 5 times a power of ten; value labels on the x axis instead
// when the x annotation is by value labels, clock times from the time base when it is by time),
// the axis titles, then the sets: lines joined in order, broken at a gap (a y of magnitude 1e99
// or more), and the points in their styles. A set with more points than the data area has pixel
// columns is drawn as one vertical stroke per column through the column's first, second, lowest,
// highest, last but one and last points, joined in order: the same pixels as the full polyline,
// in time bounded by the width; its points are then not marked.
//
// Handles are 32-bit, 0 for none. Every call with an unknown handle does nothing and answers 0
// (XrtMap: 0, not inside).
#include "platform/gdi/Geometry.h"
#include "platform/win/WinUser.h"
#include "platform/win/wintypes.h"

#include <cstdint>

class CDC;
class CFont;
using COLORREF = DWORD;

using XrtHandle = std::uint32_t;

// Property numbers.
enum XrtProperty : int {
    XRT_REPAINT = 273,                 // 0: no repaint of the attached window; 1: repaint now
    XRT_LEGEND_SHOW = 265,             // 1: the legend is drawn
    XRT_BACKGROUND_COLOR = 512,        // the chart area (COLORREF)
    XRT_GRAPH_BACKGROUND_COLOR = 514,  // the area around the data area (COLORREF)
    XRT_DATA_AREA_BACKGROUND_COLOR = 522, // the data area (COLORREF)
    XRT_DATA = 768,                    // the data (XrtData*, the caller's, not copied)
    XRT_HEADER_FONT = 2048,            // CFont*, the caller's (its height is the text height)
    XRT_LEGEND_FONT = 2049,
    XRT_AXIS_FONT = 2051,
    XRT_TIME_BASE = 2560,              // seconds since 1970 on the UTC scale of x = 0
    XRT_X_TITLE = 3072,                // const char*, copied
    XRT_Y_TITLE = 3073,
    XRT_HEADER_STRINGS = 3332,         // const char* (lines split at '\n'), copied; null clears
    XRT_Y_GRID = 3614,                 // 1: grid lines at the y steps
    XRT_X_GRID = 3615,                 // 1: grid lines at the x steps
    XRT_TIME_UNIT = 3629,              // 1: x in seconds (the only unit of ours)
    XRT_LEGEND_ANCHOR = 16640,         // kept; the legend stands at the right
    XRT_LEGEND_ORIENTATION = 16896,    // kept
    XRT_X_ANNOTATION = 17152,          // 1 values, 2 value labels, 3 clock times from the time base
    XRT_LEGEND_BORDER = 17408,         // kept
    XRT_GRAPH_BORDER = 20225,          // kept
    XRT_DOUBLE_BUFFER = 20736,         // kept
    XRT_DRAW_EVERY_POINT = 56920,      // 1: dense sets drawn point by point (for comparisons)
};

inline constexpr int XRT_MAP_INSIDE = -100;
// The y at and beyond which (in magnitude) a point is a gap.
inline constexpr double XRT_HUGE = 1e99;

// One data set: its points and the x and y arrays (the caller's, not copied).
struct XrtSet {
    int points = 0;
    double* x = nullptr;
    double* y = nullptr;
};

struct XrtData {
    int type = 2;
    int setCount = 0;
    int pointCount = 0;
    XrtSet* sets = nullptr;   // the caller may replace the table; XrtDestroyData frees only its own
    XrtSet* own = nullptr;
};

// Line pattern, fill pattern, line colour, line width, point style (1 none, 2 dot, 3 box,
// 4 triangle, 5 diamond), point colour, point size, and two unused values.
struct XrtDataStyle {
    std::int32_t linePattern = 1;
    std::int32_t fillPattern = 2;
    COLORREF lineColor = 0;
    std::int32_t lineWidth = 1;
    std::int32_t pointStyle = 1;
    COLORREF pointColor = 0;
    std::int32_t pointSize = 4;
    std::int32_t unused7 = 0;
    std::int32_t unused8 = 0;
};

struct XrtValueLabel {
    double value = 0;
    const char* text = nullptr;
};

// What XrtMap finds: the nearest set and point (-1 without one), the distance in pixels to it,
// and the data x and y of the device point at bytes 16 and 24.
struct XrtMapResult {
    std::int32_t set = -1;
    std::int32_t point = -1;
    std::int32_t distance = 0;
    std::int32_t reserved = 0;
    double x = 0;
    double y = 0;
};
static_assert(sizeof(XrtMapResult) == 32);

XrtHandle XrtCreate();
void XrtDestroy(XrtHandle chart);
// The chart draws into the window when repainted (the window's owner calls XrtDrawToDC in its
// paint); a repaint request invalidates it.
int XrtAttachWindow(XrtHandle chart, HWND window);
// Integer, colour and pointer properties (by their numbers above); unknown numbers are kept.
int XrtSetValues(XrtHandle chart, int property, std::intptr_t value, int end = 0);
// Text properties (titles, header strings), copied.
int XrtSetText(XrtHandle chart, int property, const char* text);
std::intptr_t XrtGetValue(XrtHandle chart, int property);

XrtData* XrtMakeData(int type, int sets, int points, int flags);
void XrtDestroyData(XrtData* data);
int XrtSetNthSetLabel(XrtHandle chart, int set, const char* text);
int XrtSetNthDataStyle(XrtHandle chart, int set, const XrtDataStyle* style);
// A label of the x axis (axis 0) at the value; labels accumulate until XrtClearValueLabels.
int XrtSetValueLabel(XrtHandle chart, int axis, const XrtValueLabel* label);
void XrtClearValueLabels(XrtHandle chart, int axis);
// The labels of the x axis in the order given (their texts are the chart's copies).
int XrtValueLabelCount(XrtHandle chart, int axis);
XrtValueLabel XrtNthValueLabel(XrtHandle chart, int axis, int n);

// Maps a device point of the last drawing to data (which 1); XRT_MAP_INSIDE when it lies in the
// data area, else 0.
int XrtMap(XrtHandle chart, int which, int x, int y, XrtMapResult* result);
// Draws the chart into the rectangle of the DC (device units; which and how unused, 3 and 4).
int XrtDrawToDC(XrtHandle chart, CDC* dc, int which, int how, int left, int top, int width, int height);

// The round step of an axis: 1, 2 or 5 times a power of ten, so that the range holds at most
// maxSteps steps.
double XrtRoundStep(double range, int maxSteps);
