/*
 * Runs the point recomputation against a project database and checks what comes out. Candidate
 * rows are added for a point, a record writer or tRecomputePoint computes it, and the result is
 * read back from the Point table or from the row or candidate handed in. The table-driven tests
 * make a new point for each case, so the rows of one case cannot reach the next. Two settings
 * outlive a single call and have to be handled around it: the coordinates-win switch, set by a
 * scope object, and the static antenna height function.
 */
#include "testing/RecomputeTestProject.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tRecordWriter2.h"
#include "engine/access/tSourceReference.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Recompute;

namespace {

constexpr double kDeg = M_PI / 180.0;
const double kLat = 48.1 * kDeg, kLon = 9.3 * kDeg;

// The point row as the writer left it in the file: north, east, elevation, ellipsoid height (3
// decimals, "-" for none), the three qualities, GeoidDerived, the flow-out kind and the fixed statuses.
std::string StoredPoint(RecomputeTestProject& project, long id)
{
    // NULL becomes "-" so that a missing value and 0.000 stay apart in the compared text. Each
    // piece ends in a comma because more columns follow.
    auto real = [](const char* column) {
        return std::string("CASE WHEN ") + column + " IS NULL THEN '-' ELSE printf('%.3f', " + column + ") END, ";
    };
    // The expected strings of the cases follow this column order, so adding or moving a column
    // means editing each of them.
    return project.Sql("SELECT " + real("Northing") + real("Easting") + real("Elevation") + real("EllipsoidHeight") +
                       "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, GeoidDerived, VerticalFixed, "
                       "NetworkFlowOut, FlowOut2, FlowOut3 FROM Point WHERE PointID = " + std::to_string(id));
}

class RecomputePoints : public ::testing::Test {
protected:
    RecomputeTestProject project;
    // Expected grid values come from the project's own coordinate system instead of being typed
    // in. The height 300.0 is the one the geodetic rows carry, and 1e308 is the null value.
    tNEE Grid(double lat, double lon) const
    {
        tTolvarWorldCoord w(-1L);
        w.AsWGS(tLLH(lat, lon, 300.0), 1e308);
        return w.AsNEE();
    }
};

TEST_F(RecomputePoints, UpdatePointWritesTheBestCandidateOfEachComponent)
{
    const tNEE wgsGrid = Grid(kLat, kLon);
    // Formatted with the same three decimals as StoredPoint, since the comparison is on text.
    char wgsNorth[32], wgsEast[32];
    std::snprintf(wgsNorth, sizeof wgsNorth, "%.3f", wgsGrid.North());
    std::snprintf(wgsEast, sizeof wgsEast, "%.3f", wgsGrid.East());
    using P = RecomputeTestProject;
    // win is the switch value for the case. rows inserts the candidates, and their order matters:
    // an equal rank goes to the earlier record, and a fallback row counts or not depending on what
    // came before it.
    struct Case {
        const char* what;
        int win;
        int fixed;   // horizontal fixed status of the point
        std::function<void(P&, long)> rows;
        std::string expected;
    } cases[] = {
        {"quality 1 ranks above 0, and a tie goes to the earlier row", 1, 0,
         [](P& p, long id) {
             // The second row wins with quality 1, and the third, equal in rank, comes too late.
             // Grid rows carry an elevation only, so the ellipsoid height is derived and gets
             // quality 4, which gives 1|1|4 and GeoidDerived 1.
             p.Add(P::Grid(id, 1000, 2000, 10, 0));
             p.Add(P::Grid(id, 1001, 2001, 11, 1));
             p.Add(P::Grid(id, 1002, 2002, 12, 1));
         },
         "1001.000|2001.000|11.000|11.000|1|1|4|1|0|0|0|0"},
        {"a better WGS-84 row takes the position and the height; the elevation stays", 1, 0,
         [](P& p, long id) {
             // Each component is chosen separately. Quality 0 ranks above 2, so position and
             // height come from the geodetic row. It carries no elevation of its own, so the grid
             // row's 10 stays with quality 2, and with both heights carried GeoidDerived is 0.
             p.Add(P::Grid(id, 1000, 2000, 10, 2));
             p.Add(P::Geodetic(id, kLat, kLon, 300.0, 0));
         },
         std::string(wgsNorth) + "|" + wgsEast + "|10.000|300.000|0|2|0|0|1|0|0|0"},
        {"fixed to grid: only the grid row moves the point, the status stays", 1, 1,
         [](P& p, long id) {
             // The fixed status covers the horizontal only: the geodetic row is refused there in
             // spite of its better quality, but still supplies the height 300.000 with quality 0.
             p.Add(P::Grid(id, 1000, 2000, 10, 3));
             p.Add(P::Geodetic(id, kLat, kLon, 300.0, 0));
         },
         "1000.000|2000.000|10.000|300.000|3|3|0|0|0|1|0|0"},
        {"switch off: a fixed point takes nothing horizontal and is freed", 0, 1,
         [](P& p, long id) { p.Add(P::Grid(id, 1000, 2000, 10, 2)); },
         "-|-|10.000|-|4|2|4|1|2|0|0|0"},
        {"fallback rows count only before an ordinary row", 1, 0,
         [](P& p, long id) {
             // CoordinateUsage 1 marks a fallback row. This one is dropped as soon as the ordinary
             // row arrives, and the late one is passed over, although both have quality 0 and the
             // ordinary row only 2.
             auto fallback = P::Grid(id, 5000, 6000, 50, 0);
             fallback.CoordinateUsage = 1;
             p.Add(fallback);
             p.Add(P::Grid(id, 1000, 2000, 10, 2));
             auto late = P::Grid(id, 7000, 8000, 70, 0);
             late.CoordinateUsage = 1;
             p.Add(late);
         },
         "1000.000|2000.000|10.000|10.000|2|2|4|1|0|0|0|0"},
        {"only fallback rows: all are applied in order", 1, 0,
         [](P& p, long id) {
             // The second fallback row has the better quality as well as the later place, so the
             // result shows that it is still considered after the first, not that order alone
             // decides.
             auto a = P::Grid(id, 5000, 6000, 50, 2);
             a.CoordinateUsage = 1;
             p.Add(a);
             auto b = P::Grid(id, 7000, 8000, 70, 1);
             b.CoordinateUsage = 1;
             p.Add(b);
         },
         "7000.000|8000.000|70.000|70.000|1|1|4|1|0|0|0|0"},
        {"disabled and purged rows are not used", 1, 0,
         [](P& p, long id) {
             p.Add(P::Grid(id, 1000, 2000, 10, 2));
             // Both unused rows have quality 0, which would beat the 2 of the remaining row if
             // either status, 1 or 3, were let through.
             auto disabled = P::Grid(id, 3000, 4000, 30, 0);
             disabled.ObservationStatus = 1;
             p.Add(disabled);
             auto purged = P::Grid(id, 5000, 6000, 50, 0);
             purged.ObservationStatus = 3;
             p.Add(purged);
         },
         "1000.000|2000.000|10.000|10.000|2|2|4|1|0|0|0|0"},
    };
    for (const Case& c : cases) {
        CoordinatesWinScope scope(c.win);
        const long id = project.AddPoint(c.what, c.fixed);
        c.rows(project, id);
        tRecordWriter2 writer;
        // The return value 1 means the point was found and handled. The values are then read from
        // the table, so the test covers the writing as well as the choice.
        ASSERT_EQ(writer.UpdatePoint(id), 1) << c.what;
        EXPECT_EQ(StoredPoint(project, id), c.expected) << c.what;
    }
}

TEST_F(RecomputePoints, StoredValuesGiveWayOnlyToPresentComputedValuesOfTheirRank)
{
    const long id = project.AddPoint("S");
    tZorPointTbl stored{};
    // Reading first gives a complete row with its id. The changes below stay in memory, so the
    // database still holds the point as it was added.
    tAccessTable(ttPoint).Read(id, &stored);
    stored.Northing = 1.0;
    stored.Easting = 2.0;
    stored.Elevation = 3.0;
    stored.EllipsoidHeight = 4.0;
    stored.HorizontalQuality = 2;
    stored.ElevationQuality = 1;
    stored.EllipsoidHeightQuality = 0;
    stored.GeoidDerived = 0;
    stored.VerticalFixed = 1;
    project.Add(RecomputeTestProject::Grid(id, 100, 200, 30, 2));   // same horizontal code, worse elevation
    tRecomputePoint rp;
    tZorPointTbl result{};
    ASSERT_EQ(rp.UpdatePointRow(stored, result), 1);
    EXPECT_NEAR(result.Northing, 100.0, 1e-6);   // equal code: the coordinate row outranks the point row
    EXPECT_EQ(result.Elevation, 3.0);    // code 2 does not beat the stored 1
    EXPECT_EQ(result.EllipsoidHeight, 4.0);   // nothing computed: never taken, whatever its quality
    EXPECT_EQ(result.GeoidDerived, 0);
    // A grid row by itself gives kind 0 and the stored row says 1, so the mixture is marked 2.
    EXPECT_EQ(result.VerticalFixed, 2);   // some won, and the computed kind differs

    // A point row with nothing to compute from keeps everything.
    const long bare = project.AddPoint("B");
    // result still holds the 100.0 of the first part, so the 5.0 below also shows that the output
    // row is overwritten when no candidate exists.
    tZorPointTbl bareRow{};
    tAccessTable(ttPoint).Read(bare, &bareRow);
    bareRow.Northing = 5.0;
    ASSERT_EQ(rp.UpdatePointRow(bareRow, result), 1);
    EXPECT_EQ(result.Northing, 5.0);
}

int gTrueHeightCalls = 0;
int FakeTrueHeight(double measured, double* trueHeight, int, int antennaType)
{
    ++gTrueHeightCalls;
    if (antennaType == 99) return 1;   // an antenna the catalogue does not know
    *trueHeight = measured + 0.1;
    return 0;
}

TEST_F(RecomputePoints, PositionSolutionsTakeOffTheAntennaHeight)
{
    // The function is static and so shared by all tRecomputePoint objects; the former one is kept
    // to be put back after the loop.
    const tTrueAntennaHeight previous = tRecomputePoint::SetTrueAntennaHeight(FakeTrueHeight);
    struct Case {
        const char* what;
        int antennaType;
        double measured;
        double expectedHeight;
        tRecomputeError error;
    } cases[] = {
        {"no antenna type: the measured height", -1, 1.5, 298.5, reNone},
        {"catalogue antenna: the true height", 3, 1.5, 298.4, reNone},
        {"the catalogue fails: the measured height, error 4", 99, 1.5, 298.5, reAntennaHeight},
        {"a null measured height counts 0", -1, 1e308, 300.0, reNone},
    };
    for (const Case& c : cases) {
        const long id = project.AddPoint(c.what);
        const long solution = project.AddSolution(id, kLat, kLon, 300.0, 2, c.antennaType, c.measured);
        tPositionSolutionTbl row{};
        ASSERT_EQ(tAccessTable(ttPositionSolution).Read(solution, &row), 1);
        tRecomputePoint rp;
        tRecomputeCoordinate candidate;
        tRecomputeError error = reNone;
        long pointID = 0;
        // A failed catalogue lookup is reported through error, yet the call still returns 1 and
        // the candidate can be used.
        ASSERT_EQ(rp.Process(row, candidate, error, pointID), 1) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(pointID, id) << c.what;
        EXPECT_NEAR(candidate.Height, c.expectedHeight, 1e-9) << c.what;
        // A solution carries an ellipsoid height, so its elevation is derived and gets the geoid's
        // quality, not the solution's 2.
        EXPECT_EQ(candidate.QualityTriple.ElevationItem.Quality, qCheck) << c.what;
    }
    tRecomputePoint::SetTrueAntennaHeight(previous);

    // A solution of quality 4 is a fallback: a later ordinary row drops it.
    const long id = project.AddPoint("F");
    project.AddSolution(id, kLat, kLon, 300.0, 4, -1, 0.0);
    tRecomputePoint rp;
    tRecomputeCoordinate onlyFallback;
    // Source type 0 leaves no row out.
    ASSERT_EQ(rp.ComputePoint(id, onlyFallback, static_cast<tSourceType>(0)), 1);
    EXPECT_NEAR(onlyFallback.Height, 300.0, 1e-9);
    project.Add(RecomputeTestProject::Grid(id, 1000, 2000, 10, 3));
    tRecomputeCoordinate withGrid;
    ASSERT_EQ(rp.ComputePoint(id, withGrid, static_cast<tSourceType>(0)), 1);
    EXPECT_EQ(withGrid.North, 1000.0);   // restarted from default: quality 3 against nothing
    // The grid row brings an elevation only, so a height of 300.0 here would mean that part of the
    // dropped fallback had survived.
    EXPECT_TRUE(IsNullDouble(withGrid.Height));

    // A solution whose occupation cannot be read gives error 6.
    tPositionSolutionTbl orphan{};
    orphan.PointObsID = 9999;
    orphan.Latitude = kLat;
    tRecomputeCoordinate candidate;
    tRecomputeError error = reNone;
    long pointID = 0;
    // Unlike the antenna failure, this one returns 0: the row yields no candidate.
    EXPECT_EQ(rp.Process(orphan, candidate, error, pointID), 0);
    EXPECT_EQ(error, reObservationUnreadable);
}

TEST_F(RecomputePoints, ExcludedSourcesAndMissingPoints)
{
    const long source = tSourceReference::NewSourceReference("keyed", stKeyedIn, 0);
    const long id = project.AddPoint("X");
    auto row = RecomputeTestProject::Grid(id, 1000, 2000, 10, 2);
    // The test sets only the horizontal source, but the exclusion below takes out the whole row.
    row.HorizSourceRefID = static_cast<std::int32_t>(source);
    project.Add(row);
    // This row is worse, 3 against 2, and has a null elevation. It can only win when the keyed-in
    // row is left out, and it then leaves the elevation null.
    project.Add(RecomputeTestProject::Grid(id, 3000, 4000, 1e308, 3));
    tRecomputePoint rp;
    tNEE nee;
    tLLH llh;
    tQuality h = qNone, e = qNone, t = qNone;
    ASSERT_EQ(rp.ComputePoint(id, nee, llh, h, e, t, stKeyedIn), 1);
    EXPECT_NEAR(nee.North(), 3000.0, 1e-6);
    EXPECT_TRUE(IsNullDouble(nee.Elevation()));   // the excluded row's elevation went with it
    EXPECT_EQ(h, qBackup);
    // The same call without an exclusion brings the keyed-in row back, so the earlier result came
    // from the argument and not from a lasting change.
    ASSERT_EQ(rp.ComputePoint(id, nee, llh, h, e, t, static_cast<tSourceType>(0)), 1);
    EXPECT_NEAR(nee.North(), 1000.0, 1e-6);

    // An id without a point row gives 0 from the calculation and from the writer alike.
    tZorPointTbl none{};
    EXPECT_EQ(rp.ComputePoint(424242, none), 0);
    tRecordWriter2 writer;
    EXPECT_EQ(writer.UpdatePoint(424242), 0);
}

TEST_F(RecomputePoints, ACompactPointIsComputedFromItsOwnRow)
{
    const long id = project.AddPoint("C");
    tAccessTable points(ttPoint);
    tZorPointTbl p{};
    points.Read(id, &p);
    p.PointClass = 1;
    p.Northing = 100.0;
    p.Easting = 200.0;
    p.Elevation = 5.0;
    p.HorizontalQuality = p.ElevationQuality = 2;
    p.GeoidDerived = 1;   // the elevation is carried
    // ComputePoint is given only the id and reads the row itself, so the changes have to be in the
    // table first.
    points.Update(&p);
    // Quality 0 would beat the point's own 2 if coordinate rows were considered for PointClass 1.
    project.Add(RecomputeTestProject::Grid(id, 9000, 9000, 9, 0));   // not looked at
    tRecomputePoint rp;
    tZorPointTbl row{};
    ASSERT_EQ(rp.ComputePoint(id, row), 1);
    EXPECT_NEAR(row.Northing, 100.0, 1e-6);
    EXPECT_NEAR(row.Elevation, 5.0, 1e-6);
}

}  // namespace

