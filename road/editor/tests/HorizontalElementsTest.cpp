// The horizontal element chain: its upkeep, and its solution against an independent oracle
// (tests/tools/elements.py integrates the chain's curvature with scipy), both ways along the chain.
#include "road/editor/HorizontalElements.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Start position of most chains. North and east differ, so a result with the two swapped cannot
// pass unnoticed.
constexpr double N0 = 5000, E0 = 2000;

// Both ends get the same position, as a point has no length. The position is already known before
// solving.
ElementRecord Point(double n, double e)
{
    ElementRecord r = FreshElement(etPoint);
    r.startPoint = r.endPoint = TRecPoint{n, e};
    return r;
}
// A bearing left at RoadNull has to come from the neighbouring elements when the chain is solved.
// Only a line given one can anchor the direction.
ElementRecord Line(double length, double bearing = RoadNull)
{
    ElementRecord r = FreshElement(etLine);
    r.givenLength = length;
    r.givenBearing = bearing;
    return r;
}
// The sign of the radius gives the hand: a positive radius increases the bearing (a right-hand
// turn), a negative one decreases it. The length stays positive either way.
ElementRecord Arc(double radius, double length)
{
    ElementRecord r = FreshElement(etArc);
    r.givenRadius = radius;
    r.givenLength = length;
    return r;
}
// Pass RoadNull as the length to define the spiral by its parameter instead, which is length times
// radius: 50 at radius 200 is 10000.
ElementRecord Spiral(double length, double parameter = RoadNull)
{
    ElementRecord r = FreshElement(etSpiral);
    r.givenLength = length;
    r.givenSpiralParameter = parameter;
    return r;
}

// Takes the record number that InsertElement returned, not a grid row. The result is a copy, so a
// change to it reaches the chain only through WriteElement.
ElementRecord Get(int n)
{
    ElementRecord e;
    ReadElement(n, e);
    return e;
}

class HorizontalElements : public ::testing::Test {
protected:
    // Chain, hooks, settings and seams are global and shared by the tests, so each test starts by
    // putting them into a known state.
    void SetUp() override
    {
        ResetElementChain();
        // Tests install callbacks that capture their own locals by reference and may leave them in
        // place, so they are dropped before this test builds anything.
        ElementHooks() = TElementHooks{};
        // The spiral type is not restored in TearDown, and the series test leaves it at 2.
        SettingsA().spiralType = 0;
        savedError = RoadDataSeams().ShowError;
        savedCondition = RoadDataSeams().RoadCondition;
        // Both recorders capture this fixture, so TearDown must put the saved functions back
        // before the fixture is destroyed.
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
    }
    void TearDown() override
    {
        RoadDataSeams().ShowError = savedError;
        RoadDataSeams().RoadCondition = savedCondition;
        ResetElementChain();
    }
    // Returns the record numbers in the order of the input, so ids[i] belongs to els[i]. An empty
    // list leaves the chain as it is.
    std::vector<int> Build(const std::vector<ElementRecord>& els)
    {
        std::vector<int> ids;
        for (const ElementRecord& e : els) {
            // InsertElement places the new record after the current one, so moving current to the
            // tail each time keeps the chain in input order.
            ElementChain().current = ElementChain().tail;
            ids.push_back(InsertElement(e, false));
        }
        return ids;
    }
    // Looks for the number as "#23172" inside the messages. It is a substring match, so a shorter
    // number such as 2317 would also be found there.
    bool ShownText(unsigned n) const
    {
        for (const std::string& t : errors)
            if (t.find("#" + std::to_string(n)) != std::string::npos) return true;
        return false;
    }

    std::function<void(const std::string&)> savedError;
    std::function<void(int, long double)> savedCondition;
    std::vector<std::string> errors;
    // Kinds in the order reported, without their value. The list grows over repeated solves until
    // the test clears it.
    std::vector<int> conditions;
};

// A piece of a chain as the oracle sees it: length and curvature at its two ends.
struct Piece {
    ElementRecord element;
    // Curvature is 1/radius with the radius's sign: zero at both ends of a line, equal at both
    // ends of an arc, different at the ends of a spiral. Radius 200 gives 0.005.
    double length, k0, k1;
};

