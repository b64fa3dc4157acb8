/*
 * Exercises the parameter set of a coordinate system, from single setters up to a full trip
 * through a binary block. The tests without a fixture check completeness, derived queries and
 * comparison purely on values in memory. The fixture tests look up grid files in a temporary
 * folder, or build a block with GetCSIB, read it with LoadCSIB and compare the result with what
 * went in. Complete() supplies a filled-in definition that a test then alters for its own case.
 * The grid folder and the grid describer are process-wide hooks, so the fixture resets them after
 * each test.
 */
#include "engine/geodesy/tGridFileReader.h"
#include "engine/geodesy/tSubgridder.h"
#include "engine/geodesy/tTolvarGeoParameters.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdRecord.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Radians per degree. Angles go into the setters in radians, so 9 * kDeg stores about 0.15708.
constexpr double kDeg = 0.017453292519943295;

// A complete transverse Mercator system on a seven-parameter datum (Bessel).
tTolvarGeoParameters Complete()
{
    // Returned by value, so each caller can alter its own copy. Two untouched results compare
    // equal, which lets a test blame any difference on the one thing it changed.
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Test Grid");
    p.ZoneName("Zone 1");
    p.DatumName("Bessel Datum");
    p.EllipsoidName("Bessel 1841");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(582.0);
    p.DatumTranslationY(105.0);
    p.DatumTranslationZ(414.0);
    // A radian has 206264.806 arc seconds, so -1.04 seconds is stored as about -5.042e-6.
    p.DatumRotationX(-1.04 / 206264.806);
    p.DatumRotationY(-0.35 / 206264.806);
    p.DatumRotationZ(3.08 / 206264.806);
    p.DatumScaleFactor(8.3);
    p.ProjectionID(21);
    // The zero is set on purpose: a null central latitude would make this projection incomplete,
    // while 0.0 is a real value.
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

std::string Le32(std::int32_t v)
{
    // Writes the lowest byte first whatever the byte order of the host: 64 becomes 40 00 00 00 in
    // hex. The cast to unsigned keeps the shift well defined for negative values.
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// A combined projection grid file header with its description record at byte 64.
std::string CombinedGrid(std::int32_t kind, const char* title, std::int16_t value, const char* description)
{
    // The header holds the kind (4 bytes), the title (33), the offset 64 (4) and a zero (4), 45
    // bytes in all, then zeros up to byte 64. The record there takes 2 bytes for the value, 14 for
    // the marker and 130 for the description, so a whole file is 210 bytes. If a field changes
    // size, the padding and the offset must still agree.
    std::string f = Le32(kind);
    std::string t(title);
    // The title is cut or zero-filled to exactly 33 bytes. The titles used below have 32
    // characters, which leaves one terminating zero; a longer one would lose its terminator.
    t.resize(33, '\0');
    f += t + Le32(64) + Le32(0);
    f.resize(64, '\0');
    // Low byte first again, so a value of -1 is written as FF FF.
    f += static_cast<char>(value & 0xFF);
    f += static_cast<char>((value >> 8) & 0xFF);
    std::string marker("VRZ GRID FILE");
    marker.resize(14, '\0');
    std::string d(description);
    d.resize(130, '\0');
    return f + marker + d;
}

// Supplies what the block and grid tests need: the registered component classes, which
// CreateInstance finds by name, and an empty folder that stands in for the grid directory. SetUp
// runs before each test, so the registration has to bear being repeated within one process.
class GeoParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        csdb::RegisterComponentClasses();
        const std::string folder = dir_.path();
        // The lambda holds its own copy of the path, because it is called long after SetUp and its
        // local string are gone.
        tOSDirectory::SetMiroskSource([folder] { return tString(folder.c_str()); });
    }
    void TearDown() override
    {
        // Runs before dir_ is destroyed, so the directory source never outlives the folder it
        // names. The describer is put back as well, since one test replaces it and later tests in
        // the same process would otherwise get the stub.
        tOSDirectory::SetMiroskSource(nullptr);
        tTolvarGeoParameters::SetProjectionGridDescriber(&tSubgridder::Describe);
    }
    suite_testing::TempDir dir_;
};

}  // namespace

TEST(GeoParametersValues, SiteAdjustmentAndAzimuthParameters)
{
    tTolvarSiteAdjustmentParameters site;
    EXPECT_TRUE(site.IsNullPlaneAdjustment());
    EXPECT_TRUE(site.IsNullHeightAdjustment());
    // Plane and height are judged separately: a scale that differs from 1 by only 1e-7 ends the
    // null state of the plane part and leaves the height part null.
    site.PlaneScaleFactor(1.0000001);
    EXPECT_FALSE(site.IsNullPlaneAdjustment());
    EXPECT_TRUE(site.IsNullHeightAdjustment());
    // A null scale means unknown, not "no adjustment", so the plane part must still count as
    // present.
    site.PlaneScaleFactor(kNullDouble);
    EXPECT_FALSE(site.IsNullPlaneAdjustment());

    tTolvarSiteAdjustmentParameters a, b;
    a.HeightUnitSlopeEast(0.5);
    // Site adjustments are compared without a useful tolerance: a slope that is off by 1e-12
    // already makes them differ. Two null slopes do match.
    b.HeightUnitSlopeEast(0.5 + 1e-12);
    EXPECT_FALSE(a == b);
    a.HeightUnitSlopeEast(kNullDouble);
    b.HeightUnitSlopeEast(kNullDouble);
    EXPECT_TRUE(a == b);

    tTolvarAziParameters x, y;
    EXPECT_TRUE(x == y);
    y.Setting7(4);
    EXPECT_FALSE(x == y);
}

