// The projection records of an export, turned into PROJ definitions, give the grid coordinates
// that the project's own coordinate system gives (cs2cs, 1 mm); and the reversed datum
// parameters of a "49" record undo the original transformation (cct, 1 mm).
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/dcimport/tests/DCTestSupport.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace sdroracle_test {

constexpr double kDeg = M_PI / 180;

// Keeps copies of the projection, ellipsoid and datum records it is given.
class tKeepingWriter : public tSDRFileWriter {
public:
    tKeepingWriter() : tSDRFileWriter(0) {}
    int Open(const tString&) override { return 1; }
    int Close() override { return 1; }
    int WriteRecord(tSDR_BaseRecord* r) override
    {
        if (auto* p = dynamic_cast<tSDRRecordCode64*>(r)) r64 = std::make_unique<tSDRRecordCode64>(*p);
        if (auto* p = dynamic_cast<tSDRRecordCodeD0*>(r)) rD0 = std::make_unique<tSDRRecordCodeD0>(*p);
        if (auto* p = dynamic_cast<tSDRRecordCode65*>(r)) r65 = std::make_unique<tSDRRecordCode65>(*p);
        if (auto* p = dynamic_cast<tSDRRecordCode49*>(r)) r49 = std::make_unique<tSDRRecordCode49>(*p);
        return 1;
    }
    std::unique_ptr<tSDRRecordCode64> r64;
    std::unique_ptr<tSDRRecordCodeD0> rD0;
    std::unique_ptr<tSDRRecordCode65> r65;
    std::unique_ptr<tSDRRecordCode49> r49;
};

std::string Deg(double radians)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.12f", radians / kDeg);
    return b;
}

std::string Num(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.10f", v);
    return b;
}

// The PROJ definition of the records, built from the record fields alone.
std::string ProjString(const tKeepingWriter& w)
{
    std::string s;
    const std::string ellipsoid = " +a=" + Num(w.r65->distance1) + " +rf=" + Num(w.r65->value1);
    if (w.rD0) {
        const tSDRRecordCodeD0& r = *w.rD0;
        // Oblique Mercator about its centre, the azimuth of the centre line at the centre. An
        // unrectified grid keeps the skew axes: the distance along the centre line is the
        // northing, the distance across it the easting (PROJ's x and y, swapped by the caller).
        s = "+proj=omerc +lat_0=" + Deg(r.angle1) + " +lonc=" + Deg(r.angle2) + " +alpha=" + Deg(r.angle3) +
            " +k_0=" + Num(r.value1);
        if (r.choice1 == 0)
            s += " +no_rot +x_0=" + Num(r.distance2) + " +y_0=" + Num(r.distance3);
        else
            s += " +x_0=" + Num(r.distance3) + " +y_0=" + Num(r.distance2);
        if (r.digit2 == 1) s += " +no_uoff";
        return s + ellipsoid;
    }
    const tSDRRecordCode64& r = *w.r64;
    const std::string origin = " +lat_0=" + Deg(r.angle1) + " +lon_0=" + Deg(r.angle2) + " +x_0=" + Num(r.distance3) +
                               " +y_0=" + Num(r.distance2);
    switch (r.digit1) {
    case 3: s = "+proj=tmerc" + origin + " +k_0=" + Num(r.value1); break;
    case 5: s = "+proj=lcc +lat_1=" + Deg(r.angle1) + origin + " +k_0=" + Num(r.value1); break;
    case 6: s = "+proj=lcc +lat_1=" + Deg(r.angle3) + " +lat_2=" + Deg(r.angle4) + origin; break;
    case 9: s = "+proj=cass" + origin; break;
    case 10: s = "+proj=stere" + origin + " +k_0=" + Num(r.value1); break;
    default: return "";
    }
    return s + ellipsoid;
}

