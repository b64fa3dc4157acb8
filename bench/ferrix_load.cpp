// Loading receiver data files into the observables database: the GEONET pair (converted by the
// suite's own conversion) against RTKLIB's single-point run over the same RINEX pair, the peer that
// reads the same observations and solves every epoch too; and a synthetic 1 Hz file of eight hours
// (the GEONET epochs repeated a second apart) in epochs per second.
#include "BenchRawData.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/vsstring.h"

#include "BenchRinexConvert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace ferrix_load_bench {

// The repository root: benchmarks run from it (build/bench/bench_ferrix_load).
const std::string kGnss = "baseline-engine/observations/tests/data/gnss/";

// Input files for all three benchmarks, written by the constructor. The folder is declared first
// because members are built in declaration order and the constructor needs its path.
struct Files {
    bench_raw_data::BenchTempFolder folder{"ferrix-load-bench"};
    std::string dat[2];
    std::string synthetic;
    Files()
    {
        const char* markers[2] = {"0759", "3040"};
        for (int i = 0; i < 2; ++i) {
            dat[i] = folder.path + "/" + markers[i] + ".dat";
            bench_rinex::Convert(kGnss + markers[i] + "0920.05o", kGnss + markers[i] + "0920.05n", dat[i]);
        }
        // Eight hours at 1 Hz: the file's measurement records repeated, each a second later.
        std::ifstream in(dat[0], std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        std::string head, epochs;
        std::vector<std::string> records;
        // Walks the file record by record; at least four bytes must remain because the type is
        // read from byte 3. A type 17 record has a two-byte length, low byte first: 44 and 1 give
        // 44 + 256 = 300. Other types have a one-byte length. The length counts the header too,
        // since it is both what is copied and how far the position moves.
        for (std::size_t at = 0; at + 4 <= bytes.size();) {
            const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            const std::size_t length = h[3] == 17 ? h[1] + 256u * h[2] : h[1];
            // Records of other types are kept only while no type 17 record has been seen; later
            // ones are left out of the synthetic file.
            if (h[3] == 17)
                records.push_back(bytes.substr(at, length));
            else if (records.empty())
                head += bytes.substr(at, length);
            at += length;
        }
        synthetic = folder.path + "/synthetic.dat";
        std::ofstream out(synthetic, std::ios::binary);
        out << head;
        double first = 0;
        // The record's time is a double in milliseconds at byte 4. It is copied out with memcpy
        // because that place in the string need not be aligned for a double.
        if (!records.empty()) std::memcpy(&first, records[0].data() + 4, 8);
        // Writes 28,800 records, starting again from the first when they run out, and restamps
        // each one so that time still rises. The last, k = 28,799, is stamped first + 28,799,000
        // ms. With no type 17 record the file holds the head alone.
        for (int k = 0; k < 8 * 3600 && !records.empty(); ++k) {
            std::string r = records[static_cast<std::size_t>(k) % records.size()];
            const double ms = first + k * 1000.0;
            std::memcpy(&r[4], &ms, 8);
            out << r;
        }
    }
};

// The files are made on the first call. Each benchmark calls this before its timed loop, so the
// conversion is not part of the measured time.
Files& files()
{
    static Files f;
    return f;
}

// Undoes what Open and a load leave in the engine's global state, so that the next iteration can
// create and load the database again. It runs inside the timed loops and counts towards the load
// time.
void Reset()
{
    mcdb_close();
    mcdb_reset_state();
    mcldcdb_reset_state();
    mcldseg_reset_state();
    mcnav_reset_state();
    ephio_reset_state();
    ephdb_close();
    if (ph_exists()) ph_destroy();
    if (ph_obsmp_get()) ph_obsmp_destroy();
    ph_svctl_reset_state();
}

bool Open(const std::string& folder)
{
    // A static initialiser runs once, so the resource library is registered on the first call
    // only, while the project settings below are made anew each time.
    static const bool registered = [] {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        return true;
    }();
    (void)registered;
    projinfo_free_all();
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.c_str());
    projinfo_set(&block);
    prjdb_reset_state();
    prjdb_disable();
    // The database is opened only if it was created; either failure makes the result false.
    return mcdb_create("bench") == 0 && mcdb_open("bench") == 0;
}

void BM_LoadGeonetPair(benchmark::State& state)
{
    Files& f = files();
    std::int64_t epochs = 0;
    for (auto _ : state) {
        if (!Open(f.folder.path)) {
            state.SkipWithError("database not opened");
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            break;
        }
        for (std::uint32_t i = 0; i < 2; ++i) {
            if (mcldcdb_load(i + 1, f.dat[i].c_str(), 0, nullptr, nullptr, 0) != 0) state.SkipWithError("load failed");
            // The count is read after each load and summed over both files, and the rate counter
            // then divides the total by the measured time.
            epochs += mcldcdb_epoch_count();
        }
        Reset();
    }
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadGeonetPair)->Unit(benchmark::kMillisecond);

void BM_RtklibSinglePointPair(benchmark::State& state)
{
    Files& f = files();
    const std::string conf = f.folder.path + "/spp.conf";
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before rnx2rtkp reads them.
    std::ofstream(conf) << "pos1-ionoopt =dual-freq\npos1-tropopt =saas\npos1-elmask =0\npos1-navsys =1\n";
    for (auto _ : state)
        for (const char* m : {"0759", "3040"}) {
            // The data paths are relative, so the command works only from the repository root.
            // Mode 0 is single-point positioning, and -sys G limits the run to GPS.
            const std::string command = "rnx2rtkp -k " + conf + " -p 0 -e -m 0 -sys G " + kGnss + m + "0920.05o " + kGnss +
                                        m + "0920.05n > /dev/null 2>&1";
            if (std::system(command.c_str()) != 0) state.SkipWithError("rnx2rtkp failed");
        }
}
BENCHMARK(BM_RtklibSinglePointPair)->Unit(benchmark::kMillisecond);

void BM_LoadEightHoursAt1Hz(benchmark::State& state)
{
    Files& f = files();
    std::int64_t epochs = 0;
    for (auto _ : state) {
        if (!Open(f.folder.path)) {
            state.SkipWithError("database not opened");
            break;
        }
        if (mcldcdb_load(1, f.synthetic.c_str(), 0, nullptr, nullptr, 0) != 0) state.SkipWithError("load failed");
        epochs += mcldcdb_epoch_count();
        Reset();
    }
    state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epochs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadEightHoursAt1Hz)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace ferrix_load_bench

BENCHMARK_MAIN();
