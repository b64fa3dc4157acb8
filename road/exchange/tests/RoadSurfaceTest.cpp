// The road surface's section point file: the design points ordered, completed with centreline
// points and kept 2 mm apart, written nine lines a point; the file and layer names.
#include "road/exchange/RoadSurface.h"
#include "road/display/CorvaneTINModel.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/LayerManager.h"
#include "testing/TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// A straight alignment running north from (1000, 5000).
bool Straight(double station, double offset, double& east, double& north)
{
    // East depends on the offset alone and north on the station alone, so an expected position can
    // be worked out by hand: station 10 at offset 3.5 is east 1003.5, north 5010.
    east = 1000 + offset;
    north = 5000 + station;
    return true;
}

// The plan position is taken through Straight from the same station and offset. A test that later
// changes Station or Offset by hand leaves East and North as they were here.
TRoadSurfacePoint P(double station, double offset, const std::string& code, double h)
{
    TRoadSurfacePoint p;
    p.Station = station;
    p.Offset = offset;
    p.Code = code;
    p.Elevation = h;
    Straight(station, offset, p.East, p.North);
    return p;
}

TEST(RoadSurfaceTest, TheSectionPointFileOfASmallRoadMatchesItsGoldenFile)
{
    std::vector<TRoadSurfacePoint> points = {
        P(10, 3.5, "EP", 100.0), P(0, -3.5, "EP", 99.9), P(10, -3.5, "EP", 100.1), P(10, -3.5, "SH", 100.2),
        P(10, 0, "CL", 100.5),   P(10, 3.5, "SH", 100.3), P(0, 3.5, "EP", 99.9),
    };
    // Only 5e-8 is added to the station, and North stays at 5010. The point has to sort and be
    // completed together with the other points of station 10.
    points[2].Station = 10.00000005;  // one station as far as the sections go
    // Station 0 has a design centreline, 10 has a centreline point (and two records), 15 has no
    // centreline record, 20 lies beyond the end station.
    const std::vector<TDesignSectionRecord> sections = {
        {0, true, 100.0}, {10, true, 100.5}, {10, true, 100.5}, {15, false, 0}, {20, true, 101}};
    SortSectionPoints(points);
    AddCentrelinePoints(points, sections, 0, 15, Straight);
    SeparateSectionPoints(points, Straight);
    suite_testing::TempDir dir;
    // Lengths are divided by the last argument, so 1.0 writes them as they stand. The writer
    // returns false for a folder that does not exist, as the last check shows.
    ASSERT_TRUE(WriteSectionPointFile(dir.file("XS.TXT"), points, 1.0));
    EXPECT_EQ(suite_testing::readFile(dir.file("XS.TXT")),
              suite_testing::readFile(SUITE_TEST_DATA "/section_points.txt"));
    EXPECT_FALSE(WriteSectionPointFile(dir.file("no/folder/XS.TXT"), points, 1.0));
}

TEST(RoadSurfaceTest, PointsSharingAnOffsetMoveOutwardsOnEitherSide)
{
    // The first three points lie within 2 mm of each other, and so do D and E. The point nearest
    // the centre keeps its offset and the others are pushed away from it in 2 mm steps. F shares
    // D's offset but belongs to station 6, so it stays.
    std::vector<TRoadSurfacePoint> points = {P(5, -2, "A", 1), P(5, -2, "B", 1), P(5, -2.00005, "C", 1),
                                         P(5, 0, "CL", 1),  P(5, 2, "D", 1),  P(5, 2, "E", 1),
                                         P(6, 2, "F", 1)};
    SortSectionPoints(points);
    SeparateSectionPoints(points, Straight);
    std::vector<std::pair<std::string, double>> got;
    for (const TRoadSurfacePoint& p : points) {
        got.emplace_back(p.Code, p.Offset);
        // The exact comparison holds only if a moved point gets its position from the alignment
        // again: A moved to -2.002 must lie at east 997.998, not at the old 998.
        EXPECT_DOUBLE_EQ(p.East, 1000 + p.Offset) << p.Code;  // positions follow the offsets
    }
    // A and B start on one offset and keep the order they were given in. B, the inner one, stays
    // at -2, A goes to -2.002, and C, though only 0.05 mm further out at first, ends at -2.004.
    const std::vector<std::pair<std::string, double>> want = {
        {"C", -2.004}, {"A", -2.002}, {"B", -2}, {"CL", 0}, {"D", 2}, {"E", 2.002}, {"F", 2}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << want[i].first;
    }
}

