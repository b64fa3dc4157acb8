// The rotation of an earth-centred difference into north, east and up, against GeographicLib's
// CartConvert: the local cartesian coordinates (-l) of the end of the difference, at the start.
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "survey/rawgps/ECEFDifferenceToLocal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace ecef_to_local_test {

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

struct Case {
    double latDeg, lonDeg, height;  // the start, on WGS-84
    double dX, dY, dZ;
};

TEST(ECEFDifferenceToLocal, AgreesWithCartConvertLocalCartesian)
{
    const Case cases[] = {
        {47.5, 8.25, 420.0, 1200.5, -830.25, 310.0},
        {-33.9, 151.2, 35.0, -25.0, 40.0, -12.5},
        {0.0, 0.0, 0.0, 0.0, 100.0, 0.0},
        {89.0, -120.0, 2500.0, 5000.0, 5000.0, -5.0},
        {-12.0, -77.0, 150.0, 0.003, -0.002, 0.001},
    };
    for (const Case& c : cases) {
        char start[128];
        std::snprintf(start, sizeof start, "%.12f %.12f %.6f", c.latDeg, c.lonDeg, c.height);
        std::istringstream xyz(Shell(std::string("echo '") + start + "' | CartConvert -p 9"));
        double x = 0, y = 0, z = 0;
        ASSERT_TRUE(xyz >> x >> y >> z) << "CartConvert is missing (Debian geographiclib-tools)";
        char end[160];
        std::snprintf(end, sizeof end, "%.6f %.6f %.6f", x + c.dX, y + c.dY, z + c.dZ);
        // The end as a geodetic position, then as local cartesian at the start (east, north, up).
        const std::string geodetic = Shell(std::string("echo '") + end + "' | CartConvert -r -p 12");
        std::istringstream enu(Shell("echo '" + geodetic + "' | CartConvert -p 9 -l " + start));
        double e = 0, n = 0, u = 0;
        ASSERT_TRUE(enu >> e >> n >> u);
        const double rad = M_PI / 180.0;
        const tNEE local =
            ECEFDifferenceToLocal(tLLH(c.latDeg * rad, c.lonDeg * rad, 1e308), tECEF(c.dX, c.dY, c.dZ));
        EXPECT_NEAR(local.North(), n, 1e-6) << start;
        EXPECT_NEAR(local.East(), e, 1e-6) << start;
        EXPECT_NEAR(local.Elevation(), u, 1e-6) << start;
    }
}

TEST(ECEFDifferenceToLocal, NullPartsGiveANullResult)
{
    const tNEE fromNullPosition = ECEFDifferenceToLocal(tLLH(), tECEF(1, 2, 3));
    EXPECT_EQ(fromNullPosition, tNEE());
    const tNEE fromNullDifference = ECEFDifferenceToLocal(tLLH(0.5, 0.5, 0), tECEF(1, 1e308, 3));
    EXPECT_EQ(fromNullDifference, tNEE());
}

}  // namespace ecef_to_local_test
