// The files of a ground surface: COORD in both record sizes, BKPTS, DSTRI and TRIAN, every load
// failure, and the triangle geometry the section computation and the cursor read-out ask for.
#include "road/display/tests/DisplayTest.h"

#include "road/display/DQM.h"
#include "road/display/DQMgraph.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/DisplayUtils.h"
#include "road/display/Mapdisp.h"
#include "road/display/QuadTree.h"
#include "road/display/SurfaceFiles.h"
#include "road/display/SurfaceManager.h"
#include "road/display/ViewSurface.h"
#include "road/roaddata/RoadDataSeams.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/PellamState.h"
#include "road/shell/TraceFile.h"
#include "road/shell/units/NetFind.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace {

struct SurfacePoint {
    std::int32_t number;
    double north, east, z;
};

// A packed field by value (gtest binds references).
template <class T> T Value(T v) { return v; }

template <class T> void Put(std::string& s, std::size_t at, T v) { std::memcpy(&s[at], &v, sizeof v); }

std::string CoordFile(int version, const std::vector<SurfacePoint>& pts)
{
    const std::size_t rec = version == 1 ? 33 : 54;
    std::string s((pts.size() + 2) * rec, '\0');
    Put<std::int16_t>(s, 1, static_cast<std::int16_t>(version));
    Put<std::int32_t>(s, 3, static_cast<std::int32_t>(pts.size()));
    Put(s, 7, 0.0), Put(s, 15, 0.0), Put(s, rec + 1, 100.0), Put(s, rec + 9, 100.0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const std::size_t at = (i + 2) * rec + 1;
        Put(s, at, pts[i].number), Put(s, at + 8, pts[i].north), Put(s, at + 16, pts[i].east), Put(s, at + 24, pts[i].z);
        if (rec == 54) s[at + 40] = '\x55';  // the version 2 tail is not read
    }
    return s;
}

std::string BreakFile(const std::vector<SurfacePoint>& pts, int version = 1)
{
    std::string s((pts.size() + 1) * 33, '\0');
    Put<std::int16_t>(s, 1, static_cast<std::int16_t>(version));
    Put<std::int32_t>(s, 3, static_cast<std::int32_t>(pts.size()));
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const std::size_t at = (i + 1) * 33 + 1;
        Put(s, at, pts[i].number), Put(s, at + 8, pts[i].north), Put(s, at + 16, pts[i].east), Put(s, at + 24, pts[i].z);
    }
    return s;
}

struct Tri {
    std::int32_t nb[3];
    std::int32_t v[3];
};

std::string TriangleFile(const std::vector<Tri>& tris, int version = 1)
{
    std::string s((tris.size() + 1) * 25, '\0');
    Put<std::int16_t>(s, 1, static_cast<std::int16_t>(version));
    Put<std::int32_t>(s, 3, static_cast<std::int32_t>(tris.size()));
    for (std::size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            Put(s, (i + 1) * 25 + 1 + 4 * k, tris[i].nb[k]);
            Put(s, (i + 1) * 25 + 13 + 4 * k, tris[i].v[k]);
        }
    return s;
}

constexpr std::int32_t X = NoNeighbour;
// A square 0..100 with a break point in the middle: four triangles round it, each (corner,
// next corner, centre); side 1 is on the boundary, side 2 joins the next triangle, side 3 the one
// before. Point table: 0, 1 the headers, 2..5 the corners, 6 the centre.
const std::vector<SurfacePoint> kCorners = {{11, 0, 0, 10}, {12, 0, 100, 20}, {13, 100, 100, 40}, {14, 100, 0, 30}};
const std::vector<SurfacePoint> kCentre = {{0, 50, 50, 25}};
const std::vector<Tri> kFan = {{{X, 2, 4}, {2, 3, 6}}, {{X, 3, 1}, {3, 4, 6}}, {{X, 4, 2}, {4, 5, 6}}, {{X, 1, 3}, {5, 2, 6}}};

class SurfaceFilesTest : public DisplayTest {
protected:
    void WriteFan(int version = 2)
    {
        dir.write("COORD001", CoordFile(version, kCorners));
        dir.write("BKPTS001", BreakFile(kCentre));
        dir.write("DSTRI001", TriangleFile(kFan));
    }
    bool Load(TSurfaceData& d, std::string& message, std::vector<std::string>& warnings)
    {
        return ReadSurfaceFilesQuiet(dir.path(), "001", d, message, warnings,
                                     [](std::int32_t n) { return n == 13 ? 0 : n + 1000; });
    }
    suite_testing::TempDir dir;
};

