// Speed of the block-cached record file: 1,000,000 records of 624 bytes (an epoch record of the
// observation manager with 8 slots) appended, then read back twice in order, against fwrite and
// fread of the same bytes in 32 KB blocks. MB/s of each pass; the file lies in TMPDIR (or /tmp).
#include "baseline-engine/observations/bfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ferrix_bfile_bench {

// Compares the throughput of the record file with plain stdio on the same 624 MB of data. Each
// benchmark makes one write pass and two read passes, timing each pass itself and reporting MB/s
// as counters. Both fill their records through the same function, so the cost of making the data
// is part of both write times. The first bytes read are summed only to keep the reads in use.
constexpr int kRecords = 1000000;
constexpr int kSize = 624;

std::string path(const char* name)
{
    // An unset and an empty TMPDIR both fall back to /tmp.
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/" + name;
}

void Fill(std::vector<unsigned char>& r, int i)
{
    // Only the first four bytes and the last one change from record to record; the rest stay zero
    // from the vector's construction. Record 1000 ends in 232, the low byte of its number.
    std::memcpy(r.data(), &i, sizeof i);
    r[kSize - 1] = static_cast<unsigned char>(i);
}

void BFileAppendThenReadTwice(benchmark::State& state)
{
    const std::string file = path("ferrix-bfile-bench.obs");
    std::vector<unsigned char> r(kSize);
    double seconds[3] = {};
    long long sum = 0;
    for (auto _ : state) {
        // The file is written and then read through this one handle, hence a mode that allows
        // both.
        BFile* f = bfile_open(file.c_str(), kSize, 1000, "w+b");
        if (!f) {
            state.SkipWithError("cannot make the file");
            return;
        }
        for (int pass = 0; pass < 3; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kRecords; ++i) {
                if (pass == 0) {
                    Fill(r, i);
                    // SkipWithError marks the run as failed but does not leave the loops, so the
                    // remaining records are still attempted.
                    if (bfile_write(f, i, r.data()) != 0) state.SkipWithError("write failed");
                } else {
                    if (bfile_read(f, i, r.data()) != 0) state.SkipWithError("read failed");
                    sum += r[0];
                }
            }
            // Each iteration overwrites these times, so the counters describe the last one; the
            // registration asks for just one. The file is closed after the last pass, so closing
            // is in none of the three times.
            seconds[pass] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        bfile_close(f, 1);
    }
    benchmark::DoNotOptimize(sum);
    // 1,000,000 * 624 / 1e6 = 624, in decimal megabytes.
    const double mb = static_cast<double>(kRecords) * kSize / 1e6;
    state.counters["append_MBps"] = mb / seconds[0];
    state.counters["read1_MBps"] = mb / seconds[1];
    state.counters["read2_MBps"] = mb / seconds[2];
}
BENCHMARK(BFileAppendThenReadTwice)->Unit(benchmark::kMillisecond)->Iterations(1);

// The physical limit here: the same bytes through stdio in 32 KB blocks (52 records a block).
void StdioBlocks(benchmark::State& state)
{
    const std::string file = path("ferrix-bfile-bench.raw");
    // Rounds down to whole records: 52 * 624 = 32448 bytes, so a block is slightly under 32 KB.
    constexpr int perBlock = 32768 / kSize;
    std::vector<unsigned char> block(static_cast<std::size_t>(perBlock) * kSize);
    double seconds[3] = {};
    long long sum = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            // Reopened for each pass, so both reads start at the beginning of the file.
            std::FILE* f = std::fopen(file.c_str(), pass == 0 ? "wb" : "rb");
            if (!f) {
                state.SkipWithError("cannot open the file");
                return;
            }
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kRecords; i += perBlock) {
                // The last block is short: 19230 full blocks hold 999960 records, which leaves 40.
                const int n = std::min(perBlock, kRecords - i);
                if (pass == 0) {
                    // A new zeroed record for each block; its filling and the copy into the block
                    // count towards the write time.
                    std::vector<unsigned char> r(kSize);
                    for (int k = 0; k < n; ++k) {
                        Fill(r, i + k);
                        std::memcpy(block.data() + static_cast<std::size_t>(k) * kSize, r.data(), kSize);
                    }
                    std::fwrite(block.data(), kSize, static_cast<std::size_t>(n), f);
                } else {
                    // A count below n means an early end of file or a read error, and either marks
                    // the run as failed.
                    if (std::fread(block.data(), kSize, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n))
                        state.SkipWithError("short read");
                    sum += block[0];
                }
            }
            // Closed before the clock is read, so flushing what stdio still buffers counts towards
            // the write pass.
            std::fclose(f);
            seconds[pass] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    std::remove(file.c_str());
    benchmark::DoNotOptimize(sum);
    const double mb = static_cast<double>(kRecords) * kSize / 1e6;
    state.counters["write_MBps"] = mb / seconds[0];
    state.counters["read1_MBps"] = mb / seconds[1];
    state.counters["read2_MBps"] = mb / seconds[2];
}
BENCHMARK(StdioBlocks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace ferrix_bfile_bench

BENCHMARK_MAIN();
