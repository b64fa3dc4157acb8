// Slope lots: the two paths of a slope lot list, its ticks between the upper and the lower line,
// their drawing, the outline and the extents.
#include "EntityStoreFixture.h"
#include "platform/win/UiThread.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/SlopeLotManager.h"

#include <cmath>
#include <vector>

namespace {

// A pen that keeps every stroke it is given.
class SlopePen : public TUDLTDisplayer {
public:
    struct Stroke {
        double X1, Y1, X2, Y2;
    };
    std::vector<Stroke> Strokes;

protected:
    void DrawPiece(std::uint8_t, double x1, double y1, double x2, double y2) override
    {
        Strokes.push_back({x1, y1, x2, y2});
    }
};

struct SlopeMember {
    int Kind;
    std::int32_t Id;
    bool Reversed = false;
};

class SlopeLotTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        surface = MakeSurface(400, 400, -50, -100, 350, 300);
        surface->BatchDrawing = true;
        surface->DrawCanvas = &record.canvas;
        pen.FSurface = surface.get();
        curves.FSurface = surface.get();
        curves.FPen = &pen;
        curves.FStore = store.get();
        lots.EntityManager = store.get();
        lots.CurveDisplayer = &curves;
        lots.LineDrawer = &pen;
        lots.FSurface = surface.get();
        win::setBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override
    {
        win::setBeepHook(nullptr);
        StoreTest::TearDown();
    }
    // An arc turning clockwise from a to b about c.
    std::int32_t ClockwiseArc(std::int32_t a, std::int32_t b, std::int32_t c)
    {
        TArcRecord r{};
        r.Point1 = a, r.Point2 = b, r.Centre = c, r.Sense = 1;
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekArc, &r, out), arStored);
        return r.OwnId;
    }
    std::int32_t Line(std::int32_t a, std::int32_t b)
    {
        std::int32_t id = 0;
        EXPECT_EQ(AddLine(a, b, id), arStored);
        return id;
    }
    // An area record of kind 3 over the members, placed in the member table by hand (a list that
    // does not join is refused by the store, but may still reach the manager from old files).
    TListRecord Area(const std::vector<SlopeMember>& members, double shortSpacing, double longSpacing, int percent)
    {
        TListRecord l{};
        l.FirstMember = nextMember;
        l.MemberCount = static_cast<std::int16_t>(members.size());
        l.ShapeCode = 3;
        for (std::size_t n = 0; n < members.size(); ++n, ++nextMember)
            PutVertex(store->MemberTable(), l, static_cast<int>(n + 1),
                      {static_cast<std::uint8_t>(members[n].Kind), members[n].Id,
                       static_cast<std::uint8_t>(members[n].Reversed ? 1 : 0), 0});
        TSlopeLotFields f;
        f.ShortSpacing = shortSpacing, f.LongSpacing = longSpacing, f.ShortPercent = percent;
        SetSlopeLotFields(l, f);
        return l;
    }
    std::vector<TSlopeLotManager::TTick> Ticks(const TListRecord& area)
    {
        TSlopePaths paths;
        EXPECT_TRUE(lots.BuildSlopePaths(area, paths));
        return lots.ComputeTicks(paths);
    }

    RecordingCanvas record;
    std::unique_ptr<TMapSurface> surface;
    SlopePen pen;
    TCurveDisplayer curves;
    TSlopeLotManager lots;
    int beeps = 0;
};