// Returns one row of numbers per output line of the script. If the pipe cannot be opened the
// result is empty, which the caller's size check turns into a test failure. The script path is
// relative, so the test must run from the directory that holds tests/tools.
std::vector<std::vector<double>> ElementOracle(const std::vector<std::string>& lines)
{
    suite_testing::TempDir dir;
    const std::string in = dir.path() + "/chains.txt";
    {
        // The inner block closes the stream, and so flushes the file, before the script opens it.
        std::ofstream f(in);
        for (const std::string& l : lines) f << l << "\n";
    }
    std::vector<std::vector<double>> out;
    // popen gives a pipe in one direction only. It is used for reading here, so the input goes
    // through a file.
    FILE* p = popen(("/usr/bin/python3 tests/tools/elements.py < '" + in + "'").c_str(), "r");
    if (!p) return out;
    std::string text;
    char buf[4096];
    while (std::size_t got = fread(buf, 1, sizeof buf, p)) text.append(buf, got);
    pclose(p);
    std::istringstream rows(text);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream vals(row);
        std::vector<double> v;
        // stod throws on a word that is not a number, whereas reading doubles directly would just
        // end the row early.
        for (std::string x; vals >> x;) v.push_back(std::stod(x));
        out.push_back(v);
    }
    return out;
}

// Writes start north, start east, start bearing and the piece count, then three numbers per piece.
// Five pieces make 4 + 15 = 19 numbers.
std::string OracleLine(double bearing, const std::vector<Piece>& pieces)
{
    std::ostringstream s;
    // Seventeen significant digits reproduce a double exactly, so both sides start from the same
    // values.
    s.precision(17);
    s << N0 << " " << E0 << " " << bearing << " " << pieces.size();
    for (const Piece& p : pieces) s << " " << p.length << " " << p.k0 << " " << p.k1;
    return s.str();
}

// Point, straight, entry spiral, arc, exit spiral, straight; and one with a spiral between arcs.
std::vector<Piece> SimpleCurve(double hand, double bearing)
{
    // The hand flips the sign of radius and curvature together. The bends turn 0.1 + 0.45 + 0.15 =
    // 0.7 radians, so from bearing 0.7 the left-hand chain leaves at about zero and the right-hand
    // one at 1.4.
    const double r = 200 * hand;
    return {{Line(120, bearing), 120, 0, 0},
            {Spiral(40), 40, 0, 1 / r},
            {Arc(r, 90), 90, 1 / r, 1 / r},
            {Spiral(60), 60, 1 / r, 0},
            {Line(80), 80, 0, 0}};
}
std::vector<Piece> CompoundCurve(double hand, double bearing)
{
    // The bends turn about 0.969 radians in all. Starting at 5.9, the right-hand chain therefore
    // passes a full circle, which exercises the wrap of the bearing.
    const double r1 = 200 * hand, r2 = 400 * hand;
    return {{Line(50, bearing), 50, 0, 0},
            {Spiral(30), 30, 0, 1 / r1},
            {Arc(r1, 70), 70, 1 / r1, 1 / r1},
            {Spiral(50), 50, 1 / r1, 1 / r2},
            {Arc(r2, 120), 120, 1 / r2, 1 / r2},
            {Spiral(45), 45, 1 / r2, 0},
            {Line(30), 30, 0, 0}};
}
std::vector<Piece> FlatToSharp(double hand, double bearing)
{
    // The lines meet the arcs with no spiral between, and the one spiral sharpens from 400 to 200.
    // The turn is 0.7375 radians, so from 3.1 the right-hand chain crosses pi.
    const double r1 = 400 * hand, r2 = 200 * hand;
    return {{Line(50, bearing), 50, 0, 0},
            {Arc(r1, 100), 100, 1 / r1, 1 / r1},
            {Spiral(50), 50, 1 / r1, 1 / r2},
            {Arc(r2, 60), 60, 1 / r2, 1 / r2},
            {Line(40), 40, 0, 0}};
}

}  // namespace