TEST_F(SurfaceFilesTest, VersionOneAndTwoCoordFilesLoadAlike)
{
    TSurfaceData v1, v2;
    std::string message;
    std::vector<std::string> warnings;
    WriteFan(1);
    ASSERT_TRUE(Load(v1, message, warnings)) << message;
    WriteFan(2);
    ASSERT_TRUE(Load(v2, message, warnings)) << message;
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(v1.Triangles.size(), 4u);
    ASSERT_EQ(v2.Triangles.size(), 4u);
    EXPECT_EQ(std::memcmp(v1.Triangles.data(), v2.Triangles.data(), 4 * sizeof(TSurfaceTriangleRecord)), 0);
    EXPECT_EQ(v2.PointCount, 4);
    EXPECT_EQ(v2.BreakPointCount, 1);
    EXPECT_EQ(v2.MaxNorth, 100);
    const TSurfaceTriangleRecord& t = v2.Triangles[0];
    EXPECT_EQ(Value(t.PointId[0]), 1011);
    EXPECT_EQ(Value(t.PointId[1]), 1012);
    EXPECT_EQ(Value(t.PointId[2]), 0);  // the centre has no point number
    EXPECT_EQ(Value(v2.Triangles[1].PointId[0]), 1012);
    EXPECT_EQ(Value(v2.Triangles[1].PointId[1]), 0);  // point 13 names no live point
    const TSurfaceVertex c = SurfaceVertex(t, 3);
    EXPECT_EQ(c.North, 50);
    EXPECT_EQ(c.Elevation, 25);
    EXPECT_EQ(Value(t.Neighbour[0]), X);
    EXPECT_EQ(Value(t.Neighbour[1]), 2);
}

TEST_F(SurfaceFilesTest, BreakPointsAndTheTriangleFileThatIsRead)
{
    // Without BKPTS, two triangles over the corners load silently.
    const std::vector<Tri> halves = {{{X, X, 2}, {2, 3, 4}}, {{1, X, X}, {2, 4, 5}}};
    dir.write("COORD001", CoordFile(2, kCorners));
    dir.write("TRIAN001", TriangleFile(halves));
    TSurfaceData d;
    std::string message;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Load(d, message, warnings)) << message;
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(d.Triangles.size(), 2u);
    // A bad BKPTS header is reported and the surface read without break points.
    dir.write("BKPTS001", BreakFile(kCentre, 3));
    ASSERT_TRUE(Load(d, message, warnings)) << message;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "BKPTS 001 - Invalid file version");
    EXPECT_EQ(d.BreakPointCount, 0);
    // DSTRI is read before TRIAN.
    warnings.clear();
    dir.write("BKPTS001", BreakFile(kCentre));
    dir.write("DSTRI001", TriangleFile(kFan));
    ASSERT_TRUE(Load(d, message, warnings)) << message;
    EXPECT_EQ(d.Triangles.size(), 4u);
}

