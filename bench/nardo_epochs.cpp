// The observables database engine against SQLite (the peer): one million epoch records of 34
// bytes under 20 observation files, created with their time key and connected to their file, the
// database closed (its image written), reopened and walked file by file; the peer inserts the same
// images through a prepared INSERT in one transaction and selects them back. The counter "of peer"
// of the engine's case is its rate divided by the peer's in processor time, measured in the same
// run; run both, in this order.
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
#include <vector>

namespace {

// Both cases build the same records with epochImage and measure the whole cycle, from opening the
// database to the final close, in processor time. The engine's case binds its files in
// openSession, creates the owners, deals the epochs out among them, then closes and reopens within
// one task and walks the members of each owner. The owner addresses saved before the close are
// used again after it. The peer must run first, because it leaves the rate that the engine's case
// is divided by.
constexpr long kEpochs = 1000000;
constexpr int kOwners = 20;

// Processor time of the whole process, so waiting for the disk does not count. Subtract two
// readings to get a duration.
double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Both cases use the same folder name; each removes the folder at its end and the next creates it
// again.
std::filesystem::path benchFolder()
{
    auto p = std::filesystem::temp_directory_path() / ("nardo_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
}

// The image of epoch i: week and milliseconds at the front, the rest filled from i.
void epochImage(long i, std::uint8_t* image)
{
    const std::int16_t week = 1590;
    // Twenty successive epochs, one for each owner, share a time: i = 0 to 19 give 0 ms, 20 to 39
    // give 1000. Within one owner the times rise strictly, up to 49,999,000 ms.
    const std::uint32_t ms = static_cast<std::uint32_t>(i / kOwners) * 1000u;
    // The fill has to come first, as the week and time then overwrite the first six bytes. It uses
    // the low byte of i, so i = 300 fills with 44.
    std::memset(image, static_cast<int>(i & 0xFF), 34);
    std::memcpy(image, &week, 2);
    std::memcpy(image + 2, &ms, 4);
}

void check(int rc, const char* what)
{
    if (rc != 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(rc));
}

// The order is fixed: begin the task, bind the files, name the activity file, then open. The
// caller keeps the task and ends it.
void openSession(NardoTask& task, const std::filesystem::path& folder)
{
    check(nardo_begin_task(&task), "begin");
    const char* suffixes[] = {"d01", "d02", "k01", "d11", "d12", "k11", "k12"};
    // The position in the list is the file number passed to the bind: 0 is bench.d01 and 6 is
    // bench.k12. The path string lives only until the call returns.
    for (int i = 0; i < 7; ++i) check(nardo_bind_file("mcdb027", i, (folder / "bench.").string().append(suffixes[i]).c_str(), &task), "bind");
    check(nardo_activity_file((folder / "bench.taf").c_str(), &task), "activity");
    check(nardo_open("mcdb027", "o", &task), "open");
}

double gPeerRate = 0;

void BM_SqliteInsertSelectPeer(benchmark::State& state)
{
    const auto folder = benchFolder();
    double seconds = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        std::filesystem::remove(folder / "peer.db");
        const double start = cpuSeconds();
        sqlite3* db = nullptr;
        if (sqlite3_open((folder / "peer.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
        // No rollback journal and no flushing to disk. The page size has to be set before the
        // table is created to take effect.
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=8192;"
                         "CREATE TABLE epoch(address INTEGER PRIMARY KEY, owner INTEGER NOT NULL, image BLOB NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO epoch(address, owner, image) VALUES(?1, ?2, ?3)", -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::uint8_t image[34];
        for (long i = 0; i < kEpochs; ++i) {
            epochImage(i, image);
            // Rising keys from 1 to 1,000,000 let each insert append at the end of the table.
            sqlite3_bind_int64(st, 1, i + 1);
            sqlite3_bind_int(st, 2, static_cast<int>(i % kOwners));
            // SQLite reads the image in place during the step, so the buffer may be refilled only
            // after that.
            sqlite3_bind_blob(st, 3, image, 34, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("insert");
            sqlite3_reset(st);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error("commit");
        sqlite3_finalize(st);
        sqlite3_close(db);
        sqlite3_open((folder / "peer.db").c_str(), &db);
        // Rows come back in address order, which mixes the owners, whereas the engine's case reads
        // one owner at a time.
        sqlite3_prepare_v2(db, "SELECT owner, image FROM epoch", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) sum += static_cast<const std::uint8_t*>(sqlite3_column_blob(st, 1))[2];
        sqlite3_finalize(st);
        sqlite3_close(db);
        seconds += cpuSeconds() - start;
    }
    benchmark::DoNotOptimize(sum);
    std::filesystem::remove_all(folder);
    gPeerRate = static_cast<double>(kEpochs) * static_cast<double>(state.iterations()) / seconds;
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kEpochs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_NardoCreateCloseReopenWalk(benchmark::State& state)
{
    const auto folder = benchFolder();
    double seconds = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        // On the first iteration the files do not exist yet; remove then returns false without
        // throwing.
        for (const char* s : {"bench.d01", "bench.taf"}) std::filesystem::remove(folder / s);
        const double start = cpuSeconds();
        NardoTask task{nullptr};
        openSession(task, folder);
        std::uint8_t image[34] = {};
        NardoAddress owners[kOwners];
        for (auto& owner : owners) {
            check(nardo_create(10000, std::vector<std::uint8_t>(322).data(), 0, &task), "file");
            check(nardo_connect(20000, 0, &task), "connect file");
            // Taken right after the create, while the new record is still the current one.
            check(nardo_current_address(&owner, 0, &task), "address");
        }
        for (long i = 0; i < kEpochs; ++i) {
            epochImage(i, image);
            // Neighbouring epochs belong to different owners, so the owner is set again before
            // each connect: i = 21 goes to owners[1].
            check(nardo_set_owner(20001, owners[i % kOwners], 0, &task), "owner");
            check(nardo_create(10001, image, 0, &task), "create");
            check(nardo_connect(20001, 0, &task), "connect");
        }
        // The same task is reopened without binding the files again.
        check(nardo_close(&task), "close");
        check(nardo_open("mcdb027", "o", &task), "reopen");
        long seen = 0;
        for (NardoAddress owner : owners) {
            check(nardo_set_owner(20001, owner, 0, &task), "owner");
            // Any nonzero code ends the loop, whether the set is finished or a call failed. The
            // count of epochs seen, checked after the walk, catches one that stopped early.
            for (int rc = nardo_first_member(20001, 0, &task); rc == 0; rc = nardo_next_member(20001, 0, &task)) {
                check(nardo_read(image, 0, &task), "read");
                sum += image[2];
                ++seen;
            }
        }
        check(nardo_end_task(&task), "end");
        if (seen != kEpochs) throw std::runtime_error("walk");
        seconds += cpuSeconds() - start;
    }
    benchmark::DoNotOptimize(sum);
    std::filesystem::remove_all(folder);
    const double rate = static_cast<double>(kEpochs) * static_cast<double>(state.iterations()) / seconds;
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kEpochs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Without the peer's run there is nothing to divide by, and the counter is left out.
    if (gPeerRate > 0) state.counters["of peer"] = rate / gPeerRate;
}

} // namespace

BENCHMARK(BM_SqliteInsertSelectPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NardoCreateCloseReopenWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
