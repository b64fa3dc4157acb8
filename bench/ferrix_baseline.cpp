// The estimator's baselines over the GEONET pair loaded into an observables database: the model
// rows of one epoch, the fixing stage after the float pass, and whole code, float and fixed
// baselines through the baseline entry, each beside rnx2rtkp's run of the same kind over the same
// RINEX pair (DGPS for the code baseline, static with ambiguity resolution off for the float one,
// fix-and-hold for the fixed one; L1+L2, mask 15 degrees, broadcast ionosphere, Saastamoinen),
// spawned from this program. Ten repetitions each, medians reported. The loading of the pair is
// done once beforehand and not timed (bench_ferrix_load and bench_ferrix_setup time it).
#include "BenchRawData.h"
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixslip.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/output/logmngr.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"

#include "BenchRinexConvert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ferrix_baseline_bench {

// The repository root: benchmarks run from it (build/bench/bench_ferrix_baseline).
const std::string kGnss = "baseline-engine/observations/tests/data/gnss/";

struct Loaded {
    bench_raw_data::BenchTempFolder folder{"ferrix-baseline-bench"};
    bool ok = false;
    GpsTime start{}, end{};
    auto_control_t controls{};
    Loaded()
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        MirfexLoadCatalogue("resources/catalogues");
        const char* markers[2] = {"0759", "3040"};
        std::string dat[2], eph[2];
        for (int i = 0; i < 2; ++i) {
            dat[i] = folder.path + "/" + markers[i] + ".dat";
            eph[i] = folder.path + "/" + markers[i] + ".eph";
            if (!bench_rinex::Convert(kGnss + markers[i] + "0920.05o", kGnss + markers[i] + "0920.05n", dat[i])) return;
        }
        projinfo_free_all();
        ProjInfoBlock block{};
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.path.c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", folder.path.c_str());
        projinfo_set(&block);
        prjdb_reset_state();
        prjdb_disable();
        if (mcdb_create("bench") != 0 || mcdb_open("bench") != 0) return;
        for (std::uint32_t i = 0; i < 2; ++i) {
            if (mcldcdb_load(i + 1, dat[i].c_str(), 0, nullptr, nullptr, 0) != 0) return;
            if (mcldeph_load(eph[i].c_str()) != 0) return;
        }
        const std::uint32_t ids[2] = {1, 2};
        ObsFileInfo info[2] = {};
        if (mcqcdb_read_selected(ids, 2, info) != 0) return;
        start = gps_time_diff(&info[0].start, &info[1].start) > 0 ? info[0].start : info[1].start;
        end = gps_time_diff(&info[0].end, &info[1].end) < 0 ? info[0].end : info[1].end;
        controls = *current_controls();
        controls.ElevationMask = 15;
        controls.EstimatedZDelayInterval = 0;
        // rnx2rtkp's settings file of the estimator's tests, with ambiguity resolution off (float)
        // or fix-and-hold.
        std::string settings;
        if (FILE* in = std::fopen("baseline-engine/estimator/tests/data/geonet_static.conf", "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) settings.append(buffer, n);
            std::fclose(in);
        }
        if (settings.empty()) return;
        for (const char* armode : {"off", "fix-and-hold"}) {
            FILE* f = std::fopen((folder.path + "/rtk-" + armode + ".conf").c_str(), "w");
            if (!f) return;
            std::fprintf(f, "%spos2-armode=%s\n", settings.c_str(), armode);
            std::fclose(f);
        }
        ok = true;
    }
    std::string rtklib(int mode, const char* armode) const
    {
        return "rnx2rtkp -k " + folder.path + "/rtk-" + armode + ".conf -p " + std::to_string(mode) + " -e -o " +
               folder.path + "/rtk.pos " + kGnss + "30400920.05o " + kGnss + "07590920.05o " + kGnss +
               "07590920.05n > /dev/null 2>&1";
    }
};

