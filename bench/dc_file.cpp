// Speed of the data collector file editor's document on a DC file of 100,000 records: opening it
// (reading and checking every line, the RAW and BAK copies), editing one field (one undoable
// record replacement) and saving it (every line written to a temporary file renamed into place).
#include "collector-editor/dcfile/tDCRecord.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFieldFormatter.h"
#include "platform/mfc/ResourceStrings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace dc_file_bench {

constexpr int kRecords = 100000;

std::string Folder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/dc-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

// A version 10.70 job: the header records and a record 65 (which observations need), then observations (64), stations (69), notes (13)
// and point records (D7) in turn, made through the record definitions.
std::string MakeFile()
{
    const std::string path = Folder() + "/BIG.DC";
    hobrin::tDCRecordDefinitionSet set(0);
    auto def = [&](int n) -> const hobrin::tDCRecordDefinition& { return set.DefinitionAt(set.IndexOfRecordNumber(n)); };
    std::ofstream out(path, std::ios::binary);
    auto header = def(0).NewRecord();
    header->SetText(2, "OV10.70");
    out << def(0).FormatLine(*header) << "\r\n" << def(10).FormatLine(*def(10).NewRecord()) << "\r\n"
        << def(65).FormatLine(*def(65).NewRecord()) << "\r\n";
    const int kinds[] = {64, 69, 13, 137};
    for (int i = 3; i < kRecords; ++i) {
        const hobrin::tDCRecordDefinition& d = def(kinds[i % 4]);
        auto r = d.NewRecord();
        for (int f = 2; f < d.FieldCount(); ++f) {
            if (d.FieldType(f) == 2047 || d.FieldType(f) == 2045 || d.FieldType(f) == 2046) {
                r->SetReal(f, 1000.0 + i * 0.125 + f);
                r->SetState(f, 0);
            } else if (d.FieldType(f) == 2022 || d.FieldType(f) == 2028) {
                r->SetText(f, "P" + std::to_string(i));
                r->SetState(f, 0);
            }
        }
        out << d.FormatLine(*r) << "\r\n";
    }
    return path;
}

struct Setup {
    Setup()
    {
        tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
        hobrin::SetProgramFolder(Folder());
        path = MakeFile();
    }
    std::string path;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void OpenFile(benchmark::State& state)
{
    const std::string path = TheSetup().path;
    for (auto _ : state) {
        hobrin::tFennickDoc doc;
        if (!doc.OnOpenDocument(path.c_str()) || doc.RecordCount() != kRecords)
            state.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(doc.RecordCount());
    }
}
BENCHMARK(OpenFile)->Unit(benchmark::kMillisecond);

void EditField(benchmark::State& state)
{
    hobrin::tFennickDoc doc;
    doc.OnOpenDocument(TheSetup().path.c_str());
    hobrin::tFieldFormatter formatter;
    int i = 0;
    for (auto _ : state) {
        const int index = 50000 + (i++ % 4) * 4;   // a record 64
        auto edited = std::make_unique<hobrin::tDCRecord>(*doc.RecordAt(index));
        hobrin::tCharString reason;
        formatter.Enter(*edited, 5, std::to_string(i), reason);
        doc.ReplaceRecord(index, std::move(edited));
    }
}
BENCHMARK(EditField)->Unit(benchmark::kMicrosecond);

void SaveFile(benchmark::State& state)
{
    hobrin::tFennickDoc doc;
    doc.OnOpenDocument(TheSetup().path.c_str());
    const std::string out = Folder() + "/SAVED.DC";
    for (auto _ : state) {
        if (!doc.OnSaveDocument(out.c_str()))
            state.SkipWithError("the file was not saved");
    }
}
BENCHMARK(SaveFile)->Unit(benchmark::kMillisecond);

}  // namespace dc_file_bench

BENCHMARK_MAIN();
