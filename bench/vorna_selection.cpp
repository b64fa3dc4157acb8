// The selection library's automation document on the seed database: loading the file, and 1,000
// loads of a system's CSIB by key, against reading the same rows straight from SQLite.
//   CSDB_SEED_FILE   the seed database (default: resources/csdb/system.csd below the working folder)
#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times the automation document loading the seed database and producing 1,000 CSIBs by key, and
// sets beside each a plain SQLite read of comparable rows. The zone list is loaded once and
// shared: the document side looks zones up by key, the SQLite side by system number. Both walk the
// list with the same wrapping index, so pass i means the same zone on either side. All the
// benchmarks take the path from the same environment variable or its default.
std::string seedPath()
{
    const char* p = std::getenv("CSDB_SEED_FILE");
    return p ? p : "resources/csdb/system.csd";
}

// The keys and system numbers of the seed's zones.
struct Zones {
    // Parallel to numbers: entry i of both vectors comes from the same record.
    std::vector<std::string> keys;
    std::vector<int> numbers;
};

const Zones& zones()
{
    // Loaded on the first call and kept for the whole process. A failed load leaves both lists
    // empty, and later calls return that same empty result without trying again.
    static const Zones z = [] {
        csdb::RegisterComponentClasses();
        Zones out;
        std::unique_ptr<tMiroskDatabase> db;
        if (FAILED(LoadDatabaseFile(Utf8ToUtf16(seedPath()), db)) || !db)
            return out;
        for (tMiroskDatabaseRecord* r : db->Zones()) {
            out.keys.push_back(r->Key());
            out.numbers.push_back(r->SystemNumber());
        }
        return out;
    }();
    return z;
}

void BM_LoadFile(benchmark::State& state)
{
    // Registered here as well as in zones(), because this benchmark never calls zones() and can be
    // the only one run.
    csdb::RegisterComponentClasses();
    const std::string path = seedPath();
    for (auto _ : state) {
        // A new document for each iteration keeps every load a first load; its construction and
        // release are part of the measured time.
        auto* doc = new CVornaDoc();
        doc->AddRef();
        if (doc->LoadFile(&path) != S_OK) {
            doc->Release();
            state.SkipWithError("cannot load the seed database");
            return;
        }
        doc->Release();
    }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// 1,000 CSIBs by key from one loaded document (the engine's builder, version 1.1).
void BM_LoadGeodeticSystem1000(benchmark::State& state)
{
    const std::string path = seedPath();
    auto* doc = new CVornaDoc();
    doc->AddRef();
    // Argument 0 selects version 1.1 and argument 1 selects 10.3, giving two separately reported
    // runs.
    doc->SetCSIBVersion(state.range(0) == 0 ? 1.1 : 10.3);
    const Zones& z = zones();
    // The empty test comes first and also protects the modulo in the loop, which would otherwise
    // divide by zero. Calling zones() before the loop keeps its own database load out of the
    // timing.
    if (z.keys.empty() || doc->LoadFile(&path) != S_OK) {
        doc->Release();
        state.SkipWithError("cannot load the seed database");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            _variant_t csib;
            // Wraps round when there are fewer than 1,000 zones: with 300 keys, i = 299 takes the
            // last, i = 300 the first again and i = 999 the one at index 99.
            const std::string& key = z.keys[static_cast<std::size_t>(i) % z.keys.size()];
            if (doc->LoadGeodeticSystem(&path, &key, 0, csib) != S_OK) {
                state.SkipWithError("no CSIB");
                // Leaves the inner loop only; the error recorded on the state is what ends the
                // outer one.
                break;
            }
        }
    }
    doc->Release();
}
BENCHMARK(BM_LoadGeodeticSystem1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same 1,000 zones read as rows: the zone's record and values, its datum and ellipsoid rows.
void BM_RawSqlite1000(benchmark::State& state)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(seedPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the seed database");
        return;
    }
    sqlite3_stmt* record = nullptr;
    sqlite3_stmt* values = nullptr;
    // Both statements are prepared once, outside the timed loop, so the loop measures binding and
    // stepping but not SQL parsing.
    sqlite3_prepare_v2(db, "SELECT id, name, datum, ellipsoid FROM record WHERE system_number = ?", -1, &record,
                       nullptr);
    sqlite3_prepare_v2(db, "SELECT name, real, text FROM value WHERE record = ?", -1, &values, nullptr);
    const Zones& z = zones();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // A statement that has been stepped must be reset before it is bound again, or the
            // bind fails and the old number stays in force.
            sqlite3_reset(record);
            sqlite3_bind_int(record, 1, z.numbers[static_cast<std::size_t>(i) % z.numbers.size()]);
            while (sqlite3_step(record) == SQLITE_ROW) {
                // Column 0 is the zone's own id and column 2 its datum, so each matching record
                // takes two lookups in the value table. A null datum reads as 0.
                for (int column : {0, 2}) {
                    sqlite3_reset(values);
                    sqlite3_bind_int64(values, 1, sqlite3_column_int64(record, column));
                    while (sqlite3_step(values) == SQLITE_ROW)
                        benchmark::DoNotOptimize(sqlite3_column_double(values, 1));
                }
            }
        }
    }
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has any open.
    sqlite3_finalize(record);
    sqlite3_finalize(values);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqlite1000)->Unit(benchmark::kMillisecond);

// What LoadFile reads, straight from SQLite: every record row and every value row.
void BM_RawSqliteAllRows(benchmark::State& state)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(seedPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the seed database");
        return;
    }
    sqlite3_stmt* records = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, kind, name, export_name, ellipsoid, datum, geoid, zone_group, zone FROM record",
                       -1, &records, nullptr);
    sqlite3_prepare_v2(db, "SELECT record, name, real, text FROM value", -1, &values, nullptr);
    for (auto _ : state) {
        // Rewinds to the first row, so every iteration reads the whole table; on the first pass it
        // has no effect.
        sqlite3_reset(records);
        while (sqlite3_step(records) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(records, 2));
        sqlite3_reset(values);
        while (sqlite3_step(values) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(values, 2));
    }
    sqlite3_finalize(records);
    sqlite3_finalize(values);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
