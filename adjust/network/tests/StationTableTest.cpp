// The stations of the network over a project's points, on a fake engine that records what it is
// given: the masks observations apply, the station record of a point row, refused stations, and
// what edits and deletions of points do to the network.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tAdjustStationTable.h"
#include "adjust/shell/tTarkelSeams.h"
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "testing/TempDir.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace station_table_test {

// Four stub functions stand in for the adjustment engine's network calls and copy the station
// records they receive into g_engine, where the tests read them back. The StationTable fixture
// installs the stubs, has the network built through them and puts the former calls back
// afterwards. Its tests insert rows in the project's Point table, ask the station table for
// stations with an observation mask, and compare handles, masks and coordinates with the recorded
// structs. Two of them take expected WGS-84 positions from PROJ's command line tools cct and
// cs2cs, which must be installed. SetUp empties g_engine, so record counts start at zero in each
// fixture test.
struct Engine {
    // Kept in order of creation, so created[0] is the record that received handle 1.
    std::vector<KT_Station> created;
    std::vector<std::pair<int, KT_Station>> modified;  // change code, record
};
// The stubs are free functions and get no pointer to the test, so they reach their records through
// this global.
Engine g_engine;

int Open(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 9;
    return 0;
}
int Close(int, int) { return 0; }
// Handles are one-based: the first record gets 1. That leaves 0 free for "no station", which is
// what the station table answers when it makes none.
int Create(int, int, const KT_Station* station, int* handle)
{
    g_engine.created.push_back(*station);
    *handle = static_cast<int>(g_engine.created.size());
    return 0;
}
// A change is kept apart from the creations and leaves the created record as it was, so a test can
// tell an updated station from a new one by the two sizes.
int Modify(int, int, int code, const KT_Station* record)
{
    g_engine.modified.emplace_back(code, *record);
    return 0;
}

TEST(ObservationMasks, WhatEachObservationDetermines)
{
    // A null component means that part was not observed and must add no bits.
    const double v = 1.0, n = kNullDouble;
    struct Case {
        tObservationMask mask;
        std::int32_t onNothing, onHeight, onElevation;
    };
    // Bits 1 and 2 together are the horizontal position, 4 is the ellipsoidal height and 8 the
    // elevation. A vector adds 7, so a point that already has its elevation goes from 8 to 15. A
    // level run adds 8, so a point with an ellipsoidal height goes from 4 to 12.
    const Case cases[] = {
        {tObservationMask::Vector(), 7, 7, 15},
        {tObservationMask::Terrestrial(v, v, v), 11, 15, 11},
        {tObservationMask::Terrestrial(v, n, n), 3, 7, 11},
        {tObservationMask::Terrestrial(n, n, v), 3, 7, 11},  // a trilateration
        {tObservationMask::Terrestrial(n, v, v), 11, 15, 11},
        {tObservationMask::Terrestrial(n, v, n), 8, 12, 8},
        {tObservationMask::Terrestrial(n, n, n), 0, 4, 8},
        {tObservationMask::Azimuth(v), 3, 7, 11},
        {tObservationMask::Azimuth(n), 0, 4, 8},
        {tObservationMask::LevelRun(v), 8, 12, 8},
        {tObservationMask::LevelRun(n), 0, 4, 8},
        // A geoid height ties the two heights of its point together.
        {tObservationMask::GeoidHeight(), 0, 12, 12},
    };
    // The row number is streamed into each failure message, since the mask itself does not tell
    // which row broke.
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.mask.Apply(0), c.onNothing) << i;
        EXPECT_EQ(c.mask.Apply(4), c.onHeight) << i;
        EXPECT_EQ(c.mask.Apply(8), c.onElevation) << i;
        ++i;
    }
}

class StationTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_engine = Engine();
        // The stored settings are emptied before the configuration starts, so that values written
        // by an earlier test are not picked up.
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        // A default object replaces the hooks, so name functions set by another test do not carry
        // over.
        tTarkelSeams::Get() = tTarkelSeams();
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &Open;
        fake.CloseNetwork = &Close;
        fake.CreateStation = &Create;
        fake.ModifyStation = &Modify;
        // The stubs must be in place before EnsureBuilt below, or opening the network would go to
        // the calls installed before. Those are kept for TearDown.
        previous_ = SetKeltorNetworkCalls(fake);
        network.Attach();
        // Mode 0 works on the project's local datum and mode 1 on WGS-84, as the datum tests below
        // check.
        network.SetMode(0);
        // A fatal failure here keeps the test body from running, though TearDown still runs.
        ASSERT_TRUE(network.EnsureBuilt());
    }
    void TearDown() override
    {
        // The network is closed while the stubs are still installed, because handle 9 means
        // nothing to any other set of calls.
        network.CloseNetwork();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    // Latitude and longitude are passed as SQL text, so a caller can write NULL for a missing
    // coordinate. Heights, grid coordinates and the other two fix flags are the same for each
    // point. The result is used as the new row's PointID.
    long Point(const char* name, const char* latitude, const char* longitude, int horizontalFix)
    {
        char sql[400];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation, "
                      "NetworkFlowOut, FlowOut2, FlowOut3) VALUES ('%s', %s, %s, 52.5, 1000.0, 2000.0, 41.25, %d, 1, 0)",
                      name, latitude, longitude, horizontalFix);
        return project.Execute(sql);
    }
    std::string Text(unsigned id, const std::string& insert)
    {
        std::string t = LoadStr(id);
        // The resource text has to contain %1. Without it find gives npos and replace throws
        // std::out_of_range.
        return t.replace(t.find("%1"), 2, insert);
    }

    // Members are destroyed in reverse order, so the network goes first, while the project and the
    // prompter it may use still exist.
    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tAdjustNetwork network;

private:
    tKeltorNetworkCalls previous_;
};

