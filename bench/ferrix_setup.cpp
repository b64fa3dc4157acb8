// The estimator's set-up and release of a run over the GEONET pair loaded into an observables
// database, beside RTKLIB's whole static baseline run over the same RINEX pair.
#include "BenchRawData.h"
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"

#include "BenchRinexConvert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ferrix_setup_bench {

// The repository root: benchmarks run from it (build/bench/bench_ferrix_setup).
const std::string kGnss = "baseline-engine/observations/tests/data/gnss/";

// Prepares the database once in its constructor: convert both stations, point the project at the
// temporary folder, create and open the database, load the two files and work out their common
// time span. Each failure returns early and leaves ok false, so start and end may be used only
// when ok is true.
struct Loaded {
    bench_raw_data::BenchTempFolder folder{"ferrix-setup-bench"};
    bool ok = false;
    GpsTime start{}, end{};
    Loaded()
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        MirfexLoadCatalogue("resources/catalogues");
        const char* markers[2] = {"0759", "3040"};
        std::string dat[2];
        for (int i = 0; i < 2; ++i) {
            dat[i] = folder.path + "/" + markers[i] + ".dat";
            // Takes the observation and navigation files of one marker, for example 07590920.05o
            // and 07590920.05n, and writes 0759.dat into the temporary folder.
            if (!bench_rinex::Convert(kGnss + markers[i] + "0920.05o", kGnss + markers[i] + "0920.05n", dat[i])) return;
        }
        projinfo_free_all();
        ProjInfoBlock block{};
        // Directs the database to the temporary folder; it must be set before mcdb_create runs.
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.path.c_str());
        projinfo_set(&block);
        prjdb_reset_state();
        prjdb_disable();
        if (mcdb_create("bench") != 0 || mcdb_open("bench") != 0) return;
        for (std::uint32_t i = 0; i < 2; ++i)
            if (mcldcdb_load(i + 1, dat[i].c_str(), 0, nullptr, nullptr, 0) != 0) return;
        // The same numbers the load loop gave out as i + 1: 1 for marker 0759 and 2 for 3040. The
        // RunPair of the benchmark names them again.
        const std::uint32_t ids[2] = {1, 2};
        ObsFileInfo info[2] = {};
        if (mcqcdb_read_selected(ids, 2, info) != 0) return;
        // The later of the two starts, and below it the earlier of the two ends. With files
        // covering 0 to 100 and 40 to 120 the run gets 40 to 100, the span both stations observed.
        start = gps_time_diff(&info[0].start, &info[1].start) > 0 ? info[0].start : info[1].start;
        end = gps_time_diff(&info[0].end, &info[1].end) < 0 ? info[0].end : info[1].end;
        ok = true;
    }
};

// Built on the first call and kept until the program exits. The library may call a benchmark
// function several times to settle its iteration count, and the load is not repeated for that.
Loaded& loaded()
{
    static Loaded l;
    return l;
}

void BM_SetUpAndFreeGeonetPair(benchmark::State& state)
{
    Loaded& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the GEONET pair did not load");
        return;
    }
    const RunPair pair{1, 2};
    for (auto _ : state) {
        // Creation and release are both inside the timed loop, and each run is freed before the
        // next is made, so at most one exists at a time.
        EstimatorRun* run = estimator_run_create(nullptr, l.start, l.end, 1, 1, &pair, RUN_MODE_STATIC, 30.0, 5);
        if (!run) {
            state.SkipWithError("set-up failed");
            break;
        }
        estimator_run_free(run);
    }
}
BENCHMARK(BM_SetUpAndFreeGeonetPair)->Unit(benchmark::kMillisecond);

// Each iteration starts a shell and a new rnx2rtkp process, so the figure includes process
// start-up and reading the RINEX files. The work happens in the child, so the wall time is the one
// to read; the CPU time covers this process alone.
void BM_RtklibStaticBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string command = "rnx2rtkp -p 3 -f 2 -m 15 " + kGnss + "30400920.05o " + kGnss + "07590920.05o " +
                                    kGnss + "07590920.05n > /dev/null 2>&1";
        // Waits for the command to finish. A non-zero status also covers a shell that could not
        // find rnx2rtkp on the PATH.
        if (std::system(command.c_str()) != 0) state.SkipWithError("rnx2rtkp failed");
    }
}
BENCHMARK(BM_RtklibStaticBaseline)->Unit(benchmark::kMillisecond);

}  // namespace ferrix_setup_bench

BENCHMARK_MAIN();
