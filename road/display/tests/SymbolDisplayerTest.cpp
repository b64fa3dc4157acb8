// The point symbol displayer: placements against the similarity and affine maps of numpy, the
// pairs of calls of a two-point symbol, the dot, and arcs as chords.
#include "road/display/tests/DisplayTest.h"

#include "road/display/SymbolDisplayer.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

class SymbolDisplayer : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(CreateSymbolAndPatternTables());
        const std::string file = "h\nh\nS DOT\n1\n50 50\n1\nA 53 50 53 50 50 50 360\n-\n"
                                 "S TWO\n2\n10 20\n110 60\n1\nL 10 20 110 60\n-\n"
                                 "S THREE\n3\n0 0\n100 0\n30 100\n1\nA 100 50 50 100 50 50 -100\n-\n";
        ASSERT_EQ(3, LoadSymbolFile(dir.write("SYMBOLS.DAT", file)).Loaded);
        surface = MakeSurface(400, 400, 0, 0, 400, 400);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
        SymbolDrawAbort() = false;
    }
    void TearDown() override
    {
        FreeSymbolsAndPatterns();
        DisplayTest::TearDown();
    }
    suite_testing::TempDir dir;
    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
};

TEST_F(SymbolDisplayer, PlacementsAgreeWithNumpy)
{
    TSymbolRec two{}, three{};
    GetSymbol(2, two);
    GetSymbol(3, three);
    const double p2x[3] = {150.5, 90.25, 0}, p2y[3] = {-20, 60.75, 0};
    const double p3x[3] = {10, 60, 25}, p3y[3] = {5, 35, 80};
    const TSymbolPlacement a = ComputeSymbolPlacement(two, 0, 0, p2x, p2y, 1);
    const TSymbolPlacement b = ComputeSymbolPlacement(three, 0, 0, p3x, p3y, 1);
    EXPECT_TRUE(a.Conformal);
    EXPECT_FALSE(b.Conformal);
    const double grid[][2] = {{0, 0}, {190, 0}, {17, 133}, {95, 95}, {-40, 220}};
    std::ostringstream script;
    script.precision(17);
    // The similarity that takes the reference points of TWO onto its points, as complex numbers,
    // and the affine map that takes the three reference points of THREE onto its three points.
    script << "import numpy as np\n"
           << "r1, r2 = complex(10, 20), complex(110, 60)\n"
           << "q1, q2 = complex(" << p2x[0] << "," << p2y[0] << "), complex(" << p2x[1] << "," << p2y[1] << ")\n"
           << "R = np.array([[0, 0, 1], [100, 0, 1], [30, 100, 1]], float)\n"
           << "Q = np.array([[" << p3x[0] << "," << p3y[0] << "], [" << p3x[1] << "," << p3y[1] << "], [" << p3x[2]
           << "," << p3y[2] << "]])\n"
           << "M = np.linalg.solve(R, Q)\n"
           << "for u, v in [(0, 0), (190, 0), (17, 133), (95, 95), (-40, 220)]:\n"
           << "    z = q1 + (complex(u, v) - r1) * (q2 - q1) / (r2 - r1)\n"
           << "    w = np.array([u, v, 1.0]) @ M\n"
           << "    print('%.12f %.12f %.12f %.12f' % (z.real, z.imag, w[0], w[1]))\n";
    std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("maps.py", script.str())));
    for (const auto& g : grid) {
        double zx, zy, wx, wy;
        ASSERT_TRUE(out >> zx >> zy >> wx >> wy) << "numpy gave no answer";
        double x, y;
        a.Map(g[0], g[1], x, y);
        EXPECT_NEAR(zx, x, 1e-9);
        EXPECT_NEAR(zy, y, 1e-9);
        b.Map(g[0], g[1], x, y);
        EXPECT_NEAR(wx, x, 1e-9);
        EXPECT_NEAR(wy, y, 1e-9);
    }
    // Coinciding points: the size, no rotation.
    const double same[3] = {5, 5, 5};
    const TSymbolPlacement c = ComputeSymbolPlacement(two, 95, 0, same, same, 1);
    EXPECT_DOUBLE_EQ(0.5, c.K);
    EXPECT_EQ(1, c.RotCos);
}

TEST_F(SymbolDisplayer, PairsDotsAndChords)
{
    TSymbolDisplayer d(surface.get());
    d.SetSymbol(1);
    d.Size = 20;
    d.SetSymbol(1);
    EXPECT_EQ(0, d.Size);
    d.DrawSymbolAt(0, 0, 100, 100);
    EXPECT_EQ(1u, record.Of("FillRect").size());  // the dot mark
    EXPECT_TRUE(record.Of("Polyline").empty());

    // A two-point symbol draws on every second call.
    record.Clear();
    d.SetSymbol(2);
    d.DrawSymbolAt(7, 0, 100, 100);
    EXPECT_TRUE(record.Of("Polyline").empty());
    d.DrawSymbolAt(8, 0, 200, 150);
    EXPECT_EQ(1u, record.Of("Polyline").size());
    d.DrawSymbolAt(9, 0, 10, 10);
    EXPECT_EQ(1u, record.Of("Polyline").size());
    TSymbolRec two{};
    GetSymbol(2, two);
    EXPECT_EQ(2, two.Loaded);  // waiting for the second point
    std::int32_t slot = 0;
    std::memcpy(&slot, two.Reserved, 4);
    EXPECT_EQ(9, slot);

    // An arc of 100 degrees through a sheared three-point symbol: 33 chords of 3 degrees and one of 1.
    record.Clear();
    d.SetSymbol(3);
    d.DrawSymbolAt(0, 0, 100, 100);
    d.DrawSymbolAt(0, 0, 250, 100);
    EXPECT_TRUE(record.Of("Polyline").empty());
    d.DrawSymbolAt(0, 0, 160, 240);
    EXPECT_EQ(34u, record.Of("Polyline").size());
    EXPECT_TRUE(record.Of("Arc").empty());
    // A conformal placement (two points; a third point always shears) whose arc lies inside the
    // window uses the arc primitive.
    record.Clear();
    TSymbolRec three{};
    GetSymbol(3, three);
    three.PointCount = 2;
    three.Loaded = 1;
    PutSymbol(3, three);
    d.DrawSymbolAt(0, 0, 100, 100);
    d.DrawSymbolAt(0, 0, 200, 100);
    EXPECT_EQ(1u, record.Of("Arc").size());
    EXPECT_TRUE(record.Of("Polyline").empty());
    // Aborted: nothing.
    record.Clear();
    SymbolDrawAbort() = true;
    for (int i = 0; i < 3; ++i) d.DrawSymbolAt(0, 0, 100 + 50 * i, 100 + 30 * (i == 2));
    EXPECT_TRUE(record.Of("Polyline").empty());
}

}  // namespace
