// The adjust command end to end on a project and the real adjustment engine: a GNSS network whose
// vectors are the exact differences of known positions, one point held in WGS-84, is loaded,
// adjusted and written back; the written rows are read with sqlite3, a second adjustment replaces
// them, one undo gives the project back as it was, and deleting the adjustment leaves every
// observation enabled for the next one.
#include "GnssNetworkProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupSeams.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tObservationList.h"
#include "engine/base/ResourceStrings.h"
#include "adjust/network/tObservationListView.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace adjust_project_test {

using namespace gnss_network_project;

// The texts of the boxes shown so far, in order.
std::vector<std::string> Texts(const CScriptedPrompter& prompter)
{
    std::vector<std::string> texts;
    for (const CPrompt& prompt : prompter.Prompts()) texts.emplace_back(prompt.text.GetString());
    return texts;
}

// A resource text with its first "%1" replaced.
std::string Filled(unsigned id, const std::string& value)
{
    std::string text = LoadStr(id);
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "]\n";
    return all;
}

class AdjustProject : public GnssNetworkProject {
protected:
    void MakeNetwork(double rotation = 0, double scale = 1, unsigned held = 1)
    {
        MakeStationsAndVectors(rotation, scale, held);
    }
    // Holds the points named (an SQL list; none when empty), runs the adjustment, which must stop,
    // and answers what the run told.
    std::vector<std::string> ToldByAStoppedRun(const char* held)
    {
        if (*held)
            project.Execute(std::string("UPDATE Point SET fHorizontalFixed = 1, NetworkFlowOut = 1, FlowOut2 = 1, "
                                        "VerticalFixed = 1 WHERE Name IN (") + held + ")");
        network.Invalidate();
        const std::size_t before = prompter.Prompts().size();
        addin.Run(tAdjustAddIn::kAdjust);
        EXPECT_FALSE(network.Adjusted());
        const std::vector<std::string> all = Texts(prompter);
        return {all.begin() + static_cast<long>(before), all.end()};
    }
    // The project as sqlite3 dumps it, but for three things no undo gives back: the counters of
    // SQLite's autoincrement keys, the unit settings the project writes on their first use, and
    // the Point rows, which are compared by their values (the record layer writes a null integer
    // column of a row it updates back as 0).
    std::string Dump()
    {
        std::string all;
        for (const std::string& line :
             Lines(suite_testing::CommandOutput("sqlite3 -readonly '" + project.Folder() + "/qvx_v160.MDB' .dump"))) {
            if (line.rfind("INSERT INTO sqlite_sequence", 0) == 0 || line.rfind("INSERT INTO \"Database Setting\"", 0) == 0 ||
                line.rfind("INSERT INTO Point VALUES", 0) == 0)
                continue;
            all += line + "\n";
        }
        for (const std::string& line :
             Sql("SELECT PointID, Name, Latitude, Longitude, Northing, Easting, Elevation, EllipsoidHeight, "
                 "NetworkFlowOut, FlowOut2, FlowOut3, fHorizontalFixed, VerticalFixed FROM Point ORDER BY PointID"))
            all += line + "\n";
        return all;
    }
};

TEST_F(AdjustProject, ANetworkAdjustsWritesBackAndUndoesInOneStep)
{
    MakeNetwork();
    const std::string before = Dump();
    ASSERT_FALSE(before.empty());

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    EXPECT_TRUE(prompter.Prompts().empty()) << Joined(Texts(prompter));

    // Every free station at its true position (the project keeps degrees); the held one keeps
    // its own coordinates.
    const auto rows = Sql("SELECT p.Name, c.Latitude, c.Longitude, c.EllipsoidHeight, c.HorizontalQuality, "
                          "c.ElevationQuality, c.EllipsoidHeightQuality FROM LLCoordinate c JOIN Point p ON "
                          "p.PointID = c.PointID ORDER BY p.PointID");
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        char name[16];
        double lat = 0, lon = 0, h = 0;
        int q[3] = {};
        ASSERT_EQ(std::sscanf(rows[i].c_str(), "%15[^|]|%lf|%lf|%lf|%d|%d|%d", name, &lat, &lon, &h, &q[0], &q[1], &q[2]), 7)
            << rows[i];
        const Truth& t = kStations[i + 1];
        EXPECT_EQ(std::string(name), t.name);
        EXPECT_NEAR((lat - t.lat) * kDeg * kA, 0, 1e-4) << t.name;
        EXPECT_NEAR((lon - t.lon) * kDeg * kA * std::cos(t.lat * kDeg), 0, 1e-4) << t.name;
        EXPECT_NEAR(h, t.h, 1e-4) << t.name;
        EXPECT_EQ(q[0] * 100 + q[1] * 10 + q[2], 111) << t.name;
    }
    const auto counts = [&] {
        return Sql("SELECT (SELECT COUNT(*) FROM SourceReference WHERE Type = 50), "
                   "(SELECT COUNT(*) FROM [Point Adjustment Info]), "
                   "(SELECT COUNT(*) FROM [Network Adjustment Params]), (SELECT COUNT(*) FROM LLCoordinate)");
    };
    // One adjustment source, an ellipse row per station, and no network parameters: a network on
    // WGS-84 solves no datum parameters, and the project keeps them only when some were solved.
    EXPECT_EQ(counts(), std::vector<std::string>{"1|5|0|4"});
    // The coordinates' sources are the adjustment's.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate c JOIN SourceReference s ON s.ExternalFileReferenceID = "
                  "c.HorizSourceRefID WHERE s.Type = 50"),
              std::vector<std::string>{"4"});

    // A second adjustment replaces the rows of the first.
    network.Invalidate();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted());
    EXPECT_EQ(counts(), std::vector<std::string>{"1|5|0|4"});

    // One undo takes the second adjustment back, the next the first: the project as it was.
    tUndoManager& undo = *project.Master().TheUndoManager();
    undo.Undo();
    EXPECT_EQ(counts(), std::vector<std::string>{"1|5|0|4"});
    undo.Undo();
    EXPECT_EQ(Dump(), before);
}

