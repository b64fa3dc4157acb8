// Line work clipped to a port's world extent, and the facets of the drawing model's entities.
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tQuastelFacets.h"
#include "base/graphics/tTolvarClipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using CoreQuastel::C2DCoord;
using CoreQuastel::CRectExtent;

namespace clipping_test {

// Coordinates go in as start, end, centre, the order the arc classes read. Nothing checks that
// both ends are equally far from the centre, so the caller must pass ends that are.
tQuastelEntity ArcEntity(C2DCoord start, C2DCoord end, C2DCoord centre, bool clockwise)
{
    tQuastelEntity e;
    e.kind = tQuastelEntity::Arc;
    e.coords = {start, end, centre};
    // Added to the flags rather than assigned, so those a new entity starts with are kept.
    if (clockwise) e.flags |= tQuastelEntity::ClockwiseArc;
    return e;
}

} // namespace clipping_test

TEST(ClippingTest, LinesAreClippedToTheExtentWithItsMargin)
{
    // The arguments are the lowest x and y, then the highest: x runs from 0 to 100 and y from 0 to
    // 50.
    const CRectExtent port(0, 0, 100, 50);
    // `first` and `last` are the expected ends in the direction from `a` to `b`, and count only
    // when `visible` is set.
    struct LineCase {
        const char* what;
        C2DCoord a, b;
        double margin;
        bool visible;
        C2DCoord first, last;
    };
    // Touching counts as visible: the line from (-10, 40) to (20, 70) follows y = x + 50 and meets
    // the port only at (0, 50), so both ends are that corner. A margin widens the port on every
    // side: with 2 it spans -2 to 102 and -2 to 52, which lets in the line at y = 51 and moves its
    // ends out to -2 and 102.
    const std::vector<LineCase> cases{
        {"crossing the port", {-50, 25}, {150, 25}, 0, true, {0, 25}, {100, 25}},
        {"touching the top-left corner only", {-10, 40}, {20, 70}, 0, true, {0, 50}, {0, 50}},
        {"inside", {10, 10}, {20, 30}, 0, true, {10, 10}, {20, 30}},
        {"from inside out through the top", {50, 25}, {50, 100}, 0, true, {50, 25}, {50, 50}},
        {"outside", {-50, 60}, {150, 60}, 0, false, {}, {}},
        {"beside, parallel to an edge", {120, -10}, {120, 60}, 0, false, {}, {}},
        {"touching an edge", {-50, 50}, {150, 50}, 0, true, {0, 50}, {100, 50}},
        {"a metre above, no margin", {-50, 51}, {150, 51}, 0, false, {}, {}},
        {"a metre above, margin 2", {-50, 51}, {150, 51}, 2, true, {-2, 51}, {102, 51}},
        {"a single point inside", {5, 5}, {5, 5}, 0, true, {5, 5}, {5, 5}},
    };
    for (const LineCase& c : cases) {
        // No case expects (-1, -1), so an end that the call fails to write shows up in the
        // comparisons.
        C2DCoord first{-1, -1}, last{-1, -1};
        ASSERT_EQ(tTolvarClipping::ClipWorldLine(port, c.a, c.b, c.margin, first, last), c.visible) << c.what;
        if (!c.visible) continue;
        EXPECT_NEAR(first.x, c.first.x, 1e-9) << c.what;
        EXPECT_NEAR(first.y, c.first.y, 1e-9) << c.what;
        EXPECT_NEAR(last.x, c.last.x, 1e-9) << c.what;
        EXPECT_NEAR(last.y, c.last.y, 1e-9) << c.what;
    }
    C2DCoord first, last;
    EXPECT_FALSE(tTolvarClipping::ClipWorldLine(CRectExtent(), {0, 0}, {1, 1}, 0, first, last)) << "an empty extent";
    // NAN compares false with every number, so a clipper that rejects only on a comparison would
    // let this line through.
    EXPECT_FALSE(tTolvarClipping::ClipWorldLine(port, {NAN, 0}, {1, 1}, 0, first, last)) << "not a number";
}

