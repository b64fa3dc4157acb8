// Section point lists, ray crossings in the section plane, the area between two section lines
// against the shoelace formula, and the spacing of sections on a curve against Pappus' rule.
#include "road/roaddata/SectionGeometry.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace road_geometry_test;

TSectionPoint P(double x, double z) { return {x, z}; }

TEST(SectionRays, CrossingsOfRaysWithSegmentsAndPolylines)
{
    const double right = static_cast<double>(RoadHalfPi), down = static_cast<double>(RoadPi);
    const double left = static_cast<double>(3 * RoadHalfPi);
    struct Case {
        const char* name;
        TSectionPoint p, a, b;
        double angle;
        bool found;
        TSectionPoint x;
    };
    const std::vector<Case> cases = {
        {"right onto a vertical segment", P(0, 5), P(8, 0), P(8, 10), right, true, P(8, 5)},
        {"left onto a vertical segment", P(0, 5), P(-8, 0), P(-8, 10), left, true, P(-8, 5)},
        {"behind the start", P(0, 5), P(-8, 0), P(-8, 10), right, false, {}},
        {"down a 1:2 slope onto a level", P(0, 10), P(-50, 0), P(50, 0), static_cast<double>(RoadPi - std::atan(2.0L)),
         true, P(20, 0)},
        {"straight down", P(3, 10), P(0, 0), P(10, 5), down, true, P(3, 1.5)},
        {"straight down onto a vertical segment beside it", P(3, 10), P(5, 0), P(5, 5), down, false, {}},
        {"parallel through the segment's start", P(0, 0), P(2, 2), P(4, 4), static_cast<double>(RoadPi / 4), true,
         P(2, 2)},
        {"parallel beside it", P(0, 1), P(2, 2), P(4, 4), static_cast<double>(RoadPi / 4), false, {}},
        {"up and past the segment's end", P(0, 0), P(5, 0), P(5, 3), static_cast<double>(RoadPi / 4), false, {}},
    };
    for (const Case& c : cases) {
        TSectionPoint x{};
        EXPECT_EQ(RaySegmentCrossing(c.p, c.a, c.b, c.angle, x), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_NEAR(x.offset, c.x.offset, 1e-9) << c.name;
        EXPECT_NEAR(x.level, c.x.level, 1e-9) << c.name;
    }

    // A polyline: the nearest crossing; one wholly to the left is met only by the extension.
    PointList* line = nullptr;
    ASSERT_TRUE(NewPointList(line));
    for (const TSectionPoint& p : {P(-30, 2), P(-20, 0), P(-10, 1)}) AppendPoint(*line, p);
    TSectionPoint x;
    EXPECT_FALSE(RayPolylineCrossing(P(0, 1), *line, false, right, x));
    const double downRight = static_cast<double>(3 * RoadPi / 4), downLeft = static_cast<double>(5 * RoadPi / 4);
    EXPECT_FALSE(RayPolylineCrossing(P(0, 5), *line, false, downRight, x));
    ASSERT_TRUE(RayPolylineCrossing(P(0, 5), *line, true, downRight, x));
    EXPECT_NEAR(x.offset, 4, 1e-9);  // on the level extension to the right of the last point
    EXPECT_NEAR(x.level, 1, 1e-9);
    ASSERT_TRUE(RayPolylineCrossing(P(-40, 5), *line, true, downLeft, x));
    EXPECT_NEAR(x.offset, -43, 1e-9);  // on the extension to the left of the first point
    EXPECT_NEAR(x.level, 2, 1e-9);
    ASSERT_TRUE(RayPolylineCrossing(P(-25, 5), *line, false, down, x));
    EXPECT_NEAR(x.level, 1, 1e-9);
    // The first crossing towards a point, not above it.
    ASSERT_TRUE(CrossingTowardsPoint(P(-25, 5), P(-25, 3), *line, x));
    EXPECT_NEAR(x.level, 1, 1e-9);
    EXPECT_FALSE(CrossingTowardsPoint(P(-25, 5), P(-25, 0.5), *line, x));
    FreePointList(line);
    EXPECT_EQ(line, nullptr);

    EXPECT_EQ(SlopeAngle(99999999.999, -1), 0);
    EXPECT_EQ(SlopeAngle(-99999999.999, -1), static_cast<double>(RoadPi));
    EXPECT_NEAR(SlopeAngle(0, 1), right, 1e-15);
    EXPECT_NEAR(SlopeAngle(-0.5, -1), -static_cast<double>(RoadHalfPi + std::atan(0.5L)), 1e-15);
}

TEST(SectionLists, CursorsPositionsAndCounts)
{
    PointList* list = nullptr;
    ASSERT_TRUE(NewPointList(list));
    for (int i = 1; i <= 3; ++i) AppendPoint(*list, P(i, 0));
    InsertPointAt(*list, P(0, 0), 1);
    InsertPointAt(*list, P(9, 0), 99);  // beyond the count: at the end
    std::vector<double> xs;
    TSectionPoint p;
    while (NextPoint(*list, p)) xs.push_back(p.offset);
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3, 9}));
    ASSERT_TRUE(PrevPoint(*list, p));  // from none: the tail
    EXPECT_EQ(p.offset, 9);
    ASSERT_TRUE(PrevPoint(*list, p));
    EXPECT_EQ(p.offset, 3);
    EXPECT_TRUE(DeletePointAt(*list, 4));  // the cursor's point: the cursor moves to the next
    ASSERT_TRUE(PrevPoint(*list, p));
    EXPECT_EQ(p.offset, 2);
    EXPECT_TRUE(DeletePointAt(*list, 1));  // another point: the cursor stays where it was
    ASSERT_TRUE(NextPoint(*list, p));
    EXPECT_EQ(p.offset, 9);
    EXPECT_FALSE(DeletePointAt(*list, 4));
    FreePointList(list);

    TCountedPointList l;
    ASSERT_TRUE(CountedListCreate(l));
    for (int i = 1; i <= 5; ++i) CountedListAppend(l, P(i, i * 10));
    ASSERT_TRUE(CountedListGet(l, 5, p));
    EXPECT_EQ(p.offset, 5);
    ASSERT_TRUE(CountedListGet(l, 2, p));
    EXPECT_EQ(p.offset, 2);
    EXPECT_FALSE(CountedListGet(l, 6, p));
    EXPECT_FALSE(CountedListGet(l, 0, p));
    EXPECT_FALSE(CountedListDelete(l, 6));
    EXPECT_EQ(l.count, 5);
    // A point on a segment goes before the segment's end; a point of the line is found, not added.
    EXPECT_EQ(InsertPointOnLine(l, P(2.5, 25)), 3);
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(InsertPointOnLine(l, P(4, 40.00005)), 5);
    EXPECT_EQ(InsertPointOnLine(l, P(4, 41)), 0);
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(FindPoint(P(2.5, 25), l), 3);
    EXPECT_EQ(FindPointFromEnd(P(5, 50), l), 6);
    TCountedPointList copy;
    ASSERT_TRUE(CountedListCopy(l, copy));
    EXPECT_EQ(copy.count, 6);
    CountedListRewind(copy);
    CountedListNext(copy, p);
    EXPECT_EQ(FindPointFrom(P(4, 40), copy, 1), 5);
    CountedListFree(copy);
    CountedListFree(l);
}

