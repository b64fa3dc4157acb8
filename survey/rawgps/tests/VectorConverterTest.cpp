// The vector delta converter against GeographicLib's CartConvert and GeodSolve, near the equator,
// at mid latitude and near a pole, over projects made with sqlite3.
#include "RawGPSTestSupport.h"

#include "framework/plan/tFileImport.h"
#include "survey/rawgps/tRawGPSSeams.h"
#include "survey/rawgps/tVectorConverter.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace rawgps_vector_converter_test {

using namespace rawgps_testing;

// Radians in one degree. The places, the database rows and the GeographicLib tools work in
// degrees, the converter's positions in radians.
constexpr double kRad = M_PI / 180.0;

// A start mark in degrees and metres above the ellipsoid, with the geocentric difference to the
// end mark in metres.
struct Place {
    const char* where;
    double latDeg, lonDeg, height;
    double dX, dY, dZ;  // mark to mark
};

// Tests pick places by index, so the order matters. The latitude, longitude and height of the
// middle one are written out again in the Position Solution row of the stage test and have to stay
// equal to it.
const Place kPlaces[] = {
    {"near the equator", 0.25, -78.5, 2800.0, 1520.25, -830.5, 410.0},
    {"mid latitude", 47.5, 8.25, 420.0, -1200.5, 830.25, 310.0},
    {"near a pole", 89.5, 120.0, 35.0, 5000.0, -3000.0, -5.0},
};

TEST(VectorConverterLocal, ToLocalNEUEqualsCartConvertLocal)
{
    for (const Place& p : kPlaces) {
        const tECEF start = Geocentric(p.latDeg, p.lonDeg, p.height);
        // 1e308 is the null number. Stopping here keeps the test from comparing one null with
        // another.
        ASSERT_NE(start.X(), 1e308) << "CartConvert is missing (Debian geographiclib-tools)";
        double lat, lon, h;
        // CartConvert reads points as latitude, longitude and height, so the end mark is turned
        // into these before it goes to the local system.
        Geodetic(tECEF(start.X() + p.dX, start.Y() + p.dY, start.Z() + p.dZ), lat, lon, h);
        double e, n, u;
        // With -l the first triple is the origin of the local system. The tool prints east, north,
        // up, while the converter's triple is north, east, elevation.
        Tool("CartConvert -p 9 -l " + Triple(p.latDeg, p.lonDeg, p.height), Triple(lat, lon, h), e, n, u);
        // The height is passed as null on purpose: turning a difference into local axes needs only
        // the directions at the start, which depend on latitude and longitude.
        const tNEE local =
            tVectorConverter::ToLocalNEU(p.latDeg * kRad, p.lonDeg * kRad, 1e308, tECEF(p.dX, p.dY, p.dZ));
        EXPECT_NEAR(local.North(), n, 1e-6) << p.where;
        EXPECT_NEAR(local.East(), e, 1e-6) << p.where;
        EXPECT_NEAR(local.Elevation(), u, 1e-6) << p.where;
    }
}

