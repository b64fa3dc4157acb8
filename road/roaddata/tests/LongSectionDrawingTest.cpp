// The vertical alignment of a string drawn into a long section model that keeps what it is given.
#include "road/roaddata/LongSectionDrawing.h"

#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <algorithm>
#include <map>

namespace {

using namespace road_geometry_test;
using TEntity = TRoadDataSeams::TPlanDrawEntity;

struct TSectionPoint {
    std::uint32_t key;
    double chainage, level;
};

class LongSectionDrawingTest : public RoadAlignmentTest {
protected:
    std::map<std::int32_t, TSectionPoint> points;
    std::vector<TEntity> lines;
    std::vector<std::string> errors;
    std::int32_t nextId = -1;
    bool failLines = false;
    const int slot = 2;

    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        TRoadDataSeams& s = RoadDataSeams();
        s.AddSectionCadPoint = [this](std::uint32_t key, double chainage, double level, std::int32_t& id) {
            id = nextId--;
            points[id] = {key, chainage, level};
            return 0;
        };
        s.AddSectionEntity = [this](const TEntity& e) {
            EXPECT_TRUE(points.count(e.startId) && points.count(e.endId));
            lines.push_back(e);
            return failLines ? 3 : 0;
        };
        s.SectionCadPoints = [this] {
            std::vector<std::pair<std::int32_t, std::uint32_t>> all;
            for (const auto& [id, p] : points) all.emplace_back(id, p.key);
            return all;
        };
        s.DeleteSectionCadPoint = [this](std::int32_t id) {
            points.erase(id);
            std::erase_if(lines, [id](const TEntity& e) { return e.startId == id || e.endId == id; });
        };
        s.AddVerticalOffset = [](int, double level) { return level + 100; };
        s.ShowError = [this](const std::string& t) { errors.push_back(t); };
        StringEntry(slot).used = 1;
    }

    // Three VIPs at chainages 0, 100 and 300; the middle one with a symmetric parabola of the
    // length given; grade lines between all three.
    std::vector<int> BuildVIPs(double curveLength)
    {
        std::vector<VertIPRecord> v(3);
        const double ch[3] = {0, 100, 300}, lv[3] = {10, 12, 8};
        std::vector<int> numbers;
        for (int i = 0; i < 3; ++i) numbers.push_back(AllocAlignmentRecord());
        for (int i = 0; i < 3; ++i) {
            VertIPRecord& r = v[i];
            r = VertIPRecord{};
            r.chainage = ch[i];
            r.level = lv[i];
            r.curveType = 3;
            std::int16_t next = i < 2 ? static_cast<std::int16_t>(numbers[i + 1]) : 0;
            std::int16_t prev = i > 0 ? static_cast<std::int16_t>(numbers[i - 1]) : 0;
            std::uint8_t in = i > 0, out = i < 2;
            auto* b = reinterpret_cast<std::uint8_t*>(&r);
            std::memcpy(b + vipdraw::Next, &next, 2);
            std::memcpy(b + vipdraw::Previous, &prev, 2);
            b[vipdraw::GradeIn] = in;
            b[vipdraw::GradeOut] = out;
        }
        VertIPRecord& m = v[1];
        m.gradeIn = 0.02;
        m.gradeOut = -0.02;
        m.curveType = 0;
        m.length1 = m.length2 = curveLength / 2;
        m.gradeChange1 = m.gradeChange2 = (m.gradeOut - m.gradeIn) / 2;
        m.bvcChainage = 100 - curveLength / 2;
        m.bvcLevel = 12 - 0.02 * curveLength / 2;
        m.evcChainage = 100 + curveLength / 2;
        m.evcLevel = 12 - 0.02 * curveLength / 2;
        for (int i = 0; i < 3; ++i) PagedArrayPut(RoadModel().alignmentTable, numbers[i], &v[i]);
        RoadModel().verticalChains[slot].first = static_cast<std::int16_t>(numbers[0]);
        RoadModel().verticalChains[slot].last = static_cast<std::int16_t>(numbers[2]);
        RoadModel().verticalChains[slot].count = 3;
        vips = v;
        return numbers;
    }
    std::vector<VertIPRecord> vips;
    int LinesKeyed(int element, int vip)
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const TEntity& e) {
            return e.key == MakePlanEntityKey(element, vip);
        }));
    }
    std::int32_t PointKeyed(int element, int vip)
    {
        for (const auto& [id, p] : points)
            if (p.key == MakePlanEntityKey(element, vip)) return id;
        return 0;
    }
};

