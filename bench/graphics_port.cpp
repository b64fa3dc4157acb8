// Redrawing a plan through the graphics layer: 100,000 world points and 100,000 world segments
// projected, clipped and drawn through a port onto a 1920 by 1080 raster, against the same
// geometry transformed by hand and drawn straight with cairo (one path stroked, one filled). The
// plan view runs hold the same geometry as entities of a drawing model and redraw it through a
// survey plan view; the by-style run draws them through the project's styles: points by layer
// with a cross symbol, half the lines by layer dashed and half with their own continuous style.
#include "BenchProject.h"
#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "base/graphics/t3DGraphicPort.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kItems = 100000;

// World coordinates in metres over a 2 km by 1.2 km site: points, then segment end pairs.
struct Site {
    // Both arrays are flat: point i is at 2i and 2i + 1, and segment i takes the four values from
    // 4i on, start east and north before end east and north.
    std::vector<double> points;
    std::vector<double> segments;
};

const Site& TheSite()
{
    static const Site site = [] {
        Site s;
        std::uint32_t seed = 4242;
        const auto next = [&seed](double range) {
            // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low 8
            // bits, the least random ones of such a generator, are dropped, and the other 24
            // divided by 2^24 give a fraction from 0 up to but not including 1. A seed of 2^31
            // gives one half, so 1000 for a range of 2000.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1u << 24) * range;
        };
        for (std::size_t i = 0; i < kItems; ++i) {
            s.points.push_back(500000 + next(2000));
            s.points.push_back(6000000 + next(1200));
            const double e = 500000 + next(2000), n = 6000000 + next(1200);
            s.segments.push_back(e);
            s.segments.push_back(n);
            // The end lies up to 60 m from the start on each axis, so a segment is at most about
            // 85 m long and may leave the site.
            s.segments.push_back(e + next(120) - 60);
            s.segments.push_back(n + next(120) - 60);
        }
        return s;
    }();
    return site;
}

// World to view plane: the site's corner at the origin, 1:2000 (about 1.9 px per metre at 96 dpi).
CoreQuastel::tTransform WorldTransform()
{
    CoreQuastel::tTransform t;
    // The shift comes before the scale. An easting of 501000 becomes 1000 and then 0.5 m on the
    // view plane; in the other order the shift would have to be given in scaled units.
    t.Translate(-500000, -6000000, 0);
    t.Scale(1.0 / 2000, 1.0 / 2000, 1);
    return t;
}

// Each run gets its own white raster of one 32-bit value per pixel. It shows roughly 1016 by 571 m
// of the site, so about a quarter of the points fall inside and the rest exercise the clipping.
std::shared_ptr<Bitmap> Screen()
{
    auto b = std::make_shared<Bitmap>();
    b->width = kWidth;
    b->height = kHeight;
    b->pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFF);
    return b;
}

} // namespace

static void BM_RedrawThroughPort(benchmark::State& state)
{
    const Site& site = TheSite();
    auto bits = Screen();
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    // The plain pointer is kept because SetDC is called on the concrete class, while the counted
    // reference is what the port receives.
    auto* cdcDriver = new CoreQuastel::tCDCGraphicDriver;
    CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> driver(cdcDriver);
    cdcDriver->SetDC(dc.m_hDC, nullptr);
    CoreQuastel::t3DGraphicPort port(driver);
    port.Projection()->SetWorldTransform(WorldTransform());
    port.Projection()->SetClipWindow(CoreQuastel::CRectExtent(0, 0, kWidth, kHeight));
    for (auto _ : state) {
        driver->BeginDraw();
        driver->SetColour(CoreQuastel::tColour(0, 0, 128));
        const auto& toDevice = port.Projection()->WorldToDevice();
        for (std::size_t i = 0; i < kItems; ++i) {
            // Points are transformed here and set directly on the driver. Only the segments go
            // through the port's MoveTo and LineTo.
            const auto d = toDevice.Apply2D(site.points[2 * i], site.points[2 * i + 1]);
            driver->SetPixel(static_cast<int>(d.x), static_cast<int>(d.y));
        }
        for (std::size_t i = 0; i < kItems; ++i) {
            port.MoveTo(site.segments[4 * i], site.segments[4 * i + 1]);
            port.LineTo(site.segments[4 * i + 2], site.segments[4 * i + 3]);
        }
        driver->EndDraw();
        // The flush belongs to the timed work, as the cairo run also flushes its surface inside
        // the loop.
        dc.Driver()->Flush();
        benchmark::DoNotOptimize(bits->pixels.data());
    }
    // An item is one point or one segment, so a pass counts 200,000.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kItems));
}
BENCHMARK(BM_RedrawThroughPort)->Unit(benchmark::kMillisecond);

