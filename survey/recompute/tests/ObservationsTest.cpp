// The recompute observations on the UTM zone 32 test project: radiations of every kind against
// GeographicLib's tools, a GPS vector against cs2cs, the edge cases of the derivations, the
// qualities each kind gives, and the orientation of a station on its backsight.
#include "testing/RecomputeTestProject.h"

#include "engine/access/tAccessTable.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tAppConfig.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tObservationKinds.h"
#include "survey/recompute/tRecomputeReport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace observations_test {

using namespace Recompute;

// The number that stands for a missing value in rows and coordinates; it is compared exactly, so
// it must not pass through arithmetic first.
constexpr double kNull = 1e308;
constexpr double kDegree = M_PI / 180.0;
constexpr double kWGSMajor = 6378137.0;
constexpr double kWGSFlattening = 1 / 298.257223563;

// The numbers one tool prints for one line of input; empty when it does not answer.
std::vector<double> Tool(const std::string& input, const std::string& command)
{
    // Reading stops at the first word that is not a number, so an error message from the tool
    // gives an empty or short result. Callers check the size before they index into it.
    std::vector<double> out;
    if (FILE* p = popen(("echo " + input + " | " + command).c_str(), "r")) {
        double v;
        while (std::fscanf(p, "%lf", &v) == 1) out.push_back(v);
        pclose(p);
    }
    return out;
}

// Writes fixed notation with twelve decimals, each number followed by a blank. The buffer holds 63
// characters, enough for coordinates and angles but not for kNull, which has over 300 digits, so
// null values must not be passed.
std::string Numbers(std::initializer_list<double> values)
{
    std::string s;
    char buffer[64];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, "%.12f ", v);
        s += buffer;
    }
    return s;
}

// A point that stays at kNull tells that one of the tools did not answer.
struct GridPoint {
    double north = kNull;
    double east = kNull;
};

// The end of a line of the given grid bearing (clockwise from north) and horizontal length from a
// point of UTM zone 32, followed as the recompute does: the geodesic of that length along the
// bearing turned by the convergence, on the ellipsoid raised by `raise`, projected back and put
// on the grid bearing at its grid length.
GridPoint FollowByTools(double north, double east, double bearing, double length, double raise)
{
    const std::string utm = "TransverseMercatorProj -k 0.9996 -l 9 -p 10";
    // The tool works without the false easting of 500000, hence the subtraction here and the
    // addition further down. With -r it answers latitude, longitude, convergence and scale; the
    // convergence, in degrees, is start[2].
    const auto start = Tool(Numbers({east - 500000, north}), utm + " -r");
    if (start.size() < 3) return {};
    // Raising both axes by the same height keeps their difference and so lowers the flattening,
    // which is why it is computed anew from a and b. A raise of 0 gives the WGS84 ellipsoid
    // itself.
    const double a = kWGSMajor + raise, b = kWGSMajor * (1 - kWGSFlattening) + raise;
    char ellipsoid[96];
    std::snprintf(ellipsoid, sizeof ellipsoid, " -e %.6f %.17g", a, (a - b) / a);
    // Adding the convergence turns the grid bearing into the true azimuth that a geodesic starts
    // with; the radians are converted because the tool takes degrees.
    const auto end = Tool(Numbers({start[0], start[1], bearing / kDegree + start[2], length}),
                          std::string("GeodSolve -p 9") + ellipsoid);
    if (end.size() < 2) return {};
    const auto projected = Tool(Numbers({end[0], end[1]}), utm);
    if (projected.size() < 2) return {};
    // Only the length of the projected line is used. Its own direction differs slightly from the
    // grid bearing, because a geodesic is curved on the grid, and the expected end is put back on
    // the bearing.
    const double gridLength = std::hypot(projected[0] + 500000 - east, projected[1] - north);
    return {north + std::cos(bearing) * gridLength, east + std::sin(bearing) * gridLength};
}

// What a test does not set is null and not zero, since a zero bearing or distance would be a valid
// measurement. Callers fill in the backsight bearing and the set-up value where they need them.
tTerrestrialSetupTbl SetupRow(long setupId, long point, double height)
{
    tTerrestrialSetupTbl s{};
    s.TerrestrialSetupID = static_cast<std::int32_t>(setupId);
    s.PointID = static_cast<std::int32_t>(point);
    s.StartTime = s.StopTime = s.SetupDistance1 = s.SetupDistance2 = s.SetupAngle = kNull;
    s.InstrumentHeight = height;
    s.BacksightBearing = kNull;
    s.SetupValue = kNull;
    return s;
}

// What a shot reads from its station set-up and its target set-up.
struct Shot {
    long station = 1;
    long target = 2;
    long backsight = 3;
    double horizontalAngle = 0.5;
    double zenith = M_PI / 2;
    double distance = 100.0;
    double instrumentHeight = 1.5;
    double targetHeight = 1.5;
    double prismConstant = 0.0;
    double setupAzimuth = kNull;
    long setupId = 11;
    int quality = 1;
};

