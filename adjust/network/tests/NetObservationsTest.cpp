// Project observation rows into engine observations, on a recording fake of the engine: the
// standard errors chosen, what each kind sends, the rows that stay out, and the failures.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tNetObservations.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace net_observations_test {

constexpr double kPi = std::numbers::pi;
double Seconds(double s) { return s / 3600.0 * kPi / 180.0; }

// Views numbered as their table types, each its own table.
class Lookup : public tViewLookup {
public:
    long TableID(long viewID) const override { return viewID; }
    tTableType TableTypeFromViewID(long viewID) const override { return static_cast<tTableType>(viewID); }
    long ViewIDFromTableType(tTableType type) const override { return type; }
};

// Holds the row by value, so a test can read it after the create call has returned. The kind is
// kept beside it because one row struct serves every kind except the GPS vector.
struct Recorded {
    int kind;
    KT_TerrestrialObservation row;
};
// State behind the fake engine functions. They are installed as plain function pointers and cannot
// carry an object, so what they record and how they answer lives in the one global below. GPS
// vectors show up in models, never in created.
struct Engine {
    std::vector<Recorded> created;
    std::vector<KT_GPSModel> models;
    // Handles start at 1 and run on through all kinds, so 0 is never handed out as a valid one.
    int next = 1;
    int refuseKind = 0;  // a kind the engine refuses
    // Returned by FakeModel as it stands: 0 accepts the vector, and tests set KT_StatusLeftOut or
    // KT_StatusBadDefinition to drive the other two outcomes.
    int modelStatus = 0;
};
Engine g_engine;

int FakeOpen(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 7;
    return 0;
}
int FakeClose(int, int) { return 0; }
int FakeModel(int, KT_GPSModel* model)
{
    // Copied before the status is returned, so a model that is refused or left out is recorded as
    // well.
    g_engine.models.push_back(*model);
    return g_engine.modelStatus;
}
int FakeCreate(int handle, int kind, void* record, int, int* handles)
{
    EXPECT_EQ(handle, 7);
    // Tested before anything is recorded, so a refused observation uses up no handle and leaves no
    // row in created.
    if (kind == g_engine.refuseKind) return KT_StatusBadDefinition;
    if (kind == KT_KindGPSVector) {
        // One vector takes three consecutive handles, so the caller's array must have room for
        // three; every other kind writes only the first.
        for (int i = 0; i < 3; ++i) handles[i] = g_engine.next++;
        return 0;
    }
    // The cast holds only because vectors have already returned above; their record is not taken
    // to be a terrestrial row.
    g_engine.created.push_back({kind, *static_cast<KT_TerrestrialObservation*>(record)});
    handles[0] = g_engine.next++;
    return 0;
}

// Point source under the test's control. Point 99 stands for a missing row in both coordinate
// lookup and grid conversion, while HasPosition depends only on the unplaced set, so the two
// conditions can be set apart from each other.
class FakePoints : public tNetObservationPoints {
public:
    bool FromPointECEF(long pointID, double xyz[3]) override
    {
        asked.push_back(pointID);
        if (pointID == 99) return false;
        // X repeats the point ID, so a test can tell from the coordinate which point was looked
        // up: point 10 gives 10.0.
        xyz[0] = 1.0 * pointID;
        xyz[1] = 2.0;
        xyz[2] = 3.0;
        return true;
    }
    bool GridToGeodetic(long from, long to, double& bearing) override
    {
        if (from == 99 || to == 99) return false;
        // A fixed turn of 0.01 radian, large enough to show clearly in the azimuth that is sent.
        bearing += 0.01;
        return true;
    }
    bool HasPosition(long pointID) override { return !unplaced.count(pointID); }
    std::vector<long> asked;
    std::set<long> unplaced;
};

