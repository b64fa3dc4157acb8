// The Edit menu's state of Merge Duplicate Points in a project of 100,000 points, every point
// selected twice (the menu asks at each refresh). Beside it the peer: one pass copying the same
// selection's point ids into a list, the least any answer must do.
#include "BenchDesktopShell.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableType.h"
#include "framework/app/MergeDuplicatePoints.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The project open for a benchmark (opened before its timing starts), with its selection.
struct MergeStateProject {
    MergeStateProject()
    {
        if (!shell.app.OpenDocumentFile(folder.c_str())) return;
        const long view = tTolvarApp::Client()->TableQuery()->PointTableID();
        for (int round = 0; round < 2; ++round)
            for (long id = 1; id <= kBenchShellPoints; ++id)
                selection.Append(view, round == 0 ? id : kBenchShellPoints + 1 - id);
        open = true;
    }
    // The project is made before the application starts, as the program finds it.
    std::string folder = BenchShellProject("edit-merge-state");
    BenchShellApp shell;
    tSelectionSet selection;
    bool open = false;
};

} // namespace

static void BM_MergeDuplicatePointsState(benchmark::State& state)
{
    MergeStateProject project;
    if (!project.open) {
        state.SkipWithError("the project does not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CanMergeDuplicatePoints(&project.selection));
    state.SetItemsProcessed(state.iterations() * project.selection.GetSize());
}
BENCHMARK(BM_MergeDuplicatePointsState)->Unit(benchmark::kMillisecond);

static void BM_CopyPointIdsPeer(benchmark::State& state)
{
    MergeStateProject project;
    if (!project.open) {
        state.SkipWithError("the project does not open");
        return;
    }
    const tSelectionSet& set = project.selection;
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
