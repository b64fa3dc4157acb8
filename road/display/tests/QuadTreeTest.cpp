#include "EntityStoreFixture.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/CurStyles.h"

#include <random>
#include <set>

namespace {

using QuadTreeIndex = StoreTest;

// The entities a window query returns, with how often each came.
std::map<std::pair<int, std::int32_t>, int> Query(TQuadTree& tree, TQuadBox window, bool noDecimation = true)
{
    std::map<std::pair<int, std::int32_t>, int> got;
    TQuadQuery q;
    tree.BeginQuery(0x7FFFFFFE, 0, window, noDecimation, q);
    int kind = 0;
    std::int32_t id = 0;
    TEntityBuffer b;
    while (tree.NextMatch(q, kind, id, b.Bytes))
        ++got[{kind, id}];
    return got;
}

TEST_F(QuadTreeIndex, AnEmptyTreeAnswersNothing)
{
    EXPECT_TRUE(tree->IsEmpty());
    EXPECT_TRUE(Query(*tree, {-10, -10, 10, 10}).empty());
    int kind = 0, end = 0;
    std::int32_t id = 0;
    double best = 0;
    EXPECT_FALSE(tree->PickNearest(0x7FFFFFFE, nullptr, 0, 0, kind, id, end, nullptr, best));
}

TEST_F(QuadTreeIndex, ABoxAcrossTheCentreIsFourEntriesAndOneResult)
{
    const std::int32_t a = AddPoint(-10, -10), b = AddPoint(10, 10);
    std::int32_t line = 0;
    AddLine(a, b, line);
    int entries = 0;
    for (const TQuadEntry& e : tree->Entries())
        entries += e.Kind == ekLine;
    EXPECT_EQ(entries, 4);
    const auto got = Query(*tree, {-20, -20, 20, 20});
    EXPECT_EQ(got.at({ekLine, line}), 1);
    // A window wholly outside the extent sees only what is indexed everywhere.
    AddRay(a, 30);
    TTextRecord t{};
    t.PlacementMode = 2;
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(ekText, &t, out), arStored);
    const auto outside = Query(*tree, {1e6, 1e6, 1e6 + 5, 1e6 + 5});
    EXPECT_EQ(outside.size(), 2u);
    EXPECT_TRUE(outside.count({ekRay, 1}) && outside.count({ekText, 1}));
}

