// The map interface file of a project of 100,000 points and 100,000 lines between them, written
// whole, against the sqlite3 program writing the same columns of the same rows as CSV in the same
// run ("x sqlite3"; goal at most 10). Wall time.
#include "BenchProject.h"

#include "cad/design-exchange/tVeldranFileWriter.h"

#include "cad/shell/tCADSubSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace map_interface_export_bench {

constexpr long kPoints = 100000;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Setup {
    Setup() : project("map_interface_export")
    {
        // The CAD library's texts, as its subsystem loads them.
        PlavetLoadResources();
        auto c = ado::Connection::Create();
        c->Open((project.folder / "qvx_v160.MDB").string());
        c->Execute("INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey')");
        c->Execute("INSERT INTO [Point Style] (PointStyleID, Name, Colour, Symbol, SymbolDiameter, SymbolRotation, "
                   "DimensionSpace) VALUES (1, 'Manhole', 255, 'MH', 2, 0, 1)");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPoints - 1) +
                   ") INSERT INTO Point (PointID, Name, FeatureCode, Description, Northing, Easting, Elevation, "
                   "PointStyleID, LayerID) SELECT i + 1, 'PT' || (i + 1), 'TREE', 'Oak', 5000 + 0.5 * i, "
                   "2000 + 0.25 * (i % 1000), 100 + 0.001 * i, 1, 1 FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPoints - 1) +
                   ") INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) "
                   "SELECT i + 1, i + 1, (i + 1) % " + std::to_string(kPoints) + " + 1, 1, 0 FROM n");
        c->Close();
        // The project opened before the rows went in: its record sets read them afresh.
        project.master->Close();
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        if (project.master->Open(project.folder.string().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    BenchProject project;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

double gSqlite = 0;

void Sqlite3Csv(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string out = (setup.project.folder / "peer.csv").string();
    const std::string command = "sqlite3 -csv '" + (setup.project.folder / "qvx_v160.MDB").string() +
                                "' 'SELECT PointID, Name, Easting, Northing, Elevation, FeatureCode, Description, "
                                "PointStyleID, LayerID FROM Point; SELECT StartPointID, EndPointID, LayerID, LineStyleID "
                                "FROM Line;' > '" + out + "'";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3");
        total += Seconds(start);
    }
    gSqlite = total / static_cast<double>(state.iterations());
    state.counters["s"] = gSqlite;
}

void MapInterfaceFile(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string out = (setup.project.folder / "plan.dat").string();
    double total = 0;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tVeldranFileWriter writer(tString(out.c_str()), 0, tString(), tString("1.0"));
        if (writer.Export() != 1) {
            state.SkipWithError(("the file was not written: " + prompter.LastText()).c_str());
            break;
        }
        total += Seconds(start);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0);
    state.counters["s"] = each;
    if (gSqlite > 0) state.counters["x sqlite3"] = each / gSqlite;
}

BENCHMARK(Sqlite3Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MapInterfaceFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace map_interface_export_bench

BENCHMARK_MAIN();
