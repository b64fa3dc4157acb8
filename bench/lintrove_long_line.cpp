// The feature code library source parser over a file of one long line (as a library saved by
// another program without line ends is read): the line of 25,000 characters, ten and a hundred
// times that, refused at its version line as any such file is. Beside it the same line split into
// its words once by a plain scan. Goal: the parser's time grows with the line's length (the
// "BigO" line of each family reads N, and its time per byte at 100x stays that at 1x), and stays
// within a small multiple of the plain split.
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/source/Parser.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kBaseLength = 25000;

std::string LongLine(std::size_t length)
{
    static const char* const words[] = {"PROCEDURE", "BEGIN", "\"Code\"~TREE", "JOIN()", "END", "MATCH", "\"WALL\""};
    std::string line;
    line.reserve(length + 16);
    for (std::size_t i = 0; line.size() < length; ++i) {
        line += words[i % 7];
        line.append(1 + i % 3, ' ');
    }
    line.resize(length);
    return line;
}

void ParseOneLongLine(benchmark::State& state)
{
    static const bool loaded = LoadLanguageLibrary("lintrove");
    (void)loaded;
    const std::size_t length = kBaseLength * static_cast<std::size_t>(state.range(0));
    TStringList lines;
    lines.Add(LongLine(length));
    for (auto _ : state) {
        TFeatureCodeLibrary library;
        library.Clear();
        try {
            ParseLibrarySource(lines, library);
        } catch (const Exception&) {
            // The line is no version line: refused, as it must be.
        }
        benchmark::DoNotOptimize(library.FeatureCodes.size());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(length));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

void SplitPeer(benchmark::State& state)
{
    const std::size_t length = kBaseLength * static_cast<std::size_t>(state.range(0));
    const std::string line = LongLine(length);
    for (auto _ : state) {
        std::vector<std::string> words;
        std::size_t at = line.find_first_not_of(' ');
        while (at != std::string::npos) {
            const std::size_t end = line.find(' ', at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
        }
        benchmark::DoNotOptimize(words.size());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(length));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

} // namespace

BENCHMARK(ParseOneLongLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(SplitPeer)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