// Builds the smallest project a vector can be loaded from. Vector 801 leads to pair 901, the pair
// to observations 11 and 12, these to set-ups 31 and 32, and observation 11 through point 1 to the
// base position. The tests use these numbers directly.
class VectorConverterTest : public RawImportTest {
protected:
    // Point 1 (the start) at the place through an LLCoordinate row on WGS-84 (the database keeps
    // degrees, the rows read radians), point 2 its end;
    // set-ups 31 and 32 with method -1 (the measured height is vertical); vector 801.
    void Project(const Place& p, double h1, double h2)
    {
        // The rows are deleted first so that a test can call this again for the next place or
        // heights under the same numbers.
        Sql("DELETE FROM LLCoordinate; DELETE FROM [Antenna Setup]; DELETE FROM [Point Obs]; "
            "DELETE FROM [Point Obs Pair]; DELETE FROM Vector;"
            "INSERT INTO LLCoordinate (LLCoordinateID, PointID, Latitude, Longitude, EllipsoidHeight, [CSIB Reference], "
            "ObservationStatus) VALUES (71, 1, " + Values(p.latDeg, p.lonDeg, p.height) + ", 0, 0);" +
            Setups(h1, h2) +
            "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) VALUES (11, 1, 31), (12, 2, 32);"
            "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (901, 11, 12);"
            "INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ) VALUES (801, 901, " +
            Values(p.dX, p.dY, p.dZ) + ");");
        // The stored base exactly as the converter reads it back.
        latDeg_ = p.latDeg;
        lonDeg_ = p.lonDeg;
    }
    static std::string Values(double a, double b, double c)
    {
        char text[200];
        // 17 significant digits bring a double back unchanged from its text, which lets some tests
        // compare stored deltas with EXPECT_EQ. Three such numbers take fewer than 80 characters,
        // well within the buffer.
        std::snprintf(text, sizeof text, "%.17g, %.17g, %.17g", a, b, c);
        return text;
    }
    static std::string Setups(double h1, double h2)
    {
        // Values writes three numbers, and the part before the first comma is the height alone:
        // for 1.5 the text is "1.5, 0, 0" and "1.5" is kept. Both heights so get the same 17
        // digits as the coordinates.
        return "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, [Antenna Type], [Antenna Height]) VALUES "
               "(31, -1, 0, " + Values(h1, 0, 0).substr(0, Values(h1, 0, 0).find(',')) + "), (32, -1, 0, " +
               Values(h2, 0, 0).substr(0, Values(h2, 0, 0).find(',')) + ");";
    }
    // The antenna-to-antenna delta by CartConvert: both marks raised by their heights.
    tECEF AntennaDeltaByCartConvert(const Place& p, double h1, double h2)
    {
        // Each height is added to the ellipsoidal height at its own mark, so each antenna rises
        // along its own vertical. The verticals of two marks are not parallel, so a single shift
        // by h2 - h1 would not give the same delta.
        const tECEF mark1 = Geocentric(latDeg_, lonDeg_, p.height);
        double lat, lon, h;
        Geodetic(tECEF(mark1.X() + p.dX, mark1.Y() + p.dY, mark1.Z() + p.dZ), lat, lon, h);
        const tECEF a1 = Geocentric(latDeg_, lonDeg_, p.height + h1);
        const tECEF a2 = Geocentric(lat, lon, h + h2);
        return tECEF(a2.X() - a1.X(), a2.Y() - a1.Y(), a2.Z() - a1.Z());
    }
    double latDeg_ = 0, lonDeg_ = 0;
};

TEST_F(VectorConverterTest, MarksAndAntennasEqualCartConvertBothWays)
{
    // No heights, two different heights, and a height at the start alone.
    const double heights[][2] = {{0.0, 0.0}, {1.5, 2.0}, {2.0, 0.0}};
    for (const Place& p : kPlaces) {
        for (const auto& hh : heights) {
            Project(p, hh[0], hh[1]);
            // A new converter for each project: it remembers the base found for a start, and
            // observation 11 is the start at every place, so an old one could answer with the
            // former place.
            tVectorConverter converter(nullptr);
            ASSERT_TRUE(converter.LoadVector(801)) << p.where;
            ASSERT_TRUE(converter.BaseFound()) << p.where;
            const tECEF mark = converter.Delta();
            EXPECT_NEAR(mark.X(), p.dX, 1e-6);
            const tECEF antenna = converter.AntennaDelta();
            const tECEF expected = AntennaDeltaByCartConvert(p, hh[0], hh[1]);
            const std::string what = std::string(p.where) + " heights " + Triple(hh[0], hh[1], 0, 1);
            EXPECT_NEAR(antenna.X(), expected.X(), 1e-6) << what;
            EXPECT_NEAR(antenna.Y(), expected.Y(), 1e-6) << what;
            EXPECT_NEAR(antenna.Z(), expected.Z(), 1e-6) << what;
            // Compared exactly, not within a tolerance: without heights the stored delta must not
            // pass through a conversion that could round it.
            if (hh[0] == 0.0 && hh[1] == 0.0) EXPECT_EQ(antenna, mark) << "no heights: the delta as stored";
            // Back again: the antenna delta to the marks gives the stored delta.
            const tECEF back = converter.AntennaToMark(tLLH(latDeg_ * kRad, lonDeg_ * kRad, p.height),
                                                       converter.BaseECEF(), hh[0], hh[1], antenna);
            EXPECT_NEAR(back.X(), p.dX, 1e-6) << what;
            EXPECT_NEAR(back.Y(), p.dY, 1e-6) << what;
            EXPECT_NEAR(back.Z(), p.dZ, 1e-6) << what;
        }
    }
}

