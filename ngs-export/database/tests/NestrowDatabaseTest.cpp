// The project database reader and the coordinates file: selection, sessions, units, the record
// readers' failures and the coordinates file's columns and units.
#include "ngs-export/database/NestrowDatabase.h"
#include "base/mirfex/Mirfex.h"

#include "engine/db/TolvarADO.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace nestrowdatabase_test {

using namespace nestrow;

std::string CoordinateLine(const std::string& name, double lat, double lon, const std::string& height,
                           const char* geoid = "GEOID99 CONUS")
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%-32s%-32.11f%-32.11f%-32.11f%-32.11f%32s %32s %-32s%-32s", name.c_str(), lat, lon,
                  lat + 1, lon + 1, height.c_str(), height.c_str(), geoid, "WGS 84");
    return buf;
}

class Reader : public ::testing::Test {
public:
    suite_testing::TempDir dir;
    std::string db;
    ado::ConnectionPtr c;
    CNestrowDatabase d;
    CScriptedPrompter prompter;
    std::unique_ptr<CPrompterScope> scope;
    int next = 0;

    void SetUp() override
    {
        db = dir.file("qvx_v160.MDB");
        CreateTemplateDatabase(db);
        c = ado::Connection::Create();
        c->Open(db);
        Exec("INSERT INTO [Processing Run] (ProcessingRunID, TimeOfRun) VALUES (1, 0)");
        Exec("INSERT INTO Solution (SolutionID, SolutionType, SolutionFrequency) VALUES (1, 3, 1)");
        d.databasePath = db;
        d.projectFolder = dir.path();
        scope = std::make_unique<CPrompterScope>(prompter);
    }
    void TearDown() override
    {
        d.CloseDatabase();
        c->Close();
    }
    void Exec(const std::string& sql) { c->Execute(sql); }

    // A point of that name with a row in the coordinates text.
    std::string coordinates;
    int Point(const std::string& name)
    {
        const int id = ++next;
        char sql[256];
        // The position as the program holds it (radians), stored as the point table's row binding
        // stores it; the coordinates file has the same position in degrees.
        const double toRadians = 3.14159265358979323846 / 180.0;
        double lat = (id + 0.5) * toRadians, lon = (id + 0.25) * toRadians;
        tADO binding;
        binding.SIToDB(static_cast<tSurveyFieldTypes>(121), lat);
        binding.SIToDB(static_cast<tSurveyFieldTypes>(122), lon);
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, Elevation) VALUES (%d, '%s', %.17g, %.17g, 10, 5)",
                      id, name.c_str(), lat, lon);
        Exec(sql);
        coordinates += CoordinateLine(name, id + 0.5, id + 0.25, "10.0000m") + "\r\n";
        return id;
    }
    // A baseline between two points, its vector from start to stop (GPS seconds); answers its id.
    int Baseline(int from, int to, long start, long stop, int segment = -1, int setup = 0, bool quality = true, int solution = 1)
    {
        const int id = ++next;
        char sql[512];
        for (int k = 0; k < 2; ++k) {
            std::snprintf(sql, sizeof sql, "INSERT INTO Segment (SegmentID, EditStartTime, EditStopTime) VALUES (%d, %ld, %ld)",
                          id * 10 + k, start, stop);
            Exec(sql);
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID], [CDB ID], [Segment ID]) "
                          "VALUES (%d, %d, %d, 0, %d)",
                          id * 10 + k, k ? to : from, setup, segment < 0 ? id * 10 + k : segment);
            Exec(sql);
        }
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Vector (VectorID, ProcessingRunID, SolutionID, StartTime, StopTime, ProcessorType, DeltaX, DeltaY, DeltaZ) "
                      "VALUES (%d, 1, %d, %ld, %ld, 0, 328.0839895, 0, 0)",
                      id, solution, start, stop);
        Exec(sql);
        if (quality) {
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceYY, CovarianceZZ) VALUES (%d, 1e-6, 1e-6, 1e-6)", id);
            Exec(sql);
        }
        std::snprintf(sql, sizeof sql, "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (%d, %d, %d, %d)",
                      id, id * 10, id * 10 + 1, id);
        Exec(sql);
        return id;
    }
    bool Read()
    {
        std::string file = dir.write("coords.txt", coordinates);
        return d.OpenDatabase() && d.ReadPointInfo(file) && d.ReadProject();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> m;
        for (const auto& p : prompter.Prompts()) m.push_back(p.text.str());
        return m;
    }
};

