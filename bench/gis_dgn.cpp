// The design file export: 100,000 point features with three attributes (two texts and a real of
// 3 decimals) handed to the DGN writer one at a time and written with heights, beside GDAL's
// ogr2ogr writing the same points from a CSV file with -f DGN in the same run (its DGN driver
// writes the attributes as fields it does not keep). The writer's figure includes making the features, as
// the export does. Goal: at most 1.5 times ogr2ogr's time.
#include "GISDrawingBench.h"

#include "cad/gis-writers/tGISDGNWriter.h"

#include <filesystem>
#include <memory>

namespace {

using namespace gis_bench;

double gOgrSeconds = 0;

// The seed files the build makes in its system folder, beside the benchmark's folder.
const std::string& SeedFolder()
{
    static const std::string folder =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "System").string();
    return folder;
}

void BM_Ogr2ogr(benchmark::State& state) { gOgrSeconds = TimeDrawingOgr2ogr(state, "-f DGN", "dgn"); }

void BM_DGNWriter(benchmark::State& state)
{
    TimeDrawingWriter(state, "gis-dgn", gOgrSeconds, [](const std::string& folder, tGISFeatureSchema& schema) {
        tGISCoordinateSettings s;
        s.CoordinateKind = 3;
        s.SystemFolder = SeedFolder().c_str();
        auto* settings = new tGISDGNWriterSettings(s);
        return std::make_unique<tGISDGNWriter>(tString(folder.c_str()), &settings, &schema);
    });
}

}  // namespace

BENCHMARK(BM_Ogr2ogr)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_DGNWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