TEST_F(SurfaceFilesTest, EveryLoadFailureHasItsTextAndLoadsNothing)
{
    std::string bigCount = TriangleFile(kFan);
    Put<std::int32_t>(bigCount, 3, 2000000000);
    std::vector<Tri> outside = kFan;
    outside[2].v[1] = 7;  // past the point table (0 .. 6)
    std::string wrongCoord = CoordFile(2, kCorners);
    wrongCoord[1] = 3;
    struct Case {
        const char* what;
        std::string coord, bkpts, dstri;
        std::string message;
    } cases[] = {
        {"no COORD", "", BreakFile(kCentre), TriangleFile(kFan), LoadLangString(1968)},
        {"COORD version", wrongCoord, BreakFile(kCentre), TriangleFile(kFan), "COORD 001 - Invalid file version"},
        {"short COORD", CoordFile(2, kCorners).substr(0, 54 * 4), BreakFile(kCentre), TriangleFile(kFan),
         LoadLangString(1971)},
        {"short BKPTS", CoordFile(2, kCorners), BreakFile(kCentre).substr(0, 40), TriangleFile(kFan),
         LoadLangString(1972)},
        {"no triangles", CoordFile(2, kCorners), BreakFile(kCentre), "", LoadLangString(1965)},
        {"triangle version", CoordFile(2, kCorners), BreakFile(kCentre), TriangleFile(kFan, 2),
         LoadLangString(13463) + " - " + LoadLangString(9395)},
        {"short triangles", CoordFile(2, kCorners), BreakFile(kCentre), TriangleFile(kFan).substr(0, 80),
         LoadLangString(1970)},
        {"two thousand million triangles", CoordFile(2, kCorners), BreakFile(kCentre), bigCount, LoadLangString(1970)},
        {"vertex outside the table", CoordFile(2, kCorners), BreakFile(kCentre), TriangleFile(outside),
         LoadLangString(13463)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        suite_testing::TempDir d2;
        if (!c.coord.empty()) d2.write("COORD001", c.coord);
        d2.write("BKPTS001", c.bkpts);
        if (!c.dstri.empty()) d2.write("DSTRI001", c.dstri);
        TSurfaceData d;
        d.Triangles.resize(3);
        std::string message;
        std::vector<std::string> warnings;
        EXPECT_FALSE(ReadSurfaceFilesQuiet(d2.path(), "001", d, message, warnings));
        EXPECT_FALSE(c.message.empty());
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
        EXPECT_TRUE(d.Triangles.empty());
    }
    // Neighbour numbers that name no triangle are taken as none.
    std::vector<Tri> damaged = kFan;
    damaged[0].nb[1] = 5;
    damaged[1].nb[2] = 0;
    damaged[2].nb[1] = -7;
    dir.write("COORD001", CoordFile(2, kCorners));
    dir.write("BKPTS001", BreakFile(kCentre));
    dir.write("DSTRI001", TriangleFile(damaged));
    TSurfaceData d;
    std::string message;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Load(d, message, warnings));
    EXPECT_EQ(Value(d.Triangles[0].Neighbour[1]), X);
    EXPECT_EQ(Value(d.Triangles[1].Neighbour[2]), X);
    EXPECT_EQ(Value(d.Triangles[2].Neighbour[1]), X);
}

TEST_F(SurfaceFilesTest, HeightsAreTheBarycentricInterpolationOfTheVertices)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-1000, 1000), height(-50, 300), w(0.02, 1);
    for (int i = 0; i < 200; ++i) {
        TSurfaceTriangleRecord t{};
        TSurfaceVertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = {coord(rng), coord(rng), height(rng)};
            SetSurfaceVertex(t, k + 1, v[k]);
        }
        const double a = w(rng), b = w(rng), c = w(rng), s = a + b + c;
        const long double n = (a * v[0].North + b * v[1].North + c * v[2].North) / s;
        const long double e = (a * v[0].East + b * v[1].East + c * v[2].East) / s;
        const long double z = (a * v[0].Elevation + b * v[1].Elevation + c * v[2].Elevation) / s;
        EXPECT_NEAR(static_cast<double>(HeightInTriangle(t, n, e)), static_cast<double>(z), 1e-6);
        EXPECT_TRUE(SurfaceTriangleContains(t, n, e));
        EXPECT_TRUE(PlaceOnTriangle(t, n, e).Found);
    }
}