// Builds the shot in memory from an observation row and two set-up rows, without touching the
// database. Whether it is a backsight sighting is settled here, so the target has to be chosen
// before the call.
tTerrestrialObservation Terrestrial(const Shot& s)
{
    tTerrestrialObservationTbl o{};
    o.TerrestrialObservationID = 31;
    o.HorizontalAngle = s.horizontalAngle;
    o.VerticalAngle = s.zenith;
    o.Distance = s.distance;
    o.Quality = s.quality;
    o.ObservationCode1 = 2;
    o.fAdjustmentEnabled = 1;
    tTerrestrialSetupTbl from = SetupRow(s.setupId, s.station, s.instrumentHeight);
    // The backsight and its azimuth belong to the station's set-up, while the prism constant
    // travels in the set-up value of the target.
    from.BacksightPointID = static_cast<std::int32_t>(s.backsight);
    from.BacksightBearing = s.setupAzimuth;
    tTerrestrialSetupTbl to = SetupRow(s.setupId + 1, s.target, s.targetHeight);
    to.SetupValue = s.prismConstant;
    tTerrestrialObservation shot(o, from, to);
    // The direction is not part of the rows. Without this call it would stay unset, and Derive
    // with flag 1 would not find the shot running its own way.
    shot.SetDirection(eNDForward);
    return shot;
}

// Keeps no tNetwork, so the derivations run on the global nodes alone and nothing is carried over
// from one follow to the next; the last test builds a network to compare against exactly that.
class Observations : public ::testing::Test {
protected:
    Observations()
    {
        ResetNetworkState();
        report.Prepare();
        NetworkState().report = &report;
    }
    ~Observations() override { ResetNetworkState(); }

    static tRecomputeSettings& Settings() { return tRecomputeSettings::Settings(); }

    // Creates the node or gives an existing one a new coordinate. The source is the point's own
    // record, and one quality is used for all three parts.
    tNode* Node(long point, double north, double east, double elevation, tQuality q = qNormal)
    {
        tNode* node = NetworkState().FindOrCreateNode(point);
        node->Coordinate().NEE(tNEE(north, east, elevation), tRecomputeQuality(q, q, q, tRecordHandle(ttPoint, point), 0));
        return node;
    }

    // Rows are written in SI through the row access, which stores them in the database's units.
    long Reduced(double azimuth, double horizontal, double vertical)
    {
        tReducedObservationTbl r{};
        r.FromPointID = 1;
        r.ToPointID = 2;
        r.Azimuth = azimuth;
        r.ReducedDistance1 = horizontal;
        r.ReducedDistance2 = vertical;
        r.Quality = 1;
        return tAccessTable(ttReducedObservation).Append(&r);
    }

    // The two set-ups are stored first, because the laser row refers to them by the ids that
    // Append answers; the id 0 passed to SetupRow is a placeholder until then. Station and target
    // are always points 1 and 2.
    long Laser(double azimuth, double declination, double zenith, double distance, double fromHeight, double toHeight)
    {
        tTerrestrialSetupTbl from = SetupRow(0, 1, fromHeight), to = SetupRow(0, 2, toHeight);
        tLaserObservationTbl r{};
        r.InstrumentSetupID = static_cast<std::int32_t>(tAccessTable(ttTerrestrialSetup).Append(&from));
        r.TargetSetupID = static_cast<std::int32_t>(tAccessTable(ttTerrestrialSetup).Append(&to));
        r.Azimuth = azimuth;
        r.LaserAngle1 = zenith;
        r.LaserAngle2 = declination;
        r.SlopeDistance = distance;
        r.Time = kNull;
        r.Quality = 1;
        return tAccessTable(ttLaserObservation).Append(&r);
    }

    // Carries just the row's id, its quality and the direction. The azimuth and distances must
    // come from the stored row when Derive runs, so the id has to be one that Reduced answered.
    static tReducedObservation ReducedObservation(long id)
    {
        tReducedObservationTbl r{};
        r.ReducedObservationID = static_cast<std::int32_t>(id);
        r.Quality = 1;
        tReducedObservation o(r);
        o.SetDirection(eNDForward);
        return o;
    }
    // As with the reduced one, the measurements and set-ups are looked up through the id, so a
    // test that derives needs a stored row; for combining qualities an arbitrary id is enough.
    static tLaserObservation LaserObservation(long id)
    {
        tLaserObservationTbl r{};
        r.LaserObservationID = static_cast<std::int32_t>(id);
        r.Quality = 1;
        tLaserObservation o(r);
        o.SetDirection(eNDForward);
        return o;
    }
    // Lives in memory only, with its azimuth complete, so no row is needed. The azimuth counts
    // counter-clockwise from east.
    static tAzimuthObservation Azimuth(long from, long to, double azimuth, int quality)
    {
        tAzimuthTbl r{};
        r.AzimuthID = 41;
        r.FromPointID = static_cast<std::int32_t>(from);
        r.ToPointID = static_cast<std::int32_t>(to);
        r.Azimuth = azimuth;
        r.Quality = quality;
        r.fAdjustmentEnabled = 1;
        return tAzimuthObservation(r);
    }

