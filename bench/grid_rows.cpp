// The grid component with 10,000 rows of 12 columns: filling the cells, sorting all rows by one
// column through a sort key of the program's own (numbers padded so that they sort among texts),
// and drawing every page of rows through the device context into an offscreen raster.
#include "base/gridctl/CGXGridWnd.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr ROWCOL kRows = 10000;
constexpr ROWCOL kCols = 12;

class PaddedGrid : public CGXGridWnd {
public:
    // The base class makes the key first; a key that atoi reads as non-zero is then padded with
    // leading zeros to 12 characters. "4217" becomes "000000004217" and "900" becomes
    // "000000000900", so a text comparison puts 900 first, which it would not do unpadded.
    // "STN00042" reads as 0 and stays as it is.
    void SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key) override
    {
        CGXGridWnd::SortKey(row, col, info, style, key);
        if (std::atoi(key.GetString()) != 0)
            while (key.GetLength() < 12) key = "0" + key;
    }
};

void Fill(CGXGridCore& grid)
{
    grid.SetRowCount(kRows);
    grid.SetColCount(kCols);
    grid.SetViewSize(1000, 600);
    std::uint32_t seed = 7;
    char text[32];
    for (ROWCOL r = 1; r <= kRows; ++r) {
        for (ROWCOL c = 1; c <= kCols; ++c) {
            // The seed starts from a constant and wraps modulo 2^32, so each fill writes the same
            // texts. The first step gives 1025555898, and cell (1, 1) gets "55898".
            seed = seed * 1664525u + 1013904223u;
            // Odd columns hold bare numbers and even ones prefixed texts, so column 3, the one
            // sorted below, goes through the padding.
            if (c % 2)
                std::snprintf(text, sizeof text, "%u", seed % 100000);
            else
                std::snprintf(text, sizeof text, "STN%05u", seed % 100000);
            grid.SetValueRange(CGXRange(r, c), text);
        }
        grid.SetStyleRange(CGXRange(r, 0), CGXStyle().SetItemData(r));
    }
}

void BM_GridFill(benchmark::State& state)
{
    for (auto _ : state) {
        PaddedGrid grid;
        Fill(grid);
        benchmark::DoNotOptimize(grid.GetRowCount());
    }
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

void BM_GridSortWithKey(benchmark::State& state)
{
    PaddedGrid grid;
    Fill(grid);
    bool descending = false;
    for (auto _ : state) {
        CGXSortInfo info;
        info.nRC = 3;
        info.sortType = CGXSortInfo::alphanumeric;
        // The order flips each time, so every sort after the first has to reverse the rows instead
        // of finding them already in place.
        info.sortOrder = descending ? CGXSortInfo::descending : CGXSortInfo::ascending;
        descending = !descending;
        grid.SortRows(CGXRange().SetRows(1, kRows), {info});
    }
}
BENCHMARK(BM_GridSortWithKey)->Unit(benchmark::kMillisecond);

void BM_GridPaintAllPages(benchmark::State& state)
{
    PaddedGrid grid;
    Fill(grid);
    auto bits = std::make_shared<Bitmap>();
    bits->width = 1000;
    bits->height = 600;
    bits->pixels.assign(1000u * 600u, 0xFFFFFF);
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    for (auto _ : state) {
        const ROWCOL page = grid.VisibleRows();
        // A page of 30 rows would give tops 1, 31 and so on up to 9991, 334 drawings per
        // iteration. The step must be at least 1 for the loop to end.
        for (ROWCOL top = 1; top <= kRows; top += page) {
            grid.SetTopRow(top);
            grid.DrawGrid(&dc);
        }
    }
}
BENCHMARK(BM_GridPaintAllPages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
