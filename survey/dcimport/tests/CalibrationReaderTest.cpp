#include "DCWriterTestSupport.h"

#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "survey/dcimport/tSDRCalibrationReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace calibrationreader_test {

constexpr double kPi = 3.14159265358979323846;

// The caller's result objects and a reader over them.
struct Pass {
    Pass() { Make(); }
    void Make()
    {
        reader = std::make_unique<tSDRCalibrationReader>(geo, system, site, firstLLH, firstNEE, firstName, antennas,
                                                         pairs, &reporter, dictionaryChoice, &cancelled);
    }
    tTolvarGeoParameters geo;
    tSDRRecordCodeC8 system;
    tTolvarSiteAdjustmentParameters site;
    tLLH firstLLH{1.0, 2.0, 3.0};
    tNEE firstNEE{4.0, 5.0, 6.0};
    tString firstName = "old";
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    tImportReporter reporter;
    std::int32_t dictionaryChoice = 7;
    tCancelledLineSet cancelled;
    std::unique_ptr<tSDRCalibrationReader> reader;
    tStakeOutList stakeOut;
};

class CalibrationReaderTest : public dcwriter_support::WriterTest {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = project.Folder() + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }
    const tTolvarWorldTransformer* Projection() const { return KodrinClient::InternalClient()->TheProjection(); }
};

// Runs cct on one point; the output's first three numbers.
std::vector<double> Cct(const std::string& pipeline, double x, double y, double z)
{
    std::ostringstream command;
    command.precision(17);
    command << "echo " << x << " " << y << " " << z << " 0 | cct -d 6 " << pipeline << " 2>&1";
    std::vector<double> out;
    if (FILE* pipe = popen(command.str().c_str(), "r")) {
        double v = 0;
        for (int i = 0; i < 3 && std::fscanf(pipe, "%lf", &v) == 1; ++i) out.push_back(v);
        pclose(pipe);
    }
    return out;
}

std::string Helmert(double tx, double ty, double tz, double rx, double ry, double rz, double scale)
{
    const double toSeconds = 180.0 / kPi * 3600.0;
    std::ostringstream s;
    s.precision(17);
    s << "+proj=helmert +exact +convention=coordinate_frame +x=" << tx << " +y=" << ty << " +z=" << tz
      << " +rx=" << rx * toSeconds << " +ry=" << ry * toSeconds << " +rz=" << rz * toSeconds
      << " +s=" << (scale - 1.0) * 1e6;
    return s.str();
}

} // namespace calibrationreader_test

using calibrationreader_test::CalibrationReaderTest;
using calibrationreader_test::Pass;

TEST_F(CalibrationReaderTest, ConstructionResetsTheCallersObjects)
{
    Pass p;
    EXPECT_EQ(p.geo.DatumKey(), "##phthisic##");
    EXPECT_EQ(p.geo.ProjectionKey(), "##phthisic##");
    EXPECT_EQ(p.geo.CoordinateSystemName(), LoadStr(933));
    EXPECT_EQ(p.geo.ZoneName(), LoadStr(934));
    EXPECT_EQ(p.geo.DatumName(), LoadStr(50451));
    EXPECT_EQ(p.geo.EllipsoidName(), LoadStr(50451));
    EXPECT_TRUE(IsNullDouble(p.firstLLH.Latitude()));
    EXPECT_TRUE(IsNullDouble(p.firstNEE.North()));
    EXPECT_EQ(p.firstName, "");
    EXPECT_EQ(p.dictionaryChoice, 0);
    const tTolvarAziParameters project = Projection()->AziParameters();
    EXPECT_EQ(p.geo.AziParameters().SouthAzimuth(), project.SouthAzimuth());
    EXPECT_EQ(p.geo.AziParameters().IncreasesSouth(), project.IncreasesSouth());
    EXPECT_EQ(p.geo.AziParameters().IncreasesWest(), project.IncreasesWest());
}

