// A feature code library of 5,000 procedures in 60,000 lines: read, its conditions compiled and
// the library prepared, against a bare std::getline pass over the same file. Goal: at most 20
// times the getline pass.
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "base/converter/Converters.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kProcedures = 5000;

// 12 lines a procedure: the opening, a description, a condition of two lines, begin, six body
// lines and end; every tenth a subprocedure that modifies the codes of its first letter.
const std::string& LibraryFile()
{
    static const std::string path = [] {
        const std::string p = std::filesystem::temp_directory_path().string() + "/bench-fc-" +
                              std::to_string(::getpid()) + ".fcl";
        std::ofstream out(p, std::ios::binary);
        out << "version fc srclib c\r\ndescription \"Bench codes\"\r\ntable Points\r\nmatch Code\r\n";
        int lines = 4;
        for (int i = 0; i < kProcedures; ++i) {
            const std::string name = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i);
            if (i % 10 == 9) {
                out << "subproc S" << name << "\r\ndescription \"Sub " << i << "\"\r\nif \"Code\"~" << name
                    << "\r\n\"Height\">" << i << ".5\r\nbegin\r\n";
                for (int b = 0; b < 5; ++b)
                    out << "  \"Name\" := \"P" << b << "\"\r\n";
                out << "modifies\r\n" << name.substr(0, 1) << "*\r\nend\r\n";
            } else {
                out << "procedure " << name << "\r\ndescription \"Code " << i << "\"\r\nif \"Code\"~" << name
                    << " %1\r\n\"Height\">=" << i << "\r\nbegin\r\n";
                for (int b = 0; b < 6; ++b)
                    out << "  Lines(\"" << b << "\")\r\n";
                out << "end\r\n";
            }
            lines += 12;
        }
        (void)lines;
        return p;
    }();
    // Registered once the path exists, so that it runs before the path goes.
    static const bool cleaned = [] {
        std::atexit([] { std::remove(path.c_str()); });
        return true;
    }();
    (void)cleaned;
    return path;
}

void UseBenchSchema()
{
    // Condition values are read by the value converters.
    static const bool registered = [] {
        CorvaneConverterRegisterClasses();
        return true;
    }();
    (void)registered;
    static const tSurveyPacketDefn definition = [] {
        tSurveyPacketDefn d;
        d.AddField("Name", sftName, 32);
        d.AddField("Code", sftFeatureCode, 60);
        d.AddField("Height", sftElevation, 8);
        return d;
    }();
    tFCSchema s;
    s.tableIDFromCaption = [](const tString& caption) -> long { return caption == "Points" ? 1 : -1; };
    s.tableClass = [](long) { return 1; };
    s.fieldIndex = [](long, const tString& field) { return tFCProcedureCompiler::FindField(definition, field); };
    s.definition = [](long) { return &definition; };
    tFCSchema::Override() = s;
    FCLogSink() = [](const tString&, const tString&) {};
}

void BM_ReadCompilePrepare(benchmark::State& state)
{
    const std::string& path = LibraryFile();
    UseBenchSchema();
    for (auto _ : state) {
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        if (!reader.Open(path.c_str(), false) || !reader.Read() || library.ProcedureCount() != kProcedures + 1) {
            state.SkipWithError("the library did not read whole");
            break;
        }
        benchmark::DoNotOptimize(library.TopLevelCount());
    }
    state.SetItemsProcessed(state.iterations() * kProcedures);
}
BENCHMARK(BM_ReadCompilePrepare)->Unit(benchmark::kMillisecond);

void BM_GetlinePeer(benchmark::State& state)
{
    const std::string& path = LibraryFile();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t bytes = 0;
        while (std::getline(in, line))
            bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kProcedures);
}
BENCHMARK(BM_GetlinePeer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
