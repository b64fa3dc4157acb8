// Imports 100,000 points with local coordinates through the import writer into a project made
// from the template project database, in one undo action (one transaction), and collects them in
// the import's selection set.
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tSchema.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kPoints = 100000;

std::filesystem::path TemplateDatabase()
{
    // The build writes the template beside the benchmarks: <build>/resources/kodrin.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return exe.parent_path().parent_path() / "resources" / "kodrin" / "qvx_v160.MDB";
}

struct BenchProject {
    std::filesystem::path folder;
    ado::ConnectionPtr connection;
    adox::Catalog catalog;
    std::unique_ptr<tSchema> schema;
    std::unique_ptr<tAccessContext> context;

    BenchProject()
    {
        folder = std::filesystem::temp_directory_path() / ("import_points_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(TemplateDatabase(), folder / "qvx_v160.MDB");
        connection = ado::Connection::Create();
        connection->Open((folder / "qvx_v160.MDB").string());
        catalog.PutActiveConnection(connection);
        schema = std::make_unique<tSchema>(catalog, connection, tString(folder.string()));
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        if (schema->Load() != 1) throw std::runtime_error("the template project does not load");
        context = std::make_unique<tAccessContext>(connection, schema.get(), tString(folder.string()));
        tAccessContext::SetCurrent(context.get());
    }
    ~BenchProject()
    {
        tAccessContext::SetCurrent(nullptr);
        context.reset();
        schema.reset();
        connection->Close();
        std::filesystem::remove_all(folder);
    }
};

void BM_ImportPoints(benchmark::State& state)
{
    long collected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>();
        tUndoManager undo;
        tSelectionSet imported;
        state.ResumeTiming();

        undo.BeginAction(ActionUndoable);
        {
            tImportWriter writer(1, &imported);
            tZorPointTbl point;
            tNECoordinateTbl coordinate;
            for (long i = 0; i < kPoints; ++i) {
                writer.Initialise(point);
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                std::strcpy(point.FeatureCode, "TREE");
                writer.Initialise(coordinate);
                coordinate.Northing = 5000.0 + 0.5 * static_cast<double>(i);
                coordinate.Easting = 2000.0 + 0.25 * static_cast<double>(i % 1000);
                coordinate.Elevation = 100.0 + 0.001 * static_cast<double>(i);
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        undo.EndAction();

        state.PauseTiming();
        collected = imported.Count();
        project.reset();
        state.ResumeTiming();
    }
    if (collected != kPoints) state.SkipWithError("not every point was collected");
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}   // namespace

BENCHMARK(BM_ImportPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
