// The triangle mesh: point in triangle, the plane's elevation, neighbour links from shared sides
// and the small geometry beneath them.
#include "road/display/TriangleMesh.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

struct TriMeshFixture {
    TTriangleMesh mesh;
    TTriVertex* V(double e, double n, double z) { return mesh.Vertices().NewVertex(e, n, z); }
    TTriangle* T(TTriVertex* a, TTriVertex* b, TTriVertex* c)
    {
        TTriangle* t = mesh.Triangles().NewTriangle(a, b, c);
        mesh.Triangles().Add(t);
        return t;
    }
};

TEST(TriangleMeshTest, ElevationAtIsThePlaneThroughTheVerticesAsNumpySolvesIt)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coord(-500, 500), height(-20, 80), weight(0.05, 1);
    struct Case {
        TPoint3 a, b, c;
        double e, n;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 60; ++i) {
        Case k{{coord(rng), coord(rng), height(rng)}, {coord(rng), coord(rng), height(rng)},
               {coord(rng), coord(rng), height(rng)}, 0, 0};
        // An interior point from positive barycentric weights.
        const double w1 = weight(rng), w2 = weight(rng), w3 = weight(rng), s = w1 + w2 + w3;
        k.e = (w1 * k.a.e + w2 * k.b.e + w3 * k.c.e) / s;
        k.n = (w1 * k.a.n + w2 * k.b.n + w3 * k.c.n) / s;
        cases.push_back(k);
    }
    std::ostringstream args;
    args.precision(17);
    for (const Case& k : cases)
        for (const TPoint3& p : {k.a, k.b, k.c}) args << " " << p.e << " " << p.n << " " << p.z;
    for (const Case& k : cases) args << " " << k.e << " " << k.n;
    const std::string script = "import sys, numpy as np\n"
                               "v = [float(x) for x in sys.argv[1:]]\n"
                               "m = len(v) // 11\n"
                               "for i in range(m):\n"
                               "    p = np.array(v[9 * i:9 * i + 9]).reshape(3, 3)\n"
                               "    e, n = v[9 * m + 2 * i], v[9 * m + 2 * i + 1]\n"
                               "    A = np.c_[p[:, 0], p[:, 1], np.ones(3)]\n"
                               "    c = np.linalg.solve(A, p[:, 2])\n"
                               "    print('%.12f' % (c[0] * e + c[1] * n + c[2]))\n";
    suite_testing::TempDir dir;
    std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("plane.py", script) + args.str()));
    for (const Case& k : cases) {
        double expected = 0;
        ASSERT_TRUE(out >> expected) << "numpy gave no answer";
        TriMeshFixture f;
        TTriangle* t = f.T(f.V(k.a.e, k.a.n, k.a.z), f.V(k.b.e, k.b.n, k.b.z), f.V(k.c.e, k.c.n, k.c.z));
        EXPECT_NEAR(t->ElevationAt(k.e, k.n), expected, 1e-6);
        EXPECT_TRUE(t->Contains(k.e, k.n));
        // The same triangle the other way round contains the same points.
        TTriangle* r = f.T(t->Vertex(1), t->Vertex(3), t->Vertex(2));
        EXPECT_TRUE(r->Contains(k.e, k.n));
        EXPECT_FALSE(t->Contains(k.e + 2000, k.n));
        EXPECT_FALSE(r->Contains(k.e + 2000, k.n));
    }
}

// Points outside have no elevation; a point on the line of constant east through a corner has the
// plane's (the two sides at that corner meet the line in one point, the third side gives the span).
TEST(TriangleMeshTest, PointsOutsideHaveNoElevationAndPointsInLineWithACornerHaveThePlanes)
{
    TriMeshFixture f;
    // The plane z = 10 + e; each corner in turn lies on the line e = its east.
    TTriangle* t = f.T(f.V(0, 0, 10), f.V(10, 5, 20), f.V(20, 0, 30));
    EXPECT_TRUE(IsNoValue(t->ElevationAt(10, -1)));     // beyond side V1-V3
    EXPECT_TRUE(IsNoValue(t->ElevationAt(30, 0)));      // beyond the triangle's east range
    EXPECT_TRUE(IsNoValue(t->ElevationAt(10, 6)));      // beyond V2 on its own line
    struct Case {
        double east, north;
    } const inside[] = {{10, 2}, {10, 5}, {10, 0}, {10.5, 2}, {0, 0}, {20, 0}};
    for (const Case& c : inside)
        EXPECT_DOUBLE_EQ(t->ElevationAt(c.east, c.north), 10 + c.east) << c.east << " " << c.north;
    // The corners in another order: the line through the first or the last corner.
    TTriangle* u = f.T(f.V(10, 5, 20), f.V(0, 0, 10), f.V(20, 0, 30));
    EXPECT_DOUBLE_EQ(u->ElevationAt(10, 2), 20);
    TTriangle* w = f.T(f.V(0, 0, 10), f.V(20, 0, 30), f.V(10, 5, 20));
    EXPECT_DOUBLE_EQ(w->ElevationAt(10, 2), 20);
    EXPECT_NE(static_cast<double>(NoValueMarker), 1e308);
}

