// The observation adapters over the rows of a project, and the observation collection's results
// after an adjustment: the standardised residual of a row and the first critical value, read from
// a scripting fake of the engine, and the write-back walk over the observation rows; the observed
// geoid heights computed at the network's points, saved over the project's and deleted.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tNetObservations.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tObservationAdapter.h"
#include "adjust/network/tests/VectorRows.h"
#include "adjust/shell/tTarkelSeams.h"
#include "geodesy/gridfile/GridFile.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace observation_adapters_test {

constexpr double N = kNullDouble;

TEST(ObservationAdapters, TheTerrestrialKindFollowsTheValuesPresent)
{
    struct Case {
        double h, v, d;
        int kind;
    };
    const Case cases[] = {{N, N, N, 0}, {1, N, N, 1}, {N, 1, N, 2}, {N, N, 9, 3},
                          {1, 1, N, 4}, {1, N, 9, 5}, {1, 1, 9, 6}, {N, 1, 9, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(tObservationAdapter::TerrestrialKind(c.h, c.v, c.d), c.kind) << c.h << " " << c.v << " " << c.d;
}

struct Engine {
    std::map<int, KT_ObservationResults> results;  // by engine observation; absent: the read fails
    int created = 0;
};
Engine g_engine;

int Open(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 3;
    return 0;
}
int Close(int, int) { return 0; }
int CreateStation(int, int, const KT_Station*, int* handle)
{
    static int next = 0;
    *handle = ++next;
    return 0;
}
int GetStation(int, int, KT_Station* out)
{
    *out = KT_Station{};
    return 0;
}
int Modify(int, int, int, const KT_Station*) { return 0; }
int Model(int, KT_GPSModel*) { return 0; }
int Create(int, int kind, void*, int, int* handles)
{
    const int n = kind == KT_KindGPSVector ? 3 : 1;
    for (int i = 0; i < n; ++i) handles[i] = ++g_engine.created;
    return 0;
}
int Compute(int) { return 0; }
int Count(int) { return g_engine.created; }
int Info(int, int, int number, KT_ObservationInfo* out)
{
    *out = KT_ObservationInfo{};
    out->handle = number;
    return 0;
}
int Results(int, int observation, KT_ObservationResults* out)
{
    const auto found = g_engine.results.find(observation);
    if (found == g_engine.results.end()) return KT_StatusUnknownObservation;
    *out = found->second;
    return 0;
}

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

KT_ObservationResults Standardised(double w, double tau = 3.2)
{
    KT_ObservationResults r{};
    r.standardisedResidual = w;
    r.tau = tau;
    return r;
}

class ObservationRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_engine = Engine();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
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
        fake.GetNumberOfObservations = &Count;
        fake.GetObservationInfoByNumber = &Info;
        fake.GetObservationAdjustResults = &Results;
        previous_ = SetKeltorNetworkCalls(fake);
        network.Attach();
        network.OpenNetwork();
        network.ObservationsAsTheyAre().SetPoints(std::make_unique<Points>());
    }
    void TearDown() override
    {
        network.CloseNetwork();
        tTarkelSeams::Get() = tTarkelSeams();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    long Point(const std::string& name)
    {
        return project.Execute("INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, "
                               "Elevation, NetworkFlowOut, FlowOut2, FlowOut3) VALUES ('" +
                               name + "', 0.6, -1.2, 52.5, 1000.0, 2000.0, 41.25, 0, 0, 0)");
    }
    // A vector with its pair (enabled) and quality row; its kinds 2 and 1, groups 5 and 6.
    long Vector(long from, long to, bool withPair = true)
    {
        const long pair = AddOccupationPair(project, from, to);
        const long vector = project.Execute(
            "INSERT INTO Vector (PointObsPairID, VarianceComponentGroupID, TransformationParameterGroupID, "
            "ProcessorType, SolutionQuality, DeltaX, DeltaY, DeltaZ) VALUES (" +
            std::to_string(withPair ? pair : pair + 1000) + ", 5, 6, 2, 1, 10.0, 20.0, 30.0)");
        LinkPairToVector(project, pair, vector);
        project.Execute("INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, "
                        "CovarianceYY, CovarianceYZ, CovarianceZZ) VALUES (" +
                        std::to_string(vector) + ", 1e-6, 0, 0, 1e-6, 0, 1e-6)");
        return vector;
    }
    long LevelRun(long from, long to)
    {
        return project.Execute(
            "INSERT INTO [Level Run] (FromPointID, ToPointID, DeltaElevation, DeltaHeightStdError, NumberOfTurns, "
            "VarianceComponentGroupID, TransformationParameterGroupID, ObservationStatus, ObservationUsage, "
            "fAdjustmentEnabled, fUserReversed) VALUES (" +
            std::to_string(from) + ", " + std::to_string(to) + ", 1.5, 0.002, 2, 7, 0, 0, 0, 1, 0)");
    }
    std::string Dump()
    {
        std::string all;
        for (const char* table : {"Vector", "[Point Obs Pair]", "[Level Run]", "[Observed Geoid Height]"})
            for (const std::string& row : project.Rows(std::string("SELECT * FROM ") + table)) all += row + "\n";
        return all;
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tAdjustNetwork network;

private:
    tKeltorNetworkCalls previous_;
};

TEST_F(ObservationRows, AdaptersReadAndWriteTheRowsOfEveryTable)
{
    const long a = Point("A"), b = Point("B");
    const long vector = Vector(a, b);
    const long orphan = Vector(b, a, false);
    const long run = LevelRun(a, b);
    const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight) VALUES (" +
                                       std::to_string(a) + ", 1.5)");
    const long sight = project.Execute(
        "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
        "TransformationParameterGroupID, VerticalAngle, Distance, ObservationStatus, ObservationUsage, "
        "fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (" +
        std::to_string(setup) + ", 0, 0, 0, 1.5, 100.0, 0, 0, 1, 0, 0)");

    tVectorObservationAdapter vectors;
    vectors.SetRecord(tRecordHandle(ttVector, vector));
    EXPECT_FALSE(vectors.Seek()) << "closed";
    vectors.OpenRecordSets();
    ASSERT_TRUE(vectors.Seek());
    EXPECT_EQ(vectors.ObservationKind(), 2);
    EXPECT_EQ(vectors.ObservationSubKind(), 1);
    EXPECT_TRUE(vectors.Enabled());
    EXPECT_EQ(vectors.VarianceComponentGroup(), 5);
    EXPECT_EQ(vectors.ParameterGroup(), 6);
    // A group that is gone reads 0; its id stays in the row until it is written.
    tTarkelSeams::Get().groupExists = [](int which, long id) { return !(which == 0 && id == 5); };
    EXPECT_EQ(vectors.VarianceComponentGroup(), 0);
    EXPECT_EQ(vectors.ParameterGroup(), 6);
    tTarkelSeams::Get().groupExists = nullptr;
    // A vector whose pair is missing is not found.
    vectors.SetRecord(tRecordHandle(ttVector, orphan));
    EXPECT_FALSE(vectors.Seek());
    // Writing: the groups to the Vector row, enabled and the removal mark to its pair.
    vectors.SetRecord(tRecordHandle(ttVector, vector));
    ASSERT_TRUE(vectors.Seek());
    vectors.Edit();
    vectors.SetVarianceComponentGroup(0);
    vectors.SetParameterGroup(9);
    vectors.SetEnabled(false);
    vectors.SetChangeMark(1);
    vectors.SetAdjustedEnabled(true);
    vectors.Update();
    vectors.CloseRecordSets();
    EXPECT_EQ(project.Rows("SELECT VarianceComponentGroupID, TransformationParameterGroupID FROM Vector WHERE VectorID = " +
                           std::to_string(vector)),
              std::vector<std::string>{"0|9"});
    EXPECT_EQ(project.Rows("SELECT p.fAdjustmentEnabled, p.ObservationStatus FROM [Point Obs Pair] p JOIN Vector v "
                           "ON v.PointObsPairID = p.PointObsPairID WHERE v.VectorID = " + std::to_string(vector)),
              std::vector<std::string>{"0|1"});

    // The others: one row each, sub-kind 0.
    tLevelRunObservationAdapter runs;
    tTerrestrialObservationAdapter sights;
    tAzimuthObservationAdapter azimuths;
    runs.OpenRecordSets();
    sights.OpenRecordSets();
    azimuths.OpenRecordSets();
    runs.SetRecord(tRecordHandle(ttLevelRun, run));
    sights.SetRecord(tRecordHandle(ttTerrestrialObservation, sight));
    azimuths.SetRecord(tRecordHandle(ttAzimuth, 77));
    ASSERT_TRUE(runs.Seek());
    ASSERT_TRUE(sights.Seek());
    EXPECT_FALSE(azimuths.Seek());
    EXPECT_EQ(runs.ObservationKind(), 9);
    EXPECT_EQ(azimuths.ObservationKind(), 8);
    EXPECT_EQ(sights.ObservationKind(), 7);
    EXPECT_EQ(runs.ObservationSubKind() + sights.ObservationSubKind() + azimuths.ObservationSubKind(), 0);
    EXPECT_EQ(runs.VarianceComponentGroup(), 7);
    runs.Edit();
    runs.SetEnabled(false);
    runs.SetChangeMark(1);
    runs.Update();
    runs.CloseRecordSets();
    sights.CloseRecordSets();
    azimuths.CloseRecordSets();
    EXPECT_EQ(project.Rows("SELECT fAdjustmentEnabled, ObservationStatus FROM [Level Run]"),
              std::vector<std::string>{"0|1"});
}

TEST_F(ObservationRows, ResultsOfARowAndTheWriteBackWalk)
{
    const long a = Point("A"), b = Point("B");
    const long vector = Vector(a, b);
    LevelRun(a, b);
    project.Execute("INSERT INTO [Observed Geoid Height] (PointID, GeoidSeparation, GeoidSeparationStdError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled) VALUES (" +
                    std::to_string(a) + ", 31.0, 0.05, 0, 0, 1)");
    ASSERT_EQ(tNetworkLoader::Load(network), 1) << network.LoadMessage().GetString();
    tNetObservations& obs = network.ObservationsAsTheyAre();
    const tRecordHandle pair = [&] {
        tNetObservationEntry e;
        obs.GetEntry(0, e);
        return e.first;
    }();
    // The vector became engine observations 1 to 3, the level run 4.
    EXPECT_TRUE(IsNullDouble(obs.FirstResultValue()));
    g_engine.results[1] = Standardised(0.5, 3.1);
    g_engine.results[2] = Standardised(-2.5);
    EXPECT_TRUE(IsNullDouble(obs.ResultValue(0, pair))) << "the third cannot be read";
    EXPECT_DOUBLE_EQ(obs.ResultValue(1, pair), -2.5);
    EXPECT_DOUBLE_EQ(obs.ResultValue(2, pair), 0.5);
    g_engine.results[3] = Standardised(1.5);
    EXPECT_DOUBLE_EQ(obs.ResultValue(0, pair), -2.5);
    EXPECT_TRUE(IsNullDouble(obs.ResultValue(1, tRecordHandle(ttVector, vector)))) << "links are kept by the pair";
    EXPECT_DOUBLE_EQ(obs.FirstResultValue(), 3.1);
    g_engine.results.erase(1);
    EXPECT_DOUBLE_EQ(obs.FirstResultValue(), 3.2);

    // The walk finds every observation row and the geoid row is left to itself; no column changes.
    const std::string before = Dump();
    EXPECT_EQ(obs.WriteResults(), 1);
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(network.IsCurrent()) << "the collection's own writing does not make the network stale";
    obs.OpenAdapters();
    EXPECT_EQ(obs.SelectAdapter(tRecordHandle(ttVector, vector)), 1);
    EXPECT_EQ(obs.CurrentAdapter()->ObservationKind(), 2);
    EXPECT_EQ(obs.SelectAdapter(tRecordHandle(ttPoint, a)), 0);
    EXPECT_EQ(obs.CurrentAdapter(), nullptr);
    ASSERT_EQ(obs.SeekGeoidRow(1), 1);
    EXPECT_EQ(obs.GeoidRow()->GeoidSeparation, 31.0);
    EXPECT_EQ(obs.SeekGeoidRow(99), 0);
    obs.CloseAdapters();
    EXPECT_EQ(obs.SeekGeoidRow(99), 1) << "closed";
    EXPECT_EQ(obs.GeoidRow(), nullptr);
}

TEST_F(ObservationRows, ObservedGeoidHeightsComputedSavedAndDeleted)
{
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    const long a = Point("A"), b = Point("B"), c = Point("C");
    project.Execute("UPDATE Point SET Latitude = 0.61, Longitude = -1.19 WHERE PointID = " + std::to_string(b));
    project.Execute("UPDATE Point SET Latitude = NULL, Longitude = NULL WHERE PointID = " + std::to_string(c));
    LevelRun(a, b);
    LevelRun(b, c);
    // An observed geoid height the surveyor entered, with the elevation fix of its point.
    project.Execute("INSERT INTO [Observed Geoid Height] (PointID, GeoidSeparation, GeoidSeparationStdError, "
                    "ObservationStatus, ObservationUsage, fAdjustmentEnabled) VALUES (" +
                    std::to_string(c) + ", 30.0, 0.1, 0, 0, 1)");
    project.Execute("UPDATE Point SET FlowOut2 = 1 WHERE PointID = " + std::to_string(c));

    // The project's system takes its geoid from a small grid over the points, rising north and east.
    suite_testing::TempDir data;
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
    gridfile::GridFileHeader h;
    h.description = "test geoid";
    h.minLat = 0;
    h.maxLat = 2;
    h.minLon = -2;
    h.maxLon = 0;
    h.latInterval = h.lonInterval = 1;
    h.rowCount = h.columnCount = 3;
    h.valueType = gridfile::kTypeDouble;
    ASSERT_EQ(gridfile::writeGridFile(data.file("TESTGEOID.GGF"), h, {30, 30.5, 31, 31, 31.5, 32, 32, 32.5, 33}), "");
    // Its local datum lies kilometres off WGS-84, so the geoid is taken at the WGS-84 position.
    tTolvarGeoParameters parameters = project.Master().TheProjection()->GeoParameters();
    parameters.GeoidMethodID(tTolvarGeoParameters::gmGrid);
    parameters.GeoidGridFileName(tString("TESTGEOID.GGF"));
    parameters.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    parameters.DatumTranslationX(0.0);
    parameters.DatumTranslationY(4000.0);
    parameters.DatumTranslationZ(-5000.0);
    tTolvarWorldTransformer system;
    ASSERT_EQ(system.Create(parameters), 1);
    project.Master().SetProjection(&system, -1, true);

    tObservedGeoidHeights& geoid = network.GeoidHeights();
    geoid.Compute();
    // The Point table keeps degrees.
    constexpr double deg = 3.14159265358979323846 / 180;
    const auto atWGS = [&](double latitude, double longitude) {
        tTolvarWorldCoord position(-1);
        position.AsLocalLLH(tLLH(latitude * deg, longitude * deg, 52.5), 41.25);
        const tLLH wgs = position.AsWGS();
        EXPECT_GT(std::fabs(wgs.Latitude() - latitude * deg) + std::fabs(wgs.Longitude() - longitude * deg), 0.01 * deg)
            << "the datum moves the point";
        return tTolvarWorldCoord::GeoidSeparation(wgs);
    };
    const double sa = atWGS(0.6, -1.2);
    const double sb = atWGS(0.61, -1.19);
    ASSERT_FALSE(IsNullDouble(sa));
    ASSERT_NE(sa, sb);
    EXPECT_GT(std::fabs(sa - tTolvarWorldCoord::GeoidSeparation(tLLH(0.6 * deg, -1.2 * deg, 52.5))), 0.01)
        << "the local position gives another separation";
    // The point without a position gives none; the others their negated separation, with the
    // spread of the two values as the error of each.
    ASSERT_EQ(geoid.Count(), 2);
    EXPECT_TRUE(geoid.Computed());
    EXPECT_EQ(geoid.Record(0).pointID, a);
    EXPECT_DOUBLE_EQ(geoid.Record(0).value, -sa);
    EXPECT_EQ(geoid.Record(1).pointID, b);
    EXPECT_DOUBLE_EQ(geoid.Record(1).value, -sb);
    EXPECT_NEAR(geoid.Record(0).standardError, std::fabs(sa - sb) / 2, 1e-12);
    EXPECT_EQ(geoid.Record(1).standardError, geoid.Record(0).standardError);
    EXPECT_EQ(geoid.Record(0).rowID, -1);
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM [Observed Geoid Height]"), std::vector<std::string>{"1"})
        << "nothing is stored before Save";

    // Saving replaces every earlier row, the surveyor's too (the table keeps true as -1).
    geoid.Save();
    EXPECT_FALSE(geoid.Computed());
    EXPECT_TRUE(network.Stale());
    const auto rows = project.Rows("SELECT ObservedGeoidHeightID, PointID, fAdjustmentEnabled FROM "
                                   "[Observed Geoid Height] ORDER BY ObservedGeoidHeightID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::to_string(geoid.Record(0).rowID) + "|" + std::to_string(a) + "|-1");
    EXPECT_EQ(rows[1], std::to_string(geoid.Record(1).rowID) + "|" + std::to_string(b) + "|-1");

    // The table is read through the part while open.
    EXPECT_EQ(geoid.Seek(geoid.Record(1).rowID), 0) << "closed";
    geoid.OpenTable();
    ASSERT_EQ(geoid.Seek(geoid.Record(1).rowID), 1);
    EXPECT_DOUBLE_EQ(geoid.CurrentRow()->GeoidSeparation, -sb);
    geoid.CloseTable();
    EXPECT_EQ(geoid.CurrentRow(), nullptr);

    // Deleting them all releases the elevation fix of their points.
    project.Execute("UPDATE Point SET FlowOut2 = 1");
    const std::string pointA = "SELECT * FROM Point WHERE PointID = " + std::to_string(a);
    const std::vector<std::string> before = project.Rows(pointA);
    EXPECT_EQ(geoid.DeleteAll(), 1);
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM [Observed Geoid Height]"), std::vector<std::string>{"0"});
    EXPECT_EQ(project.Rows("SELECT FlowOut2 FROM Point ORDER BY PointID"), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(geoid.DeleteAll(), 0);
    // Nothing else of the point changed.
    project.Execute("UPDATE Point SET FlowOut2 = 1 WHERE PointID = " + std::to_string(a));
    EXPECT_EQ(project.Rows(pointA), before);
}

} // namespace observation_adapters_test