// Upper line (0, 0) to (100, 0) in two pieces, the lower line 10 to its right (south).
TEST_F(SlopeLotTest, ParallelLinesGiveAlternatingPerpendicularTicksWhicheverWayTheLowerLineRuns)
{
    const std::int32_t u0 = AddPoint(0, 0), u1 = AddPoint(50, 0), u2 = AddPoint(100, 0);
    const std::int32_t l0 = AddPoint(0, -10), l1 = AddPoint(100, -10);
    const std::int32_t a = Line(u0, u1), b = Line(u1, u2), low = Line(l0, l1);
    const TListRecord forward =
        Area({{ekPoint, u0}, {ekLine, a}, {ekLine, b}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}, 5, 10, 50);
    const TListRecord reversed =
        Area({{ekPoint, u0}, {ekLine, a}, {ekLine, b}, {ekPoint, l1}, {ekLine, low, true}, {ekNone, 0}}, 5, 10, 50);
    for (const TListRecord* area : {&forward, &reversed}) {
        const auto ticks = Ticks(*area);
        ASSERT_EQ(ticks.size(), 20u);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ticks[i].Long, i % 2 == 1);
            EXPECT_NEAR(ticks[i].X1, 5.0 * (i + 1), 1e-9);
            EXPECT_NEAR(ticks[i].Y1, 0, 1e-9);
            EXPECT_NEAR(ticks[i].X2, ticks[i].X1, 1e-9);
            EXPECT_NEAR(ticks[i].Y2, -10, 1e-9);
        }
    }

    // Drawn: long ticks the whole way, short ones half of it; no outline without flag 32.
    lots.DrawSlopeLot(forward);
    ASSERT_FALSE(pen.Strokes.empty());
    double longest = 0, shortest = 1e9;
    for (const auto& s : pen.Strokes) {
        EXPECT_NEAR(s.X1, s.X2, 1e-9);
        const double l = std::abs(s.Y2 - s.Y1);
        longest = std::max(longest, l), shortest = std::min(shortest, l);
    }
    EXPECT_NEAR(longest, 10, 1e-9);
    EXPECT_NEAR(shortest, 5, 1e-9);
    EXPECT_EQ(beeps, 0);
}

TEST_F(SlopeLotTest, SpacingSeries)
{
    const std::int32_t u0 = AddPoint(0, 0), u1 = AddPoint(100, 0);
    const std::int32_t l0 = AddPoint(0, -10), l1 = AddPoint(40, -10);
    const std::int32_t f0 = AddPoint(0, -12), f1 = AddPoint(100, -12);
    const std::int32_t up = Line(u0, u1), low = Line(l0, l1), fullLow = Line(f0, f1);
    struct Case {
        const char* what;
        double shortSpacing, longSpacing;
        std::int32_t lower, lowerStart;
        std::vector<double> stations;
        int longCount;
    };
    const Case cases[] = {
        {"no short ticks at spacing 0", 0, 25, fullLow, f0, {25, 50, 75, 100}, 4},
        {"no long ticks at spacing 0", 30, 0, fullLow, f0, {30, 60, 90}, 0},
        {"short ticks not under long ones", 20, 40, fullLow, f0, {20, 40, 60, 80, 100}, 2},
        {"a short lower line stops the ticks beyond its reach", 10, 20, low, l0, {10, 20, 30, 40}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ticks =
            Ticks(Area({{ekPoint, u0}, {ekLine, up}, {ekPoint, c.lowerStart}, {ekLine, c.lower}, {ekNone, 0}},
                       c.shortSpacing, c.longSpacing, 50));
        ASSERT_EQ(ticks.size(), c.stations.size());
        int longs = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i].X1, c.stations[i], 1e-9);
            longs += ticks[i].Long;
        }
        EXPECT_EQ(longs, c.longCount);
    }
}