TEST_F(AdjustProject, PointsWithoutAPositionAreLeftOutAndEachToldByName)
{
    MakeNetwork();
    // Two points that only azimuths reach: nothing gives them a position.
    const long lost1 = project.Execute("INSERT INTO Point (Name) VALUES ('Lost1')");
    const long lost2 = project.Execute("INSERT INTO Point (Name) VALUES ('Lost2')");
    for (auto [from, to] : {std::pair<long, long>{ids[1], lost1}, {lost1, lost2}})
        project.Execute("INSERT INTO Azimuth (FromPointID, ToPointID, Azimuth, AzimuthType, Quality, AzimuthStandardError, "
                        "ObservationStatus, ObservationUsage, fAdjustmentEnabled, fUserReversed) VALUES (" +
                        std::to_string(from) + ", " + std::to_string(to) + ", 0.5, 0, 1, 0.0001, 0, 0, 1, 0)");

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    // The engine's summary, then each point by name; the report keeps the list.
    const std::string problem = std::string(LoadStr(40106)) + " ";
    EXPECT_EQ(Texts(prompter),
              (std::vector<std::string>{problem + LoadStr(40052), Filled(40150, "Lost1"), Filled(40150, "Lost2")}));
    ASSERT_EQ(network.LeftOutPoints().size(), 2u);
    EXPECT_STREQ(network.LeftOutPoints()[0].GetString(), "Lost1");
    EXPECT_STREQ(network.LeftOutPoints()[1].GetString(), "Lost2");
    // The others are adjusted and written; the left-out ones get nothing.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate"), std::vector<std::string>{"4"});
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate WHERE PointID IN (" + std::to_string(lost1) + ", " +
                  std::to_string(lost2) + ")"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(network.ReportState(), 0) << "the report of this run can be made";
}

// Answers as the scripted prompter does, and notes at each box what a reader of the project
// outside the program (a sqlite3 shell, another program on the same project) sees meanwhile.
class ReadingPrompter : public CScriptedPrompter {
public:
    explicit ReadingPrompter(std::function<std::vector<std::string>()> read) : read_(std::move(read)) {}
    int Prompt(const CPrompt& prompt) override
    {
        seen.push_back(read_());
        return CScriptedPrompter::Prompt(prompt);
    }
    std::vector<std::vector<std::string>> seen;

private:
    std::function<std::vector<std::string>()> read_;
};

TEST_F(AdjustProject, TheEnginesReportsComeDuringTheRunBeforeItsResultsAreWritten)
{
    // A point only an azimuth reaches gives each run the engine's two reports of it. The first run
    // adjusts the network; a station then joins it by one vector from the held BASE, and the
    // second run adjusts both. The reports come while the engine computes: the project then
    // holds what the run before wrote, and each run's results follow.
    MakeNetwork();
    const long lost = project.Execute("INSERT INTO Point (Name) VALUES ('Lost1')");
    project.Execute("INSERT INTO Azimuth (FromPointID, ToPointID, Azimuth, AzimuthType, Quality, AzimuthStandardError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled, fUserReversed) VALUES (" +
                    std::to_string(ids[1]) + ", " + std::to_string(lost) + ", 0.5, 0, 1, 0.0001, 0, 0, 1, 0)");
    ReadingPrompter reader([&] {
        return Sql("SELECT p.Name FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID JOIN SourceReference s "
                   "ON s.ExternalFileReferenceID = c.HorizSourceRefID WHERE s.Type = 50 ORDER BY p.Name");
    });
    const CPrompterScope reading(reader);

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << reader.LastText();

    // FERN, some kilometres from BASE, a few decimetres off its place until adjusted.
    const Truth fern{"FERN", 48.081234567, 9.171234567, 520.456};
    const long point = project.Execute("INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, NetworkFlowOut, "
                                       "FlowOut2, FlowOut3, fHorizontalFixed, VerticalFixed) VALUES ('FERN', " +
                                       std::to_string(fern.lat + 3e-6) + ", " + std::to_string(fern.lon) + ", " +
                                       std::to_string(fern.h + 0.3) + ", 0, 0, 0, 0, 2)");
    const auto a = Xyz(kStations[0].lat, kStations[0].lon, kStations[0].h), b = Xyz(fern.lat, fern.lon, fern.h);
    const double v[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    AddVector(ids[0], point, v, 1);
    network.Invalidate();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << reader.LastText();

    const std::vector<std::string> first{"NORD", "OST", "SUED", "WEST"}, second{"FERN", "NORD", "OST", "SUED", "WEST"};
    ASSERT_EQ(reader.seen.size(), 4u) << reader.LastText();
    EXPECT_TRUE(reader.seen[0].empty() && reader.seen[1].empty()) << "the first run's boxes";
    EXPECT_EQ(reader.seen[2], first) << "the second run's boxes";
    EXPECT_EQ(reader.seen[3], first) << "the second run's boxes";
    EXPECT_EQ(Sql("SELECT p.Name FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID JOIN SourceReference s "
                  "ON s.ExternalFileReferenceID = c.HorizSourceRefID WHERE s.Type = 50 ORDER BY p.Name"),
              second);
    const auto rows = Sql("SELECT Latitude, Longitude, EllipsoidHeight FROM LLCoordinate WHERE PointID = " +
                          std::to_string(point));
    ASSERT_EQ(rows.size(), 1u);
    double lat = 0, lon = 0, h = 0;
    ASSERT_EQ(std::sscanf(rows[0].c_str(), "%lf|%lf|%lf", &lat, &lon, &h), 3) << rows[0];
    EXPECT_NEAR((lat - fern.lat) * kDeg * kA, 0, 1e-4);
    EXPECT_NEAR((lon - fern.lon) * kDeg * kA * std::cos(fern.lat * kDeg), 0, 1e-4);
    EXPECT_NEAR(h, fern.h, 1e-4);
}

TEST_F(AdjustProject, DeletingTheAdjustmentKeepsTheObservationsEnabled)
{
    MakeNetwork();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted());
    addin.Run(tAdjustAddIn::kDeleteAdjustment);
    // Deleting an adjustment releases the fixed points too, so the engine holds the datum itself
    // and every station is adjusted.
    EXPECT_EQ(Sql("SELECT (SELECT COUNT(*) FROM [Point Adjustment Info]), (SELECT COUNT(*) FROM LLCoordinate), "
                  "(SELECT COUNT(*) FROM [Point Obs Pair] WHERE fAdjustmentEnabled = 0)"),
              std::vector<std::string>{"0|0|0"});
    addin.Run(tAdjustAddIn::kAdjust);
    EXPECT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate"), std::vector<std::string>{"5"});
}

TEST_F(AdjustProject, TheDatumTheEngineHoldsIsToldAsTheEngineReportsIt)
{
    // Nothing held: the engine holds the first station's horizontal position and ellipsoidal
    // height for the datum, one report each, and the run goes on.
    MakeNetwork(0, 1, 0);
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    const std::string held = std::string(LoadStr(40106)) + " " + LoadStr(40065);
    EXPECT_EQ(Texts(prompter), (std::vector<std::string>{held, held}));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate"), std::vector<std::string>{"5"});
}

TEST_F(AdjustProject, LeftOutPointsAndTheHeldDatumAreToldInTheOrderTheEngineReportsThem)
{
    MakeNetwork(0, 1, 0);
    const long lost = project.Execute("INSERT INTO Point (Name) VALUES ('Lost1')");
    project.Execute("INSERT INTO Azimuth (FromPointID, ToPointID, Azimuth, AzimuthType, Quality, AzimuthStandardError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled, fUserReversed) VALUES (" +
                    std::to_string(ids[1]) + ", " + std::to_string(lost) + ", 0.5, 0, 1, 0.0001, 0, 0, 1, 0)");
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    // The computation's points without a position first, then the adjustment's held datum.
    const std::string problem = std::string(LoadStr(40106)) + " ";
    EXPECT_EQ(Texts(prompter), (std::vector<std::string>{problem + LoadStr(40052), Filled(40150, "Lost1"),
                                                         problem + LoadStr(40065), problem + LoadStr(40065)}));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate"), std::vector<std::string>{"5"});
}

// A set-up at BASE, its backsight NORD, sighting NORD and OST (direction, zenith angle and slope
// distance, the angles in degrees as the project keeps them) as the stations' true geometry gives
// them; OST a few centimetres off, nothing held.
void AddTerrestrialNetwork(PointsTestProject& project, long ids[3], int first = 0, int count = 3)
{
    if (first == 0)
        for (int category = 0; category < 3; ++category)
            project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, Parameter3, "
                            "Parameter4, Parameter5, Parameter6, Parameter7, Parameter1State, Parameter2State, Parameter3State, "
                            "Parameter4State, Parameter5State, Parameter6State, Parameter7State) VALUES (" +
                            std::to_string(category) + ", '', 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    for (int i = 0; i < count; ++i) {
        const int k = first + i;
        char sql[300];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Elevation, NetworkFlowOut, FlowOut2, "
                      "FlowOut3, fHorizontalFixed, VerticalFixed) VALUES ('%s', %.12f, %.12f, %.4f, %.4f, 0, 0, 0, 0, 2)",
                      kStations[k].name, kStations[k].lat + (i == 2 ? 3e-7 : 0), kStations[k].lon,
                      kStations[k].h + (i == 2 ? 0.02 : 0), kStations[k].h + (i == 2 ? 0.02 : 0));
        ids[i] = project.Execute(sql);
    }
    const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) VALUES (" +
                                       std::to_string(ids[0]) + ", 1.5, " + std::to_string(ids[1]) + ")");
    const auto a = Xyz(kStations[first].lat, kStations[first].lon, kStations[first].h);
    const double lat = kStations[first].lat * kDeg, lon = kStations[first].lon * kDeg;
    for (int to = 1; to < count; ++to) {
        const long target = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                            "VALUES (" + std::to_string(ids[to]) + ", 1.5, 0)");
        const auto b = Xyz(kStations[first + to].lat, kStations[first + to].lon, kStations[first + to].h);
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        const double e = -std::sin(lon) * dx + std::cos(lon) * dy;
        const double n = -std::sin(lat) * std::cos(lon) * dx - std::sin(lat) * std::sin(lon) * dy + std::cos(lat) * dz;
        const double u = std::cos(lat) * std::cos(lon) * dx + std::cos(lat) * std::sin(lon) * dy + std::sin(lat) * dz;
        const double distance = std::sqrt(e * e + n * n + u * u);
        char sql[600];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
                      "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, Distance, ObservationStatus, "
                      "ObservationUsage, fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (%ld, %ld, 0, 0, "
                      "%.12f, %.12f, %.4f, 0, 0, 1, 0, 0)",
                      setup, target, std::fmod(std::atan2(e, n) + 2 * M_PI, 2 * M_PI) / kDeg, std::acos(u / distance) / kDeg,
                      distance);
        project.Execute(sql);
    }
}

