/*
 * Checks by number how transforms compose and invert, how extents order their corners, how
 * rectangles at an angle are built, and how world and device coordinates convert. The types build
 * on each other: an extent can become an oriented rectangle, a transform carries that rectangle to
 * a new place, and a transform's inverse takes a device window back to the world. Two conventions
 * run through the checks: operations on a transform take effect in the order they are called, and
 * the coordinate 1e308 marks an extent or rectangle as empty or null.
 */
#include "base/graphics/CRectExtent.h"
#include "base/graphics/tOrientedRect.h"
#include "base/graphics/tTransform.h"

#include "platform/win/wintypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace graphics_geometry_test {

using CoreQuastel::C2DCoord;
using CoreQuastel::CRectExtent;
using CoreQuastel::tTransform;

namespace {

constexpr double kPi = std::numbers::pi;

// Compares element by element with an absolute tolerance, so callers whose matrices carry more
// rounding, such as a product with an inverse, pass a wider tol.
void ExpectSameTransform(const tTransform& a, const tTransform& b, double tol = 1e-12)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.Element(i), b.Element(i), tol) << "element " << i;
}

// Mixes unequal scales, a mirrored y, a turn and a shift, so that composing in the wrong order
// changes the elements. The z arguments of 1 and 0 keep it planar, which the flag checks rely on.
tTransform General()
{
    tTransform t;
    t.Scale(2.5, -0.5, 1.0);
    t.Rotate(0.3);
    t.Translate(1000.0, -250.0, 0.0);
    return t;
}

}  // namespace

TEST(TransformTest, PlanarFlagFollowsTheOperations)
{
    struct Case {
        const char* what;
        void (*op)(tTransform&);
        bool planar;
    };
    const Case cases[] = {
        {"translate in the plane", [](tTransform& t) { t.Translate(5, 7, 0); }, true},
        {"scale in the plane", [](tTransform& t) { t.Scale(2, -3, 1); }, true},
        {"rotate", [](tTransform& t) { t.Rotate(1.0); }, true},
        {"scale z", [](tTransform& t) { t.Scale(1, 1, 2); }, false},
        {"translate z", [](tTransform& t) { t.Translate(0, 0, 1); }, false},
    };
    for (const Case& c : cases) {
        // A fresh identity for each case, so the flag can only come from the one operation
        // applied.
        tTransform t;
        c.op(t);
        EXPECT_EQ(t.IsPlanar(), c.planar) << c.what;
    }

    // Composing with a planar transform keeps the z row of the first; a z-scaled one changes it.
    tTransform zScaled;
    zScaled.Scale(1, 1, 3);
    EXPECT_FALSE(General().Compose(zScaled).IsPlanar());
    EXPECT_FALSE(zScaled.Compose(General()).IsPlanar());
    // The z scale acts first and General() leaves z alone: 2 * 3 = 6.
    EXPECT_DOUBLE_EQ(zScaled.Compose(General()).Apply3D(0, 0, 2).z, 6.0);
    EXPECT_TRUE(General().Compose(General()).IsPlanar());
}

TEST(TransformTest, ComposeAppliesThisFirstThenOther)
{
    ExpectSameTransform(tTransform().Compose(General()), General());
    ExpectSameTransform(General().Compose(tTransform()), General());

    tTransform shift;
    shift.Translate(10, 0, 0);
    tTransform turn;
    turn.Rotate(kPi / 2);
    // Shift then turn: (1, 0) -> (11, 0) -> (0, 11).
    const C2DCoord p = shift.Compose(turn).Apply2D(1, 0);
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    EXPECT_NEAR(p.y, 11.0, 1e-12);

    tTransform appended = shift;
    appended.Append(turn);
    ExpectSameTransform(appended, shift.Compose(turn));

    // The turn alone takes +x to +y, so positive angles run counter-clockwise.
    const C2DCoord q = turn.Apply2D(1, 0);
    EXPECT_NEAR(q.x, 0.0, 1e-15);
    EXPECT_NEAR(q.y, 1.0, 1e-15);
}

TEST(TransformTest, ElementsAreColumnMajorWithTheFixedFourthRow)
{
    tTransform t;
    // Each of the twelve elements gets its own value, so a mix-up of row and column shows. Set(1,
    // 2) stores 13, which has to come back as Element(9), because 2 * 4 + 1 = 9.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) t.Set(r, c, 10.0 * r + c + 1);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) EXPECT_EQ(t.Element(c * 4 + r), 10.0 * r + c + 1);
        EXPECT_EQ(t.Element(c * 4 + 3), c == 3 ? 1.0 : 0.0);
    }
    // Indices outside 0 to 15 read as 0.
    EXPECT_EQ(t.Element(-1), 0.0);
    EXPECT_EQ(t.Element(16), 0.0);
    EXPECT_FALSE(t.IsPlanar());
}

