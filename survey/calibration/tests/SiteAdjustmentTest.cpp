// The site adjustment against numpy's least squares on random noisy similarities, and its edge
// cases.
#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "survey/calibration/tTolvarSiteAdjustmentCalculator.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace site_adjustment_test {

constexpr double kArcSecond = M_PI / (180.0 * 3600.0);

// Installs a geometry object made through COM before each test and removes it afterwards, so no
// test depends on what an earlier one left behind.
class SiteAdjustment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes before CreateInstance because COM finds the class by its ProgID. When
        // an ASSERT fails here, gtest skips the test body but still runs TearDown.
        ASSERT_EQ(CorvaneGeodeticRegisterClasses(), S_OK);
        _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> g;
        ASSERT_EQ(g.CreateInstance(CoreGeodeticLib::kGeometryProgId), S_OK);
        SetProjectGeometryObject(g.GetInterfacePtr());
    }
    void TearDown() override { SetProjectGeometryObject(nullptr); }
};

// The similarity of the model applied to a grid position.
tNEE Similarity(const tNEE& p, double n0, double e0, double tN, double tE, double theta, double s)
{
    // Offsets from the origin are turned and scaled before the shift is added, so the shift is the
    // movement of the origin itself. A positive angle turns north towards east: a point 100 north,
    // turned by 90 degrees at scale 1, ends 100 east.
    const double n = p.North() - n0, e = p.East() - e0;
    return tNEE(n0 + tN + s * (n * std::cos(theta) - e * std::sin(theta)),
                e0 + tE + s * (n * std::sin(theta) + e * std::cos(theta)), p.Elevation());
}

