// The recompute report walk over a model of 100,000 points of which 20 have something to say (10
// out of tolerance, 10 with an error): the full report on a generator that does nothing, and the
// two passes of the point flag reporter (tolerance failures, messages). Figures are report items
// per second.
#include "BenchProject.h"
#include "engine/access/tAccessTable.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/recompute/tRecomputeReportGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace recompute_report_walk_bench {

constexpr long kItems = 100000;
constexpr long kProblems = 20;

struct Model {
    std::unique_ptr<BenchProject> project;
    Recompute::tRecomputeReport report;

    Model() : project(std::make_unique<BenchProject>("recompute_report_walk"))
    {
        const Recompute::tRecomputeCoordinate none;
        // Only the problem points have rows: the walk reads rows of the points it reports.
        for (long i = 1; i <= kItems; ++i) {
            long id = i;
            const bool problem = i % (kItems / kProblems) == 0;
            if (problem) {
                tZorPointTbl row{};
                FillBenchPoint(row, i);
                id = tAccessTable(ttPoint).Append(&row) + kItems;
            }
            report.AddPoint(id);
            Recompute::tReportItem& item = *report.FindItem(id);
            item.coordinate = tNEE(1000, 2000, 100);
            item.quality = {qNormal, qNormal, qNormal};
            auto* o = new Recompute::tReportObservation(id, tRecordHandle(ttReducedObservation, i), none, 1, 1, 1, 0, 0);
            o->coordinate = item.coordinate;
            o->horizontalQuality = o->verticalQuality = o->heightQuality = qNormal;
            if (problem && (i / (kItems / kProblems)) % 2) o->coordinate = tNEE(1001, 2000, 100);
            report.AddContribution(id, o, 0);
            if (problem && (i / (kItems / kProblems)) % 2 == 0) report.AddPointError(id, 3);
        }
        report.Finish();
    }
    ~Model() { report.Clear(); }
};

Model& TheModel()
{
    static Model model;
    return model;
}

void BM_FullWalk(benchmark::State& state)
{
    Model& model = TheModel();
    for (auto _ : state) {
        Recompute::tRecomputeReportGenerator generator(&model.report, nullptr);
        generator.ReportAll();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FullWalk)->Unit(benchmark::kMillisecond);

void BM_FlagPasses(benchmark::State& state)
{
    Model& model = TheModel();
    for (auto _ : state) {
        Recompute::tRecomputeReportGenerator generator(&model.report, nullptr);
        generator.ReportToleranceFailures();
        generator.ReportMessagePass();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FlagPasses)->Unit(benchmark::kMillisecond);

}  // namespace recompute_report_walk_bench

BENCHMARK_MAIN();
