// The coordinate system editor's document on the seed database: opening it and saving it, against
// reading the same rows and writing a copy with SQLite alone.
//   CSDB_SEED_FILE   the seed database (default: resources/csdb/system.csd below the working folder)
#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "platform/mfc/Prompter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorna95_bench {

std::string seedPath()
{
    const char* p = std::getenv("CSDB_SEED_FILE");
    return p ? p : "resources/csdb/system.csd";
}

std::string scratch(const char* name)
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench-vorna95-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

CVornaDoc2* openSeed()
{
    auto* doc = new CVornaDoc2(false);  // viewing: no lock, no questions
    doc->AddRef();
    if (!doc->OnOpenDocument(seedPath())) {
        doc->Release();
        return nullptr;
    }
    return doc;
}

void BM_OpenDocument(benchmark::State& state)
{
    for (auto _ : state) {
        CVornaDoc2* doc = openSeed();
        if (!doc) {
            state.SkipWithError("cannot open the seed database");
            return;
        }
        benchmark::DoNotOptimize(doc->Database());
        doc->Release();
    }
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state)
{
    CVornaDoc2* doc = openSeed();
    if (!doc) {
        state.SkipWithError("cannot open the seed database");
        return;
    }
    doc->SetMode(1);
    const std::string out = scratch("saved.csd");
    for (auto _ : state)
        if (!doc->OnSaveDocument(out)) {
            state.SkipWithError("cannot save");
            break;
        }
    doc->Release();
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

// Every row of every table of the seed, read with SQLite alone.
void BM_RawSqliteRead(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(seedPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("cannot open the seed database");
            return;
        }
        std::vector<std::string> tables;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        long values = 0;
        for (const std::string& t : tables) {
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\"").c_str(), -1, &rows, nullptr);
            while (sqlite3_step(rows) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(rows); ++c, ++values)
                    benchmark::DoNotOptimize(sqlite3_column_blob(rows, c));
            sqlite3_finalize(rows);
        }
        benchmark::DoNotOptimize(values);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond);

// The same rows written to a new file with SQLite alone (VACUUM INTO, then a rename into place).
void BM_RawSqliteCopy(benchmark::State& state)
{
    const std::string temp = scratch("copy.tmp"), out = scratch("copy.csd");
    for (auto _ : state) {
        std::filesystem::remove(temp);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(seedPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, ("VACUUM INTO '" + temp + "'").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("cannot copy the seed database");
            return;
        }
        sqlite3_close(db);
        std::filesystem::rename(temp, out);
    }
}
BENCHMARK(BM_RawSqliteCopy)->Unit(benchmark::kMillisecond);

}  // namespace vorna95_bench

int main(int argc, char** argv)
{
    // The component's classes, which the document reaches by ProgID only.
    csdb::RegisterComponentClasses();
    CScriptedPrompter quiet;
    CPrompterScope scope(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