// numpy's answer for pairs written as "fromN fromE fromH toN toE toH" lines, with the horizontal
// solution the calculator gave (origin, tN, tE, θ, s) used for the adjusted positions: tN tE θ s
// of lstsq on (a = s·cos θ, b = s·sin θ) about the centroid, then the plane's h0, slope N, slope E.
std::vector<double> Numpy(const std::string& file, const tTolvarSiteAdjustmentParameters& r)
{
    std::ostringstream command;
    command.precision(17);
    // The dash makes python read its program from the here-document, and the quoted EOF keeps the
    // shell from expanding the script. A holds a north and an east row per pair for the unknowns
    // tN, tE, a and b; the centroid is subtracted on both sides, so tN and tE are the centroid's
    // shift. The height plane is fitted at the positions N, E moved by the calculator's solution
    // and measured from the first, which is printed last.
    command << "/usr/bin/python3 - '" << file << "' " << r.PlaneOriginNorthing() << " " << r.PlaneOriginEasting()
            << " " << r.PlaneTranslationNorth() << " " << r.PlaneTranslationEast() << " "
            << r.PlaneRotationAboutOrigin() << " " << r.PlaneScaleFactor() << " <<'EOF'\n"
            << "import sys, numpy as np\n"
            << "d = np.loadtxt(sys.argv[1], ndmin=2)\n"
            << "n0, e0, tn, te, th, s = map(float, sys.argv[2:8])\n"
            << "cn, ce = d[:,0].mean(), d[:,1].mean()\n"
            << "n, e = d[:,0]-cn, d[:,1]-ce\n"
            << "A = np.zeros((2*len(d), 4)); l = np.zeros(2*len(d))\n"
            << "A[0::2,0] = 1; A[0::2,2] = n; A[0::2,3] = -e; l[0::2] = d[:,3]-cn\n"
            << "A[1::2,1] = 1; A[1::2,2] = e; A[1::2,3] = n; l[1::2] = d[:,4]-ce\n"
            << "x = np.linalg.lstsq(A, l, rcond=None)[0]\n"
            << "N = n0 + tn + s*((d[:,0]-n0)*np.cos(th) - (d[:,1]-e0)*np.sin(th))\n"
            << "E = e0 + te + s*((d[:,0]-n0)*np.sin(th) + (d[:,1]-e0)*np.cos(th))\n"
            << "B = np.column_stack([np.ones(len(d)), N-N[0], E-E[0]])\n"
            << "p = np.linalg.lstsq(B, d[:,5]-d[:,2], rcond=None)[0]\n"
            << "print(' '.join('%.17g' % v for v in [x[0], x[1], np.arctan2(x[3], x[2]), np.hypot(x[2], x[3]), "
            << "p[0], p[1], p[2], N[0], E[0]]))\n"
            << "EOF\n";
    // Stays empty when the pipe cannot be opened. The script prints in its last statement, so a
    // script that fails earlier yields no numbers either, and the caller notices by the vector's
    // size.
    std::string out;
    if (FILE* pipe = popen(command.str().c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    std::istringstream in(out);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

} // namespace site_adjustment_test

using site_adjustment_test::SiteAdjustment;

// Pairs come from a known similarity and height plane plus noise. The reference is numpy and not
// the known values, because the noise moves the best fit away from them.
TEST_F(SiteAdjustment, RandomNoisySimilaritiesAgreeWithNumpyLeastSquares)
{
    using site_adjustment_test::kArcSecond;
    suite_testing::TempDir dir;
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> spread(-800, 800), angle(-M_PI, M_PI), ppm(-300e-6, 300e-6);
    std::normal_distribution<double> noise(0, 0.005);
    // Three pairs give six horizontal equations for four unknowns, but just three heights for the
    // three unknowns of the plane; from four pairs on the heights are redundant too.
    for (const int count : {3, 4, 7, 12, 50}) {
        const double theta = angle(random), s = 1 + ppm(random), tN = spread(random) / 10, tE = spread(random) / 10;
        const double h0 = 12.5, slopeN = 40e-6, slopeE = -25e-6;
        tTolvarSiteAdjustmentCalculator calculator;
        const std::string file = dir.path() + "/pairs" + std::to_string(count) + ".txt";
        std::ofstream out(file);
        out.precision(17);
        for (int i = 0; i < count; ++i) {
            const tNEE from(5000 + spread(random), 3000 + spread(random), 100 + spread(random) / 20);
            tNEE to = site_adjustment_test::Similarity(from, 5000, 3000, tN, tE, theta, s);
            // The right side still reads the position without noise, so the height plane is
            // evaluated there: 800 north of 5000 adds 800 * 40e-6 = 0.032.
            to = tNEE(to.North() + noise(random), to.East() + noise(random),
                      from.Elevation() + h0 + slopeN * (to.North() - 5000) + slopeE * (to.East() - 3000) +
                          noise(random));
            calculator.AddPair(from, to);
            out << from.North() << " " << from.East() << " " << from.Elevation() << " " << to.North() << " "
                << to.East() << " " << to.Elevation() << "\n";
        }
        // Closing flushes the rows; numpy opens the file by name below and would miss those still
        // buffered.
        out.close();
        ASSERT_EQ(calculator.PairCount(3), count);
        tTolvarSiteAdjustmentParameters result;
        // Starting at -1, which is neither converged nor failed, exposes a flag that Compute
        // leaves alone.
        std::int32_t horizontal = -1, vertical = -1;
        ASSERT_EQ(calculator.Compute(result, horizontal, vertical, 1, 1, 0), 1) << count;
        EXPECT_EQ(horizontal, 1);
        EXPECT_EQ(vertical, 1);

        const std::vector<double> numpy = site_adjustment_test::Numpy(file, result);
        ASSERT_EQ(numpy.size(), 9u) << "numpy answered nothing for " << count << " pairs";
        // The translations are comparable because both solutions turn about the centroid. With an
        // origin one unit away, a turn of 90 degrees would change the shift by about 1.41.
        EXPECT_NEAR(result.PlaneTranslationNorth(), numpy[0], 1e-4) << count;
        EXPECT_NEAR(result.PlaneTranslationEast(), numpy[1], 1e-4) << count;
        EXPECT_NEAR(result.PlaneRotationAboutOrigin(), numpy[2], 0.01 * kArcSecond) << count;
        EXPECT_NEAR(result.PlaneScaleFactor(), numpy[3], 1e-8) << count;
        // These tolerances can be tighter than those of the translations, since both height fits
        // use the same adjusted positions.
        EXPECT_NEAR(result.HeightHeightAboveOrigin(), numpy[4], 1e-9) << count;
        EXPECT_NEAR(result.HeightUnitSlopeNorth(), numpy[5], 1e-9) << count;
        EXPECT_NEAR(result.HeightUnitSlopeEast(), numpy[6], 1e-9) << count;
        // The height plane's origin is the adjusted position of the first pair, not the centroid.
        EXPECT_NEAR(result.HeightOriginNorthing(), numpy[7], 1e-9) << count;
        EXPECT_NEAR(result.HeightOriginEasting(), numpy[8], 1e-9) << count;
        EXPECT_GE(result.PlaneRotationAboutOrigin(), -M_PI);
        EXPECT_LT(result.PlaneRotationAboutOrigin(), M_PI);
        // The plane origin is the centroid of the from coordinates.
        EXPECT_NEAR(result.PlaneOriginNorthing(), 5000, 800);
    }
}

// Each table row runs through a fresh calculator. The blocks after the loop check what the table
// does not: an exact scale, the counting of pairs by kind and the positions a first iterate
// reproduces.
TEST_F(SiteAdjustment, EdgeCases)
{
    const double deg = M_PI / 180;
    const tNEE a(1000, 2000, 10), b(1100, 2000, 11), c(1000, 2150, 12);
    // Inputs come first, then what Compute must deliver. The rows are filled by position, so
    // moving or inserting a field means editing the rows as well.
    struct Case {
        const char* name;
        std::vector<std::pair<tNEE, tNEE>> pairs;
        tNEE origin;
        std::int32_t iterations, fixedScale, horizontal, vertical;
        // In the rows the answer is 1 just when both flags are 1. A part that was not requested
        // reports 1, and -1 stands for a flag left untouched.
        int answer, horizontalConverged, verticalConverged;
        // Expected plane values (origin N, E, rotation, tN, tE, scale); null to leave unchecked.
        double plane[6];
        double height[5];  // origin N, E, height above origin, slope N, slope E
    };
    // Serves two purposes: a missing coordinate in a pair, and an expected value the loop skips.
    // The table therefore cannot demand a null result.
    const double X = kNullDouble;
    // The loop relies on a default position having a null north, which leaves the calculator's
    // origin unset.
    const tNEE none;
    // In the first row (1000, 2000, 10) goes to (1001, 2003, 10.5): a shift of 1 and 3, and a
    // height of 0.5 with its origin at the moved position. In the row of two heights, 0.10 rises
    // to 0.30 over 100 north, a slope of (0.30 - 0.10) / 100 = 0.002; without any spread in east
    // that slope stays 0.
    const Case cases[] = {
        {"one pair is a shift about its from position",
         {{a, tNEE(1001, 2003, 10.5)}}, none, 0, 0, 1, 1, 1, 1, 1,
         {1000, 2000, 0, 1, 3, 1}, {1000 + 1, 2000 + 3, 0.5, 0, 0}},
        {"one pair about the explicit origin",
         {{a, tNEE(1001, 2003, 10.5)}}, tNEE(7, 8, X), 0, 0, 1, 0, 1, 1, 1,
         {7, 8, 0, 1, 3, 1}, {0, 0, 0, 0, 0}},
        {"two pairs take the first from position, not the explicit origin",
         {{a, site_adjustment_test::Similarity(a, 0, 0, 5, -2, 10 * deg, 1.0001)},
          {b, site_adjustment_test::Similarity(b, 0, 0, 5, -2, 10 * deg, 1.0001)}},
         tNEE(7, 8, X), 0, 0, 1, 0, 1, 1, 1,
         {1000, 2000, 10 * deg, X, X, 1.0001}, {0, 0, 0, 0, 0}},
        {"a fixed scale is exactly 1",
         {{a, site_adjustment_test::Similarity(a, 0, 0, 5, -2, 10 * deg, 1.001)},
          {b, site_adjustment_test::Similarity(b, 0, 0, 5, -2, 10 * deg, 1.001)},
          {c, site_adjustment_test::Similarity(c, 0, 0, 5, -2, 10 * deg, 1.001)}},
         none, 0, 1, 1, 0, 1, 1, 1,
         {X, X, X, X, X, 1.0}, {0, 0, 0, 0, 0}},
        {"two pairs on one spot",
         {{a, tNEE(1, 2, 3)}, {a, tNEE(5, 6, 7)}}, none, 0, 0, 1, 0, 0, 0, 1,
         {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}},
        {"an iteration limit of 1 stops at the first iterate",
         {{a, site_adjustment_test::Similarity(a, 0, 0, 5, -2, 10 * deg, 1.0)},
          {b, site_adjustment_test::Similarity(b, 0, 0, 5, -2, 10 * deg, 1.0)},
          {c, site_adjustment_test::Similarity(c, 0, 0, 5, -2, 10 * deg, 1.0)}},
         none, 1, 0, 1, 0, 0, 0, 1,
         {X, X, 10 * deg, X, X, 1.0}, {0, 0, 0, 0, 0}},
        {"350 degrees is reported as -10",
         {{a, site_adjustment_test::Similarity(a, 0, 0, 0, 0, 350 * deg, 1.0)},
          {b, site_adjustment_test::Similarity(b, 0, 0, 0, 0, 350 * deg, 1.0)}},
         none, 0, 0, 1, 0, 1, 1, 1,
         {1000, 2000, -10 * deg, X, X, 1.0}, {0, 0, 0, 0, 0}},
        {"two heights along grid north",
         {{tNEE(0, 0, 0), tNEE(X, X, 0.10)}, {tNEE(100, 0, 0), tNEE(X, X, 0.30)}}, none, 0, 0, 0, 1, 1, 1, 1,
         {0, 0, 0, 0, 0, 1}, {0, 0, 0.10, 0.002, 0}},
        {"a vertical request without vertical pairs",
         {{a, tNEE(1000, 2000, X)}}, none, 0, 0, 1, 1, 0, 1, 0,
         {1000, 2000, 0, 0, 0, 1}, {X, X, X, X, X}},
        {"a from position without an elevation is not added",
         {{tNEE(1, 2, X), tNEE(1, 2, 3)}}, none, 0, 0, 1, 1, 0, -1, -1,
         {X, X, X, X, X, X}, {X, X, X, X, X}},
    };
    for (const Case& k : cases) {
        tTolvarSiteAdjustmentCalculator calculator;
        for (const auto& [from, to] : k.pairs) calculator.AddPair(from, to);
        if (!IsNullDouble(k.origin.North())) calculator.SetOrigin(k.origin);
        // The rows with 0 still expect convergence, so 0 is not a limit of no iterations.
        calculator.SetMaxIterations(k.iterations);
        tTolvarSiteAdjustmentParameters result;
        std::int32_t hc = -1, vc = -1;
        EXPECT_EQ(calculator.Compute(result, hc, vc, k.horizontal, k.vertical, k.fixedScale), k.answer) << k.name;
        EXPECT_EQ(hc, k.horizontalConverged) << k.name;
        EXPECT_EQ(vc, k.verticalConverged) << k.name;
        const double plane[6] = {result.PlaneOriginNorthing(), result.PlaneOriginEasting(),
                                 result.PlaneRotationAboutOrigin(), result.PlaneTranslationNorth(),
                                 result.PlaneTranslationEast(), result.PlaneScaleFactor()};
        const double height[5] = {result.HeightOriginNorthing(), result.HeightOriginEasting(),
                                  result.HeightHeightAboveOrigin(), result.HeightUnitSlopeNorth(),
                                  result.HeightUnitSlopeEast()};
        for (int i = 0; i < 6; ++i)
            if (!IsNullDouble(k.plane[i])) EXPECT_NEAR(plane[i], k.plane[i], 1e-9) << k.name << " plane " << i;
        for (int i = 0; i < 5; ++i)
            if (!IsNullDouble(k.height[i])) EXPECT_NEAR(height[i], k.height[i], 1e-9) << k.name << " height " << i;
    }

    // The fixed scale is exactly 1, not nearly; a to coordinate with only an elevation counts as
    // vertical only.
    tTolvarSiteAdjustmentCalculator calculator;
    // The pairs are stretched by 1.001, so a scale of 1 can come just from the fixed-scale
    // request, not from the data.
    for (const tNEE& p : {a, b, c})
        calculator.AddPair(p, site_adjustment_test::Similarity(p, 0, 0, 5, -2, 10 * deg, 1.001));
    // Half a horizontal position counts as none: north is null though east is known, which leaves
    // the elevation.
    calculator.AddPair(a, tNEE(X, 5, 1));
    // The argument picks the kind of pair: 3 counts those with position and elevation, 1 those
    // with an elevation alone, and the full pairs are not counted under 1.
    EXPECT_EQ(calculator.PairCount(3), 3);
    EXPECT_EQ(calculator.PairCount(1), 1);
    tTolvarSiteAdjustmentParameters result;
    std::int32_t hc = 0, vc = 0;
    ASSERT_EQ(calculator.Compute(result, hc, vc, 1, 0, 1), 1);
    EXPECT_EQ(result.PlaneScaleFactor(), 1.0);

    // The first iterate of an iteration limit of 1 corrects the translations by the centroid shift:
    // three pairs of an exact similarity are reproduced by it already.
    tTolvarSiteAdjustmentCalculator exact;
    for (const tNEE& p : {a, b, c})
        exact.AddPair(p, site_adjustment_test::Similarity(p, 0, 0, 5, -2, 10 * deg, 1.0));
    exact.SetMaxIterations(1);
    tTolvarSiteAdjustmentParameters first;
    // The answer 0 says the limit was reached without convergence, yet the parameters are filled
    // in and are used below.
    ASSERT_EQ(exact.Compute(first, hc, vc, 1, 0, 0), 0);
    EXPECT_EQ(hc, 0);
    for (const tNEE& p : {a, b, c}) {
        const tNEE want = site_adjustment_test::Similarity(p, 0, 0, 5, -2, 10 * deg, 1.0);
        // Positions are compared instead of parameters: the data were turned about (0, 0) and the
        // calculator has its own origin, so the translations may differ while the mapping is the
        // same.
        const tNEE got = site_adjustment_test::Similarity(
            p, first.PlaneOriginNorthing(), first.PlaneOriginEasting(), first.PlaneTranslationNorth(),
            first.PlaneTranslationEast(), first.PlaneRotationAboutOrigin(), first.PlaneScaleFactor());
        EXPECT_NEAR(got.North(), want.North(), 1e-6);
        EXPECT_NEAR(got.East(), want.East(), 1e-6);
    }
}
