// The road's alignments drawn into a plan model that keeps what it is given: cad points with their
// keys and the lines, arcs and curves between them.
#include "road/roaddata/RoadPlanDrawing.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <algorithm>
#include <map>

namespace {

using namespace road_geometry_test;
using TEntity = TRoadDataSeams::TPlanDrawEntity;

struct TCadPoint {
    std::uint32_t key;
    TPlanePoint at;
};

class PlanDrawingTest : public RoadAlignmentTest {
protected:
    std::map<std::int32_t, TCadPoint> points;
    std::vector<TEntity> entities;
    std::vector<std::string> errors;
    std::vector<std::pair<int, long double>> conditions;
    std::int32_t nextId = -1;
    int failEntity = -1;  // the entity (in order of adding) left with a screen error

    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        TRoadDataSeams& s = RoadDataSeams();
        s.AddPlanCadPoint = [this](std::uint32_t key, const TPlanePoint& at, double, std::int32_t& id) {
            id = nextId--;
            points[id] = {key, at};
            return 0;
        };
        s.AddPlanEntity = [this](const TEntity& e) {
            EXPECT_TRUE(points.count(e.startId) && points.count(e.endId)) << e.kind;
            if (e.kind == 5) EXPECT_TRUE(points.count(e.centreId));
            entities.push_back(e);
            return static_cast<int>(entities.size()) - 1 == failEntity ? 7 : 0;
        };
        s.PlanCadPoints = [this] {
            std::vector<std::pair<std::int32_t, std::uint32_t>> all;
            for (const auto& [id, p] : points) all.emplace_back(id, p.key);
            return all;
        };
        // A point takes what is drawn from it along.
        s.DeletePlanCadPoint = [this](std::int32_t id) {
            points.erase(id);
            std::erase_if(entities, [id](const TEntity& e) {
                return e.startId == id || e.endId == id || e.centreId == id;
            });
        };
        s.ShowError = [this](const std::string& t) { errors.push_back(t); };
        s.RoadCondition = [this](int kind, long double value) { conditions.emplace_back(kind, value); };
    }

    // A route of four IPs: a circular arc of radius 300 and a spiral-arc-spiral of radius 200.
    std::vector<int> BuildRoute()
    {
        std::vector<HorizIPRecord> ips = {IPAt(0, 0), IPAt(500, 0), IPAt(800, 400), IPAt(800, 900)};
        ips[1].curveType = 0;
        ips[1].radius = 300;
        ips[2].curveType = 1;
        ips[2].radius = 200;
        ips[2].entrySpiral = ips[2].exitSpiral = 60;
        StringEntry(0).used = 1;
        StringEntry(0).type = 0;
        return BuildMaster(ips, 0);
    }
    HorizIPRecord Record(int n)
    {
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        return r;
    }
    std::vector<std::int32_t> PointsKeyed(int element, int number)
    {
        std::vector<std::int32_t> ids;
        for (const auto& [id, p] : points)
            if (p.key == MakePlanEntityKey(element, number)) ids.push_back(id);
        return ids;
    }
    int CountKind(int kind)
    {
        return static_cast<int>(std::count_if(entities.begin(), entities.end(), [kind](const TEntity& e) { return e.kind == kind; }));
    }
    static void ExpectAt(const TPlanePoint& p, const TRecPoint& q)
    {
        EXPECT_NEAR(p.north, q.north, 1e-9);
        EXPECT_NEAR(p.east, q.east, 1e-9);
    }
    // A dependent string of one element over the whole master.
    int AddDependent(int slot, int transition, double o1, double o2)
    {
        StringEntry(slot).used = 1;
        StringEntry(slot).type = 1;
        StringEntry(slot).horizontalRef = 0;
        DependentElementRecord rec{};
        EXPECT_EQ(FindHorizIPAtStation(rec.start, RoadModel().masterStart), TChainResult::Found);
        EXPECT_EQ(FindHorizIPAtStation(rec.end, RoadModel().masterEnd), TChainResult::Found);
        rec.startOffset = o1;
        rec.endOffset = o2;
        rec.transition = static_cast<std::uint8_t>(transition);
        const int n = AllocAlignmentRecord();
        PagedArrayPut(RoadModel().alignmentTable, n, &rec);
        RoadModel().ipChains[slot].first = RoadModel().ipChains[slot].last = static_cast<std::int16_t>(n);
        RoadModel().ipChains[slot].count = 1;
        return n;
    }
};

