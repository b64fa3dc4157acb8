// The GIS export of the export dialog to DXF: a project of 100,000 points with one Tree record
// each (a text and a real), the point name as a fixed field, exported whole through the DXF row's
// filter as the dialog runs it (progress, gathering from the project, the writer), against the
// sqlite3 program writing the same joined rows as CSV piped into ogr2ogr's DXF driver in the same
// run ("x ogr2ogr"; goal at most 2). Wall time.
#include "BenchDesktopShell.h"

#include "cad/gis-export/tGISExportFilter.h"
#include "cad/shell/tCADSubSystem.h"
#include "base/converter/Converters.h"
#include "desktop/shell/tShellSeams.h"
#include "engine/access/tFeatureTables.h"
#include "engine/dictionary/CDataDictionary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace gis_export_bench {

namespace fs = std::filesystem;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The desktop with the CAD subsystem on the benchmark's project, its Tree feature table filled
// with one record a point (made once).
struct Setup {
    Setup() : folder(BenchShellProject("gis-export"))
    {
        tShellSubSystems::CAD() = []() -> tSubSystem* { return new tCADSubSystem; };
        shell = std::make_unique<BenchShellApp>();
        if (!shell->started || !shell->app.OpenDocumentFile(folder.c_str()))
            return;
        CorvaneConverterRegisterClasses();
        tFeatureTables::SetDictionaryIO(
            [](const tString&, CDataDictionary& d, long& checksum) {
                d.name = "Bench";
                CDataFeature* tree = d.AddFeature();
                tree->name = "Tree";
                CFeatureAttribute* species = tree->AddAttribute();
                species->kind = CFeatureAttribute::Text;
                species->name = "Species";
                species->textLength = 20;
                CFeatureAttribute* girth = tree->AddAttribute();
                girth->kind = CFeatureAttribute::Numeric;
                girth->name = "Girth";
                girth->decimals = 2;
                checksum = 1;
                return 1;
            },
            nullptr);
        const int imported = tFeatureTables::ImportDataDictionary("bench.ddf");
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        if (imported != 1)
            return;
        table = tFeatureTables::FeatureTableName("Tree").GetString();
        // The records go in with the project closed; it opens afresh on them.
        shell->app.CloseProject();
        const std::string database = folder + "/qvx_v160.MDB";
        const std::string fill = "sqlite3 '" + database + "' \"INSERT INTO [" + table +
                                 "] (PointID, Species, Girth) SELECT PointID, 'Oak', 0.5 + (PointID % 100) * 0.01 FROM Point\"";
        if (std::system(fill.c_str()) != 0)
            return;
        fs::remove(folder + "/qvx_v160.DBS");
        if (!shell->app.OpenDocumentFile(folder.c_str()))
            return;
        out = folder + "/out";
        fs::create_directories(out);
        ready = true;
    }
    // The program closes and the benchmark's folders go.
    ~Setup()
    {
        if (shell)
            shell->app.CloseProject();
        shell.reset();
        std::error_code ec;
        fs::remove_all(fs::path(folder).parent_path(), ec);
    }
    std::string folder;
    std::unique_ptr<BenchShellApp> shell;
    std::string table;
    std::string out;
    bool ready = false;
};

std::unique_ptr<Setup> gSetup;

Setup& TheSetup()
{
    if (!gSetup)
        gSetup = std::make_unique<Setup>();
    return *gSetup;
}

double gOgrSeconds = 0;

void BM_Sqlite3Ogr2ogrDxf(benchmark::State& state)
{
    Setup& setup = TheSetup();
    if (!setup.ready) {
        state.SkipWithError("the project was not made");
        return;
    }
    const std::string target = setup.out + "/peer.dxf";
    // The DXF driver keeps the layer and drops the other columns, as it writes no attribute texts.
    const std::string command = "sqlite3 -csv -header '" + setup.folder + "/qvx_v160.MDB' \"SELECT p.Easting AS X, "
                                "p.Northing AS Y, p.Elevation AS Z, 'Tree' AS Layer, p.Name AS Point_Name, t.Species, "
                                "t.Girth FROM Point p JOIN [" + setup.table + "] t ON t.PointID = p.PointID ORDER BY "
                                "p.PointID\" | ogr2ogr -f DXF '" + target + "' CSV:/vsistdin/ -oo X_POSSIBLE_NAMES=X "
                                "-oo Y_POSSIBLE_NAMES=Y -oo Z_POSSIBLE_NAMES=Z > /dev/null 2>&1";
    double seconds = 0;
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(target, ec);
        const double start = Now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sqlite3 or ogr2ogr failed");
        seconds += Now() - start;
    }
    gOgrSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = gOgrSeconds;
    state.counters["bytes"] = static_cast<double>(fs::exists(target) ? fs::file_size(target) : 0);
}

void BM_GISExportDXF(benchmark::State& state)
{
    Setup& setup = TheSetup();
    if (!setup.ready) {
        state.SkipWithError("the project was not made");
        return;
    }
    const std::string target = setup.out + "/plan.dxf";
    double seconds = 0;
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(target, ec);
        const double start = Now();
        tGISDXFExportFilter filter;
        filter.Fields().fields[0] = 1;
        tExportOptions all;
        if (filter.ExportFile(0, tString(target.c_str()), &all) != 1) {
            state.SkipWithError(("the drawing was not written: " + setup.shell->prompter.LastText()).c_str());
            break;
        }
        seconds += Now() - start;
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    state.counters["bytes"] = static_cast<double>(fs::exists(target) ? fs::file_size(target) : 0);
    if (gOgrSeconds > 0)
        state.counters["x ogr2ogr"] = each / gOgrSeconds;
    state.SetItemsProcessed(state.iterations() * kBenchShellPoints);
}

}  // namespace gis_export_bench

BENCHMARK(gis_export_bench::BM_Sqlite3Ogr2ogrDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(gis_export_bench::BM_GISExportDXF)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gis_export_bench::gSetup.reset();
    return 0;
}