TEST_F(SurfaceFilesTest, PlacesOnATriangleAndTheBoundaryWalk)
{
    WriteFan();
    TSurfaceData d;
    std::string message;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Load(d, message, warnings));
    const TSurfaceTriangleRecord& t1 = d.Triangles[0];  // corners (0,0), (0,100), centre
    TTrianglePlace p = PlaceOnTriangle(t1, 10, 20);
    EXPECT_TRUE(p.Found);
    EXPECT_EQ(p.Number, 0);
    p = PlaceOnTriangle(t1, 50, 50);
    EXPECT_TRUE(p.OnVertex);
    EXPECT_EQ(p.Number, 3);
    p = PlaceOnTriangle(t1, 0, 40);
    EXPECT_FALSE(p.OnVertex);
    EXPECT_EQ(p.Number, 1);
    EXPECT_FALSE(PlaceOnTriangle(t1, 60, 10).Found);

    auto reader = [&d](std::int32_t n, TSurfaceTriangleRecord& t) {
        if (n < 1 || n > static_cast<std::int32_t>(d.Triangles.size())) return false;
        t = d.Triangles[static_cast<std::size_t>(n) - 1];
        return true;
    };
    const std::int32_t count = static_cast<std::int32_t>(d.Triangles.size());
    EXPECT_FALSE(ClassifyBoundaryContact(true, 3, t1, 1, reader, count));  // the centre: inner
    EXPECT_TRUE(ClassifyBoundaryContact(true, 1, t1, 1, reader, count));   // a corner: outer
    EXPECT_TRUE(ClassifyBoundaryContact(false, 1, t1, 1, reader, count));
    EXPECT_FALSE(ClassifyBoundaryContact(false, 2, t1, 1, reader, count));

    // A damaged ring that never comes back to its start ends after as many steps as triangles.
    TSurfaceData ring = d;
    ring.Triangles[2].Neighbour[1] = 2;  // triangle 3 leads back to 2, which leads to 3 again
    int reads = 0;
    auto counting = [&](std::int32_t n, TSurfaceTriangleRecord& t) {
        ++reads;
        if (n < 1 || n > 4) return false;
        t = ring.Triangles[static_cast<std::size_t>(n) - 1];
        return true;
    };
    EXPECT_FALSE(ClassifyBoundaryContact(true, 3, ring.Triangles[1], 2, counting, count));
    EXPECT_LE(reads, count);
    // A neighbour that does not hold the vertex is reported.
    TSurfaceData lost = d;
    SetSurfaceVertex(lost.Triangles[1], 3, TSurfaceVertex{51, 50, 25});
    int reported = 0;
    auto lostReader = [&](std::int32_t n, TSurfaceTriangleRecord& t) {
        t = lost.Triangles[static_cast<std::size_t>(n) - 1];
        return true;
    };
    EXPECT_FALSE(ClassifyBoundaryContact(true, 3, lost.Triangles[0], 1, lostReader, count, [&] { ++reported; }));
    EXPECT_EQ(reported, 1);
}

TEST_F(SurfaceFilesTest, ContourPiecesOfOneTriangle)
{
    TSurfaceTriangleRecord t{};
    SetSurfaceVertex(t, 1, {0, 0, 0.5});
    SetSurfaceVertex(t, 2, {0, 10, 3});
    SetSurfaceVertex(t, 3, {10, 0, 2});
    // Levels 1, 2 (through vertex 3) and 3 (only the top vertex: a piece of no length); every
    // second level is major.
    const auto pieces = SurfaceTriangleContours(t, 1.0, 2);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(pieces[0].Major);
    EXPECT_TRUE(pieces[1].Major);
    EXPECT_EQ(pieces[2].East1, pieces[2].East2);
    // Every piece lies on the triangle's plane at its level.
    for (const auto& p : pieces) {
        TSurfaceTriangleRecord copy = t;
        EXPECT_NEAR(static_cast<double>(HeightInTriangle(copy, p.North1, p.East1)), static_cast<double>(p.Level), 1e-9);
        EXPECT_NEAR(static_cast<double>(HeightInTriangle(copy, p.North2, p.East2)), static_cast<double>(p.Level), 1e-9);
    }
    // Level 2 runs from side 1 to vertex 3.
    EXPECT_NEAR(static_cast<double>(pieces[1].East1), 6, 1e-12);
    EXPECT_NEAR(static_cast<double>(pieces[1].North2), 10, 1e-12);
    EXPECT_NEAR(static_cast<double>(pieces[1].East2), 0, 1e-12);
    // Level 0 is major whatever the major step.
    TSurfaceTriangleRecord below{};
    SetSurfaceVertex(below, 1, {0, 0, -1.5});
    SetSurfaceVertex(below, 2, {0, 10, 0.5});
    SetSurfaceVertex(below, 3, {10, 0, -0.5});
    const auto zero = SurfaceTriangleContours(below, 1.0, 7);
    ASSERT_EQ(zero.size(), 2u);  // -1 and 0
    EXPECT_FALSE(zero[0].Major);
    EXPECT_TRUE(zero[1].Major);
    // A flat side at the level gives its second end; that crossing and the next coincide, so the
    // third replaces the second and one piece runs along the side.
    TSurfaceTriangleRecord flat{};
    SetSurfaceVertex(flat, 1, {0, 0, 1});
    SetSurfaceVertex(flat, 2, {0, 10, 1});
    SetSurfaceVertex(flat, 3, {10, 0, 0});
    const auto onSide = SurfaceTriangleContours(flat, 1.0, 5);
    ASSERT_EQ(onSide.size(), 1u);
    EXPECT_EQ(onSide[0].Level, 1);
    EXPECT_NEAR(static_cast<double>(onSide[0].East1), 10, 1e-12);
    EXPECT_NEAR(static_cast<double>(onSide[0].East2), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(onSide[0].North2), 0, 1e-12);
    // A damaged elevation or interval gives no contours (and no contour number out of range).
    for (const double bad : {1e300, -1e300, 1e19, std::nan("")}) {
        TSurfaceTriangleRecord damaged = t;
        SetSurfaceVertex(damaged, 2, {0, 10, bad});
        EXPECT_TRUE(SurfaceTriangleContours(damaged, 1.0, 2).empty()) << bad;
        EXPECT_EQ(SurfaceTriangleContours(t, bad, 2).size(), bad == 1e19 || bad == 1e300 ? 0u : 3u) << bad;
    }
}

