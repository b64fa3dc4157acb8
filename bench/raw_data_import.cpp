// Receiver raw data files of 24 hours at 1 Hz with 12 dual-frequency satellites, a static
// occupation every 60 s (STATIC, STATION and ENDOBS notes):
//  - ReadGroup reads one into a raw data group; its peer, WalkRecords, walks and decodes every
//    record of the same file through the engine's record table in the same run ("of walk" is the
//    group's time over the walk's; goal: at most 5);
//  - ImportFiles writes four such files, prepared by the raw data filter, into a project and
//    counts the rows it adds per second of processor time; its peer, ImportPoints, is the points
//    import of import_points.cpp on a project made the same way ("of points" is the rows' rate
//    over the points'; goal: at least 0.5).
#include "BenchProject.h"
#include "BenchRawData.h"

#include "baseline-engine/observations/ephio.h"
#include "framework/plan/tFileImport.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/rawgps/tDATFileImportFilter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace raw_data_import_bench {

constexpr int kEpochs = 86400;
constexpr int kOccupation = 60;
constexpr int kFiles = 4;
constexpr long kPoints = 20000;

using bench_raw_data::BenchTempFolder;

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string MakeFile(const std::string& path, double firstSecond)
{
    return bench_raw_data::MakeFile(path, firstSecond, kEpochs, kOccupation);
}

double gWalkSeconds = 0;

void WalkRecords(benchmark::State& state)
{
    BenchTempFolder folder("raw_walk");
    const std::string path = MakeFile(folder.path + "/day.dat", 0);
    EphioTable table;
    EphioRecord record;
    double seconds = 0, check = 0;
    for (auto _ : state) {
        const double start = Cpu();
        const int slot = table.open(path.c_str(), "r");
        std::int16_t type, subtype;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype))
            if (table.readRecord(slot, &record) == 0 && type == 17) check += record.r17.blocks[11].l2Phase;
        table.close(slot);
        seconds += Cpu() - start;
    }
    benchmark::DoNotOptimize(check);
    gWalkSeconds = seconds / static_cast<double>(state.iterations());
}

void ReadGroup(benchmark::State& state)
{
    BenchTempFolder folder("raw_group");
    const std::string path = MakeFile(folder.path + "/day.dat", 0);
    double seconds = 0;
    std::size_t occupations = 0;
    for (auto _ : state) {
        const double start = Cpu();
        Cdgroupobj group(path.c_str());
        occupations = group.surveys[0]->occupations.size();
        seconds += Cpu() - start;
    }
    if (occupations != static_cast<std::size_t>(kEpochs / kOccupation)) state.SkipWithError("occupations");
    const double mean = seconds / static_cast<double>(state.iterations());
    if (gWalkSeconds > 0) state.counters["of walk"] = mean / gWalkSeconds;
}

double gPointRate = 0;

void ImportPoints(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("raw_points");
        tUndoManager undo;
        tSelectionSet imported;
        state.ResumeTiming();
        const double start = Cpu();
        undo.BeginAction(ActionUndoable);
        {
            tImportWriter writer(1, &imported);
            tZorPointTbl point;
            tNECoordinateTbl coordinate;
            for (long i = 0; i < kPoints; ++i) {
                writer.Initialise(point);
                std::snprintf(point.Name, sizeof point.Name, "PT%ld", i + 1);
                std::strcpy(point.FeatureCode, "TREE");
                writer.Initialise(coordinate);
                coordinate.Northing = 5000.0 + 0.5 * static_cast<double>(i);
                coordinate.Easting = 2000.0 + 0.25 * static_cast<double>(i % 1000);
                coordinate.Elevation = 100.0 + 0.001 * static_cast<double>(i);
                writer.FindOrCreate(coordinate, point);
            }
            writer.Finish();
        }
        undo.EndAction();
        seconds += Cpu() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gPointRate = static_cast<double>(kPoints) * static_cast<double>(state.iterations()) / seconds;
    state.counters["points/s"] = gPointRate;
}

long RowCount()
{
    long rows = 0;
    for (const char* table : {"CDB", "[GPS Equipment Info]", "[GPS Flags]", "[Ephemeris Update]", "Segment", "Point",
                              "LLCoordinate", "[Point Obs]", "[Antenna Setup]", "[Position Solution]",
                              "[Event Properties]", "SourceReference"}) {
        ado::RecordsetPtr rs = tAccessContext::Current()->Connection()->Execute(std::string("SELECT COUNT(*) FROM ") + table);
        rows += static_cast<long>(rs->GetField(0L).Value());
    }
    return rows;
}

void ImportFiles(benchmark::State& state)
{
    BenchTempFolder folder("raw_files");
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    std::vector<std::string> paths;
    for (int k = 0; k < kFiles; ++k)
        paths.push_back(MakeFile(folder.path + "/day" + std::to_string(k) + ".dat", 100000.0 * k));
    double seconds = 0;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("raw_import");
        tDATFileImportFilter filter(0, 0);
        tArrayOfStrings files, names;
        std::vector<tImportReporter> reporters(kFiles);
        std::vector<tImportReporter*> pointers;
        for (int k = 0; k < kFiles; ++k) {
            files.Add(tString(paths[static_cast<std::size_t>(k)]));
            names.Add(files[k]);
            pointers.push_back(&reporters[static_cast<std::size_t>(k)]);
        }
        if (filter.PrepareFiles(files, 0, pointers, names) != 1) state.SkipWithError("not prepared");
        const long before = RowCount();
        tSelectionSet set;
        state.ResumeTiming();
        const double start = Cpu();
        for (int k = 0; k < kFiles; ++k) {
            tString file = files[k];
            tFileImportFilterOptions options;
            filter.OpenSourceInfo(file, &reporters[static_cast<std::size_t>(k)]);
            if (filter.ImportFile(0, file, 0, options, nullptr, &reporters[static_cast<std::size_t>(k)], &set) != 0)
                state.SkipWithError(reporters[static_cast<std::size_t>(k)].Text().c_str());
            filter.CloseSourceInfo();
        }
        seconds += Cpu() - start;
        state.PauseTiming();
        rows += RowCount() - before;
        project.reset();
        state.ResumeTiming();
    }
    const double rate = static_cast<double>(rows) / seconds;
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
    state.counters["rows/s"] = rate;
    if (gPointRate > 0) state.counters["of points"] = rate / gPointRate;
}

}  // namespace raw_data_import_bench

BENCHMARK(raw_data_import_bench::WalkRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(raw_data_import_bench::ReadGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(raw_data_import_bench::ImportPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(raw_data_import_bench::ImportFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
