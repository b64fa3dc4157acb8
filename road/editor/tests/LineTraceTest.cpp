// Following plan line work over a small plan of points, lines and arcs: points that coincide,
// junctions asked of the user, entities never followed twice, curves only when allowed, and the
// traced chain built into IPs.
#include "road/editor/AlignmentBuild.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/LineTrace.h"
#include "road/editor/tests/LineTraceReset.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <cmath>
#include <map>

namespace {

class LineTraceTest : public road_geometry_test::RoadAlignmentTest {
protected:
    void SetUp() override
    {
        road_geometry_test::RoadAlignmentTest::SetUp();
        ResetLineTrace();
        ResetAlignmentBuild();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        LineTraceHooks() = TLineTraceHooks{};
        TLineTraceHooks& h = LineTraceHooks();
        h.PointPosition = [this](std::int32_t id, TPlanePoint& at) {
            auto it = points.find(id);
            if (it == points.end()) return false;
            at = it->second;
            return true;
        };
        h.AttachedEntities = [this](std::int32_t id) {
            std::vector<TTraceEntity> out;
            for (const TTraceEntity& e : entities)
                if (e.point1 == id || e.point2 == id) out.push_back(e);
            return out;
        };
        h.PointsNear = [this](const TPlanePoint& at, double tol) {
            std::vector<std::int32_t> out;
            for (const auto& [id, p] : points)
                if (std::fabs(p.north - at.north) <= tol && std::fabs(p.east - at.east) <= tol) out.push_back(id);
            return out;
        };
        h.DrawCandidates = [this](const std::vector<TTraceEntity>& c) { drawn.push_back(c.size()); };
        h.ShowMessage = [this](const std::string& t) { messages.push_back(t); };
        // The plan's tag list.
        h.TagEntity = [this](const TTraceEntity& e) { tagged.push_back(e); };
        h.ClearTags = [this] { tagged.clear(); };
        h.TaggedEntities = [this] { return tagged; };
    }
    void TearDown() override
    {
        LineTraceHooks() = TLineTraceHooks{};
        ResetLineTrace();
        road_geometry_test::RoadAlignmentTest::TearDown();
    }
    void Point(std::int32_t id, double n, double e) { points[id] = {n, e}; }
    TTraceEntity& Line(std::int32_t id, std::int32_t a, std::int32_t b, int kind = 3)
    {
        TTraceEntity e;
        e.kind = kind;
        e.id = id;
        e.point1 = a;
        e.point2 = b;
        e.p1 = points[a];
        e.p2 = points[b];
        e.height1 = e.height2 = 10;
        entities.push_back(e);
        return entities.back();
    }
    std::vector<int> Followed() const
    {
        std::vector<int> ids;
        for (const TTraceEntity& e : TracedEntities()) ids.push_back(e.id);
        return ids;
    }
    std::map<std::int32_t, TPlanePoint> points;
    std::vector<TTraceEntity> entities, tagged;
    std::vector<std::size_t> drawn;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(LineTraceTest, PointsWithinHalfAMillimetreJoinTheChain)
{
    Point(1, 0, 0);
    Point(2, 100, 0);
    Point(3, 100.0004, 0.0004);  // another point at the same corner
    Point(4, 100, 100);
    Line(10, 1, 2);
    Line(11, 3, 4);
    std::int32_t end = 4;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    EXPECT_EQ(Followed(), (std::vector<int>{10, 11}));
    EXPECT_TRUE(messages.empty());
    // Built into an alignment: one IP at the corner.
    BuildAlignmentFromLines(0, "");
    EXPECT_EQ(RoadModel().ipChains[0].count, 3);
    EXPECT_TRUE(TracedEntities().empty());
}

TEST_F(LineTraceTest, JunctionAsksWhichLineAndAsksAgainForOneThatDoesNotTouch)
{
    Point(1, 0, 0);
    Point(2, 100, 0);
    Point(3, 200, 0);
    Point(4, 100, 100);
    Point(5, 500, 500);
    Point(6, 600, 600);
    Line(10, 1, 2);
    Line(11, 2, 3);
    Line(12, 2, 4);
    Line(13, 5, 6);  // elsewhere in the plan
    int asked = 0;
    LineTraceHooks().SelectLine = [&](std::int32_t from, TTraceEntity& chosen) {
        EXPECT_EQ(from, 2);
        chosen = entities[++asked == 1 ? 3 : 2];
        return true;
    };
    std::int32_t end = 4;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    EXPECT_EQ(drawn, std::vector<std::size_t>{2});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Followed(), (std::vector<int>{10, 12}));
    // Cancelled: the trace stops there, with the point named and the tags cleared.
    ResetLineTrace();
    LineTraceHooks().SelectLine = [](std::int32_t, TTraceEntity&) { return false; };
    end = 3;
    EXPECT_FALSE(TraceLineChain(1, end, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(" 2"), std::string::npos);
    EXPECT_TRUE(TracedEntities().empty());
}

TEST_F(LineTraceTest, AnEntityIsNeverFollowedTwiceAndCurvesOnlyWhenAllowed)
{
    Point(1, 0, 0);
    Point(2, 100, 0);
    Point(3, 200, 50);
    Point(4, 0, 0.0003);
    Line(10, 1, 2);
    Line(12, 2, 3, 4);  // a curve
    Line(13, 3, 4);     // back to the start
    LineTraceHooks().SelectLine = [](std::int32_t, TTraceEntity&) {
        ADD_FAILURE() << "no junction expected";
        return false;
    };
    std::int32_t end = 3;
    EXPECT_FALSE(TraceLineChain(1, end, false));
    ResetLineTrace();
    messages.clear();
    // Round the loop: at the start again the first line is tagged already, so the trace stops.
    end = 99;
    points[99] = {900, 900};
    EXPECT_FALSE(TraceLineChain(1, end, true));
    ResetLineTrace();
    end = 3;
    EXPECT_TRUE(TraceLineChain(1, end, true));
    EXPECT_EQ(Followed(), (std::vector<int>{10, 12}));
    // The same line drawn the other way counts as followed; another kind, or an arc about another
    // centre, does not.
    TTraceEntity back = entities[0];
    std::swap(back.point1, back.point2);
    EXPECT_TRUE(IsTraced(back));
    back.kind = 5;
    EXPECT_FALSE(IsTraced(back));
    TTraceEntity arc = entities[0];
    arc.kind = 5;
    arc.centre = {50, 50};
    tagged.push_back(arc);
    TTraceEntity other = arc;
    other.centre = {50, -50};
    EXPECT_FALSE(IsTraced(other));
    std::swap(other.point1, other.point2);
    other.centre = arc.centre;
    other.turnsRight = !arc.turnsRight;
    EXPECT_TRUE(IsTraced(other));
}

TEST_F(LineTraceTest, ManualModeLinksPickedPointsAndClosesOnTheSameEndAgain)
{
    Point(1, 0, 0);
    Point(2, 100, 0);
    Point(3, 100, 100);
    Point(4, 0, 100);
    Point(5, 200, 0);
    Line(10, 1, 2);  // already in the plan
    int next = 50;
    std::vector<std::pair<std::int32_t, std::int32_t>> added, removed;
    LineTraceHooks().FindLine = [this](std::int32_t a, std::int32_t b) {
        for (const TTraceEntity& e : entities)
            if ((e.point1 == a && e.point2 == b) || (e.point1 == b && e.point2 == a)) return e.id;
        return 0;
    };
    LineTraceHooks().AddChainLine = [&](std::int32_t a, std::int32_t b) {
        added.emplace_back(a, b);
        return next++;
    };
    LineTraceHooks().RemoveLine = [&](std::int32_t a, std::int32_t b) { removed.emplace_back(a, b); };
    int filter = 0;
    LineTraceHooks().SetPickFilter = [&](int f) { filter = f; };
    SetTraceMode(true, false);
    EXPECT_EQ(filter, 4);
    // The existing line is taken, not drawn again; the next pair starts at the pending end.
    std::int32_t end = 2;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    EXPECT_TRUE(added.empty());
    end = 3;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], std::make_pair(2, 3));
    EXPECT_EQ(Followed(), (std::vector<int>{10, 50}));
    // Picking the pending end again closes the pair: the plan line goes, the end is cleared.
    end = 3;
    EXPECT_TRUE(TraceLineChain(2, end, false));
    EXPECT_EQ(end, 0);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], std::make_pair(2, 3));
    EXPECT_EQ(LineTrace().pendingEnd, 0);
    // A reset forgets the pending end: the next pair begins at the start given.
    end = 4;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    EXPECT_EQ(LineTrace().pendingEnd, 4);
    ResetTrace();
    EXPECT_EQ(LineTrace().pendingEnd, 0);
    end = 5;
    EXPECT_TRUE(TraceLineChain(1, end, false));
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[2], std::make_pair(1, 5));
    // Nothing is added when the store refuses the line.
    LineTraceHooks().AddChainLine = [](std::int32_t, std::int32_t) { return 0; };
    end = 1;
    EXPECT_FALSE(TraceLineChain(3, end, false));
}
