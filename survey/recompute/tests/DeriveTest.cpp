// The recompute's network derivation on the UTM zone 32 test project: networks written into the
// project through the engine's record sets (which store values in the database's units), loaded,
// derived and written back, their point rows read with the sqlite3 tool and compared with
// GeographicLib's tools and cs2cs; the block loaders and the loading pass's rules.
#include "testing/RecomputeTestProject.h"

#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/points/tRecomputePoint.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"
#include "platform/ado/Ado.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tObservationKinds.h"
#include "survey/recompute/tRecomputeLoaders.h"
#include "survey/recompute/tRecomputeReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace derive_test {

using namespace Recompute;

// Marks a field as having no value, in the rows written and in what Stored returns, so one exact
// comparison with this constant tests for an unset coordinate.
constexpr double kNull = 1e308;
// Radians per degree. The rows take angles in radians, while GeodSolve and cs2cs read and print
// degrees.
constexpr double kDegree = M_PI / 180.0;
// The WGS84 semi-major axis in metres; Follow raises it and the semi-minor axis by the height of
// the line.
constexpr double kWGSMajor = 6378137.0;
constexpr double kWGSFlattening = 1 / 298.257223563;

// Pipes the input into a command and collects the numbers it prints, stopping at the first token
// that is not a number. A tool that is missing or complains therefore gives an empty or short
// vector, so callers check the size before they index it.
std::vector<double> Tool(const std::string& input, const std::string& command)
{
    std::vector<double> out;
    // The input goes into the shell command unquoted, so it has to be plain numbers and spaces
    // such as Numbers produces.
    if (FILE* p = popen(("echo " + input + " | " + command).c_str(), "r")) {
        double v;
        while (std::fscanf(p, "%lf", &v) == 1) out.push_back(v);
        pclose(p);
    }
    return out;
}

// Twelve decimals suit degrees as well as metres: 1e-12 of a degree is about 0.1 micrometre on the
// ground, far below the millimetre the tests compare to. kNull must not be passed, as its more
// than 300 digits would be cut at the buffer's 63 characters.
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

// A grid position in metres. The kNull defaults double as the failure value: Follow returns an
// empty Grid when a tool gives too few numbers.
struct Grid {
    double north = kNull;
    double east = kNull;
};

// The end of a line of the given grid azimuth (counter-clockwise from east) and horizontal length
// from a point of UTM zone 32, followed as the recompute follows it: the geodesic along the
// bearing turned by the convergence, on the ellipsoid raised by `raise`, projected back.
Grid Follow(Grid from, double azimuth, double length, double raise)
{
    // Turns an angle counter-clockwise from east into a bearing clockwise from north: azimuth 0
    // gives pi/2, due east, and 0.3 gives about 1.2708.
    const double bearing = M_PI / 2 - azimuth;
    // The tool knows no false easting, so 500000 is taken off before the reverse projection and
    // added again after the forward one. The false northing is zero in the northern hemisphere.
    const std::string utm = "TransverseMercatorProj -k 0.9996 -l 9 -p 10";
    // The reverse projection prints latitude, longitude, convergence and scale; the third is
    // needed below, hence the test for three numbers.
    const auto start = Tool(Numbers({from.east - 500000, from.north}), utm + " -r");
    if (start.size() < 3) return {};
    // Both semi-axes grow by the same height, so the flattening has to be worked out anew from
    // them: at 350 m it falls from 0.00335281 to 0.00335263.
    const double a = kWGSMajor + raise, b = kWGSMajor * (1 - kWGSFlattening) + raise;
    char ellipsoid[96];
    std::snprintf(ellipsoid, sizeof ellipsoid, " -e %.6f %.17g", a, (a - b) / a);
    // Adding the convergence turns the grid bearing into the true azimuth that the geodesic needs;
    // the length is then measured on the raised ellipsoid.
    const auto end = Tool(Numbers({start[0], start[1], bearing / kDegree + start[2], length}),
                          std::string("GeodSolve -p 9") + ellipsoid);
    if (end.size() < 2) return {};
    const auto projected = Tool(Numbers({end[0], end[1]}), utm);
    if (projected.size() < 2) return {};
    // Only the length is taken from the projected end; the direction stays the grid bearing that
    // was given. GridAzimuth from the start to the result thus gives back the azimuth passed in,
    // which lets the tests build angles from these points.
    const double gridLength = std::hypot(projected[0] + 500000 - from.east, projected[1] - from.north);
    return {from.north + std::cos(bearing) * gridLength, from.east + std::sin(bearing) * gridLength};
}

// Radians in atan2's range, counter-clockwise from east, the same sense as Follow's azimuth.
// Differences of two such angles are not normalised and can be negative or exceed pi.
double GridAzimuth(Grid from, Grid to) { return std::atan2(to.north - from.north, to.east - from.east); }

// A new row through the table's record set, which stores it in the database's units.
template <class RS, class Row>
long Insert(const Row& row)
{
    RS rs;
    rs.OpenTable(3);
    rs.AddNew(1);
    rs.RowData() = row;
    // The returned id serves as the foreign key in dependent rows, so a row has to be inserted
    // before those that refer to it.
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    return id;
}

// Edits one existing row in place through a callable that receives the row data. ASSERT_TRUE needs
// a function returning void; if the seek fails it leaves Change alone, and the calling test goes
// on with the failure recorded.
template <class RS, class Edit>
void Change(long id, Edit edit)
{
    RS rs;
    rs.OpenTable(3);
    ASSERT_TRUE(rs.SeekByHandle(id));
    rs.Edit();
    edit(rs.RowData());
    rs.Update();
    rs.Close();
}

// Gives each test its own project and helpers that write single rows with the fields they don't
// need set to kNull. A test writes its rows, calls RecomputeNetwork, and then reads the Point
// table through Stored or the report through Item.
class Derive : public ::testing::Test {
protected:
    // The network state is shared by the whole process, so it is reset on both sides of a test.
    // The project member is already constructed when this body runs, and still exists while the
    // destructor's body runs.
    Derive() { ResetNetworkState(); }
    ~Derive() override
    {
        // Disarms the injected read failure here too, because a failed ASSERT can leave a test
        // before it reaches its own disarming call.
        ado::FailGetRowsAfter(-1);
        tRecomputeReport::Instance().Clear();
        ResetNetworkState();
    }

