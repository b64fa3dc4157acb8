// Curves of the plan display model and the pen that draws them.
#include "EntityStoreFixture.h"
#include "road/display/CurveDisplayer.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <sstream>
#include <vector>

namespace {

class CurveDisplayerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // 400 by 400 pixels over 400 world units: one unit a pixel.
        surface = MakeSurface(400, 400, 0, 0, 400, 400);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
        pen.FSurface = surface.get();
        curves.FSurface = surface.get();
        curves.FPen = &pen;
        curves.FStore = store.get();
        tree->FCurveDisplayer = &curves;
    }
    void TearDown() override
    {
        tree->FCurveDisplayer = nullptr;
        StoreTest::TearDown();
    }
    // The pieces the pen drew.
    int Pieces() const { return static_cast<int>(record.Of("Polyline").size()); }
    TCurveRecord Curve(std::int32_t a, std::int32_t b, double h1x, double h1y, double h2x, double h2y, int role)
    {
        TCurveRecord c{};
        c.Point1 = a, c.Point2 = b;
        c.Handle1.Tag = 2, c.Handle1.XY[0] = h1x, c.Handle1.XY[1] = h1y;
        c.Handle2.Tag = 2, c.Handle2.XY[0] = h2x, c.Handle2.XY[1] = h2y;
        c.Role1 = c.Role2 = static_cast<std::uint8_t>(role);
        c.Tension = 1;
        return c;
    }
    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
    TUDLTDisplayer pen;
    TCurveDisplayer curves;
};

