// Arc and angle routines, and the small geometry and screen utilities of the display code.
#include "road/display/tests/DisplayTest.h"

#include "road/display/ArcRoutines.h"
#include "road/display/DisplaySeams.h"
#include "road/display/DisplayUtils.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// The code under test keeps process-wide state: the display seams, the cursor stack, the
// remembered setting and the screen's cursor. Teardown puts all four back before the base class
// tears down, so a test may leave a seam set or the stack filled without changing the result of
// the next one.
class ArcRoutinesTest : public DisplayTest {
protected:
    void TearDown() override
    {
        DisplaySeams() = TDisplaySeams();
        ResetCursorStack();
        ResetSetting1417();
        Screen()->Cursor = crDefault;
        DisplayTest::TearDown();
    }
};

constexpr double kDeg = M_PI / 180;

TEST_F(ArcRoutinesTest, ArcExtentsMatchADenselySampledArc)
{
    // The two flags pick the direction together: the arc runs clockwise when they are equal and
    // counter-clockwise when they differ, so a mirrored view reverses a given turning.
    struct Case {
        double start, end; // degrees, counter-clockwise from east
        bool turning, agree;
    };
    std::vector<Case> cases;
    // Eighty cases: four starts, five ends and both values of each flag. No start equals an end,
    // so the sweep is neither empty nor a whole turn. From 290 to 10 degrees the counter-clockwise
    // arc crosses 0, where a plain comparison of the angles would fail.
    for (double start : {20.0, 110.0, 200.0, 290.0})
        for (double end : {50.0, 140.0, 230.0, 320.0, 10.0})
            for (bool turning : {false, true})
                for (bool agree : {true, false})
                    cases.push_back({start, end, turning, agree});
    const double cx = 1000.5, cy = -250.25, r = 37.5;
    std::ostringstream args;
    args.precision(17);
    for (const Case& c : cases)
        args << " " << c.start << " " << c.end << " " << ((c.agree ? c.turning : !c.turning) ? 1 : 0);
    std::ostringstream script;
    // 400001 samples put neighbours at most about 1.6e-5 radians apart, so an extreme lying
    // between two samples is missed by about 1e-9 at this radius, far inside the 1e-6 allowed
    // below. Seventeen digits carry the doubles into the script unchanged.
    script.precision(17);
    // The arc runs clockwise (the angle falls) or counter-clockwise from start to end.
    script << "import sys, numpy as np\n"
           << "v = [float(x) for x in sys.argv[1:]]\n"
           << "for i in range(0, len(v), 3):\n"
           << "    a0, a1, cw = np.radians(v[i]), np.radians(v[i + 1]), v[i + 2] == 1\n"
           << "    sweep = np.mod(a0 - a1, 2 * np.pi) if cw else np.mod(a1 - a0, 2 * np.pi)\n"
           << "    t = np.linspace(0, sweep, 400001)\n"
           << "    a = a0 - t if cw else a0 + t\n"
           << "    x = " << cx << " + " << r << " * np.cos(a)\n"
           << "    y = " << cy << " + " << r << " * np.sin(a)\n"
           << "    print('%.9f %.9f %.9f %.9f' % (x.min(), y.min(), x.max(), y.max()))\n";
    suite_testing::TempDir dir;
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("arcs.py", script.str()) + args.str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end) + (c.turning ? " turning" : "") +
                     (c.agree ? "" : " mirrored"));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(out >> x1 >> y1 >> x2 >> y2) << "numpy gave no answer";
        const double sx = cx + r * std::cos(c.start * kDeg), sy = cy + r * std::sin(c.start * kDeg);
        const double ex = cx + r * std::cos(c.end * kDeg), ey = cy + r * std::sin(c.end * kDeg);
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        ArcExtents(c.turning, c.agree, minX, minY, maxX, maxY, cx, cy, sx, sy, ex, ey);
        EXPECT_NEAR(minX, x1, 1e-6);
        EXPECT_NEAR(minY, y1, 1e-6);
        EXPECT_NEAR(maxX, x2, 1e-6);
        EXPECT_NEAR(maxY, y2, 1e-6);
        EXPECT_TRUE(PointOnArc(c.turning, c.agree, sx, sy, cx, cy, sx, sy, ex, ey));
        EXPECT_TRUE(PointOnArc(c.turning, c.agree, ex, ey, cx, cy, sx, sy, ex, ey));
    }
}