    // Has to be called before RecomputeNetwork to affect it. Tests that don't call it run with
    // whatever the project starts with.
    static void Averaging(int on) { tProjCfg::Put("Recomputation", "Allow Averaging", on); }

    long Point(const char* name) { return project.AddPoint(name); }

    // Adds a point together with a grid coordinate row for it. A larger quality number is a worse
    // control, as the tests with quality 2 rely on, and usage 1 makes the coordinate a deferred
    // one.
    long Control(const char* name, Grid g, double elevation, int quality = 0, int usage = 0)
    {
        const long id = Point(name);
        tNECoordinateTbl c = RecomputeTestProject::Grid(id, g.north, g.east, elevation, quality);
        c.CoordinateUsage = usage;
        // Keeps the coordinate row's id, which differs from the point's, so that a test can move
        // the control later with Change.
        gridRows[id] = Insert<tNECoordinateRS>(c);
        return id;
    }

    // Serves both ends of a shot: a station set-up names its backsight point, a target set-up
    // passes 0. Both get the same default height, which cancels in a level shot: 350 + 1.5 - 1.5
    // leaves the target at 350.
    static long Setup(long point, long backsight, double height = 1.5)
    {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        s.BacksightPointID = static_cast<std::int32_t>(backsight);
        s.StartTime = s.StopTime = s.SetupDistance1 = s.SetupDistance2 = s.SetupAngle = s.BacksightBearing = kNull;
        s.InstrumentHeight = height;
        s.SetupValue = 0.0;
        return Insert<tTerrestrialSetupRS>(s);
    }

    // A level shot (zenith 90 degrees) from a station set-up to a new target set-up of the point.
    static long Shot(long stationSetup, long target, double horizontalAngle, double distance, int quality = 1,
                     int observationClass = 0)
    {
        tTerrestrialObservationTbl o{};
        o.TerrestrialSetupID = static_cast<std::int32_t>(stationSetup);
        // Each shot gets a target set-up of its own, even when several shots reach the same point,
        // while the station set-up is passed in and can be shared.
        o.TargetSetupID = static_cast<std::int32_t>(Setup(target, 0));
        o.Time = o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = kNull;
        o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = kNull;
        o.HorizontalAngle = horizontalAngle;
        // The vertical angle counts from the zenith, so pi/2 makes the slope distance equal to the
        // horizontal one.
        o.VerticalAngle = M_PI / 2;
        o.Distance = distance;
        o.ObservationCode1 = 2;
        o.Quality = quality;
        o.ObservationUsage = observationClass;
        o.fAdjustmentEnabled = 1;
        return Insert<tTerrestrialObservationRS>(o);
    }

    // The azimuth follows Follow's convention, radians counter-clockwise from east. The vertical
    // part is the rise from the first point to the second, so 5.0 from a point at 100 m leads to
    // 105 m.
    static long Reduced(long from, long to, double azimuth, double horizontal, double vertical, int observationClass = 0)
    {
        tReducedObservationTbl r{};
        r.FromPointID = static_cast<std::int32_t>(from);
        r.ToPointID = static_cast<std::int32_t>(to);
        r.Azimuth = azimuth;
        r.ReducedDistance1 = horizontal;
        r.ReducedDistance2 = vertical;
        r.Quality = 1;
        r.ObservationUsage = observationClass;
        return Insert<tReducedObservationRS>(r);
    }

    // The delta is the elevation of the second point minus that of the first; no position is
    // carried.
    static long LevelRun(long from, long to, double delta)
    {
        tLevelRunTbl r{};
        r.FromPointID = static_cast<std::int32_t>(from);
        r.ToPointID = static_cast<std::int32_t>(to);
        r.DeltaElevation = delta;
        r.DeltaHeightStdError = r.Distance = r.BacksightDistance = r.ForesightDistance = kNull;
        r.fAdjustmentEnabled = 1;
        return Insert<tLevelRunRS>(r);
    }

    // One receiver occupation of a point. Baselines refer to occupations and reach their points
    // through them, so several baselines can share one base occupation.
    static long Occupation(long point)
    {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = kNull;
        return Insert<tPointObsRS>(o);
    }

    // A baseline between two occupations; without components it carries no vector.
    static long Baseline(long fromOccupation, long toOccupation, const double* delta)
    {
        tPointObsPairTbl pair{};
        pair.PtObsID1 = static_cast<std::int32_t>(fromOccupation);
        pair.PtObsID2 = static_cast<std::int32_t>(toOccupation);
        pair.fAdjustmentEnabled = 1;
        if (delta) {
            tVectorTbl v{};
            // The local components are left without a value, so the vector is given by its
            // geocentric X, Y and Z differences alone.
            v.StartTime = v.StopTime = v.DeltaNorth = v.DeltaEast = v.DeltaUp = kNull;
            v.DeltaX = delta[0];
            v.DeltaY = delta[1];
            v.DeltaZ = delta[2];
            v.HorizontalPrecision = 0.005;
            v.VerticalPrecision = 0.01;
            v.Quality = 1;
            // The vector row must exist before the pair can name it. Without components VectorID
            // keeps the zero from the initialisation.
            pair.VectorID = static_cast<std::int32_t>(Insert<tVectorRS>(v));
        }
        return Insert<tPointObsPairRS>(pair);
    }