TEST(GeoParametersValues, Validity)
{
    tTolvarGeoParameters fresh;
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_FALSE(fresh.IsFullySpecified());
    EXPECT_FALSE(fresh.HasSiteLocation());
    EXPECT_FALSE(fresh.IsUsingGroundCoordinates());

    // The default transverse Mercator definition is valid without its scale factor.
    tTolvarGeoParameters d;
    d.ProjectionID(21);
    d.EllipsoidSemiMajorAxis(6378137.0);
    d.EllipsoidSemiMinorAxis(6356752.3142);
    // Valid although nothing but the projection and the axes has been set. IsValid therefore
    // accepts more than IsFullySpecified: it also lets this default definition through, whether
    // its four origin values are untouched or set to zero.
    EXPECT_TRUE(d.IsValid());
    d.ProjectionCentralLatitude(0.0);
    d.ProjectionCentralLongitude(0.0);
    d.ProjectionFalseNorthing(0.0);
    d.ProjectionFalseEasting(0.0);
    EXPECT_TRUE(d.IsValid());
    // A false northing that isn't zero leaves the default definition, so the full set of values is
    // now required and both checks fail.
    d.ProjectionFalseNorthing(500000.0);
    EXPECT_FALSE(d.IsValid());
    EXPECT_FALSE(d.IsFullySpecified());

    tTolvarGeoParameters p = Complete();
    EXPECT_TRUE(p.IsFullySpecified());
    EXPECT_TRUE(p.IsValid());
    // One null among the seven datum values is enough to make the whole definition incomplete.
    p.DatumScaleFactor(kNullDouble);
    EXPECT_FALSE(p.IsFullySpecified());

    // WGS-84 needs no axes; a datum grid does.
    tTolvarGeoParameters w = Complete();
    w.EllipsoidSemiMajorAxis(kNullDouble);
    w.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    EXPECT_TRUE(w.IsFullySpecified());
    w.DatumMethodID(tTolvarGeoParameters::dmGrid);
    EXPECT_FALSE(w.IsFullySpecified());

    // Polar stereographic needs no central latitude; transverse Mercator does.
    tTolvarGeoParameters polar = Complete();
    polar.ProjectionCentralLatitude(kNullDouble);
    EXPECT_FALSE(polar.IsFullySpecified());
    polar.ProjectionID(14);
    EXPECT_TRUE(polar.IsFullySpecified());

    tTolvarGeoParameters denmark = Complete();
    denmark.ProjectionID(23);
    EXPECT_FALSE(denmark.IsFullySpecified());
    // Type 0 is a real choice and counts as set; only the untouched type fails.
    denmark.ProjectionDenmarkType(0);
    EXPECT_TRUE(denmark.IsFullySpecified());
    // Ids 20 and 27 stay incomplete however much is filled in. They are also the two ids for which
    // ProjectionRecordType gives 0 in the next test.
    denmark.ProjectionID(20);
    EXPECT_FALSE(denmark.IsFullySpecified());
    denmark.ProjectionID(27);
    EXPECT_FALSE(denmark.IsFullySpecified());

    // A site adjustment with a null value is incomplete; ground coordinates with a null scale count.
    tTolvarGeoParameters s = Complete();
    tTolvarSiteAdjustmentParameters site;
    site.PlaneTranslationNorth(kNullDouble);
    s.SiteAdjustmentParameters(site);
    EXPECT_FALSE(s.IsFullySpecified());
    // A fresh object reports no ground coordinates, so a null scale has to be told apart from an
    // untouched one.
    s.GroundCoordinatesScaleFactor(kNullDouble);
    EXPECT_TRUE(s.IsUsingGroundCoordinates());
    // The height alone is enough for a site location to count as present; latitude and longitude
    // are still untouched.
    s.SiteLocationHeight(12.0);
    EXPECT_TRUE(s.HasSiteLocation());

    tTolvarGeoParameters g = Complete();
    // Choosing this geoid method adds a requirement, the separation itself, so a complete
    // definition turns incomplete until 30.0 is supplied.
    g.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    EXPECT_FALSE(g.IsFullySpecified());
    g.GeoidConstantSeparation(30.0);
    EXPECT_TRUE(g.IsFullySpecified());
}

TEST(GeoParametersValues, ParallelsAndDerivedQueries)
{
    tTolvarGeoParameters p;
    // The lower value is expected as parallel 1. The pair (-0.5, 0.3) stays as given, while (0.3,
    // -0.3) below comes back with -0.3 first.
    p.ProjectionParallels(-0.5, 0.3);
    EXPECT_EQ(p.ProjectionParallel1(), -0.5);
    EXPECT_EQ(p.ProjectionParallel2(), 0.3);
    p.ProjectionParallels(0.3, -0.3);
    EXPECT_EQ(p.ProjectionParallel1(), -0.3);

    EXPECT_EQ(tTolvarGeoParameters::ProjectionRecordType(5), 0x812);
    EXPECT_EQ(tTolvarGeoParameters::ProjectionRecordType(19), 0x808);
    EXPECT_EQ(tTolvarGeoParameters::ProjectionRecordType(20), 0);
    EXPECT_EQ(tTolvarGeoParameters::ProjectionRecordType(27), 0);

    // Both angles are set to different values so that the result shows which one was read: id 18
    // takes the azimuth, 0.1, and id 10 the convergence, 0.2. Id 21 uses neither and gives null,
    // yet its token is the same as the one for convergence.
    p.ProjectionAzimuth(0.1);
    p.ProjectionConvergence(0.2);
    p.ProjectionID(18);
    EXPECT_EQ(p.ObliqueMercatorAngleAzimuth(), 0.1);
    p.ProjectionID(10);
    EXPECT_EQ(p.ObliqueMercatorAngleAzimuth(), 0.2);
    const tString convergence = p.OMAAzimuthToken();
    p.ProjectionID(21);
    EXPECT_EQ(p.ObliqueMercatorAngleAzimuth(), kNullDouble);
    EXPECT_STREQ(p.OMAAzimuthToken(), convergence);
}