// Six chains, three shapes in both hands, are each solved from the start and from the end, and
// both solutions must match the same oracle row.
TEST_F(HorizontalElements, ChainsSolveAsTheirCurvatureIntegratesForwardAndBackward)
{
    std::vector<std::vector<Piece>> chains;
    for (double hand : {1.0, -1.0}) {
        chains.push_back(SimpleCurve(hand, 0.7));
        chains.push_back(CompoundCurve(hand, 5.9));
        chains.push_back(FlatToSharp(hand, 3.1));
    }
    std::vector<std::string> lines;
    for (const auto& c : chains) lines.push_back(OracleLine(c.front().element.givenBearing, c));
    // One script run serves all chains, and expected[c] stays in step with chains[c].
    const auto expected = ElementOracle(lines);
    ASSERT_EQ(expected.size(), chains.size());
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const auto& pieces = chains[c];
        const auto& x = expected[c];
        // Each piece has five values: end north, end east, exit bearing, centre north and centre
        // east, so piece i starts at 5 * i.
        ASSERT_EQ(x.size(), pieces.size() * 5);
        for (bool forward : {true, false}) {
            SCOPED_TRACE("chain " + std::to_string(c) + (forward ? " forward" : " backward"));
            ResetElementChain();
            std::vector<ElementRecord> els;
            if (forward) {
                els.push_back(Point(N0, E0));
                for (const Piece& p : pieces) els.push_back(p.element);
            } else {
                // The same chain fixed by its last point and the bearing of its last straight.
                for (const Piece& p : pieces) els.push_back(p.element);
                // Without its bearing the first line fixes nothing, and the solver has to work
                // back from the far end.
                els.front().givenBearing = RoadNull;
                // With five pieces the row holds 25 values, and the last piece has its end at 20
                // and 21 and its bearing at 22. That piece is a line, so its exit bearing is its
                // bearing throughout.
                els.back().givenBearing = x[x.size() - 3];
                els.push_back(Point(x[x.size() - 5], x[x.size() - 4]));
            }
            const std::vector<int> ids = Build(els);
            ASSERT_TRUE(SolveElements()) << (conditions.empty() ? 0 : conditions[0]);
            // The forward chain has the point in front, so piece i is record ids[i + 1]; backward
            // it is ids[i].
            const std::size_t first = forward ? 1 : 0;
            if (!forward) {
                // Nothing in the backward chain states the start, so getting back to it checks the
                // whole way.
                EXPECT_NEAR(Get(ids[0]).startPoint.north, N0, 1e-4);
                EXPECT_NEAR(Get(ids[0]).startPoint.east, E0, 1e-4);
            }
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const ElementRecord e = Get(ids[first + i]);
                SCOPED_TRACE("element " + std::to_string(i));
                EXPECT_EQ(+e.solved, 1);
                EXPECT_NEAR(e.endPoint.north, x[5 * i], 1e-4);
                EXPECT_NEAR(e.endPoint.east, x[5 * i + 1], 1e-4);
                // Compared as an angle difference because a bearing past a full turn may be
                // written in two ways, such as 6.869 and 0.586.
                EXPECT_NEAR(AngleDifference(ElementExitBearing(ids[first + i]), x[5 * i + 2]), 0, 1e-7);
                if (e.elementType == etArc) {
                    EXPECT_NEAR(e.centre.north, x[5 * i + 3], 1e-4);
                    EXPECT_NEAR(e.centre.east, x[5 * i + 4], 1e-4);
                }
            }
        }
    }
}

// A point in the middle of a chain, fixed by the line with a bearing before it: the chain goes on
// past the point in that line's direction, and the line itself ends at the point.
TEST_F(HorizontalElements, APointAfterALineCarriesTheLinesBearingOn)
{
    const double b = 0.7;
    const std::vector<int> ids = Build({Line(50, b), Point(N0, E0), Line(80)});
    ASSERT_TRUE(SolveElements()) << (conditions.empty() ? 0 : conditions[0]);
    const ElementRecord before = Get(ids[0]), after = Get(ids[2]);
    // The line's start is found by running back 50 from the point, to about 4961.76 north and
    // 1967.79 east.
    EXPECT_NEAR(before.startPoint.north, N0 - 50 * std::cos(b), 1e-6);
    EXPECT_NEAR(before.startPoint.east, E0 - 50 * std::sin(b), 1e-6);
    EXPECT_NEAR(after.bearing, b, 1e-12);
    EXPECT_NEAR(after.endPoint.north, N0 + 80 * std::cos(b), 1e-6);
    EXPECT_NEAR(after.endPoint.east, E0 + 80 * std::sin(b), 1e-6);
}

