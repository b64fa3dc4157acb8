// Hatched areas: the boundary walked from the list's lines and arcs, the hatch lines, the point
// inside test and the extents.
#include "EntityStoreFixture.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/SlopeLotManager.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

namespace {

class CountingPen : public TUDLTDisplayer {
public:
    int Strokes = 0;

protected:
    void DrawPiece(std::uint8_t, double, double, double, double) override { ++Strokes; }
};

struct Member {
    int Kind;
    std::int32_t Id;
    bool Reversed = false;
};

class HatchingTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // One unit is 0.02 of a pixel-free window: 1000 by 1000 pixels over 100 units.
        surface = MakeSurface(1000, 1000, -50, -50, 50, 50);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
        pen.FSurface = surface.get();
        hatching.FSurface = surface.get();
        hatching.LineDrawer = &pen;
        hatching.Entities = store.get();
        lots.EntityManager = store.get();
        lots.LineDrawer = &pen;
        lots.FSurface = surface.get();
        hatching.SlopeLots = &lots;
    }
    std::int32_t Line(std::int32_t a, std::int32_t b)
    {
        std::int32_t id = 0;
        EXPECT_EQ(AddLine(a, b, id), arStored);
        return id;
    }
    std::int32_t Arc(std::int32_t a, std::int32_t b, std::int32_t c, bool clockwise)
    {
        TArcRecord r{};
        r.Point1 = a, r.Point2 = b, r.Centre = c, r.Sense = clockwise ? 1 : 0;
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekArc, &r, out), arStored);
        return r.OwnId;
    }
    TListRecord Area(const std::vector<Member>& members, double spacing, double angle, bool cross)
    {
        TListRecord l{};
        l.FirstMember = nextMember;
        l.MemberCount = static_cast<std::int16_t>(members.size());
        for (std::size_t n = 0; n < members.size(); ++n, ++nextMember)
            PutVertex(store->MemberTable(), l, static_cast<int>(n + 1),
                      {static_cast<std::uint8_t>(members[n].Kind), members[n].Id,
                       static_cast<std::uint8_t>(members[n].Reversed ? 1 : 0), 0});
        THatchFields f;
        f.Spacing = spacing, f.Angle = angle, f.Cross = cross;
        SetHatchFields(l, f);
        return l;
    }
    double HatchLength()
    {
        double total = 0;
        for (const auto& h : hatching.LastHatchLines)
            total += std::hypot(h.X2 - h.X1, h.Y2 - h.Y1);
        return total;
    }

    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
    CountingPen pen;
    THatchingDisplayer hatching;
    TSlopeLotManager lots;
};

TEST_F(HatchingTest, RectangleHatchLengthIsAreaOverSpacing)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(10, 6), d = AddPoint(0, 6);
    const std::int32_t ab = Line(a, b), bc = Line(b, c), dc = Line(d, c), da = Line(d, a);
    for (double degrees : {0.0, 30.0, 90.0})
        for (bool cross : {false, true}) {
            SCOPED_TRACE(degrees);
            SCOPED_TRACE(cross);
            // Lines in both directions, one reversed to keep the ring going.
            const TListRecord area =
                Area({{ekLine, ab}, {ekLine, bc}, {ekLine, dc, true}, {ekLine, da}, {ekNone, 0}}, 1,
                     degrees * M_PI / 180, cross);
            hatching.DrawArea(area);
            const double expected = (cross ? 2 : 1) * 60.0;
            EXPECT_NEAR(HatchLength(), expected, cross ? 20.0 : 10.0);
            if (degrees == 0 && !cross)
                EXPECT_EQ(hatching.LastHatchLines.size(), 9u);
        }
    EXPECT_GT(pen.Strokes, 0);
}

