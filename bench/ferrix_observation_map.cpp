// Speed of the observation map: a day of 1 s data for 12 satellites (1,036,800 appends through
// the loader, trimmed when the loader is freed), the undifferenced maps built from it, 10^6
// lookups by time walking forward through the tracks, and the tracking sweep over a 24-hour pair.
// Counters: epochs (satellite records) per second and bytes of track per record.
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/gpstime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ferrix_observation_map_bench {

constexpr int SECONDS = 86400;
constexpr int SATELLITES = 12;

// Starts each benchmark from an empty observation map. What an earlier benchmark or iteration left
// is destroyed before the new state is created, so this must come before loadDay.
void setUp()
{
    if (ph_exists()) ph_destroy();
    ph_create(2);
    ph_obsmp_create();
    ph_svctl_reset_state();
    ph_svctl_create();
    ph_set_elevation_mask(10.0f);
    gps_time_tolerance = 0.02;
}

// A day of one file: satellite k rises and sets on its own half-day cycle.
void loadDay(std::int32_t fileId)
{
    FileLoader* loader = ph_loader_create(fileId, "day.obs");
    GpsTime previous{};
    for (int s = 0; s < SECONDS; ++s) {
        const GpsTime t{2300, {}, static_cast<double>(s)};
        for (int k = 0; k < SATELLITES; ++k) {
            // Elevation swings between -10 and 70 degrees over 43,200 s, two cycles a day. Each
            // satellite is 3600 s ahead of the one before, so the twelve spread evenly over a
            // cycle: at s = 0, k = 0 stands at 30 degrees and k = 3 at 70. A third of each cycle
            // lies below the 10 degree mask set in setUp.
            const double el = 40.0 * std::sin((s + 3600.0 * k) * 2.0 * M_PI / 43200.0) + 30.0;
            ph_loader_add_epoch(loader, &t, &previous, static_cast<std::int16_t>(k + 1), 15.0 * k, el, 1, 1,
                                s % 7200 == 0, 1, 0, 1, 1, 0, 0, 1, 0, 1);
        }
        // Updated after the inner loop, so all satellites of a second are given the same previous
        // epoch. In the first second it is still all zero.
        previous = t;
    }
    ph_loader_free(loader);
}

void BM_LoadDay(benchmark::State& state)
{
    for (auto _ : state) {
        // Setting up is timed too, including the destruction of the day loaded by the iteration
        // before.
        setUp();
        loadDay(1);
    }
    // The last iteration's tracks are still in place and are measured here. The sum uses
    // capacities, not records in use, so spare room left in a track raises the bytes per epoch.
    std::size_t bytes = 0;
    for (std::int16_t sv = 1; sv <= SATELLITES; ++sv) {
        const EpochTrack* t = ph_obsmp_find_track(1, sv);
        bytes += t->record_capacity * sizeof(EpochRecord) + t->block_capacity * sizeof(EpochRecord*) + sizeof *t;
    }
    const double records = static_cast<double>(SECONDS) * SATELLITES;
    state.counters["epochs_per_s"] = benchmark::Counter(records * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["bytes_per_epoch"] = static_cast<double>(bytes) / records;
}
BENCHMARK(BM_LoadDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildMaps(benchmark::State& state)
{
    setUp();
    loadDay(1);
    for (auto _ : state) {
        ph_rebuild_maps();
    }
    state.counters["epochs_per_s"] =
        benchmark::Counter(static_cast<double>(SECONDS) * SATELLITES * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildMaps)->Unit(benchmark::kMillisecond);

void BM_CursorFind(benchmark::State& state)
{
    setUp();
    loadDay(1);
    // One cursor serves all iterations, so its position carries over from one lookup to the next.
    TrackCursor* c = ph_cursor_open(1, 3);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 1000000; ++i) {
            // Each time lies 0.013 s after a stored epoch, inside the 0.02 s tolerance from setUp,
            // so no lookup has an exact match. The time wraps after a day: i = 86,400 asks for
            // 0.013 s again, which makes eleven jumps back in a million lookups.
            const GpsTime t{2300, {}, (i % SECONDS) + 0.013};
            found += ph_cursor_find(c, &t) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    ph_cursor_close(c);
    state.counters["finds_per_s"] = benchmark::Counter(1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CursorFind)->Unit(benchmark::kMillisecond);

void BM_SweepPair(benchmark::State& state)
{
    setUp();
    loadDay(1);
    loadDay(2);
    const std::int32_t files[] = {1, 2};
    // The end is one second past the last loaded epoch, 86,399 s.
    const GpsTime a{2300, {}, 0.0}, b{2300, {}, static_cast<double>(SECONDS)};
    static SweepSvCounts counts[33];
    static SweepSvStats sv[33];
    for (auto _ : state) {
        // The counts are static and would otherwise carry over into the next iteration's sweep.
        std::memset(counts, 0, sizeof counts);
        SweepFileStats fs[2] = {}, some = {}, every = {};
        std::uint32_t masks[4];
        EpochSweep* s = ph_sweep_create(files, 2, &a, &b);
        ph_sweep_run(s, counts, sv, fs, &some, &every, masks);
        ph_sweep_free(s);
        benchmark::DoNotOptimize(fs[0].epochs);
    }
    // An epoch here is one second of the pair, not one satellite record as in BM_LoadDay and
    // BM_BuildMaps, so the rates differ in scale by the twelve satellites.
    state.counters["epochs_per_s"] =
        benchmark::Counter(static_cast<double>(SECONDS) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweepPair)->Unit(benchmark::kMillisecond);

}  // namespace ferrix_observation_map_bench

BENCHMARK_MAIN();
