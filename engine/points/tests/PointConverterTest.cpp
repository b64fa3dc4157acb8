// The point converter: conversions against cs2cs, the paths and heights, the datum equivalence,
// packets of every table with positions or azimuths, and azimuths against GeographicLib's
// meridian convergence.
#include "PointsTestProject.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/access/tSelectionSet.h"
#include "engine/points/tPointConverter.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sets tPointConverter's results against figures from the command-line tools cs2cs, cct and
// GeoConvert, which must be installed, or against its own plain ConvertNEEH where a test is about
// heights, tables or rows. Small builders make UTM and Bessel systems, and ConvRun pipes input
// through a tool and parses its output. The converter takes the target system first and the source
// second. The tests on the PointConverterProject fixture pass a null source, which stands for the
// open project's system, so they need the fixture's project.
constexpr double kConvNull = 1e308;
constexpr double kConvDeg = M_PI / 180;

// UTM zone 32 north on WGS 84 (the test projects' system) and zone 33.
tTolvarGeoParameters ConvUTM(int zone)
{
    tTolvarGeoParameters p;
    p.ZoneName(("UTM " + std::to_string(zone)).c_str());
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // Zones are six degrees wide: zone 32 gives 32 * 6 - 183 = 9 degrees east, zone 33 gives 15.
    p.ProjectionCentralLongitude((zone * 6 - 183) * kConvDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// Transverse Mercator (central meridian 9° E, scale 1, false easting 3500 km) on Bessel 1841 with
// a seven-parameter datum.
const char* const kConvBesselProj =
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
    "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7";

// The WGS-84 to Bessel datum shift as a PROJ pipeline step: cs2cs between two-dimensional systems
// leaves heights alone, so heights are checked through cct.
const char* const kConvToBessel =
    "+step +proj=cart +ellps=WGS84 +step +inv +proj=helmert +x=598.1 +y=73.7 +z=418.2 +rx=0.202 +ry=0.045 "
    "+rz=-2.455 +s=6.7 +convention=position_vector +step +inv +proj=cart +ellps=bessel ";

tTolvarGeoParameters ConvBessel()
{
    tTolvarGeoParameters p;
    p.ZoneName("Bessel TM");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818189);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(598.1);
    p.DatumTranslationY(73.7);
    p.DatumTranslationZ(418.2);
    // PROJ's string has the rotations in arc seconds, while this takes radians; one radian is
    // 206264.806 seconds, so 0.202 becomes about 9.79e-7. The signs are opposite to the string's
    // because PROJ is told the position vector convention and these parameters rotate in the other
    // sense.
    p.DatumRotationX(-0.202 / 206264.80624709636);
    p.DatumRotationY(-0.045 / 206264.80624709636);
    p.DatumRotationZ(2.455 / 206264.80624709636);
    // The string's 6.7 is in parts per million; here the whole factor, 1.0000067, is wanted.
    p.DatumScaleFactor(1 + 6.7e-6);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * kConvDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(3500000.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

tTolvarWorldTransformer ConvSystem(const tTolvarGeoParameters& p)
{
    tTolvarWorldTransformer t;
    // The function returns a value, which rules out ASSERT. A failed creation is reported with the
    // zone's name and the transformer is returned all the same.
    EXPECT_EQ(t.Create(p), 1) << p.ZoneName().str();
    return t;
}

// Runs a tool over lines of input and reads the numbers of each output line.
std::vector<std::vector<double>> ConvRun(const std::string& command, const std::string& input)
{
    suite_testing::TempDir dir;
    const std::string path = dir.write("in.txt", input);
    std::vector<std::vector<double>> out;
    // The input goes through a file because popen opens the pipe in one direction only. If the
    // tool cannot be started the result stays empty, which is why callers check the number of
    // lines before they index into it.
    if (FILE* pipe = popen((command + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            // Reading stops at the first word that is not a number, and a line that starts with
            // such a word is dropped. The line "12.5 7 x" gives two values.
            std::vector<double> values;
            double v;
            while (words >> v) values.push_back(v);
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
    }
    return out;
}

// The two heights are independent here, and passing kConvNull for either leaves it without a
// value.
tNEEH ConvNEEH(double n, double e, double z, double h)
{
    tNEEH t;
    t.Northing(n);
    t.Easting(e);
    t.Elevation(z);
    t.Height(h);
    return t;
}

TEST(PointConverter, UTMOnWGS84ToTransverseMercatorOnASevenParameterDatumAgreesWithCs2cs)
{
    const tTolvarWorldTransformer utm = ConvSystem(ConvUTM(32)), bessel = ConvSystem(ConvBessel());
    // Target first, then source: this converts from UTM to Bessel.
    tPointConverter converter(&bessel, &utm, 0);
    EXPECT_EQ(converter.DontBother(), 0);
    EXPECT_EQ(converter.DatumsEquivalentFlag(), 0);
    const struct {
        double e, n, h;
    } points[] = {{500000, 5500000, 100}, {432100.5, 5321000.25, 850}, {612345.678, 5987654.321, 12.5},
                  {350000, 6100000, 0}};
    std::ostringstream input;
    // The default of six digits would write 5987654.321 as 5.98765e+06 and shift the point by
    // metres.
    input.precision(12);
    for (const auto& p : points) input << p.e << " " << p.n << " " << p.h << "\n";
    const auto expected = ConvRun(std::string("cs2cs -f %.6f +proj=utm +zone=32 +datum=WGS84 +to ") + kConvBesselProj,
                                  input.str());
    ASSERT_EQ(expected.size(), std::size(points)) << "cs2cs did not answer";
    std::ostringstream cctInput;
    cctInput.precision(12);
    // Unlike cs2cs, cct reads four columns; the trailing 0 is the time coordinate.
    for (const auto& p : points) cctInput << p.e << " " << p.n << " " << p.h << " 0\n";
    // The pipeline undoes UTM, shifts the datum in three dimensions and projects again. Only its
    // third column, the height, is used below.
    const auto heights = ConvRun(std::string("cct -d 6 +proj=pipeline +step +inv +proj=utm +zone=32 +ellps=WGS84 ") +
                                     kConvToBessel + "+step +proj=tmerc +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel",
                                 cctInput.str());
    ASSERT_EQ(heights.size(), std::size(points)) << "cct did not answer";
    for (size_t i = 0; i < std::size(points); ++i) {
        // Without a geoid the elevation is the ellipsoid height; both given.
        tNEEH value = ConvNEEH(points[i].n, points[i].e, points[i].h, points[i].h);
        ASSERT_EQ(converter.ConvertNEE(value, nullptr, static_cast<tTableType>(1)), 1) << i;
        EXPECT_NEAR(value.Easting(), expected[i][0], 0.001) << i;
        EXPECT_NEAR(value.Northing(), expected[i][1], 0.001) << i;
        EXPECT_NEAR(value.Height(), heights[i][2], 0.001) << i;
    }

    // The geographic path: WGS-84 latitude and longitude to the Bessel datum.
    const auto geographic = ConvRun(std::string("cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg ") +
                                        "+xy_out=rad " + kConvToBessel + "+step +proj=unitconvert +xy_in=rad +xy_out=deg",
                                    "9.5 49.5 300 0\n");
    ASSERT_EQ(geographic.size(), 1u);
    tPointConverter toBessel(&bessel, &utm, 0);
    tLLHE llh(tLLH(49.5 * kConvDeg, 9.5 * kConvDeg, 300));
    ASSERT_EQ(toBessel.ConvertLLH(llh, nullptr, static_cast<tTableType>(1)), 1);
    // At about 111 km to a degree, 1e-8 degrees is roughly a millimetre, in line with the
    // tolerance used for the grid values.
    EXPECT_NEAR(llh.Longitude() / kConvDeg, geographic[0][0], 1e-8);
    EXPECT_NEAR(llh.Latitude() / kConvDeg, geographic[0][1], 1e-8);
    EXPECT_NEAR(llh.Height(), geographic[0][2], 0.001);
    // The input had a height but no elevation, and the conversion must not invent one.
    EXPECT_EQ(llh.Elevation(), kConvNull);
}

TEST(PointConverter, HeightsAreFilledForTheConversionAndEmptiedAgain)
{
    tTolvarWorldTransformer site = ConvSystem(ConvUTM(32));
    site.SetDefaultLocation(tLLH(49.7 * kConvDeg, 9.2 * kConvDeg, 200));
    const tTolvarWorldTransformer plain = ConvSystem(ConvUTM(32)), bessel = ConvSystem(ConvBessel());
    tPointConverter converter(&bessel, &site, 0);
    // The default location gives an ellipsoid height of 200. With no geoid in the system the
    // elevation is the same, apart from rounding.
    EXPECT_NEAR(converter.BestDefaultElevation(), 200, 1e-6);

    // Both heights null: the site's elevation carries the conversion, then both are null again.
    tNEEH none = ConvNEEH(5500000, 500000, kConvNull, kConvNull);
    // The same position with the default elevation written in by hand. The exact equality of the
    // northings below shows that this elevation was used for the row without heights.
    tNEEH at200 = ConvNEEH(5500000, 500000, converter.BestDefaultElevation(), kConvNull);
    ASSERT_EQ(converter.ConvertNEEH(none), 1);
    ASSERT_EQ(converter.ConvertNEEH(at200), 1);
    EXPECT_EQ(none.Northing(), at200.Northing());
    EXPECT_EQ(none.Elevation(), kConvNull);
    EXPECT_EQ(none.Height(), kConvNull);

    // A free position without elevation takes the default elevation and keeps the computed one.
    tNEEH free = ConvNEEH(5500000, 500000, kConvNull, kConvNull);
    // Unlike ConvertNEEH above, this call leaves the heights it computed in the value.
    ASSERT_EQ(converter.ConvertNEE(free, nullptr, static_cast<tTableType>(1)), 1);
    EXPECT_EQ(free.Elevation(), at200.Elevation());
    EXPECT_EQ(free.Height(), at200.Height());

    // A coordinate record keeps its own elevation and gains no ellipsoid height.
    tNEEH record = ConvNEEH(5500000, 500000, 123.25, kConvNull);
    ASSERT_EQ(converter.ConvertNEE(record, nullptr, ttNECoordinate), 1);
    EXPECT_EQ(record.Elevation(), 123.25);
    EXPECT_EQ(record.Height(), kConvNull);
    // The datum shift makes the horizontal result depend slightly on height. This record converts
    // at 123.25 and the free position at 200, so their northings agree only to within a
    // centimetre.
    EXPECT_NEAR(record.Northing(), free.Northing(), 0.01);

    // Without a default location anywhere, a free position converts at elevation 0.
    tPointConverter bare(&bessel, &plain, 0);
    EXPECT_EQ(bare.BestDefaultElevation(), kConvNull);
    tNEEH atZero = ConvNEEH(5500000, 500000, 0.0, kConvNull), freeBare = ConvNEEH(5500000, 500000, kConvNull, kConvNull);
    // An elevation of 0 is a real value, unlike null, so this is the explicit form of the fallback
    // tested next.
    ASSERT_EQ(bare.ConvertNEEH(atZero), 1);
    ASSERT_EQ(bare.ConvertNEE(freeBare, nullptr, static_cast<tTableType>(1)), 1);
    EXPECT_EQ(freeBare.Northing(), atZero.Northing());

    // No northing: not converted, untouched.
    tNEEH half = ConvNEEH(kConvNull, 500000, 1, 2);
    // The answer 0 means not converted, and the caller's value keeps the fields it came with.
    EXPECT_EQ(converter.ConvertNEE(half, nullptr, static_cast<tTableType>(1)), 0);
    EXPECT_EQ(half.Easting(), 500000);
    EXPECT_EQ(half.Height(), 2);
}

TEST(PointConverter, APositionWithoutAWGS84FormIsLeftAsItWas)
{
    // No height anywhere: the source cannot give the WGS-84 position the datum shift needs.
    const tTolvarWorldTransformer plain = ConvSystem(ConvUTM(32)), bessel = ConvSystem(ConvBessel());
    tPointConverter converter(&bessel, &plain, 0);
    ASSERT_EQ(converter.DatumsEquivalentFlag(), 0);
    tNEEH value = ConvNEEH(5500000, 500000, kConvNull, kConvNull);
    // The table type makes the difference: the same position with the same systems converts at
    // elevation 0 in the test above, where type 1 is passed, but as a ttPoint it gets no such
    // substitute.
    EXPECT_EQ(converter.ConvertNEE(value, nullptr, ttPoint), 0);
    EXPECT_EQ(value.Northing(), 5500000);
    EXPECT_EQ(value.Easting(), 500000);
    EXPECT_EQ(value.Elevation(), kConvNull);
    EXPECT_EQ(value.Height(), kConvNull);
}

TEST(PointConverter, DatumEquivalenceAndGridOnlyMode)
{
    tTolvarGeoParameters molodenskyZero = ConvUTM(33);
    molodenskyZero.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    // With all three translations zero the Molodensky method shifts nothing, so it should count as
    // equal to WGS 84 even though the ellipsoid is replaced below.
    molodenskyZero.DatumTranslationX(0.0);
    molodenskyZero.DatumTranslationY(0.0);
    molodenskyZero.DatumTranslationZ(0.0);
    molodenskyZero.EllipsoidSemiMajorAxis(6378388.0);   // whatever the ellipsoid
    molodenskyZero.EllipsoidSemiMinorAxis(6356911.946);
    tTolvarGeoParameters molodensky = molodenskyZero;
    molodensky.DatumTranslationX(-87.0);
    tTolvarGeoParameters sevenOther = ConvBessel();
    // Differs from the Bessel system by 0.1 parts per million in scale alone.
    sevenOther.DatumScaleFactor(1 + 6.8e-6);
    tTolvarGeoParameters zeroOtherTranslation = molodenskyZero;
    zeroOtherTranslation.DatumTranslationZ(1.0);
    tTolvarGeoParameters datumGrid = ConvUTM(32), gridOther = ConvUTM(32);
    datumGrid.DatumMethodID(tTolvarGeoParameters::dmGrid);
    gridOther.DatumMethodID(tTolvarGeoParameters::dmGrid);
    datumGrid.DatumLatGridFileName("lat.dgf");
    gridOther.DatumLatGridFileName("LAT.dgf");   // names compare with their case
    const tTolvarGeoParameters utm32 = ConvUTM(32), utm33 = ConvUTM(33), bessel = ConvBessel();
    // The cases hold references, so the parameter objects above must live as long as the table
    // does.
    const struct {
        const char* what;
        const tTolvarGeoParameters &a, &b;
        int equivalent;
    } cases[] = {
        {"WGS-84 and WGS-84", utm32, utm33, 1},
        {"WGS-84 and zero Molodensky on another ellipsoid", utm32, molodenskyZero, 1},
        {"WGS-84 and shifted Molodensky", utm32, molodensky, 0},
        {"Molodensky on other translations", molodenskyZero, zeroOtherTranslation, 0},
        {"same seven parameters", bessel, bessel, 1},
        {"seven parameters, other scale", bessel, sevenOther, 0},
        {"Molodensky and seven parameters", molodensky, bessel, 0},
        {"same datum grids", datumGrid, datumGrid, 1},
        {"datum grids named in another case", datumGrid, gridOther, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tPointConverter::DatumsEquivalent(c.a, c.b), c.equivalent) << c.what;
        // Asked both ways round, because the answer must not depend on which system is the source.
        EXPECT_EQ(tPointConverter::DatumsEquivalent(c.b, c.a), c.equivalent) << c.what;
    }
    const tTolvarWorldTransformer tUtm32 = ConvSystem(utm32), tUtm33 = ConvSystem(utm33), tBessel = ConvSystem(bessel);
    EXPECT_EQ(tPointConverter::DatumsEquivalent(tUtm32, tUtm33), 1);
    EXPECT_EQ(tPointConverter::DatumsEquivalent(tUtm32, tBessel), 0);
    EXPECT_EQ(tPointConverter(&tUtm32, &tUtm32, 0).DontBother(), 1);
    // An equivalent datum is not enough to skip the work: zones 32 and 33 share theirs, yet grid
    // values still have to be converted.
    EXPECT_EQ(tPointConverter(&tUtm33, &tUtm32, 0).DontBother(), 0);

    // Between equivalent datums the local geographic value is handed over unchanged.
    tPointConverter across(&tUtm33, &tUtm32, 0);
    tLLHE llh(tLLH(0.8, 0.2, 55));
    ASSERT_EQ(across.ConvertLLH(llh, nullptr, static_cast<tTableType>(1)), 1);
    // Exact equality, since a trip through WGS 84 and back could alter the last digits.
    EXPECT_EQ(llh.AsLLH(), tLLH(0.8, 0.2, 55));

    // Grid-only mode re-orients grid values and leaves geographic ones alone.
    tPointConverter gridOnly(&tBessel, &tUtm32, 1);
    EXPECT_EQ(gridOnly.GridOnly(), 1);
    tLLHE kept(tLLH(0.8, 0.2, 55));
    // The answer is 1 although nothing changes: leaving the position alone counts as success in
    // this mode.
    EXPECT_EQ(gridOnly.ConvertLLH(kept, nullptr, static_cast<tTableType>(1)), 1);
    EXPECT_EQ(kept.AsLLH(), tLLH(0.8, 0.2, 55));
    tNEEH grid = ConvNEEH(5500000, 500000, 10, kConvNull);
    EXPECT_EQ(gridOnly.ConvertNEE(grid, nullptr, static_cast<tTableType>(1)), 1);
    // The numbers stay put because both systems have the same axis orientation. A full conversion
    // would bring the easting close to the Bessel system's 3500000, as 500000 is UTM's central
    // meridian at 9 degrees east.
    EXPECT_NEAR(grid.Northing(), 5500000, 1e-6);
    EXPECT_NEAR(grid.Easting(), 500000, 1e-6);
}

// Opens a fresh project for each test, which gives converters with a null source their system and
// gives Packet its table definitions.
class PointConverterProject : public ::testing::Test {
protected:
    tSurveyPacket Packet(tTableType type)
    {
        tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
        tSurveyPacket packet;
        // Fields are addressed by their number in this definition, so it must be set before any
        // SetField call.
        packet.SetDefinition(query->Definition(tTableQuery::ViewIDFromTableType(type)));
        return packet;
    }
    PointsTestProject project;
};

TEST_F(PointConverterProject, PacketsOfEveryTableWithPositions)
{
    const tTolvarWorldTransformer bessel = ConvSystem(ConvBessel());
    // From the project's system (UTM 32 on WGS 84) into the Bessel system.
    tPointConverter converter(&bessel, nullptr, 0);
    ASSERT_EQ(converter.DontBother(), 0);
    auto expectedAt = [&](double n, double e) {
        // The packets in the table below are given no elevation, and in a project without a
        // default location such a position is expected to convert as at elevation 0.
        tNEEH t = ConvNEEH(n, e, 0.0, kConvNull);
        EXPECT_EQ(converter.ConvertNEEH(t), 1);
        return t;
    };
    const tNEEH first = expectedAt(5500000, 500000), second = expectedAt(5501000, 501000);
    // Field numbers of the northing and easting, then those of a second position where the table
    // has one; -1 means there is none.
    const struct {
        tTableType type;
        int n, e, n2, e2;
    } cases[] = {
        {ttArc, 5, 4, -1, -1},          {ttArcAnnotation, 5, 4, 11, 10}, {ttLineAnnotation, 5, 4, 11, 10},
        {ttPointAnnotation, 5, 4, 11, 10}, {ttText, 3, 2, -1, -1},
    };
    for (const auto& c : cases) {
        tSurveyPacket packet = Packet(c.type);
        ASSERT_NE(packet.Definition(), nullptr) << c.type;
        packet.SetField(c.n, 5500000.0);
        packet.SetField(c.e, 500000.0);
        const int n2 = c.n2 >= 0 ? c.n2 : (c.type == ttArc ? 6 : 4);   // a field that is no position
        if (c.n2 >= 0) {
            // The second position lies one kilometre north and east of the first, so mixing up the
            // two pairs would fail the comparison.
            packet.SetField(c.n2, 5501000.0);
            packet.SetField(c.e2, 501000.0);
        }
        EXPECT_EQ(converter.ConvertSurveyPacket(&packet), 1);
        double v = 0;
        packet.GetField(c.n, v);
        EXPECT_NEAR(v, first.Northing(), 1e-6) << c.type;
        packet.GetField(c.e, v);
        EXPECT_NEAR(v, first.Easting(), 1e-6) << c.type;
        if (c.n2 >= 0) {
            packet.GetField(c.n2, v);
            EXPECT_NEAR(v, second.Northing(), 1e-6) << c.type;
            packet.GetField(c.e2, v);
            EXPECT_NEAR(v, second.Easting(), 1e-6) << c.type;
        } else {
            (void)n2;
        }
    }

    // A Point whose ellipsoid height was derived from its elevation: the height is dropped before
    // the conversion and derived afresh; the geographic position is converted too.
    tSurveyPacket point = Packet(ttPoint);
    point.SetField(6, 5500000.0);
    point.SetField(7, 500000.0);
    point.SetField(8, 100.0);
    // Deliberately at odds with the elevation of 100. Were it taken as a real height, the results
    // would differ from the expected ones, which are computed without it.
    point.SetField(9, 777.0);
    // The flag that marks the height as derived; it is what allows the converter to discard the
    // 777.
    point.SetField(16, std::int32_t(1));
    point.SetField(4, 49.6 * kConvDeg);
    point.SetField(5, 9.0 * kConvDeg);
    converter.ConvertSurveyPacket(&point);
    // The same position with the height left null, which is the state the converter should bring
    // the packet to before converting.
    tNEEH pointExpected = ConvNEEH(5500000, 500000, 100, kConvNull);
    ASSERT_EQ(converter.ConvertNEEH(pointExpected), 1);
    double v = 0;
    point.GetField(6, v);
    EXPECT_NEAR(v, pointExpected.Northing(), 1e-6);
    point.GetField(9, v);
    EXPECT_NEAR(v, pointExpected.Height(), 1e-6);
    EXPECT_GT(std::fabs(v - 777.0), 1.0);
    point.GetField(4, v);
    EXPECT_NE(v, 49.6 * kConvDeg);

    // NECoordinate keeps its heights; LLCoordinate converts only in the project's system.
    tSurveyPacket ne = Packet(ttNECoordinate);
    ne.SetField(2, 5500000.0);
    ne.SetField(3, 500000.0);
    ne.SetField(4, 42.0);
    ne.SetField(5, kConvNull);
    converter.ConvertSurveyPacket(&ne);
    ne.GetField(2, v);
    // A looser tolerance than for the tables above, because this record converts at its own
    // elevation of 42 and not at 0.
    EXPECT_NEAR(v, first.Northing(), 0.01);
    ne.GetField(4, v);
    EXPECT_EQ(v, 42.0);
    ne.GetField(5, v);
    EXPECT_EQ(v, kConvNull);
    for (std::int32_t csib : {-1, 0}) {
        tSurveyPacket ll = Packet(ttLLCoordinate);
        ll.SetField(2, 49.5 * kConvDeg);
        ll.SetField(3, 9.5 * kConvDeg);
        ll.SetField(4, 10.0);
        ll.SetField(5, 60.0);
        // Decides whether the row is converted: with -1 the latitude must change, with 0 it must
        // come back exactly as set. The elevation of 10 is kept either way.
        ll.SetField(12, csib);
        converter.ConvertSurveyPacket(&ll);
        ll.GetField(2, v);
        if (csib == 0)
            EXPECT_EQ(v, 49.5 * kConvDeg);
        else
            EXPECT_NE(v, 49.5 * kConvDeg);
        ll.GetField(4, v);
        EXPECT_EQ(v, 10.0);
    }
}

TEST_F(PointConverterProject, AzimuthsTurnByTheConvergenceDifference)
{
    // Stations in the project's UTM 32; the target is UTM 33 on the same datum.
    const tTolvarWorldTransformer utm33 = ConvSystem(ConvUTM(33));
    tPointConverter converter(&utm33, nullptr, 0);
    // Execute returns the new row's handle, which the seek below confirms and the later rows refer
    // to.
    const long station = project.Execute(
        "INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('S', 5500000, 600000, 250)");
    // Its northing stays null, so the point exists but has no usable position.
    const long noNorth = project.Execute("INSERT INTO Point (Name, Easting) VALUES ('X', 600000)");
    const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID) VALUES (" + std::to_string(station) + ")");

    // GeographicLib's convergence (bearing of grid north from true north) at the station in both zones.
    tZorPointRS points;
    points.OpenDynaset(3);
    ASSERT_EQ(points.SeekByHandle(station), 1);
    const auto ll = ConvRun("GeoConvert -g -p 9 -z 32n", "32n 600000 5500000\n");
    ASSERT_EQ(ll.size(), 1u);
    std::ostringstream at;
    // Degrees need more than the default six digits; 49.6412 alone would place the station only to
    // within metres.
    at.precision(15);
    at << ll[0][0] << " " << ll[0][1] << "\n";
    // With -c the tool prints the convergence first, so the first column is the one needed.
    const auto c32 = ConvRun("GeoConvert -c -p 9 -z 32n", at.str()), c33 = ConvRun("GeoConvert -c -p 9 -z 33n", at.str());
    ASSERT_EQ(c32.size(), 1u);
    ASSERT_EQ(c33.size(), 1u);
    points.Close();
    // A grid azimuth is the true bearing less the convergence, so changing zones adds the old
    // convergence and takes off the new. The station lies east of zone 32's meridian and west of
    // zone 33's: about 1.1 - (-3.5) = 4.6 degrees, or 0.08 radians.
    const double turn = (c32[0][0] - c33[0][0]) * kConvDeg;

    const double azimuth = 1.0;
    for (tTableType type : {ttReducedObservation, ttTerrestrialSetup, ttLaserObservation}) {
        tSurveyPacket packet = Packet(type);
        const int field = type == ttTerrestrialSetup ? 9 : 4;
        packet.SetField(field, azimuth);
        // A laser observation names its setup, and the station is found through the setup's
        // PointID; the other two types name the station directly.
        packet.SetField(1, std::int32_t(type == ttLaserObservation ? setup : station));
        // The backsight point has no northing, yet the setup's azimuth must still turn, because
        // the convergence is taken at the station. The reference itself must stay as it was.
        if (type == ttTerrestrialSetup) packet.SetField(8, std::int32_t(noNorth));
        converter.ConvertSurveyPacket(&packet);
        double v = 0;
        packet.GetField(field, v);
        EXPECT_NEAR(v, azimuth + turn, 1e-9) << type;
        if (type == ttTerrestrialSetup) {
            std::int32_t backsight = 0;
            packet.GetField(8, backsight);
            EXPECT_EQ(backsight, noNorth);
        }
    }
    // A station without northing, a missing station or a null azimuth: left alone.
    double left = 1.0;
    EXPECT_EQ(converter.ConvertAzimuth(left, ttReducedObservation, noNorth), 0);
    // No point has this handle in a project with only the rows inserted above.
    EXPECT_EQ(converter.ConvertAzimuth(left, ttReducedObservation, 999999), 0);
    EXPECT_EQ(left, 1.0);
    double nullAzimuth = kConvNull;
    EXPECT_EQ(converter.ConvertAzimuth(nullAzimuth, ttReducedObservation, station), 0);
    // The same turn from the station given in the target system.
    tNEEH inTarget = ConvNEEH(5500000, 600000, 250, kConvNull);
    // ConvertAzimuthFromNEE takes the station already in the target system, so the position is
    // converted first; it should arrive at the same turn.
    ASSERT_EQ(converter.ConvertNEEH(inTarget), 1);
    double fromNEE = azimuth;
    ASSERT_EQ(converter.ConvertAzimuthFromNEE(fromNEE, inTarget.AsNEE(), static_cast<tTableType>(1)), 1);
    EXPECT_NEAR(fromNEE, azimuth + turn, 1e-9);
}

TEST_F(PointConverterProject, AnyNullHeightsAsksTheDatabaseAndTheSelection)
{
    const tTolvarWorldTransformer bessel = ConvSystem(ConvBessel()), utm33 = ConvSystem(ConvUTM(33));
    tPointConverter converter(&bessel, nullptr, 0);
    // An empty project has no row that lacks a height.
    EXPECT_EQ(converter.AnyNullHeights(), 0);
    const long with = project.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('A', 1, 2, 3)");
    EXPECT_EQ(converter.AnyNullHeights(), 0);
    // The coordinate record is stored without an elevation, and it alone changes the answer: the
    // point it belongs to has one.
    project.Execute("INSERT INTO NECoordinate (PointID, Northing, Easting) VALUES (" + std::to_string(with) + ", 1, 2)");
    EXPECT_EQ(converter.AnyNullHeights(), 1);
    // Between equivalent datums no height is needed.
    EXPECT_EQ(tPointConverter(&utm33, nullptr, 0).AnyNullHeights(), 0);

    const long without = project.Execute("INSERT INTO Point (Name, Northing, Easting) VALUES ('B', 1, 2)");
    tSelectionSet onlyWith, both;
    onlyWith.Append(ttPoint, with);
    both.Append(ttPoint, with);
    both.Append(ttPoint, without);
    // A selection narrows the question to its members. The database as a whole answers 1 at this
    // point, but the selected point has its elevation, and the record without one is not selected.
    EXPECT_EQ(converter.AnyNullHeights(&onlyWith), 0);
    EXPECT_EQ(converter.AnyNullHeights(&both), 1);
}

TEST_F(PointConverterProject, RecordRowsConvertInPlace)
{
    const tTolvarWorldTransformer bessel = ConvSystem(ConvBessel());
    tPointConverter converter(&bessel, nullptr, 0);
    const long id = project.Execute(
        "INSERT INTO Point (Name, Northing, Easting, Elevation, GeoidDerived) VALUES ('R', 5500000, 500000, 80, 0)");
    tZorPointRS rs;
    rs.OpenDynaset(3);
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    // The converted values are looked for in the open row's data; the test does not write the row
    // back.
    converter.ConvertRecord(rs, ttPoint);
    tNEEH expected = ConvNEEH(5500000, 500000, 80, kConvNull);
    ASSERT_EQ(converter.ConvertNEEH(expected), 1);
    EXPECT_NEAR(rs.RowData().Northing, expected.Northing(), 1e-6);
    EXPECT_NEAR(rs.RowData().Easting, expected.Easting(), 1e-6);
    // The row was inserted without an ellipsoid height, so this value must have been filled in by
    // the conversion from the elevation of 80.
    EXPECT_NEAR(rs.RowData().EllipsoidHeight, expected.Height(), 1e-6);
    rs.Close();
}

}  // namespace
