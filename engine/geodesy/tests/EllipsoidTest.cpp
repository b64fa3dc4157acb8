/*
 * Pins down how an ellipsoid derives its remaining shape values from a semi-major axis and one
 * further parameter, with a tolerance of 1e-6 m where the minor axis has to be computed from a
 * flattening or an eccentricity.
 */
#include "engine/geodesy/tEllipsoid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Ellipsoid, ParametrisationsAndDerivedValues)
{
    const tEllipsoid wgs;
    EXPECT_EQ(wgs.SemiMajorAxis(), 6378137.0);
    EXPECT_EQ(wgs.SemiMinorAxis(), 6356752.3142);
    EXPECT_NEAR(wgs.InverseFlattening(), 298.25722293287, 1e-8);
    EXPECT_EQ(wgs.Eccentricity(), std::sqrt(1 - (6356752.3142 * 6356752.3142) / (6378137.0 * 6378137.0)));

    const tEllipsoid grs80(6378137.0, 298.257222101, eptInverseFlattening);
    EXPECT_NEAR(grs80.SemiMinorAxis(), 6356752.314140, 1e-6);
    const tEllipsoid byE(6378137.0, grs80.Eccentricity(), eptEccentricity);
    EXPECT_NEAR(byE.SemiMinorAxis(), grs80.SemiMinorAxis(), 1e-6);
    EXPECT_EQ(tEllipsoid(6378137.0, 6356752.3142, eptSemiMinorAxis), wgs);
    EXPECT_NE(grs80, wgs);

    // Spheres and an axis pair the wrong way round.
    for (const tEllipsoid& sphere : {tEllipsoid(6371000, 0, eptInverseFlattening), tEllipsoid(6371000, 0, eptEccentricity),
                                     tEllipsoid(6371000, 6371000, eptSemiMinorAxis)}) {
        EXPECT_EQ(sphere.SemiMinorAxis(), 6371000);
        EXPECT_EQ(sphere.InverseFlattening(), 0);
        EXPECT_EQ(sphere.Eccentricity(), 0);
    }
    // With these axes 1 - b*b/(a*a) is about 1 - 1.0336, whose square root would be NaN, and the
    // zero axes below would divide 0 by 0. Both must give 0.
    EXPECT_EQ(tEllipsoid(6000000, 6100000, eptSemiMinorAxis).Eccentricity(), 0);
    EXPECT_EQ(tEllipsoid(0, 0, eptSemiMinorAxis).Eccentricity(), 0);
}
