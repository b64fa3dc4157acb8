// A receiver's NMEA log of 100,000 GGA lines, one a second (the names of the second day meet
// those of the first: 13,600 positions go to points already written), imported by the NMEA filter
// (lines read, sentences parsed and checked, one point with a WGS-84 coordinate each, through the
// import writer in one transaction) against the import writer fed directly with 100,000 points as
// bench/import_points.cpp feeds it ("of import_points", the goal at least 0.5).
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tSchema.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"
#include "survey/rawgps/tNMEAFileImportFilter.h"

#include "framework/plan/tFileImport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kLines = 100000;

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
        folder = std::filesystem::temp_directory_path() / ("nmea_import_" + std::to_string(::getpid()));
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

// One GGA line a second from 00:00:00, positions spread over a few hundred metres, with checksums.
std::string WriteLog(const std::filesystem::path& folder)
{
    const std::string path = (folder / "log.nmea").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < kLines; ++i) {
        const long s = i % 86400;
        char body[160];
        std::snprintf(body, sizeof body, "GPGGA,%02ld%02ld%02ld.00,3509.%07ld,N,13936.%07ld,E,4,12,0.8,%.3f,M,36.478,M,1.0,0000",
                      s / 3600, s / 60 % 60, s % 60, 1000000 + (i * 37) % 5000000, 2000000 + (i * 53) % 5000000,
                      50.0 + 0.001 * static_cast<double>(i % 10000));
        unsigned char sum = 0;
        for (const char* c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
        std::fprintf(f, "$%s*%02X\r\n", body, sum);
    }
    std::fclose(f);
    return path;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double gWriterRate = 0;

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
            for (long i = 0; i < kLines; ++i) {
                writer.Initialise(point);
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                std::strcpy(point.FeatureCode, "TREE");
                writer.Initialise(coordinate);
                coordinate.Northing = North(i);
                coordinate.Easting = East(i);
                coordinate.Elevation = Height(i);
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        seconds += Seconds(start);
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gWriterRate = static_cast<double>(kLines) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = gWriterRate;
}

void BM_NMEAImport(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<Project>();
        tString log(WriteLog(project->folder));
        tSelectionSet imported;
        state.ResumeTiming();
        const auto start = Clock::now();
        tNMEAFileImportFilter filter;
        tFileImportFilterOptions options;
        tImportReporter reporter;
        const int result = filter.ImportFile(0, log, 0, options, nullptr, &reporter, &imported);
        seconds += Seconds(start);
        state.PauseTiming();
        if (result != 0 || reporter.Count(tImportReporter::ErrorLine) != 0) state.SkipWithError("the log was not imported");
        project.reset();
        state.ResumeTiming();
    }
    const double rate = static_cast<double>(kLines) * static_cast<double>(state.iterations()) / seconds;
    state.counters["lines/s"] = rate;
    if (gWriterRate > 0) state.counters["of import_points"] = rate / gWriterRate;
}

} // namespace

BENCHMARK(BM_ImportWriterPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NMEAImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
