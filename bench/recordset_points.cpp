// Appends 100,000 points through the point record set of an open project (made from the template
// project database) in one transaction, then reads every one of them back by name through the
// name index. Each is run beside its peer on the same project file: the same rows through a
// prepared INSERT of the engine on a connection of its own, and the same rows read back by name
// through a prepared SELECT. The counter "of peer" is the case's rate divided by its peer's, both
// in processor time of the same run (run the peer first, as registered). The append's "of same
// rows" is its time against a raw insert of exactly the rows the set wrote (every column, with the
// latitudes, longitudes and heights its conversion derived, which the peer leaves null), read back
// from the project and inserted again into a new template database, out of the set's time.
#include "BenchProject.h"
#include "BenchRawSQLite.h"
#include "BenchSameRows.h"
#include "engine/db/tZorPointRS.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kPoints = 100000;

// Appends the benchmark's points in one transaction (kept a function of its own, so that an
// instruction count can be taken of it alone).
[[gnu::noinline]] void AppendPoints(BenchProject& project)
{
    ado::ConnectionPtr connection = project.master->Database()->m_pConnection;
    tZorPointRS rs;
    rs.OpenTable(3);
    connection->BeginTrans();
    for (long i = 0; i < kPoints; ++i) {
        rs.AddNew(1);
        FillBenchPoint(rs.RowData(), i);
        if (rs.UpdateAndMoveLast() == 0) throw std::runtime_error("a point was refused");
    }
    connection->CommitTrans();
    rs.Close();
}

double gAppendPeerRate = 0;
double gReadPeerRate = 0;

sqlite3* OpenPeer(BenchProject& project)
{
    sqlite3* db = nullptr;
    std::string path = (project.folder / "qvx_v160.MDB").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) throw std::runtime_error("open");
    ApplyProjectConnectionSettings(db);
    return db;
}

sqlite3_stmt* PreparePeer(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// The same points through a prepared INSERT of every column but the key, in one transaction.
[[gnu::noinline]] void AppendPointsRaw(sqlite3* db)
{
    sqlite3_stmt* st = PreparePeer(
        db, "INSERT INTO [Point] ([Name], [Description], [FeatureCode], [Latitude], [Longitude], [Northing], [Easting], "
            "[Elevation], [EllipsoidHeight], [HorizontalQuality], [ElevationQuality], [EllipsoidHeightQuality], "
            "[PointStyleID], [LayerID], [SourceReferenceID], [GeoidDerived], [NetworkFlowOut], [FlowOut2], [FlowOut3], "
            "[fHorizontalFixed], [VerticalFixed], [PointClass]) "
            "VALUES (?, ?, ?, NULL, NULL, ?, ?, ?, NULL, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (long i = 0; i < kPoints; ++i) {
        tZorPointTbl r{};
        FillBenchPoint(r, i);
        sqlite3_bind_text(st, 1, r.Name, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, r.Description, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, r.FeatureCode, -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, r.Northing);
        sqlite3_bind_double(st, 5, r.Easting);
        sqlite3_bind_double(st, 6, r.Elevation);
        sqlite3_bind_int(st, 7, r.HorizontalQuality);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error("commit");
    sqlite3_finalize(st);
}

void BM_AppendPointsRawPeer(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("recordset_points");
    sqlite3* db = OpenPeer(*project);
    double seconds = 0;
    for (auto _ : state) {
        double start = BenchCpuSeconds();
        AppendPointsRaw(db);
        seconds += BenchCpuSeconds() - start;
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM [Point]", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
    gAppendPeerRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AppendPoints(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("recordset_points");
    double seconds = 0, sameRowsSeconds = 0;
    long sameRows = 0;
    for (auto _ : state) {
        double start = BenchCpuSeconds();
        AppendPoints(*project);
        seconds += BenchCpuSeconds() - start;
        state.PauseTiming();
        const std::filesystem::path raw = project->folder / "same_rows.MDB";
        std::filesystem::remove(raw);
        CreateTemplateDatabase(raw.string());
        const std::vector<AddedRows> added = ReadAddedRows(project->folder / "qvx_v160.MDB", raw, {"Point"});
        std::string error;
        sameRowsSeconds += InsertRaw(raw, added, error);
        if (!error.empty()) state.SkipWithError(("the same rows were not inserted: " + error).c_str());
        sameRows = added.empty() ? 0 : added.front().rows;
        project->master->Database()->Execute("DELETE FROM [Point]");
        state.ResumeTiming();
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    double rate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    if (gAppendPeerRate > 0) state.counters["of peer"] = rate / gAppendPeerRate;
    if (sameRowsSeconds > 0 && sameRows == kPoints) state.counters["of same rows"] = sameRowsSeconds / seconds;
}

// Every point read back by name, all its columns, through a prepared SELECT outside a transaction.
void BM_ReadPointsByNameRawPeer(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("recordset_points");
    AppendPoints(*project);
    sqlite3* db = OpenPeer(*project);
    sqlite3_stmt* st = PreparePeer(db, "SELECT * FROM [Point] WHERE [Name] = ? COLLATE NOCASE ORDER BY [PointID]");
    double sum = 0, seconds = 0;
    long found = 0;
    for (auto _ : state) {
        double start = BenchCpuSeconds();
        found = 0;
        char name[32];
        for (long i = 0; i < kPoints; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (sqlite3_column_type(st, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                }
                sum += sqlite3_column_double(st, 6);
                ++found;
            }
            sqlite3_reset(st);
        }
        seconds += BenchCpuSeconds() - start;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    if (found != kPoints) state.SkipWithError("not every point was found");
    gReadPeerRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Reads every point back by name; with a non-zero argument the set is opened and read inside
// one transaction, as a bulk reader does.
void BM_ReadPointsByName(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("recordset_points");
    AppendPoints(*project);
    ado::ConnectionPtr connection = project->master->Database()->m_pConnection;
    bool inTransaction = state.range(0) != 0;
    double sum = 0, seconds = 0;
    long found = 0;
    for (auto _ : state) {
        double start = BenchCpuSeconds();
        if (inTransaction) connection->BeginTrans();
        tZorPointRS rs;
        rs.OpenWithNameIndex();
        found = 0;
        char name[32];
        for (long i = 0; i < kPoints; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            if (rs.SeekByName(name)) {
                sum += rs.RowData().Northing;
                ++found;
            }
        }
        rs.Close();
        if (inTransaction) connection->CommitTrans();
        seconds += BenchCpuSeconds() - start;
    }
    benchmark::DoNotOptimize(sum);
    if (found != kPoints) state.SkipWithError("not every point was found");
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    double rate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    if (gReadPeerRate > 0) state.counters["of peer"] = rate / gReadPeerRate;
}

}   // namespace

BENCHMARK(BM_AppendPointsRawPeer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AppendPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadPointsByNameRawPeer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadPointsByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
