// Loading the network from a small project on a fake engine: which rows become stations and
// engine observations, the messages of the failures, and a network observed by levelling alone.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tNetObservations.h"
#include "adjust/network/tFixChecks.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tests/VectorRows.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "framework/app/DesktopResources.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace network_load_test {

// State of the fake engine, shared by the plain functions below, which get no context pointer and
// so must reach it as a global. A test sets the switches (refuseKind, disabled, settleAt,
// computeStatus and the like) before the call and reads the records after it. Assigning Engine()
// clears both, the callback too, so switches are set after that assignment and the network has to
// be opened again before an abort can be played.
struct Engine {
    std::vector<KT_Station> stations;
    // The code given to Modify with a copy of the record as it was at that call; later changes to
    // the station do not show here.
    std::vector<std::pair<int, KT_Station>> modified;
    std::vector<int> kinds;  // of every observation created
    int computes = 0;
    // Create answers KT_StatusBadDefinition for this kind and logs it in neither kinds nor calls.
    int refuseKind = 0;
    int disabled = 0;
    int adjusts = 0;
    int settleAt = 0;  // the adjustment whose chi-square test passes (0 never)
    // Returned by Compute after the call is counted, so a failing computation still appears in
    // computes and calls.
    int computeStatus = 0;
    int abortAdjustment = 0;  // the adjustment starts its bar and fails as aborted
    KT_Callback callback = nullptr;
    std::vector<KT_GPSModel> models;
    suite_testing::FullDisk* fillAtAdjustment = nullptr;  // the disk fills once the engine adjusts
    std::vector<std::vector<std::string>> loadBars;  // the load's bars seen by each observation made
    std::vector<std::vector<std::string>> writeBars;  // the write-back's bars seen by each station read
    std::vector<std::string> calls;  // observations made, group controls set and computations, in order
};
Engine g_engine;

// Keeps the callback so that AdjustNetwork can report through it later. The handle is the same 9
// at every opening, as the fake holds one network and the other functions ignore the handle.
int Open(int, const char*, KT_Callback callback, KT_DatumDefinition*, int* handle, const char*)
{
    g_engine.callback = callback;
    *handle = 9;
    return 0;
}
int Close(int, int) { return 0; }
// The handle is the station's position counted from one: the first station stored gets 1.
// GetStation and Modify subtract one to find it again.
int CreateStation(int, int, const KT_Station* station, int* handle)
{
    g_engine.stations.push_back(*station);
    *handle = static_cast<int>(g_engine.stations.size());
    return 0;
}
int GetStation(int, int station, KT_Station* out)
{
    // Handles run from 1 to the number of stations; 0 and anything past the end answer a status,
    // and out is left untouched.
    if (station < 1 || station > static_cast<int>(g_engine.stations.size())) return KT_StatusUnknownStation;
    *out = g_engine.stations[static_cast<std::size_t>(station - 1)];
    return 0;
}
// Logs the change and then overwrites the stored station, so later reads see the new record. There
// is no range check here: station must be a handle that CreateStation gave out.
int Modify(int, int station, int code, const KT_Station* record)
{
    g_engine.modified.emplace_back(code, *record);
    g_engine.stations[static_cast<std::size_t>(station - 1)] = *record;
    return 0;
}
int Model(int, KT_GPSModel* model)
{
    g_engine.models.push_back(*model);
    return 0;
}
// The count line of every progress window shown with the title, as the engine is called.
std::vector<std::string> ShownProgress(const std::string& title)
{
    std::vector<std::string> shown;
    // EnumWindows passes one LPARAM to its callback, so the title and the result list travel as a
    // pair of pointers. Both may live on the stack because EnumWindows returns only after the last
    // callback.
    std::pair<const std::string*, std::vector<std::string>*> wanted(&title, &shown);
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& out = *reinterpret_cast<std::pair<const std::string*, std::vector<std::string>*>*>(data);
            CWnd* window = CWnd::FromHandle(hwnd);
            // Hidden windows are skipped, so a bar that exists but is not shown counts as gone.
            // The title must match in full.
            if (window && window->IsWindowVisible() && window->GetWindowTextString().GetString() == *out.first) {
                CString count;
                window->GetDlgItemText(IDC_DESKTOP_PROGRESS_COUNT, count);
                out.second->emplace_back(count.GetString());
            }
            // Going on after a match collects every such window. Two bars with the same title
            // would give two entries and fail the comparisons with a single count line.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return shown;
}

