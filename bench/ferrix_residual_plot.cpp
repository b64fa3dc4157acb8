// Time of one residual plot of 10,000 residuals drawn on the screen (rendered into its bitmap,
// shown every 100 points and copied), against its peer: one raw framed read of the same records.
// The file lies in TMPDIR (or /tmp). With FERRIX_PLOT_PNG set the screen rendering is written
// there as a PNG, with FERRIX_PLOT_PDF a printer rendering as a PDF page.
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace ferrix_residual_plot_bench {

// Number of satellite 12 records residualFile writes, and the base of the time spans in the
// solution head and in request; changing it moves the file and the plotted window together.
constexpr int kResiduals = 10000;

// An unset TMPDIR and an empty one both fall back to /tmp; without the test on *base an empty
// value would put the file in the root directory.
std::string path(const char* name)
{
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/" + name;
}

// Elapsed seconds as a double. The steady clock never steps back, so a clock adjustment during a
// run cannot give a negative time.
double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Overwrites the first two bytes of the record with the current version of its type, so R must
// begin with a 16-bit version field; callers may leave that field 0. The record is taken by value,
// so the stamp stays out of the caller's object. The image is scratch space for the framed write.
template <typename R>
void put(std::FILE* f, unsigned char* image, std::int16_t type, R record)
{
    *reinterpret_cast<std::int16_t*>(&record) = ssftrans_current_version(type);
    pfssf_write(f, image, SSF_MAX_DATA, type, &record, sizeof record);
}

// A static solution of 10,000 one-second epochs of satellite 12 (an outage of 300 epochs, an
// iono-free stretch and a spike above the scale) among a few residuals of satellite 5.
std::string residualFile()
{
    const std::string file = path("ferrix-residual-plot-bench.ssf");
    std::FILE* f = std::fopen(file.c_str(), "w+b");
    // The empty name is the failure signal that the benchmark tests before it draws anything.
    if (!f) return {};
    unsigned char image[SSF_MAX_DATA];
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 2000, 3600.0, 2000, 3600.0 + kResiduals, 1, 4, 5, 0, 2, 12, &head);
    solssf_write(f, image, SSF_MAX_DATA, SSF_SOLUTION, &head, sizeof head);
    SsfSolutionSummary sum{};
    sum.startWeek = 2000;
    sum.startSeconds = 3600;
    sum.interval = 1.0f;
    // Matches the two stage records written next; the residuals below refer to them as stage 0 and
    // 1.
    sum.stageCount = 2;
    put(f, image, SSF_SOLUTION_SUMMARY, sum);
    put(f, image, SSF_STAGE_STATS, SsfStageStats{0, 1, 1, 400, 150, 0.003f});
    put(f, image, SSF_STAGE_STATS, SsfStageStats{0, 6, 1, 400, 150, 0.004f});
    // A fixed seed gives the same noise on each run, so timings compare the same plot. The
    // unsigned product wraps modulo 2^32, which is well defined.
    std::uint32_t noise = 12345;
    // 300 more epochs than residuals, because the outage below skips 300: 10,300 - 300 leaves
    // 10,000 records of satellite 12.
    for (int e = 0; e < kResiduals + 300; ++e) {
        if (e >= 4000 && e < 4300) continue;
        noise = noise * 1664525u + 1013904223u;
        // The shift drops the low bits, which repeat quickly in a generator of this kind. The
        // remainder 0 to 999 becomes -0.5 to 0.499.
        const double jitter = ((noise >> 8) % 1000) / 1000.0 - 0.5;
        // At most about 0.006 + 0.002 = 0.008 in size, so the ordinary trace stays between the
        // limits -0.01 and 0.012 set in request; the 0.05 of epoch 2500 does not.
        float value = static_cast<float>(0.006 * std::sin(e / 700.0) + 0.004 * jitter);
        if (e == 2500) value = 0.05f;
        const std::uint8_t stage = e >= 7000 && e < 8000 ? 1 : 0;
        // The epoch number is stored in 16 bits; the largest here, 10,299, fits well below 65,535.
        put(f, image, SSF_RESIDUAL, SsfResidual{0, static_cast<std::uint16_t>(e), value, {1, 2, 3}, 12, stage});
        // Epochs 0 to 10,000 in steps of 500 are 21, but 4000 falls in the outage and was skipped
        // above, so 20 records of the other satellite are mixed in.
        if (e % 500 == 0) put(f, image, SSF_RESIDUAL, SsfResidual{0, static_cast<std::uint16_t>(e), 0.001f, {1, 2, 3}, 5, 0});
    }
    std::fclose(f);
    return file;
}

