// Exploding 10,000 points of three source files each by source file (mode 0): every point gives
// two new points and moves two of its three GPS observations, inside one undo action; beside it
// sqlite3 itself inserting the same point rows and rewriting the same observation rows in one
// transaction. Rows written per second in both. BENCH_POINTS sets the count of points.
#include "BenchSize.h"
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/settings/tUndoManager.h"
#include "survey/shell/tRecordExploder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const long kPoints = BenchPoints(10000);
constexpr long kSources = 3;

// The project, filled anew for each run: the points, their three observations, one per file.
void Fill(const BenchProject& project)
{
    auto c = ado::Connection::Create();
    c->Open((project.folder / "qvx_v160.MDB").string());
    c->Execute("BEGIN");
    c->Execute("DELETE FROM [Point Obs]");
    c->Execute("DELETE FROM Point");
    for (long s = 1; s <= kSources; ++s)
        c->Execute("INSERT OR IGNORE INTO SourceReference (ExternalFileReferenceID, Description, Type) VALUES (" +
                   std::to_string(s) + ", 'File" + std::to_string(s) + ".dc', 1)");
    // Point by point, each point's observations in the order of their files.
    const std::string points = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                               std::to_string(kPoints) + ") ";
    c->Execute(points + "INSERT INTO Point (PointID, Name, Northing, Easting, PointClass) "
                        "SELECT i, 'P' || i, 5000000 + i, 500000, 3 FROM n");
    c->Execute(points + ", f(s) AS (SELECT 1 UNION ALL SELECT s + 1 FROM f WHERE s < " + std::to_string(kSources) +
               ") INSERT INTO [Point Obs] (PointID, SourceReferenceID) SELECT i, s FROM n, f ORDER BY i, s");
    c->Execute("COMMIT");
    c->Close();
}

// Opened by the first benchmark that needs it and closed by main, while the libraries' objects
// that its close goes through still live: left to the destruction of the program's static
// objects, it was closed after some of them, and the close freed their memory again.
std::optional<BenchProject> gProject;

BenchProject& Project()
{
    if (!gProject) gProject.emplace("bench_survey_explode");
    return *gProject;
}

void BM_ExplodeBySource(benchmark::State& state)
{
    BenchProject& project = Project();
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(project);
        state.ResumeTiming();
        int total = 0;
        {
            tUndoAction action(*project.master->TheUndoManager(), "Explode Points");
            tRecordExploder exploder;
            // As the explode dialog runs over its selection.
            std::vector<long> ids;
            for (long id = 1; id <= kPoints; ++id) ids.push_back(id);
            exploder.ReadAhead(ids);
            for (long id = 1; id <= kPoints; ++id)
                total += exploder.Explode(id, 0, 0, tString(), nullptr);
        }
        if (total != kPoints * kSources) state.SkipWithError("the explode gave another count");
        // Per point: two new point rows and two observations moved.
        rows += kPoints * (kSources - 1) * 2;
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// sqlite3 writing the same rows: the new points and the moved observations, one transaction.
void BM_SqliteSameRows(benchmark::State& state)
{
    BenchProject& project = Project();
    const std::string file = (project.folder / "qvx_v160.MDB").string();
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(project);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* point = nullptr;
        sqlite3_stmt* move = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Point (Name, Northing, Easting, SourceReferenceID, PointClass) VALUES (?, ?, 500000, ?, 3)",
                           -1, &point, nullptr);
        sqlite3_prepare_v2(db, "UPDATE [Point Obs] SET PointID = ? WHERE PointID = ? AND SourceReferenceID = ?", -1, &move,
                           nullptr);
        for (long i = 1; i <= kPoints; ++i) {
            const std::string name = "P" + std::to_string(i);
            for (long s = 2; s <= kSources; ++s) {
                sqlite3_bind_text(point, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(point, 2, 5000000.0 + i);
                sqlite3_bind_int64(point, 3, s);
                sqlite3_step(point);
                sqlite3_reset(point);
                sqlite3_bind_int64(move, 1, sqlite3_last_insert_rowid(db));
                sqlite3_bind_int64(move, 2, i);
                sqlite3_bind_int64(move, 3, s);
                sqlite3_step(move);
                sqlite3_reset(move);
                rows += 2;
            }
        }
        sqlite3_finalize(point);
        sqlite3_finalize(move);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ExplodeBySource)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteSameRows)->Unit(benchmark::kMillisecond)->Iterations(2);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gProject.reset();
    benchmark::Shutdown();
    return 0;
}
