// The antenna and receiver catalogues' hot calls: the height reduction the recompute makes for
// every occupation, and the name lookups of the review lists. No peer: the figures are time per
// call.
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

// The shipped catalogues, copied into a configuration folder of the run's own.
struct tLoadedCatalogues {
    std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("bench_catalogues_" + std::to_string(::getpid()));
    tLoadedCatalogues()
    {
        std::filesystem::create_directories(config);
        if (TaldrunLoadCatalogue(config.c_str()) != 0 || MirfexLoadCatalogue(config.c_str()) != 0) std::abort();
    }
    ~tLoadedCatalogues() { std::filesystem::remove_all(config); }
};

tLoadedCatalogues& Catalogues()
{
    static tLoadedCatalogues catalogues;
    return catalogues;
}

void VerticalHeight(benchmark::State& state)
{
    Catalogues();
    double measured = 1.5, vertical = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            TaldrunVerticalHeight(measured, &vertical, 1, 0);
            benchmark::DoNotOptimize(vertical);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(VerticalHeight)->Unit(benchmark::kMillisecond);

void SlantHeight(benchmark::State& state)
{
    Catalogues();
    double vertical = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            TaldrunVerticalHeight(1.5 + i * 1e-9, &vertical, 2, 1);
            benchmark::DoNotOptimize(vertical);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(SlantHeight)->Unit(benchmark::kMillisecond);

void NameLookups(benchmark::State& state)
{
    Catalogues();
    const char* names[] = {"Generic rover antenna", "GEN_CHOKERING   NONE", "Unknown antenna", "None"};
    const char* receivers[] = {"Generic dual-frequency receiver", "Unknown receiver"};
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            std::int16_t type = 0;
            benchmark::DoNotOptimize(TaldrunTypeOfName(names[i % 4], kTaldrunByNumber, &type));
            tMirfexReceiverRecord r;
            benchmark::DoNotOptimize(MirfexReceiverOfName(receivers[i % 2], &r));
        }
    }
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(NameLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
