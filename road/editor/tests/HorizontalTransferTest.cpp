// The horizontal alignment between its IP records and its element chain, both ways: round trips,
// the groups that become IP records, and the IP point against the tangents' intersection solved by
// numpy.
#include "road/editor/HorizIPFields.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <sstream>

namespace {

using road_geometry_test::IPAt;

// Builds horizontal alignments as IP records, turns them into chains of points, lines, spirals and
// arcs, and brings edited chains back into IP records, checking the result against known geometry.
// The usual path is BuildAlignment, IPsToElements, a change to the chain, ApplyElementEdits, then
// a fresh read of the stored records. Other tests build the chain by hand or work on the IP
// records alone. Tables, chain, transfer state and hooks are globals, so the fixture resets them
// around each test and loops over cases reset the chain again. Coordinates are north then east;
// bearings are radians from north towards east.
HorizIPRecord Curved(double north, double east, int type, double radius, double spiral)
{
    HorizIPRecord r = IPAt(north, east);
    r.curveType = static_cast<std::uint8_t>(type);
    r.radius = radius;
    r.entrySpiral = r.exitSpiral = spiral;
    return r;
}

class ElementTransferTest : public road_geometry_test::RoadAlignmentTest {
protected:
    void SetUp() override
    {
        ResetElementChain();
        road_geometry_test::RoadAlignmentTest::SetUp();
        ResetElementTransfer();
        ResetHorizontalEdit();
        // The hooks are globals too; assigning empty ones keeps a callback from an earlier test
        // out of this one.
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        ElementHooks() = TElementHooks{};
        // Messages are collected instead of shown, so a test can compare the exact list of errors.
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        ResetElementChain();
        // Tests install hooks that capture their own locals by reference. Those locals are gone
        // once the test body has ended, so the hooks must not outlive it.
        TransferHooks() = TTransferHooks{};
        road_geometry_test::RoadAlignmentTest::TearDown();
    }
    // Gives a copy of the record: a change to it reaches the table only through WriteIPRecord.
    HorizIPRecord Stored(int n)
    {
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        return r;
    }
    std::vector<HorizIPRecord> Records()
    {
        std::vector<HorizIPRecord> out;
        // Follows the next links from the first record until 0. The limit of 1000 ends the walk if
        // a faulty transfer links the chain into a loop, so the test fails on its size and does
        // not hang.
        for (int n = RoadModel().ipChains[0].first; n != 0 && out.size() < 1000; n = Stored(n).next)
            out.push_back(Stored(n));
        return out;
    }
    // The element types in chain order, with the same limit against a looped chain as Records.
    std::vector<int> Types()
    {
        std::vector<int> t;
        for (int n = ElementChain().head; n != 0 && t.size() < 1000;) {
            ElementRecord e;
            ReadElement(n, e);
            t.push_back(e.elementType);
            n = e.next;
        }
        return t;
    }
    // Position counts from 0 at the head. Past the end the last element comes back, and an empty
    // chain gives the fresh etNone element, so a test should check the length of Types first.
    ElementRecord Element(int position)
    {
        int n = ElementChain().head;
        ElementRecord e = FreshElement(etNone);
        for (int i = 0; n != 0 && i <= position; ++i) {
            ReadElement(n, e);
            n = e.next;
        }
        return e;
    }
    // The element's number in the table, which is what edits are addressed by, as against its
    // position in the chain. Position 0 gives the head, and a position just past the last element
    // gives 0.
    int ElementNumber(int position)
    {
        int n = ElementChain().head;
        for (int i = 0; i < position && n != 0; ++i) n = Element(i).next;
        return n;
    }
    // Marks every element edited and transfers the chain back.
    void EditAllAndApply()
    {
        // The marks of the single elements are cleared here; what is set is the flag of the chain
        // as a whole.
        for (int n = 1; n <= ElementCapacity; ++n) ElementTransfer().edited[n] = 0;
        ElementChain().edited = true;
        // A failed ASSERT leaves only this helper. The calling test runs on and compares whatever
        // records are there.
        ASSERT_TRUE(ApplyElementEdits());
    }
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(ElementTransferTest, StraightRoadRoundTrips)
{
    BuildAlignment(0, {IPAt(100, 200), IPAt(400, 600)});
    IPsToElements();
    // Two IPs give a point for the start and a line to the end; the end IP has no element of its
    // own.
    EXPECT_EQ(Types(), (std::vector<int>{etPoint, etLine}));
    // 300 north and 400 east make a straight of 500.
    EXPECT_NEAR(Element(1).givenLength, 500, 1e-9);
    EditAllAndApply();
    const auto r = Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].north, 100, 1e-6);
    EXPECT_NEAR(r[0].east, 200, 1e-6);
    EXPECT_NEAR(r[1].north, 400, 1e-6);
    EXPECT_NEAR(r[1].east, 600, 1e-6);
    EXPECT_EQ(+r[1].curveType, 3);
}

