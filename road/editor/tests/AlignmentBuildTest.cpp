// Alignments built from plan line work: corners, straight continuations, arcs of a quarter, a half
// and three quarters of a turn, a reversed first line, and point ranges with their heights.
#include "road/editor/AlignmentBuild.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/RoadCursor.h"
#include "road/roaddata/RoadStrings.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/CurStyles.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <cmath>
#include <cstring>

namespace {

// Feeds the build from memory instead of a drawing: the entity hook hands out chain one by one,
// and the range hook answers from range. A test fills these members, builds, and reads the result
// back from the model's tables.
class AlignmentBuildTest : public road_geometry_test::RoadAlignmentTest {
protected:
    void SetUp() override
    {
        road_geometry_test::RoadAlignmentTest::SetUp();
        ResetAlignmentBuild();
        ResetElementTransfer();
        // Fresh hook sets come before the two assignments below, so a hook left by another test
        // cannot take part in the build.
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        // Each call takes the next entity of chain; false tells the build that the line work has
        // ended.
        AlignmentBuildHooks().NextTaggedEntity = [this](TChainEntity& e, bool) {
            if (next >= chain.size()) return false;
            e = chain[next++];
            return true;
        };
        // "1-4" is the one name accepted. Another name fails and leaves out untouched, as for a
        // range that cannot be read.
        AlignmentBuildHooks().PointsOfRange = [this](const std::string& names, std::vector<TRangePoint>& out) {
            if (names != "1-4") return false;
            out = range;
            return true;
        };
    }
    void TearDown() override
    {
        // The hooks hold this fixture's address, so they are dropped before the fixture is
        // destroyed.
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        road_geometry_test::RoadAlignmentTest::TearDown();
    }
    static TChainEntity Line(double n1, double e1, double n2, double e2, double h1 = 10, double h2 = 10)
    {
        TChainEntity e;
        e.kind = ChainLine;
        e.start = {n1, e1};
        e.end = {n2, e2};
        e.startHeight = h1;
        e.endHeight = h2;
        return e;
    }
    // The centre is fixed at the origin, so start and end must be equally far from it for the arc
    // to be a true one.
    static TChainEntity Arc(TPlanePoint start, TPlanePoint end, bool right)
    {
        TChainEntity e;
        e.kind = ChainArc;
        e.start = start;
        e.end = end;
        e.centre = {0, 0};
        e.turnsRight = right;
        e.startHeight = e.endHeight = 12;
        return e;
    }
    // Follows the chain of the first alignment through each record's next number, where 0 ends it.
    // The limit of 1000 stops the walk if the links ever form a loop.
    std::vector<HorizIPRecord> Records()
    {
        std::vector<HorizIPRecord> out;
        for (int n = RoadModel().ipChains[0].first; n != 0 && out.size() < 1000;) {
            HorizIPRecord r{};
            ReadIPRecord(RoadModel().alignmentTable, n, r);
            out.push_back(r);
            n = r.next;
        }
        return out;
    }
    void Build(const std::vector<TChainEntity>& entities)
    {
        chain = entities;
        // Rewound for tests that build more than once; otherwise the hook would report the end of
        // the line work too early.
        next = 0;
        BuildAlignmentFromLines(0, "");
    }
    std::vector<TChainEntity> chain;
    std::size_t next = 0;
    std::vector<TRangePoint> range;
};

}  // namespace

TEST_F(AlignmentBuildTest, CornersMakeIPsAndStraightContinuationsDoNot)
{
    Build({Line(0, 0, 100, 0), Line(100, 0, 100, 100)});
    auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[1].north, 100, 1e-9);
    EXPECT_NEAR(r[1].east, 0, 1e-9);
    EXPECT_NEAR(r[2].east, 100, 1e-9);

    // The tables are made anew so that the next count covers the second build alone.
    FreeRoadModelTables();
    PagedArrayResetAll();
    ASSERT_TRUE(CreateRoadModelTables());
    // Both lines head north, so the join at north 100 turns nothing and just the start and the end
    // at 250 are recorded.
    Build({Line(0, 0, 100, 0), Line(100, 0, 250, 0)});
    EXPECT_EQ(Records().size(), 2u);

    // Reference code -3 (the road's parent or kind code, as the program reads it): every join is
    // an IP.
    FreeRoadModelTables();
    PagedArrayResetAll();
    ASSERT_TRUE(CreateRoadModelTables());
    AlignmentBuildHooks().ReferenceCode = EntryParentCode;
    SetStringInt16(0, StringVerticalRef, -3);
    Build({Line(0, 0, 100, 0), Line(100, 0, 250, 0)});
    EXPECT_EQ(Records().size(), 3u);
}

