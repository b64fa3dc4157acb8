// The vertical alignment of a string drawn into a long section model that keeps what it is given.
#include "road/roaddata/LongSectionDrawing.h"

#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using namespace road_geometry_test;
using TEntity = TRoadDataSeams::TPlanDrawEntity;

struct TLongSectionPoint {
    std::uint32_t key;
    double chainage, level;
};

class LongSectionDrawingTest : public RoadAlignmentTest {
protected:
    std::map<std::int32_t, TLongSectionPoint> points;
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
            const std::int16_t sequence = static_cast<std::int16_t>(i);
            std::memcpy(b + vipdraw::Sequence, &sequence, 2);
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
                // (A curve point can carry a BVC's key: the end is known by where it lies.)
                EXPECT_DOUBLE_EQ(points[e.endId].chainage, vips[1].bvcChainage);
            }
            if (e.key == MakePlanEntityKey(0, n[1])) {
                EXPECT_DOUBLE_EQ(points[e.startId].chainage, vips[1].evcChainage);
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

// A display that lists its points in the order they were added: the points after those of ids -4
// and -5 carry the keys of a BVC and an EVC, and the grade lines still start and end at the curve's
// own ends. A VIP drawn before its neighbours draws no line to a point that is not there.
TEST_F(LongSectionDrawingTest, GradeLinesMeetTheCurveEndsAndWaitForUndrawnNeighbours)
{
    RoadDataSeams().SectionCadPoints = [this] {
        std::vector<std::pair<std::int32_t, std::uint32_t>> all;
        for (auto it = points.rbegin(); it != points.rend(); ++it) all.emplace_back(it->first, it->second.key);
        return all;
    };
    const std::vector<int> n = BuildVIPs(80);
    DrawStringLongSection(slot);
    EXPECT_TRUE(errors.empty());
    int gradeLines = 0;
    for (const TEntity& e : lines) {
        if (e.key == MakePlanEntityKey(0, n[0])) {
            EXPECT_DOUBLE_EQ(points[e.endId].chainage, 60);
            ++gradeLines;
        }
        if (e.key == MakePlanEntityKey(0, n[1])) {
            EXPECT_DOUBLE_EQ(points[e.startId].chainage, 140);
            EXPECT_DOUBLE_EQ(points[e.endId].chainage, 300);
            ++gradeLines;
        }
    }
    EXPECT_EQ(gradeLines, 2);

    points.clear();
    lines.clear();
    DrawVIP(slot, n[1], vips[0], vips[1], vips[2]);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(LinesKeyed(0, n[0]) + LinesKeyed(0, n[1]), 0);
}

// The VIPs of the string in list order, with their grade line flags.
struct TListed {
    double chainage;
    bool in, out;
};

class LongSectionEditTest : public LongSectionDrawingTest {
protected:
    std::vector<std::pair<double, double>> marks;
    int clears = 0;

    void SetUp() override
    {
        LongSectionDrawingTest::SetUp();
        TRoadDataSeams& s = RoadDataSeams();
        s.ClearLongSectionMarks = [this] {
            ++clears;
            marks.clear();
        };
        s.MarkLongSectionPoint = [this](double c, double l) { marks.emplace_back(c, l); };
    }
    void TearDown() override
    {
        ForgetVIPAnnotationStyles();
        SelectVerticalString(0);
        LongSectionDrawingTest::TearDown();
    }
    std::vector<TListed> Listed()
    {
        std::vector<TListed> out;
        int prev = 0;
        for (int n = RoadModel().verticalChains[slot].first; n != 0 && out.size() < 20;) {
            VertIPRecord v{};
            PagedArrayGet(RoadModel().alignmentTable, n, &v);
            EXPECT_EQ(VIPPrevious(v), prev);
            // The sequence number is the VIP's place in the list.
            std::int16_t sequence = -1;
            std::memcpy(&sequence, reinterpret_cast<const std::uint8_t*>(&v) + vipdraw::Sequence, 2);
            EXPECT_EQ(sequence, static_cast<int>(out.size()));
            out.push_back({v.chainage, VIPHasGradeIn(v), VIPHasGradeOut(v)});
            prev = n;
            n = VIPNext(v);
        }
        EXPECT_EQ(RoadModel().verticalChains[slot].last, prev);
        EXPECT_EQ(RoadModel().verticalChains[slot].count, static_cast<int>(out.size()));
        return out;
    }
    VertIPRecord Current()
    {
        VertIPRecord v{};
        PagedArrayGet(RoadModel().alignmentTable, RoadModel().verticalChains[slot].current, &v);
        return v;
    }
    void MakeCurrent(int n)
    {
        RoadModel().verticalChains[slot].current = static_cast<std::int16_t>(n);
        SelectVerticalString(slot);
    }
    std::vector<double> ChainagesDrawn(int element)
    {
        std::vector<double> out;
        for (const auto& [id, p] : points)
            if (p.key >> 16 == static_cast<std::uint32_t>(element)) out.push_back(p.chainage);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(LongSectionEditTest, InsertingAfterAndBeforeTheCurrentVIPAndRefusingNearNeighbours)
{
    const std::vector<int> n = BuildVIPs(40);
    DrawStringLongSection(slot);
    MakeCurrent(n[1]);
    // The current VIP marked at its raised level.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::pair(100.0, 112.0));

    // Within 0.001 of the current VIP or of one of its neighbours: refused, nothing changes.
    for (double c : {100.0009, 0.0005, 299.9991}) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(InsertVIPAndRedraw(5, c));
        EXPECT_EQ(Listed().size(), 3u);
    }
    // At or beyond the current VIP's chainage: after it, with grade lines both ways, its grades
    // from its neighbours and no curve; the next VIP drawn again with the line from the new one.
    ASSERT_TRUE(InsertVIPAndRedraw(11, 200));
    std::vector<TListed> l = Listed();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[2].chainage, 200.0);
    EXPECT_TRUE(l[2].in && l[2].out);
    VertIPRecord v = Current();
    EXPECT_EQ(double{v.chainage}, 200);
    EXPECT_NEAR(double{v.gradeIn}, -0.01, 1e-12);
    EXPECT_NEAR(double{v.gradeOut}, -0.03, 1e-12);
    EXPECT_EQ(int{v.curveType}, 3);
    const int added = RoadModel().verticalChains[slot].current;
    EXPECT_NE(PointKeyed(VIPPointElement, added), 0);
    EXPECT_EQ(LinesKeyed(0, added), 1);
    // The previous VIP's curve is checked against its new neighbour and kept.
    EXPECT_EQ(LinesKeyed(2, n[1]), 40);
    // Marked with the VIP after it; shown.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], std::pair(200.0, 111.0));
    EXPECT_EQ(marks[1], std::pair(300.0, 108.0));
    EXPECT_EQ(ShownVIP(), added);

    // Below the current VIP's chainage: before it.
    ASSERT_TRUE(InsertVIPAndRedraw(9, 150));
    l = Listed();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2].chainage, 150);
    EXPECT_EQ(l[3].chainage, 200);
    v = Current();
    EXPECT_NEAR(double{v.gradeIn}, (9.0 - 12.0) / 50, 1e-12);
    EXPECT_NEAR(double{v.gradeOut}, (11.0 - 9.0) / 50, 1e-12);

    // Before the first VIP: it becomes the first, without a grade line in.
    MakeCurrent(n[0]);
    ASSERT_TRUE(InsertVIPAndRedraw(7, -50));
    l = Listed();
    EXPECT_EQ(l[0].chainage, -50);
    EXPECT_FALSE(l[0].in);
    EXPECT_TRUE(l[0].out && l[1].in);
    EXPECT_EQ(RoadModel().verticalChains[slot].first, RoadModel().verticalChains[slot].current);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LongSectionEditTest, DeletingJoinsTheNeighboursAndDeletingAllLeavesNothing)
{
    // The first VIP of an empty list stands alone.
    SelectVerticalString(slot);
    ASSERT_TRUE(InsertVIPAndRedraw(10, 0));
    std::vector<TListed> l = Listed();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_FALSE(l[0].in || l[0].out);
    DeleteAllVIPs();
    EXPECT_TRUE(Listed().empty());

    const std::vector<int> n = BuildVIPs(40);
    DrawStringLongSection(slot);
    // A screen error of a redraw is shown and the deletion goes on.
    MakeCurrent(n[1]);
    failLines = true;
    DeleteCurrentVIP();
    failLines = false;
    EXPECT_FALSE(errors.empty());
    l = Listed();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_TRUE(l[0].out && l[1].in);
    // Its curve and point are gone; the grade between the two left is drawn again.
    for (const auto& [id, p] : points) EXPECT_NE(p.key & 0xFFFF, static_cast<std::uint32_t>(n[1]));
    failLines = false;
    errors.clear();
    RedrawAroundVIP(slot, true);
    EXPECT_EQ(LinesKeyed(0, n[0]), 1);
    EXPECT_EQ(double{Current().chainage}, 300);
    EXPECT_NEAR(double{Current().gradeIn}, -2.0 / 300, 1e-12);

    DeleteAllVIPs();
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(RoadModel().verticalChains[slot].current, 0);
}