TEST_F(CalibrationReaderTest, ProjectionRecordOfEveryType)
{
    struct Case {
        int type;
        int digit3;
        int choice1;
        double angle1;
        int kind; // 0: nothing changes
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0.5, 0},   {1, 0, 0, 0.5, 21},  {2, 0, 0, 0.5, 13},  {3, 0, 0, 0.5, 21},  {4, 0, 0, 0.5, 6},
        {5, 0, 0, 0.5, 4},   {6, 0, 0, 0.5, 5},   {7, 0, 0, 0.5, 7},   {8, 1, 0, 0.5, 19},  {8, 2, 0, 0.5, 18},
        {9, 0, 0, 0.5, 2},   {10, 0, 0, 0.5, 12}, {11, 0, 0, 0.5, 16}, {12, 0, 0, 0.5, 14}, {13, 0, 0, 0.5, 15},
        {14, 0, 0, 0.5, 21}, {15, 1, 1, 0.5, 19}, {15, 2, 1, 0.5, 18}, {15, 1, 0, 0.5, 10}, {15, 2, 0, 0.5, 9},
        {16, 0, 0, 0.5, 8},  {17, 0, 0, 0.5, 14}, {17, 0, 0, 0.0, 15}, {18, 0, 0, 0.5, 1},  {19, 0, 0, 0.5, 3},
        {20, 0, 0, 0.5, 22}, {21, 0, 0, 0.5, 23}, {22, 0, 0, 0.5, 24}, {23, 0, 0, 0.5, 25}, {24, 0, 0, 0.5, 26},
        {25, 0, 0, 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " digit3 " + std::to_string(c.digit3));
        Pass p;
        tSDRRecordCodeD0 r;
        r.digit1 = static_cast<std::int8_t>(c.type);
        r.digit3 = static_cast<std::int8_t>(c.digit3);
        r.choice1 = c.choice1;
        r.angle1 = c.angle1;
        r.angle2 = 0.25;
        r.distance1 = 11;
        r.distance2 = 12;
        r.distance3 = 13;
        r.distance4 = 14;
        r.value1 = 0.9996;
        r.angle3 = 0.125;
        r.angle4 = 0.375;
        r.digit2 = 1;
        r.digit4 = 4;
        r.text1 = "north.grd";
        r.text2 = "east.grd";
        const tTolvarGeoParameters before = p.geo;
        p.reader->OnRecordD0(r);
        if (c.kind == 0) {
            EXPECT_EQ(p.geo.ProjectionKey(), "##phthisic##");
            EXPECT_EQ(p.geo.ProjectionID(), before.ProjectionID());
            EXPECT_EQ(p.geo.ProjectionScaleFactor(), before.ProjectionScaleFactor());
            EXPECT_EQ(p.geo.ProjectionCentralLatitude(), before.ProjectionCentralLatitude());
            continue;
        }
        EXPECT_EQ(p.geo.ProjectionID(), c.kind);
        const bool zeroed = c.type == 1 || c.type == 14;
        EXPECT_EQ(p.geo.ProjectionKey(), c.type == 14 ? "Scale Only" : "");
        EXPECT_EQ(p.geo.ProjectionCentralLatitude(), zeroed ? 0.0 : c.angle1);
        EXPECT_EQ(p.geo.ProjectionCentralLongitude(), zeroed ? 0.0 : 0.25);
        EXPECT_EQ(p.geo.ProjectionCentralHeightAboveEllipsoid(), zeroed ? 0.0 : 11);
        EXPECT_EQ(p.geo.ProjectionFalseNorthing(), zeroed ? 0.0 : 12);
        EXPECT_EQ(p.geo.ProjectionFalseEasting(), zeroed ? 0.0 : 13);
        EXPECT_EQ(p.geo.ProjectionCentralHeightAboveGeoid(), zeroed ? 0.0 : 14);
        EXPECT_EQ(p.geo.ProjectionScaleFactor(), c.type == 1 ? 1.0 : 0.9996);
        switch (c.kind) {
        case 1:
        case 5:
            // The engine keeps the parallel of the larger magnitude first.
            EXPECT_EQ(p.geo.ProjectionParallel1(), 0.375);
            EXPECT_EQ(p.geo.ProjectionParallel2(), 0.125);
            break;
        case 3: EXPECT_EQ(p.geo.ProjectionFerroConstant(), 0.125); break;
        case 9:
        case 18:
            EXPECT_EQ(p.geo.ProjectionAzimuth(), 0.125);
            EXPECT_EQ(p.geo.ProjectionObliqueMercatorOriginAtEquator(), 1);
            break;
        case 10:
        case 19:
            EXPECT_EQ(p.geo.ProjectionConvergence(), 0.125);
            EXPECT_EQ(p.geo.ProjectionObliqueMercatorOriginAtEquator(), 1);
            break;
        case 13: EXPECT_EQ(p.geo.ProjectionRotationAboutOrigin(), 0.125); break;
        case 23: EXPECT_EQ(p.geo.ProjectionDenmarkType(), 3); break;
        case 26: EXPECT_EQ(p.geo.ProjectionProjectionGridDesc(), "north.grd"); break;
        default: break;
        }
    }
}

TEST_F(CalibrationReaderTest, ProjectionDefaultsAndOlderRecords)
{
    Pass p;
    tSDRRecordCodeD0 ferro;
    ferro.digit1 = 19;
    p.reader->OnRecordD0(ferro);
    EXPECT_DOUBLE_EQ(p.geo.ProjectionFerroConstant(), (17.0 + 40.0 / 60.0) * calibrationreader_test::kPi / 180.0);
    tSDRRecordCodeD0 mercator;
    mercator.digit1 = 4;
    p.reader->OnRecordD0(mercator);
    EXPECT_EQ(p.geo.ProjectionCentralLatitude(), 0.0);
    tSDRRecordCodeD0 omo;
    omo.digit1 = 8;
    omo.digit3 = 1;
    omo.digit2 = 2;
    omo.angle3 = 0.5;
    p.reader->OnRecordD0(omo);
    EXPECT_EQ(p.geo.ProjectionObliqueMercatorOriginAtEquator(), 0);

    // The older record: digit3 from the central latitude against 45 degrees, origin at the equator.
    for (double latitude : {0.5, 0.9}) {
        tSDRRecordCode64 old;
        old.digit1 = 8;
        old.angle1 = latitude;
        old.angle3 = 0.2;
        old.value1 = 0.99;
        p.reader->OnRecord64(old);
        EXPECT_EQ(p.geo.ProjectionID(), latitude < calibrationreader_test::kPi / 4 ? 19 : 18);
        EXPECT_EQ(p.geo.ProjectionConvergence(), 0.2);
        EXPECT_EQ(p.geo.ProjectionObliqueMercatorOriginAtEquator(), 1);
        EXPECT_EQ(p.geo.ProjectionScaleFactor(), 0.99);
    }
}

