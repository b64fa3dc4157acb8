// The transverse Mercator kind: its instance pool and block, and the meridian arc routines.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_projection.h"
#include "geodesy/engine/tests/EngineTestUtil.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

using namespace enginetest;

namespace {

class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

} // namespace

TEST_F(ProjectionTest, InstancePoolAndBlock)
{
    projection_functions tm;
    ASSERT_TRUE(geo_projection_table(14, &tm));
    EXPECT_EQ(tm.kind(), 14);
    EXPECT_EQ(tm.param_count(), 5);
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    Bytes head = projectionHead(0.5, 0.2, 10, 20, 0.9999);
    for (int i = 0; i < 5; ++i) {
        geo_block b;
        b.data = head.data();
        b.size = head.size();
        ASSERT_EQ(tm.open(s, &b), i);
        EXPECT_EQ(b.pos, 50u);
    }
    geo_block b;
    b.data = head.data();
    b.size = head.size();
    EXPECT_EQ(tm.open(s, &b), -1901);
    EXPECT_EQ(tm.close(2), 0);
    EXPECT_EQ(tm.close(2), -1904);
    EXPECT_EQ(tm.close(-1), -1902);
    EXPECT_EQ(tm.close(5), -1902);
    EXPECT_EQ(tm.param_address(0, 5), nullptr);
    EXPECT_EQ(*static_cast<double*>(tm.param_address(0, 4)), 0.9999);
    std::uint8_t out[50];
    std::memset(out, 0xAB, sizeof out);
    ASSERT_EQ(tm.write_params(0, out, 1), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 40), std::vector<std::uint8_t>(head.b.begin(), head.b.begin() + 40));
    for (int i = 40; i < 50; ++i)
        EXPECT_EQ(out[i], 0) << "no fixed earth radius";
    EXPECT_EQ(tm.write_params(2, out, 1), -1904);
}

// A block whose head gives a fixed earth radius feeds the combined scale factor.
TEST_F(ProjectionTest, FixedEarthRadiusFromTheBlockHead)
{
    const std::int16_t s = openTmSlot(0, 0, 1.0);
    std::vector<std::uint8_t> csib(geo_csib_size(s, 1));
    ASSERT_EQ(geo_write_csib(s, csib.data(), 1), 0);
    // The projection block follows its kind byte and two empty texts.
    const std::size_t kindAt = 8 + 8 + 6 + 24 + 2 + 6 + 16;
    ASSERT_EQ(csib[kindAt], 14);
    csib[kindAt + 3 + 40] = 1;
    const double radius = 6400000;
    std::memcpy(&csib[kindAt + 3 + 41], &radius, 8);
    const std::int16_t copy = geo_read_csib(csib.data(), csib.size());
    ASSERT_GE(copy, 0);
    geo_position p = geo(0, 0, 6400);
    double k = 0;
    ASSERT_EQ(geo_combined_scale_factor(copy, &p, &k), 0);
    EXPECT_NEAR(k, 1.0 / 1.001, 1e-15);
}

TEST_F(ProjectionTest, TransverseMercatorOnTheCentralMeridian)
{
    const std::int16_t s = openTmSlot(30, 12, 0.9996);
    const GeographicLib::Geodesic geod(kWgsA, kWgsF);
    const struct {
        double lat, arcSign;
    } cases[] = {{30, 0}, {31, 1}, {29, -1}, {-10, -1}, {75, 1}};
    for (const auto& c : cases) {
        geo_position p = geo(c.lat, 12);
        grid_position g;
        ASSERT_EQ(geo_to_grid(s, &p, &g), 0);
        double arc = 0;
        geod.Inverse(30, 12, c.lat, 12, arc);
        EXPECT_EQ(g.east, 0);
        EXPECT_NEAR(g.north, c.arcSign * 0.9996 * arc, 1e-6) << c.lat;
        geo_position back;
        ASSERT_EQ(geo_to_geographic(s, &g, &back), 0);
        EXPECT_NEAR(back.latitude, p.latitude, 1e-14);
    }
    // A longitude given a full turn east is the same meridian and maps to the same point.
    geo_position turned = geo(40, 13 + 360), straight = geo(40, 13);
    grid_position a, b;
    ASSERT_EQ(geo_to_grid(s, &turned, &a), 0);
    ASSERT_EQ(geo_to_grid(s, &straight, &b), 0);
    EXPECT_NEAR(a.east, b.east, 1e-6);
    EXPECT_NEAR(a.north, b.north, 1e-6);
}