TEST(TransformTest, InverseUndoesTheTransformAndRefusesSingularOnes)
{
    tTransform t = General();
    t.Set(2, 0, 0.25);  // a full 3D part
    t.Set(2, 3, 4.0);
    const std::optional<tTransform> inv = t.Inverse();
    ASSERT_TRUE(inv);
    // A true inverse gives the identity from both sides. The shift of 1000 enlarges rounding
    // errors, hence a tolerance wider than the default.
    ExpectSameTransform(t.Compose(*inv), tTransform(), 1e-9);
    ExpectSameTransform(inv->Compose(t), tTransform(), 1e-9);
    EXPECT_NEAR(t.Determinant() * inv->Determinant(), 1.0, 1e-12);

    const std::optional<tTransform> planarInv = General().Inverse();
    ASSERT_TRUE(planarInv);
    EXPECT_TRUE(planarInv->IsPlanar());

    // Singular 3 by 3 parts: collapsed x, collapsed z, two equal rows, and a determinant so small
    // that its inverse overflows.
    tTransform noX;
    noX.Scale(0, 1, 1);
    tTransform noZ;
    noZ.Scale(1, 1, 0);
    tTransform sameRows;
    // Turns row 1 of the identity into 1, 0, 0, the same as row 0.
    sameRows.Set(1, 0, 1.0);
    sameRows.Set(1, 1, 0.0);
    tTransform tiny;
    tiny.Scale(1e-300, 1e-300, 1);
    for (const tTransform& s : {noX, noZ, sameRows, tiny}) EXPECT_FALSE(s.Inverse().has_value());
}

TEST(ExtentTest, EmptyAndZeroExtents)
{
    CRectExtent empty(CRectExtent::Null);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.x1, 1e308);
    EXPECT_FALSE(empty.Contains(0, 0));
    // 1e308 is a marker and not a coordinate, so growing or reordering an empty extent must leave
    // it untouched.
    empty.Inflate(5);
    empty.Orient(2);
    EXPECT_EQ(empty.x1, 1e308);
    EXPECT_EQ(empty.y2, 1e308);

    // The first point sets both corners instead of stretching the box from the marker. The second
    // only widens it, to -1..3 by 4..10.
    empty.Include(3, 4);
    EXPECT_FALSE(empty.IsEmpty());
    EXPECT_EQ(empty.x1, 3);
    EXPECT_EQ(empty.x2, 3);
    EXPECT_EQ(empty.y1, 4);
    EXPECT_TRUE(empty.Contains(3, 4));
    empty.Include(-1, 10);
    EXPECT_EQ(empty.x1, -1);
    EXPECT_EQ(empty.y2, 10);

    // Unlike Null, Zero is a real extent that holds just the origin, so Inflate works on it. Edges
    // count as inside: after growing by 2, x = -2 is in and x = 2.001 is out.
    CRectExtent zero(CRectExtent::Zero);
    EXPECT_FALSE(zero.IsEmpty());
    EXPECT_TRUE(zero.Contains(0, 0));
    zero.Inflate(2);
    EXPECT_TRUE(zero.Contains(-2, 2));
    EXPECT_FALSE(zero.Contains(2.001, 0));
    EXPECT_EQ(zero.Centre().x, 0);
}

TEST(ExtentTest, OrientPutsTheCornersInEachMode)
{
    struct Case {
        int mode;
        double x1, y1, x2, y2;
    };
    // Mode 0 puts the low corner first, 1 swaps x, 2 swaps both axes and 3 swaps y. The result
    // depends on the mode alone, so three different starting orders must all end the same.
    const Case cases[] = {{0, 1, 2, 5, 8}, {1, 5, 2, 1, 8}, {2, 5, 8, 1, 2}, {3, 1, 8, 5, 2}};
    for (const Case& c : cases) {
        for (const CRectExtent& start : {CRectExtent(1, 2, 5, 8), CRectExtent(5, 8, 1, 2), CRectExtent(1, 8, 5, 2)}) {
            CRectExtent e = start;
            e.Orient(c.mode);
            EXPECT_EQ(e.x1, c.x1) << "mode " << c.mode;
            EXPECT_EQ(e.y1, c.y1) << "mode " << c.mode;
            EXPECT_EQ(e.x2, c.x2) << "mode " << c.mode;
            EXPECT_EQ(e.y2, c.y2) << "mode " << c.mode;
        }
    }
    // With no width, swapping x changes nothing, but y is still reordered.
    CRectExtent flat(3, 1, 3, 4);
    flat.Orient(2);
    EXPECT_EQ(flat.x1, 3);
    EXPECT_EQ(flat.y1, 4);
}