TEST(GeoParametersValues, ComparisonUsesTolerancesAndOnlyWhatTheMethodsUse)
{
    const tTolvarGeoParameters base = Complete();
    EXPECT_TRUE(base == Complete());
    // Undefined systems match nothing, not even each other. Don't use == to find out whether a
    // fresh object was left alone; compare single fields instead.
    EXPECT_FALSE(tTolvarGeoParameters() == tTolvarGeoParameters());

    struct Case {
        const char* what;
        void (*change)(tTolvarGeoParameters&);
        bool equal;
    };
    // Pairs of rows bracket the tolerances. Axes 0.00009 m apart are equal and 0.00011 m apart are
    // not. For the latitude the limit lies between 4.8e-10 and 4.9e-10 radians; a ten-thousandth
    // of an arc second is about 4.848e-10. The other rows show which values take part at all,
    // given the methods that Complete() selects.
    const Case cases[] = {
        {"names never count", [](tTolvarGeoParameters& p) { p.ZoneName("Other"); }, true},
        {"axis 0.00009 m", [](tTolvarGeoParameters& p) { p.EllipsoidSemiMajorAxis(6377397.155 + 0.00009); }, true},
        {"axis 0.00011 m", [](tTolvarGeoParameters& p) { p.EllipsoidSemiMajorAxis(6377397.155 + 0.00011); }, false},
        {"latitude 4.8e-10", [](tTolvarGeoParameters& p) { p.ProjectionCentralLatitude(4.8e-10); }, true},
        {"latitude 4.9e-10", [](tTolvarGeoParameters& p) { p.ProjectionCentralLatitude(4.9e-10); }, false},
        {"height unused by id 21",
         [](tTolvarGeoParameters& p) { p.ProjectionCentralHeightAboveEllipsoid(100.0); }, true},
        {"datum rotation", [](tTolvarGeoParameters& p) { p.DatumRotationZ(p.DatumRotationZ() + 1e-7); }, false},
        {"azimuth conventions", [](tTolvarGeoParameters& p) {
             tTolvarAziParameters a;
             a.IncreasesWest(1);
             p.AziParameters(a);
         }, false},
        {"ground offsets", [](tTolvarGeoParameters& p) { p.GroundCoordinatesFalseEastingOffset(10.0); }, false},
        {"computed ground scale flag only",
         [](tTolvarGeoParameters& p) { p.GroundCoordinatesIsComputedScaleFactor(1); }, true},
    };
    for (const Case& c : cases) {
        // A new copy for each row keeps one change from carrying over into the next comparison.
        tTolvarGeoParameters changed = Complete();
        c.change(changed);
        EXPECT_EQ(base == changed, c.equal) << c.what;
    }

    // Id 13 uses the central height; id 0 is never equal; id 7 needs nothing.
    tTolvarGeoParameters plane = Complete(), plane2 = Complete();
    for (tTolvarGeoParameters* p : {&plane, &plane2}) {
        p->ProjectionID(13);
        p->ProjectionCentralHeightAboveEllipsoid(10.0);
        p->ProjectionCentralHeightAboveGeoid(0.0);
        p->ProjectionRotationAboutOrigin(0.0);
    }
    EXPECT_TRUE(plane == plane2);
    plane2.ProjectionCentralHeightAboveEllipsoid(11.0);
    EXPECT_FALSE(plane == plane2);
    plane.ProjectionID(0);
    // Even an exact copy is unequal while the id is 0.
    plane2 = plane;
    EXPECT_FALSE(plane == plane2);
    plane.ProjectionID(7);
    plane2.ProjectionID(7);
    // The two now differ only in the false easting, null against 500000, and id 7 doesn't look at
    // it.
    plane2.ProjectionFalseEasting(kNullDouble);
    EXPECT_TRUE(plane == plane2);

    // Datum method 5 ignores the transformation values.
    tTolvarGeoParameters w1 = Complete(), w2 = Complete();
    w1.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    w2.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    w2.DatumTranslationX(0.0);
    EXPECT_TRUE(w1 == w2);

    // A constant separation is compared exactly, and two nulls are the same there.
    tTolvarGeoParameters g1 = Complete(), g2 = Complete();
    g1.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    g2.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    // Neither separation has been set yet, so this is the case of two nulls.
    EXPECT_TRUE(g1 == g2);
    g1.GeoidConstantSeparation(30.0);
    // A difference of 0.00001 m counts here, although ten times as much would nearly pass for an
    // ellipsoid axis.
    g2.GeoidConstantSeparation(30.00001);
    EXPECT_FALSE(g1 == g2);

    // Only the left operand's site adjustment decides whether it is compared.
    tTolvarGeoParameters s1 = Complete(), s2 = Complete();
    tTolvarSiteAdjustmentParameters moved;
    // s1 has no adjustment, so s1 == s2 skips that part and holds, while s2 == s1 compares it and
    // fails. The operator isn't symmetric, so the order of operands matters to every caller that
    // cares about site adjustments.
    moved.PlaneTranslationNorth(5.0);
    s2.SiteAdjustmentParameters(moved);
    EXPECT_TRUE(s1 == s2);
    EXPECT_FALSE(s2 == s1);
}

