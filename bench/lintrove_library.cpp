// Load and save of a feature code library of 5,000 feature codes, beside reading and writing the
// same bytes line by line: what the parser and the writer add to the file's own cost.
#include "feature-editor/model/FeatureCodeMgr.h"
#include "road/shell/units/LangText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The initialiser runs on the first call only, and both benchmarks make that call ahead of their
// loops, so building the library is not timed. It also loads the language library, which
// LoadAndSave does not do for itself.
const std::string& LibraryFile()
{
    static const std::string path = [] {
        LoadLanguageLibrary("lintrove");
        TFeatureCodeLibrary lib;
        for (int i = 0; i < 5000; ++i) {
            // Each code is given its library at construction, then handed over to it by the move
            // below; fc is empty after that.
            auto fc = std::make_unique<TFeatureCode>(&lib);
            fc->Name = "CODE" + std::to_string(i);
            fc->MatchText = "C" + std::to_string(i);
            fc->Description = "Feature code number " + std::to_string(i);
            fc->Point.Style = "Tree";
            fc->Join.Method = jmJoin;
            fc->Join.Style = "Kerb";
            auto text = std::make_unique<TTextAttribute>(&fc->Attributes);
            text->Name = "Note";
            fc->Attributes.Items.push_back(std::move(text));
            lib.FeatureCodes.push_back(std::move(fc));
        }
        const std::string file = (std::filesystem::temp_directory_path() / "bench_lintrove.fcl").string();
        lib.SaveToFile(file);
        return file;
    }();
    return path;
}

void LoadAndSave(benchmark::State& state)
{
    // A separate file, so that saving does not overwrite the input of the next iteration.
    const std::string out = LibraryFile() + ".out";
    for (auto _ : state) {
        TFeatureCodeLibrary lib;
        lib.Silent = true;
        if (!lib.LoadFromFile(LibraryFile()))
            state.SkipWithError("the library did not load");
        lib.SaveToFile(out);
    }
    std::remove(out.c_str());
}

void LinesOnly(benchmark::State& state)
{
    const std::string out = LibraryFile() + ".lines";
    for (auto _ : state) {
        // Both streams are made and destroyed within the iteration, so opening, the last flush and
        // closing are timed too. Binary mode keeps the bytes as they are; getline drops the line
        // feed and the loop puts it back.
        std::ifstream in(LibraryFile(), std::ios::binary);
        std::ofstream o(out, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            o << line << '\n';
    }
    std::remove(out.c_str());
}

} // namespace

BENCHMARK(LoadAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(LinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
