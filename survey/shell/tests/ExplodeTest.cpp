// The explode engine on a small project opened in the desktop application: which rows move to
// which point in each mode, checked with sqlite3 before, after and after one Undo; the dry run's
// count against the real one.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "survey/shell/tRecordExploder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace explode_test {

using survey_test::Sqlite;

// Writes the fixture rows with the record finder's defaults.
class Rows : public tRecordFinder {
public:
    long Point(const char* name, int coordinateSource = 3)
    {
        tZorPointTbl row;
        Initialise(row);
        std::strncpy(row.Name, name, sizeof row.Name - 1);
        row.PointClass = coordinateSource;
        return tAccessTable(ttPoint).Append(&row);
    }
    long NE(long point, double north, double east, double elevation, long horizontalSource, long elevationSource)
    {
        tNECoordinateTbl row;
        Initialise(row);
        row.PointID = static_cast<std::int32_t>(point);
        row.Northing = north;
        row.Easting = east;
        row.Elevation = elevation;
        row.HorizSourceRefID = static_cast<std::int32_t>(horizontalSource);
        row.ElevationSourceRefID = static_cast<std::int32_t>(elevationSource);
        row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(horizontalSource);
        return tAccessTable(ttNECoordinate).Append(&row);
    }
    long Observation(long point, long source)
    {
        tPointObsTbl row;
        Initialise(row);
        row.PointID = static_cast<std::int32_t>(point);
        row.SourceReferenceID = static_cast<std::int32_t>(source);
        return tAccessTable(ttPointObs).Append(&row);
    }
    long Setup(long station, long backsight, long source)
    {
        tTerrestrialSetupTbl row;
        Initialise(row);
        row.PointID = static_cast<std::int32_t>(station);
        row.BacksightPointID = static_cast<std::int32_t>(backsight);
        row.SourceReferenceID = static_cast<std::int32_t>(source);
        return tAccessTable(ttTerrestrialSetup).Append(&row);
    }
    long LevelRun(long from, long to, long source)
    {
        tLevelRunTbl row;
        Initialise(row);
        row.FromPointID = static_cast<std::int32_t>(from);
        row.ToPointID = static_cast<std::int32_t>(to);
        row.DeltaElevation = 1.25;
        row.SourceReferenceID = static_cast<std::int32_t>(source);
        return tAccessTable(ttLevelRun).Append(&row);
    }
};

class Explode : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Explode"));
        fileA = tSourceReference::NewSourceReference("A.dc", stDCFile, 0);
        fileB = tSourceReference::NewSourceReference("B.dc", stDCFile, 0);
        fileC = tSourceReference::NewSourceReference("C.dc", stDCFile, 0);
    }
    std::string Db(const std::string& sql) { return Sqlite(s.Database(), sql); }
    std::string Rows(long point) { return Db("SELECT PointID, SourceReferenceID FROM [Point Obs] WHERE PointID=" + std::to_string(point)); }
    std::string Everything()
    {
        return Db("SELECT * FROM Point; SELECT * FROM NECoordinate; SELECT * FROM LLCoordinate; SELECT * FROM [Point Obs]; "
                  "SELECT * FROM [Terrestrial Setup]; SELECT * FROM [Level Run]; SELECT * FROM [Reduced Observation]; "
                  "SELECT * FROM Azimuth;");
    }
    tUndoManager& Undo() { return *tSurveySubSystem::Client()->TheUndoManager(); }
    std::string S(long v) { return std::to_string(v); }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            if (end > at) lines.push_back(text.substr(at, end - at));
        }
        return lines;
    }

    survey_test::SurveyShell s;
    explode_test::Rows rows;
    long fileA = 0, fileB = 0, fileC = 0;
};