TEST_F(AlignmentBuildTest, FirstLineDrawnBackwardsIsTurned)
{
    // The second line is drawn backwards too: its end, not its start, touches the corner at (100,
    // 0).
    Build({Line(100, 0, 0, 0), Line(100, 100, 100, 0)});
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].north, 0, 1e-9);
    EXPECT_NEAR(r[1].north, 100, 1e-9);
    EXPECT_NEAR(r[1].east, 0, 1e-9);
    EXPECT_NEAR(r[2].east, 100, 1e-9);
}

TEST_F(AlignmentBuildTest, ArcsGiveIPsWhereTheirTangentsMeet)
{
    const double r = 100;
    struct Case {
        const char* what;
        TPlanePoint end;
        TChainEntity out;
        std::vector<double> bearings;  // of the arc's IPs from the centre, degrees
        double half;                   // half the angle of each IP, degrees
    };
    // In the quarter turn the tangents run along east -100 and north 100 and meet at (100, -100),
    // bearing 315 from the centre. A half turn has parallel tangents that never meet, so it is
    // split into two IPs of 90 degrees; three quarters is split into two of 135, at 270 + 67.5 =
    // 337.5 and, 135 further on, 112.5.
    const std::vector<Case> cases = {
        {"quarter turn", {100, 0}, Line(100, 0, 100, 200), {315}, 45},
        {"half turn", {0, 100}, Line(0, 100, -200, 100), {315, 45}, 45},
        {"three quarters", {-100, 0}, Line(-100, 0, -100, -200), {337.5, 112.5}, 67.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeRoadModelTables();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        // In heading north at (0, -100), turning right about the origin.
        Build({Line(-200, -100, 0, -100), Arc({0, -100}, c.end, true), c.out});
        const auto recs = Records();
        // The two extra records are the alignment's start and end; the points where lines touch
        // the arc add none.
        ASSERT_EQ(recs.size(), c.bearings.size() + 2);
        for (std::size_t i = 0; i < c.bearings.size(); ++i) {
            // An IP lies on the bisector of its part of the arc, at radius / cos(half) from the
            // centre: 100 / cos 45 = 141.42 for the quarter turn.
            const double b = c.bearings[i] * RoadPi / 180, d = r / std::cos(c.half * RoadPi / 180);
            const HorizIPRecord& ip = recs[i + 1];
            EXPECT_NEAR(ip.north, d * std::cos(b), 1e-6) << i;
            EXPECT_NEAR(ip.east, d * std::sin(b), 1e-6) << i;
            EXPECT_EQ(+ip.curveType, 0);
            EXPECT_NEAR(ip.radius, r, 1e-6);
            // Compared without its sign, so this checks the size of the turn and not its
            // direction.
            EXPECT_NEAR(std::fabs(ip.deflection), 2 * c.half * RoadPi / 180, 1e-6);
            EXPECT_NEAR(ip.arcLength, r * 2 * c.half * RoadPi / 180, 1e-6);
        }
    }
}

TEST_F(AlignmentBuildTest, PointRangeGivesIPsAndVerticalIPsUntilAHeightIsMissing)
{
    range = {{{0, 0}, 10}, {{300, 50}, 12}, {{600, 0}, 11}};
    BuildAlignmentFromLines(0, "1-4");
    EXPECT_EQ(Records().size(), 3u);
    EXPECT_EQ(RoadModel().verticalChains[0].count, 3);

    FreeRoadModelTables();
    PagedArrayResetAll();
    ASSERT_TRUE(CreateRoadModelTables());
    // The third point has no height, so the vertical alignment stops after two IPs, and the height
    // of 14 beyond the gap is not used. The plan still takes all four points.
    range = {{{0, 0}, 10}, {{300, 50}, 12}, {{600, 0}, RoadNull}, {{900, 50}, 14}};
    BuildAlignmentFromLines(0, "1-4");
    EXPECT_EQ(Records().size(), 4u);
    EXPECT_EQ(RoadModel().verticalChains[0].count, 2);

    // An invalid range adds nothing.
    FreeRoadModelTables();
    PagedArrayResetAll();
    ASSERT_TRUE(CreateRoadModelTables());
    BuildAlignmentFromLines(0, "x");
    EXPECT_TRUE(Records().empty());
}

TEST_F(AlignmentBuildTest, PointRepeatingANeighbourAddsNoIP)
{
    // The third point differs from the second by less than 0.001 in each coordinate, though it is
    // about 0.0012 away in a straight line, and counts as a repeat.
    range = {{{0, 0}, 10}, {{300, 50}, 12}, {{300.0008, 50.0009}, 12}, {{600, 0}, 11}};
    BuildAlignmentFromLines(0, "1-4");
    EXPECT_EQ(Records().size(), 3u);
    TVertRoute route;
    // A route whose first point has no height fails at once, and the good point added after it
    // does not revive it.
    route.AddPoint(RoadNull, {0, 0});
    route.AddPoint(5, {1, 1});
    EXPECT_TRUE(route.Failed());
    EXPECT_TRUE(route.Points().empty());
}

TEST_F(AlignmentBuildTest, EachArcKeepsItsRadiusWhenTheEditorShowsItsIP)
{
    // North along east -100, right about the origin (radius 100) to heading east, east to
    // east 400, left about (150, 400) (radius 50) to heading north, then north again: the second
    // curve would also take the first one's radius.
    TChainEntity left;
    left.kind = ChainArc;
    left.start = {100, 400};
    left.end = {150, 450};
    left.centre = {150, 400};
    left.turnsRight = false;
    left.startHeight = left.endHeight = 12;
    // The tangents meet at (100, -100) and (100, 450), which with the start and end makes four
    // records.
    Build({Line(-200, -100, 0, -100), Arc({0, -100}, {100, 0}, true), Line(100, 0, 100, 400), left,
           Line(150, 450, 350, 450)});
    std::vector<int> numbers;
    // Collects record numbers rather than records, because GoToIP is given a number.
    for (int n = RoadModel().ipChains[0].first; n != 0 && numbers.size() < 10;) {
        numbers.push_back(n);
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        n = r.next;
    }
    ASSERT_EQ(numbers.size(), 4u);
    // The surveyor steps through the curves in the editor.
    const double radii[] = {100, 50};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // numbers[0] is the start of the alignment, so curve i is found at i + 1.
        ASSERT_TRUE(GoToIP(0, numbers[static_cast<std::size_t>(i) + 1]));
        RefreshWorkingIP();
        EXPECT_EQ(+HorizontalEdit().working.curveType, 0);
        EXPECT_NEAR(HorizontalEdit().working.radius, radii[i], 1e-6);
    }
}