// A half disc of radius 10 (arc anticlockwise from east to west over the top, reversed in the
// list, and the diameter) with a square notch taken out by a second ring.
// A spacing in millimetres on the drawing or in screen pixels is taken in model units by the
// model's scale and pixel size: 2 mm at 1:500 and 10 pixels of 0.1 are both 1 unit.
TEST_F(HatchingTest, SpacingInMillimetresAndPixelsIsConvertedToModelUnits)
{
    THatchingDisplayer h;  // made after the fixture's configuration, so it shares it
    ASSERT_EQ(h.Configuration(), config.get());
    h.FSurface = surface.get();
    h.LineDrawer = &pen;
    h.Entities = store.get();
    config->DisplayScale = 500;
    config->PixelSize = 0.1;
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(10, 6), d = AddPoint(0, 6);
    const std::int32_t ab = Line(a, b), bc = Line(b, c), cd = Line(c, d), da = Line(d, a);
    struct Case {
        std::uint8_t unit;
        double value;
        std::size_t lines;
    } cases[] = {{0, 1, 9}, {1, 2, 9}, {2, 10, 9}, {1, 4, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.unit));
        TListRecord area = Area({{ekLine, ab}, {ekLine, bc}, {ekLine, cd}, {ekLine, da}, {ekNone, 0}}, k.value, 0, false);
        THatchFields f = HatchFieldsOf(area);
        f.SpacingUnit = k.unit;
        SetHatchFields(area, f);
        h.DrawArea(area);
        EXPECT_EQ(h.LastHatchLines.size(), k.lines);
    }
}

TEST_F(HatchingTest, AreaContainsAgreesWithTheShape)
{
    const std::int32_t c = AddPoint(0, 0), e = AddPoint(10, 0), w = AddPoint(-10, 0);
    const std::int32_t arc = Arc(w, e, c, true);  // clockwise from west over the top to east
    const std::int32_t diameter = Line(e, w);
    const std::int32_t n1 = AddPoint(-2, 2), n2 = AddPoint(2, 2), n3 = AddPoint(2, 4), n4 = AddPoint(-2, 4);
    const std::int32_t s1 = Line(n1, n2), s2 = Line(n2, n3), s3 = Line(n3, n4), s4 = Line(n4, n1);
    const TListRecord area = Area({{ekArc, arc, true}, {ekLine, diameter, true}, {ekNone, 0},
                                   {ekLine, s1}, {ekLine, s2}, {ekLine, s3}, {ekLine, s4}, {ekNone, 0}},
                                  1, 0, false);
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {{0, 1, true},   {0, 3, false},  {0, 5, true},   {-7, 7, true},  {7, 7.5, false},
                          {0, -1, false}, {9.5, 1, true}, {-9.9, 0.5, true}, {3, 3, true}, {0, 11, false}};
    for (const Case& k : cases)
        EXPECT_EQ(hatching.AreaContains(area, k.x, k.y), k.inside) << k.x << ", " << k.y;

    double x1, x2, y1, y2;
    ASSERT_TRUE(hatching.AreaExtents(area, x1, x2, y1, y2));
    EXPECT_NEAR(x1, -10, 1e-9);
    EXPECT_NEAR(x2, 10, 1e-9);
    EXPECT_NEAR(y1, 0, 1e-9);
    EXPECT_NEAR(y2, 10, 1e-9);
}