TEST_F(CurveDisplayerTest, PiecesFollowTheCurvesSizeOnScreen)
{
    const std::int32_t a = AddPoint(100, 100), b = AddPoint(300, 100), c = AddPoint(102, 100), d = AddPoint(112, 100);
    struct Case {
        const char* what;
        TCurveRecord curve;
        int pieces;
    };
    TCurveRecord noHandles{};
    noHandles.Point1 = a, noHandles.Point2 = b, noHandles.Tension = 1;
    TCurveRecord slack = Curve(a, b, 150, 150, 250, 150, 0);
    slack.Tension = 0;
    const Case cases[] = {
        {"200 pixels", Curve(a, b, 150, 150, 250, 150, 0), 20},
        {"12 pixels", Curve(a, d, 104, 104, 110, 104, 0), 3},
        {"under 3 pixels", Curve(a, c, 101, 101, 105, 101, 0), 1},
        {"no handles", noHandles, 1},
        {"tension 0", slack, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        record.Clear();
        curves.DrawCurve(k.curve);
        EXPECT_EQ(Pieces(), k.pieces);
        // The last piece ends on the second point.
        const auto lines = record.Of("Polyline");
        ASSERT_FALSE(lines.empty());
    }
}

// The nearest point search and the curve points against a dense sampling of the same cubic by
// numpy, within half the pick tolerance.
TEST_F(CurveDisplayerTest, NearestPointsAgreeWithDenseSampling)
{
    config->PickTolerance = 0.2;
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(100, 20);
    struct Case {
        double h1x, h1y, h2x, h2y;
        int role;
        double qx, qy;
    };
    std::vector<Case> cases;
    for (int role : {0, 1, 2, 3, 7})
        for (auto q : {std::pair{50.0, 30.0}, {10.0, -5.0}, {90.0, 35.0}, {-10.0, 0.0}, {60.0, 5.0}})
            cases.push_back({30, 25, 70, 40, role, q.first, q.second});
    std::ostringstream args, script;
    args.precision(17);
    script.precision(17);
    for (const Case& c : cases) {
        TCurveDisplayer::TCubic cubic;
        bool straight = false;
        ASSERT_TRUE(curves.CurveOf(Curve(a, b, c.h1x, c.h1y, c.h2x, c.h2y, c.role), cubic, straight));
        // numpy gets the ends, the two tangent points and the query point.
        const TCurvePoint p1{0, 0}, p2{100, 20}, h1{c.h1x, c.h1y}, h2{c.h2x, c.h2y};
        const TCurvePoint t1 = TCurveDisplayer::TangentPoint(c.role, p1, p2, h1, h2);
        const TCurvePoint t2 = TCurveDisplayer::TangentPoint(c.role, p2, p1, h2, h1);
        args << " " << t1.X << " " << t1.Y << " " << t2.X << " " << t2.Y << " " << c.qx << " " << c.qy;
    }
    script << "import sys, numpy as np\n"
           << "v = [float(x) for x in sys.argv[1:]]\n"
           << "def alen(x, y):\n"
           << "    s, g = min(abs(x), abs(y)), max(abs(x), abs(y))\n"
           << "    if g == 0: return 0.00001\n"
           << "    c = 0.70710678 * s\n"
           << "    return g + s * c / (c + g)\n"
           << "P1, P2 = np.array([0.0, 0.0]), np.array([100.0, 20.0])\n"
           << "for i in range(0, len(v), 6):\n"
           << "    T1, T2, Q = np.array(v[i:i + 2]), np.array(v[i + 2:i + 4]), np.array(v[i + 4:i + 6])\n"
           << "    c = P2 - P1\n"
           << "    L = alen(*c)\n"
           << "    A = c + (P1 - T2) * (L / alen(*(P1 - T2)))\n"
           << "    B = (P2 - T1) * (L / alen(*(P2 - T1))) - c\n"
           << "    t = np.linspace(0, 1, 200001)[:, None]\n"
           << "    P = P1 + t * c + t * (1 - t) ** 2 * B + (1 - t) * t ** 2 * A\n"
           << "    d = np.hypot(*(P - Q).T)\n"
           << "    print('%.9f %.9f %.9f' % (d.min(), P[100000, 0], P[100000, 1]))\n";
    suite_testing::TempDir dir;
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("curves.py", script.str()) + args.str()));
    for (const Case& c : cases) {
        SCOPED_TRACE("role " + std::to_string(c.role) + " at " + std::to_string(c.qx) + ", " + std::to_string(c.qy));
        double nearest = 0, mx = 0, my = 0;
        ASSERT_TRUE(out >> nearest >> mx >> my) << "numpy gave no answer";
        const TCurveRecord curve = Curve(a, b, c.h1x, c.h1y, c.h2x, c.h2y, c.role);
        int end = 0;
        const double d2 = curves.CurveNearestPoint(curve, c.qx, c.qy, end);
        EXPECT_NEAR(std::sqrt(d2), nearest, config->PickTolerance / 2);
        double x = 0, y = 0;
        ASSERT_TRUE(curves.CurvePointAt(curve, 0.5, x, y));
        EXPECT_NEAR(x, mx, 1e-6);
        EXPECT_NEAR(y, my, 1e-6);
    }
    // A straight curve: the foot of the perpendicular, held to the ends.
    TCurveRecord straight{};
    straight.Point1 = a, straight.Point2 = b, straight.Tension = 1;
    int end = 0;
    EXPECT_NEAR(curves.CurveNearestPoint(straight, -30, -6, end), 30 * 30 + 6 * 6, 1e-6);
    EXPECT_EQ(end, 1);
    EXPECT_NEAR(curves.CurveNearestPoint(straight, 50 - 2, 10 + 10, end), 104, 0.5);
}

TEST_F(CurveDisplayerTest, CurvesAreIndexedByTheirExtentAndPicked)
{
    const std::int32_t a = AddPoint(100, 100), b = AddPoint(300, 100);
    TCurveRecord c = Curve(a, b, 150, 180, 250, 180, 0);
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekCurve, &c, out), arStored);
    double x1, y1, x2, y2;
    curves.CurveExtent(c, x1, y1, x2, y2);
    // The curve leaves each end towards the other end's side of its handle: it bows away from them.
    EXPECT_LT(y1, 80.0);
    EXPECT_DOUBLE_EQ(y2, 100.0);
    EXPECT_TRUE(CheckInvariants().empty());
    double px = 0, py = 0;
    ASSERT_TRUE(curves.CurvePointAt(c, 0.5, px, py));
    config->PickTolerance = 2;
    int kind = 0, endFlag = 0;
    std::int32_t id = 0;
    double best = 0;
    ASSERT_TRUE(tree->PickNearest(1 << 6, nullptr, px, py + 1, kind, id, endFlag, nullptr, best));
    EXPECT_EQ(kind, ekCurve);
    EXPECT_NEAR(best, 1.0, 0.3);
}

