// The precision figures of data collector records: the local covariance against numpy with the
// end point's latitude and longitude from GeographicLib's CartConvert, the error ellipse against
// numpy.linalg.eigh, and the model cases.
#include "baseline-engine/crpferr/pfblerr2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace precisionfigures_test {

// Compares the local covariance, error ellipse and precision figures of the library with values
// worked out independently. For the first two, a test builds a shell command, this function
// returns what the command prints, and numbers turns that text into doubles. The third test
// recomputes the model formulas in place, starting from the library's own local covariance. The
// external comparisons need CartConvert and a python3 with numpy; a tool that fails prints too few
// numbers, so the size assertions stop the test before anything is indexed.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Parsing stops at the first token that is not a number, so unexpected text gives a short or empty
// vector instead of an error. Callers must check the size first.
std::vector<double> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

const double ORIGIN[3] = {4027893.6, 307045.2, 4919475.0};
// The vector is about 1032.6 m long, so the distance-dependent models below see km of roughly
// 1.033.
const double VECTOR[3] = {612.3, -804.1, 211.7};
// A full earth-centred covariance (m^2), symmetric positive definite.
const double COVARIANCE[9] = {4.0e-6, 1.1e-6, -0.7e-6, 1.1e-6, 2.5e-6, 0.4e-6, -0.7e-6, 0.4e-6, 6.0e-6};

TEST(PrecisionFiguresTest, LocalCovarianceAgainstNumpyAtTheEndPoint)
{
    char end[128];
    std::snprintf(end, sizeof end, "%.6f %.6f %.6f", ORIGIN[0] + VECTOR[0], ORIGIN[1] + VECTOR[1],
                  ORIGIN[2] + VECTOR[2]);
    // With -r CartConvert goes from earth-centred to geographic coordinates and prints latitude,
    // longitude and height. The height is not needed for the rotation.
    const std::vector<double> llh = numbers(run(std::string("echo ") + end + " | CartConvert -r -p 12"));
    ASSERT_EQ(llh.size(), 3u);
    std::ostringstream py;
    py.precision(17);
    // The rows of R are north, east and up, which fixes the order of the local covariance:
    // variances at 0, 4 and 8, north-east covariance at 1.
    py << "/usr/bin/python3 -c \"import numpy as n\nf=n.radians(" << llh[0] << ");l=n.radians(" << llh[1]
       << ")\nR=n.array([[-n.sin(f)*n.cos(l),-n.sin(f)*n.sin(l),n.cos(f)],[-n.sin(l),n.cos(l),0],"
          "[n.cos(f)*n.cos(l),n.cos(f)*n.sin(l),n.sin(f)]])\nC=n.array([";
    for (int i = 0; i < 9; ++i) py << COVARIANCE[i] << (i < 8 ? "," : "");
    py << "]).reshape(3,3)\nprint(' '.join('%.17g'%x for x in (R@C@R.T).ravel()))\"";
    const std::vector<double> expected = numbers(run(py.str()));
    ASSERT_EQ(expected.size(), 9u);
    double local[9];
    ASSERT_EQ(pfblerr2_local_covariance(VECTOR, COVARIANCE, ORIGIN, local), 0);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(local[i], expected[i], 1e-15) << i;
    // Symmetry is tested exactly, without a tolerance.
    EXPECT_EQ(local[1], local[3]);
    EXPECT_EQ(local[2], local[6]);
    EXPECT_EQ(pfblerr2_local_covariance(VECTOR, nullptr, ORIGIN, local), -1);
}

TEST(PrecisionFiguresTest, ErrorEllipseAgainstEigh)
{
    // a and b are standard deviations and ab is a covariance, so the matrix is [[a*a, ab], [ab,
    // b*b]]. The last case has equal variances of 1e-4 and ab 2e-5, giving axes sqrt(1.2e-4) and
    // sqrt(8e-5).
    struct Case {
        double a, b, ab;
    } cases[] = {{0.01, 0.02, 0.0},   {0.02, 0.01, 0.0},    {0.012, 0.009, 4e-5}, {0.012, 0.009, -4e-5},
                 {0.01, 0.01004, 6e-5}, {0.03, 0.02, 1e-4}, {0.01, 0.01, 2e-5}};
    for (const Case& c : cases) {
        std::ostringstream py;
        py.precision(17);
        // eigh sorts eigenvalues in ascending order, so index 1 is the major axis. The modulo
        // removes the eigenvector's arbitrary sign, and max keeps a rounding error below zero out
        // of the square root.
        py << "/usr/bin/python3 -c \"import numpy as n\nw,v=n.linalg.eigh(n.array([[" << c.a * c.a << "," << c.ab
           << "],[" << c.ab << "," << c.b * c.b << "]]))\nprint('%.17g %.17g %.17g'%(n.sqrt(w[1]),"
           << "n.sqrt(max(w[0],0)),n.arctan2(v[1,1],v[0,1])%n.pi))\"";
        const std::vector<double> e = numbers(run(py.str()));
        ASSERT_EQ(e.size(), 3u);
        double major = 0, minor = 0, orientation = 0;
        ASSERT_EQ(pfblerr2_error_ellipse(c.a, c.b, c.ab, &major, &minor, &orientation), 0);
        EXPECT_NEAR(major, e[0], 1e-12) << c.a << " " << c.b << " " << c.ab;
        EXPECT_NEAR(minor, e[1], 1e-12);
        // The orientation turns from the first axis away from the second: the mirror of the
        // eigenvector's angle, mod pi.
        double d = std::fmod(orientation + e[2] + 2 * M_PI, M_PI);
        // A sum just under a multiple of pi is also a match: pi - 1e-14 folds to -1e-14.
        if (d > M_PI / 2) d -= M_PI;
        EXPECT_NEAR(d, 0.0, 1e-12) << orientation << " " << e[2];
        EXPECT_GE(orientation, 0.0);
        EXPECT_LE(orientation, M_PI);
    }
    // A circle: equal axes, orientation 0.
    double major = 0, minor = 0, orientation = 1;
    ASSERT_EQ(pfblerr2_error_ellipse(0.015, 0.015, 0.0, &major, &minor, &orientation), 0);
    EXPECT_DOUBLE_EQ(major, 0.015);
    EXPECT_DOUBLE_EQ(minor, 0.015);
    EXPECT_EQ(orientation, 0.0);
    EXPECT_EQ(pfblerr2_error_ellipse(0.01, 0.02, 0.0, nullptr, &minor, &orientation), -1);
}