Loaded& loaded()
{
    static Loaded l;
    return l;
}

// Every baseline starts from the phase maps of the files alone, as processing control gives them
// (no ambiguities of an earlier run).
EstimatorRun* make_run(Loaded& l, std::uint8_t solution)
{
    ph_refresh_all();
    l.controls.FinalSolnType = solution;
    const RunPair pair{1, 2};
    return estimator_run_create(&l.controls, l.start, l.end, 1, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
}

// The passes before the fixing, as the dual-frequency sequence runs them (L1 code, triple
// differences of both phases, cycle slips, float double differences).
std::int16_t float_passes(EstimatorRun* run)
{
    const std::int16_t it = static_cast<std::int16_t>(run->controls.Iterations);
    const ObservableSpec code[] = {{OBSKIND_CODE, COMB_L1}};
    std::int16_t rc = ferrixstat_run_pass(run, 0, 0, 20, 1, 2, 1, it, 5, 1, code, 1, 0, 0, 0);
    const std::uint8_t f1 = run->amb_combination[0], f2 = run->amb_combination[1];
    std::vector<ObservableSpec> triple;
    if (f1 == COMB_WIDE_LANE && f2 == COMB_NARROW_LANE) {
        triple.push_back({OBSKIND_PHASE, COMB_IONO_FREE});
    } else {
        triple.push_back({OBSKIND_PHASE, f1});
        if (f2) triple.push_back({OBSKIND_PHASE, f2});
    }
    if (rc == 0)
        rc = ferrixstat_run_pass(run, 0, 20, 30, 1, 2, 1, it, 8, static_cast<std::uint16_t>(triple.size()),
                                 triple.data(), 1, 0, 0, 0);
    const std::uint8_t slips[2][2] = {{OBSKIND_PHASE, f1}, {OBSKIND_PHASE, f2}};
    if (rc == 0) rc = ferrixslip_pass(run, f2 ? 2 : 1, slips, 0);
    std::vector<ObservableSpec> floating = {{OBSKIND_CODE, COMB_L1}, {OBSKIND_PHASE, f1}};
    if (f2) floating.push_back({OBSKIND_PHASE, f2});
    if (rc == 0)
        rc = ferrixstat_run_pass(run, 0, 40, 65, 1, 2, 1, it, 5, static_cast<std::uint16_t>(floating.size()),
                                 floating.data(), 1, 1, 0, 1);
    return rc;
}

// The model rows of the first epoch of the float pass: L1 code, L1 and L2 phase.
void BM_ModelRowsOfOneEpoch(benchmark::State& state)
{
    Loaded& l = loaded();
    EstimatorRun* run = l.ok ? make_run(l, 8) : nullptr;
    if (!run || float_passes(run) != 0 ||
        control_step_epoch(run, 0, CONTROL_FIRST, run->span_start, run->span_end, 0, 0) != 0) {
        state.SkipWithError("the GEONET pair did not load or its float pass failed");
        if (run) estimator_run_free(run);
        return;
    }
    RunBaseline& b = run->baselines[0];
    ObsManager* m = run->obs_manager;
    std::vector<std::vector<ObsVectorEntry>> rows(b.observable_count, std::vector<ObsVectorEntry>(m->slots));
    std::vector<std::uint16_t> counts(b.observable_count, 0);
    long total = 0;
    for (std::uint16_t o = 0; o < b.observable_count; ++o) {
        const auto type = static_cast<std::uint16_t>(b.observables[o].observable[0] | (b.observables[o].observable[1] << 8));
        obsmngr_obs_vector(m, 1, 2, type, false, false, &counts[o], rows[o].data(), nullptr);
        total += counts[o];
    }
    for (auto _ : state)
        for (std::uint16_t o = 0; o < b.observable_count; ++o)
            if (model_build_rows(run, &b, static_cast<std::int16_t>(o), rows[o].data(), counts[o], 0) != 0) {
                state.SkipWithError("model rows failed");
                break;
            }
    state.counters["observables"] = b.observable_count;
    state.counters["rows"] = static_cast<double>(total);
    estimator_run_free(run);
}
BENCHMARK(BM_ModelRowsOfOneEpoch)->Unit(benchmark::kMicrosecond);

// The fixing stage alone (windows, search, validation, fixing) after the float pass.
void BM_FixingStage(benchmark::State& state)
{
    Loaded& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the GEONET pair did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        EstimatorRun* run = make_run(l, 8);
        const bool ready = run && float_passes(run) == 0;
        state.ResumeTiming();
        if (!ready || ferrixstat_fix_ambiguities(run, 65, 25) != 0) state.SkipWithError("the fixing failed");
        if (run) {
            state.counters["fixed_l1"] = run->fixed_l1;
            state.counters["fixed_l2"] = run->fixed_l2;
            state.counters["ratio"] = run->fix_ratio;
        }
        state.PauseTiming();
        if (run) estimator_run_free(run);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FixingStage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

// A whole baseline through the entry (solution number 0: nothing stored).
void whole_baseline(benchmark::State& state, std::uint8_t solution)
{
    Loaded& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the GEONET pair did not load");
        return;
    }
    const auto_control_t saved = *current_controls();
    *current_controls() = l.controls;
    current_controls()->FinalSolnType = solution;
    // The last solution of each run (its type and, for a fixed one, whether both bands fixed).
    int solutions = 0, type = 0, fixed = 0;
    estimator_seams().log_solution_summary = [&](EstimatorRun* run) {
        ++solutions;
        type = run->solution_type;
        fixed = run->fixed_l1 && run->fixed_l2;
        return logmngr_report_solution(run);
    };
    for (auto _ : state) {
        state.PauseTiming();
        ph_refresh_all();
        state.ResumeTiming();
        std::uint32_t id = 0;
        std::int32_t accepted = 0;
        if (ferrixstat_process_baseline(0, l.start, l.end, 1, 2, 0.0, &id, &accepted) != 0)
            state.SkipWithError("the baseline failed");
    }
    estimator_seams().log_solution_summary = nullptr;
    state.counters["solutions"] = benchmark::Counter(solutions, benchmark::Counter::kAvgIterations);
    state.counters["type"] = type;
    state.counters["fixed"] = fixed;
    *current_controls() = saved;
}

void rtklib_baseline(benchmark::State& state, int mode, const char* armode)
{
    Loaded& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the GEONET pair did not load");
        return;
    }
    for (auto _ : state)
        if (std::system(l.rtklib(mode, armode).c_str()) != 0) state.SkipWithError("rnx2rtkp failed");
}

void BM_CodeBaseline(benchmark::State& state) { whole_baseline(state, 2); }
void BM_RtklibDgps(benchmark::State& state) { rtklib_baseline(state, 1, "fix-and-hold"); }
void BM_FloatBaseline(benchmark::State& state) { whole_baseline(state, 5); }
void BM_RtklibStaticFloat(benchmark::State& state) { rtklib_baseline(state, 3, "off"); }
void BM_FixedBaseline(benchmark::State& state) { whole_baseline(state, 8); }
void BM_RtklibStaticFixAndHold(benchmark::State& state) { rtklib_baseline(state, 3, "fix-and-hold"); }

#define FERRIX_BASELINE_BENCH(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)
FERRIX_BASELINE_BENCH(BM_CodeBaseline);
FERRIX_BASELINE_BENCH(BM_RtklibDgps);
FERRIX_BASELINE_BENCH(BM_FloatBaseline);
FERRIX_BASELINE_BENCH(BM_RtklibStaticFloat);
FERRIX_BASELINE_BENCH(BM_FixedBaseline);
FERRIX_BASELINE_BENCH(BM_RtklibStaticFixAndHold);

}  // namespace ferrix_baseline_bench

BENCHMARK_MAIN();
