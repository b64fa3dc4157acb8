// Labelling a project of 100,000 points with a template of two paragraphs at one placement: the
// annotate command's generator writes 200,000 Point Annotation rows through its record sets in
// one undoable action (undone between runs, not timed), against SQLite inserting the same
// 200,000 rows with one prepared statement in one transaction (the peer). "x peer" is the
// generator's time over the peer's in the same run; the goal is at most 8. The generator runs
// twice: alone (the plan view's drawing model not following the rows), and with the drawing
// model following them as in the program, where the model reads every new row back and expands
// its text while the run's progress bar lets the windows work.
#include "BenchDesktopShell.h"
#include "BenchRawSQLite.h"
#include "cad/annotation/tAnnotTemplate.h"
#include "cad/annotation/tAnnotTemplateLayout.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/plan/tQuastelManager.h"
#include "desktop/shell/tShellSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tUndoManager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double gPeerSeconds = 0;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_RawSQLiteSameRows(benchmark::State& state)
{
    BenchRawSQLite db(BenchShellProject("cad-annotate") + "/qvx_v160.MDB");
    if (!db.Open()) {
        state.SkipWithError("the database does not open");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const double start = Now();
        const bool ok = db.EachRow(
            "INSERT INTO [Point Annotation] ([Point ID], TextExpression, LocationType, Easting, Northing, Orientation,"
            " fAnnotationFlag, LayerID, TextStyleID, Easting2, Northing2, Orientation2)"
            " VALUES (?1, ?2, 4, ?3, ?4, 90, 0, 0, 0, ?5, ?6, 90)",
            2L * kBenchShellPoints, [](sqlite3_stmt* s, long i) {
                const long point = (i - 1) / 2 + 1;
                sqlite3_bind_int64(s, 1, point);
                sqlite3_bind_text(s, 2, i % 2 ? "[Name]" : "[Elevation]", -1, SQLITE_STATIC);
                sqlite3_bind_double(s, 3, 400000.0 + static_cast<double>(point % 997));
                sqlite3_bind_double(s, 4, 5000000.0 + 0.5 * static_cast<double>(point));
                sqlite3_bind_double(s, 5, 400000.0 + static_cast<double>(point % 997));
                sqlite3_bind_double(s, 6, 5000000.0 + 0.5 * static_cast<double>(point));
            });
        if (!ok) state.SkipWithError("an insert failed");
        seconds += Now() - start;
        state.PauseTiming();
        db.Exec("DELETE FROM [Point Annotation]");
        state.ResumeTiming();
    }
    gPeerSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gPeerSeconds;
    state.SetItemsProcessed(state.iterations() * 2 * kBenchShellPoints);
}

void Annotate(benchmark::State& state, bool planFollows)
{
    const std::string folder = BenchShellProject("cad-annotate");
    tShellSubSystems::CAD() = []() -> tSubSystem* { return new tCADSubSystem; };
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(folder.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    KodrinClient* client = tCADSubSystem::TheClient();
    if (!planFollows)
        if (tCADProjectContext* context = tCADProjectContext::Current(); context && context->GraphicsManager())
            context->GraphicsManager()->StopFollowing();
    tAnnotTemplate labels;
    labels.SetName("Point name and height");
    labels.PointTexts().SetAzimuth(1.5707963267948966);
    labels.PointTexts().SetText(kPlaceRight, "[Name]\\f[Elevation]");
    double seconds = 0;
    for (auto _ : state) {
        const double start = Now();
        {
            tUndoAction action(*client->TheUndoManager(), tString("Annotate"));
            tAnnotTemplateLayout layout(&labels);
            layout.Apply(0, 1, 1, 0);
        }
        seconds += Now() - start;
        state.PauseTiming();
        if (client->TableQuery()->RecordCount(ttPointAnnotation) != 2L * kBenchShellPoints)
            state.SkipWithError("the labels are not all written");
        client->TheUndoManager()->Undo();
        state.ResumeTiming();
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (gPeerSeconds > 0) state.counters["x peer"] = each / gPeerSeconds;
    state.SetItemsProcessed(state.iterations() * 2 * kBenchShellPoints);
    shell.app.CloseProject();
    tShellSubSystems::CAD() = nullptr;
}

void BM_AnnotateEveryPoint(benchmark::State& state) { Annotate(state, false); }
void BM_AnnotateEveryPointPlanFollowing(benchmark::State& state) { Annotate(state, true); }

} // namespace

BENCHMARK(BM_RawSQLiteSameRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AnnotateEveryPoint)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AnnotateEveryPointPlanFollowing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