TEST_F(HorizontalElements, SpiralBetweenArcsRunsFromTheSharperArc)
{
    // Curvature falls from 1/200 to 1/400 along the spiral, which makes it an exit spiral. The
    // radius field takes the sharper arc and outerRadius the flatter.
    const auto ids = Build({Point(N0, E0), Line(50, 0), Arc(200, 70), Spiral(50), Arc(400, 50)});
    ASSERT_TRUE(SolveElements());
    const ElementRecord s = Get(ids[3]);
    EXPECT_EQ(+s.exitSpiral, 1);
    EXPECT_DOUBLE_EQ(+s.radius, 200);
    EXPECT_DOUBLE_EQ(+s.outerRadius, 400);
    // The divisor 200 is the difference of the radii, 400 - 200. The result is 20000: a spiral
    // from zero curvature would need length 100 to reach radius 200, and 100 * 200 is the same
    // number.
    EXPECT_NEAR(s.spiralConstant, 400.0 * 200 * 50 / 200, 1e-9);
    // Flatter to sharper: an entry spiral whose outer radius is the flatter arc's.
    ResetElementChain();
    const auto back = Build({Point(N0, E0), Line(50, 0), Arc(400, 70), Spiral(50), Arc(200, 50)});
    ASSERT_TRUE(SolveElements());
    EXPECT_EQ(+Get(back[3]).exitSpiral, 0);
    EXPECT_DOUBLE_EQ(+Get(back[3]).radius, 200);
    EXPECT_DOUBLE_EQ(+Get(back[3]).outerRadius, 400);
}

TEST_F(HorizontalElements, SpiralBetweenArcsGivenByItsParameterAloneSolves)
{
    const auto byLength = Build({Point(N0, E0), Line(50, 1), Arc(200, 70), Spiral(50), Arc(400, 50), Line(20)});
    ASSERT_TRUE(SolveElements());
    const ElementRecord expected = Get(byLength[5]);
    ResetElementChain();
    // The parameter uses the sharper radius, so the length comes back as 10000 / 200 = 50. It is
    // not the spiral constant, which is 20000 for this pair of arcs.
    const auto byParameter =
        Build({Point(N0, E0), Line(50, 1), Arc(200, 70), Spiral(RoadNull, 50 * 200), Arc(400, 50), Line(20)});
    ASSERT_TRUE(SolveElements());
    EXPECT_TRUE(errors.empty());
    EXPECT_NEAR(Get(byParameter[3]).length, 50, 1e-9);
    // The end of the last line depends on all elements before it, so one comparison covers the
    // rest of the chain.
    EXPECT_NEAR(Get(byParameter[5]).endPoint.north, expected.endPoint.north, 1e-9);
    EXPECT_NEAR(Get(byParameter[5]).endPoint.east, expected.endPoint.east, 1e-9);
}

TEST_F(HorizontalElements, ShortSpiralTypesLayOutTheirOwnSeries)
{
    // Here k is 9000, which puts the spiral's end 59.76 along the tangent and 4 across it.
    const double l = 60, r = 150, b = 0.4, k = l * r;
    for (int type : {1, 2}) {
        ResetElementChain();
        SettingsA().spiralType = static_cast<std::uint8_t>(type);
        // The line of length zero sets the bearing without moving the start, so the spiral begins
        // at N0, E0.
        const auto ids = Build({Point(N0, E0), Line(0, b), Spiral(l), Arc(r, 10)});
        ASSERT_TRUE(SolveElements());
        // Along the tangent: L - L^5 / (40 K^2) for the one-term series, the clothoid's own for the
        // other; across it the cubic L^3 / (6 K) for both.
        double along = l - std::pow(l, 5) / (40 * k * k);
        // The first extra term is about 0.00044, well over the 1e-6 tolerance, so the test can
        // tell the two types apart.
        if (type == 2) along += std::pow(l, 9) / (3456 * std::pow(k, 4)) - std::pow(l, 13) / (599040 * std::pow(k, 6));
        const double across = l * l * l / (6 * k);
        const ElementRecord s = Get(ids[2]);
        // Turns the tangent offsets into north and east. For a positive radius the offset goes to
        // the right of the bearing.
        EXPECT_NEAR(s.endPoint.north, N0 + along * std::cos(b) - across * std::sin(b), 1e-6) << type;
        EXPECT_NEAR(s.endPoint.east, E0 + along * std::sin(b) + across * std::cos(b), 1e-6) << type;
    }
}

