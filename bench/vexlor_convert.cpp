// Speed of the RINEX conversion: a 200 MB receiver data file of measurement epochs (type 17, 12
// dual-frequency satellites each) converted into a RINEX observation file, against the walk of
// the same file that decodes every record and does nothing else (the goal: within 3 times). The
// conversion alone walks the file twice (its header needs the first epoch and the interval); after
// the converter's prescan it walks it once.
#include "baseline-engine/observations/ephio.h"
#include "components/vexlor/Vexlor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace vexlor_convert_bench {

constexpr std::size_t kFileBytes = 200u * 1024u * 1024u;

template <typename T>
void put(std::vector<unsigned char>& b, T value)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    b.insert(b.end(), raw, raw + sizeof raw);
}

std::vector<unsigned char> epochRecord(int epoch)
{
    std::vector<unsigned char> body;
    put(body, (epoch % 604800) * 1000.0);
    put(body, 0.0);
    body.push_back(12);
    for (int k = 0; k < 12; ++k) {
        body.push_back(static_cast<unsigned char>(k * 2 + 1));
        body.push_back(0x31);
        body.push_back(0);
        body.push_back(0);
        put<std::int16_t>(body, 45);
        put<std::int16_t>(body, 120);
        body.insert(body.end(), 8, 0);
        put(body, 2.2e7 + epoch);
        put(body, -1.1e8 - epoch);
        body.insert(body.end(), 24, 0);
        put(body, -8.9e7 - epoch);
        put(body, 1.5);
    }
    const std::size_t length = body.size() + 4;
    std::vector<unsigned char> record = {116, static_cast<unsigned char>(length & 0xFF),
                                         static_cast<unsigned char>(length >> 8), 17};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

const std::string& folder()
{
    static std::string path = [] {
        char pattern[] = "/tmp/vexlor-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return path;
}

const std::string& dataFile()
{
    static std::string path = [] {
        const std::string p = folder() + "/epochs.dat";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::size_t written = 0;
        for (int epoch = 0; f && written < kFileBytes; ++epoch) {
            const std::vector<unsigned char> r = epochRecord(epoch);
            written += std::fwrite(r.data(), 1, r.size(), f);
        }
        if (f) std::fclose(f);
        return p;
    }();
    // Registered once the path exists, so that it runs before the path goes.
    static const bool cleaned = [] {
        std::atexit([] {
            std::remove(dataFile().c_str());
            std::remove((folder() + "/bench.05o").c_str());
            rmdir(folder().c_str());
        });
        return true;
    }();
    (void)cleaned;
    return path;
}

void WalkAndDecode(benchmark::State& state)
{
    const std::string& path = dataFile();
    EphioTable table;
    EphioRecord record;
    double check = 0.0;
    for (auto _ : state) {
        const int slot = table.open(path.c_str(), "r");
        std::int16_t type, subtype;
        for (int code = table.firstHeader(slot, &type, &subtype); code == 0; code = table.nextHeader(slot, &type, &subtype)) {
            if (table.readRecord(slot, &record) != 0) state.SkipWithError("record not read");
            check += record.r17.blocks[11].l2Phase;
        }
        table.close(slot);
    }
    benchmark::DoNotOptimize(check);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(WalkAndDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

void ConvertToRinex(benchmark::State& state)
{
    const std::string& path = dataFile();
    const std::string obs = folder() + "/bench.05o";
    for (auto _ : state) {
        // Each conversion writes a new file, as a surveyor's does: replacing the previous run's
        // 200 MB output would add the file system's flush of it to the time.
        state.PauseTiming();
        std::remove(obs.c_str());
        state.ResumeTiming();
        datrnx_ClearStaticVariables();
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = path.c_str();
        p.outputFolder = folder().c_str();
        p.obsPath = obs.c_str();
        p.writeNavigation = 0;
        char message[256];
        if (DoDATToRinex(&p, message, nullptr, nullptr, 0) != 0) state.SkipWithError(message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(ConvertToRinex)->Unit(benchmark::kMillisecond)->Iterations(3);

// The converter's own order: the prescan when the file is chosen (not timed), then the conversion.
void ConvertAfterPrescan(benchmark::State& state)
{
    const std::string& path = dataFile();
    const std::string obs = folder() + "/bench.05o";
    datrnx_ClearStaticVariables();
    if (datrnx_PreScanDatFile(path.c_str(), nullptr, nullptr, 0, 2.11) != 0) state.SkipWithError("prescan failed");
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(obs.c_str());
        state.ResumeTiming();
        VexlorParms p;
        SetParmsToDefaultValues(&p);
        p.inputPath = path.c_str();
        p.outputFolder = folder().c_str();
        p.obsPath = obs.c_str();
        p.writeNavigation = 0;
        char message[256];
        if (DoDATToRinex(&p, message, nullptr, nullptr, 0) != 0) state.SkipWithError(message);
    }
    datrnx_PreScanUninit();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(ConvertAfterPrescan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace vexlor_convert_bench

BENCHMARK_MAIN();