TEST_F(Explode, ModeZeroSplitsBySourceFileAndUndoRestoresEveryRow)
{
    const long p = rows.Point("P1");
    rows.Observation(p, fileA);
    rows.Observation(p, fileB);
    rows.Observation(p, fileA);
    const std::string before = Everything();
    int count = 0;
    {
        tUndoAction action(Undo(), "Explode");
        tRecordExploder exploder;
        count = exploder.Explode(p, 0, 0, tString(), nullptr);
        ASSERT_EQ(exploder.CreatedPoints().GetSize(), 2);
        EXPECT_EQ(exploder.CreatedPoints().GetAt(0).recordID, p);
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Db("SELECT COUNT(*) FROM Point WHERE Name='P1'"), "2\n");
    const long q = std::atol(Db("SELECT MAX(PointID) FROM Point").c_str());
    // The first file's observations stay; the second file's go to one new point of that source.
    EXPECT_EQ(Rows(p), S(p) + "|" + S(fileA) + "\n" + S(p) + "|" + S(fileA) + "\n");
    EXPECT_EQ(Rows(q), S(q) + "|" + S(fileB) + "\n");
    EXPECT_EQ(Db("SELECT SourceReferenceID FROM Point WHERE PointID=" + S(q)), S(fileB) + "\n");
    Undo().Undo();
    EXPECT_EQ(Everything(), before);
}