TEST_F(ElementTransferTest, SpiralCurveRoundTripsToOneRecordAtTheTangentsIntersection)
{
    // Deflection (100 + 40) / 300: the arc between the spirals is 100 long.
    const double d = 140.0 / 300;
    // The last IP lies 1000 beyond the corner at (1000, 0) on bearing d, at about (1893.07,
    // 449.91). Each spiral turns half its length over the radius, 40 / 600, so the two take 40 /
    // 300 of the deflection and leave 100 / 300 to the arc.
    const double n2 = 1000 + 1000 * std::cos(d), e2 = 1000 * std::sin(d);
    const auto ids = BuildAlignment(0, {IPAt(0, 0), Curved(1000, 0, 1, 300, 40), IPAt(n2, e2)});
    ASSERT_NEAR(Stored(ids[1]).arcLength, 100, 1e-6);
    IPsToElements();
    ASSERT_EQ(Types(), (std::vector<int>{etPoint, etLine, etSpiral, etArc, etSpiral, etLine}));
    // The arc carries the number of the IP it came from, which ties the curve to its record on the
    // way back.
    EXPECT_EQ(+Element(3).ipLink, ids[1]);
    // Copies of the entry and exit spirals, taken before the transfer back so that the expected
    // point rests on the geometry of the forward transfer.
    const ElementRecord in = Element(2), out = Element(4);
    EditAllAndApply();
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(+r[1].curveType, 1);
    EXPECT_NEAR(r[1].entrySpiral, 40, 1e-9);
    EXPECT_NEAR(r[1].exitSpiral, 40, 1e-9);
    EXPECT_NEAR(r[1].arcLength, 100, 1e-6);
    EXPECT_NEAR(r[1].radius, 300, 1e-9);
    // The IP point: where the tangent into the entry spiral meets the one out of the exit spiral.
    std::ostringstream script;
    // 17 significant digits carry a double through text without loss.
    script.precision(17);
    // Solves s + t0 * u1 = e + t1 * u2 for the two distances, hence the columns u1 and -u2.
    // Vectors are (north, east), so the cosine of a bearing comes first. The second tangent leaves
    // at the end of the exit spiral, whose bearing there is its starting bearing plus its
    // deflection.
    script << "import numpy as np, math\n"
           << "s = np.array([" << in.startPoint.north << ", " << in.startPoint.east << "]); b1 = " << in.bearing << "\n"
           << "e = np.array([" << out.endPoint.north << ", " << out.endPoint.east << "]); b2 = "
           << out.bearing + out.deflection << "\n"
           << "u1 = np.array([math.cos(b1), math.sin(b1)]); u2 = np.array([math.cos(b2), math.sin(b2)])\n"
           << "t = np.linalg.solve(np.column_stack([u1, -u2]), e - s)\n"
           << "p = s + t[0] * u1\nprint('%.9f %.9f' % (p[0], p[1]))\n";
    suite_testing::TempDir dir;
    FILE* p = popen(("/usr/bin/python3 " + dir.write("meet.py", script.str())).c_str(), "r");
    ASSERT_NE(p, nullptr);
    double n = 0, e = 0;
    // Both numbers must be read, so a script that fails and prints no coordinates stops the test
    // here.
    ASSERT_EQ(std::fscanf(p, "%lf %lf", &n, &e), 2);
    pclose(p);
    EXPECT_NEAR(r[1].north, n, 1e-6);
    EXPECT_NEAR(r[1].east, e, 1e-6);
    // Independently of numpy, the point must also be the corner the alignment was built with.
    EXPECT_NEAR(r[1].north, 1000, 1e-4);
    EXPECT_NEAR(r[1].east, 0, 1e-4);
}