    RecomputeTestProject project;
    tRecomputeReport report;
};

// Station 1 at a point west of the central meridian, so that the convergence is not small; the
// backsight 3 lies north-east of it, so the station is oriented at 45 degrees from east.
constexpr double kNorth = 5300000.0, kEast = 420000.0, kElevation = 350.0;

TEST_F(Observations, RadiationsEndWhereGeographicLibFollowsTheLine)
{
    // Checked once up front, so that missing tools give one clear message and not a failure in
    // each row against null coordinates.
    ASSERT_FALSE(FollowByTools(kNorth, kEast, 1.0, 100.0, 0.0).north == kNull) << "GeographicLib's tools did not answer";
    enum Kind { terrestrial, reduced, reducedReversed, laser };
    struct Row {
        Kind kind;
        double angle;  // horizontal angle of a shot, else the row's azimuth (counter-clockwise from east)
        double zenith;
        double distance;  // slope distance, or the reduced horizontal distance
        double vertical;  // the reduced vertical distance
        double instrumentHeight, targetHeight, prismConstant, declination;
    } rows[] = {
        {terrestrial, 0.7, 1.45, 250.0, 0, 1.55, 1.80, 0.030, 0},
        {terrestrial, 4.0, 1.62, 1234.5, 0, 1.60, 2.00, -0.0175, 0},
        {reduced, 2.5, 0, 800.0, 12.5, 0, 0, 0, 0},
        {reducedReversed, 5.9, 0, 640.0, -7.25, 0, 0, 0, 0},
        {laser, 5.2, 1.5, 420.0, 0, 1.20, 0.80, 0, 0.05},
    };
    for (int seaLevel : {0, 1}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "row " << (&r - rows) << " sea level correction " << seaLevel);
            // Drops the nodes and the orientation recorded for the set-up by the previous row; the
            // report pointer has to be set again after it.
            ResetNetworkState();
            NetworkState().report = &report;
            Settings().SeaLevelCorrection = seaLevel;
            tNode* station = Node(1, kNorth, kEast, kElevation);
            Node(3, kNorth + 100, kEast + 100, 300.0);
            tDerivation d;
            double azimuth = 0, horizontal = 0, heightDifference = 0, elevation = 0;
            if (r.kind == terrestrial) {
                Shot s;
                s.horizontalAngle = r.angle;
                s.zenith = r.zenith;
                s.distance = r.distance;
                s.instrumentHeight = r.instrumentHeight;
                s.targetHeight = r.targetHeight;
                s.prismConstant = r.prismConstant;
                tTerrestrialObservation shot = Terrestrial(s);
                EXPECT_EQ(shot.Derive(1, *station, d), 0);
                // The backsight lies 100 north and 100 east, which orients the station at π/4. The
                // horizontal angle turns clockwise while azimuths count counter-clockwise, hence
                // the subtraction: an angle of 0.7 gives azimuth 0.0854.
                azimuth = M_PI / 4 - r.angle;
                // The prism constant lengthens the slope before it is split up. In the first row
                // 250.030 at zenith 1.45 gives about 248.21 horizontally and 30.13 vertically, and
                // 350 + 30.13 + 1.55 - 1.80 gives an elevation of about 379.88.
                const double slope = r.distance + r.prismConstant;
                horizontal = std::sin(r.zenith) * slope;
                heightDifference = std::cos(r.zenith) * slope;
                elevation = kElevation + heightDifference + r.instrumentHeight - r.targetHeight;
            } else if (r.kind == laser) {
                tLaserObservation o =
                    LaserObservation(Laser(r.angle, r.declination, r.zenith, r.distance, r.instrumentHeight, r.targetHeight));
                EXPECT_EQ(o.Derive(1, *station, d), 0);
                const auto start = Tool(Numbers({kEast - 500000, kNorth}), "TransverseMercatorProj -k 0.9996 -l 9 -r -p 10");
                ASSERT_EQ(start.size(), 4u);
                // Only the laser's azimuth is not a grid azimuth: the declination is taken off and
                // the convergence at the station, which the tool gives in degrees, is added.
                azimuth = r.angle - r.declination + start[2] * kDegree;
                horizontal = std::sin(r.zenith) * r.distance;
                heightDifference = std::cos(r.zenith) * r.distance;
                elevation = kElevation + heightDifference + r.instrumentHeight - r.targetHeight;
            } else {
                tReducedObservation o = ReducedObservation(Reduced(r.angle, r.distance, r.vertical));
                const bool reversed = r.kind == reducedReversed;
                EXPECT_EQ(o.Derive(reversed ? 0 : 1, *station, d), 0);
                EXPECT_EQ(d.inOwnDirection, reversed ? 0 : 1);
                // Used from its far end, the line turns by half a circle and its vertical distance
                // changes sign: a stored -7.25 becomes a rise to 357.25.
                azimuth = reversed ? r.angle + M_PI : r.angle;
                horizontal = r.distance;
                heightDifference = reversed ? -r.vertical : r.vertical;
                elevation = kElevation + heightDifference;
            }
            ASSERT_EQ(d.success, 1);
            EXPECT_EQ(d.errorCode, 0);
            // With the correction on, the line is followed at the mean height of its ends, leaving
            // instrument and target heights out: a rise of 12.5 from 350 gives 356.25. Without it,
            // the ellipsoid itself is used.
            const double raise = seaLevel ? kElevation + heightDifference / 2 : 0.0;
            const GridPoint expected = FollowByTools(kNorth, kEast, M_PI / 2 - azimuth, horizontal, raise);
            // The position is allowed a millimetre, since two independent computations are
            // compared; the elevation is a plain sum and has to agree almost exactly.
            EXPECT_NEAR(d.coordinate.North, expected.north, 0.001);
            EXPECT_NEAR(d.coordinate.East, expected.east, 0.001);
            EXPECT_NEAR(d.coordinate.ElevationValue, elevation, 1e-9);
        }
    }
}

