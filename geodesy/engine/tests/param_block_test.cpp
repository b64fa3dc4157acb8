// The parameter block, its site and transformation values, the CSIB built from a block, the CSIB
// holder and the wizard system object.
#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_param_block.h"
#include "geodesy/engine/geo_wizard_system.h"
#include "geodesy/engine/tests/EngineTestUtil.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// The tests count open slots, so each one has to begin with an engine that has none left over from
// the test before.
class ParamBlockTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

// Counts the slots for which geo_check_slot reports success, each true comparison adding 1. The
// tests use it to prove that builders, holders and failed calls give their slots back.
int slotsInUse()
{
    int n = 0;
    for (std::int16_t i = 0; i < GEO_SLOT_COUNT; ++i)
        n += geo_check_slot(i) == 0;
    return n;
}

// Works on a closed holder. An open one reports a null pointer and size 0, as HolderStates shows,
// and would give an empty vector here.
std::vector<std::uint8_t> bytesOf(const tCSIBSystem& h) { return {h.Bytes(), h.Bytes() + h.Size()}; }

// A complete block on Bessel with a seven parameter datum and names in every triple.
tGeoSystemParameters baseBlock()
{
    // The projection kind is left at its default 0, plain latitude and longitude, so tests can add
    // a projection or check what happens without one. The block is complete as it stands.
    tGeoSystemParameters p;
    p.ZoneGroupExportName("Europe");
    p.ZoneGroupKey("ZG:Europe\nZ:Zone 1");
    p.ZoneGroupName(u"Europe \u00e9");
    p.ZoneExportName("Zone 1");
    p.ZoneKey("Z:Zone 1");
    // A character outside the one-byte sets: the round trip test compares this name, so a
    // narrowing conversion on the way would be noticed.
    p.ZoneName(u"Zone \u2460");
    p.SiteExportName("Site A");
    p.SiteKey("S:Site A");
    p.SiteName(u"Site A");
    p.DatumKey("D:Potsdam");
    p.DatumTransformationExportName("Potsdam 7");
    p.DatumTransformationKey("DT:Potsdam 7");
    p.DatumTransformationName(u"Potsdam seven");
    p.EllipsoidExportName("Bessel 1841");
    p.EllipsoidKey("E:Bessel 1841");
    p.EllipsoidName(u"Bessel 1841");
    p.SemiMajorAxis(6377397.155);
    p.SemiMinorAxis(6356078.962818189);
    // The block has its own numbering: seven parameters are method 4 here, but datum kind 3 when
    // the engine is called directly.
    p.DatumMethod(4);
    p.DatumParameter1(582);
    p.DatumParameter2(105);
    p.DatumParameter3(414);
    // Dividing by 206264.806 turns arc-seconds into radians, so -1.04 becomes about -5.04e-6.
    p.DatumParameter4(-1.04 / 206264.806);
    p.DatumParameter5(-0.35 / 206264.806);
    p.DatumParameter6(3.08 / 206264.806);
    // The scale is stored as its difference from one. The engine's own datum block takes the full
    // factor, 1.0000083 for this value.
    p.DatumParameter7(8.3e-6);
    p.ProjectionKey("P:Test");
    return p;
}

// Sets the five values that many projections share. Angles come in as degrees and are stored as
// radians; note that the false northing comes before the false easting.
void head(tGeoSystemParameters& p, double latDeg, double lonDeg, double fn, double fe, double k)
{
    p.CentralLatitude(latDeg * kDeg);
    p.CentralLongitude(lonDeg * kDeg);
    p.FalseNorthing(fn);
    p.FalseEasting(fe);
    p.ScaleFactor(k);
}

// One row of the round trip test: fill is applied to a fresh base block, and point is a position
// near that projection's origin or in its usual area, so that the conversion succeeds.
struct RoundTripCase {
    const char* name;
    std::function<void(tGeoSystemParameters&)> fill;
    geo_position point;
};

