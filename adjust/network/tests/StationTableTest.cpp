// The stations of the network over a project's points, on a fake engine that records what it is
// given: the masks observations apply, the station record of a point row, refused stations, and
// what edits and deletions of points do to the network.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tAdjustStationTable.h"
#include "adjust/shell/tTarkelSeams.h"
#include "components/keltor/Keltor.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace station_table_test {

struct Engine {
    std::vector<KT_Station> created;
    std::vector<std::pair<int, KT_Station>> modified;  // change code, record
};
Engine g_engine;

int Open(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 9;
    return 0;
}
int Close(int, int) { return 0; }
int Create(int, int, const KT_Station* station, int* handle)
{
    g_engine.created.push_back(*station);
    *handle = static_cast<int>(g_engine.created.size());
    return 0;
}
int Modify(int, int, int code, const KT_Station* record)
{
    g_engine.modified.emplace_back(code, *record);
    return 0;
}

TEST(ObservationMasks, WhatEachObservationDetermines)
{
    const double v = 1.0, n = kNullDouble;
    struct Case {
        tObservationMask mask;
        std::int32_t onNothing, onHeight, onElevation;
    };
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
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tTarkelSeams::Get() = tTarkelSeams();
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &Open;
        fake.CloseNetwork = &Close;
        fake.CreateStation = &Create;
        fake.ModifyStation = &Modify;
        previous_ = SetKeltorNetworkCalls(fake);
        network.Attach();
        network.SetMode(0);
        ASSERT_TRUE(network.EnsureBuilt());
    }
    void TearDown() override
    {
        network.CloseNetwork();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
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
        return t.replace(t.find("%1"), 2, insert);
    }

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
    const long open = Point("B", "NULL", "-1.1", 3);
    tAdjustStationTable& stations = network.Stations();
    std::int32_t station = -1;
    ASSERT_TRUE(stations.CreateStation(fixed, station, tObservationMask::Terrestrial(1.0, kNullDouble, kNullDouble), false));
    EXPECT_EQ(station, 1);
    ASSERT_TRUE(stations.CreateStation(open, station, tObservationMask::LevelRun(0.1), false));
    EXPECT_EQ(station, 2);
    ASSERT_EQ(g_engine.created.size(), 2u);

    const KT_Station& a = g_engine.created[0];
    EXPECT_STREQ(a.name, std::to_string(fixed).c_str());
    EXPECT_EQ(a.pointId, fixed);
    // The Point table keeps degrees, as the engine does.
    EXPECT_DOUBLE_EQ(a.latitude, 0.6);
    EXPECT_DOUBLE_EQ(a.longitude, -1.2);
    EXPECT_EQ(a.ellipsoidalHeight, 52.5);
    EXPECT_EQ(a.knownMask, 15);
    EXPECT_EQ(a.fixedMask, 3 | 8);
    // A null latitude gives neither the held nor the known horizontal bits.
    const KT_Station& b = g_engine.created[1];
    EXPECT_EQ(b.latitude, 0.0);
    EXPECT_EQ(b.knownMask & 3, 0);
    EXPECT_EQ(b.fixedMask, 8);

    tAdjustStationTable::Entry entry;
    ASSERT_TRUE(stations.GetEntry(fixed, entry));
    EXPECT_EQ(entry.station, 1);
    EXPECT_EQ(entry.observed, 3);
    EXPECT_EQ(entry.known, 15);
    // A second observation of the point adds to what is observed.
    ASSERT_TRUE(stations.CreateStation(fixed, station, tObservationMask::LevelRun(0.2), false));
    EXPECT_EQ(station, 1);
    stations.GetEntry(fixed, entry);
    EXPECT_EQ(entry.observed, 11);
    EXPECT_EQ(g_engine.created.size(), 2u);
    EXPECT_EQ(stations.StationCount(), 2);
    EXPECT_EQ(stations.PointIdAt(1), open);
    EXPECT_FALSE(stations.GetEntry(4242, entry));
    EXPECT_EQ(entry.station, 0);

    // No point, and a geoid height at a point without a station, make no station.
    ASSERT_TRUE(stations.CreateStation(0, station, tObservationMask::Vector(), false));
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
    const long second = Point("PIER", "0.61", "-1.2", 0);
    tAdjustStationTable& stations = network.Stations();
    std::int32_t station = -1;
    ASSERT_TRUE(stations.CreateStation(first, station, tObservationMask::Vector(), false));
    EXPECT_FALSE(stations.CreateStation(second, station, tObservationMask::Vector(), false));
    EXPECT_EQ(station, 0);
    EXPECT_EQ(prompter.LastText(), Text(40127, "PIER"));
    EXPECT_EQ(std::string(network.LoadMessage().GetString()), Text(40127, "PIER"));
    // The engine was asked before the names were compared.
    EXPECT_EQ(g_engine.created.size(), 2u);
    EXPECT_EQ(stations.StationCount(), 1);

    // A point without a row reaches no engine and no other point's row.
    EXPECT_FALSE(stations.CreateStation(987654, station, tObservationMask::Vector(), false));
    EXPECT_EQ(station, 0);
    EXPECT_EQ(prompter.LastText(), Text(40128, "987654"));
    EXPECT_EQ(g_engine.created.size(), 2u);
}

TEST_F(StationTable, AnEditedPointUpdatesItsStationAndADeletedOneMakesTheNetworkStale)
{
    const long id = Point("E", "0.6", "-1.2", 2);
    std::int32_t station = 0;
    ASSERT_TRUE(network.Stations().CreateStation(id, station, tObservationMask::Terrestrial(1.0, kNullDouble, kNullDouble), false));
    EXPECT_FALSE(network.NeedsCompute());

    tZorPointTbl row{};
    row.PointID = static_cast<std::int32_t>(id);
    std::snprintf(row.Name, sizeof row.Name, "E");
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
    EXPECT_TRUE(network.IsCurrent());

    // Another table's rows and points without stations change nothing.
    const long other = Point("F", "0.6", "-1.1", 0);
    tCRUDEvent unrelated(eAfterEdit);
    unrelated.handle = tRecordHandle(ttPoint, other);
    network.OnChange(&unrelated);
    tCRUDEvent vector(eBeforeDelete);
    vector.handle = tRecordHandle(ttVector, id);
    network.OnChange(&vector);
    EXPECT_EQ(g_engine.modified.size(), 1u);
    EXPECT_TRUE(network.IsCurrent());

    tCRUDEvent deleting(eBeforeDelete);
    deleting.handle = tRecordHandle(ttPoint, id);
    network.OnChange(&deleting);
    EXPECT_TRUE(network.Stale());
    EXPECT_EQ(g_engine.modified.size(), 1u);
}

} // namespace station_table_test
