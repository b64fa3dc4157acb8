// Heights of the natural surfaces out of a natural cross-section file packed by
// tests/tools/roadfiles.py: at an offset, by query, and along the road.
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/SurfaceHeights.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

class SurfaceHeightsTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().EntityExists = [](long id) { return id > 0; };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(1);
        // Sections at 100 (limits -10 and 10; surfaces 1 and 2), 120 (surface 1) and 140
        // (surface 2, and surface 3 without points); profile points of surfaces 1 and 2.
        const std::string in = dir.write("in.json", R"([
 {"kind": 0, "version": 4},
 {"kind": 1, "station": 100.0, "sequence": 1, "flags": 2, "left": -10.0, "right": 10.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -5.0, "height": 10.0, "id": 11},
 {"kind": 3, "offset": 0.0, "height": 12.0, "id": 12},
 {"kind": 3, "offset": 5.0, "height": 11.0, "id": 15},
 {"kind": 2, "surface": 2},
 {"kind": 3, "offset": -5.0, "height": 1.0},
 {"kind": 3, "offset": 5.0, "height": 3.0},
 {"kind": 1, "station": 120.0, "sequence": 2, "left": 1e308, "right": 1e308},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -5.0, "height": 20.0},
 {"kind": 3, "offset": 5.0, "height": 22.0},
 {"kind": 1, "station": 140.0, "sequence": 3, "left": 1e308, "right": 1e308},
 {"kind": 2, "surface": 2},
 {"kind": 3, "offset": 0.0, "height": 5.0},
 {"kind": 2, "surface": 3},
 {"kind": 4, "station": 105.0, "surface": 1, "height": 13.0, "id": 21},
 {"kind": 4, "station": 110.0, "surface": 2, "height": 50.0},
 {"kind": 4, "station": 130.0, "surface": 1, "height": 14.0, "id": 0}
])");
        const std::string cmd =
            "/usr/bin/python3 tests/tools/roadfiles.py pack NATXS '" + dir.file("NATXS001") + "' < '" + in + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    void TearDown() override
    {
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // The walk of one surface at an offset: station, height and joined flag of each step.
    std::vector<std::vector<double>> Walk(int surface, double offset)
    {
        std::vector<std::vector<double>> steps;
        TSurfaceQuery q;
        for (bool more = FirstSurfaceHeight(surface, q, offset); more && steps.size() < 20;
             more = NextSurfaceHeight(q, offset))
            steps.push_back({q.station, q.height, static_cast<double>(q.joined), static_cast<double>(q.flag)});
        return steps;
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(SurfaceHeightsTest, HeightAtAnOffsetOfTheCurrentLine)
{
    TNatXSSection s;
    TNatXSSurfaceLine l;
    ASSERT_TRUE(FindNatXS(s, 100.0));
    ASSERT_TRUE(FindNatXSSurface(1, l));
    const struct {
        double offset;
        double height;
        std::int32_t id;
    } cases[] = {{-8.0, 10.0, 0},    {-5.0, 10.0, 11},  {-4.9995, 10.0, 11}, {-2.5, 11.0, 0}, {0.0005, 12.0, 12},
                 {2.5, 11.5, 0},     {5.0, 11.0, 15},   {8.0, 11.0, 0}};
    TSurfaceQuery q;
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(rd_find_surface_height_at_offset(c.offset), c.height) << c.offset;
        // The id of the point taken comes with a query at the same place.
        ASSERT_TRUE(SurfaceQueryAt(1, q, c.offset, 100.0));
        EXPECT_EQ(q.pointId, c.id) << c.offset;
        EXPECT_EQ(q.sequence, 1);
        EXPECT_EQ(q.flag, 2);
    }
    // A line without points: road error 51 and height 0.
    ASSERT_TRUE(FindNatXS(s, 140.0));
    ASSERT_TRUE(FindNatXSSurface(3, l));
    EXPECT_EQ(rd_find_surface_height_at_offset(0.0), 0.0);
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(51, "rd_find_surface_height_at_offset")});
}

