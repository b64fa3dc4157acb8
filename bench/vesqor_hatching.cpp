// A hatched area bounded by 2,000 lines (a wavy ring) filled at one-pixel spacing into the raster
// backend's off-screen bitmap, against the same number of lines drawn with DrawLine in the same
// run. The goal: the hatching within two times the lines.
#include "road/display/CurveDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"
#include "road/display/mapctrls.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Sets up one drawing model, shared by both benchmarks, that holds a closed ring of line entities
// and a hatched area referring to them. The first benchmark lets the hatching displayer work out
// and draw its lines; the second replays those same lines directly on the surface. Both clear the
// page inside a batch, so that cost is common to the two.
constexpr int kVertices = 2000;
constexpr int kWidth = 800, kHeight = 600;

// Holds the surface, the entity store and the displayers, joined by raw pointers to one another's
// members. An instance must therefore stay at one address, and must not be copied or moved once
// built.
struct Model {
    std::unique_ptr<TDQMModelConfiguration> config = std::make_unique<TDQMModelConfiguration>();
    TLayerManager layers;
    TQuadTree tree;
    TEntityManager store;
    TMapSurface surface{nullptr};
    TUDLTDisplayer pen;
    THatchingDisplayer hatching;
    TListRecord area{};

    Model()
    {
        store.FQuadTree = &tree;
        store.FLayerManager = &layers;
        tree.FStore = &store;
        tree.FLayerManager = &layers;
        layers.SetCurrentLayer(DefaultLayerName(), true);
        surface.ResizeTo(kWidth, kHeight);
        // The window has the same size as the bitmap, so a world unit is about a pixel.
        surface.SetWindow(0, 0, kWidth, kHeight, 0);
        surface.SetColor(clWhite);
        pen.FSurface = &surface;
        hatching.FSurface = &surface;
        hatching.LineDrawer = &pen;
        hatching.Entities = &store;
        std::vector<std::int32_t> points;
        for (int i = 0; i < kVertices; ++i) {
            // The radius swings between 230 and 270 in 40 waves of 50 points each; around the
            // centre (400, 300) the ring stays inside the 800 by 600 window.
            const double a = 2 * M_PI * i / kVertices, r = 250 + 20 * std::sin(40 * a);
            TPointRecord p;
            TEntityManager::InitEntityRecord(p);
            p.Coords[0] = 400 + r * std::sin(a), p.Coords[1] = 300 + r * std::cos(a);
            std::int32_t out = 0;
            store.AddEntity(ekPoint, &p, out);
            points.push_back(p.Id);
        }
        std::vector<std::int32_t> lines;
        for (int i = 0; i < kVertices; ++i) {
            TLineRecord l{};
            l.Point1 = points[i], l.Point2 = points[(i + 1) % kVertices];
            std::int32_t out = 0;
            store.AddEntity(ekLine, &l, out);
            lines.push_back(l.OwnId);
        }
        area.FirstMember = 0;
        // One more than the lines, for the ekNone entry that ends the list. Vertex numbers start
        // at 1, so the lines take 1 to 2000 and the end entry 2001.
        area.MemberCount = kVertices + 1;
        for (int i = 0; i < kVertices; ++i) PutVertex(store.MemberTable(), area, i + 1, {ekLine, lines[i], 0, 0});
        PutVertex(store.MemberTable(), area, kVertices + 1, {ekNone, 0, 0, 0});
        THatchFields f;
        // Keeps the spacing a hair above one pixel.
        f.Spacing = surface.UnitsPerPixelY * 1.0001;
        SetHatchFields(area, f);
    }
};

Model& TheModel()
{
    // Built on first use, so whichever benchmark runs first pays for it before its timed loop.
    static Model m;
    return m;
}

void BM_HatchArea(benchmark::State& state)
{
    Model& m = TheModel();
    for (auto _ : state) {
        m.surface.BeginBatchDraw();
        m.surface.ClearPage();
        m.hatching.DrawArea(m.area);
        m.surface.EndBatchDraw(false);
    }
    state.counters["lines"] = static_cast<double>(m.hatching.LastHatchLines.size());
}
BENCHMARK(BM_HatchArea)->Unit(benchmark::kMillisecond);

void BM_SameLinesWithDrawLine(benchmark::State& state)
{
    Model& m = TheModel();
    // Hatches once outside the timing, so the lines exist even when this benchmark runs alone. The
    // copy taken next keeps them apart from the displayer's own list.
    m.hatching.DrawArea(m.area);
    const auto lines = m.hatching.LastHatchLines;
    for (auto _ : state) {
        m.surface.BeginBatchDraw();
        m.surface.ClearPage();
        for (const auto& l : lines)
            m.surface.DrawLine(clBlue, l.X1, l.Y1, l.X2, l.Y2);
        m.surface.EndBatchDraw(false);
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SameLinesWithDrawLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
