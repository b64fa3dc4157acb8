// The key point walk of a vertical alignment, the station marks and the long-section point finder.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/StationMarks.h"
#include "road/editor/VIPFields.h"

#include <cstring>
#include <tuple>

namespace {

class StationMarks : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        // Entry 2: VIPs at 0 (100), 200 (104, a curve from 150 to 250) and 400 (100).
        VIP(11, 0, 100, 0, 0.02, 3, 0, 0, 12);
        VIP(12, 200, 104, 0.02, -0.02, 0, 150, 250, 13);
        VIP(13, 400, 100, -0.02, 0, 3, 0, 0, 0);
        RoadModel().verticalChains[2] = {11, 0, 12, 13, 11, 3};
    }
    static void VIP(int n, double station, double level, double in, double out, int type, double bvc, double evc,
                    int next)
    {
        VertIPRecord v;
        std::memset(&v, 0, sizeof v);
        v.chainage = station;
        v.level = level;
        v.gradeIn = in;
        v.gradeOut = out;
        v.curveType = static_cast<std::uint8_t>(type);
        v.bvcChainage = bvc;
        v.evcChainage = evc;
        v.length1 = v.length2 = type == 3 ? 0 : 50;
        v.gradeChange1 = v.gradeChange2 = (out - in) / 2;
        v.bvcLevel = level - 50 * in;
        v.evcLevel = level + 50 * out;
        VIPSet<std::int16_t>(v, vipfield::Next, static_cast<std::int16_t>(next));
        PagedArrayPut(RoadModel().alignmentTable, n, &v);
    }
};

TEST_F(StationMarks, KeyPointsOfAVerticalAlignment)
{
    std::vector<std::tuple<int, int, double, double>> walked;
    TKeyPoint p;
    for (bool more = FirstKeyPoint(2, p); more; more = NextKeyPoint(2, p))
        walked.emplace_back(p.vip, p.phase, p.station, p.length);
    // The curves of length 0 (no curve) are passed over; the walk stops at the last VIP.
    const std::vector<std::tuple<int, int, double, double>> expected = {
        {0, 1, 0, 0}, {0, 2, 0, 150}, {1, 0, 150, 50}, {1, 1, 200, 0}, {1, 2, 250, 150}, {2, 1, 400, 0}};
    EXPECT_EQ(walked, expected);

    struct Case {
        double station;
        int found, vip, phase;
    } cases[] = {{0, 1, 0, 1}, {100, 1, 0, 2}, {175, 1, 1, 0}, {200, 1, 1, 0}, {260, 1, 1, 2}, {400.0005, 1, 1, 2},
                 {400.002, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        TKeyPoint k;
        ASSERT_EQ(KeyPointAtStation(2, c.station, k), c.found);
        if (!c.found) continue;
        EXPECT_EQ(k.vip, c.vip);
        EXPECT_EQ(k.phase, c.phase);
    }
    EXPECT_FALSE(FirstKeyPoint(3, p));
    EXPECT_EQ(KeyPointAtStation(3, 10, p), 0);
}

TEST_F(StationMarks, LongSectionMarksStandAtTheDesignHeightPlusTheStartOffset)
{
    std::vector<std::tuple<bool, int, double, double>> marks;
    EditorAddStationMark = [&](bool ls, int kind, double x, double y) { marks.emplace_back(ls, kind, x, y); };
    RoadEditState().verticalMode = true;
    RoadEditState().currentEntry = 2;
    RoadEditState().stationOffsets[2] = 30;
    AlignmentPosition at;
    std::memset(&at, 0, sizeof at);
    at.station = 100;
    ASSERT_TRUE(MarkStation(at, 0));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(std::get<0>(marks[0]));
    EXPECT_EQ(std::get<1>(marks[0]), 0);
    EXPECT_DOUBLE_EQ(std::get<2>(marks[0]), 130);
    EXPECT_NEAR(std::get<3>(marks[0]), 102, 1e-9);
    // No height before the first VIP: no mark; none during a centre-line file import either.
    at.station = -20;
    EXPECT_FALSE(MarkStation(at, 0));
    at.station = 100;
    RoadImportState().kind = TRoadImportKind::CentreLine;
    EXPECT_FALSE(MarkStation(at, 2));
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(StationMarks, FindLSPointByClassOnALayer)
{
    const std::string layer = RoadEditState().layerNames[5];
    std::int32_t key = 1;
    const std::int32_t id = AddSectionPoint(key, 0, {0, 0}, layer, "F", 50, RoadNull, 120);
    ASSERT_GT(id, 0);
    TPointRecord p;
    ASSERT_TRUE(FindLSPoint(3, layer, p));
    EXPECT_EQ(static_cast<std::int32_t>(p.Id), id);
    EXPECT_EQ(static_cast<double>(p.Coords[3]), 120);
    EXPECT_FALSE(FindLSPoint(7, layer, p));
    EXPECT_EQ(p.PointClass, 7);
    EXPECT_EQ(static_cast<double>(p.Coords[2]), RoadNull);
    EXPECT_FALSE(FindLSPoint(3, RoadEditState().layerNames[4], p));
}

}  // namespace