TEST_F(SurfaceFilesTest, TheManagerLoadsIndexesAndAnswersHeightsAndTrianglesThroughTheQuadTree)
{
    WriteFan();
    RecordingCanvas record;
    auto surface = MakeSurface(200, 200, -10, -10, 110, 110);
    surface->BatchDrawing = true;
    surface->DrawCanvas = &record.canvas;
    TMapDisplay display(nullptr);
    display.SetMapView(surface.get());
    TDQM model(surface.get(), &display);
    auto* m = dynamic_cast<TSurfaceManager*>(model.FSurfaceManager.get());
    ASSERT_NE(m, nullptr);
    m->Folder = dir.path();
    ASSERT_TRUE(m->SelectSurface("001", true));
    EXPECT_TRUE(m->Indexed);
    EXPECT_EQ(m->TriangleCount(), 4);

    // Heights through the index against the barycentric interpolation of the fan's triangles.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.5, 99.5);
    for (int i = 0; i < 100; ++i) {
        const double n = u(rng), e = u(rng);
        // The fan's triangle under the point: by the quarter of the square it falls in.
        const SurfacePoint& c = kCentre[0];
        int q = 0;
        if (n - e > 0 && n + e > 100) q = 2;       // north quarter: corners 3, 4
        else if (n - e > 0) q = 3;                 // west: corners 4, 1
        else if (n + e > 100) q = 1;               // east: corners 2, 3
        const SurfacePoint& a = kCorners[static_cast<std::size_t>(q)];
        const SurfacePoint& b = kCorners[static_cast<std::size_t>((q + 1) % 4)];
        const double det = (b.north - a.north) * (c.east - a.east) - (c.north - a.north) * (b.east - a.east);
        const double lb = ((n - a.north) * (c.east - a.east) - (c.north - a.north) * (e - a.east)) / det;
        const double lc = ((b.north - a.north) * (e - a.east) - (n - a.north) * (b.east - a.east)) / det;
        const double z = a.z + lb * (b.z - a.z) + lc * (c.z - a.z);
        EXPECT_NEAR(m->SurfaceHeightAt(n, e), z, 1e-9) << n << " " << e;
        double h = 0;
        EXPECT_TRUE(m->HeightAt(e, n, h));
    }
    EXPECT_EQ(m->SurfaceHeightAt(150, 50), NullValue);
    // The border of the surface and its corners are on the surface.
    for (const SurfacePoint& corner : kCorners) EXPECT_NEAR(m->SurfaceHeightAt(corner.north, corner.east), corner.z, 1e-9);
    EXPECT_NE(m->SurfaceHeightAt(kCorners[0].north, (kCorners[0].east + kCorners[1].east) / 2), NullValue);

    std::int32_t number = 0;
    TSurfaceTriangleRecord t{};
    std::uint8_t flags = 0xFF;
    TTrianglePlace p = m->FindTriangleUnderPoint(10, 40, number, t, flags);
    EXPECT_TRUE(p.Found);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(flags & 24, 0);
    p = m->FindTriangleUnderPoint(50, 50, number, t, flags);  // the inner vertex
    EXPECT_TRUE(p.OnVertex);
    EXPECT_EQ(flags & 24, 8);
    p = m->FindTriangleUnderPoint(100, 100, number, t, flags);  // an outer vertex
    EXPECT_TRUE(p.OnVertex);
    EXPECT_EQ(flags & 24, 24);
    p = m->FindTriangleUnderPoint(0, 30, number, t, flags);  // on the boundary side
    EXPECT_FALSE(p.OnVertex);
    EXPECT_EQ(flags & 24, 24);

    // Traced, the finding goes to the program's trace file.
    {
        suite_testing::TempDir traceDir;
        traceDir.write("SURFTRACE", "");
        ClearSearchFolders();
        SetSearchFolder(1, traceDir.path() + "/");
        PellamState().TraceMode = true;
        ASSERT_TRUE(ProgramTrace().Open("SURFTRACE"));
        m->FindTriangleUnderPoint(10, 40, number, t, flags, true);
        m->FindTriangleUnderPoint(100, 100, number, t, flags, true);
        m->FindTriangleUnderPoint(0, 30, number, t, flags, true);
        m->FindTriangleUnderPoint(-50, -50, number, t, flags, true);
        ProgramTrace().Close();
        PellamState().TraceMode = false;
        ClearSearchFolders();
        std::vector<std::string> lines;
        std::istringstream in(suite_testing::readFile(traceDir.file("SURFTRACE.TRA")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 2u + 4u * 3u + 2u + 2u) << suite_testing::readFile(traceDir.file("SURFTRACE.TRA"));
        EXPECT_EQ(lines[2], "find_triangle_under_point: found triangle under point");
        EXPECT_EQ(lines[3], "\tpoint north = 10.0000, east = 40.0000");
        EXPECT_EQ(lines[4].rfind("\ttriangle 1:", 0), 0u) << lines[4];
        EXPECT_EQ(lines[5], "\tpoint is inside triangle");
        EXPECT_EQ(lines[9].rfind("\tpoint is on vertex ", 0), 0u);
        EXPECT_EQ(lines[13].rfind("\tpoint is on side ", 0), 0u) << lines[13];
        EXPECT_EQ(lines[14], "find_triangle_under_point: no triangle under point");
        EXPECT_EQ(lines[15], "\tpoint north = -50.0000, east = -50.0000");
    }

    // A pick inside a triangle finds that triangle (east, then north); beside the surface, none.
    int kind = 0, end = 0;
    std::int32_t id = 0;
    double best = 0;
    TEntityBuffer picked;
    ASSERT_TRUE(model.FQuadTree->PickNearest(1 << 8, nullptr, 40, 10, kind, id, end, picked.Bytes, best));
    EXPECT_EQ(kind, ekTriangle);
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(model.FQuadTree->PickNearest(1 << 8, nullptr, 90, 50, kind, id, end, nullptr, best));
    EXPECT_EQ(kind, ekTriangle);
    EXPECT_NE(id, 1);
    EXPECT_FALSE(model.FQuadTree->PickNearest(1 << 8, nullptr, 50, 150, kind, id, end, nullptr, best));

    // Drawn only while contours are shown: levels 11 .. 40, every fifth major.
    record.Clear();
    m->DrawSurface(surface.get());
    EXPECT_TRUE(record.Of("Polyline").empty());
    m->ContoursShown = true;
    m->DrawSurface(surface.get());
    EXPECT_GT(record.Of("Polyline").size(), 30u);

    // A rebuilt index keeps the surface; unloading takes its triangles out of the tree.
    model.Rebuild();
    EXPECT_NE(m->SurfaceHeightAt(10, 40), NullValue);
    m->UnloadSurface(false);
    EXPECT_FALSE(m->Loaded);
    for (const TQuadEntry& e : model.FQuadTree->Entries()) EXPECT_NE(e.Kind, ekTriangle);
    EXPECT_EQ(m->SurfaceHeightAt(10, 40), NullValue);
}


// The model's own drawing pass contours the shown surface in plan views only, and draws them again
// after layers were hidden.
// A load runs under the busy cursor and gives it back; a failed one clears the message line
// before its error is shown.
TEST_F(SurfaceFilesTest, TheManagerLoadsUnderTheBusyCursorAndClearsTheLineBeforeAnError)
{
    auto surface = MakeSurface(200, 200, -10, -10, 110, 110);
    TMapDisplay display(nullptr);
    display.SetMapView(surface.get());
    TDQM model(surface.get(), &display);
    auto* m = dynamic_cast<TSurfaceManager*>(model.FSurfaceManager.get());
    ASSERT_NE(m, nullptr);
    m->Folder = dir.path();
    std::vector<std::string> events;
    const TMessageHooks kept = MessageHooks();
    MessageHooks().MessageLine = [&](const std::string* t) {
        events.push_back(t ? "line " + *t + (Screen()->Cursor == crHourGlass ? " busy" : "") : "clear");
    };
    CScriptedPrompter prompter;
    {
        CPrompterScope scope(prompter);
        Screen()->Cursor = crCross;
        const int depth = CursorStackDepth();
        // Nothing to load: the message line goes before the error box.
        EXPECT_FALSE(m->SelectSurface("009", true));
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.LastText(), LoadLangString(1968));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "line " + LoadLangString(2429) + " ...  busy");
        EXPECT_EQ(events.back(), "clear");
        EXPECT_EQ(CursorStackDepth(), depth);
        EXPECT_EQ(Screen()->Cursor, crCross);
        // A surface that loads: both message lines under the busy cursor, the cursor given back.
        WriteFan();
        events.clear();
        EXPECT_TRUE(m->SelectSurface("001", true));
        EXPECT_EQ(prompter.Prompts().size(), 1u);
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0], "line " + LoadLangString(2429) + " ...  busy");
        EXPECT_EQ(events[1], "line " + LoadLangString(2428) + " ...  busy");
        EXPECT_EQ(CursorStackDepth(), depth);
        EXPECT_EQ(Screen()->Cursor, crCross);
        // Points without triangles: the triangles' line is up when their file is looked for.
        dir.write("COORD002", CoordFile(2, kCorners));
        events.clear();
        EXPECT_FALSE(m->SelectSurface("002", true));
        EXPECT_EQ(prompter.LastText(), LoadLangString(1965));
        const auto points = std::find(events.begin(), events.end(), "line " + LoadLangString(2429) + " ...  busy");
        ASSERT_GE(std::distance(points, events.end()), 3) << events.size();
        EXPECT_EQ(std::vector<std::string>(points, points + 3),
                  (std::vector<std::string>{"line " + LoadLangString(2429) + " ...  busy",
                                            "line " + LoadLangString(2428) + " ...  busy", "clear"}));
    }
    MessageHooks() = kept;
}