TEST_F(StationTable, AStationHoldsThePointsCoordinatesAndItsHeldAndKnownComponents)
{
    const long fixed = Point("A", "0.6", "-1.2", 2);
    // The horizontal fix flag is set here although the latitude is null, which checks that a flag
    // alone does not hold a position.
    const long open = Point("B", "NULL", "-1.1", 3);
    tAdjustStationTable& stations = network.Stations();
    // Starting from -1 shows that the handles below, 0 included, were written by the call and not
    // left over.
    std::int32_t station = -1;
    ASSERT_TRUE(stations.CreateStation(fixed, station, tObservationMask::Terrestrial(1.0, kNullDouble, kNullDouble), false));
    EXPECT_EQ(station, 1);
    ASSERT_TRUE(stations.CreateStation(open, station, tObservationMask::LevelRun(0.1), false));
    EXPECT_EQ(station, 2);
    ASSERT_EQ(g_engine.created.size(), 2u);

    const KT_Station& a = g_engine.created[0];
    // The engine knows a station by its PointID in decimal and not by the name "A". Names of
    // stations are led back to the row through this number.
    EXPECT_STREQ(a.name, std::to_string(fixed).c_str());
    EXPECT_EQ(a.pointId, fixed);
    // The Point table keeps degrees, as the engine does.
    EXPECT_DOUBLE_EQ(a.latitude, 0.6);
    EXPECT_DOUBLE_EQ(a.longitude, -1.2);
    EXPECT_EQ(a.ellipsoidalHeight, 52.5);
    // The row has a position, an ellipsoidal height and an elevation, so all four bits are set: 3
    // + 4 + 8 = 15. What was observed plays no part here.
    EXPECT_EQ(a.knownMask, 15);
    // The horizontal flag 2 gives the 3 and FlowOut2 = 1 gives the 8. FlowOut3 is 0, so the
    // ellipsoidal height is known but not held and bit 4 stays out.
    EXPECT_EQ(a.fixedMask, 3 | 8);
    // A null latitude gives neither the held nor the known horizontal bits.
    const KT_Station& b = g_engine.created[1];
    // The missing latitude is passed as plain zero, so only the known mask tells it from a point
    // on the equator.
    EXPECT_EQ(b.latitude, 0.0);
    EXPECT_EQ(b.knownMask & 3, 0);
    EXPECT_EQ(b.fixedMask, 8);

    tAdjustStationTable::Entry entry;
    ASSERT_TRUE(stations.GetEntry(fixed, entry));
    EXPECT_EQ(entry.station, 1);
    // The entry keeps the observed bits apart from the known ones: the terrestrial observation
    // gave 3 although the row knows 15.
    EXPECT_EQ(entry.observed, 3);
    EXPECT_EQ(entry.known, 15);
    // A second observation of the point adds to what is observed.
    ASSERT_TRUE(stations.CreateStation(fixed, station, tObservationMask::LevelRun(0.2), false));
    EXPECT_EQ(station, 1);
    stations.GetEntry(fixed, entry);
    // The earlier 3 and the level run's 8 are joined to 11. The same station is used again, so the
    // engine sees no further record.
    EXPECT_EQ(entry.observed, 11);
    EXPECT_EQ(g_engine.created.size(), 2u);
    EXPECT_EQ(stations.StationCount(), 2);
    // Positions count from zero while handles count from one, so position 1 is the point of
    // station 2.
    EXPECT_EQ(stations.PointIdAt(1), open);
    EXPECT_FALSE(stations.GetEntry(4242, entry));
    // A failed lookup also clears the entry. It still held station 1 from the lookup above.
    EXPECT_EQ(entry.station, 0);

    // The record's coordinates come back as the point's.
    tNEE nee;
    tLLH llh;
    tAdjustStationTable::StationToCoordinates(a, nee, llh);
    // The record is in degrees and tLLH in radians, so 0.6 degrees comes back as about 0.010472.
    EXPECT_NEAR(llh.Latitude(), 0.6 * std::acos(-1.0) / 180.0, 1e-15);
    EXPECT_EQ(llh.Height(), 52.5);
    EXPECT_NEAR(nee.North(), 1000.0, 1e-6);
    EXPECT_NEAR(nee.East(), 2000.0, 1e-6);
    EXPECT_NEAR(nee.Elevation(), 41.25, 1e-9);

    // No point, and a geoid height at a point without a station, make no station.
    ASSERT_TRUE(stations.CreateStation(0, station, tObservationMask::Vector(), false));
    // The call answers true with station 0: there was nothing to make, which differs from a
    // refusal, where it answers false.
    EXPECT_EQ(station, 0);
    const long geoid = Point("G", "0.5", "0.5", 0);
    ASSERT_TRUE(stations.CreateStation(geoid, station, tObservationMask::GeoidHeight(), true));
    EXPECT_EQ(station, 0);
    EXPECT_EQ(g_engine.created.size(), 2u);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(StationTable, DuplicateNamesAndMissingRowsAreRefusedWithTheirTexts)
{
    const long first = Point("Pier", "0.6", "-1.2", 0);
    // The names differ in case only and the latitudes differ too, so the refusal below rests on a
    // name comparison that ignores case.
    const long second = Point("PIER", "0.61", "-1.2", 0);
    tAdjustStationTable& stations = network.Stations();
    std::int32_t station = -1;
    ASSERT_TRUE(stations.CreateStation(first, station, tObservationMask::Vector(), false));
    EXPECT_FALSE(stations.CreateStation(second, station, tObservationMask::Vector(), false));
    // The handle is set back to 0 on refusal. Otherwise the caller would go on with station 1 of
    // the first point.
    EXPECT_EQ(station, 0);
    EXPECT_EQ(prompter.LastText(), Text(40127, "PIER"));
    // The text shown to the user is also kept by the network, where it can be read after the
    // prompt has gone.
    EXPECT_EQ(std::string(network.LoadMessage().GetString()), Text(40127, "PIER"));
    // The engine was asked before the names were compared.
    EXPECT_EQ(g_engine.created.size(), 2u);
    // The engine stub holds two records but the table counts one station, so the two numbers can
    // differ after a refused name.
    EXPECT_EQ(stations.StationCount(), 1);

    // A point without a row reaches no engine and no other point's row.
    EXPECT_FALSE(stations.CreateStation(987654, station, tObservationMask::Vector(), false));
    EXPECT_EQ(station, 0);
    // Without a row there is no name to show, so the text carries the id.
    EXPECT_EQ(prompter.LastText(), Text(40128, "987654"));
    EXPECT_EQ(g_engine.created.size(), 2u);
}

TEST_F(StationTable, AnEditedPointUpdatesItsStationAndADeletedOneMakesTheNetworkStale)
{
    const long id = Point("E", "0.6", "-1.2", 2);
    std::int32_t station = 0;
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Terrestrial(1.0, kNullDouble, kNullDouble), false));
    EXPECT_FALSE(network.NeedsCompute());

    // The braces zero the whole row, so fields not set below have defined values.
    tZorPointTbl row{};
    row.PointID = static_cast<std::int32_t>(id);
    std::snprintf(row.Name, sizeof row.Name, "E");
    // The row struct holds radians, unlike the degrees in the SQL of Point(). The check on the
    // record's latitude below converts it for that reason.
    row.Latitude = 0.601;
    row.Longitude = -1.2;
    row.EllipsoidHeight = 53.0;
    row.Northing = 1001.0;
    row.Easting = 2000.0;
    row.Elevation = 42.0;
    row.NetworkFlowOut = 2;
    row.FlowOut2 = 1;
    tCRUDEvent edit(eAfterEdit);
    edit.handle = tRecordHandle(ttPoint, id);
    edit.SetRow(&row);
    network.OnChange(&edit);
    ASSERT_EQ(g_engine.modified.size(), 1u);
    EXPECT_EQ(g_engine.modified[0].first, 127);
    const KT_Station& record = g_engine.modified[0].second;
    EXPECT_DOUBLE_EQ(record.latitude, tConvert::RadiansToDLLAngle(0.601));
    // Only what the observations determine is held and known.
    EXPECT_EQ(record.knownMask, 3);
    EXPECT_EQ(record.fixedMask, 3);
    EXPECT_TRUE(network.NeedsCompute());
    // An edit asks for a new computation but leaves the network usable. Only the deletion further
    // down makes it stale.
    EXPECT_TRUE(network.IsCurrent());

    // Another table's rows and points without stations change nothing.
    const long other = Point("F", "0.6", "-1.1", 0);
    // This event carries no row. The point has no station, so no change may reach the engine.
    tCRUDEvent unrelated(eAfterEdit);
    unrelated.handle = tRecordHandle(ttPoint, other);
    network.OnChange(&unrelated);
    tCRUDEvent layer(eBeforeDelete);
    // The layer event uses the number of the point that has a station, so the table type must be
    // compared as well as the id.
    layer.handle = tRecordHandle(ttLayer, id);
    network.OnChange(&layer);
    EXPECT_EQ(g_engine.modified.size(), 1u);
    EXPECT_TRUE(network.IsCurrent());

    tCRUDEvent deleting(eBeforeDelete);
    deleting.handle = tRecordHandle(ttPoint, id);
    network.OnChange(&deleting);
    EXPECT_TRUE(network.Stale());
    // The deletion is not passed on as a change to the station; marking the network stale is the
    // whole answer.
    EXPECT_EQ(g_engine.modified.size(), 1u);
}