TEST_F(AdjustProject, ADatumThatLeavesTheOrientationFreeStopsTheRunAndNamesWhatIsFree)
{
    // Directions and distances without an azimuth: held at one point, the network can still turn.
    long points[3];
    AddTerrestrialNetwork(project, points);
    network.SetMode(0);
    struct Case {
        const char* held;        // the points the project holds (horizontal position and elevation)
        std::string engineHeld;  // what the message says the run held itself
    };
    const Case cases[] = {{"", "BASE (horizontal position)"}, {"'BASE'", ""}, {"'BASE', 'SUED'", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // Last, a second network of its own (SUED sighting WEST) held at one point too: each part
        // of the network still turns on its own.
        if (std::string(c.held).find("SUED") != std::string::npos) {
            long more[2];
            AddTerrestrialNetwork(project, more, 3, 2);
        }
        // The run stops on what nothing fixes, told last; before it, what the engine held when
        // it held anything. A run that stops never goes without a word.
        const std::vector<std::string> told = ToldByAStoppedRun(c.held);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), Filled(40155, "rotation about the vertical")) << Joined(told);
        const auto held = std::count(told.begin(), told.end(), std::string(LoadStr(40106)) + " " + LoadStr(40065));
        EXPECT_EQ(held > 0, !c.engineHeld.empty()) << Joined(told);
        for (const std::string& t : told) EXPECT_EQ(t.find("scale"), std::string::npos) << t;
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate"), std::vector<std::string>{"0"});
    }
}

