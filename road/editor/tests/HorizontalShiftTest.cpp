// Moving IPs of the horizontal alignment: the refusals, the preview marks, what is applied and
// the curves recomputed around the moved IPs.
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalShift.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <cmath>
#include <tuple>

namespace {

using road_geometry_test::IPAt;

// Builds a small alignment, shifts its IPs and reads the stored records back. A test opens the
// shift with BeginIPShift, then previews a range or types positions, and ApplyIPShift writes the
// result. The hooks keep the marks and conditions in members for comparison.
class IPShiftTest : public road_geometry_test::RoadAlignmentTest {
protected:
    void SetUp() override
    {
        ResetIPShift();
        road_geometry_test::RoadAlignmentTest::SetUp();
        ResetHorizontalEdit();
        HorizontalEditHooks() = THorizontalEditHooks{};
        IPShiftHooks() = TIPShiftHooks{};
        IPShiftHooks().AddMark = [this](int kind, const TPlanePoint& at, int flag) {
            marks.emplace_back(kind, at.north, at.east, flag);
        };
        // Clearing empties the list, so marks holds what the plan shows at the moment, not a
        // history.
        IPShiftHooks().ClearMarks = [this] { marks.clear(); };
        // Set after the base SetUp, so this recorder stays in force whatever the base installs.
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
    }
    void TearDown() override
    {
        ResetIPShift();
        IPShiftHooks() = TIPShiftHooks{};
        road_geometry_test::RoadAlignmentTest::TearDown();
    }
    // Reads the alignment table itself, so a test sees what was written back and not a working
    // copy.
    HorizIPRecord Stored(int n)
    {
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        return r;
    }
    // Five IPs given as north and east. The middle three get radius 300, and the third, ids[2], is
    // made current, which is where BeginIPShift puts its first mark.
    std::vector<int> Road()
    {
        HorizIPRecord a = IPAt(1000, 0), b = IPAt(1600, 700), c = IPAt(2600, 800);
        // The loop goes through pointers because the records must be changed before BuildAlignment
        // receives them.
        for (HorizIPRecord* r : {&a, &b, &c}) {
            r->curveType = 0;
            r->radius = 300;
        }
        ids = BuildAlignment(0, {IPAt(0, 0), a, b, c, IPAt(3500, 1600)});
        GoToIP(0, ids[2]);
        return ids;
    }
    std::vector<int> ids;
    std::vector<std::tuple<int, double, double, int>> marks;
    std::vector<int> conditions;
};

}  // namespace

TEST_F(IPShiftTest, TooFewIPsAreRefused)
{
    ids = BuildAlignment(0, {IPAt(0, 0)});
    EXPECT_FALSE(BeginIPShift());
    EXPECT_EQ(conditions, std::vector<int>{33});
    // A dependent entry needs only one.
    conditions.clear();
    // The alignment still has its single IP, and only the entry kind differs from the refused
    // call.
    IPShiftHooks().EntryKind = [](int) { return 1; };
    EXPECT_TRUE(BeginIPShift());
    EXPECT_TRUE(conditions.empty());
}

TEST_F(IPShiftTest, PreviewMarksTheRangeEndsAtBothPositions)
{
    Road();
    ASSERT_TRUE(BeginIPShift());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::make_tuple(MarkFirstIP, 1600.0, 700.0, MarkPresent));
    SelectShiftRange(ids[1], ids[3]);
    // The shift is given as north, then east. The mark from the start of the shift is gone
    // afterwards, and the IP between the range ends gets none.
    PreviewIPShift(10, -20);
    const std::vector<std::tuple<int, double, double, int>> want = {
        {MarkFirstIP, 1000, 0, MarkPresent}, {MarkFirstIP, 1010, -20, MarkPreviewed},
        {MarkLastIP, 2600, 800, MarkPresent}, {MarkLastIP, 2610, 780, MarkPreviewed}};
    EXPECT_EQ(marks, want);
    EXPECT_TRUE(IPShift().preview);
}

TEST_F(IPShiftTest, ZeroShiftAppliesNothing)
{
    Road();
    ASSERT_TRUE(BeginIPShift());
    SelectShiftRange(ids[1], ids[3]);
    PreviewIPShift(0, 0);
    ApplyIPShift(true);
    // ApplyIPShift is called as for a real shift, and moved shows that nothing was done.
    EXPECT_FALSE(IPShift().moved);
    EXPECT_EQ(+Stored(ids[1]).north, 1000);
}

TEST_F(IPShiftTest, RangeShiftRecomputesTheNeighboursCurves)
{
    Road();
    const double arcBefore = Stored(ids[1]).arcLength, arcAfter = Stored(ids[3]).arcLength;
    ASSERT_TRUE(BeginIPShift());
    // The same IP at both ends makes a range of one, so its neighbours stay in place while the
    // legs to them change.
    SelectShiftRange(ids[2], ids[2]);
    PreviewIPShift(50, -80);
    ApplyIPShift(true);
    EXPECT_TRUE(IPShift().moved);
    EXPECT_TRUE(HorizontalEdit().closeWarningArmed);
    EXPECT_DOUBLE_EQ(+Stored(ids[2]).north, 1650);
    EXPECT_DOUBLE_EQ(+Stored(ids[2]).east, 620);
    // The IPs on either side turn by other angles now, and their curves follow.
    EXPECT_GT(std::fabs(Stored(ids[1]).arcLength - arcBefore), 1);
    EXPECT_GT(std::fabs(Stored(ids[3]).arcLength - arcAfter), 1);
    HorizIPRecord n1 = Stored(ids[1]);
    Real bearing, distance;
    // The leg from the unmoved IP to the shifted one now has bearing 0.762, where it was 0.862
    // before.
    BearingDistance({1000, 0}, {1650, 620}, bearing, distance);
    EXPECT_NEAR(n1.exitBearing, static_cast<double>(bearing), 1e-9);
    // The shift is used up by applying it and returns from -80 to 0.
    EXPECT_EQ(IPShift().eastShift, 0);
    // Starts at -1 because the expected entry is 0, which proves the hook was called.
    int committed = -1;
    IPShiftHooks().CommitIPChain = [&](int entry) { committed = entry; };
    EndIPShift();
    EXPECT_EQ(committed, 0);
    EXPECT_TRUE(marks.empty());
    EXPECT_FALSE(IPShift().tableMade);
}

TEST_F(IPShiftTest, TypedPositionsAreMarkedBeyondTheToleranceAndAllApplied)
{
    Road();
    ASSERT_TRUE(BeginIPShift());
    // Takes east before north, the reverse of PreviewIPShift. This moves the IP by only 0.0005,
    // which is too little to be marked.
    EXPECT_EQ(MoveIPTo(ids[1], 0.0005, 1000), ids[4]);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(MoveIPTo(ids[3], 830, 2590), ids[4]);
    const std::vector<std::tuple<int, double, double, int>> want = {{MarkFirstIP, 2600, 800, MarkPresent},
                                                                    {MarkFirstIP, 2590, 830, MarkPreviewed}};
    EXPECT_EQ(marks, want);
    // False applies the typed positions, while the range tests pass true. The small move is stored
    // too, although it was not marked.
    ApplyIPShift(false);
    EXPECT_NEAR(Stored(ids[1]).east, 0.0005, 1e-12);
    EXPECT_DOUBLE_EQ(+Stored(ids[3]).north, 2590);
    EXPECT_DOUBLE_EQ(+Stored(ids[3]).east, 830);
    // Both start at 1, so the zeros below must have been written by the call.
    double e = 1, n = 1;
    ShiftTableGet(2, e, n);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(n, 0);
}
