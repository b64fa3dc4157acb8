// The two-parallel Lambert conic rewritten with one parallel: the same grid coordinates through
// PROJ and through the suite's own world transformer.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "survey/shell/MorphLambertTwoParallelToOne.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace lambert_morph_test {

// The engine's parameters are in radians; the zones and the PROJ arguments stay in degrees.
constexpr double kDeg = 0.017453292519943295;

// Angles are in degrees and offsets in metres; what also serves as the zone's name and labels
// failures.
struct Zone {
    const char* what;
    double parallel1, parallel2, originLatitude, centralMeridian, falseEasting, falseNorthing;
};

tTolvarGeoParameters TwoParallels(const Zone& z)
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Test");
    p.ZoneName(z.what);
    p.EllipsoidSemiMajorAxis(6378137.0);  // GRS 80
    p.EllipsoidSemiMinorAxis(6356752.314140356);
    // With zero translations the datum step shifts nothing, so differences can come only from the
    // projection.
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    // 5 is the two-parallel form; after the rewrite the tests expect 4, the one-parallel form.
    p.ProjectionID(5);
    p.ProjectionParallels(z.parallel1 * kDeg, z.parallel2 * kDeg);
    p.ProjectionCentralLatitude(z.originLatitude * kDeg);
    p.ProjectionCentralLongitude(z.centralMeridian * kDeg);
    p.ProjectionFalseEasting(z.falseEasting);
    p.ProjectionFalseNorthing(z.falseNorthing);
    // The scale of a two-parallel cone follows from its parallels, so no extra factor is applied.
    p.ProjectionScaleFactor(1.0);
    return p;
}

// Runs cct with the pipeline on lines of "longitude latitude" (degrees); answers east and north
// of each line.
std::vector<std::pair<double, double>> Cct(const std::string& pipeline, const std::vector<std::pair<double, double>>& lonLat)
{
    std::string input;
    for (auto [lon, lat] : lonLat) {
        char line[96];
        // cct reads longitude first and takes four columns, so height and time are filled with
        // zeros.
        std::snprintf(line, sizeof line, "%.10f %.10f 0 0\n", lon, lat);
        input += line;
    }
    // The process number keeps test runs side by side from overwriting each other's input.
    const std::string file = "/tmp/lambert-morph-" + std::to_string(::getpid()) + ".txt";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(input.c_str(), f);
        std::fclose(f);
    }
    std::vector<std::pair<double, double>> out;
    // Six decimals of a metre are far finer than the tolerances used. If cct is absent or fails,
    // there are no result lines, and the callers notice through their size checks.
    const std::string command = "cct -d 6 " + pipeline + " " + file + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::istringstream in(buffer);
            double e, n;
            // A line that doesn't start with two numbers is skipped, so a failed point makes the
            // result shorter than the input.
            if (in >> e >> n)
                out.emplace_back(e, n);
        }
        pclose(pipe);
    }
    std::remove(file.c_str());
    return out;
}