std::string RunTool(const std::string& command, const std::string& input)
{
    const std::string full = "printf '" + input + "' | " + command + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(full.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

tTolvarGeoParameters Base()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Oracle");
    p.ZoneName("Zone");
    p.DatumName("WGS 1984");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionCentralLatitude(46 * kDeg);
    p.ProjectionCentralLongitude(8 * kDeg);
    p.ProjectionFalseNorthing(200000.0);
    p.ProjectionFalseEasting(600000.0);
    p.ProjectionScaleFactor(0.9999);
    return p;
}

class ProjectionOracle : public dcimport_testing::DCReaderTest {
protected:
    void SetUp() override
    {
        DCReaderTest::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tSDRExporter::InstallVersions();
    }
};

TEST_F(ProjectionOracle, ProjectionRecordsGiveTheProjectsGridCoordinates)
{
    struct Case {
        const char* name;
        int projection;
        const char* version;
    } cases[] = {
        {"transverse Mercator", 21, "OV V10-70"},
        {"Lambert, one parallel", 4, "OV V10-70"},
        {"Lambert, two parallels", 5, "OV V10-70"},
        {"Cassini", 2, "OV V10-70"},
        {"oblique stereographic", 12, "OV V10-70"},
        {"oblique Mercator", 9, "OV V10-70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tTolvarGeoParameters p = Base();
        p.ProjectionID(c.projection);
        if (c.projection == 5) p.ProjectionParallels(45 * kDeg, 47.5 * kDeg);
        if (c.projection == 9) p.ProjectionAzimuth(32 * kDeg);
        // Cassini has no scale factor in PROJ's form.
        if (c.projection == 2) p.ProjectionScaleFactor(1.0);
        tTolvarWorldTransformer transformer;
        ASSERT_EQ(transformer.Create(p), 1);
        tKeepingWriter writer;
        tSDRExporter exporter("unused.dc", "ORACLE", c.version, 3, 0, &transformer, &writer, 1);
        ASSERT_EQ(exporter.Export(), 1);
        ASSERT_TRUE(writer.r65);
        const std::string definition = ProjString(writer);
        ASSERT_FALSE(definition.empty());
        std::string input;
        std::vector<tNEE> expected;
        for (int i = 0; i < 10; ++i) {
            const double lat = 46 + (i % 5 - 2) * 0.3, lon = 8 + (i / 5 * 2 - 1) * 0.4 + i * 0.05;
            tTolvarWorldCoord coord(&transformer);
            coord.AsWGS(tLLH(lat * kDeg, lon * kDeg, 0.0), kNullDouble);
            expected.push_back(coord.AsNEE());
            input += Num(lon) + " " + Num(lat) + " 0\\n";
        }
        const std::string out =
            RunTool("cs2cs -f %.4f +proj=longlat +ellps=WGS84 +to " + definition, input);
        std::istringstream lines(out);
        for (int i = 0; i < 10; ++i) {
            double x = 0, y = 0, z = 0;
            ASSERT_TRUE(lines >> x >> y >> z) << definition << "\n" << out;
            if (writer.rD0 && writer.rD0->choice1 == 0) std::swap(x, y);
            EXPECT_NEAR(x, expected[i].East(), 0.001) << definition;
            EXPECT_NEAR(y, expected[i].North(), 0.001) << definition;
        }
    }
}

TEST_F(ProjectionOracle, ReversedDatumParametersUndoTheOriginal)
{
    tTolvarGeoParameters p = Base();
    p.ProjectionID(21);
    p.DatumMethodID(static_cast<tTolvarGeoParameters::tDatumMethodID>(4));
    const double tx = 674.374, ty = 15.056, tz = 405.346;
    const double rx = 1.2e-5, ry = -0.7e-5, rz = 2.1e-5, scale = 1 + 5.6e-6;
    p.DatumTranslationX(tx);
    p.DatumTranslationY(ty);
    p.DatumTranslationZ(tz);
    p.DatumRotationX(rx);
    p.DatumRotationY(ry);
    p.DatumRotationZ(rz);
    p.DatumScaleFactor(scale);
    tTolvarGeoParameters plain = Base();
    plain.ProjectionID(21);
    tTolvarWorldTransformer transformer;
    ASSERT_EQ(transformer.Create(plain), 1);
    tKeepingWriter writer;
    tSDRExporter exporter("unused.dc", "ORACLE", "OV V10-70", 3, 0, &transformer, &writer, 1, &p);
    ASSERT_EQ(exporter.Export(), 1);
    ASSERT_TRUE(writer.r49);
    const tSDRRecordCode49& r = *writer.r49;
    EXPECT_EQ(r.digit1, 2);
    const auto arcsec = [](double radians) { return Num(radians / kDeg * 3600); };
    const std::string forward = "+proj=helmert +convention=coordinate_frame +exact +x=" + Num(tx) + " +y=" + Num(ty) +
                                " +z=" + Num(tz) + " +rx=" + arcsec(rx) + " +ry=" + arcsec(ry) + " +rz=" + arcsec(rz) +
                                " +s=" + Num((scale - 1) * 1e6);
    const std::string reverse = "+proj=helmert +convention=coordinate_frame +exact +x=" + Num(r.distance2) +
                                " +y=" + Num(r.distance3) + " +z=" + Num(r.distance4) + " +rx=" + arcsec(r.angle1) +
                                " +ry=" + arcsec(r.angle2) + " +rz=" + arcsec(r.angle3) + " +s=" + Num(r.value2);
    const std::string out = RunTool("cct -d 4 +proj=pipeline +step " + forward + " +step " + reverse,
                                "4201000 650000 4740000\\n3900000 -120000 5020000\\n");
    // The forward step alone moves the points by hundreds of metres.
    EXPECT_EQ(RunTool("cct -d 4 " + forward, "4201000 650000 4740000\\n").find("4201000.0000"), std::string::npos);
    std::istringstream lines(out);
    for (const auto& [x0, y0, z0] : {std::tuple{4201000.0, 650000.0, 4740000.0}, std::tuple{3900000.0, -120000.0, 5020000.0}}) {
        double x = 0, y = 0, z = 0;
        std::string time;
        ASSERT_TRUE(lines >> x >> y >> z >> time) << out;
        EXPECT_NEAR(x, x0, 0.001) << out;
        EXPECT_NEAR(y, y0, 0.001) << out;
        EXPECT_NEAR(z, z0, 0.001) << out;
    }
}

}  // namespace sdroracle_test