TEST_F(GeoParameters, GridFilesByNameAndDescription)
{
    dir_.write("a.pjg", CombinedGrid(1, "Corvane Combined Projection Grid", 0, "Alpha grid"));
    // Each bad file departs from a.pjg in one respect besides its description: the kind, the case
    // of the title, the value in the record, or the length.
    dir_.write("kind.pjg", CombinedGrid(2, "Corvane Combined Projection Grid", 0, "Kind grid"));
    dir_.write("case.pjg", CombinedGrid(1, "Corvane combined projection grid", 0, "Case grid"));
    dir_.write("value.pjg", CombinedGrid(1, "Corvane Combined Projection Grid", -1, "Value grid"));
    // 100 bytes keep the 64-byte header and 36 bytes of the record: 2 for the value, 14 for the
    // marker and 20 of the 130 for the description. The text "Cut grid" is there in full, yet the
    // short record must be refused.
    dir_.write("cut.pjg", CombinedGrid(1, "Corvane Combined Projection Grid", 0, "Cut grid").substr(0, 100));

    tProjectionGridFileReader reader;
    for (const char* bad : {"kind.pjg", "case.pjg", "value.pjg", "cut.pjg"}) {
        // Open succeeds for a malformed file too. The empty description is the only sign that the
        // header was refused.
        ASSERT_TRUE(reader.Open(tString(dir_.path().c_str()), tString(bad)));
        EXPECT_STREQ(reader.Description(), "") << bad;
        reader.Close();
    }
    // A shift grid reader does not accept a combined grid's header.
    tShiftGridFileReader shift;
    ASSERT_TRUE(shift.Open(tString(dir_.path().c_str()), tString("a.pjg")));
    EXPECT_STREQ(shift.Description(), "");

    tTolvarGeoParameters p;
    // Setting the description searches the grid folder for a file that carries it and stores that
    // file's name. The match depends on letter case, so "alpha grid" finds nothing: the name is
    // emptied, but the description is kept as given.
    p.ProjectionProjectionGridDesc(tString("Alpha grid"));
    EXPECT_STREQ(p.ProjectionProjectionGridName(), "a.pjg");
    p.ProjectionProjectionGridDesc(tString("alpha grid"));
    EXPECT_STREQ(p.ProjectionProjectionGridName(), "");
    EXPECT_STREQ(p.ProjectionProjectionGridDesc(), "alpha grid");
    // The extension is matched in any letter case, as the file system of the grid's maker does.
    dir_.write("UPPER.PJG", CombinedGrid(1, "Corvane Combined Projection Grid", 0, "Upper grid"));
    dir_.write("Mixed.Pjg", CombinedGrid(1, "Corvane Combined Projection Grid", 0, "Mixed grid"));
    p.ProjectionProjectionGridDesc(tString("Upper grid"));
    EXPECT_STREQ(p.ProjectionProjectionGridName(), "UPPER.PJG");
    p.ProjectionProjectionGridDesc(tString("Mixed grid"));
    EXPECT_STREQ(p.ProjectionProjectionGridName(), "Mixed.Pjg");

    // North and east grids by name, with an optional prefix ending in a colon.
    tTolvarGeoParameters::SetProjectionGridDescriber(
        [](const tString&, const tString& name) { return tString((std::string("grid ") + name.GetString()).c_str()); });
    const struct {
        const char* text;
        // The text is cut after its first colon only, so "a:b:c.pgf" leaves "b:c.pgf". When
        // nothing is left, as with "OSTN:", the default north.pgf is used.
        const char* name;
    } names[] = {{"", "north.pgf"}, {"OSTN:", "north.pgf"}, {"a:b:c.pgf", "b:c.pgf"}, {"n2.pgf", "n2.pgf"}};
    for (const auto& n : names) {
        p.ProjectionNorthGridFileName(tString(n.text), 0);
        EXPECT_STREQ(p.ProjectionNorthGridFileName(), n.name) << n.text;
        EXPECT_STREQ(p.ProjectionNorthGridFileDesc(), (std::string("grid ") + n.name).c_str());
    }
    p.ProjectionEastGridFileName(tString(""), 0);
    EXPECT_STREQ(p.ProjectionEastGridFileName(), "east.pgf");
    // The second argument selects the meaning of the text: 0 for a file name, 1 for a description.
    // A search by description goes through the files in the folder, so e7.pgf has to exist, but it
    // may be empty because the stub doesn't read it.
    dir_.write("e7.pgf", "");
    p.ProjectionEastGridFileName(tString("grid e7.pgf"), 1);
    EXPECT_STREQ(p.ProjectionEastGridFileName(), "e7.pgf");
    p.ProjectionEastGridFileName(tString("grid none.pgf"), 1);
    // Unlike the combined grid above, a failed search here keeps the earlier name. Name and
    // description then no longer belong together.
    EXPECT_STREQ(p.ProjectionEastGridFileName(), "e7.pgf");
    EXPECT_STREQ(p.ProjectionEastGridFileDesc(), "grid none.pgf");
}

