// The grid tool's EGM96 converter: the 15' text grid (721 x 1441 numbers, about 10 MB) into a grid
// file, written once to a temporary folder and converted on each iteration.
#include "gridtool/app/ProgressModel.h"
#include "gridtool/convert/GridConverters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Egm96Input {
    std::string folder, text, grid;
    Egm96Input()
    {
        char templ[] = "/tmp/bench-egm96-XXXXXX";
        folder = ::mkdtemp(templ);
        text = folder + "/WW15MGH.GRD";
        grid = folder + "/EGM96.GGF";
        std::FILE* f = std::fopen(text.c_str(), "wb");
        std::fprintf(f, " -90.000000   90.000000     .000000  360.000000     .250000     .250000\n\n");
        for (int r = 0; r < 721; ++r) {
            for (int c = 0; c < 1441; ++c)
                std::fprintf(f, "%9.3f%s", 30 * std::sin(r * 0.01) * std::cos(c * 0.013), c % 8 == 7 || c == 1440 ? "\n" : "");
            std::fprintf(f, "\n");
        }
        std::fclose(f);
    }
    ~Egm96Input()
    {
        std::remove(text.c_str());
        std::remove(grid.c_str());
        ::rmdir(folder.c_str());
    }
};

void BM_ConvertEgm96(benchmark::State& state)
{
    static Egm96Input input;
    drummel::ProgressModel progress;
    for (auto _ : state) {
        drummel::ConvertOutcome o = drummel::ConvertEgm96Grid(input.text, input.grid, "EGM96", progress);
        if (!o.ok)
            state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations() * 721 * 1441);
}
BENCHMARK(BM_ConvertEgm96)->Unit(benchmark::kMillisecond);

// The peer: the least any converter does with this file, reading every number with strtod and
// writing the floats with one fwrite, no checks.
void BM_PeerStrtodAndWrite(benchmark::State& state)
{
    static Egm96Input input;
    for (auto _ : state) {
        std::FILE* in = std::fopen(input.text.c_str(), "rb");
        std::string all;
        char buf[1 << 16];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
            all.append(buf, n);
        std::fclose(in);
        std::vector<float> values;
        values.reserve(721 * 1441 + 6);
        const char* p = all.c_str();
        char* end = nullptr;
        for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
            values.push_back(static_cast<float>(v));
            p = end;
        }
        std::FILE* out = std::fopen(input.grid.c_str(), "wb");
        std::fwrite(values.data(), 4, values.size(), out);
        std::fclose(out);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * 721 * 1441);
}
BENCHMARK(BM_PeerStrtodAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
