// Speed of the residual readers of the baseline reports: every residual of a solution of 10,000
// epochs and 12 satellites (two observables, 240,000 records) read satellite by satellite through
// the residual series, against the engine's cursor alone over the same file in the same run; and
// the drawing of one satellite's plot of 10,000 residuals into a bitmap. The file lies in TMPDIR
// (or /tmp).
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline/plots/tResidualPlot.h"
#include "baseline/readers/tResultReaders.h"
#include "platform/gdi/CDC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace solvane_residual_series_bench {

constexpr int kEpochs = 10000;
// Epochs are narrowed to 16 bits and satellites to 8 bits in the residual records, so these
// constants must stay within 65,536 and 255, or the numbers wrap round.
constexpr int kSatellites = 12;

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Stamps the format version into the first two bytes of the record and writes it. The record is
// taken by value, so the caller's copy keeps its own first field. Each type passed here must begin
// with a 16-bit version, which is why the initialisers below give 0 in that place.
template <typename R>
void put(std::FILE* f, unsigned char* image, int size, std::int16_t type, R record)
{
    *reinterpret_cast<std::int16_t*>(&record) = ssftrans_current_version(type);
    pfssf_write(f, image, size, type, &record, sizeof record);
}

// Writes the head records first and the residuals after them, and returns the path, or an empty
// string if the file cannot be opened. The name is fixed, so each benchmark writes the file anew
// and removes it when done; two runs at once in the same folder would disturb each other.
std::string residualFile()
{
    // TMPDIR set to an empty string counts as unset; otherwise the path would begin at the root
    // folder.
    const char* base = std::getenv("TMPDIR");
    const std::string file = std::string(base && *base ? base : "/tmp") + "/solvane-residual-series-bench.ssf";
    std::FILE* f = std::fopen(file.c_str(), "w+b");
    if (!f) return {};
    static unsigned char image[SSF_MAX_DATA];
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 2000, 0.0, 2000, kEpochs * 1.0, 1, 4, 5, 0, 2, 4, &head);
    solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head);
    SsfSolutionStats stats{};
    solssf_fill_stats(1.0, 1, 3, 500, 200, 0.004, 10.0, 3.5, 0.0, &stats);
    solssf_write(f, image, sizeof image, SSF_SOLUTION_STATS, &stats, sizeof stats);
    SsfSolutionSummary sum{};
    sum.solutionType = 7;
    sum.startWeek = 2000;
    sum.endWeek = 2000;
    // With an interval of one second, the end in seconds equals the number of epochs. A change of
    // interval has to be made here, in the solution head and in the cursor call further down.
    sum.endSeconds = kEpochs;
    sum.interval = 1.0f;
    sum.stageCount = 2;
    put(f, image, sizeof image, SSF_SOLUTION_SUMMARY, sum);
    // Two stage records match the stageCount of 2 above and the stages 0 and 1 given to the
    // residuals.
    put(f, image, sizeof image, SSF_STAGE_STATS, SsfStageStats{0, 1, 4, 400, 150, 0.003f});
    put(f, image, sizeof image, SSF_STAGE_STATS, SsfStageStats{0, 6, 6, 400, 150, 0.004f});
    // The records run by epoch, then satellite, then stage, so one satellite owns 2 of every 24
    // records, spread over the whole file. The values repeat in a pattern between -0.008 and
    // 0.008: epoch 3 of satellite 5 gives 15 % 17 - 8 = 7, thus 0.007.
    for (int e = 0; e < kEpochs; ++e)
        for (int s = 1; s <= kSatellites; ++s)
            for (std::uint8_t stage : {0, 1})
                put(f, image, sizeof image, SSF_RESIDUAL,
                    SsfResidual{0, static_cast<std::uint16_t>(e), 0.001f * ((e * s) % 17 - 8), {1, 2, 3},
                                static_cast<std::uint8_t>(s), stage});
    std::fclose(f);
    return file;
}

void SeriesAgainstTheEngineCursor(benchmark::State& state)
{
    const std::string file = residualFile();
    const tResidualStats stats(file.c_str(), 1, 1);
    // A failed write shows as an empty name, and a file without a usable solution as a position
    // below 1. Both end the benchmark before its loop.
    if (file.empty() || stats.position < 1) {
        state.SkipWithError("cannot make the file");
        return;
    }
    double seriesSeconds = 0, cursorSeconds = 0;
    long bySeries = 0, byCursor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The counts start again in each pass, so the counters show the residuals of one pass,
        // while the seconds add up over all passes and are divided by their number.
        bySeries = 0;
        for (int s = 1; s <= kSatellites; ++s) {
            tResidualSeries series = stats.SeriesForSV(s);
            // A satellite whose series does not open adds nothing, which shows as a gap between
            // the two residual counters.
            if (!series.Open()) continue;
            FerrixResidualCursor* cursor = series.First();
            FerrixResidual r{};
            while (series.Next(cursor, r)) ++bySeries;
        }
        seriesSeconds += since(start);
        start = std::chrono::steady_clock::now();
        byCursor = 0;
        for (int s = 1; s <= kSatellites; ++s) {
            // The file is opened and closed for every satellite, and that time counts for the
            // cursor too. Position and observables come from stats, so both sides read the same
            // solution.
            std::FILE* f = ferrix_OpenFile(file.c_str(), "rb");
            FerrixResidualCursor* c = ferrix_FirstResidualPosition(f, stats.position, s, stats.observableA,
                                                                   stats.observableB, 2000, 0.0, 1.0);
            FerrixResidual r{};
            while (ferrix_NextResidual(&c, &r)) ++byCursor;
            ferrix_CloseFile(f);
        }
        cursorSeconds += since(start);
    }
    std::remove(file.c_str());
    const double n = static_cast<double>(state.iterations());
    state.counters["series_s"] = seriesSeconds / n;
    state.counters["cursor_s"] = cursorSeconds / n;
    // A ratio of the two sums, so the number of passes cancels out; above 1 the series is the
    // slower one.
    state.counters["series_over_cursor"] = seriesSeconds / cursorSeconds;
    state.counters["residuals"] = static_cast<double>(bySeries);
    state.counters["cursor_residuals"] = static_cast<double>(byCursor);
}
BENCHMARK(SeriesAgainstTheEngineCursor)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlotOfTenThousandResiduals(benchmark::State& state)
{
    const std::string file = residualFile();
    const tResidualStats stats(file.c_str(), 1, 1);
    if (file.empty() || stats.position < 1) {
        state.SkipWithError("cannot make the file");
        return;
    }
    tResultPlotSettings settings;
    settings.span = stats.span;
    settings.epochInterval = stats.epochInterval;
    settings.valueMaximum = stats.maximumResidual;
    settings.valueMinimum = stats.minimumResidual;
    int count = 0;
    for (auto _ : state) {
        // The series, the plot and the bitmap are made in the loop, so the time covers reading
        // satellite 5 as well as drawing it.
        tResidualPlot plot(settings, stats.SeriesForSV(5));
        CBitmap bitmap;
        plot.Draw(bitmap);
        count = plot.Count();
    }
    std::remove(file.c_str());
    state.counters["residuals"] = count;
}
BENCHMARK(PlotOfTenThousandResiduals)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace solvane_residual_series_bench

BENCHMARK_MAIN();
