// Resetting the project's site calibration: the default settings stored (read back as python3's
// configparser reads the project ini file), the calibration coordinate rows gone with their undo,
// everything else kept.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "engine/base/TempHeap.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/calibration/tCalibrationSettings.h"
#include "survey/shell/tSurveySeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace calibration_reset_test {

// A key of the project ini file as python3's configparser reads it ("<none>" when missing).
std::string IniValue(const std::string& folder, const std::string& section, const std::string& key)
{
    // RawConfigParser does no interpolation, so a percent sign in a value comes back as it is, and
    // optionxform=str stops the parser from lowercasing key names. The folder, section and key are
    // put in single quotes for the shell, which keeps a key with a space such as Point List in one
    // argument. None of the three may contain a single quote itself.
    const std::string command = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
                                "c.optionxform=str; c.read(sys.argv[1]); print(c.get(sys.argv[2], sys.argv[3], "
                                "fallback='<none>'))\" '" +
                                folder + "/qvx_v160.ini' '" + section + "' '" + key + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    // Drops only the newline that print adds.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

} // namespace calibration_reset_test

TEST(CalibrationResetTest, DefaultSettingsAreStoredAndCalibrationRowsDeletedUndoably)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
    PointsTestProject project;
    const long p1 = project.Execute("INSERT INTO Point (Name) VALUES ('P1')");
    const long p2 = project.Execute("INSERT INTO Point (Name) VALUES ('P2')");
    // Two points times two statuses give four rows in each table, two of them with status 3. The
    // status 0 rows are there to show that the reset leaves other coordinates alone.
    for (const long point : {p1, p2})
        for (const int status : {0, 3}) {
            project.Execute("INSERT INTO LLCoordinate (PointID, ObservationStatus) VALUES (" + std::to_string(point) +
                            ", " + std::to_string(status) + ")");
            project.Execute("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus) VALUES (" +
                            std::to_string(point) + ", 1, 2, " + std::to_string(status) + ")");
        }
    // Every field differs from the default expected after the reset, so a field left untouched
    // would show up in the comparison.
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", "1,1,1,1,1,0;1.0001;3.5;0.012;0.020;EGM96"));
    ASSERT_TRUE(SaveCalibrationPointList({{1, 2, 3}}));
    // Runs the query afresh at each call and returns one row: status 3 in LLCoordinate, status 3
    // in NECoordinate, then all rows of each table. The start is 2,2,4,4; losing just the status 3
    // rows gives 0,0,2,2.
    const auto counts = [&] {
        return project.Rows("SELECT (SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3) || ',' || "
                            "(SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3) || ',' || "
                            "(SELECT COUNT(*) FROM LLCoordinate) || ',' || (SELECT COUNT(*) FROM NECoordinate)");
    };
    ASSERT_EQ(counts(), std::vector<std::string>{"2,2,4,4"});

    tUndoManager* undo = project.Master().TheUndoManager();
    tString report;
    // The reset runs between BeginAction and EndAction, so that the single Undo below takes back
    // all of it.
    undo->BeginAction(ActionUndoable, "Reset");
    ResetSiteCalibration(&report);
    undo->EndAction();

    // Reading through another process checks the ini file itself, not a value held in memory. The
    // four numeric fields between the flags and the geoid name are now empty.
    EXPECT_EQ(calibration_reset_test::IniValue(project.Folder(), "Calibration", "Settings"),
              std::string("0,0,0,0,0,1;;;;;No geoid model"));
    EXPECT_EQ(counts(), std::vector<std::string>{"0,0,2,2"});
    EXPECT_EQ(calibration_reset_test::IniValue(project.Folder(), "Calibration", "Point List"), "1,2,3;")
        << "the point list is kept";
    // Two rows from each of the two tables make the 4 in the report.
    EXPECT_NE(report.str().find("4 calibration coordinate records"), std::string::npos) << report.str();

    // One Undo has to bring back both the database rows and the ini settings.
    undo->Undo();
    EXPECT_EQ(counts(), std::vector<std::string>{"2,2,4,4"});
    EXPECT_EQ(calibration_reset_test::IniValue(project.Folder(), "Calibration", "Settings"),
              "1,1,1,1,1,0;1.0001;3.5;0.012;0.020;EGM96");
}

TEST(CalibrationResetTest, TheSurveySubsystemsEntriesResetAndListTheCalibration)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
    PointsTestProject project;
    InstallCalibrationSurveySeams();
    const long p1 = project.Execute("INSERT INTO Point (Name) VALUES ('P1')");
    const long p2 = project.Execute("INSERT INTO Point (Name) VALUES ('P2')");
    project.Execute("INSERT INTO LLCoordinate (PointID, ObservationStatus) VALUES (" + std::to_string(p1) + ", 3)");
    project.Execute("INSERT INTO NECoordinate (PointID, ObservationStatus) VALUES (" + std::to_string(p2) + ", 3)");
    // Built from the ids the inserts returned; ids 1 and 2 would give "1,2,3;".
    const std::string pairs = std::to_string(p1) + "," + std::to_string(p2) + ",3;";
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point List", pairs.c_str()));

    tSurveySeams& seams = tSurveySeams::Current();
    // Stops the test before an entry that was not installed could be called.
    ASSERT_TRUE(seams.loadCalibrationPointList);
    std::vector<tSurveySeams::tCalibrationPoint> points;
    seams.loadCalibrationPointList(points);
    // Must be an ASSERT, because points[0] is read next.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].globalPointID, p1);
    EXPECT_EQ(points[0].gridPointID, p2);
    EXPECT_EQ(points[0].third, 3);

    // The change of coordinate system's clean-up keeps the list; the sqlite3 tool finds no row of
    // status 3 afterwards.
    ASSERT_TRUE(seams.deleteCalibrationCoordinates);
    seams.deleteCalibrationCoordinates(nullptr);
    // The sum reaches 0 only when both tables have no status 3 row; it was 2 after the inserts
    // above.
    const std::string sqlite = "sqlite3 '" + project.Folder() + "/qvx_v160.MDB' \"SELECT (SELECT COUNT(*) FROM "
                               "LLCoordinate WHERE ObservationStatus=3) + (SELECT COUNT(*) FROM NECoordinate WHERE "
                               "ObservationStatus=3)\"";
    std::string out;
    if (FILE* pipe = popen(sqlite.c_str(), "r")) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    // The newline is kept here, and a tool that printed nothing would fail the comparison.
    EXPECT_EQ(out, "0\n");
    EXPECT_EQ(calibration_reset_test::IniValue(project.Folder(), "Calibration", "Point List"), pairs);
    // With a calibration name the list goes too.
    tString name("calibration");
    seams.deleteCalibrationCoordinates(&name);
    EXPECT_EQ(calibration_reset_test::IniValue(project.Folder(), "Calibration", "Point List"), "");
}
