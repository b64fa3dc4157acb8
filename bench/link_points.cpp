// The terrain link's point file of a project of 1,000,000 points: the point iterator's pass over
// the Point table (counts and extents) and the records written through the exchange, against a
// raw sqlite3 read of the same columns of the same table in the same run. "x peer" is the point
// file's time over the read's; the goal is at most 3.
#include "BenchProject.h"

#include "cad/design-exchange/tLinkPointIterator.h"
#include "cad/design-exchange/tSurfaceExchange.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/TolvarADO.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

constexpr long kPoints = 1000000;
double gPeerSeconds = 0;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

BenchProject& Project()
{
    static BenchProject* project = [] {
        auto* p = new BenchProject("link_points");
        const ado::ConnectionPtr& c = tAccessContext::Current()->Connection();
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                   std::to_string(kPoints) +
                   ") INSERT INTO Point (Name, FeatureCode, Northing, Easting, Elevation, HorizontalQuality) "
                   "SELECT 'PT' || (i + 1), 'TREE', 5000.0 + 0.5 * i, 2000.0 + 0.25 * (i % 1000), 100.0 + 0.001 * i, 1 "
                   "FROM n");
        // The engine's unit settings, loaded as they are once the program has shown the points.
        tDBSettings::Instance();
        return p;
    }();
    return *project;
}

void BM_RawSQLiteRead(benchmark::State& state)
{
    const std::string database = (Project().folder / "qvx_v160.MDB").string();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the database does not open");
        sqlite3_close(db);
        return;
    }
    double seconds = 0;
    long rows = 0;
    for (auto _ : state) {
        const double start = Now();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT PointID, Name, Northing, Easting, Elevation FROM Point", -1, &s, nullptr);
        double sum = 0;
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            sum += static_cast<double>(sqlite3_column_int64(s, 0)) + sqlite3_column_double(s, 2) +
                   sqlite3_column_double(s, 3) + sqlite3_column_double(s, 4);
            benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
            ++rows;
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
        seconds += Now() - start;
    }
    sqlite3_close(db);
    if (rows != kPoints) state.SkipWithError("the points are not all there");
    gPeerSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gPeerSeconds;
}

void BM_LinkPointFile(benchmark::State& state)
{
    const std::string file = (Project().folder / "points.bin").string();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Now();
        tLinkPointIterator points(0, 1, 0);
        tSurfaceExchange exchange("bench", &points, 0, 0, 0, 0);
        exchange.UseFiles(tString(file.c_str()), tString((Project().folder / "breaks.txt").string().c_str()));
        if (!exchange.OpenFiles() || !exchange.WritePoints() || !exchange.CloseFiles() ||
            points.SurfacePointCount() != kPoints)
            state.SkipWithError("the point file was not written whole");
        seconds += Now() - start;
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (gPeerSeconds > 0) state.counters["x peer"] = each / gPeerSeconds;
}

} // namespace

BENCHMARK(BM_RawSQLiteRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LinkPointFile)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
