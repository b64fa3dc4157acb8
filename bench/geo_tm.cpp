// Transverse Mercator through an engine slot: grid to geographic and back for 1,000,000 points,
// beside PROJ's proj_trans on the same points in the same run. Prints the ratio of the two.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_support.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;

struct GridPoint {
    double north, east;
};

const std::vector<GridPoint>& points()
{
    static const std::vector<GridPoint> p = [] {
        std::vector<GridPoint> v(kPoints);
        std::mt19937 random(42);
        // Northings reach about 72 degrees either side of the equator, and eastings about 3
        // degrees from the central meridian there. No false easting is applied, so eastings may be
        // negative.
        std::uniform_real_distribution<double> north(-8000000, 8000000), east(-330000, 330000);
        // Values in braces are evaluated left to right, so the northing is drawn first and the
        // sequence is the same on each build with the same library.
        for (GridPoint& g : v)
            g = {north(random), east(random)};
        return v;
    }();
    return p;
}

// Each pass overwrites its figure, so the last one remains. Zero means that the run did not take
// place, which main tests before dividing.
double engineSeconds = 0, projSeconds = 0;

// The parameters are central latitude 0, central meridian 9 degrees in radians, two zeros and the
// scale 0.9996, written as doubles at offsets 0 to 32 of a 50-byte head. They have to match the
// PROJ string below.
std::int16_t openUtmSlot()
{
    geo_init();
    const std::int16_t slot = geo_open_system(1, kA, kA * (1 - kF));
    std::uint8_t head[50] = {};
    const double params[5] = {0, 9 * M_PI / 180, 0, 0, 0.9996};
    for (int i = 0; i < 5; ++i)
        geo_write_double(head + 8 * i, params[i]);
    geo_set_projection_kind(slot, 14, head, sizeof head);
    return slot;
}

void BM_EngineGridToGeographicAndBack(benchmark::State& state)
{
    const std::int16_t slot = openUtmSlot();
    const auto& pts = points();
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const GridPoint& p : pts) {
            grid_position g;
            g.north = p.north;
            g.east = p.east;
            geo_position geo;
            geo_to_geographic(slot, &g, &geo);
            geo_to_grid(slot, &geo, &g);
            sum += g.north;
        }
        engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kPoints);
    geo_close_system(slot);
}

void BM_ProjGridToGeographicAndBack(benchmark::State& state)
{
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* pj = proj_create(ctx, "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=0 +y_0=0 +ellps=WGS84");
    const auto& pts = points();
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const GridPoint& p : pts) {
            // PROJ wants the easting first. The points start on the grid, so the inverse runs
            // before the forward step, and xy.y is then the northing that the engine run sums too.
            PJ_COORD c = proj_coord(p.east, p.north, 0, 0);
            c = proj_trans(pj, PJ_INV, c);
            c = proj_trans(pj, PJ_FWD, c);
            sum += c.xy.y;
        }
        projSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kPoints);
    proj_destroy(pj);
    proj_context_destroy(ctx);
}

BENCHMARK(BM_EngineGridToGeographicAndBack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjGridToGeographicAndBack)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (engineSeconds > 0 && projSeconds > 0)
        std::printf("engine / proj_trans time for %d points there and back: %.3f s / %.3f s = %.2f\n", kPoints,
                    engineSeconds, projSeconds, engineSeconds / projSeconds);
    return 0;
}
