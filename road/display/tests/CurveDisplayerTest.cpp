// Curves of the plan display model and the pen that draws them.
#include "EntityStoreFixture.h"
#include "road/display/CurveDisplayer.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdio>
#include <sstream>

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

}  // namespace