// A traverse whose stations are joined by slope distances and zenith angles only: BASE sights
// NORD (the azimuth BASE-NORD is observed), NORD sights OST and OST sights SUED, neither with a
// horizontal angle. Nothing fixes the bearing of OST from NORD nor of SUED from OST: each can swing
// about the station it is measured from, while the network's scale, heights and tilt are fixed.
void AddSwingingTraverse(PointsTestProject& project, long ids[4])
{
    for (int category = 0; category < 3; ++category)
        project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, Parameter3, "
                        "Parameter4, Parameter5, Parameter6, Parameter7, Parameter1State, Parameter2State, Parameter3State, "
                        "Parameter4State, Parameter5State, Parameter6State, Parameter7State) VALUES (" +
                        std::to_string(category) + ", '', 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    for (int i = 0; i < 4; ++i) {
        char sql[300];
        // The free stations start a few centimetres off.
        const double off = i >= 2 ? 2e-7 : 0;
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Elevation, NetworkFlowOut, FlowOut2, "
                      "FlowOut3, fHorizontalFixed, VerticalFixed) VALUES ('%s', %.12f, %.12f, %.4f, %.4f, 0, 0, 0, 0, 2)",
                      kStations[i].name, kStations[i].lat + off, kStations[i].lon - off, kStations[i].h + off * 1e5,
                      kStations[i].h + off * 1e5);
        ids[i] = project.Execute(sql);
    }
    // Local north, east and up of one station's true position towards another's.
    const auto local = [](int from, int to) {
        const auto a = Xyz(kStations[from].lat, kStations[from].lon, kStations[from].h);
        const auto b = Xyz(kStations[to].lat, kStations[to].lon, kStations[to].h);
        const double lat = kStations[from].lat * kDeg, lon = kStations[from].lon * kDeg;
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        return std::array<double, 3>{-std::sin(lat) * std::cos(lon) * dx - std::sin(lat) * std::sin(lon) * dy + std::cos(lat) * dz,
                                     -std::sin(lon) * dx + std::cos(lon) * dy,
                                     std::cos(lat) * std::cos(lon) * dx + std::cos(lat) * std::sin(lon) * dy + std::sin(lat) * dz};
    };
    const int legs[3][3] = {{0, 1, 1}, {1, 0, 2}, {2, 1, 3}};  // station, backsight, target
    for (const auto& leg : legs) {
        const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) VALUES (" +
                                           std::to_string(ids[leg[0]]) + ", 0, " + std::to_string(ids[leg[1]]) + ")");
        const long target = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                            "VALUES (" + std::to_string(ids[leg[2]]) + ", 0, 0)");
        const auto d = local(leg[0], leg[2]);
        const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        char sql[600];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
                      "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, Distance, ObservationStatus, "
                      "ObservationUsage, fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (%ld, %ld, 0, 0, "
                      "NULL, %.12f, %.4f, 0, 0, 1, 0, 0)",
                      setup, target, std::acos(d[2] / distance) / kDeg, distance);
        project.Execute(sql);
    }
    const auto d = local(0, 1);
    project.Execute("INSERT INTO Azimuth (FromPointID, ToPointID, Azimuth, AzimuthType, Quality, AzimuthStandardError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled, fUserReversed) VALUES (" +
                    std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + ", " + std::to_string(std::atan2(d[1], d[0]) / kDeg) +
                    ", 0, 1, NULL, 0, 0, 1, 0)");
}

