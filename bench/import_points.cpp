// Imports 100,000 points with local coordinates through the import writer into a project made
// from the template project database, in one undo action (one transaction), and collects them in
// the import's selection set. The peer (run first) inserts the same point rows through one
// prepared statement of the engine in one transaction on a project made the same way; "of peer"
// is the import's rate over the peer's, both in processor time of the same run.
// BENCH_POINTS in the environment sets the count of points (BenchSize.h).
#include "BenchSize.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tSchema.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"
#include "BenchRawSQLite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <ctime>
#include <unistd.h>

namespace {

const long kPoints = BenchPoints(100000);

std::filesystem::path TemplateDatabase()
{
    // The build writes the template beside the benchmarks: <build>/resources/kodrin.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // Going up twice from the program itself makes the result independent of the working
    // directory: /b/bench/import_points leads to /b/resources/kodrin/qvx_v160.MDB.
    return exe.parent_path().parent_path() / "resources" / "kodrin" / "qvx_v160.MDB";
}

// A fresh project on its own copy of the template. The catalog, schema and context all work on the
// one connection, and the context also holds a plain pointer to the schema, which sets the order
// of the teardown.
struct BenchProject {
    std::filesystem::path folder;
    ado::ConnectionPtr connection;
    adox::Catalog catalog;
    std::unique_ptr<tSchema> schema;
    std::unique_ptr<tAccessContext> context;

    BenchProject()
    {
        // The name depends on the process alone, so one project at a time may exist in a process:
        // a second would delete the folder of the first. Both benchmarks release theirs before the
        // next iteration builds another.
        folder = std::filesystem::temp_directory_path() / ("import_points_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(TemplateDatabase(), folder / "qvx_v160.MDB");
        connection = ado::Connection::Create();
        connection->Open((folder / "qvx_v160.MDB").string());
        catalog.PutActiveConnection(connection);
        schema = std::make_unique<tSchema>(catalog, connection, tString(folder.string()));
        // Installed just for the rest of the constructor, so that a prompt raised by Load has
        // somewhere to go.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        if (schema->Load() != 1) throw std::runtime_error("the template project does not load");
        context = std::make_unique<tAccessContext>(connection, schema.get(), tString(folder.string()));
        // The context becomes the current one for the whole process; the import writer and undo
        // manager below are constructed without being handed one.
        tAccessContext::SetCurrent(context.get());
    }
    ~BenchProject()
    {
        // The reverse of the construction: the current context is withdrawn before it is
        // destroyed, the context goes before the schema it points to, and the connection is closed
        // before its file is deleted.
        tAccessContext::SetCurrent(nullptr);
        context.reset();
        schema.reset();
        connection->Close();
        std::filesystem::remove_all(folder);
    }
};

// Processor time of all threads of the process, in seconds; time spent waiting for the disk does
// not count. 2 s and 500,000,000 ns give 2.5.
double ImportBenchCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Written by the peer and read by BM_ImportPoints; 0 means that the peer has not run, and no ratio
// is reported.
double gImportPeerRate = 0;

void BM_ImportPointsRawPeer(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>();
        const std::string path = (project->folder / "qvx_v160.MDB").string();
        state.ResumeTiming();
        const double start = ImportBenchCpu();
        // A second handle on the file that the project's own connection still has open; the
        // project is kept until this handle is closed.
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
                           "[VerticalFixed], [PointClass]) VALUES (?, 'TREE', ?, ?, ?, 0, 0, 4, 1, 0, 1)",
                           -1, &st, nullptr);
        // One transaction spares a commit per row, and IMMEDIATE takes the write lock here instead
        // of at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char name[32];
        for (long i = 0; i < kPoints; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            // SQLITE_TRANSIENT makes SQLite copy the text, as the buffer is overwritten for the
            // next point.
            sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
            // The same formulas as in BM_ImportPoints; change them together or the two no longer
            // write equal points. With i = 1000 the northing is 5500 and the easting is back at
            // 2000.
            sqlite3_bind_double(st, 2, 5000.0 + 0.5 * static_cast<double>(i));
            sqlite3_bind_double(st, 3, 2000.0 + 0.25 * static_cast<double>(i % 1000));
            sqlite3_bind_double(st, 4, 100.0 + 0.001 * static_cast<double>(i));
            if (sqlite3_step(st) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            // A stepped statement has to be reset before new values can be bound to it.
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The statement goes first, since sqlite3_close refuses a connection with statements left
        // on it.
        sqlite3_finalize(st);
        sqlite3_close(db);
        seconds += ImportBenchCpu() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gImportPeerRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = gImportPeerRate;
}

void BM_ImportPoints(benchmark::State& state)
{
    // Kept outside the loop because the selection set lives for one iteration; the check after the
    // loop sees the count of the last one.
    long collected = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>();
        tUndoManager undo;
        tSelectionSet imported;
        state.ResumeTiming();
        const double start = ImportBenchCpu();

        // The inner block ends the writer's life before EndAction, so all that it does, its
        // destructor included, falls within the one action.
        undo.BeginAction(ActionUndoable);
        {
            tImportWriter writer(1, &imported);
            tZorPointTbl point;
            tNECoordinateTbl coordinate;
            for (long i = 0; i < kPoints; ++i) {
                // Both records are reused for all points, so each is initialised again before its
                // fields are filled in.
                writer.Initialise(point);
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                std::strcpy(point.FeatureCode, "TREE");
                writer.Initialise(coordinate);
                coordinate.Northing = 5000.0 + 0.5 * static_cast<double>(i);
                coordinate.Easting = 2000.0 + 0.25 * static_cast<double>(i % 1000);
                coordinate.Elevation = 100.0 + 0.001 * static_cast<double>(i);
                // The names run from PT1 upwards without repeats in a new project, and the check
                // on collected expects one point for each.
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        undo.EndAction();
        seconds += ImportBenchCpu() - start;

        state.PauseTiming();
        collected = imported.Count();
        project.reset();
        state.ResumeTiming();
    }
    if (collected != kPoints) state.SkipWithError("not every point was collected");
    // The library divides this counter by its own measured time, while "of peer" below uses the
    // seconds summed here, the same clock as the peer's.
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double rate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    if (gImportPeerRate > 0) state.counters["of peer"] = rate / gImportPeerRate;
}

}   // namespace

// Registration order is run order, so the peer has to come first for its rate to be known.
BENCHMARK(BM_ImportPointsRawPeer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
