// Renaming the points of a project of 100,000 points, each run one undoable action: over the
// selected points (all of them selected) and over every row of the point table; undone between
// runs (not timed). Beside them the same renames (the prefix "X" before each name) straight
// through SQLite in one transaction, row by row with one prepared statement and as one set-based
// statement.
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchDesktopShell.h"
#include "BenchRawSQLite.h"
#include "desktop/edit/tRenameDialog.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTemplateDatabase.h"
#include "engine/settings/tUndoManager.h"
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


// Both dialog benchmarks run through here: selectedOnly 1 renames the points of the client's
// selection, 0 the whole table, for which no selection is set.
static void renameRun(benchmark::State& state, int selectedOnly)
{
    const std::string folder = BenchShellProject("edit-rename");
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    KodrinMasterClient* client = tTolvarApp::Client();
    if (selectedOnly) {
        tSelectionSet all;
        // The handles pair the point table's id with the record ids, taken to run from 1 to
        // kBenchShellPoints without gaps.
        const long view = client->TableQuery()->PointTableID();
        for (long id = 1; id <= kBenchShellPoints; ++id)
            all.Append(view, id);
        client->TheSelectionSet(all, 0);
    }
    for (auto _ : state) {
        tRenameDialog dialog;
        if (dialog.RenamePoints("X", 1, 0, selectedOnly) != 1)
            state.SkipWithError("the run stopped");
        // The names have to be back before the next run, or it would put a second prefix on them.
        // The undo takes back one action, which is enough because a run is one action.
        state.PauseTiming();
        client->TheUndoManager()->Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
    shell.app.CloseProject();
}

static void BM_RenameSelectedPoints(benchmark::State& state) { renameRun(state, 1); }
BENCHMARK(BM_RenameSelectedPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RenameAllPoints(benchmark::State& state) { renameRun(state, 0); }
BENCHMARK(BM_RenameAllPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RawSQLiteRenamesRowByRow(benchmark::State& state)
{
    BenchRawSQLite db(BenchShellProject("edit-rename") + "/qvx_v160.MDB");
    if (!db.Open()) {
        state.SkipWithError("the database does not open");
        return;
    }
    for (auto _ : state) {
        // The statement is prepared once and the lambda binds it anew for each id; ?1 and ?2 are
        // the parameter numbers 1 and 2 below.
        if (!db.EachRow("UPDATE [Point] SET [Name] = ?1 WHERE [PointID] = ?2", kBenchShellPoints, [](sqlite3_stmt* s, long id) {
                // The name is computed from the id instead of read from the row: point 42, named
                // P42, becomes XP42.
                const std::string name = "XP" + std::to_string(id);
                // SQLITE_TRANSIENT makes SQLite copy the text at once; name is gone when the
                // lambda returns, before the statement is executed.
                sqlite3_bind_text(s, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(s, 2, id);
            }))
            state.SkipWithError("an update failed");
        state.PauseTiming();
        // substr counts from 1, so starting at 2 drops just the X: XP42 is P42 again.
        db.Exec("UPDATE [Point] SET [Name] = substr([Name], 2)");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
}
BENCHMARK(BM_RawSQLiteRenamesRowByRow)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RawSQLiteRenameOneStatement(benchmark::State& state)
{
    BenchRawSQLite db(BenchShellProject("edit-rename") + "/qvx_v160.MDB");
    if (!db.Open()) {
        state.SkipWithError("the database does not open");
        return;
    }
    for (auto _ : state) {
        // Here the new name comes from the stored one, so a run over names not yet reset would
        // give XXP42.
        if (!db.Exec("BEGIN; UPDATE [Point] SET [Name] = 'X' || [Name]; COMMIT;"))
            state.SkipWithError("the update failed");
        state.PauseTiming();
        db.Exec("UPDATE [Point] SET [Name] = substr([Name], 2)");
        state.ResumeTiming();
    }
    // The single statement still counts as one item per point, which makes its rate comparable
    // with the row by row one.
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
}
BENCHMARK(BM_RawSQLiteRenameOneStatement)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
