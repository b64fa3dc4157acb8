// Bulk edit of a project of 100,000 points, all of them selected: the CAD page gives every point
// another layer and point style, as one undoable action (undone between runs, not timed), and the
// views following it. Beside it the same updates straight through SQLite in one transaction, row
// by row with one prepared statement and as one set-based statement.
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchDesktopShell.h"
#include "BenchRawSQLite.h"
#include "desktop/edit/tBulkEdit.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Wnd.h"

#include <benchmark/benchmark.h>

static void BM_BulkEditSelectedPoints(benchmark::State& state)
{
    const std::string folder = BenchShellProject("edit-bulk");
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet all;
    const long view = client->TableQuery()->PointTableID();
    for (long id = 1; id <= kBenchShellPoints; ++id)
        all.Append(view, id);
    client->TheSelectionSet(all, 0);
    for (auto _ : state) {
        tBulkEdit_PropertySheet sheet;
        tBulkEdit_CADPropertyPage& cad = *sheet.CADPage;
        cad.PointCount = kBenchShellPoints;
        cad.ChangePointLayer = cad.ChangePointStyle = 1;
        cad.PointLayer = 2;
        cad.PointStyle = 3;
        {
            tUndoAction action(*client->TheUndoManager(), tString("Bulk Edit"));
            cad.Apply();
        }
        // The views follow the edit within its time; they follow the Undo outside it (left to
        // the next run, they would be counted as the edit's).
        AfxPumpPending();
        state.PauseTiming();
        client->TheUndoManager()->Undo();
        AfxPumpPending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
    shell.app.CloseProject();
}
BENCHMARK(BM_BulkEditSelectedPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RawSQLiteLayerUpdatesRowByRow(benchmark::State& state)
{
    BenchRawSQLite db(BenchShellProject("edit-bulk") + "/qvx_v160.MDB");
    if (!db.Open()) {
        state.SkipWithError("the database does not open");
        return;
    }
    for (auto _ : state) {
        if (!db.EachRow("UPDATE [Point] SET [LayerID] = ?1, [PointStyleID] = ?2 WHERE [PointID] = ?3", kBenchShellPoints,
                        [](sqlite3_stmt* s, long id) {
                            sqlite3_bind_int(s, 1, 2);
                            sqlite3_bind_int(s, 2, 3);
                            sqlite3_bind_int64(s, 3, id);
                        }))
            state.SkipWithError("an update failed");
        state.PauseTiming();
        db.Exec("UPDATE [Point] SET [LayerID] = 0, [PointStyleID] = 0");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
}
BENCHMARK(BM_RawSQLiteLayerUpdatesRowByRow)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RawSQLiteLayerUpdateOneStatement(benchmark::State& state)
{
    BenchRawSQLite db(BenchShellProject("edit-bulk") + "/qvx_v160.MDB");
    if (!db.Open()) {
        state.SkipWithError("the database does not open");
        return;
    }
    for (auto _ : state) {
        if (!db.Exec("BEGIN; UPDATE [Point] SET [LayerID] = 2, [PointStyleID] = 3 WHERE [PointID] BETWEEN 1 AND " +
                     std::to_string(kBenchShellPoints) + "; COMMIT;"))
            state.SkipWithError("the update failed");
        state.PauseTiming();
        db.Exec("UPDATE [Point] SET [LayerID] = 0, [PointStyleID] = 0");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
}
BENCHMARK(BM_RawSQLiteLayerUpdateOneStatement)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
