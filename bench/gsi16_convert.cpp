// A GSI-16 measurement file of 200,000 lines (a station every thousand lines, observations and
// coordinate lines between) converted into a data collector file by the GSI-16 reader, in MB/s of
// input, against copying the same file with cat in the same run ("of cat", the reader's rate over
// cat's). Wall time.
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/Leica16.h"
#include "platform/mfc/Prompter.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr long kLines = 200000;

std::filesystem::path Folder() { return BenchScratchFolder("gsi16"); }

// Word(81, '0', 5100000) gives "81..00+0000000005100000 ", 24 characters with the closing blank
// that separates it from the next word. The sign has its own place before the 16 digits, so value
// must not be negative.
std::string Word(int index, char unit, long value, char sign = '+')
{
    char w[32];
    std::snprintf(w, sizeof w, "%02d..0%c%c%016ld ", index, unit, sign, value);
    return w;
}

std::string Input()
{
    // The path doubles as the mark that the file exists: the first call writes it, and later ones,
    // those from MegaBytes included, return at once.
    static std::string path;
    if (!path.empty()) return path;
    path = (Folder() / "job.gsi").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < kLines; ++i) {
        char head[32];
        std::snprintf(head, sizeof head, "*110001+%016ld ", i + 1);
        std::string line = head;
        // Of the 200,000 lines, 200 take this branch, 19,800 the coordinate branch and 180,000 the
        // observation branch. The remainders keep the observation values in range, the first one
        // below 36000000.
        if (i % 1000 == 0)
            line += Word(84, '0', 5000000 + i) + Word(85, '0', 7000000 + i) + Word(86, '0', 120000) + Word(88, '0', 1550);
        else if (i % 10 == 0)
            line += Word(81, '0', 5100000 + i) + Word(82, '0', 7100000 + i) + Word(83, '0', 130250) + Word(71, '0', 4242);
        else
            line += Word(21, '3', (i * 7919) % 36000000) + Word(22, '3', 8500000 + i % 1000000) +
                    Word(31, '0', 10000 + i % 500000) + Word(87, '0', 1600 + i % 3);
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    return path;
}

double MegaBytes() { return static_cast<double>(std::filesystem::file_size(Input())) / 1e6; }

using Clock = std::chrono::steady_clock;
// Set by BM_CatCopy, which is registered first for that reason. It stays 0 when a filter leaves
// that benchmark out, and "of cat" is then not reported.
double gCatRate = 0;

void BM_CatCopy(benchmark::State& state)
{
    const std::string in = Input();
    const std::string out = (Folder() / "copy.gsi").string();
    const std::string command = "cat '" + in + "' > '" + out + "'";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
        // The seconds are summed here as well because the rate is needed as a plain number for
        // gCatRate. They include starting the shell.
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    gCatRate = MegaBytes() * static_cast<double>(state.iterations()) / seconds;
    state.counters["MB/s"] = gCatRate;
}
// Real time is needed because cat runs in a child process, whose work the processor time of this
// one would not show.
BENCHMARK(BM_CatCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Gsi16Convert(benchmark::State& state)
{
    const std::string in = Input();
    const std::string out = (Folder() / "job.dc").string();
    // The scripted prompter is in place before the first conversion, so its last text can serve as
    // the error message when one fails.
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!tessaly::ConvertLeicaFile(in, out)) state.SkipWithError(prompter.LastText().c_str());
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    tessaly::ResetFiles();
    const double rate = MegaBytes() * static_cast<double>(state.iterations()) / seconds;
    state.counters["MB/s"] = rate;
    // 0.25 would mean that the reader takes four times as long as cat for the same bytes.
    if (gCatRate > 0) state.counters["of cat"] = rate / gCatRate;
}
BENCHMARK(BM_Gsi16Convert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunBenchmarksThenRemove(argc, argv, Folder()); }
