// The coordinate system block of map interface files: the projection names, the projection
// parameter records of each kind, the other records through the data collector import's handlers,
// and the lines that lack fields. Angles, latitudes and longitudes are in the user's format
// (the tests keep to whole degrees for latitudes and longitudes, which read alike in every format
// of degrees), the hemisphere behind the value.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/settings/tProjCfg.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "survey/calibration/tChooseCoordSys.h"
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"
#include "survey/imports/tests/MapTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace mapcs_test {

using maptest::K;

// Expected angles are written in whole degrees times kDegree because the parameters hold radians:
// a field of 3.0000E is compared with 3 * kDegree, about 0.05236.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// Feeds coordinate system blocks straight to the filter's reader, with no import around it, so the
// tests can look at the filter's parameters and the reporter's lines without the project changing.
// MapSystemImport builds on it for whole imports.
class MapCoordinateSystem : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
    }
    // Reads the block (the lines after "PROJECTION REC") with the filter.
    bool Read(tSDRMapDatFileImportFilter& filter, const std::string& block, tLengthUnits unit = luMeters)
    {
        const std::string path = dir_.write("block.dat", block);
        std::FILE* f = std::fopen(path.c_str(), "r");
        // The unit is that of the lengths in the block, while the parameters come out in metres.
        // Neither the filter nor the reporter is reset here: a filter passed in twice brings its
        // state along, and report lines add up until the test assigns a new reporter.
        const bool read = filter.ReadCoordinateSystem(f, &reporter_, unit);
        std::fclose(f);
        return read;
    }
    // Counts the warnings since reporter_ was last replaced. A test that reads several blocks has
    // to assign a fresh tImportReporter before the read whose warnings it counts, or earlier ones
    // are included.
    int Warnings() const
    {
        int n = 0;
        // The comparison yields 0 or 1, so adding it counts the lines of the warning kind and
        // passes over the others.
        for (const auto& l : reporter_.Lines()) n += l.kind == tImportReporter::WarningLine;
        return n;
    }

    suite_testing::TempDir dir_;
    tImportReporter reporter_;
};

// The opening record shared by most blocks. It ends its own line, which is why a further "\n"
// after it makes an empty line in one of the cases below.
const std::string kTM = K("PROJECTION", "Transverse Mercator");

TEST_F(MapCoordinateSystem, ATransverseMercatorBlock)
{
    tSDRMapDatFileImportFilter filter;
    // A copy of the project's parameters from before the read. Values the block doesn't give keep
    // what the project had, so this is the reference for the central height below.
    const tTolvarGeoParameters before = project.Master().TheProjection()->GeoParameters();
    ASSERT_TRUE(Read(filter, kTM + K("PROJ. PARAMS", "0.0000N,3.0000E,500000,0,0.9996") + K("END")));
    const tTolvarGeoParameters& p = filter.FileParameters();
    EXPECT_EQ(static_cast<int>(p.ProjectionID()), 21);
    // The system and zone names come from string resources, as the block carries no names.
    // Comparing through LoadStr keeps the test independent of the wording.
    EXPECT_EQ(p.CoordinateSystemName(), LoadStr(50402));
    EXPECT_EQ(p.ZoneName(), LoadStr(50403));
    EXPECT_TRUE(p.EllipsoidName().IsEmpty());
    EXPECT_TRUE(p.DatumName().IsEmpty());
    EXPECT_TRUE(p.SiteName().IsEmpty());
    EXPECT_TRUE(p.GeoidName().IsEmpty());
    EXPECT_EQ(static_cast<int>(p.GeoidMethodID()), 0);
    EXPECT_NEAR(p.ProjectionCentralLongitude(), 3 * kDegree, 1e-12);
    // The fields run latitude, longitude, false easting, false northing, scale. With 500000 and 0
    // in the third and fourth places, a swap of easting and northing would show here.
    EXPECT_DOUBLE_EQ(p.ProjectionFalseEasting(), 500000.0);
    EXPECT_DOUBLE_EQ(p.ProjectionFalseNorthing(), 0.0);
    EXPECT_DOUBLE_EQ(p.ProjectionScaleFactor(), 0.9996);
    // No field of the record holds this height, so it must equal the project's value exactly;
    // nothing is computed on the way that would call for a tolerance.
    EXPECT_EQ(p.ProjectionCentralHeightAboveEllipsoid(), before.ProjectionCentralHeightAboveEllipsoid());
    EXPECT_EQ(Warnings(), 0);

    // The same record in international feet: 500000 * 0.3048 = 152400 and 1000 * 0.3048 = 304.8.
    // The scale factor is a ratio and must come through unconverted.
    tSDRMapDatFileImportFilter feet;
    ASSERT_TRUE(Read(feet, kTM + K("PROJ. PARAMS", "0.0000N,3.0000E,500000,1000,0.9996") + K("END"), luInternationalFeet));
    EXPECT_NEAR(feet.FileParameters().ProjectionFalseEasting(), 152400.0, 1e-6);
    EXPECT_NEAR(feet.FileParameters().ProjectionFalseNorthing(), 304.8, 1e-9);
    EXPECT_DOUBLE_EQ(feet.FileParameters().ProjectionScaleFactor(), 0.9996);
}

