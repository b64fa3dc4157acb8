// Path delays of the estimator's atmosphere models beside RTKLIB's functions of the same models
// (Saastamoinen zenith delay with the Niell mapping, Klobuchar), and the station tide.
#define FERRIX_HAVE_RTKLIB 1
#include "baseline-engine/estimator/iono.h"
#include "baseline-engine/estimator/tests/RtklibOracle.h"
#include "baseline-engine/estimator/tropo.h"
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/observations/tides.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times single path delays from the estimator's troposphere and ionosphere models and from
// RTKLIB's, using the same place, epoch and elevations, plus a day of station tides. The delay
// benchmarks step through a table of 256 elevations prepared before timing. Results go to
// DoNotOptimize and are not compared with each other.
const double alpha[4] = {1.1180e-08, 1.4900e-08, -5.9600e-08, -5.9600e-08};
const double beta[4] = {8.8060e+04, 1.6380e+04, -1.9660e+05, -1.3110e+05};
// Latitude and longitude in radians and height in metres, the form RTKLIB takes.
const double pos[3] = {0.63, 2.44, 80.0};
const double xyz[3] = {-3976219.5082, 3382372.5671, 3652512.9849};

std::vector<double> elevations()
{
    std::vector<double> e;
    // Radians from 0.18 (about 10 degrees) to 0.18 + 255 * 1.39 / 256 = 1.565, just short of the
    // zenith at 1.571.
    for (int i = 0; i < 256; ++i) e.push_back(0.18 + i * (1.39 / 256.0));
    return e;
}

void TropoNiell(benchmark::State& state)
{
    const auto model = static_cast<std::int16_t>(state.range(0));
    const std::vector<double> e = elevations();
    GpsTime t{};
    t.week = 1316;
    // 518400 s is 6 * 86400, the start of the last day of the week; the RTKLIB runs use the same
    // epoch.
    t.seconds = 518400.0;
    std::size_t i = 0;
    for (auto _ : state) {
        double delay, wet;
        // The mask wraps the index from 255 to 0 and works only because the table size is a power
        // of two.
        tropo_delay(0, model, 1, pos, xyz, &t, e[i++ & 255], &delay, &wet);
        benchmark::DoNotOptimize(delay);
    }
    mcmemory_run_cleanups();
}
// The argument selects the model, so this one function is timed once for each of the two.
BENCHMARK(TropoNiell)->Arg(TROPO_NIELL)->Arg(TROPO_SAASTAMOINEN);

void RtklibTropo(benchmark::State& state)
{
    const std::vector<double> e = elevations();
    const gtime_t t = gpst2time(1316, 518400.0);
    std::size_t i = 0;
    for (auto _ : state) {
        const double azel[2] = {0.3, e[i++ & 255]};
        double wet;
        const double dry = tropmapf(t, pos, azel, &wet);
        const double zenith = tropmodel(t, pos, azel, 0.5);
        // Combines the outputs of both calls so that neither can be optimised away; the number
        // itself is not reported.
        benchmark::DoNotOptimize(dry * zenith + wet);
    }
}
BENCHMARK(RtklibTropo);

void IonoDelay(benchmark::State& state)
{
    // Done before the loop, so handing over the coefficients is not timed; it is repeated whenever
    // the library calls this function again.
    iono_add_broadcast(1316, 518400.0, alpha, beta);
    const std::vector<double> e = elevations();
    GpsTime t{};
    t.week = 1316;
    t.seconds = 518400.0;
    std::size_t i = 0;
    for (auto _ : state) {
        double delay;
        iono_delay(&t, pos[0], pos[1], 0.3, e[i++ & 255], &delay);
        benchmark::DoNotOptimize(delay);
    }
    mcmemory_run_cleanups();
}
BENCHMARK(IonoDelay);

void RtklibIono(benchmark::State& state)
{
    double ion[8];
    // RTKLIB takes one array, the four alphas followed by the four betas.
    for (int k = 0; k < 4; ++k) ion[k] = alpha[k], ion[k + 4] = beta[k];
    const std::vector<double> e = elevations();
    const gtime_t t = gpst2time(1316, 518400.0);
    std::size_t i = 0;
    for (auto _ : state) {
        const double azel[2] = {0.3, e[i++ & 255]};
        benchmark::DoNotOptimize(ionmodel(t, ion, pos, azel));
    }
}
BENCHMARK(RtklibIono);

// 2880 displacements: every 30 s over a day.
void TideDisplacements(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0.0;
        for (int k = 0; k < 2880; ++k) {
            double d[3];
            // The day carries the time as a fraction: k = 1440 gives 1.5, noon on 1 July. One
            // iteration covers the whole day, so the reported time is for 2880 calls.
            tide_station_displacement(xyz, 2010, 7, 1.0 + k / 2880.0, d);
            sum += d[2];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(TideDisplacements)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
