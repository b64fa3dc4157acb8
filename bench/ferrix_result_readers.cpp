// Speed of the residual walk: a solution of 100,000 residual records (one satellite of four and
// two stages of three taken) walked through the exported residual cursor against a loop of raw
// framed reads over the same records. The file lies in TMPDIR (or /tmp).
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/phase/ssf.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ferrix_result_readers_bench {

// Used for writing the file and again as the numerator of both rates, so the two must stay tied to
// this constant.
constexpr int kResiduals = 100000;

std::string path(const char* name)
{
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/" + name;
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes one solution head, one statistics record and then the residuals in an unbroken run, which
// the raw loop relies on because it stops at the first record of another type. Returns an empty
// name if the file cannot be created.
std::string residualFile()
{
    const std::string file = path("ferrix-result-readers-bench.ssf");
    std::FILE* f = std::fopen(file.c_str(), "w+b");
    if (!f) return {};
    unsigned char image[SSF_MAX_DATA];
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 2000, 0.0, 2000, 86400.0, 1, 4, 5, 0, 2, 4, &head);
    solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head);
    SsfSolutionStats stats{};
    solssf_fill_stats(1.0, 1, 3, 500, 200, 0.004, 10.0, 3.5, 0.0, &stats);
    solssf_write(f, image, sizeof image, SSF_SOLUTION_STATS, &stats, sizeof stats);
    for (int i = 0; i < kResiduals; ++i) {
        // Twelve records in a row share an epoch number. As 4 and 3 have no common factor, those
        // twelve hold each pairing of satellite 1 to 4 with stage 0 to 2 once: i = 5 gives
        // satellite 2, stage 2. One satellite in two stages is thus two records of twelve. The
        // last epoch number, 99,999 / 12 = 8333, fits its 16 bits.
        SsfResidual r{0, static_cast<std::uint16_t>(i / 12), 0.001f * (i % 17), {1, 2, 3},
                      static_cast<std::uint8_t>(1 + i % 4), static_cast<std::uint8_t>(i % 3)};
        pfssf_write(f, image, sizeof image, SSF_RESIDUAL, &r, sizeof r);
    }
    std::fclose(f);
    return file;
}

void ResidualCursorAgainstRawReads(benchmark::State& state)
{
    const std::string file = residualFile();
    if (file.empty()) {
        state.SkipWithError("cannot make the file");
        return;
    }
    double cursorSeconds = 0, rawSeconds = 0;
    // Declared outside the loop so that the counts of the last iteration can be reported; both are
    // reset in each pass.
    long delivered = 0, read = 0;
    for (auto _ : state) {
        FerrixResidualStats stats{};
        // The file offset of the first residual, negative on failure. The cursor and the raw loop
        // both start from it, so they cover the same records.
        const long first = ferrix_GetResidualStats(file.c_str(), 1, 1, &stats);
        std::FILE* f = ferrix_OpenFile(file.c_str(), "rb");
        if (first < 0 || !f) {
            state.SkipWithError("no residuals");
            return;
        }
        // Started before the cursor is made, so its creation counts as part of the walk.
        auto start = std::chrono::steady_clock::now();
        FerrixResidualCursor* c = ferrix_FirstResidualPosition(f, first, 1, 0, 1, 2000, 0.0, 1.0);
        FerrixResidual r{};
        delivered = 0;
        while (ferrix_NextResidual(&c, &r)) ++delivered;
        cursorSeconds += since(start);
        // The cursor walk has moved the position of the shared stream; without this seek the raw
        // loop would not start at the first residual. It is done before the clock restarts.
        std::fseek(f, first, SEEK_SET);
        start = std::chrono::steady_clock::now();
        unsigned char image[SSF_MAX_DATA];
        std::int16_t type = 0, length = 0;
        read = 0;
        while (ssf_read_record(f, image, sizeof image, &type, &length) == 0 && type == SSF_RESIDUAL) ++read;
        rawSeconds += since(start);
        ferrix_CloseFile(f);
    }
    std::remove(file.c_str());
    const double n = static_cast<double>(state.iterations());
    // Counts the records in the file, not those delivered, so the figure is a scanning rate
    // comparable with the raw one.
    state.counters["cursor_records_per_s"] = kResiduals * n / cursorSeconds;
    state.counters["raw_records_per_s"] = kResiduals * n / rawSeconds;
    // Cursor rate over raw rate, which reduces to the inverse ratio of the times: 2 s of raw reads
    // against 4 s of cursor gives 0.5, half the raw speed.
    state.counters["rate_ratio"] = rawSeconds / cursorSeconds;
    state.counters["delivered"] = static_cast<double>(delivered);
    state.counters["read"] = static_cast<double>(read);
}
BENCHMARK(ResidualCursorAgainstRawReads)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace ferrix_result_readers_bench

BENCHMARK_MAIN();