// Covers the projection kinds from 0 to 24 except 21 and 22. Kind 21 needs grid files and has a
// test of its own; kind 22 cannot be built without its tables. Kind 19 is not set directly but
// results from ApplySiteTransformation.
std::vector<RoundTripCase> roundTripCases()
{
    return {
        {"latitude/longitude", [](tGeoSystemParameters&) {}, geo(50, 10)},
        {"albers", [](tGeoSystemParameters& p) { p.ProjectionKind(1); p.CentralLatitude(23 * kDeg); p.CentralLongitude(-96 * kDeg);
             p.FalseNorthing(0); p.FalseEasting(0); p.NorthernParallel(45.5 * kDeg); p.SouthernParallel(29.5 * kDeg); }, geo(40, -100)},
        {"cassini", [](tGeoSystemParameters& p) { p.ProjectionKind(2); head(p, 10.4, -61.3, 1000, 2000, 1); }, geo(10.6, -61.1)},
        {"krovak", [](tGeoSystemParameters& p) { p.ProjectionKind(3); head(p, 59.7, 42.5, 0, 0, 0.9999); }, geo(50, 15)},
        {"lambert one parallel", [](tGeoSystemParameters& p) { p.ProjectionKind(4); head(p, 46.8, 2.3, 2200000, 600000, 0.9998); }, geo(45, 3)},
        {"lambert two parallels", [](tGeoSystemParameters& p) { p.ProjectionKind(5); p.CentralLatitude(41.75 * kDeg);
             // Two standard parallels take the place of a scale factor, so none is set and the
             // helper head cannot be used.
             p.CentralLongitude(-120.5 * kDeg); p.FalseNorthing(0); p.FalseEasting(400000); p.NorthernParallel(45.5 * kDeg);
             p.SouthernParallel(43 * kDeg); }, geo(44, -121)},
        {"mercator", [](tGeoSystemParameters& p) { p.ProjectionKind(6); p.CentralLongitude(110 * kDeg); p.FalseNorthing(0);
             // Mercator is given no central latitude; the completeness check accepts that for this
             // kind.
             p.FalseEasting(3900000); p.ScaleFactor(0.997); }, geo(-5, 112)},
        {"new zealand map grid", [](tGeoSystemParameters& p) { p.ProjectionKind(7); head(p, -41, 173, 6023150, 2510000, 1); }, geo(-40, 175)},
        {"oblique conformal cylindrical", [](tGeoSystemParameters& p) { p.ProjectionKind(8); head(p, 46.95, 7.44, 200000, 600000, 1); }, geo(47.2, 8.1)},
        {"oblique mercator centre azimuth", [](tGeoSystemParameters& p) { p.ProjectionKind(9); head(p, 4, 115, 0, 0, 0.99984);
             // The block's default for OriginAtEquator is 1. Kinds 9, 16 and 18 set it to 0 and
             // kinds 10, 11 and 17 keep the default, so the centre azimuth, equator azimuth and
             // two point forms each run with both values.
             p.CentreAzimuth(53.3 * kDeg); p.OriginAtEquator(0); }, geo(5, 116)},
        {"oblique mercator equator azimuth", [](tGeoSystemParameters& p) { p.ProjectionKind(10); head(p, 4, 115, 0, 0, 0.99984);
             p.EquatorAzimuth(53.1 * kDeg); }, geo(5, 116)},
        {"oblique mercator two points", [](tGeoSystemParameters& p) { p.ProjectionKind(11); head(p, 45, -67, 0, 0, 0.9996);
             p.PointOneLatitude(40 * kDeg); p.PointOneLongitude(-75 * kDeg); p.PointTwoLatitude(50 * kDeg);
             p.PointTwoLongitude(-60 * kDeg); }, geo(46, -70)},
        {"oblique stereographic", [](tGeoSystemParameters& p) { p.ProjectionKind(12); head(p, 46.95, 7.44, 0, 0, 0.9999); }, geo(47.2, 8.1)},
        {"plane", [](tGeoSystemParameters& p) { p.ProjectionKind(13); head(p, 47.1, 8.3, 1000, 2000, 1.00001);
             // The plane has a rotation and two heights besides the common values, and its point
             // is given a height close to the plane's own.
             p.RotationAboutOrigin(0.2); p.HeightAboveEllipsoid(512); p.HeightAboveGeoid(465); }, geo(47.12, 8.33, 515)},
        {"polar stereographic", [](tGeoSystemParameters& p) { p.ProjectionKind(14); head(p, -71, 10, 0, 0, 1); }, geo(-80, 40)},
        {"rd stereographic", [](tGeoSystemParameters& p) { p.ProjectionKind(15); head(p, 52.15, 5.38, 463000, 155000, 0.9999079); }, geo(52.3, 5.1)},
        {"oblique mercator two points rectified", [](tGeoSystemParameters& p) { p.ProjectionKind(16); head(p, 45, -67, 0, 0, 0.9996);
             p.PointOneLatitude(40 * kDeg); p.PointOneLongitude(-75 * kDeg); p.PointTwoLatitude(50 * kDeg);
             p.PointTwoLongitude(-60 * kDeg); p.OriginAtEquator(0); }, geo(46, -70)},
        {"oblique mercator centre azimuth rectified", [](tGeoSystemParameters& p) { p.ProjectionKind(17); head(p, 4, 115, 0, 0, 0.99984);
             p.CentreAzimuth(53.3 * kDeg); }, geo(5, 116)},
        {"oblique mercator equator azimuth rectified", [](tGeoSystemParameters& p) { p.ProjectionKind(18); head(p, 4, 115, 0, 0, 0.99984);
             p.EquatorAzimuth(53.1 * kDeg); p.OriginAtEquator(0); }, geo(5, 116)},
        {"direct site calibration with its geoid", [](tGeoSystemParameters& p) {
             tSiteTransformationParameters t;
             // The origin is Cartesian, in metres. It lies at about latitude 46.9 and longitude
             // 7.5, right by the position converted in this case.
             t.SetOrigin(tVector3(4331297, 567555, 4633133));
             t.TranslationX(5000); t.TranslationY(10000); t.TranslationZ(100); t.RotationX(1e-5); t.RotationY(-2e-5);
             t.RotationZ(0.3); t.ScaleFactor(1.00001);
             // Mode 3 switches the datum to method 5, the projection to kind 19 and the geoid to
             // method 2 in one call, replacing the base block's seven parameter datum.
             p.ApplySiteTransformation(t, 3); }, geo(46.9, 7.5, 600)},
        {"transverse mercator with adjustments and geoid", [](tGeoSystemParameters& p) { p.ProjectionKind(20); head(p, 0, 9, 0, 500000, 0.9996);
             // The plane and height origins are grid coordinates near the converted point, so
             // rotation, scale and slopes act over short distances, as they would on a real site.
             tSiteAdjustmentParameters a;
             a.PlaneOriginNorthing(5500000); a.PlaneOriginEasting(500000); a.PlaneRotationAboutOrigin(1e-4);
             a.PlaneTranslationNorth(12.5); a.PlaneTranslationEast(-3.25); a.PlaneScaleFactor(1.00002);
             a.HeightOriginNorthing(5500000); a.HeightOriginEasting(500000); a.HeightHeightAboveOrigin(0.35);
             a.HeightUnitSlopeNorth(1e-6); a.HeightUnitSlopeEast(-2e-6);
             p.SiteAdjustment(a); p.GeoidMethod(3); p.GeoidSeparation(47.25); p.GeoidKey("G:constant");
             p.GeoidModelExportName("Constant 47"); p.GeoidModelKey("GM:Constant 47"); p.GeoidModelName(u"Constant"); }, geo(49.6, 8.7)},
        {"hungarian", [](tGeoSystemParameters& p) { p.ProjectionKind(23); }, geo(47.5, 19)},
        {"double stereographic with area", [](tGeoSystemParameters& p) { p.ProjectionKind(24); head(p, 52.1, 5.4, 0, 0, 0.9999079);
             p.AreaSouth(50 * kDeg); p.AreaWest(-3 * kDeg); p.AreaNorth(54 * kDeg); p.AreaEast(8 * kDeg); }, geo(52.3, 5.1)},
        {"molodensky and site calibration geoid", [](tGeoSystemParameters& p) { p.DatumMethod(2); p.DatumParameter1(-87);
             // Method 2 uses three parameters. The base block's values 4 to 7 stay set but do not
             // belong to this method.
             p.DatumParameter2(-98); p.DatumParameter3(-121); p.ProjectionKind(20); head(p, 0, 9, 0, 500000, 0.9996);
             tSiteTransformationParameters t;
             t.SetOrigin(tVector3(4331297, 567555, 4633133)); t.TranslationZ(1.5); t.RotationX(2e-6); t.RotationY(-1e-6);
             t.ScaleFactor(1);
             // Mode 2 changes the geoid method and nothing else, so the projection and datum
             // chosen above stay in force.
             p.ApplySiteTransformation(t, 2); }, geo(46.9, 7.5, 600)},
        {"none datum", [](tGeoSystemParameters& p) { p.DatumMethod(5); p.SemiMajorAxis(kGeoNull); p.ProjectionKind(20);
             // A null axis is accepted here because datum method 5 does not require an ellipsoid;
             // with the base block's method 4 the same null would make the block incomplete.
             head(p, 0, 9, 0, 500000, 0.9996); }, geo(52, 10)},
    };
}

} // namespace