// The point-inside test against an even-odd count on the boundary densified by numpy: an outer
// ring of lines and of arcs turning both ways (one bulging out, one biting in), elements stored
// the other way round and walked reversed, and a half-disc hole with an arc of its own.
TEST_F(HatchingTest, AreaContainsAgreesWithAnEvenOddCountOnTheDensifiedBoundary)
{
    struct Pt {
        double x, y;
    };
    const Pt p0{0, 0}, p1{20, 0}, p2{20, 20}, p3{0, 20}, c12{20, 10}, c30{0, 10};
    const Pt h1{8, 4}, h2{12, 4}, ch{10, 4}, h3{12, 16}, h4{8, 16};
    auto id = [this](const Pt& p) { return AddPoint(p.x, p.y); };
    const std::int32_t i0 = id(p0), i1 = id(p1), i2 = id(p2), i3 = id(p3), ic12 = id(c12), ic30 = id(c30);
    const std::int32_t j1 = id(h1), j2 = id(h2), jc = id(ch), j3 = id(h3), j4 = id(h4);
    const TListRecord area = Area({{ekLine, Line(i0, i1)},
                                   {ekArc, Arc(i1, i2, ic12, false)},        // out to the east
                                   {ekLine, Line(i3, i2), true},             // stored west to east
                                   {ekArc, Arc(i0, i3, ic30, false), true},  // walked clockwise: a bite
                                   {ekNone, 0},
                                   {ekArc, Arc(j2, j1, jc, true), true},  // walked anticlockwise under
                                   {ekLine, Line(j1, j4)},
                                   {ekLine, Line(j4, j3)},
                                   {ekLine, Line(j2, j3), true},
                                   {ekNone, 0}},
                                  1, 0, false);

    // The same rings as (start, end, centre, clockwise) pieces; a line has no centre.
    std::ostringstream script;
    script << "import numpy as np, sys\n"
           << "def arc(s, e, c, cw):\n"
           << "    a0 = np.arctan2(s[1] - c[1], s[0] - c[0]); a1 = np.arctan2(e[1] - c[1], e[0] - c[0])\n"
           << "    d = (a1 - a0) % (2 * np.pi)\n"
           << "    if cw: d -= 2 * np.pi\n"
           << "    t = a0 + d * np.linspace(0, 1, 4001)\n"
           << "    r = np.hypot(s[0] - c[0], s[1] - c[1])\n"
           << "    return np.column_stack([c[0] + r * np.cos(t), c[1] + r * np.sin(t)])\n"
           << "def line(s, e): return np.array([s, e], float)\n"
           << "rings = [np.vstack([line((0,0),(20,0)), arc((20,0),(20,20),(20,10),False),\n"
           << "                    line((20,20),(0,20)), arc((0,20),(0,0),(0,10),True)]),\n"
           << "         np.vstack([arc((8,4),(12,4),(10,4),False), line((12,4),(12,16)),\n"
           << "                    line((12,16),(8,16)), line((8,16),(8,4))])]\n"
           << "pts = np.loadtxt(sys.argv[1], ndmin=2)\n"
           << "count = np.zeros(len(pts), int); dist = np.full(len(pts), np.inf)\n"
           << "for r in rings:\n"
           << "    a = r; b = np.roll(r, -1, axis=0)\n"
           << "    for (x1, y1), (x2, y2) in zip(a, b):\n"
           << "        px, py = pts[:, 0], pts[:, 1]\n"
           << "        cross = (x1 <= px) != (x2 <= px)\n"
           << "        with np.errstate(divide='ignore', invalid='ignore'):\n"
           << "            y = y1 + (y2 - y1) * (px - x1) / (x2 - x1)\n"
           << "        count += cross & (y < py)\n"
           << "        dx, dy = x2 - x1, y2 - y1; L = dx * dx + dy * dy\n"
           << "        t = np.clip(((px - x1) * dx + (py - y1) * dy) / L if L > 0 else 0 * px, 0, 1)\n"
           << "        dist = np.minimum(dist, np.hypot(px - x1 - t * dx, py - y1 - t * dy))\n"
           << "for k, d in zip(count, dist): print(k % 2, '%.6f' % d)\n";
    suite_testing::TempDir dir;
    std::mt19937 rng(185);
    std::uniform_real_distribution<double> ux(-4, 34), uy(-4, 24);
    std::vector<Pt> points;
    std::ostringstream text;
    text.precision(17);
    for (int i = 0; i < 600; ++i) {
        points.push_back({ux(rng), uy(rng)});
        text << points.back().x << ' ' << points.back().y << '\n';
    }
    const std::string file = dir.write("points.txt", text.str());
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("evenodd.py", script.str()) + " " + file));
    int compared = 0, inside = 0;
    for (const Pt& p : points) {
        int odd = 0;
        double distance = 0;
        ASSERT_TRUE(out >> odd >> distance) << "numpy gave no answer";
        if (distance < 0.01)
            continue;  // too near an edge for the densified boundary to decide
        ++compared;
        inside += odd;
        EXPECT_EQ(hatching.AreaContains(area, p.x, p.y), odd == 1) << p.x << ", " << p.y;
    }
    EXPECT_GT(compared, 550);
    EXPECT_GT(inside, 100);
    EXPECT_LT(inside, compared - 100);
}

