// Contours of terrain model triangles: the levels a triangle spans, major levels and colours, the
// crossing points and the points where a contour continues, and the pieces drawn in a view.
#include "road/display/tests/DisplayTest.h"

#include "road/display/CorvaneTINModel.h"
#include "road/display/DQM.h"
#include "road/display/Mapdisp.h"
#include "road/display/TerrainContours.h"
#include "road/shell/units/RoadFormat.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

namespace {

// Starts each test from the contour settings of the C locale. LC_ALL is removed first because it
// would override LANG, and the settings are then built again from the environment.
class TerrainContoursTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        unsetenv("LC_ALL");
        setenv("LANG", "C", 1);
        InitTerrainDisplaySettings();
    }
    void TearDown() override
    {
        InitTerrainDisplaySettings();
        DisplayTest::TearDown();
    }
    // Makes a triangle through the model and adds it to the model's list, without linking it to
    // its neighbours; BuildNeighbours does that once the triangles are in.
    TCTMTriangle* Tri(TCorvaneTINModel& m, TTriVertex* a, TTriVertex* b, TTriVertex* c)
    {
        auto* t = static_cast<TCTMTriangle*>(m.Triangles().NewTriangle(a, b, c));
        m.Triangles().Add(t);
        return t;
    }
};

TEST_F(TerrainContoursTest, DefaultsFollowTheLocale)
{
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.ContourInterval, 0.5);
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.MajorInterval, 2.0);
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.UpperLimit, 5000);
    EXPECT_TRUE(TerrainDisplaySettings.ShowContours);
    EXPECT_FALSE(TerrainDisplaySettings.FillTriangles);
    setenv("LANG", "en_US.UTF-8", 1);
    InitTerrainDisplaySettings();
    const double foot = static_cast<double>(DistanceUnitFactor(7));
    // The US survey foot is 1200/3937 m, about 0.3048006, which a tolerance of 1e-11 tells apart
    // from 0.3048. The defaults then are whole feet: 1, 5 and 10000.
    EXPECT_NEAR(foot, 1200.0 / 3937, 1e-11);
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.ContourInterval, foot);
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.MajorInterval, 5 * foot);
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.UpperLimit, 10000 * foot);
    EXPECT_EQ(TerrainDisplaySettings.LowerLimit, 0);
    setenv("LC_ALL", "en_GB.UTF-8", 1);  // LC_ALL wins over LANG
    InitTerrainDisplaySettings();
    EXPECT_DOUBLE_EQ(TerrainDisplaySettings.ContourInterval, 0.5);
    unsetenv("LC_ALL");
}

TEST_F(TerrainContoursTest, LevelRangesMajorLevelsAndColours)
{
    // Each row gives three corner heights, the limits, and the expected first, last and first
    // major level, at the default intervals 0.5 and 2. In the first row heights 0.2 to 3.1 hold
    // the levels 0.5 to 3.0. In the third, -1.3 / 0.5 = -2.6 is cut to -2, level -1.0, and -0.2 /
    // 0.5 = -0.4 to 0, which puts the last level above the triangle. In the last row first exceeds
    // last, so a loop from one to the other does nothing.
    struct Case {
        double z1, z2, z3, lower, upper;
        double first, last, major;
    } cases[] = {
        {0.2, 1.7, 3.1, -1e100, 1e100, 0.5, 3.0, 2.0},
        {1.0005, 1.7, 2.9995, -1e100, 1e100, 1.0, 3.0, 2.0},  // within 0.001 of a level counts
        {-1.3, -0.2, -0.9, -1e100, 1e100, -1.0, 0.0, 0.0},    // trunc rounds toward zero
        {0.2, 1.7, 3.1, 1.2, 2.6, 1.5, 2.5, 2.0},             // the limits cut the range
        {10, 12, 14, 0, 5, 1e20, -1e20, 1e20},                // wholly above the upper limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z1);
        const TTriVertex a(0, 0, c.z1), b(1, 0, c.z2), d(0, 1, c.z3);
        const TContourLevels r = ContourLevelRange(a, b, d, c.lower, c.upper);
        EXPECT_NEAR(r.First, c.first, 1e-12);
        EXPECT_NEAR(r.Last, c.last, 1e-12);
        EXPECT_NEAR(r.FirstMajor, c.major, 1e-12);
    }
    EXPECT_TRUE(IsMajorLevel(2, 2, 2));
    // Multiples of the interval 2 are major; a level off by 0.00005 still counts, while 4.5 and 3
    // lie between.
    EXPECT_TRUE(IsMajorLevel(2, 2, 8.00005));
    EXPECT_FALSE(IsMajorLevel(2, 2, 4.5));
    EXPECT_FALSE(IsMajorLevel(2, 2, 3));
    EXPECT_EQ(ContourPen(false, -0.5).Colour, 12);
    // A level a hair below zero gets the colour of zero, so a rounding error does not turn the
    // zero contour into a negative one.
    EXPECT_EQ(ContourPen(false, -0.00005).Colour, 11);
    EXPECT_EQ(ContourPen(false, 0).Colour, 11);
    EXPECT_EQ(ContourPen(true, -2).Colour, 9);
    EXPECT_EQ(ContourPen(true, 4).Colour, 9);
}

