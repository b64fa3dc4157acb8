// 50,000 points with local coordinates imported twice through the record writer in one
// transaction (the second pass finds every point and coordinate again), then every point row
// recomputed from its sources (UpdatePointRow) and, where it changed, written back in a second
// transaction. The peer
// inserts the same point rows with one prepared statement of the engine into a database made the
// same way (run first). Figures are points per second of processor time; "of peer" is the run's
// rate over the peer's.
#include "BenchProject.h"
#include "BenchRawSQLite.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordWriter.h"
#include "engine/points/tRecomputePoint.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>

namespace {

constexpr long kPoints = 50000;

double RecomputeBenchCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void ImportOnce()
{
    tRecordWriter writer(1);
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    for (long i = 0; i < kPoints; ++i) {
        writer.Initialise(point);
        FillBenchPoint(point, i);
        writer.Initialise(coordinate);
        coordinate.Northing = point.Northing;
        coordinate.Easting = point.Easting;
        coordinate.Elevation = point.Elevation;
        coordinate.HorizontalQuality = coordinate.ElevationQuality = 1;
        writer.FindOrCreate(coordinate, point);
    }
}

long gWritten = 0;
double gPeerRate = 0;   // points/s of the peer, run first

long UpdateEveryPoint()
{
    // The walk reads every row before it visits the first, so the visitor writes as it goes.
    tAccessTable points(ttPoint);
    Recompute::tRecomputePoint recompute;
    long updated = 0;
    tZorPointTbl stored{};
    points.ForEachRow(&stored, [&] {
        tZorPointTbl result{};
        if (!recompute.UpdatePointRow(stored, result)) return true;
        ++updated;
        if (!Recompute::tRecomputePoint::SameComputedColumns(stored, result)) gWritten += points.Update(&result);
        return true;
    });
    return updated;
}

void BM_ImportTwiceThenUpdatePointRow(benchmark::State& state)
{
    double seconds = 0, importSeconds = 0;
    long updated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("recompute_points");
        const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
        state.ResumeTiming();
        const double start = RecomputeBenchCpu();
        connection->BeginTrans();
        ImportOnce();
        ImportOnce();
        connection->CommitTrans();
        importSeconds += RecomputeBenchCpu() - start;
        connection->BeginTrans();
        updated = UpdateEveryPoint();
        connection->CommitTrans();
        seconds += RecomputeBenchCpu() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    if (updated != kPoints) state.SkipWithError("not every point was recomputed");
    state.counters["points/s"] = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    if (gPeerRate > 0) state.counters["of peer"] = state.counters["points/s"] / gPeerRate;
    state.counters["written"] = static_cast<double>(gWritten) / static_cast<double>(state.iterations());
    state.counters["import s"] = importSeconds / static_cast<double>(state.iterations());
    state.counters["update s"] = (seconds - importSeconds) / static_cast<double>(state.iterations());
}

void BM_RawPointInsertsPeer(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("recompute_points_peer");
        const std::string path = (project->folder / "peer.MDB").string();
        CreateTemplateDatabase(path);
        state.ResumeTiming();
        const double start = RecomputeBenchCpu();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            state.SkipWithError("open");
            return;
        }
        ApplyProjectConnectionSettings(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO [Point] ([Name], [FeatureCode], [Northing], [Easting], [Elevation], "
                           "[HorizontalQuality], [ElevationQuality], [EllipsoidHeightQuality], [GeoidDerived], "
                           "[VerticalFixed], [PointClass]) VALUES (?, ?, ?, ?, ?, 1, 1, 4, 1, 0, 1)",
                           -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        tZorPointTbl row{};
        for (long i = 0; i < kPoints; ++i) {
            FillBenchPoint(row, i);
            sqlite3_bind_text(st, 1, row.Name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, row.FeatureCode, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, row.Northing);
            sqlite3_bind_double(st, 4, row.Easting);
            sqlite3_bind_double(st, 5, row.Elevation);
            if (sqlite3_step(st) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
        seconds += RecomputeBenchCpu() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["points/s"] = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    gPeerRate = state.counters["points/s"];
}

}  // namespace

BENCHMARK(BM_RawPointInsertsPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportTwiceThenUpdatePointRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
