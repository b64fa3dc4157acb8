/*
 * Tests how two coordinate system parameter sets are compared and copied. The comparison cases
 * start from one fully filled base set, change one aspect of a fresh copy and state which answers
 * must follow. Projection and datum form the inner comparison, and the whole coordinate system
 * adds the site calibration, so two sets can agree on the first and still differ on the second.
 * The last test loads a set from a binary block, because some of its parts are filled only that
 * way, then checks that copies hold everything and share nothing with their source.
 */
#include "cad/design-exchange/tCoordSysComparison.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Radians per degree, since the angles are given to the parameter set in radians: 9 * kDeg is
// about 0.15708.
constexpr double kDeg = 0.017453292519943295;

// A transverse Mercator system on a seven-parameter datum with a datum grid name.
tTolvarGeoParameters Grid()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Test Grid");
    p.ZoneName("Zone 1");
    p.SiteName("North Quarry");
    p.DatumName("Bessel Datum");
    p.EllipsoidName("Bessel 1841");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(582.0);
    p.DatumTranslationY(105.0);
    p.DatumTranslationZ(414.0);
    // 206264.806 is the number of arc seconds in a radian, so the rotations are written in arc
    // seconds and stored in radians: -1.04 becomes about -5.04e-6.
    p.DatumRotationX(-1.04 / 206264.806);
    p.DatumRotationY(-0.35 / 206264.806);
    p.DatumRotationZ(3.08 / 206264.806);
    p.DatumScaleFactor(8.3);
    p.DatumLatGridFileName("Bessel.lat");
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(10000.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// A part that is not asked for keeps its default values. With both flags false the result is a
// default set, which must count as no calibration.
tTolvarSiteAdjustmentParameters Calibration(bool plane, bool height)
{
    tTolvarSiteAdjustmentParameters site;
    if (plane) {
        site.PlaneOriginNorthing(1000.0);
        site.PlaneTranslationEast(0.25);
        site.PlaneScaleFactor(1.0000125);
    }
    if (height) {
        site.HeightOriginNorthing(1000.0);
        site.HeightHeightAboveOrigin(0.042);
    }
    return site;
}

}  // namespace

TEST(CoordSysComparison, ComparesProjectionDatumAndCalibrationExactly)
{
    // The second flag can be true only where the first is, because a difference in projection or
    // datum also makes the coordinate systems differ.
    struct Case {
        const char* what;
        std::function<void(tTolvarGeoParameters&)> change;
        bool sameProjectionAndDatum;
        bool sameCoordinateSystem;
    };
    const Case cases[] = {
        {"an equal copy", [](tTolvarGeoParameters&) {}, true, true},
        {"only the site calibration differs",
         [](tTolvarGeoParameters& p) { p.SiteAdjustmentParameters(Calibration(true, false)); }, true, false},
        {"the names of system, zone, datum, ellipsoid and site differ",
         [](tTolvarGeoParameters& p) {
             // Names that only label the system take no part in the comparison. Grid file names
             // do, as the cases further down show, down to upper and lower case.
             p.CoordinateSystemName("Other Grid");
             p.ZoneName("Zone 2");
             p.DatumName("Other Datum");
             p.EllipsoidName("Other Ellipsoid");
             p.SiteName("South Quarry");
         },
         true, true},
        {"geoid and ground coordinates differ",
         [](tTolvarGeoParameters& p) {
             p.GeoidGridFileName("geoid.ggf");
             p.GeoidMethodID(tTolvarGeoParameters::gmGrid);
             p.GroundCoordinatesScaleFactor(1.0001);
         },
         true, true},
        {"the datum latitude grid name in another case",
         [](tTolvarGeoParameters& p) { p.DatumLatGridFileName("bessel.lat"); }, false, false},
        {"a north projection grid named",
         [](tTolvarGeoParameters& p) { p.ProjectionNorthGridFileName("north.pgf", 0); }, false, false},
        {"false eastings one bit apart",
         [](tTolvarGeoParameters& p) {
             // The next double above 500000 is about 5.8e-11 away, so this case fails as soon as
             // the comparison allows any tolerance.
             p.ProjectionFalseEasting(std::nextafter(p.ProjectionFalseEasting(), 1e9));
         },
         false, false},
        {"a null scale factor against a number",
         [](tTolvarGeoParameters& p) { p.ProjectionScaleFactor(kNullDouble); }, false, false},
        {"another datum method", [](tTolvarGeoParameters& p) { p.DatumMethodID(tTolvarGeoParameters::dmMolodensky); },
         false, false},
        {"the datum scale differs", [](tTolvarGeoParameters& p) { p.DatumScaleFactor(8.4); }, false, false},
        {"the semi-minor axis differs",
         [](tTolvarGeoParameters& p) { p.EllipsoidSemiMinorAxis(p.EllipsoidSemiMinorAxis() + 0.001); }, false, false},
    };
    const tTolvarGeoParameters base = Grid();
    for (const Case& c : cases) {
        // A fresh set for each case keeps one change from carrying over into the next.
        tTolvarGeoParameters other = Grid();
        c.change(other);
        EXPECT_EQ(SameProjectionAndDatum(base, other), c.sameProjectionAndDatum) << c.what;
        // Asked both ways round, since the answer must not depend on which set comes first, as
        // with a null on one side only.
        EXPECT_EQ(SameProjectionAndDatum(other, base), c.sameProjectionAndDatum) << c.what;
        EXPECT_EQ(SameCoordinateSystem(base, other), c.sameCoordinateSystem) << c.what;
        EXPECT_EQ(DifferentCoordinateSystem(base, other), !c.sameCoordinateSystem) << c.what;
    }
}