// Seeded random entities of every kind: each window query returns every entity whose box
// overlaps the window, once, and no point or line that lies apart from it; picks agree with a
// brute-force nearest search.
TEST_F(QuadTreeIndex, WindowQueriesAndPicksAgreeWithABruteForceScan)
{
    tree->Rebuild(-5000, -5000, 5000, 5000);
    std::mt19937 rng(99);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::vector<std::int32_t> pts;
    for (int i = 0; i < 4000; ++i)
        pts.push_back(AddPoint(uni(-5000, 5000), uni(-5000, 5000)));
    auto anyPoint = [&] { return pts[static_cast<size_t>(rng() % pts.size())]; };
    for (int i = 0; i < 6000; ++i) {
        const int what = static_cast<int>(rng() % 10);
        std::int32_t out = 0;
        if (what < 6) {
            // Short lines, so that windows hold a few.
            const std::int32_t a = anyPoint();
            TPointRecord p;
            store->GetPointRecord(a, p);
            const std::int32_t b = AddPoint(p.Coords[0] + uni(-200, 200), p.Coords[1] + uni(-200, 200));
            pts.push_back(b);
            AddLine(a, b, out);
        } else if (what < 7) {
            AddArc(anyPoint(), anyPoint(), anyPoint());
        } else if (what < 8) {
            TCurveRecord c{};
            c.Point1 = anyPoint(), c.Point2 = anyPoint();
            c.Handle1.Tag = 2, c.Handle1.XY[0] = uni(-5000, 5000), c.Handle1.XY[1] = uni(-5000, 5000);
            c.Role1 = c.Role2 = 2;
            store->AddEntity(ekCurve, &c, out);
        } else if (what < 9) {
            TTextRecord t{};
            t.PlacementMode = static_cast<std::uint8_t>(rng() % 5 == 0 ? 2 : 0);
            t.Position[0] = uni(-5000, 5000), t.Position[1] = uni(-5000, 5000);
            store->AddEntity(ekText, &t, out);
        } else {
            AddRay(anyPoint(), uni(0, 360));
        }
    }
    ASSERT_TRUE(CheckInvariants().empty());

    // The brute force: every live entity with its box (or everywhere).
    struct Item {
        int Kind;
        std::int32_t Id;
        bool Everywhere;
        TQuadBox Box;
    };
    std::vector<Item> items;
    for (int kind : {ekPoint, ekLine, ekArc, ekCurve, ekText, ekRay})
        for (std::int32_t id = 1; id <= store->Count(kind); ++id) {
            if (!store->IsLive(kind, id))
                continue;
            TEntityBuffer b;
            store->GetEntity(kind, id, b.Bytes);
            std::uint32_t cells[4];
            const int n = tree->EntityCells(kind, b.Bytes, cells);
            // Rays and texts placed in pixels have no box and come with every window; other
            // entries with the code -1 (outside the extent) keep their boxes.
            const bool boxless = kind == ekRay || (kind == ekText && b.As<TTextRecord>().PlacementMode != 0);
            Item it{kind, id, boxless && n == 1 && cells[0] == EverywhereCell, {1e300, 1e300, -1e300, -1e300}};
            for (int c = 0; c < n; ++c) {
                const TQuadBox cb = tree->CellBounds(cells[c]);
                it.Box = {std::min(it.Box.Min1, cb.Min1), std::min(it.Box.Min2, cb.Min2),
                          std::max(it.Box.Max1, cb.Max1), std::max(it.Box.Max2, cb.Max2)};
            }
            items.push_back(it);
        }
    // Exact boxes of points and lines for the overlap the caller relies on.
    auto exactBox = [&](const Item& it, TQuadBox& box) {
        TEntityBuffer b;
        store->GetEntity(it.Kind, it.Id, b.Bytes);
        if (it.Kind == ekPoint) {
            const auto& p = b.As<TPointRecord>();
            box = {p.Coords[0], p.Coords[1], p.Coords[0], p.Coords[1]};
            return true;
        }
        if (it.Kind == ekLine) {
            TPointRecord p1, p2;
            store->GetPointRecord(b.As<TLineRecord>().Point1, p1);
            store->GetPointRecord(b.As<TLineRecord>().Point2, p2);
            const double a1 = p1.Coords[0], a2 = p1.Coords[1], b1 = p2.Coords[0], b2 = p2.Coords[1];
            box = {std::min(a1, b1), std::min(a2, b2), std::max(a1, b1), std::max(a2, b2)};
            return true;
        }
        return false;
    };
    for (int w = 0; w < 40; ++w) {
        const double c1 = uni(-5000, 5000), c2 = uni(-5000, 5000), r = uni(10, 800);
        const TQuadBox win{c1 - r, c2 - r, c1 + r, c2 + r};
        const auto got = Query(*tree, win);
        for (const auto& [key, times] : got)
            ASSERT_EQ(times, 1) << "entity " << key.first << ":" << key.second << " came twice";
        for (const Item& it : items) {
            TQuadBox box;
            const bool overlaps = it.Everywhere || (exactBox(it, box) && box.Max1 >= win.Min1 && box.Min1 <= win.Max1 &&
                                                    box.Max2 >= win.Min2 && box.Min2 <= win.Max2);
            if (overlaps)
                ASSERT_TRUE(got.count({it.Kind, it.Id})) << "entity " << it.Kind << ":" << it.Id << " missing";
            else if (it.Kind == ekPoint || it.Kind == ekLine)
                ASSERT_FALSE(got.count({it.Kind, it.Id})) << "entity " << it.Kind << ":" << it.Id << " lies apart";
        }
    }
    // Picks: points within the tolerance win, else the nearest line.
    config->PickTolerance = 60;
    for (int k = 0; k < 40; ++k) {
        const double p1 = uni(-4000, 4000), p2 = uni(-4000, 4000);
        int kind = 0, end = 0;
        std::int32_t id = 0;
        double best = 0;
        const bool found = tree->PickNearest(0x7FFFFFFE & ~(1 << 5) & ~(1 << 6) & ~(1 << 7) & ~(1 << 9), nullptr, p1,
                                             p2, kind, id, end, nullptr, best);
        double bestPoint = 3600, bestLine = 3600;
        std::int32_t point = 0, line = 0;
        for (const Item& it : items) {
            TEntityBuffer b;
            store->GetEntity(it.Kind, it.Id, b.Bytes);
            if (it.Kind == ekPoint) {
                const auto& p = b.As<TPointRecord>();
                const double d = (p.Coords[0] - p1) * (p.Coords[0] - p1) + (p.Coords[1] - p2) * (p.Coords[1] - p2);
                if (d < bestPoint)
                    bestPoint = d, point = it.Id;
            } else if (it.Kind == ekLine) {
                TPointRecord a, c;
                store->GetPointRecord(b.As<TLineRecord>().Point1, a);
                store->GetPointRecord(b.As<TLineRecord>().Point2, c);
                const double d1 = c.Coords[0] - a.Coords[0], d2 = c.Coords[1] - a.Coords[1];
                double t = ((p1 - a.Coords[0]) * d1 + (p2 - a.Coords[1]) * d2) / (d1 * d1 + d2 * d2);
                t = std::clamp(t, 0.0, 1.0);
                const double e1 = a.Coords[0] + t * d1 - p1, e2 = a.Coords[1] + t * d2 - p2;
                if (e1 * e1 + e2 * e2 < bestLine)
                    bestLine = e1 * e1 + e2 * e2, line = it.Id;
            }
        }
        if (point) {
            ASSERT_TRUE(found);
            EXPECT_EQ(kind, ekPoint);
            EXPECT_EQ(id, point);
        } else if (line) {
            ASSERT_TRUE(found);
            EXPECT_EQ(kind, ekLine);
            EXPECT_EQ(id, line);
            EXPECT_NEAR(best, bestLine, 1e-6);
        } else
            EXPECT_FALSE(found);
    }
}