constexpr long kHour = 3600;

TEST_F(Reader, SessionsGroupAndSortByStart)
{
    const int a = Point("A"), b = Point("B"), cc = Point("C"), dd = Point("D");
    // A 10:00-11:00 and B 10:30-11:30 overlap; C 11:15-12:00 overlaps B only: a session of its own.
    const int ab = Baseline(a, b, 10 * kHour, 11 * kHour);
    const int bc = Baseline(b, cc, 10 * kHour + 1800, 11 * kHour + 1800);
    const int cd = Baseline(cc, dd, 11 * kHour + 900, 12 * kHour);
    // A later baseline read first in its own session sorts after the earlier one.
    const int early = Baseline(a, dd, 1 * kHour, 2 * kHour);
    ASSERT_TRUE(Read()) << (Messages().empty() ? "" : Messages().back());
    ASSERT_EQ(d.sessions.size(), 3u);
    EXPECT_EQ(d.sessions[0].baselines[0].pairId, early);
    ASSERT_EQ(d.sessions[1].baselines.size(), 2u);
    EXPECT_EQ(d.sessions[1].baselines[0].pairId, ab);
    EXPECT_EQ(d.sessions[1].baselines[1].pairId, bc);
    EXPECT_EQ(d.sessions[2].baselines[0].pairId, cd);
    // Empty selection set 0: every pair; the vector in feet of the project's coordinate unit.
    EXPECT_FALSE(d.selectionFlag);
    EXPECT_NEAR(d.sessions[1].baselines[0].vector.dx, 328.0839895, 1e-9);
}

// The baselines join sessions in the order their rows are stored, not by their start: stored as
// C, A, B, B joins C's session and A stands alone (by start, A and B would be one session).
TEST_F(Reader, BaselinesJoinSessionsInTheOrderTheRowsCome)
{
    const int a = Point("A"), b = Point("B"), cc = Point("C"), dd = Point("D");
    const int c = Baseline(cc, dd, 11 * kHour + 900, 12 * kHour);
    const int first = Baseline(a, b, 10 * kHour, 11 * kHour);
    const int second = Baseline(b, cc, 10 * kHour + 1800, 11 * kHour + 1800);
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        if (saved) {
            // A saved selection in the order C, A, B, whatever the ids.
            for (int id : {c, first, second})
                Exec("INSERT INTO [Selection set data] ([Table name], [Record ID], [Selection set name ID]) VALUES ('Point Obs Pair', " +
                     std::to_string(id) + ", 0)");
            d.CloseDatabase();
            d.ResetData();
        }
        ASSERT_TRUE(Read()) << (Messages().empty() ? "" : Messages().back());
        EXPECT_EQ(d.selectedBaselines, (std::vector<std::int32_t>{c, first, second}));
        ASSERT_EQ(d.sessions.size(), 2u);
        ASSERT_EQ(d.sessions[0].baselines.size(), 1u);
        EXPECT_EQ(d.sessions[0].baselines[0].pairId, first);
        ASSERT_EQ(d.sessions[1].baselines.size(), 2u);
        EXPECT_EQ(d.sessions[1].baselines[0].pairId, c);
        EXPECT_EQ(d.sessions[1].baselines[1].pairId, second);
    }
}