// Fixture that joins a real tAdjustNetwork and its observations to the fake engine and fake
// points. Calls made through obs() end in g_engine, where the tests read them back. The
// process-wide settings it replaces are saved or reset, so that one test does not reach into the
// next.
class NetObservations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording is global and outlives each fixture, so handles, rows and refusals from
        // the previous test have to be dropped here.
        g_engine = Engine();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &FakeOpen;
        fake.CloseNetwork = &FakeClose;
        fake.ModelGPSSolution = &FakeModel;
        fake.CreateObservation = &FakeCreate;
        // Must come before OpenNetwork below: only FakeOpen gives out the handle that FakeCreate
        // checks.
        previous_ = SetKeltorNetworkCalls(fake);
        previousLookup_ = tViewLookup::SetCurrent(&lookup_);
        tTarkelSeams::Get() = tTarkelSeams();
        tOSDirectory::SetCurrentProject(tString(dir_.path()));
        network.Attach();
        network.OpenNetwork();
        auto fakePoints = std::make_unique<FakePoints>();
        // The raw pointer is taken before ownership moves into the observations. It only observes;
        // tests use it to change unplaced, even after another obs().Attach, so the observations
        // must keep the same object through that call.
        points = fakePoints.get();
        obs().SetPoints(std::move(fakePoints));
    }
    void TearDown() override
    {
        // Closed while the fake calls are still installed. Were the previous calls restored first,
        // the fake's handle would go to functions that never issued it.
        network.CloseNetwork();
        tTarkelSeams::Get() = tTarkelSeams();
        // lookup_ is a member of this fixture, so the global pointer to it must be replaced before
        // the fixture is destroyed.
        tViewLookup::SetCurrent(previousLookup_);
        SetKeltorNetworkCalls(previous_);
        tOSDirectory::Reset();
        tAppConfig::Shutdown();
        tResourceModules::Reset();
    }
    tNetObservations& obs() { return network.ObservationsAsTheyAre(); }
    tAdjustObservationDefaults& defaults() { return network.ObservationDefaults(); }

    // Set-up on point 10 (station 1) with its backsight on point 11 (station 2). Pass kNullDouble
    // as hi for a missing instrument height.
    static tTerrestrialSet Set(double hi = 1.5)
    {
        tTerrestrialSet set;
        set.setup.TerrestrialSetupID = 1;
        set.setup.PointID = 10;
        set.setup.InstrumentHeight = hi;
        set.setup.BacksightPointID = 11;
        set.instrumentStation = 1;
        set.secondStation = 2;
        return set;
    }
    // One enabled sight, with angles in radians and the distance in metres. A null hz, d or ht
    // means not measured.
    static tTerrestrialSet::Item Sight(long id, long target, double hz, double z, double d, double ht = 1.2)
    {
        tTerrestrialSet::Item item;
        item.row.TerrestrialObservationID = static_cast<std::int32_t>(id);
        item.row.HorizontalAngle = hz;
        // All three standard errors are null, so the errors the tests expect come from the
        // defaults and minimums.
        item.row.HorizontalAngleStdError = kNullDouble;
        item.row.VerticalAngle = z;
        item.row.VerticalAngleStdError = kNullDouble;
        item.row.Distance = d;
        item.row.DistanceStdError = kNullDouble;
        item.row.ObservationValue1 = item.row.ObservationValue2 = item.row.ObservationValue3 = kNullDouble;
        item.row.fAdjustmentEnabled = 1;
        item.target.PointID = static_cast<std::int32_t>(target);
        item.target.InstrumentHeight = ht;
        item.target.SetupValue = kNullDouble;
        // Target 11 is the backsight of Set() and must share its second station, 2. Any other
        // target gets 3, so a second foresight in the same set needs targetStation overwritten, as
        // the tests do with 4.
        item.targetStation = target == 11 ? 2 : 3;
        return item;
    }
    // Gives the first row of the kind, or null if none was sent. It points into g_engine.created,
    // so another create call can invalidate it; fetch it again afterwards.
    const Recorded* Created(int kind) const
    {
        for (const Recorded& r : g_engine.created)
            if (r.kind == kind) return &r;
        return nullptr;
    }

    tAdjustNetwork network;
    FakePoints* points = nullptr;