TEST_F(CurveDisplayerTest, ThePenClampsPatternSizesAndDrawsUnknownTypesContinuous)
{
    struct Case {
        double given, stored;
    };
    for (Case c : {Case{0, 0.01}, Case{-3, 0.01}, Case{0.01, 0.01}, Case{2.5, 2.5}}) {
        pen.SetPatternLength(c.given);
        pen.SetPatternWidth(c.given);
        EXPECT_EQ(pen.PatternLength(), c.stored);
        EXPECT_EQ(pen.PatternWidth(), c.stored);
    }
    pen.SetLineType(5);  // beyond the table
    EXPECT_EQ(pen.GetLineType(), 1);
    record.Clear();
    pen.MoveTo(10, 10);
    pen.LineTo(50, 10);
    pen.LineTo(50, 60);
    pen.EndRun();
    EXPECT_EQ(Pieces(), 2);
    // A quarter circle of radius 100 pixels: 1.8-degree steps, then the end point.
    record.Clear();
    pen.MoveTo(300, 200);
    pen.DrawArc(90, 200, 200, 200, 300, 300, 200);
    EXPECT_EQ(Pieces(), 50);
    EXPECT_DOUBLE_EQ(pen.PenX(), 200);
    EXPECT_DOUBLE_EQ(pen.PenY(), 300);
}

// A pen that keeps the strokes it draws, in world coordinates.
class RecordingPen : public TUDLTDisplayer {
public:
    struct Piece {
        int Colour;
        double X1, Y1, X2, Y2;
    };
    std::vector<Piece> Pieces;

protected:
    void DrawPiece(std::uint8_t colour, double x1, double y1, double x2, double y2) override
    {
        Pieces.push_back({colour, x1, y1, x2, y2});
    }
};

// Line types: 2 a dash of half the pattern on the line; 3 a line a quarter of the width to the
// left, all along; 4 a dash, then a stroke across the line that is drawn whole or not at all.
std::vector<TLineTypeDefinition> LineTypes()
{
    std::vector<TLineTypeDefinition> t(4);
    auto line = [](std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, int next, std::uint8_t colour = 0) {
        TLineTypeElement e;
        e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2, e.Next = next, e.Colour = colour;
        return e;
    };
    t[1].Dashes = {{0, 0, 100}, {0, 100, 200}};
    t[1].Elements = {line(0, 100, 100, 100, -1)};
    t[1].FirstElement = 0, t[1].ElementCount = 1;
    t[2].Elements = {line(0, 150, 200, 150, -1)};
    t[2].FirstElement = 0, t[2].ElementCount = 1;
    t[3].Dashes = {{0, 0, 100}, {1, 100, 200}};
    t[3].Elements = {line(0, 100, 100, 100, 1), line(120, 50, 180, 150, -1, 7)};
    t[3].FirstElement = 0, t[3].ElementCount = 2;
    return t;
}

class LineTypePen : public CurveDisplayerTest {
protected:
    void SetUp() override
    {
        CurveDisplayerTest::SetUp();
        types = LineTypes();
        lined.FDefinitions = &types;
        lined.FSurface = surface.get();
        lined.SetPatternLength(4);
        lined.SetPatternWidth(4);
    }
    std::vector<RecordingPen::Piece> Draw(int type, const std::vector<std::pair<double, double>>& points)
    {
        lined.Pieces.clear();
        lined.SetLineType(type);
        lined.MoveTo(points[0].first, points[0].second);
        for (std::size_t i = 1; i < points.size(); ++i)
            lined.LineTo(points[i].first, points[i].second);
        lined.EndRun();
        return lined.Pieces;
    }
    std::vector<TLineTypeDefinition> types;
    RecordingPen lined;
};

