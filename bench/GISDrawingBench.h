#pragma once
// What the two drawing exports' benchmarks (DXF and DGN) share: 100,000 points with a name, a
// height and a code; ogr2ogr writing them from a CSV file; and the writer handed the same points as
// features one at a time inside an open project, its figure including the making of the features
// as the export does.
#include "BenchDesktopShell.h"
#include "GISBench.h"

#include "cad/shell/tCADSubSystem.h"
#include "base/converter/Converters.h"
#include "desktop/shell/tShellSeams.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace gis_bench {

struct DrawingPoint {
    double east, north, height;
    std::string name, code;
};

inline const std::vector<DrawingPoint>& DrawingPoints()
{
    static const std::vector<DrawingPoint> points = [] {
        std::vector<DrawingPoint> p;
        p.reserve(kFeatures);
        for (int i = 0; i < kFeatures; ++i)
            p.push_back({400000 + (i % 997) * 1.25, 5000000 + i * 0.5, 100.0 + (i % 53), "Point " + std::to_string(i),
                         "C" + std::to_string(i % 40)});
        return p;
    }();
    return points;
}

// ogr2ogr's time for the points with the driver option ("-f DXF") into out.<extension>.
inline double TimeDrawingOgr2ogr(benchmark::State& state, const std::string& driver, const std::string& extension)
{
    const std::string folder = Output("ogr");
    const std::string csv = folder + "/points.csv";
    {
        std::ofstream out(csv);
        out << "X,Y,Z,Name,Height,Code\n";
        char line[200];
        for (const DrawingPoint& p : DrawingPoints()) {
            std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%s,%.3f,%s\n", p.east, p.north, p.height, p.name.c_str(),
                          p.height, p.code.c_str());
            out << line;
        }
    }
    return TimeOgr2ogr(state, driver, csv, folder + "/out." + extension);
}

// The writer made by make(folder, schema) (a unique pointer) given every point in a project of
// the name, reported beside ogr2ogr's seconds.
template <class MakeWriter>
void TimeDrawingWriter(benchmark::State& state, const char* projectName, double ogrSeconds, MakeWriter make)
{
    const std::string project = BenchShellProject(projectName);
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
    const std::vector<DrawingPoint>& input = DrawingPoints();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Now();
        auto writer = make(folder, schema);
        for (int i = 0; i < kFeatures; ++i) {
            const DrawingPoint& p = input[static_cast<std::size_t>(i)];
            tGISFeature* f = PointFeature(defn, i, p.east, p.north, p.height);
            tGISAttributeValue* values[] = {new tGISTextAttributeValue(l.At(0), tString(p.name.c_str())),
                                            new tGISRealAttributeValue(l.At(1), p.height),
                                            new tGISTextAttributeValue(l.At(2), tString(p.code.c_str()))};
            for (tGISAttributeValue*& value : values)
                f->Values().Add(value);
            if (writer->AddFeature(&f).IsSet())
                state.SkipWithError("a batch failed");
        }
        if (writer->Finish().IsSet())
            state.SkipWithError("the file failed");
        seconds += Now() - start;
    }
    ReportWriter(state, seconds, ogrSeconds);
    shell.app.CloseProject();
}

}  // namespace gis_bench
