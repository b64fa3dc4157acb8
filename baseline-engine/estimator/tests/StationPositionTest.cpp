/*
 * Converts sexagesimal latitude, longitude and height to an earth-centred position and compares it
 * with the CartConvert tool to a millimetre in each axis. Positions beyond a pole and null
 * pointers must return -1, and for the pole cases the output stays at zero. The last loop goes
 * through position_from_dms instead, to tie quality classes to their sigmas.
 */
#include "baseline-engine/estimator/mcdbqry.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace station_position_test {

TEST(StationPosition, EarthCentredOnWgs84WithTheClassSigmaAndNoPositionBeyondThePole)
{
    struct Case {
        DmsAngle lat, lon;
        double height;
        const char* geodetic;  // CartConvert input, degrees
    };
    // The sign may sit on whichever field is the first non-zero one: 0 degrees -30 minutes is
    // -0.5, and -70 degrees 15 minutes is -70.25, not -69.75.
    const Case cases[] = {
        {{52, 22, 43.125}, {4, 53, 21.5}, 42.0, "52.37864583333333 4.889305555555556 42"},
        {{0, -30, 0}, {-70, 15, 0}, -12.5, "-0.5 -70.25 -12.5"},
        {{90, 0, 0}, {0, 0, 0}, 0, "90 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geodetic);
        StationPosition p{};
        ASSERT_EQ(mcdbqry_station_position(&p, &c.lat, &c.lon, c.height, 200), 0);
        std::istringstream xyz(
            suite_testing::CommandOutput(std::string("echo '") + c.geodetic + "' | /usr/bin/CartConvert -p 6 2>/dev/null"));
        // Without output from the tool the extraction fails and the test stops here, before any
        // comparison.
        double x = 0, y = 0, z = 0;
        ASSERT_TRUE(xyz >> x >> y >> z);
        EXPECT_NEAR(p.x, x, 1e-3);
        EXPECT_NEAR(p.y, y, 1e-3);
        EXPECT_NEAR(p.z, z, 1e-3);
        EXPECT_EQ(p.qualityClass, 200);
        EXPECT_EQ(p.sigma, 1.0);
        EXPECT_EQ(p.time.week, 0);
        EXPECT_EQ(p.flag, 0);
    }

    // One second beyond either pole: refused, and no class is set.
    for (const DmsAngle lat : {DmsAngle{90, 0, 1}, DmsAngle{-90, 0, 1}, DmsAngle{0, -5400, 1}}) {
        StationPosition p{};
        const DmsAngle lon{10, 0, 0};
        EXPECT_EQ(mcdbqry_station_position(&p, &lat, &lon, 0, 240), -1);
        EXPECT_EQ(p.qualityClass, 0);
        EXPECT_EQ(p.x, 0);
    }
    StationPosition p{};
    const DmsAngle a{1, 0, 0};
    EXPECT_EQ(mcdbqry_station_position(nullptr, &a, &a, 0, 240), -1);
    EXPECT_EQ(mcdbqry_station_position(&p, nullptr, &a, 0, 240), -1);
    EXPECT_EQ(mcdbqry_station_position(&p, &a, nullptr, 0, 240), -1);

    // Classes and their sigmas.
    for (const auto& [cls, sigma] : {std::pair{240, 0.001}, {160, 2.0}, {120, 1000.0}, {126, 10.0}}) {
        ASSERT_EQ(position_from_dms(&p, 10, 0, 0, 20, 0, 0, 0, static_cast<std::int16_t>(cls)), 0);
        EXPECT_EQ(p.sigma, sigma) << cls;
    }
}

}  // namespace station_position_test