// Returns a new heap request whose unset fields are zero. The caller owns it and must hand it to
// ressum_free, on failed draws too.
ResidualPlotRequest* request(const std::string& file)
{
    auto* r = new ResidualPlotRequest{};
    std::snprintf(r->path, sizeof r->path, "%s", file.c_str());
    r->solution_ordinal = 1;
    r->satellite = 12;
    r->kind = 1;
    r->combination = 1;
    r->value_low = -0.01f;
    r->value_high = 0.012f;
    r->start = GpsTime{2000, {}, 3600.0};
    // 3600 + 10,300 = 13,900, one second past the last epoch at 13,899, so the window takes in the
    // stretch added for the outage.
    r->end = GpsTime{2000, {}, 3600.0 + kResiduals + 300};
    return r;
}

// Each output depends on its own environment variable, so none, one or both may be written. Each
// has its own request and device context and shares nothing with the timed screen.
void writeRenderings(const std::string& file)
{
    if (const char* png = std::getenv("FERRIX_PLOT_PNG")) {
        auto screen = std::make_shared<Bitmap>();
        screen->width = 860;
        screen->height = 320;
        screen->pixels.assign(static_cast<std::size_t>(screen->width * screen->height), 0x00FFFFFFu);
        CDC dc;
        dc.CreateFromDriver(gdi::MakeRasterDriver(screen));
        ResidualPlotRequest* req = request(file);
        // A draw that does not return 1 leaves no PNG behind; the request is freed on either path.
        if (ressum_draw(&dc, 10, 10, 310, req) == 1) {
            std::string error;
            if (!gdi::WritePng(*screen, png, &error)) std::fprintf(stderr, "PNG: %s\n", error.c_str());
        }
        ressum_free(req);
    }
    if (const char* pdf = std::getenv("FERRIX_PLOT_PDF")) {
        CDC dc;
        // The page is 215.9 by 279.4 mm, which is 8.5 by 11 inches.
        dc.CreateFromDriver(gdi::MakePdfDriver(215.9, 279.4, 300));
        ResidualPlotRequest* req = request(file);
        DOCINFO doc;
        doc.lpszDocName = "residuals";
        doc.lpszOutput = pdf;
        // The document has to open before its page, and the page has to end before the document is
        // closed.
        if (dc.StartDoc(&doc) > 0 && dc.StartPage() > 0) {
            ressum_draw(&dc, 150, 150, 1500, req);
            dc.EndPage();
            dc.EndDoc();
        }
        ressum_free(req);
    }
}

void ResidualPlotAgainstRawReads(benchmark::State& state)
{
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    const std::string file = residualFile();
    if (file.empty()) {
        state.SkipWithError("cannot make the file");
        return;
    }
    // Done ahead of the loop, so the optional pictures add nothing to the measured times.
    writeRenderings(file);
    auto screen = std::make_shared<Bitmap>();
    screen->width = 1000;
    screen->height = 400;
    screen->pixels.assign(static_cast<std::size_t>(screen->width * screen->height), 0x00FFFFFFu);
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(screen));
    double plotSeconds = 0, rawSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        // A new request for each iteration: the first draw is timed as the plot and the second,
        // with the same request, as the copy. Reusing a request across iterations would let an
        // earlier draw affect the plot time.
        ResidualPlotRequest* req = request(file);
        auto start = std::chrono::steady_clock::now();
        if (ressum_draw(&dc, 0, 0, 300, req) != 1) {
            ressum_free(req);
            state.SkipWithError("the plot failed");
            return;
        }
        plotSeconds += since(start);
        start = std::chrono::steady_clock::now();
        ressum_draw(&dc, 0, 0, 300, req);
        copySeconds += since(start);
        ressum_free(req);
        // Opened before the clock starts and closed after it stops, so the raw figure holds the
        // reads alone.
        std::FILE* f = std::fopen(file.c_str(), "rb");
        start = std::chrono::steady_clock::now();
        unsigned char image[SSF_MAX_DATA];
        std::int16_t type = 0, length = 0;
        long read = 0;
        while (ssf_read_record(f, image, sizeof image, &type, &length) == 0) ++read;
        rawSeconds += since(start);
        std::fclose(f);
        // Keeps the count observable, so the compiler cannot treat the counting as dead work.
        benchmark::DoNotOptimize(read);
    }
    std::remove(file.c_str());
    const double n = static_cast<double>(state.iterations());
    state.counters["plot_ms"] = 1000.0 * plotSeconds / n;
    state.counters["copy_ms"] = 1000.0 * copySeconds / n;
    state.counters["raw_read_ms"] = 1000.0 * rawSeconds / n;
    // The iteration count cancels, so the totals can be divided directly; 3.0 would mean the plot
    // takes three times as long as the raw read.
    state.counters["plot_over_raw"] = plotSeconds / rawSeconds;
}
// With a fixed iteration count the library makes no trial calls to find one, so the file is not
// rebuilt for them.
BENCHMARK(ResidualPlotAgainstRawReads)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace ferrix_residual_plot_bench

BENCHMARK_MAIN();