TEST_F(ElementTransferTest, ZeroLengthArcRoundTripsToAnArcRecord)
{
    const auto ids = BuildAlignment(0, {IPAt(0, 0), IPAt(1000, 0), IPAt(2000, 0)});
    HorizIPRecord mid = Stored(ids[1]);
    // Three IPs in a line have no deflection to fit a curve to, so the arc is written straight
    // into the stored record: a radius of 200 with no length.
    mid.curveType = 0;
    mid.radius = 200;
    mid.arcLength = 0;
    WriteIPRecord(RoadModel().alignmentTable, ids[1], mid);
    IPsToElements();
    // The arc stays in the chain although it has no length; dropping it would lose the radius on
    // the way back.
    ASSERT_EQ(Types(), (std::vector<int>{etPoint, etLine, etArc, etLine}));
    EXPECT_EQ(+Element(2).givenLength, 0);
    EXPECT_EQ(+Element(2).givenRadius, 200);
    EditAllAndApply();
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(+r[1].curveType, 0);
    EXPECT_NEAR(r[1].north, 1000, 1e-6);
}

TEST_F(ElementTransferTest, ALeavingLineOffTheCurveMakesAnAnglePoint)
{
    struct Case {
        double off;
        std::size_t records;
    };
    // The tolerance on the bearing lies between the two values. At 5e-7 radians the line still
    // counts as the curve's tangent and gives 3 records; at 2e-6 an angle point is added and there
    // are 4.
    for (const Case c : {Case{5e-7, 3u}, Case{2e-6, 4u}}) {
        SCOPED_TRACE(c.off);
        // Each case starts from empty tables. The old ones are freed and the paged arrays reset
        // before new ones are created.
        FreeRoadModelTables();
        PagedArrayResetAll();
        ResetElementChain();
        ASSERT_TRUE(CreateRoadModelTables());
        const double n2 = 1000 + 1000 * std::cos(0.5), e2 = 1000 * std::sin(0.5);
        BuildAlignment(0, {IPAt(0, 0), Curved(1000, 0, 1, 300, 40), IPAt(n2, e2)});
        IPsToElements();
        ASSERT_EQ(Types().size(), 6u);
        // Position 5 is the last of point, line, spiral, arc, spiral, line: the straight leaving
        // the curve.
        const int line = ElementNumber(5);
        ElementRecord l;
        ReadElement(line, l);
        // The bearing is set relative to the exit of the element before it, so the case's offset
        // is the whole of the mismatch.
        l.givenBearing = ElementExitBearing(l.prev) + c.off;
        WriteElement(line, l);
        EditAllAndApply();
        EXPECT_EQ(Records().size(), c.records);
    }
}

TEST_F(ElementTransferTest, ChainStartingWithAnArcGetsAZeroLineFirst)
{
    // Arc, then a straight with its bearing, ending at a point: solved back from the point.
    ElementRecord arc = FreshElement(etArc);
    arc.givenRadius = 200;
    arc.givenLength = 100;
    ElementRecord line = FreshElement(etLine);
    line.givenLength = 300;
    line.givenBearing = 1.0;
    ElementRecord end = FreshElement(etPoint);
    // A point has no length, so start and end are the same. Going back 300 on bearing 1.0 from
    // here puts the start of the straight at about (4837.91, 4747.56), which is where the arc has
    // to end.
    end.startPoint = end.endPoint = TRecPoint{5000, 5000};
    for (const ElementRecord& e : {arc, line, end}) {
        // With the cursor on the tail each insertion appends, so the chain keeps the order of the
        // list.
        ElementChain().current = ElementChain().tail;
        InsertElement(e, false);
    }
    EditAllAndApply();
    ElementRecord head;
    ReadElement(ElementChain().head, head);
    EXPECT_EQ(+head.elementType, etLine);
    EXPECT_EQ(+head.givenLength, 0);
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    // Position 1, because the added zero-length line has taken position 0. That line starts where
    // the arc does, so the first IP falls on the arc's start.
    const ElementRecord solvedArc = Element(1);
    EXPECT_NEAR(r[0].north, solvedArc.startPoint.north, 1e-6);
    EXPECT_NEAR(r[0].east, solvedArc.startPoint.east, 1e-6);
    EXPECT_EQ(+r[1].curveType, 0);
    EXPECT_NEAR(r[2].north, 5000, 1e-6);
    EXPECT_NEAR(r[2].east, 5000, 1e-6);
}

