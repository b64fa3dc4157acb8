// Speed of feature line work: 10,000 coded points on 100 curved lines turned into Curve rows by
// the line builder (each point joined with Curves, one transaction for the run; the points read
// once each in one pass as the line work is built), beside SQLite
// inserting the same number of Curve rows with one prepared statement in one transaction
// ("x sqlite3", goal at most 5).
#include "BenchProject.h"
#include "BenchRawSQLite.h"
#include "cad/featurecode/tFCLineBuilder.h"
#include "cad/featurecode/tFCLineGeometry.h"
#include "cad/featurecode/tFCProcedure.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fc_linework_bench {

constexpr long kLines = 100, kPointsPerLine = 100;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Setup {
    Setup()
    {
        project = std::make_unique<BenchProject>("fc_linework");
        // The project has to exist by now, since the connection is taken from the current access
        // context.
        const ado::ConnectionPtr c = tAccessContext::Current()->Connection();
        c->BeginTrans();
        // Line k is a quarter circle of radius 50 about (1000 k, 0); its points are numbered on.
        const std::string n = std::to_string(kLines * kPointsPerLine), per = std::to_string(kPointsPerLine);
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                   " - 1) INSERT INTO Point (PointID, Name, Easting, Northing) SELECT i + 1, 'P' || (i + 1), "
                   "1000.0 * (i / " + per + ") + 50.0 * cos(1.5707963 * (i % " + per + ") / " + per +
                   ".0), 50.0 * sin(1.5707963 * (i % " + per + ") / " + per + ".0) FROM n");
        c->CommitTrans();
    }
    std::unique_ptr<BenchProject> project;
};

std::unique_ptr<Setup>& Slot()
{
    static std::unique_ptr<Setup> setup;
    return setup;
}

// Made on first use, so either benchmark can run alone and both work on the same project.
Setup& TheSetup()
{
    if (!Slot())
        Slot() = std::make_unique<Setup>();
    return *Slot();
}

// Mean seconds of a Sqlite3Rows run, kept for the ratio in LineBuilder; 0 means that it has not
// run.
double gSqlite = 0;
// A line of 100 points has 99 pieces between neighbours, so 100 lines give 9,900 rows.
constexpr long kRows = kLines * (kPointsPerLine - 1);

void Sqlite3Rows(benchmark::State& state)
{
    const std::string database = (TheSetup().project->folder / "qvx_v160.MDB").string();
    double total = 0;
    for (auto _ : state) {
        BenchRawSQLite raw(database);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = raw.EachRow(
            "INSERT INTO Curve (StartPointID, EndPointID, StartBearing, EndBearing, LayerID, LineStyleID) "
            "VALUES (?, ?, ?, ?, 0, 0)",
            kRows, [](sqlite3_stmt* s, long id) {
                sqlite3_bind_int64(s, 1, id);
                sqlite3_bind_int64(s, 2, id + 1);
                sqlite3_bind_double(s, 3, 0.1 * static_cast<double>(id % 7));
                sqlite3_bind_double(s, 4, 0.2);
            });
        // The clock stops before the rows are deleted. The deletion is still inside the
        // benchmark's own timing, so the counter "s" is the figure to compare.
        total += Seconds(start);
        if (!ok)
            state.SkipWithError("sqlite3");
        raw.Exec("DELETE FROM Curve");
    }
    gSqlite = total / static_cast<double>(state.iterations());
    state.counters["s"] = gSqlite;
    state.counters["rows"] = static_cast<double>(kRows);
}

void LineBuilder(benchmark::State& state)
{
    TheSetup();
    double total = 0;
    long written = 0;
    const long pointTable = tTableQuery::TableID(-300);
    for (auto _ : state) {
        std::vector<tRecordHandle> rows;
        // The sink collects a handle for each row reported. It refers to rows, which is local to
        // this iteration, and so has to be cleared before the iteration ends.
        RunSelectionSink() = [&](const tRecordHandle& h) { rows.push_back(h); };
        const ado::ConnectionPtr c = tAccessContext::Current()->Connection();
        const auto start = std::chrono::steady_clock::now();
        // The transaction encloses the opening and closing of the record sets, so all the rows of
        // a run are committed together.
        c->BeginTrans();
        tFCLineRecordSets::Global().Open();
        {
            // The coded points, each read once in one pass as the line work is built, as the
            // processing run reads its records; line k holds the points k * 100 + 1 on.
            tPacketRS rs(static_cast<int>(pointTable));
            rs.OpenForwardOnly();
            std::unique_ptr<tFCLineBuilder> builder;
            std::int32_t expected = 1;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++expected) {
                std::int32_t id = 0;
                // The ids have to come as 1, 2, 3 and so on, because the place on the line is
                // worked out from the id; a gap or another order would start or end lines at the
                // wrong points.
                if (!rs.RowPacket() || rs.RowPacket()->GetField(0, id) != tPacketBase::rsSuccess || id != expected) {
                    state.SkipWithError("the points are not read in order");
                    break;
                }
                // Point 100 gives 99, the last of its line, and point 101 gives 0, the first of
                // the next.
                const long k = (id - 1) % kPointsPerLine;
                if (k == 0) {
                    builder = std::make_unique<tFCLineBuilder>();
                    builder->Prepare(pointTable);
                }
                if (!builder->BeginPoint(pointTable, id, rs.RowPacket()))
                    continue;
                // The flags are set after BeginPoint has taken the point and before ProcessPoint
                // acts on them.
                builder->SetFlags(tFCLineBuilder::kCurves | tFCLineBuilder::kJoin);
                builder->ClearFlags(tFCLineBuilder::kLines);
                if (k == kPointsPerLine - 1)
                    builder->SetFlags(tFCLineBuilder::kEnd);
                builder->ProcessPoint();
                tFCProcedure::SetCurrentRecordID(id);
            }
            // The last builder goes while the record sets are open and the transaction is running.
            builder.reset();
            rs.Close();
        }
        tFCLineRecordSets::Global().Close();
        c->CommitTrans();
        total += Seconds(start);
        RunSelectionSink() = nullptr;
        written = static_cast<long>(rows.size());
        if (written != kRows)
            state.SkipWithError("the line work is not complete");
        c->Execute("DELETE FROM Curve");
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    state.counters["rows"] = static_cast<double>(written);
    // 0.05 s against 0.01 s gives 5, the limit of the goal.
    if (gSqlite > 0)
        state.counters["x sqlite3"] = each / gSqlite;
}

// Registered first so that its time is there when LineBuilder works out the ratio.
BENCHMARK(Sqlite3Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LineBuilder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace fc_linework_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The project is released here, while main is still running, and not during the destruction of
    // statics.
    fc_linework_bench::Slot().reset();
    return 0;
}