TEST_F(ParamBlockTest, SiteAndTransformationValues)
{
    // A default adjustment counts as null in both parts and serves below as the value to compare
    // with.
    const tSiteAdjustmentParameters a;
    EXPECT_TRUE(a.IsNullPlaneAdjustment());
    EXPECT_TRUE(a.IsNullHeightAdjustment());
    struct AdjustCase {
        std::function<void(tSiteAdjustmentParameters&)> set;
        bool nullPlane, nullHeight;
    };
    // Null means exactly the default value, with no tolerance: a scale of 1.0000000001 or an
    // origin of 1e-300 already counts as an adjustment. Values are compared as numbers, so -0.0
    // still equals 0.
    const AdjustCase cases[] = {
        {[](tSiteAdjustmentParameters& x) { x.PlaneScaleFactor(1.0000000001); }, false, true},
        {[](tSiteAdjustmentParameters& x) { x.PlaneRotationAboutOrigin(-0.0); }, true, true},
        {[](tSiteAdjustmentParameters& x) { x.PlaneOriginEasting(1e-300); }, false, true},
        {[](tSiteAdjustmentParameters& x) { x.HeightUnitSlopeEast(-0.0); }, true, true},
        {[](tSiteAdjustmentParameters& x) { x.HeightHeightAboveOrigin(0.001); }, true, false},
    };
    for (const AdjustCase& c : cases) {
        tSiteAdjustmentParameters x;
        c.set(x);
        EXPECT_EQ(x.IsNullPlaneAdjustment(), c.nullPlane);
        EXPECT_EQ(x.IsNullHeightAdjustment(), c.nullHeight);
        // Equality with the default must agree with the two null checks, also for -0.0, whose
        // bytes differ from those of 0.0.
        EXPECT_EQ(x == a, c.nullPlane && c.nullHeight);
    }

    const tSiteTransformationParameters t;
    // An unset origin is the null vector, not (0, 0, 0). ApplySiteTransformation relies on this to
    // tell an empty calibration from a real one.
    EXPECT_TRUE(t.Origin() == tVector3::Null());
    EXPECT_EQ(t.ScaleFactor(), 1.0);
    tSiteTransformationParameters u = t;
    u.SetOrigin(tVector3(1, 2, 3));
    // Replaces one component and leaves the others: (1, 2, 3) becomes (1, 2, 9).
    u.SetOriginZ(9);
    EXPECT_EQ(u.Origin(), tVector3(1, 2, 9));
    EXPECT_FALSE(u == t);

    tTransformationPairParameters pair;
    EXPECT_EQ(pair.Incomplete(), 1);
    // The order matters: setter i must write what Value(i) reads, 0 to 6 for the first set of
    // seven and 7 to 13 for the second.
    const std::vector<std::function<void(tTransformationPairParameters&, double)>> setters = {
        [](auto& p, double v) { p.FirstTranslationX(v); },  [](auto& p, double v) { p.FirstTranslationY(v); },
        [](auto& p, double v) { p.FirstTranslationZ(v); },  [](auto& p, double v) { p.FirstRotationX(v); },
        [](auto& p, double v) { p.FirstRotationY(v); },     [](auto& p, double v) { p.FirstRotationZ(v); },
        [](auto& p, double v) { p.FirstScale(v); },         [](auto& p, double v) { p.SecondTranslationX(v); },
        [](auto& p, double v) { p.SecondTranslationY(v); }, [](auto& p, double v) { p.SecondTranslationZ(v); },
        [](auto& p, double v) { p.SecondRotationX(v); },    [](auto& p, double v) { p.SecondRotationY(v); },
        [](auto& p, double v) { p.SecondRotationZ(v); },    [](auto& p, double v) { p.SecondScale(v); }};
    // Each field gets its own index as value, so a setter that writes to the wrong place is
    // caught. The pair stays incomplete until the fourteenth value is in, and the 0 stored first
    // counts as a value, not as missing.
    for (std::size_t i = 0; i < setters.size(); ++i) {
        EXPECT_EQ(pair.Incomplete(), 1) << i;
        setters[i](pair, static_cast<double>(i));
        EXPECT_EQ(pair.Value(static_cast<int>(i)), static_cast<double>(i));
    }
    EXPECT_EQ(pair.Incomplete(), 0);
    // Index 6 is the first scale. Setting one field back to null is enough to make the full pair
    // incomplete again.
    setters[6](pair, kGeoNull);
    EXPECT_EQ(pair.Incomplete(), 1);
}