// Plays the creation of one observation. The bar is read before the refusal is decided, so a
// refused observation leaves an entry in loadBars but none in kinds.
int Create(int, int kind, void*, int, int* handles)
{
    g_engine.loadBars.push_back(ShownProgress(LoadStr(40100)));
    if (kind == g_engine.refuseKind) return KT_StatusBadDefinition;
    g_engine.kinds.push_back(kind);
    g_engine.calls.push_back("observation " + std::to_string(kind));
    const int n = kind == KT_KindGPSVector ? 3 : 1;
    // A vector takes three handles and any other kind one. The tens come from the observation's
    // number: a vector made first gets 10, 11 and 12, the next observation 20, so handles of
    // different observations do not collide.
    for (int i = 0; i < n; ++i) handles[i] = static_cast<int>(g_engine.kinds.size()) * 10 + i;
    return 0;
}
int StationCount(int) { return static_cast<int>(g_engine.stations.size()); }
// A station's number and its handle are the same thing in this fake, so the read is passed on to
// GetStation. Noting the bar here gives one writeBars entry per station read, in reading order.
int GetStationByNumber(int handle, int, int number, KT_Station* out)
{
    g_engine.writeBars.push_back(ShownProgress(LoadStr(40075)));
    return GetStation(handle, number, out);
}
int ObservationCount(int) { return static_cast<int>(g_engine.kinds.size()); }
int DisabledCount(int) { return g_engine.disabled; }
// The order matters: the run is counted first, then the disk fills, so the load has been written
// by then and the results have not. Last comes the abort, if one is asked for.
int AdjustNetwork(int)
{
    ++g_engine.adjusts;
    if (g_engine.fillAtAdjustment) g_engine.fillAtAdjustment->Fill();
    if (!g_engine.abortAdjustment) return 0;
    // The notification code travels in a pointer argument, hence the cast by way of intptr_t. The
    // callback must have been set by Open since the last reset of g_engine. No closing
    // notification follows, which leaves the started bar to the caller.
    g_engine.callback(nullptr, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(KT_NotifyStart)), nullptr);
    return KT_StatusAborted;
}
// Fills in the scalar alone, at byte 8 of the caller's record. The record comes untyped, so the
// value is copied as bytes. PassesOfTheAdjustCommand expects this 1.5 back as the group's weight.
int GetStrategy(int, int, int, void* record)
{
    const double scalar = 1.5;  // the category scalar the engine computed
    std::memcpy(static_cast<char*>(record) + 8, &scalar, sizeof scalar);
    return 0;
}
int NetworkResults(int, int, KT_NetworkResults* out)
{
    *out = KT_NetworkResults{};
    // With settleAt 3 the test fails after adjustments 1 and 2 and passes from the third on. Zero
    // has to be excluded by itself, since any count is at least 0.
    out->chiSquarePassed = g_engine.settleAt != 0 && g_engine.adjusts >= g_engine.settleAt;
    return 0;
}
// Gives the group's own number as its handle, so the text "controls 1" logged by GroupControls can
// be read as group 1.
int GroupInfo(int, int group, KT_ParameterGroupInfo* info)
{
    *info = KT_ParameterGroupInfo{};
    keltor_layout::SetGroupHandle(*info, group);
    return 1;
}
int GroupControls(int, int group, const void*)
{
    g_engine.calls.push_back("controls " + std::to_string(group));
    return 0;
}
// Logged before the status is returned, so the order of calls can be checked for a failed
// computation as well.
int Compute(int)
{
    ++g_engine.computes;
    g_engine.calls.push_back("compute");
    return g_engine.computeStatus;
}

// Puts every point at the same earth-centred position, about 6330 km from the centre and so near
// the surface. Vectors can then be loaded without start coordinates in the project.
class Points : public tNetObservationPoints {
public:
    bool FromPointECEF(long, double xyz[3]) override
    {
        xyz[0] = 4e6;
        xyz[1] = 1e5;
        xyz[2] = 4.9e6;
        return true;
    }
};

