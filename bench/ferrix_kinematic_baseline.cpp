// A kinematic run through the engine's exported interface (kinematic processing forced), from
// ferrix_Process to the run's end notification, on the GEONET pair's receiver data files, against
// rnx2rtkp's whole kinematic run (fix-and-hold) on the same RINEX files with the settings file of the
// engine's tests against it (BenchFerrixRun.h).
#include "BenchFerrixRun.h"

namespace ferrix_kinematic_baseline_bench {

void BM_EngineKinematicBaseline(benchmark::State& state) { bench_ferrix_run::RunEngine(state, true); }
BENCHMARK(BM_EngineKinematicBaseline)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_RtklibKinematic(benchmark::State& state)
{
    bench_ferrix_run::RunRtklib(state, 2, "kinematic", "baseline-engine/estimator/tests/data/geonet_static.conf");
}
BENCHMARK(BM_RtklibKinematic)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace ferrix_kinematic_baseline_bench

BENCHMARK_MAIN();