TEST_F(PlanDrawingTest, RouteEntitiesAtTheIPElementPointsAndRemovedAgain)
{
    const std::vector<int> ips = BuildRoute();
    DrawAllStrings();
    EXPECT_TRUE(errors.empty());

    // Every IP has its own point; the arc IP its SC, CS and centre; the spiral IP TS and ST too.
    for (int n : ips) EXPECT_EQ(PointsKeyed(0, n).size(), 1u) << n;
    const HorizIPRecord arc = Record(ips[1]), spiral = Record(ips[2]);
    for (int element : {1, 2, 3}) ASSERT_EQ(PointsKeyed(element, ips[1]).size(), 1u);
    for (int element : {1, 2, 3, 4, 5}) ASSERT_EQ(PointsKeyed(element, ips[2]).size(), 1u);
    EXPECT_TRUE(PointsKeyed(4, ips[1]).empty());
    ExpectAt(points[PointsKeyed(1, ips[1])[0]].at, arc.sc);
    ExpectAt(points[PointsKeyed(2, ips[1])[0]].at, arc.cs);
    ExpectAt(points[PointsKeyed(3, ips[1])[0]].at, arc.centre);
    ExpectAt(points[PointsKeyed(4, ips[2])[0]].at, spiral.ts);
    ExpectAt(points[PointsKeyed(5, ips[2])[0]].at, spiral.st);
    // Without spirals TS and ST are SC and CS; the ids are kept in the records.
    EXPECT_EQ(arc.tsId, arc.scId);
    EXPECT_EQ(arc.stId, arc.csId);
    EXPECT_EQ(spiral.tsId, PointsKeyed(4, ips[2])[0]);

    // Two arcs turning the ways of their deflections, two spiral curves, three tangent lines.
    ASSERT_EQ(CountKind(5), 2);
    ASSERT_EQ(CountKind(4), 2);
    ASSERT_EQ(CountKind(3), 3);
    for (const TEntity& e : entities) {
        if (e.kind == 5) {
            const HorizIPRecord& r = e.key == MakePlanEntityKey(1, ips[1]) ? arc : spiral;
            EXPECT_EQ(e.startId, r.scId);
            EXPECT_EQ(e.endId, r.csId);
            EXPECT_EQ(e.centreId, r.centreId);
            EXPECT_EQ(e.direction, r.deflection >= 0);
        }
        if (e.kind == 4) {
            // A tangent one unit from the straight end, the circle about the arc centre at the other.
            EXPECT_EQ(e.startCondition.type, 2);
            EXPECT_EQ(e.endCondition.type, 3);
            EXPECT_EQ(e.endCondition.centreId, spiral.centreId);
            EXPECT_EQ(e.weight, 1.0);
            const bool entry = e.key == MakePlanEntityKey(4, ips[2]);
            EXPECT_EQ(e.startId, entry ? spiral.tsId : spiral.stId);
            EXPECT_EQ(e.endId, entry ? spiral.scId : spiral.csId);
            const TPlanePoint from = ToPlane(entry ? spiral.ts : spiral.st);
            const Real bearing = entry ? static_cast<Real>(spiral.entryBearing) + RoadPi : spiral.exitBearing;
            const TPlanePoint t = PolarPoint(from, 1, bearing);
            EXPECT_NEAR(e.startCondition.point.north, t.north, 1e-9);
            EXPECT_NEAR(e.startCondition.point.east, t.east, 1e-9);
            EXPECT_NEAR(PointDistance(from, e.startCondition.point), 1, 1e-12);
        }
    }
    // The tangent lines run from each IP's ST to the next IP's TS, keyed with the first IP.
    const HorizIPRecord first = Record(ips[0]), last = Record(ips[3]);
    std::vector<std::pair<std::int32_t, std::int32_t>> lines;
    for (const TEntity& e : entities)
        if (e.kind == 3) lines.emplace_back(e.startId, e.endId);
    const std::vector<std::pair<std::int32_t, std::int32_t>> want = {
        {first.stId, arc.tsId}, {arc.stId, spiral.tsId}, {spiral.stId, last.tsId}};
    EXPECT_EQ(lines, want);

    RemoveStringPlan(0);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(entities.empty());
}