TEST_F(ElementTransferTest, EditedCurveIsNotedAndTheCursorEndsOnTheLastRecord)
{
    const auto ids = BuildAlignment(0, {IPAt(0, 0), Curved(1000, 0, 0, 300, 0), Curved(1500, 800, 1, 250, 30),
                                        Curved(2500, 900, 0, 400, 0), Curved(3000, 1800, 0, 200, 0), IPAt(4000, 1900)});
    IPsToElements();
    // The arc of the third curve.
    int arc = 0;
    // A curve with spirals has several elements linked to its IP, so the search asks for the type
    // as well as the link.
    for (int pos = 0; pos < static_cast<int>(Types().size()); ++pos)
        if (Element(pos).ipLink == ids[3] && Element(pos).elementType == etArc) arc = ElementNumber(pos);
    ASSERT_NE(arc, 0);
    ElementChain().edited = true;
    // Just this one element is marked, so editedIP has a single curve to name.
    ElementTransfer().edited[arc] = 1;
    ASSERT_TRUE(ApplyElementEdits());
    EXPECT_EQ(ElementTransfer().editedIP, ids[3]);
    EXPECT_EQ(RoadModel().ipChains[0].current, RoadModel().ipChains[0].last);
    EXPECT_EQ(Records().size(), ids.size());
    // The spiral curve before the edited one must come through with its type and spirals
    // unchanged.
    EXPECT_EQ(+Stored(ids[2]).curveType, 1);
    EXPECT_NEAR(Stored(ids[2]).entrySpiral, 30, 1e-9);
}

TEST_F(ElementTransferTest, IPsNoLongerClaimedAreDeletedAndTheEndKept)
{
    const auto ids = BuildAlignment(0, {IPAt(0, 0), Curved(1000, 0, 0, 300, 0), Curved(1500, 800, 0, 250, 0), IPAt(2500, 900)});
    IPsToElements();
    // Drop the second curve's arc: its IP goes, the straight runs on to the end.
    for (int pos = 0; pos < static_cast<int>(Types().size()); ++pos)
        if (Element(pos).ipLink == ids[2] && Element(pos).elementType == etArc) {
            // DeleteCurrentElement works on the cursor, so the element is selected first. The loop
            // ends after the deletion, since the positions behind it have shifted.
            SelectElement(ElementNumber(pos));
            DeleteCurrentElement(pos);
            break;
        }
    ASSERT_TRUE(ApplyElementEdits());
    ElementRecord tail;
    // Read after the transfer, so that the last IP is compared with the chain as it was solved.
    ReadElement(ElementChain().tail, tail);
    const auto r = Records();
    // The first IP, the first curve, an angle point where the straight that followed the dropped
    // curve starts, and the end at the end of the chain.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(+r[2].curveType, 3);
    EXPECT_NEAR(r.back().north, tail.endPoint.north, 1e-6);
    EXPECT_NEAR(r.back().east, tail.endPoint.east, 1e-6);
    // A record counts as the dropped IP only when both coordinates match (1500, 800).
    for (const HorizIPRecord& x : r) EXPECT_FALSE(std::fabs(x.north - 1500) < 1e-6 && std::fabs(x.east - 800) < 1e-6);
    // The end keeps its record number as well as its place at the end of the chain.
    EXPECT_EQ(RoadModel().ipChains[0].last, ids[3]);
}

TEST_F(ElementTransferTest, RemovingAnIPRenumbersAndRecomputesItsNeighbours)
{
    const auto ids = BuildAlignment(0, {IPAt(0, 0), Curved(1000, 0, 0, 300, 0), Curved(1500, 800, 0, 250, 0), IPAt(2500, 900)});
    int removedDrawn = 0;
    TransferHooks().RemoveIPPlanEntities = [&](int n) { removedDrawn = n; };
    // Removal acts on the current IP, so the cursor is moved to the one that is to go.
    ASSERT_TRUE(GoToIP(0, ids[1]));
    // Read before the removal, which moves the later IPs down by one.
    const std::int16_t after = Stored(ids[2]).sequence;
    RemoveCurrentIPRecord();
    EXPECT_EQ(removedDrawn, ids[1]);
    EXPECT_EQ(RoadModel().ipChains[0].count, 3);
    EXPECT_EQ(+Stored(ids[2]).sequence, after - 1);
    // The next IP now turns from the first straight: its tangent in comes from (0, 0).
    const HorizIPRecord next = Stored(ids[2]);
    // East is the first argument of atan2 because bearings start at north: 800 over 1500 gives
    // about 0.490.
    EXPECT_NEAR(next.entryBearing, std::atan2(800.0, 1500.0), 1e-9);
    // The curve turns left from 0.490 to about 0.100, which at radius 250 makes an arc of about
    // 97.6. The length is positive whichever way the curve turns.
    EXPECT_GT(+next.arcLength, 0);
    DeleteAllIPRecords();
    EXPECT_EQ(RoadModel().ipChains[0].count, 0);
    EXPECT_TRUE(ElementTransfer().alignmentChanged);
}