TEST_F(AdjustProject, StationsJoinedByDistancesAndZenithAnglesAloneAreEachNamedNotDetermined)
{
    long points[4];
    AddSwingingTraverse(project, points);
    network.SetMode(0);
    for (const char* held : {"'BASE', 'NORD'", ""}) {
        SCOPED_TRACE(held);
        project.Execute("UPDATE Point SET fHorizontalFixed = 0, NetworkFlowOut = 0, FlowOut2 = 0, VerticalFixed = 2");
        // The stations that swing, each by name; no motion of the whole network is free.
        const std::vector<std::string> told = ToldByAStoppedRun(held);
        // With nothing held, the engine's held datum comes first.
        ASSERT_GE(told.size(), 2u) << Joined(told);
        EXPECT_EQ(std::vector<std::string>(told.end() - 2, told.end()),
                  (std::vector<std::string>{Filled(40151, "OST"), Filled(40151, "SUED")}))
            << Joined(told);
        for (std::size_t i = 0; i + 2 < told.size(); ++i)
            EXPECT_EQ(told[i], std::string(LoadStr(40106)) + " " + LoadStr(40065)) << Joined(told);
        EXPECT_EQ(told.size() == 2, *held != 0) << Joined(told);
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate"), std::vector<std::string>{"0"});
    }
}

TEST_F(AdjustProject, ASideShotOfAnglesAloneIsLeftOutAndTheRestAdjusted)
{
    // The set-up at BASE (backsight NORD) also shoots MARK, which has a position of its own, by
    // its horizontal circle and zenith angle without a distance: nothing fixes MARK along its line
    // of sight. BASE and NORD are held; OST is the free station.
    long points[3];
    AddTerrestrialNetwork(project, points);
    const long mark = project.Execute("INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Elevation, "
                                      "NetworkFlowOut, FlowOut2, FlowOut3, fHorizontalFixed, VerticalFixed) VALUES "
                                      "('MARK', 48.1003, 9.2004, 515.0, 515.0, 0, 0, 0, 0, 2)");
    const long target = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                        "VALUES (" + std::to_string(mark) + ", 1.5, 0)");
    project.Execute("INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
                    "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, ObservationStatus, ObservationUsage, "
                    "fAdjustmentEnabled, fUserReversed, fObservationFlag) SELECT TerrestrialSetupID, " +
                    std::to_string(target) + ", 0, 0, 40.0, 88.8, 0, 0, 1, 0, 0 FROM [Terrestrial Setup] WHERE PointID = " +
                    std::to_string(points[0]) + " AND BacksightPointID <> 0");
    network.SetMode(0);
    // Nothing held: the engine reports MARK as not determined, holds the datum, and the run stops
    // on the orientation. What is free is the orientation alone: MARK, free along its line of
    // sight, is out of the analysis and makes neither the scale nor the tilt look free.
    addin.Run(tAdjustAddIn::kAdjust);
    EXPECT_FALSE(network.Adjusted());
    const std::string problem = std::string(LoadStr(40106)) + " ";
    EXPECT_EQ(Texts(prompter), (std::vector<std::string>{problem + "  ", problem + LoadStr(40065), problem + LoadStr(40065),
                                                         Filled(40155, "rotation about the vertical")}));
    ASSERT_EQ(network.UndeterminedPoints().size(), 1u);
    EXPECT_STREQ(network.UndeterminedPoints()[0].first.GetString(), "MARK");

    project.Execute("UPDATE Point SET fHorizontalFixed = 1, NetworkFlowOut = 1, FlowOut2 = 1 WHERE Name IN ('BASE', 'NORD')");
    network.Invalidate();
    const std::size_t before = prompter.Prompts().size();
    const std::string markBefore =
        Sql("SELECT Latitude || ' ' || Longitude || ' ' || Elevation FROM Point WHERE Name = 'MARK'").at(0);

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    // The engine's report of the point it does not determine, and the run goes on.
    EXPECT_EQ(prompter.Prompts().size(), before + 1) << Joined(Texts(prompter));
    EXPECT_EQ(prompter.LastText(), problem + "  ");
    ASSERT_EQ(network.UndeterminedPoints().size(), 1u);
    EXPECT_STREQ(network.UndeterminedPoints()[0].first.GetString(), "MARK");
    EXPECT_EQ(network.UndeterminedPoints()[0].second, "horizontal position");
    // OST adjusted and written; MARK keeps what it had and gets no adjusted row.
    const auto written = Sql("SELECT p.Name FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID JOIN SourceReference s "
                             "ON s.ExternalFileReferenceID = c.HorizSourceRefID WHERE s.Type = 50 ORDER BY p.Name");
    EXPECT_EQ(written, std::vector<std::string>{"OST"});
    EXPECT_EQ(Sql("SELECT Latitude || ' ' || Longitude || ' ' || Elevation FROM Point WHERE Name = 'MARK'").at(0), markBefore);
    EXPECT_EQ(network.ReportState(), 0) << "the report of this run can be made";
}

