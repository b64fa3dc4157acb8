// Speed of the data collector export on a project of 100,000 points: the whole file written as
// field software 10.70 grid points (records assembled, formatted and written through the temporary
// file renamed into place), beside the sqlite3 program writing the same columns of the same table
// as comma-separated text in the same run. "x sqlite3" is the export's time over sqlite3's.
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace dc_export_bench {

constexpr long kPoints = 100000;

struct Setup {
    Setup()
    {
        project = std::make_unique<BenchProject>("dc_export");
        MosselLoadResources();
        tSDRExporter::InstallVersions();
        const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
        connection->BeginTrans();
        tZorPointRS points;
        points.OpenTable(3);
        for (long i = 0; i < kPoints; ++i) {
            points.AddNew(1);
            FillBenchPoint(points.RowData(), i);
            points.UpdateAndMoveLast();
        }
        points.Close();
        connection->CommitTrans();
        survey = std::make_unique<tSurveySubSystem>();
    }
    std::unique_ptr<BenchProject> project;
    std::unique_ptr<tSurveySubSystem> survey;
};

std::unique_ptr<Setup>& SetupSlot()
{
    static std::unique_ptr<Setup> setup;
    return setup;
}

Setup& TheSetup()
{
    if (!SetupSlot()) SetupSlot() = std::make_unique<Setup>();
    return *SetupSlot();
}

double gSqlite = 0;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Sqlite3Csv(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string database = (setup.project->folder / "qvx_v160.MDB").string();
    const std::string out = (setup.project->folder / "points.csv").string();
    const std::string command = "sqlite3 -csv '" + database +
                                "' 'SELECT Name, FeatureCode, Northing, Easting, Elevation FROM Point' > '" + out + "'";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3");
        total += Seconds(start);
    }
    gSqlite = total / static_cast<double>(state.iterations());
    state.counters["s"] = gSqlite;
}

void Export(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string file = (setup.project->folder / "points.dc").string();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tSDRFileWriter writer(0);
        tSDRExporter exporter(file, 0, "BENCH", "OV V10-70", 1, 0, 0, 0, 0, &writer, 0);
        if (!exporter.Export()) state.SkipWithError("export");
        total += Seconds(start);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["points"] = static_cast<double>(kPoints);
    state.counters["s"] = each;
    if (gSqlite > 0) state.counters["x sqlite3"] = each / gSqlite;
}

BENCHMARK(Sqlite3Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace dc_export_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The survey subsystem object and the project close before the program's statics go.
    if (auto& setup = dc_export_bench::SetupSlot()) {
        setup->survey.reset();
        setup->project.reset();
        setup.reset();
    }
    return 0;
}