TEST_F(GeoParameters, BlocksRoundTripForEveryMethod)
{
    struct Case {
        const char* what;
        void (*change)(tTolvarGeoParameters&);
        // Rows that leave this out get 0.
        int version14 = 0;
    };
    const Case cases[] = {
        {"seven parameters, transverse Mercator", [](tTolvarGeoParameters&) {}},
        {"Molodensky", [](tTolvarGeoParameters& p) { p.DatumMethodID(tTolvarGeoParameters::dmMolodensky); }},
        {"constant separation geoid",
         [](tTolvarGeoParameters& p) {
             p.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
             p.GeoidConstantSeparation(31.5);
             p.GeoidName("Constant");
         }},
        {"south-west orientation",
         [](tTolvarGeoParameters& p) {
             // Azimuth conventions take part in ==, so the block has to carry these flags or the
             // comparison after loading fails.
             tTolvarAziParameters a;
             a.IncreasesSouth(1);
             a.IncreasesWest(1);
             a.SouthAzimuth(1);
             p.AziParameters(a);
         }},
        {"Cassini", [](tTolvarGeoParameters& p) { p.ProjectionID(2); }},
        {"Lambert one parallel",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(4);
             p.ProjectionCentralLatitude(46 * kDeg);
         }},
        {"Lambert two parallels",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(5);
             p.ProjectionCentralLatitude(46 * kDeg);
             p.ProjectionParallels(44 * kDeg, 49 * kDeg);
         }},
        {"Albers",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(1);
             p.ProjectionCentralLatitude(46 * kDeg);
             p.ProjectionParallels(44 * kDeg, 49 * kDeg);
         }},
        {"Mercator", [](tTolvarGeoParameters& p) { p.ProjectionID(6); }},
        {"oblique stereographic",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(12);
             p.ProjectionCentralLatitude(52 * kDeg);
         }},
        {"double stereographic",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(25);
             p.ProjectionCentralLatitude(52 * kDeg);
         },
         1},
        {"polar stereographic north",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(14);
             p.ProjectionCentralLatitude(90 * kDeg);
             p.ProjectionCentralLongitude(0.0);
             p.ProjectionFalseNorthing(2000000.0);
             p.ProjectionFalseEasting(2000000.0);
             p.ProjectionScaleFactor(0.994);
         }},
        {"oblique Mercator by convergence, rectified",
         [](tTolvarGeoParameters& p) {
             // An oblique Mercator id needs just one of the two angles: id 19 the convergence, id
             // 9 further down the azimuth. Each row sets only its own and must still count as
             // fully specified.
             p.ProjectionID(19);
             p.ProjectionCentralLatitude(4 * kDeg);
             p.ProjectionCentralLongitude(115 * kDeg);
             p.ProjectionConvergence(53.3 * kDeg);
         }},
        {"oblique Mercator by azimuth",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(9);
             p.ProjectionCentralLatitude(4 * kDeg);
             p.ProjectionCentralLongitude(115 * kDeg);
             p.ProjectionAzimuth(53.3 * kDeg);
         }},
        {"plane",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(13);
             p.ProjectionCentralLatitude(47 * kDeg);
             // The two heights differ, 420 and 370, so that a block which mixed them up would fail
             // the comparison.
             p.ProjectionCentralHeightAboveEllipsoid(420.0);
             p.ProjectionCentralHeightAboveGeoid(370.0);
             p.ProjectionRotationAboutOrigin(0.01);
         }},
        {"New Zealand map grid", [](tTolvarGeoParameters& p) { p.ProjectionID(7); }},
        {"Krovak",
         [](tTolvarGeoParameters& p) {
             p.ProjectionID(3);
             // 17 degrees 40 minutes, about 0.30834 radians. The 40.0 matters: 40 / 60 in integers
             // would be 0 and drop the minutes.
             p.ProjectionFerroConstant((17 + 40.0 / 60) * kDeg);
         }},
    };
    int built = 0;
    for (const Case& c : cases) {
        tTolvarGeoParameters p = Complete();
        c.change(p);
        // Checked first, so that a badly prepared row isn't mistaken for a failure to build the
        // block.
        ASSERT_TRUE(p.IsFullySpecified()) << c.what;
        COleVariant block;
        const int ok = p.GetCSIB(block, 0, c.version14);
        EXPECT_EQ(ok, 1) << c.what;
        if (!ok)
            continue;
        ++built;
        // Catches messages that a load would otherwise show. The scope is declared after the
        // prompter and is therefore destroyed before it, so the hook doesn't point at a dead
        // object.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tTolvarGeoParameters back;
        // The 1 demands a block that defines a zone; with 0 a block holding only a datum is
        // accepted as well.
        ASSERT_EQ(back.LoadCSIB(block, 1), 1) << c.what;
        EXPECT_TRUE(prompter.Prompts().empty()) << c.what;
        // Compared both ways because the left operand alone decides whether site adjustments
        // count. Names never take part in ==, so they are checked separately below.
        EXPECT_TRUE(back == p) << c.what;
        EXPECT_TRUE(p == back) << c.what;
        EXPECT_STREQ(back.ZoneName(), p.ZoneName()) << c.what;
        EXPECT_STREQ(back.CoordinateSystemName(), p.CoordinateSystemName()) << c.what;
        EXPECT_EQ(back.ZoneOrientation().FirstReal(), back.ProjectionFalseNorthing()) << c.what;
        EXPECT_EQ(back.Ellipsoid().SemiMajorAxis(), p.EllipsoidSemiMajorAxis()) << c.what;
    }
    EXPECT_EQ(built, static_cast<int>(sizeof cases / sizeof cases[0]));
}

TEST_F(GeoParameters, WGS84DatumReadsAsZeroTranslationsAndNullFalseEastingTakesTheZones)
{
    tTolvarGeoParameters p = Complete();
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    // Allowed to be null because this datum method uses no translations. The Y and Z values from
    // Complete(), 105 and 414, are still set and must not reach the block.
    p.DatumTranslationX(kNullDouble);
    COleVariant block;
    ASSERT_EQ(p.GetCSIB(block, 0, 1), 1);
    tTolvarGeoParameters back;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ASSERT_EQ(back.LoadCSIB(block, 1), 1) << (prompter.Prompts().empty() ? "" : prompter.Prompts()[0].text.GetString());
    // The block doesn't give back the method that went in: it reads as a Molodensky datum with
    // zero translations on the WGS-84 axis, 6378137.0 in place of 6377397.155. The two objects
    // therefore can't be compared as a whole, only by field.
    EXPECT_EQ(back.DatumMethodID(), tTolvarGeoParameters::dmMolodensky);
    EXPECT_EQ(back.DatumTranslationX(), 0.0);
    EXPECT_EQ(back.DatumTranslationZ(), 0.0);
    EXPECT_EQ(back.EllipsoidSemiMajorAxis(), 6378137.0);
    EXPECT_TRUE(back.IsFullySpecified());
}

