// The GPS vector network: opening on the stored datum transformation, following vectors through
// the engine (against GeographicLib's CartConvert), the height mode, the start coordinate table
// and the engine's floating-point exceptions.
#include "testing/RecomputeTestProject.h"

#include "adjustment-engine/Keltor.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tNAStartCoord.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tVectorNetwork.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace vector_network_test {

using Recompute::tVectorNetwork;

// Degrees times this gives radians. tLLH holds radians here, while CartConvert and the engine's
// block work in degrees, so every crossing between them multiplies or divides by it.
constexpr double kRadian = M_PI / 180.0;

// The adjustment's answers for SetParameters: WGS-84 axes and the group given.
KT_ParameterGroupInfo gGroup;
// The whole definition is zeroed before the two axes go in, so any other field reads as zero. The
// 0 returned here and the 1 returned by FakeGroup both count as success: Store expects
// SetParameters to return 1 with them.
int FakeDatum(unsigned long, KT_DatumDefinition* d)
{
    std::memset(d->bytes, 0, sizeof d->bytes);
    keltor_layout::WriteDouble(d->bytes, keltor_layout::kSemiMajorAxis, 6378137.0);
    keltor_layout::WriteDouble(d->bytes, keltor_layout::kSemiMinorAxis, 6356752.314245179);
    return 0;
}
int FakeGroup(unsigned long, int, KT_ParameterGroupInfo* info)
{
    *info = gGroup;
    return 1;
}

// A datum transformation group with every rotation solved and the values given.
KT_ParameterGroupInfo Group(double north, double east, double up, double scale)
{
    KT_ParameterGroupInfo info{};
    const std::uint32_t solved = 0xF, other = 4;
    // The group is a raw byte array, so the bit words are copied in at their offsets, which needs
    // no alignment.
    std::memcpy(info.bytes + keltor_layout::kSolvedBits, &solved, 4);
    std::memcpy(info.bytes + keltor_layout::kOtherBits, &other, 4);
    keltor_layout::SetValue(info, keltor_layout::kRotationNorth, north);
    keltor_layout::SetValue(info, keltor_layout::kRotationEast, east);
    keltor_layout::SetValue(info, keltor_layout::kRotationUp, up);
    keltor_layout::SetValue(info, keltor_layout::kScale, scale);
    return info;
}

// Runs GeographicLib's command line tool as an independent reference. Without options it turns
// latitude, longitude (degrees) and height into geocentric metres; "-r" reverses that, and "-l"
// with an origin uses local east, north, up axes instead. If the pipe can't be opened or three
// numbers can't be read, the result is all zeros.
std::array<double, 3> CartConvert(const std::string& options, double a, double b, double c)
{
    char command[512];
    std::snprintf(command, sizeof command, "echo %.12f %.12f %.6f | CartConvert %s", a, b, c, options.c_str());
    std::array<double, 3> out{};
    if (FILE* p = popen(command, "r")) {
        if (std::fscanf(p, "%lf %lf %lf", &out[0], &out[1], &out[2]) != 3) out = {};
        pclose(p);
    }
    return out;
}

// What the fake engine was handed, and what it answers.
KT_VectorBlock gSeen;
// Copies the block before writing the results, so gSeen shows the input as the engine got it. The
// result angles are in degrees.
int FakeFollow(int, int, KT_VectorBlock* block)
{
    gSeen = *block;
    block->resultLatitude = 47.31;
    block->resultLongitude = 8.52;
    block->resultHeight = 123.456;
    // Volatile keeps the compiler from folding the division away, so the flag is really raised at
    // run time.
    volatile double zero = 0.0;
    volatile double x = 1.0 / zero;  // raises the division-by-zero flag inside the engine
    (void)x;
    return 0;
}

