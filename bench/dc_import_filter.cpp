// Imports a generated data collector job of 100,000 coordinate records and 20,000 observations (200
// stations of 100 observations each; a job of the same shape at any BENCH_POINTS) through the data
// collector file import filter, as the import run calls it, into a project made from the template
// project database. The peer (run first) inserts the same 100,000 point rows through one prepared
// statement in one transaction on a project made the same way. Both report rows per second of
// processor time; "of peer" is the filter's rate over the peer's in the same run. "of same rows" is
// the filter's time against a raw insert of exactly the rows it wrote (every row of its four
// tables, every column, read back from its project and inserted through one prepared statement a
// table into a new template database, in the same run, out of the filter's time). "of written rows"
// is the same against a raw insert of every row the filter added to any table, table after table in
// the order in which it first wrote to each (see BM_DCImportFilter).
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchSize.h"
#include "BenchProject.h"
#include "BenchRawSQLite.h"
#include "BenchSameRows.h"

#include "base/converter/Converters.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

const long kPoints = BenchPoints(100000);
// A station of 100 observations for every 500 points: 200 at 100,000 points.
const long kStations = kPoints / 500;
constexpr long kObservationsPerStation = 100;

// The job, written once beside the benchmark's projects; removed when the program ends.
std::string JobFile()
{
    static struct Job {
        std::string path;
        ~Job()
        {
            if (!path.empty()) std::remove(path.c_str());
        }
    } job;
    std::string& path = job.path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / ("bench_dc_job_" + std::to_string(::getpid()) + ".sdr")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write the job");
    std::fputs("00NMSDR33 V04-04.28 0001Bench job       111111\r\n10NMBENCH           222212\r\n", f);
    for (long i = 0; i < kPoints; ++i)
        std::fprintf(f, "08NM%-16s%16.4f%16.4f%16.4f%-16s\r\n", ("PT" + std::to_string(i + 1)).c_str(),
                     5000.0 + 0.5 * static_cast<double>(i), 2000.0 + 0.25 * static_cast<double>(i % 1000),
                     100.0 + 0.001 * static_cast<double>(i), "TREE");
    for (long s = 0; s < kStations; ++s) {
        const std::string station = "ST" + std::to_string(s + 1);
        std::fprintf(f, "02NM%-16s%16.4f%16.4f%16.4f%16.4f%-16s\r\n", station.c_str(), 1000.0 + s, 2000.0 + s, 100.0,
                     1.55, "STN");
        std::fprintf(f, "03NM%16.4f\r\n", 1.6);
        std::fprintf(f, "07NM%-16s%-16s%16.10f%16.10f\r\n", station.c_str(), "PT1", 26.565, 37.25);
        for (long o = 0; o < kObservationsPerStation; ++o)
            std::fprintf(f, "09F1%-16s%-16s%16.8f%16.10f%16.10f%-16s\r\n", station.c_str(),
                         ("OB" + std::to_string(s * kObservationsPerStation + o + 1)).c_str(), 50.0 + 0.01 * o,
                         89.5 + 0.001 * o, 3.6 * static_cast<double>(o), "OBS");
    }
    std::fclose(f);
    return path;
}

long Count(const std::filesystem::path& database, const char* table)
{
    sqlite3* db = nullptr;
    long n = 0;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) FROM ") + table).c_str(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

