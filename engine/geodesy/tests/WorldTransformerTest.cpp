/*
 * Exercises the world transformer with UTM-like parameter sets that differ from a valid base in a
 * few chosen fields. The instance tests load a system through Create or LoadCSIB, then compare the
 * parameters and the coordinate system block read back, including after a refused load, where both
 * must still be the old ones. Orientation and null handling are checked on deltas and on whole
 * positions. The comparison functions need no loaded transformer and run from a table of parameter
 * pairs.
 */
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/db/tLumaricCSIB.h"
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

#include <vector>

namespace geodesy_world_transformer_test {

namespace {

// Radians per degree; the latitudes and longitudes given to the parameters and the component are
// in radians.
constexpr double kDeg = 0.017453292519943295;

// Base set for the tests, complete enough for Create to accept. The central meridian follows from
// the zone number: zone 32 gives 32 * 6 - 183 = 9 degrees, zone 30 gives -3.
tTolvarGeoParameters Utm(int zone)
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("UTM");
    p.ZoneName((std::string("Zone ") + std::to_string(zone) + "N").c_str());
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    // With all three translations zero this datum must compare equal to dmWGS84; the first row of
    // the comparison table relies on it.
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude((zone * 6 - 183) * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

}  // namespace

TEST(WorldTransformer, CreateLoadsTheParametersAndCopiesReloadTheBlock)
{
    tTolvarWorldTransformer t;
    EXPECT_FALSE(t.IsLoaded());
    ASSERT_EQ(t.Create(Utm(32)), 1);
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_TRUE(t.GeoParameters() == Utm(32));
    EXPECT_STREQ(t.GeoParameters().ZoneName(), "Zone 32N");

    // Parameters without a block to build leave the loaded system alone.
    tTolvarGeoParameters incomplete = Utm(33);
    // One null projection value is enough for no block to be built, so Create returns 0.
    incomplete.ProjectionScaleFactor(kNullDouble);
    const COleVariant before = t.GetCSIB();
    EXPECT_EQ(t.Create(incomplete), 0);
    EXPECT_TRUE(tLumaricCSIB::Equal(t.GetCSIB(), before));

    // Set on the source only, after loading, so the 0 read from the copy shows that the flag does
    // not travel with the system.
    t.LocalPlaneHasWGSOrigin(1);
    const tTolvarWorldTransformer copy(t);
    EXPECT_EQ(copy.LocalPlaneHasWGSOrigin(), 0);
    EXPECT_TRUE(tLumaricCSIB::Equal(copy.GetCSIB(), before));
    EXPECT_TRUE(copy.GeoParameters() == t.GeoParameters());

    // The stored form is a block of the same system.
    COleVariant stored = t.GetCompatibleCSIB();
    tTolvarWorldTransformer reloaded;
    ASSERT_EQ(reloaded.LoadCSIB(stored, tString()), 1);
    EXPECT_TRUE(reloaded.GeoParameters() == t.GeoParameters());
}

TEST(WorldTransformer, ABlockTheParametersRefuseLeavesTheOldSystemEverywhere)
{
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(Utm(32)), 1);
    // Taken before the failing loads, as the reference that both refusals below are compared with.
    const COleVariant before = t.GetCSIB();

    // A polar stereographic zone off its universal form: the component loads it, the parameters
    // refuse it.
    tTolvarGeoParameters polar = Utm(32);
    polar.ProjectionID(14);
    polar.ProjectionCentralLatitude(90 * kDeg);
    polar.ProjectionCentralLongitude(0.0);
    polar.ProjectionFalseNorthing(2000000.0);
    polar.ProjectionFalseEasting(2000000.0);
    // Only 1e-7 away from the 0.994 of the universal polar form, yet enough for the parameters to
    // refuse the block. GetCSIB still builds it, so the refusal comes on loading.
    polar.ProjectionScaleFactor(0.9940001);
    COleVariant block;
    ASSERT_EQ(polar.GetCSIB(block, 0, 0), 1);

