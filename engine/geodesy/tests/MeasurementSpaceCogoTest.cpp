// Coordinate geometry in measurement spaces over the geodetic component's geometry object.
#include "engine/geodesy/MeasurementSpaceCogo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MeasurementSpaceCogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CorvaneGeodeticRegisterClasses(), S_OK);
        _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> g;
        ASSERT_EQ(g.CreateInstance(CoreGeodeticLib::kGeometryProgId), S_OK);
        SetProjectGeometryObject(g.GetInterfacePtr());
    }
    void TearDown() override { SetProjectGeometryObject(nullptr); }
};

}  // namespace

TEST_F(MeasurementSpaceCogo, SeparationAndFollowInTheGridSpace)
{
    tWorldDistance d;
    tWorldAzimuth a, z;
    ASSERT_EQ(SeparationBetweenCoords(tNEE(100, 200, 5), tNEE(103, 204, kNullDouble), 0, d, 0, a, z).ErrorCode(), 0);
    EXPECT_DOUBLE_EQ(d.Distance(), 5);
    EXPECT_DOUBLE_EQ(a.Azimuth(), std::atan2(3, 4));
    EXPECT_DOUBLE_EQ(z.Azimuth(), M_PI / 2);
    tNEE to;
    ASSERT_EQ(FollowAzimuth(tNEE(100, 200, 5), d, a, z, to).ErrorCode(), 0);
    EXPECT_NEAR(to.North(), 103, 1e-12);
    EXPECT_NEAR(to.East(), 204, 1e-12);
    EXPECT_EQ(to.Elevation(), 5);

    // Other spaces: null values, target untouched, code 0.
    ASSERT_EQ(SeparationBetweenCoords(tNEE(1, 2, 3), tNEE(4, 5, 6), 3, d, 3, a, z).ErrorCode(), 0);
    EXPECT_EQ(d.Distance(), kNullDouble);
    EXPECT_EQ(a.Azimuth(), kNullDouble);
    EXPECT_EQ(z.Azimuth(), kNullDouble);
    to = tNEE(7, 8, 9);
    ASSERT_EQ(FollowAzimuth(tNEE(1, 2, 3), tWorldDistance(10, 2), tWorldAzimuth(0.3), tWorldAzimuth(), to).ErrorCode(), 0);
    EXPECT_EQ(to, tNEE(7, 8, 9));
    // Missing components: code 20, outputs untouched.
    ASSERT_EQ(SeparationBetweenCoords(tNEE(kNullDouble, 2, 3), tNEE(4, 5, 6), 0, d, 0, a, z).ErrorCode(), 20);
    ASSERT_EQ(FollowAzimuth(tNEE(1, kNullDouble, 3), tWorldDistance(1, 0), tWorldAzimuth(0), tWorldAzimuth(), to).ErrorCode(), 20);
    EXPECT_EQ(to, tNEE(7, 8, 9));
}

// A geometry object that cannot answer: null values and a non-zero code, never a zero distance.
TEST_F(MeasurementSpaceCogo, FailuresGiveNullValuesAndACode)
{
    SetProjectGeometryObject(nullptr);
    tWorldDistance d(3, 0);
    tWorldAzimuth a(1, 0), z;
    const tCogoError e = SeparationBetweenCoords(tNEE(0, 0, 0), tNEE(3, 4, 0), 0, d, 0, a, z);
    EXPECT_NE(e.ErrorCode(), 0);
    EXPECT_EQ(d.Distance(), kNullDouble);
    EXPECT_EQ(a.Azimuth(), kNullDouble);
    tNEE to(7, 8, 9);
    const tCogoError f = FollowAzimuth(tNEE(0, 0, 0), tWorldDistance(5, 0), tWorldAzimuth(0.3, 0), tWorldAzimuth(), to);
    EXPECT_NE(f.ErrorCode(), 0);
    EXPECT_EQ(to.North(), kNullDouble);
    EXPECT_EQ(to.East(), kNullDouble);
    tNEE centre;
    double r = 0;
    EXPECT_EQ(CircleFromThreePoints(tNEE(0, 1, 0), tNEE(1, 0, 0), tNEE(0, -1, 0), 0, centre, r), 0);
    EXPECT_EQ(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(1, 0, 0), tNEE(0, -1, 0), 1, 0), kNullDouble);
}