TEST_F(ArcRoutinesTest, AHalfCircleThroughNorthHasTheNorthExtremeOnly)
{
    // East (10, 0) to west (-10, 0) about the origin, counter-clockwise: through north.
    EXPECT_TRUE(PointOnArc(false, true, 0, 10, 0, 0, 10, 0, -10, 0));
    EXPECT_FALSE(PointOnArc(false, true, 0, -10, 0, 0, 10, 0, -10, 0));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The extents are the two ends widened by the compass extremes the arc passes: north raises
    // the top to 10, while the bottom stays at the ends' own 0.
    ArcExtents(false, true, x1, y1, x2, y2, 0, 0, 10, 0, -10, 0);
    EXPECT_EQ(y2, 10);
    EXPECT_EQ(y1, 0);
    // Turning, or on a mirrored view, the same ends go through south.
    ArcExtents(true, true, x1, y1, x2, y2, 0, 0, 10, 0, -10, 0);
    EXPECT_EQ(y1, -10);
    ArcExtents(false, false, x1, y1, x2, y2, 0, 0, 10, 0, -10, 0);
    EXPECT_EQ(y1, -10);
}

TEST_F(ArcRoutinesTest, AnglesAndPackers)
{
    // End minus start is brought into one turn: pi/2 - 3pi/2 = -pi becomes pi. Equal angles give
    // 0, not 2 pi.
    EXPECT_DOUBLE_EQ(AngleFromTo(3 * M_PI / 2, M_PI / 2), M_PI);
    EXPECT_DOUBLE_EQ(AngleFromTo(1.25, 1.25), 0);
    EXPECT_DOUBLE_EQ(AngleFromTo(0.5, 2), 1.5);
    // From north (bearing 0) to east (bearing pi / 2) about the origin.
    EXPECT_NEAR(SweepAngle(true, 0, 0, 0, 10, 10, 0), -M_PI / 2, 1e-12);
    EXPECT_NEAR(SweepAngle(false, 0, 0, 0, 10, 10, 0), 3 * M_PI / 2, 1e-12);
    std::uint16_t word = 0;
    // The four bytes, lowest first, land at bits 0, 4, 6 and 7, so this gives 2 + 64 = 66. The
    // second call starts from 66 and ends without its bits 1 and 6: packing replaces the word. A
    // third byte of 2 reaches bit 7, where the top byte also goes.
    PackTextLayout(word, 0x00010002);
    EXPECT_EQ(word, 66);
    PackTextLayout(word, 0x01020304);
    EXPECT_EQ(word, 0x04 | (0x03 << 4) | (0x02 << 6) | (0x01 << 7));
    double a = 0, b = 0;
    ScalePair(a, b, 2, 3, 10);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 20);
}

TEST_F(ArcRoutinesTest, SwappedAxesAndAnnotationPoints)
{
    // Apart from 0 and pi/2, which come back unchanged, the result is pi/2 minus the angle, give
    // or take a turn: 135 degrees gives -45, returned as 315, while -30 gives 120, returned as
    // -240.
    const std::pair<double, double> cases[] = {{M_PI / 6, M_PI / 3},
                                               {0, 0},
                                               {M_PI / 2, M_PI / 2},
                                               {-M_PI / 6, 2 * M_PI / 3 - 6.283185308},
                                               {3 * M_PI / 4, 7 * M_PI / 4}};
    for (const auto& [in, out] : cases) {
        double angle = in;
        SwapAngleAxes(angle);
        EXPECT_NEAR(angle, out, 1e-9) << in;
    }
    double u = 0, v = 0;
    TransformAnnotationPoint(true, 1, 1, 0, 5, 5, 7, 9, u, v);
    EXPECT_DOUBLE_EQ(u, 7);
    EXPECT_DOUBLE_EQ(v, 9);
    TransformAnnotationPoint(true, 1, -1, M_PI / 2, 0, 0, 1, 0, u, v);
    EXPECT_NEAR(u, 0, 1e-12);
    EXPECT_NEAR(v, 1, 1e-12);
    // Not absolute: the global rotation (90 degrees) is added, then the axes are swapped.
    DisplaySeams().AnnotationRotation = [] { return 90.0; };
    TransformAnnotationPoint(false, 1, 1, M_PI / 6, 0, 0, 1, 0, u, v);
    // The shortened degree factor is needed: M_PI / 180 would shift the sum by about 5e-12, more
    // than the 1e-12 allowed below. 30 + 90 degrees swaps to -30 (or 330), so u is about 0.866 and
    // v about 0.5.
    double turned = M_PI / 6 + 90 * 0.01745329252;
    SwapAngleAxes(turned);
    EXPECT_NEAR(u, std::cos(turned), 1e-12);
    EXPECT_NEAR(v, -std::sin(turned), 1e-12);
}