TEST(OrientedRectTest, ThreePointRectangles)
{
    struct Case {
        C2DCoord p0, p1, p2;
        double width, height, angle;
    };
    // The first two points give the width edge and the angle; the third gives a height that is
    // positive to the left of that edge. From (0,0) to (10,0), a third point at y = -5 gives
    // height -5. Along -x, the left side is below, so y = -5 gives +5. In the degenerate cases the
    // height is -5 and the angle is the height edge's direction plus a right angle: 90 + 90 = 180
    // degrees, or -90 + 90 = 0.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {10, 5}, 10, 5, 0},
        {{0, 0}, {10, 0}, {10, -5}, 10, -5, 0},
        {{0, 0}, {-10, 0}, {-10, -5}, 10, 5, kPi},
        {{1, 1}, {1, 4}, {-1, 4}, 3, 2, kPi / 2},
        // Degenerate width edge: the height edge gives the direction, turned by a right angle.
        {{0, 0}, {0, 0}, {0, 5}, 0, -5, kPi},
        {{0, 0}, {0, 0}, {0, -5}, 0, -5, 0},
        // Everything in one point.
        {{2, 2}, {2, 2}, {2, 2}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const tOrientedRect r(c.p0, c.p1, c.p2);
        EXPECT_NEAR(r.Width(), c.width, 1e-12);
        EXPECT_NEAR(r.Height(), c.height, 1e-12);
        EXPECT_NEAR(r.Angle(), c.angle, 1e-12);
        EXPECT_EQ(r.X(), c.p0.x);
        // Corner 2 of the rebuilt rectangle is the third point whenever the width edge exists.
        if (c.width != 0) {
            EXPECT_NEAR(r.Corner(2).x, c.p2.x, 1e-12);
            EXPECT_NEAR(r.Corner(2).y, c.p2.y, 1e-12);
        }
    }
}

