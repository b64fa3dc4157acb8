// The overlapping segment spans of two observation files of 8 hours at 1 s, through the
// observables database's record sets (mcdbsegp_overlaps), against the same pairs found by the
// same loop over the segments held in plain arrays (the peer: what the comparison costs without
// the records). Three layouts: one static segment a file; stop and go, 4 minutes on a mark and
// 1 minute moving (96 marks a file); and 48 s on a mark, 12 s moving (480 marks a file). The
// second file starts 30 s after the first. Compare the two runs of a layout in the same run.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/htab.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kWeek = 2000;
constexpr double kSpan = 8 * 3600.0;
constexpr double kOffset = 30.0;

struct Segment {
    double start, end;
    std::int32_t id;
    std::uint8_t kind;
};

struct Layout {
    std::vector<Segment> files[2];
};

void check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(mcdb_last_error()));
}

GpsTime at(double seconds)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = static_cast<std::int16_t>(kWeek);
    t.seconds = seconds;
    gps_time_normalize(&t);
    return t;
}

// The segments of one file from its start: a mark of `still` seconds, then `moving` seconds on
// the move (none when moving is 0).
std::vector<Segment> segments(double start, double still, double moving)
{
    std::vector<Segment> out;
    for (double t = start; t < start + kSpan;) {
        out.push_back({t, std::min(t + still, start + kSpan) - 1, 0, 0});
        t += still;
        if (moving > 0 && t < start + kSpan) {
            out.push_back({t, std::min(t + moving, start + kSpan) - 1, 0, 2});
            t += moving;
        }
    }
    return out;
}

// The database in a folder of its own, the two files and their segments (ids filled in).
std::filesystem::path makeDatabase(Layout& layout, double still, double moving)
{
    auto folder = std::filesystem::temp_directory_path() / ("mcdb_bench_pairs" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.c_str());
    projinfo_set(&block);
    check(mcdb_create("pairs") == 0 && mcdb_open("pairs") == 0, "database");
    for (int f = 0; f < 2; ++f) {
        const std::uint32_t id = static_cast<std::uint32_t>(f + 1);
        check(mccdbo_create(id, "/data/pairs.dat") == id, "file");
        const GpsTime s = at(f * kOffset), e = at(f * kOffset + kSpan - 1);
        const std::int32_t counters[5] = {};
        check(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, 10, 0, counters, false, false) == 0, "file record");
        layout.files[f] = segments(f * kOffset, still, moving);
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(id), MCDB_WRITE);
        check(set != nullptr, "segment set");
        for (Segment& g : layout.files[f]) {
            const GpsTime a = at(g.start), b = at(g.end);
            McdbNode* node = mcdbseg_new(set, &a);
            check(node && mcdbseg_set_field(node, 8, &b) == 0 && mcdbseg_set_field(node, 1, &g.kind) == 0 &&
                      mcdbseg_write(set, node) == 0 && mcdbseg_get_field(node, 0, &g.id) == 0,
                  "segment");
        }
        check(mcdbseg_close(set) == 0, "segment close");
    }
    return folder;
}

// The peer: every pair of overlapping segments, the overlap cut to the common grid.
std::vector<SpanPair> peerPairs(const Layout& layout, double grid)
{
    std::vector<SpanPair> out;
    for (const Segment& a : layout.files[0])
        for (const Segment& b : layout.files[1]) {
            if (b.start > a.end) break;
            if (b.end < a.start) continue;
            const double s = std::ceil(std::max(a.start, b.start) / grid - 1e-9) * grid;
            const double e = std::floor(std::min(a.end, b.end) / grid + 1e-9) * grid;
            if (s > e) continue;
            SpanPair p{};
            p.start = at(s);
            p.end = at(e);
            p.firstSegment = a.id;
            p.secondSegment = b.id;
            p.firstKind = a.kind;
            p.secondKind = b.kind;
            out.push_back(p);
        }
    return out;
}

void BM_OverlapsPeer(benchmark::State& state)
{
    Layout layout;
    const auto folder = makeDatabase(layout, static_cast<double>(state.range(0)), static_cast<double>(state.range(1)));
    mcdb_close();
    std::filesystem::remove_all(folder);
    const double intervals[2] = {1.0, 1.0};
    std::size_t pairs = 0;
    for (auto _ : state) {
        const double grid = interval_lcm(intervals, 2, 0.1);
        const std::vector<SpanPair> found = peerPairs(layout, grid);
        pairs = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Overlaps(benchmark::State& state)
{
    Layout layout;
    const auto folder = makeDatabase(layout, static_cast<double>(state.range(0)), static_cast<double>(state.range(1)));
    std::size_t pairs = 0;
    for (auto _ : state) {
        LList* list = mcdbsegp_overlaps(1, 2, at(0), at(kSpan + kOffset));
        check(list != nullptr, "overlaps");
        pairs = static_cast<std::size_t>(list->count);
        mcdbsegp_span_list_free(list);
    }
    mcdb_close();
    mcdb_remove_files("pairs");
    std::filesystem::remove_all(folder);
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_OverlapsPeer)->Args({28800, 0})->Args({240, 60})->Args({48, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Overlaps)->Args({28800, 0})->Args({240, 60})->Args({48, 12})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
