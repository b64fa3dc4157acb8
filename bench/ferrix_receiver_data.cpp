// Speed of the receiver data file reader: walking and decoding a 200 MB file of measurement
// epochs (type 17, 12 dual-frequency satellites each) against a plain sequential read of the same
// file, the most any reader of it can do.
#include "BenchRawData.h"
#include "baseline-engine/observations/ephio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace ferrix_receiver_data_bench {

// Compares two ways through one generated file: decoding record after record by way of the header
// walk, and reading raw blocks. Both benchmarks get the path from dataFile, which writes the file
// on its first call, and both report the bytes they passed, so their throughputs compare directly.
constexpr std::size_t kFileBytes = 200u * 1024u * 1024u;

// One epoch record as the layouts give it.
std::vector<unsigned char> epochRecord(int epoch)
{
    std::vector<unsigned char> record;
    bench_raw_data::epochRecord(record, epoch * 1000.0, epoch);
    return record;
}

const std::string& dataFile()
{
    // The initialiser runs once, and both benchmarks ask for the path before their loop, so
    // writing the file is not timed.
    static std::string path = [] {
        char pattern[] = "/tmp/ferrix-dat-bench-XXXXXX";
        // mkdtemp fills in the X characters in place, so the pattern must be a writable array; if
        // it returns null the file goes straight into /tmp.
        const char* made = mkdtemp(pattern);
        std::string p = std::string(made ? made : "/tmp") + "/epochs.dat";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::size_t written = 0;
        // Whole records are written until the size is reached, so the file may pass 200 MiB by
        // less than one record; a failed open ends the loop at once.
        for (int epoch = 0; f && written < kFileBytes; ++epoch) {
            const std::vector<unsigned char> r = epochRecord(epoch);
            written += std::fwrite(r.data(), 1, r.size(), f);
        }
        if (f) std::fclose(f);
        std::atexit([] {
            std::remove(dataFile().c_str());
            rmdir(dataFile().substr(0, dataFile().rfind('/')).c_str());
        });
        return p;
    }();
    return path;
}

void WalkAndDecode(benchmark::State& state)
{
    const std::string& path = dataFile();
    EphioTable table;
    EphioRecord record;
    std::int64_t bytes = 0, records = 0;
    double check = 0.0;
    for (auto _ : state) {
        const int slot = table.open(path.c_str(), "r");
        std::int16_t type, subtype;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
            if (table.readRecord(slot, &record) != 0) state.SkipWithError("record not read");
            // Index 11 is the last of the record's 12 satellites; summing it keeps the decoded
            // data in use.
            check += record.r17.blocks[11].l2Phase;
            ++records;
        }
        // Taken before close, while the slot still refers to this file.
        bytes += table.position(slot);
        table.close(slot);
    }
    benchmark::DoNotOptimize(check);
    state.SetBytesProcessed(bytes);
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(WalkAndDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

void PlainRead(benchmark::State& state)
{
    const std::string& path = dataFile();
    std::vector<unsigned char> buffer(1 << 16);
    std::int64_t bytes = 0;
    unsigned sum = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
            bytes += static_cast<std::int64_t>(n);
            // One byte per block gives the read a used result without the cost of going through
            // the buffer.
            sum += buffer[n - 1];
        }
        std::fclose(f);
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace ferrix_receiver_data_bench

BENCHMARK_MAIN();