TEST(CoordSysComparison, ASetIsItsOwnSystemAndNullRealsAreEqual)
{
    tTolvarGeoParameters p = Grid();
    p.SiteAdjustmentParameters(Calibration(true, true));
    EXPECT_TRUE(SameProjectionAndDatum(p, p));
    EXPECT_TRUE(SameCoordinateSystem(p, p));
    EXPECT_FALSE(DifferentCoordinateSystem(p, p));
    // Two default sets hold null reals and empty names throughout.
    EXPECT_TRUE(SameCoordinateSystem(tTolvarGeoParameters(), tTolvarGeoParameters()));
}

TEST(CoordSysComparison, SiteCalibrationInThePlaneOrInHeight)
{
    struct Case {
        bool plane, height, has;
    };
    // All four combinations: either part alone is enough to count as a calibration.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, true}}) {
        tTolvarGeoParameters p = Grid();
        p.SiteAdjustmentParameters(Calibration(c.plane, c.height));
        EXPECT_EQ(HasSiteCalibration(p), c.has) << "plane " << c.plane << " height " << c.height;
    }
}

TEST(CoordSysComparison, ACopyIsCompleteAndIndependent)
{
    csdb::RegisterComponentClasses();
    tTolvarGeoParameters made = Grid();
    made.SiteAdjustmentParameters(Calibration(true, true));
    tTolvarAziParameters azi;
    azi.IncreasesSouth(1);
    azi.Setting7(5);
    made.AziParameters(azi);
    // The zone orientation and the ellipsoid object are set only by loading a block.
    COleVariant block;
    ASSERT_EQ(made.GetCSIB(block, 1, 1), 1);
    tTolvarGeoParameters source;
    {
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        ASSERT_EQ(source.LoadCSIB(block, 1), 1);
    }
    // Set on the source itself, so the checks below do not depend on whether the block carries
    // these values.
    source.SiteAdjustmentParameters(Calibration(true, true));
    source.AziParameters(azi);
    source.CoordinateSystemName("Test Grid");
    source.DatumLatGridFileName("Bessel.lat");
    // The loaded parts must hold real values before anything is copied. If both were still at
    // their defaults, the copy checks below would pass without proving anything. 10000.0 is also
    // the false northing given in Grid().
    ASSERT_EQ(source.ZoneOrientation().FirstReal(), 10000.0);
    ASSERT_EQ(source.Ellipsoid().SemiMajorAxis(), 6377397.155);

    tTolvarGeoParameters copy(source);
    // Constructed first and assigned on a line of its own, so that the assignment operator runs.
    // An initialisation with = would use the copy constructor again.
    tTolvarGeoParameters assigned;
    assigned = source;
    for (const tTolvarGeoParameters* p : {&copy, &assigned}) {
        // This comparison ignores names and other values, so the parts that a copy could lose
        // unnoticed are checked one by one after it.
        EXPECT_TRUE(SameCoordinateSystem(*p, source));
        EXPECT_TRUE(p->SiteAdjustmentParameters() == source.SiteAdjustmentParameters());
        EXPECT_TRUE(p->AziParameters() == source.AziParameters());
        EXPECT_EQ(p->ZoneOrientation().FirstCode(), source.ZoneOrientation().FirstCode());
        EXPECT_EQ(p->ZoneOrientation().FirstReal(), source.ZoneOrientation().FirstReal());
        EXPECT_EQ(p->ZoneOrientation().SecondReal(), source.ZoneOrientation().SecondReal());
        EXPECT_EQ(p->Ellipsoid().SemiMajorAxis(), source.Ellipsoid().SemiMajorAxis());
        EXPECT_EQ(p->Ellipsoid().SemiMinorAxis(), source.Ellipsoid().SemiMinorAxis());
    }
    // Changing the copies leaves the source alone.
    copy.CoordinateSystemName("Changed");
    copy.DatumLatGridFileName("changed.lat");
    // A default calibration replaces the copied one here. If the two sets shared it, the source
    // would no longer report a calibration below.
    assigned.SiteAdjustmentParameters(tTolvarSiteAdjustmentParameters());
    EXPECT_STREQ(source.CoordinateSystemName(), "Test Grid");
    EXPECT_STREQ(source.DatumLatGridFileName(), "Bessel.lat");
    EXPECT_TRUE(HasSiteCalibration(source));

    // Assigning a set to itself (through a reference the compiler cannot see through) keeps it.
    tTolvarGeoParameters self(source);
    tTolvarGeoParameters& alias = *&self;
    self = alias;
    EXPECT_TRUE(SameCoordinateSystem(self, source));
    EXPECT_STREQ(self.CoordinateSystemName(), "Test Grid");
    // Compared with the local value and not with the source, so the check stands on what was first
    // put in.
    EXPECT_TRUE(self.AziParameters() == azi);
}
