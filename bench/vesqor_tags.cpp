// Tagging points by filter in the plan display model: 200,000 points with codes, three code
// patterns ("TR?E*", "FEN*", "*POST") of which about one point in twelve matches, against a loop
// that reads the same point records from the store in the same run. The goal: within 2 times
// the loop.
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"
#include "road/display/TagManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 200000;

struct Model {
    std::unique_ptr<TDQMModelConfiguration> config;
    std::unique_ptr<TLayerManager> layers;
    std::unique_ptr<TQuadTree> tree;
    std::unique_ptr<TEntityManager> store;
    std::unique_ptr<TTagManager> tags;

    Model()
    {
        config = std::make_unique<TDQMModelConfiguration>();
        config->PickFilter = 2095998;
        layers = std::make_unique<TLayerManager>();
        layers->SetCurrentLayer(DefaultLayerName(), true);
        tree = std::make_unique<TQuadTree>();
        store = std::make_unique<TEntityManager>();
        store->FQuadTree = tree.get();
        store->FLayerManager = layers.get();
        tree->FStore = store.get();
        tree->FLayerManager = layers.get();
        tree->Rebuild(0, 0, 100000, 100000);
        tags = std::make_unique<TTagManager>();
        tags->FEntityManager = store.get();
        tags->FLayerManager = layers.get();
        tags->AttachQuadTree(tree.get());
        const std::vector<std::string> codes{"TREE", "TRUE1", "FENCE", "GATEPOST", "KERB", "KERB1", "WALL", "HEDGE",
                                             "BANK", "TOPBANK", "DRAIN", "MANHOLE", "LAMP", "SIGN", "EDGE",
                                             "CL", "BLDG", "STEP", "GULLY", "POLE", "SPOT", "TOE", "TOP", "WATER"};
        std::mt19937 rng(4321);
        std::uniform_real_distribution<double> where(0, 100000);
        for (int i = 0; i < kPoints; ++i) {
            TPointRecord p;
            TEntityManager::InitEntityRecord(p);
            p.Coords[0] = where(rng), p.Coords[1] = where(rng), p.Coords[2] = where(rng) / 1000;
            SetPointName(p, codes[rng() % codes.size()] + std::to_string(rng() % 100));
            std::int32_t out = 0;
            store->AddEntity(ekPoint, &p, out);
        }
    }
    ~Model()
    {
        tags.reset();
        store.reset();
        tree.reset();
        layers.reset();
        config.reset();
    }
};

Model& TheModel()
{
    static Model m;
    return m;
}

void BM_TagPointsByFilter(benchmark::State& state)
{
    Model& m = TheModel();
    TPointFilter filter;
    filter.CodesOn = true;
    filter.Codes = "TR?E*, FEN*, *POST";
    std::int32_t tagged = 0;
    for (auto _ : state) {
        m.tags->TagPointsByFilter(filter);
        tagged = m.tags->FTags.LiveCount();
        state.PauseTiming();
        m.tags->ClearTags();
        state.ResumeTiming();
    }
    state.counters["tagged"] = tagged;
}
BENCHMARK(BM_TagPointsByFilter)->Unit(benchmark::kMillisecond);

// The walk and the matching alone: patterns that match no point.
void BM_TagNothing(benchmark::State& state)
{
    Model& m = TheModel();
    TPointFilter filter;
    filter.CodesOn = true;
    filter.Codes = "TR?X*, FEX*, *POSX";
    for (auto _ : state)
        m.tags->TagPointsByFilter(filter);
}
BENCHMARK(BM_TagNothing)->Unit(benchmark::kMillisecond);

// The same point records read from the store, their codes taken out.
void BM_ReadPointRecords(benchmark::State& state)
{
    Model& m = TheModel();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::int32_t n = m.store->Count(ekPoint);
        TPointRecord p;
        for (std::int32_t id = 1; id <= n; ++id) {
            m.store->GetPointRecord(id, p);
            bytes += PointName(p).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadPointRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
