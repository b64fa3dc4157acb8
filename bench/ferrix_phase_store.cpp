// Speed of the phase store file: a store of 40 files x 32 satellites x 3 slots with 20 spans each
// (one ambiguity record per span and one slip per gap) written and read back, against a plain
// copy of the same file (fread into memory, fwrite out and fsync, as the store's write does). The files lie in TMPDIR (or /tmp).
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_io.h"
#include "baseline-engine/phase/ph_map.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace ferrix_phase_store_bench {

// Fills the phase store once, then in each iteration times writing it, reading it back, and
// copying the written file by plain reads and writes. Destroying the store after the write and
// reading it back leaves the next iteration a store to write. The counters turn the summed times
// into MB/s.
std::string path(const char* name)
{
    // An empty TMPDIR counts as unset, otherwise the files would land in the root folder.
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/" + name;
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill()
{
    ph_create(40);
    for (int file = 1; file <= 40; ++file)
        for (std::int16_t sv = 1; sv <= 32; ++sv)
            for (std::int16_t slot = 0; slot < 3; ++slot) {
                PhaseMap* map = ph_store_map(file, 0, 0, slot, sv, 0);
                for (int s = 0; s < 20; ++s) {
                    // Spans run 500 s and start 600 s apart, so 100 s stay free between
                    // neighbours: s = 1 covers 600 to 1100 and s = 2 starts at 1200.
                    GpsTime a{2300, {}, 600.0 * s}, b{2300, {}, 600.0 * s + 500};
                    ph_map_append_span(map, slot, &a, &b, 501, 0);
                    SpanAmbiguity* amb = ph_span_ambiguity(map->tail, static_cast<std::int16_t>(slot + 1), 1);
                    amb->slot[0].estimate = s * 0.5;
                    // A span without a gap before it gets no slip; calloc leaves the fields not
                    // set here at zero.
                    if (MapGap* g = map->tail->gap_before) {
                        auto* slip = static_cast<GapSlip*>(std::calloc(1, sizeof(GapSlip)));
                        slip->observable = static_cast<std::int16_t>(slot + 1);
                        slip->slot[0] = SlipSlot{2.0, 0.1, 1};
                        g->slips = slip;
                    }
                }
            }
}

void StoreFileAgainstCopy(benchmark::State& state)
{
    const std::string file = path("ferrix-phase-store-bench.atd");
    const std::string copy = path("ferrix-phase-store-bench-copy.atd");
    fill();
    double seconds[4] = {};
    double megabytes = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (ph_store_write(file.c_str()) != 0) {
            state.SkipWithError("write failed");
            return;
        }
        seconds[0] += since(start);
        // Falls between the two timed steps, so its cost counts in neither, and the read starts
        // without the old contents.
        ph_destroy();
        start = std::chrono::steady_clock::now();
        if (ph_store_read(file.c_str()) != 0) {
            state.SkipWithError("read failed");
            return;
        }
        seconds[1] += since(start);

        start = std::chrono::steady_clock::now();
        std::FILE* in = std::fopen(file.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        const long size = std::ftell(in);
        std::fseek(in, 0, SEEK_SET);
        std::vector<char> bytes(static_cast<std::size_t>(size));
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
        std::fclose(in);
        seconds[2] += since(start);
        start = std::chrono::steady_clock::now();
        std::FILE* out = std::fopen(copy.c_str(), "wb");
        std::fwrite(bytes.data(), 1, got, out);
        // fflush hands stdio's buffer to the kernel first, because fsync only covers what has
        // reached the descriptor.
        std::fflush(out);
        fsync(fileno(out));  // the store's write is flushed to the disk too
        std::fclose(out);
        seconds[3] += since(start);
        megabytes = static_cast<double>(size) / 1e6;
        benchmark::DoNotOptimize(bytes.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = megabytes;
    // The seconds are totals over all iterations, so the size is multiplied by their number: 10 MB
    // five times in 0.5 s gives 100 MB/s.
    state.counters["write_MBps"] = megabytes * n / seconds[0];
    state.counters["read_MBps"] = megabytes * n / seconds[1];
    state.counters["copy_read_MBps"] = megabytes * n / seconds[2];
    state.counters["copy_write_MBps"] = megabytes * n / seconds[3];
    // Dividing by the summed times gives the rate of the whole copy: 200 MB/s in and 50 MB/s out
    // make 40 MB/s.
    state.counters["copy_MBps"] = megabytes * n / (seconds[2] + seconds[3]);
    ph_destroy();
    std::remove(file.c_str());
    std::remove(copy.c_str());
}
BENCHMARK(StoreFileAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace ferrix_phase_store_bench

BENCHMARK_MAIN();
