// The working IP of the horizontal editor: which curve value drives which, the spiral length solved
// for a typed tangent length (against the exact clothoid tangent from scipy's Fresnel integrals),
// and loading, refreshing and storing the working IP.
#include "road/editor/HorizIPFields.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <algorithm>
#include <cmath>

namespace {

using road_geometry_test::IPAt;

// Tests change the working IP through HorizontalEdit().working and compare it with what Stored
// reads back from the alignment table, so a value counts as saved only when it turns up in the
// table. The edit state and the edit hooks are shared globals and are reset around each test. The
// fixture does not reset TransferHooks, so a test that sets them puts them back itself.
class WorkingIP : public road_geometry_test::RoadAlignmentTest {
protected:
    void SetUp() override
    {
        road_geometry_test::RoadAlignmentTest::SetUp();
        ResetHorizontalEdit();
        HorizontalEditHooks() = THorizontalEditHooks{};
        // Keeps just the code of each reported condition, in order, and drops the number that
        // comes with it; the tests below look for codes 14 and 6.
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
    }
    void TearDown() override
    {
        // Tests install lambdas that capture their own locals by reference, so the hooks must be
        // dropped once the test body has ended.
        HorizontalEditHooks() = THorizontalEditHooks{};
        road_geometry_test::RoadAlignmentTest::TearDown();
    }
    // Four IPs, far apart, turning by `deflection` (signed, radians) at the second one; the
    // second one current.
    std::vector<int> Road(double deflection)
    {
        // IPAt takes north, then east. The first leg runs north for 5000 and both later legs run
        // on bearing b, so only the second IP turns. A deflection of 0.5 puts the third IP at
        // about (9387.9, 2397.1).
        const double b = deflection;
        const double n2 = 5000 + 5000 * std::cos(b), e2 = 5000 * std::sin(b);
        ids = BuildAlignment(0, {IPAt(0, 0), IPAt(5000, 0), IPAt(n2, e2), IPAt(n2 + 5000 * std::cos(b), e2 + 5000 * std::sin(b))});
        // EXPECT rather than ASSERT, because the gtest ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(GoToIP(0, ids[1]));
        return ids;
    }
    // Reads the record numbered n into a copy. Changing the copy leaves the table alone until it
    // goes back through WriteIPRecord.
    HorizIPRecord Stored(int n)
    {
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        return r;
    }
    std::vector<int> ids;
    std::vector<int> conditions;
};

}  // namespace