// Each block read by a new filter, then a check of what it left.
TEST_F(MapCoordinateSystem, ProjectionKinds)
{
    using Check = std::function<void(const tTolvarGeoParameters&)>;
    struct Case {
        const char* what;
        std::string block;
        // What ReadCoordinateSystem should return. It is false when the projection name is unknown
        // and when the file ends before END.
        bool result;
        // Compared with the filter's own ProjectionID(), which is not necessarily the one in the
        // parameters: for the skew orthomorphic block at 46 degrees the filter answers 19 and the
        // parameters hold 18.
        int id;
        Check check;
    } cases[] = {
        {"UPS North", K("PROJECTION", "UPS North") + K("END"), true, 14,
         [](const tTolvarGeoParameters& p) {
             // The block has no parameter record, so the projection name alone must set the pole,
             // both false origins and the scale. They are fixed constants, hence the exact
             // comparisons after this one.
             EXPECT_NEAR(p.ProjectionCentralLatitude(), kPi / 2, 1e-15);
             EXPECT_EQ(p.ProjectionCentralLongitude(), 0.0);
             EXPECT_EQ(p.ProjectionFalseNorthing(), 2000000.0);
             EXPECT_EQ(p.ProjectionFalseEasting(), 2000000.0);
             EXPECT_EQ(p.ProjectionScaleFactor(), 0.994);
         }},
        {"Polar StereographicUPS South", K("PROJECTION", "Polar StereographicUPS South") + K("END"), true, 15,
         [](const tTolvarGeoParameters& p) { EXPECT_NEAR(p.ProjectionCentralLatitude(), -kPi / 2, 1e-15); }},
        {"Mercator without its central latitude",
         K("PROJECTION", "Mercator") + K("PROJ. PARAMS", "10.0000E,100,200,1.0") + K("END"), true, 6,
         [](const tTolvarGeoParameters& p) {
             // This record has four fields and starts with the longitude. The first field must
             // land in the central longitude, giving 10 degrees, with the latitude set to 0
             // instead of shifting the values by one place.
             EXPECT_EQ(p.ProjectionCentralLatitude(), 0.0);
             EXPECT_NEAR(p.ProjectionCentralLongitude(), 10 * kDegree, 1e-12);
         }},
        {"Krovak without its constant", K("PROJECTION", "Krovak") + K("PROJ. PARAMS", "") + K("END"), true, 3,
         [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.ProjectionFerroConstant(), 0.3083415011856649); }},
        {"Rectified Skew Orthomorphic north of 45 degrees",
         K("PROJECTION", "Rectified Skew Orthomorphic") + K("PROJ. PARAMS", "46.0000N,10.0000E,20.0000,0,0,1") + K("END"),
         true, 19, [](const tTolvarGeoParameters& p) { EXPECT_EQ(static_cast<int>(p.ProjectionID()), 18); }},
        {"Rectified Skew Orthomorphic at 45 degrees",
         K("PROJECTION", "Rectified Skew Orthomorphic") + K("PROJ. PARAMS", "45.0000N,10.0000E,20.0000,0,0,1") + K("END"),
         true, 19, [](const tTolvarGeoParameters& p) {
             // The limit is exclusive: at exactly 45 degrees the parameters keep id 19, while the
             // 46 degree case above changes to 18.
             EXPECT_EQ(static_cast<int>(p.ProjectionID()), 19);
             // The third field, 20 degrees, goes to the convergence for this projection. The
             // oblique Mercator cases that follow have the same field order but find it in the
             // azimuth.
             EXPECT_NEAR(p.ProjectionConvergence(), 20 * kDegree, 1e-12);
             // With no seventh field the origin is at the equator, flag 1. The word "Center" in
             // that place turns the flag to 0, as the next case shows.
             EXPECT_EQ(p.ProjectionObliqueMercatorOriginAtEquator(), 1);
         }},
        {"oblique Mercator about its centre",
         K("PROJECTION", "Oblique Mercator Azimuth") + K("PROJ. PARAMS", "46.0000N,10.0000E,20.0000,0,0,1, Center ") +
             K("END"),
         true, 9, [](const tTolvarGeoParameters& p) {
             // The blanks around the word are dropped before it is compared, but its case counts:
             // " Center " gives 0 here, and "center" in the next case is not recognised and leaves
             // 1.
             EXPECT_EQ(p.ProjectionObliqueMercatorOriginAtEquator(), 0);
             EXPECT_NEAR(p.ProjectionAzimuth(), 20 * kDegree, 1e-12);
         }},
        {"oblique Mercator, the word in lower case",
         K("PROJECTION", "Oblique Mercator Azimuth") + K("PROJ. PARAMS", "46.0000N,10.0000E,20.0000,0,0,1,center") +
             K("END"),
         true, 9, [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.ProjectionObliqueMercatorOriginAtEquator(), 1); }},
        {"Denmark Bornholm", K("PROJECTION", "Denmark") + K("PROJ. PARAMS", " Bornholm ") + K("END"), true, 23,
         [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.ProjectionDenmarkType(), 3); }},
        {"Denmark Jutland", K("PROJECTION", "Denmark") + K("PROJ. PARAMS", "Jutland") + K("END"), true, 23,
         [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.ProjectionDenmarkType(), 1); }},
        {"United Kingdom grid with one name", K("PROJECTION", "UKNG") + K("PROJ. PARAMS", " ostn.pgf ") + K("END"), true,
         22, [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.ProjectionEastGridFileName(), "ostn.pgf"); }},
        {"New Zealand Map Grid bare", K("PROJECTION", "New Zealand Map Grid") + K("SHIFT GRID", "nz") + K("END"), true, 7,
         [](const tTolvarGeoParameters& p) {
             // The name alone brings the ellipsoid with it, since the block has neither parameters
             // nor an ELLIPSOID record.
             EXPECT_EQ(p.EllipsoidSemiMajorAxis(), 6378388.0);
             EXPECT_EQ(p.EllipsoidName(), LoadStr(50400));
             // The SHIFT GRID record in this block comes after the projection and still leaves no
             // description behind.
             EXPECT_TRUE(p.ProjectionShiftGridDesc().IsEmpty());
         }},
        {"plane, the rotation to its comma",
         K("PROJECTION", "Plane") + K("PROJ. PARAMS", "1.0,0.0000N,0.0000E,0,100,200,0.5,10.3000") + K("END"), true, 13,
         [](const tTolvarGeoParameters& p) {
             // The rotation is written as degrees, minutes and seconds, so 10.3000 means 10
             // degrees 30 minutes, or 10.5 degrees, and not 10.3.
             EXPECT_NEAR(p.ProjectionRotationAboutOrigin(), 10.5 * kDegree, 1e-12);
             EXPECT_EQ(p.ProjectionCentralHeightAboveGeoid(), 0.5);
         }},
        {"two-parallel Lambert",
         K("PROJECTION", "Lambert Conformal Conic 2") +
             K("PROJ. PARAMS", "40.0000N,50.0000N,45.0000N,5.0000W,1000,2000") + K("END"),
         true, 5, [](const tTolvarGeoParameters& p) {
             // Checking the sum, 40 + 50 = 90 degrees, holds whichever of the two parallels is
             // stored first.
             EXPECT_NEAR(p.ProjectionParallel1() + p.ProjectionParallel2(), 90 * kDegree, 1e-12);
             // A W behind the value makes the longitude negative: 5.0000W is -5 degrees.
             EXPECT_NEAR(p.ProjectionCentralLongitude(), -5 * kDegree, 1e-12);
             EXPECT_EQ(p.ProjectionFalseNorthing(), 2000.0);
         }},
        {"a name in another case is unknown",
         K("PROJECTION", "transverse mercator") + K("ELLIPSOID", "6378388,297") + K("END"), false, 21,
         [](const tTolvarGeoParameters& p) { EXPECT_NE(p.EllipsoidSemiMajorAxis(), 6378388.0); }},
        {"an empty line inside the block is passed over",
         kTM + "\n" + K("PROJ. PARAMS", "0.0000N,3.0000E,1,2,0.5") + K("END"), true, 21,
         [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.ProjectionScaleFactor(), 0.5); }},
        {"a record before the projection is ignored", K("ELLIPSOID", "6378388,297") + kTM + K("END"), true, 21,
         [](const tTolvarGeoParameters& p) { EXPECT_NE(p.EllipsoidSemiMajorAxis(), 6378388.0); }},
        {"a shift grid before the parameters is cleared by them",
         kTM + K("SHIFT GRID", "grid") + K("PROJ. PARAMS", "0.0000N,3.0000E,1,2,0.5") + K("END"), true, 21,
         [](const tTolvarGeoParameters& p) { EXPECT_TRUE(p.ProjectionShiftGridDesc().IsEmpty()); }},
        {"an unknown datum method still names the datum", kTM + K("DATUM TRANS", "Seven Parameter ,1,2,3") + K("END"),
         true, 21, [](const tTolvarGeoParameters& p) { EXPECT_EQ(p.DatumName(), LoadStr(50399)); }},
        {"the end of the file before END", kTM, false, 21, [](const tTolvarGeoParameters&) {}},
    };
    // Each case gets its own reporter and filter, so no projection or ellipsoid from an earlier
    // block can satisfy a later check. The unknown name and the block cut off before END still
    // expect id 21 from the filter, though the read itself fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reporter_ = tImportReporter();
        tSDRMapDatFileImportFilter filter;
        EXPECT_EQ(Read(filter, c.block), c.result);
        EXPECT_EQ(filter.ProjectionID(), c.id);
        c.check(filter.FileParameters());
    }
}