TEST_F(HorizontalElements, RefusedChains)
{
    struct Case {
        const char* what;
        std::vector<ElementRecord> chain;
        int condition;   // road condition shown, 0 none
        unsigned text;   // language text shown, 0 none
    };
    // The limits behind some cases: 100 / 30 is 3.33, over pi. Radii 200 and 201 with length 50
    // give a constant of 2010000, a full length of 10050 at radius 200 and an angle of about 25
    // radians. The last group turns 1 + 2 + 1 = 4 radians, although its arc alone would be
    // accepted.
    const std::vector<Case> cases = {
        {"no anchor", {Point(N0, E0), Arc(100, 50), Line(20)}, 57, 0},
        {"arc deflecting 3.33 radians", {Point(N0, E0), Line(10, 0), Arc(30, 100)}, 56, 0},
        {"arc of radius 0", {Point(N0, E0), Line(10, 0), Arc(0, 100)}, 58, 23172},
        {"spiral between arcs of both hands", {Point(N0, E0), Line(10, 0), Arc(300, 20), Spiral(30), Arc(-500, 20)}, 55, 0},
        {"spiral between equal arcs", {Point(N0, E0), Line(10, 0), Arc(200, 20), Spiral(30), Arc(200.0005, 20)}, 58, 23170},
        {"clothoid angle above 10 radians", {Point(N0, E0), Line(10, 0), Arc(200, 20), Spiral(50), Arc(201, 20)}, 58, 23171},
        {"curve group turning more than pi",
         {Point(N0, E0), Line(10, 0), Spiral(100), Arc(50, 100), Spiral(100), Line(10)}, 0, 10087},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetElementChain();
        // The checks below search the whole lists, so a report left from an earlier case would
        // satisfy them wrongly.
        errors.clear();
        conditions.clear();
        Build(c.chain);
        EXPECT_FALSE(SolveElements());
        // Searched rather than compared as a whole, so other conditions may be reported beside the
        // expected one.
        if (c.condition) EXPECT_NE(std::find(conditions.begin(), conditions.end(), c.condition), conditions.end());
        if (c.text) EXPECT_TRUE(ShownText(c.text));
    }
    // Radius 50: two radians, accepted.
    ResetElementChain();
    const auto ids = Build({Point(N0, E0), Line(10, 0), Arc(50, 100)});
    ASSERT_TRUE(SolveElements());
    EXPECT_DOUBLE_EQ(+Get(ids[2]).deflection, 2.0);
}

TEST_F(HorizontalElements, FailedSolveLeavesTheRestUnsolved)
{
    // The arc turns 3.33 radians and is refused. The line before it keeps its solution, and the
    // line after it is not reached.
    const auto ids = Build({Point(N0, E0), Line(10, 0), Arc(30, 100), Line(20)});
    EXPECT_FALSE(SolveElements());
    EXPECT_EQ(+Get(ids[1]).solved, 1);
    EXPECT_EQ(+Get(ids[2]).solved, 0);
    EXPECT_EQ(+Get(ids[3]).solved, 0);
}

TEST_F(HorizontalElements, NewElementsFollowTheTypeTable)
{
    struct Case {
        std::vector<ElementRecord> chain;
        int expected;
    };
    // The type depends on the last element and, for most types, on the one before it: after line
    // and arc comes a line, after spiral and arc a spiral, after line and spiral an arc, after arc
    // and spiral a line.
    const std::vector<Case> cases = {
        {{}, etPoint},
        {{Point(0, 0)}, etLine},
        {{Line(1, 0), Point(0, 0)}, etLine},
        {{Spiral(1), Line(1)}, etSpiral},
        {{Point(0, 0), Line(1)}, etArc},
        {{Line(1)}, etArc},
        {{Line(1), Arc(10, 1)}, etLine},
        {{Spiral(1), Arc(10, 1)}, etSpiral},
        {{Arc(10, 1)}, etSpiral},
        {{Line(1), Spiral(1)}, etArc},
        {{Arc(10, 1), Spiral(1)}, etLine},
        {{Line(1), FreshElement(etNone)}, etNone},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ResetElementChain();
        std::vector<int> rows;
        ElementHooks().InsertElementGridRow = [&](int row) { rows.push_back(row); };
        Build(cases[i].chain);
        const int count = ElementChain().count;
        // The count as row appends after the tail. The hook must report exactly this one row, so
        // the InsertElement calls inside Build add none.
        const int n = InsertNewElement(count, 0);
        ASSERT_NE(n, 0);
        EXPECT_EQ(+Get(n).elementType, cases[i].expected) << "case " << i;
        EXPECT_EQ(ElementChain().tail, n);
        EXPECT_EQ(ElementChain().current, n);
        EXPECT_EQ(rows, std::vector<int>{count});
        // The callback refers to rows, which ends with this pass of the loop.
        ElementHooks().InsertElementGridRow = nullptr;
    }
    // Row 0 goes before the head and takes its type from the head.
    ResetElementChain();
    const auto ids = Build({Point(0, 0), Line(1, 0)});
    const int n = InsertNewElement(0, 0);
    EXPECT_EQ(ElementChain().head, n);
    EXPECT_EQ(+Get(n).next, ids[0]);
    EXPECT_EQ(+Get(n).elementType, etLine);
}

