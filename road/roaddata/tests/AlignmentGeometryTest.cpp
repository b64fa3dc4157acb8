// The IP chain's current IP, the element walk as entities, projections of points and rays against
// alignments, and dependent alignments, against independent answers (the geometry oracle: scipy
// integration and root finding) and closed forms.
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/PlanGeometry.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/units/LangText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace road_geometry_test;

// A snapshot of one chain's state, so that a single comparison covers the six fields at once and a
// wrong neighbour cannot slip past a test that looks only at the current IP. A zero stands for no
// record.
struct ChainState {
    int current, previous, next, first, last, count;
    bool operator==(const ChainState&) const = default;
};
// GoogleTest finds this operator through the type's own namespace and prints both states in words
// when a comparison fails.
std::ostream& operator<<(std::ostream& o, const ChainState& s)
{
    return o << "current " << s.current << " previous " << s.previous << " next " << s.next << " first " << s.first
             << " last " << s.last << " count " << s.count;
}
// Returns a copy taken at the time of the call, so a state must be read again after each move or
// deletion.
ChainState State(int alignment)
{
    const TAlignmentEntry& e = RoadModel().ipChains[alignment];
    return {e.current, e.previous, e.next, e.first, e.last, e.count};
}

TEST_F(RoadAlignmentTest, CurrentIPMovesAndDeletesWithItsNeighbours)
{
    // The returned numbers are record indexes in the order of the IPs. The expectations are
    // written in terms of them, because the links hold indexes and not positions in the chain.
    const std::vector<int> n = BuildMaster({IPAt(0, 0), IPAt(100, 0), IPAt(200, 10), IPAt(300, 0)}, 0);
    const TCurrentIPRecords& w = CurrentIPRecords();
    auto north = [](const HorizIPRecord& r) { return static_cast<double>(r.north); };
    // Building leaves the IP added last as the current one, which is why its next link is 0.
    EXPECT_EQ(State(0), (ChainState{n[3], n[2], 0, n[0], n[3], 4}));

    // One step of the walk: the function to call, whether it should report a move, and the whole
    // state afterwards. A step that cannot move must return false and leave the state as it was.
    struct Move {
        const char* name;
        bool (*step)(int);
        bool moved;
        ChainState after;
    };
    const std::vector<Move> moves = {
        {"first", GoToFirstIP, true, {n[0], 0, n[1], n[0], n[3], 4}},
        {"previous at the first", GoToPreviousIP, false, {n[0], 0, n[1], n[0], n[3], 4}},
        {"next", GoToNextIP, true, {n[1], n[0], n[2], n[0], n[3], 4}},
        {"next", GoToNextIP, true, {n[2], n[1], n[3], n[0], n[3], 4}},
        {"previous", GoToPreviousIP, true, {n[1], n[0], n[2], n[0], n[3], 4}},
        {"last", GoToLastIP, true, {n[3], n[2], 0, n[0], n[3], 4}},
        {"next at the last", GoToNextIP, false, {n[3], n[2], 0, n[0], n[3], 4}},
    };
    // The rows share one chain and depend on their order: each starts from the state the row
    // before it left, so a row cannot be moved or dropped on its own.
    for (const Move& m : moves) {
        EXPECT_EQ(m.step(0), m.moved) << m.name;
        EXPECT_EQ(State(0), m.after) << m.name;
    }
    // The working copies follow the moves.
    ASSERT_TRUE(GoToIP(0, n[1]));
    // The reference taken at the start still serves here, since the moves refill the same working
    // records. The north values 0, 100, 200 and 300 tell the IPs apart.
    EXPECT_EQ(north(w.current), 100);
    EXPECT_EQ(north(w.previous), 0);
    EXPECT_EQ(north(w.next), 200);

    // Deleting a middle IP: the next one takes its place, linked to the previous one.
    ASSERT_TRUE(DeleteCurrentIP(0));
    // With n[1] gone the current place passes to n[2], not back to n[0], and the count drops from
    // 4 to 3. The ends of the chain stay as they were.
    EXPECT_EQ(State(0), (ChainState{n[2], n[0], n[3], n[0], n[3], 3}));
    EXPECT_EQ(north(w.current), 200);
    EXPECT_EQ(north(w.previous), 0);
    EXPECT_EQ(north(w.next), 300);
    HorizIPRecord r;
    // The chain state holds only the links around the current IP, so the stored records are read
    // back to see that both neighbours were joined to each other in the table as well.
    ReadIPRecord(RoadModel().alignmentTable, n[0], r);
    EXPECT_EQ(r.next, n[2]);
    ReadIPRecord(RoadModel().alignmentTable, n[2], r);
    EXPECT_EQ(r.prev, n[0]);
    // Deleting the last: the previous one becomes current and last.
    ASSERT_TRUE(GoToLastIP(0));
    ASSERT_TRUE(DeleteCurrentIP(0));
    EXPECT_EQ(State(0), (ChainState{n[2], n[0], 0, n[0], n[2], 2}));
    ReadIPRecord(RoadModel().alignmentTable, n[2], r);
    EXPECT_EQ(r.next, 0);
    // With no next IP the working copy is cleared, and does not go on showing the deleted IP at
    // north 300.
    EXPECT_EQ(north(w.next), 0);
    // Deleting the first, then the only one, which clears the whole state.
    ASSERT_TRUE(GoToFirstIP(0));
    ASSERT_TRUE(DeleteCurrentIP(0));
    // With one IP left it is first, last and current together, and has no neighbour on either
    // side.
    EXPECT_EQ(State(0), (ChainState{n[2], 0, 0, n[2], n[2], 1}));
    // The current IP is already the first, so the call reports no move.
    EXPECT_FALSE(GoToFirstIP(0));
    ASSERT_TRUE(DeleteCurrentIP(0));
    EXPECT_EQ(State(0), (ChainState{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(north(w.current), 0);
    // Deleting from an empty chain is refused, and the free list must not change by it, as the
    // allocations below would show.
    EXPECT_FALSE(DeleteCurrentIP(0));
    // The freed records are handed out again, the last freed first.
    EXPECT_EQ(AllocAlignmentRecord(), n[2]);
    // The deletions freed n[1], n[3], n[0] and n[2] in that order, so the list gives them back
    // from the other end: n[2], n[0], n[3], n[1].
    EXPECT_EQ(AllocAlignmentRecord(), n[0]);
    EXPECT_EQ(AllocAlignmentRecord(), n[3]);
    EXPECT_EQ(AllocAlignmentRecord(), n[1]);
    // Once the free list is used up, a new index is taken just past the highest one used so far.
    EXPECT_EQ(AllocAlignmentRecord(), n[3] + 1);
}

TEST_F(RoadAlignmentTest, StationsCountNoArcOfTheFirstIP)
{
    const std::vector<int> n = BuildMaster({IPAt(0, 0), IPAt(100, 0), IPAt(250, 0)}, 500);
    // An arc length left on the first IP (which carries no curve) must not move the others.
    HorizIPRecord first{};
    ASSERT_TRUE(ReadIPRecord(RoadModel().alignmentTable, n[0], first));
    // Written straight into the stored record, since the station computation below takes its input
    // from the table. If the 40 were counted, the stations 600 and 750 would shift.
    first.arcLength = 40;
    WriteIPRecord(RoadModel().alignmentTable, n[0], first);
    ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
    std::vector<double> stations;
    for (int k : n) {
        HorizIPRecord r{};
        ASSERT_TRUE(ReadIPRecord(RoadModel().alignmentTable, k, r));
        stations.push_back(static_cast<double>(r.middleStation));
        // Sequence numbers start at 0. The station has already been pushed when this runs, hence
        // the minus one.
        EXPECT_EQ(r.sequence, static_cast<int>(stations.size()) - 1);
    }
    // The start station 500 plus legs of 100 and 150 gives 500, 600 and 750. These are whole
    // numbers that a double holds exactly, so they can be compared without a tolerance.
    EXPECT_EQ(stations, (std::vector<double>{500, 600, 750}));
    EXPECT_DOUBLE_EQ(static_cast<double>(RoadModel().masterEnd), 750);
}

TEST_F(RoadAlignmentTest, TemplateChangeRecordsComeFromTheirFreeList)
{
    // Must be set before the records are freed, because freeing stamps this value into them.
    RoadModel().masterStart = 250;
    // The three declarators are evaluated from left to right, so the indexes come out as 1, 2 and
    // 3.
    const int a = AllocTemplateChangeRecord(), b = AllocTemplateChangeRecord(), c = AllocTemplateChangeRecord();
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
    // Freed in the order b, a, which puts a at the head of the free list with b behind it. The
    // allocations below must therefore return a, then b, and then the unused index 4.
    FreeTemplateChangeRecord(b);
    FreeTemplateChangeRecord(a);
    TemplateChangeRecord rec{};
    // Reads the freed slot directly, which shows the free list being kept inside the records
    // themselves.
    PagedArrayGet(RoadModel().templateChanges, a, &rec);
    const double station = rec.station;
    const int next = rec.next;
    EXPECT_EQ(station, 250);  // a freed record holds the master start station
    EXPECT_EQ(next, b);       // and the next free record in its next link
    EXPECT_EQ(AllocTemplateChangeRecord(), a);
    EXPECT_EQ(AllocTemplateChangeRecord(), b);
    EXPECT_EQ(AllocTemplateChangeRecord(), 4);
}

TEST_F(RoadAlignmentTest, CurrentPointRecordOfTheDesignOrTheDefaultLayer)
{
    std::vector<std::string> layers;
    TRoadPointRecord point;
    PrepareCurrentPointRecord(-1, point);  // no plan: no point
    EXPECT_EQ(point.id, 0);
    EXPECT_EQ(point.north, RoadNull);
    // Stands in for the plan and notes each layer it is asked for. It refers to a vector on this
    // test's stack, so it must not be called after the test has returned.
    RoadDataSeams().CurrentPlanPoint = [&](const std::string& layer, std::int32_t& id, double& n, double& e,
                                           double& h) {
        layers.push_back(layer);
        if (!layer.empty()) return false;  // the design layer has no current point
        id = 17;
        n = 1;
        e = 2;
        h = 3;
        return true;
    };
    PrepareCurrentPointRecord(-1, point);
    // A failed lookup leaves the record marked as having no point: id 0 and null coordinates, the
    // same as with no plan at all.
    EXPECT_EQ(point.id, 0);
    EXPECT_EQ(point.height, RoadNull);
    PrepareCurrentPointRecord(0, point);
    EXPECT_EQ(point.id, 17);
    EXPECT_EQ(point.east, 2);
    // Two calls made two requests, so a failed search on the design layer does not go on to the
    // default layer. The first call of the test came before the callback was set and is not in the
    // list.
    EXPECT_EQ(layers, (std::vector<std::string>{LoadLangString(4431), ""}));
}

// A master of three curves with spirals, one of them asymmetric, one a spiral-spiral.
class ThreeCurveTest : public RoadAlignmentTest {
protected:
    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        std::vector<HorizIPRecord> ips = {IPAt(0, 0), IPAt(1200, 300), IPAt(1500, 1350), IPAt(2700, 1500),
                                          IPAt(3000, 2700)};
        // Curve type, radius, and the lengths of the entry and exit spirals.
        struct Fit {
            int type;
            double r, l1, l2;
        };
        // The first curve has unequal spirals of 60 and 90. The second is given no spiral lengths,
        // yet the element walk yields two spirals and no arc for it.
        const Fit fits[] = {{1, 250, 60, 90}, {2, 150, 0, 0}, {1, 200, 50, 50}};
        // Only the three inner IPs get a curve. The first and last stay plain, since an end of the
        // alignment has nothing to turn.
        for (int i = 0; i < 3; ++i) {
            ips[i + 1].curveType = static_cast<std::uint8_t>(fits[i].type);
            ips[i + 1].radius = fits[i].r;
            ips[i + 1].entrySpiral = fits[i].l1;
            ips[i + 1].exitSpiral = fits[i].l2;
        }
        // Built only once the curves are filled in, and starting at station 1000, so that a
        // station mistaken for a distance from the start would show.
        master = BuildMaster(ips, 1000);
    }
    std::vector<int> master;
};

TEST_F(ThreeCurveTest, ElementEntitiesFollowTheWalk)
{
    TAlignmentEntity e;
    AlignmentPosition pos{};
    double station = 0;
    std::vector<int> kinds;
    std::vector<double> stations;
    // The walk keeps its place in pos: the first call starts it, later calls step on from there,
    // and false ends it. The flag must drop after the first round or the walk would start again.
    for (bool first = true; AlignmentElementEntity(0, e, pos, first, station); first = false) {
        kinds.push_back(e.kind);
        stations.push_back(station);
        // Both begin at -1, so a conversion that writes nothing cannot agree with the walk by
        // chance.
        int part = -1, ip = -1;
        // The way back from an entity to its element must lead to the same part and IP that the
        // walk stood on when it made the entity.
        ElementPositionOfEntity(e, part, ip);
        EXPECT_EQ(part, static_cast<int>(pos.part));
        EXPECT_EQ(ip, static_cast<int>(pos.ip));
        HorizIPRecord r;
        ReadIPRecord(RoadModel().alignmentTable, e.ip, r);
        if (e.kind == EntitySpiral) {
            // The straight end's tangent points into the spiral; exit spirals run reversed.
            EXPECT_EQ(e.reversed, static_cast<int>(pos.part) == 2);
            // An exit spiral is seen from its far end, looking back. If the alignment leaves it
            // due north, bearing 0, the tangent into the spiral is pi, due south.
            const double t = e.reversed ? static_cast<double>(NormaliseBearing(r.exitBearing + RoadPi)) : r.entryBearing;
            EXPECT_DOUBLE_EQ(e.tangent, t);
            EXPECT_DOUBLE_EQ(e.a2, static_cast<double>(SignedSpiralParameter(r, !e.reversed)));
        }
        const double deflection = r.deflection;
        // A positive deflection is a turn to the right.
        if (e.kind == EntityArc) EXPECT_EQ(e.turnsRight, deflection > 0);
    }
    const std::vector<int> expected = {EntityLine, EntitySpiral, EntityArc, EntitySpiral, EntityLine,
                                       EntitySpiral, EntitySpiral, EntityLine, EntitySpiral, EntityArc,
                                       EntitySpiral, EntityLine};
    // Twelve elements: four straights, spiral-arc-spiral for the first and third curves, and two
    // spirals with no arc between them for the second.
    EXPECT_EQ(kinds, expected);
    ASSERT_EQ(stations.size(), expected.size());
    EXPECT_EQ(stations.front(), 1000);
    // Strictly greater, so an element of no length, which would repeat the station before it,
    // fails here.
    for (std::size_t i = 1; i < stations.size(); ++i) EXPECT_GT(stations[i], stations[i - 1]);
}

// A round trip: a point is made from a known station and offset, then projected back, and both
// numbers must return. The forward calculation serves as the reference, so an error common to both
// directions would not show here.
TEST_F(ThreeCurveTest, ProjectionReturnsTheStationAndOffsetOfAPoint)
{
    const double end = RoadModel().masterEnd;
    double worstStation = 0, worstOffset = 0;
    int checked = 0;
    // A step of 0.5 is exact in binary, so the stations do not drift over thousands of additions.
    for (double s = 1000; s <= end; s += 0.5) {
        // Offsets up to 20 stay well below the smallest radius given, 150, so no test point comes
        // near a centre of curvature, where the nearest point of the curve is no longer unique.
        for (double o : {-20.0, -7.5, 0.0, 7.5, 20.0}) {
            AlignmentPosition pos{};
            ASSERT_EQ(FindHorizIPAtStation(pos, s), TChainResult::Found) << s;
            TPlanePoint p, foot;
            Real bearing;
            ASSERT_TRUE(HorizPointAtStation(pos, p, bearing, o));
            double offset = 0, station = 0;
            ASSERT_TRUE(ProjectPointToAlignment(p, false, foot, offset, station)) << s << " " << o;
            worstStation = std::max(worstStation, std::fabs(station - s));
            worstOffset = std::max(worstOffset, std::fabs(offset - o));
            EXPECT_NEAR(station, s, 1e-4) << "offset " << o;
            EXPECT_NEAR(offset, o, 1e-4) << "station " << s;
            ++checked;
        }
    }
    // Guards against a loop that hardly ran. At five offsets for each station this asks for more
    // than 8000 stations, or over 4000 m of alignment.
    EXPECT_GT(checked, 40000);
    // Puts the largest errors into the test report, so a loss of accuracy can be seen while it is
    // still inside the tolerance.
    RecordProperty("worst_station", std::to_string(worstStation));
    RecordProperty("worst_offset", std::to_string(worstOffset));
}

TEST_F(ThreeCurveTest, ProjectionRespectsTheOffsetLimits)
{
    AlignmentPosition pos{};
    ASSERT_EQ(FindHorizIPAtStation(pos, 1500), TChainResult::Found);
    TPlanePoint p, foot;
    Real bearing;
    HorizPointAtStation(pos, p, bearing, 12);
    // The point lies at offset 12, only 0.0005 inside this right limit. That is less than the
    // margin of 0.001, so the projection is refused.
    RoadDataSeams().OffsetLimitsAtStation = [](double, double& left, double& right) {
        left = -15;
        right = 12.0005;  // the offset must lie more than 0.001 inside
    };
    double offset, station;
    EXPECT_FALSE(ProjectPointToAlignment(p, true, foot, offset, station));
    // The same point with the limits switched off is found, so the refusal above came from the
    // limits and not from the geometry.
    EXPECT_TRUE(ProjectPointToAlignment(p, false, foot, offset, station));
    RoadDataSeams().OffsetLimitsAtStation = [](double, double& left, double& right) {
        left = -15;
        // Now the offset lies 0.002 inside the limit, more than the margin, and is accepted.
        right = 12.002;
    };
    EXPECT_TRUE(ProjectPointToAlignment(p, true, foot, offset, station));
}

// Sends a ray along the normal from stations of the master and compares where it meets the other
// alignment with the oracle's answer. The oracle integrates the path itself and shares no code
// with the routine under test.
TEST_F(ThreeCurveTest, NormalRaysMeetAnIndependentAlignmentWhereTheIntegratedPathDoes)
{
    // An independent alignment beside the master: its own IPs, 12 to 30 m off, its own curves.
    std::vector<HorizIPRecord> ips = {IPAt(-40, 25), IPAt(1185, 318), IPAt(1470, 1370), IPAt(2690, 1530),
                                      IPAt(3060, 2720)};
    const double fits[][3] = {{230, 50, 70}, {380, 40, 40}, {210, 60, 30}};
    for (int i = 0; i < 3; ++i) {
        ips[i + 1].curveType = 1;
        ips[i + 1].radius = fits[i][0];
        ips[i + 1].entrySpiral = fits[i][1];
        ips[i + 1].exitSpiral = fits[i][2];
    }
    const std::vector<int> side = BuildAlignment(1, ips);
    StringRecord(1)[StringUsed] = 1;
    // The path is described once, from the records just built, and the same description then
    // starts every request.
    const std::vector<long double> path = OraclePath(side);
    std::vector<std::string> requests;
    std::vector<double> stations;
    // Stays 100 m clear of both ends of the master, as the two alignments do not begin and end
    // side by side.
    for (double s = 1100; s < RoadModel().masterEnd - 100; s += 17.5) {
        AlignmentPosition pos{};
        ASSERT_EQ(FindHorizIPAtStation(pos, s), TChainResult::Found);
        TPlanePoint m;
        Real bearing;
        HorizPointAtStation(pos, m, bearing, 0);
        std::vector<long double> req = path;
        // The ray is added behind the path: its origin on the master, then the bearing turned a
        // quarter to the right, the side on which offsets are positive.
        req.insert(req.end(), {m.north, m.east, NormaliseBearing(bearing + RoadHalfPi)});
        requests.push_back(Request("RAYHIT", req));
        stations.push_back(s);
    }
    // The requests go out as one batch and the answers come back in the same order, so index k
    // pairs an answer with its station. The size check guards that pairing.
    const std::vector<std::string> answers = Oracle(requests);
    ASSERT_EQ(answers.size(), stations.size());
    for (std::size_t k = 0; k < stations.size(); ++k) {
        // The reference holds the offset, then the north and the east of the hit.
        const std::vector<double> ref = Numbers(answers[k]);
        ASSERT_EQ(ref.size(), 3u) << answers[k];
        int ip = 0, code = 0;
        double v1 = 0, v2 = 0, offset = 0;
        TPlanePoint p;
        ASSERT_TRUE(AlignmentPointAtStation(1, ip, code, v1, v2, offset, p, stations[k])) << stations[k];
        EXPECT_NEAR(offset, ref[0], 1e-4) << stations[k];
        EXPECT_NEAR(p.north, ref[1], 1e-4) << stations[k];
        EXPECT_NEAR(p.east, ref[2], 1e-4) << stations[k];
        EXPECT_EQ(v1, RoadNull);
        EXPECT_GE(code, 2);
        EXPECT_LE(code, 5);
        // The returned element is a record index, so it must be one of those handed out when this
        // alignment was built.
        EXPECT_TRUE(std::find(side.begin(), side.end(), ip) != side.end());
    }
    // The backward ray: from a point beyond the alignment the hit comes with a negative offset.
    AlignmentPosition pos{};
    FindHorizIPAtStation(pos, 1500);
    TPlanePoint m;
    Real bearing;
    HorizPointAtStation(pos, m, bearing, 60);
    double offset = 0, along = 0;
    int part = 0, ip = 0;
    // The start point is 60 m to the right of the master and the other alignment only 12 to 30 m,
    // so a ray to the right leads away from it. The hit lies at least 30 m behind the origin,
    // which is where the bound of -30 comes from.
    ASSERT_TRUE(RayAlignmentIntersection(1, m, false, offset, along, part, ip,
                                         static_cast<double>(NormaliseBearing(bearing + RoadHalfPi)), 1500));
    EXPECT_LT(offset, -30);
}

// --- Spiral crossings -----------------------------------------------------------------------------

struct SpiralFixture {
    TSpiralRecord sp;
    ext_point start, end;
    SpiralFixture(double ls, double r, bool reversed = false)
    {
        sp.startId = 11;
        sp.endId = 12;
        sp.length = ls;
        // For a clothoid the squared parameter is length times end radius: 100 times 200 gives
        // 20000. The radius at length s is then a2 / s, so 400 half way along.
        sp.a2 = ls * r;
        sp.tangent = 0;  // north, turning right
        // The height of 7 marks the straight end, so a test can tell whether a reported point was
        // taken from the entity or from the segment crossing it.
        start = {0, 0, 7};
        long double b;
        // The end point is this call's result. As it is not known yet, the start stands in for
        // both end points in the input.
        spiral_point_at_length(sp, start, start, b, end, 1, false, ls, ls);
        if (reversed) {
            // The same curve as an exit spiral: from the arc end back to the straight end.
            sp.reversed = true;
            // The ends trade places but the coordinates stay, so lengths along the entity now
            // count from the arc end.
            std::swap(start, end);
        }
    }
    // The length s counts from the entity's own start, which for a reversed spiral is the arc end.
    ext_point At(double s) const
    {
        long double b;
        ext_point p;
        spiral_point_at_length(sp, start, end, b, p, 1, sp.reversed, s, sp.length);
        return p;
    }
    std::string Request(const ext_point& a, const ext_point& b) const
    {
        // The oracle measures from the straight end.
        return road_geometry_test::Request("SPIRALX", {0, 0, 0, 1, sp.a2, sp.length, a.north, a.east, b.north, b.east});
    }
};

TEST(RoadSpiralCrossings, AgreeWithTheRootsOfTheIntegratedSpiral)
{
    // The tolerance is state outside this test, so it is set here and not taken over from
    // whichever test ran before.
    set_geometric_tolerance(0.001L);
    // All fixtures use the point ids 11 and 12, so bounds remembered from an earlier spiral must
    // be dropped first.
    reset_spiral_bound_cache();
    int errors = 0;
    RoadDataSeams().ShowError = [&](const std::string&) { ++errors; };
    struct Case {
        const char* name;
        bool reversed;
        // The segment from the points at two lengths, moved across and stretched.
        double s1, s2, across, stretch;
    };
    const SpiralFixture base(100, 200);
    const std::vector<Case> cases = {
        {"once, across the middle", false, 50, 50, 8, 0},
        {"twice, a chord cut near the tangents' crossing", false, 30, 90, 0, 15},
        {"twice on the exit spiral", true, 20, 75, 0, 12},
        {"not at all, ending inside the bounding triangle short of the spiral", false, 60, 60, -0.5, 0},
        {"not at all, far off", false, 50, 50, 400, 0},
    };
    for (const Case& c : cases) {
        const SpiralFixture f(100, 200, c.reversed);
        ext_point a, b;
        // Equal lengths choose a segment across the spiral at that place, different lengths a
        // chord through two places on it.
        if (c.s1 == c.s2) {
            // A segment across the spiral's normal at one length.
            const ext_point p = f.At(c.s1);
            long double t;
            ext_point q;
            // Called only for the bearing t at this length. The point it also returns is not used.
            spiral_point_at_length(f.sp, f.start, f.end, t, q, 1, c.reversed, c.s1, 100);
            // One end goes c.across along the normal and the other 10 m the opposite way. With 8
            // the ends lie on either side of the spiral; with -0.5 both lie on the same side, the
            // nearer one half a metre short of it.
            a = {p.north + c.across * std::cos(t + RoadHalfPi), p.east + c.across * std::sin(t + RoadHalfPi), 0};
            b = {p.north - 10 * std::cos(t + RoadHalfPi), p.east - 10 * std::sin(t + RoadHalfPi), 0};
        } else {
            const ext_point p = f.At(c.s1), q = f.At(c.s2);
            const long double u = std::atan2(q.east - p.east, q.north - p.north);
            // Both ends are pushed outwards along the chord, so the crossings fall inside the
            // segment and not at its ends.
            a = {p.north - c.stretch * std::cos(u), p.east - c.stretch * std::sin(u), 0};
            b = {q.north + c.stretch * std::cos(u), q.east + c.stretch * std::sin(u), 0};
        }
        // The oracle must be asked before lengths are turned round, as its roots count from the
        // straight end whatever the direction of the entity.
        const std::vector<std::string> answer = Oracle({f.Request(a, b)});
        ASSERT_EQ(answer.size(), 1u);
        std::vector<double> roots;
        if (answer[0] != "none") roots = Numbers(answer[0]);
        // The oracle measures from the straight end; the routine from the entity's start.
        if (c.reversed)
            for (double& r : roots) r = 100 - r;
        // Turning the lengths round also reverses their order. On the exit spiral, 25 and 80 from
        // the straight end become 75 and 20 from the entity's start, and sorting lets them pair up
        // with the results.
        std::sort(roots.begin(), roots.end());
        TSpiralCrossings out;
        const bool any = spiral_seg_intersection(f.sp, f.start, f.end, out, a, b, 1, c.reversed, 100);
        EXPECT_EQ(any, !roots.empty()) << c.name;
        // Has to stop the test on a mismatch, since the last loop uses the roots' indexes on the
        // results.
        ASSERT_EQ(out.count, static_cast<int>(roots.size())) << c.name;
        std::vector<double> got;
        for (int i = 0; i < out.count; ++i) {
            EXPECT_GE(out.length[i], 0) << c.name;
            EXPECT_LE(out.length[i], 100) << c.name;
            got.push_back(static_cast<double>(out.length[i]));
            const ext_point on = f.At(got.back());
            // Length and point are reported separately, so the point computed from the length must
            // land on the reported point, here within 2 mm.
            EXPECT_LT(plan_distance(on, out.point[i]), 0.002) << c.name;
        }
        std::sort(got.begin(), got.end());
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(got[i], roots[i], 1e-3) << c.name;
    }
    // A line along the straight-end tangent reports the straight end.
    {
        const SpiralFixture f(100, 200);
        TSpiralCrossings out;
        // The segment runs along the tangent from 20 m before the straight end to 10 m past it. It
        // meets the spiral where the two part, and that is reported once, at length 0.
        ASSERT_TRUE(spiral_seg_intersection(f.sp, f.start, f.end, out, {-20, 0, 0}, {10, 0, 0}, 1, false, 100));
        ASSERT_EQ(out.count, 1);
        EXPECT_EQ(out.length[0], 0);
        // The segment has height 0 throughout, so a 7 shows that the entity's own end point was
        // returned.
        EXPECT_EQ(out.point[0].height, 7);
    }
    // A tangent touching the spiral: whatever is found lies at the touching point.
    {
        const SpiralFixture f(100, 200);
        const ext_point p = f.At(50);
        long double t;
        ext_point q;
        spiral_point_at_length(f.sp, f.start, f.end, t, q, 1, false, 50, 100);
        const ext_point a{p.north - 30 * std::cos(t), p.east - 30 * std::sin(t), 0};
        const ext_point b{p.north + 30 * std::cos(t), p.east + 30 * std::sin(t), 0};
        TSpiralCrossings out;
        // The result is left unchecked because finding nothing is allowed for a line that only
        // touches.
        spiral_seg_intersection(f.sp, f.start, f.end, out, a, b, 1, false, 100);
        for (int i = 0; i < out.count; ++i) {
            EXPECT_GE(out.length[i], 0);
            EXPECT_LE(out.length[i], 100);
            // The wide bound follows from the flat contact. At length 50 the radius is 400, and
            // the tangent is still within the 0.001 tolerance sqrt(2 * 400 * 0.001), about 0.9 m,
            // to either side.
            EXPECT_NEAR(static_cast<double>(out.length[i]), 50, 1.5);
        }
    }
    // None of the crossings above, found or not, may put a message in front of the user.
    EXPECT_EQ(errors, 0);
    // The error callback refers to a local counter, so it is replaced before the test returns.
    RoadDataSeams() = TRoadDataSeams{};
}

TEST(RoadSpiralCrossings, AnEditedSpiralUnderTheSameIdsIsBoundedAnew)
{
    set_geometric_tolerance(0.001L);
    reset_spiral_bound_cache();
    // A first spiral so flat that its tangents are parallel: it is bounded as its chord. Then the
    // spiral, under the same point ids, is made longer and sharp: taken for a chord it would be
    // crossed some 6 cm off.
    const SpiralFixture before(60, 1e12);
    const ext_point a{before.At(55).north, -30, 0}, b{before.At(55).north, 60, 0};
    TSpiralCrossings out;
    // This call is what fills the cache for ids 11 and 12. The cache is not reset afterwards, so
    // the second spiral meets whatever was remembered here.
    ASSERT_TRUE(spiral_seg_intersection(before.sp, before.start, before.end, out, a, b, 1, false, 60));
    const SpiralFixture after(140, 120);
    // The test means something only while both spirals carry the same ids, so that is checked
    // first.
    ASSERT_EQ(after.sp.startId, before.sp.startId);
    const ext_point c{after.At(120).north, -30, 0}, d{after.At(120).north, 200, 0};
    const std::vector<std::string> answer = Oracle({after.Request(c, d)});
    ASSERT_EQ(answer.size(), 1u);
    const std::vector<double> roots = Numbers(answer[0]);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_TRUE(spiral_seg_intersection(after.sp, after.start, after.end, out, c, d, 1, false, 140));
    ASSERT_EQ(out.count, 1);
    EXPECT_NEAR(static_cast<double>(out.length[0]), roots[0], 1e-3);
}

// --- Plan primitives ------------------------------------------------------------------------------

TEST(RoadPlanPrimitives, SegmentCrossingsAndTheirCodes)
{
    set_geometric_tolerance(0.001L);
    // Coordinates are north, east, height. Code 0 means no meeting, 1 an overlap on a common line,
    // 2 a point on both segments, and 3 a point on the first segment but outside the second. For
    // code 3, the line from (5, 2) to (4, 3) runs back to (7, 0), which lies on a but before the
    // start of b.
    struct Case {
        const char* name;
        ext_point a1, a2, b1, b2;
        int code;
        ext_point x;  // checked for codes 2 and 3
    };
    const std::vector<Case> cases = {
        {"cross", {0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, 2, {5, 5, 0}},
        {"share an end only, with its height", {0, 0, 4}, {10, 0, 4}, {10, 0, 9}, {20, 5, 9}, 2, {10, 0, 4}},
        {"share an end and overlap", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {5, 0, 0}, 1, {}},
        {"collinear overlap", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, 1, {}},
        {"parallel apart", {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, 0, {}},
        {"meet on a beyond b", {0, 0, 0}, {10, 0, 0}, {5, 2, 0}, {4, 3, 0}, 3, {7, 0, 0}},
        {"meet beyond a", {0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {20, 6, 0}, 0, {}},
        {"an end on the other segment", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 8, 0}, 2, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a crossing reported without its point being written is noticed.
        ext_point x{-1, -1, -1};
        EXPECT_EQ(seg_seg_intersection(c.a1, c.a2, c.b1, c.b2, x), c.code) << c.name;
        if (c.code == 2 || c.code == 3) {
            EXPECT_NEAR(static_cast<double>(x.north), static_cast<double>(c.x.north), 1e-9) << c.name;
            EXPECT_NEAR(static_cast<double>(x.east), static_cast<double>(c.x.east), 1e-9) << c.name;
            // Heights are compared only where the case names one. At the shared end the first
            // segment's height of 4 is returned, not the second's 9.
            if (c.code == 2 && c.x.height != 0) EXPECT_EQ(x.height, c.x.height) << c.name;
        }
    }
    // A segment of no length is on only at its own place.
    const ext_point p{3, 3, 0};
    // The offset of 0.0005 is within the tolerance of 0.001, the 0.1 below is not. With no length
    // there is no direction to project on, so only the distance to the point can decide.
    EXPECT_TRUE(point_on_seg({3, 3.0005, 0}, p, p));
    EXPECT_FALSE(point_on_seg({3, 3.1, 0}, p, p));

    // Code 3 is a hit on the segment, 2 a hit on its line outside the segment, 1 a ray along the
    // segment, and 0 parallel without contact. The distance d is signed, so a segment behind the
    // ray gives a negative value. In the third case the line through (5, 10) and (9, 12) falls 2
    // east for 4 north, which at north 0 leaves 10 - 2.5 = 7.5.
    struct Ray {
        const char* name;
        ext_point p1, p2, q;
        long double bearing;
        int code;
        double d;
    };
    const std::vector<Ray> rays = {
        {"east into the segment", {-5, 10, 0}, {5, 10, 0}, {0, 0, 0}, RoadHalfPi, 3, 10},
        {"west, behind", {-5, 10, 0}, {5, 10, 0}, {0, 0, 0}, 3 * RoadHalfPi, 3, -10},
        {"beyond the segment", {5, 10, 0}, {9, 12, 0}, {0, 0, 0}, RoadHalfPi, 2, 7.5},
        {"due north along a north segment", {0, 0, 0}, {10, 0, 0}, {-5, 0, 0}, 0, 1, 0},
        {"due south beside a north segment", {0, 0, 0}, {10, 0, 0}, {-5, 2, 0}, RoadPi, 0, 0},
        {"due north across", {0, -5, 0}, {0, 5, 0}, {-7, 1, 0}, 0, 3, 7},
        {"parallel apart", {0, 0, 0}, {10, 10, 0}, {0, 5, 0}, RoadPi / 4, 0, 0},
    };
    for (const Ray& r : rays) {
        long double d = 0;
        ext_point x;
        EXPECT_EQ(line_ray_intersection(r.p1, r.p2, r.q, r.bearing, d, x), r.code) << r.name;
        // A distance is compared only for codes 2 and 3, where the ray meets the line in one
        // point.
        if (r.code >= 2) EXPECT_NEAR(static_cast<double>(d), r.d, 1e-9) << r.name;
    }
}

TEST(RoadPlanPrimitives, ArcsAnglesTrianglesAndPointGroups)
{
    set_geometric_tolerance(0.001L);
    EXPECT_TRUE(angle_in_range(6.0L, 0.05L, 6.4L));
    EXPECT_TRUE(angle_in_range(-0.2L, 6.2L, 0.2L));
    EXPECT_FALSE(angle_in_range(0.1L, 6.4L, 0.3L));

    // A quarter arc of radius 10 about the origin from north to east, crossed twice by a line.
    const ext_point c{0, 0, 0}, s{10, 0, 0}, e{0, 10, 0};
    TFoundPoints found;
    EXPECT_TRUE(arc_seg_intersection(s, e, c, {9, -5, 0}, {9, 20, 0}, found));
    EXPECT_EQ(found.count, 1);  // only the crossing at east sqrt(19) lies in the quarter
    // This line is 13 / sqrt(2), about 9.19, from the centre. That is less than the radius of 10,
    // so it cuts the quarter twice.
    EXPECT_TRUE(arc_seg_intersection(s, e, c, {13, 0, 0}, {0, 13, 0}, found));
    EXPECT_EQ(found.count, 2);
    for (int i = 0; i < found.count; ++i)
        EXPECT_NEAR(static_cast<double>(plan_distance(c, found.point[i])), 10, 1e-9);
    // An arc end on the segment comes first and the crossing at the same place is not added again.
    EXPECT_TRUE(arc_seg_intersection(s, e, c, {10, -5, 0}, {10, 5, 0}, found));
    EXPECT_EQ(found.count, 1);
    // Compared exactly, because the arc's own end point is returned and not a computed crossing.
    EXPECT_EQ(found.point[0].north, 10);
    EXPECT_FALSE(arc_seg_intersection(s, e, c, {-20, -20, 0}, {-20, 20, 0}, found));
    // An east-west segment short of the circle: its line crosses the arc at east 8.66, the segment
    // does not.
    EXPECT_FALSE(arc_seg_intersection(s, e, c, {5, 0, 0}, {5, 2, 0}, found));
    EXPECT_EQ(found.count, 0);
    EXPECT_TRUE(arc_seg_intersection(s, e, c, {5, 0, 0}, {5, 9, 0}, found));
    EXPECT_EQ(found.count, 1);
    EXPECT_NEAR(static_cast<double>(found.point[0].east), std::sqrt(75.0), 1e-9);

    long double radius, startBearing, length, tangent;
    arc_point_length(c, s, e, true, radius, startBearing, length, tangent);
    EXPECT_NEAR(static_cast<double>(radius), 10, 1e-12);
    // A quarter turn on radius 10 is 10 * pi / 2, or 5 pi.
    EXPECT_NEAR(static_cast<double>(length), static_cast<double>(5 * RoadPi), 1e-9);
    // The tangent is the bearing at the arc's end. Going clockwise, the arc leaves its northern
    // point heading east and reaches its eastern point heading south, which is pi.
    EXPECT_NEAR(static_cast<double>(tangent), static_cast<double>(RoadPi), 1e-9);

    // Triangles: the first matching vertex, and the sides between vertices.
    const TTriangleVertices t{{{0, 0, 0}, {0, 0, 0}, {5, 5, 0}}};
    int v = 0;
    EXPECT_TRUE(vertex_of_triangle({0, 0.0004, 0}, t, v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(vertex_of_triangle({1, 1, 0}, t, v));
    // Side 1 joins vertices 1 and 2, side 2 joins 2 and 3, and side 3 joins 3 and 1. The order in
    // which the two vertices are given does not matter.
    EXPECT_EQ(side_between_vertices(2, 1), 1);
    EXPECT_EQ(side_between_vertices(3, 1), 3);
    EXPECT_EQ(side_between_vertices(2, 3), 2);
    const TTriangleVertices tri{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}};
    ext_point x;
    EXPECT_TRUE(line_side_intersection({5, -5, 0}, {5, 5, 0}, tri, 1, x));
    EXPECT_NEAR(static_cast<double>(x.north), 5, 1e-12);
    EXPECT_NEAR(static_cast<double>(x.east), 0, 1e-12);
    // Overlapping side 1 from beyond it: the overlap's end farthest from the segment's start.
    EXPECT_TRUE(line_side_intersection({-3, 0, 0}, {4, 0, 0}, tri, 1, x));
    // Side 1 runs from north 0 to 10 and the segment from -3 to 4, so they share 0 to 4. The end
    // farther from -3 is 4.
    EXPECT_EQ(x.north, 4);

    // The lowest bit that the other set lacks wins.
    EXPECT_TRUE(point_group_prevails(dqm_entity_start_point | dqm_off_surface_point, dqm_interval_point));
    // The first set holds no bit that the second lacks, so it cannot prevail. The same goes for
    // two equal sets, where neither side wins.
    EXPECT_FALSE(point_group_prevails(dqm_triangle_intercept_point, dqm_interval_point | dqm_triangle_intercept_point));
    EXPECT_FALSE(point_group_prevails(dqm_surface_edge_point, dqm_surface_edge_point));
}

// --- Dependent alignments -------------------------------------------------------------------------

// A straight master due north from station 0 to 1000: the offset of a dependent alignment is then
// the east coordinate of its points.
class DependentTest : public RoadAlignmentTest {
protected:
    // The string is marked before elements are added, and the master must exist by then, because
    // an element stores its ends as positions on the master.
    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        BuildMaster({IPAt(0, 0), IPAt(1000, 0)}, 0);
        StringRecord(slot)[StringUsed] = 1;
        StringRecord(slot)[StringType] = 1;
    }
    // Appends one element to the end of the string's chain and returns its record index. Elements
    // have to be added in station order, as nothing here sorts them. The radii matter only to the
    // curved transition and stay null for the others.
    int Add(double from, double to, int kind, double o1, double o2, double r1 = RoadNull, double r2 = RoadNull)
    {
        DependentElementRecord rec{};
        // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_EQ(FindHorizIPAtStation(rec.start, from), TChainResult::Found);
        EXPECT_EQ(FindHorizIPAtStation(rec.end, to), TChainResult::Found);
        rec.startOffset = o1;
        rec.endOffset = o2;
        rec.transition = static_cast<std::uint8_t>(kind);
        rec.radius1 = r1;
        rec.radius2 = r2;
        const int n = AllocAlignmentRecord();
        TAlignmentEntry& e = RoadModel().ipChains[slot];
        // For the first element the last index is still 0, which then correctly says that nothing
        // comes before it.
        rec.prev = e.last;
        if (e.last != 0) {
            DependentElementRecord last;
            // The table hands out copies, so the old last record is read, given its next link and
            // written back. Without the write the chain would end there.
            PagedArrayGet(RoadModel().alignmentTable, e.last, &last);
            last.next = static_cast<std::int16_t>(n);
            PagedArrayPut(RoadModel().alignmentTable, e.last, &last);
        } else {
            e.first = static_cast<std::int16_t>(n);
        }
        e.last = static_cast<std::int16_t>(n);
        ++e.count;
        // The record is stored after its prev link is set. Its next link is still the 0 it was
        // initialised with, which marks the end of the chain.
        PagedArrayPut(RoadModel().alignmentTable, n, &rec);
        return n;
    }
    // Returns false where the alignment has no point, and then offset must not be used. Otherwise
    // it also checks the point itself: on a master due north from the origin, east equals the
    // offset and north equals the station.
    bool OffsetAt(double station, double& offset, int& code)
    {
        int element = 0;
        double v1, v2;
        TPlanePoint p;
        if (!AlignmentPointAtStation(slot, element, code, v1, v2, offset, p, station)) return false;
        EXPECT_NEAR(p.east, offset, 1e-9);
        EXPECT_NEAR(p.north, station, 1e-9);
        return true;
    }
    const int slot = 2;
};

// Places one element of each kind end to end and compares offsets with formulas worked out by hand
// for a straight master.
TEST_F(DependentTest, EachTransitionAgainstItsClosedForm)
{
    Add(100, 200, 0, 5, 15);                // cubic
    Add(200, 300, 1, 15, 15);               // constant
    Add(300, 400, 2, 15, 5);                // chord
    Add(400, 500, 3, 5, -5);                // linear
    Add(500, 520, 5, 0, 0);                 // break
    Add(520, 700, 4, -5, -25, 100, 100);    // two arcs and a tangent
    // At offset -5 the path starts parallel to the master and bends left, so its centre is 100
    // further left, at -105. It ends at -25 bending back to the right, so the other centre is 100
    // to the right, at 75.
    const double c1n = 520, c1e = -105;     // left of the start, turning left
    const double c2n = 700, c2e = 75;       // right of the end, turning right
    struct Case {
        double station;
        int code;
        double offset;  // NaN: from the arcs below
    };
    // The curve 3t^2 - 2t^3 scaled to a rise of 10 over 100 m. At 25 m in, t is 0.25 and the share
    // 0.15625, which gives 5 + 1.5625 = 6.5625.
    auto cubic = [](double s) { return 5 + 10 * s * s * (3 - 2 * s / 100) / (100 * 100); };
    const double nan = std::nan("");
    // Station 500 is both the end of the linear element and the start of the break, and it still
    // belongs to the linear one. Station 610 is the middle of the curved transition, where
    // symmetry puts the offset half way between -5 and -25.
    const std::vector<Case> cases = {
        {100, 0, 5}, {125, 0, cubic(25)}, {150, 0, 10}, {190, 0, cubic(90)}, {250, 1, 15},
        {330, 2, 12}, {375, 2, 7.5}, {420, 3, 3}, {500, 3, -5}, {520, 4, -5},
        {526, 4, nan}, {610, 4, -15}, {694, 4, nan}, {700, 4, -25},
    };
    for (const Case& c : cases) {
        double offset = 0;
        int code = -1;
        ASSERT_TRUE(OffsetAt(c.station, offset, code)) << c.station;
        EXPECT_EQ(code, c.code) << c.station;
        double expected = c.offset;
        if (std::isnan(expected)) {
            // On the first arc (centre c1) or the second (centre c2), radius 100.
            const bool first = c.station < 610;
            const double dn = c.station - (first ? c1n : c2n);
            // Pythagoras in the circle. At station 526, dn is 6 and half is sqrt(9964), about
            // 99.82, so the offset is -105 + 99.82, about -5.18.
            const double half = std::sqrt(100 * 100 - dn * dn);
            expected = first ? c1e + half : c2e - half;
        }
        EXPECT_NEAR(offset, expected, 1e-6) << c.station;
    }
    // The cubic leaves and meets its ends without a slope.
    double a, b;
    int code;
    ASSERT_TRUE(OffsetAt(100.01, a, code));
    ASSERT_TRUE(OffsetAt(199.99, b, code));
    // A straight ramp would already be 0.001 off after 0.01 m. The cubic is off by about 3e-7, so
    // this tolerance tells them apart.
    EXPECT_NEAR(a, 5, 1e-5);
    EXPECT_NEAR(b, 15, 1e-5);
    // Inside a break, before the first element and after the last, the alignment is not there.
    for (double s : {510.0, 99.0, 750.0}) EXPECT_FALSE(AlignmentExistsAtStation(slot, s)) << s;
}

TEST_F(DependentTest, CurvedTransitionsThatCannotBeBuiltShowWhy)
{
    std::vector<std::string> shown;
    RoadDataSeams().ShowError = [&](const std::string& t) { shown.push_back(t); };
    Add(100, 200, 4, 10, 10, 50, 50);        // its ends do not turn
    // The centres lie 100 apart along the master and 5000 + 5000 - 20 = 9980 across it, about
    // 9980.5 in all. That is less than the two radii together, 10000, so no tangent can pass
    // between the arcs.
    Add(200, 300, 4, 10, 30, 5000, 5000);    // arcs too large for the distance between their centres
    double offset;
    int code;
    EXPECT_FALSE(OffsetAt(150, offset, code));
    EXPECT_FALSE(OffsetAt(250, offset, code));
    // One message for each failed query, in the order of the queries, and a different text for
    // each reason.
    EXPECT_EQ(shown, (std::vector<std::string>{LoadLangString(10005), LoadLangString(10006)}));
}

TEST_F(DependentTest, LengthIsMeasuredAtTheSamplingInterval)
{
    Add(100, 200, 0, 5, 15);
    Add(200, 300, 1, 15, 15);
    // The chords between the points at every sampling interval, as the cubic gives them.
    auto cubic = [](double s) { return 5 + 10 * s * s * (3 - 2 * s / 100) / (100 * 100); };
    double expected = 0;
    double x0 = 100;
    // The loop has no condition of its own because the last step is short. The points fall at 100,
    // 106 and so on to 196, and then at 200, where the break ends it.
    for (double x = 106; ; x += 6) {
        const double x1 = std::min(x, 200.0);
        expected += std::hypot(x1 - x0, cubic(x1 - 100) - cubic(x0 - 100));
        x0 = x1;
        if (x1 >= 200) break;
    }
    // The stations are given from high to low here, so this also checks that their order does not
    // change the length.
    EXPECT_NEAR(AlignmentLengthBetween(slot, 200, 100), expected, 1e-9);
    EXPECT_NEAR(AlignmentLengthBetween(slot, 200, 300), 100, 1e-9);
    // Where the alignment is missing on the way, the plain station difference.
    EXPECT_EQ(AlignmentLengthBetween(slot, 150, 400), 250);
    // For string 0, the master itself, length is the difference of stations, again whichever comes
    // first.
    EXPECT_EQ(AlignmentLengthBetween(0, 400, 150), 250);
}

TEST_F(RoadAlignmentTest, LengthBesideAMasterArc)
{
    // A right-turning arc of radius 300 through 60 degrees; a dependent alignment 10 m to its left.
    HorizIPRecord ip = IPAt(1000, 0);
    ip.curveType = 0;
    ip.radius = 300;
    const Real out = 60 * Deg;
    // The second leg is 1000 long at a bearing of 60 degrees. The arc takes 300 * tan(30), about
    // 173 m, from each leg, so it fits.
    BuildMaster({IPAt(0, 0), ip, IPAt(static_cast<double>(1000 + 1000 * std::cos(out)),
                                      static_cast<double>(1000 * std::sin(out)))},
                0);
    HorizIPRecord r;
    ReadIPRecord(RoadModel().alignmentTable, RoadModel().ipChains[0].first, r);
    ReadIPRecord(RoadModel().alignmentTable, r.next, r);
    // The stations where the arc starts and ends. Their difference must be the arc's own length,
    // 300 times the angle.
    const double sc = static_cast<double>(IPElementStation(r, 1)), cs = static_cast<double>(IPElementStation(r, 2));
    EXPECT_NEAR(cs - sc, static_cast<double>(300 * out), 1e-6);
    StringRecord(4)[StringUsed] = 1;
    StringRecord(4)[StringType] = 1;
    DependentElementRecord rec{};
    FindHorizIPAtStation(rec.start, 0);
    FindHorizIPAtStation(rec.end, RoadModel().masterEnd);
    // Offset -10 is to the left and the arc turns right, so the dependent alignment runs on the
    // outside, at radius 310.
    rec.startOffset = rec.endOffset = -10;
    rec.transition = 1;
    const int n = AllocAlignmentRecord();
    PagedArrayPut(RoadModel().alignmentTable, n, &rec);
    // The string has a single element, which is therefore both the first and the last of its
    // chain.
    RoadModel().ipChains[4].first = RoadModel().ipChains[4].last = static_cast<std::int16_t>(n);
    // The chords between the points at every 6 m of the master's arc, on a radius of 310.
    double chords = 0;
    for (double s = sc; s < cs; s += 6) {
        const double step = std::min(6.0, cs - s);
        // A step of 6 m on radius 300 turns 0.02 radians, and the chord of that angle on radius
        // 310 is just under 6.2. The last step is shorter, hence the minimum above.
        chords += 2 * 310 * std::sin(step / 300 / 2);
    }
    const double length = AlignmentLengthBetween(4, sc, cs);
    EXPECT_NEAR(length, chords, 1e-6);
    // Chords fall short of the arc by about 0.0001 each. Over some 52 steps that is near 0.005,
    // inside the bound of 0.01.
    EXPECT_NEAR(length, static_cast<double>(310 * out), 0.01);
    EXPECT_EQ(AlignmentLengthBetween(0, sc, cs), cs - sc);
}

}  // namespace
