// The project document on a project of 100,000 points: opening it to the first idle pass and
// closing it again, compacting its database, and the ranges scan of its points.
#include "BenchDesktopShell.h"
#include "desktop/project/tCompaction.h"
#include "desktop/project/tDBRangesDlg.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/db/Kodrin.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>


static void BM_OpenToFirstIdleAndClose(benchmark::State& state)
{
    const std::string folder = BenchShellProject("project-document");
    BenchShellApp shell;
    if (!shell.started) {
        for (const CPrompt& p : shell.prompter.Prompts())
            std::fprintf(stderr, "%s\n", p.text.GetString());
        state.SkipWithError("start-up failed");
    }
    for (auto _ : state) {
        if (!shell.app.OpenDocumentFile(folder.c_str()))
            state.SkipWithError("the project does not open");
        shell.app.RunIdle();
        shell.app.CloseProject();
    }
}
BENCHMARK(BM_OpenToFirstIdleAndClose)->Unit(benchmark::kMillisecond);

static void BM_Compaction(benchmark::State& state)
{
    const std::string folder = BenchShellProject("project-document");
    BenchShellApp shell;
    for (auto _ : state)
        if (!CompactProject(folder.c_str()))
            state.SkipWithError("compaction failed");
}
BENCHMARK(BM_Compaction)->Unit(benchmark::kMillisecond);

static void BM_RangesScan(benchmark::State& state)
{
    const std::string folder = BenchShellProject("project-document");
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str()))
        state.SkipWithError("the project does not open");
    for (auto _ : state) {
        const std::vector<tRangeRow> rows = ScanProjectRanges({});
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() < 2)
            state.SkipWithError("nothing scanned");
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
}
BENCHMARK(BM_RangesScan)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