// The vertex functions: vertex n of an area at its first member + n - 1, searches that go on
// after an index, and an area that let go of its vertices.
// With the hatching displayer the index holds each area by its box: a window inside it and a pick
// inside it find it; a moved corner moves its entries with it, none left where they were.
TEST_F(HatchingTest, AreasAreIndexedByTheirBoxesAndFollowAMovedCorner)
{
    tree->FHatchingDisplayer = &hatching;
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(10, 6), d = AddPoint(0, 6);
    TListRecord l = Area({{ekLine, Line(a, b)}, {ekLine, Line(b, c)}, {ekLine, Line(c, d)}, {ekLine, Line(d, a)}},
                         1, 0, false);
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekList, &l, out), arStored);
    auto listsIn = [&](double x1, double y1, double x2, double y2) {
        TQuadQuery q;
        tree->BeginQuery(1 << 10, 0, {x1, y1, x2, y2}, true, q);
        int kind = 0, n = 0;
        std::int32_t id = 0;
        TEntityBuffer r;
        while (tree->NextMatch(q, kind, id, r.Bytes))
            n += kind == ekList ? 1 : 0;
        return n;
    };
    EXPECT_EQ(listsIn(4, 2, 6, 4), 1);
    EXPECT_EQ(listsIn(20, 20, 30, 30), 0);
    int kind = 0, end = 0;
    std::int32_t id = 0;
    double best = 0;
    EXPECT_TRUE(tree->PickNearest(1 << 10, nullptr, 5, 3, kind, id, end, nullptr, best));
    EXPECT_EQ(kind, ekList);
    EXPECT_EQ(id, std::int32_t{l.OwnId});
    EXPECT_FALSE(tree->PickNearest(1 << 10, nullptr, 15, 3, kind, id, end, nullptr, best));
    auto faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();

    TPointRecord p;
    store->GetPointRecord(c, p);
    p.Coords[0] = 40, p.Coords[1] = 36;
    ASSERT_EQ(store->AddEntity(ekPoint, &p, out), arStored);
    EXPECT_EQ(listsIn(30, 28, 32, 30), 1);
    faults = CheckInvariants();
    EXPECT_TRUE(faults.empty()) << faults.front();
    store->GetEntity(ekList, l.OwnId, &l);
    store->SetCurrentRecord(ekList, &l);
    store->DeleteCurrent(ekList);
    EXPECT_EQ(listsIn(-100, -100, 100, 100), 0);
}

TEST_F(HatchingTest, VerticesArePutReadAndFoundWithinTheirArea)
{
    TListRecord area{};
    area.FirstMember = 5;
    area.MemberCount = 4;
    const TPagedArrayHandle table = store->MemberTable();
    const TListMember vertices[] = {{ekLine, 7, 0, 11}, {ekArc, 3, 1, 0}, {ekLine, 7, 1, 12}, {ekNone, 0, 0, 0}};
    for (int n = 1; n <= 4; ++n)
        PutVertex(table, area, n, vertices[n - 1]);
    TListRecord shifted = area;
    shifted.FirstMember = 6;
    EXPECT_EQ(GetVertex(table, shifted, 1).Kind, ekArc);  // the same table entries, one on
    const TListMember v = GetVertex(table, area, 3);
    EXPECT_EQ(v.Kind, ekLine);
    EXPECT_EQ(std::int32_t{v.Id}, 7);
    EXPECT_EQ(v.Reversed, 1);
    EXPECT_EQ(std::int32_t{v.NextList}, 12);

    struct Case {
        int kind;
        std::int32_t number;
        int from, found;
    };
    const Case cases[] = {{ekLine, 7, 0, 1}, {ekLine, 7, 1, 3}, {ekLine, 7, 3, 0}, {ekArc, 3, 0, 2},
                          {ekArc, 7, 0, 0},  {ekNone, 0, 0, 4}, {ekLine, 7, -3, 1}};
    for (const Case& k : cases) {
        int index = k.from;
        EXPECT_EQ(FindVertex(table, area, k.kind, k.number, index), k.found) << k.kind << " " << k.from;
        EXPECT_EQ(index, k.found);
    }

    // Outside the area: the store's run-time error.
    for (int n : {0, 5})
        try {
            GetVertex(table, area, n);
            ADD_FAILURE() << n;
        } catch (const EDQMRunError& e) {
            EXPECT_EQ(e.Code, 76);
        }
    ReleaseVertices(area);
    EXPECT_EQ(std::int32_t{area.FirstMember}, -1);
    int index = 0;
    EXPECT_EQ(FindVertex(table, area, ekLine, 7, index), 0);
    EXPECT_THROW(GetVertex(table, area, 1), EDQMRunError);
    EXPECT_THROW(PutVertex(table, area, 1, vertices[0]), EDQMRunError);
    EXPECT_EQ(GetVertex(table, shifted, 3).Kind, ekNone);  // the table keeps the entries
}