TEST_F(WorkingIP, FieldsDeriveEachOtherByCurveType)
{
    // Each row gives the working IP's values as if typed, the name of the field typed last, and
    // the radius and spiral length that should follow from it. Types are 0 for an arc, 1 for
    // spiral, arc, spiral, 2 for two spirals and 3 for no curve.
    struct Case {
        const char* what;
        double deflection;
        int type;
        double radius, arc, spiralIn, spiralOut, tangentIn, tangentOut;
        const char* field;
        double wantRadius, wantSpiral;  // RoadNull: not looked at
    };
    // At 90 degrees the tangent of half the deflection is 1, so an arc's radius equals its tangent
    // length: 150 gives 150 and 80 gives 80.
    const double quarter = static_cast<double>(RoadHalfPi);
    // Two equal spirals together turn by length over radius, so spirals of 100 over 0.5 give a
    // radius of 200. With an arc between them, arc plus one spiral length equals radius times
    // deflection: 200 x 0.5 - 60 leaves 40, and an arc of 150 leaves nothing, so the spirals
    // become 0. A left turn counts by its magnitude.
    const std::vector<Case> cases = {
        {"arc: tangent 150 at 90 degrees", quarter, 0, 500, 0, 0, 0, 150, 0, FieldTangLenIn, 150, RoadNull},
        {"arc: tangent out", -quarter, 0, 500, 0, 0, 0, 0, 80, FieldTangLenOut, 80, RoadNull},
        {"arc: length over deflection", 0.5, 0, 500, 100, 0, 0, 0, 0, FieldArcLength, 200, RoadNull},
        {"spirals: in 100 over 0.5", 0.5, 2, 500, 0, 100, 100, 0, 0, FieldSpiralLenIn, 200, RoadNull},
        {"spirals: out 60 over 0.3", -0.3, 2, 500, 0, 60, 60, 0, 0, FieldSpiralLenOut, 200, RoadNull},
        {"spiral arc spiral: arc 60 of R.D 100", 0.5, 1, 200, 60, 0, 0, 0, 0, FieldArcLength, 200, 40},
        {"spiral arc spiral: arc beyond R.D", 0.5, 1, 200, 150, 30, 30, 0, 0, FieldArcLength, 200, 0},
        {"radius drives nothing", 0.5, 1, 300, 0, 30, 30, 0, 0, FieldRadius, 300, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts on fresh tables. The old ones are freed before the paged arrays are
        // reset, and new ones are created only after that.
        FreeRoadModelTables();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        Road(c.deflection);
        LoadWorkingIP();
        HorizIPRecord& w = HorizontalEdit().working;
        EXPECT_NEAR(w.deflection, c.deflection, 1e-9);
        w.curveType = static_cast<std::uint8_t>(c.type);
        w.radius = c.radius;
        w.arcLength = c.arc;
        w.entrySpiral = c.spiralIn;
        w.exitSpiral = c.spiralOut;
        w.entryTangent = c.tangentIn;
        w.exitTangent = c.tangentOut;
        // Success and the changed mark are expected in the radius row too, although no other value
        // moves there.
        EXPECT_TRUE(DeriveHorizontalCurveFields(c.field));
        EXPECT_TRUE(HorizontalEdit().workingChanged);
        if (c.wantRadius != RoadNull) EXPECT_NEAR(w.radius, c.wantRadius, 1e-6);
        if (c.wantSpiral != RoadNull) {
            EXPECT_NEAR(w.entrySpiral, c.wantSpiral, 1e-6);
            EXPECT_NEAR(w.exitSpiral, c.wantSpiral, 1e-6);
        }
        // The stored IP is untouched until the working IP is applied.
        EXPECT_EQ(+Stored(ids[1]).curveType, 3);
    }
}

// The solved length is checked twice: against the tangent the editor itself reports, and against
// one computed independently from the Fresnel integrals.
TEST_F(WorkingIP, SpiralLengthGivesTheWantedTangentOfTheExactClothoid)
{
    struct Case {
        double radius, deflection, tangent;
    };
    // Each tangent is longer than that of the bare arc, so a spiral length exists. For the first
    // row the bare arc gives 200 tan 0.25 = 51.1, against the 80 wanted.
    const std::vector<Case> cases = {
        {200, 0.5, 80}, {200, 0.5, 120}, {350, 0.9, 260}, {500, 0.2, 90}, {150, 1.6, 260}, {800, -0.4, 200},
    };
    std::vector<std::string> requests;
    std::vector<double> lengths;
    for (const Case& c : cases) {
        FreeRoadModelTables();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        Road(c.deflection);
        LoadWorkingIP();
        HorizIPRecord& w = HorizontalEdit().working;
        w.curveType = 1;
        w.radius = c.radius;
        w.entrySpiral = w.exitSpiral = 30;
        w.entryTangent = c.tangent;
        int steps = 0;
        ASSERT_TRUE(SolveSpiralForTangent(true, &steps)) << c.radius << " " << c.tangent;
        EXPECT_LE(steps, SpiralNewtonSteps);
        EXPECT_NEAR(w.entryTangent, c.tangent, 0.0005);
        std::ostringstream r;
        // Seventeen significant digits carry a double through text unchanged. The default six
        // could round a length by nearly as much as the tolerance of 0.0005.
        r.precision(17);
        // The script's formula is for a right turn, so the deflection goes in as its magnitude; a
        // left turn is the mirror image with the same tangent.
        r << c.radius << " " << std::fabs(c.deflection) << " " << w.entrySpiral << " " << w.exitSpiral;
        requests.push_back(r.str());
        lengths.push_back(+w.entrySpiral);
    }
    // The tangent from the IP to the start of a clothoid of length Ls into the arc of radius R,
    // with the exit spiral of the other length: shift p and offset k from the Fresnel integrals.
    const std::string script =
        "import math, sys\n"
        "from scipy.special import fresnel\n"
        "def pk(r, ls):\n"
        "    if ls == 0: return 0.0, 0.0\n"
        "    a = math.sqrt(r * ls); u = ls / (a * math.sqrt(math.pi))\n"
        "    s, c = fresnel(u)\n"
        "    x, y = a * math.sqrt(math.pi) * c, a * math.sqrt(math.pi) * s\n"
        "    t = ls / (2 * r)\n"
        "    return y - r * (1 - math.cos(t)), x - r * math.sin(t)\n"
        "for line in sys.stdin:\n"
        "    r, d, l1, l2 = map(float, line.split())\n"
        "    p1, k1 = pk(r, l1); p2, k2 = pk(r, l2)\n"
        "    print('%.9f' % ((r + p1) * math.tan(d / 2) + k1 + (p2 - p1) / math.sin(d)))\n";
    std::string input;
    for (const std::string& r : requests) input += r + "\n";
    suite_testing::TempDir dir;
    // A pipe opened for reading carries only the output, so the requests go in through a file. One
    // run of the script answers all of them, one number a line in the order asked.
    FILE* p = popen(("/usr/bin/python3 " + dir.write("clothoid.py", script) + " < '" + dir.write("in.txt", input) + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<double> exact;
    for (double t; std::fscanf(p, "%lf", &t) == 1;) exact.push_back(t);
    pclose(p);
    // popen succeeds as soon as the shell starts, so a missing interpreter or scipy shows up only
    // here, as too few answers. The check also keeps the indexing below in range.
    ASSERT_EQ(exact.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(exact[i], cases[i].tangent, 0.0005) << "case " << i << " Ls " << lengths[i];
}

TEST_F(WorkingIP, TangentTooShortForASpiralKeepsTheSpiral)
{
    Road(0.5);
    LoadWorkingIP();
    HorizIPRecord& w = HorizontalEdit().working;
    w.curveType = 1;
    w.radius = 200;
    // With spirals of 30 the tangent is about 66. The solver would have to go below a length of
    // zero to reach 40, so it must report condition 14 and leave the 30 in place.
    w.entrySpiral = w.exitSpiral = 30;
    // Shorter than the tangent of the arc alone (200 tan 0.25 = 51.1): no spiral length gives it.
    w.entryTangent = 40;
    EXPECT_FALSE(DeriveHorizontalCurveFields(FieldTangLenIn));
    EXPECT_EQ(conditions, std::vector<int>{14});
    EXPECT_DOUBLE_EQ(+w.entrySpiral, 30);
    EXPECT_DOUBLE_EQ(SpiralLengthFromTangent(200, 0.5, -2000), RoadNull);
}

TEST_F(WorkingIP, NewtonStepsStopAfterTen)
{
    // A tangent the quadratic model reaches slowly: the steps stop at ten, whatever is left.
    int worst = 0;
    // At a deflection of 2.6 the bare arc of radius 100 already has a tangent of about 360, so 300
    // is out of reach and the others need a spiral.
    for (double t : {300.0, 400.0, 500.0, 600.0}) {
        FreeRoadModelTables();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        Road(2.6);
        LoadWorkingIP();
        HorizIPRecord& w = HorizontalEdit().working;
        w.curveType = 1;
        w.radius = 100;
        w.entrySpiral = w.exitSpiral = 10;
        w.entryTangent = t;
        int steps = 0;
        // The result is ignored on purpose, as only the number of steps matters here.
        SolveSpiralForTangent(true, &steps);
        worst = std::max(worst, steps);
    }
    // Equality checks both sides: at least one tangent uses up the steps allowed, and none goes
    // beyond them.
    EXPECT_EQ(worst, SpiralNewtonSteps);
}

TEST_F(WorkingIP, CurveNeverDefinedStartsAsThePreviousOneOnce)
{
    Road(0.5);
    // The second IP gets a spiral curve and is marked defined; the third has never been shown.
    HorizIPRecord second = Stored(ids[1]);
    second.curveType = 1;
    second.radius = 300;
    second.entrySpiral = second.exitSpiral = 50;
    second.curveFlag = 1;
    WriteIPRecord(RoadModel().alignmentTable, ids[1], second);
    HorizIPRecord last = Stored(ids[3]);
    // Road puts the last two legs on one bearing, so the third IP is straight until the fourth is
    // moved.
    last.east += 2000;  // the third IP turns too
    WriteIPRecord(RoadModel().alignmentTable, ids[3], last);
    ASSERT_TRUE(GoToIP(0, ids[2]));
    RefreshWorkingIP();
    HorizIPRecord w = HorizontalEdit().working;
    EXPECT_EQ(+w.curveType, 1);
    EXPECT_DOUBLE_EQ(+w.radius, 300);
    EXPECT_DOUBLE_EQ(+w.entrySpiral, 50);
    EXPECT_EQ(+w.curveFlag, 1);
    EXPECT_TRUE(HorizontalEdit().ipsChanged);
    // The inherited curve is already in the table after the refresh, without a call to
    // ApplyWorkingIP.
    EXPECT_EQ(+Stored(ids[2]).curveFlag, 1);
    EXPECT_DOUBLE_EQ(+Stored(ids[2]).radius, 300);
    // Once defined it keeps its own values.
    HorizIPRecord third = Stored(ids[2]);
    // This copy already carries curveFlag 1 from the first refresh, which is why 450 must survive
    // although the previous IP still has 300.
    third.radius = 450;
    WriteIPRecord(RoadModel().alignmentTable, ids[2], third);
    ASSERT_TRUE(GoToIP(0, ids[2]));
    RefreshWorkingIP();
    EXPECT_DOUBLE_EQ(+HorizontalEdit().working.radius, 450);
}

TEST_F(WorkingIP, LoadShowsACurvedIPAndApplyStoresOnlyWhatFits)
{
    Road(0.5);
    ASSERT_TRUE(GoToIP(0, ids[0]));
    LoadWorkingIP();
    // The first IP has no curve: the page starts on the second.
    EXPECT_EQ(HorizontalEdit().selectedIP, ids[1]);
    EXPECT_EQ(HorizontalEdit().shownType, 3);
    HorizIPRecord& w = HorizontalEdit().working;
    w.curveType = 0;
    w.entryTangent = 100;
    ASSERT_TRUE(DeriveHorizontalCurveFields(FieldTangLenIn));
    // A copy, because w refers to the live working IP, which is given another radius below. The
    // expected value is about 391.6.
    const double radius = w.radius;
    EXPECT_NEAR(radius, 100 / std::tan(0.25), 1e-6);
    ASSERT_TRUE(ApplyWorkingIP());
    EXPECT_DOUBLE_EQ(+Stored(ids[1]).radius, radius);
    EXPECT_EQ(+Stored(ids[1]).curveType, 0);
    EXPECT_EQ(+Stored(ids[1]).curveFlag, 1);
    EXPECT_TRUE(HorizontalEdit().ipsChanged);
    EXPECT_TRUE(HorizontalEdit().closeWarningArmed);
    EXPECT_EQ(RoadModel().ipChains[0].current, ids[1]);
    EXPECT_FALSE(HorizontalEdit().workingChanged);
    // A curve too big for the room to the next IP is not stored.
    HorizontalEdit().working.radius = 1e6;
    HorizontalEdit().workingChanged = true;
    conditions.clear();
    EXPECT_FALSE(ApplyWorkingIP());
    EXPECT_EQ(conditions, std::vector<int>{6});
    EXPECT_DOUBLE_EQ(+Stored(ids[1]).radius, radius);
}

TEST_F(WorkingIP, ChainWalkEndsOnTheLastIPAndMembershipFollowsTheChain)
{
    Road(0.5);
    WalkChainFromIP(ids[1]);
    EXPECT_EQ(RoadModel().ipChains[0].current, ids[3]);
    EXPECT_TRUE(IPBelongsToCurrentRoad(ids[2]));
    HorizIPRecord other = Stored(ids[2]);
    // Membership compares the road index held in the IP with the current entry: index 3 fails
    // while entry 0 is current and passes once the hook answers 3. Record number 0 belongs to no
    // road.
    HIPSet<std::int16_t>(other, hipfield::RoadIndex, 3);
    WriteIPRecord(RoadModel().alignmentTable, ids[2], other);
    EXPECT_FALSE(IPBelongsToCurrentRoad(ids[2]));
    HorizontalEditHooks().CurrentRoadEntry = [] { return 3; };
    EXPECT_TRUE(IPBelongsToCurrentRoad(ids[2]));
    EXPECT_FALSE(IPBelongsToCurrentRoad(0));
    HorizontalEditHooks().CurrentRoadEntry = nullptr;
    int enabled = -1;
    HorizontalEditHooks().EnableIPFields = [&](int t) { enabled = t; };
    EXPECT_NE(CurveTypeText(2).find("20289"), std::string::npos);
    // Asking for the text of a curve type also tells the form which type's fields to enable.
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(CurveTypeText(4), CurveTypeText(3));
}

TEST_F(WorkingIP, BeginningRefusesAnEntryOfParentCodeMinusFour)
{
    Road(0.5);
    std::vector<std::string> shown;
    RoadDataSeams().ShowError = [&](const std::string& t) { shown.push_back(t); };
    // Starts at -1 so that a call with entry 0, the master alignment, can be told from no call at
    // all.
    int selected = -1;
    TransferHooks().SelectRoad = [&](int entry) { selected = entry; };
    HorizontalEditHooks().ParentCode = [](int) { return -4; };
    EXPECT_FALSE(BeginHorizontalEdit());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("1863"), std::string::npos);
    EXPECT_EQ(selected, 0);
    HorizontalEditHooks().ParentCode = nullptr;
    int position = -1;
    HorizontalEditHooks().ShowIPNumber = [&](int p) { position = p; };
    EXPECT_TRUE(BeginHorizontalEdit());
    EXPECT_EQ(position, 1);
    TransferHooks() = TTransferHooks{};
}

TEST_F(WorkingIP, EndingCommitsAChangedChainAndGivesUpARoadOfOneIP)
{
    Road(0.5);
    ASSERT_TRUE(BeginHorizontalEdit());
    int committed = -1;
    HorizontalEditHooks().CommitIPChain = [&](int entry) { committed = entry; };
    // Set by hand in place of an edit. Ending the edit then commits entry 0 and clears the flag.
    HorizontalEdit().ipsChanged = true;
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_EQ(committed, 0);
    EXPECT_FALSE(HorizontalEdit().ipsChanged);
    // Down to one IP on entry 0: it goes, and so does the alignment layer's content.
    for (int i = 0; i < 3; ++i) {
        // Deleting the first IP gives the chain a new first one, so it is looked up again on each
        // pass. Three passes take the four IPs down to one.
        GoToIP(0, RoadModel().ipChains[0].first);
        DeleteCurrentIP();
    }
    ASSERT_EQ(RoadModel().ipChains[0].count, 1);
    int cleared = 0;
    TransferHooks().ClearAlignmentLayer = [&] { ++cleared; };
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_EQ(RoadModel().ipChains[0].count, 0);
    EXPECT_EQ(cleared, 1);
    TransferHooks() = TTransferHooks{};
}

TEST_F(WorkingIP, EndingAnotherEntryWithDependantsAsksFirst)
{
    const std::vector<int> chain = BuildAlignment(3, {IPAt(0, 0)});
    ASSERT_TRUE(GoToIP(3, chain[0]));
    int deleted = -1;
    bool answer = false;
    TransferHooks().HasDependants = [](int) { return true; };
    // The hook reads answer at the time of the call, so the same hook refuses first and accepts
    // later. A refusal must delete nothing and leave the edit able to end again.
    TransferHooks().ConfirmOKCancel = [&](const std::string&) { return answer; };
    TransferHooks().DeleteRoadWithDependants = [&](int entry) { deleted = entry; };
    EXPECT_FALSE(EndHorizontalEdit());
    EXPECT_EQ(deleted, -1);
    answer = true;
    EXPECT_TRUE(EndHorizontalEdit());
    EXPECT_EQ(deleted, 3);
    TransferHooks() = TTransferHooks{};
}

// After a road of one IP is given up, the road the edit began on is selected again while it is
// another road still in use; otherwise the master alignment is.
TEST_F(WorkingIP, GivingUpARoadSelectsTheRoadAtStartOrTheMaster)
{
    struct Case {
        int roadAtStart;
        bool inUse;
        int selected;
    };
    // Entry 3 is the road given up. Entry 5 is selected again only while in use, and starting on
    // entry 3 itself falls back to 0 even though the hook reports it in use.
    for (const Case& c : {Case{5, true, 5}, Case{5, false, 0}, Case{3, true, 0}}) {
        SCOPED_TRACE(c.roadAtStart);
        const std::vector<int> chain = BuildAlignment(3, {IPAt(0, 0)});
        ASSERT_TRUE(GoToIP(3, chain[0]));
        HorizontalEdit().roadAtStart = c.roadAtStart;
        int selected = -1;
        TransferHooks().HasDependants = [](int) { return false; };
        TransferHooks().DeleteRoadWithDependants = [](int) {};
        TransferHooks().RoadInUse = [&](int) { return c.inUse; };
        TransferHooks().SelectRoad = [&](int entry) { selected = entry; };
        EXPECT_TRUE(EndHorizontalEdit());
        EXPECT_EQ(selected, c.selected);
        // The hooks refer to this pass's locals, so they are dropped before the pass ends.
        TransferHooks() = TTransferHooks{};
    }
}
