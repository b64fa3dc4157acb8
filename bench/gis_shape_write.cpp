// The shapefile export: 100,000 point features with five attributes (a text, a real of 3
// decimals, a date, a time and a file name) handed to the shapefile writer one at a time and
// written as a data set with heights, beside GDAL's ogr2ogr writing the same points and attributes
// from a CSV file into an ESRI Shapefile in the same run. The writer's figure includes making the
// features, as the export does. Goal: at most 1.5 times ogr2ogr's time.
#include "BenchDesktopShell.h"
#include "GISBench.h"

#include "cad/gis-writers/tGISShapeWriter.h"
#include "cad/shell/tCADSubSystem.h"
#include "base/converter/Converters.h"
#include "desktop/shell/tShellSeams.h"
#include "engine/base/tMask.h"
#include "engine/units/tTimeConverter.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace gis_bench;

// BM_Ogr2ogr sets this mean and BM_ShapeWriter hands it to ReportWriter, so the ogr2ogr run has to
// come first.
double gOgrSeconds = 0;

struct Point {
    double east, north, height;
    std::string name, photo;
    tDate date;
    tTimeOfDay time;
};

// Every value follows from the index, so both sides export the same data. Point 1000 has east
// 400003.75, north 5000500, height 146, photo0.jpg, the date 2026/05/21 and the time 16:40:40.
// Days stop at 28, which keeps the date valid in every month.
const std::vector<Point>& Points()
{
    static const std::vector<Point> points = [] {
        std::vector<Point> p;
        p.reserve(kFeatures);
        for (int i = 0; i < kFeatures; ++i)
            p.push_back({400000 + (i % 997) * 1.25, 5000000 + i * 0.5, 100.0 + (i % 53), "Point " + std::to_string(i),
                         "photo" + std::to_string(i % 1000) + ".jpg", tDate(2026, 1 + i % 12, 1 + i % 28),
                         tTimeOfDay(static_cast<std::uint32_t>(i % 24), static_cast<std::uint32_t>(i % 60),
                                    static_cast<std::uint32_t>(i % 60), 0)});
        return p;
    }();
    return points;
}

void BM_Ogr2ogr(benchmark::State& state)
{
    const std::string folder = Output("ogr");
    const std::string csv = folder + "/points.csv";
    {
        // The inner block closes the stream, and so writes out its buffer, before ogr2ogr opens
        // the file.
        std::ofstream out(csv);
        // The height appears twice, as Z for the geometry and as Height for the attribute, because
        // the writer run also gives it to both.
        out << "X,Y,Z,Name,Height,Surveyed,At,Photo\n";
        char line[200];
        for (const Point& p : Points()) {
            std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%s,%.3f,%04u/%02u/%02u,%02ld:%02ld:%02ld,%s\n", p.east, p.north,
                          p.height, p.name.c_str(), p.height, p.date.Year(), p.date.Month(), p.date.Day(), p.time.Hours(),
                          p.time.Minutes(), p.time.Seconds(), p.photo.c_str());
            out << line;
        }
    }
    gOgrSeconds = TimeOgr2ogr(state, "-f \"ESRI Shapefile\"", csv, folder + "/out");
}

void BM_ShapeWriter(benchmark::State& state)
{
    const std::string project = BenchShellProject("gis-shape");
    // The factory for the CAD subsystem is installed before the shell object is constructed.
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
                                 new tGISDateAttributeDefn("Surveyed"), new tGISTimeAttributeDefn("At"),
                                 new tGISFileNameAttributeDefn("Photo", 40)};
    // The casts rely on the positions in defs: 2 is the date and 3 the time. Reordering the array
    // means changing these indexes and the values made for each feature below.
    static_cast<tGISDateAttributeDefn*>(defs[2])->Converter().Format(tMask("{YYYY}{MM}{DD}"));
    static_cast<tGISTimeAttributeDefn*>(defs[3])->Converter().Format(tMask("{hh}:{mm}:{ss}"));
    for (tGISAttributeDefn*& d : defs)
        points->Definitions().Add(d);
    // The code after the schema's Add reads the definition through this pointer and the list l,
    // and no longer through points.
    const tGISFeatureDefn* defn = points;
    schema.Add(points);
    const tGISAttributeDefnList& l = defn->Definitions();
    const std::string folder = Output("writer");
    const std::vector<Point>& input = Points();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Now();
        // Settings, formatter and writer are made anew in each pass and inside the timing, so a
        // pass covers a whole export from set-up to Finish.
        tGISCoordinateSettings s;
        s.CoordinateKind = 3;
        tGISCoordinateFormatter* formatter = new tGISShapeCoordinateFormatter(s, 0);
        tGISShapeWriter writer(tString(folder.c_str()), &formatter, &schema);
        for (int i = 0; i < kFeatures; ++i) {
            const Point& p = input[static_cast<std::size_t>(i)];
            tGISFeature* f = PointFeature(defn, i, p.east, p.north, p.height);
            // The values stand in the order of the definitions, each built with the definition at
            // its own position. A new attribute needs an entry in defs, one here and a column in
            // the CSV file.
            tGISAttributeValue* values[] = {new tGISTextAttributeValue(l.At(0), tString(p.name.c_str())),
                                            new tGISRealAttributeValue(l.At(1), p.height),
                                            new tGISDateAttributeValue(l.At(2), p.date),
                                            new tGISTimeAttributeValue(l.At(3), p.time),
                                            new tGISFileNameAttributeValue(l.At(4), tString(p.photo.c_str()))};
            for (tGISAttributeValue*& value : values)
                f->Values().Add(value);
            if (writer.AddFeature(&f).IsSet())
                state.SkipWithError("a batch failed");
        }
        // Finish is part of the timed work, so whatever the writer still has to write at the end
        // counts.
        if (writer.Finish().IsSet())
            state.SkipWithError("the data set failed");
        // The time is taken before the writer leaves its scope, so destroying it is not in this
        // figure.
        seconds += Now() - start;
    }
    ReportWriter(state, seconds, gOgrSeconds);
    // The project is closed while the shell still exists; the shell itself goes when the function
    // returns.
    shell.app.CloseProject();
}

}  // namespace

// The registration order is the running order, which puts gOgrSeconds in place for the second run.
BENCHMARK(BM_Ogr2ogr)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ShapeWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