TEST(PrecisionFiguresTest, FiguresByModelSetAndSolutionType)
{
    double local[9];
    ASSERT_EQ(pfblerr2_local_covariance(VECTOR, COVARIANCE, ORIGIN, local), 0);
    const double sn = std::sqrt(local[0]), se = std::sqrt(local[4]), su = std::sqrt(local[8]);
    const double km = std::sqrt(VECTOR[0] * VECTOR[0] + VECTOR[1] * VECTOR[1] + VECTOR[2] * VECTOR[2]) / 1000;
    const double s1 = 0.9 - 0.11 * std::pow(km, 0.3);
    struct Case {
        int set, type;
        double north, east, up;
    } cases[] = {
        {1, 8, sn * (0.26 * km + 2.75), se * (0.26 * km + 4.55), su * (0.26 * km + 5.55)},
        // The east and up intercepts of this model stay 0.
        {1, 5, std::exp(s1 * std::log(sn) - 0.3), std::exp(s1 * std::log(se)), std::exp(s1 * std::log(su))},
        {0, 8, 1.16 * sn, 1.18 * se, 2.25 * su},
        {0, 5, std::exp((2.17 - 1.25 * std::pow(km, 0.1)) * std::log(sn) + 6.07 - 4.53 * std::pow(km, 0.1)),
         std::exp((1.44 - 0.61 * std::pow(km, 0.2)) * std::log(se) + 3.41 - 2.12 * std::pow(km, 0.2)),
         std::exp((2.0 - 0.66 * std::pow(km, 0.1)) * std::log(su) + 5.91 - 2.22 * std::pow(km, 0.1))},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the call really sets each output.
        double n = -1, e = -1, u = -1, ne = -1, sN = -1, sE = -1;
        ASSERT_EQ(pfblerr2_precision(VECTOR, COVARIANCE, ORIGIN, &n, &e, &u, &ne, &sN, &sE, c.set, c.type), 0);
        EXPECT_NEAR(n, c.north, 1e-15) << c.set << " " << c.type;
        EXPECT_NEAR(e, c.east, 1e-15);
        EXPECT_NEAR(u, c.up, 1e-15);
        EXPECT_DOUBLE_EQ(ne, local[1]);
        EXPECT_DOUBLE_EQ(sN, sn);
        EXPECT_DOUBLE_EQ(sE, se);
    }
    // A zero-length vector: model set 0, type 5 uses the bare slopes and intercepts.
    const double zero[3] = {0, 0, 0};
    double n, e, u, ne, sN, sE;
    // With zero distance the pow terms vanish. The end point is now the origin, which changes the
    // rotation, so the expected values use sN and sE from this call rather than sn and se.
    ASSERT_EQ(pfblerr2_precision(zero, COVARIANCE, ORIGIN, &n, &e, &u, &ne, &sN, &sE, 0, 5), 0);
    EXPECT_NEAR(n, std::exp(2.17 * std::log(sN) + 6.07), 1e-15);
    EXPECT_NEAR(e, std::exp(1.44 * std::log(sE) + 3.41), 1e-15);
    // Another type or set: the figures stay 0, the covariance outputs are set.
    for (const auto& [set, type] : {std::pair{0, 3}, std::pair{2, 8}}) {
        // The preset -1 proves that the figures are cleared even though the call fails.
        n = e = u = -1;
        EXPECT_EQ(pfblerr2_precision(VECTOR, COVARIANCE, ORIGIN, &n, &e, &u, &ne, &sN, &sE, set, type), -1);
        EXPECT_EQ(n, 0.0);
        EXPECT_EQ(e, 0.0);
        EXPECT_EQ(u, 0.0);
        EXPECT_DOUBLE_EQ(sN, sn);
    }
    EXPECT_EQ(pfblerr2_precision(VECTOR, COVARIANCE, ORIGIN, nullptr, &e, &u, &ne, &sN, &sE, 0, 5), -1);
}

}  // namespace precisionfigures_test