TEST(MeridianArc, Distances)
{
    const GeographicLib::Geodesic geod(kWgsA, kWgsF);
    double quarter;
    geod.Inverse(0, 0, 90, 0, quarter);
    EXPECT_NEAR(geo_meridian_distance(kWgsA, kWgsB, 0, 90, 5), quarter, 1e-6);
    EXPECT_NEAR(geo_meridian_distance(kWgsA, kWgsB, 10, -10, 5), 2 * geo_meridian_distance(kWgsA, kWgsB, 0, 10, 5), 1e-6);
    EXPECT_EQ(geo_meridian_distance(kWgsA, kWgsB, 33, 33, 5), 0);
}

TEST(EllipsoidGeometry, CartesianAndInverseProblemSpecialCases)
{
    geo_position p;
    ASSERT_EQ(geo_cartesian_to_geodetic(kWgsA, kWgsB, kWgsA, 0, 0, &p), 0);
    EXPECT_NEAR(p.latitude, 0, 1e-15);
    EXPECT_EQ(p.longitude, 0);
    EXPECT_NEAR(p.height, 0, 1e-9);
    ASSERT_EQ(geo_cartesian_to_geodetic(kWgsA, kWgsB, 0, 0, kWgsB + 100, &p), 0);
    EXPECT_EQ(p.longitude, 0);
    EXPECT_NEAR(p.latitude, M_PI / 2, 1e-15);
    EXPECT_NEAR(p.height, 100, 1e-8);

    geo_position noHeight = geo(10, 10, 5, false);
    double x = -1, y = -1, z = -1;
    EXPECT_EQ(geo_geodetic_to_cartesian(kWgsA, kWgsB, &noHeight, &x, &y, &z), GEO_ERR_CARTESIAN_HEIGHT);
    EXPECT_EQ(x, -1);

    double d, a12, a21;
    geo_inverse_rudoe(0, 10, 0, 11, kWgsA, kWgsB, &d, &a12, &a21);
    EXPECT_EQ(a12, M_PI / 2);
    EXPECT_EQ(a21, 3 * M_PI / 2);
    EXPECT_NEAR(d, kWgsA * M_PI / 180, 1e-9);
    geo_inverse_rudoe(30, -180, 30, 180, kWgsA, kWgsB, &d, &a12, &a21);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(a12, 0);
    geo_inverse_rudoe(90, 0, 40, 75, kWgsA, kWgsB, &d, &a12, &a21);
    EXPECT_EQ(a12, M_PI);
    EXPECT_EQ(a21, 0);
    // Rudoe's series stops at e0^6: a fraction of a millimetre over 5500 km.
    EXPECT_NEAR(d, geo_meridian_distance(kWgsA, kWgsB, 90, 40, 5), 1e-3);

    EXPECT_EQ(geo_azimuth_of(0, 0), 0);
    EXPECT_EQ(geo_azimuth_of(-1, 0), 3 * M_PI / 2);
    EXPECT_NEAR(geo_azimuth_of(-1, 1), 7 * M_PI / 4, 1e-15);
    EXPECT_EQ(geo_copy_sign(0, -1), 0);
    EXPECT_EQ(geo_copy_sign(2, -0.5), -2);
    EXPECT_NEAR(geo_atanh(0.5), std::atanh(0.5), 1e-15);
}
