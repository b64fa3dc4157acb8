// The coordinate system database component on its seed database: reading it, saving it as a
// work-area file and exporting it as an export file at the newest block version.
//   CSDB_SEED_FILE   the seed database (default: resources/csdb/system.csd below the working folder)
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdStore.h"
#include "coordsys/exportfile/Harmune.h"

#include "platform/com/ClassFactory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string seedPath()
{
    const char* p = std::getenv("CSDB_SEED_FILE");
    return p ? p : "resources/csdb/system.csd";
}

std::string scratch(const char* name)
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench-csdb-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

_com_ptr_t<csdb::ICsdDatabase> readSeed()
{
    _com_ptr_t<csdb::ICsdFileReader> reader;
    reader.CreateInstance("Corvane.CoordinateSystemDatabase.Yeldrin");
    _com_ptr_t<csdb::ICsdDatabase> db;
    if (!reader || reader->Read(_bstr_t(seedPath().c_str()), &db) != S_OK)
        return nullptr;
    return db;
}

void BM_ReadSeed(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    for (auto _ : state) {
        auto db = readSeed();
        if (!db) {
            state.SkipWithError("cannot read the seed database");
            return;
        }
        benchmark::DoNotOptimize(db.GetInterfacePtr());
    }
}
BENCHMARK(BM_ReadSeed)->Unit(benchmark::kMillisecond);

void BM_SaveWorkArea(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    auto db = readSeed();
    _com_ptr_t<csdb::ICsdFileWriter> writer;
    writer.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase");
    if (!db || !writer) {
        state.SkipWithError("no seed database");
        return;
    }
    const _bstr_t path(scratch("seed.CSW").c_str());
    for (auto _ : state)
        if (writer->Write(path, db) != S_OK)
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveWorkArea)->Unit(benchmark::kMillisecond);

void BM_ExportNewest(benchmark::State& state)
{
    csdb::RegisterComponentClasses();
    harmune::RegisterHarmuneClass();
    auto db = readSeed();
    _com_ptr_t<harmune::ICSEDatabaseWriter> writer;
    writer.CreateInstance("Corvane.CoordinateSystemDatabase.Harmune");
    if (!db || !writer) {
        state.SkipWithError("no seed database");
        return;
    }
    const _bstr_t path(scratch("seed.CSE").c_str());
    for (auto _ : state) {
        _variant_t incompatible;
        VARIANT_BOOL some = 0;
        if (writer->CSEWrite(path, db, 10.3, VARIANT_FALSE, VARIANT_FALSE, &incompatible, &some) != S_OK)
            state.SkipWithError("export failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(std::string(path)));
}
BENCHMARK(BM_ExportNewest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