// In a view whose heights are exaggerated ten times (a pixel 1 across, 0.1 up) the pick reaches
// five pixels either way: a point 2 up is 20 pixels off and out of reach, one 0.4 up is 4 pixels
// off and loses to one 3 across.
TEST_F(QuadTreeIndex, PicksMeasureEachAxisInItsOwnPixels)
{
    const std::int32_t up = AddPoint(100, 100.4), across = AddPoint(103, 100), far = AddPoint(100, 102);
    (void)up;
    config->PixelSize = 1;
    config->PickTolerance = 5;
    tree->PixelSize2 = 0.1;
    int kind = 0, end = 0;
    std::int32_t id = 0;
    double best = 0;
    ASSERT_TRUE(tree->PickNearest(1 << 2, nullptr, 100, 100, kind, id, end, nullptr, best));
    EXPECT_EQ(id, across);
    EXPECT_NEAR(best, 9, 1e-9);
    // Only the far point near the position: not within five pixels up.
    EXPECT_FALSE(tree->PickNearest(1 << 2, nullptr, 100, 102.6, kind, id, end, nullptr, best)) << id;
    ASSERT_TRUE(tree->PickNearest(1 << 2, nullptr, 100, 102.3, kind, id, end, nullptr, best));
    EXPECT_EQ(id, far);
}