TEST_F(StationTable, APointEditedThroughTheTableIsWrittenWithOrWithoutItsRecompute)
{
    const long id = Point("K1", "0.6", "-1.2", 0);
    tAdjustStationTable& stations = network.Stations();
    // Ending an edit needs OpenPoints, a successful SeekPoint and EditPoint before it, in the
    // order used below.
    EXPECT_EQ(stations.EndEditPoint(true), E_FAIL) << "no record set open";
    stations.OpenPoints();
    ASSERT_TRUE(stations.SeekPoint(id));
    stations.EditPoint();
    stations.CurrentPoint()->NetworkFlowOut = 2;
    EXPECT_EQ(stations.EndEditPoint(false), S_OK);
    // The boolean the stored queries read follows the horizontal fix flag.
    const std::string held = "SELECT COUNT(*) FROM Point WHERE fHorizontalFixed <> 0 AND PointID = " + std::to_string(id);
    EXPECT_EQ(project.Rows(held), std::vector<std::string>{"1"});
    // The row is sought again after the write, so the flag is read from the table and not from the
    // edit still in memory.
    ASSERT_TRUE(stations.SeekPoint(id));
    EXPECT_EQ(stations.CurrentPoint()->NetworkFlowOut, 2);
    EXPECT_EQ(tAdjustStationTable::PointFixedMask(stations.CurrentPoint()), 3 | 8);
    // The open mask adds bit 4: the ellipsoidal height has a value but FlowOut3 does not hold it.
    EXPECT_EQ(tAdjustStationTable::PointOpenMask(stations.CurrentPoint()), 3 | 8 | 4);
    stations.ClosePoints();
    // Closing ends the record set, so a seek fails even for an id that exists.
    EXPECT_FALSE(stations.SeekPoint(id));
    EXPECT_EQ(tAdjustStationTable::PointFixedMask(nullptr), 0);
}