    // Builds the chain a position solution hangs on: antenna set-up, then the occupation naming
    // it, then the solution naming the occupation. Latitude and longitude are in radians, and the
    // antenna height of zero means the height refers to the point itself.
    static long Solution(long point, double latitude, double longitude, double height, int quality)
    {
        tAntennaSetupTbl a{};
        a.StartTime = a.StopTime = kNull;
        a.AntennaHeight = 0.0;
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = kNull;
        o.AntennaSetupID = static_cast<std::int32_t>(Insert<tAntennaSetupRS>(a));
        tPositionSolutionTbl s{};
        s.PointObsID = static_cast<std::int32_t>(Insert<tPointObsRS>(o));
        s.StartTime = s.StopTime = kNull;
        s.Latitude = latitude;
        s.Longitude = longitude;
        s.EllipsoidHeight = height;
        s.Quality = quality;
        // The braces set these fields to 0.0, which would read as a real variance or precision, so
        // each is marked as having no value.
        for (double* v : {&s.RMS, &s.SolutionValue1, &s.SolutionValue2, &s.CovarianceXX, &s.CovarianceXY, &s.CovarianceXZ,
                          &s.CovarianceYY, &s.CovarianceYZ, &s.CovarianceZZ, &s.ReferenceVariance, &s.HorizontalPrecision,
                          &s.VerticalPrecision})
            *v = kNull;
        return Insert<tPositionSolutionRS>(s);
    }

    // Northing, easting and elevation of the point row as the file holds them.
    std::vector<double> Stored(long point) const
    {
        std::vector<double> out;
        // NULL is turned into the letter x so that an unset column is told apart from a number;
        // the splitting below relies on the tool's bar between columns.
        std::stringstream in(project.Sql("SELECT ifnull(Northing, 'x'), ifnull(Easting, 'x'), ifnull(Elevation, 'x') "
                                         "FROM Point WHERE PointID = " +
                                         std::to_string(point)));
        std::string part;
        while (std::getline(in, part, '|')) out.push_back(part == "x" ? kNull : std::stod(part));
        return out;
    }

    // Null when the report holds nothing for the point, so tests that look into an item check it
    // first or depend on its being there.
    static tReportItem* Item(long point) { return tRecomputeReport::Instance().FindItem(point); }

    // The observation contributions of a point that name the record.
    static int ContributionsOf(long point, tRecordHandle record)
    {
        // Counts instead of stopping at the first match, so a record reported twice gives 2 and
        // fails the tests that expect exactly 1.
        int n = 0;
        if (tReportItem* item = Item(point))
            for (const auto& c : item->contributions)
                if (auto* o = dynamic_cast<const tReportObservation*>(c.get()); o && o->record == record) ++n;
        return n;
    }

    // Accepts the code as an error or as a warning, since the tests ask whether it was raised and
    // not how severe it is. A point without a report item gives 0.
    static int HasPointError(long point, int code)
    {
        if (tReportItem* item = Item(point))
            for (const auto& c : item->contributions) {
                // Starts at zero for each contribution so that a code found on one cannot be taken
                // for the next one's.
                int found = 0;
                if ((c->IsError(found) || c->IsWarning(found)) && found == code) return 1;
            }
        return 0;
    }

    RecomputeTestProject project;
    // Point id to the id of its grid coordinate row, filled by Control.
    std::map<long, long> gridRows;
};

// Lies 80 km west of the central meridian, where the convergence is about -0.8 degrees. A
// derivation that left it out would miss by roughly 4 m on a 310 m leg, far outside the 1 mm
// tolerance.
constexpr Grid kOrigin{5300000.0, 420000.0};
// High enough to matter: measuring 402.25 m at 350 m instead of on the ellipsoid shifts the end by
// about 22 mm.
constexpr double kElevation = 350.0;

Grid Offset(Grid g, double north, double east) { return {g.north + north, g.east + east}; }

// Five stations between two control points: K1 (oriented on B) to P1 .. P4 and a closing shot on
// K2, which lies `closing` metres north of where the traverse ends.
TEST_F(Derive, AClosedTraverseCarriesEveryPointAndClosesOnItsControl)
{
    // Asks the tools once up front, so that a machine without them fails with this message and not
    // with misleading coordinate differences.
    ASSERT_FALSE(Follow(kOrigin, 1.0, 100.0, 0.0).north == kNull) << "GeographicLib's tools did not answer";
    const Grid b = Offset(kOrigin, 800, -300);
    const double azimuths[] = {0.3, 0.9, -0.2, 0.4, 1.2};
    const double lengths[] = {310.0, 255.5, 402.25, 198.0, 333.3};
    // truth[0] is K1, truth[1] to truth[4] are P1 to P4 and truth[5] is where the fifth leg ends,
    // so its indices match those of points.
    std::vector<Grid> truth{kOrigin};
    for (int i = 0; i < 5; ++i) truth.push_back(Follow(truth.back(), azimuths[i], lengths[i], kElevation));

    const long bId = Control("B", b, kElevation);
    const long k1 = Control("K1", kOrigin, kElevation);
    std::vector<long> points{k1};
    for (const char* name : {"P1", "P2", "P3", "P4"}) points.push_back(Point(name));
    const long k2 = Control("K2", Offset(truth[5], 0.2, 0.0), kElevation);
    points.push_back(k2);
    long closingShot = 0;
    for (int i = 0; i < 5; ++i) {
        // The first station looks back at B, each later one at the station before it, whose
        // position is then already derived.
        const Grid backsight = i == 0 ? b : truth[static_cast<std::size_t>(i) - 1];
        const long backsightId = i == 0 ? bId : points[static_cast<std::size_t>(i) - 1];
        const long setup = Setup(points[static_cast<std::size_t>(i)], backsightId);
        // The horizontal angle runs clockwise from the backsight while azimuths run
        // counter-clockwise, hence backsight minus target. At K1 the azimuth to B is about 1.9296,
        // so the first angle is 1.9296 - 0.3 = 1.6296.
        const double angle = GridAzimuth(truth[static_cast<std::size_t>(i)], backsight) - azimuths[i];
        // Overwritten on each pass, so after the loop it holds the fifth shot, the one that
        // reaches K2.
        closingShot = Shot(setup, points[static_cast<std::size_t>(i) + 1], angle, lengths[i]);
    }

    ASSERT_EQ(RecomputeNetwork(), 1);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const auto row = Stored(points[static_cast<std::size_t>(i)]);
        ASSERT_EQ(row.size(), 3u);
        EXPECT_NEAR(row[0], truth[static_cast<std::size_t>(i)].north, 0.001);
        EXPECT_NEAR(row[1], truth[static_cast<std::size_t>(i)].east, 0.001);
        EXPECT_NEAR(row[2], kElevation, 1e-6);
    }
    // The control keeps its coordinate; the closing shot is one of its contributions.
    EXPECT_NEAR(Stored(k2)[0], truth[5].north + 0.2, 1e-6);
    EXPECT_EQ(ContributionsOf(k2, tRecordHandle(ttTerrestrialObservation, closingShot)), 1);
    tReportItem* item = Item(k2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->controlPoint, 1);
    EXPECT_EQ(item->PassesTolerance(item->quality, tolClasses), 0) << "20 cm is beyond the survey tolerance";

    // Within tolerance the same shot is a closure.
    Change<tNECoordinateRS>(gridRows[k2], [&](tNECoordinateTbl& r) { r.Northing = truth[5].north + 0.01; });
    // Nothing but K2's coordinate has changed: the misclosure drops from 20 cm to 1 cm, and that
    // alone has to turn the result round.
    ASSERT_EQ(RecomputeNetwork(), 1);
    item = Item(k2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->PassesTolerance(item->quality, tolClasses), 1);
    EXPECT_EQ(item->HasClosure(item->quality, tolClasses), 1);
}