// A line is picked by the part of it inside the view, measured in the view's pixels: with heights
// exaggerated five times a line 0.6 up is 3 pixels off; the nearer end is that of the part seen.
TEST_F(QuadTreeIndex, LinesArePickedByTheirPartInTheViewInItsPixels)
{
    TMapSurface surface(nullptr);
    surface.ResizeTo(100, 100);
    surface.SquareAspect = false;
    surface.SetWindow(50, 90, 150, 110, 0);
    ASSERT_GT(surface.UnitsPerPixelX, 0);
    const double k = surface.UnitsPerPixelY / surface.UnitsPerPixelX;
    ASSERT_NEAR(k, 0.2, 0.01);
    config->PixelSize = surface.UnitsPerPixelX;
    config->PickTolerance = 5 * surface.UnitsPerPixelX;
    tree->PixelSize2 = surface.UnitsPerPixelY;
    tree->FSurface = &surface;
    tree->Rebuild(-2000, -2000, 2000, 2000);
    std::int32_t line = 0;
    ASSERT_EQ(AddLine(AddPoint(60, 100), AddPoint(1000, 100), line), 0);
    const std::int32_t lines = 1 << 4;
    int kind = 0, end = 0;
    std::int32_t id = 0;
    double best = 0;
    // 60 along a line that shows 90 of its 940: past the middle of what is seen.
    ASSERT_TRUE(tree->PickNearest(lines, nullptr, 120, 100.6, kind, id, end, nullptr, best));
    EXPECT_EQ(id, line);
    EXPECT_NEAR(best, (0.6 / k) * (0.6 / k), 1e-6);
    EXPECT_EQ(end, 2);
    ASSERT_TRUE(tree->PickNearest(lines, nullptr, 90, 100, kind, id, end, nullptr, best));
    EXPECT_EQ(end, 1);
    // Six pixels up is out of reach, though well within the tolerance in world units.
    EXPECT_FALSE(tree->PickNearest(lines, nullptr, 120, 100 + 6 * surface.UnitsPerPixelY, kind, id, end, nullptr, best));
}

// A query keeps its place while the store changes between its steps: deleting what it just
// returned and adding entities elsewhere (which split and thin the index's runs) neither skips
// nor repeats an entity, and a second query over the same window runs interleaved with it.
TEST_F(QuadTreeIndex, QueriesKeepTheirPlaceThroughEditsAndEachOther)
{
    tree->Rebuild(-1000, -1000, 1000, 1000);
    std::set<std::int32_t> inside;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            inside.insert(AddPoint(-200 + 10 * i, -200 + 10 * j));
    const TQuadBox window{-205, -205, 200, 200};
    TQuadQuery first, second;
    tree->BeginQuery(0x7FFFFFFE, 0, window, true, first);
    tree->BeginQuery(0x7FFFFFFE, 0, window, true, second);
    std::map<std::int32_t, int> byFirst, bySecond;
    int kind = 0, step = 0;
    std::int32_t id = 0;
    TEntityBuffer b;
    bool firstGoes = true, secondGoes = true;
    while (firstGoes || secondGoes) {
        if (firstGoes && (firstGoes = tree->NextMatch(first, kind, id, b.Bytes))) {
            ++byFirst[id];
            if (++step % 3 == 0) {
                // Deletes what the first query just returned; the second may not have met it yet.
                store->SetCurrentRecord(ekPoint, b.Bytes);
                store->DeleteCurrent(ekPoint);
                inside.erase(id);
            }
            if (step % 5 == 0)
                for (int k = 0; k < 30; ++k)
                    AddPoint(600 + step % 300, -900 + 2 * k);
        }
        if (secondGoes && (secondGoes = tree->NextMatch(second, kind, id, b.Bytes)))
            ++bySecond[id];
    }
    ASSERT_TRUE(CheckInvariants().empty());
    EXPECT_EQ(byFirst.size(), 1600u);
    for (const auto& [point, times] : byFirst)
        ASSERT_EQ(times, 1) << "point " << point;
    // The second query meets every point that outlived it and none twice.
    for (const auto& [point, times] : bySecond)
        ASSERT_EQ(times, 1) << "point " << point;
    for (std::int32_t point : inside)
        ASSERT_TRUE(bySecond.count(point)) << "point " << point << " missing";
}

