// Speed of reading ambiguities back: a satellite-difference context of one day at 1 s with 12
// satellites against a reference, whose wide lane and narrow lane estimates are read as L1
// (half of each) at every epoch, across short L2 outages bridged by the L1 phase.
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/gpstime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Times reading double-difference ambiguities back at each second of one day. A Day object, built
// once, feeds synthetic epochs through the loader, builds the phase maps and stores wide lane and
// narrow lane values span by span. It then frees the contexts used for writing and opens a new L1
// context, which the benchmark queries epoch by epoch. The order matters: epochs come before maps,
// maps before contexts, and stored ambiguities before the selection.
constexpr std::int16_t kWeek = 1800;
constexpr int kEpochs = 86400;
constexpr std::uint8_t kReference = 1;

GpsTime at(double seconds) { return GpsTime{kWeek, {}, seconds}; }

struct Day {
    PhaseContext* context = nullptr;
    std::vector<std::uint8_t> svs;
    Day()
    {
        // The tolerance is far below the 1 s spacing of the epochs. A failed setup step aborts the
        // program, since the constructor has no benchmark state to report to.
        gps_time_tolerance = 0.02;
        if (ph_create(1) != 0 || ph_obsmp_create() != 0 || ph_svctl_create() != 0) std::abort();
        ph_set_elevation_mask(10.0f);
        ph_set_ambiguity_mode(1, 3);
        for (std::uint8_t sv = 2; sv <= 13; ++sv) svs.push_back(sv);
        FileLoader* loader = ph_loader_create(1, "day.obs");
        GpsTime previous{};
        for (int e = 0; e < kEpochs; ++e) {
            const GpsTime t = at(e);
            for (std::uint8_t sv = 1; sv <= 13; ++sv) {
                // Every satellite loses L2 for 20 s once an hour, at its own minute.
                const bool l2 = sv == kReference || (e % 3600) < sv * 240 || (e % 3600) >= sv * 240 + 20;
                // The outages start 240 s apart, so at most one satellite lacks L2 at a time:
                // satellite 2 in seconds 480 to 499 of each hour, satellite 13 in 3120 to 3139.
                ph_loader_add_epoch(loader, &t, &previous, sv, 120.0, 45.0, true, true, false, true, false, l2, true,
                                    false, false, true, false, 1);
            }
            // Moved on only after all 13 satellites, so they share one previous epoch; at the
            // first epoch it is still zero.
            previous = t;
        }
        ph_loader_free(loader);
        if (ph_obsmp_build_maps(1) != 0) std::abort();
        const GpsTime a = at(0), b = at(kEpochs - 1);
        PhaseContext* l1 = ph_context_create(&a, &b, 1, 1, 1, 0, 0);
        PhaseContext* wl = ph_context_create(&a, &b, 3, 1, 1, 0, 0);
        PhaseContext* nl = ph_context_create(&a, &b, 4, 1, 1, 0, 0);
        for (std::uint8_t sv : svs) {
            ph_context_map(l1, sv, kReference);
            PhaseMap* m = ph_context_map(wl, sv, kReference);
            // The wide lane spans serve both combinations, so their values cover the same times;
            // without a map nothing is stored for that satellite.
            for (MapSpan* s = m ? m->head : nullptr; s; s = s->next) {
                GpsTime ws = s->start, we = s->end;
                // Wide lane sv and narrow lane 2 sv give an L1 value of 1.5 sv: for satellite 4,
                // 4/2 + 8/2 = 6.
                ph_context_set_ambiguities(wl, &ws, &we, sv, kReference, sv, 3.0, 0, 0, 0);
                // Set again so that the second call gets the full span whatever the first did to
                // its arguments.
                ws = s->start;
                we = s->end;
                ph_context_set_ambiguities(nl, &ws, &we, sv, kReference, 2.0 * sv, 3.0, 0, 0, 0);
            }
        }
        ph_context_free(l1);
        ph_context_free(wl);
        ph_context_free(nl);
        context = ph_context_create(&a, &b, 1, 1, 1, 0, 0);
        if (ph_ambiguity_select(context, svs.data(), static_cast<std::int16_t>(svs.size()), kReference, 12) != 0)
            std::abort();
    }
};

void BM_AmbiguityQueryDay(benchmark::State& state)
{
    // Static, so the setup runs once, outside the timed loop, even when the library calls this
    // function again to settle the iteration count.
    static Day day;
    // The query is given no capacity, so there must be one slot for each selected satellite.
    std::vector<AmbiguityValue> values(day.svs.size());
    std::int64_t filled = 0;
    for (auto _ : state) {
        for (int e = 0; e < kEpochs; ++e) {
            const GpsTime t = at(e);
            std::int16_t n = 0, floats = 0, fixes = 0;
            ph_ambiguity_query(day.context, &t, values.data(), &n, &floats, &fixes);
            filled += floats;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kEpochs);
    state.counters["filled_per_epoch"] =
        static_cast<double>(filled) / static_cast<double>(state.iterations() * kEpochs);
}
BENCHMARK(BM_AmbiguityQueryDay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