// A reduced observation that logs the points it derives, in order.
class LoggingObservation : public tReducedObservation {
public:
    // Inside the initialisers the names mean the parameters, not the members. The log is not owned
    // and has to outlive the network that holds the observation.
    LoggingObservation(long to, std::vector<long>* log) : tReducedObservation(Row()), to(to), log(log) {}
    // The copy shares the log pointer, so derivations made through a clone appear in the same
    // list.
    tObservation* Clone() const override { return new LoggingObservation(*this); }
    // Replaces the geometry by a fixed step: the end lies as many metres north of the start as the
    // target's number, so target 3 from northing 5300000 gets 5300003. This keeps the test to the
    // order of the calls.
    int Derive(int, const tNode& start, tDerivation& d) override
    {
        d = tDerivation();
        d.kind = okReduced;
        d.observationID = static_cast<int>(to);
        d.coordinate.NEE(tNEE(start.Coordinate().Northing() + to, start.Coordinate().Easting(), 0.0),
                         tRecomputeQuality(qNormal, qNormal, qNormal, tRecordHandle(ttReducedObservation, to), 0));
        d.success = 1;
        log->push_back(to);
        return 0;
    }
    // Static because the result feeds the base class constructor, before any member of the object
    // exists.
    static tReducedObservationTbl Row()
    {
        tReducedObservationTbl r{};
        r.Quality = 1;
        return r;
    }
    long to;
    std::vector<long>* log;
};

// Builds the network by hand, without project rows, so the order seen in the log depends on the
// links alone.
TEST_F(Derive, ThroughPointsAreDerivedBeforeSideshots)
{
    // Station 1 radiates to sideshots 2 and 4 and to 3, which goes on to 5.
    tRecomputeReport report;
    report.Prepare();
    // The shared state has to point to a prepared report before the network is derived.
    NetworkState().report = &report;
    std::vector<long> log;
    tNetwork network;
    for (long to : {2L, 3L, 4L}) network.AddObservation(1, to, new LoggingObservation(to, &log));
    network.AddObservation(3, 5, new LoggingObservation(5, &log));
    tNode* station = network.FindNode(1);
    // The coordinate is set before the node becomes a starting point, as the observations read
    // their start position from it.
    station->Coordinate().NEE(tNEE(kOrigin.north, kOrigin.east, 0.0),
                              tRecomputeQuality(qNone, qNone, qNone, tRecordHandle(ttNECoordinate, 1), 0));
    network.AddStartingPoint(station);
    network.Derive();
    // One leg per traverse and pass: the through point's traverse goes on to 5 in the next pass.
    EXPECT_EQ(log, (std::vector<long>{3, 2, 4, 5}));
    for (long id : {2L, 3L, 4L, 5L}) EXPECT_TRUE(network.FindNode(id)->HasCoordinate()) << id;
    // Done here while the local report still exists; the fixture's own reset runs only after this
    // test's locals are gone.
    ResetNetworkState();
}

// The expected positions come from cs2cs alone: the base is turned into geocentric coordinates,
// the vector is added there, and the sum is projected to UTM.
TEST_F(Derive, AGPSNetworkFromALatLongControlPoint)
{
    const double latitude = 47.8, longitude = 8.1, height = 420.0;
    const double deltas[2][3] = {{-1234.567, 2345.678, 812.345}, {2210.5, -987.25, -1500.125}};
    // EPSG:4979 takes latitude before longitude, in degrees, and EPSG:4978 gives geocentric X, Y
    // and Z in metres, the frame of the deltas.
    const auto base = Tool(Numbers({latitude, longitude, height}), "cs2cs -f %.6f EPSG:4979 EPSG:4978");
    ASSERT_EQ(base.size(), 3u) << "cs2cs did not answer";

    const long k = Point("K");
    Insert<tLLCoordinateRS>(RecomputeTestProject::Geodetic(k, latitude * kDegree, longitude * kDegree, height, 0));
    const long r1 = Point("R1"), r2 = Point("R2");
    const long baseOccupation = Occupation(k);
    Baseline(baseOccupation, Occupation(r1), deltas[0]);
    Baseline(baseOccupation, Occupation(r2), deltas[1]);
    // An enabled vector from an occupation that names no point.
    Baseline(Occupation(0), Occupation(r1), deltas[1]);

    ASSERT_EQ(RecomputeNetwork(), 1);
    const long rovers[] = {r1, r2};
    for (int i = 0; i < 2; ++i) {
        const auto end = Tool(Numbers({base[0] + deltas[i][0], base[1] + deltas[i][1], base[2] + deltas[i][2]}),
                              "cs2cs -f %.6f EPSG:4978 EPSG:32632");
        ASSERT_EQ(end.size(), 3u);
        const auto row = Stored(rovers[i]);
        // EPSG:32632 gives easting first, whereas Stored gives northing first, hence the crossed
        // indices.
        EXPECT_NEAR(row[0], end[1], 0.001) << i;
        EXPECT_NEAR(row[1], end[0], 0.001) << i;
    }
    // No list and an empty list both count as no general errors.
    const std::vector<int>* general = tRecomputeReport::Instance().GeneralErrors();
    EXPECT_TRUE(!general || general->empty()) << "the row of point 0 made a node";
}

