// Speed of reading a meteorological file of 100,000 readings into a met store, against a plain
// fgets loop over the same file (the goal: at least half its rate). A store keeps at most 65535
// records, so the readings repeat 50,000 times of one day twice (a repeated time is not stored
// again). The store's own share is measured on its own (BM_MetStoreOnly): the reader's rate is
// the load's time less that share.
#include "baseline-engine/estimator/met.h"
#include "baseline-engine/interface/mcldmet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The file, removed when the program ends.
struct MetFile {
    std::string path;
    ~MetFile() { std::remove(path.c_str()); }
};

const std::string& File()
{
    static const MetFile file{[] {
        std::string p = "/tmp/bench_ferrix_met_" + std::to_string(getpid()) + ".met";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) std::abort();
        for (int k = 0; k < 100000; ++k) {
            const int s = k % 50000;
            std::fprintf(f, "2024.3.%d %d:%d:%d %s 20.5 %s 1013.25\r\n", 5, s / 3600, s / 60 % 60, s % 60,
                         k % 2 ? "H" : "T", k % 2 ? "55.5" : "15.0");
        }
        std::fclose(f);
        return p;
    }()};
    return file.path;
}

void BM_FgetsLoop(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* f = std::fopen(File().c_str(), "rb");
        char line[256];
        long n = 0;
        for (int pass = 0; pass < 2; ++pass) {
            std::rewind(f);
            while (std::fgets(line, sizeof line, f)) n += line[0];
        }
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FgetsLoop)->Unit(benchmark::kMillisecond);

void BM_MetLoad(benchmark::State& state)
{
    for (auto _ : state) {
        if (mcldmet_load(1, File().c_str()) != 0) std::abort();
        state.PauseTiming();
        met_store_free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MetLoad)->Unit(benchmark::kMillisecond);

// The met store's share of the load: the same readings, read beforehand, handed to the store as
// the load's second pass hands them.
void BM_MetStoreOnly(benchmark::State& state)
{
    std::vector<MetReading> readings;
    std::FILE* f = std::fopen(File().c_str(), "rb");
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        MetReading r{};
        if (mcldmet_parse(line, &r, 100) != 0) std::abort();
        readings.push_back(r);
    }
    std::fclose(f);
    for (auto _ : state) {
        for (const MetReading& r : readings) {
            const int stored = r.kind == 'H' ? met_store_relative_humidity(1, &r.time, r.first, r.second / 100, r.third)
                                             : met_store_wet_bulb(1, &r.time, r.first, r.second, r.third);
            if (stored != 0) std::abort();
        }
        state.PauseTiming();
        met_store_free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MetStoreOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