TEST_F(SurfaceFilesTest, ThePlanPassContoursTheShownSurface)
{
    WriteFan();
    RecordingCanvas record;
    auto surface = MakeSurface(200, 200, -10, -10, 110, 110);
    surface->BatchDrawing = true;
    surface->DrawCanvas = &record.canvas;
    TMapDisplay display(nullptr);
    display.SetMapView(surface.get());
    TDQM model(surface.get(), &display);
    auto* m = dynamic_cast<TSurfaceManager*>(model.FSurfaceManager.get());
    auto* layers = dynamic_cast<TLayerDisplayer*>(model.FLayerDisplayer.get());
    ASSERT_TRUE(m && layers);
    m->Folder = dir.path();
    ASSERT_TRUE(m->SelectSurface("001", true));
    // A line across the surface on a layer of its own.
    model.FLayerManager->AddLayer("A");
    model.FLayerManager->SetCurrentLayer("A", true);
    std::int32_t ends[2] = {0, 0}, out = 0;
    for (int i = 0; i < 2; ++i) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = p.Coords[1] = i == 0 ? 5.0 : 95.0;
        ASSERT_EQ(model.FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        ends[i] = p.Id;
    }
    TLineRecord line{};
    line.Point1 = ends[0], line.Point2 = ends[1];
    ASSERT_EQ(model.FEntityManager->AddEntity(ekLine, &line, out), arStored);
    model.Rebuild();
    // The rebuild redrew the view through its own canvas.
    surface->BatchDrawing = true;
    surface->DrawCanvas = &record.canvas;

    // The same lines as the surface manager draws by itself.
    m->ContoursShown = true;
    record.Clear();
    m->DrawSurface(surface.get());
    const std::vector<std::string> contours = record.Of("Polyline");
    ASSERT_GT(contours.size(), 30u);
    auto drawnFirst = [&contours](std::vector<std::string> calls) {
        if (calls.size() <= contours.size()) return false;
        calls.resize(contours.size());
        return calls == contours;
    };

    // The pass: the contours, then the line over them.
    record.Clear();
    layers->RedrawAll();
    EXPECT_TRUE(drawnFirst(record.Of("Polyline")));
    EXPECT_FALSE(m->Drawing);

    // Hiding the line's layer: the contours again, then the line in the background colour.
    record.Clear();
    model.FLayerManager->HideLayer("A", true);
    EXPECT_TRUE(drawnFirst(record.Of("Polyline")));
    model.FLayerManager->ShowLayer("A", false);

    // Not shown, or not a plan view: no contour.
    m->ContoursShown = false;
    record.Clear();
    layers->RedrawAll();
    const std::vector<std::string> lineOnly = record.Of("Polyline");
    EXPECT_FALSE(lineOnly.empty());
    EXPECT_LT(lineOnly.size(), contours.size());
    m->ContoursShown = true;
    model.SetAxes(3, 2);
    record.Clear();
    layers->RedrawAll();
    for (const std::string& c : record.Of("Polyline"))
        EXPECT_EQ(std::find(contours.begin(), contours.end(), c), contours.end()) << c;
}