private:
    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    // Declared after prompter_ because members are built in order and destroyed in reverse: the
    // scope refers to the prompter, which must exist before it and outlast it.
    CPrompterScope scope_{prompter_};
    Lookup lookup_;
    tKeltorNetworkCalls previous_;
    const tViewLookup* previousLookup_ = nullptr;
};

// The choice has two steps: the default replaces only a null error, then the result is raised to
// the minimum. So an own error of 0.001 becomes the minimum 0.002, not the default 0.003.
TEST(NetObservationErrors, OwnErrorDefaultAndMinimum)
{
    struct Case {
        double own, def, min, expected;
    } cases[] = {
        {kNullDouble, 0.003, 0.002, 0.003},  // no error of its own: the default
        {0.001, 0.003, 0.002, 0.002},        // below the minimum: the minimum
        {0.010, 0.003, 0.002, 0.010},        // large: its own
        {kNullDouble, kNullDouble, 0.02, 0.02},  // no default either: the minimum, never a null error
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(tNetObservations::ChooseError(c.own, c.def, c.min), c.expected) << c.own << " " << c.def;
}

TEST(NetObservationErrors, LevelRunsBySetupCount)
{
    // a is the default and b the minimum for a single sight; both grow with the root of twice the
    // set-ups. For 4 set-ups the factor is sqrt(8), about 2.828, giving a default of 0.00424 and a
    // minimum of 0.00283.
    const double a = 0.0015, b = 0.001, root8 = std::sqrt(8.0);
    struct Case {
        int n;
        double own, expected;
    } cases[] = {
        {0, 0.5, 0.01},  // no set-ups: 0.01 even with an error of its own
        {-1, kNullDouble, 0.01},
        {4, kNullDouble, root8 * a},
        {4, root8 * b - 1e-4, root8 * b},  // just below the minimum of four set-ups
        {4, root8 * b + 1e-4, root8 * b + 1e-4},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(tNetObservations::LevelRunError(c.n, c.own, a, b), c.expected) << c.n << " " << c.own;
}

// Throughout, 1 means the load may go on, whether the row was sent, left out or only listed, and 0
// means failure. The return value alone therefore does not show that an observation exists; the
// entry count and the link do.
TEST_F(NetObservations, LevelRunsAndAzimuthsCreatedLeftOutOrRefused)
{
    tLevelRunTbl run{};
    run.LevelRunID = 5;
    run.FromPointID = 10;
    run.ToPointID = 12;
    run.DeltaElevation = 1.234;
    run.DeltaHeightStdError = kNullDouble;
    run.NumberOfTurns = 4;
    run.VarianceComponentGroupID = 3;
    ASSERT_EQ(obs().CreateLevelRun(run, 1, 2, true), 1);
    const Recorded* r = Created(KT_KindHeightDifference);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->row.rowId, 5);
    EXPECT_EQ(r->row.stations[0], 1);
    EXPECT_EQ(r->row.stations[1], 2);
    EXPECT_DOUBLE_EQ(r->row.value, 1.234);
    EXPECT_DOUBLE_EQ(r->row.error, std::sqrt(8.0) * defaults().defaults[aokLevelRun]);
    tObservationLink link;
    ASSERT_TRUE(obs().FindLink(tRecordHandle(ttLevelRun, 5), link));
    EXPECT_EQ(link.varianceGroup, 3);
    EXPECT_EQ(link.kinds[0], okcHeightDifference);
    EXPECT_TRUE(obs().KindPresent(okcHeightDifference));
    EXPECT_EQ(obs().Has(1), 1);

    tLevelRunTbl empty = run;
    empty.LevelRunID = 6;
    empty.DeltaElevation = kNullDouble;
    EXPECT_EQ(obs().CreateLevelRun(empty, 1, 2, true), 1);  // left out, no entry
    tLevelRunTbl off = run;
    off.LevelRunID = 7;
    // A disabled row may have station 0 at both ends since nothing goes to the engine. It is
    // listed, but has no link, as checked below.
    EXPECT_EQ(obs().CreateLevelRun(off, 0, 0, false), 1);  // an entry only
    EXPECT_EQ(obs().CreateLevelRun(run, 1, 0, true), 0);   // a station missing
    // Runs 5 and 7. Neither the run without a value nor the failed call adds an entry.
    EXPECT_EQ(obs().EntryCount(), 2);
    EXPECT_FALSE(obs().FindLink(tRecordHandle(ttLevelRun, 7), link));

    tAzimuthTbl az{};
    az.AzimuthID = 8;
    az.FromPointID = 10;
    az.ToPointID = 12;
    az.Azimuth = kPi / 2;  // east
    az.AzimuthType = 0;
    az.AzimuthStandardError = kNullDouble;
    ASSERT_EQ(obs().CreateAzimuth(az, 1, 2, true), 1);
    r = Created(KT_KindAzimuth);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->row.value, 0.0, 1e-12);  // degrees counter-clockwise from east
    EXPECT_NEAR(r->row.error, 0.01, 1e-9);  // the style's default in seconds
    az.AzimuthID = 9;
    az.AzimuthType = 1;  // grid: turned geodetic between the two points
    ASSERT_EQ(obs().CreateAzimuth(az, 1, 2, true), 1);
    // The value is 90 degrees minus the azimuth, brought into 0 to 360. The turn of 0.01 radian is
    // 0.573 degrees, so 90 - 90.573 = -0.573 becomes 359.427.
    EXPECT_NEAR(g_engine.created.back().row.value, 360.0 - 0.01 * 180 / kPi, 1e-9);
    az.ToPointID = 99;  // no Point row for a grid azimuth
    EXPECT_EQ(obs().CreateAzimuth(az, 1, 2, true), 0);
    az.AzimuthType = 2;  // a geodetic azimuth needs no point row
    EXPECT_EQ(obs().CreateAzimuth(az, 1, 2, true), 1);
    az.Azimuth = kNullDouble;
    const int entries = obs().EntryCount();
    // A null azimuth is left out like a null level run: success, with the entry count unchanged.
    EXPECT_EQ(obs().CreateAzimuth(az, 1, 2, true), 1);
    EXPECT_EQ(obs().EntryCount(), entries);
}

