#include "AccessTestProject.h"
#include "engine/access/tRecordDeleter.h"
#include "engine/access/tRecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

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

namespace {

// How MoveRun retires a point's evidence and keeps its rows: the four steps, the one call, or
// the one call after a settle that writes nothing, with the rows made where they are kept.
enum class MoveForm { FourSteps, OneCall, MadeInPlace };

// A run that moves points one after another (as the coordinate transformation does), each
// point's other evidence retired by the one call or by its four steps, then its new coordinate
// row and its row written. Points of every class, a point holding coordinate rows, a point met
// twice, and a coordinate row written by plain SQL in the middle of the run for a point that held
// none when the run began; with every observation table empty, or a level run to one point.
Strings MoveRun(MoveForm form, bool withObservation)
{
    const bool oneCall = form != MoveForm::FourSteps;
    AccessTestProject project;
    const auto exec = [&](const std::string& sql) { project.Connection()->Execute(sql); };
    std::vector<long> ids;
    const int classes[] = {0, 2, 3, 1, 3, 3, 2};
    for (int i = 0; i < 7; ++i) {
        exec("INSERT INTO Point (Name, Northing, Easting, Elevation, PointClass, HorizontalQuality, ElevationQuality, "
             "EllipsoidHeightQuality) VALUES ('P" + std::to_string(i) + "', " + std::to_string(100 + i) + ", " +
             std::to_string(200 - i) + ", 3, " + std::to_string(classes[i]) + ", 4, 4, 4)");
        ids.push_back(std::stol(project.Column("SELECT MAX(PointID) FROM Point").at(0)));
    }
    const std::string holder = std::to_string(ids[4]);
    exec("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus, [CSIB Reference]) VALUES (" + holder +
         ", 1, 2, 0, -1), (" + holder + ", 3, 4, 3, -1)");
    exec("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, ObservationStatus, [CSIB Reference]) VALUES (" + holder +
         ", 0.5, 0.25, 0, 0)");
    if (withObservation)
        exec("INSERT INTO [Level Run] (FromPointID, ToPointID, DeltaElevation, ObservationStatus) VALUES (" +
             std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + ", 1, 0)");

    tRecordDeleter deleter;
    deleter.SkipEmptyObservationTables();
    deleter.FindCoordinateHolders();
    deleter.ReadPointsAhead(ids);
    const std::vector<size_t> order = {0, 1, 2, 3, 4, 2, 5, 6};
    for (size_t step = 0; step < order.size(); ++step) {
        const long id = ids[order[step]];
        if (step == 6)   // the point of index 5, which held no coordinate row when the run began
            exec("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus, [CSIB Reference]) VALUES (" +
                 std::to_string(id) + ", 9, 9, 0, -1)");
        const tZorPointTbl* stored = deleter.ReadStoredPoint(id);
        if (!stored) {
            ADD_FAILURE() << id;
            continue;
        }
        const tZorPointTbl read = *stored;
        tZorPointTbl row = read;
        row.Easting += 10;
        if (form == MoveForm::MadeInPlace) {
            // Settled without a write, or retired in full with the point table's writes looked at.
            const bool settled = deleter.SettleWithoutWrite(id, read.PointClass);
            const tTableWrites pointsAt = tTableWrites::Now(ttPoint);
            if (!settled) deleter.RetireOtherEvidence(id, read.PointClass);
            const auto make = [&](tZorPointTbl& made, tNECoordinateTbl& coordinate) {
                made.Easting += 10;
                deleter.MakeCoordinate(made, coordinate);
                coordinate.Northing = made.Northing;
                coordinate.Easting = made.Easting;
                coordinate.ObservationStatus = 0;
            };
            if (settled || tTableWrites::Now(ttPoint) == pointsAt) {
                deleter.CreateAndUpdateLaterMade(read, make);
            } else {
                tNECoordinateTbl coordinate{};
                tZorPointTbl made = read;
                make(made, coordinate);
                deleter.WriteKept();
                deleter.Create(coordinate, made);
                deleter.Update(made);
            }
            continue;
        }
        const tTableWrites pointsAt = tTableWrites::Now(ttPoint);
        if (oneCall) {
            deleter.RetireOtherEvidence(id, row.PointClass);
        } else {
            deleter.ExpandForUpdate(id, row.PointClass);
            deleter.DisableWGSDeleteLocalCoordinates(id);
            deleter.DisableObservations(id);
            deleter.DisablePositionSolutions(id);
        }
        tNECoordinateTbl coordinate{};
        deleter.MakeCoordinate(row, coordinate);
        coordinate.Northing = row.Northing;
        coordinate.Easting = row.Easting;
        coordinate.ObservationStatus = 0;
        if (tTableWrites::Now(ttPoint) == pointsAt) {
            deleter.CreateAndUpdateLater(coordinate, row, read);
        } else {
            deleter.WriteKept();
            deleter.Create(coordinate, row);
            deleter.Update(row);
        }
    }
    deleter.WriteKept();
    const auto one = [&](const std::string& what, const std::string& sql) { return what + " " + project.Column(sql).at(0); };
    Strings rows = {
        one("full", "SELECT COUNT(*) FROM Point WHERE PointClass = 3"),
        one("twice", "SELECT Easting FROM Point WHERE PointID = " + std::to_string(ids[2])),
        one("local", "SELECT COUNT(*) FROM NECoordinate"),
        one("kept", "SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus = 3"),
        one("midway", "SELECT COUNT(*) FROM NECoordinate WHERE Northing = 9"),
        one("wgs", "SELECT group_concat(ObservationStatus) FROM LLCoordinate"),
        one("level", "SELECT group_concat(ObservationStatus) FROM [Level Run]"),
    };
    for (const std::string& r : project.Column("SELECT PointID || ':' || PointClass || ':' || Northing || ':' || "
                                               "Easting || ':' || Elevation FROM Point ORDER BY PointID"))
        rows.push_back(r);
    for (const std::string& r : project.Column("SELECT NECoordinateID || ':' || PointID || ':' || Northing || ':' || "
                                               "Easting || ':' || ObservationStatus FROM NECoordinate ORDER BY 1"))
        rows.push_back("NE " + r);
    return rows;
}

}   // namespace