TEST_F(LongSectionEditTest, CurvesThatNoLongerFitAreResetInTheSecondPass)
{
    const std::vector<int> n = BuildVIPs(40);
    // The curve check refuses the middle VIP's curve: it falls back to its grades, curve reset;
    // the ends get their grades from their one neighbour.
    int checks = 0;
    RoadDataSeams().ComputeVIPCurve = [&](const VertIPRecord&, VertIPRecord&, const VertIPRecord&) {
        ++checks;
        return false;
    };
    StringEntry(slot).verticalRef = -50;
    RecomputeVIPCurves(slot);
    EXPECT_EQ(checks, 0);
    StringEntry(slot).verticalRef = 0;
    RecomputeVIPCurves(slot);
    EXPECT_EQ(checks, 1);
    VertIPRecord v[3];
    for (int i = 0; i < 3; ++i) PagedArrayGet(RoadModel().alignmentTable, n[i], &v[i]);
    EXPECT_EQ(int{v[1].curveType}, 3);
    EXPECT_EQ(double{v[1].bvcChainage}, 100);
    EXPECT_NEAR(double{v[1].gradeIn}, 0.02, 1e-12);
    EXPECT_NEAR(double{v[1].gradeOut}, -0.02, 1e-12);
    EXPECT_NEAR(double{v[0].gradeOut}, 0.02, 1e-12);
    EXPECT_NEAR(double{v[2].gradeIn}, -0.02, 1e-12);
    // A curve that fits is kept.
    RoadDataSeams().ComputeVIPCurve = nullptr;
    PagedArrayPut(RoadModel().alignmentTable, n[1], &vips[1]);
    RecomputeVIPCurves(slot);
    PagedArrayGet(RoadModel().alignmentTable, n[1], &v[1]);
    EXPECT_EQ(int{v[1].curveType}, 0);
    EXPECT_EQ(double{v[1].bvcChainage}, 80);
}

