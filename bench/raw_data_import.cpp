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

#include "baseline/engine/observations/ephio.h"
#include "components/desktopfw/plan/tFileImport.h"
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

// A folder of the run's own, removed with its files.
struct BenchTempFolder {
    std::string path;
    explicit BenchTempFolder(const std::string& name)
    {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        path = made ? made : "/tmp";
    }
    ~BenchTempFolder()
    {
        std::error_code ec;
        if (path != "/tmp") std::filesystem::remove_all(path, ec);
    }
};

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <typename T>
void put(std::vector<unsigned char>& b, T value)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    b.insert(b.end(), raw, raw + sizeof raw);
}

void record(std::vector<unsigned char>& out, int type, int more, const std::vector<unsigned char>& body)
{
    const std::size_t length = body.size() + 4;
    const bool wide = type == 12 || type == 17 || type == 102;
    out.insert(out.end(), {116, static_cast<unsigned char>(length & 0xFF),
                           static_cast<unsigned char>(wide ? length >> 8 : static_cast<std::size_t>(more)),
                           static_cast<unsigned char>(type)});
    out.insert(out.end(), body.begin(), body.end());
}

void note(std::vector<unsigned char>& out, int subtype, int offset = 0, const std::string& text = "")
{
    std::vector<unsigned char> body(250, ' ');
    std::memcpy(body.data() + offset, text.data(), text.size());
    record(out, 16, subtype, body);
}

// The file of the day, whose first epoch lies at the given seconds of GPS week 2000.
std::string MakeFile(const std::string& path, double firstSecond)
{
    std::vector<unsigned char> out;
    std::vector<unsigned char> body;
    put<std::uint16_t>(body, 2000);
    put(body, firstSecond * 1000.0);
    record(out, 19, 5, body);
    body.clear();
    put<std::int16_t>(body, 1);
    body.insert(body.end(), {'B', 'E', 'N', 'C', 0, 1});
    for (double v : {47.4, 8.5, 500.0, 1.5}) put(body, v);
    body.insert(body.end(), {0, 1, 4, 'B', 'E', 'N', 'C', 'H'});
    record(out, 5, 0, body);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (int epoch = 0; f && epoch < kEpochs; ++epoch) {
        if (epoch % kOccupation == 0) {
            if (epoch) note(out, 49);
            note(out, 1);
            note(out, 3, 67, "S" + std::to_string(static_cast<long>(firstSecond) + epoch));
        }
        body.clear();
        put(body, (firstSecond + epoch) * 1000.0);
        put(body, 0.0);
        body.push_back(12);
        for (int k = 0; k < 12; ++k) {
            body.insert(body.end(), {static_cast<unsigned char>(k * 2 + 1), 0x31, 0, 0});
            put<std::int16_t>(body, 45);
            put<std::int16_t>(body, 120);
            body.insert(body.end(), 8, 0);
            put(body, 2.2e7 + epoch);
            put(body, -1.1e8 - epoch);
            body.insert(body.end(), 24, 0);
            put(body, -8.9e7 - epoch);
            put(body, 1.5);
        }
        record(out, 17, 0, body);
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    if (f) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    return path;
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