// A quarter circle of radius 30 about the origin turning clockwise, its toe the quarter circle of
// radius 20 inside it (the right-hand side of a clockwise arc): ticks run along the radius.
TEST_F(SlopeLotTest, TicksOfArcsRunAlongTheRadius)
{
    const std::int32_t c = AddPoint(0, 0);
    const std::int32_t a1 = AddPoint(0, 30), a2 = AddPoint(30, 0), b1 = AddPoint(0, 20), b2 = AddPoint(20, 0);
    const std::int32_t outer = ClockwiseArc(a1, a2, c), inner = ClockwiseArc(b1, b2, c);
    const auto ticks = Ticks(Area({{ekPoint, a1}, {ekArc, outer}, {ekPoint, b1}, {ekArc, inner}, {ekNone, 0}}, 0,
                                  30 * M_PI / 2 / 4, 50));
    ASSERT_EQ(ticks.size(), 4u);
    for (const auto& t : ticks) {
        EXPECT_NEAR(std::hypot(t.X1, t.Y1), 30, 1e-9);
        EXPECT_NEAR(std::hypot(t.X2, t.Y2), 20, 1e-9);
        EXPECT_NEAR(std::atan2(t.Y1, t.X1), std::atan2(t.Y2, t.X2), 1e-9);
    }
    EXPECT_NEAR(ticks.front().X1, 30 * std::sin(M_PI / 8), 1e-9);
    EXPECT_NEAR(ticks.back().X1, 30, 1e-9);
}

