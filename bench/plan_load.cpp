// Loading the plan's drawing model of a project of 100,000 points and 100,000 lines between them:
// the graphics manager's load (both tables read through their record sets, entities made, each
// line's ends looked up), against SQLite stepping through the same columns of the same rows (the
// floor). The floor runs first; "x peer" is the load's processor time over the floor's in the same
// run, "of peer" its inverse (the load's rate over the floor's). The first floor leaves out the
// points' names, which the load reads for the labels; "x same columns" (and "of same columns") is
// the load's time against a second floor that reads every column the load reads, the names too.
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchSize.h"
#include "BenchProject.h"
#include "framework/plan/tQuastelManager.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

const long kRows = BenchPoints(100000);

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double gPeerSeconds = 0;
double gSameColumnsSeconds = 0;

BenchProject& planProject()
{
    static BenchProject project("plan_load");
    static bool filled = false;
    if (!filled) {
        const ado::ConnectionPtr& c = project.master->Database()->m_pConnection;
        c->BeginTrans();
        {
            ado::Statement point(c, "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation) VALUES (?, ?, ?, ?, ?)");
            for (long i = 1; i <= kRows; ++i) {
                point.BindInt(0, i);
                point.BindText(1, "PT" + std::to_string(i));
                point.BindReal(2, 2000.0 + 0.25 * static_cast<double>(i % 1000));
                point.BindReal(3, 5000.0 + 0.5 * static_cast<double>(i / 1000));
                point.BindReal(4, 100.0);
                point.Execute();
            }
            ado::Statement line(c, "INSERT INTO Line (\"Line ID\", StartPointID, EndPointID) VALUES (?, ?, ?)");
            for (long i = 1; i <= kRows; ++i) {
                line.BindInt(0, i);
                line.BindInt(1, i);
                line.BindInt(2, i % kRows + 1);
                line.Execute();
            }
        }
        c->CommitTrans();
        filled = true;
    }
    return project;
}

void BM_LoadQuastelModel(benchmark::State& state)
{
    planProject();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        tDorxQuastelDrawing model;
        tQuastelManager manager(&model);
        const int made = manager.LoadQuastelModel();
        if (made != 2 * kRows) state.SkipWithError("the model is not complete");
        manager.StopFollowing();
        benchmark::DoNotOptimize(model.EntityCount());
        seconds += Cpu() - start;
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (gPeerSeconds > 0) {
        state.counters["x peer"] = each / gPeerSeconds;
        state.counters["of peer"] = gPeerSeconds / each;
    }
    if (gSameColumnsSeconds > 0) {
        state.counters["x same columns"] = each / gSameColumnsSeconds;
        state.counters["of same columns"] = gSameColumnsSeconds / each;
    }
}

void BM_SqliteSameColumns(benchmark::State& state)
{
    const ado::ConnectionPtr& c = planProject().master->Database()->m_pConnection;
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        double sum = 0;
        ado::Statement points(c, "SELECT PointID, Easting, Northing, PointStyleID, LayerID FROM Point");
        while (points.Step()) sum += points.ColumnReal(1) + points.ColumnReal(2) + static_cast<double>(points.ColumnInt(0));
        ado::Statement lines(c, "SELECT \"Line ID\", StartPointID, EndPointID, LayerID, LineStyleID FROM Line");
        while (lines.Step()) sum += static_cast<double>(lines.ColumnInt(1) + lines.ColumnInt(2));
        benchmark::DoNotOptimize(sum);
        seconds += Cpu() - start;
    }
    gPeerSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gPeerSeconds;
}

// The columns the load reads, in the order it reads them: the points' names among them.
void BM_SqlitePlanColumns(benchmark::State& state)
{
    const ado::ConnectionPtr& c = planProject().master->Database()->m_pConnection;
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        double sum = 0;
        std::size_t names = 0;
        ado::Statement points(c, "SELECT PointID, Name, Easting, Northing, PointStyleID, LayerID FROM Point ORDER BY _rowid_");
        while (points.Step()) {
            sum += points.ColumnReal(2) + points.ColumnReal(3) + static_cast<double>(points.ColumnInt(0) + points.ColumnInt(4) + points.ColumnInt(5));
            names += points.ColumnText(1).size();
        }
        ado::Statement lines(c, "SELECT \"Line ID\", StartPointID, EndPointID, LayerID, LineStyleID FROM Line ORDER BY _rowid_");
        while (lines.Step())
            sum += static_cast<double>(lines.ColumnInt(0) + lines.ColumnInt(1) + lines.ColumnInt(2) + lines.ColumnInt(3) + lines.ColumnInt(4));
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(names);
        seconds += Cpu() - start;
    }
    gSameColumnsSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gSameColumnsSeconds;
}

} // namespace

BENCHMARK(BM_SqliteSameColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqlitePlanColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadQuastelModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
