// The natural cross-section store of a large road: 2,000 sections with 4 surface lines of 50
// points each, loaded from its file and saved again, against reading and writing the same bytes
// with one fread and one fwrite.
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Road writes a store file into a temporary folder and points the road data hooks at that folder.
// Both benchmarks take the same Road from TheRoad, so building it is never timed inside a loop.
// One resets the context, loads, puts an element back and saves in each iteration; the other
// copies the file with stdio alone. Both count the bytes twice, once read and once written, so
// their throughputs compare directly.
struct Road {
    std::string folder;
    std::string file;
    std::vector<unsigned char> bytes;
    Road()
    {
        char templ[] = "/tmp/vesqor_natxsXXXXXX";
        folder = mkdtemp(templ);
        file = folder + "/NATXS001";
        auto add = [this](const void* rec) {
            // A record takes 84 bytes whatever its type. The file comes to 1 + 2000 * (1 + 4 * 51)
            // = 410,001 records, or 34,440,084 bytes.
            const auto* p = static_cast<const unsigned char*>(rec);
            bytes.insert(bytes.end(), p, p + 84);
        };
        const TNatXSHeader h = NewNatXSHeader();
        add(&h);
        for (int s = 0; s < 2000; ++s) {
            TNatXSSection sec{};
            sec.kind = 1;
            sec.station = 10.0 * s;
            sec.sequence = static_cast<std::int16_t>(s + 1);
            add(&sec);
            for (int l = 1; l <= 4; ++l) {
                TNatXSSurfaceLine line{};
                line.kind = 2;
                line.surface = static_cast<std::uint8_t>(l);
                add(&line);
                for (int p = 0; p < 50; ++p) {
                    TNatXSPoint pt{};
                    pt.kind = 3;
                    pt.offset = p - 25.0;
                    pt.height = 100.0 - l;
                    add(&pt);
                }
            }
        }
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The hook keeps a pointer to this Road, which holds because TheRoad's static object is
        // never copied or moved.
        RoadDataSeams().ProjectFolder = [this] { return folder; };
        RoadDataSeams().ShowError = [](const std::string&) {};
        RoadDataSeams().SecondModelEntityExists = nullptr;
    }
    ~Road() { std::filesystem::remove_all(folder); }
};

Road& TheRoad()
{
    static Road road;
    return road;
}

void BM_NatXSLoadAndSave(benchmark::State& state)
{
    Road& road = TheRoad();
    for (auto _ : state) {
        ResetRoadContext();
        SetRoadDataDir(road.folder);
        if (!EnsureNatXSLoaded()) state.SkipWithError("load failed");
        TNatXSElement e;
        GetNatXSElement(0, e);
        // The element goes back as it was read, so the store gets a write before the save while
        // its contents stay the same.
        PutNatXSElement(0, e);
        if (!SaveNatXS()) state.SkipWithError("save failed");
    }
    ResetRoadContext();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(road.bytes.size()) * 2);
}
BENCHMARK(BM_NatXSLoadAndSave)->Unit(benchmark::kMillisecond);

void BM_NatXSOneReadAndOneWrite(benchmark::State& state)
{
    Road& road = TheRoad();
    std::vector<unsigned char> buffer(road.bytes.size());
    // The copy has its own name, so the input file stays as it is for the next iteration.
    const std::string out = road.folder + "/copy";
    for (auto _ : state) {
        std::FILE* f = std::fopen(road.file.c_str(), "rb");
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        std::FILE* g = std::fopen(out.c_str(), "wb");
        std::fwrite(buffer.data(), 1, got, g);
        // fsync covers only what the kernel already has, so the stdio buffer must be flushed
        // first.
        std::fflush(g);
        fsync(fileno(g));
        std::fclose(g);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(road.bytes.size()) * 2);
}
BENCHMARK(BM_NatXSOneReadAndOneWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