TEST(ClippingTest, ArcsAndCurvesAnswerTheEndsOfTheirVisiblePart)
{
    const CRectExtent port(0, 0, 100, 100);
    // A quarter circle of radius 50 about (100, 0), clockwise from (50, 0) to (100, 50): inside.
    tQuastelArcBase inside(clipping_test::ArcEntity({50, 0}, {100, 50}, {100, 0}, true));
    C2DCoord first, last;
    // Both ends lie on edges of the port, (50, 0) at the bottom and (100, 50) at the right. The
    // arc has to come back whole, with its ends in the order it is drawn.
    ASSERT_TRUE(tTolvarClipping::ClipArc(port, inside, first, last));
    EXPECT_NEAR(first.x, 50, 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    EXPECT_NEAR(last.x, 100, 1e-9);
    EXPECT_NEAR(last.y, 50, 1e-9);

    // Radius 60 about (50, 50) counter-clockwise from (110, 50) to (50, 110): it enters through the
    // right edge and leaves through the top.
    tQuastelArcBase leaving(clipping_test::ArcEntity({110, 50}, {50, 110}, {50, 50}, false));
    ASSERT_TRUE(tTolvarClipping::ClipArc(port, leaving, first, last));
    // Where the circle meets x = 100, the height above the centre is sqrt(3600 - 2500) = 33.17, so
    // y is 83.17. By symmetry the same number is the x at which it meets the top.
    const double cross = 50 + std::sqrt(60.0 * 60 - 50 * 50);
    EXPECT_NEAR(first.x, 100, 1e-9);
    // The coordinate on the cut edge must be exact, while the one along it may be off by 0.05,
    // which leaves room for an approximated crossing.
    EXPECT_NEAR(first.y, cross, 0.05);
    EXPECT_NEAR(last.x, cross, 0.05);
    EXPECT_NEAR(last.y, 100, 1e-9);

    // Wholly outside.
    tQuastelArcBase away(clipping_test::ArcEntity({300, 300}, {310, 310}, {300, 310}, false));
    // The circle of radius 10 about (300, 310) does not come near the port.
    EXPECT_FALSE(tTolvarClipping::ClipArc(port, away, first, last));

    // A curve from outside on the left to inside.
    const std::vector<C2DCoord> curve{{-50, 50}, {-20, 80}, {20, 80}, {50, 50}};
    ASSERT_TRUE(tTolvarClipping::ClipCurve(port, curve, first, last));
    EXPECT_NEAR(first.x, 0, 1e-9);
    // Read as a cubic Bezier, the curve crosses x = 0 halfway, at y = (50 + 240 + 240 + 50) / 8 =
    // 72.5. A straight line between its ends would cross at exactly 50, so the check tells the
    // curve from its chord.
    EXPECT_GT(first.y, 50);
    EXPECT_NEAR(last.x, 50, 1e-9);
    EXPECT_NEAR(last.y, 50, 1e-9);
}

TEST(ClippingTest, APortClipsToTheWorldItsClipWindowShows)
{
    CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> driver(new CoreQuastel::tCDCGraphicDriver);
    CoreQuastel::t3DGraphicPort port(driver);
    // World (1000, 2000) at the bottom-left pixel of a 200 by 100 window, a metre a pixel.
    CoreQuastel::tTransform toDevice;
    // Each call applies after those before it, so the order matters: (1000, 2000) goes to (0, 0),
    // stays there through the flip and ends at (0, 100). The flip is needed because device y grows
    // downwards.
    toDevice.Translate(-1000, -2000, 0);
    toDevice.Scale(1, -1, 1);
    toDevice.Translate(0, 100, 0);
    port.Projection()->SetDeviceTransform(toDevice);
    // Taken back through the device transform, this window shows world x from 1000 to 1200 and y
    // from 2000 to 2100. Both settings must be in place before the port is clipped against.
    port.Projection()->SetClipWindow(CRectExtent(0, 0, 200, 100));
    C2DCoord first, last;
    ASSERT_TRUE(tTolvarClipping::ClipWorldLine(port, {900, 2050}, {1300, 2050}, 0, first, last));
    EXPECT_NEAR(first.x, 1000, 1e-6);
    EXPECT_NEAR(last.x, 1200, 1e-6);
    // y = 2150 lies 50 above the visible world, although the line spans its whole width.
    EXPECT_FALSE(tTolvarClipping::ClipWorldLine(port, {900, 2150}, {1300, 2150}, 0, first, last));
}

TEST(ClippingTest, FacetsByTheirIdentifiers)
{
    // The kind is left alone because a new entity is already a point.
    tQuastelEntity point;
    point.coords = {{3, 4}};
    tQuastelEntity line;
    line.kind = tQuastelEntity::Line;
    line.coords = {{0, 0}, {10, 0}};
    tQuastelEntity curve;
    curve.kind = tQuastelEntity::Bezier;
    curve.coords = {{0, 0}, {0, 5}, {10, 5}, {10, 0}};
    // Half a turn clockwise from (10, 0) to (-10, 0) about the origin (through (0, 10)); the same
    // ends counter-clockwise (through (0, -10)); and a quarter turn.
    const tQuastelEntity big = clipping_test::ArcEntity({10, 0}, {0, -10}, {0, 0}, false);
    // From (10, 0) to (0, -10) is 90 degrees clockwise and 270 counter-clockwise. The two entities
    // share all their points, so only the direction flag tells them apart.
    const tQuastelEntity small = clipping_test::ArcEntity({10, 0}, {0, -10}, {0, 0}, true);

    struct FacetCase {
        const char* what;
        const tQuastelEntity* entity;
        int facet;
        bool present;
    };
    // Identifiers appear as numbers here and by name below, so the two must keep agreeing. Each
    // kind answers to its own identifier only, and a mismatch gives null instead of a facet of
    // another type.
    const std::vector<FacetCase> cases{
        {"point of a point", &point, 10, true},   {"line of a point", &point, 21, false},
        {"line of a line", &line, 21, true},      {"arc of a line", &line, 103, false},
        {"curve of a curve", &curve, 101, true},  {"line of a curve", &curve, 21, false},
        {"arc of an arc", &big, 103, true},       {"curve of an arc", &big, 101, false},
        {"unknown identifier", &line, 11, false},
    };
    for (const FacetCase& c : cases) EXPECT_EQ(tQuastelFacet::Query(*c.entity, c.facet) != nullptr, c.present) << c.what;

    const auto p = tQuastelFacet::Query(point, tQuastelFacet::PointFacet);
    // A point has a single coordinate, so both nodes have to answer it: x is 3 from the first and
    // y is 4 from the second.
    EXPECT_DOUBLE_EQ(p->FirstNode().x, 3);
    EXPECT_DOUBLE_EQ(p->SecondNode().y, 4);
    const auto l = tQuastelFacet::Query(line, tQuastelFacet::LineFacet);
    EXPECT_DOUBLE_EQ(l->SecondNode().x, 10);

    const auto c = tQuastelFacet::Query(curve, tQuastelFacet::CurveFacet);
    // The cast is unchecked and relies on the identifier asked for in the query. The reference is
    // valid only as long as the facet `c` points at.
    const auto& cf = static_cast<const tQuastelCurveFacet&>(*c);
    // The direction runs from the first control point to the second, (0, 0) to (0, 5), which is a
    // quarter turn up from the x axis. The end uses the last two, (10, 5) to (10, 0), in the
    // direction of travel, hence the minus sign.
    EXPECT_NEAR(cf.StartDirection(), std::numbers::pi / 2, 1e-12) << "leaves northward";
    EXPECT_NEAR(cf.EndDirection(), -std::numbers::pi / 2, 1e-12) << "arrives southward";

    const auto a = tQuastelFacet::Query(big, tQuastelFacet::ArcFacet);
    const auto& af = static_cast<const tQuastelTolvarArc&>(*a);
    // The answer depends on the sweep in the arc's own direction, not on its ends: 270 degrees is
    // not small, while 90 degrees between the same ends is.
    EXPECT_FALSE(af.UseSmallArc()) << "three quarters counter-clockwise";
    EXPECT_FALSE(af.Clockwise());
    EXPECT_DOUBLE_EQ(af.CentreCoord().x, 0);
    const auto s = tQuastelFacet::Query(small, tQuastelFacet::ArcFacet);
    const auto& sf = static_cast<const tQuastelTolvarArc&>(*s);
    EXPECT_TRUE(sf.UseSmallArc()) << "a quarter clockwise";
    EXPECT_TRUE(sf.Clockwise());
    // The second node is the end of the arc, although the centre is stored last in the
    // coordinates.
    EXPECT_DOUBLE_EQ(sf.SecondNode().y, -10);
}