TEST_F(ParamBlockTest, BlockDefaultsCopiesAndSiteTransformation)
{
    const tGeoSystemParameters d;
    EXPECT_EQ(d.DatumMethod(), 0);
    EXPECT_EQ(d.DenmarkSystemType(), 1);
    EXPECT_EQ(d.OriginAtEquator(), 1);
    EXPECT_EQ(d.AreaSouth(), kGeoNull);
    // Datum method 0 means that nothing has been chosen, so a default block can never be built by
    // accident.
    EXPECT_FALSE(IsComplete(d));

    tGeoSystemParameters copy = baseBlock();
    // Taken before the changes below. If copies shared their nested display settings or site
    // adjustment, the changes would show up in this block too.
    const tGeoSystemParameters original = copy;
    tAziParameters azi;
    azi.HorizontalUnit(7);
    copy.AziParameters(azi);
    tSiteAdjustmentParameters adj;
    adj.PlaneScaleFactor(2);
    copy.SiteAdjustment(adj);
    EXPECT_EQ(original.AziParameters().HorizontalUnit(), 0);
    EXPECT_TRUE(original.SiteAdjustment().IsNullPlaneAdjustment());

    tSiteTransformationParameters t;
    t.SetOrigin(tVector3(1, 2, 3));
    struct ModeCase {
        std::int32_t mode;
        std::int32_t datum, projection, geoid;
    };
    // Starting from datum 4, projection 20 and geoid 0: mode 1 sets datum 5 and projection 19,
    // mode 2 sets geoid 2, mode 3 does both, and mode 0 leaves all three alone.
    for (const ModeCase& mc : {ModeCase{1, 5, 19, 0}, ModeCase{2, 4, 20, 2}, ModeCase{3, 5, 19, 2}, ModeCase{0, 4, 20, 0}}) {
        tGeoSystemParameters p = baseBlock();
        p.ProjectionKind(20);
        p.ApplySiteTransformation(t, mc.mode);
        // The transformation itself is stored in each of the modes, including 0.
        EXPECT_EQ(p.SiteTransformation(), t);
        EXPECT_EQ(p.DatumMethod(), mc.datum) << mc.mode;
        EXPECT_EQ(p.ProjectionKind(), mc.projection) << mc.mode;
        EXPECT_EQ(p.GeoidMethod(), mc.geoid) << mc.mode;
    }
    tGeoSystemParameters p = baseBlock();
    p.ApplySiteTransformation(tSiteTransformationParameters(), 3);  // a null origin changes nothing
    EXPECT_EQ(p.DatumMethod(), 4);
    EXPECT_EQ(p.ProjectionKind(), 0);
    EXPECT_EQ(p.GeoidMethod(), 0);
}

