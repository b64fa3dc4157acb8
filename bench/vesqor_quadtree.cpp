// Window queries and nearest picks over 150,000 entities of the plan display model's store (100,000
// points, 50,000 short lines between them), through its quad tree, against Boost.Geometry's R-tree
// over the same boxes in the same run. The quad tree returns each record, stamped; the R-tree only
// the values it holds. The goal: within 3 times the R-tree.
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BValue = std::pair<BBox, int>;

constexpr int kPoints = 50000;
constexpr int kLines = 50000;

struct Model {
    std::unique_ptr<TDQMModelConfiguration> config;
    std::unique_ptr<TLayerManager> layers;
    std::unique_ptr<TQuadTree> tree;
    std::unique_ptr<TEntityManager> store;
    bgi::rtree<BValue, bgi::quadratic<16>> rtree;
    std::vector<TQuadBox> windows;
    std::vector<std::pair<double, double>> picks;

    Model()
    {
        config = std::make_unique<TDQMModelConfiguration>();
        config->PickFilter = 0xFFFFFFFEu;
        config->PickTolerance = 5;
        layers = std::make_unique<TLayerManager>();
        layers->SetCurrentLayer(DefaultLayerName(), true);
        tree = std::make_unique<TQuadTree>();
        store = std::make_unique<TEntityManager>();
        store->FQuadTree = tree.get();
        store->FLayerManager = layers.get();
        tree->FStore = store.get();
        tree->FLayerManager = layers.get();
        tree->Rebuild(0, 0, 100000, 100000);
        std::mt19937 rng(1234);
        std::uniform_real_distribution<double> where(0, 100000), near(-50, 50);
        std::vector<std::pair<double, double>> at;
        for (int i = 0; i < kPoints; ++i) {
            TPointRecord p;
            TEntityManager::InitEntityRecord(p);
            p.Coords[0] = where(rng), p.Coords[1] = where(rng);
            std::int32_t out = 0;
            store->AddEntity(ekPoint, &p, out);
            at.push_back({p.Coords[0], p.Coords[1]});
            rtree.insert({BBox(BPoint(at.back().first, at.back().second), BPoint(at.back().first, at.back().second)), i});
        }
        for (int i = 0; i < kLines; ++i) {
            const int a = static_cast<int>(rng() % kPoints);
            TPointRecord p;
            TEntityManager::InitEntityRecord(p);
            p.Coords[0] = at[static_cast<size_t>(a)].first + near(rng), p.Coords[1] = at[static_cast<size_t>(a)].second + near(rng);
            std::int32_t out = 0;
            store->AddEntity(ekPoint, &p, out);
            rtree.insert({BBox(BPoint(p.Coords[0], p.Coords[1]), BPoint(p.Coords[0], p.Coords[1])), kPoints + kLines + i});
            TLineRecord l{};
            l.Point1 = a + 1, l.Point2 = out;
            store->AddEntity(ekLine, &l, out);
            const double x1 = std::min(at[static_cast<size_t>(a)].first, double{p.Coords[0]});
            const double y1 = std::min(at[static_cast<size_t>(a)].second, double{p.Coords[1]});
            const double x2 = std::max(at[static_cast<size_t>(a)].first, double{p.Coords[0]});
            const double y2 = std::max(at[static_cast<size_t>(a)].second, double{p.Coords[1]});
            rtree.insert({BBox(BPoint(x1, y1), BPoint(x2, y2)), kPoints + i});
        }
        for (int i = 0; i < 200; ++i) {
            const double cx = where(rng), cy = where(rng), r = 200 + where(rng) / 50;
            windows.push_back({cx - r, cy - r, cx + r, cy + r});
            picks.push_back({where(rng), where(rng)});
        }
    }
};

Model& TheModel()
{
    static Model model;
    return model;
}

void QuadTreeWindows(benchmark::State& state)
{
    Model& m = TheModel();
    std::size_t found = 0;
    for (auto _ : state)
        for (const TQuadBox& w : m.windows) {
            TQuadQuery q;
            m.tree->BeginQuery(0x7FFFFFFE, 0, w, true, q);
            int kind = 0;
            std::int32_t id = 0;
            TEntityBuffer b;
            while (m.tree->NextMatch(q, kind, id, b.Bytes))
                ++found;
        }
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void RTreeWindows(benchmark::State& state)
{
    Model& m = TheModel();
    std::size_t found = 0;
    std::vector<BValue> out;
    for (auto _ : state)
        for (const TQuadBox& w : m.windows) {
            out.clear();
            m.rtree.query(bgi::intersects(BBox(BPoint(w.Min1, w.Min2), BPoint(w.Max1, w.Max2))), std::back_inserter(out));
            found += out.size();
        }
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void QuadTreePicks(benchmark::State& state)
{
    Model& m = TheModel();
    int hits = 0;
    for (auto _ : state)
        for (const auto& [x, y] : m.picks) {
            int kind = 0, end = 0;
            std::int32_t id = 0;
            double best = 0;
            TEntityBuffer b;
            hits += m.tree->PickNearest(0x7FFFFFFE, nullptr, x, y, kind, id, end, b.Bytes, best);
        }
    benchmark::DoNotOptimize(hits);
}

void RTreePicks(benchmark::State& state)
{
    Model& m = TheModel();
    int hits = 0;
    std::vector<BValue> out;
    for (auto _ : state)
        for (const auto& [x, y] : m.picks) {
            out.clear();
            const double t = 5;
            m.rtree.query(bgi::intersects(BBox(BPoint(x - t, y - t), BPoint(x + t, y + t))) &&
                              bgi::nearest(BPoint(x, y), 1),
                          std::back_inserter(out));
            hits += !out.empty();
        }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(QuadTreeWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(RTreeWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadTreePicks)->Unit(benchmark::kMillisecond);
BENCHMARK(RTreePicks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