namespace {

// A point the record writer imported holds what the recomputation gives: recomputing it again
// changes nothing.
TEST_F(RecomputePoints, AnImportedPointIsStableUnderRecomputation)
{
    long ids[3] = {};
    {
        // The block ends the writer's life before the points are read back for recomputation.
        tRecordWriter writer(1);
        for (int i = 0; i < 3; ++i) {
            tZorPointTbl point;
            // point and c are declared without an initialiser, so Initialise has to run before
            // single columns are set.
            writer.Initialise(point);
            std::snprintf(point.Name, sizeof point.Name, "I%d", i);
            tNECoordinateTbl c;
            writer.Initialise(c);
            c.Northing = 5000.0 + 0.5 * i;
            c.Easting = 2000.0 + 0.25 * i;
            c.Elevation = 100.0 + 0.001 * i;
            c.HorizontalQuality = c.ElevationQuality = 1;
            ASSERT_EQ(writer.FindOrCreate(c, point), 1);
            ids[i] = writer.fPointID;
        }
    }
    tRecomputePoint rp;
    for (long id : ids) {
        tZorPointTbl stored{}, result{};
        ASSERT_EQ(tAccessTable(ttPoint).Read(id, &stored), 1);
        ASSERT_EQ(rp.UpdatePointRow(stored, result), 1);
        // The streamed differences show which column moved when the rows disagree.
        EXPECT_TRUE(tRecomputePoint::SameComputedColumns(stored, result))
            << stored.Northing - result.Northing << " " << stored.Latitude - result.Latitude << " "
            << stored.EllipsoidHeight - result.EllipsoidHeight << " " << stored.GeoidDerived << "/" << result.GeoidDerived
            << " " << stored.VerticalFixed << "/" << result.VerticalFixed << " " << stored.EllipsoidHeightQuality << "/"
            << result.EllipsoidHeightQuality << " " << stored.PointClass;
    }
}

}  // namespace