TEST_F(StationTable, EngineNamesLeadBackToTheirRows)
{
    const long point = Point("Q7", "0.6", "-1.2", 0);
    const long group = project.Execute("INSERT INTO [Transformation Parameter Group] (Name) VALUES ('Block A')");
    const long variance = project.Execute("INSERT INTO [Variance Component Group] (Name, GroupType) VALUES ('Crew 2', 1)");
    const std::string null = tDisplaySettings::GlobalNullString().GetString();
    EXPECT_EQ(std::string(tAdjustNetwork::PointName(std::to_string(point).c_str()).GetString()), "Q7");
    EXPECT_EQ(std::string(tAdjustNetwork::ParameterGroupName(std::to_string(group).c_str()).GetString()), "Block A");
    // An id without a row gives the null text of the display settings, not an empty or partial
    // name.
    EXPECT_EQ(std::string(tAdjustNetwork::ParameterGroupName("99999").GetString()), null);

    // The hooks name kind 0 "GPS" and all others "Terr", and add a suffix for a sub-kind other
    // than 0. The first number of an engine name is the group's id, the second its sub-kind: "0 3"
    // has no group row, so it becomes "Terr /3".
    tTarkelSeams::Get().varianceGroupDefaultName = [](int kind) { return kind == 0 ? std::string("GPS") : std::string("Terr"); };
    tTarkelSeams::Get().varianceGroupSuffix = [](long subKind) { return subKind ? " /" + std::to_string(subKind) : std::string(); };
    struct Case {
        std::string text, name;
    };
    const Case cases[] = {
        {"", null},
        {"0 0", "GPS"},
        {"0 3", "Terr /3"},
        {std::to_string(variance) + " 2", "Crew 2 /2"},
        {std::to_string(variance), "Crew 2"},
        {"0 6", null},
        {"99999 1", null},
    };
    // "0 6" must give the null text although the hooks would answer "Terr /6", so the sub-kind is
    // checked before they are asked. A group id without a sub-kind gets no suffix.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(tAdjustNetwork::VarianceGroupName(c.text.c_str()).GetString()), c.name) << c.text;
    // Without the group names every default group has the null text.
    tTarkelSeams::Get() = tTarkelSeams();
    EXPECT_EQ(std::string(tAdjustNetwork::VarianceGroupName("0 0").GetString()), null);
}