TEST_F(ArcRoutinesTest, CursorStack)
{
    Screen()->Cursor = crCross;
    // A push saves the current cursor before its kind picks the new one, so these three save
    // cross, default and hourglass, and the pops give them back in reverse.
    PushCursor(1);
    EXPECT_EQ(Screen()->Cursor, crDefault);
    PushCursor(2);
    EXPECT_EQ(Screen()->Cursor, crHourGlass);
    PushCursor(5);
    EXPECT_EQ(Screen()->Cursor, crHourGlass) << "kinds from 3 leave the cursor";
    PopCursor();
    PopCursor();
    EXPECT_EQ(Screen()->Cursor, crDefault);
    PopCursor();
    EXPECT_EQ(Screen()->Cursor, crCross);
    PopCursor(); // empty: nothing
    EXPECT_EQ(Screen()->Cursor, crCross);

    // A 41st push replaces the 40th saved cursor.
    for (int i = 0; i < 40; ++i) {
        // The stack is empty before this loop, so it fills all 40 places with -100 to -139. The
        // next push overwrites -139 with the hand; the first pop returns the hand and the second
        // -138.
        Screen()->Cursor = -100 - i;
        PushCursor(3);
    }
    Screen()->Cursor = crHandPoint;
    PushCursor(0);
    EXPECT_EQ(CursorStackDepth(), 40);
    PopCursor();
    EXPECT_EQ(Screen()->Cursor, crHandPoint);
    PopCursor();
    EXPECT_EQ(Screen()->Cursor, -138);
}

TEST_F(ArcRoutinesTest, PairsRectanglesAndValues)
{
    double a = 5, b = 2;
    OrderPair(a, b);
    EXPECT_EQ(a, 2);
    double n = 1e308, m = 3;
    OrderPair(n, m);
    EXPECT_EQ(n, 1e308) << "a pair with the null value stays";
    EXPECT_TRUE(RectanglesOverlap(0, 0, 10, 10, 10, 0, 20, 10)) << "a shared edge";
    EXPECT_TRUE(RectanglesOverlap(10, 10, 0, 0, 5, 5, 6, 6));
    EXPECT_FALSE(RectanglesOverlap(0, 0, 10, 10, 10.01, 0, 20, 10));
    EXPECT_EQ(HiWordOf(0x8001FFFEu), 0x8001);
    EXPECT_EQ(LoWordOf(0x8001FFFEu), 0xFFFE);
    EXPECT_EQ(ArrangementOf(0x0107), 3);
    std::uint8_t record[169];
    // The filler makes an unwritten byte show. A sum of unsigned bytes is 0 only when each of them
    // is 0, so one check covers four.
    std::memset(record, 0xEE, sizeof record);
    InitRoadRecord169(record);
    EXPECT_EQ(record[57], 1);
    EXPECT_EQ(record[0] + record[56] + record[58] + record[168], 0);
    const char x[] = "abcd", y[] = "abce";
    EXPECT_TRUE(SameBytes(x, y, 3));
    EXPECT_FALSE(SameBytes(x, y, 4));
    DisplayCounters().second = 5;
    ClearDisplayCounters();
    EXPECT_EQ(DisplayCounters().second, 0);

    EXPECT_FALSE(Setting1417On());
    WriteSysDatInteger(1417, 1);
    EXPECT_FALSE(Setting1417On()) << "read once, then remembered";
    ResetSetting1417();
    EXPECT_TRUE(Setting1417On());
}

} // namespace