// Fixture with a project, a prompter that records what is asked, and a network already opened on
// the fake engine. A test that resets g_engine and calls the loader directly closes and reopens
// the network itself; tests that go through Adjust close and invalidate it and leave the opening
// to the command.
class NetworkLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine state, configuration, string modules and seams outlive a test, so each is put
        // back to a start state before anything uses it.
        g_engine = Engine();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        // Empties the seams. Tests that call Adjust or ConfirmFixes must set loadFromProject
        // themselves, because the network is then loaded through that seam.
        tTarkelSeams::Get() = tTarkelSeams();
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &Open;
        fake.CloseNetwork = &Close;
        fake.CreateStation = &CreateStation;
        fake.GetStationData = &GetStation;
        fake.ModifyStation = &Modify;
        fake.ModelGPSSolution = &Model;
        fake.CreateObservation = &Create;
        fake.ComputeNetwork = &Compute;
        fake.GetNumberOfStations = &StationCount;
        fake.GetNumberOfObservations = &ObservationCount;
        fake.GetNumberOfDisabledObservations = &DisabledCount;
        fake.AdjustNetwork = &AdjustNetwork;
        fake.GetWeightingStrategy = &GetStrategy;
        fake.GetNetworkAdjustResults = &NetworkResults;
        fake.GetStationDataByNumber = &GetStationByNumber;
        fake.GetParameterGroupInfo = &GroupInfo;
        fake.SetParameterGroupControls = &GroupControls;
        // The fake calls have to be in place before OpenNetwork, which reaches Open and gets
        // handle 9 from it. The calls they replace are kept for TearDown.
        previous_ = SetKeltorNetworkCalls(fake);
        network.Attach();
        network.OpenNetwork();
        network.ObservationsAsTheyAre().SetPoints(std::make_unique<Points>());
    }
    void TearDown() override
    {
        // Closed while the fake is still installed: handle 9 means nothing to the calls that are
        // put back next.
        network.CloseNetwork();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    // Adds a point that nothing fixes and returns its ID. All points share the same coordinates,
    // which is enough because the fake engine computes nothing. The name goes between the quotes
    // as it is, so it must be short and free of apostrophes.
    long Point(const char* name)
    {
        char sql[300];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation, "
                      "NetworkFlowOut, FlowOut2, FlowOut3) VALUES ('%s', 0.6, -1.2, 52.5, 1000.0, 2000.0, 41.25, 0, 0, 0)",
                      name);
        return project.Execute(sql);
    }
    // A vector between two points through its point observations and pair; with a quality row
    // unless told otherwise.
    long Vector(long from, long to, bool enabled, bool quality = true)
    {
        // The pair must exist first, as the vector's row holds its ID; the link back from the pair
        // can be made only once the vector has an ID too.
        const long pair = AddOccupationPair(project, from, to, enabled);
        const long vector = project.Execute(
            "INSERT INTO Vector (PointObsPairID, VarianceComponentGroupID, TransformationParameterGroupID, DeltaX, DeltaY, "
            "DeltaZ) VALUES (" + std::to_string(pair) + ", 0, 0, 10.0, 20.0, 30.0)");
        LinkPairToVector(project, pair, vector);
        if (quality)
            project.Execute("INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, "
                            "CovarianceYZ, CovarianceZZ) VALUES (" + std::to_string(vector) +
                            ", 1e-6, 0, 0, 1e-6, 0, 1e-6)");
        return vector;
    }
    // The error is SQL text rather than a number, so that "NULL" can be stored. The loader then
    // needs set-ups to weight the run by; with 0 set-ups as well the run is left out. The returned
    // ID is the one a refusal message quotes.
    long LevelRun(long from, long to, const char* error, int setups)
    {
        return project.Execute(
            "INSERT INTO [Level Run] (FromPointID, ToPointID, DeltaElevation, DeltaHeightStdError, NumberOfTurns, "
            "VarianceComponentGroupID, TransformationParameterGroupID, ObservationStatus, ObservationUsage, "
            "fAdjustmentEnabled, fUserReversed) VALUES (" +
            std::to_string(from) + ", " + std::to_string(to) + ", 1.5, " + error + ", " + std::to_string(setups) +
            ", 0, 0, 0, 0, 1, 0)");
    }
    // The target end of a sight is a set-up as well; the tests give it backsight 0, as nothing is
    // measured from there.
    long Setup(long point, long backsight)
    {
        return project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) VALUES (" +
                               std::to_string(point) + ", 1.5, " + std::to_string(backsight) + ")");
    }
    // The target is the ID of a set-up, not of a point. One row holds an angle, a vertical angle
    // and a distance, from which the loader makes three engine observations: an angle, a distance
    // and a height difference.
    long Sight(long setup, long target)
    {
        return project.Execute(
            "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
            "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, Distance, ObservationStatus, "
            "ObservationUsage, fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (" +
            std::to_string(setup) + ", " + std::to_string(target) + ", 0, 0, 1.0, 1.5, 100.0, 0, 0, 1, 0, 0)");
    }

    // Members are destroyed in reverse order, so the network goes before the prompter and the
    // project it works with, and the scope ends before the prompter it refers to.
    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tAdjustNetwork network;

private:
    tKeltorNetworkCalls previous_;
};

TEST_F(NetworkLoad, TheRowsThatTakePartBecomeStationsAndObservations)
{
    // One row for each way of taking part or being left out. Enabled rows reach A, B and C; E
    // hangs on a vector without quality and D on disabled rows, so neither may become a station.
    const long a = Point("A"), b = Point("B"), c = Point("C"), d = Point("D"), e = Point("E");
    Vector(a, b, true);
    Vector(c, d, false);         // disabled: an entry, no stations
    Vector(a, e, true, false);   // no quality row: left out
    project.Execute("INSERT INTO Azimuth (FromPointID, ToPointID, Azimuth, AzimuthType, ObservationStatus, "
                    "ObservationUsage, fAdjustmentEnabled, fUserReversed) VALUES (" +
                    std::to_string(a) + ", " + std::to_string(b) + ", NULL, 0, 0, 0, 1, 0)");  // null: left out
    LevelRun(b, c, "NULL", 0);   // neither an error nor set-ups: left out
    LevelRun(b, c, "NULL", 3);
    project.Execute("INSERT INTO [Observed Geoid Height] (PointID, GeoidSeparation, GeoidSeparationStdError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled) VALUES (" + std::to_string(b) +
                    ", 31.0, 0.05, 0, 0, 1)");
    project.Execute("INSERT INTO [Observed Geoid Height] (PointID, GeoidSeparation, GeoidSeparationStdError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled) VALUES (" + std::to_string(d) +
                    ", 31.0, 0.05, 0, 0, 0)");
    const long setup = Setup(a, b);
    Sight(setup, Setup(c, 0));

    ASSERT_EQ(tNetworkLoader::Load(network), 1) << network.LoadMessage().GetString();
    EXPECT_FALSE(network.LoadError());
    tNetObservations& obs = network.ObservationsAsTheyAre();
    // The enabled vector, the disabled one, the level run, two geoid rows, the sight.
    EXPECT_EQ(obs.EntryCount(), 6);
    // Kind 0 counts the two vectors, kind 1 the level run and the sight, kind 2 the two geoid
    // rows. Disabled rows count here although the engine gets nothing for them.
    EXPECT_EQ(obs.CountOfKind(0), 2);
    EXPECT_EQ(obs.CountOfKind(1), 2);
    EXPECT_EQ(obs.CountOfKind(2), 2);
    // The order is part of the check: vector, then the sight's angle, distance and height
    // difference, then the level run's height difference, then the geoid height.
    const std::vector<int> kinds = {KT_KindGPSVector, KT_KindAngle, KT_KindDistance, KT_KindHeightDifference,
                                    KT_KindHeightDifference, KT_KindGeoidHeight};
    EXPECT_EQ(g_engine.kinds, kinds);
    // A, B and C; D only through a disabled vector and a disabled geoid row.
    EXPECT_EQ(network.StationsAsTheyAre().StationCount(), 3);
    EXPECT_EQ(network.StationsAsTheyAre().FindStation(d), 0);
    EXPECT_EQ(g_engine.computes, 1);
    // Zero means no point had to be anchored: the vector already gives the network its horizontal
    // position.
    EXPECT_EQ(network.AnchorPointID(), 0);
    EXPECT_EQ(g_engine.modified.size(), 3u);
    for (const auto& m : g_engine.modified) EXPECT_EQ(m.first, 6);
    EXPECT_TRUE(prompter.Prompts().empty());
    // One bar over the nine rows of the five tables, advanced row by row, gone once they are read.
    ASSERT_EQ(g_engine.loadBars.size(), g_engine.kinds.size());
    EXPECT_EQ(g_engine.loadBars.front(), std::vector<std::string>{"1 of 9"});
    // The last observation made comes from the enabled geoid row, the eighth of nine. The ninth
    // row is disabled and makes no call, so the bar's last step is not seen here.
    EXPECT_EQ(g_engine.loadBars.back(), std::vector<std::string>{"8 of 9"});
    EXPECT_TRUE(ShownProgress(LoadStr(40100)).empty());
}