TEST_F(Observations, AVectorWithoutVectorNetworkEndsAtTheEarthCentredSum)
{
    const double start[3] = {kEast, kNorth, kElevation};
    const double delta[3] = {-1234.567, 2345.678, 812.345};
    // The station is taken to earth-centred coordinates, the vector is added there and the sum is
    // taken back to the grid. The expected end thus comes wholly from cs2cs and shares no code
    // with the derivation.
    const auto xyz = Tool(Numbers({start[0], start[1], start[2]}), "cs2cs -f %.6f EPSG:32632 EPSG:4978");
    ASSERT_EQ(xyz.size(), 3u) << "cs2cs did not answer";
    const auto end = Tool(Numbers({xyz[0] + delta[0], xyz[1] + delta[1], xyz[2] + delta[2]}),
                          "cs2cs -f %.6f EPSG:4978 EPSG:32632");
    ASSERT_EQ(end.size(), 3u);

    tPointObsPairTbl pair{};
    pair.ObservationStatus = 0;
    pair.fAdjustmentEnabled = 1;
    tVectorTbl vector{};
    vector.VectorID = 51;
    vector.DeltaX = delta[0];
    vector.DeltaY = delta[1];
    vector.DeltaZ = delta[2];
    vector.HorizontalPrecision = 0.004;
    // A null precision has to come out as null; it is not replaced by the default 0.05 of a fresh
    // record.
    vector.VerticalPrecision = kNull;
    vector.Quality = 2;
    tGPSVectorObservation o(pair, vector);
    o.SetDirection(eNDForward);
    // States the precondition of this test: without a vector network the derivation has to add the
    // vector itself.
    ASSERT_EQ(NetworkState().vectorNetwork, nullptr);
    tNode* station = Node(1, kNorth, kEast, kElevation);
    tDerivation d;
    EXPECT_EQ(o.Derive(1, *station, d), 0);
    ASSERT_EQ(d.success, 1);
    EXPECT_EQ(d.kind, okGPSVector);
    EXPECT_EQ(d.inOwnDirection, 1);
    EXPECT_EQ(d.horizontalPrecision, 0.004);
    EXPECT_EQ(d.verticalPrecision, kNull);
    const tNEE nee = d.coordinate.NEE();
    EXPECT_NEAR(nee.East(), end[0], 0.001);
    EXPECT_NEAR(nee.North(), end[1], 0.001);
    EXPECT_NEAR(nee.Elevation(), end[2], 0.001);
    EXPECT_EQ(d.coordinate.QualityTriple.Horizontal.Source, tRecordHandle(ttVector, 51));

    // Used against its direction it goes back by the same vector.
    tDerivation back;
    o.Derive(0, *station, back);
    EXPECT_EQ(back.inOwnDirection, 0);
    const auto before = Tool(Numbers({xyz[0] - delta[0], xyz[1] - delta[1], xyz[2] - delta[2]}),
                             "cs2cs -f %.6f EPSG:4978 EPSG:32632");
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NEAR(back.coordinate.NEE().North(), before[1], 0.001);
}

