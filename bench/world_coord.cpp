// Local latitude and longitude to grid for 1,000,000 positions through a world coordinate on a UTM
// system, beside PROJ's proj_trans on the same positions in the same run. Prints the ratio.
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr double kDeg = 0.017453292519943295;

// Built on the first call and then shared, so both benchmarks convert the same positions. Both
// call it before they start their clocks, which keeps the generation out of the times.
const std::vector<tLLH>& positions()
{
    static const std::vector<tLLH> p = [] {
        std::vector<tLLH> v(kPoints);
        std::mt19937 random(42);
        // In radians. Longitudes 6 to 12 degrees are the width of UTM zone 32, three degrees
        // either side of its central meridian.
        std::uniform_real_distribution<double> lat(30 * kDeg, 70 * kDeg), lon(6 * kDeg, 12 * kDeg),
            h(-50, 2000);
        for (tLLH& x : v)
            x = tLLH(lat(random), lon(random), h(random));
        return v;
    }();
    return p;
}

// Seconds of the latest pass of each benchmark, overwritten by every iteration. Zero means that
// the benchmark has not completed a pass.
double worldSeconds = 0, projSeconds = 0;

void BM_WorldCoordLocalToGrid(benchmark::State& state)
{
    // These values must describe the same system as the PROJ string in BM_ProjLocalToGrid: the
    // WGS84 ellipsoid, central meridian 9 degrees, false easting 500000 and scale 0.9996 are UTM
    // zone 32 north.
    tTolvarGeoParameters p;
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer t;
    // Returning here leaves worldSeconds at 0, so main prints no ratio.
    if (!t.Create(p)) {
        state.SkipWithError("the UTM system cannot be loaded");
        return;
    }
    tTolvarWorldCoord coord(&t);
    const auto& pts = positions();
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const tLLH& x : pts) {
            coord.AsLocalLLH(x, kNullDouble);
            // The sum uses every result, so that the optimiser cannot drop the conversions.
            sum += coord.AsNEE().North();
        }
        worldSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ProjLocalToGrid(benchmark::State& state)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* pj = proj_create(ctx, "+proj=utm +zone=32 +ellps=WGS84");
    const auto& pts = positions();
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const tLLH& x : pts) {
            // PROJ takes longitude before latitude, and radians for this projection, so the
            // positions go in without scaling.
            const PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(x.Longitude(), x.Latitude(), x.Height(), 0));
            sum += c.enu.n;
        }
        projSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kPoints);
    proj_destroy(pj);
    proj_context_destroy(ctx);
}

// Three fixed passes each; the printed ratio compares the last pass of one with the last pass of
// the other.
BENCHMARK(BM_WorldCoordLocalToGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjLocalToGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave one of the two out; its time is then 0 and there is nothing to
    // divide by.
    if (worldSeconds > 0 && projSeconds > 0)
        std::printf("world coordinate / proj_trans time for %d positions: %.3f s / %.3f s = %.2f\n", kPoints,
                    worldSeconds, projSeconds, worldSeconds / projSeconds);
    return 0;
}
