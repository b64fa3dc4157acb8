// The seven-parameter solution: parameters recovered from pairs that cct's Helmert made, and the
// iteration's edge cases.
#include "engine/geodesy/tParametersCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs cct with the definition on the points and reads the transformed points back.
std::vector<t3DCoord> RunCct(const std::string& definition, const std::vector<t3DCoord>& points)
{
    // mkstemp replaces the six X characters in place, so the template has to be a writable array;
    // afterwards path holds the name of the file it created.
    char path[] = "/tmp/sevenparamXXXXXX";
    const int fd = mkstemp(path);
    // An empty result can never match the caller's source points in number, so a failure here
    // shows up in the size assertion.
    if (fd < 0) return {};
    close(fd);
    {
        // The inner scope closes the stream, which flushes the points to disk before popen starts
        // a process that reads them.
        std::ofstream out(path);
        // Seventeen significant digits carry a double through text without loss.
        out.precision(17);
        for (const t3DCoord& p : points) out << p.X() << " " << p.Y() << " " << p.Z() << " 0\n";
    }
    const std::string command = "cct -d 6 " + definition + " " + path;
    std::vector<t3DCoord> result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            double x, y, z;
            // Lines that don't begin with three numbers are skipped. A point that cct could not
            // transform therefore shortens the result instead of adding a false coordinate.
            if (std::sscanf(line, "%lf %lf %lf", &x, &y, &z) == 3) result.emplace_back(x, y, z);
        }
        pclose(pipe);
    }
    std::remove(path);
    return result;
}

}  // namespace

TEST(ParametersCalculator, RecoversHelmertParametersMadeByCct)
{
    const std::vector<t3DCoord> source = {{3900000, 400000, 5000000}, {3950000, 350000, 4960000},
                                          {3870000, 450000, 5020000}, {3920000, 420000, 4990000},
                                          {3890000, 380000, 5030000}};
    // One arcsecond in radians: half a turn is 180 * 3600 = 648000 arcseconds.
    const double arcsec = M_PI / 648000;
    // Translations in metres, rotations in arcseconds, scale in parts per million. The three sets
    // are a mixed one, a pure translation, and one with larger rotations and a shrinking scale.
    const struct {
        double tx, ty, tz, rx, ry, rz, ppm;
    } cases[] = {{582, 105, 414, -1.04, -0.35, 3.08, 8.3}, {-87, -98, -121, 0, 0, 0, 0}, {10, -20, 5, 20, -15, 40, -30}};
    for (const auto& c : cases) {
        char def[300];
        // The exact option makes cct use the full rotation matrix. A rotation of 40 arcseconds is
        // 1.94e-4 rad and its square 3.8e-8, which over 5,000,000 m is on the order of a
        // decimetre, far above the tolerances below.
        std::snprintf(def, sizeof def,
                      "+proj=helmert +x=%g +y=%g +z=%g +rx=%g +ry=%g +rz=%g +s=%g +convention=coordinate_frame +exact",
                      c.tx, c.ty, c.tz, c.rx, c.ry, c.rz, c.ppm);
        const std::vector<t3DCoord> target = RunCct(def, source);
        ASSERT_EQ(target.size(), source.size()) << "cct did not answer";
        tParametersCalculator calc;
        calc.AcceptableError(1e-4);
        for (std::size_t i = 0; i < source.size(); ++i) calc.CoordinatePair(source[i], target[i]);
        ASSERT_EQ(calc.Compute(), 1) << def;
        EXPECT_EQ(calc.GetNumberOfPoints(), 5u);
        EXPECT_NEAR(calc.GetParameter(spTranslationX), c.tx, 5e-3) << def;
        EXPECT_NEAR(calc.GetParameter(spTranslationY), c.ty, 5e-3) << def;
        EXPECT_NEAR(calc.GetParameter(spTranslationZ), c.tz, 5e-3) << def;
        // The calculator holds rotations in radians, so they are divided back to arcseconds before
        // they are compared.
        EXPECT_NEAR(calc.GetParameter(spRotationX) / arcsec, c.rx, 1e-3) << def;
        EXPECT_NEAR(calc.GetParameter(spRotationY) / arcsec, c.ry, 1e-3) << def;
        EXPECT_NEAR(calc.GetParameter(spRotationZ) / arcsec, c.rz, 1e-3) << def;
        // The scale is a factor around 1: 8.3 ppm is 1.0000083.
        EXPECT_NEAR((calc.GetParameter(spScale) - 1) * 1e6, c.ppm, 1e-3) << def;
    }
}

