// The drawing export: 100,000 point features with three attributes (two texts and a real of
// 3 decimals) handed to the DXF writer one at a time and written with heights, beside GDAL's
// ogr2ogr writing the same points from a CSV file with -f DXF in the same run (its DXF driver
// writes no attribute texts). The writer's figure includes making the features, as
// the export does. Goal: at most 1.5 times ogr2ogr's time.
#include "GISDrawingBench.h"

#include "cad/gis-writers/tGISDXFWriter.h"

#include <memory>

namespace {

using namespace gis_bench;

double gOgrSeconds = 0;

void BM_Ogr2ogr(benchmark::State& state) { gOgrSeconds = TimeDrawingOgr2ogr(state, "-f DXF", "dxf"); }

void BM_DXFWriter(benchmark::State& state)
{
    TimeDrawingWriter(state, "gis-dxf", gOgrSeconds, [](const std::string& folder, tGISFeatureSchema& schema) {
        tGISCoordinateSettings s;
        s.CoordinateKind = 3;
        s.ProjectFolder = folder.c_str();
        auto* settings = new tGISDXFWriterSettings(s);
        settings->useBlocks = 1;
        auto writer = std::make_unique<tGISDXFWriter>(tString(folder.c_str()), &settings, &schema);
        writer->SetName("points.txt");
        return writer;
    });
}

}  // namespace

BENCHMARK(BM_Ogr2ogr)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_DXFWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