TEST_F(AdjustProject, AUserParameterGroupEstimatesTheRotationAndScaleOfItsVectors)
{
    // Two held stations fix the network's rotation and scale; the vectors are turned by 10
    // arc seconds and scaled by 20 ppm.
    const double rotation = 10.0 / 3600 * kDeg, scale = 1 + 20e-6;
    MakeNetwork(rotation, scale, 0b101);
    const long group = project.Execute(
        "INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, Parameter3, Parameter4, "
        "Parameter5, Parameter6, Parameter7, Parameter1State, Parameter2State, Parameter3State, Parameter4State, "
        "Parameter5State, Parameter6State, Parameter7State) VALUES (0, 'Day 1', 0, 0, 0, 1, 1, 0, 0, 0, 0, 2, 2, 0, 0, 0)");
    project.Execute("UPDATE Vector SET TransformationParameterGroupID = " + std::to_string(group));

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));
    EXPECT_TRUE(prompter.Prompts().empty()) << Joined(Texts(prompter));

    // The engine's estimates are in the group's row, the rotation in radians within [-pi, pi) (the
    // project keeps degrees).
    tTransformationParameterGroupTbl held{};
    ASSERT_TRUE(network.ParameterGroupsAsTheyAre().GetGroup(static_cast<std::int32_t>(group), 0, held));
    EXPECT_NEAR(held.Parameter3, rotation, 1e-10);
    EXPECT_NEAR(held.Parameter4, scale, 1e-8);
    const auto rows = Sql("SELECT Parameter3, Parameter4 FROM [Transformation Parameter Group] WHERE "
                          "TransformationParameterGroupID = " + std::to_string(group));
    ASSERT_EQ(rows.size(), 1u);
    double r = 0, k = 0;
    ASSERT_EQ(std::sscanf(rows[0].c_str(), "%lf|%lf", &r, &k), 2) << rows[0];
    EXPECT_NEAR(r, rotation / kDeg, 1e-8);
    EXPECT_NEAR(k, scale, 1e-8);
    // The vectors still belong to it, and the free stations are where they belong.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Vector WHERE TransformationParameterGroupID = " + std::to_string(group)),
              std::vector<std::string>{"8"});
    for (const std::string& line : Sql("SELECT p.Name, c.Latitude, c.Longitude FROM LLCoordinate c JOIN Point p ON "
                                       "p.PointID = c.PointID")) {
        char name[16];
        double lat = 0, lon = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%15[^|]|%lf|%lf", name, &lat, &lon), 3) << line;
        for (const Truth& t : kStations)
            if (std::string(name) == t.name) {
                EXPECT_NEAR((lat - t.lat) * kDeg * kA, 0, 1e-4) << t.name;
                EXPECT_NEAR((lon - t.lon) * kDeg * kA * std::cos(t.lat * kDeg), 0, 1e-4) << t.name;
            }
    }
}

