// Reading a feature code library: 5,000 procedures in 60,000 lines read, compiled and prepared,
// against one bare std::getline pass over the same file (the goal is at most 20 times the pass).
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCProcedureCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& LibraryFile()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "bench_fc_library.fcl").string();
        std::ofstream out(p);
        out << "version fc srclib c\ndescription Benchmark\ntable Points\nmatch Code\n";
        // 4 header lines + 5,000 blocks of 12 lines: about 60,000 lines.
        for (int i = 0; i < 5000; ++i) {
            out << "procedure CODE" << i << "\ndescription Code number " << i << "\nbegin\n";
            for (int b = 0; b < 8; ++b)
                out << "set \"Name\" = \"value " << b << "\" ; line " << b << "\n";
            out << "end\n";
        }
        return p;
    }();
    return path;
}

void BM_GetlinePass(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream in(LibraryFile());
        std::string line;
        std::size_t lines = 0;
        while (std::getline(in, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_GetlinePass)->Unit(benchmark::kMillisecond);

void BM_ReadCompilePrepare(benchmark::State& state)
{
    tFCSchema schema;
    schema.tableIDFromCaption = [](const tString& c) -> long { return c == "Points" ? 1 : -1; };
    schema.tableClass = [](long) { return 1; };
    schema.fieldIndex = [](long, const tString&) { return 1; };
    tFCSchema::Override() = schema;
    FCLogSink() = [](const tString&, const tString&) {};
    for (auto _ : state) {
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        reader.Open(LibraryFile().c_str(), false);
        if (!reader.Read())
            state.SkipWithError("the library did not read");
        benchmark::DoNotOptimize(library.ProcedureCount());
    }
}
BENCHMARK(BM_ReadCompilePrepare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