TEST_F(Observations, QualitiesOfEachKind)
{
    // Set before any quality is combined, since the geoid quality enters wherever one kind of
    // height is turned into the other.
    Settings().GeoidQuality = qBackup;
    tNode* start = Node(1, kNorth, kEast, kElevation);
    start->Coordinate().Quality(qNormal, qNone, qControl, tRecordHandle(ttPoint, 1), 0);
    tPointObsPairTbl pair{};
    tVectorTbl vector{};
    tLevelRunTbl level{};
    // Named objects and not temporaries, because the rows below keep pointers to them.
    const tAzimuthObservation azimuth = Azimuth(1, 2, 0.0, 1);
    const tGPSVectorObservation gps(pair, vector);
    const tTerrestrialObservation shot = Terrestrial(Shot());
    const tReducedObservation reduced = ReducedObservation(1);
    const tLaserObservation laser = LaserObservation(1);
    const tDeltaElevationObservation levelRun(level);
    // For the vector, elevation 0 with 1 stays 0 and is then worsened to qBackup by the geoid,
    // while the height keeps 2; for a shot it is the other way round, the height taking the
    // geoid's quality. A level run vouches for the elevation alone, so the other two drop to
    // qCheck.
    struct Row {
        const tObservation* observation;
        tQuality horizontal, elevation, height;
    } rows[] = {
        // start (1, 0, 2) worsened by the observation's own (1, 1, 1), then by the kind
        {&gps, qNormal, qBackup, qControl},
        {&shot, qNormal, qNone, qBackup},
        {&reduced, qNormal, qNone, qBackup},
        {&laser, qBackup, qBackup, qBackup},
        {&levelRun, qCheck, qNone, qCheck},
        {&azimuth, qNormal, qNone, qControl},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.observation->Kind());
        tRecomputeQuality q;
        r.observation->CombineQuality(q, *start, tRecomputeQuality(qNormal, qNormal, qNormal, tRecordHandle(), 0),
                                      tRecordHandle(r.observation->TableType(), 9));
        EXPECT_EQ(q.Horizontal.Quality, r.horizontal);
        EXPECT_EQ(q.ElevationItem.Quality, r.elevation);
        EXPECT_EQ(q.HeightItem.Quality, r.height);
        EXPECT_EQ(q.Horizontal.Source, tRecordHandle(r.observation->TableType(), 9));
        // The point the quality came through is the start, here point 1, whatever kind of
        // observation was used.
        EXPECT_EQ(q.Horizontal.ViaPointID, 1);
    }
    // The row's quality was left at zero, yet the level run has qControl.
    EXPECT_EQ(levelRun.quality, qControl);
}