TEST_F(NetObservations, TerrestrialSetDirectionsDistancesAndHeightDifferences)
{
    // The part of the distance error that grows with length, in parts per million; the constant
    // part, in metres, is set on the next line.
    defaults().thirds[aokEDMDistances] = 2.0;
    defaults().defaults[aokEDMDistances] = 0.003;
    tTerrestrialSet set = Set();
    set.items.push_back(Sight(21, 11, 0.0, kPi / 2, 100.0));          // to the second point: no direction
    set.items.push_back(Sight(22, 12, 1.0, kPi / 3, 1000.0));         // 60 degrees
    set.items.push_back(Sight(23, 13, 2.0, kPi / 2, kNullDouble));    // no distance: no height difference
    set.items.back().targetStation = 4;
    ASSERT_EQ(obs().CreateTerrestrialSet(set), 0u);

    std::vector<int> kinds;
    for (const Recorded& r : g_engine.created) kinds.push_back(r.kind);
    // Each sight sends its direction, then its distance, then its height difference, skipping what
    // it lacks. The first sight gives indexes 0 and 1, the second 2 to 4, the third only 5. The
    // checks below index created by this order.
    const std::vector<int> expected = {KT_KindDistance, KT_KindHeightDifference, KT_KindAngle, KT_KindDistance,
                                       KT_KindHeightDifference, KT_KindAngle};
    EXPECT_EQ(kinds, expected);

    // A level sight carries the instrument above and the target below: +1.5 - 1.2.
    const KT_TerrestrialObservation& level = g_engine.created[1].row;
    EXPECT_NEAR(level.value, 0.300, 1e-12);
    // The default angle error is in radians, so multiplying by the 100 m sight gives metres.
    EXPECT_NEAR(level.error, defaults().defaults[aokOneWayAngles] * 100.0, 1e-12);
    // At 60 degrees the angle's error spreads over D sin z.
    const KT_TerrestrialObservation& steep = g_engine.created[4].row;
    // D cos z plus instrument height minus target height: 1000 * 0.5 + 1.5 - 1.2 = 500.3.
    EXPECT_NEAR(steep.value, 1000.0 * 0.5 + 0.3, 1e-9);
    EXPECT_NEAR(steep.error, defaults().defaults[aokOneWayAngles] * 1000.0 * std::sqrt(3.0) / 2, 1e-12);
    // The distance: 2 ppm of a kilometre with 3 mm.
    EXPECT_NEAR(g_engine.created[3].row.error, std::hypot(0.002, 0.003), 1e-12);
    // The direction: the second point, the instrument, the target; the default in seconds.
    const KT_TerrestrialObservation& direction = g_engine.created[2].row;
    EXPECT_EQ(direction.stations[0], 2);
    EXPECT_EQ(direction.stations[1], 1);
    EXPECT_EQ(direction.stations[2], 3);
    EXPECT_NEAR(direction.error, 5.0, 1e-9);
    EXPECT_DOUBLE_EQ(direction.instrumentHeight, 1.5);
    EXPECT_DOUBLE_EQ(direction.targetHeight, 1.2);

    tObservationLink link;
    ASSERT_TRUE(obs().FindLink(tRecordHandle(ttTerrestrialObservation, 22), link));
    // The slots of a link are fixed: direction, distance, height difference. Sight 23, with no
    // distance, keeps okcNone in slot 1 instead of moving later kinds up.
    EXPECT_EQ(link.kinds[0], okcDirection);
    EXPECT_EQ(link.kinds[1], okcSlopeDistance);
    EXPECT_EQ(link.kinds[2], okcHeightDifference);
    ASSERT_TRUE(obs().FindLink(tRecordHandle(ttTerrestrialObservation, 23), link));
    EXPECT_EQ(link.kinds[1], okcNone);
    EXPECT_EQ(obs().EntryCount(), 3);
    tNetObservationEntry entry;
    ASSERT_TRUE(obs().GetEntry(1, entry));
    EXPECT_EQ(entry.fromPoint, 10);
    EXPECT_EQ(entry.toPoint, 12);
    EXPECT_EQ(entry.thirdPoint, 11);
}

