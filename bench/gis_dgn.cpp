// The design file export: 100,000 point features with three attributes (two texts and a real of
// 3 decimals) handed to the DGN writer one at a time and written with heights, beside GDAL's
// ogr2ogr writing the same points from a CSV file with -f DGN in the same run (its DGN driver
// writes the attributes as fields it does not keep). The writer's figure includes making the features, as
// the export does. Goal: at most 1.5 times ogr2ogr's time.
#include "BenchDesktopShell.h"
#include "GISBench.h"

#include "cad/gis-writers/tGISDGNWriter.h"
#include "cad/shell/tCADSubSystem.h"
#include "components/converter/Converters.h"
#include "desktop/shell/tShellSeams.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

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

struct Point {
    double east, north, height;
    std::string name, code;
};

const std::vector<Point>& Points()
{
    static const std::vector<Point> points = [] {
        std::vector<Point> p;
        p.reserve(kFeatures);
        for (int i = 0; i < kFeatures; ++i)
            p.push_back({400000 + (i % 997) * 1.25, 5000000 + i * 0.5, 100.0 + (i % 53), "Point " + std::to_string(i),
                         "C" + std::to_string(i % 40)});
        return p;
    }();
    return points;
}

void BM_Ogr2ogr(benchmark::State& state)
{
    const std::string folder = Output("ogr");
    const std::string csv = folder + "/points.csv";
    {
        std::ofstream out(csv);
        out << "X,Y,Z,Name,Height,Code\n";
        char line[200];
        for (const Point& p : Points()) {
            std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%s,%.3f,%s\n", p.east, p.north, p.height, p.name.c_str(), p.height,
                          p.code.c_str());
            out << line;
        }
    }
    gOgrSeconds = TimeOgr2ogr(state, "-f DGN", csv, folder + "/out.dgn");
}

void BM_DGNWriter(benchmark::State& state)
{
    const std::string project = BenchShellProject("gis-dgn");
    tShellSubSystems::CAD() = []() -> tSubSystem* { return new tCADSubSystem; };
    BenchShellApp shell;
    if (!shell.app.OpenDocumentFile(project.c_str())) {
        state.SkipWithError("the project does not open");
        return;
    }
    CorvaneConverterRegisterClasses();
    tGISFeatureSchema schema;
    tGISFeatureDefn* points = new tGISFeatureDefn("Points", 0);
    tGISAttributeDefn* defs[] = {new tGISTextAttributeDefn("Name", 20), new tGISRealAttributeDefn("Height"),
                                 new tGISTextAttributeDefn("Code", 8)};
    for (tGISAttributeDefn*& d : defs)
        points->Definitions().Add(d);
    const tGISFeatureDefn* defn = points;
    schema.Add(points);
    const tGISAttributeDefnList& l = defn->Definitions();
    const std::string folder = Output("writer");
    const std::vector<Point>& input = Points();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Now();
        tGISCoordinateSettings s;
        s.CoordinateKind = 3;
        s.SystemFolder = SeedFolder().c_str();
        auto* settings = new tGISDGNWriterSettings(s);
        tGISDGNWriter writer(tString(folder.c_str()), &settings, &schema);
        writer.SetName("points.txt");
        for (int i = 0; i < kFeatures; ++i) {
            const Point& p = input[static_cast<std::size_t>(i)];
            tGISFeature* f = PointFeature(defn, i, p.east, p.north, p.height);
            tGISAttributeValue* values[] = {new tGISTextAttributeValue(l.At(0), tString(p.name.c_str())),
                                            new tGISRealAttributeValue(l.At(1), p.height),
                                            new tGISTextAttributeValue(l.At(2), tString(p.code.c_str()))};
            for (tGISAttributeValue*& value : values)
                f->Values().Add(value);
            if (writer.AddFeature(&f).IsSet())
                state.SkipWithError("a batch failed");
        }
        if (writer.Finish().IsSet())
            state.SkipWithError("the file failed");
        seconds += Now() - start;
    }
    ReportWriter(state, seconds, gOgrSeconds);
    shell.app.CloseProject();
}

}  // namespace

BENCHMARK(BM_Ogr2ogr)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_DGNWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