TEST_F(MeasurementSpaceCogo, IntersectionCircleAndArc)
{
    tNEE x;
    // Two bearings from (0,0) at 45° and from (0,10) at 135° meet at (5,5).
    ASSERT_EQ(BearingBearingIntersection(tNEE(0, 0, 0), tWorldAzimuth(M_PI / 4), tWorldAzimuth(), tNEE(0, 10, 0),
                                         tWorldAzimuth(3 * M_PI / 4), tWorldAzimuth(), 0, 0.001, x),
              1);
    EXPECT_NEAR(x.North(), 5, 1e-9);
    EXPECT_NEAR(x.East(), 5, 1e-9);
    // Parallel bearings: none.
    EXPECT_EQ(BearingBearingIntersection(tNEE(0, 0, 0), tWorldAzimuth(M_PI / 2), tWorldAzimuth(), tNEE(0, 10, 0),
                                         tWorldAzimuth(M_PI / 2), tWorldAzimuth(), 0, 0.001, x),
              0);
    // Bearings pointing away from each other meet where their lines cross, behind both points.
    ASSERT_EQ(BearingBearingIntersection(tNEE(0, 0, 0), tWorldAzimuth(3 * M_PI / 4), tWorldAzimuth(), tNEE(0, 10, 0),
                                         tWorldAzimuth(M_PI / 4), tWorldAzimuth(), 0, 0.001, x),
              1);
    EXPECT_NEAR(x.North(), -5, 1e-9);
    EXPECT_NEAR(x.East(), 5, 1e-9);
    // A short baseline gives the first point; a first bearing along the baseline the second.
    ASSERT_EQ(BearingBearingIntersection(tNEE(1, 2, 0), tWorldAzimuth(0.3), tWorldAzimuth(), tNEE(1, 2.00001, 0),
                                         tWorldAzimuth(1.3), tWorldAzimuth(), 0, 0.001, x),
              1);
    EXPECT_EQ(x, tNEE(1, 2, 0));
    ASSERT_EQ(BearingBearingIntersection(tNEE(0, 0, 0), tWorldAzimuth(0), tWorldAzimuth(), tNEE(0, 10, 0),
                                         tWorldAzimuth(2), tWorldAzimuth(), 0, 0.001, x),
              1);
    EXPECT_EQ(x, tNEE(0, 10, 0));
    EXPECT_EQ(BearingBearingIntersection(tNEE(0, 0, 0), tWorldAzimuth(0.5), tWorldAzimuth(), tNEE(0, 10, 0),
                                         tWorldAzimuth(2), tWorldAzimuth(), 2, 0.001, x),
              0);

    tNEE c;
    double r = 0;
    ASSERT_EQ(CircleFromThreePoints(tNEE(1, 0, 0), tNEE(0, 1, 0), tNEE(-1, 0, 0), 0, c, r), 1);
    EXPECT_NEAR(c.North(), 0, 1e-9);
    EXPECT_NEAR(c.East(), 0, 1e-9);
    EXPECT_NEAR(r, 1, 1e-9);
    EXPECT_EQ(CircleFromThreePoints(tNEE(0, 0, 0), tNEE(1, 1, 0), tNEE(2, 2, 0), 0, c, r), 0);  // collinear

    // A quarter circle whose third point lies to the right (negative radius), the rest of that
    // circle for the other sign, and a chord as long as the diameter.
    EXPECT_NEAR(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(1, 0, 0), tNEE(0.7, 0.7, 0), -1, 0), M_PI / 2, 1e-12);
    EXPECT_NEAR(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(1, 0, 0), tNEE(0.7, 0.7, 0), 1, 0), 3 * M_PI / 2, 1e-12);
    EXPECT_NEAR(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(0, -1, 0), tNEE(1, 0, 0), 1, 0), M_PI, 1e-12);
    EXPECT_NEAR(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(0, -1, 0), tNEE(1, 0, 0), 0.5, 0), M_PI, 1e-12);
    EXPECT_EQ(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(1, 0, 0), tNEE(0.7, 0.7, 0), 0, 0), kNullDouble);
    EXPECT_NEAR(AngleSubtendedByArc(tNEE(0, 1, 0), tNEE(1, 0, 0), tNEE(0.7, 0.7, 0), 1, 3), M_PI, 1e-12);
}