TEST_F(Observations, EdgesOfTheDerivations)
{
    Settings().SeaLevelCorrection = 0;
    tNode* station = Node(1, kNorth, kEast, kElevation);
    Node(3, kNorth + 100, kEast + 100, 300.0);

    // A horizontal angle of a full turn still derives; the next double above it is an error.
    {
        Shot s;
        // The upper limit is inclusive. nextafter gives the smallest double above it, so the pair
        // of calls pins the comparison to the last bit. The record is reused, so success also has
        // to be taken back by the failing call.
        s.horizontalAngle = 6.283185307179586;
        tDerivation d;
        Terrestrial(s).Derive(1, *station, d);
        EXPECT_EQ(d.success, 1);
        EXPECT_EQ(d.errorCode, 0);
        s.horizontalAngle = std::nextafter(6.283185307179586, 7.0);
        Terrestrial(s).Derive(1, *station, d);
        EXPECT_EQ(d.success, 0);
        EXPECT_EQ(d.errorCode, 1);
    }
    // Azimuth 0 is east and π/2 north.
    {
        tDerivation d;
        ReducedObservation(Reduced(0.0, 100.0, 0.0)).Derive(1, *station, d);
        ASSERT_EQ(d.success, 1);
        EXPECT_NEAR(d.coordinate.North, kNorth, 1e-6);
        EXPECT_NEAR(d.coordinate.East, kEast + 100, 0.1);
        ReducedObservation(Reduced(M_PI / 2, 100.0, 0.0)).Derive(1, *station, d);
        ASSERT_EQ(d.success, 1);
        EXPECT_NEAR(d.coordinate.East, kEast, 1e-6);
        EXPECT_NEAR(d.coordinate.North, kNorth + 100, 0.1);
    }
    // No instrument height: a position without elevation.
    {
        Shot s;
        s.instrumentHeight = kNull;
        tDerivation d;
        Terrestrial(s).Derive(1, *station, d);
        EXPECT_EQ(d.success, 1);
        EXPECT_TRUE(d.coordinate.HorizontalValid);
        EXPECT_EQ(d.coordinate.ElevationValue, kNull);
    }
    // A level run needs the start's elevation and gives no position.
    {
        tLevelRunTbl run{};
        run.FromPointID = 1;
        run.ToPointID = 2;
        run.DeltaElevation = -2.5;
        run.fAdjustmentEnabled = 1;
        // The row is stored first and its new id is put into the copy in memory, so the
        // observation names an existing record.
        run.LevelRunID = static_cast<std::int32_t>(tAccessTable(ttLevelRun).Append(&run));
        tDeltaElevationObservation level(run);
        level.SetDirection(eNDForward);
        tDerivation d;
        level.Derive(1, *station, d);
        EXPECT_EQ(d.success, 1);
        EXPECT_EQ(d.coordinate.North, kNull);
        EXPECT_EQ(d.coordinate.East, kNull);
        EXPECT_DOUBLE_EQ(d.coordinate.ElevationValue, kElevation - 2.5);
        EXPECT_EQ(d.reportFlag, 1);
        // Without an elevation at the start there is nothing to add -2.5 to. The derivation fails
        // quietly, with error code 0, so a later attempt from a start with an elevation is still
        // possible.
        tNode* high = Node(4, kNorth, kEast, kNull);
        level.Derive(1, *high, d);
        EXPECT_EQ(d.success, 0);
        EXPECT_EQ(d.errorCode, 0);
    }
    // A vector from a start without earth-centred coordinate: error 17 the first time only.
    {
        tPointObsPairTbl pair{};
        tVectorTbl vector{};
        vector.DeltaX = vector.DeltaY = vector.DeltaZ = 10.0;
        vector.Quality = 1;
        tGPSVectorObservation gps(pair, vector);
        gps.SetDirection(eNDForward);
        // Created without a coordinate, unlike the nodes that come from the helper.
        tNode* nowhere = NetworkState().FindOrCreateNode(5);
        tDerivation d;
        gps.Derive(1, *nowhere, d);
        EXPECT_EQ(d.errorCode, 17);
        EXPECT_EQ(d.coordinate.QualityTriple.ElevationItem.Quality, qCheck);
        // The same vector from the same start fails again but no longer names the error, so
        // repeated attempts do not fill the report with it.
        gps.Derive(1, *nowhere, d);
        EXPECT_EQ(d.errorCode, 0);
        EXPECT_EQ(d.success, 0);
    }
    // An azimuth to a point without node contributes nothing; to a known point a position only.
    {
        // The target is looked up at each call: the same observation gives nothing while point 6
        // has no node and a horizontal position once it has one. Even then success stays 0, so it
        // never counts as a derived position.
        tAzimuthObservation check = Azimuth(1, 6, 1.0, 1);
        tDerivation d;
        check.Derive(1, *station, d);
        EXPECT_EQ(d.kind, okAzimuth);
        EXPECT_EQ(d.reportFlag, 0);
        EXPECT_FALSE(d.coordinate.HorizontalValid);
        Node(6, kNorth + 300, kEast + 400, kNull);
        check.Derive(1, *station, d);
        EXPECT_EQ(d.reportFlag, 1);
        EXPECT_EQ(d.success, 0);
        EXPECT_TRUE(d.coordinate.HorizontalValid);
        EXPECT_EQ(d.coordinate.ElevationValue, kNull);
    }
}

TEST_F(Observations, WithoutAnyStartHeightTheShotsUseZeroAndTheOthersFail)
{
    Settings().SeaLevelCorrection = 1;
    tLLH location;
    double height = 0;
    // With a default height in the project the derivations could fall back on it and the cases
    // below would not arise, so its absence is checked first.
    KodrinClient::InternalClient()->TheProjection()->DefaultLocation(location, height);
    ASSERT_EQ(height, kNull) << "the test project has a default height";
    tNode* station = Node(1, kNorth, kEast, kNull);
    Node(3, kNorth + 100, kEast + 100, kNull);
    // Lies due south of the station, matching the azimuth of -π/2 used at the end, so that the
    // missing height and not a bad direction is what stops the azimuth.
    Node(2, kNorth - 500, kEast, kNull);

    tDerivation d;
    // Shots and laser observations report error 5 but go on with height 0 and still give a
    // position, so an error code and success 1 can stand together. Reduced observations and
    // azimuths report the same code and give no position.
    Terrestrial(Shot()).Derive(1, *station, d);
    EXPECT_EQ(d.errorCode, 5);
    EXPECT_EQ(d.success, 1);
    EXPECT_TRUE(d.coordinate.HorizontalValid);
    LaserObservation(Laser(1.0, 0.0, 1.5, 100.0, 1.5, 1.5)).Derive(1, *station, d);
    EXPECT_EQ(d.errorCode, 5);
    EXPECT_EQ(d.success, 1);
    ReducedObservation(Reduced(1.0, 100.0, 0.0)).Derive(1, *station, d);
    EXPECT_EQ(d.errorCode, 5);
    EXPECT_EQ(d.success, 0);
    EXPECT_FALSE(d.coordinate.HorizontalValid);
    Azimuth(1, 2, -M_PI / 2, 1).Derive(1, *station, d);
    EXPECT_EQ(d.errorCode, 5);
    EXPECT_FALSE(d.coordinate.HorizontalValid);
}