TEST_F(VectorConverterTest, MarkSeparationEqualsGeodSolveInverse)
{
    for (const Place& p : kPlaces) {
        // The heights are there to show that they do not matter: everything below is between the
        // marks.
        Project(p, 1.5, 2.0);
        tVectorConverter converter(nullptr);
        ASSERT_TRUE(converter.LoadVector(801));
        tLLH start, end;
        converter.MarkEndPoints(start, end);
        // A null latitude would mean that the end point was not worked out at all.
        ASSERT_NE(end.Latitude(), 1e308) << p.where;
        double lat, lon, h;
        const tECEF base = converter.BaseECEF();
        Geodetic(tECEF(base.X() + p.dX, base.Y() + p.dY, base.Z() + p.dZ), lat, lon, h);
        // 1e-9 of a degree of latitude is about 0.1 mm on the ground.
        EXPECT_NEAR(end.Latitude() / kRad, lat, 1e-9) << p.where;
        EXPECT_NEAR(end.Longitude() / kRad, lon, 1e-9) << p.where;
        EXPECT_NEAR(end.Height(), h, 1e-6) << p.where;
        double azimuth, distance, rise;
        converter.MarkSeparation(azimuth, distance, rise);
        double az1, az2, s12;
        char line[200];
        std::snprintf(line, sizeof line, "%.15f %.15f %.15f %.15f", start.Latitude() / kRad, start.Longitude() / kRad,
                      end.Latitude() / kRad, end.Longitude() / kRad);
        // With -i the tool solves the inverse problem: two positions in degrees go in, the
        // azimuths at both ends and the distance along the ellipsoid come out. Heights play no
        // part in it, so the rise is checked separately.
        Tool("GeodSolve -i -p 9", line, az1, az2, s12);
        // GeodSolve gives azimuths from -180 to 180 degrees, the converter from 0 to 360: -30
        // becomes 330.
        double expectedAzimuth = az1 < 0 ? az1 + 360.0 : az1;
        EXPECT_NEAR(azimuth / kRad, expectedAzimuth, 1e-9) << p.where;
        EXPECT_NEAR(distance, s12, 1e-6) << p.where;
        // The rise is the difference of the two ellipsoidal heights, not the up component of the
        // local triple.
        EXPECT_NEAR(rise, h - p.height, 1e-6) << p.where;
    }
}

