// Speed of feature code processing: 20,000 coded points run through a library of 30 procedures
// (fences joined by lines, the others setting a description and a selection), the lines written
// in one undoable step as the processing command writes them, beside inserting the same rows with
// prepared sqlite3 statements in one transaction ("x sqlite3"; the goal is at most 10).
#include "BenchProject.h"
#include "cad/fcprocess/tFCLineWork.h"
#include "cad/fcprocess/tFCProcessing.h"
#include "cad/fcprocess/tFCSelectionProcessor.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tUndoManager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

namespace fc_process_bench {

constexpr long kPoints = 20000;
constexpr int kProcedures = 30;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ten fence codes joined by lines; twenty codes that only describe and select their points.
std::string Library()
{
    std::string text = "table Point\nmatch FeatureCode\n";
    for (int i = 0; i < kProcedures; ++i) {
        text += "procedure C" + std::to_string(i) + "\nbegin\n";
        text += i < 10 ? "Join\nLines\n" : "this.\"Description\" := Code " + std::to_string(i) + "\nSelect(this, Set" +
                                               std::to_string(i % 3) + ")\n";
        text += "end\n";
    }
    return text;
}

struct Setup {
    Setup()
    {
        project = std::make_unique<BenchProject>("fc_process");
        const ado::ConnectionPtr c = tAccessContext::Current()->Connection();
        c->BeginTrans();
        // Runs of 20 points share a code, so every fence code draws 19 lines per run. The statement
        // is read as the engine's SQL, whose division gives a real number: Int makes the code's
        // number whole ("C3", not "C3.0").
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(kPoints) +
                   ") INSERT INTO Point (PointID, Name, FeatureCode, Easting, Northing, Elevation) "
                   "SELECT i, 'P' || i, 'C' || (Int((i - 1) / 20) % " + std::to_string(kProcedures) +
                   "), i % 1000, Int(i / 1000), 0 FROM n");
        c->CommitTrans();
        cad = std::make_unique<tCADSubSystem>();
        tTableQuery query;
        for (long i = 1; i <= kPoints; ++i)
            selection.Append(query.PointTableID(), i);
    }
    ~Setup()
    {
        cad.reset();
        project.reset();
    }
    std::unique_ptr<BenchProject> project;
    std::unique_ptr<tCADSubSystem> cad;
    tSelectionSet selection;
};

std::unique_ptr<Setup>& Slot()
{
    static std::unique_ptr<Setup> setup;
    return setup;
}

Setup& TheSetup()
{
    if (!Slot())
        Slot() = std::make_unique<Setup>();
    return *Slot();
}

double gSqlite = 0;
long gLines = 0;

void Processing(benchmark::State& state)
{
    Setup& setup = TheSetup();
    double total = 0;
    for (auto _ : state) {
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        reader.OpenText(Library(), "bench.fcl");
        if (!reader.Read()) {
            state.SkipWithError("the library does not read");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        {
            tUndoAction action(*setup.project->master->TheUndoManager(), "Feature Code Processing", ActionUndoable);
            tSelectionSet output;
            tFCSelectionProcessor processor(library, setup.selection, output);
            if (!processor.Run())
                state.SkipWithError("the processing did not complete");
            gLines = static_cast<long>(output.Count());
        }
        total += Seconds(start);
        state.PauseTiming();
        // The line work goes with its library, as the processing command drops it.
        for (int i = 0; i < library.ProcedureCount(); ++i)
            if (tFCProcedure* p = library.Procedure(i))
                ForgetLineWork(*p);
        setup.project->master->TheUndoManager()->Undo();
        state.ResumeTiming();
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    state.counters["records"] = static_cast<double>(gLines);
    if (gLines == 0)
        state.SkipWithError("the processing wrote nothing");
    if (gSqlite > 0)
        state.counters["x sqlite3"] = each / gSqlite;
}

// The rows the run wrote, inserted through prepared statements in one transaction: one Line row
// per joined pair, one description and one selection set row per described point.
void Sqlite3Insert(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string database = (setup.project->folder / "qvx_v160.MDB").string();
    double total = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
            state.SkipWithError("sqlite3");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* line = nullptr;
        sqlite3_stmt* point = nullptr;
        sqlite3_stmt* member = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Line (StartPointID, EndPointID, LayerID, LineStyleID) VALUES (?, ?, 1, 1)",
                           -1, &line, nullptr);
        sqlite3_prepare_v2(db, "UPDATE Point SET Description = ? WHERE PointID = ?", -1, &point, nullptr);
        // The three stored sets the described points are selected into, and their rows.
        sqlite3_int64 sets[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const std::string name = "INSERT INTO [Selection Set Name] ([Selection set name]) VALUES ('Set" +
                                     std::to_string(k) + "')";
            sqlite3_exec(db, name.c_str(), nullptr, nullptr, nullptr);
            sets[k] = sqlite3_last_insert_rowid(db);
        }
        sqlite3_prepare_v2(db,
                           "INSERT INTO [Selection Set Data] ([Table name], [Record ID], [Selection set name ID]) "
                           "VALUES ('Point', ?, ?)",
                           -1, &member, nullptr);
        for (long i = 1; i <= kPoints; ++i) {
            const long code = (i - 1) / 20 % kProcedures;
            if (code < 10) {
                if ((i - 1) % 20 != 0) {
                    sqlite3_bind_int64(line, 1, i - 1);
                    sqlite3_bind_int64(line, 2, i);
                    sqlite3_step(line);
                    sqlite3_reset(line);
                }
            } else {
                const std::string text = "Code " + std::to_string(code);
                sqlite3_bind_text(point, 1, text.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(point, 2, i);
                sqlite3_step(point);
                sqlite3_reset(point);
                sqlite3_bind_int64(member, 1, i);
                sqlite3_bind_int64(member, 2, sets[code % 3]);
                sqlite3_step(member);
                sqlite3_reset(member);
            }
        }
        sqlite3_finalize(line);
        sqlite3_finalize(point);
        sqlite3_finalize(member);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        total += Seconds(start);
        sqlite3_close(db);
    }
    gSqlite = total / static_cast<double>(state.iterations());
    state.counters["s"] = gSqlite;
}

BENCHMARK(Sqlite3Insert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Processing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace fc_process_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fc_process_bench::Slot().reset();
    return 0;
}