TEST_F(SurfaceHeightsTest, QueriesAtAStationAndOffset)
{
    TSurfaceQuery q;
    // Outside the section's limits: moved onto the nearer limit (the query keeps the offset asked).
    ASSERT_TRUE(SurfaceQueryAt(2, q, 15.0, 100.0));
    EXPECT_DOUBLE_EQ(q.height, 3.0);
    EXPECT_EQ(q.offset, 15.0);
    ASSERT_TRUE(SurfaceQueryAt(2, q, -12.0, 100.0));
    EXPECT_DOUBLE_EQ(q.height, 1.0);
    ASSERT_TRUE(SurfaceQueryAt(2, q, -10.0, 100.0));
    EXPECT_DOUBLE_EQ(q.height, 1.0);
    // A second query of the same surface: joined when no section lies between.
    ASSERT_TRUE(SurfaceQueryAt(1, q, -3.0, 100.0));
    EXPECT_EQ(q.joined, 0);
    ASSERT_TRUE(SurfaceQueryAt(1, q, -3.0, 120.0));
    EXPECT_DOUBLE_EQ(q.height, 20.4);
    EXPECT_EQ(q.joined, 1);
    EXPECT_EQ(LastQueryStation(), 120.0);
    // Misses: no section at the station, no line of the surface.
    EXPECT_FALSE(SurfaceQueryAt(1, q, 0.0, 110.0));
    EXPECT_EQ(q.station, 110.0);
    EXPECT_FALSE(SurfaceQueryAt(2, q, 0.0, 120.0));
    EXPECT_FALSE(SurfaceQueryAt(1, q, 0.0, 140.0));
    // Between sections 100 and 140 lies section 120.
    EXPECT_FALSE(NoSectionBetween(140.0, 100.0));
    EXPECT_TRUE(NoSectionBetween(120.0, 100.0));
    EXPECT_TRUE(NoSectionBetween(130.0, 120.0));
    EXPECT_FALSE(NoSectionBetween(130.0, 105.0));
    EXPECT_TRUE(NoSectionBetween(115.0, 105.0));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SurfaceHeightsTest, WalksAlongTheRoad)
{
    using Steps = std::vector<std::vector<double>>;
    // Away from the centre line only the sections count.
    EXPECT_EQ(Walk(1, 2.5), (Steps{{100.0, 11.5, 0, 2}, {120.0, 21.5, 1, 0}}));
    EXPECT_EQ(Walk(2, 0.0), (Steps{{100.0, 2.0, 0, 2}, {110.0, 50.0, 1, 8}, {140.0, 5.0, 0, 0}}));
    EXPECT_EQ(Walk(2, 1.0), (Steps{{100.0, 2.2, 0, 2}, {140.0, 5.0, 0, 0}}));
    // At offset 0 the profile points join in, in station order.
    EXPECT_EQ(Walk(1, 0.0), (Steps{{100.0, 12.0, 0, 2}, {105.0, 13.0, 1, 8}, {120.0, 21.0, 1, 0}, {130.0, 14.0, 1, 8}}));
    EXPECT_TRUE(Walk(4, 0.0).empty());
    TSurfaceQuery q;
    ASSERT_TRUE(FirstSurfaceHeight(1, q, 0.0));
    ASSERT_TRUE(NextSurfaceHeight(q, 0.0));
    EXPECT_EQ(q.pointId, 21);
    EXPECT_EQ(q.sequence, 0);
    // After a query the walk goes on from its section, with the profile points from there.
    ASSERT_TRUE(SurfaceQueryAt(1, q, 0.0, 120.0));
    ASSERT_TRUE(NextSurfaceHeight(q, 0.0));
    EXPECT_EQ(q.station, 130.0);
    EXPECT_FALSE(NextSurfaceHeight(q, 0.0));
}

TEST_F(SurfaceHeightsTest, SectionWinsOverAProfilePointAtItsStation)
{
    ResetRoadContext();
    SetRoadDataDir(dir.path());
    const std::string in = dir.write("tie.json", R"([{"kind": 0, "version": 4}, {"kind": 1, "station": 50.0},
 {"kind": 2, "surface": 1}, {"kind": 3, "offset": 0.0, "height": 7.0},
 {"kind": 4, "station": 50.0005, "surface": 1, "height": 8.0}])");
    ASSERT_EQ(std::system(("/usr/bin/python3 tests/tools/roadfiles.py pack NATXS '" + dir.file("NATXS001") + "' < '" + in + "'").c_str()), 0);
    TSurfaceQuery q;
    ASSERT_TRUE(FirstSurfaceHeight(1, q, 0.0));
    EXPECT_EQ(q.height, 7.0);
    EXPECT_EQ(q.flag, 0);
    EXPECT_TRUE(NoSectionBetween(60.0, 50.0));
    EXPECT_FALSE(NoSectionBetween(60.0, RoadNull));
}

} // namespace
