#include "AccessTestProject.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/access/tRecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Strings = std::vector<std::string>;

TEST(RecordDeleter, CoordinatesGoObservationsToThePointAreDisabled)
{
    AccessTestProject project;
    long a = 0, b = 0;
    {
        tRecordWriter writer(1);
        tZorPointTbl pa, pb;
        writer.Initialise(pa);
        writer.Initialise(pb);
        std::strcpy(pa.Name, "A");
        std::strcpy(pb.Name, "B");
        writer.Create(pa);
        a = writer.fPointID;
        writer.Create(pb);
        b = writer.fPointID;
        tLevelRunTbl run;
        writer.Initialise(run);
        run.DeltaElevation = 1;
        writer.FindOrCreate(run, pa, pb);   // A to B
        run.DeltaElevation = -1;
        writer.FindOrCreate(run, pb, pa);   // B to A
    }
    auto exec = [&](const std::string& sql) { project.Connection()->Execute(sql); };
    std::string id = std::to_string(b);
    exec("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus) VALUES (" + id + ", 1, 2, 0)");
    exec("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus) VALUES (" + id + ", 1, 2, 3)");
    exec("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, [CSIB Reference], ObservationStatus) VALUES (" + id +
         ", 0.1, 0.2, 0, 0)");
    exec("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, [CSIB Reference], ObservationStatus) VALUES (" + id +
         ", 0.1, 0.2, -1, 0)");

    tRecordDeleter deleter;
    deleter.DisableWGSDeleteLocalCoordinates(b);
    // The row of status 3 stays; the WGS-84 row is disabled, the local-datum row (-1) deleted.
    EXPECT_EQ(project.Column("SELECT ObservationStatus FROM NECoordinate"), Strings{"3"});
    EXPECT_EQ(project.Column("SELECT [CSIB Reference] || '/' || ObservationStatus FROM LLCoordinate"), Strings{"0/1"});

    deleter.DisableObservations(b);
    deleter.DisableObservations(b);
    EXPECT_EQ(project.Column("SELECT FromPointID || '>' || ToPointID || ':' || ObservationStatus FROM [Level Run] "
                             "ORDER BY LevelRunID"),
              (Strings{std::to_string(a) + ">" + id + ":1", id + ">" + std::to_string(a) + ":0"}));

    deleter.DeleteCoordinates(b);
    EXPECT_EQ(project.Count("NECoordinate"), 1);
    EXPECT_EQ(project.Count("LLCoordinate"), 0);

    tZorPointTbl row{};
    deleter.ReadPoint(b, row);
    row.Northing = 500;
    deleter.Update(row);
    row.PointID = 0;
    row.Northing = 700;
    deleter.Update(row);
    EXPECT_EQ(project.Column("SELECT Northing FROM Point WHERE PointID = " + id), Strings{"500"});
}

}   // namespace
