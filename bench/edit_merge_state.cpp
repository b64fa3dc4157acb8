// The Edit menu's state of Merge Duplicate Points with 100,000 points selected, every point twice
// (the menu asks at each refresh). Beside it the peer: one pass copying the same selection's point
// ids into a list, the least any answer must do.
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableType.h"
#include "framework/app/MergeDuplicatePoints.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr long kPoints = 100000;

const tSelectionSet& Selection()
{
    static const tSelectionSet set = [] {
        tSelectionSet s;
        for (int round = 0; round < 2; ++round)
            for (long id = 1; id <= kPoints; ++id)
                s.Append(ttPoint, round == 0 ? id : kPoints + 1 - id);
        return s;
    }();
    return set;
}

} // namespace

static void BM_MergeDuplicatePointsState(benchmark::State& state)
{
    const tSelectionSet& set = Selection();
    for (auto _ : state)
        benchmark::DoNotOptimize(CanMergeDuplicatePoints(&set));
    state.SetItemsProcessed(state.iterations() * set.GetSize());
}
BENCHMARK(BM_MergeDuplicatePointsState)->Unit(benchmark::kMillisecond);

static void BM_CopyPointIdsPeer(benchmark::State& state)
{
    const tSelectionSet& set = Selection();
    for (auto _ : state) {
        std::vector<long> ids;
        for (int i = 0; i < set.GetSize(); ++i) {
            const tRecordHandle handle = set.GetAt(i);
            if (handle.TableType() == ttPoint) ids.push_back(handle.recordID);
        }
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * set.GetSize());
}
BENCHMARK(BM_CopyPointIdsPeer)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