TEST_F(VectorConverterTest, BasePositionStagesAndTheCache)
{
    const Place& p = kPlaces[1];
    Project(p, 1.5, 2.0);
    const tECEF expected = Geocentric(p.latDeg, p.lonDeg, p.height);
    struct Stage {
        const char* what;
        const char* sql;  // run on the project above before the search
        bool found;
    } stages[] = {
        {"an LLCoordinate row on WGS-84", "", true},
        {"a passed-over LLCoordinate row and a Position Solution",
         "UPDATE LLCoordinate SET ObservationStatus = 3, Latitude = 0;"
         "INSERT INTO [Position Solution] (PositionSolutionID, PointObsID, Latitude, Longitude, EllipsoidHeight) "
         "VALUES (61, 11, 47.5, 8.25, 420.0);",
         true},
        {"nothing to find", "DELETE FROM LLCoordinate; DELETE FROM [Position Solution];", false},
    };
    // The project is made once, so each stage works on what the one before left. The second makes
    // the coordinate row one to pass over and also spoils its latitude, so that using it would
    // show. The third removes both sources.
    for (const Stage& stage : stages) {
        Sql(stage.sql);
        // A new converter again, because a remembered base would hide what the stage changed.
        tVectorConverter converter(nullptr);
        tPointObsTbl observation{};
        observation.PointObservationID = 11;
        observation.PointID = 1;
        tLLH position;
        tECEF ecef;
        EXPECT_EQ(converter.FindBasePosition(observation, 1, position, ecef), stage.found ? 1 : 0) << stage.what;
        if (stage.found) {
            EXPECT_NEAR(ecef.X(), expected.X(), 1e-6) << stage.what;
            EXPECT_NEAR(ecef.Z(), expected.Z(), 1e-6) << stage.what;
            EXPECT_NEAR(position.Latitude() / kRad, p.latDeg, 1e-9) << stage.what;
        } else {
            // A default tECEF is the null triple, so this shows that a failed search writes
            // nothing into its outputs.
            EXPECT_EQ(ecef, tECEF()) << "outputs untouched";
            // A missing base does not make the load fail. Only the values that need the base turn
            // null.
            ASSERT_TRUE(converter.LoadVector(801));
            EXPECT_EQ(converter.BaseECEF(), tECEF());
            EXPECT_EQ(converter.AntennaDelta(), tECEF()) << "heights but no base: the null triple";
            EXPECT_EQ(converter.Delta().X(), p.dX) << "the stored delta itself is kept";
        }
    }
}

TEST_F(VectorConverterTest, VectorsFromOneStartSearchOnceUnreadableOnesAreNullAndReported)
{
    Project(kPlaces[0], 1.5, 2.0);
    // Pair 902 starts at observation 11 as 901 does. Pair 903 names an end observation 99 and
    // vector 804 a pair 999, neither of which exists, and vector 805 is not stored at all.
    Sql("INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (902, 11, 12), (903, 11, 99);"
        "INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ) VALUES (802, 902, 1, 2, 3), "
        "(803, 903, 1, 2, 3), (804, 999, 1, 2, 3);");
    tImportReporter reporter;
    tVectorConverter converter(&reporter);
    EXPECT_TRUE(converter.LoadVector(801));
    EXPECT_TRUE(converter.LoadVector(802));
    // The second vector has the same start observation, so the base found for the first is used
    // again.
    EXPECT_EQ(converter.Searches(), 1);
    EXPECT_EQ(converter.Delta(), tECEF(1, 2, 3));
    EXPECT_TRUE(reporter.Lines().empty());
    // An end observation that does not exist, a pair that does not exist, a vector that does not.
    for (long vector : {803L, 804L, 805L}) {
        EXPECT_FALSE(converter.LoadVector(vector));
        // The converter still held the (1, 2, 3) of vector 802 before these calls. A failed load
        // has to clear it, or a caller would go on with the former vector.
        EXPECT_EQ(converter.Delta(), tECEF()) << vector;
    }
    // One line for each failure, in the order of the calls, so the first one names 803.
    ASSERT_EQ(reporter.Lines().size(), 3u);
    EXPECT_NE(reporter.Lines()[0].text.find("803"), std::string::npos) << reporter.Lines()[0].text;
}

