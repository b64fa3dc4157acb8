// Reading a baseline epoch by epoch: a synthetic 1 Hz pair of eight hours (the GEONET epochs of
// 0759 and 3040, converted by the suite's own conversion, repeated a second apart) loaded into the
// observables database once. The synchronised epoch reader's forward walk beside a plain read of
// the same measurement records (the share of the walk spent rereading them); the observation
// manager's first pass (from the reader, forming double differences into the epoch file) and its
// later passes (through the epoch file) beside a plain sequential read of that file.
#include "BenchRawData.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/vsstring.h"

#include "BenchRinexConvert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ferrix_obsmngr_bench {

// The repository root: benchmarks run from it (build/bench/bench_ferrix_obsmngr).
const std::string kGnss = "baseline-engine/observations/tests/data/gnss/";
constexpr int kEpochs = 8 * 3600;

struct Pair {
    bench_raw_data::BenchTempFolder folder{"ferrix-obsmngr-bench"};
    std::string dat[2];
    bool loaded = false;
    std::uint32_t ids[2] = {1, 2};
    std::vector<std::uint8_t> svs;

    // Eight hours at 1 Hz: the file's measurement records repeated, each a second later.
    std::string Synthetic(const std::string& converted, const std::string& out)
    {
        std::ifstream in(converted, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        std::string head;
        std::vector<std::string> records;
        for (std::size_t at = 0; at + 4 <= bytes.size();) {
            const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            const int type = h[3];
            std::size_t length = (type == 12 || type == 17 || type == 102) ? h[1] + 256u * h[2] : h[1];
            if (type <= 2) length = 82;
            if (length == 0) break;
            if (type == 17)
                records.push_back(bytes.substr(at, length));
            else if (records.empty())
                head += bytes.substr(at, length);
            at += length;
        }
        std::ofstream o(out, std::ios::binary);
        o << head;
        double first = 0;
        if (!records.empty()) std::memcpy(&first, records[0].data() + 4, 8);
        first = static_cast<double>(static_cast<long long>(first / 1000.0 + 0.5)) * 1000.0;
        for (int k = 0; k < kEpochs && !records.empty(); ++k) {
            std::string r = records[static_cast<std::size_t>(k) % records.size()];
            const double ms = first + k * 1000.0;
            std::memcpy(&r[4], &ms, 8);
            o << r;
        }
        return out;
    }
    Pair()
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        const char* markers[2] = {"0759", "3040"};
        for (int i = 0; i < 2; ++i) {
            const std::string converted = folder.path + "/" + markers[i] + ".dat";
            if (!bench_rinex::Convert(kGnss + markers[i] + "0920.05o", kGnss + markers[i] + "0920.05n", converted))
                return;
            dat[i] = Synthetic(converted, folder.path + "/" + markers[i] + "-8h.dat");
        }
        projinfo_free_all();
        ProjInfoBlock block{};
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.path.c_str());
        projinfo_set(&block);
        prjdb_reset_state();
        prjdb_disable();
        gps_time_tolerance = 0.02;
        if (mcdb_create("bench") != 0 || mcdb_open("bench") != 0) return;
        for (int i = 0; i < 2; ++i)
            if (mcldcdb_load(ids[i], dat[i].c_str(), 0, nullptr, nullptr, 0) != 0) return;
        for (int sv = 1; sv <= 32; ++sv) svs.push_back(static_cast<std::uint8_t>(sv));
        loaded = true;
    }
};

Pair& pair()
{
    static Pair p;
    return p;
}