TEST_F(CalibrationReaderTest, ScaleFactorRecordOnlyInSDR33Files)
{
    struct Case {
        const char* header;
        const char* line06;
        bool honoured;
    };
    const std::vector<Case> cases = {
        {"00NMSDR33 V04-04.00 0001Test header     111111", "06NM       0.9995", true},
        {"00NMSDR20 V03-05    0001Test header     111111", "06NM    0.9995", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        Pass p;
        ASSERT_TRUE(p.reader->Open(Write("scale.sdr", std::string(c.header) + "\r\n" + c.line06 + "\r\n")));
        p.reader->ReadAll();
        p.reader->Close();
        if (c.honoured) {
            EXPECT_EQ(p.geo.ProjectionKey(), "Scale Only");
            EXPECT_EQ(p.geo.ProjectionID(), 21);
            EXPECT_NEAR(p.geo.ProjectionScaleFactor(), 0.9995, 1e-12);
        } else {
            EXPECT_EQ(p.geo.ProjectionKey(), "##phthisic##");
        }
    }
}

TEST_F(CalibrationReaderTest, SevenParameterDatumIsStoredReversedAndAgreesWithProj)
{
    Pass p;
    const double rx = 4.5e-6, ry = -7.25e-6, rz = 1.2e-5, tx = 120.5, ty = -84.25, tz = 310.75, ppm = 3.4;
    tSDRRecordCode49 r;
    r.digit1 = 2;
    r.distance1 = 6377397.155;
    r.value1 = 299.1528128;
    r.angle1 = calibrationreader_test::kPi / 2 - rx;
    r.angle2 = calibrationreader_test::kPi / 2 - ry;
    r.angle3 = calibrationreader_test::kPi / 2 - rz;
    r.distance2 = tx;
    r.distance3 = ty;
    r.distance4 = tz;
    r.value2 = ppm;
    p.reader->OnRecord49(r);
    EXPECT_EQ(p.geo.DatumMethodID(), tTolvarGeoParameters::dmSevenParameter);
    EXPECT_EQ(p.geo.DatumKey(), "");
    EXPECT_EQ(p.geo.EllipsoidName(), LoadStr(1422));
    EXPECT_EQ(p.geo.DatumName(), LoadStr(1380));

    double etx, ety, etz, erx, ery, erz, es;
    tSevenParameterDirectionConverter converter;
    converter.ForwardParameters(tx, ty, tz, calibrationreader_test::kPi / 2 - r.angle1,
                                calibrationreader_test::kPi / 2 - r.angle2, calibrationreader_test::kPi / 2 - r.angle3,
                                ppm / 1e6 + 1);
    converter.ReverseParameters(etx, ety, etz, erx, ery, erz, es);
    EXPECT_EQ(p.geo.DatumTranslationX(), etx);
    EXPECT_EQ(p.geo.DatumRotationZ(), erz);
    EXPECT_EQ(p.geo.DatumScaleFactor(), es);

    // Independently: the job's transformation then the stored one bring a point back.
    const double x = 3987654.321, y = 1023456.789, z = 4876543.21;
    const std::vector<double> there =
        calibrationreader_test::Cct(calibrationreader_test::Helmert(tx, ty, tz, rx, ry, rz, 1 + ppm / 1e6), x, y, z);
    ASSERT_EQ(there.size(), 3u);
    EXPECT_GT(std::fabs(there[0] - x), 1.0);
    const std::vector<double> back = calibrationreader_test::Cct(
        calibrationreader_test::Helmert(p.geo.DatumTranslationX(), p.geo.DatumTranslationY(), p.geo.DatumTranslationZ(),
                                        p.geo.DatumRotationX(), p.geo.DatumRotationY(), p.geo.DatumRotationZ(),
                                        p.geo.DatumScaleFactor()),
        there[0], there[1], there[2]);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NEAR(back[0], x, 0.001);
    EXPECT_NEAR(back[1], y, 0.001);
    EXPECT_NEAR(back[2], z, 0.001);
}

TEST_F(CalibrationReaderTest, OtherDatumMethodsAndTheEllipsoidCheck)
{
    {
        Pass p;
        tSDRRecordCode49 r;
        r.digit1 = 3;
        r.distance1 = 6378137.0;
        r.value1 = 298.257223563;
        r.angle1 = r.angle2 = r.angle3 = 1.0;
        r.distance2 = 1.5;
        r.distance3 = -2.5;
        r.distance4 = kNullDouble;
        r.value2 = 5;
        p.reader->OnRecord49(r);
        EXPECT_EQ(p.geo.DatumMethodID(), tTolvarGeoParameters::dmMolodensky);
        EXPECT_EQ(p.geo.DatumTranslationX(), -1.5);
        EXPECT_EQ(p.geo.DatumTranslationY(), 2.5);
        EXPECT_TRUE(IsNullDouble(p.geo.DatumTranslationZ()));
        EXPECT_EQ(p.geo.DatumRotationX(), 0.0);
        EXPECT_EQ(p.geo.DatumScaleFactor(), 1.0);
    }
    for (int method : {1, 4}) {
        Pass p;
        tSDRRecordCode49 r;
        r.digit1 = static_cast<std::int8_t>(method);
        r.distance1 = 6377397.155;
        r.value1 = 299.1528128;
        r.distance2 = 100;
        p.reader->OnRecord49(r);
        EXPECT_EQ(p.geo.DatumMethodID(), tTolvarGeoParameters::dmNone);
        EXPECT_EQ(p.geo.DatumTranslationX(), 0.0);
        EXPECT_EQ(p.geo.DatumScaleFactor(), 1.0);
        p.geo.EllipsoidSemiMajorAxis(6377397.155);
        p.geo.EllipsoidSemiMinorAxis(6356078.963);
        ASSERT_TRUE(p.reader->Open(Write("m.sdr", "00NMSDR33 V04-04.00 0001Test header     111111\r\n")));
        p.reader->Close();
        EXPECT_TRUE(p.reporter.Lines().empty()) << p.reporter.Text();
    }
    {
        // A method 2 record of zeros keeps the default names.
        Pass p;
        tSDRRecordCode49 r;
        r.digit1 = 2;
        r.distance1 = 6378137.0;
        r.value1 = 298.257223563;
        r.angle1 = r.angle2 = r.angle3 = calibrationreader_test::kPi / 2;
        r.distance2 = r.distance3 = r.distance4 = 0.0;
        r.value2 = 0.0;
        p.reader->OnRecord49(r);
        EXPECT_EQ(p.geo.DatumName(), LoadStr(50451));
        EXPECT_EQ(p.geo.EllipsoidName(), LoadStr(50451));
    }
    struct Case {
        const char* what;
        double semiMajor;
        double inverseFlattening;
        int warning; // 0 none
    };
    const tEllipsoid bessel(6377397.155, 299.1528128, eptInverseFlattening);
    const std::vector<Case> cases = {
        {"job ellipsoid is the projection's", 6377397.155, 299.1528128, 938},
        {"job ellipsoid is another", 6378388.0, 297.0, 936},
        {"job ellipsoid is WGS-84", 6378137.0, 298.257223563, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pass p;
        p.geo.EllipsoidSemiMajorAxis(6377397.155);
        p.geo.EllipsoidSemiMinorAxis(bessel.SemiMinorAxis());
        tSDRRecordCode49 r;
        r.digit1 = 3;
        r.distance1 = c.semiMajor;
        r.value1 = c.inverseFlattening;
        r.distance2 = r.distance3 = r.distance4 = 1.0;
        p.reader->OnRecord49(r);
        ASSERT_TRUE(p.reader->Open(Write("e.sdr", "00NMSDR33 V04-04.00 0001Test header     111111\r\n")));
        p.reader->Close();
        p.reader->Close(); // runs once
        const int warnings = p.reporter.Count(tImportReporter::WarningLine);
        if (c.warning == 0) {
            EXPECT_EQ(warnings, 0) << p.reporter.Text();
            continue;
        }
        ASSERT_EQ(warnings, 1) << p.reporter.Text();
        EXPECT_EQ(p.reporter.Lines().back().text, LoadStr(static_cast<unsigned>(c.warning)));
        if (c.warning == 938) {
            EXPECT_EQ(p.geo.EllipsoidSemiMajorAxis(), 6378137.0);
            EXPECT_NEAR(p.geo.EllipsoidSemiMinorAxis(), 6356752.314, 0.001);
            EXPECT_EQ(p.geo.ProjectionKey(), "");
        } else {
            EXPECT_EQ(p.geo.EllipsoidSemiMajorAxis(), 6377397.155);
        }
    }
}

TEST_F(CalibrationReaderTest, EllipsoidRecord)
{
    Pass p;
    tSDRRecordCode65 r;
    r.distance1 = 6377397.155;
    r.value1 = 299.1528128;
    p.reader->OnRecord65(r);
    EXPECT_EQ(p.geo.EllipsoidSemiMajorAxis(), 6377397.155);
    EXPECT_NEAR(p.geo.EllipsoidSemiMinorAxis(), 6356078.963, 0.0005);
    EXPECT_TRUE(p.reporter.Lines().empty());

    r.distance1 = 1000.0;
    r.value1 = 0.5; // flattening 2: no positive semi-minor axis
    p.reader->OnRecord65(r);
    const tTolvarGeoParameters project = Projection()->GeoParameters();
    EXPECT_EQ(p.geo.EllipsoidSemiMajorAxis(), project.EllipsoidSemiMajorAxis());
    EXPECT_EQ(p.geo.EllipsoidSemiMinorAxis(), project.EllipsoidSemiMinorAxis());
    ASSERT_EQ(p.reporter.Lines().size(), 1u);
    EXPECT_EQ(p.reporter.Lines()[0].text, LoadStr(50398));

    r.value1 = kNullDouble;
    p.geo.EllipsoidSemiMajorAxis(1.0);
    p.reader->OnRecord65(r);
    EXPECT_EQ(p.geo.EllipsoidSemiMajorAxis(), 1.0);
}

TEST_F(CalibrationReaderTest, SiteAdjustmentWithSouthIncreasingAzimuths)
{
    Pass p;
    tSDRRecordCode78 azimuths;
    azimuths.digit1 = 2; // increases south and west
    azimuths.choice1 = 1;
    p.reader->OnRecord78(azimuths);
    EXPECT_EQ(p.geo.AziParameters().IncreasesSouth(), 1);
    EXPECT_EQ(p.geo.AziParameters().IncreasesWest(), 1);
    EXPECT_EQ(p.geo.AziParameters().SouthAzimuth(), 1);

    tSDRRecordCode50 h;
    h.distance1 = 1000.0;
    h.distance2 = 2000.0;
    h.distance3 = 1.5;
    h.distance4 = -2.5;
    h.angle1 = calibrationreader_test::kPi / 2 - 0.001;
    h.value1 = 1.0002;
    p.reader->OnRecord50(h);
    tSDRRecordCode63 v;
    v.digit1 = 1;
    v.distance1 = 1100.0;
    v.distance2 = 2100.0;
    v.distance3 = 0.25;
    v.value1 = 1e-5;
    v.value2 = -2e-5;
    p.reader->OnRecord63(v);
    ASSERT_TRUE(p.reader->Adjustments().horizontalValid);
    ASSERT_TRUE(p.reader->Adjustments().verticalValid);
    ASSERT_TRUE(p.reader->Open(Write("s.sdr", "00NMSDR33 V04-04.00 0001Test header     111111\r\n")));
    p.reader->Close();

    tNEE origin(1000.0, 2000.0, kNullDouble);
    tNEE translation(1.5, -2.5, kNullDouble);
    tNEE heightOrigin(1100.0, 2100.0, kNullDouble);
    tNEE slopes(1e-5, -2e-5, kNullDouble);
    tTolvarWorldTransformer::NormaliseNEE(p.geo, origin);
    tTolvarWorldTransformer::OrientateDeltaNEE(p.geo, translation);
    tTolvarWorldTransformer::NormaliseNEE(p.geo, heightOrigin);
    tTolvarWorldTransformer::OrientateDeltaNEE(p.geo, slopes);
    EXPECT_EQ(translation.North(), -1.5);
    EXPECT_EQ(translation.East(), 2.5);
    EXPECT_EQ(p.site.PlaneOriginNorthing(), origin.North());
    EXPECT_EQ(p.site.PlaneOriginEasting(), origin.East());
    EXPECT_EQ(p.site.PlaneTranslationNorth(), translation.North());
    EXPECT_EQ(p.site.PlaneTranslationEast(), translation.East());
    EXPECT_NEAR(p.site.PlaneRotationAboutOrigin(), 0.001, 1e-15);
    EXPECT_EQ(p.site.PlaneScaleFactor(), 1.0002);
    EXPECT_EQ(p.site.HeightOriginNorthing(), heightOrigin.North());
    EXPECT_EQ(p.site.HeightOriginEasting(), heightOrigin.East());
    EXPECT_EQ(p.site.HeightHeightAboveOrigin(), 0.25);
    EXPECT_EQ(p.site.HeightUnitSlopeNorth(), slopes.North());
    EXPECT_EQ(p.site.HeightUnitSlopeEast(), slopes.East());
    EXPECT_TRUE(p.reporter.Lines().empty()) << p.reporter.Text();
}

TEST_F(CalibrationReaderTest, UnusableVerticalRecordsAndTheAllNinesSlope)
{
    Pass p;
    tSDRRecordCode63 usable;
    usable.digit1 = 1;
    usable.distance1 = usable.distance2 = usable.distance3 = 1.0;
    usable.value1 = usable.value2 = 0.0;
    p.reader->OnRecord63(usable);
    EXPECT_TRUE(p.reader->Adjustments().verticalValid);
    tSDRRecordCode63 zeros;
    zeros.digit1 = 2;
    zeros.distance1 = zeros.distance2 = zeros.distance3 = 0.0;
    zeros.value1 = zeros.value2 = 0.0;
    p.reader->OnRecord63(zeros);
    EXPECT_FALSE(p.reader->Adjustments().verticalValid);

    // The all-nines slope read from a file: error at its line, slope 0.
    Pass q;
    const std::string job = "00NMSDR33 V04-04.00 0001Test header     111111\r\n"
                            "13NTfirst note\r\n"
                            "63NM1             100             200            10.59999999999999999            0.25\r\n";
    ASSERT_TRUE(q.reader->Open(Write("nines.sdr", job)));
    q.reader->ReadAll();
    ASSERT_TRUE(q.reader->Adjustments().verticalValid);
    q.reader->Close();
    ASSERT_EQ(q.reporter.Count(tImportReporter::ErrorLine), 1) << q.reporter.Text();
    EXPECT_EQ(q.reporter.Lines()[0].text, LoadStr(59399));
    EXPECT_EQ(q.reporter.Lines()[0].line, 3);
    EXPECT_EQ(q.reporter.Lines()[0].column, 63);
    EXPECT_EQ(q.site.HeightUnitSlopeNorth() * (q.geo.AziParameters().IncreasesSouth() ? -1 : 1), 0.0);
    EXPECT_NEAR(std::fabs(q.site.HeightUnitSlopeEast()), 0.25, 1e-12);
}

TEST_F(CalibrationReaderTest, DataDictionaryQuestion)
{
    struct Case {
        const char* what;
        const char* name;
        int storedChecksum;
        int answer; // 0: no question expected
        int choice;
    };
    const std::vector<Case> cases = {
        {"same checksum", "codes.fxl", 4711, 0, 0},
        {"different, yes", "codes.fxl", 1, IDYES, 0},
        {"different, no", "codes.fxl", 1, IDNO, 1},
        {"different, cancel", "codes.fxl", 1, IDCANCEL, 2},
        {"no dictionary", "", 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tProjCfg::Put("Data Dictionary", "DDFName", c.name));
        ASSERT_TRUE(tProjCfg::Put("Data Dictionary", "DDFCheckSum", c.storedChecksum));
        CScriptedPrompter prompter;
        if (c.answer) prompter.Answer(c.answer);
        CPrompterScope scope(prompter);
        Pass p;
        tSDRRecordCode95 r;
        r.choice1 = 1;
        r.number1 = 4711;
        p.reader->OnRecord95(r);
        EXPECT_EQ(p.dictionaryChoice, c.choice);
        ASSERT_EQ(prompter.Prompts().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(std::string(prompter.Prompts()[0].text), LoadStr(1521));
            EXPECT_EQ(prompter.Prompts()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
        }
    }
}

TEST_F(CalibrationReaderTest, NotesJobNameAndSiteRecords)
{
    Pass p;
    tSDRRecordCode13 note;
    note.subCode = "NT";
    note.text = "Vertical adjustment GEOID12B   ";
    p.reader->OnRecord13(note);
    EXPECT_EQ(p.reader->GeoidModelName(), "GEOID12B");
    note.text = "Vertical adjustment No vertical adjustment installed";
    p.reader->OnRecord13(note);
    EXPECT_EQ(p.reader->GeoidModelName(), "");
    note.subCode = "NA";
    for (const auto& [text, south, increasesSouth, increasesWest] :
         std::vector<std::tuple<const char*, int, int, int>>{{" 2 ", 1, 1, 1}, {"3", 1, 0, 0}, {"x", 0, 0, 0}}) {
        note.text = text;
        p.reader->OnRecord13(note);
        EXPECT_EQ(p.geo.AziParameters().SouthAzimuth(), south) << text;
        EXPECT_EQ(p.geo.AziParameters().IncreasesSouth(), increasesSouth) << text;
        EXPECT_EQ(p.geo.AziParameters().IncreasesWest(), increasesWest) << text;
    }

    tSDRRecordCodeD5 site;
    site.angle1 = 0.6;
    site.angle2 = 0.2;
    site.distance1 = 55.0;
    p.reader->OnRecordD5(site);
    EXPECT_EQ(p.geo.SiteLocationLatitude(), 0.6);
    EXPECT_EQ(p.geo.SiteLocationHeight(), 55.0);
    EXPECT_EQ(p.geo.GroundCoordinatesScaleFactor(), 1.0);
    EXPECT_EQ(p.geo.GroundCoordinatesFalseNorthingOffset(), 0.0);
    EXPECT_EQ(p.geo.GroundCoordinatesFalseEastingOffset(), 0.0);
    tSDRRecordCodeD4 d4;
    d4.digit1 = 3;
    d4.distance1 = 77.0;
    p.reader->OnRecordD4(d4);
    EXPECT_EQ(p.geo.SiteLocationHeight(), 77.0);
    EXPECT_EQ(p.geo.AziParameters().IncreasesWest(), 1);

    // The job name: the path without a usable 10 record, quote characters removed either way.
    Pass q;
    const std::string path = Write("it's \"a\" job.sdr", "00NMSDR33 V04-04.00 0001Test header     111111\r\n");
    ASSERT_TRUE(q.reader->Open(path));
    std::string expected;
    for (char ch : path)
        if (ch != '\'' && ch != '"') expected += ch;
    EXPECT_EQ(q.reader->JobName().str(), expected);
    tSDRRecordCode10 blank;
    blank.jobName = "    ";
    q.reader->OnRecord10(blank);
    EXPECT_EQ(q.reader->JobName().str(), expected);
    tSDRRecordCode10 named;
    named.jobName = "O'Hara \"J\"";
    q.reader->OnRecord10(named);
    EXPECT_EQ(q.reader->JobName(), "OHara J");
    q.reader->Close();
}

TEST_F(CalibrationReaderTest, LocationPointsAntennasAndPairs)
{
    Pass p;
    tSDRRecordCode69 grid;
    grid.pointId.name = "G1";
    grid.north = 100.0;
    grid.east = 200.0;
    grid.elevation = 5.0;
    grid.digit2 = 7; // deleted class
    p.reader->OnRecord69(grid, p.stakeOut);
    EXPECT_TRUE(IsNullDouble(p.firstNEE.North()));
    grid.digit2 = 1;
    p.reader->OnRecord69(grid, p.stakeOut);
    EXPECT_FALSE(IsNullDouble(p.firstNEE.North()));
    EXPECT_EQ(p.firstName, "G1");

    tSDRRecordCode66 geo;
    geo.pointId.name = "L1";
    geo.angle1 = 0.7;
    geo.angle2 = 0.3;
    geo.distance1 = kNullDouble;
    geo.digit2 = 1;
    tSDRRecordCode66 complete = geo;
    complete.pointId.name = "L2";
    complete.distance1 = 12.0;
    p.reader->OnRecord66(geo, nullptr, nullptr, nullptr, p.stakeOut);
    EXPECT_EQ(p.firstName, "G1");
    p.reader->OnRecord66(complete, nullptr, nullptr, nullptr, p.stakeOut);
    EXPECT_EQ(p.firstName, "L2");
    EXPECT_TRUE(IsNullDouble(p.firstNEE.North()));
    EXPECT_EQ(p.firstLLH, tLLH(0.7, 0.3, 12.0));
    complete.pointId.name = "L3";
    p.reader->OnRecord66(complete, nullptr, nullptr, nullptr, p.stakeOut);
    p.reader->OnRecord69(grid, p.stakeOut);
    EXPECT_EQ(p.firstName, "L2");

    tSDRRecordCode73 antenna;
    antenna.pointId.name = "A1";
    p.reader->OnRecord73(antenna);
    antenna.pointId.name = "A2";
    p.reader->OnRecord73(antenna);
    ASSERT_EQ(p.antennas.GetSize(), 2);
    EXPECT_EQ(p.antennas[1], "A2");

    // Two calibration blocks: the second replaces the first; use digit 0 gives -1.
    tSDRRecordCodeB1 b1;
    b1.fromId.name = "L1";
    b1.toId.name = "C1";
    b1.digit1 = 3;
    tSDRRecordCode50 adjustment;
    p.reader->OnRecord50(adjustment);
    p.reader->OnRecordB1(b1);
    b1.fromId.name = "L2";
    b1.toId.name = "C2";
    p.reader->OnRecordB1(b1);
    ASSERT_EQ(p.pairs.size(), 2u);
    tSDRRecordCode49 datum;
    datum.digit1 = 1;
    p.reader->OnRecord49(datum);
    b1.fromId.name = "L9";
    b1.toId.name = "C9";
    b1.digit1 = 0;
    b1.fromId.number = 44;
    p.reader->OnRecordB1(b1);
    ASSERT_EQ(p.pairs.size(), 1u);
    EXPECT_EQ(p.pairs[0].firstPoint.name, "L9");
    EXPECT_EQ(p.pairs[0].firstPoint.number, -1);
    EXPECT_EQ(p.pairs[0].secondPoint.name, "C9");
    EXPECT_EQ(p.pairs[0].useCode, -1);
}

TEST_F(CalibrationReaderTest, CancelledRounds)
{
    Pass p;
    auto observe = [&](const char* to, int line, int digit = 1) {
        tSDRReaderState::Global().lineNumber = line;
        tSDRRecordCodeD9 d9;
        d9.toId.name = to;
        d9.digit1 = static_cast<std::int8_t>(digit);
        p.reader->OnRecordD9(d9, p.stakeOut);
    };
    observe("P1", 10);
    observe("P2", 11);
    observe("P1", 12);
    observe("P1", 13, 7); // deleted class: not listed
    tSDRRecordCodeC4 c4;
    c4.pointId.name = "P1";
    p.reader->OnRecordC4(c4, p.stakeOut);
    EXPECT_EQ(p.cancelled.Count(), 2);
    EXPECT_TRUE(p.cancelled.Contains(10));
    EXPECT_TRUE(p.cancelled.Contains(12));
    EXPECT_FALSE(p.cancelled.Contains(11));

    tSDRRecordCode02 station;
    station.pointId.name = "S2";
    p.reader->OnRecord02(station);
    c4.pointId.name = "P2";
    p.reader->OnRecordC4(c4, p.stakeOut);
    EXPECT_EQ(p.cancelled.Count(), 2);

    observe("P3", 20);
    tSDRRecordCode13 rounds;
    rounds.subCode = "SN";
    rounds.text = "Start of Rounds";
    p.reader->OnRecord13(rounds);
    EXPECT_EQ(p.reader->RoundsList().GetCount(), 0);

    // A 09 record is promoted to a rounds observation of class 1.
    tSDRRecordCode09 old;
    old.toId.name = "P4";
    tSDRReaderState::Global().lineNumber = 30;
    p.reader->OnRecord09(old, p.stakeOut);
    EXPECT_EQ(p.reader->RoundsList().GetCount(), 1);
    tSDRRecordCodeE0 e0;
    p.reader->OnRecordE0(e0);
    EXPECT_EQ(p.reader->RoundsList().GetCount(), 0);
}

TEST(CalibrationReaderClasses, AcceptsClass)
{
    // Deleted forms of the classes are refused; everything else, 0 and above 16 included, accepted.
    tTolvarGeoParameters geo;
    tSDRRecordCodeC8 system;
    tTolvarSiteAdjustmentParameters site;
    tLLH llh;
    tNEE nee;
    tString name;
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    std::int32_t choice = 0;
    tSDRCalibrationReader reader(geo, system, site, llh, nee, name, antennas, pairs, nullptr, choice, nullptr);
    for (int digit = -1; digit <= 20; ++digit) {
        const bool refused = (digit >= 6 && digit <= 10) || (digit >= 14 && digit <= 16);
        EXPECT_EQ(reader.AcceptsClass(static_cast<std::int8_t>(digit)), !refused) << digit;
    }
}

namespace calibrationreader_test {

std::string Left(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }
std::string Right(const std::string& text, size_t width = 16) { return std::string(width - text.size(), ' ') + text; }

} // namespace calibrationreader_test

TEST_F(CalibrationReaderTest, ShortJobReadWhole)
{
    using calibrationreader_test::Left;
    using calibrationreader_test::Right;
    const std::vector<std::string> lines = {
        "00NMSDR33 V04-04.00 0001Test header     111111",
        "10NM" + Left("O'NEIL \"B\"", 16) + "111111",
        "02NM" + Left("S1", 16) + Right("1000") + Right("2000") + Right("100") + Right("1.5") + Left("STN", 16),
        "09F1" + Left("S1", 16) + Left("T1", 16) + Right("25.5") + Right("90.0") + Right("10.0") + Left("A", 16),
        "09F1" + Left("S1", 16) + Left("T2", 16) + Right("25.5") + Right("90.0") + Right("10.0") + Left("A", 16),
        "09F1" + Left("S1", 16) + Left("T1", 16) + Right("25.5") + Right("90.0") + Right("10.0") + Left("A", 16),
        "C4NM" + Left("T1", 16),
        "66NM" + Left("L1", 16) + Right("-33.5") + Right("151.25") + Right("58.0") + Left("GPS", 16) + "31",
        "73NM" + Left("A1", 16),
        "49NM1" + Right("6378137.0") + Right("298.257223563"),
        "B1NM" + Left("L1", 16) + Left("C1", 16) + "3",
        "13NA2",
    };
    std::string job;
    for (const std::string& line : lines) job += line + "\r\n";
    Pass p;
    ASSERT_TRUE(p.reader->Open(Write("whole.sdr", job)));
    ASSERT_TRUE(p.reader->ReadAll());
    EXPECT_EQ(p.reader->JobName().str().substr(0, 8), "ONEIL B");
    p.reader->Close();

    EXPECT_EQ(p.firstName, "L1");
    EXPECT_TRUE(IsNullDouble(p.firstNEE.North()));
    EXPECT_NEAR(p.firstLLH.Latitude(), -33.5 * calibrationreader_test::kPi / 180, 1e-12);
    EXPECT_NEAR(p.firstLLH.Longitude(), 151.25 * calibrationreader_test::kPi / 180, 1e-12);
    EXPECT_EQ(p.firstLLH.Height(), 58.0);
    EXPECT_EQ(p.cancelled.Count(), 2);
    // The observations of T1 are on lines 4 and 6: the line the base reads ahead, to look for
    // stake-out records, is not counted until it is read as a record.
    EXPECT_TRUE(p.cancelled.Contains(4));
    EXPECT_TRUE(p.cancelled.Contains(6));
    ASSERT_EQ(p.antennas.GetSize(), 1);
    EXPECT_EQ(p.antennas[0], "A1");
    ASSERT_EQ(p.pairs.size(), 1u);
    EXPECT_EQ(p.pairs[0].firstPoint.name, "L1");
    EXPECT_EQ(p.pairs[0].secondPoint.name, "C1");
    EXPECT_EQ(p.pairs[0].useCode, 2);
    EXPECT_EQ(p.geo.DatumMethodID(), tTolvarGeoParameters::dmNone);
    EXPECT_EQ(p.geo.DatumKey(), "");
    EXPECT_EQ(p.geo.ProjectionKey(), "##phthisic##");
    EXPECT_EQ(p.geo.AziParameters().IncreasesSouth(), 1);
    EXPECT_EQ(p.geo.AziParameters().SouthAzimuth(), 1);
    EXPECT_TRUE(p.reporter.Lines().empty()) << p.reporter.Text();
}

TEST_F(CalibrationReaderTest, PlainSystemNeverReachesTheModelSelection)
{
    // Without the coordinate system database's driver, reaching the model selection with a model
    // name is a failed automation call: the plain job must not get there, a projected one does.
    IDispatch* const driver = KodrinClient::TheVornaInterface();
    KodrinClient::SetVornaInterface(nullptr);
    const std::string header = "00NMSDR33 V04-04.00 0001Test header     111111\r\n";
    const std::string note = "13NTVertical adjustment EGM GEOID\r\n";
    {
        Pass p;
        ASSERT_TRUE(p.reader->Open(Write("plain.sdr", header + "D0NM1\r\n" + note)));
        EXPECT_NO_THROW(p.reader->ReadAll());
        EXPECT_EQ(p.geo.ProjectionID(), 21);
        EXPECT_EQ(p.geo.ProjectionScaleFactor(), 1.0);
        EXPECT_EQ(p.reader->GeoidModelName(), "EGM GEOID");
        EXPECT_NO_THROW(p.reader->Close());
    }
    {
        Pass p;
        ASSERT_TRUE(p.reader->Open(Write("projected.sdr", header + "D0NM4\r\n" + note)));
        // ReadAll closes the file through Close, which does the finishing work.
        EXPECT_ANY_THROW(p.reader->ReadAll());
        EXPECT_EQ(p.geo.ProjectionID(), 6);
        EXPECT_NO_THROW(p.reader->Close()); // once only
    }
    KodrinClient::SetVornaInterface(driver);
}

TEST_F(CalibrationReaderTest, ModelNamesSystemRecordAndUnsupportedVersion)
{
    Pass p;
    tSDRRecordCode74 datumModel;
    datumModel.text1 = "NADCON";
    p.reader->OnRecord74(datumModel);
    EXPECT_EQ(p.geo.DatumKey(), "");
    EXPECT_EQ(p.reader->DatumModelName(), "NADCON");
    tSDRRecordCode49 datum;
    datum.digit1 = 1;
    p.reader->OnRecord49(datum);
    EXPECT_EQ(p.reader->DatumModelName(), "");

    // 81: a vertical adjustment, and the geoid model for types 2 and 3 only.
    for (const auto& [type, model] : std::vector<std::pair<int, const char*>>{{2, "GEOID18"}, {3, "GEOID18"}, {1, ""}}) {
        tSDRRecordCode81 r;
        r.digit1 = static_cast<std::int8_t>(type);
        r.distance1 = r.distance2 = r.distance3 = 1.0;
        r.value1 = r.value2 = 0.5;
        r.text1 = "GEOID18";
        p.reader->OnRecord81(r);
        EXPECT_EQ(p.reader->GeoidModelName(), model) << type;
        EXPECT_TRUE(p.reader->Adjustments().verticalValid);
        EXPECT_EQ(p.reader->Adjustments().vertical.value2, 0.5);
    }

    tSDRRecordCodeD8 shift;
    shift.text1 = "Shift grid";
    p.reader->OnRecordD8(shift);
    EXPECT_EQ(p.geo.ProjectionShiftGridDesc(), "Shift grid");
    tSDRRecordCodeC8 system;
    system.subCode = "NM";
    system.digit1 = 2;
    system.text1 = "System";
    system.text2 = "Zone";
    system.text3 = "Datum";
    p.reader->OnRecordC8(system);
    EXPECT_EQ(p.system.digit1, 2);
    EXPECT_EQ(p.system.text2, "Zone");
    EXPECT_EQ(p.system.subCode, "NM");

    Pass q;
    ASSERT_TRUE(q.reader->Open(Write("v.sdr", "00NMOV V99-99       0001Header          111111\r\n")));
    q.reader->ReadAll();
    q.reader->Close();
    ASSERT_GE(q.reporter.Count(tImportReporter::ErrorLine), 1) << q.reporter.Text();
    EXPECT_NE(q.reporter.Lines()[0].text.find("OV V99-99"), std::string::npos) << q.reporter.Text();
}