TEST(RecordDeleter, OneCallRetiresAPointsOtherEvidenceAsItsFourSteps)
{
    for (bool withObservation : {false, true}) {
        SCOPED_TRACE(withObservation);
        const Strings steps = MoveRun(MoveForm::FourSteps, withObservation);
        EXPECT_EQ(MoveRun(MoveForm::OneCall, withObservation), steps);
        EXPECT_EQ(MoveRun(MoveForm::MadeInPlace, withObservation), steps);
        // Every point full, the point met twice moved twice; of the coordinate rows before the
        // run the one of status 3 stays and the WGS-84 row is disabled; the row written by plain
        // SQL in the middle of the run is retired; one new row a point (the point met twice, its
        // second: its first is retired by its second pass, as is the compact point's expansion).
        ASSERT_GE(steps.size(), 7u);
        EXPECT_EQ(steps[0], "full 7");
        EXPECT_EQ(steps[1], "twice 218");
        EXPECT_EQ(steps[2], "local 8");
        EXPECT_EQ(steps[3], "kept 1");
        EXPECT_EQ(steps[4], "midway 0");
        EXPECT_EQ(steps[5], "wgs 1");
        EXPECT_EQ(steps[6], withObservation ? "level 1" : "level <null>");
    }
}

namespace {

TEST(RecordDeleter, APointWhoseRowsFailToBeMadeKeepsNothing)
{
    // Three points moved with their rows made where they are kept; the second one's making fails
    // half way (the row moved, the coordinate row half set): that point is left as stored with no
    // new coordinate row, the others written as usual.
    AccessTestProject project;
    std::vector<long> ids;
    for (int i = 0; i < 3; ++i) {
        project.Connection()->Execute("INSERT INTO Point (Name, Northing, Easting, PointClass) VALUES ('M" +
                                      std::to_string(i) + "', 100, " + std::to_string(10 * i) + ", 3)");
        ids.push_back(std::stol(project.Column("SELECT MAX(PointID) FROM Point").at(0)));
    }
    tRecordDeleter deleter;
    deleter.SkipEmptyObservationTables();
    deleter.FindCoordinateHolders();
    deleter.ReadPointsAhead(ids);
    int failed = 0;
    for (long id : ids) {
        const tZorPointTbl* read = deleter.ReadStoredPoint(id);
        ASSERT_NE(read, nullptr);
        if (!deleter.SettleWithoutWrite(id, read->PointClass)) deleter.RetireOtherEvidence(id, read->PointClass);
        try {
            deleter.CreateAndUpdateLaterMade(*read, [&](tZorPointTbl& row, tNECoordinateTbl& coordinate) {
                row.Easting += 5;
                deleter.MakeCoordinate(row, coordinate);
                coordinate.ObservationStatus = 0;
                if (id == ids[1]) throw std::runtime_error("made half");
            });
        } catch (const std::runtime_error&) {
            ++failed;
        }
    }
    deleter.WriteKept();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(project.Column("SELECT group_concat(Easting, ' ') FROM (SELECT Easting FROM Point ORDER BY PointID)"),
              Strings{"5.0 10.0 25.0"});
    EXPECT_EQ(project.Column("SELECT group_concat(PointID || ':' || Easting, ' ') FROM "
                             "(SELECT PointID, Easting FROM NECoordinate ORDER BY NECoordinateID)"),
              Strings{std::to_string(ids[0]) + ":5.0 " + std::to_string(ids[2]) + ":25.0"});
}

}   // namespace
