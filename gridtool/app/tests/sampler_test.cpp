// Writing a grid sampled from the open grids.
#include "gridtool/app/GridSampler.h"
#include "gridtool/app/ProgressModel.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace drummel;

namespace {

// Header of a float grid with one step for both directions; the counts follow from the limits, so
// the caller can size its values by them.
gridfile::GridFileHeader squareGrid(double s, double n, double w, double e, double step)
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

} // namespace

TEST(GridSampler, FinestGridWinsAndUncoveredNodesAreMissing)
{
    suite_testing::TempDir dir;
    // The steps work out to 1 degree for coarse, half a degree for fine and 1 degree for same.
    // Each grid holds one constant (1, 2 and 3), so a sampled value tells which source it came
    // from.
    const gridfile::GridFileHeader coarse = squareGrid(0, 10, 0, 10, 5.0 / 60 * 12), fine = squareGrid(4, 6, 4, 6, 1.0 / 60 * 30),
                                   same = squareGrid(0, 10, 0, 10, 1);
    ASSERT_EQ(gridfile::writeGridFile(dir.file("coarse.ggf"), coarse, std::vector<double>(coarse.rowCount * coarse.columnCount, 1.0)), "");
    ASSERT_EQ(gridfile::writeGridFile(dir.file("fine.ggf"), fine, std::vector<double>(fine.rowCount * fine.columnCount, 2.0)), "");
    ASSERT_EQ(gridfile::writeGridFile(dir.file("same.ggf"), same, std::vector<double>(same.rowCount * same.columnCount, 3.0)), "");
    std::int16_t s = 0;
    gridfile::CGridFile a(dir.file("coarse.ggf"), s), b(dir.file("fine.ggf"), s), c(dir.file("same.ggf"), s);
    // Reaches to latitude 12 while the sources end at 10, so the rows from 10.5 up have no cover.
    gridfile::GridFileHeader h = squareGrid(0, 12, 0, 10, 0.5);
    h.missingValue = -99;
    ProgressModel progress;
    const std::string out = dir.file("combined.ggf");
    // The areas are 1, 0.25 and 1. Where all three overlap the second wins; elsewhere the first
    // beats the third by its place in the list, so no node gets a 3.
    ASSERT_EQ(WriteSampledGrid(out, h, {{&a, 1, 1}, {&b, 0.5, 0.5}, {&c, 1, 1}}, progress), 0);
    gridfile::CGridFile g(out, s);
    ASSERT_EQ(s, gridfile::kGridOk);
    EXPECT_EQ(g.header().flags & gridfile::kHasMissingValue, gridfile::kHasMissingValue);
    double lo = 0, hi = 0;
    ASSERT_EQ(g.GetValueRange(lo, hi), gridfile::kGridOk);
    // The range runs over sampled values only: -99 would show here if missing nodes were counted.
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    const struct {
        double lat, lon, value;
        std::int16_t status;
    } nodes[] = {{5, 5, 2, 0}, {1, 1, 1, 0}, {12, 5, -99, gridfile::kGridMissingValue}};
    for (const auto& n : nodes) {
        double lat = n.lat, lon = n.lon, v = 0;
        EXPECT_EQ(g.Interpolate(lat, lon, v), n.status) << n.lat;
        // For the uncovered node just the status is compared, not the -99.
        if (n.status == 0) {
            EXPECT_EQ(v, n.value) << n.lat;
        }
    }
    // Cancel: nothing at the path.
    progress.RequestCancel();
    // The pending request is met at the first node, after the file was opened, so this also proves
    // that the begun output goes away.
    EXPECT_EQ(WriteSampledGrid(dir.file("cancelled.ggf"), h, {{&a, 1, 1}}, progress), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("cancelled.ggf")));
    // The earlier call used up the request; this one fails at Open because the folder does not
    // exist.
    EXPECT_EQ(WriteSampledGrid(dir.file("no/folder/x.ggf"), h, {{&a, 1, 1}}, progress), -2);
}