TEST(SectionTests, ComparesPointsAndGuards)
{
    // At exactly the tolerance both equal and greater (or less) hold.
    struct Case {
        int mode;
        double a, b;
        bool holds;
    };
    const std::vector<Case> cases = {{0, 1, 1.5, true}, {1, 1, 1.5, true}, {2, 1.5, 1, true}, {3, 1, 1.4, true},
                                     {4, 1, 1.4, true}, {5, 1, 1.5, false}, {5, 1, 1.6, true}, {1, 1, 1.4, false},
                                     {2, 1, 1.4, false}, {6, 1, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(CompareWithinTol(c.mode, 0.5, c.a, c.b), c.holds) << c.mode << " " << c.b;

    std::vector<std::string> shown;
    RoadDataSeams().ShowError = [&](const std::string& t) { shown.push_back(t); };
    EXPECT_FALSE(CheckPointCoords(P(2e19, 0)));
    EXPECT_FALSE(CheckPointCoords(P(0, RoadNull)));
    EXPECT_EQ(PointDistanceChecked(P(0, 0), P(2e19, 1)), 5e299);
    EXPECT_EQ(PointDistanceChecked(P(0, 0), P(3, 4)), 5);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Point coordinate > sqrt(maxreal) encountered");
    RoadDataSeams() = TRoadDataSeams{};

    EXPECT_EQ(FourDigitNumber(123), "0123");
    EXPECT_EQ(FourDigitNumber(7), "0007");
    // Parts of opposite areas: the fraction is the guard value, not a division by zero.
    TSectionPoint c;
    CombineCentroids(P(0, 0), P(1, 1), c, -2, 2);
    EXPECT_EQ(c.offset, 5e299);
    CombineCentroids(P(0, 0), P(4, 2), c, 0, 0);
    EXPECT_EQ(c.offset, 2);
    CombineCentroids(P(0, 0), P(4, 2), c, 3, 1);
    EXPECT_EQ(c.offset, 3);

    TSectionPoint line{RoadNull, 5};
    EXPECT_TRUE(IntersectAxisLine(P(0, 0), P(10, 10), line));
    EXPECT_NEAR(line.offset, 5, 1e-12);
    line = {12, RoadNull};
    EXPECT_FALSE(IntersectAxisLine(P(0, 0), P(10, 10), line));
}

TEST(SectionAreas, AreaAndCentroidBetweenTwoLinesAgreeWithTheShoelaceFormula)
{
    std::mt19937 random(1741);
    std::uniform_real_distribution<double> level(-3, 3);
    struct Lines {
        std::string name;
        std::vector<TSectionPoint> a, b;
    };
    std::vector<Lines> all;
    // Random lines over the same span with common ends, then random lines crossing each other.
    for (int k = 0; k < 6; ++k) {
        Lines l{"random " + std::to_string(k), {}, {}};
        const double z0 = level(random), z1 = level(random);
        l.a.push_back(P(-12, z0));
        l.b.push_back(P(-12, z0));
        for (int i = 1; i < 8; ++i) l.a.push_back(P(-12 + 3 * i + level(random) / 3, 4 + level(random)));
        for (int i = 1; i < 6; ++i) l.b.push_back(P(-12 + 4 * i + level(random) / 3, -4 + level(random)));
        l.a.push_back(P(12, z1));
        l.b.push_back(P(12, z1));
        all.push_back(l);
    }
    for (int k = 0; k < 3; ++k) {
        Lines l{"crossing " + std::to_string(k), {}, {}};
        for (int i = 0; i <= 8; ++i) l.a.push_back(P(-12 + 3 * i, level(random)));
        for (int i = 0; i <= 6; ++i) l.b.push_back(P(-12 + 4 * i, level(random)));
        all.push_back(l);
    }
    all.push_back({"a vertical step, the ends apart",
                   {P(-10, 1), P(-2, 1), P(-2, 3), P(6, 3), P(10, 2)},
                   {P(-9, -1), P(0, -2), P(9, -1)}});
    all.push_back({"right to left", {P(0, 2), P(-5, 3), P(-10, 2)}, {P(0, 0), P(-10, 0)}});
    all.push_back({"opposite directions", {P(-10, 2), P(-5, 3), P(0, 2)}, {P(0, 0), P(-10, 0)}});

    std::vector<std::string> requests;
    for (const Lines& l : all) {
        // The polygon: line a as it is walked, then line b back.
        std::vector<long double> poly;
        std::vector<TSectionPoint> a = l.a;
        const bool aBack = a.front().offset > a.back().offset, bBack = l.b.front().offset > l.b.back().offset;
        if (aBack != bBack) std::reverse(a.begin(), a.end());
        for (const TSectionPoint& p : a) poly.insert(poly.end(), {p.offset, p.level});
        for (auto it = l.b.rbegin(); it != l.b.rend(); ++it) poly.insert(poly.end(), {it->offset, it->level});
        requests.push_back(Request("SHOELACE", poly));
    }
    const std::vector<std::string> answers = Oracle(requests);
    ASSERT_EQ(answers.size(), all.size());
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Lines& l = all[k];
        const std::vector<double> ref = Numbers(answers[k]);
        ASSERT_EQ(ref.size(), 3u);
        TCountedPointList a, b;
        CountedListCreate(a);
        CountedListCreate(b);
        for (const TSectionPoint& p : l.a) CountedListAppend(a, p);
        for (const TSectionPoint& p : l.b) CountedListAppend(b, p);
        double area = 0;
        bool swapped = false;
        const bool aLarger = AreaBetweenLines(a, 1, a.count, b, 1, b.count, area, swapped);
        EXPECT_NEAR(area, std::fabs(ref[0]), 1e-9) << l.name;
        TSectionPoint centre;
        PiecesCentroid(centre);
        EXPECT_NEAR(centre.offset, ref[1], 1e-7) << l.name;
        EXPECT_NEAR(centre.level, ref[2], 1e-7) << l.name;
        // The lines exchanged: the same area, the other answer.
        double back = 0;
        const bool bLarger = AreaBetweenLines(b, 1, b.count, a, 1, a.count, back, swapped);
        EXPECT_NEAR(back, area, 1e-9) << l.name;
        if (area > 1e-6) EXPECT_NE(aLarger, bLarger) << l.name;
        CountedListFree(a);
        CountedListFree(b);
    }
    TCountedPointList a;
    CountedListCreate(a);
    CountedListAppend(a, P(0, 0));
    double area = -1;
    bool swapped;
    EXPECT_TRUE(AreaBetweenLines(a, 1, 1, a, 1, 1, area, swapped));
    EXPECT_EQ(area, 0);
    CountedListFree(a);
}

TEST(SectionSpacing, CurvatureCorrectionIsPappusRule)
{
    // A rectangle of the section from offset x0 to x1, height h, swept along an arc of radius R
    // (centre on the right) between two stations: the volume of the annular sector equals the
    // area times the spacing at the centroid's offset.
    const double R = 250, x0 = -6, x1 = 14, h = 2.5, ds = 40;
    TSectionPosition a{}, b{};
    a.station = 1000;
    b.station = 1000 + ds;
    a.radius = b.radius = R;
    a.part = b.part = 1;
    b.lengthFactor = 1;
    const double xm = (x0 + x1) / 2;
    const double theta = ds / R;
    const double exact = theta * h * ((R - x0) * (R - x0) - (R - x1) * (R - x1)) / 2;
    const double spacing = SectionSpacing(P(xm, 0), P(xm, 0), a, b);
    EXPECT_NEAR(spacing * h * (x1 - x0), exact, 1e-9);
    EXPECT_NEAR(CurvatureCorrectedLength(ds, R, xm, xm), spacing, 1e-12);
    // Sloped: with the level difference, times the length factor.
    b.lengthFactor = 2;
    EXPECT_NEAR(SlopeSpacing(P(xm, 0), P(xm, 3), a, b), 2 * std::hypot(spacing, 3), 1e-9);

    // Radii of different parts: an arc beside a tangent keeps the arc's, spirals the harmonic mean.
    EXPECT_EQ(CombineRadii(3, 1, 300, 0), 300);
    EXPECT_EQ(CombineRadii(1, 3, 0, 300), 300);
    EXPECT_EQ(CombineRadii(1, 1, 200, 300), 250);
    EXPECT_NEAR(CombineRadii(0, 0, 200, 300), 240, 1e-12);
    EXPECT_EQ(CombineRadii(3, 3, 200, 300), 0);

    // On tangents the spacing is the plan distance between the points placed in plan.
    TSectionPosition c{}, d{};
    c.north = 0;
    c.east = 0;
    d.north = 30;
    d.east = 0;
    c.bearing = d.bearing = static_cast<double>(RoadHalfPi);
    c.station = 0;
    d.station = 30;
    EXPECT_NEAR(SectionSpacing(P(4, 0), P(-4, 0), c, d), std::hypot(30, 8), 1e-9);
    EXPECT_NEAR(PlanDistanceAtOffset(c, d, 5), 30, 1e-9);
    EXPECT_EQ(RatioAboveTol(false, 4, 2), 0.5);
    EXPECT_EQ(RatioAboveTol(true, 4, 2), 1);
    EXPECT_EQ(RatioAboveTol(false, 0.05, 2), 1);
    EXPECT_TRUE(EitherNonZeroTol(0, -0.2));
    EXPECT_FALSE(EitherNonZeroTol(0.05, -0.1));
}

}  // namespace
