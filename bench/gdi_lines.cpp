// Line drawing through the device context into a 1920 by 1080 raster, against the same segments
// drawn with QPainter straight into an image of the same size (the peer lives in the Qt front end).
// The segments are plan linework: 100,000 short segments, up to 120 pixels long, spread over the
// screen, drawn one pixel wide in one colour.
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "ui/qt/FrontEnd.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kSegments = 100000;

const std::vector<std::int32_t>& Segments()
{
    static const std::vector<std::int32_t> segments = [] {
        std::vector<std::int32_t> s;
        s.reserve(kSegments * 4);
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<std::int32_t>((seed >> 8) % n);
        };
        for (std::size_t i = 0; i < kSegments; ++i) {
            const std::int32_t x = next(kWidth), y = next(kHeight);
            s.push_back(x);
            s.push_back(y);
            s.push_back(x + next(241) - 120);
            s.push_back(y + next(241) - 120);
        }
        return s;
    }();
    return segments;
}

std::shared_ptr<Bitmap> Screen()
{
    auto b = std::make_shared<Bitmap>();
    b->width = kWidth;
    b->height = kHeight;
    b->pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFF);
    return b;
}

} // namespace

static void BM_LinesThroughDeviceContext(benchmark::State& state)
{
    const auto& seg = Segments();
    auto bits = Screen();
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 128));
    dc.SelectObject(&pen);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSegments; ++i) {
            dc.MoveTo(seg[4 * i], seg[4 * i + 1]);
            dc.LineTo(seg[4 * i + 2], seg[4 * i + 3]);
        }
        dc.Driver()->Flush();
        benchmark::DoNotOptimize(bits->pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSegments));
}
BENCHMARK(BM_LinesThroughDeviceContext)->Unit(benchmark::kMillisecond);

static void BM_LinesWithQPainter(benchmark::State& state)
{
    const auto& seg = Segments();
    auto bits = Screen();
    for (auto _ : state) {
        uiqt::paintLinesWithQPainter(bits->pixels.data(), kWidth, kHeight, seg.data(), kSegments, 0x000080);
        benchmark::DoNotOptimize(bits->pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSegments));
}
BENCHMARK(BM_LinesWithQPainter)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