TEST_F(VectorConverterTest, VerticalHeightsOfMethodNoneAndCatalogueFailures)
{
    Project(kPlaces[1], 1.5, 2.0);
    tImportReporter reporter;
    tVectorConverter converter(&reporter);
    tAntennaSetupTbl setup{};
    // Method -1 is no method: the measured height already counts as vertical and needs no
    // catalogue.
    setup.AntennaMethodID = -1;
    setup.AntennaHeight = 1.5;
    EXPECT_EQ(converter.VerticalAntennaHeight(setup, 1, 2, nullptr), 1.5);
    setup.AntennaHeight = 1e308;
    // A null height counts as no height, so the result is 0 and not 1e308, and nothing is
    // reported.
    EXPECT_EQ(converter.VerticalAntennaHeight(setup, 1, 2, nullptr), 0.0);
    EXPECT_TRUE(reporter.Lines().empty());
    // A method and type the catalogue does not hold: the measured height (or 0), one error each.
    setup.AntennaMethodID = 30000;
    setup.AntennaType = 30000;
    // The height is still null from above, so the fallback to the measured height gives 0 here
    // too.
    EXPECT_EQ(converter.VerticalAntennaHeight(setup, 1, 2, nullptr), 0.0);
    setup.AntennaHeight = 1.25;
    const tString rover("ROVER7");
    EXPECT_EQ(converter.VerticalAntennaHeight(setup, 1, 0, &rover), 1.25);
    ASSERT_EQ(reporter.Lines().size(), 2u);
    EXPECT_EQ(reporter.Lines()[1].kind, tImportReporter::ErrorLine);
    // The name is passed by pointer and may be null; when it is given, the message carries it
    // after a comma.
    EXPECT_NE(reporter.Lines()[1].text.find(", ROVER7"), std::string::npos) << reporter.Lines()[1].text;
    EXPECT_NE(reporter.Lines()[1].text.find("measured antenna height was used"), std::string::npos);
}

TEST_F(VectorConverterTest, RecalculateAppliesAChangedStartHeight)
{
    const Place& p = kPlaces[1];
    Project(p, 1.5, 2.0);
    tAntennaSetupTbl before{}, after{};
    before.AntennaSetupID = after.AntennaSetupID = 31;
    before.AntennaMethodID = after.AntennaMethodID = -1;
    before.AntennaHeight = 1.5;
    after.AntennaHeight = 1.6;
    tVectorConverter converter(nullptr);
    // The same set-up before and after must give the stored delta, so going to the antennas and
    // back adds nothing of its own.
    ASSERT_TRUE(converter.Recalculate(801, &before, &before, nullptr, nullptr));
    EXPECT_NEAR(converter.Delta().X(), p.dX, 1e-6) << "equal set-ups: the stored delta";
    EXPECT_NEAR(converter.Delta().Z(), p.dZ, 1e-6);
    ASSERT_TRUE(converter.Recalculate(801, &before, &after, nullptr, nullptr));
    // The antennas as stored stay where they are; the start mark is now 1.6 m below its antenna.
    const tECEF antennas = AntennaDeltaByCartConvert(p, 1.5, 2.0);
    const tECEF a1 = Geocentric(p.latDeg, p.lonDeg, p.height + 1.5);
    double lat, lon, h;
    Geodetic(tECEF(a1.X() + antennas.X(), a1.Y() + antennas.Y(), a1.Z() + antennas.Z()), lat, lon, h);
    // The end mark as it was before the change; it serves only the last check.
    const tECEF m2 = Geocentric(lat, lon, h - 2.0);
    const tECEF m1 = Geocentric(p.latDeg, p.lonDeg, p.height);
    // AntennaToMark raises the stored base by the new height: the base mark is kept, so the
    // vector's end moves by the change of 0.1 m along the start's vertical.
    const tECEF shifted = Geocentric(p.latDeg, p.lonDeg, p.height + 1.6);
    double lat2, lon2, h2;
    Geodetic(tECEF(shifted.X() + antennas.X(), shifted.Y() + antennas.Y(), shifted.Z() + antennas.Z()), lat2, lon2, h2);
    // The expected end: the stored antenna delta is laid off from the start antenna at 1.6 m, and
    // the point reached is lowered by the end's unchanged 2.0 m.
    const tECEF end = Geocentric(lat2, lon2, h2 - 2.0);
    EXPECT_NEAR(converter.Delta().X(), end.X() - m1.X(), 1e-6);
    EXPECT_NEAR(converter.Delta().Y(), end.Y() - m1.Y(), 1e-6);
    EXPECT_NEAR(converter.Delta().Z(), end.Z() - m1.Z(), 1e-6);
    // At latitude 47.5 a move of 0.1 m along the vertical changes Z by 0.1 * sin(47.5), about
    // 0.074 m, clearly more than the limit of 0.01. Without this check a result that ignored the
    // new height would only be caught by the tolerances above.
    EXPECT_GT(std::abs(converter.Delta().Z() - (m2.Z() - m1.Z())), 0.01) << "the change is applied";
}