TEST_F(Derive, LevelRunsGiveElevationsThatThePositionPhaseKeeps)
{
    const long l1 = Control("L1", kOrigin, 100.0);
    const long l2 = Point("L2"), l3 = Point("L3");
    LevelRun(l1, l2, 1.234);
    LevelRun(l2, l3, -0.5);
    // Closes the loop 3 mm low: 100 + 1.234 - 0.5 - 0.737 = 99.997. L2 and L3 must still keep the
    // plain sums from L1, without a share of the misclosure.
    LevelRun(l3, l1, -0.737);
    // A reduced observation gives L2 its position and an elevation 5 m off.
    Reduced(l1, l2, 0.3, 150.0, 5.0);

    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NEAR(Stored(l2)[2], 100.0 + 1.234, 1e-6);
    EXPECT_NEAR(Stored(l3)[2], 100.0 + 1.234 - 0.5, 1e-6);
    // The length is followed at the mean height of the line, halfway between 100 and the 105 m the
    // reduced observation implies, although the elevation stored for L2 is the levelled one.
    const Grid expected = Follow(kOrigin, 0.3, 150.0, 100.0 + 2.5);
    EXPECT_NEAR(Stored(l2)[0], expected.north, 0.001);
    EXPECT_NEAR(Stored(l2)[1], expected.east, 0.001);
    EXPECT_EQ(Stored(l3)[0], kNull) << "a level run carries no position";
}

// Three shots reach T, from three stations or all from the first; their horizontal distances are
// set so that the three ends lie a few millimetres apart.
class ThreeShots : public Derive {
protected:
    // Writes the controls and shots and fills target and ends; called before the recompute. With
    // oneStation all three shots start at K0, otherwise each starts at its own control.
    void Build(const int qualities[3], bool oneStation)
    {
        const Grid t = Offset(kOrigin, 150, 200);
        const Grid stations[] = {kOrigin, Offset(t, 120, -90), Offset(t, -60, 140)};
        // Metres by which each shot overshoots T, or stops short of it when negative. The gaps
        // exceed the 1 mm tolerance, so the tests can tell the ends apart.
        const double misfit[] = {0.006, -0.004, 0.002};
        long ids[3];
        for (int i = 0; i < 3; ++i) ids[i] = Control(("K" + std::to_string(i)).c_str(), stations[i], kElevation);
        target = Point("T");
        long firstSetup = 0;
        for (int i = 0; i < 3; ++i) {
            const int station = oneStation ? 0 : i;
            const Grid from = stations[station];
            const double azimuth = GridAzimuth(from, t);
            const double grid = std::hypot(t.north - from.north, t.east - from.east);
            const Grid once = Follow(from, azimuth, grid, kElevation);
            // Finds the ground length whose projection is the wanted grid length. Following 250 m
            // on the ground gives about 249.906 m on the grid, so 250 * 250 / 249.906, about
            // 250.094 m, lands on T; the misfit is added to that.
            const double length = grid * grid / std::hypot(once.north - from.north, once.east - from.east) + misfit[i];
            ends[i] = Follow(from, azimuth, length, kElevation);
            // The next control round serves as backsight, so a station never sights itself: 0
            // takes 1, 1 takes 2, 2 takes 0.
            const int backsight = (station + 1) % 3;
            const double angle = GridAzimuth(from, stations[backsight]) - azimuth;
            // In the one-station case the first set-up is reused, so the three shots share one
            // orientation and differ in distance and quality alone.
            long setup = oneStation && firstSetup ? firstSetup : Setup(ids[station], ids[backsight]);
            if (!firstSetup) firstSetup = setup;
            Shot(setup, target, angle, length, qualities[i]);
        }
    }
    long target = 0;
    Grid ends[3];
};

// The link's best observation gives the point: the smallest quality, here the second shot.
TEST_F(ThreeShots, WithoutAveragingTheBestObservationGivesThePoint)
{
    // The second shot ends 4 mm short of T, the others 6 mm and 2 mm beyond it and the mean 1.3 mm
    // beyond, so neither the first, the last nor an average would pass.
    const int qualities[] = {3, 1, 2};
    Build(qualities, true);
    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NEAR(Stored(target)[0], ends[1].north, 0.001);
    EXPECT_NEAR(Stored(target)[1], ends[1].east, 0.001);
}

TEST_F(ThreeShots, WithAveragingTheWeightedMeanGivesThePoint)
{
    Averaging(1);
    const int qualities[] = {1, 1, 1};
    Build(qualities, false);
    ASSERT_EQ(RecomputeNetwork(), 1);
    // Equal precisions: equal weights.
    EXPECT_NEAR(Stored(target)[0], (ends[0].north + ends[1].north + ends[2].north) / 3, 0.001);
    // The shots arrive from three directions, so their ends scatter around T and the mean has to
    // be taken for each axis separately.
    EXPECT_NEAR(Stored(target)[1], (ends[0].east + ends[1].east + ends[2].east) / 3, 0.001);
    int averages = 0;
    // The comparison adds 1 for each contribution that is an average, so a second average of the
    // same point would fail the test.
    for (const auto& c : Item(target)->contributions) averages += dynamic_cast<const tReportAverage*>(c.get()) != nullptr;
    EXPECT_EQ(averages, 1);
}

