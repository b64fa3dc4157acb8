// The desktop's comma-delimited point import as Import runs it into an open project: the shell with
// the survey and CAD workspaces, a plan window of the project and the list window shown, the run's
// progress window and its report, over a file of N points with names the project does not hold.
// The peer is the text import filter alone on the same file into the same project without views
// (what exchange_ascii measures). "x filter" is the desktop path's time over the filter's in the
// same run; the goal is at most 2. Each run's points are removed again between runs (not timed).
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchDesktopShell.h"
#include "cad/shell/tCADSubSystem.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tShellSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "framework/plan/tFileImport.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

double gFilterSeconds = 0;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

tASCIIFormatItem CommaFormat()
{
    tASCIIFormatItem item;
    item.Name = "Comma Delimited";
    item.TableName = "Point";
    item.TableID = tTableQuery::TableIDFromCaption("Point");
    item.RecordTemplate = "[Name],[Northing],[Easting],[Elevation]";
    item.Extension = "csv";
    return item;
}

std::string PointFile(const std::string& folder, long count)
{
    const std::string file = folder + "/import-" + std::to_string(count) + ".csv";
    std::ofstream out(file);
    char line[128];
    for (long i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "Q%ld,%.3f,%.3f,%.3f\n", i, 6000000.0 + 0.5 * static_cast<double>(i),
                      500000.0 + 1.25 * static_cast<double>(i % 997), 120.0 + static_cast<double>(i % 41));
        out << line;
    }
    return file;
}

void Import(benchmark::State& state, bool desktop)
{
    const long count = state.range(0);
    // Each benchmark imports into its own copy of the project, as it was made.
    const std::string made = BenchShellProject("desktop-import");
    const std::string folder = made + (desktop ? "-desktop" : "-filter");
    std::filesystem::remove_all(folder);
    std::filesystem::copy(made, folder, std::filesystem::copy_options::recursive);
    const std::string file = PointFile(made, count);
    if (desktop) {
        tShellSubSystems::Survey() = []() -> tSubSystem* { return new tSurveySubSystem; };
        tShellSubSystems::CAD() = []() -> tSubSystem* { return new tCADSubSystem; };
    }
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    if (desktop && shell.app.m_pMainWnd)
        shell.app.m_pMainWnd->SendMessage(WM_COMMAND, brannock::ID_VIEW_LISTWINDOW, 0);
    double seconds = 0;
    for (auto _ : state) {
        tASCIIFormatList formats;
        formats.Add(CommaFormat());
        tTextFileImportFilter filter(3, &formats);
        tSelectionSet made;
        tImportReporter reporter;
        tFileImportFilterOptions options;
        const double start = Now();
        int done = 0;
        if (desktop) {
            tProgressBarDisplay bar;
            tFileImportProgress progress(&bar);
            done = tFileImportDlg::ProcessFilesAndReport(filter, 0, {file}, &progress, reporter, 0, &options, &made);
            AfxPumpPending();
        } else {
            tString path(file.c_str());
            done = filter.ImportFile(0, path, 0, options, nullptr, &reporter, &made) == 0 ? 1 : 0;
        }
        seconds += Now() - start;
        state.PauseTiming();
        if (!done || made.GetSize() != count)
            state.SkipWithError("the import did not make every point");
        made.DeleteEntities(0, nullptr);
        state.ResumeTiming();
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (desktop && gFilterSeconds > 0)
        state.counters["x filter"] = each / gFilterSeconds;
    if (!desktop)
        gFilterSeconds = each;
    state.SetItemsProcessed(state.iterations() * count);
    shell.app.CloseProject();
    tShellSubSystems::Survey() = nullptr;
    tShellSubSystems::CAD() = nullptr;
}

void BM_FilterAlone(benchmark::State& state) { Import(state, false); }
void BM_DesktopImport(benchmark::State& state) { Import(state, true); }

} // namespace

// BENCH_IMPORT_POINTS sets N (default BENCH_POINTS, else 100,000).
int main(int argc, char** argv)
{
    const char* points = std::getenv("BENCH_IMPORT_POINTS");
    const long count = points ? std::atol(points) : BenchPoints(100000);
    benchmark::RegisterBenchmark("BM_FilterAlone", BM_FilterAlone)->Arg(count)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BM_DesktopImport", BM_DesktopImport)->Arg(count)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
