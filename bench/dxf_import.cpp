// Importing a drawing of 100,000 LINEs (written once per run by the drawing library) through the
// drawing import filter into the benchmark project: 200,000 points and 100,000 lines with their
// layers and line styles, in one transaction. Peers in the same run: GDAL's ogr2ogr converting the
// same drawing into a GeoPackage, and SQLite writing the same 200,000 point rows and 100,000 line
// rows through two prepared statements in one transaction (the engine's raw peer, as
// bench_import_points has it). "x peer" is the import's time over the SQLite peer's; the goal is at
// most 8. "x ogr2ogr" is its time over ogr2ogr's.
#include "BenchDesktopShell.h"
#include "BenchRawSQLite.h"
#include "cad/dwg/tAutoCADImportFilter.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tQuastelManager.h"
#include "base/dwg/DwgToolkit.h"
#include "desktop/shell/tShellSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr long kLines = 100000;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double gPeerSeconds = 0;
double gOgrSeconds = 0;

// The drawing: lines of a grid 0.5 m apart near the project's points, on two layers.
const std::string& Drawing()
{
    static const std::string path = [] {
        const std::string folder = std::filesystem::path(BenchShellProject("dxf-import")).parent_path().string();
        const std::string init = folder + "/Adinit.ad2";
        if (std::FILE* f = std::fopen(init.c_str(), "wb")) {
            std::fputs("[drawing library]\n", f);
            std::fclose(f);
        }
        std::int16_t status = 0;
        dwg::Start(init.c_str(), &status);
        dwg::Drawing* d = dwg::Create(dwg::kVersion2000);
        dwg::Handle model{};
        dwg::BlockHandleByName(d, "*MODEL_SPACE", &model);
        dwg::EntityList* list = dwg::BlockEntities(d, model);
        dwg::EntityHeader h{};
        dwg::EntityData e{};
        for (long i = 0; i < kLines; ++i) {
            dwg::EntityDefaults(d, dwg::kLine, &h, &e);
            dwg::NewHandle(d, &h.handle);
            const double x = 400000.0 + 0.5 * static_cast<double>(i % 1000), y = 5000000.0 + 0.5 * static_cast<double>(i / 1000);
            e.line.start[0] = x;
            e.line.start[1] = y;
            e.line.start[2] = 100;
            e.line.end[0] = x + 0.4;
            e.line.end[1] = y + 0.3;
            e.line.end[2] = 100.5;
            dwg::AppendEntity(d, list, &h, &e);
        }
        const std::string out = folder + "/lines.dxf";
        dwg::Save(d, out.c_str(), dwg::kFormatAsciiDXF, dwg::kVersion2000, 0, 6, 0, 0);
        dwg::Close(d);
        dwg::ShutDown();
        return out;
    }();
    return path;
}

void BM_Ogr2ogrSameDrawing(benchmark::State& state)
{
    const std::string& drawing = Drawing();
    const std::string target = drawing + ".gpkg";
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(target);
        const double start = Now();
        if (std::system(("ogr2ogr -f GPKG '" + target + "' '" + drawing + "' > /dev/null 2>&1").c_str()) != 0)
            state.SkipWithError("ogr2ogr failed");
        seconds += Now() - start;
    }
    gOgrSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gOgrSeconds;
}

void BM_RawSQLiteSameRows(benchmark::State& state)
{
    Drawing();
    BenchRawSQLite db(BenchShellProject("dxf-import") + "/qvx_v160.MDB");
    if (!db.Open()) {
        state.SkipWithError("the database does not open");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        db.Exec("DELETE FROM Point WHERE Name = ''");
        const double start = Now();
        bool ok = db.EachRow("INSERT INTO [Point] ([Name], [Northing], [Easting], [Elevation], [LayerID], [PointStyleID])"
                             " VALUES ('', ?1, ?2, ?3, 1, 0)",
                             2 * kLines, [](sqlite3_stmt* s, long i) {
                                 const long line = (i - 1) / 2;
                                 const double end = (i - 1) % 2 ? 0.4 : 0;
                                 sqlite3_bind_double(s, 1, 5000000.0 + 0.5 * static_cast<double>(line / 1000) + 0.75 * end);
                                 sqlite3_bind_double(s, 2, 400000.0 + 0.5 * static_cast<double>(line % 1000) + end);
                                 sqlite3_bind_double(s, 3, 100.0 + 1.25 * end);
                             });
        ok = ok && db.EachRow("INSERT INTO [Line] ([StartPointID], [EndPointID], [LayerID], [LineStyleID]) VALUES (?1, ?2, 2, 1)",
                              kLines, [](sqlite3_stmt* s, long i) {
                                  sqlite3_bind_int64(s, 1, 2 * i);
                                  sqlite3_bind_int64(s, 2, 2 * i - 1);
                              });
        if (!ok) state.SkipWithError("an insert failed");
        seconds += Now() - start;
        state.PauseTiming();
        db.Exec("DELETE FROM Line");
        db.Exec("DELETE FROM Point WHERE Name = ''");
        state.ResumeTiming();
    }
    gPeerSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gPeerSeconds;
    state.SetItemsProcessed(state.iterations() * 3 * kLines);
}

void BM_ImportTheDrawing(benchmark::State& state)
{
    const std::string& drawing = Drawing();
    const std::string folder = BenchShellProject("dxf-import");
    tShellSubSystems::CAD() = []() -> tSubSystem* { return new tCADSubSystem; };
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    KodrinClient* client = tCADSubSystem::TheClient();
    // The plan's drawing model does not follow the rows: the import's own work is measured.
    if (tCADProjectContext* context = tCADProjectContext::Current(); context && context->GraphicsManager())
        context->GraphicsManager()->StopFollowing();
    // The system folder of the program's home holds the drawing library's initialisation file.
    const std::string system = std::string(tOSDirectory::System().GetString());
    std::filesystem::create_directories(system);
    if (!std::filesystem::exists(system + "/Adinit.ad2"))
        if (std::FILE* f = std::fopen((system + "/Adinit.ad2").c_str(), "wb")) {
            std::fputs("[drawing library]\n", f);
            std::fclose(f);
        }
    double seconds = 0;
    for (auto _ : state) {
        const long lines = client->TableQuery()->RecordCount(ttLine);
        tAutoCADImportFilter filter;
        tString file(drawing.c_str());
        tFileImportFilterOptions options;
        tFileImportProgress progress;
        tSelectionSet made;
        const double start = Now();
        if (filter.ImportFile(0, file, 0, options, &progress, nullptr, &made) != kImportDone)
            state.SkipWithError("the drawing was not imported");
        seconds += Now() - start;
        if (client->TableQuery()->RecordCount(ttLine) != lines + kLines) state.SkipWithError("the lines are not all written");
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (gPeerSeconds > 0) state.counters["x peer"] = each / gPeerSeconds;
    if (gOgrSeconds > 0) state.counters["x ogr2ogr"] = each / gOgrSeconds;
    state.SetItemsProcessed(state.iterations() * 3 * kLines);
    shell.app.CloseProject();
    tShellSubSystems::CAD() = nullptr;
}

}  // namespace

BENCHMARK(BM_Ogr2ogrSameDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawSQLiteSameRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportTheDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
