// The secondary transformer on a project in UTM zone 32 on WGS 84, with a secondary system on
// another datum.
#include "PointsTestProject.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tPointConverter.h"
#include "engine/points/tSecondaryTransformer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The null value that coordinates hold until something sets them.
constexpr double kSecondaryTestNull = 1e308;

// Transverse Mercator on Bessel 1841 with a Molodensky shift.
tTolvarWorldTransformer SecondarySystem()
{
    tTolvarGeoParameters p;
    p.ZoneName("Secondary");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818189);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(598.1);
    p.DatumTranslationY(73.7);
    p.DatumTranslationZ(418.2);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * M_PI / 180);
    p.ProjectionFalseNorthing(0.0);
    // An easting of 3500000 therefore lies on the central meridian of 9 degrees, which UTM zone 32
    // shares, so such a point comes out near easting 500000 in the project.
    p.ProjectionFalseEasting(3500000.0);
    p.ProjectionScaleFactor(1.0);
    tTolvarWorldTransformer t;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_EQ(t.Create(p), 1);
    return t;
}

// Each test gets a fresh project, built before its body runs. The tests rely on it when they ask
// the client for TheProjection().
class SecondaryTransformer : public ::testing::Test {
protected:
    PointsTestProject project;
};

TEST_F(SecondaryTransformer, DirectionDecidesWhichSystemConversionsStartFrom)
{
    const tTolvarWorldTransformer chosen = SecondarySystem();
    for (int direction : {0, 1}) {
        tSecondaryTransformer secondary(&chosen, direction);
        EXPECT_EQ(secondary.SecondaryTransformer()->GeoParameters().ZoneName(), tString("Secondary")) << direction;
        EXPECT_TRUE(secondary.Converts()) << direction;
    }
    // From the secondary system into the project's: the values a converter between the two gives.
    tSecondaryTransformer secondary(&chosen, 1);
    const tTolvarWorldTransformer* project = KodrinClient::InternalClient()->TheProjection();
    // With direction 0 this converter goes from its second system to its first, here from the
    // secondary system to the project's.
    tPointConverter direct(project, &chosen, 0);
    tNEEH expected;
    expected.Northing(5500000);
    expected.Easting(3500000);
    expected.Elevation(5);
    // Converts in place: expected goes in with secondary coordinates and comes out with the
    // project's. A failure ends the test, as there would be nothing to compare with.
    ASSERT_EQ(direct.ConvertNEEH(expected), 1);
    tThingsToConvert v;
    v.north = 5500000;
    v.east = 3500000;
    // Only the elevation is given; the height compared below has to come from the conversion.
    v.elevation = 5;
    secondary.ConvertToPrimary(v);
    // The transformer rebuilds both systems from their parameters: agreement to a millimetre.
    EXPECT_NEAR(v.north, expected.Northing(), 0.001);
    EXPECT_NEAR(v.east, expected.Easting(), 0.001);
    EXPECT_NEAR(v.height, expected.Height(), 0.001);
    // Grid input gives grid output: the geographic fields stay null.
    EXPECT_EQ(v.latitude, kSecondaryTestNull);
}

TEST_F(SecondaryTransformer, NothingConvertsWithoutATransformerOrInTheProjectsOwnSystem)
{
    // A copy, so the project's own system has to be recognised by what it contains and not by its
    // address.
    const tTolvarWorldTransformer own = *KodrinClient::InternalClient()->TheProjection();
    struct Case {
        const char* what;
        const tTolvarWorldTransformer* transformer;
    } cases[] = {{"no transformer", nullptr}, {"the project's system", &own}};
    for (const Case& c : cases) {
        tSecondaryTransformer secondary(c.transformer, 0);
        EXPECT_FALSE(secondary.Converts()) << c.what;
        tThingsToConvert values;
        values.north = 1;
        values.east = 2;
        values.latitude = 0.1;
        // Must leave the values as they are: those set keep their numbers, and the height stays
        // null and is not derived.
        secondary.ConvertToPrimary(values);
        EXPECT_EQ(values.north, 1) << c.what;
        EXPECT_EQ(values.latitude, 0.1) << c.what;
        EXPECT_EQ(values.height, kSecondaryTestNull) << c.what;
        // Having nothing to convert counts as success, and the packet is not needed for it, so
        // null is accepted here.
        EXPECT_EQ(secondary.ConvertSurveyPacket(nullptr), 1) << c.what;
        EXPECT_EQ(secondary.NullHeightsInDatabase(), 0) << c.what;
        EXPECT_EQ(secondary.NullHeightsInSelection(nullptr), 0) << c.what;
    }
}

}  // namespace
