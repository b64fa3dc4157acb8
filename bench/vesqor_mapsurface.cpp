// The map surface's world lines (rotated when asked, scaled, clipped to the drawing area and drawn
// into the off-screen bitmap of the raster backend) against the same lines given in device pixels
// straight to a device context on a bitmap of the same size, in the same run.
#include "road/display/mapctrls.h"

#include "platform/gdi/CDC.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kLines = 200000;
constexpr int kWidth = 800, kHeight = 600;

struct WorldLine {
    double x1, y1, x2, y2;
};

// Lines over a world a little larger than the window, so that some are clipped and some vanish.
const std::vector<WorldLine>& Lines()
{
    static const std::vector<WorldLine> lines = [] {
        std::mt19937 random(1975);
        std::uniform_real_distribution<double> x(-100, 900), y(-100, 700), d(-60, 60);
        std::vector<WorldLine> v;
        v.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            const double a = x(random), b = y(random);
            v.push_back({a, b, a + d(random), b + d(random)});
        }
        return v;
    }();
    return lines;
}

void BM_SurfaceWorldLines(benchmark::State& state)
{
    TMapSurface surface(nullptr);
    surface.ResizeTo(kWidth, kHeight);
    surface.SetWindow(0, 0, kWidth, kHeight, 0);
    surface.SetColor(clWhite);
    for (auto _ : state) {
        surface.BeginBatchDraw();
        surface.ClearPage();
        for (const WorldLine& l : Lines())
            surface.DrawLine(clBlue, l.x1, l.y1, l.x2, l.y2);
        surface.EndBatchDraw(false);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SurfaceWorldLines)->Unit(benchmark::kMillisecond);

void BM_DeviceContextLines(benchmark::State& state)
{
    TBitmap bitmap;
    bitmap.SetSize(kWidth, kHeight);
    CDC* dc = bitmap.Canvas().Handle();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    dc->SelectObject(&pen);
    std::vector<POINT> points;
    for (const WorldLine& l : Lines()) {
        points.push_back({static_cast<LONG>(l.x1), static_cast<LONG>(kHeight - 1 - l.y1)});
        points.push_back({static_cast<LONG>(l.x2), static_cast<LONG>(kHeight - 1 - l.y2)});
    }
    for (auto _ : state) {
        dc->FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
        for (size_t i = 0; i < points.size(); i += 2) {
            dc->MoveTo(points[i].x, points[i].y);
            dc->LineTo(points[i + 1].x, points[i + 1].y);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DeviceContextLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