void BM_EpochReaderForwardWalk(benchmark::State& state)
{
    Pair& p = pair();
    if (!p.loaded) {
        state.SkipWithError("the pair did not load");
        return;
    }
    std::int64_t epochs = 0;
    for (auto _ : state) {
        if (mcepocio_load_epochs(p.ids, 2, nullptr, nullptr, 0, 0, false) != 0) {
            state.SkipWithError("no context");
            break;
        }
        ObsEpoch* e = nullptr;
        std::int16_t n = 0;
        for (int rc = mcepocio_first(nullptr, &e, &n); rc == 0; rc = mcepocio_next(nullptr, &e, &n)) ++epochs;
    }
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EpochReaderForwardWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

// The measurement records of both files read once in file order through the record stream, the
// reads the walk makes for every common epoch.
void BM_MeasurementRecordsRead(benchmark::State& state)
{
    Pair& p = pair();
    std::int64_t epochs = 0;
    auto record = std::make_unique<EphioRecord>();
    for (auto _ : state) {
        for (const std::string& path : p.dat) {
            const int slot = ephio_open(path.c_str(), "rb");
            if (slot < 0) {
                state.SkipWithError("no slot");
                return;
            }
            std::int16_t type = 0, subtype = 0;
            for (int rc = ephio_first_header(slot, &type, &subtype); rc == 0;
                 rc = ephio_next_header(slot, &type, &subtype))
                if (type == 17 && ephio_read_record(slot, record.get()) == 0) ++epochs;
            ephio_close(slot);
        }
    }
    // Both files' records, counted per common epoch of the walk.
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs) / 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasurementRecordsRead)->Unit(benchmark::kMillisecond)->Iterations(2);

ObsManager* Manager(Pair& p)
{
    FerrixReceiverRecord types[2] = {};
    const std::int16_t antennas[2] = {0, 0};
    return obsmngr_create(2, p.ids, types, antennas, static_cast<std::uint16_t>(p.svs.size()), p.svs.data(), kEpochs,
                          5, 0, 0, 4, 0, 0);
}

// One pass: every epoch of the manager moved to; the number of epochs.
std::int64_t Pass(ObsManager* m)
{
    const std::uint32_t pairIds[2] = {1, 2};
    std::uint16_t count = 0;
    std::int64_t epochs = 0;
    for (int rc = obsmngr_move(m, OBSMNGR_FIRST, 5, 1, pairIds, 0, &count); rc == 0;
         rc = obsmngr_move(m, OBSMNGR_NEXT, 5, 1, pairIds, 0, &count))
        ++epochs;
    return epochs;
}

void BM_ManagerFirstPass(benchmark::State& state)
{
    Pair& p = pair();
    if (!p.loaded) {
        state.SkipWithError("the pair did not load");
        return;
    }
    std::int64_t epochs = 0;
    for (auto _ : state) {
        if (mcepocio_load_epochs(p.ids, 2, nullptr, nullptr, 0, 0, false) != 0) {
            state.SkipWithError("no context");
            break;
        }
        ObsManager* m = Manager(p);
        if (!m) {
            state.SkipWithError("no manager");
            break;
        }
        epochs += Pass(m);
        obsmngr_free(m);
    }
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ManagerFirstPass)->Unit(benchmark::kMillisecond)->Iterations(2);

struct Loaded {
    ObsManager* m = nullptr;
    std::string path;
    std::uint32_t recordSize = 0;
    Loaded()
    {
        Pair& p = pair();
        if (!p.loaded || mcepocio_load_epochs(p.ids, 2, nullptr, nullptr, 0, 0, false) != 0) return;
        m = Manager(p);
        if (!m) return;
        Pass(m);
        path = m->file->name;
        recordSize = m->recordSize;
    }
};

Loaded& loaded()
{
    static Loaded l;
    return l;
}

void BM_ManagerLaterPass(benchmark::State& state)
{
    Loaded& l = loaded();
    if (!l.m) {
        state.SkipWithError("no manager");
        return;
    }
    std::int64_t epochs = 0;
    for (auto _ : state) epochs += Pass(l.m);
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ManagerLaterPass)->Unit(benchmark::kMillisecond);

// The plain peer of a later pass: the epoch file read front to back in 32 KB reads.
void BM_EpochFileSequentialRead(benchmark::State& state)
{
    Loaded& l = loaded();
    if (!l.m) {
        state.SkipWithError("no manager");
        return;
    }
    std::int64_t epochs = 0;
    std::vector<char> buffer(32768);
    for (auto _ : state) {
        std::FILE* f = std::fopen(l.path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("no epoch file");
            break;
        }
        std::size_t bytes = 0, n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
            bytes += n;
            benchmark::DoNotOptimize(buffer.data());
        }
        std::fclose(f);
        epochs += static_cast<std::int64_t>(bytes / l.recordSize);
    }
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EpochFileSequentialRead)->Unit(benchmark::kMillisecond);

}  // namespace ferrix_obsmngr_bench

BENCHMARK_MAIN();