// Transverse Mercator on Bessel 1841 with a seven-parameter datum, and the same shift from Bessel
// to WGS-84 as a PROJ pipeline over degrees and metres.
tTolvarGeoParameters Bessel()
{
    const double deg = std::acos(-1.0) / 180.0;
    tTolvarGeoParameters p;
    p.ZoneName("Bessel TM");
    p.DatumName("Bessel datum");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818189);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(598.1);
    p.DatumTranslationY(73.7);
    p.DatumTranslationZ(418.2);
    // Seconds of arc are divided by 206264.806 to get radians. The signs are opposite to those in
    // the PROJ pipeline below, whose position vector convention turns the other way.
    p.DatumRotationX(-0.202 / 206264.80624709636);
    p.DatumRotationY(-0.045 / 206264.80624709636);
    p.DatumRotationZ(2.455 / 206264.80624709636);
    // The scale is a factor here, 1.0000067, where the pipeline takes the same value as 6.7 parts
    // per million.
    p.DatumScaleFactor(1 + 6.7e-6);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(9 * deg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(3500000.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// Longitude comes first in input and output. The steps go from degrees to radians, to geocentric
// coordinates on Bessel, through the shift, and back to degrees on WGS-84.
const char* const kBesselToWGS84 =
    "cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=bessel "
    "+step +proj=helmert +x=598.1 +y=73.7 +z=418.2 +rx=0.202 +ry=0.045 +rz=-2.455 +s=6.7 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg";

// Answers the numbers at the start of the tool's first output line. The result is empty if the
// tool fails or prints none, so callers check the size before indexing.
std::vector<double> RunTool(const std::string& command, const std::string& input)
{
    suite_testing::TempDir dir;
    const std::string path = dir.path() + "/in.txt";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the command reads it.
    std::ofstream(path) << input;
    std::vector<double> values;
    // popen starts a shell, so a tool that is not installed usually shows as empty output and not
    // as a null pipe.
    if (FILE* pipe = popen((command + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        if (std::fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            double v;
            while (words >> v) values.push_back(v);
        }
        pclose(pipe);
    }
    return values;
}

TEST_F(StationTable, TheEngineGetsWGS84PositionsOfLocalPointsAndThumpedHeightsOnTheLocalDatum)
{
    tTolvarWorldTransformer bessel;
    ASSERT_EQ(bessel.Create(Bessel()), 1);
    project.Master().SetProjection(&bessel, 0, true);
    const long id = project.Execute(
        "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Elevation, NetworkFlowOut, FlowOut2, FlowOut3) "
        "VALUES ('W', 48.1, 11.5, 500.0, 480.0, 3, 0, 3)");
    // cct wants longitude, latitude, height and a time, so the order is the reverse of the row's.
    const std::vector<double> wgs = RunTool(kBesselToWGS84, "11.5 48.1 500 0\n");
    ASSERT_GE(wgs.size(), 3u) << "cct did not answer";

    // The WGS-84 datum.
    network.SetMode(1);
    std::int32_t station = 0;
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Vector(), false));
    ASSERT_EQ(g_engine.created.size(), 1u);
    // 1e-8 degrees is about a millimetre, the geodetic engine's datum shift against PROJ's.
    EXPECT_NEAR(g_engine.created[0].longitude, wgs[0], 1e-8);
    EXPECT_NEAR(g_engine.created[0].latitude, wgs[1], 1e-8);
    EXPECT_NEAR(g_engine.created[0].ellipsoidalHeight, wgs[2], 0.001);
    EXPECT_EQ(g_engine.created[0].fixedMask, 3 | 4);
    EXPECT_EQ(network.Settings().DatumName(), tString("WGS-84"));

    // The local datum keeps the point's own height, or after thumping its WGS-84 height.
    network.SetMode(0);
    // The same point gets a fresh record after the mode change, so the stations of the WGS-84
    // network are not carried over.
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Vector(), false));
    ASSERT_EQ(g_engine.created.size(), 2u);
    EXPECT_NEAR(g_engine.created[1].latitude, 48.1, 1e-12);
    EXPECT_EQ(g_engine.created[1].ellipsoidalHeight, 500.0);
    EXPECT_EQ(network.Settings().DatumName(), tString("Bessel datum"));
    EXPECT_EQ(keltor_layout::ReadDouble(network.Settings().Definition().bytes, keltor_layout::kSemiMajorAxis), 6377397.155);
    tProjCfg::Put(tString("Adjustment"), tString("Thumping Done"), 1);
    // The network must be rebuilt after the setting changes. Otherwise the point would keep its
    // station and no third record would be made.
    network.Invalidate();
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Vector(), false));
    ASSERT_EQ(g_engine.created.size(), 3u);
    EXPECT_NEAR(g_engine.created[2].ellipsoidalHeight, wgs[2], 0.001);
    EXPECT_NEAR(g_engine.created[2].ellipsoidalHeight - 500.0, wgs[2] - 500.0, 0.001);
}

// A block as the coordinate system component hands it over.
COleVariant BlockVariant(const std::vector<std::uint8_t>& block)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::memcpy(data, block.data(), block.size());
    // Releases the lock that SafeArrayAccessData took on the array.
    SafeArrayUnaccessData(array);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = array;
    COleVariant out(v, false);
    return out;
}

