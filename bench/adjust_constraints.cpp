// The point constraint dialog opening on a network of 2,000 points: every station's row with
// its best coordinate recomputed, the grid filled and sorted; beside it, in the same run, a plain
// SQLite read of the same Point rows and their coordinate rows.
#include "BenchAdjustNetwork.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tPointConstraintDlg.h"
#include "framework/app/DesktopResources.h"
#include "engine/db/tddbase.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <string>

namespace {

using namespace bench_adjust_network;

// Processor time of the whole process, all its threads together, so time spent waiting is left
// out. Only the difference of two readings means anything.
double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Mean seconds of one SQLite pass, left here for the dialog benchmark to divide by. Zero means the
// SQLite benchmark has not finished a run, for example when a filter left it out, and then no
// ratio is reported.
double gSQLiteSeconds = 0;

BenchProject& constraintProject() { return BenchAdjustNetworkProject("adjust_constraints"); }

// The yardstick: what the dialog reads, straight through SQLite.
void BM_ReadPointsAndCoordinatesWithSQLite(benchmark::State& state)
{
    BenchProject& project = constraintProject();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((project.folder / "qvx_v160.MDB").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("the project database did not open");
        // SQLite can hand back a handle even when the open fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt *points = nullptr, *grid = nullptr, *geographic = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Point ORDER BY PointID", -1, &points, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM NECoordinate WHERE PointID = ?", -1, &grid, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM LLCoordinate WHERE PointID = ?", -1, &geographic, nullptr);
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        double sum = 0;
        while (sqlite3_step(points) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(points, 0);
            // The sum makes each pass fetch real column values; DoNotOptimize below keeps it from
            // being discarded.
            sum += sqlite3_column_double(points, 2);
            for (sqlite3_stmt* rows : {grid, geographic}) {
                sqlite3_bind_int64(rows, 1, id);
                while (sqlite3_step(rows) == SQLITE_ROW) sum += sqlite3_column_double(rows, 2);
                // A stepped statement refuses a new binding until it is reset, so without this the
                // next point's id would not be bound.
                sqlite3_reset(rows);
            }
        }
        sqlite3_reset(points);
        benchmark::DoNotOptimize(sum);
        seconds += Cpu() - start;
    }
    gSQLiteSeconds = seconds / static_cast<double>(state.iterations());
    // The statements go first, since sqlite3_close refuses a connection that still has unfinalized
    // ones.
    for (sqlite3_stmt* s : {points, grid, geographic}) sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_OpenThePointConstraints(benchmark::State& state)
{
    constraintProject();
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
    CUiResources::LoadLibrary("tarkel/Tarkel");
    DesktopLoadResources();
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    // The earlier call table is kept, to be put back once the network is closed.
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingEngine());
    tAdjustNetwork network;
    network.Attach();
    tAdjustNetwork::SetTheNetwork(&network);
    // Built ahead of the loop, so the load is not part of the dialog's time.
    if (!network.EnsureBuilt()) state.SkipWithError("the network did not load");
    std::size_t rows = 0;
    ROWCOL gridRows = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        // Queued before DoModal, which would otherwise have nothing to end it: the step notes both
        // row counts, then cancels the dialog.
        front.Add([&](CWnd& w) {
            auto& dialog = dynamic_cast<tPointConstraintDlg&>(w);
            rows = dialog.Rows().size();
            gridRows = dialog.Grid().GetRowCount();
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        tPointConstraintDlg dialog(&network);
        dialog.DoModal();
        // Read while the dialog still exists, so construction, opening and cancelling are counted
        // but its destruction is not.
        seconds += Cpu() - start;
    }
    const int stations = network.StationsAsTheyAre().StationCount();
    // Judges the last opening: with 2000 stations, 2000 rows and 2000 grid rows pass, while 1999
    // in either fails.
    if (rows == 0 || rows != static_cast<std::size_t>(stations) || gridRows != static_cast<ROWCOL>(rows))
        state.SkipWithError(("the dialog did not show every point: " + std::to_string(rows) + " rows, " +
                             std::to_string(gridRows) + " in the grid").c_str());
    const double mean = seconds / static_cast<double>(state.iterations());
    // A mean of 0.3 s against 0.1 s for SQLite gives 3.
    if (gSQLiteSeconds > 0) state.counters["x sqlite"] = mean / gSQLiteSeconds;
    // The pointer is withdrawn before the local network goes, and the network closes while the
    // counting calls are still in place.
    tAdjustNetwork::SetTheNetwork(nullptr);
    network.CloseNetwork();
    SetKeltorNetworkCalls(previous);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
}

// Registered first so that it runs first and its mean is ready for the ratio.
BENCHMARK(BM_ReadPointsAndCoordinatesWithSQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenThePointConstraints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
