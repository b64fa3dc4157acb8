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

// The transformation tools disable a point's observations and then its position solutions with
// one deleter, the second call taking the point as the first read it: the rows end as when each
// call reads the point itself, for a compact point (made full by the first) as for a full one.
TEST(RecordDeleter, SolutionsAfterObservationsAsWhenEachReadsThePoint)
{
    // twoCalls: each call by a deleter of its own; oneCall: both by one deleter; skipping: both
    // by one deleter leaving out the tables it finds empty (here every observation table but the
    // level runs and the position solutions, which it must still search).
    enum Mode { twoCalls, oneCall, skipping };
    const auto run = [](int pointClass, Mode mode) {
        AccessTestProject project;
        long a = 0, b = 0;
        {
            tRecordWriter writer(1);
            tZorPointTbl pa, pb;
            writer.Initialise(pa);
            writer.Initialise(pb);
            std::strcpy(pa.Name, "A");
            std::strcpy(pb.Name, "B");
            pb.Northing = 10;
            pb.Easting = 20;
            writer.Create(pa);
            a = writer.fPointID;
            writer.Create(pb);
            b = writer.fPointID;
            tLevelRunTbl level;
            writer.Initialise(level);
            writer.FindOrCreate(level, pa, pb);
            pb.PointID = static_cast<std::int32_t>(b);
            tPointObsTbl obs;
            tAntennaSetupTbl antenna;
            tPositionSolutionTbl solution;
            writer.Initialise(obs);
            writer.Initialise(antenna);
            writer.Initialise(solution);
            solution.Latitude = 0.5;
            writer.FindOrCreate(solution, obs, antenna, pb);
        }
        project.Connection()->Execute("UPDATE Point SET PointClass = " + std::to_string(pointClass) +
                                      " WHERE PointID = " + std::to_string(b));
        tRecordDeleter deleter;
        if (mode == skipping) deleter.SkipEmptyObservationTables();
        deleter.DisableObservations(b);
        if (mode != twoCalls) {
            deleter.DisablePositionSolutions(b);
        } else {
            tRecordDeleter other;
            other.DisablePositionSolutions(b);
        }
        Strings rows = project.Column("SELECT 'level ' || ObservationStatus FROM [Level Run]");
        for (const std::string& r : project.Column("SELECT 'solution ' || ObservationStatus FROM [Position Solution]"))
            rows.push_back(r);
        for (const std::string& r : project.Column("SELECT 'point ' || PointClass || ' ' || (SELECT COUNT(*) FROM "
                                                   "NECoordinate) FROM Point WHERE PointID = " + std::to_string(b)))
            rows.push_back(r);
        (void)a;
        return rows;
    };
    for (int pointClass : {1, 3}) {
        SCOPED_TRACE(pointClass);
        const Strings apart = run(pointClass, Mode::twoCalls);
        EXPECT_EQ(run(pointClass, Mode::oneCall), apart);
        EXPECT_EQ(run(pointClass, Mode::skipping), apart);
        EXPECT_EQ(apart.size(), 3u);
        if (apart.size() == 3u) {
            EXPECT_EQ(apart[0], "level 1");
            EXPECT_EQ(apart[1], "solution 1");
        }
    }
}

TEST(RecordDeleter, PointsReadAheadInTurnsOutOfOrderAreEachGivenOnceAsStored)
{
    // 600 points asked for in three turns' worth of ids out of order, some twice and one that is
    // no point: each point read ahead is given once as stored, then read again as usual; a point
    // written meanwhile by another path is read again as now stored.
    AccessTestProject project;
    std::vector<long> stored;
    for (int i = 0; i < 600; ++i) {
        project.Connection()->Execute("INSERT INTO Point (Name, Northing, Easting, PointClass) VALUES ('A" +
                                      std::to_string(i) + "', " + std::to_string(1000 + i) + ", 5, 3)");
        stored.push_back(std::stol(project.Column("SELECT MAX(PointID) FROM Point").at(0)));
    }
    std::vector<long> asked;
    for (size_t k = 0; k < stored.size(); ++k) asked.push_back(stored[(k * 7 + 300) % stored.size()]);
    asked.push_back(stored[5]);
    asked.push_back(stored[599]);
    asked.push_back(stored.back() + 1000);
    tRecordDeleter deleter;
    deleter.ReadPointsAhead(asked);
    for (long id : stored) EXPECT_TRUE(deleter.HasPointAhead(id)) << id;
    EXPECT_FALSE(deleter.HasPointAhead(stored.back() + 1000));
    for (size_t k = 0; k < stored.size(); ++k) {
        const long id = stored[(k * 13 + 11) % stored.size()];
        tZorPointTbl row{};
        ASSERT_EQ(deleter.ReadStoredPoint(id, row), 1) << id;
        EXPECT_EQ(row.PointID, id);
        EXPECT_EQ(row.Northing, 1000.0 + static_cast<double>(id - stored[0])) << id;
        EXPECT_FALSE(deleter.HasPointAhead(id)) << id;
    }
    // Read again, and a row written by plain SQL after a new read ahead is read as stored now.
    deleter.ReadPointsAhead({stored[0], stored[1]});
    project.Connection()->Execute("UPDATE Point SET Northing = 7 WHERE PointID = " + std::to_string(stored[1]));
    tZorPointTbl row{};
    ASSERT_EQ(deleter.ReadStoredPoint(stored[1], row), 1);
    EXPECT_EQ(row.Northing, 7.0);
    EXPECT_FALSE(deleter.HasPointAhead(stored[0]));
}

}   // namespace