// The Ferro constant is a longitude of the file: its "E" is read whatever the user's own east
// symbol is.
TEST_F(MapCoordinateSystem, AKrovakConstantIsALongitudeOfTheFile)
{
    // This converter belongs to the library, not to the test, so whatever is changed on it stays
    // changed for later users until it is put back.
    auto* shown = tTypeConversionLibrary::GetLibrary()->LongitudeCvtr(static_cast<tSurveyFieldTypes>(122));
    ASSERT_NE(shown, nullptr);
    auto* symbols = dynamic_cast<tCOMLongitudeConverter*>(shown->Component());
    ASSERT_NE(symbols, nullptr);
    const tString east = symbols->GetEastSymbol();
    // With "O" as the user's east symbol, a reader that went by the user's settings would not
    // recognise the "E" in 24.5000E.
    symbols->PutEastSymbol("O");
    tSDRMapDatFileImportFilter filter;
    // The result is kept in a variable and asserted after the symbol is restored. ASSERT_TRUE
    // leaves the function on failure, and asserting here would leave the altered symbol in the
    // library for the tests that follow.
    const bool read = Read(filter, K("PROJECTION", "Krovak") + K("PROJ. PARAMS", "24.5000E") + K("END"));
    symbols->PutEastSymbol(east);
    ASSERT_TRUE(read);
    // 24.5000E: 24 degrees 50 minutes, in the file's degrees, minutes and seconds.
    EXPECT_NEAR(filter.FileParameters().ProjectionFerroConstant(), (24 + 50.0 / 60) * kDegree, 1e-12);
}