TEST(ParametersCalculator, ConstraintsAndEdgeCases)
{
    // Identical points: converged at once to the identity.
    tParametersCalculator same;
    // Three points that are not on one line give nine equations for the seven unknowns, enough for
    // a full solution.
    for (const t3DCoord& p : {t3DCoord(1, 2, 3), t3DCoord(100, -20, 7), t3DCoord(-50, 60, 80)}) same.CoordinatePair(p, p);
    ASSERT_EQ(same.Compute(), 1);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(same.GetParameter(static_cast<tSevenParameters>(i)), 0, 1e-12);
    EXPECT_NEAR(same.GetParameter(spScale), 1, 1e-12);

    // A translation-only fit from one pair.
    tParametersCalculator shift;
    // Fixing the three rotations and the scale leaves three unknowns, which the three equations of
    // a single pair determine.
    for (int i = 3; i < 6; ++i) shift.SetConstraint(static_cast<tSevenParameters>(i), 0);
    shift.SetConstraint(spScale, 1);
    shift.CoordinatePair(t3DCoord(10, 20, 30), t3DCoord(15, 18, 31));
    shift.MaxIterations(1);
    EXPECT_EQ(shift.Compute(), 0);  // the first iteration measures the misclosure before its update
    // The update has already been applied although Compute returned 0: 15 - 10 = 5.
    EXPECT_NEAR(shift.GetParameter(spTranslationX), 5, 1e-12);
    shift.MaxIterations(2);
    // With a second iteration allowed, the misclosure is measured again after the update, found to
    // be zero, and the solution counts as converged.
    EXPECT_EQ(shift.Compute(), 1);
    EXPECT_NEAR(shift.GetParameter(spTranslationY), -2, 1e-12);
    EXPECT_NEAR(shift.GetParameter(spTranslationZ), 1, 1e-12);
    // Compared exactly, because a constrained parameter is held at its value and not estimated.
    EXPECT_EQ(shift.GetParameter(spScale), 1);

    // No pairs: singular, the guesses stand.
    tParametersCalculator none;
    none.SetGuess(spTranslationX, 4);
    EXPECT_EQ(none.Compute(), 0);
    EXPECT_EQ(none.GetParameter(spTranslationX), 4);
    EXPECT_EQ(none.GetParameter(spScale), 1);

    // Too few pairs for seven free parameters: singular.
    tParametersCalculator two;
    // Two pairs give six equations for seven unknowns, and a turn about the line through both
    // points would go unnoticed.
    two.CoordinatePair(t3DCoord(0, 0, 0), t3DCoord(1, 1, 1));
    two.CoordinatePair(t3DCoord(10, 0, 0), t3DCoord(11, 1, 1));
    EXPECT_EQ(two.Compute(), 0);
    // Both pairs agree on a shift of 1, yet the singular solution leaves the starting value of 0.
    EXPECT_EQ(two.GetParameter(spTranslationX), 0);

    // An acceptable error of 0 runs to the limit with the last parameters.
    tParametersCalculator strict;
    strict.AcceptableError(0);
    strict.MaxIterations(3);
    for (const t3DCoord& p : {t3DCoord(1, 2, 3), t3DCoord(100, -20, 7), t3DCoord(-50, 60, 80)})
        strict.CoordinatePair(p, t3DCoord(p.X() + 1, p.Y(), p.Z()));
    // A result of 0 means only that the limit was reached. Unlike the singular cases above, the
    // parameters have been updated and hold the shift.
    EXPECT_EQ(strict.Compute(), 0);
    EXPECT_NEAR(strict.GetParameter(spTranslationX), 1, 1e-9);
    // A null component takes part as 0.
    tParametersCalculator nulls;
    nulls.CoordinatePair(t3DCoord(kNullDouble, 0, 0), t3DCoord(0, 0, 0));
    EXPECT_EQ(nulls.GetNumberOfPoints(), 1u);
}