TEST_F(SlopeLotTest, ListsThatAreNotTwoConnectedLinesAreSkippedWithTheAlert)
{
    const std::int32_t u0 = AddPoint(0, 0), u1 = AddPoint(100, 0), gap = AddPoint(100, 1), u2 = AddPoint(150, 1);
    const std::int32_t l0 = AddPoint(0, -10), l1 = AddPoint(100, -10);
    const std::int32_t up = Line(u0, u1), apart = Line(gap, u2), low = Line(l0, l1);
    struct Case {
        const char* what;
        std::vector<SlopeMember> members;
    };
    const Case cases[] = {
        {"element not starting where the path stands", {{ekPoint, u0}, {ekLine, up}, {ekLine, apart}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}},
        {"no point first", {{ekLine, up}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}},
        {"second point without an element before it", {{ekPoint, u0}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}},
        {"no ring end", {{ekPoint, u0}, {ekLine, up}, {ekPoint, l0}, {ekLine, low}}},
        {"only one line", {{ekPoint, u0}, {ekLine, up}, {ekNone, 0}}},
        {"a third point", {{ekPoint, u0}, {ekLine, up}, {ekPoint, l0}, {ekLine, low}, {ekPoint, u0}, {ekLine, up}, {ekNone, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TListRecord area = Area(c.members, 5, 10, 50);
        area.H.Flags = 32;
        TSlopePaths paths;
        EXPECT_FALSE(lots.BuildSlopePaths(area, paths));
        beeps = 0;
        pen.Strokes.clear();
        lots.DrawSlopeLot(area);
        EXPECT_TRUE(pen.Strokes.empty());
        EXPECT_EQ(beeps, 1);
        double x1 = 1, y1 = 1, x2 = 1, y2 = 1;
        EXPECT_FALSE(lots.SlopeLotExtents(area, x1, y1, x2, y2));
        EXPECT_EQ(x1, 0);
        EXPECT_EQ(y1, 0);
        EXPECT_EQ(x2, 0);
        EXPECT_EQ(y2, 0);
    }
}

TEST_F(SlopeLotTest, ExtentsAndOutline)
{
    const std::int32_t c = AddPoint(0, 0);
    const std::int32_t u0 = AddPoint(-20, 0), u1 = AddPoint(0, 20), u2 = AddPoint(20, 0);
    const std::int32_t l0 = AddPoint(-30, 0), l1 = AddPoint(30, -5);
    const std::int32_t arc = ClockwiseArc(u0, u1, c), line = Line(u1, u2), low = Line(l0, l1);
    TListRecord area = Area({{ekPoint, u0}, {ekArc, arc}, {ekLine, line}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}, 5, 10, 50);
    double x1, y1, x2, y2;
    ASSERT_TRUE(lots.SlopeLotExtents(area, x1, y1, x2, y2));
    // Ends of the elements only: the arc centre (0, 0) adds nothing, nor does its bulge.
    EXPECT_EQ(x1, -30);
    EXPECT_EQ(y1, -5);
    EXPECT_EQ(x2, 30);
    EXPECT_EQ(y2, 20);

    // The outline: both lines and the two closing lines, drawn exclusive-or in the highlight
    // colour, with the pen and the surface restored afterwards.
    pen.SetPenColour(3);
    surface->SetDrawMode(dmCopy);
    lots.DrawSlopeLotOutline(area);
    EXPECT_EQ(pen.GetPenColour(), 3);
    EXPECT_EQ(surface->GetDrawMode(), dmCopy);
    auto drew = [&](double ax, double ay, double bx, double by) {
        for (const auto& s : pen.Strokes)
            if ((std::hypot(s.X1 - ax, s.Y1 - ay) < 1e-9 && std::hypot(s.X2 - bx, s.Y2 - by) < 1e-9) ||
                (std::hypot(s.X1 - bx, s.Y1 - by) < 1e-9 && std::hypot(s.X2 - ax, s.Y2 - ay) < 1e-9))
                return true;
        return false;
    };
    EXPECT_TRUE(drew(-20, 0, -30, 0));
    EXPECT_TRUE(drew(20, 0, 30, -5));
    EXPECT_TRUE(drew(-30, 0, 30, -5));
    // The arc's points stay on its circle (radius 20 about the origin) and in its upper half.
    int onArc = 0;
    for (const auto& s : pen.Strokes)
        if (std::abs(std::hypot(s.X2, s.Y2) - 20) < 1e-6 && s.Y2 > 1e-9 && s.X2 < 0)
            ++onArc;
    EXPECT_GT(onArc, 3);
}

} // namespace

// The upper line a curve bowing north from (0, 0) to (100, 0), the lower line straight 10 south:
// every tick starts on the curve as the displayer draws it, not on the chords that measure it.
TEST_F(SlopeLotTest, TicksOfACurveStartOnTheCurve)
{
    const std::int32_t u0 = AddPoint(0, 0), u1 = AddPoint(100, 0);
    const std::int32_t l0 = AddPoint(0, -10), l1 = AddPoint(100, -10);
    TCurveRecord c{};
    c.Point1 = u0, c.Point2 = u1, c.Tension = 1.0;
    c.Handle1.Tag = 2, c.Handle1.XY[0] = 0, c.Handle1.XY[1] = -100;  // leaves north-east
    c.Handle2.Tag = 2, c.Handle2.XY[0] = 100, c.Handle2.XY[1] = -100;  // arrives south-east
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekCurve, &c, out), arStored);
    const std::int32_t curve = store->Count(ekCurve);  // a curve's number is its place in the store
    ASSERT_TRUE(store->IsLive(ekCurve, curve));
    const std::int32_t low = Line(l0, l1);
    const TListRecord area =
        Area({{ekPoint, u0}, {ekCurve, curve}, {ekPoint, l0}, {ekLine, low}, {ekNone, 0}}, 0, 10, 50);
    const auto ticks = Ticks(area);
    ASSERT_GE(ticks.size(), 10u);

    const TCurvePoint p1{0, 0}, p2{100, 0}, h1{0, -100}, h2{100, -100};
    const TCurveDisplayer::TCubic cubic = TCurveDisplayer::Construct(p1, p2, h1, h2, 1.0);
    double rise = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.X1);
        double nearest = 1e9;
        for (int k = 0; k <= 100000; ++k) {
            const TCurvePoint p = cubic.At(k / 100000.0);
            nearest = std::min(nearest, std::hypot(p.X - t.X1, p.Y - t.Y1));
        }
        EXPECT_LT(nearest, 0.002);
        EXPECT_NEAR(t.Y2, -10, 1e-9);  // every tick reaches the lower line
        rise = std::max(rise, t.Y1);
    }
    EXPECT_GT(rise, 10);  // the curve bows well clear of its chord
}
