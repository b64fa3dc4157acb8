// The observables database's record sets. First: 100,000 cycles of opening the segments of one of
// 50 observation files (10 segments each), finding the segment at a time, reading one field and
// closing the set. Then the removal of one observation file of 28,800 epochs (with its segments)
// from 20 such files, against SQLite (the peer) deleting the same rows (one table of 576,000
// epoch images keyed by file and time, one of 200 segment images) in one transaction. The counter
// "of peer" of the removal is its rate divided by the peer's in processor time, measured in the
// same run; run both, in this order.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/nardo/nardo.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Each case sets up its own folder through useFolder, which must run before mcdb_create because it
// tells the engine where its files go. The two deletion cases rebuild their database in every
// iteration, since a file can be removed from it once, and keep that building out of the time.
// They add up processor time with cpuSeconds around the deletion alone. The SQLite case leaves its
// rate in gPeerRate and the engine's case divides by it, so the order of registration at the end
// matters.
constexpr int kSegmentFiles = 50;
constexpr int kSegmentsPerFile = 10;
constexpr long kCycles = 100000;
constexpr int kEpochFiles = 20;
constexpr int kEpochsPerFile = 28800;

// Counts the processor time of the whole process, all threads together, so time spent waiting for
// the disk is left out. The value has meaning as a difference of two calls.
double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The condition is evaluated before the call, so mcdb_last_error is read after the failed step.
// Nothing here catches the exception: a failed step ends the run rather than giving a rate for
// partial work.
void check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(mcdb_last_error()));
}

// The process id in the name keeps two runs at the same time apart. The caller removes the folder
// once its database is closed.
std::filesystem::path useFolder(const char* name)
{
    auto p = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", p.c_str());
    projinfo_set(&block);
    return p;
}

// The seconds are stored as given, with no carry into the week, so callers must stay below 604800.
// The largest value used here is 10 * 3600 - 1 = 35999.
GpsTime at(double seconds)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = 1590;
    t.seconds = seconds;
    return t;
}

void addSegments(std::int32_t file, int count, double length)
{
    McdbRecordSet* set = mcdbseg_open(file, MCDB_WRITE);
    check(set != nullptr, "segment set");
    for (int k = 0; k < count; ++k) {
        // Each segment ends one second before the next begins: with a length of 3600 they run 0 to
        // 3599, 3600 to 7199 and so on. Every whole second of the span therefore lies in exactly
        // one segment.
        const GpsTime start = at(k * length), end = at((k + 1) * length - 1);
        McdbNode* node = mcdbseg_new(set, &start);
        // The chain stops at the first failure, so a null node is not used, and the end time is in
        // the node before the write.
        check(node && mcdbseg_set_field(node, 8, &end) == 0 && mcdbseg_write(set, node) == 0, "segment");
    }
    mcdbseg_close(set);
}

// No owner is set for 20001 here, so the connect depends on the one already current. The caller
// therefore runs this straight after mccdbo_create for the same file.
void addEpochs(std::uint32_t file, int count)
{
    NardoTask* task = mcdb_task();
    std::uint8_t epoch[34] = {};
    for (int k = 0; k < count; ++k) {
        mcdb_put16(epoch, 1590);
        // Epochs are one second apart in milliseconds; the last, k = 28799, gives 28,799,000, well
        // inside 32 bits.
        mcdb_put32(epoch + 2, static_cast<std::uint32_t>(k) * 1000u);
        mcdb_put32(epoch + 24, file);
        check(nardo_create(10001, epoch, 0, task) == NARDO_OK && nardo_connect(20001, 0, task) == NARDO_OK, "epoch");
    }
}

