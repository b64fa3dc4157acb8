// The stake-out writer on a project of 10,000 staked points, each with its own design point: one
// import writes a run of "A0", "A5" and "A7" for every point (the design found by name, the delta
// turned into an azimuth, the duplicate test seeking the point's stored stake-outs, one StakeOut
// Point row appended), in one transaction; beside it, sqlite3 inserting the same 10,000 rows in
// one transaction through one prepared statement. Both report rows per second.
#include "bench/BenchProject.h"
#include "bench/BenchRawSQLite.h"

#include "engine/access/tAccessContext.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/panels/tStakeOutWriter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr long kPoints = 10000;

struct StakeOutProject {
    // Initialised before the constructor body runs, which needs its folder for the path of the
    // database.
    BenchProject project{"bench_stakeout_writer"};

    StakeOutProject()
    {
        auto c = ado::Connection::Create();
        c->Open(Database());
        // One transaction for all 20,000 inserts; otherwise each would be committed by itself and
        // the setup would take far longer.
        c->Execute("BEGIN");
        for (long i = 1; i <= kPoints; ++i) {
            const std::string n = std::to_string(i);
            // Staked point i gets ID i, and its design point gets ID 10,000 + i, one unit further
            // east. For i = 7 these are S7 with ID 7 at easting 500000 and d7 with ID 10007 at
            // easting 500001.
            c->Execute("INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (" + n + ", 'S" + n + "', " +
                       std::to_string(5000000 + i) + ", 500000)");
            c->Execute("INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (" + std::to_string(kPoints + i) +
                       ", 'd" + n + "', " + std::to_string(5000000 + i) + ", 500001)");
        }
        c->Execute("COMMIT");
        c->Close();
    }
    std::string Database() const { return (project.folder / "qvx_v160.MDB").string(); }
    // Empties only the stake-out table and keeps the points. Without this, the writer's duplicate
    // test would find the rows of the pass before, and both benchmarks would work on a growing
    // table.
    void Clear()
    {
        auto c = ado::Connection::Create();
        c->Open(Database());
        c->Execute("DELETE FROM [StakeOut Point]");
        c->Close();
    }
};

StakeOutProject& Project()
{
    // Built on the first call and shared by both benchmarks, so the points are inserted once,
    // outside the timed loops.
    static StakeOutProject project;
    return project;
}

void BM_StakeOutWriterImport(benchmark::State& state)
{
    StakeOutProject& p = Project();
    // The design points are stored with a small "d". Odd numbers ask for that spelling and even
    // ones for a capital, so i = 8 looks for D8 where d8 is stored, and half of the searches
    // depend on case being ignored.
    const std::string names[2] = {"D", "d"};
    for (auto _ : state) {
        state.PauseTiming();
        p.Clear();
        state.ResumeTiming();
        const ado::ConnectionPtr& connection = tAccessContext::Current()->Connection();
        connection->BeginTrans();
        {
            // The inner block ends the writer's life before the commit, so whatever it still does
            // on destruction belongs to the transaction.
            tStakeOutWriter writer;
            for (long i = 1; i <= kPoints; ++i) {
                tStakeOutList list;
                auto* a0 = new tSDRRecordCodeA0;
                a0->text1 = (names[i % 2] + std::to_string(i)).c_str();
                a0->digit1 = 1;
                auto* a5 = new tSDRRecordCodeA5;
                // Runs through 100 values from 0 to 0.99: point 137 gets 0.37, and every hundredth
                // point gets 0.
                a5->distance1 = 0.01 * static_cast<double>(i % 100);
                a5->distance2 = 0.02;
                a5->distance3 = 0.003;
                auto* a7 = new tSDRRecordCodeA7;
                a7->distance1 = 0.01;
                a7->distance2 = 0.02;
                a7->distance3 = 0.004;
                list.Add(a0);
                list.Add(a5);
                list.Add(a7);
                // The list holds the run of one point, and i is the PointID of the staked point as
                // inserted by StakeOutProject.
                list.Write(i, &writer, nullptr, nullptr);
            }
        }
        connection->CommitTrans();
    }
    // kIsRate divides the total rows of all passes by the time the library measured, which leaves
    // out the paused Clear().
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_SqliteInsertSameRows(benchmark::State& state)
{
    StakeOutProject& p = Project();
    for (auto _ : state) {
        state.PauseTiming();
        p.Clear();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(p.Database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            state.SkipWithError("open");
            // After SkipWithError the loop has to be left by hand, as the library does not stop
            // the pass that is running.
            break;
        }
        ApplyProjectConnectionSettings(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO [StakeOut Point] (ZorPointID, SourceReferenceID, PolarDeltaAzimuth, "
                           "PolarDeltaLength, DeltaElevation, StakeOutDeltaElevation2, LinkType, LinkID, StakeOutCode) "
                           "VALUES (?, 0, ?, ?, 0.003, 0.004, 0, ?, 1)",
                           -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (long i = 1; i <= kPoints; ++i) {
            sqlite3_bind_int64(st, 1, i);
            sqlite3_bind_double(st, 2, 45.0);
            sqlite3_bind_double(st, 3, 0.02);
            // The ID of the design point of staked point i, by the numbering used in
            // StakeOutProject. Azimuth and length are constants here, so this side measures
            // storing alone, without search or calculation.
            sqlite3_bind_int64(st, 4, kPoints + i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_StakeOutWriterImport)->Unit(benchmark::kMillisecond)->Iterations(3);
// Either benchmark may run alone or first, since each gets the project through Project() and
// clears the table before every pass.
BENCHMARK(BM_SqliteInsertSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