TEST_F(PlanDrawingTest, RedrawingAnIPReplacesOnlyItsOwnEntities)
{
    const std::vector<int> ips = BuildRoute();
    DrawAllStrings();
    const std::size_t pointCount = points.size(), entityCount = entities.size();
    const std::vector<std::int32_t> others = PointsKeyed(1, ips[2]);

    HorizIPRecord prev = Record(ips[1]), cur = Record(ips[2]), next = Record(ips[3]);
    const std::int32_t oldSC = cur.scId;
    DrawIP(ips[2], prev, cur, next);
    // The IP's own point at the IP itself is not made by an IP redraw; the rest comes back.
    EXPECT_EQ(points.size(), pointCount - 1);
    EXPECT_EQ(entities.size(), entityCount);
    EXPECT_FALSE(points.count(oldSC));
    EXPECT_EQ(Record(ips[2]).scId, cur.scId);
    EXPECT_EQ(PointsKeyed(1, ips[1]).size(), 1u);  // the neighbour is untouched
    EXPECT_NE(others, PointsKeyed(1, ips[2]));
}

TEST_F(PlanDrawingTest, AnAnglePointIsOnePointWhereTheTangentsMeet)
{
    StringEntry(0).used = 1;
    const std::vector<int> ips = BuildMaster({IPAt(0, 0), IPAt(300, 0), IPAt(300, 300)}, 0);
    DrawAllStrings();
    const HorizIPRecord mid = Record(ips[1]);
    ASSERT_EQ(mid.curveType, 3);
    ASSERT_EQ(PointsKeyed(0, ips[1]).size(), 1u);
    EXPECT_EQ(mid.tsId, PointsKeyed(0, ips[1])[0]);
    EXPECT_EQ(mid.stId, mid.tsId);
    EXPECT_EQ(points.size(), 3u);
    ASSERT_EQ(CountKind(3), 2);
    EXPECT_EQ(entities[0].endId, mid.tsId);
    EXPECT_EQ(entities[1].startId, mid.tsId);
}

TEST_F(PlanDrawingTest, AScreenErrorIsShownAndTheDrawingGoesOn)
{
    BuildRoute();
    failEntity = 0;
    DrawAllStrings();
    ASSERT_EQ(errors.size(), 1u);
    const TEntity& e = entities[0];
    const char* kind = e.kind == 3 ? "Line" : e.kind == 5 ? "Arc" : "Curve";
    EXPECT_EQ(errors[0], std::string(kind) + " = " + std::to_string(e.startId) + ":" + std::to_string(e.endId) +
                             " Scrn_err = 7");
    EXPECT_EQ(entities.size(), 7u);

    // A cad point the model refuses is reported and takes the id 0.
    RoadDataSeams().AddPlanCadPoint = [](std::uint32_t, const TPlanePoint&, double, std::int32_t& id) {
        id = -99;
        return 4;
    };
    errors.clear();
    EXPECT_EQ(AddPlanCadPoint(0, 1, {0, 0}, RoadNull), 0);
    EXPECT_EQ(errors, std::vector<std::string>{"Cadpt=-99 Scrn_err=4"});
}