TEST_F(HorizontalElements, DeletedRecordsAreReusedAndTheChainHoldsAThousand)
{
    std::vector<int> deleted;
    ElementHooks().DeleteElementGridRow = [&](int row) { deleted.push_back(row); };
    const auto ids = Build({Point(0, 0), Line(1, 0), Arc(10, 1), Line(2)});
    // Deletion works on the current element, so it is selected first. The argument is the grid row
    // handed to the hook.
    SelectElement(ids[2]);
    DeleteCurrentElement(2);
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_TRUE(ElementChain().edited);
    EXPECT_EQ(ElementChain().count, 3);
    // The predecessor becomes current, so the next insertion fills the gap that the deletion left.
    EXPECT_EQ(ElementChain().current, ids[1]);
    EXPECT_EQ(+Get(ids[1]).next, ids[3]);
    EXPECT_EQ(+Get(ids[3]).prev, ids[1]);
    // The freed record comes back first.
    EXPECT_EQ(InsertElement(Arc(20, 2), false), ids[2]);
    EXPECT_EQ(+Get(ids[2]).prev, ids[1]);
    EXPECT_EQ(+Get(ids[2]).next, ids[3]);
    // A new zero line replaces a current zero line that has a predecessor.
    SelectElement(ids[3]);
    ElementRecord zero = Get(ids[3]);
    zero.givenLength = 0;
    // Get returned a copy, so the zero length has to be written back before the insertion can see
    // it.
    WriteElement(ids[3], zero);
    const int z = InsertElement(Line(0), true);
    // The chain already had four elements after the arc was put back, so the count shows a
    // replacement and not an addition.
    EXPECT_EQ(ElementChain().count, 4);
    EXPECT_EQ(ElementChain().tail, z);
    EXPECT_EQ(+Get(z).prev, ids[2]);
    // Resetting an element keeps its place in the chain.
    ResetElement(ids[2], etSpiral);
    EXPECT_EQ(+Get(ids[2]).prev, ids[1]);
    EXPECT_EQ(+Get(ids[2]).next, z);
    EXPECT_EQ(+Get(ids[2]).elementType, etSpiral);

    ResetElementChain();
    for (int i = 0; i < ElementCapacity; ++i) ASSERT_NE(InsertElement(Line(1), false), 0);
    // A full chain gives 0 and keeps its count. Record numbers start at 1, so 0 is free to mean
    // failure.
    EXPECT_EQ(InsertElement(Line(1), false), 0);
    EXPECT_EQ(ElementChain().count, ElementCapacity);
    ClearElements();
    EXPECT_TRUE(ElementChain().empty);
    EXPECT_EQ(InsertElement(Point(0, 0), false), 1);
}

TEST_F(HorizontalElements, MarkingShowsTheEndOnlyOfAnElementWithLength)
{
    std::vector<TRecPoint> marks;
    int clears = 0;
    // The hook only counts and leaves marks alone, which is why the test empties the list itself
    // between the two elements.
    ElementHooks().ClearPlanMarks = [&] { ++clears; };
    ElementHooks().MarkPlanPoint = [&](const TRecPoint& p) { marks.push_back(p); };
    const auto ids = Build({Point(N0, E0), Line(10, 0)});
    ASSERT_TRUE(SolveElements());
    SelectElement(ids[0]);
    ReadElement(ids[0], ElementChain().working);
    MarkCurrentElement();
    EXPECT_EQ(marks.size(), 1u);
    marks.clear();
    SelectElement(ids[1]);
    MarkCurrentElement();
    // The line gives its start and its end. At bearing 0 the end lies 10 further north with the
    // same east.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[1].north, N0 + 10, 1e-9);
    EXPECT_EQ(clears, 2);
}