TEST_F(NetworkLoad, FailuresSayWhichRowAndStopTheLoad)
{
    const long a = Point("A"), b = Point("B");
    // A sight whose target set-up is missing.
    Sight(Setup(a, b), 999);
    EXPECT_EQ(tNetworkLoader::Load(network), 0);
    EXPECT_TRUE(network.LoadError());
    EXPECT_TRUE(network.Stale());
    // The message must name the missing set-up, 999, and not the sight that refers to it.
    EXPECT_NE(std::string(network.LoadMessage().GetString()).find("Terrestrial Setup row 999"), std::string::npos)
        << network.LoadMessage().GetString();
    EXPECT_EQ(g_engine.computes, 0);

    // A level run the engine refuses is shown and kept.
    network.CloseNetwork();
    // Sights are read before level runs, so the broken one has to go; otherwise it would stop the
    // second load before the level run is reached.
    project.Execute("DELETE FROM [Terrestrial Observation]");
    g_engine = Engine();
    g_engine.refuseKind = KT_KindHeightDifference;
    // The failed load left its error flag set; it is cleared so that the second load starts
    // afresh.
    network.ClearLoadError();
    network.OpenNetwork();
    const long run = LevelRun(a, b, "0.01", 0);
    EXPECT_EQ(tNetworkLoader::Load(network), 0);
    std::string expected = LoadStr(tNetworkLoader::kLevelRunText);
    // The resource text holds a %1 for the row number. If it did not, find would give npos and
    // replace would throw, so a changed text shows up at once.
    expected.replace(expected.find("%1"), 2, std::to_string(run));
    EXPECT_EQ(prompter.LastText(), expected);
    EXPECT_EQ(network.LoadMessage().GetString(), expected);
}

// Height differences say nothing about horizontal position, so the loader holds one point at
// latitude and longitude 0 to make the network solvable. The first point of the first run is
// taken.
TEST_F(NetworkLoad, ALevelledNetworkAnchorsItsFirstPointAtZero)
{
    const long a = Point("A"), b = Point("B"), c = Point("C");
    LevelRun(a, b, "0.002", 0);
    LevelRun(b, c, "NULL", 2);
    ASSERT_EQ(tNetworkLoader::Load(network), 1) << network.LoadMessage().GetString();
    EXPECT_EQ(network.AnchorPointID(), a);
    ASSERT_FALSE(g_engine.modified.empty());
    // The anchor is the last modification made, so the earlier ones, if any, do not matter here.
    const auto& anchor = g_engine.modified.back();
    EXPECT_EQ(anchor.first, 12);
    EXPECT_EQ(anchor.second.pointId, a);
    EXPECT_EQ(anchor.second.latitude, 0.0);
    EXPECT_EQ(anchor.second.longitude, 0.0);
    // The two lowest bits are the horizontal components, the same 3 that MakeComponentMask gives
    // for horizontal alone. Both must be marked known for the zeros to count as a position.
    EXPECT_EQ(anchor.second.knownMask & 3, 3);
}