static void BM_RedrawWithCairo(benchmark::State& state)
{
    const Site& site = TheSite();
    auto bits = Screen();
    // Cairo draws straight into the bitmap's memory. RGB24 uses 4 bytes a pixel, which gives a
    // stride of 7680, and the pixel vector must not be resized while the surface exists.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bits->pixels.data()), CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    // The same mapping: world to view plane, then metres to 96 dpi pixels with y down.
    CoreQuastel::tTransform toDevice = WorldTransform();
    // 96 dots an inch times 39.37 inches a metre is about 3780 pixels per metre of view plane. The
    // negative factor turns y downwards, and the shift by the height brings it back into the
    // raster: 500 m north of the corner is 0.25 m, then -945, then row 135.
    toDevice.Scale(96 * 39.37007874012, -96 * 39.37007874012, 1);
    toDevice.Translate(0, kHeight, 0);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0, 0, 0.5);
        for (std::size_t i = 0; i < kItems; ++i) {
            const auto d = toDevice.Apply2D(site.points[2 * i], site.points[2 * i + 1]);
            // Each point is a one-pixel square added to a single path, and the one fill after the
            // loop draws them all.
            cairo_rectangle(cr, static_cast<int>(d.x), static_cast<int>(d.y), 1, 1);
        }
        cairo_fill(cr);
        for (std::size_t i = 0; i < kItems; ++i) {
            const auto a = toDevice.Apply2D(site.segments[4 * i], site.segments[4 * i + 1]);
            const auto b = toDevice.Apply2D(site.segments[4 * i + 2], site.segments[4 * i + 3]);
            // The half moves the coordinate to the pixel's centre, so a line of width 1 covers one
            // row of pixels and does not straddle two.
            cairo_move_to(cr, static_cast<int>(a.x) + 0.5, static_cast<int>(a.y) + 0.5);
            cairo_line_to(cr, static_cast<int>(b.x) + 0.5, static_cast<int>(b.y) + 0.5);
        }
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(bits->pixels.data());
    }
    // The context goes before its surface, and both go before the bitmap whose memory they use.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kItems));
}
BENCHMARK(BM_RedrawWithCairo)->Unit(benchmark::kMillisecond);

static void BM_RedrawThroughPlanView(benchmark::State& state)
{
    const Site& site = TheSite();
    tDorxQuastelDrawing model;
    // Points and lines alternate in the model, whereas the two runs above draw all points before
    // all segments. Building the model is outside the timing.
    for (std::size_t i = 0; i < kItems; ++i) {
        tQuastelEntity p;
        p.kind = tQuastelEntity::Point;
        p.coords = {{site.points[2 * i], site.points[2 * i + 1]}};
        model.AddEntity(std::move(p));
        tQuastelEntity l;
        l.kind = tQuastelEntity::Line;
        l.coords = {{site.segments[4 * i], site.segments[4 * i + 1]}, {site.segments[4 * i + 2], site.segments[4 * i + 3]}};
        model.AddEntity(std::move(l));
    }
    auto bits = Screen();
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    tSurveyPlanView view(&model);
    tViewOptions options;
    options.foreground = RGB(0, 0, 128);
    options.pointSize = 1;
    view.SetOptions(options);
    // The same window as the other runs: the site's corner at the bottom-left, 1:2000.
    view.SetDeviceSize(kWidth, kHeight);
    // The scale is set before MetresPerPixel is read, because the centre below depends on it. At
    // 96 dpi and 1:2000 a pixel is about 0.529 m, so the centre lies 508 m east and 286 m north of
    // the site's corner.
    view.SetScale(2000);
    const double m = view.MetresPerPixel();
    view.SetCentre({500000 + kWidth / 2.0 * m, 6000000 + kHeight / 2.0 * m});
    const CRect client(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        view.Draw(dc, client);
        benchmark::DoNotOptimize(bits->pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kItems));
}
BENCHMARK(BM_RedrawThroughPlanView)->Unit(benchmark::kMillisecond);

