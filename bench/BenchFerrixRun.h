#pragma once
// A baseline run through the engine's exported interface, from ferrix_Process to the run's end
// notification, on the GEONET pair's receiver data files (converted by the suite's conversion),
// and rnx2rtkp's whole run on the same RINEX files, spawned from the benchmark. Peak memory: the
// engine's process (from its start) and rnx2rtkp's own (GNU time).
#include "BenchRawData.h"
#include "BenchRinexConvert.h"
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixHost.h"
#include "testing/GeonetControls.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench_ferrix_run {

// The repository root: benchmarks run from it (build/bench/bench_<name>).
inline const std::string kGnss = "baseline-engine/observations/tests/data/gnss/";

struct Files {
    bench_raw_data::BenchTempFolder folder{"ferrix-run-bench"};
    std::string dat[2];
    Files()
    {
        const char* markers[2] = {"0759", "3040"};
        for (int i = 0; i < 2; ++i) {
            const std::string base = folder.path + "/" + markers[i] + "0920";
            dat[i] = base + ".dat";
            bench_rinex::Convert(kGnss + markers[i] + "0920.05o", kGnss + markers[i] + "0920.05n", dat[i]);
        }
    }
};

inline Files& files()
{
    static Files f;
    return f;
}

inline long PeakKilobytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// The engine's run of the pair, static or with kinematic processing forced.
inline void RunEngine(benchmark::State& state, bool kinematic)
{
    Files& f = files();
    static const bool ready = [] {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        MirfexLoadCatalogue("resources/catalogues");
        setenv("DBDCORE", "resources/ferrix/dbd", 1);
        return true;
    }();
    (void)ready;
    // No project database: the files speak for themselves.
    ferrix_DisableProjectDatabase();
    suite_testing::UseGeonetRunControls(f.folder.path + "/", kinematic, suite_testing::GeonetLeastTimes::None);
    suite_testing::FerrixHost host;
    host.answer(QUERY_APPROVE_PAIR, [](std::int32_t*) { return LRESULT{1}; });
    int solutions = 0;
    for (auto _ : state) {
        FerrixSession* session = ferrix_CreateSession();
        ferrix_SessionAddFile(session, f.dat[0].c_str(), 1);
        ferrix_SessionAddFile(session, f.dat[1].c_str(), 2);
        const int before = host.count(FERRIX_RUN_FINISHED);
        if (ferrix_Process(host.window(), session) != 0) state.SkipWithError("not started");
        host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > before && !ferrix_run_active(); }, 600000);
        ferrix_DeleteSession(session);
        LRESULT code = -1;
        for (const auto& n : host.notifications())
            if (n.code == FERRIX_RUN_FINISHED) code = n.value;
        if (code != 0) state.SkipWithError("the run failed");
        if (host.count(FERRIX_SOLUTION) != solutions + 1) {
            std::ifstream log(f.folder.path + "/ferrix.log");
            std::fprintf(stderr, "%s\n", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
            state.SkipWithError("the run handed no solution over");
        }
        // A kinematic vector that was not initialised is solved from a float start: not the run
        // being measured.
        if (kinematic) {
            std::ifstream log(f.folder.path + "/ferrix.log");
            if (std::string(std::istreambuf_iterator<char>(log), {}).find("could not be initialised") != std::string::npos)
                state.SkipWithError("the kinematic vector was not initialised");
        }
        solutions = host.count(FERRIX_SOLUTION);
    }
    state.counters["solutions"] = solutions;
    state.counters["peak_kB"] = static_cast<double>(PeakKilobytes(RUSAGE_SELF));
}

// rnx2rtkp's run of the same pair in the positioning mode (3 static, 2 kinematic), writing <name>.pos;
// with a settings file (from the repository root) that file's settings, else the benchmark's own.
inline void RunRtklib(benchmark::State& state, int mode, const std::string& name, const std::string& settings = "")
{
    Files& f = files();
    std::string conf = f.folder.path + "/" + name + ".conf";
    if (settings.empty())
        std::ofstream(conf) << "pos1-frequency=l1+2\npos1-elmask=15\npos1-ionoopt=brdc\npos1-tropopt=saas\n"
                               "pos2-armode=fix-and-hold\nant2-postype=rinexhead\nout-timeform=tow\n";
    else
        conf = settings;
    // Its peak resident size from GNU time (a forked child's own count starts at its parent's).
    const std::string peak = f.folder.path + "/rnx2rtkp.peak";
    const std::string command = "/usr/bin/time -f %M -o " + peak + " rnx2rtkp -k " + conf + " -p " + std::to_string(mode) +
                                " -e -o " + f.folder.path + "/" + name + ".pos " + kGnss + "30400920.05o " + kGnss +
                                "07590920.05o " + kGnss + "07590920.05n > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("rnx2rtkp failed");
    long kilobytes = 0;
    std::ifstream(peak) >> kilobytes;
    state.counters["peak_kB"] = static_cast<double>(kilobytes);
}

}  // namespace bench_ferrix_run