// Many points in one action, their occupations holding values in every column (times, null
// times, statuses, links): each moved row is written from the row read, and one Undo gives every row
// back as it was.
TEST_F(Explode, ManyPointsInOneActionUndoneRestoreEveryOccupationAsItWas)
{
    std::vector<long> points;
    for (int i = 0; i < 40; ++i) {
        const long p = rows.Point(("M" + std::to_string(i)).c_str());
        points.push_back(p);
        for (long file : {fileA, fileB, fileC, fileB}) rows.Observation(p, file);
    }
    tAccessContext::Current()->Connection()->Execute(
        "UPDATE [Point Obs] SET Time = CASE WHEN PointObservationID % 3 = 0 THEN NULL ELSE 86400.125 * PointObservationID END, "
       "ObservationStatus = PointObservationID % 2, [AntennaSetup ID] = PointObservationID + 7, Type = 2, "
       "[CDB ID] = 3 * PointObservationID, [Segment ID] = -PointObservationID");
    const std::string before = Everything();
    {
        tUndoAction action(Undo(), "Explode");
        tRecordExploder exploder;
        for (long p : points) EXPECT_EQ(exploder.Explode(p, 0, 0, tString(), nullptr), 3);
    }
    // Every occupation of the second and third files moved to a point of its file, its other
    // columns as they were.
    EXPECT_EQ(Db("SELECT COUNT(*) FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                 "WHERE p.SourceReferenceID = o.SourceReferenceID AND o.SourceReferenceID <> " + S(fileA)),
              "120\n");
    EXPECT_EQ(Db("SELECT COUNT(*) FROM [Point Obs] WHERE Type = 2 AND [AntennaSetup ID] = PointObservationID + 7 "
                 "AND [Segment ID] = -PointObservationID AND [CDB ID] = 3 * PointObservationID"),
              "160\n");
    Undo().Undo();
    EXPECT_EQ(Everything(), before);
}

// The change events of a run: each as its kind, its table type and its record.
struct ChangeLog {
    static void Watch(void* self, tCRUDEvent* event)
    {
        const int type = static_cast<int>(tTableQuery::TableTypeFromViewID(event->Handle().TableID()));
        static_cast<ChangeLog*>(self)->events.push_back({static_cast<int>(event->Kind()), type, event->Handle().recordID});
    }
    struct Event {
        int kind, type;
        long id;
    };
    std::vector<Event> events;
};

// Hundreds of points in one action (more than a statement's worth of rows): points that cannot
// split, one without a row, one given twice among them. Each new point is told appended once,
// before the edit of any occupation moved onto it; each moved occupation is told once before and
// once after its edit, and nothing else is told. Undo gives every row back, Redo the run's rows
// (ids included), and Undo again the rows before; the same with the rows read ahead.
TEST_F(Explode, ARunOfManyPointsTellsEachRowOnceAndRedoesWhole)
{
    std::vector<long> points;
    for (int i = 0; i < 300; ++i) {
        const long p = rows.Point(("R" + std::to_string(i)).c_str(), i % 10 == 7 ? 1 : 3);
        points.push_back(p);
        if (i % 5 == 4) {
            rows.Observation(p, fileB);
            continue;
        }
        for (long file : {fileA, fileB, fileC, fileB}) rows.Observation(p, file);
    }
    tAccessContext::Current()->Connection()->Execute(
        "UPDATE [Point Obs] SET Time = CASE WHEN PointObservationID % 3 = 0 THEN NULL ELSE 0.5 * PointObservationID END, "
        "[Segment ID] = CASE WHEN PointObservationID % 2 = 0 THEN NULL ELSE PointObservationID END");
    std::vector<long> run = points;
    run.insert(run.begin() + 100, points[40]);
    run.insert(run.begin() + 200, 999999);
    const std::string before = Everything();
    std::set<long> pointsBefore;
    for (long p : points) pointsBefore.insert(p);
    const std::string obsBefore = Db("SELECT PointObservationID, PointID FROM [Point Obs] ORDER BY 1");

    // Point by point, and with the rows read ahead.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "point by point");

        ChangeLog log;
        tSurveySubSystem::Client()->CRUDPublisher().Subscribe(&log, &ChangeLog::Watch);
        int total = 0;
        long created = 0;
        {
            tUndoAction action(Undo(), "Explode");
            tRecordExploder exploder;
            if (ahead) exploder.ReadAhead(run);
            for (long p : run) {
                total += exploder.Explode(p, 0, 0, tString(), nullptr);
                if (exploder.CreatedPoints().GetSize() > 0) created += exploder.CreatedPoints().GetSize() - 1;
            }
        }
        tSurveySubSystem::Client()->CRUDPublisher().Unsubscribe(&log, &ChangeLog::Watch);
        // 210 points of three files (the one given twice then of one), 60 of one file, 30 that
        // cannot split, one without a row.
        EXPECT_EQ(total, 210 * 3 + 1 + 60 + 30);
        EXPECT_EQ(created, 210 * 2);
        const std::string after = Everything();

        // The new points and the occupations that moved, as the rows say.
        std::vector<long> added;
        for (const std::string& id : Lines(Db("SELECT PointID FROM Point ORDER BY 1")))
            if (!pointsBefore.count(std::stol(id))) added.push_back(std::stol(id));
        EXPECT_EQ(added.size(), 420u);
        std::map<long, long> moved;   // occupation -> its new point
        {
            std::map<long, long> was;
            for (const std::string& line : Lines(obsBefore)) was[std::stol(line)] = std::stol(line.substr(line.find('|') + 1));
            for (const std::string& line : Lines(Db("SELECT PointObservationID, PointID FROM [Point Obs] ORDER BY 1"))) {
                const long id = std::stol(line), point = std::stol(line.substr(line.find('|') + 1));
                if (was.at(id) != point) moved[id] = point;
            }
        }
        EXPECT_EQ(moved.size(), 210u * 3u);

        std::map<long, size_t> appendedAt;
        std::map<long, std::vector<int>> obsEvents;   // occupation -> the kinds told, in order
        for (size_t i = 0; i < log.events.size(); ++i) {
            const ChangeLog::Event& e = log.events[i];
            if (e.type == ttPoint && e.kind == eAfterAppend) {
                EXPECT_TRUE(appendedAt.emplace(e.id, i).second) << "point " << e.id << " told twice";
            } else if (e.type == ttPointObs && (e.kind == eBeforeEdit || e.kind == eAfterEdit)) {
                obsEvents[e.id].push_back(e.kind);
                if (e.kind == eAfterEdit) {
                    const auto to = moved.find(e.id);
                    ASSERT_NE(to, moved.end()) << "occupation " << e.id << " did not move";
                    const auto append = appendedAt.find(to->second);
                    ASSERT_NE(append, appendedAt.end()) << "occupation " << e.id << " moved onto an untold point";
                }
            } else {
                ADD_FAILURE() << "event " << e.kind << " of table " << e.type << " record " << e.id;
            }
        }
        std::vector<long> told;
        for (const auto& [id, at] : appendedAt) told.push_back(id);
        EXPECT_EQ(told, added);
        EXPECT_EQ(obsEvents.size(), moved.size());
        for (const auto& [id, kinds] : obsEvents) EXPECT_EQ(kinds, (std::vector<int>{eBeforeEdit, eAfterEdit})) << id;

        Undo().Undo();
        EXPECT_EQ(Everything(), before);
        ASSERT_TRUE(Undo().CanRedo());
        Undo().Redo();
        EXPECT_EQ(Everything(), after);
        Undo().Undo();
        EXPECT_EQ(Everything(), before);
    }
}