class VectorNetwork : public ::testing::Test {
protected:
    VectorNetwork() { previous = tNetworkTransformation::SetKeltorCalls({FakeDatum, FakeGroup}); }
    // Both call tables are global, so the real ones go back after each test; engine was captured
    // before a test body could install a fake.
    ~VectorNetwork() override
    {
        Recompute::ResetNetworkState();
        SetKeltorNetworkCalls(engine);
        tNetworkTransformation::SetKeltorCalls(previous);
    }
    // gGroup must be set first, because SetParameters reads it through FakeGroup. A failed ASSERT
    // here leaves only Store, not the calling test.
    void Store(const KT_ParameterGroupInfo& group)
    {
        gGroup = group;
        ASSERT_EQ(tNetworkTransformation::SetParameters(7), 1);
    }

    RecomputeTestProject project;
    tKeltorCalls previous;
    tKeltorNetworkCalls engine = KeltorNetworkCalls();
};

TEST_F(VectorNetwork, WithoutStoredParametersNoWrapperIsKept)
{
    tVectorNetwork network;
    EXPECT_EQ(network.Open(), 0);
    EXPECT_EQ(network.Handle(), 0);
    // A failed open must leave the shared pointer null; once a group is stored, the same call
    // creates the network.
    EXPECT_EQ(Recompute::NetworkState().OpenVectorNetwork(), 0);
    EXPECT_EQ(Recompute::NetworkState().vectorNetwork, nullptr);

    Store(Group(0, 0, 0, 1.0));
    EXPECT_EQ(Recompute::NetworkState().OpenVectorNetwork(), 1);
    ASSERT_NE(Recompute::NetworkState().vectorNetwork, nullptr);
    EXPECT_NE(Recompute::NetworkState().vectorNetwork->Handle(), 0);
    EXPECT_EQ(Recompute::NetworkState().vectorNetwork->Block().one, 1);
    EXPECT_EQ(Recompute::NetworkState().vectorNetwork->HeightMode(), 0);
}

TEST_F(VectorNetwork, FollowedVectorsEndWhereTheGeocentricSumPutsThem)
{
    const double lat = 47.3, lon = 8.5, h = 410.0;
    const auto start = CartConvert("", lat, lon, h);
    char local[80];
    std::snprintf(local, sizeof local, "-l %.6f %.6f %.3f", lat, lon, h);
    // 3 km east and 4 km north of the start.
    const auto geo = CartConvert(std::string(local) + " -r", 3000, 4000, 0);
    const auto xyz = CartConvert("", geo[0], geo[1], geo[2]);
    const double dx = xyz[0] - start[0], dy = xyz[1] - start[1], dz = xyz[2] - start[2];

    struct Case {
        const char* what;
        double up;
        // Expected change of azimuth, clockwise from north. A positive rotation about up turns the
        // vector anticlockwise, so 10 seconds lowers the azimuth of 36.8699 degrees to about
        // 36.8671.
        double turn;  // arc seconds
    } cases[] = {{"no rotation, scale 1", 0.0, 0.0}, {"10 seconds about up", 10.0, -10.0}};
    for (const Case& c : cases) {
        // Drops the network state of the previous case before another group is stored.
        Recompute::ResetNetworkState();
        Store(Group(0, 0, c.up, 1.0));
        tVectorNetwork network;
        ASSERT_EQ(network.Open(), 1) << c.what;
        tLLH end;
        ASSERT_EQ(network.FollowGPSVector(tECEF(start[0], start[1], start[2]), 0, dx, dy, dz, end), 1) << c.what;
        const auto enu = CartConvert(local, end.Latitude() / kRadian, end.Longitude() / kRadian, end.Height());
        // The tolerance of 0.01 arc seconds is about 0.25 mm sideways at 5 km.
        EXPECT_NEAR(std::atan2(enu[0], enu[1]), std::atan2(3000.0, 4000.0) + c.turn / 3600.0 * kRadian, 0.01 / 3600.0 * kRadian)
            << c.what;
        // Only the unrotated vector ends at start plus (dx, dy, dz), so only then can the position
        // be compared with xyz directly.
        if (c.up == 0) {
            const auto expected = CartConvert("-r", xyz[0], xyz[1], xyz[2]);
            EXPECT_NEAR(enu[0], 3000.0, 1e-4);
            EXPECT_NEAR(enu[1], 4000.0, 1e-4);
            EXPECT_NEAR(end.Height(), expected[2], 1e-4);
        }
    }
}

