#pragma once
// What the GIS writer benchmarks share: the run's output folder, removed at exit; GDAL's ogr2ogr
// timed on a CSV file of the same points; a point feature with its one vertex; and the writer's
// figures beside ogr2ogr's.
#include "cad/gis-export/tGISFeature.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace gis_bench {

constexpr int kFeatures = 100000;

inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A folder of the run's output (made when asked for), all of it removed at the end.
inline std::string Output(const std::string& name)
{
    // Kept to the end of the process, for the removal at exit.
    static const std::string& folder = *[] {
        auto* f = new std::string(
            (std::filesystem::temp_directory_path() / ("bench-gis-" + std::to_string(::getpid()))).string());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Output(""), ec);
        });
        return f;
    }();
    if (name.empty())
        return folder;
    std::filesystem::create_directories(folder + "/" + name);
    return folder + "/" + name;
}

// ogr2ogr's time for writing `csv` (X, Y and Z columns) into `target` with the driver arguments
// `driver`; the target is removed before each iteration. Answers the mean time of one run.
inline double TimeOgr2ogr(benchmark::State& state, const std::string& driver, const std::string& csv,
                          const std::string& target)
{
    double seconds = 0;
    for (auto _ : state) {
        std::error_code ec;
        std::filesystem::remove_all(target, ec);
        const double start = Now();
        const int rc = std::system(("ogr2ogr " + driver + " -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y "
                                    "-oo Z_POSSIBLE_NAMES=Z -oo AUTODETECT_TYPE=YES " +
                                    target + " " + csv + " > /dev/null 2>&1")
                                       .c_str());
        const double took = Now() - start;
        seconds += took;
        state.SetIterationTime(took);
        if (rc != 0)
            state.SkipWithError("ogr2ogr failed");
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    return each;
}

// A point feature of `defn` at one vertex; the caller adds its values.
inline tGISFeature* PointFeature(const tGISFeatureDefn* defn, long id, double east, double north, double height)
{
    auto* f = new tGISFeature(defn, id);
    tGISVertex* v = new tGISVertex;
    v->AsOrientatedNEE(tNEE(north, east, height), kNullDouble);
    f->ReferenceVertex() = *v;
    f->Vertices().Append(v);
    return f;
}

// The writer's figures: the mean time of a run, beside ogr2ogr's when that ran first.
inline void ReportWriter(benchmark::State& state, double seconds, double ogrSeconds)
{
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    if (ogrSeconds > 0)
        state.counters["x ogr2ogr"] = each / ogrSeconds;
    state.SetItemsProcessed(state.iterations() * kFeatures);
}

}  // namespace gis_bench
