// Saving a combined grid of 1441 x 721 nodes (the world at 15') sampled from three open grids: a
// world geoid grid at 15', and two finer regional grids that win where they cover a node.
#include "gridtool/app/GridSampler.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

gridfile::GridFileHeader benchGrid(double s, double n, double w, double e, double step)
{
    gridfile::GridFileHeader h;
    h.minLat = s;
    h.maxLat = n;
    h.minLon = w;
    h.maxLon = e;
    h.latInterval = h.lonInterval = step;
    h.rowCount = gridfile::nodeCount(s, n, step);
    h.columnCount = gridfile::nodeCount(w, e, step);
    h.valueType = gridfile::kTypeFloat;
    return h;
}

struct ThreeGrids {
    std::string folder;
    std::vector<std::string> files;
    std::vector<std::unique_ptr<gridfile::CGridFile>> grids;
    // These entries point into the objects owned by grids and are good only as long as those live.
    // The unique_ptrs keep the addresses fixed while the vector grows.
    std::vector<drummel::SampledSource> sources;
    ThreeGrids()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/bench-combined-XXXXXX";
        folder = ::mkdtemp(templ);
        const gridfile::GridFileHeader headers[3] = {benchGrid(-90, 90, 0, 360, 0.25), benchGrid(40, 60, 0, 30, 1.0 / 12),
                                                     benchGrid(-45, -10, 110, 155, 1.0 / 6)};
        for (int k = 0; k < 3; ++k) {
            const gridfile::GridFileHeader& h = headers[k];
            std::vector<double> values(static_cast<std::size_t>(h.rowCount) * h.columnCount);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = 20 * std::sin(i * 0.001) + k;
            // The file is written before the reader on the next lines opens it. Adding k to a sine
            // of amplitude 20 shifts each grid by its index, so the three differ in level.
            files.push_back(folder + "/g" + std::to_string(k) + ".ggf");
            gridfile::writeGridFile(files.back(), h, values);
            std::int16_t status = 0;
            grids.push_back(std::make_unique<gridfile::CGridFile>(files.back(), status));
            sources.push_back({grids.back().get(), h.latInterval, h.lonInterval});
        }
    }
    ~ThreeGrids()
    {
        // The readers go before the files they were opened on. The combined file must be gone too,
        // since rmdir removes only an empty folder.
        grids.clear();
        for (const std::string& f : files)
            std::remove(f.c_str());
        std::remove((folder + "/combined.ggf").c_str());
        ::rmdir(folder.c_str());
    }
};

void BM_SaveCombinedGrid(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the source files are then written once and removed at exit.
    static ThreeGrids three;
    drummel::ProgressModel progress;
    for (auto _ : state) {
        gridfile::GridFileHeader combined = benchGrid(-90, 90, 0, 360, 0.25);
        if (drummel::WriteSampledGrid(three.folder + "/combined.ggf", combined, three.sources, progress) != 0)
            state.SkipWithError("writing failed");
    }
    state.SetItemsProcessed(state.iterations() * 1441 * 721);
}
BENCHMARK(BM_SaveCombinedGrid)->Unit(benchmark::kMillisecond);

// The peer: writing the same 1441 x 721 grid from values already in memory.
void BM_PeerWriteFromMemory(benchmark::State& state)
{
    // Only the folder of this second set is used in the loop; no source grid is sampled here.
    static ThreeGrids three;
    const gridfile::GridFileHeader h = benchGrid(-90, 90, 0, 360, 0.25);
    std::vector<double> values(static_cast<std::size_t>(h.rowCount) * h.columnCount, 1.5);
    for (auto _ : state) {
        // An empty result means success here, whereas WriteSampledGrid reports it with 0.
        if (!gridfile::writeGridFile(three.folder + "/combined.ggf", h, values).empty())
            state.SkipWithError("writing failed");
    }
    state.SetItemsProcessed(state.iterations() * 1441 * 721);
}
BENCHMARK(BM_PeerWriteFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