TEST_F(VectorNetwork, TheEnginesHeightWithTheHeightModeOffAndTheStartTable)
{
    Store(Group(0, 0, 0, 1.0));
    tKeltorNetworkCalls fake = engine;
    fake.FollowGPSVector = FakeFollow;
    SetKeltorNetworkCalls(fake);
    const auto start = CartConvert("", 47.3, 8.5, 410.0);
    const tECEF given(start[0], start[1], start[2]);
    const long point = project.AddPoint("S");
    {
        // The table object is gone before the network opens, yet its entry must still be found by
        // the later call for this point.
        tNAStartCoord table;
        table.Add(point, tLLH(47.0 * kRadian, 8.0 * kRadian, 300.0));
    }

    tVectorNetwork network;
    ASSERT_EQ(network.Open(), 1);
    // Flags raised by earlier arithmetic would otherwise be counted against the call under test.
    std::feclearexcept(FE_ALL_EXCEPT);
    tLLH end;
    // Only point has a table entry, so point + 1 starts from the given coordinate, passed on
    // unchanged.
    ASSERT_EQ(network.FollowGPSVector(given, point + 1, 10, 20, 30, end), 1);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO), 0);
    // Exact equality is meant: with the height mode off, the engine's height passes through
    // without arithmetic.
    EXPECT_EQ(end.Height(), 123.456);
    EXPECT_NEAR(end.Latitude(), 47.31 * kRadian, 1e-15);
    EXPECT_EQ(gSeen.startX, start[0]);
    EXPECT_EQ(gSeen.vectorZ, 30);
    EXPECT_NEAR(gSeen.startLatitude, 47.3, 1e-9);
    EXPECT_NEAR(gSeen.startHeight, 410.0, 1e-4);

    // The table's entry moves the start itself, not the start latitude.
    ASSERT_EQ(network.FollowGPSVector(given, point, 10, 20, 30, end), 1);
    const auto entry = CartConvert("", 47.0, 8.0, 300.0);
    EXPECT_NEAR(gSeen.startX, entry[0], 1e-3);
    EXPECT_NEAR(gSeen.startZ, entry[2], 1e-3);
    EXPECT_NEAR(gSeen.startLatitude, 47.3, 1e-9);

    // An engine that cannot follow leaves the end alone.
    fake.FollowGPSVector = [](int, int, KT_VectorBlock*) { return 5; };
    // The network is already open, so it must pick up the replaced call at the time of use. Any
    // end left over from the call above would hide a write, hence the fresh value set next.
    SetKeltorNetworkCalls(fake);
    end = tLLH(1, 2, 3);
    EXPECT_EQ(network.FollowGPSVector(given, point, 10, 20, 30, end), 0);
    EXPECT_EQ(end, tLLH(1, 2, 3));
}

TEST_F(VectorNetwork, WithTheHeightModeOnTheEllipsoidalHeightIsTurnedLocal)
{
    Store(Group(0, 0, 0, 1.0));
    // With this setting at 1, HeightMode reports 1 below; the first test, which does not set it,
    // sees 0.
    ASSERT_EQ(tProjCfg::Put(tString("Adjustment"), tString("Thumping Done"), 1), 1);
    tKeltorNetworkCalls fake = engine;
    fake.FollowGPSVector = FakeFollow;
    SetKeltorNetworkCalls(fake);
    tVectorNetwork network;
    ASSERT_EQ(network.Open(), 1);
    EXPECT_EQ(network.HeightMode(), 1);
    const auto start = CartConvert("", 47.3, 8.5, 410.0);
    tLLH end;
    ASSERT_EQ(network.FollowGPSVector(tECEF(start[0], start[1], start[2]), 0, 1, 2, 3, end), 1);
    // The mode affects the returned height only: the engine is still given the start's ellipsoidal
    // height.
    EXPECT_NEAR(gSeen.startHeight, 410.0, 1e-4);
    // The project's local datum is WGS-84: the local height that gives the engine's height is it.
    tTolvarWorldCoord world(-1);
    world.AsLocalLLH(end, kNullDouble);
    EXPECT_NEAR(world.AsWGS().Height(), 123.456, 1e-7);
}

}  // namespace vector_network_test
