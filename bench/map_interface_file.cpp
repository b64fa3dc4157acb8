// A map interface file of 100,000 points and 100,000 lines between them imported by the map
// import filter into a project made from the template database, against the import writer
// writing the same 100,000 points (bench/import_points.cpp's loop): "of peer" is the map
// import's rows per second over the peer's, the goal at least 0.5. Processor time.
#include "BenchProject.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr long kPoints = 100000;

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double North(long i) { return 5000.0 + 0.5 * static_cast<double>(i); }
double East(long i) { return 2000.0 + 0.25 * static_cast<double>(i % 1000); }
double Height(long i) { return 100.0 + 0.001 * static_cast<double>(i); }

std::string Map()
{
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / ("bench_map_" + std::to_string(::getpid()) + ".dat")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("SDRmap INTERFACE FILE VERSION 2.0\r\nUNITS           Metres\r\n", f);
    for (long i = 0; i < kPoints; ++i)
        std::fprintf(f,
                     "POINTREC\r\nNAME            PT%ld\r\nCOORDS (XYZ)    %.4f,%.4f,%.4f\r\nCODE            TREE\r\n"
                     "LAYER           Trees\r\nEND\r\n",
                     i + 1, East(i), North(i), Height(i));
    for (long i = 1; i < kPoints; ++i)
        std::fprintf(f, "LINEREC\r\nFROM - TO       PT%ld, PT%ld\r\nLAYER           Fences\r\nEND\r\n", i, i + 1);
    std::fputs("LINEREC\r\nFROM - TO       PT100000, PT1\r\nLAYER           Fences\r\nEND\r\n", f);
    std::fclose(f);
    return path;
}

void Setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
}

double gPeerRate = 0;

void BM_ImportWriterPeer(benchmark::State& state)
{
    Setup();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("map_peer");
        tSelectionSet imported;
        state.ResumeTiming();
        const double start = Cpu();
        {
            tImportWriter writer(1, &imported);
            tZorPointTbl point;
            tNECoordinateTbl coordinate;
            for (long i = 0; i < kPoints; ++i) {
                writer.Initialise(point);
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                std::strcpy(point.FeatureCode, "TREE");
                writer.Initialise(coordinate);
                coordinate.Northing = North(i);
                coordinate.Easting = East(i);
                coordinate.Elevation = Height(i);
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        seconds += Cpu() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gPeerRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows/s"] = gPeerRate;
}

void BM_MapImport(benchmark::State& state)
{
    Setup();
    const std::string map = Map();
    double seconds = 0;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("map_import");
        tDesktop::Open(project->master.get());
        tImportReporter reporter;
        tSelectionSet made;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tSDRMapDatFileImportFilter filter;
        tFileImportProgress progress;
        state.ResumeTiming();
        const double start = Cpu();
        tString file(map.c_str());
        tFileImportFilterOptions options;
        const int result = filter.ImportFile(0, file, 0, options, &progress, &reporter, &made);
        seconds += Cpu() - start;
        state.PauseTiming();
        rows = made.Count();
        if (result != 0) state.SkipWithError(("the map was not imported: " + reporter.Text()).c_str());
        tDesktop::Close();
        tDesktop::Client(nullptr);
        project.reset();
        state.ResumeTiming();
    }
    if (rows != 2 * kPoints) state.SkipWithError("not every row was collected");
    const double rate = 2.0 * static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows/s"] = rate;
    if (gPeerRate > 0) state.counters["of peer"] = rate / gPeerRate;
}

}   // namespace

BENCHMARK(BM_ImportWriterPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MapImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