TEST_F(GeoParameters, IncompleteParametersBuildNothing)
{
    // Starts as a long so that the last check can tell whether the refused build replaced it.
    COleVariant block(42L);
    tTolvarGeoParameters p = Complete();
    p.DatumMethodID(tTolvarGeoParameters::dmNone);
    EXPECT_EQ(p.GetCSIB(block, 0, 0), 0);
    EXPECT_EQ(block.vt, VT_I4);
}

TEST_F(GeoParameters, SitesTravelThroughTheBlock)
{
    struct Case {
        const char* what;
        void (*change)(tTolvarGeoParameters&);
        // Asks for a site even when the parameters hold no site data. The remaining rows pass 0,
        // because their own data must be enough to get it stored.
        int force;
    };
    const Case cases[] = {
        {"forced empty site", [](tTolvarGeoParameters&) {}, 1},
        {"site location",
         [](tTolvarGeoParameters& p) {
             p.SiteLocationLatitude(0.81);
             p.SiteLocationLongitude(0.16);
             p.SiteLocationHeight(412.5);
             p.SiteName("Quarry");
         },
         0},
        {"ground coordinates",
         [](tTolvarGeoParameters& p) {
             p.GroundCoordinatesScaleFactor(1.0000812);
             // The flag must come back as -1, not tidied up to 1. Comparing whole objects wouldn't
             // notice, as == ignores this flag.
             p.GroundCoordinatesIsComputedScaleFactor(-1);
             p.GroundCoordinatesFalseNorthingOffset(-5000000.0);
             p.GroundCoordinatesFalseEastingOffset(-400000.0);
         },
         0},
        {"plane and height adjustment",
         [](tTolvarGeoParameters& p) {
             tTolvarSiteAdjustmentParameters a;
             a.PlaneOriginNorthing(5400000.0);
             a.PlaneOriginEasting(100.0);
             a.PlaneTranslationNorth(1.25);
             a.PlaneTranslationEast(-0.5);
             a.PlaneRotationAboutOrigin(2e-6);
             a.PlaneScaleFactor(1.00001);
             a.HeightOriginNorthing(5400100.0);
             a.HeightOriginEasting(-250.0);
             a.HeightHeightAboveOrigin(0.31);
             a.HeightUnitSlopeNorth(1e-5);
             a.HeightUnitSlopeEast(-2e-5);
             p.SiteAdjustmentParameters(a);
             p.SiteName("Calibrated");
         },
         0},
        {"a geoid model under a vertical adjustment",
         [](tTolvarGeoParameters& p) {
             p.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
             // The separation of 47.25 and the adjustment's 0.31 both act on heights. They must
             // return as two separate values and not be merged into one.
             p.GeoidConstantSeparation(47.25);
             tTolvarSiteAdjustmentParameters a;
             a.HeightOriginNorthing(5400100.0);
             a.HeightOriginEasting(-250.0);
             a.HeightHeightAboveOrigin(0.31);
             a.HeightUnitSlopeNorth(0.0);
             a.HeightUnitSlopeEast(0.0);
             p.SiteAdjustmentParameters(a);
         },
         0},
    };
    for (const Case& c : cases) {
        tTolvarGeoParameters p = Complete();
        c.change(p);
        COleVariant block;
        ASSERT_EQ(p.GetCSIB(block, c.force, 1), 1) << c.what;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tTolvarGeoParameters back;
        ASSERT_EQ(back.LoadCSIB(block, 1), 1) << c.what;
        EXPECT_TRUE(prompter.Prompts().empty()) << c.what;
        EXPECT_STREQ(back.SiteName(), p.SiteName()) << c.what;  // a site named after its zone reads back unnamed
        EXPECT_STREQ(back.ZoneName(), p.ZoneName()) << c.what;
        EXPECT_EQ(back.SiteLocationLatitude(), p.SiteLocationLatitude()) << c.what;
        EXPECT_EQ(back.SiteLocationLongitude(), p.SiteLocationLongitude()) << c.what;
        EXPECT_EQ(back.SiteLocationHeight(), p.SiteLocationHeight()) << c.what;
        EXPECT_EQ(back.GroundCoordinatesScaleFactor(), p.GroundCoordinatesScaleFactor()) << c.what;
        EXPECT_EQ(back.GroundCoordinatesIsComputedScaleFactor(), p.GroundCoordinatesIsComputedScaleFactor()) << c.what;
        EXPECT_EQ(back.GroundCoordinatesFalseNorthingOffset(), p.GroundCoordinatesFalseNorthingOffset()) << c.what;
        EXPECT_EQ(back.GroundCoordinatesFalseEastingOffset(), p.GroundCoordinatesFalseEastingOffset()) << c.what;
        EXPECT_EQ(back.GeoidMethodID(), p.GeoidMethodID()) << c.what;
        EXPECT_EQ(back.GeoidConstantSeparation(), p.GeoidConstantSeparation()) << c.what;
        // Origins are held relative to the false origin whichever side supplied it.
        const tTolvarSiteAdjustmentParameters& a = p.SiteAdjustmentParameters();
        const tTolvarSiteAdjustmentParameters& b = back.SiteAdjustmentParameters();
        EXPECT_EQ(b.IsNullPlaneAdjustment(), a.IsNullPlaneAdjustment()) << c.what;
        EXPECT_EQ(b.IsNullHeightAdjustment(), a.IsNullHeightAdjustment()) << c.what;
        // The origins get a tolerance for rounding. At 5400000 neighbouring doubles are about 1e-9
        // apart, so 1e-6 leaves room for that and still exposes a false easting of 500000 applied
        // once too often. The scale, rotation, slope and height below must match exactly.
        EXPECT_NEAR(b.PlaneOriginEasting(), a.PlaneOriginEasting(), 1e-6) << c.what;
        EXPECT_NEAR(b.PlaneOriginNorthing(), a.PlaneOriginNorthing(), 1e-6) << c.what;
        EXPECT_NEAR(b.HeightOriginEasting(), a.HeightOriginEasting(), 1e-6) << c.what;
        EXPECT_EQ(b.PlaneScaleFactor(), a.PlaneScaleFactor()) << c.what;
        EXPECT_EQ(b.PlaneRotationAboutOrigin(), a.PlaneRotationAboutOrigin()) << c.what;
        EXPECT_EQ(b.HeightUnitSlopeEast(), a.HeightUnitSlopeEast()) << c.what;
        EXPECT_EQ(b.HeightHeightAboveOrigin(), a.HeightHeightAboveOrigin()) << c.what;
        // p has to be on the left. It knows whether an adjustment went in; with back on the left,
        // an adjustment lost on the way would simply not be compared.
        EXPECT_TRUE(p == back) << c.what;
    }
}