TEST_F(Observations, TheBacksightOrientationAndItsSources)
{
    const double toBacksight = std::atan2(100.0, 100.0);
    // Source 1 is the two coordinates, 2 an azimuth observation and 3 the set-up's own azimuth.
    // The coordinates count with the worse quality of station and backsight, so normal and control
    // give control: an azimuth of quality 1 beats that, one of quality 2 does not. The set-up's
    // azimuth 1.25 is used for the qBackup station but not for the qControl one.
    struct Row {
        const char* what;
        tQuality station, backsight;
        int azimuthQuality;  // 0: no azimuth observation
        bool azimuthFromBacksight;
        double setupAzimuth;
        int source;
        tQuality quality;
        double orientation;
    } rows[] = {
        {"from coordinates", qNormal, qControl, 0, false, kNull, 1, qControl, toBacksight},
        {"a better azimuth observation", qNormal, qControl, 1, false, kNull, 2, qNormal, 0.8},
        {"an azimuth observation the other way", qNormal, qControl, 1, true, kNull, 2, qNormal, 0.8 + M_PI},
        {"an azimuth observation no better", qNormal, qControl, 2, false, kNull, 1, qControl, toBacksight},
        {"a poor station takes the set-up's azimuth", qBackup, qNormal, 0, false, 1.25, 3, qControl, 1.25},
        {"a good station keeps its coordinates", qControl, qNormal, 0, false, 1.25, 1, qControl, toBacksight},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ResetNetworkState();
        NetworkState().report = &report;
        tNode* station = Node(1, kNorth, kEast, kElevation, r.station);
        tNode* backsight = Node(3, kNorth + 100, kEast + 100, 300.0, r.backsight);
        // An azimuth observed from the backsight is turned by half a circle before use, so 0.8
        // orients the station at 0.8 + π.
        if (r.azimuthQuality)
            NetworkState().azimuthObservations.push_back(new tAzimuthObservation(
                Azimuth(r.azimuthFromBacksight ? 3 : 1, r.azimuthFromBacksight ? 1 : 3, 0.8, r.azimuthQuality)));
        Shot s;
        s.setupAzimuth = r.setupAzimuth;
        tTerrestrialObservation shot = Terrestrial(s);
        double orientation = 0;
        // Starts at -1 so that the check for 0 shows that the call really wrote it.
        long missing = -1;
        EXPECT_TRUE(shot.BacksightAzimuth(orientation, missing, *station));
        EXPECT_EQ(missing, 0);
        EXPECT_NEAR(orientation, r.orientation, 1e-9);
        ASSERT_EQ(NetworkState().reportAzimuths.size(), 1u);
        const tReportAzimuth& found = *NetworkState().reportAzimuths[0];
        EXPECT_EQ(found.backsightPointId, 3);
        EXPECT_EQ(found.setupId, 11);
        EXPECT_EQ(found.kind, r.source);
        EXPECT_EQ(found.quality, r.quality);
        EXPECT_TRUE(backsight->HasFlag(tNode::eNodeUsed));
        if (r.azimuthQuality) {
            // Only the azimuth observation that supplied the orientation is marked; one that lost
            // to the coordinates stays unmarked.
            EXPECT_EQ(NetworkState().azimuthObservations[0]->usedAsBacksight, r.source == 2);
        }

        // The second call answers what the first found, whatever has moved since.
        backsight->Coordinate().North += 50;
        double again = 0;
        EXPECT_TRUE(shot.BacksightAzimuth(again, missing, *station));
        EXPECT_EQ(again, orientation);
        EXPECT_EQ(NetworkState().reportAzimuths.size(), 1u);
    }
}

TEST_F(Observations, AStationWithoutItsBacksightIsTriedAgainLater)
{
    tNode* station = Node(1, kNorth, kEast, kElevation);
    Shot s;
    tTerrestrialObservation shot = Terrestrial(s);
    EXPECT_EQ(shot.RequiredPoint(1), 3);
    double orientation = 0;
    long missing = 0;
    // Failing names the missing point and records nothing. That matters because a recorded
    // orientation is final for its set-up: an entry made now would block the later, successful
    // attempt.
    EXPECT_FALSE(shot.BacksightAzimuth(orientation, missing, *station));
    EXPECT_EQ(missing, 3);
    EXPECT_TRUE(NetworkState().reportAzimuths.empty());
    tDerivation d;
    // Derive passes the missing point's id on as its result and sets no error, so the caller can
    // wait for point 3 and try again.
    EXPECT_EQ(shot.Derive(1, *station, d), 3);
    EXPECT_EQ(d.success, 0);
    EXPECT_EQ(d.errorCode, 0);

    // The backsight sighting itself does not mark its target used.
    Node(3, kNorth + 100, kEast + 100, 300.0);
    EXPECT_EQ(shot.RequiredPoint(1), 0);
    // Changed before the shot is built, because the constructor compares the target with the
    // set-up's backsight.
    s.target = 3;
    tTerrestrialObservation sighting = Terrestrial(s);
    EXPECT_EQ(sighting.isBacksight, 1);
    EXPECT_EQ(sighting.Derive(1, *station, d), 0);
    EXPECT_EQ(d.isBacksight, 1);
    EXPECT_EQ(d.success, 1);
    EXPECT_FALSE(FindNode(3)->HasFlag(tNode::eNodeUsed));
    // The sighting finds and records the orientation like any other shot; just the mark on the
    // backsight's node is left out.
    EXPECT_EQ(NetworkState().reportAzimuths.size(), 1u);
}