TEST_F(ParamBlockTest, CompletenessChecks)
{
    // The change is applied to a fresh base block, which is complete, so a false result comes from
    // that change alone.
    struct CompleteCase {
        const char* name;
        std::function<void(tGeoSystemParameters&)> change;
        bool complete;
    };
    const CompleteCase cases[] = {
        {"base", [](tGeoSystemParameters&) {}, true},
        {"method 0", [](tGeoSystemParameters& p) { p.DatumMethod(0); }, false},
        {"method 6", [](tGeoSystemParameters& p) { p.DatumMethod(6); }, false},
        {"no axes", [](tGeoSystemParameters& p) { p.SemiMinorAxis(kGeoNull); }, false},
        {"none datum without axes", [](tGeoSystemParameters& p) { p.DatumMethod(5); p.SemiMajorAxis(kGeoNull); }, true},
        {"seven parameters with a null scale", [](tGeoSystemParameters& p) { p.DatumParameter7(kGeoNull); }, false},
        {"molodensky needs only three", [](tGeoSystemParameters& p) { p.DatumMethod(2); p.DatumParameter7(kGeoNull); }, true},
        {"double stereographic with nulls", [](tGeoSystemParameters& p) { p.ProjectionKind(24); }, true},
        {"denmark without a scale", [](tGeoSystemParameters& p) { p.ProjectionKind(22); head(p, 0, 9, 0, 0, 1); p.ScaleFactor(kGeoNull); }, false},
        {"mercator needs no latitude", [](tGeoSystemParameters& p) { p.ProjectionKind(6); head(p, 0, 9, 0, 0, 1); p.CentralLatitude(kGeoNull); }, true},
        {"oblique mercator without its azimuth", [](tGeoSystemParameters& p) { p.ProjectionKind(10); head(p, 4, 115, 0, 0, 1); p.CentreAzimuth(1); }, false},
        {"kind 25", [](tGeoSystemParameters& p) { p.ProjectionKind(25); }, false},
        {"constant geoid without a value", [](tGeoSystemParameters& p) { p.GeoidMethod(3); }, false},
        {"geoid method 4", [](tGeoSystemParameters& p) { p.GeoidMethod(4); }, false},
        {"plane adjustment without a projection", [](tGeoSystemParameters& p) {
             // The projection kind is still 0 here, and a plane adjustment has no grid coordinates
             // to work on.
             tSiteAdjustmentParameters a; a.PlaneTranslationNorth(1); p.SiteAdjustment(a); }, false},
        {"plane adjustment with a null value", [](tGeoSystemParameters& p) { p.ProjectionKind(24);
             // Kind 24 is used because it is complete even with null projection values, as an
             // earlier row shows, so the null in the adjustment is what decides.
             tSiteAdjustmentParameters a; a.PlaneTranslationNorth(kGeoNull); p.SiteAdjustment(a); }, false},
        {"height adjustment with a projection", [](tGeoSystemParameters& p) { p.ProjectionKind(24);
             tSiteAdjustmentParameters a; a.HeightHeightAboveOrigin(1); p.SiteAdjustment(a); }, true},
        {"site calibration without its scale", [](tGeoSystemParameters& p) { tSiteTransformationParameters t;
             // The null origin check is passed, so mode 1 takes effect, and the calibration then
             // lacks a value it needs.
             t.SetOrigin(tVector3(1, 2, 3)); t.ScaleFactor(kGeoNull); p.ApplySiteTransformation(t, 1); }, false},
    };
    for (const CompleteCase& c : cases) {
        tGeoSystemParameters p = baseBlock();
        c.change(p);
        EXPECT_EQ(IsComplete(p), c.complete) << c.name;
    }
}

// Parameter block -> CSIB -> engine slot -> wizard -> parameter block -> CSIB: the same bytes, the
// same positions, and no slot left open by the builder.
TEST_F(ParamBlockTest, BlockToCsibToSlotAndBackGivesTheSamePositions)
{
    for (const RoundTripCase& rc : roundTripCases()) {
        SCOPED_TRACE(rc.name);
        tGeoSystemParameters p = baseBlock();
        tAziParameters azi;
        // The settings differ from their defaults, so one that got lost on the way would be
        // noticed in the comparison below.
        azi.HorizontalUnit(7);
        azi.VerticalUnit(1);
        azi.DisplayCode(3);
        azi.IncreasesWest(1);
        azi.SouthAzimuth(1);
        azi.AltitudeReference(1);
        p.AziParameters(azi);
        rc.fill(p);
        ASSERT_TRUE(IsComplete(p));
        // None of these cases names a grid file, so the directory need not exist.
        const std::unique_ptr<tCSIBSystem> first = BuildCSIB(p, "/nowhere");
        ASSERT_NE(first, nullptr);
        // The builder works through an engine slot; it has to close that slot before it returns
        // the bytes.
        EXPECT_EQ(slotsInUse(), 0);

        const tWizardSystem wizard(*first, "/nowhere");
        ASSERT_FALSE(wizard.IsClosed());
        const tGeoSystemParameters back = wizard.Parameters();
        EXPECT_EQ(back.ZoneGroupKey(), p.ZoneGroupKey());
        EXPECT_EQ(back.ZoneName(), p.ZoneName());
        EXPECT_EQ(back.ProjectionKind(), p.ProjectionKind());
        EXPECT_EQ(back.DatumMethod(), p.DatumMethod());
        EXPECT_EQ(back.GeoidMethod(), p.GeoidMethod());
        EXPECT_TRUE(back.AziParameters() == azi);
        EXPECT_TRUE(back.SiteAdjustment() == p.SiteAdjustment());
        const std::unique_ptr<tCSIBSystem> second = BuildCSIB(back, "/nowhere");
        ASSERT_NE(second, nullptr);
        // Stronger than the comparisons above: equal bytes also cover the values that are not
        // compared one by one.
        EXPECT_EQ(bytesOf(*second), bytesOf(*first));

        // Copies are opened rather than the originals, because a holder gives up its bytes when it
        // opens.
        tCSIBSystem a(*first), b(*second);
        ASSERT_TRUE(a.Open());
        ASSERT_TRUE(b.Open());
        // Kind 0 has no grid to convert to.
        if (p.ProjectionKind() != 0) {
            grid_position ga, gb;
            ASSERT_EQ(geo_to_grid(a.Slot(), &rc.point, &ga), 0);
            ASSERT_EQ(geo_to_grid(b.Slot(), &rc.point, &gb), 0);
            // Equal bytes must give equal arithmetic, so the positions are compared exactly,
            // without a tolerance.
            EXPECT_EQ(ga.north, gb.north);
            EXPECT_EQ(ga.east, gb.east);
        }
        geo_position wa = rc.point, wb = rc.point, la, lb;
        ASSERT_EQ(geo_local_to_wgs84(a.Slot(), &rc.point, &wa), 0);
        ASSERT_EQ(geo_local_to_wgs84(b.Slot(), &rc.point, &wb), 0);
        EXPECT_EQ(wa.latitude, wb.latitude);
        (void)la;
        (void)lb;
    }
    // The wizards and holders of the loop are gone by now, and their slots have to be gone with
    // them.
    EXPECT_EQ(slotsInUse(), 0);
}

