// BRV jobs of 100,000 points: imported by the BRV reader against the data collector file import
// of the same points (bench/dc_import_filter.cpp's filter; "of dc import" is the BRV import's rate
// over the filter's, the goal at least 1), and exported by the BRV writer against stdio writing
// the same lines ("of stdio", time over the peer's, the goal at most 5). Processor time.
#include "BenchProject.h"

#include "base/converter/Converters.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/jobs/tBRVExporter.h"
#include "survey/jobs/tBRVFileReader.h"

#include "framework/plan/tFileFilter.h"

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

std::string Job(const char* suffix)
{
    return (std::filesystem::temp_directory_path() / ("bench_brv_" + std::to_string(::getpid()) + suffix)).string();
}

std::string DCJob()
{
    static std::string path;
    if (!path.empty()) return path;
    path = Job(".sdr");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("00NMSDR33 V04-04.28 0001Bench job       111111\r\n10NMBENCH           222212\r\n", f);
    for (long i = 0; i < kPoints; ++i)
        std::fprintf(f, "08NM%-16s%16.4f%16.4f%16.4f%-16s\r\n", ("PT" + std::to_string(i + 1)).c_str(), North(i), East(i),
                     Height(i), "TREE");
    std::fclose(f);
    return path;
}

std::string BRVJob()
{
    static std::string path;
    if (!path.empty()) return path;
    path = Job(".brv");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("23=1111\r\n", f);
    for (long i = 0; i < kPoints; ++i)
        std::fprintf(f, "5=PT%ld\r\n4=TREE\r\n37=%.4f\r\n38=%.4f\r\n39=%.4f\r\n", i + 1, North(i), East(i), Height(i));
    std::fclose(f);
    return path;
}

void Setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    CorvaneConverterRegisterClasses();
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
}

double gDCRate = 0, gStdioSeconds = 0;

void BM_DCImportPeer(benchmark::State& state)
{
    Setup();
    const std::string job = DCJob();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("brv_dc_peer");
        tDataCollectorFileImportFilter filter(1);
        tImportReporter reporter;
        tSelectionSet made;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        state.ResumeTiming();
        const double start = Cpu();
        tString file(job);
        tFileImportFilterOptions options;
        filter.OpenSourceInfo(file, &reporter);
        const int result = filter.ImportFile(0, file, 0, options, nullptr, &reporter, &made);
        filter.CloseSourceInfo();
        seconds += Cpu() - start;
        state.PauseTiming();
        if (result != 0) state.SkipWithError(("the job was not imported: " + reporter.Text()).c_str());
        project.reset();
        state.ResumeTiming();
    }
    gDCRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = gDCRate;
}

void BM_BRVImport(benchmark::State& state)
{
    Setup();
    const std::string job = BRVJob();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("brv_import");
        tImportReporter reporter;
        tSelectionSet made;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        state.ResumeTiming();
        const double start = Cpu();
        const int result = ImportBRVFile(job, &made, &reporter, nullptr);
        seconds += Cpu() - start;
        state.PauseTiming();
        if (result != 0) state.SkipWithError(("the job was not imported: " + reporter.Text()).c_str());
        project.reset();
        state.ResumeTiming();
    }
    const double rate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = rate;
    if (gDCRate > 0) state.counters["of dc import"] = rate / gDCRate;
}

void Fill()
{
    tImportWriter writer(1, nullptr);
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
        coordinate.CSIBReference = -1;
        writer.FindOrCreate(coordinate, point);
    }
    writer.Finish();
}

void BM_StdioPeer(benchmark::State& state)
{
    const std::string out = Job("_stdio.brv");
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        std::FILE* f = std::fopen(out.c_str(), "wb");
        for (long i = 0; i < kPoints; ++i)
            std::fprintf(f, "5=PT%ld\r\n4=TREE\r\n37=%.3f\r\n38=%.3f\r\n39=%.3f\r\n", i + 1, North(i), East(i), Height(i));
        std::fclose(f);
        seconds += Cpu() - start;
    }
    std::filesystem::remove(out);
    gStdioSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["points/s"] = static_cast<double>(kPoints) / gStdioSeconds;
}

void BM_BRVExport(benchmark::State& state)
{
    Setup();
    auto project = std::make_unique<BenchProject>("brv_export");
    Fill();
    const std::string out = (project->folder / "out.brv").string();
    double seconds = 0;
    for (auto _ : state) {
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        const double start = Cpu();
        tBRVExporter exporter;
        tExportOptions all;
        if (exporter.Export(tString(out.c_str()), &all) != 1) state.SkipWithError("the job was not written");
        seconds += Cpu() - start;
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["points/s"] = static_cast<double>(kPoints) / each;
    if (gStdioSeconds > 0) state.counters["of stdio"] = each / gStdioSeconds;
}

} // namespace

BENCHMARK(BM_DCImportPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BRVImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StdioPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BRVExport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
