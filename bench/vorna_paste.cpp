// Pasting 1,000 coordinate systems copied from one editor document into another (read the record
// stream, find the records the target has the same, add the rest), against raw SQLite inserting
// the same rows into the seed database's record table.
//   CSDB_SEED_FILE   the seed database (default: resources/csdb/system.csd below the working folder)
#include "BenchRawSQLite.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"
#include "platform/win/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench_vorna_paste {

// Builds a byte stream of 1,000 renamed copies of one coordinate system, then times pasting it
// into a fresh document and, as the yardstick, inserting as many rows through plain SQLite. The
// raw side opens a private copy of the seed directly, while the paste side has setUp register the
// classes and name that same copy in the registry before it creates a document. The copy is made
// on first use, in a folder named after the process.
constexpr int kZones = 1000;

std::filesystem::path scratch()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench-vorna-paste-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Set once, on the first call. setUp calls seed() first, which leads here, so the variable
        // is in place before classes are registered or the registry is written.
        setenv("CORVANE_HOME", d.c_str(), 1);
        return d;
    }();
    return dir;
}

std::string seed()
{
    static const std::string path = [] {
        const char* p = std::getenv("CSDB_SEED_FILE");
        const std::string copy = (scratch() / "system.csd").string();
        // Overwriting replaces a file left by an earlier process with the same id. The raw
        // benchmark inserts and deletes rows, so it works on this copy and the seed file keeps its
        // contents.
        std::filesystem::copy_file(p ? p : "resources/csdb/system.csd", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }();
    return path;
}

bool setUp()
{
    const std::string file = seed();
    csdb::RegisterComponentClasses();
    CVornaApp::LoadResources();
    win::RegKey key;
    return key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
           key.writeString("SystemDatabaseFile", file) == ERROR_SUCCESS;
}

// The stream of 1,000 user coordinate systems made from the seed's first one.
bool makeStream(std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& version)
{
    auto* source = new CVornaDoc2(false);
    source->AddRef();
    bool ok = source->OnNewDocument();
    tRecordList zones;
    if (ok) {
        // Needs a new document whose first zone group has at least one member; that record is the
        // model for all the copies.
        tMiroskDatabaseRecord* model = source->m_zoneGroups.front()->m_members.front()->m_pRecord;
        for (int i = 0; i < kZones; ++i) {
            tMiroskDatabaseRecord* copy = model->Clone();
            // The index makes every name and export name distinct, from Bench 0 with B0 to Bench
            // 999 with B999, so no two copies share either.
            copy->Name(Utf8ToUtf16("Bench " + std::to_string(i)));
            copy->ExportName("B" + std::to_string(i));
            copy->IsSystem(0);
            source->Database()->Add(copy);
            zones.push_back(copy);
        }
        // Runs once, after the last Add and before the stream is written from the same database.
        source->Database()->IndexAllReferences();
        ok = WriteVornaRecordStream(*source->Database(), zones, stream);
        version = VornaVersionBlock(*source->Database());
    }
    source->Release();
    return ok;
}

void BM_PasteZones(benchmark::State& state)
{
    std::vector<std::uint8_t> stream, version;
    if (!setUp() || !makeStream(stream, version)) {
        state.SkipWithError("cannot make the stream");
        return;
    }
    const unsigned format = VornaRecordFormat(kVornaZone);
    for (auto _ : state) {
        state.PauseTiming();
        auto* target = new CVornaDoc2(false);
        target->AddRef();
        const bool made = target->OnNewDocument();
        state.ResumeTiming();
        tRecordList added;
        // The size check makes a partial paste an error: if the target already held a match for
        // one record, added would have 999 entries and the timing would cover less work.
        if (!made || !target->PasteRecordData(format, version, stream, &added) || added.size() != kZones)
            state.SkipWithError("paste failed");
        state.PauseTiming();
        // A new target is made and released for each iteration, both with the clock stopped. A
        // second paste into the same document would find the records already there instead of
        // adding them.
        target->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kZones);
}
BENCHMARK(BM_PasteZones)->Unit(benchmark::kMillisecond);

// The same rows straight into the record table in one transaction (taken out again untimed).
void BM_RawSQLiteInsertZones(benchmark::State& state)
{
    BenchRawSQLite db(seed());
    if (!db.Open()) {
        state.SkipWithError("cannot open the seed");
        return;
    }
    for (auto _ : state) {
        // Each insert copies the row with the lowest id that has a zone group, so kind, datum and
        // geoid come from an existing record and just the name and code are bound.
        const bool ok =
            db.EachRow("INSERT INTO record(kind, name, export_name, note, hidden, system_number, site_flag, datum, "
                       "geoid, zone_group) SELECT kind, ?1, ?2, note, 0, -1, site_flag, datum, geoid, zone_group "
                       "FROM record WHERE zone_group IS NOT NULL ORDER BY id LIMIT 1",
                       kZones,
                       [](sqlite3_stmt* s, long i) {
                           const std::string name = "Bench " + std::to_string(i), code = "B" + std::to_string(i);
                           // SQLITE_TRANSIENT makes SQLite take its own copy of the text; both
                           // strings are gone when this lambda returns.
                           sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                           sqlite3_bind_text(s, 2, code.c_str(), -1, SQLITE_TRANSIENT);
                       });
        if (!ok)
            state.SkipWithError("insert failed");
        state.PauseTiming();
        db.Exec("DELETE FROM record WHERE name LIKE 'Bench %'");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kZones);
}
BENCHMARK(BM_RawSQLiteInsertZones)->Unit(benchmark::kMillisecond);

}  // namespace bench_vorna_paste

BENCHMARK_MAIN();