TEST_F(PlanDrawingTest, OffsetStringsFollowTheMasterAtTheirOffsets)
{
    BuildRoute();
    const int constant = AddDependent(3, 1, 2.0, 2.0);
    const int linear = AddDependent(4, 3, -1.0, -5.0);
    const int chord = AddDependent(5, 2, 4.0, 6.0);
    DrawAllStrings();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(conditions.empty());
    const double length = RoadModel().masterEnd - RoadModel().masterStart;

    // Every point of a string lies at its offset from the master (centres of arcs excepted).
    auto check = [&](int number, auto expectedOffset) -> int {
        int count = 0;
        for (const auto& [id, p] : points) {
            if ((p.key & 0xFFFF) != static_cast<std::uint32_t>(number) || (p.key >> 16) == 3) continue;
            TPlanePoint foot;
            double offset, station;
            EXPECT_TRUE(ProjectPointToAlignment(p.at, false, foot, offset, station));
            EXPECT_NEAR(offset, expectedOffset(station), 1e-6) << number << " at " << station;
            ++count;
        }
        return count;
    };
    EXPECT_GT(check(constant, [](double) { return 2.0; }), 5);
    // Along arcs and spirals a point every 6 m, on tangents one at each end.
    EXPECT_GT(check(linear, [&](double s) { return -1.0 - 4.0 * s / length; }), 50);
    EXPECT_EQ(check(chord, [&](double s) { return s < 1 ? 4.0 : 6.0; }), 2);

    // The constant offset's arcs turn about the master's arc centres; its spirals are curves
    // ending on the master's spiral arc centre.
    const HorizIPRecord spiral = Record(Record(Record(RoadModel().ipChains[0].first).next).next);
    int arcs = 0, curves = 0;
    for (const TEntity& e : entities) {
        if ((e.key & 0xFFFF) != static_cast<std::uint32_t>(constant)) continue;
        if (e.kind == 5) {
            ++arcs;
            const TPlanePoint c = points[e.centreId].at;
            EXPECT_NEAR(PointDistance(c, points[e.startId].at), PointDistance(c, points[e.endId].at), 1e-6);
        }
        if (e.kind == 4) {
            ++curves;
            const TRoadDataSeams::TPlanEndCondition& c = e.startCondition.type == 3 ? e.startCondition : e.endCondition;
            ASSERT_EQ(c.type, 3);
            ExpectAt(points[c.centreId].at, spiral.centre);
        }
    }
    EXPECT_EQ(arcs, 2);
    EXPECT_EQ(curves, 2);

    // Redrawing the offset strings leaves the same drawing.
    const std::size_t pointCount = points.size(), entityCount = entities.size();
    RedrawOffsetStrings();
    EXPECT_EQ(points.size(), pointCount);
    EXPECT_EQ(entities.size(), entityCount);
}