// What the builder does with the area, the axes and the geoid block.
TEST_F(ParamBlockTest, BuilderAreaAxesAndGeoidBlock)
{
    tGeoSystemParameters p = baseBlock();
    p.AreaSouth(0.5);
    EXPECT_EQ(BuildCSIB(p, "/nowhere"), nullptr);  // one side alone describes no area
    EXPECT_EQ(slotsInUse(), 0);

    p = baseBlock();
    std::unique_ptr<tCSIBSystem> h = BuildCSIB(p, "/nowhere");
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->Open());
    // Starting from 1 shows that the call really writes its outputs; zeros would pass even if it
    // left them alone.
    double s = 1, w = 1, n = 1, e = 1;
    ASSERT_EQ(geo_get_area(h->Slot(), &s, &w, &n, &e), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    EXPECT_TRUE(tWizardSystem(*h, "/nowhere").Parameters().AreaSouth() == kGeoNull);  // a zero area reads as none
    h.reset();

    // Without a datum and without axes, the builder falls back on the WGS-84 axes checked below.
    p.DatumMethod(5);
    p.SemiMajorAxis(kGeoNull);
    p.SemiMinorAxis(kGeoNull);
    h = BuildCSIB(p, "/nowhere");
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->Open());
    EXPECT_EQ(geo_get_semi_major(h->Slot()), 6378137.0);
    EXPECT_EQ(geo_get_semi_minor(h->Slot()), 6356752.3142);
    h.reset();

    // Geoid method 2 writes the site transformation's vertical values even without kind 19.
    p = baseBlock();
    p.ProjectionKind(24);
    head(p, 52.1, 5.4, 0, 0, 0.9999079);  // a projection the engine accepts
    tSiteTransformationParameters t;
    t.SetOrigin(tVector3(4331297, 567555, 4633133));
    t.TranslationX(99);  // not part of the geoid block
    t.TranslationZ(1.5);
    t.RotationX(2e-6);
    t.RotationY(-1e-6);
    t.ScaleFactor(1.00001);
    p.ApplySiteTransformation(t, 2);
    h = BuildCSIB(p, "/nowhere");
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->Open());
    EXPECT_EQ(geo_get_geoid_kind(h->Slot()), 2);
    // The order in the geoid block: the origin's three coordinates, the Z translation, the X and Y
    // rotations and the scale. The X translation of 99 must not appear.
    const double expected[7] = {4331297, 567555, 4633133, 1.5, 2e-6, -1e-6, 1.00001};
    // The engine returns the address of each value inside the slot, so the holder has to stay open
    // while they are read.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(*static_cast<double*>(geo_get_geoid_param_address(h->Slot(), static_cast<std::int16_t>(i))), expected[i]);
    h.reset();

    // A grid that cannot be found, and the Denmark kind without its tables: no CSIB, no slot left.
    p = baseBlock();
    p.GeoidMethod(1);
    p.GeoidGridFile("missing.grd");
    EXPECT_EQ(BuildCSIB(p, "/nowhere"), nullptr);
    p = baseBlock();
    p.ProjectionKind(22);
    head(p, 0, 9, 0, 500000, 0.9996);
    EXPECT_EQ(BuildCSIB(p, "/nowhere"), nullptr);
    // Builds that fail half way, after a slot may have been opened, must release it just as
    // successful ones do.
    EXPECT_EQ(slotsInUse(), 0);
}

