// The grid document: adding grids, the combined grid's extent, closing and saving through the
// sampler; the map view's plane mapping.
#include "gridtool/shell/DrummelDoc.h"

#include "geodesy/gridfile/GridFile.h"
#include "gridtool/app/ProgressModel.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A grid of value lat * 100 + lon over the limits (degrees), 2 x 2 nodes at least.
std::string WriteGrid(const suite_testing::TempDir& dir, const std::string& name, double minLat, double maxLat, double minLon,
                      double maxLon, double interval, std::uint8_t flags = 0)
{
    gridfile::GridFileHeader h;
    h.description = name;
    h.minLat = minLat;
    h.maxLat = maxLat;
    h.minLon = minLon;
    h.maxLon = maxLon;
    h.latInterval = h.lonInterval = interval;
    h.rowCount = gridfile::nodeCount(minLat, maxLat, interval);
    h.columnCount = gridfile::nodeCount(minLon, maxLon, interval);
    h.flags = flags;
    std::vector<double> values;
    for (int r = 0; r < h.rowCount; ++r)
        for (int c = 0; c < h.columnCount; ++c)
            values.push_back((minLat + r * interval) * 100 + minLon + c * interval);
    const std::string path = dir.file(name + ".ggf");
    EXPECT_EQ(gridfile::writeGridFile(path, h, values), "");
    return path;
}

struct LonCase {
    double a, b, c, d;
    double minLon, maxLon;
};

} // namespace

TEST(GridDocument, LongitudeUnionRule)
{
    const LonCase cases[] = {
        {10, 20, 15, 30, 10, 30},      // reaches out east
        {10, 20, 5, 25, 5, 20},        // out on both sides, equal spans: the second candidate
        {350, 370, 0, 20, 350, 380},   // across 0°: the new grid comes out past 360
        {10, 20, 200, 210, 200, 380},  // spans 200 and 190 both over 180: the smaller
        {100, 120, 60, 110, 60, 120},  // reaches out west
    };
    for (const LonCase& k : cases) {
        double a = k.a, b = k.b;
        CDrummelDoc::UnionLongitudes(a, b, k.c, k.d);
        EXPECT_EQ(a, k.minLon) << k.a << ".." << k.b << " + " << k.c << ".." << k.d;
        EXPECT_EQ(b, k.maxLon) << k.a << ".." << k.b << " + " << k.c << ".." << k.d;
    }
}

TEST(GridDocument, OpensGridsAndGrowsTheCombinedGrid)
{
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CDrummelDoc doc;

    const std::string west = WriteGrid(dir, "West", 40, 50, -10, 10, 1);
    ASSERT_TRUE(doc.OnOpenDocument(west.c_str()));
    // West of 0° the grid is held east of it.
    EXPECT_EQ(doc.Slot(0).header().minLon, 350);
    EXPECT_EQ(doc.Slot(0).header().maxLon, 370);
    EXPECT_EQ(doc.combinedGrid.description, "Combined Grid");
    EXPECT_EQ(doc.subGrid.maxLat, 0);
    EXPECT_FALSE(doc.SubGridExists());
    EXPECT_TRUE(doc.centrePending);

    // The same path again: refused without a message; another spelling of it is a new grid.
    EXPECT_FALSE(doc.OnOpenDocument(west.c_str()));
    EXPECT_TRUE(prompter.Prompts().empty());

    const std::string fine = WriteGrid(dir, "Fine", 45, 55, 0, 20, 0.5);
    ASSERT_TRUE(doc.OnOpenDocument(fine.c_str()));
    EXPECT_EQ(doc.GridCount(), 2);
    EXPECT_EQ(doc.combinedGrid.minLon, 350);
    EXPECT_EQ(doc.combinedGrid.maxLon, 380);
    EXPECT_EQ(doc.combinedGrid.minLat, 40);
    EXPECT_EQ(doc.combinedGrid.maxLat, 55);
    EXPECT_EQ(doc.combinedGrid.latInterval, 0.5);

    // Unreadable files and plane grids outside projection grid mode are refused with a message,
    // the document unchanged.
    const std::string garbage = dir.write("garbage.ggf", std::string(300, 'x'));
    const std::string plane = WriteGrid(dir, "Plane", 1000, 2000, 5000, 6000, 100, gridfile::kPlaneGrid);
    EXPECT_FALSE(doc.OnOpenDocument(garbage.c_str()));
    EXPECT_FALSE(doc.OnOpenDocument(plane.c_str()));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(prompter.Prompts()[0].text, ("Error reading grid file.\n" + garbage).c_str());
    EXPECT_EQ(prompter.Prompts()[1].text, "That is not a projection grid.");
    EXPECT_EQ(doc.GridCount(), 2);

    doc.gridMode = CDrummelDoc::kProjectionMode;
    doc.CloseGrids();
    EXPECT_EQ(doc.GridCount(), 0);
    ASSERT_TRUE(doc.OnOpenDocument(plane.c_str()));
    EXPECT_EQ(doc.combinedGrid.minLon, 5000);  // no longitude shift in projection grid mode
}

TEST(GridDocument, WholeWorldGridsAndCentring)
{
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    {
        CDrummelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(WriteGrid(dir, "Zero", -90, 90, 0, 360, 30).c_str()));
        EXPECT_FALSE(doc.centrePending);
    }
    {
        CDrummelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(WriteGrid(dir, "Signed", -90, 90, -180, 180, 30).c_str()));
        EXPECT_EQ(doc.Slot(0).header().minLon, 180);
        EXPECT_EQ(doc.Slot(0).header().maxLon, 540);
        EXPECT_TRUE(doc.centrePending);
    }
}

TEST(GridDocument, SavedCombinedGridTakesTheFinestGridAndMarksMissingNodes)
{
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CDrummelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(WriteGrid(dir, "Coarse", 0, 4, 0, 4, 1).c_str()));
    ASSERT_TRUE(doc.OnOpenDocument(WriteGrid(dir, "Apart", 6, 8, 6, 8, 1).c_str()));
    drummel::ProgressModel progress;
    const std::string out = dir.file("combined.ggf");
    ASSERT_EQ(doc.WriteGrid(out, doc.combinedGrid, progress), 0);
    std::int16_t status = 0;
    gridfile::CGridFile saved(out, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(saved.header().rowCount, 9);
    EXPECT_TRUE(saved.header().flags & gridfile::kHasMissingValue);
    double lat = 2, lon = 3, value = 0;
    ASSERT_EQ(saved.Interpolate(lat, lon, value), 0);
    EXPECT_NEAR(value, 203, 1e-4);

    // Cancelled: no file.
    drummel::ProgressModel cancelled;
    cancelled.RequestCancel();
    const std::string none = dir.file("cancelled.ggf");
    EXPECT_EQ(doc.WriteGrid(none, doc.combinedGrid, cancelled), -1);
    EXPECT_FALSE(std::filesystem::exists(none));
}
