// Speed of the combined datum grid file: the whole extent of a published NTv2 grid (BETA2007,
// converted once by the grid tool into its latitude and longitude shift grids) cut and written as
// one file for the data collector, beside gdal_translate writing the same grid's two shift bands
// as a GeoTIFF in the same run ("x gdal").
#include "engine/geodesy/tSubgridder.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/convert/GridConverters.h"
#include "survey/export/tCDGFileExporter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace cdg_export_bench {

const char* const kGrid = "/usr/share/proj/BETA2007.gsb";

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Setup {
    Setup()
    {
        folder = std::filesystem::temp_directory_path() / ("cdg_export_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        drummel::ProgressModel progress;
        const drummel::ConvertOutcome converted = drummel::ConvertNtv2Grid(kGrid, folder.string() + "/", progress);
        if (converted.ok && converted.written.size() == 2) {
            lat = std::filesystem::path(converted.written[0]).filename().string();
            lon = std::filesystem::path(converted.written[1]).filename().string();
        }
    }
    ~Setup() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string lat, lon;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

double gGdal = 0;

void GdalGeoTiff(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string out = (setup.folder / "grid.tif").string();
    const std::string command = std::string("gdal_translate -q -of GTiff -b 1 -b 2 ") + kGrid + " '" + out + "' > /dev/null 2>&1";
    double total = 0;
    for (auto _ : state) {
        std::filesystem::remove(out);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("gdal_translate");
        total += Seconds(start);
    }
    gGdal = total / static_cast<double>(state.iterations());
    state.counters["s"] = gGdal;
}

void CombinedGrid(benchmark::State& state)
{
    Setup& setup = TheSetup();
    if (setup.lat.empty()) {
        state.SkipWithError("the grid could not be converted");
        return;
    }
    const std::string out = (setup.folder / "grid.cdg").string();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tSubgridder subgridder;
        tCDGFileExporter e(0);
        if (!subgridder.OpenGrid(tString(setup.folder.string().c_str()), tString(setup.lat.c_str()))) {
            state.SkipWithError("open");
            break;
        }
        e.subgridder = &subgridder;
        e.description = "BETA2007";
        e.gridFolder = setup.folder.string().c_str();
        e.gridNames[0] = setup.lat.c_str();
        e.gridNames[1] = setup.lon.c_str();
        e.semiMajorAxis = 6377397.155;
        e.semiMinorAxis = 6356078.963;
        const double corners[4] = {subgridder.GetMinimumLatitude(), subgridder.GetMinimumLongitude(),
                                   subgridder.GetMaximumLatitude(), subgridder.GetMaximumLongitude()};
        std::copy(corners, corners + 4, e.corners);
        if (!e.WriteGridFile(out.c_str())) state.SkipWithError("write");
        total += Seconds(start);
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0);
    state.counters["s"] = each;
    if (gGdal > 0) state.counters["x gdal"] = each / gGdal;
}

BENCHMARK(GdalGeoTiff)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CombinedGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace cdg_export_bench

BENCHMARK_MAIN();