TEST_F(Reader, UnitsSelectionAndFailures)
{
    Exec("INSERT INTO [Database setting] (Name, Value) VALUES ('Coord units', '1'), ('dist units', '1')");
    const int a = Point("P(1)"), b = Point("P(2)"), cc = Point("C");
    const int good = Baseline(a, b, 0, kHour);
    const int noQuality = Baseline(a, cc, 0, kHour, -1, 0, false);
    const int noSolution = Baseline(b, cc, 0, kHour, -1, 0, true, 0);
    const int noSegment = Baseline(a, cc, 0, kHour, 0);
    (void)noSolution, (void)noSegment;
    ASSERT_TRUE(Read());
    // Only the pair that could be read stays; only the failures with a message told the user.
    EXPECT_EQ(d.selectedBaselines, std::vector<std::int32_t>{good});
    const std::vector<std::string> expected = {
        "Parenthesis '()' are not allowed in station names.\nThey have been replaced by brackets '[]'.",
        "Unable to read VectorID = " + std::to_string(noQuality)};
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(d.coordinateUnit, 1);
    EXPECT_EQ(d.distanceUnit, 0);   // "dist units" is not "Dist units"
    EXPECT_NEAR(d.sessions[0].baselines[0].vector.dx, 100.0, 1e-9);
    EXPECT_EQ(d.sessions[0].baselines[0].from.point.name, "P[1]");
    // The coordinates file is searched with the name as stored, before the brackets, and with the
    // position the project database holds: the station takes that line's WGS 84 values.
    const CPointData& from = d.sessions[0].baselines[0].from.point;
    EXPECT_TRUE(from.hasCoordinates);
    EXPECT_NEAR(from.latitude, a + 1.5, 1e-9);
    EXPECT_NEAR(from.longitude, a + 1.25, 1e-9);
    EXPECT_NEAR(from.ellipsoidHeight, 10.0, 1e-9);
    // Antenna set-up 0: an empty antenna.
    EXPECT_EQ(d.sessions[0].baselines[0].from.antennaSetup.equipment.type, 0);
}

TEST_F(Reader, ProgressStepsTwiceForADroppedBaselineAndCancelStopsTheRead)
{
    const int a = Point("A"), b = Point("B"), cc = Point("C");
    Baseline(a, b, 0, kHour);
    Baseline(a, cc, 2 * kHour, 3 * kHour, 0);  // segment 0: the pair cannot be read
    Baseline(b, cc, 4 * kHour, 5 * kHour);
    std::vector<std::pair<size_t, size_t>> calls;
    d.progress = [&](size_t steps, size_t count) {
        calls.emplace_back(steps, count);
        return true;
    };
    ASSERT_TRUE(Read());
    // Called after each baseline read; the dropped one advanced the bar by two.
    const std::vector<std::pair<size_t, size_t>> expected = {{1, 3}, {4, 3}};
    EXPECT_EQ(calls, expected);

    // Cancel after the first baseline: the read ends with the message and no sessions are kept
    // for the export.
    d.CloseDatabase();
    d.ResetData();
    d.progress = [](size_t, size_t) { return false; };
    EXPECT_FALSE(Read());
    EXPECT_EQ(Messages().back(), "Operation Cancelled by User.");
}

TEST_F(Reader, SelectionSetZero)
{
    const int a = Point("A"), b = Point("B");
    Baseline(a, b, 0, kHour);
    const int second = Baseline(a, b, 3 * kHour, 4 * kHour);
    Exec("INSERT INTO [Selection set data] ([Table name], [Record ID], [Selection set name ID]) VALUES ('Point', 1, 0), "
         "('Point Obs Pair', " + std::to_string(second) + ", 0)");
    ASSERT_TRUE(Read());
    EXPECT_TRUE(d.selectionFlag);
    EXPECT_EQ(d.selectedBaselines, std::vector<std::int32_t>{second});

    // Points only: nothing selected.
    Exec("DELETE FROM [Selection set data] WHERE [Table name] = 'Point Obs Pair'");
    d.CloseDatabase();
    d.ResetData();
    EXPECT_FALSE(Read());
    EXPECT_EQ(Messages().back(), "No post processed baselines selected.");
    // No processing run.
    Exec("DELETE FROM [Processing Run]");
    d.CloseDatabase();
    d.ResetData();
    EXPECT_FALSE(Read());
    EXPECT_EQ(Messages().back(), "Only baselines processed in the current project can be exported.");
}

