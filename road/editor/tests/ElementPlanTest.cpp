// A solved spiral element drawn in the plan: the curve the displayer makes of it leaves the start
// along the element's bearing, reaches the end along the bearing turned by the deflection and
// keeps to the clothoid between.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalElements.h"

#include <cmath>
#include <utility>

namespace {

class ElementPlanTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ElementHooks() = TElementHooks{};
        InstallElementPlan();
    }
    void TearDown() override
    {
        ElementHooks() = TElementHooks{};
        EditorProjectTest::TearDown();
    }
};

// The clothoid from the origin heading north, turning right, with A squared = 2000, at length s
// along it (east, north), by the first terms of its series.
TCurvePoint Clothoid(double s)
{
    const double theta = s * s / (2 * 2000.0);
    const double along = s * (1 - theta * theta / 10 + std::pow(theta, 4) / 216);
    const double across = s * (theta / 3 - std::pow(theta, 3) / 42 + std::pow(theta, 5) / 1320);
    return {across, along};
}

}  // namespace

TEST_F(ElementPlanTest, ASpiralIsDrawnAlongItsTangentsAndItsClothoid)
{
    ASSERT_TRUE(ElementHooks().AddElementLayer("ELEMENTS"));
    // 40 m of spiral into a radius of 50: it turns by 0.4 rad.
    ElementRecord e{};
    e.elementType = etSpiral;
    e.bearing = 0;
    e.deflection = 0.4;
    e.length = 40;
    const TCurvePoint end = Clothoid(40);
    e.startPoint = {0, 0};
    e.endPoint = {end.Y, end.X};
    ElementHooks().DrawElement(1, e);

    TEntityManager& store = *Plan().FEntityManager;
    ASSERT_EQ(store.Count(ekCurve), 1);
    TCurveRecord c;
    store.GetEntity(ekCurve, 1, &c);
    const auto at = [&](std::int32_t id) {
        TPointRecord p;
        store.GetPointRecord(id, p);
        return TCurvePoint{p.Coords[0], p.Coords[1]};
    };
    const auto handle = [](const TCurveHandle& h) { return TCurvePoint{h.XY[0], h.XY[1]}; };
    ASSERT_EQ(c.Handle1.Tag, 2);
    ASSERT_EQ(c.Handle2.Tag, 2);
    const TCurvePoint p1 = at(c.Point1), p2 = at(c.Point2), h1 = handle(c.Handle1), h2 = handle(c.Handle2);
    const TCurveDisplayer::TCubic cubic = TCurveDisplayer::Construct(
        p1, p2, TCurveDisplayer::TangentPoint(c.Role1, p1, p2, h1, h2),
        TCurveDisplayer::TangentPoint(c.Role2, p2, p1, h2, h1), c.Tension);
    for (const auto& [t, bearing] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.4}}) {
        const TCurvePoint v = cubic.Derivative(t);
        const double n = std::hypot(v.X, v.Y);
        EXPECT_NEAR(v.X / n, std::sin(bearing), 1e-9) << t;
        EXPECT_NEAR(v.Y / n, std::cos(bearing), 1e-9) << t;
    }
    // Each drawn point lies within 5 cm of the clothoid (its nearest point every centimetre).
    for (const double t : {0.25, 0.5, 0.75}) {
        const TCurvePoint drawn = cubic.At(t);
        double nearest = 1e9;
        for (int cm = 0; cm <= 4000; ++cm) {
            const TCurvePoint p = Clothoid(cm / 100.0);
            nearest = std::min(nearest, std::hypot(drawn.X - p.X, drawn.Y - p.Y));
        }
        EXPECT_LT(nearest, 0.05) << t;
    }
}