TEST_F(GeoParameters, RefusedBlocksLeaveTheParametersAndShowAMessage)
{
    COleVariant good;
    ASSERT_EQ(Complete().GetCSIB(good, 0, 0), 1);
    ASSERT_EQ(good.vt, VT_ARRAY | VT_UI1);
    // If a bound can't be read, these starting values give a length of -1 - 0 + 1 = 0 rather than
    // a random one.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(good.parray, 1, &lo);
    SafeArrayGetUBound(good.parray, 1, &hi);
    void* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(SafeArrayAccessData(good.parray, &data)));
    // Copied while the array is locked, since the pointer is only valid until
    // SafeArrayUnaccessData.
    const std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(hi - lo + 1));
    SafeArrayUnaccessData(good.parray);

    const auto blockOf = [](const std::string& b) {
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(b.size()));
        void* d = nullptr;
        SafeArrayAccessData(a, &d);
        // An empty array may have no data pointer, and memcpy must not be given a null one even
        // for zero bytes.
        if (!b.empty())
            std::memcpy(d, b.data(), b.size());
        SafeArrayUnaccessData(a);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = a;
        COleVariant out(v, false);
        return out;
    };
    // Every third byte is altered and the length stays the same, so this block can only be refused
    // for its contents. XOR with a value other than zero changes each byte it touches.
    std::string garbage = bytes;
    for (std::size_t i = 0; i < garbage.size(); i += 3)
        garbage[i] = static_cast<char>(garbage[i] ^ 0x5A);
    // In order: no bytes, half a block, a block short of its last byte, damaged contents, and a
    // variant that isn't a byte array.
    const COleVariant blocks[] = {blockOf(""), blockOf(bytes.substr(0, bytes.size() / 2)),
                                  blockOf(bytes.substr(0, bytes.size() - 1)), blockOf(garbage),
                                  COleVariant(7L)};

    tTolvarGeoParameters held;
    held.ZoneName("Held");
    held.ProjectionFalseEasting(123.0);
    for (const COleVariant& b : blocks) {
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tTolvarGeoParameters p = held;
        EXPECT_EQ(p.LoadCSIB(b, 1), 0);
        // Exactly one message for each refusal, neither silence nor a series of them.
        EXPECT_EQ(prompter.Prompts().size(), 1u);
        // Checked by field: held has no projection, so p == held would be false even if nothing
        // had changed.
        EXPECT_STREQ(p.ZoneName(), "Held");
        EXPECT_EQ(p.ProjectionFalseEasting(), 123.0);
    }

    // A block that defines a datum only is refused where a zone is required and read otherwise.
    _com_ptr_t<csdb::ICsdRecord> top;
    {
        // Takes a valid block apart and builds a new one from its datum record alone, which gives
        // a well-formed block without a zone.
        _com_ptr_t<csdb::ICsdCsib> csib;
        ASSERT_TRUE(SUCCEEDED(csib.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")));
        ASSERT_TRUE(SUCCEEDED(csib->Parse(good, &top)));
        _com_ptr_t<csdb::ICsdZone> zone(top.GetInterfacePtr());
        _com_ptr_t<csdb::ICsdDatum> datum;
        ASSERT_TRUE(SUCCEEDED(zone->get_Datum(&datum)));
        _variant_t datumBlock;
        _com_ptr_t<csdb::ICsdCsibRecord> builder(csib.GetInterfacePtr());
        ASSERT_TRUE(SUCCEEDED(builder->BuildRecordBlock(_com_ptr_t<csdb::ICsdRecord>(datum.GetInterfacePtr()),
                                                        &datumBlock)));
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tTolvarGeoParameters p;
        EXPECT_EQ(p.LoadCSIB(COleVariant(datumBlock), 1), 0);
        EXPECT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(p.LoadCSIB(COleVariant(datumBlock), 0), 1);
        EXPECT_EQ(p.DatumMethodID(), tTolvarGeoParameters::dmSevenParameter);
        // Only the datum was read, so the projection keeps the 0 of a fresh object.
        EXPECT_EQ(p.ProjectionID(), 0);
    }
}

TEST_F(GeoParameters, ObliqueMercatorChoicesMeanWhatTheDatabaseStores)
{
    // The database keeps "Origin Type" 1 for an origin at the equator and "Azimuth Type" 1 for an
    // azimuth at the centre; a block built from the parameters must say the same.
    struct Case {
        // Id 9 measures its angle as an azimuth at the centre and so expects flag 1; id 10 works
        // from the convergence and expects 0. Each is tried with both origins, which shows that
        // the two flags are independent.
        int id, originAtEquator;
        double originFlag, azimuthFlag;
    } cases[] = {{9, 1, 1, 1}, {9, 0, 0, 1}, {10, 1, 1, 0}, {10, 0, 0, 0}};
    for (const Case& c : cases) {
        tTolvarGeoParameters p = Complete();
        p.ProjectionID(c.id);
        p.ProjectionCentralLatitude(4 * kDeg);
        p.ProjectionCentralLongitude(115 * kDeg);
        if (c.id == 9)
            p.ProjectionAzimuth(53.3 * kDeg);
        else
            p.ProjectionConvergence(53.3 * kDeg);
        p.ProjectionObliqueMercatorOriginAtEquator(c.originAtEquator);
        COleVariant block;
        // The label prints the id and the origin choice without a gap, so 91 means id 9 at the
        // equator and 100 means id 10 away from it.
        ASSERT_EQ(p.GetCSIB(block, 0, 0), 1) << c.id << c.originAtEquator;

        _com_ptr_t<csdb::ICsdCsib> csib;
        ASSERT_TRUE(SUCCEEDED(csib.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")));
        _com_ptr_t<csdb::ICsdRecord> top;
        ASSERT_TRUE(SUCCEEDED(csib->Parse(block, &top)));
        // Reads the stored fields straight from the record. Loading the block alone wouldn't do:
        // if GetCSIB and LoadCSIB both had a flag reversed, the two mistakes would cancel out.
        const csdb::RecordPtr zone = csdb::RecordOf(top.GetInterfacePtr());
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->Real("Origin Type"), c.originFlag) << c.id << c.originAtEquator;
        EXPECT_EQ(zone->Real("Azimuth Type"), c.azimuthFlag) << c.id << c.originAtEquator;

        tTolvarGeoParameters back;
        ASSERT_EQ(back.LoadCSIB(block, 1), 1);
        EXPECT_EQ(back.ProjectionID(), c.id);
        EXPECT_EQ(back.ProjectionObliqueMercatorOriginAtEquator(), c.originAtEquator);
    }
}

TEST_F(GeoParameters, ReversedDatumRecordsAreTurnedRound)
{
    // The same zone with its Molodensky datum stored the other way round.
    tTolvarGeoParameters p = Complete();
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    // Different sizes and mixed signs, so that swapped axes or a missed sign change would show.
    p.DatumTranslationX(1.0);
    p.DatumTranslationY(-2.0);
    p.DatumTranslationZ(3.0);
    COleVariant block;
    ASSERT_EQ(p.GetCSIB(block, 0, 0), 1);

    _com_ptr_t<csdb::ICsdCsib> csib;
    ASSERT_TRUE(SUCCEEDED(csib.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")));
    _com_ptr_t<csdb::ICsdRecord> top;
    ASSERT_TRUE(SUCCEEDED(csib->Parse(block, &top)));
    _com_ptr_t<csdb::ICsdZone> zone(top.GetInterfacePtr());
    _com_ptr_t<csdb::ICsdDatum> datum;
    ASSERT_TRUE(SUCCEEDED(zone->get_Datum(&datum)));
    // Building the pointer queries the datum for this interface and leaves it null if the datum is
    // of another kind, hence the check before use.
    _com_ptr_t<csdb::ICsdMolodenskyDatum> m(datum.GetInterfacePtr());
    ASSERT_TRUE(m);
    // Only the direction changes; the stored translations stay 1, -2 and 3. The datum isn't put
    // back into the zone, because the zone refers to this same object and Build on top picks up
    // the change.
    ASSERT_TRUE(SUCCEEDED(m->put_Direction(1)));
    _variant_t reversed;
    ASSERT_TRUE(SUCCEEDED(csib->Build(top, nullptr, nullptr, &reversed)));

    tTolvarGeoParameters back;
    ASSERT_EQ(back.LoadCSIB(COleVariant(reversed), 1), 1);
    // With translations alone, turning the datum round means negating each one: 1, -2, 3 becomes
    // -1, 2, -3.
    EXPECT_EQ(back.DatumTranslationX(), -1.0);
    EXPECT_EQ(back.DatumTranslationY(), 2.0);
    EXPECT_EQ(back.DatumTranslationZ(), -3.0);
}

TEST_F(GeoParameters, NamesDefaultReadAsTheDefaultTextOnlyWhenSpelledExactly)
{
    tTolvarGeoParameters p = Complete();
    p.CoordinateSystemName("Default");
    p.ZoneName("Default");
    // The location gives the block a site to store although none is forced, so the site name makes
    // the trip too.
    p.SiteLocationLatitude(0.81);
    p.SiteLocationLongitude(0.16);
    p.SiteLocationHeight(412.5);
    p.SiteName("DEFAULT");
    COleVariant block;
    ASSERT_EQ(p.GetCSIB(block, 0, 1), 1);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tTolvarGeoParameters back;
    ASSERT_EQ(back.LoadCSIB(block, 1), 1);
    // The exact name "Default" is replaced on loading by string resource 320; "DEFAULT" is an
    // ordinary name and stays.
    const tString text(LoadStr(320));
    EXPECT_STREQ(back.CoordinateSystemName(), text.GetString());
    EXPECT_STREQ(back.ZoneName(), text.GetString());
    // Makes sure that the resource text isn't itself "Default". If it were, the two checks above
    // would pass with no replacement at all.
    EXPECT_STRNE(back.ZoneName(), "Default");
    EXPECT_STREQ(back.SiteName(), "DEFAULT");
}