TEST_F(Reader, EquipmentRowsOfOneKeyAreOneEntry)
{
    suite_testing::TempDir catalogues;
    catalogues.write("receivers.cat", "receiver 11\n    name \"Generic dual-frequency receiver\"\n    maker \"Generic\"\nend\n");
    ASSERT_EQ(MirfexLoadCatalogue(catalogues.path().c_str()), 0);
    struct Unload {
        ~Unload() { MirfexUnloadCatalogue(); }
    } unload;
    Exec("INSERT INTO [GPS Equipment Info] (GPSEquipmentInfoID, Type, SerialName, ModelName) VALUES "
         "(1001, 11, '4711', 'Generic dual-frequency receiver'), (7, 11, '4711', 'Generic dual-frequency receiver'), "
         "(8, 0, 'x', 'none')");
    ASSERT_TRUE(d.OpenDatabase());
    ASSERT_TRUE(d.ReadEquipment());
    ASSERT_EQ(d.receivers.size(), 1u);
    EXPECT_EQ(d.receivers[0].idList.Ids(), (std::vector<std::int32_t>{7, 1001}));   // in the order the rows come
    EXPECT_EQ(ResolveEquipmentId(d.receivers, 1001), 7);
    // The catalogue's texts of the type, each as long as the columns of the "*70*" record.
    EXPECT_EQ(d.receivers[0].ReceiverText2(0), "11");
    EXPECT_EQ(d.receivers[0].ReceiverText2(1), "Generic");
    EXPECT_EQ(d.receivers[0].ReceiverText2(2), "Generic dual-frequency");
    EXPECT_TRUE(d.antennas.empty());
}

TEST(CoordinatesFile, ColumnsUnitsAndDamage)
{
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct {
        const char* height;
        int unit;
    } units[] = {{"123.4567ift", 1}, {"123.4567", 0}, {"123.4567sft  ", 0}, {"12.5 km", 4}, {"12.5km", 4},
                 {"1234mm", 8},      {"1Nam", 9},      {"2 m", 0}};
    for (const auto& u : units) EXPECT_EQ(CoordinateFileUnit(u.height), u.unit) << u.height;

    CNestrowDatabase d;
    std::string file = dir.write("c.txt", CoordinateLine("P1", 1.5, 2.25, "100.0000ift") + "\n" +
                                                 CoordinateLine("P1", 1.5, 2.25, "200.0000") + "\r\n" + "short line\n" +
                                                 std::string("\x01\xff garbage", 10) + "\n");
    ASSERT_TRUE(d.ReadPointInfo(file));
    ASSERT_EQ(d.pointInfo.rows.size(), 4u);
    EXPECT_NEAR(d.pointInfo.rows[0].ellipsoidHeight, 30.48, 1e-9);
    // The first line's unit holds for the file.
    EXPECT_NEAR(d.pointInfo.rows[1].ellipsoidHeight, 60.96, 1e-9);
    EXPECT_EQ(d.pointInfo.rows[2].name, "short line");
    EXPECT_EQ(d.pointInfo.rows[2].wgsLatitude, 0.0);
    EXPECT_EQ(d.GetGeoidModelName(), "GEOID99 CONUS");
    double lat, lon, h;
    EXPECT_TRUE(d.pointInfo.FindPointInfo("P1", 1.5, 2.25, 30.48, lat, lon, h));
    EXPECT_EQ(lat, 2.5);
    EXPECT_NEAR(h, 30.48, 1e-9);
    EXPECT_FALSE(d.pointInfo.FindPointInfo("P1", 1.5 + 2e-11, 2.25, 30.48, lat, lon, h));
    EXPECT_EQ(lat, 0.0);

    // The desktop writes "None" for a coordinate system without a geoid model: no model name.
    ASSERT_TRUE(d.ReadPointInfo(dir.write("none.txt", CoordinateLine("P1", 1.5, 2.25, "100.0000", "None") + "\n")));
    EXPECT_EQ(d.GetGeoidModelName(), "");

    EXPECT_FALSE(d.ReadPointInfo(dir.file("missing.txt")));
    EXPECT_EQ(prompter.Prompts().back().text.str(), "Unable to read in Coordinates file\n");
    EXPECT_TRUE(d.pointInfo.rows.empty());
}

}  // namespace nestrowdatabase_test