TEST_F(AlignmentBuildTest, TheBuildDrawsInTheRoadsStyleAndEndsOnlyOverAnOpenRoad)
{
    ASSERT_TRUE(CreateStyleTables());
    std::uint8_t* block = StringEntry(0).style[0];
    std::memset(block, 0, 39);
    block[2] = 12;  // colour
    const std::int16_t lineType = 3;
    // Copied as bytes because the line type starts at odd offset 3, where a direct 16-bit write
    // could be misaligned.
    std::memcpy(block + 3, &lineType, 2);
    const int style = LineStyleOfRecord(block);
    // Without this difference the check after BeginAlignmentFromLines would pass even if the style
    // were never set.
    ASSERT_NE(GetCurrentLineStyle(), style);
    BeginAlignmentFromLines(0);
    EXPECT_EQ(GetCurrentLineStyle(), style);
    // Without an open road the end leaves everything alone.
    int changes = 0;
    AlignmentBuildHooks().ChainChanged = [&changes] { ++changes; };
    // RoadOpen belongs to the shared program state, so its value is kept and put back at the end.
    const bool wasOpen = PellamState().RoadOpen;
    PellamState().RoadOpen = false;
    EndAlignmentFromLines(false);
    EXPECT_EQ(changes, 0);
    PellamState().RoadOpen = true;
    EndAlignmentFromLines(false);
    EXPECT_EQ(changes, 1);
    PellamState().RoadOpen = wasOpen;
    std::memset(block, 0, 39);
    FreeStyleTables();
}
