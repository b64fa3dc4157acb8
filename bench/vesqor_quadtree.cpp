// Window queries and nearest picks over 150,000 entities of the plan display model's store (100,000
// points, 50,000 short lines between them), through its quad tree, against Boost.Geometry's R-tree
// over the same boxes in the same run. The quad tree returns each record, stamped; the R-tree only
// the values it holds, so a second R-tree run does the quad tree's work on each value it returns
// (the record read in place, its stamp tested and written, the record copied out). The goal: within
// 3 times the plain R-tree. "digest" is a hash of everything a round of the quad tree's windows and
// picks returned when the model was made (kinds, ids, records with their stamps, the tables'
// stamps), to compare builds.
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <chrono>
#include <cstring>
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


// The seconds a round of the plain R-tree took, for the ratios.
double gRTreeWindows = 0, gRTreeWindowsRecords = 0, gRTreePicks = 0;

double Seconds(const benchmark::State& state, double total)
{
    return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

// FNV-1a over bytes.
void Mix(std::uint64_t& h, const void* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<const std::uint8_t*>(bytes)[i]) * 1099511628211u;
}

std::uint64_t TablesStamp(Model& m)
{
    std::uint64_t h = 14695981039346656037u;
    for (int kind : {ekPoint, ekLine}) {
        TPagedArrayHandle table = 0;
        m.store->RecordInPlace(kind, 1, table);
        const std::uint64_t s = PagedArrayStamp(table);
        Mix(h, &s, sizeof s);
    }
    return h;
}

// One round of windows and picks through the quad tree, hashed; taken once, when the model is made,
// before any run.
double Digest(Model& m)
{
    static const double digest = [&] {
        std::uint64_t h = 14695981039346656037u;
        TEntityBuffer b;
        for (const TQuadBox& w : m.windows) {
            TQuadQuery q;
            m.tree->BeginQuery(0x7FFFFFFE, 0, w, true, q);
            int kind = 0;
            std::int32_t id = 0;
            while (m.tree->NextMatch(q, kind, id, b.Bytes)) {
                Mix(h, &kind, sizeof kind), Mix(h, &id, sizeof id);
                Mix(h, b.Bytes, static_cast<std::size_t>(EntityRecordSize(kind)));
            }
        }
        for (const auto& [x, y] : m.picks) {
            int kind = 0, end = 0;
            std::int32_t id = 0;
            double best = 0;
            const bool hit = m.tree->PickNearest(0x7FFFFFFE, nullptr, x, y, kind, id, end, b.Bytes, best);
            Mix(h, &hit, sizeof hit);
            if (hit) {
                Mix(h, &kind, sizeof kind), Mix(h, &id, sizeof id), Mix(h, &end, sizeof end), Mix(h, &best, sizeof best);
                Mix(h, b.Bytes, static_cast<std::size_t>(EntityRecordSize(kind)));
            }
        }
        const std::uint64_t t = TablesStamp(m);
        Mix(h, &t, sizeof t);
        // 2^53 is what a counter keeps exactly.
        return static_cast<double>(h & ((std::uint64_t{1} << 53) - 1));
    }();
    return digest;
}