TEST_F(Derive, AnAveragedGPSBaseStartsItsVectors)
{
    Averaging(1);
    const double solutions[3][3] = {{47.80000010, 8.10000020, 420.01}, {47.79999995, 8.09999990, 419.98},
                                    {47.80000002, 8.10000005, 420.02}};
    const double deltas[2][3] = {{-1234.567, 2345.678, 812.345}, {2210.5, -987.25, -1500.125}};
    const long base = Point("BASE");
    double mean[3] = {0, 0, 0};
    // The expected base is the mean of the projected positions, so mean holds easting, northing
    // and height in that order. Equal qualities make a plain mean the right answer.
    for (const auto& s : solutions) {
        Solution(base, s[0] * kDegree, s[1] * kDegree, s[2], 1);
        const auto grid = Tool(Numbers({s[0], s[1], s[2]}), "cs2cs -f %.6f EPSG:4979 EPSG:32632");
        ASSERT_EQ(grid.size(), 3u) << "cs2cs did not answer";
        for (int i = 0; i < 3; ++i) mean[i] += grid[static_cast<std::size_t>(i)] / 3;
    }
    const long r1 = Point("R1"), r2 = Point("R2");
    const long baseOccupation = Occupation(base);
    Baseline(baseOccupation, Occupation(r1), deltas[0]);
    Baseline(baseOccupation, Occupation(r2), deltas[1]);
    // A quality 4 solution is deferred at once, even with averaging on.
    const long other = Point("D");
    const long deferred = Solution(other, 47.81 * kDegree, 8.11 * kDegree, 400.0, 4);
    Solution(other, 47.8101 * kDegree, 8.1101 * kDegree, 400.0, 1);

    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NEAR(Stored(base)[0], mean[1], 0.001);
    EXPECT_NEAR(Stored(base)[1], mean[0], 0.001);
    // Takes the averaged grid position back to geocentric coordinates, since the vectors have to
    // start from the mean and not from one of the solutions.
    const auto xyz = Tool(Numbers({mean[0], mean[1], mean[2]}), "cs2cs -f %.6f EPSG:32632 EPSG:4978");
    ASSERT_EQ(xyz.size(), 3u);
    const long rovers[] = {r1, r2};
    for (int i = 0; i < 2; ++i) {
        const auto end = Tool(Numbers({xyz[0] + deltas[i][0], xyz[1] + deltas[i][1], xyz[2] + deltas[i][2]}),
                              "cs2cs -f %.6f EPSG:4978 EPSG:32632");
        ASSERT_EQ(end.size(), 3u);
        const auto row = Stored(rovers[i]);
        EXPECT_NEAR(row[0], end[1], 0.001) << i;
        EXPECT_NEAR(row[1], end[0], 0.001) << i;
        // Code 8 is also what the unpositioned targets in ShotsWithoutOrientationAreReportedIdle
        // carry; a rover that was reached must not have it.
        EXPECT_FALSE(HasPointError(rovers[i], 8)) << i;
    }
    int subRecords = 0;
    for (const auto& c : Item(other)->contributions) {
        auto* record = dynamic_cast<const tReportSubRecord*>(c.get());
        // Averages are left out, so the count covers single records only.
        if (record && !dynamic_cast<const tReportAverage*>(c.get())) {
            ++subRecords;
            EXPECT_EQ(record->record, tRecordHandle(ttPositionSolution, deferred));
        }
    }
    EXPECT_EQ(subRecords, 1) << "the quality 4 solution reached the node by itself";
}

// P is shot from control A, but P's own set-up backsights Q, which only the later traverse from
// the worse control C fixes; X, shot from P, waits for Q.
TEST_F(Derive, ATraverseWaitsForABacksightThatALaterTraverseFixes)
{
    const Grid a = kOrigin, c = Offset(kOrigin, 2000, 1500), far = Offset(kOrigin, -900, 700);
    const long aId = Control("A", a, kElevation, 0);
    const long farId = Control("F", far, kElevation, 0);
    // The quality of 2 puts C behind A, so the traverse to P comes first and meets the missing
    // backsight.
    const long cId = Control("C", c, kElevation, 2);
    const long p = Point("P"), q = Point("Q"), x = Point("X");
    const Grid pTrue = Follow(a, 0.5, 400.0, kElevation);
    Shot(Setup(aId, farId), p, GridAzimuth(a, far) - 0.5, 400.0);
    const Grid qTrue = Follow(c, -2.0, 300.0, kElevation);
    Shot(Setup(cId, farId), q, GridAzimuth(c, far) + 2.0, 300.0);
    const Grid xTrue = Follow(pTrue, 1.1, 250.0, kElevation);
    // The angle is taken from the true positions of P and Q, so X comes out right only if Q was
    // fixed before this shot was oriented.
    Shot(Setup(p, q), x, GridAzimuth(pTrue, qTrue) - 1.1, 250.0);

    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NEAR(Stored(x)[0], xTrue.north, 0.001);
    EXPECT_NEAR(Stored(x)[1], xTrue.east, 0.001);
}

// T averages and waits for Z, which nothing positions: the forced pass computes T from K alone.
TEST_F(Derive, AForcedPassBreaksAStall)
{
    Averaging(1);
    const Grid b = Offset(kOrigin, 500, 500);
    const long k = Control("K", kOrigin, kElevation), bId = Control("B", b, kElevation);
    const long z = Point("Z"), t = Point("T");
    const Grid expected = Follow(kOrigin, 0.7, 200.0, kElevation);
    Shot(Setup(k, bId), t, GridAzimuth(kOrigin, b) - 0.7, 200.0);
    // Z never gets a coordinate, so this angle and distance must leave no trace in T.
    Shot(Setup(z, bId), t, 0.2, 100.0);
    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NEAR(Stored(t)[0], expected.north, 0.001);
    EXPECT_NEAR(Stored(t)[1], expected.east, 0.001);
}