// A curved transition from offset 2 at station 20 to offset 8 at station 120 on the first
// tangent: a right arc of radius 100 from its start, the tangent, and a left arc of radius 100 to
// its end; without radii it is not drawn and says why.
TEST_F(PlanDrawingTest, ACurvedTransitionIsTwoArcsJoinedByItsTangent)
{
    BuildRoute();
    StringEntry(3).used = 1;
    StringEntry(3).type = 1;
    StringEntry(3).horizontalRef = 0;
    DependentElementRecord rec{};
    ASSERT_EQ(FindHorizIPAtStation(rec.start, 20), TChainResult::Found);
    ASSERT_EQ(FindHorizIPAtStation(rec.end, 120), TChainResult::Found);
    rec.startOffset = 2;
    rec.endOffset = 8;
    rec.transition = 4;
    rec.radius1 = rec.radius2 = 100;
    const int n = AllocAlignmentRecord();
    PagedArrayPut(RoadModel().alignmentTable, n, &rec);
    RoadModel().ipChains[3].first = RoadModel().ipChains[3].last = static_cast<std::int16_t>(n);
    RoadModel().ipChains[3].count = 1;
    TCurvedTransitionShape shape;
    ASSERT_TRUE(CurvedTransitionShape(rec, shape));
    ASSERT_TRUE(DrawStringPlan(3, true));
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::vector<TEntity> arcs, lines;
    for (const TEntity& e : entities) {
        EXPECT_EQ(e.key, MakePlanEntityKey(0, n));
        (e.kind == 5 ? arcs : lines).push_back(e);
    }
    ASSERT_EQ(arcs.size(), 2u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, 3);
    // The first arc turns right about C1 from the start to T1, the second left about C2 from T2
    // to the end; the tangent runs from T2 back to T1.
    const auto at = [&](std::int32_t id) { return points.at(id).at; };
    const auto expect = [](const TPlanePoint& p, const TPlanePoint& q) {
        EXPECT_NEAR(p.north, q.north, 1e-9);
        EXPECT_NEAR(p.east, q.east, 1e-9);
    };
    expect(at(arcs[0].startId), shape.a);
    expect(at(arcs[0].endId), shape.t1);
    expect(at(arcs[0].centreId), shape.c1);
    EXPECT_TRUE(arcs[0].direction);
    expect(at(arcs[1].startId), shape.t2);
    expect(at(arcs[1].endId), shape.b);
    expect(at(arcs[1].centreId), shape.c2);
    EXPECT_FALSE(arcs[1].direction);
    expect(at(lines[0].startId), shape.t2);
    expect(at(lines[0].endId), shape.t1);
    EXPECT_NEAR(PointDistance(shape.c1, shape.a), 100, 1e-6);
    EXPECT_NEAR(PointDistance(shape.c2, shape.b), 100, 1e-6);
    // The ends lie at the element's offsets.
    TPlanePoint foot;
    double offset, station;
    ASSERT_TRUE(ProjectPointToAlignment(shape.a, false, foot, offset, station));
    EXPECT_NEAR(offset, 2, 1e-6);
    EXPECT_NEAR(station, 20, 1e-6);
    ASSERT_TRUE(ProjectPointToAlignment(shape.b, false, foot, offset, station));
    EXPECT_NEAR(offset, 8, 1e-6);
    EXPECT_NEAR(station, 120, 1e-6);

    // Without its radii, or with ends that do not turn, the element draws nothing, quietly (the
    // offsets asked of it tell why).
    for (const auto& [radius, endOffset] : {std::pair{RoadNull, 8.0}, std::pair{100.0, 2.0}}) {
        rec.radius1 = radius;
        rec.endOffset = endOffset;
        PagedArrayPut(RoadModel().alignmentTable, n, &rec);
        ASSERT_TRUE(DrawStringPlan(3, true));
        EXPECT_TRUE(PointsKeyed(0, n).empty());
        EXPECT_TRUE(entities.empty());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(PlanDrawingTest, ABrokenReferenceChainLeavesTheStringUndrawnAndTheProgramRunning)
{
    const std::vector<int> ips = BuildRoute();
    const int element = AddDependent(3, 1, 2.0, 2.0);
    const int chord = AddDependent(4, 2, 1.0, 1.0);
    // The chain ends at the second IP although the alignment's last IP is the fourth.
    HorizIPRecord r = Record(ips[1]);
    r.next = 0;
    WriteIPRecord(RoadModel().alignmentTable, ips[1], r);
    DrawAllStrings();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first, RoadConditionDamagedChain);
    EXPECT_EQ(conditions[0].second, 3);
    for (const auto& [id, p] : points) EXPECT_NE(p.key & 0xFFFF, static_cast<std::uint32_t>(element));
    // The string after it is still drawn.
    EXPECT_EQ(std::count_if(entities.begin(), entities.end(),
                            [&](const TEntity& e) { return e.key == MakePlanEntityKey(0, chord); }),
              1);
}

}  // namespace