TEST(RoadSurfaceTest, TheFileIsInTheDistanceUnitAndWritesOneCentrePointAStation)
{
    // X lies a thousandth of a millimetre from the centre line and counts as a second centre
    // point. The elevation 1e308 exceeds the range of a double once divided by 0.3048, and its
    // line after the north value is expected to be empty.
    std::vector<TRoadSurfacePoint> points = {P(0, 0, "CL", 3.048), P(0, 0.000001, "X", 3.048), P(0, 3.048, "EP", 1e308)};
    const std::string text = SectionPointFileText(points, 0.3048);
    EXPECT_EQ(text.find("X "), std::string::npos);  // the second centre point is left out
    EXPECT_NE(text.find("\n3\n3290.83989501\n16404.19947507\n\n\"EP              \"\n"), std::string::npos) << text;
    // The searched text is 13 characters long, so finding it 13 before the end proves that nothing
    // follows it. The offset is 3.048 / 0.3048 = 10.
    EXPECT_EQ(text.rfind("\n10.00000000\n"), text.size() - 13);  // the offset in feet closes the file
}

TEST(RoadSurfaceTest, NamesOfTheSurfaceFileAndLayer)
{
    EXPECT_EQ(RoadSurfaceFileName(7), "CTM007");
    EXPECT_EQ(RoadSurfaceFileName(12), "CTM012");
    EXPECT_EQ(RoadSurfaceLayerName("Main road"), "_Main road(CTM)");
    // The road name is cut to 17 characters and the blank at the cut is kept. With the underscore
    // and the suffix the layer name is 23 characters long.
    EXPECT_EQ(RoadSurfaceLayerName("A very long road name"), "_A very long road (CTM)");
    double surface = 0, alignment = 0;
    RoadSurfaceTolerances(true, surface, alignment);
    EXPECT_DOUBLE_EQ(surface, 0.015);
    EXPECT_DOUBLE_EQ(alignment, 0.003);
}

TEST(RoadSurfaceTest, TheSurfaceShowsOnItsOwnLayerAndIsRemovedWithIt)
{
    suite_testing::TempDir dir;
    const std::string file = dir.file("CTM007");
    {
        TCorvaneTINModel m;
        auto* a = m.Vertices().NewVertex(0, 0, 1);
        auto* b = m.Vertices().NewVertex(10, 0, 2);
        auto* c = m.Vertices().NewVertex(0, 10, 3);
        m.Triangles().Add(m.Triangles().NewTriangle(a, b, c));
        m.SaveToFile(file, true, 0.00001, 0.00001);
    }
    TDQM model(nullptr, nullptr);
    RegisterPlanPlugins(model);
    TDQMPlugin* plugin = model.FPluginManager->FindByClass<TDQMCTMEntityPlugin>();
    ASSERT_NE(plugin, nullptr);
    // The flag is shared by the whole program, so a value left by an earlier test could hide a
    // failed load that sets it wrongly.
    RoadSurfaceBuilt() = false;
    EXPECT_FALSE(ShowRoadSurface(model, dir.file("missing"), "Main road"));
    EXPECT_FALSE(RoadSurfaceBuilt());

    ASSERT_TRUE(ShowRoadSurface(model, file, "Main road"));
    EXPECT_TRUE(RoadSurfaceBuilt());
    const int layer = model.FLayerManager->IndexOfLayer("_Main road(CTM)");
    // A layer that is not there gives an index of 0 or less, so a found layer is tested with
    // greater than 0.
    ASSERT_GT(layer, 0);
    EXPECT_TRUE(model.FLayerManager->IsLayerVisible(layer));
    EXPECT_EQ(model.FLayerManager->CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(layer)});
    // Record ids run from 1 to RecordCount. Records are counted by their Object, since a record
    // may remain with Object 0 once its entity has gone.
    auto live = [&] {
        int n = 0;
        for (std::int32_t id = 1; id <= plugin->RecordCount(); ++id) {
            TPluginRecord r{};
            plugin->GetEntityRecord(id, r);
            n += r.Object != 0;
        }
        return n;
    };
    EXPECT_EQ(live(), 1);

    // Removal has to undo everything together: the flag, the layer, the entity and the surface
    // file on disk.
    RemoveRoadSurface(model, file, "Main road");
    EXPECT_FALSE(RoadSurfaceBuilt());
    EXPECT_LE(model.FLayerManager->IndexOfLayer("_Main road(CTM)"), 0);
    EXPECT_EQ(live(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
