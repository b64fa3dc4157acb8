// Observation reductions: the EDM table (negative types included), face normalisation, curvature
// and refraction round trips, and the sea-level removal's results.
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tSDRCorrections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The project context is static and outlives a test, so each test ends by putting back an empty
// one.
class SDRCorrections : public ::testing::Test {
protected:
    void TearDown() override { tSDRCorrections::SetProjectContext({}); }
};

}  // namespace

TEST_F(SDRCorrections, AtmosphericConstantsByEdmType)
{
    // The correction in ppm is a - b * pressure / temperature. For type 30 with 280 and 100 that
    // is 280 - 100 * 760 / 288.15, about 16.25 ppm, which turns 1000 m into about 1000.01625 m. If
    // the caller's first constant is null, both are replaced by 278.5 and 105.6, even when the
    // second was given, as type 31 shows.
    const struct {
        int type;
        double a, b;  // the caller's constants
        double expectedPpm;
    } cases[] = {
        {0, 1, 1, 0},                                  // table: no correction
        {5, 1, 1, 278.5 - 105.6 * 760 / 288.15},
        {20, 1, 1, 282.0 - 105.9 * 760 / 288.15},
        {29, 1, 1, 279.75 - 106.0 * 760 / 288.15},
        {30, 280, 100, 280 - 100 * 760 / 288.15},      // the caller's
        {31, kNullDouble, 100, 278.5 - 105.6 * 760 / 288.15},
        {-1, 280, 100, 280 - 100 * 760 / 288.15},      // negative: the caller's, never the table
        {-100000, kNullDouble, kNullDouble, 278.5 - 105.6 * 760 / 288.15},
    };
    for (const auto& c : cases) {
        double d = 1000;
        // The null last argument asks for the ppm to be computed from the constants, pressure and
        // temperature.
        tSDRCorrections::AtmosphericCorrection(d, c.type, c.a, c.b, 760, 288.15, kNullDouble);
        EXPECT_NEAR(d, 1000 + 1000 * c.expectedPpm * 1e-6, 1e-9) << c.type;
    }
    double d = 1000;
    tSDRCorrections::AtmosphericCorrection(d, 1, 1, 1, 700, 300, kNullDouble);
    EXPECT_EQ(d, 1000);  // type 1 never computes a ppm
    // The given 10 ppm of 1000 m is 0.01 m, and it is applied although pressure and temperature
    // are null.
    tSDRCorrections::AtmosphericCorrection(d, 1, 1, 1, kNullDouble, kNullDouble, 10);
    EXPECT_NEAR(d, 1000.01, 1e-9);  // an explicit ppm always applies
}