// A backsight sighted for its azimuth only, with no position: the directions are read from the
// first foresight with a position, so that the angles between the foresights stay in the network;
// the sight to the backsight is one of them. Where the set itself measures a distance to the
// backsight, or no foresight has a position, the directions stay on the backsight.
TEST_F(NetObservations, DirectionsOfASetWhoseBacksightHasNoPosition)
{
    // The sights read 0, 30 and 95 degrees to stations 2, 3 and 4. Read from station 3 they become
    // 0 - 30 = 330 and 95 - 30 = 65; from station 4, 0 - 95 = 265 and 30 - 95 = 295. The station
    // read from comes first in each row and gets no direction itself.
    struct Case {
        const char* what;
        std::set<long> unplaced;
        double backsightDistance;
        std::vector<std::array<int, 4>> expected;  // stations, and the angle in whole degrees
    } cases[] = {
        {"backsight placed", {}, kNullDouble, {{2, 1, 3, 30}, {2, 1, 4, 95}}},
        {"backsight without a position", {11}, kNullDouble, {{3, 1, 2, 330}, {3, 1, 4, 65}}},
        {"the first foresight without one either", {11, 12}, kNullDouble, {{4, 1, 2, 265}, {4, 1, 3, 295}}},
        {"a distance to the backsight places it", {11}, 80.0, {{2, 1, 3, 30}, {2, 1, 4, 95}}},
        {"no foresight has a position", {11, 12, 13}, kNullDouble, {{2, 1, 3, 30}, {2, 1, 4, 95}}},
    };
    const double degree = kPi / 180;
    for (const Case& c : cases) {
        obs().Attach(&network);
        // Without this the angles of the previous case would be collected again below.
        g_engine.created.clear();
        points->unplaced = c.unplaced;
        tTerrestrialSet set = Set();
        set.items.push_back(Sight(51, 11, 0.0, kPi / 2, c.backsightDistance));
        set.items.push_back(Sight(52, 12, 30 * degree, kPi / 2, 40.0));
        set.items.push_back(Sight(53, 13, 95 * degree, kPi / 2, 60.0));
        set.items.back().targetStation = 4;
        ASSERT_EQ(obs().CreateTerrestrialSet(set), 0u) << c.what;
        std::vector<std::array<int, 4>> directions;
        for (const Recorded& r : g_engine.created)
            if (r.kind == KT_KindAngle)
                directions.push_back({r.row.stations[0], r.row.stations[1], r.row.stations[2],
                                      static_cast<int>(std::lround(r.row.value))});
        EXPECT_EQ(directions, c.expected) << c.what;
        // The listing keeps the set-up's own backsight.
        tNetObservationEntry entry;
        ASSERT_TRUE(obs().GetEntry(0, entry)) << c.what;
        EXPECT_EQ(entry.thirdPoint, 11) << c.what;
    }
}

