// Speed of the baseline engine's log against plain fprintf of the same lines to the same kind of
// file, and of a resource text lookup.
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace ferrix_log_bench {

std::string scratchFile(const char* name)
{
    static std::string folder = [] {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal. It runs once per process and both log files share the folder; if
        // it fails they go straight into /tmp.
        char pattern[] = "/tmp/ferrix-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder + "/" + name;
}

void LogPrintf(benchmark::State& state)
{
    log_reset_state();
    const std::string path = scratchFile("ferrix.log");
    log_set_file_name(path.c_str());
    log_set_level(10);
    log_open(LOG_REPLACE);
    int n = 0;
    for (auto _ : state) {
        ++n;
        // The satellite number cycles through 1 to 32: n = 31 gives 32 and n = 32 gives 1.
        log_printf(5, "Epoch %6d  SV %2d  residual %9.4f m\n", n, n % 32 + 1, n * 0.0001);
    }
    log_close();
    std::remove(path.c_str());
}
// The fixed count makes this and Fprintf write the same million lines, so their times compare
// directly.
BENCHMARK(LogPrintf)->Iterations(1000000);

void Fprintf(benchmark::State& state)
{
    const std::string path = scratchFile("plain.log");
    std::FILE* f = std::fopen(path.c_str(), "w");
    int n = 0;
    for (auto _ : state) {
        ++n;
        std::fprintf(f, "Epoch %6d  SV %2d  residual %9.4f m\n", n, n % 32 + 1, n * 0.0001);
    }
    std::fclose(f);
    std::remove(path.c_str());
}
BENCHMARK(Fprintf)->Iterations(1000000);

void ResString(benchmark::State& state)
{
    // Registered before the loop, so only the lookup is timed.
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    for (auto _ : state) benchmark::DoNotOptimize(res_string(27000));
}
BENCHMARK(ResString);

} // namespace ferrix_log_bench

BENCHMARK_MAIN();
