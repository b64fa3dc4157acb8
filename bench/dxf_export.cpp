// The plan export of a project of 100,000 points and 100,000 lines between them as an ASCII
// DXF drawing, against ogr2ogr writing the same points and lines from a GeoPackage as DXF in the
// same run ("x ogr2ogr"; goal at most 2). Wall time.
#include "BenchProject.h"

#include "cad/dwg/tAD2Exporter.h"
#include "cad/dwg/tAD2Versions.h"
#include "engine/base/tOSDirectory.h"

#include "cad/shell/tCADSubSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dxf_export_bench {

constexpr long kPoints = 100000;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double North(long i) { return 5000.0 + 0.5 * static_cast<double>(i); }
double East(long i) { return 2000.0 + 0.25 * static_cast<double>(i % 1000); }
double Height(long i) { return 100.0 + 0.001 * static_cast<double>(i); }

struct Setup {
    Setup() : project("dxf_export")
    {
        // The CAD library's texts, as its subsystem loads them.
        PlavetLoadResources();
        // The drawing library's initialisation file in the system folder of a program of the
        // benchmark's folder.
        const std::filesystem::path program = project.folder / "program";
        std::filesystem::create_directories(project.folder / "System");
        std::ofstream(project.folder / "System" / "Adinit.ad2") << "[drawing library]\n";
        tOSDirectory::Initialise(tString(program.string().c_str()));
        auto c = ado::Connection::Create();
        c->Open((project.folder / "qvx_v160.MDB").string());
        c->Execute("INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey')");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPoints - 1) +
                   ") INSERT INTO Point (PointID, Name, FeatureCode, Northing, Easting, Elevation, PointStyleID, LayerID) "
                   "SELECT i + 1, 'PT' || (i + 1), 'TREE', 5000 + 0.5 * i, 2000 + 0.25 * (i % 1000), 100 + 0.001 * i, 0, 1 FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPoints - 1) +
                   ") INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) "
                   "SELECT i + 1, i + 1, (i + 1) % " + std::to_string(kPoints) + " + 1, 1, 0 FROM n");
        c->Close();
        project.master->Close();
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        if (project.master->Open(project.folder.string().c_str()) != 1) throw std::runtime_error("the project does not open");
        // The peer's input: the same points and lines in a GeoPackage (made once, not timed).
        const std::string csv = (project.folder / "plan.csv").string();
        {
            std::ofstream out(csv);
            out.precision(12);
            out << "WKT,Name\n";
            for (long i = 0; i < kPoints; ++i)
                out << "\"POINT Z (" << East(i) << ' ' << North(i) << ' ' << Height(i) << ")\",PT" << i + 1 << '\n';
            for (long i = 0; i < kPoints; ++i) {
                const long j = (i + 1) % kPoints;
                out << "\"LINESTRING Z (" << East(i) << ' ' << North(i) << ' ' << Height(i) << ',' << East(j) << ' ' << North(j)
                    << ' ' << Height(j) << ")\",\n";
            }
        }
        gpkg = (project.folder / "plan.gpkg").string();
        const std::string make = "ogr2ogr -q -f GPKG -nlt GEOMETRY '" + gpkg + "' '" + csv + "' > /dev/null 2>&1";
        made = std::system(make.c_str()) == 0;
    }
    BenchProject project;
    std::string gpkg;
    bool made = false;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

double gOgr = 0;

void Ogr2OgrDxf(benchmark::State& state)
{
    Setup& setup = TheSetup();
    if (!setup.made) {
        state.SkipWithError("the GeoPackage could not be made");
        return;
    }
    const std::string out = (setup.project.folder / "peer.dxf").string();
    const std::string command = "ogr2ogr -q -f DXF '" + out + "' '" + setup.gpkg + "' > /dev/null 2>&1";
    double total = 0;
    for (auto _ : state) {
        std::filesystem::remove(out);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr");
        total += Seconds(start);
    }
    gOgr = total / static_cast<double>(state.iterations());
    state.counters["s"] = gOgr;
}

void PlanExport(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string out = (setup.project.folder / "plan.dxf").string();
    double total = 0;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tAD2Exporter exporter(nullptr, kAD2FormatAsciiDXF, kAD2Version2000, 6, tString());
        if (!exporter.ToolkitStarted() || !exporter.Export(tString(out.c_str()))) {
            state.SkipWithError(("the drawing was not written: " + prompter.LastText()).c_str());
            break;
        }
        total += Seconds(start);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0);
    state.counters["s"] = each;
    if (gOgr > 0) state.counters["x ogr2ogr"] = each / gOgr;
}

BENCHMARK(Ogr2OgrDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlanExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace dxf_export_bench

BENCHMARK_MAIN();
