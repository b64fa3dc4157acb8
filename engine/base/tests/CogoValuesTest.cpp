// Coordinate geometry result texts, value defaults and the angle functions.
#include "engine/base/tCogoError.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CogoValues, MessagesCarryThePrefixExceptForSuccess)
{
    EXPECT_STREQ(tCogoError(0).Message(), "");
    EXPECT_STREQ(tCogoError(7).Message(), "Pembril: Cannot use grid distances when only LLH coordinates are available");
    EXPECT_STREQ(tCogoError(1).Message(), "Pembril: Cannot obtain map grid coordinates");
    EXPECT_STREQ(tCogoError(20).Message(),
                 "Pembril: Cannot perform geometry calculations on coordinates with unspecified components");
    // Code 20 still has a text of its own and 21 does not, so these codes test just past the upper
    // end, below zero and far outside.
    for (int code : {21, -1, 1000})
        EXPECT_STREQ(tCogoError(code).Message(), "Pembril: Unknown error type sent to CogoErrorMessage") << code;
    const tWorldDistance d;
    EXPECT_EQ(d.Distance(), kNullDouble);
    EXPECT_EQ(d.MeasurementSpace(), 0);
}

TEST(CogoValues, AngleFunctions)
{
    const double twoPi = 6.283185307179586;
    EXPECT_DOUBLE_EQ(NormaliseAngle(-0.5), twoPi - 0.5);
    // A full turn itself gives 0, so the range runs from 0 up to but not including 2*pi.
    EXPECT_EQ(NormaliseAngle(twoPi), 0.0);
    // The null is an ordinary number that equals itself, so it must be passed through before any
    // turns are taken off.
    EXPECT_EQ(NormaliseAngle(kNullDouble), kNullDouble);
    // Half a turn could be read either way round; it counts as +pi, not -pi.
    EXPECT_EQ(AngleDifference(0.1, 0.1 + M_PI), M_PI);
    // The result is the second angle minus the first by the short way: from 6.2 across north to
    // 0.1 is about 0.183, and swapping the arguments flips the sign.
    EXPECT_NEAR(AngleDifference(6.2, 0.1), 0.1 + twoPi - 6.2, 1e-12);
    EXPECT_NEAR(AngleDifference(0.1, 6.2), -(0.1 + twoPi - 6.2), 1e-12);
    EXPECT_EQ(AngleDifference(kNullDouble, 1), kNullDouble);
    EXPECT_EQ(AngleDifference(1, kNullDouble), kNullDouble);
    for (double a = -20; a < 20; a += 0.37) {
        // The second argument is the start of a range one turn wide that excludes its end. The
        // remainder check shows that the result differs from the input by whole turns only.
        const double r = NormaliseAngleFrom(a, -M_PI);
        EXPECT_GE(r, -M_PI);
        EXPECT_LT(r, M_PI);
        EXPECT_NEAR(std::remainder(r - a, twoPi), 0, 1e-12);
    }
    EXPECT_EQ(NormaliseAngleFrom(kNullDouble, 0), kNullDouble);
    EXPECT_NEAR(AddAngles(6, 1), 7 - twoPi, 1e-15);
    EXPECT_EQ(AddAngles(kNullDouble, 1), kNullDouble);
}

TEST(CogoValues, NormalizeAngleTakesANearlyFullTurnForNorth)
{
    const double twoPi = 6.283185307179586;
    // Unlike NormaliseAngle, a direction less than 1e-7 short of a full turn reads as 0.
    EXPECT_EQ(NormalizeAngle(twoPi - 5e-8), 0.0);
    // This is the same direction as 2*pi - 5e-8, so it falls within the same tolerance.
    EXPECT_EQ(NormalizeAngle(-5e-8), 0.0);
    EXPECT_NE(NormaliseAngle(twoPi - 5e-8), 0.0);
    EXPECT_DOUBLE_EQ(NormalizeAngle(twoPi - 2e-7), twoPi - 2e-7);
    EXPECT_DOUBLE_EQ(NormalizeAngle(-0.5), twoPi - 0.5);
    EXPECT_DOUBLE_EQ(NormalizeAngle(7.0), 7.0 - twoPi);
    EXPECT_EQ(NormalizeAngle(kNullDouble), kNullDouble);
}