void BM_SegmentOpenFindReadClose(benchmark::State& state)
{
    const auto folder = useFolder("mcdb_bench_seg");
    check(mcdb_create("bench") == 0 && mcdb_open("bench") == 0, "database");
    for (int f = 1; f <= kSegmentFiles; ++f) {
        check(mccdbo_create(static_cast<std::uint32_t>(f), "/data/file.dat") != 0, "file");
        addSegments(f, kSegmentsPerFile, 3600);
    }
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (long i = 0; i < kCycles; ++i) {
            // Successive cycles open different files: i = 0 opens file 1, i = 49 file 50 and i =
            // 50 file 1 again.
            McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(i % kSegmentFiles + 1), MCDB_READ);
            // The stride scatters the times over 0 to 35998, inside the ten segments. For i = 1
            // the time is 7919, in the third segment; for i = 5 it is 39595 - 35999 = 3596, in the
            // first.
            const GpsTime t = at(static_cast<double>((i * 7919) % (kSegmentsPerFile * 3600 - 1)));
            McdbNode* node = mcdbseg_find_at_time(set, &t);
            std::int32_t id = 0;
            if (!node || mcdbseg_get_field(node, 0, &id) != 0) throw std::runtime_error("find");
            sum += id;
            mcdbseg_close(set);
        }
    }
    // Using the sum keeps the field reads from being optimized away.
    benchmark::DoNotOptimize(sum);
    mcdb_close();
    std::filesystem::remove_all(folder);
    state.counters["cycles/s"] =
        benchmark::Counter(static_cast<double>(kCycles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Epochs per processor second of the SQLite case. It stays 0 when that case is filtered out, and
// the ratio is then not reported.
double gPeerRate = 0;

void BM_SqliteDeleteFilePeer(benchmark::State& state)
{
    const auto folder = useFolder("mcdb_bench_peer");
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder / "peer.db");
        sqlite3* db = nullptr;
        if (sqlite3_open((folder / "peer.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
        // The file number leads the primary key and has its own index on the segment table, so
        // both deletions can find their rows without scanning the other 19 files.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                         "CREATE TABLE epoch(file INTEGER NOT NULL, week INTEGER NOT NULL, ms INTEGER NOT NULL, "
                         "image BLOB NOT NULL, PRIMARY KEY(file, week, ms));"
                         "CREATE TABLE segment(id INTEGER PRIMARY KEY, file INTEGER NOT NULL, image BLOB NOT NULL);"
                         "CREATE INDEX segment_file ON segment(file)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO epoch VALUES(?1, 1590, ?2, ?3)", -1, &st, nullptr);
        // One zeroed buffer serves both tables: epochs take its first 34 bytes, segments all 160.
        // SQLITE_STATIC makes SQLite read it in place, so it has to outlive the inserts.
        std::uint8_t image[160] = {};
        for (int f = 1; f <= kEpochFiles; ++f)
            for (int k = 0; k < kEpochsPerFile; ++k) {
                sqlite3_bind_int(st, 1, f);
                sqlite3_bind_int(st, 2, k * 1000);
                sqlite3_bind_blob(st, 3, image, 34, SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "INSERT INTO segment(file, image) VALUES(?1, ?2)", -1, &st, nullptr);
        for (int f = 1; f <= kEpochFiles; ++f)
            for (int k = 0; k < kSegmentsPerFile; ++k) {
                sqlite3_bind_int(st, 1, f);
                sqlite3_bind_blob(st, 2, image, 160, SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // A second clock beside the benchmark's own, so that the cost of pausing and resuming
        // stays out of the ratio.
        const double start = cpuSeconds();
        // The commit is part of the measured work.
        if (sqlite3_exec(db, "BEGIN; DELETE FROM segment WHERE file = 7; DELETE FROM epoch WHERE file = 7; COMMIT",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("delete");
        seconds += cpuSeconds() - start;
        // Closing the last connection moves the write-ahead log into the database file; that work
        // is not timed.
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    gPeerRate = static_cast<double>(kEpochsPerFile) * static_cast<double>(state.iterations()) / seconds;
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(kEpochsPerFile) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_RemoveObservationFile(benchmark::State& state)
{
    const auto folder = useFolder("mcdb_bench_remove");
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        check(mcdb_create("bench") == 0 && mcdb_open("bench") == 0, "database");
        for (int f = 1; f <= kEpochFiles; ++f) {
            check(mccdbo_create(static_cast<std::uint32_t>(f), "/data/file.dat") != 0, "file");
            addEpochs(static_cast<std::uint32_t>(f), kEpochsPerFile);
            // Ten segments of 2880 s cover 28800 s, the same span as the file's epochs.
            addSegments(f, kSegmentsPerFile, 2880);
        }
        state.ResumeTiming();
        const double start = cpuSeconds();
        // File 7 is also the one the peer deletes, with the same number of epochs and segments.
        check(mcremove_obs_file(7, kEpochsPerFile, false) == 0, "remove");
        seconds += cpuSeconds() - start;
        state.PauseTiming();
        // Closing comes before the files are removed, and both before the next iteration creates
        // the database under the same name. Neither is timed.
        mcdb_close();
        mcdb_remove_files("bench");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    const double rate = static_cast<double>(kEpochsPerFile) * static_cast<double>(state.iterations()) / seconds;
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(kEpochsPerFile) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    if (gPeerRate > 0) state.counters["of peer"] = rate / gPeerRate;
}

} // namespace

// One iteration is enough because the body itself loops over all the cycles.
BENCHMARK(BM_SegmentOpenFindReadClose)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteDeleteFilePeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveObservationFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