TEST_F(LongSectionEditTest, AnnotationTextsWithLineBreaksAndTheirRemoval)
{
    EXPECT_EQ(LineBreaksAtBars("KP 1|grade 2 %|", 100), "KP 1\r\ngrade 2 %\r\n");
    EXPECT_EQ(LineBreaksAtBars("abc|def", 4), "abc\r\n");
    std::vector<TRoadDataSeams::TSectionText> texts;
    std::vector<std::int32_t> deleted;
    int refuse = 0;
    std::int32_t nextText = 500;
    TRoadDataSeams& s = RoadDataSeams();
    s.AddSectionText = [&](const TRoadDataSeams::TSectionText& t, std::int32_t& id) {
        if (refuse) return refuse;
        texts.push_back(t);
        id = nextText++;
        return 0;
    };
    s.AddAnnotationPoint = [&](int, double, double, std::int32_t& id) { id = 900; };
    s.DeleteSectionEntity = [&](std::int32_t id) { deleted.push_back(id); };

    AnnotationRecord a{};
    a.station = 120;
    const double level = 14.5;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&a) + 52, &level, sizeof level);
    const std::string text = "BVC|12.5";
    a.text[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(a.text + 1, text.data(), text.size());
    VIPAnnotationStyle(4).size = 2.5;
    AddVIPAnnotation(slot, 7, a, 4);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "BVC\r\n12.5");
    EXPECT_EQ(texts[0].chainage, 120);
    EXPECT_EQ(texts[0].level, 114.5);
    EXPECT_EQ(texts[0].size, 2.5);
    EXPECT_EQ(texts[0].key, MakePlanEntityKey(7, 4));
    EXPECT_EQ(VIPAnnotationStyle(4).textId, 500);
    EXPECT_EQ(VIPAnnotationStyle(4).pointId, 900);

    // Hidden: no text, the point still; refused: the screen error shown, no id kept.
    VIPAnnotationStyle(5).shown = false;
    AddVIPAnnotation(slot, 7, a, 5);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(VIPAnnotationStyle(5).textId, 0);
    refuse = 4;
    AddVIPAnnotation(slot, 8, a, 6);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Scrn_err = 4");
    EXPECT_EQ(VIPAnnotationStyle(6).textId, 0);

    RemoveVIPAnnotation(7);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::int32_t>{500, 900, 900}));
    EXPECT_EQ(VIPAnnotationStyle(4).textId, 0);
    EXPECT_EQ(VIPAnnotationStyle(6).pointId, 900);
}

}  // namespace
