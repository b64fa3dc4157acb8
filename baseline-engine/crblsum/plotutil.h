#pragma once
// What the plots of the detail document share: the plot window that maps world coordinates to
// device coordinates, the choice of axis ticks, the clipping of a curve at the top of its plot
// and the "+" marker.
//
// The plot window is module-wide; every drawing operation sets it before it maps points, and one
// plot is drawn at a time. Null arguments are traced under "PLOTUTIL".
#include "baseline-engine/util/userutil.h"

#include <cstdint>

class CDC;

struct PlotPoint {
    double x;
    double y;
};

struct PlotDevicePoint {
    std::int32_t x;
    std::int32_t y;
};

struct PlotWindow {
    std::int32_t left, top, right, bottom;
    double x_min, y_min, x_max, y_max;
};

// The setters of the plot window (exported: the desktop's results reports draw through them).
FERRIX_API void plot_set_device_rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
FERRIX_API void plot_set_world_window(double xMin, double yMin, double xMax, double yMax);
void plot_set_left(std::int32_t left);
FERRIX_API void plot_set_top(std::int32_t top);
void plot_set_right(std::int32_t right);
FERRIX_API void plot_set_bottom(std::int32_t bottom);
FERRIX_API void plot_set_world_min_y(double y);
FERRIX_API void plot_set_world_max_y(double y);
const PlotWindow& plot_window();

// The device point of a world point, each coordinate truncated toward zero; an axis whose world
// extent is 0 maps to 0. 0, or -1 for a null argument.
int plot_to_device(const PlotPoint* world, PlotDevicePoint* device);
// A tick step (1, 2 or 5 times a power of ten, for about the divisions asked) and the multiples of
// it that enclose [low, high] (within 1e-6 of a step).
FERRIX_API void plot_nice_ticks(double low, double high, int divisions, double* first, double* last, double* step);
// 1 when both points lie above the ceiling, else 0; the result is the current point, or where
// the segment crosses the ceiling when exactly one point lies above it.
int plot_clip_at_ceiling(const PlotPoint* previous, const PlotPoint* current, PlotPoint* result, double ceiling);
// The time scale bar under a plot, its top edge at device y 0 of the current viewport: ticks for
// [start, start + span] (seconds, minutes or hours), alternate white and black fields between
// black caps, the first tick's time at the left and the step at the right, both 2 bar heights
// down. Leaves the plot window at world [first tick, last tick] x [0, yWorldMax] on device
// (0, 0) to (width, barHeight). 0, or -1 for a null device context.
int plot_time_scale(CDC* dc, double start, double span, int width, int barHeight, double yWorldMax);
// A "+" at the device point, a twentieth of an inch each way, clipped to the device band of the
// world values low and high; the current position is left at the point.
int plot_marker(CDC* dc, const PlotDevicePoint* point, double low, double high);