TEST(TriangleMeshTest, InterpolationAcceptsAHairBeyondEitherEnd)
{
    struct Case {
        double x;
        bool value;
    } cases[] = {{-1e-10, true}, {-1e-8, false}, {1.0000000005, true}, {1.00000001, false}, {0.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(!IsNoValue(InterpolateAt(0, 10, 1, 20, c.x)), c.value);
    }
    EXPECT_TRUE(IsNoValue(InterpolateAt(3, 10, 3, 20, 3)));
    EXPECT_DOUBLE_EQ(InterpolateAt(0, 10, 1, 20, 0.25), 12.5);
}

TEST(TriangleMeshTest, BuildNeighboursLinksSharedSidesAndOnlyTheFirstPairOfAThreeWaySide)
{
    TriMeshFixture f;
    TTriVertex* a = f.V(0, 0, 0);
    TTriVertex* b = f.V(10, 0, 0);
    TTriVertex* c = f.V(5, 8, 0);
    TTriVertex* d = f.V(5, -8, 0);
    TTriVertex* e = f.V(5, 20, 0);
    TTriangle* t1 = f.T(a, b, c);  // side 1 is a-b
    TTriangle* t2 = f.T(b, a, d);  // side 1 is b-a
    TTriangle* t3 = f.T(a, e, b);  // side 3 is b-a: a third triangle on the same side
    f.mesh.BuildNeighbours();
    EXPECT_EQ(t1->Neighbour(1), t2);
    EXPECT_EQ(t2->Neighbour(1), t1);
    EXPECT_EQ(t3->Neighbour(3), nullptr);
    EXPECT_EQ(t1->Neighbour(2), nullptr);  // boundary sides
    EXPECT_EQ(t2->Neighbour(3), nullptr);
    EXPECT_TRUE(t1->HasOpenSide());
    for (int i = 0; i < f.mesh.Vertices().Count(); ++i) EXPECT_EQ(f.mesh.Vertices().Items(i)->Tag, 0);

    // An existing link is kept; a triangle with a missing corner is passed over.
    TTriangle* broken = f.T(a, nullptr, c);
    EXPECT_NO_THROW(f.mesh.BuildNeighbours());
    EXPECT_EQ(t1->Neighbour(1), t2);
    EXPECT_EQ(broken->Neighbour(1), nullptr);
}

TEST(TriangleMeshTest, CornersSidesAreasAndExtents)
{
    TriMeshFixture f;
    TTriVertex* a = f.V(0, 0, 0);
    TTriVertex* b = f.V(4, 0, 0);
    TTriVertex* c = f.V(0, 3, 0);
    TTriangle* t = f.T(a, b, a);
    EXPECT_EQ(t->IndexOfVertex(a), 1);  // the first of two corners
    EXPECT_EQ(t->IndexOfVertex(c), -1);
    TTriangle* u = f.T(a, b, c);
    EXPECT_EQ(u->SideIndex(a, b), 1);
    EXPECT_EQ(u->SideIndex(b, a), 1);
    EXPECT_EQ(u->SideIndex(c, b), 2);
    EXPECT_EQ(u->SideIndex(a, c), 3);
    TTriangle* same = f.T(b, c, a);
    EXPECT_EQ(f.mesh.Triangles().Smaller(u, same), same);  // equal areas: the second
    TTriangle* big = f.T(a, f.V(8, 0, 0), c);
    EXPECT_EQ(f.mesh.Triangles().Smaller(u, big), u);
    EXPECT_EQ(f.mesh.Triangles().Smaller(big, u), u);
    EXPECT_DOUBLE_EQ(TriangleArea3(VertexPoint(*a), VertexPoint(*b), VertexPoint(*c)), 6);

    TTriVertices empty;
    double v[6];
    empty.Extents(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v[0], 1e99);
    EXPECT_EQ(v[5], -1e99);
    f.mesh.Vertices().Extents(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[3], 8);
    EXPECT_EQ(v[4], 3);
    f.mesh.Clear();
    EXPECT_EQ(f.mesh.Triangles().Count(), 0);
    EXPECT_EQ(f.mesh.Vertices().Count(), 0);
}

}  // namespace