TEST_F(Derive, ClassOneLinksAreSteppedOnlyInTheFallbackPhase)
{
    // P: class 1 from the better control K, class 0 from the worse K2; S only by class 1.
    const long k = Control("K", kOrigin, kElevation, 0);
    const Grid k2Grid = Offset(kOrigin, 300, 0);
    const long k2 = Control("K2", k2Grid, kElevation, 2);
    const long p = Point("P"), s = Point("S");
    // The two links put P about 195 m apart, so the check below shows clearly which one was used.
    // K is the better control, which means the class has to outweigh the control's quality.
    Reduced(k, p, 0.4, 120.0, 0.0, 1);
    Reduced(k2, p, -0.8, 90.0, 0.0, 0);
    Reduced(k, s, 2.0, 75.0, 0.0, 1);
    ASSERT_EQ(RecomputeNetwork(), 1);
    const Grid fromK2 = Follow(k2Grid, -0.8, 90.0, kElevation);
    EXPECT_NEAR(Stored(p)[0], fromK2.north, 0.001);
    EXPECT_NEAR(Stored(p)[1], fromK2.east, 0.001);
    const Grid sExpected = Follow(kOrigin, 2.0, 75.0, kElevation);
    EXPECT_NEAR(Stored(s)[0], sExpected.north, 0.001);
    EXPECT_NEAR(Stored(s)[1], sExpected.east, 0.001);
}

TEST_F(Derive, WithoutStartingPointsADeferredCoordinateStartsTheNetwork)
{
    const long d = Control("D", kOrigin, kElevation, 1, 1);
    const long e = Point("E");
    Reduced(d, e, 1.3, 180.0, 0.0);
    ASSERT_EQ(RecomputeNetwork(), 1);
    // The deferred control also has its own coordinate written to its point row, not just the
    // point derived from it.
    EXPECT_NEAR(Stored(d)[0], kOrigin.north, 1e-6);
    const Grid expected = Follow(kOrigin, 1.3, 180.0, kElevation);
    EXPECT_NEAR(Stored(e)[0], expected.north, 0.001);
    EXPECT_NEAR(Stored(e)[1], expected.east, 0.001);
}

// With sea level correction and neither a station elevation nor a default location height, a shot
// is followed at elevation 0 and its point is positioned; code 5 tells the report.
TEST_F(Derive, AShotFromAStationWithoutElevationStillPositionsItsTarget)
{
    const Grid b = Offset(kOrigin, 400, 100);
    const long k = Control("K", kOrigin, kNull), bId = Control("B", b, kNull);
    const long t = Point("T");
    Shot(Setup(k, bId), t, GridAzimuth(kOrigin, b) - 0.25, 500.0);
    ASSERT_EQ(RecomputeNetwork(), 1);
    // Checks the test's premise: with a default height the shot would be followed at that height,
    // and the expected position below, worked out at 0, would not apply.
    ASSERT_TRUE(HasPointError(t, 5)) << "the project's default location has a height";
    const Grid expected = Follow(kOrigin, 0.25, 500.0, 0.0);
    EXPECT_NEAR(Stored(t)[0], expected.north, 0.001);
    EXPECT_NEAR(Stored(t)[1], expected.east, 0.001);
}

// S is positioned but its set-up backsights W, which nothing positions: its two shots carry
// nothing, W gets code 19 once, and each target gets the shot as an idle contribution with code 9.
TEST_F(Derive, ShotsWithoutOrientationAreReportedIdle)
{
    const long k = Control("K", kOrigin, kElevation);
    const long s = Point("S"), w = Point("W"), u1 = Point("U1"), u2 = Point("U2");
    Reduced(k, s, 0.5, 100.0, 0.0);
    const long setup = Setup(s, w);
    // Both shots hang on the same set-up, so a report made per shot would give W its code twice.
    const long shots[] = {Shot(setup, u1, 0.3, 50.0), Shot(setup, u2, 1.3, 60.0)};
    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NE(Stored(s)[0], kNull);
    int codes19 = 0;
    for (const auto& c : Item(w)->contributions) {
        int code = 0;
        codes19 += (c->IsError(code) || c->IsWarning(code)) && code == 19;
    }
    EXPECT_EQ(codes19, 1);
    const long targets[] = {u1, u2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Stored(targets[i])[0], kNull);
        // The shot is listed at its target even though it gave no position, so a maintainer of the
        // report must not drop contributions that carry nothing.
        EXPECT_EQ(ContributionsOf(targets[i], tRecordHandle(ttTerrestrialObservation, shots[i])), 1);
        EXPECT_TRUE(HasPointError(targets[i], 9));
        EXPECT_TRUE(HasPointError(targets[i], 8));
    }
}

// ---- loaders

TEST_F(Derive, LoadersReadBlocksOfAHundredRows)
{
    // The cases sit at the edge of the block size: no rows, exactly one full block, and one row
    // more.
    struct Case {
        int rows;
        std::vector<int> blocks;
    } cases[] = {{0, {}}, {100, {100}}, {101, {100, 1}}};
    // Lives outside the loop because the points of one case stay for the next: the third case adds
    // just N100 to the hundred already there.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        for (; made < c.rows; ++made) project.AddPoint(("N" + std::to_string(made)).c_str(), made % 3);
        tRecomputePointLoaderRS loader;
        loader.Open(nullptr, 3, 3, 512);
        // The first block is fetched by hand; after that Next brings in further blocks, and a
        // block of zero rows marks the end.
        loader.FetchBlock();
        std::vector<int> blocks;
        int row = 0;
        while (loader.RowsInBlock() != 0) {
            if (loader.IndexInBlock() == 0) blocks.push_back(loader.RowsInBlock());
            EXPECT_EQ(std::string(loader.Current()->Name), "N" + std::to_string(row));
            // The value passed as AddPoint's second argument comes back in this field, which shows
            // that the columns stay in step with the names across a block boundary.
            EXPECT_EQ(loader.Current()->NetworkFlowOut, row % 3);
            ++row;
            loader.Next();
        }
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(loader.RowsRead(), c.rows);
        // The end is found by a fetch that returns nothing, even after a short block: 0 rows take
        // 1 fetch, 100 take 2 and 101 take 3.
        EXPECT_EQ(loader.FetchCount(), static_cast<int>(c.blocks.size()) + 1) << "one fetch finds the end";
        // Where Insert gets a new id from this call, the loader gives 0.
        EXPECT_EQ(loader.UpdateAndMoveLast(), 0);
        loader.Close();
    }
}

