// Speed of the model manager's earth-centred to geodetic conversion against GeographicLib's
// Geocentric::Reverse on the same 100,000 points (heights -500 m to 10 km, all latitudes and
// longitudes) in the same run. Prints the ratio of the two times.
#include "baseline-engine/estimator/modmngr.h"

#include <benchmark/benchmark.h>

#include <GeographicLib/Geocentric.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kGeoPoints = 100000;
constexpr int kGeoBatch = 10000;  // points per call of the engine's conversion
constexpr double kGeoA = 6378137.0;
constexpr double kGeoB = 6356752.314245179;

const std::vector<double>& geoPoints()
{
    static const std::vector<double> xyz = [] {
        std::mt19937 random(100000);
        std::uniform_real_distribution<double> lat(-M_PI / 2, M_PI / 2), lon(-M_PI, M_PI), h(-500.0, 10000.0);
        const GeographicLib::Geocentric& g = GeographicLib::Geocentric::WGS84();
        std::vector<double> p;
        for (int i = 0; i < kGeoPoints; ++i) {
            double x, y, z;
            g.Forward(lat(random) * 180 / M_PI, lon(random) * 180 / M_PI, h(random), x, y, z);
            p.insert(p.end(), {x, y, z});
        }
        return p;
    }();
    return xyz;
}

double geoEngine = 1e30, geoPeer = 1e30;

double enginePass()
{
    const auto& xyz = geoPoints();
    static std::vector<double> out(xyz.size());
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kGeoPoints; i += kGeoBatch)
            cartesian_to_geodetic(kGeoBatch, xyz.data() + 3 * i, nullptr, kGeoA, kGeoB, out.data() + 3 * i, nullptr);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < geoEngine) geoEngine = s;
    }
    return out[0];
}

double peerPass()
{
    const auto& xyz = geoPoints();
    const GeographicLib::Geocentric& g = GeographicLib::Geocentric::WGS84();
    double sum = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kGeoPoints; ++i) {
            double lat, lon, h;
            g.Reverse(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], lat, lon, h);
            sum += lat + lon + h;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s < geoPeer) geoPeer = s;
    }
    return sum;
}

// One pass of each in turn, so that both see the same load of the machine.
void BM_Passes(benchmark::State& state)
{
    geoPoints();
    double sum = 0;
    for (auto _ : state) sum += enginePass() + peerPass();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kGeoPoints);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("engine+geographiclib", BM_Passes)->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (geoEngine < 1e30 && geoPeer < 1e30)
        std::printf("\ncartesian_to_geodetic / Geocentric::Reverse, %d points (fastest of ten passes each, taken in turn): %.4f s / %.4f s = %.2f\n",
                    kGeoPoints, geoEngine, geoPeer, geoEngine / geoPeer);
    return 0;
}
