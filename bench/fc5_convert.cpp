// Topcon FC-5 files of 10,000 and 100,000 lines converted into a data collector file by the
// Topcon reader: each size's time per line, and the 100,000-line file's time per line over the
// 10,000-line file's in the same run ("x 10k"; 1 is a reader linear in the file). Two kinds of
// file: lines of shots as an instrument writes them (a set-up every thousand lines), and lines of
// 16 blanks, whose field never ends (the reader carries it from line to line to the end). Wall
// time.
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/TopconRead.h"
#include "platform/mfc/Prompter.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path Folder() { return BenchScratchFolder("fc5"); }

// kind 0: shots; kind 1: blank lines.
std::string Input(int kind, long lines)
{
    const std::string path = (Folder() / ("job" + std::to_string(kind) + "_" + std::to_string(lines))).string();
    if (std::filesystem::exists(path)) return path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < lines; ++i) {
        char line[160];
        if (kind == 1)
            std::snprintf(line, sizeof line, "%16s\r\n", "");
        else if (i == 0)
            std::snprintf(line, sizeof line, "_!JOB_#4711_$01-02-03CCCC\r\n");
        else if (i % 1000 == 1)
            std::snprintf(line, sizeof line, "_'S%ld_(C_)1.540_CCCC\r\n", i);
        else
            std::snprintf(line, sizeof line, "_+%ld_ ?+%08ldm0970930+%07ldg+00043530t**+00+00111_*TR_,1.500_CCCC\r\n", i,
                          10000 + i % 90000, (i * 7919) % 4000000);
        std::fputs(line, f);
    }
    std::fclose(f);
    return path;
}

using Clock = std::chrono::steady_clock;
std::map<int, double> gPerLine10k;

void BM_Fc5Convert(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const long lines = state.range(1);
    const std::string in = Input(kind, lines);
    const std::string out = (Folder() / "job.dc").string();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        tessaly::ConvertTopconFile(in, out);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    tessaly::ResetFiles();
    const double perLine = seconds / static_cast<double>(state.iterations()) / static_cast<double>(lines) * 1e6;
    state.counters["us/line"] = perLine;
    if (lines == 10000) gPerLine10k[kind] = perLine;
    else if (gPerLine10k.count(kind)) state.counters["x 10k"] = perLine / gPerLine10k[kind];
    state.SetLabel(kind == 0 ? "shots" : "blank lines");
}
BENCHMARK(BM_Fc5Convert)
    ->Args({0, 10000})
    ->Args({0, 100000})
    ->Args({1, 10000})
    ->Args({1, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunBenchmarksThenRemove(argc, argv, Folder()); }
