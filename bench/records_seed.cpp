// The coordinate system record model on the seed database: loading it through the component into
// records and saving the records back to a work-area file, each beside its peer, the component
// reading and writing the same file on its own.
//   CSDB_SEED_FILE   the seed database (default: resources/csdb/system.csd below the working folder)
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tMiroskDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string seedPath()
{
    const char* p = std::getenv("CSDB_SEED_FILE");
    return p ? p : "resources/csdb/system.csd";
}

std::string scratch(const char* name)
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench-records-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

void BM_ComponentReadsSeed(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    _com_ptr_t<csdb::ICsdFileReader> reader;
    reader.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase");
    const _bstr_t path(seedPath().c_str());
    for (auto _ : state) {
        _com_ptr_t<csdb::ICsdDatabase> db;
        if (!reader || reader->Read(path, &db) != S_OK) {
            state.SkipWithError("cannot read the seed database");
            return;
        }
        benchmark::DoNotOptimize(db.GetInterfacePtr());
    }
}
BENCHMARK(BM_ComponentReadsSeed)->Unit(benchmark::kMillisecond);

void BM_SeedIntoRecords(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    const tWideString path = vorna::ToWide(seedPath());
    for (auto _ : state) {
        std::unique_ptr<tMiroskDatabase> db;
        if (LoadDatabaseFile(path, db) < 0) {
            state.SkipWithError("cannot load the seed database");
            return;
        }
        state.counters["records"] = db->Count();
    }
}
BENCHMARK(BM_SeedIntoRecords)->Unit(benchmark::kMillisecond);

void BM_ComponentSavesSeed(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    _com_ptr_t<csdb::ICsdFileReader> reader;
    reader.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase");
    _com_ptr_t<csdb::ICsdFileWriter> writer;
    writer.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase");
    _com_ptr_t<csdb::ICsdDatabase> db;
    if (!reader || !writer || reader->Read(_bstr_t(seedPath().c_str()), &db) != S_OK) {
        state.SkipWithError("no seed database");
        return;
    }
    const _bstr_t path(scratch("component.csw").c_str());
    for (auto _ : state)
        if (writer->Write(path, db) != S_OK)
            state.SkipWithError("save failed");
}
BENCHMARK(BM_ComponentSavesSeed)->Unit(benchmark::kMillisecond);

void BM_RecordsBackToFile(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    std::unique_ptr<tMiroskDatabase> db;
    if (LoadDatabaseFile(vorna::ToWide(seedPath()), db) < 0) {
        state.SkipWithError("no seed database");
        return;
    }
    const tWideString path = vorna::ToWide(scratch("records.csw"));
    for (auto _ : state)
        if (SaveDatabaseFile(*db, path) < 0)
            state.SkipWithError("save failed");
}
BENCHMARK(BM_RecordsBackToFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
