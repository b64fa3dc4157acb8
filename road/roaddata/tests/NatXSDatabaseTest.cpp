// The natural section point database over an empty natural cross-section store: sections and
// profile points by station, surface lines fitted to their sections and clipped against the
// surfaces above them, the clearing of the store and its save.
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace natxs_database_test {

class NatXSDatabaseTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetNatXSDatabase();
        ResetNatSurfaces();
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().AddNatPlanPoint = [this](const TNatPlanPoint& p, std::int32_t& id) {
            plan.push_back(p);
            id = static_cast<std::int32_t>(plan.size());
            return true;
        };
        RoadDataSeams().DeleteNatPlanPoint = [this](std::int32_t id) { deleted.push_back(id); };
        // The surfaces in the order of their numbers.
        RoadDataSeams().NatSurfaceRank = [](int surface) { return surface; };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(1);
        ASSERT_TRUE(EnsureNatXSLoaded());
    }
    void TearDown() override
    {
        ReleaseNatXS();
        ResetNatXSDatabase();
        ResetNatSurfaces();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }

    static bool Section(double station, double left = RoadNull, double right = RoadNull, double direction = 0)
    {
        TNatXSSection s{};
        s.kind = 1;
        s.station = station;
        s.north = 1000, s.east = 2000;
        s.direction = direction;
        s.leftLimit = left, s.rightLimit = right;
        std::uint8_t r[84] = {};
        std::memcpy(r, &s, sizeof s);
        return insert_section(r);
    }
    // The points of a surface's line in the current section.
    static std::vector<std::pair<double, double>> Line(int surface)
    {
        std::vector<std::pair<double, double>> out;
        TNatXSSurfaceLine l;
        if (!FindNatXSSurface(surface, l)) return out;
        TNatXSPoint p;
        for (bool more = FirstNatXSPoint(p); more; more = NextNatXSPoint(p)) {
            const double o = p.offset, h = p.height;
            out.push_back({o, h});
        }
        return out;
    }
    static std::vector<double> Stations()
    {
        std::vector<double> out;
        TNatXSSection s;
        for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
            const double station = s.station;
            out.push_back(station);
        }
        return out;
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
    std::vector<TNatPlanPoint> plan;
    std::vector<std::int32_t> deleted;
};

using Points = std::vector<std::pair<double, double>>;

TEST_F(NatXSDatabaseTest, SectionsAndProfilePointsGoByStationInTheOrderOfArrival)
{
    for (double st : {200.0, 100.0, 150.0, 150.0005}) ASSERT_TRUE(Section(st, -5, 5));
    EXPECT_EQ(Stations(), (std::vector<double>{100, 150, 150.0005, 200}));
    TNatXSSection s;
    ASSERT_TRUE(FirstNatXS(s));
    EXPECT_EQ(+s.sequence, 2) << "numbered as they came";
    TNatXSHeader h;
    ASSERT_TRUE(ReadNatXSHeader(h));
    EXPECT_EQ(+h.sectionCount, 4);
    EXPECT_EQ(+h.leftLimit, -5);
    EXPECT_EQ(+h.rightLimit, 5);

    // Profile points: equal stations keep their order; each its plan point.
    const double stations[] = {50, 40, 50, 45};
    for (int k = 0; k < 4; ++k) {
        TNatXSProfilePoint p{};
        p.station = stations[k];
        p.north = 10 + k, p.east = 20, p.surface = 1, p.height = 100 + k;
        std::uint8_t r[84];
        std::memcpy(r, &p, sizeof p);
        ASSERT_TRUE(insert_profile_point(r));
    }
    std::vector<double> heights;
    TNatXSElement e;
    for (std::int32_t n = NatXSLists().firstProfile; n > 0 && GetNatXSElement(n, e); n = e.next) {
        TNatXSProfilePoint p;
        std::memcpy(&p, e.record, sizeof p);
        const double height = p.height;
        heights.push_back(height);
    }
    EXPECT_EQ(heights, (std::vector<double>{101, 103, 100, 102}));
    // Without a displayed surface no plan point is made: the points take temporary ids.
    EXPECT_TRUE(plan.empty());
}