    CScriptedPrompter prompter;
    // Must be in place before LoadCSIB, because the refusal raises one prompt, which is counted
    // below.
    CPrompterScope scope(prompter);
    EXPECT_EQ(t.LoadCSIB(block, tString()), 0);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_TRUE(tLumaricCSIB::Equal(t.GetCSIB(), before));
    EXPECT_TRUE(t.GeoParameters() == Utm(32));

    // Garbage is refused by the component itself, silently.
    COleVariant garbage("not a block");
    EXPECT_EQ(t.LoadCSIB(garbage, tString()), 0);
    EXPECT_TRUE(tLumaricCSIB::Equal(t.GetCSIB(), before));
}

TEST(WorldTransformer, SixSystemsLiveAtOnce)
{
    // All six are created before the first is checked, so a Create that disturbed an earlier
    // transformer would show up in the second loop. Indexes 0 to 5 hold zones 30 to 35.
    std::vector<tTolvarWorldTransformer> all(6);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(all[static_cast<std::size_t>(i)].Create(Utm(30 + i)), 1) << i;
    for (int i = 0; i < 6; ++i) {
        const tTolvarWorldTransformer& t = all[static_cast<std::size_t>(i)];
        EXPECT_TRUE(t.GeoParameters() == Utm(30 + i)) << i;
        // The component still answers for the system of each transformer.
        _com_ptr_t<CoreGeodeticLib::ICoordinateTransformer> c(t.CoordinateTransformer(), false);
        double convergence = 0;
        // Starts at 1 so that the expected 0 can only have been written by the call.
        LONG status = 1;
        // The longitude is the zone's own central meridian, where grid convergence is zero: i = 2
        // gives 32 * 6 - 183 = 9 degrees.
        ASSERT_TRUE(SUCCEEDED(c->ConvergenceAt(0.0, (i + 30) * 6 * kDeg - 183 * kDeg, &convergence, &status)));
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(convergence, 0.0, 1e-12) << i;
    }
}

TEST(WorldTransformer, OrientationAndDefaults)
{
    tTolvarGeoParameters p = Utm(32);
    tTolvarAziParameters southWest;
    // South and west are set together, so both axes change sign.
    southWest.IncreasesSouth(1);
    southWest.IncreasesWest(1);
    p.AziParameters(southWest);
    tTolvarWorldTransformer t;
    ASSERT_EQ(t.Create(p), 1);
    EXPECT_EQ(t.AziParameters().IncreasesWest(), 1);
    double east = 3, north = 4;
    t.OrientateDeltas(east, north);
    EXPECT_EQ(east, -3);
    EXPECT_EQ(north, -4);
    east = kNullDouble;
    // Only the null east is skipped. North still holds -4 from the first call and is turned again,
    // back to 4.
    t.OrientateDeltas(east, north);
    EXPECT_EQ(east, kNullDouble);
    EXPECT_EQ(north, 4);

    // Whole positions through the world coordinate: turned and back, elevation kept; a position
    // without north stays as it is, as does one whose parameters make no system.
    tNEE nee(5400000.0, 650000.0, 312.5);
    tTolvarWorldTransformer::OrientateNEE(p, nee);
    EXPECT_NEAR(nee.North(), -5400000.0, 1e-6);
    EXPECT_NEAR(nee.East(), -650000.0, 1e-6);
    EXPECT_EQ(nee.Elevation(), 312.5);
    tTolvarWorldTransformer::NormaliseNEE(p, nee);
    EXPECT_NEAR(nee.North(), 5400000.0, 1e-6);
    EXPECT_NEAR(nee.East(), 650000.0, 1e-6);
    // One position lacks north, the other east; either gap keeps the whole position from being
    // turned.
    for (const tNEE& same : {tNEE(kNullDouble, 650000.0, 1.0), tNEE(5400000.0, kNullDouble, kNullDouble)}) {
        tNEE n = same;
        tTolvarWorldTransformer::OrientateNEE(p, n);
        EXPECT_EQ(n, same);
    }
    tTolvarGeoParameters none = p;
    // Projection 0 makes no system, so the orientation in p has no effect although it asks for
    // south and west.
    none.ProjectionID(0);
    tNEE kept(5400000.0, 650000.0, kNullDouble);
    tTolvarWorldTransformer::OrientateNEE(none, kept);
    EXPECT_EQ(kept, tNEE(5400000.0, 650000.0, kNullDouble));

    tTolvarGeoParameters d = Utm(31);
    // A central longitude of 1e-12 radians still counts as set; the origin is reported as
    // uninitialised only after it becomes exactly zero below.
    d.ProjectionCentralLongitude(1e-12);
    tTolvarWorldTransformer near0;
    ASSERT_EQ(near0.Create(d), 1);
    EXPECT_EQ(near0.DefaultProjectionWithUninitialisedLatLongOrigin(), 0);
    d.ProjectionCentralLongitude(0.0);
    d.ProjectionFalseEasting(0.0);
    // Creating again on the same object replaces its system. Latitude, longitude, false northing
    // and false easting are now all zero, so both origin checks answer 1.
    ASSERT_EQ(near0.Create(d), 1);
    EXPECT_EQ(near0.DefaultProjectionWithUninitialisedLatLongOrigin(), 1);
    EXPECT_EQ(near0.DefaultProjectionWithUninitialisedNorthEastOrigin(), 1);

    near0.SetDefaultLocation(tLLH(0.8, 0.1, kNullDouble));
    tLLH llh;
    near0.DefaultLocation(llh);
    EXPECT_EQ(llh, tLLH(0.8, 0.1, kNullDouble));
    // Starts at 0 so that the null must come from the call: a null height is handed back as null,
    // not as zero.
    double elevation = 0;
    near0.DefaultLocation(llh, elevation);
    EXPECT_EQ(elevation, kNullDouble);
    // Without a latitude there is no position to convert, and the height comes back exactly as
    // given.
    near0.SetDefaultLocation(tLLH(kNullDouble, 0.1, 42.0));
    EXPECT_EQ(near0.LegacyDefaultElevation(), 42.0);
    // Without a geoid model the elevation is the height above the local ellipsoid.
    near0.SetDefaultLocation(tLLH(0.8, 0.1, 42.0));
    EXPECT_NEAR(near0.LegacyDefaultElevation(), 42.0, 1e-6);
}

namespace {

// Writes only the X translation; Y and Z keep the zeros of the base set. The scale is the one
// value that varies between callers.
void WtSevenParameters(tTolvarGeoParameters& p, double scale)
{
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(1.0);
    p.DatumRotationX(0.0);
    p.DatumRotationY(0.0);
    p.DatumRotationZ(0.0);
    p.DatumScaleFactor(scale);
}

// Gives both sides the same site location, so that only the false northing offset can make them
// differ.
void WtGround(tTolvarGeoParameters& p, double falseNorthingOffset)
{
    p.SiteLocationLatitude(0.8);
    p.SiteLocationLongitude(0.1);
    p.SiteLocationHeight(200.0);
    p.GroundCoordinatesFalseNorthingOffset(falseNorthingOffset);
}

}  // namespace

// Each row starts from two equal zone 32 sets, changes one or both, and runs a single comparison,
// which returns 1 for different and 0 for equal.
TEST(WorldTransformer, SystemsDifferInDatumGroundOrProjectionBeyondTheirTolerances)
{
    using Change = void (*)(tTolvarGeoParameters&);
    enum { kDatum, kGround, kProjection };
    struct Case {
        const char* what;
        Change left, right;
        int test, expected;
    };
    // Leaves its side at the base values. Like the other lambdas it captures nothing, which lets
    // it convert to the plain function pointer Change.
    const Change none = [](tTolvarGeoParameters&) {};
    // Tolerances are tested closely: translations 1.9 mm apart agree and 2.1 mm apart differ,
    // ground offsets 0.09 mm apart agree, and scale factors 9e-7 apart agree. Two null
    // translations count as different, although the values are the same.
    const Case cases[] = {
        {"WGS 84 and Molodensky without translations", none,
         [](tTolvarGeoParameters& p) { p.DatumMethodID(tTolvarGeoParameters::dmWGS84); }, kDatum, 0},
        {"translation within 2 mm", [](tTolvarGeoParameters& p) { p.DatumTranslationX(100.0); },
         [](tTolvarGeoParameters& p) { p.DatumTranslationX(100.0019); }, kDatum, 0},
        {"translation beyond 2 mm", [](tTolvarGeoParameters& p) { p.DatumTranslationX(100.0); },
         [](tTolvarGeoParameters& p) { p.DatumTranslationX(100.0021); }, kDatum, 1},
        {"null translations never agree",
         [](tTolvarGeoParameters& p) { p.DatumTranslationX(kNullDouble); },
         [](tTolvarGeoParameters& p) { p.DatumTranslationX(kNullDouble); }, kDatum, 1},
        {"seven parameter scale beyond 1e-9", [](tTolvarGeoParameters& p) { WtSevenParameters(p, 1.0); },
         [](tTolvarGeoParameters& p) { WtSevenParameters(p, 1.000000002); }, kDatum, 1},
        {"grid file names differing in case",
         [](tTolvarGeoParameters& p) {
             p.DatumMethodID(tTolvarGeoParameters::dmGrid);
             p.DatumLatGridFileName("lat.dgf");
         },
         [](tTolvarGeoParameters& p) {
             p.DatumMethodID(tTolvarGeoParameters::dmGrid);
             p.DatumLatGridFileName("LAT.dgf");
         },
         kDatum, 1},
        {"site locations without ground coordinates", none,
         [](tTolvarGeoParameters& p) { p.SiteLocationLatitude(0.8); }, kGround, 0},
        {"ground on one side only", none, [](tTolvarGeoParameters& p) { p.GroundCoordinatesScaleFactor(1.0001); },
         kGround, 1},
        {"ground offsets within 0.1 mm", [](tTolvarGeoParameters& p) { WtGround(p, 1000.0); },
         [](tTolvarGeoParameters& p) { WtGround(p, 1000.00009); }, kGround, 0},
        {"UTM zones", none, [](tTolvarGeoParameters& p) { p.ProjectionCentralLongitude(15 * kDeg); }, kProjection, 1},
        {"scale factor within 1e-6", none, [](tTolvarGeoParameters& p) { p.ProjectionScaleFactor(0.9996009); },
         kProjection, 0},
        {"Krovak compares only its Ferro constant",
         [](tTolvarGeoParameters& p) {
             // Both sides share the Ferro constant, while the false easting is 500000 here and 1
             // on the other side; the expected 0 shows that it is ignored.
             p.ProjectionID(3);
             p.ProjectionFerroConstant(0.3);
         },
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(3);
             p.ProjectionFerroConstant(0.3);
             p.ProjectionFalseEasting(1.0);
         },
         kProjection, 0},
        {"projection 20 compares nothing",
         [](tTolvarGeoParameters& p) { p.ProjectionID(20); },
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(20);
             p.ProjectionCentralLongitude(1.0);
         },
         kProjection, 0},
        {"another ellipsoid", none, [](tTolvarGeoParameters& p) { p.EllipsoidSemiMinorAxis(6356752.0); }, kProjection, 1},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no change carries over to the next.
        tTolvarGeoParameters a = Utm(32), b = Utm(32);
        c.left(a);
        c.right(b);
        // Any test value other than kDatum and kGround falls through to the projection comparison.
        const int got = c.test == kDatum    ? tTolvarWorldTransformer::DatumDifferent(&a, &b)
                        : c.test == kGround ? tTolvarWorldTransformer::GroundCoordinatesDifferent(&a, &b)
                                            : tTolvarWorldTransformer::ProjectionDifferent(&a, &b);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

}  // namespace geodesy_world_transformer_test
