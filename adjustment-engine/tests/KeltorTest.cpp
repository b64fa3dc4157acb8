// The engine's empty network: opening on a datum definition, following a vector (against
// GeographicLib's CartConvert), the datum transformation's rotations and scale, closing.
#include "adjustment-engine/Keltor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace keltor_test {

// Semi-axes in metres of the WGS84 ellipsoid, which CartConvert also uses by default, so both
// sides of a comparison compute on the same figure.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245179;

KT_DatumDefinition Wgs84()
{
    KT_DatumDefinition d{};
    std::snprintf(reinterpret_cast<char*>(d.bytes), 64, "ADJUST");
    keltor_layout::WriteDouble(d.bytes, keltor_layout::kSemiMajorAxis, kA);
    keltor_layout::WriteDouble(d.bytes, keltor_layout::kSemiMinorAxis, kB);
    return d;
}

// Three numbers from CartConvert with the given options for the given three.
std::array<double, 3> CartConvert(const std::string& options, double a, double b, double c)
{
    // CartConvert reads its three numbers from standard input. Angles go out with 12 decimals, far
    // finer than the 1e-9 degree tolerance of the tests.
    char command[512];
    std::snprintf(command, sizeof command, "echo %.12f %.12f %.6f | CartConvert %s", a, b, c, options.c_str());
    std::array<double, 3> out{};
    FILE* p = popen(command, "r");
    if (!p) return out;
    // Fewer than three numbers, like a pipe that does not open, gives three zeros, so a machine
    // without CartConvert shows failed comparisons and not a skipped test.
    if (std::fscanf(p, "%lf %lf %lf", &out[0], &out[1], &out[2]) != 3) out = {};
    pclose(p);
    return out;
}

KT_VectorBlock Block(double lat, double lon, double h, double dx, double dy, double dz)
{
    KT_VectorBlock b{};
    b.one = 1;
    b.startLatitude = lat;
    b.startLongitude = lon;
    b.startHeight = h;
    b.vectorX = dx;
    b.vectorY = dy;
    b.vectorZ = dz;
    // The parameters not written here stay zero, so the block describes the plain vector, neither
    // turned nor stretched, until a test overwrites one of them.
    keltor_layout::SetValue(b.parameters, keltor_layout::kScale, 1.0);
    return b;
}

class Keltor : public ::testing::Test {
protected:
    Keltor()
    {
        KT_DatumDefinition d = Wgs84();
        // A constructor cannot use the ASSERT macros, because they return from the function. After
        // a failure here the test body therefore still runs, with whatever handle it has.
        EXPECT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &handle, ""), 0);
        EXPECT_NE(handle, 0);
    }
    ~Keltor() override { KT_CloseNetwork(handle, 0); }
    int handle = 0;
};

TEST_F(Keltor, AFollowedVectorEndsWhereTheGeocentricSumPutsIt)
{
    struct Case {
        double lat, lon, h, dx, dy, dz;
    } cases[] = {{47.3, 8.5, 410.0, 1200.5, -3400.25, 800.75}, {-33.9, 151.2, 20.0, -15000, 9000, 25000}, {0.1, -0.2, 0, 5, 5, 5}};
    for (const Case& c : cases) {
        KT_VectorBlock b = Block(c.lat, c.lon, c.h, c.dx, c.dy, c.dz);
        ASSERT_EQ(KT_FollowGPSVector(handle, 1, &b), 0);
        const auto start = CartConvert("", c.lat, c.lon, c.h);
        // The expected end is built without the engine: start to geocentric, add the vector, and
        // -r converts the sum back to latitude, longitude and height.
        const auto end = CartConvert("-r", start[0] + c.dx, start[1] + c.dy, start[2] + c.dz);
        // 0.1 mm, in degrees of latitude and longitude at most about 1e-9.
        EXPECT_NEAR(b.resultLatitude, end[0], 1e-9) << c.lat;
        EXPECT_NEAR(b.resultLongitude, end[1], 1e-9) << c.lat;
        EXPECT_NEAR(b.resultHeight, end[2], 1e-4) << c.lat;
    }
}