// Rows read ahead are not given once a point or an occupation was written past the exploder:
// an occupation added by plain SQL and one through an access table, a point's class changed, are
// all seen by the points that follow; outside an action, and inside one, where the exploder holds
// its writes until the connection is next used.
TEST_F(Explode, RowsWrittenBetweenPointsAreSeenByAReadAhead)
{
    long all = 0;
    for (const bool inAction : {false, true}) {
        SCOPED_TRACE(inAction ? "in an action" : "outside an action");
        std::vector<long> points;
        for (int i = 0; i < 4; ++i) {
            points.push_back(rows.Point(("W" + std::to_string(i) + (inAction ? "a" : "")).c_str()));
            rows.Observation(points.back(), fileA);
            rows.Observation(points.back(), fileB);
        }
        std::optional<tUndoAction> action;
        if (inAction) action.emplace(Undo(), "Explode");
        {
            tRecordExploder exploder;
            exploder.ReadAhead(points);
            EXPECT_EQ(exploder.Explode(points[0], 0, 0, tString(), nullptr), 2);
            tAccessContext::Current()->Connection()->Execute(
                "INSERT INTO [Point Obs] (PointID, SourceReferenceID) VALUES (" + S(points[1]) + ", " + S(fileC) + ")");
            EXPECT_EQ(exploder.Explode(points[1], 0, 0, tString(), nullptr), 3);
            rows.Observation(points[2], fileC);
            EXPECT_EQ(exploder.Explode(points[2], 0, 0, tString(), nullptr), 3);
            tAccessTable table(ttPoint);
            tZorPointTbl last{};
            ASSERT_EQ(table.Read(points[3], &last), 1);
            last.PointClass = 1;
            ASSERT_EQ(table.Update(&last), 1);
            EXPECT_EQ(exploder.Explode(points[3], 0, 0, tString(), nullptr), 1);
        }
        action.reset();
        all += 9;
        EXPECT_EQ(Db("SELECT COUNT(*) FROM Point"), S(all) + "\n");
        // Each occupation of file B and C lies on a new point of its file.
        EXPECT_EQ(Db("SELECT COUNT(*) FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID WHERE p.SourceReferenceID = "
                     "o.SourceReferenceID AND o.SourceReferenceID <> " + S(fileA) + " AND o.PointID > " + S(points[3])),
                  "5\n");
    }
}

TEST_F(Explode, ModeOneGivesEveryLaterObservationAPointAndMovesEachEndOfTwoPointRows)
{
    const long p = rows.Point("P2");
    const long other = rows.Point("Q2");
    rows.Observation(p, fileA);
    rows.Observation(p, fileA);
    const long station = rows.Setup(p, 0, fileA);
    const long backsight = rows.Setup(other, p, fileA);
    const long toRun = rows.LevelRun(other, p, fileA);
    const long fromRun = rows.LevelRun(p, other, fileA);
    tRecordExploder exploder;
    EXPECT_EQ(exploder.Explode(p, 1, 0, tString(), nullptr), 6);
    EXPECT_EQ(Db("SELECT COUNT(*) FROM Point WHERE Name='P2'"), "6\n");
    // Every row of the point now lies on a point of its own; the other ends are untouched.
    EXPECT_EQ(Db("SELECT COUNT(DISTINCT PointID) FROM [Point Obs]"), "2\n");
    const std::string ids = Db("SELECT (SELECT PointID FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + S(station) +
                               "), (SELECT BacksightPointID FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" +
                               S(backsight) + "), (SELECT ToPointID FROM [Level Run] WHERE LevelRunID=" + S(toRun) +
                               "), (SELECT FromPointID FROM [Level Run] WHERE LevelRunID=" + S(fromRun) +
                               "), (SELECT PointID FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + S(backsight) +
                               "), (SELECT FromPointID FROM [Level Run] WHERE LevelRunID=" + S(toRun) + ")");
    const long first = p + 2;  // the new points follow Q2
    EXPECT_EQ(ids, S(first + 1) + "|" + S(first + 2) + "|" + S(first + 3) + "|" + S(first + 4) + "|" + S(other) + "|" +
                       S(other) + "\n");
}