TEST_F(Derive, TheLoadingBarShowsAboveFiveHundredRows)
{
    int points = 0;
    // Totals on either side of the limit: 500 means 499 points and no steps, 501 means 500 points
    // and 500 steps.
    for (int total : {500, 501}) {
        SCOPED_TRACE(total);
        // The total is one more than the rows counted.
        for (; points < total - 1; ++points) Point("N");
        OpenNetworkState();
        {
            tNetwork network;
            tRecomputePoint point;
            LoadRecomputeNetwork(network, point);
        }
        // The inner block has ended the life of the network and the point by now, before the
        // shared state is closed.
        CloseNetworkState();
        EXPECT_EQ(tRecomputeLoadProgress::Instance().Bar(), nullptr);
        EXPECT_EQ(tRecomputeLoadProgress::Instance().Steps(), total > 500 ? total - 1 : 0);
    }
}

TEST_F(Derive, TheLoadingPassSortsItsRows)
{
    // Calibration records: from a calibration source and from the field.
    tSourceReferenceTbl source{};
    source.Type = 56;
    const long calibration = Insert<tSourceReferenceRS>(source);
    source.Type = 12;
    const long field = Insert<tSourceReferenceRS>(source);
    const long c1 = Point("C1"), c2 = Point("C2");
    // Two otherwise equal coordinate rows that differ in their source, so any difference in the
    // report comes from the source's type.
    for (auto [point, reference] : {std::pair{c1, calibration}, std::pair{c2, field}}) {
        tLLCoordinateTbl row = RecomputeTestProject::Geodetic(point, 47.8 * kDegree, 8.1 * kDegree, 400.0, 1);
        row.ObservationStatus = 3;
        row.HorizSourceRefID = static_cast<std::int32_t>(reference);
        Insert<tLLCoordinateRS>(row);
    }
    // Azimuths: only type value 1 is an observation.
    const long a = Point("A"), b = Point("B");
    for (int type : {1, 2}) {
        tAzimuthTbl az{};
        az.FromPointID = static_cast<std::int32_t>(a);
        az.ToPointID = static_cast<std::int32_t>(b);
        az.Azimuth = 0.5;
        az.AzimuthType = type;
        az.Quality = 1;
        az.AzimuthStandardError = kNull;
        Insert<tAzimuthRS>(az);
    }
    // A shot whose station set-up row is missing.
    tTerrestrialObservationTbl o{};
    o.TerrestrialSetupID = 999;
    o.TargetSetupID = static_cast<std::int32_t>(Setup(a, 0));
    o.HorizontalAngle = 1.0;
    o.VerticalAngle = M_PI / 2;
    o.Distance = 10.0;
    o.Time = o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = kNull;
    o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = kNull;
    Insert<tTerrestrialObservationRS>(o);

    OpenNetworkState();
    // The write-back's point record set is open from the start of the derivation.
    ASSERT_TRUE(NetworkState().pointRS && NetworkState().pointRS->IsOpen());
    tRecomputeReport& report = tRecomputeReport::Instance();
    {
        tNetwork network;
        tRecomputePoint point;
        LoadRecomputeNetwork(network, point);
        // The nodes must exist, but a calibration record must not give them a position that could
        // start a derivation.
        EXPECT_FALSE(network.FindNode(c1)->HasCoordinate());
        EXPECT_FALSE(network.FindNode(c2)->HasCoordinate());
        const auto& azimuths = NetworkState().azimuthObservations;
        ASSERT_EQ(azimuths.size(), 1u);
        EXPECT_EQ(azimuths[0]->fromPointId, a);
        // The azimuth is kept in a list of its own and the shot without a station set-up is
        // dropped, so neither may create a link.
        EXPECT_EQ(network.LinkCount(), 0);
    }
    for (auto [point, fieldDerived] : {std::pair{c1, 0}, std::pair{c2, 1}}) {
        SCOPED_TRACE(point);
        ASSERT_NE(report.FindItem(point), nullptr);
        int records = 0;
        for (const auto& c : report.FindItem(point)->contributions)
            if (auto* r = dynamic_cast<const tReportCalibRecord*>(c.get())) {
                ++records;
                EXPECT_EQ(r->fieldDerived, fieldDerived);
            }
        EXPECT_EQ(records, 1);
    }
    ASSERT_NE(report.GeneralErrors(), nullptr);
    // Compares the whole list, so a repeated code or an additional one fails as well.
    EXPECT_EQ(*report.GeneralErrors(), std::vector<int>{6});
    CloseNetworkState();
}

TEST_F(Derive, AReadFailingHalfWayLeavesEveryPointRowAsItWas)
{
    // 120 points, so the point table takes two blocks; K's grid row differs from its point row.
    const long k = Control("K", kOrigin, kElevation);
    // With K this makes 120 rows, read as a block of 100 and one of 20.
    for (int i = 0; i < 119; ++i) Point("N");
    // All columns in a fixed order, so that comparing two strings compares the whole table.
    const std::string before = project.Sql("SELECT * FROM Point ORDER BY PointID");
    // The first block is read, the second read fails: the loader raises instead of ending.
    ado::FailGetRowsAfter(1);
    {
        tRecomputePointLoaderRS loader;
        loader.Open(nullptr, 3, 3, 512);
        loader.FetchBlock();
        ASSERT_EQ(loader.RowsInBlock(), 100);
        // The fetch stands on row 0, so 99 steps reach the block's last row without reading; the
        // hundredth needs the second block and raises.
        for (int i = 0; i < 99; ++i) ASSERT_TRUE(loader.Next());
        EXPECT_THROW(loader.Next(), _com_error);
    }
    // The loader above has used up the countdown, so it is armed again for the full recompute.
    ado::FailGetRowsAfter(1);
    EXPECT_THROW(RecomputeNetwork(), _com_error);
    // Disarmed before the repeat below, which has to read the same tables to the end.
    ado::FailGetRowsAfter(-1);
    // K's grid row would change its point row if anything were written back, so equality shows
    // that the failure came before the first write.
    EXPECT_EQ(project.Sql("SELECT * FROM Point ORDER BY PointID"), before);
    // The same recompute without the failure writes K.
    ASSERT_EQ(RecomputeNetwork(), 1);
    EXPECT_NEAR(Stored(k)[0], kOrigin.north, 1e-6);
}

}  // namespace derive_test