long Rows(const std::filesystem::path& database)
{
    sqlite3* db = nullptr;
    long n = 0;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT COUNT(*) FROM Point) + (SELECT COUNT(*) FROM NECoordinate) + (SELECT "
                           "COUNT(*) FROM [Terrestrial Setup]) + (SELECT COUNT(*) FROM [Terrestrial Observation])",
                           -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

const std::vector<std::string> kImportTableList = {"Point", "NECoordinate", "Terrestrial Setup", "Terrestrial Observation"};

// Every table of the project, those of the engine's sequence table first in its order (the order
// in which the import first added a row to each), the rest after them.
std::vector<std::string> WrittenTables(const std::filesystem::path& imported)
{
    std::vector<std::string> tables;
    sqlite3* db = nullptr;
    sqlite3_open_v2(imported.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.name FROM sqlite_master m LEFT JOIN sqlite_sequence s ON s.name = m.name "
                       "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' ORDER BY s.rowid IS NULL, s.rowid, m.name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return tables;
}

double gPeerRate = 0;

void BM_PointRowsPeer(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("dc_import_peer");
        const std::string path = (project->folder / "qvx_v160.MDB").string();
        state.ResumeTiming();
        const double start = BenchCpuSeconds();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        ApplyProjectConnectionSettings(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO [Point] ([Name], [FeatureCode], [Northing], [Easting], [Elevation], "
                           "[HorizontalQuality], [ElevationQuality], [EllipsoidHeightQuality], [GeoidDerived], "
                           "[VerticalFixed], [PointClass]) VALUES (?, 'TREE', ?, ?, ?, 0, 0, 4, 1, 0, 1)",
                           -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char name[32];
        for (long i = 0; i < kPoints; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 2, 5000.0 + 0.5 * static_cast<double>(i));
            sqlite3_bind_double(st, 3, 2000.0 + 0.25 * static_cast<double>(i % 1000));
            sqlite3_bind_double(st, 4, 100.0 + 0.001 * static_cast<double>(i));
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
        seconds += BenchCpuSeconds() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gPeerRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows/s"] = gPeerRate;
}

void BM_DCImportFilter(benchmark::State& state)
{
    CorvaneConverterRegisterClasses();
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    const std::string job = JobFile();
    double seconds = 0, sameRowsSeconds = 0, writtenSeconds = 0;
    long rows = 0, sameRows = 0, writtenRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("dc_import_filter");
        tDataCollectorFileImportFilter filter(1);
        tImportReporter reporter;
        tSelectionSet made;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        state.ResumeTiming();
        const double start = BenchCpuSeconds();
        tString file(job);
        tFileImportFilterOptions options;
        filter.OpenSourceInfo(file, &reporter);
        const int result = filter.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
        filter.CloseSourceInfo();
        seconds += BenchCpuSeconds() - start;
        state.PauseTiming();
        if (result != 0) state.SkipWithError(("the job was not imported: " + reporter.Text()).c_str());
        rows = Rows(project->folder / "qvx_v160.MDB");
        state.counters["points"] = static_cast<double>(Count(project->folder / "qvx_v160.MDB", "Point"));
        state.counters["observations"] =
            static_cast<double>(Count(project->folder / "qvx_v160.MDB", "[Terrestrial Observation]"));
        // The same rows (every column as the import wrote it) inserted raw into a project made the
        // same way, out of the filter's time.
        const std::filesystem::path raw = project->folder / "same_rows.MDB";
        CreateTemplateDatabase(raw.string());
        const std::vector<AddedRows> added = ReadAddedRows(project->folder / "qvx_v160.MDB", raw, kImportTableList, kImportTableList);
        std::string error;
        sameRowsSeconds += InsertRaw(raw, added, error);
        if (!error.empty()) state.SkipWithError(("the same rows were not inserted: " + error).c_str());
        sameRows = 0;
        for (const AddedRows& t : added) sameRows += t.rows;
        // Every row the import added to any table (its few set-up rows too), table after table in
        // the order the import first wrote to each: the engine then keeps its tables' last ids in
        // the same order as in the project, which it walks for every insert into a table whose ids
        // never repeat.
        const std::filesystem::path rawAll = project->folder / "written_rows.MDB";
        CreateTemplateDatabase(rawAll.string());
        const std::vector<AddedRows> written =
            ReadAddedRows(project->folder / "qvx_v160.MDB", rawAll, WrittenTables(project->folder / "qvx_v160.MDB"),
                          kImportTableList);
        writtenSeconds += InsertRaw(rawAll, written, error);
        if (!error.empty()) state.SkipWithError(("the written rows were not inserted: " + error).c_str());
        writtenRows = 0;
        for (const AddedRows& t : written) writtenRows += t.rows;
        project.reset();
        state.ResumeTiming();
    }
    const double rate = static_cast<double>(rows) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows/s"] = rate;
    if (gPeerRate > 0) state.counters["of peer"] = rate / gPeerRate;
    // The filter's time over the raw insert's of the rows it wrote (the peer above writes the
    // coordinate records' point rows alone, with half their columns).
    if (sameRowsSeconds > 0 && sameRows == rows) state.counters["of same rows"] = sameRowsSeconds / seconds;
    // The filter's time over the raw insert's of every row it added, in its order of tables.
    if (writtenSeconds > 0 && writtenRows >= rows) {
        state.counters["of written rows"] = writtenSeconds / seconds;
        state.counters["written rows"] = static_cast<double>(writtenRows);
    }
}

} // namespace

BENCHMARK(BM_PointRowsPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DCImportFilter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