TEST_F(Explode, ModeTwoPutsTheSuffixOnTheGlobalSideWhicheverSideIsMetFirst)
{
    // Grid side first: the NE coordinate keeps the point, the GPS observation goes to a new point
    // named with the suffix, and the calibration pair's global point follows it.
    const long gridFirst = rows.Point("G1");
    rows.NE(gridFirst, 1000.0, 2000.0, 50.0, fileA, fileA);
    const long obs = rows.Observation(gridFirst, fileB);
    // Global side first: the old point keeps the observation and takes the suffix; the station
    // set-up goes to a new point of the plain name, and the pair's grid point follows it.
    const long globalFirst = rows.Point("G2");
    rows.Observation(globalFirst, fileA);
    const long setup = rows.Setup(globalFirst, 0, fileB);

    tCalibrationPointEntries calibration{{static_cast<std::int32_t>(gridFirst), 77, 3},
                                         {78, static_cast<std::int32_t>(globalFirst), 3}};
    tRecordExploder exploder;
    EXPECT_EQ(exploder.Explode(gridFirst, 2, 0, tString("_GPS"), &calibration), 2);
    const long newGlobal = exploder.CurrentPoint();
    EXPECT_EQ(exploder.Explode(globalFirst, 2, 0, tString("_GPS"), &calibration), 2);
    const long newGrid = exploder.CurrentPoint();

    EXPECT_EQ(Db("SELECT PointID, Name FROM Point WHERE PointID IN (" + S(gridFirst) + "," + S(newGlobal) + "," +
                 S(globalFirst) + "," + S(newGrid) + ") ORDER BY PointID"),
              S(gridFirst) + "|G1\n" + S(globalFirst) + "|G2_GPS\n" + S(newGlobal) + "|G1_GPS\n" + S(newGrid) + "|G2\n");
    EXPECT_EQ(Db("SELECT PointID FROM [Point Obs] WHERE PointObservationID=" + S(obs)), S(newGlobal) + "\n");
    EXPECT_EQ(Db("SELECT PointID FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + S(setup)), S(newGrid) + "\n");
    EXPECT_EQ(Db("SELECT PointID FROM NECoordinate"), S(gridFirst) + "\n");
    EXPECT_EQ(calibration[0].gpsPointId, newGlobal);
    EXPECT_EQ(calibration[0].controlPointId, 77);
    EXPECT_EQ(calibration[1].gpsPointId, 78);
    EXPECT_EQ(calibration[1].controlPointId, newGrid);

    // Without a suffix no name changes.
    const long plain = rows.Point("G3");
    rows.NE(plain, 1.0, 2.0, 3.0, fileA, fileA);
    rows.Observation(plain, fileA);
    EXPECT_EQ(exploder.Explode(plain, 2, 0, tString(), nullptr), 2);
    EXPECT_EQ(Db("SELECT COUNT(*) FROM Point WHERE Name='G3'"), "2\n");
}

TEST_F(Explode, AnNERowOfTwoFilesSplitsIntoOneRowPerFile)
{
    const long p = rows.Point("N1");
    const long ne = rows.NE(p, 5000.0, 6000.0, 120.5, fileA, fileB);
    tRecordExploder exploder;
    EXPECT_EQ(exploder.Explode(p, 0, 0, tString(), nullptr), 2);
    const long q = exploder.CurrentPoint();
    ASSERT_NE(q, p);
    const std::string nullOr = "CASE WHEN %s IS NULL OR %s > 1e307 THEN 'null' ELSE %s END";
    const auto value = [&](const char* column) {
        std::string v = nullOr;
        for (size_t at; (at = v.find("%s")) != std::string::npos;)
            v.replace(at, 2, column);
        return v;
    };
    const std::string values = "PointID, " + value("Northing") + ", " + value("Easting") + ", " + value("Elevation");
    const std::string sources = "HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID";
    // The old row keeps the horizontal part, its elevation emptied with quality 4 and every source
    // that of file A; the copy on the new point holds only the elevation, of file B.
    EXPECT_EQ(Db("SELECT " + values + ", ElevationQuality, " + sources + " FROM NECoordinate WHERE NECoordinateID=" + S(ne)),
              S(p) + "|5000.0|6000.0|null|4|" + S(fileA) + "|" + S(fileA) + "|" + S(fileA) + "\n");
    EXPECT_EQ(Db("SELECT " + values + ", HorizontalQuality, " + sources + " FROM NECoordinate WHERE NECoordinateID<>" + S(ne)),
              S(q) + "|null|null|120.5|4|" + S(fileB) + "|" + S(fileB) + "|" + S(fileB) + "\n");
}

// One exploder over many points finds the coordinate tables empty at its first point; coordinate
// rows written later, through the access tables or past them, are still split at the next point.
TEST_F(Explode, CoordinateRowsWrittenBetweenPointsAreSplitByTheSameExploder)
{
    const long first = rows.Point("E1");
    rows.Observation(first, fileA);
    rows.Observation(first, fileB);
    const long second = rows.Point("E2");
    const long third = rows.Point("E3");
    tRecordExploder exploder;
    ASSERT_EQ(exploder.Explode(first, 0, 0, tString(), nullptr), 2);

    rows.NE(second, 5000.0, 6000.0, 120.5, fileA, fileB);
    ASSERT_EQ(exploder.Explode(second, 0, 0, tString(), nullptr), 2);
    const long secondCopy = exploder.CurrentPoint();
    EXPECT_EQ(Db("SELECT COUNT(*) FROM NECoordinate WHERE PointID IN (" + S(second) + ", " + S(secondCopy) + ")"), "2\n");

    tAccessContext::Current()->Connection()->Execute(
        "INSERT INTO LLCoordinate (PointID, Latitude, Longitude, Elevation, HorizSourceRefID, ElevationSourceRefID, "
        "EllipsoidHeightSourceRefID, [CSIB Reference], ObservationStatus) VALUES (" + S(third) + ", 0.5, 0.25, 10.0, " +
        S(fileA) + ", " + S(fileC) + ", " + S(fileA) + ", 0, 0)");
    ASSERT_EQ(exploder.Explode(third, 0, 0, tString(), nullptr), 2);
    const long thirdCopy = exploder.CurrentPoint();
    ASSERT_NE(thirdCopy, third);
    EXPECT_EQ(Db("SELECT PointID, ElevationSourceRefID FROM LLCoordinate ORDER BY LLCoordinateID"),
              S(third) + "|" + S(fileA) + "\n" + S(thirdCopy) + "|" + S(fileC) + "\n");
}

TEST_F(Explode, DryRunCountsWhatTheRealRunGivesAndWritesNothing)
{
    struct Case {
        int mode;
        int expected;
    };
    for (const Case c : {Case{0, 3}, Case{1, 4}, Case{2, 2}}) {
        SCOPED_TRACE(c.mode);
        const std::string name = "D" + std::to_string(c.mode);
        const long p = rows.Point(name.c_str());
        rows.NE(p, 10.0, 20.0, 30.0, fileA, fileC);
        rows.Observation(p, fileA);
        rows.Observation(p, fileB);
        rows.Setup(p, 0, fileB);
        const std::string before = Everything();
        tRecordExploder exploder;
        EXPECT_EQ(exploder.Explode(p, c.mode, 1, tString("_GPS"), nullptr), c.expected);
        EXPECT_EQ(Everything(), before);
        EXPECT_EQ(exploder.Explode(p, c.mode, 0, tString(), nullptr), c.expected);
        EXPECT_EQ(Db("SELECT COUNT(*) FROM Point WHERE Name='" + name + "'"), std::to_string(c.expected) + "\n");
    }
}

TEST_F(Explode, PointsThatCannotSplitCountOneOrNothing)
{
    const long compact = rows.Point("C1", 1);
    rows.Observation(compact, fileA);
    rows.Observation(compact, fileB);
    const long bare = rows.Point("C2");
    const std::string before = Everything();
    tRecordExploder exploder;
    EXPECT_EQ(exploder.Explode(compact, 0, 0, tString(), nullptr), 1);
    EXPECT_EQ(exploder.CreatedPoints().GetSize(), 0);
    EXPECT_EQ(exploder.Explode(bare, 0, 0, tString(), nullptr), 0);
    EXPECT_EQ(exploder.CreatedPoints().GetSize(), 0);
    EXPECT_EQ(exploder.Explode(999999, 0, 0, tString(), nullptr), 0);
    EXPECT_EQ(Everything(), before);
}

} // namespace explode_test
