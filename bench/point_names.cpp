// Finds points by name through the table look-up service of an open project, as the name fields
// of the editors and the importers do, against the same look-up run straight on the engine over
// a connection of its own. Case 0: every one of 100,000 names; case 1: the way a look-up ran
// before, opening the point table with its name index for each name (a few names only); case 2:
// every name through the access classes' look-up (the one unique names are made with); case 3:
// the way that look-up ran before, a command and its record set for each name (2,000 names).
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/tTableQuery.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr long kPoints = 100000;
constexpr long kOpenedSetLookUps = 20;
constexpr long kCommandLookUps = 2000;

void AppendPoints(BenchProject& project)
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

// The name of the i-th look-up: spread over the table, in another case than stored.
void LookUpName(char* name, size_t size, long i) { std::snprintf(name, size, "pt%ld", (i * 7919) % kPoints + 1); }

void BM_PointsByName(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("point_names");
    AppendPoints(*project);
    tTableQuery* query = project->master->TableQuery();
    int view = static_cast<int>(query->PointTableID());
    bool openedSet = state.range(0) == 1;
    bool access = state.range(0) == 2;
    bool command = state.range(0) == 3;
    tAccessContext* context = tAccessContext::Current();
    if (access && !context) throw std::runtime_error("no access context");
    long count = openedSet ? kOpenedSetLookUps : command ? kCommandLookUps : kPoints;
    long found = 0;
    char name[32];
    for (auto _ : state) {
        found = 0;
        for (long i = 0; i < count; ++i) {
            LookUpName(name, sizeof name, i);
            if (openedSet) {
                tZorPointRS rs;
                rs.OpenWithNameIndex();
                if (rs.SeekByName(name)) ++found;
                rs.Close();
            } else if (command) {
                auto c = ado::Command::Create();
                c->PutActiveConnection(project->master->Database()->m_pConnection);
                c->PutCommandText("SELECT [PointID] FROM [Point] WHERE [Name] = ? ORDER BY [PointID]");
                c->GetParameters().Append(
                    ado::Command::CreateParameter("name", ado::adVarWChar, ado::adParamInput, 0, _variant_t(name)));
                ado::RecordsetPtr rs = c->Execute();
                if (!rs->EndOfFile()) ++found;
            } else if (access) {
                if (context->RecordHandle(view, name).recordID != 0) ++found;
            } else if (query->RecordHandle(view, name) != 0) {
                ++found;
            }
        }
    }
    if (found != count) state.SkipWithError("not every point was found");
    state.counters["names/s"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The peer: the same statement prepared once on a connection of its own, one step a name.
void BM_PointsByNameSqlite(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("point_names");
    AppendPoints(*project);
    sqlite3* db = nullptr;
    std::string path = (project->folder / "qvx_v160.MDB").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) throw std::runtime_error("open");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT [PointID] FROM [Point] WHERE [Name] = ?1 COLLATE NOCASE ORDER BY _rowid_", -1, &st,
                           nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    long found = 0;
    char name[32];
    for (auto _ : state) {
        found = 0;
        for (long i = 0; i < kPoints; ++i) {
            LookUpName(name, sizeof name, i);
            sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) != 0) ++found;
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (found != kPoints) state.SkipWithError("not every point was found");
    state.counters["names/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}   // namespace

BENCHMARK(BM_PointsByName)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PointsByNameSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
