// A project folder made from the template: points, coordinates and observations written through
// the per-table record sets, the project closed and opened again from its schema cache, and the
// same rows read back. Reals are SI in memory and in the database's units on disk.
#include "ServerFixture.h"

#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tUndoManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace server_test {
namespace {

// Metres in one US survey foot. Dividing a value in metres by it gives the stored one: 5000.125 m
// is about 16404.577 on disk.
constexpr double kUSFoot = 1200.0 / 3937.0;
constexpr double kFoot = 0.3048;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// atof stops at the first character that is not part of a number and answers 0 when there is none,
// so an empty result or an error text becomes 0. The expected values it is compared with are all
// non-zero, so such a failure shows.
double Number(const std::string& text) { return std::atof(text.c_str()); }

class ProjectRoundTripTest : public ServerTest {
protected:
    // The unit rows are in the database before the test body opens the project. The numbers
    // expected on disk depend on them.
    void SetUp() override
    {
        ServerTest::SetUp();
        // The database keeps coordinates in US survey feet, heights and distances in feet and
        // angles in degrees.
        Query("INSERT INTO [Database Setting] (Name, Value) VALUES ('Coord units', '7'), ('Height units', '1'), "
              "('Dist units', '1'), ('Angle units', '0');");
    }
};

// The identifiers stay 0 until a row is appended, so the test checks each one for being greater
// than 0 before it uses it.
struct WrittenIds {
    long point = 0, grid = 0, geographic = 0, observation = 0;
};

// Needs an open project, and the test calls it inside an undo action. The point is appended first
// because the grid and geographic rows store its identifier. The observation is not linked to it.
WrittenIds WriteRows()
{
    WrittenIds ids;
    tZorPointRS points;
    // The optimistic lock is needed for writing; the read-only lock used after the reopening would
    // not let a row be added.
    points.OpenTable(ado::adLockOptimistic);
    points.AddNew(1);
    // RowData is the record set's own row, so filling p fills the row being added. The reference
    // is good only as long as the record set lives.
    tZorPointTbl& p = points.RowData();
    std::strcpy(p.Name, "CP101");
    std::strcpy(p.Description, "Control pin");
    p.Northing = 5000.125;
    p.Easting = 2500.5;
    p.Elevation = 120.25;
    p.PointClass = 3;   // expanded already: no coordinate row is added for it
    ids.point = points.UpdateAndMoveLast();
    points.Close();

    tNECoordinateRS grid;
    grid.OpenTable(ado::adLockOptimistic);
    grid.AddNew(1);
    tNECoordinateTbl& g = grid.RowData();
    g.PointID = static_cast<std::int32_t>(ids.point);
    // EllipsoidHeight is left unset on this row on purpose: the test later expects a database null
    // on disk and 1e308 in memory.
    g.Northing = 5000.125;
    g.Easting = 2500.5;
    g.Elevation = 120.25;
    g.HorizontalQuality = 4;
    ids.grid = grid.UpdateAndMoveLast();
    grid.Close();

    tLLCoordinateRS geographic;
    geographic.OpenTable(ado::adLockOptimistic);
    geographic.AddNew(1);
    tLLCoordinateTbl& l = geographic.RowData();
    l.PointID = static_cast<std::int32_t>(ids.point);
    // Angles are radians here: 0.7 is stored as about 40.107 degrees.
    l.Latitude = 0.7;
    l.Longitude = -1.9;
    l.EllipsoidHeight = 98.5;
    ids.geographic = geographic.UpdateAndMoveLast();
    geographic.Close();

    tTerrestrialObservationRS observations;
    observations.OpenTable(ado::adLockOptimistic);
    observations.AddNew(1);
    tTerrestrialObservationTbl& o = observations.RowData();
    o.HorizontalAngle = 1.25;
    o.VerticalAngle = 1.5;
    // 152.4 m is exactly 500 feet of 0.3048 m, the number expected on disk.
    o.Distance = 152.4;
    o.SequenceNumber = 3;
    ids.observation = observations.UpdateAndMoveLast();
    observations.Close();
    return ids;
}

TEST_F(ProjectRoundTripTest, RowsSurviveCloseAndReopenFromTheSchemaCache)
{
    ASSERT_EQ(OpenProject(), 1);
    KodrinServer* server = KodrinServer::Server();
    // The mark is cleared first, so that the value 1 checked after the action can come only from
    // the appends.
    server->RecomputeNeeded(0);
    server->TheUndoManager()->BeginAction(ActionUndoable);
    const WrittenIds ids = WriteRows();
    server->TheUndoManager()->EndAction();
    ASSERT_GT(ids.point, 0);
    ASSERT_GT(ids.grid, 0);
    ASSERT_GT(ids.geographic, 0);
    ASSERT_GT(ids.observation, 0);
    // Appends of watched tables inside an undo action: the results are out of date.
    EXPECT_EQ(server->RecomputeNeeded(), 1);
    // Closing comes before the file checks and the second opening, which must start from the
    // schema cache file that the next line looks for.
    master_->Close();
    ASSERT_TRUE(std::ifstream(dir_.file("qvx_v160.DBS")).good());

    // On disk: the database's units.
    const std::string id = std::to_string(ids.grid);
    EXPECT_NEAR(Number(Query("SELECT Northing FROM NECoordinate WHERE NECoordinateID = " + id + ";")),
                5000.125 / kUSFoot, 1e-6);
    EXPECT_NEAR(Number(Query("SELECT Elevation FROM NECoordinate WHERE NECoordinateID = " + id + ";")),
                120.25 / kFoot, 1e-6);
    // This Query answers text without a closing newline, as the expected value shows.
    EXPECT_EQ(Query("SELECT Name FROM Point WHERE PointID = " + std::to_string(ids.point) + ";"), "CP101");
    // No row is selected by identifier here, so the check relies on the table holding the one row
    // written above.
    EXPECT_NEAR(Number(Query("SELECT Latitude FROM LLCoordinate;")), 0.7 / kDegree, 1e-9);
    EXPECT_NEAR(Number(Query("SELECT EllipsoidHeight FROM LLCoordinate;")), 98.5 / kFoot, 1e-6);
    EXPECT_NEAR(Number(Query("SELECT HorizontalAngle FROM [Terrestrial Observation];")), 1.25 / kDegree, 1e-9);
    EXPECT_NEAR(Number(Query("SELECT Distance FROM [Terrestrial Observation];")), 500.0, 1e-6);
    // A null real is a database null.
    EXPECT_EQ(Query("SELECT typeof(EllipsoidHeight) FROM NECoordinate WHERE NECoordinateID = " + id + ";"), "null");
    // One row in all: the point of class 3 did not add a grid row of its own beside the one
    // written explicitly.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM NECoordinate;"), "1");

    // The messages of the first opening are dropped, so the two checks below speak of the second
    // one alone.
    target_.messages.clear();
    ASSERT_EQ(OpenProject(), 1);
    EXPECT_TRUE(target_.Shown("Reading the project schema..."));
    EXPECT_FALSE(target_.Shown("Loading the project schema..."));

    tZorPointRS points;
    points.OpenTable(ado::adLockReadOnly);
    ASSERT_TRUE(points.SeekByHandle(ids.point));
    EXPECT_STREQ(points.RowData().Name, "CP101");
    EXPECT_STREQ(points.RowData().Description, "Control pin");
    // Reals are compared with a tolerance because the conversion to feet and back may change the
    // last bits.
    EXPECT_NEAR(points.RowData().Northing, 5000.125, 1e-9);
    EXPECT_NEAR(points.RowData().Elevation, 120.25, 1e-9);
    EXPECT_EQ(points.RowData().PointClass, 3);
    points.Close();

    tNECoordinateRS grid;
    grid.OpenTable(ado::adLockReadOnly);
    ASSERT_TRUE(grid.SeekByHandle(ids.grid));
    EXPECT_EQ(grid.RowData().PointID, ids.point);
    EXPECT_NEAR(grid.RowData().Northing, 5000.125, 1e-9);
    EXPECT_NEAR(grid.RowData().Easting, 2500.5, 1e-9);
    EXPECT_NEAR(grid.RowData().Elevation, 120.25, 1e-9);
    // The null value is compared exactly: it must come back as the same 1e308, with no unit factor
    // applied.
    EXPECT_EQ(grid.RowData().EllipsoidHeight, 1e308);
    EXPECT_EQ(grid.RowData().HorizontalQuality, 4);
    grid.Close();

    tLLCoordinateRS geographic;
    geographic.OpenTable(ado::adLockReadOnly);
    ASSERT_TRUE(geographic.SeekByHandle(ids.geographic));
    EXPECT_NEAR(geographic.RowData().Latitude, 0.7, 1e-12);
    EXPECT_NEAR(geographic.RowData().Longitude, -1.9, 1e-12);
    EXPECT_NEAR(geographic.RowData().EllipsoidHeight, 98.5, 1e-9);
    geographic.Close();

    tTerrestrialObservationRS observations;
    observations.OpenTable(ado::adLockReadOnly);
    ASSERT_TRUE(observations.SeekByHandle(ids.observation));
    EXPECT_NEAR(observations.RowData().HorizontalAngle, 1.25, 1e-12);
    EXPECT_NEAR(observations.RowData().VerticalAngle, 1.5, 1e-12);
    EXPECT_NEAR(observations.RowData().Distance, 152.4, 1e-9);
    EXPECT_EQ(observations.RowData().SequenceNumber, 3);
    observations.Close();
}

}  // namespace
}  // namespace server_test
