// The ASCII text export and import over a project of 100,000 points: the points written as CSV
// through a user format, and that file read back as 100,000 new points through an import format.
#include "BenchDesktopShell.h"
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

// Export and import use the same kind of item and differ only in the record template, so the
// columns written and read have to be kept in the same order by the callers.
static tASCIIFormatItem benchFormat(const char* record)
{
    tASCIIFormatItem item;
    item.Name = "Bench";
    item.TableName = "Point";
    item.TableID = tTableQuery::TableIDFromCaption("Point");
    item.RecordTemplate = record;
    item.Extension = "csv";
    return item;
}

static void BM_ExportAndImportPoints(benchmark::State& state)
{
    const std::string folder = BenchShellProject("exchange-ascii");
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    const std::string file = folder + "/points.csv";
    for (auto _ : state) {
        tASCIIFormatList exports;
        // New names, so that the import makes new points.
        exports.Add(benchFormat("Q[Name],[Northing],[Easting],[Elevation]\\n"));
        // The filter is given the address of the list, so the list is declared first and outlives
        // it.
        tTextFileExportFilter exporter(3, &exports, tString());
        tExportOptions all;
        if (!exporter.ExportFile(0, file.c_str(), &all))
            state.SkipWithError("the export failed");
        tASCIIFormatList imports;
        // No Q here: a point exported from P42 stands in the file as QP42, and the whole of that
        // is read as its name.
        imports.Add(benchFormat("[Name],[Northing],[Easting],[Elevation]"));
        tTextFileImportFilter importer(3, &imports);
        tString path(file.c_str());
        tFileImportFilterOptions options;
        tImportReporter reporter;
        tSelectionSet made;
        // The two filters report success differently: ExportFile by a nonzero result, ImportFile
        // by 0. The count of points made is checked too, so that skipped lines do not pass as a
        // fast import.
        if (importer.ImportFile(0, path, 0, options, nullptr, &reporter, &made) != 0 ||
            made.GetSize() != kBenchShellPoints)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
    shell.app.CloseProject();
}
// One iteration only: the imported points stay in the project, so a second run would start from a
// larger one.
BENCHMARK(BM_ExportAndImportPoints)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_ExportPoints(benchmark::State& state)
{
    const std::string folder = BenchShellProject("exchange-ascii");
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    const std::string file = folder + "/export.csv";
    for (auto _ : state) {
        tASCIIFormatList exports;
        // Nothing is read back here, so the names go out unchanged.
        exports.Add(benchFormat("[Name],[Northing],[Easting],[Elevation]\\n"));
        tTextFileExportFilter exporter(3, &exports, tString());
        tExportOptions all;
        if (!exporter.ExportFile(0, file.c_str(), &all))
            state.SkipWithError("the export failed");
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
    shell.app.CloseProject();
}
// The export adds no points, so it can be repeated over the same project.
BENCHMARK(BM_ExportPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
