// M5 job files of 100,000 points imported by the M5 reader (lines loaded, decoded and written as
// points with grid coordinates through its import writer, one transaction) against the import
// writer fed directly as bench/import_points.cpp feeds it ("of import_points", the goal at least
// 0.25); and 99,999 points (the most a job holds) exported by the M5 writer against sqlite3 -csv
// of the same columns ("of sqlite3", wall time, the goal at most 20).
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"
#include "survey/m5/tZeissM5FileExporter.h"
#include "survey/m5/tZeissM5FileReader.h"

#include "framework/plan/tFileFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kPoints = 100000;
// An M5 job holds at most 99,999 points (a longer address would shift its line's columns): the
// export and its peer take that many.
constexpr long kExportPoints = 99999;

std::filesystem::path TemplateDatabase()
{
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return exe.parent_path().parent_path() / "resources" / "kodrin" / "qvx_v160.MDB";
}

struct Project {
    std::filesystem::path folder;
    ado::ConnectionPtr connection;
    adox::Catalog catalog;
    std::unique_ptr<tSchema> schema;
    std::unique_ptr<tAccessContext> context;

    Project()
    {
        folder = std::filesystem::temp_directory_path() / ("m5_jobs_" + std::to_string(::getpid()));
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
    ~Project()
    {
        tAccessContext::SetCurrent(nullptr);
        context.reset();
        schema.reset();
        connection->Close();
        std::filesystem::remove_all(folder);
    }
    std::string Database() const { return (folder / "qvx_v160.MDB").string(); }
};

double North(long i) { return 5000.0 + 0.5 * static_cast<double>(i); }
double East(long i) { return 2000.0 + 0.25 * static_cast<double>(i % 1000); }
double Height(long i) { return 100.0 + 0.001 * static_cast<double>(i); }

// The job: one point line a point, K500 layout, northing first.
std::string WriteJob(const std::filesystem::path& folder)
{
    const std::string path = (folder / "job.m5").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < kPoints; ++i) {
        char name[32], n[32], e[32], z[32];
        std::snprintf(name, sizeof name, "PT%ld", i + 1);
        std::snprintf(n, sizeof n, "%.3f", North(i));
        std::snprintf(e, sizeof e, "%.3f", East(i));
        std::snprintf(z, sizeof z, "%.3f", Height(i));
        std::fprintf(f, "For M5|Adr %5ld|PI1 %-14s%-13s|%-2s %14s %-4s|%-2s %14s %-4s|%-2s %14s %-4s| \r\n", i + 1, name,
                     "TREE", "N_", n, "m", "E_", e, "m", "El", z, "m");
    }
    std::fclose(f);
    return path;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double gWriterRate = 0, gCsvSeconds = 0;

void BM_ImportWriterPeer(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<Project>();
        tSelectionSet imported;
        state.ResumeTiming();
        const auto start = Clock::now();
        {
            tImportWriter writer(1, &imported);
            tZorPointTbl point;
            tNECoordinateTbl coordinate;
            for (long i = 0; i < kPoints; ++i) {
                writer.Initialise(point);
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                std::strcpy(point.FeatureCode, "TREE");
                writer.Initialise(coordinate);
                coordinate.Northing = North(i);
                coordinate.Easting = East(i);
                coordinate.Elevation = Height(i);
                coordinate.HorizontalQuality = coordinate.ElevationQuality = 2;
                coordinate.CSIBReference = -1;
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        seconds += Seconds(start);
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gWriterRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = gWriterRate;
}

void BM_M5Import(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<Project>();
        const std::string job = WriteJob(project->folder);
        tSelectionSet imported;
        state.ResumeTiming();
        const auto start = Clock::now();
        int result = 2;
        {
            tZeissM5FileReader reader(&imported, nullptr, nullptr);
            tZeissM5FileOptions options;
            tZeissM5FileOptions::Initialise(options);
            result = reader.Import(job, options);
        }
        seconds += Seconds(start);
        state.PauseTiming();
        if (result != 0) state.SkipWithError("the job was not imported");
        project.reset();
        state.ResumeTiming();
    }
    const double rate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = rate;
    if (gWriterRate > 0) state.counters["of import_points"] = rate / gWriterRate;
}

void Fill()
{
    tImportWriter writer(1, nullptr);
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    for (long i = 0; i < kExportPoints; ++i) {
        writer.Initialise(point);
        std::snprintf(point.Name, sizeof point.Name, "%ld", i + 1);
        std::strcpy(point.FeatureCode, "TREE");
        writer.Initialise(coordinate);
        coordinate.Northing = North(i);
        coordinate.Easting = East(i);
        coordinate.Elevation = Height(i);
        coordinate.CSIBReference = -1;
        writer.FindOrCreate(coordinate, point);
    }
    writer.Finish();
}

std::string DatabaseOf(const BenchProject& project) { return (project.folder / "qvx_v160.MDB").string(); }

void BM_Sqlite3CsvPeer(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("m5_csv");
    Fill();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::string command = "sqlite3 -csv '" + DatabaseOf(*project) +
                                    "' 'SELECT Name, FeatureCode, Northing, Easting, Elevation FROM Point' > /dev/null";
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
        seconds += Seconds(start);
    }
    gCsvSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["points/s"] = static_cast<double>(kExportPoints) / gCsvSeconds;
}

void BM_M5Export(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("m5_export");
    Fill();
    const std::string out = (project->folder / "out.m5").string();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tZeissM5FileExporter exporter;
        exporter.Options()->Instrument = 2;
        tExportOptions all;
        if (exporter.Export(tString(out.c_str()), &all) != 1) state.SkipWithError("the job was not written");
        seconds += Seconds(start);
        if (exporter.Examined() != kExportPoints) state.SkipWithError("not every point was examined");
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["points/s"] = static_cast<double>(kExportPoints) / each;
    if (gCsvSeconds > 0) state.counters["of sqlite3"] = each / gCsvSeconds;
}

}   // namespace

BENCHMARK(BM_ImportWriterPeer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_M5Import)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Sqlite3CsvPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_M5Export)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