TEST_F(NetObservations, VerticalAngleWithItsCorrectionsAndNoHeightDifferenceOnTheVertical)
{
    tTerrestrialSet set = Set();
    tTerrestrialSet::Item full = Sight(31, 12, kNullDouble, 1.5, 200.0);
    full.row.fObservationFlag = 1;
    full.row.ObservationValue1 = 760.0;   // mmHg
    full.row.ObservationValue2 = 293.15;  // kelvin
    full.row.ObservationValue3 = 0.13;
    set.items.push_back(full);
    set.items.push_back(Sight(32, 13, kNullDouble, 0.0, 50.0));  // straight up: no height difference
    set.items.back().targetStation = 4;
    ASSERT_EQ(obs().CreateTerrestrialSet(set), 0u);
    const Recorded* zenith = Created(KT_KindZenith);
    ASSERT_TRUE(zenith);
    // Units change on the way out: 293.15 K - 273.15 = 20 degrees Celsius, and 760 mmHg is 1013.25
    // hPa.
    EXPECT_NEAR(zenith->row.temperature, 20.0, 1e-9);
    EXPECT_NEAR(zenith->row.pressure, 1013.25, 0.1);
    EXPECT_GT(zenith->row.value, 1.5 * 180 / kPi);  // the refraction taken out raises the zenith angle
    EXPECT_LT(zenith->row.value, 1.5 * 180 / kPi + 0.01);
    // Holds for both sights: 31 went out as a zenith angle instead of a height difference, though
    // it has a distance and both heights, and 32 points along the vertical, where D sin z is 0.
    EXPECT_EQ(Created(KT_KindHeightDifference), nullptr);
    EXPECT_TRUE(obs().KindPresent(okcVerticalAngle));
}