// Compares the crossings of 80 random triangles with those numpy computes in one run, one output
// line per triangle in the same order.
TEST_F(TerrainContoursTest, CrossingPointsAreWherePlaneAndSidesMeetAsNumpyFindsThem)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-50, 50), height(-5, 15), frac(0.05, 0.95);
    struct Case {
        double v[9];
        double z;
    };
    std::vector<Case> cases;
    while (cases.size() < 80) {
        Case c{};
        // Corners lie in v as east, north, height, so the indices 2, 5 and 8 hold heights.
        for (int i = 0; i < 9; ++i) c.v[i] = i % 3 == 2 ? height(rng) : coord(rng);
        const double lo = std::min({c.v[2], c.v[5], c.v[8]}), hi = std::max({c.v[2], c.v[5], c.v[8]});
        c.z = lo + frac(rng) * (hi - lo);
        // Levels close to a corner are drawn again: TriangleContourSegment lowers a level that
        // passes through a vertex, and the script does not.
        if (std::fabs(c.z - c.v[2]) < 0.01 || std::fabs(c.z - c.v[5]) < 0.01 || std::fabs(c.z - c.v[8]) < 0.01)
            continue;
        cases.push_back(c);
    }
    std::ostringstream args;
    // With 17 digits a double survives the trip through text unchanged.
    args.precision(17);
    for (const Case& c : cases) {
        for (double x : c.v) args << " " << x;
        args << " " << c.z;
    }
    // Points (e, n, z) per vertex; the level's points on the sides it crosses, in side order.
    const std::string script = "import sys, numpy as np\n"
                               "v = np.array([float(x) for x in sys.argv[1:]]).reshape(-1, 10)\n"
                               "for row in v:\n"
                               "    p, z = row[:9].reshape(3, 3), row[9]\n"
                               "    out = []\n"
                               "    for k in range(3):\n"
                               "        a, b = p[k], p[(k + 1) % 3]\n"
                               "        if min(a[2], b[2]) < z < max(a[2], b[2]):\n"
                               "            t = np.interp(z, sorted([a[2], b[2]]), [0, 1])\n"
                               "            lo, hi = (a, b) if a[2] < b[2] else (b, a)\n"
                               "            q = lo + t * (hi - lo)\n"
                               "            out += ['%.12f %.12f' % (q[0], q[1])]\n"
                               "    print(' '.join(out))\n";
    suite_testing::TempDir dir;
    std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("cross.py", script) + args.str()));
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(out, line)) << "numpy gave no answer";
        std::istringstream ls(line);
        // A level strictly between the lowest and highest corner, and at none of them, crosses
        // exactly two sides, hence four numbers.
        double e1, n1, e2, n2;
        ASSERT_TRUE(ls >> e1 >> n1 >> e2 >> n2) << line;
        TCorvaneTINModel m;
        auto* a = m.Vertices().NewVertex(c.v[0], c.v[1], c.v[2]);
        auto* b = m.Vertices().NewVertex(c.v[3], c.v[4], c.v[5]);
        auto* d = m.Vertices().NewVertex(c.v[6], c.v[7], c.v[8]);
        TCTMTriangle* t = Tri(m, a, b, d);
        TSideCrossing p, q;
        // p is the crossing on the side that comes first and q the other, the order in which the
        // script prints them.
        ASSERT_TRUE(TriangleContourSegment(*t, c.z, p, q));
        EXPECT_NEAR(p.Point.East, e1, 1e-9);
        EXPECT_NEAR(p.Point.North, n1, 1e-9);
        EXPECT_NEAR(q.Point.East, e2, 1e-9);
        EXPECT_NEAR(q.Point.North, n2, 1e-9);
        // No neighbours: the curve ends at the crossings.
        EXPECT_EQ(p.Beyond.East, p.Point.East);
        EXPECT_EQ(q.Beyond.North, q.Point.North);
    }
}

