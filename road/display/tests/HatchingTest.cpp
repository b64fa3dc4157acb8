// Hatched areas: the boundary walked from the list's lines and arcs, the hatch lines, the point
// inside test and the extents.
#include "EntityStoreFixture.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/SlopeLotManager.h"

#include <cmath>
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
        for (const Member& m : members)
            store->Members().Put(nextMember++, {static_cast<std::uint8_t>(m.Kind), m.Id,
                                                static_cast<std::uint8_t>(m.Reversed ? 1 : 0), 0});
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