TEST_F(VectorConverterTest, TheSeamsGiveTheConvertedValues)
{
    const Place& p = kPlaces[1];
    Project(p, 1.5, 2.0);
    tSurveySeams::tVectorResults atGround, atAntennas;
    // The flag chooses the ends: true gives the values between the marks, false those between the
    // antennas.
    ConvertStoredVector(801, true, atGround);
    ConvertStoredVector(801, false, atAntennas);
    EXPECT_EQ(atGround.xyz[0], p.dX);
    const tECEF antennas = AntennaDeltaByCartConvert(p, 1.5, 2.0);
    EXPECT_NEAR(atAntennas.xyz[2], antennas.Z(), 1e-6);
    const tNEE neu = tVectorConverter::ToLocalNEU(p.latDeg * kRad, p.lonDeg * kRad, 0, tECEF(p.dX, p.dY, p.dZ));
    EXPECT_NEAR(atGround.neu[0], neu.North(), 1e-6);
    EXPECT_NEAR(atGround.neu[2], neu.Elevation(), 1e-6);
    EXPECT_NE(atGround.polar[1], 1e308);
    // The heights in the project are 1.5 and 2.0, so the rise between the antennas exceeds that
    // between the marks by 2.0 - 1.5.
    EXPECT_NEAR(atAntennas.polar[2] - atGround.polar[2], 0.5, 1e-3) << "the end antenna is 0.5 m higher";
    tSurveySeams::tVectorResults missing;
    ConvertStoredVector(899, true, missing);
    // The function gives no result to test here; a vector that does not exist shows in the null
    // values alone.
    EXPECT_EQ(missing.xyz[0], 1e308);
    EXPECT_EQ(missing.polar[0], 1e308);

    // The data collector import: a rover's antenna delta from base observation 11 to the marks.
    tAntennaSetupTbl rover{};
    rover.AntennaMethodID = -1;
    rover.AntennaHeight = 2.0;
    // These components were formed with 1.5 m at the base and 2.0 m at the rover. The function
    // takes the base height from the set-up of observation 11 and the rover's from the record
    // passed in, so it has to arrive at the stored mark delta.
    const double components[3] = {antennas.X(), antennas.Y(), antennas.Z()};
    double corrected[3], second[3];
    ConvertVectorFromBase(nullptr, 11, tString("R1"), rover, components, corrected, second);
    EXPECT_NEAR(corrected[0], p.dX, 1e-6);
    EXPECT_NEAR(corrected[1], p.dY, 1e-6);
    EXPECT_NEAR(corrected[2], p.dZ, 1e-6);
    EXPECT_NEAR(second[0], neu.North(), 1e-6);
    ConvertVectorFromBase(nullptr, 99, tString("R1"), rover, components, corrected, second);
    // The arrays still held the good values of the call before, so null here means that a failure
    // overwrites both outputs.
    EXPECT_EQ(corrected[0], 1e308) << "no base occupation";
    EXPECT_EQ(second[0], 1e308);
}

} // namespace rawgps_vector_converter_test