TEST_F(NetworkLoad, AdjustedCoordinatesReplaceThePreviousAdjustmentsRows)
{
    const long a = Point("A"), b = Point("B"), c = Point("C");
    Vector(a, b, true);
    Vector(b, c, true);
    ASSERT_EQ(tNetworkLoader::Load(network), 1) << network.LoadMessage().GetString();
    ASSERT_EQ(g_engine.stations.size(), 3u);
    // The engine's answer: A holds all it is observed in, B and C are adjusted.
    for (KT_Station& s : g_engine.stations) {
        s.knownMask = 15;
        // 7 is bits 1, 2 and 4: both horizontal components and the one height that vectors
        // observe. Bit 8 stays free, yet A gets no row, because a component that is not observed
        // does not count.
        s.fixedMask = s.pointId == a ? 7 : 0;
        s.latitude = 34.5;
        s.longitude = -68.25;
        s.ellipsoidalHeight = 52.75;
        // Set on purpose although no vector observes an elevation: the rows written must still
        // hold null there.
        s.elevation = 40.0;
    }
    tAdjustStationTable& stations = network.StationsAsTheyAre();
    // Drops what earlier calls may have logged, so that the three entries expected below belong to
    // this write-back.
    g_engine.writeBars.clear();
    ASSERT_TRUE(stations.WriteAdjustedCoordinates());
    // A bar over the three stations, advanced once a station's row is written (A, held, has none
    // and leaves it where it was), gone once they are written.
    EXPECT_EQ(g_engine.writeBars, (std::vector<std::vector<std::string>>{{"0 of 3"}, {"0 of 3"}, {"2 of 3"}}));
    EXPECT_TRUE(ShownProgress(LoadStr(40075)).empty());
    // The subselect compares the row's source with the type 50 source, so the -1 in the seventh
    // field proves the link without knowing the source's ID.
    const std::string query =
        "SELECT PointID, Elevation IS NULL, EllipsoidHeight, HorizontalQuality, ElevationQuality, "
        "EllipsoidHeightQuality, HorizSourceRefID = (SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 50), "
        "[CSIB Reference] FROM LLCoordinate ORDER BY PointID";
    // No elevation: the vectors do not observe it. Booleans read back as -1.
    const std::vector<std::string> expected = {std::to_string(b) + "|-1|52.75|1|1|1|-1|0",
                                               std::to_string(c) + "|-1|52.75|1|1|1|-1|0"};
    EXPECT_EQ(project.Rows(query), expected);
    const auto latitude = project.Rows("SELECT Latitude FROM LLCoordinate WHERE PointID = " + std::to_string(b));
    ASSERT_EQ(latitude.size(), 1u);
    // The project keeps the engine's degrees, as the Point table does.
    EXPECT_DOUBLE_EQ(std::stod(latitude[0]), 34.5);
    EXPECT_EQ(project.Rows("SELECT Count(*) FROM SourceReference WHERE Type = 50"), std::vector<std::string>{"1"});

    // A second adjustment: the same source, its rows in place of the first one's.
    g_engine.stations[2].ellipsoidalHeight = 53.0;
    // The height of C is changed first, so the 53 read below proves that its row was replaced; a
    // count of 2 alone would also fit rows left as they were.
    ASSERT_TRUE(stations.WriteAdjustedCoordinates());
    EXPECT_EQ(project.Rows("SELECT Count(*) FROM LLCoordinate"), std::vector<std::string>{"2"});
    EXPECT_EQ(project.Rows("SELECT Count(*) FROM SourceReference WHERE Type = 50"), std::vector<std::string>{"1"});
    EXPECT_EQ(project.Rows("SELECT EllipsoidHeight FROM LLCoordinate WHERE PointID = " + std::to_string(c)),
              std::vector<std::string>{"53"});
}