// Fifteen significant digits, because std::to_string would stop at six decimals: an error of 5e-7
// in the scale alone moves a northing of 6,600,000 m by about 3 m.
std::string Fixed(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

TEST(LambertMorph, OneParallelFormGivesTheSameGridCoordinates)
{
    // The geodetic component of the world transformer is registered by the application's set-up.
    survey_test::SurveyShell shell;
    // The southern zone has negative latitudes, and the third has parallels only 0.001 degrees
    // apart, where the formulas take differences of nearly equal numbers.
    const Zone zones[] = {
        {"north", 49.0, 44.0, 46.5, 3.0, 700000.0, 6600000.0},
        {"south", -36.0, -38.0, -37.0, 145.0, 2500000.0, 2500000.0},
        {"near tangent", 45.001, 45.0, 44.0, -100.0, 500000.0, 0.0},
    };
    for (const Zone& z : zones) {
        const tTolvarGeoParameters two = TwoParallels(z);
        // The rewrite works in place, so it gets a copy and the two-parallel set stays available
        // for comparison.
        tTolvarGeoParameters one = two;
        ASSERT_TRUE(MorphLambertTwoParallelToOne(one)) << z.what;
        const double phi0 = one.ProjectionCentralLatitude(), k0 = one.ProjectionScaleFactor();
        const double fn = one.ProjectionFalseNorthing();
        EXPECT_EQ(one.ProjectionID(), 4) << z.what;
        // The single parallel lies strictly between the two given ones. Absolute values let one
        // check serve both hemispheres: in the south it is between 36 and 38.
        EXPECT_GT(std::fabs(phi0), std::min(std::fabs(z.parallel1), std::fabs(z.parallel2)) * kDeg) << z.what;
        EXPECT_LT(std::fabs(phi0), std::max(std::fabs(z.parallel1), std::fabs(z.parallel2)) * kDeg) << z.what;
        // The scale is 1 on both given parallels and smaller between them. For 44 and 49 it is
        // about 0.99905; for the nearly equal pair it is below 1 by only some 4e-11, which a
        // double still resolves.
        EXPECT_LT(k0, 1.0) << z.what;
        EXPECT_GT(k0, 0.999) << z.what;
        EXPECT_EQ(one.ProjectionFalseEasting(), z.falseEasting) << z.what;
        EXPECT_EQ(one.ProjectionCentralLongitude(), z.centralMeridian * kDeg) << z.what;

        // Twenty-five points, up to 3 degrees from the origin on each side, stored longitude
        // first.
        std::vector<std::pair<double, double>> grid;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j)
                grid.emplace_back(z.centralMeridian + 1.5 * j, z.originLatitude + 1.5 * i);
        const std::string common = " +lon_0=" + Fixed(z.centralMeridian) + " +x_0=" + Fixed(z.falseEasting) + " +ellps=GRS80";
        const auto byTwo = Cct("+proj=lcc +lat_1=" + Fixed(z.parallel1) + " +lat_2=" + Fixed(z.parallel2) + " +lat_0=" +
                                   Fixed(z.originLatitude) + " +y_0=" + Fixed(z.falseNorthing) + common,
                               grid);
        const std::string phi0Deg = Fixed(phi0 / kDeg);
        // The origin latitude moves to the new parallel, so the changed false northing has to make
        // up for the distance between the two origins.
        const auto byOne = Cct("+proj=lcc +lat_1=" + phi0Deg + " +lat_0=" + phi0Deg + " +k_0=" + Fixed(k0) + " +y_0=" +
                                   Fixed(fn) + common,
                               grid);
        ASSERT_EQ(byTwo.size(), grid.size()) << z.what;
        ASSERT_EQ(byOne.size(), grid.size()) << z.what;

        tTolvarWorldTransformer engineTwo, engineOne;
        ASSERT_EQ(engineTwo.Create(two), 1) << z.what;
        ASSERT_EQ(engineOne.Create(one), 1) << z.what;
        for (std::size_t k = 0; k < grid.size(); ++k) {
            EXPECT_NEAR(byOne[k].first, byTwo[k].first, 1e-4) << z.what << " " << k;
            EXPECT_NEAR(byOne[k].second, byTwo[k].second, 1e-4) << z.what << " " << k;

            // tLLH takes latitude first, the reverse of the pairs in grid.
            const tLLH llh(grid[k].second * kDeg, grid[k].first * kDeg, 0.0);
            tTolvarWorldCoord a(&engineTwo), b(&engineOne);
            a.AsLocalLLH(llh, kNullDouble);
            b.AsLocalLLH(llh, kNullDouble);
            const tNEE viaTwo = a.AsNEE(), viaOne = b.AsNEE();
            // The two forms must agree to 0.1 mm within the engine, as they do within PROJ; engine
            // against PROJ is allowed 1 mm.
            EXPECT_NEAR(viaOne.East(), viaTwo.East(), 1e-4) << z.what << " " << k;
            EXPECT_NEAR(viaOne.North(), viaTwo.North(), 1e-4) << z.what << " " << k;
            // And the engine's two-parallel grid is PROJ's.
            EXPECT_NEAR(viaTwo.East(), byTwo[k].first, 1e-3) << z.what << " " << k;
            EXPECT_NEAR(viaTwo.North(), byTwo[k].second, 1e-3) << z.what << " " << k;
        }
    }
}

// The two limits of the rewrite: parallels that coincide, and parallels whose cone degenerates
// into a cylinder.
TEST(LambertMorph, EqualAndSymmetricParallels)
{
    // Equal parallels: the cone touches there, with scale 1.
    const Zone tangent{"tangent", 45.0, 45.0, 43.0, 10.0, 600000.0, 200000.0};
    tTolvarGeoParameters one = TwoParallels(tangent);
    ASSERT_TRUE(MorphLambertTwoParallelToOne(one));
    EXPECT_EQ(one.ProjectionID(), 4);
    EXPECT_DOUBLE_EQ(one.ProjectionCentralLatitude(), 45.0 * kDeg);
    EXPECT_EQ(one.ProjectionScaleFactor(), 1.0);
    // With equal parallels the usual formula for the cone constant is 0 / 0, so a finite northing
    // shows that this case is handled separately.
    EXPECT_TRUE(std::isfinite(one.ProjectionFalseNorthing()));
    // The origin at 43 differs from the parallel at 45, so the shift of the false northing is
    // tested here too.
    const std::vector<std::pair<double, double>> points = {{10.0, 43.0}, {12.0, 47.5}, {7.5, 41.0}};
    const auto byTwo = Cct("+proj=lcc +lat_1=45 +lat_2=45 +lat_0=43 +lon_0=10 +x_0=600000 +y_0=200000 +ellps=GRS80", points);
    const auto byOne = Cct("+proj=lcc +lat_1=45 +lat_0=45 +k_0=1 +lon_0=10 +x_0=600000 +y_0=" +
                               Fixed(one.ProjectionFalseNorthing()) + " +ellps=GRS80",
                           points);
    ASSERT_EQ(byTwo.size(), points.size());
    ASSERT_EQ(byOne.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(byOne[k].first, byTwo[k].first, 1e-4) << k;
        EXPECT_NEAR(byOne[k].second, byTwo[k].second, 1e-4) << k;
    }

    // Parallels symmetric about the equator have no cone: refused, nothing changed.
    const Zone symmetric{"symmetric", 30.0, -30.0, 0.0, 0.0, 0.0, 0.0};
    const tTolvarGeoParameters before = TwoParallels(symmetric);
    // The copy is compared as a whole afterwards, so a refusal that had already changed some of
    // the parameters would be caught.
    tTolvarGeoParameters after = before;
    EXPECT_FALSE(MorphLambertTwoParallelToOne(after));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(after.ProjectionID(), 5);
}

} // namespace lambert_morph_test
