// The road linework's point names, its join rule and the batter's cut and fill transition point
// against a recomputation here.
#include "road/editor/RoadLinework.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives three linework functions with hand-picked inputs and compares them with literal results
// or with values worked out in the test. The fixture loads the language library, because point
// names take their side word from it, and routes the ShowError seam into a vector so that a test
// can check the text of an error. That seam is global and its callback captures the fixture, so it
// is put back to defaults before the base teardown.
class RoadLineworkTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    std::vector<std::string> errors;
};

TEST_F(RoadLineworkTest, PointNamesFillTheSidePlaceholder)
{
    // The name cases below rely on this word: the placeholder is a percent sign followed by the
    // loaded side text, matched in any case.
    ASSERT_EQ(LoadLangString(LineworkSideText), "Side");
    struct Case {
        const char* code;
        double offset;
        const char* name;
    };
    // The side word goes in first and the cut to 16 comes second. "%side_SHOULDER_TOP" at offset
    // -1 becomes "Left_SHOULDER_TOP", 17 characters, and loses its last letter. A percent sign
    // without the side word stays as it is.
    const std::vector<Case> cases = {
        {"EDGE%Side", 4, "EDGERight"},
        {"EDGE%Side", -4, "EDGELeft"},
        {"edge%SIDE", 0, "edgeRight"},           // any case; offset 0 is the right
        {"%side_SHOULDER_TOP", -1, "Left_SHOULDER_TO"},  // cut to 16 after the change
        {"BATTER_TOE_OF_FILL", 3, "BATTER_TOE_OF_FI"},
        {"KERB%", 3, "KERB%"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineworkPointName(c.code, c.offset), c.name) << c.code << " " << c.offset;
}

TEST_F(RoadLineworkTest, FeaturesJoinUnlessTheyJumpOrSitOnTheCentreLine)
{
    struct Case {
        double o1, o2, distance;
        bool joined;
    };
    // The jump is weighed against ten times the distance: over 5 m a change of 50 is refused and
    // 49.9 is joined. The last two cases change by about 4 over 20 m, far below that limit, and
    // are refused because one end lies within a millimetre of offset zero.
    const std::vector<Case> cases = {
        {5, 100, 5, false},  // a jump of 95 over 5 m
        {5, 55, 5, false},   // exactly ten times
        {5, 54.9, 5, true},
        {-3.5, -3.5, 20, true},
        {0.0005, 4, 20, false},
        {4, -0.001, 20, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LineworkJoinAllowed(c.o1, c.o2, c.distance), c.joined) << c.o1 << " " << c.o2;
}

TEST_F(RoadLineworkTest, BatterTransitionPoint)
{
    TLineworkEnd a, b, out;
    a.at = {1000, 500};
    a.height = 20;
    a.station = 100;
    a.offset = 12;
    a.batterDistance = 1.5;   // cut
    b.at = {1020, 510};
    b.height = 18;
    b.station = 120;
    b.offset = 14;
    b.batterDistance = -4.5;  // fill
    // The batter distance runs from 1.5 to -4.5 and crosses zero a quarter of the way along, so t
    // is 0.25. With the default shape the point is at north 1005, east 502.5, height 19.5, station
    // 105 and offset 12.5.
    const double t = 1.5 / (1.5 + 4.5);
    ASSERT_TRUE(BatterTransitionPoint(a, b, {}, out));
    EXPECT_NEAR(out.at.north, 1000 + t * 20, 1e-9);
    EXPECT_NEAR(out.at.east, 500 + t * 10, 1e-9);
    EXPECT_NEAR(out.height, 20 - t * 2, 1e-9);
    EXPECT_NEAR(out.station, 100 + t * 20, 1e-9);
    EXPECT_NEAR(out.offset, 12 + t * 2, 1e-9);

    // About an arc's centre, the short way through north: from 350 to 20 degrees at radius 10.
    const double deg = 3.14159265358979323846 / 180;
    TLineworkJoinShape arc;
    arc.kind = TLineworkJoin::Arc;
    arc.centre = {200, 300};
    a.at = {200 + 10 * std::cos(350 * deg), 300 + 10 * std::sin(350 * deg)};
    b.at = {200 + 10 * std::cos(20 * deg), 300 + 10 * std::sin(20 * deg)};
    ASSERT_TRUE(BatterTransitionPoint(a, b, arc, out));
    // A quarter of the 30 degree sweep gives 357.5 degrees. Interpolating the raw angles from 350
    // down to 20 would give 267.5, on the wrong side of the circle.
    const double bearing = (350 + t * 30) * deg;
    EXPECT_NEAR(out.at.north, 200 + 10 * std::cos(bearing), 1e-9);
    EXPECT_NEAR(out.at.east, 300 + 10 * std::sin(bearing), 1e-9);

    // Along a curve: the curve's own point at t.
    TLineworkJoinShape curve;
    curve.kind = TLineworkJoin::Curve;
    double asked = -1;
    // Keeps the parameter that was passed in, so the test can tell that the callback was asked at
    // t and that its point replaces the straight-line one.
    curve.curveAt = [&](double u) {
        asked = u;
        return TPlanePoint{7, 8};
    };
    ASSERT_TRUE(BatterTransitionPoint(a, b, curve, out));
    EXPECT_DOUBLE_EQ(asked, t);
    EXPECT_DOUBLE_EQ(out.at.north, 7);

    b.exists = false;
    EXPECT_FALSE(BatterTransitionPoint(a, b, {}, out));
    // A count of one also shows that the three successful calls above reported no error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], FormatRoadMessage(51, "get_batter_transition_point - cannot get endpoint coordinates"));
}

}  // namespace