TEST_F(TerrainContoursTest, TheContourContinuesIntoTheNeighbourAndLevelsAtVerticesAreLowered)
{
    // Elevation = east: contours run north-south.
    TCorvaneTINModel m;
    auto* a = m.Vertices().NewVertex(0, 0, 0);
    auto* b = m.Vertices().NewVertex(10, 0, 10);
    auto* c = m.Vertices().NewVertex(0, 10, 0);
    auto* d = m.Vertices().NewVertex(10, 10, 10);
    TCTMTriangle* t1 = Tri(m, a, b, c);  // side 2 b-c is shared
    TCTMTriangle* t2 = Tri(m, c, b, d);
    m.BuildNeighbours();
    // Neighbour counts sides from 1, while NeighbourNumber counts from 0: its index 1 is this same
    // side 2.
    ASSERT_EQ(t1->Neighbour(2), t2);
    TSideCrossing p, q;
    ASSERT_TRUE(TriangleContourSegment(*t1, 3, p, q));
    // Side 1 (a-b) at east 3, side 2 (b-c) at east 3, north 7; beyond side 2 the contour runs on
    // through the neighbour and leaves it through its side c-d at north 10.
    EXPECT_NEAR(p.Point.East, 3, 1e-12);
    EXPECT_NEAR(p.Point.North, 0, 1e-12);
    EXPECT_NEAR(q.Point.East, 3, 1e-12);
    EXPECT_NEAR(q.Point.North, 7, 1e-12);
    EXPECT_NEAR(q.Beyond.East, 3, 1e-12);
    EXPECT_NEAR(q.Beyond.North, 10, 1e-12);
    EXPECT_EQ(p.Beyond.North, p.Point.North);  // side 1 has no neighbour
    // A stored number of -1 ends the curve even where a link exists.
    t1->NeighbourNumber[1] = -1;
    ASSERT_TRUE(TriangleContourSegment(*t1, 3, p, q));
    EXPECT_EQ(q.Beyond.North, q.Point.North);

    // A level through a vertex is traced 0.0001 lower; a flat triangle at a level draws nothing.
    auto* e = m.Vertices().NewVertex(5, -5, 5);
    TCTMTriangle* t3 = Tri(m, a, e, b);
    // The height equals the east coordinate along all three sides, so a single step puts the
    // crossing of a-e at 4.9999 and a second at 4.9998; the bounds admit both.
    ASSERT_TRUE(TriangleContourSegment(*t3, 5, p, q));
    // Lowered in steps of 0.0001 until clear of the vertex (rounding may take a second step).
    EXPECT_LT(p.Point.East, 5 - 0.00009);
    EXPECT_GT(p.Point.East, 5 - 0.00025);
    auto* f1 = m.Vertices().NewVertex(0, 0, 2);
    auto* f2 = m.Vertices().NewVertex(1, 0, 2);
    auto* f3 = m.Vertices().NewVertex(0, 1, 2);
    TCTMTriangle* flat = Tri(m, f1, f2, f3);
    // Once lowered, the level 2 lies below all three corners and crosses no side.
    EXPECT_FALSE(TriangleContourSegment(*flat, 2, p, q));
}

TEST_F(TerrainContoursTest, EachLevelIsDrawnInTheCurrentViewWithItsColour)
{
    RecordingCanvas record;
    auto surface = MakeSurface(200, 200, -10, -10, 30, 30);
    // Batch drawing with a canvas set sends the output to the recorder, where each traced level
    // shows as one polyline call.
    surface->BatchDrawing = true;
    surface->DrawCanvas = &record.canvas;
    TMapDisplay display(nullptr);
    display.SetMapView(surface.get());
    TDQM model(surface.get(), &display);
    TCorvaneTINModel m;
    // Heights from -0.7 to 2.2 hold six levels of the interval 0.5, on both sides of zero.
    auto* a = m.Vertices().NewVertex(0, 0, -0.7);
    auto* b = m.Vertices().NewVertex(20, 0, 2.2);
    auto* c = m.Vertices().NewVertex(0, 20, 0.1);
    TCTMTriangle* t = Tri(m, a, b, c);
    record.Clear();
    DrawTriangleContours(model, *t, -1e100, 1e100, 4);
    // Levels -0.5 (minor, below zero), 0 (major), 0.5, 1, 1.5 (minor) and 2 (major).
    const auto lines = record.Of("Polyline");
    ASSERT_EQ(lines.size(), 6u);
    const int colours[] = {12, 9, 11, 11, 11, 9};
    for (int i = 0; i < 6; ++i) {
        // Colour numbers count from 1 and PlanColours from 0.
        const std::string pen = "pen=solid/1/" + gdi::DescribeColour(PlanColours[static_cast<std::size_t>(colours[i] - 1)]);
        EXPECT_NE(lines[static_cast<std::size_t>(i)].find(pen), std::string::npos) << lines[static_cast<std::size_t>(i)];
    }
    record.Clear();
    DrawTriangleContours(model, *t, 0.2, 1.2, 4);  // 0.5 and 1
    EXPECT_EQ(record.Of("Polyline").size(), 2u);
    record.Clear();
    // The lower limit 5 is above the highest corner, 2.2, so no level is left.
    DrawTriangleContours(model, *t, 5, 10, 4);
    EXPECT_TRUE(record.Of("Polyline").empty());
}

}  // namespace
