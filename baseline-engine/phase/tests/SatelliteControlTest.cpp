// Satellite use and health flags, the elevation mask and horizon masks.
#include "baseline-engine/phase/ph_svctl.h"

#include <gtest/gtest.h>

namespace satellite_control_test {

// Exercises the satellite flags, the elevation mask and the per-file horizon masks, which the
// functions under test keep as shared state. Each test therefore starts with a fresh creation and
// ends with a reset. The tests set values through the public calls and read them back, mostly at
// the edges of the accepted ranges.
class SatelliteControlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ph_svctl_create(), 0); }
    void TearDown() override { ph_svctl_reset_state(); }
};

TEST_F(SatelliteControlTest, FlagsStartOnAndRefuseSatellitesOutsideTheRange)
{
    for (std::int16_t sv = 1; sv <= 32; ++sv) {
        EXPECT_EQ(ph_sv_used(sv), 1) << sv;
        EXPECT_EQ(ph_sv_healthy(sv), 1) << sv;
    }
    // The numbers just outside 1 to 32: setting is ignored, and reading gives 0 for both flags.
    for (std::int16_t sv : {0, 33}) {
        ph_sv_set_used(sv, 0);
        ph_sv_set_unhealthy(sv);
        EXPECT_EQ(ph_sv_used(sv), 0);
        EXPECT_EQ(ph_sv_healthy(sv), 0);
    }
    EXPECT_EQ(ph_svctl()->sv[0].used, 1);  // the refused calls touched nothing

    // 40 is out of range and is passed over, which leaves 3 and 7 in use.
    const std::int16_t only[] = {3, 7, 40};
    ph_sv_use_only(only, 3);
    for (std::int16_t sv = 1; sv <= 32; ++sv) EXPECT_EQ(ph_sv_used(sv), sv == 3 || sv == 7 ? 1 : 0) << sv;
    ph_sv_set_unhealthy(5);
    EXPECT_EQ(ph_sv_healthy(5), 0);
    ph_sv_healthy_all();
    ph_sv_use_all();
    EXPECT_EQ(ph_sv_healthy(5), 1);
    EXPECT_EQ(ph_sv_used(9), 1);

    // Without the state the queries give 0, not the initial 1.
    ph_svctl_destroy();
    EXPECT_EQ(ph_sv_used(3), 0);
    EXPECT_EQ(ph_sv_healthy(3), 0);
}

TEST_F(SatelliteControlTest, ElevationMaskKeepsTheOldValueOutsideZeroToNinety)
{
    // The order matters: 90.5 and -1 are refused and leave the 90 set by the case before them.
    const struct {
        float given;
        float kept;
    } cases[] = {{15.0f, 15.0f}, {90.0f, 90.0f}, {90.5f, 90.0f}, {-1.0f, 90.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        ph_set_elevation_mask(c.given);
        EXPECT_EQ(ph_elevation_mask(), c.kept) << c.given;
    }
}

TEST_F(SatelliteControlTest, HorizonInterpolatesBetweenSortedPointsAndReusesTheBracket)
{
    // Given out of order: the mask sorts them by azimuth.
    const HorizonPoint points[] = {{180, 10}, {0, 10}, {90, 20}};
    ASSERT_EQ(ph_horizon_mask_set(12, points, 3), 0);
    const HorizonMask* mask = ph_horizon_mask_find(12);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->points[0].azimuth, 0);
    EXPECT_EQ(mask->points[2].azimuth, 180);

    HorizonCursor* cursor = ph_horizon_cursor_create(12);
    // At 45 the limit is midway between 10 and 20, so 15 passes and 14 does not. At 46 it is 15.1,
    // yet 15 passes: the fraction doesn't count. Past the last point even -5 passes.
    const struct {
        std::int16_t azimuth, elevation;
        int above;
    } cases[] = {{45, 15, 1}, {45, 14, 0}, {46, 15, 1}, {135, 14, 0}, {135, 15, 1}, {200, -5, 1}, {90, 20, 1}, {0, 9, 0}};
    for (const auto& c : cases) EXPECT_EQ(ph_above_horizon(cursor, c.azimuth, c.elevation), c.above) << c.azimuth << "/" << c.elevation;
    ph_horizon_cursor_free(cursor);

    HorizonCursor* open = ph_horizon_cursor_create(99);
    EXPECT_EQ(ph_above_horizon(open, 45, -10), 1);
    ph_horizon_cursor_free(open);
    EXPECT_EQ(ph_horizon_mask_set(13, nullptr, 2), -1);
    EXPECT_EQ(ph_horizon_mask_set(13, points, 0), -1);
}

TEST_F(SatelliteControlTest, MasksAreOnePerFileNewestFirst)
{
    const HorizonPoint low[] = {{0, 5}, {360, 5}};
    const HorizonPoint high[] = {{0, 30}, {360, 30}};
    ASSERT_EQ(ph_horizon_mask_set(1, low, 2), 0);
    ASSERT_EQ(ph_horizon_mask_set(2, low, 2), 0);
    ASSERT_EQ(ph_horizon_mask_set(1, high, 2), 0);
    // Setting file 1 again replaced its mask; after the removal below no older one may turn up.
    EXPECT_EQ(ph_horizon_mask_find(1)->points[0].elevation, 30);
    ph_horizon_mask_remove(1);  // the head of the list
    EXPECT_EQ(ph_horizon_mask_find(1), nullptr);
    ASSERT_NE(ph_horizon_mask_find(2), nullptr);
    EXPECT_EQ(ph_horizon_mask_find(2)->next, nullptr);
}

}  // namespace satellite_control_test