TEST_F(SDRCorrections, FacesOffsetsAndPrism)
{
    // A reading beyond half a turn belongs to the other face and is mirrored: 2π - 4.8 is about
    // 1.4832. The null correction counts as none.
    double v = 4.8;
    tSDRCorrections::NormaliseVerticalObservation(v, 0, kNullDouble, 0);
    EXPECT_DOUBLE_EQ(v, 2 * M_PI - 4.8);
    v = 0.1;
    // Type 2 is turned into its complement to a right angle, and then the correction is added:
    // 1.5708 - 0.1 + 0.001 is about 1.4718.
    tSDRCorrections::NormaliseVerticalObservation(v, 2, 0.001, 1);
    EXPECT_DOUBLE_EQ(v, M_PI / 2 - 0.1 + 0.001);
    double h = 4.0;
    // 4.0 lies beyond π, so half a turn is taken off before the correction is subtracted, leaving
    // about 0.8484.
    tSDRCorrections::NormaliseHorizontalFaceObservation(h, 0.01, 0);
    EXPECT_DOUBLE_EQ(h, 4.0 - M_PI - 0.01);
    h = 0.5;
    // 0.5 - 1.0 is negative, so a full turn is added to bring the result back into range.
    tSDRCorrections::NormaliseHorizontalObservation(h, 1.0);
    EXPECT_DOUBLE_EQ(h, 2 * M_PI - 0.5);

    double d = 100;
    tSDRCorrections::PrismConstantCorrection(d, -0.03);
    EXPECT_DOUBLE_EQ(d, 99.97);
    d = 100;
    // Type 3 takes no offset correction, so the distance stays exactly the same.
    tSDRCorrections::EDMOffsetCorrection(d, M_PI / 2, 3, 0.1, 0.2);
    EXPECT_EQ(d, 100);
    tSDRCorrections::EDMOffsetCorrection(d, M_PI / 2, 2, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(d, 100);  // equal offsets on a level line change nothing
    // The offsets differ by 0.1. Its component across the line goes under the root and its
    // component along the line is added, giving about 100.0955.
    tSDRCorrections::EDMOffsetCorrection(d, 0.3, 5, 0.2, 0.1);
    EXPECT_NEAR(d, std::sqrt(100 * 100 - 0.01 * std::sin(0.3) * std::sin(0.3)) + 0.1 * std::cos(0.3), 1e-12);
}

TEST_F(SDRCorrections, CurvatureRoundTripsAndSeaLevel)
{
    // The first pass runs without a project location, the second with one supplied through the
    // callbacks.
    for (int withLocation = 0; withLocation < 2; ++withLocation) {
        if (withLocation)
            tSDRCorrections::SetProjectContext({[] { return tLLH(-0.6, 2.0, 35.0); }, [] { return tEllipsoid(); }});
        for (int direction : {0, 1}) {
            double z = 1.55;
            tSDRCorrections::CurvatureAndRefractionCorrection(z, 2500, 0.13, direction, kNullDouble);
            // Without this check, two functions that did nothing would pass the round trip as
            // well.
            EXPECT_NE(z, 1.55);
            tSDRCorrections::UnCurvatureAndRefractionCorrection(z, 2500, 0.13, direction, kNullDouble);
            EXPECT_DOUBLE_EQ(z, 1.55);
        }
    }
    // The radius at 30° on the default ellipsoid when there is no default location.
    tSDRCorrections::SetProjectContext({});
    const tEllipsoid e;
    // The radius of curvature in the prime vertical; 0.25 is the square of sin 30°.
    const double n30 = e.SemiMajorAxis() / std::sqrt(1 - e.Eccentricity() * e.Eccentricity() * 0.25);
    double z = 1.5;
    tSDRCorrections::CurvatureAndRefractionCorrection(z, 1000, 0.2, 1, kNullDouble);
    // A coefficient of 0.2 leaves 0.8 of the curvature. For a radius near 6,380,000 m the change
    // is about 6.3e-5 rad.
    EXPECT_NEAR(z, 1.5 - 0.8 * 1000 / (2 * n30), 1e-15);

    // Sea level: not applied, applied, and no height anywhere are three different answers.
    double d = 1000;
    // The return value tells the cases apart: 1 when the correction is switched off, -1 when no
    // height can be found, 0 when it was applied. The distance changes only in the last case.
    EXPECT_EQ(tSDRCorrections::UnSeaLevelCorrect(0, d, 100), 1);
    EXPECT_EQ(d, 1000);
    EXPECT_EQ(tSDRCorrections::UnSeaLevelCorrect(1, d, kNullDouble), -1);
    EXPECT_EQ(d, 1000);
    EXPECT_EQ(tSDRCorrections::UnSeaLevelCorrect(1, d, 100), 0);
    EXPECT_NEAR(d, 1000 * (tCoordinateGeometry::kRadius + 100) / tCoordinateGeometry::kRadius, 1e-9);
    tSDRCorrections::SetProjectContext({[] { return tLLH(0.6, 2.0, 250.0); }, [] { return tEllipsoid(); }});
    d = 1000;
    // With a null height, the 250 m of the project location is used, so 1000 m becomes about
    // 1000.0393 m.
    EXPECT_EQ(tSDRCorrections::UnSeaLevelCorrect(1, d, kNullDouble), 0);
    EXPECT_NEAR(d, 1000 * (tCoordinateGeometry::kRadius + 250) / tCoordinateGeometry::kRadius, 1e-9);
}

TEST(CoordinateGeometry, PlaneFunctionsAndHeightAdjustment)
{
    double az, dist;
    tCoordinateGeometry::GridAzimuth(tNEE(0, 0, 0), tNEE(10, 0, 0), az);
    // Angles are counted from the east axis towards north. A point 10 m due north therefore lies
    // at π/2, and following π below leads west, from east 2 to 2 - 10 = -8.
    EXPECT_DOUBLE_EQ(az, M_PI / 2);
    // Elevation plays no part: 3 and 4 give 5 whatever the 9 is.
    tCoordinateGeometry::GridHorzDistance(tNEE(0, 0, 0), tNEE(-3, 4, 9), dist);
    EXPECT_DOUBLE_EQ(dist, 5);
    tCoordinateGeometry::GridAzimuth(tNEE(kNullDouble, 0, 0), tNEE(10, 0, 0), az);
    EXPECT_EQ(az, kNullDouble);
    tNEE to;
    tCoordinateGeometry::GridFollow(tNEE(1, 2, 3), 10, M_PI, to);
    EXPECT_NEAR(to.North(), 1, 1e-12);
    EXPECT_NEAR(to.East(), -8, 1e-12);
    EXPECT_EQ(to.Elevation(), 3);
    tCoordinateGeometry::GridFollow(tNEE(1, 2, 3), kNullDouble, 0, to);
    EXPECT_EQ(to.North(), kNullDouble);
    EXPECT_EQ(tCoordinateGeometry::Valid3D(tNEE(1, 2, kNullDouble)), 0);
    EXPECT_EQ(tCoordinateGeometry::kRadius, 6367444.6570999995);
    // The third argument selects the direction: 1 and 0 undo each other, and the unknown value 7
    // returns the height unchanged.
    const double up = tCoordinateGeometry::HeightAdjustment(1000, 500, 1, 0);
    EXPECT_NEAR(tCoordinateGeometry::HeightAdjustment(up, 500, 0, 0), 1000, 1e-9);
    EXPECT_EQ(tCoordinateGeometry::HeightAdjustment(1000, 500, 7, 0), 1000);
}
