/*
 * Checks the plane adjustment against hand-worked points: a pure rotation, a scale with a shift,
 * and a null coordinate.
 */
#include "engine/geodesy/tHorizontalPlaneAdjuster.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HorizontalPlaneAdjuster, RotationScaleTranslationAndNulls)
{
    // A quarter turn clockwise about (1000 N, 2000 E): 10 m north of the origin goes 10 m east.
    tHorizontalPlaneAdjuster turn(2000, 1000, 0, 0, M_PI / 2, 1);
    tNEE p(1010, 2000, 55);
    turn.Adjust(p);
    EXPECT_NEAR(p.North(), 1000, 1e-9);
    EXPECT_NEAR(p.East(), 2010, 1e-9);
    EXPECT_EQ(p.Elevation(), 55);

    const tTolvarSiteAdjustmentParameters site(1000, 2000, 0, 0.5, -0.25, 1.0001, 0, 0, 0, 0, 0);
    const tHorizontalPlaneAdjuster scaled(site);
    double east = 3000, north = 1000;
    scaled.Adjust(east, north);
    // The point lies 1000 east of the site origin, so scaling gives 1000.1 and the shift takes off
    // 0.25; north, at zero offset, only gains 0.5.
    EXPECT_NEAR(east, 3000.1 - 0.25, 1e-9);
    EXPECT_NEAR(north, 1000.5, 1e-9);

    east = kNullDouble;
    north = 5;
    scaled.Adjust(east, north);
    EXPECT_EQ(north, kNullDouble);
    EXPECT_EQ(east, kNullDouble);
}