TEST_F(MapCoordinateSystem, EllipsoidInFeetAndTheNamesOfTheRecords)
{
    tSDRMapDatFileImportFilter filter;
    ASSERT_TRUE(Read(filter, kTM + K("ELLIPSOID", "20925604.47,298.257223563") + K("END"), luUSSurveyFeet));
    // 20925604.47 US survey feet come to about 6378137 metres. With the international foot,
    // 0.3048, the result would be nearly 13 metres shorter, so the tolerance of a millimetre tells
    // the two feet apart.
    EXPECT_NEAR(filter.FileParameters().EllipsoidSemiMajorAxis(), 20925604.47 / 3.28083333333, 1e-3);
    // The record holds two numbers and no name; reading it still gives the ellipsoid the name from
    // the string resource.
    EXPECT_EQ(filter.FileParameters().EllipsoidName(), LoadStr(50400));
    // Null values change no axis and still name the ellipsoid.
    tSDRMapDatFileImportFilter nulls;
    ASSERT_TRUE(Read(nulls, kTM + K("ELLIPSOID", ",") + K("END")));
    EXPECT_EQ(nulls.FileParameters().EllipsoidName(), LoadStr(50400));
}

TEST_F(MapCoordinateSystem, LinesThatLackAFieldSetNothingOfItAndSaySo)
{
    // A scale factor missing from a Transverse Mercator record is not taken from the false
    // northing.
    tSDRMapDatFileImportFilter tm;
    // The project's scale factor, which the filter must still hold when the record gives none.
    const double scale = project.Master().TheProjection()->GeoParameters().ProjectionScaleFactor();
    // Four fields where five belong. The last one, 7, is the false northing, and must not be used
    // a second time as the scale.
    ASSERT_TRUE(Read(tm, kTM + K("PROJ. PARAMS", "0.0000N,3.0000E,500000,7") + K("END")));
    EXPECT_EQ(tm.FileParameters().ProjectionFalseNorthing(), 7.0);
    EXPECT_EQ(tm.FileParameters().ProjectionScaleFactor(), scale);
    EXPECT_EQ(Warnings(), 1);
    // Asserted, not merely expected, because the next check reads the first element.
    ASSERT_EQ(reporter_.Lines().size(), 1u);
    EXPECT_EQ(reporter_.Lines()[0].line, 2);

    // A plane adjustment of four fields is not complete: nothing of it is kept.
    reporter_ = tImportReporter();
    tSDRMapDatFileImportFilter plane;
    ASSERT_TRUE(Read(plane, kTM + K("PLANE TRANS", "1000,2000,5,6") + K("END")));
    // What the filter holds without a usable record may be null or a value it had before. The
    // check allows both and rules out one thing, that the last of the four fields ended up as the
    // scale.
    EXPECT_TRUE(IsNullDouble(plane.SiteAdjustment().PlaneScaleFactor()) || plane.SiteAdjustment().PlaneScaleFactor() != 6.0);
    EXPECT_TRUE(IsNullDouble(plane.SiteAdjustment().PlaneOriginEasting()) ||
                plane.SiteAdjustment().PlaneOriginEasting() != 1000.0);
    EXPECT_EQ(Warnings(), 1);

    // Six fields are: easting first in the file.
    reporter_ = tImportReporter();
    // The complete order is origin easting, origin northing, translation east, translation north,
    // rotation, scale. The class of the four-field line above thus lacks the rotation and the
    // scale.
    tSDRMapDatFileImportFilter full;
    ASSERT_TRUE(Read(full, kTM + K("PLANE TRANS", "1000,2000,5,6,0.0000,1.0001") + K("END")));
    EXPECT_NEAR(full.SiteAdjustment().PlaneOriginEasting(), 1000.0, 1e-6);
    EXPECT_NEAR(full.SiteAdjustment().PlaneOriginNorthing(), 2000.0, 1e-6);
    EXPECT_NEAR(full.SiteAdjustment().PlaneTranslationEast(), 5.0, 1e-9);
    EXPECT_DOUBLE_EQ(full.SiteAdjustment().PlaneScaleFactor(), 1.0001);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(MapCoordinateSystem, HeightAdjustmentAndLocalSite)
{
    tSDRMapDatFileImportFilter filter;
    ASSERT_TRUE(Read(filter, kTM + K("HEIGHT TRANS", "Inclined Plane,1000.0,2000.0,0.5,0.0001,0.0002") +
                                 K("LOCAL SITE", "52.0000N,4.3000E,10,1.0001,100,200") + K("END"),
                     luInternationalFeet));
    // Lengths are converted from international feet, so 1000 becomes 304.8, 2000 becomes 609.6 and
    // 0.5 becomes 0.1524. The two slopes are ratios and keep the numbers of the file.
    const tTolvarSiteAdjustmentParameters& s = filter.SiteAdjustment();
    EXPECT_NEAR(s.HeightOriginEasting(), 304.8, 1e-9);
    EXPECT_NEAR(s.HeightOriginNorthing(), 609.6, 1e-9);
    EXPECT_NEAR(s.HeightHeightAboveOrigin(), 0.1524, 1e-9);
    EXPECT_DOUBLE_EQ(s.HeightUnitSlopeEast(), 0.0001);
    EXPECT_DOUBLE_EQ(s.HeightUnitSlopeNorth(), 0.0002);
    const tTolvarGeoParameters& p = filter.FileParameters();
    EXPECT_NEAR(p.SiteLocationLatitude(), 52 * kDegree, 1e-12);
    // 4.3000E is 4 degrees 30 minutes, hence 4.5 degrees.
    EXPECT_NEAR(p.SiteLocationLongitude(), 4.5 * kDegree, 1e-12);
    // In the LOCAL SITE record the height and the two offsets are lengths, 10 feet giving 3.048
    // metres and 100 feet giving 30.48, while the ground scale factor between them stays 1.0001.
    EXPECT_NEAR(p.SiteLocationHeight(), 3.048, 1e-9);
    EXPECT_DOUBLE_EQ(p.GroundCoordinatesScaleFactor(), 1.0001);
    EXPECT_NEAR(p.GroundCoordinatesFalseEastingOffset(), 30.48, 1e-9);
    EXPECT_NEAR(p.GroundCoordinatesFalseNorthingOffset(), 60.96, 1e-9);

    // Without values the inclined plane keeps nothing.
    tSDRMapDatFileImportFilter bare;
    ASSERT_TRUE(Read(bare, kTM + K("HEIGHT TRANS", "Inclined Plane") + K("END")));
    EXPECT_NE(bare.SiteAdjustment().HeightOriginEasting(), 304.8);

    // The method word is compared exactly: one in another case is no method, and its values are
    // not taken as a plane.
    reporter_ = tImportReporter();
    tSDRMapDatFileImportFilter other;
    ASSERT_TRUE(Read(other, kTM + K("HEIGHT TRANS", "Inclined plane,1000.0,2000.0,0.5,0.0001,0.0002") + K("END"),
                     luInternationalFeet));
    // Had the values been taken as a plane, the origin easting would be 1000 feet, which is 304.8
    // metres.
    EXPECT_NE(other.SiteAdjustment().HeightOriginEasting(), 304.8);
    // An unknown method word is passed over without a warning, unlike a record that lacks fields.
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(MapCoordinateSystem, EachBlockNamesItsOwnProjection)
{
    // One filter is used for both reads on purpose: the second must start by forgetting the
    // projection of the first, or the ELLIPSOID record would be applied to a projection its block
    // never named.
    tSDRMapDatFileImportFilter filter;
    ASSERT_TRUE(Read(filter, kTM + K("END")));
    // A second block without a projection record is not read with the first one's.
    EXPECT_FALSE(Read(filter, K("ELLIPSOID", "6378388,297") + K("END")));
    EXPECT_FALSE(filter.ProjectionKnown());
    EXPECT_NE(filter.FileParameters().EllipsoidSemiMajorAxis(), 6378388.0);
}

// ---- the block through the import: the project takes the map's system

// The numbers of each line a PROJ program prints for the input.
std::vector<std::vector<double>> Proj(const std::string& command, const std::string& input)
{
    // The input goes through a file and the shell's redirection because popen with "r" gives a
    // pipe for the program's output alone. The directory has to live until the program has
    // finished reading.
    suite_testing::TempDir dir;
    const std::string path = dir.write("in.txt", input);
    std::vector<std::vector<double>> out;
    // popen starts a shell, so a program that isn't installed usually still yields a pipe, just
    // one without output. The result is then empty, and callers compare its size with the number
    // of inputs before they index it.
    if (FILE* pipe = popen((command + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            std::vector<double> values;
            // Extraction stops at the first word that isn't a number, and a line that gives no
            // numbers is left out of the result.
            double v;
            while (words >> v) values.push_back(v);
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
    }
    return out;
}

// Runs whole imports against a project that is open on the desktop, with the choice of coordinate
// system answered by scripted dialogs. Tests set the project's system first, through
// DefaultProject or Utm33Project, then call Import and look at the project and its points.
class MapSystemImport : public MapCoordinateSystem {
protected:
    void SetUp() override
    {
        MapCoordinateSystem::SetUp();
        // The modifier is reset before and after each test so that nothing it holds passes from
        // one test to the next.
        tProjectionModifier::Reset();
        ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    }
    // Undoes SetUp in reverse: the desktop was opened on the project's client, so it is closed and
    // its client cleared before the base fixture takes its own part down.
    void TearDown() override
    {
        tDesktop::Close();
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        MapCoordinateSystem::TearDown();
    }
    // Returns a copy, which DefaultProject and Utm33Project can edit freely before handing it to
    // Use. It reads through the internal client, so it shows the system in force after an import.
    tTolvarGeoParameters Current() const { return KodrinClient::InternalClient()->TheProjection()->GeoParameters(); }
    // Makes the parameters the project's projection. The change is bracketed by BeginAction and
    // EndAction, which must stay paired. A failed assertion here leaves this helper only; the
    // calling test goes on.
    void Use(const tTolvarGeoParameters& parameters)
    {
        tTolvarWorldTransformer t;
        ASSERT_EQ(t.Create(parameters), 1);
        tUndoManager* undo = project.Master().TheUndoManager();
        undo->BeginAction(ActionUndoable);
        project.Master().SetProjection(&t, -1, false);
        undo->EndAction();
    }
    // A new project: the default plane, no points.
    void DefaultProject()
    {
        tTolvarGeoParameters p = Current();
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(0.0);
        p.ProjectionCentralLongitude(0.0);
        p.ProjectionFalseNorthing(0.0);
        p.ProjectionFalseEasting(0.0);
        p.ProjectionScaleFactor(1.0);
        Use(p);
        // Marks the projection as one nobody chose. The test on such a project scripts no choice
        // dialog, whereas those on Utm33Project have to answer one.
        ASSERT_TRUE(tProjCfg::Put("Projection", "Is Default Projection", 1));
    }
    // A project on UTM zone 33 of WGS 84.
    void Utm33Project()
    {
        tTolvarGeoParameters p = Current();
        p.CoordinateSystemName("UTM");
        p.ZoneName("UTM 33");
        p.EllipsoidSemiMajorAxis(6378137.0);
        // The semi-minor axis follows from the flattening the maps give: 6378137 * (1 - 1 /
        // 298.257223563) = 6356752.3142. Project and map so share one ellipsoid, and the converted
        // points differ by projection alone.
        p.EllipsoidSemiMinorAxis(6356752.314245179);
        p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(0.0);
        // Zone 33 has its central meridian at 33 * 6 - 183 = 15 degrees east. The tests look for
        // this value to see that the project kept its system.
        p.ProjectionCentralLongitude(15 * kDegree);
        p.ProjectionFalseNorthing(0.0);
        p.ProjectionFalseEasting(500000.0);
        p.ProjectionScaleFactor(0.9996);
        Use(p);
    }
    // Writes the map to a file and returns the filter's answer: 0 for a finished import, 1 when
    // the user declines the system.
    int Import(const std::string& map)
    {
        tString path(dir_.write("map.dat", map).c_str());
        tFileImportProgress progress;
        tFileImportFilterOptions options;
        return filter_.ImportFile(0, path, 0, options, &progress, &reporter_, &set_);
    }
    // The query answers with text; stoi reads the number at its start and ignores what follows.
    int Points() { return std::stoi(Sql("SELECT count(*) FROM Point;")); }

    // One filter serves all imports of a test, so in the table of projections below each map must
    // also replace what the previous one left in it.
    tSDRMapDatFileImportFilter filter_;
    tSelectionSet set_;
};

// A map on its own transverse Mercator of WGS 84 (central meridian 12 E, false easting 400000).
std::string Tm12Map()
{
    // Point A has the false easting as its easting, so it lies on the central meridian, and B is
    // 10 km further east and north. The scale of 1.0 has to agree with +k=1 in the cs2cs command
    // that checks the conversion.
    return maptest::Header() + K("PROJECTION REC") + kTM + K("PROJ. PARAMS", "0.0000N,12.0000E,400000,0,1.0") +
           K("ELLIPSOID", "6378137,298.257223563") + K("END") + maptest::Point("A", 400000, 5300000, 100) +
           maptest::Point("B", 410000, 5310000, 110);
}

TEST_F(MapSystemImport, ANewProjectTakesTheMapsSystemAndAgreesWithCct)
{
    // block and proj describe the same projection twice, once in the map's fields and once for
    // PROJ. A change to a number in one needs the same change in the other.
    struct Case {
        const char* what;
        std::string block;
        std::string proj;
    } cases[] = {
        {"transverse Mercator", kTM + K("PROJ. PARAMS", "45.0000N,10.0000E,500000,-100000,0.9995"),
         "+proj=tmerc +lat_0=45 +lon_0=10 +x_0=500000 +y_0=-100000 +k=0.9995"},
        {"two-parallel Lambert",
         K("PROJECTION", "Two Parallel Lambert") + K("PROJ. PARAMS", "44.0000N,49.0000N,46.0000N,3.0000E,700000,6600000"),
         "+proj=lcc +lat_1=44 +lat_2=49 +lat_0=46 +lon_0=3 +x_0=700000 +y_0=6600000"},
        {"double stereographic", K("PROJECTION", "Double Stereographic") +
                                      K("PROJ. PARAMS", "52.0000N,5.0000E,155000,463000,0.9999079"),
         "+proj=sterea +lat_0=52 +lon_0=5 +x_0=155000 +y_0=463000 +k=0.9999079"},
        {"oblique stereographic", K("PROJECTION", "Oblique Stereographic") +
                                      K("PROJ. PARAMS", "52.0000N,5.0000E,155000,463000,0.9999079"),
         "+proj=stere +lat_0=52 +lon_0=5 +x_0=155000 +y_0=463000 +k=0.9999079"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case because the import before it has put its own system into the
        // project, which would then no longer count as new.
        DefaultProject();
        CScriptedPrompter prompter;
        CPrompterScope prompterScope(prompter);
        // The map's ellipsoid is WGS 84's, so that the project needs no datum transformation.
        const std::string map = maptest::Header() + K("PROJECTION REC") + c.block +
                                K("ELLIPSOID", "6378137,298.257223563") + K("END");
        ASSERT_EQ(Import(map), 0);
        std::string input;
        std::vector<std::pair<double, double>> places;
        // Ten places on a slanting line from 44.5 N, 1.0 E to 49.9 N, 8.2 E, so that errors in
        // latitude and longitude both show.
        for (int i = 0; i < 10; ++i) places.push_back({44.5 + 0.6 * i, 1.0 + 0.8 * i});
        // cct takes longitude before latitude, the reverse of the pairs in places. The values have
        // one decimal, so the six that to_string prints lose nothing.
        for (const auto& [lat, lon] : places) input += std::to_string(lon) + " " + std::to_string(lat) + " 0 0\n";
        const auto expected = Proj("cct -d 6 " + c.proj + " +a=6378137 +rf=298.257223563", input);
        ASSERT_EQ(expected.size(), places.size()) << "cct did not answer";
        for (std::size_t i = 0; i < places.size(); ++i) {
            // Built on the projection the project has after the import, so the grid values below
            // test what the project took over and not just what the filter read.
            tTolvarWorldCoord coord(KodrinClient::InternalClient()->TheProjection());
            // tLLH takes latitude first, in radians, unlike the input for cct.
            coord.AsWGS(tLLH(places[i].first * kDegree, places[i].second * kDegree, 0.0), kNullDouble);
            const tNEE grid = coord.AsNEE();
            EXPECT_NEAR(grid.East(), expected[i][0], 0.001) << i;
            EXPECT_NEAR(grid.North(), expected[i][1], 0.001) << i;
        }
    }
}

TEST_F(MapSystemImport, AProjectThatKeepsItsSystemGetsTheMapConverted)
{
    Utm33Project();
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    // The answer has to be queued before Import, since the dialog runs modally inside that call.
    // It chooses to keep the project's system and then confirms.
    frontEnd.Add([](CWnd& w) {
        static_cast<CButton*>(w.GetDlgItem(tChooseCoordSys::kKeepProject))->Click();
        static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
    });
    ASSERT_EQ(Import(Tm12Map()), 0) << reporter_.Lines().size();
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    EXPECT_NEAR(Current().ProjectionCentralLongitude(), 15 * kDegree, 1e-12);
    // The map's grid through PROJ into the project's.
    const auto expected = Proj("cs2cs -f %.6f +proj=tmerc +lon_0=12 +x_0=400000 +k=1 +datum=WGS84 +to +proj=utm "
                               "+zone=33 +datum=WGS84",
                               "400000 5300000 100\n410000 5310000 110\n");
    ASSERT_EQ(expected.size(), 2u);
    // Ordering by name puts A before B, the order of the two input lines given to cs2cs, and
    // easting comes first as it does in the program's output.
    const std::string rows = Sql("SELECT Easting, Northing FROM Point ORDER BY Name;");
    std::istringstream in(rows);
    for (std::size_t i = 0; i < 2; ++i) {
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << rows;
        // A row reads as easting, a bar, then northing, so the text is cut at the bar.
        const double east = std::stod(line.substr(0, line.find('|')));
        const double north = std::stod(line.substr(line.find('|') + 1));
        EXPECT_NEAR(east, expected[i][0], 0.001) << i;
        EXPECT_NEAR(north, expected[i][1], 0.001) << i;
    }
}

TEST_F(MapSystemImport, AProjectThatAdoptsTheMapsSystemIsConverted)
{
    Utm33Project();
    project.Execute("INSERT INTO Point (Name, Northing, Easting) VALUES ('OLD', 5300000, 500000)");
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    // Confirms the dialog without touching its options, which shows that adopting the map's system
    // is the preset choice.
    frontEnd.Add([](CWnd& w) { static_cast<CButton*>(w.GetDlgItem(IDOK))->Click(); });
    ASSERT_EQ(Import(Tm12Map()), 0);
    EXPECT_NEAR(Current().ProjectionCentralLongitude(), 12 * kDegree, 1e-12);
    EXPECT_EQ(Current().ProjectionFalseEasting(), 400000.0);
    // Since the project now has the map's own projection, A must be stored with the numbers it has
    // in the file.
    EXPECT_EQ(Sql("SELECT round(Easting, 3), round(Northing, 3) FROM Point WHERE Name = 'A';"), "400000.0|5300000.0\n");
}

TEST_F(MapSystemImport, DecliningTheSystemAnswersOneAndWritesNothing)
{
    Utm33Project();
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    frontEnd.Add([](CWnd& w) { static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click(); });
    // Cancelling is answered with 1, and the checks after it make sure the import stopped before
    // any effect: no point, an empty selection and the project still on 15 degrees.
    EXPECT_EQ(Import(Tm12Map()), 1);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(set_.GetSize(), 0);
    EXPECT_NEAR(Current().ProjectionCentralLongitude(), 15 * kDegree, 1e-12);
}

} // namespace mapcs_test