// The UK national grid kind's two grid files are named in the block and found in the data
// directory the builder is given.
TEST_F(ParamBlockTest, UkGridFilesAreFoundInTheDataDirectory)
{
    suite_testing::TempDir dir;
    // Limits and steps are in metres here. Counting both edges, 1300000 in steps of 100000 gives
    // 14 rows, and 700000 gives 8 columns.
    gridfile::GridFileHeader h = gridHeader(0, 1300000, 0, 700000, 100000, 100000);
    // Marks the axes as plane coordinates instead of degrees.
    h.flags = gridfile::kPlaneGrid;
    // One constant will do, since this test looks at how the files are found and named and not at
    // the shifts.
    const std::vector<double> values(static_cast<std::size_t>(h.rowCount * h.columnCount), 0.25);
    ASSERT_EQ(gridfile::writeGridFile(dir.path() + "/north.grd", h, values), "");
    ASSERT_EQ(gridfile::writeGridFile(dir.path() + "/east.grd", h, values), "");
    tGeoSystemParameters p = baseBlock();
    p.ProjectionKind(21);
    // Bare names without a directory; they can be resolved only through the path passed to the
    // builder.
    p.NorthShiftGridFile("north.grd");
    p.EastShiftGridFile("east.grd");
    const std::unique_ptr<tCSIBSystem> csib = BuildCSIB(p, dir.path());
    ASSERT_NE(csib, nullptr);
    // The wizard gets the same directory, because the grids are needed again when the CSIB is
    // opened. The names must come back bare, without the path.
    const tWizardSystem wizard(*csib, dir.path());
    const tGeoSystemParameters back = wizard.Parameters();
    EXPECT_EQ(back.ProjectionKind(), 21);
    EXPECT_EQ(back.NorthShiftGridFile(), "north.grd");
    EXPECT_EQ(back.EastShiftGridFile(), "east.grd");
}

