// Speed of two text exports beside a peer that writes the same data in the same run:
// - the comma-separated point file of 100,000 points (as it is produced for the device) beside the
//   sqlite3 program writing the same columns of the same table as CSV ("x sqlite3");
// - the terrain model of a 1,000 x 1,000 grid of spot heights, prepared and written, beside
//   gdal_translate turning the same points as XYZ into an ASCII grid ("x gdal").
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "survey/export/tCSVFileExportFilter.h"
#include "survey/export/tDTMFileExporter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace text_exports_bench {

constexpr long kPoints = 100000;
constexpr long kSide = 1000;

// Wall time from a steady clock. Process CPU time would miss the work of the sqlite3 and
// gdal_translate programs, which run as child processes.
double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One project per set of rows: the CSV points, or the terrain grid with its XYZ file.
struct Setup {
    // Fills the point table in one transaction, with 100,000 points or 1,000,000 grid cells, and
    // for the grid writes the same coordinates to grid.xyz on the way. The subsystem is created
    // and the current project set only once the rows are committed.
    explicit Setup(bool grid)
    {
        project = std::make_unique<BenchProject>(grid ? "text_exports_grid" : "text_exports_csv");
        MosselLoadResources();
        const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
        connection->BeginTrans();
        tZorPointRS points;
        points.OpenTable(3);
        std::ofstream xyz;
        if (grid) xyz.open(project->folder / "grid.xyz");
        const long count = grid ? kSide * kSide : kPoints;
        char line[96];
        for (long i = 0; i < count; ++i) {
            points.AddNew(1);
            tZorPointTbl& r = points.RowData();
            FillBenchPoint(r, i);
            if (grid) {
                // Rows from the north down, as GDAL's XYZ driver reads them.
                const long row = kSide - 1 - i / kSide, column = i % kSide;
                // For i = 0 the row is 999 and the column 0: northing 5001998, easting 300000 and,
                // as 6993 % 5000 is 1993, elevation 101.993. Elevations stay between 100 and
                // 104.999.
                r.Northing = 5000000.0 + 2.0 * static_cast<double>(row);
                r.Easting = 300000.0 + 2.0 * static_cast<double>(column);
                r.Elevation = 100.0 + 0.001 * static_cast<double>((row * 7 + column * 3) % 5000);
                // Coordinates step by 2 and elevations by 0.001, so three decimals lose nothing
                // and both programs get the same surface.
                std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", r.Easting, r.Northing, r.Elevation);
                xyz << line;
            }
            points.UpdateAndMoveLast();
        }
        points.Close();
        // The commit has to come before the peers run: sqlite3 reads the database from another
        // process and sees only committed rows.
        connection->CommitTrans();
        survey = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(tString(project->folder.string().c_str()));
    }
    // Undoes the construction in reverse: the current project is cleared first, then the subsystem
    // goes, and the project last.
    ~Setup()
    {
        tOSDirectory::SetCurrentProject(tString());
        survey.reset();
        project.reset();
    }
    std::unique_ptr<BenchProject> project;
    std::unique_ptr<tSurveySubSystem> survey;
};

// Holds the one live Setup. It is reached through a function so that main can empty it before
// static destruction begins.
std::unique_ptr<Setup>& Slot()
{
    static std::unique_ptr<Setup> setup;
    return setup;
}

// Returns the setup of the wanted kind, building it when there is none or when the other kind is
// held. Benchmarks of one kind should therefore stay next to each other, or the rows are written
// again at each switch.
Setup& TheSetup(bool grid)
{
    static bool holdsGrid = false;
    if (!Slot() || holdsGrid != grid) {
        // The old setup must be gone before the new one is built. With the assignment alone, the
        // old destructor would run last and clear the current project that the new constructor had
        // just set.
        Slot().reset();
        Slot() = std::make_unique<Setup>(grid);
        holdsGrid = grid;
    }
    return *Slot();
}

// Mean seconds of the two peers, left for the export that runs after each. Zero means that the
// peer has not run, and then no ratio is reported.
double gSqlite = 0, gGdal = 0;

void Sqlite3Csv(benchmark::State& state)
{
    Setup& setup = TheSetup(false);
    const std::string database = (setup.project->folder / "qvx_v160.MDB").string();
    const std::string out = (setup.project->folder / "points.csv").string();
    // The time of this command includes starting the shell and the program as well as writing the
    // file.
    const std::string command = "sqlite3 -csv '" + database +
                                "' 'SELECT Name, Northing, Easting, Elevation, FeatureCode FROM Point' > '" + out + "'";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3");
        total += Seconds(start);
    }
    gSqlite = total / static_cast<double>(state.iterations());
    state.counters["s"] = gSqlite;
}

void CSVPoints(benchmark::State& state)
{
    TheSetup(false);
    tCSVFileExportFilter filter;
    double total = 0;
    for (auto _ : state) {
        tString out, extension;
        const auto start = std::chrono::steady_clock::now();
        // The filter hands back the name of the file it wrote in out; an empty name counts as
        // failure. The file is deleted after the time is taken, so the "s" counter leaves the
        // deletion out, while the library's own time includes it.
        filter.ProduceUploadFile(tString("bench.csv"), 0, out, extension, 0);
        total += Seconds(start);
        if (out.IsEmpty()) state.SkipWithError("not written");
        else tOSFile::Delete(out);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["points"] = static_cast<double>(kPoints);
    state.counters["s"] = each;
    // Above 1 the export is slower than its peer: 0.3 s against 0.2 s gives 1.5.
    if (gSqlite > 0) state.counters["x sqlite3"] = each / gSqlite;
}

void GdalAsciiGrid(benchmark::State& state)
{
    Setup& setup = TheSetup(true);
    const std::string xyz = (setup.project->folder / "grid.xyz").string();
    const std::string out = (setup.project->folder / "grid.asc").string();
    const std::string command = "gdal_translate -q -of AAIGrid '" + xyz + "' '" + out + "' > /dev/null 2>&1";
    double total = 0;
    for (auto _ : state) {
        // The previous grid is removed before the clock starts, so each run creates its output
        // anew.
        std::filesystem::remove(out);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("gdal_translate");
        total += Seconds(start);
    }
    gGdal = total / static_cast<double>(state.iterations());
    state.counters["s"] = gGdal;
}

void TerrainModel(benchmark::State& state)
{
    Setup& setup = TheSetup(true);
    const std::string file = (setup.project->folder / "grid.dtx").string();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tDTMFileExporter exporter(file, 0, "Bench");
        // Write runs only if Prepare succeeded. Both, and the making of the exporter, fall within
        // the measured time.
        if (!exporter.Prepare() || !exporter.Write()) state.SkipWithError("terrain model");
        total += Seconds(start);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(kSide * kSide);
    state.counters["s"] = each;
    if (gGdal > 0) state.counters["x gdal"] = each / gGdal;
}

// The order of registration matters: each peer runs before the export that divides by its time,
// and the two grid benchmarks follow the two CSV ones, so each setup is built once.
BENCHMARK(Sqlite3Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CSVPoints)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GdalAsciiGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TerrainModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace text_exports_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The survey subsystem object and the project close before the program's statics go.
    text_exports_bench::Slot().reset();
    return 0;
}