// Counts the engine's runs for each way the command can end. With weighting 4 it repeats until the
// chi-square test passes: settleAt 3 gives three runs and one more with the weights held, four in
// all. A test that does not pass ends the repetition after ten runs.
TEST_F(NetworkLoad, PassesOfTheAdjustCommand)
{
    const long a = Point("A"), b = Point("B");
    LevelRun(a, b, "0.002", 0);
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    struct Case {
        const char* what;
        int weighting, settleAt, disabled;
        int passes;
        bool unsettled, adjusted;
    } cases[] = {
        {"one adjustment", 1, 0, 0, 1, false, true},
        {"settled at the third pass: one more", 4, 3, 0, 4, false, true},
        {"never settled", 4, 0, 0, 10, true, true},
        {"every observation disabled", 1, 0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        // Closing comes first, then the reset, then the switches, since the reset would wipe them.
        // Invalidate makes Adjust load the project again instead of using the previous case's
        // network.
        network.CloseNetwork();
        g_engine = Engine();
        g_engine.settleAt = c.settleAt;
        g_engine.disabled = c.disabled;
        network.Entry(1).weighting = c.weighting;
        network.Invalidate();
        // LastText keeps the text of an earlier case, so a prompt is taken as this case's own only
        // if the number of prompts has grown.
        const int prompts = static_cast<int>(prompter.Prompts().size());
        network.Adjust();
        EXPECT_EQ(g_engine.adjusts, c.passes) << c.what;
        EXPECT_EQ(network.Adjusted(), c.adjusted ? 1 : 0) << c.what;
        EXPECT_EQ(network.Iterating(), c.unsettled ? 1 : 0) << c.what;
        const std::string shown = static_cast<int>(prompter.Prompts().size()) > prompts ? prompter.LastText() : "";
        if (c.unsettled)
            EXPECT_EQ(shown, LoadStr(40129)) << c.what;
        else if (c.disabled)
            EXPECT_EQ(shown, LoadStr(40097)) << c.what;
        else
            EXPECT_EQ(shown, "") << c.what;
        // Weights that settled are taken over as the user's scalar for the last pass; weights
        // that never settled leave the engine estimating them.
        const int kind = c.weighting != 4 ? c.weighting : c.unsettled ? 2 : 3;
        EXPECT_EQ(network.Entry(1).weighting, kind) << c.what;
        if (kind == 3) {
            EXPECT_DOUBLE_EQ(network.GroupWeight(1).GlobalWeight(), 1.5) << c.what;
            double stored = 0;
            // The scalar has to be in the project's settings too, not just in the network in
            // memory.
            EXPECT_TRUE(tProjCfg::Get(tString("Adjustment User Weights 1"), tString("Global"), stored)) << c.what;
            EXPECT_DOUBLE_EQ(stored, 1.5) << c.what;
        }
    }
}

// An adjustment whose results the disk refuses when its action ends is not taken for done: the
// user is told why, and the project keeps every row it had.
TEST_F(NetworkLoad, AnAdjustmentWhoseResultsAreRefusedTellsTheUserAndChangesNothing)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    // The refused writes are expected, so the error log is kept quiet during the test; it is
    // emptied and its echo restored at the end.
    DatabaseErrorLog::Instance().SetEcho(false);
    const long a = Point("A"), b = Point("B");
    LevelRun(a, b, "0.002", 0);
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    // Every row of the project as the sqlite3 program reads it.
    const auto dump = [&] {
        std::string all;
        // Reads the database through a separate process, so the dump shows what is stored on disk
        // and not what this connection believes. It needs the sqlite3 program; without it the
        // result is an empty string.
        if (FILE* pipe = ::popen(("sqlite3 '" + project.Connection()->DataSource() + "' .dump").c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) all.append(buffer, n);
            ::pclose(pipe);
        }
        return all;
    };
    const std::string before = dump();
    // Two failed dumps would be equal and empty. This makes sure that the comparison at the end
    // has real content.
    ASSERT_NE(before.find("CREATE TABLE"), std::string::npos);
    suite_testing::FullDisk disk;
    g_engine = Engine();
    // The disk fills inside AdjustNetwork, so loading succeeds and the storing of the results is
    // what fails.
    g_engine.fillAtAdjustment = &disk;
    network.Entry(1).weighting = 1;
    network.Invalidate();
    network.Adjust();
    // Space is given back before the second dump. The pointer is cleared as well, because disk is
    // local to this test and g_engine outlives it.
    disk.Free();
    g_engine.fillAtAdjustment = nullptr;
    EXPECT_EQ(g_engine.adjusts, 1);
    // Shows that writes did run into the full disk; without it the test could pass although
    // nothing had been tried.
    EXPECT_GT(disk.Refused(), 0);
    // The engine itself answered success, so a 0 here comes from the refused storage alone.
    EXPECT_EQ(network.Adjusted(), 0);
    EXPECT_EQ(prompter.LastText(), "The adjustment was not saved: the disk is full. Its results were not stored; the "
                                   "project is as it was before the adjustment.");
    EXPECT_EQ(dump(), before);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

TEST_F(NetworkLoad, ARefusedSetIsToldByTheAdjustCommandNotByTheLoad)
{
    const long a = Point("A"), b = Point("B"), c = Point("C");
    // The instrument height is null, which makes the loader refuse the set of sights taken from
    // this set-up.
    const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                       "VALUES (" + std::to_string(a) + ", NULL, " + std::to_string(b) + ")");
    Sight(setup, Setup(c, 0));
    ASSERT_EQ(tNetworkLoader::Load(network), 1);
    // The load still answers 1. It leaves the text's number and the set-up's ID in the network,
    // and the Adjust command builds its message from these two.
    EXPECT_EQ(network.TerrestrialMessage(), 40282);
    EXPECT_EQ(network.TerrestrialSetup(), setup);
    EXPECT_TRUE(prompter.Prompts().empty());

    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    g_engine = Engine();
    network.CloseNetwork();
    network.Invalidate();
    network.Adjust();
    std::string expected = LoadStr(40282);
    expected.replace(expected.find("%1"), 2, std::to_string(setup));
    EXPECT_EQ(prompter.LastText(), expected);
    // The command stops at the message, before the engine is asked to adjust.
    EXPECT_EQ(g_engine.adjusts, 0);
    EXPECT_FALSE(network.Adjusted());
}

