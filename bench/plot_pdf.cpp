// Plotting a plan of 100,000 entities (50,000 points and 50,000 two-vertex lines on two layers)
// to the PDF printer with a planform of frame, labels, scale bar, north arrow and a clip of two
// nested rings. Reports the time of a whole plot and the size of the PDF written.
#include "framework/plan/tPlanView.h"
#include "desktop/plot/tPlotSettings.h"
#include "engine/base/tOSDirectory.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/win/Printers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kPlanform =
    "[Planform]\nName=Bench\n[Plan Window]\nOrigin=(10,-10)\nBest Fit=(10,10,200,287)\n"
    "Clip=(10,10)(200,10)(200,287)(10,287):(80,100)(130,100)(130,150)(80,150)\n"
    "[Frame]\nLine 1=(5,5)(205,5)(205,292)(5,292)(5,5)\nNorth Arrow=(180,30),15,North Arrow\n"
    "Scale Bar=(20,255,120,280)\n[Text Labels]\nText 1=(20,15),Scale [Plot.Scale]\n";

void PlotToPdf(benchmark::State& state)
{
    const fs::path home = fs::temp_directory_path() / ("bench-plot-" + std::to_string(getpid()));
    fs::create_directories(home / "System");
    setenv("CORVANE_HOME", (home / "registry").c_str(), 1);
    tOSDirectory::Initialise(tString((home / "brannock").c_str()));
    if (FILE* f = std::fopen((home / "System" / "bench.frm").c_str(), "wb")) {
        std::fputs(kPlanform, f);
        std::fclose(f);
    }
    const std::string output = (home / "plot.pdf").string();
    win::AddPrinter({"Bench PDF", "PDF", output, "A4", 300});
    tPlotPrinter::Reset();

    tDorxQuastelDrawing model;
    tMapLayer first(&model, 1), second(&model, 2);
    model.SetLayer(1, &first);
    model.SetLayer(2, &second);
    std::uint32_t seed = 4242;
    const auto next = [&seed](double range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) * range;
    };
    for (int i = 0; i < 100000; ++i) {
        tQuastelEntity e;
        e.layer = 1 + i % 2;
        e.colour = 0;
        const double x = next(190), y = next(277);
        if (i % 2) {
            e.kind = tQuastelEntity::Line;
            e.coords = {{x, y}, {x + next(10) - 5, y + next(10) - 5}};
        } else {
            e.kind = tQuastelEntity::Point;
            e.coords = {{x, y}};
        }
        model.AddEntity(e);
    }
    tArtistView view(&model);
    double bytes = 0;
    for (auto _ : state) {
        tPlotSettings settings;
        settings.planform.Open("bench.frm");
        settings.scale = 0.001;
        settings.rotation = 0;
        settings.originX = settings.originY = 0;
        settings.SetPlanView(&view);
        if (!settings.Plot("bench")) state.SkipWithError("the plot failed");
        bytes = static_cast<double>(fs::file_size(output));
    }
    state.counters["pdf_bytes"] = bytes;
    state.counters["entities"] = 100000;
    win::DeletePrinter("Bench PDF");
    fs::remove_all(home);
}

}  // namespace

BENCHMARK(PlotToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