TEST_F(NatXSDatabaseTest, SurfaceLinesAreMergedFittedAndClipped)
{
    ASSERT_TRUE(Section(100, -10, 10));
    // Two offsets within 0.0005 are one point of mean height; the ends reach the limits.
    ASSERT_TRUE(add_surface_line(1, SurfaceLineTraced, {{-5, 10}, {0, 8}, {0.0004, 8.4}, {5, 10}}));
    EXPECT_EQ(Line(1), (Points{{-10, 10}, {-5, 10}, {0, 8.2}, {5, 10}, {10, 10}}));
    TNatXSSurfaceLine l;
    ASSERT_TRUE(FindNatXSSurface(1, l));
    EXPECT_DOUBLE_EQ(+l.lowest, 8.2);
    EXPECT_DOUBLE_EQ(+l.highest, 10);
    double firstOffset, lastOffset;
    std::memcpy(&firstOffset, reinterpret_cast<const std::uint8_t*>(&l) + SurfaceLineFirstOffsetAt, 8);
    std::memcpy(&lastOffset, reinterpret_cast<const std::uint8_t*>(&l) + SurfaceLineLastOffsetAt, 8);
    EXPECT_EQ(firstOffset, -5);
    EXPECT_EQ(lastOffset, 5);

    // A lower surface whose straight line would pass above the dip of the one above follows it
    // between the crossings.
    ASSERT_TRUE(add_surface_line(2, SurfaceLineTraced, {{-10, 9}, {10, 9}})) << (errors.empty() ? std::string() : errors.back());
    const Points two = Line(2);
    ASSERT_EQ(two.size(), 5u);
    const double cross = 5 - 5 / 1.8;  // where the line above comes down through 9
    const Points expected{{-10, 9}, {-cross, 9}, {0, 8.2}, {cross, 9}, {10, 9}};
    for (std::size_t k = 0; k < two.size(); ++k) {
        EXPECT_NEAR(two[k].first, expected[k].first, 1e-9) << k;
        EXPECT_NEAR(two[k].second, expected[k].second, 1e-9) << k;
    }
    // A point above the surface above is refused and leaves the section without the line.
    errors.clear();
    EXPECT_FALSE(add_surface_line(3, SurfaceLineTraced, {{-10, 2}, {0, 30}, {10, 2}}));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Line(3).empty());
    // A line reaching beyond the right limit is refused.
    errors.clear();
    EXPECT_FALSE(add_surface_line(3, SurfaceLineTraced, {{-10, 2}, {12, 2}}));
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(Line(3).empty());

    // The lines stay in surface order; replacing one drops the old one.
    ASSERT_TRUE(add_surface_line(1, SurfaceLineTraced, {{-10, 11}, {10, 11}}));
    TNatXSSurfaceLine first;
    ASSERT_TRUE(FirstNatXSSurface(first));
    EXPECT_EQ(+first.surface, 1);
    EXPECT_EQ(Line(1), (Points{{-10, 11}, {10, 11}}));
    remove_surface_line(2);
    EXPECT_TRUE(Line(2).empty());
}

TEST_F(NatXSDatabaseTest, AFirstLineSetsTheLimitsAndTheStoreIsClearedAndSaved)
{
    ASSERT_TRUE(Section(10));
    ASSERT_TRUE(add_surface_line(1, SurfaceLineTraced, {{-7, 1}, {3, 2}}));
    TNatXSSection s;
    ASSERT_TRUE(FindNatXS(s, 10));
    EXPECT_EQ(+s.leftLimit, -7);
    EXPECT_EQ(+s.rightLimit, 3);
    ASSERT_TRUE(Section(20, -4, 4));
    ASSERT_TRUE(add_surface_line(1, SurfaceLineTraced, {{-4, 5}, {4, 6}}));
    TNatXSHeader h;
    ASSERT_TRUE(ReadNatXSHeader(h));
    EXPECT_EQ(+h.leftLimit, -7);
    EXPECT_EQ(+h.rightLimit, 4);
    EXPECT_EQ(+h.lowest, 1);
    EXPECT_EQ(+h.highest, 6);

    // Saved and read back.
    ASSERT_TRUE(save_db());
    ReleaseNatXS();
    ASSERT_TRUE(EnsureNatXSLoaded());
    EXPECT_EQ(Stations(), (std::vector<double>{10, 20}));
    ASSERT_TRUE(FindNatXS(s, 20));
    EXPECT_EQ(Line(1), (Points{{-4, 5}, {4, 6}}));

    clear_db();
    EXPECT_TRUE(Stations().empty());
    ASSERT_TRUE(ReadNatXSHeader(h));
    EXPECT_EQ(+h.sectionCount, 0);
    EXPECT_EQ(+h.leftLimit, RoadNull);
    EXPECT_EQ(+h.highest, RoadNull);
}

}  // namespace natxs_database_test

namespace natxs_database_test {

TEST_F(NatXSDatabaseTest, PointsOfADisplayedSurfaceAreShownInThePlanAndTakenAwayWithTheirLine)
{
    TNatSurfaceRecord ground{};
    SetNatSurfaceRecordName(ground, "GROUND");
    ground.number = 1, ground.place = 1;
    ground.pointBlock[0] = 1;  // displayed
    ground.pointBlock[17] = 4;
    std::memcpy(ground.pointBlock + 18, "GRND", 4);
    ASSERT_TRUE(AddNatSurface(ground, {}));
    ASSERT_TRUE(Section(100, -5, 5, 0));  // the section line runs north from (1000, 2000)
    ASSERT_TRUE(add_surface_line(1, SurfaceLineTraced, {{-5, 10}, {5, 12}}));
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].name, "GRND");
    EXPECT_EQ(plan[0].station, 100);
    EXPECT_NEAR(plan[0].north, 995, 1e-9);
    EXPECT_NEAR(plan[0].east, 2000, 1e-9);
    EXPECT_EQ(plan[1].height, 12);
    EXPECT_EQ(plan[1].road, 1);
    remove_surface_line(1);
    EXPECT_EQ(deleted, (std::vector<std::int32_t>{1, 2}));
    // A refused plan point leaves the line out.
    RoadDataSeams().AddNatPlanPoint = [](const TNatPlanPoint&, std::int32_t&) { return false; };
    EXPECT_FALSE(add_surface_line(1, SurfaceLineTraced, {{-5, 10}, {5, 12}}));
    EXPECT_TRUE(Line(1).empty());
}

}  // namespace natxs_database_test
