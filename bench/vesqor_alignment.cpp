// Points of a 20-PI master alignment with spirals at 100,000 stations (the IP found from the
// station, then the point at an offset), against as many spiral series evaluations in the same
// run. The goal: the points within four times the series.
#include "road/roaddata/RoadAlignment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Builds a road alignment in the global road model, then times station lookups on it; the second
// benchmark evaluates the bare spiral series equally often as the yardstick. The model tables are
// created before the timed loop and freed after it, so each run of the lookup benchmark starts
// from a fresh build.
constexpr int kStations = 100000;

double BuildAlignment()
{
    PagedArrayResetAll();
    CreateRoadModelTables();
    RoadModel().masterStart = 0;
    std::vector<HorizIPRecord> ips;
    for (int i = 0; i < 20; ++i) {
        HorizIPRecord r{};
        // A zigzag northwards, 800 m between IPs, turning 40 degrees each way.
        r.north = i * 800.0;
        // East alternates between 0 and 600, so each leg is 1000 long (800 by 600). A 400 radius
        // with 80 spirals takes about 340 at each end of a leg, so neighbouring curves do not
        // meet.
        r.east = (i % 2) * 600.0;
        r.entryOuterRadius = r.exitOuterRadius = 1e308;
        r.curveType = (i == 0 || i == 19) ? 3 : 1;
        r.radius = (i == 0 || i == 19) ? 1.0 : 400.0;
        r.entrySpiral = r.exitSpiral = (i == 0 || i == 19) ? 0 : 80;
        ips.push_back(r);
    }
    std::vector<int> numbers;
    int prev = 0;
    for (HorizIPRecord& r : ips) {
        const int n = AllocAlignmentRecord();
        // The first record goes in after number 0; each later one follows the record before it,
        // which keeps the chain in station order.
        InsertIPAfter(0, n, prev, r);
        numbers.push_back(n);
        prev = n;
    }
    // Works on copies read back after all the insertions, because whole records are written back
    // below.
    std::vector<HorizIPRecord> recs(ips.size());
    for (std::size_t i = 0; i < recs.size(); ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
    for (std::size_t i = 0; i < recs.size(); ++i) {
        ComputeIPTangents(i ? &recs[i - 1] : nullptr, recs[i], i + 1 < recs.size() ? &recs[i + 1] : nullptr, false);
        if (i && i + 1 < recs.size()) {
            double value;
            int error;
            ComputeIPCurve(recs[i - 1], recs[i], recs[i + 1], static_cast<int>(recs.size()), value, error, true);
        } else {
            // The end IPs have no curve, so their four curve points all fall on the IP itself.
            recs[i].ts = recs[i].st = recs[i].sc = recs[i].cs = {recs[i].north, recs[i].east};
        }
        WriteIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
    }
    // Stations come last, once every record's geometry is in the table.
    ComputeIPStations(0);
    return RoadModel().masterEnd;
}

void BM_HorizPointAtStation(benchmark::State& state)
{
    const double end = BuildAlignment();
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < kStations; ++k) {
            AlignmentPosition pos{};
            // Runs from 0 to just short of the end: the last station is end * 0.99999.
            const double s = end * k / kStations;
            if (FindHorizIPAtStation(pos, s) != TChainResult::Found) continue;
            TPlanePoint p;
            Real b;
            HorizPointAtStation(pos, p, b, 5.0);
            sum += p.north;
        }
        benchmark::DoNotOptimize(sum);
    }
    FreeRoadModelTables();
}
BENCHMARK(BM_HorizPointAtStation)->Unit(benchmark::kMillisecond);

void BM_SpiralSeriesXY(benchmark::State& state)
{
    for (auto _ : state) {
        Real sum = 0;
        for (int k = 0; k < kStations; ++k) {
            Real x, y;
            // 32000 is 400 * 80, the radius times the spiral length used in the alignment; the
            // length argument runs from 0 to just under 80.
            SpiralSeriesXY(0, 32000.0L, 80.0L * k / kStations, x, y);
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SpiralSeriesXY)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
