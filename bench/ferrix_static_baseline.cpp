// A static baseline run through the engine's exported interface, from ferrix_Process to the
// run's end notification, on the GEONET pair's receiver data files, against rnx2rtkp's whole
// static fixed run on the same RINEX files (BenchFerrixRun.h).
#include "BenchFerrixRun.h"

namespace ferrix_static_baseline_bench {

void BM_EngineStaticBaseline(benchmark::State& state) { bench_ferrix_run::RunEngine(state, false); }
BENCHMARK(BM_EngineStaticBaseline)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_RtklibStaticFixed(benchmark::State& state) { bench_ferrix_run::RunRtklib(state, 3, "static"); }
BENCHMARK(BM_RtklibStaticFixed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace ferrix_static_baseline_bench

BENCHMARK_MAIN();