// The "View surface" dialog lists the named surfaces, takes its intervals from the surface's
// parameters or the unit's defaults, and the command shows the chosen surface's contours.
TEST_F(SurfaceFilesTest, TheViewSurfaceDialogChoosesTheSurfaceAndItsIntervals)
{
    // Text measured without the system's fonts.
    SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    struct Restore {
        ~Restore() { SetTextMeasurer(nullptr); }
    } restore;
    WriteFan();
    dir.write("SPARM001", "[Header]\nSurfaceName=Ground\n");
    dir.write("SPARM002", "[Header]\nSurfaceName=\n");
    {
        TViewSurfaceForm form(nullptr);
        form.FillList(dir.path());
        ASSERT_EQ(form.Codes, std::vector<std::string>{"001"});
        EXPECT_EQ(form.SurfaceName->ItemIndex(), -1);  // not the project's current surface
        form.SurfaceName->SetItemIndex(0);
        form.SurfaceNameChange();
        const double unit = static_cast<double>(CurrentDistanceFactor());
        const double minor = GetDistanceUnits() == 1 ? 1.0 : 5 * unit, major = GetDistanceUnits() == 1 ? 5.0 : 25 * unit;
        EXPECT_NEAR(static_cast<double>(form.MinorInterval->Value()), minor, 1e-9);
        EXPECT_NEAR(static_cast<double>(form.MajorInterval->Value()), major, 1e-9);
    }

    TScriptedFormFrontEnd frontEnd;
    TFormFrontEndScope scope(frontEnd);
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TViewSurfaceForm&>(f);
        form.SurfaceName->SetItemIndex(0);
        form.SurfaceNameChange();
        form.MinorInterval->SetValue(0.5L);
        form.MajorInterval->SetValue(2.4L);
        form.ShowTriangleCheckBox->SetChecked(true);
        form.ViewButtonClick();
    });
    TDQM model(nullptr, nullptr);
    auto* m = dynamic_cast<TSurfaceManager*>(model.FSurfaceManager.get());
    ASSERT_NE(m, nullptr);
    m->Folder = dir.path();
    EXPECT_TRUE(m->ViewSurface());
    EXPECT_TRUE(m->Loaded);
    EXPECT_EQ(m->SurfaceCode, "001");
    EXPECT_DOUBLE_EQ(m->ContourInterval, 0.5);
    EXPECT_EQ(m->MajorEvery, 5);  // 2.4 / 0.5 rounded
    EXPECT_TRUE(m->ShowTriangles);

    // Cancelled: nothing changes; a folder without surfaces says so.
    m->ContourInterval = 7;
    EXPECT_TRUE(m->ViewSurface());
    EXPECT_EQ(m->ContourInterval, 7);
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);
    suite_testing::TempDir empty;
    TViewSurfaceChoice choice;
    EXPECT_FALSE(RunViewSurfaceDialog(empty.path(), choice));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), LoadLangString(20635));

    // Without a folder of its own the manager lists and loads the surfaces of the road data
    // folder, where the terrain model link writes them (not the job folder above it).
    RoadDataSeams().ProjectFolder = [&] { return dir.path(); };
    m->Folder.clear();
    m->Reload = true;
    EXPECT_EQ(m->SurfaceFolder(), dir.path() + "/");
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TViewSurfaceForm&>(f);
        form.SurfaceName->SetItemIndex(0);
        form.SurfaceNameChange();
        form.ViewButtonClick();
    });
    EXPECT_TRUE(m->ViewSurface());
    EXPECT_TRUE(m->Loaded);
    EXPECT_EQ(m->SurfaceCode, "001");
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    RoadDataSeams() = TRoadDataSeams{};
}

}  // namespace
