// The error ellipse store: the rows an adjustment's stations leave in Point Adjustment Info, the
// display references that only grow during a collection, their tick size and scale, and the values
// kept in the project configuration.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tErrorEllipseStore.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tErrorEllipseArtist.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/tValueTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace ellipse_store_test {

struct Engine {
    std::vector<KT_Station> stations;
    std::vector<KT_StationResults> results;
    std::vector<bool> refuse;  // per station: the engine answers no results
};
Engine g_engine;

int Open(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 5;
    return 0;
}
int Close(int, int) { return 0; }
int StationCount(int) { return static_cast<int>(g_engine.stations.size()); }
int StationByNumber(int, int, int number, KT_Station* out)
{
    if (number < 1 || number > static_cast<int>(g_engine.stations.size())) return KT_StatusUnknownStation;
    *out = g_engine.stations[static_cast<std::size_t>(number - 1)];
    return 0;
}
int StationResults(int, int station, KT_StationResults* out)
{
    const auto i = static_cast<std::size_t>(station - 1);
    if (i >= g_engine.results.size() || g_engine.refuse[i]) return KT_StatusNotAvailable;
    *out = g_engine.results[i];
    return 0;
}

std::vector<double> Numbers(const std::string& line)
{
    std::vector<double> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');) out.push_back(field == "<null>" ? kNullDouble : std::stod(field));
    return out;
}