TEST_F(HatchingTest, GapsAreBridged)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(10, 6), d = AddPoint(0, 6);
    const std::int32_t ab = Line(a, b), bc = Line(b, c), cd = Line(c, d), da = Line(d, a);
    const TListRecord area = Area({{ekLine, ab}, {ekLine, bc}, {ekLine, cd}, {ekLine, da}, {ekNone, 0}}, 1, 0, false);

    // The top line deleted: the walk bridges the gap from c straight to d's next element.
    TLineRecord top;
    store->GetEntity(ekLine, cd, &top);
    store->SetCurrentSegmentRecord(top);
    store->DeleteCurrent(ekLine);
    ASSERT_FALSE(store->IsLive(ekLine, cd));
    EXPECT_TRUE(hatching.AreaContains(area, 5, 3));
    EXPECT_FALSE(hatching.AreaContains(area, 5, 7));
    hatching.DrawArea(area);
    EXPECT_NEAR(HatchLength(), 60, 10);
    double x1, x2, y1, y2;
    ASSERT_TRUE(hatching.AreaExtents(area, x1, x2, y1, y2));
    EXPECT_EQ(y2, 6);

    // A list without a live element builds nothing: no hatching, zero extents.
    for (std::int32_t id : {ab, bc, da}) {
        TLineRecord l;
        store->GetEntity(ekLine, id, &l);
        store->SetCurrentSegmentRecord(l);
        store->DeleteCurrent(ekLine);
    }
    hatching.DrawArea(area);
    EXPECT_TRUE(hatching.LastHatchLines.empty());
    EXPECT_FALSE(hatching.AreaExtents(area, x1, x2, y1, y2));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y2, 0);
}

// Slope lots are handed on: extents come from the slope lot manager.
TEST_F(HatchingTest, SlopeLotsGoToTheSlopeLotManager)
{
    const std::int32_t u0 = AddPoint(0, 0), u1 = AddPoint(20, 0), l0 = AddPoint(0, -5), l1 = AddPoint(20, -5);
    const std::int32_t up = Line(u0, u1), low = Line(l0, l1);
    TListRecord area = Area({{ekPoint, u0}, {ekLine, up}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}, 0, 0, false);
    area.ShapeCode = 3;
    double x1, x2, y1, y2;
    ASSERT_TRUE(hatching.AreaExtents(area, x1, x2, y1, y2));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y1, -5);
    EXPECT_EQ(y2, 0);
    // As a ring (the lower line walked back) it contains the strip between the lines.
    EXPECT_TRUE(hatching.AreaContains(area, 10, -2));
    EXPECT_FALSE(hatching.AreaContains(area, 10, 2));
    area.ShapeCode = 5;
    EXPECT_FALSE(hatching.AreaExtents(area, x1, x2, y1, y2));
}

} // namespace
