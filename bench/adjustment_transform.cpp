// The coordinate transformation of 100,000 selected points in one undo action: per point a new
// local coordinate record, the other evidence retired and the point row recomputed. Beside it one
// SQL UPDATE that moves the same rows' grid positions by the same plane similarity. Figures are
// seconds of processor time; "x update" is the tool's time over the statement's (the goal is at
// most 5).
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchSize.h"
#include "BenchProject.h"
#include "framework/app/tDesktop.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/settings/tUndoManager.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>

namespace adjustment_transform_bench {

// Compares the transformation tool with a single UPDATE that applies the same parameters to the
// same points. Whichever case runs first builds the project, and the others reuse it, so each must
// leave the rows as it found them: the statement is rolled back, the tool's action undone. The
// UPDATE case leaves its mean time in gUpdate, which the two tool cases divide by, so it has to
// run before them.
const long kPoints = BenchPoints(100000);
constexpr double kNull = 1e308;

// Processor time covers all threads of the process and leaves out time spent waiting, for instance
// on the disk.
double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Holds null until BuildProject has run, which is how the cases tell whether to build. Handing out
// the pointer itself lets main destroy the project before it returns.
std::unique_ptr<BenchProject>& Project()
{
    static std::unique_ptr<BenchProject> project;
    return project;
}

// Mean seconds of the UPDATE; it stays 0 when that case was filtered out, and the ratio is then
// not reported.
double gUpdate = 0;

void BuildProject()
{
    auto& project = Project();
    project = std::make_unique<BenchProject>("adjustment_transform");
    MosselLoadResources();
    KodrinClient* client = KodrinClient::InternalClient();
    tDesktop::Client(client);
    const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
    connection->BeginTrans();
    tZorPointRS points;
    points.OpenTable(3);
    tSelectionSet all;
    const long view = client->TableQuery()->PointTableID();
    for (long i = 0; i < kPoints; ++i) {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "P%ld", i + 1);
        p.Latitude = p.Longitude = p.EllipsoidHeight = kNull;
        // A grid with 300 points to a row, 10 apart both ways: i = 601 gives northing 5300020 and
        // easting 420010.
        p.Northing = 5300000.0 + 10.0 * static_cast<double>(i / 300);
        p.Easting = 420000.0 + 10.0 * static_cast<double>(i % 300);
        p.Elevation = 350.0;
        p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
        points.AddNew(1);
        points.RowData() = p;
        // The value returned for the stored row goes into the selection under the point table's
        // view, so the selection ends up holding each new point.
        all.Append(view, points.UpdateAndMoveLast());
    }
    points.Close();
    connection->CommitTrans();
    client->TheSelectionSet(all, 0);
}

// The origin is the grid's first point, so rotation and scale leave that one alone and it only
// shifts, to 5300000.25 and 419999.6. The rotation is in radians, as std::cos takes it below.
tTolvarSiteAdjustmentParameters Parameters()
{
    tTolvarSiteAdjustmentParameters p;
    p.PlaneOriginNorthing(5300000);
    p.PlaneOriginEasting(420000);
    p.PlaneRotationAboutOrigin(2e-4);
    p.PlaneTranslationNorth(0.25);
    p.PlaneTranslationEast(-0.4);
    p.PlaneScaleFactor(1.00001);
    return p;
}

tUndoManager* Undo() { return KodrinClient::InternalClient()->TheUndoManager(); }

void BM_OneUpdateStatement(benchmark::State& state)
{
    if (!Project()) BuildProject();
    const tTolvarSiteAdjustmentParameters p = Parameters();
    const double k = p.PlaneScaleFactor(), c = std::cos(p.PlaneRotationAboutOrigin()) * k,
                 s = std::sin(p.PlaneRotationAboutOrigin()) * k;
    char sql[512];
    // Seventeen digits carry a double through text unchanged. SQL evaluates both assignments on
    // the old row, so the new Easting still uses the unmoved Northing. The point 10 north of the
    // origin goes to about 5300010.2501 and 419999.6020.
    std::snprintf(sql, sizeof sql,
                  "UPDATE Point SET Northing = %.17g + %.17g * (Northing - %.17g) - %.17g * (Easting - %.17g), "
                  "Easting = %.17g + %.17g * (Easting - %.17g) + %.17g * (Northing - %.17g)",
                  p.PlaneOriginNorthing() + p.PlaneTranslationNorth(), c, p.PlaneOriginNorthing(), s,
                  p.PlaneOriginEasting(), p.PlaneOriginEasting() + p.PlaneTranslationEast(), c,
                  p.PlaneOriginEasting(), s, p.PlaneOriginNorthing());
    const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
    double seconds = 0;
    for (auto _ : state) {
        // Transaction start and rollback stay outside the clock, so the figure holds the statement
        // alone, without a commit.
        connection->BeginTrans();
        const double start = Cpu();
        connection->Execute(sql);
        seconds += Cpu() - start;
        connection->RollbackTrans();
    }
    gUpdate = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gUpdate;
}

void Transform(benchmark::State& state, bool selectionOnly)
{
    if (!Project()) BuildProject();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        const int applied = tCoordTransformDlg::ApplyTransformation(Parameters(), false, selectionOnly);
        seconds += Cpu() - start;
        if (!applied) state.SkipWithError("the transformation was refused");
        // Puts the points back for the next pass or case, after the clock has been read.
        Undo()->Undo();
    }
    const double each = seconds / static_cast<double>(state.iterations());
    // This counter is the figure to compare; the library's own time column also includes the undo.
    state.counters["s"] = each;
    if (gUpdate > 0) state.counters["x update"] = each / gUpdate;
}

void BM_TransformSelectedPoints(benchmark::State& state) { Transform(state, true); }
// The same points as all items of the project, the selection set left aside.
void BM_TransformAllPoints(benchmark::State& state) { Transform(state, false); }

}  // namespace adjustment_transform_bench

// Cases run in the order registered here, which puts the UPDATE ahead of the two that need its
// time.
BENCHMARK(adjustment_transform_bench::BM_OneUpdateStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(adjustment_transform_bench::BM_TransformSelectedPoints)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(adjustment_transform_bench::BM_TransformAllPoints)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the project while main is still running instead of leaving it to the destruction of
    // static objects.
    adjustment_transform_bench::Project().reset();
    return 0;
}
