// Appends 100,000 points through the point record set in one undo action, then undoes and redoes
// the action; reports the time of each step and the bytes the undo history spilled to its files.
#include "BenchProject.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoStack.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Drives one large undoable action through append, undo and redo, and publishes the three
// durations as counters beside the spilled byte count. The undo manager comes from the server
// while the project lives on the function's stack, so the project is created first and outlives
// every use of the manager. Each step leaves the state the next one needs.
constexpr long kPoints = 100000;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_UndoRedoOfAnAppendAction(benchmark::State& state)
{
    BenchProject project("undo_points");
    tUndoManager* undo = KodrinServer::Server()->TheUndoManager();
    double append = 0, undone = 0, redone = 0, spilled = 0;
    for (auto _ : state) {
        // This block's closing brace ends the action, after the record set declared inside it has
        // gone, so the append time includes the cost of closing the action.
        auto t0 = std::chrono::steady_clock::now();
        {
            tUndoAction action(*undo, "Append points");
            tZorPointRS rs;
            rs.OpenTable(3);
            for (long i = 0; i < kPoints; ++i) {
                rs.AddNew(1);
                FillBenchPoint(rs.RowData(), i);
                if (rs.UpdateAndMoveLast() == 0) state.SkipWithError("a point was refused");
            }
            rs.Close();
        }
        append = Seconds(t0);
        // Read before Undo, so the figure describes the history as the append left it.
        spilled = static_cast<double>(undo->UndoStack().SpilledBytes());
        t0 = std::chrono::steady_clock::now();
        undo->Undo();
        undone = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        undo->Redo();
        redone = Seconds(t0);
        // Redo has put the points back; the history is dropped before the rows are deleted
        // directly, leaving an empty table for another pass.
        undo->Clear();
        state.PauseTiming();
        project.master->Database()->Execute("DELETE FROM [Point]");
        state.ResumeTiming();
    }
    state.counters["append_s"] = append;
    state.counters["undo_s"] = undone;
    state.counters["redo_s"] = redone;
    state.counters["spilled_bytes"] = spilled;
}

}   // namespace

BENCHMARK(BM_UndoRedoOfAnAppendAction)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
