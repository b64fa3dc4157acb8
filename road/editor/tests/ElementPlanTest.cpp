// A solved spiral element drawn in the plan: the curve the displayer makes of it leaves the start
// along the element's bearing, reaches the end along the bearing turned by the deflection and
// keeps to the clothoid between.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/StartUp.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/RoadCursor.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/CurStyles.h"

#include <cmath>
#include <cstring>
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

// The solved chain is drawn in the line style of the current road's style block, and a road
// without a style block draws in the style already current.
TEST_F(ElementPlanTest, TheChainIsDrawnInTheLineStyleOfTheRoadsStyleBlock)
{
    ASSERT_TRUE(CreateStyleTables());
    // The tables go with the test: the next tests' fixtures reset the paged arrays under them.
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    // The layer the element page draws on.
    ASSERT_FALSE(LoadLangString(8879).empty());
    ASSERT_TRUE(ElementHooks().AddElementLayer(LoadLangString(8879)));
    const int entry = CurrentHorizontalEntry();
    ASSERT_GE(entry, 0);
    ASSERT_LT(entry, AlignmentCount);
    std::uint8_t* block = StringEntry(entry).style[0];
    const auto lineStyles = [&] {
        ResetElementChain();
        ElementRecord start = FreshElement(etPoint);
        start.startPoint = start.endPoint = TRecPoint{5000, 2000};
        ElementRecord line = FreshElement(etLine);
        line.givenLength = 100;
        line.givenBearing = 0.5;
        InsertElement(start, false);
        InsertElement(line, false);
        EXPECT_TRUE(SolveAndDrawElements());
        TEntityManager& store = *Plan().FEntityManager;
        std::vector<int> styles;
        for (std::int32_t id = 1; id <= store.Count(ekLine); ++id) {
            if (!store.IsLive(ekLine, id)) continue;
            TLineRecord l{};
            store.GetEntity(ekLine, id, &l);
            styles.push_back(l.H.Style);
        }
        ResetElementChain();
        return styles;
    };

    std::memset(block, 0, 39);
    block[2] = 12;  // colour
    const std::int16_t lineType = 3;
    std::memcpy(block + 3, &lineType, 2);
    const int roadStyle = LineStyleOfRecord(block);
    ASSERT_GE(roadStyle, 1);
    SetCurrentLineStyle(GetDefaultLineStyle());
    ASSERT_NE(GetCurrentLineStyle(), roadStyle);
    EXPECT_EQ(lineStyles(), std::vector<int>{roadStyle});

    std::memset(block, 0, 39);
    SetCurrentLineStyle(GetDefaultLineStyle());
    EXPECT_EQ(lineStyles(), std::vector<int>{GetDefaultLineStyle()});
}