Model& TheModel()
{
    static Model model;
    Digest(model);
    return model;
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void RTreeWindows(benchmark::State& state)
{
    Model& m = TheModel();
    std::size_t found = 0;
    std::vector<BValue> out;
    const auto start = Clock::now();
    for (auto _ : state)
        for (const TQuadBox& w : m.windows) {
            out.clear();
            m.rtree.query(bgi::intersects(BBox(BPoint(w.Min1, w.Min2), BPoint(w.Max1, w.Max2))), std::back_inserter(out));
            found += out.size();
        }
    gRTreeWindows = Seconds(state, Since(start));
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// The store's entity of an R-tree value (the model adds the points and lines in this order).
std::pair<int, std::int32_t> EntityOf(int value)
{
    if (value < kPoints)
        return {ekPoint, value + 1};
    if (value < kPoints + kLines)
        return {ekLine, value - kPoints + 1};
    return {ekPoint, value - kLines + 1};
}

// The R-tree's results read as the quad tree reads its own: the record found in place, its stamp
// and free link tested, the stamp written, the table touched, the record copied out (one across
// two pages read and written whole). The stamp is the tree's (a query begun for it), so that the
// two never meet.
void RTreeWindowsReadingRecords(benchmark::State& state)
{
    Model& m = TheModel();
    std::size_t found = 0;
    std::vector<BValue> out;
    TEntityBuffer b;
    const auto start = Clock::now();
    for (auto _ : state)
        for (const TQuadBox& w : m.windows) {
            TQuadQuery q;
            m.tree->BeginQuery(0x7FFFFFFE, 0, w, true, q);
            const auto stamp = static_cast<std::uint16_t>(q.Stamp);
            out.clear();
            m.rtree.query(bgi::intersects(BBox(BPoint(w.Min1, w.Min2), BPoint(w.Max1, w.Max2))), std::back_inserter(out));
            for (const BValue& v : out) {
                const auto [kind, id] = EntityOf(v.second);
                TPagedArrayHandle table = 0;
                std::uint8_t* at = m.store->RecordInPlace(kind, id, table);
                if (!at) {
                    // A record across two pages is read and written whole.
                    m.store->GetEntity(kind, id, b.Bytes);
                    if (b.Header().QueryStamp == stamp || b.Header().FreeLink != 0)
                        continue;
                    b.Header().QueryStamp = stamp;
                    m.store->PutEntity(kind, id, b.Bytes);
                    ++found;
                    continue;
                }
                TEntityHeader h;
                std::memcpy(&h, at, sizeof h);
                if (h.QueryStamp == stamp || h.FreeLink != 0)
                    continue;
                std::memcpy(at + offsetof(TEntityHeader, QueryStamp), &stamp, sizeof stamp);
                PagedArrayTouch(table);
                std::memcpy(b.Bytes, at, static_cast<std::size_t>(EntityRecordSize(kind)));
                benchmark::DoNotOptimize(b.Bytes);
                ++found;
            }
        }
    gRTreeWindowsRecords = Seconds(state, Since(start));
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void QuadTreeWindows(benchmark::State& state)
{
    Model& m = TheModel();
    state.counters["digest"] = Digest(m);
    std::size_t found = 0;
    const auto start = Clock::now();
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
    const double mean = Seconds(state, Since(start));
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    if (gRTreeWindows > 0)
        state.counters["x rtree"] = mean / gRTreeWindows;
    if (gRTreeWindowsRecords > 0)
        state.counters["x rtree+records"] = mean / gRTreeWindowsRecords;
}

void RTreePicks(benchmark::State& state)
{
    Model& m = TheModel();
    int hits = 0;
    std::vector<BValue> out;
    const auto start = Clock::now();
    for (auto _ : state)
        for (const auto& [x, y] : m.picks) {
            out.clear();
            const double t = 5;
            m.rtree.query(bgi::intersects(BBox(BPoint(x - t, y - t), BPoint(x + t, y + t))) &&
                              bgi::nearest(BPoint(x, y), 1),
                          std::back_inserter(out));
            hits += !out.empty();
        }
    gRTreePicks = Seconds(state, Since(start));
    benchmark::DoNotOptimize(hits);
}

void QuadTreePicks(benchmark::State& state)
{
    Model& m = TheModel();
    int hits = 0;
    const auto start = Clock::now();
    for (auto _ : state)
        for (const auto& [x, y] : m.picks) {
            int kind = 0, end = 0;
            std::int32_t id = 0;
            double best = 0;
            TEntityBuffer b;
            hits += m.tree->PickNearest(0x7FFFFFFE, nullptr, x, y, kind, id, end, b.Bytes, best);
        }
    const double mean = Seconds(state, Since(start));
    benchmark::DoNotOptimize(hits);
    if (gRTreePicks > 0)
        state.counters["x rtree"] = mean / gRTreePicks;
}

// The peers run first, so that each quad tree run prints its ratio to them.
BENCHMARK(RTreeWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(RTreeWindowsReadingRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadTreeWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(RTreePicks)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadTreePicks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