TEST_F(Observations, TheFaceFollowsTheApplicationSettingAtEveryCall)
{
    const tTerrestrialObservation shot = Terrestrial(Shot());
    EXPECT_EQ(shot.Face(), 2);
    // The same shot is asked before and after each change, so an answer remembered from an earlier
    // call would show. A missing setting acts like 1, and the value is deleted at the end to leave
    // that default behind.
    tAppConfig::Put("Debug", "UseNewFaceCompare", 0);
    EXPECT_EQ(shot.Face(), 0);
    tAppConfig::Put("Debug", "UseNewFaceCompare", 1);
    EXPECT_EQ(shot.Face(), 2);
    tAppConfig::DeleteValue("Debug", "UseNewFaceCompare");
}

// A network keeps what a follow works out from its start for the next follow from the same start;
// every shot must still end, bit for bit, where the same shot followed on its own ends: shots
// from two stations taken in turn, from one station at other line heights (other zenith angles),
// from a station without elevation (followed at height 0), on the grid and on the ground.
TEST_F(Observations, ShotsInANetworkEndBitForBitWhereTheyEndOnTheirOwn)
{
    // The order matters: rows from station 1 are broken up by stations 4 and 5, the zenith changes
    // at a station already used, and the last two rows repeat earlier ones after others came
    // between. Each would reveal values kept for the wrong station or line height.
    struct Row {
        long station;
        double horizontalAngle, zenith, distance;
    } rows[] = {
        {1, 0.7, M_PI / 2, 250.0}, {1, 2.1, M_PI / 2, 75.0},  {4, 0.3, M_PI / 2, 410.0}, {1, 4.0, M_PI / 2, 1234.5},
        {1, 4.0, 1.45, 600.0},     {1, 5.5, 1.45, 90.0},      {5, 1.0, M_PI / 2, 300.0}, {5, 3.0, 1.62, 120.0},
        {4, 0.3, M_PI / 2, 410.0}, {1, 0.7, M_PI / 2, 250.0},
    };
    for (int seaLevel : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "sea level correction " << seaLevel);
        Settings().SeaLevelCorrection = seaLevel;
        ResetNetworkState();
        NetworkState().report = &report;
        Node(1, kNorth, kEast, kElevation);
        Node(4, kNorth - 2500, kEast + 3100, 812.25);
        Node(5, kNorth + 900, kEast - 700, kNull);
        Node(3, kNorth + 100, kEast + 100, 300.0);
        auto derive = [&](const Row& r) {
            Shot s;
            s.station = r.station;
            s.horizontalAngle = r.horizontalAngle;
            s.zenith = r.zenith;
            s.distance = r.distance;
            tTerrestrialObservation shot = Terrestrial(s);
            tDerivation d;
            shot.Derive(1, *NetworkState().FindNode(r.station), d);
            return d;
        };
        // These run before any network exists, so each shot is followed entirely on its own.
        // Building the network afterwards, on the same nodes and settings, is the only thing that
        // differs for the second round.
        std::vector<tDerivation> alone;
        for (const Row& r : rows) alone.push_back(derive(r));
        tNetwork network;
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "row " << (&r - rows));
            const tDerivation& expected = alone[static_cast<std::size_t>(&r - rows)];
            const tDerivation d = derive(r);
            ASSERT_EQ(d.success, 1);
            EXPECT_EQ(d.success, expected.success);
            EXPECT_EQ(d.errorCode, expected.errorCode);
            // Comparing bits is stricter than comparing doubles: it tells 0.0 from -0.0 and allows
            // no rounding difference, which a value reused under slightly different conditions
            // would bring. It also holds for the null elevation of station 5.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(d.coordinate.North), std::bit_cast<std::uint64_t>(expected.coordinate.North));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(d.coordinate.East), std::bit_cast<std::uint64_t>(expected.coordinate.East));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(d.coordinate.ElevationValue),
                      std::bit_cast<std::uint64_t>(expected.coordinate.ElevationValue));
        }
    }
}

}  // namespace observations_test