TEST_F(AdjustProject, TheObservationListWritesBackOnlyTheRowsSet)
{
    MakeNetwork();
    for (int i : {1, 2})
        project.Execute("INSERT INTO [Observed Geoid Height] (PointID, GeoidSeparation, GeoidSeparationStdError, "
                        "ObservationStatus, ObservationUsage, fAdjustmentEnabled) VALUES (" +
                        std::to_string(ids[i]) + ", 47.5, 0.05, 0, 0, 1)");
    const long day1 = project.Execute(
        "INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, Parameter3, Parameter4, "
        "Parameter5, Parameter6, Parameter7, Parameter1State, Parameter2State, Parameter3State, Parameter4State, "
        "Parameter5State, Parameter6State, Parameter7State) VALUES (0, 'Day 1', 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << Joined(Texts(prompter));

    tObservationList list;
    list.Build(nullptr, nullptr, tObservationList::kWithResults);
    ASSERT_EQ(list.Count(), 10);
    EXPECT_TRUE(list.HoldsGeoidRows());
    EXPECT_FALSE(list.Changed());
    tObservationListRow row;
    // Vectors first, with their points and results; the geoid rows last, in the default geoid groups.
    ASSERT_TRUE(list.Get(0, row));
    EXPECT_EQ(row.groupKind, 0);
    EXPECT_STREQ(row.firstPoint.GetString(), "BASE");
    EXPECT_STREQ(row.secondPoint.GetString(), "NORD");
    EXPECT_FALSE(IsNullDouble(row.result));
    EXPECT_STREQ(row.parameterGroupName.GetString(), tParameterGroupList::DefaultGroupName(0).GetString());
    for (int i : {8, 9}) {
        ASSERT_TRUE(list.Get(i, row));
        EXPECT_EQ(row.groupKind, 2);
        EXPECT_EQ(row.varianceGroup, 0);
        EXPECT_EQ(row.parameterGroup, 0);
        EXPECT_STREQ(row.parameterGroupName.GetString(), tParameterGroupList::DefaultGroupName(2).GetString());
        EXPECT_EQ(std::string(row.varianceGroupName.GetString()),
                  CutGroupName(tParameterGroupList::DefaultGroupName(2).GetString()));
        EXPECT_EQ(row.firstValue, 47.5);
    }
    ASSERT_TRUE(list.Get(1, row));
    const long untouchedVector = row.second.recordID;

    // A dialog's group list keeps the list's references: a new group saved gives its rows the
    // new identifier, a deleted one gives them the default group.
    tParameterGroupList groups(&list);
    groups.Reattach(network.ParameterGroupsAsTheyAre());
    const std::int32_t added = groups.AddGroup(tString("Day 2"), 0);
    ASSERT_TRUE(list.Get(0, row));
    row.parameterGroup = added;
    list.Set(0, row);
    ASSERT_TRUE(list.Get(2, row));
    row.parameterGroup = static_cast<std::int32_t>(day1);
    list.Set(2, row);
    ASSERT_TRUE(groups.DeleteGroup(static_cast<std::int32_t>(day1)));
    ASSERT_TRUE(list.Get(2, row));
    EXPECT_EQ(row.parameterGroup, 0);
    groups.Save();
    ASSERT_TRUE(list.Get(0, row));
    const auto day2 = Sql("SELECT TransformationParameterGroupID FROM [Transformation Parameter Group] WHERE Name = 'Day 2'");
    ASSERT_EQ(day2.size(), 1u);
    EXPECT_EQ(row.parameterGroup, std::stoi(day2[0]));
    const long firstVector = row.second.recordID;

    // Remove row 3's vector; meanwhile another writer changes a row the list did not set.
    ASSERT_TRUE(list.Get(3, row));
    row.removed = 1;
    list.Set(3, row);
    const long removedPair = row.first.recordID;
    project.Execute("UPDATE Vector SET VarianceComponentGroupID = 99 WHERE VectorID = " + std::to_string(untouchedVector));
    ASSERT_TRUE(list.Changed());
    list.WriteBack();
    EXPECT_FALSE(list.Changed());
    ASSERT_TRUE(list.Get(3, row));
    EXPECT_EQ(row.changed, 1);
    EXPECT_EQ(Sql("SELECT VectorID, TransformationParameterGroupID FROM Vector WHERE TransformationParameterGroupID <> 0"),
              std::vector<std::string>{std::to_string(firstVector) + "|" + day2[0]});
    EXPECT_EQ(Sql("SELECT VarianceComponentGroupID FROM Vector WHERE VectorID = " + std::to_string(untouchedVector)),
              std::vector<std::string>{"99"});
    EXPECT_EQ(Sql("SELECT PointObsPairID FROM [Point Obs Pair] WHERE ObservationStatus = 1"),
              std::vector<std::string>{std::to_string(removedPair)});
    EXPECT_TRUE(network.Stale());

    list.RemoveGeoidRows();
    EXPECT_EQ(list.Count(), 8);
    EXPECT_FALSE(list.HoldsGeoidRows());
    EXPECT_TRUE(list.Changed());
}

TEST(ObservationListRows, CompareRowsByEveryKey)
{
    auto make = [](int record, int enabled, const char* from, double result, double scalar, const char* group) {
        tObservationListRow row;
        row.first = tRecordHandle(ttPointObsPair, record);
        row.second = tRecordHandle(ttVector, record);
        row.enabled = enabled;
        row.firstPoint = tString(from);
        row.result = result;
        row.scalar = scalar;
        row.parameterGroupName = tString(group);
        return row;
    };
    const tObservationListRow a = make(1, 1, "B", -5.0, 2.0, "Day 1");
    const tObservationListRow b = make(2, 0, "A", 3.0, 1e308, "Day 1");
    const tObservationListRow c = make(3, 1, "B", 1e308, 2.0, "Day 0");
    struct Case {
        int key;
        const tObservationListRow* x;
        const tObservationListRow* y;
        int order;
    };
    const Case cases[] = {
        {1, &b, &a, -1},   // disabled first
        {1, &a, &c, -1},   // equal: by the second row's record
        {2, &c, &a, 1},
        {3, &a, &b, -1},
        {4, &b, &a, -1},   // point names
        {4, &a, &c, -1},   // equal names: by record
        {9, &c, &a, -1},   // group names
        {10, &b, &a, -1},  // a null scalar first
        {10, &a, &c, -1},
        {13, &c, &b, -1},  // no result first
        {13, &b, &a, -1},  // by size: 3 before -5
        {13, &a, &a, 0},
        {42, &a, &b, -1},  // an unknown key is key 2
    };
    for (const Case& t : cases) EXPECT_EQ(tObservationList::CompareRows(*t.x, *t.y, t.key), t.order) << t.key;

    // Key 7 sorts by the type as the column writes it ("Geoid Height", "Imported", "L1 Fixed"),
    // not by the numbers behind it.
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
    tObservationListRow imported = make(4, 1, "C", 1.0, 1.0, "");
    tObservationListRow l1 = make(5, 1, "C", 1.0, 1.0, "");
    l1.kind = 1;
    l1.subKind = 2;
    tObservationListRow geoid = make(6, 1, "C", 1.0, 1.0, "");
    geoid.groupKind = 2;
    ASSERT_EQ(std::string(tObservationListView::ObservationTypeText(2, 0, 0).GetString()), "Geoid Height");
    EXPECT_EQ(tObservationList::CompareRows(geoid, imported, 7), -1);
    EXPECT_EQ(tObservationList::CompareRows(imported, l1, 7), -1);
    EXPECT_EQ(tObservationList::CompareRows(l1, geoid, 7), 1);
    EXPECT_EQ(tObservationList::CompareRows(imported, imported, 7), 0);
}

// The engine's weighting strategy record with a per-observation array of 24 reals, which the fake
// fills with 1, 2, 3, ... or leaves at zero.
bool g_fillArray = false;
int StrategyWithArray(int, int, int, void* record)
{
    auto* bytes = static_cast<unsigned char*>(record);
    keltor_layout::WriteDouble(bytes, 8, 0.5);
    keltor_layout::WriteInt(bytes, 100, 24);
    double* array = nullptr;
    std::memcpy(&array, bytes + 32, sizeof array);
    if (array && g_fillArray)
        for (int i = 0; i < 24; ++i) array[i] = i + 1;
    return 0;
}

TEST_F(AdjustProject, WeightingScalarsOnTheListRows)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    tObservationList list;
    list.Build(nullptr, nullptr, 0);
    ASSERT_EQ(list.Count(), 8);
    tObservationListRow row;
    ASSERT_TRUE(list.Get(1, row));
    row.enabled = 0;
    row.scalar = 7.0;
    list.Set(1, row);
    const auto scalars = [&] {
        std::vector<double> out;
        for (int i = 0; i < list.Count(); ++i) {
            list.Get(i, row);
            out.push_back(row.scalar);
        }
        return out;
    };
    tGroupWeights& weights = network.GroupWeights();

    // One scalar for the category: the user's, clamped; the disabled row keeps its own.
    weights.ApplyScalars(list, 0.001, 0, 1, 3);
    EXPECT_EQ(scalars(), (std::vector<double>{0.01, 7.0, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01}));
    // Per group: nothing on the rows.
    weights.ApplyScalars(list, 5.0, 0, 3, 3);
    EXPECT_EQ(scalars()[0], 0.01);

    tKeltorNetworkCalls calls = KeltorNetworkCalls();
    const tKeltorNetworkCalls previous = calls;
    calls.GetWeightingStrategy = &StrategyWithArray;
    SetKeltorNetworkCalls(calls);
    // The engine's scalar of each observation: three reals per enabled row.
    g_fillArray = true;
    weights.ApplyScalars(list, 1.0, 0, 2, 2);
    EXPECT_EQ(scalars(), (std::vector<double>{1, 7.0, 4, 7, 10, 13, 16, 19}));
    // Only zeros from the engine: every row of the category shows 1.
    g_fillArray = false;
    weights.ApplyScalars(list, 1.0, 0, 2, 2);
    EXPECT_EQ(scalars(), std::vector<double>(8, 1.0));
    // The computed category scalar under strategy 1, clamped; kind 4 leaves per-observation rows.
    weights.ApplyScalars(list, 1.0, 0, 1, 2);
    EXPECT_EQ(scalars()[0], 0.5);
    weights.ApplyScalars(list, 1.0, 0, 2, 4);
    EXPECT_EQ(scalars()[0], 0.5);
    SetKeltorNetworkCalls(previous);
}

} // namespace adjust_project_test
