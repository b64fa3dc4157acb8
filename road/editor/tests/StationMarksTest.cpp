// The key point walk of a vertical alignment, the station marks and the long-section point finder.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/MarkManager.h"
#include "road/roaddata/AlignmentProjection.h"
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

// The road value file's walk over the same VIPs: the parts with their VIP records, and where a
// walk from a station begins (a curve holds its stations up to its end, which the key points'
// curve, ending at the VIP, does not).
TEST_F(StationMarks, VerticalPartsWalkedForTheRoadValues)
{
    InstallRoadWalkServices();
    const TRoadDataSeams& s = RoadDataSeams();
    ASSERT_TRUE(s.FirstVerticalPart && s.NextVerticalPart);
    using Part = std::tuple<int, int, double>;
    std::vector<Part> walked;
    TRoadDataSeams::TVerticalPart part;
    for (bool more = s.FirstVerticalPart(2, -100, part); more && walked.size() < 20; more = s.NextVerticalPart(2, part))
        walked.emplace_back(part.vip, part.which, part.station);
    const std::vector<Part> expected = {{11, 1, 0}, {11, 2, 0}, {12, 0, 150}, {12, 1, 200}, {12, 2, 250}, {13, 1, 400}};
    EXPECT_EQ(walked, expected);

    struct Case {
        double station;
        bool found;
        Part first;
    } cases[] = {{-5, true, {11, 1, 0}},        {0, true, {11, 1, 0}},          {100, true, {11, 2, 0}},
                 {150, true, {12, 0, 150}},     {225, true, {12, 0, 150}},      {250, true, {12, 2, 250}},
                 {400, true, {13, 1, 400}},     {400.0005, true, {13, 1, 400}}, {400.002, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        ASSERT_EQ(s.FirstVerticalPart(2, c.station, part), c.found);
        if (c.found) EXPECT_EQ(Part(part.vip, part.which, part.station), c.first);
    }
    // No VIPs, and a part of a VIP the entry does not have.
    EXPECT_FALSE(s.FirstVerticalPart(3, 0, part));
    part.vip = 99;
    EXPECT_FALSE(s.NextVerticalPart(2, part));
}

// The dependent elements of an entry for the road value file: the element at the station, else
// the first one ahead; a link back before the element ends the walk.
TEST_F(StationMarks, DependentElementsWalkedForTheRoadValues)
{
    InstallRoadWalkServices();
    TRoadModel& m = RoadModel();
    m.masterStart = 0, m.masterEnd = 300;
    auto element = [&](int n, double start, double end, int transition, int next, int previous) {
        DependentElementRecord r{};
        r.next = static_cast<std::int16_t>(next);
        r.prev = static_cast<std::int16_t>(previous);
        r.start.station = start;
        r.end.station = end;
        r.startOffset = -3.5;
        r.endOffset = -5;
        r.transition = static_cast<std::uint8_t>(transition);
        r.radius1 = transition == 4 ? 40 : RoadNull;
        r.radius2 = transition == 4 ? 60 : RoadNull;
        PagedArrayPut(m.alignmentTable, n, &r);
    };
    // Entry 4: 0-100 cubic, 100-250 curved, 250-300 constant. Entry 5: one element from 120.
    element(21, 0, 100, 0, 22, 0);
    element(22, 100, 250, 4, 23, 21);
    element(23, 250, 300, 1, 0, 22);
    m.ipChains[4] = {21, 0, 22, 23, 21, 3};
    element(31, 120, 200, 3, 0, 0);
    m.ipChains[5] = {31, 0, 0, 31, 31, 1};
    const TRoadDataSeams& s = RoadDataSeams();
    ASSERT_TRUE(s.FindDependentElementAtStation && s.NextDependentElement);
    TRoadDataSeams::TDependentElement e;
    ASSERT_TRUE(s.FindDependentElementAtStation(4, 150, e));
    EXPECT_EQ(e.record, 22);
    EXPECT_EQ(e.start, 100.0);
    EXPECT_EQ(e.end, 250.0);
    EXPECT_EQ(e.transition, 4);
    EXPECT_EQ(e.startOffset, -3.5);
    EXPECT_EQ(e.endOffset, -5.0);
    EXPECT_EQ(e.radius1, 40.0);
    EXPECT_EQ(e.radius2, 60.0);
    ASSERT_TRUE(s.NextDependentElement(4, e));
    EXPECT_EQ(e.record, 23);
    EXPECT_EQ(e.transition, 1);
    EXPECT_FALSE(s.NextDependentElement(4, e));
    ASSERT_TRUE(s.FindDependentElementAtStation(4, -0.0005, e));
    EXPECT_EQ(e.record, 21);
    // Before an entry's first element: that element; beyond it, or beyond the master, none.
    ASSERT_TRUE(s.FindDependentElementAtStation(5, 50, e));
    EXPECT_EQ(e.record, 31);
    EXPECT_FALSE(s.FindDependentElementAtStation(5, 250, e));
    EXPECT_FALSE(s.FindDependentElementAtStation(4, 301, e));
    EXPECT_FALSE(s.FindDependentElementAtStation(6, 50, e));
    // A damaged chain whose last element links back to the first ends there.
    element(23, 250, 300, 1, 21, 22);
    ASSERT_TRUE(s.FindDependentElementAtStation(4, 260, e));
    EXPECT_EQ(e.record, 23);
    EXPECT_FALSE(s.NextDependentElement(4, e));
    // Without ranges the road's width is the job's default sample width.
    ASSERT_TRUE(s.DefaultRoadWidth);
    EXPECT_EQ(s.DefaultRoadWidth(), 50.0);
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
