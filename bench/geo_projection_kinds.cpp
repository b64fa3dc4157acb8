// Forward and inverse through an engine slot for each projection kind other than transverse
// Mercator: 100,000 points near each kind's origin per iteration.
#include "coordsys/engine/geo_engine.h"
#include "coordsys/engine/geo_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kBenchDeg = M_PI / 180;

struct BenchKind {
    std::int16_t kind;
    std::vector<std::uint8_t> block;
    double lat, lon;  // degrees, centre of the points
};

std::vector<std::uint8_t> benchHead(double lat, double lon, double k)
{
    std::vector<std::uint8_t> b(50, 0);
    const double p[5] = {lat * kBenchDeg, lon * kBenchDeg, 0, 0, k};
    for (int i = 0; i < 5; ++i)
        geo_write_double(b.data() + 8 * i, p[i]);
    return b;
}

void benchAppend(std::vector<std::uint8_t>& b, double v)
{
    std::uint8_t t[8];
    geo_write_double(t, v);
    b.insert(b.end(), t, t + 8);
}

BenchKind benchKind(std::int16_t kind)
{
    BenchKind k{kind, benchHead(45, 10, 0.9996), 45, 10};
    switch (kind) {
    case 1: benchAppend(k.block, 40 * kBenchDeg); benchAppend(k.block, 50 * kBenchDeg); break;
    case 4: k.block.push_back(1); break;
    case 8: k.block.push_back(0); k.block.push_back(1); k.block.push_back(1); benchAppend(k.block, 0.9); break;
    case 10: benchAppend(k.block, 0.1); benchAppend(k.block, 100); benchAppend(k.block, 50); break;
    case 11: k.block = benchHead(-71, 0, 1); k.lat = -75; break;
    case 3: k.lat = 49.5; k.lon = 15; break;
    case 6: k.lat = -41; k.lon = 173; break;
    case 12: k.lat = 52.1; k.lon = 5.4; break;
    case 17: k.lat = 47.2; k.lon = 19; break;
    default: break;
    }
    return k;
}

void BM_ProjectionKind(benchmark::State& state)
{
    geo_init();
    const BenchKind k = benchKind(static_cast<std::int16_t>(state.range(0)));
    const std::int16_t slot = geo_open_system(1, 6378137.0, 6356752.314245);
    geo_set_projection_kind(slot, k.kind, k.block.data(), k.block.size());
    std::mt19937 random(7);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<geo_position> in(100000);
    for (geo_position& p : in) {
        p.latitude = (k.lat + d(random)) * kBenchDeg;
        p.longitude = (k.lon + d(random)) * kBenchDeg;
        p.height_valid = 1;
    }
    for (auto _ : state) {
        for (const geo_position& p : in) {
            grid_position g;
            geo_position back;
            geo_to_grid(slot, &p, &g);
            geo_to_geographic(slot, &g, &back);
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
    geo_close_system(slot);
}

} // namespace

BENCHMARK(BM_ProjectionKind)->DenseRange(1, 12)->Arg(17)->Arg(18)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