TEST_F(Keltor, RotationsAndScaleOfTheDatumTransformation)
{
    const double lat = 47.3, lon = 8.5, h = 410.0;
    // A vector 3 km east, 4 km north of the start, in geocentric components.
    const auto start = CartConvert("", lat, lon, h);
    char local[64];
    std::snprintf(local, sizeof local, "-l %.6f %.6f %.3f -r", lat, lon, h);
    // With -l the tool works in east, north, up about the given origin, and -r goes from there to
    // geodetic. East 3000 and north 4000 make a vector of exactly 5000 m.
    const auto geo = CartConvert(local, 3000, 4000, 0);
    const auto xyz = CartConvert("", geo[0], geo[1], geo[2]);
    const double dx = xyz[0] - start[0], dy = xyz[1] - start[1], dz = xyz[2] - start[2];
    // The same buffer now loses the -r, so from here on the tool turns a geodetic end point into
    // east, north, up.
    std::snprintf(local, sizeof local, "-l %.6f %.6f %.3f", lat, lon, h);

    struct Case {
        const char* what;
        int axis;
        double value;
        double turn;   // expected change of the azimuth, arc seconds
        double scale;  // expected length factor
    } cases[] = {
        {"10 seconds about up", keltor_layout::kRotationUp, 10.0, -10.0, 1.0},
        {"scale 1.0001", keltor_layout::kScale, 1.0001, 0.0, 1.0001},
        {"scale 0 counts as 1", keltor_layout::kScale, 0.0, 0.0, 1.0},
        {"null scale counts as 1", keltor_layout::kScale, 1e308, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        KT_VectorBlock b = Block(lat, lon, h, dx, dy, dz);
        // Overwrites the scale of 1 that Block stored in the scale rows; the rotation row keeps
        // it.
        keltor_layout::SetValue(b.parameters, c.axis, c.value);
        ASSERT_EQ(KT_FollowGPSVector(handle, 1, &b), 0);
        const auto enu = CartConvert(local, b.resultLatitude, b.resultLongitude, b.resultHeight);
        // East before north gives the azimuth clockwise from north, about 36.87 degrees here. The
        // row with 10 seconds about up expects it 10 seconds smaller, an anticlockwise turn.
        const double azimuth = std::atan2(enu[0], enu[1]);
        const double expected = std::atan2(3000.0, 4000.0) + c.turn / 3600.0 * M_PI / 180.0;
        // A hundredth of an arc second is about 0.24 mm across at 5 km. The length is checked to
        // 0.1 mm; scale 1.0001 must give 5000.5 m.
        EXPECT_NEAR(azimuth, expected, 0.01 / 3600.0 * M_PI / 180.0) << c.what;
        EXPECT_NEAR(std::hypot(enu[0], enu[1], enu[2]), 5000.0 * c.scale, 1e-4) << c.what;
    }
}

TEST(KeltorNetwork, OpenNeedsAnEllipsoidAndCloseForgetsTheHandle)
{
    KT_DatumDefinition bad{};
    int handle = 0;
    EXPECT_NE(KT_OpenEmptyNetwork(0, "", nullptr, &bad, &handle, ""), 0);
    EXPECT_EQ(handle, 0);
    // A valid minor axis does not rescue a major axis of 1e308, the value the scale rows above
    // treat as null.
    keltor_layout::WriteDouble(bad.bytes, keltor_layout::kSemiMajorAxis, 1e308);
    keltor_layout::WriteDouble(bad.bytes, keltor_layout::kSemiMinorAxis, kB);
    EXPECT_NE(KT_OpenEmptyNetwork(0, "", nullptr, &bad, &handle, ""), 0);

    KT_DatumDefinition d = Wgs84();
    ASSERT_EQ(KT_OpenEmptyNetwork(0, "", nullptr, &d, &handle, ""), 0);
    KT_VectorBlock b = Block(10, 10, 0, 1, 1, 1);
    EXPECT_EQ(KT_FollowGPSVector(handle, 1, &b), 0);
    EXPECT_EQ(KT_CloseNetwork(handle, 0), 0);
    // The call before closing stored a latitude near 10. The marker 99 shows that the refused call
    // leaves the caller's block unwritten.
    b.resultLatitude = 99;
    EXPECT_NE(KT_FollowGPSVector(handle, 1, &b), 0);
    EXPECT_EQ(b.resultLatitude, 99);
}

TEST(KeltorNetwork, TheCallTableCanBeReplaced)
{
    tKeltorNetworkCalls fake;
    fake.CloseNetwork = [](int, int) { return 42; };
    // The table is shared by the whole process, so the earlier one is kept and put back; otherwise
    // later tests would close their networks through the fake.
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(fake);
    EXPECT_EQ(KeltorNetworkCalls().CloseNetwork(1, 0), 42);
    SetKeltorNetworkCalls(previous);
    EXPECT_EQ(KeltorNetworkCalls().CloseNetwork, &KT_CloseNetwork);
}

}  // namespace keltor_test