// Each failing status has its own text, which is both shown and kept as the load message, and no
// adjustment follows. The second half aborts a run that has already started its bar.
TEST_F(NetworkLoad, AFailedComputationIsToldByItsStatusAndAnAbortedRunLeavesNoBar)
{
    const long a = Point("A"), b = Point("B");
    LevelRun(a, b, "0.002", 0);
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    const struct {
        int status;
        unsigned text;
    } cases[] = {{KT_StatusNoStartPosition, 40052}, {KT_StatusSingular, 40056}};
    for (const auto& c : cases) {
        network.CloseNetwork();
        g_engine = Engine();
        g_engine.computeStatus = c.status;
        network.Invalidate();
        network.Adjust();
        EXPECT_EQ(prompter.LastText(), LoadStr(c.text)) << c.status;
        EXPECT_EQ(std::string(network.LoadMessage().GetString()), LoadStr(c.text)) << c.status;
        EXPECT_EQ(g_engine.adjusts, 0) << c.status;
        EXPECT_FALSE(network.Adjusted()) << c.status;
    }

    network.CloseNetwork();
    g_engine = Engine();
    g_engine.abortAdjustment = 1;
    network.Invalidate();
    network.Adjust();
    EXPECT_EQ(g_engine.adjusts, 1);
    // The engine sent a start and no end, so the command itself must have taken the bar away when
    // the adjustment came back as aborted.
    EXPECT_EQ(network.Progress(), nullptr);
    EXPECT_FALSE(network.Adjusted());
}

// The default group of each kind has its controls before the first computation, whatever that
// computation answers: the vectors' group once the vectors are read, the terrestrial group once
// the level runs are, the geoid group at the end.
TEST_F(NetworkLoad, DefaultGroupsHaveTheirControlsBeforeTheFirstComputation)
{
    const long a = Point("A"), b = Point("B");
    Vector(a, b, true);
    LevelRun(a, b, "0.002", 0);
    // Status 7 makes the computation fail, so the answer of Load is not checked; the order of the
    // calls must be the same in both rounds.
    for (const int status : {0, 7}) {
        network.CloseNetwork();
        g_engine = Engine();
        g_engine.computeStatus = status;
        network.OpenNetwork();
        tNetworkLoader::Load(network);
        // The whole log is compared, so an additional observation, control or computation would
        // fail as well. The level run's kind is taken from the log, since its place in the order
        // is what matters.
        const std::vector<std::string> expected = {"observation " + std::to_string(KT_KindGPSVector), "controls 1",
                                                   "observation " + std::to_string(g_engine.kinds.back()),
                                                   "controls 2", "controls 3", "compute"};
        EXPECT_EQ(g_engine.calls, expected) << status;
    }
}

TEST_F(NetworkLoad, AVectorStartsFromItsStartCoordinateOrAddsOne)
{
    const long a = Point("A"), b = Point("B");
    // One vector starts at A and the other at B, so a start position is needed for both points.
    Vector(a, b, true);
    Vector(b, a, true);
    // The project keeps geographic positions in degrees.
    const double deg = 3.14159265358979323846 / 180.0, lat = 0.7 * deg, lon = -1.3 * deg, h = 120.0;
    project.Execute("INSERT INTO LLStartCoordinate (PointID, Latitude, Longitude, EllipsoidHeight) VALUES (" +
                    std::to_string(a) + ", 0.7, -1.3, 120.0)");
    // Removes the fixed positions set by SetUp, so that the start coordinates in the project are
    // used.
    network.ObservationsAsTheyAre().SetPoints(nullptr);  // the project's answers
    ASSERT_EQ(tNetworkLoader::Load(network), 1) << network.LoadMessage().GetString();
    ASSERT_EQ(g_engine.models.size(), 2u);
    // WGS-84 earth-centred coordinates of the start position.
    const double f = 1 / 298.257223563, e2 = f * (2 - f), radius = 6378137.0;
    // The usual conversion from geographic to earth-centred coordinates, n being the radius of
    // curvature in the prime vertical. For 0.7 and -1.3 degrees and 120 m it gives about 6376 km,
    // -145 km and 77 km; degrees mistaken for radians would land thousands of kilometres away.
    const double n = radius / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    const double x = (n + h) * std::cos(lat) * std::cos(lon), y = (n + h) * std::cos(lat) * std::sin(lon),
                 z = (n * (1 - e2) + h) * std::sin(lat);
    const KT_GPSModel& first = g_engine.models[0];
    EXPECT_NEAR(first.fromXYZ[0], x, 0.001);
    EXPECT_NEAR(first.fromXYZ[1], y, 0.001);
    EXPECT_NEAR(first.fromXYZ[2], z, 0.001);
    // B had none: its position was added once and is reused by the next load.
    EXPECT_EQ(project.Rows("SELECT Count(*) FROM LLStartCoordinate"), std::vector<std::string>{"2"});
    // The second load runs on a fresh engine but the same project, so a start position added twice
    // would show as a third row.
    network.CloseNetwork();
    g_engine = Engine();
    network.OpenNetwork();
    ASSERT_EQ(tNetworkLoader::Load(network), 1);
    EXPECT_EQ(project.Rows("SELECT Count(*) FROM LLStartCoordinate"), std::vector<std::string>{"2"});
}