TEST_F(NetObservations, TerrestrialSetFailures)
{
    // A missing height fails the set only while heights are adjusted, and a missing second station
    // only when there is a horizontal angle to read from it. The rows come in pairs that change
    // just that condition.
    struct Case {
        const char* what;
        double hi, ht, hz;
        int refuseKind;
        int secondStation;
        bool heightsAdjusted;
        unsigned expected;
    } cases[] = {
        {"instrument height missing", kNullDouble, 1.2, 1.0, 0, 2, true, 40282},
        {"target height missing", 1.5, kNullDouble, 1.0, 0, 2, true, 40282},
        {"heights not adjusted", kNullDouble, kNullDouble, 1.0, 0, 2, false, 0},
        {"engine refuses", 1.5, 1.2, 1.0, KT_KindDistance, 2, true, 61232},
        {"no second station for a direction", 1.5, 1.2, 1.0, 0, 0, true, 61232},
        {"no second station, no direction", 1.5, 1.2, kNullDouble, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        obs().Attach(&network);
        // Set for every case, so the refusal of one row does not carry over into the next.
        g_engine.refuseKind = c.refuseKind;
        defaults().performOneDAdjustment = c.heightsAdjusted;
        tTerrestrialSet set = Set(c.hi);
        set.secondStation = c.secondStation;
        set.items.push_back(Sight(41, 12, c.hz, kPi / 2, 10.0, c.ht));
        EXPECT_EQ(obs().CreateTerrestrialSet(set), c.expected) << c.what;
    }
    defaults().performOneDAdjustment = 1;
}

TEST_F(NetObservations, VectorsModelledFromTheirStartCoordinate)
{
    tVectorTbl vector{};
    vector.VectorID = 51;
    vector.DeltaX = 10.0;
    vector.DeltaY = -20.0;
    vector.DeltaZ = 30.0;
    vector.VarianceComponentGroupID = 4;
    vector.TransformationParameterGroupID = 6;
    tVectorQualityTbl quality{};
    quality.CovarianceXX = 1e-6;
    // One term is left null to show that it reaches the engine as 0 and not as the null marker.
    quality.CovarianceXY = kNullDouble;
    quality.CovarianceYY = 2e-6;
    quality.CovarianceZZ = 3e-6;
    tPointObsPairTbl pair{};
    pair.PointObsPairID = 61;

    ASSERT_EQ(obs().CreateGPS(vector, &quality, pair, 1, 2, 10, 12, true), 1);
    ASSERT_EQ(g_engine.models.size(), 1u);
    // Refers into the models vector, so it must not be read after the next CreateGPS, which may
    // make the vector grow.
    const KT_GPSModel& m = g_engine.models[0];
    EXPECT_EQ(m.vectorId[2], 51);
    EXPECT_EQ(m.fixed[0], 4);
    EXPECT_EQ(m.fixed[5], 2);
    EXPECT_DOUBLE_EQ(m.delta[1], -20.0);
    EXPECT_DOUBLE_EQ(m.covariance[1], 0.0);  // a null term as 0
    // The covariance goes in as the upper triangle row by row (XX, XY, XZ, YY, YZ, ZZ), so YY is
    // at index 3.
    EXPECT_DOUBLE_EQ(m.covariance[3], 2e-6);
    EXPECT_DOUBLE_EQ(m.fromXYZ[0], 10.0);
    tObservationLink link;
    ASSERT_TRUE(obs().FindLink(tRecordHandle(ttPointObsPair, 61), link));
    EXPECT_EQ(link.handles[2], link.handles[0] + 2);
    EXPECT_EQ(link.kinds[2], okcGPS);
    EXPECT_EQ(link.parameterGroup, 6);
    EXPECT_TRUE(obs().HasGPSWithGroup());

    tVectorTbl refused = vector;
    refused.VectorID = 52;
    pair.PointObsPairID = 62;
    g_engine.modelStatus = KT_StatusLeftOut;  // left out: success without an entry
    EXPECT_EQ(obs().CreateGPS(refused, &quality, pair, 1, 2, 10, 12, true), 1);
    EXPECT_FALSE(obs().FindLink(tRecordHandle(ttPointObsPair, 62), link));
    // Only pair 61 counts so far; the vector that was left out added nothing.
    EXPECT_EQ(obs().CountOfKind(0), 1);
    g_engine.modelStatus = KT_StatusBadDefinition;
    EXPECT_EQ(obs().CreateGPS(refused, &quality, pair, 1, 2, 10, 12, true), 0);
    g_engine.modelStatus = 0;
    EXPECT_EQ(obs().CreateGPS(refused, nullptr, pair, 1, 2, 10, 12, true), 0);      // no quality row
    EXPECT_EQ(obs().CreateGPS(refused, &quality, pair, 1, 2, 99, 12, true), 0);     // no start coordinate
    EXPECT_EQ(obs().CreateGPS(refused, nullptr, pair, 0, 0, 10, 12, false), 1);     // disabled: an entry only
    // The disabled pair is the second one; the three failures before it added no entry.
    EXPECT_EQ(obs().CountOfKind(0), 2);

    // A group id the project does not hold falls back to the default group.
    tTarkelSeams::Get().groupExists = [](int which, long id) { return which == 1 && id == 6; };
    obs().Attach(&network);
    ASSERT_EQ(obs().CreateGPS(vector, &quality, pair, 1, 2, 10, 12, true), 1);
    ASSERT_TRUE(obs().FindLink(tRecordHandle(ttPointObsPair, 62), link));
    EXPECT_EQ(link.varianceGroup, 0);
    EXPECT_EQ(link.parameterGroup, 6);
    // The earlier true does not survive Attach, and parameter group 6 alone does not make it true
    // again: the variance group has fallen back to 0.
    EXPECT_FALSE(obs().HasGPSWithGroup());
}

TEST_F(NetObservations, GeoidHeightsGroupsAndChanges)
{
    tObservedGeoidHeightTbl row{};
    row.ObservedGeoidHeightID = 71;
    row.PointID = 10;
    row.GeoidSeparation = 31.5;
    row.GeoidSeparationStdError = kNullDouble;
    row.fAdjustmentEnabled = 1;
    // An enabled row needs a station, so 0 fails here; the disabled row 72 further down is
    // accepted with the same 0.
    EXPECT_EQ(obs().CreateGeoidHeight(row, 0), 0);
    ASSERT_EQ(obs().CreateGeoidHeight(row, 1), 1);
    const Recorded* g = Created(KT_KindGeoidHeight);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->row.flags[0], 1);
    EXPECT_EQ(g->row.flags[1], 1);
    EXPECT_DOUBLE_EQ(g->row.error, 0.02);  // no default: the minimum
    EXPECT_EQ(obs().Has(2), 1);
    row.ObservedGeoidHeightID = 72;
    row.fAdjustmentEnabled = 0;
    EXPECT_EQ(obs().CreateGeoidHeight(row, 0), 1);
    tNetObservationEntry entry;
    // Index 1 is row 72, as the failed call at the start added no entry.
    ASSERT_TRUE(obs().GetEntry(1, entry));
    EXPECT_EQ(entry.first, tRecordHandle(ttPoint, 10));
    EXPECT_EQ(entry.second, tRecordHandle(ttObservedGeoidHeight, 72));

    tLevelRunTbl run{};
    run.LevelRunID = 5;
    run.DeltaElevation = 1.0;
    run.DeltaHeightStdError = kNullDouble;
    // NumberOfTurns is 0 here, so the run goes out with the fixed error of 0.01.
    ASSERT_EQ(obs().CreateLevelRun(run, 1, 2, true), 1);
    std::vector<std::pair<long, bool>> added;
    // Notes each assignment instead of making it; the flag tells the variance group (true) from
    // the other group.
    tTarkelSeams::Get().addObservationToGroup = [&](tAdjustNetwork&, const tObservationLink&, const tRecordHandle& h,
                                                    bool variance) { added.push_back({h.recordID, variance}); };
    obs().AssignGroups();
    // In key order (level runs before geoid rows), each to both of its groups.
    const std::vector<std::pair<long, bool>> expected = {{5, false}, {5, true}, {71, false}, {71, true}};
    EXPECT_EQ(added, expected);

    network.ClearLoadError();
    tCRUDEvent other(eAfterEdit, ttPoint, 10);
    // Point 10 is named by the geoid entries, yet editing it does not make the network stale;
    // editing level run 5, which was itself sent as an observation, does.
    obs().OnChange(&other);
    EXPECT_FALSE(network.Stale());
    tCRUDEvent edit(eAfterEdit, ttLevelRun, 5);
    obs().OnChange(&edit);
    EXPECT_TRUE(network.Stale());
}

}  // namespace net_observations_test