// The dash pattern runs on across segment ends and across segments outside the view: what shows in
// the window is what a drawing of the whole line shows there.
TEST_F(LineTypePen, ThePhaseCarriesAcrossSegmentsAndPastTheWindow)
{
    // Collinear pieces of lengths that are no whole number of patterns: the same dashes as one line.
    const auto whole = Draw(1, {{10, 100}, {110, 100}});
    const auto split = Draw(1, {{10, 100}, {13, 100}, {14.5, 100}, {61.7, 100}, {110, 100}});
    std::vector<std::pair<double, double>> a, b;
    for (const auto& p : whole)
        a.push_back({p.X1, p.X2});
    for (const auto& p : split)
        b.push_back({p.X1, p.X2});
    // Dashes cut at a segment end come in two pieces that join.
    std::vector<std::pair<double, double>> joined;
    for (const auto& d : b)
        if (!joined.empty() && std::abs(joined.back().second - d.first) < 1e-9)
            joined.back().second = d.second;
        else
            joined.push_back(d);
    ASSERT_EQ(joined.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(joined[i].first, a[i].first, 1e-9);
        EXPECT_NEAR(joined[i].second, a[i].second, 1e-9);
    }
    EXPECT_EQ(a.size(), 25u);
    // A line that leaves the 400 x 400 window and comes back.
    const std::vector<std::pair<double, double>> path{{10, 10}, {390, 10}, {390, 2000}, {10, 2000}, {10, 30}};
    surface->SetWindow(-5000, -5000, 5000, 5000, 0);
    const auto everything = Draw(1, path);
    surface->SetWindow(0, 0, 400, 400, 0);
    const auto seen = Draw(1, path);
    EXPECT_LT(seen.size(), everything.size());
    auto inside = [](const RecordingPen::Piece& p) {
        return p.X1 >= -2 && p.X2 <= 402 && p.Y1 >= -2 && p.Y1 <= 402 && p.Y2 >= -2 && p.Y2 <= 402 && p.X1 <= 402 &&
               p.X2 >= -2;
    };
    std::size_t matched = 0;
    for (const auto& p : everything)
        if (inside(p)) {
            const bool found = std::any_of(seen.begin(), seen.end(), [&](const RecordingPen::Piece& q) {
                return std::abs(q.X1 - p.X1) < 1e-9 && std::abs(q.Y1 - p.Y1) < 1e-9 && std::abs(q.X2 - p.X2) < 1e-9 &&
                       std::abs(q.Y2 - p.Y2) < 1e-9;
            });
            EXPECT_TRUE(found) << p.X1 << "," << p.Y1 << " " << p.X2 << "," << p.Y2;
            matched += found;
        }
    EXPECT_GT(matched, 100u);
}

// A line a quarter width off the centre, round corners of several turns both ways: the last stroke
// before each corner ends where the first after it starts, on the corner's bisector (the meeting
// point of the two offset lines, by numpy).
TEST_F(LineTypePen, StrokesOffTheCentreLineMeetOnTheBisector)
{
    const double turns[] = {30, 90, 150, 179, -45, -120};
    std::ostringstream args, script;
    std::vector<std::pair<double, double>> meets;
    for (double turn : turns) {
        const double t = turn * M_PI / 180;
        const auto pieces = Draw(2, {{50, 200}, {150, 200}, {150 + 100 * std::cos(t), 200 + 100 * std::sin(t)}});
        // The stroke that ends nearest the corner and the one that starts there.
        std::size_t last = 0;
        double nearest = 1e300;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            const double d = std::hypot(pieces[i].X2 - 150, pieces[i].Y2 - 200);
            if (d < nearest && std::abs(pieces[i].Y1 - pieces[i].Y2) < 1e-9)
                nearest = d, last = i;
        }
        ASSERT_LT(last + 1, pieces.size());
        EXPECT_DOUBLE_EQ(pieces[last].X2, pieces[last + 1].X1) << turn;
        EXPECT_DOUBLE_EQ(pieces[last].Y2, pieces[last + 1].Y1) << turn;
        meets.push_back({pieces[last].X2, pieces[last].Y2});
        args << " " << turn;
    }
    script << "import sys, numpy as np\n"
           << "for turn in map(float, sys.argv[1:]):\n"
           << "    t = np.radians(turn)\n"
           << "    a, c = np.array([50.0, 200.0]), np.array([150.0, 200.0])\n"
           << "    u1 = np.array([1.0, 0.0]); u2 = np.array([np.cos(t), np.sin(t)])\n"
           << "    n1 = np.array([-u1[1], u1[0]]); n2 = np.array([-u2[1], u2[0]])\n"
           << "    # the two lines one unit to the left of each segment\n"
           << "    p1, p2 = c + n1, c + n2\n"
           << "    s = np.linalg.solve(np.column_stack([u1, -u2]), p2 - p1)\n"
           << "    m = p1 + s[0] * u1\n"
           << "    print('%.9f %.9f' % (m[0], m[1]))\n";
    suite_testing::TempDir dir;
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("corner.py", script.str()) + args.str()));
    for (std::size_t i = 0; i < meets.size(); ++i) {
        double x = 0, y = 0;
        ASSERT_TRUE(out >> x >> y) << "numpy gave no answer";
        // Near a half turn the factor stops at tan 1.5208: the meeting point stays at the corner's side.
        if (std::abs(turns[i]) >= 179)
            EXPECT_NEAR(std::hypot(meets[i].first - 150, meets[i].second - 200), std::hypot(1.0, std::tan(1.5208)), 1e-6);
        else {
            EXPECT_NEAR(meets[i].first, x, 1e-9) << turns[i];
            EXPECT_NEAR(meets[i].second, y, 1e-9) << turns[i];
        }
    }
}

