// Speed of the per-epoch lookup of edited satellites: a day of 1 s epochs over 200 edits spread
// across the satellites and the three pairs a baseline looks at.
#include "baseline-engine/crauto/obsedit.h"

#include <benchmark/benchmark.h>

#include <random>

namespace ferrix_obsedit_bench {

GpsTime at(double seconds)
{
    GpsTime t{};
    t.week = 2000;
    t.seconds = seconds;
    return t;
}

void fill(int edits)
{
    obsedit_free_all();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> sv(1, 32), start(0, 86000), length(10, 900), pair(0, 2);
    for (int i = 0; i < edits; ++i) {
        const double a = start(rng);
        const GpsTime s = at(a), e = at(a + length(rng));
        const int p = pair(rng);
        obsedit_apply(p == 0 ? 0 : 11, p == 1 ? 11 : 12, nullptr, static_cast<std::int16_t>(sv(rng)), &s, &e, 0);
    }
}

// One iteration is a whole day of epochs; the counter gives the time per epoch.
void BM_EditedSvsPerEpoch(benchmark::State& state)
{
    fill(static_cast<int>(state.range(0)));
    std::uint32_t masks[4];
    for (auto _ : state) {
        for (int s = 0; s < 86400; ++s) {
            const GpsTime t = at(s);
            obsedit_edited_svs(11, 12, &t, masks);
            benchmark::DoNotOptimize(masks);
        }
    }
    state.counters["epoch"] = benchmark::Counter(86400.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    obsedit_free_all();
}
BENCHMARK(BM_EditedSvsPerEpoch)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace ferrix_obsedit_bench

BENCHMARK_MAIN();