TEST(CogoValues, ZoneOrientationConvertsAzimuths)
{
    const double twoPi = 6.283185307179586;
    struct Case {
        std::int32_t code;
        double in, out;
    } cases[] = {
        {1, 1.0, 1.0},          {1, -1.0, twoPi - 1.0},   {2, 1.0, 1.0 - M_PI + twoPi},
        {2, 4.0, 4.0 - M_PI},   {3, 1.0, M_PI / 2 - 1.0}, {3, 2.0, M_PI / 2 - 2.0 + twoPi},
        {7, 8.0, 8.0 - twoPi},
    };
    // Code 1 only brings the azimuth into one turn, code 2 also turns it by pi, and code 3 counts
    // from pi/2 in the opposite sense: 2.0 gives about -0.429, and adding a full turn makes 5.854.
    // Code 7 acts like code 1 here.
    for (const Case& c : cases) {
        tZoneOrientation z;
        z.SetFirstCode(c.code);
        EXPECT_NEAR(z.ConvertAzimuth(c.in), c.out, 1e-15) << c.code << " " << c.in;
        EXPECT_EQ(z.ConvertAzimuth(kNullDouble), kNullDouble);
    }
}

TEST(CogoValues, LatitudeLongitudeAndMeanAngles)
{
    const double pi = M_PI;
    struct Case { double in, latitude, longitude; };
    const Case cases[] = {
        {0.3, 0.3, 0.3},
        {-0.3, -0.3, -0.3},
        {pi / 2 + 0.1, 0.1 - pi / 2, pi / 2 + 0.1},
        {-(pi / 2 + 0.1), pi / 2 - 0.1, -(pi / 2 + 0.1)},
        {pi + 0.2, 0.2, 0.2 - pi},
        {pi, 0, pi},
        {-pi, 0, -pi},
        {5 * pi / 4, pi / 4, -3 * pi / 4},
    };
    // The expected latitudes differ from the input by whole half turns, the longitudes by whole
    // turns: 5*pi/4 gives pi/4 and -3*pi/4. Longitude keeps both pi and -pi as they are.
    for (const Case& c : cases) {
        EXPECT_NEAR(NormalizeLatitude(c.in), c.latitude, 1e-12) << c.in;
        EXPECT_NEAR(NormalizeLongitude(c.in), c.longitude, 1e-12) << c.in;
    }
    EXPECT_EQ(NormalizeLatitude(kNullDouble), kNullDouble);
    EXPECT_EQ(NormalizeLongitude(kNullDouble), kNullDouble);
    EXPECT_NEAR(NormalizeAngleFrom(7.0, -pi), 7.0 - 2 * pi, 1e-12);

    // The mean goes the short way round: across north, not through south.
    EXPECT_NEAR(MeanAngle(0.2, 0.6), 0.4, 1e-12);
    EXPECT_NEAR(MeanAngle(-0.2, 0.4), 0.1, 1e-12);
    // From 2*pi - 0.4 to 0.2 is 0.6 across north, and half of that gives 2*pi - 0.1; a plain
    // average would give pi - 0.1.
    EXPECT_NEAR(MeanAngle(2 * pi - 0.4, 0.2), 2 * pi - 0.1, 1e-12);
    // Here the short way crosses south, so the mean is pi and not the plain average 0.
    EXPECT_NEAR(MeanAngle(-2.9, 2.9), pi, 1e-12);
    EXPECT_EQ(MeanAngle(kNullDouble, 0.2), kNullDouble);
}