TEST(OrientedRectTest, CornersBoundsAndTransforms)
{
    // The square turns about corner 0, which stays at the origin, so the opposite corner lands at
    // (0, sqrt(2)) and the other two at x = +-sqrt(0.5). Bounds takes the same corner modes as
    // Orient.
    const tOrientedRect square(0, 0, 1, 1, kPi / 4);
    const CRectExtent b = square.Bounds(0);
    EXPECT_NEAR(b.x1, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(b.x2, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(b.y1, 0.0, 1e-12);
    EXPECT_NEAR(b.y2, std::sqrt(2.0), 1e-12);
    const CRectExtent b2 = square.Bounds(2);
    EXPECT_NEAR(b2.x1, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(b2.y2, 0.0, 1e-12);

    // Centred construction: the centre is the middle of corners 0 and 2.
    const tOrientedRect centred(100, 50, 20, 10, 0.7, true);
    EXPECT_NEAR((centred.Corner(0).x + centred.Corner(2).x) / 2, 100, 1e-12);
    EXPECT_NEAR((centred.Corner(0).y + centred.Corner(2).y) / 2, 50, 1e-12);
    // An index past the last corner gives corner 2. It does not wrap round, as 7 modulo 4 would be
    // 3.
    EXPECT_NEAR(centred.Corner(7).x, centred.Corner(2).x, 0);

    // Extent constructor corner modes.
    const CRectExtent e(1, 2, 5, 8);
    struct Case {
        int mode;
        double x, y, w, h;
    };
    // These modes differ from those of Orient: 1 starts at the right with a negative width, 2
    // starts at the top with a negative height, and an unknown mode such as 9 acts as 0. Bounds(0)
    // recovers the same extent whatever the signs.
    for (const Case& c : {Case{0, 1, 2, 4, 6}, Case{1, 5, 2, -4, 6}, Case{2, 1, 8, 4, -6}, Case{9, 1, 2, 4, 6}}) {
        const tOrientedRect r(e, c.mode);
        EXPECT_EQ(r.X(), c.x);
        EXPECT_EQ(r.Y(), c.y);
        EXPECT_EQ(r.Width(), c.w);
        EXPECT_EQ(r.Height(), c.h);
        const CRectExtent back = r.Bounds(0);
        EXPECT_EQ(back.x1, 1);
        EXPECT_EQ(back.y2, 8);
    }

    // A rotation of the world turns the rectangle; its size stays.
    tTransform t;
    t.Rotate(kPi / 6);
    t.Translate(3, 4, 0);
    const tOrientedRect turned = tOrientedRect(0, 0, 10, 5, 0).Transformed(t);
    EXPECT_NEAR(turned.Width(), 10, 1e-12);
    EXPECT_NEAR(turned.Height(), 5, 1e-12);
    EXPECT_NEAR(turned.Angle(), kPi / 6, 1e-12);
    EXPECT_NEAR(turned.X(), 3, 1e-12);
    // A mirroring transform flips the height.
    tTransform mirror;
    mirror.Scale(1, -1, 1);
    // The corner (10, 5) goes to (10, -5) while the width edge stays on +x, so the mirror shows up
    // as height 5 becoming -5.
    EXPECT_NEAR(tOrientedRect(0, 0, 10, 5, 0).Transformed(mirror).Height(), -5, 1e-12);
}

TEST(OrientedRectTest, NullRectanglesStayNull)
{
    const tOrientedRect fromEmpty(CRectExtent(CRectExtent::Null), 0);
    EXPECT_TRUE(fromEmpty.IsNull());
    EXPECT_EQ(fromEmpty.Corner(1).x, 0);
    EXPECT_TRUE(fromEmpty.Bounds(0).IsEmpty());
    tTransform t;
    t.Translate(1, 1, 0);
    EXPECT_TRUE(fromEmpty.Transformed(t).IsNull());
    // The marker in a position or a size makes the whole rectangle null, while 1e307 still counts
    // as a real size.
    EXPECT_TRUE(tOrientedRect(0, 0, 1, 1e308, 0).IsNull());
    EXPECT_TRUE(tOrientedRect(1e308, 0, 1, 1, 0).IsNull());
    EXPECT_FALSE(tOrientedRect(0, 0, 1, 1e307, 0).IsNull());
}

TEST(DeviceTest, DevicePointsAndTheDeviceWindowInTheWorld)
{
    struct Case {
        double x, y;
        bool ok;
        LONG px, py;
    };
    // The limits, -1 and 100, apply before truncation: -1.5 is refused although it would truncate
    // to -1. Both fields lose their starting 7 even on failure. A bad x leaves -1 in both, but a
    // bad y keeps the x already converted, as (4, 200) gives (4, -1).
    const Case cases[] = {
        {10.9, -0.5, true, 10, 0},  // truncated toward zero
        {-0.9, 3.7, true, 0, 3},
        {-1.5, 3, false, -1, -1},
        {4, 200, false, 4, -1},
        {3e12, 0, false, -1, -1},
        {std::nan(""), 0, false, -1, -1},
    };
    for (const Case& c : cases) {
        POINT p{7, 7};
        EXPECT_EQ(CoreQuastel::AsDevicePoint(c.x, c.y, p, 100, -1), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
    }
    POINT far{0, 0};
    // Wide limits do not help here: 3e12 does not fit the 32-bit LONG of a POINT.
    EXPECT_FALSE(CoreQuastel::AsDevicePoint(3e12, 1, far, 1e300, -1e300));

    // World metres to a 640 by 480 device at 2 pixels per metre, y pointing down from north 300.
    tTransform worldToDevice;
    worldToDevice.Translate(-100, -300, 0);
    worldToDevice.Scale(2, -2, 1);
    // The window goes back through the inverse: device x = 640 is 640 / 2 + 100 = 420, and y = 480
    // is 300 - 480 / 2 = 60. The flipped y axis makes the device top the larger northing, yet the
    // result is ordered with y1 below y2.
    const std::optional<CRectExtent> w = CoreQuastel::DeviceRectInWorld(CRectExtent(0, 0, 640, 480), worldToDevice);
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->x1, 100, 1e-9);
    EXPECT_NEAR(w->x2, 420, 1e-9);
    EXPECT_NEAR(w->y1, 60, 1e-9);
    EXPECT_NEAR(w->y2, 300, 1e-9);

    tTransform collapsed;
    collapsed.Scale(0, 0, 1);
    // A transform that flattens the plane has no inverse, so there is no window to return.
    EXPECT_FALSE(CoreQuastel::DeviceRectInWorld(CRectExtent(0, 0, 640, 480), collapsed));
}

}  // namespace graphics_geometry_test