class EllipseStore : public ::testing::Test {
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
        fake.OpenEmptyNetwork = &ellipse_store_test::Open;
        fake.CloseNetwork = &Close;
        fake.GetNumberOfStations = &StationCount;
        fake.GetStationDataByNumber = &StationByNumber;
        fake.GetStationAdjustResults = &StationResults;
        previous_ = SetKeltorNetworkCalls(fake);
        previousDisplay_ = tDisplaySettings::Global(&display);
    }
    void TearDown() override
    {
        network.CloseNetwork();
        tDisplaySettings::Global(previousDisplay_);
        tTarkelSeams::Get() = tTarkelSeams();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    // A station of a new point with its covariance terms: variances of components 0 and 1, their
    // covariance, variances of the ellipsoidal height and the elevation.
    long Station(double e0, double e1, double e4, double e7, double e9, bool refused = false)
    {
        const long id = project.Execute("INSERT INTO Point (Name, NetworkFlowOut, FlowOut2, FlowOut3) VALUES ('P" +
                                        std::to_string(g_engine.stations.size() + 1) + "', 0, 0, 0)");
        KT_Station station{};
        station.pointId = static_cast<std::int32_t>(id);
        g_engine.stations.push_back(station);
        KT_StationResults results{};
        results.values[0] = e0;
        results.values[1] = e1;
        results.values[4] = e4;
        results.values[7] = e7;
        results.values[9] = e9;
        g_engine.results.push_back(results);
        g_engine.refuse.push_back(refused);
        return id;
    }
    void Open()
    {
        network.Attach();
        network.OpenNetwork();
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tDisplaySettings display;
    tAdjustNetwork network;

private:
    tKeltorNetworkCalls previous_;
    tDisplaySettings* previousDisplay_ = nullptr;
};

TEST_F(EllipseStore, EachStationWithResultsLeavesOneScaledRowAndTheReferencesOnlyGrow)
{
    const double B = 2.447, U = 1.96;
    const long first = Station(4e-6, 1e-6, 9e-6, 2.5e-5, 1.6e-5);
    const long refused = Station(1.0, 0.0, 1.0, 1.0, 1.0, true);  // would dominate every reference
    Station(1e-6, 0.0, 1e-6, 3.6e-5, 4e-6);                        // a larger height, a smaller ellipse
    project.Execute("INSERT INTO [Point Adjustment Info] (PointID) VALUES (" + std::to_string(refused) + ")");
    Open();
    network.Style().controls.bivariateScalar = B;
    network.Style().controls.univariateScalar = U;
    std::vector<double> pushed;
    tTarkelSeams::Get().pushEllipsePopulation = [&](double s, double e, double h, double v, double t) {
        pushed = {s, e, h, v, t};
    };

    network.CollectEllipses();
    EXPECT_EQ(network.ResultsCollected(), 1);
    // The earlier rows are gone; one row per station with results.
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM [Point Adjustment Info]"), std::vector<std::string>{"2"});
    const auto rows = project.Rows(
        "SELECT SigmaX, SigmaY, SigmaEllipsoidHeight, AdjustmentValue1, AdjustmentValue2, AdjustmentValue3, "
        "SemiMajorAxis, SemiMinorAxis, ErrorEllipseOrientation, NetworkAdjustmentControlsID FROM "
        "[Point Adjustment Info] WHERE PointID = " + std::to_string(first));
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<double> v = Numbers(rows[0]);
    const double s1 = std::sqrt(9e-6) * B, s0 = std::sqrt(4e-6) * B, c = 1e-6 * B * B;
    EXPECT_NEAR(v[0], s1, 1e-12);
    EXPECT_NEAR(v[1], s0, 1e-12);
    EXPECT_NEAR(v[2], c, 1e-15);
    EXPECT_NEAR(v[3], std::sqrt(1.6e-5) * U, 1e-12);  // elevation
    EXPECT_NEAR(v[4], std::sqrt(2.5e-5) * U, 1e-12);  // ellipsoidal height
    EXPECT_TRUE(IsNullDouble(v[5]));
    double a1 = 0, a2 = 0, a3 = 0;
    tErrorEllipseArtist::CalcEllipse(s1, s0, c, a1, a2, a3);
    EXPECT_NEAR(v[6], a1, 1e-12);
    EXPECT_NEAR(v[7], a2, 1e-12);
    EXPECT_NEAR(v[8], a3 * 180.0 / 3.14159265358979323846, 1e-9);  // the column keeps degrees
    EXPECT_EQ(v[9], 0.0);
    // The principal axes of the covariance [[s1², c], [c, s0²]].
    const double p = s1 * s1, q = s0 * s0, mean = (p + q) / 2, half = std::sqrt((p - q) * (p - q) / 4 + c * c);
    EXPECT_NEAR(a1, std::sqrt(mean + half), 1e-12);
    EXPECT_NEAR(a2, std::sqrt(mean - half), 1e-12);

    // References: the first station's ellipse and elevation, the third's larger height.
    const tErrorEllipseStore& store = network.Ellipses();
    EXPECT_NEAR(store.EllipseReference(), a1, 1e-12);
    EXPECT_NEAR(store.HeightReference(), std::sqrt(3.6e-5) * U, 1e-12);
    EXPECT_NEAR(store.ElevationReference(), std::sqrt(1.6e-5) * U, 1e-12);
    EXPECT_NEAR(store.TickSize(), 0.001, 1e-15);  // the smaller of the ellipse (about 0.0075) and vertical ones
    EXPECT_DOUBLE_EQ(store.Scale(), tErrorEllipseStore::EllipseScale(60, 60, store.EllipseReference(),
                                                                     store.HeightReference(), store.ElevationReference()));
    ASSERT_EQ(pushed.size(), 5u);
    EXPECT_DOUBLE_EQ(pushed[0], store.Scale());
    EXPECT_DOUBLE_EQ(pushed[4], store.TickSize());

    // Kept in the project configuration: a new network reads them back.
    tAdjustNetwork again;
    again.Attach();
    EXPECT_NEAR(again.Ellipses().Scale(), store.Scale(), 1e-6);
    EXPECT_NEAR(again.Ellipses().EllipseReference(), store.EllipseReference(), 1e-12);
    EXPECT_NEAR(again.Ellipses().ElevationReference(), store.ElevationReference(), 1e-12);
    EXPECT_DOUBLE_EQ(again.Ellipses().BivariateScalar(), B);
    EXPECT_DOUBLE_EQ(again.Ellipses().UnivariateScalar(), U);

    tPointAdjustmentInfoTbl row{};
    ASSERT_EQ(tErrorEllipseStore::FindPointAdjustmentInfo(first, row), 1);
    EXPECT_NEAR(row.SemiMajorAxis, a1, 1e-12);
    EXPECT_EQ(tErrorEllipseStore::FindPointAdjustmentInfo(refused, row), 0);
    network.Ellipses().OpenLookup();
    EXPECT_EQ(network.Ellipses().Lookup(first, row), 1);
    EXPECT_EQ(network.Ellipses().Lookup(refused, row), 0);
    network.Ellipses().CloseLookup();
}

TEST_F(EllipseStore, WithoutStationResultsTheReferencesAreRaisedToTheLeast)
{
    Open();
    network.CollectEllipses();
    const tErrorEllipseStore& store = network.Ellipses();
    EXPECT_DOUBLE_EQ(store.EllipseReference(), 0.0001);
    EXPECT_DOUBLE_EQ(store.HeightReference(), 0.0001);
    EXPECT_DOUBLE_EQ(store.ElevationReference(), 0.0001);
    EXPECT_NEAR(store.TickSize(), 0.0001, 1e-18);
    EXPECT_NEAR(store.Scale(), std::min(60 / (0.0001 + 0.2 * 0.0001 + 0.2 * 0.0001), 60 / 0.0001), 1e-6);
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM [Point Adjustment Info]"), std::vector<std::string>{"0"});
}

TEST_F(EllipseStore, ValuesAbsentFromTheProjectConfiguration)
{
    tErrorEllipseStore store;
    EXPECT_TRUE(IsNullDouble(store.ElevationReference()));
    store.LoadDisplaySettings();
    store.LoadAppliedScalars();
    EXPECT_EQ(store.EllipseReference(), 1.0);
    EXPECT_EQ(store.HeightReference(), 1.0);
    EXPECT_EQ(store.TickSize(), 1.0);
    EXPECT_EQ(store.Scale(), 1.0);
    EXPECT_TRUE(IsNullDouble(store.ElevationReference()));  // keeps its value
    EXPECT_EQ(store.UnivariateScalar(), 1.0);
    EXPECT_EQ(store.BivariateScalar(), 1.0);
    tProjCfg::Put(tString("Adjustment"), tString("Error Tick"), 0.01);
    store.LoadDisplaySettings();
    EXPECT_EQ(store.TickSize(), 0.01);
    EXPECT_EQ(store.Scale(), 1.0);
}

TEST_F(EllipseStore, TickSizeAndScale)
{
    const double null = kNullDouble;
    const struct {
        tLengthUnits units;
        double a, b, tick;
    } ticks[] = {
        {luMeters, 0.0001, 0.0001, 0.0001},
        {luMeters, 0.0234, 0.5, 0.01},
        {luMeters, 0.5, 0.0234, 0.01},    // the smaller of the two
        {luMeters, 0.05, null, 0.01},     // a null vertical reference leaves the ellipse's
        {luMeters, 1.0, 1.0, 1.0},        // an exact power of ten is its own tick
        {luMeters, 0.0, 0.3, 1.0},        // nothing positive
        {luMeters, null, null, 1.0},
        {luInternationalFeet, 0.1, 0.2, 0.03048},  // 0.33 ft: a tenth of a foot
        {luInternationalFeet, 0.5, null, 0.3048},
    };
    for (const auto& t : ticks) {
        display.DistanceUnits(t.units);
        EXPECT_NEAR(tErrorEllipseStore::EllipseTickSize(t.a, t.b), t.tick, 1e-12) << t.a << " " << t.b;
    }
    const struct {
        double e, h, v, scale;
    } scales[] = {
        {0.02, null, null, 3000.0},
        {0.02, 0.0, 0.0, 3000.0},
        {0.02, 0.05, 0.03, 1200.0},                 // the height bar limits
        {0.05, 0.01, null, 60 / (0.05 + 0.002)},    // the width limits; a null elevation adds nothing
        {0.05, null, 0.01, 60 / (0.05 + 0.002)},
    };
    for (const auto& s : scales)
        EXPECT_NEAR(tErrorEllipseStore::EllipseScale(60, 60, s.e, s.h, s.v), s.scale, 1e-9) << s.e << " " << s.h;
}

}  // namespace ellipse_store_test