TEST_F(ElementTransferTest, NewIPGoesAfterTheCurrentAsAnAnglePoint)
{
    const auto ids = BuildAlignment(0, {IPAt(0, 0), IPAt(1000, 0)});
    ASSERT_TRUE(GoToIP(0, ids[0]));
    // The point is given north first, so this one lies 100 east of the straight between the two
    // IPs.
    const int n = AddIPAtPoint({500, 100});
    ASSERT_NE(n, 0);
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[1].north, 500, 1e-9);
    EXPECT_EQ(+r[1].curveType, 3);
    // A new record holds the null value in this field, not a zero.
    EXPECT_EQ(HIPGet<double>(r[1], hipfield::CarriedValue), RoadNull);
    EXPECT_EQ(+r[1].sequence, r[0].sequence + 1);
    // The new IP becomes the current one, so a further insertion would follow it.
    EXPECT_EQ(RoadModel().ipChains[0].current, n);
}

TEST_F(ElementTransferTest, AZeroLengthArcTakesTheHandOfTheReverseCurveBeyondTheSpiral)
{
    // Given lengths and radii only; 0 marks a zero-length line the look skips.
    struct Item {
        int type;
        double length, radius;
    };
    struct Case {
        const char* name;
        std::vector<Item> chain;
        double expected;  // the zero arc's radius afterwards
    };
    // The sign of the radius is the hand of the curve, positive to the right. The zero arc starts
    // out right-handed in each case.
    const Item zeroArc{etArc, 0, 200};
    // The look runs from the zero arc in either direction, over a zero-length line and a spiral,
    // to an arc with length, and takes over its sign but not its size: -300 turns 200 into -200. A
    // straight of 50 ends the look and the arc keeps its hand.
    const std::vector<Case> cases = {
        {"left curve after", {{etLine, 100, 0}, zeroArc, {etLine, 0, 0}, {etSpiral, 40, 0}, {etArc, 80, -300}}, -200},
        {"right curve after", {{etLine, 100, 0}, zeroArc, {etLine, 0, 0}, {etSpiral, 40, 0}, {etArc, 80, 300}}, 200},
        {"a real straight between", {{etLine, 100, 0}, zeroArc, {etLine, 50, 0}, {etSpiral, 40, 0}, {etArc, 80, -300}}, 200},
        {"left curve before", {{etArc, 80, -300}, {etSpiral, 40, 0}, {etLine, 0, 0}, zeroArc, {etLine, 100, 0}}, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetElementChain();
        int arc = 0;
        for (const Item& it : c.chain) {
            ElementRecord e = FreshElement(it.type);
            e.givenLength = it.length;
            if (it.type == etArc) e.givenRadius = it.radius;
            ElementChain().current = ElementChain().tail;
            const int n = InsertElement(e, false);
            if (it.type == etArc && it.length == 0) arc = n;
        }
        ASSERT_NE(arc, 0);
        AlignZeroLengthArcs();
        ElementRecord e;
        ReadElement(arc, e);
        // Exact comparison is right here, as nothing but the sign may change.
        EXPECT_EQ(+e.givenRadius, c.expected);
    }
}

TEST_F(ElementTransferTest, ACurveWhoseTangentsNeverMeetIsReportedAndPlacedAtItsStart)
{
    // A solved half circle: the tangent in and the reversed tangent out are parallel (the reversed
    // bearing out lands just under two pi, which once met the bearing in far off instead).
    ElementRecord start = FreshElement(etPoint);
    start.startPoint = start.endPoint = TRecPoint{0, 0};
    ElementRecord in = FreshElement(etLine);
    in.startPoint = TRecPoint{0, 0};
    in.endPoint = TRecPoint{100, 0};
    in.length = in.givenLength = 100;
    in.bearing = in.givenBearing = 0;
    in.deflection = 0;
    ElementRecord arc = FreshElement(etArc);
    // The arc runs from (100, 0) around (100, 100) to (100, 200), entering on bearing 0 and
    // leaving on pi.
    arc.startPoint = TRecPoint{100, 0};
    arc.endPoint = TRecPoint{100, 200};
    arc.centre = TRecPoint{100, 100};
    arc.radius = arc.givenRadius = 100;
    arc.length = arc.givenLength = 100 * RoadPi;
    arc.bearing = 0;
    arc.deflection = RoadPi;
    ElementRecord out = FreshElement(etLine);
    out.startPoint = TRecPoint{100, 200};
    out.endPoint = TRecPoint{0, 200};
    out.length = out.givenLength = 100;
    out.bearing = RoadPi;
    out.deflection = 0;
    for (const ElementRecord& e : {start, in, arc, out}) {
        ElementChain().current = ElementChain().tail;
        InsertElement(e, false);
    }
    // Called directly, without ApplyElementEdits, which is why the solved fields above are filled
    // in by hand along with the given ones.
    ElementsToIPs();
    ASSERT_EQ(errors, (std::vector<std::string>{"Internal error during element to pi transfer"}));
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    // With no intersection the IP takes the start of the arc. The arc's length is kept, and the
    // end IP still lands on the end of the last line.
    EXPECT_NEAR(r[1].north, 100, 1e-9);
    EXPECT_NEAR(r[1].east, 0, 1e-9);
    EXPECT_EQ(+r[1].curveType, 0);
    EXPECT_NEAR(r[1].arcLength, 100 * RoadPi, 1e-9);
    EXPECT_NEAR(r[2].north, 0, 1e-9);
    EXPECT_NEAR(r[2].east, 200, 1e-9);
}

TEST_F(ElementTransferTest, AChainOfOneElementDeletesTheRoadOrClearsTheMainAlignment)
{
    struct Case {
        const char* name;
        int entry;
        bool dependants, confirm, startInUse;
        bool result;
        std::vector<std::string> calls;
    };
    // Dependants bring a question first, and a cancel ends there with false and nothing deleted.
    // After a deletion the road current at the start, 5, is selected if it is still in use,
    // otherwise 0. Entry 0 is the main alignment: its layer is cleared without a question, even
    // with dependants.
    const std::vector<Case> cases = {
        {"road with dependants, cancelled", 2, true, false, true, false, {"ask"}},
        {"road with dependants, confirmed", 2, true, true, true, true, {"ask", "delete 2", "select 5"}},
        {"road alone, start road gone", 2, false, false, false, true, {"delete 2", "select 0"}},
        {"main alignment", 0, true, false, true, true, {"clear layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetElementChain();
        std::vector<std::string> calls;
        std::string asked;
        // The hooks refer to this round's case and locals, so each round installs its own.
        HorizontalEditHooks().CurrentRoadEntry = [&] { return c.entry; };
        TTransferHooks& h = TransferHooks();
        h.HasDependants = [&](int) { return c.dependants; };
        h.ConfirmOKCancel = [&](const std::string& t) {
            asked = t;
            calls.push_back("ask");
            return c.confirm;
        };
        h.DeleteRoadWithDependants = [&](int e) { calls.push_back("delete " + std::to_string(e)); };
        h.RoadInUse = [&](int) { return c.startInUse; };
        h.SelectRoad = [&](int e) { calls.push_back("select " + std::to_string(e)); };
        h.ClearAlignmentLayer = [&] { calls.push_back("clear layer"); };
        ElementRecord only = FreshElement(etPoint);
        only.startPoint = only.endPoint = TRecPoint{10, 20};
        InsertElement(only, false);
        ElementChain().roadAtStart = 5;
        ElementChain().edited = true;
        EXPECT_EQ(ApplyElementEdits(), c.result);
        // The whole list is compared, so the order of the steps counts as well as their presence.
        EXPECT_EQ(calls, c.calls);
        if (c.dependants && c.entry != 0) EXPECT_EQ(asked, LoadLangString(8611));
    }
    // The fixture's TearDown resets the transfer hooks but not these, and the last one installed
    // refers to a case that no longer exists.
    HorizontalEditHooks() = THorizontalEditHooks{};
}