static void BM_RedrawByStyleThroughPlanView(benchmark::State& state)
{
    // Declared first, so the project is destroyed last, after the libraries, the model and the
    // view.
    BenchProject project("graphics_port");
    tLayerNameLib layers;
    tPointStyleLib points;
    tLineStyleLib lines;
    tTextStyleLib texts;
    tPointStyle cross;
    cross.SetName("Station");
    cross.symbol = "Cross";
    cross.diameter = 1.5;
    cross.SetDimensionSpace(1);
    cross.SetColour(RGB(0, 0, 128));
    tLineStyle dashed;
    dashed.SetName("Kerb");
    dashed.linetype = "Dashed";
    dashed.length = 0.5;
    dashed.SetDimensionSpace(1);
    dashed.SetColour(RGB(128, 0, 0));
    tLineStyle plain;
    plain.SetName("Fence");
    plain.linetype = "Continuous";
    plain.SetDimensionSpace(1);
    plain.SetColour(RGB(0, 96, 0));
    // The styles are stored before their IDs are read for the layer and the entities.
    if (!points.Store(cross) || !lines.Store(dashed) || !lines.Store(plain)) {
        state.SkipWithError("the styles could not be stored");
        return;
    }
    const std::int32_t site = layers.Add("Site", cross.ID(), dashed.ID(), 0);

    const Site& geometry = TheSite();
    tDorxQuastelDrawing model;
    for (std::size_t i = 0; i < kItems; ++i) {
        tQuastelEntity p;
        p.kind = tQuastelEntity::Point;
        p.layer = site;
        p.coords = {{geometry.points[2 * i], geometry.points[2 * i + 1]}};
        model.AddEntity(std::move(p));
        tQuastelEntity l;
        l.kind = tQuastelEntity::Line;
        l.layer = site;
        // Odd lines name the continuous style themselves. Even lines defer to the layer, whose
        // line style is the dashed one, so 50,000 lines take each path.
        l.style = i % 2 ? plain.ID() : tQuastelEntity::kByLayer;
        l.coords = {{geometry.segments[4 * i], geometry.segments[4 * i + 1]},
                    {geometry.segments[4 * i + 2], geometry.segments[4 * i + 3]}};
        model.AddEntity(std::move(l));
    }
    // The drawer gets the addresses of the four libraries, so they have to outlive the drawing
    // loop.
    tByStyleDrawer drawer(&layers, &points, &lines, &texts);
    model.SetEntityDrawer(&drawer);
    auto bits = Screen();
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    // No view options are set here, unlike in the run before, as the colours and the symbol size
    // come from the styles. The window is worked out in the same way, so both runs show the same
    // part of the site.
    tSurveyPlanView view(&model, &layers);
    view.SetDeviceSize(kWidth, kHeight);
    view.SetScale(2000);
    const double m = view.MetresPerPixel();
    view.SetCentre({500000 + kWidth / 2.0 * m, 6000000 + kHeight / 2.0 * m});
    const CRect client(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        view.Draw(dc, client);
        benchmark::DoNotOptimize(bits->pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kItems));
}
BENCHMARK(BM_RedrawByStyleThroughPlanView)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