TEST_F(LongSectionDrawingTest, CurveChainsAndGradeLinesAtTheCurveLevels)
{
    // A curve of 200: 50 segments of 4; one of 10: 10 segments of 1, never shorter.
    for (const auto& [length, segments] : {std::pair{200.0, 50}, std::pair{10.0, 10}}) {
        SCOPED_TRACE(length);
        points.clear();
        lines.clear();
        PagedArrayResetAll();
        FreeRoadModelTables();
        ASSERT_TRUE(CreateRoadModelTables());
        const std::vector<int> n = BuildVIPs(length);
        DrawStringLongSection(slot);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(LinesKeyed(2, n[1]), segments);
        // Every curve point at the curve's level, raised by the display offset.
        int curvePoints = 0;
        for (const auto& [id, p] : points) {
            if ((p.key & 0xFFFF) != static_cast<std::uint32_t>(n[1]) || (p.key >> 16) == VIPPointElement) continue;
            EXPECT_NEAR(p.level - 100, static_cast<double>(VIPLevelAt(vips[1], p.chainage)), 1e-9) << p.chainage;
            ++curvePoints;
        }
        EXPECT_EQ(curvePoints, segments + 1);
        // Each curve point's key names the point before it.
        for (const TEntity& e : lines)
            if (e.key == MakePlanEntityKey(2, n[1]) && points[e.endId].key >> 16 != EVCPointElement)
                EXPECT_EQ(points[e.endId].key >> 16, static_cast<std::uint32_t>(-e.startId));
        // The grid lines from BVC and EVC to the VIP point; grade lines from the first VIP to the
        // BVC and from the EVC to the last VIP.
        const std::int32_t vip = PointKeyed(VIPPointElement, n[1]);
        ASSERT_NE(vip, 0);
        EXPECT_EQ(points[vip].level, 112);
        EXPECT_EQ(LinesKeyed(3, n[1]), 2);
        ASSERT_EQ(LinesKeyed(0, n[0]), 1);
        ASSERT_EQ(LinesKeyed(0, n[1]), 1);
        for (const TEntity& e : lines) {
            if (e.key == MakePlanEntityKey(0, n[0])) {
                EXPECT_EQ(e.startId, PointKeyed(VIPPointElement, n[0]));
                EXPECT_EQ(e.endId, PointKeyed(BVCPointElement, n[1]));
            }
            if (e.key == MakePlanEntityKey(0, n[1])) {
                EXPECT_EQ(e.startId, PointKeyed(EVCPointElement, n[1]));
                EXPECT_EQ(e.endId, PointKeyed(VIPPointElement, n[2]));
            }
        }
    }
}

TEST_F(LongSectionDrawingTest, RedrawingAVIPReplacesItsChainAndAScreenErrorIsShown)
{
    const std::vector<int> n = BuildVIPs(40);
    DrawStringLongSection(slot);
    const std::size_t pointCount = points.size(), lineCount = lines.size();
    RemoveVIPEntities(n[1]);
    for (const auto& [id, p] : points) EXPECT_NE(p.key & 0xFFFF, static_cast<std::uint32_t>(n[1]));
    EXPECT_EQ(points.size(), 2u);

    failLines = true;
    DrawVIP(slot, n[1], vips[0], vips[1], vips[2]);
    EXPECT_EQ(points.size(), pointCount);
    EXPECT_EQ(lines.size(), lineCount);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.size(), lineCount);
    EXPECT_EQ(errors[0].rfind("Line = ", 0), 0u);
    EXPECT_NE(errors[0].find(" Scrn_err = 3"), std::string::npos);

    // With the VIP points switched off a curve has no VIP point and no grid lines.
    failLines = false;
    RoadDataSeams().VIPPointsOff = [] { return true; };
    DrawVIP(slot, n[1], vips[0], vips[1], vips[2]);
    EXPECT_EQ(PointKeyed(VIPPointElement, n[1]), 0);
    EXPECT_EQ(LinesKeyed(3, n[1]), 0);
}

}  // namespace
