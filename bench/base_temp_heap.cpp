// LoadStr is called inside expressions and loops all over the suite: one allocation and one copy
// per text, and one sweep at idle time.
#include "engine/base/TempHeap.h"

#include <benchmark/benchmark.h>

static void BM_LoadStr(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadStr(1134));
        if (++n == 1000) {
            ReleaseTempHeap();
            n = 0;
        }
    }
    ReleaseTempHeap();
}
BENCHMARK(BM_LoadStr);

static void BM_Token(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Token("|metres|feet|US survey feet|chains|links", 3));
        ReleaseTempHeap();
    }
}
BENCHMARK(BM_Token);

BENCHMARK_MAIN();