TEST_F(StationTable, ASeededSystemGivesTheEngineItsDatumAndWGS84PositionsAsPROJDoes)
{
    // Amersfoort / RD New of the seeded coordinate system database: Bessel 1841, with a
    // seven-parameter transformation to WGS-84.
    std::string error;
    const auto seed = csdb::LoadDatabase(CSDB_SEED_FILE, &error);
    ASSERT_TRUE(seed) << error;
    csdb::RecordPtr zone;
    for (const csdb::RecordPtr& r : seed->OfFamily(csdb::kFamilyZone))
        if (r->systemNumber == 1202) zone = r;
    ASSERT_TRUE(zone);
    std::vector<std::uint8_t> block;
    ASSERT_TRUE(csdb::BuildCsib11(*zone, nullptr, nullptr, block, "/nonexistent/", &error)) << error;
    COleVariant csib = BlockVariant(block);
    tTolvarWorldTransformer system;
    ASSERT_EQ(system.LoadCSIB(csib, tString("RD New")), 1);
    const tTolvarGeoParameters p = system.GeoParameters();
    // The cs2cs call below is made of seven parameters, so another datum method would make the
    // comparison meaningless.
    ASSERT_EQ(p.DatumMethodID(), tTolvarGeoParameters::dmSevenParameter);
    project.Master().SetProjection(&system, 0, true);

    const long id = project.Execute(
        "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Elevation, NetworkFlowOut, FlowOut2, FlowOut3) "
        "VALUES ('RD', 52.15616, 5.38763, 43.0, 0.0, 1, 0, 3)");

    // The local datum: the seeded ellipsoid's axes, the seeded datum's name for reports, no geoid.
    network.Invalidate();
    std::int32_t station = 0;
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Vector(), false));
    const tAdjustSettings& settings = network.Settings();
    // This pointer is read again after the switch to WGS-84, so it relies on the definition's
    // bytes staying where they are.
    const unsigned char* d = settings.Definition().bytes;
    EXPECT_DOUBLE_EQ(keltor_layout::ReadDouble(d, keltor_layout::kSemiMajorAxis), 6377397.155);
    // The minor axis follows from the flattening: 6377397.155 less its 299.1528128th part, about
    // 21318.19, is about 6356078.96.
    EXPECT_NEAR(keltor_layout::ReadDouble(d, keltor_layout::kSemiMinorAxis), 6377397.155 * (1 - 1 / 299.1528128), 1e-6);
    // The engine's definition says "Local", while the datum's real name is kept beside it for
    // reports.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + tAdjustSettings::kDatumField)), "Local");
    EXPECT_EQ(std::string(settings.DatumName().GetString()), std::string(p.DatumName()));
    EXPECT_FALSE(std::string(p.DatumName()).empty());
    EXPECT_FALSE(settings.HasGeoid());
    ASSERT_EQ(g_engine.created.size(), 1u);
    EXPECT_NEAR(g_engine.created[0].latitude, 52.15616, 1e-12);
    EXPECT_EQ(g_engine.created[0].ellipsoidalHeight, 43.0);

    // WGS-84: PROJ moves the point with the seeded transformation's own parameters (PROJ's
    // position vector rotations are the engine's, negated).
    network.SetMode(1);
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Vector(), false));
    EXPECT_DOUBLE_EQ(keltor_layout::ReadDouble(d, keltor_layout::kSemiMajorAxis), 6378137.0);
    EXPECT_EQ(std::string(settings.DatumName().GetString()), "WGS-84");
    constexpr double kSeconds = 206264.80624709636;
    char towgs84[300];
    // PROJ wants metres, seconds of arc and parts per million, so the radians are multiplied out
    // and a factor of 1.0000067 would be written as 6.7.
    std::snprintf(towgs84, sizeof towgs84, "+towgs84=%.6f,%.6f,%.6f,%.9f,%.9f,%.9f,%.9f", p.DatumTranslationX(),
                  p.DatumTranslationY(), p.DatumTranslationZ(), -p.DatumRotationX() * kSeconds,
                  -p.DatumRotationY() * kSeconds, -p.DatumRotationZ() * kSeconds, (p.DatumScaleFactor() - 1) * 1e6);
    // The -f format makes cs2cs print decimal degrees. Its default for geographic output is
    // degrees, minutes and seconds, which would stop the number reading in RunTool.
    const std::vector<double> wgs =
        RunTool(std::string("cs2cs --3d -f %.12f +proj=longlat +ellps=bessel ") + towgs84 + " +to +proj=longlat +datum=WGS84",
                "5.38763 52.15616 43.0\n");
    ASSERT_GE(wgs.size(), 3u) << "cs2cs did not answer";
    ASSERT_EQ(g_engine.created.size(), 2u);
    // 2e-9 degrees (0.15 mm): the geodetic engine's longitude is 1.25e-9 degrees from PROJ's here.
    EXPECT_NEAR(g_engine.created[1].longitude, wgs[0], 2e-9);
    EXPECT_NEAR(g_engine.created[1].latitude, wgs[1], 2e-9);
    EXPECT_NEAR(g_engine.created[1].ellipsoidalHeight, wgs[2], 0.001);
    // The point is held horizontally and in its ellipsoidal height on both datums.
    EXPECT_EQ(g_engine.created[0].fixedMask, 3 | 4);
    EXPECT_EQ(g_engine.created[1].fixedMask, 3 | 4);
}

} // namespace station_table_test