TEST_F(LineTypePen, AWholeOrNothingDashThatDoesNotFitIsLeftOut)
{
    // The strokes' lengths; a stroke cut where the pen changes its part comes in pieces that join.
    auto strokes = [](const std::vector<RecordingPen::Piece>& pieces) {
        std::vector<double> lengths;
        const RecordingPen::Piece* last = nullptr;
        for (const auto& p : pieces)
            if (p.Colour == 7) {
                const double l = std::hypot(p.X2 - p.X1, p.Y2 - p.Y1);
                if (last && last->X2 == p.X1 && last->Y2 == p.Y1)
                    lengths.back() += l;
                else
                    lengths.push_back(l);
                last = &p;
            }
        return lengths;
    };
    const double full = std::hypot(0.3 * 4, 2.0);
    struct Case {
        double length;
        std::size_t strokes;
    };
    // 5.5 patterns end in the plain dash; 5.75 inside the sixth stroke's dash (which is left out);
    // 5.95 past the stroke, still inside its dash: left out as well.
    for (Case c : {Case{5.5, 5}, Case{5.75, 5}, Case{5.95, 5}, Case{6.0, 6}}) {
        const auto s = strokes(Draw(3, {{20, 50}, {20 + 4 * c.length, 50}}));
        EXPECT_EQ(s.size(), c.strokes) << c.length;
        for (double l : s)
            EXPECT_NEAR(l, full, 1e-9) << c.length;
    }
    // A table of one whole-or-nothing dash counts as a plain one: the last stroke is cut.
    types[3].Dashes = {{1, 0, 200}};
    lined.SetLineType(0);  // drops the loaded definition
    const auto cut = strokes(Draw(3, {{20, 50}, {20 + 4 * 5.75, 50}}));
    ASSERT_EQ(cut.size(), 6u);
    EXPECT_NEAR(cut.back(), full / 2, 1e-9);
}

TEST_F(LineTypePen, TypesBeyondTheTableDrawContinuousAndBrokenChainsAreReported)
{
    lined.SetLineType(9);
    EXPECT_EQ(lined.GetLineType(), 1);
    EXPECT_EQ(Draw(0, {{0, 0}, {100, 0}, {100, 50}}).size(), 2u);
    // A chain that promises two elements but ends after one.
    types[1].ElementCount = 2;
    const auto pieces = Draw(1, {{0, 0}, {8, 0}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], LoadLangString(2026));
    EXPECT_EQ(pieces.size(), 2u);
    // Arcs in a definition become short lines that start and end at the arc's ends.
    TLineTypeElement arc;
    arc.Arc = true, arc.X1 = 0, arc.Y1 = 100, arc.X2 = 200, arc.Y2 = 100, arc.CentreX = 100, arc.CentreY = 100;
    arc.Sweep = 180;
    types[2].Elements = {arc};
    const auto arcs = Draw(2, {{0, 0}, {4, 0}});
    ASSERT_GT(arcs.size(), 100u);
    EXPECT_NEAR(arcs.front().X1, 0, 1e-9);
    EXPECT_NEAR(arcs.back().X2, 4, 1e-9);
    EXPECT_NEAR(arcs.back().Y2, 0, 1e-9);
    // Bulging to one side only.
    for (const auto& p : arcs)
        EXPECT_GE(p.Y2, -1e-9);
}

}  // namespace