// The store's tables may grow between two steps of a walk without an edit of the index (points
// without a position are not indexed): the walk reads each record where it is now kept.
TEST_F(QuadTreeIndex, AWalkGoesOnWhileTheStoreGrowsUnseenByTheIndex)
{
    tree->Rebuild(-1000, -1000, 1000, 1000);
    std::set<std::int32_t> inside;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            inside.insert(AddPoint(-300 + 20 * i, -300 + 20 * j));
    TQuadQuery q;
    tree->BeginQuery(0x7FFFFFFE, 0, {-310, -310, 290, 290}, true, q);
    const std::uint64_t edits = tree->Index().Edits();
    std::set<std::int32_t> got;
    int kind = 0;
    std::int32_t id = 0;
    TEntityBuffer b, stored;
    while (tree->NextMatch(q, kind, id, b.Bytes)) {
        ASSERT_EQ(kind, ekPoint);
        ASSERT_TRUE(got.insert(id).second) << "point " << id << " twice";
        store->GetEntity(ekPoint, id, stored.Bytes);
        ASSERT_EQ(0, std::memcmp(b.Bytes, stored.Bytes, sizeof(TPointRecord))) << "point " << id;
        for (int k = 0; k < 40; ++k)
            AddPoint(NullValue, NullValue);
    }
    EXPECT_EQ(edits, tree->Index().Edits());
    EXPECT_EQ(got, inside);
}

TEST_F(QuadTreeIndex, ZoomedFarOutAQueryThinsSmallEntitiesButKeepsAnnotatedPoints)
{
    tree->Rebuild(0, 0, 1000, 1000);
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = 500 + (rng() % 1000) / 100.0;
        p.Coords[1] = 500 + (rng() % 1000) / 100.0;
        p.H.Layer = static_cast<std::int16_t>(layers->CurrentLayerSet());
        p.H.TextStyle = static_cast<std::int16_t>(i % 100 == 0 ? 5 : GetDefaultTextStyle());
        std::int32_t out = 0;
        ASSERT_EQ(store->AddEntityRaw(ekPoint, &p, out), arStored);
    }
    config->PixelSize = 20;  // the 10 x 10 cluster is under one pixel
    const auto thinned = Query(*tree, {0, 0, 1000, 1000}, false);
    int annotated = 0;
    for (const auto& [key, n] : thinned) {
        TPointRecord p;
        store->GetPointRecord(key.second, p);
        annotated += p.H.TextStyle == 5;
    }
    EXPECT_EQ(annotated, 20);
    EXPECT_LE(thinned.size(), 20u + 4u);
    EXPECT_EQ(Query(*tree, {0, 0, 1000, 1000}, true).size(), 2000u);
}

// A drawing of one point has an extent of no size (the model's extent is that of its entities):
// a view redrawn over it, zoomed onto the point or beside it, finds the point where it lies and
// only there, thinned or not.
TEST_F(QuadTreeIndex, ADrawingOfOnePointIsQueriedSoundly)
{
    tree->Rebuild(500, 700, 500, 700);
    const std::int32_t p = AddPoint(500, 700);
    tree->PixelSize1 = tree->PixelSize2 = 0.5;
    struct Case {
        const char* what;
        TQuadBox window;
        bool found;
    };
    for (const Case& c : {Case{"the point's own place", {500, 700, 500, 700}, true},
                          Case{"a window starting at the point", {500, 700, 510, 710}, true},
                          Case{"a window ending at the point", {490, 690, 500, 700}, true},
                          Case{"a window about it", {400, 600, 600, 800}, true},
                          Case{"a window beside it", {501, 700, 510, 710}, false},
                          Case{"a window far off", {-1e6, -1e6, -1e6 + 1, -1e6 + 1}, false}})
        for (bool noDecimation : {true, false}) {
            const auto got = Query(*tree, c.window, noDecimation);
            EXPECT_EQ(got.count({ekPoint, p}) == 1, c.found) << c.what << (noDecimation ? "" : ", thinned");
            EXPECT_LE(got.size(), 1u) << c.what;
        }
    // A drawing along a line (no width across it) too.
    tree->Rebuild(100, 700, 900, 700);
    const std::int32_t q = AddPoint(300, 700);
    const auto along = Query(*tree, {300, 700, 300, 700});
    EXPECT_EQ(along.count({ekPoint, q}), 1u);
    EXPECT_EQ(along.count({ekPoint, p}), 0u);
}

}  // namespace
