// Reads a generated narrow data collector job of 1,000,000 lines with a reader whose handlers do
// nothing, against a plain fgets loop over the same file in the same run (the I/O limit). Both
// report the file's bytes per second of processor time; the loop runs first, and "of peer" is the
// reader's rate over the loop's in the same run.
#include "survey/dcimport/tSDRFileReaderBase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

constexpr long kLines = 1000000;

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double gLoopRate = 0;

// A job of stations, observations with notes, side shots and points, CRLF.
const std::string& JobFile()
{
    // Removed with its folder when the program ends.
    static struct Job {
        std::string folder, path;
        ~Job()
        {
            if (path.empty()) return;
            std::remove(path.c_str());
            rmdir(folder.c_str());
        }
    } job;
    std::string& path = job.path;
    if (!path.empty()) return path;
    char folder[] = "/tmp/bench-dc-reader-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
    job.folder = folder;
    path = job.folder + "/job.sdr";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write the job");
    std::fputs("00NMSDR20 V03-05    0001Bench job       121111\r\n10NMBENCH\r\n", f);
    for (long i = 2; i < kLines;) {
        const long n = i % 9999 + 1;
        std::fprintf(f, "02NM%4ld%10.3f%10.3f%10.3f%10.3fSTN\r\n", n, 1000.0 + n, 2000.0 + n, 100.0, 1.5);
        std::fprintf(f, "03NM%10.3f\r\n", 1.75);
        std::fprintf(f, "09F1%4ld%4ld%10.3f%10.4f%10.4fPT %ld\r\n", n, (n + 1) % 10000, 123.456, 90.1234, 45.6789, i);
        std::fprintf(f, "B6NMObservation note %ld\r\n", i);
        std::fprintf(f, "11NM%4ld%4ld%10.4f%10.3f%10.3fSIDE\r\n", n, (n + 2) % 10000, 123.4567, 33.3, -1.5);
        std::fprintf(f, "08KI%4ld%10.3f%10.3f%10.3fCTRL\r\n", (n + 3) % 10000, 1500.0, 2500.0, 150.0);
        std::fprintf(f, "13NTNote number %ld\r\n", i);
        std::fprintf(f, "07NM%4ld%4ld%10.4f%10.4f\r\n", n, (n + 4) % 10000, 100.0, 0.0);
        i += 8;
    }
    std::fclose(f);
    return path;
}

long FileSize(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void BM_ReadAll(benchmark::State& state)
{
    const std::string& path = JobFile();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        tSDRFileReaderBase reader;
        if (!reader.Open(path.c_str()) || !reader.ReadAll()) state.SkipWithError("the job did not read");
        seconds += Cpu() - start;
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    const double rate = static_cast<double>(state.iterations() * FileSize(path)) / seconds;
    state.counters["MB/s"] = rate / 1e6;
    if (gLoopRate > 0) state.counters["of peer"] = rate / gLoopRate;
}

void BM_FgetsLoop(benchmark::State& state)
{
    const std::string& path = JobFile();
    double seconds = 0;
    for (auto _ : state) {
        const double start = Cpu();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        char line[1024];
        long lines = 0;
        while (std::fgets(line, sizeof line, f)) ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
        seconds += Cpu() - start;
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    gLoopRate = static_cast<double>(state.iterations() * FileSize(path)) / seconds;
    state.counters["MB/s"] = gLoopRate / 1e6;
}

BENCHMARK(BM_FgetsLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