// Follows a holder through its two states: closed, with bytes and slot -1, and open, with a slot
// and no bytes. A copy takes over the state it finds, and destruction frees the holder's own slot.
TEST_F(ParamBlockTest, HolderStates)
{
    const std::unique_ptr<tCSIBSystem> built = BuildCSIB(baseBlock(), "/nowhere");
    ASSERT_NE(built, nullptr);
    const std::vector<std::uint8_t> bytes = bytesOf(*built);
    {
        // The constructor stores the bytes and does not open anything.
        tCSIBSystem h(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(h.Slot(), -1);
        EXPECT_EQ(h.Size(), bytes.size());
        ASSERT_TRUE(h.Open());
        ASSERT_TRUE(h.Open());  // twice: one slot
        EXPECT_EQ(slotsInUse(), 1);
        EXPECT_EQ(h.Bytes(), nullptr);
        EXPECT_EQ(h.Size(), 0u);
        // Bytes are refused while the holder is open; they would no longer describe its slot.
        EXPECT_FALSE(h.SetBytes(bytes.data(), 3));
        {
            tCSIBSystem copy(h);  // an open original: the copy has a slot of its own
            EXPECT_GE(copy.Slot(), 0);
            EXPECT_NE(copy.Slot(), h.Slot());
            EXPECT_EQ(slotsInUse(), 2);
        }
        // The copy closed its own slot and left the original's open.
        EXPECT_EQ(slotsInUse(), 1);
    }
    EXPECT_EQ(slotsInUse(), 0);

    tCSIBSystem closed(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const tCSIBSystem copy(closed);
    // A closed original gives a closed copy with the same bytes, and no slot is used.
    EXPECT_EQ(copy.Slot(), -1);
    EXPECT_EQ(bytesOf(copy), bytes);
    // A null pointer gives an empty holder, whatever size is passed with it.
    tCSIBSystem empty(nullptr, 10);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_FALSE(empty.Open());
    std::vector<std::uint8_t> garbage(bytes);
    // Flipping all the bits of the first byte is certain to change it, and Open must then fail.
    garbage[0] ^= 0xff;
    tCSIBSystem bad(garbage.data(), static_cast<std::uint32_t>(garbage.size()));
    EXPECT_FALSE(bad.Open());
    // A holder whose Open failed is still closed, so its bytes can be replaced, here by none.
    EXPECT_TRUE(bad.SetBytes(nullptr, 0));
    EXPECT_EQ(slotsInUse(), 0);
}

TEST_F(ParamBlockTest, WizardDisplaySettings)
{
    struct DisplayCase {
        // In order: horizontal unit, vertical unit, display code, south and west growth, south
        // azimuth, altitude reference. The units go through a table, not a fixed offset:
        // horizontal code 3 gives 7 and vertical code 4 gives 2. In the three flags 1 means off
        // and 2 on.
        std::uint8_t codes[7];
        std::int32_t hUnit, vUnit, display, south, west, southAz, altitude;
        // Both follow from the flags. The azimuth reference is 2 with a south azimuth and
        // otherwise 1. The direction is 2 with neither axis reversed, 3 for south alone, 4 for
        // west alone and 1 for both.
        std::int32_t azimuthReference, direction;
    };
    const DisplayCase cases[] = {
        {{1, 1, 1, 1, 1, 1, 2}, 0, 0, 1, 0, 0, 0, 2, 1, 2},
        {{3, 13, 4, 2, 1, 2, 1}, 7, 12, 4, 1, 0, 1, 1, 2, 3},
        {{2, 4, 2, 2, 2, 1, 3}, 1, 2, 2, 1, 1, 0, 3, 1, 1},
        {{9, 5, 3, 1, 2, 1, 3}, 8, 3, 3, 0, 1, 0, 3, 1, 4},
        {{14, 0, 7, 1, 1, 1, 9}, 0, 0, 1, 0, 0, 0, 3, 1, 2},  // codes without a meaning keep the defaults
    };
    const std::unique_ptr<tCSIBSystem> built = BuildCSIB(baseBlock(), "/nowhere");
    ASSERT_NE(built, nullptr);
    for (const DisplayCase& dc : cases) {
        // A fresh copy for each case, since the codes are written into the slot and would
        // otherwise carry over.
        tCSIBSystem h(*built);
        ASSERT_TRUE(h.Open());
        for (int i = 0; i < 7; ++i)  // also codes the accessor would refuse, as an older block may hold
            geo_slot_record(h.Slot())->display_codes[i] = dc.codes[i];
        const tWizardSystem w(h, "/nowhere");
        const tAziParameters a = w.AziParameters();
        EXPECT_EQ(a.HorizontalUnit(), dc.hUnit);
        EXPECT_EQ(a.VerticalUnit(), dc.vUnit);
        EXPECT_EQ(a.DisplayCode(), dc.display);
        EXPECT_EQ(a.IncreasesSouth(), dc.south);
        EXPECT_EQ(a.IncreasesWest(), dc.west);
        EXPECT_EQ(a.SouthAzimuth(), dc.southAz);
        EXPECT_EQ(a.AltitudeReference(), dc.altitude);
        EXPECT_EQ(w.Orientation().AzimuthReference(), dc.azimuthReference);
        EXPECT_EQ(w.Orientation().CoordinateDirection(), dc.direction);
    }
}

// Slots the parameter block cannot describe give a default block.
TEST_F(ParamBlockTest, WizardGivesDefaultBlocksForWhatItCannotDescribe)
{
    // Writes the slot out as bytes and closes it, so the holder returned is a closed one. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    auto csibOf = [](std::int16_t slot) {
        std::vector<std::uint8_t> b(geo_csib_size(slot, 1));
        EXPECT_EQ(geo_write_csib(slot, b.data(), 1), 0);
        geo_close_system(slot);
        return tCSIBSystem(b.data(), static_cast<std::uint32_t>(b.size()));
    };
    // The cases are functions so that each slot is opened when its turn comes and is closed again
    // by csibOf before the next.
    std::vector<std::pair<const char*, std::function<std::int16_t()>>> cases;
    cases.push_back({"oblique mercator origin byte 2", [] {
                         const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
                         Bytes b = projectionHead(4 * kDeg, 115 * kDeg, 0, 0, 1);
                         // The engine accepts a third byte of 2, as the check below shows, but the
                         // block cannot express it.
                         b.u8(0).u8(1).u8(2).d(0.9);
                         EXPECT_EQ(geo_set_projection_kind(s, 8, b.data(), b.size()), 0);
                         return s;
                     }});
    cases.push_back({"horizontal adjustment without a projection", [] {
                         const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
                         Bytes b;
                         // A shift with neutral rotation and scale on a system without a
                         // projection, the same combination that IsComplete refuses in a block.
                         b.d(0).d(0).d(1).d(2).d(0).d(1);
                         EXPECT_EQ(geo_set_horizontal_adjustment(s, b.data(), b.size()), 0);
                         return s;
                     }});
    cases.push_back({"transformation", [] {
                         const std::int16_t s = openTmSlot(0, 9, 0.9996);
                         Bytes b;
                         // Two sets of seven values, the shape of a transformation pair. The
                         // system itself is an ordinary transverse Mercator, so the transformation
                         // alone is what rules it out.
                         for (int i = 0; i < 2; ++i)
                             b.d(1).d(2).d(3).d(1e-6).d(2e-6).d(3e-6).d(1e-6);
                         EXPECT_EQ(geo_set_transformation(s, b.data(), b.size()), 0);
                         return s;
                     }});
    for (auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const tCSIBSystem h = csibOf(make());
        const tWizardSystem w(h, "/nowhere");
        // The CSIB opens without trouble: the default block below stands for content that cannot
        // be described, not for a failure to read it.
        EXPECT_FALSE(w.IsClosed());
        const tGeoSystemParameters p = w.Parameters();
        EXPECT_EQ(p.DatumMethod(), 0);
        EXPECT_EQ(p.ProjectionKind(), 0);
        EXPECT_EQ(p.ZoneGroupKey(), "");
    }
    // Bytes that are no CSIB leave the wizard closed. Its getters must still work then, reporting
    // no projection and a default block.
    const std::uint8_t junk[5] = {1, 2, 3, 4, 5};
    const tWizardSystem closed(tCSIBSystem(junk, 5), "/nowhere");
    EXPECT_TRUE(closed.IsClosed());
    EXPECT_FALSE(closed.HasProjection());
    EXPECT_EQ(closed.Parameters().DatumMethod(), 0);
    EXPECT_EQ(slotsInUse(), 0);
}