TEST_F(NetworkLoad, FixedPointChecksAskAndFreeThePointsOutsideTheNetwork)
{
    const long a = Point("A"), b = Point("B"), c = Point("C");  // C is no station
    Vector(a, b, true);
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    // A point to fix before the check. The kind goes into VerticalFixed: 0 makes a grid fix and 1
    // a WGS-84 one.
    struct Fix {
        long point;
        int kind;
    };
    // In mode 1, one grid fix passes, two ask one question, and a grid fix beside a WGS-84 one
    // asks another. In mode 0 a WGS-84 fix is what asks. A No makes ConfirmFixes answer 0, a Yes
    // 1.
    struct Case {
        const char* what;
        int mode;
        std::vector<Fix> fixes;
        bool checkOn;
        int answer;  // 0 when no question is expected
        unsigned text;
        int expected;
        // The digits are NetworkFlowOut, FlowOut2, FlowOut3 and fHorizontalFixed: "1101" is a
        // point still fixed, "0000" one that was freed or had no fix.
        const char* cFixes;  // C's fix fields after the check
    } cases[] = {
        {"WGS-84, nothing fixed", 1, {}, true, 0, 0, 1, "0000"},
        {"WGS-84, one grid fix", 1, {{a, 0}}, true, 0, 0, 1, "0000"},
        {"WGS-84, two grid fixes, No", 1, {{a, 0}, {b, 0}}, true, IDNO, 40280, 0, "0000"},
        {"WGS-84, one grid fix with a WGS-84 one, Yes", 1, {{a, 0}, {b, 1}}, true, IDYES, 40004, 1, "0000"},
        {"WGS-84, a fixed point outside the network freed on No", 1, {{a, 0}, {b, 0}, {c, 0}}, true, IDNO, 40280, 0,
         "0000"},
        {"WGS-84 check off: nothing counted or freed", 1, {{a, 0}, {b, 0}, {c, 0}}, false, 0, 0, 1, "1101"},
        {"local, a WGS-84 fix, No", 0, {{a, 1}}, true, IDNO, 40281, 0, "0000"},
        {"local, grid fixes are neither asked nor freed", 0, {{a, 0}, {c, 0}}, true, 0, 0, 1, "1101"},
    };
    for (const Case& k : cases) {
        // The check itself changes the Point table when it frees points, so all fix fields are
        // cleared before the next case sets its own.
        project.Execute("UPDATE Point SET fHorizontalFixed = 0, VerticalFixed = 0, NetworkFlowOut = 0, FlowOut2 = 0, "
                        "FlowOut3 = 0");
        for (const Fix& f : k.fixes)
            project.Execute("UPDATE Point SET fHorizontalFixed = 1, NetworkFlowOut = 1, FlowOut2 = 1, VerticalFixed = " +
                            std::to_string(f.kind) + " WHERE PointID = " + std::to_string(f.point));
        network.CloseNetwork();
        network.SetMode(k.mode);
        // Whether a point is outside the network depends on its stations, so the check has to load
        // them anew through the seam for this case's mode.
        network.Invalidate();
        const std::size_t prompts = prompter.Prompts().size();
        if (k.answer) prompter.Answer(k.answer);
        tFixCheckSettings settings;
        settings.checkWGS = settings.checkLocal = k.checkOn ? 1 : 0;
        EXPECT_EQ(tFixChecks::ConfirmFixes(network, settings), k.expected) << k.what;
        if (k.answer) {
            ASSERT_EQ(prompter.Prompts().size(), prompts + 1) << k.what;
            EXPECT_EQ(prompter.LastText(), LoadStr(k.text)) << k.what;
        } else {
            // Where no question is expected, an unchanged count proves that the check decided by
            // itself.
            EXPECT_EQ(prompter.Prompts().size(), prompts) << k.what;
        }
        // Booleans read back as -1, so abs keeps the text to four plain digits.
        EXPECT_EQ(project.Rows("SELECT NetworkFlowOut || FlowOut2 || FlowOut3 || abs(fHorizontalFixed) FROM Point "
                               "WHERE PointID = " + std::to_string(c)),
                  std::vector<std::string>{k.cFixes})
            << k.what;
    }
}

TEST_F(NetworkLoad, FixCheckSettingsComeFromThePragmas)
{
    tFixCheckSettings settings;
    // 7 is neither answer, so a setting the function failed to fill in would show. With nothing
    // stored, both checks come out as on.
    settings.checkWGS = settings.checkLocal = 7;
    tFixChecks::LoadFixCheckSettings(settings);
    EXPECT_EQ(settings.checkWGS, 1);
    EXPECT_EQ(settings.checkLocal, 1);
    // Turns off the local check alone; the other one must stay at 1, which shows that each has its
    // own entry.
    tAppConfig::Put(tString("Pragmas"), tString("Adjustment Checks Fixes Under Local Datum"), 0);
    tFixChecks::LoadFixCheckSettings(settings);
    EXPECT_EQ(settings.checkWGS, 1);
    EXPECT_EQ(settings.checkLocal, 0);
}

// Needs no project or engine, as both functions are static. Horizontal is bits 1 and 2, the two
// heights are 4 and 8, so both heights give 12.
TEST(AdjustedCoordinates, ComponentMasksAndHeldValues)
{
    EXPECT_EQ(tAdjustStationTable::MakeComponentMask(true, false, false), 3);
    EXPECT_EQ(tAdjustStationTable::MakeComponentMask(false, true, true), 12);
    // 9 contains bit 8, so the value counts as held and becomes null; 3 does not, and 5.0 comes
    // back unchanged.
    EXPECT_TRUE(IsNullDouble(tAdjustStationTable::NullIfFixed(5.0, 9, 8)));
    EXPECT_EQ(tAdjustStationTable::NullIfFixed(5.0, 3, 8), 5.0);
}

}  // namespace network_load_test

